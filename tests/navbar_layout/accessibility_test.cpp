// The accessible objects of a bar, its groups and links: made once on
// request for their owners, released with them (an object still held
// elsewhere outlives its owner without reaching it), the bar's focused
// object, and the pressed and focused marks the group and link states read.
#include "tests/support/navbartest.h"

#include "ui/navbar/model/dxNavBarAccessibility.h"
#include "ui/navbar/model/dxNavBarCollns.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace {

// The units and views are started by layout_test.cpp, once for the
// program.

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 500);
        form->Show();
        navBar = new TdxNavBar(form);
        navBar->SetParent(form);
        navBar->SetBounds(0, 0, 200, 400);
        navBar->HandleNeeded();
        group = navBar->Groups()->Add();
        item = navBar->Items()->Add();
        link = group->CreateLink(item);
    }
    void TearDown() override { TObject::Free(form); }

    TCustomForm* form = nullptr;
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroup* group = nullptr;
    TdxNavBarItem* item = nullptr;
    TdxNavBarItemLink* link = nullptr;
};

TEST_F(AccessibilityTest, EachObjectIsMadeOnceWithItsOwnerAndClass) {
    struct TCase {
        const char* Name;
        std::function<IdxNavBarAccessibilityHelper*()> Get;
        TObject* Owner;
        TClass Class;
    };
    const std::vector<TCase> cases{
        {"bar", [&] { return navBar->RootAccessibleObject(); }, navBar, TdxNavBarAccessibilityHelper::StaticClass()},
        {"group", [&] { return group->IAccessibilityHelper(); }, group,
         TdxNavBarGroupAccessibilityHelper::StaticClass()},
        {"caption", [&] { return group->CaptionPanelIAccessibilityHelper(); }, group,
         TdxNavBarGroupCaptionPanelAccessibilityHelper::StaticClass()},
        {"link container", [&] { return group->LinkContainerIAccessibilityHelper(); }, group,
         TdxNavBarItemLinkContainerAccessibilityHelper::StaticClass()},
        {"link", [&] { return link->IAccessibilityHelper(); }, link,
         TdxNavBarItemLinkAccessibilityHelper::StaticClass()},
    };
    std::vector<TdxNavBarCustomAccessibilityHelper*> objects;
    for (const TCase& c : cases) {
        IdxNavBarAccessibilityHelper* helper = c.Get();
        ASSERT_NE(helper, nullptr) << c.Name;
        EXPECT_EQ(c.Get(), helper) << c.Name << ": made once";
        TdxNavBarCustomAccessibilityHelper* object = helper->GetNavBarHelper();
        EXPECT_EQ(object->ClassType(), c.Class) << c.Name;
        EXPECT_EQ(object->OwnerObject(), c.Owner) << c.Name;
        EXPECT_EQ(object->OwnerObjectControl(), navBar) << c.Name;
        EXPECT_TRUE(object->IsOwnerObjectLive()) << c.Name;
        for (TdxNavBarCustomAccessibilityHelper* other : objects) EXPECT_NE(other, object) << c.Name;
        objects.push_back(object);
        // Reached through the COM identity as well.
        IdxNavBarAccessibilityHelper* queried = SupportsNavBarHelper(static_cast<IAccessible*>(object));
        EXPECT_EQ(queried, helper) << c.Name;
        if (queried) queried->Release();
    }
}

TEST_F(AccessibilityTest, AnObjectHeldAfterItsLinkIsFreedAnswersWithoutItAndGoesWithTheLastRelease) {
    IdxNavBarAccessibilityHelper* helper = link->IAccessibilityHelper();
    helper->AddRef();  // a screen reader's reference
    navBar->SetFocusedObject(helper);
    ASSERT_EQ(navBar->FocusedObject(), helper);

    group->RemoveLink(0);
    EXPECT_EQ(navBar->FocusedObject(), nullptr) << "the released object is no longer focused";
    TdxNavBarCustomAccessibilityHelper* object = helper->GetNavBarHelper();
    EXPECT_FALSE(object->IsOwnerObjectLive());
    EXPECT_FALSE(helper->IsFocused());
    object->SetPressed(true);  // no repaint of anything
    EXPECT_TRUE(helper->IsPressed());
    // The accessible interface answers without reaching the link.
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(static_cast<IAccessible*>(object)->get_accName(self, &name), S_OK);
    SysFreeString(name);
    EXPECT_EQ(helper->Release(), 0u) << "the test's reference was the last";
}

TEST_F(AccessibilityTest, FreeingAGroupReleasesItsObjectsAndTheFocusedOne) {
    IdxNavBarAccessibilityHelper* caption = group->CaptionPanelIAccessibilityHelper();
    IdxNavBarAccessibilityHelper* container = group->LinkContainerIAccessibilityHelper();
    IdxNavBarAccessibilityHelper* linkHelper = link->IAccessibilityHelper();
    for (IdxNavBarAccessibilityHelper* h : {caption, container, linkHelper}) h->AddRef();
    navBar->SetFocusedObject(caption);

    group->Free();
    EXPECT_EQ(navBar->FocusedObject(), nullptr);
    for (IdxNavBarAccessibilityHelper* h : {caption, container, linkHelper}) {
        EXPECT_FALSE(h->GetNavBarHelper()->IsOwnerObjectLive());
        EXPECT_EQ(h->Release(), 0u);
    }
}

// A group that leaves its bar, detached or moved to another, lets go of
// the objects that describe it there, the focused one among them; its next
// objects are the new bar's.
TEST_F(AccessibilityTest, AGroupLeavingItsBarReleasesItsObjects) {
    for (bool toOtherBar : {false, true}) {
        SCOPED_TRACE(toOtherBar ? "moved" : "detached");
        auto* other = new TdxNavBar(form);
        other->SetParent(form);
        other->SetBounds(200, 0, 200, 400);
        TdxNavBarGroup* g = navBar->Groups()->Add();
        TdxNavBarItemLink* l = g->CreateLink(item);
        std::vector<IdxNavBarAccessibilityHelper*> held{g->IAccessibilityHelper(), g->CaptionPanelIAccessibilityHelper(),
                                                        g->LinkContainerIAccessibilityHelper(), l->IAccessibilityHelper()};
        for (IdxNavBarAccessibilityHelper* h : held) h->AddRef();
        navBar->SetFocusedObject(g->CaptionPanelIAccessibilityHelper());

        g->SetParentComponent(toOtherBar ? other : nullptr);
        EXPECT_EQ(navBar->FocusedObject(), nullptr);
        for (IdxNavBarAccessibilityHelper* h : held) EXPECT_FALSE(h->GetNavBarHelper()->IsOwnerObjectLive());
        if (toOtherBar) {
            EXPECT_EQ(g->IAccessibilityHelper()->GetNavBarHelper()->OwnerObjectControl(), other);
            EXPECT_EQ(l->IAccessibilityHelper()->GetNavBarHelper()->OwnerObjectControl(), other);
        }
        for (IdxNavBarAccessibilityHelper* h : held) EXPECT_EQ(h->Release(), 0u);
        g->Free();
        other->Free();
    }
}

TEST_F(AccessibilityTest, AttachedChildrenAreHeldAndCounted) {
    IdxNavBarAccessibilityHelper* root = navBar->RootAccessibleObject();
    IdxNavBarAccessibilityHelper* child = group->IAccessibilityHelper();
    root->AttachChild(child);
    TdxNavBarCustomAccessibilityHelper* rootObject = root->GetNavBarHelper();
    // The root's own children, the groups' objects, follow the attached ones.
    const int groups = navBar->Groups()->Count();
    ASSERT_EQ(rootObject->ChildHelperCount(), 1 + groups);
    EXPECT_EQ(rootObject->ChildHelper(0), child->GetHelper());
    root->DetachChild(child);
    EXPECT_EQ(rootObject->ChildHelperCount(), groups);
    // A child still attached when its owner goes stays valid for the root.
    root->AttachChild(child);
    group->Free();
    EXPECT_FALSE(rootObject->ChildHelper(0)->IsOwnerObjectLive());
}

TEST_F(AccessibilityTest, TheStatesReadThePressedAndFocusedMarks) {
    navBar->RequestLayout(lcRebuild);
    TdxNavBarGroupViewInfo* groupInfo = navBar->ViewInfo()->GetGroupViewInfoByGroup(group);
    ASSERT_NE(groupInfo, nullptr);
    IdxNavBarAccessibilityHelper* caption = group->CaptionPanelIAccessibilityHelper();
    EXPECT_FALSE(HasObjectState(groupInfo->GetState(), sPressed));
    caption->GetNavBarHelper()->SetPressed(true);
    EXPECT_TRUE(HasObjectState(groupInfo->GetState(), sPressed));
    EXPECT_FALSE(HasObjectState(groupInfo->GetState(), sHotTracked));

    // Focus: the bar has the window focus and the caption is its focused
    // object; the next layout frames it.
    navBar->SetFocus();
    ASSERT_TRUE(navBar->Focused());
    navBar->SetFocusedObject(caption);
    groupInfo = navBar->ViewInfo()->GetGroupViewInfoByGroup(group);
    EXPECT_TRUE(HasObjectState(groupInfo->GetState(), sFocused));
    EXPECT_FALSE(RectIsEmpty(groupInfo->FocusRect));
    EXPECT_TRUE(caption->IsPressed()) << "still focused, still pressed";

    // The focus moves to the link: the caption is no longer pressed.
    navBar->SetFocusedObject(link->IAccessibilityHelper());
    groupInfo = navBar->ViewInfo()->GetGroupViewInfoByGroup(group);
    EXPECT_FALSE(HasObjectState(groupInfo->GetState(), sFocused));
    EXPECT_FALSE(caption->IsPressed());
    EXPECT_TRUE(RectIsEmpty(groupInfo->FocusRect));
    TdxNavBarLinkViewInfo* linkInfo = groupInfo->GetLinkViewInfoByLink(link);
    ASSERT_NE(linkInfo, nullptr);
    EXPECT_TRUE(HasObjectState(linkInfo->GetState(), sFocused));
    EXPECT_FALSE(RectIsEmpty(linkInfo->FocusRect));
}

}  // namespace
