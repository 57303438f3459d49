/*
 * Draws controls, and answers their sizes and colours, through the visual styles of Windows. A
 * typical method asks NativeThemeOf for the theme of the control it imitates; with a theme it
 * draws or measures a numbered part in a numbered state, and without one, or when a measurement
 * fails, it mostly hands the whole call to an ancestor painter. The small helpers in the first
 * unnamed namespace wrap the theme calls and report failure as false. Drawing and measuring
 * methods come in pairs that use the same theme and part, so a change to one side of a pair has to
 * be made to the other. The painter itself holds two zoom glyphs and no theme handles, as each
 * call asks for the theme again.
 */
#include "ui/foundation/painters/cxLookAndFeelPaintersNative.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include <algorithm>

// The property ids and part sizes of visual styles this painter reads.
namespace {

constexpr int NativePropertyFillColor = 204;  // asked of the push button; a type id, rejected by most themes
// Sizing margins are the widths of a part's frame, which DrawSplitLine uses to push unwanted
// borders out of the clip. Content margins are the room between a part's edge and what it holds,
// and they serve the button, command link and scroll thumb measurements. The two are not
// interchangeable.
constexpr int NativePropertySizingMargins = 3601;
constexpr int NativePropertyContentMargins = 3602;
constexpr int NativePropertyBorderColor = 3801;
constexpr int NativePropertyTextColor = 3803;
// DrawListPopupBorder reads these two edge colours for the frames around a raised popup.
constexpr int NativePropertyEdgeLightColor = 3804;
constexpr int NativePropertyEdgeHighlightColor = 3805;

// The minimum size serves the scroll bar thumb alone; the other measurements ask for the true
// size, which is the size of the part before it is stretched.
constexpr int NativeSizeMin = 0;   // TS_MIN
constexpr int NativeSizeTrue = 1;  // TS_TRUE

using NativeBase = TcxCustomLookAndFeelPainter;
using NativeParent = TcxStandardLookAndFeelPainter;

// A null result means that the control has no usable theme, and callers test for it before they
// draw or measure. The handle is not closed or stored by this painter.
HTHEME NativeThemeOf(TdxThemedObjectType type) { return OpenCachedTheme(type); }

// The state of a part whose states run Normal 1, Hot 2, Pressed 3,
// Disabled 4, with Default drawn as Normal.
int NativeNormalHotPressedDisabled(TcxButtonState state) {
    // The table is indexed by the enum value itself, so it relies on the order Default, Normal,
    // Hot, Pressed, Disabled. The other state tables of this painter rely on the same order, and a
    // new button state would need an entry in each of them.
    static constexpr int states[] = {1, 1, 2, 3, 4};
    return states[state];
}

// The clip, when given, limits painting without moving or scaling the part. DrawTabAreaFrame and
// FillHintBackground use this to draw a part larger than its target and show just a piece of it.
bool NativeDrawPart(TcxCanvas* canvas, HTHEME theme, int part, int state, const TRect& rect,
              const TRect* clip = nullptr) {
    return SUCCEEDED(dxUxTheme::DrawThemeBackground(theme, canvas->GetHandle(), part, state, &rect, clip));
}

// On failure size is left as the caller set it, so a caller has to test the result or fill in a
// value first. The optional rect is the area the part is meant for; AdjustPanelRect passes it
// because the true size of a part may depend on the room it is given.
bool NativePartSize(HTHEME theme, int part, int state, int sizeType, TSize& size, const TRect* rect = nullptr) {
    const TWindowDC dc(nullptr);
    SIZE s{};
    if (FAILED(dxUxTheme::GetThemePartSize(theme, dc.Get(), part, state, rect, static_cast<THEMESIZE>(sizeType),
                                           &s)))
        return false;
    size = s;
    return true;
}

// On failure color keeps its earlier value. DrawListPopupBorder depends on this: it fills in
// system colours first and ignores the result, while callers with an uninitialised colour must
// test it.
bool NativeThemeColor(HTHEME theme, int part, int state, int property, TColor& color) {
    COLORREF c = 0;
    if (FAILED(dxUxTheme::GetThemeColor(theme, part, state, property, &c))) return false;
    color = static_cast<TColor>(c);
    return true;
}

// Answers the area inside the part's borders when the part is drawn at bounds. Several width
// methods pass a 100 by 100 probe at the origin, so that the left of the result is itself the
// border's thickness: a content rectangle of 3, 3, 97, 97 means a border of 3.
bool NativeContentRect(HTHEME theme, int part, int state, const TRect& bounds, TRect& result) {
    const TWindowDC dc(nullptr);
    RECT r{};
    if (FAILED(dxUxTheme::GetThemeBackgroundContentRect(theme, dc.Get(), part, state, &bounds, &r))) return false;
    result = r;
    return true;
}

// Margins of a property as a rectangle of widths (left, top, right, bottom).
bool NativeThemeMargins(HTHEME theme, int part, int state, int property, TRect& result) {
    const TWindowDC dc(nullptr);
    MARGINS m{};
    if (FAILED(dxUxTheme::GetThemeMargins(theme, dc.Get(), part, state, property, nullptr, &m))) return false;
    // MARGINS declares both horizontal widths before the vertical ones, so the fields are picked
    // by name to give the rectangle's order of left, top, right, bottom.
    result = TRect{m.cxLeftWidth, m.cyTopHeight, m.cxRightWidth, m.cyBottomHeight};
    return true;
}

// The painter registered for a style, looked up at each call.
TcxCustomLookAndFeelPainter* NativeRegisteredPainter(int styleId) {
    // The answer is nullptr when the registry does not exist or holds no painter of that style,
    // and callers need a fallback for it. The registry owns the painter, so the pointer is for
    // immediate use and must not be kept.
    TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPaintersManager();
    TcxCustomLookAndFeelPainter* painter = nullptr;
    if (manager && manager->TryFindByStyle(styleId, painter)) return painter;
    return nullptr;
}

// A 32-bit bitmap of rect's size holding the canvas's pixels under rect.
std::unique_ptr<TcxBitmap32> NativeCopyOfCanvas(TcxCanvas* canvas, const TRect& rect) {
    // Starting from the canvas's own pixels matters because a theme part can be partly
    // transparent: whatever was under it stays visible after the turned copy is put back. Both
    // callers check for an empty rectangle before they come here.
    auto bitmap = std::make_unique<TcxBitmap32>(RectWidth(rect), RectHeight(rect));
    BitBlt(bitmap->Canvas()->Handle(), 0, 0, RectWidth(rect), RectHeight(rect), canvas->GetHandle(), rect.left,
           rect.top, SRCCOPY);
    return bitmap;
}

// Copies without scaling, so the bitmap must have been turned back to the size of rect before this
// call.
void NativeCopyToCanvas(TcxCanvas* canvas, const TRect& rect, TcxBitmap32* bitmap) {
    BitBlt(canvas->GetHandle(), rect.left, rect.top, RectWidth(rect), RectHeight(rect), bitmap->Canvas()->Handle(), 0,
           0, SRCCOPY);
}

// The toolbar separator part for a kind: 6 across (kind 0), 5 along.
int NativeSeparatorPart(int kind) { return kind == 0 ? 6 : 5; }

}  // namespace

// Unlike NativeNormalHotPressedDisabled, this gives Default its own state 5, so a default button
// looks different from a normal one. Use it for the push button and command link parts, and the
// other mapping for parts that have just four states.
int PushButtonThemeState(TcxButtonState state) {
    static constexpr int states[] = {5, 1, 2, 3, 4};
    return states[state];
}

// Replaces a very small close button from Windows 8 on. If either side is under 10, both become
// 13: 9 by 12 gives 13 by 13, while 10 by 10 is kept, and so is any size on earlier systems.
TSize NativeSmallCloseButtonSize(const TSize& themeSize, bool windows8OrLater) {
    if (windows8OrLater && (themeSize.cx < 10 || themeSize.cy < 10)) return TSize{13, 13};
    return themeSize;
}

// ---------------------------------------------------------------------------
// Construction and the zoom glyphs
// ---------------------------------------------------------------------------

namespace {

std::unique_ptr<TBitmap> NativeLoadGlyph(const wchar_t* name) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    // Looking the resource up first turns a missing glyph into nullptr without trying to load it.
    // The zoom button methods accept a null glyph and then size and draw the button without one.
    if (FindResourceW(module, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */) == nullptr) return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(module, name);
    return bitmap;
}

}  // namespace

// The glyphs are loaded once and owned by the painter. The plus and minus methods pass them on as
// plain pointers for the length of a call.
TcxWinXPLookAndFeelPainter::TcxWinXPLookAndFeelPainter()
    : plusGlyph_(NativeLoadGlyph(L"CX_ZOOMINBUTTONGLYPH")), minusGlyph_(NativeLoadGlyph(L"CX_ZOOMOUTBUTTONGLYPH")) {}

TcxWinXPLookAndFeelPainter::~TcxWinXPLookAndFeelPainter() {
    plusGlyph_.reset();
    minusGlyph_.reset();
}

// ---------------------------------------------------------------------------
// The two operations of this painter
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::NativeDrawThemedPart(TcxCanvas* canvas, const TRect& rect, TcxBorders sides,
                                                      TcxButtonState state) {
    // Default and Disabled have no face of their own here, so whatever lies beneath stays visible.
    if (state == cxbsDefault || state == cxbsDisabled || RectIsEmpty(rect)) return;
    HTHEME theme = NativeThemeOf(totButton);
    if (!theme) return;
    TRect margins{};
    // The part is drawn larger than rect and clipped back to it. A side named in sides moves out
    // by 1 pixel, any other side by the theme's content margin, which pushes that border out of
    // view. With margins of 3 and sides of left and right, a rectangle of 0, 0, 20, 20 is drawn at
    // -1, -3, 21, 23.
    GroupButtonContentOffsets(false, false, margins);
    if (sides & bLeft) margins.left = 1;
    if (sides & bTop) margins.top = 1;
    if (sides & bRight) margins.right = 1;
    if (sides & bBottom) margins.bottom = 1;
    canvas->PushClipRegion();
    canvas->IntersectClipRect(rect);
    NativeDrawPart(canvas, theme, 1, NativeNormalHotPressedDisabled(state), RectInflateByMargins(rect, margins));
    canvas->PopClipRegion();
}

