// The program's entry point: starts the application library with the
// command line's parameters.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::vector<std::wstring> parameters;
    int count = 0;
    if (wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) parameters.emplace_back(args[i]);
        LocalFree(args);
    }
    return RunApplication(parameters, TMainFormParts::Program());
}
