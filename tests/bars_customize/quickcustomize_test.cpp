// Quick customization under the real pointer, drawn by the Office11
// painter: the more-buttons popup of a shortened toolbar's mark, its "&Add
// or Remove Buttons" menu (check entries that show and hide links and keep
// the menu open, their check areas, a mark or the glyph checked, in every
// style, "&Reset Toolbar" with its question, "&Customize..."), the popup's
// place against the mark on the screen and its frame that neither moves nor
// sizes, the list of toolbars of a right click on a toolbar and on an empty
// dock site, the popup closing on Alt and on a click outside, and the
// windows, handles and internal items a hundred rounds leave.
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"

#include "../support/quickform.h"
#include "../support/toolbarfixture.h"

#include "../support/barsenvironment.h"
#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "../support/screenpixels.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace quickcustomize_test {

using namespace toolbar_fixture;
using testsupport::SameRect;

using quick_fixture::QuickForm;

// What a menu shows, one string per link: a check entry as "[x] caption"
// or "[ ] caption" (for the toolbar link it stands for), a command entry
// by its caption; "|" before an entry that begins a group.
std::vector<std::wstring> Entries(TdxBarItemLinks* links) {
    std::vector<std::wstring> entries;
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* link = links->GetItem(i);
        std::wstring text = link->BeginGroup() ? L"|" : L"";
        if (auto* data = dynamic_cast<TdxBarItemLink*>(link->Data()); data && dynamic_cast<TdxBarQuickCustItem*>(link->Item()))
            text += (data->Visible() ? L"[x] " : L"[ ] ") + data->Caption();
        else if (auto* button = dynamic_cast<TdxBarButton*>(link->Item()); button && dxBarIsCheckedStyle(button->ButtonStyle()))
            text += (button->Down() ? L"[x] " : L"[ ] ") + link->Caption();
        else
            text += link->Caption();
        entries.push_back(text);
    }
    return entries;
}

BOOL CALLBACK CollectToolbarsPopup(HWND wnd, LPARAM data) {
    if (auto* popup = dynamic_cast<TdxBarToolbarsPopup*>(FindControl(wnd)); popup && IsWindowVisible(wnd))
        *reinterpret_cast<TdxBarToolbarsPopup**>(data) = popup;
    return TRUE;
}

// The shown list of toolbars; nil when none shows.
TdxBarToolbarsPopup* ShownToolbarsPopup() {
    TdxBarToolbarsPopup* popup = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), CollectToolbarsPopup, reinterpret_cast<LPARAM>(&popup));
    return popup;
}

