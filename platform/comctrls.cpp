/*
 * Wraps the Windows common controls as classes whose state outlives their windows. Properties live
 * in fields: CreateParams turns them into window styles, CreateWnd sends the rest to the new
 * window, and setters either message the live window or call RecreateWnd where a creation style
 * changes. Values the user can alter are read back from the window, in several classes just before
 * DestroyWnd loses it. Notifications reach Dispatch as CN_ messages and end in the classes'
 * events. The list view and the page control also keep their own item and page lists, whose order
 * must match the window's.
 */
#include "platform/comctrls.h"

#include "platform/forms.h"
#include "platform/scopeguard.h"

#include <commctrl.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// TListColumn, TListColumns
// ---------------------------------------------------------------------------

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

void TListColumn::SetCaption(const std::wstring& value) {
    if (caption_ == value) return;
    caption_ = value;
    Changed(false);
}

void TListColumn::SetWidth(int value) {
    if (width_ == value) return;
    width_ = value;
    Changed(false);
}

void TListColumn::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Changed(false);
}

// The changed item is ignored: a change to one column makes the list view rebuild its whole set of
// columns.
void TListColumns::Update(TCollectionItem*) { OwnerOf()->UpdateColumns(); }

// ---------------------------------------------------------------------------
// TListItem, TListItems
// ---------------------------------------------------------------------------

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(std::make_unique<TStringList>()) {
    // An edit of the sub-items refreshes the window's row at once. Index is -1 while the item is
    // not in the list, and such an edit is left for InsertWindowItem to send.
    subItems_->OnChange = [this](TObject*) {
        if (Index() >= 0) owner_->owner_->UpdateWindowItem(this);
    };
}

// The handler is taken off first, so the string list cannot call back into an item that is being
// destroyed.
TListItem::~TListItem() { subItems_->OnChange = nullptr; }

TCustomListView* TListItem::ListView() const { return owner_->owner_; }

// Found by a linear search, so the index stays right after inserts, deletions and sorts but costs
// time in long lists. It is -1 for an item that is not in the list.
int TListItem::Index() const { return owner_->IndexOf(this); }

// A new caption can move the item, since the list is sorted again after the row is updated. An
// index taken before the call may therefore belong to another item afterwards.
void TListItem::SetCaption(const std::wstring& value) {
    if (caption_ == value) return;
    caption_ = value;
    if (Index() < 0) return;
    owner_->owner_->UpdateWindowItem(this);
    owner_->owner_->SortIfNeeded();
}

void TListItem::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    if (Index() >= 0) owner_->owner_->UpdateWindowItem(this);
}

// While a window exists it holds the true state, because the user can change it there. The field
// serves before the window is made and while it is being recreated.
bool TListItem::Selected() const {
    TCustomListView* view = owner_->owner_;
    return view->HandleAllocated() ? (view->ItemState(Index(), LVIS_SELECTED) & LVIS_SELECTED) != 0 : selected_;
}

