/*
 * Runs the navigation bar control: it owns the groups, items, options, scroll bar and painter, and
 * turns messages and input into changes of their state. Most changes end in RequestLayout, which
 * tells the painter how much to redo and invalidates the window, so that DoPaint can draw it.
 * Positions are looked up in the view info and mouse behaviour is left to the controller, both
 * reached through the painter. Hot, pressed and drag-source groups and links are plain pointers,
 * dropped when their objects leave. Event handlers may free the bar, so input methods watch its
 * life across such calls.
 */
#include "ui/navbar/model/dxNavBar.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBarAccessibility.h"
#include "ui/navbar/model/dxNavBarController.h"
#include "ui/navbar/model/dxNavBarCustomization.h"
#include "ui/navbar/model/dxNavBarDragObject.h"
#include "ui/navbar/model/dxNavBarPainter.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/dxThemeManager.h"

namespace {

// A reference on an accessible object (when there is one) for the length of
// a scope: handlers run meanwhile may release the owner's.
class THeldAccessibleObject {
public:
    explicit THeldAccessibleObject(IdxNavBarAccessibilityHelper* object) : object_(object) {
        if (object_) object_->AddRef();
    }
    ~THeldAccessibleObject() {
        if (object_) object_->Release();
    }
    // A copy would release the same reference a second time, so copying is ruled out.
    THeldAccessibleObject(const THeldAccessibleObject&) = delete;
    THeldAccessibleObject& operator=(const THeldAccessibleObject&) = delete;
    // Does not test for null: callers that use the arrow check the pointer first, and MouseDown,
    // whose object may be null, uses the holder only to keep it alive.
    IdxNavBarAccessibilityHelper* operator->() const { return object_; }

private:
    IdxNavBarAccessibilityHelper* object_;
};

}  // namespace

#include "ui/foundation/messages/cxTimers.h"

#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "platform/controls/messages.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/scopeguard.h"

#include <windowsx.h>

#include <array>

#include <algorithm>

// Null means nobody listens. The first is called at the end of the constructor, when all parts
// exist; the second early in the destructor, while groups and items are still there.
TdxNavBarHook NavBarCreatedHook = nullptr;
TdxNavBarHook NavBarDestroyingHook = nullptr;

namespace {
// The interval of the drag-over group activation and of the link scrolling.
constexpr std::uint32_t NavBarTimerInterval = 300;
}  // namespace

// The owner of the bar's persistent objects is the bar. Defined here, where
// the bar is a complete TPersistent, so that dxNavBarBase.cpp, the bases of
// the bar's objects, needs no bar: the bases stand outside the knot of the
// bar and its parts.
TPersistent* TdxNavBarPersistent::GetOwner() { return NavBar(); }

// ---------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------

TdxCustomNavBar::TdxCustomNavBar(TComponent* owner) : TcxControl(owner) {
    SetTabStop(false);
    // Must be a fixed view and not -1 at this point: UpdateViewReal would otherwise ask
    // lookAndFeelSchemes_, which is created only further down.
    view_ = 0;
    UpdateViewReal();
    scrollBar_.reset(new TdxNavBarScrollBar(this, sbVertical));
    // The scroll code and position are dropped because the layout reads the position from the
    // scroll bar itself, through ScrollPosition.
    scrollBar_->OnScroll = [this](TdxNavBarScrollBar*, TScrollCode, int&) { ScrollBarScrolled(); };
    SetKeys(kArrows);
    groupActivationTimer_.reset(
        CreateTimer(NavBarTimerInterval, false, [this](TObject*) { GroupActivationTimerTick(); }));
    scrollTimer_.reset(CreateTimer(NavBarTimerInterval, false, [this](TObject*) { ScrollTimerTick(); }));
    cursors_.reset(new TdxNavBarCursors(this));
    customDraw_.reset(new TdxNavBarCustomDrawEvents);
    optionsStyle_.reset(new TdxNavBarStyleOptions(this));
    optionsStyle_->OnChange = [this](TObject*) { RequestLayout(lcRebuild); };
    optionsBehavior_.reset(new TdxNavBarBehaviorOptions(this));
    optionsView_.reset(new TdxNavBarViewOptions(this));
    optionsImage_.reset(new TdxNavBarImageOptions(this));
    // Each kind of image list has a change link of its own, so all of them are hooked up; a
    // changed picture can change sizes and calls for a rebuild.
    for (int kind = 0; kind < dxNavBarImageListKindCount; ++kind)
        optionsImage_->ChangeLink(static_cast<TdxNavBarImageListKind>(kind))->OnChange = [this](TObject*) {
            RequestLayout(lcRebuild);
        };
    themeNotifier_.reset(new TdxThemeChangedNotificator);
    themeNotifier_->OnThemeChanged = [this] { ThemeChanged(); };
    lookAndFeelSchemes_.reset(new TdxNavBarLookAndFeelSchemes(this));
    // Without csAcceptsControls the designer does not put other controls into the bar, and without
    // csSetCaption the caption does not follow the name. csActionClient marks the bar as a control
    // that serves actions, which InitiateAction passes on to the groups.
    SetControlStyle((ControlStyle() & ~(csAcceptsControls | csSetCaption)) | csActionClient);
    // Setting the size already leads to BoundsChanged, which copes with there being no painter
    // yet.
    SetHeight(300);
    SetWidth(150);
    SetShowHint(true);
    ResetDefaultStyles();
    // Comes last so that the hook gets a bar with all its options and styles in place.
    if (NavBarCreatedHook) NavBarCreatedHook(this);
}

TdxCustomNavBar::~TdxCustomNavBar() {
    // Marks the bar as going away first, so that layout requests and focus messages caused by the
    // steps below return early.
    Destroying();
    if (customization_) customization_->SetVisible(false);
    if (NavBarDestroyingHook) NavBarDestroyingHook(this);
    // Gives back the bar's reference on the focused object. As the bar is being destroyed,
    // SetFocusedObject releases it without telling the object.
    SetFocusedObject(nullptr);
    ReleaseAccessibilityHelper(rootAccessibleObject_);
    // The timers go before the state their ticks work on, as a tick reads the view info and the
    // active group.
    groupActivationTimer_.reset();
    scrollTimer_.reset();
    lookAndFeelSchemes_.reset();
    themeNotifier_.reset();
    // Collections that are being emptied may report to ItemsChanged and GroupsChanged, which use
    // customization_ and optionsView_. Those are therefore released after the collections.
    items_.reset();
    groups_.reset();
    optionsImage_.reset();
    optionsView_.reset();
    optionsBehavior_.reset();
    optionsStyle_.reset();
    customization_.reset();
    customDraw_.reset();
    cursors_.reset();
    scrollBar_.reset();
    painter_.reset();
    // Empties the links made with AddObjectLink, so that a hint window still open finds null and
    // not a dead bar.
    ClearObjectLinks(this);
}

bool TdxCustomNavBar::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxNavBarRepaintNotify::IID) {
        // The cast is needed because obj is an untyped pointer: it has to hold the address of the
        // interface part, which may differ from that of the bar.
        obj = static_cast<IdxNavBarRepaintNotify*>(this);
        return true;
    }
    return TcxControl::GetInterface(iid, obj);
}

void TdxCustomNavBar::RepaintNotify() { RequestLayout(lcRepaint); }

void TdxCustomNavBar::Notification(TComponent* component, TOperation operation) {
    TcxControl::Notification(component, operation);
    // Tests the field and does not call Customization(), which would create the object just to
    // tell it of a removal.
    if (operation == opRemove && customization_) customization_->FormRemoved(component);
}

