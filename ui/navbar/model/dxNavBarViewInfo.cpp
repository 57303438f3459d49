#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarPainter.h"
#include "ui/navbar/model/dxNavBarStyles.h"

#include "platform/controls/forms.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TdxNavBarCustomViewInfo
// ---------------------------------------------------------------------------

TdxNavBarCustomViewInfo::TdxNavBarCustomViewInfo(TdxCustomNavBar* navBar, TdxNavBarPainter* painter)
    : navBar_(navBar), painter_(painter), scaleFactor_(std::max(Screen->PixelsPerInch() / 96.0, 1.0)) {}

int TdxNavBarCustomViewInfo::ScaleValue(int value) const { return static_cast<int>(Round(value * scaleFactor_)); }

// ---------------------------------------------------------------------------
// TdxNavBarViewInfo
// ---------------------------------------------------------------------------

TdxNavBarViewInfo::TdxNavBarViewInfo(TdxNavBarPainter* painter)
    : TdxNavBarCustomViewInfo(painter->NavBar(), painter), headerFont_(new TFont) {}

void TdxNavBarViewInfo::AfterConstruction() {
    TdxNavBarCustomViewInfo::AfterConstruction();
    CreateColors();
}

void TdxNavBarViewInfo::BeforeDestruction() {
    ReleaseColors();
    TdxNavBarCustomViewInfo::BeforeDestruction();
}

void TdxNavBarViewInfo::CreateInfo() {}

void TdxNavBarViewInfo::Calculate() { ClearRects(); }

void TdxNavBarViewInfo::ClearRects() {
    TopScrollButtonRect = TRect{};
    BottomScrollButtonRect = TRect{};
    HintRect = TRect{};
}

void TdxNavBarViewInfo::CreateColors() {}

void TdxNavBarViewInfo::RefreshColors() {}

void TdxNavBarViewInfo::ReleaseColors() {}

// ---------------------------------------------------------------------------
// Default styles
// ---------------------------------------------------------------------------

namespace {

// The style reset, with both back colours color.
void ResetWithBackColors(TdxNavBarBaseStyle* style, TColor color) {
    style->ResetValues();
    style->SetBackColor(color);
    style->SetBackColor2(color);
}

}  // namespace

TdxNavBarDefaultStyles* TdxNavBarViewInfo::DefaultStyles() const { return NavBar()->GetDefaultStyles(); }

void TdxNavBarViewInfo::AssignDefaultBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->Background(), clAppWorkSpace);
}

void TdxNavBarViewInfo::AssignDefaultButtonStyle() { ResetWithBackColors(DefaultStyles()->Button(), clBtnFace); }

void TdxNavBarViewInfo::AssignDefaultButtonPressedStyle() {
    DefaultStyles()->ButtonPressed()->Assign(DefaultStyles()->Button());
}

void TdxNavBarViewInfo::AssignDefaultButtonHotTrackedStyle() {
    DefaultStyles()->ButtonHotTracked()->Assign(DefaultStyles()->Button());
}

void TdxNavBarViewInfo::AssignDefaultGroupControlStyle() {
    ResetWithBackColors(DefaultStyles()->GroupControl(), clNone);
}

void TdxNavBarViewInfo::AssignDefaultGroupBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->GroupBackground(), clAppWorkSpace);
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->GroupHeader();
    ResetWithBackColors(style, clBtnFace);
    style->Font()->SetColor(clBtnText);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveStyle() {
    DefaultStyles()->GroupHeaderActive()->Assign(DefaultStyles()->GroupHeader());
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveHotTrackedStyle() {
    DefaultStyles()->GroupHeaderActiveHotTracked()->Assign(DefaultStyles()->GroupHeaderActive());
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderActivePressedStyle() {
    DefaultStyles()->GroupHeaderActivePressed()->Assign(DefaultStyles()->GroupHeaderActive());
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderHotTrackedStyle() {
    DefaultStyles()->GroupHeaderHotTracked()->Assign(DefaultStyles()->GroupHeader());
}

void TdxNavBarViewInfo::AssignDefaultGroupHeaderPressedStyle() {
    DefaultStyles()->GroupHeaderPressed()->Assign(DefaultStyles()->GroupHeader());
}

void TdxNavBarViewInfo::AssignDefaultHintStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Hint();
    ResetWithBackColors(style, clInfoBk);
    style->Font()->SetColor(clInfoText);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarViewInfo::AssignDefaultItemStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Item();
    style->ResetValues();
    style->Font()->SetColor(clBtnHighlight);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarViewInfo::AssignDefaultItemDisabledStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->ItemDisabled();
    style->Assign(DefaultStyles()->Item());
    style->Font()->SetColor(clBtnText);
}

void TdxNavBarViewInfo::AssignDefaultItemHotTrackedStyle() {
    DefaultStyles()->ItemHotTracked()->Assign(DefaultStyles()->Item());
}

void TdxNavBarViewInfo::AssignDefaultItemPressedStyle() {
    DefaultStyles()->ItemPressed()->Assign(DefaultStyles()->Item());
}

void TdxNavBarViewInfo::AssignDefaultDropTargetGroupStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->DropTargetGroup();
    ResetWithBackColors(style, clHighlight);
    style->SetAlphaBlending(60);
    style->SetAlphaBlending2(60);
}

void TdxNavBarViewInfo::AssignDefaultDropTargetLinkStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->DropTargetLink();
    style->ResetValues();
    style->SetBackColor(clBlack);
}

