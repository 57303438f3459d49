/*
 * Runs the toolbars, menus, items and categories of one form as a single component, with their
 * look, options and stored layout. Construction checks the owner, lists the manager globally and
 * builds its parts. Setters then go through StyleChanged or RebuildBarWindows, and the outermost
 * EndUpdate lays out the bars marked changed. Flags in state_ tell nested calls which phase is
 * running. After reading, Loaded resolves links, places the bars, snapshots the design into
 * savedState_ and only then lays the user's stored layout over it. The global list serves the
 * lookups by window or component, and its first and last members switch the hooks on and off.
 */
#include "ui/bars/manager/model/dxBarManager.h"

#include "platform/controls/forms.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarMerging.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarPopupMenuLinks.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/messages/cxControls.h"

#include <algorithm>

// Optional callbacks for outside code. The added one runs once a manager is in the list, the
// removed one after it has been taken out, and a null pointer is skipped.
TdxBarManagerNotifyProc dxBarManagerAddedProc = nullptr;
TdxBarManagerNotifyProc dxBarManagerRemovedProc = nullptr;
TdxBarFormMappingProc dxBarFormMappingProc = nullptr;

namespace {

TdxBarManagerList* g_barManagerList = nullptr;

// Whether the manager lives in the form's window and, when its form is an MDI
// child, that child is the main form's active MDI child.
bool ManagerBelongsToForm(TdxBarManager* manager, TCustomForm* form) {
    if (!form || !form->HandleAllocated() || !dxBarManagerLivesIn(manager, form->Handle())) return false;
    TCustomForm* ownForm = dxBarFormOfManager(manager, bfkMainOrMDIChild);
    if (ownForm && IsMDIChildForm(ownForm))
        return ownForm->HandleAllocated() && ownForm->Handle() == dxBarActiveMDIChildWindow();
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarImageOptions
// ---------------------------------------------------------------------------

// Hears of the end of the image lists the options refer to.
class TdxBarImageOptions::TFreeNotifier : public TComponent {
public:
    // The base gets no owner, so the options alone decide how long the notifier lives. The back
    // pointer stays valid because the options hold the notifier as a member.
    explicit TFreeNotifier(TdxBarImageOptions* options) : TComponent(nullptr), options_(options) {}

    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // The component is passed on untested. ListFreed compares it with the slots, so the
        // removal of something that is not one of the lists has no effect.
        if (operation == opRemove) options_->ListFreed(component);
    }

private:
    TdxBarImageOptions* options_;
};

TdxBarImageOptions::TdxBarImageOptions(TdxBarManager* manager)
    : TdxBarPersistent(manager), notifier_(std::make_unique<TFreeNotifier>(this)) {
    // Each kind has its own change link, so a change can be told apart by kind. The handlers are
    // set later by the manager's constructor.
    for (auto& link : links_) link.reset(new TChangeLink());
}

// Lets go of the lists through SetImageListRef instead of SetImageList, so that
// OnLargeIconsChanged does not fire in the middle of destruction. The notifier still exists here,
// as members are destroyed after this body.
TdxBarImageOptions::~TdxBarImageOptions() {
    for (int kind = 0; kind < ImageListKindCount; ++kind)
        SetImageListRef(nullptr, lists_[kind], nullptr, notifier_.get());
}

void TdxBarImageOptions::SetImageList(TImageListKind kind, TCustomImageList* value) {
    if (lists_[kind] == value) return;
    SetImageListRef(value, lists_[kind], links_[kind].get(), notifier_.get());
    // Only the large list can alter GlyphSize, and only while both flags are set, so the other
    // kinds need no notification about size here.
    if (kind == ilLarge && largeIcons_ && useLargeImagesForLargeIcons_) LargeIconsChanged();
}

// The loop does not stop at the first match because the same list may be set for several kinds,
// and a slot left behind would point at a freed object.
void TdxBarImageOptions::ListFreed(TComponent* list) {
    for (int kind = 0; kind < ImageListKindCount; ++kind)
        if (lists_[kind] == list) SetImageList(static_cast<TImageListKind>(kind), nullptr);
}

// Copies through the setters rather than field by field, so each value that differs sends its own
// notification and an equal one stays silent. The lists themselves are shared with the source, not
// duplicated. A source of another type is left to the base class.
void TdxBarImageOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxBarImageOptions*>(source);
    if (!other) {
        TdxBarPersistent::Assign(source);
        return;
    }
    for (int kind = 0; kind < ImageListKindCount; ++kind)
        SetImageList(static_cast<TImageListKind>(kind), other->lists_[kind]);
    SetCacheGlyphs(other->cacheGlyphs_);
    SetImageListBkColor(other->imageListBkColor_);
    SetLargeIcons(other->largeIcons_);
    SetMakeDisabledImagesFaded(other->makeDisabledImagesFaded_);
    SetSmoothGlyphs(other->smoothGlyphs_);
    SetStretchGlyphs(other->stretchGlyphs_);
    SetUseLargeImagesForLargeIcons(other->useLargeImagesForLargeIcons_);
    SetUseLeftBottomPixelAsTransparent(other->useLeftBottomPixelAsTransparent_);
}

void TdxBarImageOptions::SetImageListBkColor(TColor value) {
    if (imageListBkColor_ == value) return;
    imageListBkColor_ = value;
    ImagesChanged();
}

void TdxBarImageOptions::SetLargeIcons(bool value) {
    if (largeIcons_ == value) return;
    largeIcons_ = value;
    LargeIconsChanged();
}

void TdxBarImageOptions::SetMakeDisabledImagesFaded(bool value) {
    if (makeDisabledImagesFaded_ == value) return;
    makeDisabledImagesFaded_ = value;
    ImagesChanged();
}

void TdxBarImageOptions::SetUseLargeImagesForLargeIcons(bool value) {
    if (useLargeImagesForLargeIcons_ == value) return;
    useLargeImagesForLargeIcons_ = value;
    ImagesChanged();
}

void TdxBarImageOptions::SetUseLeftBottomPixelAsTransparent(bool value) {
    if (useLeftBottomPixelAsTransparent_ == value) return;
    useLeftBottomPixelAsTransparent_ = value;
    ImagesChanged();
}

// Small icons are 16 wide. Large icons take the width of the large list if there is one and its
// use is switched on, otherwise 32. With a large list 48 wide the result is 48, and it drops to 32
// once that list is removed.
int TdxBarImageOptions::GlyphSize() const {
    if (!largeIcons_) return 16;
    return useLargeImagesForLargeIcons_ && LargeImages() ? LargeImages()->Width() : 32;
}

// True as long as one of the assigned lists is still being read from its stream. Empty slots are
// passed over.
bool TdxBarImageOptions::GetIsLoading() const {
    return std::any_of(std::begin(lists_), std::end(lists_),
                       [](TCustomImageList* list) { return list && list->HasState(csLoading); });
}

void TdxBarImageOptions::ImagesChanged() {
    if (OnImagesChanged) OnImagesChanged();
}

void TdxBarImageOptions::LargeIconsChanged() {
    if (OnLargeIconsChanged) OnLargeIconsChanged();
}

// ---------------------------------------------------------------------------
// TdxBarManager: construction and destruction
// ---------------------------------------------------------------------------

// The owner checks run before the component exists: a refused owner leaves
// nothing made and nothing listed.
TComponent* TdxBarManager::CheckedOwner(TComponent* owner) {
    // A null owner stands for the main form. If there is no main form either, the cast below
    // yields null and the bad-owner exception is raised.
    if (!owner) owner = Application->MainForm();
    if (!dynamic_cast<TWinControl*>(owner)) throw EdxException(GetResString(dxSBAR_BARMANAGERBADOWNER));
    // Keeps the rule of one manager for each owner control. dxBarFindManager relies on it, as it
    // returns the first manager whose owner matches.
    if (dxBarFindManager(owner)) throw EdxException(GetResString(dxSBAR_BARMANAGERMORETHANONE));
    return owner;
}

TdxBarManager::TdxBarManager(TComponent* owner) : TcxCustomComponent(CheckedOwner(owner)) {
    // A manager made as part of a form's design (inside the form's loading
    // bracket) counts as read from the form once, so its bars can be reset
    // to the design.
    if (IsLoading()) ++readStateCount_;
    dxBarRegisterManager(this);
    // Should a later step fail, the manager leaves the list again (the
    // members free themselves).
    TScopeGuard unregister([this] { dxBarUnregisterManager(this); });

    backgrounds_.reset(new TdxBarBackgrounds(this));
    lookAndFeel_.reset(new TcxLookAndFeel(this));
    lookAndFeel_->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { StyleChanged(); };
    SetStyle(bmsEnhanced);

    mdiSystemMenuItems_.reset(new TComponentList(true));
    mdiStateHelper_.reset(new TdxBarManagerMDIStateHelper(this));
    items_.reset(new TdxBarComponentList());
    categories_.reset(new TdxBarManagerCategories(this));
    popupMenus_.reset(new TComponentList(true));
    bars_.reset(new TdxBars(this));

    editFont_.reset(new TFont());
    font_.reset(new TFont());
    font_->OnChange = [this](TObject*) { FontChanged(); };
    groups_.reset(new TdxBarComponentList());
    ownedObjects_.reset(new TComponentList(true));
    // The open Customize dialog shows its changes on its help button.
    helpButtonGlyph_.reset(dxBarCreateGlyphBitmap([this](TObject*) { HelpButtonChanged(); }));
    themeNotificator_ = std::make_unique<TdxThemeChangedNotificator>();
    themeNotificator_->OnThemeChanged = [this] { StyleChanged(); };

    SetMostRecentItemsPercents(95);
    popupMenuLinks_.reset(new TdxBarPopupMenuLinks(this));
    // Must follow the creation of both fonts. When this switches the flag, font_ gets a new
    // handle, and its change handler runs FontChanged, which writes editFont_ and captionFont_.
    SetUseSystemFont(true);

    CreateBrushes();
    Office11AddRef();
    // Remembers that the reference was taken, so that the destructor gives back exactly this one.
    office11Referenced_ = true;
    RefreshDockColors();

    imageOptions_.reset(new TdxBarImageOptions(this));
    imageOptions_->OnLargeIconsChanged = [this] { LargeIconsChanged(); };
    // While loading, the rebuild is left out because Loaded places and restyles the bars at its
    // end. While destroying, there is nothing worth rebuilding.
    imageOptions_->OnImagesChanged = [this] {
        if (!IsLoading() && !IsDestroying()) RebuildBarWindows();
    };
    for (int kind = 0; kind < TdxBarImageOptions::ImageListKindCount; ++kind)
        imageOptions_->ChangeLink(static_cast<TdxBarImageOptions::TImageListKind>(kind))->OnChange =
            [this, kind](TObject*) { ImageListChanged(static_cast<TdxBarImageOptions::TImageListKind>(kind)); };
    // The snapshot of the designed layout exists at run time only. Without it SaveDesignedState
    // and ResetUsageData do nothing and GetSavedBarIndex answers -1.
    if (!IsDesigning()) savedState_.reset(new TMemIniFile(L""));

    if (TdxSystemInfo* info = dxSystemInfo()) {
        info->AttachListener(static_cast<IdxSystemInfoListener*>(this));
        listening_ = true;
    }
    // Called directly, since StyleChanged returns at once while the form loads and painter_ would
    // then stay empty until Loaded.
    CreatePainter();
    // From here on the destructor takes the manager off the list, so the guard must no longer do
    // it.
    unregister.Dismiss();
}

