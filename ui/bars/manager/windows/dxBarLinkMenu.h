// The link menu of customizing mode: a right click on an entry of a toolbar
// or menu while customizing opens a popup whose entries reset, delete,
// rename or restyle the link and its selected companions. Which entries
// appear follows the actions the selection allows and the design helper
// registered for the class of the bar window; at design time the registered
// editors add entries that put new items at the link. Helpers and editors
// are classes: their operations are asked of a short-lived instance made
// from the registered class.
//
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "ui/bars/manager/model/dxBarSelection.h"

#include <string>

class TdxBarItemLink;
class TdxBarItemLinks;

// The customizing actions, by bit number of a TdxBarCustomizingActions set.
enum TdxBarCustomizingAction : int {
    caReset,
    caDelete,
    caDeleteItem,
    caDeleteLink,
    caSelectLink,
    caName,
    caPaintStyle,
    caPosition,
    caViewLevels,
    caButtonGroup,
    caDistributed,
    caBeginGroup,
    caVisible,
    caMostRecentlyUsed,
    caLast = caMostRecentlyUsed
};

inline constexpr TdxBarCustomizingActions dxBarActionBit(int action) {
    return static_cast<TdxBarCustomizingActions>(1u << action);
}

// An entry's Tag: the action in the high word, the value in the low word.
inline constexpr std::intptr_t dxBarActionTag(int action, int value) {
    return (static_cast<std::intptr_t>(action) << 16) | (value & 0xFFFF);
}

// What the link menu of one kind of bar window offers.
class TCustomdxBarControlDesignHelper : public TObject {
    AE_CLASS(TCustomdxBarControlDesignHelper, TObject)
public:
    TCustomdxBarControlDesignHelper() = default;
    // False: the view-level submenu offers only the single-level entries.
    virtual bool IsViewLevelsDetailed() { return false; }
    // Removes the bits of GetUnsupportedActions from actions.
    virtual void RemoveUnsupported(TdxBarCustomizingActions& actions);
    // Appends the editor classes whose entries the menu shows: every
    // editor registered with the design controller.
    virtual void GetEditors(TList* list);
    // Paint styles, position, view levels, button group, distribution and
    // recent use.
    virtual TdxBarCustomizingActions GetUnsupportedActions();
};

// Toolbars allow the paint styles.
class TdxBarControlDesignHelper : public TCustomdxBarControlDesignHelper {
    AE_CLASS(TdxBarControlDesignHelper, TCustomdxBarControlDesignHelper)
public:
    TdxBarControlDesignHelper() = default;
    TdxBarCustomizingActions GetUnsupportedActions() override;
};

// Menus allow "&Most recently used" and add the separator editor.
class TdxBarSubMenuControlDesignHelper : public TCustomdxBarControlDesignHelper {
    AE_CLASS(TdxBarSubMenuControlDesignHelper, TCustomdxBarControlDesignHelper)
public:
    TdxBarSubMenuControlDesignHelper() = default;
    void GetEditors(TList* list) override;
    TdxBarCustomizingActions GetUnsupportedActions() override;
};

// An entry of the link menu that adds a new item at the link (design time).
class TdxBarControlEditor : public TObject {
    AE_CLASS(TdxBarControlEditor, TObject)
public:
    TdxBarControlEditor() = default;
    // The item class a click on the entry captioned caption makes; nil.
    virtual TClass GetItemClass(const std::wstring& caption);
    virtual std::wstring GetCaption() { return std::wstring(); }
    virtual void PrepareEntry(TdxBarItemLink* /*link*/) {}
    // The class of the entry's own item.
    virtual TClass GetEntryClass() { return nullptr; }
    virtual void InitNewItem(TdxBarItemLink* /*link*/, const std::wstring& /*caption*/) {}
    // Adds the entry (GetEntryClass captioned GetCaption) to links and
    // prepares it.
    virtual void AddEntry(TdxBarItemLinks* links);
    // The click of an entry made by this editor class: the item of
    // GetItemClass (sender's caption) is made at the popup link and its
    // control selected.
    void EntryClick(TObject* sender);

protected:
    // The entry clicks through EntryClick, enabled while the manager may
    // add items.
    void PrepareAddingEntry(TdxBarItemLink* link);
};

class TdxAddSubItemEditor : public TdxBarControlEditor {
    AE_CLASS(TdxAddSubItemEditor, TdxBarControlEditor)
public:
    TdxAddSubItemEditor() = default;
    TClass GetItemClass(const std::wstring& caption) override;
    std::wstring GetCaption() override;
    TClass GetEntryClass() override;
    void PrepareEntry(TdxBarItemLink* link) override { PrepareAddingEntry(link); }
};

class TdxAddButtonEditor : public TdxAddSubItemEditor {
    AE_CLASS(TdxAddButtonEditor, TdxAddSubItemEditor)
public:
    TdxAddButtonEditor() = default;
    TClass GetItemClass(const std::wstring& caption) override;
    std::wstring GetCaption() override;
};

class TdxAddLargeButtonEditor : public TdxAddButtonEditor {
    AE_CLASS(TdxAddLargeButtonEditor, TdxAddButtonEditor)
public:
    TdxAddLargeButtonEditor() = default;
    TClass GetItemClass(const std::wstring& caption) override;
    std::wstring GetCaption() override;
};

class TdxAddSeparatorEditor : public TdxAddLargeButtonEditor {
    AE_CLASS(TdxAddSeparatorEditor, TdxAddLargeButtonEditor)
public:
    TdxAddSeparatorEditor() = default;
    TClass GetItemClass(const std::wstring& caption) override;
    std::wstring GetCaption() override;
};

// "Add &Item": a submenu with one entry per item class offered at design
// time.
class TdxItemsEditorEx : public TdxBarControlEditor {
    AE_CLASS(TdxItemsEditorEx, TdxBarControlEditor)
public:
    TdxItemsEditorEx() = default;
    // The class registered under the entry's caption.
    TClass GetItemClass(const std::wstring& caption) override;
    std::wstring GetCaption() override;
    TClass GetEntryClass() override;
    void PrepareEntry(TdxBarItemLink* link) override;
    // One entry per visible registered item class, captioned with its name.
    virtual void FillItemClasses(TdxBarItemLinks* links);
};

// The bar unit's registrations: the four editors and the helpers of the
// toolbar and menu windows.
void dxBarRegisterLinkMenuClasses();
