/*
 * Tests the skin markup parser: the exact error text and location for each malformed input, the
 * shapes it accepts, tree navigation, entity decoding, attribute and buffer limits, byte-order
 * marks, very deep nesting, truncated input and loading from files. Each test parses into its own
 * CMarkup and reads results through the node accessors, with markup_test helpers giving the last
 * error and its location. The file fixture works in a scratch folder. Its TearDown clears the file
 * reader, because SetMarkupFileReader installs a process-wide hook that would otherwise stay
 * active for later tests.
 */
#include "testing/scratch_folder.h"
#include "ui/core/skin/ui_markup.h"
#include "ui/core/skin/ui_markup_file.h"
#include "ui/core/tests/markup_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using markup_test::lastError;
using markup_test::lastLocation;
using SkinUI::CMarkup;
using SkinUI::CMarkupNode;

namespace
{

// Passes the string's raw bytes. The encoding argument lets tests feed UTF-16 or ANSI bytes
// through the same helper.
bool loadUtf8(CMarkup& markup, const std::string& text, int encoding = SkinUI::XMLENC_UTF8)
{
    return markup.LoadFromMem(reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()), encoding);
}

// Maps a missing attribute to "<absent>", so absence and an empty value compare differently.
std::wstring attribute(CMarkupNode node, const wchar_t* name)
{
    const wchar_t* value = node.GetAttributeValue(name);
    return value ? value : L"<absent>";
}

