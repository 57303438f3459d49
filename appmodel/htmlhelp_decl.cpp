#include "appmodel/htmlhelp_decl.h"

#include "appmodel/funcs.h"
#include "platform/rtl/fileutils.h"
#include "platform/controls/forms.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

namespace {

// The wide entry point: help file names are paths and may hold any script.
using HtmlHelpProc = HWND(WINAPI*)(HWND, const wchar_t*, UINT, DWORD_PTR);

// Loaded on the first call and kept until the program ends (never freed
// while the viewer may still have windows open).
TRuntimeLibrary* helpLibrary = nullptr;
bool helpInitialized = false;
DWORD helpCookie = 0;

constexpr UINT HH_INITIALIZE = 0x001C;

// The viewer's entry point, asked of the binder on every call.
HtmlHelpProc BindHelp() {
    if (!helpLibrary) helpLibrary = new TRuntimeLibrary(SystemFolder() + L"\\HHCTRL.OCX");
    if (!helpLibrary->Loaded()) throw Exception(L"HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!");
    auto proc = helpLibrary->Bind<HtmlHelpProc>("HtmlHelpW");
    if (!proc) throw Exception(L"Function HTMLHELP cannot loaded!");
    if (!helpInitialized) {
        proc(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&helpCookie));
        helpInitialized = true;
    }
    return proc;
}

}  // namespace

HWND ShowHtmlHelp(HWND owner, const std::wstring& target, int command, std::intptr_t data) {
    return BindHelp()(owner, target.empty() ? nullptr : target.c_str(), static_cast<UINT>(command),
                    static_cast<DWORD_PTR>(data));
}

std::wstring HelpTopicTarget(const std::wstring& topic) {
    return ChangeFileExt(Application->ExeName(), L".chm") + L"::/" + LowerCase(topic) + L".htm";
}
