// What the tests of the navigation bar's mouse input share: the bar's units
// around the program, a shown form with bars on it, mouse messages sent at
// points of the layout, and the real pointer for what reads the cursor.
#pragma once

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "platform/controls/messages.h"
#include "tests/support/navbarenvironment.h"
#include "tests/support/navbarparts.h"
#include "tests/support/realinput.h"
#include "tests/support/screenpoints.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace inputtest {

inline const bool unitsStarted = testsupport::AddNavBarEnvironment();

inline std::string Text(const TRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// The application's hint pauses shortened while the object lives (20 ms
// before a hint shows, a minute before it hides), and put back after.
class TShortHintPauses {
public:
    TShortHintPauses()
        : pause_(Application->HintPause()),
          shortPause_(Application->HintShortPause()),
          hidePause_(Application->HintHidePause()) {
        Application->SetHintPause(20);
        Application->SetHintShortPause(20);
        Application->SetHintHidePause(60000);
    }
    ~TShortHintPauses() {
        Application->SetHintPause(pause_);
        Application->SetHintShortPause(shortPause_);
        Application->SetHintHidePause(hidePause_);
    }
    TShortHintPauses(const TShortHintPauses&) = delete;
    TShortHintPauses& operator=(const TShortHintPauses&) = delete;

private:
    int pause_, shortPause_, hidePause_;
};

// A shown, active form at (100, 100) with bars of 200 pixels' width at its
// top left; the pointer waits outside it.
class NavBarInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{0, 0}));
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 500);
        form->Show();
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
    }
    void TearDown() override {
        testsupport::MovePointerTo(POINT{0, 0});
        Application->CancelHint();
        if (form) TObject::Free(form);
    }

    TdxNavBar* MakeNavBar(int view, int height = 400) { return testsupport::MakeNavBar(form, view, height); }
    static TdxNavBarGroup* AddGroup(TdxNavBar* bar, const std::wstring& caption = L"Group") {
        return testsupport::AddGroup(bar, caption);
    }
    static TdxNavBarItemLink* AddLink(TdxNavBar* bar, TdxNavBarGroup* group, const std::wstring& caption = L"Link",
                                      const std::wstring& hint = L"") {
        return testsupport::AddLink(bar, group, caption, hint);
    }

    // A selectable point of the link (the middle of its caption) and the
    // middle of a group's caption, in the bar's client coordinates.
    static TPoint LinkPoint(TdxNavBar* bar, TdxNavBarItemLink* link) {
        TdxNavBarLinkViewInfo* info = bar->ViewInfo()->GetLinkViewInfoByLink(link);
        EXPECT_NE(info, nullptr);
        if (!info) return TPoint{-1, -1};
        const TPoint p = testsupport::Centre(info->CaptionRect);
        EXPECT_EQ(bar->ViewInfo()->GetLinkAtSelectedPos(p), link)
            << "the link's caption is selectable: view " << bar->View() << ", caption " << Text(info->CaptionRect)
            << ", link " << Text(info->Rect) << ", image " << Text(info->ImageRect);
        return p;
    }
    static TPoint CaptionPoint(TdxNavBar* bar, TdxNavBarGroup* group) {
        TdxNavBarGroupViewInfo* info = bar->ViewInfo()->GetGroupViewInfoByGroup(group);
        EXPECT_NE(info, nullptr);
        return info ? testsupport::Centre(info->CaptionRect) : TPoint{-1, -1};
    }
    // A point of the bar on no link and no caption.
    static TPoint EmptyPoint(TdxNavBar* bar) { return TPoint{bar->Width() - 3, bar->Height() - 3}; }

    // Mouse messages as the window gets them from the system.
    static void Send(TdxNavBar* bar, UINT message, WPARAM keys, const TPoint& p) {
        SendMessageW(bar->Handle(), message, keys, MAKELPARAM(p.x, p.y));
    }
    static void MoveTo(TdxNavBar* bar, const TPoint& p) { Send(bar, WM_MOUSEMOVE, 0, p); }
    static void Down(TdxNavBar* bar, const TPoint& p) { Send(bar, WM_LBUTTONDOWN, MK_LBUTTON, p); }
    static void Up(TdxNavBar* bar, const TPoint& p) { Send(bar, WM_LBUTTONUP, 0, p); }
    static void Click(TdxNavBar* bar, const TPoint& p) {
        MoveTo(bar, p);
        Down(bar, p);
        Up(bar, p);
    }

    // The hint request the class library makes with the mouse at p (the
    // record filled as it fills it); 0 when a hint may show.
    static int RequestHint(TdxNavBar* bar, const TPoint& p, THintInfo& info) {
        info.HintControl = bar;
        info.HintWindowClass = HintWindowClass;
        info.CursorRect = bar->ClientRect();
        info.CursorPos = p;
        info.HintStr = bar->Hint();
        return static_cast<int>(bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)));
    }

    // Keys posted to the focused window and carried out by the message
    // loop, as the system delivers them.
    static void Key(UINT message, WPARAM key) {
        PostMessageW(GetFocus(), message, key, message == WM_KEYUP ? 0xC0000001 : 1);
        Application->ProcessMessages();
    }
    static void Press(WPARAM key) {
        Key(WM_KEYDOWN, key);
        Key(WM_KEYUP, key);
    }

    // The real pointer at the client point p of the bar, and the system
    // finding the bar's window there.
    static bool PointerAt(TdxNavBar* bar, const TPoint& p) {
        const TPoint s = bar->ClientToScreen(p);
        const POINT screen{s.x, s.y};
        const HWND window = bar->Handle();
        return testsupport::MovePointerTo(screen) &&
               testsupport::PumpUntil([&] { return WindowFromPoint(screen) == window; });
    }

    TCustomForm* form = nullptr;
};

}  // namespace inputtest
