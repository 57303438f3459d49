/*
 * Holds the library and its two entry points in one static object, which the accessors read and
 * ExecuteAndWait uses to run a request to its end. Callers must be ready for null entries.
 */
#include "cdnet/wnaspi32.h"

#include "platform/rtl/binder.h"

namespace {

// Bound once, at program start; freed at exit.
struct TAspiBinding {
    // Must stay the first member: members initialise in declaration order, and both Bind calls
    // below need Library constructed.
    TRuntimeLibrary Library{L"wnaspi32.dll"};
    Aspi::TSendASPI32Command Send = Library.Bind<Aspi::TSendASPI32Command>("SendASPI32Command");
    Aspi::TGetASPI32SupportInfo SupportInfo = Library.Bind<Aspi::TGetASPI32SupportInfo>("GetASPI32SupportInfo");
};

const TAspiBinding& AspiBinding() {
    static const TAspiBinding binding;
    return binding;
}

// Binds at start rather than on first use.
[[maybe_unused]] const TAspiBinding& aspiBoundAtStart = AspiBinding();

}  // namespace

namespace Aspi {

bool Loaded() { return AspiBinding().Library.Loaded(); }

TSendASPI32Command SendASPI32Command() { return AspiBinding().Send; }

TGetASPI32SupportInfo GetASPI32SupportInfo() { return AspiBinding().SupportInfo; }

void ExecuteAndWait(TSrbExecScsiCmd& srb) {
    TSendASPI32Command send = SendASPI32Command();
    if (send == nullptr) return;
    // Manual-reset and initially unsignalled, so a completion that arrives before the wait begins
    // still ends it.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    srb.Flags = SrbDirIn | SrbEventNotify;
    srb.SenseLength = SenseLen;
    srb.PostProc = done;
    send(&srb);
    if (srb.Status == SsPending && done != nullptr) WaitForSingleObject(done, INFINITE);
    if (done != nullptr) CloseHandle(done);
}

}  // namespace Aspi
