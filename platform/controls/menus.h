// Menus over Win32 menus: menu items (captions with "&" accelerators,
// shortcuts shown after a tab, check and radio marks, separators, enabled
// and visible states, sub-menus, actions), the main menu of a form and
// popup menus shown at a point.
//
// A TMenu keeps its Win32 menu up to date: every change of an item rebuilds
// the entries of the menu that holds it. Window thread only.
#pragma once

#include "platform/controls/actnlist.h"
#include "platform/controls/controls.h"
#include "platform/graphics/imglist.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class TMenu;
class TMenuItem;

enum TFindItemKind { fkCommand, fkHandle, fkShortCut };
enum TPopupAlignment { paLeft, paRight, paCenter };

using TMenuDrawItemEvent = std::function<void(TObject* sender, TCanvas* canvas, TRect rect, bool selected)>;
using TMenuMeasureItemEvent = std::function<void(TObject* sender, TCanvas* canvas, int& width, int& height)>;

// Win32 menus made by this library that exist now, so that a test can see
// that none is left behind.
int LiveMenuCount();

// The link of a menu item to its action: every property of the action goes
// to the item.
class TMenuActionLink : public TActionLink {
    AE_CLASS(TMenuActionLink, TActionLink)
public:
    explicit TMenuActionLink(TMenuItem* client);

    bool IsCaptionLinked() override;
    bool IsCheckedLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsImageIndexLinked() override;
    bool IsShortCutLinked() override;
    bool IsVisibleLinked() override;
    void SetAutoCheck(bool value) override;
    void SetCaption(const std::wstring& value) override;
    void SetChecked(bool value) override;
    void SetEnabled(bool value) override;
    void SetGroupIndex(int value) override;
    void SetHint(const std::wstring& value) override;
    void SetImageIndex(int value) override;
    void SetShortCut(TShortCut value) override;
    void SetVisible(bool value) override;

protected:
    TMenuItem* client_;
};

// One entry of a menu; an item with items of its own opens a sub-menu.
class TMenuItem : public TComponent {
    AE_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner);
    // Frees the sub-items and leaves the parent item.
    ~TMenuItem() override;

    // Properties -------------------------------------------------------
    // "-" makes a separator; "&" marks the accelerator ("&&" is "&").
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& value);
    bool IsLine() const { return caption_ == L"-"; }
    // Checking a radio item unchecks the other radio items of its group
    // (same GroupIndex) in the same sub-menu.
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);
    // A click toggles Checked.
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool value) { autoCheck_ = value; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // The default item of its menu (shown bold).
    bool Default() const { return default_; }
    void SetDefault(bool value);
    // Shown after the caption, separated by a tab.
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut value);
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& value) { hint_ = value; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);

    // Sub-items ---------------------------------------------------------
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* operator[](int index) const { return Items(index); }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Frees the sub-item at index.
    void Delete(int index);
    // Takes item out (not freed).
    void Remove(TMenuItem* item);
    // Frees every sub-item.
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const;
    void SetMenuIndex(int value);
    // The menu the item belongs to, or nullptr.
    TMenu* GetParentMenu() const;
    // The item (this one or below) with that command, sub-menu handle or
    // shortcut, or nullptr.
    TMenuItem* Find(UINT_PTR value, TFindItemKind kind);

    // The Win32 menu of the sub-items, made on first use.
    HMENU Handle();
    // The identifier of the item's entry (WM_COMMAND).
    UINT Command() const { return command_; }

    // Action ------------------------------------------------------------
    TBasicAction* Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }
    void SetAction(TBasicAction* value);
    // Has the action update itself.
    void InitiateAction();

    // The click of the item: AutoCheck, then OnClick (or, without one, the
    // action). Nothing when the item is disabled.
    virtual void Click();

    // Owner drawing: with OnDrawItem (or the menu's OwnerDraw) the item is
    // drawn by these, separators too. OnMeasureItem gets the size the item
    // would have drawn by the menu and may change it.
    virtual void MeasureItem(TCanvas* canvas, int& width, int& height);
    virtual void DrawItem(TCanvas* canvas, TRect rect, bool selected);

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

    // The item of an owner-drawn entry's item data (nullptr for anything
    // else).
    static TMenuItem* FromItemData(ULONG_PTR data);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    virtual void ActionChange(TObject* sender, bool checkDefaults);
    void Loaded() override;

