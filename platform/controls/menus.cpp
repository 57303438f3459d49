/*
 * Keeps trees of menu items and the system's menus in step, and brings the user's choices back to
 * the items. The items hold the truth: a menu handle is made when first asked for, and a change to
 * an item refills the menu of its parent from the item list. Commands, opened sub-menus and short
 * cuts come back through TMenu, which searches its tree for the item and clicks it. Popup menus
 * share one hidden window that receives their messages. The registries of commands, items and
 * popup menus have no lock, so menus belong to one thread.
 */
#include "platform/controls/menus.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>

// ---------------------------------------------------------------------------
// Menu handles, commands, live items
// ---------------------------------------------------------------------------

namespace {

// Handles made by NewMenu and not yet ended by FreeMenuHandle.
std::atomic<int> g_liveMenus{0};

// Raises an error instead of returning null, and counts only a menu that was made. Such a handle
// must end in FreeMenuHandle, or the count stays too high.
HMENU NewMenu(bool popup) {
    HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
    if (!menu) RaiseLastOSError();
    ++g_liveMenus;
    return menu;
}

// Takes every entry out of menu without ending the sub-menus they open
// (those belong to their own items).
void DetachEntries(HMENU menu) {
    // The entries move up after each removal, so position 0 is taken as often as there were
    // entries. A count of -1 from an invalid handle removes nothing.
    for (int n = GetMenuItemCount(menu); n > 0; --n) RemoveMenu(menu, 0, MF_BYPOSITION);
}

// DestroyMenu also destroys the sub-menus still attached, whose handles other items hold; hence
// the entries are detached first.
void FreeMenuHandle(HMENU menu) {
    DetachEntries(menu);
    DestroyMenu(menu);
    --g_liveMenus;
}

// Command identifiers below the system's (0xF000 and up).
constexpr UINT kFirstCommand = 1;
// The identifiers fit the WORD that DispatchCommand takes. 0 is left out because TrackPopupMenu
// returns it when nothing was chosen.
constexpr UINT kLastCommand = 0xEFFF;

// The identifiers in use. NewCommand relies on the map refusing a second entry for one key; a
// command is looked up in the tree of its menu, not here.
std::map<UINT, TMenuItem*>& Commands() {
    static std::map<UINT, TMenuItem*> commands;
    return commands;
}

// Goes on from the last identifier given instead of taking the lowest free one, so the identifier
// of a deleted item is not reused at once. After 0xEFFF comes 1 again; identifiers still held are
// passed over, and the loop makes enough tries to reach each one before it gives up.
UINT NewCommand(TMenuItem* item) {
    static UINT next = kFirstCommand;
    auto& commands = Commands();
    for (UINT tries = 0; tries <= kLastCommand; ++tries) {
        UINT id = next;
        next = next >= kLastCommand ? kFirstCommand : next + 1;
        if (commands.emplace(id, item).second) return id;
    }
    throw EInvalidOperation(L"Too many menu items");
}

// Lets FromItemData tell whether a pointer that comes back from the system still is an item.
std::set<TMenuItem*>& LiveItems() {
    static std::set<TMenuItem*> items;
    return items;
}

// The popup menus that PopupListProc asks in turn, since their messages arrive at one shared
// window.
std::set<TPopupMenu*>& LivePopupMenus() {
    static std::set<TPopupMenu*> menus;
    return menus;
}

}  // namespace

int LiveMenuCount() { return g_liveMenus; }

// ---------------------------------------------------------------------------
// Captions
// ---------------------------------------------------------------------------

std::wstring StripHotkey(const std::wstring& text) {
    // Drops the accelerator marks and turns a doubled one into a single character: "&Save &&
    // E&xit" becomes "Save & Exit". A lone & at the end disappears.
    std::wstring result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&') {
            if (i + 1 < text.size() && text[i + 1] == L'&') result += L'&';
            ++i;
            if (i < text.size() && text[i] != L'&') result += text[i];
            continue;
        }
        result += text[i];
    }
    return result;
}

// Gives the character after the first single &, skipping doubled ones: "A && &B" gives B. Without
// one, or with the & at the very end, the result is 0.
wchar_t GetHotkey(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') return text[i + 1];
        ++i;
    }
    return 0;
}

