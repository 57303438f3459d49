#include "tests/appshell/appshell_test_util.h"

#include <windows.h>

#include "appmodel/globals.h"
#include "audioops/freanalysis.h"
#include "audioops/markerlists.h"
#include "engine/editor/audioeditor.h"
#include "engine/editor/audiovisualization.h"
#include "engine/playback/audioplayer.h"
#include "imaging/pngimage_graphic.h"
#include "engine/effects/audiotransform.h"
#include "platform/controls/extctrls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/navbarenvironment.h"
#include "ui/bars/bars_units.h"
#include "ui/barsext/barsext_units.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/barsext/statusbar/dxStatusBar.h"
#include "ui/barsext/statusbar/dxStatusBarPainters.h"

// The command panel's navigation bars need their units, as in the program,
// and the bar chrome the bar manager's and the extended bars' (started on
// the library's units).
static const bool navBarStarted = testsupport::AddNavBarEnvironment();

namespace {
// Starts the bar units once for the whole test program. googletest runs TearDown even after a
// SetUp that returned early, so started_ records whether there is anything to finish.
class BarUnitsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Not when the units below did not start (the program lacks what
        // they need).
        if (::testing::Test::HasFatalFailure()) return;
        started_ = true;
        StartBars();
        StartBarsExt();
    }
    void TearDown() override {
        if (!started_) return;
        // Reverse order of the start: the extended bars finish while the bar units are still up.
        FinishBarsExt();
        FinishBars();
    }

private:
    bool started_ = false;
};
// Registration happens during static initialisation, before the tests run. navBarStarted stands
// earlier in the same source file, so it is initialised first, and googletest sets environments up
// in the order they were registered. googletest owns the object; the comma expression only
// supplies a value to initialise the constant with.
const bool barsStarted = (::testing::AddGlobalTestEnvironment(new BarUnitsEnvironment), true);
}  // namespace

void DeleteTree(const std::wstring& folder) {
    // An empty or missing folder is a normal case, since SetUp clears folders that a first run
    // never made.
    if (folder.empty() || !DirectoryExists(folder)) return;
    std::wstring from = folder;
    while (!from.empty() && from.back() == L'\\') from.pop_back();
    // SHFileOperationW reads pFrom as a list of paths, each ended by a null and the list by a
    // second one. Backslashes are stripped first, so "C:\a\b\" becomes "C:\a\b" and two nulls.
    from.push_back(L'\0');
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // Suppresses confirmations, progress and error boxes, which would stall an unattended run. The
    // result is ignored, so a file still held open stays behind without failing the test.
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

void DeleteBarStore() {
    // The tree goes first because RegDeleteKeyW refuses a key that still has subkeys. Both results
    // are ignored, so a store that does not exist is fine.
    RegDeleteTreeW(HKEY_CURRENT_USER, kBarStoreKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, kBarStoreKey);
}

void MainWindowTest::SetUp() {
    Application->Initialize();
    // Every window starts from its designed bars, unless a test writes the
    // store itself.
    DeleteBarStore();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The title must be set before scratch_ and UserFolder() are used, as both are built from it.
    // Test Bars.Docks gets "Shell Bars Docks".
    title = UTF8Decode(std::string("Shell ") + info->test_suite_name() + " " + info->name());
    // A sibling of the user folder rather than a part of it, so clearing UserFolder() leaves the
    // scratch files alone. The path is fixed here and does not follow a title later given to Make.
    scratch_ = IncludeTrailingBackslash(ShellFolderPath(L"AppData")) + L"appshell-scratch\\" + title + L"\\";
    DeleteTree(scratch_);
    // A first start, also where a run of this test was cut short before its
    // end cleared the folder: its settings would make the window skip the
    // first-run defaults and read the files that run left.
    DeleteTree(UserFolder());
    ForceDirectories(scratch_);
    // Both fakes write to the one log, so their calls appear there in a single sequence.
    editor = std::make_unique<FakeAudioEditor2>(log);
    visualization = std::make_unique<FakeAudioVisualization2>(log);
    // The engine's clipboard of an editor with no document: nothing to undo.
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{0});
}

