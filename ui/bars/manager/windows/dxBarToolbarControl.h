// The window of one toolbar (the main menu is one too). TdxBarDockedControl
// is the toolbar base window: it knows its bar, the window that had the
// focus before the toolbar took the keyboard, the last non-client hit test,
// and keeps the internal lock that marks the window as placed by the
// program rather than dragged by the user. TdxBarControl is the toolbar
// itself: a row of item controls docked in a dock site (or, once floating
// toolbars exist, in a small window of its own). It lays its controls out in
// one line (the most recently used links first, the rest hidden behind its
// mark) or in several rows that wrap by groups, computes its minimum,
// maximum and preferred sizes for every docking edge, and writes its
// position back into the bar.
//
// On screen a docked toolbar has a frame from its painter (its border and
// drag grip, or a size grip for a status-bar-like toolbar), paints its
// controls, separators and mark, hot-tracks and presses its controls,
// answers the keys of the bars' keyboard hook and Ctrl+Tab, and never takes
// the focus or the activation. The mark at its end asks the design
// controller for the quick-customization popup.
//
// A floating toolbar is a popup window owned by the manager's owner, with
// a caption and a close button, sized by its edges; a press on its caption
// or empty space (or on a docked toolbar's grip) drags it, and a double
// click there floats or docks it.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/controls/dxFading.h"

#include <windows.h>

#include <array>
#include <memory>

class TcxObjectLink;
class TdxBarControl;
class TdxBarPopupControl;

// A floating toolbar window asks itself to come back above its owner
// (posted once the owner's activation has run its course).
inline constexpr UINT WM_DXBAR_RAISEFLOATING = WM_APP + 212;
class TdxDockCol;
class TdxDockControl;

// (cx, cy) read along and across a row: X is cx and Y is cy, exchanged when
// Reverse (a toolbar docked at the left or right).
struct TReverseSize {
    TSize Size{};
    bool Reverse = false;
    LONG& X() { return Reverse ? Size.cy : Size.cx; }
    LONG& Y() { return Reverse ? Size.cx : Size.cy; }
};

// ---------------------------------------------------------------------------
// TdxBarDockedControl
// ---------------------------------------------------------------------------

class TdxBarDockedControl : public TCustomdxBarControl {
    AE_CLASS(TdxBarDockedControl, TCustomdxBarControl)
public:
    // What the last WM_NCHITTEST found: 0 nothing special, 1 client (a
    // control, the mark), 2 the drag grip, empty space or an inert control,
    // 10 to 15 the edges of a floating toolbar, 17 the size grip, 20 the
    // close button.
    static constexpr int htNone = 0;
    static constexpr int htClient = 1;
    static constexpr int htDrag = 2;
    static constexpr int htSizeGrip = 17;
    static constexpr int htCloseButton = 20;

    explicit TdxBarDockedControl(TComponent* owner) : TCustomdxBarControl(owner) {}

    TdxBar* Bar() const { return bar_; }
    TdxBar* GetBar() const { return bar_; }
    // The window shows bar's links.
    virtual void SetBar(TdxBar* bar);

    // Raised while the program places the window (not the user's drag).
    void BeginInternal() { ++internalLock_; }
    void EndInternal() { --internalLock_; }
    bool IsInternallyLocked() const { return internalLock_ > 0; }

    int HitTest() const { return hitTest_; }
    // The window that had the focus when the toolbar became active.
    HWND FocusBeforeActivation() const { return focusBeforeActivation_; }

    // --- Caption buttons, in their table order ---
    // A press in the non-client area closes open menus first, unless the
    // window lies in a popup window.
    virtual bool ClosesMenusOnNCClick();
    // The index of the caption button at point (window coordinates); -1
    // when there is none. The bar's own buttons count from 0
    // (ui/bars/manager/model/dxBarCaptionButtons.cpp).
    virtual int GetCaptionButtonAtPos(const TPoint& point);
    virtual bool HasCaptionButtons();
    virtual void BeforeCaptionButtonClick() {}
    // BeforeCaptionButtonClick, then the click of the button at index.
    virtual void CaptionButtonClick(int index);
    // The hot and pressed looks of the caption buttons follow point (window
    // coordinates) while the button at index is held (pressed) or the mouse
    // moves.
    virtual void UpdateCaptionButtons(const TPoint& point, bool pressed, int index);
    virtual void CaptionButtonsLayoutChanged() {}

