// A recording pass-through around the visual-styles entries that draw and
// measure parts: while a TThemeRecorder exists, every call of
// DrawThemeBackground, DrawThemeText and GetThemePartSize bound through the
// run-time binder is recorded with its part, state and rectangle and then
// handed to the real entry, whose answer the caller gets unchanged. Nothing
// answers in the system's place. Header only; one recorder at a time.
#pragma once

#include "platform/rtl/binder.h"

#include <windows.h>
#include <uxtheme.h>

#include <string>
#include <vector>

namespace testsupport {

struct TThemeCall {
    std::string Entry;  // "DrawThemeBackground", "DrawThemeText" or "GetThemePartSize"
    int Part = 0;
    int State = 0;
    RECT Rect{};           // the part's rectangle; empty when none was given
    bool HasRect = false;
    HRESULT Result = S_OK;
};

class TThemeRecorder {
public:
    TThemeRecorder() {
        Current() = this;
        Wrap("DrawThemeBackground", reinterpret_cast<void*>(&RecordBackground), RealBackground());
        Wrap("DrawThemeText", reinterpret_cast<void*>(&RecordText), RealText());
        Wrap("GetThemePartSize", reinterpret_cast<void*>(&RecordPartSize), RealPartSize());
    }
    ~TThemeRecorder() { Current() = nullptr; }
    TThemeRecorder(const TThemeRecorder&) = delete;
    TThemeRecorder& operator=(const TThemeRecorder&) = delete;

    const std::vector<TThemeCall>& Calls() const { return calls_; }
    // The calls of one entry, in order.
    std::vector<TThemeCall> CallsOf(const std::string& entry) const {
        std::vector<TThemeCall> result;
        for (const TThemeCall& call : calls_)
            if (call.Entry == entry) result.push_back(call);
        return result;
    }
    std::vector<TThemeCall> Draws() const { return CallsOf("DrawThemeBackground"); }
    void Clear() { calls_.clear(); }

private:
    using BackgroundProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    using TextProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
    using PartSizeProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*);

    static TThemeRecorder*& Current() {
        static TThemeRecorder* current = nullptr;
        return current;
    }
    static FARPROC* RealBackground() {
        static FARPROC real = nullptr;
        return &real;
    }
    static FARPROC* RealText() {
        static FARPROC real = nullptr;
        return &real;
    }
    static FARPROC* RealPartSize() {
        static FARPROC real = nullptr;
        return &real;
    }
    template <class F>
    static F Real(FARPROC* slot) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(*slot));
    }

    void Wrap(const char* entry, void* passThrough, FARPROC* real) {
        script_.Wrap(L"uxtheme.dll", entry, reinterpret_cast<FARPROC>(passThrough), real);
    }
    static void Record(const char* entry, int part, int state, const RECT* rect, HRESULT result) {
        if (TThemeRecorder* recorder = Current()) {
            TThemeCall call;
            call.Entry = entry;
            call.Part = part;
            call.State = state;
            call.HasRect = rect != nullptr;
            if (rect) call.Rect = *rect;
            call.Result = result;
            recorder->calls_.push_back(call);
        }
    }

    static HRESULT WINAPI RecordBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                           const RECT* clip) {
        const HRESULT result = Real<BackgroundProc>(RealBackground())(theme, dc, part, state, rect, clip);
        Record("DrawThemeBackground", part, state, rect, result);
        return result;
    }
    static HRESULT WINAPI RecordText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags,
                                     DWORD flags2, const RECT* rect) {
        const HRESULT result = Real<TextProc>(RealText())(theme, dc, part, state, text, length, flags, flags2, rect);
        Record("DrawThemeText", part, state, rect, result);
        return result;
    }
    static HRESULT WINAPI RecordPartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                         THEMESIZE sizeType, SIZE* size) {
        const HRESULT result = Real<PartSizeProc>(RealPartSize())(theme, dc, part, state, rect, sizeType, size);
        Record("GetThemePartSize", part, state, rect, result);
        return result;
    }

    TBinderScript script_;
    std::vector<TThemeCall> calls_;
};

}  // namespace testsupport
