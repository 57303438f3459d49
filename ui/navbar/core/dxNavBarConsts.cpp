/*
 * Defines the navigation bar's text records and cursor names and makes the texts known to the
 * resource-string repository. StartNavBarConstsUnit hands the repository a function that adds each
 * record under its identifier, and FinishNavBarConstsUnit withdraws the product by the same key.
 * The repository is given the records' addresses, not copies of their text, so the records are
 * globals that live as long as the program.
 */
#include "ui/navbar/core/dxNavBarConsts.h"

TResStringRec sdxNavigationPaneOverflowPanelCustomizeHint{L"Configure buttons"};
TResStringRec sdxNavigationPaneMinimizeNavPaneSignHint{L"Minimize Navigation Pane"};
TResStringRec sdxNavigationPaneExpandNavPaneSignHint{L"Expand Navigation Pane"};
TResStringRec sdxNavigationPaneCollapseBarHint{L"Click to expand Navigation Pane"};
TResStringRec sdxNavigationPaneCollapseBar{L"Navigation Pane"};
TResStringRec sdxInvalideGroupControl{L"Invalid the TdxNavBarGroupControl parent or group."};
// The first %s takes the item and the second the group, so a replacement text must keep both in
// this order.
TResStringRec sdxInvalidLink{
    L"You cannot create a link to the '%s' item within the '%s' group because they belong to different NavBar "
    L"controls"};
// The %d takes the view's ID; a replacement text has to keep it.
TResStringRec sdxCannotFindView{L"Cannot find view with ID = %d."};
// Raised by TdxNavBarViewsFactory::RegisterView, which passes the refused ID for %d.
TResStringRec sdxViewAlreadyExists{L"ID of view = %d is already exists."};
// By the Windows menu convention the letter after & is the access key, here M. It must not clash
// with the others in the same menu.
TResStringRec sdxNavBarOffice11ShowMoreButtons{L"Show &More Buttons"};
TResStringRec sdxNavBarOffice11ShowFewerButtons{L"Show &Fewer Buttons"};
TResStringRec sdxNavBarOffice11AddRemoveButtons{L"&Add or Remove Buttons"};
TResStringRec sdxNavBarCustomizationCaption{L"Customization"};
TResStringRec sdxNavBarNewGroupCaption{L"New Group"};
TResStringRec sdxNavBarNewGroupsCaption{L"Groups and links:"};
TResStringRec sdxNavBarNewItemsCaption{L"Items:"};
TResStringRec sdxNavBarAddGroup{L"Add Group"};
TResStringRec sdxNavBarDelete{L"Delete"};
TResStringRec sdxNavBarExpandAll{L"Expand All"};
TResStringRec sdxNavBarCollapseAll{L"Collapse All"};

// Pairs each slot number with its identifier as text; the array size of 3 is repeated in the
// header's declaration.
const std::array<TdxNavBarCursorName, 3> dxNavBarCursorNames{{
    {dxNavBarDragCursor, L"dxcrDrag"},
    {dxNavBarDragCopyCursor, L"dxcrDragCopy"},
    {dxNavBarLinksCursor, L"dxcrLinks"},
}};

namespace {

// Each name must be spelled exactly like its record, as it is the key the text is added under. A
// new text needs its definition, its extern declaration in the header and a line here.
void AddNavBarResourceStrings(TdxProductResourceStrings* product) {
    product->Add(L"sdxNavigationPaneOverflowPanelCustomizeHint", &sdxNavigationPaneOverflowPanelCustomizeHint);
    product->Add(L"sdxNavigationPaneMinimizeNavPaneSignHint", &sdxNavigationPaneMinimizeNavPaneSignHint);
    product->Add(L"sdxNavigationPaneExpandNavPaneSignHint", &sdxNavigationPaneExpandNavPaneSignHint);
    product->Add(L"sdxNavigationPaneCollapseBarHint", &sdxNavigationPaneCollapseBarHint);
    product->Add(L"sdxNavigationPaneCollapseBar", &sdxNavigationPaneCollapseBar);
    product->Add(L"sdxInvalideGroupControl", &sdxInvalideGroupControl);
    product->Add(L"sdxInvalidLink", &sdxInvalidLink);
    product->Add(L"sdxCannotFindView", &sdxCannotFindView);
    product->Add(L"sdxViewAlreadyExists", &sdxViewAlreadyExists);
    product->Add(L"sdxNavBarOffice11ShowMoreButtons", &sdxNavBarOffice11ShowMoreButtons);
    product->Add(L"sdxNavBarOffice11ShowFewerButtons", &sdxNavBarOffice11ShowFewerButtons);
    product->Add(L"sdxNavBarOffice11AddRemoveButtons", &sdxNavBarOffice11AddRemoveButtons);
    product->Add(L"sdxNavBarCustomizationCaption", &sdxNavBarCustomizationCaption);
    product->Add(L"sdxNavBarNewGroupCaption", &sdxNavBarNewGroupCaption);
    product->Add(L"sdxNavBarNewGroupsCaption", &sdxNavBarNewGroupsCaption);
    product->Add(L"sdxNavBarNewItemsCaption", &sdxNavBarNewItemsCaption);
    product->Add(L"sdxNavBarAddGroup", &sdxNavBarAddGroup);
    product->Add(L"sdxNavBarDelete", &sdxNavBarDelete);
    product->Add(L"sdxNavBarExpandAll", &sdxNavBarExpandAll);
    product->Add(L"sdxNavBarCollapseAll", &sdxNavBarCollapseAll);
}

}  // namespace

void StartNavBarConstsUnit() {
    ResourceStringsRepositoryInstance()->RegisterProduct(dxNavBarProductKey, AddNavBarResourceStrings);
}

// Must use the key given at the start, or the product would stay registered.
void FinishNavBarConstsUnit() { ResourceStringsRepositoryInstance()->UnregisterProduct(dxNavBarProductKey); }
