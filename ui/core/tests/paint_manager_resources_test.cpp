// The resource block of CPaintManagerUI: resource settings, fonts by index
// (with and without the global font provider), images by name, default
// attribute lists and the resource-parent chain.
#include <gtest/gtest.h>

#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/ui_markup.h"
#include "ui/core/tests/render_test_support.h"

using namespace SkinUI;

namespace
{

TEST(ResourceSettings, ResourcePathGetsOneTrailingBackslash)
{
    // A backslash is added only when the path does not already end in a separator; a forward slash
    // counts as one, and empty or null input stores an empty path.
    const struct {
        const wchar_t* given;
        const wchar_t* stored;
    } cases[] = {
        {L"C:\\skins", L"C:\\skins\\"},
        {L"C:\\skins\\", L"C:\\skins\\"},
        {L"C:/skins/", L"C:/skins/"},
        {L"", L""},
        {nullptr, L""},
    };
    for (const auto& c : cases) {
        CPaintManagerUI::SetResourcePath(c.given);
        EXPECT_STREQ(CPaintManagerUI::GetResourcePath().GetData(), c.stored);
    }
    // The resource path is static and shared by every manager, so it is cleared for the tests that
    // follow.
    CPaintManagerUI::SetResourcePath(L"");
}

TEST(ResourceSettings, InstanceFolderAndResourceModule)
{
    // With no instance set, the instance folder is empty.
    CPaintManagerUI::SetInstance(nullptr);
    EXPECT_TRUE(CPaintManagerUI::GetInstanceDir().IsEmpty());
    HINSTANCE self = GetModuleHandleW(nullptr);
    CPaintManagerUI::SetInstance(self);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    *(wcsrchr(path, L'\\') + 1) = 0;
    // The expected folder is the module's file path cut just after its last backslash.
    EXPECT_STREQ(CPaintManagerUI::GetInstanceDir().GetData(), path);
    // With no separate resource module set, resources come from the instance.
    EXPECT_EQ(CPaintManagerUI::GetResourceModule(), self);
    short h, s, l;
    CPaintManagerUI::GetGlobalHsl(h, s, l);
    // The global hue, saturation and lightness read 180, 100 and 100 here.
    EXPECT_EQ(h, 180);
    EXPECT_EQ(s, 100);
    EXPECT_EQ(l, 100);
}

// Skin files and images from a resource zip: a file beside the skins (opened
// per read, or once when cached) or a buffer in memory.
class ResourceZip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The zip is stored without compression and holds a 2 by 2 image with every byte 255, a
        // skin, and an empty entry.
        const std::vector<uint8_t> red = test::EncodePng(2, 2, std::vector<uint8_t>(16, 255));
        const std::string skin = "<Window size=\"10,10\"/>";
        zip = test::MakeStoredZip({{"skin/main.xml", std::vector<uint8_t>(skin.begin(), skin.end())},
                                   {"img/Red.png", red},
                                   {"empty.xml", {}}});
        folder.writeFile(L"skin.zip", zip);
        // The zip name given later is found relative to this resource path.
        CPaintManagerUI::SetResourcePath(folder.path().c_str());
    }
    void TearDown() override
    {
        // The zip and path settings are static, so both are cleared to keep later tests off this
        // temporary folder.
        CPaintManagerUI::SetResourceZip(L"", false);
        CPaintManagerUI::SetResourcePath(L"");
    }

    // Reads a skin and an image through the current settings.
    void expectReadable()
    {
        // Skins in the zip are named with backslashes; a name that is not there and an empty entry
        // each fail with a message of their own.
        CMarkup markup;
        ASSERT_TRUE(markup.LoadFromFile(L"skin\\main.xml"));
        EXPECT_STREQ(markup.GetRoot().GetName(), L"Window");
        wchar_t message[100] = {};
        EXPECT_FALSE(markup.LoadFromFile(L"skin\\other.xml"));
        markup.GetLastErrorMessage(message, 100);
        EXPECT_STREQ(message, L"Could not find ziped file");
        EXPECT_FALSE(markup.LoadFromFile(L"empty.xml"));
        markup.GetLastErrorMessage(message, 100);
        EXPECT_STREQ(message, L"File is empty");

        CPaintManagerUI manager;
        // Image names in the zip match whatever their case and whether they use slashes or
        // backslashes.
        CImageInfo* image = manager.AddImage(L"IMG\\red.png"); // case and slashes do not matter
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 2);
        EXPECT_EQ(manager.AddImage(L"img/blue.png"), nullptr);
    }

    test::TempFolder folder;
    std::vector<uint8_t> zip;
};

