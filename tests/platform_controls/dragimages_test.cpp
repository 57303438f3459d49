// Drag images: the drag object's pictures shown under the cursor over
// controls that display them, hidden over others, and ended with the drag
// however it ends.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/dragdrop.h"
#include "platform/controls/extctrls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/imglist.h"
#include "tests/support/handlescheck.h"

#include <commctrl.h>

namespace {

// Records the hide and show calls of the drag.
class TRecordingDragImages : public TDragImageList {
public:
    using TDragImageList::TDragImageList;
    void HideDragImage() override {
        calls.push_back(L"hide");
        TDragImageList::HideDragImage();
    }
    void ShowDragImage() override {
        calls.push_back(L"show");
        TDragImageList::ShowDragImage();
    }
    std::vector<std::wstring> calls;
};

// A panel dragged with a picture of its own.
class TPicturedPanel : public TCustomControl {
public:
    explicit TPicturedPanel(TComponent* owner) : TCustomControl(owner) {
        images = new TRecordingDragImages(this, 16, 16);
        TBitmap picture(16, 16, pf24bit);
        picture.Canvas()->Brush()->SetColor(clRed);
        picture.Canvas()->FillRect(TRect{0, 0, 16, 16});
        images->Add(&picture, nullptr);
        images->SetDragImage(0, 4, 6);
    }
    TDragImageList* GetDragImages() override { return withImages ? images : nullptr; }

    TRecordingDragImages* images;
    bool withImages = true;
};

class DragImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 420, 250);
        source = new TPicturedPanel(form);
        source->SetParent(form);
        source->SetBounds(10, 10, 100, 100);
        showing = MakeTarget(130, csDisplayDragImage);
        plain = MakeTarget(270, 0);
        form->SetFormStyle(fsStayOnTop);
        form->Show();
        PumpUntil([&] { return form->Active(); });
    }
    void TearDown() override {
        CancelDrag();
        form->Free();
    }
    TPanel* MakeTarget(int left, unsigned style) {
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(left, 10, 120, 150);
        panel->SetControlStyle((panel->ControlStyle() & ~csDisplayDragImage) | style);
        panel->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
        return panel;
    }
    void MoveTo(TControl* control, int x, int y) {
        TPoint p = control->ClientToScreen(TPoint{x, y});
        SetCursorPos(p.x, p.y);
        if (HWND capture = GetCapture()) PostMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, 0);
        PumpMessages();
    }
    void Release() {
        if (HWND capture = GetCapture()) PostMessageW(capture, WM_LBUTTONUP, 0, 0);
        PumpMessages();
    }
    // The system's drag image now: its list's image count and hot spot, or
    // no list.
    struct DragState {
        HIMAGELIST list;
        int count;
        POINT hotSpot;
    };
    static DragState SystemDragImage() {
        POINT pos{}, hotSpot{};
        HIMAGELIST list = ImageList_GetDragImage(&pos, &hotSpot);
        return {list, list ? ImageList_GetImageCount(list) : 0, hotSpot};
    }

    TForm* form = nullptr;
    TPicturedPanel* source = nullptr;
    TPanel* showing = nullptr;
    TPanel* plain = nullptr;
};

TEST_F(DragImagesTest, ShownOverTargetsThatDisplayThemAndEndedWithTheDrop) {
    MoveTo(source, 50, 50);
    source->BeginDrag(true);
    MoveTo(showing, 20, 30);
    DragState during = SystemDragImage();
    ASSERT_NE(during.list, nullptr);
    EXPECT_EQ(during.count, 1);
    EXPECT_EQ(during.hotSpot.x, 4);
    EXPECT_EQ(during.hotSpot.y, 6);
    EXPECT_TRUE(source->images->Dragging());
    MoveTo(plain, 20, 30);
    MoveTo(plain, 25, 30);
    MoveTo(showing, 20, 30);
    const std::vector<std::wstring> expected = {L"hide", L"show"};
    // Hidden once over the source (no style) and shown over the target, then
    // hidden over the plain target and shown again.
    ASSERT_GE(source->images->calls.size(), 2u);
    std::vector<std::wstring> lastTwo(source->images->calls.end() - 2, source->images->calls.end());
    EXPECT_EQ(lastTwo, expected);
    for (size_t i = 1; i < source->images->calls.size(); ++i)
        EXPECT_NE(source->images->calls[i], source->images->calls[i - 1]) << "no repeated call at " << i;
    Release();
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(SystemDragImage().list, nullptr);
    EXPECT_FALSE(source->images->Dragging());
}

TEST_F(DragImagesTest, EndedWhenTheDragIsCancelledOrItsSourceFreed) {
    struct Case {
        const char* what;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"Esc", [&] { PressKey(VK_ESCAPE, 0, form->Handle()); }},
        {"CancelDrag", [] { CancelDrag(); }},
        {"the source freed",
         [&] {
             source->Free();
             source = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(source, nullptr);
        MoveTo(source, 50, 50);
        source->BeginDrag(true);
        MoveTo(showing, 20, 30);
        ASSERT_NE(SystemDragImage().list, nullptr);
        c.end();
        PumpMessages();
        EXPECT_EQ(CurrentDragObject(), nullptr);
        EXPECT_EQ(SystemDragImage().list, nullptr);
    }
}

TEST_F(DragImagesTest, NoImagesShowNothing) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"no list", [&] { source->withImages = false; }},
        {"an empty list",
         [&] {
             source->withImages = true;
             source->images->Clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        MoveTo(source, 50, 50);
        source->BeginDrag(true);
        MoveTo(showing, 20, 30);
        EXPECT_NE(CurrentDragObject(), nullptr);
        EXPECT_EQ(SystemDragImage().list, nullptr);
        Release();
    }
}

TEST_F(DragImagesTest, ManyDragsLeaveNoHandlesBehind) {
    auto counts = [] {
        return std::vector<int>{LiveHandleCount(THandleKind::ImageList), LiveHandleCount(THandleKind::Bitmap),
                                testsupport::LiveHandles()};
    };
    // One drag first: whatever the first drag makes once is not a leak.
    MoveTo(source, 50, 50);
    source->BeginDrag(true);
    MoveTo(showing, 20, 30);
    Release();
    std::vector<int> before = counts();
    for (int i = 0; i < 100; ++i) {
        MoveTo(source, 50, 50);
        source->BeginDrag(true);
        MoveTo(i % 2 ? showing : plain, 20, 30);
        Release();
    }
    EXPECT_EQ(counts(), before);
}

}  // namespace
