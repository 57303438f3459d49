// The standard bar painter (manager style bmsStandard) and the enhanced one
// over it (bmsEnhanced, and bmsXP where visual styles cannot be had). They
// draw the classic three-dimensional look of the system controls: raised
// and sunken edges, the system's frame controls for the caption and MDI
// buttons, embossed disabled images and check marks, and a double grip on
// docked toolbars. The enhanced painter changes only the toolbar border,
// the grip, the mark, the menu group indent and quick customizing.
//
// Both use the system colours and the bar window's brushes directly; every
// pen they make is freed on every path. Operations they keep are the base
// painter's. Window thread only; a painter holds no state.
#pragma once

#include "ui/bars/manager/painter/dxBarPainter.h"

class TdxBarStandardPainter : public TdxBarPainter {
    AE_CLASS(TdxBarStandardPainter, TdxBarPainter)
public:
    TdxBarStandardPainter() = default;

    void DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1, const TRect& r2, const TRect& r,
                              TdxBarItemControlDrawParams* drawParams) override;  // 7
    void PaintCheckMark(TdxBarItemControl* control, HDC dc, int x, int y, int scale) override;  // 8
    bool IsStandardLook() override;  // 19
    int MarkChevronShift(TdxBarControl* barControl, const TRect& r) override;  // 27
    void DrawMarkChevrons(TdxBarControl* barControl, HDC dc, const TRect& r, int position) override;  // 33
    void DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state, HBRUSH brush) override;  // 34
    TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;  // 62
    int GetBarRowIndent() override;  // 75
    void FillDisabledArrowArea(TdxBarItemControl* control, HDC dc, const TRect& r) override;  // 83
    void BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 87
    void DrawEditButtonFace(TdxBarItemControl* control, HDC dc, const TRect& r, bool enabled, bool selected,
                            bool pressed) override;  // 90
    void GetEditTextPadding(TRect& r) override;  // 91
    HBRUSH GetGlyphBrush(TdxBarItemControl* control, TdxBarItemControlDrawParams* drawParams) override;  // 92
    int GetDownGlyphShift(TdxBarItemControl* control) override;  // 93
    int GetHotGlyphShift(TdxBarItemControl* control, bool down) override;  // 94
    int GetDropDownExtraSize(TdxBarItemControl* control) override;  // 103
    int GetBarBorderExtra() override;  // 105
    int GetDragEdgeSizeFor(TdxBarControl* barControl) override;  // 109
    int SubMenuGetSeparatorIndent() override;  // 113
    void GetEditTextVertPadding(int& top, int& bottom) override;  // 131
    bool BarHotTracksCaptionButtons() override;  // 133
    bool BarShowsMarkArrow() override;  // 134
    void BarDrawCaptionButtons(TdxBarControl* barControl, HDC dc, const TRect& r) override;  // 148
    void BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush) override;  // 149
    void BarFrameFloatingWindow(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& clientR,
                                HBRUSH brush) override;  // 150
    void DrawMenuBarWindowButton(TdxBarControl* barControl, int button, int state, HDC dc,
                                 const TRect& r) override;  // 154
    int GetFloatingSideBorder() override;  // 157
    void GetMarkRect(TdxBarControl* barControl, TRect& r) override;  // 159
    int GetFloatingTopBorder() override;  // 161
    int GetFloatingBottomBorder() override;  // 162
    bool BarCaptionHitTestsAsClient() override;  // 163
    bool BarHookUnused() override;  // 164
    void DrawButtonArrowFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush) override;  // 196
    void FillComboButtonBackground(TdxBarItemControlDrawParams* drawParams, TRect& r,
                                   HBRUSH brush) override;  // 204
    void DrawDropDownListBorder(HDC dc, TColor color, const TRect& r) override;  // 206
    bool SubMenuReservesRecentBoundary() override;  // 208
    int SubMenuGetBorderWidth() override;  // 214
    void SubMenuGetBorderRect(TdxBarSubMenuControl* subMenu, TRect& r) override;  // 216
    void SubMenuDrawItemSelection(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control, HDC dc,
                                  const TRect& r, int index) override;  // 235
    bool ProgressDrawsThemed() override;  // 316

    // The close button of a floating toolbar in a close-button state (0
    // normal, 1 hot, 2 pressed): a frame in the floating caption colour and
    // the system's caption close button inside it, pushed while pressed.
    // One embossed check mark of the given scale (1 or 2) at (x, y); the
    // enabled mark swaps black and white on a black button face.
    static void DrawEmbossedCheck(HDC dc, int x, int y, int scale, bool enabled);
};

class TdxBarEnhancedPainter : public TdxBarStandardPainter {
    AE_CLASS(TdxBarEnhancedPainter, TdxBarStandardPainter)
public:
    TdxBarEnhancedPainter() = default;

    void DrawMarkChevrons(TdxBarControl* barControl, HDC dc, const TRect& r, int position) override;  // 33
    void DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state, HBRUSH brush) override;  // 34
    int GetBarBorderExtra() override;  // 105
    int GetDragEdgeSizeFor(TdxBarControl* barControl) override;  // 109
    int SubMenuGetSeparatorIndent() override;  // 113
    bool BarShowsMarkArrow() override;  // 134
    void BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush) override;  // 149
};

// Registers the standard, enhanced and XP painter classes for the managers'
// choice of painter (the start of the bar units), and takes them back.
void RegisterClassicBarPainters();
void UnregisterClassicBarPainters();
