/*
 * Collects the process's debugger output. A vectored exception handler catches the print
 * exceptions raised for each debugger text and appends that text to a process-wide vector under a
 * mutex. Construction empties the vector before installing the handler, so only text written
 * afterwards is kept, and destruction removes the handler. Readers take a copy of the vector under
 * the same lock, and all() joins that copy into one string.
 */
#include "debug_capture.h"

#include <windows.h>

#include <mutex>

namespace
{

// When either code is raised, the handler treats ExceptionInformation[1] as the text pointer, and
// it needs at least two parameters before reading it.
const DWORD kPrintException = 0x40010006;     // DBG_PRINTEXCEPTION_C
const DWORD kPrintExceptionWide = 0x4001000A; // DBG_PRINTEXCEPTION_WIDE_C

// Function-local statics are created on first use, so the handler and the members never depend on
// static initialization order.
std::mutex& captureMutex()
{
    static std::mutex m;
    return m;
}
std::vector<std::wstring>& captured()
{
    static std::vector<std::wstring> texts;
    return texts;
}
PVOID handlerHandle = nullptr;

// Continuing execution consumes the print exception so the writer resumes at once; any other code
// goes on to later handlers.
LONG CALLBACK onException(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    if (r->ExceptionCode == kPrintExceptionWide && r->NumberParameters >= 2) {
        std::lock_guard<std::mutex> lock(captureMutex());
        captured().push_back(reinterpret_cast<const wchar_t*>(r->ExceptionInformation[1]));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (r->ExceptionCode == kPrintException && r->NumberParameters >= 2) {
        const char* text = reinterpret_cast<const char*>(r->ExceptionInformation[1]);
        std::wstring wide;
        // The unsigned char cast keeps bytes above 0x7F from sign-extending, so 0xE9 becomes
        // U+00E9 rather than a huge wchar_t; this zero-extension matches ASCII only.
        for (const char* p = text; *p; ++p)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
        std::lock_guard<std::mutex> lock(captureMutex());
        captured().push_back(wide);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

DebugCapture::DebugCapture()
{
    clear();
    // A first argument of 1 puts the handler ahead of any already registered.
    handlerHandle = AddVectoredExceptionHandler(1, onException);
}

DebugCapture::~DebugCapture()
{
    RemoveVectoredExceptionHandler(handlerHandle);
    handlerHandle = nullptr;
}

std::vector<std::wstring> DebugCapture::texts() const
{
    std::lock_guard<std::mutex> lock(captureMutex());
    // Returns a copy so callers can read it after the lock is released while new text keeps
    // arriving.
    return captured();
}

std::wstring DebugCapture::all() const
{
    std::wstring out;
    for (const std::wstring& t : texts())
        out += t;
    return out;
}

void DebugCapture::clear()
{
    std::lock_guard<std::mutex> lock(captureMutex());
    captured().clear();
}
