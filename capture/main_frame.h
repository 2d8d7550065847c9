#pragma once

// The selection window: the frozen, dimmed desktop over the whole virtual
// screen, on which the user drags a selection, moves it and resizes it by
// its handles, with a readout of its corners and size. The toolbar appears
// beside a finished selection; a double click in it copies it and ends the
// capture, a right-button release ends the capture without copying.

#include "capture/capture_window.h"
#include "capture/edit_frame.h"
#include "capture/selection_canvas.h"

class ReadyFrame;

class Main : public CaptureWindow, public EditFrameOwner
{
public:
    // Takes the picture, covers the virtual screen with it and shows itself;
    // a picture that cannot be taken ends the capture with no bitmap.
    explicit Main(ReadyFrame* readyFrame);

    // The selection's pristine pixels onto the clipboard as CF_BITMAP.
    void copySelectionToClipboard() override;
    void closeAll();

    ReadyFrame* m_pReadyFrame;
    EditFrame* m_pEditFrame = nullptr;

protected:
    const wchar_t* GetWindowClassName() const override { return L"ScreenShot-Main"; }
    SkinUI::CUIString GetSkinFile() override { return LanguageSkinFile(L"screenshot\\Main.xml"); }
    void InitWindow() override;
    LRESULT OnDefaultKey(WPARAM key) override;
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT HandleOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void ForgetWindow() override;
    HWND ownerWindow() const override { return GetHWND(); }
    void forgetEditFrame() override { m_pEditFrame = nullptr; }

private:
    bool captureScreen();
    // Once shown, the window covers the virtual screen: put back when
    // something else has changed its place or size (a few times at most).
    void checkCoversTheScreen();
    // Makes the toolbar (hidden) and takes its size, once.
    void makeToolbar();
    void onPaint();
    void drawSelection(capture::SelPoint p);
    void setCursor(int resourceId);

    POINT m_ptOrigin = {0, 0};
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    int m_nToolbarWidth = 0;
    int m_nToolbarHeight = 0;
    bool m_bDragging = false;
    capture::SelPoint m_ptReference;
    capture::SelPoint m_ptPrevious;
    capture::SelPoint m_ptAnchor;
    int m_nDragMode = capture::DRAG_NEW;
    capture::SelRect m_rcSelection;
    capture::SelectionCanvas m_canvas; // the pristine, dimmed and displayed pictures
    HCURSOR m_hCursor = nullptr;
    HFONT m_hFont = nullptr;
    bool m_bCaptured = false;
    int m_nScreenRestoresLeft = 0;
    bool m_bScreenRestorePending = false;
};
