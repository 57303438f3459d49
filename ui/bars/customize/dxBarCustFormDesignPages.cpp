// The Customize dialog's design-time parts: the All commands page (every
// categorised item in four measured columns), the Groups page (the
// manager's groups and the members of the selected one, with their
// commands and keys), the never-shown key-tips tree, and the menu buttons
// that replace the Commands page's placeholders. At run time the pages stay
// hidden and empty and the placeholders go.
#include "ui/bars/customize/dxBarCustForm.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/buttons.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/access/dxBarAccessibility.h"
#include "ui/bars/access/dxBarNavigationController.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/customize/dxBarAddGroupItems.h"
#include "ui/bars/customize/dxBarCheckableButton.h"
#include "ui/bars/customize/dxBarCustFormControls.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

namespace {

// Shift state bits of the key handlers.
bool CtrlOnly(TShiftState shift) { return (shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl; }
bool NoModifiers(TShiftState shift) { return (shift & (ssShift | ssAlt | ssCtrl)) == 0; }

std::wstring LinksText(TdxBarItem* item) { return std::to_wstring(item->GetLinkCount()) + L" link(s)"; }

// An item without a shortcut (zero) gives an empty text, so it adds nothing to the key column's
// width.
std::wstring ShortCutText(TdxBarItem* item) { return item->ShortCut() ? ShortCutToText(item->ShortCut()) : L""; }

// Whether the selected entries of list are a block at its start (up) or
// at its end (down): then they cannot move that way.
bool SelectionCanMove(TListBox* list, int direction) {
    const int count = list->Items()->Count();
    int selected = 0;
    for (int i = 0; i < count; ++i)
        if (list->Selected(i)) ++selected;
    // Without a selection nothing can move, and the move action gets disabled for it.
    if (selected == 0) return false;
    // Looks at as many places as there are selected entries, counted from the edge they would move
    // towards. A gap among them means there is room. With entries 0, 1 and 3 of five selected and
    // direction -1, places 0 and 1 are selected but place 2 is not, so the answer is true; with 0,
    // 1 and 2 selected it is false.
    for (int k = 0; k < selected; ++k) {
        const int index = direction < 0 ? k : count - 1 - k;
        if (!list->Selected(index)) return true;
    }
    return false;
}

// The order of count objects after moving the selected ones one place in
// direction: up, the first selected goes one place up (not above the
// start) and the others follow it in a block; down, the last selected goes
// one place down (not past the end) and the others come right before it.
std::vector<int> MovedOrder(int count, const std::function<bool(int)>& isSelected, int direction) {
    std::vector<int> selected, rest;
    // Splits the indexes into selected and rest, both in ascending order, so that neither side
    // changes its inner order when they are joined again.
    for (int i = 0; i < count; ++i) (isSelected(i) ? selected : rest).push_back(i);
    if (selected.empty()) {
        std::vector<int> same(count);
        for (int i = 0; i < count; ++i) same[i] = i;
        return same;
    }
    const int k = static_cast<int>(selected.size());
    // Here at is the number of unselected entries that stay before the block. With count 5 and
    // entries 1 and 3 selected, up gives at = 0 and the order 1, 3, 0, 2, 4. Down gives min(4, 4)
    // - 2 + 1 = 3 and the order 0, 2, 4, 1, 3, where the last selected entry has gone from place 3
    // to place 4.
    int at = direction < 0 ? std::max(selected.front() - 1, 0) : std::min(selected.back() + 1, count - 1) - k + 1;
    // Keeps rest.begin() + at within rest, which is empty when everything is selected.
    at = std::clamp(at, 0, static_cast<int>(rest.size()));
    std::vector<int> order(rest.begin(), rest.begin() + at);
    order.insert(order.end(), selected.begin(), selected.end());
    order.insert(order.end(), rest.begin() + at, rest.end());
    return order;
}

// Moves the objects of the selected entries of list one place in direction
// (MovedOrder) in the list they stand for, through indexOf and move there.
void MoveSelectedEntries(TListBox* list, int direction, const std::function<int(TObject*)>& indexOf,
                         const std::function<void(int, int)>& move) {
    const int count = list->Items()->Count();
    std::vector<TObject*> objects;
    // The objects and the wanted order are both taken before the first move, so the loop below
    // does not depend on what the moves do to the list box's entries or its selection.
    for (int i = 0; i < count; ++i) objects.push_back(list->Items()->Objects(i));
    const std::vector<int> order = MovedOrder(count, [list](int i) { return list->Selected(i); }, direction);
    for (size_t i = 0; i < order.size(); ++i) {
        // Asks for the position again at each step, because the earlier moves have shifted the
        // objects. Places before i are already final, so the object for place i is found at i or
        // later. For A, B, C with B moving up, B goes from 1 to 0, and then A is already at 1 and
        // needs no move.
        const int current = indexOf(objects[order[i]]);
        // A negative index means the object is not in the target list, and it is passed over. The
        // place i is used directly as the target index, so the list box must show the target list
        // completely and in the same order.
        if (current >= 0 && current != static_cast<int>(i)) move(current, static_cast<int>(i));
    }
}

// The cast is unchecked. It holds because the helpers in this file take a TdxBarCustomizationForm
// as their owner in the constructor.
TdxBarCustomizationForm* FormOf(TdxBarCustomizationFormListBoxHelper* helper) {
    return static_cast<TdxBarCustomizationForm*>(helper->Owner());
}

// --- All commands ---

class TAllCommandsListHelper : public TdxBarCustomizationFormListBoxHelper {
public:
    // Sets the list up for fixed-height rows that the form draws itself, since the column widths
    // are kept in the form. The click handler holds this helper, so the two belong together for as
    // long as the list takes clicks.
    TAllCommandsListHelper(TdxBarCustomizationForm* owner, TListBox* list)
        : TdxBarCustomizationFormListBoxHelper(owner, list) {
        list->SetStyle(lbOwnerDrawFixed);
        list->SetItemHeight(16);
        list->SetMultiSelect(true);
        list->OnDrawItem = [owner](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
            owner->LAllCommandsDrawItem(index, rect, state);
        };
        list->OnClick = [this](TObject*) { SelectionToDesigner(); };
    }

    // The listed items go, when the designer lets each go.
    void DeleteSelectedItems() {
        const std::vector<TObject*> selected = SelectedObjects();
        if (selected.empty()) return;
        // All selected items are asked about before anything is deleted, so one refusal leaves the
        // whole selection in place.
        for (TObject* object : selected)
            if (!Manager()->MayDeleteComponent(static_cast<TComponent*>(object))) return;
        DeleteSelected();
    }

protected:
    void Fill() override {
        TdxBarManager* manager = Manager();
        TCheckBox* filter = FormOf(this)->CBShowCommandsWithShortCut;
        // Without the check box the list is unfiltered.
        const bool shortCutsOnly = filter && filter->Checked();
        for (int i = 0; i < manager->GetItemCount(); ++i) {
            TdxBarItem* item = manager->GetItems(i);
            // Items with a negative category belong to no category and are left out.
            if (item->Category() < 0) continue;
            // The filter asks whether the item publishes a ShortCut property, not whether a key is
            // assigned. An item with an empty key column is therefore still listed while the box
            // is checked.
            if (shortCutsOnly && !HasPublishedProperty(item, L"ShortCut")) continue;
            ListControl()->Items()->AddObject(item->Name(), item);
        }
        // Must come after the loop, because the columns are measured from the entries just added.
        FormOf(this)->MeasureAllCommands();
    }
    // None of the form's group actions depends on this list, so there is nothing to update.
    void UpdateActions() override {}
    void WndProc(TMessage& message) override {
        // Plain Del is handled here and not passed on. With Shift, Ctrl or Alt held it goes to the
        // base class like any other message.
        if (message.Msg == WM_KEYDOWN && message.WParam == VK_DELETE && NoModifiers(KeyboardStateToShiftState())) {
            DeleteSelectedItems();
            return;
        }
        TdxBarCustomizationFormListBoxHelper::WndProc(message);
    }
};

// --- Groups ---

// The key handling both group lists share: Ctrl+Up and Ctrl+Down move
// (the key is used up), Ins adds, Del deletes.
class TGroupListHelperBase : public TdxBarCustomizationFormListBoxHelper {
public:
    // The four actions are stored as they are at this moment, so the form must have created them
    // before it makes its helpers. CreateDesignPages does that ahead of InitDesignPages.
    TGroupListHelperBase(TdxBarCustomizationForm* owner, TListBox* list, TAction* add, TAction* remove,
                         TAction* up, TAction* down)
        : TdxBarCustomizationFormListBoxHelper(owner, list), add_(add), remove_(remove), up_(up), down_(down) {
        list->SetStyle(lbOwnerDrawVariable);
        list->SetMultiSelect(true);
        list->OnMeasureItem = [list](TWinControl*, int, int& height) {
            // A font height can be negative, which in Windows means character height without
            // internal leading, hence the absolute value. A height of -13 gives rows of 15 pixels,
            // and DrawItem puts the text one pixel below the top.
            height = std::abs(list->Font()->Height()) + 2;
        };
        list->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
            DrawItem(index, rect, state);
        };
    }

protected:
    // Goes to the form, which sets the actions of both group lists together, because the member
    // commands depend on the selected group too.
    void UpdateActions() override { FormOf(this)->UpdateGroupActions(); }
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_KEYDOWN) {
            const TShiftState shift = KeyboardStateToShiftState();
            TAction* action = nullptr;
            if (CtrlOnly(shift) && message.WParam == VK_UP) action = up_;
            if (CtrlOnly(shift) && message.WParam == VK_DOWN) action = down_;
            if (NoModifiers(shift) && message.WParam == VK_INSERT) action = add_;
            if (NoModifiers(shift) && message.WParam == VK_DELETE) action = remove_;
            if (action) {
                // The enabled states are worked out again right before they are read, so the key
                // follows the current selection and not the one at the last update.
                UpdateActions();
                if (action->Enabled()) action->Execute();
                // Returns even when the action is disabled. Otherwise the list box would apply its
                // own meaning of Ctrl+Up or Ctrl+Down to a block that cannot move further.
                return;
            }
        }
        TdxBarCustomizationFormListBoxHelper::WndProc(message);
    }

