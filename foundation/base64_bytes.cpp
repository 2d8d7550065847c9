/*
 * Wraps Base64EncodeTo for raw buffers: base64EncodeInto adds the terminating zero, and
 * base64EncodeBytes allocates the buffer first.
 */
#include "foundation/base64_bytes.h"

#include "foundation/base64.h"

unsigned base64EncodeBytes(const unsigned char* data, unsigned length, char** out)
{
    // Length 4 gives (4 + 2) / 3 * 4 = 8 characters, plus one for the zero.
    char* text = new char[static_cast<size_t>((length + 2) / 3 * 4) + 1];
    const unsigned o = base64EncodeInto(data, length, text);
    if (out != nullptr) {
        *out = text;
    } else {
        delete[] text;
    }
    return o;
}

unsigned base64EncodeInto(const unsigned char* data, unsigned length, char* text)
{
    const auto n = static_cast<unsigned>(Base64EncodeTo(data, length, text));
    // Base64EncodeTo writes no terminator.
    text[n] = '\0';
    return n;
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
