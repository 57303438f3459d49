// Item links and their collections: TdxBarItemLink is one place where an
// item stands (a button on a toolbar, an entry of a menu), with what may
// differ between places: its own caption, glyph, paint style and width, the
// start of a group, its visibility and its recent-use data. TdxBarItemLinks
// is the ordered collection of links a toolbar, a menu or an item with a
// menu of its own holds, with the derived lists the bar windows draw from,
// the recent-item count of a collapsed menu, accelerators and shortcuts,
// merging and the links' sections of the stored layout. TdxBarItemOptions
// holds a collection's menu display options.
//
// The model works without windows: a link's item control and a
// collection's bar window are made by the bar windows; until one exists the
// steps that would tell it are skipped.
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"
#include "ui/bars/manager/model/dxBarSelection.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include <cstdint>
#include <string>
#include <vector>

class TCustomIniFile;
class TCustomdxBarControl;
class TMemIniFile;
class TdxBar;
class TdxBarItemControl;
class TdxBarItemLinks;
class TdxBarManager;

// The user values a link overrides, one bit each.
enum TdxBarUserDefine : std::uint8_t { udCaption, udGlyph, udPaintStyle, udWidth };
using TdxBarUserDefines = std::uint8_t;
inline constexpr TdxBarUserDefines dxBarUserDefineBit(TdxBarUserDefine value) {
    return static_cast<TdxBarUserDefines>(1u << value);
}
inline constexpr TdxBarUserDefines dxBarAllUserDefines = 0x0F;

enum TdxBarButtonGroupPosition : std::uint8_t { bgpNone, bgpStart, bgpMember };
enum TdxBarItemPosition : std::uint8_t { ipBeginsNewRow, ipBeginsNewColumn, ipContinuesRow };
enum TdxBarItemViewLayout : std::uint8_t { ivlGlyphCaptionControl, ivlGlyphControlCaption };
// ivlLargeIconWithText, ivlLargeControlOnly, ivlSmallIconWithText,
// ivlSmallIcon, ivlControlOnly: one bit each.
using TdxBarItemRealViewLevels = std::uint8_t;
inline constexpr TdxBarItemRealViewLevels dxBarAllViewLevels = 31;

// The menu display options of a collection.
enum TdxBarItemOptionValue : std::uint8_t { ioShowDescriptions, ioShowShortCuts, ioSize };
using TdxBarItemOptionValues = std::uint8_t;
enum TdxBarMenuItemSize : std::uint8_t { misNormal, misLarge };

// ---------------------------------------------------------------------------
// IdxBarLinksOwner
// ---------------------------------------------------------------------------

// The object that holds a link collection: a toolbar, a popup menu, an item
// with a menu of its own.
class IdxBarLinksOwner : public IInterface {
public:
    static constexpr TGUID IID{"{3B1E6A4C-2D75-4B0E-9F3A-6C8D1E2B7A51}"};
    // Whether the item may stand in the owner's links; errorText says why
    // not.
    virtual bool CanContainItem(TdxBarItem* item, std::wstring& errorText) = 0;
    // The window that shows the links; nil while the owner shows none.
    virtual TCustomdxBarControl* CreateBarControl() = 0;
    virtual TCustomImageList* GetImages() = 0;
    virtual TObject* GetInstance() = 0;
    virtual TdxBarItemLinks* GetItemLinks() = 0;

protected:
    ~IdxBarLinksOwner() = default;
};

// The object's links-owner interface when it has one; nil otherwise (and
// for nil).
IdxBarLinksOwner* dxBarQueryLinksOwner(TObject* object);
// The links of that owner; nil without one.
TdxBarItemLinks* dxBarLinksOfOwner(TObject* object);

// ---------------------------------------------------------------------------
// TdxBarItemLink
// ---------------------------------------------------------------------------

