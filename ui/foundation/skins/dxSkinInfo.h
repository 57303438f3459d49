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

// The source of a skin.
class IdxSkinInfoSource : public IInterface {
public:
    static constexpr TGUID IID{"{97D85495-E631-413C-8DBC-BE7B784A9EA0}"};
    virtual TdxSkin* GetSkin() = 0;

protected:
    ~IdxSkinInfoSource() = default;
};

// One part of a scroll bar: the element and the image index it is drawn
// with.
class TdxSkinScrollInfo : public TObject {
    AE_CLASS(TdxSkinScrollInfo, TObject)
public:
    // The part is not kept.
    TdxSkinScrollInfo(TdxSkinElement* element, int part, int imageIndex);
    ~TdxSkinScrollInfo() override;

    TdxSkinElement* Element;
    int ImageIndex;
    // How many scroll infos exist now (for leak checks).
    static int LiveCount();
};

class TdxSkinInfo : public TcxIUnknownObject, public IdxSkinInfoSource, public IdxSkinObserver {
    AE_CLASS(TdxSkinInfo, TcxIUnknownObject)
public:
    // Takes skin (owned; may be nullptr) and resolves with this class's
    // ResolveAll. A descendant with lookups of its own calls Refresh in its
    // own constructor, where its override is reached.
    explicit TdxSkinInfo(TdxSkin* skin);
    ~TdxSkinInfo() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;
    TdxSkin* GetSkin() override { return skin_; }
    // A change of the skin made by others refreshes the cache.
    void SkinUpdated(TdxSkin* skin) override;

