// The main window under test: made with the recording fake of the editor (a
// plain panel in its place), the bar chrome with popups recorded instead
// of shown, a progress window that records, and scripted dialogs. Each test
// runs under its own application title, so its user data folder (AppData +
// title) is its own and starts empty.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/barchrome.h"
#include "app/chrome.h"
#include "app/maincommands.h"
#include "app/mainform.h"
#include "engine/fake/fakeaudio.h"
#include "platform/controls/testseams.h"
#include "ui/barsext/items/dxBarExtItems.h"

class TdxBar;
class TdxBarItemLink;
class TdxBarItemLinks;

// The bar layout's store: the window's designed registry key under
// HKEY_CURRENT_USER, as the registry functions name it. Each test program
// runs in a Wine prefix of its own, so no other running program shares it.
inline constexpr wchar_t kBarStoreKey[] = L"Software\\vi20120118";
// Deletes that key with everything under it.
void DeleteBarStore();

// Records what the main window does with the progress window.
class RecordingProgress : public IProgressWindow {
public:
    bool Showing() const override { return showing; }
    void ShowCentered(TCustomForm*) override {
        showing = true;
        shows++;
    }
    void SetPosition(int percent) override { positions.push_back(percent); }
    int Position() const override { return positions.empty() ? 0 : positions.back(); }
    void HideCollapsed() override {
        showing = false;
        hides++;
    }
    bool showing = false;
    int shows = 0, hides = 0;
    std::vector<int> positions;
};

