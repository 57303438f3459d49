/*
 * Builds the window in which a user rearranges a navigation bar, and turns what is done in its two
 * trees into changes of the bar. A tree node carries in its data pointer the group, link or item
 * it shows, so a drag, an edit or a deletion gets from node to object with no lookup. A drag runs
 * through StartDrag, which makes the global drag object, DragOver, which says whether the spot
 * takes it, and EndDrag, which lets the drop happen and then frees that object. The nodes are only
 * copies of the bar's state and have to be rebuilt when it changes.
 */
#include "ui/navbar/customize/dxNavBarCustomizeForm.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarDragObject.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/cxImageList.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/scopeguard.h"

#include <functional>
#include <initializer_list>
#include <set>

namespace {

// What a tree node stands for.
TObject* ObjectOf(const TTreeNode* node) { return node ? static_cast<TObject*>(node->Data()) : nullptr; }
// The three casts double as type tests: for a null node, or a node that stands for another kind of
// object, the dynamic_cast gives null, so callers can try one after the other without checking the
// node first.
TdxNavBarGroup* GroupOf(const TTreeNode* node) { return dynamic_cast<TdxNavBarGroup*>(ObjectOf(node)); }
TdxNavBarItemLink* LinkOf(const TTreeNode* node) { return dynamic_cast<TdxNavBarItemLink*>(ObjectOf(node)); }
TdxNavBarItem* ItemOf(const TTreeNode* node) { return dynamic_cast<TdxNavBarItem*>(ObjectOf(node)); }

// 0 for a group, 1 for an item, 2 for a link.
int ImageIndexOf(const TTreeNode* node) {
    if (GroupOf(node)) return 0;
    if (ItemOf(node)) return 1;
    // A link is the remaining case, so a node with no object would also count as one here.
    return 2;
}

// Both indexes get the same picture, so a node does not change its look when it is selected.
void SetImages(TTreeNode* node) {
    node->SetImageIndex(ImageIndexOf(node));
    node->SetSelectedIndex(node->ImageIndex());
}

TPanel* MakeIndentPanel(TComponent* owner, TWinControl* parent, const wchar_t* name) {
    auto* panel = new TPanel(owner);
    panel->SetName(name);
    panel->SetParent(parent);
    panel->SetAlign(alClient);
    panel->SetBevelOuter(bvNone);
    panel->SetBorderWidth(7);
    panel->SetCaption(L"");
    return panel;
}

// Fills list with the program's bitmaps of those names, magenta taken as
// transparent; a name the program does not hold is left out.
void LoadPictures(TcxImageList* list, std::initializer_list<const wchar_t*> names) {
    const HINSTANCE instance = MainInstance();
    for (const wchar_t* name : names) {
        // A skipped name takes up no place in the list, so the pictures after it move down by one;
        // callers that use fixed indexes depend on every listed bitmap being found.
        if (!FindResourceW(instance, name, RT_BITMAP)) continue;
        TBitmap bitmap;
        bitmap.LoadFromResourceName(instance, name);
        list->AddMasked(&bitmap, clFuchsia);
    }
}

// The action is owned by the list's owner, here the form, and only belongs to the list for its
// pictures and its updating. The number is an index into the list's images.
TAction* MakeAction(TActionList* list, const wchar_t* name, int image, std::function<void()> execute) {
    auto* action = new TAction(list->Owner());
    action->SetName(name);
    action->SetActionList(list);
    action->SetImageIndex(image);
    // The function is moved into the handler, which then owns it; the sender the action passes is
    // dropped because the callers need only the form they captured.
    action->OnExecute = [execute = std::move(execute)](TObject*) { execute(); };
    return action;
}

}  // namespace

