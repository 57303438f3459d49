// The bar manager's texts: every caption, menu text and message it shows,
// each a localizable string of the resource-string repository (dxCore.h),
// registered under the product "Varnholt" while the texts' unit runs. Code
// reads a text through GetResString (cxClasses.h) at the moment of use, so a
// replacement registered with the repository takes effect at the next use.
// Texts stand as they are shown, blanks at either end included ("The place
// for the " is followed by a control's name). Window thread only.
#pragma once

#include "ui/foundation/core/dxCore.h"

// The key the texts are registered under.
inline constexpr const wchar_t* dxBarProductName = L"Varnholt";

// The texts, identifier and English text, in the order of registration.
#define DX_BAR_TEXTS(TEXT) \
    TEXT(dxSBAR_LOOKUPDIALOGCAPTION, L"Select value") \
    TEXT(dxSBAR_LOOKUPDIALOGOK, L"OK") \
    TEXT(dxSBAR_LOOKUPDIALOGCANCEL, L"Cancel") \
    TEXT(dxSBAR_DIALOGOK, L"OK") \
    TEXT(dxSBAR_DIALOGCANCEL, L"Cancel") \
    TEXT(dxSBAR_COLOR_STR_0, L"Black") \
    TEXT(dxSBAR_COLOR_STR_1, L"Maroon") \
    TEXT(dxSBAR_COLOR_STR_2, L"Green") \
    TEXT(dxSBAR_COLOR_STR_3, L"Olive") \
    TEXT(dxSBAR_COLOR_STR_4, L"Navy") \
    TEXT(dxSBAR_COLOR_STR_5, L"Purple") \
    TEXT(dxSBAR_COLOR_STR_6, L"Teal") \
    TEXT(dxSBAR_COLOR_STR_7, L"Gray") \
    TEXT(dxSBAR_COLOR_STR_8, L"Silver") \
    TEXT(dxSBAR_COLOR_STR_9, L"Red") \
    TEXT(dxSBAR_COLOR_STR_10, L"Lime") \
    TEXT(dxSBAR_COLOR_STR_11, L"Yellow") \
    TEXT(dxSBAR_COLOR_STR_12, L"Blue") \
    TEXT(dxSBAR_COLOR_STR_13, L"Fuchsia") \
    TEXT(dxSBAR_COLOR_STR_14, L"Aqua") \
    TEXT(dxSBAR_COLOR_STR_15, L"White") \
    TEXT(dxSBAR_COLORAUTOTEXT, L"(automatic)") \
    TEXT(dxSBAR_COLORCUSTOMTEXT, L"(custom)") \
    TEXT(dxSBAR_DATETODAY, L"Today") \
    TEXT(dxSBAR_DATECLEAR, L"Clear") \
    TEXT(dxSBAR_DATEDIALOGCAPTION, L"Select the date") \
    TEXT(dxSBAR_TREEVIEWDIALOGCAPTION, L"Select item") \
    TEXT(dxSBAR_IMAGEDIALOGCAPTION, L"Select item") \
    TEXT(dxSBAR_IMAGEINDEX, L"Image Index") \
    TEXT(dxSBAR_IMAGETEXT, L"Text") \
    TEXT(dxSBAR_PLACEFORCONTROL, L"The place for the ") \
    TEXT(dxSBAR_CANTASSIGNCONTROL, L"You cannot assign the same control to more than one TdxBarControlContainerItem") \
    TEXT(dxSBAR_CXEDITVALUEDIALOGCAPTION, L"Enter value") \
    TEXT(dxSBAR_WANTTORESETTOOLBAR, L"Are you sure you want to reset the changes made to the '%s' toolbar?") \
    TEXT(dxSBAR_WANTTORESETUSAGEDATA, L"This will delete the record of the commands you've used in this application and restore the default set of visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you want to proceed?") \
    TEXT(dxSBAR_BARMANAGERMORETHANONE, L"A control should contain only a single TdxBarManager") \
    TEXT(dxSBAR_BARMANAGERBADOWNER, L"TdxBarManager should have TWinControl as its Owner") \
    TEXT(dxSBAR_NOBARMANAGERS, L"There are no TdxBarManagers available") \
    TEXT(dxSBAR_WANTTODELETETOOLBAR, L"Are you sure you want to delete the '%s' toolbar?") \
    TEXT(dxSBAR_WANTTODELETETOOLBARS, L"Are you sure you want to delete selected toolbars?") \
    TEXT(dxSBAR_WANTTODELETECATEGORY, L"Are you sure you want to delete the '%s' category?") \
    TEXT(dxSBAR_WANTTOCLEARCOMMANDS, L"Are you sure you want to delete all commands in the '%s' category?") \
    TEXT(dxSBAR_RECURSIVEMENUS, L"You cannot create recursive menus") \
    TEXT(dxSBAR_COMMANDNAMECANNOTBEBLANK, L"A command name cannot be blank. Please enter a name.") \
    TEXT(dxSBAR_TOOLBAREXISTS, L"A toolbar named '%s' already exists. Type another name.") \
    TEXT(dxSBAR_RECURSIVEGROUPS, L"You cannot create recursive groups") \
    TEXT(dxSBAR_WANTTODELETECOMPLEXITEM, L"One of the selected objects is an item which has several links. Are you sure you want to delete these links?") \
    TEXT(dxSBAR_CANTPLACEQUICKACCESSGROUPBUTTON, L"You can place TdxRibbonQuickAccessGroupButton only on TdxRibbonQuickAccessToolbar") \
    TEXT(dxSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON, L"Quick Access Group Button's Toolbar is not docked in the Ribbon") \
    TEXT(dxSBAR_QUICKACCESSALREADYHASGROUPBUTTON, L"The Quick Access Toolbar already contains GroupButton with the same toolbar") \
    TEXT(dxSBAR_CANTPLACESEPARATOR, L"A separator item cannot be placed on the specified toolbar") \
    TEXT(dxSBAR_CANTPLACERIBBONGALLERY, L"You can place TdxRibbonGalleryItem into a submenu or Ribbon control") \
    TEXT(dxSBAR_CANTPLACESKINCHOOSERGALLERY, L"You can place TdxSkinChooserGalleryItem into a submenu or Ribbon control") \
    TEXT(dxSBAR_CANTMERGEBARMANAGER, L"You cannot merge with the specified bar manager") \
    TEXT(dxSBAR_CANTMERGETOOLBAR, L"You cannot merge with the specified toolbar") \
    TEXT(dxSBAR_CANTMERGEWITHMERGEDTOOLBAR, L"You cannot merge a toolbar with a toolbar that is already merged") \
    TEXT(dxSBAR_CANTUNMERGETOOLBAR, L"You cannot unmerge the specified toolbar") \
    TEXT(dxSBAR_ONEOFTOOLBARSALREADYMERGED, L"One of the toolbars of the specified bar manager is already merged") \
    TEXT(dxSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS, L"One of the toolbars of the specified bar manager has merged toolbars") \
    TEXT(dxSBAR_TOOLBARHASMERGEDTOOLBARS, L"The '%s' toolbar has merged toolbars") \
    TEXT(dxSBAR_TOOLBARSALREADYMERGED, L"The '%s' toolbar is already merged with the '%s' toolbar") \
    TEXT(dxSBAR_TOOLBARSARENOTMERGED, L"The '%s' toolbar is not merged with the '%s' toolbar") \
    TEXT(dxSBAR_RIBBONCANTMERGE, L"You cannot merge with the specified Ribbon") \
    TEXT(dxSBAR_RIBBONCANTMERGETAB, L"You cannot merge with the specified Ribbon tab") \
    TEXT(dxSBAR_RIBBONCANTMERGEWITHOUTBARMANAGER, L"You cannot merge Ribbons with no bar managers specified") \
    TEXT(dxSBAR_RIBBONCANTUNMERGE, L"You cannot unmerge the specified Ribbon") \
    TEXT(dxSBAR_RIBBONCANTUNMERGETAB, L"You cannot unmerge the specified Ribbon tab") \
    TEXT(dxSBAR_RIBBONONEOFTABGROUPSALREADYMERGED, L"One of the Ribbon tab groups of the specified Ribbon tab is already merged") \
    TEXT(dxSBAR_RIBBONSARENOTMERGED, L"The '%s' Ribbon is not merged with the '%s' Ribbon") \
    TEXT(dxSBAR_RIBBONTABSARENOTMERGED, L"The '%s' Ribbon tab is not merged with the '%s' Ribbon tab") \
    TEXT(dxSBAR_RIBBON_MINIMIZERIBBON, L"Collapse the Ribbon") \
    TEXT(dxSBAR_RIBBON_RESTORERIBBON, L"Expand the Ribbon") \
    TEXT(dxSBAR_RIBBON_PINRIBBON, L"Pin the Ribbon") \
    TEXT(dxSBAR_RIBBONFORM_CLOSE, L"Close") \
    TEXT(dxSBAR_RIBBONFORM_HELP, L"Help") \
    TEXT(dxSBAR_RIBBONFORM_FULLSCREEN, L"Full Screen Mode") \
    TEXT(dxSBAR_RIBBONFORM_MAXIMIZE, L"Maximize") \
    TEXT(dxSBAR_RIBBONFORM_MINIMIZE, L"Minimize") \
    TEXT(dxSBAR_RIBBONFORM_RESTOREDOWN, L"Restore Down") \
    TEXT(dxSBAR_RIBBONFORM_RESTOREUP, L"Restore Up") \
    TEXT(dxSBAR_DEFAULTCATEGORYNAME, L"Default") \
    TEXT(dxSBAR_NEWBUTTONCAPTION, L"New Button") \
    TEXT(dxSBAR_NEWITEMCAPTION, L"New Item") \
    TEXT(dxSBAR_NEWRIBBONGALLERYITEMCAPTION, L"New Gallery") \
    TEXT(dxSBAR_NEWSEPARATORCAPTION, L"New Separator") \
    TEXT(dxSBAR_NEWSUBITEMCAPTION, L"New SubItem") \
    TEXT(dxSBAR_CP_ADDSUBITEM, L"Add &SubItem") \
    TEXT(dxSBAR_CP_ADDBUTTON, L"Add &Button") \
    TEXT(dxSBAR_CP_ADDLARGEBUTTON, L"Add L&argeButton") \
    TEXT(dxSBAR_CP_ADDSEPARATOR, L"Add &Separator") \
    TEXT(dxSBAR_CP_ADDDXITEM, L"Add &Item") \
    TEXT(dxSBAR_CP_ADDCXITEM, L"Add &cxEditItem") \
    TEXT(dxSBAR_CP_ADDGROUPBUTTON, L"Add Gro&upButton") \
    TEXT(dxSBAR_CP_DELETEITEM, L"Delete Item") \
    TEXT(dxSBAR_CP_DELETELINK, L"Delete Link") \
    TEXT(dxSBAR_CP_RESET, L"&Reset") \
    TEXT(dxSBAR_CP_DELETE, L"&Delete") \
    TEXT(dxSBAR_CP_NAME, L"&Name:") \
    TEXT(dxSBAR_CP_CAPTION, L"&Caption:") \
    TEXT(dxSBAR_CP_BUTTONPAINTSTYLEMENU, L"Button Paint &Style") \
    TEXT(dxSBAR_CP_DEFAULTSTYLE, L"Defa&ult style") \
    TEXT(dxSBAR_CP_TEXTONLYALWAYS, L"&Text Only (Always)") \
    TEXT(dxSBAR_CP_TEXTONLYINMENUS, L"Text &Only (in Menus)") \
    TEXT(dxSBAR_CP_IMAGEANDTEXT, L"Image &and Text") \
    TEXT(dxSBAR_CP_BEGINAGROUP, L"Begin a &Group") \
    TEXT(dxSBAR_CP_VISIBLE, L"&Visible") \
    TEXT(dxSBAR_CP_MOSTRECENTLYUSED, L"&Most recently used") \
    TEXT(dxSBAR_CP_DISTRIBUTED, L"Dis&tributed") \
    TEXT(dxSBAR_CP_POSITIONMENU, L"&Position") \
    TEXT(dxSBAR_CP_VIEWLEVELSMENU, L"View&Levels") \
    TEXT(dxSBAR_CP_ALLVIEWLEVELS, L"All") \
    TEXT(dxSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX, L" ONLY") \
    TEXT(dxSBAR_CP_BUTTONGROUPMENU, L"ButtonG&roup") \
    TEXT(dxSBAR_CP_BUTTONGROUP, L"Group") \
    TEXT(dxSBAR_CP_BUTTONUNGROUP, L"Ungroup") \
    TEXT(dxSBAR_ADDEX, L"Add...") \
    TEXT(dxSBAR_RENAMEEX, L"Rename...") \
    TEXT(dxSBAR_DELETE, L"Delete") \
    TEXT(dxSBAR_CLEAR, L"Clear") \
    TEXT(dxSBAR_VISIBLE, L"Visible") \
    TEXT(dxSBAR_OK, L"OK") \
    TEXT(dxSBAR_CANCEL, L"Cancel") \
    TEXT(dxSBAR_SUBMENUEDITOR, L"SubMenu Editor...") \
    TEXT(dxSBAR_SUBMENUEDITORCAPTION, L"Varnholt SubMenu Editor") \
    TEXT(dxSBAR_INSERTEX, L"Insert...") \
    TEXT(dxSBAR_MOVEUP, L"Move Up") \
    TEXT(dxSBAR_MOVEDOWN, L"Move Down") \
    TEXT(dxSBAR_POPUPMENUEDITOR, L"PopupMenu Editor...") \
    TEXT(dxSBAR_TABSHEET1, L" Toolbars ") \
    TEXT(dxSBAR_TABSHEET2, L" Commands ") \
    TEXT(dxSBAR_TABSHEET3, L" Options ") \
    TEXT(dxSBAR_TOOLBARS, L"Toolb&ars:") \
    TEXT(dxSBAR_TNEW, L"&New...") \
    TEXT(dxSBAR_TRENAME, L"R&ename...") \
    TEXT(dxSBAR_TDELETE, L"&Delete") \
    TEXT(dxSBAR_TRESET, L"&Reset...") \
    TEXT(dxSBAR_CLOSE, L"Close") \
    TEXT(dxSBAR_CAPTION, L"Customize") \
    TEXT(dxSBAR_CATEGORIES, L"Cate&gories:") \
    TEXT(dxSBAR_COMMANDS, L"Comman&ds:") \
    TEXT(dxSBAR_DESCRIPTION, L"Description  ") \
    TEXT(dxSBAR_MDIMINIMIZE, L"Minimize Window") \
    TEXT(dxSBAR_MDIRESTORE, L"Restore Window") \
    TEXT(dxSBAR_MDICLOSE, L"Close Window") \
    TEXT(dxSBAR_CUSTOMIZE, L"&Customize...") \
    TEXT(dxSBAR_ADDREMOVEBUTTONS, L"&Add or Remove Buttons") \
    TEXT(dxSBAR_MOREBUTTONS, L"More Buttons") \
    TEXT(dxSBAR_RESETTOOLBAR, L"&Reset Toolbar") \
    TEXT(dxSBAR_EXPAND, L"Expand (Ctrl-Down)") \
    TEXT(dxSBAR_DRAGTOMAKEMENUFLOAT, L"Drag to make this menu float") \
    TEXT(dxSBAR_MORECOMMANDS, L"&More Commands...") \
    TEXT(dxSBAR_SHOWBELOWRIBBON, L"&Show Quick Access Toolbar Below the Ribbon") \
    TEXT(dxSBAR_SHOWABOVERIBBON, L"&Show Quick Access Toolbar Above the Ribbon") \
    TEXT(dxSBAR_MINIMIZERIBBON, L"Mi&nimize the Ribbon") \
    TEXT(dxSBAR_ADDTOQAT, L"&Add to Quick Access Toolbar") \
    TEXT(dxSBAR_ADDTOQATITEMNAME, L"&Add %s to Quick Access Toolbar") \
    TEXT(dxSBAR_REMOVEFROMQAT, L"&Remove from Quick Access Toolbar") \
    TEXT(dxSBAR_CUSTOMIZEQAT, L"Customize Quick Access Toolbar") \
    TEXT(dxSBAR_ADDGALLERYNAME, L"Gallery") \
    TEXT(dxSBAR_SHOWALLGALLERYGROUPS, L"Show all groups") \
    TEXT(dxSBAR_HIDEALLGALLERYGROUPS, L"Hide all groups") \
    TEXT(dxSBAR_CLEARGALLERYFILTER, L"Clear filter") \
    TEXT(dxSBAR_GALLERYEMPTYFILTERCAPTION, L"<empty>") \
    TEXT(dxSBAR_PIN, L"Pin this item to the list") \
    TEXT(dxSBAR_UNPIN, L"Unpin this item from the list") \
    TEXT(dxSBAR_TOOLBARNEWNAME, L"Custom ") \
    TEXT(dxSBAR_CATEGORYADD, L"Add Category") \
    TEXT(dxSBAR_CATEGORYINSERT, L"Insert Category") \
    TEXT(dxSBAR_CATEGORYRENAME, L"Rename Category") \
    TEXT(dxSBAR_TOOLBARADD, L"Add Toolbar") \
    TEXT(dxSBAR_TOOLBARRENAME, L"Rename Toolbar") \
    TEXT(dxSBAR_CATEGORYNAME, L"&Category name:") \
    TEXT(dxSBAR_TOOLBARNAME, L"&Toolbar name:") \
    TEXT(dxSBAR_CUSTOMIZINGFORM, L"Customization Form...") \
    TEXT(dxSBAR_MODIFY, L"... modify") \
    TEXT(dxSBAR_PERSMENUSANDTOOLBARS, L"Personalized Menus and Toolbars  ") \
    TEXT(dxSBAR_MENUSSHOWRECENTITEMS, L"Me&nus show recently used commands first") \
    TEXT(dxSBAR_SHOWFULLMENUSAFTERDELAY, L"Show f&ull menus after a short delay") \
    TEXT(dxSBAR_RESETUSAGEDATA, L"&Reset my usage data") \
    TEXT(dxSBAR_OTHEROPTIONS, L"Other  ") \
    TEXT(dxSBAR_LARGEICONS, L"&Large icons") \
    TEXT(dxSBAR_HINTOPT1, L"Show Tool&Tips on toolbars") \
    TEXT(dxSBAR_HINTOPT2, L"Show s&hortcut keys in ToolTips") \
    TEXT(dxSBAR_MENUANIMATIONS, L"&Menu animations:") \
    TEXT(dxSBAR_MENUANIM1, L"(None)") \
    TEXT(dxSBAR_MENUANIM2, L"Random") \
    TEXT(dxSBAR_MENUANIM3, L"Unfold") \
    TEXT(dxSBAR_MENUANIM4, L"Slide") \
    TEXT(dxSBAR_MENUANIM5, L"Fade") \
    TEXT(dxSBAR_CANTFINDBARMANAGERFORSTATUSBAR, L"A bar manager cannot be found for the status bar") \
    TEXT(dxSBAR_BUTTONDEFAULTACTIONDESCRIPTION, L"Press") \
    TEXT(SBlob, L"(Blob)") \
    TEXT(dxSBAR_APPMENUOUTSIDERIBBON, L"The Application Menu cannot be displayed outside the Ribbon") \
    TEXT(dxSBAR_GDIPLUSNEEDED, L"%s requires the Microsoft GDI+ library to be installed") \
    TEXT(dxSBAR_RIBBONMORETHANONE, L"There should be only one %s instance on the form") \
    TEXT(dxSBAR_RIBBONBADOWNER, L"%s should have TCustomForm as its Owner") \
    TEXT(dxSBAR_RIBBONBADPARENT, L"%s should have TCustomForm as its Parent") \
    TEXT(dxSBAR_RIBBONADDTAB, L"Add Tab") \
    TEXT(dxSBAR_RIBBONDELETETAB, L"Delete Tab") \
    TEXT(dxSBAR_RIBBONADDEMPTYGROUP, L"Add Empty Group") \
    TEXT(dxSBAR_RIBBONADDGROUPWITHTOOLBAR, L"Add Group With Toolbar") \
    TEXT(dxSBAR_RIBBONDELETEGROUP, L"Delete Group") \
    TEXT(dxSBAR_ACCESSIBILITY_RIBBONNAME, L"Ribbon") \
    TEXT(dxSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME, L"Ribbon Tabs")

