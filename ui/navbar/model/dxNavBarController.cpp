/*
 * Turns the mouse input and hint requests of a navigation bar into operations on that bar.
 * Positions are looked up in the bar's current view info; a press is recorded in MouseDown and
 * completed in MouseUp, with the hot and pressed groups and links held by the bar and just the hot
 * and pressed parts held here. The wheel goes to the scroll bar, to a control under the cursor or
 * to the row-by-row scrolling of the active group. A hint passes from ShowHint through DoShowHint
 * to the group or link variant, which must set the text before its rectangle is measured. Handlers
 * may free the bar, so multi-step operations check that it still lives.
 */
#include "ui/navbar/model/dxNavBarController.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>

TdxNavBarController::~TdxNavBarController() { ClearObjectLinks(this); }

// Asked of the bar at each call and not kept here, so callers that run handlers in between should
// fetch it again.
TdxNavBarViewInfo* TdxNavBarController::GetViewInfo() const { return navBar_->ViewInfo(); }

void TdxNavBarController::RequestLayout(TdxNavBarLayoutChange change) { navBar_->RequestLayout(change); }

void TdxNavBarController::SetHotPart(const TdxNavBarHitPart& part) {
    if (hotPart_ == part) return;
    // Stored before the virtual call, so an override that reads HotPart() sees the new part, and a
    // nested call with the same part returns at once.
    hotPart_ = part;
    DoSetHotPart(part);
}

void TdxNavBarController::SetPressedPart(const TdxNavBarHitPart& part) {
    if (pressedPart_ == part) return;
    pressedPart_ = part;
    DoSetPressedPart(part);
}

// ---------------------------------------------------------------------------
// Hot tracking
// ---------------------------------------------------------------------------

void TdxNavBarController::UpdateHotTrack(TShiftState, const TPoint& p) {
    // A handler may free the bar: each step goes on only while it lives.
    const TcxObjectLife life(navBar_);
    // Null is a value like any other here: when the pointer leaves a hot link for empty space,
    // link is null, differs from the held one, and the bar's hot link is cleared.
    TdxNavBarItemLink* link = GetViewInfo()->GetLinkAtSelectedPos(p);
    if (link != navBar_->HotTrackedLink()) navBar_->HotTrackLink(link);
    if (!life.Alive()) return;
    // The view info is fetched anew, since a handler run by the step above may have changed the
    // layout.
    TdxNavBarGroup* group = GetViewInfo()->GetGroupAtCaptionPos(p);
    if (group != navBar_->HotTrackedGroup()) navBar_->HotTrackGroup(group);
}

void TdxNavBarController::UpdateHotTrackAtCursor(TShiftState shift) {
    POINT cursor{};
    // When the cursor can't be read, the screen point (-1, -1) stands in for it. For a bar whose
    // client area starts at screen (100, 50) that becomes client (-101, -51), outside the bar.
    // Without a window no conversion is possible and p stays (-1, -1).
    if (!GetCursorPos(&cursor)) cursor = POINT{-1, -1};
    TPoint p{-1, -1};
    if (navBar_->HandleAllocated()) p = navBar_->ScreenToClient(TPoint{cursor.x, cursor.y});
    UpdateHotTrack(shift, p);
}

// ---------------------------------------------------------------------------
// Virtual operations
// ---------------------------------------------------------------------------

bool TdxNavBarController::CanFocusOnClick(const TPoint& p) {
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    return !viewInfo->IsPtTopScrollButton(p) && !viewInfo->IsPtBottomScrollButton(p);
}

HCURSOR TdxNavBarController::GetCursor() { return nullptr; }

TdxNavBarHitPart TdxNavBarController::GetPartAtPos(const TPoint&) { return TdxNavBarHitPart{}; }

void TdxNavBarController::DoPartClick(const TdxNavBarHitPart&) {}

void TdxNavBarController::CheckBounds(int&, int&, int&, int&) {}

