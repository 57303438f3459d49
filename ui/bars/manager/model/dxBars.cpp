/*
 * Keeps the properties of a toolbar, drives the window that shows them, and stores and restores
 * its layout. A change usually enters through a setter, which drops a value equal to the current
 * one, updates the field and then refreshes, rebuilds or moves the window. SetParentComponent ties
 * a bar to its manager and creates the item links there, so a bar without a manager has none.
 * While the manager loads, docking style and visibility are parked in separate fields instead of
 * being applied. Reset goes through ResetToDesigned to ReadFromIni, the counterpart of WriteToIni,
 * and both build their section name with SectionName.
 */
#include "ui/bars/manager/model/dxBars.h"

#include "platform/rtl/inifiles.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarMerging.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TdxBar: construction and destruction
// ---------------------------------------------------------------------------

// The item links are made as the bar joins a manager, the merge data with
// the bar.
TdxBar::TdxBar(TComponent* owner) : TcxComponentCollectionItem(owner) {
    mergeData_.reset(new TdxBarMergeData());
    captionButtons_.reset(new TdxBarCaptionButtons(this));
    font_.reset(new TFont());
    // Any edit of the font object arrives in FontChanged, also one made directly on the font
    // without a setter. The edit font has no handler of its own, because FontChanged passes it on
    // together with this one.
    font_->OnChange = [this](TObject*) { FontChanged(); };
    editFont_.reset(new TFont());
    glyph_.reset(dxBarCreateGlyphBitmap([this](TObject*) { RepaintWindow(); }));
    backgroundBitmap_.reset(new TBitmap());
    backgroundBitmap_->OnChange = [this](TObject*) { RepaintWindow(); };
}

// The bar has already left its collection (BeforeDestruction); its window
// and dock row go before the caption buttons and the links. A merged bar
// leaves its holder, and the bars merged into it go back, first.
TdxBar::~TdxBar() {
    // Runs first, so the handler still finds the bar with its links, fonts and window.
    if (OnDestroy) OnDestroy(this);
    if (barManager_ && !barManager_->IsDestroying() && barManager_->OnBarDelete) barManager_->OnBarDelete(barManager_, this);
    ReleaseMerging();
    // Each entry is taken off the list before it is notified, and the list is read afresh on every
    // pass. A sub item that calls RemoveFreeNotification in reply therefore cannot disturb the
    // loop.
    while (!freeNotifies_.empty()) {
        TComponent* subItem = freeNotifies_.back();
        freeNotifies_.pop_back();
        subItem->Notification(this, opRemove);
    }
    // The manager keeps a plain pointer to its main menu, which would dangle once this bar is
    // gone.
    if (barManager_ && barManager_->mainMenuBar_ == this) barManager_->mainMenuBar_ = nullptr;
    ReleaseWindowAndRow();
    if (barManager_) barManager_->RemoveBarFromRestore(this);
    captionButtons_.reset();
    itemLinks_.reset();
    glyph_.reset();
    backgroundBitmap_.reset();
    font_.reset();
    editFont_.reset();
    listeners_.clear();
    ClearObjectLinks(this);
}

// Without a manager the answer is false, so setters on a free-standing bar apply their values at
// once.
bool TdxBar::ManagerLoading() const { return barManager_ && barManager_->IsLoading(); }

// A parent that is not a TdxBarManager has no collection for bars, and the answer is null.
TcxComponentCollection* TdxBar::GetCollectionFromParent(TComponent* parent) {
    auto* manager = dynamic_cast<TdxBarManager*>(parent);
    return manager ? manager->Bars() : nullptr;
}

// Moves the bar from its old manager to a new one, or to none when the parent is no manager.
// barManager_ names the old manager until the links have been dealt with, because the steps before
// that compare against it.
void TdxBar::SetParentComponent(TComponent* parent) {
    if (barManager_) {
        RemoveListener(barManager_);
        if (barManager_->mainMenuBar_ == this && barManager_ != parent) barManager_->mainMenuBar_ = nullptr;
    }
    TcxComponentCollectionItem::SetParentComponent(parent);
    auto* manager = dynamic_cast<TdxBarManager*>(parent);
    // Links are built for one manager, so a different manager means a new, empty set. Setting the
    // same parent again keeps the existing links and their contents.
    if (manager != barManager_ || !itemLinks_) {
        itemLinks_.reset();
        if (manager) {
            itemLinks_.reset(new TdxBarControlItemLinks(manager, this));
            // The bar holds these two settings itself, so values set before there were any links,
            // or while an earlier set existed, reach the new one.
            itemLinks_->SetUseRecentItems(useRecentItems_);
            itemLinks_->SetImages(images_);
        }
    }
    barManager_ = manager;
    if (!barManager_) return;
    // A bar with its own font keeps it through the move; the others follow the new manager.
    if (!useOwnFont_) TakeManagerFont();
    AddListener(barManager_);
    // A main menu that moves becomes the main menu of its new manager.
    if (isMainMenu_ && barManager_->mainMenuBar_ != this) {
        // SetIsMainMenu returns at once when the value is unchanged, so the flag is cleared first
        // to make the call below do its work.
        isMainMenu_ = false;
        SetIsMainMenu(true);
    }
    // Bars that arrive while the manager loads its own state raise no event and do not count as
    // changes.
    if (!barManager_->IsLoading()) {
        if (barManager_->OnBarAdd) barManager_->OnBarAdd(barManager_, this);
        MarkChanged();
    }
}

