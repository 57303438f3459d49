// The Office11 bar painter (manager style bmsOffice11), the painter of the
// main window: menus with a gradient icon column and an orange framed
// selection, hot and pressed gradients on items, toolbar and dock-site
// gradients. Every colour is an entry of the Office-11 palette
// (ui/foundation/graphics/dxOffice11.h), which the painter holds a use of
// while it lives, so that the palette's brushes and bitmaps exist; it never
// frees a palette brush. Operations it keeps are the flat painter's.
//
// Window thread only.
#pragma once

#include "ui/bars/painters/dxBarFlatPainter.h"

// Replaces drawing steps of the flat painter, whose inherited routines call back into these
// overrides for colours, brushes and frames. A docked toolbar is assembled from several paint
// calls: BarFillDockedBackground lays the gradient, and BarDrawDockedBorder continues it in the
// frame, then calls DrawMarkBackground for a shown mark and DrawGripDots for a bar that can dock.
// These calls meet without a seam because the gradient is reckoned from the bar window's origin,
// not from the rectangle being painted. The class declares no data fields; the dock-site picture
// is kept in the dock control's bitmap.
class TdxBarOffice11Painter : public TdxBarFlatPainter {
    AE_CLASS(TdxBarOffice11Painter, TdxBarFlatPainter)
public:
    TdxBarOffice11Painter();
    ~TdxBarOffice11Painter() override;
    // Each painter holds its own palette use for its lifetime, so a copy, which would have none of
    // its own, is barred.
    TdxBarOffice11Painter(const TdxBarOffice11Painter&) = delete;
    TdxBarOffice11Painter& operator=(const TdxBarOffice11Painter&) = delete;

