/*
 * Builds the floors declared in road_floors.h. FloorCapture::open starts a thread whose run
 * creates the start window with a FloorWindows block on its own stack, handed to both windows
 * through their creation parameter. floorProc paints that window, and the first left-button
 * release on it copies the screen and shows the full-screen copy window, until close posts WM_QUIT
 * and run frees everything on that thread. FloorConfirm keeps the write end of a pipe whose read
 * end feeds its FrameInbox: prepare copies the screen into a bitmap, and run passes it through the
 * clipboard, encodes the DIB it gets back with encodeDib and writes one frame.
 */
#include "capture/bench/road_floors.h"

#include "capture/bench/road_screen.h"
#include "foundation/base64.h"

#include <gdiplus.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

using namespace Gdiplus;

namespace
{

// The start window's size in pixels. Its button pictures sit at (116,128) 100x32 and (228,128)
// 92x32, so the bench's spots (166,144) and (274,144) are their centres.
const int kStartWidth = 340, kStartHeight = 180;

// ---- the bare start window and its freeze

struct FloorWindows {
    // The fonts are made on the first paint and the images in run; run frees all six when its
    // message loop ends.
    GpFont* regular = nullptr; // the skin's three fonts
    GpFont* bold = nullptr;
    GpFont* small = nullptr;
    GpImage* icon = nullptr;
    GpImage* primary = nullptr;
    GpImage* secondary = nullptr;
    // frozen holds the screen copy that the copy window paints. A null copy means the freeze has
    // not happened yet.
    HBITMAP frozen = nullptr;
    HWND start = nullptr;
    HWND copy = nullptr;
};

// The result stays null when GDI+ can't load the file, since bitmap starts null.
GpImage* loadImage(const std::wstring& path)
{
    GpBitmap* bitmap = nullptr;
    DllExports::GdipCreateBitmapFromFile(path.c_str(), &bitmap);
    return bitmap;
}

GpFont* makeFont(HDC dc, int size, bool bold)
{
    LOGFONTW lf = {};
    // A negative height asks for a character height of size pixels rather than a cell height.
    lf.lfHeight = -size;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"\u5FAE\u8F6F\u96C5\u9ED1");
    GpFont* font = nullptr;
    DllExports::GdipCreateFontFromLogfontW(dc, &lf, &font);
    return font;
}

// The format and brush are made and freed on each call. centre sets only the horizontal alignment;
// text is always centred vertically in box.
void drawText(GpGraphics* g, GpFont* font, const wchar_t* text, ARGB colour, RectF box, bool centre)
{
    GpStringFormat* format = nullptr;
    DllExports::GdipCreateStringFormat(0, LANG_NEUTRAL, &format);
    DllExports::GdipSetStringFormatAlign(format, centre ? StringAlignmentCenter : StringAlignmentNear);
    DllExports::GdipSetStringFormatLineAlign(format, StringAlignmentCenter);
    GpSolidFill* brush = nullptr;
    DllExports::GdipCreateSolidFill(colour, &brush);
    DllExports::GdipDrawString(g, text, -1, font, &box, format, brush);
    DllExports::GdipDeleteBrush(brush);
    DllExports::GdipDeleteStringFormat(format);
}

void paintStart(HDC dc, FloorWindows& w)
{
    // The fonts need a device context, so they are made on the first WM_PAINT and kept in w for
    // later paints.
    if (w.regular == nullptr) {
        w.regular = makeFont(dc, 13, false);
        w.bold = makeFont(dc, 13, true);
        w.small = makeFont(dc, 12, false);
    }
    GpGraphics* g = nullptr;
    DllExports::GdipCreateFromHDC(dc, &g);
    GpSolidFill* fill = nullptr;
    DllExports::GdipCreateSolidFill(0xFFFFFFFF, &fill);
    // The paint order is the white body over the whole 340x180, then the blue title bar over rows
    // 1 to 40 inside the border, then a blue 1-pixel border. The bench's probes at (300,6),
    // (10,170) and (130,150) fall on the title bar, the body and the Start picture.
    DllExports::GdipFillRectangleI(g, fill, 0, 0, kStartWidth, kStartHeight);
    DllExports::GdipSetSolidFillColor(fill, 0xFF2D7DD2);
    DllExports::GdipFillRectangleI(g, fill, 1, 1, kStartWidth - 2, 40);
    DllExports::GdipDeleteBrush(fill);
    GpPen* pen = nullptr;
    DllExports::GdipCreatePen1(0xFF2D7DD2, 1, UnitPixel, &pen);
    DllExports::GdipDrawRectangleI(g, pen, 0, 0, kStartWidth - 1, kStartHeight - 1);
    DllExports::GdipDeletePen(pen);
    // The button pictures are drawn before their labels, so the texts land on top.
    DllExports::GdipDrawImageRectI(g, w.icon, 14, 11, 20, 20);
    DllExports::GdipDrawImageRectI(g, w.primary, 116, 128, 100, 32);
    DllExports::GdipDrawImageRectI(g, w.secondary, 228, 128, 92, 32);
    drawText(g, w.bold, L"Screenshot", 0xFFFFFFFF, RectF(42, 1, 288, 40), false);
    drawText(g, w.regular, L"Click Start, then drag to select an area.", 0xFF1F2933, RectF(20, 56, 300, 24), false);
    drawText(g, w.small, L"Double-click it to copy; right-click cancels.", 0xFF66727F, RectF(20, 80, 300, 24), false);
    drawText(g, w.bold, L"Start", 0xFFFFFFFF, RectF(116, 128, 100, 32), true);
    drawText(g, w.regular, L"Cancel", 0xFF1F2933, RectF(228, 128, 92, 32), true);
    DllExports::GdipDeleteGraphics(g);
}

