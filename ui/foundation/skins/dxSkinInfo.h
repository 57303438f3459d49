// The lookup cache of a skin for the painters: every control group,
// element, colour and property they may need is looked up once, in a fixed
// order, and kept in a field named after what it looks up (with its area in
// front where a name occurs in several groups). A missing group is added to
// the skin and a missing element replaced by a placeholder that draws a red
// cross, so that a painter always has something to draw. The cache resolves
// again whenever the skin reports a change made by others; its own
// additions are made inside one update of the skin and do not resolve it
// again.
#pragma once

#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/skins/dxSkinsCore.h"

#include <array>
#include <functional>
#include <string>

// The kinds of cached lookup in the tables below: the type of the field a
// row declares, what it holds before its lookup (the answer for a missing
// skin, group or element, too), and the lookup that fills it,
// TdxSkinInfo::Get<kind>.
template <class T, T Initial>
struct TdxSkinInfoKind {
    using Type = T;
    // Used as the field's initializer in the class, so a field has a defined value before the
    // constructor body runs; an info made with nullptr never resolves and relies on this. Colour
    // values start as clDefault and not 0, because 0 is black and could not be told from a real
    // colour. Color and SkinColor share type and default but differ in the lookup they name. For
    // IntegerValue the default stands here and again as the last argument of each row; keep the
    // two equal, or a field would differ before and after a resolve without a skin.
    static constexpr T Default = Initial;
};
namespace dxSkinInfoKinds {
using Group = TdxSkinInfoKind<TdxSkinControlGroup*, nullptr>;
using Element = TdxSkinInfoKind<TdxSkinElement*, nullptr>;
using Color = TdxSkinInfoKind<TdxSkinColor*, nullptr>;
using SkinColor = TdxSkinInfoKind<TdxSkinColor*, nullptr>;
using BoolProperty = TdxSkinInfoKind<TdxSkinBooleanProperty*, nullptr>;
using RectProperty = TdxSkinInfoKind<TdxSkinRectProperty*, nullptr>;
using IntegerValue = TdxSkinInfoKind<int, 0>;
using BoolValue = TdxSkinInfoKind<bool, false>;
using ColorValue = TdxSkinInfoKind<TColor, clDefault>;
using ElementTextColor = TdxSkinInfoKind<TColor, clDefault>;
}  // namespace dxSkinInfoKinds

// The cached lookups of the info, step by step, each listed once: a row
// K(kind, field, arguments) declares the field (DX_SKIN_INFO_FIELD, in the
// class) and fills it with Get<kind>(arguments) (DX_SKIN_INFO_LOOKUP, in
// ResolveAll), in the order of the rows. The steps' other lookups (arrays,
// derived values, the scroll infos) are written out in ResolveAll, between
// the tables they come between.
#define DX_SKIN_INFO_FIELD(kind, field, ...) dxSkinInfoKinds::kind::Type field = dxSkinInfoKinds::kind::Default;

// 1. Groups.
#define DX_SKIN_INFO_GROUPS(K)                       \
    K(Group, GroupBars, L"Bars")                     \
    K(Group, GroupCommon, L"Common")                 \
    K(Group, GroupDocking, L"Docking")               \
    K(Group, GroupEditors, L"Editors")               \
    K(Group, GroupRibbon, L"Ribbon")                 \
    K(Group, GroupForm, L"Form")                     \
    K(Group, GroupGrid, L"Grid")                     \
    K(Group, GroupPageControl, L"PageControl")       \
    K(Group, GroupTileControl, L"TileControl")       \
    K(Group, GroupScheduler, L"Scheduler")           \
    K(Group, GroupVerticalGrid, L"VerticalGrid")     \
    K(Group, GroupNavBar, L"NavBar")                 \
    K(Group, GroupNavPane, L"NavPane")               \
    K(Group, GroupPrintingSystem, L"PrintingSystem")

// 2. Alert window.
#define DX_SKIN_INFO_ALERT_WINDOW(K)                                                                     \
    K(Element, AlertWindow, GroupCommon, L"AlertWindow", true)                                           \
    K(Element, AlertWindowButton, GroupCommon, L"AlertWindowButton", true)                               \
    K(Element, AlertWindowButtonGlyphs, GroupCommon, L"AlertWindowButtonGlyphs", true)                   \
    K(Element, AlertWindowCaption, GroupCommon, L"AlertWindowCaption", true)                             \
    K(IntegerValue, AlertWindowCornerRadius, AlertWindow, L"CornerRadius", 0)                            \
    K(Element, AlertWindowNavigationPanel, GroupCommon, L"AlertWindowNavigationPanel", true)             \
    K(Element, AlertWindowNavigationPanelButton, GroupCommon, L"AlertWindowNavigationPanelButton", true)

// 3. Bars.
#define DX_SKIN_INFO_BARS(K)                                                                   \
    K(Element, Bar, GroupBars, L"Bar", true)                                                   \
    K(Element, BarCustomize, GroupBars, L"BarCustomize", true)                                 \
    K(Element, BarCustomizeVertical, GroupBars, L"BarCustomizeVertical", true)                 \
    K(Element, BarDragGrip, GroupBars, L"BarDragGrip", true)                                   \
    K(Element, BarDragGripVertical, GroupBars, L"BarDragGripVertical", true)                   \
    K(Element, BarMDIButtonClose, GroupBars, L"MDIButtonClose", true)                          \
    K(Element, BarMDIButtonMinimize, GroupBars, L"MDIButtonMinimize", true)                    \
    K(Element, BarMDIButtonRestore, GroupBars, L"MDIButtonRestore", true)                      \
    K(Element, BarSeparator, GroupBars, L"BarSeparator", true)                                 \
    K(Element, BarVertical, GroupBars, L"BarVertical", true)                                   \
    K(Element, BarSeparatorVertical, GroupBars, L"BarSeparatorVertical", true)                 \
    K(Element, Dock, GroupBars, L"Dock", true)                                                 \
    K(Element, FloatBar, GroupBars, L"FloatBar", true)                                         \
    K(Element, ItemSeparator, GroupBars, L"ItemSeparator", true)                               \
    K(Element, LinkStatic, GroupBars, L"LinkStatic", true)                                     \
    K(Element, LinkSelected, GroupBars, L"LinkSelected", true)                                 \
    K(Element, MainMenu, GroupBars, L"MainMenu", true)                                         \
    K(Element, MainMenuCustomize, GroupBars, L"MainMenuCustomize", false)                      \
    K(Element, MainMenuDrag, GroupBars, L"MainMenuDrag", false)                                \
    K(Element, MainMenuLinkSelected, GroupBars, L"MainMenuLinkSelected", true)                 \
    K(Element, MainMenuVertical, GroupBars, L"MainMenuVertical", true)                         \
    K(Element, PopupMenu, GroupBars, L"PopupMenu", true)                                       \
    K(Element, PopupMenuCheck, GroupBars, L"PopupMenuCheck", true)                             \
    K(Element, PopupMenuExpandButton, GroupBars, L"PopupMenuExpandButton", true)               \
    K(Element, PopupMenuLinkSelected, GroupBars, L"PopupMenuLinkSelected", true)               \
    K(Element, PopupMenuSeparator, GroupBars, L"PopupMenuSeparator", true)                     \
    K(Element, PopupMenuSideStrip, GroupBars, L"PopupMenuSideStrip", true)                     \
    K(Element, PopupMenuSideStripNonRecent, GroupBars, L"PopupMenuSideStripNonRecent", true)   \
    K(Element, PopupMenuDropDownButtonLabel, GroupBars, L"PopupMenuDropDownButtonLabel", true) \
    K(Element, PopupMenuDropDownButtonArrow, GroupBars, L"PopupMenuDropDownButtonArrow", true)

// 4. Form.
#define DX_SKIN_INFO_FORM(K)                                         \
    K(Element, FormStatusBar, GroupBars, L"StatusBar", true)         \
    K(Element, FormContent, GroupForm, L"FormContent", true)         \
    K(Color, FormTextColorInactive, GroupForm, L"TextColorInactive") \
    K(Color, FormTextShadowColor, GroupForm, L"TextShadowColor")

