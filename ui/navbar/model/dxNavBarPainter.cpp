#include "ui/navbar/model/dxNavBarPainter.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarController.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "platform/rtl/scopeguard.h"

TdxNavBarPainter::TdxNavBarPainter(TdxCustomNavBar* navBar) : TdxNavBarPersistent(navBar) {}

TdxNavBarPainter::~TdxNavBarPainter() {
    FreeAndNil(controller_);
    FreeAndNil(viewInfo_);
}

void TdxNavBarPainter::AfterConstruction() {
    TdxNavBarPersistent::AfterConstruction();
    viewInfo_ = CreateViewInfo();
    controller_ = GetControllerClass()->New<TdxNavBarController, TdxCustomNavBar*>(NavBar());
}

void TdxNavBarPainter::Assign(TPersistent* source) {
    if (source && source->InheritsFrom(TdxNavBarPainter::StaticClass())) return;
    TdxNavBarPersistent::Assign(source);
}

bool TdxNavBarPainter::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IInterface::IID) {
        obj = static_cast<IInterface*>(this);
        return true;
    }
    return TdxNavBarPersistent::GetInterface(iid, obj);
}

void TdxNavBarPainter::RequestChange(TdxNavBarLayoutChange change) {
    if (change == lcRebuild) needRecreateViewInfo_ = true;
    if (change == lcRecalculate) needRecalculateViewInfo_ = true;
}

void TdxNavBarPainter::CheckViewInfo() {
    TdxCustomNavBar* navBar = NavBar();
    if (navBar->UpdateLock() > 0 || !navBar->HandleAllocated()) return;
    {
        navBar->BeginUpdate();
        const TScopeGuard unlock([navBar] { navBar->EndUpdateNoLayout(); });
        if (needRecreateViewInfo_) {
            viewInfo_->CreateInfo();
            needRecreateViewInfo_ = false;
            needRecalculateViewInfo_ = true;
        }
        if (needRecalculateViewInfo_) {
            viewInfo_->Calculate();
            needRecalculateViewInfo_ = false;
        }
    }
    navBar->CheckCollapseState();
}

void TdxNavBarPainter::Paint() {
    if (NavBar()->UpdateLock() == 0) DrawNavBarControl();
}

TCanvas* TdxNavBarPainter::Canvas() const { return cxCanvas()->NativeCanvas(); }

TcxCanvas* TdxNavBarPainter::cxCanvas() const { return NavBar()->ControlCanvas(); }

int TdxNavBarPainter::GetPainterFlags() { return 0; }

bool TdxNavBarPainter::NeedRecreateOnThemeChanged() { return false; }

TdxNavBarViewInfo* TdxNavBarPainter::CreateViewInfo() {
    return GetViewInfoClass()->New<TdxNavBarViewInfo, TdxNavBarPainter*>(this);
}

TdxNavBarGroupViewInfo* TdxNavBarPainter::CreateGroupViewInfo(TdxNavBarViewInfo* viewInfo, TdxNavBarGroup* group,
                                                              bool captionVisible, bool itemsVisible) {
    return GetGroupViewInfoClass()->New<TdxNavBarGroupViewInfo, TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>(
        viewInfo, group, captionVisible, itemsVisible);
}

TdxNavBarLinkViewInfo* TdxNavBarPainter::CreateLinkViewInfo(TdxNavBarGroupViewInfo* groupViewInfo,
                                                            TdxNavBarItemLink* link, bool captionVisible,
                                                            bool imageVisible) {
    return GetLinkViewInfoClass()->New<TdxNavBarLinkViewInfo, TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>(
        groupViewInfo, link, captionVisible, imageVisible);
}

TClass TdxNavBarPainter::GetViewInfoClass() { return TdxNavBarViewInfo::StaticClass(); }

TClass TdxNavBarPainter::GetGroupViewInfoClass() { return TdxNavBarGroupViewInfo::StaticClass(); }

TClass TdxNavBarPainter::GetLinkViewInfoClass() { return TdxNavBarLinkViewInfo::StaticClass(); }

TClass TdxNavBarPainter::GetControllerClass() { return TdxNavBarController::StaticClass(); }

bool TdxNavBarPainter::IsExplorerStyle() { return false; }

void TdxNavBarPainter::DrawNavBarControl() {
    bool handled = false;
    if (const TdxNavBarCustomDrawEvent& event = NavBar()->OnCustomDrawBackground())
        event(NavBar(), Canvas(), viewInfo_, handled);
    if (!handled) DrawBackground();
}

void TdxNavBarPainter::DrawBackground() {}

void TdxNavBarPainter::DrawGroupControl(TCanvas*, const TRect&, TdxNavBarGroupViewInfo*) {}

int TdxNavBarPainter::GetViewFamily() { return 0; }
