// A key-tip windows manager for the tests of the bars' key tips: a small
// real window for each key tip at its base point, shown without taking the
// activation, with the texts shown and the open update brackets counted.
#pragma once

#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

class TTestKeyTipWindows : public IdxBarKeyTipWindowsManager {
public:
    std::vector<HWND> windows;
    int updates = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void STDMETHODCALLTYPE BeginUpdate() override { ++updates; }
    void STDMETHODCALLTYPE EndUpdate() override { --updates; }
    HWND STDMETHODCALLTYPE CreateKeyTipWindow(const wchar_t* text, TPoint base, BYTE, BYTE, BYTE) override {
        // Shown without taking the activation, which would close the bars.
        HWND wnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", text, WS_POPUP, base.x, base.y,
                                   20, 16, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(wnd, SW_SHOWNOACTIVATE);
        windows.push_back(wnd);
        return wnd;
    }
    void STDMETHODCALLTYPE DestroyKeyTipWindow(HWND wnd) override {
        DestroyWindow(wnd);
        windows.erase(std::remove(windows.begin(), windows.end(), wnd), windows.end());
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (HWND wnd : windows) {
            wchar_t text[16] = {};
            GetWindowTextW(wnd, text, 16);
            texts.push_back(text);
        }
        return texts;
    }
};
