/*
 * Shows the active group of a collapsed navigation pane in a popup window that holds a second bar.
 * Opening copies settings, items and links from the pane into that inner bar and moves the group
 * control over; closing writes link order, new links, selection and handlers back. In between, a
 * copied link points through Data at its pane link, and the inner controller uses that to pass
 * clicks, hovers and presses on. Resizing drags an outline frame, and the new width is applied
 * when the button is released. The view info lives from ShowPopup to ClosePopup and decides
 * whether there is anything to write back.
 */
#include "ui/navbar/views/dxNavBarPopupControl.h"

#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarOptions.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include "platform/rtl/scopeguard.h"

#include <algorithm>

namespace {

// The cast is unchecked, so the bar must be showing a navigation pane view. The inner bar meets
// this once SyncFromOwner has given it the pane's view.
TdxNavBarNavigationPanePainter* PanePainterOf(TdxCustomNavBar* navBar) {
    return static_cast<TdxNavBarNavigationPanePainter*>(navBar->Painter());
}

// The same precondition holds as for PanePainterOf.
TdxNavBarNavigationPaneViewInfo* PaneViewInfoOf(TdxCustomNavBar* navBar) {
    return static_cast<TdxNavBarNavigationPaneViewInfo*>(navBar->ViewInfo());
}

// The pane's link a popup link stands for (nullptr for nullptr).
TdxNavBarItemLink* OwnerLinkOf(TdxNavBarItemLink* link) {
    return link ? static_cast<TdxNavBarItemLink*>(link->Data) : nullptr;
}

// 1 when the pane expands (and its popup opens) to the left, else 2.
int ExpandDirectionOf(TdxCustomNavBar* owner) { return PaneViewInfoOf(owner)->GetExpandDirection(); }

// Every windowed control inside control gets its window made anew.
void RecreateWindowsInside(TWinControl* control) {
    for (int i = 0; i < control->ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(control->Controls(i));
        if (!child) continue;
        // A child without a window is left without one, but the search still goes on inside it.
        if (child->HandleAllocated()) child->RecreateWnd();
        RecreateWindowsInside(child);
    }
}

// Moves the group control of source to target, a group of another bar:
// hidden, placed on target's bar and shown there as it was in source.
// Leaving the popup, source lets it go and stops using a control, and the
// controls inside get new windows on the pane.
void MoveGroupControl(TdxNavBarGroup* source, TdxNavBarGroup* target, bool leavingPopup) {
    TdxNavBarGroupControl* control = source->Control();
    if (!control) return;
    control->SetGroup(target);
    control->Hide();
    control->SetParent(target->NavBar());
    target->AttachControl(control);
    target->SetUseControl(true);
    // Read from source before the detach below, while source still describes the control.
    target->SetShowControl(source->ShowControl());
    // On the way into the popup the pane's group is not detached and keeps UseControl, so it still
    // counts as a group with a control while the popup is open.
    if (!leavingPopup) return;
    source->DetachControl();
    // Set again so that the control ends up belonging to target whatever the detach did to its
    // group.
    control->SetGroup(target);
    source->SetUseControl(false);
    RecreateWindowsInside(control);
}

}  // namespace

// ---------------------------------------------------------------------------
// The popup's view info
// ---------------------------------------------------------------------------

TdxNavBarPopupControlViewInfo::TdxNavBarPopupControlViewInfo(TdxNavBarNavigationPaneViewInfo* viewInfo)
    : TdxNavBarNavigationPaneCustomViewInfo(viewInfo) {}

TRect TdxNavBarPopupControlViewInfo::InnerRect() {
    TRect borders{};
    GetBorderWidths(borders);
    return TRect{Bounds.left + borders.left, Bounds.top + borders.top, Bounds.right - borders.right,
                 Bounds.bottom - borders.bottom};
}