void TListItem::SetSelected(bool value) {
    selected_ = value;
    TCustomListView* view = owner_->owner_;
    if (view->HandleAllocated()) view->SetItemState(Index(), value ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool TListItem::Focused() const {
    TCustomListView* view = owner_->owner_;
    return view->HandleAllocated() ? (view->ItemState(Index(), LVIS_FOCUSED) & LVIS_FOCUSED) != 0 : focused_;
}

void TListItem::SetFocused(bool value) {
    focused_ = value;
    TCustomListView* view = owner_->owner_;
    if (view->HandleAllocated()) view->SetItemState(Index(), value ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
}

bool TListItem::Checked() const {
    TCustomListView* view = owner_->owner_;
    if (!view->HandleAllocated()) return checked_;
    // The state image number sits in bits 12 to 15: 1 is the empty box, 2 the ticked one. A state
    // of 0x2000 shifted right by 12 gives 2, so the item is checked; 0x1000 gives 1, so it is not.
    return ((view->ItemState(Index(), LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void TListItem::SetChecked(bool value) {
    checked_ = value;
    TCustomListView* view = owner_->owner_;
    if (view->HandleAllocated()) view->SetItemState(Index(), INDEXTOSTATEIMAGEMASK(value ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void TListItem::MakeVisible() {
    TCustomListView* view = owner_->owner_;
    if (view->HandleAllocated()) SendMessageW(view->Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index()), FALSE);
}

void TListItem::Delete() { owner_->Delete(Index()); }

// Frees the items without telling the window about it, unlike Delete and Clear.
TListItems::~TListItems() {
    for (TListItem* item : items_) item->Free();
}

TListItem* TListItems::Item(int index) const {
    if (index < 0 || index >= Count()) throw EListError(SListIndexError, {index});
    return items_[static_cast<std::size_t>(index)];
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int index) {
    // An index equal to Count is allowed and appends, which is how Add works.
    if (index < 0 || index > Count()) throw EListError(SListIndexError, {index});
    auto* item = new TListItem(this);
    // The item must be in the vector before its row is made: InsertWindowItem ends in
    // UpdateWindowItem, which asks the item for its Index.
    items_.insert(items_.begin() + index, item);
    if (owner_->HandleAllocated()) owner_->InsertWindowItem(item, index);
    return item;
}

// An index outside the list raises in Item before anything is changed. The item leaves the vector
// first, so a notification sent during LVM_DELETEITEM no longer finds it and raises no
// OnSelectItem. It is freed last, when the row that points to it is gone.
void TListItems::Delete(int index) {
    TListItem* item = Item(index);
    items_.erase(items_.begin() + index);
    if (owner_->HandleAllocated()) SendMessageW(owner_->Handle(), LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    item->Free();
}

void TListItems::Clear() {
    // The rows go first, while the items their lParam points to still exist.
    if (owner_->HandleAllocated()) SendMessageW(owner_->Handle(), LVM_DELETEALLITEMS, 0, 0);
    // The items are moved out before they are freed, so the list already reads as empty while
    // their destructors run.
    std::vector<TListItem*> items = std::move(items_);
    items_.clear();
    for (TListItem* item : items) item->Free();
}

int TListItems::IndexOf(const TListItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Calls nest: the outermost one turns off redrawing, and the count also holds back sorting until
// EndUpdate brings it to 0.
void TListItems::BeginUpdate() {
    if (updateCount_++ == 0 && owner_->HandleAllocated()) SendMessageW(owner_->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate() {
    // A call without a matching BeginUpdate does nothing, and an inner one just lowers the count.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    if (owner_->HandleAllocated()) {
        SendMessageW(owner_->Handle(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(owner_->Handle(), nullptr, TRUE);
    }
    // Makes up, in one pass, for the sorts that caption changes asked for during the update.
    owner_->SortIfNeeded();
}

// ---------------------------------------------------------------------------
// TCustomListView
// ---------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TListItems>(this)), columns_(std::make_unique<TListColumns>(this)) {
    // Clicks come from the control's own notifications.
    SetControlStyle(csSetCaption | csDoubleClicks | csDisplayDragImage);
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
    SetColor(clWindow);
}

TCustomListView::~TCustomListView() = default;

void TCustomListView::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, WC_LISTVIEWW);
    static const DWORD viewStyles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    // viewStyle_ is the index into the table, so the table must follow the order of TViewStyle.
    // LVS_SHAREIMAGELISTS keeps the control from destroying its image lists together with the
    // window.
    params.Style |= LVS_SHAREIMAGELISTS | viewStyles[viewStyle_];
    if (!multiSelect_) params.Style |= LVS_SINGLESEL;
    if (!hideSelection_) params.Style |= LVS_SHOWSELALWAYS;
    if (!readOnly_) params.Style |= LVS_EDITLABELS;
    if (!columnClick_) params.Style |= LVS_NOSORTHEADER;
    if (!showColumnHeaders_) params.Style |= LVS_NOCOLUMNHEADER;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

// These are the list view's own extended styles. They are set by a message to the existing window
// and have nothing to do with the ExStyle of CreateParams.
DWORD TCustomListView::ExtendedStyle() const {
    DWORD style = 0;
    if (rowSelect_) style |= LVS_EX_FULLROWSELECT;
    if (gridLines_) style |= LVS_EX_GRIDLINES;
    if (checkboxes_) style |= LVS_EX_CHECKBOXES;
    return style;
}

void TCustomListView::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    // A mask of 0 makes the message set the complete style, so a bit missing from ExtendedStyle is
    // switched off. It is sent before the rows are inserted, so that check boxes are in force when
    // InsertWindowItem sets their states.
    SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ExtendedStyle()));
    // While the rows are refilled, filling_ silences LVN_ITEMCHANGED and stops sorting, so the
    // user's handlers do not see old selections as new ones. The guard clears it even when an
    // exception leaves the method.
    filling_ = true;
    const TScopeGuard restore([&] { filling_ = false; });
    UpdateColumns();
    for (int i = 0; i < items_->Count(); ++i) InsertWindowItem(items_->Item(i), i);
}

// Selected, Focused and Checked still ask the window here. Storing their answers is what lets
// CreateWnd restore them after a RecreateWnd.
void TCustomListView::DestroyWnd() {
    for (int i = 0; i < items_->Count(); ++i) {
        TListItem* item = items_->Item(i);
        item->selected_ = item->Selected();
        item->focused_ = item->Focused();
        item->checked_ = item->Checked();
    }
    TWinControl::DestroyWnd();
}

void TCustomListView::UpdateColumns() {
    if (!HandleAllocated()) return;
    HWND window = Handle();
    // Deletes column 0 until the control answers that there is none left.
    while (SendMessageW(window, LVM_DELETECOLUMN, 0, 0)) {
    }
    // After the rebuild, a column's position in the window equals its index in columns_, which the
    // column click handler relies on.
    for (int i = 0; i < columns_->Count(); ++i) {
        TListColumn* column = columns_->Items(i);
        // A copy, because pszText wants a pointer to writable text.
        std::wstring caption = column->Caption();
        LVCOLUMNW lvc{};
        lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        lvc.fmt = column->Alignment() == taRightJustify ? LVCFMT_RIGHT
                  : column->Alignment() == taCenter     ? LVCFMT_CENTER
                                                        : LVCFMT_LEFT;
        lvc.cx = column->Width();
        lvc.pszText = caption.data();
        lvc.iSubItem = i;
        SendMessageW(window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvc));
    }
}

// Makes the window's row for an item that is already in items_. The row's lParam keeps the item's
// address, which sorting, ReadOrderFromWindow and the change notification use to get from row to
// item.
void TCustomListView::InsertWindowItem(TListItem* item, int index) {
    std::wstring caption = item->caption_;
    LVITEMW lvi{};
    lvi.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
    lvi.iItem = index;
    lvi.pszText = caption.data();
    lvi.lParam = reinterpret_cast<LPARAM>(item);
    lvi.iImage = item->imageIndex_;
    lvi.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Restores the selection and focus kept in the fields, from before the window existed or from
    // DestroyWnd.
    lvi.state = (item->selected_ ? LVIS_SELECTED : 0) | (item->focused_ ? LVIS_FOCUSED : 0);
    int at = static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lvi)));
    if (checkboxes_) SetItemState(at, INDEXTOSTATEIMAGEMASK(item->checked_ ? 2 : 1), LVIS_STATEIMAGEMASK);
    // The insertion carries the caption only; this sends the sub-item texts.
    UpdateWindowItem(item);
}

void TCustomListView::UpdateWindowItem(TListItem* item) {
    if (!HandleAllocated()) return;
    int index = item->Index();
    HWND window = Handle();
    std::wstring caption = item->caption_;
    LVITEMW lvi{};
    lvi.mask = LVIF_TEXT | LVIF_IMAGE;
    lvi.iItem = index;
    lvi.pszText = caption.data();
    lvi.iImage = item->imageIndex_;
    SendMessageW(window, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
    // Covers the defined columns as well as the sub-items. With 4 columns and 1 sub-item, max (4,
    // 2) is 4: column 1 gets the sub-item, and columns 2 and 3 get empty text, which wipes what a
    // removed sub-item left there.
    int columns = std::max(columns_->Count(), item->subItems_->Count() + 1);
    for (int j = 1; j < columns; ++j) {
        // Column 0 is the caption, so column j shows sub-item j - 1.
        std::wstring text = j - 1 < item->subItems_->Count() ? item->subItems_->Strings(j - 1) : std::wstring();
        LVITEMW sub{};
        sub.iSubItem = j;
        sub.pszText = text.data();
        SendMessageW(window, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
    }
}

// An index of -1 applies the state to every row, which ClearSelection and SelectAll use. Bits
// outside mask keep their value.
void TCustomListView::SetItemState(int index, UINT state, UINT mask) {
    LVITEMW lvi{};
    lvi.state = state;
    lvi.stateMask = mask;
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&lvi));
}

UINT TCustomListView::ItemState(int index, UINT mask) {
    return static_cast<UINT>(SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
}

void TCustomListView::SetViewStyle(TViewStyle value) {
    if (viewStyle_ == value) return;
    viewStyle_ = value;
    // The view is a creation style here, so the window is made anew; DestroyWnd and CreateWnd
    // carry the items' states across.
    RecreateWnd();
}

void TCustomListView::SetMultiSelect(bool value) {
    if (multiSelect_ == value) return;
    multiSelect_ = value;
    RecreateWnd();
}

void TCustomListView::SetRowSelect(bool value) {
    if (rowSelect_ == value) return;
    rowSelect_ = value;
    // An extended style can change on the living window, so no RecreateWnd is needed, unlike for
    // the setters whose value CreateParams reads.
    if (HandleAllocated()) SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ExtendedStyle()));
}

void TCustomListView::SetReadOnly(bool value) {
    if (readOnly_ == value) return;
    readOnly_ = value;
    RecreateWnd();
}

void TCustomListView::SetHideSelection(bool value) {
    if (hideSelection_ == value) return;
    hideSelection_ = value;
    RecreateWnd();
}

void TCustomListView::SetGridLines(bool value) {
    if (gridLines_ == value) return;
    gridLines_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ExtendedStyle()));
}

void TCustomListView::SetCheckboxes(bool value) {
    if (checkboxes_ == value) return;
    checkboxes_ = value;
    // Recreating the window lets InsertWindowItem give the new rows their check states from
    // checked_.
    RecreateWnd();
}

void TCustomListView::SetColumnClick(bool value) {
    if (columnClick_ == value) return;
    columnClick_ = value;
    RecreateWnd();
}

void TCustomListView::SetShowColumnHeaders(bool value) {
    if (showColumnHeaders_ == value) return;
    showColumnHeaders_ = value;
    RecreateWnd();
}

void TCustomListView::SetSortType(TSortType value) {
    if (sortType_ == value) return;
    sortType_ = value;
    // Choosing a sort type sorts at once; stNone leaves the present order alone.
    SortIfNeeded();
}

TListItem* TCustomListView::Selected() {
    if (!HandleAllocated()) {
        for (int i = 0; i < items_->Count(); ++i)
            if (items_->Item(i)->selected_) return items_->Item(i);
        return nullptr;
    }
    // Starting after row -1 searches from the top, so with several selected rows the first one is
    // returned.
    int index = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr;
}

// Clears the old selection first, so one item at most is selected afterwards even with
// multiSelect_ on. nullptr just clears.
void TCustomListView::SetSelected(TListItem* value) {
    ClearSelection();
    if (!value) return;
    value->SetSelected(true);
    value->SetFocused(true);
}

int TCustomListView::ItemIndex() {
    TListItem* item = Selected();
    return item ? item->Index() : -1;
}

void TCustomListView::SetItemIndex(int value) {
    // An index outside the list, such as the -1 that ItemIndex gives for no selection, clears the
    // selection.
    SetSelected(value >= 0 && value < items_->Count() ? items_->Item(value) : nullptr);
}

int TCustomListView::SelCount() {
    if (HandleAllocated()) return static_cast<int>(SendMessageW(Handle(), LVM_GETSELECTEDCOUNT, 0, 0));
    int n = 0;
    for (int i = 0; i < items_->Count(); ++i) n += items_->Item(i)->selected_ ? 1 : 0;
    return n;
}

TListItem* TCustomListView::ItemFocused() {
    // Focused chooses between window and field itself, so the same loop works with and without a
    // window.
    for (int i = 0; i < items_->Count(); ++i)
        if (items_->Item(i)->Focused()) return items_->Item(i);
    return nullptr;
}

void TCustomListView::SetItemFocused(TListItem* value) {
    if (value) value->SetFocused(true);
}

TListItem* TCustomListView::GetItemAt(int x, int y) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    int index = static_cast<int>(SendMessageW(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // LVHT_ONITEM covers the icon, the label and the state image; a point beside them gives
    // nullptr.
    return (hit.flags & LVHT_ONITEM) && index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr;
}

void TCustomListView::ClearSelection() {
    if (HandleAllocated()) {
        SetItemState(-1, 0, LVIS_SELECTED);
        return;
    }
    for (int i = 0; i < items_->Count(); ++i) items_->Item(i)->selected_ = false;
}

void TCustomListView::SelectAll() {
    if (!multiSelect_) return;
    if (HandleAllocated()) {
        SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        return;
    }
    for (int i = 0; i < items_->Count(); ++i) items_->Item(i)->selected_ = true;
}

namespace {
// The control passes the lParam of two rows, which are the items, and the value given with
// LVM_SORTITEMS, which is the address of the caller's comparison. That comparison need only live
// until SendMessageW returns.
int CALLBACK CompareListItems(LPARAM item1, LPARAM item2, LPARAM compare) {
    return (*reinterpret_cast<const TLVCustomSortCompare*>(compare))(reinterpret_cast<TListItem*>(item1),
                                                                   reinterpret_cast<TListItem*>(item2));
}
}  // namespace

// With a window, the control sorts its rows and items_ then takes over their order; without one,
// items_ is sorted directly. compare returns a negative number when its first item belongs in
// front. The result is false when the control refuses the sort, and items_ then keeps its order.
bool TCustomListView::CustomSort(const TLVCustomSortCompare& compare) {
    if (HandleAllocated()) {
        if (!SendMessageW(Handle(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&compare),
                          reinterpret_cast<LPARAM>(&CompareListItems)))
            return false;
        ReadOrderFromWindow();
        return true;
    }
    // A result below 0 means "comes before", which is the test stable_sort needs; items that
    // compare as 0 keep their order.
    std::stable_sort(items_->items_.begin(), items_->items_.end(),
                     [&](TListItem* a, TListItem* b) { return compare(a, b) < 0; });
    return true;
}

// OnCompare, when set, replaces the comparison by caption. A handler that leaves result alone
// makes the two items equal.
bool TCustomListView::AlphaSort() {
    return CustomSort([this](TListItem* a, TListItem* b) {
        if (OnCompare) {
            int result = 0;
            OnCompare(this, a, b, 0, result);
            return result;
        }
        return AnsiCompareText(a->Caption(), b->Caption());
    });
}

// Sorting waits while CreateWnd fills the window, where items_ already has its order, and inside
// BeginUpdate, where EndUpdate catches up.
void TCustomListView::SortIfNeeded() {
    if (sortType_ != stNone && !filling_ && items_->updateCount_ == 0) AlphaSort();
}

void TCustomListView::ReadOrderFromWindow() {
    std::vector<TListItem*> order;
    int count = static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        LVITEMW lvi{};
        lvi.mask = LVIF_PARAM;
        lvi.iItem = i;
        SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lvi));
        order.push_back(reinterpret_cast<TListItem*>(lvi.lParam));
    }
    // The order is taken over when the window has as many rows as the list has items. Otherwise
    // items_ stays as it was, so no item is lost from it.
    if (order.size() == items_->items_.size()) items_->items_ = std::move(order);
}

