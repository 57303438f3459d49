// Changes reaching the screen: a property or notification changed on an
// item, a link or a bar shown on a docked toolbar, a floating toolbar or a
// menu leaves the window measured and painted for the new value (control
// rectangles, window sizes and pixels compared with a twin built with the
// value from the start, or with literal values), and inside the manager's
// update bracket the refresh comes at its end.

#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include "../support/barsenvironment.h"
#include "../support/fadewait.h"
#include "../support/menudriver.h"
#include "../support/realinput.h"
#include "../support/screenpixels.h"
#include "../support/testsupport.h"
#include "platform/controls/forms.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/model/dxBarSubItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace refresh_test {

TdxBarControl* Window(TdxBar* bar) { return dxBarToolbarWindow(bar); }

std::unique_ptr<TBitmap> Square(int size, TColor color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(size, size);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(TRect{0, 0, size, size});
    return bitmap;
}

TRect ClientRectOf(TdxBarControl* window) {
    RECT r{};
    GetClientRect(window->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

// A rectangle as text, so that a comparison names the values.
std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// A shown, active form whose manager paints in the Office11 style, with a
// menu bar (row 0: "&File" with three entries), a docked toolbar "Transport"
// (row 1) and a floating toolbar "Floating" at (300, 300), each toolbar with
// four buttons with glyphs ("Play", "Pause", "Stop", "Loop").
struct Fixture {
    Fixture() {
        form->SetBounds(80, 80, 640, 360);
        manager->SetStyle(bmsOffice11);
        manager->SetHideFloatingBarsWhenInactive(false);
        manager->SetMenuAnimations(maNone);
        manager->BeginUpdate();
        menu = NewBar(L"Menu", dsTop, 0);
        menu->SetIsMainMenu(true);
        file = new TdxBarSubItem(form.get());
        file->SetCaption(L"&File");
        for (const wchar_t* entry : {L"&New", L"&Open", L"&Save"}) file->ItemLinks()->AddItem(NewButton(entry));
        menu->ItemLinks()->AddItem(file);
        transport = NewToolbar(L"Transport", dsTop, 1);
        floating = NewToolbar(L"Floating", dsNone, 0);
        floating->SetFloatLeft(300);
        floating->SetFloatTop(300);
        for (TdxBar* bar : {menu, transport, floating}) bar->SetVisible(true);
        manager->EndUpdate();
        form->Show();
        SetForegroundWindow(form->Handle());
        testsupport::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }, 3000);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    std::unique_ptr<TBitmap> glyph = Square(16, clBlue);
    TdxBar* menu = nullptr;
    TdxBarSubItem* file = nullptr;
    TdxBar* transport = nullptr;
    TdxBar* floating = nullptr;

    TdxBar* NewBar(const std::wstring& caption, TdxBarDockingStyle style, int row) {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->SetCaption(caption);
        bar->SetDockingStyle(style);
        if (style != dsNone) bar->SetRow(row);
        return bar;
    }
    TdxBarButton* NewButton(const std::wstring& caption) {
        auto* button = new TdxBarButton(form.get());
        button->SetCaption(caption);
        button->SetGlyph(glyph.get());
        return button;
    }
    TdxBar* NewToolbar(const std::wstring& caption, TdxBarDockingStyle style, int row) {
        TdxBar* bar = NewBar(caption, style, row);
        for (const wchar_t* name : {L"Play", L"Pause", L"Stop", L"Loop"}) bar->ItemLinks()->AddItem(NewButton(name));
        return bar;
    }
    TdxBarItemLink* Link(TdxBar* bar, int index) { return bar->ItemLinks()->GetItem(index); }
    TRect LinkRect(TdxBar* bar, int index) { return Link(bar, index)->ItemRect(); }
    // The floating toolbar, or the docked one.
    TdxBar* Toolbar(bool floatingBar) const { return floatingBar ? floating : transport; }
};

// The two toolbars of the fixture a case runs on.
const struct ToolbarKind {
    const char* name;
    bool floatingBar;
} kToolbarKinds[] = {{"docked", false}, {"floating", true}};

using testsupport::ScreenPixels;

// What pixelsOf reads of the floating toolbar of a twin fixture that shows
// change from the start (made, then the toolbar shown again).
std::vector<COLORREF> TwinFloatingPixels(const std::function<void(TdxBar*)>& change,
                                         std::vector<COLORREF> (*pixelsOf)(TdxBarControl*)) {
    Fixture twin;
    change(twin.floating);
    twin.floating->SetVisible(false);
    twin.floating->SetVisible(true);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    return pixelsOf(Window(twin.floating));
}

// ---------------------------------------------------------------------------
// A toolbar button's paint style
// ---------------------------------------------------------------------------

TEST(RefreshPaintStyle, ATextOnlyButtonTakesItsCaptionsWidthAndPushesItsNeighboursAside) {
    for (const ToolbarKind& c : kToolbarKinds) {
        SCOPED_TRACE(c.name);
        // The twin bar has Play text-only from the start.
        Fixture twin;
        TdxBar* twinBar = twin.Toolbar(c.floatingBar);
        twin.manager->BeginUpdate();
        twin.Link(twinBar, 0)->SetUserPaintStyle(psCaption);
        twin.manager->EndUpdate();
        twinBar->SetVisible(false);
        twinBar->SetVisible(true);
        EXPECT_TRUE(testsupport::PumpUntilIdle());

        Fixture f;
        TdxBar* bar = f.Toolbar(c.floatingBar);
        const TRect glyphOnly = f.LinkRect(bar, 0);
        f.Link(bar, 0)->SetUserPaintStyle(psCaption);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        const TRect play = f.LinkRect(bar, 0);
        EXPECT_GT(play.right - play.left, glyphOnly.right - glyphOnly.left);
        EXPECT_LE(play.right, f.LinkRect(bar, 1).left) << "Play runs over Pause";
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(f.LinkRect(bar, i)), Text(twin.LinkRect(twinBar, i))) << i;
        EXPECT_EQ(Text(ClientRectOf(Window(bar))), Text(ClientRectOf(Window(twinBar))));
    }
}

