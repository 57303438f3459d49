// The bar item: the base of every command the bar manager shows (buttons,
// sub-items, edits and the rest), and its link to a bound action.
//
// An item is a component owned by the form and listed in its manager's
// item list. It never draws itself: its links on toolbars and in menus do,
// through their item controls. The item owns the state all its links share
// (caption, hint, images, enabled state, visibility, category, shortcut,
// width, style, screen tip, action) and tells every change to its change
// listeners.
//
// Window thread only.
#pragma once

#include "platform/controls/actnlist.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classes.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/foundation/hints/dxScreenTip.h"
#include "ui/foundation/painters/cxStyles.h"

#include <functional>
#include <string>
#include <vector>

class TdxBarItem;
class TCustomIniFile;
class TdxBarItemControl;
class TdxBarItemLink;
class TdxBarCustomizationFormPainter;
class TdxBarManager;

enum TdxBarItemAlign : std::uint8_t { iaLeft, iaCenter, iaRight, iaClient };
enum TdxBarItemMergeKind : std::uint8_t { mkAdd, mkMergeByCaption, mkNone };
enum TdxBarItemPaintStyle : std::uint8_t { psStandard, psCaption, psCaptionInMenu, psCaptionGlyph };

// The customizing actions an item allows: at run time, and in the designer
// while an item link is being customized (else the component's default).
inline constexpr TdxBarCustomizingActions dxBarItemRunTimeActions = 2089;
inline constexpr TdxBarCustomizingActions dxBarItemDesignLinkActions = 15807;

// ---------------------------------------------------------------------------
// TdxBarScreenTip
// ---------------------------------------------------------------------------

// The bar manager's screen tip: a screen tip as the hints library has it,
// under the class name a stored form of the bars names.
class TdxBarScreenTip : public TdxScreenTip {
    AE_CLASS(TdxBarScreenTip, TdxScreenTip)
public:
    explicit TdxBarScreenTip(TComponent* owner) : TdxScreenTip(owner) {}
};

// ---------------------------------------------------------------------------
// TdxBarItemActionLink
// ---------------------------------------------------------------------------

// Keeps an item in step with its action: each property counts as linked
// while the item still holds the action's value, and only a linked property
// takes the action's new value.
class TdxBarItemActionLink : public TActionLink {
    AE_CLASS(TdxBarItemActionLink, TActionLink)
    AE_CONSTRUCTORS(TdxBarItemActionLink, TConstructorArgs<TObject*>)
public:
    // client must be a TdxBarItem (else EInvalidCast).
    explicit TdxBarItemActionLink(TObject* client);

    TdxBarItem* Client() const { return client_item_; }

    bool IsCaptionLinked() override;
    bool IsCheckedLinked() override;
    bool IsEnabledLinked() override;
    bool IsHelpContextLinked() override;
    bool IsHintLinked() override;
    bool IsImageIndexLinked() override;
    bool IsShortCutLinked() override;
    bool IsVisibleLinked() override;
    bool IsOnExecuteLinked() override;

    void SetCaption(const std::wstring& value) override;
    void SetChecked(bool value) override;
    void SetEnabled(bool value) override;
    void SetHelpContext(int value) override;
    void SetHint(const std::wstring& value) override;
    void SetImageIndex(int value) override;
    void SetShortCut(TShortCut value) override;
    void SetVisible(bool value) override;
    void SetOnExecute(const TNotifyEvent& value) override;

private:
    TdxBarItem* client_item_;
};

// ---------------------------------------------------------------------------
// TdxBarItem
// ---------------------------------------------------------------------------

class TdxBarItem : public TdxBarComponent {
    AE_CLASS(TdxBarItem, TdxBarComponent)
public:
    // The manager is owner when it is one, else the listed manager whose
    // owner control is owner, else the first listed manager, else none. The
    // item joins the manager's item list as the last step of its
    // construction.
    explicit TdxBarItem(TComponent* owner) : TdxBarItem(owner, 1) {}
    ~TdxBarItem() override;