void TCustomListView::HandleNotify(TMessage& message) {
    auto* header = reinterpret_cast<NMHDR*>(message.LParam);
    switch (header->code) {
        case LVN_ITEMCHANGED: {
            auto* change = reinterpret_cast<NMLISTVIEW*>(message.LParam);
            // Text and image changes send this notification too; just state changes go further,
            // and none while the window is being filled or the control destroyed.
            if (filling_ || (ComponentState() & csDestroying) || !(change->uChanged & LVIF_STATE)) return;
            bool was = change->uOldState & LVIS_SELECTED, now = change->uNewState & LVIS_SELECTED;
            auto* item = reinterpret_cast<TListItem*>(change->lParam);
            // OnSelectItem needs a changed selection bit: from focused to focused and selected it
            // reports the item as selected, while a move of the focus alone raises just OnChange.
            // IndexOf compares addresses without touching the item, so a pointer that is not in
            // the list is turned away here.
            if (was != now && change->iItem >= 0 && items_->IndexOf(item) >= 0 && OnSelectItem)
                OnSelectItem(this, item, now);
            if (OnChange) OnChange(this);
            return;
        }
        case LVN_COLUMNCLICK: {
            auto* click = reinterpret_cast<NMLISTVIEW*>(message.LParam);
            // iSubItem is the column's index because UpdateColumns numbers the columns that way.
            if (OnColumnClick && click->iSubItem >= 0 && click->iSubItem < columns_->Count())
                OnColumnClick(this, columns_->Items(click->iSubItem));
            return;
        }
        // A result of TRUE forbids the edit.
        case LVN_BEGINLABELEDITW: message.Result = readOnly_ ? TRUE : FALSE; return;
        case LVN_ENDLABELEDITW: {
            auto* edit = reinterpret_cast<NMLVDISPINFOW*>(message.LParam);
            // pszText is null when the user cancelled the edit, and the caption then stays.
            if (edit->item.pszText && edit->item.iItem >= 0 && edit->item.iItem < items_->Count()) {
                // Set directly, not through SetCaption: the TRUE below makes the control keep the
                // new label itself, and no sort follows.
                items_->Item(edit->item.iItem)->caption_ = edit->item.pszText;
                message.Result = TRUE;
            }
            return;
        }
        case NM_CLICK: Click(); return;
        case NM_DBLCLK: DblClick(); return;
        default: return;
    }
}

