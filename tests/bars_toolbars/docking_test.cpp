// Dock sites, their rows and columns, and the layout of docked toolbar
// windows, with a form and a manager built in code. Assertions are on
// window rectangles, rows and link rectangles.

#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include "../support/barsenvironment.h"
#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/testsupport.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace docking_test {

using testsupport::SameRect;

// Items of a fixed size: Width wide and 22 high.
class TSizedItem : public TdxBarButton {
    AE_CLASS(TSizedItem, TdxBarButton)
public:
    explicit TSizedItem(TComponent* owner) : TdxBarButton(owner) {}
    int ItemWidth = 40;
};

class TSizedControl : public TdxBarItemControl {
    AE_CLASS(TSizedControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TSizedControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TSizedControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    int GetHeight() override { return 22; }
    int GetWidth() override { return static_cast<TSizedItem*>(GetItem())->ItemWidth; }
    int GetMinWidth() override { return 10; }
    void Draw(const TRect& /*r*/, int /*paintType*/) override {}
};

constexpr int MarkSize = 11;

struct Fixture {
    Fixture() {
        dxBarRegisterItem(TSizedItem::StaticClass(), TSizedControl::StaticClass(), false);
        form->SetBounds(0, 0, 1000, 400);
        top = manager->Bars()->GetDockControl(dsTop);
    }
    ~Fixture() {
        form.reset();
        dxBarUnregisterItem(TSizedItem::StaticClass());
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TdxDockControl* top = nullptr;

    TSizedItem* NewItem(int width) {
        auto* item = new TSizedItem(form.get());
        item->SetCategory(0);
        item->ItemWidth = width;
        return item;
    }
    // A docked bar with one button per width, in row, not yet shown. It has
    // no frame, so that its lengths are the sums of its controls' (the
    // frame is the toolbar test's).
    TdxBar* NewBar(const std::vector<int>& widths, int row, int dockedLeft = 0) {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->SetBorderStyle(bbsNone);
        for (int width : widths) bar->ItemLinks()->AddItem(NewItem(width));
        bar->SetDockingStyle(dsTop);
        bar->SetRow(row);
        bar->SetDockedLeft(dockedLeft);
        return bar;
    }
    // Sets the site's width through the form's client width.
    void SetSiteWidth(int width) {
        form->SetClientWidth(width);
        top->UpdateDock();
    }
};

TdxBarControl* Window(TdxBar* bar) { return dxBarToolbarWindow(bar); }

// ---------------------------------------------------------------------------
// Sites and rows
// ---------------------------------------------------------------------------

TEST(DockSites, TheManagerListsItsFourStandardSitesAndAnEmptySiteHasNoRows) {
    Fixture f;
    EXPECT_EQ(f.manager->GetDockControlCount(), 4);
    for (TdxBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom}) {
        TdxDockControl* site = f.manager->Bars()->GetDockControl(style);
        ASSERT_NE(site, nullptr);
        EXPECT_EQ(site->GetDockingStyle(), style);
        EXPECT_EQ(site->Parent(), f.form.get());
        EXPECT_EQ(site->BarManager(), f.manager);
    }
    EXPECT_TRUE(f.top->ControlStyle() & csActionClient);
    EXPECT_FALSE(f.manager->Bars()->GetDockControl(dsLeft)->ControlStyle() & csActionClient);
    EXPECT_EQ(f.top->GetRowsSize(), 0);
    bool newRow = false;
    EXPECT_EQ(f.top->HitTestRow(f.top->ClientToScreen(TPoint{5, 5}), newRow), 0);
    EXPECT_TRUE(newRow);
}

TEST(DockSites, RowsKeepOneOnRowInStepAsColumnsComeAndGo) {
    Fixture f;
    TdxBar* a = f.NewBar({40}, 0);
    TdxBar* b = f.NewBar({40}, 0);
    f.manager->BeginUpdate();
    a->SetVisible(true);
    b->SetVisible(true);
    f.manager->EndUpdate();
    ASSERT_EQ(f.top->GetRowCount(), 1);
    TdxDockRow* row = f.top->GetRow(0);
    ASSERT_EQ(row->GetColCount(), 2);
    EXPECT_FALSE(a->OneOnRow());
    EXPECT_FALSE(b->OneOnRow());
    // A bar whose window already is a column adds no second one.
    row->AddBar(a);
    EXPECT_EQ(row->GetColCount(), 2);
    row->RemoveCol(Window(b));
    EXPECT_EQ(row->GetColCount(), 1);
    EXPECT_TRUE(a->OneOnRow());
    // A bar without a window is only listed.
    TdxBar* hidden = f.NewBar({40}, 0);
    EXPECT_TRUE(row->HasBar(hidden));
    EXPECT_EQ(row->GetColCount(), 1);
}

TEST(DockSites, ALastBarLeavingFreesItsRowOnlyWhenAskedAndAFreedRowKeepsItsBars) {
    Fixture f;
    TdxDockRow* kept = f.top->AddRow();
    TdxBar* bar = f.manager->Bars()->AddBar();
    bar->SetDockingStyle(dsTop);
    bar->SetDockRow(kept);
    EXPECT_EQ(bar->DockRow(), kept);
    bar->LeaveDockRow(false);
    EXPECT_FALSE(kept->HasBar(bar));
    EXPECT_EQ(f.top->GetRowCount(), 1);

    bar->SetDockRow(kept);
    TdxDockRow* other = f.top->AddRow();
    bar->SetDockRow(other);  // leaves kept with FreeWhenEmpty
    EXPECT_EQ(f.top->GetRowCount(), 1);
    EXPECT_EQ(f.top->GetRow(0), other);

    f.top->FreeRow(other);
    EXPECT_EQ(bar->DockRow(), nullptr);
    EXPECT_EQ(f.manager->Bars()->Count(), 1);
}

TEST(DockSites, RowBeyondTheLastAddsOneRowOutsideABracketAndEveryRowInside) {
    {
        Fixture f;
        f.top->AddRow();
        f.top->AddRow();
        TdxBar* bar = f.manager->Bars()->AddBar();
        bar->SetDockingStyle(dsTop);
        bar->SetRow(5);
        EXPECT_EQ(f.top->GetRowCount(), 3);
        EXPECT_EQ(bar->Row(), 2);
    }
    {
        Fixture f;
        f.top->AddRow();
        f.top->AddRow();
        TdxBar* bar = f.manager->Bars()->AddBar();
        bar->SetDockingStyle(dsTop);
        f.manager->BeginUpdate();
        bar->SetRow(5);
        f.manager->EndUpdate();
        EXPECT_EQ(f.top->GetRowCount(), 6);
        EXPECT_EQ(bar->Row(), 5);
    }
}

// ---------------------------------------------------------------------------
// The toolbar window and the row layout
// ---------------------------------------------------------------------------

TEST(DockedToolbars, ADockedWindowIsAChildOfItsSiteAndItsPlaceIsWrittenBack) {
    Fixture f;
    TdxBar* bar = f.NewBar({40, 40}, 0, 30);
    bar->SetVisible(true);
    TdxBarControl* window = Window(bar);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HandleAllocated());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window->Handle(), GWL_STYLE)) & ~WS_VISIBLE, 0x46000000u);
    EXPECT_EQ(GetClassLongW(window->Handle(), GCL_STYLE), 11u);
    EXPECT_EQ(GetParent(window->Handle()), f.top->Handle());
    EXPECT_TRUE(GetWindowLongW(window->Handle(), GWL_STYLE) & WS_VISIBLE);
    // Room for 80 pixels of buttons and the mark.
    EXPECT_EQ(window->Width(), 80 + MarkSize);
    EXPECT_EQ(window->Height(), 22);
    EXPECT_EQ(window->Left(), 30);
    EXPECT_EQ(bar->DockedLeft(), 30);
    EXPECT_EQ(bar->DockedTop(), 0);
    EXPECT_TRUE(bar->OneOnRow());
    EXPECT_EQ(f.top->Height(), 22);
    EXPECT_TRUE(SameRect(bar->ItemLinks()->GetItem(1)->ItemRect(), TRect{40, 0, 80, 22}));

    bar->SetVisible(false);
    EXPECT_EQ(Window(bar), nullptr);
    EXPECT_EQ(f.top->Height(), 0);
}