// The order of the teardown matters. Destroying comes first so that the steps below, such as
// SetCustomizing, EndUpdate and DesignerModified, see the state and leave out rebuilds and
// notifications. The system listener and the global list are left before the parts go, so that
// neither can reach a half-destroyed manager.
TdxBarManager::~TdxBarManager() {
    Destroying();
    HideHint();
    if (listening_)
        if (TdxSystemInfo* info = dxSystemInfo()) info->DetachListener(static_cast<IdxSystemInfoListener*>(this));
    dxBarUnregisterManager(this);
    themeNotificator_.reset();
    // With the destroying state set, this only clears the flag and has the service close the
    // Customize dialog. Menus, link lists and windows are not touched.
    SetCustomizing(false);
    FreeDragInfo();
    // Empties the collection while the options, fonts and items still exist. The collection object
    // itself is freed further down, after the items have gone.
    bars_->Clear();
    savedState_.reset();
    imageOptions_.reset();
    lookAndFeel_.reset();
    for (auto& brush : flatBrushes_) brush.Reset();
    themedToolbarBrush_.Reset();
    if (office11Referenced_) Office11Release();
    popupMenus_.reset();
    helpButtonGlyph_.reset();
    ownedObjects_.reset();
    // The groups and then the items go with their lists.
    for (TdxBarComponentList* list : {groups_.get(), items_.get()})
        while (list->Count() > 0) list->Last()->Free();
    groups_.reset();
    captionFont_.Reset();
    editFont_.reset();
    font_.reset();
    bars_.reset();
    dockControls_.Clear();
    mdiSystemMenuItems_.reset();
    mdiStateHelper_.reset();
    items_.reset();
    categories_.reset();
    // The links let go of their controls' window procedures.
    popupMenuLinks_.reset();
    backgrounds_.reset();
    // The design controller outlives every manager: it keeps no pointer to
    // this one, nor to its links and windows (last, as the teardown above
    // may have made this manager the popup's again).
    if (TdxBarDesignController* controller = dxBarExistingDesignController()) controller->ForgetManager(this);
}

// Copies the contents. The manager keeps its own links object and the caller keeps the one passed
// in.
void TdxBarManager::SetPopupMenuLinks(TdxBarPopupMenuLinks* value) { popupMenuLinks_->Assign(value); }

void TdxBarManager::Notification(TComponent* component, TOperation operation) {
    TcxCustomComponent::Notification(component, operation);
    // The null test is needed because notifications can arrive before the constructor has made the
    // links and after the destructor has freed them.
    if (operation == opRemove && popupMenuLinks_) popupMenuLinks_->RemoveComponent(component);
}

bool TdxBarManager::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

// Hands out the address of the base that implements the requested interface. Because obj is an
// untyped pointer, each case must cast to that very base first: under multiple inheritance the
// addresses differ, and a plain this would be called through the wrong table. Unknown ids go to
// the base class.
bool TdxBarManager::GetInterface(const TGUID& iid, void*& obj) {
    // A request for the root interface is answered with one fixed base, so that repeated requests
    // give the same address and can be compared for identity.
    if (iid == IdxSystemInfoListener::IID || iid == IInterface::IID) {
        obj = static_cast<IdxSystemInfoListener*>(this);
        return true;
    }
    if (iid == IdxBarHintSource::IID) {
        obj = static_cast<IdxBarHintSource*>(this);
        return true;
    }
    if (iid == IcxLookAndFeelContainer::IID) {
        obj = static_cast<IcxLookAndFeelContainer*>(this);
        return true;
    }
    if (iid == IcxHintContainer::IID) {
        obj = static_cast<IcxHintContainer*>(this);
        return true;
    }
    if (iid == IdxBarListener::IID) {
        obj = static_cast<IdxBarListener*>(this);
        return true;
    }
    if (iid == IdxSkinSupport::IID) {
        obj = static_cast<IdxSkinSupport*>(this);
        return true;
    }
    if (iid == IChildOwner::IID) {
        obj = static_cast<IChildOwner*>(this);
        return true;
    }
    // Here the answer is another object, the attached designer, not the manager. Without a
    // designer the request falls through to the base class.
    if (iid == IdxBarDesigner::IID && designer_) {
        obj = designer_;
        return true;
    }
    return TcxCustomComponent::GetInterface(iid, obj);
}

void TdxBarManager::ReadState(TReader& reader) {
    // Raised before the base class reads, so that code run during the reading already sees the new
    // count.
    ++readStateCount_;
    TcxCustomComponent::ReadState(reader);
}

void TdxBarManager::Loaded() {
    TcxCustomComponent::Loaded();
    if (IsUpdateLocked()) return;
    // While this flag is up DesignerModified ignores calls, so placing the bars as they were read
    // does not count as a change to the form.
    state_ |= sLoadingFinish;
    const TScopeGuard finished([this] { state_ &= ~sLoadingFinish; });
    // Has to come before the bars are placed and the design is saved, since both work with the
    // items that the links only find here.
    FinishLoadingLinks();
    // Each bar, marked as designed, takes the place and visibility it was
    // given while loading: its dock control, else its docking style, then
    // its visibility.
    {
        state_ |= sApplyingLoadedState;
        const TScopeGuard applied([this] { state_ &= ~sApplyingLoadedState; });
        for (int i = 0; i < bars_->Count(); ++i) {
            TdxBar* bar = bars_->Items(i);
            bar->SetPredefined(true);
            if (bar->loadedDockControl_)
                bar->SetDockControl(bar->loadedDockControl_);
            else if (!bar->DockControl())
                bar->SetDockingStyle(bar->loadedDockingStyle_);
            bar->SetVisible(bar->loadedVisible_);
        }
    }
    // The designed layout is kept before the user's layout replaces it.
    SaveDesignedState();
    // With both stores switched on, the registry is read first and the ini file second, so the ini
    // file wins wherever both hold a value.
    if (!IsDesigning()) {
        state_ |= sApplyingLoadedState;
        const TScopeGuard applied([this] { state_ &= ~sApplyingLoadedState; });
        try {
            if (storeInRegistry_) LoadFromRegistry(registryPath_);
            if (storeInIniFile_) LoadFromIniFile(iniFileName_);
        } catch (const std::exception&) {
            // A store that cannot be read never keeps the form from opening:
            // what was read stays, the rest stays as designed.
        }
    }
    // The categories' items-visible states apply once the bars are placed
    // and shown, so that AutoHideEmptyBars hides a bar they leave empty.
    BeginUpdate();
    {
        const TScopeGuard endUpdate([this] { EndUpdate(); });
        for (int i = 0; i < categories_->Count(); ++i)
            if (TdxBarCategoryData* data = categories_->Data(i))
                SetCategoryItemsVisible(i, data->loadedItemsVisible);
    }
    // A style chosen while loading takes effect now.
    StyleChanged();
    for (int i = 0; i < GetDockControlCount(); ++i)
        if (TWinControl* site = GetDockControls(i)) site->Realign();
    // Comes last because a Cancel answer leaves by way of Abort. By then the loading work is
    // finished, and the guard still clears the loading flag on the way out.
    if (IsDesigning()) CheckBrokenLinks();
}

// The links read with the items that own links and with the bars look up
// the items they name; at design time the items are then ordered by their
// categories (a stable exchange of neighbours).
void TdxBarManager::FinishLoadingLinks() {
    for (int i = 0; i < GetItemCount(); ++i)
        if (auto* links = dynamic_cast<TdxBarItemLinks*>(GetItems(i)->GetItemLinks())) links->Loaded();
    for (int i = 0; i < bars_->Count(); ++i)
        if (TdxBarItemLinks* links = bars_->Items(i)->ItemLinks()) links->Loaded();
    if (!IsDesigning()) return;
    // Passes over the items repeat until one of them exchanges nothing. Categories 2, 0, 1 become
    // 0, 2, 1 and then 0, 1, 2 within the first pass, and the second finds nothing to do. The
    // strict comparison leaves items of the same category in their order and also guarantees that
    // the loop ends.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < GetItemCount(); ++i)
            if (GetItems(i)->Category() > GetItems(i + 1)->Category()) {
                MoveItem(i + 1, i);
                swapped = true;
            }
    }
}

void TdxBarManager::CheckBrokenLinks() {
    // The links are collected first and freed only after the question. Freeing them during the
    // walk would shift the indexes that the walk uses.
    std::vector<TdxBarItemLink*> broken;
    auto collect = [&broken](TdxBarItemLinks* links) {
        if (!links) return;
        for (int i = 0; i < links->Count(); ++i)
            if (!links->GetItem(i)->Item()) broken.push_back(links->GetItem(i));
    };
    for (int i = 0; i < GetItemCount(); ++i) collect(dynamic_cast<TdxBarItemLinks*>(GetItems(i)->GetItemLinks()));
    for (int i = 0; i < bars_->Count(); ++i) collect(bars_->Items(i)->ItemLinks());
    if (broken.empty()) return;
    // Builds a dotted path for the message by putting each named owner in front, as in
    // Form1.dxBarManager1. Owners without a name are left out.
    std::wstring fullName = Name();
    for (TComponent* owner = Owner(); owner; owner = owner->Owner())
        if (!owner->Name().empty()) fullName = owner->Name() + L"." + fullName;
    const int answer = Application->MessageBox(
        fullName +
            L" has broken bar item links. These links are not associated with any bar item, and may cause "
            L"problems when creating a bar layout.\r\n\r\nDo you want to delete broken bar item links?",
        L"Varnholt", MB_YESNOCANCEL | MB_ICONWARNING);
    // Cancel raises the silent abort exception and so stops the caller too. No keeps the broken
    // links and simply returns.
    if (answer == IDCANCEL) Abort();
    if (answer != IDYES) return;
    for (TdxBarItemLink* link : broken) link->Free();
    DesignerModified();
}

// ---------------------------------------------------------------------------
// TdxBarManager: properties
// ---------------------------------------------------------------------------

