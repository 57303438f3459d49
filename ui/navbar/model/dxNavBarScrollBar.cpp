/*
 * Keeps the scroll data of the bar's scroll bar and drives the helper that draws it. Calls go two
 * ways: the views set range and position through SetScrollParams, which forwards them to the
 * helper, while the helper's events come back through Scroll, which stores the new position and
 * passes the event on. UpdateLookAndFeel runs when the view changes; it may replace the helper,
 * which hides the bar and resets its data. The bar must already have its painter and scroll-bars
 * manager when this object is made, and both are used again later.
 */
#include "ui/navbar/model/dxNavBarScrollBar.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarPainter.h"

#include "ui/foundation/controls/cxControlScrollBars.h"

#include "platform/rtl/sysutils.h"

TdxNavBarScrollBar::TdxNavBarScrollBar(TdxCustomNavBar* navBar, TScrollBarKind kind)
    : kind_(kind), lookAndFeel_(new TcxLookAndFeel(nullptr)), navBar_(navBar) {
    // A change may arrive while no helper exists, which is why LookAndFeelChanged tests scrollBar_
    // first.
    lookAndFeel_->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { LookAndFeelChanged(); };
    RecreateScrollBar();
}

TdxNavBarScrollBar::~TdxNavBarScrollBar() {
    // Needs the bar's manager, so the bar has to outlive this object.
    DestroyScrollBar();
    lookAndFeel_->OnChanged = nullptr;
}

bool TdxNavBarScrollBar::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TdxNavBarScrollBar::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxScrollBarOwner::IID) {
        // The cast matters: with two bases, the interface pointer differs from this, and a void
        // pointer cannot be adjusted later.
        obj = static_cast<IcxScrollBarOwner*>(this);
        return true;
    }
    return TcxIUnknownObject::GetInterface(iid, obj);
}

TWinControl* TdxNavBarScrollBar::GetControl() { return navBar_; }

TdxNavBarPainter* TdxNavBarScrollBar::Painter() const { return navBar_->Painter(); }

void TdxNavBarScrollBar::DestroyScrollBar() {
    if (!scrollBar_) return;
    // Unregistered before it is deleted, so the manager is not left with a dangling pointer.
    navBar_->ScrollBarsManager()->UnregisterScrollBar(scrollBar_.get());
    scrollBar_.reset();
}

void TdxNavBarScrollBar::RecreateScrollBar() {
    const bool wasVisible = scrollBar_ && scrollBar_->Visible();
    DestroyScrollBar();
    scrollBar_.reset(Painter()->CreateScrollBarHelper(this));
    navBar_->ScrollBarsManager()->RegisterScrollBar(scrollBar_.get());
    scrollBar_->SetKind(kind_);
    scrollBar_->OnScroll = [this](TObject* sender, TScrollCode code, int& pos) { Scroll(sender, code, pos); };
    scrollBar_->SetIsNonClient(true);
    // Set on the helper directly, which skips FrameChanged; the last line of this method
    // remeasures the frame once if the old helper was showing.
    scrollBar_->SetVisible(false);
    ResetScrollInfo();
    if (wasVisible) FrameChanged();
}

void TdxNavBarScrollBar::CheckScrollBarClass() {
    if (scrollBar_->ClassType() != Painter()->GetScrollBarHelperClass()) RecreateScrollBar();
}

void TdxNavBarScrollBar::FrameChanged() {
    // Asking for Handle would create the window, so a bar without one is left alone.
    if (!navBar_->HandleAllocated()) return;
    const HWND wnd = navBar_->Handle();
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawWindow(wnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void TdxNavBarScrollBar::LookAndFeelChanged() {
    if (scrollBar_) scrollBar_->Repaint();
}

void TdxNavBarScrollBar::SetScrollParams(int min, int max, int position, int pageSize, bool redraw) {
    if (max < min || max < pageSize) throw EInvalidOperation(L"Scrollbar property out of range");
    if (position < min) position = min;
    // With range 0 to 100 and page 30, position 90 is stored as 70, the last position that shows a
    // full page.
    if (position > max - pageSize) position = max - pageSize;
    if (min == min_ && max == max_ && pageSize == pageSize_ && position == position_) return;
    min_ = min;
    max_ = max;
    pageSize_ = pageSize;
    position_ = position;
    scrollBar_->SetScrollParams(min, max, position, pageSize, redraw);
    LargeChange = pageSize;
}

void TdxNavBarScrollBar::Scroll(TObject*, TScrollCode code, int& pos) {
    int p = Position();
    switch (code) {
        case scLineUp: p -= SmallChange; break;
        case scLineDown: p += SmallChange; break;
        case scPageUp: p -= LargeChange; break;
        case scPageDown: p += LargeChange; break;
        case scPosition:
        case scTrack: p = pos; break;
        case scTop: p = Min(); break;
        case scBottom: p = Max(); break;
        case scEndScroll: break;
    }
    SetPosition(p);
    // The caller gets the unclamped value: scBottom with range 0 to 100 and page 30 stores 70 but
    // hands back 100.
    pos = p;
    if (OnScroll) OnScroll(this, code, pos);
}

void TdxNavBarScrollBar::UpdateLookAndFeel() {
    if (!Painter()->IsExplorerStyle()) SetVisible(false);
    CheckScrollBarClass();
    const auto plain = [this](TcxLookAndFeelKind kind) {
        // Native style and skin are cleared first, so that neither stays in force from an earlier
        // view.
        lookAndFeel_->SetNativeStyle(false);
        lookAndFeel_->SetSkinName(L"");
        lookAndFeel_->SetKind(kind);
    };
    switch (navBar_->EffectiveViewID()) {
        case 0: plain(lfStandard); break;
        case 1:
        case 2:
        case 3:
        case 4: plain(lfFlat); break;
        case 8:
        case 9: plain(lfUltraFlat); break;
        case 12:
        case 13: plain(lfOffice11); break;
        case 6:
        case 7:
        case 10:
        case 11:
        case 16:
        case 19: lookAndFeel_->SetNativeStyle(true); break;
        default: Painter()->InitScrollBarLookAndFeel(lookAndFeel_.get()); break;
    }
}

void TdxNavBarScrollBar::ResetScrollInfo() {
    min_ = 0;
    max_ = 100;
    pageSize_ = 0;
    position_ = 0;
}

void TdxNavBarScrollBar::DrawScrollBar(TcxCanvas* canvas) { scrollBar_->Paint(canvas); }

TRect TdxNavBarScrollBar::BoundsRect() const { return scrollBar_->BoundsRect(); }

void TdxNavBarScrollBar::SetBoundsRect(const TRect& r) { scrollBar_->SetBoundsRect(r); }

bool TdxNavBarScrollBar::Visible() const { return scrollBar_->Visible(); }

void TdxNavBarScrollBar::SetVisible(bool value) {
    if (scrollBar_->Visible() == value) return;
    scrollBar_->SetVisible(value);
    FrameChanged();
}

int TdxNavBarScrollBar::ClientHeight() const { return navBar_->ClientHeight(); }

int TdxNavBarScrollBar::Width() const { return GetSystemMetrics(SM_CXVSCROLL); }
