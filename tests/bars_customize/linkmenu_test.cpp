// The link menu of customizing mode on the toolbar form: which entries a
// right press on a toolbar button or menu entry shows at run time and with
// the designing state, what the entries do (reset, rename, the blank-name
// message, view levels, button groups, adding an item), the right presses
// that show no menu, a popup that stays empty, and a hundred rounds that
// leave no windows, GDI objects or items behind.
#include "../support/customizingfixture.h"

#include "../support/barsenvironment.h"
#include "../support/realinput.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/graphics.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarLinkMenu.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linkmenu_test {

using namespace toolbar_fixture;
using namespace customizing_fixture;

// The initializer is there for its call, which runs during static initialization and so before
// main starts the tests. The value itself is not read in this file.
static const bool barsStarted = testsupport::AddBarsEnvironment();

using Captions = std::vector<std::wstring>;

// In the order the menu is expected to list them. The ampersands belong to the stored captions, so
// lookups and comparisons must include them.
const Captions kPaintStyles{L"Defa&ult style", L"&Text Only (Always)", L"Text &Only (in Menus)", L"Image &and Text"};

// Appends the parts in the order given, so an expected menu reads like the menu itself: three
// captions, the four paint styles and one more make a list of eight.
Captions Join(std::initializer_list<Captions> parts) {
    Captions all;
    for (const Captions& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Null links give an empty list, so a popup that never opened shows up as a plain mismatch in
// EXPECT_EQ. A link without an item is listed as "?" and keeps its place, so the entries after it
// still line up.
Captions CaptionsOf(TdxBarItemLinks* links) {
    Captions captions;
    for (int i = 0; links && i < links->Count(); ++i)
        captions.push_back(links->GetItem(i)->Item() ? links->GetItem(i)->Item()->Caption() : L"?");
    return captions;
}

// The entry captioned caption in links; nil.
TdxBarItem* EntryOf(TdxBarItemLinks* links, const std::wstring& caption) {
    // The null test sits in the loop condition, so a missing popup simply finds nothing. The
    // caption must match exactly, ampersand included; the first match wins, and links without an
    // item are passed over.
    for (int i = 0; links && i < links->Count(); ++i)
        if (TdxBarItem* item = links->GetItem(i)->Item(); item && item->Caption() == caption) return item;
    return nullptr;
}

// The toolbar form in customizing mode with the link menu's helpers.
struct LinkMenuFixture : CustomizingFixture {
    // A failed ASSERT returns from the test at once and can leave a popup open. This body runs
    // before the base fixture's destructor, so the popup is freed while the base fixture is still
    // whole.
    ~LinkMenuFixture() {
        if (controller && controller->Popup) controller->Popup->Free();
    }
    // Null while no popup is open; EntryOf and CaptionsOf both accept that.
    TdxBarItemLinks* PopupLinks() { return controller->Popup ? controller->Popup->ItemLinks() : nullptr; }
    TdxBarItem* Entry(const std::wstring& caption) { return EntryOf(PopupLinks(), caption); }
    // The link menu of link as a right press on it opens it: selected, then
    // shown for its window.
    void ShowMenu(TdxBarItemLink* link) {
        // No mouse input is sent here, so the menu can be opened without the press itself being
        // part of the test. Tests about the press use PressOn instead.
        controller->Select(link, 2);
        controller->ShowLinkPopup(link->GetBarControl(), link);
        EXPECT_TRUE(PumpApplicationUntilIdle());
    }
    // A real press and release of button at the centre of link's control.
    ::testing::AssertionResult PressOn(TdxBarItemLink* link, int button) {
        if (!link->Control()) return ::testing::AssertionFailure() << "the link has no control";
        // The item rectangle is in client coordinates of the window that holds the link, while the
        // real pointer needs screen coordinates. The link's own bar control must therefore do the
        // conversion, be it a toolbar, a menu window or the popup.
        const TPoint p = link->GetBarControl()->ClientToScreen(Centre(link->Control()->GetItemRect()));
        if (!testsupport::MovePointerTo(POINT{p.x, p.y})) return ::testing::AssertionFailure() << "no move";
        // The release is sent only if the press succeeded. Either failure is handed back as a
        // result, so the caller chooses between ASSERT and EXPECT.
        if (!testsupport::PressButton(button, true) || !testsupport::PressButton(button, false))
            return ::testing::AssertionFailure() << "the button did not go down and up";
        EXPECT_TRUE(PumpApplicationUntilIdle());
        return ::testing::AssertionSuccess();
    }
    // The controller may let go of the popup only after CloseUp has returned, so messages are
    // pumped for up to 2000 ms until the pointer is null. The result of the wait is dropped: a
    // caller that depends on the popup being gone must look at Popup itself.
    void ClosePopup() {
        if (controller->Popup) controller->Popup->CloseUp(dxBarCloseUpWithoutChoice);
        PumpApplicationUntil([this] { return controller->Popup == nullptr; }, 2000);
    }
    // Clicks the first link of the menu bar and returns the window that shows the file item's
    // links, or null if the click fails or no such window exists. The wait's result is not passed
    // on, so callers check the pointer.
    TdxBarSubMenuControl* OpenFileMenu() {
        if (!ClickAt(Window(menu), Centre(LinkRect(menu, 0)))) return nullptr;
        PumpApplicationUntil([this] {
            // The bar control can exist before its window does, so three things are asked in
            // order: the control, an allocated handle, and a visible window. Handle is read only
            // once HandleAllocated has said yes.
            auto* window = dynamic_cast<TdxBarSubMenuControl*>(file->ItemLinks()->BarControl());
            return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
        });
        return dynamic_cast<TdxBarSubMenuControl*>(file->ItemLinks()->BarControl());
    }
};

// ---------------------------------------------------------------------------
// The entries
// ---------------------------------------------------------------------------

TEST(LinkMenu, ARightPressOnAToolbarButtonShowsTheRunTimeEntriesAtTheCursor) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 1);
    ASSERT_TRUE(f.PressOn(link, VK_RBUTTON));
    ASSERT_NE(f.controller->Popup, nullptr) << "a right press while customizing shows the link menu";
    EXPECT_TRUE(IsWindowVisible(f.controller->Popup->Handle()));
    EXPECT_EQ(f.controller->PopupLink, link);
    // The selection is held as the selectable interface, so the link is converted to that same
    // type before the pointers are compared.
    EXPECT_EQ(f.controller->CurrentSelection, static_cast<IdxBarSelectableItem*>(link));
    EXPECT_EQ(CaptionsOf(f.PopupLinks()),
              Join({{L"&Reset", L"&Delete", L"&Name:"}, kPaintStyles, {L"Begin a &Group"}}));
    auto* edit = dynamic_cast<TdxBarEdit*>(f.Entry(L"&Name:"));
    ASSERT_NE(edit, nullptr);
    // The edit starts with the caption the link shows, not with an empty text.
    EXPECT_EQ(edit->Text(), link->Caption());
    // The entries of the link's state: its paint style down, a group start
    // possible after the first link.
    auto* standard = dynamic_cast<TdxBarButton*>(f.Entry(kPaintStyles[0]));
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(standard->Down());
    EXPECT_TRUE(f.Entry(L"Begin a &Group")->GetEnabled());
    // The popup opens at the cursor.
    POINT cursor{};
    // The pointer has not moved since PressOn, so its position now is still that of the press.
    // Anything that moved it in between would break the comparison below.
    GetCursorPos(&cursor);
    const TRect bounds = f.controller->Popup->GetWindowRect();
    EXPECT_EQ(bounds.left, cursor.x);
    EXPECT_EQ(bounds.top, cursor.y);
}

