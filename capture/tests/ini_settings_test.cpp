/*
 * Tests IniFileSettingsManager against an INI file that the fixture writes into a temporary
 * folder, with a "Dowlance" section of strings, numbers, a 3000-character value and a marker
 * value, followed by a second section. Each test builds a manager for that section and path, reads
 * through the typed getters, and checks both the returned flag and that a failed read leaves its
 * output as it was. Writes and deletes go to the same file and are read back through the same
 * manager. The last tests cover a missing or empty path and StringStorage's formatting and null
 * handling.
 */
#include "capture/ini_file_settings_manager.h"
#include "capture_test_util.h"

#include <gtest/gtest.h>

namespace
{

class IniSettings : public testing::Test
{
protected:
    IniSettings()
    {
        // The value is longer than a small fixed buffer, and its last character differs, so a read
        // that stopped early would lose the '!' and fail the comparison.
        longValue.assign(3000, L'x');
        longValue[2999] = L'!';
        // The value is plain ASCII, so copying each wide character into a narrow one keeps it
        // unchanged.
        const std::string longNarrow(longValue.begin(), longValue.end());
        // The key "elsewhere" sits only under "[Other]", so finding it through a "Dowlance"
        // manager would mean sections were ignored.
        path = folder.write(L"UserSettings.ini", "[Dowlance]\r\n"
                                                 "language=en\r\n"
                                                 "empty=\r\n"
                                                 "long=" +
                                                     longNarrow +
                                                     "\r\n"
                                                     "marker=_Ini_File_Key_Does_Not_Exist_Test\r\n"
                                                     "sentinel=11259375\r\n"
                                                     "one=1\r\n"
                                                     "two=2\r\n"
                                                     "zero=0\r\n"
                                                     "word=true\r\n"
                                                     "negative=-5\r\n"
                                                     "wide=300\r\n"
                                                     "[Other]\r\n"
                                                     "elsewhere=1\r\n");
    }
    TempFolder folder;
    std::wstring path;
    std::wstring longValue;
};

TEST_F(IniSettings, StringsOfAnyLengthAndAbsentKeys)
{
    IniFileSettingsManager settings(L"Dowlance", path.c_str());
    EXPECT_TRUE(settings.isValid());
    struct Case {
        const wchar_t* key;
        bool exists;
        std::wstring value;
    };
    const Case cases[] = {
        {L"language", true, L"en"}, {L"empty", true, L""},
        {L"long", true, longValue}, // read whole: the buffer grows past 1024 and 1536 to 3456
        {L"marker", false, L""},    // the value that marks a missing key counts as missing
        {L"missing", false, L""},   {L"elsewhere", false, L""}, // another section's key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key);
        EXPECT_EQ(settings.keyExists(c.key), c.exists);
        // Each output starts as "before", so a read that reports absence is also shown to leave it
        // untouched.
        StringStorage value(L"before");
        EXPECT_EQ(settings.getString(c.key, &value), c.exists);
        EXPECT_EQ(std::wstring(value.getString()), c.exists ? c.value : L"before");
    }
    StringStorage withDefault;
    settings.readString(L"missing", &withDefault, L"fallback");
    EXPECT_STREQ(withDefault.getString(), L"fallback");
}

TEST_F(IniSettings, NumbersBooleansAndBytes)
{
    IniFileSettingsManager settings(L"Dowlance", path.c_str());
    struct Case {
        const wchar_t* key;
        bool found;
        int number;
        bool boolean;
    };
    // Each entry lists the integer and boolean expected when the key is found; "word" reads as 0
    // yet still counts as found, and "two" is not true.
    const Case cases[] = {
        {L"one", true, 1, true},        {L"two", true, 2, false}, // only 1 is true
        {L"zero", true, 0, false},      {L"word", true, 0, false},
        {L"negative", true, -5, false}, {L"sentinel", false, 0, false}, // 0xABCDEF reads as absent
        {L"missing", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key);
        // Seeded with 77 and true so that a failed read is seen to write nothing.
        int number = 77;
        EXPECT_EQ(settings.getInt(c.key, &number), c.found);
        EXPECT_EQ(number, c.found ? c.number : 77);
        bool boolean = true;
        EXPECT_EQ(settings.getBoolean(c.key, &boolean), c.found);
        EXPECT_EQ(boolean, c.found ? c.boolean : true);
    }
    char byte = 0;
    ASSERT_TRUE(settings.getByte(L"wide", &byte));
    // getByte keeps only the low byte: 300 is 0x12C, so the byte is 0x2C, or 44.
    EXPECT_EQ(static_cast<unsigned char>(byte), 300 & 0xFF);
    unsigned int unsignedValue = 0;
    ASSERT_TRUE(settings.getUInt(L"negative", &unsignedValue));
    // The stored "-5" comes back as its unsigned 32-bit form, 4294967291.
    EXPECT_EQ(unsignedValue, static_cast<unsigned int>(-5));
    // Binary data is refused here even for a key that exists, given null buffer and size.
    EXPECT_FALSE(settings.getBinaryData(L"one", nullptr, nullptr));
}

TEST_F(IniSettings, AnsiStringsCopyTheirCharactersWithoutTerminator)
{
    IniFileSettingsManager settings(L"Dowlance", path.c_str());
    char buffer[8];
    // The '#' fill shows what lies past the copied characters: after "en" the third byte is still
    // '#', so no terminator was written.
    memset(buffer, '#', sizeof buffer);
    size_t length = 0;
    ASSERT_TRUE(settings.getAnsiString(L"language", buffer, &length));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(std::string(buffer, 3), "en#");
    EXPECT_FALSE(settings.getAnsiString(L"missing", buffer, &length));
}

TEST_F(IniSettings, WritesGoBackThroughTheProfileApi)
{
    IniFileSettingsManager settings(L"Dowlance", path.c_str());
    // A null value is refused rather than written.
    EXPECT_FALSE(settings.setString(L"k", nullptr));
    EXPECT_TRUE(settings.setInt(L"n", -12));
    EXPECT_TRUE(settings.setBoolean(L"b", true));
    EXPECT_TRUE(settings.setByte(L"c", static_cast<char>(-1)));
    EXPECT_TRUE(settings.setAnsiString(L"a", "abc"));
    int n = 0;
    EXPECT_TRUE(settings.getInt(L"n", &n));
    EXPECT_EQ(n, -12);
    bool b = false;
    EXPECT_TRUE(settings.getBoolean(L"b", &b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(settings.getInt(L"c", &n));
    EXPECT_EQ(n, -1); // sign-extended
    // After deleteKey the key no longer counts as existing.
    EXPECT_TRUE(settings.deleteKey(L"n"));
    EXPECT_FALSE(settings.keyExists(L"n"));
}

TEST(IniSettingsPath, AMissingFileReadsAsAbsentAndAnEmptyPathIsInvalid)
{
    TempFolder folder;
    // The file name is never written, so every read must report absence without failing.
    IniFileSettingsManager missing(L"Dowlance", (folder.path() + L"none.ini").c_str());
    EXPECT_FALSE(missing.keyExists(L"language"));
    // Both an empty path and a null path leave the manager invalid.
    EXPECT_FALSE(IniFileSettingsManager(L"Dowlance", L"").isValid());
    EXPECT_FALSE(IniFileSettingsManager(L"Dowlance", nullptr).isValid());
}

TEST(StringStorageTest, FormatSizesToFitAndNullIsEmpty)
{
    StringStorage text;
    // The result has to be 2000 + 1 + 2 = 2003 characters, far past any small first buffer, so
    // format must grow to fit; the last five characters are "aa=42".
    text.format(L"%s=%d", std::wstring(2000, L'a').c_str(), 42);
    EXPECT_EQ(text.getLength(), 2003u);
    EXPECT_EQ(std::wstring(text.getString()).substr(1998), L"aa=42");
    text.setString(nullptr);
    EXPECT_TRUE(text.isEmpty());
    AnsiStringStorage ansi;
    ansi.setString("x");
    // Setting null after "x" must empty the string, not keep the old value.
    ansi.setString(nullptr);
    EXPECT_EQ(ansi.getLength(), 0u);
}

} // namespace