// The main window's top site: a whole-row multi-line menu in row 0, File
// alone in row 1, Effect and Transport (stored at 697) in row 2.
struct MainWindow : Fixture {
    TdxBar* menu = nullptr;
    TdxBar* file = nullptr;
    TdxBar* effect = nullptr;
    TdxBar* transport = nullptr;
    MainWindow() {
        manager->BeginUpdate();
        menu = NewBar({30, 40, 50, 40}, 0);
        menu->SetIsMainMenu(true);
        file = NewBar({100, 100}, 1);
        file->SetOneOnRow(true);
        effect = NewBar({100, 100, 100, 100}, 2);
        transport = NewBar({50, 50, 50, 50}, 2, 697);
        for (TdxBar* bar : {menu, file, effect, transport}) bar->SetVisible(true);
        manager->EndUpdate();
    }
};

TEST(DockedToolbars, TheMainWindowsTopSiteHoldsItsFourBarsInThreeRows) {
    MainWindow f;
    f.SetSiteWidth(956);
    ASSERT_EQ(f.top->GetRowCount(), 3);
    EXPECT_EQ(f.menu->Row(), 0);
    EXPECT_EQ(f.file->Row(), 1);
    EXPECT_EQ(f.effect->Row(), 2);
    EXPECT_EQ(f.transport->Row(), 2);
    EXPECT_TRUE(SameRect(Window(f.menu)->BoundsRect(), TRect{0, 0, 956, 22}));
    EXPECT_TRUE(SameRect(Window(f.file)->BoundsRect(), TRect{0, 22, 200 + MarkSize, 44}));
    EXPECT_EQ(Window(f.effect)->Left(), 0);
    EXPECT_TRUE(SameRect(Window(f.transport)->BoundsRect(), TRect{697, 44, 697 + 200 + MarkSize, 66}));
    EXPECT_EQ(f.top->GetRowsSize(), 66);
    EXPECT_EQ(f.transport->DockedLeft(), 697);
    // A new stored place moves the window there.
    f.transport->SetDockedLeft(500);
    EXPECT_EQ(Window(f.transport)->Left(), 500);
    EXPECT_EQ(f.transport->Row(), 2);
    f.transport->SetDockedLeft(697);

    // Narrower: Transport ends at the row end ...
    f.SetSiteWidth(800);
    EXPECT_EQ(Window(f.transport)->BoundsRect().right, 800);
    // ... but never moves into the Effect toolbar's maximum length.
    f.SetSiteWidth(620);
    EXPECT_GE(Window(f.transport)->Left(), 400 + MarkSize);
}

