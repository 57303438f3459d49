/*
 * Answers whether desktop composition is on, through a dwmapi.dll that is loaded at run time.
 * StartDwmApiUnit fills the one shared library holder and FinishDwmApiUnit empties it; outside
 * that span the entries read as null and the library as not loaded.
 */
#include "ui/foundation/graphics/dxDwmApi.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"

#include <memory>

const std::array<const char*, DwmApiEntryCount> DwmApiEntryNames = {
    "DwmDefWindowProc",        "DwmEnableBlurBehindWindow",     "DwmEnableComposition",
    "DwmEnableMMCSS",          "DwmExtendFrameIntoClientArea",  "DwmGetColorizationColor",
    "DwmGetWindowAttribute",   "DwmIsCompositionEnabled",       "DwmSetWindowAttribute",
    "DwmSetIconicThumbnail",   "DwmSetIconicLivePreviewBitmap", "DwmInvalidateIconicBitmaps"};

namespace {

// Stays null on systems before 6.0, so each reader tests it first.
std::unique_ptr<TRuntimeLibrary> dwmApi;

using TDwmIsCompositionEnabledProc = HRESULT(WINAPI*)(BOOL*);

}  // namespace

FARPROC DwmApiEntry(std::size_t index) {
    return dwmApi && index < DwmApiEntryCount ? dwmApi->Bind(DwmApiEntryNames[index]) : nullptr;
}

bool DwmApiLoaded() { return dwmApi && dwmApi->Loaded(); }

bool IsCompositionEnabled() {
    // A set fact wins even when the library is absent.
    if (std::optional<bool> fact = TSystemFactsScope::CompositionEnabled()) return *fact;
    if (!DwmApiLoaded()) return false;
    auto isEnabled = dwmApi->Bind<TDwmIsCompositionEnabledProc>("DwmIsCompositionEnabled");
    // Starts as FALSE so that a missing entry, or a call that writes nothing, reads as off.
    BOOL enabled = FALSE;
    if (isEnabled) isEnabled(&enabled);
    return enabled != FALSE;
}

void StartDwmApiUnit() {
    if (WindowsVersion().Major >= 6) dwmApi = std::make_unique<TRuntimeLibrary>(L"dwmapi.dll");
}

void FinishDwmApiUnit() { dwmApi.reset(); }
