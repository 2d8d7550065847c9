#pragma once

#include <cstdint>

// Sets the resolution that an EXIF block states, in place: every x and y
// resolution tag (0x11A, 0x11B) that the EXIF reader would read becomes the
// given dots per inch, and every resolution unit tag (0x128) inch. `content`
// is an APP1 section after its two length bytes ("Exif", two zero bytes, the
// TIFF data). The block keeps its size and every other byte; a value whose
// format cannot hold the number (a byte tag for 300, say) is left as it is.
// Walks the directories as the reader does and stops where the reader would
// fail (PxExifBlock's walk). Answers how many values were rewritten.
int PxSetExifResolution(uint8_t* content, uint32_t length, uint32_t xDpi, uint32_t yDpi);
