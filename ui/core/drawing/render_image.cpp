// Image loading (files, resources, zip entries; decoded by stb_image into
// premultiplied DIB sections) and image drawing (descriptions, nine-grid,
// tiling, fade; per-pixel alpha through msimg32's AlphaBlend or its stand-in).
#include <cstring>
#include <vector>

#include <stb_image.h>

#include "ui/core/drawing/gdi_handles.h"
#include "ui/core/drawing/image_description.h"
#include "ui/core/drawing/image_pieces.h"
#include "ui/core/drawing/msimg32_entries.h"
#include "ui/core/drawing/pixel_blend.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/resources/zip_resource.h"

namespace SkinUI
{

namespace
{

using Bytes = std::vector<unsigned char>;

// The whole file; false when it is missing, empty or cannot be read whole.
bool readWholeFile(const wchar_t* path, Bytes& bytes)
{
    HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // With a null high word, GetFileSize reports only the low 32 bits. INVALID_FILE_SIZE is also
    // its failure answer, so a file of exactly that size is refused.
    const DWORD size = GetFileSize(file, nullptr);
    bool ok = false;
    if (size != 0 && size != INVALID_FILE_SIZE) {
        bytes.resize(size);
        DWORD read = 0;
        // A short read counts as a failure, so the decoder never gets a partly filled buffer.
        ok = ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    }
    CloseHandle(file);
    return ok;
}

bool readResource(const wchar_t* id, const wchar_t* type, Bytes& bytes)
{
    // Resources come from the manager's resource module. The id may be a string name or a
    // MAKEINTRESOURCEW integer.
    HMODULE module = CPaintManagerUI::GetResourceModule();
    HRSRC resource = FindResourceW(module, id, type);
    if (resource == nullptr)
        return false;
    HGLOBAL loaded = LoadResource(module, resource);
    const DWORD size = SizeofResource(module, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr || size == 0)
        return false;
    // The resource's bytes are copied out, so the caller's buffer does not depend on the module's
    // mapped data.
    bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    return true;
}

// Image entries larger than this are refused (a skin image is far smaller).
constexpr DWORD kMaxZippedImageBytes = 64u << 20;

bool readZipEntry(HZIP zip, const wchar_t* name, Bytes& bytes)
{
    int index = -1;
    CZipResourceItem item;
    // A zero-size entry is refused before any read. Reading is capped at kMaxZippedImageBytes,
    // which is 64 << 20 = 67,108,864 bytes.
    return zip != nullptr && FindZipResourceItem(zip, name, true, index, item) == ZIP_OK &&
           item.uncompressedSize != 0 && ReadZipResourceItem(zip, index, bytes, kMaxZippedImageBytes) == ZIP_OK;
}

// The cached resource zip, or the zip file opened for this one read.
bool readResourceZipEntry(const wchar_t* name, Bytes& bytes)
{
    // With a cached zip, the manager's open handle is used and left open. Otherwise the zip under
    // the resource path is opened and closed around this single read, so every such load reopens
    // it.
    if (CPaintManagerUI::IsResourceZipCached())
        return readZipEntry(CPaintManagerUI::GetResourceZipHandle(), name, bytes);
    CUIString path = CPaintManagerUI::GetResourcePath() + CPaintManagerUI::GetResourceZip().GetData();
    HZIP zip = OpenZipResource(path.GetData(), 0, ZIP_SOURCE_FILE);
    const bool ok = readZipEntry(zip, name, bytes);
    if (zip != nullptr)
        CloseZipResource(zip);
    return ok;
}

bool readImageBytes(const wchar_t* nameOrId, const wchar_t* type, Bytes& bytes)
{
    // A type means a module resource only; no zip entry or file is tried after it.
    if (type != nullptr)
        return readResource(nameOrId, type, bytes);
    bool found;
    // Without a resource zip, the name is joined to the resource path; with one, it names an
    // entry. In both cases the bare name is tried last as a path of its own, for example an
    // absolute path.
    if (CPaintManagerUI::GetResourceZip().IsEmpty()) {
        CUIString path = CPaintManagerUI::GetResourcePath() + nameOrId;
        found = readWholeFile(path, bytes);
    } else {
        found = readResourceZipEntry(nameOrId, bytes);
    }
    return found || readWholeFile(nameOrId, bytes);
}

PixelRect toPixelRect(const RECT& r)
{
    return PixelRect{r.left, r.top, r.right, r.bottom};
}

RECT toRect(const PixelRect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

} // namespace

CImageInfo* CRenderEngine::LoadImage(const wchar_t* nameOrId, const wchar_t* type, DWORD mask)
{
    if (nameOrId == nullptr)
        return nullptr;
    Bytes bytes;
    // stbi_load_from_memory takes an int length, so buffers larger than 0x7FFFFFFF bytes are
    // refused before the cast.
    if (!readImageBytes(nameOrId, type, bytes) || bytes.size() > 0x7FFFFFFF)
        return nullptr;
    int width = 0, height = 0, components = 0;
    // Asking for 4 components makes stb_image return four RGBA bytes per pixel whatever the file
    // holds. components receives the file's own count and is not used.
    stbi_uc* rgba =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &components, 4);
    // Swapping with an empty vector frees the encoded bytes before the DIB is allocated, so the
    // two copies are never held at once.
    Bytes().swap(bytes);
    if (rgba == nullptr)
        return nullptr;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDibSection32(width, height, true, &bits);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        stbi_image_free(rgba);
        return nullptr;
    }
    // width * height is computed in size_t. hasAlpha is true when any pixel had alpha below 255 or
    // matched the mask.
    const bool hasAlpha =
        PremultiplyRgbaToBgra(rgba, static_cast<uint8_t*>(bits), static_cast<size_t>(width) * height, mask);
    stbi_image_free(rgba);
    // The caller owns the returned image. FreeImage deletes its bitmap and then the struct.
    CImageInfo* image = new CImageInfo;
    image->bitmap = bitmap;
    image->width = width;
    image->height = height;
    image->hasAlpha = hasAlpha;
    return image;
}

