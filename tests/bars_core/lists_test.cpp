// The bars' lists: the list that does not own its objects, the manager list
// and the lookups of managers while no manager exists, the item-class
// registry and the styles of an item.
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/core/dxBarObjectList.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarControl.h"

#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bars_lists_test {

// ---------------------------------------------------------------------------
// TdxObjectList
// ---------------------------------------------------------------------------

std::vector<TObject*> Objects(const TList& list) {
    std::vector<TObject*> objects;
    // The list holds untyped pointers, so the cast is right only for lists filled with TObject
    // addresses. Order and repeats are kept, which lets one vector comparison check contents,
    // order and duplicates together.
    for (int i = 0; i < list.Count(); ++i) objects.push_back(static_cast<TObject*>(list.Items(i)));
    return objects;
}

TEST(ObjectList, AddsEachObjectOnceAndReadsNilOutsideTheRange) {
    TObject a, b;
    struct Case {
        const char* what;
        std::function<void(TdxObjectList&)> run;
        std::vector<TObject*> expected;
    };
    const std::vector<Case> cases = {
        {"AddUnique of nil", [](TdxObjectList& l) { l.AddUnique(nullptr); }, {&a}},
        {"AddUnique of a listed object", [&](TdxObjectList& l) { l.AddUnique(&a); }, {&a}},
        {"AddUnique of a new object", [&](TdxObjectList& l) { l.AddUnique(&b); }, {&a, &b}},
    };
    // Each case gets a fresh list that already holds a, so expected is a plus whatever the one
    // AddUnique call leaves behind. Neither nil nor a second a may lengthen it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TdxObjectList list;
        list.Add(&a);
        c.run(list);
        EXPECT_EQ(Objects(list), c.expected);
    }

    TdxObjectList empty;
    EXPECT_EQ(empty.Last(), nullptr);
    EXPECT_EQ(empty.GetItem(0), nullptr);
    // With two entries the valid indexes are 0 and 1, so -1 and Count(), which is 2, are the
    // nearest indexes outside at either end. They read as nil instead of failing.
    TdxObjectList list;
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(list.Count()), nullptr);
    EXPECT_EQ(list.GetItem(1), &b);
    EXPECT_EQ(list.Last(), &b);
}

TEST(ObjectList, CopiesIntoAnotherListDroppingDuplicatesOnlyIntoItsOwnKind) {
    TObject a, b;
    TdxObjectList source;
    source.Add(&a);
    source.Add(&b);
    source.Add(&a);
    // Put into each target beforehand. Its absence from the results shows that CopyTo replaces the
    // old contents and does not append to them.
    TObject stale;

    TdxObjectList unique;
    unique.Add(&stale);
    source.CopyTo(&unique);
    EXPECT_EQ(Objects(unique), (std::vector<TObject*>{&a, &b})) << "cleared first, then each object once";

    TList plain;
    plain.Add(&stale);
    // The same three entries a, b, a now go into a plain TList, which has no rule about
    // duplicates, so the second a survives. The target takes over the source's capacity as well as
    // its entries.
    source.CopyTo(&plain);
    EXPECT_EQ(Objects(plain), (std::vector<TObject*>{&a, &b, &a}));
    EXPECT_EQ(plain.Capacity(), source.Capacity());
}

// ---------------------------------------------------------------------------
// Manager list and lookups, no manager made
// ---------------------------------------------------------------------------

TEST(ManagerList, WithoutManagersTheQueriesFindNothing) {
    TdxBarManagerList* managers = dxBarManagerList();
    ASSERT_NE(managers, nullptr);
    // The checks below mean something only while the list is empty, so a manager left alive by an
    // earlier test in the same process would stop the test here.
    ASSERT_EQ(managers->Count(), 0);
    EXPECT_EQ(managers->GetCustomizingManager(), nullptr);
    EXPECT_EQ(managers->GetManager(0), nullptr);

    EXPECT_EQ(dxBarFindManager(nullptr), nullptr);
    auto form = TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr));
    EXPECT_EQ(dxBarFindManager(form.get()), nullptr) << "a control no manager belongs to";
    // Handle() creates the window on demand, so the lookup is given a real window that no manager
    // belongs to, and not a null handle.
    EXPECT_EQ(dxBarManagerOfWindow(form->Handle()), nullptr);
    EXPECT_EQ(dxBarManagerOfComponent(form.get()), nullptr);
    EXPECT_FALSE(dxBarIsBarControlAlive(nullptr));
}

// A manager whose Customize dialog can be said to be open.
class TListTestManager : public TdxBarManager {
    AE_CLASS(TListTestManager, TdxBarManager)
public:
    explicit TListTestManager(TComponent* owner) : TdxBarManager(owner) {}
    // Writes the manager's own state directly, so no dialog has to be opened.
    // GetCustomizingManager picks the manager up from this flag.
    void SetCustomizingFlag(bool value) { customizing_ = value; }
};