void TdxBarManager::SetAutoAlignBars(bool value) {
    if (autoAlignBars_ == value) return;
    autoAlignBars_ = value;
    // An empty bracket is enough to realign the dock sites, which the outermost EndUpdate does.
    // Inside a bracket that is already open, the work waits for its end.
    BeginUpdate();
    EndUpdate();
}

void TdxBarManager::SetAutoHideEmptyBars(bool value) {
    if (autoHideEmptyBars_ == value) return;
    autoHideEmptyBars_ = value;
    // Clears only the marks. SetCategoryItemsVisible uses them to find the bars it hid and may
    // show again, so once they are gone it no longer brings such a bar back.
    if (!value)
        for (int i = 0; i < bars_->Count(); ++i) bars_->Items(i)->SetInternallyHidden(false);
}

void TdxBarManager::SetAutoDockColor(bool value) {
    if (autoDockColor_ == value) return;
    autoDockColor_ = value;
    RefreshDockColors();
}

// In automatic mode the owner's colour is read afresh on each call, so nothing has to be stored
// when it changes. The stored colour serves when the mode is off or there is no owner control.
TColor TdxBarManager::DockColor() const {
    if (autoDockColor_)
        if (TWinControl* owner = GetOwnerControl()) return owner->Color();
    return dockColor_;
}

void TdxBarManager::SetDockColor(TColor value) {
    // Choosing a colour ends the automatic mode. There is no test for an equal colour, because
    // even then the switch from automatic to fixed can change what is shown.
    autoDockColor_ = false;
    dockColor_ = value;
    RefreshDockColors();
}

void TdxBarManager::SetScaled(bool value) {
    if (scaled_ == value) return;
    scaled_ = value;
    // Only a font of the manager's own needs its height fitted. The system font is taken over
    // whole, height included.
    if (scaled_ && !useSystemFont_) SystemFontChanged();
}

void TdxBarManager::SetUseSystemFont(bool value) {
    if (useSystemFont_ == value) return;
    useSystemFont_ = value;
    // Switching the flag off changes nothing in the font. It stays as it is until somebody assigns
    // another.
    if (useSystemFont_) SystemFontChanged();
}

void TdxBarManager::SetButtonArrowWidth(int value) {
    // A width below 2 is ignored, not raised to 2, so the previous width stays in force. The width
    // for large buttons follows the same rule.
    if (value < 2 || buttonArrowWidth_ == value) return;
    buttonArrowWidth_ = value;
    RebuildBarWindows();
}

void TdxBarManager::SetLargeButtonArrowWidth(int value) {
    if (value < 2 || largeButtonArrowWidth_ == value) return;
    largeButtonArrowWidth_ = value;
    RebuildBarWindows();
}

// The main-menu bar shows its close button anew; a selected entry of it is
// unselected first, as its control is made again.
void TdxBarManager::SetFlatCloseButton(bool value) {
    if (flatCloseButton_ == value) return;
    if (TdxBarControl* window = dxBarToolbarWindow(mainMenuBar_); window && window->GetSelectedControl())
        window->SelectItemControl(nullptr);
    flatCloseButton_ = value;
    RebuildMainMenuWindow();
}

void TdxBarManager::SetShowCloseButton(bool value) {
    if (showCloseButton_ == value) return;
    showCloseButton_ = value;
    RebuildMainMenuWindow();
}

void TdxBarManager::RebuildMainMenuWindow() {
    // Only a window that already has a handle is rebuilt. While the main menu is hidden or not yet
    // built there is nothing to lay out.
    if (TdxBarControl* window = dxBarToolbarWindow(mainMenuBar_); window && window->HandleAllocated())
        window->RebuildBar(true);
}

void TdxBarManager::SetWaitForDockingTime(int value) {
    if (value >= 0) waitForDockingTime_ = value;
}

void TdxBarManager::SetMostRecentItemsPercents(std::uint8_t value) {
    mostRecentItemsPercents_ = std::min<int>(value, 100);
    // 100 percent must be handled apart: the factor in the loop below would be 0, the quotient
    // would never exceed 0 and the loop would not end.
    if (mostRecentItemsPercents_ == 100) {
        mostRecentlyUsedUseCount_ = 0;
        return;
    }
    // Looks for the smallest count at which the remaining percentage makes up one whole use in
    // integer division. At 95 percent, 19 * 5 / 100 is 0 and 20 * 5 / 100 is 1, so the result is
    // 20. At 0 percent the first try, 1 * 100 / 100, already gives 1.
    int count = 1;
    while (count * (100 - mostRecentItemsPercents_) / 100 <= 0) ++count;
    mostRecentlyUsedUseCount_ = count;
}

void TdxBarManager::SetNotDocking(TdxBarDockingStyles value) {
    if (notDocking_ == value) return;
    notDocking_ = value;
    StyleChanged();
}

void TdxBarManager::SetStyle(TdxBarManagerStyle value) {
    if (style_ == value) return;
    style_ = value;
    StyleChanged();
}

// Software\App becomes \Software\App\, and a path that already has both separators is returned
// unchanged. The closing one lets section names be appended directly and keeps the prefix test in
// SaveToCustomIniFile from matching a neighbour such as \Software\App2\. An empty path stays
// empty, which the callers take to mean no store.
std::wstring TdxBarManager::NormalizeRegistryPath(const std::wstring& path) {
    if (path.empty()) return path;
    std::wstring result = path;
    if (result.front() != L'\\') result.insert(result.begin(), L'\\');
    if (result.back() != L'\\') result.push_back(L'\\');
    return result;
}

// ---------------------------------------------------------------------------
// TdxBarManager: style and painter
// ---------------------------------------------------------------------------

namespace {

TdxBarManagerStyle StyleOfKind(TcxLookAndFeelKind kind) {
    switch (kind) {
        case lfFlat: return bmsEnhanced;
        case lfStandard: return bmsStandard;
        case lfUltraFlat: return bmsFlat;
        case lfOffice11: return bmsOffice11;
    }
    // Reached only by a kind that the switch does not list. It gets the same style as the flat
    // kind.
    return bmsEnhanced;
}

}  // namespace

// An explicit style is returned as it stands, even bmsXP without usable themes. Only the
// look-and-feel style is resolved, native themes before the kind. Skins play no part here, unlike
// in GetPaintStyle.
TdxBarManagerStyle TdxBarManager::GetEffectiveStyle() const {
    if (style_ != bmsUseLookAndFeel) return style_;
    if (lookAndFeel_->GetNativeStyle() && AreThemesUsable()) return bmsXP;
    return StyleOfKind(lookAndFeel_->GetKind());
}

TdxBarPaintStyle TdxBarManager::GetPaintStyle() const {
    switch (style_) {
        // Themes can be unavailable although the XP style is set, so the answer is worked out on
        // each call and falls back to the enhanced look.
        case bmsXP: return AreThemesUsable() ? bpsXP : bpsEnhanced;
        case bmsUseLookAndFeel:
            // The order decides: usable native themes win over a skin, and a skin wins over the
            // plain kind.
            if (lookAndFeel_->GetNativeStyle() && AreThemesUsable()) return bpsXP;
            if (lookAndFeel_->SkinPainter()) return bpsSkin;
            // This cast, like the one in the default branch, needs the paint styles to have the
            // same numeric values as the manager styles of the same look. Reordering one
            // enumeration without the other would pick the wrong painter.
            return static_cast<TdxBarPaintStyle>(StyleOfKind(lookAndFeel_->GetKind()));
        default: return static_cast<TdxBarPaintStyle>(style_);
    }
}

std::wstring TdxBarManager::GetPainterClassName() const {
    switch (GetPaintStyle()) {
        case bpsEnhanced: return L"TdxBarEnhancedPainter";
        case bpsFlat: return L"TdxBarFlatPainter";
        case bpsXP: return L"TdxBarXPPainter";
        case bpsOffice11: return L"TdxBarOffice11Painter";
        // The replaceable skin-painter class, which nothing in the program
        // replaces.
        case bpsSkin:
        case bpsStandard: break;
    }
    return L"TdxBarStandardPainter";
}

// The class is looked up by its registered name, so the answer is null when no class of that name
// has been registered. CreatePainter deals with that case.
TClass TdxBarManager::GetPainterClass() const { return GetClass(GetPainterClassName()); }

void TdxBarManager::StyleChanged() {
    // During loading nothing is done, as Loaded calls this again at its end. The sPainterUpdate
    // flag stops a style change raised by the steps below from starting a second round inside the
    // first.
    if (IsLoading() || (state_ & sPainterUpdate)) return;
    state_ |= sPainterUpdate;
    const TScopeGuard done([this] { state_ &= ~sPainterUpdate; });
    // The painter has to be new before the windows are updated, because they would otherwise
    // restyle themselves with the old one.
    CreatePainter();
    UpdateBarWindowsStyle();
    // The dialog's own manager follows this one's style: only the manager
    // being customized refreshes the dialog.
    if (customizing_ && dxBarCustomizingService()) dxBarCustomizingService()->UpdateCustomizingFormLook();
    RefreshDockColors();
}

void TdxBarManager::ApplyLookAndFeel(TcxLookAndFeel* lookAndFeel) const {
    if (!lookAndFeel) return;
    // The target is set back first, so that no setting of an earlier style, a skin name above all,
    // survives underneath the one applied below.
    lookAndFeel->Reset();
    lookAndFeel->SetSkinName(L"");
    switch (GetPaintStyle()) {
        case bpsSkin: lookAndFeel->Assign(lookAndFeel_.get()); break;
        case bpsFlat: lookAndFeel->ApplyStyle(lfsUltraFlat); break;
        case bpsXP: lookAndFeel->ApplyStyle(lfsNative); break;
        case bpsOffice11: lookAndFeel->ApplyStyle(lfsOffice11); break;
        case bpsStandard:
        case bpsEnhanced: lookAndFeel->ApplyStyle(lfsFlat); break;
    }
}

// The unchecked cast holds because CreatePainter makes nothing but TdxBarPainter or classes
// derived from it.
TdxBarPainter* TdxBarManager::DefaultPainter() const { return static_cast<TdxBarPainter*>(painter_.get()); }

void TdxBarManager::CreatePainter() {
    // A name that is not registered, or a class that is no bar painter, is replaced by the base
    // painter. Callers of DefaultPainter can therefore count on an object being there.
    TClass painterClass = GetPainterClass();
    if (!painterClass || !painterClass->InheritsFrom(TdxBarPainter::StaticClass()))
        painterClass = TdxBarPainter::StaticClass();
    // The new painter is made before the old one goes, so that it is always
    // another object.
    TObjectPtr<TObject> painter(painterClass->Create());
    // After the exchange the local variable holds the old painter and frees it on return, when the
    // new one is already in place.
    painter_.swap(painter);
}

// ---------------------------------------------------------------------------
// TdxBarManager: colours and fonts
// ---------------------------------------------------------------------------