private:
    void DrawItem(int index, TRect rect, TOwnerDrawState state) {
        TCanvas* canvas = ListControl()->Canvas();
        const bool selected = (state & odSelected) != 0;
        canvas->Brush()->SetColor(selected ? clHighlight : clWindow);
        // Assigning the list's font afresh also takes off the bold style that a group drawn before
        // may have left on the canvas.
        canvas->Font()->Assign(ListControl()->Font());
        canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
        // Groups in bold.
        if (dynamic_cast<TdxBarGroup*>(ListControl()->Items()->Objects(index)))
            canvas->Font()->SetStyle(canvas->Font()->Style() | fsBold);
        const std::wstring text = ListControl()->Items()->Strings(index);
        RECT r = rect;
        // ETO_OPAQUE fills the whole rectangle with the background colour while the text is drawn,
        // so no separate fill is needed, and ETO_CLIPPED keeps long names inside the row.
        ExtTextOutW(canvas->Handle(), rect.left + 2, rect.top + 1, ETO_OPAQUE | ETO_CLIPPED, &r, text.c_str(),
                    static_cast<UINT>(text.size()), nullptr);
        // Drawn last, since the opaque text output would paint over the focus frame.
        if (state & odFocused) DrawFocusRect(canvas->Handle(), &r);
    }

    TAction* add_;
    TAction* remove_;
    TAction* up_;
    TAction* down_;
};

