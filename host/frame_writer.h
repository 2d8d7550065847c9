#pragma once

#include <cstdio>
#include <string>

// Writes one reply frame (4-byte little-endian length, then the text) to
// standard output and flushes it. One process-wide lock keeps frames whole
// when several threads reply at once.
void writeFrame(const std::string& text);

// The same onto any stream, under the same lock.
void writeFrameTo(FILE* out, const std::string& text);
