// The standard, enhanced and XP painters' answers that need no bar window:
// their measures, their look-and-feel painters, the check marks and frames
// drawn from a DC alone, the XP painter's measuring of the theme, and the
// registration of the three classes. The operations that read a bar
// window, a menu window or an item control's window are in
// ui/bars/painters/dxBarClassicPainterWindowOps.cpp.
#include "ui/bars/painters/dxBarStandardPainter.h"
#include "ui/bars/painters/dxBarXPPainter.h"
#include "ui/bars/painters/dxBarFlatPainter.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"

#include <vssym32.h>

#include <algorithm>
#include <initializer_list>

namespace {

// The polyline of a check mark at offset i from its top, in the pen
// selected into dc.
void ClassicCheckStroke(HDC dc, int x, int y, int s, int i) {
    const POINT points[3] = {{x + s, y + 2 * s + i}, {x + 3 * s, y + 4 * s + i}, {x + 8 * s, y - s + i}};
    Polyline(dc, points, 3);
}

void ClassicLine(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

TdxBarXPPainter::TMetrics& ClassicMetricsStore() {
    static TdxBarXPPainter::TMetrics metrics;
    return metrics;
}

// A part's true (or minimum) size; 0 x 0 without the class's theme.
SIZE ClassicPartSize(TdxThemedObjectType type, int part, int state, THEMESIZE kind) {
    SIZE size{};
    if (HTHEME theme = OpenCachedTheme(type))
        if (FAILED(dxUxTheme::GetThemePartSize(theme, nullptr, part, state, nullptr, kind, &size))) size = SIZE{};
    return size;
}

// The content rectangle of a part for the bounds (0, 0, 100, 100); the
// bounds themselves without the class's theme.
RECT ClassicContentOf100(TdxThemedObjectType type, int part, int state) {
    const RECT bounds{0, 0, 100, 100};
    RECT content = bounds;
    if (HTHEME theme = OpenCachedTheme(type)) {
        const TWindowDC screen(nullptr);
        if (FAILED(dxUxTheme::GetThemeBackgroundContentRect(theme, screen.Get(), part, state, &bounds, &content)))
            content = bounds;
    }
    return content;
}

}  // namespace

// ---------------------------------------------------------------------------
// The standard painter
// ---------------------------------------------------------------------------

bool TdxBarStandardPainter::IsStandardLook() { return true; }
int TdxBarStandardPainter::MarkChevronShift(TdxBarControl* /*barControl*/, const TRect& /*r*/) { return 0; }

TcxCustomLookAndFeelPainter* TdxBarStandardPainter::GetLookAndFeelPainter() {
    return cxLookAndFeelPaintersManager()->PainterByStyle(lfsFlat);
}

// A sub-menu opened from a row moves up by two pixels.
int TdxBarStandardPainter::GetBarRowIndent() { return 2; }
void TdxBarStandardPainter::GetEditTextPadding(TRect& r) { r = TRect{2, 1, 2, 1}; }
int TdxBarStandardPainter::GetDownGlyphShift(TdxBarItemControl* /*control*/) { return 1; }
int TdxBarStandardPainter::GetHotGlyphShift(TdxBarItemControl* /*control*/, bool /*down*/) { return 1; }
int TdxBarStandardPainter::GetDropDownExtraSize(TdxBarItemControl* /*control*/) { return 1; }
int TdxBarStandardPainter::GetBarBorderExtra() { return 2; }
// Two grip bars, the border and one pixel.
int TdxBarStandardPainter::GetDragEdgeSizeFor(TdxBarControl* /*barControl*/) {
    return 2 * GetBarBorderSize() + GetBarBorderExtra() + 1;
}
int TdxBarStandardPainter::SubMenuGetSeparatorIndent() { return 2; }
void TdxBarStandardPainter::GetEditTextVertPadding(int& top, int& bottom) {
    top = 0;
    bottom = 2;
}
bool TdxBarStandardPainter::BarHotTracksCaptionButtons() { return false; }
bool TdxBarStandardPainter::BarShowsMarkArrow() { return false; }
int TdxBarStandardPainter::GetFloatingSideBorder() { return 4; }
int TdxBarStandardPainter::GetFloatingTopBorder() { return 2; }
int TdxBarStandardPainter::GetFloatingBottomBorder() { return 1; }
// The system tracks the press of the floating close button.
bool TdxBarStandardPainter::BarCaptionHitTestsAsClient() { return true; }
bool TdxBarStandardPainter::BarHookUnused() { return true; }
bool TdxBarStandardPainter::SubMenuReservesRecentBoundary() { return true; }
int TdxBarStandardPainter::SubMenuGetBorderWidth() { return 2; }
bool TdxBarStandardPainter::ProgressDrawsThemed() { return true; }

void TdxBarStandardPainter::DrawDropDownListBorder(HDC dc, TColor /*color*/, const TRect& r) {
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
}

void TdxBarStandardPainter::PaintCheckMark(TdxBarItemControl* control, HDC dc, int x, int y, int scale) {
    const bool enabled = !control || !control->DrawParams() || control->DrawParams()->EnabledLook;
    DrawEmbossedCheck(dc, x, y, scale, enabled);
}

void TdxBarStandardPainter::DrawEmbossedCheck(HDC dc, int x, int y, int scale, bool enabled) {
    const int s = scale;
    auto strokes = [&](COLORREF colour, int from, int to) {
        const TPenHandle pen(CreatePen(PS_SOLID, 1, colour));
        const TSelectObject select(dc, pen.Get());
        for (int i = from; i <= to; ++i) ClassicCheckStroke(dc, x, y, s, i);
    };
    if (enabled) {
        // A black button face (high contrast) takes the mark's black and
        // white the other way round.
        const bool swap = ColorToRGB(clBtnFace) == 0;
        const COLORREF dark = swap ? RGB(255, 255, 255) : RGB(0, 0, 0);
        const COLORREF light = swap ? RGB(0, 0, 0) : RGB(255, 255, 255);
        strokes(RGB(0xC0, 0xC0, 0xC0), 0, s - 1);
        strokes(dark, s, 3 * s - 1);
        strokes(light, 3 * s, 4 * s - 1);
        const TPenHandle pen(CreatePen(PS_SOLID, 1, light));
        const TSelectObject select(dc, pen.Get());
        ClassicLine(dc, x + s - 1, y + 2 * s + 1, x + s - 1, y + 6 * s - 1);
        ClassicLine(dc, x + 8 * s, y - s + 2, x + 8 * s, y + 3 * s);
        return;
    }
    strokes(ColorToRGB(clBtnShadow), 1, 2 * s);
    const TPenHandle pen(CreatePen(PS_SOLID, 1, ColorToRGB(clBtnHighlight)));
    const TSelectObject select(dc, pen.Get());
    for (int k = 0; k < s; ++k) {
        ClassicLine(dc, x + 3 * s + 1, y + 7 * s - k - 1, x + 9 * s, y + s - k);
        ClassicLine(dc, x + 4 * s, y + 7 * s - k, x + 9 * s, y + 2 * s - k);
    }
}

// ---------------------------------------------------------------------------
// The enhanced painter
// ---------------------------------------------------------------------------

int TdxBarEnhancedPainter::GetBarBorderExtra() { return 1; }
// One grip bar, the border and two pixels.
int TdxBarEnhancedPainter::GetDragEdgeSizeFor(TdxBarControl* /*barControl*/) {
    return GetBarBorderSize() + GetBarBorderExtra() + 2;
}
int TdxBarEnhancedPainter::SubMenuGetSeparatorIndent() { return 12; }
bool TdxBarEnhancedPainter::BarShowsMarkArrow() { return true; }

// ---------------------------------------------------------------------------
// The XP painter
// ---------------------------------------------------------------------------

TdxBarXPPainter::TdxBarXPPainter() {
    TMetrics& m = ClassicMetricsStore();
    m.SeparatorWidth = ClassicPartSize(totToolBar, TP_SEPARATOR, 1, TS_MIN).cx;
    const SIZE caption = ClassicPartSize(totWindow, WP_SMALLCLOSEBUTTON, 1, TS_TRUE);
    m.CaptionButtonSize = TSize{caption.cx, caption.cy};
    const RECT split = ClassicContentOf100(totToolBar, TP_SPLITBUTTON, 1);
    m.ButtonMargin = 100 - (split.bottom - split.top);
    m.ComboArrowWidth = IsWin7OrLater ? GetSystemMetrics(SM_CYHSCROLL)
                                      : ClassicPartSize(totComboBox, CP_DROPDOWNBUTTON, 1, TS_TRUE).cx;
    const RECT edit = ClassicContentOf100(totEdit, EP_EDITTEXT, 1);
    m.EditBorderOffsets = TRect{edit.left, edit.top, 100 - edit.right, 100 - edit.bottom};
    m.GripSize = ClassicPartSize(totRebar, RP_GRIPPER, 1, TS_TRUE).cx;
    const RECT bar = ClassicContentOf100(totProgress, PP_BAR, 0);
    m.ProgressHeight = ClassicPartSize(totProgress, PP_CHUNK, 0, TS_TRUE).cy + (100 - (bar.right - bar.left));
    const SIZE gripper = ClassicPartSize(totStatus, SP_GRIPPER, 0, TS_TRUE);
    m.StatusGripperSize = TSize{gripper.cx, gripper.cy};
    m.MenuSeparatorHeight = ClassicPartSize(totToolBar, TP_SEPARATORVERT, 1, TS_TRUE).cy;
}

const TdxBarXPPainter::TMetrics& TdxBarXPPainter::Metrics() { return ClassicMetricsStore(); }

namespace {

// The XP painter's class-level themed routines, as the base painter's wing
// asks for them (IdxBarThemedBackgroundPainter); one object for all XP
// painters, as the routines keep no state of a painter.
class TXPThemedBackground final : public IdxBarThemedBackgroundPainter {
public:
    bool QueryInterface(const TGUID& /*iid*/, void*& /*obj*/) override { return false; }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void DrawThemedBarBackground(TCustomdxBarControl* control, HDC dc, const TRect& r) override {
        TdxBarXPPainter::DrawThemedBarBackground(control, dc, r);
    }
    TSize GetThemedSizeGripSize() override { return TdxBarXPPainter::GetThemedSizeGripSize(); }
    void DrawThemedSizeGrip(HDC dc, const TRect& r) override { TdxBarXPPainter::DrawThemedSizeGrip(dc, r); }
};

TXPThemedBackground xpThemedBackground;

}  // namespace

bool TdxBarXPPainter::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarFadingPainter::IID) {
        obj = static_cast<IdxBarFadingPainter*>(this);
        return true;
    }
    if (iid == IdxBarThemedBackgroundPainter::IID) {
        obj = static_cast<IdxBarThemedBackgroundPainter*>(&xpThemedBackground);
        return true;
    }
    return TdxBarPainter::GetInterface(iid, obj);
}

