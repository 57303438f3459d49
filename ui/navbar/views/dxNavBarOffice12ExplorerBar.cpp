/*
 * Draws the Office12 explorer bar's scroll bar from skin elements and carries the colour scheme
 * between painters and to the stored form. A scroll-bar painter asks its helper for the nav-bar
 * painter, which looks up the skin element; where a link of that chain is absent, the inherited
 * drawing steps in. The helper can outlive the nav-bar painter it points to, so the destructor
 * clears that pointer and AfterConstruction of the next painter sets it again.
 */
#include "ui/navbar/views/dxNavBarOffice12ExplorerBar.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarScrollBar.h"
#include "ui/navbar/views/dxNavBarOffice12Views.h"

#include "ui/foundation/graphics/cxCanvas.h"

// --- Scroll bar ----------------------------------------------------------------------

TdxNavBarcxOffice12ScrollBarHelper::TdxNavBarcxOffice12ScrollBarHelper(IcxScrollBarOwner* owner,
                                                                       TdxNavBarOffice12ExplorerBarPainter* painter)
    : TcxControlScrollBarHelper(owner), NavBarPainter(painter) {
    // The base's constructor made the parts with the base's classes.
    CreateParts();
}

// A virtual call made inside the base's constructor does not reach this override, so it takes
// effect only with the CreateParts call in this class's own constructor. A class derived from this
// one with another painter class would have to make the parts once more.
TClass TdxNavBarcxOffice12ScrollBarHelper::GetPainterClass() {
    return TdxNavBarcxOffice12ScrollBarPainter::StaticClass();
}

TdxNavBarOffice12ExplorerBarPainter* TdxNavBarcxOffice12ScrollBarPainter::NavBarPainter() const {
    // Looked up on every call and not kept, so a pointer cleared by the nav-bar painter's
    // destructor is noticed at the next paint.
    auto* helper = dynamic_cast<TdxNavBarcxOffice12ScrollBarHelper*>(ScrollBar());
    return helper ? helper->NavBarPainter : nullptr;
}

void TdxNavBarcxOffice12ScrollBarPainter::DrawPart(TcxCanvas* canvas, const TRect& rect, TcxScrollBarPartKind part,
                                                   TcxScrollBarPartState state) {
    // Without the skin's element the look-and-feel draws the part, so that
    // the bar never loses its arrows and thumb.
    TdxNavBarOffice12ExplorerBarPainter* painter = NavBarPainter();
    if (!painter || !painter->DrawScrollBarPart(canvas, rect, part, state))
        TcxScrollBarPainter::DrawPart(canvas, rect, part, state);
}

bool TdxNavBarcxOffice12ScrollBarPainter::SupportsFading() { return true; }

int TdxNavBarcxOffice12ScrollBarPainter::GetMinThumbSize() {
    TdxNavBarOffice12ExplorerBarPainter* painter = NavBarPainter();
    const int size = painter ? painter->GetScrollBarMinThumbSize() : 0;
    // A size of 0 means no nav-bar painter or no thumb element, and then the inherited minimum
    // applies; a frame 12 high gives 12.
    return size > 0 ? size : TcxScrollBarPainter::GetMinThumbSize();
}

bool TdxNavBarcxOffice12ScrollBarPainter::IsHotTrack() { return true; }

// --- Painter -----------------------------------------------------------------------------

TdxNavBarOffice12ExplorerBarPainter::~TdxNavBarOffice12ExplorerBarPainter() {
    // A new painter of another view replaces the helper only after this one
    // is gone; until then the helper must not reach it.
    TdxNavBarcxOffice12ScrollBarHelper* helper = Office12ScrollBar();
    // The comparison leaves alone a helper that already points to another painter.
    if (helper && helper->NavBarPainter == this) helper->NavBarPainter = nullptr;
}

// With no scroll bar yet, or with another view's helper, nothing is attached here; a helper made
// later gets its painter from CreateScrollBarHelper.
void TdxNavBarOffice12ExplorerBarPainter::AfterConstruction() {
    TdxNavBarSkinBasedExplorerBarPainter::AfterConstruction();
    // The bar keeps a helper of the same class when its painter is replaced
    // by another of this view.
    if (TdxNavBarcxOffice12ScrollBarHelper* helper = Office12ScrollBar()) helper->NavBarPainter = this;
}