bool IsAccel(wchar_t key, const std::wstring& caption) {
    wchar_t hotkey = GetHotkey(caption);
    // Compared without regard to case. The test for 0 keeps a caption without an accelerator from
    // matching a key of 0.
    return hotkey != 0 && AnsiSameText(std::wstring(1, hotkey), std::wstring(1, key));
}

// ---------------------------------------------------------------------------
// TMenuActionLink
// ---------------------------------------------------------------------------

TMenuActionLink::TMenuActionLink(TMenuItem* client) : TActionLink(client), client_(client) {}

// A property counts as linked while item and action have the same value, so one that was set on
// the item itself no longer follows the action. The setters below repeat this test when a new
// value arrives, which works only while the action still holds the old one: with "Open" on both,
// the item takes the new caption; with "Open file" on the item, it keeps its own.
bool TMenuActionLink::IsCaptionLinked() {
    return TActionLink::IsCaptionLinked() && client_->Caption() == CustomAction()->Caption();
}
bool TMenuActionLink::IsCheckedLinked() {
    return TActionLink::IsCheckedLinked() && client_->Checked() == CustomAction()->Checked();
}
bool TMenuActionLink::IsEnabledLinked() {
    return TActionLink::IsEnabledLinked() && client_->Enabled() == CustomAction()->Enabled();
}
bool TMenuActionLink::IsHintLinked() {
    return TActionLink::IsHintLinked() && client_->Hint() == CustomAction()->Hint();
}
bool TMenuActionLink::IsImageIndexLinked() {
    return TActionLink::IsImageIndexLinked() && client_->ImageIndex() == CustomAction()->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() {
    return TActionLink::IsShortCutLinked() && client_->ShortCut() == CustomAction()->ShortCut();
}
bool TMenuActionLink::IsVisibleLinked() {
    return TActionLink::IsVisibleLinked() && client_->Visible() == CustomAction()->Visible();
}

// Passed on without a test for a link, as is the group index: these overwrite what the item has.
void TMenuActionLink::SetAutoCheck(bool value) { client_->SetAutoCheck(value); }
void TMenuActionLink::SetCaption(const std::wstring& value) {
    if (IsCaptionLinked()) client_->SetCaption(value);
}
void TMenuActionLink::SetChecked(bool value) {
    if (IsCheckedLinked()) client_->SetChecked(value);
}
void TMenuActionLink::SetEnabled(bool value) {
    if (IsEnabledLinked()) client_->SetEnabled(value);
}
void TMenuActionLink::SetGroupIndex(int value) { client_->SetGroupIndex(value); }
void TMenuActionLink::SetHint(const std::wstring& value) {
    if (IsHintLinked()) client_->SetHint(value);
}
void TMenuActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) client_->SetImageIndex(value);
}
void TMenuActionLink::SetShortCut(TShortCut value) {
    if (IsShortCutLinked()) client_->SetShortCut(value);
}
void TMenuActionLink::SetVisible(bool value) {
    if (IsVisibleLinked()) client_->SetVisible(value);
}

// ---------------------------------------------------------------------------
// TMenuItem
// ---------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
    // The identifier stays with the item until its destructor, however often its entry is rebuilt.
    command_ = NewCommand(this);
    LiveItems().insert(this);
}

// The link goes first, so the action can no longer reach the item. The sub-items follow, and then
// the item leaves its parent, which rebuilds its menu without this entry while the sub-menu's
// handle still exists. Only after that is the handle destroyed.
TMenuItem::~TMenuItem() {
    actionLink_.reset();
    Clear();
    if (parent_) parent_->Remove(this);
    DestroyHandle();
    Commands().erase(command_);
    LiveItems().erase(this);
}

TMenuItem* TMenuItem::FromItemData(ULONG_PTR data) {
    // The pointer is only compared with the live items, not followed, so stale or foreign data
    // gives nullptr.
    auto* item = reinterpret_cast<TMenuItem*>(data);
    return LiveItems().count(item) ? item : nullptr;
}

void TMenuItem::SetCaption(const std::wstring& value) {
    if (caption_ == value) return;
    caption_ = value;
    Changed();
}

