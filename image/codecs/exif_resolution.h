#pragma once

#include <cstdint>

// Sets the resolution that an EXIF block states for the picture, in place:
// the x and y resolution tags (0x11A, 0x11B) of IFD0 and the directories it
// links to become the given dots per inch, and their resolution unit tags
// (0x128) inch. IFD1, the thumbnail's, keeps its own. `content` is an APP1
// section after its two length bytes ("Exif", two zero bytes, the TIFF
// data). The block keeps its size and every other byte; a value whose format
// cannot hold the number (a byte tag for 300, say) is left as it is. Walks
// the directories as the reader does (PxExifBlock) and stops where the
// reader would fail. Answers how many values were rewritten.
int PxSetExifResolution(uint8_t* content, uint32_t length, uint32_t xDpi, uint32_t yDpi);