TEST_F(ResourceZip, FileOpenedForEachRead)
{
    // Without caching, no zip handle is kept between reads.
    CPaintManagerUI::SetResourceZip(L"skin.zip", false);
    EXPECT_FALSE(CPaintManagerUI::IsResourceZipCached());
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    expectReadable();
}

TEST_F(ResourceZip, FileKeptOpenWhenCached)
{
    CPaintManagerUI::SetResourceZip(L"skin.zip", true);
    EXPECT_TRUE(CPaintManagerUI::IsResourceZipCached());
    EXPECT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    expectReadable();
    // Switching to a missing cached zip drops the old handle, so the next read fails on opening.
    CPaintManagerUI::SetResourceZip(L"missing.zip", true);
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    CMarkup markup;
    EXPECT_FALSE(markup.LoadFromFile(L"skin\\main.xml"));
    wchar_t message[100] = {};
    markup.GetLastErrorMessage(message, 100);
    EXPECT_STREQ(message, L"Error opening zip file");
}

TEST_F(ResourceZip, BufferInMemoryFirstOneStays)
{
    CPaintManagerUI::SetResourceZipFromMemory(zip.data(), static_cast<unsigned>(zip.size()));
    EXPECT_STREQ(CPaintManagerUI::GetResourceZip().GetData(), L"membuffer");
    HZIP first = CPaintManagerUI::GetResourceZipHandle();
    ASSERT_NE(first, nullptr);
    static const char other[] = "not a zip";
    // The second buffer is not taken: the first handle stays even though the new data is no zip.
    CPaintManagerUI::SetResourceZipFromMemory(other, sizeof(other));
    EXPECT_EQ(CPaintManagerUI::GetResourceZipHandle(), first);
    expectReadable();
}

TEST_F(ResourceZip, WithoutAZipSkinsComeFromTheResourcePath)
{
    const std::string skin = "<Dialog/>";
    folder.writeFile(L"plain.xml", std::vector<uint8_t>(skin.begin(), skin.end()));
    // With no zip set, LoadFromFile reads the file from the resource path.
    CPaintManagerUI::SetResourcePath(folder.path().c_str());
    CMarkup markup;
    ASSERT_TRUE(markup.LoadFromFile(L"plain.xml"));
    EXPECT_STREQ(markup.GetRoot().GetName(), L"Dialog");
}

TEST(Fonts, DefaultFontComesFromTheStockGuiFont)
{
    CPaintManagerUI manager;
    LOGFONTW stock = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
    CFontInfo* info = manager.GetDefaultFontInfo();
    ASSERT_NE(info->font, nullptr);
    EXPECT_STREQ(info->faceName.GetData(), stock.lfFaceName);
    // The font size is the stock font's height negated, because GDI gives character heights as
    // negative values.
    EXPECT_EQ(info->size, -stock.lfHeight);

    manager.SetDefaultFont(L"Tahoma", 17, true, false, true);
    info = manager.GetDefaultFontInfo();
    LOGFONTW made = {};
    GetObjectW(info->font, sizeof(made), &made);
    EXPECT_STREQ(made.lfFaceName, L"Tahoma");
    // A size of 17 is stored as a height of -17, the character height in pixels.
    EXPECT_EQ(made.lfHeight, -17);
    EXPECT_EQ(made.lfWeight, stock.lfWeight + FW_BOLD);
    EXPECT_TRUE(made.lfItalic);
    EXPECT_FALSE(made.lfUnderline);
    EXPECT_EQ(made.lfCharSet, DEFAULT_CHARSET);
}

