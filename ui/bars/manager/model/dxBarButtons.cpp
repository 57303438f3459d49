/*
 * Keeps the state of bar buttons and large buttons: pressed or not within a group, the drop-down
 * menu, and the image indexes. Changes run through setters that compare, store, and then repaint
 * unless a form is loading; forms and Assign use the same setters, so the order of their calls
 * matters, with style before group and group before the pressed state. Buttons sharing a drop-down
 * menu share its link list, and the ini methods see that the list is stored once and found under
 * any of the sharers' names. The large button adds a small image index that can follow the large
 * one.
 */
#include "ui/bars/manager/model/dxBarButtons.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/filer.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/dxCore.h"

namespace {

// The stored names of the enumerations, in the order of their values.
const wchar_t* const ButtonStyleNames[] = {L"bsDefault", L"bsChecked", L"bsDropDown", L"bsCheckedDropDown"};
// A form stores these names, so their order must stay that of the enumeration.
const wchar_t* const PaintStyleNames[] = {L"psStandard", L"psCaption", L"psCaptionInMenu", L"psCaptionGlyph"};
const wchar_t* const GlyphLayoutNames[] = {L"glLeft", L"glRight", L"glTop", L"glBottom"};

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarButton
// ---------------------------------------------------------------------------

TdxBarButton::TdxBarButton(TComponent* owner) : TdxBarButtonLikeItem(owner) { SetUnclickAfterDoing(true); }

void TdxBarButton::SetButtonStyle(TdxBarButtonStyle value) {
    if (buttonStyle_ == value) return;
    buttonStyle_ = value;
    // The new style is already in place. If it is not a checked one, SetDown skips the group rule
    // and the button comes up; if it is, a group that needs a pressed button can keep this one
    // down.
    SetDown(false);
    if (!IsLoading()) {
        RepaintParentBars(7);
        NotifyChangeListeners();
    }
}

void TdxBarButton::SetGroupIndex(int value) {
    // Only a checked style can have a group. SetGroupIndex(2) on a bsDefault button stores 0, and
    // changing to bsChecked later does not bring the 2 back, so the style has to be set first.
    const int stored = dxBarIsCheckedStyle(buttonStyle_) ? value : 0;
    if (groupIndex_ == stored) return;
    groupIndex_ = stored;
    // The rule is tested against the new group. With AllowAllUp off, a pressed button comes up if
    // the new group already has a pressed one and stays down if it has none.
    SetDown(false);
}

void TdxBarButton::SetAllowAllUp(bool value) {
    if (allowAllUp_ == value) return;
    allowAllUp_ = value;
    // AllowAllUp belongs to the group, so a change is copied to its other buttons. Without a group
    // or a manager it stays with this button.
    if (groupIndex_ == 0 || !BarManager()) return;
    TdxBarManager* manager = BarManager();
    for (int i = 0; i < manager->GetItemCount(); ++i)
        if (auto* button = dynamic_cast<TdxBarButton*>(manager->GetItems(i));
            button && button != this && button->groupIndex_ == groupIndex_)
            button->allowAllUp_ = value;
}

void TdxBarButton::SetDropDownEnabled(bool value) {
    if (dropDownEnabled_ == value) return;
    dropDownEnabled_ = value;
    if (!IsLoading()) RepaintControls();
}

void TdxBarButton::SetLowered(bool value) {
    if (lowered_ == value) return;
    lowered_ = value;
    if (!IsLoading()) RepaintParentBars(7);
}

// The first other pressed button of the group in the manager's item order. The style is checked
// too, because a button changed to an unchecked style keeps its group index. Nil without a manager
// or for group 0.
TdxBarButton* TdxBarButton::FindGroupDownButton() {
    TdxBarManager* manager = BarManager();
    if (!manager || groupIndex_ == 0) return nullptr;
    for (int i = 0; i < manager->GetItemCount(); ++i)
        if (auto* button = dynamic_cast<TdxBarButton*>(manager->GetItems(i));
            button && button != this && dxBarIsCheckedStyle(button->buttonStyle_) &&
            button->groupIndex_ == groupIndex_ && button->down_)
            return button;
    return nullptr;
}

void TdxBarButton::SetDown(bool value) {
    if (value == down_) return;
    // A button without a checked style cannot be pressed; releasing it is still allowed.
    if (value && !dxBarIsCheckedStyle(buttonStyle_)) return;
    TdxBarButton* other = nullptr;
    // While a form loads the group rule is left out, since the other buttons of the group may not
    // have been read yet.
    if (!IsLoading() && dxBarIsCheckedStyle(buttonStyle_) && groupIndex_ != 0) {
        if (value)
            other = FindGroupDownButton();
        else if (!allowAllUp_ && !FindGroupDownButton())
            return;
    }
    // Must come before the other button is released. With A down and B pressed, B is marked first;
    // A's SetDown(false) then finds B down and goes through. In the reverse order, with AllowAllUp
    // off, A would find no other pressed button and refuse.
    down_ = value;
    if (IsLoading()) return;
    RepaintControls();
    if (other) other->SetDown(false);
}

// When a linked action supplies the checked state, the button's own value is not written to the
// form.
bool TdxBarButton::IsDownStored() { return !ActionLink() || !ActionLink()->IsCheckedLinked(); }

namespace {

// Whether links hold target, directly or through the links of their items.
bool LinksLeadTo(TdxBarItemLinks* links, TdxBarItem* target, std::vector<TdxBarItemLinks*>& seen) {
    // Lists already visited count as not leading to the target. This ends the walk on circular
    // menus and spares a second pass through a submenu reached by two ways.
    if (!links || std::find(seen.begin(), seen.end(), links) != seen.end()) return false;
    seen.push_back(links);
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItem* item = links->GetItem(i)->Item();
        // A link may have no item; it leads nowhere.
        if (!item) continue;
        if (item == target) return true;
        if (LinksLeadTo(dynamic_cast<TdxBarItemLinks*>(item->GetItemLinks()), target, seen)) return true;
    }
    return false;
}

}  // namespace

