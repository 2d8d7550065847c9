#include "frame_reader.h"

#include <json/reader.h>

#include <cstring>
#include <exception>
#include <new>

int missingHeaderByte(FrameStatus status)
{
    switch (status) {
    case FrameStatus::HeaderByte1Missing: return 1;
    case FrameStatus::HeaderByte2Missing: return 2;
    case FrameStatus::HeaderByte3Missing: return 3;
    case FrameStatus::HeaderByte4Missing: return 4;
    default: return 0;
    }
}

namespace
{

// Reads until `size` bytes have arrived or the input ends; answers the count.
size_t readFully(ByteSource& in, char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        size_t got = in.read(buffer + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

FrameStatus readFrame(ByteSource& in, char*& messageBuffer, Json::Value& root, uint32_t* lengthOut)
{
    static const FrameStatus missing[4] = {FrameStatus::HeaderByte1Missing, FrameStatus::HeaderByte2Missing,
                                           FrameStatus::HeaderByte3Missing, FrameStatus::HeaderByte4Missing};
    // Every header byte is a raw length byte, whatever its value.
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char byte;
        if (in.read(&byte, 1) != 1)
            return missing[i];
        length |= static_cast<uint32_t>(byte) << (8 * i);
    }
    if (lengthOut)
        *lengthOut = length;

    // length + 1 must not wrap, neither in 32 bits nor in a 32-bit size_t.
    if (length == UINT32_MAX)
        return FrameStatus::NoBuffer;
    messageBuffer = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (!messageBuffer)
        return FrameStatus::NoBuffer;

    // An input that ends early leaves the bytes that did arrive as the body.
    size_t got = readFully(in, messageBuffer, length);
    messageBuffer[got] = 0;

    const char* text = messageBuffer;
    Json::Reader reader;
    try {
        return reader.parse(text, text + std::strlen(text), root, true) ? FrameStatus::Ok : FrameStatus::ParseFailed;
    } catch (const std::exception&) {
        return FrameStatus::ParseFailed; // jsoncpp throws on nesting beyond its stack limit
    }
}
