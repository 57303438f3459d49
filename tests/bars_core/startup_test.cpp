// The bar unit's start and end: the registry as the start fills it, the
// pattern brush, the cursors, the hook in the program's start-up procedure,
// a second start, the state after the end, and the handles over a whole
// cycle. Each test leaves the units started, as the environment did.
#include "tests/support/barsenvironment.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"

#include "platform/controls/forms.h"
#include "ui/bars/bars_units.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/dxBarUnit.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/painters/dxBarFlatPainter.h"
#include "ui/foundation/core/dxCore.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include <windows.h>

// Adds the bars environment while the program's statics are initialised, so that it is in place
// for the tests, which then end and start the units again from inside it. They share state of the
// whole process: the start-up procedure, the item registry, the pattern brush, the cursor slots
// and the initialised flag of the application. A test that calls FinishBars therefore has to reach
// a StartBars again, or the tests after it find no managers, registry or brush.
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace bars_startup_test {

// A global, because the start-up procedure is a plain function that carries no state of its own.
int g_earlierProcCalls = 0;
void EarlierProc() { ++g_earlierProcCalls; }

TEST(BarUnit, ChainsItsHookOntoTheStartUpProcedureInstalledBefore) {
    // Decides which path the test takes: with the application initialised the hook runs inside
    // StartBars, otherwise it waits for Initialize. Either can happen, depending on what ran
    // earlier in the process.
    const bool initialisedBefore = Application->Initialized();
    FinishBars();
    ASSERT_EQ(InitProc(), nullptr) << "the end gives the procedure before the hook back";
    // Has to stand between the end and the next start, since the hook chains onto the procedure
    // that StartBars finds installed.
    SetInitProc(EarlierProc);
    g_earlierProcCalls = 0;

    StartBars();
    EXPECT_EQ(InitProc(), dxBarInitProcHook);
    if (!initialisedBefore) {
        EXPECT_EQ(g_earlierProcCalls, 0) << "not before the application initialises";
        Application->Initialize();
    }
    EXPECT_EQ(g_earlierProcCalls, 1) << "the hook calls the procedure installed before it once";

    // Chained in once the application is initialised, the hook runs at once.
    FinishBars();
    EXPECT_EQ(InitProc(), EarlierProc);
    // The application is initialised by now on either path, so this start alone takes the count
    // from 1 to 2.
    StartBars();
    EXPECT_EQ(g_earlierProcCalls, 2);

    // The end puts EarlierProc back, and only then can it be cleared. The last start thus chains
    // onto nothing, which is the state this test asserted at its beginning.
    FinishBars();
    SetInitProc(nullptr);
    StartBars();
}

// The registry holds the manager's item classes in the order the add-item
// dialog and the items menu list them, each with its control class and
// whether the customizing lists offer it.
TEST(BarUnit, RegistersTheManagersItemClassesInTheirListedOrder) {
    struct Row {
        const wchar_t* item;
        const wchar_t* control;
        bool listed;
    };
    // The position of a row is part of the expectation. Control classes may repeat: TdxBarListItem
    // and TdxBarContainerItem share one, as do TdxBarSubItem and TdxBarQuickAccessItem.
    const Row expected[] = {
        {L"TdxBarButton", L"TdxBarButtonControl", true},
        {L"TdxBarLargeButton", L"TdxBarLargeButtonControl", true},
        {L"TdxBarEdit", L"TdxBarEditControl", true},
        {L"TCustomdxBarCombo", L"TCustomdxBarComboControl", true},
        {L"TdxBarCombo", L"TdxBarComboControl", true},
        {L"TdxBarSubItem", L"TdxBarSubItemControl", true},
        {L"TdxBarListItem", L"TdxBarContainerItemControl", true},
        {L"TdxBarContainerItem", L"TdxBarContainerItemControl", true},
        {L"TdxBarLabel", L"TdxBarCustomStaticControl", false},
        {L"TdxBarSeparator", L"TdxBarSeparatorControl", true},
        {L"TdxBarQuickCustExtButton", L"TdxBarQuickCustExtButtonControl", false},
        {L"TdxBarQuickCustItem", L"TdxBarQuickCustItemControl", false},
        {L"TdxBarQuickAccessItem", L"TdxBarSubItemControl", false},
        {L"TSystemMenuSubItem", L"TSystemMenuSubItemControl", false},
    };
    TdxBarItemList* registry = dxBarItemList();
    ASSERT_NE(registry, nullptr);
    // Must stop the test on a mismatch, because the loop runs to the registry's count and would
    // read past the 14 rows if the registry held more.
    ASSERT_EQ(registry->Count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < registry->Count(); ++i) {
        SCOPED_TRACE(i);
        const TRegItemRecord* record = registry->Items(i);
        EXPECT_EQ(std::wstring(record->RegisteredItemClass->ClassName()), expected[i].item);
        EXPECT_EQ(std::wstring(record->RegisteredControlClass->ClassName()), expected[i].control);
        EXPECT_EQ(record->ListedAtDesignTime, expected[i].listed);
        // GetClass searches by name, apart from the list being walked, and must lead back to the
        // same class object.
        EXPECT_EQ(GetClass(record->RegisteredItemClass->ClassName()), record->RegisteredItemClass)
            << "registered for streaming too";
    }
}

TEST(BarUnit, RegistersTheToolbarGroupAndScreenTipClassesForStoredForms) {
    const TPersistentClass classes[] = {TdxBar::StaticClass(), TdxBarGroup::StaticClass(),
                                        TdxBarScreenTip::StaticClass()};
    // A stored form names its classes as text, so the name has to lead back to the very class.
    for (TPersistentClass aClass : classes) EXPECT_EQ(GetClass(aClass->ClassName()), aClass);
    EXPECT_TRUE(TdxBarScreenTip::StaticClass()->InheritsFrom(TdxScreenTip::StaticClass()));
}

TEST(BarUnit, ThePatternBrushIsACheckerboardOfButtonFaceAndHighlight) {
    ASSERT_NE(dxBarHalftoneBrush(), nullptr);
    testsupport::TDib dib(8, 8);
    const RECT all{0, 0, 8, 8};
    FillRect(dib.DC(), &all, dxBarHalftoneBrush());
    // Wine's theme sets the system colours: they are read, not assumed.
    const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The colour follows the parity of x + y: (0,0) and (7,7) add up to 0 and 14 and show the face
    // colour, while (1,0) and (0,1) add up to 1 and show the highlight.
    EXPECT_TRUE(testsupport::Is(dib.At(0, 0), face));
    EXPECT_TRUE(testsupport::Is(dib.At(1, 0), highlight));
    EXPECT_TRUE(testsupport::Is(dib.At(0, 1), highlight));
    EXPECT_TRUE(testsupport::Is(dib.At(7, 7), face));
}

TEST(BarUnit, LoadsItsFourCursorsWithTheirHotSpots) {
    const struct {
        int slot;
        DWORD hotX, hotY;
    } cases[] = {
        {crdxBarDrag, 6, 3},
        {crdxBarDragCopy, 6, 3},
        {crdxBarDragNoDrop, 6, 3},
        {crdxBarEditSizing, 9, 9},
    };
    // An empty slot yields the arrow, as the test of the state after the end shows, so a cursor
    // that failed to load would be equal to this one.
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const HCURSOR cursor = Screen->Cursors(c.slot);
        ASSERT_NE(cursor, arrow) << "the slot holds the resource's cursor";
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.hotX);
        EXPECT_EQ(info.yHotspot, c.hotY);
        BITMAP mask{};
        GetObjectW(info.hbmMask, sizeof(mask), &mask);
        EXPECT_EQ(mask.bmWidth, 32);
        EXPECT_EQ(mask.bmHeight, 64) << "monochrome: the AND and XOR masks stacked";
        EXPECT_EQ(info.hbmColor, nullptr);
        // GetIconInfo makes new bitmaps that belong to the caller; without these deletions each
        // pass would leave some behind.
        DeleteObject(info.hbmMask);
        // Null for a monochrome cursor, but the check above lets the test go on when it fails, and
        // the bitmap must be freed then too.
        if (info.hbmColor) DeleteObject(info.hbmColor);
    }
}

