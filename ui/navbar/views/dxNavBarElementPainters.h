// The element painters of the navigation bar's views, and the painter that
// draws with them. TdxNavBarElementPainter fills the painter's empty draw
// steps by handing them to small element painters (background, group
// background, group border, caption button, image, sign, link selection,
// scroll buttons), which it chooses through its class functions; a view
// changes its look mostly by answering other element painters.
//
// An element painter holds no state: each class has one object (Instance),
// and its operations are virtual and const. Colours clNone draw nothing.
// Their rectangles come as const TRect&, so no override can change the
// caller's rectangle: one that needs another rectangle works on a copy of
// its own, and the operations need no separate entry point that copies.
// Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarPainter.h"
#include "ui/navbar/model/dxNavBarStyles.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "platform/graphics/graphics.h"

#include <windows.h>

#include <cstdint>
#include <string>

class TCustomImageList;

// Images drawn enabled whatever they are asked for; False unless a program
// sets it (this one never does).
extern bool ForceEnabledImages;

class TdxNavBarElementPainterBase {
public:
    TdxNavBarElementPainterBase() = default;
    virtual ~TdxNavBarElementPainterBase() = default;
    TdxNavBarElementPainterBase(const TdxNavBarElementPainterBase&) = delete;
    TdxNavBarElementPainterBase& operator=(const TdxNavBarElementPainterBase&) = delete;
};

// An image of a list at r's top-left, enabled or greyed; nothing unless the
// list holds the index. The DC's state is kept.
class TdxNavBarCustomImagePainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomImagePainter* Instance();
    virtual void DrawImage(TCanvas* canvas, TCustomImageList* imageList, int imageIndex, const TRect& r,
                           bool enabled) const;
};

// The area behind everything, and the fills the other painters build on.
class TdxNavBarCustomBackgroundPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomBackgroundPainter* Instance();
    // First the picture, tiled from r's top-left and clipped to r (a graphic
    // that is not a bitmap is drawn through a 24-bit bitmap of its size);
    // without one, with eraseBackground, r filled with backgroundColor. Then
    // the colours: equal with both alphas 255, a solid fill; otherwise with
    // GDI+ its gradient with the two alphas; without GDI+, unless both
    // alphas are 0, the software gradient (the alphas are not applied).
    virtual void DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture, bool eraseBackground,
                                TColor backgroundColor, TColor color1, TColor color2, std::uint8_t alpha1,
                                std::uint8_t alpha2, TdxBarStyleGradientMode mode) const;

    // The gradient without GDI+: a solid fill when the colours are one RGB
    // value; otherwise r in min(width, 256) columns and min(height, 256)
    // rows, each cell a step from color1 to color2 in the mode's direction
    // (the first column or row exactly color1, the last exactly color2). A
    // single column or row takes color1 along that direction.
    static void FillSoftwareGradient(HDC dc, const TRect& r, TColor color1, TColor color2,
                                     TdxBarStyleGradientMode mode);
};

// A group's items area: the background painter without erasing.
class TdxNavBarCustomGroupBackgroundPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomGroupBackgroundPainter* Instance();
    virtual void DrawBackground(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                                std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode) const;
};

// A group's border; nothing here.
class TdxNavBarCustomGroupBorderPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomGroupBorderPainter* Instance();
    virtual void DrawBorder(TCanvas* canvas, const TRect& r, TColor borderColor, bool withCaption) const;
};

// A caption's expand/collapse sign; nothing here.
class TdxNavBarCustomSignPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomSignPainter* Instance();
    virtual void DrawSign(TCanvas* canvas, const TRect& r, TColor foreColor, TColor backColor1, TColor backColor2,
                          TdxNavBarObjectStates state) const;
};

// A caption (or scroll) button: here its background only, the background
// painter without erasing over clBtnFace; border colour and state unused.
class TdxNavBarCustomButtonPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomButtonPainter* Instance();
    virtual void DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1, TColor color2,
                            std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode,
                            TColor borderColor, TdxNavBarObjectStates state) const;
};

// The two scroll buttons of the active group; nothing here.
class TdxNavBarCustomScrollButtonsPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomScrollButtonsPainter* Instance();
    virtual void DrawBottomButton(TCanvas* canvas, const TRect& r, const TdxNavBarCustomButtonPainter* buttonPainter,
                                  TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                  TdxBarStyleGradientMode mode, TColor borderColor,
                                  TdxNavBarObjectStates state) const;
    virtual void DrawTopButton(TCanvas* canvas, const TRect& r, const TdxNavBarCustomButtonPainter* buttonPainter,
                               TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                               TdxBarStyleGradientMode mode, TColor borderColor, TdxNavBarObjectStates state) const;
};

// The selection of a hot, pressed or selected link: a two-ring frame round
// r in GetColors' colours (DrawDoubleFrame), and r deflated by 1 filled
// with the fill colour unless it is clNone.
class TdxNavBarCustomSelectionPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomSelectionPainter* Instance();
    // clNone for all five here: nothing is drawn.
    virtual void GetColors(TdxNavBarObjectStates state, TColor backColor, TColor& fillColor, TColor& outerLTColor,
                           TColor& outerRBColor, TColor& innerLTColor, TColor& innerRBColor) const;
    virtual void DrawSelection(TCanvas* canvas, const TRect& r, TdxNavBarObjectStates state, TColor backColor) const;
    // Pressed or selected.
    virtual bool IsPressed(TdxNavBarObjectStates state) const;
};