// ---------------------------------------------------------------------------
// A floating toolbar's size follows its shown links
// ---------------------------------------------------------------------------

TEST(RefreshFloating, HidingOrShowingALinkResizesTheFloatingWindow) {
    // Four buttons of 23 x 22 in one row; without Stop three; Stop back at
    // the narrower width wraps Loop onto a second row.
    struct Step {
        bool stopVisible;
        const char* client;
        const char* loop;
    } const steps[] = {
        {false, "(0, 0, 69, 22)", "(46, 0, 69, 22)"},
        {true, "(0, 0, 69, 44)", "(0, 22, 23, 44)"},
    };
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Text(ClientRectOf(window)), "(0, 0, 92, 22)");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stopVisible);
        f.Link(f.floating, 2)->SetVisible(step.stopVisible);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ(Text(ClientRectOf(window)), step.client);
        EXPECT_EQ(Text(f.LinkRect(f.floating, 3)), step.loop);
    }
}

// ---------------------------------------------------------------------------
// Recently used links on a toolbar too narrow for all of them
// ---------------------------------------------------------------------------

// A toolbar of 32 buttons of 23 pixels in row 2 of the fixture's form, too
// narrow for all of them: it shows the most recently used first, and each
// link added went to the top of the recent list, so the last are shown.
struct CutShortFixture : Fixture {
    CutShortFixture() {
        manager->BeginUpdate();
        wide = NewBar(L"Wide", dsTop, 2);
        for (int i = 0; i < 32; ++i) wide->ItemLinks()->AddItem(NewButton(L"C" + IntToStr(i)));
        wide->SetVisible(true);
        manager->EndUpdate();
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
    TdxBar* wide = nullptr;
    bool Shown(int index) { return Link(wide, index)->GetVisibleIndex() >= 0; }
};

TEST(RefreshRecent, ALinkThatComesIntoOrLeavesTheShownLinksRebuildsTheToolbarOnceThePostedRebuildRuns) {
    struct Case {
        const char* name;
        int link;
        bool shownBefore;
        std::function<void(TdxBarItemLink*)> change;
        bool shownAfter;
    } const cases[] = {
        {"a hidden link used (as from the more-buttons popup)", 0, false,
         [](TdxBarItemLink* link) { link->BringToTopInRecentList(true); }, true},
        {"a shown link no longer most recently used", 31, true,
         [](TdxBarItemLink* link) { link->SetMostRecentlyUsed(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutShortFixture f;
        ASSERT_TRUE(Window(f.wide)->Truncated);
        ASSERT_EQ(f.Shown(c.link), c.shownBefore);
        c.change(f.Link(f.wide, c.link));
        // A link that comes in is laid out with its place on the toolbar.
        const auto laidOut = [&] {
            const TRect r = f.LinkRect(f.wide, c.link);
            return f.Shown(c.link) == c.shownAfter && (!c.shownAfter || (r.right - r.left == 23 && r.left >= 0));
        };
        EXPECT_TRUE(testsupport::PumpUntil(laidOut, 3000)) << Text(f.LinkRect(f.wide, c.link));
        // The toolbar still shows as many 23-pixel buttons as fit.
        int shown = 0;
        for (int i = 0; i < 32; ++i) shown += f.Shown(i);
        EXPECT_GT(shown, 20);
        EXPECT_LT(shown, 32);
    }
}

// ---------------------------------------------------------------------------
// A sub-menu takes the recent-items choice of the menu that opened it
// ---------------------------------------------------------------------------

// "&Effect", a sub-item of ten entries of which the last four are no longer
// most recently used, on the menu bar and in a popup menu that uses no
// recent items.
struct EffectFixture : Fixture {
    EffectFixture() {
        effect = new TdxBarSubItem(form.get());
        effect->SetCaption(L"&Effect");
        for (int i = 0; i < 10; ++i) effect->ItemLinks()->AddItem(NewButton(L"Effect " + IntToStr(i)));
        for (int i = 6; i < 10; ++i) effect->ItemLinks()->GetItem(i)->SetMostRecentlyUsed(false);
        menu->ItemLinks()->AddItem(effect);
        popup = new TdxBarPopupMenu(form.get());
        popup->SetUseRecentItems(false);
        popup->ItemLinks()->AddItem(effect);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
    TdxBarSubItem* effect = nullptr;
    TdxBarPopupMenu* popup = nullptr;

    // Opens the Effect menu from the link's control; whether it opened.
    bool OpenFrom(TdxBarItemLink* opener) {
        auto* control = dynamic_cast<TdxBarSubItemControl*>(opener->Control());
        if (!control) return false;
        control->DropDown(false);
        return effect->ItemLinks()->BarControl() != nullptr;
    }
    int ShownEntries() { return effect->ItemLinks()->GetVisibleItemCount(); }
};

TEST(RefreshRecent, AMenuOpenedFromAMenuWithoutRecentItemsShowsAllItsEntries) {
    {
        SCOPED_TRACE("opened from the menu bar: collapsed to its six recent entries");
        EffectFixture f;
        ASSERT_TRUE(f.OpenFrom(f.menu->ItemLinks()->GetItem(1)));
        EXPECT_EQ(f.ShownEntries(), 6);
        f.manager->HideAll();
    }
    {
        SCOPED_TRACE("opened from the popup menu: all ten");
        EffectFixture f;
        int shown = -1;
        EXPECT_FALSE(testsupport::DriveShownMenu(f.popup, 200, 150, [&] {
            if (shown < 0 && f.OpenFrom(f.popup->ItemLinks()->GetItem(0))) shown = f.ShownEntries();
            if (shown >= 0) f.manager->HideAll();
        }));
        EXPECT_EQ(shown, 10);
    }
}

// ---------------------------------------------------------------------------
// Hints, hover, captions and image lists
// ---------------------------------------------------------------------------

TEST(RefreshItems, ACaptionGivesAButtonItsHintButNotASubItem) {
    Fixture f;
    struct Case {
        const char* name;
        TdxBarItem* item;
        const wchar_t* hint;
    } const cases[] = {
        {"button", new TdxBarButton(f.form.get()), L"Record"},
        {"sub-item (a menu title)", new TdxBarSubItem(f.form.get()), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.item->SetCaption(L"&Record...");
        EXPECT_EQ(c.item->Hint(), c.hint);
    }
}

// The screen's pixels of a link's rectangle on its toolbar.
std::vector<COLORREF> LinkPixels(TdxBarControl* window, TdxBarItemLink* link) {
    const TRect r = link->ItemRect();
    const TPoint origin = window->ClientToScreen(TPoint{r.left, r.top});
    return ScreenPixels(RECT{origin.x, origin.y, origin.x + r.right - r.left, origin.y + r.bottom - r.top});
}

TEST(RefreshItems, AButtonEnabledUnderTheRestingPointerLightsUpWithoutAMove) {
    Fixture f;
    TdxBarItemLink* pause = f.Link(f.transport, 1);
    TdxBarControl* window = Window(f.transport);
    const TRect r = pause->ItemRect();
    const TPoint centre = window->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    const POINT away{GetSystemMetrics(SM_CXSCREEN) - 3, GetSystemMetrics(SM_CYSCREEN) - 3};
    // The hot look of the enabled button, the pointer moved onto it.
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{centre.x, centre.y}));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pause->Control() && pause->Control()->IsDrawnSelected(); }))
        << "the pointer over the button does not select it";
    ASSERT_TRUE(testsupport::PumpUntilFadesEnd());
    const std::vector<COLORREF> hot = LinkPixels(window, pause);
    // Disabled and enabled again while the pointer rests on it.
    pause->Item()->SetEnabled(false);
    ASSERT_TRUE(testsupport::PumpUntilFadesEnd());
    ASSERT_NE(LinkPixels(window, pause), hot) << "the disabled button looks hot";
    pause->Item()->SetEnabled(true);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return LinkPixels(window, pause) == hot; }, 3000))
        << "the enabled button stays unlit until the pointer moves";
    testsupport::MovePointerTo(away);
}

