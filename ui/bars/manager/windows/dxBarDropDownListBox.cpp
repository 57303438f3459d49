/*
 * Runs the drop-down side of a list combo: it fills and sizes a popup list box, draws entries both
 * in that list and in the closed combo, and turns mouse input over the list into a chosen entry.
 * DropDown ties the list to a bar window, InitDropDownWindow copies the entries and sets the size,
 * and SyncListWithText marks the entry that matches the editor's text. The captured flag, shared
 * by the combo and the list, tells the press that opened the list from one made inside it.
 */
#include "ui/bars/manager/windows/dxBarDropDownListBox.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/messages/cxControls.h"

#include <algorithm>

namespace {

// The bar window of an item's active link; nil without one.
TCustomdxBarControl* ActiveBarWindow(TdxBarItem* item) {
    TdxBarItemLink* link = item->GetActiveLink();
    return link && link->Control() ? link->Control()->BarWindow() : nullptr;
}

TdxBarPainter* ActivePainter(TdxBarItem* item) {
    TCustomdxBarControl* bar = ActiveBarWindow(item);
    return bar ? bar->GetPainter() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The window items' operations on the bar windows
// ---------------------------------------------------------------------------

void TdxBarWindowItem::ActivateEditor(bool visibleOnly) {
    // Acts on the first link whose control is windowed and then stops, so an item shown on two
    // bars gets one editor. The control is selected in its bar before the click that focuses the
    // editor.
    for (int i = 0; i < GetLinkCount(); ++i) {
        TdxBarItemControl* control = GetLinks(i)->Control();
        if (!control || !control->IsWindowed()) continue;
        TCustomdxBarControl* bar = control->BarWindow();
        if (visibleOnly && !(bar && bar->HandleAllocated() && IsWindowVisible(bar->Handle()))) continue;
        if (bar) bar->SelectItemControl(control);
        control->Click(false, 0);
        return;
    }
}

void TdxBarEdit::DrawValue(TdxBarItemControl* control, TcxCanvas* canvas, TdxBarItemLink* link, const TRect& r) {
    control->GetPainter()->DrawEditValue(control, this, canvas, r, link);
}

void TCustomdxBarCombo::CorrectDropDownPosition(int& x, int& y) {
    const HWND window = GetDropDownWindow();
    TdxBarItemLink* link = GetActiveLink();
    if (!window || !link || !link->Control()) return;
    TdxBarItemControl* control = link->Control();
    const TRect itemR = control->GetItemRect();
    RECT dropR{};
    ::GetWindowRect(window, &dropR);
    TCustomdxBarControl* bar = control->BarWindow();
    const bool beside = bar && (bar->IsMenuLike() || bar->IsVertical());
    dxBarCorrectDropDownPosition(beside, dxBarWorkAreaAt(TPoint{x, y}),
                                 TSize{itemR.right - itemR.left, itemR.bottom - itemR.top},
                                 TSize{dropR.right - dropR.left, dropR.bottom - dropR.top}, x, y);
}

void TCustomdxBarCombo::AssignEditAppearance(TControl* control) {
    TdxBarItemLink* link = GetActiveLink();
    TdxBarItemControl* itemControl = dxBarLinkControl(link);
    if (!control || !itemControl || !itemControl->BarWindow()) return;
    control->Font()->Assign(itemControl->BarWindow()->GetEditFont());
    TColor textColor = clDefault;
    TColor backColor = clDefault;
    itemControl->GetPainter()->GetEditColors(itemControl, textColor, backColor);
    control->Font()->SetColor(textColor);
    control->SetColor(backColor);
}

// ---------------------------------------------------------------------------
// TdxBarCustomCombo: the list box and the drawing of entries
// ---------------------------------------------------------------------------

TdxBarCustomCombo::TdxBarCustomCombo(TComponent* owner) : TCustomdxBarCombo(owner), items_(new TStringList()) {
    items_->OnChange = [this](TObject*) { ItemsChanged(); };
    listBox_ = new TdxBarDropDownListBox(this);
}

TdxBarCustomCombo::~TdxBarCustomCombo() {
    // The handler is unhooked first, so that nothing the list does while being deleted calls
    // ItemsChanged on a combo that is going away.
    items_->OnChange = nullptr;
    delete items_;
}

TcxCanvas* TdxBarCustomCombo::GetListCanvas() { return valueCanvas_ ? valueCanvas_ : listBox_->ListCanvas(); }

void TdxBarCustomCombo::DrawItem(TdxBarPainter* painter, int index, TOwnerDrawState state, const TRect& rect) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TcxCanvas* canvas = GetListCanvas();
    painter->DrawDropDownListItem(this, canvas, drawingInterior_ ? 1 : 0, static_cast<int>(state), rect, index);
    if (state & odFocused) {
        RECT focus = rect;
        ::DrawFocusRect(canvas->GetHandle(), &focus);
    }
}

void TdxBarCustomCombo::DrawValue(TdxBarItemControl* control, TcxCanvas* canvas, TdxBarItemLink* link,
                                  const TRect& r) {
    // The focused link shows the entry its editor is on, which may not be stored in the item yet;
    // other links show itemIndex_. With entry 2 stored and the user stepped on to 3, the focused
    // control draws 3 and a second link still draws 2.
    TdxBarItemLink* focused = GetFocusedItemLink();
    IdxBarEditControl* editControl = link && link == focused ? dxBarEditControlOf(focused) : nullptr;
    const int index = editControl ? editControl->GetLocalItemIndex() : itemIndex_;
    valueCanvas_ = canvas;
    drawingInterior_ = true;
    // Runs even if a drawing handler throws; a canvas left behind would be taken by GetListCanvas
    // for later drawing and measuring of the list.
    const TScopeGuard reset([this] {
        valueCanvas_ = nullptr;
        drawingInterior_ = false;
    });
    DrawItem(control->GetPainter(), index, 0, r);
}

void TdxBarCustomCombo::MeasureItemHeight(int index, int& height) {
    if (itemHeight_ > 0) {
        height = itemHeight_;
    } else {
        TcxCanvas* canvas = GetListCanvas();
        height = canvas->GetFontHeight(canvas->GetFont());
    }
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

// A positive dropDownWidth_ is the inner width, to which 4 and the scroll bar are added. Otherwise
// the edit area gives the least width and wider entries stretch it. With an edit area of 120, a
// scroll bar of 17 and a widest entry of 80, the inner width is 120 - 4 - 17 = 99 and the result
// 120; an entry of 110 makes it 131.
int TdxBarCustomCombo::GetDropDownWidth() {
    const bool scrolls = items_->Count() > dropDownCount_;
    const int scrollBar = scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int width = dropDownWidth_;
    if (width <= 0) {
        // The list is as wide as the control's edit area, frame and button
        // included.
        TdxBarItemLink* link = GetActiveLink();
        auto* control = link ? dynamic_cast<TdxBarCustomEditControl*>(link->Control()) : nullptr;
        TRect editArea{};
        if (control) control->GetEditAreaRect(editArea);
        width = editArea.right - editArea.left - 4 - scrollBar;
        for (int i = 0; i < items_->Count(); ++i) {
            int itemWidth = 0;
            MeasureItemWidth(i, itemWidth);
            width = std::max(width, itemWidth);
        }
    }
    return width + 4 + scrollBar;
}

HWND TdxBarCustomCombo::GetDropDownWindow() {
    if (OnGetDropDownWindow) return OnGetDropDownWindow(this);
    // The list's window exists while it has a bar window to belong to.
    return listBox_->Parent() || listBox_->HandleAllocated() ? listBox_->Handle() : nullptr;
}

// The font goes to the list's canvas before heights are measured, because MeasureItemHeight reads
// it from there. The height covers at most dropDownCount_ entries and the border twice: a border
// of 1 and three entries of 16 give 2 + 48 = 50.
void TdxBarCustomCombo::InitDropDownWindow() {
    AssignEditAppearance(listBox_);
    listBox_->ListCanvas()->SetFont(listBox_->Font());
    listBox_->Items()->Assign(items_);
    TdxBarPainter* painter = ActivePainter(this);
    int height = 2 * (painter ? painter->GetDropDownListBorderWidth() : 0);
    const int shown = std::min(items_->Count(), dropDownCount_);
    for (int i = 0; i < shown; ++i) {
        int itemHeight = 0;
        MeasureItemHeight(i, itemHeight);
        height += itemHeight;
    }
    SetWindowPos(listBox_->Handle(), nullptr, 0, 0, GetDropDownWidth(), height,
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

// The list gets its parent before the base opens it, since GetDropDownWindow gives nil for a list
// with neither parent nor handle. The text is matched last, because SyncListWithText leaves a
// closed list alone.
void TdxBarCustomCombo::DropDown(int x, int y) {
    if (TCustomdxBarControl* bar = ActiveBarWindow(this)) listBox_->SetParent(bar);
    TCustomdxBarCombo::DropDown(x, y);
    SyncListWithText();
}

void TdxBarCustomCombo::CloseUp() {
    TCustomdxBarCombo::CloseUp();
    listBox_->SetParent(nullptr);
}

// A negative key state means the left button is still down from the opening press. The list then
// takes the mouse, so that its Dispatch sees the drag coming in.
void TdxBarCustomCombo::DroppedDown() {
    if (GetKeyState(VK_LBUTTON) < 0) {
        SetCapture(listBox_->Handle());
        listBox_->SetCaptured(true);
    } else {
        listBox_->SetCaptured(false);
    }
}

void TdxBarCustomCombo::SyncListWithText() {
    IdxBarEditControl* editControl = dxBarEditControlOf(GetActiveLink());
    if (!editControl) return;
    const std::wstring text = editControl->GetEditorText();
    int index = editControl->GetLocalItemIndex();
    if (index < 0 || index >= items_->Count() || items_->Strings(index) != text) {
        index = FindItemByPrefix(text);
        // Only the index follows the text: loading the entry's text here
        // would overwrite what the user is typing.
        editControl->MatchLocalItemIndex(index);
    }
    if (!editControl->IsDroppedDown() || !listBox_->HandleAllocated()) return;
    // A full match, letter case aside, is selected; a prefix match is merely scrolled to. If the
    // text is Gr and the lookup gave entry 1, Green, nothing is selected and Green becomes the top
    // entry. An index of -1 scrolls to 0.
    if (index >= 0 && index < items_->Count() && AnsiCompareText(items_->Strings(index), text) == 0) {
        listBox_->SetItemIndex(index);
    } else {
        listBox_->SetItemIndex(-1);
        listBox_->SetTopIndex(std::max(index, 0));
    }
}

// ---------------------------------------------------------------------------
// TdxBarDropDownListBox
// ---------------------------------------------------------------------------

TdxBarDropDownListBox::TdxBarDropDownListBox(TdxBarCustomCombo* combo)
    : TCustomListBox(combo), combo_(combo), listCanvas_(new TcxCanvas(Canvas())) {
    SetStyle(lbOwnerDrawVariable);
    SetVisible(false);
}

TdxBarDropDownListBox::~TdxBarDropDownListBox() { delete listCanvas_; }

void TdxBarDropDownListBox::CreateParams(TCreateParams& params) {
    TCustomListBox::CreateParams(params);
    params.ExStyle = (params.ExStyle & ~static_cast<DWORD>(WS_EX_CLIENTEDGE)) | WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    params.WindowClass.style |= CS_SAVEBITS;
}

// The window is created under its control parent and then moved to the desktop, so that the bar's
// edges do not clip it. The focus message makes the list box act as focused while the real
// keyboard focus stays where it is.
void TdxBarDropDownListBox::CreateWnd() {
    TCustomListBox::CreateWnd();
    ::SetParent(Handle(), nullptr);
    SendMessageW(Handle(), WM_SETFOCUS, 0, 0);
}

void TdxBarDropDownListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (TdxBarPainter* painter = ActivePainter(combo_)) combo_->DrawItem(painter, index, state, rect);
}

void TdxBarDropDownListBox::MeasureItem(int index, int& height) { combo_->MeasureItemHeight(index, height); }

// A selection goes to the editor's local entry first; the combo's own index follows on the mouse
// release in Dispatch.
void TdxBarDropDownListBox::Click() {
    TCustomListBox::Click();
    const int index = ItemIndex();
    if (index < 0) return;
    if (IdxBarEditControl* editControl = dxBarEditControlOf(combo_->GetActiveLink()))
        editControl->SetLocalItemIndex(index);
}

void TdxBarDropDownListBox::PaintBorder() {
    TdxBarPainter* painter = ActivePainter(combo_);
    if (!painter || !HandleAllocated()) return;
    const HWND window = Handle();
    const TWindowDC windowDC(window, TWindowDCArea::Whole);
    const HDC dc = windowDC.Get();
    RECT windowR{};
    ::GetWindowRect(window, &windowR);
    TRect r{0, 0, windowR.right - windowR.left, windowR.bottom - windowR.top};
    const int border = painter->GetDropDownListBorderWidth();
    // The inside is cut from the clip, so the painter may fill the whole rectangle without
    // touching the entries. With a border of 1 and a window of 100 by 50, the part from 1,1 to
    // 99,49 is kept.
    ExcludeClipRect(dc, border, border, r.right - border, r.bottom - border);
    painter->DrawDropDownListBorder(dc, Color(), r);
}

void TdxBarDropDownListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_NCCALCSIZE: {
            TdxBarPainter* painter = ActivePainter(combo_);
            const int border = painter ? painter->GetDropDownListBorderWidth() : 0;
            auto* r = reinterpret_cast<RECT*>(message.LParam);
            InflateRect(r, -border, -border);
            message.Result = 0;
            return;
        }
        case WM_NCPAINT:
            PaintBorder();
            message.Result = 0;
            return;
        case WM_ERASEBKGND:
            message.Result = 1;
            return;
        case WM_MOUSEMOVE: {
            const TPoint point{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
            const TRect client = ClientRect();
            if (captured_ && GetCapture() == Handle() && PtInRect(&client, point)) {
                // The flag is cleared before the press is simulated, so that the release that
                // follows counts as a choice and not as the end of the opening press.
                captured_ = false;
                SendMessageW(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, message.LParam);
            }
            const int index = ItemAtPos(point, true);
            if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
            TCustomListBox::Dispatch(message);
            return;
        }
        case WM_LBUTTONUP: {
            // A release before the mouse has entered the list gives up the capture and leaves the
            // list open.
            if (captured_) {
                captured_ = false;
                ReleaseCapture();
                message.Result = 0;
                return;
            }
            TCustomListBox::Dispatch(message);
            // Entry, link and bar are read before anything closes. The combo takes the entry last,
            // after the list and the bar have been told to close.
            const int index = ItemIndex();
            TdxBarItemLink* link = combo_->GetActiveLink();
            TCustomdxBarControl* bar = ActiveBarWindow(combo_);
            combo_->SetDroppedDown(false);
            if (link && link->GetOriginalItemLink() != link) link->GetOriginalItemLink()->BringToTopInRecentList(true);
            if (bar) bar->CloseUp(dxBarCloseUpExecuted);
            if (index >= 0) combo_->SetItemIndex(index);
            return;
        }
        case WM_KEYDOWN:
            // With nothing selected, the key starts from the top entry, which SyncListWithText may
            // have scrolled to as the nearest match.
            if (ItemIndex() < 0 && Items()->Count() > 0) SetItemIndex(TopIndex());
            break;
        case WM_CAPTURECHANGED:
            TCustomListBox::Dispatch(message);
            captured_ = false;
            return;
        default:
            break;
    }
    TCustomListBox::Dispatch(message);
}
