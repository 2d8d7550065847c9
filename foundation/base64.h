// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks) on
// std::string. Portable.
#pragma once

#include <string>

std::string Base64Encode(const std::string& bytes);

// Never fails: characters outside the alphabet decode as 0; an unpadded tail
// of 1 to 3 characters is dropped; each "=" in such a tail, up to the first
// other character, removes one output byte; a final full group ending in "="
// or "==" loses one or two bytes. Safe from any thread.
std::string Base64Decode(const std::string& text);

namespace base64_detail
{
extern const char kAlphabet[66]; // 64 characters, "=", NUL
}
