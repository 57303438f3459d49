// The Vista explorer bar's painter helper: the light skin "Vista", whose
// background, group header and item are drawn only while visual styles are
// on; drop marks and separators keep the explorer bar's own drawing.
#pragma once

#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

class TdxNavBarVistaPainterHelper : public TdxNavBarSkinBasedPainterHelper {
    AE_CLASS(TdxNavBarVistaPainterHelper, TdxNavBarSkinBasedPainterHelper)
    AE_CONSTRUCTORS(TdxNavBarVistaPainterHelper, TConstructorArgs<std::wstring>)
public:
    using TdxNavBarSkinBasedPainterHelper::TdxNavBarSkinBasedPainterHelper;

    TdxSkinElement* NavBarBackground() override;
    TdxSkinElement* NavBarDragDropItemTarget() override;
    TdxSkinElement* NavBarGroupHeader() override;
    TdxSkinElement* NavBarItem() override;
    TdxSkinElement* NavBarSeparator() override;
};
