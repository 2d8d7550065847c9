/*
 * Turns bytes into padded base64 text, either in a caller's buffer or in one allocated here, and
 * tests single characters against the base64 alphabet.
 */
#include "host/base64_bytes.h"

#include "foundation/base64.h"

unsigned base64EncodeBytes(const unsigned char* data, unsigned length, char** out)
{
    // For 5 bytes: (5 + 2) / 3 * 4 = 8 characters, plus one for the terminating zero.
    char* text = new char[static_cast<size_t>((length + 2) / 3 * 4) + 1];
    const unsigned o = base64EncodeInto(data, length, text);
    if (out != nullptr) {
        *out = text;
    } else {
        // With no out the text is only measured: the buffer is freed and the length is still
        // returned.
        delete[] text;
    }
    return o;
}

unsigned base64EncodeInto(const unsigned char* data, unsigned length, char* text)
{
    const char* alphabet = base64_detail::kAlphabet;
    unsigned o = 0;
    unsigned i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        text[o++] = alphabet[b0 >> 2];
        text[o++] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        text[o++] = alphabet[((b1 & 15) << 2) | (b2 >> 6)];
        text[o++] = alphabet[b2 & 63];
    }
    // One leftover byte yields two characters and "==", two leftover bytes yield three characters
    // and "=".
    if (length - i == 1) {
        unsigned b0 = data[i];
        text[o++] = alphabet[b0 >> 2];
        text[o++] = alphabet[(b0 & 3) << 4];
        text[o++] = '=';
        text[o++] = '=';
    } else if (length - i == 2) {
        unsigned b0 = data[i], b1 = data[i + 1];
        text[o++] = alphabet[b0 >> 2];
        text[o++] = alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        text[o++] = alphabet[(b1 & 15) << 2];
        text[o++] = '=';
    }
    text[o] = '\0';
    return o;
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
