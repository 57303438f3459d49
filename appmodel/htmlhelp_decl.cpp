#include "appmodel/htmlhelp_decl.h"

#include "appmodel/funcs.h"
#include "platform/rtl/fileutils.h"
#include "platform/controls/forms.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

namespace {

// The wide entry point: help file names are paths and may hold any script.
using HtmlHelpProc = HWND(WINAPI*)(HWND, const wchar_t*, UINT, DWORD_PTR);

HMODULE helpLibrary = nullptr;
HtmlHelpProc htmlHelp = nullptr;
DWORD helpCookie = 0;

constexpr UINT HH_INITIALIZE = 0x001C;

void BindHelp() {
    if (!helpLibrary) {
        const std::wstring path = SystemFolder() + L"\\HHCTRL.OCX";
        helpLibrary = LoadLibraryW(path.c_str());
        if (!helpLibrary) throw Exception(L"HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!");
    }
    auto proc = reinterpret_cast<HtmlHelpProc>(reinterpret_cast<void*>(GetProcAddress(helpLibrary, "HtmlHelpW")));
    if (!proc) throw Exception(L"Function HTMLHELP cannot loaded!");
    proc(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&helpCookie));
    htmlHelp = proc;
}

}  // namespace

HWND ShowHtmlHelp(HWND owner, const std::wstring& target, int command, std::intptr_t data) {
    if (!htmlHelp) BindHelp();
    return htmlHelp(owner, target.empty() ? nullptr : target.c_str(), static_cast<UINT>(command),
                    static_cast<DWORD_PTR>(data));
}

std::wstring HelpTopicTarget(const std::wstring& topic) {
    return ChangeFileExt(Application->ExeName(), L".chm") + L"::/" + LowerCase(topic) + L".htm";
}
