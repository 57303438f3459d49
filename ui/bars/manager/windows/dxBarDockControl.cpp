/*
 * Keeps toolbars docked on a site and lays them out. A site owns rows, a row owns columns, and a
 * column ties a bar window to the position it was put at. Docking and undocking edit this tree;
 * UpdateDock then arranges the windows row by row and fits the site to the sum of the row
 * thicknesses. Those thicknesses are read from the windows' present bounds, so the windows must be
 * placed before the site is sized. A row also lists the bars assigned to it, apart from its
 * columns, so it can stay on while it has no column. Without a manager, docking and layout do
 * nothing.
 */
#include "ui/bars/manager/windows/dxBarDockControl.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStoredLayout.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"

#include <algorithm>

namespace {

// The far edge of a site's client area across its rows, and the
// coordinate of a client point across and along its rows.
int Across(TdxDockControl* site, TPoint p) { return site->IsHorizontal() ? p.y : p.x; }
int Along(TdxDockControl* site, TPoint p) { return site->IsHorizontal() ? p.x : p.y; }

}  // namespace

// ---------------------------------------------------------------------------
// TdxDockCol
// ---------------------------------------------------------------------------

void TdxDockCol::StorePos() { Pos = TPoint{BarControl->Left(), BarControl->Top()}; }

// ---------------------------------------------------------------------------
// TdxDockRow
// ---------------------------------------------------------------------------

TdxDockRow::~TdxDockRow() {
    while (!cols_.empty()) cols_.pop_back();
    // Each pass has to shorten bars_, or the loop does not end. A bar that already points to
    // another row is only struck from this list, so its newer link stays as it is.
    while (!bars_.empty()) {
        TdxBar* bar = bars_.front();
        if (bar->DockRow() == this)
            bar->LeaveDockRow(false);
        else
            bars_.erase(bars_.begin());
    }
}

int TdxDockRow::IndexOfCol(const TdxDockCol* col) const {
    for (int i = 0; i < GetColCount(); ++i)
        if (cols_[i].get() == col) return i;
    return -1;
}

// The result stays valid until the column is deleted.
TdxDockCol* TdxDockRow::AddCol(TdxBarControl* barControl) { return InsertCol(GetColCount(), barControl); }

TdxDockCol* TdxDockRow::InsertCol(int index, TdxBarControl* barControl) {
    // An index past either end is brought into range, so a column count taken before a deletion
    // still appends at the end.
    index = std::clamp(index, 0, GetColCount());
    auto col = std::make_unique<TdxDockCol>(this, barControl);
    // The raw pointer is taken before the move. It holds when cols_ grows or shifts, since only
    // the owning pointers move and the column itself stays put.
    TdxDockCol* result = col.get();
    cols_.insert(cols_.begin() + index, std::move(col));
    UpdateOneOnRow();
    return result;
}

// Deletes the first column that holds this window and does nothing when there is none, so a bar
// without a column can be removed too.
void TdxDockRow::RemoveCol(TdxBarControl* barControl) {
    for (int i = 0; i < GetColCount(); ++i)
        if (cols_[i]->BarControl == barControl) {
            DeleteCol(i);
            return;
        }
}

// The index must be valid. The row stays on the site even when its last column goes; it is
// RemoveBar that frees a row, once no bar is assigned to it.
void TdxDockRow::DeleteCol(int index) {
    cols_.erase(cols_.begin() + index);
    UpdateOneOnRow();
}

bool TdxDockRow::HasBar(const TdxBar* bar) const { return std::find(bars_.begin(), bars_.end(), bar) != bars_.end(); }

void TdxDockRow::AddBar(TdxBar* bar) {
    if (!bar || HasBar(bar)) return;
    bars_.push_back(bar);
    TdxBarControl* window = dxBarToolbarWindow(bar);
    // The new bar is already counted here. A row with 2 bars and 2 columns therefore gets no third
    // column, which covers a window whose column was made before its bar was added. A bar without
    // a window, or one that is really docked on another site, is listed without a column.
    if (GetColCount() >= BarCount() || !window || bar->GetRealDockControl() != dockControl_) return;
    for (const auto& col : cols_)
        if (col->BarControl == window) return;
    TdxDockCol* col = AddCol(window);
    // The position comes from the bar's stored docked coordinates, not from the window's present
    // bounds as in StorePos.
    col->Pos = TPoint{bar->DockedLeft(), bar->DockedTop()};
}

// The result tells whether the row was freed, not whether the bar was found: it is false both for
// a bar that is not on the row and for a row that lives on.
bool TdxDockRow::RemoveBar(TdxBar* bar, bool freeWhenEmpty) {
    if (!HasBar(bar)) return false;
    std::erase(bars_, bar);
    if (TdxBarControl* window = dxBarToolbarWindow(bar)) RemoveCol(window);
    if (bars_.empty() && freeWhenEmpty) {
        // This destroys the row itself, so no member may be used after it, and a caller that gets
        // true must drop its pointer to the row.
        dockControl_->FreeRow(this);
        return true;
    }
    return false;
}

// Goes by the assigned bars, not by the columns. A row whose bars have no window, or only undocked
// ones, counts as empty and gets a thickness of 0.
bool TdxDockRow::HasDockedBars() const {
    for (TdxBar* bar : bars_)
        if (TdxBarControl* window = dxBarToolbarWindow(bar); window && window->DockingStyle() != dsNone) return true;
    return false;
}

void TdxDockRow::UpdateOneOnRow() {
    // While the site destroys its bar windows the flags keep their stored
    // values.
    if (dockControl_->BarHandleDestroying()) return;
    // The flag is set on each bar of the row, so when a second column comes in, the bar that was
    // alone loses it. DockBar reads it back as the wish for a new row when it places a bar from
    // its stored state.
    const bool one = GetColCount() == 1;
    for (const auto& col : cols_)
        if (TdxBar* bar = col->BarControl->Bar()) bar->SetOneOnRow(one);
}

// ---------------------------------------------------------------------------
// TdxDockControl: construction
// ---------------------------------------------------------------------------