void TcxWinXPLookAndFeelPainter::NativeDrawThemedText(TcxCanvas* canvas, HTHEME theme, int, TColor textColor,
                                                      TFont* font, const std::wstring& text, bool showPrefix,
                                                      bool showEndEllipsis, bool multiLine,
                                                      TcxAlignmentVert vertAlign, TAlignment horzAlign,
                                                      const TRect& textRect, int, int stateId, int partId) {
    // The early return lets callers such as DrawSmallButton pass an empty text to get the bare
    // face. A null font means that the canvas keeps the font it has. The font and colour set here
    // are not put back afterwards.
    if (text.empty()) return;
    if (font) canvas->SetFont(font);
    // clDefault keeps the font's colour (the theme's text colour governs).
    if (textColor != clDefault) canvas->GetFont()->SetColor(textColor);
    TRect r = textRect;
    // DrawText's vertical centring and bottom alignment work for single lines only, so wrapped
    // text needs its rectangle moved to the right height beforehand. The vertical flags added
    // below then take effect for single-line text.
    if (multiLine)
        canvas->AlignTextRectVertically(r, text, showEndEllipsis, false, true, showPrefix, true,
                                        static_cast<int>(vertAlign));
    DWORD flags = DT_EDITCONTROL;
    switch (horzAlign) {
        case taLeftJustify: flags |= DT_LEFT; break;
        case taRightJustify: flags |= DT_RIGHT; break;
        default: flags |= DT_CENTER; break;
    }
    switch (vertAlign) {
        case vaTop: flags |= DT_TOP; break;
        case vaBottom: flags |= DT_BOTTOM; break;
        default: flags |= DT_VCENTER; break;
    }
    flags |= multiLine ? DT_WORDBREAK : DT_SINGLELINE;
    if (showEndEllipsis) flags |= DT_END_ELLIPSIS;
    if (!showPrefix) flags |= DT_NOPREFIX;
    // The theme call draws straight into the device context and does not know about the canvas
    // object. The canvas's font has to be selected into the context first, or the text would come
    // out in whatever font was there.
    canvas->NativeCanvas()->SelectObjects();
    dxUxTheme::DrawThemeText(theme, canvas->GetHandle(), partId, stateId, text.c_str(), static_cast<int>(text.size()),
                             flags, 0, &r);
}

// ---------------------------------------------------------------------------
// Identity and colours
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawNavigatorButtonContent(TcxCanvas* canvas, const TRect& rect,
                                                            const TRect& arrowRect, bool isNext,
                                                            TcxButtonState state) {
    HTHEME theme = NativeThemeOf(totTab);
    if (!theme) {
        NativeBase::DrawNavigatorButtonContent(canvas, rect, arrowRect, isNext, state);
        return;
    }
    if (!RectIsEmpty(rect)) {
        // The tab item stands on its side, its open edge toward the buttons'
        // neighbour: drawn upright into a turned copy of the pixels, then
        // turned back.
        std::unique_ptr<TcxBitmap32> bitmap = NativeCopyOfCanvas(canvas, rect);
        // The turn swaps the sides, so a button of 20 by 40 becomes a bitmap of 40 by 20. The
        // bounds must therefore be read after the turn. The second turn is the opposite of the
        // first and restores both the size and the background pixels.
        bitmap->Rotate(isNext ? raPlus90 : raMinus90);
        NativeDrawPart(bitmap->GetcxCanvas(), theme, 1, NativeNormalHotPressedDisabled(state), bitmap->GetBoundsRect());
        bitmap->Rotate(isNext ? raMinus90 : raPlus90);
        NativeCopyToCanvas(canvas, rect, bitmap.get());
    }
    // Drawn last, and for an empty rect too, since the arrow has its own rectangle. The theme part
    // would cover the arrow if the order were reversed.
    DrawNavigationArrow(canvas, arrowRect, isNext, ButtonGlyphColor(state, clDefault));
}

std::wstring TcxWinXPLookAndFeelPainter::StyleName() { return L"Native"; }
int TcxWinXPLookAndFeelPainter::StyleId() { return lfsNative; }
bool TcxWinXPLookAndFeelPainter::RedrawOnResize() { return AreThemesUsable(); }

// Takes the border colour of the combo box theme as the border of controls in general. The same
// property supplies the lines in DrawSplitterBorder.
TColor TcxWinXPLookAndFeelPainter::DefaultControlBorderColor() {
    TColor color;
    if (HTHEME theme = NativeThemeOf(totComboBox))
        if (NativeThemeColor(theme, 1, 1, NativePropertyBorderColor, color)) return color;
    return NativeBase::DefaultControlBorderColor();
}

// The colour has its red in the low byte, as in COLORREF: red FF, green FF, blue D5, a pale
// yellow. It does not depend on the theme.
TColor TcxWinXPLookAndFeelPainter::DefaultPaleBackgroundColor() { return static_cast<TColor>(0xD5FFFF); }

TColor TcxWinXPLookAndFeelPainter::DefaultColor105(int ignored, int kind) {
    if (NativeThemeOf(totTab)) return DefaultColor87();
    return NativeParent::DefaultColor105(ignored, kind);
}

TColor TcxWinXPLookAndFeelPainter::DefaultColor107(int kind) {
    if (NativeThemeOf(totTab)) return clMenuText;
    return NativeParent::DefaultColor107(kind);
}

// ---------------------------------------------------------------------------
// Arrows
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::PaintArrow(TcxCanvas* canvas, const TRect& rect, TColor color,
                                            TcxArrowDirection direction) {
    NativeBase::PaintArrow(canvas, rect, color, direction);
}

// The theme keeps all four directions in one part, four states apiece, so direction must keep the
// order Up, Down, Left, Right from 0. Down while pressed gives 1 * 4 + 3 = 7, and Right while
// disabled gives 3 * 4 + 4 = 16. The withFrame flag matters in the fallback alone, as the theme
// part brings its own frame.
void TcxWinXPLookAndFeelPainter::DrawArrowButton(TcxCanvas* canvas, const TRect& rect, bool withFrame,
                                                 TcxArrowDirection direction, TcxButtonState state) {
    HTHEME theme = NativeThemeOf(totScrollBar);
    if (!theme) {
        NativeBase::DrawArrowButton(canvas, rect, withFrame, direction, state);
        return;
    }
    // Up 1..4, Down 5..8, Left 9..12, Right 13..16; Default as Normal.
    NativeDrawPart(canvas, theme, 1, direction * 4 + NativeNormalHotPressedDisabled(state), rect);
}

void TcxWinXPLookAndFeelPainter::DrawArrowButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    HTHEME theme = NativeThemeOf(totButton);
    if (!theme) {
        NativeBase::DrawArrowButtonFrame(canvas, rect, state);
        return;
    }
    NativeDrawPart(canvas, theme, 1, PushButtonThemeState(state), rect);
}

// ---------------------------------------------------------------------------
// Frames and separators
// ---------------------------------------------------------------------------

int TcxWinXPLookAndFeelPainter::FrameWidth() { return NativeThemeOf(totListView) ? 1 : NativeParent::FrameWidth(); }

int TcxWinXPLookAndFeelPainter::SeparatorWidth() { return 6; }

void TcxWinXPLookAndFeelPainter::DrawControlFrame(TcxCanvas* canvas, const TRect& rect) {
    HTHEME theme = NativeThemeOf(totListView);
    if (!theme) {
        NativeParent::DrawControlFrame(canvas, rect);
        return;
    }
    canvas->PushDC();
    // The part covers the whole rectangle, so the inside is cut out of the clip and just a ring of
    // 1 pixel gets painted. This protects content that is already drawn and agrees with the 1 that
    // FrameWidth answers. PushDC and PopDC keep the changed clip from leaking to the caller.
    canvas->ExcludeClipRect(RectInflate(rect, -1, -1));
    NativeDrawPart(canvas, theme, 5, 0, rect);
    canvas->PopDC();
}

void TcxWinXPLookAndFeelPainter::DrawSeparatorLine(TcxCanvas* canvas, const TRect& rect) {
    HTHEME theme = NativeThemeOf(totToolBar);
    if (!theme) {
        NativeParent::DrawSeparatorLine(canvas, rect);
        return;
    }
    // The longer side decides the direction: 100 by 6 takes part 6, and 6 by 100 takes part 5. A
    // square counts as not wide and takes part 5 as well.
    NativeDrawPart(canvas, theme, NativeSeparatorPart(RectWidth(rect) > RectHeight(rect) ? 0 : 1), 1, rect);
}

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

int TcxWinXPLookAndFeelPainter::ButtonFrameWidth(TcxButtonState state) {
    // The width is measured on the 100 by 100 probe for the given state. The parent is asked for
    // the Normal state whatever state came in, so without a theme the width does not change as the
    // button is pressed.
    TRect content;
    if (HTHEME theme = NativeThemeOf(totButton))
        if (NativeContentRect(theme, 1, PushButtonThemeState(state), TRect{0, 0, 100, 100}, content)) return content.left;
    return NativeParent::ButtonFrameWidth(cxbsNormal);
}

TColor TcxWinXPLookAndFeelPainter::ButtonFaceColor(TcxButtonState state) {
    TColor color;
    if (HTHEME theme = NativeThemeOf(totButton))
        if (NativeThemeColor(theme, 1, PushButtonThemeState(state), NativePropertyFillColor, color)) return color;
    return clBtnFace;
}

// The focus rectangle is the content area of the button in state 1, so it stays in place while the
// button changes its look. DrawButton draws the matching part.
void TcxWinXPLookAndFeelPainter::ButtonFocusBounds(TcxCanvas* canvas, const TRect& rect, TRect& result) {
    if (HTHEME theme = NativeThemeOf(totButton))
        if (NativeContentRect(theme, 1, 1, rect, result)) return;
    NativeBase::ButtonFocusBounds(canvas, rect, result);
}

