// The customization window the bar shows by default, on a view-8 bar of
// three groups (the last hidden) with links and ten items: its texts and
// size limit, its two trees, drags between them through the trees' own drag
// events, caption editing, the Insert and Delete keys and the actions, what
// a refresh keeps, and its handles over many showings.
#include "tests/support/inputtest.h"
#include "tests/support/realdrag.h"

#include "ui/navbar/customize/dxNavBarCustomizeForm.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarDragObject.h"

#include "ui/foundation/graphics/cxImageList.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/systemfacts.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/screenpoints.h"
#include "tests/support/testsupport.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::PumpUntil;

class CustomizeFormTest : public inputtest::NavBarInputTest {
protected:
    void SetUp() override {
        inputtest::NavBarInputTest::SetUp();
        bar = MakeNavBar(8);
        // The items come first because the groups link to them by index. Ten are made and six
        // linked, so I6 to I9 are free to be dragged in.
        for (int i = 0; i < 10; ++i) {
            TdxNavBarItem* item = bar->Items()->Add();
            item->SetCaption(L"I" + std::to_wstring(i));
        }
        // A: I0 I1 I2; B: I3 I4; C (hidden): I5.
        const std::vector<std::vector<int>> links{{0, 1, 2}, {3, 4}, {5}};
        for (std::size_t g = 0; g < links.size(); ++g) {
            TdxNavBarGroup* group = AddGroup(bar, std::wstring(1, static_cast<wchar_t>(L'A' + g)));
            for (int i : links[g]) group->CreateLink(bar->Items()->Items(i));
        }
        // Hidden before the window opens, so that the trees are filled with a hidden group
        // present.
        Group(2)->SetVisible(false);
        bar->Customization()->SetVisible(true);
        // The cast gives null both when no window came up and when it is of another class; the
        // assertion then ends the set-up.
        custom = dynamic_cast<TdxNavBarCustomizationForm*>(bar->Customization()->Form());
        ASSERT_NE(custom, nullptr);
        // Link nodes have a rectangle to aim at only while their group is expanded, and the drags
        // take their points from it.
        custom->tvGroups->FullExpand();
    }
    void TearDown() override {
        // Clears the global drag object, so that a test that stopped in the middle of a drag does
        // not pass it on to the next one.
        SetdxNavBarDragObject(nullptr);
        inputtest::NavBarInputTest::TearDown();
    }
    TdxNavBarGroup* Group(int i) const { return bar->Groups()->Items(i); }
    // The groups and their links as "A: I0 I1 | B: ...".
    std::wstring Shape() const {
        // A group without links shows as its caption and a colon, such as "D:". Visibility is not
        // part of the text, so the hidden group C looks like the others.
        std::wstring text;
        for (int g = 0; g < bar->Groups()->Count(); ++g) {
            TdxNavBarGroup* group = Group(g);
            text += (g ? L" | " : L"") + group->Caption() + L":";
            for (int i = 0; i < group->LinkCount(); ++i) text += L" " + group->Link(i)->Item()->Caption();
        }
        return text;
    }
    // The node of the tree standing for object.
    static TTreeNode* NodeOf(TTreeView* tree, const void* object) {
        // GetNext goes through the whole tree, child nodes included, so groups and links are both
        // found. Nodes are matched by the pointer in Data and not by caption, as captions may
        // repeat.
        for (TTreeNode* node = tree->Items()->GetFirstNode(); node; node = node->GetNext())
            if (node->Data() == object) return node;
        return nullptr;
    }
    // The middle of the node's text, without its icon and indent, in the tree's client
    // coordinates, as the drag events expect them.
    static TPoint PointOf(TTreeNode* node) { return testsupport::Centre(node->DisplayRect(true)); }
    // A drag from the node of source onto the node of target: started and
    // ended through the trees' drag events, as the class library runs them;
    // whether the target tree accepted.
    bool Drag(TTreeView* from, const void* source, TTreeView* onto, const void* target) {
        TTreeNode* node = NodeOf(from, source);
        // The function returns a bool, so a fatal assertion cannot be used here; the failure is
        // recorded and the drag is given up.
        EXPECT_NE(node, nullptr);
        if (!node) return false;
        // The start event is given the tree but no node, so the dragged node is made the selection
        // beforehand.
        from->SetSelected(node);
        TDragObject* dragObject = nullptr;
        from->OnStartDrag(from, dragObject);
        // The point for a drop that is aimed at no node: near the left edge, just above the bottom
        // of the tree. Without a target, as in the drops onto the item list, it stays as it is.
        TPoint p{5, onto->ClientHeight() - 2};
        if (target) {
            TTreeNode* targetNode = NodeOf(onto, target);
            EXPECT_NE(targetNode, nullptr);
            if (targetNode) p = PointOf(targetNode);
        }
        // Starts as true, so a refusal counts only if the handler itself clears it.
        bool accept = true;
        onto->OnDragOver(onto, nullptr, p.x, p.y, dsDragMove, accept);
        // A refused drag ends with a null target, and the handler must still run then, because the
        // drag object has to be freed in both cases.
        from->OnEndDrag(from, accept ? onto : nullptr, p.x, p.y);
        return accept;
    }
    // The assertions here leave this helper and not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    void FocusGroupsTree() {
        custom->Show();
        SetForegroundWindow(custom->Handle());
        // Activation and focus arrive through messages, so each is waited for; keys pressed
        // earlier could go to another window.
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == custom->Handle(); }));
        custom->tvGroups->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return custom->tvGroups->Focused(); }));
    }

    TdxNavBar* bar = nullptr;
    // Belongs to the customization. It dangles once the window is hidden, so the tests that show
    // the window again fetch it anew.
    TdxNavBarCustomizationForm* custom = nullptr;
};

