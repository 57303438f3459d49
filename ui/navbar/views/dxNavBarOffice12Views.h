// The Office12 views' colour schemes and their painter helper, which loads
// the stored skin "Office12_" + the scheme's name.
#pragma once

#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

class TFiler;

#include <array>
#include <functional>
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

// View 17: the skin-based navigation pane in the scheme's skin. The scheme
// is the painter's ColorSchemeName, written and read with the view.
class TdxNavBarOffice12NavPanePainter : public TdxNavBarSkinBasedNavPanePainter {
    AE_CLASS(TdxNavBarOffice12NavPanePainter, TdxNavBarSkinBasedNavPanePainter)
    AE_CONSTRUCTORS(TdxNavBarOffice12NavPanePainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarSkinBasedNavPanePainter::TdxNavBarSkinBasedNavPanePainter;

    // From a painter of this class its scheme; else the framework's.
    void Assign(TPersistent* source) override;
    // ColorSchemeName, stored with the bar's ViewStyle.
    void DefinePublishedProperties(TFiler& filer) override;

    std::wstring ColorSchemeName() {
        std::wstring name;
        GetColorSchemeName(name);
        return name;
    }

    TClass GetPainterHelperClass() override;
    // Office12DefaultColorScheme.
    void GetDefaultSkinName(std::wstring& name) override;
};

// The stored property "ColorSchemeName" of an Office12 painter: name,
// written when it is not empty, and set when read.
void DefineColorSchemeName(TFiler& filer, const std::wstring& name,
                           const std::function<void(const std::wstring&)>& set);

// Sets the default scheme to "Blue", then registers views 17 and 18 (the
// explorer bar of dxNavBarOffice12ExplorerBar.h).
void StartNavBarOffice12ViewsUnit();
// Unregisters views 17 and 18, then clears the default scheme.
void FinishNavBarOffice12ViewsUnit();