void CRenderEngine::FreeImage(CImageInfo* image)
{
    if (image == nullptr)
        return;
    if (image->bitmap != nullptr)
        DeleteObject(image->bitmap);
    delete image;
}

bool CRenderEngine::DrawImageString(HDC dc, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                                    const wchar_t* image, const wchar_t* modifier)
{
    if (dc == nullptr || manager == nullptr)
        return false;
    // The lambda runs once for each image that the description and modifier name. The answer is
    // whatever WalkImageDescription makes of the lambda's results.
    return WalkImageDescription(toPixelRect(item), image, modifier, [&](const ImageDrawState& s) {
        return DrawNamedImage(dc, manager, item, paint, s.name.c_str(), s.type.c_str(), toRect(s.dest),
                              toRect(s.source), toRect(s.corner), s.mask, s.fade, s.hole, s.xtiled, s.ytiled);
    });
}

bool CRenderEngine::DrawNamedImage(HDC dc, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                                   const wchar_t* name, const wchar_t* type, const RECT& dest, RECT source,
                                   const RECT& corner, DWORD mask, BYTE fade, bool hole, bool xtiled, bool ytiled)
{
    if (name == nullptr || name[0] == 0)
        return false;
    // An empty type string is passed on as null, the same as giving no type.
    const CImageInfo* image = manager->GetOrAddImage(name, type != nullptr && type[0] != 0 ? type : nullptr, mask);
    if (image == nullptr)
        return false;
    // An all-zero source means the whole image; for example, a 32x16 image gives {0, 0, 32, 16}. A
    // right or bottom edge beyond the image is then cut to its size.
    if (source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0)
        source = RECT{0, 0, image->width, image->height};
    if (source.right > image->width)
        source.right = image->width;
    if (source.bottom > image->height)
        source.bottom = image->height;
    RECT inItem, visible;
    // When dest misses item, or that overlap misses paint, nothing is drawn, but true is still
    // answered because the image was found.
    if (IntersectRect(&inItem, &dest, &item) && IntersectRect(&visible, &inItem, &paint))
        DrawImage(dc, image->bitmap, dest, paint, source, corner, image->hasAlpha, fade, hole, xtiled, ytiled);
    return true;
}

