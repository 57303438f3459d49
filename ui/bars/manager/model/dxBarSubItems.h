// The items that open a menu: TdxBarSubItem (a menu-bar entry or a nested
// menu, whose ItemLinks list the entries), and the container items that
// fill the menu showing them with links generated each time it opens:
// TdxBarListItem (one button per entry of a string list, numbered, the
// chosen one optionally checked) and TdxBarContainerItem (copies of its own
// links).
//
// The fill protocol, driven by the menu window that shows a container
// item's link: FillSubMenuLinks (BeginLinksFill, then AddListedLinks into
// the menu's links) as the menu opens, RemoveListedLinks as it closes. The
// links generated for one menu are recorded in its TdxBarContainerLinkData.
//
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"

#include <functional>
#include <string>

class TCanvas;
class TdxBar;

using TdxBarPaintSubMenuBarEvent = std::function<void(TObject* sender, TCanvas* canvas, const TRect& rect)>;

// ---------------------------------------------------------------------------
// TCustomdxBarSubItem
// ---------------------------------------------------------------------------

class TCustomdxBarSubItem : public TdxBarButtonLikeItem {
    AE_CLASS(TCustomdxBarSubItem, TdxBarButtonLikeItem)
public:
    explicit TCustomdxBarSubItem(TComponent* owner);
    ~TCustomdxBarSubItem() override;

    bool GetInterface(const TGUID& iid, void*& obj) override;

    // --- Properties ---
    TdxBarItemLinks* ItemLinks() const { return itemLinks_.get(); }
    void SetItemLinks(TdxBarItemLinks* value) { itemLinks_->Assign(value); }
    TdxBarItemOptions* ItemOptions() const { return itemLinks_->ItemOptions(); }
    void SetItemOptions(TdxBarItemOptions* value) { itemLinks_->SetItemOptions(value); }
    // The image list of the menu.
    TCustomImageList* Images() const { return itemLinks_->Images(); }
    void SetImages(TCustomImageList* value) { itemLinks_->SetImages(value); }
    int BarSize() const { return barSize_; }
    // Negative values become 0.
    void SetBarSize(int value);
    bool Detachable() const { return detachable_; }
    void SetDetachable(bool value) { detachable_ = value; }
    // The index of the toolbar the torn-off menu becomes; -1 for none.
    int DetachingBar() const;
    // Below -1, past the manager's last bar, or without bars: -1.
    void SetDetachingBar(int value);
    TdxBar* DetachingBarObject() const { return detachingBar_; }
    // Set by the design editors: a disabled sub-item does not open.
    bool DesignLocked() const { return designLocked_; }
    void SetDesignLocked(bool value) { designLocked_ = value; }

    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDetaching;
    TdxBarPaintSubMenuBarEvent OnPaintBar;
    TNotifyEvent OnPopup;

    // Whether item may be placed into the item's own links: the item's
    // placement rule for menus, and no menu that leads back to this one
    // ("You cannot create recursive menus").
    virtual bool CanAddItemLink(TdxBarItem* item, std::wstring& errorText);

    // --- Introduced virtual operations, in slot order ---
    // The menu window of the item's links, made on the item's manager (the
    // body lives with the sub-item's control, dxBarSubItemControl.cpp).
    virtual TCustomdxBarControl* CreateSubMenuControl();
    virtual void DoPaintBar(TCanvas* canvas, const TRect& rect);

    // --- Dynamic operations: the menu's events ---
    virtual void DoDetaching();
    virtual void DoPopup();
    virtual void DoCloseUp();