namespace {

// Each channel of the colour's RGB value mapped through f.
template <class F>
TColor MapChannels(TColor color, F f) {
    // System colours such as clBtnFace are indexes, not channel values, so they must be resolved
    // to RGB before the bytes are taken apart.
    const COLORREF rgb = ColorToRGB(color);
    return RGB(f(GetRValue(rgb)), f(GetGValue(rgb)), f(GetBValue(rgb)));
}

}  // namespace

TWinControl* TdxBarManager::DockControlAt(int index) const {
    // The list stores bare pointers. The way back leads through TObject, so entries have to be put
    // in as TObject pointers to windowed controls.
    return static_cast<TWinControl*>(static_cast<TObject*>(dockControls_.Items(index)));
}

void TdxBarManager::CreateBrushes() {
    // The border is the shadow colour at 80 percent, so a channel of 160 becomes 128. The face
    // moves 16 percent of the way to white: a channel of 200 gains MulDiv(55, 16, 100), which
    // rounds to 9, and becomes 209. Both results are then matched to a colour the screen can show.
    flatColors_[fcBorder] =
        GetNearestScreenColor(MapChannels(clBtnShadow, [](int c) { return MulDiv(c, 8, 10); }));
    flatColors_[fcFace] =
        GetNearestScreenColor(MapChannels(clBtnFace, [](int c) { return c + MulDiv(255 - c, 16, 100); }));
    flatColors_[fcPressed] = GetNearestScreenColor(MixSystemColors(11, 9, 73));
    flatColors_[fcPressedSelected] = GetNearestScreenColor(MixSystemColors(14, 44, 40));
    flatColors_[fcLightHighlight] = GetNearestScreenColor(MixSystemColors(-2, 30, 72));
    // Reset releases the brush of the previous call. This matters because the method runs again
    // with each change of the system colours.
    for (int i = 0; i < FlatColorCount; ++i) flatBrushes_[i].Reset(CreateSolidBrush(flatColors_[i]));
    themedToolbarBrush_.Reset(AreThemesUsable() ? CreateSolidBrush(ColorToRGB(dxBarThemedToolbarFill())) : nullptr);
}

void TdxBarManager::SysColorChanged() {
    // A brush keeps the colour it was made with, so the brushes are made anew before the dock
    // sites are refreshed.
    CreateBrushes();
    Office11RefreshColors();
    RefreshDockColors();
}

void TdxBarManager::FontChanged() {
    // A change that does not come from SystemFontChanged means that somebody has set a font of
    // their own, and that ends the use of the system font.
    if (!internalFontChange_) useSystemFont_ = false;
    // Fitting the height alters font_ once more. The handler is taken off for that time, as it
    // would otherwise call this method from within itself, and the guard puts it back even if an
    // exception passes through.
    if (scaled_) {
        auto handler = std::move(font_->OnChange);
        font_->OnChange = nullptr;
        const TScopeGuard restore([&] { font_->OnChange = std::move(handler); });
        SystemFontChanged();
    }
    // Follows the height adjustment, so that the edit and caption fonts are derived from the final
    // size.
    dxBarAssignFont(font_.get(), editFont_.get(), scaled_);
    captionFont_ = dxBarCreateCaptionFont(font_.get(), useSystemFont_);
    // No list of system-font-changed handlers exists to be told here: no
    // object of the library asks to hear of the manager's font beyond the
    // bars and popup menus below.
    // Every bar and popup menu takes the font unless it has its own; a bar
    // with its own font measures itself again.
    if (bars_)
        for (int i = 0; i < bars_->Count(); ++i) {
            TdxBar* bar = bars_->Items(i);
            if (!bar->UseOwnFont())
                bar->TakeManagerFont();
            else
                bar->RefreshWindowFont();
        }
    for (int i = 0; popupMenus_ && i < popupMenus_->Count(); ++i)
        if (auto* menu = dynamic_cast<TdxBarCustomPopupMenuComponent*>(popupMenus_->Items(i)); menu && !menu->UseOwnFont())
            menu->TakeManagerFont();
}

void TdxBarManager::SystemFontChanged() {
    TdxSystemInfo* info = dxSystemInfo();
    if (!info) return;
    const LOGFONTW& menuFont = info->NonClientMetrics().lfMenuFont;
    if (useSystemFont_) {
        // Tells FontChanged that this change is the manager's own. Without the flag, taking the
        // system font would at once switch useSystemFont_ off again.
        internalFontChange_ = true;
        const TScopeGuard done([this] { internalFontChange_ = false; });
        font_->SetHandle(CreateFontIndirectW(&menuFont));
    } else if (scaled_) {
        // A font chosen by the user keeps its face and style and takes only the height of the menu
        // font. If neither flag is set the font is left alone.
        font_->SetHeight(menuFont.lfHeight);
    }
}

void TdxBarManager::Changed(int parameter) {
    TWinControl* owner = GetOwnerControl();
    // Leaves early when the owner is missing or going away, when the manager belongs to the
    // Customize dialog, and when the bars do not exist, as during construction and teardown.
    if (!owner || owner->HasState(csDestroying) || OwnerIsCustomizeDialog() || !bars_) return;
    // SPI_SETNONCLIENTMETRICS; the work-area change (SPI_SETWORKAREA) moves
    // floating bars into the work area.
    if (parameter == SPI_SETNONCLIENTMETRICS) SystemFontChanged();
    if (parameter == SPI_SETWORKAREA) FitFloatingBarsIntoWorkArea();
}

// The items that show an image of the changed list take it again, all
// within one update bracket.
void TdxBarManager::ImageListChanged(TdxBarImageOptions::TImageListKind kind) {
    if (IsLoading() || IsDestroying()) return;
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    for (int i = 0; i < GetItemCount(); ++i) {
        TdxBarItem* item = GetItems(i);
        switch (kind) {
            case TdxBarImageOptions::ilImages:
            case TdxBarImageOptions::ilHot:
            case TdxBarImageOptions::ilDisabled:
                // A negative index means that the item shows no image of the list, so it has
                // nothing to fetch again. The large lists below are tested against the large index
                // instead.
                if (item->GetImageIndex() >= 0) item->GlyphChanged();
                break;
            case TdxBarImageOptions::ilLarge:
            case TdxBarImageOptions::ilDisabledLarge:
                if (item->LargeImageIndex() >= 0) item->LargeGlyphChanged();
                break;
            default: break;
        }
    }
}

void TdxBarManager::LargeIconsChanged() {
    DesignerModified();
    if (IsLoading() || IsDestroying()) return;
    OptionsChanged();
    // The glyphs change size, and with them the item controls and the bars.
    RebuildBarWindows();
}

