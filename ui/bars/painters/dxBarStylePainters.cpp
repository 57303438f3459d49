// The flat and Office11 painters' answers that need no bar window: their
// measures, brushes, colours and the frames drawn from a DC alone. The
// operations that read a bar window, a menu window or an item control's
// window are in ui/bars/painters/dxBarStylePainterWindowOps.cpp.
#include "ui/bars/painters/dxBarOffice11Painter.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"

#include <memory>

namespace {

// The manager whose flat brushes the painter draws with: they depend only
// on the system colours, so any live manager's are the same.
TdxBarManager* FlatBrushManager() {
    TdxBarManagerList* list = dxBarManagerList();
    return list && list->Count() > 0 ? list->GetManager(0) : nullptr;
}

void FrameWith(HDC dc, const TRect& r, HBRUSH brush) {
    const RECT rect = r;
    FrameRect(dc, &rect, brush);
}

std::unique_ptr<TdxBarFlatPainter>& FlatPainterInstance() {
    static std::unique_ptr<TdxBarFlatPainter> painter;
    return painter;
}

// The palette's brushes by their slots (dxOffice11.h).
constexpr int BrushMenu = 5;
constexpr int BrushSelected = 7;
constexpr int BrushDown = 8;
constexpr int BrushChecked = 9;
constexpr int BrushCheckedHot = 10;
constexpr int BrushMenuBorder = 11;
constexpr int BrushMarkEdgeNormal = 15;

}  // namespace

// ---------------------------------------------------------------------------
// The flat painter
// ---------------------------------------------------------------------------

HBRUSH TdxBarFlatPainter::FlatBorderBrush() {
    TdxBarManager* m = FlatBrushManager();
    return m ? m->FlatToolbarsBorderBrush() : GetSysColorBrush(COLOR_BTNSHADOW);
}
HBRUSH TdxBarFlatPainter::FlatBackgroundBrush() {
    TdxBarManager* m = FlatBrushManager();
    return m ? m->FlatToolbarsBrush() : GetSysColorBrush(COLOR_BTNFACE);
}
HBRUSH TdxBarFlatPainter::FlatPressedBrush() {
    TdxBarManager* m = FlatBrushManager();
    return m ? m->FlatToolbarsDownedBrush() : GetSysColorBrush(COLOR_WINDOW);
}
HBRUSH TdxBarFlatPainter::FlatPressedSelectedBrush() {
    TdxBarManager* m = FlatBrushManager();
    return m ? m->FlatToolbarsDownedSelBrush() : GetSysColorBrush(COLOR_HIGHLIGHT);
}
HBRUSH TdxBarFlatPainter::FlatSelectedBrush() {
    TdxBarManager* m = FlatBrushManager();
    return m ? m->FlatToolbarsSelBrush() : GetSysColorBrush(COLOR_WINDOW);
}

// A one-pixel frame in the highlight colour; on a black button face (high
// contrast) the highlight-text colour, which stands out there.
void TdxBarFlatPainter::DrawSelectionFrame(HDC dc, const TRect& r) {
    const bool black = IsBlackButtonFace() || IsBlackFaceNotWhiteText();
    FrameWith(dc, r, GetSysColorBrush(black ? COLOR_HIGHLIGHTTEXT : COLOR_HIGHLIGHT));
}

// The caption of a floating toolbar keeps the inactive colour even while
// the main form is active.
TColor TdxBarFlatPainter::GetFloatingCaptionColor(TdxBarControl* /*barControl*/, bool /*active*/) {
    return clInactiveCaption;
}

void TdxBarFlatPainter::SubMenuDrawRecentBoundary(TdxBarSubMenuControl* /*subMenu*/, TcxCanvas* /*canvas*/,
                                                  bool /*bottom*/) {}

// The frame of resizable drop-downs.
TColor TdxBarFlatPainter::GetDropDownGripColor(HDC /*dc*/, bool /*flag*/) { return clBtnShadow; }

