/*
 * Supplies the neutral base behaviour of a look-and-feel painter: metrics, rectangles, system
 * colours and drawing steps, many of them empty or zero. Larger drawings are built from small
 * methods: a button is frame, inset, face and text, and an arrow is three computed points filled
 * as a polygon, so a change to ButtonGlyphColor also shows in scroll arrows, drop arrows and the
 * filter close cross. In colour parameters clDefault mostly means that none was given and the
 * painter picks one. Drawing leaves the canvas pen, brush and font colours changed, so callers set
 * their own before drawing on. StartLookAndFeelPaintersUnit must run before check boxes are
 * measured, and style details and the back button picture are made on first use and owned by the
 * painter.
 */
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/core/cxLibraryStrings.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/skins/dxSkinsCore.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Unit routines
// ---------------------------------------------------------------------------

TSize CheckBoxCellSize{0, 0};
// While this is true, ApplyTouchMinSize raises small sizes to a finger-sized minimum. It is read
// at each call, so sizes a caller worked out before a switch have to be measured again.
bool LookAndFeelTouchMode = false;

namespace {

// The system's check-box bitmap (OBM_CHECKBOXES, an OEM resource id).
constexpr WORD CheckBoxesBitmapId = 32759;

}  // namespace

// Fills CheckBoxCellSize, which stays 0 x 0 until this has run. CheckBoxSize and
// CheckButtonAreaSize answer from it, so a control measured earlier would get no room for its box.
// A 52 x 39 bitmap, for example, gives a cell of 13 x 13.
void MeasureCheckBoxGlyph() {
    // The system bitmap holds the check-box pictures four across and three
    // down; the cell is one picture.
    TBitmap bitmap;
    // A null module makes LoadBitmapW look among the predefined bitmaps of Windows instead of the
    // program's own resources.
    bitmap.SetHandle(LoadBitmapW(nullptr, MAKEINTRESOURCEW(CheckBoxesBitmapId)));
    CheckBoxCellSize = TSize{bitmap.Width() / 4, bitmap.Height() / 3};
}

namespace {

// The minimum before scaling. ApplyTouchMinSize passes it through ScaleToScreenDPI before
// comparing, so the sizes handed to that function must already be in screen pixels.
constexpr int TouchMinSize = 27;

}  // namespace

// Raises size in place and never lowers it. In touch mode on an unscaled screen 15 becomes 27 and
// 40 stays 40. Zero and negative sizes are left alone, so a part that is absent does not suddenly
// take up room.
void ApplyTouchMinSize(int& size) {
    if (LookAndFeelTouchMode && size > 0) size = std::max(size, ScaleToScreenDPI(TouchMinSize));
}

// The two dimensions are treated separately, so the result need not be square: 13 x 40 becomes 27
// x 40 in touch mode on an unscaled screen, and 0 x 13 becomes 0 x 27.
void ApplyTouchMinSizeXY(TSize& size) {
    int cx = size.cx, cy = size.cy;
    ApplyTouchMinSize(cx);
    ApplyTouchMinSize(cy);
    size = TSize{cx, cy};
}

// Builds a shape with a flat top and a notch cut into its bottom edge, the notch sides running at
// 45 degrees because h is used for both x and y. For a rectangle 0,0,21,14, r is 0,2,20,12 and h
// is 5, giving (0,2), (20,2), (20,12), (15,7), (5,7), (0,12). If the width of r is less than 2 *
// h, points 3 and 4 change sides and the outline crosses itself.
void BuildNotchPolygon(const TRect& rect, TPoint (&points)[6]) {
    const TRect r{rect.left, rect.top + 2, rect.right - 1, rect.bottom - 2};
    const int h = (r.bottom - r.top) / 2;
    points[0] = TPoint{r.left, r.top};
    points[1] = TPoint{r.right, r.top};
    points[2] = TPoint{r.right, r.bottom};
    points[3] = TPoint{r.right - h, r.bottom - h};
    points[4] = TPoint{r.left + h, r.bottom - h};
    points[5] = TPoint{r.left, r.bottom};
}

void BuildDiamondPolygon(const TRect& rect, TPoint (&points)[4]) {
    // The largest square centred in rect, its side then made even; the
    // square keeps the top-left corner of its centred place.
    int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
    // The square is centred with the original side, before the side is made even. For 0,0,15,11 it
    // starts at 2,0 with side 11; the side then drops to 10 and half is 5, giving (2,5), (7,0),
    // (12,5), (7,10). An even side keeps all four corners the same distance from the centre.
    const TRect square = RectCenterBox(rect, side, side);
    if (side % 2 != 0) --side;
    const int half = side / 2;
    points[0] = TPoint{square.left, square.top + half};
    points[1] = TPoint{square.left + half, square.top};
    points[2] = TPoint{square.left + side, square.top + half};
    points[3] = TPoint{square.left + half, square.top + side};
}

// Gets an ellipse out of RoundRect by making the corner ellipses one pixel smaller than the
// rectangle itself, so that the rounded corners meet and hardly any straight edge is left. A 13 x
// 13 rectangle gets corners of 12 x 12. The outline and fill use the pen and brush the caller has
// set.
void DrawEllipseInRect(TCanvas* canvas, const TRect& rect) {
    canvas->RoundRect(rect.left, rect.top, rect.right, rect.bottom, rect.right - rect.left - 1,
                      rect.bottom - rect.top - 1);
}

// Creates the shared state of the painters. The manager comes first and the registration of the
// built-in painters last, when the images, the scroll bar patterns and the check box size are in
// place. FinishLookAndFeelPaintersUnit is the counterpart.
void StartLookAndFeelPaintersUnit() {
    CreateLookAndFeelPaintersManager();
    CreatePaintersPaletteNotifier();
    LoadIndicatorImages();
    CreateScrollBarPatterns();
    MeasureCheckBoxGlyph();
    RegisterBuiltInPainters();
}

// Releases what StartLookAndFeelPaintersUnit set up. The palette notifier goes first, so it is
// gone before the bitmaps and images are freed, and the manager is freed only after them. The
// radio button images are released here too, although the start routine does not load them.
void FinishLookAndFeelPaintersUnit() {
    FreePaintersPaletteNotifier();
    FreeScrollBarBitmaps();
    FreeIndicatorImages();
    FreeLookAndFeelPaintersManager();
    FreeRadioButtonImages();
}

// ---------------------------------------------------------------------------
// The painter
// ---------------------------------------------------------------------------

TcxCustomLookAndFeelPainter::TcxCustomLookAndFeelPainter() = default;

// Both objects are made on first use, by GetStyleDetails and BackButtonImage, so either pointer
// may still be null here, which delete accepts. Pointers handed out by GetDetails, and references
// from BackButtonImage, end with the painter.
TcxCustomLookAndFeelPainter::~TcxCustomLookAndFeelPainter() {
    delete styleDetails_;
    styleDetails_ = nullptr;
    delete backButtonImage_;
    backButtonImage_ = nullptr;
}

// Returns a new object that the caller owns; GetStyleDetails keeps it in styleDetails_. The style
// name serves as both name and display name, and the group name comes from a library string.
TdxSkinDetails* TcxCustomLookAndFeelPainter::CreateStyleDetails() {
    auto* details = new TdxSkinDetails();
    const std::wstring name = StyleName();
    details->SetName(name);
    details->SetDisplayName(name);
    details->SetGroupName(scxBuiltInLookAndFeelStyles.Text);
    const HINSTANCE module = GetModuleHandleW(nullptr);
    static const wchar_t* const suffixes[2] = {L"16", L"48"};
    for (int i = 0; i < 2; ++i) {
        // The name is upper-cased and the size appended: a style called Flat looks for
        // CX_LOOKANDFEELSTYLEICON_FLAT16 as icon 0 and CX_LOOKANDFEELSTYLEICON_FLAT48 as icon 1.
        const std::wstring resName = L"CX_LOOKANDFEELSTYLEICON_" + AnsiUpperCase(name) + suffixes[i];
        // Looking the resource up first lets a style without a picture of its own fall back to
        // ResetIcon instead of importing a resource that does not exist. The two sizes are decided
        // separately, so a style may have just one of them.
        if (FindResourceW(module, resName.c_str(), L"PNG") != nullptr)
            details->Icons(i).ImportResource(module, resName, L"PNG");
        else
            details->ResetIcon(i);
    }
    return details;
}

// Creates the details at the first request and answers the same object from then on. The name and
// icons are therefore those of that first request; a StyleName that answers differently later is
// not picked up.
TdxSkinDetails* TcxCustomLookAndFeelPainter::GetStyleDetails() {
    if (styleDetails_ == nullptr) styleDetails_ = CreateStyleDetails();
    return styleDetails_;
}