// ---------------------------------------------------------------------------
// TdxBar: listeners
// ---------------------------------------------------------------------------

void TdxBar::AddListener(IdxBarListener* listener) {
    // Null and duplicates are ignored, so a listener is told once per change and a single
    // RemoveListener takes it off.
    if (listener && !HasListener(listener)) listeners_.push_back(listener);
}

void TdxBar::RemoveListener(IdxBarListener* listener) { std::erase(listeners_, listener); }

bool TdxBar::HasListener(IdxBarListener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void TdxBar::AddFreeNotification(TComponent* subItem) {
    // Kept free of duplicates because the destructor sends one opRemove for each entry. This list
    // is separate from the free notification of TComponent.
    if (subItem && std::find(freeNotifies_.begin(), freeNotifies_.end(), subItem) == freeNotifies_.end())
        freeNotifies_.push_back(subItem);
}

void TdxBar::RemoveFreeNotification(TComponent* subItem) { std::erase(freeNotifies_, subItem); }

// ---------------------------------------------------------------------------
// TdxBar: properties
// ---------------------------------------------------------------------------
// Each setter below stores the value, marks the bar changed (read by the
// manager's EndUpdate) and refreshes, rebuilds or repositions the window.

void TdxBar::SetAllowClose(bool value) {
    if (allowClose_ == value) return;
    allowClose_ = value;
    MarkChanged();
    RefreshFloatingCaption();
}

// A floating window draws its caption and close button in its frame.
void TdxBar::RefreshFloatingCaption() {
    // Without an allocated handle there is nothing to repaint, and asking for the handle here
    // could create the window too early.
    if (TCustomdxBarControl* window = Control(); window && IsFloating() && window->HandleAllocated())
        window->RepaintWithFrame();
}

void TdxBar::SetAllowQuickCustomizing(bool value) {
    if (allowQuickCustomizing_ == value) return;
    allowQuickCustomizing_ = value;
    MarkChanged();
    // A floating bar only needs its frame repainted, while a docked one has its window rebuilt.
    if (IsFloating())
        RefreshFloatingCaption();
    else
        RebuildWindow();
}

void TdxBar::SetBorderStyle(TdxBarBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    MarkChanged();
    RefreshWindowBorders();
}

void TdxBar::SetCaption(const std::wstring& value) {
    if (caption_ == value) return;
    // A caption already held by another bar of the manager is refused silently, and the old one
    // stays. ResetToDesigned looks up the saved bar by caption, so two bars with the same one
    // could not be told apart.
    if (barManager_)
        if (TdxBar* other = barManager_->FindBarByCaption(value); other && other != this) return;
    caption_ = value;
    MarkChanged();
    RefreshFloatingCaption();
    // The toolbar collection's listeners (the Customize dialog's toolbar
    // list among them) show the new caption.
    Changed(false);
}

void TdxBar::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    MarkChanged();
    RepaintWindow();
}

void TdxBar::SetDockedLeft(int value) {
    // Clamping comes before the comparison: -5 on a bar at 0 becomes 0, equals the stored value
    // and moves nothing.
    value = std::max(value, 0);
    if (dockedLeft_ == value) return;
    dockedLeft_ = value;
    Reposition();
    ValueChanged();
}

void TdxBar::SetDockedTop(int value) {
    value = std::max(value, 0);
    if (dockedTop_ == value) return;
    dockedTop_ = value;
    Reposition();
    ValueChanged();
}