void TdxCustomNavBar::Loaded() {
    TcxControl::Loaded();
    // The index was only noted while loading, because the groups might not have been read yet. The
    // field is set directly, so a loaded bar raises no active-group events; an index out of range
    // leaves it as it was.
    if (loadedActiveGroupIndex_ >= 0 && loadedActiveGroupIndex_ < Groups()->Count())
        activeGroup_ = Groups()->Items(loadedActiveGroupIndex_);
    GetDefaultStyles()->ResetDefaults(true);
    // Taken over without UpdateCollapsedState, so a bar stored in the collapsed state does not
    // report a collapse when it is loaded.
    paneCollapsed_ = optionsBehavior_->NavigationPane()->Collapsed();
    SyncScrollBarLook();
    // Requests made during loading were dropped by RequestLayout, so this one makes up for them.
    RequestLayout(lcRecalculate);
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void TdxCustomNavBar::RequestLayout(TdxNavBarLayoutChange change) {
    // The single way in for layout changes. The painter, if there is one, notes the change and
    // checks its view info at once, even without a window; only the repainting needs a handle. It
    // does not create a painter, because a new one starts with everything still to be built.
    if (IsLoading() || IsDestroying()) return;
    if (painter_) {
        painter_->RequestChange(change);
        painter_->CheckViewInfo();
    }
    if (!HandleAllocated()) return;
    // A rebuild can move or hide the controls inside groups, which are windows of their own and
    // would not be repainted by invalidating the bar alone.
    if (change == lcRebuild) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    Invalidate();
}

void TdxCustomNavBar::EndUpdate() {
    // Only the outermost end of nested updates asks for a layout: after two BeginUpdate calls the
    // first EndUpdate brings the count to 1 and does nothing, the second brings it to 0 and
    // rebuilds.
    if (--updateLock_ == 0) RequestLayout(lcRebuild);
}

// The view info decides how much a new size costs: views that can fit their existing parts to it
// are only recalculated, the others are rebuilt.
void TdxCustomNavBar::BoundsChanged() {
    // Without a painter there is nothing laid out yet: a new painter starts
    // marked for a rebuild.
    const bool recalculate = painter_ && painter_->ViewInfo()->RecalculateOnResize();
    RequestLayout(recalculate ? lcRecalculate : lcRebuild);
    TcxControl::BoundsChanged();
}

void TdxCustomNavBar::ResourceStringsChanged() { RequestLayout(lcRebuild); }

void TdxCustomNavBar::RequestAlign() {
    TcxControl::RequestAlign();
    Invalidate();
}

void TdxCustomNavBar::DoPaint() {
    // The base goes first, so what the painter draws lies on top.
    TcxControl::DoPaint();
    Painter()->Paint();
}

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

TdxNavBarPainter* TdxCustomNavBar::Painter() {
    // Made at the first use. If MakePainter throws, painter_ stays null and the next call tries
    // again.
    if (!painter_) painter_.reset(MakePainter());
    return painter_.get();
}

// This and Controller() create a painter when there is none. Code that must not do so, such as
// ThemeChanged, tests painter_ instead.
TdxNavBarViewInfo* TdxCustomNavBar::ViewInfo() { return Painter()->ViewInfo(); }

TdxNavBarController* TdxCustomNavBar::Controller() { return Painter()->Controller(); }

void TdxCustomNavBar::SetViewStyle(TdxNavBarPainter* value) {
    // The bar takes ownership of the painter and deletes the old one, so pointers to the former
    // view info and controller are dead afterwards. The current painter has to be refused, because
    // resetting the pointer to itself would delete the object it goes on holding.
    if (!value || value == painter_.get()) return;
    painter_.reset(value);
    // While loading only the painter is exchanged; Loaded resets the styles and asks for the
    // layout later.
    if (IsLoading()) return;
    // One rebuild at the end (EndUpdate) instead of the reset's
    // recalculation and then a rebuild.
    BeginUpdate();
    const TScopeGuard rebuild([this] { EndUpdate(); });
    SyncScrollBarLook();
    ResetDefaultStyles();
}

void TdxCustomNavBar::ResetDefaultStyles() {
    GetDefaultStyles()->ResetDefaults(false);
    RequestLayout(lcRecalculate);
}

void TdxCustomNavBar::SetView(int value) {
    if (value == view_) return;
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    // An unknown view is replaced by the last registered one. The value -1 is let through, as it
    // means that the view follows the look and feel.
    if (value != -1 && factory && !factory->IsViewRegistered(value)) value = factory->IDs(factory->Count() - 1);
    // Asked again because the replacement may be the current view: if 9 is the last registered
    // view and already set, SetView(50) turns into 9 and changes nothing.
    if (value == view_) return;
    view_ = value;
    UpdateViewReal();
    SetViewStyle(MakePainter());
}

void TdxCustomNavBar::SetViewReal(int value) {
    // Accepted only while loading. The stored view is put straight into viewReal_, and view_
    // becomes -1 without a call to UpdateViewReal, which would overwrite it with the scheme of the
    // current look and feel.
    if (!IsLoading()) return;
    viewReal_ = value;
    view_ = -1;
    SetViewStyle(MakePainter());
}

// The view that can really be shown. An unregistered viewReal_ falls back to the last registered
// view, but the field keeps the wanted number, so a painter made after that view has been
// registered uses it.
int TdxCustomNavBar::EffectiveViewID() const {
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    if (!factory || factory->IsViewRegistered(viewReal_)) return viewReal_;
    return factory->IDs(factory->Count() - 1);
}

// A view chosen by number wins; with -1 the view comes from the scheme assigned to the active
// look-and-feel style.
void TdxCustomNavBar::UpdateViewReal() {
    if (view_ != -1)
        viewReal_ = view_;
    else
        viewReal_ = lookAndFeelSchemes_->Scheme(LookAndFeel()->GetActiveStyle());
}

void TdxCustomNavBar::UpdateView() {
    const int previous = viewReal_;
    UpdateViewReal();
    // A painter is made only if the outcome differs. With a fixed view_ the two numbers are equal,
    // so a change of look and feel keeps the painter.
    if (viewReal_ != previous) SetViewStyle(MakePainter());
}

TdxNavBarPainter* TdxCustomNavBar::MakePainter() {
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    // Stays -1 when there is no factory at all, which ends in the same exception as a view that
    // cannot be found.
    const int index = factory ? factory->IndexOfID(EffectiveViewID()) : -1;
    if (index == -1) throw EdxException(GetResString(sdxCannotFindView), {viewReal_});
    // The caller becomes the owner of the new painter.
    return factory->PainterClasses(index)->New<TdxNavBarPainter, TdxCustomNavBar*>(this);
}

void TdxCustomNavBar::SyncScrollBarLook() { scrollBar_->UpdateLookAndFeel(); }

void TdxCustomNavBar::LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) {
    TcxControl::LookAndFeelChanged(sender, changedValues);
    // May exchange the painter, so the request for a new layout comes after it and reaches the one
    // now in use.
    UpdateView();
    RequestLayout(lcRecalculate);
}

void TdxCustomNavBar::ThemeChanged() {
    // A painter made later takes the colours of the new theme.
    if (!painter_) return;
    // Some painters hold theme data that cannot be renewed and are replaced; for the others it is
    // enough to read the colours again and rebuild.
    if (painter_->NeedRecreateOnThemeChanged()) {
        SetViewStyle(MakePainter());
    } else {
        painter_->ViewInfo()->RefreshColors();
        RequestLayout(lcRebuild);
    }
}

// ---------------------------------------------------------------------------
// Options and their flat names
// ---------------------------------------------------------------------------

TdxNavBarCustomization* TdxCustomNavBar::Customization() {
    // Created at the first request, with the class CustomizationClass names. Code inside the bar
    // tests customization_ first, so a bar nobody customizes never makes one.
    if (!customization_)
        customization_.reset(CustomizationClass()->New<TdxNavBarCustomization, TdxCustomNavBar*>(this));
    return customization_.get();
}

TClass TdxCustomNavBar::CustomizationClass() { return TdxNavBarCustomization::StaticClass(); }

TClass TdxCustomNavBar::AccessibilityHelperClass() { return TdxNavBarAccessibilityHelper::StaticClass(); }

// ---------------------------------------------------------------------------
// Accessible objects
// ---------------------------------------------------------------------------

IdxNavBarAccessibilityHelper* TdxCustomNavBar::RootAccessibleObject() {
    // Created when first asked for and kept until the destructor releases it, so repeated requests
    // get the same object.
    if (!rootAccessibleObject_)
        rootAccessibleObject_ = CreateNavBarAccessibilityHelper(AccessibilityHelperClass(), this, this);
    return rootAccessibleObject_;
}