TdxBarDockingStyle dxBarDockingStyleOfAlign(TAlign align) {
    switch (align) {
        case alBottom: return dsBottom;
        case alLeft: return dsLeft;
        case alRight: return dsRight;
        // Each other alignment, alNone included, counts as top, so the result is a real edge and
        // not dsNone.
        default: return dsTop;
    }
}

TdxDockControl::TdxDockControl(TComponent* owner) : TCustomControl(owner) {
    backgroundBitmap_ = std::make_unique<TBitmap>();
    // SetBackgroundBitmap takes this handler off during the assignment and calls it by hand
    // afterwards, so it must stay fit to be called outside a change of the bitmap.
    backgroundBitmap_->OnChange = [this](TObject*) {
        Invalidate();
        UpdateDoubleBuffered();
        RefreshBars();
    };
    backgroundCache_ = std::make_unique<TBitmap>();
    SetParentColor(true);
}

TdxDockControl* TdxDockControl::CreateStandard(TWinControl* parent, TdxBarDockingStyle style,
                                               TdxBarManager* manager) {
    // Indexed by the docking style, so the order has to match the values of that enum.
    static const TAlign aligns[] = {alNone, alLeft, alTop, alRight, alBottom};
    auto* site = new TdxDockControl(nullptr);
    site->SetAlign(aligns[style]);
    TControlStyle controlStyle = site->ControlStyle() | csDoubleClicks | csNoDesignVisible;
    if (style == dsTop) controlStyle |= csActionClient;
    site->SetControlStyle(controlStyle);
    site->dockingStyle_ = style;
    // The manager is set before the parent, so it is in place if SetParent aligns the site;
    // AlignControls lays out nothing without one.
    site->SetBarManager(manager);
    if (parent) site->SetParent(parent);
    return site;
}

void TdxDockControl::BeforeDestruction() {
    // Letting the manager go first makes UpdateDock, DockBar and UndockBar return at once, so no
    // layout runs over rows that are half taken apart. Virtual calls made from here still reach a
    // derived class, which they would not do from the destructor.
    SetBarManager(nullptr);
    while (!rows_.empty()) {
        TdxDockRow* row = rows_.front().get();
        while (row->GetColCount() > 0) row->DeleteCol(row->GetColCount() - 1);
        // The row is at the front and is taken off the list by this call, which is what ends the
        // loop.
        FreeRow(row);
    }
    TCustomControl::BeforeDestruction();
}

TdxDockControl::~TdxDockControl() = default;

void TdxDockControl::SetBarManager(TdxBarManager* value) {
    if (barManager_ == value) return;
    if (TdxBarManager* old = barManager_) {
        // Cleared before the old manager is told, so anything it calls back on this site finds no
        // manager, and a nested call with nullptr ends at the first test.
        barManager_ = nullptr;
        RemoveFreeNotification(old);
        old->RemoveDockControl(this);
    }
    barManager_ = value;
    if (barManager_) {
        // This registration is what brings the manager's removal to Notification, where
        // barManager_ is cleared before it can dangle.
        barManager_->FreeNotification(this);
        barManager_->AddDockControl(this);
    }
    BarManagerChanged();
}

void TdxDockControl::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove || !component || component != barManager_) return;
    // A manager on its way out is not asked to forget the site: it may be
    // past the point where it still can.
    if (component->HasState(csDestroying)) {
        barManager_ = nullptr;
        BarManagerChanged();
    } else {
        // The manager is being removed but not destroyed, so it is still told to forget the site
        // in the usual way.
        SetBarManager(nullptr);
    }
}

void TdxDockControl::SetBackgroundBitmap(TBitmap* value) {
    const bool wasEmpty = backgroundBitmap_->Empty();
    // The handler is set aside so that Assign, however many changes it reports, leads to a single
    // refresh below.
    auto handler = std::move(backgroundBitmap_->OnChange);
    backgroundBitmap_->OnChange = nullptr;
    {
        // Puts the handler back even when Assign throws. It has to run before the call further
        // down, hence the inner block.
        const TScopeGuard restore([&] { backgroundBitmap_->OnChange = std::move(handler); });
        backgroundBitmap_->Assign(value);
    }
    // Replacing an empty picture with an empty one changes nothing on screen and is not reported.
    if (!wasEmpty || !backgroundBitmap_->Empty()) backgroundBitmap_->OnChange(backgroundBitmap_.get());
}

// ---------------------------------------------------------------------------
// TdxDockControl: rows
// ---------------------------------------------------------------------------

int TdxDockControl::IndexOfRow(const TdxDockRow* row) const {
    for (int i = 0; i < GetRowCount(); ++i)
        if (rows_[i].get() == row) return i;
    return -1;
}

TdxDockRow* TdxDockControl::AddRow() { return InsertRow(GetRowCount()); }

// A new row has no bars and thus a thickness of 0, so it takes no room on the site until a bar is
// docked in it.
TdxDockRow* TdxDockControl::InsertRow(int index) {
    index = std::clamp(index, 0, GetRowCount());
    auto row = std::make_unique<TdxDockRow>(this);
    TdxDockRow* result = row.get();
    rows_.insert(rows_.begin() + index, std::move(row));
    return result;
}

int TdxDockControl::MakeStoredRow(int index) {
    TdxBars* bars = GetBars();
    // Without a manager's bar list the limit handed over is 1. When the stored index 2 comes back
    // unchanged on a site without rows, the loop below makes rows 0, 1 and 2, so a bar can take
    // its stored row before the bars of the earlier rows arrive.
    const int row = dxBarStoredRowIndex(index, GetRowCount(), bars ? bars->Count() : 1);
    while (GetRowCount() <= row) AddRow();
    return row;
}

void TdxDockControl::FreeRow(TdxDockRow* row) {
    const int index = IndexOfRow(row);
    if (index < 0) return;
    // The row leaves the list before it lets its bars go, so that none of
    // them finds it again.
    std::unique_ptr<TdxDockRow> owned = std::move(rows_[index]);
    // The erased entry is already null. The row is destroyed only when owned goes out of scope at
    // the end of the method.
    rows_.erase(rows_.begin() + index);
}