// The screen's pixels of the floating window's frame above its client
// area (its caption), as colour values.
std::vector<COLORREF> CaptionPixels(TdxBarControl* window) {
    RECT frame{};
    GetWindowRect(window->Handle(), &frame);
    frame.bottom = window->ClientToScreen(TPoint{0, 0}).y;
    return ScreenPixels(frame);
}

TEST(RefreshItems, ARenamedFloatingToolbarPaintsItsNewCaption) {
    const std::vector<COLORREF> renamed =
        TwinFloatingPixels([](TdxBar* bar) { bar->SetCaption(L"Renamed"); }, CaptionPixels);
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    const std::vector<COLORREF> before = CaptionPixels(window);
    ASSERT_FALSE(before.empty());
    ASSERT_NE(before, renamed) << "the two captions look the same";
    f.floating->SetCaption(L"Renamed");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return CaptionPixels(window) == renamed; }, 3000))
        << "the old caption stays painted";
}

TEST(RefreshItems, AFreedImageListIsForgottenByTheLinksThatShowedIt) {
    Fixture f;
    auto* images = new TImageList(f.form.get());
    f.file->ItemLinks()->SetImages(images);
    ASSERT_EQ(f.file->ItemLinks()->Images(), images);
    delete images;
    EXPECT_EQ(f.file->ItemLinks()->Images(), nullptr);
    // The menu opens and draws without the list.
    auto* control = dynamic_cast<TdxBarSubItemControl*>(f.menu->ItemLinks()->GetItem(0)->Control());
    ASSERT_NE(control, nullptr);
    control->DropDown(false);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_NE(f.file->ItemLinks()->BarControl(), nullptr);
    f.manager->HideAll();
}

// ---------------------------------------------------------------------------
// Bar properties reach their windows
// ---------------------------------------------------------------------------

// The window's size on the screen, as "w x h".
std::string SizeOf(TdxBarControl* window) {
    RECT r{};
    GetWindowRect(window->Handle(), &r);
    return std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top);
}

