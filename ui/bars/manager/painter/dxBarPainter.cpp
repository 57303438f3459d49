/*
 * Supplies the default measurements, colours and drawing steps for bar windows, menus and item
 * controls, mostly as small virtual methods that return a constant, forward to a sibling or do
 * nothing. The larger rules are built from these small ones through virtual calls, so overriding
 * one answer, such as IsFlatButtonLook or UsesThemedBackground, also changes the methods here that
 * ask it. Rectangles and sizes come from the caller and go back through reference parameters,
 * while painting ends in GDI calls or the dxBar drawing helpers. Bar backgrounds and size grips
 * try the themed interface first and fall back to plain drawing. Nothing is kept between calls.
 */
#include "ui/bars/manager/painter/dxBarPainter.h"

#include "platform/controls/forms.h"
#include "platform/graphics/colors.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"

#include <vssym32.h>

namespace {

// The painter's themed routines when it has them (the XP painter's).
IdxBarThemedBackgroundPainter* ThemedBackgroundPainter(TdxBarPainter* painter) {
    // The pointer is used only when GetInterface returns true, so a painter without the interface
    // yields null and its callers go on to their plain path.
    void* themed = nullptr;
    return painter->GetInterface(IdxBarThemedBackgroundPainter::IID, themed)
               ? static_cast<IdxBarThemedBackgroundPainter*>(themed)
               : nullptr;
}

// The height of "0" in the canvas's font.
int DigitHeight(TcxCanvas* canvas) {
    // GetTextExtentPoint32W measures with whatever font the device context holds, so the canvas's
    // own font has to be selected first. If measuring fails, size keeps its zeroes and the height
    // is 0.
    canvas->NativeCanvas()->SelectObjects();
    SIZE size{};
    GetTextExtentPoint32W(canvas->GetHandle(), L"0", 1, &size);
    return size.cy;
}

}  // namespace

// Only the base class is registered here. UnregisterBarPainters must name the same class to undo
// it.
void RegisterBarPainters() { RegisterClass(TdxBarPainter::StaticClass()); }

void UnregisterBarPainters() { UnRegisterClass(TdxBarPainter::StaticClass()); }

// ---------------------------------------------------------------------------
// Identity and shared services
// ---------------------------------------------------------------------------

bool TdxBarPainter::SupportsFading() {
    void* fading = nullptr;
    // Only the presence of the interface counts; the pointer itself is not used. A descendant
    // therefore turns fading on by answering IdxBarFadingPainter, without overriding this method.
    return GetInterface(IdxBarFadingPainter::IID, fading);
}

TcxCustomLookAndFeelPainter* TdxBarPainter::GetLookAndFeelPainter() {
    return cxLookAndFeelPaintersManager()->PainterByStyle(lfsStandard);
}

void TdxBarPainter::AssignManagerLookAndFeel(TdxBarManager* manager, TcxLookAndFeel* lookAndFeel) {
    // A null manager is accepted and simply leaves nothing to do.
    if (manager) manager->ApplyLookAndFeel(lookAndFeel);
}

bool TdxBarPainter::IsStandardLook() { return false; }
bool TdxBarPainter::BarHookUnused() { return false; }
void TdxBarPainter::SubMenuHookUnused() {}
void TdxBarPainter::BarHookUnusedDraw() {}
bool TdxBarPainter::IsHintAllowed() { return true; }
bool TdxBarPainter::DrawsOwnBackground() { return false; }
bool TdxBarPainter::GlyphFrameFillsGlyphArea() { return false; }

// ---------------------------------------------------------------------------
// Bar window non-client metrics
// ---------------------------------------------------------------------------