void TCustomListView::Dispatch(TMessage& message) {
    // CN_NOTIFY ends here and does not reach TWinControl.
    if (message.Msg == CN_NOTIFY) {
        HandleNotify(message);
        return;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TTabSheet, TPageControl
// ---------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(ControlStyle() | csAcceptsControls);
    SetColor(clBtnFace);
    // A sheet starts hidden; ShowActivePage makes it visible when it becomes the active page.
    SetVisible(false);
}

TTabSheet::~TTabSheet() {
    // Otherwise the page control would keep a pointer to a destroyed sheet.
    if (pageControl_) pageControl_->RemovePage(this);
}

// Leaves the old page control before the parent changes, then joins the new one, where InsertPage
// sets pageControl_ and may make the sheet active. nullptr takes the sheet out without a new home.
void TTabSheet::SetPageControl(TPageControl* value) {
    if (pageControl_ == value) return;
    if (pageControl_) pageControl_->RemovePage(this);
    SetParent(value);
    if (value) value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    // A set pageControl_ means that the sheet is in its pages_, because InsertPage and RemovePage
    // change both together. The search below therefore finds it.
    if (!pageControl_) return -1;
    auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// value is the place the sheet has afterwards: in A, B, C, moving A to 1 first leaves B, C and
// then gives B, A, C. Values outside the range go to the nearest end.
void TTabSheet::SetPageIndex(int value) {
    if (!pageControl_) return;
    auto& pages = pageControl_->pages_;
    value = std::clamp(value, 0, static_cast<int>(pages.size()) - 1);
    std::erase(pages, this);
    pages.insert(pages.begin() + value, this);
    pageControl_->UpdateTabs();
}

void TTabSheet::SetTabVisible(bool value) {
    if (tabVisible_ == value) return;
    tabVisible_ = value;
    if (!pageControl_) return;
    // The active page loses its tab, so the next page with one takes over. tabVisible_ is already
    // false, so the search cannot return this sheet; with no other tab left, no page is active.
    if (!value && pageControl_->activePage_ == this)
        pageControl_->SetActivePage(pageControl_->FindNextPage(this, true));
    pageControl_->UpdateTabs();
}

// The position among the visible tabs, not among the pages: with A hidden, B has tab 0 and C has
// tab 1, though their page indexes are 1 and 2. A hidden sheet has -1.
int TTabSheet::TabIndex() const {
    if (!pageControl_ || !tabVisible_) return -1;
    int tab = 0;
    for (TTabSheet* page : pageControl_->pages_) {
        if (page == this) return tab;
        if (page->tabVisible_) ++tab;
    }
    return -1;
}

void TTabSheet::Dispatch(TMessage& message) {
    // The base class handles the message before the tabs are rebuilt from the captions.
    TWinControl::Dispatch(message);
    if (message.Msg == CM_TEXTCHANGED && pageControl_) pageControl_->UpdateTabs();
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(ControlStyle() | csAcceptsControls);
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetColor(clBtnFace);
}

TPageControl::~TPageControl() {
    // Sheets may be destroyed later than this control; without the reset, their destructors would
    // call RemovePage on it.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

void TPageControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, WC_TABCONTROLW);
    params.Style |= WS_CLIPCHILDREN;
}

void TPageControl::CreateWnd() {
    TWinControl::CreateWnd();
    UpdateTabs();
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount()) throw EListError(SListIndexError, {index});
    return pages_[static_cast<std::size_t>(index)];
}

