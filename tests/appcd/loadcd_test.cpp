// The Load Audio CD command end to end: the real main window with the real
// engine and dialogs, in the CD prefix (drive R: three audio tracks, S: a
// data disc, T: a data track then two audio tracks, U: no disc), looking
// discs up at the scripted CD-database peer (tests/peers/cddbpeer.py). Each
// test points the CD-database host at its scenario's port before the dialog
// is made; message boxes are scripted; the dialogs are driven from inside
// their modal loops by posted calls.
#include "app/loadcd.h"
#include "app/multifoundcddb.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "cdnet/cddb.h"
#include "engine/editor/audioeditor.h"
#include "imaging/PngSpeedButton.h"
#include "imaging/imaging_units.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/scopeguard.h"
#include "tests/appshell/appshell_test_util.h"
#include "tests/cdnet/peerclient.h"
#include "tests/support/cdfixtures.h"
#include "tests/support/testaudio.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include <commctrl.h>
#include <dbt.h>
#include <ntddcdrm.h>
#include <ntddscsi.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring NoAudioDisc =
    L"No Audio Disc have been detected. If you do have an Audio-CD inserted but see this message please read the "
    L"Help topic relating to Loading CD Tracks.";
const std::wstring ReadFailed = L"Reading CDDB information failed.";
const std::wstring ServerFailed =
    L"The operation failed when trying to access the Tunefold Internet server. Please try again later.";

// The fixture drives' indices in the drive list (letter order).
constexpr int DriveR = 0, DriveS = 1, DriveT = 2, DriveU = 3;

std::vector<std::wstring> Captions(TLoadCDForm& d) {
    std::vector<std::wstring> out;
    for (int i = 0; i < d.ListViewTracks->Items()->Count(); ++i) out.push_back(d.ListViewTracks->Items()->Item(i)->Caption());
    return out;
}

std::vector<std::wstring> Texts(const TDialogScript& script) {
    std::vector<std::wstring> out;
    for (const TMessageBoxRecord& box : script.MessageBoxes()) out.push_back(box.Text);
    return out;
}

// The form of class T that owner owns, or nullptr.
template <class T>
T* OwnedForm(TComponent* owner) {
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* found = dynamic_cast<T*>(owner->Components(i))) return found;
    return nullptr;
}

// Polls with a thread timer until poll() answers true or boundMs have
// passed. A timer, not a posted call that posts itself again: timers come
// only when the queue is empty, so the dialogs' own timers still tick and a
// pump still returns between two polls.
struct TPoller {
    std::function<bool()> poll;
    DWORD start = 0, boundMs = 0;
};
std::map<UINT_PTR, TPoller>& Pollers() {
    static std::map<UINT_PTR, TPoller> pollers;
    return pollers;
}
void StartPolling(TPoller poller);
void CALLBACK PollTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto it = Pollers().find(id);
    if (it == Pollers().end()) return;
    TPoller poller = std::move(it->second);
    Pollers().erase(it);
    // poll may run a modal loop of its own: its timer is gone by then.
    if (!poller.poll() && GetTickCount() - poller.start < poller.boundMs) StartPolling(std::move(poller));
}
void StartPolling(TPoller poller) { Pollers()[SetTimer(nullptr, 0, 5, PollTimer)] = std::move(poller); }

// Runs act on the dialog of class T owned by owner once its modal loop
// runs (for at most boundMs).
template <class T>
void WhenShown(TComponent* owner, std::function<void(T*)> act, DWORD boundMs = 60000) {
    StartPolling({[owner, act] {
                      T* dialog = OwnedForm<T>(owner);
                      if (!dialog || !dialog->Modal() || !dialog->Visible()) return false;
                      act(dialog);
                      return true;
                  },
                  GetTickCount(), boundMs});
}

class LoadCdTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        StartImaging();
        realEditor = true;
        realDialogs = true;
        fixtures_ = InstallCdFixtures();
    }

    // The CD-database server for the scenario of kind's peer, as a user
    // sets it: in the settings file the window reads when it is made.
    void UseScenario(const std::string& scenario, const std::string& kind = "cddb") {
        const std::uint16_t port = peers::Port(kind, scenario);
        ASSERT_NE(port, 0) << "no port for " << scenario;
        SetSetting(L"CddbServer", L"127.0.0.1:" + std::to_wstring(port));
    }
    void SetSetting(const std::wstring& key, const std::wstring& value) {
        ForceDirectories(UserFolder());
        TIniFile(SettingsFile()).WriteString(L"SYSTEM", key, value);
    }

    // Runs the command; script drives the dialog once it is shown and has
    // listed its first drive. A dialog the script left open is cancelled.
    void RunDialog(const std::function<void(TLoadCDForm&)>& script) {
        script_ = std::make_unique<TDialogScript>();
        bool ran = false;
        WhenShown<TLoadCDForm>(form, [&](TLoadCDForm* d) {
            ran = true;
            PumpMessages();  // the first drive's selection and listing
            script(*d);
            if (d->ModalResult() == mrNone) d->SetModalResult(mrCancel);
        });
        Run(L"ActionLoadCD");
        EXPECT_TRUE(ran) << "the dialog did not show";
    }

    // Answers the next match dialog of d: records its lines, then picks
    // line choice with OK (-1: "I don't like any of them").
    void AnswerMatch(TLoadCDForm& d, int choice, std::function<void()> before = nullptr) {
        WhenShown<TMatchForm>(&d, [this, choice, before](TMatchForm* m) {
            matchShown++;
            for (int i = 0; i < m->LstMatches->Items()->Count(); ++i) matchLines.push_back(m->LstMatches->Items()->Strings(i));
            matchFirstSelected = m->LstMatches->ItemIndex() == 0;
            if (before) before();
            if (choice < 0) {
                ClickControl(m->ButtonNone);
            } else {
                m->LstMatches->SetItemIndex(choice);
                ClickControl(m->ButtonOk);
            }
        });
    }

    static void PressLookup(TLoadCDForm& d) { ClickControl(d.ButtonTunefold); }

    // Waits until the lookup's animation stopped, then handles what the
    // dialog posted itself.
    static bool WaitLookupEnd(TLoadCDForm& d) {
        const bool ended = PumpUntil([&] { return !d.LookupRunning(); }, 60000);
        PumpMessages();
        return ended;
    }

    static void Select(TLoadCDForm& d, int drive) {
        d.ComboBoxCDROM->SetItemIndex(drive);
        d.ComboBoxCDROMChange(d.ComboBoxCDROM);
    }

    // The request lines the peer has recorded so far.
    static std::vector<std::string> PeerRequests() {
        std::vector<std::string> lines;
        std::string log = peers::ReadTranscript("cddb-requests.log"), line;
        for (char c : log) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }

    std::vector<std::unique_ptr<TFixtureDisc>> fixtures_;
    std::unique_ptr<TDialogScript> script_;  // from the command on
    int matchShown = 0;
    bool matchFirstSelected = false;
    std::vector<std::wstring> matchLines;
};

// ---------------------------------------------------------------------------
// What the dialog shows of the drives
// ---------------------------------------------------------------------------

TEST_F(LoadCdTest, ListsOneEntryPerDriveAndTheFirstDrivesTracks) {
    EXPECT_EQ(CdDriveCount(), static_cast<int>(CdFixtureDiscs().size()));
    Make();
    std::vector<std::wstring> drives, tracks;
    std::wstring caption, buttonCaption;
    bool glyph = false;
    RunDialog([&](TLoadCDForm& d) {
        for (int i = 0; i < d.ComboBoxCDROM->Items()->Count(); ++i) drives.push_back(d.ComboBoxCDROM->Items()->Strings(i));
        tracks = Captions(d);
        caption = d.Caption();
        buttonCaption = d.ButtonTunefold->Caption();
        glyph = d.ButtonTunefold->PngImage()->Width() == 16;
        EXPECT_EQ(d.Top(), form->Top() + (form->Height() - d.Height()) / 2);
        EXPECT_EQ(d.Left(), form->Left() + (form->Width() - d.Width()) / 2);
        EXPECT_FALSE(d.LabelConnect->Visible());
    });
    EXPECT_EQ(drives, (std::vector<std::wstring>{L"CD-ROM 1", L"CD-ROM 2", L"CD-ROM 3", L"CD-ROM 4"}));
    EXPECT_EQ(tracks, (std::vector<std::wstring>{L"Track - 01", L"Track - 02", L"Track - 03"}));
    EXPECT_EQ(caption, L"Load Audio CD Track(s)");
    EXPECT_EQ(buttonCaption, L"Tunefold");
    EXPECT_TRUE(glyph) << "the lookup button shows no stored glyph";
    EXPECT_TRUE(script_->MessageBoxes().empty());
}