TdxNavBarCustomizationForm::TdxNavBarCustomizationForm(TComponent* owner) : TdxNavBarCustomCustomizationForm(owner) {
    // Stays open while the controls are made and wired, until Finish is called near the end of the
    // constructor.
    TLoadingBracket loading(this);
    SetClientWidth(292);
    SetClientHeight(260);
    SetColor(clBtnFace);
    SetShowHint(true);
    OnShortCut = [this](TShortCut shortCut, bool& handled) { FormShortCut(shortCut, handled); };

    ilItems = new TcxImageList(this);
    ilItems->SetName(L"ilItems");
    ilActions = new TcxImageList(this);
    ilActions->SetName(L"ilActions");
    ilToolBar = new TcxImageList(this);
    ilToolBar->SetName(L"ilToolBar");
    // The order is fixed by ImageIndexOf, which returns 0 for a group, 1 for an item and 2 for a
    // link.
    LoadPictures(ilItems, {L"DXNAVBARCUSTOMIZEGROUP", L"DXNAVBARCUSTOMIZEITEM", L"DXNAVBARCUSTOMIZELINK"});
    // Two lists with the same pictures, because PrepareControls may flatten the toolbar's list
    // onto the button colour, while the menu goes on drawing from ilActions. The order sets the
    // action images below: 0 collapse, 1 expand, 2 delete, 3 add group.
    for (TcxImageList* list : {ilActions, ilToolBar})
        LoadPictures(list, {L"DXNAVBARCUSTOMIZECOLLAPSEALL", L"DXNAVBARCUSTOMIZEEXPANDALL", L"DXNAVBARCUSTOMIZEDELETE",
                            L"DXNAVBARCUSTOMIZEADDGROUP"});

    alMain = new TActionList(this);
    alMain->SetName(L"alMain");
    alMain->SetImages(ilActions);
    acAddGroup = MakeAction(alMain, L"acAddGroup", 3, [this] { acAddGroupExecute(); });
    acDelete = MakeAction(alMain, L"acDelete", 2, [this] { acDeleteExecute(); });
    acExpandAll = MakeAction(alMain, L"acExpandAll", 1, [this] { acExpandAllExecute(); });
    acCollapseAll = MakeAction(alMain, L"acCollapseAll", 0, [this] { acCollapseAllExecute(); });

    pmMain = new TPopupMenu(this);
    pmMain->SetName(L"pmMain");
    pmMain->SetImages(ilActions);
    // The null entry becomes the separator line. It needs the cast because the element type of the
    // braced list is deduced, and a bare nullptr would not have the type TAction*.
    for (TAction* action : {acExpandAll, acCollapseAll, static_cast<TAction*>(nullptr), acAddGroup, acDelete}) {
        auto* entry = new TMenuItem(this);
        if (action)
            entry->SetAction(action);
        else
            entry->SetCaption(L"-");
        pmMain->Items()->Add(entry);
    }

    // Inside this panel the item box and the splitter are aligned right with widths of 130 and 8,
    // and the group box takes whatever width is left.
    Panel1 = MakeIndentPanel(this, this, L"Panel1");
    gbItems = new TGroupBox(this);
    gbItems->SetName(L"gbItems");
    gbItems->SetParent(Panel1);
    gbItems->SetAlign(alRight);
    gbItems->SetWidth(130);
    cxSplitter1 = new TSplitter(this);
    cxSplitter1->SetName(L"cxSplitter1");
    cxSplitter1->SetParent(Panel1);
    cxSplitter1->SetAlign(alRight);
    cxSplitter1->SetWidth(8);
    gbGroups = new TGroupBox(this);
    gbGroups->SetName(L"gbGroups");
    gbGroups->SetParent(Panel1);
    gbGroups->SetAlign(alClient);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName(L"ToolBar1");
    ToolBar1->SetParent(gbGroups);
    ToolBar1->SetFlat(true);
    ToolBar1->SetAutoSize(true);
    ToolBar1->SetEdgeBorders(0);
    ToolBar1->SetImages(ilToolBar);
    // Gives the buttons the names ToolButton1 to ToolButton4, in the order of the list below.
    int button = 1;
    for (TAction* action : {acExpandAll, acCollapseAll, acAddGroup, acDelete}) {
        auto* toolButton = new TToolButton(this);
        toolButton->SetName(L"ToolButton" + std::to_wstring(button++));
        toolButton->SetToolBar(ToolBar1);
        toolButton->SetAction(action);
    }
    gbGroupsIndent = MakeIndentPanel(this, gbGroups, L"gbGroupsIndent");
    tvGroups = MakeTree(gbGroupsIndent, L"tvGroups");
    tvGroups->SetPopupMenu(pmMain);
    // A change of selection is one of the two things acDelete depends on; RefreshInfo updates the
    // action as well, since a rebuild can change the selection too.
    tvGroups->OnChange = [this](TObject*, TTreeNode*) { UpdateDeleteAction(); };
    // A link shows its item's caption and has none of its own to change, so only group nodes can
    // be edited in this tree. Edited relies on this and has no case for links.
    tvGroups->OnEditing = [](TObject*, TTreeNode* node, bool& allowEdit) { allowEdit = LinkOf(node) == nullptr; };

    gbItemsIndent = MakeIndentPanel(this, gbItems, L"gbItemsIndent");
    tvItems = MakeTree(gbItemsIndent, L"tvItems");
    tvItems->SetAutoExpand(true);
    tvItems->SetRightClickSelect(true);
    tvItems->SetShowRoot(false);

    // The limits come after the bracket is finished, so the client size of 292 by 260 given at the
    // top is set with no minimum in force.
    loading.Finish();
    Constraints()->SetMinWidth(300);
    Constraints()->SetMinHeight(350);
}