    // Whether the selected control's width is being dragged in customizing
    // mode (an edit's edge).
    bool IsResizingItem() const { return resizingControl_ != nullptr; }

protected:
    void WndProc(TMessage& message) override;
    void Resize() override;
    // A customizing press on the resize zone of the control it selected
    // starts resizing that control instead of waiting for a drag.
    void StartDragDetect(const TPoint& point, bool wasDesignSelected) override;
    // The caption buttons lose their hot look.
    void MouseLeave() override;
    TPoint ScreenToWindow(const TPoint& screen);

    int hitTest_ = htNone;
    HWND focusBeforeActivation_ = nullptr;

private:
    // Holds the mouse on the caption button at index, pressed at point
    // (window coordinates), until the release; a release over the same
    // button clicks it.
    void CaptionButtonPressLoop(int index, const TPoint& point);

    // Customizing mode: a press on the resize zone of the selected control
    // drags its width until the release (accepted) or the loss of the
    // capture (dropped); whether the press started it.
    bool StartItemResizing(const TPoint& point);
    void EndItemResizing(bool accept);
    // The selected control when point lies in its resize zone.
    TdxBarItemControl* ResizableControlAt(const TPoint& point);

    TdxBar* bar_ = nullptr;
    int internalLock_ = 0;
    TdxBarItemControl* resizingControl_ = nullptr;
};

// ---------------------------------------------------------------------------
// Fading helpers
// ---------------------------------------------------------------------------

// The fade of a toolbar's mark between its normal and hot looks. It gives
// images only while the painter offers the fading interface.
class TdxBarControlMarkFadingHelper : public TdxFadingObjectHelper {
    AE_CLASS(TdxBarControlMarkFadingHelper, TdxFadingObjectHelper)
public:
    explicit TdxBarControlMarkFadingHelper(TdxBarControl* owner) : owner_(owner) {}
    TdxBarControl* Owner() const { return owner_; }

    // The toolbar can fade, shows its mark and its popup is not open.
    bool IsFadingPossible() override;
    void RepaintFadeFrame() override;
    void GetFadeImages(TBitmap*& normal, TBitmap*& hot) override;

private:
    TdxBarControl* owner_;
};

// The fade of one MDI button (0 minimize, 1 restore, 2 close) of a main
// menu bar.
class TdxBarControlMDIButtonFadingHelper : public TdxFadingObjectHelper {
    AE_CLASS(TdxBarControlMDIButtonFadingHelper, TdxFadingObjectHelper)
public:
    TdxBarControlMDIButtonFadingHelper(TdxBarControl* owner, int button) : owner_(owner), button_(button) {}
    TdxBarControl* Owner() const { return owner_; }
    int Button() const { return button_; }

    // The toolbar can fade and has an MDI button area.
    bool IsFadingPossible() override;
    void RepaintFadeFrame() override;
    void GetFadeImages(TBitmap*& normal, TBitmap*& hot) override;
    // Nothing unless IsFadingPossible.
    void StartFadeIn();
    void StartFadeOut();

private:
    TdxBarControl* owner_;
    int button_;
};

// ---------------------------------------------------------------------------
// TdxBarControlViewInfo
// ---------------------------------------------------------------------------