// A drive the system has no CD control codes for: named with its letter and
// the system's text, asked without a box, and its tracks, which Windows
// still shows, not loaded: Load says why and the dialog stays open for
// another drive.
TEST_F(LoadCdTest, ADriveWithoutControlCodesIsNamedAndLoadSaysWhy) {
    for (auto& fixture : fixtures_)
        if (fixture->Letter() == 'R')
            fixture->Errors = {{IOCTL_SCSI_PASS_THROUGH_DIRECT, ERROR_NOT_SUPPORTED},
                               {IOCTL_SCSI_GET_ADDRESS, ERROR_NOT_SUPPORTED},
                               {IOCTL_CDROM_READ_TOC, ERROR_INVALID_FUNCTION},
                               {IOCTL_CDROM_RAW_READ, ERROR_INVALID_FUNCTION}};
    Make();
    const std::wstring before = form->Caption();
    std::vector<std::wstring> drives, tracks, otherTracks;
    std::vector<std::wstring> boxesBeforeLoad;
    bool openAfterLoad = false;
    RunDialog([&](TLoadCDForm& d) {
        for (int i = 0; i < d.ComboBoxCDROM->Items()->Count(); ++i) drives.push_back(d.ComboBoxCDROM->Items()->Strings(i));
        tracks = Captions(d);
        boxesBeforeLoad = Texts(*script_);
        d.ListViewTracks->Items()->Item(0)->SetSelected(true);
        PumpMessages();
        ClickControl(d.ButtonLoad);
        PumpMessages();
        openAfterLoad = d.ModalResult() == mrNone && d.Visible();
        Select(d, DriveT);
        otherTracks = Captions(d);
    });
    EXPECT_EQ(drives, (std::vector<std::wstring>{L"CD-ROM 1 (R:) - Invalid function", L"CD-ROM 2", L"CD-ROM 3",
                                                 L"CD-ROM 4"}));
    EXPECT_EQ(tracks, (std::vector<std::wstring>{L"Track - 01", L"Track - 02", L"Track - 03"}));
    EXPECT_TRUE(boxesBeforeLoad.empty()) << testsupport::Narrow(boxesBeforeLoad.empty() ? L"" : boxesBeforeLoad[0]);
    EXPECT_EQ(Texts(*script_), (std::vector<std::wstring>{L"The tracks of drive R: cannot be loaded: the system has no "
                                                          L"CD control codes for it (Invalid function)."}));
    ASSERT_FALSE(script_->MessageBoxes().empty());
    EXPECT_EQ(script_->MessageBoxes()[0].Caption, Application->Title());
    EXPECT_EQ(script_->MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(openAfterLoad) << "Load closed the dialog";
    EXPECT_EQ(otherTracks, (std::vector<std::wstring>{L"Track - 02", L"Track - 03"})) << "another drive is listed";
    EXPECT_FALSE(form->FFileOpened);
    EXPECT_EQ(form->Caption(), before);
}

// A drive's tracks go into the list with its redraw off, turned on once
// after the last.
TEST_F(LoadCdTest, ADrivesTracksGoInWithTheListsRedrawOff) {
    Make();
    std::vector<std::string> seen;
    std::vector<std::wstring> tracks;
    RunDialog([&](TLoadCDForm& d) {
        TWndMethod previous = d.ListViewTracks->WindowProc();
        d.ListViewTracks->SetWindowProc([&](TMessage& m) {
            if (m.Msg == WM_SETREDRAW) seen.push_back(m.WParam ? "on" : "off");
            if (m.Msg == LVM_INSERTITEMW) seen.push_back("row");
            previous(m);
        });
        Select(d, DriveR);
        d.ListViewTracks->SetWindowProc(previous);
        tracks = Captions(d);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"off", "row", "row", "row", "on"}));
    EXPECT_EQ(tracks, (std::vector<std::wstring>{L"Track - 01", L"Track - 02", L"Track - 03"}));
}

