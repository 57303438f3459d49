// Quick customization of a toolbar without the Customize dialog.
//
// The mark at a toolbar's end opens the more-buttons popup
// (TdxBarQuickControl): a small toolbar window that shows copies of the
// links that did not fit, followed by "&Add or Remove Buttons"
// (TdxBarQuickAccessItem). That entry's menu lists every link of the
// toolbar as a check entry (TdxBarQuickCustItem): clicking one shows or
// hides the link at once and keeps the menu open. "&Reset Toolbar" and
// "&Customize..." (TdxBarQuickCustExtButton) follow.
//
// The popup belongs to its toolbar (its parent bar window) and shows the
// links of an internal hidden bar made for it by the design controller; it
// is freed when it closes, with the items made for it.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include <functional>
#include <memory>

class TcxTimer;
class TComponentList;

// ---------------------------------------------------------------------------
// TdxBarPopupControl
// ---------------------------------------------------------------------------

// A toolbar window shown as a popup for another toolbar.
class TdxBarPopupControl : public TdxBarControl {
    AE_CLASS(TdxBarPopupControl, TdxBarControl)
public:
    explicit TdxBarPopupControl(TComponent* owner);
    ~TdxBarPopupControl() override;
    // Frees the items made for the popup and the internal bar (unless that
    // is already going), and tells the owner toolbar.
    void BeforeDestruction() override;

    // The items made for the popup (owned).
    TComponentList* PopupItems() const { return popupItems_.get(); }
    // 200 ms, made disabled by Setup.
    TcxTimer* HideTimer() const { return hideTimer_; }
    TdxBar* PopupBar() const { return popupBar_; }
    TdxBar* OwnerBar() const { return ownerBar_; }

    // The popup for owner and its bar: the internal bar is made and its
    // links are shown here.
    virtual void Setup(TdxBarControl* owner, TdxBar* bar);
    // The owner toolbar closes its popup.
    void HidePopup();
    // Shown against ownerRect (screen coordinates).
    virtual void Popup(const TRect& ownerRect);
    // Sized, placed against ownerRect in direction (0: right-aligned below
    // it, 1: left-aligned below it), fitted into the monitor and shown
    // without activation.
    void ShowPopup(const TRect& ownerRect, int direction);
    virtual void GetPopupSize(TSize& size);
    virtual void GetPopupPosition(const TSize& size, const TRect& ownerRect, int direction, TPoint& point);
    // Onto the monitor (bounds monitor): X at least its left edge and
    // pulled left from its right edge; above the owner when there is no
    // room below.
    virtual void FitIntoMonitor(TPoint& point, const TSize& size, const TRect& ownerRect, const TRect& monitor);
    virtual bool KeepsHotTrackWhilePopup() { return true; }
    // A transient popup also hides when its window is deactivated, on a
    // press outside it (the bars' mouse hook) and on a key it does not work
    // with while no bar window is active (the keyboard hook).
    virtual bool IsTransient() { return false; }
    void StartHidingTimer();
    // While an item is dragged in customizing mode, whether the popup goes
    // when its hide timer fires: the dragged link is not one of its own.
    bool HidesForDrag();
    // The owner toolbar's window rectangle on the screen.
    void GetOwnerScreenRect(TRect& r);
    TdxBarControl* GetOwnerToolbar();
    // The owner toolbar moved: the opener rectangle follows it.
    virtual void OwnerMoved() {}

    // --- TdxBarControl ---
    bool IsPopupLevel() override { return true; }
    bool IsMarkVisible() override { return false; }
    bool AllowsCloseButton() override { return false; }
    bool CanDock() override { return false; }
    bool CanWrapItems() override { return true; }
    void DoCloseUp(std::uint8_t reason) override;

protected:
    void WndProc(TMessage& message) override;
    void SetIsActive(bool value) override;

private:
    // Hidden now and freed once the message being handled is over (a click
    // or key running through the popup may still use its links).
    void HideAfterMessage();

    std::unique_ptr<TComponentList> popupItems_;
    TcxTimer* hideTimer_ = nullptr;
    TdxBar* popupBar_ = nullptr;
    TdxBar* ownerBar_ = nullptr;
    bool hidePosted_ = false;
};

// ---------------------------------------------------------------------------
// TdxBarQuickControl
// ---------------------------------------------------------------------------

// The more-buttons popup of a toolbar's mark.
class TdxBarQuickControl : public TdxBarPopupControl {
    AE_CLASS(TdxBarQuickControl, TdxBarPopupControl)
public:
    using TdxBarPopupControl::TdxBarPopupControl;

    // The owner toolbar's mark when the popup was set up (owner client
    // coordinates).
    const TRect& MarkBounds() const { return markBounds_; }
    // MarkBounds on the screen, where the owner toolbar is now.
    TRect MarkScreenBounds();