// A clHighlight ring filled with a mix of the system's button face,
// highlight and window colours: 14 %, 44 %, 40 % when pressed, else -2 %,
// 30 %, 72 %, as the screen shows it.
class TdxNavBarUltraFlatSelectionPainter : public TdxNavBarCustomSelectionPainter {
public:
    static const TdxNavBarCustomSelectionPainter* Instance();
    void GetColors(TdxNavBarObjectStates state, TColor backColor, TColor& fillColor, TColor& outerLTColor,
                   TColor& outerRBColor, TColor& innerLTColor, TColor& innerRBColor) const override;
    // Pressed and not selected.
    bool IsPressed(TdxNavBarObjectStates state) const override;
};

// A group's or link's hint: nothing for an empty text; otherwise the
// background painter (erased with clInfoBk) in the colour values, a raised
// outer edge round r, and the text in font, transparent, wrapped, without
// prefixes, inside the edge and 2 pixels in from its left and top. The one
// hint painter of every view.
class TdxNavBarCustomHintPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomHintPainter* Instance();
    virtual void DrawHint(TCanvas* canvas, const TRect& r, const std::wstring& text, TPicture* picture, TColor color1,
                          TColor color2, std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode,
                          TFont* font) const;
};

// Where a dragged group would land: with GDI+ the background painter's fill
// of the colour values over r; without it a 2-pixel frame round r in color1.
class TdxNavBarCustomDropTargetGroupPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomDropTargetGroupPainter* Instance();
    virtual void DrawTargetSelection(TCanvas* canvas, const TRect& r, TColor color1, TColor color2,
                                     std::uint8_t alpha1, std::uint8_t alpha2, TdxBarStyleGradientMode mode) const;
};

// Where a dragged link would land: a filled polygon through p0, p1, p2, p0,
// p3, p4, p5 in color (two arrow heads pointing inward joined by a line; a
// plain line when the points coincide in pairs).
class TdxNavBarCustomDropTargetLinkPainter : public TdxNavBarElementPainterBase {
public:
    static const TdxNavBarCustomDropTargetLinkPainter* Instance();
    virtual void DrawTargetMark(TCanvas* canvas, const TPoint& p0, const TPoint& p1, const TPoint& p2,
                                const TPoint& p3, const TPoint& p4, const TPoint& p5, TColor color) const;
};

// The painter that fills the draw steps with element painters.
class TdxNavBarElementPainter : public TdxNavBarPainter {
    AE_CLASS(TdxNavBarElementPainter, TdxNavBarPainter)
    AE_CONSTRUCTORS(TdxNavBarElementPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarPainter::TdxNavBarPainter;

    // The bar's client rectangle: the bar's style background, erased with
    // the bar's Color.
    void DrawBackground() override;
    // The group's items rectangle in the group's background values.
    void DrawGroupBackground(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // While the view shows the group expanded.
    void DrawGroupBorder(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // The caption rectangle in the caption's values and the group's state.
    void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* groupViewInfo) override;
    void DrawGroupCaptionImage(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // While the group shows its expand button.
    void DrawGroupCaptionSign(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // r in the group's control-area values.
    void DrawGroupControl(TCanvas* canvas, const TRect& r, TdxNavBarGroupViewInfo* groupViewInfo) override;
    // Greyed for a disabled item without a disabled list; an icon-view
    // link with the focus gets a focus frame round its image.
    void DrawLinkImage(TdxNavBarLinkViewInfo* linkViewInfo) override;
    // Only for an enabled item: the selection rectangle in the link's state
    // over the group's background colour.
    void DrawLinkSelection(TdxNavBarLinkViewInfo* linkViewInfo) override;
    // The hint painter with the view info's HintText and hint style.
    void DoDrawHint(TCanvas* canvas, const TRect& r) override;
    // The button in its style values and state, then the button's rectangle
    // is taken out of the clip region, so that nothing drawn later covers
    // it.
    void DrawBottomScrollButton() override;
    void DrawTopScrollButton() override;
    // While a group is dragged and groups may be dropped: the caption of the
    // group under the last mouse point (by caption, else by items), unless
    // it is the dragged one, in the drop-target group values.
    void DrawDropTargetGroupSelection() override;
    // While a link or item is dragged and links may be dropped: the
    // insertion mark at the drop position, but none right beside a link
    // being moved.
    void DrawDropTargetLinkSelection() override;

    // The insertion mark on the bottom edge of prev, else the top edge of
    // next (in icon view the right edge of prev, else the left edge of
    // next): arrow ends at both sides of the group's width, a plain line in
    // icon view; nothing when the edge leaves the group's items area
    // inflated by 1.
    virtual void DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* groupViewInfo, TdxNavBarLinkViewInfo* prev,
                                        TdxNavBarLinkViewInfo* next);
    // The element painters, in order.
    virtual const TdxNavBarCustomBackgroundPainter* BackgroundPainterClass();
    virtual const TdxNavBarCustomButtonPainter* ButtonPainterClass();
    virtual const TdxNavBarCustomDropTargetGroupPainter* DropTargetGroupPainterClass();
    virtual const TdxNavBarCustomDropTargetLinkPainter* DropTargetLinkPainterClass();
    virtual const TdxNavBarCustomGroupBackgroundPainter* GroupBackgroundPainterClass();
    virtual const TdxNavBarCustomGroupBorderPainter* GroupBorderPainterClass();
    virtual const TdxNavBarCustomImagePainter* ImagePainterClass();
    virtual const TdxNavBarCustomScrollButtonsPainter* ScrollButtonsPainterClass();
    virtual const TdxNavBarCustomSelectionPainter* SelectionPainterClass();
    virtual const TdxNavBarCustomSignPainter* SignPainterClass();
};
