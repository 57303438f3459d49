// The bar manager's drawing routines, which its painters and windows share:
// GDI helpers, frames, the customizing hatch, tiled backgrounds, glyphs in
// their drawing modes, the triangle arrow of drop-down buttons and
// sub-items, the transparent size grip, the clip-region helpers and the
// fade-in of popup windows.
//
// Every routine frees the GDI objects it makes on every path (holders), and
// none keeps state. Window thread only.
#pragma once

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "ui/foundation/graphics/cxBitmaps.h"

#include <windows.h>

class TcxCanvas;
class TWinControl;

// ---------------------------------------------------------------------------
// GDI helpers
// ---------------------------------------------------------------------------

// Deletes the object when there is one and clears the variable.
void dxBarFreeGDIObject(HGDIOBJ& handle);
// Selects prevObject back into dc and deletes the object it replaces.
void dxBarSelectBackGDIObject(HDC dc, HGDIOBJ prevObject);
// The polygon of points[0..lastIndex], outlined with a one-pixel solid pen of
// penColor and filled with a solid brush of brushColor.
void dxBarFillPolygon(HDC dc, const POINT* points, int lastIndex, TColor penColor, TColor brushColor);
// Takes the frame between outerRect and innerRect out of the canvas's clip
// region, so that nothing painted later covers it.
void dxBarClipOutFrame(TcxCanvas* canvas, const TRect& outerRect, const TRect& innerRect);

// ---------------------------------------------------------------------------
// Frames and fills
// ---------------------------------------------------------------------------

// A one-pixel frame in the system highlight colour.
void dxBarFrameHighlight(HDC dc, const TRect& rect);
// Two nested one-pixel frames (rect and rect inflated by -1) in the system
// colour sysColorIndex.
void dxBarDoubleFrame(HDC dc, const TRect& rect, int sysColorIndex);
// The focus frame of bar windows: on rect's outer ring and the ring inside
// it, every pixel whose x + y is even becomes the button-text colour; the
// others keep theirs.
void dxBarDottedFrame(HDC dc, const TRect& rect);
// The customizing hatch: black at alpha 20 and the button face at alpha 170
// in steps of 2 pixels.
void dxBarDrawHatch(HDC dc, const TRect& rect);
// Fills rect with brush (when given) or colour, or, for a bitmap with
// pixels, tiles it over rect (dxBarTileBitmap).
void dxBarPaintBackground(HDC dc, const TRect& rect, const TRect& originRect, HBRUSH brush, TColor color,
                          TBitmap* bitmap);
// Tiles bitmap over rect in the grid of originRect: originRect is the same
// area as rect in the coordinates the tiles are aligned to, so a pixel at
// offset (dx, dy) in rect shows the tile's pixel at ((originRect.left + dx)
// mod width, (originRect.top + dy) mod height). Nothing for an empty bitmap
// or origin rectangle. The DC's clip region is left as it was.
void dxBarTileBitmap(HDC dc, const TRect& rect, const TRect& originRect, TBitmap* bitmap);

// A window placed on a bar window draws the bar's background behind itself
// between these two calls: the DC's window origin moves to the bar window's
// position in the window's client coordinates (offset; (0, 0) while either
// has no handle), and rect comes back moved by the same offset.
void dxBarBeginDrawParentBackground(TWinControl* parentForm, TWinControl* barControl, HDC dc, TPoint& offset,
                                    TPoint& prevOrg, TRect& rect);
void dxBarEndDrawParentBackground(HDC dc, const TPoint& prevOrg);

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------

// The state of an item glyph that chooses how it is drawn.
struct TdxBarGlyphState {
    bool Enabled = true;
    bool Grayed = false;
    bool FlatEffects = false;
    bool Selected = false;
    bool NoDarken = false;
    bool NoShadow = false;
    bool ShadowSelected = false;
    bool FadeDisabled = false;
};