bool TdxBarButton::CanAddItemLink(TdxBarItem* item, std::wstring& errorText) {
    errorText.clear();
    // Without a drop-down menu there is no list to add to: the answer is no, with an empty error
    // text.
    if (!dropDownMenu_) return false;
    return dropDownMenu_->CanContainItem(item, errorText);
}

TdxBarSubMenuControl* TdxBarButton::GetDropDownMenuControl() const {
    return dropDownMenu_ ? dropDownMenu_->GetSubMenuControl() : nullptr;
}

void TdxBarButton::SetDropDownMenu(TdxBarCustomPopupMenu* value) {
    if (dropDownMenu_ == value) return;
    if (value) {
        std::vector<TdxBarItemLinks*> seen;
        // Checked before anything is changed, so the exception leaves the old menu in place. If
        // the menu holds a submenu that holds this button, the search finds the button through the
        // submenu and the menu is refused.
        if (LinksLeadTo(value->ItemLinks(), this, seen)) throw EdxException(GetResString(dxSBAR_RECURSIVEMENUS));
    }
    // The notification moves from the old menu to the new one; through it Notification clears the
    // pointer when the menu is destroyed.
    if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
    dropDownMenu_ = value;
    if (dropDownMenu_) dropDownMenu_->FreeNotification(this);
}

// The list belongs to the menu, so two buttons with the same menu return the same list.
// ItemsStoringLinks relies on that.
TPersistent* TdxBarButton::GetItemLinks() { return dropDownMenu_ ? dropDownMenu_->ItemLinks() : nullptr; }

void TdxBarButton::Notification(TComponent* component, TOperation operation) {
    TdxBarButtonLikeItem::Notification(component, operation);
    if (operation == opRemove && component == dropDownMenu_) dropDownMenu_ = nullptr;
}

void TdxBarButton::GetNewItemCaption(std::wstring& text) { text = GetResString(dxSBAR_NEWBUTTONCAPTION); }

TdxBarCustomizingActions TdxBarButton::AllowedActions() {
    TdxBarCustomizingActions actions = TdxBarButtonLikeItem::AllowedActions() | 0x40;
    if (IsDesigning()) actions |= 0x200;
    return actions;
}

namespace {

// No for a nil link or one without a list, so CanSelect then leaves the decision to the inherited
// answer.
bool OnToolbar(TdxBarItemLink* link) {
    TdxBarItemLinks* links = link ? link->GetItemLinks() : nullptr;
    return links && !links->IsMenuLinks();
}

}  // namespace