TEST(RefreshBars, APropertyOfADockedBarLaysItsWindowOutAgain) {
    // Transport: four buttons of 23 x 22, a mark and borders in a window of
    // 115 x 26; the menu bar spans the row.
    struct Case {
        const char* name;
        TdxBar* Fixture::*bar;
        std::function<void(TdxBar*)> change;
        const char* before;
        const char* after;
    } const cases[] = {
        {"no mark", &Fixture::transport, [](TdxBar* bar) { bar->SetShowMark(false); }, "115 x 26", "104 x 26"},
        {"no borders", &Fixture::transport, [](TdxBar* bar) { bar->SetBorderStyle(bbsNone); }, "115 x 26", "103 x 22"},
        {"the whole row", &Fixture::transport, [](TdxBar* bar) { bar->SetWholeRow(true); }, "115 x 26", "632 x 26"},
        {"the rest of the row", &Fixture::transport, [](TdxBar* bar) { bar->SetUseRestSpace(true); }, "115 x 26",
         "632 x 26"},
        {"a larger font on the menu bar", &Fixture::menu, [](TdxBar* bar) { bar->Font()->SetSize(20); }, "632 x 23",
         "632 x 41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TdxBar* bar = f.*c.bar;
        ASSERT_NE(Window(bar), nullptr);
        EXPECT_EQ(SizeOf(Window(bar)), c.before);
        c.change(bar);
        ASSERT_NE(Window(bar), nullptr);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return SizeOf(Window(bar)) == c.after; }, 3000))
            << SizeOf(Window(bar));
    }
}

// The screen's pixels of the whole window, frame included.
std::vector<COLORREF> WindowPixels(TdxBarControl* window) {
    RECT r{};
    GetWindowRect(window->Handle(), &r);
    return ScreenPixels(r);
}

TEST(RefreshBars, AFloatingToolbarRepaintsWithItsNewLook) {
    struct Case {
        const char* name;
        std::function<void(TdxBar*)> change;
    } const cases[] = {
        {"no quick customizing", [](TdxBar* bar) { bar->SetAllowQuickCustomizing(false); }},
        {"a colour of its own", [](TdxBar* bar) { bar->SetColor(clRed); }},
        {"no close button", [](TdxBar* bar) { bar->SetAllowClose(false); }},
        {"a background picture", [](TdxBar* bar) { bar->SetBackgroundBitmap(Square(8, clLime).get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<COLORREF> changed = TwinFloatingPixels(c.change, WindowPixels);
        Fixture f;
        TdxBarControl* window = Window(f.floating);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        ASSERT_NE(WindowPixels(window), changed) << "the change shows nothing";
        c.change(f.floating);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return WindowPixels(window) == changed; }, 3000))
            << "the old look stays painted";
    }
}

TEST(RefreshBars, AChangeInsideTheManagersUpdateReachesTheWindowAtItsEnd) {
    // Stop hidden on the floating toolbar inside the bracket: three buttons
    // of 23 x 22 once the bracket ends, in either refresh mode.
    for (const bool changedOnly : {false, true}) {
        SCOPED_TRACE(changedOnly ? "changed bars only" : "every bar");
        Fixture f;
        TdxBarControl* window = Window(f.floating);
        ASSERT_EQ(Text(ClientRectOf(window)), "(0, 0, 92, 22)");
        f.manager->BeginUpdate();
        f.Link(f.floating, 2)->SetVisible(false);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ(Text(ClientRectOf(window)), "(0, 0, 92, 22)") << "laid out before the bracket ends";
        EXPECT_TRUE(f.floating->ChangedMark());
        f.manager->EndUpdate(changedOnly);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return Text(ClientRectOf(window)) == "(0, 0, 69, 22)"; }, 3000))
            << Text(ClientRectOf(window));
        EXPECT_FALSE(f.floating->ChangedMark()) << "the mark is read and cleared";
    }
}

// ---------------------------------------------------------------------------
// Item and manager properties reach the bars that show the item
// ---------------------------------------------------------------------------

TEST(RefreshItems, ADropDownButtonWidensByTheManagersArrowWidthOnEveryToolbar) {
    for (const ToolbarKind& c : kToolbarKinds) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TdxBar* bar = f.Toolbar(c.floatingBar);
        auto* play = static_cast<TdxBarButton*>(f.Link(bar, 0)->Item());
        ASSERT_EQ(Text(f.LinkRect(bar, 0)), "(0, 0, 23, 22)");
        play->SetButtonStyle(bsDropDown);
        EXPECT_EQ(Text(f.LinkRect(bar, 0)), "(0, 0, 33, 22)");
        EXPECT_EQ(Text(f.LinkRect(bar, 1)), "(33, 0, 56, 22)");
        f.manager->SetButtonArrowWidth(20);
        EXPECT_EQ(Text(f.LinkRect(bar, 0)), "(0, 0, 43, 22)");
        EXPECT_EQ(Text(f.LinkRect(bar, 1)), "(43, 0, 66, 22)");
        play->SetButtonStyle(bsDefault);
        EXPECT_EQ(Text(f.LinkRect(bar, 0)), "(0, 0, 23, 22)");
    }
}

TEST(RefreshItems, AChangedImageOfTheManagersListShowsOnTheButtonsThatUseIt) {
    Fixture f;
    auto* images = new TImageList(f.form.get());
    images->SetWidth(16);
    images->SetHeight(16);
    const std::unique_ptr<TBitmap> red = Square(16, clRed);
    const std::unique_ptr<TBitmap> green = Square(16, clLime);
    images->Add(red.get(), nullptr);
    f.manager->ImageOptions()->SetImageList(TdxBarImageOptions::ilImages, images);
    TdxBarItemLink* play = f.Link(f.transport, 0);
    play->Item()->SetGlyph(nullptr);
    play->Item()->SetImageIndex(0);
    TdxBarControl* window = Window(f.transport);
    const auto shows = [&](COLORREF colour) {
        const std::vector<COLORREF> pixels = LinkPixels(window, play);
        return std::count(pixels.begin(), pixels.end(), colour) >= 100;
    };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return shows(RGB(255, 0, 0)); }, 3000)) << "the red image";
    images->Replace(0, green.get(), nullptr);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return shows(RGB(0, 255, 0)); }, 3000)) << "the old image stays";
}

