/*
 * Shows a collection of bar links as a popup menu at a screen point. A component finds its manager
 * on construction and makes its links at first use; the links reach the component through the
 * inner linksOwner_ object when they need a window. Popup has that window made, copies the
 * settings of the current show into it, attaches its show and close-up handlers and shows it.
 * Those handlers switch popupMenuVisible_, which the optional message loop watches to know when to
 * return. PopupWithOwner and PopupAligned set the fields for one call of Popup and put them back
 * afterwards.
 */
#include "ui/bars/manager/model/dxBarPopupMenu.h"

#include "platform/controls/controls.h"
#include "platform/controls/messages.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"

namespace {

TdxBarManager* FindPopupManager(TComponent* owner) {
    if (auto* manager = dynamic_cast<TdxBarManager*>(owner)) return manager;
    TdxBarManagerList* list = dxBarManagerList();
    // A missing or empty list raises, so the fallback to entry 0 below has an entry to take.
    if (!list || list->Count() == 0) throw EdxException(GetResString(dxSBAR_NOBARMANAGERS));
    for (int i = 0; i < list->Count(); ++i)
        if (list->GetManager(i)->Owner() == owner) return list->GetManager(i);
    // An owner without a manager of its own still gets one: with managers A and B listed, both for
    // other owners, the answer is A.
    return list->GetManager(0);
}

// Whether the focused window is a window of the open bar chain.
bool FocusInActiveChain() {
    HWND focus = GetFocus();
    // GetFocus also answers null when the focused window belongs to another thread's message
    // queue; that counts as outside the chain.
    if (!focus) return false;
    // Climbs from the innermost open bar to its parents. IsChild covers a focused window inside a
    // bar, such as an edit, and HandleAllocated comes first so that only bars which already have a
    // window are compared.
    for (TCustomdxBarControl* bar = dxBarActiveControl; bar; bar = bar->ParentBarControl())
        if (bar->HandleAllocated() && (bar->Handle() == focus || IsChild(bar->Handle(), focus))) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarCustomPopupComponent
// ---------------------------------------------------------------------------

TdxBarCustomPopupComponent::TdxBarCustomPopupComponent(TComponent* owner) : TdxBarComponent(owner) {
    TdxBarManager* manager = FindPopupManager(owner);
    // Only the base setter runs here. Joining a popup-menu list is left to the descendant's
    // constructor, since its SetBarManager override is not in force yet.
    TdxBarComponent::SetBarManager(manager);
}

TdxBarCustomPopupComponent::~TdxBarCustomPopupComponent() {
    // The window goes before the links it shows. The field is tested directly because ItemLinks()
    // would make a collection just to destroy it.
    if (itemLinks_) itemLinks_->FreeBarControl();
    itemLinks_.reset();
}

// Answers with the inner linksOwner_ object rather than the component itself. That object does no
// reference counting, so a pointer obtained here must not be used after the component is gone.
bool TdxBarCustomPopupComponent::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarLinksOwner::IID) {
        obj = static_cast<IdxBarLinksOwner*>(&linksOwner_);
        return true;
    }
    return TdxBarComponent::GetInterface(iid, obj);
}

bool TdxBarCustomPopupComponent::CanContainItem(TdxBarItem* item, std::wstring& errorText) {
    // A null item is refused with this empty text, so a caller cannot take an empty errorText for
    // consent.
    errorText.clear();
    if (!item || !item->CanBePlacedOn(1, errorText)) return false;
    // An item without links gives null here and cannot close a circle. An item with links is
    // refused when they lead back: if menu A already stands somewhere below submenu B, B may not
    // be placed in A.
    auto* own = dynamic_cast<TdxBarItemLinks*>(item->GetItemLinks());
    if (own && own->ContainsOwner(&linksOwner_)) {
        errorText = GetResString(dxSBAR_RECURSIVEMENUS);
        return false;
    }
    return true;
}

TdxBarItemLinks* TdxBarCustomPopupComponent::ItemLinks() const {
    if (!itemLinks_) {
        auto* self = const_cast<TdxBarCustomPopupComponent*>(this);
        // The class question is virtual. A first use inside a base constructor would get the
        // base's answer and fix that class for the life of the component, so constructors must not
        // call ItemLinks() or anything that does.
        itemLinks_.reset(GetItemLinksClass()->New<TdxBarItemLinks, TdxBarManager*, IdxBarLinksOwner*>(
            self->BarManager(), &self->linksOwner_));
        // Hands over the value SetUseRecentItems kept while there was no collection. From here on
        // the links hold the setting and linksUseRecentItems_ is not read again.
        itemLinks_->SetUseRecentItems(linksUseRecentItems_);
    }
    return itemLinks_.get();
}