void TMenuItem::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    // The siblings are turned off by SetChecked(false), which does not get here again, so the
    // calls end after one round.
    if (value && radioItem_) TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetRadioItem(bool value) {
    if (radioItem_ == value) return;
    radioItem_ = value;
    if (checked_ && radioItem_) TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetGroupIndex(int value) {
    if (groupIndex_ == value) return;
    groupIndex_ = value;
    // The group is no part of the system's entry, so nothing is rebuilt for the item itself.
    if (checked_ && radioItem_) TurnSiblingsOff();
}

void TMenuItem::TurnSiblingsOff() {
    if (!parent_) return;
    // Only radio items of the same parent and group are touched; equal group numbers in another
    // sub-menu have no effect.
    for (TMenuItem* sibling : parent_->items_)
        if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->SetChecked(false);
}

void TMenuItem::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Changed();
}

void TMenuItem::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    Changed();
}

void TMenuItem::SetDefault(bool value) {
    if (default_ == value) return;
    if (value && parent_)
        for (TMenuItem* sibling : parent_->items_)
            if (sibling != this) sibling->default_ = false;
    default_ = value;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut value) {
    if (shortCut_ == value) return;
    shortCut_ = value;
    Changed();
}

void TMenuItem::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    Changed();
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(SListIndexError, {index});
    return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// Null is ignored, and an item that has a parent must be removed there first. The index is brought
// into 0 to Count, where Count appends.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) throw EInvalidOperation(L"Menu inserted twice");
    index = std::clamp(index, 0, Count());
    bool hadItems = !items_.empty();
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    RebuildHandle();
    // With its first sub-item this item turns from a command into one that opens a sub-menu, so
    // the parent must make its entry anew.
    if (!hadItems) Changed();
}

// The item's destructor takes it out of the list.
void TMenuItem::Delete(int index) { Items(index)->Free(); }

// Only unlinks the item, which lives on and may be inserted elsewhere; an item that is not in the
// list is ignored.
void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    RebuildHandle();
    // Without sub-items the entry opens nothing any more.
    if (items_.empty() && !menu_) {
        DestroyHandle();
        Changed();
    }
}

// Each freed item removes itself from items_ in its destructor, and that is what ends the loop.
void TMenuItem::Clear() {
    while (!items_.empty()) items_.back()->Free();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int value) {
    if (!parent_) return;
    TMenuItem* parent = parent_;
    // The value is the place the item has afterwards, so it is taken out before it is put in:
    // moving A in A, B, C, D to 2 leaves B, C, D and then gives B, C, A, D.
    value = std::clamp(value, 0, parent->Count() - 1);
    if (value == MenuIndex()) return;
    std::erase(parent->items_, this);
    parent->items_.insert(parent->items_.begin() + value, this);
    parent->RebuildHandle();
}

// Only the root item knows its menu, so the way leads up to it. A tree that belongs to no menu
// gives nullptr.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    while (item->parent_) item = item->parent_;
    return item->menu_;
}

// Searches depth first, an item before its own sub-items, and returns the first match. A short cut
// of 0 means none and does not match.
TMenuItem* TMenuItem::Find(UINT_PTR value, TFindItemKind kind) {
    for (TMenuItem* item : items_) {
        switch (kind) {
            case fkCommand:
                if (item->command_ == value) return item;
                break;
            case fkHandle:
                if (item->handle_ && reinterpret_cast<UINT_PTR>(item->handle_) == value) return item;
                break;
            case fkShortCut:
                if (item->shortCut_ != 0 && item->shortCut_ == value && item->visible_) return item;
                break;
        }
        if (TMenuItem* found = item->Find(value, kind)) return found;
    }
    // The item asked counts only in a search by handle. So DispatchPopup finds the root when the
    // popup menu itself opens, while a command search is about entries below it.
    if (kind == fkHandle && handle_ && reinterpret_cast<UINT_PTR>(handle_) == value) return this;
    return nullptr;
}

HMENU TMenuItem::Handle() {
    if (!handle_) {
        // The menu decides whether its root is a bar or a popup; sub-menus are popups. The handle
        // must be stored before RebuildHandle, which does nothing without one.
        handle_ = menu_ ? menu_->CreateRootHandle() : NewMenu(true);
        RebuildHandle();
    }
    return handle_;
}

void TMenuItem::DestroyHandle() {
    // The field is emptied before the handle is freed, so a second call does nothing.
    if (handle_) FreeMenuHandle(std::exchange(handle_, nullptr));
}

bool TMenuItem::IsOwnerDrawn() const {
    if (OnDrawItem) return true;
    TMenu* menu = GetParentMenu();
    return menu && menu->OwnerDraw();
}

