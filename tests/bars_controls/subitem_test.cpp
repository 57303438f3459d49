// The sub-item control: where its menu opens (below a horizontal window's
// entry, jumping up at the bottom of the monitor; beside a menu row), the
// click on an open entry by style, OnPopup before the item's click on every
// opening, a sub-item without a menu, Enter in a menu, and the delayed
// opening and closing of nested menus as the selection moves.
#include "../support/itemfixture.h"

#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/painters/dxBarFlatPainter.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/painters/dxBarXPPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace itemcontrol_test {

namespace {

// A sub-item that has no menu window to show.
class TMenulessSubItem : public TdxBarSubItem {
    AE_CLASS(TMenulessSubItem, TdxBarSubItem)
public:
    explicit TMenulessSubItem(TComponent* owner) : TdxBarSubItem(owner) {}
    // With no window to return here, a press still has to run the item's events; the OnPopup test
    // relies on that.
    TCustomdxBarControl* CreateSubMenuControl() override { return nullptr; }
};

// Builds sub-items and a window to open them from. A test makes the items, puts them in a bar,
// presses an entry through its control and then asks MenuOf for the result.
struct SubItemFixture : Fixture {
    SubItemFixture() { form->HandleNeeded(); }

    // Each caption becomes a new item linked in the given order. An empty list gives a sub-item
    // without links, which NestedFixture uses so it can add its own.
    TdxBarSubItem* NewSubItem(const std::wstring& caption, const std::vector<std::wstring>& entries) {
        auto* sub = NewItem<TdxBarSubItem>(caption);
        for (const std::wstring& entry : entries) sub->ItemLinks()->AddItem(NewItem(entry));
        return sub;
    }
    // A horizontal test window at (left, top) showing the sub-items.
    TTestBar* NewOpenerBar(int left, int top, const std::vector<TdxBarItem*>& items) {
        TTestBar* bar = NewBar();
        for (TdxBarItem* item : items) Show(bar, item);
        // Allows 25 pixels per item plus 4 over: one item gives a height of 29, two give 54.
        bar->SetBounds(left, top, 120, 25 * static_cast<int>(items.size()) + 4);
        bar->Show();
        // Lays the entries out at once, so their rectangles and controls can be read without
        // waiting for a paint message.
        bar->Layout();
        return bar;
    }
    // Looks the menu up through the item's links each time instead of keeping a pointer, because a
    // menu is gone once closed. Null means no menu is open, or that the window showing the links
    // is of another type.
    static TdxBarSubMenuControl* MenuOf(TCustomdxBarSubItem* item) {
        return dynamic_cast<TdxBarSubMenuControl*>(item->ItemLinks()->BarControl());
    }
    // The index counts visible links, not all links. The cast gives null when the entry's control
    // is of another class.
    static TdxBarSubItemControl* ControlOf(TTestBar* bar, int index) {
        return dynamic_cast<TdxBarSubItemControl*>(bar->ItemLinks()->GetVisibleItem(index)->Control());
    }
};

TRect ScreenRect(TCustomdxBarControl* bar, TdxBarItemControl* control) {
    TRect r{};
    bar->GetItemScreenRect(control, r);
    return r;
}

// Runs the same opening twice, once with room below the entry and once without. The menu must
// touch the entry's bottom edge in the first case and its top edge in the second, so the entry
// stays uncovered either way.
TEST(SubItemControl, AHorizontalEntrysMenuOpensBelowItOrJumpsUpByItsHeight) {
    SubItemFixture f;
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (const bool nearBottom : {false, true}) {
        SCOPED_TRACE(nearBottom);
        TdxBarSubItem* file = f.NewSubItem(L"File", {L"New", L"Open", L"Save"});
        // On a screen 1080 high the second pass puts the window at 1040. It is 29 high and ends at
        // 1069, so 11 pixels are left below it, too few for three rows.
        TTestBar* bar = f.NewOpenerBar(40, nearBottom ? screenHeight - 40 : 60, {file});
        TdxBarSubItemControl* control = f.ControlOf(bar, 0);
        ASSERT_NE(nullptr, control);
        // The press opens the menu before it returns; no messages are pumped before the menu is
        // looked up.
        control->DoPress(true);
        TdxBarSubMenuControl* menu = f.MenuOf(file);
        ASSERT_NE(nullptr, menu);
        EXPECT_TRUE(IsWindowVisible(menu->Handle()));
        const TRect entry = ScreenRect(bar, control);
        EXPECT_EQ(entry.left, menu->Left());
        if (nearBottom)
            EXPECT_EQ(entry.top, menu->Top() + menu->Height());
        else
            EXPECT_EQ(entry.bottom, menu->Top());
        EXPECT_EQ(entry.bottom - entry.top, menu->OwnerHeight);
        EXPECT_EQ(bar, menu->ParentBarControl());
        // Closing takes the menu off the item's links, which is why MenuOf must give null straight
        // afterwards.
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        EXPECT_EQ(nullptr, f.MenuOf(file));
        bar->Free();
    }
}

// The links free the window that shows them: the shown menu goes with its
// window handle, and freeing the sub-item after it, then the form, touches
// nothing freed.
TEST(SubItemControl, FreeingAShownMenusWindowThenItsSubItemLeavesNothingBehind) {
    // The first pass leaves the sub-item for the form to free, the second frees it by hand while
    // the bar still shows its entry.
    for (const bool thenFreeTheItem : {false, true}) {
        SCOPED_TRACE(thenFreeTheItem);
        // Held on the heap so the whole fixture can be destroyed in the middle of the test, with
        // checks still to follow.
        auto f = std::make_unique<SubItemFixture>();
        TdxBarSubItem* file = f->NewSubItem(L"File", {L"New", L"Open"});
        TTestBar* bar = f->NewOpenerBar(40, 60, {file});
        TdxBarSubItemControl* control = f->ControlOf(bar, 0);
        ASSERT_NE(nullptr, control);
        control->DoPress(true);
        TdxBarSubMenuControl* menu = f->MenuOf(file);
        ASSERT_NE(nullptr, menu);
        // The handle is kept as a plain value, since the menu object cannot be asked for it once
        // it is freed.
        const HWND wnd = menu->Handle();
        ASSERT_TRUE(IsWindowVisible(wnd));

        file->ItemLinks()->FreeBarControl();
        EXPECT_EQ(nullptr, file->ItemLinks()->BarControl());
        EXPECT_FALSE(IsWindow(wnd));
        // The opener must forget its child as well, or it would go on pointing at the freed menu.
        EXPECT_EQ(nullptr, bar->ChildBarControl());
        if (thenFreeTheItem) TObject::Free(file);
        // The form and the manager go with every window left.
        f.reset();
        EXPECT_FALSE(IsWindow(wnd));
    }
}

// Checks the band at three levels: the heights the menu and the painters report, the border sizes
// that include it, and the real window, whose client area must start below it.
TEST(SubItemControl, ADetachableSubItemsMenuHasItsCaptionBandInTheBorder) {
    for (const bool detachable : {false, true}) {
        SCOPED_TRACE(detachable);
        SubItemFixture f;
        TdxBarSubItem* file = f.NewSubItem(L"File", {L"New", L"Open"});
        file->SetDetachable(detachable);
        TTestBar* bar = f.NewOpenerBar(40, 60, {file});
        f.ControlOf(bar, 0)->DoPress(true);
        TdxBarSubMenuControl* menu = f.MenuOf(file);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(detachable, menu->IsDetachable());
        const int text = menu->GetDetachCaptionTextHeight();
        EXPECT_EQ(1, text % 2) << "odd";
        // The band is the text height plus a margin that depends on the painter. With a text
        // height of 13 this menu's band is 16, while the flat, Office11 and XP painters below give
        // 14, 18 and 14.
        EXPECT_EQ(text + 3, menu->GetDetachCaptionHeight());
        // The styles' bands over the same text height.
        TdxBarFlatPainter flat;
        TdxBarOffice11Painter office11;
        TdxBarXPPainter xp;
        const struct {
            TdxBarPainter* painter;
            int margin;
        } styles[] = {{&flat, 1}, {&office11, 5}, {&xp, 1}};
        for (const auto& s : styles)
            EXPECT_EQ(text + s.margin, s.painter->SubMenuGetDetachCaptionHeight(menu)) << s.painter->ClassName();
        const int b = menu->GetPainter()->SubMenuGetContentMargin();
        TRect border{};
        // With true the top border includes the caption band, with false it is the content margin
        // alone, even for a detachable menu.
        menu->GetBorderSizes(true, border);
        EXPECT_EQ(b + (detachable ? text + 3 : 0), border.top);
        menu->GetBorderSizes(false, border);
        EXPECT_EQ(b, border.top);
        HWND wnd = menu->Handle();
        RECT window{};
        GetWindowRect(wnd, &window);
        // The client area's origin on the screen, less the window's top, is the height the window
        // really gives to its non-client part. It must agree with the computed border.
        POINT origin{0, 0};
        ClientToScreen(wnd, &origin);
        EXPECT_EQ(window.top + b + (detachable ? text + 3 : 0), origin.y);
        if (detachable) {
            // The caption lies outside the client area, so its rectangle is used here in window
            // coordinates. They match the bitmap, which is as large as the whole window.
            const TRect caption = menu->GetDetachCaptionRect();
            testsupport::TDib dib(window.right - window.left, window.bottom - window.top);
            // WM_PRINT draws the window into the bitmap, so the pixels do not depend on what
            // covers the menu on the screen.
            SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_NONCLIENT | PRF_CLIENT);
            EXPECT_TRUE(testsupport::Is(dib.At((caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2),
                                        GetSysColor(COLOR_INACTIVECAPTION)));
        }
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        bar->Free();
    }
}

// The bar size moves the rows to the right and leaves a strip of that width beside them. Size 0 is
// the edge case: there is no strip, and the paint event must not run.
TEST(SubItemControl, TheSideBarTakesTheBarSizeLeftOfTheRowsAndIsPaintedByTheSubItem) {
    for (const int barSize : {0, 24}) {
        SCOPED_TRACE(barSize);
        SubItemFixture f;
        TdxBarSubItem* file = f.NewSubItem(L"File", {L"New", L"Open"});
        file->SetBarSize(barSize);
        std::vector<TRect> painted;
        file->OnPaintBar = [&](TObject* sender, TCanvas* canvas, const TRect& r) {
            EXPECT_EQ(file, sender);
            EXPECT_NE(nullptr, canvas);
            // Stores one rectangle per call, so the size of the list is also the number of times
            // the event ran.
            painted.push_back(r);
        };
        TTestBar* bar = f.NewOpenerBar(40, 60, {file});
        f.ControlOf(bar, 0)->DoPress(true);
        TdxBarSubMenuControl* menu = f.MenuOf(file);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(file, menu->GetSubMenuOwner());
        EXPECT_EQ(barSize, menu->GetSideBarWidth());
        // The border is the painter's own part of the left margin. The bar size comes on top, so
        // with 24 the rows start at border.left + 24, and with 0 at border.left.
        TRect border{};
        menu->GetPainter()->SubMenuGetBorderRect(menu, border);
        TRect margins{};
        menu->GetItemsMargins(margins);
        EXPECT_EQ(border.left + barSize, margins.left);
        EXPECT_EQ(margins.left, file->ItemLinks()->GetVisibleItem(0)->ItemRect().left);
        // The strip spans the height between the top and bottom margins, not the full client area.
        const TRect strip = menu->GetSideBarRect();
        EXPECT_TRUE(testsupport::SameRect(
            TRect{border.left, margins.top, border.left + barSize, menu->ClientRect().bottom - margins.bottom}, strip));
        // Opening the menu may already have painted it, so the list is emptied to count the forced
        // redraw alone.
        painted.clear();
        // RDW_UPDATENOW has the paint message handled before the call returns, so the list can be
        // checked on the next line.
        RedrawWindow(menu->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        if (barSize == 0) {
            EXPECT_TRUE(painted.empty());
        } else {
            ASSERT_EQ(1u, painted.size());
            EXPECT_TRUE(testsupport::SameRect(strip, painted[0]));
        }
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        bar->Free();
    }
}

// In the designer the side bar is not the sub-item's to paint: it shows a
// gradient from black at its top to blue at its bottom.
TEST(SubItemControl, InTheDesignerTheSideBarIsAGradientFromBlackToBlue) {
    SubItemFixture f;
    // Four entries make the strip tall enough for the gradient's ends to come close to pure black
    // and pure blue; the height is asserted below.
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"New", L"Open", L"Save", L"Close"});
    file->SetBarSize(24);
    int painted = 0;
    file->OnPaintBar = [&](TObject*, TCanvas*, const TRect&) { ++painted; };
    TTestBar* bar = f.NewOpenerBar(40, 60, {file});
    f.ControlOf(bar, 0)->DoPress(true);
    TdxBarSubMenuControl* menu = f.MenuOf(file);
    ASSERT_NE(nullptr, menu);
    // Design mode is switched on after the menu is open, so the opening itself still runs as it
    // does in a running program.
    f.manager->SetComponentState(csDesigning);
    // Clears the state even when an assertion leaves the test early. On the normal path it is
    // cleared by hand before the menu closes, and this second clearing changes nothing.
    const TScopeGuard notDesigning([&] { f.manager->ClearComponentState(csDesigning); });
    // Forgets the calls made while the menu opened outside design mode, which were proper ones.
    painted = 0;
    testsupport::TDib dib(menu->Width(), menu->Height());
    SendMessageW(menu->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_NONCLIENT | PRF_CLIENT);
    EXPECT_EQ(0, painted) << "the sub-item's OnPaintBar";
    const TRect strip = menu->GetSideBarRect();
    ASSERT_GT(strip.bottom - strip.top, 40);
    // The strip is in client coordinates and the bitmap starts at the window's corner, so every
    // sample point is moved by this offset.
    const TPoint offset = menu->GetClientOffsetInWindow();
    const int x = (strip.left + strip.right) / 2 + offset.x;
    const testsupport::TRgb top = dib.At(x, strip.top + offset.y);
    const testsupport::TRgb middle = dib.At(x, (strip.top + strip.bottom) / 2 + offset.y);
    // The bottom edge of a rectangle is exclusive, so the last row of the strip is one pixel above
    // it.
    const testsupport::TRgb bottom = dib.At(x, strip.bottom - 1 + offset.y);
    for (const testsupport::TRgb& p : {top, middle, bottom}) {
        EXPECT_EQ(0, p.r);
        EXPECT_EQ(0, p.g);
    }
    // The limits leave room for rounding. Blue runs from 0 to 255, so over a strip of 41 rows it
    // grows by about 6 a row: the first row stays below 16, the last lies above 235 and the middle
    // is near 128.
    EXPECT_LT(top.b, 16);
    EXPECT_GT(middle.b, 96);
    EXPECT_LT(middle.b, 160);
    EXPECT_GT(bottom.b, 235);
    f.manager->ClearComponentState(csDesigning);
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    bar->Free();
}

