// The command panel of the shown main window through the real keyboard
// path and the real pointer: Tab reaches the pane's buttons and Enter
// activates the marked group; a Quick Edit link runs its command on a click
// and moves within its group when dragged; the favorites show their hint
// under the pointer, run on a click and keep "Edit Favorites..."; the group
// chosen is the one the next start opens; and a picture of the window,
// saved for review beside the test program, shows the pane in its colours.
#include "tests/appshell/appshell_test_util.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/commandpanel.h"
#include "platform/controls/forms.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/realdrag.h"
#include "tests/support/realinput.h"
#include "tests/support/screenpoints.h"
#include "tests/support/testsupport.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarAccessibility.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"

namespace {

using testsupport::PumpUntil;

using testsupport::Centre;

class CommandPanelInputTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{0, 0}));
        Make();
    }
    void TearDown() override {
        testsupport::MovePointerTo(POINT{0, 0});
        Application->CancelHint();
        MainWindowTest::TearDown();
    }
    TMainCommandPanel& panel() const { return chrome().CommandPanel(); }
    TdxNavBar* quick() const { return panel().Quick(); }
    TdxNavBarGroup* Group(int index) const { return quick()->Groups()->Items(index); }

    // The window shown and active, its bars laid out.
    void ShowActive() {
        form->Show();
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
        ASSERT_TRUE(PumpUntil([&] { return quick()->HandleAllocated() && quick()->ViewInfo()->GroupCount() > 0; }));
    }
    // The pane's button of a group, in the pane's client coordinates.
    TRect ButtonOf(TdxNavBarGroup* group) const {
        auto* pane = static_cast<TdxNavBarNavigationPaneViewInfo*>(quick()->ViewInfo());
        for (int i = pane->FirstButtonIndex(); i < pane->GroupCount(); ++i)
            if (pane->Groups(i)->Group() == group) return pane->Groups(i)->CaptionRect;
        ADD_FAILURE() << "no button";
        return TRect{};
    }
    // The middle of a link's caption once the bar shows it.
    static TPoint LinkPoint(TdxNavBar* bar, TdxNavBarItemLink* link) {
        TdxNavBarLinkViewInfo* info = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            bar->Update();
            info = bar->HandleAllocated() ? bar->ViewInfo()->GetLinkViewInfoByLink(link) : nullptr;
            return info != nullptr;
        })) << "the link is shown";
        return info ? Centre(info->CaptionRect) : TPoint{-1, -1};
    }
    // The real pointer at p of control, and the system finding its window.
    static bool PointerAt(TWinControl* control, const TPoint& p) {
        const TPoint s = control->ClientToScreen(p);
        const POINT screen{s.x, s.y};
        return testsupport::MovePointerTo(screen) &&
               PumpUntil([&] { return WindowFromPoint(screen) == control->Handle(); });
    }
    static bool ClickAt(TWinControl* control, const TPoint& p) {
        return PointerAt(control, p) && testsupport::PressLeftButton(true) && testsupport::PressLeftButton(false);
    }
    static TdxNavBarCustomAccessibilityHelper* Marked(TdxNavBar* bar) {
        IdxNavBarAccessibilityHelper* focused = bar->FocusedObject();
        return focused ? focused->GetNavBarHelper() : nullptr;
    }
    static THintWindow* ShownHint() {
        THintWindow* window = Application->HintWindow();
        return window && window->IsShowing() ? window : nullptr;
    }
};

TEST_F(CommandPanelInputTest, TabReachesThePanesButtonsAndEnterActivatesTheMarkedGroup) {
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    ASSERT_EQ(quick()->GetActiveGroupIndex(), 1);
    for (int i = 0; i < 10 && !quick()->Focused(); ++i) PressKey(VK_TAB);
    ASSERT_TRUE(quick()->Focused()) << "Tab reaches the pane";
    ASSERT_NE(Marked(quick()), nullptr);

    // The mark moves between the two buttons; Enter activates the marked group.
    for (int target : {0, 1}) {
        SCOPED_TRACE(target);
        TdxNavBarCustomAccessibilityHelper* button = Group(target)->CaptionPanelIAccessibilityHelper()->GetNavBarHelper();
        for (int i = 0; i < 3 && Marked(quick()) != button; ++i) PressKey(target == 0 ? VK_UP : VK_DOWN);
        ASSERT_EQ(Marked(quick()), button);
        PressKey(VK_RETURN);
        EXPECT_EQ(quick()->GetActiveGroupIndex(), target);
        EXPECT_EQ(chrome().ActiveGroupIndex(), target);
        EXPECT_TRUE(Group(target)->Control()->Visible());
        EXPECT_FALSE(Group(1 - target)->Control()->Visible());
    }
    EXPECT_TRUE(quick()->Focused()) << "the inner bars take no focus";
}

