#pragma once

// The capture windows' translated texts: the language file of the system
// language, "<library dir>\i18n\ScreenShot_<chs|cht|en>.xml", read on every
// capture. Its shape:
//   <properties><entry key="btnStart">Start</entry>...</properties>

#include "capture/i18n_resource.h"

#include <memory>
#include <string>

namespace log4cpp
{
class Category;
}

class I18nManager
{
public:
    static I18nManager& getInstance();

    // Loads the language file of the system language; a missing one is
    // created empty (and then every key stands for itself).
    void init();
    // The text of key, or the key itself.
    std::wstring getString(const std::wstring& key) const;
    const std::wstring& getLanguage() const { return language; }

private:
    I18nManager();
    ~I18nManager();
    I18nManager(const I18nManager&) = delete;
    I18nManager& operator=(const I18nManager&) = delete;

    log4cpp::Category* logger;
    std::wstring language;
    std::unique_ptr<I18nResource> resource;
};

class I18nResourceLoader
{
public:
    virtual ~I18nResourceLoader() = default;
    // Adds every "entry" of the file's "properties" to resource; false when
    // the file cannot be read or has no entry.
    bool load(const std::wstring& path, I18nResource* resource);
};

// "chs", "cht" or "en" for the system's default locale.
std::wstring GetSystemLanguage();
