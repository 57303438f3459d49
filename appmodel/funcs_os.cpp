// The helpers of funcs.h that ask the system: the shell, drives, the
// system's version and folder, fonts and the screen cursor.
#include "appmodel/funcs.h"

#include "platform/controls/controls.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/graphics/graphics.h"
#include "platform/controls/shell.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

namespace {

// The busy cursor's nesting depth.
int busyCount = 0;

}  // namespace

void OpenWebPage(const std::wstring& target) {
    BeginBusyCursor();
    // The guard ends the busy cursor when the scope is left, also by an exception, so the nesting
    // count stays balanced.
    const TScopeGuard endBusy([] { EndBusyCursor(); });
    ShellOpen(target, L"", L"", nullptr, SW_SHOWNORMAL, L"open");
}

bool BrowseForFolder(HWND owner, std::wstring& folder, const std::wstring& title, int flags, const std::wstring& root) {
    return SelectFolder(owner, folder, title, static_cast<unsigned>(flags), root);
}

float DriveFreeGigabytes(wchar_t letter) {
    const std::wstring root = std::wstring(1, letter) + L":/";
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(root.c_str(), &available, nullptr, nullptr)) return -1.0f;
    // The division is done in double and only the quotient is narrowed to float. 5368709120 bytes
    // divided by 1073741824, which is 2 to the power 30, give 5.0.
    return static_cast<float>(static_cast<double>(available.QuadPart) / 1073741824.0);
}

wchar_t DriveWithMostFreeSpace() {
    const DWORD drives = GetLogicalDrives();
    wchar_t best = L'C';
    bool found = false;
    float bestFree = 0.0f;
    for (int i = 0; i < 26; ++i) {
        // Bit 0 of the mask stands for A:, bit 1 for B: and so on; letters without a drive are
        // skipped before their type is asked.
        if (!(drives & (1u << i))) continue;
        const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'a' + i)) + L":\\";
        if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED) continue;
        const wchar_t letter = static_cast<wchar_t>(L'A' + i);
        const float free = DriveFreeGigabytes(letter);
        // The found flag lets the first fixed drive in even when its query failed and gave -1.0.
        // The strict comparison then keeps the earlier letter when two drives have equal space.
        if (!found || free > bestFree) {
            best = letter;
            bestFree = free;
            found = true;
        }
    }
    return best;
}

bool IsVistaOrLater() { return WindowsVersion().Major >= 6; }

void RunWindowsMixer() {
    DWORD error = 0;
    std::wstring commandLine;
    {
        // This block ends before the message box is shown, so the hourglass is gone while the user
        // reads the message. The error and the command line are declared outside it because the
        // message needs them.
        BeginBusyCursor();
        const TScopeGuard endBusy([] { EndBusyCursor(); });
        // The volume mixer of the older systems; the sound control panel's
        // recording page from version 6 on, whose applet control.exe needs
        // (without it, control.exe ends without a word).
        const std::wstring folder = AddTrailingBackslash(SystemFolder());
        const bool vista = IsVistaOrLater();
        commandLine = folder + (vista ? L"control.exe mmsys.cpl,,1" : L"sndvol32.exe /r");
        // The list names files that the start depends on; it stays empty for the older mixer,
        // which needs no applet.
        std::vector<std::wstring> needs;
        if (vista) needs.push_back(folder + L"mmsys.cpl");
        // The error code is fetched at once, before the guard's cursor call can replace the
        // thread's last error.
        if (!StartProgram(commandLine, SW_SHOWNORMAL, needs)) error = GetLastError();
    }
    if (error == 0) return;
    const std::wstring text =
        Format(L"The Windows Mixer could not be started (%s): %s.", {commandLine, SysErrorMessage(error)});
    Application->MessageBox(text, Application->Title(), MB_OK | MB_ICONERROR);
}

std::wstring SystemFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    // On success the length leaves out the closing null, while a buffer that is too small gives
    // the size needed instead. Zero or more than MAX_PATH therefore means that the buffer holds no
    // usable path, and the answer is empty.
    if (length == 0 || length > MAX_PATH) return L"";
    std::wstring folder(buffer, length);
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

int CdDriveCount() {
    const DWORD drives = GetLogicalDrives();
    int count = 0;
    // Starts at bit 2, so the letters A: and B: are never counted.
    for (int i = 2; i < 26; ++i) {  // C: to Z:
        if (!(drives & (1u << i))) continue;
        const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + i)) + L":\\";
        if (GetDriveTypeW(root.c_str()) == DRIVE_CDROM) ++count;
    }
    return count;
}

namespace {

// Walks the control tree depth first: each child is checked itself and then, if it can hold
// controls, searched in turn. The font name must equal name exactly, including case.
void ReplaceFontNameIn(TWinControl* parent, const std::wstring& name, const std::wstring& value) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        if (child->Font()->Name() == name) child->Font()->SetName(value);
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) ReplaceFontNameIn(windowed, name, value);
    }
}

}  // namespace

void ReplaceFontName(TControl* root, const std::wstring& name, const std::wstring& value) {
    if (value == name) return;
    TStrings* fonts = Screen->Fonts();
    bool installed = false;
    // The loop stops at the first match. Case is ignored here, unlike in the comparison with the
    // controls' present font names.
    for (int i = 0; i < fonts->Count() && !installed; ++i) installed = SameText(fonts->Strings(i), value);
    if (!installed) return;
    // A root that is not a TWinControl has no children to visit, so nothing changes.
    if (auto* windowed = dynamic_cast<TWinControl*>(root)) ReplaceFontNameIn(windowed, name, value);
}

void BeginBusyCursor() {
    ++busyCount;
    // The cursor is set on nested calls too, so the hourglass returns if something changed it
    // since the outer call.
    Screen->SetCursor(crHourGlass);
}

void EndBusyCursor() {
    // Without this check a stray call would take the count below zero, and the next Begin and End
    // pair would never reach zero at its end, leaving the hourglass on.
    if (busyCount <= 0) return;
    if (--busyCount == 0) Screen->SetCursor(crDefault);
}
