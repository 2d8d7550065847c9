// Small string utilities. Portable.
#pragma once

#include <string>
#include <vector>

// Two lowercase hex digits per byte; a length of 0 or less gives "".
std::string BytesToHex(const unsigned char* data, int length);
// Appends the pieces between delimiters: "a,,b" -> a, "", b; "a," -> a; "" -> nothing.
void SplitString(const std::string& text, char delimiter, std::vector<std::string>& pieces);
// "[" + each item followed by ", " + "]": {a, b} -> "[a, b, ]", {} -> "[]".
std::string JoinStrings(const std::vector<std::string>& items);
