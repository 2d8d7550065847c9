#include "foundation/base64.h"

#include <array>
#include <cstdint>

namespace base64_detail
{
const char kAlphabet[66] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
}

namespace
{

typedef std::array<unsigned char, 256> DecodeTable;

// Built once, on first use; the initialisation of a function-local static is
// thread-safe, so concurrent first calls are fine.
const DecodeTable& decodeTable()
{
    static const DecodeTable table = [] {
        DecodeTable t{};
        for (int i = 0; i < 64; ++i) {
            t[static_cast<unsigned char>(base64_detail::kAlphabet[i])] = static_cast<unsigned char>(i);
        }
        return t;
    }();
    return table;
}

} // namespace

std::string Base64Encode(const std::string& bytes)
{
    const char* alphabet = base64_detail::kAlphabet;
    const size_t n = bytes.size();
    std::string out;
    out.reserve(n / 3 * 4 + n % 3 + 2 + 4);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        unsigned b0 = p[i], b1 = p[i + 1], b2 = p[i + 2];
        out += alphabet[b0 >> 2];
        out += alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += alphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += alphabet[b2 & 63];
    }
    if (n - i == 1) {
        unsigned b0 = p[i];
        out += alphabet[b0 >> 2];
        out += alphabet[(b0 & 3) << 4];
        out += "==";
    } else if (n - i == 2) {
        unsigned b0 = p[i], b1 = p[i + 1];
        out += alphabet[b0 >> 2];
        out += alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += alphabet[(b1 & 15) << 2];
        out += '=';
    }
    return out;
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