class TdxBarItemLink : public TcxInterfacedCollectionItem, public IdxBarSelectableItem {
    AE_CLASS(TdxBarItemLink, TcxInterfacedCollectionItem)
public:
    // --- Accessibility: the helper, made on the first request from
    // GetAccessibilityHelperClass and released with this object (the
    // classes' bodies are in ui/bars/access) ---
    IdxBarAccessibilityHelper* IAccessibilityHelper() {
        return accessibilityHelper_.Get(GetAccessibilityHelperClass(), this);
    }
    virtual TClass GetAccessibilityHelperClass();
    explicit TdxBarItemLink(TCollection* collection);
    ~TdxBarItemLink() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // --- Item and place ---
    // The item; while the collection's owner is read as part of an
    // inherited design (loading and an ancestor, its own properties not
    // being read), the manager's item of the name read, which the link
    // takes only once loading ends.
    TdxBarItem* Item() const;
    // nil frees the link. An item the collection's owner refuses frees the
    // link and raises EdxException with the owner's text.
    void SetItem(TdxBarItem* value);
    TdxBarItemLinks* GetItemLinks() const;
    TdxBarManager* GetBarManager() const;
    TCustomdxBarControl* GetBarControl() const;
    TdxBarItemControl* Control() const { return control_; }
    int GetVisibleIndex() const;
    int GetFullIndex() const;
    int GetRecentPosition() const;
    // The link this one was copied from, or itself.
    TdxBarItemLink* GetOriginalItemLink() { return copiedFrom_ ? copiedFrom_ : this; }
    TdxBarItemLink* CopiedFrom() const { return copiedFrom_; }
    void SetCopiedFrom(TdxBarItemLink* value) { copiedFrom_ = value; }
    // The toolbar whose merge made this link; nil for a link of its own.
    TdxBar* CreatedFromMergingWith() const { return createdFromMergingWith_; }
    void ClearMergeMark() { createdFromMergingWith_ = nullptr; }
    TObject* Data() const { return data_; }
    void SetData(TObject* value) { data_ = value; }
    const TRect& ItemRect() const { return itemRect_; }
    // Unless the collection is in a batch of rectangle updates the control
    // recomputes its parts.
    void SetItemRect(const TRect& rect);
    // The thickness of the toolbar row the link was placed in.
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int value) { rowHeight_ = value; }

    // --- Published properties ---
    // The effective group start: the first shown link never starts a group,
    // a hidden link passes its group start to the next shown link, and a
    // group start right after a separator item is not doubled; no link
    // starts a group in a bar window that shows no group separators.
    bool BeginGroup() const;
    bool StoredBeginGroup() const { return beginGroup_; }
    void SetBeginGroup(bool value);
    TdxBarButtonGroupPosition ButtonGroup() const { return buttonGroup_; }
    void SetButtonGroup(TdxBarButtonGroupPosition value);
    bool Distributed() const { return distributed_; }
    void SetDistributed(bool value);
    bool IsDistributedByUser() const;
    // Toolbar layout sets Distributed without the property's mark.
    void SetDistributedByLayout(bool value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    bool MostRecentlyUsed() const { return mostRecentlyUsed_; }
    void SetMostRecentlyUsed(bool value);
    TdxBarItemPosition Position() const { return position_; }
    void SetPosition(TdxBarItemPosition value);
    const std::wstring& UserCaption() const { return userCaption_; }
    void SetUserCaption(const std::wstring& value);
    TBitmap* UserGlyph() const { return userGlyph_.get(); }
    void SetUserGlyph(TBitmap* value);
    TdxBarItemPaintStyle UserPaintStyle() const { return userPaintStyle_; }
    void SetUserPaintStyle(TdxBarItemPaintStyle value);
    int UserWidth() const { return userWidth_; }
    void SetUserWidth(int value);
    TdxBarUserDefines UserDefine() const { return userDefine_; }
    void SetUserDefine(TdxBarUserDefines value);
    bool HasUserDefine(TdxBarUserDefine value) const { return (userDefine_ & dxBarUserDefineBit(value)) != 0; }
    TdxBarItemViewLayout ViewLayout() const { return viewLayout_; }
    void SetViewLayout(TdxBarItemViewLayout value);
    TdxBarItemRealViewLevels ViewLevels() const { return viewLevels_; }
    void SetViewLevels(TdxBarItemRealViewLevels value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // --- Effective values ---
    const std::wstring& Caption() const;
    TBitmap* Glyph() const;
    TdxBarItemPaintStyle PaintStyle() const;
    // The user width; without one an edit item's own width, else 0.
    int Width() const;

    // --- Recent use ---
    int UseCount() const { return useCount_; }
    void SetUseCount(int value) { useCount_ = value; }
    void SetRecentPosition(int index);
    void MarkUsed(bool incUseCount);
    // Marks the link used; in a menu window the entry that opened the menu
    // is promoted too, and so on up the menus.
    void BringToTopInRecentList(bool incUseCount);
    // The climb from a menu window to the entry that opened it (the body
    // lives with the sub-item's control, dxBarSubItemControl.cpp).
    void BringOpenerToTop(bool incUseCount);
    void ResetUsage();
    void MoveToRecentEnd();
    void SaveRecentIndex();
    void RestoreRecentIndex();
    void CopyUsage(TdxBarItemLink* source);
    int LoadedRecentIndex() const { return loadedRecentIndex_; }
    bool LoadedVisible() const { return loadedVisible_; }

    // --- The item control ---
    void CreateControl();
    void FreeControl();
    void RecreateControl();
    void VisibleChanged();

    // --- Keyboard ---
    // Whether the key (as the current keyboard layout types it) is the
    // accelerator of the effective caption; never with Ctrl.
    bool IsAccelerator(unsigned key, TShiftState shift) const;

    // --- Other operations ---
    bool IsInOwnerChain(IdxBarLinksOwner* linksOwner);
    // Customization hands the group start on before the link is taken away.
    void PassBeginGroupToNext();
    void UpdateItemActionLink();
    bool HasButtonBehavior();

    // --- The stored layout ---
    // The section of the link written as number n under base.
    static std::wstring SectionName(const std::wstring& base, bool registry, int n);
    void WriteToIni(TCustomIniFile* iniFile, const std::wstring& base, bool registry, int n);
    // An empty or unknown "ItemName" frees the link.
    void ReadFromIni(TCustomIniFile* iniFile, const std::wstring& base, bool registry, int n);
    void ReadMostRecentlyUsed(TMemIniFile* iniFile, const std::wstring& base, int n);

    // --- Form streaming ---
    // The item goes by name ("ItemName"); the published properties by
    // their defaults, BeginGroup as the stored flag.
    void DefineProperties(TFiler& filer) override;
    void DefinePublishedProperties(TFiler& filer) override;
    const std::wstring& LoadedItemName() const { return loadedItemName_; }
    void ResolveLoadedItem();

    void Assign(TPersistent* source) override;
    // What Assign copies but the item: a generated link takes another
    // link's settings and an item of its own.
    void AssignSettings(TdxBarItemLink* other) { AssignFrom(other, false); }

    // --- Introduced virtual operations, in slot order ---
    // Puts the link into another collection, or into none with nil.
    virtual void MoveToLinks(TdxBarItemLinks* links);
    virtual void UserGlyphChanged();

    // --- IdxBarSelectableItem ---
    bool CanDeleteSelection(bool /*destroying*/) override { return true; }
    void FreeSelected(IdxBarSelectableItem*& reference, bool destroying) override;
    // Applies to this link one value of source (the link being customized):
    // 0 clears UserDefine, 5 the item's Caption, 6 UserPaintStyle,
    // 7 Position, 8 ViewLevels, 9 ButtonGroup, 10 Distributed,
    // 11 BeginGroup, 12 Visible, 13 MostRecentlyUsed.
    void ExecuteSelectionActionFrom(int action, TdxBarItemLink* source);
    // The design controller's customizing link is the source; nothing
    // while there is none.
    void ExecuteSelectionAction(int action) override;
    TdxBarManager* OwnerManager() override { return GetBarManager(); }
    TPersistent* AsObject() override { return this; }
    void GetSelectionOwners(TdxObjectList* list) override;
    void NextSelectable(IdxBarSelectableItem*& item) override;
    TPersistent* SelectableOwner() override;
    int SelectedState() override;
    TdxBarCustomizingActions AllowedActions() override;
    void InvalidateSelection() override;
    bool IsComplexSelection() override { return false; }
    bool IsSelected() override;
    void ApplySelection(int operation) override;
    bool EscapeSelection() override;
    void SelectionChanged() override;

protected:
    // Takes over a control that descendants made for the link.
    void SetControl(TdxBarItemControl* control);

private:
    TdxBarAccessibilityHelperHolder accessibilityHelper_;
    void AssignFrom(TdxBarItemLink* other, bool withItem);
    friend class TdxBarItemLinks;
    friend class TdxBarItem;
    // Tells the collection that this link (or with allItems every link)
    // changed.
    void LinkChanged(bool allItems);
    // A use changed which links the bar window shows.
    void ShownLinksChanged();
    void TellControl(TdxBarUserDefine kind);
    // Reads the stored own glyph of section (registry medium). A glyph the
    // store may not take (dxBarStoredGlyphFits) or the bitmap reader
    // refuses is dropped with its user-define bit: the link shows its
    // item's glyph.
    void ReadStoredUserGlyph(TCustomIniFile* iniFile, const std::wstring& section);
    // Copies the bitmap without telling the control.
    void AssignUserGlyph(TBitmap* value);
    bool GroupStartPassedOn(int visibleIndex) const;
    bool IsManagerLoading() const;

    bool beginGroup_ = false;
    TdxBarButtonGroupPosition buttonGroup_ = bgpNone;
    TdxBarItemControl* control_ = nullptr;
    TdxBar* createdFromMergingWith_ = nullptr;
    TObject* data_ = nullptr;
    bool distributed_ = true;
    int imageIndex_ = -1;
    TdxBarItem* item_ = nullptr;
    TRect itemRect_{};
    int rowHeight_ = 0;
    std::wstring loadedItemName_;
    int loadedRecentIndex_ = -1;
    int loadedUseCount_ = 0;
    bool loadedVisible_ = true;
    bool mostRecentlyUsed_ = true;
    TdxBarItemLink* copiedFrom_ = nullptr;
    TdxBarItemPosition position_ = ipBeginsNewRow;
    std::wstring predecessorName_;
    int savedRecentIndex_ = -1;
    int useCount_ = 0;
    std::wstring userCaption_;
    TdxBarUserDefines userDefine_ = 0;
    TObjectPtr<TBitmap> userGlyph_;
    // The bytes the own glyph was read from in the registry store, written
    // back as they are while the glyph stays as read, so that the store
    // keeps a compressed picture compressed; any change of the glyph drops
    // them.
    std::vector<std::uint8_t> storedUserGlyph_;
    TdxBarItemPaintStyle userPaintStyle_ = psStandard;
    int userWidth_ = 0;
    TdxBarItemViewLayout viewLayout_ = ivlGlyphCaptionControl;
    // The levels the link may be shown at. No toolbar changes the level a
    // link is shown at, so the link has no event to tell of such a change.
    TdxBarItemRealViewLevels viewLevels_ = dxBarAllViewLevels;
    bool visible_ = true;
};

// The class of the links every new collection makes (TdxBarItemLink unless
// set; a class that does not descend from it resets it).
TClass dxBarItemLinkClass();
void dxBarSetItemLinkClass(TClass linkClass);

// The highest n for which the store holds the section section + separator +
// child + n (a sub-key of section in the registry); -1 when none. Stored
// counts are cut to this, so a hand-edited count reads no further than the
// data present.
int dxBarHighestStoredIndex(TCustomIniFile* iniFile, const std::wstring& section, const std::wstring& child,
                            bool registry);

// The toolbar whose links are being merged into another; nil outside a
// merge. Links assigned meanwhile record it.
TdxBar* dxBarMergingBar();
void dxBarSetMergingBar(TdxBar* bar);

// ---------------------------------------------------------------------------
// TdxBarItemOptions
// ---------------------------------------------------------------------------

// The menu display options of one collection; an option not assigned here
// reads the collection's default.
class TdxBarItemOptions : public TPersistent {
    AE_CLASS(TdxBarItemOptions, TPersistent)
public:
    explicit TdxBarItemOptions(TdxBarItemLinks* itemLinks);

    TdxBarItemLinks* ItemLinks() const { return itemLinks_; }
    TdxBarItemOptionValues AssignedValues() const { return assignedValues_; }
    // Stores the set only; the values stay as they are.
    void SetAssignedValues(TdxBarItemOptionValues value) { assignedValues_ = value & 7; }
    bool ShowDescriptions() const;
    void SetShowDescriptions(bool value);
    bool ShowShortCuts() const;
    void SetShowShortCuts(bool value);
    TdxBarMenuItemSize Size() const;
    void SetSize(TdxBarMenuItemSize value);
    // False for an option above 7.
    bool IsOptionStored(int option) const;
    // The own value of the option (Size as an integer).
    int GetValue(TdxBarItemOptionValue option) const;

    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    bool IsAssigned(TdxBarItemOptionValue option) const { return (assignedValues_ & (1u << option)) != 0; }
    int DefaultValue(TdxBarItemOptionValue option) const;

    TdxBarItemLinks* itemLinks_;
    TdxBarItemOptionValues assignedValues_ = 0;
    bool showDescriptions_ = false;
    bool showShortCuts_ = true;
    TdxBarMenuItemSize size_ = misNormal;
};

// ---------------------------------------------------------------------------
// TdxBarItemLinks
// ---------------------------------------------------------------------------

class TdxBarItemLinks : public TCollection {
    AE_CLASS(TdxBarItemLinks, TCollection)
    AE_CONSTRUCTORS(TdxBarItemLinks, TConstructorArgs<TdxBarManager*, IdxBarLinksOwner*>)
public:
    TdxBarItemLinks(TdxBarManager* manager, IdxBarLinksOwner* linksOwner);
    ~TdxBarItemLinks() override;

    TdxBarManager* BarManager() const { return manager_; }
    // The links stay; their items are the new manager's to keep in step.
    void SetBarManager(TdxBarManager* value) { manager_ = value; }
    IdxBarLinksOwner* LinksOwner() const { return linksOwner_; }
    TCustomdxBarControl* BarControl() const { return barControl_; }
    // A window made for the links by someone other than their owner; the
    // window forgets itself here when it goes.
    void SetBarControl(TCustomdxBarControl* value) { barControl_ = value; }
    TPersistent* GetOwner() override;

    // --- Links in collection order ---
    TdxBarItemLink* GetItem(int index) const { return static_cast<TdxBarItemLink*>(Items(index)); }
    TdxBarItemLink* Add() { return static_cast<TdxBarItemLink*>(TCollection::Add()); }
    TdxBarItemLink* Insert(int index) { return static_cast<TdxBarItemLink*>(TCollection::Insert(index)); }
    // A new link for an existing item.
    TdxBarItemLink* AddItem(TdxBarItem* item);
    // A new link and a new item of itemClass owned by owner (the manager
    // when nil); when the link refuses it the item is freed and the error
    // passes on.
    TdxBarItemLink* AddNewItemOfClass(TClass itemClass, TComponent* owner);
    // An item of itemClass owned by the manager, in the category "Default".
    TdxBarItemLink* AddNewItem(TClass itemClass);
    // Nothing when an index is out of range or both are equal.
    void Move(int fromIndex, int toIndex);

    // --- Derived lists ---
    int GetAvailableItemCount() const { return static_cast<int>(availableItems_.size()); }
    TdxBarItemLink* GetAvailableItem(int index) const { return availableItems_.at(index); }
    int GetFullItemCount() const { return static_cast<int>(fullItems_.size()); }
    TdxBarItemLink* GetFullItem(int index) const { return fullItems_.at(index); }
    int GetVisibleItemCount() const { return static_cast<int>(visibleItems_.size()); }
    TdxBarItemLink* GetVisibleItem(int index) const { return visibleItems_.at(index); }
    int GetRecentItemsCount() const { return static_cast<int>(recentItems_.size()); }
    TdxBarItemLink* GetRecentItem(int index) const { return recentItems_.at(index); }
    int IndexOfFullItem(const TdxBarItemLink* link) const;
    int IndexOfVisibleItem(const TdxBarItemLink* link) const;
    // The first link whose item's Name equals name exactly; -1 when none.
    int IndexOfItemName(const std::wstring& name) const;
    // -1 for nil or a link of another collection.
    int IndexOfLink(const TdxBarItemLink* link) const;
    bool HasControl(const TdxBarItemControl* control) const;
    void RebuildLists();

    bool CanAddItem(TdxBarItem* item);

    // --- Options and images ---
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    TdxBarItemOptions* ItemOptions() const { return itemOptions_.get(); }
    void SetItemOptions(TdxBarItemOptions* value) { itemOptions_->Assign(value); }
    bool GetShowDescriptions();
    bool GetShowShortCuts();
    TdxBarMenuItemSize GetMenuItemSize();
    // The links of the window that opened this collection's window; nil
    // when no window opened it.
    TdxBarItemLinks* GetParentLinks() const;

    // --- Recent items ---
    bool UseRecentItems() const { return useRecentItems_; }
    void SetUseRecentItems(bool value) { useRecentItems_ = value; }
    bool UsesRecentItems() const;
    int RecentItemCount() const { return recentItemCount_; }
    // The count a collapsed menu shows; -1 when it shows everything.
    int GetRecentItemCount() const;
    void SetRecentItemCount(int count);
    void RestoreRecentItemCount();

    // --- Item rectangles ---
    void BeginCalcItemRects() { ++itemRectsLockCount_; }
    void EndCalcItemRects();
    bool IsCalcItemRectsLocked() const { return itemRectsLockCount_ > 0; }
    void ClearItemRects();

    // --- Keyboard order ---
    int GetFittingCount() const;
    TdxBarItemLink* FirstSelectableLink() const;
    TdxBarItemLink* LastSelectableLink() const;
    TdxBarItemLink* NextLink(TdxBarItemLink* link, bool any = false) const;
    TdxBarItemLink* PrevLink(TdxBarItemLink* link, bool any = false) const;

    // --- Shortcuts and accelerators ---
    bool IsShortCut(TShortCut shortCut);
    TdxBarItemLink* FindLinkByAcceleratorNoAlt(unsigned key, TShiftState shift, TdxBarItemLink* after);
    bool ContainsOwner(IdxBarLinksOwner* linksOwner);

    // --- Merging ---
    void MergeWith(TdxBarItemLinks* source);
    // Frees the links made by merging bar (by any bar with nil).
    void Unmerge(TdxBar* bar);

    // --- The stored layout ---
    void WriteToIni(TCustomIniFile* iniFile, const std::wstring& base, bool registry);
    void ReadFromIni(TCustomIniFile* iniFile, const std::wstring& base, bool registry);
    void ReadUsageFromDesignedState(TMemIniFile* iniFile, const std::wstring& base);
    void LoadSubLinksFromIni(TCustomIniFile* iniFile, const std::wstring& base);
    void Loaded();
    void ApplyLoadedUsage(bool restoreVisible);
    void CompactRecentItems();

    // Reports a change of the design: a popup component's links to the
    // component's designer (NotifyBarDesignerModified), others to the
    // manager (DesignerModified).
    void Modified();
    void UpdateItemActionLinks();
    // Frees the window made for the links (unless it is already going) and
    // forgets it.
    void FreeBarControl();
    // The window going: the links forget it when it is theirs.
    void BarControlDestroying(TCustomdxBarControl* window);
    bool IsAssigning() const { return assigning_; }
    void SetNoModifiedNotification(bool value) { noModifiedNotification_ = value; }
    TNotifyEvent OnChange;

    void Assign(TPersistent* source) override;

    // --- Introduced virtual operations, in slot order ---
    virtual bool IsMenuLinks();
    virtual TdxBarItemLink* FindLinkByAccelerator(unsigned key, TShiftState shift, TdxBarItemLink* after);
    virtual TObject* GetOwnerObject();
    virtual TCustomImageList* GetImages();
    virtual int GetDefaultOptionValue(TdxBarItemOptionValue option);
    virtual int GetOptionValue(TdxBarItemOptionValue option);
    virtual bool CanContainItem(TdxBarItem* item, std::wstring& errorText);
    virtual void CreateBarControl();

protected:
    void Update(TCollectionItem* item) override;
    void Notify(TCollectionItem* item, TCollectionNotification action) override;
    // The window showing the links, when there is one and it is enabled,
    // rebuilds its controls (defined with the bar windows).
    void RebuildBarControl();
    // The window still showing these links as they go (a menu that no
    // opener closes, as the submenu editor's) goes with them, before it is
    // left naming links that are gone (defined with the bar windows).
    void FreeShowingBarControl();

    TCustomdxBarControl* barControl_ = nullptr;

private:
    friend class TdxBarItemLink;
    bool OwnerIsLoading();
    bool OwnerIsDestroying();
    bool OwnerIsToolbar();
    bool IsDesigning() const;
    bool IsCustomizing() const;
    void MoveInRecent(TdxBarItemLink* link, int index);
    void Forget(TdxBarItemLink* link);
    // The index of the last own link that source merges into by caption;
    // -1 when none.
    int MergeByCaptionIndex(TdxBarItemLink* source);
    int MergeAddIndex(TdxBarItem* item);

    bool assigning_ = false;
    std::vector<TdxBarItemLink*> availableItems_;
    std::vector<TdxBarItemLink*> fullItems_;
    std::vector<TdxBarItemLink*> visibleItems_;
    TdxBarManager* manager_;
    bool noModifiedNotification_ = false;
    TObjectPtr<TdxBarItemOptions> itemOptions_;
    int itemRectsLockCount_ = 0;
    std::vector<TdxBarItemLink*> distributedByUser_;
    int savedRecentItemCount_ = -1;
    std::vector<TdxBarItemLink*> recentItems_;
    int recentItemCount_ = -1;
    bool useRecentItems_ = true;
    TCustomImageList* images_ = nullptr;
    // Hears of the end of images_, which then becomes nil.
    TObjectPtr<TcxFreeNotificator> freeNotificator_;
    IdxBarLinksOwner* linksOwner_;
    // A link being built: the collection hears of it before its fields exist.
    TCollectionItem* linkInConstruction_ = nullptr;
    // A link joined and is whole: OnChange, outside updates and unless the
    // owner is being freed.
    void LinkAdded();
};

// The links of a toolbar: accelerators are searched in keyboard order over
// the links that fit its window, and only while the window is shown.
class TdxBarControlItemLinks : public TdxBarItemLinks {
    AE_CLASS(TdxBarControlItemLinks, TdxBarItemLinks)
public:
    using TdxBarItemLinks::TdxBarItemLinks;
    TdxBarItemLink* FindLinkByAccelerator(unsigned key, TShiftState shift, TdxBarItemLink* after) override;
};

// The links of a menu window.
class TdxBarSubMenuControlItemLinks : public TdxBarItemLinks {
    AE_CLASS(TdxBarSubMenuControlItemLinks, TdxBarItemLinks)
    AE_CONSTRUCTORS(TdxBarSubMenuControlItemLinks, TConstructorArgs<TdxBarManager*, IdxBarLinksOwner*>)
public:
    using TdxBarItemLinks::TdxBarItemLinks;
    bool IsMenuLinks() override { return true; }
};

// The links of an internal menu: the window is given at construction, is
// not freed by the collection and stands as the owner.
class TdxBarInternalItemLinks : public TdxBarItemLinks {
    AE_CLASS(TdxBarInternalItemLinks, TdxBarItemLinks)
public:
    template <class Window>
    TdxBarInternalItemLinks(TdxBarManager* manager, Window* window)
        : TdxBarInternalItemLinks(manager, window, static_cast<TObject*>(window)) {}
    ~TdxBarInternalItemLinks() override;

    bool CanContainItem(TdxBarItem* item, std::wstring& errorText) override;
    void CreateBarControl() override {}
    TCustomImageList* GetImages() override { return nullptr; }
    TObject* GetOwnerObject() override { return window_; }

private:
    TdxBarInternalItemLinks(TdxBarManager* manager, TCustomdxBarControl* barControl, TObject* window);
    TObject* window_;
};