// 5. Docking.
#define DX_SKIN_INFO_DOCKING(K)                                                                              \
    K(Element, DockingTabHeaderAutoHideBar, GroupDocking, L"TabHeaderAutoHideBar", true)                     \
    K(Element, DockingTabButtonHorz, GroupDocking, L"TabButtonHorz", true)                                   \
    K(Element, DockingTabButtonVert, GroupDocking, L"TabButtonVert", true)                                   \
    K(Element, DockingTabHeader, GroupDocking, L"TabHeader", true)                                           \
    K(Element, DockingTabHeaderBackground, GroupDocking, L"TabHeaderBackground", true)                       \
    K(Element, DockingTabHeaderCloseButton, GroupDocking, L"TabHeaderCloseButton", true)                     \
    K(Element, DockingTabHeaderLine, GroupDocking, L"TabHeaderLine", true)                                   \
    K(Element, DockWindowButton, GroupDocking, L"DockWindowButton", true)                                    \
    K(Element, DockWindowButtonGlyphs, GroupDocking, L"DockWindowButtonGlyphs", true)                        \
    K(Element, AutoHideBar, GroupDocking, L"AutoHideBar", true)                                              \
    K(Element, AutoHideBarLeft, GroupDocking, L"AutoHideBarLeft", true)                                      \
    K(Element, AutoHideBarRight, GroupDocking, L"AutoHideBarRight", true)                                    \
    K(Element, AutoHideBarBottom, GroupDocking, L"AutoHideBarBottom", true)                                  \
    K(Element, DockWindowCaption, GroupDocking, L"DockWindowCaption", true)                                  \
    K(Element, DockWindowBorder, GroupDocking, L"DockWindowBorder", true)                                    \
    K(ColorValue, DockWindowCaptionInactiveCaptionTextColor, DockWindowCaption, L"InactiveCaptionTextColor") \
    K(IntegerValue, DockingActiveTabHeaderDownGrow, GroupDocking, L"ActiveTabHeaderDownGrow", 0)             \
    K(IntegerValue, DockingActiveTabHeaderHGrow, GroupDocking, L"ActiveTabHeaderHGrow", 0)                   \
    K(IntegerValue, DockingActiveTabHeaderUpGrow, GroupDocking, L"ActiveTabHeaderUpGrow", 0)

// 6. Breadcrumb edit.
#define DX_SKIN_INFO_BREADCRUMB_EDIT(K)                                                                       \
    K(Element, BreadcrumbEditButton, GroupEditors, L"BreadcrumbEditButton", true)                             \
    K(Element, BreadcrumbEditButtonsAreaSeparator, GroupEditors, L"BreadcrumbEditButtonsAreaSeparator", true) \
    K(Element, BreadcrumbEditDropDownButton, GroupEditors, L"BreadcrumbEditDropDownButton", true)             \
    K(Element, BreadcrumbEditNodeButton, GroupEditors, L"BreadcrumbEditNodeButton", true)                     \
    K(Element, BreadcrumbEditNodeSplitButtonLeft, GroupEditors, L"BreadcrumbEditNodeSplitButtonLeft", true)   \
    K(Element, BreadcrumbEditNodeSplitButtonRight, GroupEditors, L"BreadcrumbEditNodeSplitButtonRight", true) \
    K(Element, BreadcrumbEditProgressChunk, GroupEditors, L"BreadcrumbEditProgressChunk", true)               \
    K(Element, BreadcrumbEditProgressChunkOverlay, GroupEditors, L"BreadcrumbEditProgressChunkOverlay", true) \
    K(RectProperty, BreadcrumbEditProgressChunkPadding, GroupEditors, L"BreadcrumbEditProgressChunkPadding")

// 6. Breadcrumb edit, after the colours.
#define DX_SKIN_INFO_BREADCRUMB_EDIT_BUTTON(K)                                            \
    K(BoolValue, BreadcrumbEditButtonMergeBorders, BreadcrumbEditButton, L"MergeBorders")

// 7. Buttons.
#define DX_SKIN_INFO_BUTTONS(K)                              \
    K(Element, BackButton, GroupCommon, L"BackButton", true) \
    K(Element, Button, GroupCommon, L"Button", true)         \
    K(Element, PlusMinus, GroupGrid, L"PlusMinus", true)     \
    K(Color, ButtonDisabledText, Button, L"DisabledText")

// 8. Footer.
#define DX_SKIN_INFO_FOOTER(K)                               \
    K(Element, FooterCell, GroupGrid, L"FooterCell", true)   \
    K(Element, FooterPanel, GroupGrid, L"FooterPanel", true)

// 10. Calendar.
#define DX_SKIN_INFO_CALENDAR(K)                                                          \
    K(Color, CalendarDayTextColor, GroupEditors, L"CalendarDayTextColor")                 \
    K(Color, CalendarHolidayTextColor, GroupEditors, L"CalendarHolidayTextColor")         \
    K(Color, CalendarInactiveDayTextColor, GroupEditors, L"CalendarInactiveDayTextColor") \
    K(Color, CalendarSelectedDayTextColor, GroupEditors, L"CalendarSelectedDayTextColor") \
    K(Color, CalendarSelectedDayColor, GroupEditors, L"CalendarSelectedDayColor")         \
    K(Color, CalendarSeparatorColor, GroupEditors, L"CalendarSeparatorColor")             \
    K(Color, CalendarTodayFrameColor, GroupEditors, L"CalendarTodayFrameColor")           \
    K(Color, CalendarTodayTextColor, GroupEditors, L"CalendarTodayTextColor")

// 11. Check box.
#define DX_SKIN_INFO_CHECK_BOX(K)                         \
    K(Element, Checkbox, GroupEditors, L"Checkbox", true)

// 12. Clock.
#define DX_SKIN_INFO_CLOCK(K)                                 \
    K(Element, ClockFace, GroupEditors, L"ClockFace", true)   \
    K(Element, ClockGlass, GroupEditors, L"ClockGlass", true)

// 13. Editors.
#define DX_SKIN_INFO_EDITORS(K)                                     \
    K(Element, LabelLine, GroupEditors, L"LabelLine", true)         \
    K(Element, LabelLineVert, GroupEditors, L"LabelLineVert", true) \
    K(Color, BevelShapeColor1, GroupEditors, L"BevelShapeColor1")   \
    K(Color, BevelShapeColor2, GroupEditors, L"BevelShapeColor2")   \
    K(Element, ZoomInButton, GroupEditors, L"ZoomInButton", true)   \
    K(Element, ZoomOutButton, GroupEditors, L"ZoomOutButton", true) \
    K(Element, EditorButton, GroupEditors, L"EditorButton", true)   \
    K(Element, CloseButton, GroupEditors, L"CloseButton", true)

// 13. Editors, after the buttons.
#define DX_SKIN_INFO_EDITOR_SLIDERS(K)                                      \
    K(BoolValue, EditorButtonMergeBorders, EditorButton, L"MergeBorders")   \
    K(Element, SliderArrowTop, GroupEditors, L"SliderArrowTop", true)       \
    K(Element, SliderArrowBottom, GroupEditors, L"SliderArrowBottom", true) \
    K(Element, SliderArrowLeft, GroupEditors, L"SliderArrowLeft", true)     \
    K(Element, SliderArrowRight, GroupEditors, L"SliderArrowRight", true)

// 14. Group panel.
#define DX_SKIN_INFO_GROUP_PANEL(K)                                          \
    K(Element, GroupPanelNoBorder, GroupCommon, L"GroupPanelNoBorder", true) \
    K(Element, GroupExpandButton, GroupCommon, L"GroupExpandButton", true)

// 15. Grid.
#define DX_SKIN_INFO_GRID(K)                                                      \
    K(Element, GridFixedLine, GroupGrid, L"GridFixedLine", true)                  \
    K(Element, CardSeparator, GroupGrid, L"CardSeparator", true)                  \
    K(Element, GridGroupPanel, GroupGrid, L"GridGroupPanel", true)                \
    K(Element, GroupRow, GroupGrid, L"GroupRow", true)                            \
    K(Element, GridLine, GroupGrid, L"GridLine", true)                            \
    K(Element, VerticalGridCategory, GroupVerticalGrid, L"Category", true)        \
    K(Element, VerticalGridGridLine, GroupVerticalGrid, L"GridLine", true)        \
    K(Element, VerticalGridBandBorder, GroupVerticalGrid, L"BandBorder", true)    \
    K(Element, VerticalGridRowHeader, GroupVerticalGrid, L"RowHeader", true)      \
    K(Color, GroupRowOffice11ContentColor, GroupRow, L"Office11ContentColor")     \
    K(Color, GroupRowOffice11SeparatorColor, GroupRow, L"Office11SeparatorColor") \
    K(Color, GroupRowOffice11TextColor, GroupRow, L"Office11TextColor")

// 16. Gallery.
#define DX_SKIN_INFO_GALLERY(K)                                                     \
    K(Element, GalleryBackground, GroupEditors, L"GalleryBackground", true)         \
    K(Element, GalleryGroup, GroupEditors, L"GalleryGroup", true)                   \
    K(Element, GalleryItem, GroupEditors, L"GalleryItem", true)                     \
    K(Element, GalleryItemGlyphFrame, GroupEditors, L"GalleryItemGlyphFrame", true)

