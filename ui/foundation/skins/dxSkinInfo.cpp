#include "ui/foundation/skins/dxSkinInfo.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

#include <algorithm>
#include <functional>

namespace {

int liveScrollInfos = 0;

int FrameWidth(TdxSkinElement* element) { return element ? element->Image().FrameSize().cx : 0; }
int FrameHeight(TdxSkinElement* element) { return element ? element->Image().FrameSize().cy : 0; }
bool BoolValue(TdxSkinBooleanProperty* property) { return property && property->Value(); }

template <class T>
T* TypedProperty(TdxSkinProperty* property) {
    if (!property) return nullptr;
    auto* typed = dynamic_cast<T*>(property);
    if (!typed) throw EInvalidCast(L"Invalid class typecast");
    return typed;
}

// The placeholder's texture: a red cross of two 2-pixel diagonals on white,
// 32 x 32 pixels.
TdxPixels PlaceholderPixels() {
    constexpr int size = 32;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const TMemoryDC dc(CreateCompatibleDC(nullptr));
    const TBitmapHandle bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    TdxPixels pixels(static_cast<std::size_t>(size * size), 0xFFFFFFFFu);
    if (dc && bitmap && bits) {
        const TSelectObject selectBitmap(dc.Get(), bitmap.Get());
        RECT all{0, 0, size, size};
        FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        {
            const TPenHandle pen(CreatePen(PS_SOLID, 2, RGB(255, 0, 0)));
            const TSelectObject selectPen(dc.Get(), pen.Get());
            MoveToEx(dc.Get(), 0, 0, nullptr);
            LineTo(dc.Get(), size, size);
            MoveToEx(dc.Get(), 0, size, nullptr);
            LineTo(dc.Get(), size, 0);
        }
        GdiFlush();
        const auto* source = static_cast<const std::uint32_t*>(bits);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] | 0xFF000000u;
    }
    return pixels;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxSkinScrollInfo
// ---------------------------------------------------------------------------

TdxSkinScrollInfo::TdxSkinScrollInfo(TdxSkinElement* element, int, int imageIndex)
    : Element(element), ImageIndex(imageIndex) {
    ++liveScrollInfos;
}

TdxSkinScrollInfo::~TdxSkinScrollInfo() { --liveScrollInfos; }

int TdxSkinScrollInfo::LiveCount() { return liveScrollInfos; }

// ---------------------------------------------------------------------------
// TdxSkinInfo
// ---------------------------------------------------------------------------

TdxSkinInfo::TdxSkinInfo(TdxSkin* skin) { SetSkin(skin); }

TdxSkinInfo::~TdxSkinInfo() {
    TdxSkin* skin = skin_;
    Detach();
    skin_ = nullptr;
    TObject::Free(skin);
}

bool TdxSkinInfo::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxSkinInfoSource::IID) {
        obj = static_cast<IdxSkinInfoSource*>(this);
        return true;
    }
    if (iid == IdxSkinObserver::IID) {
        obj = static_cast<IdxSkinObserver*>(this);
        return true;
    }
    return TcxIUnknownObject::GetInterface(iid, obj);
}

void TdxSkinInfo::SkinUpdated(TdxSkin*) {
    if (!resolving_) Refresh();
}

void TdxSkinInfo::Detach() {
    if (!skin_) return;
    FreeCachedInfos();
    skin_->Unsubscribe(static_cast<IdxSkinObserver*>(this));
}

void TdxSkinInfo::SetSkin(TdxSkin* skin) {
    if (skin == skin_) return;
    Detach();
    skin_ = skin;
    if (skin_) skin_->Subscribe(static_cast<IdxSkinObserver*>(this));
    InSkinUpdate([this] { ResolveAll(); });
}

void TdxSkinInfo::FreeCachedInfos() {
    for (auto& orientation : scrollInfos_)
        for (TdxSkinScrollInfo*& info : orientation) FreeAndNil(info);
}

void TdxSkinInfo::Refresh() {
    FreeCachedInfos();
    // A descendant's own lookups after the inherited ones share the update.
    InSkinUpdate([this] { ResolveAll(); });
}

void TdxSkinInfo::AddScrollInfo(int orientation, int part, TdxSkinElement* element, int imageIndex) {
    if (!element) return;
    TdxSkinScrollInfo*& slot = scrollInfos_[static_cast<std::size_t>(orientation)][static_cast<std::size_t>(part)];
    FreeAndNil(slot);
    slot = new TdxSkinScrollInfo(element, part, imageIndex);
}

TdxSkinControlGroup* TdxSkinInfo::GetGroup(const std::wstring& name) {
    if (!skin_) return nullptr;
    TdxSkinControlGroup* group = skin_->GroupByName(name);
    if (!group) {
        group = skin_->NewGroup(name);
        group->StateFlags = 3;
    } else {
        group->StateFlags &= static_cast<std::uint8_t>(~2u);
    }
    return group;
}

TdxSkinElement* TdxSkinInfo::GetElement(TdxSkinControlGroup* group, const std::wstring& name, bool createIfMissing) {
    if (!group) return nullptr;
    TdxSkinElement* element = group->ElementByName(name);
    if (element)
        element->StateFlags &= static_cast<std::uint8_t>(~2u);
    else if (createIfMissing)
        element = AddPlaceholderElement(group, name);
    return element;
}

TdxSkinElement* TdxSkinInfo::AddPlaceholderElement(TdxSkinControlGroup* group, const std::wstring& name) {
    TdxSkinElement* element = group->NewElement(name);
    element->Image().SetStates(SkinStateBit(esNormal));
    element->Image().SetStretch(smStretch);
    element->StateFlags = 3;
    // Drawn once; every placeholder takes a copy.
    static const TdxPixels cross = PlaceholderPixels();
    element->Image().Texture().TakePixelsAndNotify(32, 32, cross, false);
    return element;
}

TdxSkinProperty* TdxSkinInfo::GetProperty(TdxSkinPersistent* object, const std::wstring& name) {
    if (!object) return nullptr;
    TdxSkinProperty* property = object->PropertyByName(name);
    if (property) property->StateFlags &= static_cast<std::uint8_t>(~2u);
    return property;
}

TdxSkinColor* TdxSkinInfo::GetColor(TdxSkinPersistent* object, const std::wstring& name) {
    return TypedProperty<TdxSkinColor>(GetProperty(object, name));
}

TdxSkinBooleanProperty* TdxSkinInfo::GetBoolProperty(TdxSkinPersistent* object, const std::wstring& name) {
    return TypedProperty<TdxSkinBooleanProperty>(GetProperty(object, name));
}

TdxSkinIntegerProperty* TdxSkinInfo::GetIntProperty(TdxSkinPersistent* object, const std::wstring& name) {
    return TypedProperty<TdxSkinIntegerProperty>(GetProperty(object, name));
}

