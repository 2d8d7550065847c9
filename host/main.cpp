// TavrolinPluginHost: the browser starts it and talks to it over standard input
// and output. Nothing but whole frames may ever reach standard output.

#include "host_controller.h"

#include "foundation/debug_output.h"
#include "foundation/module_path.h"
#include "foundation/text_convert.h"

#include <log4cpp/PropertyConfigurator.hh>
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <string>

namespace {

const wchar_t kPropertiesFile[] = L"conf\\log4cpp-chromeplugins.properties";

DWORD createLogDirectory()
{
    wchar_t dir[MAX_PATH] = {};
    GetModuleDirW(nullptr, dir);
    std::wstring path = std::wstring(dir) + L"logs";
    if (CreateDirectoryW(path.c_str(), nullptr))
        return 0;
    DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) {
        // The path is an argument, never part of the format: a "%" in it is harmless.
        wchar_t message[1024] = {};
        wsprintfW(message, L"创建日志目录失败：%s\r\n请重新安装谷歌插件，若仍然出现此问题，请联系客服。", path.c_str());
        DebugPrintW(L"%s", message);
    }
    return error;
}

void configureLogging(const wchar_t* appDir)
{
    try {
        createLogDirectory();
        std::map<std::string, std::string> variables;
        variables["{appdir}"] = WCharToString(appDir, CP_UTF8);
        log4cpp::PropertyConfigurator::configure(std::wstring(appDir) + kPropertiesFile, &variables);
    } catch (const std::exception& e) {
        // The logging layer's failure texts carry paths and property values as UTF-8.
        DebugPrintW(L"加载log4cpp配置文件失败: %s", CharToWString(e.what(), CP_UTF8).c_str());
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    if (!InitGlobalCommon()) {
        MessageBoxA(nullptr, "InitGlobalCommon error", "TavrolinPluginHost", MB_ICONERROR);
        return -1;
    }
    // The channel carries bytes unchanged: no line-end translation, no end at 0x1A.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // Frames go out through C stdio only. C++ stream output (a console appender
    // in an edited properties file, say) must never reach the channel.
    std::cout.rdbuf(nullptr);
    std::wcout.rdbuf(nullptr);

    wchar_t appDir[1024] = {};
    GetAppDirW(appDir);
    configureLogging(appDir);

    HostController& controller = HostController::getInstance();
    if (controller.initSystem() != 0) {
        MessageBoxA(nullptr, "InitSystem error", "TavrolinPluginHost", MB_ICONERROR);
        return 0;
    }
    controller.startMainLoop();
    controller.cleanSystem();
    ExitProcess(0);
}