// The sheet must be in pages_ and know its control before SetActivePage, which turns away pages of
// another control. The first sheet with a visible tab becomes the active page.
void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    UpdateTabs();
    if (!activePage_ && page->TabVisible()) SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
    // The successor is sought while page is still in pages_, since FindNextPage starts from its
    // index.
    TTabSheet* next = activePage_ == page ? FindNextPage(page, true) : activePage_;
    // When no other page has a tab, the search comes round to page itself, and no page is active
    // afterwards.
    if (next == page) next = nullptr;
    std::erase(pages_, page);
    page->pageControl_ = nullptr;
    if (activePage_ == page) {
        // Cleared first, so SetActivePage does not compare with a page that has left.
        activePage_ = nullptr;
        SetActivePage(next);
    }
    // Comes last, so that the tabs and the selected one match the pages that remain.
    UpdateTabs();
}

// The reverse of TTabSheet::TabIndex: tab counts down over the visible pages. A tab of -1, the
// control's answer for no selection, gives nullptr.
TTabSheet* TPageControl::SheetOfTab(int tab) const {
    for (TTabSheet* page : pages_)
        if (page->TabVisible() && tab-- == 0) return page;
    return nullptr;
}

// Rebuilds the tabs from pages_ on any change of caption, order or visibility, leaving out hidden
// pages.
void TPageControl::UpdateTabs() {
    if (!HandleAllocated() || (ComponentState() & csDestroying)) return;
    HWND window = Handle();
    SendMessageW(window, TCM_DELETEALLITEMS, 0, 0);
    int tab = 0;
    for (TTabSheet* page : pages_) {
        if (!page->TabVisible()) continue;
        std::wstring caption = page->Caption();
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(window, TCM_INSERTITEMW, static_cast<WPARAM>(tab++), reinterpret_cast<LPARAM>(&item));
    }
    // Deleting the tabs also lost the current one, so the active page's tab is selected again.
    if (activePage_) SendMessageW(window, TCM_SETCURSEL, static_cast<WPARAM>(activePage_->TabIndex()), 0);
    // The tabs may now take more or less room, so the area left for the pages is worked out anew.
    Realign();
}

void TPageControl::ShowActivePage() {
    for (TTabSheet* page : pages_) page->SetVisible(page == activePage_);
    if (activePage_) activePage_->BringToFront();
}

// Ignores a page of another control. It raises neither OnChanging nor OnChange: those belong to a
// tab click and to SelectNextPage. nullptr hides the pages.
void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->pageControl_ != this) return;
    if (activePage_ == page) return;
    activePage_ = page;
    if (HandleAllocated() && page) SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(page->TabIndex()), 0);
    // The pages get their bounds before the new one is shown, so it does not appear at an old
    // size.
    Realign();
    ShowActivePage();
}

// index counts pages, including those whose tab is hidden. One outside the range leaves no page
// active.
void TPageControl::SetActivePageIndex(int index) {
    SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward) {
    int n = PageCount();
    if (n == 0) return nullptr;
    // Without a current page, the start is chosen so that the first step lands on page 0 going
    // forward and on the last page going back.
    int start = current ? current->PageIndex() : (goForward ? n - 1 : 0);
    // Running up to n steps comes back to the start, so the current page is itself the answer when
    // it alone has a tab.
    for (int step = 1; step <= n; ++step) {
        // Adding n before the second remainder keeps the index from being negative: with 3 pages,
        // going back from 0 gives -1 % 3 = -1, then -1 + 3 = 2, the last page.
        int i = ((start + (goForward ? step : -step)) % n + n) % n;
        if (pages_[static_cast<std::size_t>(i)]->TabVisible()) return pages_[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

// Turns the page as a click on a tab would: OnChanging may refuse, and OnChange follows. No event
// is raised when there is no other page to go to.
void TPageControl::SelectNextPage(bool goForward) {
    TTabSheet* next = FindNextPage(activePage_, goForward);
    if (!next || next == activePage_) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    SetActivePage(next);
    if (OnChange) OnChange(this);
}

void TPageControl::AdjustClientRect(TRect& rect) {
    if (HandleAllocated()) {
        SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
        return;
    }
    // Without a window to ask, the room is estimated as 24 pixels for the tabs and a margin of 4:
    // (0, 0, 289, 193) becomes (4, 28, 285, 189).
    rect.top += 24;
    InflateRect(&rect, -4, -4);
}

void TPageControl::AlignControls(TControl* control, TRect& rect) {
    TRect display = rect;
    AdjustClientRect(display);
    // Hidden pages are sized as well, so turning to one needs no new layout. The base class gets
    // the unreduced rect.
    for (TTabSheet* page : pages_) page->SetBoundsRect(display);
    TWinControl::AlignControls(control, rect);
}

void TPageControl::Dispatch(TMessage& message) {
    if (message.Msg == CN_NOTIFY) {
        switch (reinterpret_cast<NMHDR*>(message.LParam)->code) {
            case TCN_SELCHANGING: {
                bool allow = true;
                if (OnChanging) OnChanging(this, allow);
                // The control reads the answer the other way round: TRUE prevents the change.
                message.Result = allow ? FALSE : TRUE;
                return;
            }
            case TCN_SELCHANGE: {
                int tab = static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
                // The control has already moved its selection, so the page follows it. SheetOfTab
                // is needed because hidden pages have no tab to count.
                SetActivePage(SheetOfTab(tab));
                if (OnChange) OnChange(this);
                return;
            }
            default: break;
        }
    } else if (message.Msg == CM_DIALOGKEY && message.WParam == VK_TAB &&
               (KeyDataToShiftState(message.LParam) & ssCtrl) && activePage_) {
        // Ctrl+Tab and Ctrl+Shift+Tab turn the pages.
        SelectNextPage(!(KeyDataToShiftState(message.LParam) & ssShift));
        // Marks the key as used.
        message.Result = 1;
        return;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TTrackBar
// ---------------------------------------------------------------------------

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TTrackBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, TRACKBAR_CLASSW);
    // TBS_AUTOTICKS is what makes the control draw ticks at the interval set by TBM_SETTICFREQ.
    params.Style |= TBS_AUTOTICKS | (orientation_ == trVertical ? TBS_VERT : TBS_HORZ);
}

void TTrackBar::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    SendMessageW(window, TBM_SETRANGEMIN, FALSE, min_);
    SendMessageW(window, TBM_SETRANGEMAX, FALSE, max_);
    SendMessageW(window, TBM_SETTICFREQ, static_cast<WPARAM>(frequency_), 0);
    SendMessageW(window, TBM_SETLINESIZE, 0, lineSize_);
    SendMessageW(window, TBM_SETPAGESIZE, 0, pageSize_);
    // The position comes after the range, because the control confines it to the range in force.
    SendMessageW(window, TBM_SETPOS, TRUE, position_);
}

void TTrackBar::SetMin(int value) {
    if (min_ == value) return;
    min_ = value;
    // Keeps min_ <= max_, which SetPosition's clamp requires. With a range of 0 to 10, a minimum
    // of 20 makes both fields 20.
    if (max_ < min_) max_ = min_;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETRANGEMIN, TRUE, min_);
    // Pulls the position into the new range, and raises OnChange if that moves it.
    SetPosition(position_);
}

void TTrackBar::SetMax(int value) {
    if (max_ == value) return;
    max_ = value;
    if (min_ > max_) min_ = max_;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, max_);
    SetPosition(position_);
}