// On a toolbar the caption must show: the link's effective paint style
// names it, or the link's control shows it (a standard button without an
// image shows its caption). The control is asked what it shows rather than
// which paint style it takes: a large button shows its caption by
// ShowCaption whatever its paint style, and a caption on screen answers its
// accelerator.
bool TdxBarButton::CanSelect(TdxBarItemLink* link) {
    if (!TdxBarButtonLikeItem::CanSelect(link)) return false;
    if (!OnToolbar(link)) return true;
    const TdxBarItemPaintStyle style = link->PaintStyle();
    if (style == psCaption || style == psCaptionGlyph) return true;
    TdxBarItemControl* control = link->Control();
    // Asked only of a control that has a bar window; a link not shown anywhere is not selectable
    // by this path.
    return control && control->BarWindow() && (control->GetCaptionStructure() & dxBarShownCaption);
}

// Every link that does not set its own paint style shows the new one.
void TdxBarButton::PaintStyleChanged() {
    for (int i = 0; i < GetLinkCount(); ++i)
        if (TdxBarItemLink* link = GetLinks(i); link->Control() && !link->HasUserDefine(udPaintStyle))
            link->Control()->PaintStyleChanged();
}

void TdxBarButton::ClickIfAllowed() {
    // Toggled before the inherited click, so whatever the click runs sees the new state. SetDown
    // may refuse to release the last pressed button of a group; the click goes on all the same.
    if (GetEnabled() && dxBarIsCheckedStyle(buttonStyle_)) SetDown(!down_);
    TdxBarButtonLikeItem::ClickIfAllowed();
}

// The menu runs in the bar chain of the control's window, not in a loop of
// its own: the control's window goes on handling the input meanwhile.
void TdxBarButton::DropDown(TdxBarItemControl* control, int x, int y, bool byMouse) {
    TdxBarCustomPopupMenu* menu = dropDownMenu_;
    if (!menu || !control) return;
    TCustomdxBarControl* bar = control->BarWindow();
    menu->SetOwnerItemControl(control);
    // The owner control is set just for the opening call and what follows in this method. The
    // guard clears it on every way out, exceptions included, even though the menu may still be
    // open.
    const TScopeGuard clearOwner([menu] { menu->SetOwnerItemControl(nullptr); });
    TRect r{};
    bar->GetItemScreenRect(control, r);
    // From a menu window or a vertical bar the item's width is passed, otherwise its height; the
    // other one is 0. An item 80 wide and 22 high gives 80 and 0 in a menu, 0 and 22 on a
    // horizontal bar.
    const bool beside = bar->IsMenuWindow() || bar->IsVertical();
    const int width = beside ? r.right - r.left : 0;
    const int height = beside ? 0 : r.bottom - r.top;
    // The bar windows give no answer on whether a control's menus are
    // animated, and an item control keeps no drop-down direction of its
    // own: the menu opens from the item's rectangle in its own direction.
    menu->PopupWithOwner(x, y, width, height, true, &r, false, nullptr);
    TdxBarSubMenuControl* window = menu->GetSubMenuControl();
    // Without a menu window there is nothing to watch or select in.
    if (!window) return;
    // The control learns that its menu closed, whatever closed it.
    auto closed = window->OnCloseUp;
    // Wraps the handler already set and calls it last, with the same arguments. The control is
    // held by plain pointer, so it has to outlive the open menu.
    window->OnCloseUp = [closed, control](TObject* sender, std::uint8_t reason) {
        if (auto* button = dynamic_cast<TdxBarButtonControl*>(control); button && button->MenuOpen) {
            // Cleared before the repaint, so the button is drawn with its menu closed.
            button->MenuOpen = false;
            button->Repaint();
        }
        if (closed) closed(sender, reason);
    };
    // Opened by keyboard, the menu starts with its first selectable link selected; the mouse needs
    // no such starting point.
    if (!byMouse)
        if (TdxBarItemLink* first = window->ItemLinks()->FirstSelectableLink())
            if (first->Control()) window->SelectItemControl(first->Control());
}

// ---------------------------------------------------------------------------
// TdxBarButtonLikeItem: the own link list in the stored layout
// ---------------------------------------------------------------------------

