// The status bar's painters: everything a bar and its panel styles draw, and
// every metric that depends on the look (border widths, bevel widths, the
// separator's width, the size grip's size).
//
// A painter holds no state: each painter class has one object (Instance),
// and a bar keeps a pointer to the object of its painter class. Five
// painters exist: the base TdxStatusBarPainter; TdxStatusBarStandardPainter
// (sunken edges), TdxStatusBarFlatPainter (a standard painter with one-pixel
// frames); TdxStatusBarOffice11Painter (the Office11 gradient and dot grip)
// and TdxStatusBarXPPainter (the visual style's status-bar parts), both
// straight from the base.
//
// Margins are rectangles of four widths (left, top, right, bottom); sizes
// are (cx, cy). Window thread only.
#pragma once

#include "ui/barsext/statusbar/dxStatusBar.h"

#include <windows.h>

// The classic size grip over what dc already shows in rect: the grip's
// shadow and highlight dots are drawn, everything between them is left as it
// was (the background is taken from dc itself).
void DrawSizeGripTransparent(HDC dc, const TRect& rect);

class TdxStatusBarPainter {
public:
    TdxStatusBarPainter() = default;
    virtual ~TdxStatusBarPainter() = default;
    TdxStatusBarPainter(const TdxStatusBarPainter&) = delete;
    TdxStatusBarPainter& operator=(const TdxStatusBarPainter&) = delete;

    static TdxStatusBarPainterClass Instance();