// The manager's groups in their own order. The list's selection goes to the designer, and the
// members list depends on it through SelectedGroup.
class TGroupsListHelper : public TGroupListHelperBase {
public:
    TGroupsListHelper(TdxBarCustomizationForm* owner, TListBox* list)
        : TGroupListHelperBase(owner, list, owner->aAddGroup, owner->aDeleteGroup, owner->aMoveUpGroup,
                               owner->aMoveDownGroup) {
        list->OnClick = [this](TObject*) {
            // The designer gets the selection first, then DesignItemsChanged refills the members
            // list for the group that is now selected.
            SelectionToDesigner();
            FormOf(this)->DesignItemsChanged();
        };
    }

protected:
    void Fill() override {
        TdxBarManager* manager = Manager();
        // Entry i is group i of the manager. MoveSelectedEntries relies on this when it uses list
        // positions as group indexes.
        for (int i = 0; i < manager->GetGroupCount(); ++i)
            ListControl()->Items()->AddObject(manager->GetGroups(i)->Name(), manager->GetGroups(i));
    }
};

// The members of the selected group; their selection is the dialog's own
// (GroupItemSelection), since handing them to the designer would take the
// group's selection away.
class TGroupItemsListHelper : public TGroupListHelperBase {
public:
    TGroupItemsListHelper(TdxBarCustomizationForm* owner, TListBox* list)
        : TGroupListHelperBase(owner, list, owner->aAddGroupItem, owner->aDeleteGroupItem, owner->aMoveUpGroupItem,
                               owner->aMoveDownGroupItem) {
        list->OnClick = [this](TObject*) {
            TakeSelection();
            UpdateActions();
        };
    }

    // GroupItemSelection := the selected entries.
    void TakeSelection() {
        // The selection is kept as components and not as positions, so it can still be matched to
        // the entries after members have moved or the list has been refilled.
        TdxBarComponentList* selection = FormOf(this)->GroupItemSelection();
        selection->Clear();
        for (TObject* object : SelectedObjects()) selection->Add(static_cast<TComponent*>(object));
    }

protected:
    void Fill() override {
        TdxBarGroup* group = FormOf(this)->SelectedGroup();
        // With no group or with several groups selected, the list stays empty.
        if (!group) return;
        for (int i = 0; i < group->Count(); ++i)
            ListControl()->Items()->AddObject(group->Items(i)->Name(), group->Items(i));
    }
    void WndProc(TMessage& message) override {
        // Answers the synchronising message from GroupItemSelection instead of passing it to the
        // base class, and then updates the actions, which depend on what is selected.
        if (message.Msg == DXM_SYNCSELECTION) {
            TdxBarComponentList* selection = FormOf(this)->GroupItemSelection();
            TListBox* list = ListControl();
            for (int i = 0; i < list->Items()->Count(); ++i)
                list->SetSelected(i, selection->IndexOf(static_cast<TComponent*>(list->Items()->Objects(i))) >= 0);
            UpdateActions();
            return;
        }
        TGroupListHelperBase::WndProc(message);
    }
};

