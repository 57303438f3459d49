// A rich-edit window whose EM_FORMATRANGE answers come from a script, for
// the tests of the formatting loop: the system's control under Wine only
// stubs that message. Each formatting call is recorded; a pass fits as many
// whole lines of LineTwips as its rectangle holds, reports the height it
// used in rc and answers the next character; a rendering pass fills the
// used rectangle (converted back with the DC's pixels per inch) in black.
#pragma once

#include <windows.h>
#include <richedit.h>

#include <vector>

namespace richtextscript {

struct TFormatCall {
    bool Clear = false;  // lParam 0: the cached formatting let go
    WPARAM Render = 0;
    RECT Rect{};
    RECT Page{};
    LONG From = 0, To = 0;
    HDC DC = nullptr, Target = nullptr;
};

struct TScript {
    int Lines = 1;            // lines of a non-empty text
    int CharsPerLine = 10;
    int LineTwips = 240;      // a line's height
    bool CannotFormat = false;  // every pass formats nothing
    std::vector<TFormatCall> Calls;
};

inline TScript* g_script = nullptr;
inline WNDPROC g_previous = nullptr;
inline HWND g_window = nullptr;

inline LRESULT CALLBACK ScriptedProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != EM_FORMATRANGE || !g_script) return CallWindowProcW(g_previous, wnd, msg, wParam, lParam);
    TFormatCall call;
    auto* range = reinterpret_cast<FORMATRANGE*>(lParam);
    if (!range) {
        call.Clear = true;
        g_script->Calls.push_back(call);
        return 0;
    }
    call.Render = wParam;
    call.Rect = range->rc;
    call.Page = range->rcPage;
    call.From = range->chrg.cpMin;
    call.To = range->chrg.cpMax;
    call.DC = range->hdc;
    call.Target = range->hdcTarget;
    g_script->Calls.push_back(call);
    const LRESULT length = CallWindowProcW(g_previous, wnd, WM_GETTEXTLENGTH, 0, 0);
    const LONG total = length == 0 ? 0 : g_script->Lines * g_script->CharsPerLine;
    const LONG from = range->chrg.cpMin;
    if (g_script->CannotFormat || from >= total) return from;
    const int fit = (range->rc.bottom - range->rc.top) / g_script->LineTwips;
    const int needed = (total - from + g_script->CharsPerLine - 1) / g_script->CharsPerLine;
    const int used = fit < needed ? fit : needed;
    if (used <= 0) return from;
    range->rc.bottom = range->rc.top + used * g_script->LineTwips;
    if (wParam) {
        const int dpiX = GetDeviceCaps(range->hdc, LOGPIXELSX), dpiY = GetDeviceCaps(range->hdc, LOGPIXELSY);
        RECT pixels{MulDiv(range->rc.left, dpiX, 1440), MulDiv(range->rc.top, dpiY, 1440),
                    MulDiv(range->rc.right, dpiX, 1440), MulDiv(range->rc.bottom, dpiY, 1440)};
        FillRect(range->hdc, &pixels, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    const LONG next = from + used * g_script->CharsPerLine;
    return next < total ? next : total;
}

// The script answers the window's EM_FORMATRANGE while it lives.
class TScriptedEdit {
public:
    TScriptedEdit(HWND wnd, TScript& script) {
        g_script = &script;
        g_window = wnd;
        g_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScriptedProc)));
    }
    ~TScriptedEdit() {
        SetWindowLongPtrW(g_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
        g_script = nullptr;
        g_window = nullptr;
    }
    TScriptedEdit(const TScriptedEdit&) = delete;
    TScriptedEdit& operator=(const TScriptedEdit&) = delete;
};

}  // namespace richtextscript
