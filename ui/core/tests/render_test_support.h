// Fixtures of the render engine tests: a 32-bit DIB section to draw into and
// read back, PNG files written for the image loader, GDI+ started once.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace SkinUI
{
class CPaintManagerUI;

namespace test
{

// A top-down 32-bit DIB section selected into its own memory DC, filled with
// one colour (0xAARRGGBB as the DIB stores it: blue in the low byte).
class DibCanvas
{
public:
    DibCanvas(int width, int height, uint32_t fill = 0xFFFFFFFF);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return memory; }
    uint32_t at(int x, int y) const;
    uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFF; }
    void fill(uint32_t value);
    // Pixels in the rectangle whose colour differs from value (alpha ignored).
    int countOtherThan(const RECT& area, uint32_t value) const;
    int width() const { return w; }
    int height() const { return h; }

private:
    int w, h;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* bits = nullptr;
};

// A folder of its own under the temporary directory, removed with its files.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::wstring& path() const { return folder; } // ends in a backslash
    // Writes a PNG of width x height straight RGBA pixels (R, G, B, A bytes).
    std::wstring writePng(const wchar_t* name, int width, int height, const std::vector<uint8_t>& rgba);
    // Writes bytes as a file of the folder.
    std::wstring writeFile(const wchar_t* name, const std::vector<uint8_t>& bytes);

private:
    std::wstring folder;
    std::vector<std::wstring> files;
};

// A PNG of width x height straight RGBA pixels, in memory.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

// A zip archive whose entries are stored (not compressed), in memory.
struct ZipEntryForTest {
    std::string name; // with slashes, as archives keep names
    std::vector<uint8_t> data;
};
std::vector<uint8_t> MakeStoredZip(const std::vector<ZipEntryForTest>& entries);

// Makes CPaintManagerUI::GetMousePos answer point (through a window of its own).
void MoveMouseForTest(CPaintManagerUI& manager, POINT point);

} // namespace test
} // namespace SkinUI
