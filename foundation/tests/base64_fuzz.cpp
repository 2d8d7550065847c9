// libFuzzer: the decoder takes any text; encoding what it gives and decoding
// that again is stable; both encoders agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/base64.h"
#include "foundation/base64_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string decoded = Base64Decode(input);
    if (decoded.size() > size / 4 * 3)
        std::abort();

    std::string text = Base64Encode(input);
    if (Base64Decode(text) != input)
        std::abort();
    char* out = nullptr;
    unsigned n = base64EncodeBytes(data, static_cast<unsigned>(size), &out);
    if (n != text.size() || std::strcmp(out, text.c_str()) != 0)
        std::abort();
    delete[] out;
    for (char c : text) {
        if (!isBase64Char(c) && c != '=')
            std::abort();
    }
    return 0;
}