void TdxNavBarController::DoLinkClick(TdxCustomNavBar* navBar, TdxNavBarItemLink* link) {
    // The selection goes first, so that the handlers see the link selected
    // (or a selected one deselected).
    link->SetSelected(navBar->AllowSelectLinks());
    // A handler may free the item or the bar that holds it (with the handler
    // itself).
    TdxNavBarItem* item = link->Item();
    // One branch runs and nothing follows it, so item, link and navBar are not read again after a
    // handler that may have freed them. Keep it that way when adding steps.
    if (item->OnClick)
        CallHandlerCopy(item->OnClick, item);
    else if (item->Action())
        item->ActionLink()->Execute(item);
    else
        CallHandlerCopy(navBar->OnLinkClick, navBar, link);
}

// A handler may free the bar (with the handler itself).
void TdxNavBarController::DoLinkHotTrack(TdxCustomNavBar* navBar, TdxNavBarItemLink* link) {
    CallHandlerCopy(navBar->OnLinkHotTrack, navBar, link);
}

void TdxNavBarController::DoLinkPress(TdxCustomNavBar* navBar, TdxNavBarItemLink* link) {
    CallHandlerCopy(navBar->OnLinkPress, navBar, link);
}

void TdxNavBarController::MouseDown(TMouseButton, TShiftState shift, const TPoint& p) {
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    // The shift state decides, not the button that went down, so a press of another button while
    // the left one is held goes on as a left press.
    if (!(shift & ssLeft)) {
        if (navBar_->HotTrackedGroup() || navBar_->HotTrackedLink()) UpdateHotTrack(shift, p);
        return;
    }
    // The order of the tests is the priority: a scroll button wins over a caption or link at the
    // same point, and a caption wins over a link.
    if (viewInfo->IsPtTopScrollButton(p)) {
        navBar_->PressTopScrollButton();
    } else if (viewInfo->IsPtBottomScrollButton(p)) {
        navBar_->PressBottomScrollButton();
    } else if (TdxNavBarGroup* group = viewInfo->GetGroupAtCaptionPos(p)) {
        navBar_->PressGroup(group);
    } else {
        // At design time the whole area of a link counts, otherwise just its selectable positions.
        TdxNavBarItemLink* link =
            navBar_->IsDesigning() ? viewInfo->GetLinkAtPos(p) : viewInfo->GetLinkAtSelectedPos(p);
        if (link) navBar_->PressLink(link);
    }
}

// Works in two halves: first the view's own parts, then, when there is no part at p, the scroll
// buttons, groups and links held by the bar. With part {1, 0} pressed, a release over {1, 0}
// clicks it, while a release over {1, 2} only makes that one hot and drops the press.
void TdxNavBarController::MouseUp(TMouseButton, TShiftState, const TPoint& p) {
    const TdxNavBarHitPart part = GetPartAtPos(p);
    SetHotPart(part);
    const TcxObjectLife life(this);
    // Two empty parts are equal too: with nothing pressed and no part at p, DoPartClick receives
    // {-1, -1}, so an override has to accept that value.
    if (part == pressedPart_) {
        // The press is cleared before the click, so DoPartClick sees no pressed part and nothing
        // needs writing to the controller after a click that may have freed it.
        SetPressedPart(TdxNavBarHitPart{});
        DoPartClick(part);
    } else {
        SetPressedPart(TdxNavBarHitPart{});
    }
    // The life test comes first because navBar_ is a member and can't be read once the controller
    // is gone.
    if (!life.Alive() || !(part == TdxNavBarHitPart{})) return;

    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    // Scroll buttons are judged by where the mouse went down or by their pressed flags, not by p,
    // so a release anywhere ends their press.
    const TPoint down = navBar_->MouseDownPoint();
    if (viewInfo->IsPtTopScrollButton(down) || navBar_->TopScrollButtonPressed()) {
        navBar_->ReleaseTopScrollButton();
        return;
    }
    if (viewInfo->IsPtBottomScrollButton(down) || navBar_->BottomScrollButtonPressed()) {
        navBar_->ReleaseBottomScrollButton();
        return;
    }
    navBar_->SetTopScrollButtonPressed(false);
    navBar_->SetBottomScrollButtonPressed(false);
    const bool designing = navBar_->IsDesigning();
    const TcxObjectLife barLife(navBar_);
    TdxNavBarGroup* group = navBar_->DragSourceGroup();
    // A group pressed and released under the pointer is clicked; one pressed and then left, so
    // that it is no longer the hot one, is not. Hot tracking isn't required at design time.
    if (group && (group == navBar_->HotTrackedGroup() || designing)) navBar_->ClickGroup(group);
    if (!barLife.Alive()) return;
    // Read after the group's click, so this is the link the bar holds once that handler has run.
    TdxNavBarItemLink* link = navBar_->DragSourceLink();
    if (link && (link == navBar_->HotTrackedLink() || designing)) navBar_->ClickLink(link);
}