TEST_F(LoadCdTest, LoadIsEnabledExactlyWithATrackAndCancelOpensNothing) {
    Make();
    const std::wstring before = form->Caption();
    std::vector<bool> enabled;
    RunDialog([&](TLoadCDForm& d) {
        PumpMessages();
        enabled.push_back(d.ActionLoad->Enabled());
        d.ListViewTracks->Items()->Item(1)->SetSelected(true);
        PumpMessages();
        enabled.push_back(d.ActionLoad->Enabled());
        d.ListViewTracks->ClearSelection();
        PumpMessages();
        enabled.push_back(d.ActionLoad->Enabled());
        d.ListViewTracks->Items()->Item(0)->SetSelected(true);
        ClickControl(d.ButtonCancel);
    });
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(form->FFileOpened);
    EXPECT_EQ(form->Caption(), before);
}

TEST_F(LoadCdTest, ADataDiscSaysSoOncePerRefreshWithAnEmptyList) {
    Make();
    std::vector<std::size_t> counts;
    RunDialog([&](TLoadCDForm& d) {
        Select(d, DriveS);
        counts.push_back(d.ListViewTracks->Items()->Count());
        ClickControl(d.ButtonRefresh);
        counts.push_back(d.ListViewTracks->Items()->Count());
    });
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(Texts(*script_), (std::vector<std::wstring>{NoAudioDisc, NoAudioDisc}));
    for (const TMessageBoxRecord& box : script_->MessageBoxes()) {
        EXPECT_EQ(box.Caption, Application->Title());
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONERROR));
    }
}

TEST_F(LoadCdTest, AnInsertedDiscIsListed) {
    Make();
    // The empty drive's folder gets the ".cda" files of drive R's disc, and
    // its fixture disc answers as R's does.
    auto cleanup = [] {
        for (int n = 1; n <= 3; ++n) DeleteFileW((L"U:\\Track0" + std::to_wstring(n) + L".cda").c_str());
    };
    cleanup();
    const TScopeGuard removeFiles(cleanup);
    TCdFixtureDiscData inserted = *CdFixtureDisc('R');
    inserted.Letter = 'U';
    std::vector<std::wstring> before, after;
    RunDialog([&](TLoadCDForm& d) {
        Select(d, DriveU);
        before = Captions(d);
        for (int n = 1; n <= 3; ++n) {
            const std::wstring name = L"Track0" + std::to_wstring(n) + L".cda";
            ASSERT_TRUE(CopyFileW((L"R:\\" + name).c_str(), (L"U:\\" + name).c_str(), FALSE)) << GetLastError();
        }
        fixtures_.push_back(InstallCdFixture(inserted));
        SendMessageW(d.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
        after = Captions(d);
    });
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(after, (std::vector<std::wstring>{L"Track - 01", L"Track - 02", L"Track - 03"}));
}

// ---------------------------------------------------------------------------
// Destruction under the heap checks
// ---------------------------------------------------------------------------

// A form whose report list holds items with data, owned beside the list as
// the dialog owns its tracks' items; its handlers read the data.
class TListedRowsForm : public TForm {
    AE_CLASS(TListedRowsForm, TForm)
public:
    explicit TListedRowsForm(TComponent* owner) : TForm(owner) {
        List = new TListView(this);
        List->SetParent(this);
        List->SetAlign(alClient);
        List->SetViewStyle(vsReport);
        List->SetRowSelect(true);
        List->SetMultiSelect(true);
        List->SetReadOnly(true);
        List->Columns()->Add()->SetCaption(L"Track");
        List->OnSelectItem = [this](TObject*, TListItem* item, bool) { seen += static_cast<TCDItem*>(item->Data())->Title; };
        List->OnChange = [this](TObject*) {
            if (TListItem* item = List->Selected()) seen += static_cast<TCDItem*>(item->Data())->Path;
        };
        for (int i = 0; i < 40; ++i) {
            rows.push_back(std::make_unique<TCDItem>(TCDItem{L"R:\\Track" + std::to_wstring(i) + L".cda",
                                                             L"Track - " + std::to_wstring(i)}));
            TListItem* item = List->Items()->Add();
            item->SetCaption(rows.back()->Title);
            item->SetData(rows.back().get());
        }
    }
    TListView* List;
    std::vector<std::unique_ptr<TCDItem>> rows;
    std::wstring seen;
};

// Runs only in the child of the next test, under Wine's heap checks.
TEST_F(LoadCdTest, DISABLED_ChildDestroysListsHoldingItemsWithData) {
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        // A list view with its window, some rows selected, freed with its form.
        TListedRowsForm* plain = TCustomForm::Make<TListedRowsForm>(nullptr);
        plain->Show();
        for (int i = 0; i < 40; i += 3) plain->List->Items()->Item(i)->SetSelected(true);
        plain->List->Items()->Item(7)->SetFocused(true);
        if (round % 2) plain->List->Items()->Delete(5);  // an item gone before the list
        PumpMessages();
        plain->Free();
        // The dialog itself with the first drive's tracks listed, one chosen.
        TLoadCDForm* dialog = TCustomForm::Make<TLoadCDForm>(nullptr);
        dialog->Show();
        ASSERT_TRUE(PumpUntil([&] { return dialog->ListViewTracks->Items()->Count() == 3; }));
        dialog->ListViewTracks->Items()->Item(round % 3)->SetSelected(true);
        PumpMessages();
        dialog->Free();
        PumpMessages();
    }
    EXPECT_TRUE(testsupport::HeapsValid());
}

