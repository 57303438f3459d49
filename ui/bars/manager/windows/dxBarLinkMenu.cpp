/*
 * Builds the popup menu that customizes bar item links and carries out what its entries ask for. A
 * bar window's ShowCustomizePopup reaches the design controller's ShowPopup, which creates the
 * popup, runs a fill callback and shows the result only when it has entries. FillLinkPopup offers
 * editor entries that create items, then action entries whose Tag holds an action and a value;
 * PopupEntryClick decodes that Tag, changes PopupLink and usually repeats the action over the
 * selection. PopupManager, PopupLink, PopupLinks and PopupBarControl carry the context between
 * these steps, so they must be set before the fill starts.
 */
#include "ui/bars/manager/windows/dxBarLinkMenu.h"

#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/core/cxClasses.h"

#include <array>

namespace {

// An instance of a registered helper or editor class for asking its
// operations; nil when the class is none of T.
template <class T>
class TClassOperations {
public:
    // The InheritsFrom test comes before Create, so the static_cast only meets an object of the
    // right class, and a null class creates nothing.
    explicit TClassOperations(TClass cls)
        : object_(cls && cls->InheritsFrom(T::StaticClass()) ? static_cast<T*>(cls->Create()) : nullptr) {}
    // The instance belongs to this wrapper and lasts as long as its scope, so nothing may keep a
    // pointer to it.
    ~TClassOperations() {
        if (object_) object_->Free();
    }
    // A copy would make two owners call Free on one object.
    TClassOperations(const TClassOperations&) = delete;
    TClassOperations& operator=(const TClassOperations&) = delete;
    // There is no null check here; callers test the wrapper with operator bool first.
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_;
};

// The index is the view level, which is also its bit number in a level mask: index 2 is tested as
// 1u << 2, that is 4.
constexpr std::array<const wchar_t*, 5> kViewLevelNames{
    L"ivlLargeIconWithText", L"ivlLargeControlOnly", L"ivlSmallIconWithText", L"ivlSmallIcon", L"ivlControlOnly"};

// The action sits in bits 16 to 31 of the Tag and the value in bits 0 to 7. A Tag of 0x00050002
// gives action 5 and value 2, so an entry value must stay within 0 to 255.
int TagAction(TdxBarItem* item) { return static_cast<int>((item->Tag() >> 16) & 0xFFFF); }
int TagValue(TdxBarItem* item) { return static_cast<int>(item->Tag() & 0xFF); }

// The view level an entry value stands for: 0-4 themselves, 6-10 the
// level value - 6; -1 for "All".
int EntryViewLevel(int value) { return value < 5 ? value : value == 5 ? -1 : value - 6; }

}  // namespace

// ---------------------------------------------------------------------------
// Design helpers
// ---------------------------------------------------------------------------

void TCustomdxBarControlDesignHelper::RemoveUnsupported(TdxBarCustomizingActions& actions) {
    // Bits are only cleared in the caller's set, so a helper can withhold an action but not grant
    // one that the links themselves refuse.
    actions = static_cast<TdxBarCustomizingActions>(actions & ~GetUnsupportedActions());
}

// Appends classes, not instances, and keeps what the list already holds. FillLinkPopup creates an
// editor from each class, in list order.
void TCustomdxBarControlDesignHelper::GetEditors(TList* list) {
    TdxBarDesignController* controller = dxBarDesignController();
    if (!list || !controller) return;
    TList* editors = controller->EditorClasses();
    for (int i = 0; i < editors->Count(); ++i) list->Add(editors->Items(i));
}

// The base answer withholds these six actions; a derived helper gives one back by clearing its bit
// from this mask.
TdxBarCustomizingActions TCustomdxBarControlDesignHelper::GetUnsupportedActions() {
    return dxBarActionBit(caPaintStyle) | dxBarActionBit(caPosition) | dxBarActionBit(caViewLevels) |
           dxBarActionBit(caButtonGroup) | dxBarActionBit(caDistributed) | dxBarActionBit(caMostRecentlyUsed);
}

// Bars take the base mask without the paint style bit, so that action stays available on them
// while the other five are withheld.
TdxBarCustomizingActions TdxBarControlDesignHelper::GetUnsupportedActions() {
    return static_cast<TdxBarCustomizingActions>(TCustomdxBarControlDesignHelper::GetUnsupportedActions() &
                                                 ~dxBarActionBit(caPaintStyle));
}

// The separator editor goes after the registered ones and is offered through this helper alone, as
// dxBarRegisterLinkMenuClasses does not register it. The const_cast is needed because the list
// stores plain pointers.
void TdxBarSubMenuControlDesignHelper::GetEditors(TList* list) {
    TCustomdxBarControlDesignHelper::GetEditors(list);
    if (list) list->Add(const_cast<TMetaClass*>(TdxAddSeparatorEditor::StaticClass()));
}

// Submenus get the most recently used action back; paint style stays withheld here, unlike on
// bars.
TdxBarCustomizingActions TdxBarSubMenuControlDesignHelper::GetUnsupportedActions() {
    return static_cast<TdxBarCustomizingActions>(TCustomdxBarControlDesignHelper::GetUnsupportedActions() &
                                                 ~dxBarActionBit(caMostRecentlyUsed));
}

