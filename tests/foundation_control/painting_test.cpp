// Buffered painting: the messages the buffered paint sends and the DC they
// carry, the drawing reaching the window, no GDI object left behind (also
// when the drawing raises), the update region by Windows version and
// composition, and the glass paths with and without buffered paint.
#include "tests/foundation_control/controltest.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"

namespace {

using controltest::ControlFixture;

class BufferedPaintTest : public ControlFixture {
protected:
    // The live GDI objects of the kinds the buffered paint makes.
    static int LiveObjects() {
        return LiveHandleCount(THandleKind::Bitmap) + LiveHandleCount(THandleKind::Region) +
               LiveHandleCount(THandleKind::MemoryDC);
    }
    void Repaint() {
        InvalidateRect(control->Handle(), nullptr, TRUE);
        UpdateWindow(control->Handle());
    }
};

TEST_F(BufferedPaintTest, ErasesAndPaintsOnOneMemoryDCAndReachesTheWindow) {
    control->PaintColor = RGB(0, 128, 255);
    Repaint();
    // The system's BeginPaint erases first with the paint DC (not a
    // buffered erase); the buffered paint's erase comes just before its paint.
    const std::vector<controltest::TRecord>& records = control->Records;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Msg, static_cast<UINT>(WM_ERASEBKGND));
    TMessage systemErase{WM_ERASEBKGND, records[0].WParam, records[0].LParam, 0};
    EXPECT_FALSE(IsBufferedEraseMessage(systemErase));
    const controltest::TRecord* erase = &records[1];
    const controltest::TRecord* paint = &records[2];
    ASSERT_EQ(erase->Msg, static_cast<UINT>(WM_ERASEBKGND));
    ASSERT_EQ(paint->Msg, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(erase->DCKind, static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(erase->WParam, static_cast<WPARAM>(erase->LParam));
    TMessage asMessage{WM_ERASEBKGND, erase->WParam, erase->LParam, 0};
    EXPECT_TRUE(IsBufferedEraseMessage(asMessage));
    EXPECT_EQ(paint->WParam, erase->WParam);
    EXPECT_EQ(paint->LParam, 0);

    TWindowDC dc(control->Handle());
    EXPECT_EQ(GetPixel(dc.Get(), 5, 5), RGB(0, 128, 255));
    EXPECT_EQ(GetPixel(dc.Get(), 190, 90), RGB(0, 128, 255));
}

TEST_F(BufferedPaintTest, AnEraseWithDifferentParametersIsNotBuffered) {
    TMessage message{WM_ERASEBKGND, 0x1234, 0, 0};
    EXPECT_FALSE(IsBufferedEraseMessage(message));
}

TEST_F(BufferedPaintTest, LeavesNoGdiObjectAfterManyPaintsAlsoWhenPaintRaises) {
    Repaint();
    control->Records.clear();  // they hold copies of clip regions
    const int before = LiveObjects();
    for (int i = 0; i < 100; ++i) {
        Repaint();
        control->Records.clear();
    }
    EXPECT_EQ(LiveObjects(), before);

    control->RaiseInPaint = true;
    for (int i = 0; i < 100; ++i) {
        InvalidateRect(control->Handle(), nullptr, TRUE);
        EXPECT_THROW(PaintControlBuffered(control), Exception);
        control->Records.clear();
    }
    control->RaiseInPaint = false;
    EXPECT_EQ(LiveObjects(), before);
    // The paint was ended each time: nothing is left to paint.
    EXPECT_FALSE(GetUpdateRect(control->Handle(), nullptr, FALSE));
}

TEST_F(BufferedPaintTest, UpdateRegionByVersionAndComposition) {
    struct Case {
        int major, minor;
        bool composition;
        bool answers;
    } cases[] = {
        {6, 1, false, false},  // Windows 7 without composition: never
        {6, 1, true, true},
        {6, 0, false, true},
        {6, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " composition " << c.composition);
        TSystemFactsScope facts;
        facts.SetWindowsVersion(c.major, c.minor);
        facts.SetCompositionEnabled(c.composition);
        ValidateRect(control->Handle(), nullptr);
        RECT invalid{5, 6, 20, 30};
        InvalidateRect(control->Handle(), &invalid, FALSE);
        TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(GetControlUpdateRegion(control, region.Get()), c.answers);
        if (c.answers) {
            RECT box{};
            GetRgnBox(region.Get(), &box);
            EXPECT_TRUE(EqualRect(&box, &invalid));
        }
        ValidateRect(control->Handle(), nullptr);
    }
}

TEST_F(BufferedPaintTest, PaintIsClippedToTheUpdateRegionOnlyWhenItIsObtained) {
    // Under Windows 6.1 with composition off (the test prefix's facts) the
    // memory DC has no clip region: the drawing covers all of rcPaint.
    struct Case {
        int major, minor;
        bool clipped;
    } cases[] = {{6, 1, false}, {6, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        TSystemFactsScope facts;
        facts.SetWindowsVersion(c.major, c.minor);
        facts.SetCompositionEnabled(false);
        ValidateRect(control->Handle(), nullptr);
        control->Records.clear();
        RECT a{0, 0, 10, 10};
        RECT b{100, 50, 110, 60};
        InvalidateRect(control->Handle(), &a, FALSE);
        InvalidateRect(control->Handle(), &b, FALSE);
        UpdateWindow(control->Handle());
        const controltest::TRecord* paint = control->Find(WM_PAINT);
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->HasClip, c.clipped);
        if (c.clipped) {
            // Both rectangles, in the buffer's coordinates (rcPaint starts at 0, 0).
            EXPECT_TRUE(PtInRegion(paint->Clip->Get(), 5, 5));
            EXPECT_TRUE(PtInRegion(paint->Clip->Get(), 105, 55));
            EXPECT_FALSE(PtInRegion(paint->Clip->Get(), 50, 30));
        }
    }
}

TEST_F(BufferedPaintTest, ClientOnGlassGoesThroughABufferUnlessTheEntriesAreMissing) {
    struct Case {
        const char* name;
        bool entriesMissing;
        DWORD dcKind;
    } cases[] = {
        {"buffered paint bound", false, static_cast<DWORD>(OBJ_MEMDC)},
        {"buffered paint emptied", true, static_cast<DWORD>(OBJ_DC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBinderScript binder;
        if (c.entriesMissing)
            for (const char* entry : {"BeginBufferedPaint", "EndBufferedPaint", "BufferedPaintClear",
                                      "BufferedPaintSetAlpha"})
                binder.MakeMissing(L"uxtheme.dll", entry);
        control->Records.clear();
        DrawWindowClientOnGlass(control->Handle(), false);
        ASSERT_EQ(control->Records.size(), 2u);
        const controltest::TRecord& erase = control->Records[0];
        const controltest::TRecord& print = control->Records[1];
        EXPECT_EQ(erase.Msg, static_cast<UINT>(WM_ERASEBKGND));
        EXPECT_EQ(erase.WParam, static_cast<WPARAM>(erase.LParam));
        EXPECT_EQ(erase.DCKind, c.dcKind);
        EXPECT_EQ(print.Msg, static_cast<UINT>(WM_PRINTCLIENT));
        EXPECT_EQ(print.WParam, erase.WParam);
        EXPECT_EQ(print.LParam, static_cast<LPARAM>(PRF_CLIENT));
    }
}

}  // namespace
