// The host's byte-buffer base64 forms (Part 1.103). Windows-free.
#pragma once

// Encodes length bytes; *out receives a new[] buffer of exactly
// (length + 2) / 3 * 4 + 1 characters: the text and a terminating zero (the
// caller frees it with delete[]). Returns the text length.
unsigned base64EncodeBytes(const unsigned char* data, unsigned length, char** out);

// True for ASCII letters and digits, "+" and "/"; false otherwise ("=" too).
bool isBase64Char(char c);
