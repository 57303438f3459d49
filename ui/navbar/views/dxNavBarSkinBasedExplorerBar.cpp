/*
 * Draws the explorer bar with skin elements and takes margins and text colours from the same skin.
 * The painter creates its helper before the inherited construction makes the view info, and the
 * view infos reach that helper through their painter and ExplorerBarPainterHelper. A drawing
 * method asks the helper for an element and falls back to the inherited drawing when it is
 * missing. A new skin name travels from the painter through the holder to the helper, whose change
 * notice comes back to SkinChanged and asks for a new layout.
 */
#include "ui/navbar/views/dxNavBarSkinBasedExplorerBar.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"

#include "ui/foundation/core/cxGeometry.h"

#include "platform/rtl/sysutils.h"

// The cast fails for painters of other views and for a null painter, and both give nullptr, so
// callers test the helper before asking it for elements.
TdxNavBarSkinBasedPainterHelper* ExplorerBarPainterHelper(TdxNavBarPainter* painter) {
    auto* skinBased = dynamic_cast<TdxNavBarSkinBasedExplorerBarPainter*>(painter);
    return skinBased ? skinBased->PainterHelper() : nullptr;
}

namespace {

// The helper of the bar a group's or link's layout belongs to.
TdxNavBarSkinBasedPainterHelper* ExplorerHelperOf(TdxNavBarViewInfo* viewInfo) {
    return viewInfo ? ExplorerBarPainterHelper(viewInfo->Painter()) : nullptr;
}

}  // namespace

// --- View infos ------------------------------------------------------------------

void TdxNavBarSkinBasedExplorerBarViewInfo::GetGroupBorderOffsets(TRect& r) {
    TdxNavBarSkinBasedPainterHelper* helper = ExplorerHelperOf(this);
    GetSkinElementContentMargins(helper ? helper->NavBarGroupClient() : nullptr, r);
}

void TdxNavBarSkinBasedExplorerBarGroupViewInfo::CalculateBounds(int& x, int& y) {
    TdxNavBarExplorerBarGroupViewInfo::CalculateBounds(x, y);
    TdxNavBarSkinBasedPainterHelper* helper = ExplorerHelperOf(ViewInfo());
    TdxSkinElement* header = helper ? helper->NavBarGroupHeader() : nullptr;
    // Without an image the caption text stays where the inherited layout put it, even if the
    // element has an offset.
    if (!header || !IsCaptionVisible() || RectIsEmpty(ImageRect)) return;
    const int offset = header->ContentOffset().Left();
    // With an offset of 4, an image from 10 to 26 moves to 14 to 30 and a text starting at 30
    // starts at 34; the text's right edge stays, so its room shrinks by 4.
    ImageRect = RectOffset(ImageRect, offset, 0);
    CaptionTextRect.left += offset;
}

TColor TdxNavBarSkinBasedExplorerBarGroupViewInfo::CaptionFontColor() {
    TdxNavBarSkinBasedPainterHelper* helper = ExplorerHelperOf(ViewInfo());
    if (TdxSkinElement* header = helper ? helper->NavBarGroupHeader() : nullptr) return header->TextColor();
    return TdxNavBarExplorerBarGroupViewInfo::CaptionFontColor();
}

TColor TdxNavBarSkinBasedExplorerBarLinkViewInfo::FontColor() {
    TdxNavBarSkinBasedPainterHelper* helper = ExplorerHelperOf(GroupViewInfo() ? GroupViewInfo()->ViewInfo() : nullptr);
    TdxSkinElement* item = helper ? helper->NavBarItem() : nullptr;
    if (item && Item() && Item()->Enabled()) return item->TextColor();
    return TdxNavBarOffice3LinkViewInfo::FontColor();
}

// --- Painter -----------------------------------------------------------------------

void TdxNavBarSkinBasedExplorerBarPainter::AfterConstruction() {
    // The helper first: the view info made by the inherited step asks it
    // for the skin's margins and colours.
    painterHelper_.Hold(CreatePainterHelper(), [this](TObject* sender) { SkinChanged(sender); });
    TdxNavBarOffice11ExplorerBarPainter::AfterConstruction();
}

bool TdxNavBarSkinBasedExplorerBarPainter::GetInterface(const TGUID& iid, void*& obj) {
    // The pointer is stored as the interface type, since a caller reading it back from the untyped
    // obj needs that exact address. Without a helper the query fails and does not go on to the
    // inherited lookup.
    if (iid == IdxNavBarSkinNameProvider::IID) {
        IdxNavBarSkinNameProvider* provider = nullptr;
        if (!GetSkinNameProvider(provider)) return false;
        obj = provider;
        return true;
    }
    return TdxNavBarOffice11ExplorerBarPainter::GetInterface(iid, obj);
}

TClass TdxNavBarSkinBasedExplorerBarPainter::GetViewInfoClass() {
    return TdxNavBarSkinBasedExplorerBarViewInfo::StaticClass();
}