void TdxNavBarViewInfo::AssignDefaultNavigationPaneHeaderStyle() { DefaultStyles()->NavigationPaneHeader()->ResetValues(); }

void TdxNavBarViewInfo::GetGroupBorderOffsets(TRect& r) { r = TRect{}; }

int TdxNavBarViewInfo::GetGroupCaptionHeightAddon() { return 6; }

int TdxNavBarViewInfo::GetGroupCaptionImageSpacing() { return 4; }

int TdxNavBarViewInfo::GetGroupCaptionImageIndent() { return 0; }

void TdxNavBarViewInfo::GetGroupCaptionImageOffsets(TRect& r) {
    const int indent = GetGroupCaptionImageIndent();
    r = TRect{indent, 0, indent, 0};
}

int TdxNavBarViewInfo::GetDefaultSpaceBetweenGroups() { return 0; }

void TdxNavBarViewInfo::GetGroupCaptionSignSize(TSize& size) { size = TSize{16, 16}; }

void TdxNavBarViewInfo::GetGroupEdges(TPoint& p) { p = TPoint{0, 0}; }

int TdxNavBarViewInfo::GetGroupItemsVertIndent() { return 8; }

int TdxNavBarViewInfo::GetLargeLinkVertSpacing() { return 6; }

int TdxNavBarViewInfo::GetSmallLinkVertSpacing() { return 6; }

int TdxNavBarViewInfo::GetExtraIndent() { return 4; }

void TdxNavBarViewInfo::GetLinkMargins(TRect& r) { r = TRect{4, 4, 4, 4}; }

int TdxNavBarViewInfo::GetDropTargetLinkMarkHeight() { return 8; }

int TdxNavBarViewInfo::GetDropTargetLinkMarkIndent() { return 6; }

int TdxNavBarViewInfo::GetHeaderHeightAddon() { return 8; }

int TdxNavBarViewInfo::GetCollapsedWidth() { return 0; }

int TdxNavBarViewInfo::GetMinExpandedWidth() { return 0; }

int TdxNavBarViewInfo::GetScrollButtonVertIndent() { return 6; }

int TdxNavBarViewInfo::GetScrollButtonHorzIndent() { return 6; }

int TdxNavBarViewInfo::GetScrollButtonHeight() { return 16; }

int TdxNavBarViewInfo::GetScrollButtonWidth() { return 16; }

bool TdxNavBarViewInfo::CanCollapse() { return false; }

bool TdxNavBarViewInfo::CanHasActiveGroup() { return true; }

bool TdxNavBarViewInfo::CanHasSpecialGroup() { return false; }

bool TdxNavBarViewInfo::CanHasScrollButtonsInGroupCaption() { return false; }

bool TdxNavBarViewInfo::CanHasGroupImage() { return false; }

bool TdxNavBarViewInfo::CanHasGroupSign() { return false; }

bool TdxNavBarViewInfo::CanHasIconView() { return true; }

bool TdxNavBarViewInfo::CanHideGroupCaption() { return false; }

bool TdxNavBarViewInfo::CanGroupCaptionGrowForImage() { return false; }

bool TdxNavBarViewInfo::CanHasLargeGroupImages() { return true; }

bool TdxNavBarViewInfo::CanHasLargeLinkImages() { return true; }

bool TdxNavBarViewInfo::IsLinkWholeRectActive() { return false; }

bool TdxNavBarViewInfo::RecalculateOnResize() { return true; }
