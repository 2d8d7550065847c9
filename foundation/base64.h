// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks) on
// std::string. Portable.
#pragma once

#include <cstddef>
#include <string>

std::string Base64Encode(const std::string& bytes);

// Writes the (length + 2) / 3 * 4 characters of the bytes' text to text, with
// no terminator, and returns their count.
std::size_t Base64EncodeTo(const unsigned char* bytes, std::size_t length, char* text);

// Never fails: characters outside the alphabet decode as 0; an unpadded tail
// of 1 to 3 characters is dropped; each "=" in such a tail, up to the first
// other character, removes one output byte; a final full group ending in "="
// or "==" loses one or two bytes. Safe from any thread.
std::string Base64Decode(const std::string& text);