// The default colour is passed on to the fallback and has no effect while the theme supplies a
// text colour.
TColor TcxWinXPLookAndFeelPainter::ButtonGlyphColor(TcxButtonState state, TColor defaultColor) {
    TColor color;
    if (HTHEME theme = NativeThemeOf(totButton))
        if (NativeThemeColor(theme, 1, PushButtonThemeState(state), NativePropertyTextColor, color)) return color;
    return NativeBase::ButtonGlyphColor(state, defaultColor);
}

int TcxWinXPLookAndFeelPainter::ButtonTextIndent() { return 2; }
int TcxWinXPLookAndFeelPainter::ButtonPressedShift() { return 0; }

// Kind 1 takes the tool bar's theme and any other kind the push button's; part and state numbers
// are the same for both. With a theme the text is one centred line in which an ampersand marks the
// access key. The frame, face colour and wrapping arguments count in the fallback only, whereas a
// text colour other than clDefault is respected in both.
void TcxWinXPLookAndFeelPainter::DrawButton(TcxCanvas* canvas, const TRect& rect, const std::wstring& text,
                                            TcxButtonState state, bool withFrame, TColor faceColor, TColor textColor,
                                            bool wordWrap, int kind) {
    HTHEME theme = NativeThemeOf(kind == 1 ? totToolBar : totButton);
    if (!theme) {
        NativeBase::DrawButton(canvas, rect, text, state, withFrame, faceColor, textColor, wordWrap, kind);
        return;
    }
    const int themeState = PushButtonThemeState(state);
    NativeDrawPart(canvas, theme, 1, themeState, rect);
    NativeDrawThemedText(canvas, theme, 0, textColor, nullptr, text, true, false, false, vaCenter, taCenter, rect, 0,
                         themeState, 1);
}

// Parts 6 and 7 of the button theme, the command link and its glyph, came with Windows Vista. This
// method and the others that use them therefore test the system version before they ask for the
// theme.
TColor TcxWinXPLookAndFeelPainter::ButtonTextColor(TcxButtonState state, TColor defaultColor) {
    TColor color;
    if (IsWinVistaOrLater)
        if (HTHEME theme = NativeThemeOf(totButton))
            if (NativeThemeColor(theme, 6, PushButtonThemeState(state), NativePropertyTextColor, color)) return color;
    return NativeBase::ButtonTextColor(state, defaultColor);
}

// There are three levels. The command link part is used when the system has it; otherwise the
// registered Flat painter draws a button without text, framed only while hot or pressed; and if no
// Flat painter is registered, the parent draws the face.
void TcxWinXPLookAndFeelPainter::DrawButtonFace(TcxCanvas* canvas, const TRect& rect, TColor faceColor,
                                                TcxButtonState state) {
    HTHEME theme = IsWinVistaOrLater ? NativeThemeOf(totButton) : nullptr;
    if (theme) {
        NativeDrawPart(canvas, theme, 6, PushButtonThemeState(state), rect);
        return;
    }
    if (TcxCustomLookAndFeelPainter* flat = NativeRegisteredPainter(lfsFlat))
        flat->DrawButton(canvas, rect, std::wstring(), state, state == cxbsHot || state == cxbsPressed, faceColor);
    else
        NativeParent::DrawButtonFace(canvas, rect, faceColor, state);
}

void TcxWinXPLookAndFeelPainter::DrawCommandLinkGlyph(TcxCanvas* canvas, const TPoint& position,
                                                      TcxButtonState state) {
    HTHEME theme = IsWinVistaOrLater ? NativeThemeOf(totButton) : nullptr;
    if (!theme) {
        NativeBase::DrawCommandLinkGlyph(canvas, position, state);
        return;
    }
    TSize size{};
    // The size comes from the matching size method, so the glyph is drawn at the same size that
    // layout code is told, with its top left corner at position.
    CommandLinkGlyphSize(size);
    NativeDrawPart(canvas, theme, 7, PushButtonThemeState(state), MakeRectAtPoint(position, size.cx, size.cy));
}

void TcxWinXPLookAndFeelPainter::CommandLinkGlyphSize(TSize& size) {
    if (IsWinVistaOrLater)
        if (HTHEME theme = NativeThemeOf(totButton))
            if (NativePartSize(theme, 7, 0, NativeSizeTrue, size)) return;
    NativeBase::CommandLinkGlyphSize(size);
}

// Margins of the same part 6 that DrawButtonFace draws, read in state 1 so that the content does
// not move when the state changes.
void TcxWinXPLookAndFeelPainter::CommandLinkMargins(TRect& margins) {
    if (IsWinVistaOrLater)
        if (HTHEME theme = NativeThemeOf(totButton))
            if (NativeThemeMargins(theme, 6, 1, NativePropertyContentMargins, margins)) return;
    NativeBase::CommandLinkMargins(margins);
}

// ---------------------------------------------------------------------------
// Expand boxes
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor color) {
    HTHEME theme = NativeThemeOf(totTreeView);
    if (!theme) {
        NativeParent::DrawExpandBox(canvas, rect, expanded, color);
        return;
    }
    NativeDrawPart(canvas, theme, 2, expanded ? 2 : 1, rect);
    // Takes the box out of the clip so that later painting of the row or its lines cannot cover
    // it. The clip stays changed after the return, so the caller has to restore it before it
    // paints there again.
    canvas->ExcludeClipRect(rect);
}

bool TcxWinXPLookAndFeelPainter::ExpandButtonDrawnFirst() { return false; }

void TcxWinXPLookAndFeelPainter::DrawGroupExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                    TcxButtonState state) {
    HTHEME theme = NativeThemeOf(totExplorerBar);
    if (!theme) {
        NativeParent::DrawGroupExpandBox(canvas, rect, expanded, state);
        return;
    }
    // The glyph has no default or disabled look: both are drawn as Normal.
    static constexpr int states[] = {1, 1, 2, 3, 1};
    NativeDrawPart(canvas, theme, expanded ? 6 : 7, states[state], rect);
}

// A themed tree has one box for both sizes, so this draws the ordinary box, and SmallExpandBoxSize
// measures the same part as ExpandBoxSize. The change that DrawExpandBox makes to the clip
// therefore applies here too.
void TcxWinXPLookAndFeelPainter::DrawSmallExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                    TColor frameColor, TColor faceColor) {
    if (NativeThemeOf(totTreeView))
        DrawExpandBox(canvas, rect, expanded, frameColor);
    else
        NativeBase::DrawSmallExpandBox(canvas, rect, expanded, frameColor, faceColor);
}

int TcxWinXPLookAndFeelPainter::ExpandBoxSize() {
    TSize size{};
    if (HTHEME theme = NativeThemeOf(totTreeView))
        if (NativePartSize(theme, 2, 2, NativeSizeTrue, size)) return size.cx;
    return NativeParent::ExpandBoxSize();
}

// Part 7, the collapsed glyph, is measured for both looks, so the layout does not shift when a
// group opens. Without a theme, or when the size cannot be read, the answer is a fixed 15.
int TcxWinXPLookAndFeelPainter::GroupExpandBoxSize() {
    TSize size{};
    if (HTHEME theme = NativeThemeOf(totExplorerBar))
        if (NativePartSize(theme, 7, 1, NativeSizeTrue, size)) return size.cx;
    return 15;
}

bool TcxWinXPLookAndFeelPainter::ButtonsHotTrack() { return true; }

// Tests against the visible shape of the glyph, so a point in a transparent corner of rect is a
// miss. As in GroupExpandBoxSize, the collapsed part stands for both looks. If the region cannot
// be made, the base class decides.
bool TcxWinXPLookAndFeelPainter::HitTestGroupExpandBox(const TRect& rect, const TPoint& point) {
    if (HTHEME theme = NativeThemeOf(totExplorerBar)) {
        const TWindowDC dc(nullptr);
        HRGN answer = nullptr;
        if (SUCCEEDED(dxUxTheme::GetThemeBackgroundRegion(theme, dc.Get(), 7, 2, &rect, &answer)) && answer) {
            // The region handed out by the theme call belongs to the caller, and the holder frees
            // it on return.
            const TRegionHandle region(answer);
            return PtInRegion(region.Get(), point.x, point.y) != FALSE;
        }
    }
    return NativeBase::HitTestGroupExpandBox(rect, point);
}

int TcxWinXPLookAndFeelPainter::SmallExpandBoxSize() {
    TSize size{};
    if (HTHEME theme = NativeThemeOf(totTreeView))
        if (NativePartSize(theme, 2, 2, NativeSizeTrue, size)) return size.cx;
    return NativeBase::SmallExpandBoxSize();
}

// ---------------------------------------------------------------------------
// Headers and sort marks
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawHeader(TcxCanvas* canvas, const TRect& rect, const TRect& textRect,
                                            TcxBorders neighbors, TcxBorders borders, TcxButtonState state,
                                            TAlignment horzAlign, TcxAlignmentVert vertAlign, bool multiLine,
                                            bool showEndEllipsis, const std::wstring& text, TFont* font,
                                            TColor textColor, TColor bkColor,
                                            const TcxCustomDrawCellEvent& onCustomDraw, bool isLast, bool reserved) {
    HTHEME theme = NativeThemeOf(totHeader);
    if (!theme) {
        NativeParent::DrawHeader(canvas, rect, textRect, neighbors, borders, state, horzAlign, vertAlign, multiLine,
                           showEndEllipsis, text, font, textColor, bkColor, onCustomDraw, isLast, reserved);
        return;
    }
    // The header item has three looks here: Default and Disabled are both drawn as Normal.
    static constexpr int states[] = {1, 1, 2, 3, 1};
    const int themeState = states[state];
    const std::uint8_t scheme = Office11Scheme();
    // The last section gets part 3 only while it is at rest and the Office11 scheme is 1 or 2.
    // Once hot or pressed it goes back to part 1, like the other sections. The text below is drawn
    // with the same part and state, so that its theme colours match the background.
    const int part = isLast && themeState == 1 && (scheme == 1 || scheme == 2) ? 3 : 1;
    // A handler that returns true replaces the background and nothing else: the text is drawn over
    // its work in either case.
    if (!onCustomDraw || !onCustomDraw(canvas, rect)) NativeDrawPart(canvas, theme, part, themeState, rect);
    // While pressed, the text moves 1 pixel right and down, so 4, 2, 80, 18 becomes 5, 3, 81, 19.
    // The background stays in place.
    const TRect r = state == cxbsPressed ? RectOffset(textRect, 1, 1) : textRect;
    NativeDrawThemedText(canvas, theme, 0, textColor, font, text, false, showEndEllipsis, multiLine, vertAlign,
                         horzAlign, r, 0, themeState, part);
}