// The two parts are decided in turn. The caption shows if it is asked for or the window is a menu;
// the glyph shows if there is one or if the caption does not. So an entry with neither still shows
// one part, the glyph's place.
TEST(SubItemControl, TheCaptionShowsWhenAskedOrInAMenuAndTheGlyphWhenThereIsOneOrNoCaption) {
    SubItemFixture f;
    const auto glyph = Square(16);
    struct Case {
        const char* name;
        // Makes the test window a vertical menu instead of a toolbar.
        bool menu;
        bool showCaption;
        bool withGlyph;
        TdxBarShownParts expected;
    };
    const std::vector<Case> cases = {
        {"toolbar, caption", false, true, false, dxBarShownCaption},
        {"toolbar, caption and glyph", false, true, true, dxBarShownCaption | dxBarShownGlyph},
        {"toolbar, no caption: the glyph place", false, false, false, dxBarShownGlyph},
        {"toolbar, no caption, glyph", false, false, true, dxBarShownGlyph},
        {"menu: the caption always", true, false, false, dxBarShownCaption},
        {"menu with a glyph", true, false, true, dxBarShownCaption | dxBarShownGlyph},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestBar* bar = f.NewBar(c.menu);
        TdxBarSubItem* sub = f.NewSubItem(L"File", {L"New"});
        sub->SetShowCaption(c.showCaption);
        if (c.withGlyph) sub->SetGlyph(glyph.get());
        TdxBarItemControl* control = f.Show(bar, sub, ivlDefault);
        EXPECT_EQ(c.expected, control->GetCaptionStructure());
        // In a menu the caption is indented by half the font's height.
        EXPECT_EQ(std::abs(bar->Font()->Height()) / 2, control->GetCaptionOffsetInMenu());
        bar->Free();
    }
}