TEST(LinkMenu, TheEntriesFollowTheWindowAndTheDesigningState) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarSubMenuControl* menuWindow = f.OpenFileMenu();
    ASSERT_NE(menuWindow, nullptr);
    // The file menu has to be open by now, because ShowMenu hands the link's bar control to the
    // controller.
    TdxBarItemLink* entry = f.file->ItemLinks()->GetItem(1);
    const Captions designEditors{L"Add &SubItem", L"Add &Button", L"Add L&argeButton", L"Add &Item"};
    struct Case {
        const char* name;
        TdxBarItemLink* link;
        bool designing;
        Captions expected;
    };
    // The lists are compared whole, so an extra, missing or misplaced entry fails the case. At
    // design time the toolbar button has 4 + 6 + 4 + 2 = 16 entries, and the menu entry has 4 + 10
    // = 14, with no paint styles among them.
    const Case cases[] = {
        {"run time, a menu entry: no paint styles", entry, false,
         {L"&Reset", L"&Delete", L"&Name:", L"Begin a &Group"}},
        {"design time, a toolbar button: no view levels", f.Link(f.effects, 1), true,
         Join({designEditors,
               {L"&Reset", L"&Delete", L"Delete Item", L"Delete Link", L"Select Link", L"&Caption:"},
               kPaintStyles,
               {L"Begin a &Group", L"&Visible"}})},
        {"design time, a menu entry: recent use and the separator editor", entry, true,
         Join({designEditors,
               {L"Add &Separator", L"&Reset", L"&Delete", L"Delete Item", L"Delete Link", L"Select Link",
                L"&Caption:", L"Begin a &Group", L"&Visible", L"&Most recently used"}})},
    };
    for (const Case& c : cases) {
        TdxBarItem* item = c.link->Item();
        // The state goes on both the manager and the item before the menu is filled, and comes off
        // both at the end of the round. The checks in between are EXPECTs, so a mismatch does not
        // skip the clearing and the code after the loop is back at run time.
        if (c.designing) {
            f.manager->SetComponentState(csDesigning);
            item->SetComponentState(csDesigning);
        }
        // Drops what the previous round left selected, so that the menu is opened for this case's
        // link alone.
        f.designer.Clear();
        f.ShowMenu(c.link);
        EXPECT_EQ(CaptionsOf(f.PopupLinks()), c.expected) << c.name;
        if (c.designing) {
            EXPECT_EQ(f.Entry(L"View&Levels"), nullptr) << c.name;
            f.manager->ClearComponentState(csDesigning);
            item->ClearComponentState(csDesigning);
        }
    }
    // No action 8 at run time, with any helper.
    EXPECT_EQ(f.Link(f.effects, 0)->AllowedActions() & dxBarActionBit(caViewLevels), 0);
}

