// The toolbar descriptions and the category list of a bar manager on forms
// built in code: adding toolbars, captions, names and the main menu, fonts,
// the bar events, the categories with their stored values, and lifetime.
#include "ui/bars/manager/model/dxBars.h"

#include "../support/handlescheck.h"

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bars_bars_test {

// The form gets a null owner, so no other component frees it; the TObjectPtr does when the test
// leaves its scope, and the components that the form owns go with it.
TObjectPtr<TForm> NewForm() { return TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr)); }

// A form with its manager named "BarManager1"; the form frees the manager
// and the bars.
struct FormWithManager {
    // Members are initialised in the order declared, so the form must stay above the manager,
    // whose initialiser passes form.get().
    TObjectPtr<TForm> form = NewForm();
    TdxBarManager* manager = MakeManager(form.get());

    // Static, so that a test holding its own form can make a manager the same way. The name
    // matters: the bars build theirs from it, as in "BarManager1Bar1".
    static TdxBarManager* MakeManager(TForm* form) {
        auto* manager = new TdxBarManager(form);
        manager->SetName(L"BarManager1");
        return manager;
    }
};

// ---------------------------------------------------------------------------
// Adding toolbars
// ---------------------------------------------------------------------------

TEST(Bars, AddToolbarCaptionsWithTheFirstFreeNumber) {
    FormWithManager f;
    TdxBar* first = f.manager->AddToolbar(false, false);
    TdxBar* second = f.manager->AddToolbar(false, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Caption(), L"Custom 1");
    EXPECT_EQ(second->Caption(), L"Custom 2");
    EXPECT_EQ(f.manager->Bars()->Count(), 2);

    // The rename leaves only "Custom 2" in use while the collection still holds two bars. A number
    // taken from the count would give "Custom 3"; the search from 1 finds the gap instead.
    first->SetCaption(L"Renamed");
    EXPECT_EQ(f.manager->AddToolbar(false, false)->Caption(), L"Custom 1") << "the first free number";
}

TEST(Bars, AddToolbarMakesAMainMenuOrAShownTopToolbar) {
    FormWithManager f;
    // The first argument chooses a main menu. It is added first and takes row 0, which is why the
    // plain toolbar below is expected in row 1.
    TdxBar* menu = f.manager->AddToolbar(true, false);
    EXPECT_TRUE(menu->IsMainMenu());
    EXPECT_EQ(menu->Row(), 0);
    EXPECT_TRUE(menu->Visible());
    EXPECT_TRUE(menu->WholeRow());
    EXPECT_EQ(f.manager->GetMainMenuBar(), menu);
    ASSERT_NE(f.manager->GetMainMenuControl(), nullptr) << "a docked window shows the bar";

    TdxBar* bar = f.manager->AddToolbar(false, false);
    EXPECT_FALSE(bar->IsMainMenu());
    EXPECT_EQ(bar->DockingStyle(), dsTop);
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Row(), 1) << "a new last row";
    EXPECT_TRUE(bar->OneOnRow()) << "its window, alone in its row, writes its place back";
    EXPECT_EQ(f.manager->GetMainMenuBar(), menu);
}

// The floating place is worked out from the form's bounds even though the bar starts docked. With
// room on the left it lies 50 to the left of the form: 200 - 50 = 150. At 20 from the edge that
// would be -30, outside the work area, so the bar goes to the right of the form: 20 + the width
// 300 + a gap of 10.
TEST(Bars, AddToolbarFloatsTheBarBesideTheOwner) {
    const TPoint origin{200, 150};
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless cbSize is set beforehand, and the work area would then stay all
    // zero.
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST), &monitor);
    // The cases are offsets from this rectangle, not fixed coordinates, because a taskbar or the
    // arrangement of monitors can move its left and top edges.
    const RECT work = monitor.rcWork;
    const struct {
        const char* what;
        int left, top, expectedLeft, expectedTop;
    } cases[] = {
        {"room on the left", work.left + 200, work.top + 150, work.left + 150, work.top + 150},
        {"the left edge of the work area", work.left + 20, work.top + 150, work.left + 20 + 300 + 10, work.top + 150},
        {"above the work area", work.left + 200, work.top - 40, work.left + 150, work.top + 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FormWithManager f;
        // Each case has a fresh form, and the bounds are set before AddToolbar because the
        // expected floating place depends on them.
        f.form->SetBounds(c.left, c.top, 300, 200);
        TdxBar* bar = f.manager->AddToolbar(false, false);
        EXPECT_EQ(bar->FloatLeft(), c.expectedLeft);
        EXPECT_EQ(bar->FloatTop(), c.expectedTop);
    }
}