TdxNavBarcxOffice12ScrollBarHelper* TdxNavBarOffice12ExplorerBarPainter::Office12ScrollBar() {
    // Goes through the bar, so the bar must still exist when the painter's destructor calls this.
    TdxNavBarScrollBar* scrollBar = NavBar()->ScrollBar();
    return scrollBar ? dynamic_cast<TdxNavBarcxOffice12ScrollBarHelper*>(scrollBar->ScrollBar()) : nullptr;
}

void TdxNavBarOffice12ExplorerBarPainter::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarSkinBasedExplorerBarPainter::DefinePublishedProperties(filer);
    // Reading goes through SetColorSchemeName, the same path that Assign takes.
    DefineColorSchemeName(filer, ColorSchemeName(), [this](const std::wstring& name) { SetColorSchemeName(name); });
}

void TdxNavBarOffice12ExplorerBarPainter::Assign(TPersistent* source) {
    // Compares exact classes, which makes the cast below valid. A null source, or a painter of a
    // base or derived class, goes to the inherited Assign.
    if (source && source->ClassType() == ClassType()) {
        std::wstring name;
        static_cast<TdxNavBarOffice12ExplorerBarPainter*>(source)->GetColorSchemeName(name);
        SetColorSchemeName(name);
    } else {
        TdxNavBarSkinBasedExplorerBarPainter::Assign(source);
    }
}

TClass TdxNavBarOffice12ExplorerBarPainter::GetPainterHelperClass() {
    return TdxNavBarOffice12PainterHelper::StaticClass();
}

void TdxNavBarOffice12ExplorerBarPainter::GetDefaultSkinName(std::wstring& name) {
    name = Office12DefaultColorScheme();
}

bool TdxNavBarOffice12ExplorerBarPainter::IsCaptionOutsideContent(TdxNavBarGroupViewInfo* g) {
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    // The count is checked before Groups(0) is read, so an empty layout gives false. The test is
    // by identity with the first laid-out group view info.
    return viewInfo && viewInfo->GroupCount() > 0 && viewInfo->Groups(0) == g;
}

void TdxNavBarOffice12ExplorerBarPainter::DrawLinkSelection(TdxNavBarLinkViewInfo*) {}

// Must name the class that CreateScrollBarHelper makes, since the bar decides by class whether to
// keep its helper when the painter changes.
TClass TdxNavBarOffice12ExplorerBarPainter::GetScrollBarHelperClass() {
    return TdxNavBarcxOffice12ScrollBarHelper::StaticClass();
}

TcxControlScrollBarHelper* TdxNavBarOffice12ExplorerBarPainter::CreateScrollBarHelper(TdxNavBarScrollBar* scrollBar) {
    return new TdxNavBarcxOffice12ScrollBarHelper(scrollBar, this);
}

bool TdxNavBarOffice12ExplorerBarPainter::DrawScrollBarPart(TcxCanvas* canvas, const TRect& r,
                                                            TcxScrollBarPartKind part, TcxScrollBarPartState state) {
    TdxNavBarSkinBasedPainterHelper* helper = PainterHelper();
    int imageIndex = 0;
    TdxSkinElement* element = helper ? helper->ScrollBarElement(0, part, &imageIndex) : nullptr;
    // False tells the scroll-bar painter to draw the part the inherited way, so nothing may be
    // drawn before this point.
    if (!element) return false;
    TdxSkinElementState elementState = esNormal;
    switch (state) {
        case cxbsHot: elementState = esHot; break;
        case cxbsPressed: elementState = esPressed; break;
        case cxbsDisabled: elementState = esDisabled; break;
        // A state without a case of its own keeps esNormal.
        default: break;
    }
    element->Draw(canvas->GetHandle(), r, imageIndex, elementState);
    return true;
}

int TdxNavBarOffice12ExplorerBarPainter::GetScrollBarMinThumbSize() {
    TdxNavBarSkinBasedPainterHelper* helper = PainterHelper();
    TdxSkinElement* thumb = helper ? helper->ScrollBarElement(0, sbpThumbnail) : nullptr;
    // The height is used because the element is the vertical bar's thumb, whose length runs along
    // cy.
    return thumb ? static_cast<int>(thumb->GetImageFrameSize().cy) : 0;
}
