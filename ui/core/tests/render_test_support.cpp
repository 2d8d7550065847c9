/*
 * Implements the render tests' helpers: a GDI+ session held by a static object for the whole
 * program, a 32-bit DIB canvas whose pixels are read and written directly after GdiFlush, a
 * scratch folder that writes PNG or raw files and removes them when destroyed, a PNG encoder over
 * stb_image_write, and an in-memory writer of stored zip archives. DibCanvas selects its bitmap
 * into a private memory DC when built and puts the earlier object back before deleting both.
 * TempFolder records each path it writes, so its destructor can delete the files before the
 * directory itself.
 */
#include "ui/core/tests/render_test_support.h"

#include <gdiplus.h>

#include <cstring>

#include "testing/scratch_folder.h"
#include "ui/core/drawing/gdi_handles.h"
#include "ui/core/paint_manager/paint_manager.h"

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
    // Built during static initialisation and destroyed at program exit; the token ties
    // GdiplusShutdown to this one startup.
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
    // MAKELPARAM puts x in the low word and y in the high word, as WM_MOUSEMOVE expects.
    manager.HandleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y), result);
}

DibCanvas::DibCanvas(int width, int height, uint32_t fillValue) : w(width), h(height)
{
    void* data = nullptr;
    bitmap = CreateDibSection32(width, height, true, &data);
    bits = static_cast<uint32_t*>(data);
    memory = CreateCompatibleDC(nullptr);
    // The earlier object is kept so the destructor can select it back, because a bitmap still
    // selected into a DC cannot be deleted.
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
    // GdiFlush completes batched GDI drawing before the memory is read; fill does the same before
    // writing.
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

TempFolder::TempFolder() : folder(makeScratchFolder("render").wstring() + L"\\") {}

TempFolder::~TempFolder()
{
    // Files go first since RemoveDirectoryW removes only empty directories.
    for (const std::wstring& f : files)
        DeleteFileW(f.c_str());
    RemoveDirectoryW(folder.c_str());
}

std::wstring TempFolder::writePng(const wchar_t* name, int width, int height, const std::vector<uint8_t>& rgba)
{
    return writeFile(name, EncodePng(width, height, rgba));
}

std::wstring TempFolder::writeFile(const wchar_t* name, const std::vector<uint8_t>& bytes)
{
    const std::wstring path = folder + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    files.push_back(path);
    return path;
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba)
{
    int length = 0;
    // The stride is width * 4 bytes and there are 4 components; a null result leaves the vector
    // empty.
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    std::vector<uint8_t> bytes(png, png + (png != nullptr ? length : 0));
    STBIW_FREE(png);
    return bytes;
}

namespace
{

uint32_t crc32Of(const std::vector<uint8_t>& data)
{
    // Reflected CRC-32 as zip uses it: all ones at the start, complemented at the end; 0u - (crc &
    // 1u) is all ones only when the low bit is set, so the polynomial is XORed in only then.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first, the little-endian order zip fields use.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::vector<uint8_t> MakeStoredZip(const std::vector<ZipEntryForTest>& entries)
{
    std::vector<uint8_t> zip, directory;
    for (const ZipEntryForTest& e : entries) {
        // Where this entry's local header starts; its central directory record stores it.
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        const uint32_t crc = crc32Of(e.data), size = static_cast<uint32_t>(e.data.size());
        const uint32_t nameLength = static_cast<uint32_t>(e.name.size());
        put32(zip, 0x04034b50);
        put16(zip, 10); // version needed
        put16(zip, 0);  // flags
        put16(zip, 0);  // stored
        put32(zip, 0);  // DOS time and date
        put32(zip, crc);
        put32(zip, size);
        // Compressed and uncompressed sizes match because entries are stored.
        put32(zip, size);
        put16(zip, nameLength);
        put16(zip, 0);
        zip.insert(zip.end(), e.name.begin(), e.name.end());
        zip.insert(zip.end(), e.data.begin(), e.data.end());

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 10);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, nameLength);
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    // The directory follows all the local entries; the end record gives the entry counts, its size
    // and its offset, then a comment length of 0.
    const uint32_t directoryOffset = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<uint32_t>(entries.size()));
    put16(zip, static_cast<uint32_t>(entries.size()));
    put32(zip, static_cast<uint32_t>(directory.size()));
    put32(zip, directoryOffset);
    put16(zip, 0);
    return zip;
}

} // namespace test
} // namespace SkinUI