TClass TdxBarCustomPopupComponent::GetSubMenuControlClass() const { return TdxBarSubMenuControl::StaticClass(); }
TClass TdxBarCustomPopupComponent::GetItemLinksClass() const { return TdxBarSubMenuControlItemLinks::StaticClass(); }

TCustomdxBarControl* TdxBarCustomPopupComponent::CreateSubMenuControl() {
    TdxBarManager* manager = BarManager();
    if (!manager) return nullptr;
    // The cast is unchecked, so a descendant's GetSubMenuControlClass must answer a class derived
    // from TCustomdxBarControl. Popup asks for more: it goes on only with a TdxBarSubMenuControl.
    auto* menu = static_cast<TCustomdxBarControl*>(GetSubMenuControlClass()->CreateComponent(manager));
    menu->SetItemLinks(ItemLinks());
    return menu;
}

void TdxBarCustomPopupComponent::Loaded() {
    TdxBarComponent::Loaded();
    // What the links change as they finish loading is part of the loaded
    // design, no change for the designer.
    TdxBarDesignController* controller = dxBarDesignController();
    if (controller) controller->LockDesignerModified();
    // Releases the lock also when loading the links raises. A lock left behind would keep later
    // design changes from being reported.
    const TScopeGuard unlock([controller] {
        if (controller) controller->UnlockDesignerModified();
    });
    ItemLinks()->Loaded();
}

void NotifyBarDesignerModified(TComponent* component) {
    if (!component || !component->HasState(csDesigning) || component->HasState(csLoading | csDestroying | csUpdating))
        return;
    if (TdxBarDesignController* controller = dxBarDesignController()) controller->DesignerModified(component);
}

// ---------------------------------------------------------------------------
// TdxBarCustomPopupMenuComponent
// ---------------------------------------------------------------------------

TdxBarCustomPopupMenuComponent::TdxBarCustomPopupMenuComponent(TComponent* owner)
    : TdxBarCustomPopupComponent(owner) {
    font_.reset(new TFont());
    font_->Assign(BarManager()->Font());
    // Attached after the Assign above. Attached earlier, copying the manager's font would have run
    // FontChanged and marked the font as the menu's own.
    font_->OnChange = [this](TObject*) { FontChanged(); };
    BarManager()->PopupMenus()->Add(this);
}

// The manager's list forgets the menu through its free notification.
TdxBarCustomPopupMenuComponent::~TdxBarCustomPopupMenuComponent() = default;

// The flag useOwnFont_ is not set here: the assignment changes font_, whose OnChange runs
// FontChanged, and that sets it.
void TdxBarCustomPopupMenuComponent::SetFont(TFont* value) { font_->Assign(value); }

void TdxBarCustomPopupMenuComponent::SetUseOwnFont(bool value) {
    if (useOwnFont_ == value) return;
    useOwnFont_ = value;
    // Copying the manager's font fires OnChange too. Without this flag, switching from own font to
    // manager font would set useOwnFont_ to false, copy the font, and have FontChanged set it back
    // to true.
    internalFontChange_ = true;
    const TScopeGuard reset([this] { internalFontChange_ = false; });
    // Switching on changes no font, so no OnChange comes. FontChanged is called by hand to let a
    // descendant's override act on the new state, as TdxBarCustomPopupMenu does for its edit font.
    if (value)
        FontChanged();
    else
        font_->Assign(BarManager()->Font());
}

// Unlike SetUseOwnFont(false), this leaves useOwnFont_ as it stands. If it is on, the override of
// FontChanged still passes the copied font on to the edit font.
void TdxBarCustomPopupMenuComponent::TakeManagerFont() {
    internalFontChange_ = true;
    const TScopeGuard reset([this] { internalFontChange_ = false; });
    font_->Assign(BarManager()->Font());
}

void TdxBarCustomPopupMenuComponent::SetBarManager(TdxBarManager* value) {
    TdxBarManager* old = BarManager();
    if (!value || value == old) return;
    if (old && old->PopupMenus()) old->PopupMenus()->Extract(this);
    TdxBarCustomPopupComponent::SetBarManager(value);
    // Follows the base call, so a collection made only now by ItemLinks() is already built with
    // the new manager, while an existing one is moved over to it.
    ItemLinks()->SetBarManager(value);
    value->PopupMenus()->Add(this);
}