// The manager list is one sequence for all forms, and stepping walks it as a ring, passing over
// managers whose form differs from the starting one's.
TEST(ManagerList, StepsRoundTheManagersOfOneForm) {
    // Form A holds two managers (the form's and a panel's), form B one, and
    // form C one while it has no window yet.
    auto formA = TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr));
    auto formB = TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr));
    auto formC = TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr));
    // Owned by form A and also parented to it: ownership frees the panel with the form, so nothing
    // deletes it here, and the parent places its window inside the form's window.
    auto* panel = new TPanel(formA.get());
    panel->SetParent(formA.get());
    // The order of these four lines is the list order the cases rely on: onA 0, onB 1, onPanel 2,
    // onC 3. Each manager is owned by the component passed to it, which frees it.
    auto* onA = new TListTestManager(formA.get());
    auto* onB = new TListTestManager(formB.get());
    auto* onPanel = new TListTestManager(panel);
    auto* onC = new TListTestManager(formC.get());
    // Managers list themselves as they are made.
    TdxBarManagerList* managers = dxBarManagerList();
    ASSERT_EQ(managers->Count(), 4);
    // Asking for the handles creates the windows of form A, form B and the panel. Form C is left
    // out on purpose, as two checks below need a form without a window.
    formA->Handle();
    formB->Handle();
    panel->Handle();
    auto formD = TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr));
    // A local object that also has an owner. It is declared after formD so that it is destroyed
    // first; in the other order the form would try to free an object on the stack.
    TListTestManager unlisted(formD.get());
    // Takes the manager out of the list but leaves it alive, so that the last case can start from
    // a manager the list does not know.
    managers->Extract(&unlisted);

    // Forward from onA at 0, onB at 1 is on another form and is skipped, giving onPanel at 2.
    // Forward from onPanel, onC is skipped, the walk wraps to 0 and gives onA. Where no other
    // manager qualifies, the result is the starting manager itself and not nil, so callers compare
    // with the start to see whether they moved.
    const struct {
        const char* what;
        TdxBarManager* from;
        bool forward;
        TdxBarManager* expected;
    } cases[] = {
        {"forwards past the other form's manager", onA, true, onPanel},
        {"forwards round the end of the list", onPanel, true, onA},
        {"backwards round the start of the list", onA, false, onPanel},
        {"the only manager of its form", onB, true, onB},
        {"a manager whose form has no window", onC, true, onC},
        {"a manager not listed", &unlisted, true, &unlisted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(managers->GetNextManagerOnForm(c.from, c.forward), c.expected);
    }

    // The lookup accepts the component that owns a manager as well as a manager itself.
    EXPECT_EQ(dxBarFindManager(panel), onPanel);
    EXPECT_EQ(dxBarFindManager(onB), onB);
    // onPanel's owner is the panel, yet its main form is the form around it, so the answer is
    // found by going up from the owner.
    EXPECT_EQ(dxBarFormOfManager(onPanel, bfkMain), formA.get());
    EXPECT_TRUE(dxBarManagerLivesIn(onPanel, formA->Handle()));
    EXPECT_FALSE(dxBarManagerLivesIn(onPanel, formB->Handle()));
    // Uses HandleAllocated because Handle() would create the very window that must be missing. It
    // also proves that none of the calls above created it.
    ASSERT_FALSE(formC->HandleAllocated());
    EXPECT_FALSE(dxBarManagerLivesIn(onC, formA->Handle())) << "its owner has no window yet";

    EXPECT_EQ(managers->GetCustomizingManager(), nullptr);
    // Both flags are set, at list positions 1 and 2, so the search has two candidates and must
    // stop at the first.
    onB->SetCustomizingFlag(true);
    onPanel->SetCustomizingFlag(true);
    EXPECT_EQ(managers->GetCustomizingManager(), onB) << "the first in list order";
}

// ---------------------------------------------------------------------------
// Item-class registry
// ---------------------------------------------------------------------------

class TRegistryTestItem : public TPersistent {
    AE_CLASS(TRegistryTestItem, TPersistent)
};
// Inherits from a registered class to show that the lookup compares class references and does not
// climb to the ancestor.
class TRegistryTestDerivedItem : public TRegistryTestItem {
    AE_CLASS(TRegistryTestDerivedItem, TRegistryTestItem)
};
class TRegistryTestHiddenItem : public TPersistent {
    AE_CLASS(TRegistryTestHiddenItem, TPersistent)
};
// No instance is made: the registry stores and returns the class reference alone, so a bare
// TObject descendant is enough.
class TRegistryTestControl : public TObject {
    AE_CLASS(TRegistryTestControl, TObject)
};
// A second control class lets two records of the same item class be told apart.
class TRegistryTestOtherControl : public TObject {
    AE_CLASS(TRegistryTestOtherControl, TObject)
};