void TTrackBar::SetPosition(int value) {
    value = std::clamp(value, min_, max_);
    // Sent even when the field already has the value, so that the window agrees with it. OnChange
    // below fires on a real change, whether the program or SetMin and SetMax caused it.
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETPOS, TRUE, value);
    if (position_ == value) return;
    position_ = value;
    Changed();
}

void TTrackBar::SetFrequency(int value) {
    frequency_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(value), 0);
}

void TTrackBar::SetLineSize(int value) {
    lineSize_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETLINESIZE, 0, value);
}

void TTrackBar::SetPageSize(int value) {
    pageSize_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETPAGESIZE, 0, value);
}

void TTrackBar::SetOrientation(TTrackBarOrientation value) {
    if (orientation_ == value) return;
    orientation_ = value;
    // Swaps the sides, so 150 by 45 becomes 45 by 150. While loading, the stored bounds already
    // fit the stored orientation.
    if (!(ComponentState() & csLoading)) SetBounds(Left(), Top(), Height(), Width());
    RecreateWnd();
}

void TTrackBar::Changed() {
    if (OnChange) OnChange(this);
}

void TTrackBar::Dispatch(TMessage& message) {
    if (message.Msg == CN_HSCROLL || message.Msg == CN_VSCROLL) {
        int pos = static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0));
        // One movement can send several scroll messages, and those that leave the position as it
        // was raise no event.
        if (pos != position_) {
            position_ = pos;
            Changed();
        }
        return;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TUpDown
// ---------------------------------------------------------------------------

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner) {
    // As wide as a vertical scroll bar and as high as two of its arrow buttons.
    SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL) * 2);
    SetColor(clBtnFace);
}

void TUpDown::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, UPDOWN_CLASSW);
    // UDS_SETBUDDYINT lets the control write its number into the associated window.
    params.Style |= UDS_SETBUDDYINT;
    if (associate_) params.Style |= UDS_ALIGNRIGHT;
    if (arrowKeys_) params.Style |= UDS_ARROWKEYS;
    if (wrap_) params.Style |= UDS_WRAP;
    if (!thousands_) params.Style |= UDS_NOTHOUSANDS;
    if (orientation_ == udHorizontal) params.Style |= UDS_HORZ;
}

void TUpDown::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    SendMessageW(window, UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
    // One entry starting at 0 seconds: the step is the same however long the arrow is held.
    UDACCEL accel{0, static_cast<UINT>(increment_)};
    SendMessageW(window, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    // The associate is set before the position, so that setting the position also writes the
    // number into it.
    if (associate_) SendMessageW(window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate_->Handle()), 0);
    SendMessageW(window, UDM_SETPOS32, 0, position_);
}

void TUpDown::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The associated control is being destroyed, so the pointer must go. FreeNotification in
    // SetAssociate makes sure this call comes even when the two have different owners.
    if (operation == opRemove && component == associate_) {
        associate_ = nullptr;
        if (HandleAllocated() && !(ComponentState() & csDestroying)) SendMessageW(Handle(), UDM_SETBUDDY, 0, 0);
    }
}

void TUpDown::SetAssociate(TWinControl* value) {
    if (associate_ == value) return;
    if (associate_) associate_->RemoveFreeNotification(this);
    associate_ = value;
    if (associate_) associate_->FreeNotification(this);
    // The window is recreated because UDS_ALIGNRIGHT depends on having an associate; CreateWnd
    // then attaches it.
    RecreateWnd();
}

