// Buttons with glyphs: the bitmap button (a push button with a picture and
// standard kinds) and the speed button (a windowless, often flat button that
// may stay down, alone or in a group).
//
// Window thread only.
#pragma once

#include "platform/controls/stdctrls.h"

#include <memory>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// The standard caption of a button kind: "OK", "Cancel", "&Help", "&Yes",
// "&No", "&Close", "Abort", "&Retry", "&Ignore", "&All"; "" for bkCustom
// (and for a value outside the kinds).
const wchar_t* BitBtnCaption(TBitBtnKind kind);

// Draws a button's glyph (image index of numGlyphs side by side, its
// bottom-left colour transparent) and caption in rect as layout, margin
// (-1: centred) and spacing say, moved by offset when pressed.
void DrawButtonFace(TCanvas* canvas, TRect rect, TBitmap* glyph, int numGlyphs, int index, const std::wstring& caption,
                    TButtonLayout layout, int margin, int spacing, bool enabled, int offset);

// A push button drawn by the library with a glyph beside its caption. A
// Kind other than bkCustom gives the button the caption, modal result and
// default or cancel role of that kind.
class TBitBtn : public TCustomButton {
    AE_CLASS(TBitBtn, TCustomButton)
public:
    explicit TBitBtn(TComponent* owner);
    ~TBitBtn() override;

    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind value);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);

    // A bkClose button closes its form.
    void Click() override;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void SetButtonStyle(bool isDefault) override;

private:
    std::unique_ptr<TBitmap> glyph_;
    std::unique_ptr<TCanvas> drawCanvas_;
    int numGlyphs_ = 1;
    TBitBtnKind kind_ = bkCustom;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    bool isDefault_ = false;
};

// A windowless button. With a GroupIndex it stays down when clicked, and
// pressing one of a group (same parent, same GroupIndex) releases the
// others; AllowAllUp lets the down one be released by a click. Flat shows
// its frame only while the mouse is over it or it is down.
class TSpeedButton : public TGraphicControl {
    AE_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    bool Down() const { return down_; }
    void SetDown(bool value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    // How it shows now (up, down, ...).
    TButtonState State() const { return state_; }
    // Whether the mouse is over it.
    bool MouseInControl() const { return mouseInControl_; }

    void Click() override;
    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TObject* sender, bool checkDefaults) override;

private:
    void UpdateExclusive();
    std::unique_ptr<TBitmap> glyph_;
    bool allowAllUp_ = false;
    int groupIndex_ = 0;
    bool down_ = false;
    bool flat_ = false;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    bool transparent_ = true;
    TButtonState state_ = bsUp;
    bool dragging_ = false;
    bool mouseInControl_ = false;
};

// The link of a speed button: the action's Checked is the button's Down.
class TSpeedButtonActionLink : public TControlActionLink {
    AE_CLASS(TSpeedButtonActionLink, TControlActionLink)
public:
    explicit TSpeedButtonActionLink(TSpeedButton* client)
        : TControlActionLink(client), button_(client) {}
    bool IsCheckedLinked() override;
    bool IsGroupIndexLinked() override;
    void SetChecked(bool value) override;
    void SetGroupIndex(int value) override;

private:
    TSpeedButton* button_;
};