void TdxCustomNavBar::SetFocusedObject(IdxNavBarAccessibilityHelper* value) {
    IdxNavBarAccessibilityHelper* previous = focusedObject_;
    // Compared by helper and not by interface pointer, so what counts is whether the focus really
    // moves to another object. The null tests let none be compared with none.
    if ((previous ? previous->GetNavBarHelper() : nullptr) == (value ? value->GetNavBarHelper() : nullptr)) return;
    // The bar holds its own reference on the focused object, taken before the pointer is stored.
    if (value) value->AddRef();
    focusedObject_ = value;
    // The previous object is held until it has been told.
    const TScopeGuard release([previous] {
        if (previous) previous->Release();
    });
    // The guard still releases the previous object here; only the notifications are left out.
    if (IsDestroying()) return;
    if (previous) previous->GetNavBarHelper()->FocusStateChanged(true);
    if (value) value->GetNavBarHelper()->FocusStateChanged(true);
}

void TdxCustomNavBar::CheckFocusedObject() {
    if (!focusedObject_ || IsDestroying()) return;
    // Giving up the focus can lead to SetFocusedObject, which drops the bar's reference; the
    // holder keeps the object alive until its call has returned.
    const THeldAccessibleObject object(focusedObject_);
    if (!object->CanTakeFocus(false)) object->GiveUpFocus();
}

void TdxCustomNavBar::AccessibilityHelperReleased(TdxNavBarCustomAccessibilityHelper* helper) {
    // Called for any helper that goes away, so those that do not have the focus are ignored.
    if (!focusedObject_ || focusedObject_->GetNavBarHelper() != helper) return;
    IdxNavBarAccessibilityHelper* released = focusedObject_;
    // Cleared before the release, so calls made meanwhile already see that nothing has the focus.
    // SetFocusedObject is not used because it would send a message to the very helper that is
    // leaving.
    focusedObject_ = nullptr;
    released->Release();
}

TClass TdxCustomNavBar::GroupClass() { return TdxNavBarGroup::StaticClass(); }

TClass TdxCustomNavBar::ItemClass() { return TdxNavBarItem::StaticClass(); }

TdxNavBarDefaultStyles* TdxCustomNavBar::GetDefaultStyles() const { return optionsStyle_->DefaultStyles(); }

void TdxCustomNavBar::SetDefaultStyles(TdxNavBarDefaultStyles* value) { optionsStyle_->SetDefaultStyles(value); }

void TdxCustomNavBar::ClearLinkSelection() {
    TdxNavBarGroups* groups = Groups();
    // An index of -1 means that the group has no selected link.
    for (int i = 0; i < groups->Count(); ++i) groups->Items(i)->SetSelectedLinkIndex(-1);
}

TdxNavBarDragDropFlags TdxCustomNavBar::DragDropFlags() const {
    // The accessors from here to the cursors keep no values of their own: they read and write the
    // option objects, so a property set under either name is the same property.
    return optionsBehavior_->Common()->DragDropFlags();
}

void TdxCustomNavBar::SetDragDropFlags(TdxNavBarDragDropFlags value) {
    optionsBehavior_->Common()->SetDragDropFlags(value);
}

bool TdxCustomNavBar::ShowGroupsHint() const { return optionsBehavior_->Common()->ShowGroupsHint(); }

void TdxCustomNavBar::SetShowGroupsHint(bool value) { optionsBehavior_->Common()->SetShowGroupsHint(value); }

bool TdxCustomNavBar::ShowLinksHint() const { return optionsBehavior_->Common()->ShowLinksHint(); }

void TdxCustomNavBar::SetShowLinksHint(bool value) { optionsBehavior_->Common()->SetShowLinksHint(value); }

bool TdxCustomNavBar::AllowSelectLinks() const { return optionsBehavior_->Common()->AllowSelectLinks(); }

void TdxCustomNavBar::SetAllowSelectLinks(bool value) { optionsBehavior_->Common()->SetAllowSelectLinks(value); }

bool TdxCustomNavBar::EachGroupHasSelectedLink() const {
    return optionsBehavior_->Common()->EachGroupHasSelectedLink();
}

void TdxCustomNavBar::SetEachGroupHasSelectedLink(bool value) {
    optionsBehavior_->Common()->SetEachGroupHasSelectedLink(value);
}

bool TdxCustomNavBar::ShowNavigationPaneOverflowPanelHints() const {
    return optionsBehavior_->NavigationPane()->ShowOverflowPanelHints();
}

void TdxCustomNavBar::SetShowNavigationPaneOverflowPanelHints(bool value) {
    optionsBehavior_->NavigationPane()->SetShowOverflowPanelHints(value);
}

bool TdxCustomNavBar::ShowGroupCaptions() const { return optionsView_->Common()->ShowGroupCaptions(); }

void TdxCustomNavBar::SetShowGroupCaptions(bool value) { optionsView_->Common()->SetShowGroupCaptions(value); }

bool TdxCustomNavBar::ShowSpecialGroup() const { return optionsView_->ExplorerBar()->ShowSpecialGroup(); }

void TdxCustomNavBar::SetShowSpecialGroup(bool value) { optionsView_->ExplorerBar()->SetShowSpecialGroup(value); }

int TdxCustomNavBar::SpaceBetweenGroups() const { return optionsView_->ExplorerBar()->SpaceBetweenGroups(); }

void TdxCustomNavBar::SetSpaceBetweenGroups(int value) { optionsView_->ExplorerBar()->SetSpaceBetweenGroups(value); }

int TdxCustomNavBar::NavigationPaneMaxVisibleGroups() const {
    // A value of -1 means no limit, as OverflowGroupCount shows.
    return optionsView_->NavigationPane()->MaxVisibleGroups();
}

void TdxCustomNavBar::SetNavigationPaneMaxVisibleGroups(int value) {
    optionsView_->NavigationPane()->SetMaxVisibleGroups(value);
}

bool TdxCustomNavBar::NavigationPaneOverflowPanelUseSmallImages() const {
    return optionsView_->NavigationPane()->OverflowPanelUseSmallImages();
}

void TdxCustomNavBar::SetNavigationPaneOverflowPanelUseSmallImages(bool value) {
    optionsView_->NavigationPane()->SetOverflowPanelUseSmallImages(value);
}

TCustomImageList* TdxCustomNavBar::LargeImages() const { return optionsImage_->LargeImages(); }

void TdxCustomNavBar::SetLargeImages(TCustomImageList* value) { optionsImage_->SetLargeImages(value); }

TCustomImageList* TdxCustomNavBar::SmallImages() const { return optionsImage_->SmallImages(); }

void TdxCustomNavBar::SetSmallImages(TCustomImageList* value) { optionsImage_->SetSmallImages(value); }

TCursor TdxCustomNavBar::DragCopyCursor() const { return cursors_->DragCopyCursor(); }

void TdxCustomNavBar::SetDragCopyCursor(TCursor value) { cursors_->SetDragCopyCursor(value); }

TCursor TdxCustomNavBar::HotTrackedGroupCursor() const { return cursors_->HotTrackedGroupCursor(); }

void TdxCustomNavBar::SetHotTrackedGroupCursor(TCursor value) { cursors_->SetHotTrackedGroupCursor(value); }

TCursor TdxCustomNavBar::HotTrackedLinkCursor() const { return cursors_->HotTrackedLinkCursor(); }

void TdxCustomNavBar::SetHotTrackedLinkCursor(TCursor value) { cursors_->SetHotTrackedLinkCursor(value); }

// ---------------------------------------------------------------------------
// Groups and items
// ---------------------------------------------------------------------------

TdxNavBarGroups* TdxCustomNavBar::Groups() {
    // Made on demand. The two callbacks are attached before the collection is handed out, so the
    // first group added is already reported to the bar.
    if (!groups_) {
        groups_.reset(new TdxNavBarGroups(this, GroupClass()));
        groups_->OnItemsChanged = [this](TObject*, TcxComponentCollectionItem* item, TcxCollectionAction action) {
            GroupsChanged(item, action);
        };
        groups_->LinkNotification = [this](TdxNavBarItemLink* link) { LinkNotification(link); };
    }
    return groups_.get();
}

TdxNavBarItems* TdxCustomNavBar::Items() {
    if (!items_) {
        items_.reset(new TdxNavBarItems(this, ItemClass()));
        // Attached before the first item can be added, as for the groups.
        items_->OnItemsChanged = [this](TObject*, TcxComponentCollectionItem* item, TcxCollectionAction action) {
            ItemsChanged(item, action);
        };
    }
    return items_.get();
}

