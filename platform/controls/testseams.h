// Seams through which a test drives the window classes without a person:
// scripted answers to message boxes, common dialogs and shell calls (with a
// record of what they would have shown or done), calls posted to the
// message loop (to end a modal loop from inside it), clicks and keys sent
// to controls, waiting for an event, and captures of shown windows.
//
// Scripting is off unless a test turns it on (a TDialogScript or
// TShellScript exists); the program never does.
#pragma once

#include "platform/controls/controls.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Modal questions
// ---------------------------------------------------------------------------

// What a message box would have shown, and what it answered.
struct TMessageBoxRecord {
    HWND Owner = nullptr;
    std::wstring Caption;
    std::wstring Text;
    UINT Flags = 0;
    int Answer = 0;
    // False when no answer was scripted: the default button answered.
    bool Scripted = false;
    UINT Buttons() const { return Flags & MB_TYPEMASK; }
    UINT Icon() const { return Flags & MB_ICONMASK; }
};

// What an open or save dialog would have shown.
struct TFileDialogRecord {
    bool Save = false;
    std::wstring Title, Filter, DefaultExt, InitialDir, FileName;
    int FilterIndex = 0;
    unsigned Options = 0;  // TOpenOptions
};

// The answer of an open or save dialog: confirmed with these files (the
// first is FileName), and the filter the user chose (0: unchanged).
struct TFileDialogAnswer {
    bool Ok = true;
    std::vector<std::wstring> Files;
    int FilterIndex = 0;
};

// What the colour dialog would have shown: the colour it opened with.
struct TColorDialogRecord {
    TColor Color = 0;
};

// What the font dialog would have shown: the face it opened with.
struct TFontDialogRecord {
    std::wstring FontName;
};

// What the folder picker would have shown.
struct TFolderDialogRecord {
    std::wstring Title, Folder, Root;
    unsigned Flags = 0;
};

// While it exists, message boxes and common dialogs are scripted. Answers
// are taken in order; a question without a scripted answer gets the one a
// person pressing Enter would give (the default button; Cancel for the
// dialogs) and is recorded as not scripted.
class TDialogScript {
public:
    TDialogScript();
    ~TDialogScript();
    TDialogScript(const TDialogScript&) = delete;
    TDialogScript& operator=(const TDialogScript&) = delete;

    void AnswerMessageBox(int answer) { messageAnswers_.push_back(answer); }
    void AnswerFileDialog(TFileDialogAnswer answer) { fileAnswers_.push_back(std::move(answer)); }
    void AnswerFolder(bool ok, const std::wstring& folder = L"") { folderAnswers_.push_back({ok, folder}); }
    // The colour dialog confirmed with color, or cancelled.
    void AnswerColorDialog(bool ok, TColor color = 0) { colorAnswers_.push_back({ok, color}); }
    // The font dialog confirmed with the face fontName, or cancelled.
    void AnswerFontDialog(bool ok, const std::wstring& fontName = L"") { fontAnswers_.push_back({ok, fontName}); }

    const std::vector<TMessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
    const std::vector<TFileDialogRecord>& FileDialogs() const { return fileDialogs_; }
    const std::vector<TFolderDialogRecord>& FolderDialogs() const { return folderDialogs_; }
    const std::vector<TColorDialogRecord>& ColorDialogs() const { return colorDialogs_; }
    const std::vector<TFontDialogRecord>& FontDialogs() const { return fontDialogs_; }

    // The script in force, or nullptr (always in the program).
    static TDialogScript* Current();

    // Used by the dialogs.
    int TakeMessageBox(TMessageBoxRecord record);
    TFileDialogAnswer TakeFileDialog(TFileDialogRecord record);
    bool TakeFolder(TFolderDialogRecord record, std::wstring& folder);
    // True (and color or fontName set) when the answer confirmed the dialog.
    bool TakeColorDialog(TColorDialogRecord record, TColor& color);
    bool TakeFontDialog(TFontDialogRecord record, std::wstring& fontName);

private:
    std::deque<int> messageAnswers_;
    std::deque<TFileDialogAnswer> fileAnswers_;
    std::deque<std::pair<bool, std::wstring>> folderAnswers_;
    std::deque<std::pair<bool, TColor>> colorAnswers_;
    std::deque<std::pair<bool, std::wstring>> fontAnswers_;
    std::vector<TMessageBoxRecord> messageBoxes_;
    std::vector<TFileDialogRecord> fileDialogs_;
    std::vector<TFolderDialogRecord> folderDialogs_;
    std::vector<TColorDialogRecord> colorDialogs_;
    std::vector<TFontDialogRecord> fontDialogs_;
    TDialogScript* outer_;
};

// What a shell call would have done.
struct TShellRecord {
    std::wstring Verb, File, Parameters, Directory;
    int Show = 0;
    bool Program = false;  // StartProgram (the command line in File)
};

// While it exists, ShellOpen and StartProgram do nothing but record the call
// and report success.
class TShellScript {
public:
    TShellScript();
    ~TShellScript();
    TShellScript(const TShellScript&) = delete;
    TShellScript& operator=(const TShellScript&) = delete;
    const std::vector<TShellRecord>& Calls() const { return calls_; }
    static TShellScript* Current();
    void Record(TShellRecord record) { calls_.push_back(std::move(record)); }

private:
    std::vector<TShellRecord> calls_;
    TShellScript* outer_;
};

// ---------------------------------------------------------------------------
// Driving the loop
// ---------------------------------------------------------------------------