    void BeforeDestruction() override;

    // --- Published properties ---
    TBasicAction* Action() const;
    void SetAction(TBasicAction* value);
    TdxBarItemAlign Align() const { return align_; }
    void SetAlign(TdxBarItemAlign value);
    const std::wstring& Caption() { return GetCaption(); }
    int Category() const { return category_; }
    void SetCategory(int value);
    const std::wstring& Description() const { return description_; }
    void SetDescription(const std::wstring& value);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    const std::wstring& Hint() { return GetHint(); }
    int ImageIndex() { return GetImageIndex(); }
    const std::wstring& KeyTip() const { return keyTip_; }
    void SetKeyTip(const std::wstring& value) { keyTip_ = value; }
    TBitmap* Glyph() { return GetGlyph(); }
    TBitmap* LargeGlyph() const { return largeGlyph_.get(); }
    void SetLargeGlyph(TBitmap* value) { largeGlyph_->Assign(value); }
    int LargeImageIndex() const { return largeImageIndex_; }
    TdxBarItemMergeKind MergeKind() const { return mergeKind_; }
    void SetMergeKind(TdxBarItemMergeKind value) { mergeKind_ = value; }
    int MergeOrder() const { return mergeOrder_; }
    // A negative value is stored as 0.
    void SetMergeOrder(int value);
    TdxBarItemPaintStyle PaintStyle() const { return paintStyle_; }
    void SetPaintStyle(TdxBarItemPaintStyle value);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut value);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    TcxStyle* Style() const { return GetStyle(0); }
    void SetStyle(TcxStyle* value) { SetStyle(0, value); }
    TdxScreenTip* ScreenTip() { return GetScreenTip(); }
    bool UnclickAfterDoing() const { return unclickAfterDoing_; }
    void SetUnclickAfterDoing(bool value) { unclickAfterDoing_ = value; }
    int Width() const { return width_; }
    // A negative value is ignored.
    void SetWidth(int value);
    TObject* Data() const { return data_; }
    void SetData(TObject* value) { data_ = value; }
    // Whether keyboard navigation may select the item (True at first).
    bool CanSelectField() const { return canSelect_; }
    void SetCanSelect(bool value) { canSelect_ = value; }
    // The link through which the last click came (set by item controls).
    TdxBarItemLink* ClickItemLink() const { return clickItemLink_; }
    void SetClickItemLink(TdxBarItemLink* value) { clickItemLink_ = value; }

    // OnClick: the item's handler. One copied from the bound action's
    // OnExecute (when the item is loaded with the action) is known as that
    // copy: a click then executes the action instead.
    const TNotifyEvent& OnClick() const { return onClick_; }
    void SetOnClick(const TNotifyEvent& value);
    bool OnClickIsActionHandler() const { return onClick_ && onClickFromAction_; }
    TNotifyEvent OnAfterLoad;
    TNotifyEvent OnDestroy;
    TdxOnGetScreenTip OnGetScreenTip;

    // The stored rules: False while the bound action supplies the value.
    bool IsEnabledStored();
    bool IsHelpContextStored();
    bool IsImageIndexStored();
    bool IsShortCutStored();
    bool IsVisibleStored();
    bool IsOnClickStored();

    // --- Queries ---
    int GetLinkCount() const { return static_cast<int>(links_.size()); }
    // nil for an index out of range.
    TdxBarItemLink* GetLinks(int index) const;
    // The first link whose control exists and is active (its menu open, its
    // editor focused); nil when none.
    TdxBarItemLink* GetActiveLink() const;
    bool IsLoading() const { return HasState(csLoading); }
    bool IsDesigning() const { return HasState(csDesigning); }
    bool IsDestroying() const { return HasState(csDestroying); }
    // ivAlways (with content, or while the manager customizes), or
    // ivInCustomizing while the manager customizes.
    bool IsAvailable();
    int GetIndexInManager() const;
    void SetIndexInManager(int index);
    TcxStyle* GetStyle(int index) const { return stylesData_->GetStyle(index); }
    void SetStyle(int index, TcxStyle* value) { stylesData_->SetStyle(index, value); }
    // Bitmap, Color, Font and TextColor of the style of a slot (0: Style):
    // nil, the default colour, nil, the default colour, except the values the
    // style assigns.
    struct TStyleValues {
        TBitmap* Bitmap = nullptr;
        TColor Color = clDefault;
        TFont* Font = nullptr;
        TColor TextColor = clDefault;
    };
    void GetStyleValues(TStyleValues& values, int slot = 0) const;
    bool HasImage() { return HasImageInList(GetImages(), GetImageIndex()); }
    static bool HasImageInList(TCustomImageList* imageList, int index);
    // ScreenTip, passed through OnGetScreenTip when it is assigned.
    TdxScreenTip* GetActualScreenTip();
    // The caption without its first "&" and then its first "...".
    void GetPlainCaption(std::wstring& text);
    std::wstring PlainCaption(const std::wstring& caption) const;
    bool IsMutuallySameKind(TdxBarItem* other) { return IsSameKind(other) && other->IsSameKind(this); }
    void ShowDefaultEventHandler();

    // --- TComponent and TPersistent ---
    void AssignTo(TPersistent* dest) override;
    void Assign(TPersistent* source) override;
    void Notification(TComponent* component, TOperation operation) override;
    void ReadState(TReader& reader) override;
    void SetName(const std::wstring& newName) override;
    bool HasParent() override { return category_ >= 0; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* value) override;
    void DefinePublishedProperties(TFiler& filer) override;

    // --- TdxBarComponent ---
    // Every categorised item is enabled while its manager customizes at run
    // time (disabled commands can still be dragged).
    bool GetEnabled() override;
    void SetEnabled(bool value) override;
    void SetVisible(TdxBarItemVisible value) override;
    bool CanDeleteSelection(bool destroying) override;
    void FreeSelected(IdxBarSelectableItem*& reference, bool destroying) override;
    void ExecuteSelectionAction(int action) override;
    void GetSelectionOwners(TdxObjectList* list) override;
    // The design controller's current link when it is one of this item's,
    // else the first link with a control; nil when there is none.
    TdxBarItemLink* SelectionLink();
    // The next link of the selection link's collection that shows another
    // item.
    void NextSelectable(IdxBarSelectableItem*& item) override;
    // The bar or menu that holds the selection link.
    TPersistent* SelectableOwner() override;
    TdxBarCustomizingActions AllowedActions() override;
    void InvalidateSelection() override { RepaintControls(); }
    bool IsComplexSelection() override { return GetLinkCount() > 1; }
    bool IsSelected() override;
    // The selection link's answer: Esc moves the selection on to that
    // link's bar or menu. False without a selection link.
    bool EscapeSelection() override;
    void SelectionChanged() override;

    // --- Introduced virtual operations, in slot order ---
    virtual void BarManagerChanged() {}
    virtual bool CanBePlacedOn(int parentKind, std::wstring& errorText);
    virtual bool HasButtonBehavior() { return false; }
    virtual bool CanClick() { return true; }
    // The command entry of the Customize dialog, drawn by painter: the
    // caption without accelerator marks as a button entry.
    virtual void DrawCustomizingImage(TCanvas* canvas, const TRect& rect, bool selected,
                                      const TdxBarCustomizationFormPainter* painter);
    virtual void DrawCustomizingBackground(TCanvas* canvas, const TRect& rect);
    virtual int GetActualImageIndex() { return GetImageIndex(); }
    virtual void SetActualImageIndex(int value) { SetImageIndex(value); }
    // The control class registered for the item's class; rotated: the link
    // stands on a toolbar whose text is rotated.
    virtual TClass GetItemControlClass(bool rotated = false);
    virtual bool HostsControl() { return false; }
    virtual TPersistent* GetItemLinks() { return nullptr; }
    virtual int GetDefaultPaintStyle() { return 1; }
    // Whether the accelerator of link's caption may select it (the item is
    // enabled).
    virtual bool CanSelect(TdxBarItemLink* /*link*/) { return GetEnabled(); }
    virtual void HideControl(TObject* /*control*/) {}
    virtual bool IsContentAvailable() { return true; }
    virtual bool IsSameKind(TdxBarItem* /*item*/) { return false; }
    virtual bool IsShortCut(TShortCut shortCut);
    virtual bool IsStaticItem() { return false; }
    virtual bool IsContainerOfControl() { return false; }
    virtual void BarChanged(int /*action*/, TPersistent* /*bar*/) {}
    virtual void UpdateControlsState();
    virtual void RepaintControls();
    virtual void UpdateActionLink();
    // The bar windows of the kinds showing the item are laid out again
    // (RebuildParentBars).
    virtual void RepaintParentBars(int kinds);
    virtual bool HasHotImage() { return false; }
    virtual bool HasImageIndex() { return GetImageIndex() >= 0 || largeImageIndex_ >= 0; }
    virtual const std::wstring& GetCaption() { return caption_; }
    virtual TBitmap* GetGlyph() { return glyph_.get(); }
    virtual const std::wstring& GetHint() { return hint_; }
    virtual int GetImageIndex() { return imageIndex_; }
    virtual TdxScreenTip* GetScreenTip() { return screenTip_; }
    virtual bool IsCaptionStored();
    virtual bool IsHintStored();
    virtual void SetCaption(const std::wstring& value);
    virtual void SetGlyph(TBitmap* value) { glyph_->Assign(value); }
    virtual void SetHint(const std::wstring& value) { hint_ = value; }
    virtual void SetImageIndex(int value);
    virtual void SetLargeImageIndex(int value);
    virtual void SetScreenTip(TdxScreenTip* value);
    virtual void CaptionChanged();
    virtual void EnabledChanged();
    virtual void GlyphChanged();
    virtual void HotGlyphChanged();
    virtual void LargeGlyphChanged();
    virtual void PaintStyleChanged() {}
    virtual void ShortCutChanged();
    virtual void WidthChanged();
    virtual void LoadSubLinksFromIni(TCustomIniFile* /*iniFile*/, const std::wstring& /*section*/) {}
    virtual void ReadLinksFromIni(TCustomIniFile* /*iniFile*/, const std::wstring& /*baseSection*/,
                                  bool /*registry*/) {}
    virtual void ReadLinksUsageFromIni(TCustomIniFile* /*iniFile*/, const std::wstring& /*baseSection*/) {}
    virtual void WriteLinksToIni(TCustomIniFile* /*iniFile*/, const std::wstring& /*baseSection*/,
                                 bool /*registry*/) {}
    // The text "New Item".
    virtual void GetNewItemCaption(std::wstring& text);
    virtual void GetDefaultText(std::wstring& text) { text.clear(); }
    virtual TCustomImageList* GetImages();

    // --- Dynamic operations ---
    // Copies the action's values (sender must be a TCustomAction); with
    // checkDefaults only into properties that still hold their defaults.
    virtual void ApplyActionProperties(TBasicAction* sender, bool checkDefaults);
    // The class of the action link SetAction makes: TdxBarItemActionLink
    // or a class derived from it, made with the item as its client.
    virtual TClass GetActionLinkClass() { return TdxBarItemActionLink::StaticClass(); }
    // DirectClick when CanClick.
    virtual void ClickIfAllowed();
    // Nothing when the item is disabled; else the manager's OnClickItem and
    // Click. Any error raised goes to the application's exception handler
    // with the item as sender, never to the caller.
    virtual void DirectClick();
    // OnClick when it is the item's own handler; else the bound action
    // (never in the form designer); nothing when the item has neither.
    virtual void Click();

    // Frees the links, the last first.
    void ClearLinks();
    // Every bar window of a kind in kinds (bit 1 << its kind: toolbar 1,
    // quick-customizing popup 2, menu 4) that shows a link of the item with
    // a control is laid out again and makes its controls anew; a window
    // whose selected control is the item's stays as it is while it is the
    // active bar window.
    void RebuildParentBars(int kinds);
    TdxBarItemActionLink* ActionLink() const { return actionLink_.get(); }