TdxSkinRectProperty* TdxSkinInfo::GetRectProperty(TdxSkinPersistent* object, const std::wstring& name) {
    return TypedProperty<TdxSkinRectProperty>(GetProperty(object, name));
}

TColor TdxSkinInfo::GetColorValue(TdxSkinPersistent* object, const std::wstring& name) {
    TdxSkinColor* color = GetColor(object, name);
    return color ? color->Value() : clDefault;
}

int TdxSkinInfo::GetIntegerValue(TdxSkinPersistent* object, const std::wstring& name, int defaultValue) {
    TdxSkinIntegerProperty* property = GetIntProperty(object, name);
    return property ? property->Value() : defaultValue;
}

TdxSkinColor* TdxSkinInfo::GetSkinColor(const std::wstring& name) { return skin_ ? skin_->ColorByName(name) : nullptr; }

void TdxSkinInfo::ResolveAll() {
    InSkinUpdate([this] { ResolveSteps(); });
}

void TdxSkinInfo::InSkinUpdate(const std::function<void()>& work) {
    // Lookups add groups and placeholders: skin changes, collected in one
    // update whose closing notification is not answered with a resolve.
    const bool was = resolving_;
    resolving_ = true;
    const TScopeGuard restore([this, was] { resolving_ = was; });
    TdxSkin* skin = skin_;
    if (skin) skin->BeginUpdate();
    const TScopeGuard end([skin] {
        if (skin) skin->EndUpdate();
    });
    work();
}