// The same control answers differently before and after the state changes, so the answer has to be
// worked out on each call and not stored when the control is made.
TEST(SubItemControl, ADoubleClickIsHandledExceptWhileDesigning) {
    SubItemFixture f;
    TTestBar* bar = f.NewBar(true);
    TdxBarItemControl* control = f.Show(bar, f.NewSubItem(L"File", {L"New"}));
    EXPECT_TRUE(control->HandlesDblClick());
    f.manager->SetComponentState(csDesigning);
    EXPECT_FALSE(control->HandlesDblClick());
    f.manager->ClearComponentState(csDesigning);
    bar->Free();
}

// A painter with a flat look that may draw open sub-items hot.
class TFlatLookPainter : public TdxBarPainter {
    AE_CLASS(TFlatLookPainter, TdxBarPainter)
public:
    bool IsFlatButtonLook() override { return true; }
    // Gives the same answer for any control, so a test can change the painter's view of the entry
    // by setting the field.
    bool DrawsOpenSubItemHot(TdxBarItemControl*) override { return hot; }
    int SelectedCaptionMode(TdxBarItemControl*) override { return mode; }
    bool hot = false;
    int mode = 0;
};

TEST(SubItemControl, FlatAndSelectedCaptionsFollowThePainter) {
    if (GetSysColor(COLOR_BTNFACE) == RGB(255, 255, 255)) GTEST_SKIP() << "a white button face has rules of its own";
    SubItemFixture f;
    TTestBar* bar = f.NewBar(true);
    auto* control = dynamic_cast<TdxBarSubItemControl*>(f.Show(bar, f.NewSubItem(L"File", {L"New"})));
    ASSERT_NE(nullptr, control);
    // The base painter's look is not flat.
    EXPECT_FALSE(control->UsesFlatCaption());
    // The pointer owns the painter, while the bar is handed a bare one. The bar has to let go of
    // it before this goes out of scope.
    TObjectPtr<TFlatLookPainter> painter(new TFlatLookPainter());
    bar->SetOwnPainter(painter.get());
    EXPECT_TRUE(control->UsesFlatCaption());
    // A selected caption only while the control is drawn selected.
    EXPECT_FALSE(control->CalcDrawSelected());
    // A painter that allows hot drawing is not enough by itself: the entry is not selected yet, so
    // the caption must stay a normal one.
    painter->hot = true;
    EXPECT_FALSE(control->UsesSelectedCaption());
    bar->SelectItemControl(control);
    ASSERT_TRUE(control->CalcDrawSelected());
    struct Case {
        bool hot;
        int mode;
        bool expected;
    };
    // Once the entry is selected, either condition is enough. Hot with mode 0 gives a selected
    // caption, not hot with mode 1 does too, and not hot with mode 0 does not.
    for (const Case& c : std::vector<Case>{{true, 0, true}, {false, 0, false}, {false, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "hot " << c.hot << ", mode " << c.mode);
        painter->hot = c.hot;
        painter->mode = c.mode;
        EXPECT_EQ(c.expected, control->UsesSelectedCaption());
    }
    // The selection is dropped and the painter taken off while both the painter and the control
    // still exist.
    bar->SelectItemControl(nullptr);
    bar->SetOwnPainter(nullptr);
    bar->Free();
}

TEST(SubItemControl, AMenuOpenedFromAnActiveEntryIsOwnedByTheEntrysWindow) {
    SubItemFixture f;
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"New"});
    // Without an active entry: on the item's manager, owned by its form.
    auto* loose = dynamic_cast<TdxBarSubMenuControl*>(file->CreateSubMenuControl());
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(f.manager, loose->GetBarManager());
    // No entry opened this menu, so there is no window to name as its parent.
    EXPECT_EQ(nullptr, loose->ParentWnd);
    // The menu was made by a direct call and not shown, so the test frees it itself.
    loose->Free();

    TTestBar* bar = f.NewOpenerBar(40, 60, {file});
    f.ControlOf(bar, 0)->DoPress(true);
    TdxBarSubMenuControl* menu = f.MenuOf(file);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(f.manager, menu->GetBarManager());
    EXPECT_EQ(bar->Handle(), menu->ParentWnd);
    // Asks Windows for the real owner, which shows that ParentWnd was used when the window was
    // created. An owned window stays above its owner and is destroyed with it.
    EXPECT_EQ(bar->Handle(), GetWindow(menu->Handle(), GW_OWNER));
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    bar->Free();
}