    // --- TdxBarItem ---
    TPersistent* GetItemLinks() override { return itemLinks_.get(); }
    void BarManagerChanged() override;
    // The click runs as the menu opens.
    bool CanClick() override { return false; }
    TdxBarCustomizingActions AllowedActions() override;
    void GetLinksSectionName(const std::wstring& baseSection, std::wstring& name) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Assign(TPersistent* source) override;
    // BarSize, Detachable, DetachingBar, the glyphs and image indexes and
    // ShowCaption (the links and their options are published by the
    // descendants that store them).
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    void BeforeDestruction() override;

private:
    // The owner of the item's links: the links ask it what they may hold.
    class TLinksOwner : public IdxBarLinksOwner {
    public:
        explicit TLinksOwner(TCustomdxBarSubItem* item) : item_(item) {}
        bool QueryInterface(const TGUID& iid, void*& obj) override { return item_->GetInterface(iid, obj); }
        int _AddRef() override { return -1; }
        int _Release() override { return -1; }
        bool CanContainItem(TdxBarItem* item, std::wstring& errorText) override {
            return item_->CanAddItemLink(item, errorText);
        }
        TCustomdxBarControl* CreateBarControl() override { return item_->CreateSubMenuControl(); }
        TCustomImageList* GetImages() override { return item_->Images(); }
        TObject* GetInstance() override { return item_; }
        TdxBarItemLinks* GetItemLinks() override { return item_->ItemLinks(); }

    private:
        TCustomdxBarSubItem* item_;
    };

    TLinksOwner linksOwner_{this};
    TObjectPtr<TdxBarItemLinks> itemLinks_;
    int barSize_ = 0;
    bool detachable_ = false;
    TdxBar* detachingBar_ = nullptr;
    bool designLocked_ = false;
};

// ---------------------------------------------------------------------------
// TdxBarSubItem
// ---------------------------------------------------------------------------

class TdxBarSubItem : public TCustomdxBarSubItem {
    AE_CLASS(TdxBarSubItem, TCustomdxBarSubItem)
public:
    explicit TdxBarSubItem(TComponent* owner) : TCustomdxBarSubItem(owner) {}

    // The menu's links may be customized.
    bool AllowCustomizing() const { return allowCustomizing_; }
    void SetAllowCustomizing(bool value) { allowCustomizing_ = value; }

    // "New SubItem".
    void GetNewItemCaption(std::wstring& text) override;
    bool IsSameKind(TdxBarItem* item) override { return dynamic_cast<TdxBarSubItem*>(item) != nullptr; }
    // AllowCustomizing, Images, ItemLinks and ItemOptions besides.
    void DefinePublishedProperties(TFiler& filer) override;

private:
    bool allowCustomizing_ = true;
};

// ---------------------------------------------------------------------------
// TdxBarContainerLinkData
// ---------------------------------------------------------------------------

// What one menu holds of a container item while it shows it: the container
// item's link there and the links generated for it.
class TdxBarContainerLinkData : public TObject {
    AE_CLASS(TdxBarContainerLinkData, TObject)
public:
    TdxBarContainerLinkData() = default;
    ~TdxBarContainerLinkData() override { ClearLinks(); }

    TdxBarItemLink* ItemLink = nullptr;

    int LinkCount() const { return static_cast<int>(links_.size()); }
    TdxBarItemLink* Links(int index) const { return links_.at(static_cast<std::size_t>(index)); }
    void AddLink(TdxBarItemLink* link) { links_.push_back(link); }
    // Frees the generated links, the last first.
    void ClearLinks();

private:
    std::vector<TdxBarItemLink*> links_;
};

// ---------------------------------------------------------------------------
// TCustomdxBarContainerItem
// ---------------------------------------------------------------------------

class TCustomdxBarContainerItem : public TCustomdxBarSubItem {
    AE_CLASS(TCustomdxBarContainerItem, TCustomdxBarSubItem)
public:
    explicit TCustomdxBarContainerItem(TComponent* owner) : TCustomdxBarSubItem(owner) {}

    // Fill the data before the links are generated.
    TNotifyEvent OnGetData;

    // The number of menus that show the generated links.
    int OpenFillCount() const { return openFillCount_; }
    bool ClearPending() const { return clearPending_; }
    bool FillRunning() const { return fillRunning_; }

    // Fills links for one menu: BeginLinksFill, then AddListedLinks at
    // index, with FillRunning set for the duration.
    void FillSubMenuLinks(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData, int index);
    // The data changed: the item's links are rebuilt when they may be
    // filled, and the generated entries are made anew at the next fill.
    void ItemsChanged();
    void RequestClearItemList() { clearPending_ = true; }