// From Windows major version 6 on this is a fixed colour, with blue 0xCC, green 0x66 and no red in
// TColor byte order. Before that it is the system's highlighted text colour, which follows the
// user's colour scheme.
TColor TcxCustomLookAndFeelPainter::HotTrackTextColor() {
    return WindowsVersion().Major >= 6 ? static_cast<TColor>(0xCC6600) : clHighlightText;
}

// The transparent flag decides before the bitmap does. Without it the rectangle is filled with
// color and the bitmap is ignored. With it the bitmap is tiled, and if there is no bitmap nothing
// is drawn, so whatever is already on the canvas shows through. Header and filter panel
// backgrounds go through here as well.
void TcxCustomLookAndFeelPainter::FillBackground(TcxCanvas* canvas, const TRect& rect, TBitmap* bitmap, TColor color,
                                                 bool transparent) {
    if (!transparent)
        canvas->FillRect(rect, color);
    else if (bitmap != nullptr)
        canvas->FillRectTiled(rect, bitmap);
}

// Draws a downward triangle half as wide as the rectangle. The base is forced to be odd so that
// the tip falls on a single middle column. For 0,0,16,16 the base is 8, made 9, and the height is
// 5; x is 3 and y is 6, because MulDiv rounds 5.5 up, giving (3,6), (11,6) and (7,10).
void TcxCustomLookAndFeelPainter::DrawButtonTriangle(TcxCanvas* canvas, const TRect& rect, TColor color) {
    int a = (rect.right - rect.left) / 2;
    if (a % 2 == 0) ++a;
    const int height = a / 2 + 1;
    const int x = (rect.left + rect.right - a) / 2;
    const int y = MulDiv(rect.top + rect.bottom - height, 1, 2);
    canvas->SetBrushColor(color);
    canvas->GetPen()->SetColor(color);
    canvas->Polygon({TPoint{x, y}, TPoint{x + a - 1, y}, TPoint{x + a / 2, y + height - 1}});
}

void TcxCustomLookAndFeelPainter::FooterCellContentRect(const TRect& rect, TRect& result) {
    const int w = FooterCellFrameWidth();
    result = RectInflate(rect, -w, -w);
}

// Starts from the content rectangle and takes off two more pixels per side, so a wider cell frame
// pushes the text in as well. With a frame width of 1, a cell 0,0,50,20 has content 1,1,49,19 and
// text 3,3,47,17.
void TcxCustomLookAndFeelPainter::FooterCellTextRect(const TRect& rect, TRect& result) {
    FooterCellContentRect(rect, result);
    result = RectInflate(result, -2, -2);
}

bool TcxCustomLookAndFeelPainter::GetCustomData(void*& data) {
    data = nullptr;
    return false;
}
// Hands out the painter's own details object, created now if need be. The caller must not delete
// it, since the destructor does.
bool TcxCustomLookAndFeelPainter::GetDetails(TdxSkinDetails*& details) {
    details = GetStyleDetails();
    return details != nullptr;
}
bool TcxCustomLookAndFeelPainter::IsInternal() { return false; }
std::wstring TcxCustomLookAndFeelPainter::StyleName() { return std::wstring(); }
int TcxCustomLookAndFeelPainter::StyleId() { return lfsStandard; }
bool TcxCustomLookAndFeelPainter::RedrawOnResize() { return false; }

// Colours ---------------------------------------------------------------------

