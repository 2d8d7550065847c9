// Opens a window over skins/broken.xml: the window base's fatal path ends the
// process. Started by the window tests.
#include "ui/core/tests/window_test_support.h"

int main()
{
    SkinUI::UseTestSkins();
    SkinUI::DemoWindow window(L"broken.xml");
    window.Open();
    return 0; // not reached
}
