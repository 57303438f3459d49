// The views that take their look from the desktop's visual styles:
// XP1View (6: a side bar with caption buttons in the system caption
// colours and themed scroll buttons and link selection), XP2View (7: the
// Office1 side bar with a themed tab body, push-button captions, scroll
// arrows and toolbar-button selection) and XPExplorerBarView (11: the
// explorer bar in the colours of the themed explorer bar and the bitmaps
// and fonts of the shell's own style). Whenever a theme or a shell-style
// resource that a step needs is missing, the step draws as the view it
// derives from, so the views also work without visual styles.
//
// Window thread only.
#pragma once

#include "ui/navbar/views/dxNavBarBaseViews.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"
#include "ui/navbar/views/dxNavBarOfficeViews.h"

#include "ui/foundation/graphics/dxThemeManager.h"

#include "platform/graphics/gdiholders.h"

#include <memory>

// The themed drawing the XP element painters share.
class TdxNavBarXPPainter {
public:
    // False when the theme of type is not open; otherwise the part drawn
    // over r (no clip rectangle) and true.
    static bool DrawThemePart(TCanvas* canvas, const TRect& r, TdxThemedObjectType type, int part, int state);
    // The theme's colour property of the part and state; false when the
    // theme is not open or the colour cannot be read.
    static bool GetThemeColor(TdxThemedObjectType type, int part, int state, int property, TColor& color);
};

// The tab body (Tab, part 10, state 0); without it the base background.
class TdxNavBarXPBackgroundPainter : public TdxNavBarCustomBackgroundPainter {
public:
    static const TdxNavBarCustomBackgroundPainter* Instance();
    void DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture, bool eraseBackground,
                        TColor backgroundColor, TColor color1, TColor color2, std::uint8_t alpha1,
                        std::uint8_t alpha2, TdxBarStyleGradientMode mode) const override;
};

// The XP background painter without erasing, over clNone.
class TdxNavBarXPGroupBackgroundPainter : public TdxNavBarCustomGroupBackgroundPainter {
public:
    static const TdxNavBarCustomGroupBackgroundPainter* Instance();
    void DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                        std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode) const override;
};

// A push button (Button, part 1): pressed 3, hot 2, active (the default
// button) 5, else 1; without the theme the Office caption button.
class TdxNavBarXPButtonPainter : public TdxNavBarOfficeButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    void DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                    std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode, TColor borderColor,
                    TdxNavBarObjectStates state) const override;
};

// A toolbar button (ToolBar, part 1): pressed or selected 3, hot 2, else 1,
// for every link asked for; without the theme the base selection frame.
class TdxNavBarXPSelectionPainter : public TdxNavBarBaseSelectionPainter {
public:
    static const TdxNavBarCustomSelectionPainter* Instance();
    void DrawSelection(TCanvas* canvas, const TRect& r, TdxNavBarObjectStates state, TColor backColor) const override;
};

// Scroll-bar arrow buttons (ScrollBar, part 1): down 5, hot 6, pressed 7;
// up 1, hot 2, pressed 3; no disabled look. A themed button is then taken
// out of the canvas's clip region. Without the theme the base triangles.
class TdxNavBarXPScrollButtonsPainter : public TdxNavBarBaseScrollButtonsPainter {
public:
    static const TdxNavBarCustomScrollButtonsPainter* Instance();
    void DrawBottomButton(TCanvas* canvas, const TRect& r, const TdxNavBarCustomButtonPainter* buttonPainter,
                          TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                          TdxBarStyleGradientMode mode, TColor borderColor,
                          TdxNavBarObjectStates state) const override;
    void DrawTopButton(TCanvas* canvas, const TRect& r, const TdxNavBarCustomButtonPainter* buttonPainter,
                       TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                       TdxBarStyleGradientMode mode, TColor borderColor, TdxNavBarObjectStates state) const override;
};

// The explorer bar's caption: with the ExplorerBar theme open and a caption
// bitmap, the bitmap (32-bit, transparent magenta) stretched over r;
// otherwise the inherited button background.
class TdxNavBarXPExplorerBarButtonPainter : public TdxNavBarCustomButtonPainter {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    // The special group's caption bitmap when the state is special and the
    // style has one, else the other groups' (nullptr when missing).
    static TBitmap* GetCaptionBitmap(TdxNavBarObjectStates state);
    void DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                    std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode, TColor borderColor,
                    TdxNavBarObjectStates state) const override;
};

// A 32-bit bottom-up device-independent section selected into a memory DC
// compatible with the screen. Freeing it flushes GDI, selects the DC's old
// bitmap back and deletes the bitmap and the DC.
struct TdxNavBarXPWorkSurface {
    TdxNavBarXPWorkSurface(int width, int height);
    ~TdxNavBarXPWorkSurface();
    TdxNavBarXPWorkSurface(const TdxNavBarXPWorkSurface&) = delete;
    TdxNavBarXPWorkSurface& operator=(const TdxNavBarXPWorkSurface&) = delete;