TEST(LinkMenu, BeginAGroupIsDisabledOnTheFirstLinkOfAToolbar) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    // Index 0 has no link before it to be parted from, so the entry is expected to be disabled
    // there; index 2 has two, so it is enabled.
    for (int index : {0, 2}) {
        f.ShowMenu(f.Link(f.transport, index));
        TdxBarItem* entry = f.Entry(L"Begin a &Group");
        ASSERT_NE(entry, nullptr) << index;
        EXPECT_EQ(entry->GetEnabled(), index > 0) << index;
    }
}

TEST(LinkMenu, DeleteAtRunTimeRemovesTheLinkAndKeepsItsItem) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 1);
    // Taken before the deletion, because the link must not be used afterwards. The item stays
    // valid and can still be asked for its links.
    TdxBarItem* item = link->Item();
    f.ShowMenu(link);
    // In place before the click, so that a question asked during the deletion would be recorded
    // and fail the last check.
    const TDialogScript script;
    f.controller->PopupEntryClick(f.Entry(L"&Delete"));
    // The toolbar had three links. The deleted one was the item's only link, so the item now
    // counts none although it still exists.
    EXPECT_EQ(f.effects->ItemLinks()->Count(), 2);
    EXPECT_EQ(item->GetLinkCount(), 0);
    EXPECT_EQ(f.controller->PopupLink, nullptr) << "the gone link is forgotten";
    EXPECT_EQ(f.controller->CurrentSelection, nullptr);
    EXPECT_TRUE(script.MessageBoxes().empty());
}

TEST(LinkMenu, ResetDropsTheLinksUserSettings) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 2);
    // Copied now because the next lines cover the item's caption with the link's own; the copy is
    // what the caption must fall back to.
    const std::wstring itemCaption = link->Item()->Caption();
    link->SetUserCaption(L"Mine");
    link->SetUserPaintStyle(psCaption);
    // Both settings must be in force before the reset, or a reset that does nothing would pass as
    // well.
    ASSERT_EQ(link->Caption(), L"Mine");
    ASSERT_EQ(link->PaintStyle(), psCaption);
    ASSERT_TRUE(f.PressOn(link, VK_RBUTTON));
    ASSERT_NE(f.controller->Popup, nullptr);
    auto* styleEntry = dynamic_cast<TdxBarButton*>(f.Entry(kPaintStyles[1]));
    ASSERT_NE(styleEntry, nullptr);
    EXPECT_TRUE(styleEntry->Down()) << "the user paint style is shown";
    // A real click on "&Reset".
    TdxBarCustomizingPopup* popup = f.controller->Popup;
    // The click needs the link, since the control and its rectangle hang on the link and not on
    // the item. The next line confirms that the first entry is the reset.
    TdxBarItemLink* reset = popup->ItemLinks()->GetItem(0);
    ASSERT_EQ(reset->Item()->Caption(), L"&Reset");
    ASSERT_NE(reset->Control(), nullptr);
    const TPoint p = popup->ClientToScreen(Centre(reset->Control()->GetItemRect()));
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{p.x, p.y}));
    // Lets the popup handle the mouse move before the button goes down.
    EXPECT_TRUE(PumpApplicationUntilIdle());
    ASSERT_TRUE(testsupport::PressLeftButton(true) && testsupport::PressLeftButton(false));
    // The click closes the menu through the message loop, so the popup pointer is not used from
    // here on; only the controller's field is read.
    PumpApplicationUntil([&f] { return f.controller->Popup == nullptr; }, 2000);
    // Zero means the link has no settings of its own left, so its caption and paint style are the
    // item's again.
    EXPECT_EQ(link->UserDefine(), 0);
    EXPECT_EQ(link->Caption(), itemCaption);
    EXPECT_EQ(link->PaintStyle(), link->Item()->PaintStyle());
    EXPECT_EQ(f.controller->Popup, nullptr) << "the menu closed";
}

TEST(LinkMenu, APaintStyleChosenOrResetGivesTheButtonItsNewWidth) {
    // A button with a glyph and a long caption: 23 pixels wide with the
    // glyph alone, 133 with its text alone, 152 with both.
    struct Step {
        const wchar_t* entry;
        int width;
    } const steps[] = {
        {L"&Text Only (Always)", 133},
        {L"Image &and Text", 152},
        {L"Defa&ult style", 23},
        {L"Image &and Text", 152},
        {L"&Reset", 23},
    };
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 2);
    TBitmap glyph;
    glyph.SetSize(16, 16);
    glyph.Canvas()->Brush()->SetColor(clBlue);
    glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    link->Item()->SetGlyph(&glyph);
    // Set on the item and not as the link's user caption, so the reset in the last step leaves the
    // long caption in place.
    link->Item()->SetCaption(L"Normalize the volume");
    // The starting point: with the default style the long caption adds nothing to the width,
    // because only the glyph is shown.
    ASSERT_EQ(link->ItemRect().right - link->ItemRect().left, 23);
    // The steps are a chain on one link, each starting from the style the step before it left.
    // "Image &and Text" comes twice so that the default style and the reset both have to bring the
    // width from 152 back to 23; a reset straight after the default style would start at 23 and
    // prove nothing.
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step.entry)));
        f.ShowMenu(link);
        TdxBarItem* entry = f.Entry(step.entry);
        ASSERT_NE(entry, nullptr);
        f.controller->PopupEntryClick(entry);
        // The new width appears in the item rectangle only after the toolbar has been laid out
        // again, so pending messages are handled before it is measured.
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(link->ItemRect().right - link->ItemRect().left, step.width);
        // PopupEntryClick is called directly, without a click on the popup's window, so the popup
        // can still be open here. It is freed so that the next step opens a fresh one.
        if (f.controller->Popup) f.controller->Popup->Free();
    }
}

