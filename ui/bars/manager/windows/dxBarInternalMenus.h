// The menus the bar code builds on the fly: an internal menu owns its link
// collection (any item may be placed in it) and never behaves as a
// customizing window, even while the Customize dialog is open; the
// customizing popup (opened by a right click on an entry while customizing)
// and the list of toolbars are internal menus. The code that opens one
// fills its links and shows it; it frees itself, with its links, when it
// closes.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

class TdxBarInternalItemLinks;

// A popup window asks itself to go once the message that closed it is over.
inline constexpr UINT WM_DXBAR_HIDEPOPUP = WM_APP + 220;

class TdxBarInternalSubMenuControl : public TdxBarSubMenuControl {
    AE_CLASS(TdxBarInternalSubMenuControl, TdxBarSubMenuControl)
public:
    // The window's own links, on its manager.
    explicit TdxBarInternalSubMenuControl(TComponent* owner);
    ~TdxBarInternalSubMenuControl() override;

    bool IsCustomizing() override { return false; }
    bool IsPopupLevel() override { return true; }
    bool IsInternal() override { return true; }
    // Closed by an entry's click, the window hides at once and goes (with
    // its links) once the message that closed it is over: the click still
    // runs through the entry's link after the menu closed. Otherwise it
    // goes at once.
    void HideWindow() override;

protected:
    void WndProc(TMessage& message) override;

private:
    TdxBarInternalItemLinks* ownLinks_ = nullptr;
    bool freePosted_ = false;
};

// The customizing popup: it never unfolds or slides (it may fade).
class TdxBarCustomizingPopup : public TdxBarInternalSubMenuControl {
    AE_CLASS(TdxBarCustomizingPopup, TdxBarInternalSubMenuControl)
public:
    explicit TdxBarCustomizingPopup(TComponent* owner);
    // Just before the popup shows: the manager's OnShowCustomizingPopup
    // may change its entries.
    void DoShow();
};

// The list of toolbars.
class TdxBarToolbarsPopup : public TdxBarInternalSubMenuControl {
    AE_CLASS(TdxBarToolbarsPopup, TdxBarInternalSubMenuControl)
public:
    using TdxBarInternalSubMenuControl::TdxBarInternalSubMenuControl;
};