TEST(DockedToolbars, ShrinkingRowsPlaceBarsBetweenTheirMinimumAndMaximumLengths) {
    struct Case {
        int siteWidth;
        int effectWidth;      // the Effect toolbar's window width
        int transportLeft;
        bool effectTruncated;
        bool transportTruncated;
    };
    // Effect: 4 x 100 (max 411, min 111); Transport: 4 x 50 (max 211, min 61).
    const Case cases[] = {
        {700, 411, 411 + 78, false, false},
        {622, 411, 411, false, false},
        {500, 411, 411, false, true},
        {300, 239, 239, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.siteWidth);
        MainWindow f;
        f.SetSiteWidth(c.siteWidth);
        if (c.siteWidth == 700) {
            // Enough room: Transport stays at the row end, not at 697.
            EXPECT_EQ(Window(f.transport)->BoundsRect().right, 700);
            EXPECT_EQ(Window(f.effect)->Width(), 411);
            continue;
        }
        EXPECT_EQ(Window(f.effect)->Width(), c.effectWidth);
        EXPECT_EQ(Window(f.transport)->Left(), c.transportLeft);
        EXPECT_EQ(Window(f.effect)->Truncated, c.effectTruncated);
        EXPECT_EQ(Window(f.transport)->Truncated, c.transportTruncated);
    }
}