// ---------------------------------------------------------------------------
// Customizing mode
// ---------------------------------------------------------------------------

TEST(RefreshCustomizing, EnteringClosesTheOpenMenuAndShowsTheItemsOfTheMode) {
    Fixture f;
    // "Record", shown only while customizing, at the end of the floating
    // toolbar.
    TdxBarButton* record = f.NewButton(L"Record");
    record->SetVisible(ivInCustomizing);
    f.floating->ItemLinks()->AddItem(record);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    TdxBarControl* window = Window(f.floating);
    ASSERT_EQ(Text(ClientRectOf(window)), "(0, 0, 92, 22)");
    auto* file = dynamic_cast<TdxBarSubItemControl*>(f.menu->ItemLinks()->GetItem(0)->Control());
    ASSERT_NE(file, nullptr);
    file->DropDown(false);
    ASSERT_NE(f.file->ItemLinks()->BarControl(), nullptr);

    f.manager->SetCustomizing(true);
    EXPECT_EQ(f.file->ItemLinks()->BarControl(), nullptr) << "the menu stays open";
    window = Window(f.floating);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Text(ClientRectOf(window)) == "(0, 0, 92, 44)"; }, 3000))
        << Text(ClientRectOf(window));
    EXPECT_EQ(f.Link(f.floating, 4)->GetVisibleIndex(), 4);

    f.manager->SetCustomizing(false);
    window = Window(f.floating);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Text(ClientRectOf(window)) == "(0, 0, 92, 22)"; }, 3000))
        << Text(ClientRectOf(window));
    EXPECT_LT(f.Link(f.floating, 4)->GetVisibleIndex(), 0);
}

TEST(RefreshItems, TheManagersImageOptionsRebuildEveryToolbar) {
    // A layout held back on the floating toolbar (Stop hidden while its
    // window's layout is locked) is caught up by the rebuild.
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    ASSERT_EQ(Text(ClientRectOf(window)), "(0, 0, 92, 22)");
    window->BeginUpdateLayout();
    f.Link(f.floating, 2)->SetVisible(false);
    window->EndUpdateLayout();
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_EQ(Text(ClientRectOf(window)), "(0, 0, 92, 22)");
    f.manager->ImageOptions()->SetImageListBkColor(clRed);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Text(ClientRectOf(window)) == "(0, 0, 69, 22)"; }, 3000))
        << Text(ClientRectOf(window));
}

// ---------------------------------------------------------------------------
// Toolbar windows: measuring, style, font and the mark's popup
// ---------------------------------------------------------------------------

// The indices of the shown links of a bar.
std::vector<int> ShownLinks(TdxBar* bar) {
    std::vector<int> shown;
    for (int i = 0; i < bar->ItemLinks()->Count(); ++i)
        if (bar->ItemLinks()->GetItem(i)->GetVisibleIndex() >= 0) shown.push_back(i);
    return shown;
}

TEST(RefreshToolbar, MeasuringACutShortToolbarForAnotherDockLeavesItsShownLinks) {
    // Floating, the toolbar would show all 32 links; docked at the left,
    // as many as fit down the form.
    for (TdxBarDockingStyle style : {dsNone, dsLeft}) {
        SCOPED_TRACE(static_cast<int>(style));
        CutShortFixture f;
        TdxBarControl* window = Window(f.wide);
        const std::vector<int> before = ShownLinks(f.wide);
        ASSERT_GT(before.size(), 20u);
        ASSERT_LT(before.size(), 32u);
        const TRect last = f.LinkRect(f.wide, before.back());
        TSize size{};
        window->GetDockedSize(style, size);
        EXPECT_GT(size.cx, 0);
        EXPECT_EQ(ShownLinks(f.wide), before);
        EXPECT_EQ(Text(f.LinkRect(f.wide, before.back())), Text(last)) << "the layout went with the measure";
    }
}

TEST(RefreshToolbar, ANewManagerStyleDecidesWhetherToolbarsTakeDoubleClicks) {
    struct Case {
        TdxBarManagerStyle from, to;
        bool doubleClicks;
    } const cases[] = {{bmsStandard, bmsOffice11, true}, {bmsOffice11, bmsStandard, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.to));
        Fixture f;
        f.manager->SetStyle(c.from);
        ASSERT_EQ((Window(f.transport)->ControlStyle() & csDoubleClicks) != 0, !c.doubleClicks);
        f.manager->SetStyle(c.to);
        for (TdxBar* bar : {f.transport, f.floating})
            EXPECT_EQ((Window(bar)->ControlStyle() & csDoubleClicks) != 0, c.doubleClicks) << bar->Caption();
    }
}

TEST(RefreshToolbar, AToolbarsNewFontReachesItsWindowOnRefresh) {
    // Play on the docked toolbar shows its caption, so that the font sets
    // its size; the twin has the new font from the start.
    const auto build = [](Fixture& f, bool newFontFirst) {
        f.manager->BeginUpdate();
        f.Link(f.transport, 0)->SetUserPaintStyle(psCaption);
        f.manager->EndUpdate();
        if (newFontFirst) f.transport->Font()->SetSize(16);
        f.transport->SetVisible(false);
        f.transport->SetVisible(true);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    };
    Fixture twin;
    build(twin, true);
    Fixture f;
    build(f, false);
    const TRect before = f.LinkRect(f.transport, 0);
    f.transport->Font()->SetSize(16);
    Window(f.transport)->RefreshFont();
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_GT(f.LinkRect(f.transport, 0).right - f.LinkRect(f.transport, 0).left, before.right - before.left);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(f.LinkRect(f.transport, i)), Text(twin.LinkRect(twin.transport, i))) << i;
    EXPECT_EQ(Text(ClientRectOf(Window(f.transport))), Text(ClientRectOf(Window(twin.transport))));
}