// ---------------------------------------------------------------------------
// Editors
// ---------------------------------------------------------------------------

TClass TdxBarControlEditor::GetItemClass(const std::wstring& /*caption*/) { return nullptr; }

// The entry is added without a click handler; PrepareEntry does the rest and is skipped when no
// link came back.
void TdxBarControlEditor::AddEntry(TdxBarItemLinks* links) {
    TdxBarDesignController* controller = dxBarDesignController();
    if (!controller || !links) return;
    TdxBarItemLink* link = controller->AddPopupEntry(links, GetEntryClass(), false, nullptr, nullptr, GetCaption());
    if (link) PrepareEntry(link);
}

void TdxBarControlEditor::PrepareAddingEntry(TdxBarItemLink* link) {
    TdxBarItem* entry = dxBarLinkItem(link);
    if (!entry) return;
    // The handler captures the class, not this: FillLinkPopup frees the editor right after
    // AddEntry, long before a click. The click creates a fresh editor for itself, so editors can't
    // carry state from filling to clicking.
    const TClass editorClass = ClassType();
    entry->SetOnClick([editorClass](TObject* sender) {
        const TClassOperations<TdxBarControlEditor> editor(editorClass);
        if (editor) editor->EntryClick(sender);
    });
    TdxBarDesignController* controller = dxBarDesignController();
    TdxBarManager* manager = controller ? controller->PopupManager : nullptr;
    // Without a manager, or when it accepts no new items, the entry is visible but disabled.
    entry->SetEnabled(manager && manager->CanAddItems());
}

// Creates the new item at the popup's link and then selects its control. It does nothing once
// PopupLinks is null or when the sender is not a bar item.
void TdxBarControlEditor::EntryClick(TObject* sender) {
    TdxBarDesignController* controller = dxBarDesignController();
    auto* entry = dynamic_cast<TdxBarItem*>(sender);
    TdxBarItemLinks* links = controller ? controller->PopupLinks : nullptr;
    if (!entry || !links) return;
    // The caption is input, not just text for the user: TdxItemsEditorEx finds the class to create
    // by it. It is copied before the links are changed.
    const std::wstring caption = entry->Caption();
    TdxBarItemLink* link = nullptr;
    {
        // The inner scope ends the update before link->Control() is read below, so the selection
        // step works on the links after their update, not in the middle of it.
        links->BeginUpdate();
        const TScopeGuard endUpdate([links] { links->EndUpdate(); });
        link = controller->CreateItemAtPopupLink(GetItemClass(caption));
        if (link) InitNewItem(link, caption);
    }
    TCustomdxBarControl* window = link ? links->BarControl() : nullptr;
    // A link without a control, or links without a bar window, leave the selection as it was; the
    // item is still created.
    if (window && link->Control()) window->SelectItemControl(link->Control());
}

TClass TdxAddSubItemEditor::GetItemClass(const std::wstring& /*caption*/) { return TdxBarSubItem::StaticClass(); }
std::wstring TdxAddSubItemEditor::GetCaption() { return GetResString(dxSBAR_CP_ADDSUBITEM); }
// The entry in the menu is a plain button, although the item it creates is a sub item.
TClass TdxAddSubItemEditor::GetEntryClass() { return TdxBarButton::StaticClass(); }

TClass TdxAddButtonEditor::GetItemClass(const std::wstring& /*caption*/) { return TdxBarButton::StaticClass(); }
std::wstring TdxAddButtonEditor::GetCaption() { return GetResString(dxSBAR_CP_ADDBUTTON); }

TClass TdxAddLargeButtonEditor::GetItemClass(const std::wstring& /*caption*/) {
    return TdxBarLargeButton::StaticClass();
}
std::wstring TdxAddLargeButtonEditor::GetCaption() { return GetResString(dxSBAR_CP_ADDLARGEBUTTON); }

TClass TdxAddSeparatorEditor::GetItemClass(const std::wstring& /*caption*/) { return TdxBarSeparator::StaticClass(); }
std::wstring TdxAddSeparatorEditor::GetCaption() { return GetResString(dxSBAR_CP_ADDSEPARATOR); }

// Looks the class up by name, so the caption must be exactly the class name that FillItemClasses
// gave the entry.
TClass TdxItemsEditorEx::GetItemClass(const std::wstring& caption) { return GetClass(caption); }
std::wstring TdxItemsEditorEx::GetCaption() { return GetResString(dxSBAR_CP_ADDDXITEM); }
// This entry is a submenu that holds one button for each visible item class.
TClass TdxItemsEditorEx::GetEntryClass() { return TdxBarSubItem::StaticClass(); }

