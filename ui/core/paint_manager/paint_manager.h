// CPaintManagerUI: one per skinned window. It owns the window's control tree,
// routes its messages and paints it (the control, input and painting blocks),
// and keeps the skin's fonts, images and default attribute lists together with
// the process-wide resource settings (the resources block).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "ui/core/control_tree/ui_interfaces.h"
#include "ui/core/resources/global_info.h"
#include "ui/core/resources/zip_resource.h"
#include "ui/core/types/ui_containers.h"
#include "ui/core/types/ui_geometry.h"
#include "ui/core/types/ui_string.h"

namespace SkinUI
{

class CControlUI;
class CPaintManagerUI;
struct CEventMsg;

// A font of a paint manager's table; a font is referred to by its index there.
struct CFontInfo {
    CFontInfo() = default;
    // Member-wise: a copy names the same HFONT, which the paint manager owns.
    CFontInfo(const CFontInfo& other);
    CFontInfo& operator=(const CFontInfo& other);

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
    // A path not ending in a slash or backslash gets a backslash. Setting the
    // path or the zip also makes CMarkup::LoadFromFile read skin files from
    // them (ReadSkinFile).
    static void SetResourcePath(const wchar_t* path);
    static const CUIString& GetResourcePath();
    // A zip file inside the resource path; cached keeps it open for the process.
    static void SetResourceZip(const wchar_t* name, bool cached = false);
    // A zip held in memory (name "membuffer"); the buffer must outlive the process's use of it.
    static void SetResourceZipFromMemory(const void* buffer, unsigned int length);
    static const CUIString& GetResourceZip();
    static bool IsResourceZipCached();
    // The open zip while the resource zip is cached, else null.
    static HZIP GetResourceZipHandle();
    // A skin file by name: below the resource path, or from the resource zip
    // (the cached one, or the zip file opened for this read); null or the
    // parser's failure message.
    static const wchar_t* ReadSkinFile(const wchar_t* name, std::vector<BYTE>& bytes);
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
    static void CloseCachedZip();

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
    static HZIP s_resourceZipHandle;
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

    // ---- controls and notifications
public:
    CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;
    // Deletes the queued controls and notifications, then the tree; the
    // resource tables go last.
    ~CPaintManagerUI();

    bool AttachRoot(CControlUI* control);
    bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
    // Drops every pointer to the control this manager keeps (the input
    // controls, timers, name, queued notifications, post-paint, search results,
    // option groups, deletion queue); a control calls it as it is deleted.
    void ForgetControl(CControlUI* control);
    // Detaches the control now and deletes it from the message loop.
    void QueueForDeletion(CControlUI* control);
    CControlUI* GetRoot() const;
    CControlUI* FindControl(const wchar_t* name) const;
    CStdPtrArray* FindControlsByClass(CControlUI* parent, const wchar_t* className);
    CStdPtrArray* GetClassSearchResults();
    void SetUsesVirtualWindows(bool use);
    bool UsesVirtualWindows() const;

    bool AddOptionGroup(const wchar_t* group, CControlUI* control);
    CStdPtrArray* GetOptionGroup(const wchar_t* group);
    void RemoveOptionGroup(const wchar_t* group, CControlUI* control);
    void RemoveAllOptionGroups();

    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    void SendNotify(CNotifyMsg& msg, bool async = false);
    void SendNotify(CControlUI* control, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0, bool async = false);

    static CControlUI* FindCallbackRegisterName(CControlUI* control, void* data);
    static CControlUI* FindCallbackByClass(CControlUI* control, void* data);
    static CControlUI* FindCallbackNeedsUpdate(CControlUI* control, void* data);

private:
    void DeleteQueuedControls();
    void DeliverQueuedNotifications();
    void DeliverNotify(CNotifyMsg& msg);

    HWND window = nullptr;
    CControlUI* root = nullptr;
    CControlUI* focus = nullptr;
    CControlUI* hover = nullptr;
    CControlUI* click = nullptr;
    CControlUI* keyPress = nullptr;
    bool usesVirtualWindows = false;
    CStdPtrArray notifiers;
    CStdPtrArray deletionQueue;
    CStdPtrArray asyncNotifications;
    CStdPtrArray classSearchResults;
    CStdStringPtrMap nameMap{83};
    CStdStringPtrMap optionGroups{83};
    static CStdPtrArray s_managers;

