/*
 * Parses the text forms of skin attribute values on top of the skin number readers; a null value
 * is read as empty text throughout.
 */
#include "ui/core/skin/attribute_values.h"

#include "ui/core/skin/skin_number_text.h"

#include <cwchar>
#include <string>

namespace SkinUI
{

int ReadIntList(const wchar_t* value, int* out, int count)
{
    int read = 0;
    const wchar_t* p = value ? value : L"";
    for (int i = 0; i < count; ++i) {
        const wchar_t* end = nullptr;
        out[i] = ReadSkinDecimal(p, &end);
        // A number counts only when ReadSkinDecimal consumed characters. For "10,20" with count 4,
        // the results are 10, 20, 0 and 0, and the call returns 2, because p stops moving at the
        // terminator.
        if (end != p)
            ++read;
        p = end;
        if (*p != L'\0')
            ++p; // the one separator
    }
    return read;
}

uint32_t ReadColor(const wchar_t* value, bool skipBlanks)
{
    const wchar_t* p = value ? value : L"";
    if (skipBlanks) {
        while (*p != L'\0' && *p <= L' ')
            ++p;
    }
    return ReadSkinColor(p);
}

bool IsTrueText(const wchar_t* value)
{
    return value && wcscmp(value, L"true") == 0;
}

void ForEachAttribute(const wchar_t* list, const AttributeFn& apply)
{
    const wchar_t* p = list ? list : L"";
    std::wstring name, value;
    while (*p != L'\0') {
        name.clear();
        value.clear();
        while (*p != L'\0' && *p != L'=')
            name += *p++;
        // Each pair needs a name, '=' and a double quote. The value runs to the next quote, and
        // one blank must follow, so 'a="1" b="2"' calls apply twice.
        if (p[0] != L'=' || p[1] != L'"')
            return;
        p += 2;
        while (*p != L'\0' && *p != L'"')
            value += *p++;
        if (*p != L'"')
            return;
        ++p;
        apply(name.c_str(), value.c_str());
        if (*p != L' ')
            return;
        ++p;
    }
}

} // namespace SkinUI
