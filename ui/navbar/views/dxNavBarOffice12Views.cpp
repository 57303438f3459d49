#include "ui/navbar/views/dxNavBarOffice12Views.h"

#include "platform/rtl/stringlist.h"

std::wstring& Office12DefaultColorScheme() {
    static std::wstring scheme;
    return scheme;
}

void TdxNavBarOffice12PainterHelper::GetFullSkinName(std::wstring& name) {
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

void StartNavBarOffice12ViewsUnit() { Office12DefaultColorScheme() = L"Blue"; }

void FinishNavBarOffice12ViewsUnit() { Office12DefaultColorScheme().clear(); }