std::vector<TdxBarButtonLikeItem*> TdxBarButtonLikeItem::ItemsStoringLinks(TdxBarItemLinks*& links) {
    // links is set even when the result is empty. An item without a name gets an empty result,
    // since section names are built from it.
    links = dynamic_cast<TdxBarItemLinks*>(GetItemLinks());
    if (!links || Name().empty()) return {};
    std::vector<TdxBarButtonLikeItem*> items;
    if (TdxBarManager* manager = BarManager())
        for (int i = 0; i < manager->GetItemCount(); ++i)
            if (auto* item = dynamic_cast<TdxBarButtonLikeItem*>(manager->GetItems(i));
                item && !item->Name().empty() && item->GetItemLinks() == links)
                items.push_back(item);
    // Reached when there is no manager or its list gave no match: the item then stands for itself.
    if (items.empty()) items.push_back(this);
    return items;
}

std::wstring TdxBarButtonLikeItem::StoredLinksSection(TCustomIniFile* iniFile, const std::wstring& baseSection,
                                                      TdxBarItemLinks*& links) {
    std::wstring first;
    for (TdxBarButtonLikeItem* item : ItemsStoringLinks(links)) {
        std::wstring section;
        item->GetLinksSectionName(baseSection, section);
        if (section.empty()) continue;
        // The default -1 tells a missing section from a stored empty list: 0 counts as stored. All
        // sharers are tried, because the layout may have been written while another of them came
        // first.
        if (iniFile->ReadInteger(section, L"ItemLinkCount", -1) >= 0) return section;
        if (first.empty()) first = section;
    }
    // Nothing stored: the first usable section name, or an empty string when there is none.
    // Callers that need stored data must check again.
    return first;
}

void TdxBarButtonLikeItem::WriteLinksToIni(TCustomIniFile* iniFile, const std::wstring& baseSection, bool registry) {
    TdxBarItemLinks* links = nullptr;
    const std::vector<TdxBarButtonLikeItem*> items = ItemsStoringLinks(links);
    // Only the first sharer writes. With three buttons on one menu the list is written once, under
    // the first button's name.
    if (items.empty() || items.front() != this) return;
    std::wstring section;
    GetLinksSectionName(baseSection, section);
    if (!section.empty()) links->WriteToIni(iniFile, section, registry);
}

void TdxBarButtonLikeItem::ReadLinksFromIni(TCustomIniFile* iniFile, const std::wstring& baseSection, bool registry) {
    TdxBarItemLinks* links = nullptr;
    const std::wstring section = StoredLinksSection(iniFile, baseSection, links);
    // The count is read again because StoredLinksSection also returns a section that holds
    // nothing. The current links are then left as they are.
    if (!section.empty() && iniFile->ReadInteger(section, L"ItemLinkCount", -1) >= 0)
        links->ReadFromIni(iniFile, section, registry);
}

void TdxBarButtonLikeItem::ReadLinksUsageFromIni(TCustomIniFile* iniFile, const std::wstring& baseSection) {
    TdxBarItemLinks* links = nullptr;
    const std::wstring section = StoredLinksSection(iniFile, baseSection, links);
    // Usage data comes only from the designed state, kept in memory.
    if (auto* designed = dynamic_cast<TMemIniFile*>(iniFile); !section.empty() && designed)
        links->ReadUsageFromDesignedState(designed, section);
}

void TdxBarButtonLikeItem::LoadSubLinksFromIni(TCustomIniFile* iniFile, const std::wstring& baseSection) {
    auto* links = dynamic_cast<TdxBarItemLinks*>(GetItemLinks());
    if (!links) return;
    // The items whose lists are being read, outermost first.
    static std::vector<TdxBarItem*> chain;
    // An item whose list is already being read is not entered again, which ends the descent when
    // lists lead back to it.
    if (std::find(chain.begin(), chain.end(), this) != chain.end()) return;
    chain.push_back(this);
    // Takes the item off the chain on an exception too; left there, its list would be skipped on
    // later loads.
    const TScopeGuard leave([] { chain.pop_back(); });
    // The list is read first: the usage data and the descent into sublists then work on the links
    // just read.
    ReadLinksFromIni(iniFile, baseSection, false);
    ReadLinksUsageFromIni(iniFile, baseSection);
    links->LoadSubLinksFromIni(iniFile, baseSection);
}

void TdxBarButton::GetLinksSectionName(const std::wstring& baseSection, std::wstring& name) {
    // A button named Save gets the base section followed by Button_Save. Renaming the button
    // therefore detaches it from a layout stored under its old name.
    name = baseSection + L"Button_" + Name();
}

