// Captures the debugger output (OutputDebugStringA/W) of the test process:
// the system raises it as an exception that a vectored handler can read.
// Wine hands wide text over converted to the ANSI code page, so compare
// ASCII content only.
#pragma once

#include <string>
#include <vector>

class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();
    // Every text written since construction (or the last clear), in order.
    std::vector<std::wstring> texts() const;
    std::wstring all() const;
    void clear();
};
