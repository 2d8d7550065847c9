/*
 * Tests string helpers: hex encoding of byte ranges, splitting at one delimiter character while
 * appending to a vector, and bracketed joining.
 */
#include <gtest/gtest.h>

#include "foundation/string_util.h"

namespace
{

TEST(BytesToHex, LowercaseTwoDigitsPerByte)
{
    const unsigned char bytes[] = {0x0A, 0xFF, 0x00, 0x7F, 0x80};
    // Only the given count of bytes is encoded, two lowercase digits each; a zero or negative
    // count gives "".
    EXPECT_EQ("0aff", BytesToHex(bytes, 2));
    EXPECT_EQ("0aff007f80", BytesToHex(bytes, 5));
    EXPECT_EQ("", BytesToHex(bytes, 0));
    EXPECT_EQ("", BytesToHex(bytes, -3));
    EXPECT_EQ("", BytesToHex(nullptr, 0));
}

struct SplitCase {
    const char* text;
    char delimiter;
    std::vector<std::string> pieces;
};

TEST(SplitString, PiecesBetweenDelimiters)
{
    // A leading delimiter gives an empty first piece, but one trailing delimiter adds no empty
    // piece: "a," gives {"a"} while "a,b,," gives {"a", "b", ""}.
    const SplitCase cases[] = {
        {"a,,b", ',', {"a", "", "b"}},
        {"a,", ',', {"a"}},
        {"", ',', {}},
        {",", ',', {""}},
        {",a", ',', {"", "a"}},
        {"a,b,,", ',', {"a", "b", ""}},
        {"no delimiter", ',', {"no delimiter"}},
        {"x;y", ';', {"x", "y"}},
    };
    for (const SplitCase& c : cases) {
        std::vector<std::string> pieces;
        SplitString(c.text, c.delimiter, pieces);
        EXPECT_EQ(c.pieces, pieces) << "'" << c.text << "'";
    }
}

TEST(SplitString, AppendsToWhatIsThere)
{
    std::vector<std::string> pieces{"kept"};
    // SplitString appends after the existing entries and does not clear the vector.
    SplitString("a,b", ',', pieces);
    EXPECT_EQ((std::vector<std::string>{"kept", "a", "b"}), pieces);
}

TEST(JoinStrings, EveryItemFollowedByCommaAndBlank)
{
    // Each item is followed by ", ", the last one too, and the whole is wrapped in brackets.
    EXPECT_EQ("[a, b, ]", JoinStrings({"a", "b"}));
    EXPECT_EQ("[]", JoinStrings({}));
    EXPECT_EQ("[, ]", JoinStrings({""}));
}

} // namespace