    // ---- input, focus and message loop
public:
    void Init(HWND hwnd);
    HWND GetPaintWindow() const;
    bool HandlePreMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    static bool TranslateMessage(const MSG* msg);
    static void MessageLoop();
    bool TranslateAccelerator(MSG* msg);

    bool AddPreMessageFilter(IMessageFilterUI* filter);
    bool RemovePreMessageFilter(IMessageFilterUI* filter);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    bool AddTranslateAccelerator(ITranslateAccelerator* translator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* translator);

    CControlUI* GetFocus() const;
    void SetFocus(CControlUI* control);
    void SetFocusDeferred(CControlUI* control);
    bool FocusNextTabStop(bool forward = true);
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const;
    CControlUI* FindControlAt(POINT pt) const;
    static WORD GetModifierKeyState();

    static CControlUI* FindCallbackAtPoint(CControlUI* control, void* data);
    static CControlUI* FindCallbackTabOrder(CControlUI* control, void* data);
    static CControlUI* FindCallbackShortcut(CControlUI* control, void* data);

private:
    // Builds the record and hands it to the control (its Event entry).
    void SendEvent(CControlUI* control, CEventMsg& event);
    bool HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void ShowToolTip(CControlUI* control);
    // The focused control loses the focus (EVENT_KILLFOCUS naming the gaining one, "killfocus").
    void DropFocus(CControlUI* gaining);
    bool OwnsControl(const CControlUI* control) const;

    POINT lastMousePos = {-1, -1};
    bool mouseTracking = false;
    bool captured = false;
    bool focusNeeded = false;
    HWND toolTipWindow = nullptr;
    TOOLINFOW toolTip = {};
    CStdPtrArray preMessageFilters;
    CStdPtrArray messageFilters;
    CStdPtrArray translateAccelerators;

    // ---- painting, window attributes and timers
public:
    void Invalidate(const RECT& rc);
    void SetLayoutNeeded();
    bool IsLayoutNeeded() const;
    bool AddPostPaint(CControlUI* control);
    bool RemovePostPaint(CControlUI* control);

    SIZE GetInitSize() const;
    void SetInitialSize(int cx, int cy);
    RECT GetSizeBox() const;
    void SetSizeBox(const RECT& rc);
    RECT GetCaptionRect() const;
    void SetCaptionRect(const RECT& rc);
    SIZE GetRoundCorner() const;
    void SetRoundCorner(int cx, int cy);
    SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const;
    void SetMaxInfo(int cx, int cy);
    void SetShowDirty(bool show);
    void SetBkTrans(bool layered);
    bool IsBkTrans() const;
    void SetAlpha(int opacity);
    int GetAlpha() const;

    bool SetTimer(CControlUI* control, UINT timerId, UINT elapse);
    bool KillTimer(CControlUI* control, UINT timerId);
    void KillTimers(CControlUI* control);
    void RemoveAllTimers();

private:
    bool HandlePaintMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void RunLayout(const RECT& client);
    void PaintLayered();
    void PaintDoubleBuffered();
    void ReleaseOffscreen();
    void ReleaseLayered();

    HDC paintDC = nullptr;
    HDC offscreenDC = nullptr;
    HDC layeredDC = nullptr;
    HBITMAP offscreenBitmap = nullptr;
    HBITMAP layeredBitmap = nullptr;
    int opacity = 255;
    bool firstLayout = true;
    bool layoutNeeded = false;
    bool offscreenPaint = true;
    bool layeredBackground = false;
    bool showDirty = false;
    SIZE minTrack = {0, 0};
    SIZE maxTrack = {0, 0};
    SIZE initialSize = {0, 0};
    RECT sizeBox = {0, 0, 0, 0};
    SIZE roundCorner = {0, 0};
    RECT caption = {0, 0, 0, 0};
    CStdPtrArray postPaintControls;
    CStdPtrArray timers;
    UINT lastTimerId = 4096;
    static HPEN s_borderPen;
};

} // namespace SkinUI
