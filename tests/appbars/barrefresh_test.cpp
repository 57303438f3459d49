// Changes to the main window's bars reaching the screen, under real input:
// a toolbar button switched to text only while customizing takes its
// text's width, a floating toolbar follows a button hidden or shown through
// "Add or Remove Buttons", a command run from the More Buttons popup of the
// cut-short File toolbar moves onto it, the Effect list of the editor's
// context menu shows every effect, an entry of the menu bar shows no
// tooltip of its own name, a button enabled under the resting pointer
// lights up without a move, and a renamed floating toolbar paints its new
// caption.
#include "tests/appbars/barsinfront.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/namedialoganswerer.h"
#include "tests/support/realinput.h"
#include "tests/support/ticker.h"
#include "tests/support/screenpixels.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/windows/dxBarHintWindow.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/bars/manager/model/dxBars.h"

namespace barrefresh_test {

using namespace barsinfront;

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

using testsupport::ScreenPixels;

// The window showing links once it is on the screen; nil when none shows.
TCustomdxBarControl* ShownWindowOf(TdxBarItemLinks* links) {
    const auto shown = [&] {
        TCustomdxBarControl* window = links->BarControl();
        return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
    };
    return PumpUntil(shown) ? links->BarControl() : nullptr;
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


// ---------------------------------------------------------------------------
// A floating toolbar and "Add or Remove Buttons"
// ---------------------------------------------------------------------------

// The Transport toolbar dragged off its dock; Stop hidden through its
// mark's "Add or Remove Buttons" leaves no gap: the window narrows by the
// button. Shown again, the button is whole inside the window, which keeps
// its width and lays the buttons out in two rows.
TEST_F(BarRefreshTest, AFloatingToolbarFitsAButtonHiddenOrShownThroughAddOrRemoveButtons) {
    DeleteBarStore();
    MakeActive();
    TdxBar* transport = bars().Bar(L"Transport");
    ASSERT_NE(transport, nullptr);
    TdxBarControl* window = dxBarToolbarWindow(transport);
    ASSERT_NE(window, nullptr);
    // Off the dock by its grip, dropped over the editor.
    const TRect docked = ToolbarScreenRect(transport);
    const TPoint clientOrigin = window->ClientToScreen(TPoint{0, 0});
    const POINT grip{(docked.left + clientOrigin.x) / 2, (docked.top + docked.bottom) / 2};
    const POINT drop = OverTheEditor();
    ASSERT_TRUE(testsupport::DragWithRealInput(grip, drop));
    ASSERT_EQ(transport->DockingStyle(), dsNone) << "the toolbar did not float";
    window = dxBarToolbarWindow(transport);
    ASSERT_TRUE(window && window->HandleAllocated());
    TdxBarItemLink* stop = Link(L"Transport", L"&Stop");
    ASSERT_TRUE(stop && stop->Control());
    const int fullWidth = window->ClientWidth();
    const int fullHeight = window->ClientHeight();
    const int stopWidth = stop->ItemRect().right - stop->ItemRect().left;
    ASSERT_GT(stopWidth, 10);

    // The mark, "Add or Remove Buttons", then Stop's entry.
    const auto clickStopsEntry = [&] {
        TRect mark = window->GetMarkScreenRect();
        ASSERT_FALSE(IsRectEmpty(&mark)) << "the floating toolbar shows no mark";
        ASSERT_TRUE(ClickAt(Centre(mark)));
        TdxBarDesignController* controller = dxBarDesignController();
        ASSERT_TRUE(PumpUntil([&] { return controller->QuickPopup != nullptr; })) << "the mark opens its popup";
        TdxBarPopupControl* popup = controller->QuickPopup;
        TdxBarItemLink* access = QuickAccessLinkOf(popup);
        ASSERT_TRUE(access && access->Control());
        ASSERT_TRUE(ClickAt(LinkCentre(access)));
        TdxBarItemLinks* entries = static_cast<TdxBarQuickAccessItem*>(access->Item())->ItemLinks();
        ASSERT_NE(ShownWindowOf(entries), nullptr) << "Add or Remove Buttons opens no menu";
        TdxBarItemLink* entry = nullptr;
        for (int i = 0; i < entries->Count(); ++i)
            if (entries->GetItem(i)->Data() == stop) entry = entries->GetItem(i);
        ASSERT_TRUE(entry && entry->Control()) << "no entry for Stop";
        ASSERT_TRUE(ClickAt(LinkCentre(entry)));
    };
    const auto closePopup = [&] {
        if (TdxBarDesignController* controller = dxBarDesignController(); controller->QuickPopup)
            controller->QuickPopup->HidePopup();
        PumpUntil([] { return dxBarDesignController()->QuickPopup == nullptr; });
    };

    clickStopsEntry();
    ASSERT_TRUE(PumpUntil([&] { return !stop->Visible(); })) << "Stop was not hidden";
    EXPECT_TRUE(PumpUntil([&] { return window->ClientWidth() == fullWidth - stopWidth; }))
        << "the window is " << window->ClientWidth() << " wide, was " << fullWidth << ", Stop " << stopWidth;
    EXPECT_EQ(window->ClientHeight(), fullHeight);
    closePopup();

    clickStopsEntry();
    ASSERT_TRUE(PumpUntil([&] { return stop->Visible() && stop->Control() != nullptr; })) << "Stop was not shown";
    // The window keeps its narrower width: Stop opens a second row.
    EXPECT_TRUE(PumpUntil([&] { return window->ClientHeight() == 2 * fullHeight; }))
        << "the window is " << window->ClientHeight() << " high, one row " << fullHeight;
    EXPECT_EQ(window->ClientWidth(), fullWidth - stopWidth);
    const TRect shownStop = stop->ItemRect();
    EXPECT_EQ(shownStop.right - shownStop.left, stopWidth);
    EXPECT_TRUE(shownStop.left >= 0 && shownStop.top >= 0 && shownStop.right <= window->ClientWidth() &&
                shownStop.bottom <= window->ClientHeight())
        << "Stop is cut off";
    closePopup();
}

// ---------------------------------------------------------------------------
// The Effect list of the editor's context menu
// ---------------------------------------------------------------------------

// With use counts stored that make three effects recent, the Effect menu
// opened by the File toolbar's arrow is collapsed to those three; opened
// from the context menu of a right click on the editor, which uses no
// recent items, it shows every effect.
TEST_F(BarRefreshTest, TheEffectListOfTheEditorsContextMenuIsNeverCollapsed) {
    const TScopeGuard collapseAgain([] { dxBarSetMenusExpanded(false); });
    const std::vector<std::wstring> recent = {L"&Amplify", L"&Normalize", L"&Reverb"};
    DeleteBarStore();
    {
        // The layout as the program writes it, with the use counts of the
        // list's links changed: the three 10 uses above the others.
        Make(L"Velmora");
        std::vector<std::wstring> captions;
        TdxBarItemLinks* links = bars().PopupMenu(L"dxRibbonPopupMenuEffect")->ItemLinks();
        for (int i = 0; i < links->Count(); ++i) captions.push_back(links->GetItem(i)->Caption());
        Free();
        const std::wstring base = L"\\" + std::wstring(kBarStoreKey) + L"\\";
        TRegistryIniFile store(base);
        int changed = 0;
        for (const wchar_t* button : {L"dxBarButtonEffect", L"dxBarButtonEffectMenu"}) {
            const std::wstring section = base + L"Button_" + button;
            if (store.ReadInteger(section, L"ItemLinkCount", -1) != 28) continue;
            int next = static_cast<int>(recent.size());
            for (int i = 0; i < 28; ++i) {
                const std::wstring link = section + L"\\ItemLink" + std::to_wstring(i);
                const auto at = std::find(recent.begin(), recent.end(), captions[i]);
                const bool isRecent = at != recent.end();
                store.WriteInteger(link, L"UseCount", isRecent ? 30 : 20);
                store.WriteInteger(link, L"RecentIndex", isRecent ? static_cast<int>(recent.end() - at) - 1 : next++);
            }
            ++changed;
        }
        ASSERT_EQ(changed, 1) << "the list's layout is stored once";
    }
    MakeActive();
    OpenDocument(Touch(L"a.wav"));
    form->ActionListUpdate();
    TdxBarItemLinks* effects = bars().PopupMenu(L"dxRibbonPopupMenuEffect")->ItemLinks();

    // From the File toolbar's arrow: collapsed.
    TdxBarItemLink* arrowed = Link(L"File", L"&Effect");
    ASSERT_NE(arrowed, nullptr);
    const TRect r = arrowed->ItemRect();
    ASSERT_TRUE(ClickAt(ScreenOf(arrowed->GetBarControl(), TPoint{r.right - 4, (r.top + r.bottom) / 2})));
    TCustomdxBarControl* menu = ShownWindowOf(effects);
    ASSERT_NE(menu, nullptr) << "the arrow opened no menu";
    EXPECT_EQ(effects->GetVisibleItemCount(), 3) << "the stored counts do not collapse the menu";
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    ASSERT_TRUE(PumpUntil([&] { return effects->BarControl() == nullptr; }));
    ASSERT_TRUE(testsupport::PumpUntilIdle());

    // From the editor's context menu, shown for real. That menu runs a
    // message loop of its own until it closes, so the steps inside it run
    // from a thread timer: the pointer onto "&Effect" (a click on it when
    // resting does not open its list), then what the list shows, then the
    // context menu closed.
    chrome().SetShowPopups(true);
    TdxBarItemLinks* context = bars().PopupMenu(L"PopupMenu")->ItemLinks();
    const auto shown = [](TdxBarItemLinks* links) {
        TCustomdxBarControl* window = links->BarControl();
        return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
    };
    int step = 0;
    DWORD stepStart = 0;
    TCustomdxBarControl* contextMenu = nullptr;
    TCustomdxBarControl* opener = nullptr;
    int listed = -1;
    bool marked = true;
    const DWORD start = GetTickCount();
    {
        testsupport::TTicker ticker([&] {
            if (step >= 3) return;
            if (GetTickCount() - start > 30000) {
                if (context->BarControl()) context->BarControl()->CloseUp(dxBarCloseUpWithoutChoice);
                step = 4;
                return;
            }
            if (step == 0 && shown(context)) {
                contextMenu = context->BarControl();
                TdxBarItemLink* effect = LinkOf(context, L"&Effect");
                if (!effect || !effect->Control()) return;
                INPUT move = testsupport::PointerMoveInput(LinkCentre(effect));
                SendInput(1, &move, sizeof(move));
                step = 1;
                stepStart = GetTickCount();
            } else if (step == 1 && !shown(effects) && GetTickCount() - stepStart > 3000) {
                INPUT click[2] = {testsupport::LeftButtonInput(true), testsupport::LeftButtonInput(false)};
                SendInput(2, click, sizeof(INPUT));
                step = 2;
            } else if ((step == 1 || step == 2) && shown(effects)) {
                opener = effects->BarControl()->ParentBarControl();
                listed = effects->GetVisibleItemCount();
                if (auto* list = dynamic_cast<TdxBarSubMenuControl*>(effects->BarControl())) marked = list->IsMarkVisible();
                contextMenu->CloseUp(dxBarCloseUpWithoutChoice);
                step = 3;
            }
        });
        // A bare press and release, without ClickAt's wait for a quiet
        // queue: the menu runs its own loop from the release until the
        // ticker closes it, and that wait never saw the list open.
        ASSERT_TRUE(testsupport::MovePointerTo(OverTheEditor()));
        ASSERT_TRUE(testsupport::PressButton(VK_RBUTTON, true) && testsupport::PressButton(VK_RBUTTON, false));
        PumpUntil([&] { return step >= 3; }, 40000);
    }
    ASSERT_NE(step, 4) << "the context menu or its Effect list did not show";
    ASSERT_EQ(step, 3);
    EXPECT_EQ(chrome().LastPopup(), L"PopupMenu");
    EXPECT_EQ(opener, contextMenu) << "the list did not open from the context menu";
    EXPECT_EQ(listed, 28) << "the list is collapsed";
    EXPECT_FALSE(marked) << "the list shows an expand mark";
    EXPECT_TRUE(PumpUntil([&] { return context->BarControl() == nullptr && effects->BarControl() == nullptr; }));
}

// ---------------------------------------------------------------------------
// A renamed floating toolbar
// ---------------------------------------------------------------------------

// While customizing, a toolbar made by the Toolbars page's New and dragged
// off its dock, renamed through Rename, and the floating Transport toolbar
// renamed in code once customizing ended, show the new name at once: the
// window's caption strip on the screen is what a full repaint of the
// window draws, and differs from the old one.
TEST_F(BarRefreshTest, ARenamedFloatingToolbarPaintsItsNewCaption) {
    DeleteBarStore();
    MakeActive();
    bars().Manager()->SetCustomizing(true);
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog opens";
    auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    ASSERT_NE(dialog, nullptr);
    dialog->PageControl->SetActivePage(dialog->tsToolbars);
    // The dialog at the window's right, clear of the editor's left half.
    const TRect main = form->BoundsRect();
    dialog->SetBounds(main.right - dialog->Width(), main.bottom - dialog->Height(), dialog->Width(), dialog->Height());
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const auto clickButton = [&](TButton* button) {
        return ClickAt(ScreenOf(button, TPoint{button->Width() / 2, button->Height() / 2}));
    };

    toolbar_fixture::AnswerNameDialog({toolbar_fixture::Type(L"Mine")}, nullptr);
    ASSERT_TRUE(clickButton(dialog->BBarNew));
    ASSERT_TRUE(PumpUntil([&] { return bars().Manager()->FindBarByCaption(L"Mine") != nullptr; })) << "New made no toolbar";
    TdxBar* mine = bars().Manager()->FindBarByCaption(L"Mine");
    TdxBarControl* window = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        window = dxBarToolbarWindow(mine);
        return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
    })) << "the new toolbar does not show";

    // Off its dock by the grip, dropped near the editor's top left corner,
    // away from the screen's centre where the name dialog shows.
    const TRect docked = ToolbarScreenRect(mine);
    const TPoint clientOrigin = window->ClientToScreen(TPoint{0, 0});
    const POINT grip{(docked.left + clientOrigin.x) / 2, (docked.top + docked.bottom) / 2};
    const POINT drop = ScreenOf(form->EditorControl(), TPoint{60, 60});
    ASSERT_TRUE(testsupport::DragWithRealInput(grip, drop));
    ASSERT_EQ(mine->DockingStyle(), dsNone) << "the toolbar did not float";
    window = dxBarToolbarWindow(mine);
    ASSERT_TRUE(window && window->HandleAllocated());
    // The caption strip: the window's top from its frame to its client area.
    const auto captionStrip = [&] {
        RECT outer{};
        GetWindowRect(window->Handle(), &outer);
        const TPoint client = window->ClientToScreen(TPoint{0, 0});
        return RECT{client.x, outer.top + 2, client.x + window->ClientWidth(), client.y};
    };
    const RECT strip = captionStrip();
    ASSERT_GT(strip.bottom - strip.top, 6) << "the floating toolbar has no caption";
    ASSERT_TRUE(testsupport::StaysOnTopAt(window->Handle(), Centre(strip)))
        << "the caption is covered";
    const std::vector<COLORREF> before = ScreenPixels(strip);

    ASSERT_EQ(dialog->GetBar(), mine) << "the new toolbar is not the selected one";
    // The name dialog, where it shows, must not cover the caption: its
    // closing would repaint what lay below it.
    RECT named{};
    toolbar_fixture::AnswerNameDialog({[&](TdxBarNameEd* nameDialog) {
                                          GetWindowRect(nameDialog->Handle(), &named);
                                          nameDialog->EName->SetText(L"Renamed");
                                          return true;
                                      }},
                                      nullptr);
    ASSERT_TRUE(clickButton(dialog->BBarRename));
    ASSERT_TRUE(PumpUntil([&] { return mine->Caption() == L"Renamed"; })) << "Rename did not rename";
    RECT floating{}, overlap{};
    GetWindowRect(window->Handle(), &floating);
    ASSERT_FALSE(IntersectRect(&overlap, &named, &floating))
        << "the name dialog (" << named.left << ", " << named.top << ", " << named.right << ", " << named.bottom
        << ") covered the toolbar (" << floating.left << ", " << floating.top << ", " << floating.right << ", "
        << floating.bottom << ")";
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const RECT after = captionStrip();
    ASSERT_TRUE(EqualRect(&after, &strip)) << "the window moved or changed its size";
    const std::vector<COLORREF> shown = ScreenPixels(strip);
    RedrawWindow(window->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const std::vector<COLORREF> repainted = ScreenPixels(strip);
    EXPECT_NE(repainted, before) << "the new caption looks like the old one";
    EXPECT_EQ(shown, repainted) << "the caption strip still shows the old caption";

    // A floating toolbar renamed in code with the dialog closed, as a form
    // built on the bars does: the Transport toolbar, wide enough to show
    // its caption, floated where the new one stood.
    bars().Manager()->SetCustomizing(false);
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() == nullptr; }));
    TdxBar* transport = bars().Bar(L"Transport");
    ASSERT_NE(transport, nullptr);
    RECT mineAt{};
    GetWindowRect(window->Handle(), &mineAt);
    mine->SetVisible(false);
    transport->SetFloatLeft(mineAt.left);
    transport->SetFloatTop(mineAt.top);
    transport->SetDockingStyle(dsNone);
    ASSERT_TRUE(PumpUntil([&] {
        window = dxBarToolbarWindow(transport);
        return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
    })) << "Transport does not float";
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const RECT again = captionStrip();
    ASSERT_TRUE(testsupport::StaysOnTopAt(window->Handle(), Centre(again)))
        << "the caption is covered";
    const std::vector<COLORREF> renamed = ScreenPixels(again);
    transport->SetCaption(L"Playing");
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const std::vector<COLORREF> shownAgain = ScreenPixels(again);
    RedrawWindow(window->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const std::vector<COLORREF> repaintedAgain = ScreenPixels(again);
    EXPECT_NE(repaintedAgain, renamed) << "the new caption looks like the old one";
    EXPECT_EQ(shownAgain, repaintedAgain) << "renamed in code, the caption strip still shows the old caption";
}

}  // namespace barrefresh_test