// 17. Indicator.
#define DX_SKIN_INFO_INDICATOR(K)                                    \
    K(Element, IndicatorImages, GroupGrid, L"IndicatorImages", true)

// 18. Navigation bar and pane.
#define DX_SKIN_INFO_NAVIGATION(K)                                                             \
    K(Element, NavBarBackground, GroupNavBar, L"Background", true)                             \
    K(Element, NavBarGroupClient, GroupNavBar, L"GroupClient", true)                           \
    K(Element, NavBarItem, GroupNavBar, L"Item", true)                                         \
    K(Element, NavBarGroupHeader, GroupNavBar, L"GroupHeader", true)                           \
    K(Element, NavBarGroupCloseButton, GroupNavBar, L"GroupCloseButton", true)                 \
    K(Element, NavBarGroupOpenButton, GroupNavBar, L"GroupOpenButton", true)                   \
    K(Element, NavPaneCollapseButton, GroupNavPane, L"CollapseButton", true)                   \
    K(Element, NavPaneCollapsedGroupClient, GroupNavPane, L"CollapsedGroupClient", true)       \
    K(Element, NavPaneExpandButton, GroupNavPane, L"ExpandButton", true)                       \
    K(Element, NavPanePopupBorder, GroupNavPane, L"PopupBorder", true)                         \
    K(Element, NavPanePopupSizeGrip, GroupNavPane, L"PopupSizeGrip", true)                     \
    K(Element, NavPaneGroupButton, GroupNavPane, L"GroupButton", true)                         \
    K(Element, NavPaneGroupButtonSelected, GroupNavPane, L"GroupButtonSelected", true)         \
    K(Element, NavPaneCaption, GroupNavPane, L"Caption", true)                                 \
    K(Element, NavPaneSplitter, GroupNavPane, L"Splitter", true)                               \
    K(Element, NavPaneScrollUpButton, GroupNavPane, L"ScrollUpButton", true)                   \
    K(Element, NavPaneScrollDownButton, GroupNavPane, L"ScrollDownButton", true)               \
    K(Element, NavPaneOverflowPanel, GroupNavPane, L"OverflowPanel", true)                     \
    K(Element, NavPaneOverflowPanelItem, GroupNavPane, L"OverflowPanelItem", true)             \
    K(Element, NavPaneOverflowPanelExpandItem, GroupNavPane, L"OverflowPanelExpandItem", true) \
    K(Element, NavPaneGroupClient, GroupNavPane, L"GroupClient", true)                         \
    K(Element, NavPaneItem, GroupNavPane, L"Item", true)                                       \
    K(Element, NavPaneItemSelected, GroupNavPane, L"ItemSelected", true)                       \
    K(IntegerValue, NavPaneCaptionHeight, NavPaneCaption, L"Height", 0)                        \
    K(IntegerValue, NavPaneCaptionFontSize, NavPaneCaption, L"FontSize", 0)                    \
    K(BoolProperty, NavPaneOverlapGroupBorders, GroupNavPane, L"OverlapGroupBorders")

// 19. Navigator.
#define DX_SKIN_INFO_NAVIGATOR(K)                                       \
    K(Element, NavigatorButton, GroupEditors, L"NavigatorButton", true) \
    K(Element, Navigator, GroupEditors, L"Navigator", true)             \
    K(Element, NavigatorVert, GroupEditors, L"NavigatorVert", true)

// 20. Scheduler.
#define DX_SKIN_INFO_SCHEDULER(K)                                                                            \
    K(Element, SchedulerTimeGridHeader, GroupScheduler, L"TimeGridHeader", true)                             \
    K(Element, SchedulerTimeGridHeaderSelected, GroupScheduler, L"TimeGridHeaderSelected", true)             \
    K(Element, SchedulerDefaultTimeLine, GroupScheduler, L"DefaultTimeLine", true)                           \
    K(Element, SchedulerRuler, GroupScheduler, L"Ruler", true)                                               \
    K(Element, SchedulerMoreButton, GroupScheduler, L"MoreButton", true)                                     \
    K(Element, SchedulerAppointmentRightBorder, GroupScheduler, L"AppointmentRightBorder", true)             \
    K(Element, SchedulerAppointment, GroupScheduler, L"Appointment", true)                                   \
    K(Element, SchedulerAllDayArea, GroupScheduler, L"AllDayArea", true)                                     \
    K(Element, SchedulerAllDayAreaSelected, GroupScheduler, L"AllDayAreaSelected", true)                     \
    K(Element, SchedulerCurrentTimeIndicator, GroupScheduler, L"CurrentTimeIndicator", true)                 \
    K(Element, SchedulerAppointmentBottomShadow, GroupScheduler, L"AppointmentBottomShadow", true)           \
    K(Element, SchedulerAppointmentRightShadow, GroupScheduler, L"AppointmentRightShadow", true)             \
    K(IntegerValue, SchedulerAppointmentBorderSize, SchedulerAppointment, L"BorderSize", 0)                  \
    K(Element, SchedulerAppointmentMask, GroupScheduler, L"AppointmentMask", true)                           \
    K(Color, SchedulerAppointmentSeparatorColor, SchedulerAppointment, L"SeparatorColor")                    \
    K(Element, SchedulerGroup, GroupScheduler, L"Group", true)                                               \
    K(Element, SchedulerMilestone, GroupScheduler, L"Milestone", true)                                       \
    K(Element, SchedulerNavButtonPrev, GroupScheduler, L"NavButtonPrev", true)                               \
    K(Element, SchedulerNavButtonNext, GroupScheduler, L"NavButtonNext", true)                               \
    K(Element, SchedulerNavButtonPrevArrow, GroupScheduler, L"NavButtonPrevArrow", true)                     \
    K(Element, SchedulerNavButtonNextArrow, GroupScheduler, L"NavButtonNextArrow", true)                     \
    K(Element, SchedulerTimeGridCurrentTimeIndicator, GroupScheduler, L"TimeGridCurrentTimeIndicator", true)

// 21. Header.
#define DX_SKIN_INFO_HEADER(K)                                     \
    K(Element, Header, GroupCommon, L"Header", true)               \
    K(Element, HeaderSpecial, GroupCommon, L"HeaderSpecial", true) \
    K(Element, SortShape, GroupCommon, L"SortShape", true)

// 22. Filter.
#define DX_SKIN_INFO_FILTER(K)                                             \
    K(Element, FilterButton, GroupGrid, L"FilterButton", true)             \
    K(Element, FilterButtonActive, GroupGrid, L"FilterButtonActive", true) \
    K(Element, SmartFilterButton, GroupGrid, L"SmartFilterButton", true)   \
    K(Element, GridFilterPanel, GroupGrid, L"GridFilterPanel", true)

// 23. Page control.
#define DX_SKIN_INFO_PAGE_CONTROL(K)                                                                                \
    K(Element, PageControlTabHeader, GroupPageControl, L"TabHeader", true)                                          \
    K(Element, PageControlTabButton, GroupPageControl, L"TabButton", true)                                          \
    K(Element, PageControlTabButtonHorz, GroupPageControl, L"TabButtonHorz", true)                                  \
    K(Element, PageControlTabButtonVert, GroupPageControl, L"TabButtonVert", true)                                  \
    K(Element, PageControlTabHeaderButton, GroupPageControl, L"TabHeaderButton", true)                              \
    K(Element, PageControlTabHeaderCloseButton, GroupPageControl, L"TabHeaderCloseButton", true)                    \
    K(Element, PageControlTabPane, GroupPageControl, L"TabPane", true)                                              \
    K(IntegerValue, PageControlRowIndentFar, GroupPageControl, L"RowIndentFar", 0)                                  \
    K(IntegerValue, PageControlRowIndentNear, GroupPageControl, L"RowIndentNear", 0)                                \
    K(IntegerValue, PageControlSelectedHeaderDownGrow, GroupPageControl, L"SelectedHeaderDownGrow", 0)              \
    K(IntegerValue, PageControlSelectedHeaderHGrow, GroupPageControl, L"SelectedHeaderHGrow", 0)                    \
    K(IntegerValue, PageControlSelectedHeaderUpGrow, GroupPageControl, L"SelectedHeaderUpGrow", 0)                  \
    K(IntegerValue, PageControlHeaderDownGrow, GroupPageControl, L"HeaderDownGrow", 0)                              \
    K(IntegerValue, PageControlHeaderDownGrowBottomRight, GroupPageControl, L"HeaderDownGrowBottomRight", 0)        \
    K(IntegerValue, PageControlSelectedHeaderDownGrowBottomRight, GroupPageControl, L"SelectedHeaderDownGrowBottomRight", 0)

