#pragma once

#include <cstdint>

// The one walk of an EXIF block's directories, shared by the reader (which
// fills the record from the entries) and the resolution rewriter (which sets
// values in place). The walk holds the block's rules: the header, the byte
// order, the value formats and their sizes, the bounds of every directory and
// value, and the limits on nesting and on directories per block.

// One entry as the walk hands it over.
struct PxExifEntry {
    uint16_t tag;
    uint16_t format;      // 1 to 12
    uint32_t byteCount;   // components times the format's size
    const uint8_t* value; // byteCount bytes within the block: in the entry itself up to 4
    uint32_t valueAt;     // where the value lies, counted from the start of the TIFF data
    // The image the entry's directory describes: 0 for IFD0 (the picture)
    // and the directories it links to by tag (EXIF, interoperability); 1 for
    // IFD1 (the thumbnail) and its own; each link to a next directory on the
    // way from the block's start adds one.
    uint32_t image;
};

class PxExifVisitor
{
public:
    virtual void Entry(const PxExifEntry& entry) = 0;
    // After a directory's entries and every directory they and its next link
    // lead to.
    virtual void DirectoryDone() {}

protected:
    ~PxExifVisitor() = default;
};

// Why a block was refused, first fault only; the reader names each one.
enum class PxExifFault {
    None,
    Header,             // not "Exif" and two zero bytes
    Alignment,          // no "II" or "MM", or too short to hold the TIFF header
    Start,              // the TIFF header's 42 is missing
    Nesting,            // directories nested five deep
    TooManyDirectories, // more directories than one block may hold
    DirectorySize,      // a directory that passes the end of the data
    Format,             // a value format outside 1 to 12
    ValueOffset,        // a value that passes the end of the data
    Link,               // a link to a directory past the end of the data
};

class PxExifBlock
{
public:
    static constexpr uint16_t ExifDirectoryTag = 0x8769;
    static constexpr uint16_t InteroperabilityDirectoryTag = 0xA005;

    // `content` is an APP1 section after its two length bytes ("Exif", two
    // zero bytes, the TIFF data). The block reads it in place and must not
    // outlive it.
    PxExifFault Open(const uint8_t* content, uint32_t length);
    // IFD0, the directory the TIFF header names (8 when it names one inside
    // the header), with the directories it links to, depth first: a
    // sub-directory link from offset 8 on, a next-directory link other than
    // 0, but never a link back to IFD0 itself. Entries met before a fault
    // have been handed over.
    PxExifFault Walk(PxExifVisitor& visitor);

    bool IsBigEndian() const { return bigEndian; }
    const uint8_t* Tiff() const { return tiff; }
    uint32_t Length() const { return length; }

    uint16_t Get16(const uint8_t* p) const;
    uint32_t Get32(const uint8_t* p) const;
    // The first component of a value of `format` (at least the format's size
    // in bytes): rationals as numerator / denominator (0 over 0; format 5's
    // words unsigned, format 10's signed), text and undefined as 0.
    double Number(const uint8_t* value, uint16_t format) const;
    // Byte size of one component of a format (0 outside 1 to 12).
    static uint32_t FormatSize(uint16_t format);

private:
    PxExifFault Directory(uint32_t offset, int nesting, uint32_t image, PxExifVisitor& visitor);

    const uint8_t* tiff = nullptr;
    uint32_t length = 0;
    bool bigEndian = false;
    uint32_t ifd0At = 0;
    int directoriesLeft = 0;
};
