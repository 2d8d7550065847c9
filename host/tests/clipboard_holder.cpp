// Another program that holds the clipboard open for a while, for the tests of
// the host's retried opens:
//   clipboard_holder MS [TEXT]
// With TEXT it first puts TEXT on the clipboard (a change the monitor sees)
// and holds it at once afterwards. It prints "held" once the clipboard is
// open, keeps it MS milliseconds and closes it.
#include "testing/open_clipboard_soon.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

bool putText(HWND owner, const std::wstring& text)
{
    if (!openClipboardSoon(owner, 1, 2000))
        return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    return CloseClipboard() != 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (argc > 2 && !putText(owner, argv[2]))
        return 1;
    if (!openClipboardSoon(owner, 1, 2000))
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)));
    CloseClipboard();
    return 0;
}
