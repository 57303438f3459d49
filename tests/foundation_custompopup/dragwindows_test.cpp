// The drag image and the size frame on a real display: the drag image's
// layering, owner and mouse transparency; the size frame's ring-shaped
// region, the regions it keeps and the hatch it paints.
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/popups/cxDragWindows.h"

#include "platform/controls/forms.h"
#include "platform/graphics/colors.h"
#include "tests/support/dibprobe.h"
#include "tests/support/foundationenvironment.h"
#include "tests/support/handlescheck.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace dragwindowstest {

// Evaluated for the call it makes; the constant itself is not read. It takes effect before the
// tests start.
const bool foundationStarted = testsupport::AddFoundationEnvironment();

using testsupport::PumpUntilIdle;
using testsupport::PumpUntil;

// A point counted from the window's upper left corner, not from the screen's, and whether the
// region must contain it.
struct TPointCase {
    int x, y;
    bool inside;
};

// Whether each point lies in the window's region as the system keeps it (a
// window without a region shows its whole rectangle).
void ExpectWindowRegion(HWND wnd, std::initializer_list<TPointCase> points) {
    // GetWindowRgn copies into a region that already exists, so an empty one is made for it.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(wnd, rgn) == ERROR) {
        RECT r{};
        GetWindowRect(wnd, &r);
        // The window's screen rectangle is moved to start at 0, 0, to match the coordinates in
        // which regions and test points are given.
        SetRectRgn(rgn, 0, 0, r.right - r.left, r.bottom - r.top);
    }
    for (const TPointCase& p : points)
        EXPECT_EQ(PtInRegion(rgn, p.x, p.y) != 0, p.inside) << "at " << p.x << ", " << p.y;
    // This is the test's own copy. Deleting it does not touch the region the window uses.
    DeleteObject(rgn);
}

// Makes a new size frame with a frame width of 3 for each test. The sizes and points in the tests
// are worked out from that 3.
class SizeFrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        workArea = GetMonitorWorkArea(TPoint{0, 0});
        frame = TCustomForm::Make<TcxSizeFrame>(3);
        frame->HandleNeeded();
    }
    void TearDown() override {
        frame->Free();
        EXPECT_TRUE(PumpUntilIdle());
    }
    // A rectangle of the given size, 10 pixels inside the corner of the work area, in screen
    // coordinates.
    TRect At(int width, int height) const {
        return TRect{workArea.left + 10, workArea.top + 10, workArea.left + 10 + width, workArea.top + 10 + height};
    }

    TRect workArea{};
    TcxSizeFrame* frame = nullptr;
};

TEST_F(SizeFrameFixture, RegionIsARingOfTheFrameWidth) {
    frame->SetSizeFrameBounds(At(100, 60));
    frame->ShowSizeFrame(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(frame->Handle()));
    EXPECT_FALSE(frame->AlphaBlend());
    // At 100 by 60 with width 3, the ring covers columns 0 to 2 and 97 to 99 and rows 0 to 2 and
    // 57 to 59. The hole runs from (3, 3) to (96, 56), and both of its corners are tested.
    ExpectWindowRegion(frame->Handle(), {{0, 0, true},
                                         {2, 2, true},
                                         {97, 30, true},
                                         {99, 59, true},
                                         {3, 3, false},
                                         {50, 30, false},
                                         {96, 56, false}});
    // The hit test takes screen coordinates. This point is (1, 1) in the window, on the ring
    // itself, so the mouse passes through even where the frame is visible.
    EXPECT_EQ(SendMessageW(frame->Handle(), WM_NCHITTEST, 0, MAKELPARAM(workArea.left + 11, workArea.top + 11)),
              HTTRANSPARENT);
}

TEST_F(SizeFrameFixture, PaintsABlackAndWhiteHatch) {
    frame->SetSizeFrameBounds(At(100, 60));
    testsupport::TDib dib(100, 60);
    // Draws into the bitmap on request, so the test depends neither on the frame being shown nor
    // on what covers it.
    SendMessageW(frame->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_ERASEBKGND);
    const testsupport::TRgb a = dib.At(0, 0), b = dib.At(1, 0), below = dib.At(0, 1), diagonal = dib.At(1, 1);
    // Either colour may come first, so the first pixel decides what the others must be: opposite
    // to the right and below, the same on the diagonal.
    const bool blackFirst = testsupport::Is(a, RGB(0, 0, 0));
    EXPECT_TRUE(testsupport::Is(a, blackFirst ? RGB(0, 0, 0) : RGB(255, 255, 255)));
    EXPECT_TRUE(testsupport::Is(b, blackFirst ? RGB(255, 255, 255) : RGB(0, 0, 0)));
    EXPECT_TRUE(testsupport::Is(below, blackFirst ? RGB(255, 255, 255) : RGB(0, 0, 0)));
    EXPECT_TRUE(testsupport::Is(diagonal, blackFirst ? RGB(0, 0, 0) : RGB(255, 255, 255)));
}

