/*
 * Wraps the Win32 list-view control behind item and column objects that outlive its window.
 * TListItems owns the items, and an item's position in that list must match its row in the window,
 * since calls pass bare indexes between the two. Each window row also carries its TListItem
 * pointer in lParam, which sorting and notifications use to get back to the object. While a window
 * exists it holds the current selection, focus and check states; DestroyWnd copies them into the
 * items and CreateWnd replays them into the next window. Changes made through the setters go to
 * the objects first and then to the window, if there is one.
 */
#include "platform/controls/comctrls.h"

#include "platform/controls/forms.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/scopeguard.h"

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

// Ignores which column changed and rebuilds the whole set, which is why the column setters return
// early when the value is unchanged.
void TListColumns::Update(TCollectionItem*) { OwnerOf()->UpdateColumns(); }

// ---------------------------------------------------------------------------
// TListItem, TListItems
// ---------------------------------------------------------------------------

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(std::make_unique<TStringList>()) {
    // Edits to the string list bypass the item's setters, so this hook carries them to the window.
    // An item that is not in the list has index -1 and no row to update.
    subItems_->OnChange = [this](TObject*) {
        if (Index() >= 0) owner_->owner_->UpdateWindowItem(this);
    };
}

// Unhooks the handler first, so nothing the string list does during its own destruction can call
// back into an item that is going away.
TListItem::~TListItem() { subItems_->OnChange = nullptr; }

TCustomListView* TListItem::ListView() const { return owner_->owner_; }

// The position is searched for on each call rather than stored, so inserts, deletes and sorts need
// no renumbering. The cost is linear, which adds up when it is called inside a loop over the
// items.
int TListItem::Index() const { return owner_->IndexOf(this); }

void TListItem::SetCaption(const std::wstring& value) {
    if (caption_ == value) return;
    caption_ = value;
    // An item outside the list keeps the new caption but has no row to refresh and no place to
    // sort. The sort comes last because it can move this item to another index.
    if (Index() < 0) return;
    owner_->owner_->UpdateWindowItem(this);
    owner_->owner_->SortIfNeeded();
}

void TListItem::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    if (Index() >= 0) owner_->owner_->UpdateWindowItem(this);
}

// With a window, the answer comes from the control, because the user can change the selection
// without selected_ being updated. The field counts only while there is no window. Focused and
// Checked follow the same rule.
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
    // The check mark is a state image index held in bits 12 to 15, where 1 is unchecked and 2 is
    // checked. A state of 0x2000 shifted right by 12 gives 2, so the item is checked; 0x1000 gives
    // 1, and a row with no state image gives 0.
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

TListItems::~TListItems() {
    for (TListItem* item : items_) item->Free();
}

TListItem* TListItems::Item(int index) const {
    if (index < 0 || index >= Count()) throw EListError(SListIndexError, {index});
    return items_[static_cast<std::size_t>(index)];
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int index) {
    // An index equal to Count() is allowed and appends, which is how Add uses it.
    if (index < 0 || index > Count()) throw EListError(SListIndexError, {index});
    auto* item = new TListItem(this);
    // The item must be in the list before its row is created, because InsertWindowItem ends in
    // UpdateWindowItem, which looks up the row through Index().
    items_.insert(items_.begin() + index, item);
    if (owner_->HandleAllocated()) owner_->InsertWindowItem(item, index);
    return item;
}

