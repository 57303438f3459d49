/*
 * Wraps the native scroll bar and keeps range, position and page size in fields, so they hold
 * without a window. SetParams is where a new range or position is checked and stored; UpdateWindow
 * then copies the fields to the window. User scrolling arrives in Dispatch, which works out a
 * position, lets the scroll event change it and hands it to SetPosition.
 */
#include "platform/controls/stdctrls.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TScrollBar
// ---------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(csFramed | csDoubleClicks);
    SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TScrollBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"SCROLLBAR");
    params.Style |= kind_ == sbHorizontal ? SBS_HORZ : SBS_VERT;
}

void TScrollBar::CreateWnd() {
    TWinControl::CreateWnd();
    UpdateWindow();
}

void TScrollBar::SetKind(TScrollBarKind value) {
    if (kind_ == value) return;
    kind_ = value;
    // Turning the bar swaps width and height, so 121 by 17 becomes 17 by 121. While loading, the
    // bounds are left alone.
    if (!(ComponentState() & csLoading)) SetBounds(Left(), Top(), Height(), Width());
    RecreateWnd();
}

void TScrollBar::SetParams(int position, int min, int max) {
    if (max < min) throw EInvalidOperation(L"Scrollbar property out of range");
    // The page takes up the end of the range: with 0 to 100 and a page of 10 the last position is
    // 91. std::max keeps this limit from falling below min, which std::clamp does not allow.
    int last = pageSize_ > 0 ? std::max(min, max - pageSize_ + 1) : max;
    position = std::clamp(position, min, last);
    bool moved = position != position_;
    if (min == min_ && max == max_ && !moved) return;
    min_ = min;
    max_ = max;
    position_ = position;
    UpdateWindow();
    // Change comes after the fields and the window are updated, so a handler reads the new values.
    if (moved) Change();
}

void TScrollBar::SetPageSize(int value) {
    if (pageSize_ == value || value < 0 || value > max_ - min_ + 1) return;
    pageSize_ = value;
    // SetParams pulls the position back if the larger page demands it, but returns early when
    // nothing moves. The UpdateWindow after it is what sends the new page size in that case.
    SetParams(position_, min_, max_);
    UpdateWindow();
}

void TScrollBar::UpdateWindow() {
    if (!HandleAllocated()) return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMin = min_;
    info.nMax = max_;
    info.nPage = static_cast<UINT>(pageSize_);
    info.nPos = position_;
    SetScrollInfo(Handle(), SB_CTL, &info, TRUE);
}

void TScrollBar::Change() {
    if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode scrollCode, int& scrollPos) {
    if (OnScroll) OnScroll(this, scrollCode, scrollPos);
}

void TScrollBar::Dispatch(TMessage& message) {
    if (message.Msg == CN_HSCROLL || message.Msg == CN_VSCROLL) {
        int pos = position_;
        TScrollCode code = scEndScroll;
        switch (LOWORD(message.WParam)) {
            case SB_LINEUP: code = scLineUp; pos -= smallChange_; break;
            case SB_LINEDOWN: code = scLineDown; pos += smallChange_; break;
            case SB_PAGEUP: code = scPageUp; pos -= largeChange_; break;
            case SB_PAGEDOWN: code = scPageDown; pos += largeChange_; break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK: {
                code = LOWORD(message.WParam) == SB_THUMBTRACK ? scTrack : scPosition;
                // The 32-bit position (the message carries only 16 bits).
                SCROLLINFO info{};
                info.cbSize = sizeof(info);
                info.fMask = SIF_TRACKPOS;
                GetScrollInfo(Handle(), SB_CTL, &info);
                pos = info.nTrackPos;
                break;
            }
            case SB_TOP: code = scTop; pos = min_; break;
            case SB_BOTTOM: code = scBottom; pos = max_; break;
            default: break;
        }
        int last = pageSize_ > 0 ? std::max(min_, max_ - pageSize_ + 1) : max_;
        pos = std::clamp(pos, min_, last);
        // The position is passed by reference, so a handler can replace it before it takes effect.
        Scroll(code, pos);
        SetPosition(pos);
        return;
    }
    TWinControl::Dispatch(message);
}