    void Setup(TdxBarControl* owner, TdxBar* bar) override;
    // Direction 0 below a docked owner; a floating owner's direction comes
    // from its painter's quick-customization look.
    void Popup(const TRect& ownerRect) override;
    // The bar's laid-out size with the painter's popup borders.
    void GetPopupSize(TSize& size) override;
    void GetPopupPosition(const TSize& size, const TRect& ownerRect, int direction, TPoint& point) override;
    void FitIntoMonitor(TPoint& point, const TSize& size, const TRect& ownerRect, const TRect& monitor) override;
    bool KeepsHotTrackWhilePopup() override { return false; }
    bool IsTransient() override { return true; }
    bool IsQuickPopup() override { return true; }
    void OwnerMoved() override;

    int GetBarKind() override { return dxBarKindQuickPopup; }
    HBRUSH GetBackgroundBrush() override;
    TCustomForm* GetParentForm() override;
    void PaintNonClient(HDC dc) override;

protected:
    void WndProc(TMessage& message) override;

private:
    TRect markBounds_{};
};

// ---------------------------------------------------------------------------
// The entries
// ---------------------------------------------------------------------------

// "&Add or Remove Buttons": its menu is filled each time it opens.
class TdxBarQuickAccessItem : public TdxBarSubItem {
    AE_CLASS(TdxBarQuickAccessItem, TdxBarSubItem)
public:
    explicit TdxBarQuickAccessItem(TComponent* owner) : TdxBarSubItem(owner) {}

    // The toolbar window whose links the menu lists, and the fill it runs
    // on the menu's links as the menu opens.
    TdxBarControl* Toolbar = nullptr;
    std::function<void(TdxBarItemLinks* links)> FillMenu;

    TCustomdxBarControl* CreateSubMenuControl() override;
    void DoPopup() override;
};

// The menu of "&Add or Remove Buttons".
class TdxBarQuickAccessSubControl : public TdxBarSubMenuControl {
    AE_CLASS(TdxBarQuickAccessSubControl, TdxBarSubMenuControl)
public:
    using TdxBarSubMenuControl::TdxBarSubMenuControl;
    bool IsQuickPopup() override { return true; }
};

// One check entry per toolbar link: each link's Data is the toolbar link it
// stands for; a click shows or hides that link.
class TdxBarQuickCustItem : public TdxBarButton {
    AE_CLASS(TdxBarQuickCustItem, TdxBarButton)
public:
    explicit TdxBarQuickCustItem(TComponent* owner) : TdxBarButton(owner) {}
    void Click() override;
};

// "&Reset Toolbar" and "&Customize...".
class TdxBarQuickCustExtButton : public TdxBarButton {
    AE_CLASS(TdxBarQuickCustExtButton, TdxBarButton)
public:
    explicit TdxBarQuickCustExtButton(TComponent* owner) : TdxBarButton(owner) {}
};

// The entries of the quick-customization menu: a check area as wide as the
// entry is high before the button's row.
class TdxCustomQuickCustItemControl : public TdxBarButtonControl {
    AE_CLASS(TdxCustomQuickCustItemControl, TdxBarButtonControl)
    AE_CONSTRUCTORS(TdxCustomQuickCustItemControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxCustomQuickCustItemControl(TdxBarItemLink* link) : TdxBarButtonControl(link) {}
    virtual bool IsChecked() { return false; }
    void Draw(const TRect& r, int paintType) override;
    int GetWidth() override;
};

class TdxBarQuickCustItemControl : public TdxCustomQuickCustItemControl {
    AE_CLASS(TdxBarQuickCustItemControl, TdxCustomQuickCustItemControl)
    AE_CONSTRUCTORS(TdxBarQuickCustItemControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarQuickCustItemControl(TdxBarItemLink* link) : TdxCustomQuickCustItemControl(link) {}
    // The toolbar link the entry stands for; nil when it has none.
    TdxBarItemLink* DataLink();

    bool IsChecked() override;
    std::wstring GetCaption() override;
    TBitmap* GetGlyph() override;
    int GetImageIndex() override;
    TCustomImageList* GetImages(int viewSize) override;
    TBitmap* GetLargeGlyph() override;
    int GetLargeImageIndex() override;
    std::wstring GetHint() override;
    TShortCut GetShortCut() override;
    // Several links can be toggled in one go.
    bool ClosesSubMenuOnClick() override { return false; }
    void ExecuteAction(bool byMouse) override;
};

class TdxBarQuickCustExtButtonControl : public TdxCustomQuickCustItemControl {
    AE_CLASS(TdxBarQuickCustExtButtonControl, TdxCustomQuickCustItemControl)
    AE_CONSTRUCTORS(TdxBarQuickCustExtButtonControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarQuickCustExtButtonControl(TdxBarItemLink* link) : TdxCustomQuickCustItemControl(link) {}
    // The caption starts after the empty check area.
    int GetTextAreaOffset() override;
};
