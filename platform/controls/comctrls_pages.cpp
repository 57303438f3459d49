/*
 * Keeps a system tab control and its sheets in step. The page list holds the sheets in order,
 * while the control has a tab just for those whose tab is visible, so a page index and a tab index
 * can differ. InsertPage and RemovePage keep the list and each sheet's back pointer matched, and
 * UpdateTabs rebuilds the tabs from the list. SetActivePage selects the tab, lays out the sheets
 * and shows the active one. User changes come in through Dispatch and fire OnChanging and
 * OnChange, which SetActivePage itself does not.
 */
#include "platform/controls/comctrls.h"

#include "platform/controls/forms.h"

#include <commctrl.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// TTabSheet, TPageControl
// ---------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(ControlStyle() | csAcceptsControls);
    SetColor(clBtnFace);
    // Hidden until ShowActivePage picks it. This is separate from tabVisible_, which decides
    // whether the sheet has a tab.
    SetVisible(false);
}

TTabSheet::~TTabSheet() {
    // Takes the sheet out of the list so no dangling pointer stays there. The pointer is null if
    // the page control was destroyed first.
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* value) {
    if (pageControl_ == value) return;
    if (pageControl_) pageControl_->RemovePage(this);
    // The parent is set before InsertPage, which may activate the sheet and so lay it out and show
    // it.
    SetParent(value);
    if (value) value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int value) {
    if (!pageControl_) return;
    auto& pages = pageControl_->pages_;
    // The limit uses the size before the erase. With 3 pages, 7 becomes 2, which after the erase
    // is the end of the list and still a valid place to insert.
    value = std::clamp(value, 0, static_cast<int>(pages.size()) - 1);
    std::erase(pages, this);
    pages.insert(pages.begin() + value, this);
    pageControl_->UpdateTabs();
}

void TTabSheet::SetTabVisible(bool value) {
    if (tabVisible_ == value) return;
    tabVisible_ = value;
    if (!pageControl_) return;
    // tabVisible_ is already false here, so FindNextPage passes over this sheet. It returns null
    // if no other tab is visible, and then no page is active.
    if (!value && pageControl_->activePage_ == this)
        pageControl_->SetActivePage(pageControl_->FindNextPage(this, true));
    pageControl_->UpdateTabs();
}

// Counts the visible tabs before this sheet. With pages A, B (tab hidden) and C, C has page index
// 2 but tab index 1.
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
    TWinControl::Dispatch(message);
    // The tab shows the sheet's caption, so a new caption means new tabs.
    if (message.Msg == CM_TEXTCHANGED && pageControl_) pageControl_->UpdateTabs();
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(ControlStyle() | csAcceptsControls);
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetColor(clBtnFace);
}

TPageControl::~TPageControl() {
    // Sheets can outlive the control; with the pointer cleared, their destructors don't call back
    // into it.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

void TPageControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, WC_TABCONTROLW);
    params.Style |= WS_CLIPCHILDREN;
}

void TPageControl::CreateWnd() {
    TWinControl::CreateWnd();
    // Sheets added before the window existed have no tabs yet, as UpdateTabs does nothing without
    // a window.
    UpdateTabs();
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount()) throw EListError(SListIndexError, {index});
    return pages_[static_cast<std::size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    // Must come before SetActivePage, which refuses a sheet that belongs to another page control.
    page->pageControl_ = this;
    UpdateTabs();
    if (!activePage_ && page->TabVisible()) SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
    // The successor is looked up before the erase because FindNextPage starts from this sheet's
    // index. The search can wrap round to the sheet itself, which the next line turns into null.
    TTabSheet* next = activePage_ == page ? FindNextPage(page, true) : activePage_;
    if (next == page) next = nullptr;
    std::erase(pages_, page);
    page->pageControl_ = nullptr;
    if (activePage_ == page) {
        activePage_ = nullptr;
        SetActivePage(next);
    }
    UpdateTabs();
}

// The reverse of TabIndex: tab counts down on visible sheets only. A negative tab never reaches 0
// and gives null.
TTabSheet* TPageControl::SheetOfTab(int tab) const {
    for (TTabSheet* page : pages_)
        if (page->TabVisible() && tab-- == 0) return page;
    return nullptr;
}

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
        // The string must live until the insert message returns; the control copies the text.
        item.pszText = caption.data();
        SendMessageW(window, TCM_INSERTITEMW, static_cast<WPARAM>(tab++), reinterpret_cast<LPARAM>(&item));
    }
    // Deleting the items also lost the selection, so it is set again. TCM_SETCURSEL sends no
    // change notification, so no event fires.
    if (activePage_) SendMessageW(window, TCM_SETCURSEL, static_cast<WPARAM>(activePage_->TabIndex()), 0);
    Realign();
}

void TPageControl::ShowActivePage() {
    for (TTabSheet* page : pages_) page->SetVisible(page == activePage_);
    if (activePage_) activePage_->BringToFront();
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // Null is accepted and means no active page.
    if (page && page->pageControl_ != this) return;
    if (activePage_ == page) return;
    activePage_ = page;
    if (HandleAllocated() && page) SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(page->TabIndex()), 0);
    Realign();
    ShowActivePage();
}

void TPageControl::SetActivePageIndex(int index) {
    SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward) {
    int n = PageCount();
    if (n == 0) return nullptr;
    int start = current ? current->PageIndex() : (goForward ? n - 1 : 0);
    for (int step = 1; step <= n; ++step) {
        // Adding n before the second modulo keeps the index from going negative: back from 0 of 3
        // pages, -1 becomes 2. The last step comes back to the starting page, so a lone visible
        // page finds itself. Without a current page the search begins at the first page going
        // forward, or at the last going back.
        int i = ((start + (goForward ? step : -step)) % n + n) % n;
        if (pages_[static_cast<std::size_t>(i)]->TabVisible()) return pages_[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward) {
    TTabSheet* next = FindNextPage(activePage_, goForward);
    if (!next || next == activePage_) return;
    bool allow = true;
    // Asked here because SetActivePage causes no TCN_SELCHANGING that could ask.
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
    // Without a window the tab row is estimated at 24 pixels and the border at 4, so 289 by 193
    // gives a display area from (4, 28) to (285, 189).
    rect.top += 24;
    InflateRect(&rect, -4, -4);
}

void TPageControl::AlignControls(TControl* control, TRect& rect) {
    TRect display = rect;
    AdjustClientRect(display);
    // Hidden sheets get the display area too, so they already fit when their turn comes. The copy
    // leaves rect whole for the inherited alignment.
    for (TTabSheet* page : pages_) page->SetBoundsRect(display);
    TWinControl::AlignControls(control, rect);
}

void TPageControl::Dispatch(TMessage& message) {
    if (message.Msg == CN_NOTIFY) {
        switch (reinterpret_cast<NMHDR*>(message.LParam)->code) {
            case TCN_SELCHANGING: {
                bool allow = true;
                if (OnChanging) OnChanging(this, allow);
                // For this notification a TRUE result stops the change.
                message.Result = allow ? FALSE : TRUE;
                return;
            }
            case TCN_SELCHANGE: {
                // The control has already switched tabs; its tab number has to be mapped to a
                // sheet, since hidden tabs are not counted.
                int tab = static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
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
        message.Result = 1;
        return;
    }
    TWinControl::Dispatch(message);
}