TcxCustomLookAndFeelPainter* TdxBarFlatPainter::GetLookAndFeelPainter() {
    return cxLookAndFeelPaintersManager()->PainterByStyle(lfsUltraFlat);
}

// A sub-menu opened from a row moves up by one pixel.
int TdxBarFlatPainter::GetBarRowIndent() { return 1; }

// A lowered button's frame: one pixel of button shadow round r, which then
// shrinks inside it (the button is drawn within the frame).
void TdxBarFlatPainter::DrawSunkenEdge(HDC dc, TRect& r) {
    FrameWith(dc, r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
}

bool TdxBarFlatPainter::DrawsGlyphBackground() { return true; }
bool TdxBarFlatPainter::IsFlatButtonLook() { return true; }
bool TdxBarFlatPainter::UsesHotGlyph() { return true; }
int TdxBarFlatPainter::GetDropDownExtraSize(TdxBarItemControl* /*control*/) { return 1; }
int TdxBarFlatPainter::GetBarBorderExtra() { return 1; }
// The grip (3), the border and two pixels.
int TdxBarFlatPainter::GetDragEdgeSizeFor(TdxBarControl* /*barControl*/) { return 3 + GetBarBorderExtra() + 2; }
int TdxBarFlatPainter::GetDropDownArrowWidth(TdxBarManager* manager) {
    return TdxBarPainter::GetDropDownArrowWidth(manager) - 1;
}
int TdxBarFlatPainter::GetLargeButtonArrowHeight(TdxBarManager* manager) {
    return TdxBarPainter::GetLargeButtonArrowHeight(manager) - 1;
}
int TdxBarFlatPainter::SubMenuGetSeparatorIndent() { return 8; }
bool TdxBarFlatPainter::BarUsesNativeColors(TCustomdxBarControl* /*barControl*/) { return true; }

HBRUSH TdxBarFlatPainter::GetToolbarBrush() { return FlatBackgroundBrush(); }
HBRUSH TdxBarFlatPainter::GetMenuBrush() { return FlatPressedBrush(); }
HBRUSH TdxBarFlatPainter::GetSelectedMenuBrush() { return FlatPressedSelectedBrush(); }
HBRUSH TdxBarFlatPainter::GetHighlightBrush() { return FlatSelectedBrush(); }

int TdxBarFlatPainter::GetEtchedStripMargin() { return (GetEtchedStripSize() - 1) / 2; }
int TdxBarFlatPainter::GetEtchedStripSize() { return 5; }
bool TdxBarFlatPainter::QuickCustUsesFlatCheck() { return true; }
void TdxBarFlatPainter::AdjustMenuItemHeight(int& value) { value += 2; }
void TdxBarFlatPainter::AdjustMenuItemWidth(int& value) { value += 9; }
int TdxBarFlatPainter::SubMenuGetCaptionBorder() { return 1; }
int TdxBarFlatPainter::SubMenuGetSeparatorHeight() { return 5; }

// Half the height less the frame; sizes of 5 and more are made even, so
// that the arrow has a tip pixel.
int TdxBarFlatPainter::CalcMenuArrowSize(int height) {
    int size = (height - 4) / 2;
    if (size >= 5 && size % 2 != 0) --size;
    return size;
}

int TdxBarFlatPainter::GetMenuMinItemHeight() { return 20; }
// The row inset by one, the icon column two narrower.
void TdxBarFlatPainter::GetMenuItemGlyphRect(const TRect& r, int iconAreaSize, TRect& glyphR) {
    glyphR = r;
    InflateRect(&glyphR, -1, -1);
    glyphR.right = glyphR.left + iconAreaSize - 2;
}
void TdxBarFlatPainter::SubMenuAdjustClientRect(TdxBarSubMenuControl* /*subMenu*/, TRect& r) {
    InflateRect(&r, -2, -2);
}

// A one-pixel line in the menu separator colour.
void TdxBarFlatPainter::DrawMenuSeparatorLine(TcxCanvas* canvas, const TRect& r) {
    const TRect line{r.left, r.top, r.right, r.top + 1};
    FillRectSolid(canvas->GetHandle(), line, GetMenuSeparatorColor(canvas, r));
}

int TdxBarFlatPainter::SubMenuGetTextHeight(TcxCanvas* canvas) { return TdxBarPainter::SubMenuGetTextHeight(canvas) + 1; }
HBRUSH TdxBarFlatPainter::SubMenuGetItemBrush(TdxBarSubMenuControl* /*subMenu*/) {
    return GetSysColorBrush(COLOR_WINDOW);
}
void TdxBarFlatPainter::GetEditBorderOffsets(int /*paintType*/, TRect& r) { r = TRect{1, 1, 1, 1}; }
int TdxBarFlatPainter::GetEditCaptionSpacingInToolbar(TdxBarItemControlDrawParams* /*drawParams*/) { return 6; }
int TdxBarFlatPainter::GetEditCaptionRightIndent() { return 5; }
void TdxBarFlatPainter::GetEditCaptionMenuMargins(int /*paintType*/, TRect& r,
                                                  TdxBarItemControlDrawParams* /*drawParams*/) {
    r = TRect{7, 0, 0, 0};
}
bool TdxBarFlatPainter::DateNavigatorHasFlatButtons() { return true; }
bool TdxBarFlatPainter::ProgressDrawsThemed() { return true; }
int TdxBarFlatPainter::GetContainerExtraWidth() { return 9; }

HBRUSH TdxBarFlatPainter::GetStaticBorderBrush(TdxBarItemControl* /*control*/, int /*borderStyle*/) {
    return GetSysColorBrush(COLOR_BTNSHADOW);
}

void TdxBarFlatPainter::FrameDroppedDownRect(TCustomdxBarControl* /*bar*/, HDC dc, const TRect& r) {
    FrameWith(dc, r, FlatBorderBrush());
}

TColor TdxBarFlatPainter::GetMenuSeparatorColor(TcxCanvas* /*canvas*/, const TRect& /*r*/) { return clBtnShadow; }

TdxBarFlatPainter* dxBarGetFlatPainter() {
    auto& painter = FlatPainterInstance();
    if (!painter && !dxBarFinalizing) painter = std::make_unique<TdxBarFlatPainter>();
    return painter.get();
}

void RegisterStyleBarPainters() {
    RegisterClass(TdxBarFlatPainter::StaticClass());
    RegisterClass(TdxBarOffice11Painter::StaticClass());
}

// The shared flat painter goes with the painters' classes; this unit ends
// before the bar unit, whose end therefore finds it gone.
void UnregisterStyleBarPainters() {
    FlatPainterInstance().reset();
    UnRegisterClass(TdxBarOffice11Painter::StaticClass());
    UnRegisterClass(TdxBarFlatPainter::StaticClass());
}

// ---------------------------------------------------------------------------
// The Office11 painter
// ---------------------------------------------------------------------------

TdxBarOffice11Painter::TdxBarOffice11Painter() { Office11AddRef(); }
TdxBarOffice11Painter::~TdxBarOffice11Painter() { Office11Release(); }

void TdxBarOffice11Painter::DrawDropDownArrow(HDC dc, const TRect& r, int direction, bool enabled, bool selected,
                                              bool /*flat*/, TColor /*color*/) {
    Office11DrawArrow(dc, r, direction == 1, enabled, selected);
}

void TdxBarOffice11Painter::DrawMenuArrow(HDC dc, const TRect& r, int direction, int size, bool selected,
                                          bool enabled, bool /*flat*/, TColor /*color*/) {
    Office11DrawArrowSized(dc, r, direction == 1, size, selected, enabled);
}

void TdxBarOffice11Painter::DrawSelectionFrame(HDC dc, const TRect& r) { Office11DrawSelectionFrame(dc, r); }

TColor TdxBarOffice11Painter::GetEnabledTextColor(TdxBarItemControl* /*control*/, bool selected, bool flat) {
    if (!selected || flat) return Office11TextColor();
    return IsWhiteButtonFace() ? clWhite : Office11CaptionTextColor();
}

void TdxBarOffice11Painter::GetInactiveTextColors(TdxBarItemControl* /*control*/, bool /*selected*/, bool /*flat*/,
                                                  TColor& color1, TColor& color2) {
    color1 = Office11DisabledTextColor();
    color2 = Office11DisabledTextColor();
}

bool TdxBarOffice11Painter::UsesFadedDisabledImages(TCustomdxBarControl* /*barControl*/) { return true; }
bool TdxBarOffice11Painter::SubMenuDrawsNonRecentPlain() { return true; }
TColor TdxBarOffice11Painter::GetFloatingCaptionColor(TdxBarControl* /*barControl*/, bool /*active*/) {
    return Office11FloatingBorderColor();
}
TColor TdxBarOffice11Painter::GetFloatingCaptionTextColor(TdxBarControl* /*barControl*/) {
    return Office11CaptionTextColor();
}
TColor TdxBarOffice11Painter::GetCaptionGlyphColor(TdxBarControl* /*barControl*/, int state) {
    switch (state) {
        case 1: return Office11CaptionButtonHotColor();
        case 2: return Office11CaptionButtonPressedColor();
        default: return Office11CaptionTextColor();
    }
}

TcxCustomLookAndFeelPainter* TdxBarOffice11Painter::GetLookAndFeelPainter() {
    return cxLookAndFeelPaintersManager()->PainterByStyle(lfsOffice11);
}

// Both back to the base answer: only the flat painter draws glyph shadows
// on its own and keeps the hot glyph plain.
bool TdxBarOffice11Painter::DrawsGlyphBackground() { return TdxBarPainter::DrawsGlyphBackground(); }
bool TdxBarOffice11Painter::UsesHotGlyph() { return TdxBarPainter::UsesHotGlyph(); }

// A pressed drop-down keeps its down look unless the palette is a scheme's.
bool TdxBarOffice11Painter::DropDownButtonStaysDown() { return !Office11UsesSchemeColors(); }

int TdxBarOffice11Painter::GetBarBorderExtra() { return TdxBarFlatPainter::GetBarBorderExtra() + GetBorderExtraWidth(); }
int TdxBarOffice11Painter::GetFrameWidth() { return 3; }
int TdxBarOffice11Painter::GetFrameHeight() { return 3; }
// The transparent band at the leading end of a docked single-border bar.
int TdxBarOffice11Painter::GetDragEdgeSizeDefault(TdxBarControl* /*barControl*/) { return 2; }

HBRUSH TdxBarOffice11Painter::GetManagerBarBrush(TdxBarManager* /*manager*/) { return Office11Brush(BrushDown); }
HBRUSH TdxBarOffice11Painter::GetToolbarBrush() { return Office11Brush(BrushMenu); }
HBRUSH TdxBarOffice11Painter::GetMenuBrush() { return Office11Brush(BrushChecked); }
HBRUSH TdxBarOffice11Painter::GetSelectedMenuBrush() { return Office11Brush(BrushCheckedHot); }
HBRUSH TdxBarOffice11Painter::GetHighlightBrush() { return Office11Brush(BrushSelected); }
int TdxBarOffice11Painter::CalcComboArrowWidth(TCustomdxBarControl* /*barControl*/, int /*textWidth*/) { return 13; }

// The floating border answers the docked border of the bar's docking style.
void TdxBarOffice11Painter::GetFloatingBorderRect(TdxBar* bar, TRect& r) { GetDockedBorderRect(bar, dsNone, r); }
int TdxBarOffice11Painter::GetFloatingBorderWidth() { return 2; }

// The main menu bar keeps no border along its length.
void TdxBarOffice11Painter::GetDockedBorderRect(TdxBar* bar, TdxBarDockingStyle dockingStyle, TRect& r) {
    TdxBarPainter::GetDockedBorderRect(bar, dockingStyle, r);
    if (!bar || !bar->IsMainMenu()) return;
    if (dockingStyle == dsTop || dockingStyle == dsBottom)
        r = TRect{0, 2, 0, 2};
    else
        r = TRect{2, 0, 2, 0};
}

HBRUSH TdxBarOffice11Painter::GetQuickControlBrush(TCustomdxBarControl* /*quickControl*/) {
    return Office11Brush(BrushMenu);
}

// The colour passed is not used: the list keeps the menus' frame.
void TdxBarOffice11Painter::DrawDropDownListBorder(HDC dc, TColor /*color*/, const TRect& r) {
    FrameWith(dc, r, Office11Brush(BrushMenuBorder));
    TRect inner = r;
    InflateRect(&inner, -1, -1);
    FrameWith(dc, inner, Office11Brush(BrushMenu));
}

bool TdxBarOffice11Painter::SubMenuShowsNonRecentBand(TdxBarItemControlDrawParams* /*drawParams*/) { return true; }
void TdxBarOffice11Painter::SubMenuAdjustClientRect(TdxBarSubMenuControl* /*subMenu*/, TRect& r) {
    InflateRect(&r, -2, -4);
}
HBRUSH TdxBarOffice11Painter::SubMenuGetItemBrush(TdxBarSubMenuControl* /*subMenu*/) {
    return Office11Brush(BrushMenu);
}
TColor TdxBarOffice11Painter::GetEditDisabledColor(TdxBarItemControl* /*control*/) { return clBtnFace; }
TColor TdxBarOffice11Painter::GetEditGrayTextColor() { return Office11DisabledTextColor(); }
int TdxBarOffice11Painter::EditButtonStyleFor(int kind) { return kind == 0 || kind == 3 ? 1 : 0; }
bool TdxBarOffice11Painter::EditShowsGlyph(TdxBarItemControlDrawParams* drawParams) {
    return drawParams && drawParams->LayoutKind == dxBarPaintTypeMenu;
}
TColor TdxBarOffice11Painter::GetDateNavigatorBackgroundColor() { return Office11DockColor1(); }
HBRUSH TdxBarOffice11Painter::GetInPlaceSubItemArrowBrush() { return Office11Brush(BrushMarkEdgeNormal); }

HBRUSH TdxBarOffice11Painter::GetStaticBorderBrush(TdxBarItemControl* /*control*/, int /*borderStyle*/) {
    return Office11Brush(BrushMenuBorder);
}
void TdxBarOffice11Painter::FrameDroppedDownRect(TCustomdxBarControl* /*bar*/, HDC dc, const TRect& r) {
    FrameWith(dc, r, Office11Brush(BrushMenuBorder));
}
TColor TdxBarOffice11Painter::GetMenuSeparatorColor(TcxCanvas* /*canvas*/, const TRect& /*r*/) {
    return Office11SeparatorColorDark();
}
int TdxBarOffice11Painter::GetBorderExtraWidth() { return 2; }
bool TdxBarOffice11Painter::DrawsOwnBackground() { return true; }

void TdxBarOffice11Painter::ItemColors(bool popupLevel, bool pressedOrDown, bool selected, bool down, TColor& start,
                                       TColor& end) {
    if (popupLevel) {
        start = end = pressedOrDown ? Office11DownColor() : Office11HotColor1();
    } else if (!pressedOrDown) {
        start = Office11HotColor1();
        end = Office11HotColor2();
    } else if (selected) {
        start = Office11PressedColor2();
        end = Office11PressedColor1();
    } else {
        start = Office11PressedColor1();
        end = Office11PressedColor2();
        if (down && start == end) start = end = Office11CheckedColor();
    }
}

