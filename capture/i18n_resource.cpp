/*
 * Stores one language's texts by key and holds the helpers that need no Windows types: placeholder
 * expansion over a lookup, the mapping of a locale id to a language code, and the check that a
 * translated format takes exactly two integers.
 */
#include "capture/i18n_resource.h"

std::wstring I18nResource::getString(const std::wstring& key) const
{
    auto it = strings.find(key);
    return it != strings.end() ? it->second : key;
}

void I18nResource::addString(const std::wstring& key, const std::wstring& text)
{
    // emplace leaves an existing key alone, so a duplicate entry later in the file is ignored.
    strings.emplace(key, text);
}

bool ReplacePlaceholders(const std::wstring& text, const std::function<std::wstring(const std::wstring&)>& lookup,
                         std::wstring& out)
{
    std::wstring result = text;
    bool replaced = false;
    size_t pos = 0;
    for (;;) {
        const size_t open = result.find(L"${", pos);
        if (open == std::wstring::npos)
            break;
        const size_t close = result.find(L'}', open + 2);
        if (close == std::wstring::npos)
            break;
        // E.g. "Go ${a} ${b}" with a giving "X" and b giving "": a is replaced and pos moves to 4,
        // b's empty text leaves "${b}" in place, so out is "Go X ${b}" and the answer is true.
        const std::wstring value = lookup(result.substr(open + 2, close - open - 2));
        if (value.empty()) {
            pos = close + 1;
            continue;
        }
        result.replace(open, close + 1 - open, value);
        pos = open + value.size();
        replaced = true;
    }
    if (replaced)
        out = result;
    return replaced;
}

std::wstring LanguageForLcid(unsigned long lcid)
{
    switch (lcid) {
    case 1028: // Taiwan
    case 3076: // Hong Kong
    case 5124: // Macao
        return L"cht";
    case 2052: // People's Republic of China
    case 4100: // Singapore
        return L"chs";
    default: return L"en";
    }
}

std::wstring TwoIntegerFormat(const std::wstring& candidate, const std::wstring& fallback)
{
    int integers = 0;
    for (size_t i = 0; i < candidate.size(); ++i) {
        if (candidate[i] != L'%')
            continue;
        if (i + 1 >= candidate.size() || candidate[i + 1] != L'd')
            return fallback;
        ++integers;
        // Steps over the 'd' so "%d%d" counts two; "%d%%" fails at its second '%'.
        ++i;
    }
    return integers == 2 ? candidate : fallback;
}