TEST_F(CustomizeFormTest, TextsAndTheSmallestSize) {
    EXPECT_EQ(custom->Caption(), L"Customization");
    EXPECT_EQ(custom->gbGroups->Caption(), L"Groups and links:");
    EXPECT_EQ(custom->gbItems->Caption(), L"Items:");
    const std::pair<TAction*, const wchar_t*> actions[] = {{custom->acAddGroup, L"Add Group"},
                                                           {custom->acDelete, L"Delete"},
                                                           {custom->acExpandAll, L"Expand All"},
                                                           {custom->acCollapseAll, L"Collapse All"}};
    for (const auto& [action, caption] : actions) {
        EXPECT_EQ(action->Caption(), caption);
        EXPECT_EQ(action->Hint(), caption);
    }
    // Asks for less than the window allows in both directions; the size must stop at 300 by 350.
    custom->SetBounds(custom->Left(), custom->Top(), 100, 100);
    EXPECT_EQ(custom->Width(), 300);
    EXPECT_EQ(custom->Height(), 350);
}

// A pixel of an image drawn over red.
COLORREF PixelOverRed(TcxImageList* list, int index, int x, int y) {
    testsupport::TDib dib(16, 16);
    // The image is drawn at the origin of a surface of this size, so x and y are also the pixel's
    // place in the image. Red shows through wherever the image is transparent, which is how the
    // tests tell a masked pixel from a painted one.
    const RECT all{0, 0, 16, 16};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dib.DC(), &all, red);
    DeleteObject(red);
    ImageList_Draw(list->Handle(), index, dib.DC(), 0, 0, ILD_NORMAL);
    const testsupport::TRgb p = dib.At(x, y);
    return RGB(p.r, p.g, p.b);
}

// Flattened on a colour, a list keys its pictures on that colour: the white
// inside the item's page (image 1, at (6, 3)) is then the window colour
// (white here) and lets the background through.
TEST_F(CustomizeFormTest, ThePicturesAreFlattenedOnlyWithoutCommonControls6) {
    EXPECT_EQ(custom->ilItems->Count(), 3);
    EXPECT_EQ(custom->ilActions->Count(), 4);
    EXPECT_EQ(custom->ilToolBar->Count(), 4);
    // The expected values below hold only with a white window colour, so the test stops at once
    // under another colour scheme.
    ASSERT_EQ(static_cast<COLORREF>(ColorToRGB(clWindow)), RGB(255, 255, 255));
    EXPECT_EQ(PixelOverRed(custom->ilItems, 1, 0, 0), RGB(255, 0, 0)) << "the magenta key";
    EXPECT_EQ(PixelOverRed(custom->ilItems, 1, 6, 3), RGB(255, 255, 255));

    // The window has to be closed and opened again, since its pictures are prepared for the
    // version found when it is created.
    bar->Customization()->SetVisible(false);
    TSystemFactsScope facts;
    // Reports a version below 6 until facts goes out of scope, so it is in force while the new
    // window is built.
    facts.SetComCtlVersion(5, 81);
    bar->Customization()->SetVisible(true);
    // The first window was freed on hiding, so the pointer must be replaced before the lists are
    // read.
    custom = dynamic_cast<TdxNavBarCustomizationForm*>(bar->Customization()->Form());
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->ilItems->Count(), 3);
    EXPECT_EQ(custom->ilToolBar->Count(), 4);
    EXPECT_EQ(PixelOverRed(custom->ilItems, 1, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOverRed(custom->ilItems, 1, 6, 3), RGB(255, 0, 0)) << "keyed on the window colour";
    // Grey differs from the window colour, so the flattened picture keeps it; only pixels of the
    // key colour turn transparent.
    EXPECT_EQ(PixelOverRed(custom->ilItems, 1, 3, 3), RGB(128, 128, 128)) << "the frame stays";
}