// 24. Progress.
#define DX_SKIN_INFO_PROGRESS(K)                                                      \
    K(Element, ProgressBorder, GroupEditors, L"ProgressBorder", true)                 \
    K(Element, ProgressBorderVert, GroupEditors, L"ProgressBorderVert", true)         \
    K(Element, ProgressChunk, GroupEditors, L"ProgressChunk", true)                   \
    K(Element, ProgressChunkVert, GroupEditors, L"ProgressChunkVert", true)           \
    K(Color, ProgressBarEmptyTextColor, GroupEditors, L"ProgressBarEmptyTextColor")   \
    K(Color, ProgressBarFilledTextColor, GroupEditors, L"ProgressBarFilledTextColor")

// 25. Radio button.
#define DX_SKIN_INFO_RADIO_BUTTON(K)                            \
    K(Element, RadioButton, GroupEditors, L"RadioButton", true)

// 27. Ribbon.
#define DX_SKIN_INFO_RIBBON(K)                                                                                      \
    K(Color, RadialMenuBackgroundColor, GroupRibbon, L"RadialMenuBackgroundColor")                                  \
    K(Color, RadialMenuBaseColor, GroupRibbon, L"RadialMenuBaseColor")                                              \
    K(Element, RibbonAppMenuBackground, GroupRibbon, L"AppMenuBackground", true)                                    \
    K(Element, RibbonFormAppButton, GroupRibbon, L"FormAppButton", true)                                            \
    K(Element, RibbonFormAppButton2010, GroupRibbon, L"FormAppButton2010", true)                                    \
    K(Element, RibbonAppMenuBackgroundBottom, GroupRibbon, L"AppMenuBackgroundBottom", true)                        \
    K(Element, RibbonAppMenuBackgroundTop, GroupRibbon, L"AppMenuBackgroundTop", true)                              \
    K(Element, RibbonAppMenuExtraPanePinButtonGlyph, GroupRibbon, L"AppMenuExtraPanePinButtonGlyph", false)         \
    K(Element, RibbonAppMenuExtraPaneButton, GroupRibbon, L"AppMenuExtraPaneButton", true)                          \
    K(Element, RibbonBackstageViewBackground, GroupRibbon, L"BackstageViewBackground", true)                        \
    K(Element, RibbonBackstageViewBackButton, GroupRibbon, L"BackstageViewBackButton", true)                        \
    K(Element, RibbonBackstageViewImage, GroupRibbon, L"BackstageViewImage", true)                                  \
    K(Element, RibbonBackstageViewMenuBackground, GroupRibbon, L"BackstageViewMenuBackground", true)                \
    K(Element, RibbonBackstageViewMenuHeader, GroupRibbon, L"BackstageViewMenuHeader", true)                        \
    K(Element, RibbonBackstageViewMenuButton, GroupRibbon, L"BackstageViewMenuButton", true)                        \
    K(Element, RibbonBackstageViewMenuSeparator, GroupRibbon, L"BackstageViewMenuSeparator", true)                  \
    K(Element, RibbonBackstageViewTabHeader, GroupRibbon, L"BackstageViewTabHeader", true)                          \
    K(Element, RibbonBackstageViewTabHeaderArrow, GroupRibbon, L"BackstageViewTabHeaderArrow", false)               \
    K(Element, RibbonTabGroupCollapsed, GroupRibbon, L"TabGroupCollapsed", true)                                    \
    K(Element, RibbonTabGroupCollapsedBox, GroupRibbon, L"TabGroupCollapsedBox", true)                              \
    K(Element, RibbonFormButtonAutoHideMode, GroupRibbon, L"FormButtonAutoHideMode", true)                          \
    K(Element, RibbonFormButtonAutoHideModeShowUI, GroupRibbon, L"FormButtonAutoHideModeShowUI", true)              \
    K(Element, RibbonFormCaption, GroupRibbon, L"FormCaption", true)                                                \
    K(Element, RibbonFormCaptionRibbonHidden, GroupRibbon, L"FormCaptionRibbonHidden", false)                       \
    K(Element, RibbonFormContent, GroupRibbon, L"FormContent", true)                                                \
    K(Element, RibbonFormFrameBottom, GroupRibbon, L"FormFrameBottom", true)                                        \
    K(Element, RibbonDialogFrameBottom, GroupRibbon, L"DialogFrameBottom", true)                                    \
    K(Element, RibbonFormFrameLeft, GroupRibbon, L"FormFrameLeft", true)                                            \
    K(Element, RibbonDialogFrameLeft, GroupRibbon, L"DialogFrameLeft", true)                                        \
    K(Element, RibbonFormFrameRight, GroupRibbon, L"FormFrameRight", true)                                          \
    K(Element, RibbonDialogFrameRight, GroupRibbon, L"DialogFrameRight", true)                                      \
    K(BoolProperty, RibbonUseRoundedWindowCorners, GroupRibbon, L"UseRoundedWindowCorners")                         \
    K(Element, RibbonMinimizeButtonGlyph, GroupRibbon, L"MinimizeButtonGlyph", true)                                \
    K(Element, RibbonTab, GroupRibbon, L"Tab", true)                                                                \
    K(Element, RibbonTabPanel, GroupRibbon, L"TabPanel", true)                                                      \
    K(IntegerValue, RibbonTabPanelBottomIndent, RibbonTabPanel, L"BottomIndent", 0)                                 \
    K(Element, RibbonTabGroupButton, GroupRibbon, L"TabGroupButton", true)                                          \
    K(Element, RibbonTabSeparatorLine, GroupRibbon, L"TabSeparatorLine", true)                                      \
    K(Element, RibbonTabGroup, GroupRibbon, L"TabGroup", true)                                                      \
    K(Element, RibbonTabGroupCaption, GroupRibbon, L"TabGroupCaption", true)                                        \
    K(Element, RibbonTabGroupItemsSeparator, GroupRibbon, L"TabGroupItemsSeparator", true)                          \
    K(Element, RibbonDropDownGalleryBackground, GroupRibbon, L"DropDownGalleryBackground", true)                    \
    K(Element, RibbonInRibbonGalleryButtonDown, GroupRibbon, L"InRibbonGalleryButtonDown", true)                    \
    K(Element, RibbonInRibbonGalleryButtonDropDown, GroupRibbon, L"InRibbonGalleryButtonDropDown", true)            \
    K(Element, RibbonInRibbonGalleryButtonUp, GroupRibbon, L"InRibbonGalleryButtonUp", true)                        \
    K(Element, RibbonDropDownGalleryGroupHeader, GroupRibbon, L"DropDownGalleryGroupHeader", true)                  \
    K(Element, RibbonInRibbonGalleryPane, GroupRibbon, L"InRibbonGalleryPane", true)                                \
    K(Element, RibbonDropDownGallerySizePanel, GroupRibbon, L"DropDownGallerySizePanel", true)                      \
    K(Element, RibbonDropDownGallerySizeGrip, GroupRibbon, L"DropDownGallerySizeGrip", true)                        \
    K(Element, RibbonTabBackground, GroupRibbon, L"TabBackground", true)                                            \
    K(Element, RibbonTabBackgroundOnGlass, GroupRibbon, L"TabBackgroundOnGlass", true)                              \
    K(Element, RibbonButton, GroupRibbon, L"Button", true)                                                          \
    K(Element, RibbonSplitButtonLeft, GroupRibbon, L"SplitButtonLeft", true)                                        \
    K(Element, RibbonSplitButtonRight, GroupRibbon, L"SplitButtonRight", true)                                      \
    K(Element, RibbonKeyTip, GroupRibbon, L"KeyTip", true)                                                          \
    K(Element, RibbonLargeButton, GroupRibbon, L"LargeButton", true)                                                \
    K(Element, RibbonLargeSplitButtonTop, GroupRibbon, L"LargeSplitButtonTop", true)                                \
    K(Element, RibbonLargeSplitButtonBottom, GroupRibbon, L"LargeSplitButtonBottom", true)                          \
    K(Element, RibbonButtonArrow, GroupRibbon, L"ButtonArrow", true)                                                \
    K(Element, RibbonButtonGroup, GroupRibbon, L"ButtonGroup", true)                                                \
    K(Element, RibbonStatusBarBackground, GroupRibbon, L"StatusBarBackground", true)                                \
    K(Element, RibbonStatusBarButton, GroupRibbon, L"StatusBarButton", true)                                        \
    K(Element, RibbonStatusBarSeparator, GroupRibbon, L"StatusBarSeparator", true)                                  \
    K(Element, RibbonQATInRibbonBackground, GroupRibbon, L"QATInRibbonBackground", true)                            \
    K(Element, RibbonQATAboveBackground, GroupRibbon, L"QATAboveBackground", true)                                  \
    K(Element, RibbonQATBelowBackground, GroupRibbon, L"QATBelowBackground", true)                                  \
    K(Element, RibbonQATButtonGlyph, GroupRibbon, L"QATButtonGlyph", true)                                          \
    K(Element, RibbonQATOverflow, GroupRibbon, L"QATOverflow", true)                                                \
    K(Element, RibbonQATCustomizeButton, GroupRibbon, L"QATCustomizeButton", true)                                  \
    K(Element, RibbonButtonGroupButton, GroupRibbon, L"ButtonGroupButton", true)                                    \
    K(Element, RibbonButtonGroupSeparator, GroupRibbon, L"ButtonGroupSeparator", true)                              \
    K(Element, RibbonButtonGroupSplitButtonLeft, GroupRibbon, L"ButtonGroupSplitButtonLeft", true)                  \
    K(Element, RibbonButtonGroupSplitButtonRight, GroupRibbon, L"ButtonGroupSplitButtonRight", true)                \
    K(Element, RibbonTabGroupLeftScrollButton, GroupRibbon, L"TabGroupLeftScrollButton", true)                      \
    K(Element, RibbonTabGroupRightScrollButton, GroupRibbon, L"TabGroupRightScrollButton", true)                    \
    K(Element, RibbonContextualTabLabel, GroupRibbon, L"ContextualTabLabel", true)                                  \
    K(Color, RibbonContextualTabLabelTextShadowColor, RibbonContextualTabLabel, L"TextShadowColor")                 \
    K(Element, RibbonContextualTabLabelOnGlass, GroupRibbon, L"ContextualTabLabelOnGlass", true)                    \
    K(Color, RibbonContextualTabLabelOnGlassTextShadowColor, RibbonContextualTabLabelOnGlass, L"TextShadowColor")   \
    K(Element, RibbonContextualTabSeparator, GroupRibbon, L"ContextualTabSeparator", true)                          \
    K(Element, RibbonContextualTabHeader, GroupRibbon, L"ContextualTabHeader", true)                                \
    K(Element, RibbonContextualTabPanel, GroupRibbon, L"ContextualTabPanel", true)                                  \
    K(BoolProperty, RibbonQATAboveDisplayCustomizeButtonOutsideQAT, RibbonQATAboveBackground, L"DisplayCustomizeButtonOutsideQAT") \
    K(IntegerValue, RibbonQATAboveIndentBeforeCustomizeButton, RibbonQATAboveBackground, L"IndentBeforeCustomizeButton", 0) \
    K(BoolProperty, RibbonQATInRibbonDisplayCustomizeButtonOutsideQAT, RibbonQATInRibbonBackground, L"DisplayCustomizeButtonOutsideQAT") \
    K(IntegerValue, RibbonQATInRibbonIndentBeforeCustomizeButton, RibbonQATInRibbonBackground, L"IndentBeforeCustomizeButton", 0) \
    K(IntegerValue, RibbonFormCaptionFontDelta, RibbonFormCaption, L"FontDelta", 0)                                 \
    K(IntegerValue, RibbonSpaceBetweenTabGroups, GroupRibbon, L"SpaceBetweenTabGroups", 0)                          \
    K(IntegerValue, RibbonTabHeaderDownGrow, GroupRibbon, L"TabHeaderDownGrow", 0)                                  \
    K(BoolProperty, RibbonTabAeroSupport, GroupRibbon, L"TabAeroSupport")                                           \
    K(Color, RibbonEditorBackground, GroupRibbon, L"EditorBackground")                                              \
    K(Color, RibbonAppMenuExtraPaneColor, GroupRibbon, L"AppMenuExtraPaneColor")                                    \
    K(Color, RibbonAppMenuExtraPaneHeaderSeparator, GroupRibbon, L"AppMenuExtraPaneHeaderSeparator")                \
    K(ColorValue, RibbonFormCaptionTextColorInactive, RibbonFormCaption, L"TextColorInactive")                      \
    K(ElementTextColor, RibbonFormCaptionTextColor, RibbonFormCaption)                                              \
    K(ColorValue, RibbonTabTextColorHot, RibbonTab, L"TextColorHot")                                                \
    K(ColorValue, RibbonTabTextColorSelected, RibbonTab, L"TextColorSelected")                                      \
    K(ElementTextColor, RibbonTabTextColor, RibbonTab)                                                              \
    K(ColorValue, RibbonContextualTabHeaderTextColorSelected, RibbonContextualTabHeader, L"TextColorSelected")      \
    K(ElementTextColor, RibbonContextualTabHeaderTextColor, RibbonContextualTabHeader)                              \
    K(ColorValue, RibbonContextualTabHeaderTextColorHot, RibbonContextualTabHeader, L"TextColorHot")                \
    K(ColorValue, RibbonDocumentNameTextColor, RibbonFormCaption, L"DocumentNameTextColor")                         \
    K(ColorValue, RibbonFormCaptionTextColorInactive2, RibbonFormCaption, L"TextColorInactive")                     \
    K(ColorValue, RibbonStatusBarButtonTextColorSelected, RibbonStatusBarButton, L"TextColorSelected")              \
    K(ElementTextColor, RibbonButtonTextColor, RibbonButton)                                                        \
    K(ColorValue, RibbonButtonDisabled, GroupRibbon, L"ButtonDisabled")

