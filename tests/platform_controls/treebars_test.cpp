// The tree view, the toolbar and the splitter on a form, and the label and
// combo box answers that must not wait for a window or the end of loading.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/sysutils.h"

#include <commctrl.h>

namespace {

class TreeBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(60, 60, 500, 400);
    }
    void TearDown() override { form->Free(); }

    TForm* form = nullptr;
};

// The size DrawText gives text on font, as a label lays out a single line.
TPoint TextSize(TFont* font, const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {size.cx, size.cy};
}

// ---------------------------------------------------------------------------
// Labels and combo boxes
// ---------------------------------------------------------------------------

TEST_F(TreeBarsTest, ALabelMadeWhileLoadingSizesToItsTextWhenLoadingEnds) {
    form->Font()->SetName(L"Tahoma");
    form->Font()->SetSize(14);
    TLabel* label = nullptr;
    {
        TLoadingBracket loading(form);
        label = new TLabel(form);
        label->SetParent(form);
        label->SetCaption(L"Sample rate of the new file:");
        // Loading keeps the designed size.
        EXPECT_EQ(label->Width(), 65);
        EXPECT_EQ(label->Height(), 17);
        loading.Finish();
    }
    TPoint expected = TextSize(label->Font(), L"Sample rate of the new file:");
    EXPECT_GT(expected.x, 65);
    EXPECT_EQ(label->Width(), expected.x);
    EXPECT_EQ(label->Height(), expected.y);
    // Built outside a bracket, the same label takes the same size at once.
    auto* plain = new TLabel(form);
    plain->SetParent(form);
    plain->SetCaption(L"Sample rate of the new file:");
    EXPECT_EQ(plain->Width(), label->Width());
    EXPECT_EQ(plain->Height(), label->Height());
}

TEST_F(TreeBarsTest, ADropDownListAnswersItsChosenLineWithOrWithoutAWindow) {
    struct Case {
        TComboBoxStyle style;
        bool fromList;  // the text is the chosen line, not a typed one
    };
    for (Case c : {Case{csDropDownList, true}, Case{csOwnerDrawFixed, true}, Case{csDropDown, false}}) {
        SCOPED_TRACE(c.style);
        auto* combo = new TComboBox(form);
        combo->SetStyle(c.style);
        for (const wchar_t* rate : {L"48,000", L"44,100", L"22,050"}) combo->Items()->Add(rate);
        if (c.fromList) {
            EXPECT_EQ(combo->Text(), L"");
            combo->SetItemIndex(1);
            EXPECT_FALSE(combo->HandleAllocated());
            EXPECT_EQ(combo->Text(), L"44,100");
            combo->SetParent(form);
            combo->HandleNeeded();
            EXPECT_EQ(combo->Text(), L"44,100");
            // Without its window again, a line chosen meanwhile is the text.
            combo->SetParent(nullptr);
            EXPECT_FALSE(combo->HandleAllocated());
            combo->SetItemIndex(2);
            EXPECT_EQ(combo->Text(), L"22,050");
            combo->Items()->Delete(2);
            EXPECT_EQ(combo->Text(), L"");
        } else {
            // An editable combo keeps what was typed.
            combo->SetText(L"32,000");
            EXPECT_EQ(combo->Text(), L"32,000");
            combo->SetParent(form);
            combo->HandleNeeded();
            EXPECT_EQ(combo->Text(), L"32,000");
        }
        combo->Free();
    }
}

// ---------------------------------------------------------------------------
// Splitter
// ---------------------------------------------------------------------------

