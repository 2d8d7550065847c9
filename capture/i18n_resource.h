#pragma once

// The texts of one language file, by key. Free of Windows types.

#include <functional>
#include <map>
#include <string>

class I18nResource
{
public:
    virtual ~I18nResource() = default;

    // The text stored for key; the key itself when there is none.
    std::wstring getString(const std::wstring& key) const;
    // The first text stored under a key stays.
    void addString(const std::wstring& key, const std::wstring& text);
    size_t size() const { return strings.size(); }

private:
    std::map<std::wstring, std::wstring> strings;
};

// Replaces every "${key}" in text with lookup(key), scanning left to right:
// an inserted text is never scanned again, a placeholder whose text is empty
// stays as it is, and a "${" without a closing brace ends the scan. Answers
// true and sets out when at least one placeholder was replaced; otherwise
// false, with out untouched.
bool ReplacePlaceholders(const std::wstring& text, const std::function<std::wstring(const std::wstring&)>& lookup,
                         std::wstring& out);

// The language code for a system locale: "chs" (simplified Chinese), "cht"
// (traditional Chinese) or "en" for everything else.
std::wstring LanguageForLcid(unsigned long lcid);

// A translated printf format for two integers: the candidate when it holds
// exactly two "%d" and no other '%', else the fallback (so a bad translation
// can never reach the formatter).
std::wstring TwoIntegerFormat(const std::wstring& candidate, const std::wstring& fallback);