void TListItems::Delete(int index) {
    // Item() throws on a bad index before anything has changed, so a failed delete leaves list and
    // window as they were.
    TListItem* item = Item(index);
    // The order matters: the item leaves the list first, so notifications sent while the row is
    // removed fail the IndexOf test in HandleNotify and raise no OnSelectItem for it. It is freed
    // last, once no row holds its pointer.
    items_.erase(items_.begin() + index);
    if (owner_->HandleAllocated()) SendMessageW(owner_->Handle(), LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    item->Free();
}

void TListItems::Clear() {
    if (owner_->HandleAllocated()) SendMessageW(owner_->Handle(), LVM_DELETEALLITEMS, 0, 0);
    // The pointers move to a local vector so that items_ is already empty while the items are
    // being freed.
    std::vector<TListItem*> items = std::move(items_);
    items_.clear();
    for (TListItem* item : items) item->Free();
}

int TListItems::IndexOf(const TListItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TListItems::BeginUpdate() {
    // Calls nest, and only the outermost one turns drawing off. The count rises even without a
    // window, because it also holds back sorting.
    if (updateCount_++ == 0 && owner_->HandleAllocated()) SendMessageW(owner_->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate() {
    // An unmatched call at count 0 is ignored. After two BeginUpdate calls the first EndUpdate
    // goes from 2 to 1 and returns; the second reaches 0 and does the work below.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    if (owner_->HandleAllocated()) {
        SendMessageW(owner_->Handle(), WM_SETREDRAW, TRUE, 0);
        // Turning redraw back on does not repaint what changed meanwhile, so the whole client area
        // is invalidated.
        InvalidateRect(owner_->Handle(), nullptr, TRUE);
    }
    // Sorting was held back while the count was above 0, so one sort here covers the whole batch.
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
    // Indexed directly by viewStyle_, so the order must match the TViewStyle values: icon, small
    // icon, list, report.
    static const DWORD viewStyles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    params.Style |= LVS_SHAREIMAGELISTS | viewStyles[viewStyle_];
    if (!multiSelect_) params.Style |= LVS_SINGLESEL;
    if (!hideSelection_) params.Style |= LVS_SHOWSELALWAYS;
    if (!readOnly_) params.Style |= LVS_EDITLABELS;
    if (!columnClick_) params.Style |= LVS_NOSORTHEADER;
    if (!showColumnHeaders_) params.Style |= LVS_NOCOLUMNHEADER;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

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
    // A zero mask makes the control take the full set of extended styles from the last argument,
    // so flags missing from ExtendedStyle() are switched off as well.
    SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ExtendedStyle()));
    // While this is set, SortIfNeeded does nothing and HandleNotify drops item changes, so
    // replaying the saved states raises no OnSelectItem or OnChange events. The guard resets it
    // when the function is left.
    filling_ = true;
    const TScopeGuard restore([&] { filling_ = false; });
    UpdateColumns();
    UpdateSmallImages();
    for (int i = 0; i < items_->Count(); ++i) InsertWindowItem(items_->Item(i), i);
}

void TCustomListView::SetSmallImages(TCustomImageList* value) {
    if (smallImages_ == value) return;
    // The free notification moves from the old list to the new one, so that Notification hears
    // when the list in use is destroyed. Passing null just detaches the current list.
    if (smallImages_) smallImages_->RemoveFreeNotification(this);
    smallImages_ = value;
    if (smallImages_) smallImages_->FreeNotification(this);
    UpdateSmallImages();
}

void TCustomListView::UpdateSmallImages() {
    if (!HandleAllocated()) return;
    // The list view shares the system list (LVS_SHAREIMAGELISTS): it never
    // destroys it.
    SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(smallImages_ ? smallImages_->Handle() : nullptr));
}

void TCustomListView::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == smallImages_) {
        // Cleared before the update, so the window is sent a null list and stops using the handle
        // of the one being destroyed.
        smallImages_ = nullptr;
        UpdateSmallImages();
    }
}

void TCustomListView::DestroyWnd() {
    // Has to run before the base call destroys the window, since Selected, Focused and Checked
    // read their answers from it. InsertWindowItem later applies the saved fields to the new rows.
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
    // Deletes column 0 repeatedly, as the rest shift down each time, until the control reports
    // that there is nothing left to delete.
    while (SendMessageW(window, LVM_DELETECOLUMN, 0, 0)) {
    }
    for (int i = 0; i < columns_->Count(); ++i) {
        TListColumn* column = columns_->Items(i);
        std::wstring caption = column->Caption();
        LVCOLUMNW lvc{};
        lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        lvc.fmt = column->Alignment() == taRightJustify ? LVCFMT_RIGHT
                  : column->Alignment() == taCenter     ? LVCFMT_CENTER
                                                        : LVCFMT_LEFT;
        lvc.cx = column->Width();
        lvc.pszText = caption.data();
        // A header click reports this number, which HandleNotify uses as an index into columns_.
        lvc.iSubItem = i;
        SendMessageW(window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvc));
    }
}