bool TdxBarXPPainter::UsesOpaqueFadeImages() { return true; }
bool TdxBarXPPainter::BarRequiresDoubleBuffering() { return true; }
bool TdxBarXPPainter::UsesFadedDisabledImages(TCustomdxBarControl* /*barControl*/) { return true; }
bool TdxBarXPPainter::DrawsOpenSubItemHot(TdxBarItemControl* control) { return control && control->IsInMainMenuBar(); }

TcxCustomLookAndFeelPainter* TdxBarXPPainter::GetLookAndFeelPainter() {
    return cxLookAndFeelPaintersManager()->PainterByStyle(lfsNative);
}

int TdxBarXPPainter::GetDownGlyphShift(TdxBarItemControl* /*control*/) { return 1; }
// A glyph never moves twice: a down glyph has moved already.
int TdxBarXPPainter::GetHotGlyphShift(TdxBarItemControl* /*control*/, bool down) { return down ? 0 : 1; }
bool TdxBarXPPainter::DrawsGlyphBackground() { return true; }
int TdxBarXPPainter::GetBarBorderExtra() { return 0; }
// The grip, the border and two pixels.
int TdxBarXPPainter::GetDragEdgeSizeFor(TdxBarControl* /*barControl*/) {
    return GetBarBorderSize() + GetBarBorderExtra() + 2;
}
int TdxBarXPPainter::GetBarBorderSize() { return Metrics().GripSize; }
int TdxBarXPPainter::GetDropDownArrowWidth(TdxBarManager* manager) {
    return TdxBarPainter::GetDropDownArrowWidth(manager) + 3;
}
int TdxBarXPPainter::GetLargeButtonArrowHeight(TdxBarManager* manager) {
    return TdxBarPainter::GetLargeButtonArrowHeight(manager) + 3;
}
bool TdxBarXPPainter::UsesThemedBackground() { return true; }
bool TdxBarXPPainter::DrawsOwnBackground() { return true; }