TRect ScreenRect(HWND wnd) {
    RECT r{};
    GetWindowRect(wnd, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

// ---------------------------------------------------------------------------
// The mark's popup and its menu
// ---------------------------------------------------------------------------

TEST(QuickCustomization, TheMarkPopupListsTheLinksThatDidNotFitThenTheCustomizeMenu) {
    struct Case {
        const char* what;
        bool allowQuick, allowReset, canCustomize;
        std::vector<std::wstring> popup, menu;
    };
    const std::vector<std::wstring> checks{L"[x] B0", L"[x] B1", L"[x] B2", L"[x] B3", L"[x] B4", L"[x] B5"};
    auto with = [&](std::vector<std::wstring> tail) {
        std::vector<std::wstring> all = checks;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Case cases[] = {
        {"everything allowed", true, true, true, {L"B4", L"B5", L"|&Add or Remove Buttons"},
         with({L"|&Reset Toolbar", L"&Customize..."})},
        {"a bar that cannot be reset", true, false, true, {L"B4", L"B5", L"|&Add or Remove Buttons"},
         with({L"|&Customize..."})},
        {"a manager that does not customize", true, true, false, {L"B4", L"B5", L"|&Add or Remove Buttons"},
         with({L"|&Reset Toolbar"})},
        {"no quick customizing: only the links", false, true, true, {L"B4", L"B5"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuickForm f;
        ASSERT_TRUE(f.Activate());
        f.tools->SetAllowQuickCustomizing(c.allowQuick);
        f.tools->SetAllowReset(c.allowReset);
        f.manager->SetCanCustomize(c.canCustomize);
        ASSERT_TRUE(f.ShortenTools(2));
        TdxBarQuickControl* popup = f.ClickMark();
        ASSERT_NE(popup, nullptr) << "a click on the mark opens the popup";
        EXPECT_EQ(Window(f.tools)->GetMarkDrawState(), 2);
        EXPECT_TRUE(IsWindowVisible(popup->Handle()));
        EXPECT_EQ(Entries(popup->ItemLinks()), c.popup);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(popup->ItemLinks()->GetItem(i)->GetOriginalItemLink(), f.tools->ItemLinks()->GetItem(4 + i))
                << "a copy runs as its toolbar link";
        if (!c.allowQuick) continue;
        TdxBarSubMenuControl* menu = f.OpenCustomizeMenu(popup);
        ASSERT_NE(menu, nullptr) << "the entry opens its menu";
        EXPECT_EQ(Entries(menu->ItemLinks()), c.menu);
    }
}

TEST(QuickCustomization, ACheckEntryShowsOrHidesItsLinkAndTheMenuStaysOpen) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(f.ShortenTools(2));
    TdxBarQuickControl* popup = f.ClickMark();
    ASSERT_NE(popup, nullptr);
    TdxBarSubMenuControl* menu = f.OpenCustomizeMenu(popup);
    ASSERT_NE(menu, nullptr);
    TcxObjectLife menuLife(menu);
    TdxBarItemLink* link = f.tools->ItemLinks()->GetItem(1);
    auto* entry = dynamic_cast<TdxBarQuickCustItemControl*>(menu->ItemLinks()->GetItem(1)->Control());
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->DataLink(), link);
    EXPECT_EQ(entry->GetCaption(), L"B1") << "the entry shows its link's caption";
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "shown again" : "hidden");
        ASSERT_TRUE(f.ClickControl(menu, entry));
        EXPECT_EQ(link->Visible(), visible);
        EXPECT_EQ(link->GetVisibleIndex() != -1, visible) << "the toolbar follows at once";
        ASSERT_TRUE(menuLife.Alive()) << "the menu stays open";
        EXPECT_TRUE(IsWindowVisible(menu->Handle()));
        EXPECT_EQ(entry->IsChecked(), visible);
    }
}

// A group disabled while the mark's popup is open disables its items
// without a refresh of the manager's bars: the popup stays open and its
// copies of the items show disabled.
TEST(QuickCustomization, AGroupDisabledWhileThePopupIsOpenLeavesItOpenWithItsItemsDisabled) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(f.ShortenTools(2));
    TdxBarGroup* group = f.manager->AddGroup();
    for (int i : {4, 5}) group->Add(f.tools->ItemLinks()->GetItem(i)->Item());
    TdxBarQuickControl* popup = f.ClickMark();
    ASSERT_NE(popup, nullptr);
    TcxObjectLife popupLife(popup);
    ASSERT_EQ(dxBarDesignController()->QuickPopup, popup);
    group->SetEnabled(false);
    ASSERT_TRUE(popupLife.Alive());
    EXPECT_EQ(dxBarDesignController()->QuickPopup, popup);
    EXPECT_TRUE(IsWindowVisible(popup->Handle()));
    for (int i : {0, 1}) {
        TdxBarItemLink* copy = popup->ItemLinks()->GetItem(i);
        EXPECT_FALSE(copy->Item()->Enabled()) << i;
        ASSERT_NE(copy->Control(), nullptr) << i;
        EXPECT_FALSE(copy->Control()->IsEnabled()) << i;
    }
    EXPECT_TRUE(f.tools->ItemLinks()->GetItem(0)->Item()->Enabled()) << "an item outside the group";
}

// The menu of "&Add or Remove Buttons" is on the popup level of the mark's
// popup, and its design object is the link that opened it.
TEST(QuickCustomization, TheAddOrRemoveMenuIsOnThePopupLevelWithItsOpenersLinkAsDesignObject) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    TdxBarQuickControl* popup = f.ClickMark();
    ASSERT_NE(popup, nullptr);
    TdxBarSubMenuControl* menu = f.OpenCustomizeMenu(popup);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(popup->IsPopupLevel());
    EXPECT_TRUE(menu->IsPopupLevel());
    ASSERT_NE(popup->GetSelectedControl(), nullptr);
    EXPECT_EQ(menu->GetDesignObject(), popup->GetSelectedControl()->ItemLink());
    EXPECT_EQ(menu->ParentBarControl(), popup);
}

