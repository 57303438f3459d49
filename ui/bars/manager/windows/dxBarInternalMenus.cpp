/*
 * Gives a popup menu its own link collection and puts off its end when an entry's click closed it.
 * HideWindow then just hides the window and posts WM_DXBAR_HIDEPOPUP, and WndProc runs the base
 * HideWindow when that message arrives.
 */
#include "ui/bars/manager/windows/dxBarInternalMenus.h"

#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"

TdxBarInternalSubMenuControl::TdxBarInternalSubMenuControl(TComponent* owner)
    : TdxBarSubMenuControl(owner), ownLinks_(new TdxBarInternalItemLinks(GetBarManager(), this)) {
    SetItemLinks(ownLinks_);
}

// The window has let its links go (BeforeDestruction) by now.
TdxBarInternalSubMenuControl::~TdxBarInternalSubMenuControl() { TObject::Free(ownLinks_); }

void TdxBarInternalSubMenuControl::HideWindow() {
    if (freePosted_) return;
    if (CloseUpReason() == dxBarCloseUpExecuted && !IsDestroying() && HandleAllocated()) {
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        // When the post fails, control falls through to the base HideWindow, so the menu does not
        // stay hidden with nothing left to end it.
        if (PostMessageW(Handle(), WM_DXBAR_HIDEPOPUP, 0, 0)) {
            freePosted_ = true;
            return;
        }
    }
    TdxBarSubMenuControl::HideWindow();
}

void TdxBarInternalSubMenuControl::WndProc(TMessage& message) {
    if (message.Msg == WM_DXBAR_HIDEPOPUP) {
        // The base call may free this object, so nothing here touches a member afterwards.
        TdxBarSubMenuControl::HideWindow();
        return;
    }
    TdxBarSubMenuControl::WndProc(message);
}

TdxBarCustomizingPopup::TdxBarCustomizingPopup(TComponent* owner) : TdxBarInternalSubMenuControl(owner) {
    ShowAnimation = false;
}

void TdxBarCustomizingPopup::DoShow() { GetBarManager()->DoShowCustomizingPopup(ItemLinks()); }