// Opens the menu with a press, then clicks the same entry again. Under Office11 the second click
// leaves the menu alone, under the standard style it closes it.
TEST(SubItemControl, ClickingAnOpenEntryKeepsItsMenuExceptWithTheStandardStyle) {
    const std::vector<std::pair<TdxBarManagerStyle, bool>> cases = {{bmsOffice11, true}, {bmsStandard, false}};
    for (const auto& [style, staysOpen] : cases) {
        SCOPED_TRACE(static_cast<int>(style));
        SubItemFixture f;
        // The style is set before the item and its window are made, so both live under one style
        // from the start.
        f.manager->SetStyle(style);
        TdxBarSubItem* file = f.NewSubItem(L"File", {L"New"});
        TTestBar* bar = f.NewOpenerBar(40, 60, {file});
        TdxBarSubItemControl* control = f.ControlOf(bar, 0);
        control->DoPress(true);
        ASSERT_NE(nullptr, f.MenuOf(file));
        // Taken before the click, because the click may free the menu, and IsWindow needs just the
        // handle.
        HWND wnd = f.MenuOf(file)->Handle();
        control->ControlClick(true, 0);
        EXPECT_EQ(staysOpen, f.MenuOf(file) != nullptr);
        EXPECT_EQ(staysOpen, IsWindow(wnd) != FALSE);
        // Under the standard style the menu is already gone, so it is looked up again and closed
        // only if found.
        if (TdxBarSubMenuControl* menu = f.MenuOf(file)) menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

TEST(SubItemControl, OnPopupRunsBeforeTheClickOnEveryOpeningAndAMenulessItemShowsNothing) {
    // Ties the new item class to the ordinary sub-item control, so that a bar can make a control
    // for it and ControlOf can find one.
    dxBarRegisterItem(TMenulessSubItem::StaticClass(), TdxBarSubItemControl::StaticClass(), false);
    // Declared before the fixture, so it runs after the fixture is destroyed: the class stays
    // registered as long as items of it exist.
    const TScopeGuard unregister([] { dxBarUnregisterItem(TMenulessSubItem::StaticClass()); });
    SubItemFixture f;
    std::vector<std::string> events;
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"New"});
    auto* menuless = f.NewItem<TMenulessSubItem>(L"Empty");
    for (TCustomdxBarSubItem* item : std::vector<TCustomdxBarSubItem*>{file, menuless}) {
        const std::string name = item == file ? "file" : "menuless";
        // The name is captured by value because it ends with this pass of the loop, while the
        // event runs much later. The list is captured by reference so both items write to the same
        // one.
        item->OnPopup = [&events, name](TObject*) { events.push_back(name + " popup"); };
        item->SetOnClick([&events, name](TObject*) { events.push_back(name + " click"); });
    }
    TTestBar* bar = f.NewOpenerBar(40, 60, {file, menuless});
    TdxBarSubItemControl* control = f.ControlOf(bar, 0);
    // Opens and closes twice, to show that the events belong to each opening and not just to the
    // first.
    for (int i = 0; i < 2; ++i) {
        control->DoPress(true);
        ASSERT_NE(nullptr, f.MenuOf(file));
        f.MenuOf(file)->CloseUp(dxBarCloseUpWithoutChoice);
    }
    TdxBarSubItemControl* emptyControl = f.ControlOf(bar, 1);
    ASSERT_NE(nullptr, emptyControl);
    // Clears the bar's mouse press flag after work on the first entry, so the second entry is
    // pressed from a neutral state.
    bar->SetPressedByMouse(false);
    emptyControl->DoPress(true);
    // Neither the item's links nor the opener may record a menu when none was made.
    EXPECT_EQ(nullptr, menuless->ItemLinks()->BarControl());
    EXPECT_EQ(nullptr, bar->ChildBarControl());
    // Two openings of the first item give four events and one press of the menuless item gives
    // two, with the popup first in each pair.
    const std::vector<std::string> expected = {"file popup", "file click", "file popup",
                                               "file click", "menuless popup", "menuless click"};
    EXPECT_EQ(expected, events);
}