    void DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1, const TRect& r2, const TRect& r,
                              TdxBarItemControlDrawParams* drawParams) override;  // 7
    // The frame lays the glyph area's gradient or background.
    bool GlyphFrameFillsGlyphArea() override { return true; }
    void DrawDropDownArrow(HDC dc, const TRect& r, int direction, bool enabled, bool selected, bool flat,
                           TColor color) override;  // 10
    void DrawMenuArrow(HDC dc, const TRect& r, int direction, int size, bool selected, bool enabled, bool flat,
                       TColor color) override;  // 11
    // The inherited DrawMenuBarWindowButton calls this after filling the button's inside for
    // states 2 to 4, so a frame wider than the outer pixel ring would cover that fill.
    void DrawSelectionFrame(HDC dc, const TRect& r) override;  // 12
    TColor GetEnabledTextColor(TdxBarItemControl* control, bool selected, bool flat) override;  // 13
    void GetInactiveTextColors(TdxBarItemControl* control, bool selected, bool flat, TColor& color1,
                               TColor& color2) override;  // 15
    bool UsesFadedDisabledImages(TCustomdxBarControl* barControl) override;  // 18
    bool SubMenuDrawsNonRecentPlain() override;  // 20
    // DrawCaptionButtonFace asks for this with active set to true whatever the bar's activation,
    // so a button in state 0 takes the active caption's colour.
    TColor GetFloatingCaptionColor(TdxBarControl* barControl, bool active) override;  // 28
    TColor GetFloatingCaptionTextColor(TdxBarControl* barControl) override;  // 29
    // The inherited BarDrawCaptionButtons draws the close cross in this colour, after the face,
    // with the same state.
    TColor GetCaptionGlyphColor(TdxBarControl* barControl, int state) override;  // 30
    // The brush is ignored, and a state other than 1 or 2 takes the normal colours. For a bordered
    // horizontal bar and a mark of (100, 2, 112, 24), the background strip covers x 100 to 102,
    // the gradient fills (102, 0, 112, 26) and the blended pixel is (101, 2). That pixel lies
    // inside the strip, so it must be set last.
    void DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state,
                            HBRUSH brush) override;  // 34
    // Paints figures only, so the mark's background must already be on the DC. With r.right 112
    // and r.bottom 26 on a bordered horizontal bar, the small bar starts at (106, 18) and the
    // triangle's tip is at (108, 23). The chevrons start at x 105 and 109.
    void DrawMark(TdxBarControl* barControl, HDC dc, const TRect& r) override;  // 35
    void SubMenuDrawMoreButtonArrows(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r,
                                     bool selected) override;  // 55
    TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;  // 62
    void BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 87
    void DrawEditButtonFace(TdxBarItemControl* control, HDC dc, const TRect& r, bool enabled, bool selected,
                            bool pressed) override;  // 90
    bool DrawsGlyphBackground() override;  // 95
    bool UsesHotGlyph() override;  // 100
    bool DropDownButtonStaysDown() override;  // 102
    // BarDrawDockedBorder starts the grip this far inside the frame's two-pixel inset, for
    // horizontal and vertical bars alike.
    int GetBarBorderExtra() override;  // 105
    int GetFrameWidth() override;  // 106
    int GetFrameHeight() override;  // 107
    int GetDragEdgeSizeDefault(TdxBarControl* barControl) override;  // 108
    // themeR sizes the picture and originR picks the part to copy: with r.left 10 and originR.left
    // 40, picture column 40 lands at x 10. The size is not compared again on later calls, so a new
    // size or colour shows only after the cache is emptied. Without a cache nothing is painted.
    void DockFillBackground(TdxDockControl* dockControl, HDC dc, const TRect& r, const TRect& originR,
                            const TRect& themeR, HBRUSH brush, TColor color) override;  // 114
    bool BarHasShadow(TCustomdxBarControl* barControl) override;  // 117
    HBRUSH GetManagerBarBrush(TdxBarManager* manager) override;  // 119
    // For a horizontal bar 26 high, with r.top 0 and originR.top 3, the bar spans y -3 to 23 and
    // its gradient -2 to 22; the clip keeps the paint within r. Brush and colour count only when a
    // borderless bar or a background image sends the call to the flat painter.
    void BarFillDockedBackground(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& originR,
                                 HBRUSH brush, TColor color) override;  // 121
    // Unlike the docked fill, the gradient takes the full height without the one-pixel inset and
    // runs downwards for vertical bars too.
    void BarFillFloatingBackground(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& originR,
                                   HBRUSH brush, TColor color) override;  // 122
    // The edge starts out empty, and an empty edge or a null control draws nothing.
    void DrawOwnerJoinEdge(TCustomdxBarControl* barControl, HDC dc) override;  // 123
    // The inherited GetBarWindowBrush hands this out for a null control and for bars other than
    // the main menu and status bars.
    HBRUSH GetToolbarBrush() override;  // 124
    HBRUSH GetMenuBrush() override;  // 126
    HBRUSH GetSelectedMenuBrush() override;  // 127
    HBRUSH GetHighlightBrush() override;  // 128
    int CalcComboArrowWidth(TCustomdxBarControl* barControl, int textWidth) override;  // 129
    void GetFloatingBorderRect(TdxBar* bar, TRect& r) override;  // 137
    int GetFloatingBorderWidth() override;  // 138
    void GetDockedBorderRect(TdxBar* bar, TdxBarDockingStyle dockingStyle, TRect& r) override;  // 139
    // The whole band is filled first, since the lines would otherwise be painted over. For a
    // horizontal band (0, 10, 24, 16) and a margin of 3, the dark line is at y 13 from x 3 to 20,
    // the light one at y 14 from 4 to 21.
    void BarDrawEtchedEdge(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush,
                           bool horizontal) override;  // 146
    void DrawCaptionButtonFace(TdxBarControl* barControl, HDC dc, const TRect& r, int state) override;  // 147
    // The order matters: the gradient column crosses the leading corners, so the corner pixels
    // follow it, and the mark comes after the shadow line that runs under its strip. For a
    // horizontal bar 200 by 26 with an extra width of 2 and no mark, the body starts at (2, 1) and
    // the bottom shadow runs along y 25 from x 4 to 198.
    void BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush) override;  // 149
    // The brush and clientR matter only for popup-level windows; a floating toolbar gets three
    // rings whatever the client rectangle is.
    void BarFrameFloatingWindow(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& clientR,
                                HBRUSH brush) override;  // 150
    // The brush passed in is replaced by a temporary one that is freed on return, so the flat
    // painter may use it only during the call.
    void BarDrawFloatingCaption(TdxBarControl* barControl, HDC dc, const TRect& captionR, const TRect& r2,
                                HBRUSH brush) override;  // 151
    // RDW_FRAME is needed because a plain invalidation repaints the client area but not the frame.
    void BarInvalidateMarkOnChange(TdxBarControl* barControl, int part) override;  // 158
    // The message is sent, not posted, so the frame is repainted before this returns; the 1 asks
    // for the entire frame.
    void BarInvalidateMark(TdxBarControl* barControl) override;  // 160
    HBRUSH GetQuickControlBrush(TCustomdxBarControl* quickControl) override;  // 170
    HBRUSH GetButtonBrush(TdxBarItemControlDrawParams* drawParams) override;  // 176
    TColor GetComboArrowColor(TdxBarItemControlDrawParams* drawParams) override;  // 199
    HBRUSH GetComboButtonBrush(TdxBarItemControlDrawParams* drawParams) override;  // 200
    void FillComboButtonBackground(TdxBarItemControlDrawParams* drawParams, TRect& r,
                                   HBRUSH brush) override;  // 204
    void DrawDropDownListBorder(HDC dc, TColor color, const TRect& r) override;  // 206
    bool SubMenuShowsNonRecentBand(TdxBarItemControlDrawParams* drawParams) override;  // 207
    void SubMenuCalcArrowSizes(TcxCanvas* canvas, int textSize, int& width, int& height) override;  // 215
    int SubMenuGetDetachCaptionHeight(TdxBarSubMenuControl* subMenu) override;  // 217
    void SubMenuAdjustClientRect(TdxBarSubMenuControl* subMenu, TRect& r) override;  // 228
    void SubMenuFillBackground(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, const TRect& r, HBRUSH brush,
                               TColor color) override;  // 230
    void SubMenuDrawNonClientArea(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) override;  // 231
    void SubMenuDrawBorder(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r, HBRUSH brush) override;  // 232
    void SubMenuDrawDetachCaption(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) override;  // 233
    HBRUSH SubMenuGetItemBrush(TdxBarSubMenuControl* subMenu) override;  // 239
    TColor GetEditDisabledColor(TdxBarItemControl* control) override;  // 255
    TColor GetEditGrayTextColor() override;  // 258
    int EditButtonStyleFor(int kind) override;  // 265
    void FillEditCaptionArea(TdxBarItemControlDrawParams* drawParams, HBRUSH brush, const TRect& r) override;  // 267
    void DrawEditFrame(TdxBarItemControlDrawParams* drawParams, TRect& r) override;  // 273
    bool EditCaptionFilled(TdxBarItemControlDrawParams* drawParams) override;  // 277
    bool EditCaptionDrawnSelected(TdxBarItemControlDrawParams* drawParams) override;  // 278
    bool EditShowsGlyph(TdxBarItemControlDrawParams* drawParams) override;  // 280
    int GetEditCaptionSpacingInToolbar(TdxBarItemControlDrawParams* drawParams) override;  // 284
    void GetEditCaptionMenuMargins(int paintType, TRect& r, TdxBarItemControlDrawParams* drawParams) override;  // 286
    void DrawDateNavigatorButton(TdxBarItemControl* combo, HDC dc, const TRect& r, const std::wstring& text,
                                 bool pressed) override;  // 304
    TColor GetDateNavigatorBackgroundColor() override;  // 305
    int GetProgressBarBorder(TdxBarItemControlDrawParams* drawParams) override;  // 318
    HBRUSH GetInPlaceSubItemArrowBrush() override;  // 325
    void DrawSeparatorBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 343

    void FrameSplitArrow(TdxBarItemControl* control, HDC dc, bool down, bool selected, int paintType, HBRUSH brush,
                         const TRect& r) override;  // 372
    HBRUSH GetMenuIconColumnBrush(TdxBarItemControl* control) override;  // 373
    HBRUSH GetStaticBorderBrush(TdxBarItemControl* control, int borderStyle) override;  // 374
    void FrameDroppedDownRect(TCustomdxBarControl* bar, HDC dc, const TRect& r) override;  // 377
    void FillDropDownJoint(TCustomdxBarControl* bar, HDC dc, TdxBarItemControl* control, const TRect& joint,
                           const TRect& owner) override;  // 378
    TColor GetMenuSeparatorColor(TcxCanvas* canvas, const TRect& r) override;  // 379

    // Grip dots in the palette's grip colours along the strip r.
    virtual void DrawGripDots(TCustomdxBarControl* bar, HDC dc, bool horizontal, const TRect& r);  // 380
    // What the toolbar border adds to the flat width: 2.
    virtual int GetBorderExtraWidth();  // 381

    bool DrawsOwnBackground() override;

    // The fill of an item by its state: (start, end) of the gradient, equal
    // for a solid fill. popupLevel: the item lies on a popup-level window.
    static void ItemColors(bool popupLevel, bool pressedOrDown, bool selected, bool down, TColor& start,
                           TColor& end);
};