TEST(LinkMenu, TheNameEditRenamesTheLinkAndRefusesABlankName) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 0);
    const std::wstring itemCaption = link->Item()->Caption();
    f.ShowMenu(link);
    auto* edit = dynamic_cast<TdxBarEdit*>(f.Entry(L"&Name:"));
    ASSERT_NE(edit, nullptr);

    // The handle is kept because the controller may drop the popup while the message is handled.
    // IsWindowVisible returns false for a hidden window and for a destroyed one, so the later
    // check holds either way.
    HWND popup = f.controller->Popup->Handle();

    {
        // The script lives only for this block, so its single message belongs to the blank name.
        // The second half of the test starts its own script with an empty list.
        TDialogScript script;
        // Setting the text applies the name at once: the message box is already recorded when the
        // call returns, with no pumping in between.
        edit->SetText(L"");
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_EQ(script.MessageBoxes()[0].Text, L"A command name cannot be blank. Please enter a name.");
        EXPECT_EQ(script.MessageBoxes()[0].Flags & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(link->Caption(), itemCaption) << "nothing changes";
        EXPECT_EQ(link->UserDefine(), 0);
        EXPECT_FALSE(IsWindowVisible(popup)) << "the popup closed";
    }
    // The first popup has to be gone before the menu is shown again, or the lookup below could
    // find the old entries.
    PumpApplicationUntil([&f] { return f.controller->Popup == nullptr; }, 2000);

    f.ShowMenu(link);
    // Looked up again because the earlier pointer belongs to the entries of the popup that has
    // closed.
    edit = dynamic_cast<TdxBarEdit*>(f.Entry(L"&Name:"));
    ASSERT_NE(edit, nullptr);
    const TDialogScript script;
    edit->SetText(L"Renamed");
    EXPECT_TRUE(script.MessageBoxes().empty());
    EXPECT_EQ(link->Caption(), L"Renamed");
    EXPECT_EQ(link->UserCaption(), L"Renamed") << "at run time the link's own caption";
    EXPECT_EQ(link->Item()->Caption(), itemCaption);
}