class TdxBarControlViewInfo : public TCustomdxBarControlViewInfo {
    AE_CLASS(TdxBarControlViewInfo, TCustomdxBarControlViewInfo)
    AE_CONSTRUCTORS(TdxBarControlViewInfo, TConstructorArgs<TCustomdxBarControl*>)
public:
    using TCustomdxBarControlViewInfo::TCustomdxBarControlViewInfo;
    // The placed controls and the separators before the controls that
    // start a group: a line across the toolbar between two rows (or above a
    // control within its column), else a line before the control within
    // its row.
    void Recalc() override;
};

// ---------------------------------------------------------------------------
// TdxBarControl
// ---------------------------------------------------------------------------

class TdxBarControl : public TdxBarDockedControl {
    AE_CLASS(TdxBarControl, TdxBarDockedControl)
public:
    // The toolbar's helper, and its mark's (made on the first request,
    // released with the window).
    TClass GetAccessibilityHelperClass() override;
    IdxBarAccessibilityHelper* MarkIAccessibilityHelper() {
        return markAccessibilityHelper_.Get(GetMarkAccessibilityHelperClass(), this);
    }
    virtual TClass GetMarkAccessibilityHelperClass();
    // Makes the fading helpers of the mark and of the three MDI buttons.
    explicit TdxBarControl(TComponent* owner);
    ~TdxBarControl() override;
    // Leaves the dock site's rows first.
    void BeforeDestruction() override;

    void SetBar(TdxBar* bar) override;

    // --- Dock site ---
    TdxDockControl* DockControl() const { return dockControl_; }
    // The site may ask for another buffering of the window's painting.
    void SetDockControl(TdxDockControl* value);
    bool IsDocked() { return DockingStyle() != dsNone; }
    bool IsDockedHorizontally() { return DockingStyle() == dsTop || DockingStyle() == dsBottom; }
    // The column of the window in its site's rows; nil (index 0) when
    // floating or without a bar or site.
    TdxDockCol* GetDockColumn();
    int GetDockColumnIndex();
    int GetDockRowIndex();

    // --- Layout state the dock site's row layout fills ---
    int MinRowLength = 0;
    int MaxRowLength = 0;
    // Some links are not shown.
    bool Truncated = false;
    int NewLeft = 0, NewTop = 0, NewWidth = 0, NewHeight = 0;
    // Moves the window to the New bounds when they differ from its own.
    void ApplyNewBounds();
    bool SavingPosition() const { return savingPosition_; }
    // The mark's extent, whether or not the mark is shown now.
    int MarkExtent() const { return markExtent_; }
    bool Moving() const { return moving_; }

    // --- Floating and dragging (ui/bars/manager/windows/dxBarFloating.cpp) ---
    // Where the cursor held the window when a drag began: (offset from the
    // window's left, window width) and (offset from its top, height).
    struct TGrab {
        int Offset = 0;
        int Extent = 0;
    };
    TGrab GrabX, GrabY;
    // The drag begins (the windowed controls give up their editors, the
    // window becomes the bars collection's moving window) or ends (the
    // editors come back and the position is saved).
    void SetMoving(bool value);
    // The window takes a docking style and dock site: it is made again for
    // the new state (while dragging, within the drag).
    void ChangeDocking(TdxBarDockingStyle style, TdxDockControl* dockControl);
    // The bar's AlphaBlendValue while floating or dragged, else opaque.
    void UpdateWindowEffects() override;
    // The window size for a docking style, as a drag shows it.
    void GetDockedSize(TdxBarDockingStyle style, TSize& size);
    // Where the cursor holds the window in a docking style: the grab point
    // of the drag's start in its own style, else the grab ratios applied to
    // that style's size.
    void GetGrabPoint(TdxBarDockingStyle style, TPoint& point);
    // A double click on the caption or grip: a docked bar floats, a
    // floating bar goes back to where it was docked (the top site in a new
    // last row when it never was), unless the manager refuses.
    void ToggleDocking();
    // The 50 ms timer that returns the hot mark of a floating caption to
    // normal once the cursor has left it.
    void StartMarkHintTimer();
    void StopMarkHintTimer();
    static constexpr UINT_PTR MarkHintTimerId = 1;