int TdxBarPainter::GetFrameWidth() { return GetSystemMetrics(SM_CXFRAME); }
int TdxBarPainter::GetFrameHeight() { return GetSystemMetrics(SM_CYFRAME); }
int TdxBarPainter::GetDragEdgeSizeDefault(TdxBarControl* /*barControl*/) { return 0; }
int TdxBarPainter::GetDragEdgeSizeFor(TdxBarControl* /*barControl*/) { return 0; }
int TdxBarPainter::GetBarBorderExtra() { return 0; }
int TdxBarPainter::GetBarBorderSize() { return 3; }
void TdxBarPainter::GetDockedBorderRect(TdxBar* /*bar*/, TdxBarDockingStyle /*dockingStyle*/, TRect& r) {
    // The rectangle carries four border widths, one for each side, and not coordinates. The base
    // gives the same widths whatever the docking style.
    r = TRect{2, 2, 2, 2};
}
void TdxBarPainter::GetFloatingBorderRect(TdxBar* /*bar*/, TRect& r) {
    // Asking the virtual width lets a descendant change all four sides by overriding
    // GetFloatingBorderWidth alone. As with the docked border, the result holds widths and not a
    // position.
    const int b = GetFloatingBorderWidth();
    r = TRect{b, b, b, b};
}
int TdxBarPainter::GetFloatingBorderWidth() { return 1; }
int TdxBarPainter::GetFloatingSideBorder() { return 0; }
int TdxBarPainter::GetFloatingTopBorder() { return 0; }
int TdxBarPainter::GetFloatingBottomBorder() { return 0; }
int TdxBarPainter::GetSmallCaptionHeight() { return dxSystemInfo()->NonClientMetrics().iSmCaptionHeight; }
int TdxBarPainter::GetFloatingCaptionHeight(TdxBarControl* /*barControl*/) { return GetSmallCaptionHeight() + 1; }
void TdxBarPainter::GetFloatingCaptionRect(TdxBarControl* /*barControl*/, const TRect& r, TRect& result) {
    result = r;
    // The frame is taken off all sides first, then the bottom is set again from the new top. With
    // a frame of 4 by 4 and a caption height of 20, a window of (0, 0, 200, 100) gives (4, 4, 196,
    // 24).
    InflateRect(&result, -GetFrameWidth(), -GetFrameHeight());
    result.bottom = result.top + GetSmallCaptionHeight();
}
bool TdxBarPainter::BarFillsFloatingCaption() { return false; }
void TdxBarPainter::GetCaptionButtonSize(TSize& size) { size.cx = size.cy = GetSmallCaptionHeight(); }
int TdxBarPainter::GetAutoAlignOffset() { return 0; }
int TdxBarPainter::GetBarRowIndent() { return 0; }
int TdxBarPainter::GetDockRowExtra() { return 0; }
void TdxBarPainter::GetBarControlMargins(TRect& r) { r = TRect{}; }
int TdxBarPainter::GetPopupFrameSize() { return 2; }
int TdxBarPainter::GetMenuTextHeight(TcxCanvas* canvas) {
    // The canvas's font, not whichever font its device context holds now.
    canvas->NativeCanvas()->SelectObjects();
    TEXTMETRICW metrics{};
    GetTextMetricsW(canvas->GetHandle(), &metrics);
    // Six pixels are added to the font height, so a tmHeight of 13 gives 19. The zeroed metrics
    // make a failed query return 6 and not a random value.
    return metrics.tmHeight + 6;
}
bool TdxBarPainter::BarCaptionHitTestsAsClient() { return false; }
void TdxBarPainter::BarBeforeResize(HDC /*dc*/, const TRect& /*r*/, bool /*flag*/) {}
bool TdxBarPainter::BarRequiresDoubleBuffering() { return false; }
bool TdxBarPainter::BarPaintsNonClientArea() { return false; }
void TdxBarPainter::BarDrawNonClientArea(TdxBarControl* /*barControl*/, HDC /*dc*/) {}
bool TdxBarPainter::BarHotTracksCaptionButtons() { return true; }
bool TdxBarPainter::BarShowsMarkArrow() { return true; }
bool TdxBarPainter::BarUsesNativeColors(TCustomdxBarControl* /*barControl*/) { return false; }

// ---------------------------------------------------------------------------
// Bar window background and brushes
// ---------------------------------------------------------------------------

void TdxBarPainter::BarFillThemedBackground(TCustomdxBarControl* control, HDC dc, const TRect& r,
                                            const TRect& originR, const TRect& /*themeR*/, HBRUSH brush, TColor color) {
    // The themed route needs a control, a painter that asks for it and usable themes, tested in
    // that order before the interface is looked up. If one of these is missing, control falls
    // through to the plain fill, so the area is painted on either route.
    if (control && UsesThemedBackground() && AreThemesUsable())
        if (IdxBarThemedBackgroundPainter* themed = ThemedBackgroundPainter(this)) {
            themed->DrawThemedBarBackground(control, dc, r);
            return;
        }
    dxBarPaintBackground(dc, r, originR, brush, color, nullptr);
}

void TdxBarPainter::DockFillBackground(TdxDockControl* /*dockControl*/, HDC dc, const TRect& r,
                                       const TRect& originR, const TRect& /*themeR*/, HBRUSH brush, TColor color) {
    // Dock sites have no themed branch in the base: even when UsesThemedBackground is true, a
    // descendant that wants a themed dock site must override this method.
    dxBarPaintBackground(dc, r, originR, brush, color, nullptr);
}

bool TdxBarPainter::UsesThemedBackground() { return false; }
// The manager is dereferenced without a test, so callers must pass one.
HBRUSH TdxBarPainter::GetManagerBarBrush(TdxBarManager* manager) { return manager->FlatToolbarsBrush(); }
// The system owns the brushes that GetSysColorBrush returns; callers must not delete them.
HBRUSH TdxBarPainter::GetToolbarBrush() { return GetSysColorBrush(COLOR_BTNFACE); }
HBRUSH TdxBarPainter::GetBarWindowBrush(TdxBarControl* /*barControl*/) { return GetToolbarBrush(); }
HBRUSH TdxBarPainter::GetMenuBrush() { return dxBarHalftoneBrush(); }
HBRUSH TdxBarPainter::GetSelectedMenuBrush() { return GetSysColorBrush(COLOR_BTNFACE); }
HBRUSH TdxBarPainter::GetHighlightBrush() { return GetSysColorBrush(COLOR_HIGHLIGHT); }
HBRUSH TdxBarPainter::GetQuickControlBrush(TCustomdxBarControl* /*quickControl*/) {
    // This passes a null bar control, so an override of GetBarWindowBrush must cope with null.
    return GetBarWindowBrush(nullptr);
}
// Doubling and subtracting one always gives an odd width: a textWidth of 6 gives 11.
int TdxBarPainter::CalcComboArrowWidth(TCustomdxBarControl* /*barControl*/, int textWidth) { return 2 * textWidth - 1; }