void TdxBarCustomPopupMenuComponent::PopupFromCursorPos() {
    POINT p{};
    GetCursorPos(&p);
    Popup(p.x, p.y);
}

TShortCut TdxBarCustomPopupMenuComponent::ShortCutOfKeyMessage(const TMessage& message) {
    // The modifiers are added to the low 16 bits. Ctrl+Shift+S gives 0x53 + 0x2000 + 0x4000 =
    // 0x6053, and Alt+F4 gives 0x73 + 0x8000 = 0x8073. GetKeyState is negative while a key is down
    // and reflects the keyboard as of the message being handled, so call this during that message.
    auto shortCut = static_cast<TShortCut>(message.WParam & 0xFFFF);
    if (GetKeyState(VK_SHIFT) < 0) shortCut += 0x2000;
    if (GetKeyState(VK_CONTROL) < 0) shortCut += 0x4000;
    if (message.LParam & (1 << 29)) shortCut += 0x8000;
    return shortCut;
}

void TdxBarCustomPopupMenuComponent::FontChanged() {
    // A change made while internalFontChange_ is set comes from the font setters of this class,
    // not from an edit of the menu's font, and must not switch ownership.
    if (!internalFontChange_) useOwnFont_ = true;
}

bool TdxBarCustomPopupMenuComponent::IsShortCut(const TMessage& message) {
    const TShortCut shortCut = ShortCutOfKeyMessage(message);
    // Zero means neither key nor modifier, so the links are not asked.
    return shortCut != 0 && ItemLinks()->IsShortCut(shortCut);
}

// ---------------------------------------------------------------------------
// TdxBarCustomPopupMenu
// ---------------------------------------------------------------------------

TdxBarCustomPopupMenu::TdxBarCustomPopupMenu(TComponent* owner)
    : TdxBarCustomPopupMenuComponent(owner), backgroundBitmap_(new TBitmap()), editFont_(new TFont()) {
    editFont_->Assign(BarManager()->EditFont());
}

void TdxBarCustomPopupMenu::SetUseRecentItems(bool value) {
    // Tests the field instead of calling ItemLinks(), which would make the collection.
    // TdxBarPopupMenu calls this from its constructor, before a further descendant could choose
    // the class of the links.
    if (itemLinks_)
        itemLinks_->SetUseRecentItems(value);
    else
        linksUseRecentItems_ = value;
}

TdxBarCustomPopupMenu::~TdxBarCustomPopupMenu() {
    // A menu freed while it shows: its window must not call back.
    if (TdxBarSubMenuControl* menu = GetSubMenuControl()) {
        // Both handlers capture this menu. The window itself goes only later, when the base
        // destructor calls FreeBarControl, and a notification sent then would run on an object
        // already partly destroyed.
        menu->OnPopup = nullptr;
        menu->OnCloseUp = nullptr;
    }
}

void TdxBarCustomPopupMenu::SetBackgroundBitmap(TBitmap* value) { backgroundBitmap_->Assign(value); }

TdxBarSubMenuControl* TdxBarCustomPopupMenu::GetSubMenuControl() const {
    return dynamic_cast<TdxBarSubMenuControl*>(ItemLinks()->BarControl());
}

void TdxBarCustomPopupMenu::FontChanged() {
    // Must come first: it sets useOwnFont_, which the next line reads. In the other order the
    // first edit of a menu still using the manager's font would not reach the edit font.
    TdxBarCustomPopupMenuComponent::FontChanged();
    if (UseOwnFont() && editFont_) dxBarAssignFont(Font(), editFont_.get(), false);
}

