#pragma once

#include <cstdio>

#include "image/streams/px_file.h"

// A stream over a C library FILE. The stream never opens a file, so a FILE
// handed in stays open when the stream is closed or destroyed.
class PxIOFile : public PxFile
{
public:
    explicit PxIOFile(FILE* file = nullptr);
    ~PxIOFile() override;

    PxIOFile(const PxIOFile&) = delete;
    PxIOFile& operator=(const PxIOFile&) = delete;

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

private:
    FILE* file;
    bool ownsFile;
};
