// Windows whose skin comes from a zip in the program's resources. In a program
// of its own: the resource zip is a process-wide setting.
#include <gtest/gtest.h>

#include "ui/core/tests/window_test_support.h"

using namespace SkinUI;

namespace
{

class ZipDemoWindow : public DemoWindow
{
public:
    static const BYTE* Buffer() { return s_zipResourceBuffer; }

protected:
    UINT GetResourceType() const override { return UIRES_ZIPRESOURCE; }
    const wchar_t* GetZipResourceId() const override { return L"SKINZIP"; }
};

TEST(ZipResourceWindow, TheSkinZipIsCopiedOnceForEveryWindow)
{
    UseTestSkins();
    // The skin folder has demo.xml too: make sure the zip is where it is read from.
    CPaintManagerUI::SetResourcePath(L"C:\\no-such-folder\\");
    const BYTE* first = nullptr;
    for (int i = 0; i < 2; ++i) {
        ZipDemoWindow window;
        ASSERT_TRUE(window.Open());
        ASSERT_NE(window.Find(L"btnOK"), nullptr);
        if (i == 0)
            first = ZipDemoWindow::Buffer();
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(ZipDemoWindow::Buffer(), first);
        ::DestroyWindow(window.GetHWND());
        PumpUntil([&] { return !window.Alive(); });
    }
    EXPECT_EQ(CPaintManagerUI::GetResourceZip(), CUIString(L"membuffer"));
}

} // namespace
