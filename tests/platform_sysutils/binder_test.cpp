// The run-time binder: libraries loaded by name and freed with their
// binding, entries bound by name and empty when missing, and the seam that
// makes a name missing or wraps an entry in a recording pass-through.
#include "platform/rtl/binder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "GetTickCount" is a real kernel32 entry, so the null answer also shows that Bind does not fall
// back to another loaded module when its own library is absent.
TEST(RuntimeBinder, MissingLibraryLeavesEveryEntryEmpty) {
    TRuntimeLibrary library(L"no-such-library-here.dll");
    EXPECT_FALSE(library.Loaded());
    EXPECT_EQ(library.Bind("GetTickCount"), nullptr);
    EXPECT_EQ(library.Bind("anything"), nullptr);
}

TEST(RuntimeBinder, BindsNamesTheLibraryHasAndOnlyThose) {
    TRuntimeLibrary library(L"kernel32.dll");
    ASSERT_TRUE(library.Loaded());
    EXPECT_EQ(library.Bind("GetTickCount"), GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount"));
    EXPECT_EQ(library.Bind("NoSuchEntryPointAnywhere"), nullptr);
    // The typed form of Bind returns a pointer that can be called directly. The ASSERT below ends
    // the test before a null pointer would be called.
    auto processId = library.Bind<DWORD(WINAPI*)()>("GetCurrentProcessId");
    ASSERT_NE(processId, nullptr);
    EXPECT_EQ(processId(), GetCurrentProcessId());
}

TEST(RuntimeBinder, FreesTheLibraryAtTheEnd) {
    // A library nothing else of this program loads.
    const wchar_t* name = L"wnaspi32.dll";
    // A precondition for the last check: if the module were already mapped, it would stay mapped
    // after the binding let go. GetModuleHandleW takes no reference, so these checks do not keep
    // the library loaded themselves.
    ASSERT_EQ(GetModuleHandleW(name), nullptr);
    {
        TRuntimeLibrary library(name);
        ASSERT_TRUE(library.Loaded());
        EXPECT_NE(GetModuleHandleW(name), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(name), nullptr);
}

TEST(RuntimeBinder, SeamMakesOneNameMissingForItsLifetime) {
    TRuntimeLibrary library(L"kernel32.dll");
    {
        TBinderScript script;
        // The library was bound before the script existed and is spelled here in another case, so
        // Bind has to consult the script on each call and compare library names without regard to
        // case.
        script.MakeMissing(L"KERNEL32.DLL", "GetCurrentProcessId");
        EXPECT_EQ(library.Bind("GetCurrentProcessId"), nullptr);
        EXPECT_NE(library.Bind("GetCurrentThreadId"), nullptr);
        TRuntimeLibrary other(L"user32.dll");
        EXPECT_NE(other.Bind("GetDesktopWindow"), nullptr);
    }
    EXPECT_NE(library.Bind("GetCurrentProcessId"), nullptr);
}

// Wrap stores the real entry here and RecordingProcessId calls through it. Both variables sit at
// namespace scope because a plain function pointer cannot carry captured state.
FARPROC realProcessId = nullptr;
int processIdCalls = 0;

DWORD WINAPI RecordingProcessId() {
    ++processIdCalls;
    return reinterpret_cast<DWORD(WINAPI*)()>(reinterpret_cast<void*>(realProcessId))();
}

TEST(RuntimeBinder, WrappedEntryRecordsCallsAndGivesTheRealResult) {
    TRuntimeLibrary library(L"kernel32.dll");
    TBinderScript script;
    script.Wrap(L"kernel32.dll", "GetCurrentProcessId", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingProcessId)),
                &realProcessId);
    // The counter outlives the test, so it is reset for repeated runs in one process.
    processIdCalls = 0;
    auto processId = library.Bind<DWORD(WINAPI*)()>("GetCurrentProcessId");
    ASSERT_NE(processId, nullptr);
    // Only the left side goes through the bound pointer. The right side calls the system directly
    // and is not counted, hence two calls in all, not four.
    EXPECT_EQ(processId(), GetCurrentProcessId());
    EXPECT_EQ(processId(), GetCurrentProcessId());
    EXPECT_EQ(processIdCalls, 2);
    EXPECT_EQ(realProcessId, GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetCurrentProcessId"));
}

// A whole library made missing reads as not installed, however the binding
// named it (by file name or full path); the library comes back afterwards.
TEST(RuntimeBinder, SeamMakesAWholeLibraryMissingByItsFileName) {
    wchar_t system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    struct Case {
        std::wstring bound, named;
    };
    // The three pairs cover a bare name against another case, a bound full path against a bare
    // name, and the reverse.
    const Case cases[] = {
        {L"user32.dll", L"USER32.DLL"},
        {std::wstring(system) + L"\\user32.dll", L"user32.dll"},
        {L"user32.dll", std::wstring(system) + L"\\USER32.dll"},
    };
    for (const Case& c : cases) {
        // The library is really loaded before the script starts, so Loaded() and Module() must
        // answer by the script while it lives and by the real module again once the inner scope
        // ends.
        TRuntimeLibrary library(c.bound);
        ASSERT_TRUE(library.Loaded());
        {
            TBinderScript script;
            script.MakeLibraryMissing(c.named);
            EXPECT_FALSE(library.Loaded());
            EXPECT_EQ(library.Module(), nullptr);
            EXPECT_EQ(library.Bind("GetDesktopWindow"), nullptr);
            TRuntimeLibrary other(L"kernel32.dll");
            EXPECT_NE(other.Bind("GetTickCount"), nullptr) << "other libraries stay";
        }
        EXPECT_TRUE(library.Loaded());
        EXPECT_EQ(library.Bind("GetDesktopWindow"), GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDesktopWindow"));
    }
}

}  // namespace
