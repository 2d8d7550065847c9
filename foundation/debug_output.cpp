/*
 * Formats printf-style text into a fixed stack buffer and passes it to OutputDebugString, narrow
 * or wide; the variadic forms use 4096 characters and the va_list forms 1024.
 */
#include "foundation/debug_output.h"

#include <windows.h>

#include "foundation/text_format.h"

void DebugPrint(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    FormatIntoBuffer(buffer, 4096, format, args);
    va_end(args);
    OutputDebugStringA(buffer);
}

void DebugPrintW(const wchar_t* format, ...)
{
    wchar_t buffer[4096];
    va_list args;
    va_start(args, format);
    FormatIntoBufferW(buffer, 4096, format, args);
    va_end(args);
    OutputDebugStringW(buffer);
}

// The caller owns args, so va_start and va_end stay on its side.
void LogToDebugger(const char* format, va_list args)
{
    char buffer[1024];
    FormatIntoBuffer(buffer, 1024, format, args);
    OutputDebugStringA(buffer);
}

void LogToDebuggerW(const wchar_t* format, va_list args)
{
    wchar_t buffer[1024];
    FormatIntoBufferW(buffer, 1024, format, args);
    OutputDebugStringW(buffer);
}

// A null text is sent as an empty string.
void DebugOutput(const char* text)
{
    OutputDebugStringA(text != nullptr ? text : "");
}

void DebugOutputW(const wchar_t* text)
{
    OutputDebugStringW(text != nullptr ? text : L"");
}
