/*
 * Keeps a byte stream in one heap block with a position, a size (the highest byte written) and a
 * capacity (bytes allocated). Writes go through PrepareWrite, which checks the 32-bit limit, grows
 * the block through Grow and zeroes any gap left by seeking past the end. A null buffer marks a
 * stream without storage: reads return nothing and Tell and Size answer -1. Ownership decides
 * whether Close frees the block, and GetData can hand it to the caller.
 */
#include "image/streams/px_mem_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

// Positions and sizes are 32-bit signed: nothing may reach past this.
constexpr int64_t kLargestPosition = INT32_MAX;

// itemSize * itemCount, saturated instead of wrapping.
uint64_t ByteCount(size_t itemSize, size_t itemCount)
{
    uint64_t bytes = 0;
    // A product that wraps becomes UINT64_MAX, which Write refuses and Read clamps to the bytes
    // left.
    if (__builtin_mul_overflow(static_cast<uint64_t>(itemSize), static_cast<uint64_t>(itemCount), &bytes))
        return UINT64_MAX;
    return bytes;
}

} // namespace

// capacity starts at size, so the first write past a caller's bytes reallocates.
PxMemFile::PxMemFile(uint8_t* buffer, uint32_t size)
    : buffer(buffer), size(static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX))), ownsBuffer(buffer == nullptr),
      position(0), capacity(this->size)
{
}

PxMemFile::~PxMemFile()
{
    Close();
}

bool PxMemFile::Open()
{
    if (buffer != nullptr)
        return false;
    size = 0;
    position = 0;
    capacity = 0;
    // One byte so the buffer is not null, which the other methods take as no stream.
    buffer = static_cast<uint8_t*>(malloc(1));
    ownsBuffer = true;
    return buffer != nullptr;
}

uint8_t* PxMemFile::GetData(bool detach)
{
    if (detach)
        ownsBuffer = false;
    return buffer;
}

bool PxMemFile::Close()
{
    if (buffer != nullptr && ownsBuffer) {
        free(buffer);
        buffer = nullptr;
        size = 0;
    }
    return true;
}

size_t PxMemFile::Read(void* destination, size_t itemSize, size_t itemCount)
{
    const uint64_t wanted = ByteCount(itemSize, itemCount);
    if (destination == nullptr || buffer == nullptr || position >= size || wanted == 0)
        return 0;
    // Reads stop at the data's end and count whole items: 3 items of 4 with 10 bytes left copy 10
    // bytes and return 2.
    const size_t bytes = static_cast<size_t>(std::min<uint64_t>(wanted, size - position));
    memcpy(destination, buffer + position, bytes);
    position += static_cast<int32_t>(bytes);
    return bytes / itemSize;
}

bool PxMemFile::PrepareWrite(int64_t end)
{
    if (end > kLargestPosition)
        return false; // would wrap the 32-bit position and growth arithmetic
    if (end > capacity && !Grow(static_cast<uint32_t>(end)))
        return false;
    // After a seek past the end: size 10, position 20 zeroes bytes 10 to 19 before the write lands
    // at 20.
    if (position > size)
        memset(buffer + size, 0, static_cast<size_t>(position - size));
    return true;
}

size_t PxMemFile::Write(const void* source, size_t itemSize, size_t itemCount)
{
    const uint64_t bytes = ByteCount(itemSize, itemCount);
    if (buffer == nullptr || source == nullptr || bytes == 0)
        return 0;
    // Larger counts would turn negative as int64_t, so they are refused before the end is
    // computed.
    if (bytes > static_cast<uint64_t>(kLargestPosition))
        return 0;
    const int64_t end = position + static_cast<int64_t>(bytes);
    if (!PrepareWrite(end))
        return 0;
    memcpy(buffer + position, source, static_cast<size_t>(bytes));
    position = static_cast<int32_t>(end);
    size = std::max(size, position);
    return itemCount;
}

bool PxMemFile::Seek(int32_t offset, int origin)
{
    if (buffer == nullptr)
        return false;
    int64_t target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<int64_t>(position) + offset; break;
    case 2: target = static_cast<int64_t>(size) + offset; break;
    default: return false;
    }
    if (target > kLargestPosition)
        return false;
    // Negative targets clamp to 0; targets past the data are allowed and filled in by the next
    // write.
    position = static_cast<int32_t>(std::max<int64_t>(target, 0));
    return true;
}

int32_t PxMemFile::Tell()
{
    return buffer != nullptr ? position : -1;
}

int32_t PxMemFile::Size()
{
    return buffer != nullptr ? size : -1;
}

bool PxMemFile::Flush()
{
    return buffer != nullptr;
}

bool PxMemFile::AtEnd()
{
    return buffer == nullptr || position >= size;
}

int32_t PxMemFile::HasError()
{
    if (buffer == nullptr)
        return -1;
    // A position past the data reports 1 until a write fills the gap.
    return position > size ? 1 : 0;
}

bool PxMemFile::PutChar(uint8_t byte)
{
    if (buffer == nullptr || !PrepareWrite(static_cast<int64_t>(position) + 1))
        return false;
    buffer[position++] = byte;
    size = std::max(size, position);
    return true;
}

int32_t PxMemFile::GetChar()
{
    if (AtEnd())
        return -1;
    return buffer[position++];
}

char* PxMemFile::GetLine(char* line, int32_t maximum)
{
    if (line == nullptr || maximum <= 0)
        return nullptr;
    int32_t stored = 0;
    // A full line buffer ends the line without a newline; one byte is always kept for the
    // terminator.
    while (stored < maximum - 1) {
        const int32_t c = GetChar();
        if (c < 0)
            return nullptr; // the data ended before the line did
        line[stored++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    line[stored] = '\0';
    return line;
}

int32_t PxMemFile::ScanFormatted(const char*, void*)
{
    return 0;
}

bool PxMemFile::Grow(uint32_t needed)
{
    if (needed <= static_cast<uint32_t>(capacity))
        return buffer != nullptr;

    // Rounds down to 64 KiB and adds 64 KiB: 70,000 needed gives 131,072, and 65,536 also gives
    // 131,072.
    const uint64_t newCapacity = (static_cast<uint64_t>(needed) & ~uint64_t{0xFFFF}) + 65536;
    if (newCapacity > static_cast<uint64_t>(kLargestPosition))
        return false; // refused: the buffer and its data stay as they are

    auto* grown = static_cast<uint8_t*>(realloc(buffer, static_cast<size_t>(newCapacity)));
    if (grown == nullptr) {
        // An owned block is freed; either way the stream drops the buffer and its size.
        if (ownsBuffer)
            free(buffer);
        buffer = nullptr;
        size = 0;
        return false;
    }
    buffer = grown;
    capacity = static_cast<int32_t>(newCapacity);
    // realloc has taken the block over, so from now on the stream frees it.
    ownsBuffer = true;
    return true;
}
