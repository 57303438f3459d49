/*
 * Keeps the strings of combo boxes and list boxes in a string list and mirrors them into the
 * native Windows controls. A change to the items is made in the list first and then passed through
 * side_ to the owning control, which forwards it to its window if there is one. The list is the
 * lasting copy: CreateWnd fills a new window from it, and DestroyWnd reads the selection back into
 * fields before the window goes. Notifications and owner-draw requests arrive in Dispatch, which
 * turns them into method calls and events; both controls draw their rows through one shared
 * helper.
 */
#include "platform/controls/stdctrls.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TControlItems
// ---------------------------------------------------------------------------

int TControlItems::Add(const std::wstring& s) { return AddObject(s, nullptr); }

// A string list can turn an addition down, as a sorted one does with a duplicate it is told to
// ignore, and still return an index. The count before and after tells whether a row was really
// added; without that check the window would get an extra row and its numbering would drift from
// the list's.
int TControlItems::AddObject(const std::wstring& s, TObject* object) {
    int before = Count();
    int index = TStringList::AddObject(s, object);
    if (Count() > before) side_->WindowInsert(index, s);
    return index;
}

void TControlItems::Insert(int index, const std::wstring& s) { InsertObject(index, s, nullptr); }

// The list goes first, so an index it rejects with an exception never reaches the window.
void TControlItems::InsertObject(int index, const std::wstring& s, TObject* object) {
    TStringList::InsertObject(index, s, object);
    side_->WindowInsert(index, s);
}

void TControlItems::Delete(int index) {
    TStringList::Delete(index);
    side_->WindowDelete(index);
}

void TControlItems::Clear() {
    TStringList::Clear();
    side_->WindowClear();
}

// Each of the two rows is deleted and inserted again with the text the list now holds. A round
// leaves the row count as it was, so the second index is still right. Exchanging 1 and 3 in A B C
// D makes the window A D C D after the first round and A D C B after the second.
void TControlItems::Exchange(int index1, int index2) {
    TStringList::Exchange(index1, index2);
    for (int index : {std::min(index1, index2), std::max(index1, index2)}) {
        side_->WindowDelete(index);
        side_->WindowInsert(index, Strings(index));
    }
}

// The window's row is replaced by the same delete and insert as in Exchange, here with the new
// text.
void TControlItems::Put(int index, const std::wstring& s) {
    TStringList::Put(index, s);
    side_->WindowDelete(index);
    side_->WindowInsert(index, s);
}

// ---------------------------------------------------------------------------
// Owner drawing of list items
// ---------------------------------------------------------------------------