TEST_F(CommandPanelInputTest, AQuickEditLinkRunsOnAClickAndMovesWithinItsGroupWhenDragged) {
    ScriptDocument(0);
    form->ActionListUpdate();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    TdxNavBar* edit = panel().Edit();
    TdxNavBarGroup* files = panel().QuickGroup(L"Files");
    ASSERT_EQ(files->Link(0)->Item(), panel().QuickItem(L"ActionOpenFile"));

    // No document: Open, New and Load CD are the group's shown links; Open
    // dragged onto the lower half of New goes after it.
    ASSERT_FALSE(files->Link(3)->Item()->Visible());
    const TPoint from = LinkPoint(edit, files->Link(0));
    TdxNavBarLinkViewInfo* second = edit->ViewInfo()->GetLinkViewInfoByLink(files->Link(1));
    ASSERT_NE(second, nullptr);
    const TPoint onto{from.x, second->Rect.bottom - 2};
    {
        inputtest::TRealDrag drag;
        ASSERT_TRUE(drag.Start(edit, from));
        ASSERT_TRUE(drag.Over(edit, onto));
        ASSERT_TRUE(drag.Release());
    }
    std::vector<std::wstring> order;
    for (int i = 0; i < files->LinkCount(); ++i) order.push_back(files->Link(i)->Item()->Action()->Name());
    EXPECT_EQ(order, (std::vector<std::wstring>{L"ActionNewFile", L"ActionOpenFile", L"ActionLoadCD",
                                                L"ActionSaveFile", L"ActionSaveAs"}));

    // A click on the moved link runs its command.
    ASSERT_EQ(files->Link(1)->Item(), panel().QuickItem(L"ActionOpenFile"));
    {
        TDialogScript script;
        const std::wstring path = Touch(L"song.wav");
        script.AnswerFileDialog(TFileDialogAnswer{true, {path}, 0});
        ASSERT_TRUE(ClickAt(edit, LinkPoint(edit, files->Link(1))));
        ASSERT_TRUE(PumpUntil([&] { return !script.FileDialogs().empty(); }));
        EXPECT_EQ(script.FileDialogs().size(), 1u);
        EXPECT_EQ(form->FFileName, path);
    }
}

TEST_F(CommandPanelInputTest, FavoritesShowTheirHintRunOnAClickAndTheChosenGroupOpensTheNextStart) {
    OpenDocument(Touch(L"tone.wav"));
    ScriptDocument(44100, 1000, 3000);
    form->SetModified(false);
    // Tall enough for the twelve favorites and the edit item below them.
    form->SetHeight(720);
    ASSERT_NO_FATAL_FAILURE(ShowActive());

    // "&Favorites" chosen by its button.
    ASSERT_TRUE(ClickAt(quick(), Centre(ButtonOf(Group(0)))));
    ASSERT_TRUE(PumpUntil([&] { return quick()->GetActiveGroupIndex() == 0; }));

    TdxNavBar* favorites = panel().Favorites();
    TdxNavBarItemLink* half = panel().FavoritesLinks()->Link(0);
    ASSERT_EQ(half->Item()->Caption(), L"Half Volume (Ctrl+H)");
    ASSERT_TRUE(PointerAt(favorites, LinkPoint(favorites, half)));
    ASSERT_TRUE(PumpUntil([] { return ShownHint() != nullptr; }));
    EXPECT_EQ(ShownHint()->Caption(), L"Half Volume (Ctrl+H)  [Effect: 50]");

    log.Clear();
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    ASSERT_TRUE(PumpUntil([&] { return !log.TextsOf(L"Transform").empty(); }));
    EXPECT_EQ(log.TextsOf(L"Transform"), (std::vector<std::wstring>{L"IAudioEditor2Transform.ApplyAmplify(50)"}));

    // "Edit Favorites..." opens the editor (Cancel here).
    int editors = 0;
    editFavorites = [&](TCustomForm*) {
        ++editors;
        return false;
    };
    TdxNavBarGroup* editGroup = favorites->Groups()->Items(1);
    const TPoint editPoint = LinkPoint(favorites, editGroup->Link(0));
    ASSERT_LT(editPoint.y, favorites->ClientHeight());
    ASSERT_TRUE(ClickAt(favorites, editPoint));
    ASSERT_TRUE(PumpUntil([&] { return editors == 1; }));
    EXPECT_EQ(panel().FavoritesLinks()->LinkCount(), 12);

    form->FormClose();
    EXPECT_EQ(TMemIniFile(SettingsFile()).ReadInteger(L"SYSTEM", L"BarQuickShowIndex", -1), 0);
    Free();
    Make();
    EXPECT_EQ(quick()->GetActiveGroupIndex(), 0);
    EXPECT_TRUE(Group(0)->Control()->Visible());
}