    // --- Sizes (client sizes, for a docking style; dsNone: floating) ---
    virtual int GetMinWidth(TdxBarDockingStyle style);
    virtual int GetMinHeight(TdxBarDockingStyle style);
    virtual int GetMaxWidth(TdxBarDockingStyle style);
    virtual int GetMaxHeight(TdxBarDockingStyle style);
    // The client size for length along the rows.
    virtual void CalcBarSize(TdxBarDockingStyle style, int length, TSize& size);
    // The same with length across the rows; bounded keeps the last layout
    // that stayed below length.
    void CalcBarSizeAcross(TdxBarDockingStyle style, int length, TSize& size, bool bounded);
    // Walks the shown links along one line up to limit.
    void MeasureLine(int limit, bool vertical, TSize& size, bool& truncated);
    // Multi-line sizing: the row breaks are kept in the controls'
    // StartsNewRow flags.
    void CalcWrappedSize(TdxBarDockingStyle style, int length, TSize& size, bool acrossRows, bool bounded);
    void CalcMultiLineSize(TdxBarDockingStyle style, int length, TSize& size);

    // --- Queries ---
    virtual bool WrapsWhenEmpty() { return false; }
    virtual bool CanDock();
    virtual bool IsEnabledAndVisible();
    virtual bool CanWrapItems();
    // The class of the More Buttons popup the mark opens for this toolbar:
    // TdxBarQuickControl or a class derived from it.
    virtual TClass GetQuickControlClass();
    virtual bool AllowsCloseButton() { return true; }
    virtual bool HasCloseButton();
    // A main menu bar while the manager's active MDI child is maximized and
    // has a system menu.
    virtual bool ShowsMDIButtons();
    bool HasMDIButtonsArea();
    void GetMDIButtonsSize(TSize& size);
    int GetMDIButtonsWidth();
    int GetMDIButtonsHeight();
    virtual std::wstring GetCaption();
    virtual TFont* GetBarFont();
    // The floating caption's colours from the painter, the caption's with
    // whether the manager's main form is active.
    TColor GetCaptionColor();
    TColor GetCaptionTextColor();
    // A client point of the window on the screen.
    void ClientToScreenPoint(const TPoint& point, TPoint& screen);
    // The drop shadow builds its parts again.
    void RefreshShadow();

    // --- Position ---
    // Writes the window's place into the bar: docked (with its site's
    // style, its row's OneOnRow, DockedLeft and DockedTop) or floating.
    // Nothing while the bar is hidden, while moving or while the manager is
    // being destroyed; the docked place also not while the site destroys
    // its bar windows or the manager creates them.
    void SaveBarPosition();
    // SWP_FRAMECHANGED, then Rebuild.
    void RecalcFrame();
    // The painter changed: the drawing constants and the frame again (a
    // floating window is made again).
    void UpdateStyle();
    // While the manager's update lock holds, the bar is marked changed and
    // repaints when the lock ends.
    void Repaint() override;
    // SWP_FRAMECHANGED only.
    void UpdateFrame();
    static TSize OrientSize(int a, int b, bool vertical) { return vertical ? TSize{b, a} : TSize{a, b}; }