// The submenu entry gets no click handler of its own; the buttons inside it have theirs from
// FillItemClasses.
void TdxItemsEditorEx::PrepareEntry(TdxBarItemLink* link) {
    auto* subItem = dynamic_cast<TdxBarSubItem*>(dxBarLinkItem(link));
    if (!subItem) return;
    TdxBarDesignController* controller = dxBarDesignController();
    TdxBarManager* manager = controller ? controller->PopupManager : nullptr;
    const bool enabled = manager && manager->CanAddItems();
    subItem->SetEnabled(enabled);
    // A disabled submenu is left empty, since none of its entries could be used.
    if (!enabled) return;
    TdxBarItemLinks* links = subItem->ItemLinks();
    links->BeginUpdate();
    const TScopeGuard endUpdate([links] { links->EndUpdate(); });
    FillItemClasses(links);
}

void TdxItemsEditorEx::FillItemClasses(TdxBarItemLinks* links) {
    TdxBarDesignController* controller = dxBarDesignController();
    TdxBarItemList* registry = dxBarItemList();
    if (!controller || !registry || !links) return;
    // As in PrepareAddingEntry, the handlers capture the class because this editor is gone when a
    // button is clicked.
    const TClass editorClass = ClassType();
    // Only the classes that the registry lists as visible are offered, in registry order.
    for (int i = 0; i < registry->VisibleItemCount(); ++i) {
        controller->AddPopupEntry(
            links, TdxBarButton::StaticClass(), false, nullptr,
            [editorClass](TObject* sender) {
                const TClassOperations<TdxBarControlEditor> editor(editorClass);
                if (editor) editor->EntryClick(sender);
            },
            registry->VisibleItemClasses(i)->ClassName());
    }
}

// Editors registered here are offered by any helper that uses the base GetEditors; design helpers
// are keyed by the window class they serve, which GetPopupDesignHelper looks up. Without a
// controller nothing is registered.
void dxBarRegisterLinkMenuClasses() {
    TdxBarDesignController* controller = dxBarDesignController();
    if (!controller) return;
    controller->RegisterEditor(TdxAddSubItemEditor::StaticClass());
    controller->RegisterEditor(TdxAddButtonEditor::StaticClass());
    controller->RegisterEditor(TdxAddLargeButtonEditor::StaticClass());
    controller->RegisterEditor(TdxItemsEditorEx::StaticClass());
    controller->RegisterDesignHelper(TdxBarControl::StaticClass(), TdxBarControlDesignHelper::StaticClass());
    controller->RegisterDesignHelper(TdxBarSubMenuControl::StaticClass(),
                                     TdxBarSubMenuControlDesignHelper::StaticClass());
}

// ---------------------------------------------------------------------------
// The bar windows' customizing popup
// ---------------------------------------------------------------------------

void TCustomdxBarControl::FillCustomizingPopup(TdxBarItemLinks* /*links*/) {}

void TCustomdxBarControl::ShowCustomizePopup(TdxBarItemControl* /*control*/) {
    // The design-selected control: the manager's selected control when it
    // is one of this window's.
    TdxBarItemControl* selected = manager_->SelectedItemControl();
    // A control selected in another window must not lend its link to this window's popup.
    if (!HasItemControl(selected)) selected = nullptr;
    // At design time the popup may open with nothing selected, because FillLinkPopup can still
    // offer the entries that add items. At run time there would be nothing to act on.
    if (!selected && !manager_->IsDesigning()) return;
    if (TdxBarDesignController* controller = dxBarDesignController())
        controller->ShowLinkPopup(this, dxBarControlLink(selected));
}

// Chooses between two popups. While customizing, or when the control has no link, it is the link
// menu; otherwise it is a popup whose entries come from the parent windows.
void TdxBarSubMenuControl::ShowCustomizePopup(TdxBarItemControl* control) {
    TdxBarDesignController* controller = dxBarDesignController();
    TdxBarItemLink* link = dxBarControlLink(control);
    if (!controller) return;
    if (GetBarManager()->IsCustomizing() || !link) {
        TdxBarItemLinks* links = ItemLinks();
        TCustomdxBarControl* parent = ParentBarControl();
        // A menu without a parent has no opener to select, so it takes the ordinary path even when
        // empty.
        if ((links && links->Count() > 0) || !parent) {
            TCustomdxBarControl::ShowCustomizePopup(control);
            return;
        }
        // An empty menu: the entry that opened it becomes the selection.
        TdxBarItemControl* opener = GetBarManager()->SelectedItemControl();
        // The opener must belong to the parent window and have a link; otherwise neither a popup
        // nor a selection results.
        if (opener && parent->HasItemControl(opener) && opener->ItemLink()) controller->Select(opener->ItemLink(), 2);
        return;
    }
    // The link is not null here. ShowPopup calls the fill callback before it returns and does not
    // keep it, so capturing this is enough.
    controller->ShowPopup(
        GetBarManager(), GetPainter(), link, this,
        [this](TObject* /*fillData*/, TdxBarItemLinks* links) { FillCustomizingPopup(links); }, nullptr);
}

// The request climbs from submenu to parent until a window fills the list. If none adds an entry,
// ShowPopup discards the popup.
void TdxBarSubMenuControl::FillCustomizingPopup(TdxBarItemLinks* links) {
    if (TCustomdxBarControl* parent = ParentBarControl()) parent->FillCustomizingPopup(links);
}