void TdxSkinInfo::ResolveSteps() {
    // 1. Groups.
    GroupBars = GetGroup(L"Bars");
    GroupCommon = GetGroup(L"Common");
    GroupDocking = GetGroup(L"Docking");
    GroupEditors = GetGroup(L"Editors");
    GroupRibbon = GetGroup(L"Ribbon");
    GroupForm = GetGroup(L"Form");
    GroupGrid = GetGroup(L"Grid");
    GroupPageControl = GetGroup(L"PageControl");
    GroupTileControl = GetGroup(L"TileControl");
    GroupScheduler = GetGroup(L"Scheduler");
    GroupVerticalGrid = GetGroup(L"VerticalGrid");
    GroupNavBar = GetGroup(L"NavBar");
    GroupNavPane = GetGroup(L"NavPane");
    GroupPrintingSystem = GetGroup(L"PrintingSystem");

    // 2. Alert window.
    AlertWindow = GetElement(GroupCommon, L"AlertWindow", true);
    AlertWindowButton = GetElement(GroupCommon, L"AlertWindowButton", true);
    AlertWindowButtonGlyphs = GetElement(GroupCommon, L"AlertWindowButtonGlyphs", true);
    AlertWindowCaption = GetElement(GroupCommon, L"AlertWindowCaption", true);
    AlertWindowCornerRadius = GetIntegerValue(AlertWindow, L"CornerRadius", 0);
    AlertWindowNavigationPanel = GetElement(GroupCommon, L"AlertWindowNavigationPanel", true);
    AlertWindowNavigationPanelButton = GetElement(GroupCommon, L"AlertWindowNavigationPanelButton", true);

    // 3. Bars.
    Bar = GetElement(GroupBars, L"Bar", true);
    BarCustomize = GetElement(GroupBars, L"BarCustomize", true);
    BarCustomizeVertical = GetElement(GroupBars, L"BarCustomizeVertical", true);
    BarDragGrip = GetElement(GroupBars, L"BarDragGrip", true);
    BarDragGripVertical = GetElement(GroupBars, L"BarDragGripVertical", true);
    BarMDIButtonClose = GetElement(GroupBars, L"MDIButtonClose", true);
    BarMDIButtonMinimize = GetElement(GroupBars, L"MDIButtonMinimize", true);
    BarMDIButtonRestore = GetElement(GroupBars, L"MDIButtonRestore", true);
    BarSeparator = GetElement(GroupBars, L"BarSeparator", true);
    BarVertical = GetElement(GroupBars, L"BarVertical", true);
    BarSeparatorVertical = GetElement(GroupBars, L"BarSeparatorVertical", true);
    Dock = GetElement(GroupBars, L"Dock", true);
    FloatBar = GetElement(GroupBars, L"FloatBar", true);
    ItemSeparator = GetElement(GroupBars, L"ItemSeparator", true);
    LinkStatic = GetElement(GroupBars, L"LinkStatic", true);
    LinkSelected = GetElement(GroupBars, L"LinkSelected", true);
    MainMenu = GetElement(GroupBars, L"MainMenu", true);
    MainMenuCustomize = GetElement(GroupBars, L"MainMenuCustomize", false);
    MainMenuDrag = GetElement(GroupBars, L"MainMenuDrag", false);
    MainMenuLinkSelected = GetElement(GroupBars, L"MainMenuLinkSelected", true);
    MainMenuVertical = GetElement(GroupBars, L"MainMenuVertical", true);
    PopupMenu = GetElement(GroupBars, L"PopupMenu", true);
    PopupMenuCheck = GetElement(GroupBars, L"PopupMenuCheck", true);
    PopupMenuExpandButton = GetElement(GroupBars, L"PopupMenuExpandButton", true);
    PopupMenuLinkSelected = GetElement(GroupBars, L"PopupMenuLinkSelected", true);
    PopupMenuSeparator = GetElement(GroupBars, L"PopupMenuSeparator", true);
    PopupMenuSideStrip = GetElement(GroupBars, L"PopupMenuSideStrip", true);
    PopupMenuSideStripNonRecent = GetElement(GroupBars, L"PopupMenuSideStripNonRecent", true);
    PopupMenuDropDownButtonLabel = GetElement(GroupBars, L"PopupMenuDropDownButtonLabel", true);
    PopupMenuDropDownButtonArrow = GetElement(GroupBars, L"PopupMenuDropDownButtonArrow", true);

    // 4. Form.
    FormButtons[0] = GetElement(GroupForm, L"SmallFormButtonClose", true);
    FormButtons[1] = GetElement(GroupForm, L"FormButtonClose", true);
    FormButtons[2] = GetElement(GroupForm, L"FormButtonHelp", true);
    FormButtons[3] = GetElement(GroupForm, L"FormButtonMaximize", true);
    FormButtons[4] = GetElement(GroupForm, L"FormButtonMinimize", true);
    FormButtons[5] = GetElement(GroupForm, L"FormButtonRestore", true);
    FormFrames[0][0] = GetElement(GroupForm, L"FormFrameLeft", true);
    FormFrames[0][1] = GetElement(GroupForm, L"SmallFormCaption", true);
    FormFrames[0][2] = GetElement(GroupForm, L"FormFrameRight", true);
    FormFrames[0][3] = GetElement(GroupForm, L"FormFrameBottom", true);
    FormFrames[1][0] = GetElement(GroupForm, L"FormFrameLeft", true);
    FormFrames[1][1] = GetElement(GroupForm, L"FormCaption", true);
    FormFrames[1][2] = GetElement(GroupForm, L"FormFrameRight", true);
    FormFrames[1][3] = GetElement(GroupForm, L"FormFrameBottom", true);
    for (int kind = 0; kind < 2; ++kind) FormBorders[kind] = TRect{FrameWidth(FormFrames[kind][0]), 0, FrameWidth(FormFrames[kind][2]), FrameHeight(FormFrames[kind][3])};
    FormStatusBar = GetElement(GroupBars, L"StatusBar", true);
    FormContent = GetElement(GroupForm, L"FormContent", true);
    FormTextColorInactive = GetColor(GroupForm, L"TextColorInactive");
    FormTextShadowColor = GetColor(GroupForm, L"TextShadowColor");
    FormCaptionFontDelta = std::max(1, GetIntegerValue(FormFrames[1][1], L"FontDelta", 0));

    // 5. Docking.
    DockingTabHeaderAutoHideBar = GetElement(GroupDocking, L"TabHeaderAutoHideBar", true);
    DockingTabButtonHorz = GetElement(GroupDocking, L"TabButtonHorz", true);
    DockingTabButtonVert = GetElement(GroupDocking, L"TabButtonVert", true);
    DockingTabHeader = GetElement(GroupDocking, L"TabHeader", true);
    DockingTabHeaderBackground = GetElement(GroupDocking, L"TabHeaderBackground", true);
    DockingTabHeaderCloseButton = GetElement(GroupDocking, L"TabHeaderCloseButton", true);
    DockingTabHeaderLine = GetElement(GroupDocking, L"TabHeaderLine", true);
    DockWindowButton = GetElement(GroupDocking, L"DockWindowButton", true);
    DockWindowButtonGlyphs = GetElement(GroupDocking, L"DockWindowButtonGlyphs", true);
    AutoHideBar = GetElement(GroupDocking, L"AutoHideBar", true);
    AutoHideBarLeft = GetElement(GroupDocking, L"AutoHideBarLeft", true);
    AutoHideBarRight = GetElement(GroupDocking, L"AutoHideBarRight", true);
    AutoHideBarBottom = GetElement(GroupDocking, L"AutoHideBarBottom", true);
    DockWindowCaption = GetElement(GroupDocking, L"DockWindowCaption", true);
    DockWindowBorder = GetElement(GroupDocking, L"DockWindowBorder", true);
    DockWindowCaptionInactiveCaptionTextColor = GetColorValue(DockWindowCaption, L"InactiveCaptionTextColor");
    DockingActiveTabHeaderDownGrow = GetIntegerValue(GroupDocking, L"ActiveTabHeaderDownGrow", 0);
    DockingActiveTabHeaderHGrow = GetIntegerValue(GroupDocking, L"ActiveTabHeaderHGrow", 0);
    DockingActiveTabHeaderUpGrow = GetIntegerValue(GroupDocking, L"ActiveTabHeaderUpGrow", 0);

    // 6. Breadcrumb edit.
    BreadcrumbEditButton = GetElement(GroupEditors, L"BreadcrumbEditButton", true);
    BreadcrumbEditButtonsAreaSeparator = GetElement(GroupEditors, L"BreadcrumbEditButtonsAreaSeparator", true);
    BreadcrumbEditDropDownButton = GetElement(GroupEditors, L"BreadcrumbEditDropDownButton", true);
    BreadcrumbEditNodeButton = GetElement(GroupEditors, L"BreadcrumbEditNodeButton", true);
    BreadcrumbEditNodeSplitButtonLeft = GetElement(GroupEditors, L"BreadcrumbEditNodeSplitButtonLeft", true);
    BreadcrumbEditNodeSplitButtonRight = GetElement(GroupEditors, L"BreadcrumbEditNodeSplitButtonRight", true);
    BreadcrumbEditProgressChunk = GetElement(GroupEditors, L"BreadcrumbEditProgressChunk", true);
    BreadcrumbEditProgressChunkOverlay = GetElement(GroupEditors, L"BreadcrumbEditProgressChunkOverlay", true);
    BreadcrumbEditProgressChunkPadding = GetRectProperty(GroupEditors, L"BreadcrumbEditProgressChunkPadding");
    BreadcrumbEditBackgroundColors[0] = GetColor(GroupEditors, L"BreadcrumbEditBackgroundColor");
    BreadcrumbEditBackgroundColors[1] = GetColor(GroupEditors, L"BreadcrumbEditBackgroundFocusedColor");
    BreadcrumbEditBackgroundColors[2] = GetColor(GroupEditors, L"BreadcrumbEditBackgroundHotColor");
    BreadcrumbEditBackgroundColors[3] = GetColor(GroupEditors, L"BreadcrumbEditBackgroundDisabledColor");
    BreadcrumbEditBorderColors[0] = GetColor(GroupEditors, L"BreadcrumbEditBorderColor");
    BreadcrumbEditBorderColors[1] = GetColor(GroupEditors, L"BreadcrumbEditBorderFocusedColor");
    BreadcrumbEditBorderColors[2] = GetColor(GroupEditors, L"BreadcrumbEditBorderHotColor");
    BreadcrumbEditBorderColors[3] = GetColor(GroupEditors, L"BreadcrumbEditBorderDisabledColor");
    BreadcrumbEditButtonMergeBorders = BoolValue(GetBoolProperty(BreadcrumbEditButton, L"MergeBorders"));

    // 7. Buttons.
    BackButton = GetElement(GroupCommon, L"BackButton", true);
    Button = GetElement(GroupCommon, L"Button", true);
    PlusMinus = GetElement(GroupGrid, L"PlusMinus", true);
    ButtonDisabledText = GetColor(Button, L"DisabledText");

    // 8. Footer.
    FooterCell = GetElement(GroupGrid, L"FooterCell", true);
    FooterPanel = GetElement(GroupGrid, L"FooterPanel", true);

    // 9. Calculator.
    for (std::size_t i = 0; i < CalcEditButtonTextColors.size(); ++i) CalcEditButtonTextColors[i] = GetColor(GroupEditors, dxSkinNames::CalculatorTextColors[i]);

    // 10. Calendar.
    CalendarDayTextColor = GetColor(GroupEditors, L"CalendarDayTextColor");
    CalendarHolidayTextColor = GetColor(GroupEditors, L"CalendarHolidayTextColor");
    CalendarInactiveDayTextColor = GetColor(GroupEditors, L"CalendarInactiveDayTextColor");
    CalendarSelectedDayTextColor = GetColor(GroupEditors, L"CalendarSelectedDayTextColor");
    CalendarSelectedDayColor = GetColor(GroupEditors, L"CalendarSelectedDayColor");
    CalendarSeparatorColor = GetColor(GroupEditors, L"CalendarSeparatorColor");
    CalendarTodayFrameColor = GetColor(GroupEditors, L"CalendarTodayFrameColor");
    CalendarTodayTextColor = GetColor(GroupEditors, L"CalendarTodayTextColor");

    // 11. Check box.
    Checkbox = GetElement(GroupEditors, L"Checkbox", true);

    // 12. Clock.
    ClockFace = GetElement(GroupEditors, L"ClockFace", true);
    ClockGlass = GetElement(GroupEditors, L"ClockGlass", true);

    // 13. Editors.
    LabelLine = GetElement(GroupEditors, L"LabelLine", true);
    LabelLineVert = GetElement(GroupEditors, L"LabelLineVert", true);
    BevelShapeColor1 = GetColor(GroupEditors, L"BevelShapeColor1");
    BevelShapeColor2 = GetColor(GroupEditors, L"BevelShapeColor2");
    ZoomInButton = GetElement(GroupEditors, L"ZoomInButton", true);
    ZoomOutButton = GetElement(GroupEditors, L"ZoomOutButton", true);
    EditorButton = GetElement(GroupEditors, L"EditorButton", true);
    CloseButton = GetElement(GroupEditors, L"CloseButton", true);
    for (std::size_t i = 0; i < EditorButtons.size(); ++i) EditorButtons[i] = GetElement(GroupEditors, dxSkinNames::EditorButtonElements[i], true);
    EditorButtonMergeBorders = BoolValue(GetBoolProperty(EditorButton, L"MergeBorders"));
    SliderArrowTop = GetElement(GroupEditors, L"SliderArrowTop", true);
    SliderArrowBottom = GetElement(GroupEditors, L"SliderArrowBottom", true);
    SliderArrowLeft = GetElement(GroupEditors, L"SliderArrowLeft", true);
    SliderArrowRight = GetElement(GroupEditors, L"SliderArrowRight", true);

    // 14. Group panel.
    GroupPanelNoBorder = GetElement(GroupCommon, L"GroupPanelNoBorder", true);
    GroupExpandButton = GetElement(GroupCommon, L"GroupExpandButton", true);
    GroupPanels[0] = GetElement(GroupCommon, L"GroupPanelTop", true);
    GroupPanelCaptions[0] = GetElement(GroupCommon, L"GroupPanelCaptionTop", true);
    GroupPanels[1] = GetElement(GroupCommon, L"GroupPanelBottom", true);
    GroupPanelCaptions[1] = GetElement(GroupCommon, L"GroupPanelCaptionBottom", true);
    GroupPanels[2] = GetElement(GroupCommon, L"GroupPanelLeft", true);
    GroupPanelCaptions[2] = GetElement(GroupCommon, L"GroupPanelCaptionLeft", true);
    GroupPanels[3] = GetElement(GroupCommon, L"GroupPanelRight", true);
    GroupPanelCaptions[3] = GetElement(GroupCommon, L"GroupPanelCaptionRight", true);
    GroupPanels[4] = GetElement(GroupCommon, L"GroupPanel", true);
    GroupPanelCaptions[4] = GetElement(GroupCommon, L"", false);
    for (int side = 0; side < 5; ++side) {
        GroupPanelCaptionTailSizes[side] = GetIntegerValue(GroupPanelCaptions[side], L"TailSize", 0);
        GroupPanelCaptionTextPaddings[side] = GetIntegerValue(GroupPanelCaptions[side], L"TextPadding", 0);
    }

    // 15. Grid.
    GridFixedLine = GetElement(GroupGrid, L"GridFixedLine", true);
    CardSeparator = GetElement(GroupGrid, L"CardSeparator", true);
    GridGroupPanel = GetElement(GroupGrid, L"GridGroupPanel", true);
    GroupRow = GetElement(GroupGrid, L"GroupRow", true);
    GridLine = GetElement(GroupGrid, L"GridLine", true);
    VerticalGridCategory = GetElement(GroupVerticalGrid, L"Category", true);
    VerticalGridGridLine = GetElement(GroupVerticalGrid, L"GridLine", true);
    VerticalGridBandBorder = GetElement(GroupVerticalGrid, L"BandBorder", true);
    VerticalGridRowHeader = GetElement(GroupVerticalGrid, L"RowHeader", true);
    GroupRowOffice11ContentColor = GetColor(GroupRow, L"Office11ContentColor");
    GroupRowOffice11SeparatorColor = GetColor(GroupRow, L"Office11SeparatorColor");
    GroupRowOffice11TextColor = GetColor(GroupRow, L"Office11TextColor");

    // 16. Gallery.
    GalleryBackground = GetElement(GroupEditors, L"GalleryBackground", true);
    GalleryGroup = GetElement(GroupEditors, L"GalleryGroup", true);
    GalleryItem = GetElement(GroupEditors, L"GalleryItem", true);
    GalleryItemGlyphFrame = GetElement(GroupEditors, L"GalleryItemGlyphFrame", true);

    // 17. Indicator.
    IndicatorImages = GetElement(GroupGrid, L"IndicatorImages", true);

    // 18. Navigation bar and pane.
    NavBarBackground = GetElement(GroupNavBar, L"Background", true);
    NavBarGroupClient = GetElement(GroupNavBar, L"GroupClient", true);
    NavBarItem = GetElement(GroupNavBar, L"Item", true);
    NavBarGroupHeader = GetElement(GroupNavBar, L"GroupHeader", true);
    NavBarGroupCloseButton = GetElement(GroupNavBar, L"GroupCloseButton", true);
    NavBarGroupOpenButton = GetElement(GroupNavBar, L"GroupOpenButton", true);
    NavPaneCollapseButton = GetElement(GroupNavPane, L"CollapseButton", true);
    NavPaneCollapsedGroupClient = GetElement(GroupNavPane, L"CollapsedGroupClient", true);
    NavPaneExpandButton = GetElement(GroupNavPane, L"ExpandButton", true);
    NavPanePopupBorder = GetElement(GroupNavPane, L"PopupBorder", true);
    NavPanePopupSizeGrip = GetElement(GroupNavPane, L"PopupSizeGrip", true);
    NavPaneGroupButton = GetElement(GroupNavPane, L"GroupButton", true);
    NavPaneGroupButtonSelected = GetElement(GroupNavPane, L"GroupButtonSelected", true);
    NavPaneCaption = GetElement(GroupNavPane, L"Caption", true);
    NavPaneSplitter = GetElement(GroupNavPane, L"Splitter", true);
    NavPaneScrollUpButton = GetElement(GroupNavPane, L"ScrollUpButton", true);
    NavPaneScrollDownButton = GetElement(GroupNavPane, L"ScrollDownButton", true);
    NavPaneOverflowPanel = GetElement(GroupNavPane, L"OverflowPanel", true);
    NavPaneOverflowPanelItem = GetElement(GroupNavPane, L"OverflowPanelItem", true);
    NavPaneOverflowPanelExpandItem = GetElement(GroupNavPane, L"OverflowPanelExpandItem", true);
    NavPaneGroupClient = GetElement(GroupNavPane, L"GroupClient", true);
    NavPaneItem = GetElement(GroupNavPane, L"Item", true);
    NavPaneItemSelected = GetElement(GroupNavPane, L"ItemSelected", true);
    NavPaneCaptionHeight = GetIntegerValue(NavPaneCaption, L"Height", 0);
    NavPaneCaptionFontSize = GetIntegerValue(NavPaneCaption, L"FontSize", 0);
    NavPaneOverlapGroupBorders = GetBoolProperty(GroupNavPane, L"OverlapGroupBorders");

    // 19. Navigator.
    NavigatorButton = GetElement(GroupEditors, L"NavigatorButton", true);
    Navigator = GetElement(GroupEditors, L"Navigator", true);
    NavigatorVert = GetElement(GroupEditors, L"NavigatorVert", true);

    // 20. Scheduler.
    for (int i = 0; i < 12; ++i) SchedulerResourceColors[i] = GetColor(GroupScheduler, Format(L"ResourceColor%0.2d", {i + 1}));
    SchedulerTimeGridHeader = GetElement(GroupScheduler, L"TimeGridHeader", true);
    SchedulerTimeGridHeaderSelected = GetElement(GroupScheduler, L"TimeGridHeaderSelected", true);
    SchedulerDefaultTimeLine = GetElement(GroupScheduler, L"DefaultTimeLine", true);
    SchedulerRuler = GetElement(GroupScheduler, L"Ruler", true);
    SchedulerMoreButton = GetElement(GroupScheduler, L"MoreButton", true);
    SchedulerAppointmentRightBorder = GetElement(GroupScheduler, L"AppointmentRightBorder", true);
    SchedulerAppointment = GetElement(GroupScheduler, L"Appointment", true);
    SchedulerAllDayArea = GetElement(GroupScheduler, L"AllDayArea", true);
    SchedulerAllDayAreaSelected = GetElement(GroupScheduler, L"AllDayAreaSelected", true);
    SchedulerCurrentTimeIndicator = GetElement(GroupScheduler, L"CurrentTimeIndicator", true);
    SchedulerAppointmentBottomShadow = GetElement(GroupScheduler, L"AppointmentBottomShadow", true);
    SchedulerAppointmentRightShadow = GetElement(GroupScheduler, L"AppointmentRightShadow", true);
    SchedulerAppointmentBorderSize = GetIntegerValue(SchedulerAppointment, L"BorderSize", 0);
    SchedulerAppointmentMask = GetElement(GroupScheduler, L"AppointmentMask", true);
    SchedulerAppointmentSeparatorColor = GetColor(SchedulerAppointment, L"SeparatorColor");
    SchedulerGroup = GetElement(GroupScheduler, L"Group", true);
    SchedulerMilestone = GetElement(GroupScheduler, L"Milestone", true);
    SchedulerNavButtonPrev = GetElement(GroupScheduler, L"NavButtonPrev", true);
    SchedulerNavButtonNext = GetElement(GroupScheduler, L"NavButtonNext", true);
    SchedulerNavButtonPrevArrow = GetElement(GroupScheduler, L"NavButtonPrevArrow", true);
    SchedulerNavButtonNextArrow = GetElement(GroupScheduler, L"NavButtonNextArrow", true);
    SchedulerTimeGridCurrentTimeIndicator = GetElement(GroupScheduler, L"TimeGridCurrentTimeIndicator", true);

    // 21. Header.
    Header = GetElement(GroupCommon, L"Header", true);
    HeaderSpecial = GetElement(GroupCommon, L"HeaderSpecial", true);
    SortShape = GetElement(GroupCommon, L"SortShape", true);

    // 22. Filter.
    FilterButton = GetElement(GroupGrid, L"FilterButton", true);
    FilterButtonActive = GetElement(GroupGrid, L"FilterButtonActive", true);
    SmartFilterButton = GetElement(GroupGrid, L"SmartFilterButton", true);
    GridFilterPanel = GetElement(GroupGrid, L"GridFilterPanel", true);

    // 23. Page control.
    PageControlTabHeader = GetElement(GroupPageControl, L"TabHeader", true);
    PageControlTabButton = GetElement(GroupPageControl, L"TabButton", true);
    PageControlTabButtonHorz = GetElement(GroupPageControl, L"TabButtonHorz", true);
    PageControlTabButtonVert = GetElement(GroupPageControl, L"TabButtonVert", true);
    PageControlTabHeaderButton = GetElement(GroupPageControl, L"TabHeaderButton", true);
    PageControlTabHeaderCloseButton = GetElement(GroupPageControl, L"TabHeaderCloseButton", true);
    PageControlTabPane = GetElement(GroupPageControl, L"TabPane", true);
    PageControlRowIndentFar = GetIntegerValue(GroupPageControl, L"RowIndentFar", 0);
    PageControlRowIndentNear = GetIntegerValue(GroupPageControl, L"RowIndentNear", 0);
    PageControlSelectedHeaderDownGrow = GetIntegerValue(GroupPageControl, L"SelectedHeaderDownGrow", 0);
    PageControlSelectedHeaderHGrow = GetIntegerValue(GroupPageControl, L"SelectedHeaderHGrow", 0);
    PageControlSelectedHeaderUpGrow = GetIntegerValue(GroupPageControl, L"SelectedHeaderUpGrow", 0);
    PageControlHeaderDownGrow = GetIntegerValue(GroupPageControl, L"HeaderDownGrow", 0);
    PageControlHeaderDownGrowBottomRight = GetIntegerValue(GroupPageControl, L"HeaderDownGrowBottomRight", 0);
    PageControlSelectedHeaderDownGrowBottomRight = GetIntegerValue(GroupPageControl, L"SelectedHeaderDownGrowBottomRight", 0);

    // 24. Progress.
    ProgressBorder = GetElement(GroupEditors, L"ProgressBorder", true);
    ProgressBorderVert = GetElement(GroupEditors, L"ProgressBorderVert", true);
    ProgressChunk = GetElement(GroupEditors, L"ProgressChunk", true);
    ProgressChunkVert = GetElement(GroupEditors, L"ProgressChunkVert", true);
    ProgressBarEmptyTextColor = GetColor(GroupEditors, L"ProgressBarEmptyTextColor");
    ProgressBarFilledTextColor = GetColor(GroupEditors, L"ProgressBarFilledTextColor");

    // 25. Radio button.
    RadioButton = GetElement(GroupEditors, L"RadioButton", true);

    // 26. Scroll bars.
    if (TdxSkinElement* button = GetElement(GroupCommon, L"ScrollButton", true)) {
        for (int part = 1; part <= 2; ++part) {
            AddScrollInfo(0, part, button, part - 1);
            AddScrollInfo(1, part, button, part + 1);
        }
    }
    AddScrollInfo(0, 3, GetElement(GroupCommon, L"ScrollThumbVert", true), 0);
    AddScrollInfo(1, 3, GetElement(GroupCommon, L"ScrollThumbHorz", true), 0);
    if (TdxSkinElement* content = GetElement(GroupCommon, L"ScrollContentVert", true)) {
        AddScrollInfo(0, 4, content, 0);
        AddScrollInfo(0, 5, content, 0);
    }
    if (TdxSkinElement* content = GetElement(GroupCommon, L"ScrollContentHorz", true)) {
        AddScrollInfo(1, 4, content, 0);
        AddScrollInfo(1, 5, content, 0);
    }

    // 27. Ribbon.
    RadialMenuBackgroundColor = GetColor(GroupRibbon, L"RadialMenuBackgroundColor");
    RadialMenuBaseColor = GetColor(GroupRibbon, L"RadialMenuBaseColor");
    RibbonAppMenuBackground = GetElement(GroupRibbon, L"AppMenuBackground", true);
    RibbonFormAppButton = GetElement(GroupRibbon, L"FormAppButton", true);
    RibbonFormAppButton2010 = GetElement(GroupRibbon, L"FormAppButton2010", true);
    RibbonAppMenuBackgroundBottom = GetElement(GroupRibbon, L"AppMenuBackgroundBottom", true);
    RibbonAppMenuBackgroundTop = GetElement(GroupRibbon, L"AppMenuBackgroundTop", true);
    RibbonAppMenuExtraPanePinButtonGlyph = GetElement(GroupRibbon, L"AppMenuExtraPanePinButtonGlyph", false);
    RibbonAppMenuExtraPaneButton = GetElement(GroupRibbon, L"AppMenuExtraPaneButton", true);
    RibbonBackstageViewBackground = GetElement(GroupRibbon, L"BackstageViewBackground", true);
    RibbonBackstageViewBackButton = GetElement(GroupRibbon, L"BackstageViewBackButton", true);
    RibbonBackstageViewImage = GetElement(GroupRibbon, L"BackstageViewImage", true);
    RibbonBackstageViewMenuBackground = GetElement(GroupRibbon, L"BackstageViewMenuBackground", true);
    RibbonBackstageViewMenuHeader = GetElement(GroupRibbon, L"BackstageViewMenuHeader", true);
    RibbonBackstageViewMenuButton = GetElement(GroupRibbon, L"BackstageViewMenuButton", true);
    RibbonBackstageViewMenuSeparator = GetElement(GroupRibbon, L"BackstageViewMenuSeparator", true);
    RibbonBackstageViewTabHeader = GetElement(GroupRibbon, L"BackstageViewTabHeader", true);
    RibbonBackstageViewTabHeaderArrow = GetElement(GroupRibbon, L"BackstageViewTabHeaderArrow", false);
    RibbonTabGroupCollapsed = GetElement(GroupRibbon, L"TabGroupCollapsed", true);
    RibbonTabGroupCollapsedBox = GetElement(GroupRibbon, L"TabGroupCollapsedBox", true);
    RibbonFormButtonAutoHideMode = GetElement(GroupRibbon, L"FormButtonAutoHideMode", true);
    RibbonFormButtonAutoHideModeShowUI = GetElement(GroupRibbon, L"FormButtonAutoHideModeShowUI", true);
    RibbonFormCaption = GetElement(GroupRibbon, L"FormCaption", true);
    RibbonFormCaptionRibbonHidden = GetElement(GroupRibbon, L"FormCaptionRibbonHidden", false);
    RibbonFormContent = GetElement(GroupRibbon, L"FormContent", true);
    RibbonFormFrameBottom = GetElement(GroupRibbon, L"FormFrameBottom", true);
    RibbonDialogFrameBottom = GetElement(GroupRibbon, L"DialogFrameBottom", true);
    RibbonFormFrameLeft = GetElement(GroupRibbon, L"FormFrameLeft", true);
    RibbonDialogFrameLeft = GetElement(GroupRibbon, L"DialogFrameLeft", true);
    RibbonFormFrameRight = GetElement(GroupRibbon, L"FormFrameRight", true);
    RibbonDialogFrameRight = GetElement(GroupRibbon, L"DialogFrameRight", true);
    RibbonUseRoundedWindowCorners = GetBoolProperty(GroupRibbon, L"UseRoundedWindowCorners");
    RibbonMinimizeButtonGlyph = GetElement(GroupRibbon, L"MinimizeButtonGlyph", true);
    RibbonTab = GetElement(GroupRibbon, L"Tab", true);
    RibbonTabPanel = GetElement(GroupRibbon, L"TabPanel", true);
    RibbonTabPanelBottomIndent = GetIntegerValue(RibbonTabPanel, L"BottomIndent", 0);
    RibbonTabGroupButton = GetElement(GroupRibbon, L"TabGroupButton", true);
    RibbonTabSeparatorLine = GetElement(GroupRibbon, L"TabSeparatorLine", true);
    RibbonTabGroup = GetElement(GroupRibbon, L"TabGroup", true);
    RibbonTabGroupCaption = GetElement(GroupRibbon, L"TabGroupCaption", true);
    RibbonTabGroupItemsSeparator = GetElement(GroupRibbon, L"TabGroupItemsSeparator", true);
    RibbonDropDownGalleryBackground = GetElement(GroupRibbon, L"DropDownGalleryBackground", true);
    RibbonInRibbonGalleryButtonDown = GetElement(GroupRibbon, L"InRibbonGalleryButtonDown", true);
    RibbonInRibbonGalleryButtonDropDown = GetElement(GroupRibbon, L"InRibbonGalleryButtonDropDown", true);
    RibbonInRibbonGalleryButtonUp = GetElement(GroupRibbon, L"InRibbonGalleryButtonUp", true);
    RibbonDropDownGalleryGroupHeader = GetElement(GroupRibbon, L"DropDownGalleryGroupHeader", true);
    RibbonInRibbonGalleryPane = GetElement(GroupRibbon, L"InRibbonGalleryPane", true);
    RibbonDropDownGallerySizePanel = GetElement(GroupRibbon, L"DropDownGallerySizePanel", true);
    RibbonDropDownGallerySizeGrip = GetElement(GroupRibbon, L"DropDownGallerySizeGrip", true);
    RibbonTabBackground = GetElement(GroupRibbon, L"TabBackground", true);
    RibbonTabBackgroundOnGlass = GetElement(GroupRibbon, L"TabBackgroundOnGlass", true);
    RibbonButton = GetElement(GroupRibbon, L"Button", true);
    RibbonSplitButtonLeft = GetElement(GroupRibbon, L"SplitButtonLeft", true);
    RibbonSplitButtonRight = GetElement(GroupRibbon, L"SplitButtonRight", true);
    RibbonKeyTip = GetElement(GroupRibbon, L"KeyTip", true);
    RibbonLargeButton = GetElement(GroupRibbon, L"LargeButton", true);
    RibbonLargeSplitButtonTop = GetElement(GroupRibbon, L"LargeSplitButtonTop", true);
    RibbonLargeSplitButtonBottom = GetElement(GroupRibbon, L"LargeSplitButtonBottom", true);
    RibbonButtonArrow = GetElement(GroupRibbon, L"ButtonArrow", true);
    RibbonButtonGroup = GetElement(GroupRibbon, L"ButtonGroup", true);
    RibbonStatusBarBackground = GetElement(GroupRibbon, L"StatusBarBackground", true);
    RibbonStatusBarButton = GetElement(GroupRibbon, L"StatusBarButton", true);
    RibbonStatusBarSeparator = GetElement(GroupRibbon, L"StatusBarSeparator", true);
    RibbonQATInRibbonBackground = GetElement(GroupRibbon, L"QATInRibbonBackground", true);
    RibbonQATAboveBackground = GetElement(GroupRibbon, L"QATAboveBackground", true);
    RibbonQATBelowBackground = GetElement(GroupRibbon, L"QATBelowBackground", true);
    RibbonQATButtonGlyph = GetElement(GroupRibbon, L"QATButtonGlyph", true);
    RibbonQATOverflow = GetElement(GroupRibbon, L"QATOverflow", true);
    RibbonQATCustomizeButton = GetElement(GroupRibbon, L"QATCustomizeButton", true);
    RibbonButtonGroupButton = GetElement(GroupRibbon, L"ButtonGroupButton", true);
    RibbonButtonGroupSeparator = GetElement(GroupRibbon, L"ButtonGroupSeparator", true);
    RibbonButtonGroupSplitButtonLeft = GetElement(GroupRibbon, L"ButtonGroupSplitButtonLeft", true);
    RibbonButtonGroupSplitButtonRight = GetElement(GroupRibbon, L"ButtonGroupSplitButtonRight", true);
    RibbonTabGroupLeftScrollButton = GetElement(GroupRibbon, L"TabGroupLeftScrollButton", true);
    RibbonTabGroupRightScrollButton = GetElement(GroupRibbon, L"TabGroupRightScrollButton", true);
    RibbonContextualTabLabel = GetElement(GroupRibbon, L"ContextualTabLabel", true);
    RibbonContextualTabLabelTextShadowColor = GetColor(RibbonContextualTabLabel, L"TextShadowColor");
    RibbonContextualTabLabelOnGlass = GetElement(GroupRibbon, L"ContextualTabLabelOnGlass", true);
    RibbonContextualTabLabelOnGlassTextShadowColor = GetColor(RibbonContextualTabLabelOnGlass, L"TextShadowColor");
    RibbonContextualTabSeparator = GetElement(GroupRibbon, L"ContextualTabSeparator", true);
    RibbonContextualTabHeader = GetElement(GroupRibbon, L"ContextualTabHeader", true);
    RibbonContextualTabPanel = GetElement(GroupRibbon, L"ContextualTabPanel", true);
    RibbonQATAboveDisplayCustomizeButtonOutsideQAT = GetBoolProperty(RibbonQATAboveBackground, L"DisplayCustomizeButtonOutsideQAT");
    RibbonQATAboveIndentBeforeCustomizeButton = GetIntegerValue(RibbonQATAboveBackground, L"IndentBeforeCustomizeButton", 0);
    RibbonQATInRibbonDisplayCustomizeButtonOutsideQAT = GetBoolProperty(RibbonQATInRibbonBackground, L"DisplayCustomizeButtonOutsideQAT");
    RibbonQATInRibbonIndentBeforeCustomizeButton = GetIntegerValue(RibbonQATInRibbonBackground, L"IndentBeforeCustomizeButton", 0);
    RibbonFormCaptionFontDelta = GetIntegerValue(RibbonFormCaption, L"FontDelta", 0);
    RibbonSpaceBetweenTabGroups = GetIntegerValue(GroupRibbon, L"SpaceBetweenTabGroups", 0);
    RibbonTabHeaderDownGrow = GetIntegerValue(GroupRibbon, L"TabHeaderDownGrow", 0);
    RibbonTabAeroSupport = GetBoolProperty(GroupRibbon, L"TabAeroSupport");
    RibbonEditorBackground = GetColor(GroupRibbon, L"EditorBackground");
    RibbonAppMenuExtraPaneColor = GetColor(GroupRibbon, L"AppMenuExtraPaneColor");
    RibbonAppMenuExtraPaneHeaderSeparator = GetColor(GroupRibbon, L"AppMenuExtraPaneHeaderSeparator");
    RibbonFormCaptionTextColorInactive = GetColorValue(RibbonFormCaption, L"TextColorInactive");
    RibbonFormCaptionTextColor = RibbonFormCaption ? RibbonFormCaption->TextColor() : clDefault;
    RibbonTabTextColorHot = GetColorValue(RibbonTab, L"TextColorHot");
    RibbonTabTextColorSelected = GetColorValue(RibbonTab, L"TextColorSelected");
    RibbonTabTextColor = RibbonTab ? RibbonTab->TextColor() : clDefault;
    RibbonContextualTabHeaderTextColorSelected = GetColorValue(RibbonContextualTabHeader, L"TextColorSelected");
    RibbonContextualTabHeaderTextColor = RibbonContextualTabHeader ? RibbonContextualTabHeader->TextColor() : clDefault;
    RibbonContextualTabHeaderTextColorHot = GetColorValue(RibbonContextualTabHeader, L"TextColorHot");
    RibbonDocumentNameTextColor = GetColorValue(RibbonFormCaption, L"DocumentNameTextColor");
    RibbonFormCaptionTextColorInactive2 = GetColorValue(RibbonFormCaption, L"TextColorInactive");
    RibbonStatusBarButtonTextColorSelected = GetColorValue(RibbonStatusBarButton, L"TextColorSelected");
    RibbonButtonTextColor = RibbonButton ? RibbonButton->TextColor() : clDefault;
    RibbonButtonDisabled = GetColorValue(GroupRibbon, L"ButtonDisabled");

    // 28. Size grip.
    SizeGrip = GetElement(GroupCommon, L"SizeGrip", true);

    // 29. Splitters.
    Splitter = GetElement(GroupCommon, L"Splitter", true);
    SplitterHorz = GetElement(GroupCommon, L"SplitterHorz", true);

    // 30. Track bar.
    TrackBarTickColor = GetColor(GroupEditors, L"TrackBarTickColor");
    TrackBarTrack = GetElement(GroupEditors, L"TrackBarTrack", true);
    TrackBarTrackVert = GetElement(GroupEditors, L"TrackBarTrackVert", true);
    TrackBarThumb = GetElement(GroupEditors, L"TrackBarThumb", true);
    TrackBarThumbUp = GetElement(GroupEditors, L"TrackBarThumbUp", true);
    TrackBarThumbBoth = GetElement(GroupEditors, L"TrackBarThumbBoth", true);
    TrackBarThumbVert = GetElement(GroupEditors, L"TrackBarThumbVert", true);
    TrackBarThumbVertUp = GetElement(GroupEditors, L"TrackBarThumbVertUp", true);
    TrackBarThumbVertBoth = GetElement(GroupEditors, L"TrackBarThumbVertBoth", true);

    // 31. Screen tips.
    ScreenTipWindow = GetElement(GroupBars, L"ScreenTipWindow", true);
    ScreenTipItem = GetColor(ScreenTipWindow, L"ScreenTipItem");
    ScreenTipTitleItem = GetColor(ScreenTipWindow, L"ScreenTipTitleItem");
    ScreenTipSeparator = GetElement(GroupBars, L"ScreenTipSeparator", true);

    // 32. Tile control.
    TileControlActionBar = GetElement(GroupTileControl, L"ActionBar", true);
    TileControlBackground = GetElement(GroupTileControl, L"Background", true);
    TileControlItem = GetElement(GroupTileControl, L"Item", true);
    TileControlItemCheck = GetElement(GroupTileControl, L"ItemCheck", true);
    TileControlGroupCaption = GetElement(GroupTileControl, L"GroupCaption", true);
    TileControlGroupCaptionFontDelta = GetIntegerValue(TileControlGroupCaption, L"FontDelta", 0);
    TileControlVirtualGroup = GetElement(GroupTileControl, L"VirtualGroup", true);
    TileControlTitle = GetElement(GroupTileControl, L"Title", true);
    TileControlTitleFontDelta = GetIntegerValue(TileControlTitle, L"FontDelta", 0);
    TileControlTabHeader = GetElement(GroupTileControl, L"TabHeader", true);
    TileControlTabHeaderFontDelta = GetIntegerValue(TileControlTabHeader, L"FontDelta", 0);
    TileControlSelectionFocusedColor = GetColorValue(GroupTileControl, L"SelectionFocusedColor");
    TileControlSelectionHotColor = GetColorValue(GroupTileControl, L"SelectionHotColor");

    // 33. Printing system.
    PrintingPageBorder = GetElement(GroupPrintingSystem, L"PageBorder", true);
    PrintingPreviewBackground = GetElement(GroupPrintingSystem, L"PreviewBackground", true);

    // 34. Layout view.
    LayoutViewItem = GetElement(GroupGrid, L"LayoutViewItem", true);
    for (std::size_t i = 0; i < LayoutViewOffsets.size(); ++i) LayoutViewOffsets[i] = GetRectProperty(GroupGrid, dxSkinNames::LayoutViewOffsets[i]);
    LayoutViewRecordExpandButton = GetElement(GroupGrid, L"LayoutViewRecordExpandButton", true);
    LayoutViewRecords[0] = GetElement(GroupGrid, L"LayoutViewRecordTop", true);
    LayoutViewRecordCaptions[0] = GetElement(GroupGrid, L"LayoutViewRecordCaptionTop", true);
    LayoutViewRecords[1] = GetElement(GroupGrid, L"LayoutViewRecordBottom", true);
    LayoutViewRecordCaptions[1] = GetElement(GroupGrid, L"LayoutViewRecordCaptionBottom", true);
    LayoutViewRecords[2] = GetElement(GroupGrid, L"LayoutViewRecordLeft", true);
    LayoutViewRecordCaptions[2] = GetElement(GroupGrid, L"LayoutViewRecordCaptionLeft", true);
    LayoutViewRecords[3] = GetElement(GroupGrid, L"LayoutViewRecordRight", true);
    LayoutViewRecordCaptions[3] = GetElement(GroupGrid, L"LayoutViewRecordCaptionRight", true);
    LayoutViewRecords[4] = GetElement(GroupGrid, L"LayoutViewRecord", true);
    LayoutViewRecordCaptions[4] = GetElement(GroupGrid, L"", false);
    for (int side = 0; side < 5; ++side) {
        LayoutViewRecordCaptionTailSizes[side] = GetIntegerValue(LayoutViewRecordCaptions[side], L"TailSize", 0);
        LayoutViewRecordCaptionTextPaddings[side] = GetIntegerValue(LayoutViewRecordCaptions[side], L"TextPadding", 0);
    }

    // 35. Colours.
    BarsDisabledTextColor = GetColor(GroupBars, L"DisabledTextColor");
    DockingTabHeaderTextColor = GetColor(GroupDocking, L"TabHeaderTextColor");
    DockingTabHeaderTextColorActive = GetColor(GroupDocking, L"TabHeaderTextColorActive");
    SchedulerNavigatorColor = GetColor(GroupScheduler, L"NavigatorColor");
    PageControlTabHeaderTextColor = GetColor(PageControlTabHeader, L"TextColor");
    PageControlTabHeaderTextColorSelected = GetColor(PageControlTabHeader, L"TextColorSelected");
    PageControlTabHeaderTextColorDisabled = GetColor(PageControlTabHeader, L"TextColorDisabled");
    PageControlTabHeaderTextColorHot = GetColor(PageControlTabHeader, L"TextColorHot");
    HyperLinkTextColor = GetColor(GroupEditors, L"HyperLinkTextColor");
    for (std::size_t i = 0; i < EditorBackgroundColors.size(); ++i) EditorBackgroundColors[i] = GetColor(GroupEditors, dxSkinNames::EditorBackgroundColors[i]);
    for (std::size_t i = 0; i < EditorTextColors.size(); ++i) EditorTextColors[i] = GetColor(GroupEditors, dxSkinNames::EditorTextColors[i]);
    ContainerBorderColor = GetSkinColor(L"ContainerBorderColor");
    ContainerHighlightBorderColor = GetSkinColor(L"ContainerHighlightBorderColor");
    ContentColor = GetSkinColor(L"ContentColor");
    ContentEvenColor = GetSkinColor(L"ContentEvenColor");
    ContentOddColor = GetSkinColor(L"ContentOddColor");
    ContentTextColor = GetSkinColor(L"ContentTextColor");
    DockControlHiddenBarTextColor = GetSkinColor(L"DockControlHiddenBarTextColor");
    DockControlHiddenBarTextHotColor = GetSkinColor(L"DockControlHiddenBarTextHotColor");
    HeaderBackgroundColor = GetSkinColor(L"HeaderBackgroundColor");
    HeaderBackgroundTextColor = GetSkinColor(L"HeaderBackgroundTextColor");
    InactiveColor = GetSkinColor(L"InactiveColor");
    InactiveTextColor = GetSkinColor(L"InactiveTextColor");
    LayoutControlColor = GetSkinColor(L"LayoutControlColor");
    SelectionColor = GetSkinColor(L"SelectionColor");
    SelectionTextColor = GetSkinColor(L"SelectionTextColor");
    TreeListGridLineColor = GetSkinColor(L"TreeListGridLineColor");
    TreeListTreeLineColor = GetSkinColor(L"TreeListTreeLineColor");
}
