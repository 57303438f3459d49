// Changes to the main window's bars reaching the screen, under real input:
// a toolbar button switched to text only while customizing takes its
// text's width, a command run from the More Buttons popup of the cut-short
// File toolbar moves onto it, an entry of the menu bar shows no tooltip of
// its own name, and a button enabled under the resting pointer lights up
// without a move.
#include "tests/appbars/barsinfront.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/realinput.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/manager/dxBarButtons.h"
#include "ui/bars/manager/dxBarControl.h"
#include "ui/bars/manager/dxBarDesignController.h"
#include "ui/bars/manager/dxBarHintWindow.h"
#include "ui/bars/manager/dxBarInternalMenus.h"
#include "ui/bars/manager/dxBarItemControl.h"
#include "ui/bars/manager/dxBarItemLinks.h"
#include "ui/bars/manager/dxBarManager.h"
#include "ui/bars/manager/dxBarQuickCustomization.h"
#include "ui/bars/manager/dxBarToolbarControl.h"
#include "ui/bars/manager/dxBars.h"

namespace barrefresh_test {

using namespace barsinfront;

// The text of the bars' hint window while it shows; empty when it does not.
std::wstring ShownHint() {
    auto* window = dynamic_cast<TdxBarHintWindow*>(dxBarHintWindow());
    if (!window || !window->HandleAllocated() || !IsWindowVisible(window->Handle())) return std::wstring();
    auto* viewInfo = dynamic_cast<TdxBarHintViewInfo*>(window->ViewInfo());
    return viewInfo ? viewInfo->Helper()->HintText() : std::wstring(L"(no plain hint)");
}

// The screen's pixels of the upper half of link's rectangle on its toolbar
// (the hint window, when one shows, opens below the pointer).
std::vector<COLORREF> UpperPixels(TdxBarItemLink* link) {
    const TRect r = link->ItemRect();
    const TPoint origin = link->GetBarControl()->ClientToScreen(TPoint{r.left, r.top});
    std::vector<COLORREF> pixels;
    HDC screen = GetDC(nullptr);
    for (int y = 0; y < (r.bottom - r.top) / 2 - 2; ++y)
        for (int x = 0; x < r.right - r.left; ++x) pixels.push_back(GetPixel(screen, origin.x + x, origin.y + y));
    ReleaseDC(nullptr, screen);
    return pixels;
}

class BarRefreshTest : public BarsInFrontTest {
protected:
    // The pointer over the editor, away from every bar.
    POINT OverTheEditor() const {
        return ScreenOf(form->EditorControl(), TPoint{form->EditorControl()->Width() / 2, form->EditorControl()->Height() / 2});
    }
    void TearDown() override {
        EndCustomizing();
        if (form) bars().Manager()->HideHint();
        MainWindowTest::TearDown();
    }
};

// ---------------------------------------------------------------------------
// Text only while customizing
// ---------------------------------------------------------------------------

// While customizing, a right click on the Transport toolbar's first button
// and "&Text Only (Always)" in its link menu: the button takes its text's
// width and pushes the next button aside instead of running over it.
TEST_F(BarRefreshTest, AButtonSwitchedToTextOnlyWhileCustomizingTakesItsTextsWidth) {
    DeleteBarStore();
    MakeActive();
    bars().Manager()->SetCustomizing(true);
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog opens";
    // The dialog below the toolbars.
    TCustomForm* dialog = dxBarCustomizingForm();
    dialog->SetBounds(dialog->Left(), ToolbarScreenRect(bars().Bar(L"Transport")).bottom + 120, dialog->Width(),
                      dialog->Height());
    TdxBarItemLinks* links = bars().Bar(L"Transport")->ItemLinks();
    TdxBarItemLink* first = links->GetVisibleItem(0);
    TdxBarItemLink* second = links->GetVisibleItem(1);
    ASSERT_TRUE(first && second && first->Control());
    const int glyphWidth = first->ItemRect().right - first->ItemRect().left;

    TdxBarDesignController* controller = dxBarDesignController();
    ASSERT_TRUE(ClickAt(LinkCentre(first), VK_RBUTTON));
    ASSERT_TRUE(PumpUntil([&] { return controller->Popup != nullptr && IsWindowVisible(controller->Popup->Handle()); }))
        << "no link menu";
    TdxBarItemLink* textOnly = LinkOf(controller->Popup->ItemLinks(), L"&Text Only (Always)");
    ASSERT_TRUE(textOnly && textOnly->Control());
    ASSERT_TRUE(ClickAt(LinkCentre(textOnly)));
    ASSERT_TRUE(PumpUntil([&] { return first->PaintStyle() == psCaption; })) << "the entry was not chosen";
    EXPECT_TRUE(PumpUntil([&] { return first->ItemRect().right - first->ItemRect().left > glyphWidth; }))
        << "the button keeps the width " << glyphWidth << " of its glyph";
    EXPECT_LE(first->ItemRect().right, second->ItemRect().left) << "the caption runs over the next button";
    first->SetUserPaintStyle(psStandard);
}

// ---------------------------------------------------------------------------
// The More Buttons popup of a cut-short toolbar
// ---------------------------------------------------------------------------

// The File toolbar of a narrow window is cut short; a command run from
// its mark's popup becomes recently used and moves onto the toolbar once
// the toolbar's posted rebuild runs.
TEST_F(BarRefreshTest, ACommandRunFromTheCutShortFileToolbarsPopupMovesOntoTheToolbar) {
    DeleteBarStore();
    MakeActive();
    OpenDocument(Touch(L"a.wav"));
    ScriptDocument(44100, 1000, 3000);
    form->ActionListUpdate();
    // The window as narrow as on a small screen, where its File toolbar
    // does not show all its buttons.
    form->SetBounds(form->Left(), form->Top(), 560, form->Height());
    TdxBar* fileBar = bars().Bar(L"File");
    TdxBarControl* file = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        file = dxBarToolbarWindow(fileBar);
        return file && file->Truncated;
    })) << "the File toolbar shows all its buttons";
    TRect mark{};
    file->GetMarkRect(mark);
    ASSERT_TRUE(ClickAt(ScreenOf(file, Centre(mark))));
    TdxBarDesignController* controller = dxBarDesignController();
    ASSERT_TRUE(PumpUntil([&] { return controller->QuickPopup != nullptr; })) << "the mark opens its popup";
    TdxBarPopupControl* popup = controller->QuickPopup;
    // A selection command the toolbar has no room for (they stand near its
    // end), and its entry in the popup.
    TdxBarItemLink* entry = nullptr;
    TdxBarItemLink* onToolbar = nullptr;
    for (const wchar_t* caption : {L"Sel Ed", L"Sel St", L"Sel"}) {
        TdxBarItemLink* link = LinkOf(fileBar->ItemLinks(), caption);
        const TRect r = link ? link->ItemRect() : TRect{};
        if (!link || !IsRectEmpty(&r) || !link->Item()->GetEnabled()) continue;
        for (int i = 0; i < popup->ItemLinks()->Count() && !entry; ++i)
            if (popup->ItemLinks()->GetItem(i)->Item() == link->Item() && popup->ItemLinks()->GetItem(i)->Control())
                entry = popup->ItemLinks()->GetItem(i);
        if (entry) {
            onToolbar = link;
            break;
        }
    }
    ASSERT_NE(entry, nullptr) << "the popup lists no selection command";
    const TRect before = onToolbar->ItemRect();
    ASSERT_TRUE(IsRectEmpty(&before)) << "the command already has a place on the toolbar";
    SCOPED_TRACE(UTF8Encode(onToolbar->Caption()));
    ASSERT_TRUE(ClickAt(LinkCentre(entry)));
    EXPECT_TRUE(PumpUntil([&] { return controller->QuickPopup == nullptr; })) << "the popup stays open";
    EXPECT_TRUE(PumpUntil([&] {
        const TRect r = onToolbar->ItemRect();
        return !IsRectEmpty(&r) && onToolbar->Control() != nullptr;
    })) << "the command did not move onto the toolbar";
}