void MainWindowTest::TearDown() {
    // The window goes first, so that nothing it writes or holds open while closing outlasts the
    // deletes below.
    Free();
    DeleteTree(scratch_);
    DeleteTree(UserFolder());
    DeleteBarStore();
}

// Looks only at the top level of the menu bar and skips items that are not sub-items. The caption
// is compared exactly, ampersand included.
TdxBarItemLinks* MainWindowTest::MenuLinks(const std::wstring& caption) const {
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    for (int i = 0; i < menuBar->ItemLinks()->Count(); ++i)
        if (auto* sub = dynamic_cast<TdxBarSubItem*>(menuBar->ItemLinks()->GetItem(i)->Item());
            sub && sub->Caption() == caption)
            return sub->ItemLinks();
    return nullptr;
}

// Accepts null links, so the result of MenuLinks can be passed straight in; an absent menu and an
// absent entry both give null.
TdxBarItemLink* MainWindowTest::LinkOf(TdxBarItemLinks* links, const std::wstring& caption) {
    for (int i = 0; links && i < links->Count(); ++i)
        if (links->GetItem(i)->Caption() == caption) return links->GetItem(i);
    return nullptr;
}

TRect MainWindowTest::ToolbarScreenRect(TdxBar* bar) {
    RECT r{};
    GetWindowRect(dxBarToolbarWindow(bar)->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

// With bounds from 0 to 100 and a border of 1, the text gets 3 to 97: border plus inset on either
// side. Top and bottom lose the border only. A size grip starting at 90 then cuts the right edge
// to 90.
TRect MainWindowTest::PanelTextRoom(int bar, int panel) const {
    TdxStatusBar* sb = chrome().StatusBar(bar);
    TdxStatusBarPanelViewInfo* info = sb->ViewInfo()->PanelViewInfo(panel);
    TdxStatusBarPainterClass painter = sb->Painter();
    const TRect border = painter->GetPanelBorderWidths(painter->GetPanelBevel(info->Panel()));
    TRect room = info->Bounds();
    room.left += border.left + 2;
    room.top += border.top;
    room.right -= border.right + 2;
    room.bottom -= border.bottom;
    const TRect grip = sb->ViewInfo()->GetSizeGripClipRect();
    // An empty grip rectangle means no grip to avoid; without this test its left edge could
    // wrongly cut the room.
    if (!IsRectEmpty(&grip) && room.right > grip.left) room.right = grip.left;
    return room;
}

int MainWindowTest::PanelTextWidth(int bar, int panel, const std::wstring& text) const {
    TdxStatusBarPanel* p = chrome().StatusBar(bar)->Panels()->GetItem(panel);
    TWindowDC dc(nullptr);
    // Declared after dc, so it is destroyed before it, while the device context it selected into
    // still exists.
    TSelectObject font(dc.Get(), p->PanelStyle()->Font()->Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

TWindowCapture MainWindowTest::CaptureForReview(const std::wstring& fileName, bool fromScreen) const {
    TWindowCapture shot = fromScreen ? CaptureScreenOf(form->Handle()) : CaptureWindow(form->Handle());
    TPNGObject png;
    png.Assign(shot.Bitmap.get());
    // ExtractFilePath keeps the trailing backslash, so the name can be appended directly.
    png.SaveToFile(ExtractFilePath(Application->ExeName()) + fileName);
    return shot;
}

TColor MainWindowTest::PixelOf(const TWindowCapture& shot, TControl* control, int x, int y) const {
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    // A capture starts at the window's outer corner, frame included, so the client point goes by
    // way of screen coordinates. With the window at (200, 100), a point at screen (260, 150) is
    // pixel (60, 50). The window must not have moved since the capture.
    const TPoint s = control->ClientToScreen(TPoint{x, y});
    return shot.Pixel(s.x - window.left, s.y - window.top);
}

int MainWindowTest::ChannelDistance(TColor a, TColor b) {
    // ColorToRGB turns system colours into real ones; their raw values hold an index, not
    // channels.
    const COLORREF x = static_cast<COLORREF>(ColorToRGB(a)), y = static_cast<COLORREF>(ColorToRGB(b));
    // Ranges from 0 for equal colours to 765 for black against white. RGB(255, 0, 10) and RGB(250,
    // 3, 10) are 5 + 3 + 0 = 8 apart.
    return std::abs(GetRValue(x) - GetRValue(y)) + std::abs(GetGValue(x) - GetGValue(y)) +
           std::abs(GetBValue(x) - GetBValue(y));
}

std::vector<std::wstring> MainWindowTest::RecentItems() const {
    std::vector<std::wstring> files;
    TStrings* items = bars().RecentFilesItem()->Items();
    for (int i = 0; i < items->Count(); ++i) files.push_back(items->Strings(i));
    return files;
}

std::wstring MainWindowTest::UserFolder() const {
    return IncludeTrailingBackslash(IncludeTrailingBackslash(ShellFolderPath(L"AppData")) + title);
}

// Set realDialogs before calling, as it is read here; the other flags are read when a factory
// runs. The result is also kept in form, which a second call overwrites, so call Free in between.
TMainForm* MainWindowTest::Make(const std::wstring& newTitle, std::vector<std::wstring> parameters) {
    if (!newTitle.empty()) {
        // Must run while title still names the old folder, because TearDown clears only the folder
        // of the last title. The new title's folder is not cleared here.
        DeleteTree(UserFolder());
        title = newTitle;
    }
    Application->SetTitle(title);
    TMainFormParts parts;
    // The window receives two things: the control to place and the interface to talk to. The real
    // editor is both at once and belongs to owner. With the fake, a panel fills the place while
    // the fixture keeps ownership of the editor, which therefore has to outlive the window.
    parts.MakeEditor = [this](TComponent* owner, TWinControl*& control) -> IAudioEditor2* {
        if (realEditor) {
            auto* real = new TAudioEditor2(owner);
            control = real;
            return real;
        }
        auto* panel = new TPanel(owner);
        control = panel;
        return editor.get();
    };
    parts.MakeLameEnc = [this]() -> IAudioEditor2LameEnc* {
        if (realEditor) return new TAudioEditor2LameEnc();
        return new FakeAudioEditor2LameEnc(log);
    };
    // chrome() casts the window's chrome to TBarChrome without a check, so this factory must go on
    // making that type.
    parts.MakeChrome = [this](TChromeHost host) -> std::unique_ptr<IMainChrome> {
        // Has to precede the move of host into the chrome. Left unset, the host keeps the function
        // it came with.
        if (zoomPictureName) host.ZoomPictureName = zoomPictureName;
        auto chrome = std::make_unique<TBarChrome>(std::move(host));
        chrome->SetShowPopups(false);
        return chrome;
    };
    parts.MakeProgressWindow = [this] {
        partsMade.push_back(L"progress");
        auto p = std::make_unique<RecordingProgress>();
        // A plain observer: the window owns the object, and the pointer is valid only as long as
        // the window keeps it.
        progress = p.get();
        return p;
    };
    parts.MakeFreAnalysisForm = [this](TComponent* owner) {
        partsMade.push_back(L"analysis");
        return TCustomForm::Make<TFreAnalysisForm>(
            owner, [this](TComponent* formOwner, TWinControl*& control) -> IAudioVisualization2* {
                if (realEditor || realVisualization) {
                    auto* real = new TAudioVisualization2(formOwner);
                    control = real;
                    return real;
                }
                control = new TPanel(formOwner);
                return visualization.get();
            });
    };
    parts.MakeAudioTransform = [this]() -> std::unique_ptr<IAudioTransform2> {
        if (realEditor) return std::make_unique<TAudioTransform2>();
        auto fake = std::make_unique<FakeAudioTransform2>(log);
        fakeTransform = fake.get();
        return fake;
    };
    parts.MakeAudioPlayer = [this]() -> std::unique_ptr<IAudioPlayer2> {
        if (realEditor) return std::make_unique<TAudioPlayer2>();
        auto fake = std::make_unique<FakeAudioPlayer2>(log);
        fakePlayer = fake.get();
        return fake;
    };
    TMainDialogs& d = parts.Dialogs;
    d.Effect = [this](TForm& dialog) { return effectAnswer ? effectAnswer(dialog) : false; };
    // Each showing uses up one answer, and an empty list means Cancel. With answers {true, false},
    // the first showing is OK, the second Cancel and so is every later one. The extension is
    // recorded in all cases.
    d.OutputFormat = [this](TCustomForm*, const std::wstring& ext) {
        dialogs.formatAsked.push_back(ext);
        if (dialogs.formatAnswers.empty()) return false;
        bool ok = dialogs.formatAnswers.front();
        dialogs.formatAnswers.erase(dialogs.formatAnswers.begin());
        return ok;
    };
    d.NewFile = [this](TCustomForm*, int& rateIndex, int& channels) {
        // Recorded before the next lines overwrite the references, so the test sees what the
        // window proposed. The scripted values are written back even when the answer is Cancel, as
        // in the other dialogs here that take references.
        dialogs.newFileShownWith.emplace_back(rateIndex, channels);
        rateIndex = dialogs.newFileRateIndex;
        channels = dialogs.newFileChannels;
        return dialogs.newFileOk;
    };
    d.Welcome = [this](TCustomForm*, int& choice, std::wstring& file) {
        dialogs.welcomeShown++;
        choice = dialogs.welcomeChoice;
        file = dialogs.welcomeFile;
        return dialogs.welcomeOk;
    };
    d.EditTags = [this](TCustomForm*, TTagValues& tags) {
        tags.Year = dialogs.tagsYear;
        return dialogs.tagsOk;
    };
    d.About = [this](TCustomForm*) { dialogs.aboutShown++; };
    d.EditFavorites = [this](TCustomForm* owner) { return editFavorites ? editFavorites(owner) : false; };
    d.ConvertSampleRate = [this](TCustomForm*, int& rateIndex, int& channelIndex) {
        dialogs.convertShownWith.emplace_back(rateIndex, channelIndex);
        rateIndex = dialogs.convertRateIndex;
        channelIndex = dialogs.convertChannelIndex;
        return dialogs.convertOk;
    };
    d.PasteMix = [this](TCustomForm*, std::wstring& selectPart, std::wstring& audioInBuffer, bool& increase,
                        bool increaseEnabled) {
        dialogs.pasteMixIncreaseEnabled.push_back(increaseEnabled);
        selectPart = dialogs.pasteMixSelectPart;
        audioInBuffer = dialogs.pasteMixAudioInBuffer;
        increase = dialogs.pasteMixIncrease;
        return dialogs.pasteMixOk;
    };
    d.RepeatLoop = [this](TCustomForm*, std::wstring& times) {
        times = dialogs.repeatTimes;
        return dialogs.repeatOk;
    };
    d.InsertSilence = [this](TCustomForm*, std::wstring& ms) {
        dialogs.silenceShownWith.push_back(ms);
        ms = dialogs.silenceMs;
        return dialogs.silenceOk;
    };
    d.SelectSpecifiedTime = [this](TCustomForm*, std::int32_t& startMs, std::int32_t& endMs, std::int32_t lengthMs) {
        dialogs.selectTimeShownWith.push_back({startMs, endMs, lengthMs});
        startMs = dialogs.selectStartMs;
        endMs = dialogs.selectEndMs;
        return dialogs.selectTimeOk;
    };
    d.Record = [this](TCustomForm*, int& sampleRate, int& channels) {
        return dialogs.record ? dialogs.record(sampleRate, channels) : false;
    };
    d.TextToSpeech = [this](TCustomForm*, int sampleRate, int channels, const std::wstring& outputFile) {
        return dialogs.textToSpeech ? dialogs.textToSpeech(sampleRate, channels, outputFile) : false;
    };
    d.MakeAudioInfo = [this]() -> IAudioInformation2* {
        if (realEditor) return nullptr;
        // Scripted at the moment of the call, so a test may set otherFileLength after Make, up to
        // the command that asks for the file information.
        log.AnswerAlways(L"IAudioInformation2.GetLength", dialogs.otherFileLength);
        return new FakeAudioInformation2(log);
    };
    d.MarkerName = [this](TCustomForm*, const std::wstring& caption, std::wstring& name) {
        dialogs.markerNameShown.emplace_back(caption, name);
        // A name is used up even when the answer is Cancel. Once the list is empty, the proposed
        // name stays.
        if (!dialogs.markerNames.empty()) {
            name = dialogs.markerNames.front();
            dialogs.markerNames.erase(dialogs.markerNames.begin());
        }
        return dialogs.markerNameOk;
    };
    parts.MakeBookmarkForm = [this](TComponent* owner, IMarkerListHost& host) {
        partsMade.push_back(L"bookmarks");
        bookmarkForm = TCustomForm::Make<TBookmarkForm>(owner, host);
        return bookmarkForm;
    };
    parts.MakeRegionForm = [this](TComponent* owner, IMarkerListHost& host) {
        partsMade.push_back(L"regions");
        regionForm = TCustomForm::Make<TRegionForm>(owner, host);
        return regionForm;
    };
    // d refers to parts.Dialogs, so the assignment replaces everything set above; the file
    // information factory is copied out first and put back.
    if (realDialogs) {
        // The program's dialogs, with the fake's file information kept.
        auto makeInfo = d.MakeAudioInfo;
        parts.Dialogs = MainDialogs();
        parts.Dialogs.MakeAudioInfo = makeInfo;
    }
    parts.Parameters = std::move(parameters);
    // form is assigned only once construction has finished, so callbacks that run during it cannot
    // rely on form yet.
    form = TCustomForm::Make<TMainForm>(nullptr, std::move(parts));
    return form;
}

// Does nothing without a window, so a test may free it early and TearDown may call this again.
void MainWindowTest::Free() {
    if (!form) return;
    form->Free();
    form = nullptr;
    bookmarkForm = nullptr;
    regionForm = nullptr;
    // Handles messages still queued after the window is gone, so they do not reach the next window
    // or test.
    PumpMessages();
}

std::wstring MainWindowTest::Touch(const std::wstring& name) {
    std::wstring path = scratch_ + name;
    // Opened without sharing, so the handle must be closed before the path is handed out. An
    // existing file of that name is emptied first.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, "RIFF", 4, &written, nullptr);
    CloseHandle(h);
    return path;
}

// Sets answers only; no document is opened. Channels, rate and format are fixed at stereo 44100 Hz
// and agree with the description text.
void MainWindowTest::ScriptDocument(std::int64_t length, std::int64_t selStart, std::int64_t selEnd) {
    log.AnswerAlways(L"IAudioEditor2Position.GetLength", length);
    log.AnswerAlways(L"IAudioEditor2Position.GetSelectionStart", selStart);
    log.AnswerAlways(L"IAudioEditor2Position.GetSelectionEnd", selEnd);
    log.AnswerAlways(L"IAudioEditor2FileInfo.GetChannels", std::int64_t{2});
    log.AnswerAlways(L"IAudioEditor2FileInfo.GetSampleRate", std::int64_t{44100});
    log.AnswerAlways(L"IAudioEditor2FileInfo.GetFormatDescription", std::wstring(L"PCM 16 bit, 44100 Hz, Stereo"));
}

void MainWindowTest::OpenDocument(const std::wstring& path, std::int64_t length) {
    // The answers must be in place before the window opens the file and asks for them. No
    // selection is passed, so it is scripted as 0 to 0.
    ScriptDocument(length);
    ASSERT_TRUE(form->OpenAudioFile(path));
}

void MainWindowTest::Run(const std::wstring& action) {
    TAction* a = form->FindAction(action);
    // A failed ASSERT leaves only this helper, not the calling test; it does keep the null action
    // from being executed.
    ASSERT_NE(a, nullptr) << UTF8Encode(action);
    a->Execute();
}

std::wstring MainWindowTest::LastCall(const std::wstring& call) const {
    const std::vector<FakeCall>& calls = log.calls();
    // Searches from the newest call back, so after two saves the second one's text is returned.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->call == call) return it->Text();
    return L"";
}