// 28. Size grip.
#define DX_SKIN_INFO_SIZE_GRIP(K)                        \
    K(Element, SizeGrip, GroupCommon, L"SizeGrip", true)

// 29. Splitters.
#define DX_SKIN_INFO_SPLITTERS(K)                                \
    K(Element, Splitter, GroupCommon, L"Splitter", true)         \
    K(Element, SplitterHorz, GroupCommon, L"SplitterHorz", true)

// 30. Track bar.
#define DX_SKIN_INFO_TRACK_BAR(K)                                                   \
    K(Color, TrackBarTickColor, GroupEditors, L"TrackBarTickColor")                 \
    K(Element, TrackBarTrack, GroupEditors, L"TrackBarTrack", true)                 \
    K(Element, TrackBarTrackVert, GroupEditors, L"TrackBarTrackVert", true)         \
    K(Element, TrackBarThumb, GroupEditors, L"TrackBarThumb", true)                 \
    K(Element, TrackBarThumbUp, GroupEditors, L"TrackBarThumbUp", true)             \
    K(Element, TrackBarThumbBoth, GroupEditors, L"TrackBarThumbBoth", true)         \
    K(Element, TrackBarThumbVert, GroupEditors, L"TrackBarThumbVert", true)         \
    K(Element, TrackBarThumbVertUp, GroupEditors, L"TrackBarThumbVertUp", true)     \
    K(Element, TrackBarThumbVertBoth, GroupEditors, L"TrackBarThumbVertBoth", true)

// 31. Screen tips.
#define DX_SKIN_INFO_SCREEN_TIPS(K)                                        \
    K(Element, ScreenTipWindow, GroupBars, L"ScreenTipWindow", true)       \
    K(Color, ScreenTipItem, ScreenTipWindow, L"ScreenTipItem")             \
    K(Color, ScreenTipTitleItem, ScreenTipWindow, L"ScreenTipTitleItem")   \
    K(Element, ScreenTipSeparator, GroupBars, L"ScreenTipSeparator", true)

// 32. Tile control.
#define DX_SKIN_INFO_TILE_CONTROL(K)                                                            \
    K(Element, TileControlActionBar, GroupTileControl, L"ActionBar", true)                      \
    K(Element, TileControlBackground, GroupTileControl, L"Background", true)                    \
    K(Element, TileControlItem, GroupTileControl, L"Item", true)                                \
    K(Element, TileControlItemCheck, GroupTileControl, L"ItemCheck", true)                      \
    K(Element, TileControlGroupCaption, GroupTileControl, L"GroupCaption", true)                \
    K(IntegerValue, TileControlGroupCaptionFontDelta, TileControlGroupCaption, L"FontDelta", 0) \
    K(Element, TileControlVirtualGroup, GroupTileControl, L"VirtualGroup", true)                \
    K(Element, TileControlTitle, GroupTileControl, L"Title", true)                              \
    K(IntegerValue, TileControlTitleFontDelta, TileControlTitle, L"FontDelta", 0)               \
    K(Element, TileControlTabHeader, GroupTileControl, L"TabHeader", true)                      \
    K(IntegerValue, TileControlTabHeaderFontDelta, TileControlTabHeader, L"FontDelta", 0)       \
    K(ColorValue, TileControlSelectionFocusedColor, GroupTileControl, L"SelectionFocusedColor") \
    K(ColorValue, TileControlSelectionHotColor, GroupTileControl, L"SelectionHotColor")