// While the name edit has the focus the popup is topmost and the menu of
// the link sits directly behind it; when the edit loses the focus the
// popup is topmost no more.
TEST(LinkMenu, TheNameEditInFocusKeepsThePopupTopmostWithTheLinksMenuBehindIt) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarSubMenuControl* menuWindow = f.OpenFileMenu();
    ASSERT_NE(menuWindow, nullptr);
    TdxBarItemLink* link = f.file->ItemLinks()->GetItem(1);
    ASSERT_TRUE(f.PressOn(link, VK_RBUTTON));
    ASSERT_NE(f.controller->Popup, nullptr);
    ASSERT_EQ(f.controller->PopupLink, link);
    HWND popup = f.controller->Popup->Handle();
    HWND menuHandle = menuWindow->Handle();
    const auto topmost = [](HWND wnd) { return (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    // Another topmost window slipped in between the popup and the menu.
    HWND other = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0,
                                 20, 20, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    // Shown without activation, so that the helper window does not take the activation from the
    // open menus.
    ShowWindow(other, SW_SHOWNOACTIVATE);
    // The second argument of SetWindowPos is the window that ends up directly above the one being
    // moved. This call puts the other window under the popup and the next puts the menu under the
    // other window, giving popup, other, menu from top to bottom.
    SetWindowPos(other, popup, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // SWP_NOOWNERZORDER keeps the menu's owner window where it is while the menu itself is moved.
    SetWindowPos(menuHandle, other, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // GW_HWNDPREV is the next window above. Unless something really stands between the two, the
    // check after the click would hold without the edit having done anything.
    EXPECT_TRUE(PumpApplicationUntil([&] { return GetWindow(menuHandle, GW_HWNDPREV) != popup; }, 2000))
        << "the other window between the popup and the menu";

    TdxBarItemLinks* entries = f.controller->Popup->ItemLinks();
    TdxBarItemLink* nameLink = nullptr;
    // Entry would return only the item, but PressOn needs the link, so the popup's links are
    // searched here.
    for (int i = 0; i < entries->Count(); ++i)
        if (entries->GetItem(i)->Item() && entries->GetItem(i)->Item()->Caption() == L"&Name:")
            nameLink = entries->GetItem(i);
    ASSERT_NE(nameLink, nullptr);
    // A real left click puts the focus into the name edit, which is what sets off the reordering
    // waited for next.
    ASSERT_TRUE(f.PressOn(nameLink, VK_LBUTTON));
    // The reordering need not be finished when the click returns, hence the wait of up to 5000 ms.
    ASSERT_TRUE(PumpApplicationUntil([&] { return GetWindow(menuHandle, GW_HWNDPREV) == popup; }, 5000))
        << "the link's menu directly behind the popup";
    EXPECT_TRUE(topmost(popup));
    EXPECT_TRUE(topmost(menuHandle));
    // The same neighbourhood seen from the other side: the window directly below the popup is the
    // menu.
    EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), menuHandle);

    // The edit gives the focus up: the popup is no longer topmost.
    HWND editor = GetFocus();
    ASSERT_NE(editor, nullptr);
    // The message is sent straight to the editor, so its focus-loss handling runs without another
    // window having to take the focus.
    SendMessageW(editor, WM_KILLFOCUS, 0, 0);
    // Losing the focus may close the popup altogether, so a destroyed window counts as well as one
    // that has lost the topmost style. IsWindow is asked first, so the style is read from a live
    // window only.
    EXPECT_TRUE(PumpApplicationUntil([&] { return !IsWindow(popup) || !topmost(popup); }, 5000));
    // Created without a parent or owner, so no other window takes it down and the test has to
    // destroy it.
    DestroyWindow(other);
    f.ClosePopup();
}

// A change made through the menu spreads to the other selected objects: an
// item selected for its only link passes it to that link; an item with two
// links and the link being customized itself take nothing more.
TEST(LinkMenu, EntriesApplyTheirChangeToTheWholeSelection) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 1);
    TdxBarItemLink* companion = f.Link(f.transport, 1);
    TdxBarItemLink* twice = f.Link(f.transport, 2);
    // This gives the item its second link, so the item no longer stands for one particular link.
    f.large->ItemLinks()->AddItem(twice->Item());
    f.ShowMenu(link);
    // The items are added after the menu is open, next to the link that ShowMenu selected.
    for (TdxBarItemLink* selected : {companion, twice}) f.designer.Add(selected->Item());

    f.controller->PopupEntryClick(f.Entry(L"Begin a &Group"));
    EXPECT_TRUE(link->BeginGroup());
    EXPECT_TRUE(companion->BeginGroup()) << "copied from the popup link";
    EXPECT_FALSE(twice->BeginGroup()) << "an item with two links takes nothing";

    // All three links get a caption of their own, so the reset has something to drop on each. The
    // link whose item has two links must keep its caption, which shows that it was left out.
    for (TdxBarItemLink* each : {link, companion, twice}) each->SetUserCaption(L"Own");
    f.controller->PopupEntryClick(f.Entry(L"&Reset"));
    EXPECT_EQ(link->UserDefine(), 0);
    EXPECT_EQ(companion->UserDefine(), 0);
    EXPECT_NE(twice->UserDefine(), 0);

    // At design time the name edit renames the item, and the selected
    // companion's item with it.
    f.manager->SetComponentState(csDesigning);
    link->Item()->SetComponentState(csDesigning);
    // The menu is opened again because the entry differs by state: "&Name:" at run time edits the
    // link, "&Caption:" at design time edits the item.
    f.ShowMenu(link);
    f.designer.Add(companion->Item());
    auto* edit = dynamic_cast<TdxBarEdit*>(f.Entry(L"&Caption:"));
    ASSERT_NE(edit, nullptr);
    edit->SetText(L"Designed");
    EXPECT_EQ(link->Item()->Caption(), L"Designed");
    EXPECT_EQ(link->UserDefine(), 0) << "the item, not the link";
    EXPECT_EQ(companion->Item()->Caption(), L"Designed");
    // Both designing states come off before the fixture is torn down, so that teardown runs as at
    // run time.
    link->Item()->ClearComponentState(csDesigning);
    f.manager->ClearComponentState(csDesigning);
}

// ---------------------------------------------------------------------------
// View levels and button groups
// ---------------------------------------------------------------------------

TEST(LinkMenu, ApplyViewLevelsTogglesSetsAllOrSetsASingleLevel) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 0);
    // Set by hand, with no menu open: ApplyViewLevels takes the link it changes from this field.
    f.controller->PopupLink = link;
    constexpr TdxBarItemRealViewLevels all = dxBarAllViewLevels;
    struct Case {
        TdxBarItemRealViewLevels before;
        int value;
        TdxBarItemRealViewLevels after;
    };
    // The cases divide the values into ranges: 0 to 4 toggle the bit with that number, 5 sets all
    // levels, 6 to 10 leave only level value - 6, and 11 again gives all. So 4 turns 1 into 1 | 16
    // = 17, while 10 turns 1 into 1 << 4 = 16.
    const Case cases[] = {
        {all, 0, all & ~1},         {0, 0, 1},   {1, 4, 1 | 16},
        {all, 2, all & ~4},         {3, 5, all}, {all, 6 + ivlLargeControlOnly, 1 << ivlLargeControlOnly},
        {all, 6, 1},                {1, 10, 16}, {all, 11, all},
    };
    for (const Case& c : cases) {
        // Set anew each time, so no case depends on the result of the one before.
        link->SetViewLevels(c.before);
        f.controller->ApplyViewLevels(c.value);
        EXPECT_EQ(link->ViewLevels(), c.after) << "value " << c.value << " from " << int(c.before);
    }
}

