// The bar painter's operations that read a bar window (its text size, its
// separator spacing, its orientation, its font): declared with the painter
// in ui/bars/painters/dxBarPainter.h, defined here beside the window class
// they ask.
#include "ui/bars/painters/dxBarPainter.h"

#include "ui/bars/model/dxBarButtons.h"
#include "ui/bars/model/dxBarItemControl.h"
#include "ui/bars/model/dxBarItemLinks.h"
#include "ui/bars/windows/dxBarControl.h"

#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------------------
// Menu windows
// ---------------------------------------------------------------------------

// The icon area (glyph column) of a menu: 40 pixels at the window's text
// scale for large menu items, else the window's text size.
int TdxBarPainter::GetSubMenuItemHeight(TCustomdxBarControl* barControl) {
    TdxBarItemLinks* links = barControl->ItemLinks();
    int size = links && links->GetMenuItemSize() == misLarge ? static_cast<int>(std::lround(barControl->TextScale() * 40))
                                                             : barControl->TextHeight();
    AdjustMenuItemHeight(size);
    return size;
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

int TdxBarPainter::GetSeparatorSize(TdxBarItemControlDrawParams* drawParams) {
    return drawParams->OwnerControl->BarWindow()->GetSeparatorSize();
}

int TdxBarPainter::GetTextAreaOffset(TdxBarItemControl* control) {
    TCustomdxBarControl* bar = control->BarWindow();
    return bar->GetItemsOrientation() == dxBarPaintTypeRotated ? bar->TextHeight() + 1 : 0;
}

int TdxBarPainter::GetSubItemCaptionOffset(TdxBarItemControl* control) {
    return std::abs(control->BarWindow()->Font()->Height()) / 2;
}

void TdxBarPainter::CalcCaptionRect(TdxBarItemControlDrawParams* drawParams, TRect& r, const TRect& imageR,
                                    int& alignment) {
    const bool rotated = drawParams->LayoutKind == dxBarPaintTypeRotated;
    if (drawParams->GlyphScale() == 2) {
        // The caption beside the glyph, on the side away from it.
        alignment = 1;
        switch (GetGlyphLayout(drawParams)) {
        case glRight:
            alignment = 2;
            (rotated ? r.bottom : r.right) = (rotated ? imageR.top : imageR.left) - 3;
            break;
        case glTop:
            if (rotated)
                r.right = imageR.left;
            else
                r.top = imageR.bottom;
            break;
        case glBottom:
            if (rotated)
                r.left = imageR.right;
            else
                r.bottom = imageR.top;
            break;
        default:
            alignment = 0;
            (rotated ? r.top : r.left) = (rotated ? imageR.bottom : imageR.right) + 3;
            break;
        }
        return;
    }
    alignment = 0;
    TdxBarItemControl* control = drawParams->OwnerControl;
    if (rotated)
        r.top += drawParams->ShownParts & dxBarShownGlyph ? drawParams->GlyphAreaSize.cy : control->GetCaptionOffsetInMenu();
    else
        r.left += drawParams->ShownParts & dxBarShownGlyph ? drawParams->GlyphAreaSize.cx : control->GetCaptionOffsetInMenu();
    if (DrawsOpenSubItemHot(control)) return;
    const auto* buttonParams = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    ShiftPressedContent(buttonParams && buttonParams->DownLook, drawParams->PressedLook, r);
}