TEST(DockedToolbars, AShortSingleLineToolbarShowsItsRecentLinksFirst) {
    Fixture f;
    TdxBar* bar = f.NewBar({100, 100, 100, 100}, 0);
    bar->SetVisible(true);
    TdxBarItemLinks* links = bar->ItemLinks();
    // The last link was used: it is shown first when room runs short.
    links->GetItem(3)->BringToTopInRecentList(true);
    f.SetSiteWidth(250);
    TdxBarControl* window = Window(bar);
    EXPECT_TRUE(window->Truncated);
    EXPECT_EQ(window->Width(), 250);
    EXPECT_FALSE(IsRectEmpty(&links->GetItem(3)->ItemRect()));
    int shown = 0;
    for (int i = 0; i < links->Count(); ++i) shown += IsRectEmpty(&links->GetItem(i)->ItemRect()) ? 0 : 1;
    EXPECT_EQ(shown, 2);

    // Without recent items it cuts off at the first link that does not fit.
    bar->SetUseRecentItems(false);
    f.top->UpdateDock();
    EXPECT_FALSE(IsRectEmpty(&links->GetItem(0)->ItemRect()));
    EXPECT_FALSE(IsRectEmpty(&links->GetItem(1)->ItemRect()));
    EXPECT_TRUE(IsRectEmpty(&links->GetItem(2)->ItemRect()));
}

TEST(DockedToolbars, ARightAlignedControlEndsTheRowAndHidesEveryControlAfterIt) {
    Fixture f;
    TdxBar* bar = f.NewBar({40, 40, 40}, 0);
    bar->SetUseRestSpace(true);
    bar->ItemLinks()->GetItem(1)->Item()->SetAlign(iaRight);
    bar->SetVisible(true);
    f.SetSiteWidth(500);
    TdxBarItemLinks* links = bar->ItemLinks();
    EXPECT_EQ(Window(bar)->Width(), 500);
    EXPECT_EQ(links->GetItem(1)->ItemRect().right, 500 - MarkSize);
    EXPECT_TRUE(IsRectEmpty(&links->GetItem(2)->ItemRect()));
    EXPECT_TRUE(Window(bar)->Truncated);
}

// The second of three 40-pixel controls, aligned, in a 500-pixel row whose
// last 11 pixels are the mark's: a centred control sits in the middle of
// what is left of the row, a client-aligned one stretches to its end, and
// any alignment but the left one ends the row. A drop at x 100 lands on a
// control, or, in the gap before a centred or right-aligned control, before
// that control (not before the first of the row).
TEST(DockedToolbars, AnAlignedControlTakesItsPlaceInTheRestOfTheRowAndTakesTheDropsBeforeIt) {
    struct Case {
        TdxBarItemAlign align;
        TRect second;
        bool thirdShown;
        int dropLink;
        bool dropBefore;
    };
    const Case cases[] = {
        {iaLeft, TRect{40, 0, 80, 22}, true, 2, false},
        {iaCenter, TRect{244, 0, 284, 22}, false, 1, true},
        {iaRight, TRect{449, 0, 489, 22}, false, 1, true},
        {iaClient, TRect{40, 0, 489, 22}, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Fixture f;
        TdxBar* bar = f.NewBar({40, 40, 40}, 0);
        bar->SetUseRestSpace(true);
        bar->ItemLinks()->GetItem(1)->Item()->SetAlign(c.align);
        bar->SetVisible(true);
        f.SetSiteWidth(500);
        TdxBarItemLinks* links = bar->ItemLinks();
        TdxBarControl* window = Window(bar);
        ASSERT_EQ(window->Width(), 500);
        EXPECT_TRUE(SameRect(links->GetItem(1)->ItemRect(), c.second));
        EXPECT_EQ(!IsRectEmpty(&links->GetItem(2)->ItemRect()), c.thirdShown);
        EXPECT_EQ(window->Truncated, !c.thirdShown);
        TdxBarItemLink* link = nullptr;
        bool before = false;
        ASSERT_TRUE(window->GetDropPosition(TPoint{100, 10}, link, before));
        EXPECT_EQ(link, links->GetItem(c.dropLink));
        EXPECT_EQ(before, c.dropBefore);
    }
}

// A multi-line toolbar docked at the left fills its columns from the right
// edge of the window towards the left: in a site 100 high (89 without the
// mark) four 22-pixel controls fit in a column, the fifth and sixth begin
// the next column to the left of it.
TEST(DockedToolbars, AMultiLineToolbarDockedAtTheLeftFillsItsColumnsFromTheRight) {
    Fixture f;
    f.form->SetClientHeight(100);
    TdxBar* bar = f.NewBar({40, 40, 40, 40, 30, 40}, 0);
    bar->SetMultiLine(true);
    bar->SetWholeRow(true);
    bar->SetVisible(true);
    bar->SetDockingStyle(dsLeft);
    TdxBarControl* window = Window(bar);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Height(), 100);
    EXPECT_EQ(window->Width(), 80);
    TdxBarItemLinks* links = bar->ItemLinks();
    EXPECT_TRUE(SameRect(links->GetItem(0)->ItemRect(), TRect{40, 0, 80, 22}));
    EXPECT_TRUE(SameRect(links->GetItem(3)->ItemRect(), TRect{40, 66, 80, 88}));
    // The narrower control is centred across its column.
    EXPECT_TRUE(SameRect(links->GetItem(4)->ItemRect(), TRect{5, 0, 35, 22}));
    EXPECT_TRUE(SameRect(links->GetItem(5)->ItemRect(), TRect{0, 22, 40, 44}));
    EXPECT_TRUE(links->GetItem(3)->Control()->LastInRow);
    EXPECT_TRUE(links->GetItem(4)->Control()->StartsNewRow);
}