void freeze(HWND start, FloorWindows& w)
{
    ShowWindow(start, SW_HIDE);
    const ScreenSize s = screenSize();
    HDC screen = GetDC(nullptr);
    // This is a compatible bitmap of the full screen, owned by w and deleted at the end of run.
    // The copy window gets &w, so its WM_PAINT finds the bitmap.
    w.frozen = CreateCompatibleBitmap(screen, s.width, s.height);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, w.frozen);
    BitBlt(memory, 0, 0, s.width, s.height, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    w.copy = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"RoadFloorCopy", L"", WS_POPUP, 0, 0, s.width, s.height,
                             nullptr, nullptr, GetModuleHandleW(nullptr), &w);
    ShowWindow(w.copy, SW_SHOWNORMAL);
}

LRESULT CALLBACK floorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the FloorWindows pointer given to CreateWindowExW, and storing it lets
    // later messages for either window reach the same block. Messages that come before it find no
    // pointer and fall to DefWindowProcW, because only WM_PAINT and WM_LBUTTONUP read w.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* w = reinterpret_cast<FloorWindows*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // The copy window covers the screen from (0,0), so client coordinates equal screen
        // coordinates, and the dirty rectangle is copied from the same place in the frozen bitmap.
        if (hwnd == w->copy) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, w->frozen);
            BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                   ps.rcPaint.bottom - ps.rcPaint.top, memory, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
            const POINT m = FloorCapture::marker();
            // This inverts the 5x5 block centred on the marker, e.g. (58,58) to (62,62) for the
            // marker (60,60). The marker pixel becomes its backdrop colour XOR white, the colour
            // FreezeFloor waits for.
            PatBlt(dc, m.x - 2, m.y - 2, 5, 5, DSTINVERT);
        } else {
            paintStart(dc, *w);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONUP:
        // Only the start window's first release freezes the screen; once copy exists, further
        // clicks do nothing.
        if (hwnd == w->start && w->copy == nullptr)
            freeze(hwnd, *w);
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void registerClasses()
{
    // Both classes share floorProc, and the static flag keeps a second FloorCapture from
    // registering them again.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = floorProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"RoadFloorStart";
    RegisterClassW(&wc);
    wc.lpszClassName = L"RoadFloorCopy";
    RegisterClassW(&wc);
    registered = true;
}

} // namespace

// started is an auto-reset event, so each open waits for the signal of its own run.
FloorCapture::FloorCapture(const std::wstring& imagesDir)
    : images(imagesDir), started(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
    registerClasses();
}

FloorCapture::~FloorCapture()
{
    close();
    CloseHandle(started);
}

RECT FloorCapture::startWindow()
{
    const ScreenSize s = screenSize();
    // The window is centred on the screen: at 1920x1080 it spans (790,450) to (1130,630).
    const int x = (s.width - kStartWidth) / 2, y = (s.height - kStartHeight) / 2;
    return {x, y, x + kStartWidth, y + kStartHeight};
}

POINT FloorCapture::startButton()
{
    const RECT r = startWindow();
    return {r.left + 166, r.top + 144};
}

POINT FloorCapture::marker()
{
    return {60, 60};
}

void FloorCapture::open()
{
    // open waits only until run has a message queue and its id, not for the paint; the bench
    // detects the paint on the screen.
    thread = std::thread([this] { run(); });
    WaitForSingleObject(started, INFINITE);
}

void FloorCapture::close()
{
    // A second close, or one without open, finds no joinable thread and returns.
    if (!thread.joinable())
        return;
    // WM_QUIT ends run's GetMessageW loop, after which run destroys the windows and frees the GDI+
    // objects on its own thread.
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    thread.join();
}

