/*
 * Loads a named skin from the program's resources and draws a navigation pane with its elements,
 * falling back to the inherited drawing where an element is missing. The helper loads the skin on
 * the first lookup and remembers a failure until the name changes. The holder owns the helper for
 * a painter and connects its change notice. View infos reach the same helper through their painter
 * for sizes and colours, so the painter must hold it before they are built. Element pointers
 * should be asked for anew each time, since a name change frees the skin info they came from.
 */
#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/navbar/views/dxNavBarGraphics.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace {

const wchar_t* const NavBarSkinResourceType = L"DXNAVBARSKINS";

// Counts over all helpers of the process, not per helper, and includes the attempts that failed.
int loadAttempts = 0;

}  // namespace

// --- TdxNavBarSkin -----------------------------------------------------------

TdxNavBarSkin::TdxNavBarSkin(const std::wstring& name, bool loadNow, HINSTANCE module) : TdxSkin(name, false, module) {
    // The base constructor is told not to load, and the loading happens here, where the call
    // reaches this class's LoadFromResource; during the base constructor even a virtual call would
    // stay in the base.
    if (loadNow) LoadFromResource(module);
}

void TdxNavBarSkin::LoadFromResource(HINSTANCE module) {
    // A null module means the running executable. The skin's name is the resource name, and a name
    // without a resource makes the stream's constructor throw, which GetSkinInfo turns into a
    // failed load.
    TResourceStream stream(module ? module : GetModuleHandleW(nullptr), SkinName(), NavBarSkinResourceType);
    LoadFromStream(&stream);
}

// --- TdxNavBarSkinInfo -------------------------------------------------------

TdxNavBarSkinInfo::TdxNavBarSkinInfo(TdxSkin* skin) : TdxSkinInfo(skin) { Refresh(); }

void TdxNavBarSkinInfo::ResolveAll() {
    TdxSkinInfo::ResolveAll();
    ResolveNavBarElements();
}

void TdxNavBarSkinInfo::ResolveNavBarElements() {
    DragDropItemTarget = GetElement(GroupNavBar, L"DragDropItemTarget", true);
    Separator = GetElement(GroupNavBar, L"Separator", true);
}

// --- TdxNavBarSkinBasedPainterHelper -----------------------------------------

TdxNavBarSkinBasedPainterHelper::TdxNavBarSkinBasedPainterHelper(const std::wstring& skinName)
    : skinName_(skinName) {}

// Only the info is freed here: GetSkinInfo gives up its own hold on the skin once the info has
// been made from it.
TdxNavBarSkinBasedPainterHelper::~TdxNavBarSkinBasedPainterHelper() { FreeAndNil(skinInfo_); }

bool TdxNavBarSkinBasedPainterHelper::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxNavBarSkinNameProvider::IID) {
        // The cast moves the pointer to the interface part of the object; storing plain this in
        // the untyped obj could give the caller a wrong address.
        obj = static_cast<IdxNavBarSkinNameProvider*>(this);
        return true;
    }
    return TcxIUnknownObject::GetInterface(iid, obj);
}

int TdxNavBarSkinBasedPainterHelper::LoadAttempts() { return loadAttempts; }

void TdxNavBarSkinBasedPainterHelper::Changed() {
    if (OnChanged) OnChanged(this);
}

// GetSkinInfo loads by this name, while the holder reports GetSkinName; here both give the same
// text.
void TdxNavBarSkinBasedPainterHelper::GetFullSkinName(std::wstring& name) { GetSkinName(name); }

TClass TdxNavBarSkinBasedPainterHelper::GetSkinInfoClass() { return TdxNavBarSkinInfo::StaticClass(); }

void TdxNavBarSkinBasedPainterHelper::GetSkinName(std::wstring& name) { name = skinName_; }

// Loads the skin on first use and then answers from skinInfo_. With a name that has no resource,
// the first call raises loadAttempts from 0 to 1 and returns false, and the second returns false
// without touching the resources.
bool TdxNavBarSkinBasedPainterHelper::GetSkinInfo(TdxNavBarSkinInfo*& skinInfo) {
    // Without GDI+ nothing is tried and failed_ stays false, so the skin can still load if GDI+
    // becomes available later.
    if (!skinInfo_ && !failed_ && IsGdiPlusAvailable()) {
        std::wstring name;
        GetFullSkinName(name);
        ++loadAttempts;
        // A name that names no stored skin, or a stream the reader rejects,
        // leaves the views on their fallback drawing; the name is not tried
        // again until it changes.
        failed_ = true;
        // failed_ is already true here, so an exception on the way leaves it set, and only
        // reaching the last step clears it.
        try {
            auto* skin = new TdxNavBarSkin(name, true, GetModuleHandleW(nullptr));
            // Frees the skin if making the info throws; after Dismiss the info is the one that
            // holds it.
            TScopeGuard freeSkin([&] { TObject::Free(skin); });
            skinInfo_ = GetSkinInfoClass()->New<TdxNavBarSkinInfo, TdxSkin*>(skin);
            freeSkin.Dismiss();
            failed_ = false;
        } catch (const Exception&) {
        }
    }
    skinInfo = skinInfo_;
    return skinInfo_ != nullptr;
}