// A list on the right behind an 8-pixel splitter, the rest filled by a panel.
class SplitterTest : public TreeBarsTest {
protected:
    void SetUp() override {
        TreeBarsTest::SetUp();
        form->SetClientWidth(400);
        form->SetClientHeight(200);
        fill = new TPanel(form);
        fill->SetParent(form);
        fill->SetAlign(alClient);
        right = new TPanel(form);
        right->SetParent(form);
        right->SetWidth(100);
        right->SetAlign(alRight);
        splitter = new TSplitter(form);
        splitter->SetParent(form);
        splitter->SetWidth(8);
        splitter->SetAlign(alRight);
        form->Show();
        PumpUntil([&] { return form->Active(); });
    }
    // The left button pressed, moved and released on the form's window at
    // client points (the splitter has no window of its own).
    void Post(UINT msg, int x, int y) {
        TPoint p = form->ClientToScreen(TPoint{x, y});
        SetCursorPos(p.x, p.y);
        HWND window = GetCapture() ? GetCapture() : form->Handle();
        PostMessageW(window, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
        PumpMessages();
    }

    TPanel* fill = nullptr;
    TPanel* right = nullptr;
    TSplitter* splitter = nullptr;
};

TEST_F(SplitterTest, DraggingResizesTheNeighbourDownToItsMinimum) {
    ASSERT_EQ(splitter->FindControl(), right);
    EXPECT_EQ(splitter->MinSize(), 30);
    EXPECT_EQ(splitter->Left() + splitter->Width(), right->Left());
    int x = splitter->Left() + 4, y = 50;
    int moved = 0;
    splitter->OnMoved = [&](TObject*) { ++moved; };
    // 20 pixels to the left: the right-hand list is 20 wider, the splitter
    // still beside it and the filling panel 20 narrower.
    int fillWidth = fill->Width();
    Post(WM_LBUTTONDOWN, x, y);
    Post(WM_MOUSEMOVE, x - 20, y);
    EXPECT_EQ(right->Width(), 120);
    EXPECT_EQ(splitter->Left() + splitter->Width(), right->Left());
    EXPECT_EQ(fill->Width(), fillWidth - 20);
    Post(WM_LBUTTONUP, x - 20, y);
    EXPECT_EQ(right->Width(), 120);
    EXPECT_EQ(moved, 1);
    // Far to the right: the list stops at its minimum.
    x = splitter->Left() + 4;
    Post(WM_LBUTTONDOWN, x, y);
    Post(WM_MOUSEMOVE, x + 150, y);
    EXPECT_EQ(right->Width(), 30);
    Post(WM_LBUTTONUP, x + 150, y);
    EXPECT_EQ(right->Width(), 30);
    // A moved mouse without a press resizes nothing.
    Post(WM_MOUSEMOVE, splitter->Left() + 2 - 40, y);
    EXPECT_EQ(right->Width(), 30);
    // A larger minimum holds the same way.
    splitter->SetMinSize(60);
    x = splitter->Left() + 4;
    Post(WM_LBUTTONDOWN, x, y);
    Post(WM_MOUSEMOVE, x + 10, y);
    EXPECT_EQ(right->Width(), 60);
    Post(WM_LBUTTONUP, x + 10, y);
}

TEST_F(SplitterTest, ANeighbourFreedInTheMiddleOfADragEndsTheDrag) {
    int x = splitter->Left() + 4, y = 50;
    int moved = 0;
    splitter->OnMoved = [&](TObject*) { ++moved; };
    Post(WM_LBUTTONDOWN, x, y);
    Post(WM_MOUSEMOVE, x - 10, y);
    ASSERT_EQ(right->Width(), 110);
    // The resized panel goes while the button is still down: the moves and
    // the release that follow resize nothing and report no move.
    right->Free();
    right = nullptr;
    Post(WM_MOUSEMOVE, x - 30, y);
    Post(WM_LBUTTONUP, x - 30, y);
    EXPECT_EQ(moved, 0);
    // A new neighbour is found and dragged as usual.
    auto* other = new TPanel(form);
    other->SetParent(form);
    other->SetWidth(80);
    other->SetAlign(alRight);
    // The splitter goes back beside it: left of the new panel.
    splitter->SetAlign(alNone);
    splitter->SetLeft(other->Left() - splitter->Width());
    splitter->SetAlign(alRight);
    PumpMessages();
    ASSERT_EQ(splitter->FindControl(), other);
    x = splitter->Left() + 4;
    Post(WM_LBUTTONDOWN, x, y);
    Post(WM_MOUSEMOVE, x - 10, y);
    Post(WM_LBUTTONUP, x - 10, y);
    EXPECT_EQ(other->Width(), 90);
    EXPECT_EQ(moved, 1);
}

TEST_F(SplitterTest, ThePointerStaysTheSplittersThroughADrag) {
    // Real mouse input: the system asks the window under the mouse for the
    // pointer as the mouse moves.
    HCURSOR split = Screen->Cursors(crHSplit);
    ASSERT_NE(split, Screen->Cursors(crDefault));
    int y = 50;
    TPoint start = form->ClientToScreen(TPoint{splitter->Left() + 4, y});
    auto moveTo = [&](TPoint p) {
        SetCursorPos(p.x, p.y);
        PumpMessages();
    };
    moveTo(TPoint{start.x - 30, start.y});
    moveTo(start);
    EXPECT_TRUE(PumpUntil([&] { return GetCursor() == split; }));
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return GetCapture() == form->Handle(); }));
    // Over the right-hand panel, past its minimum: the splitter stops there
    // and the pointer stays the splitter's.
    moveTo(TPoint{start.x + 90, start.y});
    EXPECT_TRUE(PumpUntil([&] { return right->Width() == 30; }));
    EXPECT_EQ(GetCursor(), split);
    // A busy pointer shown and taken back meanwhile gives the splitter's
    // back, not the pointer of the panel under the mouse.
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crHourGlass));
    Screen->SetCursor(crDefault);
    EXPECT_EQ(GetCursor(), split);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return GetCapture() == nullptr; }));
    // Released, the panel under the mouse has its own pointer again.
    moveTo(TPoint{start.x + 80, start.y});
    EXPECT_TRUE(PumpUntil([&] { return GetCursor() != split; }));
}