TEST(ItemRegistry, LooksUpTheExactClassOnly) {
    TdxBarItemList registry;
    registry.Add(TRegistryTestItem::StaticClass(), TRegistryTestControl::StaticClass(), true);
    EXPECT_EQ(registry.FindControlClass(TRegistryTestItem::StaticClass()), TRegistryTestControl::StaticClass());
    EXPECT_EQ(registry.FindControlClass(TRegistryTestDerivedItem::StaticClass()), nullptr)
        << "a class derived from a registered one gets no control";
    // GetClass searches by name and takes no registry, so adding a record even to this local list
    // has an effect outside it.
    EXPECT_EQ(GetClass(L"TRegistryTestItem"), TRegistryTestItem::StaticClass()) << "registered for streaming";
}

TEST(ItemRegistry, CountsOnlyTheListedClasses) {
    // The index counts visible records alone. The hidden class sits in record 1, so the derived
    // class in record 2 has visible index 1, and index 2 is already past the end.
    const struct {
        int index;
        TClass expected;
    } cases[] = {
        {0, TRegistryTestItem::StaticClass()},
        {1, TRegistryTestDerivedItem::StaticClass()},
        {2, nullptr},  // the visible count
        {3, nullptr},
        {-1, nullptr},
    };
    TdxBarItemList empty;
    EXPECT_EQ(empty.VisibleItemCount(), 0);
    EXPECT_EQ(empty.VisibleItemClasses(0), nullptr);

    TdxBarItemList registry;
    registry.Add(TRegistryTestItem::StaticClass(), TRegistryTestControl::StaticClass(), true);
    registry.Add(TRegistryTestHiddenItem::StaticClass(), TRegistryTestControl::StaticClass(), false);
    registry.Add(TRegistryTestDerivedItem::StaticClass(), TRegistryTestControl::StaticClass(), true);
    ASSERT_EQ(registry.VisibleItemCount(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(registry.VisibleItemClasses(c.index), c.expected);
    }
}

TEST(ItemRegistry, RegisteringTwiceKeepsTwoRecordsAndUnregisteringRemovesTheFirst) {
    TdxBarItemList* registry = dxBarItemList();
    ASSERT_NE(registry, nullptr);
    // The registry is shared by the whole process and may already hold classes, so every count
    // below is relative to this one, and the test must end on the same number.
    const int before = registry->Count();
    dxBarRegisterItem(TRegistryTestItem::StaticClass(), TRegistryTestControl::StaticClass(), true);
    dxBarRegisterItem(TRegistryTestItem::StaticClass(), TRegistryTestOtherControl::StaticClass(), false);
    ASSERT_EQ(registry->Count(), before + 2);

    dxBarUnregisterItem(TRegistryTestItem::StaticClass());
    ASSERT_EQ(registry->Count(), before + 1);
    // The new records stood at before and before + 1. With the first one removed, the second has
    // moved down to before, and the lookup now finds its control class.
    EXPECT_EQ(registry->Items(before)->RegisteredControlClass, TRegistryTestOtherControl::StaticClass());
    EXPECT_EQ(registry->FindControlClass(TRegistryTestItem::StaticClass()), TRegistryTestOtherControl::StaticClass());

    dxBarUnregisterItem(TRegistryTestItem::StaticClass());
    dxBarUnregisterItem(TRegistryTestItem::StaticClass());  // none left: nothing
    EXPECT_EQ(registry->Count(), before);
    EXPECT_EQ(GetClass(L"TRegistryTestItem"), nullptr) << "deleting a record unregisters its class";
}

// ---------------------------------------------------------------------------
// Styles of an item
// ---------------------------------------------------------------------------

class StylesData : public ::testing::Test {
protected:
    StylesData() {
        // Collects the reports in the order they arrive. The handler captures the fixture, and
        // each test runs on a new one, so no report carries over.
        data.OnStylesChanged = [this](TdxBarItemStylesChange kind) { reports.push_back(kind); };
    }

    TObjectPtr<TcxStyle> style{new TcxStyle(nullptr)};
    TObjectPtr<TcxStyle> other{new TcxStyle(nullptr)};
    // Has two slots, numbered 0 and 1. Declared after the styles so that it is destroyed before
    // them, while the styles it observes still exist.
    TdxBarItemStylesData data{nullptr, 2};
    // Destroyed before data, which is allowed because a TdxBarItemStylesData sends no report when
    // it ends; otherwise the handler would write to a vector that is gone.
    std::vector<TdxBarItemStylesChange> reports;
};

TEST_F(StylesData, ObservesEachStyleOnceHoweverManySlotsReferToIt) {
    // Measured first because only the difference matters. The uses then go 2, 1, 0, while the
    // added observer stays at one until the last use is gone.
    const int observersBefore = style->ObserverCount();
    data.SetStyle(0, style.get());
    data.SetStyle(1, style.get());
    EXPECT_EQ(style->ObserverCount(), observersBefore + 1);
    EXPECT_EQ(data.GetStyleUseCount(style.get()), 2);
    data.SetStyle(0, nullptr);
    EXPECT_EQ(style->ObserverCount(), observersBefore + 1) << "slot 1 still refers to it";
    data.SetStyle(1, other.get());
    EXPECT_EQ(style->ObserverCount(), observersBefore);
}

TEST_F(StylesData, ReportsAFontChangeAsALayoutChangeAndAnEqualColourAsNothing) {
    style->SetColor(clBtnFace);
    style->Font()->SetName(L"Arial");
    data.SetStyle(0, style.get());
    // Setup and SetStyle may report as well, so the record is emptied before the cases.
    reports.clear();

    struct Case {
        const char* change;
        std::function<void()> run;
        std::vector<TdxBarItemStylesChange> expected;
    };
    // The cases share one style and run in order, each starting from what the last one left. The
    // name comparison respects letter case, so "arial" after "Arial" is a change. Colours are
    // compared by the RGB they resolve to, so replacing clBtnFace with its own RGB value is none.
    const std::vector<Case> cases = {
        {"the font name in other letter case", [&] { style->Font()->SetName(L"arial"); }, {scFontChanged}},
        {"clBtnFace given as its RGB value", [&] { style->SetColor(ColorToRGB(clBtnFace)); }, {}},
        {"another colour", [&] { style->SetColor(clRed); }, {scColorsChanged}},
        {"the text colour assigned", [&] { style->SetTextColor(clBlue); }, {scColorsChanged}},
        {"the colour unassigned", [&] { style->SetColor(clDefault); }, {scColorsChanged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        reports.clear();
        c.run();
        EXPECT_EQ(reports, c.expected);
    }
}

TEST_F(StylesData, ChangesInsideAnUpdateBracketAreReportedOnceTheFontOutranking) {
    data.SetStyle(0, style.get());
    reports.clear();
    // Brackets nest: the depth goes 1, 2, 1, 0, and the report waits for 0. The changes are
    // collected as colour, font, colour and sent as one report, in which the font wins although a
    // colour came last.
    data.BeginUpdate();
    style->SetColor(clRed);
    style->Font()->SetHeight(-20);
    style->SetColor(clGreen);
    data.BeginUpdate();
    data.EndUpdate();
    EXPECT_TRUE(reports.empty()) << "nothing while an update is open";
    data.EndUpdate();
    EXPECT_EQ(reports, (std::vector<TdxBarItemStylesChange>{scFontChanged}));

    reports.clear();
    data.BeginUpdate();
    style->SetColor(clBlue);
    style->SetTextColor(clYellow);
    data.EndUpdate();
    EXPECT_EQ(reports, (std::vector<TdxBarItemStylesChange>{scColorsChanged}));

    reports.clear();
    data.BeginUpdate();
    data.EndUpdate();
    EXPECT_TRUE(reports.empty()) << "an empty bracket reports nothing";
}

TEST_F(StylesData, AFreedStyleLeavesItsSlotsAndTheEndReportsNothing) {
    auto* doomed = new TcxStyle(nullptr);
    // The style sets a colour and no font, and its loss is reported as a colour change.
    doomed->SetColor(clRed);
    data.SetStyle(0, doomed);
    data.SetStyle(1, doomed);
    reports.clear();
    // Freeing the style makes data empty both slots by itself. The two removals share one update
    // bracket, so they give one report and not two.
    TObject::Free(doomed);
    EXPECT_EQ(data.GetStyle(0), nullptr);
    EXPECT_EQ(data.GetStyle(1), nullptr);
    EXPECT_EQ(reports, (std::vector<TdxBarItemStylesChange>{scColorsChanged})) << "once, for the bracket";

    // Made with new so that its end can be run in the middle of the test, while the style and the
    // counter are still there to be examined.
    auto* ending = new TdxBarItemStylesData(nullptr, 1);
    int endReports = 0;
    ending->OnStylesChanged = [&endReports](TdxBarItemStylesChange) { ++endReports; };
    ending->SetStyle(0, style.get());
    // SetStyle may have reported, so the counter starts again and covers the end alone.
    endReports = 0;
    const int observers = style->ObserverCount();
    TObject::Free(ending);
    EXPECT_EQ(style->ObserverCount(), observers - 1) << "the end stops observing";
    EXPECT_EQ(endReports, 0) << "the end reports nothing";
}

}  // namespace bars_lists_test
