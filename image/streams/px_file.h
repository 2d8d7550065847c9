#pragma once

#include <cstddef>
#include <cstdint>

// The byte stream every codec reads and writes through, so that one codec
// serves files and memory alike. Positions and sizes are byte counts.
class PxFile
{
public:
    virtual ~PxFile() = default;

    // Releases what the stream owns.
    virtual bool Close() = 0;
    // Number of whole items read or written.
    virtual size_t Read(void* buffer, size_t itemSize, size_t itemCount) = 0;
    virtual size_t Write(const void* buffer, size_t itemSize, size_t itemCount) = 0;
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    virtual bool Seek(int32_t offset, int origin) = 0;
    virtual int32_t Tell() = 0;
    virtual int32_t Size() = 0;
    virtual bool Flush() = 0;
    virtual bool AtEnd() = 0;
    // Non-zero after an error.
    virtual int32_t HasError() = 0;
    virtual bool PutChar(uint8_t byte) { return Write(&byte, 1, 1) == 1; }
    // The next byte as 0 to 255, or -1 at the end.
    virtual int32_t GetChar() = 0;
    // Reads one line (newline kept) into buffer, or returns null.
    virtual char* GetLine(char* buffer, int32_t maximum) = 0;
    // Number of fields converted, like fscanf.
    virtual int32_t ScanFormatted(const char* format, void* output) = 0;
};
