#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image/core/px_image_state.h"
#include "image/core/win_types.h"
#include "image/geometry/px_float_geometry.h"
#include "image/geometry/px_sampling.h"
#include "image/processing/px_processing_types.h"

class PxFile;
struct PxRowsView;

// Format ids. Id 2 is not used.
enum : uint32_t {
    PXIMAGE_FORMAT_NONE = 0,
    PXIMAGE_FORMAT_BMP = 1,
    PXIMAGE_FORMAT_JPG = 3,
    PXIMAGE_FORMAT_PNG = 4,
};

// Largest DIB block (header, palette and pixel rows) an image may allocate.
constexpr uint64_t PXIMAGE_MAX_MEMORY = 268435456;

// The in-memory picture: a Windows packed DIB (40-byte header, palette, pixel
// rows bottom-up, every row padded to 4 bytes) with settings and state, and
// optional alpha plane, selection plane, layers and frames.
//
// Pixel formats: 1, 4 and 8 bits per pixel with 2, 16 and 256 palette
// entries, and 24 bits (blue, green, red) without a palette. Stored row 0 is
// the bottom line of the picture. Operations report failure by their result
// and leave the reason in the error text; nothing here throws or prints.
class PxImage
{
public:
    // ---- construction ----------------------------------------------------
    explicit PxImage(uint32_t formatId = PXIMAGE_FORMAT_NONE);
    PxImage(int32_t width, int32_t height, uint32_t bpp, uint32_t formatId);
    PxImage(const PxImage& source, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);
    PxImage& operator=(const PxImage& source);
    // Decoding constructors; a failed decode leaves an image without pixels
    // whose error text says why.
    PxImage(PxFile* stream, uint32_t formatId);
    PxImage(const uint8_t* buffer, uint32_t size, uint32_t formatId);
    PxImage(const wchar_t* path, uint32_t formatId);
    PxImage(FILE* file, uint32_t formatId);
    virtual ~PxImage();

    // ---- buffers ------------------------------------------------------------
    // Allocates a new, zeroed DIB block; null on
    // failure with the reason in the error text. bpp is raised to 1, 4, 8 or 24.
    void* Create(int32_t width, int32_t height, uint32_t bpp, uint32_t formatId);
    // Bytes of the DIB block Create makes for a depth of 1, 4, 8 or 24 bits
    // (compare with PXIMAGE_MAX_MEMORY); sizes are positive.
    static uint64_t DibBlockSize(int32_t width, int32_t height, uint32_t bpp);
    // Frees layers, planes and the DIB block; false (nothing freed) for a view.
    bool ReleaseBuffers();
    bool ReleaseFrames();
    bool HasPixels() const { return dibBlock != nullptr; }
    uint32_t GetDibSize() const;
    // Stored row `row` (0 = bottom), null without pixels or past the top.
    uint8_t* GetPixelRow(uint32_t row) const;
    bool ContainsPoint(int32_t x, int32_t y) const;
    void FillPixels(uint8_t value);

    // ---- copies and moves ---------------------------------------------------
    void CopyFrom(const PxImage& source, bool copyPixels, bool copySelection, bool copyAlpha);
    // Makes this image a view sharing the source's buffers; the view frees nothing.
    void BorrowFrom(const PxImage* source);
    // Moves the source's header, state and buffers into this image and leaves
    // the source empty. With frames the frame array moves too.
    bool TakeOver(PxImage& source, bool withFrames);
    // The source's settings (not its buffers, links or counts); only while
    // this image has no pixels.
    void CopySettingsFrom(const PxImage& source);

    // ---- building from a caller's pixels -------------------------------------
    bool ImportPixelBuffer(const uint8_t* bytes, int32_t width, int32_t height, uint32_t bpp, uint32_t bytesPerLine,
                           bool flip);
    bool ImportPixelRows(const uint8_t* const* rows, int32_t width, int32_t height, uint32_t bpp, uint32_t bytesPerLine,
                         bool flip);
    // Expands 16- or 32-bit bitfield pixels into this image's 24-bit rows.
    void ConvertBitfieldsToRgb(const uint8_t* source, uint32_t redMask, uint32_t greenMask, uint32_t blueMask,
                               uint8_t bpp);
    // qsort comparison of two RGBQUADs by luminance.
    static int CompareByLuminance(const void* first, const void* second);