TEST(RefreshToolbar, TheMarksPopupFollowsTheMarkWhenTheToolbarIsResized) {
    Fixture f;
    TdxBarControl* window = Window(f.transport);
    ASSERT_TRUE(window->IsMarkVisible());
    window->SetMarkState(2);
    TdxBarPopupControl* popup = window->QuickPopup();
    ASSERT_NE(popup, nullptr);
    const TRect opened = popup->OpenerRect();
    ASSERT_EQ(Text(opened), Text(window->GetMarkScreenRect()));
    const RECT frame = window->BoundsRect();
    // Stop hidden: the docked window is 23 pixels narrower where it stands.
    f.Link(f.transport, 2)->SetVisible(false);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_EQ(window->BoundsRect().left, frame.left);
    ASSERT_EQ(window->BoundsRect().right, frame.right - 23);
    const TRect expected{opened.left - 23, opened.top, opened.right - 23, opened.bottom};
    EXPECT_EQ(Text(popup->OpenerRect()), Text(expected));
    window->SetMarkState(0);
}

// ---------------------------------------------------------------------------
// Toolbar windows: the selection across a rebuild
// ---------------------------------------------------------------------------

TEST(RefreshToolbar, ARebuildWhileCustomizingKeepsTheSelectedControl) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
    } const cases[] = {
        {"a rebuild", [](Fixture& f) { Window(f.transport)->Rebuild(); }},
        {"a link added", [](Fixture& f) { f.transport->ItemLinks()->AddItem(f.NewButton(L"Record")); }},
        {"a glyph given to the link on the right",
         [](Fixture& f) {
             TdxBarItem* loop = f.Link(f.transport, 3)->Item();
             loop->SetGlyph(nullptr);
             loop->SetGlyph(f.glyph.get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.manager->SetCustomizing(true);
        TdxBarControl* window = Window(f.transport);
        TdxBarItemLink* pause = f.Link(f.transport, 1);
        window->SelectItemControl(pause->Control());
        ASSERT_EQ(f.manager->SelectedItemControl(), pause->Control());
        c.change(f);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        ASSERT_NE(pause->Control(), nullptr);
        EXPECT_EQ(f.manager->SelectedItemControl(), pause->Control());
        EXPECT_EQ(window->GetSelectedControl(), pause->Control());
        f.manager->SetCustomizing(false);
    }
}

// ---------------------------------------------------------------------------
// Item controls: a new glyph
// ---------------------------------------------------------------------------

TEST(RefreshItems, AGlyphThatComesOrGoesResizesTheButtonAndAnotherGlyphOnlyRepaintsIt) {
    // "Bare", a fifth button without a glyph, shows its caption; with a
    // glyph it shows only that, 23 pixels wide.
    struct Case {
        const char* name;
        bool floatingBar;
        bool bareFirst;  // the button starts without a glyph
        TColor color;
        int width;  // -1: as before the change
    } const cases[] = {
        {"docked, a glyph comes", false, true, clRed, 23},
        {"floating, a glyph comes", true, true, clRed, 23},
        {"docked, the glyph is replaced", false, false, clRed, -1},
        {"floating, the glyph is replaced", true, false, clRed, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TdxBar* bar = f.Toolbar(c.floatingBar);
        auto* bare = new TdxBarButton(f.form.get());
        bare->SetCaption(L"Bare");
        if (!c.bareFirst) bare->SetGlyph(f.glyph.get());
        bar->ItemLinks()->AddItem(bare);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        TdxBarControl* window = Window(bar);
        TdxBarItemLink* link = f.Link(bar, 4);
        const TRect before = link->ItemRect();
        const std::vector<COLORREF> pixels = LinkPixels(window, link);
        // A glyph's corner colour is transparent: a square in a frame.
        const auto red = Square(16, clWhite);
        red->Canvas()->Brush()->SetColor(c.color);
        red->Canvas()->FillRect(TRect{3, 3, 13, 13});
        bare->SetGlyph(red.get());
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        const TRect after = link->ItemRect();
        if (c.width < 0) {
            EXPECT_EQ(Text(after), Text(before));
        } else {
            EXPECT_EQ(after.right - after.left, c.width);
            EXPECT_NE(before.right - before.left, c.width);
        }
        EXPECT_TRUE(testsupport::PumpUntil([&] { return LinkPixels(window, link) != pixels; }, 3000))
            << "the button looks as before";
    }
}

// ---------------------------------------------------------------------------
// Menus while customizing
// ---------------------------------------------------------------------------

TEST(RefreshCustomizing, AMenuClosedWhileAnEntryIsSelectedHandsTheSelectionBackToItsOpener) {
    Fixture f;
    f.manager->SetCustomizing(true);
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(f.menu->ItemLinks()->GetItem(0)->Control());
    ASSERT_NE(opener, nullptr);
    Window(f.menu)->SelectItemControl(opener);
    opener->DropDown(false);
    TCustomdxBarControl* menuWindow = f.file->ItemLinks()->BarControl();
    ASSERT_NE(menuWindow, nullptr);
    TdxBarItemControl* entry = f.file->ItemLinks()->GetItem(1)->Control();
    ASSERT_NE(entry, nullptr);
    menuWindow->SelectItemControl(entry);
    ASSERT_EQ(f.manager->SelectedItemControl(), entry);
    TObject::Free(menuWindow);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(f.file->ItemLinks()->BarControl(), nullptr);
    EXPECT_EQ(f.manager->SelectedItemControl(), opener);
    EXPECT_FALSE(opener->ActiveState());
    f.manager->SetCustomizing(false);
}

TEST(RefreshCustomizing, TheCustomizeDialogLaysOutTheToolbarsOfTheOtherManagers) {
    // A layout held back on the other form's floating toolbar (Stop hidden,
    // then shown again, while its window's layout is locked) is caught up
    // when the dialog opens and again when it closes; Stop back at the
    // narrower width wraps Loop onto a second row.
    Fixture customized;
    Fixture other;
    TdxBarControl* window = Window(other.floating);
    ASSERT_EQ(Text(ClientRectOf(window)), "(0, 0, 92, 22)");
    struct Step {
        const char* name;
        bool customizing;
        bool stopVisible;
        const char* client;
    } const steps[] = {
        {"the dialog opens", true, false, "(0, 0, 69, 22)"},
        {"the dialog closes", false, true, "(0, 0, 69, 44)"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string before = Text(ClientRectOf(window));
        window->BeginUpdateLayout();
        other.Link(other.floating, 2)->SetVisible(step.stopVisible);
        window->EndUpdateLayout();
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        ASSERT_EQ(Text(ClientRectOf(window)), before);
        customized.manager->SetCustomizing(step.customizing);
        ASSERT_EQ(Window(other.floating), window);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return Text(ClientRectOf(window)) == step.client; }, 3000))
            << Text(ClientRectOf(window));
    }
}

// ---------------------------------------------------------------------------
// Bars waiting to be restored, held repositions, dock colours, edit fonts
// ---------------------------------------------------------------------------

TEST(RefreshBars, ABarHiddenOrShownAgainLeavesTheListOfBarsToRestore) {
    // A hidden bar waits in the list as a window re-creation leaves it, to
    // be shown again when the list is restored.
    struct Case {
        const char* name;
        bool floatingBar;
        bool showFirst;
    } const cases[] = {
        {"a hidden docked bar hidden again", false, false},
        {"a docked bar shown, then hidden", false, true},
        {"a floating bar shown, then hidden", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TdxBar* bar = c.floatingBar ? f.floating : f.transport;
        bar->SetVisible(false);
        f.manager->BeginRestoringBars();
        f.manager->AddBarToRestore(bar);
        if (c.showFirst) {
            bar->SetVisible(true);
            ASSERT_NE(Window(bar), nullptr);
        }
        bar->SetVisible(false);
        f.manager->RestoreBars(c.floatingBar ? nullptr : f.manager->Bars()->GetDockControl(dsTop));
        EXPECT_FALSE(bar->Visible()) << "a bar the user hid came back";
    }
}

// While the manager loads, a hidden bar hidden again leaves the list all
// the same; only the visibility to load is recorded.
TEST(RefreshBars, ABarHiddenAgainWhileTheManagerLoadsLeavesTheListOfBarsToRestore) {
    Fixture f;
    TdxBar* bar = f.transport;
    bar->SetVisible(false);
    f.manager->BeginRestoringBars();
    f.manager->AddBarToRestore(bar);
    ASSERT_TRUE(f.manager->IsBarToRestore(bar));
    {
        TLoadingBracket loading(f.manager);
        ASSERT_TRUE(f.manager->IsLoading());
        bar->SetVisible(false);
        EXPECT_FALSE(f.manager->IsBarToRestore(bar));
    }
    f.manager->RestoreBars(f.manager->Bars()->GetDockControl(dsTop));
    EXPECT_FALSE(bar->Visible()) << "a bar hidden while loading came back";
}

// The window's top left corner on the screen.
std::string PlaceOf(TdxBarControl* window) {
    RECT r{};
    GetWindowRect(window->Handle(), &r);
    return std::to_string(r.left) + ", " + std::to_string(r.top);
}

TEST(RefreshBars, AMoveWhileTheBarUpdatesWaitsForItsEnd) {
    // The floating toolbar stands at (300, 300).
    struct Case {
        const char* name;
        bool updatingAgain;
        const char* after;
    } const cases[] = {
        {"Updated moves the window", false, "360, 320"},
        {"another Updating drops the held move", true, "300, 300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TdxBarControl* window = Window(f.floating);
        ASSERT_EQ(PlaceOf(window), "300, 300");
        f.floating->Updating();
        f.floating->SetFloatLeft(360);
        f.floating->SetFloatTop(320);
        EXPECT_EQ(PlaceOf(window), "300, 300") << "moved before the update ends";
        if (c.updatingAgain) f.floating->Updating();
        f.floating->Updated();
        ASSERT_EQ(Window(f.floating), window);
        EXPECT_EQ(PlaceOf(window), c.after);
    }
}

TEST(RefreshManager, ANewDockColourRepaintsTheDockSitesEvenWhenItWasSetBefore) {
    Fixture f;
    f.manager->SetStyle(bmsStandard);
    TdxDockControl* top = f.manager->Bars()->GetDockControl(dsTop);
    ASSERT_NE(top, nullptr);
    // A point of the site right of the Transport toolbar, in row 1.
    const TPoint spot = top->ClientToScreen(TPoint{top->Width() - 20, 36});
    const auto pixel = [&] {
        HDC screen = GetDC(nullptr);
        const COLORREF colour = GetPixel(screen, spot.x, spot.y);
        ReleaseDC(nullptr, screen);
        return colour;
    };
    const COLORREF face = ColorToRGB(clBtnFace);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return pixel() == face; }, 3000)) << std::hex << pixel();
    struct Step {
        const char* name;
        std::function<void(TdxBarManager*)> change;
        bool autoColour;
        COLORREF shown;
    } const steps[] = {
        {"a dock colour", [](TdxBarManager* m) { m->SetDockColor(clRed); }, false, RGB(255, 0, 0)},
        {"back to the form's colour", [](TdxBarManager* m) { m->SetAutoDockColor(true); }, true, face},
        {"the same dock colour again", [](TdxBarManager* m) { m->SetDockColor(clRed); }, false, RGB(255, 0, 0)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(f.manager);
        EXPECT_EQ(f.manager->AutoDockColor(), step.autoColour);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return pixel() == step.shown; }, 3000)) << std::hex << pixel();
    }
}

