// The skinned controls where the focus matters: the wheel of a focused
// track bar and the focusing click that drops a command meanwhile. They
// take the focus of a shown form, so this program holds the input lock.
#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "skin/skinctrls.h"
#include "tests/skin/skin_test_util.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

using namespace skintest;

namespace skinfocus {

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))); }

// A track bar that counts its events and the command notifications that
// reach its default handling.
class FocusTrackBar : public TspSkinTrackBar {
public:
    explicit FocusTrackBar(TComponent* owner) : TspSkinTrackBar(owner) {
        OnChange = [this](TObject*) { ++changes; };
        OnLastChange = [this](TObject*) { ++lastChanges; };
    }
    int changes = 0;
    int lastChanges = 0;
    int commands = 0;

protected:
    void DefaultHandler(TMessage& message) override {
        if (message.Msg == CN_COMMAND) ++commands;
        TspSkinTrackBar::DefaultHandler(message);
    }
};

}  // namespace skinfocus

using namespace skinfocus;

class SkinControlsFocus : public ::testing::Test {
protected:
    void SetUp() override {
        owner = std::make_unique<TComponent>(nullptr);
        form.reset(TCustomForm::Make<TForm>(nullptr));
        form->SetBounds(40, 40, 320, 320);
        stored = RecordingSkin();
        recording = new TspSkinData(owner.get());
        recording->LoadStoredSkin(stored.get());
        ASSERT_FALSE(recording->Empty);
        // Something else to hold the focus first.
        other = new TspSkinTrackBar(owner.get());
        other->SetParent(form.get());
        other->SetBounds(200, 10, 100, 20);
        other->SetCanFocused(true);
        form->Show();
        SetForegroundWindow(form->Handle());
    }

    FocusTrackBar* Bar(bool vertical) {
        auto* t = new FocusTrackBar(owner.get());
        t->SetParent(form.get());
        t->SetSkinDataName(vertical ? L"trackbar" : L"htrackbar");
        t->SetBounds(10, 10, vertical ? 18 : 100, vertical ? 193 : 20);
        t->SetMaxValue(65535);
        t->SetValue(50);
        t->SetSkinData(recording);
        t->SetCanFocused(true);
        return t;
    }

    std::unique_ptr<TForm> form;
    std::unique_ptr<TComponent> owner;
    std::unique_ptr<TspCompressedStoredSkin> stored;
    TspSkinData* recording = nullptr;
    TspSkinTrackBar* other = nullptr;
};

TEST_F(SkinControlsFocus, WheelStepsAFocusedTrackBar) {
    struct Case {
        bool vertical;
        short delta;
        int step;
    } cases[] = {{true, WHEEL_DELTA, 1}, {true, -WHEEL_DELTA, -1}, {false, WHEEL_DELTA, -1}, {false, -WHEEL_DELTA, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertical);
        SCOPED_TRACE(c.delta);
        FocusTrackBar* t = Bar(c.vertical);
        // The recording skin has no "htrackbar": the horizontal bar keeps
        // its default look and its own orientation.
        ASSERT_EQ(t->Vertical(), c.vertical);
        t->SetFocus();
        ASSERT_TRUE(t->Focused());
        SendMessageW(t->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), At(60, 60));
        EXPECT_EQ(t->Value(), 50 + c.step);
        EXPECT_EQ(t->lastChanges, 1);
        // Not focusable any more: the wheel changes nothing.
        t->SetCanFocused(false);
        SendMessageW(t->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), At(60, 60));
        EXPECT_EQ(t->Value(), 50 + c.step);
        delete t;
    }
}

TEST_F(SkinControlsFocus, FocusingClickDropsACommandSentMeanwhile) {
    FocusTrackBar* t = Bar(true);
    t->JumpWhenClick = true;
    other->SetFocus();
    ASSERT_TRUE(other->Focused());
    int enters = 0;
    t->OnEnter = [&](TObject*) {
        ++enters;
        SendMessageW(t->Handle(), CN_COMMAND, 0, 0);
    };
    SendMessageW(t->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(9, 100));
    SendMessageW(t->Handle(), WM_LBUTTONUP, 0, At(9, 100));
    EXPECT_TRUE(t->Focused());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(t->commands, 0);
    // The click itself went on: it jumped.
    EXPECT_EQ(t->Value(), 31611);

    // Once focused, a command reaches the bar as usual.
    SendMessageW(t->Handle(), CN_COMMAND, 0, 0);
    EXPECT_EQ(t->commands, 1);
}

TEST_F(SkinControlsFocus, ClickOnANonFocusableBarLeavesTheFocus) {
    FocusTrackBar* t = Bar(true);
    t->SetCanFocused(false);
    t->JumpWhenClick = true;
    other->SetFocus();
    SendMessageW(t->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(9, 100));
    SendMessageW(t->Handle(), WM_LBUTTONUP, 0, At(9, 100));
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(t->Value(), 31611);
}
