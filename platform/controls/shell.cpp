/*
 * Wraps the shell's calls for dropped files, opening documents and starting programs. While a
 * TShellScript is current, opening and starting only record what was asked and report success, so
 * nothing reaches the system.
 */
#include "platform/controls/shell.h"

#include "platform/controls/testseams.h"

void AcceptDroppedFiles(HWND window, bool accept) { DragAcceptFiles(window, accept ? TRUE : FALSE); }

std::vector<std::wstring> TakeDroppedFiles(HDROP drop) {
    // The handle is the receiver's to release, whatever happens here.
    struct Release {
        HDROP drop;
        ~Release() { DragFinish(drop); }
    } release{drop};
    std::vector<std::wstring> files;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        // The length leaves out the terminator, so the buffer has one character more and is then
        // cut to what was copied: a name of 8 characters gets 9 and ends at 8.
        std::wstring name(length + 1, L'\0');
        UINT copied = DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(copied);
        files.push_back(std::move(name));
    }
    return files;
}

bool ShellOpen(const std::wstring& file, const std::wstring& parameters, const std::wstring& directory, HWND owner,
               int show, const std::wstring& verb) {
    if (TShellScript* script = TShellScript::Current()) {
        script->Record(TShellRecord{verb, file, parameters, directory, show, false});
        return true;
    }
    auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(owner, verb.c_str(), file.c_str(),
                                                          parameters.empty() ? nullptr : parameters.c_str(),
                                                          directory.empty() ? nullptr : directory.c_str(), show));
    // ShellExecuteW returns a number, not a real handle; values up to 32 are error codes.
    return result > 32;
}

bool StartProgram(const std::wstring& commandLine, int show, const std::vector<std::wstring>& needs) {
    if (TShellScript* script = TShellScript::Current()) {
        script->Record(TShellRecord{L"", commandLine, L"", L"", show, true});
        return true;
    }
    for (const std::wstring& file : needs) {
        if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
            // Sets one error for every failed lookup, where the system's own could differ, such as
            // a missing path.
            SetLastError(ERROR_FILE_NOT_FOUND);
            return false;
        }
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Without this flag the new program would not be given wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;  // CreateProcessW may write into it
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Closing the handles does not end the program; it only gives up our hold on it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