// The button gets no caption or click handler of its own: the linked action supplies caption,
// hint, enabled state and execution. Captions that InitDesignPages gives the actions later
// therefore reach the buttons as well.
TButton* MakeActionButton(TComponent* owner, TWinControl* parent, TAction* action, int left, int top) {
    auto* button = new TButton(owner);
    button->SetParent(parent);
    button->SetBounds(left, top, 80, 23);
    button->SetAnchors(akLeft | akBottom);
    button->SetAction(action);
    return button;
}

// The selectable helpers below helper, nested as they are, each a node with
// its owner's class name; the others only pass their children on.
void AddKeyTipNodes(TTreeNodes* nodes, TTreeNode* parent, TdxBarAccessibilityHelper* helper) {
    const int count = helper->ChildHelperCount();
    for (int i = 0; i < count; ++i) {
        TdxBarAccessibilityHelper* child = helper->ChildBarHelper(i);
        if (!child) continue;
        // A helper that is not selectable keeps its parent's node, so its children hang from the
        // nearest selectable ancestor. For a selectable A holding an unselectable B that holds a
        // selectable C, the tree shows C directly below A. A null parent makes top-level nodes.
        TTreeNode* node = parent;
        if (child->IsSelectable()) {
            TObject* owner = child->OwnerObject();
            // Without an owner object the helper's own class name stands in.
            node = nodes->AddChild(parent, owner ? owner->ClassName() : child->ClassName());
        }
        AddKeyTipNodes(nodes, node, child);
    }
}

}  // namespace

void TdxBarCustomizationForm::CreateDesignPages() {
    // Shared list behind GroupItemSelection, made here so that it exists before the members helper
    // reads or fills it.
    groupItemSelection_ = std::make_shared<TdxBarComponentList>();
    // The placeholders of the category and command menu buttons.
    auto makePlace = [this](const wchar_t* name, int left) {
        auto* place = new TSpeedButton(this);
        place->SetName(name);
        place->SetParent(tsItems);
        place->SetBounds(left, 4, 64, 17);
        return place;
    };
    CategoriesPopupButtonPlace = makePlace(L"CategoriesPopupButtonPlace", 66);
    CommandsPopupButtonPlace = makePlace(L"CommandsPopupButtonPlace", 286);

    alGroupCustomize = new TActionList(this);
    alGroupCustomize->SetName(L"alGroupCustomize");
    // Makes an action in alGroupCustomize whose handler passes the action's tag on. The move
    // actions carry their direction there, -1 for up and 1 for down, so one method serves both;
    // the other actions ignore it.
    auto makeAction = [this](const wchar_t* name, std::intptr_t tag, std::function<void(int)> execute) {
        auto* action = new TAction(this);
        action->SetName(name);
        action->SetActionList(alGroupCustomize);
        action->SetTag(tag);
        // The tag is read when the action runs, not when it is made.
        action->OnExecute = [execute = std::move(execute), action](TObject*) {
            execute(static_cast<int>(action->Tag()));
        };
        return action;
    };
    aAddGroup = makeAction(L"aAddGroup", 0, [this](int) { aAddGroupExecute(); });
    aDeleteGroup = makeAction(L"aDeleteGroup", 0, [this](int) { aDeleteGroupExecute(); });
    aMoveUpGroup = makeAction(L"aMoveUpGroup", -1, [this](int tag) { aMoveGroupExecute(tag); });
    aMoveDownGroup = makeAction(L"aMoveDownGroup", 1, [this](int tag) { aMoveGroupExecute(tag); });
    aAddGroupItem = makeAction(L"aAddGroupItem", 0, [this](int) { aAddGroupItemExecute(); });
    aDeleteGroupItem = makeAction(L"aDeleteGroupItem", 0, [this](int) { aDeleteGroupItemExecute(); });
    aMoveUpGroupItem = makeAction(L"aMoveUpGroupItem", -1, [this](int tag) { aMoveGroupItemExecute(tag); });
    aMoveDownGroupItem = makeAction(L"aMoveDownGroupItem", 1, [this](int tag) { aMoveGroupItemExecute(tag); });

    // All commands: the list over the filter check box.
    LAllCommands = MakeCustomizationList(this, tsCommands, L"LAllCommands", Rect(8, 8, 350, 212));
    CBShowCommandsWithShortCut = new TCheckBox(this);
    CBShowCommandsWithShortCut->SetName(L"CBShowCommandsWithShortCut");
    CBShowCommandsWithShortCut->SetParent(tsCommands);
    CBShowCommandsWithShortCut->SetBounds(8, 220, 342, 17);
    CBShowCommandsWithShortCut->SetAnchors(akLeft | akBottom);
    // The filter starts switched on. Its click handler is attached later, in InitDesignPages, so
    // setting it here refreshes nothing.
    CBShowCommandsWithShortCut->SetChecked(true);

    // Groups: the groups at the left, the selected group's members at the
    // right, each with its commands below.
    lbGroups = MakeCustomizationList(this, tsGroups, L"lbGroups", Rect(8, 8, 172, 184));
    // Drops the right anchor that MakeCustomizationList sets. Two lists side by side that both
    // followed the right edge would grow into each other when the dialog is widened.
    lbGroups->SetAnchors(akLeft | akTop | akBottom);
    lbGroupItems = MakeCustomizationList(this, tsGroups, L"lbGroupItems", Rect(186, 8, 350, 184));
    lbGroupItems->SetAnchors(akLeft | akTop | akBottom);
    // The buttons form two columns below each list: 80 wide with a gap of 4, so the second starts
    // at 8 + 80 + 4 = 92 and ends at 172, the right edge of lbGroups. The members' buttons repeat
    // this from 186 to 350.
    BAddGroup = MakeActionButton(this, tsGroups, aAddGroup, 8, 190);
    BDeleteGroup = MakeActionButton(this, tsGroups, aDeleteGroup, 92, 190);
    BMoveUpGroup = MakeActionButton(this, tsGroups, aMoveUpGroup, 8, 216);
    BMoveDownGroup = MakeActionButton(this, tsGroups, aMoveDownGroup, 92, 216);
    BAddGroupItem = MakeActionButton(this, tsGroups, aAddGroupItem, 186, 190);
    BDeleteGroupItem = MakeActionButton(this, tsGroups, aDeleteGroupItem, 270, 190);
    BMoveUpGroupItem = MakeActionButton(this, tsGroups, aMoveUpGroupItem, 186, 216);
    BMoveDownGroupItem = MakeActionButton(this, tsGroups, aMoveDownGroupItem, 270, 216);

    tvKeyTips = new TTreeView(this);
    tvKeyTips->SetName(L"tvKeyTips");
    tvKeyTips->SetParent(TabSheet1);
    tvKeyTips->SetAlign(alClient);
}

