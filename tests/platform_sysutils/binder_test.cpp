// The run-time binder: libraries loaded by name and freed with their
// binding, entries bound by name and empty when missing, and the seam that
// makes a name missing or wraps an entry in a recording pass-through.
#include "platform/rtl/binder.h"

#include <gtest/gtest.h>

namespace {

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
    auto processId = library.Bind<DWORD(WINAPI*)()>("GetCurrentProcessId");
    ASSERT_NE(processId, nullptr);
    EXPECT_EQ(processId(), GetCurrentProcessId());
}

TEST(RuntimeBinder, FreesTheLibraryAtTheEnd) {
    // A library nothing else of this program loads.
    const wchar_t* name = L"wnaspi32.dll";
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
        script.MakeMissing(L"KERNEL32.DLL", "GetCurrentProcessId");
        EXPECT_EQ(library.Bind("GetCurrentProcessId"), nullptr);
        EXPECT_NE(library.Bind("GetCurrentThreadId"), nullptr);
        TRuntimeLibrary other(L"user32.dll");
        EXPECT_NE(other.Bind("GetDesktopWindow"), nullptr);
    }
    EXPECT_NE(library.Bind("GetCurrentProcessId"), nullptr);
}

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
    processIdCalls = 0;
    auto processId = library.Bind<DWORD(WINAPI*)()>("GetCurrentProcessId");
    ASSERT_NE(processId, nullptr);
    EXPECT_EQ(processId(), GetCurrentProcessId());
    EXPECT_EQ(processId(), GetCurrentProcessId());
    EXPECT_EQ(processIdCalls, 2);
    EXPECT_EQ(realProcessId, GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetCurrentProcessId"));
}

}  // namespace
