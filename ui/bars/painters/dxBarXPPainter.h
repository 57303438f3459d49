// The XP bar painter (manager style bmsXP while visual styles are usable):
// toolbar buttons, grips, separators, caption and MDI buttons, edits,
// combo and spin buttons and progress bars are parts of the system's
// visual-styles classes (Rebar, ToolBar, Window, Status, Edit, ComboBox,
// Spin, Progress, ScrollBar), dock sites show the rebar background, and
// buttons and the toolbar mark fade between their normal and hot looks
// (the fading painter interface).
//
// The theme's sizes are measured once, when a painter is made, and kept
// for the whole process (the values of the last painter made); a manager
// makes a new painter when visual styles change. Every themed step falls
// back to nothing drawn when its class has no theme. Operations it keeps
// are the base painter's. Window thread only.
#pragma once

#include "ui/bars/manager/painter/dxBarPainter.h"

class TdxBarXPPainter : public TdxBarPainter, public IdxBarFadingPainter {
    AE_CLASS(TdxBarXPPainter, TdxBarPainter)
public:
    // Measures the theme (the process-wide values below).
    TdxBarXPPainter();

    bool QueryInterface(const TGUID& iid, void*& obj) override { return TdxBarPainter::QueryInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // IdxBarFadingPainter
    bool UsesOpaqueFadeImages() override;
    void DrawMarkState(TdxBarControl* barControl, HDC dc, int state, const TRect& r) override;
    void DrawButtonState(TdxBarItemControlDrawParams* drawParams) override;

    bool BarRequiresDoubleBuffering() override;  // 5
    void DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1, const TRect& r2, const TRect& r,
                              TdxBarItemControlDrawParams* drawParams) override;  // 7
    void PaintCheckMark(TdxBarItemControl* control, HDC dc, int x, int y, int scale) override;  // 8
    bool UsesFadedDisabledImages(TCustomdxBarControl* barControl) override;  // 18
    bool DrawsOpenSubItemHot(TdxBarItemControl* control) override;  // 22
    void DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state, HBRUSH brush) override;  // 34
    void AdjustCaptionTextStart(TdxBarControl* barControl, int& x, TRect& r) override;  // 36
    void DrawEllipsisDot(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 44
    TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;  // 62
    void BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 87
    HBRUSH GetGlyphBrush(TdxBarItemControl* control, TdxBarItemControlDrawParams* drawParams) override;  // 92
    int GetDownGlyphShift(TdxBarItemControl* control) override;  // 93
    int GetHotGlyphShift(TdxBarItemControl* control, bool down) override;  // 94
    bool DrawsGlyphBackground() override;  // 95
    int GetBarBorderExtra() override;  // 105
    int GetDragEdgeSizeFor(TdxBarControl* barControl) override;  // 109
    int GetBarBorderSize() override;  // 110
    int GetDropDownArrowWidth(TdxBarManager* manager) override;  // 111
    int GetLargeButtonArrowHeight(TdxBarManager* manager) override;  // 112
    void DockFillBackground(TdxDockControl* dockControl, HDC dc, const TRect& r, const TRect& originR,
                            const TRect& themeR, HBRUSH brush, TColor color) override;  // 114
    bool UsesThemedBackground() override;  // 115
    HBRUSH GetToolbarBrush() override;  // 124
    HBRUSH GetBarWindowBrush(TdxBarControl* barControl) override;  // 125
    int CalcComboArrowWidth(TCustomdxBarControl* barControl, int textWidth) override;  // 129
    int GetEtchedStripMargin() override;  // 135
    int GetEtchedStripSize() override;  // 136
    int GetFloatingBorderWidth() override;  // 138
    void FillFloatingCaption(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush) override;  // 141
    bool BarFillsFloatingCaption() override;  // 143
    void GetCaptionButtonSize(TSize& size) override;  // 144
    void BarDrawEtchedEdge(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush,
                           bool horizontal) override;  // 146
    void BarDrawCaptionButtons(TdxBarControl* barControl, HDC dc, const TRect& r) override;  // 148
    void BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush) override;  // 149
    void BarFrameFloatingWindow(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& clientR,
                                HBRUSH brush) override;  // 150
    void DrawMenuBarWindowButton(TdxBarControl* barControl, int button, int state, HDC dc,
                                 const TRect& r) override;  // 154
    bool QuickCustUsesFlatCheck() override;  // 173
    bool IsFlatButtonState() override;  // 179
    int GetGlyphPaddingY() override;  // 181
    int GetGlyphPaddingX() override;  // 182
    void AdjustMenuItemHeight(int& value) override;  // 189
    void DrawButtonArrow(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 195
    void DrawButtonArrowFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush) override;  // 196
    int GetEditLeftIndent(TdxBarControl* barControl, int parts) override;  // 201
    void DrawComboDropDownButton(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 203
    int SubMenuGetCaptionBorder() override;  // 209
    int SubMenuGetSeparatorHeight() override;  // 211
    int SubMenuGetDetachCaptionHeight(TdxBarSubMenuControl* subMenu) override;  // 217
    void SubMenuCalcSeparatorRect(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control, const TRect& r0,
                                  TRect& r) override;  // 227
    void SubMenuAdjustClientRect(TdxBarSubMenuControl* subMenu, TRect& r) override;  // 228
    void SubMenuDrawNonClientArea(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r) override;  // 231
    void SubMenuDrawBorder(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r, HBRUSH brush) override;  // 232
    void SubMenuPaintSeparator(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control, TcxCanvas* canvas,
                               const TRect& r) override;  // 234
    void DrawMenuSeparatorLine(TcxCanvas* canvas, const TRect& r) override;  // 236
    HBRUSH SubMenuGetItemBrush(TdxBarSubMenuControl* subMenu) override;  // 239
    TColor GetEditWindowColor(TdxBarItemControl* control) override;  // 254
    TColor GetEditDisabledColor(TdxBarItemControl* control) override;  // 255
    TColor GetEditTextColor() override;  // 257
    TColor GetEditGrayTextColor() override;  // 258
    void GetEditBorderOffsets(int paintType, TRect& r) override;  // 271
    void DrawEditFrame(TdxBarItemControlDrawParams* drawParams, TRect& r) override;  // 273
    bool EditCaptionDrawnSelected(TdxBarItemControlDrawParams* drawParams) override;  // 278
    int GetEditCaptionSpacingInToolbar(TdxBarItemControlDrawParams* drawParams) override;  // 284
    int GetEditCaptionRightIndent() override;  // 285
    void GetEditCaptionMenuMargins(int paintType, TRect& r, TdxBarItemControlDrawParams* drawParams) override;  // 286
    HBRUSH GetEditCaptionBrush(TdxBarItemControl* control) override;  // 287
    int GetEllipsisLift(int size) override;  // 294
    void GetEllipsisButtonMargins(int paintType, TRect& r) override;  // 297
    void DrawEllipsisButton(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 298
    void EraseEllipsisButtonFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r) override;  // 299
    int GetPopupNonClientHeight() override;  // 302
    bool DateNavigatorHasFlatButtons() override;  // 303
    void DrawDateNavigatorButton(TdxBarItemControl* combo, HDC dc, const TRect& r, const std::wstring& text,
                                 bool pressed) override;  // 304
    void GetSpinButtonMargins(int paintType, TRect& r) override;  // 310
    void DrawSpinButton(TdxBarItemControlDrawParams* drawParams, const TRect& buttonR, int index) override;  // 313
    TColor GetProgressBarColor() override;  // 315
    int GetProgressBarMinHeight(TdxBarItemControl* control) override;  // 317
    void FillProgressBarBackground(TdxBarItemControlDrawParams* drawParams, TRect& r) override;  // 320
    void DrawProgressBarSegments(TdxBarItemControlDrawParams* drawParams, const TRect& r,
                                 HBRUSH brush) override;  // 321

    void DrawDropDownListItem(TdxBarItem* item, TcxCanvas* canvas, int interior, int state, const TRect& r,
                              int index) override;  // 269
    int GetSeparatorLineWidth() override;  // 342

    bool DrawsOwnBackground() override;

    // What the base painter draws with when the painter has a themed
    // background and visual styles are usable: a status-style bar's
    // background (the Status class background drawn once into the window's
    // background cache at its client size, r copied from there), the size
    // grip's size (the measured Status gripper) and the size grip itself
    // (the Status gripper over r). The base painter reaches them through
    // IdxBarThemedBackgroundPainter (GetInterface).
    static void DrawThemedBarBackground(TCustomdxBarControl* control, HDC dc, const TRect& r);
    static TSize GetThemedSizeGripSize();
    static void DrawThemedSizeGrip(HDC dc, const TRect& r);

    // The states a glyph frame is drawn in.
    struct TGlyphFrame {
        bool Split = false;        // a split button's button part
        bool DroppedDown = false;  // its popup is open
        bool Pressed = false;
        bool Down = false;
        bool Selected = false;
        bool NoImage = false;
        int PaintType = 0;
        bool NeedsBorder = false;
        HBRUSH Brush = nullptr;
        bool Enabled = true;
    };
    // A button frame of control in r: the ToolBar button part in the
    // frame's state, the main menu bar's highlight, or a plain fill.
    void DrawGlyphFrameIn(TdxBarItemControl* control, HDC dc, const TRect& r, const TGlyphFrame& frame);

    // The theme's values as the last painter measured them.
    struct TMetrics {
        int SeparatorWidth = 0;
        TSize CaptionButtonSize{};
        int ButtonMargin = 0;
        int ComboArrowWidth = 0;
        TRect EditBorderOffsets{};
        int GripSize = 0;
        int ProgressHeight = 0;
        TSize StatusGripperSize{};
        int MenuSeparatorHeight = 0;
    };
    static const TMetrics& Metrics();
};
