// Free helper routines shared by every window of the application: file-name
// helpers, drive and folder helpers, time texts, the dialog font fix-up, the
// busy cursor, opening web pages, and the value tables that turn the output
// formats' stored indexes into numbers.
//
// The routines keep no state except the busy-cursor counter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TControl;
struct HWND__;
typedef HWND__* HWND;

// --- Files and folders ------------------------------------------------------

// Opens a web address or a document through the shell ("open", shown
// normally) under the busy cursor; the shell's result is ignored.
void OpenWebPage(const std::wstring& target);

// Folder (with a trailing backslash) + name when no such file exists; else
// the first free "name(n).ext" for n = 1, 2, ... 32767. When every one of
// them exists it raises Exception naming the folder and the name: a caller
// never writes over a file it did not mean to.
std::wstring UniqueFileName(const std::wstring& name, const std::wstring& folder);
// The existence check UniqueFileName asks (FileExists); a test sets another
// to stand for a full folder, and an empty function brings FileExists back.
void SetUniqueFileNameCheck(std::function<bool(const std::wstring& path)> exists);

// Path without the extension of its file-name part (from the last dot, dot
// included); the folder part is kept. A name without a dot is unchanged.
std::wstring FileNameWithoutExt(const std::wstring& path);

// Replaces each of \ / : * ? " < > | in text by replacement.
std::wstring ReplaceInvalidFileNameChars(const std::wstring& text, const std::wstring& replacement);

// The shell's folder picker (owner, title, BIF_ flags, root: empty for the
// desktop). It opens on folder; true and folder set when one was picked,
// false and folder unchanged on cancel. Callers pass flags 65 and the title
// "Please select a folder".
bool BrowseForFolder(HWND owner, std::wstring& folder, const std::wstring& title, int flags,
                     const std::wstring& root = L"");

// Free space available to the caller on drive letter, in GiB; -1.0 when the
// query fails.
float DriveFreeGigabytes(wchar_t letter);

// The upper-case letter of the fixed drive with the most free space (of
// equal ones the first in letter order); 'C' when there is no fixed drive.
wchar_t DriveWithMostFreeSpace();

// Whether the system's major version is 6 or more (WindowsVersion of
// platform/graphics/systemfacts.h).
bool IsVistaOrLater();

// Starts the system's mixer under the busy cursor, shown normally, without
// waiting for it: below major version 6 the system folder's "sndvol32.exe
// /r", from 6 on its "control.exe mmsys.cpl,,1" (when the system folder has
// the applet "mmsys.cpl"). When it cannot start, a message box (the
// application's title, an error icon) names the command line and the
// system's error text. The Windows Mixer command and the recording window's
// mixer button run it.
void RunWindowsMixer();

// The Windows system folder, without a trailing backslash.
std::wstring SystemFolder();

// The number of CD drives among C: to Z:.
int CdDriveCount();

// Whether ext (with its dot, any case) is one of the audio extensions the
// open dialog's "All Supported Formats" filter lists.
bool IsSupportedAudioExt(const std::wstring& ext);
// The filter of the dialogs that open audio files: "All Supported Formats"
// (the extensions of IsSupportedAudioExt) first, then one entry per kind.
const std::wstring& AudioOpenFilter();

// Path unchanged when it ends with "\", else path + "\" ("\" for an empty
// path).
std::wstring AddTrailingBackslash(const std::wstring& path);

// --- Texts and times --------------------------------------------------------

// The 1-based position of the first blank in text; when there is none, the
// length of text.
int FirstBlankPos(const std::wstring& text);

// The pieces of text between separators, in order; the piece after the last
// separator (possibly empty) is the last one.
std::vector<std::wstring> SplitString(const std::wstring& text, wchar_t separator);

// H * 3600000 + M * 60000 + S * 1000 + Ms, wrapping in 32 bits.
std::int32_t TimeToMs(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t ms);
// The hours, minutes, seconds and milliseconds of total milliseconds.
void MsToTime(std::int32_t total, std::int32_t& h, std::int32_t& m, std::int32_t& s, std::int32_t& ms);
// "h:mm:ss.mmm" (1:02:03.004; the hours widen as needed).
std::wstring FormatMs(std::int32_t total);
// A count of milliseconds clamped into 32 bits.
std::int32_t ToInt32(std::int64_t v);

// --- Windows ----------------------------------------------------------------

// Gives every control under root (not root itself) whose font is name the
// font value, when value is an installed font and differs from name. Every
// dialog calls it when shown with "Tahoma" and the screen's hint font.
void ReplaceFontName(TControl* root, const std::wstring& name, const std::wstring& value);

// The busy cursor: BeginBusyCursor shows the hourglass, brackets nest, and
// the matching outermost EndBusyCursor brings the default cursor back. An
// EndBusyCursor without a BeginBusyCursor does nothing.
void BeginBusyCursor();
void EndBusyCursor();
// The busy cursor for the length of a scope.
class TBusyCursor {
public:
    TBusyCursor() { BeginBusyCursor(); }
    ~TBusyCursor() { EndBusyCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// --- Output-format value tables ----------------------------------------------
// Each maps a stored index to a number; an index outside the table gives
// its fallback.

// WAV and OGG channel mode: 0 stereo (2), 1 mono (1).
int ChannelsFromModeIndex(std::uint8_t index);
// 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000 Hz.
int SampleRateFromIndex(std::uint8_t index);
// 8, 16, 24, 32 bits.
int BitsPerSampleFromIndex(std::uint8_t index);
// 32 ... 320 kbit/s (14 rates).
int Mp3CbrBitRateFromIndex(std::uint8_t index);
int Mp3AbrBitRateFromIndex(std::uint8_t index);
// 32 ... 256 kbit/s (the constant rates without 320).
int Mp3VbrMinBitRateFromIndex(std::uint8_t index);
// 40 ... 320 kbit/s (the constant rates without 32).
int Mp3VbrMaxBitRateFromIndex(std::uint8_t index);
// MP3 mode: 0 stereo, 1 joint stereo, 2 dual channels (2), 3 mono (1).
int Mp3ChannelsFromModeIndex(std::uint8_t index);
// 64, 96, 128, 160, 192, 256, 350 kbit/s.
int OggBitRateFromIndex(std::uint8_t index);
