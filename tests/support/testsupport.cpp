/*
 * Gives test programs waits that keep the calling thread's messages flowing, memory and heap
 * probes, shell commands run through Wine, and a scratch folder. The waits share one loop, Pump,
 * which asks a condition between dispatches until it holds or the deadline passes. RunOnMachine
 * builds on that loop: it starts a shell and polls through PumpUntil for a file holding the exit
 * code. RunChild in turn uses it to start this same program again with a changed environment and a
 * test filter. Run counters, the name stem and the scratch folder are function-local statics, so
 * they last as long as the process.
 */
#include "tests/support/testsupport.h"

#include <process.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

// The wait of PumpUntil and PumpEachUntil: after each message (eachMessage)
// or once the queue is empty, done() is asked again.
bool Pump(const std::function<bool()>& done, unsigned timeoutMs, bool eachMessage) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    // The condition is asked before the clock, so one that already holds succeeds without
    // dispatching anything, even with a timeout of 0.
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        MSG msg;
        if (eachMessage && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        // Sleeps until a message arrives, but at most 5 ms, or less near the deadline: with 3 ms
        // left it waits 3. The subtraction cannot wrap because now is below end here.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 5)),
                                  QS_ALLINPUT);
        // Without eachMessage the whole queue is drained before the condition or the deadline is
        // looked at again.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (eachMessage) break;
        }
    }
    return true;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs) { return Pump(done, timeoutMs, false); }

bool PumpEachUntil(const std::function<bool()>& done, unsigned timeoutMs) { return Pump(done, timeoutMs, true); }

bool QueueIdle() {
    // The high word tells what is in the queue now; the low word would tell only what was added
    // since the last call.
    const DWORD waiting = HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT));
    if (waiting & ~static_cast<DWORD>(QS_PAINT)) return false;
    if (!(waiting & QS_PAINT)) return true;
    // The paint flag can stay set when no window has anything to paint
    // (under Wine, with the main window's bars and panels up): only a paint
    // message that can be fetched counts.
    MSG msg{};
    return !PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE);
}

bool PumpUntilIdle(unsigned timeoutMs) { return PumpUntil(QueueIdle, timeoutMs); }

void PumpFor(unsigned ms) {
    // The condition never holds, so Pump runs to its deadline and its false result carries no
    // news.
    PumpUntil([] { return false; }, ms);
}

std::uint64_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    // A failed query gives 0, which cannot raise the maximum taken in PeakPrivateBytesDuring.
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PagefileUsage : 0;
}

