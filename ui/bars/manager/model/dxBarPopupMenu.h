// Popup menu components: non-visual components that own a link collection
// and show it, on request, in a menu window at a screen point. Popup runs a
// modal loop until the menu closes, so the caller learns which entry ran
// (its click runs inside the loop). The bodies that deal with the menu
// window live with it (ui/bars/manager/model/dxBarPopupMenu.cpp).
//
// Window thread only.
#pragma once

#include "platform/controls/menus.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarSubItems.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class TBitmap;
class TCanvas;
class TFont;
class TWinControl;
class TCustomdxBarControl;
class TdxBarItemControl;
class TdxBarSubMenuControl;
struct TMessage;

// ---------------------------------------------------------------------------
// TdxBarCustomPopupComponent
// ---------------------------------------------------------------------------

class TdxBarCustomPopupComponent : public TdxBarComponent {
    AE_CLASS(TdxBarCustomPopupComponent, TdxBarComponent)
public:
    // The manager is the owner when it is one, else the listed manager
    // whose owner is the owner, else the first listed manager. Raises
    // EdxException "There are no TdxBarManagers available" when no manager
    // exists.
    explicit TdxBarCustomPopupComponent(TComponent* owner);
    ~TdxBarCustomPopupComponent() override;

    bool GetInterface(const TGUID& iid, void*& obj) override;

    // Made at the first use, of the class GetItemLinksClass answers, so
    // that a descendant's answer counts.
    TdxBarItemLinks* ItemLinks() const;
    void SetItemLinks(TdxBarItemLinks* value) { ItemLinks()->Assign(value); }

    // Whether item may stand in the component's links: the item's placement
    // rule for menus, and no menu whose links lead back to this one ("You
    // cannot create recursive menus").
    bool CanContainItem(TdxBarItem* item, std::wstring& errorText);

    // --- Introduced virtual operations, in slot order ---
    // The class of the menu window that shows the links.
    virtual TClass GetSubMenuControlClass() const;
    // The class of the links.
    virtual TClass GetItemLinksClass() const;
    // The menu window that shows the links, of GetSubMenuControlClass, made
    // on the manager.
    virtual TCustomdxBarControl* CreateSubMenuControl();

    // The links finish loading inside the bar design controller's lock.
    void Loaded() override;

protected:
    // The owner of the links: they ask it what they may hold and for their
    // window.
    class TLinksOwner : public IdxBarLinksOwner {
    public:
        explicit TLinksOwner(TdxBarCustomPopupComponent* popup) : popup_(popup) {}
        bool QueryInterface(const TGUID& iid, void*& obj) override { return popup_->GetInterface(iid, obj); }
        int _AddRef() override { return -1; }
        int _Release() override { return -1; }
        bool CanContainItem(TdxBarItem* item, std::wstring& errorText) override {
            return popup_->CanContainItem(item, errorText);
        }
        TCustomdxBarControl* CreateBarControl() override { return popup_->CreateSubMenuControl(); }
        TCustomImageList* GetImages() override { return popup_->ItemLinks()->Images(); }
        TObject* GetInstance() override { return popup_; }
        TdxBarItemLinks* GetItemLinks() override { return popup_->ItemLinks(); }

    private:
        TdxBarCustomPopupComponent* popup_;
    };

    TLinksOwner linksOwner_{this};
    mutable TObjectPtr<TdxBarItemLinks> itemLinks_;
    // Whether the links keep a recent list, set on them when they are made.
    bool linksUseRecentItems_ = true;
};

// Tells the designer of the component's form that the design changed: only
// for a component being designed that is not loading, being destroyed or
// updating, and not while the bar design controller holds its lock. The
// links of a popup component report their changes so.
void NotifyBarDesignerModified(TComponent* component);

// ---------------------------------------------------------------------------
// TdxBarCustomPopupMenuComponent
// ---------------------------------------------------------------------------

class TdxBarCustomPopupMenuComponent : public TdxBarCustomPopupComponent {
    AE_CLASS(TdxBarCustomPopupMenuComponent, TdxBarCustomPopupComponent)
public:
    // Joins the manager's popup-menu list; the font starts as a copy of the
    // manager's.
    explicit TdxBarCustomPopupMenuComponent(TComponent* owner);
    ~TdxBarCustomPopupMenuComponent() override;

    TFont* Font() const { return font_.get(); }
    // Assigns; the menu then uses its own font.
    void SetFont(TFont* value);
    bool UseOwnFont() const { return useOwnFont_; }
    // Off copies the manager's font back (and stays off).
    void SetUseOwnFont(bool value);
    // Copies the manager's font without making it the menu's own.
    void TakeManagerFont();

    // Nil or the same manager is ignored; the component moves from the old
    // manager's popup-menu list to the new one's, with its links.
    void SetBarManager(TdxBarManager* value) override;

    // Shows the menu at the cursor's screen position.
    void PopupFromCursorPos();

    // The shortcut of a key message: the virtual key, plus 0x2000 with
    // Shift down, 0x4000 with Ctrl down and 0x8000 with the message's Alt
    // flag (bit 29 of its key data).
    static TShortCut ShortCutOfKeyMessage(const TMessage& message);

    // --- Introduced virtual operations, in slot order ---
    virtual void FontChanged();
    virtual LRESULT SpareHook() { return 0; }
    // Whether one of the links takes the message's shortcut.
    virtual bool IsShortCut(const TMessage& message);
    virtual void Popup(int x, int y) = 0;

private:
    TObjectPtr<TFont> font_;
    bool useOwnFont_ = false;
    bool internalFontChange_ = false;
};

