// The submenu editor: a floating caption bar under which the menu of a
// sub-item (or any link collection of a menu) stays open for editing while
// a form is designed. One editor exists at a time. Window thread only.
#pragma once

#include "platform/controls/forms.h"

class TdxBarItemLinks;
class TCustomdxBarControl;

class TdxBarSubMenuEditor : public TForm {
    AE_CLASS(TdxBarSubMenuEditor, TForm)
public:
    explicit TdxBarSubMenuEditor(TComponent* owner);
    ~TdxBarSubMenuEditor() override;

    TdxBarItemLinks* ItemLinks() const { return itemLinks_; }
    // Another collection to edit: its menu window replaces the old one's,
    // and its owner component is watched (freeing it clears the links).
    // Nil closes the editor: released when it has a window, freed
    // otherwise; nothing while it is being destroyed.
    void SetItemLinks(TdxBarItemLinks* value);
    TComponent* EditedOwner() const { return editedOwner_; }
    // The width of the menu window, to which the editor's width is held
    // while that window exists.
    int MenuWindowWidth() const { return menuWindowWidth_; }
    // The menu window of the edited links, or nil.
    TCustomdxBarControl* MenuWindow() const;

    // Opens the links' menu window under the editor when it is not open
    // (unless the manager is dragging an item the links refuse) and takes
    // its width.
    void FormActivate();
    // Closes the menu window of the edited links, when open.
    void CloseMenuWindow();

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void DoShow() override;
    void DoDestroy() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The menu window goes to the editor's left edge, right under it.
    void PlaceMenuWindow(bool show);
    // Released (freed without a window); the editor is no longer the open one.
    void CloseEditor();

    TdxBarItemLinks* itemLinks_ = nullptr;
    TComponent* editedOwner_ = nullptr;
    int menuWindowWidth_ = 0;
};

// The open submenu editor, or nil.
TdxBarSubMenuEditor* dxBarSubMenuEditor();
// Starts customizing with the links' manager (the Customize dialog shows
// its Commands page) and shows the editor for itemLinks, the open editor
// taking the new links when there is one.
void dxBarShowSubMenuEditor(TdxBarItemLinks* itemLinks);

// The unit's start (nothing to do: the Customize dialog's unit registers
// the lower wings' way to the editor's window and links) and end (the editor
// freed).
void StartBarSubMenuEditorUnit();
void FinishBarSubMenuEditorUnit();