// Writes the low 16 bits of each character as two bytes, high byte first for big-endian.
std::string utf16(const std::wstring& text, bool bigEndian)
{
    std::string out;
    for (wchar_t ch : text) {
        const char high = char((ch >> 8) & 0xFF), low = char(ch & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

} // namespace

// The location is the unparsed rest of the input where parsing stopped, and is empty when the
// input ran out. After any failure both the root and the markup are invalid.
TEST(CMarkupParse, EveryErrorTextWithItsLocation)
{
    struct Case {
        const wchar_t* xml;
        const wchar_t* message;
        const wchar_t* location;
    };
    const Case cases[] = {
        {L"x", L"Expected start tag", L"x"},
        {L"  \n", L"Expected start tag", L""},
        {L"<a>t</a> x", L"Expected start tag", L"x"},
        {L"<a", L"Error parsing element name", L""},
        {L"<a b>", L"Error while parsing attributes", L">"},
        {L"<a b=\"1\" c", L"Error while parsing attributes", L""},
        {L"<a \"1\">", L"Error while parsing attributes", L"\"1\">"},
        {L"<a>< /b></a>", L"Error while parsing attributes", L"></a>"}, // "< /": an element named ""
        {L"<a b=1>", L"Expected attribute value", L"1>"},
        {L"<a b=\"1", L"Error while parsing attribute string", L""},
        {L"<a b=\"x&amp;", L"Error while parsing attribute string", L""},
        {L"<a b=\"1\"", L"Expected start-tag closing", L""},
        {L"<a b=\"1\"/ >", L"Expected start-tag closing", L"/ >"},
        {L"<r><a><b>x", L"Expected end-tag start", L""},
        {L"<a></b>", L"Unmatched closing tag", L"b>"},
        {L"<a></A>", L"Unmatched closing tag", L"A>"},
        {L"<a></ab>", L"Unmatched closing tag", L"b>"},
        {L"<a></a", L"Unmatched closing tag", L""},
        // A name directly followed by "/>" is a start tag: its end tag must follow.
        {L"<r><a/></r>", L"Unmatched closing tag", L"r>"},
    };
    for (const Case& c : cases) {
        CMarkup markup;
        EXPECT_FALSE(markup.Load(c.xml)) << c.xml;
        EXPECT_EQ(lastError(markup), c.message) << c.xml;
        EXPECT_EQ(lastLocation(markup), c.location) << c.xml;
        EXPECT_FALSE(markup.GetRoot().IsValid());
        EXPECT_FALSE(markup.IsValid());
    }
}

// Empty input and unclosed elements, comments or processing instructions are all accepted. walkAll
// returns how many elements it visited.
TEST(CMarkupParse, AcceptedShapes)
{
    struct Case {
        const wchar_t* xml;
        size_t elements;
        const wchar_t* root;
    };
    const Case cases[] = {
        {L"", 0, nullptr},
        {L"<a>", 1, L"a"},                     // an unclosed top-level element
        {L"<a><b>text", 2, L"a"},              // also one level down
        {L"<a/>", 1, L"a"},                    // "/>" right after the name: a start tag
        {L"<!-- never closed", 0, nullptr},    // scans stop at the end
        {L"<?xml never closed", 0, nullptr},   // the same for a processing instruction
        {L"<a><!-- x -- y --></a>", 1, L"a"},  // the first "->" ends a comment
        {L"<a>< b ></ b ></a >", 2, L"a"},     // blanks inside tags
        {L"<a x=\"1\"y=\"2\"/>", 1, L"a"},     // attributes need no blank between them
        {L"<r><a /><b></b></r><s/>", 4, L"r"}, // siblings at the top too
        {L"<a:b_1 x=\"\"></a:b_1>", 1, L"a:b_1"},
    };
    for (const Case& c : cases) {
        CMarkup markup;
        ASSERT_TRUE(markup.Load(c.xml)) << c.xml << ": " << lastError(markup);
        EXPECT_EQ(markup_test::walkAll(markup), c.elements) << c.xml;
        EXPECT_EQ(lastError(markup), L"");
        if (c.root) {
            EXPECT_STREQ(markup.GetRoot().GetName(), c.root);
        }
    }
}

TEST(CMarkupParse, TreeNamesAndAttributes)
{
    CMarkup markup;
    ASSERT_TRUE(loadUtf8(markup, markup_test::sampleSkin())) << lastError(markup);
    CMarkupNode root = markup.GetRoot();
    EXPECT_STREQ(root.GetName(), L"Window");
    EXPECT_EQ(root.GetAttributeCount(), 3);
    EXPECT_STREQ(root.GetAttributeName(1), L"caption");
    EXPECT_STREQ(root.GetAttributeValue(2), L"4,4");
    // An attribute index past the count, or a negative one, yields an empty string rather than
    // null.
    EXPECT_STREQ(root.GetAttributeValue(3), L"");
    EXPECT_STREQ(root.GetAttributeName(-1), L"");
    EXPECT_FALSE(root.GetSibling().IsValid());
    EXPECT_FALSE(root.GetParent().IsValid());

    std::wstring names;
    for (CMarkupNode n = root.GetChild(); n.IsValid(); n = n.GetSibling()) {
        names += std::wstring(n.GetName()) + L" ";
    }
    EXPECT_EQ(names, L"Font Image Default VerticalLayout ");
    CMarkupNode font = root.GetChild();
    EXPECT_EQ(attribute(font, L"default"), L"true");
    EXPECT_EQ(attribute(font, L"Default"), L"<absent>"); // case matters
    EXPECT_FALSE(font.HasChildren());
    EXPECT_EQ(attribute(font.GetSibling().GetSibling(), L"value"), L"bkcolor=\"#FF000000\"");

    CMarkupNode layout = font.GetSibling().GetSibling().GetSibling();
    EXPECT_TRUE(layout.HasChildren());
    EXPECT_STREQ(layout.GetParent().GetName(), L"Window");
    CMarkupNode label = layout.GetChild();
    EXPECT_EQ(attribute(label, L"text"), L"Tom & Jerry <3 &copy;");
    // Decoding the entities in text shortens that value in place, and the next attribute must
    // still be found.
    EXPECT_EQ(attribute(label, L"name"), L"title"); // found after a value that shrank
    CMarkupNode button = label.GetSibling();
    // UTF-8 input arrives as UTF-16 code units.
    EXPECT_EQ(attribute(button, L"text"), L"\x786E\x5B9A");
    EXPECT_EQ(attribute(button, L"normalimage"), L"file='ok.png' dest='0,0,60,24'");
    CMarkupNode control = button.GetSibling();
    EXPECT_STREQ(control.GetName(), L"Control");
    EXPECT_FALSE(control.HasAttributes());
    EXPECT_EQ(attribute(control.GetSibling(), L"width"), L"10");
    EXPECT_FALSE(control.GetSibling().GetSibling().IsValid());

    // A default-constructed node answers with null and zero instead of failing.
    CMarkupNode invalid;
    EXPECT_EQ(invalid.GetName(), nullptr);
    EXPECT_EQ(invalid.GetAttributeValue(0), nullptr);
    EXPECT_EQ(invalid.GetAttributeCount(), 0);
    EXPECT_FALSE(invalid.GetChild().IsValid());
}

// Only the five named entities with a closing ';' are decoded, in a single pass and
// case-sensitively. Anything else is kept literally. The "after" attribute checks that decoding
// does not disturb the attribute that follows.
TEST(CMarkupParse, Entities)
{
    struct Case {
        const wchar_t* raw;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"a&amp;b", L"a&b"},     {L"&lt;&gt;&quot;&apos;", L"<>\"'"},
        {L"&amp;amp;", L"&amp;"}, {L"&copy;", L"&copy;"},
        {L"&AMP;", L"&AMP;"},     {L"&amp", L"&amp"},
        {L"x&", L"x&"},           {L"&&lt;", L"&<"},
        {L"&lt;x&gt;", L"<x>"},   {L"", L""},
    };
    for (const Case& c : cases) {
        const std::wstring xml = std::wstring(L"<e v=\"") + c.raw + L"\" after=\"ok\"/>";
        CMarkup markup;
        ASSERT_TRUE(markup.Load(xml.c_str())) << c.raw;
        EXPECT_EQ(attribute(markup.GetRoot(), L"v"), c.value) << c.raw;
        EXPECT_EQ(attribute(markup.GetRoot(), L"after"), L"ok") << c.raw;
    }
}

TEST(CMarkupParse, FirstSixtyFourAttributesAndTerminatedCopies)
{
    std::wstring xml = L"<e";
    // 65 attributes are written, but only the first 64 are kept; a64 is dropped without an error.
    for (int i = 0; i < 65; ++i) {
        xml += L" a" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    }
    xml += L"/>";
    CMarkup markup(xml.c_str());
    CMarkupNode e = markup.GetRoot();
    EXPECT_EQ(e.GetAttributeCount(), 64);
    EXPECT_STREQ(e.GetAttributeValue(63), L"63");
    EXPECT_EQ(e.GetAttributeValue(L"a64"), nullptr);
    // Attributes need no blank between them, and an empty attribute name is accepted as a key.
    CMarkup adjacent(L"<e x=\"&lt;\"y=\"2\" =\"3\"/>");
    EXPECT_EQ(adjacent.GetRoot().GetAttributeCount(), 3);
    EXPECT_EQ(attribute(adjacent.GetRoot(), L"y"), L"2");
    EXPECT_EQ(attribute(adjacent.GetRoot(), L""), L"3");

    CMarkup text(L"<e name=\"abcdefgh\"/>");
    wchar_t buffer[5] = {L'#', L'#', L'#', L'#', L'#'};
    // A capacity of 5 copies four characters plus the terminator.
    EXPECT_TRUE(text.GetRoot().GetAttributeValue(L"name", buffer, 5));
    EXPECT_STREQ(buffer, L"abcd");
    EXPECT_FALSE(text.GetRoot().GetAttributeValue(L"none", buffer, 5));

    CMarkup failed(L"<a></b>");
    wchar_t small[6];
    // The error copies truncate the same way, and a capacity of 1 leaves only the terminator.
    failed.GetLastErrorMessage(small, 6);
    EXPECT_STREQ(small, L"Unmat");
    failed.GetLastErrorLocation(small, 1);
    EXPECT_STREQ(small, L"");
}

TEST(CMarkupParse, ErrorLocationKeeps49Characters)
{
    const std::wstring tail(80, L'z');
    CMarkup markup;
    EXPECT_FALSE(markup.Load((L"<a></b" + tail + L">").c_str()));
    // The location keeps 49 characters: "b" plus the first 48 of the tail.
    EXPECT_EQ(lastLocation(markup), L"b" + tail.substr(0, 48));
    // A new parse clears the last error.
    EXPECT_TRUE(markup.Load(L"<a/>"));
    EXPECT_EQ(lastError(markup), L"");
    EXPECT_EQ(lastLocation(markup), L"");
}

// The mark decides the encoding: a big-endian mark is read even with the unknown value 7. UTF-16
// without a mark is refused, and a trailing odd byte is ignored.
TEST(CMarkupEncodings, MarksAndCodePages)
{
    struct Case {
        std::string bytes;
        int encoding;
        bool parses;
        const wchar_t* value;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF<e v=\"\xC3\xA9\"/>", SkinUI::XMLENC_UTF8, true, L"\xE9"},
        {"<e v=\"\xC3\xA9\"/>", SkinUI::XMLENC_UTF8, true, L"\xE9"},
        {"\xFF\xFE" + utf16(L"<e v=\"\xE9\"/>", false), SkinUI::XMLENC_UNICODE, true, L"\xE9"},
        {"\xFE\xFF" + utf16(L"<e v=\"\xE9\"/>", true), 7, true, L"\xE9"},
        {"\xFF\xFE" + utf16(L"<e v=\"1\"/>", false) + "x", SkinUI::XMLENC_UNICODE, true, L"1"}, // odd size
        {utf16(L"<e/>", false), SkinUI::XMLENC_UNICODE, false, nullptr},                        // no mark
        {"\xFF", SkinUI::XMLENC_UNICODE, false, nullptr},
        {"<e v=\"abc\"/>", SkinUI::XMLENC_ANSI, true, L"abc"},
        {"\xEF\xBB", SkinUI::XMLENC_UTF8, false, nullptr}, // two bytes: no mark, no tag
    };
    for (const Case& c : cases) {
        CMarkup markup;
        const std::string data = c.bytes;
        EXPECT_EQ(loadUtf8(markup, data, c.encoding), c.parses) << c.bytes;
        // Loading must not write into the caller's buffer.
        EXPECT_EQ(data, c.bytes) << "the caller's bytes stay as they were";
        if (c.parses) {
            EXPECT_EQ(attribute(markup.GetRoot(), L"v"), c.value);
        }
    }
}