int TdxBarPainter::CalcEditTextHeight(TCustomdxBarControl* /*barControl*/, int textHeight) {
    TRect borders{}, padding{};
    GetEditBorderOffsets(0, borders);
    GetEditTextPadding(padding);
    int top = padding.top, bottom = padding.bottom;
    GetEditTextVertPadding(top, bottom);
    // The vertical padding is added and then subtracted again, so the total is the text height
    // plus the borders plus the full padding, whatever GetEditTextVertPadding returns. With the
    // base values a text height of 13 gives 13 + 2 + 2 + (2 + 2) + (5 - 4) = 22.
    return textHeight + borders.top + borders.bottom + top + bottom +
           ((padding.top + padding.bottom) - (top + bottom));
}

void TdxBarPainter::GetEditBorderOffsets(int /*paintType*/, TRect& r) { r = TRect{2, 2, 2, 2}; }
void TdxBarPainter::GetEditTextPadding(TRect& r) { r = TRect{2, 2, 2, 3}; }
void TdxBarPainter::GetEditTextVertPadding(int& top, int& bottom) { top = bottom = 2; }

// ---------------------------------------------------------------------------
// Bar window parts
// ---------------------------------------------------------------------------

int TdxBarPainter::GetEtchedStripSize() { return 6; }
// Half of what the strip leaves beside a two-pixel part: a size of 6 gives a margin of 2. It
// follows an overridden GetEtchedStripSize.
int TdxBarPainter::GetEtchedStripMargin() { return (GetEtchedStripSize() - 2) / 2; }

void TdxBarPainter::FillFloatingCaption(TdxBarControl* /*barControl*/, HDC dc, const TRect& r, HBRUSH brush) {
    FillRect(dc, &r, brush);
}

TColor TdxBarPainter::GetFloatingCaptionColor(TdxBarControl* /*barControl*/, bool /*active*/) {
    const TCustomForm* mainForm = Application->MainForm();
    // The choice depends on the application's main form and not on the active argument. Without a
    // main form the inactive colour is used.
    return mainForm && mainForm->Active() ? clActiveCaption : clInactiveCaption;
}

TColor TdxBarPainter::GetFloatingCaptionTextColor(TdxBarControl* /*barControl*/) { return clCaptionText; }
TColor TdxBarPainter::GetCaptionGlyphColor(TdxBarControl* /*barControl*/, int /*state*/) { return clCaptionText; }

void TdxBarPainter::BarDrawCaptionDropDown(TdxBarControl* barControl, HDC dc, const TRect& r) {
    // The two methods are separate virtual operations, so a descendant can replace the glyph and
    // keep this step, or add to this step and reuse the glyph.
    DrawCaptionDropDownGlyph(barControl, dc, r);
}

void TdxBarPainter::DrawCaptionDropDownGlyph(TdxBarControl* barControl, HDC dc, const TRect& r) {
    // Halves rounded up.
    const int x = (r.left + r.right - 7) / 2;
    // The 4 is the height of the glyph's rows, and an odd sum moves the glyph down by one. For r =
    // (0, 0, 17, 16), x is 5 and y is 12 / 2 = 6; with a bottom of 17 the sum is 13 and y becomes
    // 7.
    const int sum = r.top + r.bottom - 4;
    const int y = sum / 2 + (sum % 2 != 0 ? 1 : 0);
    // A triangle pointing down, with its tip three pixels below the middle of its top edge. For x
    // = 5 and y = 6 the corners are (5, 6), (11, 6) and (8, 9).
    const POINT points[3] = {{x, y}, {x + 6, y}, {x + 3, y + 3}};
    const TColor color = GetCaptionGlyphColor(barControl, 0);
    dxBarFillPolygon(dc, points, 2, color, color);
}

void TdxBarPainter::BarDrawCaptionButtons(TdxBarControl* /*barControl*/, HDC /*dc*/, const TRect& /*r*/) {}
void TdxBarPainter::BarDrawDockedBorder(TdxBarControl* /*barControl*/, HDC /*dc*/, const TRect& /*r*/,
                                        HBRUSH /*brush*/) {}
void TdxBarPainter::BarFrameFloatingWindow(TdxBarControl* /*barControl*/, HDC /*dc*/, const TRect& /*r*/,
                                           const TRect& /*clientR*/, HBRUSH /*brush*/) {}