// ---------------------------------------------------------------------------
// Captions, names and the main menu
// ---------------------------------------------------------------------------

TEST(Bars, KeepCaptionsUniqueAndFindBarsExactly) {
    FormWithManager f;
    TdxBar* first = f.manager->Bars()->AddBar();
    TdxBar* second = f.manager->Bars()->AddBar();
    first->SetCaption(L"Custom 1");
    // The second bar first gets a valid caption of its own, so that the refused change below can
    // be told from a caption that was merely cleared.
    second->SetCaption(L"Effect");
    second->SetCaption(L"Custom 1");
    EXPECT_EQ(second->Caption(), L"Effect") << "the caption of another bar is refused without an error";

    EXPECT_EQ(f.manager->FindBarByCaption(L"Custom 1"), first);
    EXPECT_EQ(f.manager->FindBarByCaption(L"custom 1"), nullptr) << "captions compare exactly";
    // Lookup by name is separate from lookup by caption: this bar's caption is "Effect", yet it is
    // found by the name given to it on adding.
    EXPECT_EQ(f.manager->FindBarByName(second->Name()), second);
    EXPECT_EQ(f.manager->FindBarByName(L"NoSuchBar"), nullptr);
}

TEST(Bars, AreNamedAfterTheManager) {
    FormWithManager f;
    // The clashing component is no bar and is unknown to the manager. Names must be unique among
    // all the components of the form, so numbering has to look there and not just at the other
    // bars.
    auto* clash = new TComponent(f.form.get());
    clash->SetName(L"BarManager1Bar1");
    TdxBar* bar = f.manager->Bars()->AddBar();
    EXPECT_EQ(bar->Name(), L"BarManager1Bar2") << "a component of the form has the first name";
    // Two relations are kept apart: the form owns the bar, while the manager is its parent
    // component.
    EXPECT_EQ(bar->Owner(), f.form.get());
    EXPECT_EQ(bar->GetParentComponent(), f.manager);
    EXPECT_EQ(f.manager->Bars()->AddBar()->Name(), L"BarManager1Bar3");
}

TEST(Bars, HaveOneMainMenuAtATime) {
    FormWithManager f;
    TdxBar* first = f.manager->Bars()->AddBar();
    TdxBar* second = f.manager->Bars()->AddBar();
    // Becoming the main menu switches MultiLine on, and the setter called next cannot switch it
    // off while the bar keeps that role.
    first->SetIsMainMenu(true);
    EXPECT_TRUE(first->MultiLine());
    first->SetMultiLine(false);
    EXPECT_TRUE(first->MultiLine()) << "a main menu stays multi-line";

    // Choosing another main menu takes the role from the first bar together with the MultiLine and
    // WholeRow settings that came with it. The change must also leave the manager's update lock
    // balanced, as checked below.
    second->SetIsMainMenu(true);
    EXPECT_FALSE(first->IsMainMenu());
    EXPECT_FALSE(first->MultiLine());
    EXPECT_FALSE(first->WholeRow());
    EXPECT_TRUE(second->IsMainMenu());
    EXPECT_TRUE(second->MultiLine());
    EXPECT_TRUE(second->WholeRow());
    EXPECT_EQ(f.manager->GetMainMenuBar(), second);
    EXPECT_FALSE(f.manager->IsUpdateLocked());
    EXPECT_FALSE(second->CanClose()) << "the main menu cannot be closed";
    EXPECT_TRUE(first->CanClose());

    // Giving up the role without a successor leaves the manager with no main menu at all, not with
    // the previous one.
    second->SetIsMainMenu(false);
    EXPECT_EQ(f.manager->GetMainMenuBar(), nullptr);
    EXPECT_FALSE(second->MultiLine());

    // A main menu moved to another manager leaves nothing behind.
    first->SetIsMainMenu(true);
    FormWithManager other;
    // The move has to transfer three things: the main menu reference, the listener registration
    // and the place in the collection. The old manager keeps just the second bar, hence its count
    // of 1.
    first->SetParentComponent(other.manager);
    EXPECT_EQ(f.manager->GetMainMenuBar(), nullptr);
    EXPECT_EQ(other.manager->GetMainMenuBar(), first);
    EXPECT_FALSE(first->HasListener(f.manager));
    EXPECT_TRUE(first->HasListener(other.manager));
    EXPECT_EQ(f.manager->Bars()->Count(), 1);
    // Freeing the bar after the move must clear the reference in its new manager, which would
    // otherwise point to a destroyed object.
    first->Free();
    EXPECT_EQ(other.manager->GetMainMenuBar(), nullptr);
}

