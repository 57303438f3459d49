/*
 * Paints the icon of a child window over the bar's background and, on a double click, sends that
 * window the default command of its system menu. ChildWindow serves both paths and gives null when
 * the link's item is of another type, so both test it before they send anything.
 */
#include "ui/bars/manager/windows/dxBarSystemMenuItemControl.h"

#include "platform/graphics/gdiholders.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarMerging.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/graphics/cxGraphics.h"

HWND TSystemMenuSubItemControl::ChildWindow() const {
    auto* item = dynamic_cast<TSystemMenuSubItem*>(GetItem());
    return item ? item->ChildWindow() : nullptr;
}

bool TSystemMenuSubItemControl::CanSelect() { return !GetBarManager()->IsCustomizing(); }

bool TSystemMenuSubItemControl::CanActivate() {
    return TdxBarSubItemControl::CanActivate() && !GetBarManager()->IsDragging();
}

void TSystemMenuSubItemControl::Draw(const TRect& r, int /*paintType*/) {
    TCustomdxBarControl* bar = BarWindow();
    const HDC dc = GetCanvas()->GetHandle();
    bar->DrawBackground(dc, r, true, clNone, bar->GetBackgroundBrush());
    const HWND child = ChildWindow();
    if (!child) return;
    // An icon returned for WM_GETICON stays the child's own, so a copy is drawn. The large icon is
    // asked for when there is no small one.
    TIconHandle icon;
    if (auto small = reinterpret_cast<HICON>(SendMessageW(child, WM_GETICON, ICON_SMALL, 0)))
        icon.Reset(static_cast<HICON>(CopyImage(small, IMAGE_ICON, 0, 0, 0)));
    else if (auto big = reinterpret_cast<HICON>(SendMessageW(child, WM_GETICON, ICON_BIG, 0)))
        icon.Reset(static_cast<HICON>(CopyImage(big, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE)));
    if (!icon) return;
    DrawIconEx(dc, r.left, r.top, icon.Get(), r.right - r.left, r.bottom - r.top, 0, nullptr, DI_NORMAL);
}

void TSystemMenuSubItemControl::DblClick() {
    TdxBarSubItemControl::DblClick();
    // The child is read before CloseUp and tested with IsWindow after it, as closing may change
    // either. GetMenuDefaultItem returns -1 for no default.
    const HWND child = ChildWindow();
    if (TCustomdxBarControl* bar = BarWindow()) bar->CloseUp(dxBarCloseUpWithoutChoice);
    if (!child || !IsWindow(child)) return;
    const UINT command = GetMenuDefaultItem(GetSystemMenu(child, FALSE), FALSE, 0);
    if (command != static_cast<UINT>(-1)) SendMessageW(child, WM_SYSCOMMAND, command, 0);
}