TEST(DockedToolbars, AMultiLineToolbarMovesAGroupThatDoesNotFitToTheNextRowAsAWhole) {
    Fixture f;
    TdxBar* bar = f.NewBar({100, 100, 100, 100}, 0);
    bar->SetMultiLine(true);
    bar->SetWholeRow(true);
    bar->ItemLinks()->GetItem(2)->SetBeginGroup(true);
    // 100 + 100 + separator + 100 fits in 340 less the mark, the fourth not:
    // the group of the third and fourth goes down together.
    bar->SetVisible(true);
    f.SetSiteWidth(340);
    TdxBarItemLinks* links = bar->ItemLinks();
    EXPECT_EQ(links->GetItem(1)->ItemRect().top, 0);
    EXPECT_GT(links->GetItem(2)->ItemRect().top, 0);
    EXPECT_EQ(links->GetItem(2)->ItemRect().left, 0);
    EXPECT_EQ(links->GetItem(3)->ItemRect().top, links->GetItem(2)->ItemRect().top);
    EXPECT_FALSE(Window(bar)->Truncated);
}

TEST(DockedToolbars, AnEmptyDockedToolbarKeepsTheSizeOfOneGlyphButton) {
    Fixture f;
    TdxBar* bar = f.NewBar({}, 0);
    bar->SetVisible(true);
    // A 16-pixel glyph gets a 23 x 22 button, and the mark its room.
    EXPECT_EQ(Window(bar)->Width(), 23 + MarkSize);
    EXPECT_EQ(Window(bar)->Height(), 22);
}

TEST(DockedToolbars, RestSpaceStretchesABarAndAutoAlignPacksTheRow) {
    Fixture f;
    TdxBar* a = f.NewBar({50}, 0, 0);
    TdxBar* b = f.NewBar({50}, 0, 300);
    f.manager->BeginUpdate();
    a->SetVisible(true);
    b->SetVisible(true);
    f.manager->EndUpdate();
    f.SetSiteWidth(600);
    EXPECT_EQ(Window(b)->Left(), 300);
    a->SetUseRestSpace(true);
    f.top->UpdateDock();
    EXPECT_TRUE(SameRect(Window(a)->BoundsRect(), TRect{0, 0, 300, 22}));

    a->SetUseRestSpace(false);
    f.manager->SetAutoAlignBars(true);
    f.top->UpdateDock();
    EXPECT_EQ(Window(b)->Left(), 50 + MarkSize);
}

