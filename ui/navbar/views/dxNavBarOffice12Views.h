// The Office12 views' colour schemes and their painter helper, which loads
// the stored skin "Office12_" + the scheme's name.
#pragma once

#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

#include <array>
#include <string>

// The schemes, in the order they are offered.
inline const std::array<const wchar_t*, 3> Office12ColorSchemes{L"Blue", L"Black", L"Silver"};

// The scheme new Office12 painters start with: "Blue" while the unit runs,
// then whatever scheme an Office12 painter was last set to.
std::wstring& Office12DefaultColorScheme();

class TdxNavBarOffice12PainterHelper : public TdxNavBarSkinBasedPainterHelper {
    AE_CLASS(TdxNavBarOffice12PainterHelper, TdxNavBarSkinBasedPainterHelper)
    AE_CONSTRUCTORS(TdxNavBarOffice12PainterHelper, TConstructorArgs<std::wstring>)
public:
    using TdxNavBarSkinBasedPainterHelper::TdxNavBarSkinBasedPainterHelper;

    // "Office12_" + the scheme's name.
    void GetFullSkinName(std::wstring& name) override;
    // Adds the three schemes in order.
    void GetSkinNames(TStrings* list) override;
    // Also makes name the default scheme, whether or not it changed.
    void SetSkinName(const std::wstring& name) override;
};

void StartNavBarOffice12ViewsUnit();
void FinishNavBarOffice12ViewsUnit();
