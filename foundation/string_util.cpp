/*
 * Small std::string helpers built from standard library calls only: hex encoding of bytes,
 * splitting on one delimiter character, and joining into a bracketed list.
 */
#include "foundation/string_util.h"

#include <sstream>

std::string BytesToHex(const unsigned char* data, int length)
{
    static const char digits[] = "0123456789abcdef";
    std::string result;
    if (data == nullptr || length <= 0) {
        return result;
    }
    result.reserve(static_cast<size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        // High nibble first, so bytes {0x0F, 0xA0} give "0fa0".
        result += digits[data[i] >> 4];
        result += digits[data[i] & 0x0F];
    }
    return result;
}

void SplitString(const std::string& text, char delimiter, std::vector<std::string>& pieces)
{
    std::istringstream in(text);
    std::string piece;
    // Appends to pieces without clearing it, so repeated calls accumulate; getline yields no piece
    // for a trailing delimiter.
    while (std::getline(in, piece, delimiter)) {
        pieces.push_back(piece);
    }
}

std::string JoinStrings(const std::vector<std::string>& items)
{
    std::string result = "[";
    for (const std::string& item : items) {
        result += item;
        result += ", ";
    }
    result += "]";
    return result;
}