bool TdxNavBarSkinBasedPainterHelper::IsSkinAvailable() {
    TdxNavBarSkinInfo* info;
    return GetSkinInfo(info);
}

void TdxNavBarSkinBasedPainterHelper::GetSkinNames(TStrings*) {}

void TdxNavBarSkinBasedPainterHelper::SetSkinName(const std::wstring& name) {
    // Setting the same name again does nothing, not even a retry after a failed load.
    if (name == skinName_) return;
    // The old info goes and the failure mark is cleared before the notice, because the handler may
    // lead to a lookup at once, which must work with the new name.
    FreeAndNil(skinInfo_);
    failed_ = false;
    skinName_ = name;
    Changed();
}

// Runs get on the loaded info, or gives nullptr when there is no skin. The return type is that of
// get, which therefore has to return a pointer.
template <class Get>
auto TdxNavBarSkinBasedPainterHelper::Lookup(Get get) -> decltype(get(std::declval<TdxNavBarSkinInfo&>())) {
    TdxNavBarSkinInfo* info;
    if (!GetSkinInfo(info)) return nullptr;
    return get(*info);
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavBarBackground() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavBarBackground; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavBarDragDropItemTarget() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.DragDropItemTarget; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavBarGroupHeader() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavBarGroupHeader; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavBarGroupClient() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavBarGroupClient; });
}