void TdxBarPainter::DrawMenuBarWindowButton(TdxBarControl* /*barControl*/, int /*button*/, int /*state*/,
                                            HDC /*dc*/, const TRect& /*r*/) {}

void TdxBarPainter::DrawSizeGripGlyph(TCustomdxBarControl* /*control*/, HDC dc, const TRect& r, HBRUSH /*brush*/) {
    // GetSizeGripSize makes the same test. Keep the two in step, or a grip drawn by the theme
    // would be given the size of the plain one, or the reverse.
    if (UsesThemedBackground() && AreThemesUsable())
        if (IdxBarThemedBackgroundPainter* themed = ThemedBackgroundPainter(this)) {
            themed->DrawThemedSizeGrip(dc, r);
            return;
        }
    dxBarDrawSizeGrip(dc, r);
}

void TdxBarPainter::GetSizeGripMargins(TRect& r) { r = TRect{}; }
int TdxBarPainter::GetSizeGripIndent() { return 2; }

void TdxBarPainter::GetSizeGripSize(TdxBarManager* /*manager*/, TSize& size) {
    if (UsesThemedBackground() && AreThemesUsable())
        if (IdxBarThemedBackgroundPainter* themed = ThemedBackgroundPainter(this)) {
            size = themed->GetThemedSizeGripSize();
            return;
        }
    // Without a theme the grip takes the system's scroll bar measures, so it follows the user's
    // display settings.
    size.cx = GetSystemMetrics(SM_CXHSCROLL);
    size.cy = GetSystemMetrics(SM_CYHSCROLL);
}

int TdxBarPainter::GetMarkSize(TdxBarControl* /*barControl*/) { return 11; }
void TdxBarPainter::DrawMarkBackground(TdxBarControl* /*barControl*/, HDC /*dc*/, const TRect& /*r*/, int /*state*/,
                                       HBRUSH /*brush*/) {}
int TdxBarPainter::MarkChevronShift(TdxBarControl* /*barControl*/, const TRect& r) {
    // Only marks less than 17 pixels high are shifted: a height of 16 gives 1, a height of 17
    // gives 0.
    return r.bottom - r.top < 17 ? 1 : 0;
}
int TdxBarPainter::GetMarkArrowColorIndex(TdxBarControl* /*barControl*/) { return COLOR_BTNTEXT; }

// ---------------------------------------------------------------------------
// Quick customization popup
// ---------------------------------------------------------------------------

void TdxBarPainter::CalcQuickCustCheckRect(TdxBarItemControl* /*control*/, HDC /*dc*/, TRect& checkR,
                                           TRect& contentR, bool /*selected*/) {
    // The check area is made square from its height, and the content starts where it ends. The
    // incoming checkR.right is ignored: a checkR from left 0 with a height of 19 ends at 19, which
    // becomes contentR.left.
    checkR.right = checkR.left + (checkR.bottom - checkR.top);
    contentR.left = checkR.right;
}
void TdxBarPainter::DrawQuickCustCheck(TdxBarItemControl* /*control*/, HDC /*dc*/, const TRect& /*r*/,
                                       const TRect& /*checkR*/, bool /*selected*/) {}
bool TdxBarPainter::QuickCustUsesFlatCheck() { return false; }

// ---------------------------------------------------------------------------
// Menu windows
// ---------------------------------------------------------------------------

int TdxBarPainter::SubMenuGetBorderWidth() { return 1; }
int TdxBarPainter::SubMenuGetContentMargin() { return 1; }
// Made of the two virtual widths, 1 + 1 = 2 in the base, so overriding either one carries through.
int TdxBarPainter::SubMenuGetBorderExtra() { return SubMenuGetContentMargin() + SubMenuGetBorderWidth(); }
void TdxBarPainter::SubMenuGetBorderRect(TdxBarSubMenuControl* /*subMenu*/, TRect& r) {
    const int b = SubMenuGetBorderWidth();
    r = TRect{b, b, b, b};
}
// The inset of 3 is fixed and does not follow SubMenuGetBorderExtra; a descendant with another
// border width has to override this as well. A client area of 100 by 50 becomes 94 by 44.
void TdxBarPainter::SubMenuAdjustClientRect(TdxBarSubMenuControl* /*subMenu*/, TRect& r) { InflateRect(&r, -3, -3); }
int TdxBarPainter::SubMenuGetCaptionBorder() { return 2; }
int TdxBarPainter::SubMenuGetSeparatorHeight() { return 10; }
int TdxBarPainter::SubMenuGetSeparatorIndent() { return 0; }
int TdxBarPainter::GetMenuMinItemHeight() { return 19; }
// The integer division comes first, so the width moves in steps: every height from 16 to 19 gives
// 4 * 3 + 1 = 13.
int TdxBarPainter::CalcMenuArrowWidth(int height) { return height / 4 * 3 + 1; }
int TdxBarPainter::CalcMenuArrowSize(int height) { return (height - 6) / 2; }