// The list above is expanded several times, each time with a different macro passed as TEXT: here
// to declare the strings, below to count them, and in dxBarStrs.cpp to define and register them. A
// new entry therefore needs adding only to the list. Each entry but the last must end with a
// backslash directly before the line break, or the list stops there. A line comment inside it
// would swallow the entries that follow, because continued lines are joined before comments are
// removed.
#define DX_BAR_DECLARE_TEXT(name, text) extern TResStringRec name;
// Each entry becomes a declaration such as extern TResStringRec dxSBAR_OK; and the text argument
// is dropped, since the English text belongs to the one definition in dxBarStrs.cpp. The names are
// global, including SBlob, which lacks the prefix the other entries carry, so an entry must not
// clash with another global name. The identifier is also turned into the string the text is
// registered under, so renaming an entry changes its key in the repository as well as the name
// that code uses.
DX_BAR_TEXTS(DX_BAR_DECLARE_TEXT)
#undef DX_BAR_DECLARE_TEXT

#define DX_BAR_COUNT_TEXT(name, text) +1
inline constexpr int dxBarTextCount = 0 DX_BAR_TEXTS(DX_BAR_COUNT_TEXT);
#undef DX_BAR_COUNT_TEXT

// The texts' unit, with its own start count: the first start registers the
// product with every text, in the order above; further starts only count.
// Each finish counts back, and the one that balances the first start
// unregisters the product.
void StartBarTextsUnit();
// Call this once for each StartBarTextsUnit, and never ahead of it. The counter runs downward: the
// first start takes it from 0 to -1 and registers, a second takes it to -2; the first finish
// brings it back to -1 without further effect, and the next one finds -1, unregisters and leaves
// 0, so that a later start registers again. A finish without a start would leave the counter at 1,
// and the next start would then not register. The counter is a plain int with no locking, which is
// why starts and finishes must stay on one thread.
void FinishBarTextsUnit();