// A million nested levels would overrun a usual thread stack if every level took a stack frame, so
// this passes only if parsing and navigation do not.
TEST(CMarkupParse, DeepNestingNeedsNoDeepStack)
{
    const int depth = 1000000;
    std::wstring xml;
    for (int i = 0; i < depth; ++i) {
        xml += L"<a>";
    }
    xml += L"<leaf />";
    for (int i = 0; i < depth; ++i) {
        xml += L"</a>";
    }
    CMarkup markup;
    ASSERT_TRUE(markup.Load(xml.c_str())) << lastError(markup);
    CMarkupNode node = markup.GetRoot();
    // The root is the first level, so depth - 1 steps reach the innermost <a>.
    for (int i = 1; i < depth; ++i) {
        node = node.GetChild();
    }
    EXPECT_STREQ(node.GetChild().GetName(), L"leaf");
    EXPECT_STREQ(node.GetChild().GetParent().GetName(), L"a");
}

// Tries every prefix length from 0 to the full size. Some prefixes parse, since unclosed elements
// are accepted, but not all of them, and every refusal must carry a message.
TEST(CMarkupEncodings, CutAtEveryByteNeverReadsPastTheText)
{
    const std::string skin = markup_test::sampleSkin();
    size_t parsed = 0;
    for (size_t cut = 0; cut <= skin.size(); ++cut) {
        // An exact-size copy, so a read past the end is caught by the sanitizers.
        std::vector<BYTE> bytes(skin.begin(), skin.begin() + cut);
        CMarkup markup;
        if (markup.LoadFromMem(bytes.data(), DWORD(bytes.size()))) {
            markup_test::walkAll(markup);
            ++parsed;
        } else {
            EXPECT_NE(lastError(markup), L"") << cut;
        }
    }
    EXPECT_GT(parsed, 0u);
    EXPECT_LT(parsed, skin.size());
}