void TdxBarPainter::SubMenuCalcArrowSizes(TcxCanvas* canvas, int textSize, int& width, int& height) {
    width = CalcMenuArrowWidth(textSize);
    height = DigitHeight(canvas) + 1;
    const int size = CalcMenuArrowSize(height);
    // An odd arrow size is brought down to the even one below by shortening the height. A digit
    // height of 15 gives a height of 16 and a size of 5, so the height becomes 14, for which
    // CalcMenuArrowSize returns 4. A digit height of 13 gives 14 at once and stays.
    if (size % 2 != 0) height = 2 * size + 4;
}

int TdxBarPainter::SubMenuGetTextHeight(TcxCanvas* canvas) { return GetMenuTextHeight(canvas); }
bool TdxBarPainter::SubMenuShowsNonRecentBand(TdxBarItemControlDrawParams* /*drawParams*/) { return false; }
bool TdxBarPainter::SubMenuReservesRecentBoundary() { return false; }
bool TdxBarPainter::SubMenuDrawsNonRecentPlain() { return false; }

void TdxBarPainter::SubMenuAdjustItemBrush(TdxBarSubMenuControl* subMenu, HBRUSH& brush) {
    // BarHotTracksCaptionButtons is true in the base, so the caller's brush is replaced there. A
    // descendant that returns false keeps the incoming brush, and with it this method's only
    // effect is gone.
    if (BarHotTracksCaptionButtons()) brush = SubMenuGetItemBrush(subMenu);
}

HBRUSH TdxBarPainter::SubMenuGetItemBrush(TdxBarSubMenuControl* /*subMenu*/) {
    // The brush value of a system colour, which FillRect takes for it.
    return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
}

void TdxBarPainter::SubMenuDrawBeforeItems(TdxBarSubMenuControl* /*subMenu*/, TcxCanvas* /*canvas*/, bool /*flag*/) {}
void TdxBarPainter::SubMenuDrawItemSelection(TdxBarSubMenuControl* /*subMenu*/, TdxBarItemControl* /*control*/,
                                             HDC /*dc*/, const TRect& /*r*/, int /*index*/) {}

void TdxBarPainter::DrawMenuSeparatorLine(TcxCanvas* canvas, const TRect& r) {
    // DrawEdge wants a rectangle it may write to, hence the copy of the const argument. The etched
    // top edge is two lines thick, which agrees with GetSeparatorLineWidth.
    TRect edge = r;
    DrawEdge(canvas->GetHandle(), &edge, EDGE_ETCHED, BF_TOP);
}

bool TdxBarPainter::SubMenuScrollButtonsFilled() { return true; }
int TdxBarPainter::GetScrollArrowSize(int height) { return height / 3 - 1; }

void TdxBarPainter::FillArrowShape(TcxCanvas* canvas, const TRect& r, TColor color) {
    // A TColor may name a system colour, whereas CreateSolidBrush needs a real RGB value, so the
    // colour is converted first.
    const TBrushHandle brush(CreateSolidBrush(ColorToRGB(color)));
    FillRect(canvas->GetHandle(), &r, brush.Get());
}

// ---------------------------------------------------------------------------
// Items: glyph areas, captions and pressed shifts
// ---------------------------------------------------------------------------

bool TdxBarPainter::AllowsLargeIcons() { return true; }

// A toolbar button's glyph area is the glyph with these paddings: a 16-pixel
// glyph gets 23 x 22.
int TdxBarPainter::GetGlyphPaddingY() { return 6; }
int TdxBarPainter::GetGlyphPaddingX() { return 7; }
int TdxBarPainter::CalcButtonHeightForGlyph(int glyphSize, int /*textSize*/) { return glyphSize + GetGlyphPaddingY(); }
int TdxBarPainter::CalcButtonWidthForGlyph(int glyphSize, int /*textSize*/) { return glyphSize + GetGlyphPaddingX(); }

void TdxBarPainter::CalcButtonSizeForGlyph(int glyphSize, int textSize, TSize& size) {
    // Both sides go through the virtual methods, so an override of one measure or of one padding
    // reaches this size too. The base ignores textSize.
    size = TSize{CalcButtonWidthForGlyph(glyphSize, textSize), CalcButtonHeightForGlyph(glyphSize, textSize)};
}

// What a button-like control adds to its large glyph's height and width.
int TdxBarPainter::GetLargeButtonPaddingY() { return 6; }
int TdxBarPainter::GetLargeButtonPaddingX() { return 10; }
void TdxBarPainter::GetBarCornerSize(TSize& size) { size = TSize{5, 3}; }

void TdxBarPainter::GetCaptionMargins(TRect& r) { r = TRect{4, 0, 0, 0}; }
void TdxBarPainter::GetCaptionIndent(TdxBarItemControlDrawParams* /*drawParams*/, TRect& r) { r = TRect{3, 0, 3, 0}; }