TEST_F(CustomizeFormTest, TheTreesHoldEveryGroupWithItsLinksAndEveryItem) {
    TTreeNodes* groups = custom->tvGroups->Items();
    ASSERT_EQ(groups->RootCount(), 3) << "the hidden group too";
    for (int g = 0; g < 3; ++g) {
        TTreeNode* node = NodeOf(custom->tvGroups, Group(g));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Level(), 0);
        EXPECT_EQ(node->Text(), Group(g)->Caption());
        // The three pictures tell the kinds of node apart: 0 for a group, 1 for an item in the
        // item list, 2 for a link.
        EXPECT_EQ(node->ImageIndex(), 0);
        ASSERT_EQ(node->Count(), Group(g)->LinkCount());
        for (int i = 0; i < node->Count(); ++i) {
            // A link's node holds the link and not its item. One item can be linked from several
            // groups, so the item alone would not say which link is meant.
            EXPECT_EQ(node->Item(i)->Data(), Group(g)->Link(i));
            EXPECT_EQ(node->Item(i)->Text(), Group(g)->Link(i)->Item()->Caption());
            EXPECT_EQ(node->Item(i)->ImageIndex(), 2);
        }
    }
    TTreeNodes* items = custom->tvItems->Items();
    // All ten, including the four that no group links to.
    ASSERT_EQ(items->RootCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(items->Item(i)->Data(), bar->Items()->Items(i));
        EXPECT_EQ(items->Item(i)->ImageIndex(), 1);
    }
}

TEST_F(CustomizeFormTest, Drops) {
    struct Case {
        const char* what;
        // Run inside the loop, after the groups were rebuilt, so each lambda finds the current
        // groups and links and not freed ones.
        std::function<bool()> drag;
        bool accepted;
        std::wstring shape;
    };
    TTreeView* groups = custom->tvGroups;
    TTreeView* items = custom->tvItems;
    // A drop onto a node inserts before it: C onto A gives C, A, B, and I9 onto I1 gives I0 I9 I1
    // I2. An item dropped onto a group goes to its end, so B becomes I3 I4 I9. A link dropped onto
    // another group's link moves there, I0 onto I4 giving I3 I0 I4. A link dropped onto the item
    // list is deleted. The refused drags must leave the shape as it was.
    const std::vector<Case> cases{
        {"a group onto a link", [&] { return Drag(groups, Group(0), groups, Group(1)->Link(0)); }, false,
         L"A: I0 I1 I2 | B: I3 I4 | C: I5"},
        {"a group onto another group", [&] { return Drag(groups, Group(2), groups, Group(0)); }, true,
         L"C: I5 | A: I0 I1 I2 | B: I3 I4"},
        {"an item onto a group", [&] { return Drag(items, bar->Items()->Items(9), groups, Group(1)); }, true,
         L"A: I0 I1 I2 | B: I3 I4 I9 | C: I5"},
        {"an item onto a link", [&] { return Drag(items, bar->Items()->Items(9), groups, Group(0)->Link(1)); },
         true, L"A: I0 I9 I1 I2 | B: I3 I4 | C: I5"},
        {"a link within its group", [&] { return Drag(groups, Group(0)->Link(2), groups, Group(0)->Link(0)); },
         true, L"A: I2 I0 I1 | B: I3 I4 | C: I5"},
        {"a link into another group", [&] { return Drag(groups, Group(0)->Link(0), groups, Group(1)->Link(1)); },
         true, L"A: I1 I2 | B: I3 I0 I4 | C: I5"},
        {"a link onto the items", [&] { return Drag(groups, Group(1)->Link(0), items, nullptr); }, true,
         L"A: I0 I1 I2 | B: I4 | C: I5"},
        {"an item onto the items", [&] { return Drag(items, bar->Items()->Items(0), items, nullptr); }, false,
         L"A: I0 I1 I2 | B: I3 I4 | C: I5"},
        {"a link onto itself", [&] { return Drag(groups, Group(0)->Link(1), groups, Group(0)->Link(1)); }, false,
         L"A: I0 I1 I2 | B: I3 I4 | C: I5"},
    };
    // Taken before any drag, to prove below that the rebuilt bar matches the one from SetUp.
    const std::wstring start = Shape();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bar as the fixture made it.
        while (bar->Groups()->Count()) TObject::Free(Group(0));
        // The groups are made anew while the ten items stay, so the indexes still name the same
        // items. Group C is visible this time, which Shape does not show.
        const std::vector<std::vector<int>> links{{0, 1, 2}, {3, 4}, {5}};
        for (std::size_t g = 0; g < links.size(); ++g) {
            TdxNavBarGroup* group = AddGroup(bar, std::wstring(1, static_cast<wchar_t>(L'A' + g)));
            for (int i : links[g]) group->CreateLink(bar->Items()->Items(i));
        }
        ASSERT_EQ(Shape(), start);
        // The nodes of the new groups start out collapsed, and the links must be on display before
        // a drag can aim at them.
        custom->tvGroups->FullExpand();
        EXPECT_EQ(c.drag(), c.accepted);
        EXPECT_EQ(Shape(), c.shape);
        // Checked for refused drags too: the end of a drag frees the object whether or not
        // anything was dropped.
        EXPECT_EQ(dxNavBarDragObject(), nullptr) << "the drag object is freed";
        EXPECT_EQ(custom->tvGroups->Items()->RootCount(), bar->Groups()->Count()) << "the tree follows";
    }
}

