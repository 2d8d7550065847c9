#pragma once

#include "image/streams/px_file.h"

// A stream over a growable memory buffer from the C heap. Writes grow the
// buffer in steps of 64 KiB; the size is the high-water mark of writing.
class PxMemFile : public PxFile
{
public:
    // Over a caller's buffer the stream reads the bytes in place and owns them
    // only once a write outgrows them (the block must then come from malloc).
    // With null the stream has no buffer until Open or the first write.
    explicit PxMemFile(uint8_t* buffer = nullptr, uint32_t size = 0);
    ~PxMemFile() override;

    PxMemFile(const PxMemFile&) = delete;
    PxMemFile& operator=(const PxMemFile&) = delete;

    // Starts an empty owned buffer; false when the stream already has one.
    bool Open();
    // The buffer; with detach the caller owns it from now on (free it with free).
    uint8_t* GetData(bool detach);
    // Makes room for `needed` bytes.
    bool Grow(uint32_t needed);

    bool Close() override;
    size_t Read(void* buffer, size_t itemSize, size_t itemCount) override;
    size_t Write(const void* buffer, size_t itemSize, size_t itemCount) override;
    bool Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    int32_t Size() override;
    bool Flush() override;
    bool AtEnd() override;
    int32_t HasError() override;
    bool PutChar(uint8_t byte) override;
    int32_t GetChar() override;
    char* GetLine(char* buffer, int32_t maximum) override;
    int32_t ScanFormatted(const char* format, void* output) override;

    // Bytes allocated (for tests and diagnostics).
    int32_t Capacity() const { return capacity; }

private:
    // Room for the bytes up to `end`, with any gap between the data and the
    // position (after a seek past the end) zeroed.
    bool PrepareWrite(int64_t end);

    uint8_t* buffer;
    int32_t size;
    bool ownsBuffer;
    int32_t position;
    int32_t capacity;
};
