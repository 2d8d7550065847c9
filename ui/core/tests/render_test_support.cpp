#include "ui/core/tests/render_test_support.h"

#include <gdiplus.h>

#include <cstring>

#include "ui/core/gdi_handles.h"
#include "ui/core/paint_manager.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace SkinUI
{

namespace
{

// GDI+ for the whole test program, as the capture library's windows start it.
struct GdiplusForTests {
    GdiplusForTests()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    ~GdiplusForTests() { Gdiplus::GdiplusShutdown(token); }
    ULONG_PTR token = 0;
} gdiplusForTests;

} // namespace

namespace test
{

void MoveMouseForTest(CPaintManagerUI& manager, POINT point)
{
    // The manager learns the mouse position from its window's messages.
    static HWND window = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    if (manager.GetPaintWindow() == nullptr)
        manager.Init(window);
    LRESULT result = 0;
    manager.HandleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y), result);
}

DibCanvas::DibCanvas(int width, int height, uint32_t fillValue) : w(width), h(height)
{
    void* data = nullptr;
    bitmap = CreateDibSection32(width, height, true, &data);
    bits = static_cast<uint32_t*>(data);
    memory = CreateCompatibleDC(nullptr);
    previous = SelectObject(memory, bitmap);
    fill(fillValue);
}

DibCanvas::~DibCanvas()
{
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

uint32_t DibCanvas::at(int x, int y) const
{
    GdiFlush();
    return bits[static_cast<size_t>(y) * w + x];
}

void DibCanvas::fill(uint32_t value)
{
    GdiFlush();
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
        bits[i] = value;
}

int DibCanvas::countOtherThan(const RECT& area, uint32_t value) const
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            count += rgb(x, y) != (value & 0xFFFFFF);
    }
    return count;
}

TempFolder::TempFolder()
{
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    wchar_t name[64];
    wsprintfW(name, L"skinui-render-%lu-%lu\\", GetCurrentProcessId(), GetTickCount());
    folder = std::wstring(base) + name;
    CreateDirectoryW(folder.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    for (const std::wstring& f : files)
        DeleteFileW(f.c_str());
    RemoveDirectoryW(folder.c_str());
}

std::wstring TempFolder::writePng(const wchar_t* name, int width, int height, const std::vector<uint8_t>& rgba)
{
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    const std::wstring path = folder + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, png, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
    STBIW_FREE(png);
    files.push_back(path);
    return path;
}

} // namespace test
} // namespace SkinUI
