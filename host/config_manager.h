#pragma once

#include "host/native_message.h"

namespace log4cpp
{
class Category;
}
class ResponseHandler;

// Answers "getPluginHostVersion" with the version in conf\Tavrolin.ini
// beside the program.
class ConfigManager
{
public:
    ConfigManager();

    void setResponseHandler(ResponseHandler* handler) { responseHandler = handler; }
    void getVersion(const NativeMessage& request);

private:
    ResponseHandler* responseHandler = nullptr;
    log4cpp::Category* logger;
};

// Reads key of section from an INI file into value (at least 260 wide
// characters); a missing file or key gives "default". True when it copied at
// least one character.
bool readIniString(const wchar_t* iniPath, const wchar_t* section, const wchar_t* key, wchar_t* value);