// A menu opened from the entry "File", which holds the nested sub-items.
struct NestedFixture : SubItemFixture {
    // Members are initialised in the order they are declared, after the base fixture is complete,
    // so NewSubItem can already be used here.
    TdxBarSubItem* recent = NewSubItem(L"Recent", {L"One", L"Two"});
    TdxBarSubItem* export_ = NewSubItem(L"Export", {L"Wave", L"Flac"});
    // Starts empty; the constructor links the two sub-items above into it before the menu opens.
    TdxBarSubItem* file = NewSubItem(L"File", {});
    TTestBar* bar = nullptr;
    // Points at the File menu opened by the constructor and is not reset when that menu closes.
    // Code that may run after the closing has to ask MenuOf(file) instead.
    TdxBarSubMenuControl* fileMenu = nullptr;

    // Leaves the File menu open with Recent as row 0 and Export as row 1, so a test starts one
    // level deep.
    NestedFixture() {
        file->ItemLinks()->AddItem(recent);
        file->ItemLinks()->AddItem(export_);
        bar = NewOpenerBar(40, 60, {file});
        ControlOf(bar, 0)->DoPress(true);
        fileMenu = MenuOf(file);
    }
    // Works while the File menu is open, since it reads the control that the menu made for the
    // visible link.
    TdxBarSubItemControl* Row(int index) {
        return dynamic_cast<TdxBarSubItemControl*>(fileMenu->ItemLinks()->GetVisibleItem(index)->Control());
    }
};

