// The popup window on a real display: where it opens against anchors laid
// out in the monitor's work area, how it sizes itself around its children,
// the frames it draws, the activation it keeps for the window behind it, and
// what it does without an anchor parent.
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/popups/cxPopupWindow.h"
#include "ui/foundation/core/dxCore.h"

#include "platform/controls/controls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/graphics/colors.h"
#include "tests/support/dibprobe.h"
#include "tests/support/foundationenvironment.h"
#include "tests/support/handlescheck.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace popupwindowtest {

const bool foundationStarted = testsupport::AddFoundationEnvironment();

using testsupport::PumpUntilIdle;
using testsupport::PumpUntil;

// A top-level window that records the WM_NCACTIVATE it gets (its WParam).
class RecordingForm : public TForm {
public:
    RecordingForm() : TForm(nullptr) {}
    std::vector<WPARAM> NcActivates;
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_NCACTIVATE) NcActivates.push_back(message.WParam);
        TForm::Dispatch(message);
    }
};

// An anchor form on top, at the work area's top-left corner, and a popup
// anchored to it. Anchors are given in screen coordinates and converted into
// the anchor form's client coordinates.
class PopupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        workArea = GetMonitorWorkArea(TPoint{0, 0});
        anchor = TCustomForm::Make<RecordingForm>();
        anchor->SetBorderStyle(bsNone);
        anchor->SetFormStyle(fsStayOnTop);
        anchor->SetBounds(workArea.left, workArea.top, 300, 200);
        anchor->Show();
        ASSERT_TRUE(PumpUntil([&] { return anchor->Active(); }));
        popup = TCustomForm::Make<TcxPopupWindow>();
        popup->SetAnchorParent(anchor);
    }
    void TearDown() override {
        popup->Free();
        anchor->Free();
        EXPECT_TRUE(PumpUntilIdle());
    }

    void AnchorAtScreen(const TRect& screen) {
        const TPoint origin = anchor->ClientToScreen(TPoint{0, 0});
        popup->SetAnchorBounds(
            TRect{screen.left - origin.x, screen.top - origin.y, screen.right - origin.x, screen.bottom - origin.y});
    }

    TRect workArea{};
    RecordingForm* anchor = nullptr;
    TcxPopupWindow* popup = nullptr;
};

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, OpensOnTheSideWithRoomAndStaysInTheWorkArea) {
    const TRect& wa = workArea;
    const int waWidth = wa.right - wa.left, waHeight = wa.bottom - wa.top;
    struct TCase {
        const char* name;
        int direction, horz, vert, width, height;
        TRect anchor;
        TPoint expected;
    } cases[] = {
        // Drop-down 50 pixels above the bottom: more room above, so it
        // opens above with its bottom edge at the anchor's top.
        {"drop-down flips up", 1, 0, 2, 100, 200, {wa.left + 100, wa.bottom - 70, wa.left + 200, wa.bottom - 50},
         {wa.left + 100, wa.bottom - 70 - 200}},
        // Near the top and too tall for the room below, but the room above
        // is smaller: it stays below and is not moved up.
        {"drop-down stays below", 1, 0, 2, 100, waHeight - 20,
         {wa.left + 100, wa.top + 10, wa.left + 200, wa.top + 30}, {wa.left + 100, wa.top + 30}},
        // Opening to the right near the right edge with more room left.
        {"right flips left", 0, 2, 0, 200, 100, {wa.right - 60, wa.top + 100, wa.right - 20, wa.top + 120},
         {wa.right - 60 - 200, wa.top + 100}},
        // Wider than the work area: the left edge wins.
        {"wider than the work area", 1, 0, 2, waWidth + 100, 50,
         {wa.left + 50, wa.top + 100, wa.left + 150, wa.top + 120}, {wa.left, wa.top + 120}},
        // Centred: (A.Left + A.Right - W) div 2.
        {"centred", 1, 1, 2, 100, 50, {wa.left + 200, wa.top + 100, wa.left + 251, wa.top + 120},
         {(2 * wa.left + 451 - 100) / 2, wa.top + 120}},
        // Centred over an anchor at the right edge: clamped into the area.
        {"centred and clamped", 1, 1, 2, 100, 50, {wa.right - 30, wa.top + 100, wa.right - 10, wa.top + 120},
         {wa.right - 100, wa.top + 120}},
        // Opening to the left near the left edge with more room right.
        {"left flips right", 0, 0, 2, 200, 100, {wa.left + 20, wa.top + 100, wa.left + 60, wa.top + 300},
         {wa.left + 60, wa.top + 200}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        popup->SetPopupDirection(static_cast<std::uint8_t>(c.direction));
        popup->SetHorzAlignment(static_cast<std::uint8_t>(c.horz));
        popup->SetVertAlignment(static_cast<std::uint8_t>(c.vert));
        popup->SetBounds(0, 0, c.width, c.height);
        AnchorAtScreen(c.anchor);
        popup->Popup();
        EXPECT_TRUE(popup->Visible());
        EXPECT_EQ(popup->Left(), c.expected.x);
        EXPECT_EQ(popup->Top(), c.expected.y);
        EXPECT_EQ(popup->Width(), c.width);
        // The flip works on copies: the stored alignments stay.
        EXPECT_EQ(popup->HorzAlignment(), c.horz);
        EXPECT_EQ(popup->VertAlignment(), c.vert);
        popup->ClosePopup();
        EXPECT_FALSE(popup->Visible());
    }
}

// ---------------------------------------------------------------------------
// Sizes and frames
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, SizesItselfAroundItsChildrenInsideTheFrame) {
    popup->SetFrameStyle(3);
    popup->SetBorderPadding(2);
    for (int side = cxpbsLeft; side <= cxpbsBottom; ++side) EXPECT_EQ(popup->GetBorderWidth(side), 4) << side;
    EXPECT_EQ(popup->GetFrameWidth(), 2);

    auto* first = new TPanel(popup);
    first->SetParent(popup);
    first->SetBounds(0, 0, 60, 30);
    auto* second = new TPanel(popup);
    second->SetParent(popup);
    second->SetBounds(40, 20, 60, 30);

    popup->SetAutoSizeToChildren(false);
    popup->SetBounds(0, 0, 300, 200);
    popup->CalculateSize();
    EXPECT_EQ(popup->Width(), 300);
    EXPECT_EQ(popup->Height(), 200);
    EXPECT_EQ(first->Left(), 0);

    popup->SetAutoSizeToChildren(true);
    popup->CalculateSize();
    EXPECT_EQ(popup->Width(), 108);
    EXPECT_EQ(popup->Height(), 58);
    EXPECT_EQ(first->Left(), 4);
    EXPECT_EQ(first->Top(), 4);
    EXPECT_EQ(second->Left(), 44);
    EXPECT_EQ(second->Top(), 24);
    EXPECT_TRUE(testsupport::SameRect(popup->GetClientBounds(), TRect{4, 4, 104, 54}));
}