    // --- TCustomdxBarControl ---
    void HideWindow() override;
    bool CanFade() override;
    void UpdateLayout() override;
    void CalcDrawingConsts() override;
    void CalcToolbarControlsPositions() override;
    void RequestAsyncRebuild() override;
    bool UsesRestSpace(TdxBarItemControl* control) override;
    bool IsFlatView() override;
    bool IsLocked() override;
    void DoRebuild(bool full) override;
    void GetItemRect(TdxBarItemControl* control, TRect& r) override;
    TRegionHandle CreateItemControlRegion(TdxBarItemControl* control) override;
    int GetSeparatorSize() override;
    TBitmap* GetBackgroundBitmap() override;
    TClass GetViewInfoClass() override { return TdxBarControlViewInfo::StaticClass(); }
    TObject* GetDesignObject() override { return Bar(); }
    TCustomForm* GetParentForm() override;
    TFont* GetEditFont() override;
    void SetDockingStyle(TdxBarDockingStyle style) override;
    void AssignFont() override;
    // Takes the bar's font and measures and lays the links out with it.
    void RefreshFont();
    bool IsVertical() override { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }
    bool IsTextRotated() override;
    int GetBarKind() override { return dxBarKindToolbar; }
    void WindowPosChanged(const WINDOWPOS& windowPos) override;
    bool IsMainMenu() override;
    bool IsStatusBar() override;
    bool IsMarkVisible() override;
    void RepaintItemControl(TdxBarItemControl* control) override;
    // r of dc (client coordinates, or window coordinates without
    // shiftByClientOffset) with the toolbar's background.
    void DrawBackground(HDC dc, const TRect& r, bool shiftByClientOffset, TColor color, HBRUSH brush) override;
    HBRUSH GetBackgroundBrush() override;
    bool HasBackgroundImage() override;
    // Without a painter of its own or a parent window: its dock site's.
    TdxBarPainter* GetPainter() override;
    bool HasCustomBackground() override;
    // Where a dragged link would go: the base answer, else the row under
    // the point (after its last control, or before the centred or
    // right-aligned control the point lies before).
    bool GetDropPosition(const TPoint& point, TdxBarItemLink*& link, bool& before) override;
    // A toolbar whose bar allows customizing takes drops; a point off every
    // link counts for the nearest control's link.
    bool CanCustomizeHere() override;
    void HitTestForDrop(const TPoint& point, TdxBarItemLink*& link, bool& inGroupGap, bool& atStart,
                        bool& vertical) override;

    // --- Frame (client coordinates unless said otherwise) ---
    // The size grip shows: decided at each WM_NCCALCSIZE from the bar.
    bool HasSizeGrip() const { return hasSizeGrip_; }
    // The drag grip: the area left of (above, docked at a side) the client
    // area of a docked toolbar with a border; empty otherwise.
    virtual void GetGripRect(TRect& r);
    // Right of the client area at its bottom, the painter's grip size.
    void GetSizeGripRect(TRect& r);
    void GetCaptionRect(TRect& r);
    // Empty unless HasCloseButton.
    void GetCloseButtonRect(TRect& r);
    void GetCloseButtonRectInWindow(TRect& r);
    void GetMarkRect(TRect& r) override;
    TRect GetMarkScreenRect();
    TRect GetMarkRectInWindow();
    void GetClientOffset(TPoint& point) override;
    // Docked: the window's bounds cut to the site's client area.
    TRect GetTrackingRect() override;
    bool PaintsNonClient() override;
    // Off-screen while another manager customizes, so that the hatch
    // covers the frame without flicker.
    HDC BeginNCPaint(HRGN region) override;
    void EndNCPaint(HDC dc) override;
    void PaintNonClient(HDC dc) override;
    virtual void DrawNonClientParts(HDC dc);
    // The window text := the caption, and the frame repaints.
    virtual void UpdateCaption();
    int CloseButtonState() const { return closeButtonState_; }
    void SetCloseButtonState(int state);

    // --- MDI buttons of a main menu bar ---
    void GetMDIButtonRect(int index, TRect& r);
    // Each button of set (bit n: button n), unless its fade paints a frame;
    // exclude takes each out of the canvas clip region.
    void DrawMDIButtons(unsigned set, bool exclude);
    // All shown buttons, without exclusion.
    void RedrawMDIButtons();
    // Minimize and close follow the active child's system menu (the
    // command present without any of flags); restore, and close shown
    // alone, are always enabled.
    bool IsMDIButtonEnabled(int index, UINT flags);
    // The state the painter gets for a button: 1 disabled, else 0 normal,
    // 2 hot, 3 pressed with the cursor off it, 4 pressed under the cursor.
    int MDIButtonDrawState(int index);