    // Operations, in order ------------------------------------------------
    // A container's background on its own canvas: the bar's border and the
    // panel's fill where the bar has them, so that the container continues
    // the bar behind its children.
    virtual void DrawContainerControl(TdxStatusBarContainerPanelStyle* style) const;
    // A last chance to change a text colour: nothing here.
    virtual void AdjustTextColor(TdxCustomStatusBar* bar, TColor& color, bool active) const;
    // From the client edge to the panel area: BorderWidth on each side, and
    // the top line above.
    virtual TRect GetBorderWidths(TdxCustomStatusBar* bar) const;
    // 16 x 16.
    virtual TSize GetSizeGripAreaSize() const;
    // 12 x 12.
    virtual TSize GetAuxiliarySize() const;
    // 0.
    virtual int GetAuxiliaryValue() const;
    // True: the panels share the whole width and the grip is drawn over the
    // last one.
    virtual bool PanelsUnderSizeGrip(TdxCustomStatusBar* bar) const;
    // What a panel border of that bevel takes: nothing here.
    virtual TRect GetPanelBorderWidths(TdxStatusBarPanelBevel bevel) const;
    // A content cell's margins: (1, 0, 1, 0) with a border, else none.
    virtual TRect GetContentMargins(TdxCustomStatusBar* bar, bool hasBorder) const;
    // The gap between two panels: 2.
    virtual int DefaultSeparatorWidth() const;
    virtual int GetSeparatorWidth(TdxCustomStatusBar* bar) const;
    // The grip's margins inside the panel area: 1 on each side.
    virtual TRect GetSizeGripMargins(TdxCustomStatusBar* bar) const;
    // The line along the top edge: 2.
    virtual int GetTopLineHeight(TdxCustomStatusBar* bar) const;
    // The bar's frame; rect shrinks to what lies inside it. Here the top
    // line in the background, then BorderWidth-wide bands of Color (top,
    // bottom, left, right).
    virtual void DrawBorder(TdxCustomStatusBar* bar, TcxCanvas* canvas, TRect& rect) const;
    // The bar without visible panels: one lowered panel with the panel fill.
    virtual void DrawEmptyPanel(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const;
    // A panel: its bevel, then OnDrawPanel, then (unless that was done) the
    // style's content, with the grip area clipped out, or the fill of a
    // panel without style. An invisible panel gets the plain fill, nullptr
    // the empty panel.
    virtual void DrawPanel(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel, const TRect& rect,
                           TcxCanvas* canvas) const;
    // A panel's (or a content cell's) bevel; rect shrinks to its inside.
    // Nothing here.
    virtual void DrawPanelBorder(TdxCustomStatusBar* bar, TdxStatusBarPanelBevel bevel, TRect& rect,
                                 TcxCanvas* canvas) const;
    // The gap between two panels: nothing here.
    virtual void DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const;
    // A lowered panel with the text (the bar's font, left-aligned,
    // vertically centred, 2 pixels in), the grip area clipped out; the
    // inside is not filled.
    virtual void DrawSimplePanel(TdxCustomStatusBar* bar, const std::wstring& text, const TRect& rect,
                                 TcxCanvas* canvas) const;
    // The classic grip over the background (DrawSizeGripTransparent).
    virtual void DrawSizeGrip(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const;
    // The bar's Color.
    virtual void FillBackground(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const;
    // A panel's inside (panel may be nullptr): nothing here.
    virtual void FillPanelBackground(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel, const TRect& rect,
                                     TcxCanvas* canvas) const;
    // Lowered for nullptr, none under a style with its own borders, else the
    // panel's Bevel.
    virtual TdxStatusBarPanelBevel GetPanelBevel(TdxStatusBarPanel* panel) const;
    // The style's colour, else the bar's Color.
    virtual TColor GetPanelColor(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel) const;
    // Where a text panel draws its text: rect here.
    virtual TRect AdjustPanelTextRect(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel, const TRect& rect) const;
};

// Sunken (lowered) or raised edges two pixels wide in the layout, the panel
// and separator fills in the bar's colours.
class TdxStatusBarStandardPainter : public TdxStatusBarPainter {
public:
    static TdxStatusBarPainterClass Instance();

    TRect GetPanelBorderWidths(TdxStatusBarPanelBevel bevel) const override;
    // DrawEdge of the four sides with BF_ADJUST: the sunken outer edge for a
    // lowered bevel, the raised inner edge for a raised one, nothing for
    // none.
    void DrawPanelBorder(TdxCustomStatusBar* bar, TdxStatusBarPanelBevel bevel, TRect& rect,
                         TcxCanvas* canvas) const override;
    void DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const override;
    // GetPanelColor.
    void FillPanelBackground(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel, const TRect& rect,
                             TcxCanvas* canvas) const override;
};

// The standard painter with a one-pixel clBtnShadow frame for both bevels.
class TdxStatusBarFlatPainter : public TdxStatusBarStandardPainter {
public:
    static TdxStatusBarPainterClass Instance();

    TRect GetPanelBorderWidths(TdxStatusBarPanelBevel bevel) const override;
    void DrawPanelBorder(TdxCustomStatusBar* bar, TdxStatusBarPanelBevel bevel, TRect& rect,
                         TcxCanvas* canvas) const override;
};

// The Office11 look: the whole bar in the split gradient from
// Office11BackgroundLight to Office11BackgroundDark, panels framed in 90 %
// of the dark colour with black and not filled, the dot grip. The bar's
// Color and BorderWidth play no part.
class TdxStatusBarOffice11Painter : public TdxStatusBarPainter {
public:
    static TdxStatusBarPainterClass Instance();

    TRect GetBorderWidths(TdxCustomStatusBar* bar) const override;
    TRect GetPanelBorderWidths(TdxStatusBarPanelBevel bevel) const override;
    TRect GetSizeGripMargins(TdxCustomStatusBar* bar) const override;
    void DrawBorder(TdxCustomStatusBar* bar, TcxCanvas* canvas, TRect& rect) const override;
    void DrawPanelBorder(TdxCustomStatusBar* bar, TdxStatusBarPanelBevel bevel, TRect& rect,
                         TcxCanvas* canvas) const override;
    void DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const override;
    void DrawSizeGrip(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const override;
};

// The visual style's status bar (its theme class "Status"): part 0 the bar,
// part 1 the pane between panels, part 3 the gripper, their sizes measured
// on the screen. Without the theme (visual styles switched off meanwhile)
// each step is the base painter's.
class TdxStatusBarXPPainter : public TdxStatusBarPainter {
public:
    static TdxStatusBarPainterClass Instance();

    TRect GetBorderWidths(TdxCustomStatusBar* bar) const override;
    TSize GetSizeGripAreaSize() const override;
    int DefaultSeparatorWidth() const override;
    TRect GetSizeGripMargins(TdxCustomStatusBar* bar) const override;
    void DrawBorder(TdxCustomStatusBar* bar, TcxCanvas* canvas, TRect& rect) const override;
    void DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const override;
    void DrawSizeGrip(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const override;
};