// ---------------------------------------------------------------------------
// TdxDockControl: queries
// ---------------------------------------------------------------------------

TdxBarDockingStyle TdxDockControl::GetDockingStyle() { return dxBarDockingStyleOfAlign(Align()); }

TdxBarPainter* TdxDockControl::GetPainter() { return barManager_ ? barManager_->DefaultPainter() : nullptr; }

TClass TdxDockControl::GetBarControlClass() { return TdxBarControl::StaticClass(); }

bool TdxDockControl::CanCustomize() { return barManager_ && barManager_->CanCustomize(); }

bool TdxDockControl::GetSunkenBorder() { return barManager_ && barManager_->SunkenBorder(); }

void TdxDockControl::UpdateColor() {
    if (!barManager_ || barManager_->AutoDockColor())
        SetParentColor(true);
    else
        SetColor(barManager_->DockColor());
}

void TdxDockControl::BarManagerChanged() { ClearBackgroundCache(); }

void TdxDockControl::ClearBackgroundCache() { backgroundCache_->SetSize(0, 0); }

// A picture of the site's own counts even without a manager. MoveBar and HandleWindowPosChanged
// use the answer to decide whether the bars must be painted again after a move.
bool TdxDockControl::HasCustomBackground() {
    if (!backgroundBitmap_->Empty()) return true;
    if (!barManager_ || barManager_->IsDestroying()) return false;
    TdxBarPainter* painter = GetPainter();
    return (painter && painter->DrawsOwnBackground()) || !barManager_->Backgrounds()->Bar()->Empty();
}

TCustomForm* TdxDockControl::GetForm(TdxBarFormKind kind) {
    if (TCustomForm* form = dxBarFormOfControl(this, kind)) return form;
    return barManager_ ? dxBarFormOfManager(barManager_, kind) : nullptr;
}

// Measures the windows as they stand now, so the result is current only after the row has been
// laid out. An index out of range gives 0, which spares callers a check.
int TdxDockControl::GetRowThickness(int index) {
    if (index < 0 || index >= GetRowCount()) return 0;
    TdxDockRow* row = GetRow(index);
    if (!row->HasDockedBars()) return 0;
    int thickness = 0;
    for (int i = 0; i < row->GetColCount(); ++i) {
        TdxBarControl* window = row->GetCol(i)->BarControl;
        thickness = std::max(thickness, IsHorizontal() ? window->Height() : window->Width());
    }
    // Only rows with another one after them get the gap. Two rows of 20 with an extra of 2 measure
    // 22 and 20, which makes a site of 42.
    if (index < GetRowCount() - 1)
        if (TdxBarPainter* painter = GetPainter()) thickness += painter->GetDockRowExtra();
    return thickness;
}

void TdxDockControl::GetRowRect(int index, TRect& r) {
    r = TRect{};
    if (index < 0 || index >= GetRowCount()) return;
    const int thickness = GetRowThickness(index);
    int start = 0;
    TdxBars* bars = GetBars();
    if (bars && bars->Moving() && !IsNearEdge()) {
        // While a bar is dragged, far-edge rows are measured from the far
        // side, so that they stay put as rows come and go.
        start = IsHorizontal() ? ClientHeight() : ClientWidth();
        // With a client height of 64 and rows of 20, 22 and 18, row 1 starts at 64 - 22 - 18 = 24;
        // counted from the near side it would start at 20.
        for (int i = index; i < GetRowCount(); ++i) start -= GetRowThickness(i);
    } else {
        for (int i = 0; i < index; ++i) start += GetRowThickness(i);
    }
    if (IsHorizontal())
        r = TRect{0, start, ClientWidth(), start + thickness};
    else
        r = TRect{start, 0, start + thickness, ClientHeight()};
}

int TdxDockControl::GetRowsSize() {
    int size = 0;
    for (int i = 0; i < GetRowCount(); ++i) size += GetRowThickness(i);
    return size;
}

int TdxDockControl::GetDockSize() {
    const int size = GetRowsSize();
    // The 2 pixels are the border of 1 on each side that HandleNcCalcSize takes from the client
    // area. A site without visible rows stays at 0 and shows no border.
    return size > 0 && GetSunkenBorder() ? size + 2 : size;
}

// ---------------------------------------------------------------------------
// TdxDockControl: row zones and hit testing
// ---------------------------------------------------------------------------

void TdxDockControl::GetRowZone(int index, int part, int& start, int& end) {
    // Cuts the span of a row into three half-open parts: before a 5 pixel band, the band, and
    // after it. The indexes -1 and GetRowCount() stand for zones just outside the rows. With a
    // zone of 25 the offset is 10, so a near-edge row from 20 to 50 is cut into 20 to 30, 30 to 35
    // and 35 to 50; on a far edge the band lies at 35 to 40.
    const int zone = TdxBars::DockingZoneSize;
    const int bandOffset = (zone - 5) / 2;
    const int extent = IsHorizontal() ? ClientHeight() : ClientWidth();
    if (index < 0) {
        // The outer zones join the rows without a gap. On a far-edge site the rows are taken to
        // end at the client's far side, so this zone ends where the first row begins.
        start = IsNearEdge() ? -zone : extent - GetRowsSize() - zone;
        end = start + zone;
    } else if (index < GetRowCount()) {
        TRect r{};
        GetRowRect(index, r);
        start = IsHorizontal() ? r.top : r.left;
        end = IsHorizontal() ? r.bottom : r.right;
    } else {
        start = IsNearEdge() ? GetRowsSize() : extent;
        end = start + zone;
    }
    const int band = IsNearEdge() ? start + bandOffset : end - bandOffset - 5;
    switch (part) {
        case 0: end = band; break;
        case 1:
            start = band;
            end = band + 5;
            break;
        default: start = band + 5; break;
    }
}

