// The Record command's window and the routine Record shares with Text To
// Speech: both take a recording or a synthesis into a file through a modal
// window and insert that file at the cursor of the document, or into a new
// one.
#pragma once

#include <functional>
#include <string>

class TCustomForm;

// The recording window with the program's recorder and file writer,
// centred on owner: records at sampleRate and channels into
// TGlobalVars::RecordingFile; out, the window's rate and channels as they
// are when it closed. Answers whether it closed with OK (keep the file).
bool RunRecordControlDialog(TCustomForm* owner, int& sampleRate, int& channels);

// The rates Record and Text To Speech accept from a document.
bool IsAcceptedCaptureRate(int sampleRate);

// What differs between Record and Text To Speech.
struct TCaptureCommand {
    // The window's rate is lowered to this (0: no limit).
    int RateLimit = 0;
    // Names the file the window writes (asked once the window's rate and
    // channels are known); it is deleted before the window shows.
    std::function<std::wstring()> OutputFile;
    // Shows the window: in, the rate and channels; out, the window's own.
    // Answers whether the file is to be kept.
    std::function<bool(int& sampleRate, int& channels)> Window;
    // Whether the file is deleted again once it has been inserted (or its
    // insert failed).
    bool DeleteAfterInsert = false;
    // Told when the window closed with OK but its file is not there.
    std::wstring MissingFileMessage = L"The recording file was not found.";
};

// The speech dialog with the program's own speech object, centred on owner:
// synthesizes at sampleRate and channels into outputFile. Answers whether it
// closed with OK (the file is complete).
bool RunTextToSpeechDialog(TCustomForm* owner, int sampleRate, int channels, const std::wstring& outputFile);

// The folder the speech file goes to: the program folder when a file can be
// created there, else the system's temporary folder.
std::wstring SpeechFolder();
// Tests: the folder SpeechFolder takes as the program folder ("" gives the
// program's own back).
void SetSpeechProgramFolder(const std::wstring& folder);

// The folder the recording file goes to: TGlobalVars::TempFolder, made
// with its missing parents, when a file can be created in it; else the
// system's temporary folder.
std::wstring RecordingFolder();