// The themed header shows its own pressed look; without the theme the
// parent's header drawing keeps its parts (the inversion, the frame width)
// together.
void TcxWinXPLookAndFeelPainter::DrawHeaderPressed(TcxCanvas* canvas, const TRect& rect) {
    if (!NativeThemeOf(totHeader)) NativeParent::DrawHeaderPressed(canvas, rect);
}

void TcxWinXPLookAndFeelPainter::DrawHeaderControlSection(TcxCanvas* canvas, const TRect& rect,
                                                          const TRect& textRect, int reserved, TcxBorders borders,
                                                          TcxButtonState state, TAlignment horzAlign,
                                                          TcxAlignmentVert vertAlign, bool multiLine,
                                                          bool showEndEllipsis, const std::wstring& text,
                                                          TFont* font, TColor textColor, TColor bkColor) {
    if (!NativeThemeOf(totHeader)) {
        NativeParent::DrawHeaderControlSection(canvas, rect, textRect, reserved, borders, state, horzAlign, vertAlign,
                                         multiLine, showEndEllipsis, text, font, textColor, bkColor);
        return;
    }
    // The fill comes first so that transparent pixels of the header part show the button face
    // colour and not leftovers of an earlier paint. No custom draw handler is passed on, so the
    // themed background is certain to follow.
    canvas->FillRect(rect, clBtnFace);
    DrawHeader(canvas, rect, textRect, bRight, borders, state, horzAlign, vertAlign, multiLine, showEndEllipsis, text,
               font, textColor, bkColor, nullptr);
}

void TcxWinXPLookAndFeelPainter::DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) {
    DrawSortTriangle(canvas, rect, clBtnShadow, clBtnShadow, ascending);
}

void TcxWinXPLookAndFeelPainter::DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) {
    DrawSummarySortTriangle(canvas, rect, clBtnShadow, clBtnShadow, ascending);
}

// Averages the left and top borders of the header part by integer division and answers at least 1.
// Borders of 3 and 0 give 1, borders of 3 and 2 give 2, and two zero borders still give 1.
int TcxWinXPLookAndFeelPainter::HeaderFrameWidth() {
    TRect content;
    if (HTHEME theme = NativeThemeOf(totHeader))
        if (NativeContentRect(theme, 1, 1, TRect{0, 0, 100, 100}, content))
            return std::max(1, static_cast<int>(content.left + content.top) / 2);
    return NativeParent::HeaderFrameWidth();
}

int TcxWinXPLookAndFeelPainter::SectionFrameWidth(TcxButtonState state) {
    return NativeThemeOf(totHeader) ? HeaderFrameWidth() : NativeParent::SectionFrameWidth(state);
}

void TcxWinXPLookAndFeelPainter::HeaderControlSectionContentRect(const TRect& rect, TcxButtonState state,
                                                                 TRect& result) {
    if (!NativeThemeOf(totHeader)) {
        NativeParent::HeaderControlSectionContentRect(rect, state, result);
        return;
    }
    // The same width is taken off all four sides. With a width of 2, a section of 0, 0, 80, 20
    // leaves 2, 2, 78, 18 for its content.
    const int width = SectionFrameWidth(state);
    result = RectInflate(rect, -width, -width);
}

bool TcxWinXPLookAndFeelPainter::IsHeaderHotTrackThemed() { return true; }

void TcxWinXPLookAndFeelPainter::SortMarkSize(TSize& size) { size = TSize{7, 8}; }

// ---------------------------------------------------------------------------
// Grid cells and footers
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawStateCell(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                               int reserved) {
    HTHEME theme = NativeThemeOf(totMenu);
    // A cell at rest goes to the parent even when there is a theme, because the menu item part is
    // used for the highlighted and disabled looks alone. Hot and Pressed share state 2, and
    // Disabled takes state 4.
    if (!theme || (state != cxbsHot && state != cxbsPressed && state != cxbsDisabled)) {
        NativeParent::DrawStateCell(canvas, rect, state, reserved);
        return;
    }
    NativeDrawPart(canvas, theme, 14, state == cxbsDisabled ? 4 : 2, rect);
}

void TcxWinXPLookAndFeelPainter::DrawStateCellWithBorder(TcxCanvas* canvas, const TRect& rect, int reserved,
                                                         bool flag, TcxButtonState state) {
    HTHEME theme = NativeThemeOf(totTab);
    // The plain border is drawn before the theme is tested, so it is the whole result when there
    // is none. With a theme the tab part is painted over the full rectangle, border included.
    DrawStateCellBorder(canvas, rect, state, cxBordersAll);
    if (!theme) return;
    static constexpr int states[] = {1, 1, 2, 3, 5};
    NativeDrawPart(canvas, theme, 1, states[state], rect);
    (void)reserved;
    (void)flag;
}

int TcxWinXPLookAndFeelPainter::FooterFrameWidth() { return NativeThemeOf(totEdit) ? 1 : NativeParent::FooterFrameWidth(); }

// Measures the part that DrawFooterCell paints as the cell's background, so the frame width and
// the drawn frame change together with the theme.
int TcxWinXPLookAndFeelPainter::FooterCellFrameWidth() {
    TRect content;
    if (HTHEME theme = NativeThemeOf(totTrackBar))
        if (NativeContentRect(theme, 1, 1, TRect{0, 0, 100, 100}, content)) return content.left;
    return NativeParent::FooterCellFrameWidth();
}

int TcxWinXPLookAndFeelPainter::FooterCellSpacing() {
    return NativeThemeOf(totTrackBar) ? 1 : NativeParent::FooterCellSpacing();
}

bool TcxWinXPLookAndFeelPainter::FooterCellsDrawnFirst() { return false; }

void TcxWinXPLookAndFeelPainter::DrawFooterCell(TcxCanvas* canvas, const TRect& rect, TAlignment horzAlign,
                                                TcxAlignmentVert vertAlign, bool multiLine, const std::wstring& text,
                                                TFont* font, TColor textColor, TColor bkColor,
                                                const TcxCustomDrawCellEvent& onCustomDraw) {
    HTHEME theme = NativeThemeOf(totTrackBar);
    if (!theme) {
        NativeParent::DrawFooterCell(canvas, rect, horzAlign, vertAlign, multiLine, text, font, textColor, bkColor,
                               onCustomDraw);
        return;
    }
    // As in DrawHeader, a handler that returns true takes over the background while the text is
    // still drawn. The text rectangle comes from FooterCellTextRect, and ampersands in the text
    // appear as they are.
    if (!onCustomDraw || !onCustomDraw(canvas, rect)) NativeDrawPart(canvas, theme, 1, 1, rect);
    TRect textRect;
    FooterCellTextRect(rect, textRect);
    NativeDrawThemedText(canvas, theme, 0, textColor, font, text, false, false, multiLine, vertAlign, horzAlign,
                         textRect, 0, 1, 1);
}

void TcxWinXPLookAndFeelPainter::DrawFooterFrame(TcxCanvas* canvas, const TRect& rect) {
    HTHEME theme = NativeThemeOf(totEdit);
    if (!theme) {
        NativeParent::DrawFooterFrame(canvas, rect);
        return;
    }
    // BDR_RAISEDINNER is a single one-pixel edge, which is the width that FooterFrameWidth answers
    // under the same theme. The interior is not filled.
    dxUxTheme::DrawThemeEdge(theme, canvas->GetHandle(), 0, 0, &rect, BDR_RAISEDINNER, BF_RECT, nullptr);
}

// ---------------------------------------------------------------------------
// Filter controls
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawFilterCloseBox(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    HTHEME theme = NativeThemeOf(totWindow);
    if (!theme) {
        NativeParent::DrawFilterCloseBox(canvas, rect, state);
        return;
    }
    NativeDrawPart(canvas, theme, 19, NativeNormalHotPressedDisabled(state), rect);
}

void TcxWinXPLookAndFeelPainter::DrawFilterDropButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                      bool active) {
    HTHEME theme = NativeThemeOf(totComboBox);
    if (!theme) {
        NativeParent::DrawFilterDropButton(canvas, rect, state, active);
        return;
    }
    NativeDrawPart(canvas, theme, 1, NativeNormalHotPressedDisabled(state), rect);
}

// Measures the check box part in its checked normal state, as CheckBoxSize does, and returns width
// and height in the x and y of a point.
void TcxWinXPLookAndFeelPainter::FilterActivateBoxSize(TPoint& size) {
    TSize s{};
    if (HTHEME theme = NativeThemeOf(totButton))
        if (NativePartSize(theme, 3, 5, NativeSizeTrue, s)) {
            size = TPoint{s.cx, s.cy};
            return;
        }
    NativeParent::FilterActivateBoxSize(size);
}

// Adds 4 to each side of the small close button, after that size has been corrected for Windows 8.
// A theme size of 9 by 9 becomes 13 by 13 there and gives a box of 17 by 17.
void TcxWinXPLookAndFeelPainter::FilterCloseBoxSize(TPoint& size) {
    if (!NativeThemeOf(totWindow)) {
        NativeParent::FilterCloseBoxSize(size);
        return;
    }
    TSize s{};
    SmallCloseButtonSize(s);
    size = TPoint{s.cx + 4, s.cy + 4};
}