// The answers of the dialogs a test scripts, and what they were asked.
struct ScriptedDialogs {
    std::vector<bool> formatAnswers;     // the format dialog's OK (true) or Cancel, in order
    std::vector<std::wstring> formatAsked;  // the extensions the format dialog was shown for
    bool newFileOk = true;
    int newFileRateIndex = 3, newFileChannels = 0;
    std::vector<std::pair<int, int>> newFileShownWith;
    bool welcomeOk = false;
    int welcomeChoice = 0;
    std::wstring welcomeFile;
    int welcomeShown = 0;
    bool tagsOk = true;
    std::wstring tagsYear = L"2024";
    int aboutShown = 0;
    bool convertOk = true;
    int convertRateIndex = 0, convertChannelIndex = 0;
    std::vector<std::pair<int, int>> convertShownWith;
    // Edit commands: the answers, and what the dialogs were shown with.
    bool pasteMixOk = true;
    std::wstring pasteMixSelectPart = L"100", pasteMixAudioInBuffer = L"100";
    bool pasteMixIncrease = false;
    std::vector<bool> pasteMixIncreaseEnabled;
    bool repeatOk = true;
    std::wstring repeatTimes = L"1";
    bool silenceOk = true;
    std::wstring silenceMs = L"1000";
    std::vector<std::wstring> silenceShownWith;
    bool selectTimeOk = true;
    std::int32_t selectStartMs = 0, selectEndMs = 0;
    std::vector<std::vector<std::int32_t>> selectTimeShownWith;
    std::int64_t otherFileLength = 0;  // the fake file information's length
    // The bookmark and region name dialog: its answer, the name typed (when
    // set; else the proposed name stays), and what it was shown with.
    bool markerNameOk = true;
    std::vector<std::wstring> markerNames;  // taken in order
    std::vector<std::pair<std::wstring, std::wstring>> markerNameShown;  // caption, proposed name
    // The recording window: given the rate and channels it was made with
    // (which it may change), answers whether it closed with OK. Unset:
    // Cancel.
    std::function<bool(int& sampleRate, int& channels)> record;
    // The speech dialog: given the rate, channels and output file it was
    // made with, answers whether it closed with OK. Unset: Cancel.
    std::function<bool(int sampleRate, int channels, const std::wstring& outputFile)> textToSpeech;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the main window under title (the test's own when empty).
    TMainForm* Make(const std::wstring& title = L"", std::vector<std::wstring> parameters = {});
    // Frees the window without asking (the close query is skipped).
    void Free();
    // The test's user data folder (AppData + title + "\").
    std::wstring UserFolder() const;
    std::wstring SettingsFile() const { return UserFolder() + L"system201202.dat"; }
    TBarChrome& chrome() const { return static_cast<TBarChrome&>(form->Chrome()); }
    // The same, where a test reads the bars.
    TBarChrome& bars() const { return chrome(); }
    // The recent files as the File menu's recent-files item holds them (its
    // Items), newest first.
    std::vector<std::wstring> RecentItems() const;
    // The links of the menu bar's sub-item of that caption ("&File"), or null.
    TdxBarItemLinks* MenuLinks(const std::wstring& caption) const;
    // The link of that caption among links, or null.
    static TdxBarItemLink* LinkOf(TdxBarItemLinks* links, const std::wstring& caption);
    // The toolbar's window on the screen (docked or floating).
    static TRect ToolbarScreenRect(TdxBar* bar);
    // The room a status panel (bar 1 or 2, panel by index) gives its text as
    // laid out: its rectangle inside the painter's border, less the text's
    // inset of 2 on either side and, under the size grip, the grip's clip
    // area; in the bar's client coordinates.
    TRect PanelTextRoom(int bar, int panel) const;
    // The width of text in the font the panel draws it with.
    int PanelTextWidth(int bar, int panel, const std::wstring& text) const;
    // The window as it shows now (CaptureWindow), saved as a PNG of that
    // name beside the test program for review; with fromScreen, the
    // window's area of the screen (CaptureScreenOf: with the bars' windows
    // and an open menu).
    TWindowCapture CaptureForReview(const std::wstring& fileName, bool fromScreen = false) const;
    // The colour at the control's client point (x, y) in a capture of the
    // window.
    TColor PixelOf(const TWindowCapture& shot, TControl* control, int x, int y) const;
    // How far apart two colours are: the sum of their channels' differences.
    static int ChannelDistance(TColor a, TColor b);
    // A scratch folder of the test's own with trailing backslash.
    std::wstring Scratch() const { return scratch_; }
    // Makes a file of a few bytes in the scratch folder; its path.
    std::wstring Touch(const std::wstring& name);
    // An open document as the fake answers it: length, selection, format.
    void ScriptDocument(std::int64_t length, std::int64_t selStart = 0, std::int64_t selEnd = 0);
    // Opens path through OpenAudioFile with the fake accepting it.
    void OpenDocument(const std::wstring& path, std::int64_t length = 44100);
    // The text of the last call of that name ("IAudioEditor2.SaveFile"), or "".
    std::wstring LastCall(const std::wstring& call) const;
    // Runs an action by name, as a menu click would.
    void Run(const std::wstring& action);

    // Makes the window with the real editor (TAudioEditor2) instead of the fake
    // (and the real buffer effects and player instead of theirs).
    bool realEditor = false;
    // The answer of an effect dialog, given the dialog made, centred and
    // loaded: true for OK. Unset: Cancel.
    std::function<bool(TForm& dialog)> effectAnswer;
    // The favorites editor's stand-in: what it does to the files and its
    // answer (true for OK). Unset: Cancel.
    std::function<bool(TCustomForm* owner)> editFavorites;
    // The preview's fake buffer effects and player (fake editor only; made
    // on the first preview).
    FakeAudioTransform2* fakeTransform = nullptr;
    FakeAudioPlayer2* fakePlayer = nullptr;
    // Makes the window with the program's dialogs instead of the scripted ones.
    bool realDialogs = false;
    // Makes the frequency analysis window with the real spectrum control
    // instead of the fake (always with the real editor).
    bool realVisualization = false;
    // The resource names of the zoom pictures (unset: the program's).
    std::function<std::wstring(int item)> zoomPictureName;
    // The parts the window made, in order ("progress", "analysis").
    std::vector<std::wstring> partsMade;
    FakeAudioLog log;
    std::unique_ptr<FakeAudioEditor2> editor;
    // The analysis window's fake spectrum control (object "AudioVisualization").
    std::unique_ptr<FakeAudioVisualization2> visualization;
    RecordingProgress* progress = nullptr;
    ScriptedDialogs dialogs;
    TMainForm* form = nullptr;
    std::wstring title;
    // The list windows the window made (the program's own).
    TBookmarkForm* bookmarkForm = nullptr;
    TRegionForm* regionForm = nullptr;

private:
    std::wstring scratch_;
};

// Deletes a folder and everything in it.
void DeleteTree(const std::wstring& folder);