void TdxNavBarPopupControlViewInfo::Calculate(int width) {
    TRect borders{};
    GetBorderWidths(borders);
    TdxNavBarNavigationPaneViewInfo* pane = ViewInfo();
    TdxNavBarGroup* group = NavBar()->ActiveGroup();
    int groupHeight = 0;
    bool showsControl = false;
    if (group) {
        // This view info serves for measuring alone and is freed at the end of the block. It is
        // laid out from (0, 0), and the height of its rectangle is the group's height.
        std::unique_ptr<TdxNavBarGroupViewInfo> groupInfo(
            TdxNavBarGroupViewInfo::StaticClass()
                ->New<TdxNavBarGroupViewInfo, TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>(pane, group, false,
                                                                                                true));
        int x = 0, y = 0;
        groupInfo->CalculateBounds(x, y);
        groupHeight = groupInfo->Rect.bottom - groupInfo->Rect.top;
        showsControl = group->UseControl() && group->ShowControl();
    }
    // With borders of 2, an inner width of 200 and a group 150 high, Bounds is (0, 0, 204, 154)
    // and InnerRect is 200 by 150. Without an active group just the borders remain, 4 pixels high.
    Bounds = TRect{0, 0, borders.left + width + borders.right, borders.top + groupHeight + borders.bottom};
    // A group control has no link height to go by, so it gets the full height even when the links
    // need less.
    if (showsControl || Bounds.bottom > GetMaxHeight()) Bounds.bottom = GetMaxHeight();
}

void TdxNavBarPopupControlViewInfo::GetPopupPosition(TPoint& p) {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarNavigationPaneViewInfo* pane = ViewInfo();
    // For a header 25 high the popup starts at y = 24. Opening to the left, a popup 204 wide
    // starts at x = -204 and ends at the pane's left edge; opening to the right of a pane 30 wide
    // with a border of 1, it starts at x = 29.
    const int headerHeight = pane->HeaderRect.bottom - pane->HeaderRect.top;
    if (pane->GetExpandDirection() == 1)
        p = TPoint{-(Bounds.right - Bounds.left), headerHeight - 1};
    else
        p = TPoint{navBar->Width() - pane->GetBorderWidth(), headerHeight - 1};
    // Without a window there is no screen position, and p stays in the pane's client coordinates.
    if (navBar->HandleAllocated()) p = navBar->ClientToScreen(p);
}

void TdxNavBarPopupControlViewInfo::GetBorderWidths(TRect& r) { r = TRect{2, 2, 2, 2}; }

int TdxNavBarPopupControlViewInfo::GetMaxHeight() {
    // A client height of 400 with a header of 25 allows 350.
    return NavBar()->ClientHeight() - 2 * ViewInfo()->GetHeaderHeight();
}

int TdxNavBarPopupControlViewInfo::GetMinWidth() {
    TRect borders{};
    GetBorderWidths(borders);
    return borders.left + ViewInfo()->GetMinExpandedWidth() + borders.right;
}

bool TdxNavBarPopupControlViewInfo::IsSizingEdge(int x) {
    TRect borders{};
    GetBorderWidths(borders);
    // Both tests are one-sided, so a point beyond the edge counts as well: in a popup 204 wide,
    // the right edge is every x from 202 up.
    if (ViewInfo()->GetExpandDirection() == 1) return x <= borders.left;
    return x >= (Bounds.right - Bounds.left) - borders.right;
}

// ---------------------------------------------------------------------------
// The inner bar
// ---------------------------------------------------------------------------

TdxNavBarPopupInnerControl::TdxNavBarPopupInnerControl(TdxNavBarPopupControl* popupControl)
    : TdxNavBar(popupControl), popupControl_(popupControl), ownerNavBar_(popupControl->OwnerNavBar()) {
    OptionsView()->NavigationPane()->SetShowHeader(false);
    OptionsView()->NavigationPane()->SetShowOverflowPanel(false);
}

TdxNavBarItemLink* TdxNavBarPopupInnerControl::LinkAtPoint(const TPoint& p) {
    // The point goes from the pane's client area to the screen and on to this bar, which takes a
    // window on both sides.
    if (!HandleAllocated() || !ownerNavBar_->HandleAllocated()) return nullptr;
    const TPoint own = ScreenToClient(ownerNavBar_->ClientToScreen(p));
    return OwnerLinkOf(TdxNavBar::LinkAtPoint(own));
}

TRect TdxNavBarPopupInnerControl::PopupSizeGripRect() { return PaneViewInfoOf(this)->SizeGripRect; }

void TdxNavBarPopupInnerControl::DrawPopupSizeGrip(TCanvas* canvas, const TRect& r) {
    PanePainterOf(this)->DrawSizeGrip(canvas, r);
}

void TdxNavBarPopupInnerControl::StartPopupResize(TControl* sender, TMouseButton button, const TPoint& p,
                                                  TShiftState shift) {
    popupControl_->StartResize(sender, button, p, shift);
}