// ---------------------------------------------------------------------------
// Popups, hints and screen tips
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawPopupBorder(TcxCanvas* canvas, TRect& rect, bool active, int style) {
    HTHEME theme = NativeThemeOf(totListBox);
    if (!theme) {
        NativeParent::DrawPopupBorder(canvas, rect, active, style);
        return;
    }
    // From Vista on the theme draws the border; on earlier systems a themed desktop gets a plain
    // frame in the button text colour. Either way rect comes back 1 pixel smaller on each side,
    // which is the PopupBorderWidth under this theme, and the caller lays out its content in what
    // remains.
    if (IsWinVistaOrLater)
        NativeDrawPart(canvas, theme, 3, 3, rect);
    else
        canvas->DrawFrame(rect, clBtnText);
    rect = RectInflate(rect, -1, -1);
}

int TcxWinXPLookAndFeelPainter::PopupBorderWidth(int style) {
    return NativeThemeOf(totListBox) ? 1 : NativeParent::PopupBorderWidth(style);
}

int TcxWinXPLookAndFeelPainter::PopupBorderIndent(int style) {
    return NativeThemeOf(totListBox) ? 2 : NativeParent::PopupBorderIndent(style);
}

TColor TcxWinXPLookAndFeelPainter::PopupBorderColor() {
    return NativeThemeOf(totToolTip) ? clWindowFrame : NativeParent::PopupBorderColor();
}

void TcxWinXPLookAndFeelPainter::FillHintBackground(TcxCanvas* canvas, const TRect& rect, TColor color) {
    HTHEME theme = NativeThemeOf(totToolTip);
    if (!theme) {
        NativeParent::FillHintBackground(canvas, rect, color);
        return;
    }
    // The tip's own border lies outside the hint's rectangle.
    NativeDrawPart(canvas, theme, 1, 1, RectInflate(rect, 4, 4), &rect);
}

// Description and title read the same tool tip text colour, so with a theme they look alike in
// colour. They can differ only in the parent's answers.
TColor TcxWinXPLookAndFeelPainter::ScreenTipDescriptionTextColor() {
    TColor color;
    if (HTHEME theme = NativeThemeOf(totToolTip))
        if (NativeThemeColor(theme, 1, 1, NativePropertyTextColor, color)) return color;
    return NativeParent::ScreenTipDescriptionTextColor();
}

TColor TcxWinXPLookAndFeelPainter::ScreenTipTitleTextColor() {
    TColor color;
    if (HTHEME theme = NativeThemeOf(totToolTip))
        if (NativeThemeColor(theme, 1, 1, NativePropertyTextColor, color)) return color;
    return NativeParent::ScreenTipTitleTextColor();
}

// ---------------------------------------------------------------------------
// Tabs
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawTab(TcxCanvas* canvas, const TRect& rect, const std::wstring& text,
                                         TcxButtonState state, TcxBorders neighbors, bool vertical) {
    HTHEME theme = NativeThemeOf(totTab);
    if (!theme) {
        NativeParent::DrawTab(canvas, rect, text, state, neighbors, vertical);
        return;
    }
    const int themeState = NativeNormalHotPressedDisabled(state);
    // A tab has no separate flag for being selected: the Pressed button state stands for it and
    // maps to theme state 3.
    const bool selected = themeState == 3;
    TRect part = rect;
    if (vertical) {
        // Where a side has no neighbour, the part reaches 2 pixels beyond rect, and the clip below
        // cuts that strip off again. A horizontal tab at 10..60 with a neighbour on the right only
        // is drawn as 8..60.
        if (!(neighbors & bTop)) part.top -= 2;
        if (!(neighbors & bBottom)) part.bottom += 2;
    } else {
        if (!(neighbors & bLeft)) part.left -= 2;
        if (!(neighbors & bRight)) part.right += 2;
    }
    TRect clip = rect;
    if (selected)
        part.bottom += 1;
    else
        clip.bottom -= 1;
    canvas->PushClipRegion();
    canvas->IntersectClipRect(clip);
    // The copy is taken from part, which can be larger than rect. Copying it back goes through the
    // clip set above, so pixels outside the tab are not touched. The empty test avoids making a
    // bitmap without pixels.
    if (vertical && !RectIsEmpty(part)) {
        // Drawn upright into a transposed copy of the pixels (a quarter turn
        // and a mirror, its own inverse) and transposed back.
        std::unique_ptr<TcxBitmap32> bitmap = NativeCopyOfCanvas(canvas, part);
        bitmap->Rotate(raPlus90, true);
        NativeDrawPart(bitmap->GetcxCanvas(), theme, 1, themeState, bitmap->GetBoundsRect());
        bitmap->Rotate(raPlus90, true);
        NativeCopyToCanvas(canvas, part, bitmap.get());
    } else {
        NativeDrawPart(canvas, theme, 1, themeState, part);
    }
    canvas->PopClipRegion();
    TRect textRect = part;
    // The text of a selected tab moves by 2 pixels, up for horizontal tabs and left for vertical
    // ones. It is drawn after the clip has been restored, so the clip that trims the background
    // does not cut it.
    if (selected) textRect = vertical ? RectOffset(textRect, -2, 0) : RectOffset(textRect, 0, -2);
    NativeDrawThemedText(canvas, theme, 0, clDefault, nullptr, text, true, false, false, vaCenter, taCenter, textRect,
                         0, themeState, 1);
}

// With a theme there is nothing to draw, because the tab part painted by DrawTab already contains
// its frame.
void TcxWinXPLookAndFeelPainter::DrawTabFrame(TcxCanvas* canvas, const TRect& rect, TcxBorder side,
                                              TcxBorders borders, bool vertical) {
    if (!NativeThemeOf(totTab)) NativeParent::DrawTabFrame(canvas, rect, side, borders, vertical);
}

void TcxWinXPLookAndFeelPainter::DrawTabAreaFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                                  bool vertical) {
    HTHEME theme = NativeThemeOf(totTab);
    TRect content;
    // The content rectangle is needed below to widen the frame, so a failure to read it leads to
    // the parent just as a missing theme does.
    if (!theme || !NativeContentRect(theme, 9, 0, rect, content)) {
        NativeParent::DrawTabAreaFrame(canvas, rect, borders, vertical);
        return;
    }
    // The pane is drawn larger than the area and clipped to it, so its far borders fall outside.
    // For a horizontal strip 200 wide, with borders of 2 on the left and 3 on the right, the right
    // edge goes to 205 and the bottom edge moves down by 10. Vertical strips swap the two
    // directions.
    TRect frame = rect;
    if (vertical) {
        frame.bottom += (content.top - rect.top) + (rect.bottom - content.bottom);
        frame.right += 10;
    } else {
        frame.right += (content.left - rect.left) + (rect.right - content.right);
        frame.bottom += 10;
    }
    NativeDrawPart(canvas, theme, 9, 0, frame, &rect);
}

bool TcxWinXPLookAndFeelPainter::DrawsTabsItself(bool vertical) {
    return NativeThemeOf(totTab) ? true : NativeParent::DrawsTabsItself(vertical);
}

bool TcxWinXPLookAndFeelPainter::TabsHotTrack(bool vertical) {
    return NativeThemeOf(totTab) ? true : NativeParent::TabsHotTrack(vertical);
}

int TcxWinXPLookAndFeelPainter::TabFrameWidth(bool vertical) {
    return NativeThemeOf(totTab) ? 1 : NativeParent::TabFrameWidth(vertical);
}

// ---------------------------------------------------------------------------
// Indicators
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawIndicatorHeader(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors,
                                                     int kind, TColor bkColor,
                                                     const TcxCustomDrawCellEvent& onCustomDraw) {
    // The theme is not consulted here: the registered Flat painter draws the indicator header, and
    // the base class does so when no such painter is found.
    if (TcxCustomLookAndFeelPainter* flat = NativeRegisteredPainter(lfsFlat))
        flat->DrawIndicatorHeader(canvas, rect, neighbors, kind, bkColor, onCustomDraw);
    else
        NativeBase::DrawIndicatorHeader(canvas, rect, neighbors, kind, bkColor, onCustomDraw);
}

// ---------------------------------------------------------------------------
// Scroll bars and size grip
// ---------------------------------------------------------------------------

int TcxWinXPLookAndFeelPainter::ScrollBarMinimalThumbSize(bool vertical) {
    HTHEME theme = NativeThemeOf(totScrollBar);
    TSize size{};
    if (!theme || !NativePartSize(theme, vertical ? 3 : 2, 1, NativeSizeMin, size)) return 8;
    TRect margins{};
    // From Vista on the content margins are added along the bar's direction, leaving room for the
    // thumb's content as well as its frame. For a vertical bar a minimum height of 10 with margins
    // of 2 and 3 gives 15. If the margins cannot be read, the bare minimum stands.
    if (IsWinVistaOrLater && NativeThemeMargins(theme, vertical ? 3 : 2, 1, NativePropertyContentMargins, margins)) {
        if (vertical)
            size.cy += margins.top + margins.bottom;
        else
            size.cx += margins.left + margins.right;
    }
    return vertical ? size.cy : size.cx;
}

void TcxWinXPLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect,
                                                    TcxScrollBarPart part, TcxButtonState state) {
    // This test precedes the theme lookup, so an empty part is not passed to the parent either.
    if (RectIsEmpty(rect)) return;
    HTHEME theme = NativeThemeOf(totScrollBar);
    if (!theme) {
        NativeParent::PaintScrollBarPart(canvas, horizontal, rect, part, state);
        return;
    }
    static constexpr int partStates[] = {1, 1, 2, 3, 4};
    const int themeState = partStates[state];
    switch (part) {
        case sbpLineUp:
        case sbpLineDown:
            // The line buttons reuse DrawArrowButton, which works out the state from the
            // direction. The thumb and page parts keep horizontal and vertical as separate part
            // numbers.
            DrawArrowButton(canvas, rect, true, ArrowDirectionOfPart(horizontal, part), state);
            break;
        case sbpThumbnail: {
            // The body must come before the gripper, which lies on top of it and would otherwise
            // be covered. If the theme cannot tell the gripper's size, the gripper is drawn
            // without the test for room.
            NativeDrawPart(canvas, theme, horizontal ? 2 : 3, themeState, rect);
            const int gripper = horizontal ? 8 : 9;
            TSize gripperSize{};
            const bool known = NativePartSize(theme, gripper, 1, NativeSizeTrue, gripperSize);
            const bool fits = horizontal ? RectWidth(rect) > gripperSize.cy : RectHeight(rect) > gripperSize.cx;
            if (!known || fits) NativeDrawPart(canvas, theme, gripper, themeState, rect);
            break;
        }
        case sbpPageUp:
            NativeDrawPart(canvas, theme, horizontal ? 4 : 6, themeState, rect);
            break;
        case sbpPageDown:
            NativeDrawPart(canvas, theme, horizontal ? 5 : 7, themeState, rect);
            break;
        default:
            break;
    }
}

// Measures part 10 in state 1, the same pair that DrawSizeGrip paints.
void TcxWinXPLookAndFeelPainter::GripSize(TSize& size) {
    if (HTHEME theme = NativeThemeOf(totScrollBar))
        if (NativePartSize(theme, 10, 1, NativeSizeTrue, size)) return;
    NativeParent::GripSize(size);
}

void TcxWinXPLookAndFeelPainter::DrawSizeGrip(TcxCanvas* canvas, const TRect& rect) {
    HTHEME theme = NativeThemeOf(totScrollBar);
    if (!theme) {
        NativeParent::DrawSizeGrip(canvas, rect);
        return;
    }
    NativeDrawPart(canvas, theme, 10, 1, rect);
}

// ---------------------------------------------------------------------------
// Small buttons
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::SmallCloseButtonSize(TSize& size) {
    TSize themeSize{};
    if (HTHEME theme = NativeThemeOf(totWindow))
        if (NativePartSize(theme, 19, 1, NativeSizeTrue, themeSize)) {
            size = NativeSmallCloseButtonSize(themeSize, IsWin8OrLater);
            return;
        }
    NativeParent::SmallCloseButtonSize(size);
}

void TcxWinXPLookAndFeelPainter::DrawSmallButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    if (!NativeThemeOf(totButton)) {
        NativeParent::DrawSmallButton(canvas, rect, state);
        return;
    }
    DrawButton(canvas, rect, std::wstring(), state);
}

// ---------------------------------------------------------------------------
// Navigation buttons, progress bars and splitters
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* canvas, const TRect& rect, const std::wstring& text,
                                                      TcxBorders neighbors, const ViewParams& viewParams, int arrows,
                                                      int sideWidth, const TcxCustomDrawCellEvent& onCustomDraw) {
    if (!NativeThemeOf(totHeader)) {
        NativeParent::DrawHeaderWithArrows(canvas, rect, text, neighbors, viewParams, arrows, sideWidth, onCustomDraw);
        return;
    }
    // A header without a right neighbour counts as the last one, which can select the closing part
    // in DrawHeader. The arrows follow afterwards because the header background would cover them.
    DrawHeader(canvas, rect, rect, neighbors, cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false, text,
               viewParams.Font, viewParams.TextColor, viewParams.Color, onCustomDraw, !(neighbors & bRight));
    DrawHeaderEndArrows(canvas, rect, arrows, sideWidth, clWindowText);
}

void TcxWinXPLookAndFeelPainter::DrawProgressBar(TcxCanvas* canvas, const TRect& rect, bool transparent,
                                                 const ViewParams& viewParams, const TRect& progressRect) {
    HTHEME theme = NativeThemeOf(totProgress);
    if (!theme) {
        NativeParent::DrawProgressBar(canvas, rect, transparent, viewParams, progressRect);
        return;
    }
    // The trough is painted over the whole rectangle and the filled piece on top of it. An empty
    // progressRect leaves just the trough. The transparency flag and the view colours apply in the
    // fallback alone.
    NativeDrawPart(canvas, theme, 1, 0, rect);
    if (!RectIsEmpty(progressRect)) NativeDrawPart(canvas, theme, 3, 0, progressRect);
}

void TcxWinXPLookAndFeelPainter::DrawNavigatorButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    HTHEME theme = NativeThemeOf(totToolBar);
    if (!theme) {
        NativeParent::DrawNavigatorButton(canvas, rect, state);
        return;
    }
    // These are the tool bar's state numbers and cannot be exchanged for those of
    // PushButtonThemeState: Hot is 5 here and 2 there. Default and Normal share state 2.
    static constexpr int states[] = {2, 2, 5, 3, 4};
    NativeDrawPart(canvas, theme, 1, states[state], rect);
}

void TcxWinXPLookAndFeelPainter::DrawSplitterBorder(TcxCanvas* canvas, const TRect& rect,
                                                    const ViewParams& viewParams, bool horizontal) {
    HTHEME comboBox = NativeThemeOf(totComboBox);
    TColor border;
    // Both themes and the border colour are needed. If any of them is missing the parent draws the
    // entire splitter, so the two looks do not mix.
    if (!NativeThemeOf(totListView) || !comboBox || !NativeThemeColor(comboBox, 1, 1, NativePropertyBorderColor, border)) {
        NativeParent::DrawSplitterBorder(canvas, rect, viewParams, horizontal);
        return;
    }
    TRect inner = rect;
    // Horizontal splitters get lines at top and bottom, vertical ones at left and right. For a
    // horizontal 0, 0, 100, 8 the lines fill rows 0 and 7, and the background fills 0, 1, 100, 7,
    // so the fill does not cover the lines.
    if (horizontal) {
        canvas->FillRect(TRect{rect.left, rect.top, rect.right, rect.top + 1}, border);
        canvas->FillRect(TRect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, border);
        inner = RectInflateSides(rect, 0, -1, 0, -1);
    } else {
        canvas->FillRect(TRect{rect.left, rect.top, rect.left + 1, rect.bottom}, border);
        canvas->FillRect(TRect{rect.right - 1, rect.top, rect.right, rect.bottom}, border);
        inner = RectInflateSides(rect, -1, 0, -1, 0);
    }
    canvas->FillRectBackground(inner, viewParams);
}

void TcxWinXPLookAndFeelPainter::ProgressBarOffsets(TRect& offsets) {
    if (NativeThemeOf(totProgress))
        offsets = TRect{3, 3, 3, 3};
    else
        NativeParent::ProgressBarOffsets(offsets);
}

// ---------------------------------------------------------------------------
// Zoom and back buttons
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::ZoomButtonSize(TBitmap* glyph, TSize& size) {
    // The button is the glyph plus the content margins of a push button: a 16 by 16 glyph with
    // margins of 3 all round gives 22 by 22. A null glyph counts as 0 by 0 and leaves the margins
    // alone.
    size = glyph ? TSize{glyph->GetWidth(), glyph->GetHeight()} : TSize{0, 0};
    TRect margins{};
    if (HTHEME theme = NativeThemeOf(totButton))
        if (NativeThemeMargins(theme, 1, 1, NativePropertyContentMargins, margins)) {
            size.cx += margins.left + margins.right;
            size.cy += margins.top + margins.bottom;
        }
}

// Works for both zoom buttons, which differ in the glyph alone. DrawPlusButton and DrawMinusButton
// call it after they have found the button theme, so it has no fallback of its own. The face comes
// first, then the glyph centred on it.
void TcxWinXPLookAndFeelPainter::DrawZoomButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                TBitmap* glyph) {
    HTHEME theme = NativeThemeOf(totButton);
    NativeDrawPart(canvas, theme, 1, PushButtonThemeState(state), rect);
    if (glyph) DrawGlyphCentered(canvas->NativeCanvas(), rect, glyph);
}

// The four plus and minus methods test the same theme, so size and drawing agree on whether the
// themed look or the base class's look is in use.
void TcxWinXPLookAndFeelPainter::PlusButtonSize(TSize& size) {
    if (NativeThemeOf(totButton))
        ZoomButtonSize(plusGlyph_.get(), size);
    else
        NativeBase::PlusButtonSize(size);
}

void TcxWinXPLookAndFeelPainter::MinusButtonSize(TSize& size) {
    if (NativeThemeOf(totButton))
        ZoomButtonSize(minusGlyph_.get(), size);
    else
        NativeBase::MinusButtonSize(size);
}

void TcxWinXPLookAndFeelPainter::DrawPlusButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    if (NativeThemeOf(totButton))
        DrawZoomButton(canvas, rect, state, plusGlyph_.get());
    else
        NativeBase::DrawPlusButton(canvas, rect, state);
}

void TcxWinXPLookAndFeelPainter::DrawMinusButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    if (NativeThemeOf(totButton))
        DrawZoomButton(canvas, rect, state, minusGlyph_.get());
    else
        NativeBase::DrawMinusButton(canvas, rect, state);
}

void TcxWinXPLookAndFeelPainter::BackButtonSize(TSize& size) {
    if (HTHEME theme = NativeThemeOf(totNavigation))
        if (NativePartSize(theme, 1, 1, NativeSizeTrue, size)) return;
    NativeParent::BackButtonSize(size);
}

void TcxWinXPLookAndFeelPainter::DrawBackButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    HTHEME theme = NativeThemeOf(totNavigation);
    if (!theme) {
        NativeParent::DrawBackButton(canvas, rect, state);
        return;
    }
    NativeDrawPart(canvas, theme, 1, NativeNormalHotPressedDisabled(state), rect);
}

// ---------------------------------------------------------------------------
// Panels
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawRaisedPanel(TcxCanvas* canvas, TRect& rect) {
    // Without a header theme nothing is painted, and there is no fallback to the parent. The
    // rectangle is left as it came in.
    if (HTHEME theme = NativeThemeOf(totHeader)) NativeDrawPart(canvas, theme, 2, 1, rect);
}