// The joint between "&Add or Remove Buttons" and its open menu is filled in
// the bar's owner colour, as the flat style fills every joint: the
// toolbar gradient's colours go only to the joint of a sub-item on a bar
// that is not a quick-customization popup.
TEST(QuickCustomization, TheJointOfTheOpenAddOrRemoveEntryTakesTheOwnerColour) {
    QuickForm f;
    auto* sub = new TdxBarSubItem(f.form.get());
    sub->SetCaption(L"Sub");
    sub->ItemLinks()->AddItem(new TdxBarButton(f.form.get()));
    f.extra->ItemLinks()->AddItem(sub);
    ASSERT_TRUE(f.Activate());
    TdxBarQuickControl* popup = f.ClickMark();
    ASSERT_NE(popup, nullptr);
    TdxBarSubMenuControl* menu = f.OpenCustomizeMenu(popup);
    ASSERT_NE(menu, nullptr);
    TdxBarItemControl* entry = menu->SubItem;
    ASSERT_NE(dynamic_cast<TdxBarSubItemControl*>(entry), nullptr);
    ASSERT_EQ(entry->BarWindow(), popup);
    TdxBarItemLinks* extraLinks = f.extra->ItemLinks();
    TdxBarItemControl* onToolbar = extraLinks->GetItem(extraLinks->Count() - 1)->Control();
    ASSERT_NE(dynamic_cast<TdxBarSubItemControl*>(onToolbar), nullptr);
    auto* painter = dynamic_cast<TdxBarFlatPainter*>(popup->GetPainter());
    ASSERT_NE(painter, nullptr);
    LOGBRUSH owner{};
    GetObjectW(painter->GetManagerBarBrush(f.manager), sizeof(owner), &owner);
    const COLORREF light = ColorToRGB(Office11BackgroundLight()), dark = ColorToRGB(Office11BackgroundDark());
    // Without a Luna scheme the owner colour may equal the dark end; the
    // joint above the middle tells the two fills apart.
    ASSERT_NE(owner.lbColor, light);
    const TRect ownerR{0, 0, 40, 40};
    const struct {
        const char* what;
        TRect joint;
        COLORREF onToolbar;
    } joints[] = {{"below the middle", TRect{2, 30, 38, 40}, dark}, {"above the middle", TRect{2, 0, 38, 10}, light}};
    for (const auto& j : joints) {
        SCOPED_TRACE(j.what);
        testsupport::TDib dib(40, 40);
        painter->FillDropDownJoint(popup, dib.DC(), entry, j.joint, ownerR);
        EXPECT_TRUE(testsupport::Is(dib.At(20, j.joint.top + 5), owner.lbColor)) << "on the quick popup";
        painter->FillDropDownJoint(f.extra->Control(), dib.DC(), onToolbar, j.joint, ownerR);
        EXPECT_TRUE(testsupport::Is(dib.At(20, j.joint.top + 5), j.onToolbar)) << "on a toolbar";
    }
}

// The pixels of the check area of entry in menu, row by row, printed with
// its frame into dib.
std::vector<testsupport::TRgb> CheckAreaPixels(TdxBarSubMenuControl* menu, const testsupport::TDib& dib,
                                               TdxBarItemControl* entry) {
    RECT window{};
    GetWindowRect(menu->Handle(), &window);
    POINT origin{0, 0};
    ClientToScreen(menu->Handle(), &origin);
    TRect check = entry->GetItemRect();
    TRect content = check;
    menu->GetPainter()->CalcQuickCustCheckRect(entry, dib.DC(), check, content, false);
    std::vector<testsupport::TRgb> pixels;
    for (int y = check.top; y < check.bottom; ++y)
        for (int x = check.left; x < check.right; ++x)
            pixels.push_back(dib.At(x + origin.x - window.left, y + origin.y - window.top));
    return pixels;
}

// The black pixels (every channel below 48) of the check box of entry.
int CheckMarkPixels(TdxBarSubMenuControl* menu, const testsupport::TDib& dib, TdxBarItemControl* entry) {
    int black = 0;
    for (const testsupport::TRgb& p : CheckAreaPixels(menu, dib, entry)) black += std::max({p.r, p.g, p.b}) < 48;
    return black;
}

// The menu window printed with its frame.
std::unique_ptr<testsupport::TDib> PrintMenu(TdxBarSubMenuControl* menu) {
    RECT window{};
    GetWindowRect(menu->Handle(), &window);
    auto dib = std::make_unique<testsupport::TDib>(window.right - window.left, window.bottom - window.top);
    SendMessageW(menu->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib->DC()), PRF_NONCLIENT | PRF_CLIENT);
    return dib;
}