void TdxBarCustomizationForm::BeforeDestruction() {
    // The helpers go before the base class takes the form down. The methods below test these
    // pointers, so a notification that still arrives afterwards finds null and does nothing.
    allCommandsList_.reset();
    groupsList_.reset();
    groupItemsList_.reset();
    TdxBarCustomCustomizationForm::BeforeDestruction();
}

void TdxBarCustomizationForm::InitDesignPages() {
    TdxBarManager* manager = BarManager();
    // The two replacements and the key tips come before the design-time test because they apply at
    // run time too, where ReplacePopupButton deletes the placeholder and returns null.
    CategoriesPopupButton = ReplacePopupButton(CategoriesPopupButtonPlace, CategoriesPopupMenu);
    CommandsPopupButton = ReplacePopupButton(CommandsPopupButtonPlace, CommandsPopupMenu);
    FillKeyTips();
    // At run time the helpers stay null and no events are hooked, which is why the methods below
    // test for them.
    if (!manager->IsDesigning()) return;

    CBShowCommandsWithShortCut->SetCaption(L"Show commands that may have a shortcut");
    aAddGroup->SetCaption(L"Add Group");
    aAddGroup->SetHint(L"Add Group (Ins)");
    aDeleteGroup->SetCaption(L"Delete Group");
    aDeleteGroup->SetHint(L"Delete Group (Del)");
    aAddGroupItem->SetCaption(L"&Add...");
    aDeleteGroupItem->SetCaption(L"Delete");
    for (TAction* up : {aMoveUpGroup, aMoveUpGroupItem}) up->SetCaption(GetResString(dxSBAR_MOVEUP));
    for (TAction* down : {aMoveDownGroup, aMoveDownGroupItem}) down->SetCaption(GetResString(dxSBAR_MOVEDOWN));

    // The helpers take over list boxes and actions that CreateDesignPages has made, so this cannot
    // run before it.
    allCommandsList_ = std::make_unique<TAllCommandsListHelper>(this, LAllCommands);
    groupsList_ = std::make_unique<TGroupsListHelper>(this, lbGroups);
    groupItemsList_ = std::make_unique<TGroupItemsListHelper>(this, lbGroupItems);
    CBShowCommandsWithShortCut->OnClick = [this](TObject*) {
        if (allCommandsList_) allCommandsList_->Refresh();
    };

    // The groups' changes refresh the lists after whoever listened before
    // (the items' come through ItemsChanged); link changes alter the link
    // counts.
    savedGroupsChanged_ = manager->GroupList()->OnListChanged;
    // The earlier handler is called first, so its work is done by the time the lists are
    // refreshed. The groups list is told what changed, while the members list is refilled as a
    // whole.
    manager->GroupList()->OnListChanged = [this](TObject* sender, TComponent* component, TcxCollectionAction action) {
        if (savedGroupsChanged_) savedGroupsChanged_(sender, component, action);
        if (groupsList_) groupsList_->Refresh(component, action);
        if (groupItemsList_) groupItemsList_->Refresh();
    };
    savedItemLinkAdd_ = manager->OnItemLinkAdd;
    savedItemLinkChange_ = manager->OnItemLinkChange;
    savedItemLinkDelete_ = manager->OnItemLinkDelete;
    auto postRefresh = [this](TdxBarItemLinkEvent& saved) {
        // The lambda refers to the form's saved field itself, not to a copy, so the field must
        // keep the earlier handler for as long as the hook is in place.
        return [this, &saved](TdxBarManager* sender, TdxBarItemLink* link) {
            if (saved) saved(sender, link);
            PostRefresh(LAllCommands);
        };
    };
    manager->OnItemLinkAdd = postRefresh(savedItemLinkAdd_);
    manager->OnItemLinkChange = postRefresh(savedItemLinkChange_);
    manager->OnItemLinkDelete = postRefresh(savedItemLinkDelete_);
    // Tells RestoreDesignEvents that there are saved handlers to put back; without it that method
    // leaves the manager's events alone.
    designHooked_ = true;
    // First fill of the three lists, after everything they read has been set up.
    RefreshDesignLists();
}