int TdxDockControl::HitTestRow(TPoint point, bool& newRow) {
    newRow = true;
    // An empty site has one answer: a new row at index 0.
    if (GetRowCount() == 0) return 0;
    const int a = Across(this, ScreenToClient(point));
    int answer = 0;
    bool found = false;
    for (int i = -1; i < GetRowCount() && !found; ++i)
        for (int part = 0; part < 3 && !found; ++part) {
            int start = 0, end = 0;
            GetRowZone(i, part, start, end);
            if (a >= start && a < end) {
                // The band means a new row after row i, the part before it means row i itself, and
                // the part after it means the next row. With a zone of 25 and one near-edge row
                // from 0 to 25, -15 to -10 inserts a row at 0, -10 to 10 joins row 0, and from 10
                // on a new row 1 is asked for.
                answer = part == 0 ? i : i + 1;
                newRow = part == 1;
                found = true;
            }
        }
    if (!found) {
        newRow = true;
        // Points beyond the outer zones count as before the first row or after the last.
        answer = a < GetRowsSize() ? 0 : GetRowCount();
    }
    // The part after the band of the last row names a row that does not exist yet. Deep in the
    // outer zone the index can even be one past GetRowCount(); DockBar brings it back.
    if (answer >= GetRowCount()) newRow = true;
    // The outermost part before the rows yields -1 and joins row 0.
    return std::max(answer, 0);
}

void TdxDockControl::GetSnapPoint(int index, bool newRow, TPoint& point) {
    int middle = 0;
    // Undoes HitTestRow: from its answer it finds the middle of the area that gives this answer. A
    // new row between others is the band of the row before it; a new last row goes through the
    // other branch, since it spans more than the band.
    if (newRow && index < GetRowCount()) {
        int start = 0, end = 0;
        GetRowZone(index - 1, 1, start, end);
        middle = (start + end) / 2;
    } else {
        int s1 = 0, unused = 0, s0 = 0, e = 0;
        GetRowZone(index - 1, 2, s1, unused);
        GetRowZone(index, 0, s0, e);
        const int d = e - s0;
        // The area of an existing row runs from the tail of the previous zone (s1) over its own
        // start (s0) to its band (e). A tail longer than the head is cut to the same length, so
        // the middle falls on the row's start: -20, 0 and 10 become -10, 0 and 10, with the middle
        // at 0.
        if (d < s0 - s1) s1 = s0 - d;
        middle = (s1 + e) / 2;
    }
    // Only the coordinate across the rows snaps; the one along them passes through.
    TPoint p = ScreenToClient(point);
    if (IsHorizontal())
        p.y = middle;
    else
        p.x = middle;
    point = ClientToScreen(p);
}

// Yields screen coordinates. Only a horizontal site is widened on all four sides; a vertical one
// gets no extra room above and below.
void TdxDockControl::GetDockingZone(TRect& r) {
    const int zone = TdxBars::DockingZoneSize;
    r = BoundsRect();
    r.left -= zone;
    r.right += zone;
    if (IsHorizontal()) {
        r.top -= zone;
        r.bottom += zone;
    }
    // BoundsRect is relative to the parent, so the mapping starts from the parent's window.
    // Without one, it maps from the screen to the screen and changes nothing.
    HWND parent = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
    // In parentheses: windowsx.h has a macro of the same name.
    r = (MapWindowRect)(parent, nullptr, r, true);
}

// ---------------------------------------------------------------------------
// TdxDockControl: docking
// ---------------------------------------------------------------------------

bool TdxDockControl::RowHoldsWholeRowBar(TdxDockRow* row, TdxBarControl* barControl) {
    for (int i = 0; i < row->GetColCount(); ++i) {
        TdxBarControl* window = row->GetCol(i)->BarControl;
        // The window being docked does not count, so it cannot bar itself from a row it already
        // stands on.
        if (window != barControl && window->Bar() && window->Bar()->WholeRow()) return true;
    }
    return false;
}

int TdxDockControl::GetColIndexAt(int rowIndex, TPoint point) {
    if (rowIndex < 0 || rowIndex >= GetRowCount()) return 0;
    TdxDockRow* row = GetRow(rowIndex);
    const int along = Along(this, ScreenToClient(point));
    for (int i = 0; i < row->GetColCount(); ++i) {
        TdxBar* bar = row->GetCol(i)->BarControl->Bar();
        if (!bar) continue;
        const bool vertical = bar->DockingStyle() == dsLeft || bar->DockingStyle() == dsRight;
        // The first bar that starts at or after the point gives the insertion index. With bars at
        // 0 and 100, a point at 60 gives 1, and one at 120 falls through to the end and gives 2.
        if ((vertical ? bar->DockedTop() : bar->DockedLeft()) >= along) return i;
    }
    return row->GetColCount();
}

// Finds or makes the row and column for a window, then lays the site out if asked to. An
// internally locked window is placed by its bar's stored row and flag; another one goes where the
// point falls. The point is in screen coordinates in both cases.
void TdxDockControl::DockBar(TdxBarControl* barControl, TPoint point, bool update) {
    if (!barManager_) return;
    TdxBar* bar = barControl->Bar();
    const bool placed = barControl->IsInternallyLocked();
    // The manager's Loaded, and its windows made again, place the bars in
    // their stored rows: those rows are made as for a stored form being read.
    const bool loading =
        barManager_->IsLoading() || barManager_->IsFinishingLoad() || barManager_->IsCreatingBarWindows();
    int index = 0;
    bool newRow = false;
    if (placed) {
        if (bar) {
            if (UsesBarRow()) index = bar->Row();
            newRow = bar->OneOnRow();
            if (loading) index = MakeStoredRow(index);
        }
    } else {
        index = HitTestRow(point, newRow);
    }
    if (bar && bar->WholeRow()) newRow = true;
    // An existing row may be at most the last one, a new row one further. With 2 rows, an index of
    // 5 becomes 2 for a new row and 1 otherwise. Without rows the latter gives -1, which the next
    // two lines turn into a new row 0.
    if (index > GetRowCount() - 1 + (newRow ? 1 : 0)) index = newRow ? GetRowCount() : GetRowCount() - 1;
    index = std::max(index, 0);
    if (index >= GetRowCount()) newRow = true;
    // The index is kept, so the new row goes in before the row of the bar that wants a whole row.
    if (!newRow && RowHoldsWholeRowBar(GetRow(index), barControl)) newRow = true;

    TdxDockRow* row = nullptr;
    TdxDockCol* col = nullptr;
    if (newRow) {
        // While loading, MakeStoredRow has already made the row at this index. Inserting another
        // would push the later rows away from the indexes stored for bars yet to come.
        row = placed && loading && index < GetRowCount() ? GetRow(index) : InsertRow(index);
        col = row->AddCol(barControl);
    } else {
        row = GetRow(index);
        // The point is used as it came in; the drag offset is taken off only for the position kept
        // in the column.
        col = row->InsertCol(GetColIndexAt(index, point), barControl);
    }
    // The column is in place before the bar learns of its row, so an AddBar for this row finds it
    // and makes no second one.
    if (bar) bar->SetDockRow(row);

    if (!placed) {
        if (TdxBars* bars = GetBars(); bars && bars->Moving())
            point = TPoint{point.x - bars->DragOffset().x, point.y - bars->DragOffset().y};
    }
    TPoint p = ScreenToClient(point);
    if (IsHorizontal())
        p.x = std::max<LONG>(p.x, 0);
    else
        p.y = std::max<LONG>(p.y, 0);
    col->Pos = p;

    if (update) {
        // UpdateDock may return without doing anything, for instance during a locked update; the
        // window then keeps these bounds.
        if (!barControl->Moving()) barControl->SetBounds(p.x, p.y, barControl->Width(), barControl->Height());
        UpdateDock();
        // The layout may have dropped the column, so it is looked up by address before it is used.
        // While loading, the stored position must stay: the place reached now may be a squeezed
        // one, with other bars still to come.
        if (!loading && row->IndexOfCol(col) >= 0) col->StorePos();
    }
}