TEST(SubItemControl, EnterOnANestedEntryOpensItsMenuBesideTheRowAndSelectsTheFirstEntry) {
    NestedFixture f;
    ASSERT_NE(nullptr, f.fileMenu);
    // Brings the row rectangles up to date before the nested menu's position is compared with
    // them.
    f.fileMenu->UpdateLayout();
    TdxBarSubItemControl* row = f.Row(0);
    ASSERT_NE(nullptr, row);
    // Enter acts on the selected row, so the row is selected first, by a call that does not count
    // as a mouse move.
    f.fileMenu->SelectItemControl(row);
    SendMessageW(f.fileMenu->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    TdxBarSubMenuControl* nested = f.MenuOf(f.recent);
    ASSERT_NE(nullptr, nested);
    EXPECT_TRUE(IsWindowVisible(nested->Handle()));
    const TRect rowR = ScreenRect(f.fileMenu, row);
    EXPECT_EQ(rowR.right, nested->Left());
    // The nested menu's window starts higher than the row by the offset, which leaves its border
    // and margin above the row's top edge.
    EXPECT_EQ(rowR.top - f.fileMenu->GetSubMenuOffset(), nested->Top());
    // Raised by the menu's border and margin, so its first row lines up
    // with the row that opened it.
    EXPECT_EQ(f.fileMenu->GetPainter()->SubMenuGetBorderExtra(), f.fileMenu->GetSubMenuOffset());
    EXPECT_EQ(rowR.top, nested->ClientToScreen(TPoint{0, nested->ItemLinks()->GetVisibleItem(0)->ItemRect().top}).y);
    EXPECT_EQ(rowR.right - rowR.left, nested->OwnerWidth);
    // A menu opened from the keyboard starts with a selection, so that the next key has a row to
    // act on.
    ASSERT_NE(nullptr, nested->GetSelectedControl());
    EXPECT_EQ(nested->ItemLinks()->GetVisibleItem(0), nested->GetSelectedControl()->ItemLink());
    f.fileMenu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubItemControl, RunningANestedEntryPromotesItAndTheEntryThatOpenedItsMenuAndClosesTheChain) {
    NestedFixture f;
    ASSERT_NE(nullptr, f.fileMenu);
    // The reason is an unsigned byte, so -1 cannot come from the event and means that the menu has
    // not closed yet.
    int fileReason = -1;
    f.fileMenu->OnCloseUp = [&](TObject*, std::uint8_t reason) { fileReason = reason; };
    f.fileMenu->UpdateLayout();
    // Added last, Export and Two are on top of their recent lists.
    TdxBarItemLink* recentLink = f.fileMenu->ItemLinks()->GetVisibleItem(0);
    f.fileMenu->SelectItemControl(f.Row(0));
    f.Row(0)->ControlClick(false, 0);
    TdxBarSubMenuControl* nested = f.MenuOf(f.recent);
    ASSERT_NE(nullptr, nested);
    nested->UpdateLayout();
    TdxBarItemLink* one = nested->ItemLinks()->GetVisibleItem(0);
    // Position 0 is the top of the recent list. Both lists hold two links and the later one is on
    // top, so the links under test start at 1 and have somewhere to move.
    ASSERT_EQ(1, one->GetRecentPosition());
    ASSERT_EQ(1, recentLink->GetRecentPosition());
    // The counts are copied before the click, as the click changes them on the links themselves.
    const int oneUses = one->UseCount();
    const int recentUses = recentLink->UseCount();
    // Both menus are freed by the click, so their handles are read beforehand. The links stay
    // usable, because they belong to the sub-items and not to the menus.
    HWND nestedWnd = nested->Handle();
    HWND fileWnd = f.fileMenu->Handle();
    one->Control()->Click(true, 0);
    EXPECT_EQ(0, one->GetRecentPosition());
    EXPECT_EQ(0, recentLink->GetRecentPosition());
    EXPECT_EQ(oneUses + 1, one->UseCount());
    // Running an entry counts one use for its own link and one for the link that opened its menu.
    EXPECT_EQ(recentUses + 1, recentLink->UseCount());
    EXPECT_FALSE(IsWindow(nestedWnd));
    EXPECT_FALSE(IsWindow(fileWnd));
    // The outer menu is told that an entry was run, although the click happened in the nested one.
    EXPECT_EQ(dxBarCloseUpExecuted, fileReason);
}

// Goes through three states of one menu: collapsed, expanded, and expanded with a detach caption.
// Paste and Delete are made the recent entries; Cut and Copy are the others.
TEST(SubItemControl, ACollapsedMenuShowsItsRecentEntriesAndAnExpandedOneDrawsTheOthersOnTheLightBrush) {
    SubItemFixture f;
    f.manager->SetStyle(bmsOffice11);
    f.manager->SetMenusShowRecentItemsFirst(true);
    TdxBarSubItem* edit = f.NewSubItem(L"Edit", {L"Cut", L"Copy", L"Paste", L"Delete"});
    TdxBarItemLinks* links = edit->ItemLinks();
    links->SetUseRecentItems(true);
    TdxBarItemLink* paste = links->GetItem(2);
    TdxBarItemLink* remove = links->GetItem(3);
    // The high use counts make these two links count as recent, and the positions below fix their
    // order. The assertion on the recent count confirms that Cut and Copy stay out.
    paste->SetUseCount(100);
    remove->SetUseCount(100);
    paste->SetRecentPosition(0);
    remove->SetRecentPosition(1);
    ASSERT_EQ(2, links->GetRecentItemCount());
    TTestBar* bar = f.NewOpenerBar(40, 60, {edit});
    // The expanded state is global, not part of the manager, so it is put back for the tests that
    // follow.
    const TScopeGuard collapse([] { dxBarSetMenusExpanded(false); });
    for (const auto& [expanded, detachable] :
         std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << "expanded " << expanded << ", detachable " << detachable);
        // The menu bar is active before its menu opens (it starts the chain).
        bar->ChangeActive(true);
        // Set before the press, because the opening decides which links become rows: two when
        // collapsed, four when expanded.
        dxBarSetMenusExpanded(expanded);
        edit->SetDetachable(detachable);
        f.ControlOf(bar, 0)->DoPress(true);
        TdxBarSubMenuControl* menu = f.MenuOf(edit);
        ASSERT_NE(nullptr, menu);
        ASSERT_EQ(expanded ? 4 : 2, links->GetVisibleItemCount());
        if (!expanded) {
            EXPECT_EQ(paste, links->GetVisibleItem(0));
            EXPECT_EQ(remove, links->GetVisibleItem(1));
        } else {
            const COLORREF face = GetSysColor(COLOR_BTNFACE);
            // Each colour channel is raised by 20 and capped at 255, so 212 becomes 232 and 240
            // becomes 255.
            const COLORREF light = RGB(std::min(GetRValue(face) + 20, 255), std::min(GetGValue(face) + 20, 255),
                                       std::min(GetBValue(face) + 20, 255));
            testsupport::TDib dib(menu->Width(), menu->Height());
            // The base painter's light brush of non-recent rows (the Office11
            // painter draws non-recent rows itself).
            TdxBarPainter basePainter;
            menu->SetOwnPainter(&basePainter);
            // Declared after the painter, so it runs first and the menu lets go of the painter
            // before it is destroyed.
            const TScopeGuard ownPainter([menu] { menu->SetOwnPainter(nullptr); });
            // Prints the client area alone, so the row rectangles can be used on the bitmap
            // without an offset.
            SendMessageW(menu->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                TdxBarItemLink* link = links->GetVisibleItem(i);
                // Rows 0 and 1 are Cut and Copy, the non-recent ones, and rows 2 and 3 are Paste
                // and Delete. The kind therefore changes at row 2, and at row 0 only when a detach
                // caption stands above it.
                const bool nonRecent = link != paste && link != remove;
                EXPECT_EQ(nonRecent, link->Control()->ShownAsNonRecent());
                // A run of recent or non-recent rows starts where the kind
                // changes; above the first row only a detach caption, which
                // counts as recent, stands.
                EXPECT_EQ(i == 0 ? detachable : i == 2, link->Control()->StartsRecentGroup);
                const TRect& row = link->ItemRect();
                // Three pixels from the right edge the short captions have ended, so the sample
                // shows the row's background.
                const auto pixel = dib.At(row.right - 3, (row.top + row.bottom) / 2);
                EXPECT_EQ(nonRecent, static_cast<bool>(testsupport::Is(pixel, light)));
            }
        }
        // Closed at the end of each pass, so that the next opening makes its rows under the new
        // settings.
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

// While the menu is open the list's own link is replaced by one row per string; when it closes,
// the links are as they were before.
TEST(SubItemControl, AListItemsEntriesStandInItsPlaceWhileTheMenuIsOpen) {
    SubItemFixture f;
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"Open"});
    auto* recentFiles = f.NewItem<TdxBarListItem>(L"Recent files");
    // Puts a number with an accelerator mark before each string, so "a.wav" is shown as "&1
    // a.wav".
    recentFiles->SetShowNumbers(true);
    for (const wchar_t* name : {L"a.wav", L"b.wav", L"c.wav"}) recentFiles->Items()->Add(name);
    TdxBarItemLink* listLink = file->ItemLinks()->AddItem(recentFiles);
    TTestBar* bar = f.NewOpenerBar(40, 60, {file});
    f.ControlOf(bar, 0)->DoPress(true);
    TdxBarSubMenuControl* menu = f.MenuOf(file);
    ASSERT_NE(nullptr, menu);
    TdxBarItemLinks* links = file->ItemLinks();
    std::vector<std::wstring> captions;
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) captions.push_back(links->GetVisibleItem(i)->Caption());
    const std::vector<std::wstring> expected = {L"Open", L"&1 a.wav", L"&2 b.wav", L"&3 c.wav"};
    EXPECT_EQ(expected, captions);
    // An index of -1 means that the link is not among the visible ones: its strings are shown, but
    // the list item itself is not.
    EXPECT_EQ(-1, links->IndexOfVisibleItem(listLink));
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    // The rows made for the strings are gone again, leaving the two links added at the start, Open
    // and the list.
    ASSERT_EQ(2, links->Count());
    EXPECT_EQ(listLink, links->GetItem(1));
}