// Changes the side the bar docks to, replacing its window if one is shown. Any dock control is
// dropped on the way, so a caller that wants a particular one goes through
// SetDockingStyleAndControl.
void TdxBar::SetDockingStyle(TdxBarDockingStyle value) {
    // During loading the value is only remembered, and dockingStyle_ keeps what it had.
    if (ManagerLoading()) {
        loadedDockingStyle_ = value;
        return;
    }
    if (dockingStyle_ == value) return;
    // Decided before FreeControl, since afterwards Control() can no longer tell that a window was
    // there. The window is freed while dockingStyle_ still holds the old style, and shown again
    // under the new one.
    const bool reshow = Control() && visible_ && !changingDockingStyle_;
    if (reshow) FreeControl();
    dockingStyle_ = value;
    // The flag marks the outermost call. A call that comes back in from SetDockControl changes the
    // style and marks the bar, but leaves the window and the manager's event to the outer call.
    if (!changingDockingStyle_) {
        changingDockingStyle_ = true;
        const TScopeGuard done([this] { changingDockingStyle_ = false; });
        SetDockControl(nullptr);
    }
    MarkChanged();
    if (reshow) ShowControl();
    // The guard has cleared the flag by now in the outer call, so the event is raised there and
    // not from a nested one.
    if (!changingDockingStyle_ && barManager_) barManager_->DoBarDockingStyleChange(this);
}

void TdxBar::SetFloatLeft(int value) {
    // Unlike the docked offsets, a floating position is not clamped: screen coordinates are
    // negative on a monitor left of the primary one.
    if (floatLeft_ == value) return;
    floatLeft_ = value;
    Reposition();
    ValueChanged();
}

void TdxBar::SetFloatTop(int value) {
    if (floatTop_ == value) return;
    floatTop_ = value;
    Reposition();
    ValueChanged();
}

void TdxBar::SetFloatClientWidth(int value) {
    if (floatClientWidth_ == value) return;
    floatClientWidth_ = value;
    Reposition();
    ValueChanged();
}

void TdxBar::SetFloatClientHeight(int value) {
    if (floatClientHeight_ == value) return;
    floatClientHeight_ = value;
    Reposition();
    ValueChanged();
}

void TdxBar::SetHidden(bool value) {
    if (hidden_ == value) return;
    hidden_ = value;
    ValueChanged();
}

// Gives or takes the main menu role. A manager has one main menu at a time, and the role brings
// whole-row and multi-line layout with it.
void TdxBar::SetIsMainMenu(bool value) {
    if (isMainMenu_ == value) return;
    if (barManager_) barManager_->BeginUpdate();
    // Pairs with BeginUpdate on every way out, including the early return while loading. Without
    // it the manager would stay locked.
    const TScopeGuard endUpdate([this] {
        if (barManager_) barManager_->EndUpdate();
    });
    if (value) {
        if (barManager_) {
            // The previous main menu gives up the role first. Its nested call clears mainMenuBar_,
            // so the pointer to this bar must be written after it.
            if (TdxBar* previous = barManager_->mainMenuBar_; previous && previous != this)
                previous->SetIsMainMenu(false);
            barManager_->mainMenuBar_ = this;
        }
        isMainMenu_ = true;
        SetWholeRow(true);
        SetMultiLine(true);
    } else {
        if (barManager_ && barManager_->mainMenuBar_ == this) barManager_->mainMenuBar_ = nullptr;
        // Must be cleared before SetMultiLine(false), which refuses that value as long as the bar
        // is the main menu.
        isMainMenu_ = false;
        SetMultiLine(false);
        SetWholeRow(false);
    }
    if (ManagerLoading()) return;
    if (IsFloating())
        RefreshFloatingCaption();
    else
        RebuildWindow();
    MarkChanged();
}

void TdxBar::SetMultiLine(bool value) {
    // A main menu stays multi-line: false is ignored until the role is taken away.
    if (multiLine_ == value || (!value && isMainMenu_)) return;
    multiLine_ = value;
    MarkChanged();
    if (!IsFloating()) RebuildWindow();
}

void TdxBar::SetNotDocking(TdxBarDockingStyles value) {
    if (notDocking_ == value) return;
    notDocking_ = value;
    MarkChanged();
    RebuildWindow();
}

void TdxBar::SetShowMark(bool value) {
    if (showMark_ == value) return;
    showMark_ = value;
    MarkChanged();
    RebuildWindow();
}

void TdxBar::SetUseRecentItems(bool value) {
    if (useRecentItems_ == value) return;
    useRecentItems_ = value;
    // Before the bar has a manager there are no links to tell; the value waits in useRecentItems_
    // and SetParentComponent hands it over.
    if (itemLinks_) {
        itemLinks_->SetUseRecentItems(value);
        itemLinks_->RebuildLists();
    }
    MarkChanged();
    RebuildWindow();
}