TEST_F(LoadCdTest, ListsHoldingItemsWithDataAreFreedCleanlyAHundredTimes) {
    if (!testsupport::UnderWine()) GTEST_SKIP() << "Wine's heap checks";
    EXPECT_TRUE(testsupport::RunWithHeapChecks("LoadCdTest.DISABLED_ChildDestroysListsHoldingItemsWithData", 400))
        << "the child failed (a damaged heap, or its checks), or hung and was stopped";
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

TEST_F(LoadCdTest, TheChosenMatchsTitlesNameTheTracksAndTheOpenedDocument) {
    UseScenario("inexact");
    Make();
    peers::TPeerControl control("cddb");
    ASSERT_TRUE(control.Connected());
    const std::size_t requestsBefore = PeerRequests().size();
    std::vector<std::wstring> animation, titles, status;
    bool running = false, stopped = false;
    RunDialog([&](TLoadCDForm& d) {
        // The query's reply waits until the animation has turned once.
        ASSERT_EQ(control.Command("hold"), "ok");
        AnswerMatch(d, 1);
        PressLookup(d);
        running = d.LookupRunning() && d.LabelConnect->Visible();
        animation.push_back(d.ActionTunefold->Caption());
        PumpUntil([&] { return d.ActionTunefold->Caption() != animation.back(); }, 20000);
        animation.push_back(d.ActionTunefold->Caption());
        ASSERT_EQ(control.Command("release"), "ok");
        stopped = WaitLookupEnd(d);
        titles = Captions(d);
        status.push_back(d.LabelConnect->Caption());
        EXPECT_EQ(d.ActionTunefold->Caption(), L"Tunefold");
        EXPECT_FALSE(d.LabelConnect->Visible());
        d.ListViewTracks->Items()->Item(1)->SetSelected(true);
        PumpMessages();  // Load follows the selection when idle
        ClickControl(d.ButtonLoad);
    });
    EXPECT_TRUE(running);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(animation, (std::vector<std::wstring>{L"Tunefold", L"- Tunefold -"}));
    EXPECT_EQ(matchLines, (std::vector<std::wstring>{L"Near Artist / Near Title - misc", L"Some Artist / Some Title - rock"}));
    EXPECT_TRUE(matchFirstSelected);
    const std::vector<std::string> requests = PeerRequests();
    ASSERT_EQ(requests.size(), requestsBefore + 2);
    EXPECT_NE(requests[requestsBefore].find("cmd=cddb+query+"), std::string::npos) << requests[requestsBefore];
    EXPECT_NE(requests[requestsBefore + 1].find("cmd=cddb+read+rock+12025603&hello=vosslane+example%2Ecom+vosslane+2.0&proto=5"),
              std::string::npos)
        << requests[requestsBefore + 1];
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"First Song", L"Caf\u00e9 Song", L"Third Song"}));
    EXPECT_EQ(status, (std::vector<std::wstring>{L"Connected to Tunefold server, please wait ... \n\rStatus: entry read ..."}));
    EXPECT_TRUE(script_->MessageBoxes().empty()) << testsupport::Narrow(Texts(*script_).front());

    // The track opened in the editor under its title.
    ASSERT_TRUE(form->FFileOpened);
    EXPECT_EQ(form->FFileName, L"Caf\u00e9 Song");
    EXPECT_EQ(form->Caption(), L"Caf\u00e9 Song - " + Application->Title());
    auto& editor = dynamic_cast<TAudioEditor2&>(form->AudioEditor());
    EXPECT_TRUE(testaudio::Contents(editor.document()) == CdFixtureTrackSamples('R', 2)) << "not the second track's samples";
}

