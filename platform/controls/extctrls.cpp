/*
 * Implements a timer, a bevelled panel, a splitter, three controls that only draw, and a group of
 * radio buttons. The timers share one hidden window, which routes WM_TIMER to the object whose
 * address is the timer id. Setters that affect the look return early when nothing changes, then
 * trigger the repaint, realignment or rebuild they need. The splitter holds on to its neighbour
 * only during a drag, and the radio group keeps its buttons in step with its item list, with a
 * flag to tell its own changes from clicks.
 */
#include "platform/controls/extctrls.h"

#include "platform/controls/forms.h"

#include <algorithm>
#include <set>

// ---------------------------------------------------------------------------
// TTimer
// ---------------------------------------------------------------------------

// The hidden window of every timer: each running timer is a system timer of
// this window, identified by the timer object's address.
struct TimerWindow {
    HWND window = nullptr;
    std::set<TTimer*> timers;

    // The object is allocated once and never deleted, so a timer destroyed late in program exit
    // can still unregister itself.
    static TimerWindow& Get() {
        static auto* shared = new TimerWindow;
        return *shared;
    }

    HWND Window() {
        if (!window)
            window = AllocateHWnd([this](TMessage& message) {
                if (message.Msg != WM_TIMER) {
                    message.Result = DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
                    return;
                }
                // The id is only an address at this point, so it must be found in the set before
                // it is dereferenced. The check of enabled_ is needed too, because KillTimer does
                // not remove a WM_TIMER that is already queued.
                auto* timer = reinterpret_cast<TTimer*>(message.WParam);
                // A timer freed while its tick was queued is gone from the set.
                if (timers.count(timer) && timer->enabled_) timer->Timer();
            });
        return window;
    }
};

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    TimerWindow::Get().timers.insert(this);
    UpdateTimer();
}

TTimer::~TTimer() {
    // Clearing enabled_ first makes UpdateTimer only stop the timer; it cannot start a new one or
    // throw here.
    enabled_ = false;
    UpdateTimer();
    TimerWindow::Get().timers.erase(this);
}

void TTimer::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value) {
    if (interval_ == value) return;
    interval_ = value;
    UpdateTimer();
}

// Stops the system timer if one runs, then starts a new one if the settings call for it. A new
// interval therefore restarts the countdown: going from 1000 to 500 after 900 ms gives the next
// tick about 500 ms later. An interval of 0 means no ticks even while enabled.
void TTimer::UpdateTimer() {
    TimerWindow& shared = TimerWindow::Get();
    auto id = reinterpret_cast<UINT_PTR>(this);
    if (running_) {
        KillTimer(shared.window, id);
        running_ = false;
    }
    if (enabled_ && interval_ > 0) {
        if (!SetTimer(shared.Window(), id, interval_, nullptr)) throw EOutOfResources(L"Not enough timers available");
        running_ = true;
    }
}

void TTimer::Timer() {
    if (OnTimer) OnTimer(this);
}

// Counts the timer objects that exist, whether they run or not.
int LiveTimerCount() { return static_cast<int>(TimerWindow::Get().timers.size()); }

// ---------------------------------------------------------------------------
// TCustomPanel
// ---------------------------------------------------------------------------

namespace {

// Draws a 3-D frame of width inside rect (which shrinks by it).
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    // LineTo leaves out its end point. For a rect from 0 to 10, bottom and right first drop to 9,
    // the last pixel inside; the bottom line then runs to -1 so that pixel 0 is painted. The
    // top-right and bottom-left corners end up in bottomColor, and the next ring starts from a
    // rect of 1 to 9.
    for (int i = 0; i < width; ++i) {
        --rect.bottom;
        --rect.right;
        canvas->Pen()->SetColor(topColor);
        canvas->MoveTo(rect.left, rect.bottom);
        canvas->LineTo(rect.left, rect.top);
        canvas->LineTo(rect.right, rect.top);
        canvas->Pen()->SetColor(bottomColor);
        canvas->LineTo(rect.right, rect.bottom);
        canvas->LineTo(rect.left - 1, rect.bottom);
        ++rect.left;
        ++rect.top;
    }
}

int BevelSize(TBevelCut cut, int width) { return cut == bvNone ? 0 : width; }

}  // namespace

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks |
                    csReplicatable | csParentBackground);
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
    params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
    // Has to match the frames that Paint draws. With a border of 2, a bevel width of 1 and both
    // bevels on, children are kept 2 + 1 + 1 = 4 pixels from the edge.
    int inset = borderWidth_ + BevelSize(bevelOuter_, bevelWidth_) + BevelSize(bevelInner_, bevelWidth_);
    InflateRect(&rect, -inset, -inset);
}