// The manager's themed toolbar brush: any live manager's, since it depends
// only on the theme.
HBRUSH TdxBarXPPainter::GetToolbarBrush() {
    TdxBarManagerList* list = dxBarManagerList();
    if (list && list->Count() > 0)
        if (HBRUSH brush = list->GetManager(0)->ThemedToolbarBrush()) return brush;
    return GetSysColorBrush(COLOR_BTNFACE);
}

int TdxBarXPPainter::CalcComboArrowWidth(TCustomdxBarControl* /*barControl*/, int /*textWidth*/) {
    return Metrics().ComboArrowWidth;
}
int TdxBarXPPainter::GetEtchedStripMargin() { return (GetEtchedStripSize() - 1) / 2; }
int TdxBarXPPainter::GetEtchedStripSize() { return Metrics().SeparatorWidth; }
int TdxBarXPPainter::GetFloatingBorderWidth() { return 0; }
bool TdxBarXPPainter::BarFillsFloatingCaption() { return true; }
void TdxBarXPPainter::GetCaptionButtonSize(TSize& size) { size = Metrics().CaptionButtonSize; }
bool TdxBarXPPainter::QuickCustUsesFlatCheck() { return true; }
bool TdxBarXPPainter::IsFlatButtonState() { return true; }
int TdxBarXPPainter::GetGlyphPaddingY() { return Metrics().ButtonMargin; }
int TdxBarXPPainter::GetGlyphPaddingX() { return Metrics().ButtonMargin; }
void TdxBarXPPainter::AdjustMenuItemHeight(int& value) { value += 1; }
// The combo button keeps no border of its own.
int TdxBarXPPainter::GetEditLeftIndent(TdxBarControl* /*barControl*/, int /*parts*/) { return 0; }
int TdxBarXPPainter::SubMenuGetCaptionBorder() { return 1; }
int TdxBarXPPainter::SubMenuGetSeparatorHeight() { return Metrics().MenuSeparatorHeight; }
int TdxBarXPPainter::GetSeparatorLineWidth() { return Metrics().MenuSeparatorHeight; }