namespace {

// Gives field the value; true when that changed it.
template <class T>
bool ChangeValue(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

void TdxBarManager::OptionsChanged() {
    if (customizing_ && dxBarCustomizingService()) dxBarCustomizingService()->UpdateCustomizingFormOptions();
}

void TdxBarManager::HelpButtonChanged() {
    if (customizing_ && dxBarCustomizingService()) dxBarCustomizingService()->UpdateCustomizingFormHelpButton();
}

void TdxBarManager::SetShowHelpButton(bool value) {
    if (ChangeValue(showHelpButton_, value)) HelpButtonChanged();
}

void TdxBarManager::SetMenuAnimations(TdxBarMenuAnimations value) {
    if (ChangeValue(menuAnimations_, value)) OptionsChanged();
}

void TdxBarManager::SetMenusShowRecentItemsFirst(bool value) {
    if (ChangeValue(menusShowRecentItemsFirst_, value)) OptionsChanged();
}

void TdxBarManager::SetShowFullMenusAfterDelay(bool value) {
    if (ChangeValue(showFullMenusAfterDelay_, value)) OptionsChanged();
}

void TdxBarManager::SetShowHint(bool value) {
    if (ChangeValue(showHint_, value)) OptionsChanged();
}

void TdxBarManager::SetShowShortCutInHint(bool value) {
    if (ChangeValue(showShortCutInHint_, value)) OptionsChanged();
}

// ---------------------------------------------------------------------------
// TdxBarManager: update locking and designer notification
// ---------------------------------------------------------------------------

void TdxBarManager::SetRedraw(bool redraw) {
    // Hidden sites must be left out: turning redraw on gives a window the visible style, which
    // would bring a hidden site onto the screen without its control knowing.
    for (int i = 0; i < dockControls_.Count(); ++i) {
        TWinControl* dockControl = DockControlAt(i);
        if (dockControl->Visible() && dockControl->HandleAllocated())
            SendMessageW(dockControl->Handle(), WM_SETREDRAW, redraw, 0);
    }
}

void TdxBarManager::BeginUpdate(bool lockRedraw) {
    // The count rises on each call, but only the outermost one can stop painting. A nested call
    // that asks for the redraw lock inside a bracket opened without it does not get one.
    if (lockUpdate_++ == 0 && lockRedraw) SetRedraw(false);
}

// The windows of the bars marked changed (a rebuild that the bracket held
// back, or a property set inside it) are laid out again; without
// refreshChangedOnly every other toolbar window repaints too.
void TdxBarManager::EndUpdate(bool refreshChangedOnly, bool redraw) {
    // A call without a matching BeginUpdate is ignored, so the count cannot fall below zero.
    if (lockUpdate_ == 0) return;
    // Inner ends only lower the count. While the manager is being destroyed even the outermost end
    // leaves painting off and lays nothing out.
    if (--lockUpdate_ > 0 || IsDestroying()) return;
    // Painting has to be on again before the layout below, or the repaints that it causes would be
    // lost.
    if (redraw) SetRedraw(true);
    RelayoutChangedSubMenu();
    std::vector<TdxBar*> unchanged;
    for (int i = 0; bars_ && i < bars_->Count(); ++i) {
        TdxBar* bar = bars_->Items(i);
        // The mark is read and cleared before the window is looked at, so a bar without a window
        // does not carry it into the next bracket.
        const bool changed = bar->ChangedMark();
        bar->SetChangedMark(false);
        TdxBarControl* window = dxBarToolbarWindow(bar);
        if (!window || !window->HandleAllocated()) continue;
        if (!changed) {
            unchanged.push_back(bar);
            continue;
        }
        window->RebuildBar(false);
        // The window's own layout steps may mark it again as they run.
        bar->SetChangedMark(false);
    }
    for (int i = 0; i < dockControls_.Count(); ++i) {
        TWinControl* dockControl = DockControlAt(i);
        if (dockControl->Visible() && dockControl->HandleAllocated()) {
            dockControl->Realign();
            SendMessageW(dockControl->Handle(), WM_NCPAINT, 0, 0);
        }
    }
    if (refreshChangedOnly) return;
    // The window is looked up again instead of being remembered, since the rebuilds and
    // realignments above may have removed or replaced it.
    for (TdxBar* bar : unchanged)
        if (TdxBarControl* window = dxBarToolbarWindow(bar); window && window->HandleAllocated())
            window->RepaintWithFrame();
}

// Closes a bracket without any layout. The marks of changed bars stay set, so the next outermost
// EndUpdate still rebuilds those bars.
void TdxBarManager::CancelUpdate(bool redraw) {
    if (lockUpdate_ == 0) return;
    if (--lockUpdate_ == 0 && redraw) SetRedraw(true);
}

void TdxBarManager::DesignerModified() {
    if ((state_ & sLoadingFinish) || IsDestroying()) return;
    // While locked, a change is only noted, and the release of the lock passes it on as a single
    // call however many there were.
    if (designerModifiedLock_ > 0) {
        designerModifiedPending_ = true;
        return;
    }
    modified_ = true;
    // At design time the bar design controller tells the form's designer
    // (while not updating, finishing loading or restoring bars and no image
    // list loads); the program never designs.
}

void TdxBarManager::LockDesignerModified(bool lock, bool notifyIfPending) {
    if (lock) {
        // Only the outermost lock clears the note, so that changes from before it are not reported
        // at its end. Nested locks leave it alone, or they would lose changes already made inside
        // the outer one.
        if (designerModifiedLock_++ == 0) designerModifiedPending_ = false;
        return;
    }
    if (designerModifiedLock_ == 0) return;
    if (--designerModifiedLock_ == 0 && notifyIfPending && designerModifiedPending_) {
        // Cleared before the call, so that a change made while the notification runs is not
        // confused with the one being reported.
        designerModifiedPending_ = false;
        DesignerModified();
    }
}

void TdxBarManager::RelayoutChangedSubMenu() {
    // The field is emptied before the rebuild. A sub menu that is marked while Rebuild runs is
    // thereby kept for the next update and not wiped out afterwards.
    TCustomdxBarControl* menu = changedSubMenu_;
    changedSubMenu_ = nullptr;
    if (!menu || menu->IsDestroying() || !menu->HandleAllocated()) return;
    menu->Rebuild();
    menu->Invalidate();
}

// ---------------------------------------------------------------------------
// TdxBarManager: queries
// ---------------------------------------------------------------------------

bool TdxBarManager::OwnerIsMDIChild(bool recursive) const {
    // The recursive form looks for the form around the owner control, which also covers a manager
    // placed on a frame. The plain form asks the direct owner only.
    if (recursive) return IsMDIChildForm(dxBarFormOfManager(const_cast<TdxBarManager*>(this), bfkMainOrMDIChild));
    return IsMDIChildForm(Owner());
}

bool TdxBarManager::IsOwnerVisible() const {
    TWinControl* owner = GetOwnerControl();
    if (!owner || !owner->HandleAllocated() || !IsWindowVisible(owner->Handle())) return false;
    // IsWindowVisible takes hidden parents into account but calls a minimized window visible, so
    // each level up to the first window that is not a child is tested for being minimized. The
    // test stands before the break so that this topmost window is covered too.
    for (HWND wnd = owner->Handle(); wnd; wnd = GetParent(wnd)) {
        if (IsIconic(wnd)) return false;
        if (!IsChildStyleWindow(wnd)) break;
    }
    return true;
}

TdxBarManager* TdxBarManager::GetParentManager() const {
    TWinControl* owner = GetOwnerControl();
    if (!owner || !owner->HandleAllocated()) return nullptr;
    // The search starts at the parent window, because starting at the owner itself would find this
    // manager.
    const HWND parent = GetParent(owner->Handle());
    return parent ? dxBarManagerOfComponent(FindControl(parent)) : nullptr;
}

std::wstring TdxBarManager::GetUniqueItemName(TClass itemClass) {
    std::wstring base = itemClass->ClassName();
    // The leading T of the class name is dropped, so TdxBarButton leads to dxBarButton1, then
    // dxBarButton2 and so on until a number is free. At run time only the manager's items are
    // compared, regardless of case.
    if (!base.empty() && (base.front() == L'T' || base.front() == L't')) base.erase(0, 1);
    if (IsDesigning() && designer_) {
        std::wstring name;
        designer_->MakeUniqueName(base, name);
        return name;
    }
    for (int n = 1;; ++n) {
        const std::wstring name = base + IntToStr(n);
        bool taken = false;
        for (int i = 0; i < items_->Count() && !taken; ++i) taken = SameText(items_->Items(i)->Name(), name);
        if (!taken) return name;
    }
}

void TdxBarManager::MoveItem(int fromIndex, int toIndex) {
    items_->Move(fromIndex, toIndex);
    DesignerModified();
}

namespace {
TdxBarCustomizingService* customizingService = nullptr;
}  // namespace

TdxBarCustomizingService* dxBarCustomizingService() { return customizingService; }

void dxBarRegisterCustomizingService(TdxBarCustomizingService* service) { customizingService = service; }

void TdxBarManager::SetCustomizing(bool value) {
    if (customizing_ == value) return;
    // Only one manager can be customized at a time. The request is dropped without an error while
    // another is, so a caller that needs to know must look at the state afterwards.
    if (value)
        if (TdxBarManagerList* list = dxBarManagerList(); list && list->GetCustomizingManager()) return;
    // Open menus close; every collection shows the links of the mode (the
    // items visible only while customizing), and every toolbar window makes
    // its controls for it.
    if (!IsDestroying()) HideAll();
    // Has to change before RebuildLinksForMode, since the lists it builds depend on the mode.
    customizing_ = value;
    if (!IsDestroying()) RebuildLinksForMode();
    // Also called while the manager is being destroyed, so that the dialog does not outlive the
    // manager it works on.
    if (TdxBarCustomizingService* service = dxBarCustomizingService()) service->ShowCustomizingForm(this, value);
    if (IsDestroying()) return;
    for (int i = 0; bars_ && i < bars_->Count(); ++i) {
        TdxBarControl* window = dxBarToolbarWindow(bars_->Items(i));
        if (!window || !window->HandleAllocated()) continue;
        if (TdxBarItemLinks* links = bars_->Items(i)->ItemLinks())
            for (int j = 0; j < links->Count(); ++j)
                if (TdxBarItemControl* control = links->GetItem(j)->Control()) control->UpdateState();
        window->RebuildBar(true);
    }
}

// Links are kept in three places: the bars, the sub items and the popup menus. A kind of owner
// missing here would go on showing the list of the previous mode.
void TdxBarManager::RebuildLinksForMode() {
    for (int i = 0; bars_ && i < bars_->Count(); ++i)
        if (TdxBarItemLinks* links = bars_->Items(i)->ItemLinks()) links->RebuildLists();
    for (int i = 0; i < GetItemCount(); ++i)
        if (auto* subItem = dynamic_cast<TCustomdxBarSubItem*>(GetItems(i))) subItem->ItemLinks()->RebuildLists();
    for (int i = 0; popupMenus_ && i < popupMenus_->Count(); ++i)
        if (auto* menu = dynamic_cast<TdxBarCustomPopupComponent*>(popupMenus_->Items(i)))
            if (TdxBarItemLinks* links = menu->ItemLinks()) links->RebuildLists();
}

TComponent* TdxBarManager::GetContainer() {
    return dxBarFormOfManager(this, bfkAny);
}

HWND TdxBarManager::GetCaptureWindow() {
    // The Customize dialog takes the mouse while customizing at run time.
    if (IsCustomizing() && !IsDesigning())
        if (TdxBarCustomizingService* service = dxBarCustomizingService())
            if (HWND dialog = service->CustomizingFormWindow()) return dialog;
    // Outside customizing the application's window is preferred if it can be seen, and the owner's
    // window is the last resort. The result is null when there is no owner control either.
    if (Application && IsWindowVisible(Application->Handle())) return Application->Handle();
    TWinControl* owner = GetOwnerControl();
    return owner ? owner->Handle() : nullptr;
}

// ---------------------------------------------------------------------------
// TdxBarManager: bars
// ---------------------------------------------------------------------------

TdxBar* TdxBarManager::AddToolbar(bool isMainMenu, bool askName) {
    std::wstring caption = GetUniqueBarCaption(GetResString(dxSBAR_TOOLBARNEWNAME));
    TdxBarCustomizingService* service = dxBarCustomizingService();
    // The name is asked for before anything is made, so a cancelled dialog returns null and leaves
    // no half-made bar behind.
    if (askName && service && !service->EditName(caption, 0, 0, this, nullptr)) return nullptr;
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    bars_->BeginUpdate();
    // Guards run in reverse order: the collection's bracket closes first and the manager's after
    // it, so the layout happens once, with the bar complete.
    const TScopeGuard endBarsUpdate([this] { bars_->EndUpdate(); });
    TdxBar* bar = bars_->AddBar();
    bar->SetCaption(caption);
    if (TWinControl* owner = GetOwnerControl()) {
        const TRect workArea = dxBarWorkAreaAt(TPoint{owner->Left(), owner->Top()});
        // The floating position is 50 pixels left of the owner, or just right of it when that
        // would leave the work area. With the work area starting at 0, an owner at 300 gives 250,
        // while one at 20 and 800 wide gives -30 and therefore 20 + 800 + 10 = 830.
        int left = owner->Left() - 50;
        if (left < workArea.left) left = owner->Left() + owner->Width() + 10;
        bar->SetFloatLeft(left);
        bar->SetFloatTop(owner->Top() < workArea.top ? workArea.top + 10 : owner->Top());
    }
    bar->SetDockingStyle(dsTop);
    if (isMainMenu) {
        bar->SetRow(0);
        bar->SetIsMainMenu(true);
        bar->SetVisible(true);
    } else {
        // A new last row of its dock site.
        bar->SetRow(bars_->DockRowCount(bar));
        // The bar claims the row for itself only while it is being shown, which keeps it from
        // joining other bars. The claim is withdrawn afterwards so that others can be docked
        // beside it.
        bar->SetOneOnRow(true);
        bar->SetVisible(true);
        bar->SetOneOnRow(false);
    }
    if (TdxBarDesignController* controller = dxBarDesignController()) controller->SelectPersistent(bar, 2, this);
    return bar;
}

void TdxBarManager::RenameToolBar(TdxBar* bar) {
    TdxBarCustomizingService* service = dxBarCustomizingService();
    if (!bar || !service) return;
    std::wstring caption = bar->Caption();
    if (service->EditName(caption, 0, 1, this, bar)) bar->SetCaption(caption);
}

std::wstring TdxBarManager::GetUniqueBarCaption(const std::wstring& base) const {
    for (int n = 1;; ++n) {
        std::wstring caption = base + IntToStr(n);
        // Captions are compared exactly, so Bar1 and BAR1 count as different here, whereas
        // FindBarByName ignores case. The loop ends because there are only finitely many bars.
        if (!FindBarByCaption(caption)) return caption;
    }
}

std::wstring TdxBarManager::GetUniqueBarName(const std::wstring& base) {
    // During loading the designer is not asked, and the name is found by counting as at run time.
    if (IsDesigning() && !IsLoading() && designer_) {
        std::wstring name;
        designer_->MakeUniqueName(base, name);
        return name;
    }
    // A name another component of the owner has would be refused as the
    // bar takes it.
    TComponent* owner = Owner();
    for (int n = 1;; ++n) {
        std::wstring name = base + IntToStr(n);
        if (!FindBarByName(name) && !(owner && owner->FindComponent(name))) return name;
    }
}

TdxBar* TdxBarManager::FindBarByName(const std::wstring& name) const {
    for (int i = 0; i < bars_->Count(); ++i)
        if (SameText(bars_->Items(i)->Name(), name)) return bars_->Items(i);
    return nullptr;
}

TdxBar* TdxBarManager::FindBarByCaption(const std::wstring& caption) const {
    for (int i = 0; i < bars_->Count(); ++i)
        if (bars_->Items(i)->Caption() == caption) return bars_->Items(i);
    return nullptr;
}

// The main-menu bar's window; nil while the bar has none (hidden, or not
// built yet).
TCustomdxBarControl* TdxBarManager::GetMainMenuControl() const {
    return mainMenuBar_ ? mainMenuBar_->Control() : nullptr;
}

void TdxBarManager::BarVisibleChanged(TdxBar* bar) {
    if (!IsDestroying() && OnBarVisibleChange) OnBarVisibleChange(this, bar);
}

void TdxBarManager::PostMainMenuRebuild() {
    // The request is posted and not sent, so the window rebuilds after the current message is
    // done. The caller may itself be running inside a control that the rebuild replaces.
    if (TCustomdxBarControl* control = GetMainMenuControl(); control && control->HandleAllocated())
        PostMessageW(control->Handle(), WM_DXBAR_REBUILD, 0, 0);
}

// ---------------------------------------------------------------------------
// TdxBarManager: categories
// ---------------------------------------------------------------------------

TdxBarItemVisible TdxBarManager::GetCategoryItemsVisible(int index) const {
    // An index outside the list counts as never visible. A valid category without a data record
    // has the default, always visible.
    if (!categories_->IsIndexValid(index)) return ivNever;
    const TdxBarCategoryData* data = categories_->Data(index);
    return data ? data->itemsVisible : ivAlways;
}

// The items whose visibility follows the category's take the new value; an
// item set to another visibility by itself keeps it. With AutoHideEmptyBars
// a bar left without an available link hides (marked as hidden for that
// reason) and shows again when its links come back; a bar that was empty
// before stays as it was.
void TdxBarManager::SetCategoryItemsVisible(int index, TdxBarItemVisible value) {
    if (!categories_->IsIndexValid(index)) return;
    const TdxBarItemVisible old = GetCategoryItemsVisible(index);
    TdxBarCategoryData* data = categories_->EnsureData(index);
    // While loading, the value is only put aside. Loaded hands it to this method again once the
    // bars are placed, because only then can empty bars be recognised.
    if (IsLoading()) {
        data->loadedItemsVisible = value;
        return;
    }
    data->itemsVisible = value;
    if (!IsDesigning()) {
        auto isEmpty = [](TdxBar* bar) { return !bar->ItemLinks() || bar->ItemLinks()->GetAvailableItemCount() == 0; };
        // Has to be recorded before the items change. It separates the bars emptied by this call
        // from those that had nothing to show already, and these must not be hidden.
        std::vector<TdxBar*> emptyBefore;
        if (autoHideEmptyBars_)
            for (int i = 0; i < bars_->Count(); ++i)
                if (isEmpty(bars_->Items(i))) emptyBefore.push_back(bars_->Items(i));
        BeginUpdate();
        const TScopeGuard endUpdate([this] { EndUpdate(); });
        const int count = items_->Count();
        for (int n = 0; n < count; ++n) {
            // Items are shown from last to first and hidden from first to last. With three items
            // that is 2, 1, 0 for ivAlways and 0, 1, 2 otherwise. The count is fixed beforehand,
            // and the index is checked against the live count in case a change of visibility
            // removes items.
            const int i = value == ivAlways ? count - 1 - n : n;
            if (i >= items_->Count()) continue;
            auto* item = static_cast<TdxBarItem*>(items_->Components(i));
            if (item->Category() == index && item->Visible() == old) item->SetVisible(value);
        }
        if (autoHideEmptyBars_)
            for (int i = 0; i < bars_->Count(); ++i) {
                TdxBar* bar = bars_->Items(i);
                const bool wasEmpty = std::find(emptyBefore.begin(), emptyBefore.end(), bar) != emptyBefore.end();
                // A bar whose only two links belong to the category has no available item left
                // after ivNever, so it is hidden and marked. A later ivAlways makes the links
                // available again, and the mark then allows the bar to be shown. A bar the user
                // has hidden carries no mark and stays hidden.
                if (value == ivNever && isEmpty(bar) && !wasEmpty && bar->Visible()) {
                    bar->SetVisible(false);
                    bar->SetInternallyHidden(true);
                } else if (value == ivAlways && !isEmpty(bar) && bar->InternallyHidden()) {
                    bar->SetVisible(true);
                    bar->SetInternallyHidden(false);
                }
            }
    }
    if (value != old) DesignerModified();
}

// ---------------------------------------------------------------------------
// TdxBarManager: items and groups
// ---------------------------------------------------------------------------

TdxBarItem* TdxBarManager::GetItems(int index) const {
    // An index out of range gives null instead of an error, which callers with a position from
    // elsewhere have to test.
    return index >= 0 && index < items_->Count() ? static_cast<TdxBarItem*>(items_->Components(index)) : nullptr;
}

TdxBarItem* TdxBarManager::GetItemByName(const std::wstring& name) const {
    for (int i = 0; i < items_->Count(); ++i)
        if (SameText(items_->Items(i)->Name(), name)) return GetItems(i);
    return nullptr;
}

int TdxBarManager::GetItemsByCategory(int category, TList* list) const {
    // The caller's list is emptied first and receives pointers only. The items still belong to the
    // manager.
    list->Clear();
    for (int i = 0; i < items_->Count(); ++i)
        if (GetItems(i)->Category() == category) list->Add(GetItems(i));
    return list->Count();
}

int TdxBarManager::GetVisibleItemsByCategory(int category, TList* list) const {
    list->Clear();
    for (int i = 0; i < items_->Count(); ++i)
        if (TdxBarItem* item = GetItems(i); item->Category() == category && item->IsAvailable()) list->Add(item);
    return list->Count();
}

TdxBarGroup* TdxBarManager::AddGroup() {
    // The group belongs to the manager's own owner, like the other components on the form, and is
    // tied to this manager only through its parent component.
    auto* group = new TdxBarGroup(Owner());
    group->SetParentComponent(this);
    return group;
}

TdxBarGroup* TdxBarManager::GetGroups(int index) const {
    return index >= 0 && index < groups_->Count() ? static_cast<TdxBarGroup*>(groups_->Components(index)) : nullptr;
}

bool TdxBarManager::GetCategoryVisible(int index) const {
    if (!categories_->IsIndexValid(index)) return false;
    const TdxBarCategoryData* data = categories_->Data(index);
    // A category without a data record is visible. SetCategoryVisible makes the record on the
    // first real change.
    return !data || data->visible;
}

void TdxBarManager::SetCategoryVisible(int index, bool value) {
    if (!categories_->IsIndexValid(index) || GetCategoryVisible(index) == value) return;
    categories_->EnsureData(index)->visible = value;
    DesignerModified();
}

int TdxBarManager::GetVisibleCategoryIndex(int n) const {
    if (IsDesigning()) return n;
    // Finds the n-th visible category, counted from 0. With the middle one of three hidden, n = 1
    // gives 2: category 0 uses up the first count, category 1 is passed without counting, and
    // category 2 is reached with n at 0. The result is -1 when fewer are visible.
    for (int i = 0; i < categories_->Count(); ++i)
        if (GetCategoryVisible(i) && n-- == 0) return i;
    return -1;
}

// ---------------------------------------------------------------------------
// TdxBarManager: hints
// ---------------------------------------------------------------------------

// The action and screen tip come from the hint object when it offers them.
// The rest of the hint machinery lives with the hint window
// (ui/bars/manager/windows/dxBarHints.cpp).
TBasicAction* TdxBarManager::GetAction() {
    IdxBarHintSource* source = Supports<IdxBarHintSource>(hintObject_);
    return source ? source->GetAction() : nullptr;
}

TdxScreenTip* TdxBarManager::GetScreenTip() {
    IdxBarHintSource* source = Supports<IdxBarHintSource>(hintObject_);
    return source ? source->GetScreenTip() : nullptr;
}

void TdxBarManager::GetShortCut(std::wstring& text) { text = hintShortCut_; }

IdxBarHintClient* TdxBarManager::GetHintSource() const { return Supports<IdxBarHintClient>(hintObject_); }

void TdxBarManager::ForgetHintObject(TObject* object) {
    // The manager keeps a bare pointer to the object whose hint is current. An object that is
    // going away has to be reported here, or the next request for the hint would use freed memory.
    if (object && hintObject_ == object) hintObject_ = nullptr;
}

// ---------------------------------------------------------------------------
// TdxBarManager: the designer link
// ---------------------------------------------------------------------------

bool TdxBarManager::MayDeleteComponent(TComponent* component) {
    return !designer_ || designer_->MayDeleteComponent(component);
}

void TdxBarManager::FillSelection(TdxObjectList* list) {
    if (designer_) designer_->FillSelection(list);
}

int TdxBarManager::SelectionStateOf(TObject* object) { return designer_ ? designer_->SelectionStateOf(object) : 0; }

void TdxBarManager::ChangeSelection(TObject* object, int mode) {
    if (designer_) designer_->ChangeSelection(object, mode);
}

void TdxBarManager::ReplaceSelection(const std::vector<TObject*>& list) {
    if (designer_) designer_->ReplaceSelection(list);
}

void TdxBarManager::OpenEventHandler(TComponent* item) {
    if (designer_) designer_->OpenEventHandler(item);
}

void TdxBarManager::MakeUniqueName(const std::wstring& base, std::wstring& name) {
    // Without a designer the name is left as the caller passed it, so it should hold a usable
    // value beforehand.
    if (designer_) designer_->MakeUniqueName(base, name);
}

void TdxBarManager::GetSelectedObjects(TdxObjectList* list) {
    if (!list) return;
    list->Clear();
    if (!designer_) return;
    designer_->FillSelection(list);
    // Walks from the end, because deleting an entry moves the later ones down and a forward walk
    // would skip the next object.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (SelectionStateOf(static_cast<TObject*>(list->Items(i))) != 1) list->Delete(i);
}

TdxBarItemLink* TdxBarManager::GetSelectedLink() const {
    // Asks for the existing controller only, so that a mere query does not create one. The
    // selection is shared by all managers, hence the test that the link belongs to this one and
    // has a control.
    TdxBarDesignController* controller = dxBarExistingDesignController();
    auto* link = dynamic_cast<TdxBarItemLink*>(controller ? dxBarSelectionInstance(controller->CurrentSelection) : nullptr);
    return link && link->GetBarManager() == this && link->Control() ? link : nullptr;
}

// ---------------------------------------------------------------------------
// TdxBarManager: events
// ---------------------------------------------------------------------------

void TdxBarManager::DoItemLinkChange(TdxBarItemLink* link) {
    if (!IsLoading() && OnItemLinkChange) OnItemLinkChange(this, link);
}

void TdxBarManager::DoMergeItemLink(TdxBarItemLinks* dstItemLinks, TdxBarItemLinks* srcItemLinks,
                                    TdxBarItemLink* srcItemLink, TdxBarItemMergeKind& mergeKind, int& mergeIndex) {
    // Kind and index are passed by reference, so the handler can change how the link is merged.
    // Without a handler the caller's values stand.
    if (OnMergeItemLink) OnMergeItemLink(this, dstItemLinks, srcItemLinks, srcItemLink, mergeKind, mergeIndex);
}

void TdxBarManager::DoClickItem(TComponent* item) {
    if (OnClickItem) OnClickItem(this, item);
}

bool TdxBarManager::DoBarReset(TPersistent* bar, bool& showConfirmation) {
    // Starts as false, so that without a handler the reset counts as not handled. The handler may
    // also change whether a confirmation is shown.
    bool handled = false;
    if (OnBarReset) OnBarReset(this, bar, handled, showConfirmation);
    return handled;
}

void TdxBarManager::DoBarAfterReset(TPersistent* bar) {
    if (OnBarAfterReset) OnBarAfterReset(this, bar);
}
void TdxBarManager::DoBarBeforeReset(TPersistent* bar) {
    if (OnBarBeforeReset) OnBarBeforeReset(this, bar);
}
void TdxBarManager::DoBarClose(TPersistent* bar) {
    if (OnBarClose) OnBarClose(this, bar);
}
void TdxBarManager::DoBarDockingStyleChange(TPersistent* bar) {
    if (OnBarDockingStyleChange) OnBarDockingStyleChange(this, bar);
}
void TdxBarManager::DoCloseButtonClick() {
    if (OnCloseButtonClick) OnCloseButtonClick(this);
}
void TdxBarManager::DoHelpButtonClick() {
    if (OnHelpButtonClick) OnHelpButtonClick(this);
}
void TdxBarManager::DoShowCustomizingPopup(TPersistent* popupItemLinks) {
    if (OnShowCustomizingPopup) OnShowCustomizingPopup(this, popupItemLinks);
}
void TdxBarManager::DoShowToolbarsPopup(TPersistent* popupItemLinks) {
    if (OnShowToolbarsPopup) OnShowToolbarsPopup(this, popupItemLinks);
}

// ---------------------------------------------------------------------------
// TdxBarManagerList
// ---------------------------------------------------------------------------

// The hooks go with the last listed manager; a list freed while managers
// are still listed takes them along.
TdxBarManagerList::~TdxBarManagerList() { dxBarReleaseHooks(); }

TdxBarManager* TdxBarManagerList::GetCustomizingManager() const {
    for (int i = 0; i < Count(); ++i)
        if (TdxBarManager* manager = GetManager(i); manager->customizing_) return manager;
    return nullptr;
}

TdxBarManager* TdxBarManagerList::GetNextManagerOnForm(TdxBarManager* manager, bool forward) const {
    const int start = IndexOf(manager);
    TCustomForm* form = dxBarFormOfManager(manager, bfkMain);
    if (start < 0 || !ManagerBelongsToForm(manager, form)) return manager;
    const int count = Count();
    // Goes round the list as a ring. Backwards means adding count - 1, which avoids a negative
    // remainder: with four managers, start 0 leads to 3, 2, 1 and ends on returning to 0. If no
    // other manager belongs to the form, the given one is returned.
    for (int i = (start + (forward ? 1 : count - 1)) % count; i != start; i = (i + (forward ? 1 : count - 1)) % count)
        if (ManagerBelongsToForm(GetManager(i), form)) return GetManager(i);
    return manager;
}

TdxBarManagerList* dxBarManagerList() { return g_barManagerList; }

void dxBarCreateManagerList() {
    // A second call keeps the existing list, since replacing it would lose the managers already in
    // it.
    if (!g_barManagerList) g_barManagerList = new TdxBarManagerList();
}

void dxBarFreeManagerList() { FreeAndNil(g_barManagerList); }

// ---------------------------------------------------------------------------
// Lookups of managers
// ---------------------------------------------------------------------------

TdxBarManager* dxBarFindManager(TComponent* component) {
    if (!component) return nullptr;
    // A manager passed in is its own answer. Any other component is compared with the owner
    // controls of the listed managers, and its parents are not searched. dxBarManagerOfComponent
    // does that.
    if (auto* manager = dynamic_cast<TdxBarManager*>(component)) return manager;
    if (!g_barManagerList) return nullptr;
    for (int i = 0; i < g_barManagerList->Count(); ++i) {
        TdxBarManager* manager = g_barManagerList->GetManager(i);
        if (manager->GetOwnerControl() == component) return manager;
    }
    return nullptr;
}

TdxBarManager* dxBarManagerOfWindow(HWND wnd) { return wnd ? dxBarFindManager(FindControl(wnd)) : nullptr; }

TdxBarManager* dxBarManagerOfComponent(TComponent* component) {
    TWinControl* control = dxBarWindowedOwner(component);
    if (!control || !control->HandleAllocated()) return nullptr;
    // Climbs from the component's window to the controls above it and takes the first one that
    // owns a manager, so the nearest manager wins over one further out.
    while (control) {
        if (TdxBarManager* manager = dxBarFindManager(control)) return manager;
        control = control->HandleAllocated() ? dxBarControlAboveChildWindow(control->Handle()) : nullptr;
    }
    return nullptr;
}

TCustomForm* dxBarFormOfManager(TdxBarManager* manager, TdxBarFormKind kind) {
    return manager ? dxBarFormOfControl(manager->GetOwnerControl(), kind) : nullptr;
}

bool dxBarManagerLivesIn(TdxBarManager* manager, HWND wnd) {
    TWinControl* owner = manager ? manager->GetOwnerControl() : nullptr;
    if (!owner || !owner->HandleAllocated() || !wnd) return false;
    // The climb stops at the first window that is not a child. For such a window GetParent can
    // return the window that owns it, and a form merely owned by another would then seem to live
    // inside it.
    HWND w = owner->Handle();
    while (w != wnd && IsChildStyleWindow(w)) w = GetParent(w);
    return w == wnd;
}

bool dxBarIsManagerParentOf(TdxBarManager* manager, TControl* control) {
    return manager && dxBarIsParentOf(manager->GetOwnerControl(), control);
}

// ---------------------------------------------------------------------------
// TdxBarManager: the layout store
// ---------------------------------------------------------------------------

namespace {

// A registry base that names no key below the root ("\", "\\") would make
// the writer erase the whole root; such a base is no store at all.
bool NamesNoStore(const std::wstring& base, bool registry) {
    return registry && base.find_first_not_of(L'\\') == std::wstring::npos;
}

}  // namespace

// Gives the prefix of the ini sections, with the names of the owners up to and including the
// nearest form, as in Form1.Frame1.dxBarManager1 followed by a dot. Changing one of these names
// means that a layout stored earlier is no longer found.
std::wstring TdxBarManager::GetBaseSectionName() const {
    std::wstring result = Name() + L".";
    for (TComponent* owner = Owner(); owner; owner = owner->Owner()) {
        result = owner->Name() + L"." + result;
        if (dynamic_cast<TCustomForm*>(owner)) break;
    }
    return result;
}

std::wstring TdxBarManager::GetMainSectionName(const std::wstring& base, bool registry) {
    // In the registry the general values lie in the base key itself. An ini file has no such
    // place, so they get a section of their own.
    return registry ? base : base + L"Main";
}

void TdxBarManager::SaveToCustomIniFile(TCustomIniFile* iniFile, const std::wstring& baseSection, bool registry) {
    if (NamesNoStore(baseSection, registry)) return;
    TStringList sections;
    // The names are read into a separate list first, so that erasing sections does not disturb the
    // walk. All sections with the manager's prefix go, as otherwise bars deleted since the last
    // save would live on in the store.
    iniFile->ReadSections(&sections);
    for (int i = 0; i < sections.Count(); ++i) {
        const std::wstring& name = sections.Strings(i);
        if (name.compare(0, baseSection.size(), baseSection) == 0) iniFile->EraseSection(name);
    }
    // The general values sit directly in the base key, whose name need not appear among the
    // sections listed above.
    if (registry) iniFile->EraseSection(baseSection);

    const std::wstring main = GetMainSectionName(baseSection, registry);
    iniFile->WriteInteger(main, L"Version", 20130104);
    if (SupportsRecentItems()) {
        iniFile->WriteBool(main, L"MenusShowRecentItemsFirst", menusShowRecentItemsFirst_);
        iniFile->WriteBool(main, L"ShowFullMenusAfterDelay", showFullMenusAfterDelay_);
    }
    iniFile->WriteBool(main, L"LargeIcons", imageOptions_->LargeIcons());
    iniFile->WriteInteger(main, L"MenuAnimations", menuAnimations_);
    iniFile->WriteBool(main, L"ShowHint", showHint_);
    iniFile->WriteBool(main, L"ShowShortCutInHint", showShortCutInHint_);
    iniFile->WriteInteger(main, L"BarCount", bars_->Count());

    const std::wstring items = baseSection + L"Items";
    iniFile->WriteInteger(items, L"ItemCount", GetItemCount());
    // The names of all present items are stored so that a later load can tell which items were
    // added to the program after the layout was saved.
    for (int i = 0; i < GetItemCount(); ++i) iniFile->WriteBool(items, GetItems(i)->Name(), true);

    for (int i = 0; i < bars_->Count(); ++i) bars_->Items(i)->WriteToIni(iniFile, baseSection, i, registry);
    for (int i = 0; i < GetItemCount(); ++i) GetItems(i)->WriteLinksToIni(iniFile, baseSection, registry);
}

// Reads the options, then the bars, then the links of the items. Each option is read with its
// present value as the default, so a missing entry changes nothing. The whole load is one update
// bracket and the windows are laid out once at its end.
void TdxBarManager::LoadFromCustomIniFile(TCustomIniFile* iniFile, const std::wstring& baseSection, bool registry) {
    if (NamesNoStore(baseSection, registry)) return;
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    // A load started inside another must not clear the flag when it ends, because the outer one is
    // still running.
    const bool nested = (state_ & sLoadingLayout) != 0;
    state_ |= sLoadingLayout;
    const TScopeGuard loaded([this, nested] {
        if (!nested) state_ &= ~sLoadingLayout;
    });
    const TScopeGuard dropNewItems([this] { newItemNames_.clear(); });

    const std::wstring main = GetMainSectionName(baseSection, registry);
    if (SupportsRecentItems()) {
        SetMenusShowRecentItemsFirst(iniFile->ReadBool(main, L"MenusShowRecentItemsFirst", menusShowRecentItemsFirst_));
        SetShowFullMenusAfterDelay(iniFile->ReadBool(main, L"ShowFullMenusAfterDelay", showFullMenusAfterDelay_));
    }
    imageOptions_->SetLargeIcons(iniFile->ReadBool(main, L"LargeIcons", imageOptions_->LargeIcons()));
    const int animations = iniFile->ReadInteger(main, L"MenuAnimations", menuAnimations_);
    // The number comes from a store that can be edited by hand. One outside the enumeration is
    // ignored and the present animation stays.
    if (animations >= maNone && animations <= maFade) SetMenuAnimations(static_cast<TdxBarMenuAnimations>(animations));
    SetShowHint(iniFile->ReadBool(main, L"ShowHint", showHint_));
    SetShowShortCutInHint(iniFile->ReadBool(main, L"ShowShortCutInHint", showShortCutInHint_));
    // A hand-edited count reads no further than the last bar section present
    // or the last bar the form has: a bar whose section is missing reads
    // as it stands.
    const int storedBars = iniFile->ReadInteger(main, L"BarCount", 0);
    std::wstring barParent = baseSection;
    // The closing separator is cut off to get the parent name that the search for the highest bar
    // index expects. The registry and ini forms use different characters.
    if (!barParent.empty() && barParent.back() == (registry ? L'\\' : L'.')) barParent.pop_back();
    // A stored count of 1000 with bar sections up to index 4 and three bars on the form gives
    // min(1000, max(5, 3)) = 5. Without the limit a wrong count would create hundreds of empty
    // bars.
    const int barCount =
        storedBars <= 0
            ? 0
            : std::min(storedBars,
                       std::max(dxBarHighestStoredIndex(iniFile, barParent, L"Bar", registry) + 1, bars_->Count()));

    const std::wstring items = baseSection + L"Items";
    newItemNames_.clear();
    // A store without an item count cannot say which items it knew. No item is then treated as
    // new, where otherwise all of them would be.
    if (iniFile->ReadInteger(items, L"ItemCount", -1) >= 0)
        for (int i = 0; i < GetItemCount(); ++i)
            if (!iniFile->ReadBool(items, GetItems(i)->Name(), false)) newItemNames_.push_back(GetItems(i)->Name());

    if (barCount > 0) {
        // Every bar leaves its row first, so that no bar finds its stored
        // row still held by bars that have not been read yet. The rows mark
        // a bar they leave alone as one on its row; each bar gets its own
        // mark back, so that a bar whose section the store lost reads its
        // place (and its visibility) as the program made it.
        struct Before {
            bool oneOnRow;
            bool visible;
        };
        std::vector<Before> before;
        for (int i = 0; i < bars_->Count(); ++i)
            before.push_back({bars_->Items(i)->OneOnRow(), bars_->Items(i)->Visible()});
        for (int i = 0; i < bars_->Count(); ++i) {
            bars_->Items(i)->SetVisible(false);
            bars_->Items(i)->LeaveDockRow(true);
        }
        for (int i = 0; i < static_cast<int>(before.size()); ++i) bars_->Items(i)->SetOneOnRow(before[i].oneOnRow);
        for (int i = 0; i < barCount; ++i) {
            // The store may hold more bars than the form was designed with, such as those made by
            // the user. They are added here before their section is read.
            if (bars_->Count() <= i) bars_->AddBar();
            TdxBar* bar = bars_->Items(i);
            const bool lost = !iniFile->SectionExists(TdxBar::SectionName(baseSection, i));
            bar->ReadFromIni(iniFile, baseSection, i, registry, true);
            // All bars were hidden above, and a lost section has nothing that would show this one
            // again, so its earlier visibility is put back. Bars added in this loop have no
            // earlier state.
            if (lost && i < static_cast<int>(before.size())) bar->SetVisible(before[i].visible);
        }
    }
    for (int i = 0; i < GetItemCount(); ++i) GetItems(i)->ReadLinksFromIni(iniFile, baseSection, registry);
}

void TdxBarManager::LoadFromRegistry(const std::wstring& path) {
    const std::wstring base = NormalizeRegistryPath(path);
    if (base.empty()) return;
    TRegistryIniFile file(base);
    LoadFromCustomIniFile(&file, base, true);
}

void TdxBarManager::SaveToRegistry(const std::wstring& path) {
    const std::wstring base = NormalizeRegistryPath(path);
    if (base.empty()) return;
    TRegistryIniFile file(base);
    SaveToCustomIniFile(&file, base, true);
}

void TdxBarManager::LoadFromIniFile(const std::wstring& fileName) {
    if (fileName.empty() && !layoutStream_) return;
    TMemIniFile file(fileName);
    // With a stream set, its lines replace whatever was read from the named file, so the stream
    // takes precedence.
    if (layoutStream_) {
        TStringList lines;
        lines.LoadFromStream(layoutStream_);
        file.SetStrings(&lines);
    }
    LoadFromCustomIniFile(&file, GetBaseSectionName(), false);
}

void TdxBarManager::SaveToIniFile(const std::wstring& fileName) {
    if (fileName.empty() && !layoutStream_) return;
    // The existing contents are loaded first, so that sections of other managers or of the program
    // survive. Only this manager's sections are replaced.
    TMemIniFile file(fileName);
    SaveToCustomIniFile(&file, GetBaseSectionName(), false);
    // With a stream set the layout goes there alone and the file on disk is not written. Otherwise
    // UpdateFile is the step that puts the contents held in memory on disk.
    if (layoutStream_) {
        TStringList lines;
        file.GetStrings(&lines);
        lines.SaveToStream(layoutStream_);
    } else {
        file.UpdateFile();
    }
}

void TdxBarManager::SaveDesignedState() {
    if (!savedState_) return;
    state_ |= sSavingDesignedState;
    const TScopeGuard saved([this] { state_ &= ~sSavingDesignedState; });
    // Uses the same writer as the user's stores, so the designed layout can be read back with the
    // same section names.
    SaveToCustomIniFile(savedState_.get(), GetBaseSectionName(), false);
}

int TdxBarManager::GetSavedBarIndex(const std::wstring& caption) const {
    if (!savedState_) return -1;
    const std::wstring base = GetBaseSectionName();
    const int count = savedState_->ReadInteger(GetMainSectionName(base, false), L"BarCount", 0);
    for (int i = 0; i < count; ++i) {
        const std::wstring section = TdxBar::SectionName(base, i);
        // Bar sections are numbered without gaps when written, so the first missing one ends the
        // search.
        if (!savedState_->SectionExists(section)) break;
        if (savedState_->ReadString(section, L"Caption", L"") == caption) return i;
    }
    return -1;
}

void TdxBarManager::ResetToolBar(TdxBar* bar) {
    if (bar) bar->Reset(true);
}

void TdxBarManager::ResetUsageData() {
    if (!savedState_) return;
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    const std::wstring base = GetBaseSectionName();
    for (int i = 0; i < GetItemCount(); ++i) GetItems(i)->ReadLinksUsageFromIni(savedState_.get(), base);
    for (int i = 0; i < bars_->Count(); ++i) {
        TdxBar* bar = bars_->Items(i);
        // Bars are matched with the snapshot by caption, since their positions may have changed. A
        // bar that was not in the design gives -1 and keeps its usage data, as does one renamed
        // since.
        const int index = GetSavedBarIndex(bar->Caption());
        if (index >= 0) bar->ItemLinks()->ReadUsageFromDesignedState(savedState_.get(), TdxBar::SectionName(base, index));
    }
}

void TdxBarManager::ResetUsageDataWithConfirmation() {
    if (dxBarShowMessage(GetResString(dxSBAR_WANTTORESETUSAGEDATA), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
        IDYES)
        ResetUsageData();
}

// ---------------------------------------------------------------------------
// Registration of managers and the hooks
// ---------------------------------------------------------------------------

namespace {

// Not owned here. It stays null until a service registers, and its users test for that, so
// managers also work without hooks.
TdxBarHookService* hookService = nullptr;

}  // namespace

TdxBarHookService* dxBarHookService() { return hookService; }

void dxBarRegisterHookService(TdxBarHookService* service) { hookService = service; }

void dxBarRegisterManager(TdxBarManager* manager) {
    TdxBarManagerList* list = dxBarManagerList();
    // Without a list the manager is neither listed nor announced. A second registration is
    // ignored, so it cannot appear twice.
    if (!list || list->IndexOf(manager) >= 0) return;
    // The hooks are set with the first manager only. The count must be tested before the manager
    // is added.
    if (list->Count() == 0 && hookService) hookService->SubscribeHooks();
    list->Add(manager);
    if (dxBarManagerAddedProc) dxBarManagerAddedProc(manager);
    // The shared hint window is made by the first request for a hint
    // (TdxBarManager::EnsureHintWindow), not here: a hint window belongs to
    // the application's window, which making one would create, and a
    // manager's construction leaves the application as it finds it.
}

void dxBarUnregisterManager(TdxBarManager* manager) {
    if (TdxBarManagerList* list = dxBarManagerList()) {
        // Takes the manager out without freeing it, as it is usually in the middle of its own
        // destructor. An unlisted manager does no harm here.
        list->Extract(manager);
        if (list->Count() == 0) dxBarReleaseHooks();
    }
    if (dxBarManagerRemovedProc) dxBarManagerRemovedProc(manager);
}

void dxBarReleaseHooks() {
    if (hookService) hookService->ReleaseHooks();
    dxBarFreeHintWindow();
}

bool TdxBarManager::IsOtherManagerCustomizing() const {
    TdxBarManagerList* list = dxBarManagerList();
    TdxBarManager* customizing = list ? list->GetCustomizingManager() : nullptr;
    // A manager that is itself being customized answers false, so only the others hold back.
    return customizing && customizing != this;
}

TdxBar* TdxBarManager::GetMainMenuBar() const {
    // A bar whose window exists but does not act as a main menu is not reported. Without a window
    // there is nothing to ask, and the bar is returned as it was set.
    if (mainMenuBar_ && mainMenuBar_->Control() && !mainMenuBar_->Control()->IsMainMenu()) return nullptr;
    return mainMenuBar_;
}