void TdxCustomNavBar::GroupsChanged(TcxComponentCollectionItem* item, TcxCollectionAction action) {
    // An empty collection reported as changed has lost all its groups without naming one, so every
    // group pointer is dropped at once.
    if (action == caItemChanged && Groups()->Count() == 0) {
        hotTrackedGroup_ = nullptr;
        pressedGroup_ = nullptr;
        dragSourceGroup_ = nullptr;
        dragHoverGroup_ = nullptr;
        activeGroup_ = nullptr;
    }
    if (action == caItemRemoved) {
        // The group is on its way out, so its address is only compared. A pointer left behind
        // would be used by the next mouse move or layout.
        if (hotTrackedGroup_ == item) hotTrackedGroup_ = nullptr;
        if (pressedGroup_ == item) pressedGroup_ = nullptr;
        if (dragSourceGroup_ == item) dragSourceGroup_ = nullptr;
        if (dragHoverGroup_ == item) dragHoverGroup_ = nullptr;
        if (activeGroup_ == item) activeGroup_ = nullptr;
        // A drag under way must not end in a drop of the removed group.
        if (TdxNavBarDragObject* dragObject = dxNavBarDragObject())
            dragObject->Forget(static_cast<TdxNavBarGroup*>(item));
        // The group's links go after it has left without telling anyone:
        // the bar lets go of them now.
        if (hotTrackedLink_ && hotTrackedLink_->Group() == item) hotTrackedLink_ = nullptr;
        if (pressedLink_ && pressedLink_->Group() == item) pressedLink_ = nullptr;
        if (dragSourceLink_ && dragSourceLink_->Group() == item) dragSourceLink_ = nullptr;
    }
    // A change inside one known group leaves the structure alone and is only recalculated. An
    // added or removed group, or a change reported without an item, needs a rebuild.
    TdxNavBarLayoutChange change = item && action == caItemChanged ? lcRecalculate : lcRebuild;
    if (customization_) customization_->RefreshForm();
    // With a limit on the visible groups, a change in one can move others in or out of the
    // overflow. With a limit of 3 and five visible groups, hiding one brings the overflow from 2
    // to 1.
    if (NavigationPaneMaxVisibleGroups() != -1) change = lcRebuild;
    RequestLayout(change);
}

void TdxCustomNavBar::ItemsChanged(TcxComponentCollectionItem* item, TcxCollectionAction action) {
    if (customization_) customization_->RefreshForm();
    // The same rule as for the groups: recalculate for a change in one known item, rebuild for
    // everything else.
    RequestLayout(item && action == caItemChanged ? lcRecalculate : lcRebuild);
}

void TdxCustomNavBar::LinkNotification(TdxNavBarItemLink* link) {
    // The link is about to become invalid, so the bar and the running drag, which may have started
    // from it, both let go of it.
    if (hotTrackedLink_ == link) hotTrackedLink_ = nullptr;
    if (pressedLink_ == link) pressedLink_ = nullptr;
    if (dragSourceLink_ == link) dragSourceLink_ = nullptr;
    if (TdxNavBarDragObject* dragObject = dxNavBarDragObject()) dragObject->Forget(link);
}

int TdxCustomNavBar::VisibleGroupCount() {
    int count = 0;
    TdxNavBarGroups* groups = Groups();
    for (int i = 0; i < groups->Count(); ++i)
        if (groups->Items(i)->Visible()) ++count;
    return count;
}

TdxNavBarGroup* TdxCustomNavBar::ActiveGroup() {
    TdxNavBarGroups* groups = Groups();
    if (groups->Count() == 0) return nullptr;
    // A chosen group that has been hidden is not forgotten: the first visible one stands in for
    // it, and it is active again once it is shown.
    if (activeGroup_ && activeGroup_->Visible()) return activeGroup_;
    TdxNavBarGroup* firstVisible = nullptr;
    for (int i = 0; i < groups->Count() && !firstVisible; ++i)
        if (groups->Items(i)->Visible()) firstVisible = groups->Items(i);
    // With no group chosen yet, the first visible one is adopted without raising events. If no
    // group is visible, both the field and the result are null.
    if (!activeGroup_) activeGroup_ = firstVisible;
    return firstVisible;
}

void TdxCustomNavBar::SetActiveGroup(TdxNavBarGroup* value) {
    // Compared with the stored group and not with ActiveGroup(), so the group that only stands in
    // for a hidden one can still be chosen properly.
    if (value == activeGroup_) return;
    bool allowChange = true;
    // The handler may refuse, which leaves everything as it was. The changed event comes last,
    // when the new group is stored and its layout requested.
    QueryActiveGroupChange(value, allowChange);
    if (!allowChange) return;
    activeGroup_ = value;
    RequestLayout(lcRebuild);
    NotifyActiveGroupChanged();
}

int TdxCustomNavBar::GetActiveGroupIndex() {
    TdxNavBarGroup* group = ActiveGroup();
    return group ? group->GetIndex() : -1;
}

void TdxCustomNavBar::SetActiveGroupIndex(int value) {
    // During loading the number is kept unchecked until Loaded can compare it with the groups.
    // Later an index out of range is ignored, so -1 does not clear the active group.
    if (IsLoading())
        loadedActiveGroupIndex_ = value;
    else if (value >= 0 && value < Groups()->Count())
        SetActiveGroup(Groups()->Items(value));
}

void TdxCustomNavBar::NotifyActiveGroupChanged() {
    if (!IsLoading() && !IsDestroying()) CallNotifyEvent(this, OnActiveGroupChanged);
}

void TdxCustomNavBar::QueryActiveGroupChange(TdxNavBarGroup* newGroup, bool& allowChange) {
    // Without a handler, or while loading or destroying, allowChange stays as the caller set it,
    // which is true in SetActiveGroup.
    if (!IsLoading() && !IsDestroying() && OnActiveGroupChanging) OnActiveGroupChanging(this, newGroup, allowChange);
}

int TdxCustomNavBar::OverflowGroupCount() {
    const int maxVisible = NavigationPaneMaxVisibleGroups();
    if (IsLoading() || maxVisible == -1) return 0;
    // With seven visible groups and a limit of 4, three overflow; with a limit of 9 the difference
    // is -2 and the result 0.
    return std::max(0, VisibleGroupCount() - maxVisible);
}

bool TdxCustomNavBar::CanShowMoreButtons() { return ShowGroupCaptions() && OverflowGroupCount() > 0; }

bool TdxCustomNavBar::CanShowFewerButtons() {
    // False once all visible groups have overflowed, as there is then no button left to take away.
    return ShowGroupCaptions() && OverflowGroupCount() < VisibleGroupCount();
}

void TdxCustomNavBar::ShowMoreButtons() {
    const int maxVisible = NavigationPaneMaxVisibleGroups();
    // The step that would show the last hidden group removes the limit: with five visible groups,
    // 2 becomes 3, but 4 becomes -1, so groups added later are shown too. It expects a limit to be
    // in force, which is what CanShowMoreButtons tests.
    SetNavigationPaneMaxVisibleGroups(VisibleGroupCount() == maxVisible + 1 ? -1 : maxVisible + 1);
}

void TdxCustomNavBar::ShowFewerButtons() {
    const int maxVisible = NavigationPaneMaxVisibleGroups();
    const int visible = VisibleGroupCount();
    // A limit that has an effect goes down by one. With none, or one above the number of groups,
    // counting starts from the groups in view: for five visible groups, 3 gives 2, while -1 and 8
    // both give 4.
    SetNavigationPaneMaxVisibleGroups(maxVisible != -1 && visible >= maxVisible ? maxVisible - 1 : visible - 1);
}

void TdxCustomNavBar::InitiateAction() {
    TcxControl::InitiateAction();
    // Brings the groups up to date with the actions they are linked to.
    Groups()->UpdateActions();
}

void TdxCustomNavBar::SetName(const std::wstring& newName) {
    // Read before the base replaces it, since the parts are found by the old prefix.
    const std::wstring oldName = Name();
    TcxControl::SetName(newName);
    // Only the designer carries a new name over to the groups, items and custom styles; at run
    // time their names stay as they are.
    if (!HasState(csDesigning) || oldName == newName) return;
    for (TdxNavBarComponentCollection* collection :
         {static_cast<TdxNavBarComponentCollection*>(Groups()), static_cast<TdxNavBarComponentCollection*>(Items()),
          static_cast<TdxNavBarComponentCollection*>(OptionsStyle()->CustomStyleRepository())})
        for (int i = 0; i < collection->Count(); ++i) RenamePrefixed(collection->Items(i), oldName, newName);
}