// "&Add or Remove Buttons" in each style a manager can choose, for links
// without and with a glyph (B0 hidden, B1 shown). Without a glyph, the check
// mark's strokes in the box of a shown link's entry and none in the box of a
// hidden one. With a glyph, both entries show it in the check area, a shown
// link's in the checked look: no check mark over it, and the two check
// areas differ beyond the glyph.
TEST(QuickCustomization, TheCheckAreaOfAnEntryShowsWhetherItsLinkIsShownInEveryStyle) {
    const COLORREF green = RGB(0, 160, 0);
    for (const bool withGlyph : {false, true})
        for (const TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11}) {
            SCOPED_TRACE(std::string(withGlyph ? "with a glyph, style " : "without a glyph, style ") +
                         std::to_string(static_cast<int>(style)));
            QuickForm f;
            f.manager->SetStyle(style);
            if (withGlyph) {
                TBitmap glyph;
                glyph.SetSize(16, 16);
                glyph.Canvas()->Brush()->SetColor(static_cast<TColor>(green));
                glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
                glyph.Canvas()->SetPixels(0, 15, clWhite);
                for (int i = 0; i < 2; ++i) f.tools->ItemLinks()->GetItem(i)->Item()->Glyph()->Assign(&glyph);
            }
            f.tools->ItemLinks()->GetItem(0)->SetVisible(false);
            ASSERT_TRUE(f.Activate());
            ASSERT_TRUE(f.ShortenTools(2));
            TdxBarQuickControl* popup = f.ClickMark();
            ASSERT_NE(popup, nullptr);
            TdxBarSubMenuControl* menu = f.OpenCustomizeMenu(popup);
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(Entries(menu->ItemLinks())[0], L"[ ] B0");
            ASSERT_EQ(Entries(menu->ItemLinks())[1], L"[x] B1");
            PumpApplicationFor(50);
            const std::unique_ptr<testsupport::TDib> dib = PrintMenu(menu);
            TdxBarItemControl* hiddenEntry = menu->ItemLinks()->GetItem(0)->Control();
            TdxBarItemControl* shownEntry = menu->ItemLinks()->GetItem(1)->Control();
            if (!withGlyph) {
                EXPECT_EQ(CheckMarkPixels(menu, *dib, hiddenEntry), 0) << "a mark on B0";
                EXPECT_GE(CheckMarkPixels(menu, *dib, shownEntry), 10) << "no mark on B1";
                continue;
            }
            const std::vector<testsupport::TRgb> hidden = CheckAreaPixels(menu, *dib, hiddenEntry);
            const std::vector<testsupport::TRgb> shown = CheckAreaPixels(menu, *dib, shownEntry);
            ASSERT_EQ(hidden.size(), shown.size());
            const auto greens = [&](const std::vector<testsupport::TRgb>& pixels) {
                return std::count_if(pixels.begin(), pixels.end(),
                                     [&](const testsupport::TRgb& p) { return testsupport::Is(p, green); });
            };
            EXPECT_GE(greens(hidden), 200) << "the glyph in a hidden link's entry";
            EXPECT_GE(greens(shown), 200) << "the glyph in a shown link's entry";
            EXPECT_EQ(CheckMarkPixels(menu, *dib, shownEntry), 0) << "a mark over B1's glyph";
            int differ = 0;
            for (size_t i = 0; i < shown.size(); ++i)
                differ += !testsupport::Is(shown[i], RGB(hidden[i].r, hidden[i].g, hidden[i].b)) &&
                          !testsupport::Is(shown[i], green) && !testsupport::Is(hidden[i], green);
            EXPECT_GE(differ, 20) << "checked and unchecked entries look the same around their glyphs";
        }
}

TEST(QuickCustomization, ResetToolbarAsksAndOnlyOKRestoresTheDesignedLinks) {
    for (const int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        QuickForm f;
        ASSERT_TRUE(f.Activate());
        f.tools->ItemLinks()->GetItem(0)->SetVisible(false);
        TdxBarQuickControl* popup = f.ClickMark();
        ASSERT_NE(popup, nullptr);
        TdxBarSubMenuControl* menu = f.OpenCustomizeMenu(popup);
        ASSERT_NE(menu, nullptr);
        TdxBarItemLinks* links = menu->ItemLinks();
        TdxBarItemLink* reset = links->GetItem(links->Count() - 2);
        ASSERT_EQ(reset->Caption(), L"&Reset Toolbar");
        TDialogScript script;
        script.AnswerMessageBox(answer);
        ASSERT_TRUE(f.ClickControl(menu, reset->Control()));
        ASSERT_TRUE(PumpApplicationUntil([&] { return !script.MessageBoxes().empty(); }));
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(script.MessageBoxes()[0].Text, L"Are you sure you want to reset the changes made to the 'Tools' toolbar?");
        EXPECT_EQ(f.tools->ItemLinks()->Count(), 6);
        EXPECT_EQ(f.tools->ItemLinks()->GetItem(0)->Visible(), answer == IDOK);
        EXPECT_EQ(f.Popup(), nullptr) << "the popup closed with the command";
    }
}