// Puts a menu button where the placeholder was and returns it, or null at run time. The pointer is
// taken by reference so that the form's field becomes null along with the deletion, and a null
// placeholder is passed over.
TCheckableButton* TdxBarCustomizationForm::ReplacePopupButton(TSpeedButton*& place, TdxBarPopupMenu* menu) {
    if (!place) return nullptr;
    TCheckableButton* button = nullptr;
    if (BarManager()->IsDesigning()) {
        button = new TCheckableButton(this);
        button->SetName(place->Name() + L"Button");
        // Name, bounds and parent are read from the placeholder, so it can be deleted only after
        // this block.
        button->SetBounds(place->Left(), place->Top(), place->Width(), place->Height());
        button->SetParent(place->Parent());
        button->SetCaption(GetResString(dxSBAR_MODIFY));
        button->SetMenu(menu);
    }
    delete place;
    place = nullptr;
    return button;
}

void TdxBarCustomizationForm::RefreshDesignLists() {
    if (allCommandsList_) allCommandsList_->Refresh();
    if (groupsList_) groupsList_->Refresh();
    if (groupItemsList_) groupItemsList_->Refresh();
}

void TdxBarCustomizationForm::RefreshDesignList(TListBox* list) {
    // Finds the helper by its list box. A list that belongs to none of the three is ignored, and
    // so is every list at run time.
    for (auto* helper : {allCommandsList_.get(), groupsList_.get(), groupItemsList_.get()})
        if (helper && helper->ListControl() == list) helper->Refresh();
}

void TdxBarCustomizationForm::DesignItemsChanged() {
    if (HasState(csDestroying)) return;
    // The groups list is not refreshed here. It follows the handler on the manager's group list,
    // and this method is also called from that list's own click.
    if (allCommandsList_) allCommandsList_->Refresh();
    if (groupItemsList_) groupItemsList_->Refresh();
}

void TdxBarCustomizationForm::DesignSelectionChanged() {
    if (HasState(csDestroying) || (Application && Application->HasState(csDestroying))) return;
    // The members list is left out because its selection is the dialog's own. The list that
    // SynchronizingList names is skipped, so its selection is not set again from outside during
    // that step.
    for (auto* helper : {allCommandsList_.get(), groupsList_.get()})
        if (helper && SynchronizingList() != helper->ListControl())
            helper->ListControl()->Perform(DXM_SYNCSELECTION, 0, 0);
}

void TdxBarCustomizationForm::RestoreDesignEvents() {
    // Makes a second call, or a call at run time, do nothing. The installed handlers hold this
    // form, so they have to be taken off while the form still exists.
    if (!designHooked_) return;
    designHooked_ = false;
    TdxBarManager* manager = BarManager();
    manager->GroupList()->OnListChanged = savedGroupsChanged_;
    manager->OnItemLinkAdd = savedItemLinkAdd_;
    manager->OnItemLinkChange = savedItemLinkChange_;
    manager->OnItemLinkDelete = savedItemLinkDelete_;
}

// --- All commands ---

void TdxBarCustomizationForm::MeasureAllCommands() {
    TCanvas* canvas = LAllCommands->Canvas();
    // The widths are valid only for the font the rows are drawn with, and LAllCommandsDrawItem
    // assigns the same one.
    canvas->Font()->Assign(LAllCommands->Font());
    // Starting from zero lets the columns become narrower again when long entries have gone.
    std::fill(std::begin(allCommandsColumns_), std::end(allCommandsColumns_), 0);
    for (int i = 0; i < LAllCommands->Items()->Count(); ++i) {
        auto* item = static_cast<TdxBarItem*>(LAllCommands->Items()->Objects(i));
        const std::wstring texts[4] = {item->Name(), item->Caption(), LinksText(item), ShortCutText(item)};
        for (int c = 0; c < 4; ++c) allCommandsColumns_[c] = std::max(allCommandsColumns_[c], canvas->TextWidth(texts[c]));
    }
    // The 40 covers the 10 pixels of padding that LAllCommandsDrawItem adds to each of the four
    // columns. Widths of 120, 90, 60 and 50 give 40 + 320 = 360, just where the last cell ends.
    int extent = 40;
    for (int width : allCommandsColumns_) extent += width;
    LAllCommands->SetScrollWidth(extent);
}

