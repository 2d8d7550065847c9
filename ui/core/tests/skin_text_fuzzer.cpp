// Image descriptions and markup tags come from skin files: every text must
// read without a fault. The control sits anywhere in the int range, and each
// image it names is planned against a paint rectangle of a window's size, as
// the render engine does: every piece must meet that rectangle, and a tiled
// image may not take more pieces than the rectangle has pixels. Input: UTF-16
// text (the description, '|', the modifier), the numbers at its end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/core/drawing/image_description.h"
#include "ui/core/drawing/image_pieces.h"
#include "ui/core/drawing/markup_text_tokens.h"

namespace
{

using namespace SkinUI;

PixelRect FuzzedRect(FuzzedDataProvider& in)
{
    PixelRect r;
    r.left = in.ConsumeIntegral<int32_t>();
    r.top = in.ConsumeIntegral<int32_t>();
    r.right = in.ConsumeIntegral<int32_t>();
    r.bottom = in.ConsumeIntegral<int32_t>();
    return r;
}

// The rest of the input as UTF-16 text, two bytes a character.
std::wstring RemainingText(FuzzedDataProvider& in)
{
    const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
    std::wstring text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(bytes[i] | bytes[i + 1] << 8));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const PixelRect item = FuzzedRect(in);
    // A paint rectangle anywhere, at most 256 x 256, and an image of at most 64 x 64.
    PixelRect paint;
    paint.left = in.ConsumeIntegral<int32_t>();
    paint.top = in.ConsumeIntegral<int32_t>();
    paint.right =
        static_cast<int>(std::min<int64_t>(INT32_MAX, int64_t{paint.left} + in.ConsumeIntegralInRange(0, 256)));
    paint.bottom =
        static_cast<int>(std::min<int64_t>(INT32_MAX, int64_t{paint.top} + in.ConsumeIntegralInRange(0, 256)));
    const int imageWidth = in.ConsumeIntegralInRange(1, 64), imageHeight = in.ConsumeIntegralInRange(1, 64);
    // The description, then the modifier after the first '|'.
    const std::wstring text = RemainingText(in);
    const size_t bar = std::min(text.find(L'|'), text.size());
    const std::wstring image = text.substr(0, bar), modifier = text.substr(std::min(bar + 1, text.size()));

    std::vector<ImagePiece> pieces;
    WalkImageDescription(item, image.c_str(), modifier.c_str(), [&](const ImageDrawState& s) {
        ImageBlit blit;
        blit.dest = s.dest;
        blit.paint = paint;
        blit.source = s.source;
        if (blit.source == PixelRect{})
            blit.source = PixelRect{0, 0, imageWidth, imageHeight};
        blit.source.right = std::min(blit.source.right, imageWidth);
        blit.source.bottom = std::min(blit.source.bottom, imageHeight);
        blit.corners = s.corner;
        blit.hole = s.hole;
        blit.xtiled = s.xtiled;
        blit.ytiled = s.ytiled;
        pieces.clear();
        PlanImagePieces(blit, pieces);
        const size_t pixels = static_cast<size_t>(paint.Width()) * static_cast<size_t>(paint.Height());
        if (pieces.size() > pixels + 8)
            std::abort();
        for (const ImagePiece& p : pieces) {
            if (!p.dest.Meets(paint) || p.source.IsEmpty())
                std::abort();
        }
        return !s.name.empty();
    });

    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t* p = text.c_str() + i;
        ReadMarkupEscape(p);
        MarkupTag tag;
        if (ReadMarkupTag(p, tag)) {
            ReadMarkupColor(tag.args);
            ReadMarkupFontArgs(tag.args);
            ReadMarkupImageArgs(tag.args);
        }
    }
    return 0;
}
