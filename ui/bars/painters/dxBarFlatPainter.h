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

#include "ui/bars/manager/painter/dxBarPainter.h"

class TdxBarFlatPainter : public TdxBarPainter {
    AE_CLASS(TdxBarFlatPainter, TdxBarPainter)
public:
    TdxBarFlatPainter() = default;

    void DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1, const TRect& r2, const TRect& r,
                              TdxBarItemControlDrawParams* drawParams) override;  // 7
    void PaintCheckMark(TdxBarItemControl* control, HDC dc, int x, int y, int scale) override;  // 8
    void DrawSelectionFrame(HDC dc, const TRect& r) override;                       // 12
    TColor GetFloatingCaptionColor(TdxBarControl* barControl, bool active) override;  // 28
    TColor GetCaptionGlyphColor(TdxBarControl* barControl, int state) override;     // 30
    void DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state,
                            HBRUSH brush) override;  // 34
    void AdjustCaptionTextStart(TdxBarControl* barControl, int& x, TRect& r) override;  // 36
    int GetMarkArrowColorIndex(TdxBarControl* barControl) override;                 // 37
    void SubMenuDrawRecentBoundary(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, bool bottom) override;  // 51
    void SubMenuDrawMoreButtonFace(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) override;  // 57
    void DrawSpinArrow(TdxBarItemControlDrawParams* drawParams, TPoint& pos, int index) override;  // 60
    TColor GetDropDownGripColor(HDC dc, bool flag) override;                        // 61
    TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;                   // 62
    void CalcSpinEditParts(TdxBarItemControlDrawParams* drawParams, TRect* parts,
                           const TRect* areaParts) override;  // 71
    int GetBarRowIndent() override;                                                  // 75
    int GetSubItemCaptionOffset(TdxBarItemControl* control) override;               // 77
    void BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 87
    void DrawSunkenEdge(HDC dc, TRect& r) override;                                  // 89
    void DrawEditButtonFace(TdxBarItemControl* control, HDC dc, const TRect& r, bool enabled, bool selected,
                            bool pressed) override;  // 90
    HBRUSH GetGlyphBrush(TdxBarItemControl* control, TdxBarItemControlDrawParams* drawParams) override;  // 92
    bool DrawsGlyphBackground() override;                                            // 95
    bool IsFlatButtonLook() override;                                                // 96
    bool IsGlyphDrawnSelected(TdxBarItemControl* control, bool down, bool selected, bool pressed,
                              bool menu) override;                                   // 99
    bool UsesHotGlyph() override;                                                    // 100
    int GetDropDownExtraSize(TdxBarItemControl* control) override;                   // 103
    int GetTextAreaOffset(TdxBarItemControl* control) override;                     // 104
    int GetBarBorderExtra() override;                                                // 105
    int GetDragEdgeSizeFor(TdxBarControl* barControl) override;                      // 109
    int GetDropDownArrowWidth(TdxBarManager* manager) override;                      // 111
    int GetLargeButtonArrowHeight(TdxBarManager* manager) override;                  // 112
    int SubMenuGetSeparatorIndent() override;                                        // 113
    bool BarUsesNativeColors(TCustomdxBarControl* barControl) override;              // 116
    HBRUSH GetToolbarBrush() override;                                               // 124
    HBRUSH GetBarWindowBrush(TdxBarControl* barControl) override;                   // 125
    HBRUSH GetMenuBrush() override;                                                  // 126
    HBRUSH GetSelectedMenuBrush() override;                                          // 127
    HBRUSH GetHighlightBrush() override;                                             // 128
    int GetEtchedStripMargin() override;                                             // 135
    int GetEtchedStripSize() override;                                               // 136
    void BarDrawEtchedEdge(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush,
                           bool horizontal) override;  // 146
    void BarDrawCaptionButtons(TdxBarControl* barControl, HDC dc, const TRect& r) override;  // 148
    void BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush) override;  // 149
    void BarFrameFloatingWindow(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& clientR,
                                HBRUSH brush) override;  // 150
    void BarDrawCaptionDropDown(TdxBarControl* barControl, HDC dc, const TRect& r) override;  // 152
    void DrawMenuBarWindowButton(TdxBarControl* barControl, int button, int state, HDC dc,
                                 const TRect& r) override;  // 154
    HBRUSH GetQuickControlBrush(TCustomdxBarControl* quickControl) override;         // 170
    void CalcQuickCustCheckRect(TdxBarItemControl* control, HDC dc, TRect& checkR, TRect& contentR,
                                bool selected) override;  // 171
    void DrawQuickCustCheck(TdxBarItemControl* control, HDC dc, const TRect& r, const TRect& checkR,
                            bool selected) override;  // 172
    bool QuickCustUsesFlatCheck() override;                                          // 173
    HBRUSH GetButtonBrush(TdxBarItemControlDrawParams* drawParams) override;        // 176
    void AdjustMenuItemHeight(int& value) override;                                  // 189
    void AdjustMenuItemWidth(int& value) override;                                   // 190
    void DrawButtonArrowFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush) override;  // 196
    TColor GetComboArrowColor(TdxBarItemControlDrawParams* drawParams) override;    // 199
    HBRUSH GetComboButtonBrush(TdxBarItemControlDrawParams* drawParams) override;   // 200
    void FillComboButtonBackground(TdxBarItemControlDrawParams* drawParams, TRect& r,
                                   HBRUSH brush) override;  // 204
    int SubMenuGetCaptionBorder() override;                                          // 209
    int SubMenuGetSeparatorHeight() override;                                        // 211
    void SubMenuCalcArrowSizes(TcxCanvas* canvas, int textSize, int& width, int& height) override;  // 215
    int SubMenuGetDetachCaptionHeight(TdxBarSubMenuControl* subMenu) override;       // 217
    int CalcMenuArrowSize(int height) override;                                      // 222
    int GetMenuMinItemHeight() override;                                             // 223
    void GetMenuItemGlyphRect(const TRect& r, int iconAreaSize, TRect& glyphR) override;  // 224
    void CalcMenuItemCaptionRect(TdxBarItemControlDrawParams* drawParams, const TRect& r,
                                 TRect& textR) override;  // 225
    int GetMenuItemTextOffset(TdxBarItemControlDrawParams* drawParams) override;    // 226
    void SubMenuCalcSeparatorRect(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control, const TRect& r0,
                                  TRect& r) override;  // 227
    void SubMenuAdjustClientRect(TdxBarSubMenuControl* subMenu, TRect& r) override;  // 228
    void SubMenuDrawNonClientArea(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) override;  // 231
    void SubMenuDrawBorder(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r, HBRUSH brush) override;  // 232
    void SubMenuDrawDetachCaption(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) override;  // 233
    void SubMenuPaintSeparator(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control, TcxCanvas* canvas,
                               const TRect& r) override;  // 234
    void DrawMenuSeparatorLine(TcxCanvas* canvas, const TRect& r) override;          // 236
    int SubMenuGetTextHeight(TcxCanvas* canvas) override;                            // 238
    HBRUSH SubMenuGetItemBrush(TdxBarSubMenuControl* subMenu) override;              // 239
    void DrawDropDownListItem(TdxBarItem* item, TcxCanvas* canvas, int interior, int state, const TRect& r,
                              int index) override;  // 269
    void GetEditBorderOffsets(int paintType, TRect& r) override;                     // 271
    void DrawEditFrame(TdxBarItemControlDrawParams* drawParams, TRect& r) override;  // 273
    void DrawEditFocusFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 275
    bool EditCaptionDrawnSelected(TdxBarItemControlDrawParams* drawParams) override;  // 278
    int GetEditCaptionSpacingInMenu(TdxBarItemControlDrawParams* drawParams) override;  // 283
    int GetEditCaptionSpacingInToolbar(TdxBarItemControlDrawParams* drawParams) override;  // 284
    int GetEditCaptionRightIndent() override;                                        // 285
    void GetEditCaptionMenuMargins(int paintType, TRect& r, TdxBarItemControlDrawParams* drawParams) override;  // 286
    HBRUSH GetEditCaptionBrush(TdxBarItemControl* control) override;                // 287
    int GetEditGlyphOffset(TdxBarItemControl* control) override;                     // 288
    bool EditHasHotFrame(TdxBarItemControlDrawParams* drawParams) override;          // 290
    bool DateNavigatorHasFlatButtons() override;                                     // 303
    void DrawDateNavigatorButton(TdxBarItemControl* combo, HDC dc, const TRect& r, const std::wstring& text,
                                 bool pressed) override;  // 304
    void DrawSpinButton(TdxBarItemControlDrawParams* drawParams, const TRect& buttonR, int index) override;  // 313
    bool ProgressDrawsThemed() override;                                             // 316
    int GetContainerExtraWidth() override;                                           // 324
    bool IsInPlaceSubItemCaptionSelected(TdxBarItemControlDrawParams* drawParams) override;  // 328
    bool InPlaceSubItemArrowPlain(TdxBarItemControlDrawParams* drawParams) override;  // 329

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
    // The floating window's frame: a line in the flat border brush, one in
    // button highlight, then lines in brush inwards to the client area.
    static void DrawFloatingFrame(HDC dc, const TRect& r, const TRect& clientR, HBRUSH brush);
};

// A flat painter for drawing where no manager gives one (made on first use,
// freed with the bar units); nil when first asked while the bar unit ends.
TdxBarFlatPainter* dxBarGetFlatPainter();

// Registers the flat and Office11 painter classes for the managers' choice
// of painter; the end also frees the flat painter of dxBarGetFlatPainter.
void RegisterStyleBarPainters();
void UnregisterStyleBarPainters();
