// Dock sites: child windows along one edge of a form that hold docked
// toolbar windows in rows. A horizontal site (top or bottom) stacks its rows
// from top to bottom and places the toolbars of a row from left to right; a
// vertical site (left or right) stacks its rows from left to right and
// places toolbars from top to bottom. The site computes where every toolbar
// goes (between its minimum and maximum lengths, cutting toolbars short when
// a row is too short), sizes itself to its rows, paints the background
// behind the toolbars and carries the form's action updates to the items of
// its toolbars.
//
// TdxDockRow is one row and TdxDockCol one toolbar window's place in it.
// The row keeps two lists in step: the bars whose Row it is, and one column
// per toolbar window docked in it; each bar's OneOnRow states whether its
// row has exactly one column.
//
// The bars collection of every manager makes the four standard sites
// (TdxDockControl, one per docking style), parented to the manager's form.
// TdxBarDockControl, a site placed on a form, takes its docking style from
// its alignment; its own properties join with the placed sites.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"
#include "platform/controls/controls.h"
#include "platform/graphics/graphics.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"

#include <windows.h>

#include <memory>
#include <vector>

class TdxBarControl;
class TdxBarPainter;
class TdxDockControl;
class TdxDockRow;

// ---------------------------------------------------------------------------
// TdxDockCol
// ---------------------------------------------------------------------------

class TdxDockCol {
public:
    TdxDockCol(TdxDockRow* row, TdxBarControl* barControl) : BarControl(barControl), DockRow(row) {}

    TdxBarControl* BarControl;  // not owned
    TdxDockRow* DockRow;
    // Where the row layout starts placing the window (site client
    // coordinates).
    TPoint Pos{};

    // Pos := the window's Left and Top.
    void StorePos();
};

// ---------------------------------------------------------------------------
// TdxDockRow
// ---------------------------------------------------------------------------

class TdxDockRow {
public:
    explicit TdxDockRow(TdxDockControl* dockControl) : dockControl_(dockControl) {}
    // Frees the columns and lets every bar leave the row; neither the bars
    // nor their windows are freed.
    ~TdxDockRow();
    TdxDockRow(const TdxDockRow&) = delete;
    TdxDockRow& operator=(const TdxDockRow&) = delete;

    TdxDockControl* DockControl() const { return dockControl_; }

    // --- Columns ---
    int GetColCount() const { return static_cast<int>(cols_.size()); }
    TdxDockCol* GetCol(int index) const { return cols_.at(index).get(); }
    int IndexOfCol(const TdxDockCol* col) const;
    // A new last column for barControl.
    TdxDockCol* AddCol(TdxBarControl* barControl);
    // A new column for barControl at index (clamped to the columns).
    TdxDockCol* InsertCol(int index, TdxBarControl* barControl);
    // Deletes the first column of barControl; nothing when there is none.
    void RemoveCol(TdxBarControl* barControl);
    // An emptied row stays in its site.
    void DeleteCol(int index);

    // --- Bars ---
    int BarCount() const { return static_cast<int>(bars_.size()); }
    TdxBar* Bars(int index) const { return bars_.at(index); }
    bool HasBar(const TdxBar* bar) const;
    // Lists bar; a bar whose toolbar window is docked in this row's site
    // and has no column yet gets one, starting at its stored docked place.
    void AddBar(TdxBar* bar);
    // Unlists bar and removes its window's column; a row left empty frees
    // itself (it leaves its site) when freeWhenEmpty. Answers whether the
    // row freed itself.
    bool RemoveBar(TdxBar* bar, bool freeWhenEmpty);

    // Some bar of the row has a toolbar window that is docked.
    bool HasDockedBars() const;
    // Each column's bar: OneOnRow := the row has exactly one column.
    void UpdateOneOnRow();

private:
    TdxDockControl* dockControl_;
    std::vector<TdxBar*> bars_;
    std::vector<std::unique_ptr<TdxDockCol>> cols_;
};

// ---------------------------------------------------------------------------
// TdxDockControl
// ---------------------------------------------------------------------------

class TdxDockControl : public TCustomControl {
    AE_CLASS(TdxDockControl, TCustomControl)
public:
    // --- Accessibility: the helper, made on the first request from
    // GetAccessibilityHelperClass and released with this object (the
    // classes' bodies are in ui/bars/access) ---
    IdxBarAccessibilityHelper* IAccessibilityHelper() {
        return accessibilityHelper_.Get(GetAccessibilityHelperClass(), this);
    }
    virtual TClass GetAccessibilityHelperClass();
    explicit TdxDockControl(TComponent* owner);
    // A standard site of manager's bars collection: aligned to the edge of
    // style on parent (the manager's form), without owner. The top site is
    // an action client, so the form's action updates reach InitiateAction.
    static TdxDockControl* CreateStandard(TWinControl* parent, TdxBarDockingStyle style, TdxBarManager* manager);
    // Leaves the manager and frees the rows (not the bars or their
    // windows).
    void BeforeDestruction() override;
    ~TdxDockControl() override;

