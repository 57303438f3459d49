/*
 * Runs the life of a navigation bar's customization window, from the choice of its class to its
 * release. The manager supplies the last registered form class; the customization object creates
 * the form, hands it the bar, and passes refreshes and drag ends on to it. The form takes its look
 * and place from the bar, then makes its window again so that the bar's window owns it. Whether
 * customization is visible is just whether the object holds a form, so each way the form can go
 * must clear that pointer.
 */
#include "ui/navbar/model/dxNavBarCustomization.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"

#include "ui/foundation/core/cxClasses.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// The manager
// ---------------------------------------------------------------------------

namespace {
TdxNavBarCustomizeFormManager* g_manager = nullptr;
// Keeps a late request from making a second manager after shutdown: registering or unregistering a
// class then finds nullptr and does nothing.
bool g_managerFinished = false;
}  // namespace

void TdxNavBarCustomizeFormManager::Unregister(TClass formClass) {
    // Takes out the first match alone, so a class registered twice stays registered once: A, B, A
    // without one A leaves B, A, and A is still the current class. An unknown class changes
    // nothing.
    auto it = std::find(classes_.begin(), classes_.end(), formClass);
    if (it != classes_.end()) classes_.erase(it);
}

TdxNavBarCustomizeFormManager* CustomizeFormManager() {
    if (!g_manager && !g_managerFinished) g_manager = new TdxNavBarCustomizeFormManager;
    return g_manager;
}

void RegisterCustomizationFormClass(TClass formClass) {
    if (TdxNavBarCustomizeFormManager* manager = CustomizeFormManager()) manager->Register(formClass);
}

void UnregisterCustomizationFormClass(TClass formClass) {
    if (TdxNavBarCustomizeFormManager* manager = CustomizeFormManager()) manager->Unregister(formClass);
}

// Only the flag is reset. The next request makes an empty manager, so classes registered before a
// shutdown have to be registered again.
void StartNavBarCustomizeFormManager() { g_managerFinished = false; }

void FinishNavBarCustomizeFormManager() {
    delete g_manager;
    g_manager = nullptr;
    g_managerFinished = true;
}

// ---------------------------------------------------------------------------
// The customization object
// ---------------------------------------------------------------------------

TdxNavBarCustomization::~TdxNavBarCustomization() { SetVisible(false); }

void TdxNavBarCustomization::SetVisible(bool value) {
    if (value == Visible()) return;
    if (value) {
        ShowForm();
    } else {
        TdxNavBarCustomCustomizationForm* form = form_;
        // Cleared before the form is freed, so that during its destruction Visible() is already
        // false and RefreshForm or ProcessEndDrag can't reach it.
        form_ = nullptr;
        form->Free();
    }
}

void TdxNavBarCustomization::GetDefaultFormBounds(TRect& r) {
    // ShowForm stores the form before it is placed, so its own size is used then. Without a form
    // and with the client corner at screen (800, 600) the result is (700, 450, 800, 600).
    const int width = form_ ? form_->Width() : 100;
    const int height = form_ ? form_->Height() : 150;
    TdxCustomNavBar* bar = NavBar();
    const TRect client = bar->GetClientBounds();
    const TPoint corner = bar->ClientToScreen(TPoint{client.right, client.bottom});
    r = TRect{corner.x - width, corner.y - height, corner.x, corner.y};
}

void TdxNavBarCustomization::ShowForm() {
    TClass formClass = GetFormClass();
    if (!formClass) return;
    // The cast is unchecked: a registered class must derive from TdxNavBarCustomCustomizationForm.
    // The form has no owner, so this object frees it unless it closes itself first.
    auto* form = static_cast<TdxNavBarCustomCustomizationForm*>(formClass->CreateComponent(nullptr));
    // Set before SetNavBar, which places the form through GetDefaultFormBounds and needs its size
    // from here.
    form_ = form;
    // Lets the bar hear of a form that frees itself on closing, so that form_ doesn't outlive it.
    form->FreeNotification(NavBar());
    form->SetNavBar(NavBar());
    // The controls have to exist before the refresh fills them.
    form->Initialize();
    form->Refresh();
    form->Show();
}

void TdxNavBarCustomization::ProcessEndDrag(TObject* target, int x, int y) {
    if (form_) form_->DoEndDrag(target, x, y);
}

TClass TdxNavBarCustomization::GetFormClass() {
    TdxNavBarCustomizeFormManager* manager = CustomizeFormManager();
    return manager ? manager->Current() : nullptr;
}

void TdxNavBarCustomization::RefreshForm() {
    if (form_) form_->Refresh();
}

void TdxNavBarCustomization::FormRemoved(TComponent* form) {
    // Compares addresses only, as the component may already be partly destroyed; other components
    // are ignored.
    if (form == form_) form_ = nullptr;
}

// ---------------------------------------------------------------------------
// The window's base
// ---------------------------------------------------------------------------

TdxNavBarCustomCustomizationForm::TdxNavBarCustomCustomizationForm(TComponent* owner) : TForm(owner) {}