// Both trees share these handlers, and each lambda captures its own tree to tell them apart. The
// captured pointer cannot outlive the tree, because the tree itself holds the lambda.
TTreeView* TdxNavBarCustomizationForm::MakeTree(TWinControl* parent, const wchar_t* name) {
    auto* tree = new TTreeView(this);
    tree->SetName(name);
    tree->SetParent(parent);
    tree->SetAlign(alClient);
    tree->SetDragMode(dmAutomatic);
    tree->SetImages(ilItems);
    tree->SetIndent(19);
    tree->OnDragOver = [this](TObject* sender, TObject*, int x, int y, TDragState, bool& accept) {
        DragOver(sender, x, y, accept);
    };
    // The comparison with tvItems has to be made when the event comes and not here: tvItems gets
    // its value only after MakeTree has returned.
    tree->OnEdited = [this, tree](TObject*, TTreeNode* node, std::wstring& s) { Edited(node, s, tree == tvItems); };
    tree->OnEndDrag = [this](TObject*, TObject* target, int x, int y) { EndDrag(target, x, y); };
    tree->OnGetImageIndex = [](TObject*, TTreeNode* node) { SetImages(node); };
    tree->OnGetSelectedIndex = [](TObject*, TTreeNode* node) { SetImages(node); };
    tree->OnStartDrag = [this, tree](TObject*, TDragObject*&) { StartDrag(tree); };
    return tree;
}

void TdxNavBarCustomizationForm::PrepareControls() {
    // The pictures are flattened before the tree is filled, while the lists still hold their
    // transparent bitmaps.
    if (!IsComCtl6()) {
        FlattenImageListOnColor(ilItems, clWindow);
        FlattenImageListOnColor(ilToolBar, clBtnFace);
    }
    RefreshItemsTree();
}

void TdxNavBarCustomizationForm::LoadStrings() {
    SetCaption(GetResString(sdxNavBarCustomizationCaption));
    gbGroups->SetCaption(GetResString(sdxNavBarNewGroupsCaption));
    gbItems->SetCaption(GetResString(sdxNavBarNewItemsCaption));
    const std::pair<TAction*, const TResStringRec*> actions[] = {
        {acAddGroup, &sdxNavBarAddGroup},
        {acDelete, &sdxNavBarDelete},
        {acExpandAll, &sdxNavBarExpandAll},
        {acCollapseAll, &sdxNavBarCollapseAll},
    };
    for (const auto& [action, text] : actions) {
        action->SetCaption(GetResString(*text));
        // The hint is the caption without its accelerator mark, so a caption such as &Delete would
        // give the hint Delete.
        action->SetHint(StripHotkey(action->Caption()));
    }
}

// The action comes second because rebuilding the tree clears and restores the selection it is
// judged by.
void TdxNavBarCustomizationForm::RefreshInfo() {
    RefreshGroupsTree();
    UpdateDeleteAction();
}