void TCustomPanel::BordersChanged() {
    // The inset from AdjustClientRect has changed, so aligned children need new positions as well
    // as a repaint.
    Realign();
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
    if (bevelInner_ == value) return;
    bevelInner_ = value;
    BordersChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
    if (bevelOuter_ == value) return;
    bevelOuter_ = value;
    BordersChanged();
}

void TCustomPanel::SetBevelWidth(int value) {
    if (bevelWidth_ == value || value < 1) return;
    bevelWidth_ = value;
    BordersChanged();
}

void TCustomPanel::SetBorderWidth(int value) {
    if (borderWidth_ == value || value < 0) return;
    borderWidth_ = value;
    BordersChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    // The border is an extended window style set in CreateParams, so the window has to be made
    // again.
    RecreateWnd();
}

void TCustomPanel::SetShowCaption(bool value) {
    if (showCaption_ == value) return;
    showCaption_ = value;
    Invalidate();
}

void TCustomPanel::Paint() {
    TCanvas* canvas = Canvas();
    TRect rect = ClientRect();
    // Frame3D shrinks rect on each pass, so the order outer bevel, border, inner bevel works from
    // the edge inwards, and what remains is the area for the fill and the caption.
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        // bvSpace draws its ring in the panel's own colour, so it takes room without being seen.
        if (cut == bvSpace) top = bottom = Color();
        Frame3D(canvas, rect, top, bottom, bevelWidth_);
    };
    bevel(bevelOuter_);
    Frame3D(canvas, rect, Color(), Color(), borderWidth_);
    bevel(bevelInner_);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    if (!showCaption_) return;
    std::wstring text = Caption();
    if (text.empty()) return;
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(Font());
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS |
                 (alignment_ == taLeftJustify ? DT_LEFT : alignment_ == taRightJustify ? DT_RIGHT : DT_CENTER);
    canvas->TextRect(rect, text, flags);
}

void TCustomPanel::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_ERASEBKGND: message.Result = 1; return;  // Paint fills it all
        case CM_TEXTCHANGED:
        case CM_COLORCHANGED:
            Invalidate();
            break;
        default: break;
    }
    TCustomControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TSplitter
// ---------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

void TSplitter::SetMinSize(int value) { minSize_ = std::max(value, 1); }

// Finds the control the splitter resizes: a visible sibling with the same alignment whose edge
// touches the splitter exactly. A left-aligned splitter at x = 100 matches a right edge of 100,
// not 99. Without a match a press starts no drag.
TControl* TSplitter::FindControl() {
    TWinControl* parent = Parent();
    if (!parent || Align() == alNone || Align() == alClient || Align() == alCustom) return nullptr;
    // The edge of the splitter that faces its neighbour.
    TRect me = BoundsRect();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        TRect r = c->BoundsRect();
        bool beside = false;
        switch (Align()) {
            case alLeft: beside = r.right == me.left; break;
            case alRight: beside = r.left == me.right; break;
            case alTop: beside = r.bottom == me.top; break;
            case alBottom: beside = r.top == me.bottom; break;
            default: break;
        }
        if (beside) return c;
    }
    return nullptr;
}

void TSplitter::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // Ends a drag that never saw its button release, so the old neighbour's notification is taken
    // back before control_ is replaced.
    EndDrag();
    control_ = FindControl();
    if (!control_) return;
    // Told if the neighbour is freed in the middle of the drag, so the
    // drag ends instead of resizing a control that is gone.
    control_->FreeNotification(this);
    // Start point and start size stay fixed for the whole drag; Track works from them, so clamping
    // on one move does not carry over to the next.
    downAt_ = ClientToScreen(TPoint{x, y});
    downSize_ = Horizontal() ? control_->Height() : control_->Width();
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (control_)
        Track(x, y);
    else
        SetCursor(Horizontal() ? crVSplit : crHSplit);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (control_ && button == mbLeft) {
        Track(x, y);
        // The drag is over before OnMoved runs, so the handler finds no neighbour held. OnMoved
        // also runs when the size did not change.
        EndDrag();
        if (OnMoved) OnMoved(this);
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSplitter::EndDrag() {
    if (control_) control_->RemoveFreeNotification(this);
    control_ = nullptr;
}

void TSplitter::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // The component is already being removed, so clearing the pointer is enough to end the drag;
    // there is no notification left to take back.
    if (operation == opRemove && component == control_) control_ = nullptr;
}