    // ---- settings and state ---------------------------------------------------
    int32_t GetWidth() const { return header.biWidth; }
    int32_t GetHeight() const { return header.biHeight; }
    uint32_t GetBitsPerPixel() const { return header.biBitCount; }
    uint32_t GetRowStride() const { return state.rowStride; }
    uint32_t GetPaletteEntryCount() const { return header.biClrUsed; }
    bool IsPaletted() const { return header.biClrUsed != 0; }
    uint8_t GetColorKind() const;
    uint32_t GetImportantColorCount() const { return header.biClrImportant; }
    void SetImportantColorCount(uint32_t count);
    void* GetDibBlock() const { return dibBlock; }
    uint32_t GetFormatId() const { return state.formatId; }
    bool SetFormatId(uint32_t formatId);
    const char* GetErrorText() const { return state.errorText; }
    // Replaces the error text, cut to 255 characters.
    void SetErrorText(const char* text);
    int32_t GetTransparentIndex() const { return state.transparentIndex; }
    void SetTransparentIndex(int32_t index);
    bool HasTransparency() const { return state.transparentIndex >= 0; }
    RGBQUAD GetTransparentColor() const;
    void SetTransparentColor(RGBQUAD color);
    int32_t GetHorizontalDpi() const { return state.horizontalDpi; }
    int32_t GetVerticalDpi() const { return state.verticalDpi; }
    void SetHorizontalDpi(int32_t dpi);
    void SetVerticalDpi(int32_t dpi);
    // The quality rounded to a whole number, 0 to 255.
    uint8_t GetCompressionQuality() const;
    void SetCompressionQuality(uint8_t quality);
    float GetCompressionQualityF() const { return state.quality; }
    void SetCompressionQualityF(float quality);
    uint8_t GetDecodeScale() const { return state.decodeScale; }
    void SetDecodeScale(uint8_t scale) { state.decodeScale = scale; }
    int32_t GetProgressValue() const { return state.progress; }
    void SetProgressValue(int32_t value) { state.progress = value; }
    int32_t GetCancelRequest() const { return state.cancelRequest; }
    void SetCancelRequest(int32_t value) { state.cancelRequest = value; }
    bool IsDrawEnabled() const { return state.drawEnabled; }
    void SetDrawEnabled(bool enabled) { state.drawEnabled = enabled; }
    int32_t GetFrameCount() const { return state.frameCount; }
    int32_t GetFrameIndex() const { return state.frameIndex; }
    void SetFrameIndex(int32_t index) { state.frameIndex = index; }
    uint32_t GetFrameDuration() const { return state.frameDelay; }
    void SetFrameDuration(uint32_t delay) { state.frameDelay = delay; }
    // A negative index means the last frame.
    PxImage* GetFrameImage(int32_t index) const;
    void GetLayerOffset(int32_t* x, int32_t* y) const;
    void SetLayerOffset(int32_t x, int32_t y);
    uint32_t GetStateFlags() const { return state.flags; }
    void SetStateFlags(uint32_t flags, bool keepReserved);
    uint8_t GetDisposalMode() const { return state.disposalMode; }
    void SetDisposalMode(uint8_t mode) { state.disposalMode = mode; }
    bool GetReadAllFrames() const { return state.readAllFrames; }
    void SetReadAllFrames(bool readAll) { state.readAllFrames = readAll; }
    uint32_t GetCodecOptions(uint32_t formatId) const;
    bool SetCodecOptions(uint32_t options, uint32_t formatId);
    int32_t GetLayerCount() const { return state.layerCount; }
    PxImage* GetParentImage() const { return state.parent; }
    bool IsBorrowedView() const { return state.borrowedFrom != nullptr; }
    uint16_t ToLittleEndian16(uint16_t value) const;
    uint32_t ToLittleEndian32(uint32_t value) const;
    void FixHeaderByteOrder(BITMAPINFOHEADER* bitmapHeader) const;
    static float GetLibraryVersionNumber();
    static const wchar_t* GetLibraryVersionText();

