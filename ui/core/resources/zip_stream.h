#pragma once

#include "ui/core/resources/zip_file_io.h"

#include <cstddef>
#include <cstdint>

namespace SkinUI
{

// The bytes of an archive: a duplicate of a caller's handle, a file opened by
// name, or a memory block the caller keeps alive. Positions are relative to
// where the source stood when it was opened (so an archive can start inside
// a larger file) until the archive clears that offset.
class CZipStream
{
public:
    enum Origin { kBegin = 0, kCurrent = 1, kEnd = 2 };

    CZipStream();
    ~CZipStream();
    CZipStream(const CZipStream&) = delete;
    CZipStream& operator=(const CZipStream&) = delete;

    // False when the handle cannot be duplicated.
    bool OpenHandle(zipio::OsFile handle);
    // False when the file cannot be opened.
    bool OpenFile(const wchar_t* name);
    void OpenMemory(const void* data, uint64_t length);
    void Close();

    bool IsSeekable() const { return seekable; }
    bool HasError() const { return error; }
    uint64_t GetInitialOffset() const { return initialOffset; }
    void ClearInitialOffset() { initialOffset = 0; }

    // Relative to the initial offset; 0 for a source that cannot seek.
    int64_t Tell();
    bool Seek(int64_t offset, Origin origin);
    // The source's size seen from the initial offset, or -1.
    int64_t Size();
    // Bytes read; a memory read is cut at the end of the block.
    size_t Read(void* buffer, size_t size);
    // Whole values, little-endian; false when they cannot be read whole.
    bool ReadByte(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);

private:
    bool isHandle;
    bool seekable;
    bool error;
    zipio::OsFile handle;
    uint64_t initialOffset;
    const uint8_t* buffer;
    uint64_t length;
    uint64_t position;
};

} // namespace SkinUI