TEST(RefreshBars, ABarsNewFontRemakesItsEditFontAndMakesItsEditsTaller) {
    // An edit 80 pixels wide after the four buttons of Transport; without
    // scaling the edit font follows the bar's font in size too.
    Fixture f;
    f.manager->SetScaled(false);
    auto* edit = new TdxBarEdit(f.form.get());
    edit->SetWidth(80);
    f.transport->ItemLinks()->AddItem(edit);
    TdxBarControl* window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Text(f.LinkRect(f.transport, 4)) == "(92, 1, 172, 21)"; }, 3000))
        << Text(f.LinkRect(f.transport, 4));
    EXPECT_EQ(SizeOf(window), "195 x 26");
    f.transport->Font()->SetName(L"Courier New");
    f.transport->Font()->SetSize(20);
    EXPECT_EQ(f.transport->EditFont()->Name(), L"Courier New");
    EXPECT_EQ(f.transport->EditFont()->Height(), f.transport->Font()->Height());
    window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return SizeOf(window) == "195 x 42"; }, 3000)) << SizeOf(window);
    EXPECT_EQ(Text(f.LinkRect(f.transport, 4)), "(92, 0, 172, 38)");
}

// The escapement of the font a toolbar window measures and draws with.
int CanvasEscapement(TdxBarControl* window) {
    LOGFONTW font{};
    GetObjectW(window->GetCanvas()->GetFont()->Handle(), sizeof font, &font);
    return font.lfEscapement;
}