// Opening a menu makes its controls, and the list items it shows fetch
// their data in that step (OnGetData). There a container item refuses to
// fill the links of that menu, whose controls are being made, while a list
// item not filling accepts them; once the menu is open the container item
// accepts them too.
TEST(SubItemControl, AContainerItemFillsNoLinksOfAMenuWhileItMakesItsControls) {
    SubItemFixture f;
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"Open"});
    auto* recentFiles = f.NewItem<TdxBarListItem>(L"Recent files");
    recentFiles->Items()->Add(L"a.wav");
    file->ItemLinks()->AddItem(recentFiles);
    auto* container = f.NewItem<TdxBarContainerItem>(L"Tools");
    auto* otherList = f.NewItem<TdxBarListItem>(L"Other files");
    TdxBarItemLinks* links = file->ItemLinks();
    std::vector<std::pair<bool, bool>> whileMaking;  // container, other list
    // Runs in the middle of the opening, the one moment when the two answers differ. A failed
    // assertion leaves just this handler, not the test; the pair is then missing from the list
    // compared below.
    recentFiles->OnGetData = [&](TObject*) {
        ASSERT_NE(links->BarControl(), nullptr) << "the data is fetched before the menu exists";
        whileMaking.emplace_back(container->CanFillLinks(links), otherList->CanFillLinks(links));
    };
    TTestBar* bar = f.NewOpenerBar(40, 60, {file});
    f.ControlOf(bar, 0)->DoPress(true);
    TdxBarSubMenuControl* menu = f.MenuOf(file);
    ASSERT_NE(nullptr, menu);
    // Comparing the whole list also checks that the data was fetched exactly once during the
    // opening.
    EXPECT_EQ(whileMaking, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_TRUE(container->CanFillLinks(links)) << "once the menu is open";
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    EXPECT_TRUE(container->CanFillLinks(links)) << "once the menu is closed";
}

TEST(SubItemControl, ChoosingAnEntryOfAListExpandedInAMenuRunsTheListWithThatEntry) {
    SubItemFixture f;
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"Open"});
    auto* recentFiles = f.NewItem<TdxBarListItem>(L"Recent files");
    for (const wchar_t* name : {L"a.wav", L"b.wav", L"c.wav"}) recentFiles->Items()->Add(name);
    file->ItemLinks()->AddItem(recentFiles);
    std::vector<int> chosen;
    // The index is read inside the event, when the list must already know which of its strings was
    // chosen.
    recentFiles->SetOnClick([&](TObject*) { chosen.push_back(recentFiles->ItemIndex()); });
    TTestBar* bar = f.NewOpenerBar(40, 60, {file});
    f.ControlOf(bar, 0)->DoPress(true);
    TdxBarSubMenuControl* menu = f.MenuOf(file);
    ASSERT_NE(nullptr, menu);
    // The entry's row goes with the menu as the choice closes it; the list
    // runs all the same.
    SendMessageW(menu->Handle(), WM_KEYDOWN, '2', 0);
    EXPECT_EQ(nullptr, f.MenuOf(file));
    // The key 2 names the second string of the list, not the second row of the menu, where Open
    // comes first. That string is b.wav, whose index counted from zero is 1. A single element also
    // means that the list ran once.
    EXPECT_EQ(std::vector<int>{1}, chosen);
    bar->Free();
}

// Drives the selection by calls instead of the real pointer. A move sets up the change and timers
// carry it out, so the state is checked both right after the call and after messages have been
// pumped.
TEST(SubItemControl, MovingTheSelectionOpensTheNewMenuAndClosesTheOldOneOnTheirTimers) {
    NestedFixture f;
    ASSERT_NE(nullptr, f.fileMenu);
    f.fileMenu->UpdateLayout();
    f.fileMenu->SelectItemControlByMouse(f.Row(0));
    EXPECT_EQ(nullptr, f.MenuOf(f.recent)) << "not while the move is handled";
    // The pending control is read from the class, not from the menu, and must be the row just
    // selected.
    EXPECT_EQ(f.Row(0), TdxBarButtonLikeControl::PendingActivation());
    // Timer messages arrive only while messages are pumped. The 5000 is an upper limit; the wait
    // ends as soon as the menu is there.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return f.MenuOf(f.recent) != nullptr; }, 5000));

    f.fileMenu->SelectItemControlByMouse(f.Row(1));
    EXPECT_EQ(nullptr, f.MenuOf(f.export_));
    EXPECT_NE(nullptr, f.MenuOf(f.recent)) << "the old menu waits for its timer";
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return f.MenuOf(f.export_) != nullptr && f.MenuOf(f.recent) == nullptr; }, 5000));

    // A click opens at once.
    f.fileMenu->SelectItemControl(f.Row(0));
    f.Row(0)->ControlClick(true, 0);
    // Nothing is pumped between the click and this check, so no timer message can have opened the
    // menu.
    EXPECT_NE(nullptr, f.MenuOf(f.recent));
    f.fileMenu->CloseUp(dxBarCloseUpWithoutChoice);
}


// The File menu's state just before or just after its window handled a
// pointer message.
struct TMenuState {
    UINT msg = 0;
    // False for the state taken before the window handled the message, true for the one taken
    // after.
    bool handled = false;
    // Kept for comparing with the rows, not for calling, as the control may be gone when the state
    // is read.
    TdxBarItemControl* selected = nullptr;
    bool recentOpen = false;
    bool exportOpen = false;
    TdxBarButtonLikeControl* pending = nullptr;
};

// Records, by subclassing the File menu's window, its state around every
// mouse message it handles.
class TMenuRecorder {
public:
    // Needs the File menu to be open, since it takes that menu's window handle and replaces its
    // window procedure.
    explicit TMenuRecorder(NestedFixture& f) : f_(f), wnd_(f.fileMenu->Handle()) {
        // Set before the procedure is replaced, because Proc finds the recorder through it from
        // the first message on.
        current_ = this;
        previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~TMenuRecorder() {
        // The menu may have closed in the meantime, so the old procedure is put back only if the
        // window still exists.
        if (IsWindow(wnd_)) SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        current_ = nullptr;
    }
    TMenuRecorder(const TMenuRecorder&) = delete;
    TMenuRecorder& operator=(const TMenuRecorder&) = delete;

    // First returns pointers into this list. They hold until the next state is added or the list
    // is cleared, so they must be read before more messages are pumped.
    std::vector<TMenuState> states;

    // The first state recorded for msg, before or after it was handled,
    // that satisfies match; null if there is none.
    template <class Match>
    const TMenuState* First(UINT msg, bool handled, Match match) const {
        for (const TMenuState& state : states)
            if (state.msg == msg && state.handled == handled && match(state)) return &state;
        return nullptr;
    }

private:
    // Windows calls this without an object, so it reaches the recorder through the static pointer;
    // one recorder can work at a time. Other messages pass straight through, while the three mouse
    // messages are recorded on both sides of the original handling.
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        TMenuRecorder* self = current_;
        const bool mouse = msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP;
        if (mouse) self->Record(msg, false);
        const LRESULT result = CallWindowProcW(self->previous_, wnd, msg, wParam, lParam);
        if (mouse) self->Record(msg, true);
        return result;
    }
    void Record(UINT msg, bool handled) {
        TMenuState state{msg, handled};
        // Asks for the menu afresh, because the message just handled may have closed it. The
        // selection then stays null.
        if (TdxBarSubMenuControl* menu = f_.MenuOf(f_.file)) state.selected = menu->GetSelectedControl();
        state.recentOpen = f_.MenuOf(f_.recent) != nullptr;
        state.exportOpen = f_.MenuOf(f_.export_) != nullptr;
        state.pending = TdxBarButtonLikeControl::PendingActivation();
        states.push_back(state);
    }

