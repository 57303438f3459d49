// The mouse hook with real clicks on an activated form: a press on another
// control while a popup menu is open closes the menu and still reaches the
// control; a press outside an open chain of two menus closes both; a menu
// opened by a right press stays open when the right release arrives outside
// it, and the release is swallowed; a close-up handler that raises while
// the hook closes the menu reaches the application's exception handler and
// the press still reaches its control.
#include "hooksfixture.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/foundation/core/dxCore.h"

namespace hooks_test {

namespace {

constexpr DWORD GenerousBoundMs = 10000;

POINT CentreOf(TWinControl* control) {
    RECT r{};
    ::GetWindowRect(control->Handle(), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The pointer to p and a press and release of the left (or right) button
// there, queued at once without waiting (so that a menu's own loop reads
// them).
void QueueClickAt(POINT p, bool right = false) {
    INPUT inputs[3] = {testsupport::PointerMoveInput(p), {}, {}};
    inputs[1].type = inputs[2].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

struct ClickFixture : FormFixture {
    ClickFixture() {
        popup = NewPopup({L"&Cut", L"C&opy"}, clicks);
        previousOnException = Application->OnException;
        Application->OnException = [this](TObject*, Exception& e) { errors.push_back(e.Message()); };
    }
    ~ClickFixture() override { Application->OnException = previousOnException; }

    // Shows the popup below the controls (opened from opener when given)
    // and runs step on every tick while it is open; the menu closes after
    // the bound whatever happens.
    void PopupDriven(const std::function<void(TdxBarSubMenuControl* menu)>& step, TWinControl* opener = nullptr) {
        const DWORD start = GetTickCount();
        TTicker ticker([&] {
            TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
            if (!menu || !popup->PopupMenuVisible()) return;
            if (GetTickCount() - start > GenerousBoundMs) {
                timedOut = true;
                menu->CloseUp(dxBarCloseUpWithoutChoice);
                return;
            }
            step(menu);
        });
        POINT p{20, 180};
        ::ClientToScreen(form->Handle(), &p);
        if (!opener) {
            popup->Popup(p.x, p.y);
            return;
        }
        RECT r{};
        ::GetWindowRect(opener->Handle(), &r);
        const TRect bounds{r.left, r.top, r.right, r.bottom};
        popup->PopupWithOwner(p.x, p.y, 0, 0, false, &bounds, true, opener);
    }

    // The popup open, and a press on the other control queued once.
    void PopupAndPressOnOther() {
        bool sent = false;
        PopupDriven([&](TdxBarSubMenuControl*) {
            if (sent) return;
            sent = true;
            QueueClickAt(CentreOf(other));
        });
    }

    std::vector<int> clicks;
    TdxBarPopupMenu* popup = nullptr;
    std::vector<std::wstring> errors;
    TExceptionEvent previousOnException;
    bool timedOut = false;
};

}  // namespace

TEST(BarMouseHook, APressOnAnotherControlClosesTheOpenMenuAndStillReachesTheControl) {
    ClickFixture f;
    ASSERT_TRUE(f.Activate());
    f.PopupAndPressOnOther();
    EXPECT_FALSE(f.timedOut);
    EXPECT_FALSE(f.popup->PopupMenuVisible());
    EXPECT_EQ(f.popup->GetSubMenuControl(), nullptr);
    EXPECT_EQ(dxBarActiveControl, nullptr);
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.other->leftPresses == 1; }));
    EXPECT_EQ(f.clicks, (std::vector<int>{0, 0}));
}

TEST(BarMouseHook, APressOnTheFormClosesTheMenuAndOneOnTheControlItWasOpenedFromKeepsItOpen) {
    struct TCase {
        const char* Name;
        bool OnOpener;
    };
    for (const TCase& c : {TCase{"the form's own client area", false}, TCase{"the control it was opened from", true}}) {
        SCOPED_TRACE(c.Name);
        ClickFixture f;
        ASSERT_TRUE(f.Activate());
        POINT formPoint{380, 250};
        ::ClientToScreen(f.form->Handle(), &formPoint);
        const POINT pressAt = c.OnOpener ? CentreOf(f.other) : formPoint;
        ASSERT_EQ(WindowFromPoint(pressAt), c.OnOpener ? f.other->Handle() : f.form->Handle());
        bool sent = false, openAfterPress = false;
        DWORD sentAt = 0;
        f.PopupDriven(
            [&](TdxBarSubMenuControl* menu) {
                if (!sent) {
                    sent = true;
                    sentAt = GetTickCount();
                    QueueClickAt(pressAt);
                } else if (GetTickCount() - sentAt > 300 && GetAsyncKeyState(VK_LBUTTON) >= 0) {
                    // The press has had its time to arrive (and be read).
                    openAfterPress = true;
                    menu->CloseUp(dxBarCloseUpWithoutChoice);
                }
            },
            f.other);
        EXPECT_FALSE(f.timedOut);
        EXPECT_TRUE(sent);
        EXPECT_EQ(openAfterPress, c.OnOpener);
        if (c.OnOpener) {
            EXPECT_TRUE(PumpApplicationUntil([&] { return f.other->leftPresses == 1; }));
        }
    }
}

TEST(BarMouseHook, APressOutsideAnOpenChainOfTwoMenusClosesBoth) {
    ClickFixture f;
    auto* subItem = new TdxBarSubItem(f.form.get());
    subItem->SetCaption(L"&More");
    auto* inner = new TdxBarButton(f.form.get());
    inner->SetCaption(L"&Inner");
    subItem->ItemLinks()->AddItem(inner);
    f.popup->ItemLinks()->AddItem(subItem);
    ASSERT_TRUE(f.Activate());

    bool opened = false, sent = false;
    TCustomdxBarControl* subMenu = nullptr;
    f.PopupDriven([&](TdxBarSubMenuControl* menu) {
        TdxBarItemControl* control = subItem->GetLinks(0)->Control();
        if (!opened && control) {
            opened = true;
            menu->SelectItemControl(control);
            control->ControlClick(false, 0);
            return;
        }
        subMenu = subItem->ItemLinks()->BarControl();
        if (sent || !subMenu || !subMenu->HandleAllocated() || !IsWindowVisible(subMenu->Handle())) return;
        // The sub-menu is the active window of the chain now.
        EXPECT_EQ(dxBarActiveControl, subMenu);
        sent = true;
        QueueClickAt(CentreOf(f.other));
    });
    EXPECT_TRUE(sent);
    EXPECT_FALSE(f.timedOut);
    EXPECT_FALSE(f.popup->PopupMenuVisible());
    EXPECT_EQ(subItem->ItemLinks()->BarControl(), nullptr);
    EXPECT_EQ(dxBarActiveControl, nullptr);
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.other->leftPresses == 1; }));
}

