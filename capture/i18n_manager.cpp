/*
 * Keeps one process-wide table of translated texts for the system language. init() rebuilds the
 * table from the language file through I18nResourceLoader, which adds each keyed entry of the XML;
 * getString answers from the table, or with the key itself before the first init.
 */
#include "capture/i18n_manager.h"

#include "capture/xml_file_document.h"
#include "foundation/module_path.h"
#include "foundation/text_convert.h"
#include "foundation/text_format.h"

#include <log4cpp/Category.hh>
#include <windows.h>

I18nManager& I18nManager::getInstance()
{
    static I18nManager instance;
    return instance;
}

I18nManager::I18nManager() : logger(&log4cpp::Category::getInstance("vondrel.i18n.I18nManager")) {}

I18nManager::~I18nManager() = default;

void I18nManager::init()
{
    logger->info(L"I18n initialize ...");
    language = GetSystemLanguage();
    wchar_t dir[MAX_PATH] = {};
    GetAppDirW(dir);
    // E.g. an app dir C:\lib with language "en" gives C:\lib\i18n\ScreenShot_en.xml.
    const std::wstring path = FormatWCString(L"%s\\i18n\\ScreenShot_%s.xml", dir, language.c_str());
    // Each capture reads the file again, into a fresh table that replaces the last one.
    resource = std::make_unique<I18nResource>();
    // A failed load returns before adding anything, so the fresh table stays empty and every key
    // then stands for itself.
    if (I18nResourceLoader().load(path, resource.get()))
        logger->debug(L"Load I18nResource Success. I18n File: %s", path.c_str());
    else
        logger->debug(L"Load I18nResource Failed. I18n File: %s", path.c_str());
}

std::wstring I18nManager::getString(const std::wstring& key) const
{
    return resource ? resource->getString(key) : key;
}

bool I18nResourceLoader::load(const std::wstring& path, I18nResource* resource)
{
    XmlFileDocument document;
    document.open(path, "properties");
    TiXmlElement* root = document.getRootElement();
    if (root == nullptr)
        return false;
    TiXmlElement* entry = nullptr;
    if (!XmlFileDocument::findElement(root, "entry", &entry))
        return false;
    for (; entry != nullptr; entry = entry->NextSiblingElement("entry")) {
        const char* key = entry->Attribute("key");
        // An entry without a key attribute is skipped, not treated as an error.
        if (key == nullptr)
            continue;
        const TiXmlNode* first = entry->FirstChild();
        // Only a text first child is read, so <entry key="a"/> stores an empty text, which leaves
        // "${a}" untranslated.
        const char* text = first != nullptr && first->ToText() != nullptr ? first->Value() : "";
        resource->addString(CharToWString(key, CP_UTF8), CharToWString(text, CP_UTF8));
    }
    return true;
}

std::wstring GetSystemLanguage()
{
    return LanguageForLcid(GetSystemDefaultLCID());
}
