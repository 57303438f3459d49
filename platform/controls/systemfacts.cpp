/*
 * Reports the Windows version, which scope objects can override while they live. The scopes form a
 * stack through outer_, so they must end in reverse order of creation; the innermost one with a
 * version wins, otherwise the system is asked.
 */
#include "platform/controls/systemfacts.h"

#include <windows.h>

namespace {

TSystemFactsScope* g_systemFacts = nullptr;

}  // namespace

TSystemFactsScope::TSystemFactsScope() : outer_(g_systemFacts) { g_systemFacts = this; }

TSystemFactsScope::~TSystemFactsScope() { g_systemFacts = outer_; }

TWindowsVersion WindowsVersion() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->windowsVersion_) return *scope->windowsVersion_;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) return {};
#pragma GCC diagnostic pop
    return TWindowsVersion{static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion)};
}