// By the real pointer, as the user drags: an item onto a group node, then
// that group's first link onto the item list.
TEST_F(CustomizeFormTest, ThePointerDragsAnItemOntoAGroupAndALinkBackOntoTheItems) {
    custom->Show();
    // The real pointer works on what is on the screen, so the window must be active and in front
    // before the drag starts.
    SetForegroundWindow(custom->Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == custom->Handle(); }));
    {
        // The block limits the life of the drag helper, so the first drag is over before the shape
        // is read and the second one begins.
        inputtest::TRealDrag drag;
        ASSERT_TRUE(drag.Start(custom->tvItems, PointOf(NodeOf(custom->tvItems, bar->Items()->Items(9)))));
        // The drag object exists only between start and release; it is checked here while the
        // button is still down, and must be gone after the release.
        ASSERT_NE(dxNavBarDragObject(), nullptr);
        EXPECT_EQ(dxNavBarDragObject()->SourceItem(), bar->Items()->Items(9));
        ASSERT_TRUE(drag.OverTarget(custom->tvGroups, PointOf(NodeOf(custom->tvGroups, Group(1)))));
        ASSERT_TRUE(drag.Release());
    }
    EXPECT_EQ(Shape(), L"A: I0 I1 I2 | B: I3 I4 I9 | C: I5");
    EXPECT_EQ(dxNavBarDragObject(), nullptr);

    // The next drag starts at a link of group B, so its node has to be on display after the tree
    // followed the first drop.
    custom->tvGroups->FullExpand();
    {
        inputtest::TRealDrag drag;
        ASSERT_TRUE(drag.Start(custom->tvGroups, PointOf(NodeOf(custom->tvGroups, Group(1)->Link(0)))));
        // A point low in the item list. The place within the list does not matter for deleting a
        // link.
        ASSERT_TRUE(drag.OverTarget(custom->tvItems, TPoint{20, custom->tvItems->ClientHeight() - 10}));
        ASSERT_TRUE(drag.Release());
    }
    EXPECT_EQ(Shape(), L"A: I0 I1 I2 | B: I4 I9 | C: I5");
}

TEST_F(CustomizeFormTest, ALinkDraggedOutOfTheBarOntoTheItemsIsDeleted) {
    // Stands in for a drag that began in the bar: the object names the link I3 as what is dragged,
    // and no event of the groups tree is involved.
    SetdxNavBarDragObject(new TdxNavBarDragObject(bar, nullptr, Group(1)->Link(0), nullptr));
    // Starts as false, the opposite of Drag above, so the handler must accept the drag by itself.
    bool accept = false;
    custom->tvItems->OnDragOver(custom->tvItems, nullptr, 5, 5, dsDragMove, accept);
    EXPECT_TRUE(accept);
    // The drop goes through the customization to its window, the path a drag takes that did not
    // start in one of the window's trees.
    bar->Customization()->ProcessEndDrag(custom->tvItems, 5, 5);
    // Ending the drag this way leaves the object to the caller. It is deleted first and the global
    // cleared afterwards, since the global is the one pointer to it.
    delete dxNavBarDragObject();
    SetdxNavBarDragObject(nullptr);
    EXPECT_EQ(Shape(), L"A: I0 I1 I2 | B: I4 | C: I5");
}