    // ---- palette ---------------------------------------------------------------
    uint32_t GetPaletteByteSize() const { return 4 * header.biClrUsed; }
    RGBQUAD* GetPalette() const;
    RGBQUAD GetPaletteColor(uint8_t index) const;
    bool GetPaletteRgb(int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) const;
    void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 0);
    void SetPaletteEntry(uint8_t index, RGBQUAD color);
    void SetPaletteEntryRef(uint8_t index, COLORREF color);
    void SetPaletteFromChannels(uint32_t count, const uint8_t* red, const uint8_t* green, const uint8_t* blue);
    void SetPaletteFromRgbTriples(const uint8_t* bytes, uint32_t count);
    void SetPaletteFromQuads(const RGBQUAD* quads, uint32_t count);
    void SetGrayPalette();
    bool IsGrayScale() const;
    void MixPaletteWithColor(COLORREF color, uint32_t percent);
    bool PalettesEqual(const PxImage& other, bool compareReserved) const;
    void SwapPaletteIndices(uint8_t a, uint8_t b);
    void SetStandardPalette();

    // ---- pixels (x from the left, y = stored row from the bottom) -------------
    uint8_t GetPixelIndex(int32_t x, int32_t y) const;
    uint8_t GetPixelIndexUnchecked(int32_t x, int32_t y) const;
    void SetPixelIndex(int32_t x, int32_t y, uint8_t index);
    void SetPixelIndexUnchecked(int32_t x, int32_t y, uint8_t index);
    RGBQUAD GetPixelColor(int32_t x, int32_t y, bool withAlpha = true) const;
    RGBQUAD GetPixelColorUnchecked(int32_t x, int32_t y, bool withAlpha = true) const;
    uint8_t GetPixelLuminance(int32_t x, int32_t y) const;
    void SetPixelColor(int32_t x, int32_t y, RGBQUAD color, bool setAlpha = false);
    void SetPixelColorUnchecked(int32_t x, int32_t y, RGBQUAD color, bool setAlpha = false);
    void SetPixelColorRef(int32_t x, int32_t y, COLORREF color);
    void BlendPixelColor(int32_t x, int32_t y, RGBQUAD color, float weight, bool setAlpha = false);
    uint8_t* GetRgbPointer(int32_t x, int32_t y) const;
    bool IsTransparentAt(int32_t x, int32_t y) const;
    // Nearest palette entry; remembers the last answer (so not thread-safe).
    uint8_t FindNearestIndex(RGBQUAD color);
    void SwapRedBlue(uint8_t* bytes, uint32_t length) const;
    void SwapRedBlueEverywhere();
    static RGBQUAD RgbToQuad(COLORREF color);
    static COLORREF QuadToRgb(RGBQUAD color);

    // ---- drawing on the pixels -------------------------------------------------
    void PlotLine(int32_t x0, int32_t x1, int32_t y0, int32_t y1, RGBQUAD color, bool setAlpha = false);
    void PlotLineRef(int32_t x0, int32_t x1, int32_t y0, int32_t y1, COLORREF color);
    // A 1-bit image, index 1 where the pixel is transparent, moved into the
    // destination (or into this image when it is null).
    bool MakeTransparencyMask(PxImage* destination = nullptr);

    // ---- alpha plane (width x height bytes, 255 opaque) -----------------------
    bool HasAlpha() const { return alphaPlane != nullptr; }
    bool CreateAlpha();
    void DeleteAlpha();
    void SetAlphaAt(int32_t x, int32_t y, uint8_t value);
    uint8_t GetAlphaAt(int32_t x, int32_t y) const;
    uint8_t GetAlphaAtUnchecked(int32_t x, int32_t y) const;
    bool CopyAlphaFrom(const PxImage& source);
    bool SetAlphaFromGray(const PxImage& gray);
    bool FlipAlpha();
    uint8_t GetAlphaMax() const { return state.alphaMax; }
    void SetAlphaMax(uint8_t value) { state.alphaMax = value; }
    bool GetPaletteAlpha() const { return state.paletteAlpha; }
    void SetPaletteAlpha(bool enabled) { state.paletteAlpha = enabled; }

    // ---- alpha plane: filling, mirroring, extraction, palette alpha -----------
    void ClearAlpha();
    void FillAlpha(uint8_t value);
    void InvertAlpha();
    bool MirrorAlpha();
    uint8_t* GetAlphaPointer(int32_t x, int32_t y) const;
    // An 8-bit gray image of the alpha values, moved into the destination.
    bool ExtractAlpha(PxImage* destination);
    bool ExtractPaletteAlpha(PxImage* destination);
    // Alpha 0 wherever the pixel is transparent (IsTransparentAt).
    bool AlphaFromTransparency();
    bool PaletteHasAlpha() const;
    void ClearPaletteAlpha();
    // Blends every pixel over the transparent colour and drops the alpha;
    // paletted images become 24-bit.
    void FlattenAlpha();

    // ---- layers (owned child images; index 0 first) ----------------------------
    // A negative index means the last layer.
    PxImage* GetLayer(int32_t index) const;
    // A position below 0 or past the end appends.
    bool AddLayer(int32_t position);
    bool DeleteLayer(int32_t position);
    void DeleteAllLayers();

    // ---- selection plane (width x height bytes, non-zero selected) ------------
    bool HasSelection() const { return selectionPlane != nullptr; }
    bool IsSelectedUnchecked(int32_t x, int32_t y) const;
    void GetSelectionBox(RECT* box) const;
    bool CopySelectionFrom(const PxImage& source);
    bool FlipSelection();

    // ---- selection plane: management, single values, shapes ------------------
    bool CreateSelection();
    bool DeleteSelection();
    bool FillSelection(uint8_t level);
    bool InvertSelection();
    // The selection becomes the gray image's indices (8-bit gray, same size).
    bool SelectionSet(const PxImage& gray);
    void UpdateSelectionBox();
    bool MirrorSelection();
    bool IsSelected(int32_t x, int32_t y) const;
    uint8_t GetSelectionAt(int32_t x, int32_t y) const;
    uint8_t GetSelectionAtUnchecked(int32_t x, int32_t y) const;
    uint8_t* GetSelectionPointer(int32_t x, int32_t y) const;
    void SetSelectionAt(int32_t x, int32_t y, uint8_t level);
    bool SelectPixel(int32_t x, int32_t y, uint8_t level);
    // Corners included, in any order; level 0 deselects.
    bool SelectRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t level);
    bool SelectEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t level);
    // One or more polygons; a point with x = -1 separates them. Polygons that
    // miss the image select nothing and return true (the plane is made when
    // missing); false for a null array, fewer than 3 points or no memory.
    bool SelectPolygon(const POINT* points, int32_t count, uint8_t level);
    bool SelectByColor(RGBQUAD color, uint8_t level);
    bool ExtractSelection(PxImage* destination);