// ---------------------------------------------------------------------------
// Hints and the hot look
// ---------------------------------------------------------------------------

// The pointer resting on "&File" of the menu bar shows no tooltip: a menu
// title's caption is not its hint. The pause is measured on a toolbar
// button, whose tooltip does show.
TEST_F(BarRefreshTest, APointerRestingOnAMenuBarEntryShowsNoTooltipOfItsName) {
    MakeActive();
    TdxBarItemLink* open = Link(L"File", L"Open");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(testsupport::MovePointerTo(LinkCentre(open)));
    const DWORD start = GetTickCount();
    ASSERT_TRUE(PumpUntil([] { return !ShownHint().empty(); })) << "no tooltip on Open";
    const DWORD pause = GetTickCount() - start;
    ASSERT_TRUE(testsupport::MovePointerTo(OverTheEditor()));
    ASSERT_TRUE(PumpUntil([] { return ShownHint().empty(); }));

    TdxBar* menuBar = bars().Manager()->GetMainMenuBar();
    ASSERT_NE(menuBar, nullptr);
    TdxBarItemLink* fileTitle = LinkOf(menuBar->ItemLinks(), L"&File");
    ASSERT_TRUE(fileTitle && fileTitle->Control());
    ASSERT_TRUE(testsupport::MovePointerTo(LinkCentre(fileTitle)));
    // Three times the pause the tooltip of Open took.
    std::wstring shown;
    PumpUntil([&] { return !(shown = ShownHint()).empty(); }, 3 * pause + 500);
    EXPECT_EQ(shown, L"") << "a tooltip shows on the menu title";
    ASSERT_TRUE(testsupport::MovePointerTo(OverTheEditor()));
}

