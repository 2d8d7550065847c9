// Base64 into raw character buffers (a new[] buffer, or the caller's), for
// callers that keep their own buffers. Portable.
#pragma once

// Encodes length bytes; *out receives a new[] buffer of exactly
// (length + 2) / 3 * 4 + 1 characters: the text and a terminating zero (the
// caller frees it with delete[]). Returns the text length.
unsigned base64EncodeBytes(const unsigned char* data, unsigned length, char** out);

// The same text into the caller's buffer of at least (length + 2) / 3 * 4 + 1
// characters (for a buffer kept from one call to the next). Returns the text length.
unsigned base64EncodeInto(const unsigned char* data, unsigned length, char* text);

// True for ASCII letters and digits, "+" and "/"; false otherwise ("=" too).
bool isBase64Char(char c);