#ifdef _WIN32
    bool SelectionToRegion(HRGN* region) const;
#endif

    // ---- flips and colour representation ---------------------------------------
    bool FlipVertical(bool flipSelection = true, bool flipAlpha = true);
    bool ConvertToGray();
    bool InvertColors();

    // ---- flips and quarter turns (null destination: this image) ---------------
    bool MirrorHorizontal(bool mirrorSelection = true, bool mirrorAlpha = true);
    bool RotateQuarterCounterclockwise(PxImage* destination = nullptr);
    bool RotateQuarterClockwise(PxImage* destination = nullptr);
    bool RotateHalfTurn(PxImage* destination = nullptr);

    // ---- colour depth and dithering ---------------------------------------------
    // Onto `palette` (null: the standard palette), nearest entries; with error
    // diffusion the remainder is spread into the neighbours still to come.
    bool DecreaseBpp(uint32_t targetBpp, bool errorDiffusion, const RGBQUAD* palette = nullptr,
                     uint32_t importantColors = 0);
    // To 4, 8 or 24 bits; the same depth is a success without change.
    bool IncreaseBpp(uint32_t targetBpp);
    // 1: ordered 4 x 4, 7: ordered thresholds; 2 Burkes, 3 Stucki, 4 Jarvis,
    // 5 Sierra, 6 Stevenson-Arce, others Floyd-Steinberg error diffusion.
    bool DitherToMonochrome(int32_t method);

    // ---- crop and canvas -----------------------------------------------------------
    // The rectangle is in top-down picture coordinates, right and bottom
    // exclusive, clamped to the image; the result has default settings.
    bool CropRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, PxImage* destination = nullptr);
    bool CropRectangle(const RECT& rect, PxImage* destination = nullptr);
    // Margins in pixels on each side of the picture as seen on screen.
    bool AddBorders(int32_t left, int32_t top, int32_t right, int32_t bottom, RGBQUAD canvas,
                    PxImage* destination = nullptr);
    bool CenterOnCanvas(int32_t width, int32_t height, RGBQUAD canvas, PxImage* destination = nullptr);

    // ---- sampling (fractional stored-row positions; pixel centres on integers) ---
    // Folds a position outside the image back into it for the wrap, repeat
    // and mirror modes; other modes leave it.
    void ApplyEdgeMode(int32_t& x, int32_t& y, PxEdgeMode mode) const;
    void ApplyEdgeModeF(float& x, float& y, PxEdgeMode mode) const;
    // The pixel, or what the edge mode puts outside the image; a null
    // replacement means white with alpha 0.
    RGBQUAD GetEdgePixelColor(int32_t x, int32_t y, PxEdgeMode mode, const RGBQUAD* replacement) const;
    static void AccumulateWeighted(const RGBQUAD& color, float weight, float* red, float* green, float* blue,
                                   float* alpha);
    RGBQUAD SampleColor(float x, float y, PxSampleMethod method, PxEdgeMode mode,
                        const RGBQUAD* replacement = nullptr) const;
    // The average over the width x height rectangle around the centre.
    RGBQUAD SampleAreaColor(float centerX, float centerY, float width, float height, PxSampleMethod method,
                            PxEdgeMode mode, const RGBQUAD* replacement = nullptr) const;
    // Weighting functions by signed distance (pixel position - sample position).
    static float WeightCubicSpline(float x);
    static float WeightTriangle(float x);
    static float WeightCubicSharp(float x);
    static float WeightKeysCubic(float x, float a);
    static float WeightLanczos(float x, float radius);
    static float WeightBox(float x);
    static float WeightHermite(float x);
    static float WeightDampedHermite(float x);
    static float WeightSinc(float x);
    static float WeightBlackman(float x);
    static float WeightJinc(float x);
    static float WeightGaussian(float x);
    static float WeightQuadraticSpline(float x);
    static float WeightMitchell(float x);
    static float WeightCatmullRom(float x);
    static float WeightHanningSinc(float x);
    static float WeightPower(float x, float p);
    static double BesselJ1(double x);
    static double BesselJ1Rational(double x);
    static double BesselJ1AsymptoticP(double q);
    static double BesselJ1AsymptoticQ(double q);

    // ---- resizing (null destination: this image; the selection is dropped) ------
    // Mode 1 nearest, 2 cubic B-spline, others bilinear, or an exact area
    // average when a 24-bit image shrinks both ways.
    bool ResizeSimple(int32_t newWidth, int32_t newHeight, int32_t mode = 0, PxImage* destination = nullptr);
    // Pixel centres map to pixel centres; shrinking averages areas unless
    // `noAveraging` asks for point samples.
    bool ResizeSampled(int32_t newWidth, int32_t newHeight, PxSampleMethod method, PxEdgeMode mode,
                       PxImage* destination = nullptr, bool noAveraging = false);
    // Integer box reduction; never enlarges.
    bool QIShrink(int32_t newWidth, int32_t newHeight, PxImage* destination = nullptr, bool force24Bits = false);
    // Fits the picture into width x height and centres it on a canvas of that size.
    bool MakeThumbnail(int32_t width, int32_t height, RGBQUAD canvas, PxImage* destination = nullptr);

    // ---- rotation by any angle, shear, radial distortion -------------------------
    // Degrees, positive clockwise on screen; the nearest source pixel.
    bool RotateByAngle(float degrees, PxImage* destination = nullptr);
    // Through SampleColor; right angles may go to the quarter turns; with
    // `keepSize` the picture turns about its centre inside its own size.
    bool RotateSampled(float degrees, PxImage* destination, PxSampleMethod method, PxEdgeMode mode,
                       const RGBQUAD* replacement = nullptr, bool optimiseRightAngles = true, bool keepSize = false);
    // The rectangle with its corner at (left, top), turned by `radians`.
    bool CropRotated(int32_t left, int32_t top, int32_t width, int32_t height, float radians,
                     PxImage* destination = nullptr);
    bool Shear(float xGain, float yGain, int32_t xPivot, int32_t yPivot, bool interpolate);
    // Polar distortions inside a circle about the centre (types 0 to 4).
    bool RadialDistort(int32_t type, int32_t radius, float coefficient);

    // ---- formats and codecs -----------------------------------------------------
    static uint32_t FormatIndexFromId(uint32_t formatId);
    static uint32_t FormatIdFromIndex(uint32_t index);
    static uint32_t GetFormatCount();
    static uint32_t FormatIdFromExtension(const wchar_t* extension);

    bool Encode(PxFile* stream, uint32_t formatId);
    // True when encoding cannot start (no stream, no pixels); sets the reason.
    bool CheckEncodeArgs(PxFile* stream);
    // The encoded bytes in a new buffer of the caller's, freed with FreeEncodedBuffer.
    bool EncodeToMemory(uint8_t*& buffer, int32_t& size, uint32_t formatId);
    static void FreeEncodedBuffer(uint8_t* buffer);
    bool EncodeToFile(FILE* file, uint32_t formatId);
    bool SaveToPath(const wchar_t* path, uint32_t formatId);
    bool WriteRgbaPixels(PxFile* stream, bool flip);
    bool EncodeRgbaToMemory(uint8_t*& buffer, int32_t& size, bool flip);
    bool EncodeMultipage(PxFile* stream, PxImage** images, int32_t count, uint32_t formatId);
    bool EncodeMultipageToFile(FILE* file, PxImage** images, int32_t count, uint32_t formatId);

    // Format id 0 detects the format (BMP, then JPEG, then PNG).
    bool Decode(PxFile* stream, uint32_t formatId);
    bool DecodeFromFile(FILE* file, uint32_t formatId);
    bool DecodeFromMemory(const uint8_t* bytes, uint32_t size, uint32_t formatId);
    bool LoadFromPath(const wchar_t* path, uint32_t formatId);
    // Reads the dimensions only; true when the stream holds the asked format.
    bool ProbeFormat(PxFile* stream, uint32_t formatId);
    bool ProbeFormatInMemory(const uint8_t* bytes, uint32_t size, uint32_t formatId);

    // ---- snapshot: the whole image flat in one buffer (image/core/px_snapshot.cpp) ----
    // Bytes WriteSnapshot writes: 0 without pixels, or when the snapshot could
    // not be read back (the image, a layer or a frame is a borrowed view, or
    // layers or frames nest deeper than 32 levels). A layer or frame without
    // pixels is kept too, as its header (zeroed), state and flags.
    size_t GetSnapshotSize() const;
    // Writes GetSnapshotSize() bytes into the buffer; the bytes written.
    size_t WriteSnapshot(uint8_t* buffer) const;
    // Rebuilds the image from a snapshot of `size` bytes; the bytes consumed,
    // or 0 (and no pixels) for a snapshot that does not hold together.
    size_t ReadSnapshot(const uint8_t* buffer, size_t size);