// ---------------------------------------------------------------------------
// TdxBarDesignController: the customizing popup
// ---------------------------------------------------------------------------

TClass TdxBarDesignController::GetPopupDesignHelper() {
    // The helper depends on the class of the window the popup was opened for; without a window
    // there is no helper, and FillLinkPopup then adds no editor entries and removes no actions.
    return PopupBarControl ? HelperClasses()->FindClass(PopupBarControl->ClassType()) : nullptr;
}

void TdxBarDesignController::ShowPopup(TdxBarManager* manager, TdxBarPainter* painter, TdxBarItemLink* link,
                                       TCustomdxBarControl* barControl, const TPopupFillProc& fill,
                                       TObject* fillData) {
    if (!manager) return;
    // The menus shown now keep their items until the new popup has
    // entries: an empty one changes nothing.
    const int oldItems = MenuItems()->Count();
    // These copies allow a full return to the earlier popup if the new one turns out empty.
    TCustomdxBarControl* const oldBarControl = PopupBarControl;
    TdxBarItemLink* const oldLink = PopupLink;
    TdxBarManager* const oldManager = PopupManager;
    TdxBarCustomizingPopup* const oldPopup = Popup;
    // The context is switched before the fill, since FillLinkPopup and the editors read the
    // manager, link and window from these members.
    PopupBarControl = barControl;
    PopupLink = link;
    PopupManager = manager;
    auto* popup = TCustomdxBarControl::Make<TdxBarCustomizingPopup>(manager);
    // Tracks whether the popup still exists. The fill, the inactivation and DoShow may run code
    // that destroys it, so each is followed by a check before the popup is touched again.
    TcxObjectLife life(popup);
    Popup = popup;
    if (barControl && barControl->HandleAllocated()) popup->ParentWnd = barControl->Handle();
    popup->SetOwnPainter(painter);
    // Both callbacks pass on the sender, which lets the controller tell this popup from an older
    // one that closes or dies later.
    popup->OnCloseUp = [this](TObject* sender, std::uint8_t /*reason*/) { PopupClosed(sender); };
    popup->DestroyNotify = [this](TObject* sender) { PopupDestroyed(sender); };
    if (fill) fill(fillData, popup->ItemLinks());
    if (!life.Alive()) return;
    if (popup->ItemLinks()->Count() == 0) {
        // Undoes the attempt. New menu items stand at the end, so with 4 old items and 6 now,
        // indexes 5 and 4 are deleted. Popup is restored after Free because PopupDestroyed may
        // clear it on the way.
        popup->Free();
        while (MenuItems()->Count() > oldItems) MenuItems()->Delete(MenuItems()->Count() - 1);
        Popup = oldPopup;
        // With no earlier popup there is no window to return to, so the member is cleared.
        PopupBarControl = oldPopup ? oldBarControl : nullptr;
        PopupLink = oldLink;
        PopupManager = oldManager;
        return;
    }
    // Popup already points to the new popup, so the old one's notifications don't match it and
    // leave the new context alone.
    if (oldPopup) oldPopup->Free();
    // The old items stand at the front, so index 0 is deleted oldItems times: with 4 old and 6 new
    // items, the 6 new ones remain.
    for (int i = 0; i < oldItems && MenuItems()->Count() > 0; ++i) MenuItems()->Delete(0);
    Popup = popup;
    // An active control in the window is inactivated before the popup appears over it.
    if (TdxBarItemControl* selected = barControl ? barControl->GetSelectedControl() : nullptr;
        selected && selected->ActiveState())
        selected->ControlInactivate(true);
    if (!life.Alive()) return;
    popup->DoShow();
    if (!life.Alive()) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    // The popup is moved to the cursor after DoShow and keeps the width and height it has by then.
    popup->SetBounds(cursor.x, cursor.y, popup->Width(), popup->Height());
    popup->ShowWindowNoActivate();
}

void TdxBarDesignController::ShowLinkPopup(TCustomdxBarControl* barControl, TdxBarItemLink* link) {
    if (!barControl) return;
    // Must be set before ShowPopup: it is where EntryClick creates items and what ApplyButtonGroup
    // walks through.
    PopupLinks = barControl->ItemLinks();
    ShowPopup(
        barControl->GetBarManager(), barControl->GetPainter(), link, barControl,
        [this](TObject* /*fillData*/, TdxBarItemLinks* links) { FillLinkPopup(links); }, nullptr);
}

// Ends only the tie to the bar window, and only for the current popup. PopupLink and PopupManager
// keep their values.
void TdxBarDesignController::PopupClosed(TObject* sender) {
    if (sender == static_cast<TObject*>(Popup)) PopupBarControl = nullptr;
}

// Drops the pointer before it dangles. An older popup that dies after its replacement doesn't
// match and changes nothing.
void TdxBarDesignController::PopupDestroyed(TObject* sender) {
    if (sender == static_cast<TObject*>(Popup)) Popup = nullptr;
}

