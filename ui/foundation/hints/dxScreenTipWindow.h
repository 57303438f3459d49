// The screen-tip window: while a screen-tip style is the active hint style
// it shows the hinted control's screen tip (header, description and footer
// bands in a rounded window drawn by the current look-and-feel painter), or
// the plain hint text in the same frame; without an active style it is the
// class library's plain hint window.
//
// Window thread only.
#pragma once

#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/hints/dxScreenTip.h"

#include <memory>
#include <string>
#include <vector>

class TcxCanvas;
class TcxCustomLookAndFeelPainter;
class TdxRichTextHelper;

// The screen-tip operations of a look-and-feel painter (the root
// look-and-feel's painter when none is given).
class TdxScreenTipPainter : public TObject {
    AE_CLASS(TdxScreenTipPainter, TObject)
public:
    explicit TdxScreenTipPainter(TcxCustomLookAndFeelPainter* painter);

    TcxCustomLookAndFeelPainter* Painter() const { return painter_; }

    virtual TColor DescriptionTextColor();
    virtual int SeparatorHeight();
    virtual TColor TitleTextColor();
    virtual void DrawWindow(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawSeparator(TcxCanvas* canvas, const TRect& rect);

private:
    TcxCustomLookAndFeelPainter* painter_;
};

// The measures and layout of one band.
class TdxScreenTipBandViewInfo : public TObject {
    AE_CLASS(TdxScreenTipBandViewInfo, TObject)
public:
    // hintText and shortCut matter for the header only.
    TdxScreenTipBandViewInfo(TdxCustomScreenTipBand* band, const std::wstring& hintText, const std::wstring& shortCut);

    TdxCustomScreenTipBand* Band() const { return band_; }
    TRect Bounds{};
    TRect GlyphBounds{};
    TRect TextBounds{};
    int GlyphWidth() const { return glyphWidth_; }
    int GlyphHeight() const { return glyphHeight_; }
    int TextWidth() const { return textWidth_; }
    int TextHeight() const { return textHeight_; }

    // The band's text: for the header the hint text when there is one, and
    // the shortcut text after it.
    std::wstring Text() const;
    bool HasText() const { return !Text().empty(); }
    bool HasGlyph() const { return band_->HasGlyph(); }
    // A header or footer without a fixed glyph width: its text is one line
    // centred in the band's height.
    bool IsFullHeight() const;
    // The measures, scaled to the screen DPI.
    int HorizontalIndent() const;
    int VerticalIndent(TdxScreenTipPainter* painter) const;
    int GlyphAreaWidth() const;
    // The width the band needs at least: the glyph area and the text in one
    // line, with their indents.
    int MinimalWidth(TcxCanvas* canvas);
    // The band laid out in width from top.
    void Calculate(TcxCanvas* canvas, TdxScreenTipPainter* painter, int width, int top);
    void Paint(TcxCanvas* canvas, TdxScreenTipPainter* painter);

private:
    UINT TextFlags(bool measuring) const;
    // The text's size when drawn in width (rich text keeps the width).
    TSize MeasureText(TcxCanvas* canvas, int width);
    void CalculateGlyphSize();

    TdxCustomScreenTipBand* band_;
    std::wstring hintText_;
    std::wstring shortCut_;
    int glyphWidth_ = 0;
    int glyphHeight_ = 0;
    int textWidth_ = 0;
    int textHeight_ = 0;
};

class TdxScreenTipViewInfoHelper : public TdxCustomHintViewInfoHelper {
    AE_CLASS(TdxScreenTipViewInfoHelper, TdxCustomHintViewInfoHelper)
public:
    // hintText is kept only with the tip's UseHintAsHeader.
    TdxScreenTipViewInfoHelper(TdxScreenTipPainter* painter, TdxScreenTip* screenTip, const std::wstring& hintText,
                               const std::wstring& shortCut);
    ~TdxScreenTipViewInfoHelper() override;

    const std::wstring& HintText() const { return hintText_; }
    int BandCount() const { return static_cast<int>(bandLayouts_.size()); }
    TdxScreenTipBandViewInfo* BandLayouts(int index) const { return bandLayouts_[static_cast<std::size_t>(index)]; }
    // The band view info of the type, or nullptr when the band is not shown.
    TdxScreenTipBandViewInfo* FindBand(TdxScreenTipBandType type) const;

    virtual TdxScreenTipBandViewInfo* CreateBandViewInfo(TdxCustomScreenTipBand* band);
    void Calculate(TcxCanvas* canvas) override;
    void Paint(TcxCanvas* canvas) override;

private:
    void ClearBands();