void TdxNavBarCustomCustomizationForm::BeforeDestruction() {
    // The bar is let go of without making the window again.
    navBar_ = nullptr;
    // Stored ahead of the inherited call, while the form still has its size and position.
    if (TcxDialogsMetricsStore* store = cxDialogsMetricsStore()) store->StoreMetrics(this);
    TForm::BeforeDestruction();
}

void TdxNavBarCustomCustomizationForm::EndUpdate() {
    --lockCount_;
    Refresh();
}

void TdxNavBarCustomCustomizationForm::Refresh() {
    // Updates nest: after two BeginUpdate calls the first EndUpdate leaves the count at 1 and
    // nothing happens, the second refreshes. Each BeginUpdate needs exactly one EndUpdate or
    // CancelUpdate, since a count other than 0, even a negative one, holds refreshes back.
    if (lockCount_ == 0) RefreshInfo();
}

void TdxNavBarCustomCustomizationForm::Initialize() {
    PrepareControls();
    LoadStrings();
}

void TdxNavBarCustomCustomizationForm::SetNavBar(TdxCustomNavBar* navBar) {
    if (navBar == navBar_) return;
    // Stored first, because the look, the placing and CreateParams all read the bar from here.
    navBar_ = navBar;
    if (navBar_) {
        // The look first: the stored client size is put back for the tool
        // window's frame, so the window reopens at the size it was left.
        InitFormAppearance();
        PlaceForm();
    }
    // Also runs when the bar is taken away, so that the new window no longer has the old bar's
    // window as its owner.
    RecreateWnd();
}

void TdxNavBarCustomCustomizationForm::PlaceForm() {
    TRect r;
    // The default bounds go in first and the store comes second, so remembered metrics win and the
    // defaults stand when there is no store.
    navBar_->Customization()->GetDefaultFormBounds(r);
    SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (TcxDialogsMetricsStore* store = cxDialogsMetricsStore()) {
        store->SetInitialPosition(poDesigned);
        store->InitDialog(this);
    }
}

void TdxNavBarCustomCustomizationForm::InitFormAppearance() {
    SetBorderStyle(Parent() ? bsNone : bsSizeToolWin);
    SetBorderIcons(biSystemMenu);
    Font()->Assign(navBar_->Font());
    SetColor(clBtnFace);
    appearanceSet_ = true;
    // Without a window yet, CreateWnd does the trimming once it has made one.
    if (HandleAllocated()) TrimSystemMenu();
}

// The entries are taken from each window made after the look was set: a
// window made again (SetNavBar does so at once) starts with the full menu.
void TdxNavBarCustomCustomizationForm::TrimSystemMenu() {
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    if (!menu) return;
    // Positions go from the back: removing 5 first would move entry 7 to 6. Both go before the
    // removals by command, which would shift the positions too.
    DeleteMenu(menu, 7, MF_BYPOSITION);
    DeleteMenu(menu, 5, MF_BYPOSITION);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
}

void TdxNavBarCustomCustomizationForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    if (Parent()) {
        params.Style |= WS_CHILD;
        params.WndParent = Parent()->Handle();
    } else {
        params.Style |= WS_POPUP;
        // For a popup this is the owner, which keeps the form above the bar's window. A bar being
        // destroyed is not asked for its handle.
        params.WndParent =
            navBar_ && !navBar_->HasState(csDestroying) ? navBar_->Handle() : nullptr;
    }
}

void TdxNavBarCustomCustomizationForm::CreateWnd() {
    TForm::CreateWnd();
    if (appearanceSet_) TrimSystemMenu();
}

void TdxNavBarCustomCustomizationForm::DoClose(TCloseAction& action) {
    TForm::DoClose(action);
    // Set after the inherited call, so it overrides whatever action was chosen there.
    action = caFree;
}

void TdxNavBarCustomCustomizationForm::InsertItemLink(TdxNavBarItem* item, TdxNavBarGroup* group, int index) {
    TdxNavBarItemLink* link = group->CreateLink(item);
    // The index counts the new link as well: in a group that held three links, 0 to 3 are valid
    // and 3 is the last place.
    link->SetIndex(index);
}

void TdxNavBarCustomCustomizationForm::DeleteItemLink(TdxNavBarItemLink* link) {
    link->Group()->RemoveLink(link->Index());
}

void TdxNavBarCustomCustomizationForm::MoveItemLink(TdxNavBarItemLink* link, TdxNavBarGroup* group, int index) {
    if (link->Group() == group) {
        link->SetIndex(index);
    } else {
        // The new link is made while the old one still exists to name the item. Just the item and
        // index carry over, and the link passed in is not the one that ends up in the new group,
        // so callers should not go on using it.
        InsertItemLink(link->Item(), group, index);
        DeleteItemLink(link);
    }
}

void TdxNavBarCustomCustomizationForm::DoEndDrag(TObject* target, int x, int y) {
    // ProcessDropEnd runs only for a target that was accepted, so an override may rely on what its
    // CanProcessDropEnd has checked.
    if (CanProcessDropEnd(target, x, y)) ProcessDropEnd(target, x, y);
}