// The window with a document open, saved as a PNG beside the test program
// for review, and probed: the pane's border, the active and the other
// group's buttons, and text in the shown Quick Edit captions.
TEST_F(CommandPanelInputTest, AScreenshotShowsThePaneInItsColours) {
    OpenDocument(Touch(L"tone.wav"));
    ScriptDocument(44100, 1000, 3000);
    form->ActionListUpdate();
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    TdxNavBar* edit = panel().Edit();
    quick()->Update();
    edit->Update();

    const TWindowCapture shot = CaptureForReview(L"appshell_panel_test-mainwindow.png");
    const auto pixelOf = [&](TControl* control, int x, int y) { return PixelOf(shot, control, x, y); };
    const auto is = [](TColor actual, TColor expected, int tolerance) {
        return ChannelDistance(actual, expected) <= tolerance;
    };

    const int w = quick()->ClientWidth(), h = quick()->ClientHeight();
    for (const TPoint p : {TPoint{0, h / 3}, TPoint{w - 1, h / 3}, TPoint{w / 2, 0}, TPoint{w / 2, h - 1}})
        EXPECT_TRUE(is(pixelOf(quick(), p.x, p.y), Office11NavPaneBorderColor(), 0)) << p.x << ", " << p.y;

    // The buttons at the bottom: "&Quick Edit" active, "&Favorites" not.
    const TRect favoritesButton = ButtonOf(Group(0)), quickEditButton = ButtonOf(Group(1));
    ASSERT_LT(favoritesButton.top, quickEditButton.top);
    EXPECT_GT(favoritesButton.top, h / 2) << "at the pane's bottom";
    const int x = w - 4;
    EXPECT_TRUE(is(pixelOf(quick(), w / 2, favoritesButton.top), Office11NavPaneBorderColor(), 0));
    EXPECT_TRUE(is(pixelOf(quick(), x, favoritesButton.top + 1), Office11NavPaneButtonColor1(), 6));
    EXPECT_TRUE(is(pixelOf(quick(), x, favoritesButton.bottom - 1), Office11NavPaneButtonColor2(), 6));
    EXPECT_TRUE(is(pixelOf(quick(), x, quickEditButton.top + 1), Office11NavPaneButtonActiveColor1(), 6));

    // Text: pixels of each shown Quick Edit caption far from its background.
    int captions = 0;
    TdxNavBarViewInfo* info = edit->ViewInfo();
    for (int i = 0; i < info->GroupCount(); ++i) {
        TdxNavBarGroupViewInfo* group = info->Groups(i);
        const TRect r = group->CaptionRect;
        if (r.bottom > edit->ClientHeight()) continue;
        SCOPED_TRACE(testing::PrintToString(group->Group()->Caption()));
        const TColor background = pixelOf(edit, r.left + 1, r.top + RectHeight(r) / 2);
        int text = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int px = r.left + 2; px < r.left + RectWidth(r) / 2; ++px)
                if (ChannelDistance(pixelOf(edit, px, y), background) > 150) ++text;
        EXPECT_GT(text, 10);
        ++captions;
    }
    EXPECT_GE(captions, 2) << "captions shown";
}

}  // namespace