void TdxBarCustomizationForm::LAllCommandsDrawItem(int index, TRect rect, TOwnerDrawState state) {
    auto* item = static_cast<TdxBarItem*>(LAllCommands->Items()->Objects(index));
    if (!item) return;
    TCanvas* canvas = LAllCommands->Canvas();
    const bool selected = (state & odSelected) != 0;
    canvas->Font()->Assign(LAllCommands->Font());
    canvas->Brush()->SetColor(selected ? clHighlight : clWindow);
    canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
    // Fills the full row first, since the four cells may end before its right edge.
    canvas->FillRect(rect);
    const std::wstring texts[4] = {item->Name(), item->Caption(), LinksText(item), ShortCutText(item)};
    const bool last = index == LAllCommands->Items()->Count() - 1;
    RECT client{};
    ::GetClientRect(LAllCommands->Handle(), &client);
    int left = rect.left;
    for (int c = 0; c < 4; ++c) {
        // The padding of 10 leaves 5 pixels on each side of the widest text. With left 0 and a
        // measured width of 120, the text starts at 5, the separator is at 129 and the next cell
        // begins at 130.
        const int right = left + allCommandsColumns_[c] + 10;
        TRect cell = Rect(left, rect.top, right, rect.bottom);
        canvas->TextRect(cell, left + 5, rect.top + 1, texts[c]);
        if (c < 3) {
            // The separator takes the text colour, so it stays visible on the highlight of a
            // selected row.
            canvas->Pen()->SetColor(canvas->Font()->Color());
            canvas->MoveTo(right - 1, rect.top);
            canvas->LineTo(right - 1, rect.bottom);
            // Below the last row nothing else is drawn, so that row carries the separators on to
            // the bottom of the client area. The background there is the window's even if the row
            // is selected, hence the plain window text colour.
            if (last && rect.bottom < client.bottom) {
                canvas->Pen()->SetColor(clWindowText);
                canvas->MoveTo(right - 1, rect.bottom);
                canvas->LineTo(right - 1, client.bottom);
            }
        }
        left = right;
    }
    if (state & odFocused) {
        RECT focus = rect;
        DrawFocusRect(canvas->Handle(), &focus);
    }
}

// --- Groups ---

TdxBarGroup* TdxBarCustomizationForm::SelectedGroup() {
    if (!groupsList_) return nullptr;
    const std::vector<TObject*> selected = groupsList_->SelectedObjects();
    // Exactly one selected entry counts. With none or several there is no group whose members
    // could be shown or changed.
    return selected.size() == 1 ? static_cast<TdxBarGroup*>(selected.front()) : nullptr;
}

void TdxBarCustomizationForm::UpdateGroupActions() {
    if (!groupsList_ || !groupItemsList_) return;
    TdxBarManager* manager = BarManager();
    const std::vector<TObject*> groups = groupsList_->SelectedObjects();
    aAddGroup->SetEnabled(manager->CanAddItems());
    // The test for an empty selection is needed because all_of is true for an empty range. One
    // group that may not be deleted disables the command for the whole selection.
    aDeleteGroup->SetEnabled(!groups.empty() && std::all_of(groups.begin(), groups.end(), [manager](TObject* o) {
                                 return manager->MayDeleteComponent(static_cast<TComponent*>(o));
                             }));
    aMoveUpGroup->SetEnabled(SelectionCanMove(lbGroups, -1));
    aMoveDownGroup->SetEnabled(SelectionCanMove(lbGroups, 1));
    aAddGroupItem->SetEnabled(SelectedGroup() != nullptr);
    // Needs no permission from the manager, since removing a member does not delete the component.
    aDeleteGroupItem->SetEnabled(!groupItemsList_->SelectedObjects().empty());
    aMoveUpGroupItem->SetEnabled(SelectionCanMove(lbGroupItems, -1));
    aMoveDownGroupItem->SetEnabled(SelectionCanMove(lbGroupItems, 1));
}

void TdxBarCustomizationForm::aAddGroupExecute() {
    TdxBarManager* manager = BarManager();
    TdxBarGroup* group = nullptr;
    {
        manager->GroupList()->BeginUpdate();
        // The inner block ends the update before the new group is selected and the list is
        // synchronised below, also when something in it throws.
        const TScopeGuard endUpdate([manager] { manager->GroupList()->EndUpdate(); });
        group = manager->AddGroup();
        std::wstring name;
        manager->MakeUniqueName(L"dxBarGroup", name);
        // If no unique name comes back, the group keeps whatever name it has from AddGroup.
        if (!name.empty()) group->SetName(name);
    }
    manager->ChangeSelection(group, 2);
    if (groupsList_) groupsList_->ListControl()->Perform(DXM_SYNCSELECTION, 0, 0);
    manager->DesignerModified();
}

