// The navigation bar's localizable texts and the numbers and names of its
// three screen cursors.
//
// The texts are records whose text is the default (dxCore.h); the unit's
// start registers all 20 with the resource-string repository under the
// product key "Ostravane", and every user reads them through GetResString
// at the moment of use, so a replacement takes effect at its next use.
// Window thread only.
#pragma once

#include "ui/foundation/core/dxCore.h"

#include "platform/controls/controls.h"

#include <array>

// The key the navigation bar's strings are registered under.
inline constexpr const wchar_t* dxNavBarProductKey = L"Ostravane";

// The texts, in the order they are registered.
extern TResStringRec sdxNavigationPaneOverflowPanelCustomizeHint;
extern TResStringRec sdxNavigationPaneMinimizeNavPaneSignHint;
extern TResStringRec sdxNavigationPaneExpandNavPaneSignHint;
extern TResStringRec sdxNavigationPaneCollapseBarHint;
extern TResStringRec sdxNavigationPaneCollapseBar;
extern TResStringRec sdxInvalideGroupControl;
extern TResStringRec sdxInvalidLink;
extern TResStringRec sdxCannotFindView;
extern TResStringRec sdxViewAlreadyExists;
extern TResStringRec sdxNavBarOffice11ShowMoreButtons;
extern TResStringRec sdxNavBarOffice11ShowFewerButtons;
extern TResStringRec sdxNavBarOffice11AddRemoveButtons;
extern TResStringRec sdxNavBarCustomizationCaption;
extern TResStringRec sdxNavBarNewGroupCaption;
extern TResStringRec sdxNavBarNewGroupsCaption;
extern TResStringRec sdxNavBarNewItemsCaption;
extern TResStringRec sdxNavBarAddGroup;
extern TResStringRec sdxNavBarDelete;
extern TResStringRec sdxNavBarExpandAll;
extern TResStringRec sdxNavBarCollapseAll;

// The screen-cursor slots of the drag, drag-copy and link cursors (TScreen's
// cursor table), filled from the program's cursor resources
// "dxNavBarDragCursor", "dxNavBarDragCopyCursor" and "dxNavBarLinksCursor".
inline constexpr TCursor dxNavBarDragCursor = -1120;
inline constexpr TCursor dxNavBarDragCopyCursor = -1119;
inline constexpr TCursor dxNavBarLinksCursor = -1118;

// A cursor slot with its identifier name.
struct TdxNavBarCursorName {
    TCursor Cursor;
    const wchar_t* Name;
};
// The three cursors by slot: "dxcrDrag", "dxcrDragCopy", "dxcrLinks".
extern const std::array<TdxNavBarCursorName, 3> dxNavBarCursorNames;

// Start: the product "Ostravane" registered with its 20 texts. End: it is
// unregistered.
void StartNavBarConstsUnit();
void FinishNavBarConstsUnit();