TEST_F(PopupFixture, DrawsTheFrameOfItsStyle) {
    struct TProbe {
        int x, y;
        TColor color;
    };
    struct TCase {
        int style;
        int frameWidth;
        std::vector<TProbe> probes;
    } cases[] = {
        {0, 0, {{0, 0, clBtnFace}, {39, 29, clBtnFace}}},
        {1, 1, {{0, 0, clRed}, {39, 29, clRed}, {39, 0, clRed}, {1, 1, clBtnFace}}},
        {2, 1, {{0, 0, clBtnHighlight}, {39, 29, clBtnShadow}, {1, 1, clBtnFace}}},
        {3, 2, {{0, 0, cl3DLight}, {39, 29, cl3DDkShadow}, {1, 1, clBtnHighlight}, {38, 28, clBtnShadow}, {2, 2, clBtnFace}}},
    };
    popup->SetFrameLineColor(clRed);
    popup->SetBounds(0, 0, 40, 30);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.style);
        popup->SetFrameStyle(static_cast<std::uint8_t>(c.style));
        EXPECT_EQ(popup->GetFrameWidth(), c.frameWidth);
        testsupport::TDib dib(40, 30);
        SendMessageW(popup->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()),
                     PRF_CLIENT | PRF_ERASEBKGND);
        for (const TProbe& p : c.probes)
            EXPECT_TRUE(testsupport::Is(dib.At(p.x, p.y), ColorToRGB(p.color))) << "at " << p.x << ", " << p.y;
    }
}