namespace {

// Translates the bits one by one, so several can be set together: a selected row with the focus
// gives odSelected | odFocused. Bits without a line here are dropped.
TOwnerDrawState DrawState(UINT itemState) {
    TOwnerDrawState state = 0;
    if (itemState & ODS_SELECTED) state |= odSelected;
    if (itemState & ODS_GRAYED) state |= odGrayed;
    if (itemState & ODS_DISABLED) state |= odDisabled;
    if (itemState & ODS_CHECKED) state |= odChecked;
    if (itemState & ODS_FOCUS) state |= odFocused;
    if (itemState & ODS_DEFAULT) state |= odDefault;
    if (itemState & ODS_COMBOBOXEDIT) state |= odComboBoxEdit;
    return state;
}

// Draws an item on canvas (set to the item's DC) by draw.
void DrawListItem(TCanvas* canvas, TFont* font, TColor color, const DRAWITEMSTRUCT& draw,
                  const std::function<void(int, TRect, TOwnerDrawState)>& drawItem) {
    // The state is saved before the canvas touches the DC, so that RestoreDC can put back whatever
    // font, colours and modes the drawing changes.
    int saved = SaveDC(draw.hDC);
    canvas->SetHandle(draw.hDC);
    canvas->SetFont(font);
    TOwnerDrawState state = DrawState(draw.itemState);
    // The brush is set before drawItem runs because the default drawing fills the row with it. A
    // selected row takes the system's highlight colours in place of the control's own.
    canvas->Brush()->SetColor(state & odSelected ? clHighlight : color);
    if (state & odSelected) canvas->Font()->SetColor(clHighlightText);
    // Runs on leaving the function, also when a drawing handler throws. The canvas lets go of the
    // DC first, since the system lends it only for this message; then the saved state returns.
    const TScopeGuard release([&] {
        canvas->SetHandle(nullptr);
        RestoreDC(draw.hDC, saved);
    });
    // Windows sends an itemID with all bits set when there is no row, as for the field of a combo
    // with nothing chosen. The cast makes that -1, for which the default DrawItem methods paint
    // just the background.
    drawItem(static_cast<int>(draw.itemID), draw.rcItem, state);
    // Drawn last so that the row's background does not cover it. DrawFocusRect inverts pixels, so
    // a handler that already drew the same focus rectangle would see it erased here.
    if ((state & odFocused) && !(state & odComboBoxEdit)) DrawFocusRect(draw.hDC, &draw.rcItem);
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomComboBox
// ---------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TControlItems>(static_cast<TControlItems::TWindowSide*>(this))), canvas_(std::make_unique<TControlCanvas>()) {
    SetControlStyle(csCaptureMouse | csSetCaption | csDoubleClicks | csFixedHeight);
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    canvas_->SetControl(this);
}

TCustomComboBox::~TCustomComboBox() = default;

// Translates style_ into window styles. Windows reads them when it creates the window, which is
// why SetStyle recreates it.
void TCustomComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"COMBOBOX");
    params.Style |= WS_VSCROLL;
    switch (style_) {
        case csDropDown: params.Style |= CBS_DROPDOWN | CBS_AUTOHSCROLL; break;
        case csSimple: params.Style |= CBS_SIMPLE | CBS_AUTOHSCROLL; break;
        case csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
        // CBS_HASSTRINGS makes an owner-drawn combo store the text itself. Without it
        // CB_INSERTSTRING would keep only the pointer it is given.
        case csOwnerDrawFixed: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS; break;
        case csOwnerDrawVariable: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS; break;
    }
    // The window's height includes the list that drops down.
    if (style_ != csSimple) params.Height = Height() + dropDownCount_ * itemHeight_ + 2;
}

// Brings a new window up to the state kept in the fields. The strings go in before the selection,
// because CB_SETCURSEL fails for a row that does not exist yet.
void TCustomComboBox::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    // Unlike CB_ADDSTRING, CB_INSERTSTRING puts each string exactly at the given index, so window
    // and list share one numbering.
    for (int i = 0; i < items_->Count(); ++i)
        SendMessageW(window, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(items_->Strings(i).c_str()));
    if (maxLength_) SendMessageW(window, CB_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    SendMessageW(window, CB_SETMINVISIBLE, static_cast<WPARAM>(dropDownCount_), 0);
    // A wParam of 0 addresses the rows of the list; -1 would address the selection field.
    if (style_ == csOwnerDrawFixed) SendMessageW(window, CB_SETITEMHEIGHT, 0, itemHeight_);
    if (itemIndex_ >= 0) SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
    // The combo box class ignores the window name: an editable combo gets
    // the text set before its window (or kept from its last one) here.
    else if ((style_ == csDropDown || style_ == csSimple) && !TextStore().empty())
        SetWindowTextW(window, TextStore().c_str());
}

void TCustomComboBox::DestroyWnd() {
    // ItemIndex asks the window, so it has to run while the handle exists. Later it would just
    // return the old field.
    itemIndex_ = ItemIndex();
    canvas_->FreeHandle();
    TWinControl::DestroyWnd();
}

std::wstring TCustomComboBox::GetText() {
    // A drop-down list shows only its chosen line: without a window that is
    // the kept line of the kept index, not a text typed earlier.
    if (!HandleAllocated() && style_ != csDropDown && style_ != csSimple)
        return itemIndex_ >= 0 && itemIndex_ < items_->Count() ? items_->Strings(itemIndex_) : std::wstring();
    return TWinControl::GetText();
}