void TcxWinXPLookAndFeelPainter::Offset283(TPoint& offset) { offset = TPoint{0, 0}; }
void TcxWinXPLookAndFeelPainter::GlyphSize284(TSize& size) { size = TSize{18, 19}; }

// ---------------------------------------------------------------------------
// Group boxes, check boxes and radio buttons
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool enabled,
                                                    int captionPosition, TcxBorders borders) {
    HTHEME theme = NativeThemeOf(totButton);
    if (!theme) {
        NativeParent::DrawGroupBoxBorder(canvas, rect, enabled, captionPosition, borders);
        return;
    }
    // State 1 is the enabled look and 2 the disabled one. GroupBoxCaptionColor reads its colour
    // from the same part and states, so caption and border fade together. With a theme the caption
    // position and the borders argument have no effect.
    NativeDrawPart(canvas, theme, 4, enabled ? 1 : 2, rect);
}

TColor TcxWinXPLookAndFeelPainter::GroupBoxCaptionColor(bool enabled, int captionPosition) {
    TColor color;
    if (HTHEME theme = NativeThemeOf(totButton))
        if (NativeThemeColor(theme, 4, enabled ? 1 : 2, NativePropertyTextColor, color)) return color;
    return NativeParent::GroupBoxCaptionColor(enabled, captionPosition);
}

// The themed check box part includes its own frame. For that reason the border size is 0,
// DrawCheckBoxBorder paints nothing, and DrawCheckMark draws box and mark in one go. These three
// have to stay in step.
int TcxWinXPLookAndFeelPainter::CheckBoxBorderSize() {
    return NativeThemeOf(totButton) ? 0 : NativeParent::CheckBoxBorderSize();
}

void TcxWinXPLookAndFeelPainter::CheckBoxSize(TSize& size) {
    if (HTHEME theme = NativeThemeOf(totButton))
        if (NativePartSize(theme, 3, 5, NativeSizeTrue, size)) return;
    NativeParent::CheckBoxSize(size);
}

// The check state must count Unchecked 0, Checked 1, Mixed 2 for the sum below to work. Checked
// and Normal give 1 * 4 + 1 = 5, the state that CheckBoxSize measures; Mixed and Hot give 2 * 4 +
// 2 = 10.
void TcxWinXPLookAndFeelPainter::DrawCheckMark(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                               TcxCheckBoxState checkState, TColor markColor) {
    HTHEME theme = NativeThemeOf(totButton);
    if (!theme) {
        NativeParent::DrawCheckMark(canvas, rect, state, checkState, markColor);
        return;
    }
    // Unchecked 1..4, checked 5..8, mixed 9..12 (Normal, Hot, Pressed,
    // Disabled); Default as Normal.
    NativeDrawPart(canvas, theme, 3, checkState * 4 + NativeNormalHotPressedDisabled(state), rect);
}

void TcxWinXPLookAndFeelPainter::DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    if (!NativeThemeOf(totButton)) NativeParent::DrawCheckBoxBorder(canvas, rect, state);
}

void TcxWinXPLookAndFeelPainter::DrawRadioButton(TcxCanvas* canvas, int x, int y, TcxButtonState state, bool checked,
                                                 bool, TColor, bool) {
    HTHEME theme = NativeThemeOf(totButton);
    TSize size{};
    // Without a theme or a size nothing is drawn, which matches RadioGlyphSize, whose answer is 0
    // by 0 in the same cases. The measured size also places the button, since the caller gives
    // just its top left corner.
    if (!theme || !NativePartSize(theme, 2, 1, NativeSizeTrue, size)) return;
    // Unchecked looks take states 1 to 4 and checked ones 5 to 8, so checked and Disabled give 4 +
    // 4 = 8.
    NativeDrawPart(canvas, theme, 2, (checked ? 4 : 0) + NativeNormalHotPressedDisabled(state), MakeRectFromBounds(x, y, size.cx, size.cy));
}

void TcxWinXPLookAndFeelPainter::RadioGlyphSize(TSize& size) {
    size = TSize{0, 0};
    if (HTHEME theme = NativeThemeOf(totButton))
        if (!NativePartSize(theme, 2, 1, NativeSizeTrue, size)) size = TSize{0, 0};
}

// ---------------------------------------------------------------------------
// Content panels and the track bar
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawContentPanel(TcxCanvas* canvas, TWinControl* control, const TRect& rect,
                                                  TColor color1, TColor) {
    // clDefault means that the panel has no colour of its own and shows the background of the
    // control's parent. Any other value is a plain fill.
    if (color1 == clDefault)
        DrawParentBackground(control, canvas, rect);
    else
        canvas->FillRect(rect, color1);
}

// Shrinks rect to the true size of the thumb and centres it in the room given. A thumb of 11 by 20
// in 0, 0, 21, 40 becomes 5, 10, 16, 30. The parts measured, 3 for horizontal and 6 for vertical,
// are the ones that DrawBevelShape draws for shape 2.
void TcxWinXPLookAndFeelPainter::AdjustPanelRect(TcxCanvas* canvas, TRect& rect, bool horizontal,
                                                 int ticksPosition) {
    HTHEME theme = NativeThemeOf(totTrackBar);
    TSize size{};
    if (!theme || !NativePartSize(theme, horizontal ? 3 : 6, 1, NativeSizeTrue, size, &rect)) {
        NativeParent::AdjustPanelRect(canvas, rect, horizontal, ticksPosition);
        return;
    }
    const int left = rect.left + (RectWidth(rect) - size.cx) / 2;
    const int top = rect.top + (RectHeight(rect) - size.cy) / 2;
    rect = MakeRectFromBounds(left, top, size.cx, size.cy);
}

void TcxWinXPLookAndFeelPainter::DrawBevelPanel(TcxCanvas* canvas, const TRect& rect, TColor color,
                                                bool horizontal) {
    HTHEME theme = NativeThemeOf(totTrackBar);
    if (!theme) {
        NativeParent::DrawBevelPanel(canvas, rect, color, horizontal);
        return;
    }
    NativeDrawPart(canvas, theme, horizontal ? 1 : 2, 1, rect);
}

void TcxWinXPLookAndFeelPainter::DrawBevelShape(TcxCanvas* canvas, const TRect& rect, TColor color, bool horizontal,
                                                int shape, TcxButtonState state) {
    HTHEME theme = NativeThemeOf(totTrackBar);
    if (!theme) {
        NativeParent::DrawBevelShape(canvas, rect, color, horizontal, shape, state);
        return;
    }
    // Vertical and horizontal thumb parts of shapes 0, 1 and 2.
    static constexpr int parts[3][2] = {{7, 5}, {8, 4}, {6, 3}};
    // Default is drawn as Hot here, not as Normal, and Disabled is state 5, so none of the shared
    // state mappings fits.
    static constexpr int states[] = {2, 1, 2, 3, 5};
    // Shape values outside the table are pulled to its nearest end: 7 becomes 2, which selects
    // part 3 for a horizontal bar and part 6 for a vertical one.
    const int s = std::clamp(shape, 0, 2);
    NativeDrawPart(canvas, theme, parts[s][horizontal ? 1 : 0], states[state], rect);
}

// ---------------------------------------------------------------------------
// Drop-down and split buttons
// ---------------------------------------------------------------------------

TColor TcxWinXPLookAndFeelPainter::DefaultColor343() { return ContentColor(); }
void TcxWinXPLookAndFeelPainter::Borders344(TRect& borders) { borders = TRect{1, 1, 1, 1}; }

// These margins tell NativeDrawThemedPart and DrawHotButtonFace how far to push a border out of
// the clip. With a theme the first and last flags make no difference, as every button gets the
// same margins.
void TcxWinXPLookAndFeelPainter::GroupButtonContentOffsets(bool isFirst, bool isLast, TRect& offsets) {
    if (HTHEME theme = NativeThemeOf(totButton))
        if (NativeThemeMargins(theme, 1, 1, NativePropertyContentMargins, offsets)) return;
    NativeParent::GroupButtonContentOffsets(isFirst, isLast, offsets);
}

bool TcxWinXPLookAndFeelPainter::Value349() { return true; }

// A size of 0 by 0 says that the themed element is not available: before Vista, without a progress
// theme, or when measuring fails. Reserved365 draws the same part 8 under the same conditions.
void TcxWinXPLookAndFeelPainter::Size353(TSize& size) {
    size = TSize{0, 0};
    if (IsWinVistaOrLater)
        if (HTHEME theme = NativeThemeOf(totProgress))
            if (!NativePartSize(theme, 8, 0, NativeSizeTrue, size)) size = TSize{0, 0};
}

void TcxWinXPLookAndFeelPainter::Borders354(TRect& borders) { borders = TRect{0, 0, 0, 0}; }

void TcxWinXPLookAndFeelPainter::DrawSplitLine(TcxCanvas* canvas, const TRect& rect, int editState,
                                               TcxBorders sides) {
    HTHEME theme = NativeThemeOf(totEdit);
    if (!theme) {
        NativeParent::DrawSplitLine(canvas, rect, editState, sides);
        return;
    }
    // The table turns the caller's edit state into a theme state, and the clamp keeps the index
    // inside it: -1 is taken as 0 and gives state 1, while 9 is taken as 3 and gives state 4.
    static constexpr int states[] = {1, 5, 2, 4};
    const int part = IsWinVistaOrLater ? 6 : 1;
    const int state = states[std::clamp(editState, 0, 3)];
    // When all four sides are wanted, the part can be drawn as it is and needs no clipping.
    if ((sides & cxBordersAll) == cxBordersAll) {
        NativeDrawPart(canvas, theme, part, state, rect);
        return;
    }
    canvas->PushClipRegion();
    canvas->IntersectClipRect(rect);
    TRect margins{};
    // If the margins cannot be read they stay 0, and the part is drawn at rect with all its
    // borders.
    NativeThemeMargins(theme, part, state, NativePropertySizingMargins, margins);
    TRect r = rect;
    // Each side that is not wanted moves out by its frame width and is cut off by the clip. With
    // margins of 2 and every side but the right one wanted, 0, 0, 50, 20 is drawn as 0, 0, 52, 20,
    // so the right border disappears.
    if (!(sides & bLeft)) r.left -= margins.left;
    if (!(sides & bTop)) r.top -= margins.top;
    if (!(sides & bRight)) r.right += margins.right;
    if (!(sides & bBottom)) r.bottom += margins.bottom;
    NativeDrawPart(canvas, theme, part, state, r);
    canvas->PopClipRegion();
}