void TSplitter::Track(int x, int y) {
    // Screen positions: the splitter moves under the mouse as its neighbour
    // grows, so its own coordinates would drift.
    TPoint at = ClientToScreen(TPoint{x, y});
    int delta = Horizontal() ? at.y - downAt_.y : at.x - downAt_.x;
    // A neighbour on the right or bottom grows as the mouse moves left or up. With a start width
    // of 150 and a move of 30 to the right, a left-aligned one becomes 180 and a right-aligned one
    // 120.
    if (Align() == alRight || Align() == alBottom) delta = -delta;
    TWinControl* parent = Parent();
    int room = Horizontal() ? parent->ClientHeight() - Height() : parent->ClientWidth() - Width();
    // std::clamp needs a lower bound that is not above the upper one, so the upper bound is raised
    // to minSize_ when the parent is too small. The minimum then wins over the available room.
    int size = std::clamp(downSize_ + delta, minSize_, std::max(room, minSize_));
    if (Horizontal()) {
        if (control_->Height() != size) control_->SetHeight(size);
    } else if (control_->Width() != size) {
        control_->SetWidth(size);
    }
}

// ---------------------------------------------------------------------------
// TBevel, TPaintBox, TImage
// ---------------------------------------------------------------------------

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    SetControlStyle(ControlStyle() | csReplicatable);
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
    if (shape_ == value) return;
    shape_ = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    if (style_ == value) return;
    style_ = value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas* canvas = Canvas();
    TColor dark = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor light = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    int w = Width(), h = Height();
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        canvas->Pen()->SetColor(color);
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    };
    canvas->Pen()->SetWidth(1);
    switch (shape_) {
        case bsBox: {
            TRect r{0, 0, w, h};
            Frame3D(canvas, r, dark, light, 1);
            break;
        }
        // Two one-pixel rings, shifted by one pixel, give an etched line. At a width of 50 the
        // dark ring spans 0 to 48 and the light one 1 to 49; the light ring comes second and
        // covers the dark where they cross.
        case bsFrame: {
            TRect outer{0, 0, w - 1, h - 1};
            Frame3D(canvas, outer, dark, dark, 1);
            TRect inner{1, 1, w, h};
            Frame3D(canvas, inner, light, light, 1);
            break;
        }
        case bsTopLine:
            // The end points w and h lie one past the last pixel because LineTo does not draw its
            // end.
            line(dark, 0, 0, w, 0);
            line(light, 0, 1, w, 1);
            break;
        case bsBottomLine:
            line(dark, 0, h - 2, w, h - 2);
            line(light, 0, h - 1, w, h - 1);
            break;
        case bsLeftLine:
            line(dark, 0, 0, 0, h);
            line(light, 1, 0, 1, h);
            break;
        case bsRightLine:
            line(dark, w - 2, 0, w - 2, h);
            line(light, w - 1, 0, w - 1, h);
            break;
        case bsSpacer: break;
    }
}

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
    SetControlStyle(ControlStyle() | csReplicatable);
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
    if (OnPaint) OnPaint(this);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
    SetControlStyle(ControlStyle() | csReplicatable);
    SetBounds(0, 0, 105, 105);
    // Changes made to the picture itself take the same path as the setters, so size and opacity
    // are worked out in one place.
    picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() = default;

void TImage::SetCenter(bool value) {
    if (center_ == value) return;
    center_ = value;
    PictureChanged();
}

void TImage::SetStretch(bool value) {
    if (stretch_ == value) return;
    stretch_ = value;
    PictureChanged();
}

void TImage::SetProportional(bool value) {
    if (proportional_ == value) return;
    proportional_ = value;
    PictureChanged();
}

void TImage::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    PictureChanged();
}

void TImage::PictureChanged() {
    if (TGraphic* graphic = picture_->Graphic()) {
        if (!graphic->Empty()) graphic->SetTransparent(transparent_);
        // The flag is set only with transparency off on both sides and a picture that is stretched
        // or at least as large as the control. Otherwise it is cleared, since the background may
        // show around or through the picture.
        if (!transparent_ && !graphic->Transparent() && (stretch_ || (graphic->Width() >= Width() && graphic->Height() >= Height())))
            SetControlStyle(ControlStyle() | csOpaque);
        else
            SetControlStyle(ControlStyle() & ~csOpaque);
    }
    if (AutoSize()) AdjustSize();
    Invalidate();
}