// A drop-down list's entries as the flat style draws them.
void TdxBarXPPainter::DrawDropDownListItem(TdxBarItem* item, TcxCanvas* canvas, int interior, int state,
                                           const TRect& r, int index) {
    if (TdxBarFlatPainter* flat = dxBarGetFlatPainter())
        flat->DrawDropDownListItem(item, canvas, interior, state, r, index);
    else
        TdxBarPainter::DrawDropDownListItem(item, canvas, interior, state, r, index);
}
void TdxBarXPPainter::SubMenuAdjustClientRect(TdxBarSubMenuControl* /*subMenu*/, TRect& r) {
    InflateRect(&r, -2, -2);
}
HBRUSH TdxBarXPPainter::SubMenuGetItemBrush(TdxBarSubMenuControl* /*subMenu*/) {
    return GetSysColorBrush(COLOR_MENU);
}

TColor TdxBarXPPainter::GetEditWindowColor(TdxBarItemControl* /*control*/) {
    return dxBarThemedEditFill(OpenCachedTheme(totEdit), dxBarThemedEditNormal);
}
TColor TdxBarXPPainter::GetEditDisabledColor(TdxBarItemControl* /*control*/) {
    return dxBarThemedEditFill(OpenCachedTheme(totEdit), dxBarThemedEditDisabled);
}
TColor TdxBarXPPainter::GetEditTextColor() {
    return dxBarThemedEditText(OpenCachedTheme(totEdit), dxBarThemedEditNormal);
}
TColor TdxBarXPPainter::GetEditGrayTextColor() {
    return dxBarThemedEditText(OpenCachedTheme(totEdit), dxBarThemedEditDisabled);
}
void TdxBarXPPainter::GetEditBorderOffsets(int /*paintType*/, TRect& r) { r = Metrics().EditBorderOffsets; }
int TdxBarXPPainter::GetEditCaptionSpacingInToolbar(TdxBarItemControlDrawParams* /*drawParams*/) { return 6; }
int TdxBarXPPainter::GetEditCaptionRightIndent() { return 5; }
void TdxBarXPPainter::GetEditCaptionMenuMargins(int /*paintType*/, TRect& r, TdxBarItemControlDrawParams* /*drawParams*/) {
    r = TRect{5, 0, 0, 0};
}
int TdxBarXPPainter::GetEllipsisLift(int size) { return 2 * size; }
void TdxBarXPPainter::GetEllipsisButtonMargins(int /*paintType*/, TRect& r) { r = TRect{1, 1, 1, 1}; }