// 33. Printing system.
#define DX_SKIN_INFO_PRINTING_SYSTEM(K)                                                    \
    K(Element, PrintingPageBorder, GroupPrintingSystem, L"PageBorder", true)               \
    K(Element, PrintingPreviewBackground, GroupPrintingSystem, L"PreviewBackground", true)

// 34. Layout view.
#define DX_SKIN_INFO_LAYOUT_VIEW(K)                                \
    K(Element, LayoutViewItem, GroupGrid, L"LayoutViewItem", true)

// 34. Layout view, after the offsets.
#define DX_SKIN_INFO_LAYOUT_VIEW_EXPAND_BUTTON(K)                                              \
    K(Element, LayoutViewRecordExpandButton, GroupGrid, L"LayoutViewRecordExpandButton", true)

// 35. Colours.
#define DX_SKIN_INFO_COLOURS(K)                                                                 \
    K(Color, BarsDisabledTextColor, GroupBars, L"DisabledTextColor")                            \
    K(Color, DockingTabHeaderTextColor, GroupDocking, L"TabHeaderTextColor")                    \
    K(Color, DockingTabHeaderTextColorActive, GroupDocking, L"TabHeaderTextColorActive")        \
    K(Color, SchedulerNavigatorColor, GroupScheduler, L"NavigatorColor")                        \
    K(Color, PageControlTabHeaderTextColor, PageControlTabHeader, L"TextColor")                 \
    K(Color, PageControlTabHeaderTextColorSelected, PageControlTabHeader, L"TextColorSelected") \
    K(Color, PageControlTabHeaderTextColorDisabled, PageControlTabHeader, L"TextColorDisabled") \
    K(Color, PageControlTabHeaderTextColorHot, PageControlTabHeader, L"TextColorHot")           \
    K(Color, HyperLinkTextColor, GroupEditors, L"HyperLinkTextColor")

// 35. Colours, the skin's own list.
#define DX_SKIN_INFO_SKIN_COLOURS(K)                                                    \
    K(SkinColor, ContainerBorderColor, L"ContainerBorderColor")                         \
    K(SkinColor, ContainerHighlightBorderColor, L"ContainerHighlightBorderColor")       \
    K(SkinColor, ContentColor, L"ContentColor")                                         \
    K(SkinColor, ContentEvenColor, L"ContentEvenColor")                                 \
    K(SkinColor, ContentOddColor, L"ContentOddColor")                                   \
    K(SkinColor, ContentTextColor, L"ContentTextColor")                                 \
    K(SkinColor, DockControlHiddenBarTextColor, L"DockControlHiddenBarTextColor")       \
    K(SkinColor, DockControlHiddenBarTextHotColor, L"DockControlHiddenBarTextHotColor") \
    K(SkinColor, HeaderBackgroundColor, L"HeaderBackgroundColor")                       \
    K(SkinColor, HeaderBackgroundTextColor, L"HeaderBackgroundTextColor")               \
    K(SkinColor, InactiveColor, L"InactiveColor")                                       \
    K(SkinColor, InactiveTextColor, L"InactiveTextColor")                               \
    K(SkinColor, LayoutControlColor, L"LayoutControlColor")                             \
    K(SkinColor, SelectionColor, L"SelectionColor")                                     \
    K(SkinColor, SelectionTextColor, L"SelectionTextColor")                             \
    K(SkinColor, TreeListGridLineColor, L"TreeListGridLineColor")                       \
    K(SkinColor, TreeListTreeLineColor, L"TreeListTreeLineColor")

// The source of a skin.
class IdxSkinInfoSource : public IInterface {
public:
    // GetInterface compares a requested id with this value, so code that asks for the interface
    // depends on it staying the same. IdxSkinObserver has an IID of its own, and a class derived
    // from both, such as TdxSkinInfo, has to name the interface in front of IID, since the bare
    // name would be ambiguous.
    static constexpr TGUID IID{"{97D85495-E631-413C-8DBC-BE7B784A9EA0}"};
    // May answer nullptr, so callers test the result. The pointer is lent, not handed over: in
    // TdxSkinInfo the skin stays the property of the info and is freed with it, and SetSkin can
    // put another in its place at any time. Ask again instead of keeping the answer.
    virtual TdxSkin* GetSkin() = 0;

protected:
    // Protected, so code that holds just this interface cannot delete the object through it; the
    // compiler rejects the attempt. The object's end stays with whoever owns it by its class,
    // which matters here because the implementing class does not count references.
    ~IdxSkinInfoSource() = default;
};

// One part of a scroll bar: the element and the image index it is drawn
// with.
class TdxSkinScrollInfo : public TObject {
    // The second name repeats the direct base class; keep it in step with the base list above.
    AE_CLASS(TdxSkinScrollInfo, TObject)
public:
    // The part is not kept.
    TdxSkinScrollInfo(TdxSkinElement* element, int part, int imageIndex);
    // Lowers the count that LiveCount reports. Element is left alone, because it belongs to the
    // skin and is often shared: the four arrow buttons of the two scroll bars are four infos on
    // one element. Freeing it here would leave the other three, and the skin, with a dead pointer.
    ~TdxSkinScrollInfo() override;

    // Lent by the skin. Infos made by TdxSkinInfo never hold nullptr here, because AddScrollInfo
    // makes none without an element; a painter therefore tests the info and not this field. The
    // pointer is good while the skin keeps the element, which is why the infos are freed before
    // the skin is left or looked through again.
    TdxSkinElement* Element;
    // Selects one picture among those of Element. It tells the arrow buttons apart, which share an
    // element and use 0 to 3; the thumb and the track halves have elements of their own direction
    // and use 0.
    int ImageIndex;
    // How many scroll infos exist now (for leak checks).
    static int LiveCount();
};

// Owns one skin and listens to it. The public fields are a snapshot: pointers into the skin, or
// numbers and colours copied from it, all rewritten by a resolve. Painters should read them from
// the info at each use, since a pointer kept from before a skin change may refer to an element
// that is gone. Nothing stops outside code from writing to the fields, but the next resolve
// overwrites it. A descendant extends the cache by overriding ResolveAll and calling the inherited
// one first, so that the groups are there for its own lookups.
class TdxSkinInfo : public TcxIUnknownObject, public IdxSkinInfoSource, public IdxSkinObserver {
    // Names the object base only. The two interfaces are made known separately, by the id tests in
    // GetInterface, so an interface added to the base list needs a test there as well.
    AE_CLASS(TdxSkinInfo, TcxIUnknownObject)
public:
    // Takes skin (owned; may be nullptr) and resolves with this class's
    // ResolveAll. A descendant with lookups of its own calls Refresh in its
    // own constructor, where its override is reached.
    explicit TdxSkinInfo(TdxSkin* skin);
    // Frees the skin held at that moment, whether it came through the constructor or later through
    // SetSkin. Skins replaced earlier are not freed here, so whoever calls SetSkin has to take
    // care of the one it replaces. Fields and scroll infos must not be used after this, as both
    // point into the freed skin.
    ~TdxSkinInfo() override;

    // The object base and both interfaces bring in this method. The single override serves all
    // three, so a caller gets the same answer from whichever interface it holds, and the work
    // stays in the object base.
    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
    // The constant -1 means that references are not counted: taking an interface does not keep the
    // info alive. Its owner decides when it ends, and interface pointers to it have to be dropped
    // before that.
    int _AddRef() override { return -1; }
    // Letting go of the last interface never destroys the info. This also covers the skin's
    // subscription: being subscribed does not hold the info in memory, so the info itself has to
    // unsubscribe before it ends.
    int _Release() override { return -1; }
    // Tries the two interfaces of this class first and leaves every other id to the object base.
    // Only a match here writes to obj in this class; for other ids both obj and the result are
    // what the base makes of them. A descendant with more interfaces should do the same and pass
    // unknown ids on to this method.
    bool GetInterface(const TGUID& iid, void*& obj) override;
    // Gives holders of the interface what Skin gives holders of the class. It is virtual, so the
    // two agree only as long as no descendant overrides this one.
    TdxSkin* GetSkin() override { return skin_; }
    // A change of the skin made by others refreshes the cache.
    void SkinUpdated(TdxSkin* skin) override;

