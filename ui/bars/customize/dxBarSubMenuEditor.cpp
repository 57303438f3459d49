/*
 * Keeps the menu window of one link collection open beneath a small caption form, so that the two
 * move together and share a width. dxBarShowSubMenuEditor turns customizing on, makes or reuses
 * the editor held in subMenuEditor, gives it the links and shows it; FormActivate then creates the
 * menu window and takes its width. Later moves reach the menu through Dispatch and
 * PlaceMenuWindow. Clearing the links, or freeing the component that owns them, closes the editor.
 */
#include "ui/bars/customize/dxBarSubMenuEditor.h"

#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarDragAndDrop.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <algorithm>

namespace {

// CloseEditor, DoDestroy and the destructor clear this only while it still names their own editor:
// a released editor may be destroyed after a new one has taken its place here.
TdxBarSubMenuEditor* subMenuEditor = nullptr;

}  // namespace

TdxBarSubMenuEditor::TdxBarSubMenuEditor(TComponent* owner) : TForm(owner) {
    SetTag(100);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetClientWidth(196);
    SetClientHeight(4);
    SetCaption(GetResString(dxSBAR_SUBMENUEDITORCAPTION));
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    OnActivate = [this](TObject*) { FormActivate(); };
}

TdxBarSubMenuEditor::~TdxBarSubMenuEditor() {
    if (subMenuEditor == this) subMenuEditor = nullptr;
    if (editedOwner_) editedOwner_->RemoveFreeNotification(this);
}

TCustomdxBarControl* TdxBarSubMenuEditor::MenuWindow() const {
    return itemLinks_ ? itemLinks_->BarControl() : nullptr;
}

void TdxBarSubMenuEditor::SetItemLinks(TdxBarItemLinks* value) {
    if (itemLinks_ == value) return;
    // The menu of links no longer edited does not stay under the editor.
    CloseMenuWindow();
    if (editedOwner_) editedOwner_->RemoveFreeNotification(this);
    editedOwner_ = nullptr;
    // Changed only after CloseMenuWindow, which finds the old menu through itemLinks_; set
    // earlier, the old menu would stay open.
    itemLinks_ = value;
    // Zero lifts the width limit in WM_GETMINMAXINFO until the new menu has been measured.
    menuWindowWidth_ = 0;
    if (itemLinks_) {
        // An owner that is not a component gives nil here, and then no notice of its freeing
        // arrives through Notification.
        editedOwner_ = dynamic_cast<TComponent*>(itemLinks_->GetOwnerObject());
        if (editedOwner_) editedOwner_->FreeNotification(this);
        return;
    }
    CloseEditor();
}

void TdxBarSubMenuEditor::CloseEditor() {
    // Clearing the links of an editor already being destroyed must not start a second release.
    if (HasState(csDestroying)) return;
    // Gone for everyone at once, though a window goes only once the
    // messages it is handling are done.
    if (subMenuEditor == this) subMenuEditor = nullptr;
    if (HandleAllocated())
        Release();
    else
        Free();
}

void TdxBarSubMenuEditor::Notification(TComponent* component, TOperation operation) {
    TForm::Notification(component, operation);
    if (operation == opRemove && component == editedOwner_) {
        // The owner is going with its links: nothing of them may be touched.
        editedOwner_ = nullptr;
        // With the links gone MenuWindow() answers nil, so the CloseMenuWindow call in DoDestroy
        // does nothing instead of reaching into the freed collection.
        itemLinks_ = nullptr;
        menuWindowWidth_ = 0;
        CloseEditor();
    }
}

void TdxBarSubMenuEditor::CloseMenuWindow() {
    if (TCustomdxBarControl* menu = MenuWindow()) menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// Runs on each activation and also straight from dxBarShowSubMenuEditor, so it has to work with
// the menu already open; it then only takes over the menu's width again.
void TdxBarSubMenuEditor::FormActivate() {
    if (!itemLinks_) return;
    TdxBarManager* manager = itemLinks_->BarManager();
    // A drag over the editor opens the menu only for an item it may take.
    if (manager && manager->IsDragging())
        if (TdxBarItem* dragged = manager->DragInfo()->Item(); dragged && !itemLinks_->CanAddItem(dragged)) return;
    if (!MenuWindow()) {
        itemLinks_->CreateBarControl();
        if (!MenuWindow()) return;
        // Positioned while still hidden, so that the menu first appears in its place; it is then
        // shown without activation, which leaves the editor the active window.
        PlaceMenuWindow(false);
        if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(MenuWindow())) menu->OwnerHeight = Height();
        MenuWindow()->ShowWindowNoActivate();
    }
    if (TCustomdxBarControl* menu = MenuWindow()) {
        menuWindowWidth_ = menu->Width();
        SetWidth(menuWindowWidth_);
    }
}