void TdxNavBarCustomizationForm::RefreshGroupsTree() {
    // The old nodes may point to objects that are just being deleted, so their pointers are only
    // remembered and compared, never followed. That is why ObjectOf is used here and not GroupOf,
    // whose dynamic_cast would read the object.
    std::set<TObject*> expanded;
    for (TTreeNode* node = tvGroups->Items()->GetFirstNode(); node; node = node->GetNext())
        if (node->Expanded()) expanded.insert(ObjectOf(node));
    TObject* selected = ObjectOf(tvGroups->Selected());

    TTreeNodes* nodes = tvGroups->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    if (TdxCustomNavBar* bar = NavBar()) {
        for (int g = 0; g < bar->Groups()->Count(); ++g) {
            TdxNavBarGroup* group = bar->Groups()->Items(g);
            TTreeNode* groupNode = nodes->AddObject(nullptr, group->Caption(), group);
            SetImages(groupNode);
            if (group == selected) groupNode->SetSelected(true);
            for (int i = 0; i < group->LinkCount(); ++i) {
                TdxNavBarItemLink* link = group->Link(i);
                // A link without an item has no caption to show and gets no node. Node positions
                // can therefore differ from link indexes, and a drop has to ask the link itself
                // for its index.
                if (!link->Item()) continue;
                TTreeNode* linkNode = nodes->AddChildObject(groupNode, link->Item()->Caption(), link);
                SetImages(linkNode);
                if (link == selected) linkNode->SetSelected(true);
            }
            // Expanded only after the links have been added, since a tree node without children
            // cannot be expanded.
            if (expanded.count(group)) groupNode->SetExpanded(true);
        }
    }
    nodes->EndUpdate();
}

// The item list is flat: each item of the bar becomes one root node, in the order of the
// collection. Unlike the group tree it does not restore the selection.
void TdxNavBarCustomizationForm::RefreshItemsTree() {
    TTreeNodes* nodes = tvItems->Items();
    nodes->BeginUpdate();
    nodes->Clear();
    if (TdxCustomNavBar* bar = NavBar())
        for (int i = 0; i < bar->Items()->Count(); ++i) {
            TdxNavBarItem* item = bar->Items()->Items(i);
            SetImages(nodes->AddObject(nullptr, item->Caption(), item));
        }
    nodes->EndUpdate();
}

void TdxNavBarCustomizationForm::UpdateDeleteAction() {
    acDelete->SetEnabled(tvGroups->Focused() && tvGroups->Selected() != nullptr);
}

// Nothing can land on itself. A dragged group may land only on another group, while an item or a
// link may land on a group or on a link. With group A dragged, node A gives false, node B true,
// and a link under B false.
bool TdxNavBarCustomizationForm::CanDropOnNode(TTreeNode* node) const {
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    if (!drag || !node) return false;
    TObject* object = ObjectOf(node);
    if (object == drag->SourceGroup() || object == drag->SourceLink()) return false;
    if (drag->SourceGroup()) return GroupOf(node) != nullptr;
    return true;
}

void TdxNavBarCustomizationForm::StartDrag(TCustomTreeView* tree) {
    TTreeNode* node = tree->Selected();
    if (!node || !NavBar()) return;
    // Frees an object left from an earlier drag, as there is only one global slot; deleting null
    // does nothing.
    delete dxNavBarDragObject();
    // A node stands for one object, so at most one of the three arguments is not null. The drop
    // code decides by that which kind of drag it is.
    SetdxNavBarDragObject(new TdxNavBarDragObject(NavBar(), GroupOf(node), LinkOf(node), ItemOf(node)));
}

void TdxNavBarCustomizationForm::DragOver(TObject* sender, int x, int y, bool& accept) {
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    // Refused unless one of the tests below says otherwise, so a drag that did not set the
    // navigation bar's drag object is turned away by both trees.
    accept = false;
    if (!drag) return;
    // The item list takes only a link, and dropping it there removes it from its group.
    // ProcessDropEnd repeats the same test.
    if (sender == tvItems)
        accept = drag->SourceLink() && !drag->SourceGroup() && !drag->DraggedItem();
    else if (sender == tvGroups)
        accept = CanDropOnNode(tvGroups->GetNodeAt(x, y));
}

void TdxNavBarCustomizationForm::EndDrag(TObject* target, int x, int y) {
    // The drop has to be finished first, since it reads the global drag object.
    DoEndDrag(target, x, y);
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    // The global pointer is cleared before the object is deleted, so code that runs during the
    // deletion cannot find a half-destroyed drag.
    SetdxNavBarDragObject(nullptr);
    delete drag;
}

bool TdxNavBarCustomizationForm::CanProcessDropEnd(TObject* target, int, int) {
    // A null target, as reported for a cancelled drag, matches neither tree.
    return target == tvItems || target == tvGroups;
}