// The minimum may exceed the maximum, and neither field is adjusted to the other. position_ is
// left alone as well.
void TUpDown::SetMin(int value) {
    min_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

void TUpDown::SetMax(int value) {
    max_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

int TUpDown::Position() {
    // Refreshes position_ from the window, which the user may have changed.
    if (HandleAllocated()) position_ = static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
    return position_;
}

void TUpDown::SetPosition(int value) {
    // Ordering the limits first keeps the clamp valid for a reversed range: with min_ 10 and max_
    // 0, a value of 15 becomes 10.
    position_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    if (HandleAllocated()) SendMessageW(Handle(), UDM_SETPOS32, 0, position_);
}

void TUpDown::SetIncrement(int value) {
    increment_ = value;
    if (!HandleAllocated()) return;
    UDACCEL accel{0, static_cast<UINT>(increment_)};
    SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

void TUpDown::SetOrientation(TUDOrientation value) {
    if (orientation_ == value) return;
    orientation_ = value;
    RecreateWnd();
}

void TUpDown::SetWrap(bool value) {
    if (wrap_ == value) return;
    wrap_ = value;
    RecreateWnd();
}

void TUpDown::SetArrowKeys(bool value) {
    if (arrowKeys_ == value) return;
    arrowKeys_ = value;
    RecreateWnd();
}

void TUpDown::SetThousands(bool value) {
    if (thousands_ == value) return;
    thousands_ = value;
    RecreateWnd();
}

void TUpDown::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_NOTIFY:
            // Arrives before the position changes; a result of TRUE prevents the change.
            if (reinterpret_cast<NMHDR*>(message.LParam)->code == UDN_DELTAPOS) {
                bool allow = true;
                if (OnChanging) OnChanging(this, allow);
                message.Result = allow ? FALSE : TRUE;
                return;
            }
            break;
        case CN_HSCROLL:
        case CN_VSCROLL:
            if (LOWORD(message.WParam) == SB_THUMBPOSITION) {
                // The old value must be taken before Position, which overwrites position_ with the
                // window's.
                int old = position_;
                int now = Position();
                if (now != old && OnClick) OnClick(this, now > old ? btNext : btPrev);
            }
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TProgressBar
// ---------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 16); }

void TProgressBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, PROGRESS_CLASSW);
    if (orientation_ == pbVertical) params.Style |= PBS_VERTICAL;
    if (smooth_) params.Style |= PBS_SMOOTH;
}

void TProgressBar::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    // The range goes first, since the position is confined to it.
    SendMessageW(window, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
    SendMessageW(window, PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
    SendMessageW(window, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::DestroyWnd() {
    // StepIt moves the window's bar without touching position_, so the value has to be fetched
    // before the window goes.
    position_ = Position();
    TWinControl::DestroyWnd();
}

void TProgressBar::SetMin(int value) {
    min_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

void TProgressBar::SetMax(int value) {
    max_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

int TProgressBar::Position() {
    return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0)) : position_;
}

void TProgressBar::SetPosition(int value) {
    // SetMin and SetMax do not adjust each other, so the upper limit is raised to min_ where
    // needed: with min_ 50 and max_ 10, any value becomes 50.
    position_ = std::clamp(value, min_, std::max(min_, max_));
    if (HandleAllocated()) SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetStep(int value) {
    step_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), PBM_SETSTEP, static_cast<WPARAM>(value), 0);
}

void TProgressBar::StepIt() {
    if (HandleAllocated())
        SendMessageW(Handle(), PBM_STEPIT, 0, 0);
    else
        StepBy(step_);
}

// Stops at the limits through SetPosition: in a range of 0 to 100, 95 plus 10 gives 100.
void TProgressBar::StepBy(int delta) { SetPosition(Position() + delta); }

void TProgressBar::SetOrientation(TProgressBarOrientation value) {
    if (orientation_ == value) return;
    orientation_ = value;
    RecreateWnd();
}

void TProgressBar::SetSmooth(bool value) {
    if (smooth_ == value) return;
    smooth_ = value;
    RecreateWnd();
}

// ---------------------------------------------------------------------------
// TDateTimePicker
// ---------------------------------------------------------------------------

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner), dateTime_(Now()) {
    SetBounds(0, 0, 186, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

void TDateTimePicker::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, DATETIMEPICK_CLASSW);
    if (kind_ == dtkTime)
        params.Style |= DTS_TIMEFORMAT;
    else
        params.Style |= dateFormat_ == dfLong ? DTS_LONGDATEFORMAT : DTS_SHORTDATEFORMAT;
}

void TDateTimePicker::CreateWnd() {
    TWinControl::CreateWnd();
    // Without a format of its own, the control shows the one chosen by the style in CreateParams.
    if (!format_.empty()) SendMessageW(Handle(), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format_.c_str()));
    SendDateTime();
}

void TDateTimePicker::DestroyWnd() {
    // Fetches the user's last entry, which CreateWnd sends to the next window.
    dateTime_ = DateTime();
    TWinControl::DestroyWnd();
}

void TDateTimePicker::SendDateTime() {
    if (!HandleAllocated()) return;
    SYSTEMTIME st{};
    DateTimeToSystemTime(dateTime_, st);
    SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

TDateTime TDateTimePicker::DateTime() {
    if (!HandleAllocated()) return dateTime_;
    SYSTEMTIME st{};
    // When the control reports no valid date, the last known value stays and is returned.
    if (SendMessageW(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
        dateTime_ = SystemTimeToDateTime(st);
    return dateTime_;
}

void TDateTimePicker::SetDateTime(TDateTime value) {
    dateTime_ = value;
    SendDateTime();
}

void TDateTimePicker::SetDate(TDateTime value) {
    TDateTime current = DateTime();
    SetDateTime(static_cast<double>(static_cast<long long>(value)) + (current - static_cast<double>(static_cast<long long>(current))));
}

TDateTime TDateTimePicker::Time() {
    TDateTime current = DateTime();
    // Taking off the whole days leaves the fraction: 45000.75 gives 0.75, which is 18:00.
    return current - static_cast<double>(static_cast<long long>(current));
}

// The counterpart of SetDate: with 45000.75 current, a value of 45010.25 gives 45000.25, the old
// day at the new time.
void TDateTimePicker::SetTime(TDateTime value) {
    TDateTime current = DateTime();
    SetDateTime(static_cast<double>(static_cast<long long>(current)) + (value - static_cast<double>(static_cast<long long>(value))));
}

void TDateTimePicker::SetKind(TDateTimeKind value) {
    if (kind_ == value) return;
    kind_ = value;
    RecreateWnd();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat value) {
    if (dateFormat_ == value) return;
    dateFormat_ = value;
    RecreateWnd();
}

void TDateTimePicker::SetFormat(const std::wstring& value) {
    // Stored first, as the message below passes this string; for an empty one it passes null,
    // which returns the control to its style's format.
    format_ = value;
    if (HandleAllocated())
        SendMessageW(Handle(), DTM_SETFORMATW, 0, value.empty() ? 0 : reinterpret_cast<LPARAM>(format_.c_str()));
}

void TDateTimePicker::Dispatch(TMessage& message) {
    if (message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(message.LParam)->code == DTN_DATETIMECHANGE) {
        // Read before the event, so the field is already up to date when the handler runs.
        dateTime_ = DateTime();
        if (OnChange) OnChange(this);
        return;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// THotKey
// ---------------------------------------------------------------------------

TShortCut HotKeyToShortCut(WORD hotKey) {
    // The low byte is the virtual key, the high byte the modifier flags. Ctrl+K arrives as 0x024B:
    // key 0x4B and HOTKEYF_CONTROL (2), which gives 0x4B with scCtrl.
    TShortCut result = LOBYTE(hotKey);
    // Modifiers without a key are no shortcut.
    if (!result) return 0;
    BYTE modifiers = HIBYTE(hotKey);
    if (modifiers & HOTKEYF_SHIFT) result |= scShift;
    if (modifiers & HOTKEYF_CONTROL) result |= scCtrl;
    if (modifiers & HOTKEYF_ALT) result |= scAlt;
    return result;
}

// The reverse of HotKeyToShortCut. Neither direction carries HOTKEYF_EXT, so that flag does not
// survive a round trip.
WORD ShortCutToHotKey(TShortCut shortCut) {
    BYTE modifiers = 0;
    if (shortCut & scShift) modifiers |= HOTKEYF_SHIFT;
    if (shortCut & scCtrl) modifiers |= HOTKEYF_CONTROL;
    if (shortCut & scAlt) modifiers |= HOTKEYF_ALT;
    return MAKEWORD(static_cast<BYTE>(shortCut & 0xFF), modifiers);
}

THotKey::THotKey(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

void THotKey::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, HOTKEY_CLASSW);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void THotKey::CreateWnd() {
    TWinControl::CreateWnd();
    // modifiers_ has flags of its own, which are translated one by one into the control's.
    BYTE modifiers = 0;
    if (modifiers_ & hkShift) modifiers |= HOTKEYF_SHIFT;
    if (modifiers_ & hkCtrl) modifiers |= HOTKEYF_CONTROL;
    if (modifiers_ & hkAlt) modifiers |= HOTKEYF_ALT;
    if (modifiers_ & hkExt) modifiers |= HOTKEYF_EXT;
    // A key alone, or with Shift alone, gets Modifiers.
    SendMessageW(Handle(), HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(modifiers, 0));
    SendMessageW(Handle(), HKM_SETHOTKEY, ShortCutToHotKey(hotKey_), 0);
}

void THotKey::DestroyWnd() {
    // Keeps what the user typed for the next window.
    hotKey_ = HotKey();
    TWinControl::DestroyWnd();
}

TShortCut THotKey::HotKey() {
    if (HandleAllocated()) hotKey_ = HotKeyToShortCut(static_cast<WORD>(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0)));
    return hotKey_;
}

void THotKey::SetHotKey(TShortCut value) {
    hotKey_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), HKM_SETHOTKEY, ShortCutToHotKey(value), 0);
}

void THotKey::SetModifiers(THKModifiers value) {
    if (modifiers_ == value) return;
    modifiers_ = value;
    // CreateWnd sends the new modifiers with the rules.
    RecreateWnd();
}

void THotKey::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            if (HIWORD(message.WParam) == EN_CHANGE) {
                // Brings the field up to date before the handler runs.
                hotKey_ = HotKey();
                if (OnChange) OnChange(this);
            }
            return;
        case CM_WANTSPECIALKEY:
            // Every key combination is a value to record; Tab still moves on.
            message.Result = message.WParam == VK_TAB ? 0 : 1;
            return;
        case WM_CHAR:
        case WM_SYSCHAR:
            // The control records keys, not characters (Wine's would take
            // the character of Ctrl+K for a key of its own).
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TStatusBar
// ---------------------------------------------------------------------------

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::SetText(const std::wstring& value) {
    if (text_ == value) return;
    text_ = value;
    Changed(false);
}

void TStatusPanel::SetWidth(int value) {
    if (width_ == value) return;
    width_ = value;
    // A width also moves the panels to its right, so the change is reported for the whole
    // collection.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Changed(false);
}

// Whichever panel changed, the bar sends the edges and texts of the whole set again.
void TStatusPanels::Update(TCollectionItem*) { OwnerOf()->UpdatePanels(); }

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), panels_(std::make_unique<TStatusPanels>(this)) {
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
    SetColor(clBtnFace);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, STATUSCLASSNAMEW);
    // The bar's place is the alignment's, not the system's.
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (sizeGrip_) params.Style |= SBARS_SIZEGRIP;
}

void TStatusBar::CreateWnd() {
    TWinControl::CreateWnd();
    UpdatePanels();
}

void TStatusBar::SetSimplePanel(bool value) {
    if (simplePanel_ == value) return;
    simplePanel_ = value;
    UpdatePanels();
}

void TStatusBar::SetSimpleText(const std::wstring& value) {
    // Stored in either mode; while panels are shown it waits for SetSimplePanel, whose
    // UpdatePanels sends it.
    simpleText_ = value;
    if (HandleAllocated() && simplePanel_)
        SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}

void TStatusBar::SetSizeGrip(bool value) {
    if (sizeGrip_ == value) return;
    sizeGrip_ = value;
    RecreateWnd();
}

// Brings the window in line with the fields: one plain text in simple mode, otherwise the panels'
// edges and then their texts.
void TStatusBar::UpdatePanels() {
    if (!HandleAllocated()) return;
    HWND window = Handle();
    SendMessageW(window, SB_SIMPLE, simplePanel_, 0);
    if (simplePanel_) {
        SendMessageW(window, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
        return;
    }
    std::vector<int> edges;
    int right = 0;
    for (int i = 0; i < panels_->Count(); ++i) {
        right += panels_->Items(i)->Width();
        // The bar wants right edges, not widths, and -1 means up to its end. Widths of 50, 80 and
        // 60 give 50, 130 and -1, so the last panel fills the rest whatever its width.
        edges.push_back(i + 1 == panels_->Count() ? -1 : right);
    }
    // With no panels, the bar becomes a single part over its full width.
    if (edges.empty()) edges.push_back(-1);
    SendMessageW(window, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    // The texts follow SB_SETPARTS, because they are addressed by part number.
    for (int i = 0; i < panels_->Count(); ++i) {
        TStatusPanel* panel = panels_->Items(i);
        // The bar centres text after one tab and right-aligns it after two.
        std::wstring text = (panel->Alignment() == taCenter ? L"\t" : panel->Alignment() == taRightJustify ? L"\t\t" : L"") +
                            panel->Text();
        SendMessageW(window, SB_SETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.c_str()));
    }
}
