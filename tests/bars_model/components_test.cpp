// Bar components, the list that listens to them, and the backgrounds.
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/model/dxBarManager.h"

#include "platform/controls/forms.h"

#include <gtest/gtest.h>

#include <vector>

namespace bars_components_test {

// The component has no owner, so the smart pointer is what frees it.
TEST(BarComponent, StartsEnabledAlwaysVisibleAndAllowsTheDefaultActions) {
    TObjectPtr<TdxBarComponent> component(new TdxBarComponent(nullptr));
    EXPECT_TRUE(component->Enabled());
    EXPECT_EQ(component->Visible(), ivAlways);
    EXPECT_EQ(component->AllowedActions(), 2);
    EXPECT_FALSE(component->IsSelected()) << "no manager, no designer";
    // NextSelectable takes the pointer by reference; starting it at the component itself proves
    // that the null seen afterwards was written by the call.
    IdxBarSelectableItem* next = component.get();
    component->NextSelectable(next);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(dxBarSelectionInterface(component.get()), static_cast<IdxBarSelectableItem*>(component.get()));
}

// Counts what a component list reports.
struct ListReports {
    // The handler captures this, so the object must stay where it was built while the list can
    // still report. Adding and extracting leave no entry, because only caItemChanged is recorded.
    explicit ListReports(TdxBarComponentList& list) {
        list.OnListChanged = [this](TObject*, TComponent* component, TcxCollectionAction action) {
            if (action == caItemChanged) changed.push_back(component);
        };
    }
    // A null entry stands for a change that named no component.
    std::vector<TComponent*> changed;
};

TEST(BarComponentList, ListensToItsMembersUntilTheyLeave) {
    TdxBarComponentList list;
    ListReports reports(list);
    TObjectPtr<TdxBarComponent> component(new TdxBarComponent(nullptr));
    list.Add(component.get());
    EXPECT_TRUE(component->HasChangeListener(&list));

    component->NotifyChangeListeners();
    // With true the list hears of a change without a name, hence the null second entry.
    component->NotifyChangeListeners(true);
    EXPECT_EQ(reports.changed, (std::vector<TComponent*>{component.get(), nullptr}))
        << "the member's change, then a change that names no component";

    // Extract leaves the component alive, so it can notify once more below and the smart pointer
    // still frees it.
    list.Extract(component.get());
    EXPECT_FALSE(component->HasChangeListener(&list));
    component->NotifyChangeListeners();
    EXPECT_EQ(reports.changed.size(), 2u) << "an extracted component is no longer heard";
}

TEST(BarComponentList, RefusesOtherComponentsAndForgetsFreedMembers) {
    TdxBarComponentList list;
    TObjectPtr<TComponent> plain(new TComponent(nullptr));
    // A refused component raises no error; the list just stays empty and the caller keeps
    // ownership.
    list.Add(plain.get());
    EXPECT_EQ(list.Count(), 0) << "only bar components";

    // A raw pointer, because the test frees the component itself while the list still holds it.
    auto* component = new TdxBarComponent(nullptr);
    list.Add(component);
    component->Free();
    EXPECT_EQ(list.Count(), 0);
}

TEST(BarComponentList, ListenersAreNotToldWhileTheComponentIsDestroyed) {
    TdxBarComponentList list;
    ListReports reports(list);
    auto* component = new TdxBarComponent(nullptr);
    list.Add(component);
    // Destroying marks the component but leaves the object in memory, so it can still be asked to
    // notify; Free ends it afterwards.
    component->Destroying();
    component->NotifyChangeListeners();
    EXPECT_TRUE(reports.changed.empty());
    component->Free();
}

TEST(BarBackgrounds, StartEmptyCopyTheirBitmapsAndBelongToTheManager) {
    auto form = TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr));
    auto* manager = new TdxBarManager(form.get());
    EXPECT_EQ(manager->Backgrounds()->GetOwner(), manager);
    EXPECT_TRUE(manager->Backgrounds()->Bar()->Empty());
    EXPECT_TRUE(manager->Backgrounds()->SubMenu()->Empty());

    TObjectPtr<TBitmap> picture(new TBitmap(4, 4));
    // A bitmap without a size counts as empty, so setting it clears a background.
    TObjectPtr<TBitmap> empty(new TBitmap());
    manager->Backgrounds()->SetBar(picture.get());
    EXPECT_EQ(manager->Backgrounds()->Bar()->Width(), 4);
    manager->Backgrounds()->SetSubMenu(picture.get());
    EXPECT_EQ(manager->Backgrounds()->SubMenu()->Height(), 4);

    TdxBarBackgrounds copy(nullptr);
    copy.Assign(manager->Backgrounds());
    EXPECT_EQ(copy.Bar()->Width(), 4);
    EXPECT_EQ(copy.SubMenu()->Width(), 4);
    // Clearing one side shows whether the two share a bitmap: the manager's must keep its width of
    // 4.
    copy.SetBar(empty.get());
    EXPECT_TRUE(copy.Bar()->Empty());
    EXPECT_EQ(manager->Backgrounds()->Bar()->Width(), 4) << "a copy, not the same bitmap";
}

}  // namespace bars_components_test
