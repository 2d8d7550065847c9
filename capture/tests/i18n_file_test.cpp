/*
 * Tests the language-file loader and the XML document on real files inside a TempFolder. A missing
 * file is created as an empty document starting with a UTF-8 byte order mark. Entries are read
 * from the first entry element found and its siblings. Bad files, and files nested too deeply,
 * load nothing and are left as they were. A key that was not loaded reads back as the key itself,
 * which is how the tests tell that a text is absent.
 */
#include "capture/i18n_manager.h"
#include "capture/xml_file_document.h"
#include "capture_test_util.h"

#include <gtest/gtest.h>

namespace
{

const std::string kBom = "\xEF\xBB\xBF";

TEST(LanguageFile, AMissingFileIsCreatedEmptyWithAUtf8Bom)
{
    TempFolder folder;
    const std::wstring path = folder.path() + L"ScreenShot_en.xml";
    I18nResource texts;
    EXPECT_FALSE(I18nResourceLoader().load(path, &texts)); // created, but it has no entry
    const std::string bytes = readFileBytes(path);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), kBom);
    EXPECT_NE(bytes.find("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>"), std::string::npos);
    EXPECT_NE(bytes.find("<properties />"), std::string::npos);
    EXPECT_EQ(texts.size(), 0u);
    // The created file reads back as a valid, empty document.
    XmlFileDocument again;
    // Reopening the created file with the root name answers 0 and finds a root element, so the
    // text that was written parses.
    EXPECT_EQ(again.open(path, "properties"), 0);
    EXPECT_NE(again.getRootElement(), nullptr);
}

TEST(LanguageFile, AMissingFolderCreatesNothing)
{
    TempFolder folder;
    const std::wstring path = folder.path() + L"no-such-folder\\ScreenShot_en.xml";
    XmlFileDocument document;
    // When the folder does not exist, open still answers 0, yet no file appears.
    EXPECT_EQ(document.open(path, "properties"), 0);
    EXPECT_TRUE(readFileBytes(path).empty());
}

TEST(LanguageFile, EntriesInUtf8WithSkippedAndDuplicateKeys)
{
    TempFolder folder;
    const std::wstring path =
        folder.write(L"ScreenShot_chs.xml", kBom + "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                   "<properties>\n"
                                                   "  <entry key=\"start\">\xE5\xBC\x80\xE5\xA7\x8B</entry>\n"
                                                   "  <entry>no key</entry>\n"
                                                   "  <entry key=\"start\">second</entry>\n"
                                                   "  <entry key=\"empty\"></entry>\n"
                                                   "  <other key=\"x\">not an entry</other>\n"
                                                   "  <entry key=\"last\">Last</entry>\n"
                                                   "</properties>\n");
    I18nResource texts;
    ASSERT_TRUE(I18nResourceLoader().load(path, &texts));
    EXPECT_EQ(texts.getString(L"start"), L"\u5F00\u59CB"); // the first text of a key stays
    EXPECT_EQ(texts.getString(L"empty"), L"");
    EXPECT_EQ(texts.getString(L"last"), L"Last");
    // x lies on a non-entry element, so it is not loaded and getString falls back to the key. The
    // count of 3 is start, empty and last: the keyless entry is skipped and the second start is
    // ignored.
    EXPECT_EQ(texts.getString(L"x"), L"x");
    EXPECT_EQ(texts.size(), 3u);
}

TEST(LanguageFile, OnlyTheFirstEntryFoundAndItsSiblingsAreRead)
{
    TempFolder folder;
    const std::wstring path = folder.write(L"nested.xml", "<properties>"
                                                          "<group><entry key=\"a\">A</entry>"
                                                          "<entry key=\"b\">B</entry></group>"
                                                          "<entry key=\"c\">C</entry>"
                                                          "</properties>");
    I18nResource texts;
    ASSERT_TRUE(I18nResourceLoader().load(path, &texts));
    EXPECT_EQ(texts.getString(L"a"), L"A");
    EXPECT_EQ(texts.getString(L"b"), L"B");
    // c lies outside the group that holds the first entry, so it is not read and comes back as its
    // key.
    EXPECT_EQ(texts.getString(L"c"), L"c");
}

