// After every test of this program no wave-in or wave-out device may be left
// open: the inputs' holders must have ended every device they opened.
#include "tests/support/handlescheck.h"

namespace {

[[maybe_unused]] const bool soundHandlesCheckRegistered = testsupport::CheckNoHandlesLeft(
    {{THandleKind::WaveIn, "wave-in devices"}, {THandleKind::WaveOut, "wave-out devices"}});

}  // namespace