std::uint64_t PeakPrivateBytesDuring(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> peak{PrivateBytes()};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max<std::uint64_t>(peak, PrivateBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Stops and joins the sampler on every way out, also when work() throws; destroying a thread
    // that is still joinable would end the program. Declared after done and sampler, it is
    // destroyed before them.
    struct Join {
        std::atomic<bool>& done;
        std::thread& sampler;
        ~Join() {
            done = true;
            sampler.join();
        }
    } join{done, sampler};
    work();
    return std::max<std::uint64_t>(peak, PrivateBytes());
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // The first call only measures. Since the length is passed explicitly, no terminator is
    // counted and embedded null characters are converted too.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

// Wine starts a program of the machine without a process handle, so the
// command leaves its exit code in a file of its own that this polls for.
std::string MachineTempStem(const std::string& what) {
    // Computed once per process, so stems differ only in what; callers needing several names add
    // their own suffix, as RunOnMachine does with its counter.
    static const std::string process = [] {
        LARGE_INTEGER start{};
        QueryPerformanceCounter(&start);
        return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(start.QuadPart);
    }();
    return "/tmp/ae-" + what + "-" + process;
}

bool RunOnMachine(const std::string& command, unsigned timeoutMs) {
    static int runs = 0;
    const std::string done = MachineTempStem("run") + "-" + std::to_string(++runs);
    std::wstring doneWindows = L"Z:";
    // The same file as this process opens it through drive Z: "/tmp/x" becomes "Z:\tmp\x".
    for (char ch : done) doneWindows += ch == '/' ? L'\\' : static_cast<wchar_t>(ch);
    DeleteFileW(doneWindows.c_str());
    std::wstring line = L"/bin/sh -c \"";
    // The code is written to a .part file and then renamed, so the poll below cannot read a file
    // that exists but is still empty.
    for (char ch : command + "; echo $? >" + done + ".part; mv " + done + ".part " + done) {
        // Escaped quotes survive the splitting of the Windows command line, so the shell gets the
        // whole text as one argument with its quotes intact.
        if (ch == '"') line += L'\\';
        line += static_cast<wchar_t>(ch);
    }
    line += L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    std::string code;
    PumpUntil(
        [&] {
            HANDLE file = CreateFileW(doneWindows.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE) return false;
            char text[16] = {};
            DWORD read = 0;
            ReadFile(file, text, sizeof text - 1, &read, nullptr);
            CloseHandle(file);
            code.assign(text, read);
            return true;
        },
        timeoutMs);
    DeleteFileW(doneWindows.c_str());
    // After a timeout code is still empty, so this is false just as for a nonzero exit code.
    return code == "0\n";
}

std::string UnixPath(const std::wstring& path) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    // Looked up at run time because only Wine's kernel32 exports this function; elsewhere the
    // pointer is null and the result is empty.
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return {};
    char* name = unixName(path.c_str());
    if (!name) return {};
    const std::string result = name;
    // The name was allocated on the process heap and belongs to the caller, so it is copied before
    // being freed.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string OwnUnixPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off.
    if (length == 0 || length >= MAX_PATH) return {};
    return UnixPath(path);
}

bool UnderWine() {
    return !OwnUnixPath().empty();
}

std::optional<bool> VisualStylesOfThisRun() {
    wchar_t value[8] = L"";
    const DWORD length = GetEnvironmentVariableW(L"AE_VISUAL_STYLES", value, 8);
    // 0 means unset or empty; 8 or more is the size a longer value would need, in which case the
    // buffer holds nothing usable.
    if (length == 0 || length >= 8) return std::nullopt;
    if (std::wstring(value) == L"0") return false;
    if (std::wstring(value) == L"1") return true;
    return std::nullopt;
}

bool OwnSoundServer() {
    wchar_t server[512] = L"";
    GetEnvironmentVariableW(L"PULSE_SERVER", server, 512);
    return std::wstring(server).find(L"ae-session-") != std::wstring::npos;
}

namespace {

// Runs this program's tests that gtestFilter names (disabled ones included)
// in a second Wine process with environment in front of it; whether it
// passed within seconds.
bool RunChild(const std::string& environment, const std::string& gtestFilter, unsigned seconds) {
    const std::string program = OwnUnixPath();
    if (program.empty()) return false;
    // The shell's timeout ends the child first; the outer wait is 30 seconds longer, so 60 seconds
    // gives 90000 ms.
    return RunOnMachine(environment + " timeout " + std::to_string(seconds) +
                            " \"${WINE64:-/usr/lib/wine/wine64}\" '" + program +
                            "' --gtest_also_run_disabled_tests --gtest_filter=" + gtestFilter,
                        (seconds + 30) * 1000);
}

}  // namespace

bool RunWithoutSoundServer(const std::string& gtestFilter) {
    // Overrides already set are kept in front: "a=n" becomes "a=n;winealsa.drv,wineoss.drv=d", and
    // an unset variable adds no stray semicolon.
    return RunChild("PULSE_SERVER=unix:/nonexistent/ae-no-sound-server "
                    "WINEDLLOVERRIDES=\"${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winealsa.drv,wineoss.drv=d\"",
                    gtestFilter, 60);
}

bool RunWithHeapChecks(const std::string& gtestFilter, unsigned timeoutSeconds) {
    return RunChild("WINEDEBUG=warn+heap", gtestFilter, timeoutSeconds);
}

bool HeapsValid() {
    // The 16 spare entries leave room for heaps created between the two calls. If the list still
    // does not fit, the count exceeds its size and the result is false.
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    bool valid = count > 0 && count <= heaps.size();
    for (DWORD i = 0; valid && i < count; ++i) valid = HeapValidate(heaps[i], 0, nullptr) != FALSE;
    return valid;
}

namespace {

struct Scratch {
    Scratch() : path(std::filesystem::temp_directory_path() / ("ae_test_" + std::to_string(_getpid()))) {
        // Process ids are reused, so a folder left by an earlier run is emptied first.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Scratch() {
        // The error_code overload keeps a file that cannot be deleted from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

}  // namespace

std::filesystem::path ScratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

std::wstring ScratchFile(const std::wstring& name) { return (ScratchFolder() / name).wstring(); }

}  // namespace testsupport
