#include "ui/navbar/model/dxNavBarBase.h"

#include "ui/navbar/model/dxNavBar.h"

TPersistent* TdxNavBarPersistent::GetOwner() { return navBar_; }

TdxNavBarNexusPersistent::TdxNavBarNexusPersistent(TPersistent* owner)
    : TcxOwnedPersistent(owner), freeNotificator_(new TcxFreeNotificator(nullptr)) {
    freeNotificator_->OnComponentFreed = [this](TObject* sender) {
        FreeNotification(static_cast<TComponent*>(sender));
    };
}

TdxNavBarNexusPersistent::~TdxNavBarNexusPersistent() { FreeAndNil(freeNotificator_); }

void TdxNavBarNexusPersistent::FreeNotification(TComponent*) {}