// Without a window nothing needs doing: the string is already in items_, and CreateWnd will insert
// it.
void TCustomComboBox::WindowInsert(int index, const std::wstring& text) {
    if (HandleAllocated())
        SendMessageW(Handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomComboBox::WindowDelete(int index) {
    if (HandleAllocated()) SendMessageW(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    if (itemIndex_ == index) itemIndex_ = -1;
}

void TCustomComboBox::WindowClear() {
    if (HandleAllocated()) SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    itemIndex_ = -1;
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    if (style_ == value) return;
    style_ = value;
    RecreateWnd();
}

// While a window exists it has the say, since the user can change the choice without itemIndex_
// being updated. The field answers when there is no window.
int TCustomComboBox::ItemIndex() {
    return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)) : itemIndex_;
}

void TCustomComboBox::SetItemIndex(int value) {
    // An index outside the items means no choice. With 3 items, 3 and -2 both become -1, which
    // CB_SETCURSEL takes as a request to clear the selection.
    if (value < -1 || value >= items_->Count()) value = -1;
    itemIndex_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

// Sorting can move many strings at once, so the window is made anew and CreateWnd fills it in the
// list's order. CreateParams adds no CBS_SORT: the list alone decides the order.
void TCustomComboBox::SetSorted(bool value) {
    if (Sorted() == value) return;
    items_->SetSorted(value);
    RecreateWnd();
}

void TCustomComboBox::SetMaxLength(int value) {
    // Negative lengths become 0, for which the combo box applies its own largest limit.
    maxLength_ = std::max(value, 0);
    if (HandleAllocated()) SendMessageW(Handle(), CB_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

bool TCustomComboBox::DroppedDown() {
    return HandleAllocated() && SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool value) {
    if (HandleAllocated()) SendMessageW(Handle(), CB_SHOWDROPDOWN, value, 0);
}

// Heights of 0 or less are ignored. A fixed owner-drawn list is told at once; otherwise the value
// waits for CreateParams and the answer to CN_MEASUREITEM.
void TCustomComboBox::SetItemHeight(int value) {
    if (value <= 0) return;
    itemHeight_ = value;
    if (HandleAllocated() && style_ == csOwnerDrawFixed) SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, value);
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

// OnSelect takes the place of the change event. With both assigned, picking a row raises OnSelect
// and not OnChange, while typing in the edit field still leads to Change.
void TCustomComboBox::Select() {
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

// A handler replaces the default drawing entirely, background included, so it has to fill the
// rectangle itself.
void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    canvas_->FillRect(rect);
    if (index >= 0 && index < items_->Count()) canvas_->TextOut(rect.left + 2, rect.top, items_->Strings(index));
}

// Notifications that a combo sends to its parent come back here as CN_ messages, with the
// notification code in the high word of WParam. The messages with a case of their own end here;
// the others go on to the base class.
void TCustomComboBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            switch (HIWORD(message.WParam)) {
                case CBN_SELCHANGE:
                    Click();
                    Select();
                    break;
                case CBN_EDITCHANGE: Change(); break;
                case CBN_DROPDOWN:
                    if (OnDropDown) OnDropDown(this);
                    break;
                case CBN_CLOSEUP:
                    if (OnCloseUp) OnCloseUp(this);
                    break;
                default: break;
            }
            return;
        case CN_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
            DrawListItem(canvas_.get(), Font(), Color(), *draw,
                         [this](int index, TRect rect, TOwnerDrawState state) { DrawItem(index, rect, state); });
            message.Result = TRUE;
            return;
        }
        case CN_MEASUREITEM:
            // One height serves for any row, with csOwnerDrawVariable too; there is no measuring
            // event here as the list box has.
            reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam)->itemHeight = static_cast<UINT>(itemHeight_);
            message.Result = TRUE;
            return;
        case CM_CANCELMODE:
            // A press elsewhere closes the open list.
            if (reinterpret_cast<TControl*>(message.LParam) != this && HandleAllocated())
                SendMessageW(Handle(), CB_SHOWDROPDOWN, FALSE, 0);
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TCustomListBox
// ---------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TControlItems>(static_cast<TControlItems::TWindowSide*>(this))), canvas_(std::make_unique<TControlCanvas>()) {
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    canvas_->SetControl(this);
}

TCustomListBox::~TCustomListBox() = default;

// LBS_NOTIFY makes the window report the selection changes and double clicks that Dispatch waits
// for. LBS_NOINTEGRALHEIGHT keeps Windows from shrinking the box to a whole number of rows.
void TCustomListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"LISTBOX");
    // The scroll bars show only while the entries need them.
    params.Style |= WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (multiSelect_) params.Style |= LBS_EXTENDEDSEL;
    if (style_ == lbOwnerDrawFixed) params.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    if (style_ == lbOwnerDrawVariable) params.Style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    for (int i = 0; i < items_->Count(); ++i)
        SendMessageW(window, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(items_->Strings(i).c_str()));
    if (style_ == lbOwnerDrawFixed) SendMessageW(window, LB_SETITEMHEIGHT, 0, itemHeight_);
    if (scrollWidth_ > 0) SendMessageW(window, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(scrollWidth_), 0);
    // With multiple selection two things are restored: the selected rows and the caret. The caret
    // is the row that ItemIndex reports, and it need not be selected.
    if (multiSelect_) {
        for (int index : selection_) SendMessageW(window, LB_SETSEL, TRUE, index);
        if (itemIndex_ >= 0) SendMessageW(window, LB_SETCARETINDEX, static_cast<WPARAM>(itemIndex_), FALSE);
    } else if (itemIndex_ >= 0) {
        SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
    }
    // From here the window holds the selection, and DestroyWnd collects it again.
    selection_.clear();
}

