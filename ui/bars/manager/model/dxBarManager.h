// The bar manager and the process-wide list of live managers.
//
// TdxBarManager is the non-visual component a form places once for its
// menus and toolbars: its options, owned objects, style and painter choice,
// colours, fonts, update locking and designer link.
//
// The manager list (dxBarManagerList) holds every live manager in the order
// it registered, each once; it does not own them. The keyboard routing asks
// it for the managers of one form in turn and for the manager whose
// Customize dialog is open.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/inifiles.h"
#include "ui/bars/manager/model/dxBarHintClients.h"
#include "ui/bars/core/dxBarObjectList.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarCategories.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/hints/dxScreenTip.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCustomListBox;
class TdxBar;
class TdxBarGroup;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBarItemControl;
class TCustomdxBarControl;
enum TdxBarItemMergeKind : std::uint8_t;
enum TdxBarMergeOperation : std::uint8_t;
class TdxBarManagerMDIStateHelper;
class TdxBars;
class TdxBarManagerList;
class TdxBarDragInfo;
class TdxBarDockControl;
class TdxDockControl;
class TdxBarControl;
class TdxDockControl;
class TdxBarPopupMenuLinks;

// ---------------------------------------------------------------------------
// Styles, options and the designer link
// ---------------------------------------------------------------------------

enum TdxBarManagerStyle { bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel };
// How bars are painted: the styles above without bmsUseLookAndFeel, and the
// skinned style (5).
enum TdxBarPaintStyle { bpsStandard, bpsEnhanced, bpsFlat, bpsXP, bpsOffice11, bpsSkin };
enum TdxBarMenuAnimations { maNone, maRandom, maUnfold, maSlide, maFade };
enum TdxBarDockingStyle { dsNone, dsLeft, dsTop, dsRight, dsBottom };
// A set of docking styles: bit n for style n.
using TdxBarDockingStyles = std::uint8_t;

// The image lists and glyph options of a manager's bars. Each list is held
// with its own change link and forgotten when it is freed.
class TdxBarImageOptions : public TdxBarPersistent {
    AE_CLASS(TdxBarImageOptions, TdxBarPersistent)
public:
    enum TImageListKind { ilDisabled, ilDisabledLarge, ilHot, ilImages, ilLarge, ImageListKindCount };

    explicit TdxBarImageOptions(TdxBarManager* manager);
    ~TdxBarImageOptions() override;

    void Assign(TPersistent* source) override;

    TCustomImageList* ImageList(TImageListKind kind) const { return lists_[kind]; }
    void SetImageList(TImageListKind kind, TCustomImageList* value);
    TCustomImageList* DisabledImages() const { return lists_[ilDisabled]; }
    TCustomImageList* DisabledLargeImages() const { return lists_[ilDisabledLarge]; }
    TCustomImageList* HotImages() const { return lists_[ilHot]; }
    TCustomImageList* Images() const { return lists_[ilImages]; }
    TCustomImageList* LargeImages() const { return lists_[ilLarge]; }
    // The change link of the kind's list (its OnChange is the owner's).
    TChangeLink* ChangeLink(TImageListKind kind) const { return links_[kind].get(); }

    bool CacheGlyphs() const { return cacheGlyphs_; }
    void SetCacheGlyphs(bool value) { cacheGlyphs_ = value; }
    TColor ImageListBkColor() const { return imageListBkColor_; }
    void SetImageListBkColor(TColor value);
    bool LargeIcons() const { return largeIcons_; }
    void SetLargeIcons(bool value);
    bool MakeDisabledImagesFaded() const { return makeDisabledImagesFaded_; }
    void SetMakeDisabledImagesFaded(bool value);
    bool SmoothGlyphs() const { return smoothGlyphs_; }
    void SetSmoothGlyphs(bool value) { smoothGlyphs_ = value; }
    bool StretchGlyphs() const { return stretchGlyphs_; }
    void SetStretchGlyphs(bool value) { stretchGlyphs_ = value; }
    bool UseLargeImagesForLargeIcons() const { return useLargeImagesForLargeIcons_; }
    void SetUseLargeImagesForLargeIcons(bool value);
    bool UseLeftBottomPixelAsTransparent() const { return useLeftBottomPixelAsTransparent_; }
    void SetUseLeftBottomPixelAsTransparent(bool value);

    // 16 without LargeIcons; with them the width of LargeImages when it is
    // set and UseLargeImagesForLargeIcons, else 32.
    int GlyphSize() const;
    // Whether any of the five lists is being loaded.
    bool GetIsLoading() const;

    // The stored form (ui/bars/manager/model/dxBarManagerStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;

    // Fired by ImageListBkColor, MakeDisabledImagesFaded,
    // UseLargeImagesForLargeIcons and UseLeftBottomPixelAsTransparent.
    std::function<void()> OnImagesChanged;
    // Fired by LargeIcons, and by LargeImages while LargeIcons and
    // UseLargeImagesForLargeIcons are both set.
    std::function<void()> OnLargeIconsChanged;

private:
    class TFreeNotifier;
    void ListFreed(TComponent* list);
    void ImagesChanged();
    void LargeIconsChanged();

    std::unique_ptr<TFreeNotifier> notifier_;
    TCustomImageList* lists_[ImageListKindCount] = {};
    TObjectPtr<TChangeLink> links_[ImageListKindCount];
    bool cacheGlyphs_ = true;
    TColor imageListBkColor_ = clFuchsia;
    bool largeIcons_ = false;
    bool makeDisabledImagesFaded_ = false;
    bool smoothGlyphs_ = false;
    bool stretchGlyphs_ = true;
    bool useLargeImagesForLargeIcons_ = false;
    bool useLeftBottomPixelAsTransparent_ = true;
};

// The design-time designer of a manager's form: the selection and naming
// services the manager forwards to it. The program attaches none; at run
// time the Customize dialog's selection controller is the only designer.
class IdxBarDesigner : public IInterface {
public:
    static constexpr TGUID IID{"{8C4D6A9E-0B1F-4E63-9C2A-5F1D3B7E8A40}"};
    virtual bool MayDeleteComponent(TComponent* component) = 0;
    virtual void FillSelection(TdxObjectList* list) = 0;
    virtual int SelectionStateOf(TObject* object) = 0;
    virtual void ChangeSelection(TObject* object, int mode) = 0;
    // The objects of list become the selection, in their order.
    virtual void ReplaceSelection(const std::vector<TObject*>& list) = 0;
    virtual void OpenEventHandler(TComponent* item) = 0;
    virtual void MakeUniqueName(const std::wstring& base, std::wstring& name) = 0;

protected:
    ~IdxBarDesigner() = default;
};

// ---------------------------------------------------------------------------
// TdxBarManager
// ---------------------------------------------------------------------------

class TdxBarManager;
class TdxBarPainter;
using TdxBarEvent = std::function<void(TdxBarManager* sender, TPersistent* bar)>;
// Whether a bar may take a docking style (dsNone: float) in a dock site.
using TdxBarCanDockingEvent =
    std::function<void(TdxBar* sender, TdxBarDockingStyle style, TdxDockControl* dockControl, bool& canDocking)>;
