// What a test program must hold before the control library's units start,
// checked once as its environment sets up: a program that lacks it fails at
// once with a message that says what to add, instead of failing later deep
// inside a window message (where a drop shadow's mask that cannot be loaded
// raises, and the error box that follows waits for a user).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace testsupport {

// Empty when module holds the drop shadow's mask (the PNG "DXSHADOWMASK"
// that every shadow window loads), else what is missing and where it comes
// from.
inline std::string MissingShadowMask(HMODULE module) {
    if (FindResourceW(module, L"DXSHADOWMASK", L"PNG")) return {};
    return "this test program has no PNG resource \"DXSHADOWMASK\" (the drop shadow's mask, "
           "assets/shadow/DXSHADOWMASK.png, which tests/common/test.rc gives every test program): "
           "a menu or hint casting a shadow could not be shown";
}

// Fails the environment's set-up (so that no test runs) when the program
// lacks what the units need.
inline void CheckStartResources() {
    const std::string missing = MissingShadowMask(GetModuleHandleW(nullptr));
    if (!missing.empty()) GTEST_FAIL() << missing;
}

}  // namespace testsupport