// The taller of the caption close button with a margin and the size grip.
int TdxBarXPPainter::GetPopupNonClientHeight() {
    return std::max(dxBarThemedCloseButtonExtent().cy + 4, dxBarThemedGripExtent().cy + 1);
}
bool TdxBarXPPainter::DateNavigatorHasFlatButtons() { return true; }
void TdxBarXPPainter::GetSpinButtonMargins(int /*paintType*/, TRect& r) { r = TRect{}; }

TColor TdxBarXPPainter::GetProgressBarColor() {
    COLORREF colour = 0;
    if (HTHEME theme = OpenCachedTheme(totProgress))
        if (SUCCEEDED(dxUxTheme::GetThemeColor(theme, PP_CHUNK, 0, TMT_FILLCOLOR, &colour)))
            return static_cast<TColor>(colour);
    return TdxBarPainter::GetProgressBarColor();
}
int TdxBarXPPainter::GetProgressBarMinHeight(TdxBarItemControl* /*control*/) { return Metrics().ProgressHeight; }

// The check mark of the flat look: black (white on a white face, or on a
// black face with other than white text) strokes two scale units thick; a
// disabled mark in button shadow, one pixel lower.
void TdxBarXPPainter::PaintCheckMark(TdxBarItemControl* control, HDC dc, int x, int y, int scale) {
    const bool enabled = !control || !control->DrawParams() || control->DrawParams()->EnabledLook;
    COLORREF colour = IsWhiteButtonFace() || IsBlackFaceNotWhiteText() ? RGB(255, 255, 255) : RGB(0, 0, 0);
    if (!enabled) colour = ColorToRGB(clBtnShadow);
    const TPenHandle pen(CreatePen(PS_SOLID, 1, colour));
    const TSelectObject select(dc, pen.Get());
    const int first = enabled ? 0 : 1;
    for (int i = first; i < first + 2 * scale; ++i) ClassicCheckStroke(dc, x, y, scale, i);
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

void RegisterClassicBarPainters() {
    RegisterClass(TdxBarStandardPainter::StaticClass());
    RegisterClass(TdxBarEnhancedPainter::StaticClass());
    RegisterClass(TdxBarXPPainter::StaticClass());
}

void UnregisterClassicBarPainters() {
    UnRegisterClass(TdxBarXPPainter::StaticClass());
    UnRegisterClass(TdxBarEnhancedPainter::StaticClass());
    UnRegisterClass(TdxBarStandardPainter::StaticClass());
}