// ---------------------------------------------------------------------------
// Activation
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, KeepsThePreviousCaptionActiveAndClosesWhenActivationGoes) {
    AnchorAtScreen(TRect{workArea.left + 10, workArea.top + 10, workArea.left + 110, workArea.top + 30});
    popup->SetBounds(0, 0, 120, 80);

    anchor->NcActivates.clear();
    popup->Popup();
    ASSERT_TRUE(PumpUntil([&] { return popup->Active(); }));
    EXPECT_TRUE(PumpUntilIdle());
    EXPECT_EQ(popup->PreviousActiveWindow(), anchor->Handle());
    ASSERT_FALSE(anchor->NcActivates.empty());
    EXPECT_EQ(anchor->NcActivates.back(), 1u) << "the window behind lost its active caption";

    // The application losing the activation: the caption goes inactive and
    // the popup closes.
    anchor->NcActivates.clear();
    SendMessageW(popup->Handle(), WM_ACTIVATEAPP, 0, 0);
    // The popup's own WM_NCACTIVATE (0) comes first; hiding the popup then
    // hands the activation back, which activates the caption again.
    ASSERT_FALSE(anchor->NcActivates.empty());
    EXPECT_EQ(anchor->NcActivates.front(), 0u);
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(IsWindowVisible(popup->Handle()));
    SendMessageW(popup->Handle(), WM_ACTIVATEAPP, 1, 0);

    // Another window taking the activation closes it too.
    popup->Popup();
    ASSERT_TRUE(PumpUntil([&] { return popup->Active(); }));
    SetForegroundWindow(anchor->Handle());
    SetActiveWindow(anchor->Handle());
    EXPECT_TRUE(PumpUntil([&] { return !popup->Visible(); }));
    EXPECT_FALSE(IsWindowVisible(popup->Handle()));
}

// ---------------------------------------------------------------------------
// Without an anchor parent
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, WithoutAnAnchorParentRaisesAndStaysHidden) {
    popup->SetAnchorParent(nullptr);
    popup->SetBounds(0, 0, 100, 50);
    EXPECT_THROW(popup->Popup(), EdxException);
    EXPECT_FALSE(popup->Visible());
    EXPECT_TRUE(!popup->HandleAllocated() || !IsWindowVisible(popup->Handle()));

    popup->SetAnchorParent(anchor);
    AnchorAtScreen(TRect{workArea.left + 10, workArea.top + 10, workArea.left + 110, workArea.top + 30});
    popup->Popup();
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(IsWindowVisible(popup->Handle()));
    EXPECT_EQ(popup->Top(), workArea.top + 30);
    popup->ClosePopup();
}

TEST_F(PopupFixture, AFreedAnchorParentIsForgotten) {
    auto* other = TCustomForm::Make<TForm>(nullptr);
    popup->SetAnchorParent(other);
    other->Free();
    EXPECT_EQ(popup->AnchorParent(), nullptr);
    EXPECT_THROW(popup->GetOwnerScreenBounds(), EdxException);
}

TEST_F(PopupFixture, TakesOverTheAnchorParentsFont) {
    anchor->Font()->SetHeight(-23);
    popup->InitPopup();
    EXPECT_EQ(popup->Font()->Height(), -23);
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, ShowingAndClosingLeavesNoHandleOrWindow) {
    AnchorAtScreen(TRect{workArea.left + 10, workArea.top + 10, workArea.left + 110, workArea.top + 30});
    auto cycle = [&] {
        auto* p = TCustomForm::Make<TcxPopupWindow>();
        p->SetFrameStyle(3);
        p->SetAnchorParent(anchor);
        p->SetAnchorBounds(popup->AnchorBounds());
        p->SetBounds(0, 0, 60, 40);
        p->Popup();
        EXPECT_TRUE(PumpUntilIdle());
        p->ClosePopup();
        p->Free();
    };
    cycle();
    EXPECT_TRUE(PumpUntilIdle());
    const int windowsBefore = ThreadWindowCount();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle, 100), 0);
    EXPECT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ThreadWindowCount(), windowsBefore);
}

}  // namespace popupwindowtest