void TdxBarPainter::GetCaptionHeight(TdxBarItemControlDrawParams* drawParams, TRect& r) {
    TcxCanvas* canvas = drawParams->DrawCanvas;
    canvas->NativeCanvas()->SelectObjects();
    // DT_CALCRECT only measures and draws nothing. The left and top of r are kept, while the right
    // and bottom are replaced to fit one line of text, so r returns the caption's width as well as
    // its height.
    RECT calc = r;
    const std::wstring& text = drawParams->CaptionText;
    ::DrawTextW(canvas->GetHandle(), text.c_str(), static_cast<int>(text.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
    r = TRect{calc.left, calc.top, calc.right, calc.bottom};
}

TdxBarGlyphLayout TdxBarPainter::GetGlyphLayout(TdxBarItemControlDrawParams* drawParams) {
    TdxBarItemControl* control = drawParams->OwnerControl;
    // Only a button-like control drawn at glyph scale 2 whose item is a TdxBarLargeButton chooses
    // its own layout. If one of these conditions fails, including a null control or a failed cast,
    // the glyph goes to the left.
    if (drawParams->GlyphScale() == 2 && control && control->IsButtonLike())
        if (auto* button = dynamic_cast<TdxBarLargeButton*>(control->GetItem())) return button->GlyphLayout();
    return glLeft;
}

// Forwards to IsFlatButtonLook, but the two can be overridden apart. ShiftPressedContent and
// IsButtonArrowDrawnPressed rely on that difference.
bool TdxBarPainter::IsFlatButtonState() { return IsFlatButtonLook(); }
bool TdxBarPainter::RepaintsOnMouseLeave() { return IsFlatButtonLook(); }

void TdxBarPainter::ShiftPressedContent(bool down, bool pressed, TRect& r) {
    if (IsFlatButtonLook()) return;
    if (down || pressed) OffsetRect(&r, 1, 1);
    // A control that is both down and pressed moves a second pixel, so its content ends up at (2,
    // 2); one that is only down or only pressed moves by (1, 1). A painter whose IsFlatButtonState
    // is true while IsFlatButtonLook is false keeps to the single step.
    if (down && pressed && !IsFlatButtonState()) OffsetRect(&r, 1, 1);
}

void TdxBarPainter::ShiftPressedRect(bool pressed, TRect& r) {
    if (pressed && !IsFlatButtonLook()) OffsetRect(&r, 1, 1);
}

bool TdxBarPainter::IsFlatTextLook() { return IsFlatButtonLook() && !IsWhiteButtonFace(); }
bool TdxBarPainter::DropDownButtonStaysDown() { return true; }
// The manager's option, for a glyph on a bar window of that manager.
bool TdxBarPainter::UsesFadedDisabledImages(TCustomdxBarControl* barControl) {
    // No bar window, or one without a manager, means that images are not faded.
    TdxBarManager* manager = barControl ? barControl->GetBarManager() : nullptr;
    return manager && manager->ImageOptions()->MakeDisabledImagesFaded();
}

// ---------------------------------------------------------------------------
// Items: text colours
// ---------------------------------------------------------------------------

TColor TdxBarPainter::GetEnabledTextColor(TdxBarItemControl* /*control*/, bool selected, bool flat) {
    // The highlight text colour belongs on a highlight-coloured background, so a flat item keeps
    // the button text colour even when selected.
    return selected && !flat ? clHighlightText : clBtnText;
}

TColor TdxBarPainter::GetItemTextColor(TdxBarItemControl* control, bool selected, bool flat) {
    return GetEnabledTextColor(control, selected, flat);
}

void TdxBarPainter::GetTextColors(TdxBarItemControl* control, bool enabled, bool selected, bool flat, TColor& color1,
                                  TColor& color2) {
    if (enabled) {
        // Enabled text gets the same colour twice, so the embossed look that two different colours
        // stand for can come only from the disabled branch.
        color1 = color2 = GetItemTextColor(control, selected, flat);
        return;
    }
    GetInactiveTextColors(control, selected, flat, color1, color2);
}

// Disabled text: grey when selected or flat, else embossed (the highlight
// copy down-right, the shadow copy in place).
void TdxBarPainter::GetInactiveTextColors(TdxBarItemControl* /*control*/, bool selected, bool flat, TColor& color1,
                                          TColor& color2) {
    if (selected || flat) {
        color1 = color2 = clGrayText;
        return;
    }
    color1 = clBtnHighlight;
    color2 = clBtnShadow;
}

TColor TdxBarPainter::GetArrowColor(TdxBarItemControlDrawParams* drawParams) {
    // clDefault leaves the choice of colour to the drawing step. The base UsesFlatCaptionColors is
    // false, so the style lookup below runs only for descendants that override it.
    if (!UsesFlatCaptionColors(drawParams)) return clDefault;
    TColor color1 = clDefault;
    TColor color2 = clDefault;
    drawParams->OwnerControl->CalcStyleTextColor(drawParams->EnabledLook, drawParams->SelectedLook, true, color1,
                                                 color2);
    // Only the second colour is returned; in the embossed disabled pair of GetInactiveTextColors
    // that is the shadow copy drawn in place.
    return color2;
}

void TdxBarPainter::GetSeparatorTextColors(TdxBarItemControl* control, bool enabled, bool selected, bool flat,
                                           TColor& color1, TColor& color2) {
    GetTextColors(control, enabled, selected, flat, color1, color2);
}

// ---------------------------------------------------------------------------
// Items: glyphs, buttons and arrows
// ---------------------------------------------------------------------------

void TdxBarPainter::PaintCheckMark(TdxBarItemControl* /*control*/, HDC /*dc*/, int /*x*/, int /*y*/, int /*scale*/) {}

void TdxBarPainter::CalcGlyphRectForLayout(TdxBarItemControl* control, TSize& size, const TRect& r, int layout,
                                           TRect& glyphR) {
    // The glyph starts centred both ways, and the layout below replaces just one of the two
    // coordinates. Menu rows and controls shown without a caption keep it centred.
    int left = (r.left + r.right - size.cx) / 2;
    int top = (r.top + r.bottom - size.cy) / 2;
    TdxBarItemControlDrawParams* drawParams = control->DrawParams();
    if ((drawParams->ShownParts & dxBarShownCaption) && drawParams->LayoutKind != dxBarPaintTypeMenu) {
        const bool rotated = drawParams->LayoutKind == dxBarPaintTypeRotated;
        switch (layout) {
        // For a rotated caption, left in the layout means the top of the rectangle. A 16 by 16
        // glyph in (0, 0, 60, 22) lands at (4, 3, 20, 19); rotated in (0, 0, 22, 60) it lands at
        // (3, 4, 19, 20).
        case glLeft:
            (rotated ? top : left) = (rotated ? r.top : r.left) + 4;
            break;
        case glRight:
            if (rotated)
                top = r.bottom - size.cy - 4;
            else
                left = r.right - size.cx - 4;
            break;
        case glTop:
            // Rotation turns the layout clockwise: top becomes the right side and, in the next
            // case, bottom becomes the left side. The margin here is 2, against 4 along the
            // caption.
            if (rotated)
                left = r.right - size.cx - 2;
            else
                top = r.top + 2;
            break;
        case glBottom:
            if (rotated)
                left = r.left + 2;
            else
                top = r.bottom - size.cy - 2;
            break;
        default:
            break;
        }
    }
    glyphR = TRect{left, top, left + size.cx, top + size.cy};
}

HBRUSH TdxBarPainter::GetGlyphBrush(TdxBarItemControl* control, TdxBarItemControlDrawParams* /*drawParams*/) {
    return control->GetBkBrush();
}

bool TdxBarPainter::IsGlyphDrawnSelected(TdxBarItemControl* control, bool down, bool selected, bool pressed,
                                         bool menu) {
    // In a menu each of the states counts. On a toolbar the down, selected and pressed arguments
    // are not consulted: only the control's own PressedState or a style brush decides.
    if (menu) return control->PressedState() || down || pressed || selected;
    return control->PressedState() || control->StyleBrush() != nullptr;
}

// Shadowed glyphs come with a themed background; the bar windows of this
// library ask for none themselves.
bool TdxBarPainter::DrawsGlyphShadow(TdxBarItemControl* /*control*/) { return UsesThemedBackground(); }

void TdxBarPainter::DrawDropDownArrow(HDC dc, const TRect& r, int direction, bool enabled, bool selected, bool flat,
                                      TColor color) {
    // This method takes enabled before selected, but the helper is given selected first.
    // DrawMenuArrow already takes selected first. As both are bool, a swapped pair would still
    // compile, so check the order when changing these calls.
    dxBarDrawDropDownArrow(dc, r, static_cast<BYTE>(direction), selected, enabled, flat, color);
}

void TdxBarPainter::DrawMenuArrow(HDC dc, const TRect& r, int direction, int size, bool selected, bool enabled,
                                  bool flat, TColor color) {
    dxBarDrawArrowEx(dc, r, static_cast<BYTE>(direction), size, selected, enabled, flat, color);
}

void TdxBarPainter::DrawSunkenEdge(HDC dc, TRect& r) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    // DrawEdge is called without BF_ADJUST and leaves r as it was, so the one-pixel border is
    // taken off here. The caller goes on with the inside of the edge.
    InflateRect(&r, -1, -1);
}

HBRUSH TdxBarPainter::GetButtonBrush(TdxBarItemControlDrawParams* drawParams) {
    return drawParams->OwnerControl->GetBkBrush();
}

bool TdxBarPainter::IsButtonDrawnPressed(TdxBarItemControlDrawParams* drawParams) {
    // With the flat look an open drop-down or a selected look is enough; otherwise only the
    // control's PressedState counts.
    return drawParams->OwnerControl->PressedState() ||
           (IsFlatButtonLook() && (drawParams->DropDownOpen || drawParams->SelectedLook));
}

bool TdxBarPainter::IsButtonArrowDrawnPressed(TdxBarItemControlDrawParams* drawParams) {
    const bool menu = drawParams->LayoutKind == dxBarPaintTypeMenu;
    if (IsFlatButtonLook())
        return (menu && drawParams->DropDownOpen) ||
               (IsWhiteButtonFace() && drawParams->SelectedLook && (menu || !drawParams->DropDownOpen));
    // Reached only without the flat look. As the base IsFlatButtonState repeats that answer, this
    // is false unless a descendant overrides the state alone.
    return IsFlatButtonState() && drawParams->DropDownOpen;
}

void TdxBarPainter::GetMenuItemGlyphRect(const TRect& r, int iconAreaSize, TRect& glyphR) {
    glyphR = r;
    // The right edge comes from iconAreaSize alone and is not held to r, so the caller must pass
    // an area that fits the row.
    glyphR.right = glyphR.left + iconAreaSize;
}

// Follows the virtual width, so overriding GetSeparatorLineWidth changes both measures.
int TdxBarPainter::GetSeparatorLineHeight() { return GetSeparatorLineWidth(); }
int TdxBarPainter::GetSeparatorLineWidth() { return 2; }
void TdxBarPainter::DrawSeparatorLine(TcxCanvas* canvas, const TRect& r) { DrawMenuSeparatorLine(canvas, r); }

// ---------------------------------------------------------------------------
// Operations on item controls and their draw parameters that read nothing of
// a bar window: the base rules that draw nothing, give a plain value or
// split a rectangle. Those that read a bar window are in
// dxBarPainterWindowOps.cpp and dxBarPainterEditOps.cpp.
// ---------------------------------------------------------------------------

void TdxBarPainter::DrawButtonGlyphFrame(TdxBarItemControl* /*control*/, HDC /*dc*/, const TRect& /*r1*/, const TRect& /*r2*/, const TRect& /*r*/, TdxBarItemControlDrawParams* /*drawParams*/) {}
void TdxBarPainter::DrawSelectionFrame(HDC /*dc*/, const TRect& /*r*/) {}
bool TdxBarPainter::DrawsOpenSubItemHot(TdxBarItemControl* /*control*/) { return false; }
bool TdxBarPainter::UsesFlatCaptionColors(TdxBarItemControlDrawParams* /*drawParams*/) { return false; }
// The button part ends where the arrow part of a drop-down button begins,
// its arrow width from the right edge.
void TdxBarPainter::CalcSplitButtonParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect& r) {
    parts[0] = r;
    // Without a drop-down style only parts[0] is written; parts[1] keeps whatever the caller had
    // in it and must not be read.
    if (!drawParams->HasDropDownStyle) return;
    auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    parts[1] = r;
    // The limit keeps the arrow part inside r. With r from 0 to 40 and an ArrowWidth of 11 the
    // split is at 29; an ArrowWidth of 50 puts it at 0, which leaves the button part empty.
    // Parameters of another class count as an arrow width of 0, so the arrow part is empty
    // instead.
    parts[1].left = std::max(r.left, r.right - (buttonParams ? buttonParams->ArrowWidth : 0));
    parts[0].right = parts[1].left;
}
int TdxBarPainter::GetGlyphAreaExtra() { return 0; }
void TdxBarPainter::BeforeDrawMenuItem(TdxBarItemControlDrawParams* /*drawParams*/, const TRect& /*r*/) {}
int TdxBarPainter::GetDownGlyphShift(TdxBarItemControl* /*control*/) { return 0; }
int TdxBarPainter::GetHotGlyphShift(TdxBarItemControl* /*control*/, bool /*down*/) { return 0; }
bool TdxBarPainter::DrawsGlyphBackground() { return false; }
bool TdxBarPainter::IsFlatButtonLook() { return false; }
int TdxBarPainter::SelectedCaptionMode(TdxBarItemControl* /*control*/) { return 0; }
bool TdxBarPainter::UsesHotGlyph() { return false; }
int TdxBarPainter::GetDropDownExtraSize(TdxBarItemControl* /*control*/) { return 0; }
// Twice as wide with large icons, and always odd, so that the arrow has a
// middle column.
int TdxBarPainter::GetDropDownArrowWidth(TdxBarManager* manager) {
    const int width = (manager->ImageOptions()->LargeIcons() ? 2 : 1) * manager->ButtonArrowWidth();
    // A ButtonArrowWidth of 11 stays 11 with small icons; with large icons it doubles to 22 and is
    // raised to 23.
    return width % 2 == 0 ? width + 1 : width;
}
int TdxBarPainter::GetLargeButtonArrowHeight(TdxBarManager* manager) { return manager->LargeButtonArrowWidth(); }
void TdxBarPainter::AdjustMenuItemHeight(int& /*value*/) {}
void TdxBarPainter::AdjustMenuItemWidth(int& /*value*/) {}
int TdxBarPainter::GetMultiLineTextInflate(TdxBarItemControlDrawParams* /*drawParams*/, const TRect& /*r*/) { return 0; }
void TdxBarPainter::GetSeparatorCaptionIndent(TdxBarItemControlDrawParams* /*drawParams*/, int /*part*/, TRect& r) {
    r = TRect{6, 0, 0, 0};
}