TEST(QuickCustomization, CustomizeSwitchesTheManagerIntoCustomizingAndIsDisabledThen) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    TdxBarQuickControl* popup = f.ClickMark();
    ASSERT_NE(popup, nullptr);
    TdxBarSubMenuControl* menu = f.OpenCustomizeMenu(popup);
    ASSERT_NE(menu, nullptr);
    TdxBarItemLink* customize = menu->ItemLinks()->GetItem(menu->ItemLinks()->Count() - 1);
    ASSERT_EQ(customize->Caption(), L"&Customize...");
    EXPECT_TRUE(customize->Item()->GetEnabled());
    ASSERT_TRUE(f.ClickControl(menu, customize->Control()));
    EXPECT_TRUE(f.manager->IsCustomizing());
    EXPECT_EQ(f.Popup(), nullptr);
    // While customizing the entry is disabled.
    TdxBarDesignController* controller = dxBarDesignController();
    controller->PopupManager = f.manager;
    TObjectPtr<TdxBarToolbarsPopup> list(TCustomdxBarControl::Make<TdxBarToolbarsPopup>(f.manager));
    controller->AddCustomizeEntry(list->ItemLinks(), TdxBarButton::StaticClass(), false);
    ASSERT_EQ(list->ItemLinks()->Count(), 1);
    EXPECT_FALSE(list->ItemLinks()->GetItem(0)->Item()->GetEnabled());
    f.manager->SetCustomizing(false);
}

// ---------------------------------------------------------------------------
// Placement and frame
// ---------------------------------------------------------------------------

TEST(QuickCustomization, ThePopupOpensBelowTheMarkRightAlignedAndStaysOnTheMonitor) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    enum Expect { kRightAligned, kPulledLeft, kPulledRight };
    struct Case {
        const char* what;
        int markRight;  // where the mark's right edge goes on the screen
        bool roomBelow;
        Expect expect;
    };
    const Case cases[] = {
        {"docked at the top right", screenW - 40, true, kRightAligned},
        {"the mark past the screen's right edge", screenW + 20, true, kPulledLeft},
        {"the mark near the screen's left edge", 40, true, kPulledRight},
        {"no room below the mark", screenW - 40, false, kRightAligned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuickForm f;
        f.form->SetBounds(200, c.roomBelow ? 60 : screenH - 70, 260, 200);
        f.top->UpdateDock();
        const TRect placed = Window(f.tools)->GetMarkScreenRect();
        f.form->SetBounds(200 + c.markRight - placed.right, f.form->Top(), 260, 200);
        ASSERT_TRUE(f.Activate());
        const TRect mark = Window(f.tools)->GetMarkScreenRect();
        ASSERT_EQ(mark.right, c.markRight);
        Window(f.tools)->SetMarkState(2);
        TdxBarQuickControl* popup = f.Popup();
        ASSERT_NE(popup, nullptr);
        const TRect r = ScreenRect(popup->Handle());
        const int h = r.bottom - r.top;
        ASSERT_GT(r.right - r.left, mark.right - mark.left) << "the popup is wider than the mark";
        switch (c.expect) {
            case kRightAligned: EXPECT_EQ(r.right, mark.right) << "right-aligned with the mark"; break;
            case kPulledLeft: EXPECT_EQ(r.right, screenW) << "pulled left onto the monitor"; break;
            case kPulledRight: EXPECT_EQ(r.left, 0) << "pulled right onto the monitor"; break;
        }
        if (c.roomBelow)
            EXPECT_EQ(r.top, mark.bottom) << "below the mark";
        else
            EXPECT_EQ(r.top, mark.top - h) << "above the mark";
        EXPECT_TRUE(SameRect(popup->OpenerRect(), mark)) << "the popup opens from the mark";
    }
}

