// CPaintManagerUI: one per skinned window. It owns the window's control tree,
// routes its messages and paints it (the control, input and painting blocks),
// and keeps the skin's fonts, images and default attribute lists together with
// the process-wide resource settings (the resources block).
#pragma once

#include <windows.h>

#include "ui/core/global_info.h"
#include "ui/core/ui_containers.h"
#include "ui/core/ui_geometry.h"
#include "ui/core/ui_string.h"

namespace SkinUI
{

class CControlUI;
class CPaintManagerUI;

// A font of a paint manager's table; a font is referred to by its index there.
struct CFontInfo {
    HFONT font = nullptr;
    CUIString faceName;
    int size = 0; // pixels
    bool bold = false;
    bool underline = false;
    bool italic = false;
    TEXTMETRICW metrics = {}; // tmHeight 0: not measured yet
};

// A decoded skin image: a top-down 32-bit DIB section of premultiplied
// blue, green, red, alpha pixels (CRenderEngine::LoadImage).
struct CImageInfo {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    CUIString resourceType; // the resource type it was loaded with; empty for files
    DWORD mask = 0;         // colour made transparent while loading; 0 = none
};

class CPaintManagerUI
{
public:
    // ---- resources
    // Process-wide resource settings: the module whose resources and folder the
    // framework uses, the skin folder and the resource zip.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    // The instance's folder with its trailing backslash; empty without an instance.
    static CUIString GetInstanceDir();
    // The resource module when one is set, else the instance.
    static HINSTANCE GetResourceModule();
    // A path not ending in a slash or backslash gets a backslash.
    static void SetResourcePath(const wchar_t* path);
    static const CUIString& GetResourcePath();
    // A zip file inside the resource path; cached keeps it open for the process.
    static void SetResourceZip(const wchar_t* name, bool cached = false);
    // A zip held in memory (name "membuffer"); the buffer must outlive the process's use of it.
    static void SetResourceZipFromMemory(const void* buffer, unsigned int length);
    static const CUIString& GetResourceZip();
    static bool IsResourceZipCached();
    // The open zip while the resource zip is cached, else null.
    static HANDLE GetResourceZipHandle();
    static void GetGlobalHsl(short& hue, short& saturation, short& luminance);
    static CStdPtrArray* GetPlugins();

    // Another manager whose fonts, images' colours and attribute lists this one
    // falls back on; refused (false) when it would make a loop.
    bool SetResourceParent(CPaintManagerUI* parent);
    CPaintManagerUI* GetResourceParent() const { return resourceParent; }

    // The getters read the top of the resource-parent chain; the setters write this manager.
    DWORD GetDisabledFontColor() const;
    void SetDisabledFontColor(DWORD color) { disabledFontColor = color; }
    DWORD GetDefaultFontColor() const;
    void SetDefaultFontColor(DWORD color) { defaultFontColor = color; }
    DWORD GetLinkFontColor() const;
    void SetLinkFontColor(DWORD color) { linkFontColor = color; }
    DWORD GetLinkHoverFontColor() const;
    void SetLinkHoverFontColor(DWORD color) { linkHoverFontColor = color; }
    DWORD GetSelectedColor() const;
    void SetSelectedColor(DWORD color) { selectedColor = color; }

    void SetDefaultFont(const wchar_t* face, int size, bool bold, bool underline, bool italic);
    // The default font of the top of the resource-parent chain.
    CFontInfo* GetDefaultFontInfo();
    // Appends a font (its index is its position); null when it cannot be made.
    HFONT AddFont(const wchar_t* face, int size, bool bold, bool underline, bool italic);
    // Index 1000 and above: the global manager's font (index - 1000) when
    // CGlobalInfo holds one; an index out of range: the default font.
    HFONT GetFont(int index);
    CFontInfo* GetFontInfo(int index);
    // The record of that handle here or up the resource-parent chain, else the default font.
    CFontInfo* GetFontInfo(HFONT font);
    // A font with exactly these properties here or up the chain; null when none.
    HFONT FindFont(const wchar_t* face, int size, bool bold, bool underline, bool italic);
    void RemoveAllFonts();

    // Loads an image under its name (type given: the name is a decimal
    // resource id); null when it cannot be loaded or the name is taken.
    CImageInfo* AddImage(const wchar_t* name, const wchar_t* type = nullptr, DWORD mask = 0);
    CImageInfo* GetOrAddImage(const wchar_t* name, const wchar_t* type = nullptr, DWORD mask = 0);
    void RemoveAllImages();

    // The first list given for a class stays.
    void AddDefaultAttributeList(const wchar_t* className, const wchar_t* list);
    // Here, then up the resource-parent chain; null when none.
    const wchar_t* GetDefaultAttributeList(const wchar_t* className);
    void RemoveAllDefaultAttributeLists();

    // Kept by the painting and input blocks; declared here because fonts are
    // measured on the paint DC and markup text tests links against the mouse.
    HDC GetPaintDC() const;
    POINT GetMousePos() const;

private:
    // ---- resources
    // Measures a font on this manager's paint DC when it has not been measured.
    void MeasureFont(CFontInfo& info) const;
    CPaintManagerUI* TopOfResourceChain();
    const CPaintManagerUI* TopOfResourceChain() const;
    void ReleaseResources();

    // Frees the resource tables when the manager goes, whatever its own
    // destructor does first.
    struct ResourceRelease {
        CPaintManagerUI& owner;
        ~ResourceRelease() { owner.ReleaseResources(); }
    };

    static HINSTANCE s_instance;
    static HINSTANCE s_resourceModule;
    static CUIString s_resourcePath;
    static CUIString s_resourceZip;
    static bool s_resourceZipCached;
    static HANDLE s_resourceZipHandle;
    static CUIString s_defaultFontName;
    static CStdPtrArray s_plugins;

    CPaintManagerUI* resourceParent = nullptr;
    DWORD disabledFontColor = 0xFFA7A6AA;
    DWORD defaultFontColor = 0xFF000000;
    DWORD linkFontColor = 0xFF0000FF;
    DWORD linkHoverFontColor = 0xFFD3215F;
    DWORD selectedColor = 0xFFBAE4FF;
    CFontInfo defaultFont = MakeStockDefaultFont();
    CStdPtrArray fonts;                         // CFontInfo*
    CStdStringPtrMap images{83};                // name -> CImageInfo*
    CStdStringPtrMap defaultAttributeLists{83}; // class name -> CUIString*
    ResourceRelease resourceRelease{*this};

    static CFontInfo MakeStockDefaultFont();
};

} // namespace SkinUI