    // nullptr after SetSkin(nullptr) and for an info made without a skin. The caller must not free
    // the result, because the destructor does.
    TdxSkin* Skin() const { return skin_; }
    // Nothing when unchanged; otherwise leaves the old skin (its scroll
    // infos freed; the old skin is not freed), listens to the new one and
    // resolves (also for nullptr, which leaves every reference nil).
    void SetSkin(TdxSkin* skin);
    // The scroll info of orientation (0 vertical, 1 horizontal) and part
    // (1, 2 the arrow buttons, 3 the thumb, 4, 5 the track halves).
    TdxSkinScrollInfo* ScrollInfo(int orientation, int part) const {
        // Out-of-range arguments are folded into the table instead of being refused: orientation 2
        // reads as 0 and 3 as 1, part 7 reads as 1. Part 6 folds to 0, a slot that is not filled,
        // and so gives nullptr, as every part does without a skin. The part must not be negative,
        // because % keeps the sign and -1 would become a huge index. The result is freed by the
        // next refresh, so it should be fetched anew for each painting.
        return scrollInfos_[static_cast<std::size_t>(orientation & 1)][static_cast<std::size_t>(part % 6)];
    }

    // Frees the scroll infos.
    virtual void FreeCachedInfos();
    // Looks everything up again, inside one update of the skin.
    virtual void ResolveAll();
    // FreeCachedInfos, then ResolveAll.
    virtual void Refresh();

    // The lookups. Each answers nullptr for a nullptr container; what it
    // finds is marked used (state-flags value 2 cleared).
    // The skin's group; a missing one is added with state flags 3.
    TdxSkinControlGroup* GetGroup(const std::wstring& name);
    // createIfMissing decides whether a painter has to test the field. With true, a missing
    // element becomes a placeholder, and nullptr remains only when the group is nullptr, that is,
    // without a skin. With false a missing element stays nullptr even in a loaded skin. The tables
    // use false for MainMenuCustomize, MainMenuDrag, RibbonAppMenuExtraPanePinButtonGlyph,
    // RibbonBackstageViewTabHeaderArrow and RibbonFormCaptionRibbonHidden, so these five need the
    // test. Changing a row from false to true makes the red cross appear where nothing was drawn
    // before.
    TdxSkinElement* GetElement(TdxSkinControlGroup* group, const std::wstring& name, bool createIfMissing);
    // An element of that name with image states [esNormal], stretched, state
    // flags 3 and a red cross of 32 x 32 pixels as its texture.
    TdxSkinElement* AddPlaceholderElement(TdxSkinControlGroup* group, const std::wstring& name);
    // The container can be a group or an element; the tables use both, as with GroupForm for
    // TextShadowColor and Button for DisabledText. Unlike groups and elements, a missing property
    // is never added, so nullptr is a normal answer even with a complete set of groups. It gives
    // properties of any type; the typed forms below build on it and add the type test.
    TdxSkinProperty* GetProperty(TdxSkinPersistent* object, const std::wstring& name);
    // The typed forms raise EInvalidCast for a property of another type.
    TdxSkinColor* GetColor(TdxSkinPersistent* object, const std::wstring& name);
    // Answers the property object, so a caller can tell a property that is absent from one that is
    // present and false. The BoolProperty rows, such as RibbonUseRoundedWindowCorners, keep that
    // difference and have to be tested for nullptr. Where absent and false mean the same,
    // GetBoolValue and the BoolValue rows are simpler.
    TdxSkinBooleanProperty* GetBoolProperty(TdxSkinPersistent* object, const std::wstring& name);
    // No table row caches an integer property as an object; the rows use GetIntegerValue, which
    // calls this and copies the number. Call this one directly where a missing property has to be
    // told from one that holds the default.
    TdxSkinIntegerProperty* GetIntProperty(TdxSkinPersistent* object, const std::wstring& name);
    // A rectangle has no agreed default here, so there is no value form beside it: the caller gets
    // nullptr for a missing property and decides for itself. BreadcrumbEditProgressChunkPadding
    // and the twelve LayoutViewOffsets are filled this way.
    TdxSkinRectProperty* GetRectProperty(TdxSkinPersistent* object, const std::wstring& name);
    // The colour's value, else clDefault.
    TColor GetColorValue(TdxSkinPersistent* object, const std::wstring& name);
    // The default stands in only for a missing container or property. A value that is stored is
    // returned as it is, also when it is 0 or negative: with a default of 5, a stored 0 still
    // gives 0. Limits are up to the caller, as FormCaptionFontDelta shows by raising the result to
    // at least 1. A property of another type raises EInvalidCast here too, and does not give the
    // default.
    int GetIntegerValue(TdxSkinPersistent* object, const std::wstring& name, int defaultValue);
    // The boolean property's value, else false.
    bool GetBoolValue(TdxSkinPersistent* object, const std::wstring& name);
    // The element's text colour, else clDefault (not marked used).
    static TColor GetElementTextColor(TdxSkinElement* element);
    // A colour of the skin's own list (not marked used).
    TdxSkinColor* GetSkinColor(const std::wstring& name);