// A button whose control can show every view level.
class TAllLevelsButton : public TdxBarButton {
    AE_CLASS(TAllLevelsButton, TdxBarButton)
public:
    explicit TAllLevelsButton(TComponent* owner) : TdxBarButton(owner) {}
};

class TAllLevelsControl : public TdxBarButtonControl {
    AE_CLASS(TAllLevelsControl, TdxBarButtonControl)
    AE_CONSTRUCTORS(TAllLevelsControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TAllLevelsControl(TdxBarItemLink* link) : TdxBarButtonControl(link) {}
    // Replaces the base control's answer, so that a link shown by this control is not limited in
    // the levels it can have.
    TdxBarItemViewLevels GetPossibleViewLevels() override { return dxBarAllViewLevels; }
};

// A helper that offers every action and the detailed view levels.
class TAllActionsHelper : public TCustomdxBarControlDesignHelper {
    AE_CLASS(TAllActionsHelper, TCustomdxBarControlDesignHelper)
public:
    TAllActionsHelper() = default;
    bool IsViewLevelsDetailed() override { return detailed; }
    // An empty set of unsupported actions, so the helper holds nothing back, the view levels
    // included.
    TdxBarCustomizingActions GetUnsupportedActions() override { return 0; }
    // Static because the controller is given the helper's class and not an object: the test has no
    // instance on which to set the flag.
    static inline bool detailed = false;
};

TEST(LinkMenu, TheViewLevelEntriesOfAHelperThatAllowsThem) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    // The controller can outlive the fixture, so this registration and the item registration on
    // the next line must both be undone at the end of the test, or later tests would see them.
    f.controller->RegisterDesignHelper(TdxBarControl::StaticClass(), TAllActionsHelper::StaticClass());
    // Registered before the item gets a link on a visible bar, because the registration decides
    // which control class is created for it.
    dxBarRegisterItem(TAllLevelsButton::StaticClass(), TAllLevelsControl::StaticClass(), false);
    auto* item = f.NewButton<TAllLevelsButton>(L"Levels");
    TdxBar* bar = f.NewBar(3);
    TdxBarItemLink* link = bar->ItemLinks()->AddItem(item);
    bar->SetVisible(true);
    // The control appears only once the bar is shown, so it is waited for.
    PumpApplicationUntil([link] { return link->Control() != nullptr; }, 2000);
    ASSERT_NE(link->Control(), nullptr);
    // Confirms that the registered control was created and not the ordinary button control, whose
    // possible levels may be fewer.
    ASSERT_NE(dynamic_cast<TAllLevelsControl*>(link->Control()), nullptr) << link->Control()->ClassName();
    f.manager->SetComponentState(csDesigning);
    item->SetComponentState(csDesigning);

    for (bool detailed : {false, true}) {
        // Set before ShowMenu, because the helper is asked for it while the menu is being filled.
        TAllActionsHelper::detailed = detailed;
        link->SetViewLevels(dxBarAllViewLevels);
        f.ShowMenu(link);
        auto* levels = dynamic_cast<TdxBarSubItem*>(f.Entry(L"View&Levels"));
        ASSERT_NE(levels, nullptr) << detailed;
        const Captions captions = CaptionsOf(levels->ItemLinks());
        EXPECT_EQ(captions.back(), L"ivlControlOnly ONLY") << detailed;
        // Without details the list holds only the ONLY entries, so it starts with one of them.
        // With details the toggles and "All" come in as well, and the list starts with a toggle.
        EXPECT_EQ(captions.front(), detailed ? L"ivlLargeIconWithText" : L"ivlLargeIconWithText ONLY");
        EXPECT_EQ(EntryOf(levels->ItemLinks(), L"All") != nullptr, detailed);

        auto* single = dynamic_cast<TdxBarButton*>(EntryOf(levels->ItemLinks(), L"ivlLargeControlOnly ONLY"));
        ASSERT_NE(single, nullptr);
        // The submenu stays open on a click, so the entries have to show the new levels in place.
        EXPECT_FALSE(single->CloseSubMenuOnClick());
        f.controller->PopupEntryClick(single);
        EXPECT_EQ(link->ViewLevels(), 1 << ivlLargeControlOnly) << detailed;
        if (detailed) {
            // The toggles show the levels now set.
            auto* toggle = dynamic_cast<TdxBarButton*>(EntryOf(levels->ItemLinks(), L"ivlLargeControlOnly"));
            auto* other = dynamic_cast<TdxBarButton*>(EntryOf(levels->ItemLinks(), L"ivlSmallIcon"));
            ASSERT_TRUE(toggle && other);
            EXPECT_TRUE(toggle->Down());
            EXPECT_FALSE(other->Down());
            // The toggle found before this click is checked again after it without a new lookup:
            // the existing entries are updated and not rebuilt.
            f.controller->PopupEntryClick(EntryOf(levels->ItemLinks(), L"All"));
            EXPECT_EQ(link->ViewLevels(), dxBarAllViewLevels);
            EXPECT_TRUE(other->Down());
        } else {
            EXPECT_TRUE(single->Down()) << "the single level now set is down";
        }
        f.ClosePopup();
    }
    f.controller->HelperClasses()->Unregister(TdxBarControl::StaticClass(), TAllActionsHelper::StaticClass());
    item->ClearComponentState(csDesigning);
    f.manager->ClearComponentState(csDesigning);
    // The item goes before its class is unregistered, so that no item of an unregistered class is
    // left alive.
    item->Free();
    dxBarUnregisterItem(TAllLevelsButton::StaticClass());
}

