// The resource half of CPaintManagerUI: process-wide resource settings, fonts
// by index, images by name, default attribute lists, the resource-parent chain.
#include "ui/core/paint_manager/paint_manager.h"

#include <cwchar>

#include "ui/core/drawing/gdi_handles.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/skin/skin_number_text.h"
#include "ui/core/skin/ui_markup_file.h"
#include "ui/core/types/skin_ranges.h"

namespace SkinUI
{

// Keeps the process-wide settings that skin files are read with, and one paint manager's fonts,
// images and default attribute lists. The folder and zip setters each install ReadSkinFile as the
// markup reader, and ReadSkinFile reads from the folder, from an opened cached zip, or from the
// zip file on each read. Fonts sit in an owned array found by index or HFONT; images and attribute
// lists sit in name-keyed maps whose values the manager frees. Colours and the default font come
// from the top of the resourceParent chain. Fonts by HFONT or face, and attribute lists, come from
// the nearest manager in the chain that holds them. Font indexes from 1000 up go to CGlobalInfo's
// manager.
HINSTANCE CPaintManagerUI::s_instance = nullptr;
HINSTANCE CPaintManagerUI::s_resourceModule = nullptr;
CUIString CPaintManagerUI::s_resourcePath;
CUIString CPaintManagerUI::s_resourceZip;
bool CPaintManagerUI::s_resourceZipCached = false;
HZIP CPaintManagerUI::s_resourceZipHandle = nullptr;
CUIString CPaintManagerUI::s_defaultFontName;
CStdPtrArray CPaintManagerUI::s_plugins;

namespace
{

// Name stored in s_resourceZip while the archive comes from a buffer; SetResourceZipFromMemory
// compares against it to keep the first buffer.
const wchar_t kMemoryZipName[] = L"membuffer";

// Copies the stock GUI font's description and sets the charset to DEFAULT_CHARSET; every made font
// starts from it.
LOGFONTW stockGuiFont()
{
    LOGFONTW font = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfCharSet = DEFAULT_CHARSET;
    return font;
}

// A null face keeps the stock face. Faces are cut to LF_FACESIZE - 1 characters after
// zero-filling, so the name always ends in a terminator.
HFONT makeFont(const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    LOGFONTW font = stockGuiFont();
    if (face != nullptr) {
        wmemset(font.lfFaceName, 0, LF_FACESIZE);
        wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    }
    // A negative lfHeight asks GDI for a character height rather than a cell height;
    // MakeStockDefaultFont reads size back as -lfHeight.
    font.lfHeight = -size;
    if (bold)
        font.lfWeight += FW_BOLD;
    if (underline)
        font.lfUnderline = TRUE;
    if (italic)
        font.lfItalic = TRUE;
    return CreateFontIndirectW(&font);
}

// A record of a freshly made font, not measured yet.
void describeFont(CFontInfo& info, HFONT font, const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    info.font = font;
    info.faceName = face;
    info.size = size;
    info.bold = bold;
    info.underline = underline;
    info.italic = italic;
    // Zero metrics mark the record as unmeasured; MeasureFont fills them only while tmHeight is 0.
    info.metrics = TEXTMETRICW{};
}

} // namespace

CFontInfo::CFontInfo(const CFontInfo& other) = default;
CFontInfo& CFontInfo::operator=(const CFontInfo& other) = default;

// ---- process-wide settings

void CPaintManagerUI::CloseCachedZip()
{
    if (s_resourceZipHandle != nullptr)
        CloseZipResource(s_resourceZipHandle);
    // Cleared even when already null, so callers can reopen without checking.
    s_resourceZipHandle = nullptr;
}

// The markup reader installed by the resource setters. It reads the folder when no zip name is
// set, the handle when the zip is cached, and otherwise opens the zip file at folder plus zip name
// for this one read.
const wchar_t* CPaintManagerUI::ReadSkinFile(const wchar_t* name, std::vector<BYTE>& bytes)
{
    if (s_resourceZip.IsEmpty()) {
        CUIString path = s_resourcePath + name;
        return ReadMarkupFile(path, bytes);
    }
    if (s_resourceZipCached)
        return ReadMarkupZipEntry(s_resourceZipHandle, name, bytes);
    CUIString zipPath = s_resourcePath + s_resourceZip.GetData();
    return ReadMarkupZipFile(zipPath, name, bytes);
}

void CPaintManagerUI::SetInstance(HINSTANCE instance)
{
    s_instance = instance;
}

HINSTANCE CPaintManagerUI::GetInstance()
{
    return s_instance;
}

CUIString CPaintManagerUI::GetInstanceDir()
{
    if (s_instance == nullptr)
        return CUIString();
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(s_instance, path, MAX_PATH);
    wchar_t* lastSlash = wcsrchr(path, L'\\');
    if (lastSlash != nullptr)
        lastSlash[1] = 0;
    return CUIString(path);
}

HINSTANCE CPaintManagerUI::GetResourceModule()
{
    // Falls back to the instance when no separate resource module is set.
    return s_resourceModule != nullptr ? s_resourceModule : s_instance;
}

// Adds a backslash unless the path already ends in one or a slash, so "skins" becomes "skins\" and
// file names can be appended directly. An empty path stays empty.
void CPaintManagerUI::SetResourcePath(const wchar_t* path)
{
    SetMarkupFileReader(ReadSkinFile);
    s_resourcePath = path;
    const int length = s_resourcePath.GetLength();
    if (length > 0) {
        const wchar_t last = s_resourcePath.GetAt(length - 1);
        if (last != L'\\' && last != L'/')
            s_resourcePath += L'\\';
    }
}

const CUIString& CPaintManagerUI::GetResourcePath()
{
    return s_resourcePath;
}

void CPaintManagerUI::SetResourceZip(const wchar_t* name, bool cached)
{
    SetMarkupFileReader(ReadSkinFile);
    // Same name and mode is a no-op, so the cached handle is not reopened.
    if (s_resourceZip == name && s_resourceZipCached == cached)
        return;
    CloseCachedZip();
    s_resourceZip = name;
    s_resourceZipCached = cached;
    // A cached zip is opened once at the current resource path, so SetResourcePath must come
    // first. An uncached zip is looked up at folder plus name on every read.
    if (cached) {
        CUIString path = s_resourcePath + s_resourceZip.GetData();
        s_resourceZipHandle = OpenZipResource(path.GetData(), 0, ZIP_SOURCE_FILE);
    }
}

void CPaintManagerUI::SetResourceZipFromMemory(const void* buffer, unsigned int length)
{
    SetMarkupFileReader(ReadSkinFile);
    // Once a buffer is in use, later buffers are ignored until SetResourceZip names another
    // archive.
    if (s_resourceZip == kMemoryZipName)
        return; // the first buffer stays
    CloseCachedZip();
    s_resourceZip = kMemoryZipName;
    s_resourceZipCached = true;
    // The memory archive always counts as cached, so reads go through this handle.
    s_resourceZipHandle = OpenZipResource(buffer, length, ZIP_SOURCE_MEMORY);
}

const CUIString& CPaintManagerUI::GetResourceZip()
{
    return s_resourceZip;
}

bool CPaintManagerUI::IsResourceZipCached()
{
    return s_resourceZipCached;
}

HZIP CPaintManagerUI::GetResourceZipHandle()
{
    return s_resourceZipHandle;
}

void CPaintManagerUI::GetGlobalHsl(short& hue, short& saturation, short& luminance)
{
    // No setter: "colorhsl" leaves colours as they are.
    hue = 180;
    saturation = 100;
    luminance = 100;
}

CStdPtrArray* CPaintManagerUI::GetPlugins()
{
    return &s_plugins;
}

// ---- resource parent and colours

bool CPaintManagerUI::SetResourceParent(CPaintManagerUI* parent)
{
    // Walks up from the proposed parent and refuses it if this manager is already above it, so the
    // chain never loops. For example, with A under B, B.SetResourceParent(A) meets B and returns
    // false. A null parent always detaches.
    for (CPaintManagerUI* m = parent; m != nullptr; m = m->resourceParent) {
        if (m == this)
            return false;
    }
    resourceParent = parent;
    return true;
}

CPaintManagerUI* CPaintManagerUI::TopOfResourceChain()
{
    CPaintManagerUI* m = this;
    while (m->resourceParent != nullptr)
        m = m->resourceParent;
    return m;
}

const CPaintManagerUI* CPaintManagerUI::TopOfResourceChain() const
{
    // The non-const overload only reads the links, so casting away const changes nothing.
    return const_cast<CPaintManagerUI*>(this)->TopOfResourceChain();
}

DWORD CPaintManagerUI::GetDisabledFontColor() const
{
    // Each colour getter answers the top manager's value, so a child's own colour fields are not
    // consulted once it has a parent.
    return TopOfResourceChain()->disabledFontColor;
}

DWORD CPaintManagerUI::GetDefaultFontColor() const
{
    return TopOfResourceChain()->defaultFontColor;
}

DWORD CPaintManagerUI::GetLinkFontColor() const
{
    return TopOfResourceChain()->linkFontColor;
}

DWORD CPaintManagerUI::GetLinkHoverFontColor() const
{
    return TopOfResourceChain()->linkHoverFontColor;
}

DWORD CPaintManagerUI::GetSelectedColor() const
{
    return TopOfResourceChain()->selectedColor;
}

// ---- fonts

CFontInfo CPaintManagerUI::MakeStockDefaultFont()
{
    // Built from the stock GUI font, with s_defaultFontName as the face when one is set. The
    // record's size, bold, underline and italic are read back from the LOGFONT.
    LOGFONTW font = stockGuiFont();
    if (!s_defaultFontName.IsEmpty()) {
        wmemset(font.lfFaceName, 0, LF_FACESIZE);
        wcsncpy(font.lfFaceName, s_defaultFontName, LF_FACESIZE - 1);
    }
    CFontInfo info;
    info.font = CreateFontIndirectW(&font);
    info.faceName = font.lfFaceName;
    info.size = -font.lfHeight;
    info.bold = font.lfWeight >= FW_BOLD;
    info.underline = font.lfUnderline != 0;
    info.italic = font.lfItalic != 0;
    return info;
}

void CPaintManagerUI::MeasureFont(CFontInfo& info) const
{
    HDC dc = GetPaintDC();
    // Measures each font at most once, and only when a paint DC exists; otherwise it is retried on
    // the next lookup.
    if (info.metrics.tmHeight != 0 || dc == nullptr || info.font == nullptr)
        return;
    // Holds the font selected in the DC while the metrics are read from it.
    SelectedObject keep(dc, info.font);
    GetTextMetricsW(dc, &info.metrics);
}

void CPaintManagerUI::SetDefaultFont(const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    // The old default font is deleted only after the new one is made, so a failed
    // CreateFontIndirectW leaves the previous font working.
    size = ClampFontSize(size);
    HFONT font = makeFont(face, size, bold, underline, italic);
    if (font == nullptr)
        return;
    if (defaultFont.font != nullptr)
        DeleteObject(defaultFont.font);
    // Sets this manager's own default. GetDefaultFontInfo answers the top of the chain, so on a
    // child with a parent this is not what lookups return.
    describeFont(defaultFont, font, face, size, bold, underline, italic);
    MeasureFont(defaultFont);
}

CFontInfo* CPaintManagerUI::GetDefaultFontInfo()
{
    // The default font of the chain's top, measured on demand.
    CPaintManagerUI* top = TopOfResourceChain();
    top->MeasureFont(top->defaultFont);
    return &top->defaultFont;
}

HFONT CPaintManagerUI::AddFont(const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    size = ClampFontSize(size);
    HFONT font = makeFont(face, size, bold, underline, italic);
    if (font == nullptr)
        return nullptr;
    CFontInfo* info = new CFontInfo;
    describeFont(*info, font, face, size, bold, underline, italic);
    // When the array refuses the record, both the HFONT and the record are freed, so nothing leaks
    // and null is returned.
    if (!fonts.Add(info)) {
        DeleteObject(font);
        delete info;
        return nullptr;
    }
    MeasureFont(*info);
    return font;
}

HFONT CPaintManagerUI::GetFont(int index)
{
    return GetFontInfo(index)->font;
}

CFontInfo* CPaintManagerUI::GetFontInfo(int index)
{
    // Indexes from 1000 are handed to the global manager less 1000, so 1003 asks for its font 3.
    // Without a global manager they fall through to the local range check.
    if (index >= 1000) {
        CGlobalInfo* global = CGlobalInfo::GetInstance();
        if (global->HasPaintManager())
            return global->GetFontInfo(index - 1000);
    }
    // Out-of-range indexes, negative or beyond this manager's own array, answer the default font
    // rather than null, so GetFont never dereferences null. Parents' arrays are not searched by
    // index.
    if (index < 0 || index >= fonts.GetSize())
        return GetDefaultFontInfo();
    CFontInfo* info = static_cast<CFontInfo*>(fonts[index]);
    MeasureFont(*info);
    return info;
}

CFontInfo* CPaintManagerUI::GetFontInfo(HFONT font)
{
    // The nearest manager holding the handle wins; an unknown handle answers the default font.
    for (CPaintManagerUI* m = this; m != nullptr; m = m->resourceParent) {
        for (int i = 0; i < m->fonts.GetSize(); ++i) {
            CFontInfo* info = static_cast<CFontInfo*>(m->fonts[i]);
            if (info->font == font) {
                m->MeasureFont(*info);
                return info;
            }
        }
    }
    return GetDefaultFontInfo();
}

HFONT CPaintManagerUI::FindFont(const wchar_t* face, int size, bool bold, bool underline, bool italic)
{
    size = ClampFontSize(size); // as AddFont kept it
    for (CPaintManagerUI* m = this; m != nullptr; m = m->resourceParent) {
        for (int i = 0; i < m->fonts.GetSize(); ++i) {
            const CFontInfo* info = static_cast<const CFontInfo*>(m->fonts[i]);
            // Needs an exact match of face and every style flag. Unlike GetFontInfo, a miss
            // returns null instead of the default.
            if (info->faceName == face && info->size == size && info->bold == bold && info->underline == underline &&
                info->italic == italic)
                return info->font;
        }
    }
    return nullptr;
}

void CPaintManagerUI::RemoveAllFonts()
{
    // Frees each owned HFONT and record. The default font is not in this array; ReleaseResources
    // frees it separately.
    for (int i = 0; i < fonts.GetSize(); ++i) {
        CFontInfo* info = static_cast<CFontInfo*>(fonts[i]);
        DeleteObject(info->font);
        delete info;
    }
    fonts.Empty();
}

// ---- images

CImageInfo* CPaintManagerUI::AddImage(const wchar_t* name, const wchar_t* type, DWORD mask)
{
    if (name == nullptr)
        return nullptr;
    // A non-empty type means the image comes from a module resource, and then the name must start
    // with a digit.
    const bool fromResource = type != nullptr && type[0] != 0;
    CImageInfo* image = nullptr;
    if (fromResource) {
        if (name[0] < L'0' || name[0] > L'9')
            return nullptr;
        // The number ReadSkinDecimal reads from the name is cut to 16 bits, the size of an integer
        // resource id.
        const WORD id = static_cast<WORD>(ReadSkinDecimal(name));
        image = CRenderEngine::LoadImage(MAKEINTRESOURCEW(id), type, mask);
    } else {
        image = CRenderEngine::LoadImage(name, nullptr, mask);
    }
    if (image == nullptr)
        return nullptr;
    // The resource type is recorded only for resource images; file images keep whatever the loader
    // set.
    image->mask = mask;
    if (fromResource)
        image->resourceType = type;
    // When the map will not take the name, the loaded image is freed, so the map only holds images
    // it owns.
    if (!images.Insert(name, image)) {
        CRenderEngine::FreeImage(image);
        return nullptr;
    }
    return image;
}

CImageInfo* CPaintManagerUI::GetOrAddImage(const wchar_t* name, const wchar_t* type, DWORD mask)
{
    if (name == nullptr)
        return nullptr;
    if (void* found = images.Find(name))
        return static_cast<CImageInfo*>(found);
    if (AddImage(name, type, mask) == nullptr)
        return nullptr;
    // Looked up again so the answer is the pointer the map stores under the name.
    return static_cast<CImageInfo*>(images.Find(name));
}

void CPaintManagerUI::RemoveAllImages()
{
    // Walks keys by position until GetAt answers null, freeing each image before the map is
    // emptied.
    for (int i = 0; const wchar_t* key = images.GetAt(i); ++i)
        CRenderEngine::FreeImage(static_cast<CImageInfo*>(images.Find(key, false)));
    images.RemoveAll();
}

// ---- default attribute lists

void CPaintManagerUI::AddDefaultAttributeList(const wchar_t* className, const wchar_t* list)
{
    CUIString* copy = new CUIString(list);
    // A refused insert frees the copy, so the map owns every list it holds.
    if (!defaultAttributeLists.Insert(className, copy))
        delete copy;
}

const wchar_t* CPaintManagerUI::GetDefaultAttributeList(const wchar_t* className)
{
    // The nearest manager that has a list for the class wins; null when none in the chain has one.
    for (CPaintManagerUI* m = this; m != nullptr; m = m->resourceParent) {
        if (const CUIString* list = static_cast<CUIString*>(m->defaultAttributeLists.Find(className)))
            return list->GetData();
    }
    return nullptr;
}

void CPaintManagerUI::RemoveAllDefaultAttributeLists()
{
    for (int i = 0; const wchar_t* key = defaultAttributeLists.GetAt(i); ++i)
        delete static_cast<CUIString*>(defaultAttributeLists.Find(key, false));
    defaultAttributeLists.RemoveAll();
}

void CPaintManagerUI::ReleaseResources()
{
    // Nulled after deletion so a later SetDefaultFont does not delete it twice.
    if (defaultFont.font != nullptr) {
        DeleteObject(defaultFont.font);
        defaultFont.font = nullptr;
    }
    RemoveAllFonts();
    RemoveAllImages();
    RemoveAllDefaultAttributeLists();
}

} // namespace SkinUI