TEST(BarMouseHook, AMenuOpenedByARightPressStaysOpenAndTheRightReleaseOutsideItIsSwallowed) {
    ClickFixture f;
    ASSERT_TRUE(f.Activate());
    bool released = false, openAfterRelease = false;
    DWORD releasedAt = 0;
    const DWORD start = GetTickCount();
    f.target->onRightPress = [&](int x, int y) {
        TTicker ticker([&] {
            TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl();
            if (!menu) return;
            if (!released && GetAsyncKeyState(VK_RBUTTON) >= 0) {
                released = true;
                releasedAt = GetTickCount();
            } else if (released && GetTickCount() - releasedAt > 300) {
                // The release has had its time to arrive (and be read).
                openAfterRelease = f.popup->PopupMenuVisible();
                menu->CloseUp(dxBarCloseUpWithoutChoice);
            } else if (GetTickCount() - start > GenerousBoundMs) {
                menu->CloseUp(dxBarCloseUpWithoutChoice);
            }
        });
        // Opened away from the pointer, so the release comes outside it.
        f.popup->Popup(x + 40, y + 40);
    };
    QueueClickAt(CentreOf(f.target), true);
    ASSERT_TRUE(PumpApplicationUntil([&] { return f.target->rightPresses == 1 && !f.popup->PopupMenuVisible(); },
                                     GenerousBoundMs + 2000));
    EXPECT_TRUE(released);
    EXPECT_TRUE(openAfterRelease);
    EXPECT_EQ(f.target->rightReleases, 0);
}

TEST(BarMouseHook, ACloseUpHandlerThatRaisesReachesTheApplicationAndThePressStillReachesItsControl) {
    ClickFixture f;
    f.popup->OnCloseUp = [](TObject*) { throw EdxException(L"close-up failed"); };
    ASSERT_TRUE(f.Activate());
    f.PopupAndPressOnOther();
    EXPECT_FALSE(f.timedOut);
    EXPECT_FALSE(f.popup->PopupMenuVisible());
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.other->leftPresses == 1; }));
    EXPECT_EQ(f.errors, (std::vector<std::wstring>{L"close-up failed"}));
    EXPECT_EQ(dxBarActiveControl, nullptr);
    // The menu is gone with its window and opens again.
    EXPECT_EQ(f.popup->GetSubMenuControl(), nullptr);
    f.popup->OnCloseUp = nullptr;
    bool reopened = false;
    f.PopupDriven([&](TdxBarSubMenuControl* menu) {
        reopened = true;
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    });
    EXPECT_TRUE(reopened);
}

}  // namespace hooks_test
