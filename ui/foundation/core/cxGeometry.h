// Rectangle, point and size arithmetic of the library, and the small
// persistent values that forms and skin data store: TcxRect, TcxSize and
// TcxMargin. All values are 32-bit device pixels; a rectangle's Right and
// Bottom are exclusive. Rectangles, points and sizes are the system's RECT,
// POINT and SIZE (the class library's TRect, TPoint, TSize).
#pragma once

#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/streams.h"

#include <algorithm>

inline constexpr TRect NullRect{0, 0, 0, 0};
inline constexpr TSize NullSize{0, 0};
inline constexpr TPoint NullPoint{0, 0};

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// Half of v rounded toward minus infinity (-3 gives -2, 3 gives 1): every
// centring below leaves an odd pixel on the right or bottom side.
constexpr int FloorHalf(int v) { return (v - (v & 1)) / 2; }

// ---------------------------------------------------------------------------
// Making rectangles, points and sizes
// ---------------------------------------------------------------------------

constexpr TRect MakeRect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
constexpr TRect MakeRectFromBounds(int left, int top, int width, int height) {
    return TRect{left, top, left + width, top + height};
}
constexpr TRect MakeRectAtPoint(const TPoint& p, int width, int height) {
    return TRect{p.x, p.y, p.x + width, p.y + height};
}
constexpr TRect MakeRectFromPoints(const TPoint& p1, const TPoint& p2) { return TRect{p1.x, p1.y, p2.x, p2.y}; }
constexpr TRect MakeRectFromSize(const TSize& s) { return TRect{0, 0, s.cx, s.cy}; }
constexpr TPoint MakePoint(int x, int y) { return TPoint{x, y}; }
constexpr TPoint MakePointFromSize(const TSize& s) { return TPoint{s.cx, s.cy}; }
constexpr TSize MakeSize(int cx, int cy) { return TSize{cx, cy}; }

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