    TdxScreenTipPainter* painter_;
    TdxScreenTip* screenTip_;
    std::wstring hintText_;
    std::wstring shortCut_;
    std::vector<TdxScreenTipBandViewInfo*> bandLayouts_;
};

class TdxScreenTipViewInfo : public TdxCustomHintViewInfo {
    AE_CLASS(TdxScreenTipViewInfo, TdxCustomHintViewInfo)
public:
    TdxScreenTipViewInfo(TdxScreenTip* screenTip, const std::wstring& shortCut, const std::wstring& hintText,
                         TcxCustomLookAndFeelPainter* painter);
    ~TdxScreenTipViewInfo() override;

    TdxScreenTip* ScreenTip() const { return screenTip_; }
    TdxScreenTipPainter* Painter() const { return painter_.get(); }
    TdxScreenTipViewInfoHelper* Helper() { return static_cast<TdxScreenTipViewInfoHelper*>(ViewHelper()); }
    TdxCustomHintViewInfoHelper* CreateHelper() override;

private:
    std::wstring hintText_;
    std::unique_ptr<TdxScreenTipPainter> painter_;
    TdxScreenTip* screenTip_;
    std::wstring shortCut_;
};

// A plain hint in screen-tip dress: the text 5 pixels from the sides and 6
// from the top in the painter's screen-tip window.
class TdxScreenTipLikeHintViewInfoHelper : public TdxHintViewInfoHelper {
    AE_CLASS(TdxScreenTipLikeHintViewInfoHelper, TdxHintViewInfoHelper)
public:
    TdxScreenTipLikeHintViewInfoHelper(const std::wstring& text, const std::wstring& suffix, TPoint position,
                                       TdxScreenTipPainter* painter)
        : TdxHintViewInfoHelper(text, suffix, position), painter_(painter) {}

    void Paint(TcxCanvas* canvas) override;
    void InflateContentSize(TSize& size) override;
    TRect GetTextRect() override;
    // The painter's title colour, or the hint font's when that is clDefault.
    void SetupFontColor(TcxCanvas* canvas) override;

private:
    TdxScreenTipPainter* painter_;
};

class TdxScreenTipLikeHintViewInfo : public TdxCustomHintViewInfo {
    AE_CLASS(TdxScreenTipLikeHintViewInfo, TdxCustomHintViewInfo)
public:
    TdxScreenTipLikeHintViewInfo(TcxCustomLookAndFeelPainter* painter, const std::wstring& text,
                                 const std::wstring& shortCut);
    ~TdxScreenTipLikeHintViewInfo() override;

    const std::wstring& HintText() const { return hintText_; }
    const std::wstring& ShortCut() const { return shortCut_; }
    TdxScreenTipLikeHintViewInfoHelper* Helper() {
        return static_cast<TdxScreenTipLikeHintViewInfoHelper*>(ViewHelper());
    }
    TdxCustomHintViewInfoHelper* CreateHelper() override;

private:
    TPoint position_{0, 0};
    std::wstring hintText_;
    std::unique_ptr<TdxScreenTipPainter> painter_;
    std::wstring shortCut_;
};

class TdxScreenTipWindow : public TcxCustomHintWindow {
    AE_CLASS(TdxScreenTipWindow, TcxCustomHintWindow)
public:
    // clInfoBk, no animation, bordered, FrameInset 1.
    explicit TdxScreenTipWindow(TComponent* owner);
    ~TdxScreenTipWindow() override;

    int FrameInset() const { return frameInset_; }
    // The tip shown whatever the hinted control (nullptr: the control's).
    TdxScreenTip* ForcedScreenTip() const { return forcedScreenTip_; }
    void SetForcedScreenTip(TdxScreenTip* value) { forcedScreenTip_ = value; }
    // The view info of the hint measured last; nullptr once hidden.
    TdxCustomHintViewInfo* HintViewInfo() const { return hintViewInfo_; }

    // With an active hint style the view info's bounds; without one the
    // class library's measure in the hint font (empty for an empty hint).
    TRect CalcHintRect(int maxWidth, const std::wstring& hint, void* data) override;
    // Grown by one to the right and bottom, moved up-left by FrameInset.
    void FitToWorkArea(TRect& rect) override;
    // A round rectangle of the window's size moved by FrameInset.
    void ApplyWindowRegion() override;
    bool ShowsScreenTip() override { return true; }
    // maxWidth 0: the screen's width.
    void ShowHintAt(int x, int y, const std::wstring& caption, const std::wstring& hint, int maxWidth) override;
    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;

private:
    TdxCustomHintViewInfo* CreateHintViewInfo(const std::wstring& hint);

    int frameInset_ = 1;
    TdxScreenTip* forcedScreenTip_ = nullptr;
    TdxCustomHintViewInfo* hintViewInfo_ = nullptr;
};

// The rich-text helper of the band type, made on first use; nullptr after
// the screen-tip unit's end (rich text then measures and draws nothing).
TdxRichTextHelper* ScreenTipRichTextHelper(TdxScreenTipBandType type);
// For the unit's start: helpers may be made again.
void AllowScreenTipRichTextHelpers();
// For the unit's end: frees the three helpers.
void FreeScreenTipRichTextHelpers();