// Raises or lowers the popup together with the window of its link and that window's parents. The
// name edit calls it on entering and on leaving.
void TdxBarDesignController::SetPopupTopmost(bool topmost) {
    if (!Popup || !Popup->HandleAllocated()) return;
    // Only the z-order changes: position, size, activation and the owner's place in the order stay
    // as they are.
    constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // When the link has no control there is no window to follow, and only the popup itself is
    // moved.
    TCustomdxBarControl* window = PopupLink && PopupLink->Control() ? PopupLink->GetBarControl() : nullptr;
    // Only windows of their own take part: a docked toolbar stays in its
    // dock site's order.
    const auto ownWindow = [](TCustomdxBarControl* bar) {
        return bar->HandleAllocated() && (GetWindowLongW(bar->Handle(), GWL_STYLE) & WS_CHILD) == 0;
    };
    if (topmost) {
        SetWindowPos(Popup->Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
        // Each window goes directly below the one before it, starting from the popup. For a
        // submenu on a floating bar the order becomes popup, submenu, bar; inserting after a
        // topmost window makes a window topmost too.
        HWND after = Popup->Handle();
        for (TCustomdxBarControl* bar = window; bar; bar = bar->ParentBarControl()) {
            if (!ownWindow(bar)) continue;
            SetWindowPos(bar->Handle(), after, 0, 0, 0, 0, flags);
            after = bar->Handle();
        }
        return;
    }
    // Lowering runs the other way, from the root parent down to the popup. HWND_NOTOPMOST puts a
    // window above all windows that aren't topmost, so the last one moved ends on top, and that
    // has to be the popup.
    TCustomdxBarControl* root = window;
    while (root && root->ParentBarControl()) root = root->ParentBarControl();
    for (TCustomdxBarControl* bar = root; bar; bar = bar->ChildBarControl())
        if (ownWindow(bar)) SetWindowPos(bar->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    SetWindowPos(Popup->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

// ---------------------------------------------------------------------------
// TdxBarDesignController: the link menu's entries
// ---------------------------------------------------------------------------

namespace {

// How an action entry looks.
struct TActionEntry {
    // The entries below fill this struct by position, so the field order matters: {3, 0, true,
    // false, false, true} is value 3, group index 0, enabled, not down, not checked, with a group
    // start.
    int Value = 0;
    int GroupIndex = 0;
    bool Enabled = true;
    bool Down = false;
    // Turns the entry into a check button; GroupIndex and Down have no effect without it.
    bool Checked = false;
    bool BeginGroup = false;
    // Zero means that no shortcut is set.
    TShortCut ShortCut = 0;
};

}  // namespace

// Adds the editor entries first and the action entries after them. An action appears only if the
// current selection, at design time each selected object, and the window's helper all permit it.
void TdxBarDesignController::FillLinkPopup(TdxBarItemLinks* links) {
    TdxBarManager* manager = PopupManager;
    if (!links || !manager) return;
    links->BeginUpdate();
    TdxBarComponentList* items = manager->ItemList();
    items->BeginUpdate();
    // Closes both updates on each way out, including the early return for a missing link, in the
    // reverse of the order in which they were opened.
    const TScopeGuard endUpdate([links, items] {
        items->CancelUpdate();
        links->EndUpdate();
    });
    const TClassOperations<TCustomdxBarControlDesignHelper> helper(GetPopupDesignHelper());
    const bool designing = manager->IsDesigning();
    // Adding items needs one clear insertion point, so these entries appear only at design time
    // with a single selection.
    if (designing && helper && HasSingleSelection(manager)) {
        TList editors;
        helper->GetEditors(&editors);
        for (int i = 0; i < editors.Count(); ++i) {
            // The editor lives for one pass of the loop, which is why click handlers may not refer
            // to it.
            const TClassOperations<TdxBarControlEditor> editor(static_cast<TClass>(editors.Items(i)));
            if (editor) editor->AddEntry(links);
        }
    }
    TdxBarItemLink* link = PopupLink;
    // Without a link the popup holds at most the editor entries, as the actions below all work on
    // a link.
    if (!link) return;
    // The current selection decides what is allowed; the popup's link stands in when there is
    // none.
    IdxBarSelectableItem* current = CurrentSelection ? CurrentSelection : link;
    TdxBarCustomizingActions actions = current->AllowedActions();
    if (designing) {
        TdxObjectList selection;
        GetSelectables(manager, &selection);
        // Intersects the sets, so one object that refuses an action removes it for the whole
        // selection: 0b0111 and 0b0101 leave 0b0101.
        for (int i = 0; i < selection.Count(); ++i)
            actions &= dxBarSelectionInterface(selection.GetItem(i))->AllowedActions();
    }
    if (helper) helper->RemoveUnsupported(actions);

    const auto click = [this](TObject* sender) { PopupEntryClick(sender); };
    // Creates one action button and returns it, or null when no button came back. Every such
    // button shares one click handler and differs only by its Tag.
    const auto addEntry = [&](TdxBarItemLinks* target, int action, const std::wstring& caption,
                              const TActionEntry& look) {
        TdxBarItemLink* entry =
            AddPopupEntry(target, TdxBarButton::StaticClass(), look.BeginGroup, nullptr, click, caption);
        auto* button = dynamic_cast<TdxBarButton*>(dxBarLinkItem(entry));
        if (!button) return button;
        // PopupEntryClick and RefreshViewLevelEntries read the action and value back from this
        // Tag.
        button->SetTag(dxBarActionTag(action, look.Value));
        button->SetEnabled(look.Enabled);
        if (look.ShortCut) button->SetShortCut(look.ShortCut);
        if (look.Checked) {
            button->SetButtonStyle(bsChecked);
            button->SetGroupIndex(look.GroupIndex);
            button->SetDown(look.Down);
        }
        return button;
    };
    // Submenu entries have no click handler, and the result may be null, so each use tests it
    // before adding entries.
    const auto addSubMenu = [&](const std::wstring& caption, bool beginGroup) {
        TdxBarItemLink* entry = AddPopupEntry(links, TdxBarSubItem::StaticClass(), beginGroup, nullptr, nullptr, caption);
        return dynamic_cast<TdxBarSubItem*>(dxBarLinkItem(entry));
    };
    TdxBarItem* item = link->Item();
    // The action constants are bit numbers in the set, and their numeric order is the order of the
    // entries in the menu.
    for (int action = 0; action <= caLast; ++action) {
        if (!(actions & dxBarActionBit(action))) continue;
        switch (action) {
        case caReset: addEntry(links, action, GetResString(dxSBAR_CP_RESET), {0, 0, true, false, false, true}); break;
        case caDelete:
            addEntry(links, action, GetResString(dxSBAR_CP_DELETE),
                     {0, 0, CanDeleteSelected(), false, false, true, VK_DELETE});
            break;
        case caDeleteItem:
            addEntry(links, action, GetResString(dxSBAR_CP_DELETEITEM),
                     {0, 0, item && item->CanDeleteSelection(true), false, false, false,
                      static_cast<TShortCut>(scCtrl | VK_DELETE)});
            break;
        case caDeleteLink:
            // At run time this is captioned as a plain delete, although the action still removes
            // only the link.
            addEntry(links, action, GetResString(designing ? dxSBAR_CP_DELETELINK : dxSBAR_CP_DELETE), {});
            break;
        case caSelectLink: addEntry(links, action, L"Select Link", {0, 0, true, false, false, true}); break;
        case caName: {
            TdxBarItemLink* entry = AddPopupEntry(links, TdxBarEdit::StaticClass(), true, nullptr, nullptr,
                                                  GetResString(designing ? dxSBAR_CP_CAPTION : dxSBAR_CP_NAME));
            auto* edit = dynamic_cast<TdxBarEdit*>(dxBarLinkItem(entry));
            if (!edit) break;
            // The text is set before OnChange is attached, so filling the edit doesn't count as a
            // rename and run NameEditAccept.
            edit->SetText(link->Caption());
            edit->OnChange = [this](TObject* sender) { NameEditAccept(sender); };
            // The popup and the link's windows are topmost only while the edit is in use.
            edit->OnEnter = [this](TObject*) { SetPopupTopmost(true); };
            edit->OnExit = [this](TObject*) { SetPopupTopmost(false); };
            break;
        }
        case caPaintStyle: {
            const TResStringRec* const captions[] = {&dxSBAR_CP_DEFAULTSTYLE, &dxSBAR_CP_TEXTONLYALWAYS,
                                                     &dxSBAR_CP_TEXTONLYINMENUS, &dxSBAR_CP_IMAGEANDTEXT};
            // The value serves as caption index and as paint style, so the captions must keep the
            // order of the style constants. The four entries share one group index and are
            // disabled for items without button behavior.
            const bool enabled = item && item->HasButtonBehavior();
            for (int value = 0; value < 4; ++value)
                addEntry(links, action, GetResString(*captions[value]),
                         {value, -1000, enabled, link->PaintStyle() == value, true, value == 0});
            break;
        }
        case caPosition: {
            TdxBarSubItem* menu = addSubMenu(GetResString(dxSBAR_CP_POSITIONMENU), true);
            // PopupEntryClick casts the index to a position, so the names must stay in the order
            // of that enumeration.
            static const wchar_t* const names[] = {L"ipBeginsNewRow", L"ipBeginsNewColumn", L"ipContinuesRow"};
            for (int value = 0; menu && value < 3; ++value)
                addEntry(menu->ItemLinks(), action, names[value],
                         {value, 0, true, link->Position() == value, true, false});
            break;
        }
        case caViewLevels: {
            // The detailed menu has toggles (0 to 4), "All" (5) and single-level commands (6 to
            // 10). The short menu has only 6 to 10, shown as check entries.
            const bool detailed = helper && helper->IsViewLevelsDetailed();
            TdxBarSubItem* menu = addSubMenu(GetResString(dxSBAR_CP_VIEWLEVELSMENU), !detailed);
            if (!menu) break;
            // A link without a control offers no levels: the detailed menu then holds just "All"
            // and the short one stays empty.
            const TdxBarItemViewLevels possible = link->Control() ? link->Control()->GetPossibleViewLevels() : 0;
            bool groupNext = false;
            for (int value = detailed ? 0 : 6; value <= 10; ++value) {
                const int level = EntryViewLevel(value);
                // Levels the control can't take are left out. With possible equal to 0b00101, the
                // detailed menu gets values 0, 2, 5, 6 and 8, the short one 6 and 8.
                if (level >= 0 && !(possible & (1u << level))) continue;
                std::wstring caption = level < 0 ? GetResString(dxSBAR_CP_ALLVIEWLEVELS) : kViewLevelNames[level];
                if (value > 5) caption += GetResString(dxSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX);
                TdxBarButton* entry = addEntry(menu->ItemLinks(), action, caption,
                                               {value, 0, true, false, value < 5 || !detailed, value == 5 || groupNext});
                // The flag survives skipped levels because continue bypasses this line. If only
                // level 2 is possible, values 6 and 7 are skipped and value 8 still starts the
                // group after "All".
                groupNext = value == 5;
                // The submenu stays open so that several levels can be switched in a row.
                if (entry) entry->SetCloseSubMenuOnClick(false);
            }
            // The entries were created with Down false; their real state is set here, by the same
            // code that updates them after a click.
            RefreshViewLevelEntries(menu->ItemLinks());
            break;
        }
        case caButtonGroup: {
            TdxBarSubItem* menu = addSubMenu(GetResString(dxSBAR_CP_BUTTONGROUPMENU), false);
            static const wchar_t* const names[] = {L"bgpNone", L"bgpStart", L"bgpMember"};
            // Values 0 to 2 set the link's own group position. Values 3 and 4, added below, group
            // and ungroup the selected links.
            for (int value = 0; menu && value < 3; ++value)
                addEntry(menu->ItemLinks(), action, names[value],
                         {value, 0, true, link->ButtonGroup() == value, true, false});
            if (!menu) break;
            addEntry(menu->ItemLinks(), action, GetResString(dxSBAR_CP_BUTTONGROUP), {3, 0, true, false, false, true});
            addEntry(menu->ItemLinks(), action, GetResString(dxSBAR_CP_BUTTONUNGROUP), {4});
            break;
        }
        case caDistributed:
            addEntry(links, action, GetResString(dxSBAR_CP_DISTRIBUTED), {0, 0, true, link->Distributed(), true, false});
            break;
        case caBeginGroup:
            // The first link has nothing before it to be separated from, so the entry is disabled
            // at index 0.
            addEntry(links, action, GetResString(dxSBAR_CP_BEGINAGROUP),
                     {0, 0, link->Index() > 0, link->BeginGroup(), true, true});
            break;
        case caVisible:
            // Starts the menu group itself only when the begin-group entry, which otherwise does
            // so, is not offered.
            addEntry(links, action, GetResString(dxSBAR_CP_VISIBLE),
                     {0, 0, true, link->Visible(), true, !(actions & dxBarActionBit(caBeginGroup))});
            break;
        case caMostRecentlyUsed:
            addEntry(links, action, GetResString(dxSBAR_CP_MOSTRECENTLYUSED),
                     {0, 0, true, link->MostRecentlyUsed(), true, false});
            break;
        default: break;
        }
    }
}

// Derives the check marks from the link's present levels instead of flipping them, so they match
// whatever a click has changed.
void TdxBarDesignController::RefreshViewLevelEntries(TdxBarItemLinks* links) {
    TdxBarItemLink* link = PopupLink;
    if (!links || !link) return;
    const TdxBarItemRealViewLevels levels = link->ViewLevels();
    for (int i = 0; i < links->Count(); ++i) {
        auto* entry = dynamic_cast<TdxBarButton*>(links->GetItem(i)->Item());
        // Skips "All" and, in the detailed menu, the single-level commands, since these are not
        // check buttons.
        if (!entry || TagAction(entry) != caViewLevels || entry->ButtonStyle() != bsChecked) continue;
        const int value = TagValue(entry);
        const int level = EntryViewLevel(value);
        if (level < 0) continue;
        // A toggle is down when its bit is set, a single-level entry only when its bit is the sole
        // one. Levels 0b00101 put toggles 0 and 2 down but neither 6 nor 8; levels 0b00100 put 8
        // down.
        entry->SetDown(value < 5 ? (levels & (1u << level)) != 0 : levels == (1u << level));
    }
}

// Runs in two stages: actions that deal with the selection themselves return from the first
// switch, the others change the popup's link and are then repeated over the selection.
void TdxBarDesignController::PopupEntryClick(TObject* sender) {
    auto* entry = dynamic_cast<TdxBarItem*>(sender);
    if (!entry) return;
    const int action = TagAction(entry);
    const int value = TagValue(entry);
    TdxBarItemLink* link = PopupLink;
    switch (action) {
    case caDelete: DeleteSelected(false, false); return;
    case caDeleteItem: DeleteSelected(true, false); return;
    case caDeleteLink:
        // The link must not be used after Free, so control returns at once.
        if (link) link->Free();
        return;
    case caButtonGroup: ApplyButtonGroup(value); return;
    default: break;
    }
    if (!link) return;
    switch (action) {
    case caReset: link->SetUserDefine(0); break;
    case caSelectLink:
        if (TdxBarManager* manager = link->GetBarManager()) manager->ChangeSelection(link, 2);
        break;
    case caPaintStyle: link->SetUserPaintStyle(static_cast<TdxBarItemPaintStyle>(value)); break;
    case caPosition: link->SetPosition(static_cast<TdxBarItemPosition>(value)); break;
    case caViewLevels:
        ApplyViewLevels(value);
        // The submenu is still open after this click, so its marks are updated through the links
        // that hold the clicked entry.
        if (TdxBarItemLink* entryLink = entry->GetLinks(0)) RefreshViewLevelEntries(entryLink->GetItemLinks());
        break;
    // This and the other yes-or-no actions reverse the link's present state; their entry value is
    // 0 and is not used.
    case caDistributed: link->SetDistributed(!link->Distributed()); break;
    case caBeginGroup: link->SetBeginGroup(!link->BeginGroup()); break;
    case caVisible: link->SetVisible(!link->Visible()); break;
    case caMostRecentlyUsed: link->SetMostRecentlyUsed(!link->MostRecentlyUsed()); break;
    default: break;
    }
    // The link has to be changed first, because the selected objects receive only the action, not
    // the chosen value.
    ApplyToSelection(action);
}

void TdxBarDesignController::ApplyToSelection(int action) {
    TdxObjectList list;
    // Takes the selection from PopupManager; objects without the selection interface are passed
    // over.
    GetSelectables(PopupManager, &list);
    for (int i = 0; i < list.Count(); ++i)
        if (IdxBarSelectableItem* item = dxBarSelectionInterface(list.GetItem(i))) item->ExecuteSelectionAction(action);
}

void TdxBarDesignController::ApplyViewLevels(int value) {
    TdxBarItemLink* link = PopupLink;
    if (!link || value < 0 || value > 10) return;
    // Below 5 one bit is toggled, 5 sets all levels, and above 5 a single level replaces the rest.
    // From 0b00101, value 2 gives 0b00001 and value 8 gives 0b00100.
    if (value < 5)
        link->SetViewLevels(static_cast<TdxBarItemRealViewLevels>(link->ViewLevels() ^ (1u << value)));
    else if (value == 5)
        link->SetViewLevels(dxBarAllViewLevels);
    else
        link->SetViewLevels(static_cast<TdxBarItemRealViewLevels>(1u << (value - 6)));
}

void TdxBarDesignController::ApplyButtonGroup(int value) {
    TdxBarItemLink* link = PopupLink;
    if (!link) return;
    // Values 0 to 2 are positions and follow the usual route: change the link, then apply the
    // action to the selection.
    if (value <= 2) {
        link->SetButtonGroup(static_cast<TdxBarButtonGroupPosition>(value));
        ApplyToSelection(caButtonGroup);
        return;
    }
    TdxBarItemLinks* links = PopupLinks;
    if (!links) return;
    links->BeginUpdate();
    const TScopeGuard endUpdate([links] { links->EndUpdate(); });
    TdxBarItemLink* first = nullptr;
    // Walking backwards leaves first at the selected link with the lowest index. With links 1, 3
    // and 4 selected, all three become members and first ends at 1.
    for (int i = links->Count() - 1; i >= 0; --i) {
        TdxBarItemLink* each = links->GetItem(i);
        if (!each->IsSelected()) continue;
        each->SetButtonGroup(value == 3 ? bgpMember : bgpNone);
        first = each;
    }
    // The lowest selected link changes from member to start of the group. With nothing selected,
    // the popup's own link becomes the start; ungrouping then changes nothing.
    if (value == 3) (first ? first : link)->SetButtonGroup(bgpStart);
}

// Runs on the name edit's OnChange. A blank name closes the popup, shows a message and leaves the
// caption as it was.
void TdxBarDesignController::NameEditAccept(TObject* edit) {
    auto* item = dynamic_cast<TdxBarWindowItem*>(edit);
    if (!item) return;
    const std::wstring text = item->Text();
    if (text.empty()) {
        // The popup hides now and goes once the edit's key is over.
        if (Popup) Popup->CloseUp(dxBarCloseUpExecuted);
        dxBarShowMessage(GetResString(dxSBAR_COMMANDNAMECANNOTBEBLANK), MB_ICONERROR);
        return;
    }
    TdxBarItemLink* link = PopupLink;
    if (!link) return;
    TdxBarManager* manager = link->GetBarManager();
    // At design time the item itself is renamed, the action is applied to the selection and the
    // designer is told of the change. At run time only this link gets a user caption, and the item
    // keeps its own.
    if (manager && manager->IsDesigning()) {
        if (link->Item()) link->Item()->SetCaption(text);
        ApplyToSelection(caName);
        NotifyDesignerModified();
    } else {
        link->SetUserCaption(text);
    }
}
