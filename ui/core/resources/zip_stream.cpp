/*
 * Implements CZipStream over two kinds of source: an OS file, either a duplicated caller handle or
 * a file opened by name and read through zipio, or a caller-owned memory block read with a
 * position counter. isHandle picks the branch in every method. For OS files, Tell, Seek and Size
 * shift positions by initialOffset, so position 0 is where the source stood when it was opened;
 * memory sources keep their own position and refuse seeks out of range. Every Open begins with
 * Close, so a stream can be reopened, and the destructor closes any owned handle.
 */
#include "ui/core/resources/zip_stream.h"

#include <cstring>

namespace SkinUI
{

CZipStream::CZipStream()
    : isHandle(false), seekable(false), error(false), handle(zipio::noFile()), initialOffset(0), buffer(nullptr),
      length(0), position(0)
{
}

CZipStream::~CZipStream()
{
    Close();
}

bool CZipStream::OpenHandle(zipio::OsFile source)
{
    Close();
    zipio::OsFile copy;
    if (!zipio::duplicate(source, copy)) {
        return false;
    }
    handle = copy;
    isHandle = true;
    seekable = zipio::isDiskFile(handle);
    // The duplicate refers to the same open file, so its current position becomes the stream's
    // origin. An unseekable source, or a failing seek, gets origin 0.
    const int64_t at = seekable ? zipio::seek(handle, 0, kCurrent) : 0;
    initialOffset = at > 0 ? uint64_t(at) : 0;
    return true;
}

bool CZipStream::OpenFile(const wchar_t* name)
{
    Close();
    const zipio::OsFile file = zipio::openForReading(name);
    if (!zipio::isOpen(file)) {
        return false;
    }
    handle = file;
    isHandle = true;
    seekable = zipio::isDiskFile(handle);
    initialOffset = 0;
    return true;
}

void CZipStream::OpenMemory(const void* data, uint64_t size)
{
    Close();
    buffer = static_cast<const uint8_t*>(data);
    // A null data pointer gives an empty block whatever size says, so every read returns 0.
    length = data ? size : 0;
    position = 0;
    seekable = true;
}

void CZipStream::Close()
{
    // Only an owned OS handle is closed; a memory block stays the caller's. The error flag is also
    // cleared here, so each reopen starts clean.
    if (isHandle) {
        zipio::close(handle);
    }
    handle = zipio::noFile();
    isHandle = false;
    seekable = false;
    error = false;
    initialOffset = 0;
    buffer = nullptr;
    length = 0;
    position = 0;
}

int64_t CZipStream::Tell()
{
    if (!isHandle) {
        return int64_t(position);
    }
    if (!seekable) {
        return 0;
    }
    const int64_t at = zipio::seek(handle, 0, kCurrent);
    // A failed seek gives -1; otherwise the OS position minus the origin. For an archive starting
    // 1000 bytes into its file, OS position 1124 gives 124.
    return at < 0 ? -1 : at - int64_t(initialOffset);
}

bool CZipStream::Seek(int64_t offset, Origin origin)
{
    if (isHandle) {
        if (!seekable) {
            return false;
        }
        if (origin == kBegin) {
            // Only absolute seeks are shifted by the origin. Current and end seeks pass to the OS
            // unchanged, because Origin's values equal zipio's 0, 1 and 2.
            offset += int64_t(initialOffset);
        }
        return zipio::seek(handle, offset, origin) >= 0;
    }
    int64_t base = origin == kBegin ? 0 : origin == kCurrent ? int64_t(position) : int64_t(length);
    const int64_t target = base + offset;
    // The target must lie in 0..length, and length itself (the end of the block) is allowed. With
    // length 100, kEnd and -10 give 90, and kEnd and +1 are refused.
    if (target < 0 || uint64_t(target) > length) {
        return false;
    }
    position = uint64_t(target);
    return true;
}

int64_t CZipStream::Size()
{
    if (!isHandle) {
        return int64_t(length);
    }
    if (!seekable) {
        return -1;
    }
    const int64_t at = zipio::seek(handle, 0, kCurrent);
    const int64_t end = zipio::seek(handle, 0, kEnd);
    // Seeks to the end and then back to the saved position, so the read position is unchanged when
    // the size is found.
    if (at < 0 || end < 0 || zipio::seek(handle, at, kBegin) < 0) {
        return -1;
    }
    return end - int64_t(initialOffset);
}

size_t CZipStream::Read(void* out, size_t size)
{
    if (isHandle) {
        size_t total = 0;
        // zipio::read may return short counts, so the loop keeps reading until size bytes arrive.
        // A result of 0 means end of file, and a failure sets error but keeps the bytes already
        // counted.
        while (total < size) {
            const int64_t got = zipio::read(handle, static_cast<uint8_t*>(out) + total, size - total);
            if (got < 0) {
                error = true;
                break;
            }
            if (got == 0) {
                break;
            }
            total += size_t(got);
        }
        return total;
    }
    // position never passes length because Seek refuses beyond it, so left cannot wrap. The copy
    // is cut at the end of the block.
    const uint64_t left = length - position;
    const size_t count = size < left ? size : size_t(left);
    if (count > 0) {
        std::memcpy(out, buffer + position, count);
    }
    position += count;
    return count;
}

bool CZipStream::ReadByte(uint8_t& value)
{
    return Read(&value, 1) == 1;
}

bool CZipStream::ReadU16(uint16_t& value)
{
    uint8_t bytes[2];
    if (Read(bytes, 2) != 2) {
        return false;
    }
    // Little-endian, low byte first: the bytes 0x34 and 0x12 give 0x1234.
    value = uint16_t(bytes[0] | (bytes[1] << 8));
    return true;
}

bool CZipStream::ReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    if (Read(bytes, 4) != 4) {
        return false;
    }
    value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    return true;
}

} // namespace SkinUI