TEST(LinkMenu, GroupingStartsAtTheFirstSelectedLinkOrElseAtThePopupLink) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLinks* links = f.effects->ItemLinks();
    f.controller->PopupLinks = links;
    // The popup link is the last of the three, away from the links the cases select, so a change
    // there shows that the fallback was used.
    f.controller->PopupLink = links->GetItem(2);
    struct Case {
        const char* name;
        std::vector<int> selected;
        int value;
        std::vector<TdxBarButtonGroupPosition> after;
    };
    // With nothing selected, value 3 starts a group at the popup link, index 2. With links 0 and 1
    // selected it gives start and member to those two and leaves index 2 alone.
    const Case cases[] = {
        {"group, nothing selected", {}, 3, {bgpNone, bgpNone, bgpStart}},
        {"group two", {0, 1}, 3, {bgpStart, bgpMember, bgpNone}},
        {"ungroup them", {0, 1}, 4, {bgpNone, bgpNone, bgpNone}},
        {"member", {}, 2, {bgpNone, bgpNone, bgpMember}},
    };
    for (const Case& c : cases) {
        // Every link starts outside a group, so each case is judged on its own change.
        for (int i = 0; i < links->Count(); ++i) links->GetItem(i)->SetButtonGroup(bgpNone);
        f.designer.Clear();
        for (int index : c.selected) f.designer.Add(links->GetItem(index)->Item());
        f.controller->ApplyButtonGroup(c.value);
        std::vector<TdxBarButtonGroupPosition> after;
        for (int i = 0; i < links->Count(); ++i) after.push_back(links->GetItem(i)->ButtonGroup());
        EXPECT_EQ(after, c.after) << c.name;
    }
}

TEST(LinkMenu, TheControllerForgetsTheManagerOfAPopupOnceTheManagerIsGone) {
    // Declared outside the block so that the pointer can still be compared after the fixture, and
    // the manager with it, is gone.
    TdxBarDesignController* controller = nullptr;
    {
        LinkMenuFixture f;
        ASSERT_TRUE(f.ActivateKeys());
        f.ShowMenu(f.Link(f.effects, 1));
        ASSERT_EQ(f.controller->PopupManager, f.manager);
        // Only the popup is closed here; forgetting the manager is left to the end of the block.
        f.ClosePopup();
        controller = f.controller;
    }
    // Compared before it is dereferenced: if the controller had gone with the manager, the ASSERT
    // would return here and the reads below would not touch a freed object.
    ASSERT_EQ(dxBarExistingDesignController(), controller) << "the controller outlives the manager";
    EXPECT_EQ(controller->PopupManager, nullptr);
    EXPECT_EQ(controller->PopupLinks, nullptr);
    EXPECT_EQ(controller->PopupBarControl, nullptr);
    EXPECT_EQ(controller->PopupLink, nullptr);
}

TEST(LinkMenu, AnEditorsEntryAddsANewItemAfterThePopupLink) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 0);
    f.manager->SetComponentState(csDesigning);
    link->Item()->SetComponentState(csDesigning);
    f.designer.Clear();
    f.ShowMenu(link);
    TdxBarItem* add = f.Entry(L"Add &Button");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->GetEnabled());
    add->Click();
    // Three links have become four, and the new one is at index 1, directly after the popup link
    // at index 0.
    ASSERT_EQ(f.effects->ItemLinks()->Count(), 4);
    TdxBarItemLink* added = f.Link(f.effects, 1);
    ASSERT_NE(added->Item(), nullptr);
    EXPECT_EQ(added->Item()->ClassType(), TdxBarButton::StaticClass());
    EXPECT_EQ(added->Item()->Caption(), L"New Button");
    // Owned by the form like a component placed there by hand, so the form frees it and the test
    // does not have to.
    EXPECT_EQ(added->Item()->Owner(), f.form.get());
    EXPECT_GE(f.manager->ItemList()->IndexOf(added->Item()), 0) << "a user item of the manager";
    link->Item()->ClearComponentState(csDesigning);
    f.manager->ClearComponentState(csDesigning);
}

// ---------------------------------------------------------------------------
// Presses and popups that show nothing
// ---------------------------------------------------------------------------