TEST(Bars, StoreDockingValuesWithinRange) {
    FormWithManager f;
    TdxBar* bar = f.manager->Bars()->AddBar();
    // Pointers to member functions let one loop drive several properties. Negative docked
    // positions and rows are raised to 0, but a floating position keeps its sign, since a monitor
    // left of the primary one has negative coordinates.
    const struct {
        const char* what;
        void (TdxBar::*set)(int);
        int (TdxBar::*get)() const;
        int value, expected;
    } cases[] = {
        {"DockedLeft -5", &TdxBar::SetDockedLeft, &TdxBar::DockedLeft, -5, 0},
        {"DockedLeft 12", &TdxBar::SetDockedLeft, &TdxBar::DockedLeft, 12, 12},
        {"DockedTop -1", &TdxBar::SetDockedTop, &TdxBar::DockedTop, -1, 0},
        {"Row -3", &TdxBar::SetRow, &TdxBar::Row, -3, 0},
        {"Row 2", &TdxBar::SetRow, &TdxBar::Row, 2, 2},
        {"FloatLeft -40", &TdxBar::SetFloatLeft, &TdxBar::FloatLeft, -40, -40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (bar->*c.set)(c.expected + 7);
        // The call above stored a different value first, so that the next one is a real change.
        // For "Row -3" that is 0 + 7 = 7, then -3 is stored as 0. Clearing the mark in between
        // proves that the second call sets it.
        bar->SetChangedMark(false);
        (bar->*c.set)(c.value);
        EXPECT_EQ((bar->*c.get)(), c.expected);
        EXPECT_TRUE(bar->ChangedMark());
    }
}

TEST(Bars, StartWithTheDesignedDefaults) {
    FormWithManager f;
    TdxBar* bar = f.manager->Bars()->AddBar();
    // Booleans, enumerations and the colour are all converted to int so that they fit one table;
    // the text names the property when a value differs.
    const struct {
        const char* what;
        int actual, expected;
    } cases[] = {
        {"AllowClose", bar->AllowClose(), true},
        {"AllowCustomizing", bar->AllowCustomizing(), true},
        {"AllowQuickCustomizing", bar->AllowQuickCustomizing(), true},
        {"AllowReset", bar->AllowReset(), true},
        {"BorderStyle", bar->BorderStyle(), bbsSingle},
        {"Color", static_cast<int>(bar->Color()), 536870912},
        {"DockedDockingStyle", bar->DockedDockingStyle(), dsTop},
        {"Hidden", bar->Hidden(), false},
        {"RotateWhenVertical", bar->RotateWhenVertical(), true},
        {"ShowMark", bar->ShowMark(), true},
        {"SizeGrip", bar->SizeGrip(), true},
        {"UseRecentItems", bar->UseRecentItems(), true},
        {"UseRestSpace", bar->UseRestSpace(), false},
        {"AlphaBlendValue", bar->AlphaBlendValue(), 255},
        {"CanDock", bar->CanDock(), true},
        {"CanReset", bar->CanReset(), false},
        {"CanDelete", bar->CanDelete(), true},
        {"IsFloating", bar->IsFloating(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_TRUE(bar->Glyph()->Empty());
    EXPECT_TRUE(bar->BackgroundBitmap()->Empty());
    // A bar that AddBar has just made is not docked anywhere, so there is no dock control to
    // report.
    EXPECT_EQ(bar->GetRealDockControl(), nullptr);

    // One flag turns both answers round: a predefined bar has a designed state to go back to, so
    // it can be reset but not deleted.
    bar->SetPredefined(true);
    EXPECT_TRUE(bar->CanReset());
    EXPECT_FALSE(bar->CanDelete()) << "a bar of the design stays";
    // CanDock follows from the excluded styles: with all of them excluded, no docking place is
    // left.
    bar->SetNotDocking(dxBarAllDockingStyles);
    EXPECT_FALSE(bar->CanDock());
}

TEST(Bars, StepToTheNextBarRoundTheCollection) {
    FormWithManager f;
    TdxBar* a = f.manager->Bars()->AddBar();
    TdxBar* b = f.manager->Bars()->AddBar();
    EXPECT_EQ(a->GetNextBar(), b);
    // The step from the last bar wraps to the first, so a caller stepping through the bars never
    // meets a null at the end.
    EXPECT_EQ(b->GetNextBar(), a);
}

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

TEST(Bars, FollowTheManagersFontUnlessTheyHaveTheirOwn) {
    FormWithManager f;
    // Unscaled, the fonts keep the heights given (and the edit fonts copy
    // them exactly).
    f.manager->SetScaled(false);
    f.manager->Font()->SetHeight(-17);
    TdxBar* own = f.manager->Bars()->AddBar();
    TdxBar* shared = f.manager->Bars()->AddBar();
    EXPECT_EQ(own->Font()->Height(), -17) << "a new bar takes the manager's font";
    EXPECT_FALSE(own->UseOwnFont());

    auto font = TObjectPtr<TFont>(new TFont());
    font->SetName(L"Tahoma");
    font->SetHeight(-21);
    // Assigning a font is enough to make it the bar's own; UseOwnFont turns true without being
    // set.
    own->SetFont(font.get());
    EXPECT_TRUE(own->UseOwnFont());
    EXPECT_EQ(own->EditFont()->Height(), own->Font()->Height()) << "the edit font is rebuilt from the bar's font";

    // This change comes after one bar has left the shared font, so it separates the two cases: -13
    // reaches the shared bar and the other stays at -21.
    f.manager->Font()->SetHeight(-13);
    EXPECT_EQ(own->Font()->Height(), -21) << "the bar keeps its own font";
    EXPECT_EQ(shared->Font()->Height(), -13);
    EXPECT_FALSE(shared->UseOwnFont());

    // Switching the flag off must copy the manager's current font, not the -17 that the bar had
    // before it got its own. The name is compared as well, because the own font set both name and
    // height.
    own->SetUseOwnFont(false);
    EXPECT_EQ(own->Font()->Height(), -13);
    EXPECT_EQ(own->Font()->Name(), f.manager->Font()->Name());
    EXPECT_FALSE(own->UseOwnFont());
}

// ---------------------------------------------------------------------------
// Events and destruction
// ---------------------------------------------------------------------------

// Counts the bar events of a manager.
struct BarEvents {
    // The pointers serve for comparison only. After a bar is freed, its entries here dangle and
    // must not be dereferenced.
    std::vector<TPersistent*> added, deleted, visibilityChanged;

    // The handlers capture this, so the object must not be moved or copied after attaching, and
    // must be alive whenever the manager fires one of these events.
    void Attach(TdxBarManager* manager) {
        manager->OnBarAdd = [this](TdxBarManager*, TPersistent* bar) { added.push_back(bar); };
        manager->OnBarDelete = [this](TdxBarManager*, TPersistent* bar) { deleted.push_back(bar); };
        manager->OnBarVisibleChange = [this](TdxBarManager*, TPersistent* bar) { visibilityChanged.push_back(bar); };
    }
};

TEST(Bars, TellTheManagerOfTheirComingGoingAndVisibility) {
    FormWithManager f;
    BarEvents events;
    events.Attach(f.manager);
    TdxBar* bar = f.manager->Bars()->AddBar();
    ASSERT_EQ(events.added.size(), 1u);
    EXPECT_EQ(events.added[0], bar);
    EXPECT_TRUE(bar->HasListener(f.manager));

    bar->SetVisible(true);
    // The repeated call changes nothing, so it must not fire a second event; the size of 1 below
    // depends on that.
    bar->SetVisible(true);
    ASSERT_EQ(events.visibilityChanged.size(), 1u);
    EXPECT_EQ(events.visibilityChanged[0], bar);

    // The bar is made the main menu before it is freed, so that its destruction also has a
    // reference in the manager to clear.
    bar->SetIsMainMenu(true);
    bar->Free();
    ASSERT_EQ(events.deleted.size(), 1u);
    EXPECT_EQ(events.deleted[0], bar);
    EXPECT_EQ(f.manager->GetMainMenuBar(), nullptr) << "the manager forgets its destroyed main menu";
    EXPECT_EQ(f.manager->Bars()->Count(), 0);
}

TEST(Bars, AddedWhileLoadingOnlyRecordTheirDockingAndVisibility) {
    auto form = NewForm();
    BarEvents events;
    TdxBarManager* manager = nullptr;
    TdxBar* bar = nullptr;
    {
        // While the bracket is open the form counts as loading, and components created in it load
        // too. The setters then fill the Loaded values and leave the live ones alone until Finish.
        TLoadingBracket bracket(form.get());
        manager = new TdxBarManager(form.get());
        events.Attach(manager);
        bar = manager->Bars()->AddBar();
        bar->SetDockingStyle(dsBottom);
        bar->SetVisible(true);
        // Two bars of the top site designed in rows 2 and 0, the one of
        // row 2 first.
        for (int row : {2, 0}) {
            TdxBar* top = manager->Bars()->AddBar();
            top->SetDockingStyle(dsTop);
            top->SetRow(row);
            top->SetVisible(true);
        }
        // These checks must come before Finish: afterwards the live and the loaded values agree,
        // and the difference could no longer be seen.
        EXPECT_EQ(bar->DockingStyle(), dsNone);
        EXPECT_EQ(bar->LoadedDockingStyle(), dsBottom);
        EXPECT_FALSE(bar->Visible());
        EXPECT_TRUE(bar->LoadedVisible());
        bracket.Finish();
    }
    EXPECT_TRUE(events.added.empty()) << "no OnBarAdd inside the loading bracket";
    EXPECT_EQ(events.visibilityChanged.size(), 3u) << "each bar shown once, by Loaded";
    EXPECT_EQ(bar->DockingStyle(), dsBottom) << "Loaded gives the bar its loaded docking style";
    EXPECT_TRUE(bar->Visible()) << "and its loaded visibility";
    EXPECT_TRUE(bar->Predefined());
    // The bar of row 2 comes before the one of row 0 in the collection, so docking them one after
    // the other could easily close up the rows. Items 1 and 2 must still end in rows 2 and 0.
    EXPECT_EQ(manager->Bars()->Items(1)->Row(), 2) << "each bar in its designed row";
    EXPECT_EQ(manager->Bars()->Items(2)->Row(), 0);
    // The default of -1 makes a missing entry fail the check, instead of passing for a docking
    // style.
    EXPECT_EQ(manager->SavedState()->ReadInteger(manager->GetBaseSectionName() + L"Bar0", L"DockingStyle", -1),
              dsBottom)
        << "the designed layout is kept with the loaded place";
    // Once loading is over, adding a bar fires OnBarAdd again, so the list that was empty above
    // now holds one entry.
    manager->AddToolbar(false, false);
    EXPECT_EQ(events.added.size(), 1u);
}

TEST(Bars, DestroyedWithTheirManagerFireNothing) {
    auto form = NewForm();
    BarEvents events;
    auto* manager = FormWithManager::MakeManager(form.get());
    events.Attach(manager);
    for (int i = 0; i < 3; ++i) manager->AddToolbar(i == 0, false);
    // The form owns the manager and its three bars, one main menu and two plain toolbars, which
    // makes four components.
    EXPECT_EQ(form->ComponentCount(), 4);
    // Adding the toolbars also shows them, so earlier visibility events are dropped and just those
    // from the destruction would count.
    events.visibilityChanged.clear();
    manager->Free();
    EXPECT_TRUE(events.deleted.empty());
    EXPECT_TRUE(events.visibilityChanged.empty());
    EXPECT_EQ(form->ComponentCount(), 0) << "the bars go with their manager";
}

// ---------------------------------------------------------------------------
// Categories
// ---------------------------------------------------------------------------

TEST(Categories, StartWithDefaultUnlessLoading) {
    FormWithManager f;
    ASSERT_EQ(f.manager->Categories()->Count(), 1);
    EXPECT_EQ(f.manager->Categories()->Strings(0), L"Default");

    auto form = NewForm();
    TLoadingBracket bracket(form.get());
    // A manager created during loading starts with an empty list, so that categories read from the
    // stored form do not end up behind an extra "Default".
    auto* loading = new TdxBarManager(form.get());
    EXPECT_EQ(loading->Categories()->Count(), 0);
    bracket.Finish();
}

// A manager with the categories "File", "Edit" and "View".
struct FormWithCategories : FormWithManager {
    FormWithCategories() {
        TStrings* categories = manager->Categories();
        // Clear removes the initial "Default", so "File", "Edit" and "View" have the indexes 0, 1
        // and 2 that the tests rely on.
        categories->Clear();
        for (const wchar_t* name : {L"File", L"Edit", L"View"}) categories->Add(name);
    }
};

TEST(Categories, AnswerVisibilityForValidIndexesAndDefaultsWithoutData) {
    FormWithCategories f;
    TdxBarManager& m = *f.manager;
    const struct {
        int index;
        bool visible;
        TdxBarItemVisible itemsVisible;
    } cases[] = {{-1, false, ivNever}, {0, true, ivAlways}, {2, true, ivAlways}, {3, false, ivNever}};
    // The valid indexes are 0 to 2. Those just outside, -1 and 3, answer "not visible" and ivNever
    // instead of failing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(m.GetCategoryVisible(c.index), c.visible);
        EXPECT_EQ(m.GetCategoryItemsVisible(c.index), c.itemsVisible);
    }
    // Asking creates no data: a category without any answers with the defaults. The first setter
    // call below creates the record, with itemsVisible still at its default.
    EXPECT_EQ(m.Categories()->Data(1), nullptr);

    m.SetCategoryVisible(1, false);
    TdxBarCategoryData* data = m.Categories()->Data(1);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->visible);
    EXPECT_EQ(data->itemsVisible, ivAlways);
    EXPECT_TRUE(m.Modified());
    // An index beyond the last category is ignored, and the answers below are the same as without
    // this call.
    m.SetCategoryVisible(7, false);

    // The argument counts visible categories and the result is a real index. With category 1
    // hidden, the visible ones are 0 and 2: position 0 gives 0, position 1 gives 2, and position 2
    // has none, hence -1.
    EXPECT_EQ(m.GetVisibleCategoryIndex(0), 0);
    EXPECT_EQ(m.GetVisibleCategoryIndex(1), 2) << "the hidden category is skipped at run time";
    EXPECT_EQ(m.GetVisibleCategoryIndex(2), -1);
    m.SetComponentState(csDesigning);
    EXPECT_EQ(m.GetVisibleCategoryIndex(1), 1) << "at design time every category counts";
    m.ClearComponentState(csDesigning);

    // The visibility of a category and that of its items are independent: changing the second
    // leaves the category itself visible.
    m.SetCategoryItemsVisible(2, ivInCustomizing);
    EXPECT_EQ(m.GetCategoryItemsVisible(2), ivInCustomizing);
    EXPECT_TRUE(m.GetCategoryVisible(2));
}

TEST(Categories, KeepTheirDataThroughMovesAndDeletion) {
    FormWithCategories f;
    TdxBarManager& m = *f.manager;
    m.SetCategoryVisible(0, false);
    // The order becomes "Edit", "View", "File". The hidden state has to follow "File" to index 2,
    // and index 0 must not inherit it.
    m.Categories()->Move(0, 2);
    EXPECT_EQ(m.Categories()->Strings(2), L"File");
    EXPECT_FALSE(m.GetCategoryVisible(2)) << "the data moves with its category";
    EXPECT_TRUE(m.GetCategoryVisible(0));

    // The first call deletes "File", then index 0 is "Edit" and after that "View". The list never
    // stays empty, so the last deletion leaves a count of 1.
    m.Categories()->Delete(2);
    m.Categories()->Delete(0);
    m.Categories()->Delete(0);
    ASSERT_EQ(m.Categories()->Count(), 1);
    EXPECT_EQ(m.Categories()->Strings(0), L"Default") << "the last category gives way to Default";
}

// The stored form of a property: its name, then the list of values.
template <class Write>
void ReadStoredProperty(TPersistent* instance, const std::wstring& name, Write values) {
    TMemoryStream stream;
    {
        // The inner scope ends the writer before the stream is read, so nothing it may still hold
        // back is missing.
        TWriter writer(&stream);
        writer.WriteStr(name);
        writer.WriteListBegin();
        values(writer);
        writer.WriteListEnd();
    }
    // Writing leaves the position at the end of the data; without the rewind the reader would find
    // nothing.
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadProperty(instance);
}

TEST(Categories, ReadStoredValuesIgnoringThoseBeyondTheCount) {
    FormWithCategories f;
    TdxBarManager& m = *f.manager;
    // Five values meet three categories: the first three are applied in order, and the last two
    // are read and dropped without adding categories.
    ReadStoredProperty(m.Categories(), L"ItemsVisibles", [](TWriter& w) {
        for (int value : {ivNever, ivInCustomizing, ivAlways, ivNever, ivNever}) w.WriteInteger(value);
    });
    EXPECT_EQ(m.GetCategoryItemsVisible(0), ivNever);
    EXPECT_EQ(m.GetCategoryItemsVisible(1), ivInCustomizing);
    EXPECT_EQ(m.GetCategoryItemsVisible(2), ivAlways);
    EXPECT_EQ(m.Categories()->Count(), 3);

    ReadStoredProperty(m.Categories(), L"Visibles", [](TWriter& w) {
        for (bool value : {true, false, true, false}) w.WriteBoolean(value);
    });
    EXPECT_TRUE(m.GetCategoryVisible(0));
    EXPECT_FALSE(m.GetCategoryVisible(1));
    EXPECT_TRUE(m.GetCategoryVisible(2));
}

TEST(Categories, WhileLoadingOnlyRecordTheItemsVisibilityThatLoadedApplies) {
    auto form = NewForm();
    TdxBarManager* manager = nullptr;
    {
        TLoadingBracket bracket(form.get());
        manager = new TdxBarManager(form.get());
        // The list is empty while loading, so these two get indexes 0 and 1, and they must exist
        // before the values are read, since values beyond the count are ignored.
        for (const wchar_t* name : {L"File", L"Edit"}) manager->Categories()->Add(name);
        ReadStoredProperty(manager->Categories(), L"ItemsVisibles",
                           [](TWriter& w) {
                               w.WriteInteger(ivAlways);
                               w.WriteInteger(ivNever);
                           });
        EXPECT_EQ(manager->GetCategoryItemsVisible(1), ivAlways) << "only recorded";
        ASSERT_NE(manager->Categories()->Data(1), nullptr);
        // The value waits in a field of its own, apart from the one that GetCategoryItemsVisible
        // answers from, until Finish brings it into effect.
        EXPECT_EQ(manager->Categories()->Data(1)->loadedItemsVisible, ivNever);
        bracket.Finish();
    }
    EXPECT_EQ(manager->GetCategoryItemsVisible(0), ivAlways);
    EXPECT_EQ(manager->GetCategoryItemsVisible(1), ivNever) << "Loaded applies it";
}

TEST(Categories, WriteWhatTheyReadBack) {
    FormWithCategories source;
    source.manager->SetCategoryVisible(0, false);
    source.manager->SetCategoryItemsVisible(2, ivInCustomizing);
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteProperties(source.manager->Categories());
        // This end mark closes the sequence of properties; the reading loop below stops at it.
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    // The target starts with "Default", so the count of 3 below also proves that reading replaces
    // the list instead of adding to it.
    FormWithManager target;
    TReader reader(&stream);
    while (!reader.EndOfList()) reader.ReadProperty(target.manager->Categories());

    TdxBarManager& m = *target.manager;
    ASSERT_EQ(m.Categories()->Count(), 3);
    EXPECT_EQ(m.Categories()->Strings(1), L"Edit");
    EXPECT_FALSE(m.GetCategoryVisible(0));
    EXPECT_TRUE(m.GetCategoryVisible(1));
    EXPECT_EQ(m.GetCategoryItemsVisible(2), ivInCustomizing);
    EXPECT_EQ(m.GetCategoryItemsVisible(0), ivAlways);
}

TEST(Categories, AssignedCopyTheirDataInsteadOfSharingIt) {
    FormWithCategories source;
    source.manager->SetCategoryVisible(1, false);
    {
        // The target lives in an inner scope so that it is destroyed before the last check. If the
        // records were shared, the source would then be reading freed memory.
        FormWithManager target;
        target.manager->SetCategories(source.manager->Categories());
        ASSERT_EQ(target.manager->Categories()->Count(), 3);
        EXPECT_FALSE(target.manager->GetCategoryVisible(1));
        EXPECT_NE(target.manager->Categories()->Data(1), source.manager->Categories()->Data(1));
    }
    EXPECT_FALSE(source.manager->GetCategoryVisible(1)) << "the source's data outlives the copy";
}

// ---------------------------------------------------------------------------
// Lifetime
// ---------------------------------------------------------------------------

TEST(Bars, LeaveNoWindowsOrHandlesBehind) {
    auto form = NewForm();
    // Asking for the handle creates the form's window now, before anything is counted, so it is
    // not taken for one left by a cycle.
    form->Handle();
    static const wchar_t* const names[] = {L"File",    L"Editing",  L"Effect", L"Transport", L"View",   L"Tools",
                                           L"Options", L"Bookmark", L"Help",   L"Menu",      L"Toolbar"};
    const auto cycle = [&] {
        auto* manager = new TdxBarManager(form.get());
        manager->Categories()->Clear();
        for (const wchar_t* name : names) manager->Categories()->Add(name);
        // Hiding a category gives it a data record, so that the cycle also has one of those to
        // release.
        manager->SetCategoryVisible(3, false);
        manager->AddToolbar(true, false);
        for (int i = 0; i < 3; ++i) manager->AddToolbar(false, false)->Font()->SetHeight(-14);
        TObject::Free(manager);
    };
    // A first run lets anything created once and then kept come into being before the baselines
    // are taken. Otherwise it would count as left behind by the measured run.
    cycle();
    const int windows = ThreadWindowCount();
    const int themes = LiveHandleCount(THandleKind::Theme);
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
    EXPECT_EQ(LiveHandleCount(THandleKind::Theme), themes);
    EXPECT_EQ(form->ComponentCount(), 0);
}

}  // namespace bars_bars_test