TColor TcxCustomLookAndFeelPainter::ContentColor() { return clWindow; }
// Both row colours are taken from ContentColor, so the base shows no banding. A painter that wants
// striped rows has to replace at least one of these two.
TColor TcxCustomLookAndFeelPainter::ContentEvenRowColor() { return ContentColor(); }
TColor TcxCustomLookAndFeelPainter::ContentOddRowColor() { return ContentColor(); }
TColor TcxCustomLookAndFeelPainter::ContentTextColor() { return clWindowText; }
// Turns the flag into state number 1 or 0 for StateColor; StateTextColorForFlag does the same for
// the text. The base answers clDefault for every state, which callers such as DefaultColor58 read
// as no colour of its own.
TColor TcxCustomLookAndFeelPainter::StateColorForFlag(bool flag) { return StateColor(flag ? 1 : 0); }
TColor TcxCustomLookAndFeelPainter::StateColor(int) { return clDefault; }
TColor TcxCustomLookAndFeelPainter::StateTextColorForFlag(bool flag) { return StateTextColor(flag ? 1 : 0); }
TColor TcxCustomLookAndFeelPainter::StateTextColor(int) { return clDefault; }
TColor TcxCustomLookAndFeelPainter::DefaultShadowColor() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultHighlightColor() { return clBtnHighlight; }
TColor TcxCustomLookAndFeelPainter::DefaultColor31() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultFaceColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultButtonTextColor() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor34() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultMidShadowColor() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultColor36() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultGradientLightColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultPanelColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor39() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultDarkEdgeColor() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultBlendFaceColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor42() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor43() { return clBtnText; }
// TColor keeps blue in the high byte, so 0xFF0000 is pure blue and the 0x0000FF of DefaultColor61
// is pure red, the reverse of the usual web notation.
TColor TcxCustomLookAndFeelPainter::DefaultColor44() { return static_cast<TColor>(0xFF0000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor45() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor46() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor47() { return static_cast<TColor>(0xFF0000); }
// Where a colour calls another method instead of naming a constant, the two stay in step: 48, 50
// and 51 follow DefaultMidShadowColor, 53, 55 and 77 follow DefaultColor42, and 56 and 78 follow
// DefaultColor43. Putting a constant in one of them breaks that link.
TColor TcxCustomLookAndFeelPainter::DefaultColor48() { return DefaultMidShadowColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor49() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor50() { return DefaultMidShadowColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor51() { return DefaultMidShadowColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor52() { return DefaultColor57(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor53() { return DefaultColor42(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor54() { return clDefault; }
TColor TcxCustomLookAndFeelPainter::DefaultColor55() { return DefaultColor42(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor56() { return DefaultColor43(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor57() { return static_cast<TColor>(0x000000); }
// Uses the colour of state 0 if the painter has one and the content colour otherwise, so the
// caller gets clDefault only when ContentColor itself answers that. With the base methods the
// result is clWindow.
TColor TcxCustomLookAndFeelPainter::DefaultColor58() {
    const TColor color = StateColorForFlag(false);
    return color == clDefault ? ContentColor() : color;
}
TColor TcxCustomLookAndFeelPainter::DefaultRaisedPanelColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::HotTextColor(bool hot) { return hot ? HotTrackTextColor() : DefaultColor43(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor61() { return static_cast<TColor>(0x0000FF); }
TColor TcxCustomLookAndFeelPainter::DefaultColor62() { return clGrayText; }
TColor TcxCustomLookAndFeelPainter::DefaultSelectionColor() { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::DefaultSelectionTextColor() { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor65() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultColor66() { return clWindow; }
TColor TcxCustomLookAndFeelPainter::DefaultColor67() { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor68() { return static_cast<TColor>(0x000080); }
TColor TcxCustomLookAndFeelPainter::DefaultColor69() { return static_cast<TColor>(0x800000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor70() { return clWindow; }
TColor TcxCustomLookAndFeelPainter::DefaultControlBorderColor() { return static_cast<TColor>(0x9D9DA1); }
TColor TcxCustomLookAndFeelPainter::DefaultColor72() { return clDefault; }
TColor TcxCustomLookAndFeelPainter::DefaultContentFaceColor() { return clBtnFace; }
// Index 1 is a fixed white; any other index gives the system's window colour, which may be
// something else under a dark or high-contrast scheme.
TColor TcxCustomLookAndFeelPainter::DefaultColor74(int index) {
    return index == 1 ? static_cast<TColor>(0xFFFFFF) : clWindow;
}
TColor TcxCustomLookAndFeelPainter::DefaultColor75() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor76() { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor77() { return DefaultColor42(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor78() { return DefaultColor43(); }
TColor TcxCustomLookAndFeelPainter::DefaultPaleBackgroundColor() { return static_cast<TColor>(0xD5FFFF); }
TColor TcxCustomLookAndFeelPainter::DefaultColor80() { return DefaultColor84(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor81() { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor82() { return clDefault; }
TColor TcxCustomLookAndFeelPainter::DefaultHotColor() { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::DefaultColor84() { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::DefaultLightFaceColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor86() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor87() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultWindowColor() { return clWindow; }
TColor TcxCustomLookAndFeelPainter::DefaultBackgroundFaceColor() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultBrightColor() { return static_cast<TColor>(0xFFFFFF); }
TColor TcxCustomLookAndFeelPainter::DefaultColor91() { return static_cast<TColor>(0x000000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor92() { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::DefaultColor93() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor94() { return static_cast<TColor>(0xFFFFFF); }
TColor TcxCustomLookAndFeelPainter::DefaultColor95() { return static_cast<TColor>(0x000000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor96() { return static_cast<TColor>(0x000000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor97() { return static_cast<TColor>(0x000000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor98() { return static_cast<TColor>(0xCFCFCF); }
TColor TcxCustomLookAndFeelPainter::DefaultColor99() { return static_cast<TColor>(0xFFFFFF); }
TColor TcxCustomLookAndFeelPainter::DefaultColor100() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultColor101() { return static_cast<TColor>(0xF0CAA6); }
TColor TcxCustomLookAndFeelPainter::DefaultColor102() { return static_cast<TColor>(0x800000); }
TColor TcxCustomLookAndFeelPainter::DefaultColor103() { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultColor104() { return clBtnShadow; }
// The first number plays no part in the base; only the kind chooses the colour, through
// DefaultColor107.
TColor TcxCustomLookAndFeelPainter::DefaultColor105(int, int kind) { return DefaultColor107(kind); }
TColor TcxCustomLookAndFeelPainter::DefaultColor106() { return ContentColor(); }
// Kind 3 takes the colour of DefaultColor84, which is clHighlightText in the base, and kind 4 the
// text colour of inactive captions. Every other kind, unknown numbers included, gets the ordinary
// content text colour.
TColor TcxCustomLookAndFeelPainter::DefaultColor107(int kind) {
    switch (kind) {
        case 3: return DefaultColor84();
        case 4: return clInactiveCaptionText;
        default: return ContentTextColor();
    }
}
TColor TcxCustomLookAndFeelPainter::DefaultColor108(bool flag) { return flag ? clHighlight : clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::DefaultColor109(bool flag) { return flag ? clHighlightText : clBtnText; }

// Arrows ------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::ComputeArrowPoints(const TRect& rect, TcxArrowPoints& points,
                                                     TcxArrowDirection direction, bool proportional,
                                                     int& arrowSize) {
    // With proportional set, the longer side is cut back evenly at both ends until the area is
    // square, or one pixel off when the difference is odd. A 20 x 10 area loses 5 at the left and
    // right and becomes 10 x 10. For a tall 10 x 21 area d is -11, so d / 2 is -5 and the height
    // shrinks to 11.
    TRect r = rect;
    if (proportional) {
        const int d = (r.right - r.left) - (r.bottom - r.top);
        if (d > 0)
            r = RectInflate(r, -(d / 2), 0);
        else
            r = RectInflate(r, 0, d / 2);
    }
    const bool vertical = direction == adUp || direction == adDown;
    // arrowSize works both ways: 0 asks for a size derived from the area and gets it back, and any
    // other value is used as given, which lets a caller draw several arrows of one size. The size
    // is the distance from base to tip in pixels. A width of 16 gives 15 / 4 + 1 = 4, and the
    // added 1 keeps an empty area at 1 rather than 0.
    if (arrowSize == 0)
        arrowSize = vertical ? (r.right - r.left - 1) / 4 + 1 : (r.bottom - r.top - 1) / 4 + 1;
    const int s = arrowSize;
    // The base is 2 * s - 1 pixels, an odd number, so the tip sits exactly over its middle and the
    // sides run at 45 degrees. A size of 4 gives a base of 7.
    const int cx = vertical ? 2 * s - 1 : s;
    const int cy = vertical ? s : 2 * s - 1;
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // In each direction point 1 is the tip and the points run clockwise on screen. A down arrow in
    // 0,0,16,16 has size 4, so the base lies at y 6 from x 4 to x 10 and the tip is at (7,9). The
    // far ends are one less than the size away because the end points are drawn too.
    switch (direction) {
        case adUp:
            points[1] = TPoint{(l + rt - 1) / 2, MulDiv(t + b - cy, 1, 2)};
            points[0] = TPoint{(l + rt - cx) / 2, points[1].y + cy - 1};
            points[2] = TPoint{points[0].x + cx - 1, points[0].y};
            break;
        case adDown:
            points[2] = TPoint{(l + rt - cx) / 2, MulDiv(t + b - cy, 1, 2)};
            points[0] = TPoint{points[2].x + cx - 1, points[2].y};
            points[1] = TPoint{(l + rt - 1) / 2, points[2].y + cy - 1};
            break;
        case adLeft:
            // The tip's y is halved with truncation while the base is placed with MulDiv, which
            // rounds a half up, and together they keep the arrow symmetric. In 0,0,16,16 the base
            // runs from MulDiv(9, 1, 2) = 5 to 11 and the tip is at 8, their middle. Plain
            // division would start the base at 4 and leave the arrow crooked.
            points[1] = TPoint{(l + rt - cx) / 2, (t + b) / 2};
            points[2] = TPoint{points[1].x + cx - 1, MulDiv(t + b - cy, 1, 2)};
            points[0] = TPoint{points[2].x, points[2].y + cy - 1};
            break;
        case adRight:
            points[0] = TPoint{(l + rt - cx) / 2, MulDiv(t + b - cy, 1, 2)};
            points[1] = TPoint{points[0].x + cx - 1, (t + b) / 2};
            points[2] = TPoint{points[0].x, points[0].y + cy - 1};
            break;
    }
}

// For callers that do not care about the size: it passes 0, so the arrow is sized from the area,
// and drops the size that comes back.
void TcxCustomLookAndFeelPainter::ComputeArrowPoints(const TRect& rect, TcxArrowPoints& points,
                                                     TcxArrowDirection direction, bool proportional) {
    int size = 0;
    ComputeArrowPoints(rect, points, direction, proportional, size);
}

namespace {

// A polygon is outlined with the pen and filled with the brush, so both get the same colour;
// otherwise the arrow would have an edge in whatever colour the pen last had. The callers make the
// brush solid beforehand, since text drawing may have left it clear.
void FillPolygon(TcxCanvas* canvas, const TcxArrowPoints& points, TColor color) {
    canvas->SetBrushColor(color);
    canvas->GetPen()->SetColor(color);
    canvas->Polygon({points[0], points[1], points[2]});
}

}  // namespace

void TcxCustomLookAndFeelPainter::PaintArrow(TcxCanvas* canvas, const TRect& rect, TColor color,
                                             TcxArrowDirection direction) {
    TcxArrowPoints points{};
    ComputeArrowPoints(rect, points, direction, true);
    canvas->GetBrush()->SetStyle(bsSolid);
    FillPolygon(canvas, points, color);
}

// The arrow is measured from the whole button without first making it square, unlike in
// PaintArrow, so an up or down arrow grows with the width. On a button 41 wide the size is 40 / 4
// + 1 = 11 and the base 21. The face is painted before the arrow, which it would otherwise cover.
void TcxCustomLookAndFeelPainter::DrawArrowButton(TcxCanvas* canvas, const TRect& rect, bool withFrame,
                                                  TcxArrowDirection direction, TcxButtonState state) {
    TcxArrowPoints points{};
    ComputeArrowPoints(rect, points, direction, false);
    canvas->GetBrush()->SetStyle(bsSolid);
    if (withFrame)
        DrawArrowButtonFrame(canvas, rect, state);
    else
        canvas->FillRect(rect, ButtonFaceColor(state));
    FillPolygon(canvas, points, ButtonGlyphColor(state, clDefault));
}

// The face fills the whole rectangle and the frame is then drawn over its edge. For a painter
// whose DrawButtonFrame does nothing, as here in the base, the face simply reaches the border.
void TcxCustomLookAndFeelPainter::DrawArrowButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(rect, ButtonFaceColor(state));
    DrawButtonFrame(canvas, rect, state);
}

// Draws two chevrons side by side, each opening to the right. A 17 x 17 area gives s = 4, so with
// a line width of 1 the pair is 4 + 3 - 1 = 6 wide: the second chevron starts two line widths
// along and its last bar ends exactly at the right edge. If the shorter side is under 5 pixels, s
// is 0 and nothing is drawn.
void TcxCustomLookAndFeelPainter::DrawCollapseArrows(TcxCanvas* canvas, const TRect& rect, int lineWidth,
                                                     TColor color) {
    const int s = (std::min(rect.right - rect.left, rect.bottom - rect.top) - 1) / 4;
    const TRect r = RectCenterHorz(rect, s + 3 * lineWidth - 1);
    const int y = (r.top + r.bottom - 1) / 2;
    for (const int x : {r.left, r.left + 2 * lineWidth}) {
        const TRect bar{x, y, x + lineWidth, y + 1};
        // Each step moves one pixel right and one pixel away from the middle row, upwards and
        // downwards at once. Step 0 paints the same bar twice, which makes the corner of the
        // chevron, and s steps make it 2 * s - 1 rows high.
        for (int i = 0; i < s; ++i) {
            canvas->FillRect(RectOffset(bar, i, -i), color);
            canvas->FillRect(RectOffset(bar, i, i), color);
        }
    }
}

// A pressed arrow moves by ButtonPressedShift in both directions before its points are computed,
// so it moves together with the button's text in a painter that sets a shift; the base shift is 0.
void TcxCustomLookAndFeelPainter::DrawScrollArrow(TcxCanvas* canvas, const TRect& rect, TcxArrowDirection direction,
                                                  TcxButtonState state) {
    TRect r = rect;
    if (state == cxbsPressed) r = RectOffset(r, ButtonPressedShift(), ButtonPressedShift());
    TcxArrowPoints points{};
    ComputeArrowPoints(r, points, direction, true);
    canvas->GetBrush()->SetStyle(bsSolid);
    // A disabled arrow looks engraved: a light copy lies one pixel down and to the right, with the
    // grey arrow over it. The light one has to be drawn first, or it would cover most of the grey.
    if (state == cxbsDisabled) {
        TcxArrowPoints shifted{};
        for (int i = 0; i < 3; ++i) shifted[i] = TPoint{points[i].x + 1, points[i].y + 1};
        FillPolygon(canvas, shifted, clBtnHighlight);
        FillPolygon(canvas, points, clBtnShadow);
    } else {
        FillPolygon(canvas, points, ButtonGlyphColor(state, clDefault));
    }
}

// Control frames -----------------------------------------------------------------

int TcxCustomLookAndFeelPainter::FrameWidth() { return 0; }
int TcxCustomLookAndFeelPainter::SeparatorWidth() { return FrameWidth(); }
void TcxCustomLookAndFeelPainter::DrawControlFrame(TcxCanvas*, const TRect&) {}

// Makes an etched line from a dark rectangle and a light one shifted by a pixel. For 0,0,100,2 the
// dark part is 0,0,99,1 and the light part 1,1,100,2. Taking one pixel off the right and bottom
// first keeps the shifted copy inside rect. A rectangle only one pixel high leaves nothing to
// fill, so callers need at least two.
void TcxCustomLookAndFeelPainter::DrawSeparatorLine(TcxCanvas* canvas, const TRect& rect) {
    const TRect r{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
    canvas->FillRect(r, clBtnShadow);
    canvas->FillRect(RectOffset(r, 1, 1), clBtnHighlight);
}

// Buttons ------------------------------------------------------------------------

int TcxCustomLookAndFeelPainter::ButtonFrameWidth(TcxButtonState) { return 0; }
TColor TcxCustomLookAndFeelPainter::ButtonFaceColor(TcxButtonState) { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::ButtonNoteTextColor(TcxButtonState, TColor defaultColor) { return defaultColor; }

// The focus rectangle sits four pixels inside the button. On a button of 8 pixels or less in
// either direction nothing would remain, so the whole button is used instead.
void TcxCustomLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, const TRect& rect, TRect& result) {
    result = RectInflate(rect, -4, -4);
    if (result.right <= result.left || result.bottom <= result.top) result = rect;
}

// The disabled state comes first: a disabled button gets the grey colour even when the caller
// names one. Otherwise the caller's colour is used, with clDefault standing for the button text
// colour. ButtonTextColor answers the same.
TColor TcxCustomLookAndFeelPainter::ButtonGlyphColor(TcxButtonState state, TColor defaultColor) {
    if (state == cxbsDisabled) return clBtnShadow;
    return defaultColor == clDefault ? clBtnText : defaultColor;
}

int TcxCustomLookAndFeelPainter::ButtonTextIndent() { return 0; }
int TcxCustomLookAndFeelPainter::ButtonPressedShift() { return 0; }
TcxButtonState TcxCustomLookAndFeelPainter::ButtonGlyphState(TcxButtonState state) { return state; }

// Paints from the outside in: the frame, then the face inside the frame width of this state, then
// the text. Without a frame the face takes the whole rectangle. Calling it with empty text is the
// usual way in this class to paint a bare button face. The last parameter has no effect in the
// base.
void TcxCustomLookAndFeelPainter::DrawButton(TcxCanvas* canvas, const TRect& rect, const std::wstring& text,
                                             TcxButtonState state, bool withFrame, TColor faceColor,
                                             TColor textColor, bool wordWrap, int) {
    TRect r = rect;
    if (withFrame) {
        DrawButtonFrame(canvas, r, state);
        const int w = ButtonFrameWidth(state);
        r = RectInflate(r, -w, -w);
    }
    if (faceColor == clDefault) faceColor = ButtonFaceColor(state);
    canvas->FillRect(r, faceColor);
    if (textColor == clDefault) textColor = ButtonGlyphColor(state, clDefault);
    canvas->GetFont()->SetColor(textColor);
    // A clear brush keeps DrawText from painting a background box over the face behind the
    // letters. It is set back to solid at the end, whatever the style was on entry, so that later
    // fills work.
    canvas->GetBrush()->SetStyle(bsClear);
    // These changes come after the face is filled, so they move only the text. An odd height loses
    // a row at the bottom, so that centring splits evenly, and a face lower than 18 pixels gets
    // one more row at the top, which lifts the text slightly. A height of 15 becomes 14 and then
    // 15 again, one row higher than before.
    if ((r.bottom - r.top) % 2 != 0) --r.bottom;
    if (r.bottom - r.top < 18) --r.top;
    if (state == cxbsPressed) r = RectOffset(r, ButtonPressedShift(), ButtonPressedShift());
    if (!text.empty()) {
        const TcxTextFlags flags = tfHCenter | tfVCenter | tfShowPrefix | (wordWrap ? tfWordBreak : tfSingleLine);
        canvas->DrawText(text, r, flags, state != cxbsDisabled);
    }
    canvas->GetBrush()->SetStyle(bsSolid);
}

TColor TcxCustomLookAndFeelPainter::ButtonTextColor(TcxButtonState state, TColor defaultColor) {
    return ButtonGlyphColor(state, defaultColor);
}

void TcxCustomLookAndFeelPainter::DrawButtonFace(TcxCanvas* canvas, const TRect& rect, TColor faceColor,
                                                 TcxButtonState state) {
    DrawButton(canvas, rect, std::wstring(), state, true, faceColor, clDefault);
}

void TcxCustomLookAndFeelPainter::DrawCommandLinkGlyph(TcxCanvas* canvas, const TPoint& position,
                                                       TcxButtonState state) {
    TSize size;
    CommandLinkGlyphSize(size);
    TdxSmartImage image;
    image.ImportResource(GetModuleHandleW(nullptr), L"CX_COMMANDLINKGLYPH", L"PNG");
    TRect source{0, 0, size.cx, size.cy};
    // The picture holds its glyphs one below the other, each as large as CommandLinkGlyphSize
    // says. With 20 x 20 the normal glyph is rows 0 to 19 and the hot one rows 20 to 39. All
    // states other than hot show the first.
    if (state == cxbsHot) source = RectOffset(source, 0, size.cy);
    image.PaintPart(canvas->GetHandle(), RectOffset(TRect{0, 0, size.cx, size.cy}, position.x, position.y), 255,
                    source);
}

void TcxCustomLookAndFeelPainter::CommandLinkGlyphSize(TSize& size) { size = TSize{20, 20}; }
void TcxCustomLookAndFeelPainter::CommandLinkMargins(TRect& margins) { margins = TRect{7, 10, 7, 10}; }
void TcxCustomLookAndFeelPainter::DrawButtonFrame(TcxCanvas*, const TRect&, TcxButtonState) {}

// Expand boxes -------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawExpandBox(TcxCanvas*, const TRect&, bool, TColor) {}
bool TcxCustomLookAndFeelPainter::ExpandButtonDrawnFirst() { return true; }
int TcxCustomLookAndFeelPainter::ExpandBoxSize() { return 0; }
int TcxCustomLookAndFeelPainter::GroupExpandBoxSize() { return 15; }
bool TcxCustomLookAndFeelPainter::ButtonsHotTrack() { return false; }
int TcxCustomLookAndFeelPainter::SmallExpandBoxSize() { return 9; }

// Headers and sort marks ---------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawHeaderFrame(TcxCanvas*, const TRect&, TcxBorders, TcxBorders) {}
void TcxCustomLookAndFeelPainter::DrawSectionFrame(TcxCanvas*, const TRect&, TcxBorders, TcxButtonState) {}
void TcxCustomLookAndFeelPainter::DrawSortMark(TcxCanvas*, const TRect&, bool) {}
void TcxCustomLookAndFeelPainter::DrawSummarySortMark(TcxCanvas*, const TRect&, bool) {}
TcxBorders TcxCustomLookAndFeelPainter::HeaderSides(TcxBorders) { return cxBordersAll; }
int TcxCustomLookAndFeelPainter::HeaderFrameWidth() { return 0; }
bool TcxCustomLookAndFeelPainter::IsHeaderHotTrack() { return true; }
int TcxCustomLookAndFeelPainter::SectionFrameWidth(TcxButtonState) { return 1; }

// The pressed text moves by a fixed pixel down and to the right, independent of
// ButtonPressedShift, which applies to buttons.
void TcxCustomLookAndFeelPainter::HeaderControlSectionTextRect(const TRect& rect, TcxButtonState state,
                                                               TRect& result) {
    result = state == cxbsPressed ? RectOffset(rect, 1, 1) : rect;
}

void TcxCustomLookAndFeelPainter::HeaderControlSectionContentRect(const TRect& rect, TcxButtonState state,
                                                                  TRect& result) {
    const int w = SectionFrameWidth(state);
    result = RectInflate(rect, -w, -w);
}

bool TcxCustomLookAndFeelPainter::IsHeaderHotTrackThemed() { return false; }
void TcxCustomLookAndFeelPainter::SortMarkSize(TSize& size) { size = TSize{0, 0}; }
void TcxCustomLookAndFeelPainter::SummarySortMarkSize(TSize& size) { size = TSize{0, 0}; }

void TcxCustomLookAndFeelPainter::FillHeaderBackground(TcxCanvas* canvas, const TRect& rect, TBitmap* bitmap,
                                                       TColor color, bool transparent) {
    FillBackground(canvas, rect, bitmap, color, transparent);
}

bool TcxCustomLookAndFeelPainter::UltraFlatStyleQuery() { return false; }
TColor TcxCustomLookAndFeelPainter::DefaultColor173(bool flag) { return flag ? clWindow : Office11Color(63); }
TColor TcxCustomLookAndFeelPainter::DefaultColor174() { return Office11Color(65); }
TColor TcxCustomLookAndFeelPainter::DefaultColor175() { return Office11Color(64); }
bool TcxCustomLookAndFeelPainter::IsHotTrack176() { return IsHeaderHotTrack(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor177() { return DefaultDarkEdgeColor(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor178() { return DefaultBlendFaceColor(); }

// Grid cells ------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::GetCellContentRect(const TRect&, TRect& rect) { rect = TRect{0, 0, 0, 0}; }
void TcxCustomLookAndFeelPainter::GetCellTextRect(const TRect&, TRect& rect) { rect = TRect{0, 0, 0, 0}; }
int TcxCustomLookAndFeelPainter::CellOffset() { return 0; }
int TcxCustomLookAndFeelPainter::ChartBorderSize() { return 1; }

// Footers ---------------------------------------------------------------------------

TcxBorders TcxCustomLookAndFeelPainter::FooterBorders() { return cxBordersAll; }
int TcxCustomLookAndFeelPainter::FooterFrameWidth() { return 0; }
int TcxCustomLookAndFeelPainter::FooterCellFrameWidth() { return 0; }
int TcxCustomLookAndFeelPainter::FooterCellSpacing() { return 0; }
bool TcxCustomLookAndFeelPainter::FooterCellsDrawnFirst() { return true; }
TColor TcxCustomLookAndFeelPainter::FooterSeparatorColor() { return clBtnShadow; }
int TcxCustomLookAndFeelPainter::FooterSeparatorSize() { return 1; }
void TcxCustomLookAndFeelPainter::DrawFooterFrame(TcxCanvas*, const TRect&) {}
void TcxCustomLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas*, const TRect&) {}

void TcxCustomLookAndFeelPainter::DrawFooterSeparator(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(rect, FooterSeparatorColor());
}

// Small buttons and the close cross ------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawFilterCloseBox(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    // The button face has to be painted before the cross, because it would cover it. The cross
    // takes its shape state through ButtonGlyphState but its colour from the real state, so a
    // painter can change how a state moves the cross without changing its colour.
    // DrawSmallCloseButton draws the same thing.
    DrawSmallButton(canvas, rect, state);
    DrawCloseCross(canvas, rect, ButtonGlyphState(state), ButtonGlyphColor(state, clDefault));
}

void TcxCustomLookAndFeelPainter::DrawFilterDropButton(TcxCanvas*, const TRect&, TcxButtonState, bool) {}

void TcxCustomLookAndFeelPainter::FillFilterPanel(TcxCanvas* canvas, const TRect& rect, TBitmap* bitmap, TColor color,
                                                  bool transparent) {
    FillBackground(canvas, rect, bitmap, color, transparent);
}

void TcxCustomLookAndFeelPainter::FilterActivateBoxSize(TPoint& size) { size = TPoint{13, 13}; }
void TcxCustomLookAndFeelPainter::FilterCloseBoxSize(TPoint& size) { size = TPoint{16, 14}; }

// Only the width is answered, and y stays 0. In touch mode on an unscaled screen the width of 15
// grows to 27.
void TcxCustomLookAndFeelPainter::FilterDropButtonSize(TPoint& size) {
    int width = 15;
    ApplyTouchMinSize(width);
    size = TPoint{width, 0};
}

void TcxCustomLookAndFeelPainter::FilterSmartTagSize(TSize& size) { size = TSize{10, 10}; }

// The cross takes its size from FilterCloseBoxSize and not from rect, so it does not grow with a
// larger button: half the width of 16 is 8, made odd as 7. The odd size gives the two diagonals
// one shared middle pixel. In a rectangle 0,0,16,14 it starts at 4,3, and the pressed state moves
// it by one pixel each way.
void TcxCustomLookAndFeelPainter::DrawCloseCross(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                 TColor color) {
    TPoint boxSize{};
    FilterCloseBoxSize(boxSize);
    int n = boxSize.x / 2;
    if (n % 2 == 0) --n;
    canvas->GetPen()->SetColor(color);
    const int shift = state == cxbsPressed ? 1 : 0;
    // Draws the whole cross twice, the second time one pixel further right, which makes the
    // strokes two pixels wide.
    for (int k = 0; k < 2; ++k) {
        const int x = (rect.left + rect.right - n) / 2 + k + shift;
        const int y = (rect.top + rect.bottom - n) / 2 + shift;
        canvas->MoveTo(x, y);
        canvas->LineTo(x + n, y + n);
        // LineTo leaves out its end point, so both diagonals aim one pixel past the last one
        // wanted. For a cross at 4,3 with n = 7, this one goes from (4,9) towards (11,2) and stops
        // at (10,3), level with the start of the other.
        canvas->MoveTo(x, y + n - 1);
        canvas->LineTo(x + n, y - 1);
    }
}

void TcxCustomLookAndFeelPainter::SmallCloseButtonSize(TSize& size) { size = TSize{14, 15}; }

void TcxCustomLookAndFeelPainter::DrawSmallButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    DrawButtonFrame(canvas, rect, state);
    // The face is inset by the frame width of the normal state, whatever the state is, so it keeps
    // its size when the button becomes hot or pressed.
    const int w = ButtonFrameWidth(cxbsNormal);
    canvas->FillRect(RectInflate(rect, -w, -w), ButtonFaceColor(state));
}

void TcxCustomLookAndFeelPainter::DrawSmallCloseButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    DrawFilterCloseBox(canvas, rect, state);
}

// Zoom buttons -----------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PlusButtonSize(TSize& size) { size = TSize{15, 15}; }
void TcxCustomLookAndFeelPainter::MinusButtonSize(TSize& size) { size = TSize{15, 15}; }

namespace {

// The disabled grey is decided here before the painter is asked, so a painter that changes
// ButtonGlyphColor still gets a grey plus or minus on a disabled button.
TColor ZoomGlyphColor(TcxCustomLookAndFeelPainter* painter, TcxButtonState state) {
    return state == cxbsDisabled ? clBtnShadow : painter->ButtonGlyphColor(state, clDefault);
}

}  // namespace

// Windows, popups, hints and screen tips --------------------------------------

TColor TcxCustomLookAndFeelPainter::WindowContentTextColor() { return clBtnText; }

void TcxCustomLookAndFeelPainter::FillWindowContent(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(rect, clBtnFace);
}

// A style outside 0 to 3 has no border. PopupBorderIndent uses the same numbering and the same
// rule, so style 2 has a border of 4 with an indent of 2 and style 4 has neither; the two tables
// must stay the same length and order.
int TcxCustomLookAndFeelPainter::PopupBorderWidth(int style) {
    static const int widths[4] = {0, 1, 4, 2};
    return style >= 0 && style < 4 ? widths[style] : 0;
}

int TcxCustomLookAndFeelPainter::PopupBorderIndent(int style) {
    static const int indents[4] = {0, 2, 2, 1};
    return style >= 0 && style < 4 ? indents[style] : 0;
}

bool TcxCustomLookAndFeelPainter::PopupHasShadow() { return true; }
TColor TcxCustomLookAndFeelPainter::PopupBorderColor() { return clDefault; }

// clDefault asks for the system's tooltip background; any other colour is used as it is.
void TcxCustomLookAndFeelPainter::FillHintBackground(TcxCanvas* canvas, const TRect& rect, TColor color) {
    canvas->FillRect(rect, color == clDefault ? clInfoBk : color);
}

TColor TcxCustomLookAndFeelPainter::ScreenTipDescriptionTextColor() { return clDefault; }
TColor TcxCustomLookAndFeelPainter::ScreenTipTitleTextColor() { return clDefault; }
int TcxCustomLookAndFeelPainter::ScreenTipSeparatorHeight() { return 3; }

// Tabs, indicators and scroll bars ---------------------------------------------

void TcxCustomLookAndFeelPainter::DrawTab(TcxCanvas*, const TRect&, const std::wstring&, TcxButtonState, TcxBorders,
                                          bool) {}
void TcxCustomLookAndFeelPainter::DrawTabFrame(TcxCanvas*, const TRect&, TcxBorder, TcxBorders, bool) {}
void TcxCustomLookAndFeelPainter::DrawTabAreaFrame(TcxCanvas*, const TRect&, TcxBorders, bool) {}
bool TcxCustomLookAndFeelPainter::DrawsTabsItself(bool) { return false; }
bool TcxCustomLookAndFeelPainter::TabsHotTrack(bool) { return false; }
int TcxCustomLookAndFeelPainter::TabFrameWidth(bool) { return 0; }
bool TcxCustomLookAndFeelPainter::IndicatorHotTrack() { return true; }
int TcxCustomLookAndFeelPainter::ScrollBarMinimalThumbSize(bool) { return 8; }
void TcxCustomLookAndFeelPainter::PaintScrollBarPart(TcxCanvas*, bool, const TRect&, TcxScrollBarPart,
                                                     TcxButtonState) {}

// Navigation buttons and progress bars ----------------------------------------

void TcxCustomLookAndFeelPainter::DrawPanelBorder(TcxCanvas* canvas, const TRect& rect) {
    const TRect r = rect;
    DrawControlFrame(canvas, r);
}

void TcxCustomLookAndFeelPainter::DrawNavigatorButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    DrawButton(canvas, rect, std::wstring(), state, true, clDefault, clDefault);
}

void TcxCustomLookAndFeelPainter::DrawSplitterBorder(TcxCanvas*, const TRect&, const ViewParams&, bool) {}

void TcxCustomLookAndFeelPainter::ProgressBarOffsets(TRect& offsets) { offsets = TRect{2, 2, 2, 2}; }

TColor TcxCustomLookAndFeelPainter::NavigationButtonTextColor(bool, TcxButtonState state, TColor defaultColor) {
    return ButtonGlyphColor(state, defaultColor);
}

// Just one of the two side borders has a width: the left one for the next button, the right one
// for the previous button. A pair of them is therefore a mirror image. Top and bottom are 6 in
// both cases.
void TcxCustomLookAndFeelPainter::NavigationButtonSizes(bool isNext, TRect& borders, bool& hasTextArea,
                                                        TSize& arrowSize) {
    borders = isNext ? TRect{2, 6, 0, 6} : TRect{0, 6, 2, 6};
    hasTextArea = true;
    arrowSize = TSize{7, 7};
}

// Edit buttons ------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawEditButton(TcxCanvas*, const TRect&, int, TcxButtonState, int) {}
void TcxCustomLookAndFeelPainter::DrawEditButtonGlyph(TcxCanvas*, const TRect&, int, TcxButtonState, int) {}
int TcxCustomLookAndFeelPainter::EditButtonTextIndent() { return 0; }
void TcxCustomLookAndFeelPainter::EditButtonMinSize(TSize& size) { size = TSize{0, 0}; }
TColor TcxCustomLookAndFeelPainter::EditButtonCaptionColor() { return clDefault; }
TColor TcxCustomLookAndFeelPainter::ContainerBorderColor(bool) { return clBtnText; }

// Several kinds share a number: kinds 2, 3 and 4 all give 2. Kinds outside 0 to 6 fall back to 0
// instead of reading past the table.
int TcxCustomLookAndFeelPainter::EditButtonColorOfKind(int kind) {
    static const int colors[7] = {0, 1, 2, 2, 2, 1, 1};
    return kind >= 0 && kind < 7 ? colors[kind] : 0;
}

void TcxCustomLookAndFeelPainter::ClockFaceSize(TSize& size) { size = TSize{130, 130}; }

// Back button -------------------------------------------------------------------

TdxSmartImage& TcxCustomLookAndFeelPainter::BackButtonImage() {
    if (backButtonImage_ == nullptr) {
        // The unique pointer holds the image while it loads. If the import throws, the image is
        // freed and backButtonImage_ stays null, so the next call tries again instead of finding
        // half a picture.
        auto image = std::make_unique<TdxSmartImage>();
        image->ImportResource(GetModuleHandleW(nullptr), L"CX_BACKBUTTON", L"PNG");
        backButtonImage_ = image.release();
    }
    return *backButtonImage_;
}

// The picture holds four frames one below the other, so a single button is as wide as the picture
// and a quarter of its height: 32 x 128 gives 32 x 32.
void TcxCustomLookAndFeelPainter::BackButtonSize(TSize& size) {
    const TSize full = BackButtonImage().ImageSize();
    size = TSize{full.cx, full.cy / 4};
}

void TcxCustomLookAndFeelPainter::DrawBackButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    // Default and Normal share the first picture.
    static const int frames[5] = {0, 0, 1, 2, 3};
    TdxSmartImage& image = BackButtonImage();
    TRect source = image.ImageRect();
    const int height = (source.bottom - source.top) / 4;
    source.bottom = source.top + height;
    // The state indexes the table directly and has to be 0 to 4. With frames 32 high, state 3
    // takes frame 2, which is rows 64 to 95. The four frames must keep this order and an equal
    // height.
    source = RectOffset(source, 0, height * frames[state]);
    image.PaintPart(canvas->GetHandle(), rect, 255, source);
}

// The stroke keeps three pixels clear at both ends. In a 15 x 15 button it runs along row 7 from
// column 3 to column 11, since LineTo leaves out its end point. The face is inset by a fixed pixel
// here, not by ButtonFrameWidth.
void TcxCustomLookAndFeelPainter::DrawMinusButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    DrawButtonFrame(canvas, rect, state);
    canvas->FillRect(RectInflate(rect, -1, -1), ButtonFaceColor(state));
    canvas->GetPen()->SetColor(ZoomGlyphColor(this, state));
    const int y = (rect.top + rect.bottom) / 2;
    canvas->MoveTo(rect.left + 3, y);
    canvas->LineTo(rect.right - 3, y);
}

// A plus is a minus with a vertical stroke added. DrawMinusButton also paints the frame and face,
// so it has to come first. In a 15 x 15 button the stroke runs down column 7 from row 3 to row 11
// and crosses the horizontal one in its middle.
void TcxCustomLookAndFeelPainter::DrawPlusButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    DrawMinusButton(canvas, rect, state);
    canvas->GetPen()->SetColor(ZoomGlyphColor(this, state));
    const int x = (rect.left + rect.right) / 2;
    canvas->MoveTo(x, rect.top + 3);
    canvas->LineTo(x, rect.bottom - 3);
}

// Panels ---------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawRaisedPanel(TcxCanvas* canvas, TRect& rect) {
    canvas->FillRect(rect, DefaultRaisedPanelColor());
    canvas->DrawEdge(rect, false, false);
    rect = RectInflate(rect, -1, -1);
}

void TcxCustomLookAndFeelPainter::DrawHighlightFrame(TcxCanvas*, const TRect&, bool) {}

// The colour is for the painters that frame the button in it; the base
// draws the plain button.
void TcxCustomLookAndFeelPainter::DrawButtonNoText(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                   TColor) {
    DrawButton(canvas, rect, std::wstring(), state, true, clDefault, clDefault);
}

bool TcxCustomLookAndFeelPainter::UltraFlatBorderQuery() { return false; }
int TcxCustomLookAndFeelPainter::AuxBorderWidth() { return 0; }
void TcxCustomLookAndFeelPainter::Margins281(TRect& margins) { margins = TRect{3, 4, 3, 4}; }
void TcxCustomLookAndFeelPainter::GlyphSize282(TSize& size) { size = TSize{11, 11}; }
void TcxCustomLookAndFeelPainter::Offset283(TPoint& offset) { offset = TPoint{1, 1}; }
void TcxCustomLookAndFeelPainter::GlyphSize284(TSize& size) { size = TSize{17, 19}; }
void TcxCustomLookAndFeelPainter::Reserved285(int) {}
void TcxCustomLookAndFeelPainter::Reserved286(int) {}
void TcxCustomLookAndFeelPainter::ProgressBarTextRect(const TRect&, TRect& rect) { rect = TRect{0, 0, 0, 0}; }
// Asks for text that the bar does not overlap, which is clWindowText. For overlapped text the base
// answers clDefault, leaving the choice to the caller.
TColor TcxCustomLookAndFeelPainter::ProgressBarTextColor() { return ProgressBarTextColorFor(false); }
TColor TcxCustomLookAndFeelPainter::ProgressBarTextColorFor(bool overlapped) {
    return overlapped ? clDefault : clWindowText;
}
void TcxCustomLookAndFeelPainter::DrawContentPanelBody(TcxCanvas*, const TRect&, const TRect&) {}
void TcxCustomLookAndFeelPainter::Reserved292(TcxCanvas*, TWinControl*, bool, const TRect&) {}
void TcxCustomLookAndFeelPainter::Reserved293(int, int) {}

// Group boxes ------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawGroupBoxBorder(TcxCanvas*, const TRect&, bool, int, TcxBorders) {}
void TcxCustomLookAndFeelPainter::GroupBoxBorderWidths(bool, int, TRect& widths) { widths = TRect{0, 0, 0, 0}; }
int TcxCustomLookAndFeelPainter::GroupBoxCaptionTail(int) { return 0; }
TColor TcxCustomLookAndFeelPainter::GroupBoxCaptionColor(bool enabled, int) {
    return enabled ? clWindowText : clBtnShadow;
}
bool TcxCustomLookAndFeelPainter::GroupBoxCaptionOverBorder(int) { return true; }
bool TcxCustomLookAndFeelPainter::GroupBoxTransparent(bool, int) { return false; }

// Check boxes ------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::CheckButtonAreaSize(TSize& size) {
    CheckBoxSize(size);
    ApplyTouchMinSizeXY(size);
}

int TcxCustomLookAndFeelPainter::CheckBoxBorderSize() { return 2; }
void TcxCustomLookAndFeelPainter::CheckBoxSize(TSize& size) { size = CheckBoxCellSize; }
void TcxCustomLookAndFeelPainter::DrawCheckBoxBorder(TcxCanvas*, const TRect&, TcxButtonState) {}

// Panels ------------------------------------------------------------------------------------

// The control and the colours are for the painters that fill the panel.
void TcxCustomLookAndFeelPainter::DrawContentPanel(TcxCanvas* canvas, TWinControl*, const TRect& rect, TColor,
                                                   TColor) {
    const TRect r = rect;
    // The body takes two rectangles. The base has no separate inner part, so it passes the whole
    // panel for both.
    DrawContentPanelBody(canvas, r, r);
}

void TcxCustomLookAndFeelPainter::DrawPanelFrame(TcxCanvas*, const TRect&) {}

void TcxCustomLookAndFeelPainter::DrawEmptyPanel(TcxCanvas* canvas, TWinControl* control, bool flag) {
    Reserved292(canvas, control, flag, TRect{0, 0, 0, 0});
}

// Uses the system colour directly and not PanelBackgroundColor, so a painter that changes that
// colour affects FillPanelBackground but not this method.
void TcxCustomLookAndFeelPainter::FillPanel(TcxCanvas* canvas, const TRect& rect, bool) {
    canvas->FillRect(rect, clBtnFace);
}

void TcxCustomLookAndFeelPainter::PanelContentOffsets(TRect& offsets) { offsets = TRect{0, 0, 0, 0}; }
TColor TcxCustomLookAndFeelPainter::PanelCaptionColor() { return GroupBoxCaptionColor(true, 0); }

// Track bar -----------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawBevelBorder(TcxCanvas*, const TRect&) {}
void TcxCustomLookAndFeelPainter::DrawRaisedBevelBorder(TcxCanvas*, const TRect&) {}
void TcxCustomLookAndFeelPainter::BevelShapeSize(int, TSize& size) { size = TSize{0, 0}; }

// Splitters -------------------------------------------------------------------------------------

TColor TcxCustomLookAndFeelPainter::DefaultColor328() { return clDefault; }
int TcxCustomLookAndFeelPainter::Value329() { return 0; }
TColor TcxCustomLookAndFeelPainter::SplitterInnerColor(bool) { return static_cast<TColor>(0xFFFFFF); }
TColor TcxCustomLookAndFeelPainter::SplitterOuterColor(bool) { return clBtnShadow; }
// The grip is 17 pixels along the splitter and 2 across it, so the two forms are the same grip
// turned by 90 degrees.
void TcxCustomLookAndFeelPainter::SplitterGripSize(bool horizontal, TSize& size) {
    size = horizontal ? TSize{17, 2} : TSize{2, 17};
}

// Panel backgrounds, print preview and label boxes ----------------------------------------------

TColor TcxCustomLookAndFeelPainter::PanelBackgroundColor() { return clBtnFace; }

void TcxCustomLookAndFeelPainter::FillPanelBackground(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(rect, PanelBackgroundColor());
}

void TcxCustomLookAndFeelPainter::FillColorRect(TcxCanvas* canvas, const TRect& rect, TColor color) {
    canvas->FillRect(rect, color);
}

void TcxCustomLookAndFeelPainter::Offsets337(TRect& offsets) { offsets = TRect{2, 2, 4, 4}; }

void TcxCustomLookAndFeelPainter::FillPreviewBackground(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(rect, clBtnShadow);
}

TColor TcxCustomLookAndFeelPainter::DefaultSecondaryFaceColor() { return clBtnFace; }

void TcxCustomLookAndFeelPainter::DrawLabelBox(TcxCanvas* canvas, const TRect& rect, TColor color, TFont* font,
                                               const std::wstring& text) {
    // The frame stays out of the clip region, so the fill and the text
    // cannot cover it.
    canvas->DrawFrame(rect, DefaultMidShadowColor(), 1, cxBordersAll, true);
    const TRect inside = RectInflate(rect, -1, -1);
    // Here it is clNone, not clDefault, that asks for the painter's panel colour. A caller that
    // passes clDefault gets that value handed on to FillRect.
    canvas->FillRect(inside, color == clNone ? DefaultPanelColor() : color);
    // Without a font the text is drawn in whatever font the canvas has at that moment. A font
    // given here is left on the canvas afterwards.
    if (font != nullptr) canvas->SetFont(font);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->DrawText(text, inside, tfHCenter | tfVCenter | tfSingleLine);
    canvas->GetBrush()->SetStyle(bsSolid);
}

TColor TcxCustomLookAndFeelPainter::DefaultColor343() { return clBtnFace; }
void TcxCustomLookAndFeelPainter::Borders344(TRect& borders) { borders = TRect{1, 1, 1, 1}; }
int TcxCustomLookAndFeelPainter::GroupButtonSeparatorSize() { return 2; }

// Drop-down and split buttons ------------------------------------------------------------

void TcxCustomLookAndFeelPainter::GroupButtonContentOffsets(bool, bool, TRect& offsets) {
    offsets = ScaleRectToScreenDPI(TRect{3, 3, 3, 3});
}

int TcxCustomLookAndFeelPainter::DropDownButtonBaseWidth() { return GetSystemMetrics(SM_CXHSCROLL); }

// The touch minimum is applied on top of whatever DropDownButtonBaseWidth answers, which in the
// base is the system's scroll bar arrow width. A painter that only wants another width can change
// that method and keep the touch behaviour: 17 becomes 27 in touch mode on an unscaled screen.
int TcxCustomLookAndFeelPainter::DropDownButtonWidth() {
    int width = DropDownButtonBaseWidth();
    ApplyTouchMinSize(width);
    return width;
}

bool TcxCustomLookAndFeelPainter::Value349() { return false; }
int TcxCustomLookAndFeelPainter::ScaledSize350() { return ScaleToScreenDPI(16); }

// The arrow has just two colours: hot, pressed and default all count as normal, so it does not
// change colour under the mouse even if ButtonGlyphColor tells those states apart.
TColor TcxCustomLookAndFeelPainter::DropArrowColor(TcxButtonState state) {
    return ButtonGlyphColor(state == cxbsDisabled ? cxbsDisabled : cxbsNormal, clDefault);
}

void TcxCustomLookAndFeelPainter::Offsets352(TRect& offsets) { offsets = ScaleRectToScreenDPI(TRect{4, 4, 4, 4}); }
void TcxCustomLookAndFeelPainter::Size353(TSize& size) { size = TSize{0, 0}; }
void TcxCustomLookAndFeelPainter::Borders354(TRect& borders) { borders = TRect{1, 1, 1, 1}; }

void TcxCustomLookAndFeelPainter::DrawSplitLine(TcxCanvas* canvas, const TRect& rect, int, TcxBorders sides) {
    canvas->DrawTwoColorFrame(rect, clBtnShadow, clBtnHighlight, sides);
}

void TcxCustomLookAndFeelPainter::DrawSplitLineAlt(TcxCanvas*, const TRect&, int) {}

namespace {

// Default and Normal faces look alike; the other states keep their face.
TcxButtonState HotFaceState(TcxButtonState state) { return state == cxbsDefault ? cxbsNormal : state; }

}  // namespace

// Draws nothing for the default and disabled states, so the button looks flat there and what lies
// behind it shows through. The other states, normal included, get a full button face. Drop-down
// and split button faces come through here and behave the same; the two flags have no effect in
// the base.
void TcxCustomLookAndFeelPainter::DrawHotButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                    bool, bool) {
    if (state == cxbsDefault || state == cxbsDisabled) return;
    DrawButton(canvas, rect, std::wstring(), HotFaceState(state));
}

// A checked button has a face in every state, even when disabled, so it can be told apart from an
// unchecked one. Unchecked, it follows DrawHotButtonFace and stays flat when default or disabled.
void TcxCustomLookAndFeelPainter::DrawToggleButtonFace(TcxCanvas* canvas, const TRect& rect, bool checked,
                                                       TcxButtonState state) {
    if (checked)
        DrawButton(canvas, rect, std::wstring(), HotFaceState(state));
    else
        DrawHotButtonFace(canvas, rect, state, false, false);
}

// The triangle is sized from the area less two pixels per side. For 0,0,16,16 that leaves 12 x 12,
// so the base is 7, the height 4 and the points (4,6), (10,6) and (7,9). The default state is
// coloured as normal.
void TcxCustomLookAndFeelPainter::DrawDropDownGlyph(TcxCanvas* canvas, const TRect& rect, bool,
                                                    TcxButtonState state) {
    DrawButtonTriangle(canvas, RectInflate(rect, -2, -2), ButtonGlyphColor(HotFaceState(state), clDefault));
}

void TcxCustomLookAndFeelPainter::DrawDropDownButtonFace(TcxCanvas* canvas, const TRect& rect, int part,
                                                         TcxButtonState state) {
    // The drop-down part of a split button joins the main part on its left.
    DrawHotButtonFace(canvas, rect, state, part != 0, false);
}

void TcxCustomLookAndFeelPainter::DrawSplitButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    DrawHotButtonFace(canvas, rect, state, false, false);
}

void TcxCustomLookAndFeelPainter::DrawDropArrow(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    PaintArrow(canvas, rect, DropArrowColor(state), adDown);
}

void TcxCustomLookAndFeelPainter::DrawDropArrowAlt(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    DrawDropArrow(canvas, rect, state);
}

void TcxCustomLookAndFeelPainter::FillGrayArea364(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(rect, static_cast<TColor>(0xAAA8A4));
}

void TcxCustomLookAndFeelPainter::Reserved365(TcxCanvas*, const TRect&) {}

// List popups -----------------------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawListPopupGutter(TcxCanvas*, const TRect&) {}
int TcxCustomLookAndFeelPainter::ListPopupBorderSize() { return 3; }

void TcxCustomLookAndFeelPainter::ListPopupImageOffsets(TRect& offsets) {
    offsets = ScaleRectToScreenDPI(TRect{5, 3, 5, 3});
}

TColor TcxCustomLookAndFeelPainter::ListPopupItemTextColor(bool selected) {
    return selected ? clHighlightText : clMenuText;
}

void TcxCustomLookAndFeelPainter::ListPopupTextOffsets(TRect& offsets) {
    offsets = ScaleRectToScreenDPI(TRect{5, 2, 5, 2});
}

int TcxCustomLookAndFeelPainter::ListPopupSeparatorSize() { return ScaleToScreenDPI(8); }

// Glyph buttons and rounded panels -------------------------------------------------------------

void TcxCustomLookAndFeelPainter::Margins375(int, TRect& margins) { margins = TRect{3, 3, 3, 3}; }
// For kind 5 size is left as it came in, so the caller must give it a value before the call.
void TcxCustomLookAndFeelPainter::GlyphSize376(int kind, TSize& size) {
    if (kind != 5) size = TSize{10, 10};
}
void TcxCustomLookAndFeelPainter::Margins377(TRect& margins) { margins = TRect{4, 4, 4, 4}; }
int TcxCustomLookAndFeelPainter::PanelCornerRadius() { return 0; }
TColor TcxCustomLookAndFeelPainter::TextColor379() { return DefaultColor380(); }
TColor TcxCustomLookAndFeelPainter::DefaultColor380() { return clBtnText; }

// The fill covers the whole rectangle, corners included, and the rounded outline then goes over it
// with the pen and brush the canvas has at that moment. With the base radius of 0 the corners are
// square.
void TcxCustomLookAndFeelPainter::DrawRoundedPanel(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(rect, clBtnFace);
    const int radius = PanelCornerRadius();
    canvas->NativeCanvas()->RoundRect(rect.left, rect.top, rect.right, rect.bottom, radius, radius);
}

void TcxCustomLookAndFeelPainter::DrawGlyphButton(TcxCanvas* canvas, const TRect& rect, bool pressed, int kind,
                                                  TcxButtonState state) {
    // pressed outranks the state passed in, so a button that is both pressed and disabled is drawn
    // as pressed, in face, glyph colour and glyph position alike.
    if (pressed) state = cxbsPressed;
    DrawButton(canvas, rect, std::wstring(), state);
    TRect margins{};
    Margins375(kind, margins);
    const TRect glyph = RectDeflateByMargins(rect, margins);
    const TColor color = ButtonGlyphColor(state, clDefault);
    // The glyph gets what is left inside the margins: a 17 x 17 button with margins of 3 leaves 11
    // x 11. A kind without a case here shows just the bare button.
    switch (kind) {
        case 0: DrawCloseCross(canvas, glyph, state, color); break;
        case 1: DrawPinGlyph(canvas, glyph, pressed, color); break;
        case 2: PaintArrow(canvas, glyph, color, adDown); break;
        case 3: PaintArrow(canvas, glyph, color, adLeft); break;
        case 4: PaintArrow(canvas, glyph, color, adRight); break;
        default: break;
    }
}

void TcxCustomLookAndFeelPainter::DrawShadowFrame(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, clBtnShadow);
}

// Draws a pin from three pieces: a broad body, a thin plate and a needle one pixel wide at small
// sizes. Each row of factors holds the piece's share of the width and of the height. The vertical
// pin has its needle at the bottom, the horizontal one at the left. The shares are taken from the
// same sides of rect in both cases, so the two pins match only in a square.
void TcxCustomLookAndFeelPainter::DrawPinGlyph(TcxCanvas* canvas, const TRect& rect, bool vertical, TColor color) {
    static constexpr double factors[3][2] = {{0.5, 0.5}, {0.9, 0.1}, {0.1, 0.5}};
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    TRect previous = rect;
    for (int i = 0; i < 3; ++i) {
        // Widths are rounded to an odd number so that all three pieces centre on the same column.
        // In 13 x 13 the body is 7 wide and 7 high, the plate 11 wide and 1 high, and the needle 1
        // wide and 7 high.
        const int w = 2 * static_cast<int>(std::trunc(width * factors[i][0] / 2)) + 1;
        const int h = static_cast<int>(std::lround(height * factors[i][1]));
        TRect piece;
        if (vertical) {
            // Each piece starts on the last row of the one before it, so rounding cannot leave a
            // gap between them. In 13 x 13 the body covers rows 0 to 6, the plate row 6 and the
            // needle rows 6 to 12, which fills the 13 rows exactly. The horizontal pin does the
            // same with columns, from right to left.
            const int top = i == 0 ? rect.top : previous.bottom - 1;
            piece = RectCenterHorz(TRect{rect.left, top, rect.right, top + h}, w);
        } else {
            const int right = i == 0 ? rect.right : previous.left + 1;
            piece = RectCenterVert(TRect{right - h, rect.top, right, rect.bottom}, w);
        }
        // Only the body is an outline; its right half, or the lower half when the pin lies flat,
        // is filled to suggest shading. In 13 x 13 the upright body covers columns 3 to 9 and the
        // fill starts at column 6, the middle one.
        if (i == 0) {
            canvas->DrawFrame(piece, color);
            const TRect half = vertical ? TRect{(piece.left + piece.right) / 2, piece.top, piece.right, piece.bottom}
                                        : TRect{piece.left, (piece.top + piece.bottom) / 2, piece.right, piece.bottom};
            canvas->FillRect(half, color);
        } else {
            canvas->FillRect(piece, color);
        }
        previous = piece;
    }
}

// Selection and edge decorations ----------------------------------------------------------------

void TcxCustomLookAndFeelPainter::Margins384(TRect& margins) { margins = TRect{7, 2, 7, 2}; }
TColor TcxCustomLookAndFeelPainter::DefaultColor385() { return clDefault; }
TColor TcxCustomLookAndFeelPainter::DefaultColor386() { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor387() { return clGrayText; }
TColor TcxCustomLookAndFeelPainter::DefaultColor388() { return clBtnShadow; }
int TcxCustomLookAndFeelPainter::Value391() { return 0; }
// A fixed colour, unlike the system colours just above, so it stays the same when the user changes
// the Windows colour scheme.
TColor TcxCustomLookAndFeelPainter::DefaultColor394() { return static_cast<TColor>(0xE2E4E6); }

// The number passed in has no effect here: the base answers 2 x 2 for all of them, while
// AuxBorderWidth answers 0.
void TcxCustomLookAndFeelPainter::AuxBorderSize(int, TSize& size) { size = TSize{2, 2}; }

TColor TcxCustomLookAndFeelPainter::DefaultTextColor() { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::DefaultSizeGripAreaColor() { return clBtnFace; }