    TMemoryDC DC;
    TBitmapHandle Bitmap;
    std::uint32_t* Bits = nullptr;  // bottom row first
    HGDIOBJ OldBitmap = nullptr;
};

// The explorer bar's sign from the shell style's bitmaps.
class TdxNavBarXPExplorerBarSignPainter : public TdxNavBarExplorerBarSignPainter {
public:
    static const TdxNavBarCustomSignPainter* Instance();
    // By expanded and hot: 100, 101 (expanded), 102, 103 (collapsed); a
    // special group's 104 to 107 in the same order where the style has
    // them, else the other groups' ones.
    static TBitmap* GetSignBitmap(TdxNavBarObjectStates state);
    // Without the ExplorerBar theme or a sign bitmap, the double chevron;
    // else with a caption bitmap the sign blended at r's top-left at its own
    // size, without one the sign stretched into r like a caption bitmap.
    void DrawSign(TCanvas* canvas, const TRect& r, TColor foreColor, TColor backColor1, TColor backColor2,
                  TdxNavBarObjectStates state) const override;
    // The bitmap blended onto dc at (x, y) by its own alpha byte A: each
    // colour byte D := ((A * S + (255 - A) * D) shr 8) + 1 in 16-bit unsigned
    // arithmetic, the alpha byte := A.
    static void AlphaBlendBitmap(int x, int y, TBitmap* bitmap, HDC dc);
    // A work surface of width x height pixels; nullptr when GDI refuses one.
    static std::unique_ptr<TdxNavBarXPWorkSurface> CreateDIB(int height, int width);
    static void FreeDIB(std::unique_ptr<TdxNavBarXPWorkSurface>& surface);
};

// The bar's background: with the ExplorerBar theme open and the style's
// background bitmap, that bitmap (32-bit, transparent magenta) stretched
// over r; otherwise the inherited background.
class TdxNavBarXPExplorerBarBackgroundPainter : public TdxNavBarCustomBackgroundPainter {
public:
    static const TdxNavBarCustomBackgroundPainter* Instance();
    void DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture, bool eraseBackground,
                        TColor backgroundColor, TColor color1, TColor color2, std::uint8_t alpha1,
                        std::uint8_t alpha2, TdxBarStyleGradientMode mode) const override;
};

// ---------------------------------------------------------------------------
// XP1View
// ---------------------------------------------------------------------------

