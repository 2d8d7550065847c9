// Opens a window over a skin of the "skins" folder (skins/broken.xml, or the
// name given): a skin that cannot be built ends the process through the window
// base's fatal path; one that builds is laid out, painted and closed, and the
// program answers 0. Started by the window tests.
#include "ui/core/tests/window_test_support.h"

#include <shellapi.h>

int main()
{
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    SkinUI::UseTestSkins();
    SkinUI::DemoWindow window(argc > 1 ? argv[1] : L"broken.xml");
    if (!window.Open())
        return 2;
    SkinUI::PumpFor(200);
    ::DestroyWindow(window.GetHWND());
    SkinUI::PumpUntil([&] { return !window.Alive(); });
    return 0;
}