void TdxBar::SetImages(TCustomImageList* value) {
    if (images_ != value) {
        // The qualified name is needed because the bar has a RemoveFreeNotification of its own,
        // which works on freeNotifies_ and would leave the image list still reporting to this bar.
        if (images_) TComponent::RemoveFreeNotification(images_);
        images_ = value;
        if (images_) images_->FreeNotification(this);
    }
    // Passed on even when the bar's own pointer did not change, which brings the links back in
    // step.
    if (itemLinks_) itemLinks_->SetImages(value);
}

void TdxBar::Notification(TComponent* component, TOperation operation) {
    TcxComponentCollectionItem::Notification(component, operation);
    // The bar does not own the image list. This reply to the FreeNotification asked for in
    // SetImages keeps the pointer from outliving it.
    if (operation == opRemove && component == images_) images_ = nullptr;
}

void TdxBar::SetItemLinks(TdxBarItemLinks* value) {
    // The bar keeps its own links object and hands the other one to Assign, so the caller's object
    // is not taken over.
    if (itemLinks_) itemLinks_->Assign(value);
}

bool TdxBar::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarLinksOwner::IID) {
        // The cast to the interface type matters: the result travels as an untyped pointer, and
        // with several base classes the interface part may lie at another address than the bar
        // itself.
        obj = static_cast<IdxBarLinksOwner*>(this);
        return true;
    }
    return TcxComponentCollectionItem::GetInterface(iid, obj);
}

bool TdxBar::CanContainItem(TdxBarItem* item, std::wstring& errorText) {
    errorText.clear();
    // A null item is refused with an empty error text; otherwise the item decides and may supply
    // the reason.
    return item && item->CanBePlacedOn(0, errorText);
}

void TdxBar::SetUseRestSpace(bool value) {
    if (useRestSpace_ == value) return;
    useRestSpace_ = value;
    MarkChanged();
    RebuildWindow();
}

// A docked bar's window is made and shown, or freed. Hiding a hidden bar
// takes it out of the manager's list of bars to restore.
void TdxBar::SetVisible(bool value) {
    // A manager being destroyed accepts no newly shown bar, but hiding one still goes through.
    if (!barManager_ || (value && barManager_->IsDestroying())) return;
    // A bar hidden again no longer waits to be shown, loading or not.
    if (!value && !visible_) barManager_->RemoveBarFromRestore(this);
    if (barManager_->IsLoading()) {
        // An explicit request that differs from the current state overrides internal hiding. For a
        // visible bar, SetVisible(false) during loading clears internallyHidden_, stores false in
        // loadedVisible_ and leaves visible_ and the window alone.
        if (value != visible_) internallyHidden_ = false;
        loadedVisible_ = value;
        return;
    }
    if (visible_ == value) return;
    internallyHidden_ = false;
    visible_ = value;
    if (value)
        ShowControl();
    else
        FreeControl();
    MarkChanged();
    // A listener may leave as it is told.
    const std::vector<IdxBarListener*> listeners = listeners_;
    // The loop walks a copy because a removal would invalidate iterators into listeners_. If the
    // first listener removes the second, the copy still holds the second, and the HasListener test
    // skips it.
    for (IdxBarListener* listener : listeners)
        if (HasListener(listener)) listener->BarVisibleChanged(this);
}

void TdxBar::SetWholeRow(bool value) {
    if (wholeRow_ == value) return;
    wholeRow_ = value;
    MarkChanged();
    // A docked window takes its new place in the rows.
    if (visible_ && !ManagerLoading() && !IsFloating() && Control()) {
        // Freed and shown again instead of repositioned; floating bars have no row, so for them
        // the value is just kept.
        FreeControl();
        ShowControl();
    }
}

// ---------------------------------------------------------------------------
// TdxBar: fonts
// ---------------------------------------------------------------------------

void TdxBar::SetUseOwnFont(bool value) {
    if (useOwnFont_ == value) return;
    useOwnFont_ = value;
    // Turning the own font on keeps the current font and fits the window to it. Turning it off
    // copies the manager's font, or leaves the font as it is when there is no manager.
    if (useOwnFont_)
        FontChanged();
    else if (barManager_)
        TakeManagerFont();
}

void TdxBar::TakeManagerFont() {
    // Assign fires the font's OnChange and so runs FontChanged. The flag tells it that the change
    // came from the manager; otherwise the bar would count the font as its own and stop following
    // the manager.
    internalFontChange_ = true;
    const TScopeGuard done([this] { internalFontChange_ = false; });
    font_->Assign(barManager_->Font());
}

