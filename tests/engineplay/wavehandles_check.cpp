// After every test of this program, no wave-out device and no device event
// may be left open: each test's players and editors are gone by then, and
// their holders must have ended every handle they held.
#include "tests/support/handlescheck.h"

namespace {

[[maybe_unused]] const bool registered = testsupport::CheckNoHandlesLeft(
    {{THandleKind::WaveOut, "wave-out devices"}, {THandleKind::Event, "device events"}});

}  // namespace