void CRenderEngine::DrawImage(HDC dc, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
                              const RECT& corners, bool, BYTE fade, bool hole, bool xtiled, bool ytiled)
{
    if (bitmap == nullptr)
        return;
    MemoryDc memory(dc);
    if (memory.get() == nullptr)
        return;
    SelectedObject keep(memory.get(), bitmap);
    // Stretching into the target uses HALFTONE. The previous mode is put back only when
    // SetStretchBltMode reported one, since 0 means failure.
    const int previousMode = SetStretchBltMode(dc, HALFTONE);

    ImageBlit blit;
    blit.dest = toPixelRect(dest);
    blit.paint = toPixelRect(paint);
    blit.source = toPixelRect(source);
    blit.corners = toPixelRect(corners);
    blit.hole = hole;
    blit.xtiled = xtiled;
    blit.ytiled = ytiled;
    std::vector<ImagePiece> pieces;
    // PlanImagePieces turns the blit into pieces, each a destination rectangle paired with the
    // source rectangle stretched into it. Each piece then becomes one AlphaBlend call from the
    // memory DC.
    PlanImagePieces(blit, pieces);

    // Per-pixel alpha is always requested, matching the premultiplied pixels LoadImage stores.
    // fade is the constant alpha applied on top; 255 leaves the pixels as they are.
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, fade, AC_SRC_ALPHA};
    const AlphaBlendFunction alphaBlend = Msimg32AlphaBlend();
    for (const ImagePiece& p : pieces) {
        alphaBlend(dc, p.dest.left, p.dest.top, p.dest.Width(), p.dest.Height(), memory.get(), p.source.left,
                   p.source.top, p.source.Width(), p.source.Height(), blend);
    }
    if (previousMode != 0)
        SetStretchBltMode(dc, previousMode);
}

BOOL WINAPI CRenderEngine::AlphaBlendFallback(HDC dest, int x, int y, int width, int height, HDC source, int xs, int ys,
                                              int sourceWidth, int sourceHeight, BLENDFUNCTION blend)
{
    // An empty destination size answers FALSE without touching either DC.
    if (width <= 0 || height <= 0)
        return FALSE;
    MemoryDc memory(dest);
    void* sourceBits = nullptr;
    void* destBits = nullptr;
    // Both copies have the destination's size. The source is stretched into one of them, so the
    // blend below can work pixel for pixel.
    GdiObject<HBITMAP> sourceCopy(CreateDibSection32(width, height, false, &sourceBits));
    GdiObject<HBITMAP> destCopy(CreateDibSection32(width, height, false, &destBits));
    if (memory.get() == nullptr || sourceBits == nullptr || destBits == nullptr)
        return FALSE;
    const size_t pixels = static_cast<size_t>(width) * height;
    {
        SelectedObject keep(memory.get(), sourceCopy.get());
        // COLORONCOLOR picks whole pixels rather than averaging neighbours while the source is
        // scaled.
        SetStretchBltMode(memory.get(), COLORONCOLOR);
        StretchBlt(memory.get(), 0, 0, width, height, source, xs, ys, sourceWidth, sourceHeight, SRCCOPY);
    }
    SelectedObject keep(memory.get(), destCopy.get());
    BitBlt(memory.get(), 0, 0, width, height, dest, x, y, SRCCOPY);
    // GdiFlush makes GDI finish the pending blits before the DIB memory is read directly.
    GdiFlush();
    uint32_t* from = static_cast<uint32_t*>(sourceBits);
    if (blend.AlphaFormat != AC_SRC_ALPHA) {
        for (size_t i = 0; i < pixels; ++i)
            from[i] |= 0xFF000000u; // no per-pixel alpha: the source counts as opaque
    }
    // Example: opacity 255 and source 0x80400000 (alpha 128) onto white 0xFFFFFFFF. Blue becomes 0
    // + 255 * (1 - 128/255) ≈ 127, red becomes 64 + 127 = 191, and alpha becomes 128 + 127 = 255.
    BlendPremultipliedRow(from, static_cast<uint32_t*>(destBits), pixels, blend.SourceConstantAlpha);
    // The blended copy is written back over the destination rectangle, and TRUE is answered
    // without checking the blits.
    BitBlt(dest, x, y, width, height, memory.get(), 0, 0, SRCCOPY);
    return TRUE;
}

DWORD CRenderEngine::BlendPixel(DWORD c1, float a1, DWORD c2, float a2)
{
    // Forwards to the portable implementation and keeps the engine's DWORD signature for its
    // callers.
    return SkinUI::BlendPixel(c1, a1, c2, a2);
}

} // namespace SkinUI