    TdxSkin* Skin() const { return skin_; }
    // Nothing when unchanged; otherwise leaves the old skin (its scroll
    // infos freed; the old skin is not freed), listens to the new one and
    // resolves (also for nullptr, which leaves every reference nil).
    void SetSkin(TdxSkin* skin);
    // The scroll info of orientation (0 vertical, 1 horizontal) and part
    // (1, 2 the arrow buttons, 3 the thumb, 4, 5 the track halves).
    TdxSkinScrollInfo* ScrollInfo(int orientation, int part) const {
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
    TdxSkinElement* GetElement(TdxSkinControlGroup* group, const std::wstring& name, bool createIfMissing);
    // An element of that name with image states [esNormal], stretched, state
    // flags 3 and a red cross of 32 x 32 pixels as its texture.
    TdxSkinElement* AddPlaceholderElement(TdxSkinControlGroup* group, const std::wstring& name);
    TdxSkinProperty* GetProperty(TdxSkinPersistent* object, const std::wstring& name);
    // The typed forms raise EInvalidCast for a property of another type.
    TdxSkinColor* GetColor(TdxSkinPersistent* object, const std::wstring& name);
    TdxSkinBooleanProperty* GetBoolProperty(TdxSkinPersistent* object, const std::wstring& name);
    TdxSkinIntegerProperty* GetIntProperty(TdxSkinPersistent* object, const std::wstring& name);
    TdxSkinRectProperty* GetRectProperty(TdxSkinPersistent* object, const std::wstring& name);
    // The colour's value, else clDefault.
    TColor GetColorValue(TdxSkinPersistent* object, const std::wstring& name);
    int GetIntegerValue(TdxSkinPersistent* object, const std::wstring& name, int defaultValue);
    // A colour of the skin's own list (not marked used).
    TdxSkinColor* GetSkinColor(const std::wstring& name);

    // The cached lookups, by step.
    // 1. Groups.
    TdxSkinControlGroup* GroupBars = nullptr;
    TdxSkinControlGroup* GroupCommon = nullptr;
    TdxSkinControlGroup* GroupDocking = nullptr;
    TdxSkinControlGroup* GroupEditors = nullptr;
    TdxSkinControlGroup* GroupRibbon = nullptr;
    TdxSkinControlGroup* GroupForm = nullptr;
    TdxSkinControlGroup* GroupGrid = nullptr;
    TdxSkinControlGroup* GroupPageControl = nullptr;
    TdxSkinControlGroup* GroupTileControl = nullptr;
    TdxSkinControlGroup* GroupScheduler = nullptr;
    TdxSkinControlGroup* GroupVerticalGrid = nullptr;
    TdxSkinControlGroup* GroupNavBar = nullptr;
    TdxSkinControlGroup* GroupNavPane = nullptr;
    TdxSkinControlGroup* GroupPrintingSystem = nullptr;
    // 2. Alert window.
    TdxSkinElement* AlertWindow = nullptr;
    TdxSkinElement* AlertWindowButton = nullptr;
    TdxSkinElement* AlertWindowButtonGlyphs = nullptr;
    TdxSkinElement* AlertWindowCaption = nullptr;
    int AlertWindowCornerRadius = 0;
    TdxSkinElement* AlertWindowNavigationPanel = nullptr;
    TdxSkinElement* AlertWindowNavigationPanelButton = nullptr;
    // 3. Bars.
    TdxSkinElement* Bar = nullptr;
    TdxSkinElement* BarCustomize = nullptr;
    TdxSkinElement* BarCustomizeVertical = nullptr;
    TdxSkinElement* BarDragGrip = nullptr;
    TdxSkinElement* BarDragGripVertical = nullptr;
    TdxSkinElement* BarMDIButtonClose = nullptr;
    TdxSkinElement* BarMDIButtonMinimize = nullptr;
    TdxSkinElement* BarMDIButtonRestore = nullptr;
    TdxSkinElement* BarSeparator = nullptr;
    TdxSkinElement* BarVertical = nullptr;
    TdxSkinElement* BarSeparatorVertical = nullptr;
    TdxSkinElement* Dock = nullptr;
    TdxSkinElement* FloatBar = nullptr;
    TdxSkinElement* ItemSeparator = nullptr;
    TdxSkinElement* LinkStatic = nullptr;
    TdxSkinElement* LinkSelected = nullptr;
    TdxSkinElement* MainMenu = nullptr;
    TdxSkinElement* MainMenuCustomize = nullptr;
    TdxSkinElement* MainMenuDrag = nullptr;
    TdxSkinElement* MainMenuLinkSelected = nullptr;
    TdxSkinElement* MainMenuVertical = nullptr;
    TdxSkinElement* PopupMenu = nullptr;
    TdxSkinElement* PopupMenuCheck = nullptr;
    TdxSkinElement* PopupMenuExpandButton = nullptr;
    TdxSkinElement* PopupMenuLinkSelected = nullptr;
    TdxSkinElement* PopupMenuSeparator = nullptr;
    TdxSkinElement* PopupMenuSideStrip = nullptr;
    TdxSkinElement* PopupMenuSideStripNonRecent = nullptr;
    TdxSkinElement* PopupMenuDropDownButtonLabel = nullptr;
    TdxSkinElement* PopupMenuDropDownButtonArrow = nullptr;
    // 4. Form.
    std::array<TdxSkinElement*, 6> FormButtons{};
    std::array<std::array<TdxSkinElement*, 4>, 2> FormFrames{};
    std::array<TRect, 2> FormBorders{};
    int FormCaptionFontDelta = 1;
    TdxSkinElement* FormStatusBar = nullptr;
    TdxSkinElement* FormContent = nullptr;
    TdxSkinColor* FormTextColorInactive = nullptr;
    TdxSkinColor* FormTextShadowColor = nullptr;
    // 5. Docking.
    TdxSkinElement* DockingTabHeaderAutoHideBar = nullptr;
    TdxSkinElement* DockingTabButtonHorz = nullptr;
    TdxSkinElement* DockingTabButtonVert = nullptr;
    TdxSkinElement* DockingTabHeader = nullptr;
    TdxSkinElement* DockingTabHeaderBackground = nullptr;
    TdxSkinElement* DockingTabHeaderCloseButton = nullptr;
    TdxSkinElement* DockingTabHeaderLine = nullptr;
    TdxSkinElement* DockWindowButton = nullptr;
    TdxSkinElement* DockWindowButtonGlyphs = nullptr;
    TdxSkinElement* AutoHideBar = nullptr;
    TdxSkinElement* AutoHideBarLeft = nullptr;
    TdxSkinElement* AutoHideBarRight = nullptr;
    TdxSkinElement* AutoHideBarBottom = nullptr;
    TdxSkinElement* DockWindowCaption = nullptr;
    TdxSkinElement* DockWindowBorder = nullptr;
    TColor DockWindowCaptionInactiveCaptionTextColor = clDefault;
    int DockingActiveTabHeaderDownGrow = 0;
    int DockingActiveTabHeaderHGrow = 0;
    int DockingActiveTabHeaderUpGrow = 0;
    // 6. Breadcrumb edit.
    TdxSkinElement* BreadcrumbEditButton = nullptr;
    TdxSkinElement* BreadcrumbEditButtonsAreaSeparator = nullptr;
    TdxSkinElement* BreadcrumbEditDropDownButton = nullptr;
    TdxSkinElement* BreadcrumbEditNodeButton = nullptr;
    TdxSkinElement* BreadcrumbEditNodeSplitButtonLeft = nullptr;
    TdxSkinElement* BreadcrumbEditNodeSplitButtonRight = nullptr;
    TdxSkinElement* BreadcrumbEditProgressChunk = nullptr;
    TdxSkinElement* BreadcrumbEditProgressChunkOverlay = nullptr;
    TdxSkinRectProperty* BreadcrumbEditProgressChunkPadding = nullptr;
    std::array<TdxSkinColor*, 4> BreadcrumbEditBackgroundColors{};
    std::array<TdxSkinColor*, 4> BreadcrumbEditBorderColors{};
    bool BreadcrumbEditButtonMergeBorders = false;
    // 7. Buttons.
    TdxSkinElement* BackButton = nullptr;
    TdxSkinElement* Button = nullptr;
    TdxSkinElement* PlusMinus = nullptr;
    TdxSkinColor* ButtonDisabledText = nullptr;
    // 8. Footer.
    TdxSkinElement* FooterCell = nullptr;
    TdxSkinElement* FooterPanel = nullptr;
    // 9. Calculator.
    std::array<TdxSkinColor*, 28> CalcEditButtonTextColors{};
    // 10. Calendar.
    TdxSkinColor* CalendarDayTextColor = nullptr;
    TdxSkinColor* CalendarHolidayTextColor = nullptr;
    TdxSkinColor* CalendarInactiveDayTextColor = nullptr;
    TdxSkinColor* CalendarSelectedDayTextColor = nullptr;
    TdxSkinColor* CalendarSelectedDayColor = nullptr;
    TdxSkinColor* CalendarSeparatorColor = nullptr;
    TdxSkinColor* CalendarTodayFrameColor = nullptr;
    TdxSkinColor* CalendarTodayTextColor = nullptr;
    // 11. Check box.
    TdxSkinElement* Checkbox = nullptr;
    // 12. Clock.
    TdxSkinElement* ClockFace = nullptr;
    TdxSkinElement* ClockGlass = nullptr;
    // 13. Editors.
    TdxSkinElement* LabelLine = nullptr;
    TdxSkinElement* LabelLineVert = nullptr;
    TdxSkinColor* BevelShapeColor1 = nullptr;
    TdxSkinColor* BevelShapeColor2 = nullptr;
    TdxSkinElement* ZoomInButton = nullptr;
    TdxSkinElement* ZoomOutButton = nullptr;
    TdxSkinElement* EditorButton = nullptr;
    TdxSkinElement* CloseButton = nullptr;
    std::array<TdxSkinElement*, 8> EditorButtons{};
    bool EditorButtonMergeBorders = false;
    TdxSkinElement* SliderArrowTop = nullptr;
    TdxSkinElement* SliderArrowBottom = nullptr;
    TdxSkinElement* SliderArrowLeft = nullptr;
    TdxSkinElement* SliderArrowRight = nullptr;
    // 14. Group panel.
    TdxSkinElement* GroupPanelNoBorder = nullptr;
    TdxSkinElement* GroupExpandButton = nullptr;
    std::array<TdxSkinElement*, 5> GroupPanels{};
    std::array<TdxSkinElement*, 5> GroupPanelCaptions{};
    std::array<int, 5> GroupPanelCaptionTailSizes{};
    std::array<int, 5> GroupPanelCaptionTextPaddings{};
    // 15. Grid.
    TdxSkinElement* GridFixedLine = nullptr;
    TdxSkinElement* CardSeparator = nullptr;
    TdxSkinElement* GridGroupPanel = nullptr;
    TdxSkinElement* GroupRow = nullptr;
    TdxSkinElement* GridLine = nullptr;
    TdxSkinElement* VerticalGridCategory = nullptr;
    TdxSkinElement* VerticalGridGridLine = nullptr;
    TdxSkinElement* VerticalGridBandBorder = nullptr;
    TdxSkinElement* VerticalGridRowHeader = nullptr;
    TdxSkinColor* GroupRowOffice11ContentColor = nullptr;
    TdxSkinColor* GroupRowOffice11SeparatorColor = nullptr;
    TdxSkinColor* GroupRowOffice11TextColor = nullptr;
    // 16. Gallery.
    TdxSkinElement* GalleryBackground = nullptr;
    TdxSkinElement* GalleryGroup = nullptr;
    TdxSkinElement* GalleryItem = nullptr;
    TdxSkinElement* GalleryItemGlyphFrame = nullptr;
    // 17. Indicator.
    TdxSkinElement* IndicatorImages = nullptr;
    // 18. Navigation bar and pane.
    TdxSkinElement* NavBarBackground = nullptr;
    TdxSkinElement* NavBarGroupClient = nullptr;
    TdxSkinElement* NavBarItem = nullptr;
    TdxSkinElement* NavBarGroupHeader = nullptr;
    TdxSkinElement* NavBarGroupCloseButton = nullptr;
    TdxSkinElement* NavBarGroupOpenButton = nullptr;
    TdxSkinElement* NavPaneCollapseButton = nullptr;
    TdxSkinElement* NavPaneCollapsedGroupClient = nullptr;
    TdxSkinElement* NavPaneExpandButton = nullptr;
    TdxSkinElement* NavPanePopupBorder = nullptr;
    TdxSkinElement* NavPanePopupSizeGrip = nullptr;
    TdxSkinElement* NavPaneGroupButton = nullptr;
    TdxSkinElement* NavPaneGroupButtonSelected = nullptr;
    TdxSkinElement* NavPaneCaption = nullptr;
    TdxSkinElement* NavPaneSplitter = nullptr;
    TdxSkinElement* NavPaneScrollUpButton = nullptr;
    TdxSkinElement* NavPaneScrollDownButton = nullptr;
    TdxSkinElement* NavPaneOverflowPanel = nullptr;
    TdxSkinElement* NavPaneOverflowPanelItem = nullptr;
    TdxSkinElement* NavPaneOverflowPanelExpandItem = nullptr;
    TdxSkinElement* NavPaneGroupClient = nullptr;
    TdxSkinElement* NavPaneItem = nullptr;
    TdxSkinElement* NavPaneItemSelected = nullptr;
    int NavPaneCaptionHeight = 0;
    int NavPaneCaptionFontSize = 0;
    TdxSkinBooleanProperty* NavPaneOverlapGroupBorders = nullptr;
    // 19. Navigator.
    TdxSkinElement* NavigatorButton = nullptr;
    TdxSkinElement* Navigator = nullptr;
    TdxSkinElement* NavigatorVert = nullptr;
    // 20. Scheduler.
    std::array<TdxSkinColor*, 12> SchedulerResourceColors{};
    TdxSkinElement* SchedulerTimeGridHeader = nullptr;
    TdxSkinElement* SchedulerTimeGridHeaderSelected = nullptr;
    TdxSkinElement* SchedulerDefaultTimeLine = nullptr;
    TdxSkinElement* SchedulerRuler = nullptr;
    TdxSkinElement* SchedulerMoreButton = nullptr;
    TdxSkinElement* SchedulerAppointmentRightBorder = nullptr;
    TdxSkinElement* SchedulerAppointment = nullptr;
    TdxSkinElement* SchedulerAllDayArea = nullptr;
    TdxSkinElement* SchedulerAllDayAreaSelected = nullptr;
    TdxSkinElement* SchedulerCurrentTimeIndicator = nullptr;
    TdxSkinElement* SchedulerAppointmentBottomShadow = nullptr;
    TdxSkinElement* SchedulerAppointmentRightShadow = nullptr;
    int SchedulerAppointmentBorderSize = 0;
    TdxSkinElement* SchedulerAppointmentMask = nullptr;
    TdxSkinColor* SchedulerAppointmentSeparatorColor = nullptr;
    TdxSkinElement* SchedulerGroup = nullptr;
    TdxSkinElement* SchedulerMilestone = nullptr;
    TdxSkinElement* SchedulerNavButtonPrev = nullptr;
    TdxSkinElement* SchedulerNavButtonNext = nullptr;
    TdxSkinElement* SchedulerNavButtonPrevArrow = nullptr;
    TdxSkinElement* SchedulerNavButtonNextArrow = nullptr;
    TdxSkinElement* SchedulerTimeGridCurrentTimeIndicator = nullptr;
    // 21. Header.
    TdxSkinElement* Header = nullptr;
    TdxSkinElement* HeaderSpecial = nullptr;
    TdxSkinElement* SortShape = nullptr;
    // 22. Filter.
    TdxSkinElement* FilterButton = nullptr;
    TdxSkinElement* FilterButtonActive = nullptr;
    TdxSkinElement* SmartFilterButton = nullptr;
    TdxSkinElement* GridFilterPanel = nullptr;
    // 23. Page control.
    TdxSkinElement* PageControlTabHeader = nullptr;
    TdxSkinElement* PageControlTabButton = nullptr;
    TdxSkinElement* PageControlTabButtonHorz = nullptr;
    TdxSkinElement* PageControlTabButtonVert = nullptr;
    TdxSkinElement* PageControlTabHeaderButton = nullptr;
    TdxSkinElement* PageControlTabHeaderCloseButton = nullptr;
    TdxSkinElement* PageControlTabPane = nullptr;
    int PageControlRowIndentFar = 0;
    int PageControlRowIndentNear = 0;
    int PageControlSelectedHeaderDownGrow = 0;
    int PageControlSelectedHeaderHGrow = 0;
    int PageControlSelectedHeaderUpGrow = 0;
    int PageControlHeaderDownGrow = 0;
    int PageControlHeaderDownGrowBottomRight = 0;
    int PageControlSelectedHeaderDownGrowBottomRight = 0;
    // 24. Progress.
    TdxSkinElement* ProgressBorder = nullptr;
    TdxSkinElement* ProgressBorderVert = nullptr;
    TdxSkinElement* ProgressChunk = nullptr;
    TdxSkinElement* ProgressChunkVert = nullptr;
    TdxSkinColor* ProgressBarEmptyTextColor = nullptr;
    TdxSkinColor* ProgressBarFilledTextColor = nullptr;
    // 25. Radio button.
    TdxSkinElement* RadioButton = nullptr;
    // 26. Scroll bars.
    // 27. Ribbon.
    TdxSkinColor* RadialMenuBackgroundColor = nullptr;
    TdxSkinColor* RadialMenuBaseColor = nullptr;
    TdxSkinElement* RibbonAppMenuBackground = nullptr;
    TdxSkinElement* RibbonFormAppButton = nullptr;
    TdxSkinElement* RibbonFormAppButton2010 = nullptr;
    TdxSkinElement* RibbonAppMenuBackgroundBottom = nullptr;
    TdxSkinElement* RibbonAppMenuBackgroundTop = nullptr;
    TdxSkinElement* RibbonAppMenuExtraPanePinButtonGlyph = nullptr;
    TdxSkinElement* RibbonAppMenuExtraPaneButton = nullptr;
    TdxSkinElement* RibbonBackstageViewBackground = nullptr;
    TdxSkinElement* RibbonBackstageViewBackButton = nullptr;
    TdxSkinElement* RibbonBackstageViewImage = nullptr;
    TdxSkinElement* RibbonBackstageViewMenuBackground = nullptr;
    TdxSkinElement* RibbonBackstageViewMenuHeader = nullptr;
    TdxSkinElement* RibbonBackstageViewMenuButton = nullptr;
    TdxSkinElement* RibbonBackstageViewMenuSeparator = nullptr;
    TdxSkinElement* RibbonBackstageViewTabHeader = nullptr;
    TdxSkinElement* RibbonBackstageViewTabHeaderArrow = nullptr;
    TdxSkinElement* RibbonTabGroupCollapsed = nullptr;
    TdxSkinElement* RibbonTabGroupCollapsedBox = nullptr;
    TdxSkinElement* RibbonFormButtonAutoHideMode = nullptr;
    TdxSkinElement* RibbonFormButtonAutoHideModeShowUI = nullptr;
    TdxSkinElement* RibbonFormCaption = nullptr;
    TdxSkinElement* RibbonFormCaptionRibbonHidden = nullptr;
    TdxSkinElement* RibbonFormContent = nullptr;
    TdxSkinElement* RibbonFormFrameBottom = nullptr;
    TdxSkinElement* RibbonDialogFrameBottom = nullptr;
    TdxSkinElement* RibbonFormFrameLeft = nullptr;
    TdxSkinElement* RibbonDialogFrameLeft = nullptr;
    TdxSkinElement* RibbonFormFrameRight = nullptr;
    TdxSkinElement* RibbonDialogFrameRight = nullptr;
    TdxSkinBooleanProperty* RibbonUseRoundedWindowCorners = nullptr;
    TdxSkinElement* RibbonMinimizeButtonGlyph = nullptr;
    TdxSkinElement* RibbonTab = nullptr;
    TdxSkinElement* RibbonTabPanel = nullptr;
    int RibbonTabPanelBottomIndent = 0;
    TdxSkinElement* RibbonTabGroupButton = nullptr;
    TdxSkinElement* RibbonTabSeparatorLine = nullptr;
    TdxSkinElement* RibbonTabGroup = nullptr;
    TdxSkinElement* RibbonTabGroupCaption = nullptr;
    TdxSkinElement* RibbonTabGroupItemsSeparator = nullptr;
    TdxSkinElement* RibbonDropDownGalleryBackground = nullptr;
    TdxSkinElement* RibbonInRibbonGalleryButtonDown = nullptr;
    TdxSkinElement* RibbonInRibbonGalleryButtonDropDown = nullptr;
    TdxSkinElement* RibbonInRibbonGalleryButtonUp = nullptr;
    TdxSkinElement* RibbonDropDownGalleryGroupHeader = nullptr;
    TdxSkinElement* RibbonInRibbonGalleryPane = nullptr;
    TdxSkinElement* RibbonDropDownGallerySizePanel = nullptr;
    TdxSkinElement* RibbonDropDownGallerySizeGrip = nullptr;
    TdxSkinElement* RibbonTabBackground = nullptr;
    TdxSkinElement* RibbonTabBackgroundOnGlass = nullptr;
    TdxSkinElement* RibbonButton = nullptr;
    TdxSkinElement* RibbonSplitButtonLeft = nullptr;
    TdxSkinElement* RibbonSplitButtonRight = nullptr;
    TdxSkinElement* RibbonKeyTip = nullptr;
    TdxSkinElement* RibbonLargeButton = nullptr;
    TdxSkinElement* RibbonLargeSplitButtonTop = nullptr;
    TdxSkinElement* RibbonLargeSplitButtonBottom = nullptr;
    TdxSkinElement* RibbonButtonArrow = nullptr;
    TdxSkinElement* RibbonButtonGroup = nullptr;
    TdxSkinElement* RibbonStatusBarBackground = nullptr;
    TdxSkinElement* RibbonStatusBarButton = nullptr;
    TdxSkinElement* RibbonStatusBarSeparator = nullptr;
    TdxSkinElement* RibbonQATInRibbonBackground = nullptr;
    TdxSkinElement* RibbonQATAboveBackground = nullptr;
    TdxSkinElement* RibbonQATBelowBackground = nullptr;
    TdxSkinElement* RibbonQATButtonGlyph = nullptr;
    TdxSkinElement* RibbonQATOverflow = nullptr;
    TdxSkinElement* RibbonQATCustomizeButton = nullptr;
    TdxSkinElement* RibbonButtonGroupButton = nullptr;
    TdxSkinElement* RibbonButtonGroupSeparator = nullptr;
    TdxSkinElement* RibbonButtonGroupSplitButtonLeft = nullptr;
    TdxSkinElement* RibbonButtonGroupSplitButtonRight = nullptr;
    TdxSkinElement* RibbonTabGroupLeftScrollButton = nullptr;
    TdxSkinElement* RibbonTabGroupRightScrollButton = nullptr;
    TdxSkinElement* RibbonContextualTabLabel = nullptr;
    TdxSkinColor* RibbonContextualTabLabelTextShadowColor = nullptr;
    TdxSkinElement* RibbonContextualTabLabelOnGlass = nullptr;
    TdxSkinColor* RibbonContextualTabLabelOnGlassTextShadowColor = nullptr;
    TdxSkinElement* RibbonContextualTabSeparator = nullptr;
    TdxSkinElement* RibbonContextualTabHeader = nullptr;
    TdxSkinElement* RibbonContextualTabPanel = nullptr;
    TdxSkinBooleanProperty* RibbonQATAboveDisplayCustomizeButtonOutsideQAT = nullptr;
    int RibbonQATAboveIndentBeforeCustomizeButton = 0;
    TdxSkinBooleanProperty* RibbonQATInRibbonDisplayCustomizeButtonOutsideQAT = nullptr;
    int RibbonQATInRibbonIndentBeforeCustomizeButton = 0;
    int RibbonFormCaptionFontDelta = 0;
    int RibbonSpaceBetweenTabGroups = 0;
    int RibbonTabHeaderDownGrow = 0;
    TdxSkinBooleanProperty* RibbonTabAeroSupport = nullptr;
    TdxSkinColor* RibbonEditorBackground = nullptr;
    TdxSkinColor* RibbonAppMenuExtraPaneColor = nullptr;
    TdxSkinColor* RibbonAppMenuExtraPaneHeaderSeparator = nullptr;
    TColor RibbonFormCaptionTextColorInactive = clDefault;
    TColor RibbonFormCaptionTextColor = clDefault;
    TColor RibbonTabTextColorHot = clDefault;
    TColor RibbonTabTextColorSelected = clDefault;
    TColor RibbonTabTextColor = clDefault;
    TColor RibbonContextualTabHeaderTextColorSelected = clDefault;
    TColor RibbonContextualTabHeaderTextColor = clDefault;
    TColor RibbonContextualTabHeaderTextColorHot = clDefault;
    TColor RibbonDocumentNameTextColor = clDefault;
    TColor RibbonFormCaptionTextColorInactive2 = clDefault;
    TColor RibbonStatusBarButtonTextColorSelected = clDefault;
    TColor RibbonButtonTextColor = clDefault;
    TColor RibbonButtonDisabled = clDefault;
    // 28. Size grip.
    TdxSkinElement* SizeGrip = nullptr;
    // 29. Splitters.
    TdxSkinElement* Splitter = nullptr;
    TdxSkinElement* SplitterHorz = nullptr;
    // 30. Track bar.
    TdxSkinColor* TrackBarTickColor = nullptr;
    TdxSkinElement* TrackBarTrack = nullptr;
    TdxSkinElement* TrackBarTrackVert = nullptr;
    TdxSkinElement* TrackBarThumb = nullptr;
    TdxSkinElement* TrackBarThumbUp = nullptr;
    TdxSkinElement* TrackBarThumbBoth = nullptr;
    TdxSkinElement* TrackBarThumbVert = nullptr;
    TdxSkinElement* TrackBarThumbVertUp = nullptr;
    TdxSkinElement* TrackBarThumbVertBoth = nullptr;
    // 31. Screen tips.
    TdxSkinElement* ScreenTipWindow = nullptr;
    TdxSkinColor* ScreenTipItem = nullptr;
    TdxSkinColor* ScreenTipTitleItem = nullptr;
    TdxSkinElement* ScreenTipSeparator = nullptr;
    // 32. Tile control.
    TdxSkinElement* TileControlActionBar = nullptr;
    TdxSkinElement* TileControlBackground = nullptr;
    TdxSkinElement* TileControlItem = nullptr;
    TdxSkinElement* TileControlItemCheck = nullptr;
    TdxSkinElement* TileControlGroupCaption = nullptr;
    int TileControlGroupCaptionFontDelta = 0;
    TdxSkinElement* TileControlVirtualGroup = nullptr;
    TdxSkinElement* TileControlTitle = nullptr;
    int TileControlTitleFontDelta = 0;
    TdxSkinElement* TileControlTabHeader = nullptr;
    int TileControlTabHeaderFontDelta = 0;
    TColor TileControlSelectionFocusedColor = clDefault;
    TColor TileControlSelectionHotColor = clDefault;
    // 33. Printing system.
    TdxSkinElement* PrintingPageBorder = nullptr;
    TdxSkinElement* PrintingPreviewBackground = nullptr;
    // 34. Layout view.
    TdxSkinElement* LayoutViewItem = nullptr;
    std::array<TdxSkinRectProperty*, 12> LayoutViewOffsets{};
    TdxSkinElement* LayoutViewRecordExpandButton = nullptr;
    std::array<TdxSkinElement*, 5> LayoutViewRecords{};
    std::array<TdxSkinElement*, 5> LayoutViewRecordCaptions{};
    std::array<int, 5> LayoutViewRecordCaptionTailSizes{};
    std::array<int, 5> LayoutViewRecordCaptionTextPaddings{};
    // 35. Colours.
    TdxSkinColor* BarsDisabledTextColor = nullptr;
    TdxSkinColor* DockingTabHeaderTextColor = nullptr;
    TdxSkinColor* DockingTabHeaderTextColorActive = nullptr;
    TdxSkinColor* SchedulerNavigatorColor = nullptr;
    TdxSkinColor* PageControlTabHeaderTextColor = nullptr;
    TdxSkinColor* PageControlTabHeaderTextColorSelected = nullptr;
    TdxSkinColor* PageControlTabHeaderTextColorDisabled = nullptr;
    TdxSkinColor* PageControlTabHeaderTextColorHot = nullptr;
    TdxSkinColor* HyperLinkTextColor = nullptr;
    std::array<TdxSkinColor*, 4> EditorBackgroundColors{};
    std::array<TdxSkinColor*, 4> EditorTextColors{};
    TdxSkinColor* ContainerBorderColor = nullptr;
    TdxSkinColor* ContainerHighlightBorderColor = nullptr;
    TdxSkinColor* ContentColor = nullptr;
    TdxSkinColor* ContentEvenColor = nullptr;
    TdxSkinColor* ContentOddColor = nullptr;
    TdxSkinColor* ContentTextColor = nullptr;
    TdxSkinColor* DockControlHiddenBarTextColor = nullptr;
    TdxSkinColor* DockControlHiddenBarTextHotColor = nullptr;
    TdxSkinColor* HeaderBackgroundColor = nullptr;
    TdxSkinColor* HeaderBackgroundTextColor = nullptr;
    TdxSkinColor* InactiveColor = nullptr;
    TdxSkinColor* InactiveTextColor = nullptr;
    TdxSkinColor* LayoutControlColor = nullptr;
    TdxSkinColor* SelectionColor = nullptr;
    TdxSkinColor* SelectionTextColor = nullptr;
    TdxSkinColor* TreeListGridLineColor = nullptr;
    TdxSkinColor* TreeListTreeLineColor = nullptr;

private:
    void AddScrollInfo(int orientation, int part, TdxSkinElement* element, int imageIndex);
    // Runs work inside one update of the skin, resolving_ set.
    void InSkinUpdate(const std::function<void()>& work);
    // The 35 steps of ResolveAll.
    void ResolveSteps();
    void Detach();

    TdxSkin* skin_ = nullptr;
    std::array<std::array<TdxSkinScrollInfo*, 6>, 2> scrollInfos_{};
    // Set while ResolveAll runs: the change its own additions report is not
    // answered with another resolve.
    bool resolving_ = false;
};