// Runs call from the message loop, after the messages already queued (so a
// test can end a modal loop it is about to start).
void PostCall(std::function<void()> call);
// Handles messages and idle passes until done() is true or timeoutMs has
// passed; whether done() became true.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Handles every message waiting, then one idle pass.
void PumpMessages();

// A click of the left button at the client point (x, y) of control (its
// centre when x and y are -1): press and release posted to the window under
// it (a windowless control's parent) and handled.
void ClickControl(TControl* control, int x = -1, int y = -1);
// A key press with Shift, Ctrl and Alt as shift says, posted to the window
// with the focus (or to window) and handled through the application's loop,
// so that shortcuts and dialog keys see it. The key's character follows
// (TranslateMessage) as it would from the keyboard.
void PressKey(WORD key, TShiftState shift = 0, HWND window = nullptr);
// Types text into the focused window, character by character.
void TypeText(const std::wstring& text, HWND window = nullptr);

// ---------------------------------------------------------------------------
// Captures
// ---------------------------------------------------------------------------

enum class TCaptureMethod {
    Screen,  // copied from the screen (the window must be shown and not covered)
    Print,   // painted by the class library itself (WM_PRINT)
};

// A picture of a window: 32-bit pixels, and how they were taken.
struct TWindowCapture {
    TCaptureMethod Method = TCaptureMethod::Screen;
    std::unique_ptr<TBitmap> Bitmap;
    // The colour at (x, y) of the picture.
    TColor Pixel(int x, int y) const;
};

// Captures window's whole area. Windows whose painting is the class
// library's own (forms and custom controls) are printed; every other window
// (the system's controls) is copied from the screen.
TWindowCapture CaptureWindow(HWND window);
// Window's whole area as the screen shows it, with every window that stands
// over it (child windows the printing leaves out, popups); the window must
// be shown and not covered by other programs.
TWindowCapture CaptureScreenOf(HWND window);
// The same for a control's window (a windowless control's area of its
// parent).
TWindowCapture CaptureControl(TControl* control);

// A drop handle naming files, as the shell hands one to WM_DROPFILES (the
// receiver releases it).
HDROP MakeDropHandle(const std::vector<std::wstring>& files, POINT point = {0, 0});

// ---------------------------------------------------------------------------
// CD devices
// ---------------------------------------------------------------------------

// One control code a fixture disc was sent: its input as it stood, and for
// the SCSI pass-through the command block and the data buffer's length.
struct TCdControlRecord {
    DWORD Code = 0;
    std::vector<std::uint8_t> Input;
    DWORD OutputSize = 0;
    std::vector<std::uint8_t> Cdb;
    DWORD TransferLength = 0;
};

// While it exists, the CD control codes sent to its drive letter
// (CdDeviceControl) are answered from its data instead of the device, and
// recorded. Opening the drive stays real. A code without data to answer it
// fails with ERROR_INVALID_FUNCTION.
class TFixtureDisc {
public:
    explicit TFixtureDisc(char letter);
    ~TFixtureDisc();
    TFixtureDisc(const TFixtureDisc&) = delete;
    TFixtureDisc& operator=(const TFixtureDisc&) = delete;

    char Letter() const { return letter_; }
    // The INQUIRY reply (pass-through, command 0x12).
    std::vector<std::uint8_t> Inquiry;
    // IOCTL_SCSI_GET_ADDRESS.
    std::uint8_t PortNumber = 0, PathId = 0, TargetId = 0, Lun = 0;
    // The raw 804-byte table of contents (READ TOC through the pass-through,
    // command 0x43, and IOCTL_CDROM_READ_TOC). Empty: no disc, and those
    // reads fail as a drive without a disc fails them (READ TOC with
    // ERROR_IO_DEVICE, the read-TOC and raw-read controls with
    // ERROR_NOT_READY); INQUIRY and the address still answer.
    std::vector<std::uint8_t> RawToc;
    // Sense bytes a pass-through returns with its data (check condition).
    std::vector<std::uint8_t> Sense;
    // A Windows error (5, 1117, 1450, ...) a control code fails with.
    std::map<DWORD, DWORD> Errors;
    // IOCTL_CDROM_RAW_READ: the 2352 bytes of an audio sector (logical block
    // address). A read is answered only as a drive answers it: in CD-DA
    // mode, its DiskOffset a multiple of 2048 (the sector address times
    // 2048), 1 to 27 sectors (below 64 KiB), all before the lead-out, and an
    // output buffer that holds them; any other fails with
    // ERROR_INVALID_PARAMETER.
    std::function<void(std::uint32_t sector, std::uint8_t* bytes)> AudioSector;
    // A read that covers FailingSector fails with ERROR_CRC: the first
    // FailingSectorReads such reads, or every one when that is -1.
    std::int64_t FailingSector = -1;
    int FailingSectorReads = -1;

    const std::vector<TCdControlRecord>& Sent() const { return sent_; }

    // The fixture disc of letter, or nullptr (always in the program).
    static TFixtureDisc* For(char letter);
    // Answers one control code as the device would.
    BOOL Answer(DWORD code, void* input, DWORD inputSize, void* output, DWORD outputSize, DWORD* returned);

private:
    // The sector address of the lead-out of RawToc (0 when it names none).
    std::uint64_t LeadOutSector() const;

    char letter_;
    int failedReads_ = 0;
    std::vector<TCdControlRecord> sent_;
    TFixtureDisc* outer_;
};