TClass TdxNavBarSkinBasedExplorerBarPainter::GetGroupViewInfoClass() {
    return TdxNavBarSkinBasedExplorerBarGroupViewInfo::StaticClass();
}

TClass TdxNavBarSkinBasedExplorerBarPainter::GetLinkViewInfoClass() {
    return TdxNavBarSkinBasedExplorerBarLinkViewInfo::StaticClass();
}

// The name and the class both come from virtual methods, so a derived bar can change either one
// and leave this method alone.
TdxNavBarSkinBasedPainterHelper* TdxNavBarSkinBasedExplorerBarPainter::CreatePainterHelper() {
    std::wstring name;
    GetDefaultSkinName(name);
    return TdxNavBarSkinPainterHelperHolder::Make(GetPainterHelperClass(), name);
}

TClass TdxNavBarSkinBasedExplorerBarPainter::GetPainterHelperClass() {
    return TdxNavBarSkinBasedPainterHelper::StaticClass();
}

// The view infos read margins and colours from the skin, so repainting alone would keep the old
// positions.
void TdxNavBarSkinBasedExplorerBarPainter::SkinChanged(TObject*) { NavBar()->RequestLayout(lcRebuild); }

void TdxNavBarSkinBasedExplorerBarPainter::GetColorSchemeName(std::wstring& name) {
    painterHelper_.GetSkinName(name);
}

bool TdxNavBarSkinBasedExplorerBarPainter::GetSkinNameProvider(IdxNavBarSkinNameProvider*& provider) {
    return painterHelper_.GetProvider(provider);
}

void TdxNavBarSkinBasedExplorerBarPainter::GetDefaultSkinName(std::wstring& name) { name.clear(); }

bool TdxNavBarSkinBasedExplorerBarPainter::IsSkinAvailable() {
    return painterHelper_.IsSkinAvailable();
}

void TdxNavBarSkinBasedExplorerBarPainter::SetColorSchemeName(const std::wstring& name) {
    painterHelper_.SetSkinName(name);
}

bool TdxNavBarSkinBasedExplorerBarPainter::IsCaptionOutsideContent(TdxNavBarGroupViewInfo*) { return false; }

void TdxNavBarSkinBasedExplorerBarPainter::DrawGroupBorder(TdxNavBarGroupViewInfo* g) {
    // The helper is used without a null test, here and in the other drawing methods, so
    // AfterConstruction must have run before any drawing.
    if (!DrawSkinElement(PainterHelper()->NavBarGroupClient(), Canvas(), g->ItemsRect))
        TdxNavBarOffice11ExplorerBarPainter::DrawGroupBorder(g);
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* g) {
    if (!DrawSkinElement(PainterHelper()->NavBarGroupHeader(), Canvas(), g->CaptionRect, 0,
                         GetSkinElementState(g->GetState()), IsCaptionOutsideContent(g)))
        TdxNavBarOffice11ExplorerBarPainter::DrawGroupCaptionButton(g);
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawGroupCaptionSign(TdxNavBarGroupViewInfo* g) {
    TdxSkinElement* sign = PainterHelper()->NavBarGroupSign(HasObjectState(g->GetState(), sExpanded));
    // There are three outcomes: no element gives the inherited sign, an element with the expand
    // button shown gives the skin's sign, and an element with the button turned off draws nothing.
    if (!sign)
        TdxNavBarOffice11ExplorerBarPainter::DrawGroupCaptionSign(g);
    else if (g->Group()->ShowExpandButton())
        DrawSkinElement(sign, Canvas(), g->SignRect, 0, GetSkinElementState(g->GetState()));
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawSeparator(TdxNavBarLinkViewInfo* l) {
    if (!DrawSkinElement(PainterHelper()->NavBarSeparator(), Canvas(), l->Rect))
        TdxNavBarOffice11ExplorerBarPainter::DrawSeparator(l);
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* g,
                                                                  TdxNavBarLinkViewInfo* prev,
                                                                  TdxNavBarLinkViewInfo* next) {
    if (!DrawSkinDropTargetLinkMark(PainterHelper()->NavBarDragDropItemTarget(), Canvas(), prev, next))
        TdxNavBarOffice11ExplorerBarPainter::DrawDropTargetLinkMark(g, prev, next);
}

void TdxNavBarSkinBasedExplorerBarPainter::DrawGroupControlSplitter(TdxNavBarGroupViewInfo* g) {
    // The last argument grows the element by its content margins while the clip stays at
    // SplitterRect, so its frame is cut off. The cast relies on GetGroupViewInfoClass naming a
    // class derived from TdxNavBarExplorerBarGroupViewInfo.
    if (!DrawSkinElement(PainterHelper()->NavPaneSplitter(), Canvas(),
                         static_cast<TdxNavBarExplorerBarGroupViewInfo*>(g)->SplitterRect, 0, esNormal, true))
        TdxNavBarOffice11ExplorerBarPainter::DrawGroupControlSplitter(g);
}
