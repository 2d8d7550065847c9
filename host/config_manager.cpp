#include "host/config_manager.h"

#include "foundation/module_path.h"
#include "foundation/text_convert.h"
#include "host/response_handler.h"

#include <log4cpp/Category.hh>
#include <windows.h>

#include <string>

ConfigManager::ConfigManager() : logger(&log4cpp::Category::getInstance("vondrel.chromeplugin.configmanager")) {}

void ConfigManager::getVersion(const NativeMessage& request)
{
    NativeMessage record = request;
    record.result = true;
    wchar_t appDir[MAX_PATH] = {};
    GetAppDirW(appDir);
    const std::wstring iniPath = std::wstring(appDir) + L"conf\\Tavrolin.ini";
    wchar_t version[1024] = {};
    if (readIniString(iniPath.c_str(), L"Tavrolin", L"version", version))
        record.data = WStringToString(version, 65001);
    else
        record.result = false;
    responseHandler->handleGetVersion(record);
}

bool readIniString(const wchar_t* iniPath, const wchar_t* section, const wchar_t* key, wchar_t* value)
{
    return GetPrivateProfileStringW(section, key, L"default", value, MAX_PATH, iniPath) > 0;
}
