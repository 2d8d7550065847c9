#pragma once

#include <cstddef>
#include <cstdint>

#include "image/codecs/exif_data.h"
#include "image/codecs/exif_walk.h"

class PxFile;

// Splits a JPEG stream into its marker sections up to the start of the scan,
// and reads the EXIF block (APP1) and the first comment (COM) into a
// PxExifData record. Every read is bounded by the section it reads from.
// Kept sections can be written back as a JPEG, which is how a re-encoded
// JPEG carries the EXIF block and comment of the one it was decoded from.
class PxExifParser final : private PxExifVisitor
{
public:
    // Read flags of ReadSections: parse the EXIF block and the comment; keep
    // the compressed data after the scan header as one last section.
    enum : int { ReadExifAndComment = 1, KeepImageData = 2 };
    // Marker of the section that holds the compressed data.
    static constexpr int ImageDataMarker = 0x123;

    // With null the parser allocates and owns a zeroed record.
    explicit PxExifParser(PxExifData* data = nullptr);
    ~PxExifParser();

    PxExifParser(const PxExifParser&) = delete;
    PxExifParser& operator=(const PxExifParser&) = delete;

    bool ReadSections(PxFile* stream, int flags);
    // `content` is an APP1 section after its two length bytes.
    bool ProcessExif(const uint8_t* content, uint32_t length);

    // Frees every section but the first APP1 and the first COM, which become
    // sections 0 and 1 (in that order). A thumbnail inside a freed section
    // (a later APP1's) is cleared from the record, as is every thumbnail when
    // the parser goes.
    void KeepExifAndComment();
    // The first section (the last one aside) with this marker: its bytes (the
    // two length bytes first) and their count, or null.
    const uint8_t* FindMarkerSection(int marker, uint32_t* size = nullptr) const;
    // Start of image, a JFIF header unless the first section is APP0 or APP1,
    // every section with its marker, then the compressed data unchanged.
    // Needs the scan header and the data (ReadSections with KeepImageData).
    bool WriteSections(PxFile* stream);
    // The same with a JFIF header of this density (dots per inch) right after
    // the start of image whatever the first section is (unless it is an APP0
    // itself), so the density reaches readers ahead of a kept EXIF block.
    bool WriteSections(PxFile* stream, uint16_t xDpi, uint16_t yDpi);
    // Sets the picture's resolution tags (IFD0's) in the first kept APP1
    // (EXIF) section to these dots per inch, in place (PxSetExifResolution);
    // answers how many values changed.
    int SetExifResolution(uint32_t xDpi, uint32_t yDpi);

    const PxExifData& Data() const { return *data; }
    const char* GetErrorText() const { return errorText; }
    int32_t GetSectionCount() const { return sectionCount; }

private:
    struct Section {
        uint8_t* bytes; // the two big-endian length bytes, then the content
        int32_t marker;
        uint32_t size;
    };
    static constexpr int MaxSections = 20;

    bool ReadSection(PxFile* stream, int flags, bool& scanReached);
    bool WriteAll(PxFile* stream, const uint8_t* jfifHeader);
    bool ReadImageData(PxFile* stream);
    void Entry(const PxExifEntry& entry) override;
    void DirectoryDone() override;
    void CopyComment(const uint8_t* text, uint32_t length);
    void CopyUserComment(const uint8_t* value, uint32_t byteCount);
    void DropLastSection();
    void FreeSection(Section& section);
    void SetError(const char* text);

    PxExifData* data;
    char errorText[256];
    int32_t largestImageDimension = 0;
    Section sections[MaxSections];
    int32_t sectionCount = 0;
    bool ownsData;

    // The APP1 block being processed.
    PxExifBlock block;
    uint32_t thumbnailOffset = 0;
    uint32_t thumbnailLength = 0;
    bool commentSeen = false;
};

// Dots per inch from a resolution and the unit factor the record holds for
// it: per inch (and without unit) the value itself, left for the caller to
// truncate; per centimetre, millimetre or micrometre the value in inches,
// rounded as a JFIF header's centimetres are (floor(v x 2.54 + 0.5) for
// centimetres). 0 for a factor the reader does not give.
double PxExifDotsPerInch(float resolution, float unitFactor);