protected:
    // An item with styleSlots style slots (GetDefaultPaintStyle of its class).
    TdxBarItem(TComponent* owner, int styleSlots);
    void Loaded() override;
    // The change listeners, unless loading (the structure flag off).
    void Changed();
    // A style slot changed: a font change rebuilds, anything else repaints.
    void StyleChanged(bool full);

private:
    friend class TdxBarItemActionLink;
    friend class TdxBarItemLink;
    friend class TdxBarManagerCategories;
    // Runs tell on the control of every link that has one, skipping links
    // whose UserDefine holds skip.
    void ForEachLinkControl(std::uint8_t skip, const std::function<void(TdxBarItemControl*)>& tell);
    void ActionLinkChanged(TObject* sender);
    TdxBarItemVisible VisibleOf(bool actionVisible) const { return actionVisible ? ivAlways : ivNever; }
    bool IsHintDefault(const std::wstring& oldCaption);
    void VisibleChanged();
    // The manager's item list holds the item.
    bool IsInManagerList() const;

    TObjectPtr<TdxBarItemActionLink> actionLink_;
    TdxBarItemAlign align_ = iaLeft;
    bool canSelect_ = true;
    std::wstring caption_;
    int category_ = -1;
    bool assigningDefaults_ = false;
    TdxBarItemLink* clickItemLink_ = nullptr;
    TObject* data_ = nullptr;
    std::wstring description_;
    TObjectPtr<TBitmap> glyph_;
    int helpContext_ = 0;
    std::wstring hint_;
    int imageIndex_ = -1;
    std::wstring keyTip_;
    TObjectPtr<TBitmap> largeGlyph_;
    int largeImageIndex_ = -1;
    std::vector<TdxBarItemLink*> links_;
    TdxBarItemMergeKind mergeKind_ = mkAdd;
    int mergeOrder_ = 0;
    TdxBarItemPaintStyle paintStyle_ = psStandard;
    TShortCut shortCut_ = 0;
    TObjectPtr<TdxBarItemStylesData> stylesData_;
    TdxScreenTip* screenTip_ = nullptr;
    bool unclickAfterDoing_ = false;
    int width_ = 0;
    TNotifyEvent onClick_;
    bool onClickFromAction_ = false;
    bool showCaption_ = false;
};

// ---------------------------------------------------------------------------
// TdxBarLabel
// ---------------------------------------------------------------------------

// A caption without a command (ShowCaption True from the start).
class TdxBarLabel : public TdxBarItem {
    AE_CLASS(TdxBarLabel, TdxBarItem)
public:
    explicit TdxBarLabel(TComponent* owner);
};

// ---------------------------------------------------------------------------
// TdxBarSeparator
// ---------------------------------------------------------------------------

// A separator entry of a menu. Link collections hide the separators a menu
// would show last or twice in a row. It stands only in menus: a toolbar
// refuses it.
class TdxBarSeparator : public TdxBarLabel {
    AE_CLASS(TdxBarSeparator, TdxBarLabel)
public:
    explicit TdxBarSeparator(TComponent* owner) : TdxBarLabel(owner) {}

    // True for the menu kind (1) only.
    bool CanBePlacedOn(int parentKind, std::wstring& errorText) override;
    // "New Separator".
    void GetNewItemCaption(std::wstring& text) override;
    // The inherited actions without 0x2000.
    TdxBarCustomizingActions AllowedActions() override;
    // ShowCaption (default True) after the item's own.
    void DefinePublishedProperties(TFiler& filer) override;
};