// Empties the menu and fills it from the items again. Without a handle there is nothing to do,
// because Handle fills the menu when it makes it.
void TMenuItem::RebuildHandle() {
    if (!handle_ || (ComponentState() & csDestroying)) return;
    DetachEntries(handle_);
    UINT position = 0;
    for (TMenuItem* item : items_) {
        // A hidden item gets no entry, so positions and item indexes may differ: with A, a hidden
        // B, and C, the entry of C is at position 1.
        if (!item->visible_) continue;
        std::wstring text = item->caption_;
        // The tab makes the system put the short cut in a column of its own.
        if (item->shortCut_) text += L"\t" + ShortCutToText(item->shortCut_);
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
        if (item->IsLine()) {
            info.fType = MFT_SEPARATOR;
            if (item->IsOwnerDrawn()) info.fType |= MFT_OWNERDRAW;
        } else {
            if (item->radioItem_) info.fType |= MFT_RADIOCHECK;
            // An owner-drawn entry gets no text, which is why the system cannot find its
            // accelerator and MenuCharResult must.
            if (item->IsOwnerDrawn()) {
                info.fType |= MFT_OWNERDRAW;
            } else {
                info.fMask |= MIIM_STRING;
                info.dwTypeData = text.data();
            }
        }
        if (item->checked_) info.fState |= MFS_CHECKED;
        if (!item->enabled_) info.fState |= MFS_DISABLED;
        if (item->default_) info.fState |= MFS_DEFAULT;
        info.wID = item->command_;
        // Asking for the handle makes and fills the sub-menu if need be, so building the root
        // builds the visible tree below it.
        info.hSubMenu = item->items_.empty() ? nullptr : item->Handle();
        // Comes back in the owner-draw messages, where FromItemData turns it into the item again.
        info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
        InsertMenuItemW(handle_, position++, TRUE, &info);
    }
    if (menu_) menu_->MenuChanged();
}

void TMenuItem::Changed() {
    // The entry of an item lies in its parent's menu, so the parent rebuilds. For an item without
    // a parent nothing happens.
    if (parent_) parent_->RebuildHandle();
}

void TMenuItem::Click() {
    if (!enabled_) return;
    // The check changes before the handler runs, so the handler sees the new state. A checked
    // radio item stays checked when clicked again.
    if (autoCheck_ && !(radioItem_ && checked_)) SetChecked(!checked_);
    // A handler takes the place of the action: with OnClick set, the action is not executed from
    // here.
    if (OnClick)
        OnClick(this);
    else if (actionLink_ && actionLink_->Action())
        actionLink_->Execute(this);
}

void TMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height) {
    std::wstring text = StripHotkey(caption_);
    if (shortCut_) text += L"    " + ShortCutToText(shortCut_);
    // The two check widths leave room for the check column on the left and for the space DrawItem
    // keeps to the right of the short cut.
    width = canvas->TextWidth(text) + 2 * GetSystemMetrics(SM_CXMENUCHECK);
    if (TMenu* menu = GetParentMenu(); menu && menu->Images()) width += menu->Images()->Width();
    height = IsLine() ? GetSystemMetrics(SM_CYMENU) / 2 : GetSystemMetrics(SM_CYMENU);
    // The handler comes last: it receives the computed size and may change it.
    if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

void TMenuItem::DrawItem(TCanvas* canvas, TRect rect, bool selected) {
    // A handler draws the whole entry, background included; nothing of the standard look is added.
    if (OnDrawItem) {
        OnDrawItem(this, canvas, rect, selected);
        return;
    }
    canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
    canvas->FillRect(rect);
    if (IsLine()) {
        int y = (rect.top + rect.bottom) / 2;
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->MoveTo(rect.left, y);
        canvas->LineTo(rect.right, y);
        return;
    }
    int check = GetSystemMetrics(SM_CXMENUCHECK);
    TMenu* menu = GetParentMenu();
    // An index of -1, or one past the end of the list, draws no image. An image 16 high in an
    // entry from 0 to 20 starts at 2.
    if (TCustomImageList* images = menu ? menu->Images() : nullptr; images && imageIndex_ >= 0 && imageIndex_ < images->Count())
        images->Draw(canvas, rect.left + 2, (rect.top + rect.bottom - images->Height()) / 2, imageIndex_, enabled_);
    // Disabled goes before selected: a disabled entry under the highlight still has grey text.
    canvas->Font()->SetColor(!enabled_ ? clGrayText : selected ? clHighlightText : clMenuText);
    canvas->Brush()->SetStyle(bsClear);
    TRect r = rect;
    // The text starts after the wider of the check column and the images with their space: a check
    // of 15 and images of 16 give 22.
    r.left += menu && menu->Images() ? std::max(check, menu->Images()->Width() + 6) : check;
    std::wstring text = caption_;
    canvas->TextRect(r, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (shortCut_) {
        std::wstring keys = ShortCutToText(shortCut_);
        r.right -= GetSystemMetrics(SM_CXMENUCHECK);
        canvas->TextRect(r, keys, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
}

void TMenuItem::SetAction(TBasicAction* value) {
    // Taking the action away leaves caption, state and the other values as the action last set
    // them.
    if (!value) {
        if (actionLink_ && actionLink_->Action()) actionLink_->Action()->RemoveFreeNotification(this);
        actionLink_.reset();
        return;
    }
    if (Action() == value) return;
    if (!actionLink_) {
        actionLink_ = std::make_unique<TMenuActionLink>(this);
        // Made once for each link and used for later actions too, hence the comparison with the
        // action the link has now. The link belongs to the item, so the captured pointer holds as
        // long as the link does.
        actionLink_->OnChange = [this](TObject* sender) {
            if (actionLink_ && sender == actionLink_->Action()) ActionChange(sender, false);
        };
    }
    // Must come before SetAction, after which the link no longer knows the old action.
    if (actionLink_->Action()) actionLink_->Action()->RemoveFreeNotification(this);
    actionLink_->SetAction(value);
    value->FreeNotification(this);
    // While the item is being loaded, the action only fills what is still at its default.
    ActionChange(value, (ComponentState() & csLoading) != 0);
}

// Copies the properties of the action to the item. With checkDefaults a value that differs from
// the default is kept: a caption "Open" stays, an empty one is replaced. An action that is no
// TCustomAction has none of these properties and changes nothing.
void TMenuItem::ActionChange(TObject* sender, bool checkDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    if (!checkDefaults || caption_.empty()) SetCaption(action->Caption());
    if (!checkDefaults || !checked_) SetChecked(action->Checked());
    if (!checkDefaults || enabled_) SetEnabled(action->Enabled());
    if (!checkDefaults || hint_.empty()) SetHint(action->Hint());
    if (!checkDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
    if (!checkDefaults || shortCut_ == 0) SetShortCut(action->ShortCut());
    if (!checkDefaults || visible_) SetVisible(action->Visible());
    if (!checkDefaults || !autoCheck_) SetAutoCheck(action->AutoCheck());
    if (!checkDefaults || groupIndex_ == 0) SetGroupIndex(action->GroupIndex());
}

void TMenuItem::InitiateAction() {
    if (actionLink_) actionLink_->Update();
}

void TMenuItem::Loaded() {
    TComponent::Loaded();
    // Values read during loading are kept; the action supplies those still at their default.
    if (Action()) ActionChange(Action(), true);
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The action is going away, so the link must be dropped before its pointer becomes invalid.
    if (operation == opRemove && actionLink_ && component == actionLink_->Action()) SetAction(nullptr);
}

// ---------------------------------------------------------------------------
// TMenu
// ---------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) { items_->menu_ = this; }

TMenu::~TMenu() {
    // The items go while the menu still is a menu; they no longer tell it
    // of changes.
    items_->menu_ = nullptr;
    items_->Free();
}

void TMenu::SetImages(TCustomImageList* value) {
    if (images_ == value) return;
    if (images_) images_->RemoveFreeNotification(this);
    // Nothing is rebuilt, as the entries hold no images: MeasureItem and DrawItem ask the menu for
    // them.
    images_ = value;
    if (images_) images_->FreeNotification(this);
}

void TMenu::SetOwnerDraw(bool value) {
    if (ownerDraw_ == value) return;
    ownerDraw_ = value;
    items_->RebuildHandle();
}

void TMenu::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Keeps the menu from using an image list that is being destroyed.
    if (operation == opRemove && images_ && component == images_) images_ = nullptr;
}

bool TMenu::IsShortCut(TShortCut shortCut) {
    if (!shortCut) return false;
    TMenuItem* item = items_->Find(shortCut, fkShortCut);
    if (!item) return false;
    // The item and the sub-menus above it update their actions first.
    for (TMenuItem* p = item; p; p = p->Parent()) p->InitiateAction();
    // One disabled item on the way up blocks the short cut, as the user could not open that
    // sub-menu either. The result false tells the caller that the key was not used.
    for (TMenuItem* p = item; p; p = p->Parent())
        if (!p->Enabled()) return false;
    item->Click();
    return true;
}

// The result tells that the item belongs to this menu, not that something ran: a disabled item is
// found too, but its Click does nothing.
bool TMenu::DispatchCommand(WORD command) {
    TMenuItem* item = items_->Find(command, fkCommand);
    if (!item) return false;
    item->Click();
    return true;
}

bool TMenu::DispatchPopup(HMENU menu) {
    TMenuItem* item = items_->Find(reinterpret_cast<UINT_PTR>(menu), fkHandle);
    if (!item) return false;
    // The entries about to be seen update their actions before the sub-menu's own handler runs.
    // Count is read anew in each round, as an update may change the list.
    for (int i = 0; i < item->Count(); ++i) item->Items(i)->InitiateAction();
    // The root stands for the menu itself and is no entry that could be clicked.
    if (item != items_) item->Click();
    return true;
}

void TMainMenu::MenuChanged() {
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        // The system does not redraw a menu bar by itself after a change. Forms without a window
        // are passed over, since they have no bar to draw.
        if (form->Menu() == this && form->HandleAllocated()) DrawMenuBar(form->Handle());
    }
}

HMENU TMainMenu::CreateRootHandle() { return NewMenu(false); }

// ---------------------------------------------------------------------------
// Owner-drawn entries
// ---------------------------------------------------------------------------

bool MenuOwnerDrawMessage(TMessage& message) {
    if (message.Msg == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
        // Controls send the same message for their own items; false leaves those to the caller.
        if (measure->CtlType != ODT_MENU) return false;
        TMenuItem* item = TMenuItem::FromItemData(measure->itemData);
        if (!item) return false;
        // This message brings no device context, so the text is measured on the desktop's, in the
        // menu font.
        TDesktopCanvas canvas;
        canvas.SetFont(Screen->MenuFont());
        int width = 0, height = 0;
        item->MeasureItem(&canvas, width, height);
        // The fields are unsigned: a negative size from a handler would turn into a huge one, so
        // it becomes 0.
        measure->itemWidth = static_cast<UINT>(std::max(width, 0));
        measure->itemHeight = static_cast<UINT>(std::max(height, 0));
        message.Result = TRUE;
        return true;
    }
    if (message.Msg == WM_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
        if (draw->CtlType != ODT_MENU) return false;
        TMenuItem* item = TMenuItem::FromItemData(draw->itemData);
        if (!item) return false;
        TCanvas canvas;
        // The device context belongs to the system and must go back as it came. The guard below
        // does this even if a handler throws, and detaches the canvas before the state is
        // restored.
        int saved = SaveDC(draw->hDC);
        canvas.SetHandle(draw->hDC);
        canvas.SetFont(Screen->MenuFont());
        {
            const TScopeGuard release([&] {
                canvas.SetHandle(nullptr);
                RestoreDC(draw->hDC, saved);
            });
            item->DrawItem(&canvas, draw->rcItem, (draw->itemState & ODS_SELECTED) != 0);
        }
        message.Result = TRUE;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// TPopupMenu
// ---------------------------------------------------------------------------

namespace {

// A character typed into an open menu that matched no entry's text: the
// system knows no text of an owner-drawn entry, so its accelerator is found
// here. The only entry with that accelerator is chosen; of several, the
// first is selected.
LRESULT MenuCharResult(HMENU menu, wchar_t key) {
    // Works on the entries of the system's menu rather than on the items, because the answer must
    // name a position among the visible entries.
    const int count = GetMenuItemCount(menu);
    int first = -1;
    int matches = 0;
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA | MIIM_STATE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) continue;
        TMenuItem* item = TMenuItem::FromItemData(info.dwItemData);
        // Entries that are not live items of ours, disabled ones and those with another
        // accelerator do not count.
        if (!item || (info.fState & MFS_DISABLED) || !IsAccel(key, item->Caption())) continue;
        if (first < 0) first = position;
        ++matches;
    }
    if (first < 0) return MAKELRESULT(0, MNC_IGNORE);
    // With "&Save" as the only match, typing s runs it; with "&Save" and "&Send" it only selects
    // the first, and the user decides.
    return MAKELRESULT(first, matches == 1 ? MNC_EXECUTE : MNC_SELECT);
}

// The window that owns every popup menu while it is shown and hears its
// sub-menus open, its selection move and its owner-drawn entries.
LRESULT CALLBACK PopupListProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    // An exception must not pass through the system's code that called this procedure, so it ends
    // here and goes to the application.
    try {
        switch (msg) {
            case WM_INITMENUPOPUP:
                // Works on a copy, because DispatchPopup runs handlers that may create or destroy
                // popup menus; each menu is looked up again before it is used. The first one that
                // knows the handle ends the search.
                for (TPopupMenu* menu : std::vector<TPopupMenu*>(LivePopupMenus().begin(), LivePopupMenus().end()))
                    if (LivePopupMenus().count(menu) && menu->DispatchPopup(reinterpret_cast<HMENU>(wParam))) break;
                return 0;
            case WM_MENUSELECT: {
                TMenuItem* item = nullptr;
                // A high word of 0xFFFF reports that the menu has closed, and with MF_POPUP the
                // low word is a position, not a command. Both leave item null and so clear the
                // hint.
                if (HIWORD(wParam) != 0xFFFF && !(HIWORD(wParam) & MF_POPUP))
                    for (TPopupMenu* menu : LivePopupMenus())
                        if ((item = menu->FindItem(LOWORD(wParam), fkCommand))) break;
                Application->SetHint(item ? GetLongHint(item->Hint()) : std::wstring());
                return 0;
            }
            case WM_MEASUREITEM:
            case WM_DRAWITEM:
                // A message that belongs to no live item goes on to DefWindowProc.
                if (MenuOwnerDrawMessage(message)) return message.Result;
                break;
            case WM_MENUCHAR:
                return MenuCharResult(reinterpret_cast<HMENU>(lParam), static_cast<wchar_t>(LOWORD(wParam)));
            default: break;
        }
    } catch (...) {
        Application->HandleException(nullptr);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

HWND PopupListWindow() {
    // Made on first use and then kept. If the creation throws, the static stays unset and the next
    // call tries again.
    static HWND window = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &PopupListProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"AePopupList";
        // The result is not looked at: without the class the creation below fails and raises the
        // error.
        RegisterClassW(&wc);
        HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, L"AePopupList", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (!w) RaiseLastOSError();
        return w;
    }();
    return window;
}

}  // namespace

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) { LivePopupMenus().insert(this); }

// The menu leaves the list before the base destructor frees its items, so PopupListProc no longer
// asks it.
TPopupMenu::~TPopupMenu() { LivePopupMenus().erase(this); }

HMENU TPopupMenu::CreateRootHandle() { return NewMenu(true); }

void TPopupMenu::SetPopupComponent(TComponent* value) {
    if (popupComponent_ == value) return;
    if (popupComponent_) popupComponent_->RemoveFreeNotification(this);
    popupComponent_ = value;
    // The notification lets the menu forget the component when that is destroyed.
    if (popupComponent_) popupComponent_->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
    TMenu::Notification(component, operation);
    if (operation == opRemove && component == popupComponent_) popupComponent_ = nullptr;
}

void TPopupMenu::Popup(int x, int y) {
    // Set before OnPopup, so the handler already finds the new point.
    popupPoint_ = TPoint{x, y};
    if (OnPopup) OnPopup(this);
    // Only the first level is updated here; sub-menus follow in DispatchPopup as they open.
    for (int i = 0; i < Items()->Count(); ++i) Items()->Items(i)->InitiateAction();
    // With TPM_RETURNCMD the choice comes back as the result of the call instead of a WM_COMMAND
    // message to the owner.
    UINT flags = TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_RIGHTBUTTON;
    if (alignment_ == paRight) flags |= TPM_RIGHTALIGN;
    if (alignment_ == paCenter) flags |= TPM_CENTERALIGN;
    HWND owner = PopupListWindow();
    // Returns only after the menu has closed; meanwhile PopupListProc handles its messages.
    UINT command = static_cast<UINT>(TrackPopupMenu(Handle(), flags, x, y, 0, owner, nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    if (OnClose) OnClose(this);
    // The chosen item is clicked after OnClose has run. 0 means that the menu was left without a
    // choice.
    if (command) DispatchCommand(static_cast<WORD>(command));
}
