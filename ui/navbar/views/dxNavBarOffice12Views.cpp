/*
 * Ties the Office12 colour schemes to the skin-based navigation bar classes and registers the two
 * views that use them. One shared string holds the default scheme: the unit's start fills it,
 * setting a scheme on the painter helper overwrites it, and a navigation pane painter reads it
 * through GetDefaultSkinName. A painter's own scheme travels separately, by Assign and by the
 * stored ColorSchemeName property.
 */
#include "ui/navbar/views/dxNavBarOffice12Views.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/stringlist.h"
#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/views/dxNavBarOffice12ExplorerBar.h"

// The string is built on the first call, so use does not depend on the order of static
// initialisation. Callers write through the reference.
std::wstring& Office12DefaultColorScheme() {
    static std::wstring scheme;
    return scheme;
}

void TdxNavBarOffice12PainterHelper::GetFullSkinName(std::wstring& name) {
    // GetSkinName fills in the bare scheme, so "Blue" becomes "Office12_Blue".
    GetSkinName(name);
    name = L"Office12_" + name;
}

void TdxNavBarOffice12PainterHelper::GetSkinNames(TStrings* list) {
    for (const wchar_t* scheme : Office12ColorSchemes) list->Add(scheme);
}

void TdxNavBarOffice12PainterHelper::SetSkinName(const std::wstring& name) {
    TdxNavBarSkinBasedPainterHelper::SetSkinName(name);
    Office12DefaultColorScheme() = name;
}

void TdxNavBarOffice12NavPanePainter::Assign(TPersistent* source) {
    // The class must match exactly: a null source or a painter of a derived class takes the
    // inherited route.
    if (source && source->ClassType() == ClassType()) {
        std::wstring name;
        static_cast<TdxNavBarOffice12NavPanePainter*>(source)->GetColorSchemeName(name);
        SetColorSchemeName(name);
    } else {
        TdxNavBarSkinBasedNavPanePainter::Assign(source);
    }
}

void TdxNavBarOffice12NavPanePainter::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarSkinBasedNavPanePainter::DefinePublishedProperties(filer);
    DefineColorSchemeName(filer, ColorSchemeName(), [this](const std::wstring& name) { SetColorSchemeName(name); });
}

void DefineColorSchemeName(TFiler& filer, const std::wstring& name,
                           const std::function<void(const std::wstring&)>& set) {
    // Both lambdas hold copies, so the caller's name and set may be gone when they run.
    filer.DefineProperty(
        L"ColorSchemeName", [set](TReader& reader) { set(reader.ReadString()); },
        [name](TWriter& writer) { writer.WriteString(name); }, !name.empty());
}

TClass TdxNavBarOffice12NavPanePainter::GetPainterHelperClass() {
    return TdxNavBarOffice12PainterHelper::StaticClass();
}

void TdxNavBarOffice12NavPanePainter::GetDefaultSkinName(std::wstring& name) { name = Office12DefaultColorScheme(); }

void StartNavBarOffice12ViewsUnit() {
    // Set before the views are registered, so a painter made through them finds a scheme.
    Office12DefaultColorScheme() = L"Blue";
    RegisterView(17, L"Office12NavigationPaneView", TdxNavBarOffice12NavPanePainter::StaticClass());
    RegisterView(18, L"Office12ExplorerBarView", TdxNavBarOffice12ExplorerBarPainter::StaticClass());
}

void FinishNavBarOffice12ViewsUnit() {
    UnregisterView(17);
    UnregisterView(18);
    Office12DefaultColorScheme().clear();
}
