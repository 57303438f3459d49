// The library's rectangle, point and size arithmetic, the stored geometry
// values and the GDI-object readers.
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/dxGDIObjects.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using testsupport::MessageOf;

// Readable failures.
static std::ostream& operator<<(std::ostream& os, const RECT& r) {
    // Prints left, top, right, bottom, so a failed comparison shows coordinates instead of raw
    // bytes. Both operators sit at global scope because RECT lives there, and gtest's templates
    // then find them by argument-dependent lookup.
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
// EXPECT_EQ needs this: a plain RECT has no equality operator of its own.
static bool operator==(const RECT& a, const RECT& b) { return RectIsEqual(a, b); }

namespace {

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

TEST(Geometry, FloorHalfRoundsTowardMinusInfinity) {
    struct Case {
        int v, half;
    };
    // The negative odd inputs are the ones that matter: built-in integer division drops toward
    // zero, giving -1 for -3 and 0 for -1, while FloorHalf must give -2 and -1.
    for (const Case& c : {Case{-3, -2}, Case{3, 1}, Case{-4, -2}, Case{4, 2}, Case{-1, -1}, Case{1, 0}, Case{0, 0}})
        EXPECT_EQ(FloorHalf(c.v), c.half) << c.v;
}

TEST(Geometry, RectangleOperations) {
    // Width 10 and height 5, with four different edge values, so that swapped fields show up and
    // centring in the height has to round.
    const TRect r{1, 2, 11, 7};
    struct Case {
        const char* what;
        TRect result, expected;
    };
    // Every row works on the same unchanged r. Deflating doesn't clamp: top 2 + 2 = 4 and bottom 7
    // - 4 = 3 leave an inverted rectangle. Centring rounds down on both sides of zero: a box of 4
    // in -11..0 starts at -8, where truncating -7.5 would give -7. In a union only an empty second
    // rectangle is skipped; an empty first one still contributes its origin, hence {0, 0, 10, 10}.
    const Case cases[] = {
        {"RectInflate", RectInflate(r, 2, -1), {-1, 3, 13, 6}},
        {"RectInflateSides", RectInflateSides(r, 1, 2, 3, 4), {0, 0, 14, 11}},
        {"RectInflateByMargins", RectInflateByMargins(r, {1, 2, 3, 4}), {0, 0, 14, 11}},
        {"RectDeflateByMargins", RectDeflateByMargins(r, {1, 2, 3, 4}), {2, 4, 8, 3}},
        {"RectNegate", RectNegate(r), {-1, -2, -11, -7}},
        {"RectTranspose", RectTranspose(r), {2, 1, 7, 11}},
        {"RectOffset", RectOffset(r, 3, -4), {4, -2, 14, 3}},
        {"RectOffset not positive", RectOffset(r, 3, -4, false), {-2, 6, 8, 11}},
        {"RectOffsetByPoint not positive", RectOffsetByPoint(r, {1, 1}, false), {0, 1, 10, 6}},
        {"RectOffsetHorz", RectOffsetHorz(r, -5), {-4, 2, 6, 7}},
        {"RectOffsetVert", RectOffsetVert(r, 5), {1, 7, 11, 12}},
        {"RectMoveTo", RectMoveTo(r, {-3, 4}), {-3, 4, 7, 9}},
        {"RectMoveToOrigin", RectMoveToOrigin(r), {0, 0, 10, 5}},
        {"RectCenterBox", RectCenterBox({0, 0, 11, 11}, 4, 4), {3, 3, 7, 7}},
        {"RectCenterBox negative", RectCenterBox({-11, -11, 0, 0}, 4, 4), {-8, -8, -4, -4}},
        {"RectCenterBoxBySize", RectCenterBoxBySize({0, 0, 10, 5}, {3, 2}), {3, 1, 6, 3}},
        {"RectCenterHorz", RectCenterHorz(r, 3), {4, 2, 7, 7}},
        {"RectCenterVert", RectCenterVert(r, 2), {1, 3, 11, 5}},
        {"RectSetWidth", RectSetWidth(r, 4), {1, 2, 5, 7}},
        {"RectSetHeight", RectSetHeight(r, 4), {1, 2, 11, 6}},
        {"RectSetSize", RectSetSize(r, 4, 3), {1, 2, 5, 5}},
        {"RectSetLeftWidth", RectSetLeftWidth(r, 20, 4), {20, 2, 24, 7}},
        {"RectSetHorzSpan", RectSetHorzSpan(r, 20, 4), {20, 2, 24, 7}},
        {"RectSetLeft", RectSetLeft(r, -1), {-1, 2, 9, 7}},
        {"RectSetTopHeight", RectSetTopHeight(r, 10, 3), {1, 10, 11, 13}},
        {"RectSetTop", RectSetTop(r, 0), {1, 0, 11, 5}},
        {"RectSetRightWidth", RectSetRightWidth(r, 20, 4), {16, 2, 20, 7}},
        {"RectSetBottomHeight", RectSetBottomHeight(r, 20, 4), {1, 16, 11, 20}},
        {"RectUnion", RectUnion(r, {5, -1, 6, 3}), {1, -1, 11, 7}},
        {"RectUnion with empty B", RectUnion(r, {20, 20, 20, 30}), r},
        {"RectUnion with empty A", RectUnion({0, 0, 0, 0}, {5, 5, 10, 10}), {0, 0, 10, 10}},
        {"MakeRectFromBounds", MakeRectFromBounds(1, 2, 3, 4), {1, 2, 4, 6}},
        {"MakeRectAtPoint", MakeRectAtPoint({1, 2}, 3, 4), {1, 2, 4, 6}},
        {"MakeRectFromPoints", MakeRectFromPoints({1, 2}, {3, 4}), {1, 2, 3, 4}},
        {"MakeRectFromSize", MakeRectFromSize({3, 4}), {0, 0, 3, 4}},
    };
    // All rows share this one assertion, so the label is what tells which function failed.
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(Geometry, IntersectionNeedsAnOverlap) {
    struct Case {
        TRect a, b;
        bool overlap;
        TRect expected;
    };
    // Right and bottom edges are exclusive, so rectangles that merely share an edge have no common
    // point and don't overlap.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}},  // touching at the right edge
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {0, 0, 0, 0}},  // touching at the bottom edge
        {{0, 0, 10, 10}, {20, 20, 30, 30}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true, {2, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        // Prefilled with a value no row expects, which proves that a miss writes zeros into the
        // result instead of leaving it alone.
        TRect result{-9, -9, -9, -9};
        EXPECT_EQ(RectIntersect(result, c.a, c.b), c.overlap) << c.a << " and " << c.b;
        EXPECT_EQ(result, c.expected) << c.a << " and " << c.b;
    }
}

TEST(Geometry, Queries) {
    const TRect r{1, 2, 11, 7};
    EXPECT_EQ(RectWidth(r), 10);
    EXPECT_EQ(RectHeight(r), 5);
    EXPECT_TRUE(SizeIsEqual(RectSize(r), MakeSize(10, 5)));
    EXPECT_TRUE(SizeIsEqual(MakeSizeFromRect(r), MakeSize(10, 5)));
    // The centre is halved downward: (1 + 11) / 2 = 6 and (2 + 7) / 2 = 4.5, which becomes 4.
    EXPECT_TRUE(PointIsEqual(RectCenter(r), MakePoint(6, 4)));
    // Again down and not toward zero: -1.5 becomes -2.
    EXPECT_TRUE(PointIsEqual(RectCenter({-3, -3, 0, 0}), MakePoint(-2, -2)));
    EXPECT_TRUE(PointIsEqual(RectTopRight(r), MakePoint(11, 2)));
    EXPECT_TRUE(PointIsEqual(RectBottomLeft(r), MakePoint(1, 7)));
    // Margins reuse the rectangle's fields but add opposite sides instead of subtracting them: 1 +
    // 3 = 4 here, and 2 + 4 = 6 for the height.
    EXPECT_EQ(MarginsWidth({1, 2, 3, 4}), 4);
    EXPECT_EQ(MarginsHeight({1, 2, 3, 4}), 6);
    EXPECT_TRUE(RectIsZero(NullRect));
    // Zero is stricter than empty: this rectangle has no width, yet one nonzero field is enough to
    // make it not zero.
    EXPECT_FALSE(RectIsZero({0, 0, 0, 1}));

    struct Empty {
        TRect r;
        bool empty;
    };
    // One missing extent makes a rectangle empty, and so does an inverted one, such as right 4
    // before left 5.
    for (const Empty& c : {Empty{{0, 0, 0, 5}, true}, Empty{{0, 0, 5, 0}, true}, Empty{{5, 0, 4, 5}, true},
                           Empty{{0, 0, 1, 1}, false}})
        EXPECT_EQ(RectIsEmpty(c.r), c.empty) << c.r;

    struct Contains {
        int x, y;
        bool in;
    };
    // The left and top edges belong to the rectangle, the right and bottom ones don't: 10, 6 is
    // the last point inside, while x = 11 or y = 7 is already out.
    for (const Contains& c : {Contains{1, 2, true}, Contains{10, 6, true}, Contains{11, 6, false},
                              Contains{10, 7, false}, Contains{0, 3, false}, Contains{5, 1, false}}) {
        EXPECT_EQ(RectContainsXY(r, c.x, c.y), c.in) << c.x << ", " << c.y;
        EXPECT_EQ(RectContainsPoint(r, MakePoint(c.x, c.y)), c.in) << c.x << ", " << c.y;
    }
    // Unlike a point on the right or bottom edge, a rectangle that shares those edges still counts
    // as contained.
    EXPECT_TRUE(RectContainsRect(r, r));
    EXPECT_TRUE(RectContainsRect(r, {2, 3, 10, 6}));
    // A single side sticking out is enough to fail, here the left one and in the next check the
    // right one.
    EXPECT_FALSE(RectContainsRect(r, {0, 3, 10, 6}));
    EXPECT_FALSE(RectContainsRect(r, {2, 3, 12, 6}));
}

TEST(Geometry, PointsAndSizes) {
    EXPECT_TRUE(PointIsEqual(PointNegate({3, -4}), MakePoint(-3, 4)));
    EXPECT_TRUE(PointIsEqual(PointOffset({1, 1}, 2, 3), MakePoint(3, 4)));
    // With the last argument false the offset is subtracted: 1 - 2 = -1 and 1 - 3 = -2.
    EXPECT_TRUE(PointIsEqual(PointOffset({1, 1}, 2, 3, false), MakePoint(-1, -2)));
    EXPECT_TRUE(PointIsEqual(PointOffsetByPoint({1, 1}, {2, 3}, false), MakePoint(-1, -2)));
    EXPECT_TRUE(PointIsEqual(MakePointFromSize({5, 6}), MakePoint(5, 6)));
    EXPECT_FALSE(PointIsEqual(MakePoint(1, 2), MakePoint(2, 1)));
    EXPECT_FALSE(SizeIsEqual(MakeSize(1, 2), MakeSize(2, 1)));
}

// ---------------------------------------------------------------------------
// Persistent values
// ---------------------------------------------------------------------------

// Counts a value's OnChange.
template <class T>
int* CountChanges(T& value) {
    // The counter is on the heap because it has to outlive this call; the caller takes ownership
    // of the returned pointer. The handler also refers to the value itself, so the value must not
    // move or go away while the handler can still run.
    auto* count = new int(0);
    value.OnChange = [count, &value](TObject* sender) {
        // The sender has to be the very object that was changed, not its owner or a null pointer.
        EXPECT_EQ(sender, &value);
        ++*count;
    };
    return count;
}

TEST(GeometryValues, ASizeIsNeverNegativeAndReportsRealChangesOnce) {
    TcxSize size(nullptr);
    std::unique_ptr<int> changes(CountChanges(size));
    size.SetSize(MakeSize(-5, 3));
    EXPECT_TRUE(SizeIsEqual(size.GetSize(), MakeSize(0, 3)));
    EXPECT_EQ(*changes, 1);
    // Both calls come down to the held {0, 3}. The width is raised to 0 before the comparison with
    // the current size, so neither counts as a change.
    size.SetSize(MakeSize(-5, 3));
    size.SetSize(MakeSize(0, 3));
    EXPECT_EQ(*changes, 1);
    size.SetWidth(7);
    EXPECT_EQ(size.Width(), 7);
    EXPECT_EQ(size.Height(), 3);
    EXPECT_EQ(size.GetValue(5), 7) << "any index but 0 is the width";
    EXPECT_EQ(*changes, 2);
    // Index 0 is the height, and a dimension is stored while it isn't 0. Once the height is 0 only
    // the width of 7 is left to store.
    EXPECT_TRUE(size.IsValueStored(0));
    size.SetHeight(0);
    EXPECT_FALSE(size.IsValueStored(0));
    EXPECT_TRUE(size.IsValueStored(1));
}

TEST(GeometryValues, MarginsAnswerAllAndStoreEitherAllOrTheSides) {
    struct Case {
        TRect sides;
        int all;
        bool allStored, sidesStored;
    };
    // With a default of 3, equal sides are stored as All alone. Sides that differ are stored one
    // by one, and All then answers -1, which also counts as stored because it isn't the default.
    // Sides that all equal the default store nothing.
    const Case cases[] = {
        {{1, 1, 1, 1}, 1, true, false},
        {{1, 2, 1, 1}, -1, true, true},
        {{3, 3, 3, 3}, 3, false, false},  // the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sides);
        TcxMargin margin(nullptr, 3);
        margin.SetMargin(c.sides);
        EXPECT_EQ(margin.All(), c.all);
        EXPECT_EQ(margin.IsValueStored(0), c.allStored);
        // Index 0 stands for All and 1 to 4 for the sides; the four sides are stored together or
        // not at all, even when only one of them differs.
        for (int side = 1; side <= 4; ++side) EXPECT_EQ(margin.IsValueStored(side), c.sidesStored) << side;
    }
}

TEST(GeometryValues, MarginsSetValueChangesOnlyWhatDiffers) {
    TcxMargin margin(nullptr);
    EXPECT_EQ(margin.All(), 0);
    std::unique_ptr<int> changes(CountChanges(margin));
    margin.SetMargin({1, 2, 1, 1});
    EXPECT_EQ(*changes, 1);
    margin.SetAll(-1);  // the sides differ: All is -1 already
    EXPECT_EQ(margin.Margin(), (TRect{1, 2, 1, 1}));
    EXPECT_EQ(*changes, 1);
    // The top is 2 already, so writing it again must not notify.
    margin.SetTop(2);
    EXPECT_EQ(*changes, 1);
    // This makes all four sides equal, so All turns from -1 into the common value without being
    // set itself.
    margin.SetTop(1);
    EXPECT_EQ(margin.All(), 1);
    EXPECT_EQ(*changes, 2);
    margin.SetAll(4);
    EXPECT_EQ(margin.Margin(), (TRect{4, 4, 4, 4}));
    margin.SetValue(9, 5);  // any other index is All
    EXPECT_EQ(margin.Margin(), (TRect{5, 5, 5, 5}));
    // The four changes are SetMargin, SetTop(1), SetAll(4) and SetValue(9, 5); SetAll(-1) and
    // SetTop(2) added nothing.
    EXPECT_EQ(*changes, 4);

    // The second constructor argument both fills the four sides and is remembered as the default.
    TcxMargin withDefault(nullptr, 2);
    EXPECT_EQ(withDefault.Margin(), (TRect{2, 2, 2, 2}));
    EXPECT_EQ(withDefault.DefaultMargin(), 2);
}

TEST(GeometryValues, RectSetValueReplacesOneFieldOrNothing) {
    TcxRect rect(nullptr);
    std::unique_ptr<int> changes(CountChanges(rect));
    rect.SetValue(0, 1);
    rect.SetValue(1, 2);
    rect.SetValue(2, 3);
    rect.SetValue(3, 4);
    EXPECT_EQ(rect.Rect(), (TRect{1, 2, 3, 4}));
    // Each of the four writes replaced a different field with a new value, so each one notified
    // once.
    EXPECT_EQ(*changes, 4);
    // Writing and reading treat an unknown index differently: the write is dropped without a
    // notification, while the read further down falls through to the bottom field.
    rect.SetValue(7, 99);
    rect.SetRight(3);
    EXPECT_EQ(rect.Rect(), (TRect{1, 2, 3, 4}));
    EXPECT_EQ(*changes, 4);
    EXPECT_EQ(rect.GetValue(7), 4) << "any index past 2 reads the bottom";
    EXPECT_TRUE(rect.IsEqualRect({1, 2, 3, 4}));
}

// A rectangle that keeps its right edge at or after its left one.
class TOrderedRect : public TcxRect {
public:
    using TcxRect::TcxRect;
    // Edits the proposed rectangle in place before it is accepted; {5, 0, 2, 0}, for example,
    // becomes {5, 0, 5, 0}.
    void AdjustRect(TRect& r) override { r.right = std::max(r.right, r.left); }
};

TEST(GeometryValues, AdjustRectCorrectsBeforeTheComparison) {
    TOrderedRect rect(nullptr);
    // Set before the counter is attached, so that only the SetRight calls are counted.
    rect.ApplyRect({5, 0, 8, 0});
    std::unique_ptr<int> changes(CountChanges(rect));
    // The proposed right edge of 2 lies before left 5 and is raised to 5. That still differs from
    // the held 8, so this call is the one change counted.
    rect.SetRight(2);
    EXPECT_EQ(rect.Rect(), (TRect{5, 0, 5, 0}));
    rect.SetRight(1);  // adjusted to what is held: no change
    EXPECT_EQ(*changes, 1);
}

TEST(GeometryValues, AssignCopiesBetweenValuesOfOneKind) {
    TcxRect a(nullptr), b(nullptr);
    a.ApplyRect({1, 2, 3, 4});
    b.Assign(&a);
    EXPECT_TRUE(b.IsEqual(a));
    TcxSize s(nullptr), t(nullptr);
    s.SetSize(MakeSize(6, 7));
    t.Assign(&s);
    EXPECT_TRUE(t.IsEqual(s));
    TcxMargin m(nullptr), n(nullptr);
    m.SetMargin({1, 2, 3, 4});
    n.Assign(&m);
    EXPECT_TRUE(n.IsEqual(m));
    // Values of different kinds are refused with a conversion error that names the source class
    // first and the target second.
    EXPECT_EQ(MessageOf<EConvertError>([&] { a.Assign(&s); }), L"Cannot assign a TcxSize to a TcxRect");
}

// The bytes of a stream.
std::vector<unsigned char> Bytes(TMemoryStream& stream) {
    const auto* p = static_cast<const unsigned char*>(stream.Memory());
    // Copies the whole buffer from its start, whatever the stream's current position is.
    return std::vector<unsigned char>(p, p + stream.Size());
}

TEST(GeometryValues, BinaryFormsAreLittleEndianFieldsAndReadBack) {
    // One row per class. The creators return new objects that the caller has to free, and the fill
    // and compare functions cast down because setters and IsEqual belong to the concrete classes.
    struct Case {
        const char* kind;
        std::function<TcxGeometryObject*()> make;
        std::function<void(TcxGeometryObject*)> fill;
        std::vector<unsigned char> bytes;
        std::function<bool(TcxGeometryObject*, TcxGeometryObject*)> equal;
    };
    // Four 32-bit fields in the order left, top, right, bottom, low byte first: 1, then -2 as FE
    // FF FF FF, 256 as 00 01 00 00, and 0x12345678 as 78 56 34 12. The rectangle and the margin
    // share this layout.
    const std::vector<unsigned char> rectBytes = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0, 0,
                                                  0x78, 0x56, 0x34, 0x12};
    const Case cases[] = {
        {"TcxRect", [] { return new TcxRect(nullptr); },
         [](TcxGeometryObject* o) { static_cast<TcxRect*>(o)->ApplyRect({1, -2, 256, 0x12345678}); }, rectBytes,
         [](TcxGeometryObject* a, TcxGeometryObject* b) {
             return static_cast<TcxRect*>(a)->IsEqual(*static_cast<TcxRect*>(b));
         }},
        {"TcxMargin", [] { return new TcxMargin(nullptr); },
         [](TcxGeometryObject* o) { static_cast<TcxMargin*>(o)->SetMargin({1, -2, 256, 0x12345678}); }, rectBytes,
         [](TcxGeometryObject* a, TcxGeometryObject* b) {
             return static_cast<TcxMargin*>(a)->IsEqual(*static_cast<TcxMargin*>(b));
         }},
        {"TcxSize", [] { return new TcxSize(nullptr); },
         [](TcxGeometryObject* o) { static_cast<TcxSize*>(o)->SetSize(MakeSize(0x0102, 7)); },
         {0x02, 0x01, 0, 0, 7, 0, 0, 0},
         [](TcxGeometryObject* a, TcxGeometryObject* b) {
             return static_cast<TcxSize*>(a)->IsEqual(*static_cast<TcxSize*>(b));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The third object is never filled; it keeps the initial state that a failed read is
        // compared with below.
        TObjectPtr<TcxGeometryObject> source(c.make()), copy(c.make()), untouched(c.make());
        c.fill(source.get());
        TMemoryStream stream;
        source->WriteToStream(stream);
        EXPECT_EQ(Bytes(stream), c.bytes);

        // Writing left the position at the end, so the stream has to be rewound before reading.
        stream.SetPosition(0);
        copy->ReadFromStream(stream);
        EXPECT_TRUE(c.equal(copy.get(), source.get()));
        // The read must consume exactly its own bytes, since values can follow each other in one
        // stream.
        EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(c.bytes.size()));

        // A stream cut short: the read error, and the value as it was.
        TMemoryStream shortStream;
        // Only the last byte is missing, so every field but the last could be read in full. A
        // reader that assigned fields as they arrived would leave a half-updated value.
        shortStream.WriteBuffer(c.bytes.data(), static_cast<int>(c.bytes.size() - 1));
        shortStream.SetPosition(0);
        TObjectPtr<TcxGeometryObject> reader(c.make());
        int changes = 0;
        reader->OnChange = [&](TObject*) { ++changes; };
        EXPECT_EQ(MessageOf<EReadError>([&] { reader->ReadFromStream(shortStream); }), L"Stream read error");
        EXPECT_TRUE(c.equal(reader.get(), untouched.get()));
        EXPECT_EQ(changes, 0);
    }
}

TEST(GeometryValues, StoredValuesGoThroughTheirSetters) {
    TMemoryStream stream;
    const std::int32_t size[] = {-5, 3};
    // Writes the raw integers directly, which puts values into the stream that a TcxSize itself
    // would never hold.
    WriteIntegersToStream(stream, size, 2);
    const std::int32_t margin[] = {-1, -1, -1, -1};
    WriteIntegersToStream(stream, margin, 4);
    stream.SetPosition(0);
    TcxSize s(nullptr);
    // Takes the first two integers and leaves the position at the margin's four.
    s.ReadFromStream(stream);
    EXPECT_TRUE(SizeIsEqual(s.GetSize(), MakeSize(0, 3))) << "a negative width is raised to 0";
    TcxMargin m(nullptr, 2);
    m.ReadFromStream(stream);
    EXPECT_EQ(m.Margin(), (TRect{-1, -1, -1, -1}));
    // Here -1 is the real common value of the sides, not the sign that they differ. Margins,
    // unlike sizes, keep negative numbers.
    EXPECT_EQ(m.All(), -1);
}

TEST(GeometryValues, TheRectClassIsMadeByItsName) {
    TcxRect owner(nullptr);
    TClass cls = GetClass(L"TcxRect");
    // Fatal on a mismatch, because the class pointer is dereferenced right after this.
    ASSERT_EQ(cls, TcxRect::StaticClass());
    // The template arguments give the type to return and the constructor's parameter type, which
    // is why the owner is passed as a TPersistent pointer.
    TcxRect* made = cls->New<TcxRect, TPersistent*>(&owner);
    EXPECT_EQ(made->ClassName(), L"TcxRect");
    EXPECT_EQ(made->GetOwner(), &owner);
    // New returned a raw pointer, so the test frees the object itself, while its owner is still
    // alive.
    made->Free();
}

// A component holding one value of each kind as published properties.
class THolder : public TComponent {
    AE_CLASS(THolder, TComponent)
public:
    using TComponent::TComponent;
    // Each value gets the holder as its owner. The inherited constructors run these initializers
    // too, so every new holder starts from the same defaults, including 2 for the margin.
    TcxRect rect{this};
    TcxMargin margin{this, 2};
    TcxSize size{this};
    void DefinePublishedProperties(TFiler& filer) override {
        TComponent::DefinePublishedProperties(filer);
        // The same definitions serve writing and reading, so these names are the keys that connect
        // stored data with the members.
        filer.DefineObjectProperty(L"Rect", &rect);
        filer.DefineObjectProperty(L"Margin", &margin);
        filer.DefineObjectProperty(L"Size", &size);
    }
};

TEST(GeometryValues, PublishedPropertiesRoundTripThroughStoredData) {
    // Only non-default values are stored; reading them back gives the value.
    struct Case {
        TRect rect, margin;
        TSize size;
    };
    // The rows cover a mix of zero and nonzero fields with unequal sides, equal sides that go
    // through All, and a holder whose values are all at their defaults.
    for (const Case& c : {Case{{0, 5, 0, -3}, {1, 2, 1, 1}, {0, 4}}, Case{{1, 2, 3, 4}, {7, 7, 7, 7}, {3, 0}},
                          Case{{0, 0, 0, 0}, {2, 2, 2, 2}, {0, 0}}}) {
        SCOPED_TRACE(::testing::Message() << c.rect << " " << c.margin);
        // The two holders must start out alike: a value skipped in writing is restored only
        // because the reading holder already has the same default.
        THolder written(nullptr), read(nullptr);
        written.rect.ApplyRect(c.rect);
        written.margin.SetMargin(c.margin);
        written.size.SetSize(c.size);
        TMemoryStream stream;
        stream.WriteComponent(&written);
        // ReadComponent starts at the current position, which writing left at the end.
        stream.SetPosition(0);
        stream.ReadComponent(&read);
        EXPECT_TRUE(read.rect.IsEqual(written.rect));
        EXPECT_TRUE(read.margin.IsEqual(written.margin));
        EXPECT_TRUE(read.size.IsEqual(written.size));
    }
}

// ---------------------------------------------------------------------------
// GDI-object readers
// ---------------------------------------------------------------------------

TEST(GdiObjects, ReadTheirHandlesDescriptions) {
    // The three bytes of the colour differ, so a swapped channel would be noticed. The holder
    // keeps the handle for the length of the test.
    TBrushHandle brush(CreateSolidBrush(0x123456));
    LOGBRUSH logBrush{};
    // Fatal on failure, since the checks below would otherwise look at a description that was
    // never filled in.
    ASSERT_TRUE(GetLogBrush(brush.Get(), logBrush));
    EXPECT_EQ(logBrush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(logBrush.lbColor, 0x123456u);
    EXPECT_TRUE(QueryLogBrush(brush.Get(), logBrush));

    LOGFONTW wanted{};
    // In GDI a negative height asks for a character height rather than a cell height; the sign has
    // to survive the round trip.
    wanted.lfHeight = -13;
    wanted.lfWeight = FW_BOLD;
    // The accented letter lies outside ASCII, so a reader that went through a narrow structure
    // could spoil it.
    std::wcscpy(wanted.lfFaceName, L"Tahoma \u00e9");
    TFontHandle font(CreateFontIndirectW(&wanted));
    LOGFONTW logFont{};
    ASSERT_TRUE(GetLogFont(font.Get(), logFont));
    EXPECT_EQ(logFont.lfHeight, -13);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_STREQ(logFont.lfFaceName, L"Tahoma \u00e9") << "the face name is wide";
    EXPECT_TRUE(GetLogFontAlias(font.Get(), logFont));

    // No pixel data is passed; the test reads only the bitmap's dimensions and depth, never its
    // contents.
    TBitmapHandle bitmap(CreateBitmap(5, 3, 1, 32, nullptr));
    BITMAP logBitmap{};
    ASSERT_TRUE(GetBitmapObject(bitmap.Get(), logBitmap));
    EXPECT_EQ(logBitmap.bmWidth, 5);
    EXPECT_EQ(logBitmap.bmHeight, 3);
    EXPECT_EQ(logBitmap.bmBitsPixel, 32);

    // A null handle makes each reader answer false, so callers can tell a missing object by the
    // result alone.
    EXPECT_FALSE(GetLogBrush(nullptr, logBrush));
    EXPECT_FALSE(GetLogFont(nullptr, logFont));
    EXPECT_FALSE(GetBitmapObject(nullptr, logBitmap));
}

}  // namespace
