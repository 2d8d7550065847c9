// The nesting of a language file as TinyXML would build it, measured
// without parsing: what TinyXML nests, skips and stops at.
#include "capture/xml_nesting.h"

#include <gtest/gtest.h>

#include <string>

using capture::XmlNestingDepth;

namespace
{

std::string Repeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

} // namespace

TEST(XmlNesting, DepthAsTinyXmlBuildsTheTree)
{
    struct Case {
        const char* what;
        std::string text;
        int depth;
    };
    const Case cases[] = {
        {"language file",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
         "<properties>\n  <entry key=\"a\">A &amp; b</entry>\n  <entry key=\"e\"/>\n</properties>\n",
         2},
        {"no element", "", 0},
        {"empty elements stay at their level", "<a><b/><c /><d x='1'/></a>", 2},
        {"quoted values hold tags, '>' and '/>'", "<a x=\"/>\" y='<b><c>'><d/></a>", 2},
        {"comments and CDATA hold tags", "<a><!-- <b><c> --><![CDATA[<d><e>]]></a>", 1},
        {"a declaration's quoted version holds '>'", "<?xml version=\"><a><b>\"?><r/>", 1},
        // F0 starts a four-byte character: TinyXML takes the quote after it
        // into the value, so the value ends at the second quote.
        {"multi-byte characters take their bytes", "<a x=\"\xF0\"ab\"><b><c><d/></c></b></a>", 4},
        {"a multi-byte character swallows a '<'", "<a>\xF0<b>x<c/></a>", 2},
        {"unclosed elements are still linked", "<a><b><c>", 3},
        {"a broken start tag is linked too", "<a><b", 2},
        {"a mismatched end tag ends the parse", "<a></b><c><d>", 1},
        {"text between top-level nodes ends the document", "<a/>text<b><c><d>", 1},
        {"a repeated attribute ends the parse", "<a x=\"1\" x=\"2\"><b/></a>", 1},
        {"a bad character reference ends the parse", "<a>&#xZZ;<b/></a>", 1},
        {"character references step whole", "<a>&#x41;&#66;&quot;<b/></a>", 2},
        {"an unquoted value", "<a x=1><b/></a>", 2},
        {"unknown tags run to '>'", "<a><!DOCTYPE <b>><c/></a>", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlNestingDepth(c.text, 64), c.depth) << c.what;
}

TEST(XmlNesting, StopsPastTheLimitAndAtUnreadableEnds)
{
    EXPECT_EQ(XmlNestingDepth(Repeat("<a>", 64) + Repeat("</a>", 64), 64), 64);
    EXPECT_EQ(XmlNestingDepth(Repeat("<a>", 65), 64), 65);
    EXPECT_EQ(XmlNestingDepth(Repeat("<a x=\"1\">", 10000), 64), 65);
    EXPECT_EQ(XmlNestingDepth(Repeat("<a><b/></a>", 1000), 64), 2);
    // A four-byte character cut by the end: TinyXML would step past its text.
    EXPECT_EQ(XmlNestingDepth("<a>x\xF0\x9F", 64), capture::kXmlUnreadable);
    EXPECT_EQ(XmlNestingDepth("<a x=\"\xE4\xB8", 64), capture::kXmlUnreadable);
    // The text ends at a NUL, as TinyXML's does.
    EXPECT_EQ(XmlNestingDepth(std::string("<a>\0<b><c>", 10), 64), 1);
}

TEST(XmlNesting, LineEndsAsTinyXmlLoadsThem)
{
    EXPECT_EQ(capture::XmlTextAsLoaded("a\r\nb\rc\n\r\nd", 10), "a\nb\nc\n\nd");
    EXPECT_EQ(capture::XmlTextAsLoaded("ab\0cd", 5), "ab");
    EXPECT_EQ(capture::XmlTextAsLoaded("\r", 1), "\n");
}