TEST(QuickCustomization, TheOpenerRectangleFollowsAMovedToolbar) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* window = Window(f.tools);
    window->SetMarkState(2);
    TdxBarQuickControl* popup = f.Popup();
    ASSERT_NE(popup, nullptr);
    const TRect before = popup->OpenerRect();
    SetWindowPos(window->Handle(), nullptr, window->Left() + 30, window->Top(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const TRect mark = window->GetMarkScreenRect();
    EXPECT_EQ(mark.left, before.left + 30);
    EXPECT_TRUE(SameRect(popup->OpenerRect(), mark));
}

TEST(QuickCustomization, ThePopupsFrameNeitherMovesNorSizes) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    Window(f.tools)->SetMarkState(2);
    TdxBarQuickControl* popup = f.Popup();
    ASSERT_NE(popup, nullptr);
    const TRect w = ScreenRect(popup->Handle());
    const TRect client = popup->GetClientRectInWindow();
    ASSERT_GT(client.left, 0) << "the popup has a frame";
    struct Case {
        const char* what;
        POINT p;
        LRESULT expected;
    };
    const int midX = (w.left + w.right) / 2;
    const int midY = (w.top + w.bottom) / 2;
    const Case cases[] = {
        {"left edge", {w.left, midY}, HTBORDER},
        {"right edge", {w.right - 1, midY}, HTBORDER},
        {"top edge", {midX, w.top}, HTBORDER},
        {"bottom edge", {midX, w.bottom - 1}, HTBORDER},
        {"top-left corner", {w.left, w.top}, HTBORDER},
        {"bottom-right corner", {w.right - 1, w.bottom - 1}, HTBORDER},
        {"the client area", {w.left + client.left + 1, w.top + client.top + 1}, HTCLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SendMessageW(popup->Handle(), WM_NCHITTEST, 0, MAKELPARAM(c.p.x, c.p.y)), c.expected);
        EXPECT_NE(popup->HitTest(), TdxBarDockedControl::htDrag) << "no press drags the popup";
    }
}

// ---------------------------------------------------------------------------
// The list of toolbars
// ---------------------------------------------------------------------------

TEST(ToolbarsMenu, ARightClickOnAToolbarListsTheToolbarsAndAnEntryTogglesOne) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(f.ClickClient(Window(f.extra), Centre(f.extra->ItemLinks()->GetItem(0)->ItemRect()), VK_RBUTTON));
    ASSERT_TRUE(PumpApplicationUntil([] { return ShownToolbarsPopup() != nullptr; }));
    TdxBarToolbarsPopup* popup = ShownToolbarsPopup();
    EXPECT_EQ(Entries(popup->ItemLinks()),
              (std::vector<std::wstring>{L"[x] Tools", L"[x] Extra", L"[ ] Spare", L"|&Customize..."}));
    ASSERT_TRUE(f.ClickControl(popup, popup->ItemLinks()->GetItem(0)->Control()));
    EXPECT_FALSE(f.tools->Visible()) << "the entry hid the toolbar";
    EXPECT_EQ(ShownToolbarsPopup(), nullptr) << "the menu closed";
    // Shown again through the list of a right click on the dock site's
    // empty part.
    const TRect site = ScreenRect(f.top->Handle());
    ASSERT_TRUE(f.ClickScreen(POINT{site.right - 10, site.top + 3}, VK_RBUTTON));
    ASSERT_TRUE(PumpApplicationUntil([] { return ShownToolbarsPopup() != nullptr; }));
    popup = ShownToolbarsPopup();
    EXPECT_EQ(Entries(popup->ItemLinks()),
              (std::vector<std::wstring>{L"[ ] Tools", L"[x] Extra", L"[ ] Spare", L"|&Customize..."}));
    ASSERT_TRUE(f.ClickControl(popup, popup->ItemLinks()->GetItem(0)->Control()));
    EXPECT_TRUE(f.tools->Visible());
}