void TdxNavBarController::MouseMove(TShiftState shift) { UpdateHotTrack(shift, navBar_->LastMousePoint()); }

void TdxNavBarController::MouseLeave() {}

bool TdxNavBarController::MouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) {
    if (!navBar_->HandleAllocated()) return false;
    POINT cursor{};
    RECT window{};
    // A failed call counts as the cursor being outside. PtInRect leaves out the right and bottom
    // edges: for a window from x = 0 to 200, a cursor at 200 is outside.
    if (!GetCursorPos(&cursor) || !GetWindowRect(navBar_->Handle(), &window) || !PtInRect(&window, cursor))
        return false;
    bool result;
    if (TdxNavBarScrollBar* scrollBar = navBar_->ScrollBar(); scrollBar->Visible()) {
        // The answer is false although the wheel was used: the bar itself did not move, so its hot
        // link needs no update.
        if (OfferWheelToControlAt(cursor, shift, wheelDelta, mousePos)) return false;
        const bool ctrl = (shift & ssCtrl) != 0;
        // A delta of 120 with Ctrl gives scPageUp, -120 without Ctrl gives scLineDown. Zero falls
        // on the down side, here and in the branch below.
        const TScrollCode code = wheelDelta > 0 ? (ctrl ? scPageUp : scLineUp) : (ctrl ? scPageDown : scLineDown);
        int pos = scrollBar->Position();
        scrollBar->Scroll(scrollBar, code, pos);
        result = true;
    } else {
        TdxNavBarViewInfo* viewInfo = GetViewInfo();
        // A disabled button stops the test before ScrollUp or ScrollDown is called. Their true
        // means that there is an active group, not that the top link changed.
        if (wheelDelta > 0)
            result = !HasObjectState(viewInfo->GetTopScrollButtonState(), sDisabled) && ScrollUp();
        else
            result = !HasObjectState(viewInfo->GetBottomScrollButtonState(), sDisabled) && ScrollDown();
    }
    // Scrolled by the bar or by its buttons, the bar was laid out anew: the
    // link now under the pointer becomes the hot one.
    if (result && !navBar_->IsDesigning() && !navBar_->IsDragging())
        UpdateHotTrack(shift, navBar_->ScreenToClient(mousePos));
    return result;
}

bool TdxNavBarController::OfferWheelToControlAt(const POINT& cursor, TShiftState shift, int wheelDelta,
                                                const TPoint& mousePos) {
    const HWND window = WindowFromPoint(cursor);
    TWinControl* control = window ? FindControl(window) : nullptr;
    // The bar's own window is left out, so that over its own surface the bar goes on to scroll
    // itself.
    if (!control || control == navBar_) return false;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    // A range that fits on one page has nothing to scroll: ten lines give nMax 9, and with nPage
    // 10 the wheel stays with the bar, while with nPage 5 the control takes it.
    if (!GetScrollInfo(window, SB_VERT, &info) || info.nPage == 0 || info.nMax < static_cast<int>(info.nPage))
        return false;
    TMessage message{};
    message.Msg = WM_MOUSEWHEEL;
    // The cast keeps the sign in 16 bits: -120 becomes 0xFF88, which the receiver reads back as a
    // signed word.
    message.WParam = MAKEWPARAM(ShiftStateToKeyFlags(shift), static_cast<WORD>(wheelDelta));
    message.LParam = MAKELPARAM(mousePos.x, mousePos.y);
    // Called directly instead of sending the message to the window, so the control's own message
    // handlers are passed by.
    control->DefaultHandler(message);
    // The list scrolled on its own: the bar stays where it is, whatever
    // the list's window procedure answered (list boxes answer 0).
    return true;
}