#ifdef _WIN32
    bool LoadFromResource(HRSRC resource, uint32_t formatId, HMODULE module);

    // ---- Windows bitmaps ---------------------------------------------------------
    bool ImportBitmapHandle(HBITMAP bitmap, HPALETTE palette = nullptr);
    bool ImportIconHandle(HICON icon);
    HGLOBAL CopyToGlobalMemory() const;
    bool ImportGlobalMemory(HGLOBAL packedDib);
    HBITMAP MakeDibSection(HDC deviceContext = nullptr) const;

    // ---- drawing on devices (image/windows/win_device_drawing.cpp) --------------------------
    // 1 when drawn, 0 without pixels, device context or (but for
    // StretchToDevice) the enabled flag; a size below 0 means the image's own.
    int32_t Paint(HDC dc, int32_t x, int32_t y, int32_t cx = -1, int32_t cy = -1, const RECT* clip = nullptr,
                  bool smooth = false);
    int32_t Paint(HDC dc, const RECT& rect, const RECT* clip = nullptr, bool smooth = false);
    int32_t PaintMasked(HDC dc, int32_t x, int32_t y, int32_t cx = -1, int32_t cy = -1);
    int32_t PaintMasked(HDC dc, const RECT& rect);
    int32_t StretchToDevice(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, DWORD rop = SRCCOPY);
    int32_t StretchToDevice(HDC dc, const RECT& rect, DWORD rop = SRCCOPY);
    int32_t PaintTiled(HDC dc, const RECT* rect);
    int32_t FillWithPattern(HDC dc, int32_t x, int32_t y);
    bool PaintLayers(HDC dc, int32_t x, int32_t y, int32_t cx = -1, int32_t cy = -1, const RECT* clip = nullptr,
                     bool smooth = false);
    bool PaintLayers(HDC dc, const RECT& rect, const RECT* clip = nullptr, bool smooth = false);

    // ---- text into the pixels (image/windows/win_text_drawing.cpp) ----------------------------
    // The text's bottom-left corner at (x, y from the top); 1 (also without
    // pixels), 0 when no device context can be had.
    int32_t RenderText(HDC dc, int32_t x, int32_t y, const wchar_t* text, RGBQUAD color, const wchar_t* face,
                       int32_t height, int32_t weight, bool italic, bool underline, bool setAlpha = false);
    static void InitTextBoxInfo(struct PxTextBoxInfo* info);
    // -1 without pixels, 0 when no device context can be had, else 1.
    int32_t RenderTextBox(HDC dc, int32_t x, int32_t y, const struct PxTextBoxInfo* info, bool setAlpha = false);