// An expanded group shows the element that closes it, a collapsed one the element that opens it.
TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavBarGroupSign(bool expanded) {
    return Lookup([=](TdxNavBarSkinInfo& i) { return expanded ? i.NavBarGroupCloseButton : i.NavBarGroupOpenButton; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavBarItem() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavBarItem; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::ScrollBarElement(int kind, int part, int* imageIndex) {
    // The result is null without a skin and also when the info gives no entry for this kind and
    // part; imageIndex is then set to 0, so the caller does not read an old value.
    TdxSkinScrollInfo* scroll = Lookup([=](TdxNavBarSkinInfo& i) { return i.ScrollInfo(kind, part); });
    if (imageIndex) *imageIndex = scroll ? scroll->ImageIndex : 0;
    return scroll ? scroll->Element : nullptr;
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavBarSeparator() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.Separator; });
}

TdxSkinIntegerProperty* TdxNavBarSkinBasedPainterHelper::NavPaneCaptionFontSize() {
    return Lookup([&](TdxNavBarSkinInfo& i) { return i.GetIntProperty(i.NavPaneCaption, L"FontSize"); });
}

TdxSkinIntegerProperty* TdxNavBarSkinBasedPainterHelper::NavPaneCaptionHeight() {
    return Lookup([&](TdxNavBarSkinInfo& i) { return i.GetIntProperty(i.NavPaneCaption, L"Height"); });
}

bool TdxNavBarSkinBasedPainterHelper::NavPaneOverlapGroupButtons() { return true; }

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneGroupButton(bool selected) {
    return Lookup([=](TdxNavBarSkinInfo& i) { return selected ? i.NavPaneGroupButtonSelected : i.NavPaneGroupButton; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneGroupClient() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavPaneGroupClient; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneCaption() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavPaneCaption; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneExpandCollapseButton(bool collapseButton) {
    return Lookup(
        [=](TdxNavBarSkinInfo& i) { return collapseButton ? i.NavPaneCollapseButton : i.NavPaneExpandButton; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneItem(bool selected) {
    return Lookup([=](TdxNavBarSkinInfo& i) { return selected ? i.NavPaneItemSelected : i.NavPaneItem; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneCollapsedGroupClient() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavPaneCollapsedGroupClient; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneOverflowPanel() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavPaneOverflowPanel; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneOverflowPanelExpandItem() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavPaneOverflowPanelExpandItem; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneOverflowPanelItem() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavPaneOverflowPanelItem; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPanePopupBackground() { return NavBarBackground(); }

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::PopupMenu() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.PopupMenu; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::PopupMenuLinkSelected() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.PopupMenuLinkSelected; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::PopupMenuSeparator() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.PopupMenuSeparator; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::PopupMenuSideStrip() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.PopupMenuSideStrip; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneScrollButton(int index) {
    // Only 0 means the upper button; any other index gives the lower one.
    return Lookup([=](TdxNavBarSkinInfo& i) { return index == 0 ? i.NavPaneScrollUpButton : i.NavPaneScrollDownButton; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPaneSplitter() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavPaneSplitter; });
}

TdxSkinElement* TdxNavBarSkinBasedPainterHelper::NavPanePopupSizeGrip() {
    return Lookup([](TdxNavBarSkinInfo& i) { return i.NavPanePopupSizeGrip; });
}

// --- Shared drawing routines ---------------------------------------------------

TdxSkinElementState GetSkinElementState(TdxNavBarObjectStates state) {
    // The first match wins, so the order is the rule: pressed and hot together give esPressed,
    // selected and hot give esHot, and selected alone gives esPressed, because a selected part is
    // shown as pressed.
    if (HasObjectState(state, sPressed)) return esPressed;
    if (HasObjectState(state, sHotTracked)) return esHot;
    if (HasObjectState(state, sDisabled)) return esDisabled;
    if (HasObjectState(state, sSelected)) return esPressed;
    return esNormal;
}

// Fills r with four widths, not a position. r is cleared first, so a missing element leaves zeros
// and not the caller's old values.
void GetSkinElementContentMargins(TdxSkinElement* element, TRect& r) {
    r = Rect(0, 0, 0, 0);
    if (!element) return;
    r = element->ContentOffset().Rect();
    // The border widths stand in only when all four offsets are zero: offsets 0, 0, 0, 0 with
    // borders 1, 1, 1, 2 give 1, 1, 1, 2, while offsets 3, 0, 0, 0 are kept as they are.
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) {
        TdxSkinBorders& borders = element->Borders();
        r = Rect(borders.Left()->Thin(), borders.Top()->Thin(), borders.Right()->Thin(), borders.Bottom()->Thin());
    }
}

bool DrawSkinElement(TdxSkinElement* element, TCanvas* canvas, const TRect& r, int imageIndex,
                     TdxSkinElementState state, bool outsideContent) {
    // False means that nothing was drawn, which tells the painters to run their inherited drawing.
    if (!element) return false;
    TcxCanvas cxCanvas(canvas);
    cxCanvas.PushClipRegion();
    // Destroyed before cxCanvas, so the clip region is restored through a live canvas even when
    // Draw throws.
    const TScopeGuard restoreClip([&] { cxCanvas.PopClipRegion(); });
    // The clip is r and not the target, so a grown element cannot paint over its neighbours.
    cxCanvas.IntersectClipRect(r);
    TRect target = r;
    if (outsideContent) {
        TRect margins;
        GetSkinElementContentMargins(element, margins);
        // With margins of 2, an r of 10, 10, 110, 30 gives a target of 8, 8, 112, 32; the frame
        // falls outside the clip and the content fills r.
        target = Rect(r.left - margins.left, r.top - margins.top, r.right + margins.right, r.bottom + margins.bottom);
    }
    element->Draw(cxCanvas.GetHandle(), target, imageIndex, state);
    return true;
}

bool DrawSkinDropTargetLinkMark(TdxSkinElement* element, TCanvas* canvas, TdxNavBarLinkViewInfo* prev,
                                TdxNavBarLinkViewInfo* next) {
    if (!element || (!prev && !next)) return false;
    const int height = static_cast<int>(element->GetImageFrameSize().cy);
    // The mark stays within the height of one link, at the foot of the one before or else at the
    // head of the one after. With a frame height of 4, a previous link from 20 to 40 gives 36 to
    // 40, and a next link starting at 20 gives 20 to 24.
    const TRect r = prev ? TRect{prev->Rect.left, prev->Rect.bottom - height, prev->Rect.right, prev->Rect.bottom}
                         : TRect{next->Rect.left, next->Rect.top, next->Rect.right, next->Rect.top + height};
    return DrawSkinElement(element, canvas, r);
}

// --- The painters' helper holder ---------------------------------------------

TdxNavBarSkinPainterHelperHolder::~TdxNavBarSkinPainterHelperHolder() {
    // The handler captures the painter, which is itself being destroyed, so it is removed before
    // the helper is freed.
    if (helper_) helper_->OnChanged = nullptr;
    FreeAndNil(helper_);
}

TdxNavBarSkinBasedPainterHelper* TdxNavBarSkinPainterHelperHolder::Make(TClass helperClass,
                                                                       const std::wstring& skinName) {
    return helperClass->New<TdxNavBarSkinBasedPainterHelper, std::wstring>(skinName);
}

// Takes ownership of helper, which must not be null. Call it once per holder, as the pointer is
// replaced without freeing an earlier helper.
void TdxNavBarSkinPainterHelperHolder::Hold(TdxNavBarSkinBasedPainterHelper* helper, TNotifyEvent onChanged) {
    helper_ = helper;
    helper_->OnChanged = std::move(onChanged);
}

void TdxNavBarSkinPainterHelperHolder::GetSkinName(std::wstring& name) const {
    if (helper_)
        helper_->GetSkinName(name);
    else
        name.clear();
}

bool TdxNavBarSkinPainterHelperHolder::IsSkinAvailable() const { return helper_ && helper_->IsSkinAvailable(); }

void TdxNavBarSkinPainterHelperHolder::SetSkinName(const std::wstring& name) {
    if (helper_) helper_->SetSkinName(name);
}

bool TdxNavBarSkinPainterHelperHolder::GetProvider(IdxNavBarSkinNameProvider*& provider) const {
    // The conversion to the interface keeps null as null, so the test that follows also covers a
    // holder without a helper.
    provider = helper_;
    return provider != nullptr;
}

// --- The skin-based navigation pane ------------------------------------------

TdxNavBarSkinBasedPainterHelper* NavPanePainterHelper(TdxNavBarPainter* painter) {
    auto* skinBased = dynamic_cast<TdxNavBarSkinBasedNavPanePainter*>(painter);
    return skinBased ? skinBased->PainterHelper() : nullptr;
}

namespace {

// The helper of the pane a part of the pane belongs to.
TdxNavBarSkinBasedPainterHelper* HelperOf(TdxNavBarViewInfo* viewInfo) {
    return viewInfo ? NavPanePainterHelper(viewInfo->Painter()) : nullptr;
}

// Asking may load the skin, so even a size query can be its first use.
bool SkinAvailable(TdxNavBarSkinBasedPainterHelper* helper) { return helper && helper->IsSkinAvailable(); }

// The content offset of element as a rectangle of four widths.
TRect ContentOffsetOf(TdxSkinElement* element) {
    const TcxRect& offset = element->ContentOffset();
    return TRect{offset.Left(), offset.Top(), offset.Right(), offset.Bottom()};
}

}  // namespace

// View info --------------------------------------------------------------------

TdxNavBarSkinBasedPainterHelper* TdxNavBarSkinBasedNavPaneViewInfo::GetPainterHelper() {
    return NavPanePainterHelper(Painter());
}

void TdxNavBarSkinBasedNavPaneViewInfo::GetGroupBorderOffsets(TRect& r) {
    // The inherited offsets are kept and the border is added on the left and right only: a border
    // width of 1 turns 5 and 5 into 6 and 6.
    TdxNavBarNavigationPaneViewInfo::GetGroupBorderOffsets(r);
    r.left += GetBorderWidth();
    r.right += GetBorderWidth();
}

void TdxNavBarSkinBasedNavPaneViewInfo::GetGroupEdges(TPoint& p) {
    if (SkinAvailable(GetPainterHelper()))
        p = TPoint{0, 0};
    else
        TdxNavBarNavigationPaneViewInfo::GetGroupEdges(p);
}

TColor TdxNavBarSkinBasedNavPaneViewInfo::BorderColor() {
    TdxNavBarSkinBasedPainterHelper* helper = GetPainterHelper();
    if (TdxSkinElement* element = helper ? helper->NavBarBackground() : nullptr)
        return element->Borders().Left()->Color();
    return TdxNavBarNavigationPaneViewInfo::BorderColor();
}

TColor TdxNavBarSkinBasedNavPaneViewInfo::HeaderFontColor() {
    TdxNavBarSkinBasedPainterHelper* helper = GetPainterHelper();
    if (TdxSkinElement* element = helper ? helper->NavPaneCaption() : nullptr) return element->TextColor();
    return TdxNavBarNavigationPaneViewInfo::HeaderFontColor();
}

void TdxNavBarSkinBasedNavPaneViewInfo::AssignDefaultNavigationPaneHeaderStyle() {
    // The inherited defaults come first, so that the skin's size is the last one written to the
    // font.
    TdxNavBarNavigationPaneViewInfo::AssignDefaultNavigationPaneHeaderStyle();
    TdxNavBarSkinBasedPainterHelper* helper = GetPainterHelper();
    if (TdxSkinIntegerProperty* size = helper ? helper->NavPaneCaptionFontSize() : nullptr)
        DefaultStyles()->NavigationPaneHeader()->Font()->SetSize(size->Value());
}

int TdxNavBarSkinBasedNavPaneViewInfo::GetHeaderTextIndent() {
    return SkinAvailable(GetPainterHelper()) ? 8 : TdxNavBarNavigationPaneViewInfo::GetHeaderTextIndent();
}

TClass TdxNavBarSkinBasedNavPaneViewInfo::GetOverflowPanelViewInfoClass() {
    return TdxNavBarSkinBasedOverflowPanelViewInfo::StaticClass();
}

int TdxNavBarSkinBasedNavPaneViewInfo::GetHeaderHeight() {
    const int height = TdxNavBarNavigationPaneViewInfo::GetHeaderHeight();
    // A height of zero stays zero, so the skin cannot make room for a header that the inherited
    // layout left out.
    if (height == 0) return 0;
    TdxNavBarSkinBasedPainterHelper* helper = GetPainterHelper();
    TdxSkinIntegerProperty* skinHeight = helper ? helper->NavPaneCaptionHeight() : nullptr;
    // The skin can only raise the height: 20 with a skin height of 26 gives 26, and with 15 it
    // stays 20.
    return skinHeight ? std::max(height, skinHeight->Value()) : height;
}

int TdxNavBarSkinBasedNavPaneViewInfo::GetSplitterHeight() {
    const int height = TdxNavBarNavigationPaneViewInfo::GetSplitterHeight();
    // A height of zero stays zero with a skin too, and any other height becomes 8.
    return height != 0 && SkinAvailable(GetPainterHelper()) ? 8 : height;
}

TColor TdxNavBarSkinBasedNavPaneViewInfo::GetCollapseBarFontColor() {
    TdxNavBarSkinBasedPainterHelper* helper = GetPainterHelper();
    if (TdxSkinElement* element = helper ? helper->NavPaneCollapsedGroupClient() : nullptr)
        return element->TextColor();
    return TdxNavBarNavigationPaneViewInfo::GetCollapseBarFontColor();
}

// Group and link view infos ------------------------------------------------------

TColor TdxNavBarSkinBasedNavPaneGroupViewInfo::CaptionFontColor() {
    TdxNavBarSkinBasedPainterHelper* helper = HelperOf(ViewInfo());
    if (!helper) return TdxNavBarNavigationPaneGroupViewInfo::CaptionFontColor();
    TdxSkinElement* element = helper->NavPaneGroupButton(IsHighlighted());
    // A highlighted caption starts from the selected button's colour. When that element is missing
    // or leaves its colour at clDefault, the normal button is asked, and only when that is missing
    // too does the inherited colour apply.
    if (!element || element->TextColor() == clDefault) element = helper->NavPaneGroupButton(false);
    return element ? element->TextColor() : TdxNavBarNavigationPaneGroupViewInfo::CaptionFontColor();
}

TColor TdxNavBarSkinBasedNavPaneLinkViewInfo::FontColor() {
    TdxNavBarSkinBasedPainterHelper* helper = HelperOf(GroupViewInfo() ? GroupViewInfo()->ViewInfo() : nullptr);
    if (helper && Item() && Item()->Enabled()) {
        const TdxNavBarObjectStates state = GetState();
        // A pressed or selected link takes the colour of the selected element, the same choice
        // that DrawLinkSelection makes, so text and background come from one element.
        if (TdxSkinElement* element =
                helper->NavPaneItem(HasObjectState(state, sPressed) || HasObjectState(state, sSelected)))
            return element->TextColor();
    }
    return TdxNavBarLinkViewInfo::FontColor();
}

TRect TdxNavBarSkinBasedNavPaneLinkViewInfo::GetSelectionRect() {
    // Leaves 2 pixels free on each side: a link from 0 to 100 is selected from 2 to 98.
    return TRect{Rect.left + 2, Rect.top, Rect.right - 2, Rect.bottom};
}

// Overflow panel and popup -------------------------------------------------------

void TdxNavBarSkinBasedOverflowPanelViewInfo::GetPadding(TRect& r) {
    TdxNavBarSkinBasedPainterHelper* helper = HelperOf(ViewInfo());
    if (TdxSkinElement* element = helper ? helper->NavPaneOverflowPanel() : nullptr)
        r = ContentOffsetOf(element);
    else
        TdxNavBarOverflowPanelViewInfo::GetPadding(r);
}

int TdxNavBarSkinBasedOverflowPanelViewInfo::GetSignWidth() {
    const int width = TdxNavBarOverflowPanelViewInfo::GetSignWidth();
    // A width of zero is kept, so the skin does not reserve room for a sign that the inherited
    // layout left out.
    if (width == 0) return 0;
    TdxNavBarSkinBasedPainterHelper* helper = HelperOf(ViewInfo());
    TdxSkinElement* element = helper ? helper->NavPaneOverflowPanelExpandItem() : nullptr;
    return element ? static_cast<int>(element->GetImageFrameSize().cx) : width;
}

void TdxNavBarSkinBasedPopupControlViewInfo::GetBorderWidths(TRect& r) {
    TdxNavBarSkinBasedPainterHelper* helper = HelperOf(ViewInfo());
    if (TdxSkinElement* element = helper ? helper->NavPanePopupBackground() : nullptr)
        r = ContentOffsetOf(element);
    else
        TdxNavBarPopupControlViewInfo::GetBorderWidths(r);
}

// Painter ----------------------------------------------------------------------------

void TdxNavBarSkinBasedNavPanePainter::AfterConstruction() {
    // The helper first: the view info made by the inherited step asks it
    // for the skin's sizes and colours.
    painterHelper_.Hold(CreatePainterHelper(), [this](TObject* sender) { SkinChanged(sender); });
    TdxNavBarNavigationPanePainter::AfterConstruction();
}

bool TdxNavBarSkinBasedNavPanePainter::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxNavBarSkinNameProvider::IID) {
        IdxNavBarSkinNameProvider* provider = nullptr;
        if (!GetSkinNameProvider(provider)) return false;
        obj = provider;
        return true;
    }
    return TdxNavBarNavigationPanePainter::GetInterface(iid, obj);
}

TClass TdxNavBarSkinBasedNavPanePainter::GetViewInfoClass() { return TdxNavBarSkinBasedNavPaneViewInfo::StaticClass(); }

TClass TdxNavBarSkinBasedNavPanePainter::GetGroupViewInfoClass() {
    return TdxNavBarSkinBasedNavPaneGroupViewInfo::StaticClass();
}

TClass TdxNavBarSkinBasedNavPanePainter::GetLinkViewInfoClass() {
    return TdxNavBarSkinBasedNavPaneLinkViewInfo::StaticClass();
}

TClass TdxNavBarSkinBasedNavPanePainter::GetPopupControlViewInfoClass() {
    return TdxNavBarSkinBasedPopupControlViewInfo::StaticClass();
}

TdxNavBarSkinBasedPainterHelper* TdxNavBarSkinBasedNavPanePainter::CreatePainterHelper() {
    std::wstring name;
    GetDefaultSkinName(name);
    return TdxNavBarSkinPainterHelperHolder::Make(GetPainterHelperClass(), name);
}

TClass TdxNavBarSkinBasedNavPanePainter::GetPainterHelperClass() {
    return TdxNavBarSkinBasedPainterHelper::StaticClass();
}

// The header's font size is the skin's: a header whose font was not set
// takes the new skin's size (a pure default header all the view's values
// again). The styles' own notices are held back meanwhile, and the bar's
// update bracket leaves one rebuild at its end whatever the styles did.
void TdxNavBarSkinBasedNavPanePainter::SkinChanged(TObject*) {
    TdxCustomNavBar* navBar = NavBar();
    navBar->BeginUpdate();
    // The guards end in reverse order: the styles finish their update first, while the bar is
    // still held back, and the bar ends its own update last.
    const TScopeGuard rebuild([navBar] { navBar->EndUpdate(); });
    TdxNavBarDefaultStyles* styles = navBar->GetDefaultStyles();
    styles->BeginUpdate();
    const TScopeGuard styleNotices([styles] { styles->EndUpdate(); });
    TdxNavBarDefaultStyle* header = styles->NavigationPaneHeader();
    if (header->DefaultValues()) {
        header->Reset(false);
    } else if ((header->AssignedValues() & AssignedValueBit(savFont)) == 0) {
        TdxNavBarSkinBasedPainterHelper* helper = PainterHelper();
        if (TdxSkinIntegerProperty* size = helper ? helper->NavPaneCaptionFontSize() : nullptr) {
            // Writing the size can mark the font as assigned. The old bits are put back so that
            // the next change of skin still finds savFont clear and sizes the font again.
            const TdxBarStyleAssignedValues assigned = header->AssignedValues();
            header->Font()->SetSize(size->Value());
            header->SetAssignedValues(assigned);
        }
    }
}

bool TdxNavBarSkinBasedNavPanePainter::GetSkinNameProvider(IdxNavBarSkinNameProvider*& provider) {
    return painterHelper_.GetProvider(provider);
}

void TdxNavBarSkinBasedNavPanePainter::GetDefaultSkinName(std::wstring& name) { name.clear(); }

void TdxNavBarSkinBasedNavPanePainter::GetColorSchemeName(std::wstring& name) {
    painterHelper_.GetSkinName(name);
}

bool TdxNavBarSkinBasedNavPanePainter::IsSkinAvailable() { return painterHelper_.IsSkinAvailable(); }

void TdxNavBarSkinBasedNavPanePainter::SetColorSchemeName(const std::wstring& name) {
    painterHelper_.SetSkinName(name);
}

bool TdxNavBarSkinBasedNavPanePainter::IsExpanded() {
    return !NavBar()->OptionsBehavior()->NavigationPane()->Collapsed();
}

TdxSkinElementState NavPanePartElementState(int partState) {
    // The part state is the index into this table: 3 gives esChecked and 5 gives esDroppedDown,
    // while -1 and 6 fall outside and give esNormal. A state added here needs the bound of 6
    // raised as well.
    static constexpr TdxSkinElementState states[] = {esNormal,  esHot,     esPressed,
                                                     esChecked, esHotCheck, esDroppedDown};
    return partState >= 0 && partState < 6 ? states[partState] : esNormal;
}

void TdxNavBarSkinBasedNavPanePainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* g) {
    TdxSkinElement* element = PainterHelper()->NavPaneGroupButton(HasObjectState(g->GetState(), sActive));
    TRect r = g->CaptionRect;
    // The button grows by one pixel at the top and covers the row above it: a caption from 40 to
    // 60 is drawn from 39 to 60. The fallback still works from the unchanged CaptionRect.
    if (PainterHelper()->NavPaneOverlapGroupButtons()) r.top -= 1;
    if (!DrawSkinElement(element, Canvas(), r, 0, GetSkinElementState(g->GetState())))
        TdxNavBarNavigationPanePainter::DrawGroupCaptionButton(g);
}

void TdxNavBarSkinBasedNavPanePainter::DrawLinkSelection(TdxNavBarLinkViewInfo* l) {
    const TdxNavBarObjectStates state = l->GetState();
    // The state is used twice, for the element and for its look, so a selected link under the
    // mouse gets the selected element in esHot.
    TdxSkinElement* element = PainterHelper()->NavPaneItem(HasObjectState(state, sPressed) || HasObjectState(state, sSelected));
    if (!DrawSkinElement(element, Canvas(), l->GetSelectionRect(), 0, GetSkinElementState(state)))
        TdxNavBarNavigationPanePainter::DrawLinkSelection(l);
}

void TdxNavBarSkinBasedNavPanePainter::DrawSeparator(TdxNavBarLinkViewInfo* l) {
    if (!DrawSkinElement(PainterHelper()->NavBarSeparator(), Canvas(), l->Rect))
        TdxNavBarNavigationPanePainter::DrawSeparator(l);
}

bool TdxNavBarSkinBasedNavPanePainter::DrawSkinScrollButton(bool top) {
    TdxNavBarViewInfo* v = ViewInfo();
    const TRect r = top ? v->TopScrollButtonRect : v->BottomScrollButtonRect;
    const TdxNavBarObjectStates state = top ? v->GetTopScrollButtonState() : v->GetBottomScrollButtonState();
    if (!DrawSkinElement(PainterHelper()->NavPaneScrollButton(top ? 0 : 1), Canvas(), r, 0, GetSkinElementState(state)))
        return false;
    // Taking the rectangle out of the clip keeps whatever is drawn afterwards off the button. This
    // happens only once the skin has drawn it, so the inherited drawing still finds the area open.
    cxCanvas()->ExcludeClipRect(r);
    return true;
}

void TdxNavBarSkinBasedNavPanePainter::DrawBottomScrollButton() {
    if (!DrawSkinScrollButton(false)) TdxNavBarNavigationPanePainter::DrawBottomScrollButton();
}

void TdxNavBarSkinBasedNavPanePainter::DrawTopScrollButton() {
    if (!DrawSkinScrollButton(true)) TdxNavBarNavigationPanePainter::DrawTopScrollButton();
}

void TdxNavBarSkinBasedNavPanePainter::DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* g, TdxNavBarLinkViewInfo* prev,
                                                              TdxNavBarLinkViewInfo* next) {
    if (!DrawSkinDropTargetLinkMark(PainterHelper()->NavBarDragDropItemTarget(), Canvas(), prev, next))
        TdxNavBarNavigationPanePainter::DrawDropTargetLinkMark(g, prev, next);
}

void TdxNavBarSkinBasedNavPanePainter::DoDrawSplitter() {
    if (!DrawSkinElement(PainterHelper()->NavPaneSplitter(), Canvas(), PaneViewInfo()->SplitterRect,
                         IsExpanded() ? 1 : 0))
        TdxNavBarNavigationPanePainter::DoDrawSplitter();
}

void TdxNavBarSkinBasedNavPanePainter::DrawItemPanelElementBackground(const TRect& r, int state) {
    if (!DrawSkinElement(PainterHelper()->NavPaneCollapsedGroupClient(), Canvas(), r, 0,
                         NavPanePartElementState(state)))
        TdxNavBarNavigationPanePainter::DrawItemPanelElementBackground(r, state);
}

void TdxNavBarSkinBasedNavPanePainter::DrawHeaderBackground() {
    if (!DrawSkinElement(PainterHelper()->NavPaneCaption(), Canvas(), PaneViewInfo()->HeaderRect))
        TdxNavBarNavigationPanePainter::DrawHeaderBackground();
}

void TdxNavBarSkinBasedNavPanePainter::DrawHeaderSign() {
    // A direction of 1 picks the collapse button, any other value the expand button.
    TdxSkinElement* element =
        PainterHelper()->NavPaneExpandCollapseButton(PaneViewInfo()->GetHeaderSignDirection() == 1);
    if (!DrawSkinElement(element, Canvas(), PaneViewInfo()->HeaderSignRect, 0,
                         NavPanePartElementState(GetPartState(nppHeaderSign, -1))))
        TdxNavBarNavigationPanePainter::DrawHeaderSign();
}

void TdxNavBarSkinBasedNavPanePainter::DrawOverflowPanelBackground() {
    if (!DrawSkinElement(PainterHelper()->NavPaneOverflowPanel(), Canvas(),
                         PaneViewInfo()->OverflowPanelViewInfo()->PanelRect))
        TdxNavBarNavigationPanePainter::DrawOverflowPanelBackground();
}

void TdxNavBarSkinBasedNavPanePainter::DrawOverflowPanelSign() {
    if (!DrawSkinElement(PainterHelper()->NavPaneOverflowPanelExpandItem(), Canvas(),
                         PaneViewInfo()->OverflowPanelViewInfo()->SignRect, 0,
                         NavPanePartElementState(GetPartState(nppCustomizeButton, -1))))
        TdxNavBarNavigationPanePainter::DrawOverflowPanelSign();
}

void TdxNavBarSkinBasedNavPanePainter::DrawPopupControl(TCanvas* canvas, TdxNavBarPopupControlViewInfo* viewInfo) {
    TdxSkinElement* element = PainterHelper()->NavPanePopupBackground();
    // This is decided before the device context is touched, so the inherited drawing starts from
    // an unchanged clip.
    if (!element) return TdxNavBarNavigationPanePainter::DrawPopupControl(canvas, viewInfo);
    const HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    // Brings the clip back even if drawing throws; without it the inner area would stay shut to
    // later drawing on this canvas.
    const TScopeGuard restore([&] { RestoreDC(dc, saved); });
    const TRect inner = viewInfo->InnerRect();
    // The element is drawn over all of Bounds, and excluding the inner rectangle leaves only its
    // outer part visible, so the popup's inside is not painted over.
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    DrawSkinElement(element, canvas, viewInfo->Bounds);
}

void TdxNavBarSkinBasedNavPanePainter::DrawOverflowPanelItems() {
    // One element serves all the items, so a missing one hands the whole row to the inherited
    // drawing.
    TdxSkinElement* element = PainterHelper()->NavPaneOverflowPanelItem();
    if (!element) return TdxNavBarNavigationPanePainter::DrawOverflowPanelItems();
    TdxNavBarOverflowPanelViewInfo* panel = PaneViewInfo()->OverflowPanelViewInfo();
    for (int i = 0; i < panel->VisibleItemCount; ++i) {
        const TdxNavBarOverflowPanelViewInfoItem& item = panel->Items(i);
        TdxSkinElementState state = NavPanePartElementState(GetPartState(nppOverflowIcon, i));
        // The active group's icon shows by its image, not by a checked state.
        if (state == esChecked)
            state = esNormal;
        else if (state == esHotCheck)
            state = esHot;
        // Image 1 marks the active group and image 0 the others, so an active group's icon in
        // esHotCheck is drawn with image 1 in esHot.
        element->Draw(Canvas()->Handle(), item.ItemRect, item.Group == NavBar()->ActiveGroup() ? 1 : 0, state);
        DrawOverflowPanelItemImage(item);
    }
}

void TdxNavBarSkinBasedNavPanePainter::DrawCustomizeMenuItem(TCanvas* canvas, const TRect& r,
                                                             TCustomImageList* imageList, int imageIndex,
                                                             const std::wstring& caption, unsigned state) {
    TdxSkinElement* menu = PainterHelper()->PopupMenu();
    TdxSkinElement* selection = PainterHelper()->PopupMenuLinkSelected();
    TdxSkinElement* separator = PainterHelper()->PopupMenuSeparator();
    TdxSkinElement* sideStrip = PainterHelper()->PopupMenuSideStrip();
    // One missing element is enough for the inherited drawing, so an item does not mix skin parts
    // with plain ones.
    if (!menu || !selection || !separator || !sideStrip)
        return TdxNavBarNavigationPanePainter::DrawCustomizeMenuItem(canvas, r, imageList, imageIndex, caption, state);
    const int width = RectWidth(r);
    const int height = RectHeight(r);
    if (width <= 0 || height <= 0) return;
    TdxNavBarOverflowPanelViewInfo* panel = PaneViewInfo()->OverflowPanelViewInfo();
    // The margin surrounds the small image: a width of 16 and a margin of 3 give a column of 22,
    // and the image then starts at 3.
    const int margin = panel->GetMenuImageMargin();
    // The image column.
    const int column = PaneViewInfo()->GetSmallImageWidth() + 2 * margin;
    // The item is built in a bitmap and copied once, so its layers do not flicker on screen; the
    // coordinates that follow are therefore relative to the corner of r.
    TcxBitmap32 bitmap(width, height);
    TCanvas* target = bitmap.Canvas();
    // The bitmap's canvas has a font of its own, so the caption needs the menu's font copied over.
    target->SetFont(canvas->Font());
    const TRect b{0, 0, width, height};
    // The menu's face without its frame.
    TdxSkinBorders& borders = menu->Borders();
    // Growing the rectangle by the border widths pushes the frame past the bitmap's edges: 100 by
    // 20 with borders of 1 is drawn from -1, -1 to 101, 21.
    DrawSkinElement(menu, target,
                    TRect{-borders.Left()->Thin(), -borders.Top()->Thin(), width + borders.Right()->Thin(),
                          height + borders.Bottom()->Thin()});
    DrawSkinElement(sideStrip, target, TRect{0, 0, column + 2, height});
    if (caption == L"-") {
        // A line one pixel high in the middle, starting right of the side strip: a height of 7
        // gives 3 to 4.
        DrawSkinElement(separator, target, TRect{column + 4, height / 2, width, height / 2 + 1});
    } else {
        const bool disabled = (state & cmisDisabled) != 0;
        // The selection lies under everything added later, and the checked mark follows it, so an
        // item that is both shows the mark over the selection.
        if (state & cmisSelected) DrawSkinElement(selection, target, b);
        if (state & cmisChecked) DrawSkinElement(selection, target, TRect{0, 0, column, height});
        const TRect image = RectInflate(TRect{0, 0, column, height}, -margin, -margin);
        // An index outside the list draws no image, while the caption keeps its place beside the
        // column.
        if (imageList && imageIndex >= 0 && imageIndex < imageList->Count())
            imageList->Draw(target, image.left, image.top, imageIndex, !disabled);
        cxDrawCanvasText(target, caption, TRect{column + panel->GetMenuTextIndent(), 0, width, height},
                         disabled ? clGrayText : clMenuText, DT_VCENTER | DT_SINGLELINE);
    }
    BitBlt(canvas->Handle(), r.left, r.top, width, height, target->Handle(), 0, 0, SRCCOPY);
}