    TdxBarManager* BarManager() const { return barManager_; }
    // The old manager forgets the site (hiding the bars docked in it), the
    // new one records it; the site hears of the new one's end.
    void SetBarManager(TdxBarManager* value);
    // The manager's end leaves the site without one.
    void Notification(TComponent* component, TOperation operation) override;
    bool AllowDocking() const { return allowDocking_; }
    void SetAllowDocking(bool value) { allowDocking_ = value; }
    TBitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }
    void SetBackgroundBitmap(TBitmap* value);
    TBitmap* BackgroundCache() const { return backgroundCache_.get(); }
    // The edge of a standard site; dsNone for a placed site.
    TdxBarDockingStyle StandardDockingStyle() const { return dockingStyle_; }
    bool IsStandardDock() const { return dockingStyle_ != dsNone; }
    // Set while one of the docked windows destroys its handle.
    bool BarHandleDestroying() const { return barHandleDestroying_; }
    void SetBarHandleDestroying(bool value) { barHandleDestroying_ = value; }

    // --- Rows ---
    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    TdxDockRow* GetRow(int index) const { return rows_.at(index).get(); }
    int IndexOfRow(const TdxDockRow* row) const;
    // A new empty row at the end, or at index.
    TdxDockRow* AddRow();
    TdxDockRow* InsertRow(int index);
    // Takes row out of the list and frees it.
    void FreeRow(TdxDockRow* row);
    // The index of the row a stored layout's row index gives a bar, with
    // the rows up to it made: never more rows than the manager has
    // toolbars, a row past that giving the next new row
    // (dxBarStoredRowIndex).
    int MakeStoredRow(int index);

    // --- Queries ---
    TdxBars* GetBars() const { return barManager_ ? barManager_->Bars() : nullptr; }
    bool IsHorizontal() { return GetDockingStyle() == dsTop || GetDockingStyle() == dsBottom; }
    bool IsVertical() { return !IsHorizontal(); }
    bool IsNearEdge() { return GetDockingStyle() == dsTop || GetDockingStyle() == dsLeft; }
    // GetRowsSize, plus 2 for a sunken border around rows.
    int GetDockSize();
    // The nearest form of each kind among the site's window ancestors;
    // without one, the manager's form of that kind.
    TCustomForm* GetMainForm() { return GetForm(bfkMain); }
    TCustomForm* GetMainOrMDIChildForm() { return GetForm(bfkMainOrMDIChild); }
    TCustomForm* GetAnyForm() { return GetForm(bfkAny); }
    // The rectangle of row index (empty out of range): its thickness from
    // the sum of the rows before it, across the whole client area.
    void GetRowRect(int index, TRect& r);
    int GetRowThickness(int index);

    // --- Docking ---
    // Inserts barControl into a row at the screen point: the bar's own row
    // while the program places the window, else the row under the point.
    void DockBar(TdxBarControl* barControl, TPoint point, bool update);
    // Deletes the column (col, or the one of barControl); the row stays.
    void UndockBar(TdxBarControl* barControl, TdxDockCol* col, bool update);
    // Undocks and docks again at the screen point.
    void MoveBar(TdxBarControl* barControl, TPoint point);
    void StoreBarPositions();
    // The site's bounds, inflated by the docking zone, on the screen.
    void GetDockingZone(TRect& r);
    // The reference point of a drag of a bar in row index (screen).
    void GetSnapPoint(int index, bool newRow, TPoint& point);
    // The range [start, end) across the rows of a part (0 before the band,
    // 1 the band, 2 after it) of row index (-1: before the first row,
    // RowCount: after the last).
    void GetRowZone(int index, int part, int& start, int& end);
    // The row a screen point joins, and whether it opens a new row there.
    int HitTestRow(TPoint point, bool& newRow);

    // --- Layout and refresh ---
    // ArrangeBars and UpdateSize, unless the manager is locked or going.
    void UpdateDock();
    void ArrangeBars();
    void UpdateFrame();

    // --- Virtual operations, in their table order ---
    virtual void BarManagerChanged();
    virtual void CalcLayout();
    virtual void CalcRowLayout(int rowIndex, int length);
    virtual bool CanCustomize();
    virtual bool CanDocking(TdxBar* /*bar*/) { return allowDocking_; }
    virtual void UpdateColor();
    virtual int GetRowsSize();
    virtual bool GetSunkenBorder();
    virtual bool UsesBarRow() { return true; }
    virtual void UpdateSize();
    // The list of the manager's toolbars at the cursor, drawn by GetPainter.
    virtual void ShowToolbarsPopup();
    virtual TClass GetBarControlClass();
    virtual TdxBarDockingStyle GetDockingStyle();
    virtual TdxBarPainter* GetPainter();
    // Rect of dc (siteRect in the site's client coordinates) with the
    // site's background: its picture tiled, or the painter's dock
    // background.
    virtual void FillBackground(HDC dc, const TRect& r, TColor color, HBRUSH brush, const TRect& siteRect);
    virtual bool HasBackgroundImage() { return !backgroundBitmap_->Empty(); }
    virtual bool IsDesigning() { return HasState(csDesigning); }
    virtual bool HasCustomBackground();
    virtual void RefreshBars();
    virtual void ClearBackgroundCache();
    virtual void UpdateDoubleBuffered() { SetDoubleBuffered(HasCustomBackground()); }

    // The item links of every visible bar of the manager update their
    // items' action links.
    void InitiateAction() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    // The site lays its toolbars out itself (UpdateDock) instead of the
    // class library's alignment of children.
    void AlignControls(TControl* control, TRect& rect) override;
    void RequestAlign() override;

