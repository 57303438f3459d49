// The button items: TdxBarButton (plain, checked, grouped and drop-down
// buttons) and TdxBarLargeButton (a large glyph, a hot glyph, a caption that
// may stand below the glyph), on TdxBarButtonLikeItem, the base of the items
// that may own a link list of their own.
//
// The item side only: the links' controls draw and operate the buttons. A
// checked button goes down and comes up by its group's rules here, so that
// every link shows the same state.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"

#include <cstdint>
#include <string>
#include <vector>

class TdxBarCustomPopupMenu;
class TdxBarItemControl;
class TdxBarSubMenuControl;

enum TdxBarButtonStyle : std::uint8_t { bsDefault, bsChecked, bsDropDown, bsCheckedDropDown };
enum TdxBarGlyphLayout : std::uint8_t { glLeft, glRight, glTop, glBottom };

// bsChecked and bsCheckedDropDown: bit 0 of the style.
inline constexpr bool dxBarIsCheckedStyle(TdxBarButtonStyle style) { return (style & 1) != 0; }

// ---------------------------------------------------------------------------
// TdxBarButtonLikeItem
// ---------------------------------------------------------------------------

class TdxBarButtonLikeItem : public TdxBarItem {
    AE_CLASS(TdxBarButtonLikeItem, TdxBarItem)
public:
    explicit TdxBarButtonLikeItem(TComponent* owner) : TdxBarItem(owner) {}

    // The section of the stored layout that holds the item's own link list:
    // empty here; base + "Button_" + Name for buttons, base + "SubItem_" +
    // Name for sub-items.
    virtual void GetLinksSectionName(const std::wstring& /*baseSection*/, std::wstring& name) { name.clear(); }

    // The own link list in the stored layout, for an item with a name and a
    // list: its links and then "ItemLinkCount". A list section without a
    // count leaves the designed links. A list that several items show (one
    // drop-down menu of two buttons) is stored once, in the section of the
    // first of the manager's items with a name that shows it, and each of
    // them reads it from there.
    void ReadLinksFromIni(TCustomIniFile* iniFile, const std::wstring& baseSection, bool registry) override;
    void ReadLinksUsageFromIni(TCustomIniFile* iniFile, const std::wstring& baseSection) override;
    void WriteLinksToIni(TCustomIniFile* iniFile, const std::wstring& baseSection, bool registry) override;
    // The own list with its usage data, then the lists of the items in it,
    // and so on down (an item already on the way down is not read again).
    void LoadSubLinksFromIni(TCustomIniFile* iniFile, const std::wstring& baseSection) override;

private:
    // The items with a name that show the own list (links), in the manager's
    // order, the first being the one that stores it; none when the item
    // stores no list.
    std::vector<TdxBarButtonLikeItem*> ItemsStoringLinks(TdxBarItemLinks*& links);
    // The section the own list is read from: the first of those items'
    // sections that holds a list (a store written while the items stood in
    // another order), else the storing item's; empty when there is none.
    std::wstring StoredLinksSection(TCustomIniFile* iniFile, const std::wstring& baseSection,
                                    TdxBarItemLinks*& links);
};

// ---------------------------------------------------------------------------
// TdxBarButton
// ---------------------------------------------------------------------------

class TdxBarButton : public TdxBarButtonLikeItem {
    AE_CLASS(TdxBarButton, TdxBarButtonLikeItem)
public:
    explicit TdxBarButton(TComponent* owner);

    // --- Published properties ---
    bool AllowAllUp() const { return allowAllUp_; }
    // With a group, every button of the manager in the same group takes the
    // value.
    void SetAllowAllUp(bool value);
    TdxBarButtonStyle ButtonStyle() const { return buttonStyle_; }
    // Raises the button.
    void SetButtonStyle(TdxBarButtonStyle value);
    bool CloseSubMenuOnClick() const { return closeSubMenuOnClick_; }
    void SetCloseSubMenuOnClick(bool value) { closeSubMenuOnClick_ = value; }
    bool Down() const { return down_; }
    // Only a button of a checked style goes down. In a group, going down
    // raises the group's other down button, and the last down button stays
    // down unless AllowAllUp.
    void SetDown(bool value);
    bool DropDownEnabled() const { return dropDownEnabled_; }
    void SetDropDownEnabled(bool value);
    // The menu a drop-down button opens. A menu whose links already lead
    // back to this button raises EdxException "You cannot create recursive
    // menus" and leaves the property unchanged; a freed menu becomes nil.
    TdxBarCustomPopupMenu* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(TdxBarCustomPopupMenu* value);
    // The drop-down menu's window while it is open; nil otherwise.
    TdxBarSubMenuControl* GetDropDownMenuControl() const;
    int GroupIndex() const { return groupIndex_; }
    // 0 unless the style is a checked one; raises the button.
    void SetGroupIndex(int value);
    bool Lowered() const { return lowered_; }
    void SetLowered(bool value);
    // Not stored while the bound action supplies the checked state.
    bool IsDownStored();

    // The first other button of the manager's item list in this button's
    // group that is down; nil when none.
    TdxBarButton* FindGroupDownButton();