bool TdxCustomNavBar::GetDesignHitTest(int x, int y, TShiftState shift) {
    // Returning true makes the designer hand the mouse to the bar and not select it, so groups,
    // items and visible scroll buttons can be clicked at design time.
    if (TcxControl::GetDesignHitTest(x, y, shift)) return true;
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    const TPoint p{x, y};
    return viewInfo && (viewInfo->IsPtGroupDesignRect(p) || viewInfo->IsPtItemDesignRect(p) ||
                        (viewInfo->IsTopScrollButtonVisible() && viewInfo->IsPtTopScrollButton(p)) ||
                        (viewInfo->IsBottomScrollButtonVisible() && viewInfo->IsPtBottomScrollButton(p)));
}

// ---------------------------------------------------------------------------
// Navigation-pane collapsing
// ---------------------------------------------------------------------------

void TdxCustomNavBar::CollapsedOptionChanged() {
    // Remembers the width to return to, before the layout below can narrow the bar. It is never
    // less than the smallest expanded width: a bar 40 wide with a minimum of 120 will open at 120.
    if (optionsBehavior_->NavigationPane()->Collapsed())
        originalWidth_ = std::max(Width(), ViewInfo()->GetMinExpandedWidth());
    RequestLayout(lcRebuild);
}

void TdxCustomNavBar::CheckCollapseState() {
    // Setting the width leads through BoundsChanged to a new layout request, which could come back
    // here; the flag stops that circle.
    if (adjustingCollapse_) return;
    adjustingCollapse_ = true;
    const TScopeGuard done([this] { adjustingCollapse_ = false; });
    // While the window is being sized, CheckBounds deals with the proposed size and a SetWidth
    // from here would start a second change. The width has to be adjusted before the state is
    // updated, because AdjustCollapsedWidth needs the old value of paneCollapsed_.
    if (windowPosDepth_ == 0) AdjustCollapsedWidth();
    UpdateCollapsedState();
}

void TdxCustomNavBar::AdjustCollapsedWidth() {
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    const TdxNavBarNavigationPaneBehaviorOptions* pane = optionsBehavior_->NavigationPane();
    // The pane is to be collapsed and the view can do it: take the narrow width, unless it is
    // already set.
    if (pane->Collapsed() && viewInfo->CanCollapse()) {
        if (Width() != viewInfo->GetCollapsedWidth()) SetWidth(viewInfo->GetCollapsedWidth());
    } else if (paneCollapsed_) {
        SetWidth(originalWidth_);
    } else if (pane->Collapsible() && viewInfo->CanCollapse() && Width() < viewInfo->GetMinExpandedWidth()) {
        SetWidth(viewInfo->GetMinExpandedWidth());
    }
}

void TdxCustomNavBar::UpdateCollapsedState() {
    const bool collapse = optionsBehavior_->NavigationPane()->Collapsed() && ViewInfo()->CanCollapse();
    if (collapse == paneCollapsed_) return;
    // Stored before the events are raised, so handlers that ask see the new state and a nested
    // call finds nothing left to do.
    paneCollapsed_ = collapse;
    CallNotifyEvent(this, OnCollapseStateChanged);
    if (ClosePopupProc) ClosePopupProc();
    CallNotifyEvent(this, collapse ? OnNavigationPaneCollapsed : OnNavigationPaneExpanded);
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

void TdxCustomNavBar::SetBorderStyle(TBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    // The border is part of the style the window is created with, so the window is made again.
    RecreateWnd();
}

void TdxCustomNavBar::CreateParams(TCreateParams& params) {
    TcxControl::CreateParams(params);
    if (borderStyle_ == bsSingle) {
        if (Ctl3D())
            params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            params.Style |= WS_BORDER;
    }
    // Without these class styles Windows does not invalidate the whole window at each change of
    // size; BoundsChanged asks for what is needed.
    params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TdxCustomNavBar::CreateWindowHandle(const TCreateParams& params) {
    TcxControl::CreateWindowHandle(params);
    scrollBar_->ResetScrollInfo();
    // The painter is made now because the request below only reaches one that exists.
    Painter();
    RequestLayout(lcRecalculate);
}

void TdxCustomNavBar::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_SYSCOLORCHANGE:
            // A painter made later reads the new colours itself, so none is created for this.
            if (painter_) painter_->ViewInfo()->RefreshColors();
            RequestLayout(lcRepaint);
            return;
        case WM_WINDOWPOSCHANGING: HandleWindowPosChanging(message); return;
        case CM_CTL3DCHANGED: HandleCtl3DChanged(message); return;
        case WM_SETCURSOR: HandleSetCursor(message); return;
        case WM_NCCALCSIZE: HandleNcCalcSize(message); return;
        case WM_GETOBJECT:
            // Accessibility clients reach the bar's content through its
            // root object; other object ids get the window's default.
            if (static_cast<LONG>(message.LParam) == OBJID_CLIENT && !IsDestroying()) {
                // A result of zero means that no object could be handed out, and the message then
                // goes on to the default handling.
                message.Result =
                    AccessibleObjectResult(RootAccessibleObject()->GetNavBarHelper(), message.WParam);
                if (message.Result) return;
            }
            TcxControl::Dispatch(message);
            return;
        case WM_NCHITTEST: {
            TRect window{};
            GetWindowRect(Handle(), &window);
            // The message gives screen coordinates and the scroll bar keeps its place relative to
            // the window, so with the window's left edge at 200 a pointer at 350 becomes 150. The
            // macros keep the sign, which is needed on screens left of or above the primary one.
            const TPoint p{GET_X_LPARAM(message.LParam) - window.left, GET_Y_LPARAM(message.LParam) - window.top};
            if (scrollBar_->Visible() && RectContainsPoint(scrollBar_->BoundsRect(), p))
                message.Result = HTCLIENT;
            else
                TcxControl::Dispatch(message);
            return;
        }
        case WM_VSCROLL: {
            TcxControl::Dispatch(message);
            // The message carries the position in 16 bits only, read here as a signed number.
            int pos = static_cast<short>(HIWORD(message.WParam));
            scrollBar_->Scroll(scrollBar_.get(), static_cast<TScrollCode>(LOWORD(message.WParam)), pos);
            return;
        }
        case CM_HINTSHOW: HandleHintShow(message); return;
        case CM_DIALOGKEY: HandleDialogKey(message); return;
        case CM_DIALOGCHAR: HandleDialogChar(message); return;
        default: TcxControl::Dispatch(message); return;
    }
}

void TdxCustomNavBar::HandleNcCalcSize(TMessage& message) {
    // The first rectangle is the window's, in its parent's coordinates; the
    // base turns it into the client's.
    auto* rect = reinterpret_cast<RECT*>(message.LParam);
    // Kept because the base overwrites the rectangle, and the scroll bar's place must be given
    // relative to the window's corner.
    const TPoint window{rect->left, rect->top};
    TcxControl::Dispatch(message);
    if (scrollBar_->Visible()) {
        // Takes the strip for the scroll bar from the right side of the client area. For a
        // borderless window from 10 to 160 and a scroll bar 17 wide, the client area ends at 143
        // and the bar reaches from 133 to 150 in window coordinates, the ones WM_NCHITTEST
        // compares with.
        rect->right -= scrollBar_->Width();
        scrollBar_->SetBoundsRect(TRect{rect->right - window.x, rect->top - window.y,
                                        rect->right + scrollBar_->Width() - window.x, rect->bottom - window.y});
    } else {
        // An empty rectangle keeps the hidden scroll bar from being hit at its former place.
        scrollBar_->SetBoundsRect(TRect{});
    }
    message.Result = 0;
}

void TdxCustomNavBar::ScrollBarScrolled() {
    RequestLayout(lcRecalculate);
    // Paints at once and does not wait for the next paint message, so the contents keep up with
    // the thumb.
    if (HandleAllocated()) UpdateWindow(Handle());
}

// A hidden scroll bar counts as position 0, whatever position it still holds.
int TdxCustomNavBar::ScrollPosition() const { return scrollBar_->Visible() ? scrollBar_->Position() : 0; }

