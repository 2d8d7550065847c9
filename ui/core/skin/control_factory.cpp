/*
 * Keeps the tag tables that CreateControlForTag searches in a function-local list. The core table
 * is therefore present before any other table is added, in whatever order static initialisation
 * runs.
 */
#include "ui/core/skin/control_factory.h"

#include "ui/core/control_tree/container.h"
#include "ui/core/control_tree/control.h"
#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/layout/vertical_layout.h"

#include <cwchar>
#include <vector>

namespace SkinUI
{

namespace
{

const ControlTag kCoreTags[] = {
    {L"Control", &MakeControl<CControlUI>},
    {L"Container", &MakeControl<CContainerUI>},
    {L"ScrollBar", &MakeControl<CScrollBarUI>},
    {L"VerticalLayout", &MakeControl<CVerticalLayoutUI>},
};

struct TagTable {
    const ControlTag* table;
    int count;
};

std::vector<TagTable>& Tables()
{
    static std::vector<TagTable> tables{{kCoreTags, static_cast<int>(sizeof kCoreTags / sizeof kCoreTags[0])}};
    return tables;
}

} // namespace

void AddControlFactories(const ControlTag* table, int count)
{
    // A table already in the list, compared by pointer, is not added twice.
    for (const TagTable& t : Tables()) {
        if (t.table == table)
            return;
    }
    Tables().push_back({table, count});
}

CControlUI* CreateControlForTag(const wchar_t* tag)
{
    // The first match wins, so a later table cannot replace a tag that an earlier table has.
    for (const TagTable& t : Tables()) {
        for (int i = 0; i < t.count; ++i) {
            if (wcscmp(t.table[i].tag, tag) == 0)
                return t.table[i].make();
        }
    }
    return nullptr;
}

} // namespace SkinUI