private:
    friend class TMenu;
    friend class TMenuActionLink;
    // The entries of this item's menu changed.
    void RebuildHandle();
    // This item's entry changed.
    void Changed();
    void TurnSiblingsOff();
    bool IsOwnerDrawn() const;
    void DestroyHandle();

    std::wstring caption_;
    bool checked_ = false;
    bool radioItem_ = false;
    int groupIndex_ = 0;
    bool autoCheck_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool default_ = false;
    TShortCut shortCut_ = 0;
    std::wstring hint_;
    int imageIndex_ = -1;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;  // set on the root item of a menu only
    HMENU handle_ = nullptr;
    UINT command_ = 0;
    std::unique_ptr<TMenuActionLink> actionLink_;
};

// A menu: a root item whose sub-items are its entries.
class TMenu : public TComponent {
    AE_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;

    TMenuItem* Items() const { return items_; }
    // The Win32 menu, made on first use.
    HMENU Handle() { return items_->Handle(); }
    // The image list of the items' images (free-notified); owner-drawn
    // items show theirs before the caption.
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    // All items are drawn by their OnDrawItem / OnMeasureItem.
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool value);

    TMenuItem* FindItem(UINT_PTR value, TFindItemKind kind) { return items_->Find(value, kind); }
    // Clicks the enabled item with that shortcut (its action updated
    // first); true when there was one.
    bool IsShortCut(TShortCut shortCut);
    // Clicks the item of a WM_COMMAND; true when it is one of this menu's.
    bool DispatchCommand(WORD command);
    // A sub-menu is opening: its item's Click (so that its handler can
    // prepare it); true when it is one of this menu's.
    bool DispatchPopup(HMENU menu);

protected:
    friend class TMenuItem;
    // An entry of the menu changed: nothing here.
    virtual void MenuChanged() {}
    virtual HMENU CreateRootHandle() = 0;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TMenuItem* items_;
    TCustomImageList* images_ = nullptr;
    bool ownerDraw_ = false;
};

// The menu bar of a form (TCustomForm::SetMenu).
class TMainMenu : public TMenu {
    AE_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* owner) : TMenu(owner) {}

protected:
    void MenuChanged() override;
    HMENU CreateRootHandle() override;
};

// A context menu, shown at a point by Popup or, with AutoPopup, by a right
// click on a control whose PopupMenu it is.
class TPopupMenu : public TMenu {
    AE_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool value) { autoPopup_ = value; }
    TPopupAlignment Alignment() const { return alignment_; }
    void SetAlignment(TPopupAlignment value) { alignment_ = value; }
    // The control that was right-clicked (free-notified).
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* value);
    // Where the menu was last shown (screen coordinates).
    TPoint PopupPoint() const { return popupPoint_; }

    // Shows the menu with its corner at the screen point (x, y) and returns
    // when it closes (the chosen item clicked).
    virtual void Popup(int x, int y);

    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

protected:
    HMENU CreateRootHandle() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool autoPopup_ = true;
    TPopupAlignment alignment_ = paLeft;
    TComponent* popupComponent_ = nullptr;
    TPoint popupPoint_{};
};

// "&" markers removed ("&&" kept as one "&"), and the accelerator
// character of a caption (0 when it has none).
std::wstring StripHotkey(const std::wstring& text);
wchar_t GetHotkey(const std::wstring& text);
// Measures or draws an owner-drawn menu entry (WM_MEASUREITEM or
// WM_DRAWITEM of a menu): true when message was one for an item of ours.
bool MenuOwnerDrawMessage(TMessage& message);

// Whether key is the accelerator character of caption (without regard to
// case).
bool IsAccel(wchar_t key, const std::wstring& caption);