void FloorCapture::run()
{
    MSG msg;
    // PeekMessageW creates the thread's message queue before started is signalled, so a WM_QUIT
    // posted by close always has a queue to land in.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    threadId = GetCurrentThreadId();
    SetEvent(started);
    FloorWindows w;
    w.icon = loadImage(images + L"icon_title.png");
    w.primary = loadImage(images + L"btn_primary.png");
    w.secondary = loadImage(images + L"btn_secondary.png");
    const RECT r = startWindow();
    w.start = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"RoadFloorStart", L"", WS_POPUP, r.left, r.top,
                              kStartWidth, kStartHeight, nullptr, nullptr, GetModuleHandleW(nullptr), &w);
    ShowWindow(w.start, SW_SHOWNORMAL);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Only the thread that made the windows may destroy them, so this is done here. The copy
    // exists only if a click froze the screen.
    if (w.copy != nullptr)
        DestroyWindow(w.copy);
    DestroyWindow(w.start);
    if (w.frozen != nullptr)
        DeleteObject(w.frozen);
    for (GpImage* image : {w.icon, w.primary, w.secondary})
        DllExports::GdipDisposeImage(image);
    for (GpFont* font : {w.regular, w.bold, w.small})
        DllExports::GdipDeleteFont(font);
}

// ---- the confirm

FloorConfirm::FloorConfirm()
{
    HANDLE readEnd = nullptr;
    // FrameInbox reads the read end on its own thread, so a frame larger than the 1 MiB buffer is
    // drained while run writes it.
    CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 20);
    frames = new FrameInbox(readEnd);
}

FloorConfirm::~FloorConfirm()
{
    // The write end is closed before the inbox is deleted; this ends its reader's ReadFile, which
    // the inbox's destructor joins.
    CloseHandle(writeEnd);
    delete frames;
    if (picture != nullptr)
        DeleteObject(picture);
}

void FloorConfirm::prepare()
{
    // A bitmap left by a run that could not open the clipboard is freed before the new screen copy
    // replaces it.
    if (picture != nullptr)
        DeleteObject(picture);
    const ScreenSize s = screenSize();
    HDC screen = GetDC(nullptr);
    picture = CreateCompatibleBitmap(screen, s.width, s.height);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, s.width, s.height, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

namespace
{

// libjpeg-turbo on a 32-bit DIB (bottom-up unless its height is negative).
std::vector<unsigned char> encodeDib(const BITMAPINFOHEADER* header, int quality)
{
    // A 32-bit row of width*4 bytes is already a multiple of four, so rows carry no padding. With
    // BI_BITFIELDS, three colour masks sit between the header and the pixels.
    const int width = header->biWidth, height = std::abs(header->biHeight);
    const unsigned char* bits = reinterpret_cast<const unsigned char*>(header) + header->biSize +
                                (header->biCompression == BI_BITFIELDS ? 3 * sizeof(DWORD) : 0);
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Bottom-up DIBs store the top image row last: at height 1080, image row 0 points at
        // stored row 1079.
        const int from = header->biHeight > 0 ? height - 1 - y : y;
        rows[static_cast<size_t>(y)] = const_cast<JSAMPROW>(bits + stride * static_cast<size_t>(from));
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    // JCS_EXT_BGRX reads each 4-byte pixel as blue, green, red and an ignored byte, the byte order
    // of a 32-bit DIB.
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines may take fewer rows than offered, so the loop resumes from
    // next_scanline until all rows are written.
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, &rows[cinfo.next_scanline], cinfo.image_height - cinfo.next_scanline);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest allocated out itself, so it is copied into the vector and released with free.
    std::vector<unsigned char> jpeg(out, out + size);
    free(out);
    return jpeg;
}

} // namespace

void FloorConfirm::run()
{
    // When the clipboard can't be opened, no frame is written and ConfirmFloor's wait for it runs
    // out.
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    // Clearing picture afterwards keeps prepare and the destructor from deleting a bitmap the
    // clipboard now holds.
    SetClipboardData(CF_BITMAP, picture); // the clipboard owns it now
    picture = nullptr;
    CloseClipboard();

    std::vector<unsigned char> jpeg;
    if (OpenClipboard(nullptr)) {
        // Asking for CF_DIB after placing a CF_BITMAP makes the system convert the bitmap. If this
        // step fails, jpeg stays empty and the frame carries an empty picture.
        if (HGLOBAL dib = GetClipboardData(CF_DIB)) {
            if (const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib))) {
                jpeg = encodeDib(header, 60);
                GlobalUnlock(dib);
            }
        }
        CloseClipboard();
    }
    const std::string head = R"({"actionType":"screenshotfinished","id":"floor","data":"data:image/jpg;base64,)";
    const std::string tail = R"(","msg":"screen shot success","result":"true"})";
    url.assign(head);
    // This makes room for the padded base64 of jpeg, written in place after head: 100 bytes take
    // (100+2)/3*4 = 136 characters. url is a member, so its storage is reused from one run to the
    // next.
    url.resize(head.size() + (jpeg.size() + 2) / 3 * 4);
    Base64EncodeTo(jpeg.data(), jpeg.size(), &url[head.size()]);
    url += tail;
    writeFrame(writeEnd, url);
}