    // --- Mark ---
    // 1 while the mark is the keyboard navigation's selection, else
    // MarkDrawState.
    int GetMarkDrawState() override;
    // 0 normal, 1 hot, 2 pressed: pressing asks the design controller for
    // the quick-customization popup.
    void SetMarkState(int state) override;
    // A press or double click on the mark opens or closes its popup.
    void ToggleMark(const TPoint& point);
    bool HasCaptionMark();
    void InvalidateMark();
    // "More Buttons", the hint of the mark.
    virtual std::wstring GetMarkCaption();
    std::wstring GetBarHintText() override { return GetMarkCaption(); }
    virtual bool AllowsQuickCustomizing();
    bool AllowsCustomizing() override;
    TdxBarControlMarkFadingHelper* MarkFadingHelper() const { return markFadingHelper_.get(); }
    // --- Quick customization (ui/bars/manager/windows/dxBarQuickCustomization.cpp) ---
    // The mark's popup while it is open.
    TdxBarPopupControl* QuickPopup() const { return quickPopup_; }
    // The popup goes: the mark is no longer pressed.
    void QuickPopupGone(TdxBarPopupControl* popup);
    // Copies of the links that are not shown or did not fit, then (when
    // quick customizing is allowed) "&Add or Remove Buttons".
    virtual void PopulateMarkPopup(TdxBarPopupControl* popup);
    void AddCustomizeButton(TdxBarPopupControl* popup);
    // One check entry per available link of this manager, then "&Reset
    // Toolbar" and "&Customize..." as the manager and the bar allow.
    void PopulateCustomizeMenu(TdxBarItemLinks* links);
    // Outside customizing: the list of toolbars at the cursor.
    void ShowCustomizePopup(TdxBarItemControl* control) override;
    TdxBarControlMDIButtonFadingHelper* MDIButtonFadingHelper(int index) const {
        return mdiButtonFadingHelpers_.at(index).get();
    }

    // --- Painting ---
    virtual void PaintBar();
    virtual void DrawBarBackground();
    void DrawSeparators();
    // In the designer, the toolbar selected there is framed: two pixels in
    // the window-text colour when the design controller asks for the
    // default look, else dotted.
    void DrawDesignFrame(HDC dc);
    virtual void DrawSeparator(const TRect& r, bool horizontal);
    void DrawMark();

    // --- Activation and the keyboard ---
    virtual bool ResetsFocusedBar() { return true; }
    // The dock site's form when docked, else the manager's owner form:
    // brought up when the toolbar becomes active.
    TCustomForm* GetActivationForm();
    void SelectAndActivate(TdxBarItemControl* control) override;
    void DeselectAndDeactivate() override;
    void SelectItemControl(TdxBarItemControl* control) override;
    // Escape closes the chain (reason 3); Enter clicks.
    bool ProcessKeyDown(WORD key, TShiftState shift) override;
    bool IsMouseAway(bool checkUnmoved) override;

    // --- TdxBarDockedControl ---
    int GetCaptionButtonAtPos(const TPoint& point) override;
    void CaptionButtonClick(int index) override;
    void UpdateCaptionButtons(const TPoint& point, bool pressed, int index) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WndProc(TMessage& message) override;
    void Paint() override;

    void DoMouseDown(TMouseButton button, TShiftState shift, bool inClient, TdxBarItemControl* control,
                     const TPoint& point) override;
    void DoMouseMove(TShiftState shift, const TPoint& point, TdxBarItemControl* control) override;
    void MouseLeave() override;
    // A release ends a press on an MDI button: the command of the button
    // under the release, or the close-button event.
    void LButtonUp(const TPoint& point) override;
    // An active toolbar keeps its selection over empty space.
    bool CanHotTrackAt(const TPoint& point, TdxBarItemControl* control) override;
    void PressItemControl(TdxBarItemControl* control) override;
    // Without a control the toolbar leaves its keyboard mode first.
    void DesignSelect(TdxBarItemControl* control, TMouseButton button, TShiftState shift) override;
    void SetIsActive(bool value) override;
    void DoCloseUp(std::uint8_t reason) override;

private:
    TdxBarAccessibilityHelperHolder markAccessibilityHelper_;
    // One shown link's control, made when it has none.
    TdxBarItemControl* ControlOf(TdxBarItemLink* link);
    // Its control's size in the bar; empty when it has no control.
    TSize ControlSize(TdxBarItemLink* link);
    // The row of item rectangles from rowFirst to rowLast, centred across
    // the row of thickness rowThick.
    void FinishRow(int rowFirst, int rowLast, int rowThick, bool vertical);
    // The widest (or tallest) control of the full list; with none, the
    // glyph-size answer for a docked toolbar.
    int GetLargestControlSize(bool width, bool docked);
    // The minimum and maximum extents along the width (alongWidth) or the
    // height, for a docking style.
    int GetMinLength(TdxBarDockingStyle style, bool alongWidth);
    int GetMaxLength(TdxBarDockingStyle style, bool alongWidth);
    // The single-line size for length along the line (vertical: a toolbar
    // docked at the left or right).
    void CalcSingleLineSize(TdxBarDockingStyle style, int length, bool vertical, TSize& size);

    // The steps of the window procedure.
    void HandleNcCalcSize(TMessage& message);
    void HandleNcHitTest(TMessage& message);
    void HandleDestroy(TMessage& message);
    // Floating only: edges snap to the controls' layout, corners do not
    // size, the caption stays reachable.
    void HandleSizing(TMessage& message);
    void HandleGetMinMaxInfo(TMessage& message);
    // Floating only: a window outside every work area comes back onto the
    // work area of the monitor under the cursor.
    void HandleWindowPosChanging(TMessage& message);
    // The floating branch of WM_NCHITTEST, with the inherited answer.
    void FloatingHitTest(TMessage& message, LRESULT inherited, const TPoint& client);
    void HandleMarkHintTimer();
    // Whether a control at a point takes a press: it exists and can be
    // hot-tracked (any control while customizing).
    bool ControlCounts(TdxBarItemControl* control);
    bool IsPointOnMDIButton(const TPoint& point);
    bool IsPointInMark(const TPoint& point);
    void DrawMDIButton(int index, bool hot, bool pressed);

    TdxDockControl* dockControl_ = nullptr;
    // The press on an MDI button, shared by every toolbar window of the
    // process: only one can be pressed at a time.
    struct TMDIPress {
        bool Pressed = false;
        bool Hot = false;
        int PressedIndex = 0;
        int HotIndex = 0;
    };
    static TMDIPress mdiPress_;
    // The MDI button under point (client coordinates) among the shown ones
    // enabled for flags; -1 when none.
    int MDIButtonAt(const TPoint& point, UINT flags);
    int mdiButtonWidth_ = 0;
    int mdiButtonHeight_ = 0;
    bool moving_ = false;
    UINT_PTR markHintTimer_ = 0;
    bool savingPosition_ = false;
    bool hasSizeGrip_ = false;
    int closeButtonState_ = 0;
    // While another manager customizes, the frame is drawn off screen.
    TBitmapHandle ncBitmap_;
    TMemoryDC ncBitmapDC_;
    HGDIOBJ ncOldBitmap_ = nullptr;
    TRegionHandle ncClipRegion_;
    // The manager's focused bar window before this one took the keyboard.
    TcxObjectLink* previousFocusedBar_ = nullptr;
    TdxBarPopupControl* quickPopup_ = nullptr;
    std::unique_ptr<TdxBarControlMarkFadingHelper> markFadingHelper_;
    std::array<std::unique_ptr<TdxBarControlMDIButtonFadingHelper>, 3> mdiButtonFadingHelpers_;
};

// The toolbar window of bar; nil when it has none.
TdxBarControl* dxBarToolbarWindow(TdxBar* bar);
