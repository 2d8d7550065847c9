// The plain process-wide log file. Windows only.
//
// Each LogPrint / LogPrintW call writes one line:
//   "[YYYY-MM-DD hh:mm:ss mmm] [pid   tid  ] message\n"
// (a line feed is added unless the format ends with one). Wide messages are
// written as UTF-8. While no file is open the message goes to the debugger
// output instead, without prefix or added line feed. The caller's last error
// code survives every LogPrint / LogPrintW call.
//
// Open the file before other threads log and close it after they stopped.
#pragma once

#include <string>

// dir and name are UTF-8. A non-empty dir replaces the stored directory; the
// file is dir + name (with an empty dir: the previous file's directory +
// name). A file already open is closed first. 0 when open, -1 otherwise
// (an empty name, or the file cannot be opened: reported to the debugger).
int OpenLogFile(std::string dir, std::string name);
int OpenLogFileW(std::wstring dir, std::wstring name);
void CloseLogFile();

void LogPrint(const char* format, ...);
void LogPrintW(const wchar_t* format, ...);

void WriteLogTimestamp();
void WriteLogThreadIds();

// The path of the log file last opened (UTF-8); kept after CloseLogFile.
std::string GetLogFilePath();