void TCustomListView::InsertWindowItem(TListItem* item, int index) {
    std::wstring caption = item->caption_;
    LVITEMW lvi{};
    lvi.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | LVIF_STATE;
    lvi.iItem = index;
    lvi.pszText = caption.data();
    // This pointer is what CompareListItems, ReadOrderFromWindow and the item-changed handler cast
    // back to a TListItem, so it has to stay valid as long as the row exists.
    lvi.lParam = reinterpret_cast<LPARAM>(item);
    lvi.iImage = item->imageIndex_;
    lvi.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    lvi.state = (item->selected_ ? LVIS_SELECTED : 0) | (item->focused_ ? LVIS_FOCUSED : 0);
    int at = static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lvi)));
    // Uses the index the control returned for the new row. Without check boxes no state image is
    // set.
    if (checkboxes_) SetItemState(at, INDEXTOSTATEIMAGEMASK(item->checked_ ? 2 : 1), LVIS_STATEIMAGEMASK);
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
    // Subitem 0 is the caption, so n subitems need n + 1 columns. With 4 columns and 1 subitem the
    // bound is max(4, 2) = 4: column 1 gets the text, while columns 2 and 3 are set to empty,
    // which wipes text left from removed subitems.
    int columns = std::max(columns_->Count(), item->subItems_->Count() + 1);
    for (int j = 1; j < columns; ++j) {
        std::wstring text = j - 1 < item->subItems_->Count() ? item->subItems_->Strings(j - 1) : std::wstring();
        LVITEMW sub{};
        sub.iSubItem = j;
        sub.pszText = text.data();
        SendMessageW(window, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
    }
}

// Changes only the bits in mask. An index of -1 applies the change to every row, which
// ClearSelection and SelectAll rely on.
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
    // The view style is a window style chosen in CreateParams, so a change needs a new window. The
    // other setters that call RecreateWnd for a CreateParams flag do so for the same reason.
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
    // Extended styles can be changed on a live window, so no rebuild is needed here or in
    // SetGridLines.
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
    // Unlike the other two extended styles, this one rebuilds the window, so that InsertWindowItem
    // runs again and gives the rows their check state images.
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
    SortIfNeeded();
}

TListItem* TCustomListView::Selected() {
    if (!HandleAllocated()) {
        for (int i = 0; i < items_->Count(); ++i)
            if (items_->Item(i)->selected_) return items_->Item(i);
        return nullptr;
    }
    // Starting from -1 makes the search begin at the first row, so with several rows selected the
    // topmost one is returned. No selection gives -1, which becomes null.
    int index = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr;
}

void TCustomListView::SetSelected(TListItem* value) {
    // Clearing first makes the given item the sole selection even in multi-select mode; null
    // simply leaves nothing selected.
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
    // An index out of range clears the selection instead of throwing. With 3 items, 2 selects the
    // last one, while 3 or -1 selects none.
    SetSelected(value >= 0 && value < items_->Count() ? items_->Item(value) : nullptr);
}

int TCustomListView::SelCount() {
    if (HandleAllocated()) return static_cast<int>(SendMessageW(Handle(), LVM_GETSELECTEDCOUNT, 0, 0));
    int n = 0;
    for (int i = 0; i < items_->Count(); ++i) n += items_->Item(i)->selected_ ? 1 : 0;
    return n;
}

TListItem* TCustomListView::ItemFocused() {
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
    // The flags tell whether the point is on an item's icon, label or state image; a point on
    // empty space gives null.
    return (hit.flags & LVHT_ONITEM) && index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr;
}