TRect TdxCustomNavBar::GetNonClientMargins() {
    TRect margins = TcxControl::GetNonClientMargins();
    // Must add the same width that HandleNcCalcSize takes away, or the reported margins would not
    // match the real client area.
    if (scrollBar_->Visible()) margins.right += scrollBar_->Width();
    return margins;
}

void TdxCustomNavBar::DrawNonClientArea(TcxCanvas* canvas) {
    TcxControl::DrawNonClientArea(canvas);
    if (scrollBar_->Visible()) scrollBar_->DrawScrollBar(canvas);
}

bool TdxCustomNavBar::CanPan(int kind) { return kind == sbVertical && scrollBar_->Visible(); }

void TdxCustomNavBar::GestureScroll(int deltaX, int deltaY) {
    if (!scrollBar_->Visible() || deltaY == 0) return;
    // The contents follow the finger: moving down by 10 from position 50 gives 40 and shows what
    // lies above.
    int position = scrollBar_->Position() - deltaY;
    // The last position is the one where the final page just fits: for a range of 0 to 99 and a
    // page of 20 it is 80, which shows 80 to 99.
    UpdateGestureOverpan(sbVertical, position, scrollBar_->Min(), scrollBar_->Max() - scrollBar_->PageSize() + 1,
                         deltaY, deltaX);
    scrollBar_->Scroll(scrollBar_.get(), scPosition, position);
}

void TdxCustomNavBar::HandleWindowPosChanging(TMessage& message) {
    auto* position = reinterpret_cast<WINDOWPOS*>(message.LParam);
    // Only a real change of size matters, and only if a painter exists; none is made for a window
    // that has not been laid out.
    if (!HasState(csLoading | csReading) && !(position->flags & SWP_NOSIZE) && painter_) {
        // Tells CheckCollapseState to leave the width alone during this call. It is a counter
        // because one size change can set off another inside it.
        ++windowPosDepth_;
        const TScopeGuard done([this] { --windowPosDepth_; });
        // The controller is given the proposed bounds before the base handles the message and the
        // window takes them.
        painter_->Controller()->CheckBounds(position->x, position->y, position->cx, position->cy);
    }
    TcxControl::Dispatch(message);
}

void TdxCustomNavBar::HandleCtl3DChanged(TMessage& message) {
    // The base makes the window again when its new parameters hold a client
    // edge; a single border without one (Ctl3D off) must change too.
    if (borderStyle_ == bsSingle && HandleAllocated()) {
        TCreateParams params;
        CreateParams(params);
        const bool baseRecreates = (params.Style & WS_CHILD) && (params.ExStyle & WS_EX_CLIENTEDGE);
        // Makes the window again only where the base will not, so it is not recreated twice.
        if (!baseRecreates) RecreateWnd();
    }
    TcxControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// Focus and the mouse
// ---------------------------------------------------------------------------

bool TdxCustomNavBar::MayFocus() { return TcxControl::MayFocus() && TabStop(); }

bool TdxCustomNavBar::CanFocusOnClickAt(int x, int y) {
    // Both have to agree: the base on the control as a whole, the controller on the spot that was
    // clicked.
    return TcxControl::CanFocusOnClickAt(x, y) && Controller()->CanFocusOnClick(TPoint{x, y});
}

void TdxCustomNavBar::MouseEnter(TControl* control) {
    TcxControl::MouseEnter(control);
    if (!control || control == this) RequestLayout(lcRepaint);
}

void TdxCustomNavBar::MouseLeave(TControl* control) {
    // Leaving a child control is not leaving the bar, so the hot tracking stays and only the base
    // is told.
    if (control && control != this) {
        TcxControl::MouseLeave(control);
        return;
    }
    // A point outside the bar, so the next ScrollTimerTick finds no button under the mouse and
    // stops scrolling.
    lastMousePoint_ = TPoint{-1, -1};
    const TcxObjectLife life(this);
    // Hot-track handlers run in here and may free the bar; the life check after it decides whether
    // its members may still be touched.
    Controller()->UpdateHotTrackAtCursor(0);
    if (!life.Alive()) return;
    if (TdxNavBarDragObject* dragObject = dxNavBarDragObject()) dragObject->UpdateTargets();
    TcxControl::MouseLeave(control);
    if (!life.Alive()) return;
    Controller()->MouseLeave();
    RequestLayout(lcRecalculate);
}

void TdxCustomNavBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TPoint p{x, y};
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    IdxNavBarAccessibilityHelper* object = nullptr;
    // The object is looked up before any handler runs, while the layout still matches what was
    // clicked. The scroll buttons are left out, so clicking them does not move the focus.
    if (!RectContainsPoint(viewInfo->TopScrollButtonRect, p) && !RectContainsPoint(viewInfo->BottomScrollButtonRect, p))
        object = ObjectAtPoint(RootAccessibleObject()->GetNavBarHelper(), ClientToScreen(p));
    // Handlers called below may release the object, and it is still asked afterwards.
    const THeldAccessibleObject held(object);
    const TcxObjectLife life(this);
    TcxControl::MouseDown(button, shift, x, y);
    if (!life.Alive()) return;
    mouseDownShift_ = shift;
    mouseDownPoint_ = p;
    Controller()->MouseDown(button, shift, mouseDownPoint_);
    if (!life.Alive()) return;
    // The click may have deleted the group or link behind the object, so it is asked whether that
    // still exists before it gets the focus.
    if (object && object->GetNavBarHelper()->IsOwnerObjectLive() && object->CanTakeFocus(false))
        SetFocusedObject(object);
}

void TdxCustomNavBar::KeyDown(WORD& key, TShiftState shift) {
    // Lets KeyUp tell a key pressed in the bar from one that was pressed elsewhere and only
    // released here.
    keyDownSeen_ = true;
    const TcxObjectLife life(this);
    TcxControl::KeyDown(key, shift);
    if (!life.Alive()) return;
    BYTE direction = 0;
    switch (key) {
        case VK_LEFT: direction = fdLeft; break;
        case VK_RIGHT: direction = fdRight; break;
        case VK_UP: direction = fdUp; break;
        case VK_DOWN: direction = fdDown; break;
        default: break;
    }
    if (direction != 0) {
        IdxNavBarAccessibilityHelper* next = nullptr;
        // Without a focused object the first arrow key goes in from the root, whatever its
        // direction. If there is no neighbour, the focus stays where it is.
        if (focusedObject_)
            focusedObject_->FindNeighbour(direction, next);
        else
            RootAccessibleObject()->FindNeighbour(fdDown, next);
        if (next) SetFocusedObject(next);
        return;
    }
    // A key of 0 means that a handler has used it up.
    if (key == 0 || !focusedObject_) return;
    const THeldAccessibleObject object(focusedObject_);
    object->HandleKeyDown(key, shift);
}

void TdxCustomNavBar::KeyPress(wchar_t& key) {
    const TcxObjectLife life(this);
    TcxControl::KeyPress(key);
    // The same rules as in KeyDown: stop when the bar is gone, the key is used up or nothing has
    // the focus.
    if (!life.Alive() || key == 0 || !focusedObject_) return;
    const THeldAccessibleObject object(focusedObject_);
    object->HandleKeyPress(key);
}

void TdxCustomNavBar::KeyUp(WORD& key, TShiftState shift) {
    const TcxObjectLife life(this);
    TcxControl::KeyUp(key, shift);
    if (!life.Alive()) {
        // Tells the caller that the key is done with, as there is no bar left to go on with it.
        key = 0;
        return;
    }
    // Return is left out because HandleDialogKey has already passed it to the object as a key
    // release.
    if (!keyDownSeen_ || key == 0 || key == VK_RETURN || !focusedObject_) return;
    keyDownSeen_ = false;
    const THeldAccessibleObject object(focusedObject_);
    object->HandleKeyUp(key, shift);
    if (!life.Alive()) key = 0;
}

void TdxCustomNavBar::DoEnter() {
    const TcxObjectLife life(this);
    TcxControl::DoEnter();
    // An object that had the focus before keeps it when the bar is entered again; only otherwise
    // is the first one looked for.
    if (!life.Alive() || focusedObject_) return;
    IdxNavBarAccessibilityHelper* first = nullptr;
    RootAccessibleObject()->FindNeighbour(fdFirst, first);
    if (first) SetFocusedObject(first);
}