class CMarkupFiles : public ::testing::Test
{
protected:
    void SetUp() override { folder = makeScratchFolder("markup"); }
    void TearDown() override
    {
        // Removes the global reader so later tests read the real filesystem.
        SkinUI::SetMarkupFileReader(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::wstring write(const char* name, const std::string& bytes)
    {
        // The temporary stream is flushed and closed before the path is returned.
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return (folder / name).wstring();
    }

    std::filesystem::path folder;
};

// The limit is inclusive: a file of exactly kMaxMarkupFileBytes (0x400000) loads, and one byte
// more is refused before parsing, so the location is empty. Parse errors from file content keep
// their own message.
TEST_F(CMarkupFiles, SizeLimitsAndFailures)
{
    const std::string head = "<a>";
    const std::string tail = "</a>";
    std::string exact = head + std::string(SkinUI::kMaxMarkupFileBytes - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(exact.size(), 0x400000u);

    CMarkup markup;
    EXPECT_TRUE(markup.LoadFromFile(write("exact.xml", exact).c_str())) << lastError(markup);
    EXPECT_STREQ(markup.GetRoot().GetName(), L"a");

    // The extra byte goes inside <a>, so the document stays well formed and only the size can make
    // it fail.
    exact.insert(3, "x");
    EXPECT_FALSE(markup.LoadFromFile(write("over.xml", exact).c_str()));
    EXPECT_EQ(lastError(markup), L"File too large");
    EXPECT_EQ(lastLocation(markup), L"");
    EXPECT_FALSE(markup.LoadFromFile(write("empty.xml", "").c_str()));
    EXPECT_EQ(lastError(markup), L"File is empty");
    EXPECT_FALSE(markup.LoadFromFile((folder / "missing.xml").wstring().c_str()));
    EXPECT_EQ(lastError(markup), L"Error opening file");
    EXPECT_FALSE(markup.LoadFromFile(write("bad.xml", "<a></b>").c_str()));
    EXPECT_EQ(lastError(markup), L"Unmatched closing tag");
    EXPECT_TRUE(markup.LoadFromFile(write("skin.xml", markup_test::sampleSkin()).c_str()));
    EXPECT_EQ(markup_test::walkAll(markup), 9u);
}

TEST_F(CMarkupFiles, AnInstalledReaderSuppliesTheBytes)
{
    // The reader receives the name as given, fills the bytes and returns null for success, or
    // returns a message that becomes the load error.
    SkinUI::SetMarkupFileReader([](const wchar_t* name, std::vector<BYTE>& bytes) -> const wchar_t* {
        if (std::wcscmp(name, L"skin\\main.xml") != 0) {
            return L"Could not find ziped file";
        }
        const char text[] = "<Window/>";
        bytes.assign(text, text + sizeof(text) - 1);
        return nullptr;
    });
    CMarkup markup;
    EXPECT_TRUE(markup.LoadFromFile(L"skin\\main.xml"));
    EXPECT_STREQ(markup.GetRoot().GetName(), L"Window");
    EXPECT_FALSE(markup.LoadFromFile(L"other.xml"));
    EXPECT_EQ(lastError(markup), L"Could not find ziped file");
    EXPECT_FALSE(markup.GetRoot().IsValid());
}