// ---------------------------------------------------------------------------
// The inner bar's controller
// ---------------------------------------------------------------------------

TdxNavBarPopupInnerControl* TdxNavBarPopupInnerControlController::Inner() const {
    return static_cast<TdxNavBarPopupInnerControl*>(NavBar());
}

void TdxNavBarPopupInnerControlController::DoLinkClick(TdxCustomNavBar* navBar, TdxNavBarItemLink* link) {
    TdxNavBarPopupInnerControl* inner = Inner();
    TdxCustomNavBar* owner = inner->GetOwnerNavBar();
    // Must come before the closing, which copies the selected index to the pane.
    if (link) link->SetSelected(navBar->AllowSelectLinks());
    // Closing writes the popup's links back: a link made in the popup then
    // has its pane link too. The popup's links live until its next opening.
    inner->PopupControl()->ClosePopup();
    // Data is read after the closing because a link made in the popup gets its pane link there. A
    // null link closes the popup and clicks nothing.
    if (TdxNavBarItemLink* ownerLink = OwnerLinkOf(link)) owner->Controller()->DoLinkClick(owner, ownerLink);
}

void TdxNavBarPopupInnerControlController::DoLinkHotTrack(TdxCustomNavBar*, TdxNavBarItemLink* link) {
    TdxCustomNavBar* owner = Inner()->GetOwnerNavBar();
    // The inherited handling runs with the pane and the pane's link, so the popup's copy is never
    // reported. A link without a pane link yet is passed on as nullptr.
    TdxNavBarNavigationPaneController::DoLinkHotTrack(owner, OwnerLinkOf(link));
}

void TdxNavBarPopupInnerControlController::DoLinkPress(TdxCustomNavBar*, TdxNavBarItemLink* link) {
    TdxCustomNavBar* owner = Inner()->GetOwnerNavBar();
    TdxNavBarNavigationPaneController::DoLinkPress(owner, OwnerLinkOf(link));
}

void TdxNavBarPopupInnerControlController::MouseMove(TShiftState shift) {
    const TPoint p = NavBar()->LastMousePoint();
    TdxNavBarNavigationPaneViewInfo* pane = PaneViewInfo();
    // Worked out anew on each move; GetCursor and MouseDown rely on this flag and do not test the
    // point themselves.
    sizeGripHot_ = IsPtInPopupSizeGrip(pane, pane->SizeGripRect, p);
    if (!sizeGripHot_) TdxNavBarNavigationPaneController::MouseMove(shift);
}

HCURSOR TdxNavBarPopupInnerControlController::GetCursor() {
    if (sizeGripHot_) return Screen->Cursors(crSizeWE);
    return TdxNavBarNavigationPaneController::GetCursor();
}

void TdxNavBarPopupInnerControlController::MouseDown(TMouseButton button, TShiftState shift, const TPoint& p) {
    if (sizeGripHot_)
        Inner()->StartPopupResize(NavBar(), button, p, shift);
    else
        TdxNavBarNavigationPaneController::MouseDown(button, shift, p);
}

// ---------------------------------------------------------------------------
// The popup
// ---------------------------------------------------------------------------

TdxNavBarPopupControl::TdxNavBarPopupControl(TdxCustomNavBar* navBar)
    : TcxCustomPopupWindow(navBar), ownerNavBar_(navBar), popupWidth_(navBar->OriginalWidth()) {
    SetCaptureFocus(true);
}

TdxNavBarPopupControl::~TdxNavBarPopupControl() = default;

void TdxNavBarPopupControl::BeforeDestruction() {
    // The inner bar goes first, before the popup's own components and
    // windows (it is one of them).
    if (innerControl_) {
        TdxNavBarPopupInnerControl* inner = innerControl_;
        // Cleared before the inner bar is freed, so code that runs during its destruction, such as
        // WriteBackToOwner, finds nullptr and not a half-destroyed bar.
        innerControl_ = nullptr;
        inner->Free();
    }
    TcxCustomPopupWindow::BeforeDestruction();
}

void TdxNavBarPopupControl::ShowPopup(TWinControl* focusedControl) {
    // Must exist before the inherited opening: InitPopup, CalculateSize and CalculatePosition use
    // it without a test. The painter names the class, so a derived painter can bring its own
    // layout.
    viewInfo_.reset(PanePainterOf(ownerNavBar_)
                        ->GetPopupControlViewInfoClass()
                        ->New<TdxNavBarPopupControlViewInfo, TdxNavBarNavigationPaneViewInfo*>(
                            PaneViewInfoOf(ownerNavBar_)));
    TcxCustomPopupWindow::ShowPopup(focusedControl);
    // Not opened at all (the owner hidden): nothing to write back later.
    if (!IsOpen()) viewInfo_.reset();
}