void TdxDockControl::UndockBar(TdxBarControl* barControl, TdxDockCol* col, bool update) {
    if (!barManager_) return;
    for (int r = 0; r < GetRowCount(); ++r) {
        TdxDockRow* row = GetRow(r);
        for (int c = 0; c < row->GetColCount(); ++c) {
            TdxDockCol* candidate = row->GetCol(c);
            // A given column is matched by itself and the window is ignored. That matters when a
            // window briefly has two columns; only one is removed per call.
            if (col ? candidate != col : candidate->BarControl != barControl) continue;
            row->DeleteCol(c);
            if (update) UpdateDock();
            return;
        }
    }
}

void TdxDockControl::MoveBar(TdxBarControl* barControl, TPoint point) {
    if (!barManager_) return;
    const int rowIndex = barControl->GetDockRowIndex();
    if (rowIndex >= 0 && rowIndex < GetRowCount()) {
        TdxDockRow* row = GetRow(rowIndex);
        const int colIndex = barControl->GetDockColumnIndex();
        // The window must match as well as the indexes, so that a neighbour's column is not
        // deleted in its place.
        if (colIndex >= 0 && colIndex < row->GetColCount() && row->GetCol(colIndex)->BarControl == barControl)
            row->DeleteCol(colIndex);
    }
    DockBar(barControl, point, true);
    if (HasCustomBackground()) {
        ClearBackgroundCache();
        RefreshBars();
    }
}

// Makes the places the last layout gave the wanted ones. Until then, a bar that was pushed aside
// drifts back towards its old position as soon as there is room.
void TdxDockControl::StoreBarPositions() {
    for (const auto& row : rows_)
        for (int i = 0; i < row->GetColCount(); ++i) row->GetCol(i)->StorePos();
}

// ---------------------------------------------------------------------------
// TdxDockControl: layout
// ---------------------------------------------------------------------------

void TdxDockControl::UpdateDock() {
    // A call made while locked is dropped, not remembered, so whoever ends the lock has to ask for
    // the layout again.
    if (!barManager_ || barManager_->IsUpdateLocked() || barManager_->IsDestroying() || updatingDock_) return;
    // Sizing the site realigns it, which would lay the rows out again.
    updatingDock_ = true;
    const TScopeGuard done([this] { updatingDock_ = false; });
    ArrangeBars();
    // Has to follow ArrangeBars, since the site's size is added up from the bounds the windows
    // have just been given.
    UpdateSize();
}

void TdxDockControl::ArrangeBars() {
    if (rows_.empty() || !barManager_ || barManager_->IsLoading() || barManager_->IsDestroying()) return;
    if (!IsDesigning() && HandleAllocated()) SetWindowZOrder(Handle(), HWND_TOP, false);
    // Moving the bars would otherwise ask for an alignment each time. When this runs from
    // UpdateDock, an alignment started on release finds updatingDock_ set and ends there.
    DisableAlign();
    {
        const TScopeGuard enable([this] { EnableAlign(); });
        CalcLayout();
    }
    Invalidate();
}

void TdxDockControl::CalcLayout() {
    const int length = IsHorizontal() ? ClientWidth() : ClientHeight();
    // Ascending order matters: GetRowRect normally finds the start of a row from the thickness of
    // the rows before it, which must already have their new bounds.
    for (int i = 0; i < GetRowCount(); ++i)
        if (GetRow(i)->HasDockedBars()) CalcRowLayout(i, length);
}