void TdxNavBarController::DoSetHotPart(const TdxNavBarHitPart&) {}

void TdxNavBarController::DoSetPressedPart(const TdxNavBarHitPart&) {}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------

bool TdxNavBarController::ScrollDown() {
    TdxNavBarGroupViewInfo* active = GetViewInfo()->GetActiveGroupViewInfo();
    if (!active) return false;
    TdxNavBarGroup* group = active->Group();
    const int count = active->LinkCount();
    if (count == 0) return true;
    // The stored index may lie past the last link: 7 with five links becomes 4. The empty case has
    // to leave earlier, as count - 1 would be -1.
    const int first = std::min(group->TopVisibleLinkIndex(), count - 1);
    const int top = active->Links(first)->Rect.top;
    // Links in the same row share a top and are skipped. With tops 0, 0, 40, 40 and first 0, the
    // new index is 2.
    for (int i = first + 1; i < count; ++i)
        if (active->Links(i)->Rect.top > top) {
            group->SetTopVisibleLinkIndex(i);
            break;
        }
    return true;
}

bool TdxNavBarController::ScrollUp() {
    TdxNavBarGroupViewInfo* active = GetViewInfo()->GetActiveGroupViewInfo();
    if (!active) return false;
    TdxNavBarGroup* group = active->Group();
    const int count = active->LinkCount();
    if (count == 0) return true;
    const int first = std::min(group->TopVisibleLinkIndex(), count - 1);
    const int top = active->Links(first)->Rect.top;
    // Walking back stops at the nearest link of a higher row, which is the last one in it: with
    // tops 0, 0, 40, 40 and first 2, the new index is 1.
    for (int i = first - 1; i >= 0; --i)
        if (active->Links(i)->Rect.top < top) {
            group->SetTopVisibleLinkIndex(i);
            break;
        }
    return true;
}

// ---------------------------------------------------------------------------
// Hints
// ---------------------------------------------------------------------------

void TdxNavBarController::ShowHint(THintInfo& hintInfo, bool& canShow) {
    canShow = !navBar_->IsDragging();
    if (!canShow) return;
    // Only the plain class is replaced; any other class already set in the record is kept.
    if (hintInfo.HintWindowClass == THintWindow::StaticClass())
        hintInfo.HintWindowClass = TdxNavBarHintWindow::StaticClass();
    hintInfo.HintData = &hintInfo;
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    // DoShowHint leaves the text alone when nothing is hit or the option is off. Without this the
    // text of an earlier hint would show again.
    viewInfo->HintText.clear();
    DoShowHint(hintInfo);
    hintInfo.HintStr = viewInfo->HintText;
    canShow = !hintInfo.HintStr.empty();
}

void TdxNavBarController::DoShowHint(THintInfo& hintInfo) {
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    const TPoint p = hintInfo.CursorPos;
    // A caption under the pointer settles the matter: with ShowGroupsHint off there is no hint,
    // and the links are not tried.
    if (TdxNavBarGroupViewInfo* groupViewInfo = viewInfo->GetGroupViewInfoAtCaptionPos(p)) {
        if (navBar_->ShowGroupsHint()) DoShowGroupHint(hintInfo, groupViewInfo);
    } else if (TdxNavBarLinkViewInfo* linkViewInfo = viewInfo->GetLinkViewInfoAtSelectedPos(p)) {
        if (navBar_->ShowLinksHint()) DoShowLinkHint(hintInfo, linkViewInfo);
    }
}