TEST(LanguageFile, AReadOnlyFileIsRead)
{
    TempFolder folder;
    const std::wstring path = folder.write(L"ro.xml", "<properties><entry key=\"k\">V</entry></properties>");
    // Loading must succeed on a file that cannot be written; the attribute is cleared again before
    // the folder is removed.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    I18nResource texts;
    EXPECT_TRUE(I18nResourceLoader().load(path, &texts));
    EXPECT_EQ(texts.getString(L"k"), L"V");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(LanguageFile, BadFilesLoadNothing)
{
    TempFolder folder;
    const std::pair<const char*, const char*> cases[] = {
        {"not well-formed", "<properties><entry key=\"k\">V</properties>"},
        {"another root", "<texts><entry key=\"k\">V</entry></texts>"},
        {"no entry", "<properties><item key=\"k\">V</item></properties>"},
        {"empty file", ""},
    };
    int n = 0;
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        const std::wstring path = folder.write(L"bad" + std::to_wstring(n++) + L".xml", content);
        I18nResource texts;
        // Malformed XML, a wrong root, a file with no entry and an empty file all load false and
        // leave the resource empty.
        EXPECT_FALSE(I18nResourceLoader().load(path, &texts));
        EXPECT_EQ(texts.size(), 0u);
    }
}

// TinyXML's parser recurses once per element level: a file nested deeper
// than the limit is refused before it is parsed, and its texts fall back to
// their keys as for a missing file.
TEST(LanguageFile, NestingDeeperThanTheLimitIsRefusedUnparsed)
{
    TempFolder folder;
    // Puts wrappers nested <w> levels around a complete properties document, then appends levels
    // unclosed <x> elements after it.
    const auto nested = [](int wrappers, int levels) {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        for (int i = 0; i < wrappers; ++i)
            text += "<w>";
        text += "<properties><entry key=\"k\">V</entry></properties>";
        for (int i = 0; i < wrappers; ++i)
            text += "</w>";
        for (int i = 0; i < levels; ++i)
            text += "<x>";
        return text;
    };
    // The entry at the deepest level allowed, then one level deeper, then a
    // well-formed start followed by 10,000 levels.
    const int atLimit = XmlFileDocument::kMaxDepth - 2;
    const std::wstring fits = folder.write(L"fits.xml", nested(atLimit, 0));
    I18nResource texts;
    ASSERT_TRUE(I18nResourceLoader().load(fits, &texts));
    EXPECT_EQ(texts.getString(L"k"), L"V");
    for (const std::string& content : {nested(atLimit + 1, 0), nested(0, 10000)}) {
        const std::wstring path = folder.write(L"deep.xml", content);
        I18nResource refused;
        EXPECT_FALSE(I18nResourceLoader().load(path, &refused));
        EXPECT_EQ(refused.getString(L"k"), L"k");
        XmlFileDocument document;
        // open answers -1 for a refused file, unlike the 0 for a missing one, and leaves its bytes
        // as they were.
        EXPECT_EQ(document.open(path, "properties"), -1);
        EXPECT_EQ(readFileBytes(path), content); // refused, never rewritten
    }
}

TEST(LanguageFile, TheRootMayLieDeeperThanTheFirstElement)
{
    TempFolder folder;
    const std::wstring path =
        folder.write(L"deep.xml", "<wrapper><properties><entry key=\"k\">V</entry></properties></wrapper>");
    XmlFileDocument document;
    // The named root is found below the first element, so a wrapper around properties is accepted.
    EXPECT_EQ(document.open(path, "properties"), 0);
    ASSERT_NE(document.getRootElement(), nullptr);
    EXPECT_STREQ(document.getRootElement()->Value(), "properties");
}

} // namespace