    static inline TMenuRecorder* current_ = nullptr;
    NestedFixture& f_;
    HWND wnd_;
    WNDPROC previous_ = nullptr;
};

// The middle of a row of the menu, on the screen.
POINT MiddleOf(TdxBarSubMenuControl* menu, TdxBarItemControl* row) {
    const TRect r = ScreenRect(menu, row);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The opened menu of the sub-item, shown on the screen; null while it is not.
HWND ShownMenu(TCustomdxBarSubItem* item) {
    TdxBarSubMenuControl* menu = SubItemFixture::MenuOf(item);
    // HandleAllocated is asked first, because reading Handle of a control without a window would
    // create one.
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) ? menu->Handle() : nullptr;
}

TEST(SubItemControl, TheRealPointerOpensAnEntrysMenuOnTheTimerClosesTheOldOneOnItsTimerAndAClickOpensAtOnce) {
    // Parked where no window of the test lies, so opening the menu below
    // the pointer selects nothing.
    const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 3, GetSystemMetrics(SM_CYSCREEN) - 3};
    // Must come before the fixture, whose constructor already opens the File menu.
    ASSERT_TRUE(testsupport::MovePointerTo(corner));
    // From here on, real input goes through the system's queue, so the test checks the message
    // handling as well as the menu logic.
    NestedFixture f;
    ASSERT_NE(nullptr, f.fileMenu);
    f.fileMenu->UpdateLayout();
    // Closes the menu even when an assertion ends the test early. The recorder is declared later
    // and so destroyed earlier, which puts the window procedure back before the menu is closed.
    const TScopeGuard close([&] {
        if (TdxBarSubMenuControl* menu = f.MenuOf(f.file)) menu->CloseUp(dxBarCloseUpWithoutChoice);
    });
    ASSERT_NE(nullptr, f.Row(0));
    ASSERT_NE(nullptr, f.Row(1));
    // The starting state must be neutral: a selection or a pending row left by the opening would
    // make the later checks pass or fail for the wrong reason.
    ASSERT_EQ(nullptr, f.fileMenu->GetSelectedControl());
    ASSERT_EQ(nullptr, f.MenuOf(f.recent));
    ASSERT_EQ(nullptr, f.MenuOf(f.export_));
    ASSERT_EQ(nullptr, TdxBarButtonLikeControl::PendingActivation());
    TMenuRecorder recorder(f);

    // Onto Recent: the move only schedules its menu.
    ASSERT_TRUE(testsupport::MovePointerTo(MiddleOf(f.fileMenu, f.Row(0))));
    // Looks at the recorded state instead of the live menu, because the timer may have fired by
    // the time the pointer call returns.
    const TMenuState* onRecent =
        recorder.First(WM_MOUSEMOVE, true, [&](const TMenuState& s) { return s.selected == f.Row(0); });
    ASSERT_NE(nullptr, onRecent) << "the move selects the row under the pointer";
    EXPECT_FALSE(onRecent->recentOpen) << "not while the move is handled";
    EXPECT_EQ(f.Row(0), onRecent->pending);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ShownMenu(f.recent) != nullptr; }, 5000));
    // Kept so that the end of this very window can be checked later.
    const HWND recentWnd = ShownMenu(f.recent);

    // On to Export: its menu waits for the activation timer, Recent's for
    // the deactivation timer.
    recorder.states.clear();
    ASSERT_TRUE(testsupport::MovePointerTo(MiddleOf(f.fileMenu, f.Row(1))));
    const TMenuState* onExport =
        recorder.First(WM_MOUSEMOVE, true, [&](const TMenuState& s) { return s.selected == f.Row(1); });
    ASSERT_NE(nullptr, onExport) << "the move selects the row under the pointer";
    EXPECT_FALSE(onExport->exportOpen) << "not while the move is handled";
    EXPECT_TRUE(onExport->recentOpen) << "the old menu waits for its timer";
    EXPECT_EQ(f.Row(1), onExport->pending);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ShownMenu(f.export_) != nullptr; }, 5000));
    // Waits for both signs of closing: the window is destroyed, and the item's links no longer
    // refer to it.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !IsWindow(recentWnd) && f.MenuOf(f.recent) == nullptr; }, 5000));
    ASSERT_EQ(nullptr, f.MenuOf(f.recent));

    // A click on Recent opens its menu at once. The move and the click are
    // queued together, so they are handled before any timer's message.
    recorder.states.clear();
    INPUT inputs[] = {testsupport::PointerMoveInput(MiddleOf(f.fileMenu, f.Row(0))),
                      testsupport::LeftButtonInput(true), testsupport::LeftButtonInput(false)};
    // SendInput returns how many events it queued. Fewer than three would mean that the click was
    // not sent in full.
    ASSERT_EQ(3u, SendInput(3, inputs, sizeof(INPUT)));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return recorder.First(WM_LBUTTONUP, true, [](const TMenuState&) { return true; }) != nullptr; }, 5000));
    // Taken before the button press is handled. The move has already selected the row but its menu
    // is still closed, so the opening seen later comes from the click.
    const TMenuState* down = recorder.First(WM_LBUTTONDOWN, false, [](const TMenuState&) { return true; });
    ASSERT_NE(nullptr, down);
    EXPECT_EQ(f.Row(0), down->selected);
    EXPECT_FALSE(down->recentOpen) << "the click, not the timer, opens the menu";
    // The state after the button is released must already show the menu open, with no wait for a
    // timer.
    const TMenuState* up = recorder.First(WM_LBUTTONUP, true, [](const TMenuState&) { return true; });
    EXPECT_TRUE(up->recentOpen);
    EXPECT_NE(nullptr, ShownMenu(f.recent));
}

}  // namespace

}  // namespace itemcontrol_test