TEST(DockSites, APointInTheBandOfARowOpensANewRowAfterIt) {
    Fixture f;
    TdxBar* bar = f.NewBar({40}, 0);
    bar->SetVisible(true);
    struct Case {
        int y;
        int row;
        bool newRow;
    };
    // Row 0 spans 0 to 22; its band lies 9 to 13 pixels past its start.
    const Case cases[] = {{-20, 0, false}, {8, 0, false}, {9, 1, true}, {13, 1, true}, {14, 1, true}, {21, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        bool newRow = false;
        EXPECT_EQ(f.top->HitTestRow(f.top->ClientToScreen(TPoint{5, c.y}), newRow), c.row);
        EXPECT_EQ(newRow, c.newRow);
    }
}

TEST(DockSites, ASunkenBorderInsetsTheClientAndGrowsTheDockSize) {
    Fixture f;
    TdxBar* bar = f.NewBar({40}, 0);
    bar->SetVisible(true);
    const int rows = f.top->GetDockSize();
    f.manager->SetSunkenBorder(true);
    f.top->UpdateFrame();
    EXPECT_EQ(f.top->GetDockSize(), rows + 2);
    EXPECT_EQ(f.top->ClientWidth(), f.top->Width() - 2);
    EXPECT_EQ(f.top->ClientHeight(), f.top->Height() - 2);
}

TEST(DockSites, AFarEdgeSiteThatGrowsKeepsItsFarEdge) {
    Fixture f;
    f.form->SetClientHeight(300);
    TdxDockControl* bottom = f.manager->Bars()->GetDockControl(dsBottom);
    TdxBar* bar = f.manager->Bars()->AddBar();
    bar->SetBorderStyle(bbsNone);
    bar->ItemLinks()->AddItem(f.NewItem(40));
    bar->SetDockingStyle(dsBottom);
    bar->SetVisible(true);
    EXPECT_EQ(bottom->Height(), 22);
    EXPECT_EQ(bottom->Top() + bottom->Height(), f.form->ClientHeight());
}

TEST(DockSites, AClickOnASiteNeverActivatesIt) {
    Fixture f;
    f.form->Show();
    const LRESULT answer = SendMessageW(f.top->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(f.form->Handle()),
                                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(answer, MA_NOACTIVATE);
}

// A shown bar with one button bound to an action that counts its updates
// and disables itself in them.
struct ActionBar {
    explicit ActionBar(Fixture& f, TActionList* list) {
        action = new TAction(list ? static_cast<TComponent*>(list) : f.form.get());
        if (list) action->SetActionList(list);
        action->OnUpdate = [this](TObject*) {
            ++updates;
            action->SetEnabled(false);
        };
        TdxBar* bar = f.NewBar({40}, 0);
        item = bar->ItemLinks()->GetItem(0)->Item();
        item->SetAction(action);
        bar->SetVisible(true);
        updates = 0;
    }
    TAction* action = nullptr;
    TdxBarItem* item = nullptr;
    int updates = 0;
};

TEST(DockSites, InitiateActionUpdatesTheActionsOfTheVisibleBarsItems) {
    Fixture f;
    ActionBar a(f, new TActionList(f.form.get()));
    f.top->InitiateAction();
    EXPECT_EQ(a.updates, 1);
    EXPECT_FALSE(a.item->Enabled());
}

TEST(DockedToolbars, NoPositionIsWrittenWhileTheManagerIsDestroyed) {
    Fixture f;
    TdxBar* bar = f.NewBar({40}, 0, 25);
    bar->SetVisible(true);
    EXPECT_EQ(bar->DockedLeft(), 25);
    f.manager->Destroying();
    Window(bar)->SetBounds(100, 0, 60, 22);
    EXPECT_EQ(bar->DockedLeft(), 25);
}

TEST(DockSites, ASiteInsideAPopupWindowAnswersTheDefaultAndLeavesTheFormWhereItIs) {
    Fixture f;
    f.form->Show();
    auto* popup = TCustomForm::Make<TcxCustomPopupWindow>(f.form.get());
    popup->SetRunsModalLoop(false);
    popup->SetAnchorParent(f.form.get());
    popup->SetAnchorBounds(TRect{10, 10, 60, 30});
    popup->SetBounds(0, 0, 200, 100);
    popup->ShowPopup(nullptr);
    auto* site = new TdxDockControl(popup);
    site->SetAlign(alTop);
    site->SetParent(popup);
    site->SetBarManager(f.manager);
    // The popup stands above the form, and stays there.
    auto above = [&] {
        for (HWND w = GetWindow(f.form->Handle(), GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
            if (w == popup->Handle()) return true;
        return false;
    };
    ASSERT_TRUE(above());
    const LRESULT answer = SendMessageW(site->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(popup->Handle()),
                                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_NE(answer, MA_NOACTIVATE);
    EXPECT_TRUE(above());
    TObject::Free(popup);
    EXPECT_EQ(f.manager->GetDockControlCount(), 4) << "the freed site left the manager";
}

TEST(DockSites, TheFormsIdleActionUpdateReachesTheTopSiteOncePerPass) {
    Fixture f;
    f.form->Show();
    // An action of no list: only an action client updates it, so its
    // updates count the top site's InitiateAction calls.
    ActionBar a(f, nullptr);
    Application->RunIdle();
    EXPECT_EQ(a.updates, 1);
    EXPECT_FALSE(a.item->Enabled());
    Application->RunIdle();
    EXPECT_EQ(a.updates, 2);
}

TEST(DockedToolbars, DockingReLayingOutAndFreeingToolbarsLeavesNoWindowOrGdiObjectBehind) {
    Fixture f;
    std::vector<TSizedItem*> items;
    for (int width : {40, 60, 80}) items.push_back(f.NewItem(width));
    int cycle = 0;
    auto dockAndFree = [&] {
        std::vector<TdxBar*> bars;
        f.manager->BeginUpdate();
        for (int i = 0; i < 4; ++i) {
            TdxBar* bar = f.manager->Bars()->AddBar();
            for (TSizedItem* item : items) bar->ItemLinks()->AddItem(item);
            bar->SetDockingStyle(i == 3 ? dsLeft : dsTop);
            bar->SetRow(i % 2);
            bar->SetVisible(true);
            bars.push_back(bar);
        }
        f.manager->EndUpdate();
        f.SetSiteWidth(++cycle % 2 ? 300 : 900);
        for (TdxBar* bar : bars) TObject::Free(bar);
    };
    dockAndFree();
    const int windows = testsupport::CountThreadWindows();
    EXPECT_EQ(testsupport::HandlesLeftBy(dockAndFree, 100), 0);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(f.top->GetRowCount(), 0) << "rows left empty went with their bars";
}

TEST(DockedToolbars, ABarDockedAtTheLeftStacksItsControlsDownwards) {
    Fixture f;
    TdxBar* bar = f.NewBar({40, 60}, 0);
    bar->SetVisible(true);
    bar->SetDockingStyle(dsLeft);
    TdxDockControl* left = f.manager->Bars()->GetDockControl(dsLeft);
    TdxBarControl* window = Window(bar);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window->Handle()), left->Handle());
    EXPECT_EQ(f.top->GetRowsSize(), 0);
    // Each control is 22 along the column; the column is as wide as the
    // widest control.
    EXPECT_EQ(window->Height(), 22 + 22 + MarkSize);
    EXPECT_EQ(window->Width(), 60);
    EXPECT_EQ(left->Width(), 60);
    EXPECT_TRUE(SameRect(bar->ItemLinks()->GetItem(1)->ItemRect(), TRect{0, 22, 60, 44}));
}

// The bars' windows go with the form's and come back with the new window,
// in their places.
TEST(DockedToolbars, RecreatingTheFormsWindowStoresNoLayoutAndBringsTheToolbarsBack) {
    MainWindow f;
    f.SetSiteWidth(956);
    f.form->Show();
    struct Place {
        int left, top;
        bool oneOnRow;
    };
    std::vector<Place> before;
    for (TdxBar* bar : {f.menu, f.file, f.effect, f.transport})
        before.push_back({bar->DockedLeft(), bar->DockedTop(), bar->OneOnRow()});
    f.form->RecreateWnd();
    ASSERT_TRUE(f.form->HandleAllocated());
    int i = 0;
    for (TdxBar* bar : {f.menu, f.file, f.effect, f.transport}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar->DockedLeft(), before[i].left);
        EXPECT_EQ(bar->DockedTop(), before[i].top);
        EXPECT_EQ(bar->OneOnRow(), before[i].oneOnRow);
        EXPECT_TRUE(bar->Visible());
        TdxBarControl* window = Window(bar);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->HandleAllocated());
        EXPECT_TRUE(IsWindowVisible(window->Handle()));
        EXPECT_EQ(GetParent(window->Handle()), f.top->Handle());
        EXPECT_EQ(window->Left(), before[i].left);
        EXPECT_EQ(window->Top(), before[i].top);
        ++i;
    }
    EXPECT_EQ(f.top->GetRowCount(), 3);
    EXPECT_FALSE(f.manager->IsRestoringBars());
}

// On a form too narrow for Transport at its designed place (697) it ends at
// the row's end; the form's new window shows it there again, beside Effect
// in its row, and keeps its stored place.
TEST(DockedToolbars, RecreatingANarrowFormsWindowBringsTransportBackAtTheRowsEnd) {
    MainWindow f;
    f.SetSiteWidth(800);
    f.form->Show();
    const TRect before = Window(f.transport)->BoundsRect();
    ASSERT_EQ(before.right, 800) << "Transport ends at the row's end";
    ASSERT_LT(before.left, 697);
    const int dockedLeft = f.transport->DockedLeft();
    f.form->RecreateWnd();
    ASSERT_TRUE(f.form->HandleAllocated());
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    TdxBarControl* window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_EQ(f.transport->Row(), 2);
    EXPECT_EQ(f.effect->Row(), 2);
    EXPECT_EQ(f.top->GetRowCount(), 3);
    EXPECT_TRUE(SameRect(window->BoundsRect(), before));
    EXPECT_EQ(f.transport->DockedLeft(), dockedLeft);
    EXPECT_EQ(Window(f.effect)->Left(), 0);
}

// A drop in the empty end of a row goes after the row's last control, a
// drop on a control before or after it by its half.
TEST(DockedToolbars, ADropPositionIsFoundByTheControlOrTheRowUnderThePoint) {
    Fixture f;
    TdxBar* bar = f.NewBar({40, 40}, 0);
    bar->SetVisible(true);
    TdxBarControl* window = Window(bar);
    TdxBarItemLink* link = nullptr;
    bool before = false;
    ASSERT_TRUE(window->GetDropPosition(TPoint{45, 10}, link, before));
    EXPECT_EQ(link, bar->ItemLinks()->GetItem(1));
    EXPECT_TRUE(before);
    ASSERT_TRUE(window->GetDropPosition(TPoint{75, 10}, link, before));
    EXPECT_EQ(link, bar->ItemLinks()->GetItem(1));
    EXPECT_FALSE(before);
    // The mark's room at the end of the row is no control.
    ASSERT_TRUE(window->GetDropPosition(TPoint{window->ClientWidth() - 2, 10}, link, before));
    EXPECT_EQ(link, bar->ItemLinks()->GetItem(1));
    EXPECT_FALSE(before);
    EXPECT_FALSE(window->GetDropPosition(TPoint{window->ClientWidth() + 5, 10}, link, before));
}

// Refreshing the dock colours gives each site the manager's dock colour.
TEST(DockSites, RefreshingTheDockColoursGivesEverySiteTheManagersColour) {
    Fixture f;
    f.manager->SetAutoDockColor(false);
    f.manager->SetDockColor(clRed);
    for (TdxBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom})
        EXPECT_EQ(f.manager->Bars()->GetDockControl(style)->Color(), clRed);
    f.manager->SetAutoDockColor(true);
    EXPECT_TRUE(f.top->ParentColor());
}

}  // namespace docking_test