void TdxNavBarCustomizationForm::ProcessDropEnd(TObject* target, int x, int y) {
    TdxNavBarDragObject* drag = dxNavBarDragObject();
    if (!drag) return;
    BeginUpdate();
    // The guard ends the update on each of the returns below, so the bar cannot stay locked.
    TScopeGuard end([this] { EndUpdate(); });
    if (target == tvItems) {
        if (drag->SourceLink() && !drag->SourceGroup() && !drag->DraggedItem()) DeleteItemLink(drag->SourceLink());
        return;
    }
    if (target != tvGroups) return;
    TTreeNode* node = tvGroups->GetNodeAt(x, y);
    TdxNavBarGroup* group = nullptr;
    int index = 0;
    // A drop on a link takes that link's place, a drop on a group goes behind its last link. In a
    // group with three links, dropping on the second gives index 1 and dropping on the group's own
    // node gives 3. Empty space has no node, which leaves group null and ends the drop.
    if (TdxNavBarItemLink* link = LinkOf(node)) {
        group = link->Group();
        index = link->Index();
    } else if ((group = GroupOf(node))) {
        index = group->LinkCount();
    }
    if (!group) return;
    // A dragged group takes the index of the group it was dropped on; an item makes a new link,
    // and a link is moved.
    if (TdxNavBarGroup* dragged = drag->SourceGroup())
        dragged->SetIndex(group->GetIndex());
    else if (TdxNavBarItem* item = drag->DraggedItem())
        InsertItemLink(item, group, index);
    else if (TdxNavBarItemLink* link = drag->SourceLink())
        MoveItemLink(link, group, index);
}

void TdxNavBarCustomizationForm::Edited(TTreeNode* node, std::wstring& s, bool itemsTree) {
    BeginUpdate();
    {
        // The inner block makes the guard call CancelUpdate before the tree is rebuilt below.
        TScopeGuard cancel([this] { CancelUpdate(); });
        if (TdxNavBarGroup* group = GroupOf(node))
            group->SetCaption(s);
        else if (TdxNavBarItem* item = ItemOf(node))
            item->SetCaption(s);
    }
    // Link nodes show the captions of their items, so an item renamed in the list has to be
    // renewed in the group tree. A group renamed in its own tree already shows the new text.
    if (itemsTree) RefreshGroupsTree();
}

void TdxNavBarCustomizationForm::acAddGroupExecute() {
    if (!NavBar()) return;
    // The tree is not touched here: the bar's GroupsChanged asks the customization to refresh its
    // form.
    TdxNavBarGroup* group = NavBar()->Groups()->Add();
    group->SetCaption(GetResString(sdxNavBarNewGroupCaption));
}

void TdxNavBarCustomizationForm::acDeleteExecute() {
    // Tested again although UpdateDeleteAction disables the action, because FormShortCut calls
    // this directly and does not look at the enabled state.
    if (!tvGroups->Focused() || tvGroups->IsEditing() || !tvGroups->Selected()) return;
    TObject* object = ObjectOf(tvGroups->Selected());
    // The object is fetched before the selection moves, and the selection moves before the object
    // is freed: a rebuild keeps the selection by object, so it must already rest on one that
    // stays.
    if (TTreeNode* next = tvGroups->FindNextToSelect()) tvGroups->SetSelected(next);
    TObject::Free(object);
}

void TdxNavBarCustomizationForm::acExpandAllExecute() { tvGroups->FullExpand(); }

void TdxNavBarCustomizationForm::acCollapseAllExecute() { tvGroups->FullCollapse(); }

void TdxNavBarCustomizationForm::FormShortCut(TShortCut shortCut, bool& handled) {
    // While a caption is being edited the keys belong to the editor, so Delete removes a character
    // there and not the group.
    if (!tvGroups->Focused() || tvGroups->IsEditing()) return;
    // The key decides, whatever Shift, Ctrl or Alt is held with it.
    unsigned key = 0;
    TShiftState shift = 0;
    ShortCutToKey(shortCut, key, shift);
    if (key == VK_INSERT) {
        acAddGroupExecute();
        handled = true;
    } else if (key == VK_DELETE) {
        acDeleteExecute();
        handled = true;
    }
}

void StartNavBarCustomizeFormUnit() { RegisterCustomizationFormClass(TdxNavBarCustomizationForm::StaticClass()); }

// Undoes the registration made above, with the same class reference.
void FinishNavBarCustomizeFormUnit() {
    UnregisterCustomizationFormClass(TdxNavBarCustomizationForm::StaticClass());
}