TEST_F(CustomizeFormTest, Editing) {
    TTreeView* groups = custom->tvGroups;
    // Set to the opposite of the expected answer before each call, so a handler that leaves it
    // alone fails the check.
    bool allow = true;
    groups->OnEditing(groups, NodeOf(groups, Group(0)->Link(0)), allow);
    EXPECT_FALSE(allow) << "a link's caption";
    allow = false;
    groups->OnEditing(groups, NodeOf(groups, Group(0)), allow);
    EXPECT_TRUE(allow) << "a group's caption";

    std::wstring text = L"Renamed";
    // The handler is called with the finished text, without opening an edit box, and must carry it
    // over to the group itself.
    groups->OnEdited(groups, NodeOf(groups, Group(1)), text);
    EXPECT_EQ(Group(1)->Caption(), L"Renamed");

    text = L"Item one";
    // Item 1 is also the second link of group A, so its new caption has to appear in the groups
    // tree as well as in the bar.
    custom->tvItems->OnEdited(custom->tvItems, NodeOf(custom->tvItems, bar->Items()->Items(1)), text);
    EXPECT_EQ(bar->Items()->Items(1)->Caption(), L"Item one");
    EXPECT_EQ(NodeOf(groups, Group(0)->Link(1))->Text(), L"Item one") << "the link's node follows";
}

TEST_F(CustomizeFormTest, KeysAndActions) {
    ASSERT_NO_FATAL_FAILURE(FocusGroupsTree());
    TTreeView* groups = custom->tvGroups;
    groups->SetSelected(nullptr);
    // Called directly, so that the check does not depend on when the action is next updated.
    custom->UpdateDeleteAction();
    EXPECT_FALSE(custom->acDelete->Enabled()) << "nothing selected";
    PressKey(VK_DELETE);
    EXPECT_EQ(bar->Groups()->Count(), 3);

    // A link: deleted, and the tree selects its next sibling.
    TdxNavBarItemLink* next = Group(0)->Link(2);
    groups->SetSelected(NodeOf(groups, Group(0)->Link(1)));
    // UpdateDeleteAction is not called here: selecting the node must be enough to enable the
    // action.
    EXPECT_TRUE(custom->acDelete->Enabled());
    PressKey(VK_DELETE);
    EXPECT_EQ(Shape(), L"A: I0 I2 | B: I3 I4 | C: I5");
    ASSERT_NE(groups->Selected(), nullptr);
    EXPECT_EQ(groups->Selected()->Data(), next);

    // A group.
    groups->SetSelected(NodeOf(groups, Group(1)));
    PressKey(VK_DELETE);
    EXPECT_EQ(Shape(), L"A: I0 I2 | C: I5");

    // Insert adds "New Group".
    PressKey(VK_INSERT);
    ASSERT_EQ(bar->Groups()->Count(), 3);
    EXPECT_EQ(Group(2)->Caption(), L"New Group");

    // Not while a caption is being edited.
    ASSERT_TRUE(NodeOf(groups, Group(0))->EditText());
    ASSERT_TRUE(groups->IsEditing());
    // The key must stay unhandled, so that Delete reaches the edit box and removes a character
    // there instead of the group.
    bool handled = false;
    custom->FormShortCut(VK_DELETE, handled);
    EXPECT_FALSE(handled);
    // Run directly, past the shortcut, to show that the action itself refuses while a caption is
    // edited.
    custom->acDeleteExecute();
    EXPECT_EQ(bar->Groups()->Count(), 3);
    // True cancels the edit, so the caption stays A. The edit must be over before the focus moves
    // on to the item list.
    NodeOf(groups, Group(0))->EndEdit(true);

    // With the focus in the item list, Delete in the groups tree is off.
    groups->SetSelected(NodeOf(groups, Group(0)));
    custom->tvItems->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return custom->tvItems->Focused(); }));
    custom->UpdateDeleteAction();
    EXPECT_FALSE(custom->acDelete->Enabled());
    custom->acDeleteExecute();
    EXPECT_EQ(bar->Groups()->Count(), 3);

    // Collapse All and Expand All reach every group that has links.
    int withLinks = 0;
    custom->acCollapseAll->Execute();
    for (int i = 0; i < bar->Groups()->Count(); ++i)
        if (NodeOf(groups, Group(i))->Count() > 0) {
            ++withLinks;
            EXPECT_FALSE(NodeOf(groups, Group(i))->Expanded()) << i;
        }
    // Without this check the loop would pass without testing anything if no group had links left.
    ASSERT_GE(withLinks, 2) << "groups with links to collapse and expand";
    custom->acExpandAll->Execute();
    for (int i = 0; i < bar->Groups()->Count(); ++i) {
        // A group without links has no child nodes and so cannot be expanded; it is left out.
        if (NodeOf(groups, Group(i))->Count() > 0) {
            EXPECT_TRUE(NodeOf(groups, Group(i))->Expanded()) << i;
        }
    }
}