#endif

    // ---- colour spaces and channel planes ----------------------------------------
    // Packed conversions; the components sit in the red, green, blue bytes.
    static RGBQUAD RgbToHsl(RGBQUAD color);
    static RGBQUAD HslToRgb(RGBQUAD color);
    static RGBQUAD HslColorRefToRgb(COLORREF color);
    static RGBQUAD RgbToYuv(RGBQUAD color);
    static RGBQUAD YuvToRgb(RGBQUAD color);
    static RGBQUAD RgbToYiq(RGBQUAD color);
    static RGBQUAD YiqToRgb(RGBQUAD color);
    static RGBQUAD RgbToXyz(RGBQUAD color);
    static RGBQUAD XyzToRgb(RGBQUAD color);
    static float HueToChannel(float m1, float m2, float hue);
    bool ConvertColorSpace(PxColorSpace destination, PxColorSpace source);
    bool ExtractRgbChannels(PxImage* first, PxImage* second, PxImage* third);
    bool ExtractHslChannels(PxImage* first, PxImage* second, PxImage* third);
    bool ExtractYuvChannels(PxImage* first, PxImage* second, PxImage* third);
    bool ExtractYiqChannels(PxImage* first, PxImage* second, PxImage* third);
    bool ExtractXyzChannels(PxImage* first, PxImage* second, PxImage* third);
    bool ExtractCmykChannels(PxImage* c, PxImage* m, PxImage* y, PxImage* k);
    bool MergeChannels(PxImage* first, PxImage* second, PxImage* third, PxImage* alpha, PxColorSpace space);
    void SetHuePalette(float correction);
    bool ApplyHueSaturation(uint8_t hue, uint8_t saturation, float blend);
    bool Saturate(int32_t amount, PxColorSpace space);

    // ---- tone operations and lookup tables ---------------------------------------
    // table[k] is the output for input value k (256 entries).
    bool ApplyLookupTable(const uint8_t* table);
    bool ApplyChannelTables(const uint8_t* red, const uint8_t* green, const uint8_t* blue, const uint8_t* alpha);
    bool AdjustBrightnessContrast(int32_t brightness, int32_t contrast);
    bool ApplyGamma(float gamma);
    bool ApplyGammaPerChannel(float red, float green, float blue);
    bool ShiftChannels(int32_t red, int32_t green, int32_t blue);
    bool SolarizeAbove(uint8_t level, bool linked);
    float MeanGrayLevel();
    bool AddNoise(int32_t level);
    bool ReduceRedEye();

    // ---- Fourier transforms --------------------------------------------------------
    static bool IsPowerOfTwo(int32_t n);
    // In place over 2^m points; direction 1 is forward and scaled by 1 / n.
    static bool FourierRadix2(int32_t direction, int32_t m, double* x, double* y);
    // The n^2 sum; x2, y2 are scratch of n doubles, the result lands in x1, y1.
    static bool FourierDirect(int32_t direction, int32_t n, double* x1, double* y1, double* x2, double* y2);
    bool Fourier2D(PxImage* realSource, PxImage* imaginarySource, PxImage* realDestination,
                   PxImage* imaginaryDestination, int32_t direction, bool forcePowerOfTwo, bool magnitude);

    // ---- neighbourhood filters (K x K windows) -----------------------------------
    bool ConvolveKernel(const int32_t* kernel, int32_t size, int32_t divisor, int32_t offset);
    bool MinimumFilter(int32_t size);
    bool MaximumFilter(int32_t size);
    bool EdgeByRange(int32_t size);
    bool ContourFilter();
    bool MedianFilter(int32_t size);
    bool JitterPixels(int32_t radius);

    // ---- thresholds -----------------------------------------------------------------
    bool ThresholdToMonochrome(uint8_t level);
    bool ThresholdByMask(PxImage* mask);
    bool PaintByGrayLevel(uint8_t level, bool above, RGBQUAD color, bool setAlpha);
    // Method 0 averages the four criteria 1 (within-class variance), 2
    // (variance-entropy), 3 (maximum entropy), 4 (moment balance); -1 on failure.
    int32_t OptimalThreshold(int32_t method, const RECT* box, PxImage* mask);
    bool AdaptiveThreshold(int32_t method, int32_t boxSize, PxImage* mask, int32_t bias, float balance);

    // ---- mixing and flood fill --------------------------------------------------------
    void MixWith(PxImage& other, PxMixOp op, int32_t xOffset, int32_t yOffset, bool mixAlpha);
    void OverlayImage(PxImage& source, int32_t x, int32_t y);
    bool FloodFillFrom(int32_t x, int32_t y, RGBQUAD color, uint8_t tolerance, uint8_t opacity, bool selectFilled,
                       uint8_t selectionLevel);

    // ---- Gaussian blur and sharpening ---------------------------------------------------
    // len entries summing to 1, centre len / 2; new[] owned by the caller.
    static int32_t MakeGaussianKernel(float radius, float** kernel);
    // len x 256 products v x kernel[j]; new[] owned by the caller.
    static float* MakeGaussianProducts(const float* kernel, int32_t len);
    static void BlurLine(const float* products, const float* kernel, int32_t len, const uint8_t* source,
                         uint8_t* destination, int32_t n, int32_t bytesPerPixel);
    bool BlurGaussian(float radius, PxImage* destination = nullptr);
    bool BlurFlatAreas(float radius, uint8_t threshold, PxImage* destination = nullptr);
    bool UnsharpSharpen(float radius, float amount, int32_t threshold);

    // ---- stair-step anti-aliasing ------------------------------------------------------
    bool AntialiasEdges(uint8_t threshold, uint8_t decay, uint8_t maxDepth, bool horizontal, bool vertical,
                        PxImage* destination = nullptr);
    // One pass over the rows of `source` into `destination` (same size and
    // depth); progress and cancel are this image's.
    void AntialiasEdgesPass(uint8_t threshold, uint8_t decay, uint8_t maxDepth, const PxImage& source,
                            PxImage& destination, int32_t bytesPerPixel);

    // ---- curvature repair ----------------------------------------------------------------
    // One step on an 8-bit plane, in place.
    bool SmoothChannelByCurvature(PxImage* plane, float radius);
    bool RepairByCurvature(float radius, int32_t iterations, PxColorSpace space);