TEST(BarUnit, ASecondStartChangesNothing) {
    // The pointers and handles themselves are kept, so an object freed and made again would be
    // noticed even with equal contents.
    TdxBarManagerList* managers = dxBarManagerList();
    TdxBarItemList* registry = dxBarItemList();
    const HBRUSH brush = dxBarHalftoneBrush();
    const HCURSOR dragCursor = Screen->Cursors(crdxBarDrag);

    StartBars();
    StartBarUnit();  // the unit counts its starts of its own
    EXPECT_EQ(dxBarManagerList(), managers);
    EXPECT_EQ(dxBarItemList(), registry);
    EXPECT_EQ(dxBarHalftoneBrush(), brush);
    EXPECT_EQ(Screen->Cursors(crdxBarDrag), dragCursor);
    // A hook that took itself for the procedure installed before would call itself without end.
    EXPECT_EQ(InitProc(), dxBarInitProcHook) << "not chained onto itself";

    FinishBarUnit();  // balances the second start: nothing is freed
    EXPECT_EQ(dxBarManagerList(), managers);
    EXPECT_EQ(dxBarItemList(), registry);
    EXPECT_EQ(dxBarHalftoneBrush(), brush);
}

TEST(BarUnit, AfterTheEndTheSharedObjectsAreGoneAndNotMadeAgain) {
    FinishBars();
    EXPECT_TRUE(dxBarFinalizing);
    EXPECT_EQ(dxBarManagerList(), nullptr);
    EXPECT_EQ(dxBarControls(), nullptr);
    EXPECT_EQ(dxBarItemList(), nullptr) << "asking for the registry makes none once the end began";
    EXPECT_EQ(dxBarHalftoneBrush(), nullptr);
    // Asks for the brush outright, so that the creating function is tested as well as the getter.
    dxBarCreateHalftoneBrush();
    EXPECT_EQ(dxBarHalftoneBrush(), nullptr) << "not rebuilt once the end began";
    EXPECT_EQ(dxBarGetFlatPainter(), nullptr) << "no shared flat painter made once the end began";
    EXPECT_EQ(dxBarSetLayeredWindowAttributes(), nullptr);
    // With its cursor gone, the slot falls back to the arrow.
    EXPECT_EQ(Screen->Cursors(crdxBarDrag), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(ResourceStringsRepositoryInstance()->IndexOfProduct(dxBarProductName), -1);
    EXPECT_NE(InitProc(), dxBarInitProcHook);

    StartBars();
    // The new start has to take the flag back and make the shared objects anew; the checks below
    // mirror those made after the end.
    EXPECT_FALSE(dxBarFinalizing);
    EXPECT_NE(dxBarManagerList(), nullptr);
    EXPECT_NE(dxBarControls(), nullptr);
    EXPECT_NE(dxBarItemList(), nullptr);
    EXPECT_NE(dxBarHalftoneBrush(), nullptr);
    EXPECT_NE(dxBarGetFlatPainter(), nullptr);
    EXPECT_NE(dxBarSetLayeredWindowAttributes(), nullptr) << "Wine's user32 has it";
}

TEST(BarUnit, AStartAndEndCycleLeavesNoHandle) {
    // Counted with the units started, which is also how each round leaves them, so both counts
    // describe the same state. Twenty rounds turn a single lost handle into twenty.
    const int gdiBefore = testsupport::LiveHandles();
    const int cursorsBefore = LiveHandleCount(THandleKind::Cursor);
    for (int i = 0; i < 20; ++i) {
        FinishBars();
        StartBars();
    }
    EXPECT_EQ(testsupport::LiveHandles(), gdiBefore);
    EXPECT_EQ(LiveHandleCount(THandleKind::Cursor), cursorsBefore);
}

}  // namespace bars_startup_test