// The bar window measures itself with the new font.
void TdxBar::FontChanged() {
    // A change from outside TakeManagerFont makes the font the bar's own, so editing it is enough
    // without calling SetUseOwnFont.
    if (!internalFontChange_) useOwnFont_ = true;
    dxBarAssignFont(font_.get(), editFont_.get(), barManager_ && barManager_->Scaled());
    MarkChanged();
    RefreshWindowFont();
}

// ---------------------------------------------------------------------------
// TdxBar: queries and virtual operations
// ---------------------------------------------------------------------------

bool TdxBar::CanClose() const {
    // The main menu cannot be closed even when allowClose_ is set. For other bars the window has a
    // say, but a missing window or one that is not a TdxBarControl raises no objection.
    if (!allowClose_ || isMainMenu_) return false;
    auto* window = dynamic_cast<TdxBarControl*>(Control());
    return !window || window->AllowsCloseButton();
}

bool TdxBar::IsDesignSelected() { return barManager_ && barManager_->IsSelectedObject(this); }

bool TdxBar::CanDock() const {
    // Docking is ruled out when the bar or the manager forbids all the styles; a partial ban on
    // either side still counts as dockable here.
    return notDocking_ != dxBarAllDockingStyles && !(barManager_ && barManager_->NotDocking() == dxBarAllDockingStyles);
}

bool TdxBar::CanDelete() {
    // At design time the predefined and closable tests are skipped. The manager's
    // MayDeleteComponent can still refuse in both cases.
    const bool allowed = (barManager_ && barManager_->IsDesigning()) || (!predefined_ && CanClose());
    return allowed && (!barManager_ || barManager_->MayDeleteComponent(this));
}

TdxBar* TdxBar::GetNextBar() const {
    TcxComponentCollection* bars = Collection();
    if (!bars || bars->Count() == 0) return nullptr;
    const int index = bars->IndexOf(const_cast<TdxBar*>(this));
    // Wraps around at the end: with three bars, index 2 gives (2 + 1) % 3 = 0, the first bar. A
    // lone bar gets itself back, so a caller that loops must stop when it meets its starting bar.
    return static_cast<TdxBar*>(bars->GetItem((index + 1) % bars->Count()));
}

TdxBarDockingStyle TdxBar::DockedDockingStyle() const {
    // The style of a live dock control wins over the stored field, which counts when there is no
    // such control.
    return dockedDockControl_ ? dockedDockControl_->GetDockingStyle() : dockedDockingStyle_;
}

TdxBarPainter* TdxBar::GetPainter() const {
    if (TdxDockControl* site = GetRealDockControl())
        if (TdxBarPainter* painter = site->GetPainter()) return painter;
    return barManager_ ? barManager_->DefaultPainter() : nullptr;
}

// A dock site may ask for a window class of its own (a toolbar window).
TClass TdxBar::GetControlClass() {
    TClass windowClass = TdxBarControl::StaticClass();
    // The class asked for is accepted if it derives from TdxBarControl. Any other is ignored,
    // because the bar relies on that base for its window.
    if (TdxDockControl* site = GetRealDockControl())
        if (TClass asked = site->GetBarControlClass(); asked && asked->InheritsFrom(windowClass)) windowClass = asked;
    return windowClass;
}

void TdxBar::SetDockingStyleAndControl(TdxBarDockingStyle style, TdxBarDockControl* dockControl) {
    // A standard site is never a TdxBarDockControl: it arrives here as nil.
    if (style == dockingStyle_ || (dockControl && dockControl != dockControl_))
        SetDockControl(dockControl);
    else
        SetDockingStyle(style);
}