using TdxBarResetEvent =
    std::function<void(TdxBarManager* sender, TPersistent* bar, bool& handled, bool& showConfirmation)>;
using TdxBarShowPopupEvent = std::function<void(TdxBarManager* sender, TPersistent* popupItemLinks)>;
using TdxBarClickItemEvent = std::function<void(TdxBarManager* sender, TComponent* clickedItem)>;
using TdxBarItemLinkEvent = std::function<void(TdxBarManager* sender, TdxBarItemLink* itemLink)>;
using TdxBarMergeItemLinkEvent =
    std::function<void(TdxBarManager* sender, TdxBarItemLinks* dstItemLinks, TdxBarItemLinks* srcItemLinks,
                       TdxBarItemLink* srcItemLink, TdxBarItemMergeKind& mergeKind, int& mergeIndex)>;
using TdxBarMergeEvent = std::function<void(TdxBarManager* sender, TdxBarManager* childBarManager, bool addItems)>;

// The non-visual component a form places once for its menus and toolbars:
// it owns the form's bars, items, categories and groups, the fonts, colours
// and image lists the bars draw with, the painter of the chosen style and
// the update locking that keeps a batch of changes to one repaint. It is
// listed in the manager list from construction to destruction.
//
// The drag state is made on the first request (DragInfo) and freed with
// the manager; every other owned object lives from construction on.
class TdxBarManager : public TcxCustomComponent,
                      public IdxSystemInfoListener,
                      public IdxBarHintSource,
                      public IcxLookAndFeelContainer,
                      public IcxHintContainer,
                      public IdxBarListener,
                      public IdxSkinSupport,
                      public IChildOwner {
    AE_CLASS(TdxBarManager, TcxCustomComponent)
public:
    // The owner nil means the application's main form. The owner must be a
    // TWinControl holding no manager yet, else EdxException, raised before
    // anything is made or listed.
    explicit TdxBarManager(TComponent* owner);
    ~TdxBarManager() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;
    // IChildOwner: the stored bars, items and groups read belong to the
    // manager's owner, as those made in code do.
    TComponent* GetChildOwner() override { return Owner(); }

    // --- Published properties, in their stored order ---
    bool AllowCallFromAnotherForm() const { return allowCallFromAnotherForm_; }
    void SetAllowCallFromAnotherForm(bool value) { allowCallFromAnotherForm_ = value; }
    bool AllowReset() const { return allowReset_; }
    void SetAllowReset(bool value) { allowReset_ = value; }
    bool AlwaysMerge() const { return alwaysMerge_; }
    void SetAlwaysMerge(bool value) { alwaysMerge_ = value; }
    bool AlwaysSaveText() const { return alwaysSaveText_; }
    void SetAlwaysSaveText(bool value) { alwaysSaveText_ = value; }
    bool AutoAlignBars() const { return autoAlignBars_; }
    // A change runs a full refresh (the EndUpdate path).
    void SetAutoAlignBars(bool value);
    bool AutoDockColor() const { return autoDockColor_; }
    void SetAutoDockColor(bool value);
    bool AutoHideEmptyBars() const { return autoHideEmptyBars_; }
    // Switching it off clears every bar's internally-hidden mark.
    void SetAutoHideEmptyBars(bool value);
    bool Scaled() const { return scaled_; }
    // Set while UseSystemFont is False: the system-font step runs.
    void SetScaled(bool value);
    TFont* Font() const { return font_.get(); }
    // Copies value: UseSystemFont becomes False.
    void SetFont(TFont* value) { font_->Assign(value); }
    TdxBarBackgrounds* Backgrounds() const { return backgrounds_.get(); }
    void SetBackgrounds(TdxBarBackgrounds* value) { backgrounds_->Assign(value); }
    int ButtonArrowWidth() const { return buttonArrowWidth_; }
    // Below 2 ignored.
    void SetButtonArrowWidth(int value);
    bool CanCustomize() const { return canCustomize_; }
    void SetCanCustomize(bool value) { canCustomize_ = value; }
    TdxBarManagerCategories* Categories() const { return categories_.get(); }
    void SetCategories(TStrings* value) { categories_->Assign(value); }
    // The owner control's colour while AutoDockColor.
    TColor DockColor() const;
    // Sets AutoDockColor False.
    void SetDockColor(TColor value);
    // Stored only while AutoDockColor is False.
    bool IsDockColorStored() const { return !autoDockColor_; }
    bool FlatCloseButton() const { return flatCloseButton_; }
    void SetFlatCloseButton(bool value);
    TBitmap* HelpButtonGlyph() const { return helpButtonGlyph_.get(); }
    void SetHelpButtonGlyph(TBitmap* value) { helpButtonGlyph_->Assign(value); }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    bool HideFloatingBarsWhenInactive() const { return hideFloatingBarsWhenInactive_; }
    void SetHideFloatingBarsWhenInactive(bool value) { hideFloatingBarsWhenInactive_ = value; }
    TdxBarImageOptions* ImageOptions() const { return imageOptions_.get(); }
    void SetImageOptions(TdxBarImageOptions* value) { imageOptions_->Assign(value); }
    const std::wstring& IniFileName() const { return iniFileName_; }
    void SetIniFileName(const std::wstring& value) { iniFileName_ = value; }
    // A stream (not owned) that stands for the INI file: while one is
    // attached, the INI store reads its text lines from the stream's
    // position instead of the file's content and writes them there instead
    // of updating the file (an empty file name then suffices).
    TStream* LayoutStream() const { return layoutStream_; }
    void SetLayoutStream(TStream* value) { layoutStream_ = value; }
    int LargeButtonArrowWidth() const { return largeButtonArrowWidth_; }
    // Below 2 ignored.
    void SetLargeButtonArrowWidth(int value);
    TcxLookAndFeel* LookAndFeel() const { return lookAndFeel_.get(); }
    void SetLookAndFeel(TcxLookAndFeel* value) { lookAndFeel_->Assign(value); }
    TdxBarMenuAnimations MenuAnimations() const { return menuAnimations_; }
    void SetMenuAnimations(TdxBarMenuAnimations value);
    bool MenusShowRecentItemsFirst() const { return menusShowRecentItemsFirst_; }
    void SetMenusShowRecentItemsFirst(bool value);
    int MostRecentItemsPercents() const { return mostRecentItemsPercents_; }
    // Above 100 becomes 100; recomputes MostRecentlyUsedUseCount.
    void SetMostRecentItemsPercents(std::uint8_t value);
    TdxBarDockingStyles NotDocking() const { return notDocking_; }
    void SetNotDocking(TdxBarDockingStyles value);
    const std::wstring& RegistryPath() const { return registryPath_; }
    // Normalised: a non-empty path gets a leading and a trailing "\".
    void SetRegistryPath(const std::wstring& value) { registryPath_ = NormalizeRegistryPath(value); }
    bool ShowCloseButton() const { return showCloseButton_; }
    void SetShowCloseButton(bool value);
    bool ShowFullMenusAfterDelay() const { return showFullMenusAfterDelay_; }
    void SetShowFullMenusAfterDelay(bool value);
    // Only the Customize dialog shows a help button for it: the main-menu
    // bar draws none, as no help button of a bar window is defined.
    bool ShowHelpButton() const { return showHelpButton_; }
    void SetShowHelpButton(bool value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);
    bool ShowHintForDisabledItems() const { return showHintForDisabledItems_; }
    void SetShowHintForDisabledItems(bool value) { showHintForDisabledItems_ = value; }
    bool ShowShortCutInHint() const { return showShortCutInHint_; }
    void SetShowShortCutInHint(bool value);
    bool StoreInIniFile() const { return storeInIniFile_; }
    void SetStoreInIniFile(bool value) { storeInIniFile_ = value; }
    bool StoreInRegistry() const { return storeInRegistry_; }
    void SetStoreInRegistry(bool value) { storeInRegistry_ = value; }
    TdxBarManagerStyle Style() const { return style_; }
    // A change runs the style change.
    void SetStyle(TdxBarManagerStyle value);
    bool SunkenBorder() const { return sunkenBorder_; }
    // The dock sites recalculate their frames.
    void SetSunkenBorder(bool value);
    bool UseBarHintWindow() const { return useBarHintWindow_; }
    void SetUseBarHintWindow(bool value) { useBarHintWindow_ = value; }
    bool UseF10ForMenu() const { return useF10ForMenu_; }
    void SetUseF10ForMenu(bool value) { useF10ForMenu_ = value; }
    bool UseFullReset() const { return useFullReset_; }
    void SetUseFullReset(bool value) { useFullReset_ = value; }
    bool UseSystemFont() const { return useSystemFont_; }
    // Set to True: Font becomes the system menu font.
    void SetUseSystemFont(bool value);
    int WaitForDockingTime() const { return waitForDockingTime_; }
    // Negative values ignored.
    void SetWaitForDockingTime(int value);

    // --- Events ---
    TdxBarEvent OnBarAdd, OnBarAfterReset, OnBarBeforeReset, OnBarClose, OnBarDelete, OnBarDockingStyleChange,
        OnBarVisibleChange;
    TNotifyEvent OnCloseButtonClick, OnHelpButtonClick, OnHideCustomizingForm, OnShowCustomizingForm;
    TdxBarResetEvent OnBarReset;
    TdxBarShowPopupEvent OnShowCustomizingPopup, OnShowToolbarsPopup;
    TdxBarClickItemEvent OnClickItem;
    TdxBarCanDockingEvent OnDocking;
    // Links made (not while loading), changed (not while loading) and freed
    // (not while the manager is destroyed).
    TdxBarItemLinkEvent OnItemLinkAdd, OnItemLinkChange, OnItemLinkDelete;
    // May change where and how each link of a merge goes.
    TdxBarMergeItemLinkEvent OnMergeItemLink;
    // OnMenuMerge takes over merging the main menus of an MDI child's
    // manager; OnMerge is told after each merge or unmerge of them.
    TdxBarMergeEvent OnMenuMerge, OnMerge;

    // --- Owned objects ---
    TdxBars* Bars() const { return bars_.get(); }
    // The popup menus on the manager, in the order they joined; the list
    // frees them with the manager and forgets a menu freed before.
    TComponentList* PopupMenus() const { return popupMenus_.get(); }
    // The links of popup menus to ordinary controls (their context menus).
    TdxBarPopupMenuLinks* PopupMenuLinks() const { return popupMenuLinks_.get(); }
    void SetPopupMenuLinks(TdxBarPopupMenuLinks* value);
    TdxBarComponentList* ItemList() const { return items_.get(); }
    TdxBarComponentList* GroupList() const { return groups_.get(); }

    // --- Items and groups ---
    int GetItemCount() const { return items_->Count(); }
    // nil outside 0 .. GetItemCount() - 1.
    TdxBarItem* GetItems(int index) const;
    // The item whose name equals name without regard to case; nil when none.
    TdxBarItem* GetItemByName(const std::wstring& name) const;
    // The items of the category in item-list order (list is cleared first);
    // returns their count.
    int GetItemsByCategory(int category, TList* list) const;
    // The same, without the items that are not available now.
    int GetVisibleItemsByCategory(int category, TList* list) const;
    // A new group owned by the manager's owner and listed with the manager.
    TdxBarGroup* AddGroup();
    int GetGroupCount() const { return groups_->Count(); }
    // nil outside 0 .. GetGroupCount() - 1.
    TdxBarGroup* GetGroups(int index) const;
    // The bar caption font and the edit font of the bars.
    HFONT CaptionFont() const { return captionFont_.Get(); }
    TFont* EditFont() const { return editFont_.get(); }
    // The designed layout, outside design time; nil at design time.
    TMemIniFile* SavedState() const { return savedState_.get(); }
    // The painter of the style the bars paint with, made anew on every style
    // change (the base painter in place of a style's painter class that is
    // not registered); nil only before the first style change.
    TdxBarPainter* DefaultPainter() const;

    // --- Style and painter ---
    TdxBarManagerStyle GetEffectiveStyle() const;
    TdxBarPaintStyle GetPaintStyle() const;
    // The painter class of the paint style by name (the painters register
    // their classes under these names); nil while it is not registered.
    virtual TClass GetPainterClass() const;
    std::wstring GetPainterClassName() const;
    bool SupportsRecentItems() const { return GetEffectiveStyle() != bmsStandard; }
    // Resets lookAndFeel to the style the bars paint with (the manager's own
    // look-and-feel for the skinned style).
    void ApplyLookAndFeel(TcxLookAndFeel* lookAndFeel) const;

    // --- Colours ---
    TColor FlatToolbarsBorderColor() const { return flatColors_[fcBorder]; }
    TColor FlatToolbarsColor() const { return flatColors_[fcFace]; }
    TColor FlatToolbarsDownedColor() const { return flatColors_[fcPressed]; }
    TColor FlatToolbarsDownedSelColor() const { return flatColors_[fcPressedSelected]; }
    TColor GetLightHighlightColor() const { return flatColors_[fcLightHighlight]; }
    HBRUSH FlatToolbarsBorderBrush() const { return flatBrushes_[fcBorder].Get(); }
    HBRUSH FlatToolbarsBrush() const { return flatBrushes_[fcFace].Get(); }
    HBRUSH FlatToolbarsDownedBrush() const { return flatBrushes_[fcPressed].Get(); }
    HBRUSH FlatToolbarsDownedSelBrush() const { return flatBrushes_[fcPressedSelected].Get(); }
    HBRUSH FlatToolbarsSelBrush() const { return flatBrushes_[fcLightHighlight].Get(); }
    // nil while visual styles are not usable.
    HBRUSH ThemedToolbarBrush() const { return themedToolbarBrush_.Get(); }
    // WM_SYSCOLORCHANGE of the owner: the colours and brushes are rebuilt,
    // the Office-11 colours refreshed and the dock colours refreshed.
    void SysColorChanged();

    // --- Bars ---
    // A new bar captioned "Custom " and the first free number, floating
    // beside the owner and docked at the top: a main menu on row 0, another
    // bar on a new last row; both shown. With askName the name dialog may
    // change the caption or cancel (then nothing is added: nil).
    TdxBar* AddToolbar(bool isMainMenu = false, bool askName = false);
    // The name dialog for bar's caption; OK sets it.
    void RenameToolBar(TdxBar* bar);
    // base followed by 1, 2, ... until no bar has that caption (exact).
    std::wstring GetUniqueBarCaption(const std::wstring& base) const;
    // The same over the names of the bars and of the owner's components
    // (ignoring case); at design time the designer's unique name.
    std::wstring GetUniqueBarName(const std::wstring& base);
    // nil when no bar has the name (ignoring case) or the caption (exact).
    TdxBar* FindBarByName(const std::wstring& name) const;
    TdxBar* FindBarByCaption(const std::wstring& caption) const;
    // The bar flagged IsMainMenu; nil without one, or when its window
    // answers that it is no main menu.
    TdxBar* GetMainMenuBar() const;
    // The main-menu bar's window; nil without one.
    TCustomdxBarControl* GetMainMenuControl() const;

    // --- Dock sites (bodies with the dock sites, ui/bars/manager/windows/dxBarDocking.cpp) ---
    // A dock site records itself once.
    void AddDockControl(TWinControl* dockControl);
    // The site leaves: bars whose DockControl or DockedDockControl it is
    // lose it, bars docked in it are hidden, a standard site leaves its
    // slot in the bars collection, and the site takes its parent's colour.
    void RemoveDockControl(TWinControl* dockControl);
    int GetDockControlCount() const { return dockControls_.Count(); }
    TWinControl* GetDockControls(int index) const { return DockControlAt(index); }
    // The placed site a stored path names: "Form.Name" a component of the
    // form found by FindGlobalComponent, a plain name one of the owner's
    // components; nil when it names no TdxBarDockControl
    // (ui/bars/manager/windows/dxBarPlacedDockControl.cpp).
    TdxBarDockControl* FindDockControl(const std::wstring& path) const;
    // The path stored for dockControl: its name, prefixed, when its owner
    // is not the manager's owner, by the names of its owners up to and
    // including its form, each followed by "."; empty for nil or an unnamed
    // site.
    std::wstring GetDockControlPath(TdxBarDockControl* dockControl) const;

    // --- Categories ---
    // ivNever for an invalid index; ivAlways for a category without data.
    TdxBarItemVisible GetCategoryItemsVisible(int index) const;
    // Ignored for an invalid index. While loading only records the value,
    // which Loaded applies.
    void SetCategoryItemsVisible(int index, TdxBarItemVisible value);
    // False for an invalid index; True for a category without data.
    bool GetCategoryVisible(int index) const;
    void SetCategoryVisible(int index, bool value);
    // At design time n itself; at run time the index of the n-th (from 0)
    // visible category, or -1.
    int GetVisibleCategoryIndex(int n) const;

    // --- Update locking ---
    void BeginUpdate(bool lockRedraw = true);
    void EndUpdate(bool refreshChangedOnly = false, bool redraw = true);
    void CancelUpdate(bool redraw = true);
    bool IsUpdateLocked() const { return lockUpdate_ > 0; }

    // --- Designer notification ---
    void DesignerModified();
    void LockDesignerModified(bool lock, bool notifyIfPending = true);
    bool Modified() const { return modified_; }

    // --- Queries ---
    TWinControl* GetOwnerControl() const { return dynamic_cast<TWinControl*>(Owner()); }
    bool IsDesigning() const { return HasState(csDesigning); }
    bool IsLoading() const { return HasState(csLoading); }
    // True while the manager runs its own Loaded processing.
    bool IsFinishingLoad() const { return (state_ & sLoadingFinish) != 0; }
    bool IsDestroying() const { return HasState(csDestroying); }
    // The customizing flag (set while the Customize dialog is open), or
    // designing.
    bool IsCustomizing() const { return customizing_ || IsDesigning(); }
    // Another manager of the process has its Customize dialog open.
    bool IsOtherManagerCustomizing() const;
    // Read from a form at least once (or built as part of a form's design)
    // and AllowReset.
    bool CanReset() const { return readStateCount_ > 0 && allowReset_; }
    // recursive: whether the manager's main-or-MDI-child form is an MDI
    // child; otherwise whether the owner itself is an MDI child form.
    bool OwnerIsMDIChild(bool recursive = true) const;
    // Whether the owner is the Customize dialog (the manager of its own
    // menus), which hears neither owner messages nor system changes.
    bool OwnerIsCustomizeDialog() const;
    // The owner window is visible and neither it nor any child-style window
    // above it is iconic.
    bool IsOwnerVisible() const;
    // The manager of the window above the owner's window; nil without.
    TdxBarManager* GetParentManager() const;
    // False for an inline frame being designed.
    bool CanAddItems() const { return !(HasState(csDesigning) && HasState(csInline)); }
    // Whether an item or a link is being dragged in customizing mode.
    bool IsDragging() const;
    // One drag of item (and of link, when a link is dragged) to the bars in
    // customizing mode: a modal loop until the release, Esc or the loss of
    // the capture (ui/bars/manager/windows/dxBarDragAndDrop.cpp).
    void DragItem(TdxBarItem* item, TdxBarItemLink* link);
    // The drag of this manager; made on first use, freed with the manager.
    TdxBarDragInfo* DragInfo();
    // What a press in customizing mode would drag once the pointer moves
    // far enough.
    TdxBarItem* DraggingItem() const { return draggingItem_; }
    TdxBarItemLink* DraggingLink() const { return draggingLink_; }
    void SetDraggingItem(TdxBarItem* item) { draggingItem_ = item; }
    void SetDraggingLink(TdxBarItemLink* link) { draggingLink_ = link; }
    // The menu window that found itself locked while it changed, laid out
    // again when the update ends (RelayoutChangedSubMenu); nil when none.
    TCustomdxBarControl* ChangedSubMenu() const { return changedSubMenu_; }
    void SetChangedSubMenu(TCustomdxBarControl* menu) { changedSubMenu_ = menu; }
    void RelayoutChangedSubMenu();

    // --- Selection and mouse tracking of the bar windows ---
    // The item control selected in a bar window of this manager.
    TdxBarItemControl* SelectedItemControl() const { return selectedItemControl_; }
    void SetSelectedItemControl(TdxBarItemControl* control) { selectedItemControl_ = control; }
    // Makes control the selected one; while customizing a selection in
    // another window (or none) first clears the old window's selection.
    void SelectItemControl(TdxBarItemControl* control);
    // Raised while a bar window moves its selection from one control to
    // another.
    int SelectionChangeLockCount = 0;
    // The toolbar window that took the keyboard last (its SelectAndActivate);
    // nil when none. A toolbar window that goes clears it.
    TCustomdxBarControl* FocusedBarControl = nullptr;
    // The one bar window that is told when the mouse leaves it: starting
    // ends the previous window's tracking.
    TCustomdxBarControl* MouseTrackingBar() const { return mouseTrackingBar_; }
    void BeginMouseTracking(TCustomdxBarControl* bar);
    void EndMouseTracking(TCustomdxBarControl* bar);
    bool IsMouseTracking(TCustomdxBarControl* bar) const { return bar && mouseTrackingBar_ == bar; }
    // Closes the active bar window with every menu it was opened from.
    void HideAll();
    int MostRecentlyUsedUseCount() const { return mostRecentlyUsedUseCount_; }
    // At run time the class name without its leading "T" followed by the
    // first number that no item's name takes (ignoring case).
    std::wstring GetUniqueItemName(TClass itemClass);
    // Moves the item in the item list.
    void MoveItem(int fromIndex, int toIndex);
    // Switches customizing mode; switching on while another manager
    // customizes does nothing.
    void SetCustomizing(bool value);
    // Set while the manager writes its designed layout.
    bool IsSavingDesignedState() const { return (state_ & sSavingDesignedState) != 0; }
    // The names of the items that the stored layout does not know yet: the
    // layout reader keeps their links next to the links they were designed
    // after.
    std::vector<std::wstring>& NewItemNames() { return newItemNames_; }
    // OnItemLinkChange, not while loading.
    void DoItemLinkChange(TdxBarItemLink* link);
    void DoMergeItemLink(TdxBarItemLinks* dstItemLinks, TdxBarItemLinks* srcItemLinks, TdxBarItemLink* srcItemLink,
                         TdxBarItemMergeKind& mergeKind, int& mergeIndex);

    // --- Merging and the MDI state (ui/bars/manager/model/dxBarMerging.cpp) ---
    // Merges (unmerges) the main menu of childManager into (from) this
    // manager's main menu; nothing unless both have one.
    void MergeMenus(TdxBarManager* childManager, TdxBarMergeOperation operation);
    // Fires OnMerge.
    virtual void DoMerge(TdxBarManager* childManager, TdxBarMergeOperation operation);
    // An MDI child of the main form was activated, deactivated, destroyed,
    // maximized or restored: the merge and the system-menu entry follow.
    // destroying is a child whose window is being destroyed: it no longer
    // counts as the active child, even while the MDI client still names it.
    void MDIChildChanged(HWND destroying = nullptr);
    // With forCustomizing the bars of the manager release the bars merged
    // into them and remember them, and its own merged bars show again;
    // otherwise the bars release the bars of childManager (all with nil).
    void UnmergeForCustomizing(TdxBarManager* childManager, bool forCustomizing);
    // The remembered bars are merged again.
    void RemergeAfterCustomizing();
    // A system-menu entry of childWindow at the front of the main menu;
    // nothing when the window has no system menu.
    void AddMDISystemMenuItem(HWND childWindow);
    void ClearMDISystemMenuItems();
    bool HasMDISystemMenuItems() const { return mdiSystemMenuItems_ && mdiSystemMenuItems_->Count() > 0; }
    TComponentList* MDISystemMenuItems() const { return mdiSystemMenuItems_.get(); }
    // WM_SYSCOMMAND to the active MDI child: 0 minimize, 1 restore, 2 close.
    void ExecuteMDISystemCommand(int index);
    // The active MDI child was maximized at the last change.
    bool IsMDIMaximized() const { return mdiMaximized_; }
    HWND LastActiveMDIChild() const { return lastActiveMDIChild_; }
    TdxBarManagerMDIStateHelper* MDIStateHelper() const { return mdiStateHelper_.get(); }

    // --- The owner form's activation ---
    // Whether the owner form counts as active (false at first).
    bool IsMainFormActive() const { return mainFormActive_; }
    // Stores active when it changes (always with force) and updates the
    // floating bars for it; wnd is the window taking the activation.
    void SetMainFormActive(bool active, bool force, HWND wnd);
    // Floating toolbars show while the form is active and, with
    // HideFloatingBarsWhenInactive (or force), hide while it is not; while
    // the form becomes inactive, the active bar window closes when wnd takes
    // the focus away from it. Only with a form, and never while it runs
    // already.
    void UpdateFloatingBars(bool active, bool force, HWND wnd);
    // Every floating bar moves into the work area of the monitor at the
    // owner's centre (ui/bars/manager/windows/dxBarFloating.cpp).
    void FitFloatingBarsIntoWorkArea();
    // Runs step for the window of every visible floating bar that has a
    // window handle.
    void ForEachFloatingWindow(const std::function<void(TdxBarControl*)>& step);
    // The focus moved to a window of the owner form (the form itself or a
    // control in it): the floating toolbars, which the form owns, are
    // raised above it again once the window system has caught up
    // (ui/bars/manager/model/dxBarOwnerMessages.cpp).
    void FocusEnteredForm();
    // The window that holds the mouse while a bar or an item is dragged:
    // the application window when it is visible, else the owner window
    // (ui/bars/manager/windows/dxBarDragging.cpp).
    HWND GetCaptureWindow();
    // Whether bar may take style in dockControl: neither the bar nor the
    // manager refuses the style, the site agrees, and OnDocking may change
    // the answer.
    virtual bool CanDocking(TdxBar* bar, TdxBarDockingStyle style, TdxDockControl* dockControl);
    // Posts WM_MOUSEMOVE to the bar window under the cursor (only when it is
    // barControl, when that is given) after making it forget the last
    // cursor position, so that it finds its hot control again.
    void PostMouseMove(TCustomdxBarControl* barControl = nullptr);

    // --- Bars to restore ---
    // Bars that were visible when their windows went with a window handle
    // being recreated wait in this list until the owner's WM_CREATE shows
    // them again; the list exists only while bars wait.
    void BeginRestoringBars();
    // Once per bar.
    void AddBarToRestore(TdxBar* bar);
    void RemoveBarFromRestore(TdxBar* bar);
    bool IsRestoringBars() const { return restoreList_ != nullptr; }
    // Whether bar waits in the restore list.
    bool IsBarToRestore(const TdxBar* bar) const;
    // From the last bar to the first: shown again when it is docked on
    // dockControl, or (dockControl nil) when it has no dock site. Bars
    // waiting to be hidden (HideBarLater) are hidden first.
    void RestoreBars(TdxDockControl* dockControl);
    // True while the bars of the restore list get their windows again.
    bool IsCreatingBarWindows() const { return (state_ & sRestoringBars) != 0; }
    // True while a stored layout is read (LoadFromCustomIniFile).
    bool IsLoadingLayout() const { return (state_ & sLoadingLayout) != 0; }
    // A bar whose window was destroyed from outside is hidden (Visible
    // False, which frees the window object) once the destruction is over:
    // by the next RestoreBars or, when none comes, a moment later.
    void HideBarLater(TdxBar* bar);
    // Hides the bars waiting for it whose windows have no handle any more.
    void HideDestroyedBars();

    // --- Hints ---
    // One hint window serves every manager of the process. A request to
    // show waits the show pause (at once while a hint is up or within
    // 400 ms of one hidden by moving on), then asks hintObject (through
    // IdxBarHintClient) for its texts, or shows text when that is not empty;
    // the hint hides after the hide pause or at the next request with
    // nothing to show. Requests to show are ignored while customizing or
    // with ShowHint off; hiding always goes through. hintObject is not
    // owned: an object that goes while it is the hint object tells the
    // manager (ForgetHintObject).
    void ShowHintFor(bool show, const std::wstring& text, TObject* hintObject);
    void HideHint() { ShowHintFor(false, std::wstring(), nullptr); }
    // The hint object lets a custom hint window show its hint and
    // UseBarHintWindow is off.
    bool UseCustomHintWindow() const { return hintSupportsCustom_ && !useBarHintWindow_; }
    // The application's hint window class for a custom hint window,
    // otherwise the bar hint window.
    TClass GetHintWindowClass() const;
    // Makes the shared hint window of GetHintWindowClass when it is missing
    // or of another class (the old one freed); nothing once the bar unit's
    // end has begun. Every request to show a hint runs it.
    void EnsureHintWindow();
    // The show and hide pauses: 1000 and 10000 ms with a custom hint window,
    // otherwise the bar hint window's (more for a screen tip).
    int GetShowHintPause();
    int GetHideHintPause();
    // The hint interface of the current hint object; nil when it has none.
    IdxBarHintClient* GetHintSource() const;
    TObject* HintObject() const { return hintObject_; }
    // object goes: when it is the hint object, there is none from now on.
    void ForgetHintObject(TObject* object);
    // The show pause ended: the hint is asked for and displayed, or hidden
    // when there is nothing to display.
    void DoShowHint();
    // Whether the one hint window is on screen, and the cursor position at
    // which its hint was shown (the invalid point (-1, -1) before any).
    static bool IsHintWindowVisible();
    static TPoint HintShownAtCursor();

    // --- The designer link (each does nothing without a designer) ---
    IdxBarDesigner* Designer() const { return designer_; }
    void SetDesigner(IdxBarDesigner* value) { designer_ = value; }
    bool MayDeleteComponent(TComponent* component);
    void FillSelection(TdxObjectList* list);
    int SelectionStateOf(TObject* object);
    bool IsSelectedObject(TObject* object) { return SelectionStateOf(object) == 1; }
    void ChangeSelection(TObject* object, int mode);
    void ReplaceSelection(const std::vector<TObject*>& list);
    void OpenEventHandler(TComponent* item);
    void MakeUniqueName(const std::wstring& base, std::wstring& name);
    // The selection without the objects whose state is not 1.
    void GetSelectedObjects(TdxObjectList* list);
    // The design controller's current selection when it is a link of this
    // manager with an item control; nil.
    TdxBarItemLink* GetSelectedLink() const;

    // --- Introduced virtual and dynamic operations ---
    // A message of the owner window (or of a window the manager lives in,
    // for the broadcast messages), handed on by the call-window-procedure
    // hook before the window gets it (ui/bars/manager/model/dxBarOwnerMessages.cpp):
    //  - while the owner is being destroyed, only WM_DESTROY counts: outside
    //    design time it stores the layout (StoreLayout: registry, then INI
    //    file, as configured; nothing when already stored); a store that
    //    fails is reported through the application's exception handler and
    //    the destruction goes on;
    //  - activation (WM_ACTIVATE, WM_ACTIVATEAPP, WM_CHILDACTIVATE,
    //    WM_MDIACTIVATE, the form shown or hidden) keeps IsMainFormActive
    //    and closes open menus when the application is left;
    //  - WM_SYSCOLORCHANGE refreshes the colours, WM_CREATE shows the bars
    //    waiting in the restore list, WM_CANCELMODE closes the active bar
    //    window (not while a popup window is open) and WM_HELP asks for the
    //    help of the item under the cursor or selected in a menu.
    // Nothing before Bars exists.
    virtual void HandleOwnerMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void DoClickItem(TComponent* item);
    virtual bool DoBarReset(TPersistent* bar, bool& showConfirmation);
    virtual void DoBarAfterReset(TPersistent* bar);
    virtual void DoBarBeforeReset(TPersistent* bar);
    virtual void DoBarClose(TPersistent* bar);
    virtual void DoBarDockingStyleChange(TPersistent* bar);
    virtual void DoCloseButtonClick();
    virtual void DoHelpButtonClick();
    virtual void DoShowCustomizingPopup(TPersistent* popupItemLinks);
    virtual void DoShowToolbarsPopup(TPersistent* popupItemLinks);

    // Runs the style change: a new painter, and the bars repaint with it.
    void StyleChanged();
    // The component's ReadState, counting the reads.
    void ReadState(TReader& reader) override;
    // The stored form (ui/bars/manager/model/dxBarManagerStoredForm.cpp): the
    // published properties with their owned objects; "DockControlHeights"
    // (the widths of the left and right, then the heights of the top and
    // bottom standard dock sites) and, read only, "Bars" (the bars of an
    // older stored form, a collection of bar properties).
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;
    // Stored children: the bars owned by root, then its items whose category
    // is not negative, then its groups.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    // A bar to order, an item to order less the bar count, a group to order
    // less the bar and item counts.
    void SetChildOrder(TComponent* child, int order) override;
    // At design time the items of the owner whose names start with the old
    // manager name (ignoring case) and are longer take the new name in
    // place of it; an item that cannot take its new name keeps its old one.
    void SetName(const std::wstring& newName) override;
    // Set while "Bars" of an older stored form is read.
    bool IsReadingOldBars() const { return readingOldBars_; }

    // IdxSystemInfoListener
    void Changed(int parameter) override;
    // IdxBarHintSource
    TBasicAction* GetAction() override;
    TdxScreenTip* GetScreenTip() override;
    void GetShortCut(std::wstring& text) override;
    // IcxLookAndFeelContainer
    TcxLookAndFeel* GetLookAndFeel() override { return lookAndFeel_.get(); }
    // IcxHintContainer
    TComponent* GetContainer() override;
    // IdxBarListener: fires OnBarVisibleChange unless destroying.
    void BarVisibleChanged(TdxBar* bar) override;

    // A path as the registry store uses it: empty stays empty; otherwise a
    // leading and a trailing "\" are added where missing.
    static std::wstring NormalizeRegistryPath(const std::wstring& path);

    // --- Layout store ---
    // The INI base name: the names of the form and of the owners down to
    // the manager, outermost first, each followed by ".".
    std::wstring GetBaseSectionName() const;
    // The base itself for the registry, base + "Main" otherwise.
    static std::wstring GetMainSectionName(const std::wstring& base, bool registry);
    // The writer and the reader of the layout; registry selects the
    // registry kind (sub-keys joined with "\") over the INI kind (".").
    void SaveToCustomIniFile(TCustomIniFile* iniFile, const std::wstring& baseSection, bool registry);
    void LoadFromCustomIniFile(TCustomIniFile* iniFile, const std::wstring& baseSection, bool registry);
    // Through a registry store on the normalised path; nothing when empty.
    void LoadFromRegistry(const std::wstring& path);
    void SaveToRegistry(const std::wstring& path);
    // Through an INI file of that name; nothing when the name is empty.
    void LoadFromIniFile(const std::wstring& fileName);
    void SaveToIniFile(const std::wstring& fileName);
    // Writes the designed layout into SavedState (run time only).
    void SaveDesignedState();
    // Stores the layout now, as the owner's destruction does (registry, then
    // INI file, as configured; a store that fails is reported through the
    // application's exception handler and the next one still runs), unless
    // it was stored already: the layout is stored once in the manager's
    // life, so the owner's destruction after this stores nothing. For an
    // end of the program that the owner's destruction does not reach (the
    // session ending).
    void StoreLayout();
    // Whether the layout was stored (StoreLayout, or the owner's WM_DESTROY).
    bool LayoutStored() const { return layoutStored_; }
    // The index of the first designed bar of that caption; -1 when none.
    int GetSavedBarIndex(const std::wstring& caption) const;
    // The bar's Reset with its question; nothing for nil.
    void ResetToolBar(TdxBar* bar);
    // The recent-use data of the items' own lists and of the designed bars
    // back to the designed state.
    void ResetUsageData();
    // The same after the user answered Yes.
    void ResetUsageDataWithConfirmation();

protected:
    void Loaded() override;
    // A removed control or popup menu leaves every popup-menu link.
    void Notification(TComponent* component, TOperation operation) override;

    // Set while the manager's Customize dialog is open.
    bool customizing_ = false;

private:
    friend class TdxBarManagerList;
    friend class TdxBar;

    void FreeDragInfo();
    // Loaded: the loaded links find their items (and, at design time, the
    // items are sorted by category); at design time the links without an
    // item are offered for deletion.
    void FinishLoadingLinks();
    void CheckBrokenLinks();
    TdxBarDragInfo* dragInfo_ = nullptr;
    TdxBarItem* draggingItem_ = nullptr;
    TdxBarItemLink* draggingLink_ = nullptr;

    // The internal state bits.
    enum TState : std::uint16_t {
        sLoadingFinish = 1 << 0,
        sApplyingLoadedState = 1 << 1,
        sRestoringBars = 1 << 2,
        sCancelMode = 1 << 3,
        sActivating = 1 << 4,
        sUpdatingFloatingBars = 1 << 5,
        sReactivatePending = 1 << 6,
        sSavingDesignedState = 1 << 7,
        sPainterUpdate = 1 << 8,
        sLoadingLayout = 1 << 9,
    };
    enum TFlatColor { fcBorder, fcFace, fcPressed, fcPressedSelected, fcLightHighlight, FlatColorCount };

    static TComponent* CheckedOwner(TComponent* owner);
    // The steps of ShowHintFor: a request, and the display of a hint's
    // texts at the cursor, which starts the hide pause.
    void RequestHint(bool show, const std::wstring& text, TObject* hintObject);
    void DisplayHint(const std::wstring& text, const std::wstring& shortCut);
    // The steps of HandleOwnerMessage.
    void HandleBroadcastMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void HandleDirectMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void ActivationStep(WORD state, WORD minimized, HWND otherWnd);
    void ApplicationActivationStep(bool active);
    void HelpRequest(const HELPINFO& info);
    void HelpStep(TdxBarItemControl* itemControl, TCustomdxBarControl* barControl);
    // The registered dock control at index.
    TWinControl* DockControlAt(int index) const;
    void CreateBrushes();
    void RefreshDockColors();
    // Every toolbar window takes the new painter's measures and frame
    // (ui/bars/manager/windows/dxBarDocking.cpp).
    void UpdateBarWindowsStyle();
    // Every toolbar window makes its item controls again and takes their
    // new sizes (ui/bars/manager/windows/dxBarDocking.cpp).
    void RebuildBarWindows();
    // The links of every bar, sub-item and popup menu are sorted anew for
    // the customizing mode.
    void RebuildLinksForMode();
    // The main-menu bar's window makes its controls again.
    void RebuildMainMenuWindow();
    // A change of the kind's image list reaches the items that show it.
    void ImageListChanged(TdxBarImageOptions::TImageListKind kind);
    // An option the Customize dialog shows changed: the open dialog of the
    // manager being customized shows it.
    void OptionsChanged();
    // The help button's glyph or visibility changed: the same for the
    // dialog's help button.
    void HelpButtonChanged();
    void FontChanged();
    void SystemFontChanged();
    void LargeIconsChanged();
    void SetRedraw(bool redraw);
    // Asks the main menu's window to rebuild its controls, when it has a
    // window (ui/bars/manager/windows/dxBarSystemMenuItemControl.cpp).
    void PostMainMenuRebuild();
    // Replaces the painter with a new one of GetPainterClass (the painters'
    // code makes it: this code knows painters only by name).
    void CreatePainter();

    // Owned objects
    TObjectPtr<TdxBarBackgrounds> backgrounds_;
    // The default painter (a TdxBarPainter).
    TObjectPtr<TObject> painter_;
    TObjectPtr<TcxLookAndFeel> lookAndFeel_;
    TObjectPtr<TComponentList> mdiSystemMenuItems_;
    TObjectPtr<TdxBarManagerMDIStateHelper> mdiStateHelper_;
    bool mdiMaximized_ = false;
    HWND lastActiveMDIChild_ = nullptr;
    TObjectPtr<TdxBarComponentList> items_;
    TObjectPtr<TdxBarManagerCategories> categories_;
    TList dockControls_;
    TObjectPtr<TComponentList> popupMenus_;
    TObjectPtr<TdxBarPopupMenuLinks> popupMenuLinks_;
    TObjectPtr<TdxBars> bars_;
    TFontHandle captionFont_;
    TObjectPtr<TFont> editFont_;
    TObjectPtr<TFont> font_;
    TObjectPtr<TdxBarComponentList> groups_;
    TObjectPtr<TComponentList> ownedObjects_;
    TObjectPtr<TBitmap> helpButtonGlyph_;
    std::unique_ptr<TdxThemeChangedNotificator> themeNotificator_;
    TObjectPtr<TdxBarImageOptions> imageOptions_;
    TObjectPtr<TMemIniFile> savedState_;
    TColor flatColors_[FlatColorCount] = {};
    TBrushHandle flatBrushes_[FlatColorCount];
    TBrushHandle themedToolbarBrush_;
    bool office11Referenced_ = false;
    bool listening_ = false;

    // Published fields
    bool allowCallFromAnotherForm_ = false;
    bool allowReset_ = true;
    bool alwaysMerge_ = false;
    bool alwaysSaveText_ = false;
    bool autoAlignBars_ = false;
    bool autoDockColor_ = true;
    bool autoHideEmptyBars_ = false;
    bool scaled_ = true;
    int buttonArrowWidth_ = 11;
    bool canCustomize_ = true;
    TColor dockColor_ = clBtnFace;
    bool flatCloseButton_ = false;
    int helpContext_ = 0;
    bool hideFloatingBarsWhenInactive_ = true;
    std::wstring iniFileName_;
    TStream* layoutStream_ = nullptr;
    int largeButtonArrowWidth_ = 13;
    TdxBarMenuAnimations menuAnimations_ = maNone;
    bool menusShowRecentItemsFirst_ = true;
    int mostRecentItemsPercents_ = 95;
    TdxBarDockingStyles notDocking_ = 0;
    std::wstring registryPath_;
    bool showCloseButton_ = false;
    bool showFullMenusAfterDelay_ = true;
    bool showHelpButton_ = false;
    TdxBarItemControl* selectedItemControl_ = nullptr;
    TCustomdxBarControl* mouseTrackingBar_ = nullptr;
    bool showHint_ = true;
    bool showHintForDisabledItems_ = true;
    bool showShortCutInHint_ = false;
    bool storeInIniFile_ = false;
    bool storeInRegistry_ = false;
    bool layoutStored_ = false;
    bool readingOldBars_ = false;
    TdxBarManagerStyle style_ = bmsEnhanced;
    bool sunkenBorder_ = false;
    bool useBarHintWindow_ = true;
    bool useF10ForMenu_ = true;
    bool useFullReset_ = false;
    bool useSystemFont_ = false;
    int waitForDockingTime_ = 21;

    // Run-time state
    std::uint16_t state_ = 0;
    bool internalFontChange_ = false;
    bool modified_ = false;
    int designerModifiedLock_ = 0;
    bool designerModifiedPending_ = false;
    int lockUpdate_ = 0;
    TCustomdxBarControl* changedSubMenu_ = nullptr;
    int readStateCount_ = 0;
    int mostRecentlyUsedUseCount_ = 0;
    std::wstring hintShortCut_;
    TObject* hintObject_ = nullptr;
    bool hintSupportsCustom_ = false;
    bool mainFormActive_ = false;
    TObjectPtr<TList> restoreList_;
    std::vector<TdxBar*> barsToHide_;
    TObjectPtr<TComponent> hideTimer_;
    IdxBarDesigner* designer_ = nullptr;
    TdxBar* mainMenuBar_ = nullptr;
    std::vector<std::wstring> newItemNames_;
};