class TdxNavBarXP1ViewInfo : public TdxNavBarBaseViewInfo {
    AE_CLASS(TdxNavBarXP1ViewInfo, TdxNavBarBaseViewInfo)
    AE_CONSTRUCTORS(TdxNavBarXP1ViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarBaseViewInfo::TdxNavBarBaseViewInfo;

    // Background clAppWorkSpace; group background and header clNone (the
    // group view info's colours then hold), the header's text clCaptionText
    // and centred; items clBtnText, centred; disabled items a copy of those
    // in clBtnShadow.
    void AssignDefaultBackgroundStyle() override;
    void AssignDefaultGroupBackgroundStyle() override;
    void AssignDefaultGroupHeaderStyle() override;
    void AssignDefaultItemStyle() override;
    void AssignDefaultItemDisabledStyle() override;
};

// Where the styles leave either background colour clNone, the group's items
// run from FadeColor40(clInactiveCaption) to clInactiveCaption; where they
// leave either caption colour clNone, the caption is clActiveCaption (and
// ends in ScaleColor60 of it unless the group is hot-tracked); both
// horizontal and opaque.
class TdxNavBarXP1GroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
    AE_CLASS(TdxNavBarXP1GroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarXP1GroupViewInfo, TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;

    TColor BgBackColor() override;
    TColor BgBackColor2() override;
    std::uint8_t BgAlphaBlend() override;
    std::uint8_t BgAlphaBlend2() override;
    TdxBarStyleGradientMode BgGradientMode() override;
    TColor CaptionBackColor() override;
    TColor CaptionBackColor2() override;
    std::uint8_t CaptionAlphaBlend() override;
    std::uint8_t CaptionAlphaBlend2() override;
    TdxBarStyleGradientMode CaptionGradientMode() override;

private:
    bool IsDefaultBackground();
    bool IsDefaultCaption();
};

class TdxNavBarXP1Painter : public TdxNavBarFlatPainter {
    AE_CLASS(TdxNavBarXP1Painter, TdxNavBarFlatPainter)
    AE_CONSTRUCTORS(TdxNavBarXP1Painter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarFlatPainter::TdxNavBarFlatPainter;

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    const TdxNavBarCustomScrollButtonsPainter* ScrollButtonsPainterClass() override;
    const TdxNavBarCustomSelectionPainter* SelectionPainterClass() override;
    // The flat button from FadeColor40 of the caption colour C to
    // FadeColor80(C) for the hot-tracked group, else to C.
    void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* groupViewInfo) override;
};

// ---------------------------------------------------------------------------
// XP2View
// ---------------------------------------------------------------------------

class TdxNavBarXP2Painter : public TdxNavBarOffice1Painter {
    AE_CLASS(TdxNavBarXP2Painter, TdxNavBarOffice1Painter)
    AE_CONSTRUCTORS(TdxNavBarXP2Painter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice1Painter::TdxNavBarOffice1Painter;

    const TdxNavBarCustomBackgroundPainter* BackgroundPainterClass() override;
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
    const TdxNavBarCustomGroupBackgroundPainter* GroupBackgroundPainterClass() override;
    const TdxNavBarCustomScrollButtonsPainter* ScrollButtonsPainterClass() override;
    const TdxNavBarCustomSelectionPainter* SelectionPainterClass() override;
};

// ---------------------------------------------------------------------------
// XPExplorerBarView
// ---------------------------------------------------------------------------

// Holds one reference on the shell style while it lives; with the
// ExplorerBar theme open, 22 x 22 signs and the bar's vertical gradient from
// the theme's header colours.
class TdxNavBarXPExplorerBarViewInfo : public TdxNavBarExplorerBarViewInfo {
    AE_CLASS(TdxNavBarXPExplorerBarViewInfo, TdxNavBarExplorerBarViewInfo)
    AE_CONSTRUCTORS(TdxNavBarXPExplorerBarViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarExplorerBarViewInfo::TdxNavBarExplorerBarViewInfo;

    void CreateColors() override;
    void RefreshColors() override;
    void ReleaseColors() override;
    // 12 (as the explorer bar).
    int GetGroupCaptionHeightAddon() override;
    void GetGroupCaptionSignSize(TSize& size) override;
    TColor BgBackColor() override;
    TColor BgBackColor2() override;
    std::uint8_t BgAlphaBlend() override;
    std::uint8_t BgAlphaBlend2() override;
    TdxBarStyleGradientMode BgGradientMode() override;
};

// The border from the shell style's ".LEARNABOUTBOX" when it gives one;
// with the ExplorerBar theme open the colours of its group parts and the
// shell style's caption fonts.
class TdxNavBarXPExplorerBarGroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
    AE_CLASS(TdxNavBarXPExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarXPExplorerBarGroupViewInfo,
                    TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;

    TColor BorderColor() override;
    TColor BgBackColor() override;
    TColor BgBackColor2() override;
    std::uint8_t BgAlphaBlend() override;
    std::uint8_t BgAlphaBlend2() override;
    TdxBarStyleGradientMode BgGradientMode() override;
    TColor CaptionBackColor() override;
    TColor CaptionBackColor2() override;
    std::uint8_t CaptionAlphaBlend() override;
    std::uint8_t CaptionAlphaBlend2() override;
    TdxBarStyleGradientMode CaptionGradientMode() override;
    TFont* CaptionFont() override;
    TColor CaptionFontColor() override;

private:
    // The theme's colour of the caption part for the group (12 special, 8
    // other): its fill colour, else the second choice; false when neither.
    bool CaptionThemeColor(int secondChoice, TColor& color);
};

// With the ExplorerBar theme open and the shell style, the style's link
// fonts and colours (lightened and not underlined when disabled).
class TdxNavBarXPExplorerBarLinkViewInfo : public TdxNavBarExplorerBarLinkViewInfo {
    AE_CLASS(TdxNavBarXPExplorerBarLinkViewInfo, TdxNavBarExplorerBarLinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarXPExplorerBarLinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarExplorerBarLinkViewInfo::TdxNavBarExplorerBarLinkViewInfo;

    TFont* Font() override;
    TColor FontColor() override;
};

class TdxNavBarXPExplorerBarPainter : public TdxNavBarExplorerBarPainter {
    AE_CLASS(TdxNavBarXPExplorerBarPainter, TdxNavBarExplorerBarPainter)
    AE_CONSTRUCTORS(TdxNavBarXPExplorerBarPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarExplorerBarPainter::TdxNavBarExplorerBarPainter;

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;
    const TdxNavBarCustomBackgroundPainter* BackgroundPainterClass() override;
    const TdxNavBarCustomButtonPainter* ButtonPainterClass() override;
    const TdxNavBarCustomSignPainter* SignPainterClass() override;
};

// The unit's start registers views 6, 7 and 11 with the views factory, its
// end unregisters them, in that order.
void StartNavBarXPViewsUnit();
void FinishNavBarXPViewsUnit();
