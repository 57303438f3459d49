// The item control of the system-menu entry of a maximized MDI child: the
// child's small icon at the front of the main menu; a double click sends
// the child its system menu's default command.
#pragma once

#include "ui/bars/manager/windows/dxBarSubItemControl.h"

class TSystemMenuSubItemControl : public TdxBarSubItemControl {
    AE_CLASS(TSystemMenuSubItemControl, TdxBarSubItemControl)
    AE_CONSTRUCTORS(TSystemMenuSubItemControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TSystemMenuSubItemControl(TdxBarItemLink* link) : TdxBarSubItemControl(link) {}

    bool IsOwnManagerControl() override { return false; }
    bool CanSelect() override;
    // The bar's background, and the child's small (else large) icon
    // stretched over r.
    void Draw(const TRect& r, int paintType) override;
    int GetHeight() override { return GetSystemMetrics(SM_CYSMICON); }
    int GetWidth() override { return GetSystemMetrics(SM_CXSMICON); }
    bool IsMenuAnimated() override { return false; }
    bool HasSubMenu() override { return false; }
    bool CanActivate() override;
    // Closes the menus and sends the child its default system command.
    void DblClick() override;
    bool HandlesDblClick() override { return true; }

private:
    HWND ChildWindow() const;
};