void TdxDockControl::CalcRowLayout(int rowIndex, int length) {
    // Calculates as if the row were horizontal: NewLeft and NewWidth run along it, NewTop and
    // NewHeight across it, and a vertical site swaps them just before they are applied. The
    // lengths are settled by one of three cases: a whole-row bar, room for all, or too little
    // room. Rest space and a common thickness follow.
    TdxDockRow* row = GetRow(rowIndex);
    const int count = row->GetColCount();
    if (count == 0) return;
    const bool vertical = IsVertical();
    const TdxBarDockingStyle style = GetDockingStyle();
    TdxBarPainter* painter = GetPainter();
    TRect rowRect{};
    GetRowRect(rowIndex, rowRect);
    const int rowLeft = vertical ? rowRect.top : rowRect.left;
    const int rowTop = vertical ? rowRect.left : rowRect.top;
    int thickness = 0;

    std::vector<TdxBarControl*> windows(count);
    // Entry i of the sums holds the length of the bars before bar i, at their shortest and at
    // their longest. Minimum lengths of 30 and 40 give 0, 30 and 70, so bar 1 cannot start before
    // 30.
    std::vector<int> borderLength(count), borderThickness(count), sumMin(count + 1), sumMax(count + 1);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        TdxBarControl* w = windows[i] = row->GetCol(i)->BarControl;
        w->Truncated = false;
        if (TdxBarItemLinks* links = w->ItemLinks()) links->SetRecentItemCount(-1);
        TRect borders{};
        painter->CalcBarNonClientSize(w->Bar(), style, false, borders);
        borderLength[i] = vertical ? borders.top + borders.bottom : borders.left + borders.right;
        borderThickness[i] = vertical ? borders.left + borders.right : borders.top + borders.bottom;
        w->MinRowLength = (vertical ? w->GetMinHeight(style) : w->GetMinWidth(style)) + borderLength[i];
        w->MaxRowLength = (vertical ? w->GetMaxHeight(style) : w->GetMaxWidth(style)) + borderLength[i];
        // Room for the mark once the bar is cut short.
        if (!w->IsMarkVisible() && w->MinRowLength != w->MaxRowLength) w->MinRowLength += w->MarkExtent();
        sumMin[i + 1] = sumMin[i] + w->MinRowLength;
        sumMax[i + 1] = sumMax[i] + w->MaxRowLength;
        total += w->MaxRowLength;
    }

    // The thickness of a window whose row length is length.
    auto thicknessFor = [&](int i, int rowLength) {
        TdxBarControl* w = windows[i];
        // The items get the row length without the frame, and without the mark where the painter
        // shows no arrow. The result leaves the frame out as well, so callers add borderThickness.
        int l = rowLength - borderLength[i];
        if (!painter->BarShowsMarkArrow()) l -= w->GetMarkSize();
        TSize size{};
        if (vertical) {
            w->CalcBarSizeAcross(style, l, size, false);
            return static_cast<int>(size.cx);
        }
        w->CalcBarSize(style, l, size);
        return static_cast<int>(size.cy);
    };
    // The thickness of a window shown at its longest.
    auto fullThickness = [&](int i) {
        TdxBarControl* w = windows[i];
        if (w->CanWrapItems()) return thicknessFor(i, w->MaxRowLength);
        return vertical ? w->GetMaxWidth(style) : w->GetMaxHeight(style);
    };

    TdxBar* firstBar = windows[0]->Bar();
    if (firstBar && firstBar->WholeRow()) {
        TdxBarControl* w = windows[0];
        w->NewLeft = rowLeft;
        w->NewTop = rowTop;
        // May exceed the row: a bar is not made shorter than its minimum, even on a very narrow
        // site.
        w->NewWidth = std::max(length, w->MinRowLength);
        w->NewHeight = thicknessFor(0, w->NewWidth) + borderThickness[0];
        w->Truncated = !(w->CanWrapItems() || w->NewWidth >= w->MaxRowLength);
        thickness = std::max(thickness, w->NewHeight);
    } else if (length >= total) {
        // Runs from the last bar to the first, with rest as the start of the bar behind. A bar
        // keeps its wanted position unless it would overlap that one, and leaves room for those
        // before it. In a row of 300, two bars of 100 wanting 120 and 250 land at 100 and 200.
        int rest = length;
        for (int i = count - 1; i >= 0; --i) {
            TdxBarControl* w = windows[i];
            w->NewTop = rowTop;
            w->NewWidth = w->MaxRowLength;
            w->NewHeight = fullThickness(i) + borderThickness[i];
            thickness = std::max(thickness, w->NewHeight);
            int pos = Along(this, row->GetCol(i)->Pos);
            if (rest < pos + w->NewWidth) pos = rest - w->NewWidth;
            w->NewLeft = std::max(pos, sumMax[i]);
            rest = w->NewLeft;
        }
    } else {
        TdxBars* bars = GetBars();
        // Here rest is the length not yet given away. With a row of 150 and two bars of 40 to 100
        // wanting 0 and 100, the last one gets 150 - 100 = 50 and the first the remaining 100.
        int rest = length;
        for (int i = count - 1; i >= 0; --i) {
            TdxBarControl* w = windows[i];
            TdxDockCol* col = row->GetCol(i);
            // The room added for the mark can lift the minimum above the maximum. The inner max
            // keeps the upper limit from falling below the lower one, which std::clamp does not
            // allow.
            int pos = std::clamp(Along(this, col->Pos), sumMin[i], std::max(sumMin[i], sumMax[i]));
            // The bar after a dragged bar moves back to touch it.
            if (i > 0 && bars && row->GetCol(i - 1)->BarControl == bars->MovingBarControl()) {
                TdxDockCol* previous = row->GetCol(i - 1);
                // The end of the dragged bar at its full length. The result is also written to
                // Pos, so the following bar keeps this place in later layouts.
                const int touch = std::max(Along(this, previous->Pos), sumMin[i - 1]) + windows[i - 1]->MaxRowLength;
                if (touch < pos) {
                    (IsHorizontal() ? col->Pos.x : col->Pos.y) = touch;
                    pos = touch;
                }
            }
            if (rest - pos < w->MaxRowLength) {
                // Only a bar that loses items counts as truncated: one that wraps shows them on
                // more lines, and one of fixed length cannot shrink.
                w->Truncated = !(w->CanWrapItems() || w->MinRowLength == w->MaxRowLength);
                w->NewWidth = std::max(rest - pos, w->MinRowLength);
                w->NewHeight = thicknessFor(i, w->NewWidth);
            } else {
                w->NewWidth = w->MaxRowLength;
                w->NewHeight = fullThickness(i);
            }
            // The first bar takes up what the others left over, so a row that is too tight has no
            // gap.
            if (i == 0 && w->NewWidth < rest) w->NewWidth = rest;
            w->NewLeft = std::min(std::max(rest - w->NewWidth, sumMin[i]), sumMax[i]);
            w->NewTop = rowTop;
            w->NewHeight += borderThickness[i];
            thickness = std::max(thickness, w->NewHeight);
            rest -= w->NewWidth;
        }
    }

    // Rest space: packed from the row start; a UseRestSpace bar reaches to
    // the next bar or the row end.
    for (int i = 0; i < count; ++i) {
        TdxBarControl* w = windows[i];
        TdxBar* bar = w->Bar();
        const bool restSpace = bar && bar->UseRestSpace();
        if (restSpace || barManager_->AutoAlignBars())
            w->NewLeft = i == 0 ? rowLeft : windows[i - 1]->NewLeft + windows[i - 1]->NewWidth;
        if (restSpace) {
            // The next bar still has the place from the cases above. With automatic alignment it
            // is packed against this bar only in the following pass, so the order of this loop
            // counts.
            const int end = i == count - 1 ? length : windows[i + 1]->NewLeft;
            w->NewWidth = std::max(end - w->NewLeft, w->MinRowLength);
        }
    }

    for (int i = 0; i < count; ++i) {
        TdxBarControl* w = windows[i];
        // A truncated last bar is stretched to the end of the row, which may give room to more of
        // its items.
        if (w->Truncated && i == count - 1) w->NewWidth = std::max(length - w->NewLeft, w->MinRowLength);
        // The bars of a row share the thickness of the thickest one.
        w->NewHeight = thickness;
        // The items are laid out for the final length once more.
        thicknessFor(i, w->NewWidth);
        if (vertical) {
            std::swap(w->NewLeft, w->NewTop);
            std::swap(w->NewWidth, w->NewHeight);
        }
        w->ApplyNewBounds();
        w->CalcViewInfo();
    }
}

