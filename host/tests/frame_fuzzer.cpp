// Feeds arbitrary bytes to the frame reader and the request conversion, frame
// after frame, as the listener does.

#include "frame_reader.h"
#include "native_message.h"

#include <cstring>

namespace {

class FuzzSource : public ByteSource {
public:
    FuzzSource(const uint8_t* data, size_t size) : data(data), size(size) {}
    size_t read(void* buffer, size_t n) override
    {
        n = std::min(n, size - pos);
        std::memcpy(buffer, data + pos, n);
        pos += n;
        return n;
    }
    size_t remaining() const { return size - pos; }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSource in(data, size);
    for (;;) {
        // A real pipe may announce gigabytes; here that would only measure the
        // allocator, so lengths far beyond the input end the run.
        if (in.remaining() >= 4) {
            uint8_t h[4];
            FuzzSource peek(data + (size - in.remaining()), 4);
            peek.read(h, 4);
            uint32_t length = h[0] | h[1] << 8 | h[2] << 16 | static_cast<uint32_t>(h[3]) << 24;
            if (length != UINT32_MAX && length > in.remaining() + (1u << 16))
                return 0;
        }
        char* buffer = nullptr;
        Json::Value root;
        FrameStatus status = readFrame(in, buffer, root);
        if (status == FrameStatus::Ok)
            NativeMessage request(root);
        delete[] buffer;
        if (status != FrameStatus::Ok)
            return 0;
    }
}