// With a document open, the pointer rests on the File toolbar's Undo while
// it is disabled; once there is something to undo, Undo lights up under
// the pointer as it does when the pointer moves onto it.
TEST_F(BarRefreshTest, AButtonEnabledUnderTheRestingPointerLightsUpWithoutAMove) {
    MakeActive();
    OpenDocument(Touch(L"a.wav"));
    ScriptDocument(44100, 1000, 3000);
    const auto canUndo = [&](bool value) {
        log.AnswerAlways(L"IAudioEditor2.CanUndo", value);
        form->ActionListUpdate();
    };
    canUndo(true);
    TdxBarItemLink* undo = Link(L"File", L"Undo");
    ASSERT_TRUE(undo && undo->Control());
    ASSERT_TRUE(undo->Item()->GetEnabled());
    auto* window = dynamic_cast<TdxBarControl*>(undo->GetBarControl());
    ASSERT_NE(window, nullptr);
    const auto lit = [&] { return window->GetSelectedControl() == undo->Control(); };
    // What the window shows once its pending paints are done.
    const auto pixels = [&] {
        UpdateWindow(window->Handle());
        return UpperPixels(undo);
    };

    // The enabled button unlit, then lit by the pointer moving onto it.
    ASSERT_TRUE(testsupport::MovePointerTo(OverTheEditor()));
    ASSERT_TRUE(PumpUntil([&] { return !lit(); }));
    const std::vector<COLORREF> unlit = pixels();
    ASSERT_TRUE(testsupport::MovePointerTo(LinkCentre(undo)));
    ASSERT_TRUE(PumpUntil(lit)) << "the pointer does not light the button";
    const std::vector<COLORREF> hot = pixels();
    ASSERT_NE(hot, unlit) << "the hot look shows nothing";

    // Disabled and enabled again while the pointer rests on it.
    canUndo(false);
    ASSERT_FALSE(undo->Item()->GetEnabled());
    ASSERT_TRUE(PumpUntil([&] { return pixels() != hot; })) << "the disabled button looks hot";
    canUndo(true);
    ASSERT_TRUE(undo->Item()->GetEnabled());
    EXPECT_TRUE(PumpUntil([&] { return pixels() == hot; })) << "the enabled button stays unlit until the pointer moves";
    ASSERT_TRUE(testsupport::MovePointerTo(OverTheEditor()));
}

}  // namespace barrefresh_test