void TdxDockControl::UpdateSize() {
    const int size = GetDockSize();
    TWinControl* parent = Parent();
    // The window's own bounds: while the parent sizes the site, the
    // control's fields may not have caught up yet.
    TRect bounds = BoundsRect();
    if (HandleAllocated() && parent && parent->HandleAllocated()) {
        ::GetWindowRect(Handle(), &bounds);
        MapWindowPoints(HWND_DESKTOP, parent->Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    }
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // Setting bounds that already fit would only start another round of alignment.
    if ((IsVertical() ? width : height) != size) {
        if (parent) parent->DisableAlign();
        const TScopeGuard enable([parent] {
            if (parent) parent->EnableAlign();
        });
        // A far-edge site keeps its far edge where it is.
        if (IsVertical())
            SetBounds(GetDockingStyle() == dsRight ? bounds.right - size : bounds.left, bounds.top, size, height);
        else
            SetBounds(bounds.left, GetDockingStyle() == dsBottom ? bounds.bottom - size : bounds.top, width, size);
    }
    // Compares with the size asked for last time, not with the window, so a toolbar chain is not
    // closed when the site merely regains the same size.
    const bool changed = lastDockSize_ != size;
    lastDockSize_ = size;
    // A toolbar chain that is open on a site that changes its size closes.
    TCustomdxBarControl* active = dxBarActiveControl;
    if (!Visible() || !changed || !active) return;
    TCustomdxBarControl* root = dxBarGetRootBarControl(active);
    if (!root || root->GetBarKind() != dxBarKindToolbar) return;
    // A bar that holds the mouse capture is in the middle of an action and is left open.
    if (active->HandleAllocated() && GetCapture() == active->Handle()) return;
    // A placed site closes only a toolbar that is itself on a placed site.
    if (dynamic_cast<TdxBarDockControl*>(this))
        if (auto* toolbar = dynamic_cast<TdxBarControl*>(root);
            toolbar && !dynamic_cast<TdxBarDockControl*>(toolbar->DockControl()))
            return;
    // Besides chains of this site's own manager, a site that stands on no form closes those of
    // another manager too.
    if (root->GetBarManager() == barManager_ || !dxBarFormOfControl(this, bfkAny)) active->CloseUp(dxBarCloseUpWithoutChoice);
}

void TdxDockControl::UpdateFrame() {
    // Nothing moves; SWP_FRAMECHANGED makes Windows ask for the client area again, so a sunken
    // border that was switched on or off takes effect through HandleNcCalcSize.
    if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    for (const auto& row : rows_)
        for (int i = 0; i < row->GetColCount(); ++i) row->GetCol(i)->BarControl->UpdateFrame();
    // The frames enter into the lengths and thicknesses of the row layout, so it is worked out
    // anew.
    UpdateDock();
}

void TdxDockControl::RefreshBars() {
    for (const auto& row : rows_)
        for (int i = 0; i < row->GetColCount(); ++i) {
            TdxBarControl* window = row->GetCol(i)->BarControl;
            if (!window->HandleAllocated()) continue;
            // The 1 stands in for an update region and has the whole frame painted; Repaint covers
            // only the client area.
            SendMessageW(window->Handle(), WM_NCPAINT, 1, 0);
            window->Repaint();
        }
}

// ---------------------------------------------------------------------------
// TdxDockControl: actions and painting
// ---------------------------------------------------------------------------

void TdxDockControl::InitiateAction() {
    TdxBars* bars = GetBars();
    if (!bars) return;
    // Covers all visible bars of the manager, not just those docked on this site.
    for (int i = 0; i < bars->Count(); ++i) {
        TdxBar* bar = bars->Items(i);
        if (bar->Visible() && bar->ItemLinks()) bar->ItemLinks()->UpdateItemActionLinks();
    }
}

void TdxDockControl::FillBackground(HDC dc, const TRect& r, TColor color, HBRUSH brush, const TRect& siteRect) {
    TBitmap* picture = backgroundBitmap_.get();
    // The site's own picture comes first, then the manager's, then the painter. Without a usable
    // manager the empty picture goes on to dxBarPaintBackground together with the brush and color.
    if (picture->Empty() && barManager_ && !barManager_->IsDestroying()) {
        picture = barManager_->Backgrounds()->Bar();
        if (picture->Empty()) {
            const TRect client = ClientRect();
            if (!IsRectEmpty(&client)) GetPainter()->DockFillBackground(this, dc, r, siteRect, client, brush, color);
            return;
        }
    }
    dxBarPaintBackground(dc, r, siteRect, brush, color, picture);
}

// ---------------------------------------------------------------------------
// TdxDockControl: messages
// ---------------------------------------------------------------------------

void TdxDockControl::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Replaces the inherited style instead of adding to it. WS_CLIPCHILDREN keeps the site's
    // background from being painted over the bar windows.
    params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (Visible() ? WS_VISIBLE : 0);
    params.ExStyle = 0;
    // Without CS_DBLCLKS Windows sends no WM_LBUTTONDBLCLK, and the double click handled in
    // WndProc would not arrive.
    params.WindowClass.style = CS_DBLCLKS;
}