// Copies another bar through the setters, so their checks and side effects apply, and holds the
// manager's updates until the end. Sources of other types go to the base class.
void TdxBar::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxBar*>(source);
    if (!other) {
        TcxComponentCollectionItem::Assign(source);
        return;
    }
    if (barManager_) barManager_->BeginUpdate();
    const TScopeGuard endUpdate([this] {
        if (barManager_) barManager_->EndUpdate();
    });
    SetAllowClose(other->allowClose_);
    SetAllowCustomizing(other->allowCustomizing_);
    SetAllowQuickCustomizing(other->allowQuickCustomizing_);
    SetAllowReset(other->allowReset_);
    SetBorderStyle(other->borderStyle_);
    // If both bars belong to one manager, the source already holds this caption and SetCaption
    // refuses it, so the target keeps its own.
    SetCaption(other->caption_);
    SetColor(other->color_);
    SetDockedDockControl(other->dockedDockControl_);
    SetDockedDockingStyle(other->dockedDockingStyle_);
    SetDockedLeft(other->dockedLeft_);
    SetDockedTop(other->dockedTop_);
    // For a source docked at a standard site the control is null, so a differing style goes to
    // SetDockingStyle and an equal one to SetDockControl(nullptr).
    SetDockingStyleAndControl(other->dockingStyle_, other->dockControl_);
    SetFloatLeft(other->floatLeft_);
    SetFloatTop(other->floatTop_);
    SetFloatClientWidth(other->floatClientWidth_);
    SetFloatClientHeight(other->floatClientHeight_);
    SetUseOwnFont(other->useOwnFont_);
    // A font that the source merely takes from its manager is not copied, since assigning it would
    // turn it into an own font here.
    if (other->useOwnFont_) SetFont(other->font_.get());
    SetGlyph(other->glyph_.get());
    SetHidden(other->hidden_);
    SetImages(other->images_);
    // Comes before the multi-line and whole-row values because SetIsMainMenu sets both of them
    // itself and would overwrite what was copied.
    SetIsMainMenu(other->isMainMenu_);
    SetKeyTip(other->keyTip_);
    SetMultiLine(other->multiLine_);
    SetNotDocking(other->notDocking_);
    SetOneOnRow(other->oneOnRow_);
    SetRotateWhenVertical(other->rotateWhenVertical_);
    SetRow(other->row_);
    SetShowMark(other->showMark_);
    SetSizeGrip(other->sizeGrip_);
    SetUseRecentItems(other->useRecentItems_);
    SetUseRestSpace(other->useRestSpace_);
    SetWholeRow(other->wholeRow_);
    SetBackgroundBitmap(other->backgroundBitmap_.get());
    SetAlphaBlendValue(other->alphaBlendValue_);
    // Left to the end so that a bar which becomes visible here builds its window from the values
    // already copied.
    SetVisible(other->visible_);
}

// Tells whether the bar can serve as the resize corner of its top window: borderless, docked at
// the bottom over the whole row, and lying right on the window's lower edge.
bool TdxBar::HasSizeGrip() const {
    if (BorderStyle() != bbsNone || DockingStyle() != dsBottom || !WholeRow() || !SizeGrip()) return false;
    TWinControl* owner = BarManager() ? BarManager()->GetOwnerControl() : nullptr;
    // A maximized window is not resized by dragging its corner, so it shows no grip.
    if (owner && owner->HandleAllocated() && IsZoomed(GetAncestor(owner->Handle(), GA_ROOT))) return false;
    TCustomdxBarControl* window = Control();
    // Before there is a window its position cannot be checked, and the properties alone decide.
    if (!window || !window->HandleAllocated()) return true;
    // The bottom edge lies on the parent's client bottom, up to the top
    // window or an MDI child form.
    for (HWND wnd = window->Handle(); GetWindowLongW(wnd, GWL_STYLE) & WS_CHILD;) {
        const HWND parent = GetParent(wnd);
        if (!parent) break;
        RECT bounds{}, client{};
        ::GetWindowRect(wnd, &bounds);
        ::GetClientRect(parent, &client);
        // The client bottom is turned into screen coordinates to match GetWindowRect. With a
        // parent client area 400 high that starts at screen y 100, the result is 500; a bar ending
        // at 480 has something below it and gets no grip.
        POINT bottom{0, client.bottom};
        ::ClientToScreen(parent, &bottom);
        if (bounds.bottom != bottom.y) return false;
        // An MDI child has a sizing frame of its own, so its bottom edge is the one that matters
        // and the walk ends there.
        if (GetWindowLongW(parent, GWL_EXSTYLE) & WS_EX_MDICHILD) break;
        wnd = parent;
    }
    return true;
}

