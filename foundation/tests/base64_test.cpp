/*
 * Google Test checks for the Base64 string encoder and decoder and for the byte-array encoder. The
 * encoder is checked against standard vectors, all 256 byte values, every 12-bit half of a group,
 * and random data. The decoder is checked against the same vectors and a table of how it treats
 * malformed text, and must give right results when several threads decode at once. The byte
 * encoder must match the string encoder, terminate its text, and return a buffer that the caller
 * frees with delete[].
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "foundation/base64.h"
#include "foundation/base64_bytes.h"

namespace
{

// Pairs raw bytes with their encoded text, both NUL-terminated, so these vectors contain no zero
// bytes.
struct Vector {
    const char* bytes;
    const char* text;
};

// RFC 4648, section 10, and the documented examples.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"a", "YQ=="},
    {"ab", "YWI="},
    {"abc", "YWJj"},
};

TEST(Base64, EncodesTheRfcVectors)
{
    for (const Vector& v : kVectors) {
        EXPECT_EQ(v.text, Base64Encode(v.bytes)) << v.bytes;
    }
}

TEST(Base64, DecodesTheRfcVectors)
{
    for (const Vector& v : kVectors) {
        EXPECT_EQ(v.bytes, Base64Decode(v.text)) << v.text;
    }
}

TEST(Base64, EncodesEveryByteValue)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    std::string text = Base64Encode(all);
    // 256 bytes make 85 full groups plus one group holding a single byte: 86 × 4 = 344 characters.
    EXPECT_EQ(344u, text.size());
    EXPECT_EQ("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g", text.substr(0, 44));
    // The last group holds only byte 255, giving "/w=="; the '+' before it ends the group 252,
    // 253, 254, whose low six bits are 62.
    EXPECT_EQ("+/w==", text.substr(339));
    EXPECT_EQ(all, Base64Decode(text));
}

TEST(Base64, EncodesEveryTwelveBitValueInBothHalvesOfAGroup)
{
    // Each 3-byte group is two 12-bit halves; pair the value v with 4095 - v
    // so every value appears in both halves, and check it against the
    // alphabet 6 bits at a time.
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes, expected;
    for (unsigned v = 0; v < 4096; ++v) {
        // For v = 1 the group is 0x001FFE, with bytes 0x00 0x1F 0xFE and characters "AB/+" (values
        // 0, 1, 63, 62).
        const unsigned group = v << 12 | (4095 - v);
        bytes += static_cast<char>(group >> 16);
        bytes += static_cast<char>(group >> 8 & 0xFF);
        bytes += static_cast<char>(group & 0xFF);
        for (int shift = 18; shift >= 0; shift -= 6)
            expected += alphabet[group >> shift & 63];
    }
    EXPECT_EQ(expected, Base64Encode(bytes));
    // One spare '?' past the expected length shows whether Base64EncodeTo writes anything after
    // its text.
    std::string text(expected.size() + 1, '?');
    EXPECT_EQ(expected.size(),
              Base64EncodeTo(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &text[0]));
    EXPECT_EQ('?', text.back()) << "no terminator is written";
    text.pop_back();
    EXPECT_EQ(expected, text);
}

struct DecodeCase {
    std::string text;
    std::string bytes;
    const char* why;
};

TEST(Base64, DecoderQuirks)
{
    const DecodeCase cases[] = {
        {"YWJjZA", "abc", "an unpadded tail of 1 to 3 characters is dropped"},
        {"YWJjZ", "abc", "a single leftover character is dropped"},
        {"YWJj=", "ab", "each surplus = removes one byte"},
        {"YWJj==", "a", "two surplus = remove two bytes"},
        {"YWJj===", "", "three surplus = remove three bytes"},
        {"YWJj=Z=", "ab", "the first character that is not = ends the tail"},
        {"=", "", "a lone = on empty output removes nothing"},
        {"====", std::string("\0", 1), "a group of = decodes to zero bytes, two removed"},
        {"YW J", std::string("a`\x09", 3), "a blank decodes as 0"},
        {"YQ==YQ==", std::string("a\0\0a", 4), "padding in the middle is only value 0"},
        {"Y\xC3\xA9Q", std::string("`\x00\x10", 3), "bytes of 128 and above decode as 0"},
        {"-_-_", std::string("\0\0\0", 3), "the URL alphabet is not base64 here"},
        {"", "", "empty input"},
        {"YWI", "", "three characters alone decode to nothing"},
    };
    for (const DecodeCase& c : cases) {
        // Each failure prints its reason with the input, so a broken case names the rule that
        // changed.
        EXPECT_EQ(c.bytes, Base64Decode(c.text)) << c.why << ": " << c.text;
    }
}

TEST(Base64, RoundTripsRandomBytes)
{
    // A fixed seed gives the same data on every run, so any failure can be reproduced.
    std::mt19937 random(12345);
    for (int length = 0; length < 300; ++length) {
        std::string bytes;
        for (int i = 0; i < length; ++i)
            bytes += static_cast<char>(random() & 0xFF);
        std::string text = Base64Encode(bytes);
        // Length rounds up to whole groups: 4 bytes give (4 + 2) / 3 × 4 = 8 characters.
        EXPECT_EQ(static_cast<size_t>((length + 2) / 3 * 4), text.size());
        EXPECT_EQ(bytes, Base64Decode(text));
    }
}

// The decoder's table is built on first use; concurrent first calls are safe
// (run under the thread sanitizer-free builds too: the result must be right).
TEST(Base64, ConcurrentDecodingAgrees)
{
    std::vector<std::thread> threads;
    // One counter per thread, so no two threads write the same element; the counters are read only
    // after every join.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                if (Base64Decode("Zm9vYmFy") != "foobar")
                    ++failures[t];
            }
        });
    }
    for (auto& t : threads)
        t.join();
    for (int f : failures)
        EXPECT_EQ(0, f);
}

TEST(Base64Bytes, MatchesTheStringEncoder)
{
    for (const Vector& v : kVectors) {
        std::string bytes = v.bytes;
        char* out = nullptr;
        unsigned n = base64EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned>(bytes.size()), &out);
        ASSERT_NE(nullptr, out);
        EXPECT_EQ(std::string(v.text), std::string(out)) << v.bytes;
        EXPECT_EQ(std::string(v.text).size(), n);
        // The returned count excludes the terminator, which sits at out[n].
        EXPECT_EQ('\0', out[n]);
        delete[] out;
    }
}

TEST(Base64Bytes, TwoBytesGiveFourCharactersInFive)
{
    const unsigned char bytes[] = {'a', 'b'};
    char* out = nullptr;
    EXPECT_EQ(4u, base64EncodeBytes(bytes, 2, &out));
    EXPECT_STREQ("YWI=", out);
    delete[] out;
}

TEST(Base64Bytes, NoBytesGiveAnEmptyText)
{
    char* out = nullptr;
    // Even with no input a buffer is allocated, so the caller must still delete[] it.
    EXPECT_EQ(0u, base64EncodeBytes(nullptr, 0, &out));
    ASSERT_NE(nullptr, out);
    EXPECT_STREQ("", out);
    delete[] out;
}

TEST(Base64Bytes, CharacterTest)
{
    std::string yes = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Covers every char value, including the negative ones that bytes of 128 and above become
    // where char is signed.
    for (int c = -128; c < 128; ++c) {
        bool expected = yes.find(static_cast<char>(c)) != std::string::npos && c != 0;
        EXPECT_EQ(expected, isBase64Char(static_cast<char>(c))) << c;
    }
    EXPECT_FALSE(isBase64Char('='));
    EXPECT_FALSE(isBase64Char('\n'));
}

} // namespace