protected:
    // Gives every member its default; owns nothing afterwards.
    void InitMembers(uint32_t formatId);
    // Points the header's pels-per-metre fields (and the block's) at the dpi.
    void SyncResolutionToHeader();

    // ---- selection and turn helpers --------------------------------------------
    // The selection box limited to the image, whatever was stored in it.
    RECT GetClampedSelectionBox() const;
    void SetEmptySelectionBox();
    // Widens the box outward to cover the given bounds, clamped to the image.
    void GrowSelectionBox(int64_t left, int64_t top, int64_t right, int64_t bottom);
    bool EnsureSelection();
    // Creates `turned` with this image's settings, depth and palette; on
    // failure the reason goes to `target`.
    bool StartTurnedImage(PxImage& turned, int32_t width, int32_t height, PxImage& target, const char* noPixelsText);
    bool RotateQuarter(bool clockwise, PxImage* destination);

    // ---- colour depth helpers ----------------------------------------------------
    // Creates `converted` at `bpp` with this image's settings and planes.
    bool StartDepthImage(PxImage& converted, uint32_t bpp);

    // ---- resizing helpers ------------------------------------------------------------
    // Creates `resized` with this image's settings and palette; refuses a
    // size <= 0 naming `operation`.
    bool StartResizedImage(PxImage& resized, int32_t width, int32_t height, uint32_t bpp, const char* operation);
    // A copy into the destination when there is one; true.
    bool CopyInto(PxImage* destination);
    void AverageAreas(PxImage& resized);
    void AverageWholeBlocks(PxImage& resized);
    template <typename Sum> void AverageWholeBlocksIn(PxImage& resized);
    // An 8-bit gray image of a width x height plane's values, moved into the destination.
    bool ExtractPlaneAsGray(const uint8_t* plane, PxImage& destination);

    // ---- rotation and distortion helpers ---------------------------------------------
    bool StartRotatedImage(PxImage& rotated, float degrees, int32_t width, int32_t height, PxImage& target,
                           const char* operation);
    // A full copy to work on; `refusal`, when given, is the reason to refuse.
    bool StartWorkingCopy(PxImage& work, const char* refusal);
    // The selection box clamped to the image, or the whole image.
    RECT GetWorkArea() const;
    // Index or colour, then alpha, read with the checked accessors.
    void CopyPixelFrom(PxImage& to, int32_t x, int32_t y, int32_t sx, int32_t sy) const;
    // The raw rows and alpha plane for the samplers' fast paths (24-bit only).
    PxRowsView RowsView() const;

    // snapshot writing and reading, one image and its layers and frames
    size_t SnapshotPartSize() const;
    uint8_t* WriteSnapshotPart(uint8_t* at) const;
    bool ReadSnapshotPart(struct PxSnapshotReader& reader, int nesting);
    bool ReadSnapshotImages(struct PxSnapshotReader& reader, int nesting, int32_t count, bool asLayers);

    uint8_t* dibBlock;       // header, palette, pixel rows; from malloc
    BITMAPINFOHEADER header; // the working copy of the block's header
    PxImageState state;
    uint8_t* selectionPlane; // from malloc
    uint8_t* alphaPlane;     // from malloc
    PxImage** layers;        // layerCount entries, new[]
    PxImage** frames;        // frameCount entries, new[]
};