// Without stretch_, proportional_ only shrinks a picture that does not fit; with it, small
// pictures grow too. The smaller ratio is used so both sides fit: 400 x 200 in a 100 x 100 client
// scales by 0.25 to 100 x 50, and centring puts it at y = 25. An unscaled picture larger than the
// client gets negative offsets when centred, so its middle shows.
TRect TImage::DestRect() {
    int w = picture_->Width(), h = picture_->Height();
    int cw = ClientWidth(), ch = ClientHeight();
    if (stretch_ || (proportional_ && (w > cw || h > ch))) {
        if (proportional_ && w > 0 && h > 0) {
            double scale = std::min(static_cast<double>(cw) / w, static_cast<double>(ch) / h);
            w = static_cast<int>(w * scale);
            h = static_cast<int>(h * scale);
        } else {
            w = cw;
            h = ch;
        }
    }
    int x = 0, y = 0;
    if (center_) {
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return TRect{x, y, x + w, y + h};
}

void TImage::Paint() {
    if (TGraphic* graphic = picture_->Graphic(); graphic && !graphic->Empty())
        Canvas()->StretchDraw(DestRect(), graphic);
}

bool TImage::CanAutoSize(int& width, int& height) {
    if (picture_->Width() <= 0 || picture_->Height() <= 0) return false;
    width = picture_->Width();
    height = picture_->Height();
    return true;
}

// ---------------------------------------------------------------------------
// TCustomRadioGroup
// ---------------------------------------------------------------------------

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), items_(std::make_unique<TStringList>()) {
    SetControlStyle(ControlStyle() & ~csAcceptsControls);
    items_->OnChange = [this](TObject*) {
        // While loading, changes of the list are passed over; Loaded then builds the buttons in
        // one go.
        if (!(ComponentState() & csLoading)) UpdateButtons();
    };
}

// Detached first, so that no change of the list during destruction can reach UpdateButtons.
TCustomRadioGroup::~TCustomRadioGroup() { items_->OnChange = nullptr; }

TRadioButton* TCustomRadioGroup::Buttons(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) throw EListError(SListIndexError, {index});
    return buttons_[static_cast<std::size_t>(index)];
}

// Reuses existing buttons: surplus ones go from the end, missing ones are added, then captions and
// checks are set throughout. The updating_ flag is up meanwhile because SetChecked can run a
// button's OnClick, which must not count as a user's choice.
void TCustomRadioGroup::UpdateButtons() {
    updating_ = true;
    while (static_cast<int>(buttons_.size()) > items_->Count()) {
        TRadioButton* button = buttons_.back();
        // Taken out of the list before it is freed, so buttons_ never holds a dead pointer.
        buttons_.pop_back();
        button->Free();
    }
    while (static_cast<int>(buttons_.size()) < items_->Count()) {
        auto* button = new TRadioButton(this);
        button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
        button->SetParent(this);
        buttons_.push_back(button);
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->SetCaption(items_->Strings(static_cast<int>(i)));
        buttons_[i]->SetChecked(static_cast<int>(i) == itemIndex_);
    }
    // Items may have been removed below the selection: index 2 with two items left becomes -1, and
    // the loop above has already left the remaining buttons unchecked.
    if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
    updating_ = false;
    ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons() {
    if (buttons_.empty()) return;
    TRect area = ClientRect();
    AdjustClientRect(area);
    int columns = std::max(columns_, 1);
    // Rounds up, and the loop fills column by column. Five buttons in two columns give (5 + 1) / 2
    // = 3 rows, so index 3 goes to column 3 / 3 = 1, row 0. The check for an empty list keeps rows
    // above 0, which the divisions below need.
    int rows = (static_cast<int>(buttons_.size()) + columns - 1) / columns;
    int columnWidth = (area.right - area.left - 8) / columns;
    int rowHeight = std::max(static_cast<int>(area.bottom - area.top) / rows, 1);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        int column = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
        buttons_[i]->SetBounds(area.left + 8 + column * columnWidth, area.top + row * rowHeight, columnWidth,
                               std::min(rowHeight, 20));
    }
}

void TCustomRadioGroup::ButtonClick(TObject* sender) {
    if (updating_) return;
    auto it = std::find(buttons_.begin(), buttons_.end(), sender);
    // A report from a button that is not checked is ignored, so losing the check to another button
    // does not run Click.
    if (it == buttons_.end() || !(*it)->Checked()) return;
    itemIndex_ = static_cast<int>(it - buttons_.begin());
    Click();
}

void TCustomRadioGroup::SetItemIndex(int value) {
    if (value < -1 || value >= items_->Count()) value = -1;
    if (itemIndex_ == value) return;
    itemIndex_ = value;
    // The flag keeps ButtonClick silent, so setting the index in code does not run Click. While
    // loading, buttons_ may still be empty; UpdateButtons applies itemIndex_ later.
    updating_ = true;
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->SetChecked(static_cast<int>(i) == value);
    updating_ = false;
}

void TCustomRadioGroup::SetColumns(int value) {
    value = std::clamp(value, 1, 16);
    if (columns_ == value) return;
    columns_ = value;
    ArrangeButtons();
}

void TCustomRadioGroup::Resize() {
    // Button positions depend on the client size, so they are worked out anew before the inherited
    // handling runs.
    ArrangeButtons();
    TCustomGroupBox::Resize();
}

void TCustomRadioGroup::Loaded() {
    TCustomGroupBox::Loaded();
    UpdateButtons();
}
