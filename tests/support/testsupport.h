// Helpers that many test programs share: the message of a raised exception,
// waits that pump the thread's messages, and text for test output.
#pragma once

#include <cstdint>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// The message of the exception of class E that f raises, or
// "(nothing raised)" when it raises none (another class passes through).
template <class E>
std::wstring MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return L"(nothing raised)";
}

// Dispatches this thread's messages until done() holds or timeoutMs passed;
// whether done() held. done() is asked again each time the queue has been
// emptied and at least every few milliseconds while it stays empty, so a
// flag another thread sets is seen too, and what the messages before it
// posted in turn (a closed form's deferred release) has run when it holds.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 10000);
// As PumpUntil, but done() is asked after every message. For a window whose
// timer comes round faster than its handler runs (a 5 ms timer on a loaded
// machine): it keeps a message due at all times, and a wait that asks only
// once the queue is empty would ask tens of seconds after what it waits for.
bool PumpEachUntil(const std::function<bool()>& done, unsigned timeoutMs = 10000);
// Dispatches this thread's messages until its queue holds none (no input
// the system queued for it, no posted or sent message, no window waiting
// to be painted), so that what was sent, posted or typed before has been
// handled, what that posted in turn, and the windows it invalidated have
// painted; whether the queue emptied within timeoutMs. Timers still to
// come are not waited for.
bool PumpUntilIdle(unsigned timeoutMs = 5000);
// Whether this thread's queue holds no input, posted or sent message and no
// window waits to be painted.
bool QueueIdle();
// Dispatches this thread's messages for ms milliseconds: for a test that
// checks that something does not happen within a time, or that needs a
// time the code measures to pass.
void PumpFor(unsigned ms);

// Text in UTF-8 (for test output and traces; any character survives).
std::string Narrow(const std::wstring& text);

// Runs a shell command line of the machine under Wine (/bin/sh -c) and
// waits for it (at most timeoutMs), pumping this thread's messages; whether
// it ran and exited with 0. Wine starts a program of the machine without a
// process handle, so the command leaves its exit code in a file of its own
// that this polls for.
bool RunOnMachine(const std::string& command, unsigned timeoutMs = 20000);
// A stem for file names in the machine's /tmp that no other test program
// running at the same time uses: "/tmp/ae-<what>-<process>-<start tick>".
// The Windows process id alone is not enough, as test programs run side by
// side in separate Wine prefixes, which hand out the same small ids.
std::string MachineTempStem(const std::string& what);
// The machine's path of a file ("" when not under Wine), for a command line
// of the machine.
std::string UnixPath(const std::wstring& path);
// The machine's path of this test program ("" when not under Wine), for a
// command line that starts a second Wine process of it.
std::string OwnUnixPath();
// Whether this program runs under Wine (RunWithoutSoundServer needs it).
bool UnderWine();
// The look scripts/session started this program in (AE_VISUAL_STYLES of its
// environment): false with visual styles off (the classic look), true with
// them on; nothing when the program was started without that setting.
std::optional<bool> VisualStylesOfThisRun();
// Whether the sound server is the private one of scripts/session, which a
// test may change (unload and load its null sink) through pactl.
bool OwnSoundServer();
// Runs this test program's tests that gtestFilter names (disabled ones
// included) in a second Wine process started from the machine's shell with
// a sound server that does not exist and Wine's other sound drivers off, so
// that it has no wave device at all. Whether the child passed; a child that
// hangs is stopped after a minute and fails.
bool RunWithoutSoundServer(const std::string& gtestFilter);
// Runs this test program's tests that gtestFilter names (disabled ones
// included) in a second Wine process with Wine's heap checking on
// (WINEDEBUG=warn+heap: freed blocks are filled and checked, so a write to
// freed memory shows in HeapValidate). Whether the child passed; a child
// that hangs is stopped after timeoutSeconds and fails.
bool RunWithHeapChecks(const std::string& gtestFilter, unsigned timeoutSeconds = 300);
// Whether every heap of this process validates.
bool HeapsValid();

// The most private bytes this process holds while work runs (the commit
// charge; Wine counts the private pages in use), sampled every millisecond
// from a second thread, and at the start and the end. What work raises
// passes through.
std::uint64_t PeakPrivateBytesDuring(const std::function<void()>& work);
// The private bytes this process holds now.
std::uint64_t PrivateBytes();

// A scratch folder of this test program's own (made at first use, removed
// with everything in it when the program ends), and a file name in it.
std::filesystem::path ScratchFolder();
std::wstring ScratchFile(const std::wstring& name);

}  // namespace testsupport
