// printf-style output to the debugger (OutputDebugString).
// Windows only. Formats follow the Windows printf family (in a wide format
// %s takes a wide string). Results are cut to fit their buffers, never dropped.
// A text that is not itself a format (a path, a message with "%") must be
// passed as an argument: DebugPrintW(L"%s", text), or with DebugOutputW.
#pragma once

#include <cstdarg>

// Into 4096 characters (at most 4095 written), nothing added.
void DebugPrint(const char* format, ...);
void DebugPrintW(const wchar_t* format, ...);

// Into 1024 characters (at most 1023 written), nothing added.
void LogToDebugger(const char* format, va_list args);
void LogToDebuggerW(const wchar_t* format, va_list args);

// The text as it is, unformatted.
void DebugOutput(const char* text);
void DebugOutputW(const wchar_t* text);
