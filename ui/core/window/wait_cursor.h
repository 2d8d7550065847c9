// CWaitCursor: shows the wait cursor for as long as it lives, then puts back
// the cursor it replaced.
#pragma once

#include <windows.h>

namespace SkinUI
{

class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    // Member-wise: a copy puts back the same cursor when it goes.
    CWaitCursor(const CWaitCursor&) = default;
    CWaitCursor& operator=(const CWaitCursor&) = default;

private:
    HCURSOR previous;
};

} // namespace SkinUI
