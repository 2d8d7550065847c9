#include "foundation/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit value: three bytes become two look-ups
// instead of four (an 8 KiB table, built by the compiler).
struct PairTable {
    char pairs[4096][2];
};

constexpr PairTable makePairTable()
{
    PairTable table{};
    for (int value = 0; value < 4096; ++value) {
        table.pairs[value][0] = kAlphabet[value >> 6];
        table.pairs[value][1] = kAlphabet[value & 63];
    }
    return table;
}

constexpr PairTable kPairs = makePairTable();

typedef std::array<unsigned char, 256> DecodeTable;

// Built once, on first use; the initialisation of a function-local static is
// thread-safe, so concurrent first calls are fine.
const DecodeTable& decodeTable()
{
    static const DecodeTable table = [] {
        DecodeTable t{};
        for (int i = 0; i < 64; ++i) {
            t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
        }
        return t;
    }();
    return table;
}

} // namespace

std::size_t Base64EncodeTo(const unsigned char* bytes, std::size_t length, char* text)
{
    char* out = text;
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        std::memcpy(out, kPairs.pairs[group >> 12], 2);
        std::memcpy(out + 2, kPairs.pairs[group & 0xFFF], 2);
        out += 4;
    }
    if (length - i == 1) {
        const unsigned b0 = bytes[i];
        *out++ = kAlphabet[b0 >> 2];
        *out++ = kAlphabet[(b0 & 3) << 4];
        *out++ = '=';
        *out++ = '=';
    } else if (length - i == 2) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1];
        *out++ = kAlphabet[b0 >> 2];
        *out++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = kAlphabet[(b1 & 15) << 2];
        *out++ = '=';
    }
    return static_cast<std::size_t>(out - text);
}

std::string Base64Encode(const std::string& bytes)
{
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    Base64EncodeTo(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &text[0]);
    return text;
}

std::string Base64Decode(const std::string& text)
{
    const DecodeTable& table = decodeTable();
    const size_t n = text.size();
    std::string out;
    out.reserve(n / 4 * 3);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        unsigned a = table[static_cast<unsigned char>(text[i])];
        unsigned b = table[static_cast<unsigned char>(text[i + 1])];
        unsigned c = table[static_cast<unsigned char>(text[i + 2])];
        unsigned d = table[static_cast<unsigned char>(text[i + 3])];
        out += static_cast<char>(((a << 2) | (b >> 4)) & 0xFF);
        out += static_cast<char>((((b & 15) << 4) | (c >> 2)) & 0xFF);
        out += static_cast<char>((((c & 3) << 6) | d) & 0xFF);
    }
    if (i == n) {
        // Ended exactly with a full group (or no input at all).
        if (n >= 4) {
            if (text[n - 1] == '=' && !out.empty()) {
                out.pop_back();
            }
            if (text[n - 2] == '=' && !out.empty()) {
                out.pop_back();
            }
        }
        return out;
    }
    // 1 to 3 characters remain: not decoded; each leading "=" drops a byte.
    for (; i < n && text[i] == '='; ++i) {
        if (!out.empty()) {
            out.pop_back();
        }
    }
    return out;
}