TEST(ToolbarsMenu, TheInternalBarOfAPopupIsNotListedAndAnEmptiedListIsNotShown) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    TdxBarDesignController* controller = dxBarDesignController();
    Window(f.tools)->SetMarkState(2);
    ASSERT_NE(f.Popup(), nullptr);
    ASSERT_EQ(f.manager->Bars()->Count(), 5) << "the popup has its hidden bar";
    controller->ShowToolbarsPopup(f.manager, Window(f.tools)->GetPainter());
    TdxBarToolbarsPopup* popup = ShownToolbarsPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Entries(popup->ItemLinks()),
              (std::vector<std::wstring>{L"[x] Tools", L"[x] Extra", L"[ ] Spare", L"|&Customize..."}));
    popup->CloseUp(dxBarCloseUpWithoutChoice);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    // The manager's event may change the list; emptied, nothing shows.
    int asked = 0;
    f.manager->OnShowToolbarsPopup = [&](TObject*, TPersistent* links) {
        ++asked;
        controller->FreeLinkItems(dynamic_cast<TdxBarItemLinks*>(links));
    };
    const int windows = testsupport::CountThreadWindows();
    controller->ShowToolbarsPopup(f.manager, Window(f.tools)->GetPainter());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ShownToolbarsPopup(), nullptr);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows) << "the empty list's window is gone";
}

// ---------------------------------------------------------------------------
// Closing and what the popups leave
// ---------------------------------------------------------------------------

TEST(QuickCustomization, ThePopupClosesOnAltAndOnAClickOutside) {
    struct Case {
        const char* what;
        bool alt;
    };
    for (const Case& c : {Case{"Alt", true}, Case{"a click outside", false}}) {
        SCOPED_TRACE(c.what);
        QuickForm f;
        ASSERT_TRUE(f.Activate());
        ASSERT_NE(f.ClickMark(), nullptr);
        ASSERT_EQ(dxBarActiveControl, nullptr) << "no bar window is active";
        if (c.alt) {
            testsupport::PressKeys({VK_MENU});
        } else {
            const TPoint p = f.target->ClientToScreen(TPoint{10, 10});
            ASSERT_TRUE(f.ClickScreen(POINT{p.x, p.y}));
        }
        EXPECT_TRUE(PumpApplicationUntil([&] { return f.Popup() == nullptr; }));
        EXPECT_EQ(Window(f.tools)->GetMarkDrawState() == 2, false) << "the mark is no longer pressed";
    }
}

// The mark's popup leaves the hot tracking to the other bar windows while
// it shows: the pointer selecting a button of another toolbar closes it;
// the pointer on the popup's own entries leaves it open.
TEST(QuickCustomization, APointerSelectingAnotherToolbarsButtonClosesThePopup) {
    for (bool elsewhere : {true, false}) {
        SCOPED_TRACE(elsewhere ? "a button of another toolbar" : "an entry of the popup");
        QuickForm f;
        // Extra stands to the right of the popup, which opens below Tools.
        f.extra->SetDockedLeft(400);
        ASSERT_TRUE(f.Activate());
        TdxBarQuickControl* popup = f.ClickMark();
        ASSERT_NE(popup, nullptr);
        TCustomdxBarControl* window = elsewhere ? static_cast<TCustomdxBarControl*>(Window(f.extra)) : popup;
        TdxBarItemControl* control = window->ItemLinks()->GetVisibleItem(0)->Control();
        ASSERT_NE(control, nullptr);
        TRect r{};
        window->GetItemScreenRect(control, r);
        const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ASSERT_EQ(WindowFromPoint(at), window->Handle()) << "the entry is in sight";
        ASSERT_TRUE(testsupport::MovePointerTo(at));
        EXPECT_TRUE(PumpApplicationUntil([&] { return window->GetSelectedControl() == control || !f.Popup(); }));
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(f.Popup() == nullptr, elsewhere);
        if (!elsewhere) {
            EXPECT_EQ(popup->GetSelectedControl(), control);
        }
        if (TdxBarQuickControl* open = f.Popup()) open->HidePopup();
        EXPECT_TRUE(PumpApplicationUntil([&] { return f.Popup() == nullptr; }));
    }
}