void TdxBarCustomPopupMenu::Popup(int x, int y) {
    if (ItemLinks()->BarControl()) return;
    TdxBarManager* manager = BarManager();
    dxBarCancelActiveFormMode();
    if (!manager->IsCustomizing()) {
        // While another window holds the capture, it gets the mouse input and the menu would not.
        // The holder is first told to cancel what it is doing, then the capture is released.
        if (HWND capture = GetCapture()) {
            SendMessageW(capture, CM_CANCELMODE, 0, 0);
            ReleaseCapture();
        }
    }
    // A menu opened by an item control (a button's drop-down menu) joins
    // that control's chain of bar windows, which closing the active bar
    // window would close with its opener.
    if (!ownerControl_ && !ownerItemControl_ && dxBarIsBarControlAlive(dxBarActiveControl) && !FocusInActiveChain())
        dxBarActiveControl->CloseUp(dxBarCloseUpWithoutChoice);

    ItemLinks()->CreateBarControl();
    TdxBarSubMenuControl* menu = GetSubMenuControl();
    // Null when no window was made, or when it is not a TdxBarSubMenuControl; the show is then
    // dropped without an error.
    if (!menu) return;
    menu->SetBounds(x, y, menu->Width(), menu->Height());
    if (ownerItemControl_) {
        if (TCustomdxBarControl* bar = ownerItemControl_->BarWindow()) bar->SetChildBar(menu);
        menu->SubItem = ownerItemControl_;
    }
    if (auto* ownerWindow = dynamic_cast<TWinControl*>(Owner()); ownerWindow && ownerWindow->HandleAllocated())
        menu->ParentWnd = ownerWindow->Handle();
    // An owner control given without bounds sets no opener here, yet its presence has already kept
    // the active bar from being closed above.
    if (hasOwnerBounds_) menu->SetOpener(ownerControl_, ownerBounds_);
    menu->OwnerWidth = ownerWidth_;
    menu->OwnerHeight = ownerHeight_;
    menu->ShowAnimation = showAnimation_;
    menu->MinWidth = minWidth_;
    menu->PopupAlignment = popupAlignment_;
    // These keep popupMenuVisible_ in step with the window and have to be attached before it
    // shows. If the show notification were missed, the flag would stay false and RunMessageLoop
    // would return at once.
    menu->OnPopup = [this](TObject* sender) { MenuPoppedUp(sender); };
    menu->OnCloseUp = [this](TObject* sender, std::uint8_t reason) { MenuClosedUp(sender, reason); };

    // A window that fails to show must not stay up half shown; the error
    // still reaches the caller.
    TcxObjectLife menuLife(menu);
    bool shown = false;
    const TScopeGuard closeOnFailure([&] {
        if (!shown && menuLife.Alive()) menu->CloseUp(dxBarCloseUpWithoutChoice);
    });
    menu->ShowWindowNoActivate();
    // From here on an error, for example one raised out of the message loop, no longer closes the
    // window through the guard.
    shown = true;
    // A direct call of Popup finds the default true and blocks until the menu closes. With false
    // it returns while the menu is still up, and the close-up is known only through the events.
    if (useOwnMessageLoop_) RunMessageLoop();
}