void TdxCustomNavBar::FocusChanged() {
    const TcxObjectLife life(this);
    TcxControl::FocusChanged();
    if (life.Alive() && focusedObject_) focusedObject_->FocusStateChanged(false);
}

void TdxCustomNavBar::HandleDialogKey(TMessage& message) {
    // Only Return without Shift, Ctrl or Alt is taken. It acts on the focused object as a released
    // key, and the result 1 keeps it from the form's default button.
    if (message.WParam == VK_RETURN && Focused() && KeyDataToShiftState(message.LParam) == 0 && focusedObject_) {
        const THeldAccessibleObject object(focusedObject_);
        WORD key = VK_RETURN;
        object->HandleKeyUp(key, 0);
        message.Result = 1;
        return;
    }
    TcxControl::Dispatch(message);
}

void TdxCustomNavBar::HandleDialogChar(TMessage& message) {
    if (CanFocus() && MayFocus()) {
        const auto key = static_cast<wchar_t>(message.WParam);
        // Groups are asked before links, so a group wins if both have the same accelerator.
        if (TdxNavBarGroup* group = ViewInfo()->GetGroupWithAccel(key)) {
            // The result is set before the click, whose handlers may free the bar, and nothing of
            // the bar is used after it. A disabled link does not take the key, which then goes on
            // to the base.
            message.Result = 1;
            ClickGroup(group);
            return;
        }
        TdxNavBarItemLink* link = ViewInfo()->GetLinkWithAccel(key);
        if (link && link->IsItemEnabled()) {
            message.Result = 1;
            ClickLink(link);
            return;
        }
    }
    TcxControl::Dispatch(message);
}

void TdxCustomNavBar::MouseMove(TShiftState shift, int x, int y) {
    if (IsDesigning()) {
        TcxControl::MouseMove(shift, x, y);
        return;
    }
    // ScrollTimerTick reads this point to find the button the mouse is on.
    lastMousePoint_ = TPoint{x, y};
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    // The buttons may look different under the mouse, so they are repainted with each move while
    // shown.
    if (viewInfo->IsTopScrollButtonVisible() || viewInfo->IsBottomScrollButtonVisible()) InvalidateScrollButtons();
    if (CanStartDragAt(x, y)) {
        // The press now turns into a drag, so its shift state is dropped and no ordinary move is
        // processed.
        mouseDownShift_ = 0;
        internalDragStarted_ = true;
        SetDragMode(dmAutomatic);
        BeginDrag(true);
        return;
    }
    const TcxObjectLife life(this);
    TcxControl::MouseMove(shift, x, y);
    if (life.Alive()) Controller()->MouseMove(shift);
}

void TdxCustomNavBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The release that ends a drag belongs to the drag and must not count as a click.
    if (IsDragging()) return;
    const TcxObjectLife life(this);
    TcxControl::MouseUp(button, shift, x, y);
    if (!life.Alive()) return;
    mouseDownPoint_ = TPoint{x, y};
    // Called while the pressed group and link are still set; they are cleared only after it has
    // dealt with the release.
    Controller()->MouseUp(button, shift, mouseDownPoint_);
    if (!life.Alive()) return;
    mouseDownShift_ = 0;
    pressedGroup_ = nullptr;
    pressedLink_ = nullptr;
    dragSourceGroup_ = nullptr;
    dragSourceLink_ = nullptr;
}

bool TdxCustomNavBar::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    return Controller()->MouseWheel(shift, wheelDelta, mousePos);
}

void TdxCustomNavBar::HandleSetCursor(TMessage& message) {
    // A child window (a group control) passes its own request up: that one
    // is the base's.
    const bool own = reinterpret_cast<HWND>(message.WParam) == Handle();
    // A cursor set for the whole application, such as an hourglass, goes before the bar's own, and
    // so does the one shown during a drag.
    if (own && !IsDesigning() && Screen->Cursor() == crDefault && !IsDragging()) {
        if (HCURSOR cursor = Controller()->GetCursor()) {
            ::SetCursor(cursor);
            message.Result = 1;
            return;
        }
        // Brought up to date first, so the choice below rests on what is under the mouse now. A
        // hot group goes before a hot link.
        Controller()->UpdateHotTrackAtCursor(0);
        TCursor shape = crDefault;
        bool hot = false;
        if (hotTrackedGroup_) {
            shape = HotTrackedGroupCursor();
            hot = true;
        } else if (hotTrackedLink_) {
            shape = HotTrackedLinkCursor();
            hot = true;
        }
        if (hot) {
            ::SetCursor(Screen->Cursors(shape));
            // A result of 1 tells Windows that the cursor is set and stops further handling.
            message.Result = 1;
            return;
        }
    }
    TcxControl::Dispatch(message);
}