// Insert and Delete act by their key alone: held with Shift or Ctrl they
// still add a group and delete the selected one.
TEST_F(CustomizeFormTest, InsertAndDeleteActWithShiftOrCtrlHeld) {
    ASSERT_NO_FATAL_FAILURE(FocusGroupsTree());
    TTreeView* groups = custom->tvGroups;
    for (TShiftState shift : {TShiftState{ssShift}, TShiftState{ssCtrl}}) {
        SCOPED_TRACE(shift == ssShift ? "Shift" : "Ctrl");
        // The new group is added at the end, so the old count is its index: with 3 groups before,
        // it is group 3.
        const int count = bar->Groups()->Count();
        PressKey(VK_INSERT, shift);
        ASSERT_EQ(bar->Groups()->Count(), count + 1);
        TdxNavBarGroup* added = Group(count);
        EXPECT_EQ(added->Caption(), L"New Group");
        // Selected explicitly, so that Delete removes the added group and the bar is back at its
        // starting shape for the second modifier.
        groups->SetSelected(NodeOf(groups, added));
        PressKey(VK_DELETE, shift);
        EXPECT_EQ(bar->Groups()->Count(), count);
        EXPECT_EQ(Shape(), L"A: I0 I1 I2 | B: I3 I4 | C: I5");
    }
}

TEST_F(CustomizeFormTest, ARefreshKeepsExpansionAndSelectionAndTheItemsWaitForTheNextShowing) {
    TTreeView* groups = custom->tvGroups;
    custom->acCollapseAll->Execute();
    // Leaves one group expanded and two collapsed, so a refresh that expanded or collapsed all of
    // them would show.
    NodeOf(groups, Group(1))->SetExpanded(true);
    groups->SetSelected(NodeOf(groups, Group(1)->Link(1)));

    // The nodes are looked up again after this change, by the objects they stand for, because a
    // refresh may replace them.
    AddGroup(bar, L"D");  // a change through the bar
    ASSERT_EQ(groups->Items()->RootCount(), 4);
    EXPECT_FALSE(NodeOf(groups, Group(0))->Expanded());
    EXPECT_TRUE(NodeOf(groups, Group(1))->Expanded());
    ASSERT_NE(groups->Selected(), nullptr);
    EXPECT_EQ(groups->Selected()->Data(), Group(1)->Link(1));

    // The item list is filled when the window is shown and not on a refresh, so it still has 10
    // entries here and 11 after the next showing.
    bar->Items()->Add()->SetCaption(L"Late");
    EXPECT_EQ(custom->tvItems->Items()->RootCount(), 10);
    bar->Customization()->SetVisible(false);
    bar->Customization()->SetVisible(true);
    // A new window with new trees: the old custom pointer and groups above belong to the freed
    // one.
    custom = dynamic_cast<TdxNavBarCustomizationForm*>(bar->Customization()->Form());
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->tvItems->Items()->RootCount(), 11);
}

TEST_F(CustomizeFormTest, ShowingAndClosingLeavesNoWindowOrHandle) {
    const auto round = [&] {
        bar->Customization()->SetVisible(true);
        ASSERT_NE(bar->Customization()->Form(), nullptr);
        bar->Customization()->Form()->Close();
        ASSERT_TRUE(PumpUntil([&] { return !bar->Customization()->Visible(); }));
    };
    // SetUp left a window open. It is closed first, so that the round which follows is a complete
    // showing and closing.
    bar->Customization()->SetVisible(false);
    round();
    // Counted after one full round, so that what the first showing sets up for good does not count
    // as left behind by the thirty that follow.
    const int windows = ThreadWindowCount();
    EXPECT_EQ(testsupport::HandlesLeftBy(round, 30), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace
