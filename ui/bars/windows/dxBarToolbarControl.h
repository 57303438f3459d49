// The window of one toolbar (the main menu is one too). TdxBarDockedControl
// is the toolbar base window: it knows its bar and keeps the internal lock
// that marks the window as placed by the program rather than dragged by the
// user. TdxBarControl is the toolbar itself: a row of item controls docked
// in a dock site (or, once floating toolbars exist, in a small window of its
// own). It lays its controls out in one line (the most recently used links
// first, the rest hidden behind its mark) or in several rows that wrap by
// groups, computes its minimum, maximum and preferred sizes for every
// docking edge, and writes its position back into the bar.
//
// Its frame, mark, painting and input, the floating window and dragging
// join in their own steps; until then a toolbar window has no frame and is
// drawn by the base window.
//
// Window thread only.
#pragma once

#include "ui/bars/windows/dxBarControl.h"

#include <windows.h>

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
    explicit TdxBarDockedControl(TComponent* owner) : TCustomdxBarControl(owner) {}

    TdxBar* Bar() const { return bar_; }
    // The window shows bar's links.
    virtual void SetBar(TdxBar* bar);

    // Raised while the program places the window (not the user's drag).
    void BeginInternal() { ++internalLock_; }
    void EndInternal() { --internalLock_; }
    bool IsInternallyLocked() const { return internalLock_ > 0; }

private:
    TdxBar* bar_ = nullptr;
    int internalLock_ = 0;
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
    explicit TdxBarControl(TComponent* owner) : TdxBarDockedControl(owner) {}
    // Leaves the dock site's rows first.
    void BeforeDestruction() override;

    void SetBar(TdxBar* bar) override;

    // --- Dock site ---
    TdxDockControl* DockControl() const { return dockControl_; }
    void SetDockControl(TdxDockControl* value) { dockControl_ = value; }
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
    virtual bool AllowsCloseButton() { return true; }
    virtual bool HasCloseButton();
    virtual bool ShowsMDIButtons() { return false; }
    bool HasMDIButtonsArea();
    void GetMDIButtonsSize(TSize& size);
    int GetMDIButtonsWidth();
    int GetMDIButtonsHeight();
    virtual std::wstring GetCaption();
    virtual TFont* GetBarFont();

    // --- Position ---
    // Writes the window's place into the bar: docked (with its site's
    // style, its row's OneOnRow, DockedLeft and DockedTop) or floating.
    // Nothing while the bar is hidden, while moving or while the manager is
    // being destroyed; the docked place also not while the site destroys
    // its bar windows or the manager creates them.
    void SaveBarPosition();
    // SWP_FRAMECHANGED, then Rebuild.
    void RecalcFrame();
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
    HRGN CreateItemControlRegion(TdxBarItemControl* control) override;
    int GetSeparatorSize() override;
    TBitmap* GetBackgroundBitmap() override;
    TClass GetViewInfoClass() override { return TdxBarControlViewInfo::StaticClass(); }
    TObject* GetDesignObject() override { return Bar(); }
    TCustomForm* GetParentForm() override;
    TFont* GetEditFont() override;
    void SetDockingStyle(TdxBarDockingStyle style) override;
    void AssignFont() override;
    bool IsVertical() override { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }
    bool IsTextRotated() override;
    int GetBarKind() override { return dxBarKindToolbar; }
    void WindowPosChanged(const WINDOWPOS& windowPos) override;
    bool IsMainMenu() override;
    bool IsStatusBar() override;
    bool IsMarkVisible() override;
    void SetMarkState(int state) override { markDrawState_ = state; }
    void RepaintItemControl(TdxBarItemControl* control) override;
    void DrawBackground(HDC dc, const TRect& r, bool shiftByClientOffset, TColor color, HBRUSH brush) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WndProc(TMessage& message) override;
    void Paint() override;

private:
    // The alignment a control follows in this toolbar: its item's when the
    // window honours alignment, else iaLeft.
    int GetControlAlign(TdxBarItemControl* control);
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

    TdxDockControl* dockControl_ = nullptr;
    int mdiButtonWidth_ = 0;
    int mdiButtonHeight_ = 0;
    bool moving_ = false;
    bool savingPosition_ = false;
};

// The toolbar window of bar; nil when it has none.
TdxBarControl* dxBarToolbarWindow(TdxBar* bar);
