// The shell: files dropped on a window, opening documents and web pages,
// starting programs.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

// Lets the shell drop files on window (WM_DROPFILES), or stops it.
void AcceptDroppedFiles(HWND window, bool accept = true);
// The full names of the files of a drop, of any length. The drop handle is
// released in every case (also when reading fails).
std::vector<std::wstring> TakeDroppedFiles(HDROP drop);

// Opens a document, a web page or a program through the shell's verb
// (ShellExecute) with parameters, in directory, shown as show says, owned
// by owner. True when the shell started it.
bool ShellOpen(const std::wstring& file, const std::wstring& parameters = L"", const std::wstring& directory = L"",
               HWND owner = nullptr, int show = SW_SHOWNORMAL, const std::wstring& verb = L"open");
// Starts a program from a command line ("path arguments"), shown as show
// says, without waiting for it. True when it started; false, with the
// system's error code for GetLastError, when it did not. needs names files
// the program cannot do its work without (a control-panel applet that
// control.exe opens and silently gives up on when it is missing): when one
// is not there, nothing is started and the error is ERROR_FILE_NOT_FOUND.
bool StartProgram(const std::wstring& commandLine, int show = SW_SHOWNORMAL,
                  const std::vector<std::wstring>& needs = {});
