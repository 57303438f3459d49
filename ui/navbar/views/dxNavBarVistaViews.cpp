#include "ui/navbar/views/dxNavBarVistaViews.h"

#include "ui/foundation/graphics/dxUxTheme.h"

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarBackground() {
    return dxUxTheme::IsThemeActive() ? TdxNavBarSkinBasedPainterHelper::NavBarBackground() : nullptr;
}

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarDragDropItemTarget() { return nullptr; }

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarGroupHeader() {
    return dxUxTheme::IsThemeActive() ? TdxNavBarSkinBasedPainterHelper::NavBarGroupHeader() : nullptr;
}

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarItem() {
    return dxUxTheme::IsThemeActive() ? TdxNavBarSkinBasedPainterHelper::NavBarItem() : nullptr;
}

TdxSkinElement* TdxNavBarVistaPainterHelper::NavBarSeparator() { return nullptr; }