    // The cached lookups, by step: the fields of the tables above, and the
    // arrays and derived values of the steps.
    // 1. Groups.
    DX_SKIN_INFO_GROUPS(DX_SKIN_INFO_FIELD)
    // 2. Alert window.
    DX_SKIN_INFO_ALERT_WINDOW(DX_SKIN_INFO_FIELD)
    // 3. Bars.
    DX_SKIN_INFO_BARS(DX_SKIN_INFO_FIELD)
    // 4. Form.
    std::array<TdxSkinElement*, 6> FormButtons{};
    // The first index is the kind of frame, the second the part: 0 and 2 give the left and right
    // border widths, 3 the bottom height, and part 1 of kind 1 carries the caption's FontDelta.
    // Entry n of dxSkinNames::FormFrameParts lands in [n / 4][n % 4], so entry 6 is [1][2]. The
    // filling loop runs over the name table and not over this array, so that table must not hold
    // more than 2 * 4 = 8 names.
    std::array<std::array<TdxSkinElement*, 4>, 2> FormFrames{};
    // One entry for each kind of FormFrames, computed from the frame sizes of that kind's images.
    // These are copied numbers, so they do not follow a later change of an image by themselves;
    // they are right again after the next resolve. Without a skin all four values are 0.
    std::array<TRect, 2> FormBorders{};
    // FormStatusBar is looked up in the Bars group although it belongs to this step, so that group
    // has to be resolved as well. The two text colours are pointers that stay nullptr when the
    // skin does not define them, because a lookup of a colour adds nothing; painters need a colour
    // of their own for that case.
    DX_SKIN_INFO_FORM(DX_SKIN_INFO_FIELD)
    int FormCaptionFontDelta = 1;
    // 5. Docking.
    DX_SKIN_INFO_DOCKING(DX_SKIN_INFO_FIELD)
    // 6. Breadcrumb edit.
    DX_SKIN_INFO_BREADCRUMB_EDIT(DX_SKIN_INFO_FIELD)
    std::array<TdxSkinColor*, 4> BreadcrumbEditBackgroundColors{};
    // Entry i comes from entry i of dxSkinNames::BreadcrumbBorderColors in the Editors group. The
    // loop is bounded by this array, so the name table needs at least four names; a larger array
    // needs more names first. Single entries can be nullptr while others are set.
    std::array<TdxSkinColor*, 4> BreadcrumbEditBorderColors{};
    // A table of its own because its lookup comes after the two colour arrays. The value is read
    // from BreadcrumbEditButton, which the table before the arrays fills. When that element is a
    // fresh placeholder it has been given no properties, so the field is false.
    DX_SKIN_INFO_BREADCRUMB_EDIT_BUTTON(DX_SKIN_INFO_FIELD)
    // 7. Buttons.
    DX_SKIN_INFO_BUTTONS(DX_SKIN_INFO_FIELD)
    // 8. Footer.
    DX_SKIN_INFO_FOOTER(DX_SKIN_INFO_FIELD)
    // 9. Calculator.
    std::array<TdxSkinColor*, 28> CalcEditButtonTextColors{};
    // 10. Calendar.
    DX_SKIN_INFO_CALENDAR(DX_SKIN_INFO_FIELD)
    // 11. Check box.
    DX_SKIN_INFO_CHECK_BOX(DX_SKIN_INFO_FIELD)
    // 12. Clock.
    DX_SKIN_INFO_CLOCK(DX_SKIN_INFO_FIELD)
    // 13. Editors.
    DX_SKIN_INFO_EDITORS(DX_SKIN_INFO_FIELD)
    std::array<TdxSkinElement*, 8> EditorButtons{};
    // EditorButtonMergeBorders is read from EditorButton, a field of the first editors table, so
    // this table has to stay behind that one. If it ran earlier, the field would still hold the
    // element of the previous pass, or nullptr on the first, and the flag would belong to the
    // wrong skin. The slider arrows depend on the Editors group only.
    DX_SKIN_INFO_EDITOR_SLIDERS(DX_SKIN_INFO_FIELD)
    // 14. Group panel.
    DX_SKIN_INFO_GROUP_PANEL(DX_SKIN_INFO_FIELD)
    std::array<TdxSkinElement*, 5> GroupPanels{};
    // Runs parallel to GroupPanels: 0 top, 1 bottom, 2 left, 3 right, 4 the panel without a side.
    // With a skin, the first four are never nullptr, since missing ones become placeholders. The
    // last one is looked up without leave to create, so code that loops over all five entries has
    // to test it.
    std::array<TdxSkinElement*, 5> GroupPanelCaptions{};
    // Entry i is the TailSize of GroupPanelCaptions[i]. A 0 can mean a stored 0, a caption without
    // the property or no caption at all; look at the caption entry when the difference matters.
    std::array<int, 5> GroupPanelCaptionTailSizes{};
    // Entry i is the TextPadding of GroupPanelCaptions[i], with the same index order as the
    // panels. It is a copied number and needs no test before use; the entry of a missing caption
    // is 0.
    std::array<int, 5> GroupPanelCaptionTextPaddings{};
    // 15. Grid.
    DX_SKIN_INFO_GRID(DX_SKIN_INFO_FIELD)
    // 16. Gallery.
    DX_SKIN_INFO_GALLERY(DX_SKIN_INFO_FIELD)
    // 17. Indicator.
    DX_SKIN_INFO_INDICATOR(DX_SKIN_INFO_FIELD)
    // 18. Navigation bar and pane.
    DX_SKIN_INFO_NAVIGATION(DX_SKIN_INFO_FIELD)
    // 19. Navigator.
    DX_SKIN_INFO_NAVIGATOR(DX_SKIN_INFO_FIELD)
    // 20. Scheduler.
    std::array<TdxSkinColor*, 12> SchedulerResourceColors{};
    // The resource colours before this table are numbered from 1 with two digits: index 0 holds
    // ResourceColor01 and index 11 holds ResourceColor12. In the table,
    // SchedulerAppointmentBorderSize and SchedulerAppointmentSeparatorColor are read from
    // SchedulerAppointment and must stay below its row. SchedulerNavigatorColor is not among these
    // fields; it is filled with the other colours in step 35, so a descendant should use it only
    // after the whole inherited resolve.
    DX_SKIN_INFO_SCHEDULER(DX_SKIN_INFO_FIELD)
    // 21. Header.
    DX_SKIN_INFO_HEADER(DX_SKIN_INFO_FIELD)
    // 22. Filter.
    DX_SKIN_INFO_FILTER(DX_SKIN_INFO_FIELD)
    // 23. Page control.
    DX_SKIN_INFO_PAGE_CONTROL(DX_SKIN_INFO_FIELD)
    // 24. Progress.
    DX_SKIN_INFO_PROGRESS(DX_SKIN_INFO_FIELD)
    // 25. Radio button.
    DX_SKIN_INFO_RADIO_BUTTON(DX_SKIN_INFO_FIELD)
    // 26. Scroll bars.
    // 27. Ribbon.
    DX_SKIN_INFO_RIBBON(DX_SKIN_INFO_FIELD)
    // 28. Size grip.
    DX_SKIN_INFO_SIZE_GRIP(DX_SKIN_INFO_FIELD)
    // 29. Splitters.
    DX_SKIN_INFO_SPLITTERS(DX_SKIN_INFO_FIELD)
    // 30. Track bar.
    DX_SKIN_INFO_TRACK_BAR(DX_SKIN_INFO_FIELD)
    // 31. Screen tips.
    DX_SKIN_INFO_SCREEN_TIPS(DX_SKIN_INFO_FIELD)
    // 32. Tile control.
    DX_SKIN_INFO_TILE_CONTROL(DX_SKIN_INFO_FIELD)
    // 33. Printing system.
    DX_SKIN_INFO_PRINTING_SYSTEM(DX_SKIN_INFO_FIELD)
    // 34. Layout view.
    DX_SKIN_INFO_LAYOUT_VIEW(DX_SKIN_INFO_FIELD)
    std::array<TdxSkinRectProperty*, 12> LayoutViewOffsets{};
    // Follows the twelve offsets, which are filled from dxSkinNames::LayoutViewOffsets by index
    // and stay nullptr where the Grid group has no such property. The expand button, in contrast,
    // is made as a placeholder when it is missing, so with a skin it can be used without a test.
    DX_SKIN_INFO_LAYOUT_VIEW_EXPAND_BUTTON(DX_SKIN_INFO_FIELD)
    std::array<TdxSkinElement*, 5> LayoutViewRecords{};
    // Filled by the same ResolveSides as the group panels, from the Grid group: entry 1 is
    // LayoutViewRecordCaptionBottom, beside LayoutViewRecordBottom in entry 1 of
    // LayoutViewRecords. The order of the sides is set in that one method, so a change there moves
    // the entries of both families.
    std::array<TdxSkinElement*, 5> LayoutViewRecordCaptions{};
    // The TailSize of the record caption with the same index. Like the other numbers it is copied
    // during the resolve, so drawing reads no property.
    std::array<int, 5> LayoutViewRecordCaptionTailSizes{};
    // The TextPadding of the record caption with the same index. ResolveSides writes all five
    // entries in every pass, so nothing of an earlier skin is left behind, even where the new one
    // has no such property.
    std::array<int, 5> LayoutViewRecordCaptionTextPaddings{};
    // 35. Colours.
    DX_SKIN_INFO_COLOURS(DX_SKIN_INFO_FIELD)
    std::array<TdxSkinColor*, 4> EditorBackgroundColors{};
    // Entry i comes from entry i of dxSkinNames::EditorTextColors in the Editors group, just as
    // the background colours come from their own name table. The two arrays are filled
    // independently: a skin may define a background colour and leave the text colour with the same
    // index nullptr, so each has to be tested by itself.
    std::array<TdxSkinColor*, 4> EditorTextColors{};
    // These rows name no container, since the colours come from the skin itself and not from a
    // group or element. The lookup changes no state flags and adds nothing, so a colour the skin
    // does not have stays nullptr. Being independent of the groups, this table could be resolved
    // at any point of the pass; it runs last.
    DX_SKIN_INFO_SKIN_COLOURS(DX_SKIN_INFO_FIELD)

private:
    // Puts a new info into the table, which owns it from then on. A full pass fills ten of the
    // twelve slots: parts 1 to 5 for each of the two orientations. Without a skin the elements are
    // nullptr and the table stays empty. The part selects the slot only; the info itself does not
    // remember it.
    void AddScrollInfo(int orientation, int part, TdxSkinElement* element, int imageIndex);
    // Runs work inside one update of the skin, resolving_ set.
    void InSkinUpdate(const std::function<void()>& work);
    // The 35 steps of ResolveAll.
    void ResolveSteps();
    // The panels of a group named name + Top, Bottom, Left, Right and plain
    // name, their captions name + Caption + the side (the plain one has
    // none: an empty name, not made), and the captions' tail sizes and text
    // paddings.
    void ResolveSides(TdxSkinControlGroup* group, const std::wstring& name, std::array<TdxSkinElement*, 5>& panels,
                      std::array<TdxSkinElement*, 5>& captions, std::array<int, 5>& tailSizes,
                      std::array<int, 5>& textPaddings);
    // Frees the scroll infos and ends the subscription, in that order, and does nothing without a
    // skin. Used where the info leaves a skin: in SetSkin and in the destructor. It does not clear
    // the looked-up fields, which go on pointing into the old skin until the resolve that follows
    // in SetSkin rewrites them. Called from the destructor, it reaches this class's
    // FreeCachedInfos, so a descendant has to free its own cached objects in its own destructor.
    void Detach();

    // Owned, and freed by the destructor. Outside SetSkin and the destructor, a skin held here is
    // one the info is subscribed to, exactly once. Writing to the field anywhere else would break
    // that: the old skin would keep reporting to this object, and the new one would change without
    // the cache noticing.
    TdxSkin* skin_ = nullptr;
    // Owned infos, indexed by orientation and then by part. Column 0 is not used, which lets the
    // part numbers 1 to 5 serve as indexes without a shift. The sizes 2 and 6 are repeated in
    // ScrollInfo as & 1 and % 6, so a further part needs both places changed. The braces set all
    // slots to nullptr, which the first AddScrollInfo needs because it frees what the slot holds.
    std::array<std::array<TdxSkinScrollInfo*, 6>, 2> scrollInfos_{};
    // Set while ResolveAll runs: the change its own additions report is not
    // answered with another resolve.
    bool resolving_ = false;
};