void TdxNavBarPopupControl::InitPopup() {
    // The inner bar and its one group are made at the first opening and kept; later openings
    // refill them in SyncFromOwner.
    if (!innerControl_) {
        innerControl_ = new TdxNavBarPopupInnerControl(this);
        innerControl_->SetParent(this);
        innerControl_->Groups()->Add();
        innerControl_->SetShowGroupCaptions(false);
    }
    TRect borders{};
    viewInfo_->GetBorderWidths(borders);
    innerControl_->SetLeft(borders.left);
    innerControl_->SetTop(borders.top);
    SyncFromOwner();
    // With this option the pane and the popup share one width, and the pane's may have changed
    // since the last opening. Without it the popup keeps the width it was last resized to.
    if (ownerNavBar_->OptionsBehavior()->NavigationPane()->AdjustWidthByPopup())
        popupWidth_ = ownerNavBar_->OriginalWidth();
}

void TdxNavBarPopupControl::SyncFromOwner() {
    TdxCustomNavBar* owner = ownerNavBar_;
    TdxNavBarPopupInnerControl* inner = innerControl_;
    // Set before the view style is assigned: an Office12 navigation pane painter takes over a
    // scheme only from a painter of its own exact class.
    inner->SetView(owner->View());
    inner->SetLookAndFeelSchemes(owner->LookAndFeelSchemes());
    inner->LookAndFeel()->SetMaster(owner->LookAndFeel());
    // The owner's own scheme (an Office12 colour scheme), not the one the
    // last bar of the view chose.
    inner->ViewStyle()->Assign(owner->ViewStyle());
    inner->SetAllowSelectLinks(owner->AllowSelectLinks());
    // The popup allows the drags and drops its pane allows and no more.
    inner->SetDragDropFlags(owner->DragDropFlags());
    inner->SetOptionsStyle(owner->OptionsStyle());
    inner->SetOptionsImage(owner->OptionsImage());

    TdxNavBarGroup* source = owner->ActiveGroup();
    inner->BeginUpdate();
    {
        // Ends the update when the block is left, also by an exception, and before the font and
        // tab stop are set.
        const TScopeGuard endUpdate([inner] { inner->EndUpdate(); });
        // The whole item collection is copied, so an item has the same index in both bars. The
        // links below and WriteBackToOwner find an item's counterpart by that index.
        inner->Items()->Assign(owner->Items());
        TdxNavBarGroup* target = inner->ActiveGroup();
        // Drops the links of the previous opening, which were kept until now for a click still
        // being handled.
        target->ClearLinks();
        if (source) {
            for (int i = 0; i < source->LinkCount(); ++i) {
                TdxNavBarItemLink* link = source->Link(i);
                TdxNavBarItemLink* copy = target->CreateLink(inner->Items()->Items(link->Item()->GetIndex()));
                // A link to the pane's item 3 becomes a link to the inner bar's item 3, with Data
                // leading back to the original.
                copy->Data = link;
            }
            target->SetCustomStyles(source->CustomStyles());
            target->SetLinksUseSmallImages(source->LinksUseSmallImages());
            target->SetShowAsIconView(source->ShowAsIconView());
            if (source->UseControl()) MoveGroupControl(source, target, false);
            // Set before the handlers move over, so copying the selection is not reported to them
            // as a change.
            target->SetSelectedLinkIndex(source->SelectedLinkIndex());
            target->OnSelectedLinkChanged = source->OnSelectedLinkChanged;
            target->OnTopVisibleLinkChanged = source->OnTopVisibleLinkChanged;
            // The handlers are moved, not shared: while the popup is open the inner group alone
            // calls them.
            source->OnSelectedLinkChanged = nullptr;
            source->OnTopVisibleLinkChanged = nullptr;
        }
    }
    inner->SetFont(owner->Font());
    TdxNavBarGroup* first = inner->Groups()->Count() > 0 ? inner->Groups()->Items(0) : nullptr;
    // When a group control is shown, the focus belongs to it and not to the bar around it.
    inner->SetTabStop(owner->TabStop() && !(first && first->UseControl() && first->ShowControl()));
}