void TdxNavBarController::DoShowGroupHint(THintInfo& hintInfo, TdxNavBarGroupViewInfo* groupViewInfo) {
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    TdxNavBarGroup* group = groupViewInfo->Group();
    // The text must be in the view info before the rectangle is calculated, because
    // MeasureHintText reads it from there.
    viewInfo->HintText = GetGroupHintText(group);
    viewInfo->HintRect = CalcGroupHintRect(group);
    hintInfo.CursorRect = groupViewInfo->CaptionRect;
}

void TdxNavBarController::DoShowLinkHint(THintInfo& hintInfo, TdxNavBarLinkViewInfo* linkViewInfo) {
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    TdxNavBarItemLink* link = viewInfo->GetLinkAtSelectedPos(hintInfo.CursorPos);
    // Leaving here keeps the text cleared by ShowHint, which then refuses the hint.
    if (!link) return;
    viewInfo->HintText = GetLinkHintText(link);
    viewInfo->HintRect = CalcLinkHintRect(link);
    hintInfo.CursorRect = linkViewInfo->Rect;
}

TRect TdxNavBarController::MeasureHintText() {
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    // The right edge is the wrapping width: a client width of 40 with an OriginalWidth of 150
    // wraps at 150. The height starts at 0 and is filled in by the measuring.
    TRect r{0, 0, std::max(navBar_->ClientWidth(), navBar_->OriginalWidth()), 0};
    TcxScreenCanvas* canvas = cxScreenCanvas();
    // The screen canvas gives up its handle on each way out, also when measuring throws.
    const TScopeGuard release([canvas] { canvas->FreeHandle(); });
    canvas->SetFont(viewInfo->HintFont());
    // Through the canvas, which puts its font into the DC first.
    std::wstring text = viewInfo->HintText;
    // DT_CALCRECT only adjusts r and draws nothing; DT_NOPREFIX makes an ampersand count as an
    // ordinary character.
    canvas->NativeCanvas()->TextRect(r, text, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    r.right += dxNavBarHintTextMargin;
    r.bottom += dxNavBarHintTextMargin;
    return r;
}

TRect TdxNavBarController::CalcGroupHintRect(TdxNavBarGroup* group) {
    TRect r = MeasureHintText();
    // The handler gets the rectangle with its margins but before the shift, so what it sets moves
    // right as well. Text measured at 120 x 13 arrives as (0, 0, 126, 19) and, left unchanged,
    // ends as (20, 0, 146, 19).
    if (navBar_->OnCalcGroupHintRect) navBar_->OnCalcGroupHintRect(navBar_, group, GetViewInfo(), r);
    OffsetRect(&r, dxNavBarHintOffsetX, 0);
    return r;
}

TRect TdxNavBarController::CalcLinkHintRect(TdxNavBarItemLink* link) {
    TRect r = MeasureHintText();
    if (navBar_->OnCalcLinkHintRect) navBar_->OnCalcLinkHintRect(navBar_, link, GetViewInfo(), r);
    OffsetRect(&r, dxNavBarHintOffsetX, 0);
    return r;
}

std::wstring TdxNavBarController::GetGroupHintText(TdxNavBarGroup* group) {
    std::wstring text = group->Hint();
    // The handler sees the whole hint and the cut comes after it, so its own text is shortened
    // too: "Print|Prints the page" gives "Print".
    if (navBar_->OnGetGroupHint) navBar_->OnGetGroupHint(navBar_, group, text);
    return GetShortHint(text);
}

std::wstring TdxNavBarController::GetLinkHintText(TdxNavBarItemLink* link) {
    // The hint belongs to the item, so links to the same item start with the same text; the
    // handler is given the link and can tell them apart.
    std::wstring text = link->Item()->Hint();
    if (navBar_->OnGetLinkHint) navBar_->OnGetLinkHint(navBar_, link, text);
    return GetShortHint(text);
}