void TdxBarCustomizationForm::aDeleteGroupExecute() {
    // Works the state out again first, so the permission test applies to the current selection
    // however the command was called.
    UpdateGroupActions();
    if (groupsList_ && aDeleteGroup->Enabled()) groupsList_->DeleteSelected();
}

void TdxBarCustomizationForm::aMoveGroupExecute(int direction) {
    if (!groupsList_) return;
    TdxBarManager* manager = BarManager();
    // Remembered as objects before the moves, because Refresh below refills the list and the old
    // positions no longer fit.
    const std::vector<TObject*> selected = groupsList_->SelectedObjects();
    {
        TdxBarComponentList* groups = manager->GroupList();
        groups->BeginUpdate();
        const TScopeGuard endUpdate([groups] { groups->EndUpdate(); });
        MoveSelectedEntries(
            lbGroups, direction, [groups](TObject* o) { return groups->IndexOf(static_cast<TComponent*>(o)); },
            [groups](int from, int to) { static_cast<TdxBarGroup*>(groups->Items(from))->SetIndex(to); });
    }
    groupsList_->Refresh();
    // The moved groups stay selected in the list.
    for (int i = 0; i < lbGroups->Items()->Count(); ++i)
        lbGroups->SetSelected(i, std::find(selected.begin(), selected.end(), lbGroups->Items()->Objects(i)) !=
                                     selected.end());
    UpdateGroupActions();
    manager->DesignerModified();
}

void TdxBarCustomizationForm::aAddGroupItemExecute() {
    TdxBarGroup* group = SelectedGroup();
    if (!group) return;
    std::vector<TdxBarComponent*> chosen;
    // When the choice is not confirmed, neither the group nor the selection is touched.
    if (!dxBarAddGroupItems(group, chosen)) return;
    TdxBarManager* manager = BarManager();
    // A group that holds this one refuses to join it (an exception for the
    // application to report): what joined before it is shown all the same.
    groupItemSelection_->Clear();
    // Declared before endUpdate on purpose: guards run in reverse order, so the update ends first
    // and the list is refreshed after it. Both also run when Add throws.
    const TScopeGuard show([this, manager] {
        if (groupItemsList_) groupItemsList_->Refresh();
        UpdateGroupActions();
        manager->DesignerModified();
    });
    manager->GroupList()->BeginUpdate();
    const TScopeGuard endUpdate([manager] { manager->GroupList()->EndUpdate(); });
    for (TdxBarComponent* component : chosen) {
        group->Add(component);
        // Recorded after Add has succeeded. If the second of three components is refused, the
        // first is in the group and selected, and the third is not tried.
        groupItemSelection_->Add(component);
    }
}

void TdxBarCustomizationForm::aDeleteGroupItemExecute() {
    TdxBarGroup* group = SelectedGroup();
    if (!group || !groupItemsList_) return;
    // Members leave the group; the items themselves stay.
    groupItemsList_->DeleteSelected([group](TObject* o) { group->Remove(static_cast<TdxBarComponent*>(o)); }, false);
    // Rebuilds GroupItemSelection from the list, dropping what it held before the removal. The
    // cast holds because InitDesignPages puts a TGroupItemsListHelper into this field.
    static_cast<TGroupItemsListHelper*>(groupItemsList_.get())->TakeSelection();
    groupItemsList_->Refresh();
}

void TdxBarCustomizationForm::aMoveGroupItemExecute(int direction) {
    TdxBarGroup* group = SelectedGroup();
    if (!group || !groupItemsList_) return;
    // Brings GroupItemSelection in line with the list before the order changes. It holds the
    // members themselves, so it still names the moved ones afterwards.
    static_cast<TGroupItemsListHelper*>(groupItemsList_.get())->TakeSelection();
    MoveSelectedEntries(
        lbGroupItems, direction, [group](TObject* o) { return group->IndexOf(static_cast<TdxBarComponent*>(o)); },
        [group](int from, int to) { group->Move(from, to); });
    groupItemsList_->Refresh();
    BarManager()->DesignerModified();
}

// --- Key tips ---

void TdxBarCustomizationForm::FillKeyTips() {
    TTreeNodes* nodes = tvKeyTips->Items();
    nodes->BeginUpdate();
    const TScopeGuard endUpdate([nodes] { nodes->EndUpdate(); });
    // Cleared before the tests below, so that each early return leaves an empty tree and not an
    // outdated one.
    nodes->Clear();
    TWinControl* owner = BarManager()->GetOwnerControl();
    // Tests for an existing window first, because asking a control for its Handle would create
    // one.
    if (!owner || !owner->HandleAllocated()) return;
    IdxBarAccessibilityHelper* container = dxBarGetKeyTipContainer(owner->Handle());
    IdxBarKeyTipWindowsManager* windows = nullptr;
    if (!container || !container->SupportsKeyTips(windows)) return;
    // Starts with a null parent, so the first selectable helpers below the container become
    // top-level nodes; the container itself gets no node.
    AddKeyTipNodes(nodes, nullptr, static_cast<TdxBarAccessibilityHelper*>(container->GetBarAccessibilityObject()));
}
