// One table per control of the skin attributes it answers itself: key -> setter,
// tested in the table's order; a key no entry has goes to the base class.
#pragma once

#include <cstddef>
#include <cwchar>

namespace SkinUI
{

template <class T> struct AttributeEntry {
    const wchar_t* key;
    void (*apply)(T& target, const wchar_t* value);
};

// Applies the first entry whose key equals name (with case); false when none does.
template <class T, size_t N>
bool ApplyAttribute(const AttributeEntry<T> (&table)[N], T& target, const wchar_t* name, const wchar_t* value)
{
    for (const AttributeEntry<T>& entry : table) {
        if (wcscmp(entry.key, name) == 0) {
            entry.apply(target, value);
            return true;
        }
    }
    return false;
}

} // namespace SkinUI