// ---------------------------------------------------------------------------
// Toolbar
// ---------------------------------------------------------------------------

TEST_F(TreeBarsTest, ToolButtonsFollowTheirActionsAndShowTheirImages) {
    const TColor colors[] = {clRed, clLime, clBlue, clYellow};
    auto* images = new TImageList(form);
    images->SetSize(16, 16);
    for (TColor color : colors) {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(16, 16);
        bitmap.Canvas()->Brush()->SetColor(color);
        bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
        images->Add(&bitmap, nullptr);
    }
    auto* actions = new TActionList(form);
    actions->SetImages(images);
    auto* bar = new TToolBar(form);
    bar->SetParent(form);
    bar->SetImages(images);
    bar->SetEdgeBorders(0);
    int executed[4] = {};
    std::vector<TAction*> list;
    for (int i = 0; i < 4; ++i) {
        auto* action = new TAction(form);
        action->SetActionList(actions);
        action->SetCaption(Format(L"Command %d", {i}));
        action->SetHint(Format(L"Runs command %d", {i}));
        action->SetImageIndex(i);
        action->OnExecute = [&executed, i](TObject*) { ++executed[i]; };
        auto* button = new TToolButton(form);
        button->SetToolBar(bar);
        button->SetAction(action);
        list.push_back(action);
    }
    form->Show();
    PumpUntil([&] { return form->Active(); });
    PumpMessages();
    ASSERT_EQ(bar->ButtonCount(), 4);
    EXPECT_EQ(bar->Buttons(4), nullptr);
    EXPECT_EQ(bar->Buttons(-1), nullptr);
    EXPECT_EQ(bar->Buttons(2)->Hint(), L"Runs command 2");
    EXPECT_EQ(bar->Buttons(2)->Caption(), L"Command 2");
    // The bar is as tall as its buttons.
    TRect first = bar->ButtonRect(0);
    EXPECT_EQ(bar->Height(), first.bottom - first.top);
    // Each button shows its own image at its centre.
    TWindowCapture capture = CaptureControl(bar);
    for (int i = 0; i < 4; ++i) {
        TRect r = bar->ButtonRect(i);
        EXPECT_EQ(capture.Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2), colors[i]) << i;
    }
    // A click on a button runs its action, and only that one.
    for (int i = 0; i < 4; ++i) {
        TRect r = bar->ButtonRect(i);
        ClickControl(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PumpMessages();
    }
    EXPECT_EQ(executed[0], 1);
    EXPECT_EQ(executed[1], 1);
    EXPECT_EQ(executed[2], 1);
    EXPECT_EQ(executed[3], 1);
    // Disabling an action disables its button; a click then runs nothing.
    list[1]->SetEnabled(false);
    EXPECT_FALSE(bar->Buttons(1)->Enabled());
    EXPECT_EQ(SendMessageW(bar->Handle(), TB_ISBUTTONENABLED, 2, 0), 0);
    EXPECT_NE(SendMessageW(bar->Handle(), TB_ISBUTTONENABLED, 1, 0), 0);
    TRect r = bar->ButtonRect(1);
    ClickControl(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PumpMessages();
    EXPECT_EQ(executed[1], 1);
    list[1]->SetEnabled(true);
    EXPECT_NE(SendMessageW(bar->Handle(), TB_ISBUTTONENABLED, 2, 0), 0);
    // A new image index reaches the button; the buttons survive a new window.
    list[3]->SetImageIndex(0);
    bar->RecreateWnd();
    EXPECT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), 4);
    TBBUTTON info{};
    SendMessageW(bar->Handle(), TB_GETBUTTON, 3, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.iBitmap, 0);
    // A freed button leaves the row.
    bar->Buttons(0)->Free();
    EXPECT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(SendMessageW(bar->Handle(), TB_BUTTONCOUNT, 0, 0), 3);
}

