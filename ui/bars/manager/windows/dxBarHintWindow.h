// The bar hint window and the layouts it shows.
//
// The bar manager shows the hint of the item, mark or caption button under
// the mouse in one process-wide hint window (the manager's ShowHintFor,
// ui/bars/manager/windows/dxBarHints.cpp). TdxBarHintWindow asks the manager's hint
// object for a layout (a view info) when it measures a hint, sizes itself
// to it, paints it and frees it when it is hidden. A plain hint is the
// short hint followed by the shortcut, " (Ctrl+O)", in the manager's font
// (or the system's status-bar font with UseSystemFont); an item with a
// screen tip shows the tip instead, in a window with rounded corners that
// stays up longer and comes a little sooner.
//
// Window thread only.
#pragma once

#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/hints/dxScreenTip.h"

#include "platform/graphics/graphics.h"

#include <memory>
#include <string>

class TcxCanvas;
class TdxBarHintWindow;
class TdxBarManager;
class TdxScreenTipPainter;

// ---------------------------------------------------------------------------
// Layouts
// ---------------------------------------------------------------------------

// The layout of one bar hint or screen tip, made by the object under the
// mouse and owned by the hint window that shows it.
class TdxBarCustomHintViewInfo : public TdxCustomHintViewInfo {
    AE_CLASS(TdxBarCustomHintViewInfo, TdxCustomHintViewInfo)
public:
    TdxBarCustomHintViewInfo() = default;

    // Whether the layout is a screen tip: false here.
    virtual bool GetWindowFlag() { return false; }
    // Tells the window GetWindowFlag (its ShowingScreenTip) and makes sure
    // the window has its handle, before the layout measures itself on it.
    virtual void PrepareHintWindow(TdxBarHintWindow* window);
};

// A plain hint's measuring and painting in the manager's font.
class TdxBarHintViewInfoHelper : public TdxHintViewInfoHelper {
    AE_CLASS(TdxBarHintViewInfoHelper, TdxHintViewInfoHelper)
public:
    // The text shown is text followed by suffix (empty when text is).
    TdxBarHintViewInfoHelper(TdxBarManager* manager, TPoint point, const std::wstring& suffix,
                             const std::wstring& text)
        : TdxHintViewInfoHelper(text, suffix, point), manager_(manager) {}

    TdxBarManager* Manager() const { return manager_; }
    // The system's status-bar font without a manager or while it uses the
    // system font; otherwise the manager's Font.
    void SetHintFont(TcxCanvas* canvas) override;

private:
    TdxBarManager* manager_;
};

// A plain hint: the hint text followed by the shortcut text.
class TdxBarHintViewInfo : public TdxBarCustomHintViewInfo {
    AE_CLASS(TdxBarHintViewInfo, TdxBarCustomHintViewInfo)
public:
    // manager may be nil (the system font is used then).
    TdxBarHintViewInfo(TdxBarManager* manager, TPoint cursorPos, const std::wstring& shortCutText,
                       const std::wstring& hintText)
        : Manager(manager), HintText(hintText), ShortCutText(shortCutText), CursorPos(cursorPos) {}

    TdxBarManager* Manager;
    std::wstring HintText;
    std::wstring ShortCutText;
    TPoint CursorPos;

    TdxBarHintViewInfoHelper* Helper() { return static_cast<TdxBarHintViewInfoHelper*>(ViewHelper()); }
    TdxCustomHintViewInfoHelper* CreateHelper() override;
    // The window also takes the shown text as its caption and the
    // application's hint colour.
    void PrepareHintWindow(TdxBarHintWindow* window) override;
};

// An item's screen tip (its header, description and footer bands) drawn by
// the manager's look-and-feel painter.
class TdxBarScreenTipViewInfo : public TdxBarCustomHintViewInfo {
    AE_CLASS(TdxBarScreenTipViewInfo, TdxBarCustomHintViewInfo)
public:
    // The tip is not owned; the header shows hintText (with the tip's
    // UseHintAsHeader) and shortCut after it.
    TdxBarScreenTipViewInfo(TdxBarManager* manager, TdxScreenTip* screenTip, const std::wstring& hintText,
                            const std::wstring& shortCut);
    ~TdxBarScreenTipViewInfo() override;

    TdxScreenTip* ScreenTip() const { return screenTip_; }
    bool GetWindowFlag() override { return true; }
    TdxCustomHintViewInfoHelper* CreateHelper() override;

private:
    TdxScreenTip* screenTip_;
    std::wstring hintText_;
    std::wstring shortCut_;
    std::unique_ptr<TdxScreenTipPainter> painter_;
};

// ---------------------------------------------------------------------------
// TdxBarHintWindow
// ---------------------------------------------------------------------------

// The bar manager's hint window: clInfoBk, its background erased before it
// paints, and shown at once, never animated.
class TdxBarHintWindow : public TcxBaseHintWindow {
    AE_CLASS(TdxBarHintWindow, TcxBaseHintWindow)
public:
    explicit TdxBarHintWindow(TComponent* owner);
    ~TdxBarHintWindow() override;

    // The layout of the hint being shown; nil while none is prepared (and
    // once the window is hidden).
    TdxBarCustomHintViewInfo* ViewInfo() const { return viewInfo_; }
    bool ShowingScreenTip() const { return showingScreenTip_; }
    void SetShowingScreenTip(bool value) { showingScreenTip_ = value; }

    // The window rectangle for hint: data is the bar manager, whose hint
    // object makes the layout (with the manager's current shortcut text);
    // without one a plain hint at the cursor. maxWidth is not used.
    TRect CalcHintRect(int maxWidth, const std::wstring& hint, void* data) override;
    // A screen tip's rectangle first grows by one pixel to the right and
    // down; then the base keeps it in the work area.
    void FitToWorkArea(TRect& rect) override;
    // A rounded rectangle over the whole window, corners 2 x 2 (the base
    // applies it for screen tips).
    void ApplyWindowRegion() override;
    bool ShowsScreenTip() override { return showingScreenTip_; }
    // Hiding frees the layout.
    void Dispatch(TMessage& message) override;

    // How long the manager keeps a shown hint (200000 ms for a screen tip,
    // else 10000 ms) and how long the mouse must rest before one shows (900
    // and 1000 ms).
    virtual int GetHideDelay();
    virtual int GetShowDelay();

protected:
    // Without a screen tip any window region goes first; then the layout
    // paints itself.
    void Paint() override;

private:
    TdxBarCustomHintViewInfo* viewInfo_ = nullptr;
    bool showingScreenTip_ = false;
};