void TdxCustomNavBar::HandleHintShow(TMessage& message) {
    auto* info = reinterpret_cast<THintInfo*>(message.LParam);
    bool canShow = false;
    if (info) Controller()->ShowHint(*info, canShow);
    // For this message 0 lets the hint appear and any other value holds it back, so a call without
    // hint data shows nothing.
    message.Result = canShow ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Hot tracking, presses and clicks
// ---------------------------------------------------------------------------

void TdxCustomNavBar::HotTrackGroup(TdxNavBarGroup* group) {
    // Asked for twice, once while the old group is still the hot one and once with the new one
    // stored, so both get their new look.
    if (hotTrackedGroup_) RequestLayout(lcRecalculate);
    hotTrackedGroup_ = group;
    if (hotTrackedGroup_) RequestLayout(lcRecalculate);
    // A handler may free the bar (with the handler itself).
    CallHandlerCopy(OnGroupHotTrack, this, hotTrackedGroup_);
}

void TdxCustomNavBar::PressGroup(TdxNavBarGroup* group) {
    // At design time a single click is for selecting, so only a double click counts as a press.
    if (IsDesigning() && !(mouseDownShift_ & ssDouble)) return;
    // Set before the handler runs, as afterwards the bar may be gone. The same group is remembered
    // as a possible start of a drag.
    dragSourceGroup_ = group;
    pressedGroup_ = group;
    const TcxObjectLife life(this);
    CallHandlerCopy(OnGroupPress, this, group);
    if (life.Alive()) RequestLayout(lcRecalculate);
}

void TdxCustomNavBar::ClickGroup(TdxNavBarGroup* group) {
    if (IsDesigning() && !(mouseDownShift_ & ssDouble)) return;
    // A completed click rules out a drag from this group.
    dragSourceGroup_ = nullptr;
    const TcxObjectLife life(this);
    const TcxObjectLife groupLife(group);
    // A handler may free the group or the bar (with the handler itself).
    if (group->OnClick)
        CallHandlerCopy(group->OnClick, group);
    else
        CallHandlerCopy(OnGroupClick, this, group);
    if (!life.Alive()) return;
    // If the handler freed only the group, the caption click is skipped, but the press is still
    // cleared below. The bar is asked again afterwards because opening or closing the group can
    // run handlers too.
    if (groupLife.Alive()) ViewInfo()->DoGroupCaptionClick(group);
    if (!life.Alive()) return;
    pressedGroup_ = nullptr;
    RequestLayout(lcRecalculate);
}

void TdxCustomNavBar::HotTrackLink(TdxNavBarItemLink* link) {
    hotTrackedLink_ = link;
    // The layout is requested before the call that runs handlers, so nothing of the bar is used
    // after it.
    RequestLayout(lcRecalculate);
    Controller()->DoLinkHotTrack(this, link);
}

void TdxCustomNavBar::PressLink(TdxNavBarItemLink* link) {
    if (IsDesigning()) return;
    // Set before the enabled test, so a disabled link is remembered as a possible drag source
    // without ever counting as pressed.
    dragSourceLink_ = link;
    TdxNavBarGroup* group = link->Group();
    if (group && group->SelectedLinkIndex() != -1) RequestLayout(lcRecalculate);
    if (!link->IsItemEnabled()) return;
    pressedLink_ = link;
    const TcxObjectLife life(this);
    Controller()->DoLinkPress(this, link);
    if (life.Alive()) RequestLayout(lcRecalculate);
}

void TdxCustomNavBar::ClickLink(TdxNavBarItemLink* link) {
    // Cleared for disabled links as well, since PressLink sets it for them.
    dragSourceLink_ = nullptr;
    if (!link->IsItemEnabled()) return;
    const TcxObjectLife life(this);
    Controller()->DoLinkClick(this, link);
    if (!life.Alive()) return;
    pressedLink_ = nullptr;
    RequestLayout(lcRecalculate);
}

// ---------------------------------------------------------------------------
// The scroll buttons
// ---------------------------------------------------------------------------

void TdxCustomNavBar::PressTopScrollButton() {
    if (HasObjectState(ViewInfo()->GetTopScrollButtonState(), sDisabled)) return;
    // At most one button counts as pressed, so the other is released first.
    bottomScrollButtonPressed_ = false;
    topScrollButtonPressed_ = true;
    // The first step is made at once by ScrollUp below; the timer repeats it while the button is
    // held.
    scrollTimer_->SetEnabled(true);
    Controller()->ScrollUp();
    InvalidateScrollButtons();
}

void TdxCustomNavBar::PressBottomScrollButton() {
    if (HasObjectState(ViewInfo()->GetBottomScrollButtonState(), sDisabled)) return;
    topScrollButtonPressed_ = false;
    bottomScrollButtonPressed_ = true;
    scrollTimer_->SetEnabled(true);
    Controller()->ScrollDown();
    InvalidateScrollButtons();
}

void TdxCustomNavBar::ReleaseTopScrollButton() {
    topScrollButtonPressed_ = false;
    // Both buttons share one timer, so releasing either ends the scrolling.
    scrollTimer_->SetEnabled(false);
    InvalidateScrollButtons();
}

void TdxCustomNavBar::ReleaseBottomScrollButton() {
    bottomScrollButtonPressed_ = false;
    scrollTimer_->SetEnabled(false);
    InvalidateScrollButtons();
}

bool TdxCustomNavBar::IsTopScrollButtonVisible() { return ViewInfo()->IsTopScrollButtonVisible(); }
bool TdxCustomNavBar::IsBottomScrollButtonVisible() { return ViewInfo()->IsBottomScrollButtonVisible(); }
bool TdxCustomNavBar::IsPointOnTopScrollButton(const TPoint& p) { return ViewInfo()->IsPtTopScrollButton(p); }
bool TdxCustomNavBar::IsPointOnBottomScrollButton(const TPoint& p) { return ViewInfo()->IsPtBottomScrollButton(p); }
TdxNavBarGroup* TdxCustomNavBar::GroupAtCaptionPoint(const TPoint& p) { return ViewInfo()->GetGroupAtCaptionPos(p); }
TdxNavBarItemLink* TdxCustomNavBar::ClickableLinkAt(const TPoint& p) { return ViewInfo()->GetLinkAtSelectedPos(p); }
TdxNavBarItemLink* TdxCustomNavBar::LinkAtPoint(const TPoint& p) { return ViewInfo()->GetLinkAtPos(p); }

void TdxCustomNavBar::InvalidateScrollButtons() {
    // Repaints only the two button rectangles and needs no layout; without a window there is
    // nothing to repaint.
    if (IsDestroying() || !HandleAllocated()) return;
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    if (viewInfo->IsTopScrollButtonVisible()) InvalidateRect(Handle(), &viewInfo->TopScrollButtonRect, TRUE);
    if (viewInfo->IsBottomScrollButtonVisible()) InvalidateRect(Handle(), &viewInfo->BottomScrollButtonRect, TRUE);
}

void TdxCustomNavBar::ScrollTimerTick() {
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    // Worked out anew from the last mouse position at each tick, so sliding onto the other button
    // reverses the scrolling and leaving both ends it.
    topScrollButtonPressed_ = viewInfo->IsPtTopScrollButton(lastMousePoint_);
    bottomScrollButtonPressed_ = viewInfo->IsPtBottomScrollButton(lastMousePoint_);
    if (!topScrollButtonPressed_ && !bottomScrollButtonPressed_) {
        scrollTimer_->SetEnabled(false);
        InvalidateScrollButtons();
        return;
    }
    TdxNavBarGroup* group = ActiveGroup();
    if (!group) return;
    // The button is disabled when there is nothing more to scroll to on its side, which keeps the
    // index within the links. The timer goes on running meanwhile.
    if (topScrollButtonPressed_ && !HasObjectState(viewInfo->GetTopScrollButtonState(), sDisabled))
        group->SetTopVisibleLinkIndex(group->TopVisibleLinkIndex() - 1);
    else if (bottomScrollButtonPressed_ && !HasObjectState(viewInfo->GetBottomScrollButtonState(), sDisabled))
        group->SetTopVisibleLinkIndex(group->TopVisibleLinkIndex() + 1);
}

// ---------------------------------------------------------------------------
// The hint window
// ---------------------------------------------------------------------------

TdxNavBarHintWindow::~TdxNavBarHintWindow() { RemoveObjectLink(hintControl_); }

// Null before a hint has been measured for a bar, and after that bar has been destroyed.
TdxCustomNavBar* TdxNavBarHintWindow::HintControl() const {
    return hintControl_ ? static_cast<TdxCustomNavBar*>(hintControl_->Target) : nullptr;
}

TRect TdxNavBarHintWindow::CalcHintRect(int maxWidth, const std::wstring& hint, void* data) {
    auto* info = static_cast<THintInfo*>(data);
    auto* navBar = info ? dynamic_cast<TdxCustomNavBar*>(info->HintControl) : nullptr;
    // The window is used again for other controls, so the link from the last hint is given back
    // before a new one is made.
    RemoveObjectLink(hintControl_);
    hintControl_ = nullptr;
    if (!navBar) return TcxBaseHintWindow::CalcHintRect(maxWidth, hint, data);
    // A link and not a plain pointer, because the bar can be destroyed while the hint is still on
    // the screen; Paint then falls back to the base.
    hintControl_ = AddObjectLink(navBar);
    return navBar->ViewInfo()->HintRect;
}

void TdxNavBarHintWindow::Paint() {
    if (TdxCustomNavBar* navBar = HintControl())
        navBar->Painter()->DrawHintWindow(this);
    else
        TcxBaseHintWindow::Paint();
}

// ---------------------------------------------------------------------------
// The unit's start and end
// ---------------------------------------------------------------------------

namespace {

struct TNavBarCursorResource {
    TCursor Slot;
    const wchar_t* Name;
};
// The position in this table is also the position in g_navBarCursors, so both arrays must have the
// same length and order.
constexpr std::array<TNavBarCursorResource, 3> NavBarCursorResources{{
    {dxNavBarDragCursor, L"dxNavBarDragCursor"},
    {dxNavBarDragCopyCursor, L"dxNavBarDragCopyCursor"},
    {dxNavBarLinksCursor, L"dxNavBarLinksCursor"},
}};

std::array<TCursorHandle, 3> g_navBarCursors;
bool g_navBarCursorsLoaded = false;

}  // namespace

void StartNavBarUnit() {
    // Done at each call, unlike the loading of the cursors, which the flag limits to once until
    // FinishNavBarUnit.
    RegisterClasses({TdxNavBar::StaticClass()});
    StartNavBarCustomizeFormManager();
    if (g_navBarCursorsLoaded) return;
    const HINSTANCE instance = MainInstance();
    for (std::size_t i = 0; i < NavBarCursorResources.size(); ++i) {
        // A cursor the program does not hold leaves its handle empty, and the slot is then set
        // from that empty handle.
        if (FindResourceW(instance, NavBarCursorResources[i].Name, RT_GROUP_CURSOR))
            g_navBarCursors[i] = LoadCursorResource(instance, NavBarCursorResources[i].Name);
        Screen->SetCursors(NavBarCursorResources[i].Slot, g_navBarCursors[i].Get());
    }
    g_navBarCursorsLoaded = true;
}

void FinishNavBarUnit() {
    UnRegisterClasses({TdxNavBar::StaticClass()});
    FinishNavBarCustomizeFormManager();
    if (!g_navBarCursorsLoaded) return;
    for (std::size_t i = 0; i < NavBarCursorResources.size(); ++i) {
        // The screen lets go of the cursor before its handle is released, so no slot refers to a
        // destroyed cursor.
        Screen->SetCursors(NavBarCursorResources[i].Slot, nullptr);
        g_navBarCursors[i].Reset();
    }
    // Allows a later StartNavBarUnit to load the cursors again.
    g_navBarCursorsLoaded = false;
}
