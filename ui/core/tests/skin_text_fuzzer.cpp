// Image descriptions and markup tags come from skin files: every byte string
// must read without a fault. Two bytes make one character.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/core/image_description.h"
#include "ui/core/markup_text_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
    const size_t half = text.size() / 2;
    const std::wstring image = text.substr(0, half), modifier = text.substr(half);

    SkinUI::WalkImageDescription(SkinUI::PixelRect{0, 0, 100, 100}, image.c_str(), modifier.c_str(),
                                 [](const SkinUI::ImageDrawState& s) { return !s.name.empty(); });
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t* p = text.c_str() + i;
        SkinUI::ReadMarkupEscape(p);
        SkinUI::MarkupTag tag;
        if (SkinUI::ReadMarkupTag(p, tag)) {
            SkinUI::ReadMarkupColor(tag.args);
            SkinUI::ReadMarkupFontArgs(tag.args);
            SkinUI::ReadMarkupImageArgs(tag.args);
        }
    }
    return 0;
}