// ---------------------------------------------------------------------------
// The manager list
// ---------------------------------------------------------------------------

// The live managers in registration order (a TdxObjectList: not owning).
class TdxBarManagerList : public TdxObjectList {
    AE_CLASS(TdxBarManagerList, TdxObjectList)
public:
    TdxBarManagerList() = default;
    // Releases the hooks (dxBarReleaseHooks).
    ~TdxBarManagerList() override;

    // The manager at index; nil outside 0..Count-1.
    TdxBarManager* GetManager(int index) const { return static_cast<TdxBarManager*>(GetItem(index)); }
    // The first manager in list order whose Customize dialog is open (its
    // own customizing flag, not design time); nil when there is none.
    TdxBarManager* GetCustomizingManager() const;
    // The next manager of manager's form, going round the list forwards or
    // backwards from manager: the first that lives in manager's outermost
    // form and, when its form is an MDI child, belongs to the main form's
    // active MDI child. manager itself when no other qualifies, when manager
    // does not belong to its own outermost form (no window yet, an inactive
    // MDI child) or is not listed.
    TdxBarManager* GetNextManagerOnForm(TdxBarManager* manager, bool forward) const;
};

// The list; nil before the bar unit starts and after it ends.
TdxBarManagerList* dxBarManagerList();
void dxBarCreateManagerList();
void dxBarFreeManagerList();