TEST_F(TreeBarsTest, AButtonsHintShowsAsItsTooltipWhileHintsShow) {
    auto* bar = new TToolBar(form);
    bar->SetParent(form);
    bar->SetShowCaptions(true);
    const wchar_t* hints[] = {L"Expand All|Expands every group", L"Collapse All|Collapses every group"};
    for (const wchar_t* hint : hints) {
        auto* button = new TToolButton(form);
        button->SetCaption(GetShortHint(hint) + L" button");
        button->SetHint(hint);
        button->SetToolBar(bar);
    }
    form->SetShowHint(true);
    form->Show();
    PumpUntil([&] { return form->Active(); });
    auto tip = reinterpret_cast<HWND>(SendMessageW(bar->Handle(), TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tip, nullptr);
    auto tipText = [&] {
        wchar_t text[256] = {};
        GetWindowTextW(tip, text, 256);
        return std::wstring(text);
    };
    auto hover = [&](int index) {
        TRect r = bar->ButtonRect(index);
        TPoint p = bar->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        SetCursorPos(p.x, p.y);
        PumpMessages();
        SetCursorPos(p.x + 1, p.y);
    };
    // The short part of the hint, not the caption, and the next button's
    // own when the mouse moves on.
    hover(0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) && tipText() == L"Expand All"; }))
        << UTF8Encode(tipText());
    hover(1);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) && tipText() == L"Collapse All"; }))
        << UTF8Encode(tipText());
    // Without hints on the form the bar follows: no tip for a button.
    form->SetShowHint(false);
    EXPECT_FALSE(bar->ShowHint());
    hover(0);
    EXPECT_FALSE(PumpUntil([&] { return IsWindowVisible(tip) && tipText() == L"Expand All"; }, 1500));
    SetCursorPos(0, 0);
    PumpMessages();
}

TEST_F(TreeBarsTest, MakingAndFreeingTheBarsLeavesNoWindowOrHandle) {
    form->Show();
    auto makeAndFree = [&] {
        auto* images = new TImageList(form);
        auto* bar = new TToolBar(form);
        bar->SetParent(form);
        bar->SetImages(images);
        for (int i = 0; i < 4; ++i) (new TToolButton(bar))->SetToolBar(bar);
        auto* splitter = new TSplitter(form);
        splitter->SetParent(form);
        auto* label = new TLabel(form);
        label->SetParent(form);
        label->SetCaption(L"label");
        PumpMessages();
        label->Free();
        splitter->Free();
        bar->Free();
        images->Free();
    };
    makeAndFree();
    PumpMessages();
    int windows = ThreadWindowCount();
    std::vector<int> handles;
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k) handles.push_back(LiveHandleCount(THandleKind(k)));
    for (int i = 0; i < 100; ++i) makeAndFree();
    PumpMessages();
    EXPECT_EQ(ThreadWindowCount(), windows);
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k)
        EXPECT_EQ(LiveHandleCount(THandleKind(k)), handles[static_cast<std::size_t>(k)]) << UTF8Encode(HandleKindName(THandleKind(k)));
}

}  // namespace