    // --- Introduced virtual operations, in slot order ---
    // A new link in links at index for item, copying the settings of the
    // link data's link, recorded in linkData; nil for no item.
    virtual TdxBarItemLink* AddListedLink(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData,
                                          TdxBarItem* item, int index);
    // The menu closed: its generated links are freed.
    virtual void RemoveListedLinks(TdxBarContainerLinkData* linkData);
    virtual void ClearItemList() { clearPending_ = false; }
    virtual bool UsesSubMenu() { return true; }
    virtual void AddListedLinks(TdxBarItemLinks* /*links*/, TdxBarContainerLinkData* /*linkData*/, int /*index*/) {}
    // The data is fetched (OnGetData) for the first of nested menus, and the
    // entries made for earlier data are dropped.
    virtual void BeginLinksFill();
    // Not while a fill runs, while the manager loads or reads a stored
    // layout, or while designing.
    virtual bool CanFillLinks(TdxBarItemLinks* links);

    bool IsContentAvailable() override { return static_cast<bool>(OnGetData); }

private:
    int openFillCount_ = 0;
    bool clearPending_ = false;
    bool fillRunning_ = false;
};

// ---------------------------------------------------------------------------
// TdxBarListItem
// ---------------------------------------------------------------------------

// One generated button per entry of Items; an entry "-" starts a group.
// The buttons are internal items of the list (EntryItems), not items of the
// manager.
class TdxBarListItem : public TCustomdxBarContainerItem {
    AE_CLASS(TdxBarListItem, TCustomdxBarContainerItem)
public:
    explicit TdxBarListItem(TComponent* owner);
    ~TdxBarListItem() override;

    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* value) { items_->Assign(value); }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    // The chosen entry counting only entries that are not "-"; -1 when
    // ItemIndex is outside Items.
    int DataIndex() const;
    // ItemIndex at the entry where the count reaches value; -1 with no
    // entries, Items' count when no entry reaches it.
    void SetDataIndex(int value);
    bool ShowCheck() const { return showCheck_; }
    void SetShowCheck(bool value);
    bool ShowNumbers() const { return showNumbers_; }
    void SetShowNumbers(bool value);
    TComponentList* EntryItems() const { return entryItems_.get(); }

    // --- Introduced virtual operations, in slot order ---
    virtual TdxBarItem* CreateEntryItem(int entryIndex, int position);
    virtual std::wstring GetEntryHint(const std::wstring& /*entryText*/) { return {}; }
    // "&" + 1..9 for positions 0..8, then A, B, C ...; empty without
    // ShowNumbers.
    virtual std::wstring GetEntryNumberPrefix(int position);
    virtual std::wstring GetEntryCaption(int entryIndex) { return GetDisplayText(items_->Strings(entryIndex)); }
    virtual std::wstring GetDisplayText(const std::wstring& text) { return text; }
    virtual TClass GetEntryItemClass() { return TdxBarButton::StaticClass(); }

    // --- TCustomdxBarContainerItem ---
    void AddListedLinks(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData, int index) override;
    // The entry items are freed unless a menu still shows them.
    void ClearItemList() override;
    bool IsContentAvailable() override;
    // Not while one of the item's links is active: opening the list's menu
    // does not click the list, choosing an entry does.
    void DirectClick() override;
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    void EntryClick(TObject* sender);

    TObjectPtr<TStringList> items_;
    TObjectPtr<TComponentList> entryItems_;
    int itemIndex_ = -1;
    bool showCheck_ = false;
    bool showNumbers_ = true;
};

// ---------------------------------------------------------------------------
// TdxBarContainerItem
// ---------------------------------------------------------------------------

// Copies of its own links stand in the menu that shows it.
class TdxBarContainerItem : public TCustomdxBarContainerItem {
    AE_CLASS(TdxBarContainerItem, TCustomdxBarContainerItem)
public:
    // A change of its own links is a change of its data.
    explicit TdxBarContainerItem(TComponent* owner);

    // False without links; True when no link has an item or some link's
    // item is available.
    virtual bool HasVisibleLinks();

    void AddListedLinks(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData, int index) override;
    bool IsContentAvailable() override;
    bool IsSameKind(TdxBarItem* item) override { return dynamic_cast<TdxBarContainerItem*>(item) != nullptr; }
    bool CanFillLinks(TdxBarItemLinks* links) override;
    // Its own links besides.
    void DefinePublishedProperties(TFiler& filer) override;
};