// Transport docked at the left: its text turns with RotateWhenVertical, as
// soon as the value changes.
TEST(RefreshBars, ALeftDockedToolbarTurnsItsTextAsRotateWhenVerticalChanges) {
    Fixture f;
    f.transport->SetDockingStyle(dsLeft);
    TdxBarControl* window = Window(f.transport);
    ASSERT_TRUE(window && window->HandleAllocated());
    ASSERT_TRUE(f.transport->RotateWhenVertical());
    ASSERT_EQ(CanvasEscapement(window), -900);
    f.transport->SetRotateWhenVertical(false);
    EXPECT_EQ(CanvasEscapement(window), 0) << "the text stays turned";
    f.transport->SetRotateWhenVertical(true);
    EXPECT_EQ(CanvasEscapement(window), -900);
}

// A borderless toolbar over the whole bottom row of the form has a size
// grip in its frame while its SizeGrip is on: switching it reaches the
// window's frame at once.
TEST(RefreshBars, SwitchingTheSizeGripOfAStatusBarLikeToolbarReachesItsFrame) {
    Fixture f;
    TdxBar* status = f.NewBar(L"Status", dsBottom, 0);
    status->SetBorderStyle(bbsNone);
    status->SetWholeRow(true);
    status->ItemLinks()->AddItem(f.NewButton(L"Ready"));
    status->SetVisible(true);
    TdxBarControl* window = Window(status);
    ASSERT_TRUE(window && window->HandleAllocated());
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(status->SizeGrip());
    ASSERT_TRUE(window->HasSizeGrip());
    status->SetSizeGrip(false);
    EXPECT_FALSE(window->HasSizeGrip()) << "the frame keeps its size grip";
    status->SetSizeGrip(true);
    EXPECT_TRUE(window->HasSizeGrip());
}

// ---------------------------------------------------------------------------
// An item's links cleared
// ---------------------------------------------------------------------------

TEST(RefreshItems, ClearingAnItemsLinksOnToolbarsRebuildsThemOnceAtTheEnd) {
    // Play of the Transport toolbar, added to the floating toolbar too.
    struct Case {
        const char* name;
        bool onToolbars;
        bool locked;
    } const cases[] = {
        {"shown on two toolbars", true, true},
        {"only in a closed menu", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TdxBarItem* item = nullptr;
        if (c.onToolbars) {
            item = f.Link(f.transport, 0)->Item();
            f.floating->ItemLinks()->AddItem(item);
        } else {
            item = f.file->ItemLinks()->GetItem(0)->Item();
        }
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        std::vector<bool> lockedAtDelete;
        f.manager->OnItemLinkDelete = [&](TdxBarManager* m, TdxBarItemLink*) {
            lockedAtDelete.push_back(m->IsUpdateLocked());
        };
        item->ClearLinks();
        f.manager->OnItemLinkDelete = nullptr;
        EXPECT_EQ(lockedAtDelete, std::vector<bool>(c.onToolbars ? 2 : 1, c.locked));
        EXPECT_FALSE(f.manager->IsUpdateLocked());
        if (!c.onToolbars) continue;
        // Three buttons on each toolbar, laid out when the bracket ended.
        EXPECT_TRUE(testsupport::PumpUntil([&] { return SizeOf(Window(f.transport)) == "92 x 26"; }, 3000))
            << SizeOf(Window(f.transport));
        EXPECT_EQ(Text(ClientRectOf(Window(f.floating))), "(0, 0, 92, 22)");
    }
}

}  // namespace refresh_test