// The drawing mode of a glyph in that state: disabled (or faded, with
// FadeDisabled) when not enabled; grayed; with flat effects, lightened for
// an unselected glyph that may darken on a screen of more than 256 colours,
// shadowed for a selected one with ShadowSelected and not NoShadow; else
// normal.
TcxImageDrawMode dxBarGlyphDrawMode(const TdxBarGlyphState& state, int screenBitsPerPixel);

// Bitmap drawn as it is (enabled) or disabled over rect, its own
// transparent colour left out.
void dxBarDrawImageOnly(HDC dc, const TRect& rect, TBitmap* bitmap, bool enabled);

// An item glyph: the glyph bitmap, or else image imageIndex of the image
// list, in glyphRect over the background of itemRect (brush when given,
// else the DC's own pixels), in the drawing mode of state (at the screen's
// depth). A glyph bitmap with pixels brings its own transparency, so
// backgroundColor then counts for nothing. smooth and useGlyphTransparency go
// to DrawGlyphOrImage unchanged.
void dxBarDrawGlyph(HDC dc, HBRUSH brush, const TRect& itemRect, const TRect& glyphRect, TBitmap* glyph,
                    TCustomImageList* imageList, int imageIndex, TColor backgroundColor,
                    const TdxBarGlyphState& state, bool smooth, bool useGlyphTransparency);

// ---------------------------------------------------------------------------
// Arrows and the size grip
// ---------------------------------------------------------------------------

// The triangle of a drop-down button or sub-item, centred in rect: pointing
// down (vertical) with a base of 2 x size - 1 pixels, or right. clDefault
// takes the button-shadow colour when disabled, the highlight-text colour
// when selected (the button face on a white button face) and the button-text
// colour otherwise. Disabled and not flat, it gets an etched edge in the
// button-highlight colour.
void dxBarDrawArrow(HDC dc, const TRect& rect, bool vertical, int size, bool selected, bool enabled, bool flat,
                    TColor color);
// dxBarDrawArrow with direction 1 meaning vertical.
void dxBarDrawArrowEx(HDC dc, const TRect& rect, BYTE direction, int size, bool selected, bool enabled, bool flat,
                      TColor color);
// The arrow's size for rect: from its height less 6 (pointing right) or its
// width less 8 (pointing down), half of it rounded up, never below 3.
int dxBarArrowSizeFor(const TRect& rect, bool vertical);
// dxBarDrawArrow at dxBarArrowSizeFor(rect).
void dxBarDrawArrowSized(HDC dc, const TRect& rect, bool vertical, bool selected, bool enabled, bool flat,
                         TColor color);
// dxBarDrawArrowSized with direction 1 meaning vertical.
void dxBarDrawDropDownArrow(HDC dc, const TRect& rect, BYTE direction, bool selected, bool enabled, bool flat,
                            TColor color);

// The system's size grip in rect with only its lines drawn: the background
// under it stays.
void dxBarDrawSizeGrip(HDC dc, const TRect& rect);

// ---------------------------------------------------------------------------
// Clip regions
// ---------------------------------------------------------------------------

// Saves the DC's clip region into a new region that rgn holds (rgnExists:
// the DC had one). Result GetClipRgn - 1. Hand both to dxBarPopClipRegion.
int dxBarPushClipRegion(HDC dc, TRegionHandle& rgn, bool& rgnExists);
// Selects the saved region back (none when the DC had none) and deletes it.
void dxBarPopClipRegion(HDC dc, TRegionHandle& rgn, bool rgnExists);
// Adds rect to the DC's clip region.
void dxBarUniteClipRect(HDC dc, const TRect& rect);

// ---------------------------------------------------------------------------
// Fade-in
// ---------------------------------------------------------------------------

// Shows the window without activating it, fading it in over time ms as a
// layered window (its waiting WM_PAINT messages dispatched each round);
// afterwards its extended style is what it was. Shown at once, opaque,
// with time <= 0 or where layered windows cannot be set.
void dxBarFadeInWindow(HWND wnd, int time);
