// The flat bar painter (manager style bmsFlat) and the Office11 painter over
// it. Flat draws one-pixel frames in the highlight colour instead of raised
// and sunken edges, fills toolbars and menus with the manager's five flat
// brushes (a lightened button face, and pressed, pressed-selected and
// selected mixes of button face, highlight and window) and gives menus a
// column of the toolbar colour under the icons. Operations it keeps are the
// base painter's.
//
// The brushes are the ones every manager keeps (TdxBarManager::
// FlatToolbars*Brush); they depend only on the system colours, so the
// painter takes them from the first live manager and falls back to the
// system brushes when no manager lives.
//
// Window thread only; a painter holds no state.
#pragma once

#include "ui/bars/painters/dxBarPainter.h"

class TdxBarFlatPainter : public TdxBarPainter {
    AE_CLASS(TdxBarFlatPainter, TdxBarPainter)
public:
    TdxBarFlatPainter() = default;

    void DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1, const TRect& r2, const TRect& r,
                              TdxBarItemControlDrawParams* drawParams) override;  // 7
    void DrawSelectionFrame(HDC dc, const TRect& r) override;                       // 12
    TColor GetFloatingCaptionColor(TdxBarControl* barControl, bool active) override;  // 28
    void SubMenuDrawRecentBoundary(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, bool bottom) override;  // 51
    void SubMenuDrawMoreButtonFace(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) override;  // 57
    TColor GetDropDownGripColor(HDC dc, bool flag) override;                        // 61
    TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;                   // 62
    int GetBarRowIndent() override;                                                  // 75
    void BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 87
    void DrawSunkenEdge(HDC dc, TRect& r) override;                                  // 89
    HBRUSH GetGlyphBrush(TdxBarItemControl* control, TdxBarItemControlDrawParams* drawParams) override;  // 92
    bool DrawsGlyphBackground() override;                                            // 95
    bool IsFlatButtonLook() override;                                                // 96
    bool IsGlyphDrawnSelected(TdxBarItemControl* control, bool down, bool selected, bool pressed,
                              bool menu) override;                                   // 99
    bool UsesHotGlyph() override;                                                    // 100
    int GetDropDownExtraSize(TdxBarItemControl* control) override;                   // 103
    int GetBarBorderExtra() override;                                                // 105
    int GetDragEdgeSizeFor(TdxBarControl* barControl) override;                      // 109
    int GetDropDownArrowWidth(TdxBarManager* manager) override;                      // 111
    int GetLargeButtonArrowHeight(TdxBarManager* manager) override;                  // 112
    int SubMenuGetSeparatorIndent() override;                                        // 113
    bool BarUsesNativeColors(TCustomdxBarControl* barControl) override;              // 116
    bool BarHasShadow(TCustomdxBarControl* barControl) override;                     // 117
    HBRUSH GetToolbarBrush() override;                                               // 124
    HBRUSH GetMenuBrush() override;                                                  // 126
    HBRUSH GetSelectedMenuBrush() override;                                          // 127
    HBRUSH GetHighlightBrush() override;                                             // 128
    int GetEtchedStripMargin() override;                                             // 135
    int GetEtchedStripSize() override;                                               // 136
    bool QuickCustUsesFlatCheck() override;                                          // 173
    void AdjustMenuItemHeight(int& value) override;                                  // 189
    void AdjustMenuItemWidth(int& value) override;                                   // 190
    int SubMenuGetCaptionBorder() override;                                          // 209
    int SubMenuGetSeparatorHeight() override;                                        // 211
    int SubMenuGetDetachCaptionHeight(TdxBarSubMenuControl* subMenu) override;       // 217
    int CalcMenuArrowSize(int height) override;                                      // 222
    int GetMenuMinItemHeight() override;                                             // 223
    void GetMenuItemGlyphRect(const TRect& r, int iconAreaSize, TRect& glyphR) override;  // 224
    void SubMenuAdjustClientRect(TdxBarSubMenuControl* subMenu, TRect& r) override;  // 228
    void SubMenuDrawNonClientArea(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) override;  // 231
    void SubMenuDrawBorder(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r, HBRUSH brush) override;  // 232
    void SubMenuDrawDetachCaption(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) override;  // 233
    void DrawMenuSeparatorLine(TcxCanvas* canvas, const TRect& r) override;          // 236
    int SubMenuGetTextHeight(TcxCanvas* canvas) override;                            // 238
    HBRUSH SubMenuGetItemBrush(TdxBarSubMenuControl* subMenu) override;              // 239
    void GetEditBorderOffsets(int paintType, TRect& r) override;                     // 271
    int GetEditCaptionSpacingInToolbar() override;                                   // 284
    int GetEditCaptionRightIndent() override;                                        // 285
    void GetEditCaptionMenuMargins(int paintType, TRect& r) override;                // 286
    int GetEditGlyphOffset(TdxBarItemControl* control) override;                     // 288
    bool DateNavigatorHasFlatButtons() override;                                     // 303
    bool ProgressDrawsThemed() override;                                             // 316
    int GetContainerExtraWidth() override;                                           // 324

    // The operations the flat style adds, in their table order after the
    // base painter's.
    // The frame of a split button's arrow part; down: the button is checked.
    virtual void FrameSplitArrow(TdxBarItemControl* control, HDC dc, bool down, bool selected, int paintType,
                                 HBRUSH brush, const TRect& r);  // 372
    // The brush of a menu's icon column.
    virtual HBRUSH GetMenuIconColumnBrush(TdxBarItemControl* control);  // 373
    // The brush of a static item's border.
    virtual HBRUSH GetStaticBorderBrush(TdxBarItemControl* control, int borderStyle);  // 374
    // A button whose popup window is open: the open frame, the inside in the
    // bar's owner brush.
    virtual void DrawDroppedDownButton(TCustomdxBarControl* bar, HDC dc, TCustomdxBarControl* popup,
                                       const TRect& r);  // 375
    // The frame of a control whose popup window is open: open on the side
    // the popup touches, the joint filled in the popup's colour.
    virtual void DrawDroppedDownFrame(TCustomdxBarControl* bar, HDC dc, TCustomdxBarControl* popup,
                                      TdxBarItemControl* control, const TRect& r);  // 376
    virtual void FrameDroppedDownRect(TCustomdxBarControl* bar, HDC dc, const TRect& r);  // 377
    virtual void FillDropDownJoint(TCustomdxBarControl* bar, HDC dc, TdxBarItemControl* control,
                                   const TRect& joint, const TRect& owner);  // 378
    // The colour of menu separator lines.
    virtual TColor GetMenuSeparatorColor(TcxCanvas* canvas, const TRect& r);  // 379

    // The five brushes (the first live manager's, else system brushes).
    static HBRUSH FlatBorderBrush();
    static HBRUSH FlatBackgroundBrush();
    static HBRUSH FlatPressedBrush();
    static HBRUSH FlatPressedSelectedBrush();
    static HBRUSH FlatSelectedBrush();
};

// A flat painter for drawing where no manager gives one (made on first use,
// freed with the bar units).
TdxBarFlatPainter* dxBarGetFlatPainter();

// Registers the flat and Office11 painter classes for the managers' choice
// of painter; the end also frees the flat painter of dxBarGetFlatPainter.
void RegisterStyleBarPainters();
void UnregisterStyleBarPainters();