// The bar window repaints its frame, where the caption and its buttons lie.
void TdxBar::CaptionButtonsChanged() {
    TCustomdxBarControl* window = Control();
    // RDW_FRAME brings in the non-client area, which a plain invalidate would leave out, and it
    // takes effect only together with RDW_INVALIDATE. Child windows are spared since they do not
    // draw the caption.
    if (window && window->HandleAllocated())
        RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

// ---------------------------------------------------------------------------
// TdxBars
// ---------------------------------------------------------------------------

TdxBars::TdxBars(TdxBarManager* manager)
    : TcxComponentCollection(manager, TdxBar::StaticClass()), barManager_(manager) {
    CreateDockControls();
}

void TdxBars::SetItemName(TcxComponentCollectionItem* item) {
    // The manager's name is part of the base name, so a manager named Main asks for a unique name
    // built on MainBar.
    item->SetName(barManager_->GetUniqueBarName(barManager_->Name() + L"Bar"));
}

void TdxBars::Update(TcxComponentCollectionItem* item, TcxCollectionAction action) {
    TcxComponentCollection::Update(item, action);
    if (action == caItemChanged) barManager_->DesignerModified();
}

// ---------------------------------------------------------------------------
// TdxBar: the stored layout
// ---------------------------------------------------------------------------

namespace {

// Reads a docking style that may be missing or out of range. A missing key yields the current
// style as the default, and a number outside dsNone to dsBottom falls back to it too, so the cast
// cannot make an invalid value.
TdxBarDockingStyle StoredDockingStyle(TCustomIniFile* iniFile, const std::wstring& section, const wchar_t* key,
                                      TdxBarDockingStyle current) {
    const int value = iniFile->ReadInteger(section, key, current);
    return value >= dsNone && value <= dsBottom ? static_cast<TdxBarDockingStyle>(value) : current;
}

}  // namespace

// One flag for all bars, set while ResetToDesigned reads and readable elsewhere through
// dxBarIsResetting.
bool g_resetting = false;

bool dxBarIsResetting() { return g_resetting; }

// Asks before resetting. A true answer from DoBarReset ends the reset here; otherwise the question
// depends on showConfirmation, which starts as ask, and any answer but OK cancels.
void TdxBar::Reset(bool ask) {
    TdxBarManager* manager = BarManager();
    if (!manager) return;
    bool showConfirmation = ask;
    if (manager->DoBarReset(this, showConfirmation)) return;
    if (showConfirmation &&
        dxBarShowMessage(Format(GetResString(dxSBAR_WANTTORESETTOOLBAR), {caption_}), MB_OKCANCEL | MB_ICONWARNING) !=
            IDOK)
        return;
    ResetToDesigned();
}

// Puts the bar back to the manager's saved state without asking. With no saved state, or no saved
// bar under the current caption, nothing happens and neither the before nor the after event is
// raised.
void TdxBar::ResetToDesigned() {
    TdxBarManager* manager = BarManager();
    TMemIniFile* saved = manager ? manager->SavedState() : nullptr;
    if (!saved) return;
    const int index = manager->GetSavedBarIndex(caption_);
    if (index < 0) return;
    manager->DoBarBeforeReset(this);
    {
        // The old value is put back instead of false, so a reset started inside another one does
        // not end the outer one's flag. Guards run in reverse order: EndUpdate still sees
        // g_resetting as true, and the flag is restored after it.
        const bool wasResetting = g_resetting;
        g_resetting = true;
        const TScopeGuard resetting([wasResetting] { g_resetting = wasResetting; });
        manager->BeginUpdate();
        const TScopeGuard endUpdate([manager] { manager->EndUpdate(); });
        const std::wstring base = manager->GetBaseSectionName();
        // The links are always offered for reading, while caption, docking and visibility are read
        // only if the manager uses full reset.
        ReadFromIni(saved, base, index, false, manager->UseFullReset());
        itemLinks_->ReadUsageFromDesignedState(saved, SectionName(base, index));
        // Runs after the links are read, since it goes through the items they now point to and
        // lets them load their own sub links. A link without an item is passed over.
        for (int i = 0; i < itemLinks_->Count(); ++i)
            if (TdxBarItem* item = itemLinks_->GetItem(i)->Item()) item->LoadSubLinksFromIni(saved, base);
    }
    manager->DoBarAfterReset(this);
}

std::wstring TdxBar::SectionName(const std::wstring& baseSection, int index) {
    // For a base section ending in Main and index 3 the name ends in MainBar3. Reading and writing
    // must use the same base and index to meet in one section.
    return baseSection + L"Bar" + std::to_wstring(index);
}

void TdxBar::WriteToIni(TCustomIniFile* iniFile, const std::wstring& baseSection, int index, bool registry) {
    const std::wstring section = SectionName(baseSection, index);
    iniFile->WriteString(section, L"Caption", caption_);
    if (barManager_) {
        // A dock control without a path writes no key at all, and the docking style further down
        // still records the side.
        if (const std::wstring path = barManager_->GetDockControlPath(dockControl_); !path.empty())
            iniFile->WriteString(section, L"DockControl", path);
        if (const std::wstring path = barManager_->GetDockControlPath(dockedDockControl_); !path.empty())
            iniFile->WriteString(section, L"DockedDockControl", path);
    }
    // Goes through the method, not the field, so the style of a live dock control is what gets
    // stored.
    iniFile->WriteInteger(section, L"DockedDockingStyle", DockedDockingStyle());
    iniFile->WriteInteger(section, L"DockedLeft", dockedLeft_);
    iniFile->WriteInteger(section, L"DockedTop", dockedTop_);
    iniFile->WriteInteger(section, L"DockingStyle", dockingStyle_);
    iniFile->WriteInteger(section, L"FloatClientHeight", floatClientHeight_);
    iniFile->WriteInteger(section, L"FloatClientWidth", floatClientWidth_);
    iniFile->WriteInteger(section, L"FloatLeft", floatLeft_);
    iniFile->WriteInteger(section, L"FloatTop", floatTop_);
    iniFile->WriteBool(section, L"OneOnRow", oneOnRow_);
    iniFile->WriteInteger(section, L"Row", Row());
    iniFile->WriteBool(section, L"Visible", StoredVisible());
    itemLinks_->WriteToIni(iniFile, section, registry);
}

void TdxBar::ReadFromIni(TCustomIniFile* iniFile, const std::wstring& baseSection, int index, bool registry,
                         bool readBarProperties) {
    const std::wstring section = SectionName(baseSection, index);
    // A section without a link count, or whose count names links of which
    // none is stored, was lost or damaged: the toolbar keeps the links it
    // has (those the program gave it), and the next store writes them
    // rather than an empty toolbar.
    const int linkCount = iniFile->ReadInteger(section, L"ItemLinkCount", -1);
    // The default of -1 sets a missing count apart from a stored 0. A count of 0 is a toolbar the
    // user emptied and is read as such; 5 with at least one stored link is read; 5 with none,
    // where the highest index is below 0, is skipped.
    if (linkCount == 0 || (linkCount > 0 && dxBarHighestStoredIndex(iniFile, section, L"ItemLink", registry) >= 0))
        itemLinks_->ReadFromIni(iniFile, section, registry);
    if (!readBarProperties) return;
    // An exception stops the reading midway: values set before it stay, and the rest keep what
    // they had.
    try {
        // Hidden first, so the setters below change the layout without a window being moved or
        // rebuilt at each step.
        SetVisible(false);
        LeaveDockRow(true);
        // Current values serve as defaults here and below, so a missing key changes nothing. A
        // stored caption that another bar now holds is refused by SetCaption.
        SetCaption(iniFile->ReadString(section, L"Caption", caption_));
        SetDockedDockControl(barManager_ ? barManager_->FindDockControl(iniFile->ReadString(section, L"DockedDockControl", L""))
                                         : nullptr);
        // Stored as it stands, without the setter's side effects.
        dockedDockingStyle_ = StoredDockingStyle(iniFile, section, L"DockedDockingStyle", dockedDockingStyle_);
        SetDockedLeft(iniFile->ReadInteger(section, L"DockedLeft", dockedLeft_));
        SetDockedTop(iniFile->ReadInteger(section, L"DockedTop", dockedTop_));
        SetOneOnRow(iniFile->ReadBool(section, L"OneOnRow", oneOnRow_));
        SetFloatLeft(iniFile->ReadInteger(section, L"FloatLeft", floatLeft_));
        SetFloatTop(iniFile->ReadInteger(section, L"FloatTop", floatTop_));
        SetFloatClientWidth(iniFile->ReadInteger(section, L"FloatClientWidth", floatClientWidth_));
        SetFloatClientHeight(iniFile->ReadInteger(section, L"FloatClientHeight", floatClientHeight_));
        ReadStoredDockControl(iniFile->ReadString(section, L"DockControl", L""));
        // Follows the dock control on purpose. If that step already gave the bar the stored style,
        // this call returns at once; a differing style makes SetDockingStyle drop the control.
        SetDockingStyle(StoredDockingStyle(iniFile, section, L"DockingStyle", dockingStyle_));
        // Set while the bar is still hidden, so that the window made by SetVisible comes up with
        // its row known.
        SetRow(iniFile->ReadInteger(section, L"Row", row_));
        // A visibility that cannot be read leaves the bar shown.
        SetVisible(iniFile->ReadBool(section, L"Visible", true));
        // The stored state replaces a merge: the bar leaves its holder
        // (with the links the merge made there) and keeps what it read.
        if (TdxBar* holder = MergedWith()) holder->Unmerge(this, false);
    } catch (const Exception&) {
        // A damaged section never hides the bar from the user.
        SetVisible(true);
    }
}