TEST(Fonts, FaceNamesAreCutToTheLogfontBuffer)
{
    CPaintManagerUI manager;
    const std::wstring longFace(60, L'x');
    HFONT font = manager.AddFont(longFace.c_str(), 12, false, false, false);
    ASSERT_NE(font, nullptr);
    LOGFONTW made = {};
    GetObjectW(font, sizeof(made), &made);
    // A 60-character face is cut to LF_FACESIZE - 1 characters, leaving room for the terminator.
    EXPECT_EQ(wcslen(made.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
}

// Fonts by index: the manager's own list, the default font out of range, and
// indexes of 1000 and above through the global provider.
TEST(Fonts, IndexResolution)
{
    // The global manager holds fonts of sizes 10 to 14 at indexes 0 to 4; the local one holds a
    // single font of size 30.
    CPaintManagerUI global, local;
    for (int i = 0; i < 5; ++i)
        global.AddFont(L"Tahoma", 10 + i, false, false, false);
    HFONT local0 = local.AddFont(L"Tahoma", 30, false, false, false);
    HFONT localDefault = local.GetDefaultFontInfo()->font;

    // Deleting the singleton drops any provider, and a later GetInstance call makes a fresh, empty
    // one.
    delete CGlobalInfo::GetInstance(); // no provider left over from another test
    EXPECT_EQ(local.GetFont(0), local0);
    EXPECT_EQ(local.GetFont(1), localDefault);
    EXPECT_EQ(local.GetFont(-1), localDefault);
    EXPECT_EQ(local.GetFont(1003), localDefault); // no global manager: the local rules

    CGlobalInfo::GetInstance()->SetPaintManager(&global);
    EXPECT_TRUE(CGlobalInfo::GetInstance()->HasPaintManager());
    // Index 1003 becomes global index 3, whose size is 10 + 3 = 13.
    EXPECT_EQ(local.GetFontInfo(1003)->size, 13);
    EXPECT_EQ(local.GetFont(1003), global.GetFont(3));
    // Index 1009 becomes global index 9, beyond the five global fonts, so the global default
    // answers; 999 is below 1000 and stays local.
    EXPECT_EQ(local.GetFont(1009), global.GetDefaultFontInfo()->font); // out of the provider's range
    EXPECT_EQ(local.GetFont(999), localDefault);

    delete CGlobalInfo::GetInstance();
    EXPECT_FALSE(CGlobalInfo::GetInstance()->HasPaintManager());
    EXPECT_EQ(CGlobalInfo::GetInstance()->GetFont(0), nullptr);
    // After the provider is gone, indexes of 1000 and above fall back to the local default again.
    EXPECT_EQ(local.GetFont(1003), localDefault);
}

TEST(Fonts, LookupsWalkTheResourceParentChain)
{
    CPaintManagerUI top, child;
    HFONT topFont = top.AddFont(L"Tahoma", 11, true, false, false);
    ASSERT_TRUE(child.SetResourceParent(&top));
    // A child without the font searches its parent. Face, size and every style flag must match,
    // and the face is compared with case.
    EXPECT_EQ(child.FindFont(L"Tahoma", 11, true, false, false), topFont);
    EXPECT_EQ(child.FindFont(L"tahoma", 11, true, false, false), nullptr); // face compared with case
    EXPECT_EQ(child.FindFont(L"Tahoma", 11, false, false, false), nullptr);
    EXPECT_EQ(child.GetFontInfo(topFont)->size, 11);
    // Unknown handles and out-of-range indexes give the default font of the chain's top.
    EXPECT_EQ(child.GetFontInfo(static_cast<HFONT>(nullptr)), top.GetDefaultFontInfo());
    // Index -1 falls back to the top manager's default font, just as the null handle above does.
    EXPECT_EQ(child.GetFontInfo(-1), top.GetDefaultFontInfo());
    EXPECT_EQ(child.GetDefaultFontInfo(), top.GetDefaultFontInfo());
}

TEST(ResourceParent, LoopsAreRefused)
{
    CPaintManagerUI a, b, c;
    EXPECT_FALSE(a.SetResourceParent(&a));
    EXPECT_TRUE(b.SetResourceParent(&a));
    EXPECT_TRUE(c.SetResourceParent(&b));
    // The call is refused because a would become its own ancestor through c and b; a failed call
    // leaves a without a parent.
    EXPECT_FALSE(a.SetResourceParent(&c));
    EXPECT_EQ(a.GetResourceParent(), nullptr);
    // A null parent detaches the manager and is always accepted.
    EXPECT_TRUE(c.SetResourceParent(nullptr));
}

TEST(ResourceParent, ColoursAreReadAtTheTopAndWrittenHere)
{
    CPaintManagerUI top, child;
    // These are the colour defaults of a manager without a parent.
    EXPECT_EQ(child.GetDisabledFontColor(), 0xFFA7A6AAu);
    EXPECT_EQ(child.GetDefaultFontColor(), 0xFF000000u);
    EXPECT_EQ(child.GetLinkFontColor(), 0xFF0000FFu);
    EXPECT_EQ(child.GetLinkHoverFontColor(), 0xFFD3215Fu);
    EXPECT_EQ(child.GetSelectedColor(), 0xFFBAE4FFu);
    child.SetResourceParent(&top);
    top.SetLinkFontColor(0xFF112233);
    child.SetLinkFontColor(0xFF445566);
    // With a parent set, the getter reads the top's colour, while the setter wrote only the
    // child's own value, which shows once the child is detached.
    EXPECT_EQ(child.GetLinkFontColor(), 0xFF112233u);
    child.SetResourceParent(nullptr);
    EXPECT_EQ(child.GetLinkFontColor(), 0xFF445566u);
}

TEST(DefaultAttributeLists, FirstListStaysAndParentsAreSearched)
{
    CPaintManagerUI top, child;
    child.SetResourceParent(&top);
    top.AddDefaultAttributeList(L"Button", L"height=\"20\"");
    child.AddDefaultAttributeList(L"Label", L"font=\"1\"");
    child.AddDefaultAttributeList(L"Label", L"font=\"2\"");
    // The first list added for a control name stays; later ones are ignored.
    EXPECT_STREQ(child.GetDefaultAttributeList(L"Label"), L"font=\"1\"");
    EXPECT_STREQ(child.GetDefaultAttributeList(L"Button"), L"height=\"20\"");
    EXPECT_EQ(child.GetDefaultAttributeList(L"button"), nullptr);
    // The search goes only from child to parent, so the top never sees the child's lists.
    EXPECT_EQ(top.GetDefaultAttributeList(L"Label"), nullptr);
    child.RemoveAllDefaultAttributeLists();
    EXPECT_EQ(child.GetDefaultAttributeList(L"Label"), nullptr);
}

TEST(Images, AddedOnceByNameFromTheResourcePath)
{
    test::TempFolder folder;
    // The second pixel has alpha 128, so the image has an alpha channel.
    std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 128};
    folder.writePng(L"bk.png", 2, 1, red);
    CPaintManagerUI::SetResourcePath(folder.path().c_str());

    CPaintManagerUI manager;
    CImageInfo* image = manager.AddImage(L"bk.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_TRUE(image->hasAlpha);
    EXPECT_TRUE(image->resourceType.IsEmpty());
    // A second AddImage under a name already held fails; GetOrAddImage returns the stored image,
    // or loads it when it is not stored yet.
    EXPECT_EQ(manager.AddImage(L"bk.png"), nullptr); // the first image under a name stays
    EXPECT_EQ(manager.GetOrAddImage(L"bk.png"), image);
    EXPECT_EQ(manager.GetOrAddImage(L"missing.png"), nullptr);
    // A resource image needs a name that is a decimal id.
    EXPECT_EQ(manager.AddImage(L"bk.png", L"PNG"), nullptr);
    EXPECT_EQ(manager.AddImage(L"102", L"PNG"), nullptr); // no such resource here
    // The name itself as a path, when the resource folder does not have it.
    CPaintManagerUI::SetResourcePath(L"");
    // With the resource path empty, the name itself is opened as a path, and the mask given here
    // is stored with the image.
    CImageInfo* byPath = manager.AddImage((folder.path() + L"bk.png").c_str(), nullptr, 0xFFFF0000);
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(byPath->mask, 0xFFFF0000u);
    manager.RemoveAllImages();
    // After RemoveAllImages, a bare name with an empty resource path loads nothing.
    EXPECT_EQ(manager.GetOrAddImage(L"bk.png"), nullptr);
}

TEST(Images, FromAResourceOfTheResourceModule)
{
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI manager;
    // Resource 101 of type PNG is looked up in the running module's resources.
    CImageInfo* image = manager.AddImage(L"101", L"PNG", 0xFF0000FF);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_STREQ(image->resourceType.GetData(), L"PNG");
    EXPECT_EQ(image->mask, 0xFF0000FFu);
    EXPECT_TRUE(image->hasAlpha); // the opaque blue pixel matched the mask
    DIBSECTION dib = {};
    GetObjectW(image->bitmap, sizeof(dib), &dib);
    const uint32_t* px = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    // The first pixel equals the mask, so it becomes fully transparent (0).
    EXPECT_EQ(px[0], 0u);
    // Green 255 at alpha 64 is premultiplied to 255 * 64 / 255 = 64, which is 0x40 in both the
    // alpha and the green byte.
    EXPECT_EQ(px[1], 0x40004000u); // green at alpha 64, premultiplied
    EXPECT_EQ(manager.GetOrAddImage(L"101", L"PNG"), image);
    // "x101" is not a decimal id, so no resource is tried.
    EXPECT_EQ(manager.AddImage(L"x101", L"PNG"), nullptr);
}

} // namespace