// A release over a disabled entry of the popup that is not the selected
// one runs nothing and closes the popup, as it closes a toolbar's chain; a
// release over the selected enabled entry runs it. (The release comes as a
// message: under the real pointer a button's press holds the mouse until
// the release, which closes the popup anyway, and the pointer passing over
// a disabled entry selects it.)
TEST(QuickCustomization, AReleaseOverADisabledEntryThatIsNotSelectedClosesThePopup) {
    for (const bool overDisabled : {true, false}) {
        SCOPED_TRACE(overDisabled ? "over the disabled entry" : "over the selected entry");
        QuickForm f;
        int clicks = 0;
        for (int i : {4, 5}) f.tools->ItemLinks()->GetItem(i)->Item()->SetOnClick([&](TObject*) { ++clicks; });
        f.tools->ItemLinks()->GetItem(5)->Item()->SetEnabled(false);
        TdxBarQuickControl* popup = f.OpenShortenedPopup();
        ASSERT_NE(popup, nullptr);
        TdxBarItemControl* enabled = QuickForm::Entry(popup, L"B4");
        TdxBarItemControl* disabled = QuickForm::Entry(popup, L"B5");
        ASSERT_TRUE(enabled && disabled);
        ASSERT_FALSE(disabled->IsEnabled());
        popup->SelectAndActivateControl(enabled);
        ASSERT_TRUE(popup->IsActivated());
        ASSERT_EQ(popup->GetSelectedControl(), enabled);
        TRect r{};
        popup->GetControlRect(overDisabled ? disabled : enabled, r);
        const TPoint p = Centre(r);
        SendMessageW(popup->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        EXPECT_TRUE(PumpApplicationUntil([&] { return f.Popup() == nullptr; })) << "the popup stays open";
        EXPECT_EQ(clicks, overDisabled ? 0 : 1);
        if (TdxBarQuickControl* open = f.Popup()) open->HidePopup();
    }
}

TEST(QuickCustomization, AHundredPopupsLeaveNoWindowsHandlesOrInternalItems) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(f.ShortenTools(2));
    TdxBarDesignController* controller = dxBarDesignController();
    TdxBarControl* window = Window(f.tools);
    auto cycle = [&] {
        window->SetMarkState(2);
        if (TdxBarQuickControl* popup = f.Popup())
            if (TdxBarQuickAccessItem* item = f.AccessItem(popup)) item->DoPopup();
        window->SetMarkState(0);
        controller->ShowToolbarsPopup(f.manager, window->GetPainter());
        if (TdxBarToolbarsPopup* list = ShownToolbarsPopup()) list->CloseUp(dxBarCloseUpWithoutChoice);
        EXPECT_TRUE(PumpApplicationUntilIdle());
    };
    cycle();
    const int windows = testsupport::CountThreadWindows();
    const int items = controller->MenuItems()->Count();
    const int managerItems = f.manager->ItemList()->Count();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle, 100), 0);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(controller->MenuItems()->Count(), items);
    EXPECT_EQ(f.manager->ItemList()->Count(), managerItems) << "internal items are no user items";
    EXPECT_EQ(f.manager->Bars()->Count(), 4) << "no popup bar is left";
    EXPECT_EQ(f.Popup(), nullptr);
}

TEST(QuickCustomization, APictureOfThePopupAndItsMenuIsSavedForReview) {
    QuickForm f;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(f.ShortenTools(2));
    TdxBarQuickControl* popup = f.ClickMark();
    ASSERT_NE(popup, nullptr);
    TdxBarSubMenuControl* menu = f.OpenCustomizeMenu(popup);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    TRect bounds = ScreenRect(f.form->Handle());
    for (HWND wnd : {popup->Handle(), menu->Handle()}) {
        const TRect r = ScreenRect(wnd);
        UnionRect(&bounds, &bounds, &r);
    }
    EXPECT_TRUE(SaveScreenPicture(bounds, L"bars_quickcustomize_test-popup.bmp"));
    // What the picture shows: every row of the popup and of its menu drawn
    // (more than one colour in it), the rows of the menu in their own
    // window.
    for (TCustomdxBarControl* window : {static_cast<TCustomdxBarControl*>(popup), static_cast<TCustomdxBarControl*>(menu)}) {
        TdxBarItemLinks* links = window->ItemLinks();
        ASSERT_GT(links->GetVisibleItemCount(), 0);
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
            TdxBarItemControl* control = links->GetVisibleItem(i)->Control();
            ASSERT_NE(control, nullptr);
            TRect r{};
            window->GetItemScreenRect(control, r);
            SCOPED_TRACE(testing::Message() << "row " << i);
            ASSERT_FALSE(IsRectEmpty(&r));
            const std::vector<COLORREF> pixels = testsupport::ScreenPixels(RECT{r.left, r.top, r.right, r.bottom});
            ASSERT_FALSE(pixels.empty());
            const bool drawn = std::any_of(pixels.begin(), pixels.end(), [&](COLORREF c) { return c != pixels.front(); });
            EXPECT_TRUE(drawn) << "a row of one colour";
        }
    }
}

}  // namespace quickcustomize_test