void TCustomListBox::DestroyWnd() {
    itemIndex_ = ItemIndex();
    selection_.clear();
    // Selected asks the window for each row, so this loop too must come before the base class
    // destroys it.
    if (multiSelect_)
        for (int i = 0; i < items_->Count(); ++i)
            if (Selected(i)) selection_.push_back(i);
    canvas_->FreeHandle();
    TWinControl::DestroyWnd();
}

void TCustomListBox::WindowInsert(int index, const std::wstring& text) {
    if (HandleAllocated())
        SendMessageW(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomListBox::WindowDelete(int index) {
    if (HandleAllocated()) SendMessageW(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    if (itemIndex_ == index) itemIndex_ = -1;
    // Removes the entry whose value is index, not the entry at that position in selection_.
    std::erase(selection_, index);
}

void TCustomListBox::WindowClear() {
    if (HandleAllocated()) SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    itemIndex_ = -1;
    selection_.clear();
}

int TCustomListBox::ItemIndex() {
    if (!HandleAllocated()) return itemIndex_;
    return static_cast<int>(SendMessageW(Handle(), multiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

// Makes value the one selected row, or clears the selection with -1, in both selection modes.
// Without a window the fields take the change and CreateWnd applies it.
void TCustomListBox::SetItemIndex(int value) {
    if (value < -1 || value >= items_->Count()) value = -1;
    itemIndex_ = value;
    if (!HandleAllocated()) {
        selection_.clear();
        if (value >= 0) selection_.push_back(value);
        return;
    }
    if (multiSelect_) {
        // An index of -1 addresses all rows at once, so the old selection is gone before the new
        // row is selected.
        SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
        if (value >= 0) {
            SendMessageW(Handle(), LB_SETSEL, TRUE, value);
            SendMessageW(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(value), FALSE);
        }
    } else {
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(value), 0);
    }
}

void TCustomListBox::SetMultiSelect(bool value) {
    if (multiSelect_ == value) return;
    multiSelect_ = value;
    RecreateWnd();
}

bool TCustomListBox::Selected(int index) {
    if (index < 0 || index >= items_->Count()) throw EListError(SListIndexError, {index});
    if (!HandleAllocated()) return std::find(selection_.begin(), selection_.end(), index) != selection_.end();
    // LB_GETSEL gives a positive number for a selected row, 0 for an unselected one and -1 on
    // failure. A plain test for nonzero would take the failure for a selection.
    return SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void TCustomListBox::SetSelected(int index, bool value) {
    if (index < 0 || index >= items_->Count()) throw EListError(SListIndexError, {index});
    if (!HandleAllocated()) {
        // Erasing first keeps an index from being listed twice, which SelCount would count as two
        // rows.
        std::erase(selection_, index);
        if (value) selection_.push_back(index);
        // Deselecting clears the kept index only if it is this row: with 5 kept, deselecting 2
        // leaves 5.
        if (!multiSelect_) itemIndex_ = value ? index : (itemIndex_ == index ? -1 : itemIndex_);
        return;
    }
    if (multiSelect_)
        SendMessageW(Handle(), LB_SETSEL, value, index);
    else if (value)
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    else if (ItemIndex() == index)
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// In single selection the count follows from ItemIndex and is 0 or 1.
int TCustomListBox::SelCount() {
    if (!multiSelect_) return ItemIndex() >= 0 ? 1 : 0;
    if (!HandleAllocated()) return static_cast<int>(selection_.size());
    return static_cast<int>(SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0));
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
    if (style_ == value) return;
    style_ = value;
    RecreateWnd();
}

void TCustomListBox::SetItemHeight(int value) {
    if (value <= 0) return;
    itemHeight_ = value;
    if (HandleAllocated() && style_ == lbOwnerDrawFixed) {
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, value);
        Invalidate();
    }
}

// A list box does not measure its strings. Its horizontal scroll bar depends on the width given
// here, and shows when that is wider than the client area.
void TCustomListBox::SetScrollWidth(int value) {
    value = std::max(value, 0);
    if (scrollWidth_ == value) return;
    scrollWidth_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(value), 0);
}

void TCustomListBox::SetSorted(bool value) {
    if (Sorted() == value) return;
    items_->SetSorted(value);
    RecreateWnd();
}

// The scroll position lives in the window alone: without one this returns 0 and SetTopIndex drops
// its value.
int TCustomListBox::TopIndex() {
    return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)) : 0;
}

void TCustomListBox::SetTopIndex(int value) {
    if (HandleAllocated()) SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(value), 0);
}

// Windows returns the nearest row in the low word and a flag in the high word for a point outside
// the client area. With existing false the nearest row is good enough; with existing true such a
// point must also lie in that row's rectangle. In an empty list the answer is -1 or, with existing
// false, 0.
int TCustomListBox::ItemAtPos(TPoint pos, bool existing) {
    LRESULT r = SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(pos.x, pos.y));
    int index = LOWORD(r);
    bool outside = HIWORD(r) != 0;
    if (index >= items_->Count()) return existing ? -1 : items_->Count();
    if (outside && existing) {
        TRect r2 = ItemRect(index);
        if (!PtInRect(&r2, pos)) return -1;
    }
    return index;
}

TRect TCustomListBox::ItemRect(int index) {
    RECT r{};
    SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    canvas_->FillRect(rect);
    if (index >= 0 && index < items_->Count()) canvas_->TextOut(rect.left + 2, rect.top, items_->Strings(index));
}

void TCustomListBox::MeasureItem(int index, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            switch (HIWORD(message.WParam)) {
                case LBN_SELCHANGE: Click(); break;
                case LBN_DBLCLK: DblClick(); break;
                default: break;
            }
            return;
        case CN_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
            DrawListItem(canvas_.get(), Font(), Color(), *draw,
                         [this](int index, TRect rect, TOwnerDrawState state) { DrawItem(index, rect, state); });
            message.Result = TRUE;
            return;
        }
        case CN_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
            int height = itemHeight_;
            // The height goes in by reference holding itemHeight_, so without a handler that value
            // stands.
            if (style_ == lbOwnerDrawVariable) MeasureItem(static_cast<int>(measure->itemID), height);
            // The system keeps at least one pixel and at most 255 per entry.
            measure->itemHeight = static_cast<UINT>(std::clamp(height, 1, 255));
            message.Result = TRUE;
            return;
        }
        default: break;
    }
    TWinControl::Dispatch(message);
}