// The bars' keyboard, mouse and call-window-procedure hooks as the manager
// list reaches them: the input wing above (input/dxBarHooks.h) registers its
// one implementation as its unit starts (dxBarRegisterHookService) and
// withdraws it (nil) as the unit ends.
class TdxBarHookService {
public:
    virtual ~TdxBarHookService() = default;
    // Subscribes the hooks to the hook controller.
    virtual void SubscribeHooks() = 0;
    // Releases them: call-window-procedure, mouse, keyboard.
    virtual void ReleaseHooks() = 0;
};
TdxBarHookService* dxBarHookService();
void dxBarRegisterHookService(TdxBarHookService* service);

// The manager joins the list (once) and leaves it; the manager-added and
// manager-removed routines are called when set. The first manager to join
// subscribes the bars' hooks (TdxBarHookService) to the hook controller;
// when the last one leaves they are released (dxBarReleaseHooks) and the
// shared hint window is freed (the first hint request makes it).
void dxBarRegisterManager(TdxBarManager* manager);
void dxBarUnregisterManager(TdxBarManager* manager);
void dxBarReleaseHooks();

// The shared hint window of the managers (nil while there is none) and its
// end, with the hint timers: when the hooks are released and, for what is
// left, at the bar unit's end.
THintWindow* dxBarHintWindow();
void dxBarFreeHintWindow();