// With show false, or before the menu has a handle, only its bounds are set; otherwise the live
// window is moved and shown, keeping its size, z-order and activation. An editor window at left
// 300, top 200 and 30 high puts the menu at 300, 230.
void TdxBarSubMenuEditor::PlaceMenuWindow(bool show) {
    TCustomdxBarControl* menu = MenuWindow();
    if (!menu) return;
    // The window's own rectangle: while it moves, the bounds the form keeps
    // follow only after the move has been reported.
    RECT r{Left(), Top(), Left() + Width(), Top() + Height()};
    if (HandleAllocated()) GetWindowRect(Handle(), &r);
    if (!show || !menu->HandleAllocated()) {
        menu->SetBounds(r.left, r.bottom, menu->Width(), menu->Height());
        return;
    }
    SetWindowPos(menu->Handle(), nullptr, r.left, r.bottom, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TdxBarSubMenuEditor::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_GETMINMAXINFO: {
            TForm::Dispatch(message);
            auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
            // Equal minimum and maximum fix a dimension: a menu 180 wide gives 180 for both x
            // limits, and the height stays what it is. The form's own handling runs first, so that
            // these values are the ones that stand.
            info->ptMinTrackSize.y = info->ptMaxTrackSize.y = Height();
            if (MenuWindow()) menuWindowWidth_ = MenuWindow()->Width();
            if (menuWindowWidth_ > 0) info->ptMinTrackSize.x = info->ptMaxTrackSize.x = menuWindowWidth_;
            return;
        }
        case WM_MOVE:
            TForm::Dispatch(message);
            PlaceMenuWindow(true);
            return;
        case WM_NCLBUTTONDOWN:
            // The close button takes the menu down before the default handling of the press; a
            // press elsewhere on the frame activates the editor.
            if (message.WParam == HTCLOSE)
                CloseMenuWindow();
            else if (HandleAllocated())
                SetActiveWindow(Handle());
            break;
        default:
            break;
    }
    TForm::Dispatch(message);
}

void TdxBarSubMenuEditor::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    // The styles replace what the base class chose instead of adding to it, so the border
    // properties set in the constructor do not decide the window's style bits.
    params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
    params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    params.WindowClass.style = CS_SAVEBITS | CS_OWNDC;
    // Owned like the Customize dialog, so that both stay above the form.
    if (TdxBarCustomCustomizationForm* dialog = dxBarCustomizingForm(); dialog && dialog->HandleAllocated()) {
        params.WndParent = GetWindow(dialog->Handle(), GW_OWNER);
    } else if (TdxBarManager* manager = itemLinks_ ? itemLinks_->BarManager() : nullptr) {
        if (TWinControl* owner = manager->GetOwnerControl()) params.WndParent = owner->Handle();
    }
}

void TdxBarSubMenuEditor::DoShow() {
    TForm::DoShow();
    // Into the work area of the nearest monitor: its caption stays reachable.
    const TRect area = dxBarWorkAreaAt(TPoint{Left(), Top()});
    // Only the left and top edges are pushed in: with a work area starting at 0, a Left of -40
    // becomes 0 while a Left of 500 is kept.
    SetBounds(std::max<int>(Left(), area.left), std::max<int>(Top(), area.top), Width(), Height());
}

void TdxBarSubMenuEditor::DoDestroy() {
    TForm::DoDestroy();
    CloseMenuWindow();
    if (subMenuEditor == this) subMenuEditor = nullptr;
}

// ---------------------------------------------------------------------------
// Unit routines
// ---------------------------------------------------------------------------

TdxBarSubMenuEditor* dxBarSubMenuEditor() { return subMenuEditor; }

void dxBarShowSubMenuEditor(TdxBarItemLinks* itemLinks) {
    if (!itemLinks || !itemLinks->BarManager()) return;
    TdxBarManager* manager = itemLinks->BarManager();
    manager->SetCustomizing(true);
    if (Application) Application->ProcessMessages();
    // Asked again because SetCustomizing may not have taken effect, or the messages just processed
    // may have ended customizing.
    if (manager->IsCustomizing())
        if (TdxBarCustomCustomizationForm* dialog = dxBarCustomizingForm()) dialog->ShowCommandsPage();
    if (!subMenuEditor) subMenuEditor = TCustomForm::Make<TdxBarSubMenuEditor>(nullptr);
    TdxBarSubMenuEditor* editor = subMenuEditor;
    editor->SetClientHeight(0);
    // Given before Show, since CreateParams may look up the owner window through the manager of
    // these links.
    editor->SetItemLinks(itemLinks);
    dxBarProcessMouseMessages();
    // The mouse messages just handled may have closed the editor. The local pointer is therefore
    // compared with the current one before it is used, here and again after Show.
    if (dxBarSubMenuEditor() != editor) return;
    editor->Show();
    // An editor that was already active opens the new links' menu here.
    if (dxBarSubMenuEditor() == editor) editor->FormActivate();
}

void StartBarSubMenuEditorUnit() {}

void FinishBarSubMenuEditorUnit() {
    // Freed outright, not released as in CloseEditor, since Release leaves the freeing to later
    // message handling.
    if (subMenuEditor) subMenuEditor->Free();
    subMenuEditor = nullptr;
}