void TcxWinXPLookAndFeelPainter::DrawSplitLineAlt(TcxCanvas*, const TRect&, int) {}

void TcxWinXPLookAndFeelPainter::DrawHotButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                   bool joinsLeft, bool joinsRight) {
    HTHEME theme = NativeThemeOf(totButton);
    if (!theme) {
        NativeParent::DrawHotButtonFace(canvas, rect, state, joinsLeft, joinsRight);
        return;
    }
    // This test follows the theme test on purpose of order: without a theme the parent receives
    // every state, while with one the Default and Disabled states leave the background untouched.
    if (state == cxbsDefault || state == cxbsDisabled) return;
    // Works like NativeDrawThemedPart with the left and right sides named: these move out by 1
    // pixel, while top and bottom move out by the full content margin, and the clip trims the
    // result to rect.
    TRect offsets{};
    GroupButtonContentOffsets(false, false, offsets);
    offsets.left = 1;
    offsets.right = 1;
    canvas->PushClipRegion();
    canvas->IntersectClipRect(rect);
    NativeDrawPart(canvas, theme, 1, NativeNormalHotPressedDisabled(state), RectInflateByMargins(rect, offsets));
    canvas->PopClipRegion();
}

void TcxWinXPLookAndFeelPainter::DrawToggleButtonFace(TcxCanvas* canvas, const TRect& rect, bool checked,
                                                      TcxButtonState state) {
    if (!NativeThemeOf(totButton)) {
        NativeParent::DrawToggleButtonFace(canvas, rect, checked, state);
        return;
    }
    DrawHotButtonFace(canvas, rect, state, false, false);
}

void TcxWinXPLookAndFeelPainter::DrawDropDownButtonFace(TcxCanvas* canvas, const TRect& rect, int part,
                                                        TcxButtonState state) {
    if (!NativeThemeOf(totButton)) {
        NativeParent::DrawDropDownButtonFace(canvas, rect, part, state);
        return;
    }
    // Part 0 has both its left and right edges moved out by just 1 pixel. For other parts only the
    // left edge is treated so, and the right border is pushed out by the whole content margin.
    NativeDrawThemedPart(canvas, rect, part == 0 ? (bLeft | bRight) : bLeft, state);
}

void TcxWinXPLookAndFeelPainter::DrawSplitButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    if (!NativeThemeOf(totButton)) {
        NativeParent::DrawSplitButtonFace(canvas, rect, state);
        return;
    }
    NativeDrawThemedPart(canvas, rect, bLeft | bRight, state);
}

// The arrow points right at rest and down while pressed. It gets the rectangle less 1 pixel on
// each side.
void TcxWinXPLookAndFeelPainter::DrawDropArrow(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    PaintArrow(canvas, RectInflate(rect, -1, -1), DropArrowColor(state), state == cxbsPressed ? adDown : adRight);
}

void TcxWinXPLookAndFeelPainter::DrawDropArrowAlt(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    // Scales a measure of 2 pixels at 96 dots per inch to the screen. MulDiv rounds to the nearest
    // whole number, so 96 gives 2, 120 gives 3 (from 2.5), and 192 gives 4.
    DrawCollapseArrows(canvas, rect, MulDiv(2, ScreenDPI(), 96), DropArrowColor(state));
}

void TcxWinXPLookAndFeelPainter::FillGrayArea364(TcxCanvas* canvas, const TRect& rect) {
    HTHEME theme = NativeThemeOf(totProgress);
    if (!theme) {
        NativeParent::FillGrayArea364(canvas, rect);
        return;
    }
    NativeDrawPart(canvas, theme, 3, 1, rect);
}

void TcxWinXPLookAndFeelPainter::Reserved365(TcxCanvas* canvas, const TRect& rect) {
    HTHEME theme = IsWinVistaOrLater ? NativeThemeOf(totProgress) : nullptr;
    if (!theme) {
        NativeParent::Reserved365(canvas, rect);
        return;
    }
    NativeDrawPart(canvas, theme, 8, 0, rect);
}

// ---------------------------------------------------------------------------
// List popups
// ---------------------------------------------------------------------------

void TcxWinXPLookAndFeelPainter::DrawListPopupGutter(TcxCanvas* canvas, const TRect& rect) {
    HTHEME theme = NativeThemeOf(totMenu);
    if (!theme) {
        NativeParent::DrawListPopupGutter(canvas, rect);
        return;
    }
    NativeDrawPart(canvas, theme, 13, 0, rect);
}

// The colour is read from the menu item part in state 1 for selected and unselected items alike;
// the selected flag matters in the fallback.
TColor TcxWinXPLookAndFeelPainter::ListPopupItemTextColor(bool selected) {
    TColor color;
    if (HTHEME theme = NativeThemeOf(totMenu))
        if (NativeThemeColor(theme, 14, 1, NativePropertyTextColor, color)) return color;
    return NativeParent::ListPopupItemTextColor(selected);
}

int TcxWinXPLookAndFeelPainter::ListPopupSeparatorSize() {
    TSize size{};
    if (HTHEME theme = NativeThemeOf(totMenu))
        if (NativePartSize(theme, 15, 0, NativeSizeTrue, size)) return size.cy;
    return NativeParent::ListPopupSeparatorSize();
}

void TcxWinXPLookAndFeelPainter::DrawListPopupBorder(TcxCanvas* canvas, const TRect& rect, bool raised) {
    // Tests for themes in general and not for the menu theme. When themes are usable but the menu
    // has none, the method goes on and draws the popup with system colours.
    if (!AreThemesUsable()) {
        NativeBase::DrawListPopupBorder(canvas, rect, raised);
        return;
    }
    HTHEME theme = NativeThemeOf(totMenu);
    TRect r = rect;
    if (raised) {
        // The system colours are set first because a failed theme read leaves them unchanged, so
        // each frame has a colour in every case.
        TColor light = clBtnShadow, highlight = clBtnHighlight;
        if (theme) {
            NativeThemeColor(theme, 9, 0, NativePropertyEdgeLightColor, light);
            NativeThemeColor(theme, 9, 0, NativePropertyEdgeHighlightColor, highlight);
        }
        // A raised popup gets two nested frames of 1 pixel, and the background fills what remains:
        // 0, 0, 100, 50 shrinks to 1, 1, 99, 49 and then to 2, 2, 98, 48. Without them the
        // background covers the full rectangle.
        canvas->DrawFrame(r, light);
        r = RectInflate(r, -1, -1);
        canvas->DrawFrame(r, highlight);
        r = RectInflate(r, -1, -1);
    }
    if (theme)
        NativeDrawPart(canvas, theme, 9, 0, r);
    else
        canvas->FillRect(r, clWindow);
}

void TcxWinXPLookAndFeelPainter::DrawListPopupSelection(TcxCanvas* canvas, const TRect& rect,
                                                        const TRect& gutterRect) {
    HTHEME theme = NativeThemeOf(totMenu);
    if (!theme) {
        NativeParent::DrawListPopupSelection(canvas, rect, gutterRect);
        return;
    }
    // Part 14 in state 2 is also what DrawStateCell paints for a hot cell, so both highlights look
    // the same. The gutter rectangle is needed in the fallback alone.
    NativeDrawPart(canvas, theme, 14, 2, rect);
}

void TcxWinXPLookAndFeelPainter::DrawListPopupSeparator(TcxCanvas* canvas, const TRect& rect,
                                                        const TRect& gutterRect) {
    HTHEME theme = NativeThemeOf(totMenu);
    if (!theme) {
        NativeParent::DrawListPopupSeparator(canvas, rect, gutterRect);
        return;
    }
    const int height = ListPopupSeparatorSize();
    // Centres the line vertically at its true height. In a row 10 high a line of 7 starts 1 pixel
    // down and the odd pixel stays below. With a theme the line runs across the full width of
    // rect, gutter included.
    const int top = rect.top + (RectHeight(rect) - height) / 2;
    NativeDrawPart(canvas, theme, 15, 0, TRect{rect.left, top, rect.right, top + height});
}

// ---------------------------------------------------------------------------
// Rounded panels and edge decorations
// ---------------------------------------------------------------------------

int TcxWinXPLookAndFeelPainter::PanelCornerRadius() { return 5; }
void TcxWinXPLookAndFeelPainter::AuxBorderSize(int, TSize& size) { size = TSize{6, 6}; }

// Uses the group box part in its enabled state, so the flat flag and both colours apply in the
// fallback alone.
void TcxWinXPLookAndFeelPainter::DrawEdgeFrame(TcxCanvas* canvas, const TRect& rect, bool flat, TColor color1,
                                               TColor color2) {
    HTHEME theme = NativeThemeOf(totButton);
    if (!theme) {
        NativeParent::DrawEdgeFrame(canvas, rect, flat, color1, color2);
        return;
    }
    NativeDrawPart(canvas, theme, 4, 1, rect);
}

void TcxWinXPLookAndFeelPainter::DrawSidesFrame(TcxCanvas* canvas, const TRect& rect, int kind, TColor frameColor,
                                                TColor fillColor) {
    HTHEME theme = NativeThemeOf(totToolBar);
    if (!theme) {
        NativeParent::DrawSidesFrame(canvas, rect, kind, frameColor, fillColor);
        return;
    }
    // Kind selects the part directly here, where DrawSeparatorLine derives it from the shape of
    // the rectangle: 0 gives part 6 and any other value part 5.
    NativeDrawPart(canvas, theme, NativeSeparatorPart(kind), 1, rect);
}