TEST(LinkMenu, ARightPressOnAMenuEntryOutsideCustomizingShowsNoPopup) {
    LinkMenuFixture f;
    // The fixture starts in customizing mode, so it is switched off before the menu is opened.
    f.manager->SetCustomizing(false);
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarSubMenuControl* menuWindow = f.OpenFileMenu();
    ASSERT_NE(menuWindow, nullptr);
    // The press may close and free the menu window. The watcher tells at the end whether the
    // pointer can still be used for CloseUp.
    const TcxObjectLife menuLife(menuWindow);
    const int items = f.controller->MenuItems()->Count();
    ASSERT_TRUE(f.PressOn(f.file->ItemLinks()->GetItem(0), VK_RBUTTON));
    EXPECT_EQ(f.controller->Popup, nullptr);
    // An unchanged count shows that no entries were built, not merely that no popup appeared.
    EXPECT_EQ(f.controller->MenuItems()->Count(), items);
    if (menuLife.Alive()) menuWindow->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(LinkMenu, APopupWhoseFillAddsNothingIsNotShownAndDisturbsNoOpenMenu) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    f.manager->SetCustomizing(false);
    // The toolbars menu is open with its items.
    f.controller->ShowToolbarsPopup(f.manager, Window(f.effects)->GetPainter());
    EXPECT_TRUE(PumpApplicationUntilIdle());
    const int items = f.controller->MenuItems()->Count();
    ASSERT_GT(items, 0);
    // Counts the calls, which tells a fill that ran and added nothing from a fill that was never
    // called.
    int fills = 0;
    f.controller->ShowPopup(
        f.manager, Window(f.effects)->GetPainter(), f.Link(f.effects, 0), Window(f.effects),
        [&fills](TObject*, TdxBarItemLinks*) { ++fills; }, nullptr);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(f.controller->Popup, nullptr) << "nothing shown";
    // The toolbars menu's entries are in the same list, so they may be cleared only once the new
    // popup turns out to have entries of its own.
    EXPECT_EQ(f.controller->MenuItems()->Count(), items) << "the open menu keeps its entries";
    EXPECT_EQ(f.controller->PopupBarControl, nullptr);

    // A fill that adds an entry shows a popup, which takes the place of the
    // earlier menus' items.
    f.controller->ShowPopup(
        f.manager, Window(f.effects)->GetPainter(), f.Link(f.effects, 0), Window(f.effects),
        [&f](TObject*, TdxBarItemLinks* links) {
            f.controller->AddPopupEntry(links, TdxBarButton::StaticClass(), false, nullptr, nullptr, L"One");
        },
        nullptr);
    ASSERT_NE(f.controller->Popup, nullptr);
    EXPECT_EQ(CaptionsOf(f.PopupLinks()), Captions{L"One"});
    // Exactly one: the toolbars menu's entries were removed when this popup took over, so they do
    // not add up.
    EXPECT_EQ(f.controller->MenuItems()->Count(), 1);
    f.ClosePopup();
}

// ---------------------------------------------------------------------------
// Leaks
// ---------------------------------------------------------------------------

BOOL CALLBACK CountWindow(HWND wnd, LPARAM count) {
    // The counter arrives through the LPARAM, and returning TRUE keeps the enumeration going to
    // the next window.
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(wnd, CountWindow, count);
    return TRUE;
}

// Covers the windows of the calling thread, hidden ones included, so a window left behind without
// being shown is found too.
int ThreadWindowCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST(LinkMenu, AHundredRoundsOfSelectMenuAndCloseLeaveNothingBehind) {
    LinkMenuFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    struct Counts {
        int windows, gdi, menuItems, managerItems, formComponents, managerComponents;
    };
    // The values are in the order of the members of Counts, because the aggregate is filled by
    // position and all of them are ints: a swap would go unnoticed by the compiler.
    const auto counts = [&f] {
        return Counts{ThreadWindowCount(),
                      static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)),
                      f.controller->MenuItems()->Count(),
                      f.manager->ItemList()->Count(),
                      f.form->ComponentCount(),
                      f.manager->ComponentCount()};
    };
    // Odd rounds use the effects toolbar and even ones the transport toolbar, while i % 3 walks
    // through the links. Round 1 takes effects 1, round 2 transport 2, round 3 effects 0, so six
    // rounds in a row reach all six links.
    const auto round = [&f](int i) {
        TdxBarItemLink* link = f.Link(i % 2 ? f.effects : f.transport, i % 3);
        f.ShowMenu(link);
        // Read before closing, because ClosePopup is expected to set the field back to null.
        const bool shown = f.controller->Popup != nullptr;
        f.ClosePopup();
        return shown && f.controller->Popup == nullptr;
    };
    // One round runs before the first count, so that whatever is created once and then kept is
    // already there and is not taken for a leak.
    ASSERT_TRUE(round(0));
    const Counts before = counts();
    for (int i = 1; i <= 100; ++i) ASSERT_TRUE(round(i)) << i;
    const Counts after = counts();
    // The counts must match exactly, so even a single object left behind in the hundred rounds
    // fails the test.
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.menuItems, before.menuItems);
    EXPECT_EQ(after.managerItems, before.managerItems);
    EXPECT_EQ(after.formComponents, before.formComponents);
    EXPECT_EQ(after.managerComponents, before.managerComponents);
}

}  // namespace linkmenu_test