    // Whether item may be placed into the button's drop-down menu; False
    // while the button has none.
    virtual bool CanAddItemLink(TdxBarItem* item, std::wstring& errorText);
    // Opens the drop-down menu for control at the screen point (x, y): to
    // the side of the control in a menu or a vertical toolbar, else below
    // it. Nothing without a menu. The body lives with the menu window
    // (ui/bars/manager/model/dxBarPopupMenu.cpp).
    virtual void DropDown(TdxBarItemControl* control, int x, int y, bool byMouse);

    // --- TdxBarItem ---
    // The drop-down menu's links; nil without a menu.
    TPersistent* GetItemLinks() override;
    void Notification(TComponent* component, TOperation operation) override;
    bool HasButtonBehavior() override { return true; }
    // "New Button".
    void GetNewItemCaption(std::wstring& text) override;
    TdxBarCustomizingActions AllowedActions() override;
    // On a toolbar the link must show its caption as well.
    bool CanSelect(TdxBarItemLink* link) override;
    void PaintStyleChanged() override;
    // A checked button that is enabled toggles Down first.
    void ClickIfAllowed() override;
    void GetLinksSectionName(const std::wstring& baseSection, std::wstring& name) override;
    void Assign(TPersistent* source) override;
    // An action also takes the button's Down as its Checked.
    void AssignTo(TPersistent* dest) override;
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    // Whether the published ImageIndex and LargeImageIndex are stored.
    virtual bool IsImageIndexPropertyStored() { return GetImageIndex() != -1 && IsImageIndexStored(); }
    virtual bool IsLargeImageIndexPropertyStored() { return LargeImageIndex() != -1; }

private:
    bool allowAllUp_ = false;
    TdxBarButtonStyle buttonStyle_ = bsDefault;
    bool closeSubMenuOnClick_ = true;
    bool down_ = false;
    bool dropDownEnabled_ = true;
    TdxBarCustomPopupMenu* dropDownMenu_ = nullptr;
    int groupIndex_ = 0;
    bool lowered_ = false;
};

// ---------------------------------------------------------------------------
// TdxBarLargeButton
// ---------------------------------------------------------------------------

// By default ImageIndex follows LargeImageIndex (SyncImageIndex). Setting
// ImageIndex apart at run time ends the synchronisation; a button read
// from a form with both indexes stored and different ends it too.
class TdxBarLargeButton : public TdxBarButton {
    AE_CLASS(TdxBarLargeButton, TdxBarButton)
public:
    explicit TdxBarLargeButton(TComponent* owner);
    ~TdxBarLargeButton() override;

    bool AutoGrayScale() const { return autoGrayScale_; }
    void SetAutoGrayScale(bool value);
    TdxBarGlyphLayout GlyphLayout() const { return glyphLayout_; }
    void SetGlyphLayout(TdxBarGlyphLayout value);
    int Height() const { return height_; }
    // A negative value is ignored.
    void SetHeight(int value);
    TBitmap* HotGlyph() const { return hotGlyph_.get(); }
    void SetHotGlyph(TBitmap* value) { hotGlyph_->Assign(value); }
    int HotImageIndex() const { return hotImageIndex_; }
    void SetHotImageIndex(int value);
    bool SyncImageIndex() const { return syncImageIndex_; }
    void SetSyncImageIndex(bool value);
    // Whether the manager's HotImages (LargeImages) hold an image at
    // HotImageIndex (LargeImageIndex).
    bool IsHotImageAssigned();
    bool IsLargeImageAssigned();

    // --- TdxBarItem ---
    int GetActualImageIndex() override { return LargeImageIndex(); }
    void SetActualImageIndex(int value) override { SetLargeImageIndex(value); }
    bool HasHotImage() override { return hotImageIndex_ >= 0; }
    bool HasImageIndex() override { return LargeImageIndex() >= 0; }
    void SetImageIndex(int value) override;
    void SetLargeImageIndex(int value) override;
    void LargeGlyphChanged() override;
    // Every bar window showing the item, menus too, lays itself out again.
    void WidthChanged() override { RepaintParentBars(7); }
    TdxBarCustomizingActions AllowedActions() override;
    // On a toolbar ShowCaption is needed too.
    bool CanSelect(TdxBarItemLink* link) override;
    void Assign(TPersistent* source) override;
    void DefinePublishedProperties(TFiler& filer) override;
    // "ImageIndex", after the published properties.
    void DefineProperties(TFiler& filer) override;

protected:
    void Loaded() override;
    bool IsImageIndexPropertyStored() override { return false; }
    bool IsLargeImageIndexPropertyStored() override { return LargeImageIndex() != -1 && IsImageIndexStored(); }

private:
    // Runs step with the synchronisation bracket set; cleared on every path.
    template <class Step>
    void Synchronising(Step step);

    bool autoGrayScale_ = true;
    TdxBarGlyphLayout glyphLayout_ = glTop;
    int height_ = 0;
    TObjectPtr<TBitmap> hotGlyph_;
    int hotImageIndex_ = -1;
    bool syncImageIndex_ = true;
    bool syncing_ = false;
    bool imageIndexRead_ = false;
    bool largeImageIndexRead_ = false;
    bool syncImageIndexRead_ = false;
};