void TdxBarCustomPopupMenu::RunMessageLoop() {
    // A dispatched message may run a click that frees this menu. The loop therefore asks
    // self.Alive() before it reads a member, and the order of the two tests in its condition
    // matters.
    TcxObjectLife self(this);
    inOwnMessageLoop_ = true;
    const TScopeGuard leave([this, &self] {
        if (self.Alive()) inOwnMessageLoop_ = false;
    });
    while (self.Alive() && popupMenuVisible_) {
        MSG msg{};
        if (!dxBarGetLoopMessage(msg)) break;
        // Asked again because the menu may have closed or been freed while the loop waited for the
        // message.
        if (!self.Alive() || !popupMenuVisible_) {
            // The message that closed the menu (or came after it) belongs
            // to whoever waits outside the loop.
            PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            break;
        }
        // Dropped: neither dispatched nor posted back.
        if (msg.message == WM_COMMAND) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void TdxBarCustomPopupMenu::PopupWithOwner(int x, int y, int ownerWidth, int ownerHeight, bool showAnimation,
                                           const TRect* ownerBounds, bool useOwnMessageLoop,
                                           TWinControl* ownerControl) {
    // The defaults come back on every path: a later Popup must not find the
    // owner of this one.
    const TScopeGuard restore([this] {
        // These are the members' initial values in the class, and a new field for a single show
        // needs its reset here as well. The owner item control, minimum width and alignment are
        // absent because they have setters of their own and last beyond one show.
        useOwnMessageLoop_ = true;
        ownerControl_ = nullptr;
        hasOwnerBounds_ = false;
        ownerBounds_ = TRect{};
        ownerWidth_ = 0;
        ownerHeight_ = 0;
        showAnimation_ = true;
    });
    ownerWidth_ = ownerWidth;
    ownerHeight_ = ownerHeight;
    showAnimation_ = showAnimation;
    // Kept apart from the rectangle so that an all-zero rectangle passed by the caller differs
    // from none.
    hasOwnerBounds_ = ownerBounds != nullptr;
    ownerBounds_ = ownerBounds ? *ownerBounds : TRect{};
    useOwnMessageLoop_ = useOwnMessageLoop;
    ownerControl_ = ownerControl;
    Popup(x, y);
}

void TdxBarCustomPopupMenu::PopupAligned(int x, int y, const TRect& ownerRect, TPopupAlignment alignment) {
    const TPopupAlignment saved = popupAlignment_;
    // The own message loop is on for this call, so the alignment comes back only once the menu has
    // closed, or when the show raises.
    const TScopeGuard restore([this, saved] { popupAlignment_ = saved; });
    popupAlignment_ = alignment;
    const TRect bounds = ownerRect;
    // The owner's width is passed as 0 and its height comes from the rectangle: top 100 and bottom
    // 124 give 24.
    PopupWithOwner(x, y, 0, ownerRect.bottom - ownerRect.top, true, &bounds, true, nullptr);
}

void TdxBarCustomPopupMenu::DoPaintBar(TCanvas* canvas, const TRect& rect) {
    if (OnPaintBar) OnPaintBar(this, canvas, rect);
}

void TdxBarCustomPopupMenu::DoPopup() {
    if (OnPopup) OnPopup(this);
}

void TdxBarCustomPopupMenu::DoCloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TdxBarCustomPopupMenu::MenuPoppedUp(TObject* /*sender*/) {
    // Set before the event, so an OnPopup handler already sees the menu as visible.
    popupMenuVisible_ = true;
    DoPopup();
}

// OnCloseUpReason is told the close-up reason after OnCloseUp. It answers
// nothing: no caller reads a result of the close-up.
void TdxBarCustomPopupMenu::MenuClosedUp(TObject* /*sender*/, std::uint8_t reason) {
    // Cleared before any handler runs, so the message loop ends even if a handler raises.
    popupMenuVisible_ = false;
    // An OnCloseUp handler may free the menu, and OnCloseUpReason is a member that could then no
    // longer be read.
    TcxObjectLife self(this);
    DoCloseUp();
    if (self.Alive() && OnCloseUpReason) OnCloseUpReason(this, reason);
}

// ---------------------------------------------------------------------------
// TdxBarPopupMenu
// ---------------------------------------------------------------------------

// The published events (OnCloseUp, OnPaintBar, OnPopup) are function
// objects that code assigns; a stored form has no name for them, so they
// are not declared.
void TdxBarPopupMenu::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    // A position in this list is cast straight to TPopupAlignment by the setter below, so the
    // order must follow the enumeration.
    static const wchar_t* const popupAlignmentNames[] = {L"paLeft", L"paRight", L"paCenter"};
    TdxBarCustomPopupMenu::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"BackgroundBitmap", BackgroundBitmap());
    DefineReference<TdxBarManager>(filer, L"BarManager", BarManager(), [this](TdxBarManager* v) { SetBarManager(v); });
    DefineInteger(filer, L"BarSize", BarSize(), BarSize() != 0, [this](int v) { SetBarSize(v); });
    // Reading the font makes it the menu's own; the stored UseOwnFont,
    // read after it, decides.
    filer.DefineObjectProperty(L"Font", Font());
    DefineReference<TCustomImageList>(filer, L"Images", Images(), [this](TCustomImageList* v) { SetImages(v); });
    filer.DefineObjectProperty(L"ItemLinks", ItemLinks());
    filer.DefineObjectProperty(L"ItemOptions", ItemOptions());
    DefineEnum(filer, L"PopupAlignment", PopupAlignment(), PopupAlignment() != paLeft, popupAlignmentNames,
               [this](int v) { SetPopupAlignment(static_cast<TPopupAlignment>(v)); });
    // Stored even when false. Left out, a menu that follows the manager would come back with its
    // own font, since reading Font switches the flag on; reading false afterwards copies the
    // manager's font over it.
    DefineBool(filer, L"UseOwnFont", UseOwnFont(), true, [this](bool v) { SetUseOwnFont(v); });
    DefineBool(filer, L"UseRecentItems", UseRecentItems(), UseRecentItems(), [this](bool v) { SetUseRecentItems(v); });
}

bool dxBarIsAnyPopupMenuShowing() {
    TdxBarManagerList* managers = dxBarManagerList();
    if (!managers) return false;
    for (int i = 0; i < managers->Count(); ++i) {
        TdxBarManager* manager = managers->GetManager(i);
        if (!manager || manager->IsDestroying() || !manager->PopupMenus()) continue;
        // The manager's list takes other TdxBarCustomPopupMenuComponent descendants too; the cast
        // passes over them even while they show.
        for (int j = 0; j < manager->PopupMenus()->Count(); ++j)
            if (auto* menu = dynamic_cast<TdxBarPopupMenu*>(manager->PopupMenus()->Items(j));
                menu && menu->PopupMenuVisible())
                return true;
    }
    return false;
}
