#pragma once

#include <cstdint>

// Stand-in codecs for the format dispatch tests. This program defines
// PxBuiltCodecs itself (px_fake_codecs.cpp), so the library's own list and
// the real codecs are never linked in.
//
// A fake file is two magic bytes ("BM", "FJ" or "FP" for ids 1, 3, 4), then
// width and height as one byte each. Each fake decoder reads three bytes
// before it judges them, so a failed try moves the stream.

// Which fake codecs PxBuiltCodecs offers: a bit per format index 1 to 3.
extern uint32_t gFakeCodecMask;
// How many decode calls each format index received.
extern int gFakeDecodeCalls[4];