constexpr int RectWidth(const TRect& r) { return r.right - r.left; }
constexpr int RectHeight(const TRect& r) { return r.bottom - r.top; }
constexpr TSize RectSize(const TRect& r) { return TSize{RectWidth(r), RectHeight(r)}; }
constexpr TSize MakeSizeFromRect(const TRect& r) { return RectSize(r); }
constexpr bool RectIsEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }
constexpr bool RectIsEqual(const TRect& a, const TRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
constexpr bool RectIsZero(const TRect& r) { return RectIsEqual(r, NullRect); }
// Right and bottom edges excluded.
constexpr bool RectContainsXY(const TRect& r, int x, int y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}
constexpr bool RectContainsPoint(const TRect& r, const TPoint& p) { return RectContainsXY(r, p.x, p.y); }
constexpr bool RectContainsRect(const TRect& a, const TRect& b) {
    return a.left <= b.left && a.top <= b.top && a.right >= b.right && a.bottom >= b.bottom;
}
constexpr TPoint RectTopRight(const TRect& r) { return TPoint{r.right, r.top}; }
constexpr TPoint RectBottomLeft(const TRect& r) { return TPoint{r.left, r.bottom}; }
constexpr TPoint RectCenter(const TRect& r) { return TPoint{FloorHalf(r.left + r.right), FloorHalf(r.top + r.bottom)}; }

// Margins are rectangles of four widths.
constexpr int MarginsWidth(const TRect& m) { return m.left + m.right; }
constexpr int MarginsHeight(const TRect& m) { return m.top + m.bottom; }

constexpr bool PointIsEqual(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
constexpr bool SizeIsEqual(const TSize& a, const TSize& b) { return a.cx == b.cx && a.cy == b.cy; }

// ---------------------------------------------------------------------------
// Combining
// ---------------------------------------------------------------------------

// The common part of a and b and true; (0, 0, 0, 0) and false when they do
// not overlap (rectangles that only touch do not).
inline bool RectIntersect(TRect& result, const TRect& a, const TRect& b) {
    result = TRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
    if (result.right > result.left && result.bottom > result.top) return true;
    result = NullRect;
    return false;
}
// a pushed out to b's edges when b has a positive width and height. An empty
// a is not left out: its edges count.
constexpr TRect RectUnion(const TRect& a, const TRect& b) {
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return TRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

// ---------------------------------------------------------------------------
// Moving and resizing (each answers a changed copy)
// ---------------------------------------------------------------------------

constexpr TPoint PointNegate(const TPoint& p) { return TPoint{-p.x, -p.y}; }
constexpr TPoint PointOffset(const TPoint& p, int dx, int dy, bool positive = true) {
    return positive ? TPoint{p.x + dx, p.y + dy} : TPoint{p.x - dx, p.y - dy};
}
constexpr TPoint PointOffsetByPoint(const TPoint& p, const TPoint& d, bool positive = true) {
    return PointOffset(p, d.x, d.y, positive);
}

// Negative values shrink.
constexpr TRect RectInflate(const TRect& r, int dx, int dy) {
    return TRect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}
constexpr TRect RectInflateSides(const TRect& r, int dLeft, int dTop, int dRight, int dBottom) {
    return TRect{r.left - dLeft, r.top - dTop, r.right + dRight, r.bottom + dBottom};
}
constexpr TRect RectInflateByMargins(const TRect& r, const TRect& m) {
    return RectInflateSides(r, m.left, m.top, m.right, m.bottom);
}
constexpr TRect RectDeflateByMargins(const TRect& r, const TRect& m) {
    return TRect{r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
}
constexpr TRect RectNegate(const TRect& r) { return TRect{-r.left, -r.top, -r.right, -r.bottom}; }
constexpr TRect RectTranspose(const TRect& r) { return TRect{r.top, r.left, r.bottom, r.right}; }

// Both corners moved by (dx, dy), or by (-dx, -dy) when not positive.
constexpr TRect RectOffset(const TRect& r, int dx, int dy, bool positive = true) {
    const TPoint topLeft = PointOffset(TPoint{r.left, r.top}, dx, dy, positive);
    const TPoint bottomRight = PointOffset(TPoint{r.right, r.bottom}, dx, dy, positive);
    return TRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}
constexpr TRect RectOffsetByPoint(const TRect& r, const TPoint& p, bool positive = true) {
    return RectOffset(r, p.x, p.y, positive);
}
constexpr TRect RectOffsetHorz(const TRect& r, int dx) { return TRect{r.left + dx, r.top, r.right + dx, r.bottom}; }
constexpr TRect RectOffsetVert(const TRect& r, int dy) { return TRect{r.left, r.top + dy, r.right, r.bottom + dy}; }
// Top-left corner at p, size kept.
constexpr TRect RectMoveTo(const TRect& r, const TPoint& p) { return RectOffset(r, p.x - r.left, p.y - r.top); }
constexpr TRect RectMoveToOrigin(const TRect& r) { return RectMoveTo(r, NullPoint); }

// A width x height box centred in r.
constexpr TRect RectCenterBox(const TRect& r, int width, int height) {
    const int left = FloorHalf(r.left + r.right - width), top = FloorHalf(r.top + r.bottom - height);
    return TRect{left, top, left + width, top + height};
}
constexpr TRect RectCenterBoxBySize(const TRect& r, const TSize& s) { return RectCenterBox(r, s.cx, s.cy); }
constexpr TRect RectCenterHorz(const TRect& r, int width) {
    const int left = FloorHalf(r.left + r.right - width);
    return TRect{left, r.top, left + width, r.bottom};
}
constexpr TRect RectCenterVert(const TRect& r, int height) {
    const int top = FloorHalf(r.top + r.bottom - height);
    return TRect{r.left, top, r.right, top + height};
}

constexpr TRect RectSetWidth(const TRect& r, int width) { return TRect{r.left, r.top, r.left + width, r.bottom}; }
constexpr TRect RectSetHeight(const TRect& r, int height) { return TRect{r.left, r.top, r.right, r.top + height}; }
constexpr TRect RectSetSize(const TRect& r, int width, int height) {
    return TRect{r.left, r.top, r.left + width, r.top + height};
}
constexpr TRect RectSetLeftWidth(const TRect& r, int x, int width) { return TRect{x, r.top, x + width, r.bottom}; }
constexpr TRect RectSetHorzSpan(const TRect& r, int x, int width) { return RectSetLeftWidth(r, x, width); }
// Moved so that Left is x.
constexpr TRect RectSetLeft(const TRect& r, int x) { return RectSetLeftWidth(r, x, RectWidth(r)); }
constexpr TRect RectSetTopHeight(const TRect& r, int y, int height) { return TRect{r.left, y, r.right, y + height}; }
// Moved so that Top is y.
constexpr TRect RectSetTop(const TRect& r, int y) { return RectSetTopHeight(r, y, RectHeight(r)); }
constexpr TRect RectSetRightWidth(const TRect& r, int x, int width) { return TRect{x - width, r.top, x, r.bottom}; }
constexpr TRect RectSetBottomHeight(const TRect& r, int y, int height) {
    return TRect{r.left, y - height, r.right, y};
}

// ---------------------------------------------------------------------------
// Persistent values
// ---------------------------------------------------------------------------

// Base of the persistent values: a change is reported through OnChange.
// Each value is stored in a stream in a fixed binary form, every field a
// 32-bit little-endian integer; a stream with fewer bytes raises EReadError
// "Stream read error" and leaves the value as it was.
class TcxGeometryObject : public TcxOwnedPersistent {
    AE_CLASS(TcxGeometryObject, TcxOwnedPersistent)
public:
    using TcxOwnedPersistent::TcxOwnedPersistent;

    TNotifyEvent OnChange;

    // Fires OnChange with this object.
    virtual void DoChange();
    // The binary form; nothing here.
    virtual void ReadFromStream(TStream& stream);
    virtual void WriteToStream(TStream& stream);
};

// A rectangle: Left (index 0), Top (1), Right (2), Bottom (3), each stored
// when it is not 0. Binary form: 16 bytes, Left, Top, Right, Bottom.
// Registered with the class registry while the geometry unit runs.
class TcxRect : public TcxGeometryObject {
    AE_CLASS(TcxRect, TcxGeometryObject)
    AE_CONSTRUCTORS(TcxRect, TConstructorArgs<TPersistent*>)
public:
    explicit TcxRect(TPersistent* owner) : TcxGeometryObject(owner) {}

    const TRect& Rect() const { return rectValue_; }
    int Left() const { return GetValue(0); }
    int Top() const { return GetValue(1); }
    int Right() const { return GetValue(2); }
    int Bottom() const { return GetValue(3); }
    void SetLeft(int value) { SetValue(0, value); }
    void SetTop(int value) { SetValue(1, value); }
    void SetRight(int value) { SetValue(2, value); }
    void SetBottom(int value) { SetValue(3, value); }

    // Left (0), Top (1), Right (2), Bottom (3 and any other index).
    int GetValue(int index) const;
    // Replaces the field of index in a copy (an index outside 0..3 replaces
    // nothing) and applies the copy.
    void SetValue(int index, int value);
    // AdjustRect on a copy of r; stores it and reports the change unless it
    // equals the value already held.
    void ApplyRect(const TRect& r);
    bool IsEqual(const TcxRect& other) const { return IsEqualRect(other.rectValue_); }
    bool IsEqualRect(const TRect& r) const { return RectIsEqual(rectValue_, r); }

    void DefinePublishedProperties(TFiler& filer) override;
    void ReadFromStream(TStream& stream) override;
    void WriteToStream(TStream& stream) override;

    // Lets a descendant correct a rectangle before it is stored; nothing here.
    virtual void AdjustRect(TRect& r);

protected:
    void DoAssign(TPersistent* source) override;

private:
    TRect rectValue_{};
};

// A size that is never negative: Height (index 0, cy) and Width (index 1,
// cx), each stored when it is not 0. Binary form: 8 bytes, cx then cy.
class TcxSize : public TcxGeometryObject {
    AE_CLASS(TcxSize, TcxGeometryObject)
    AE_CONSTRUCTORS(TcxSize, TConstructorArgs<TPersistent*>)
public:
    explicit TcxSize(TPersistent* owner) : TcxGeometryObject(owner) {}

    int Height() const { return GetValue(0); }
    int Width() const { return GetValue(1); }
    void SetHeight(int value) { SetValue(0, value); }
    void SetWidth(int value) { SetValue(1, value); }
    // (GetValue(1), GetValue(0)).
    TSize GetSize() const;
    // Replaces cx (index not 0) or cy (index 0) of GetSize and sets the result.
    void SetValue(int index, int value);
    bool IsEqual(const TcxSize& other) const;

    void DefinePublishedProperties(TFiler& filer) override;
    void ReadFromStream(TStream& stream) override;
    void WriteToStream(TStream& stream) override;

    // cx for an index other than 0, cy for 0.
    virtual int GetValue(int index) const;
    // Whether that component is not 0.
    virtual bool IsValueStored(int index) const;
    // Each component raised to at least 0; stored and reported unless equal
    // to the value held.
    virtual void SetSize(const TSize& size);

protected:
    void DoAssign(TPersistent* source) override;

private:
    TSize sizeValue_{};
};

// Four margins: All (index 0, the common value of the four sides, -1 when
// they differ), Left (1), Top (2), Right (3), Bottom (4). Four equal sides
// are stored as All alone (unless it is the default), unequal ones as the
// four sides and All = -1. Binary form: 16 bytes like TcxRect.
class TcxMargin : public TcxGeometryObject {
    AE_CLASS(TcxMargin, TcxGeometryObject)
    AE_CONSTRUCTORS(TcxMargin, TConstructorArgs<TPersistent*, int>)
public:
    // Sets All to defaultValue (a default of 0 changes nothing).
    TcxMargin(TPersistent* owner, int defaultValue = 0);

    int DefaultMargin() const { return defaultMargin_; }
    const TRect& Margin() const { return marginValue_; }
    int All() const { return GetValue(0); }
    int Left() const { return GetValue(1); }
    int Top() const { return GetValue(2); }
    int Right() const { return GetValue(3); }
    int Bottom() const { return GetValue(4); }
    void SetAll(int value) { SetValue(0, value); }
    void SetLeft(int value) { SetValue(1, value); }
    void SetTop(int value) { SetValue(2, value); }
    void SetRight(int value) { SetValue(3, value); }
    void SetBottom(int value) { SetValue(4, value); }

    // Left (1), Top (2), Right (3), Bottom (4); for any other index the
    // common value of the four sides, or -1 when they differ.
    int GetValue(int index) const;
    // Nothing when value equals GetValue(index); index 1..4 sets that side,
    // any other index all four; then reports the change.
    void SetValue(int index, int value);
    bool IsValueStored(int index) const;
    // Stores m and reports the change unless it equals the margins held.
    void SetMargin(const TRect& m);
    bool IsEqual(const TcxMargin& other) const { return RectIsEqual(marginValue_, other.marginValue_); }

    void DefinePublishedProperties(TFiler& filer) override;
    void ReadFromStream(TStream& stream) override;
    void WriteToStream(TStream& stream) override;

protected:
    void DoAssign(TPersistent* source) override;

private:
    int defaultMargin_;
    TRect marginValue_{};
};

// The geometry unit's start and end: TcxRect registered with the class
// registry, and unregistered.
void StartGeometryUnit();
void FinishGeometryUnit();
