#pragma once

#include <cstdint>

// Sets the resolution that an EXIF block states for the picture, in place:
// the x and y resolution tags (0x11A, 0x11B) of IFD0 and the directories it
// links to become the given dots per inch, and their resolution unit tags
// (0x128) inch. IFD1, the thumbnail's, keeps its own. `content` is an APP1
// section after its two length bytes ("Exif", two zero bytes, the TIFF
// data). The block keeps its size and every other byte.
//
// All of those values are rewritten or none: none when one of them cannot
// hold its number (a byte tag for 300, a text tag for the unit), when the
// reader would refuse the block (the walk is PxExifBlock's), or when the
// values written would not read back as written (two tags sharing their
// bytes, a value lying over a directory). A reader thus sees the block's old
// resolution or the new one, never a mix. Answers how many values were
// rewritten.
int PxSetExifResolution(uint8_t* content, uint32_t length, uint32_t xDpi, uint32_t yDpi);