// Called with the manager as it joins (leaves) the list, when set; nothing
// in the program sets them.
using TdxBarManagerNotifyProc = void (*)(TdxBarManager* manager);
extern TdxBarManagerNotifyProc dxBarManagerAddedProc;
extern TdxBarManagerNotifyProc dxBarManagerRemovedProc;
// What the manager, the bar windows and the hooks ask of the Customize dialog
// and the design-time submenu editor, which lie above them in the customize
// wing: the one place that lists it. The customize wing registers its one
// implementation as its unit starts (dxBarRegisterCustomizingService) and
// withdraws it (nil) as the unit ends; dxBarCustomizingService is nil
// before and after that, and then each caller does without the dialog.
class TdxBarCustomizingService {
public:
    virtual ~TdxBarCustomizingService() = default;
    // Opens the dialog as a manager enters customizing and frees it as the
    // manager leaves.
    virtual void ShowCustomizingForm(TdxBarManager* manager, bool show) = 0;
    // Asks for a toolbar's name (kind 0; mode 0 add, 1 rename): true with
    // name changed on OK.
    virtual bool EditName(std::wstring& name, int kind, int mode, TdxBarManager* manager, TdxBar* bar) = 0;
    // The open dialog's window and its category list; nil without a dialog.
    virtual HWND CustomizingFormWindow() = 0;
    virtual TCustomListBox* CustomizingFormCategoryList() = 0;
    // The open dialog shows the manager's options again, takes its new style,
    // or shows its help button as set.
    virtual void UpdateCustomizingFormOptions() = 0;
    virtual void UpdateCustomizingFormLook() = 0;
    virtual void UpdateCustomizingFormHelpButton() = 0;
    // The design-time submenu editor's window and the links whose menu it
    // keeps open; nil without an editor.
    virtual HWND SubMenuEditorWindow() = 0;
    virtual TdxBarItemLinks* SubMenuEditorLinks() = 0;
};
TdxBarCustomizingService* dxBarCustomizingService();
void dxBarRegisterCustomizingService(TdxBarCustomizingService* service);
// The open Customize dialog follows a form whose window was shown or hidden
// (flags of its WINDOWPOS record): it is shown, without taking the
// activation, or hidden with it. Nothing without a dialog.
void dxBarCustomizeDialogFollowsForm(UINT flags);
// Replaces the form the keyboard routing found for the active window, when
// set; nothing in the program sets it.
using TdxBarFormMappingProc = TCustomForm* (*)(TCustomForm* form);
extern TdxBarFormMappingProc dxBarFormMappingProc;

// ---------------------------------------------------------------------------
// Lookups of managers
// ---------------------------------------------------------------------------

// The component itself when it is a manager; otherwise the first listed
// manager whose owner control is the component; nil for nil.
TdxBarManager* dxBarFindManager(TComponent* component);
// dxBarFindManager of the control that owns the window.
TdxBarManager* dxBarManagerOfWindow(HWND wnd);
// From the component's windowed owner (which must have a handle) up through
// the controls above child windows, the first that holds a manager.
TdxBarManager* dxBarManagerOfComponent(TComponent* component);
// dxBarFormOfControl of the manager's owner control.
TCustomForm* dxBarFormOfManager(TdxBarManager* manager, TdxBarFormKind kind);
// Whether the climb from the manager's owner window through child-style
// windows meets wnd; false while the owner control has no handle.
bool dxBarManagerLivesIn(TdxBarManager* manager, HWND wnd);
// dxBarIsParentOf (the manager's owner control, control).
bool dxBarIsManagerParentOf(TdxBarManager* manager, TControl* control);
