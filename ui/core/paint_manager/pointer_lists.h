// Removal from the paint manager's pointer lists (filters, notifiers,
// post-paint controls, option groups, the deletion queue).
#pragma once

#include "ui/core/types/ui_containers.h"

namespace SkinUI
{

// Removes the first occurrence of item; false when there is none.
inline bool RemoveFirst(CStdPtrArray& list, void* item)
{
    const int index = list.Find(item);
    return index >= 0 && list.Remove(index);
}

// Removes every occurrence of item.
inline void RemoveEvery(CStdPtrArray& list, void* item)
{
    for (int i = list.GetSize() - 1; i >= 0; --i) {
        if (list[i] == item)
            list.Remove(i);
    }
}

} // namespace SkinUI