void TdxDockControl::AlignControls(TControl* /*control*/, TRect& /*rect*/) {
    // The inherited alignment is not called: the bars get their places from the row layout alone.
    if (barManager_ && !HasState(csLoading)) UpdateDock();
}

void TdxDockControl::RequestAlign() {
    // The windows are going away, so an alignment now would lay out bars that are about to lose
    // their handles.
    if (ControlState() & csDestroyingHandle) return;
    TCustomControl::RequestAlign();
}

void TdxDockControl::HandleMouseActivate(TMessage& message) {
    TCustomControl::WndProc(message);
    if (!barManager_ || IsDesigning()) return;
    // Inside a popup window the inherited answer stands, and neither activation nor the main form
    // is touched.
    for (TWinControl* parent = Parent(); parent; parent = parent->Parent())
        if (dynamic_cast<TcxCustomPopupWindow*>(parent)) return;
    // Overrides the inherited result, so a click on the site activates no window; the main form is
    // therefore raised separately.
    message.Result = MA_NOACTIVATE;
    if (TCustomForm* form = GetMainForm(); form && form->HandleAllocated())
        SetWindowZOrder(form->Handle(), HWND_TOP, true);
}

void TdxDockControl::HandleNcCalcSize(TMessage& message) {
    TCustomControl::WndProc(message);
    if (!GetSunkenBorder()) return;
    // The cast holds for both forms of the message: LParam points either to a RECT or to a
    // structure that begins with one.
    auto* r = reinterpret_cast<RECT*>(message.LParam);
    InflateRect(r, -1, -1);
}

void TdxDockControl::HandleNcPaint(TMessage& message) {
    TCustomControl::WndProc(message);
    if (!GetSunkenBorder()) return;
    const TWindowDC window(Handle(), TWindowDCArea::Whole);
    const HDC dc = window.Get();
    if (!dc) return;
    RECT r{};
    ::GetWindowRect(Handle(), &r);
    // A window DC has its origin at the window's corner, so the screen rectangle is moved to 0, 0
    // before the edge is drawn.
    OffsetRect(&r, -r.left, -r.top);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
}

void TdxDockControl::HandleWindowPosChanged(TMessage& message) {
    TCustomControl::WndProc(message);
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(message.LParam);
    // Both flags together mean that only the z-order or the visibility changed, which leaves the
    // bars as they were.
    if (!barManager_ || (pos->flags & SWP_NOSIZE && pos->flags & SWP_NOMOVE)) return;
    {
        // Held without the refresh that EndUpdate runs.
        barManager_->BeginUpdate(false);
        // UpdateDock returns at once while the manager is locked, so recalculating the frames
        // starts no layout. The guard lifts the lock before the bars are painted again below.
        const TScopeGuard unlock([this] { barManager_->CancelUpdate(false); });
        if (GetDockingStyle() == dsBottom)
            for (const auto& row : rows_)
                for (int i = 0; i < row->GetColCount(); ++i) {
                    TdxBarControl* window = row->GetCol(i)->BarControl;
                    TdxBar* bar = window->Bar();
                    if (bar && bar->BorderStyle() == bbsNone && bar->WholeRow()) window->RecalcFrame();
                }
    }
    if (HasCustomBackground()) RefreshBars();
}

void TdxDockControl::ShowToolbarsPopup() {
    if (TdxBarDesignController* controller = dxBarDesignController())
        controller->ShowToolbarsPopup(barManager_, GetPainter());
}

void TdxDockControl::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_NCCALCSIZE: HandleNcCalcSize(message); return;
        case WM_NCPAINT: HandleNcPaint(message); return;
        case WM_SIZE: {
            // Alignment is held while the inherited handler runs, so the new size leads to one
            // layout through Realign and not to several.
            DisableAlign();
            {
                const TScopeGuard enable([this] { EnableAlign(); });
                ClearBackgroundCache();
                TCustomControl::WndProc(message);
            }
            Realign();
            return;
        }
        case WM_WINDOWPOSCHANGED: HandleWindowPosChanged(message); return;
        case WM_MOUSEACTIVATE: HandleMouseActivate(message); return;
        case WM_ERASEBKGND: {
            const TRect client = ClientRect();
            FillBackground(reinterpret_cast<HDC>(message.WParam), client, Color(), nullptr, client);
            // Tells Windows that the background is done, so it is not erased a second time.
            message.Result = 1;
            return;
        }
        case WM_GETOBJECT:
            // Goes straight to Windows, past the handling of the base class.
            message.Result = DefWindowProcW(Handle(), message.Msg, message.WParam, message.LParam);
            return;
        case WM_LBUTTONDBLCLK:
            // A double click on the site's empty part opens the Customize
            // dialog; no double-click event.
            if (CanCustomize()) barManager_->SetCustomizing(true);
            message.Result = 0;
            return;
        case WM_RBUTTONDOWN:
            // A right click on the site's empty part lists the toolbars.
            TCustomControl::WndProc(message);
            if (barManager_ && !barManager_->IsCustomizing()) ShowToolbarsPopup();
            return;
        // Windows sends this to a parent before its child windows are destroyed, so the bar
        // windows still exist when the manager is told.
        case WM_DESTROY:
            // The bars whose windows go with the site come back with it.
            if (barManager_) barManager_->BeginRestoringBars();
            // Leaves the switch instead of returning, because the base class still has to handle
            // the destruction of the window.
            break;
        // CM_SYSCOLORCHANGE: the manager hears of the change from its form
        // on every platform this program runs on (the NT platform), so the
        // site has nothing to pass on.
        default: break;
    }
    TCustomControl::WndProc(message);
}