TEST_F(LoadCdTest, TitlesLandOnTheirOwnTracksOfADiscStartingWithData) {
    UseScenario("inexact");
    Make();
    std::vector<std::wstring> before, titles, paths;
    RunDialog([&](TLoadCDForm& d) {
        Select(d, DriveT);
        before = Captions(d);
        AnswerMatch(d, 1);
        PressLookup(d);
        WaitLookupEnd(d);
        titles = Captions(d);
        for (int i = 0; i < d.ListViewTracks->Items()->Count(); ++i)
            paths.push_back(static_cast<TCDItem*>(d.ListViewTracks->Items()->Item(i)->Data())->Path);
    });
    EXPECT_EQ(before, (std::vector<std::wstring>{L"Track - 02", L"Track - 03"}));
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Caf\u00e9 Song", L"Third Song"}));
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"T:\\Track02.cda", L"T:\\Track03.cda"}));
}

TEST_F(LoadCdTest, RefusingEveryMatchStopsTheLookupWithoutARead) {
    UseScenario("inexact");
    Make();
    const std::size_t requestsBefore = PeerRequests().size();
    std::vector<std::wstring> titles;
    bool stopped = false;
    RunDialog([&](TLoadCDForm& d) {
        AnswerMatch(d, -1);
        PressLookup(d);
        stopped = PumpUntil([&] { return matchShown == 1 && !d.LookupRunning(); }, 60000);
        peers::PumpFor(300);  // a read would have been sent by now
        titles = Captions(d);
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(PeerRequests().size(), requestsBefore + 1) << "a read was sent";
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Track - 01", L"Track - 02", L"Track - 03"}));
    EXPECT_TRUE(script_->MessageBoxes().empty());
}

// How a lookup that finds nothing or fails ends: the animation stops, and
// the message boxes the user sees.
struct FailureCase {
    const char* name;
    const char* kind;
    const char* scenario;
    bool answerMatch;   // the query names one match, taken with OK
    bool shortBound;    // the client's time bound shortened to 1.5 s
    std::vector<std::wstring> boxes;
};
std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.name; }

class LoadCdFailure : public LoadCdTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoadCdFailure, EndsWithItsMessageOnce) {
    const FailureCase& c = GetParam();
    UseScenario(c.scenario, c.kind);
    Make();
    bool stopped = false;
    std::vector<std::wstring> titles;
    RunDialog([&](TLoadCDForm& d) {
        if (c.shortBound) d.Cddb->RequestTimeBoundMs = 1500;
        if (c.answerMatch) AnswerMatch(d, 0);
        PressLookup(d);
        stopped = WaitLookupEnd(d);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        titles = Captions(d);
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Texts(*script_), c.boxes);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Track - 01", L"Track - 02", L"Track - 03"}));
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, LoadCdFailure,
    testing::Values(FailureCase{"NoMatch", "cddb", "nomatch", false, false, {}},
                    FailureCase{"ReadNotFound", "cddb", "notfound", true, false, {ReadFailed}},
                    FailureCase{"RefusedPort", "refused", "refused", false, false, {ServerFailed}},
                    FailureCase{"SilentServer", "cddb", "silent", false, true, {ServerFailed}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(LoadCdTest, TheServerAndTheHelloAddressComeFromTheSettings) {
    // By default: the public server over HTTP on port 80 at the CGI path,
    // and the program's own address in the hello (nothing is sent here).
    SetDefaultSettings();
    {
        TCddb cddb(nullptr);
        cddb.ServerAddr = cddb.ServerPort = "stale";
        UseCddbSettings(cddb);
        EXPECT_EQ(cddb.ServerAddr, "gnudb.gnudb.org");
        EXPECT_EQ(cddb.ServerPort, "80");
        EXPECT_EQ(cddb.ServerAdditionalAddr, "/~cddb/cddb.cgi");
        EXPECT_EQ(cddb.ServerType, HTTP);
        EXPECT_EQ(cddb.EmailUser, "vosslane@example.com");
        EXPECT_EQ(cddb.QueryUrl().rfind("http://gnudb.gnudb.org:80/~cddb/cddb.cgi?cmd=cddb+query+", 0), 0u)
            << cddb.QueryUrl();
    }
    // A user's server and address, read from the settings file.
    UseScenario("nomatch");
    SetSetting(L"CddbEmail", L"someone@example.org");
    Make();
    const std::size_t requestsBefore = PeerRequests().size();
    bool stopped = false;
    RunDialog([&](TLoadCDForm& d) {
        PressLookup(d);
        stopped = WaitLookupEnd(d);
    });
    EXPECT_TRUE(stopped);
    const std::vector<std::string> requests = PeerRequests();
    ASSERT_EQ(requests.size(), requestsBefore + 1);
    EXPECT_NE(requests.back().find("&hello=someone+example%2Eorg+vosslane+2.0&proto=5"), std::string::npos)
        << requests.back();
    EXPECT_TRUE(script_->MessageBoxes().empty());
}

TEST_F(LoadCdTest, ASecondPressDuringALookupSendsNoSecondQuery) {
    UseScenario("nomatch");
    Make();
    peers::TPeerControl control("cddb");
    ASSERT_TRUE(control.Connected());
    const std::size_t requestsBefore = PeerRequests().size();
    bool stopped = false;
    std::wstring status;
    RunDialog([&](TLoadCDForm& d) {
        ASSERT_EQ(control.Command("hold"), "ok");
        PressLookup(d);
        ASSERT_TRUE(PumpUntil([&] { return PeerRequests().size() == requestsBefore + 1; }, 20000));
        status = d.LabelConnect->Caption();
        PressLookup(d);
        // Time for a second query to reach the peer, were one sent.
        peers::PumpFor(200);
        ASSERT_EQ(control.Command("release"), "ok");
        stopped = WaitLookupEnd(d);
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(status, L"Connected to Tunefold server, please wait ... \n\rStatus: querying cd ...");
    EXPECT_EQ(PeerRequests().size(), requestsBefore + 1);
    EXPECT_TRUE(script_->MessageBoxes().empty());
}

TEST_F(LoadCdTest, AnEntryForAnotherDiscLeavesTheNewDrivesListAlone) {
    UseScenario("inexact");
    Make();
    peers::TPeerControl control("cddb");
    ASSERT_TRUE(control.Connected());
    const std::size_t requestsBefore = PeerRequests().size();
    std::vector<std::wstring> titles;
    RunDialog([&](TLoadCDForm& d) {
        // The read's reply is held until the other drive is listed.
        AnswerMatch(d, 1, [&] { EXPECT_EQ(control.Command("hold"), "ok"); });
        PressLookup(d);
        ASSERT_TRUE(PumpUntil([&] { return PeerRequests().size() == requestsBefore + 2; }, 60000));
        Select(d, DriveT);
        ASSERT_EQ(control.Command("release"), "ok");
        WaitLookupEnd(d);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        titles = Captions(d);
    });
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Track - 02", L"Track - 03"}));
    EXPECT_TRUE(script_->MessageBoxes().empty());
}

// ---------------------------------------------------------------------------
// Parts of the dialogs
// ---------------------------------------------------------------------------

TEST_F(LoadCdTest, TheAnimationTurnsThroughItsCaptions) {
    std::unique_ptr<TLoadCDForm, TObjectFree> d(TCustomForm::Make<TLoadCDForm>(nullptr));
    std::vector<std::wstring> seen;
    d->StartLookupAnimation();
    for (int i = 0; i < 6; ++i) {
        d->TimerTimer(d->Timer);
        seen.push_back(d->ActionTunefold->Caption());
    }
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"- Tunefold -", L"\\ Tunefold \\", L"| Tunefold |", L"/ Tunefold /",
                                               L"- Tunefold -", L"\\ Tunefold \\"}));
    d->ActionTunefold->SetCaption(L"Elsewhere");
    d->TimerTimer(d->Timer);
    EXPECT_EQ(d->ActionTunefold->Caption(), L"Elsewhere");
    d->StopLookupAnimation();
    EXPECT_EQ(d->ActionTunefold->Caption(), L"Tunefold");
    EXPECT_FALSE(d->Timer->Enabled());
}

TEST_F(LoadCdTest, MatchLinesAreDrawnCentredInTheirLinesWithTheSelectionColours) {
    std::unique_ptr<TMatchForm, TObjectFree> m(TCustomForm::Make<TMatchForm>(nullptr));
    m->LstMatches->Items()->Add(L"Some Artist / Some Title - rock");
    m->LstMatches->Items()->Add(L"Other Artist / Other Title - jazz");
    m->Show();
    PumpMessages();
    ASSERT_EQ(m->LstMatches->ItemIndex(), 0) << "the first line is not selected when shown";
    const TRect first = m->LstMatches->ItemRect(0), second = m->LstMatches->ItemRect(1);
    EXPECT_EQ(first.bottom - first.top, 24);
    EXPECT_EQ(second.top, first.bottom);
    const TWindowCapture shot = CaptureControl(m->LstMatches);
    // The list's window has a client edge: client point (x, y) is (x + dx, y + dy) of the picture.
    RECT window;
    GetWindowRect(m->LstMatches->Handle(), &window);
    POINT origin{0, 0};
    ClientToScreen(m->LstMatches->Handle(), &origin);
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    EXPECT_EQ(shot.Pixel(dx + 1, dy + first.top + 1), ColorToRGB(clHighlight));
    EXPECT_EQ(shot.Pixel(dx + 1, dy + second.top + 1), ColorToRGB(clWindow));
    // The text rows of each line: as far from its top as from its bottom
    // (inside the focus frame, which may edge the line).
    for (const auto& [rect, background] : {std::pair{first, ColorToRGB(clHighlight)}, std::pair{second, ColorToRGB(clWindow)}}) {
        int top = -1, bottom = -1;
        for (int y = rect.top + 1; y < rect.bottom - 1; ++y)
            for (int x = rect.left + 2; x < rect.right - 2; ++x)
                if (shot.Pixel(dx + x, dy + y) != background) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        ASSERT_GE(top, 0) << "no text drawn";
        EXPECT_LE(std::abs((top - rect.top) - (rect.bottom - 1 - bottom)), 3) << top << ".." << bottom;
    }
}

TEST(LoadCdTexts, TrackNamesGiveTheirCaptionAndNumber) {
    struct Case {
        const wchar_t* name;
        const wchar_t* suffix;
        int number;
    };
    const Case cases[] = {
        {L"Track01.cda", L"01", 1},   {L"Track99.cda", L"99", 99}, {L"Track00.cda", L"00", 0},
        {L"Track100.cda", L"00", 0},  {L"7.cda", L"7", 7},         {L".cda", L"", 0},
        {L"Intro.cda", L"ro", 0},     {L"Track1a.cda", L"1a", 0},  {L"Track05", L"05", 5},
        {L"a.b.Track12.cda", L"12", 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CdTrackSuffix(c.name), c.suffix) << testsupport::Narrow(c.name);
        EXPECT_EQ(CdTrackNumber(c.name), c.number) << testsupport::Narrow(c.name);
    }
}

TEST(LoadCdTexts, MatchLinesShowTitleAndCategory) {
    struct Case {
        const wchar_t* line;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"rock 12025603 Some Artist / Some Title", L"Some Artist / Some Title - rock"},
        {L"misc 12025604 X", L"X - misc"},
        {L"misc 12025604", L" - misc"},
        {L"misc 1202", L" - misc"},
        {L"nomatchblanks", L" - nomatchblank"},
        {L"x", L" - "},
        {L" 12025603 T", L"T - "},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchLineText(c.line), c.text) << testsupport::Narrow(c.line);
}

}  // namespace
