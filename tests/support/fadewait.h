// Waiting for the bars' looks to stay as they are: a test that reads pixels
// after a hover, a pointer moved away or an enabled state changed waits for
// the cross-fade into or out of the hot look to end, not for a fixed time.
#pragma once

#include "tests/support/testsupport.h"

#include "platform/controls/extctrls.h"
#include "ui/foundation/controls/dxFading.h"

namespace testsupport {

// Whether no fade runs: the fader's timer runs exactly while one does.
inline bool NoFadeRuns() { return !dxFader()->Timer()->Enabled(); }

// Dispatches this thread's messages until its queue is quiet and no fade
// runs, at most timeoutMs; whether that came.
inline bool PumpUntilFadesEnd(unsigned timeoutMs = 10000) {
    return PumpUntil([] { return QueueIdle() && NoFadeRuns(); }, timeoutMs);
}

}  // namespace testsupport