void TdxBarButton::AssignTo(TPersistent* dest) {
    TdxBarItem::AssignTo(dest);
    // The pressed state goes over only to an action, as its checked state.
    if (auto* action = dynamic_cast<TCustomAction*>(dest)) action->SetChecked(Down());
}

void TdxBarButton::Assign(TPersistent* source) {
    TdxBarButtonLikeItem::Assign(source);
    auto* button = dynamic_cast<TdxBarButton*>(source);
    if (!button) return;
    // Style first, because SetGroupIndex stores 0 for an unchecked style.
    SetButtonStyle(button->buttonStyle_);
    SetGroupIndex(button->groupIndex_);
    SetAllowAllUp(button->allowAllUp_);
    SetCloseSubMenuOnClick(button->closeSubMenuOnClick_);
    SetDropDownEnabled(button->dropDownEnabled_);
    SetLowered(button->lowered_);
    SetPaintStyle(button->PaintStyle());
    // Last, since it needs the style and the group. Outside loading the group rule applies: a copy
    // of a pressed button in the same manager and group releases the source.
    SetDown(button->down_);
}

void TdxBarButton::DefinePublishedProperties(TFiler& filer) {
    TdxBarButtonLikeItem::DefinePublishedProperties(filer);
    // Written before GroupIndex, so a button being read for the first time still has group 0 here
    // and does not pass the value on to others.
    filer.DefineProperty(
        L"AllowAllUp", [this](TReader& r) { SetAllowAllUp(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(allowAllUp_); }, allowAllUp_);
    // Has to precede GroupIndex and Down: read under the default style, the group would be stored
    // as 0 and the pressed state ignored.
    filer.DefineProperty(
        L"ButtonStyle", [this](TReader& r) { SetButtonStyle(static_cast<TdxBarButtonStyle>(r.ReadEnum(ButtonStyleNames))); },
        [this](TWriter& w) { w.WriteEnum(buttonStyle_, ButtonStyleNames); }, buttonStyle_ != bsDefault);
    filer.DefineProperty(
        L"CloseSubMenuOnClick", [this](TReader& r) { SetCloseSubMenuOnClick(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(closeSubMenuOnClick_); }, !closeSubMenuOnClick_);
    filer.DefineProperty(
        L"DropDownEnabled", [this](TReader& r) { SetDropDownEnabled(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(dropDownEnabled_); }, !dropDownEnabled_);
    filer.DefineProperty(
        L"GroupIndex", [this](TReader& r) { SetGroupIndex(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(groupIndex_); }, groupIndex_ != 0);
    // After style and group. True is written only when no linked action supplies the state.
    filer.DefineProperty(
        L"Down", [this](TReader& r) { SetDown(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(down_); },
        down_ && IsDownStored());
    // Read through SetDropDownMenu, so the check for recursive menus covers stored forms as well.
    dxbarstored::DefineReference<TdxBarCustomPopupMenu>(filer, L"DropDownMenu", dropDownMenu_,
                                                        [this](TdxBarCustomPopupMenu* v) { SetDropDownMenu(v); });
    filer.DefineObjectProperty(L"Glyph", Glyph());
    filer.DefineProperty(
        L"ImageIndex", [this](TReader& r) { SetImageIndex(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(GetImageIndex()); }, IsImageIndexPropertyStored());
    filer.DefineObjectProperty(L"LargeGlyph", LargeGlyph());
    filer.DefineProperty(
        L"LargeImageIndex", [this](TReader& r) { SetLargeImageIndex(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(LargeImageIndex()); }, IsLargeImageIndexPropertyStored());
    filer.DefineProperty(
        L"Lowered", [this](TReader& r) { SetLowered(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(lowered_); }, lowered_);
    filer.DefineProperty(
        L"PaintStyle", [this](TReader& r) { SetPaintStyle(static_cast<TdxBarItemPaintStyle>(r.ReadEnum(PaintStyleNames))); },
        [this](TWriter& w) { w.WriteEnum(PaintStyle(), PaintStyleNames); }, PaintStyle() != psStandard);
    // Two conditions: there is a shortcut, and IsShortCutStored agrees that it is the button's own
    // to write.
    filer.DefineProperty(
        L"ShortCut", [this](TReader& r) { SetShortCut(static_cast<TShortCut>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(ShortCut()); }, ShortCut() != 0 && IsShortCutStored());
    // The constructor turns this on, so only false is written.
    filer.DefineProperty(
        L"UnclickAfterDoing", [this](TReader& r) { SetUnclickAfterDoing(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(UnclickAfterDoing()); }, !UnclickAfterDoing());
}

// ---------------------------------------------------------------------------
// TdxBarLargeButton
// ---------------------------------------------------------------------------

TdxBarLargeButton::TdxBarLargeButton(TComponent* owner) : TdxBarButton(owner) {
    // Matches the stored form below, which writes ShowCaption only when false.
    SetShowCaption(true);
    // The bitmap reports its changes through the callback, so drawing into the glyph has the same
    // effect as setting a new index.
    hotGlyph_.reset(dxBarCreateGlyphBitmap([this](TObject*) { HotGlyphChanged(); }));
}

// Released in the body, while the members that its change callback could reach still exist.
TdxBarLargeButton::~TdxBarLargeButton() { hotGlyph_.reset(); }

// Runs a step in which one index sets the other. The flag keeps the setters from answering each
// other and from counting the step as a value read from the form. It is cleared on an exception
// too, and calls must not be nested, as the inner one would clear it early.
template <class Step>
void TdxBarLargeButton::Synchronising(Step step) {
    syncing_ = true;
    const TScopeGuard done([this] { syncing_ = false; });
    step();
}

void TdxBarLargeButton::SetImageIndex(int value) {
    // Remembers that the form itself gave a small index, so that LargeGlyphChanged does not
    // overwrite it.
    if (IsLoading() && !syncing_) imageIndexRead_ = true;
    TdxBarButton::SetImageIndex(value);
    if (syncing_) return;
    // A form with just ImageIndex 4 gives the large index 4 as well, and the following stays on.
    // This does not happen once the form has said SyncImageIndex false.
    if (IsLoading() && LargeImageIndex() == -1 && (syncImageIndex_ || !syncImageIndexRead_))
        Synchronising([&] { SetLargeImageIndex(value); });
    else if (!syncImageIndexRead_)
        syncImageIndex_ = false;
}

void TdxBarLargeButton::SetLargeImageIndex(int value) {
    if (IsLoading() && !syncing_) largeImageIndexRead_ = true;
    if (LargeImageIndex() == value) return;
    TdxBarButton::SetLargeImageIndex(value);
    // The base tells the glyph change only outside loading; the
    // synchronisation runs while loading too.
    if (IsLoading()) LargeGlyphChanged();
}

void TdxBarLargeButton::SetSyncImageIndex(bool value) {
    if (IsLoading() && !syncing_) syncImageIndexRead_ = true;
    // The read flag above is set even when the value is unchanged, as it records that the form
    // spoke, not that something changed.
    if (syncImageIndex_ == value) return;
    syncImageIndex_ = value;
    // Turning the following on brings the small index into line at once.
    if (value) LargeGlyphChanged();
}

void TdxBarLargeButton::LargeGlyphChanged() {
    if (!syncing_ && syncImageIndex_) {
        // A small index read from the form is kept, and the following goes on only if both are
        // equal. With 3 read first the large index becomes 3 too; a stored large index of 7 then
        // ends the following and leaves 3 and 7.
        if (IsLoading() && imageIndexRead_)
            syncImageIndex_ = GetImageIndex() == LargeImageIndex();
        else
            Synchronising([this] { SetImageIndex(LargeImageIndex()); });
    }
    // The base hears of the change outside loading only, but the synchronisation above has run in
    // both cases.
    if (!IsLoading()) TdxBarButton::LargeGlyphChanged();
}

void TdxBarLargeButton::Loaded() {
    TdxBarButton::Loaded();
    // The flags describe one loading. If syncImageIndexRead_ stayed set, a later SetImageIndex
    // would no longer end the following.
    imageIndexRead_ = false;
    largeImageIndexRead_ = false;
    syncImageIndexRead_ = false;
}

void TdxBarLargeButton::SetAutoGrayScale(bool value) {
    if (autoGrayScale_ == value) return;
    autoGrayScale_ = value;
    RepaintControls();
}

void TdxBarLargeButton::SetGlyphLayout(TdxBarGlyphLayout value) {
    if (glyphLayout_ == value) return;
    glyphLayout_ = value;
    RepaintParentBars(7);
}

void TdxBarLargeButton::SetHeight(int value) {
    // Negative heights are ignored without an error, and the old height stays.
    if (value < 0 || height_ == value) return;
    height_ = value;
    RepaintParentBars(7);
}

void TdxBarLargeButton::SetHotImageIndex(int value) {
    if (hotImageIndex_ == value) return;
    hotImageIndex_ = value;
    // Takes the same path as a change of the hot bitmap.
    HotGlyphChanged();
}

bool TdxBarLargeButton::IsHotImageAssigned() {
    return BarManager() && HasImageInList(BarManager()->ImageOptions()->HotImages(), hotImageIndex_);
}

bool TdxBarLargeButton::IsLargeImageAssigned() {
    return BarManager() && HasImageInList(BarManager()->ImageOptions()->LargeImages(), LargeImageIndex());
}

bool TdxBarLargeButton::CanSelect(TdxBarItemLink* link) {
    // Stricter than the base on a toolbar: with psCaption and ShowCaption off the base says yes,
    // but the answer here is no. In menus ShowCaption plays no part.
    return TdxBarButton::CanSelect(link) && (!OnToolbar(link) || ShowCaption());
}

TdxBarCustomizingActions TdxBarLargeButton::AllowedActions() {
    // Takes out the 0x40 that TdxBarButton adds and leaves the other actions, 0x200 while
    // designing included.
    return static_cast<TdxBarCustomizingActions>(TdxBarButton::AllowedActions() & ~0x40);
}

void TdxBarLargeButton::Assign(TPersistent* source) {
    TdxBarButton::Assign(source);
    auto* button = dynamic_cast<TdxBarLargeButton*>(source);
    if (!button) return;
    SetAutoGrayScale(button->autoGrayScale_);
    SetGlyphLayout(button->glyphLayout_);
    SetHeight(button->height_);
    SetHotGlyph(button->hotGlyph_.get());
    SetHotImageIndex(button->hotImageIndex_);
    SetShowCaption(button->ShowCaption());
    SetWidth(button->Width());
    SetSyncImageIndex(button->syncImageIndex_);
    // The small index is copied only when the source does not follow its large one. SetImageIndex
    // outside loading would itself end the following just copied.
    if (!button->syncImageIndex_) SetImageIndex(button->GetImageIndex());
}

// The published ImageIndex is never stored: "ImageIndex" is written after
// the other properties, and only while it does not follow the large index.
void TdxBarLargeButton::DefinePublishedProperties(TFiler& filer) {
    TdxBarButton::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"AutoGrayScale", [this](TReader& r) { SetAutoGrayScale(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(autoGrayScale_); }, !autoGrayScale_);
    filer.DefineProperty(
        L"GlyphLayout", [this](TReader& r) { SetGlyphLayout(static_cast<TdxBarGlyphLayout>(r.ReadEnum(GlyphLayoutNames))); },
        [this](TWriter& w) { w.WriteEnum(glyphLayout_, GlyphLayoutNames); }, glyphLayout_ != glTop);
    filer.DefineProperty(
        L"Height", [this](TReader& r) { SetHeight(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(height_); }, height_ != 0);
    filer.DefineObjectProperty(L"HotGlyph", hotGlyph_.get());
    // -1 is the default and is not written; 0 is a valid index and is.
    filer.DefineProperty(
        L"HotImageIndex", [this](TReader& r) { SetHotImageIndex(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(hotImageIndex_); }, hotImageIndex_ != -1);
    filer.DefineProperty(
        L"ShowCaption", [this](TReader& r) { SetShowCaption(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(ShowCaption()); }, !ShowCaption());
    // Only false is written. Reading it also sets syncImageIndexRead_, on which the later
    // ImageIndex depends.
    filer.DefineProperty(
        L"SyncImageIndex", [this](TReader& r) { SetSyncImageIndex(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(syncImageIndex_); }, !syncImageIndex_);
    filer.DefineProperty(
        L"Width", [this](TReader& r) { SetWidth(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(Width()); }, Width() != 0);
}

void TdxBarLargeButton::DefineProperties(TFiler& filer) {
    TdxBarButton::DefineProperties(filer);
    // By the time this is read, SyncImageIndex false has been read, so SetImageIndex changes the
    // small index alone and the large one stays as it is, even at -1.
    filer.DefineProperty(
        L"ImageIndex", [this](TReader& r) { SetImageIndex(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(GetImageIndex()); }, !syncImageIndex_);
}
