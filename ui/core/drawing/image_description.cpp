/*
 * Parses skin image descriptions one key='value' item at a time and folds the items into one
 * ImageDrawState. The image text is walked first and the modifier second over the same state, so
 * the modifier's items override or extend the image's. Each image gathered along the way is handed
 * to the caller's draw callback.
 */
#include "ui/core/drawing/image_description.h"

#include <algorithm>

#include "ui/core/skin/skin_number_text.h"
#include "ui/core/types/saturating_int.h"

namespace SkinUI
{

bool ReadImageDescriptionItem(const wchar_t*& text, std::wstring& key, std::wstring& value)
{
    const wchar_t* p = text;
    while (*p == L' ')
        ++p;
    // Only the local pointer moves, so any failure below leaves text where it was.
    if (*p == 0)
        return false;
    const wchar_t* keyStart = p;
    while (*p != 0 && *p != L'=' && *p != L' ')
        ++p;
    const wchar_t* keyEnd = p;
    while (*p == L' ')
        ++p;
    // A bare name such as "bk.png" reads as a key running to the end and fails here, so it yields
    // no items.
    if (*p++ != L'=')
        return false;
    while (*p == L' ')
        ++p;
    if (*p++ != L'\'')
        return false;
    const wchar_t* valueStart = p;
    while (*p != 0 && *p != L'\'')
        ++p;
    if (*p != L'\'')
        return false;
    const wchar_t* valueEnd = p++;
    // The closing quote must be followed by a blank or the end, so "file='a'x" is refused.
    if (*p != 0 && *p != L' ')
        return false;
    key.assign(keyStart, keyEnd);
    value.assign(valueStart, valueEnd);
    text = p;
    return true;
}

PixelRect ReadFourNumbers(const wchar_t* text)
{
    int values[4] = {};
    const wchar_t* p = text;
    for (int& v : values) {
        const wchar_t* end = p;
        v = ReadSkinDecimal(p, &end);
        // The one character after each number is skipped as a separator, whatever it is. "1,2"
        // stops here and leaves {1,2,0,0}.
        if (*end == 0)
            break; // the separator would lie past the terminator
        p = end + 1;
    }
    return PixelRect{values[0], values[1], values[2], values[3]};
}

namespace
{

class DescriptionWalker
{
public:
    DescriptionWalker(const PixelRect& item, const std::function<bool(const ImageDrawState&)>& draw)
        : item(item), draw(draw)
    {
        state.dest = item;
    }

    void walk(const wchar_t* text)
    {
        int imagesNamed = 0;
        std::wstring key, value;
        while (ReadImageDescriptionItem(text, key, value)) {
            if (value.empty())
                continue;
            if (key == L"file" || key == L"res" || key == L"restype") {
                // imagesNamed counts per walk call, so a file item in the modifier replaces the
                // image's name without first drawing it. "res" does not count: res='x'
                // restype='png' is one image, drawn at the end.
                if (imagesNamed > 0)
                    draw(state);
                if (key == L"restype")
                    state.type = value;
                else
                    state.name = value;
                if (key != L"res")
                    ++imagesNamed;
            } else {
                apply(key, value);
            }
        }
    }

    ImageDrawState state;

private:
    void apply(const std::wstring& key, const std::wstring& value)
    {
        if (key == L"dest") {
            const PixelRect d = ReadFourNumbers(value.c_str());
            // Offsets are relative to item, and only right and bottom are clamped to it. For
            // example, item {100,50,300,150} with dest='10,10,500,40' gives {110,60,300,90}.
            state.dest = PixelRect{SatAdd(item.left, d.left), SatAdd(item.top, d.top),
                                   std::min(SatAdd(item.left, d.right), item.right),
                                   std::min(SatAdd(item.top, d.bottom), item.bottom)};
        } else if (key == L"source") {
            state.source = ReadFourNumbers(value.c_str());
        } else if (key == L"corner") {
            state.corner = ReadFourNumbers(value.c_str());
        } else if (key == L"mask") {
            state.mask = ReadSkinColor(value.c_str());
        } else if (key == L"fade") {
            // Only the low byte is kept, so fade='300' gives 44.
            state.fade = static_cast<uint8_t>(ReadSkinDecimal(value.c_str()) & 0xFF);
        } else if (key == L"hole") {
            // Only the exact text "true" sets a flag; any other value clears it for later images.
            state.hole = value == L"true";
        } else if (key == L"xtiled") {
            state.xtiled = value == L"true";
        } else if (key == L"ytiled") {
            state.ytiled = value == L"true";
        }
    }

    PixelRect item;
    const std::function<bool(const ImageDrawState&)>& draw;
};

} // namespace

bool WalkImageDescription(const PixelRect& item, const wchar_t* image, const wchar_t* modifier,
                          const std::function<bool(const ImageDrawState&)>& draw)
{
    DescriptionWalker walker(item, draw);
    // A bare file name has no items: the whole text is the name.
    if (image != nullptr) {
        walker.state.name = image;
        walker.walk(image);
    }
    if (modifier != nullptr)
        walker.walk(modifier);
    // The last image is always drawn here, even when both texts are null, in which case its name
    // is empty.
    return draw(walker.state);
}

} // namespace SkinUI