private:
    TCustomForm* GetForm(TdxBarFormKind kind);
    TdxBarAccessibilityHelperHolder accessibilityHelper_;
    // Whether a column of the row other than barControl's holds a WholeRow
    // bar.
    bool RowHoldsWholeRowBar(TdxDockRow* row, TdxBarControl* barControl);
    int GetColIndexAt(int rowIndex, TPoint point);
    void HandleMouseActivate(TMessage& message);
    void HandleNcCalcSize(TMessage& message);
    void HandleNcPaint(TMessage& message);
    void HandleWindowPosChanged(TMessage& message);

    bool allowDocking_ = true;
    std::unique_ptr<TBitmap> backgroundBitmap_;
    std::unique_ptr<TBitmap> backgroundCache_;
    TdxBarManager* barManager_ = nullptr;
    TdxBarDockingStyle dockingStyle_ = dsNone;
    bool barHandleDestroying_ = false;
    std::vector<std::unique_ptr<TdxDockRow>> rows_;
    // The dock size UpdateSize last applied.
    int lastDockSize_ = -1;
    bool updatingDock_ = false;
};

// The alignments of a placed site, with the ordinals of TAlign.
enum TdxBarDockAlign { dalNone, dalTop, dalBottom, dalLeft, dalRight };

// A site placed on a form (ui/bars/manager/windows/dxBarPlacedDockControl.cpp): its
// docking style follows its alignment (none and top dock at the top). It
// takes the manager's dock colour and sunken border unless it has its own,
// shrinks to nothing while it holds no rows, and shows again the bars that
// went with its window when the window is made again.
class TdxBarDockControl : public TdxDockControl {
    AE_CLASS(TdxBarDockControl, TdxDockControl)
public:
    // Aligned at the top; made by an owner being designed, it takes the
    // owner's manager (dxBarFindManager).
    explicit TdxBarDockControl(TComponent* owner);
    // Takes its minimum size.
    void AfterConstruction() override;

    // --- Published properties ---
    TdxBarDockAlign Align() const { return static_cast<TdxBarDockAlign>(TdxDockControl::Align()); }
    // Every docked toolbar window takes the new docking style and is
    // rebuilt, inside the manager's update lock.
    void SetAlign(TdxBarDockAlign value);
    bool AllowZeroSizeInDesignTime() const { return allowZeroSizeInDesignTime_; }
    void SetAllowZeroSizeInDesignTime(bool value);
    // A colour set outside loading becomes the site's own (UseOwnColor).
    void SetColor(TColor value);
    void SetParentColor(bool value);
    bool UseOwnColor() const { return useOwnColor_; }
    // False takes the manager's dock colour again.
    void SetUseOwnColor(bool value);
    bool SunkenBorder() { return GetSunkenBorder(); }
    // A value other than the present one becomes the site's own.
    void SetSunkenBorder(bool value);
    bool UseOwnSunkenBorder() const { return useOwnSunkenBorder_; }
    // True keeps the present look as the site's own; False goes back to the
    // manager's.
    void SetUseOwnSunkenBorder(bool value);

    // --- Virtual operations ---
    // The bar's window is not a parent or owner of the site (a site inside
    // a floating toolbar never takes that toolbar).
    bool CanDocking(TdxBar* bar) override;
    // Nothing while the site has its own colour.
    void UpdateColor() override;
    // While loading, the present client size across the rows; else the
    // rows' size, at least GetMinSize.
    int GetRowsSize() override;
    bool GetSunkenBorder() override;
    void BarManagerChanged() override;
    // A stored layout that names no site takes the bar off this one.
    virtual bool FollowsStoredLayout() { return true; }
    // 3 in the designer unless AllowZeroSizeInDesignTime, else 0.
    virtual int GetMinSize();

    bool IsLoadingState();
    // Height (horizontal) or Width (vertical) := GetMinSize.
    void ApplyMinSize();

    // Color and ParentColor are stored only while the site has its own
    // colour and does not take its parent's, SunkenBorder only while it
    // has its own; the size across the rows only when it differs from the
    // minimum size.
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    bool IsWidthStored() override { return IsHorizontal() || Width() != GetMinSize(); }
    bool IsHeightStored() override { return IsVertical() || Height() != GetMinSize(); }
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
    // The designer's dotted outline.
    void Paint() override;

private:
    bool allowZeroSizeInDesignTime_ = false;
    bool sunkenBorder_ = false;
    bool useOwnColor_ = false;
    bool useOwnSunkenBorder_ = false;
};

// The docking style of a control alignment.
TdxBarDockingStyle dxBarDockingStyleOfAlign(TAlign align);
