// Further controls and components: the timer, panels, bevels, paint boxes,
// images and radio groups.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/stdctrls.h"

#include <memory>

// ---------------------------------------------------------------------------
// TTimer
// ---------------------------------------------------------------------------

// Fires OnTimer every Interval milliseconds while Enabled (and Interval is
// not 0). All timers of the program share one hidden window.
class TTimer : public TComponent {
    AE_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned value);

    TNotifyEvent OnTimer;

protected:
    // A tick: OnTimer.
    virtual void Timer();

private:
    friend struct TimerWindow;
    void UpdateTimer();
    bool enabled_ = true;
    unsigned interval_ = 1000;
    bool running_ = false;
};

// How many timers exist now, running or not.
int LiveTimerCount();

// ---------------------------------------------------------------------------
// Panels and bevels
// ---------------------------------------------------------------------------

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A container with 3-D bevels, a border and a caption.
class TCustomPanel : public TCustomControl {
    AE_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    // Whether the caption is drawn (a panel that holds controls often has
    // none).
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    // The client area less the bevels and the border.
    void AdjustClientRect(TRect& rect) override;
    void Paint() override;

private:
    void BordersChanged();
    TAlignment alignment_ = taCenter;
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TBorderStyle borderStyle_ = bsNone;
    bool showCaption_ = true;
};

class TPanel : public TCustomPanel {
    AE_CLASS(TPanel, TCustomPanel)
public:
    explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A 3-D box, frame or line.
class TBevel : public TGraphicControl {
    AE_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* owner);
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle value);

protected:
    void Paint() override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// A windowless area that its OnPaint draws.
class TPaintBox : public TGraphicControl {
    AE_CLASS(TPaintBox, TGraphicControl)
public:
    explicit TPaintBox(TComponent* owner);
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

// A bar aligned beside the control it resizes (the neighbour aligned the
// same way, on its far side). Dragging it with the left button resizes that
// neighbour as the mouse moves, never below MinSize nor past its parent.
class TSplitter : public TGraphicControl {
    AE_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* owner);

    int MinSize() const { return minSize_; }
    void SetMinSize(int value);
    // The control the splitter resizes (nullptr: none beside it).
    TControl* FindControl();

    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
    void Track(int x, int y);
    void EndDrag();

    int minSize_ = 30;
    TControl* control_ = nullptr;  // while dragging; cleared if it is freed
    TPoint downAt_{};              // the mouse on the screen at the press
    int downSize_ = 0;             // the neighbour's size at the press
};

// A picture: drawn at its size, centred, stretched or proportionally.
class TImage : public TGraphicControl {
    AE_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    TPicture* Picture() const { return picture_.get(); }
    void SetPicture(TPicture* value) { picture_->Assign(value); }
    bool Center() const { return center_; }
    void SetCenter(bool value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

    // The rectangle the picture is drawn in.
    TRect DestRect();

protected:
    void Paint() override;
    bool CanAutoSize(int& width, int& height) override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> picture_;
    bool center_ = false;
    bool stretch_ = false;
    bool proportional_ = false;
    bool transparent_ = false;
};

// ---------------------------------------------------------------------------
// TRadioGroup
// ---------------------------------------------------------------------------

// A group box of radio buttons, one per line of Items, in Columns columns;
// ItemIndex is the checked one (-1: none). OnClick fires when the user
// checks another.
class TCustomRadioGroup : public TCustomGroupBox {
    AE_CLASS(TCustomRadioGroup, TCustomGroupBox)
public:
    explicit TCustomRadioGroup(TComponent* owner);
    ~TCustomRadioGroup() override;

    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* value) { items_->Assign(value); }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    int Columns() const { return columns_; }
    void SetColumns(int value);
    // The radio button of line index.
    TRadioButton* Buttons(int index) const;

protected:
    void Resize() override;
    void Loaded() override;

private:
    void UpdateButtons();
    void ArrangeButtons();
    void ButtonClick(TObject* sender);
    std::unique_ptr<TStringList> items_;
    std::vector<TRadioButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
    AE_CLASS(TRadioGroup, TCustomRadioGroup)
public:
    explicit TRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {}
};