void TCustomListView::ClearSelection() {
    if (HandleAllocated()) {
        SetItemState(-1, 0, LVIS_SELECTED);
        return;
    }
    // Without a window the fields are the only record. With one they are left alone above, and
    // DestroyWnd refreshes them when it matters.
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
// Adapts the control's plain callback to the std-style comparer. The first two values are the
// rows' lParam pointers, and the third is the address CustomSort passed, which remains valid
// because SendMessageW returns only after the sort is done.
int CALLBACK CompareListItems(LPARAM item1, LPARAM item2, LPARAM compare) {
    return (*reinterpret_cast<const TLVCustomSortCompare*>(compare))(reinterpret_cast<TListItem*>(item1),
                                                                   reinterpret_cast<TListItem*>(item2));
}
}  // namespace

bool TCustomListView::CustomSort(const TLVCustomSortCompare& compare) {
    if (HandleAllocated()) {
        if (!SendMessageW(Handle(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&compare),
                          reinterpret_cast<LPARAM>(&CompareListItems)))
            return false;
        // The control has reordered only its own rows, so items_ must be brought into the same
        // order or later index-based calls would reach the wrong item. If the sort fails, items_
        // keeps its order.
        ReadOrderFromWindow();
        return true;
    }
    std::stable_sort(items_->items_.begin(), items_->items_.end(),
                     [&](TListItem* a, TListItem* b) { return compare(a, b) < 0; });
    return true;
}

bool TCustomListView::AlphaSort() {
    return CustomSort([this](TListItem* a, TListItem* b) {
        if (OnCompare) {
            // Starts at 0, so a handler that leaves the result alone declares the two items equal.
            // A negative result puts a before b.
            int result = 0;
            OnCompare(this, a, b, 0, result);
            return result;
        }
        return AnsiCompareText(a->Caption(), b->Caption());
    });
}

void TCustomListView::SortIfNeeded() {
    // Skipped while the window is being filled and inside BeginUpdate/EndUpdate; EndUpdate calls
    // this again once the count is back to 0.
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
    // The new order is accepted only when the counts match, so that no item owned by the list is
    // dropped from it.
    if (order.size() == items_->items_.size()) items_->items_ = std::move(order);
}

void TCustomListView::HandleNotify(TMessage& message) {
    auto* header = reinterpret_cast<NMHDR*>(message.LParam);
    switch (header->code) {
        case LVN_ITEMCHANGED: {
            auto* change = reinterpret_cast<NMLISTVIEW*>(message.LParam);
            // Changes to text or image are of no interest here, only state changes, and none are
            // reported during filling or destruction.
            if (filling_ || (ComponentState() & csDestroying) || !(change->uChanged & LVIF_STATE)) return;
            bool was = change->uOldState & LVIS_SELECTED, now = change->uNewState & LVIS_SELECTED;
            auto* item = reinterpret_cast<TListItem*>(change->lParam);
            // A selection change has to flip the bit: a move of focus alone leaves was and now
            // equal and raises just OnChange. IndexOf compares pointers without reading through
            // them, so an item already taken out of the list is filtered out before the handler
            // sees it.
            if (was != now && change->iItem >= 0 && items_->IndexOf(item) >= 0 && OnSelectItem)
                OnSelectItem(this, item, now);
            if (OnChange) OnChange(this);
            return;
        }
        case LVN_COLUMNCLICK: {
            auto* click = reinterpret_cast<NMLISTVIEW*>(message.LParam);
            if (OnColumnClick && click->iSubItem >= 0 && click->iSubItem < columns_->Count())
                OnColumnClick(this, columns_->Items(click->iSubItem));
            return;
        }
        // A result of TRUE tells the control to refuse the edit.
        case LVN_BEGINLABELEDITW: message.Result = readOnly_ ? TRUE : FALSE; return;
        case LVN_ENDLABELEDITW: {
            auto* edit = reinterpret_cast<NMLVDISPINFOW*>(message.LParam);
            // The text is null when the user cancels the edit, and the old caption then stays.
            if (edit->item.pszText && edit->item.iItem >= 0 && edit->item.iItem < items_->Count()) {
                // Written straight to the field, because returning TRUE makes the control put the
                // new text in the row itself.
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
    if (message.Msg == CN_NOTIFY) {
        // Notifications end here and do not reach the base class, including codes that
        // HandleNotify ignores.
        HandleNotify(message);
        return;
    }
    TWinControl::Dispatch(message);
}