// ---------------------------------------------------------------------------
// TdxBarCustomPopupMenu
// ---------------------------------------------------------------------------

class TdxBarCustomPopupMenu : public TdxBarCustomPopupMenuComponent {
    AE_CLASS(TdxBarCustomPopupMenu, TdxBarCustomPopupMenuComponent)
public:
    explicit TdxBarCustomPopupMenu(TComponent* owner);
    ~TdxBarCustomPopupMenu() override;

    // --- Properties ---
    TBitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }
    void SetBackgroundBitmap(TBitmap* value);
    int BarSize() const { return barSize_; }
    // Negative values become 0.
    void SetBarSize(int value) { barSize_ = value < 0 ? 0 : value; }
    TFont* EditFont() const { return editFont_.get(); }
    TPopupAlignment PopupAlignment() const { return popupAlignment_; }
    void SetPopupAlignment(TPopupAlignment value) { popupAlignment_ = value; }
    TCustomImageList* Images() const { return ItemLinks()->Images(); }
    void SetImages(TCustomImageList* value) { ItemLinks()->SetImages(value); }
    TdxBarItemOptions* ItemOptions() const { return ItemLinks()->ItemOptions(); }
    void SetItemOptions(TdxBarItemOptions* value) { ItemLinks()->SetItemOptions(value); }
    bool UseRecentItems() const { return ItemLinks()->UseRecentItems(); }
    // Before the links are made (a constructor), kept for them.
    void SetUseRecentItems(bool value);
    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int value) { minWidth_ = value; }

    // What the current show was given (the defaults outside a call).
    TWinControl* OwnerControl() const { return ownerControl_; }
    TdxBarItemControl* OwnerItemControl() const { return ownerItemControl_; }
    void SetOwnerItemControl(TdxBarItemControl* value) { ownerItemControl_ = value; }
    bool HasOwnerBounds() const { return hasOwnerBounds_; }
    const TRect& OwnerBounds() const { return ownerBounds_; }
    int OwnerWidth() const { return ownerWidth_; }
    int OwnerHeight() const { return ownerHeight_; }
    bool ShowAnimation() const { return showAnimation_; }
    bool UseOwnMessageLoop() const { return useOwnMessageLoop_; }
    // While Popup runs its own message loop for the shown menu.
    bool InOwnMessageLoop() const { return inOwnMessageLoop_; }
    // From the window's show notification to its close-up notification.
    bool PopupMenuVisible() const { return popupMenuVisible_; }

    TNotifyEvent OnPopup;
    TNotifyEvent OnCloseUp;
    TdxBarPaintSubMenuBarEvent OnPaintBar;
    // Called after OnCloseUp with the close-up reason.
    std::function<void(TObject* sender, std::uint8_t reason)> OnCloseUpReason;

    // The window showing the links; nil while the menu is closed.
    TdxBarSubMenuControl* GetSubMenuControl() const;

    // Shows the menu with its left edge (PopupAlignment) at (x, y). Nothing
    // while it is open. With the own message loop the call returns when the
    // menu has closed: every message but WM_COMMAND is dispatched meanwhile,
    // WM_QUIT ends the loop and is posted again, and a message fetched after
    // the menu closed is posted back to its window.
    void Popup(int x, int y) override;
    // Popup with the given owner; the defaults come back afterwards, also
    // when Popup raises.
    void PopupWithOwner(int x, int y, int ownerWidth, int ownerHeight, bool showAnimation, const TRect* ownerBounds,
                        bool useOwnMessageLoop, TWinControl* ownerControl);
    // PopupWithOwner below ownerRect with alignment for the call.
    void PopupAligned(int x, int y, const TRect& ownerRect, TPopupAlignment alignment);

    // --- TdxBarComponent ---
    bool GetEnabled() override { return true; }

    // --- Introduced virtual operations, in slot order ---
    void FontChanged() override;
    virtual void DoPaintBar(TCanvas* canvas, const TRect& rect);
    virtual void DoPopup();
    virtual void DoCloseUp();

private:
    void MenuPoppedUp(TObject* sender);
    void MenuClosedUp(TObject* sender, std::uint8_t reason);
    void RunMessageLoop();

    TObjectPtr<TBitmap> backgroundBitmap_;
    int barSize_ = 0;
    TObjectPtr<TFont> editFont_;
    TPopupAlignment popupAlignment_ = paLeft;
    TWinControl* ownerControl_ = nullptr;
    TdxBarItemControl* ownerItemControl_ = nullptr;
    bool hasOwnerBounds_ = false;
    TRect ownerBounds_{};
    int ownerWidth_ = 0;
    int ownerHeight_ = 0;
    bool showAnimation_ = true;
    bool useOwnMessageLoop_ = true;
    bool popupMenuVisible_ = false;
    bool inOwnMessageLoop_ = false;
    int minWidth_ = 0;
};

// ---------------------------------------------------------------------------
// TdxBarPopupMenu
// ---------------------------------------------------------------------------

class TdxBarPopupMenu : public TdxBarCustomPopupMenu {
    AE_CLASS(TdxBarPopupMenu, TdxBarCustomPopupMenu)
public:
    // A popup menu keeps no recent list unless asked (UseRecentItems).
    explicit TdxBarPopupMenu(TComponent* owner) : TdxBarCustomPopupMenu(owner) { SetUseRecentItems(false); }

    // Every published property is stored; BarSize, PopupAlignment and
    // UseRecentItems only when they differ from a new menu's.
    void DefinePublishedProperties(TFiler& filer) override;
};

// Whether a manager of the manager list that is not being destroyed owns a
// popup menu (a TdxBarPopupMenu) that is shown now.
bool dxBarIsAnyPopupMenuShowing();