TEST_F(SizeFrameFixture, AFrameTooSmallForItsRingKeepsThePreviousRegion) {
    frame->SetSizeFrameBounds(At(100, 60));
    // Not more than twice the frame width in one direction each.
    for (const TRect& small : {At(5, 5), At(6, 40), At(40, 6)}) {
        // The width of 6 or height of 6 is exactly twice the frame width and leaves no hole. The
        // window takes the new size, but the region stays that of 100 by 60, which is why (97, 30)
        // still counts as inside.
        frame->SetSizeFrameBounds(small);
        EXPECT_EQ(frame->Width(), small.right - small.left);
        ExpectWindowRegion(frame->Handle(), {{2, 2, true}, {97, 30, true}, {50, 30, false}});
    }
    // One that fits gets its own ring again.
    frame->SetSizeFrameBounds(At(7, 7));
    ExpectWindowRegion(frame->Handle(), {{0, 0, true}, {3, 3, false}, {6, 6, true}, {50, 30, false}});
}

TEST_F(SizeFrameFixture, FillSelectionKeepsTheWholeRectangle) {
    // From a ring back to the whole rectangle.
    frame->SetSizeFrameBounds(At(100, 60));
    frame->SetFillSelection(true);
    // The size is the same as before, so the old ring must give way because of the changed setting
    // and not because of a resize. Column 100 lies just outside, as the last column is 99.
    frame->SetSizeFrameBounds(At(100, 60));
    ExpectWindowRegion(frame->Handle(), {{2, 2, true}, {3, 3, true}, {50, 30, true}, {99, 59, true}, {100, 30, false}});
}

TEST_F(SizeFrameFixture, MovingWithoutResizingKeepsTheRing) {
    frame->SetSizeFrameBounds(At(100, 60));
    // Goes through the general SetBounds with only the position changed. The points are relative
    // to the window, so they are the same after the move.
    frame->SetBounds(workArea.left + 30, workArea.top + 20, 100, 60);
    // The ring of the ring is the ring itself.
    ExpectWindowRegion(frame->Handle(), {{2, 2, true}, {3, 3, false}, {50, 30, false}, {97, 30, true}});
}

TEST_F(SizeFrameFixture, LeavesNoHandles) {
    // Covers a full life: made, given a region, shown, resized to a second region and freed. The
    // frame is local to the lambda and apart from the fixture's, which exists throughout.
    EXPECT_EQ(testsupport::HandlesLeftBy([&] {
        auto* f = TCustomForm::Make<TcxSizeFrame>(2);
        f->HandleNeeded();
        f->SetSizeFrameBounds(At(50, 40));
        f->ShowSizeFrame(SW_SHOWNOACTIVATE);
        f->SetSizeFrameBounds(At(60, 30));
        f->Free();
    }, 20), 0);
}

TEST(DragImage, IsLayeredHalfTransparentAndLetsTheMouseThrough) {
    Application->Initialize();
    auto* image = TCustomForm::Make<TcxCustomDragImage>();
    const TRect workArea = GetMonitorWorkArea(TPoint{0, 0});
    image->SetBounds(workArea.left + 10, workArea.top + 10, 40, 30);
    image->HandleNeeded();
    EXPECT_TRUE(GetWindowLongPtrW(image->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    // An ASSERT, since alpha and flags mean nothing if the call fails.
    ASSERT_TRUE(GetLayeredWindowAttributes(image->Handle(), nullptr, &alpha, &flags));
    EXPECT_TRUE(flags & LWA_ALPHA);
    // Out of 255, so about 70 percent opaque.
    EXPECT_EQ(alpha, 180);
    EXPECT_EQ(SendMessageW(image->Handle(), WM_NCHITTEST, 0, MAKELPARAM(workArea.left + 20, workArea.top + 20)),
              HTTRANSPARENT);
    // Erasing is left to painting: the erase answers 1 and leaves the DC.
    testsupport::TDib dib(40, 30);
    EXPECT_EQ(SendMessageW(image->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dib.DC()), 0), 1);
    // The bitmap is still white where the erase could have painted.
    EXPECT_TRUE(testsupport::Is(dib.At(5, 5), RGB(255, 255, 255)));
    image->Free();
}

TEST(DragImage, IsOwnedByItsPopupParentOrElseTheActiveForm) {
    Application->Initialize();
    const TRect workArea = GetMonitorWorkArea(TPoint{0, 0});
    auto* active = TCustomForm::Make<TForm>(nullptr);
    active->SetFormStyle(fsStayOnTop);
    active->SetBounds(workArea.left, workArea.top, 200, 100);
    active->Show();
    // The image looks for the active form when its window is made, so the form must really be
    // active before that.
    ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == active; }));
    auto* parent = TCustomForm::Make<TForm>(nullptr);

    auto* image = TCustomForm::Make<TcxCustomDragImage>();
    image->HandleNeeded();
    EXPECT_EQ(GetWindow(image->Handle(), GW_OWNER), active->Handle());
    image->SetPopupParent(parent);
    // The parent was changed after the first window existed. The owner is read from the handle
    // asked for again, since the former handle may no longer be valid.
    image->HandleNeeded();
    EXPECT_EQ(GetWindow(image->Handle(), GW_OWNER), parent->Handle());

    // The image goes first: the system destroys owned windows together with their owner, and here
    // the image is owned by parent.
    image->Free();
    parent->Free();
    active->Free();
    EXPECT_TRUE(PumpUntilIdle());
}

}  // namespace dragwindowstest