void TdxNavBarPopupControl::WriteBackToOwner() {
    TdxCustomNavBar* owner = ownerNavBar_;
    TdxNavBarGroup* target = owner->ActiveGroup();
    TdxNavBarGroup* source = innerControl_ ? innerControl_->ActiveGroup() : nullptr;
    // Without an active group on both sides there is nothing to match up, and the pane stays as it
    // is.
    if (!target || !source) return;
    owner->BeginUpdate();
    const TScopeGuard endUpdate([owner] { owner->EndUpdate(); });
    for (int i = 0; i < source->LinkCount(); ++i) {
        TdxNavBarItemLink* link = source->Link(i);
        // An empty Data marks a link made in the popup. It gets its own pane link first, so the
        // loop below can rely on Data everywhere.
        if (!link->Data) link->Data = target->CreateLink(owner->Items()->Items(link->Item()->GetIndex()));
    }
    // Going upwards, each link lands behind those already placed, and pane links removed in the
    // popup collect at the end, where the next loop cuts them off. With A, B, C in the pane and C,
    // A in the popup, the pane becomes C, A, B and then C, A.
    for (int i = 0; i < source->LinkCount(); ++i)
        static_cast<TdxNavBarItemLink*>(source->Link(i)->Data)->SetIndex(i);
    while (target->LinkCount() > source->LinkCount()) target->RemoveLink(target->LinkCount() - 1);
    if (source->UseControl()) MoveGroupControl(source, target, true);
    // Again before the handlers return, so the pane does not report a selection the popup has
    // already reported.
    target->SetSelectedLinkIndex(source->SelectedLinkIndex());
    target->OnSelectedLinkChanged = source->OnSelectedLinkChanged;
    target->OnTopVisibleLinkChanged = source->OnTopVisibleLinkChanged;
    source->OnSelectedLinkChanged = nullptr;
    source->OnTopVisibleLinkChanged = nullptr;
}

void TdxNavBarPopupControl::CalculateSize() {
    // popupWidth_ is the inner bar's width; the window is wider by the borders. A width of 200
    // gives a window of 204 and an inner bar of 200.
    viewInfo_->Calculate(popupWidth_);
    const TRect bounds = viewInfo_->Bounds;
    SetWidth(bounds.right - bounds.left);
    SetHeight(bounds.bottom - bounds.top);
    const TRect inner = viewInfo_->InnerRect();
    innerControl_->SetWidth(inner.right - inner.left);
    innerControl_->SetHeight(inner.bottom - inner.top);
}

void TdxNavBarPopupControl::CalculatePosition(TPoint& p) { viewInfo_->GetPopupPosition(p); }

void TdxNavBarPopupControl::DoShowed() {
    TcxCustomPopupWindow::DoShowed();
    TdxNavBarGroup* first = innerControl_->Groups()->Count() > 0 ? innerControl_->Groups()->Items(0) : nullptr;
    if (!first || !first->UseControl() || !first->ShowControl()) return;
    // The group control is placed and shown now, and takes the focus.
    innerControl_->Update();
    // SyncFromOwner has taken the tab stop from the inner bar in this case, so the search is after
    // a control inside it.
    if (TWinControl* control = FindNextControl(nullptr, true, true, false)) SetActiveControl(control);
}

void TdxNavBarPopupControl::ClosePopup() {
    // The view info is the sign that the write-back is still due. A second run would copy the
    // emptied handlers of the inner group over those just returned to the pane, so the view info
    // is freed below and a repeated close skips this step.
    if (viewInfo_) WriteBackToOwner();
    if (sizing_) EndResize(false);
    viewInfo_.reset();
    SetActiveControl(nullptr);
    TcxCustomPopupWindow::ClosePopup();
}

bool TdxNavBarPopupControl::EatsClosingClick(HWND, UINT, const MOUSEHOOKSTRUCT*, TShiftState) { return true; }

void TdxNavBarPopupControl::Paint() {
    if (viewInfo_) PanePainterOf(ownerNavBar_)->DrawPopupControl(Canvas(), viewInfo_.get());
}

void TdxNavBarPopupControl::KeyDown(WORD& key, TShiftState shift) {
    // Escape during a resize gives up just the resize; the next one closes the popup. The key is
    // zeroed to mark it as handled.
    if (key == VK_ESCAPE) {
        key = 0;
        if (sizing_)
            EndResize(false);
        else
            ClosePopup();
        return;
    }
    TcxCustomPopupWindow::KeyDown(key, shift);
}

void TdxNavBarPopupControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TcxCustomPopupWindow::MouseDown(button, shift, x, y);
    // Checked after the inherited handling, so a press that leaves no mouse capture or no view
    // info starts no resize.
    if (GetCapture() && viewInfo_ && viewInfo_->IsSizingEdge(x)) StartResize(this, button, TPoint{x, y}, shift);
}

void TdxNavBarPopupControl::MouseMove(TShiftState shift, int x, int y) {
    TcxCustomPopupWindow::MouseMove(shift, x, y);
    if (sizing_) {
        StepResize(x);
        return;
    }
    const bool edge = viewInfo_ && viewInfo_->IsSizingEdge(x);
    // The cursor is set only when the pointer enters or leaves the edge, not on every move.
    if (edge != sizingCursor_) {
        sizingCursor_ = edge;
        SetCursor(edge ? crSizeWE : crDefault);
    }
}

void TdxNavBarPopupControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TcxCustomPopupWindow::MouseUp(button, shift, x, y);
    if (sizing_) EndResize(true);
}

void TdxNavBarPopupControl::StartResize(TControl* sender, TMouseButton, const TPoint& p, TShiftState) {
    if (!viewInfo_ || !HandleAllocated()) return;
    // With the capture, moves and the release reach the popup even if the press was on the inner
    // bar's grip or the pointer leaves the window.
    SetCapture(Handle());
    const TPoint own = sender == this ? p : ScreenToClient(sender->ClientToScreen(p));
    // The distance from the pressed point to the dragged edge, kept so that the edge does not jump
    // to the pointer. In a popup 204 wide, a press at x = 202 gives 2 on the right edge; a press
    // at x = 1 gives -1 on the left edge.
    sizingOffset_ = ExpandDirectionOf(ownerNavBar_) == 1 ? -own.x : Width() - own.x;
    sizing_ = true;
    if (!sizeFrame_) sizeFrame_.reset(TCustomForm::Make<TcxSizeFrame>(2));
    sizeFrame_->SetSizeFrameBounds(BoundsRect());
    sizeFrame_->ShowSizeFrame(SW_SHOWNA);
}

void TdxNavBarPopupControl::StepResize(int x) {
    if (!sizeFrame_ || !viewInfo_) return;
    // Each step starts from the window's own bounds, which do not change during the drag, so steps
    // do not add up. With the offset of 2, a move to x = 252 puts the outline's right side 254
    // from its left.
    TRect outline = BoundsRect();
    const int minWidth = viewInfo_->GetMinWidth();
    if (ExpandDirectionOf(ownerNavBar_) == 1) {
        // A width equal to the minimum is refused too, and the outline then stays at the last
        // width accepted. On this side a smaller x makes the popup wider.
        if (minWidth >= Width() - x - sizingOffset_) return;
        outline.left += x + sizingOffset_;
    } else {
        if (minWidth >= x + sizingOffset_) return;
        outline.right = outline.left + x + sizingOffset_;
    }
    sizeFrame_->SetSizeFrameBounds(outline);
}

void TdxNavBarPopupControl::EndResize(bool apply) {
    // A capture that has passed to another window is left alone.
    if (GetCapture() == (HandleAllocated() ? Handle() : nullptr)) ReleaseCapture();
    sizing_ = false;
    // Moved into a local, so sizeFrame_ is already empty while the bounds are applied, and the
    // frame is freed on return whether the resize is applied or cancelled.
    std::unique_ptr<TcxSizeFrame, TObjectFree> frame = std::move(sizeFrame_);
    if (apply && frame) {
        const TRect r = frame->BoundsRect();
        SetPopupBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

void TdxNavBarPopupControl::SetPopupBounds(int left, int top, int width, int height) {
    // Must come before SetBounds, which changes Width(). Growing the window from 204 to 254 takes
    // popupWidth_ from 200 to 250.
    popupWidth_ += width - Width();
    if (ownerNavBar_->OptionsBehavior()->NavigationPane()->AdjustWidthByPopup())
        ownerNavBar_->SetOriginalWidth(popupWidth_);
    SetBounds(left, top, width, height);
    // Works out the height again for the group and fits the inner bar to the new width, so the
    // height passed in does not last while the popup is open.
    if (viewInfo_) CalculateSize();
    Invalidate();
}
