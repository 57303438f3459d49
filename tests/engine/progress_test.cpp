// Long operations: the order of their progress and end events on success and
// failure, and calls that arrive while one runs (the handlers pump messages).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/editor/audioeditor.h"
#include "tests/support/testaudio.h"

using testaudio::Contents;

namespace {

// Records the editor's events as text: "0", "1", ..., "100", "end", "position".
struct EventLog {
    // The handlers capture this, so the log must stay at one address and exist whenever the editor
    // can raise an event. Constructing it replaces the three handlers, so events raised earlier
    // are not recorded.
    explicit EventLog(TAudioEditor2& editor) {
        editor.OnBlockOperation = [this](int percent) {
            percents.push_back(percent);
            events.push_back(std::to_string(percent));
            // Called after the percentage is stored, so a hook that throws still leaves its own
            // value in the log: a cancel at 99 leaves "99" there before "end".
            if (onPercent) onPercent(percent);
        };
        editor.OnEndOperation = [this] { events.push_back("end"); };
        editor.OnChangePosition = [this] { events.push_back("position"); };
    }
    // Leaves onPercent in place; a test that wants no hook has to reset it separately.
    void Clear() {
        events.clear();
        percents.clear();
    }
    // One list for all three kinds of event, because their order relative to each other is what
    // the tests compare; percents repeats the numbers alone for arithmetic checks.
    std::vector<std::string> events;
    std::vector<int> percents;
    std::function<void(int)> onPercent;
};

// 103 entries: 0 to 100 is 101 percentages, then "end", and "position" only after it.
std::vector<std::string> SuccessfulRun() {
    std::vector<std::string> out;
    for (int p = 0; p <= 100; ++p) out.push_back(std::to_string(p));
    out.push_back("end");
    out.push_back("position");
    return out;
}

// A tone file of that many seconds in the scratch folder.
std::wstring ToneFile(const std::wstring& name, double seconds) {
    return testaudio::WriteToneFile(testaudio::ScratchFile(name), seconds);
}

struct LongCall {
    const char* name;
    std::function<void(TAudioEditor2&)> call;
    // Runs before the events that count, so whatever it raises must be kept out of the log by
    // attaching or clearing the log afterwards.
    std::function<void(TAudioEditor2&)> setup = nullptr;
};

std::vector<LongCall> LongCalls() {
    // Static, so the file is written once and the lambdas below can use it without capturing it,
    // even after this function has returned.
    static const std::wstring other = ToneFile(L"other.wav", 1.0);
    return {
        {"OpenFile", [](TAudioEditor2& e) { e.OpenFile(other, 0); }},
        {"SaveFile WAV", [](TAudioEditor2& e) { e.SaveFile(testaudio::ScratchFile(L"p.wav"), false, kFormatWav); }},
        {"SaveFile MP3", [](TAudioEditor2& e) { e.SaveFile(testaudio::ScratchFile(L"p.mp3"), false, kFormatMp3); }},
        {"SaveFile OGG", [](TAudioEditor2& e) { e.SaveFile(testaudio::ScratchFile(L"p.ogg"), false, kFormatOgg); }},
        {"ConvertFormat", [](TAudioEditor2& e) { e.ConvertFormat(22050, 1); }},
        {"MixFile", [](TAudioEditor2& e) { e.MixFile(50.0f, other, 50.0f); }},
        {"PasteMix", [](TAudioEditor2& e) { e.PasteMix(50.0f, 50.0f); },
         [](TAudioEditor2& e) {
             // PasteMix needs something copied first: frames 0 to 1000 of the open document.
             e.GetPosition().SetSelectionStart(0);
             e.GetPosition().SetSelectionEnd(1000);
             e.Copy();
         }},
        {"InsertFile", [](TAudioEditor2& e) { e.InsertFile(other); }},
    };
}

}  // namespace

TEST(Progress, EveryLongCallReportsEachPercentOnceThenEndsOnce) {
    const std::wstring document = ToneFile(L"document.wav", 2.0);
    for (const LongCall& c : LongCalls()) {
        SCOPED_TRACE(c.name);
        // A new editor for each call, so that no call starts from a document an earlier one
        // changed.
        TAudioEditor2 editor;
        editor.OpenFile(document, 0);
        if (c.setup) c.setup(editor);
        // Attached only after the open and the setup, whose own events would otherwise break the
        // exact comparison.
        EventLog log(editor);
        c.call(editor);
        EXPECT_EQ(log.events, SuccessfulRun());
    }
}

TEST(Progress, AFailedCallStopsEarlyAndStillEndsOnce) {
    const std::wstring broken = testaudio::ScratchFile(L"broken.wav");
    // Seven bytes, less than the 12 that a RIFF/WAVE header takes.
    testaudio::WriteBytes(broken, {'R', 'I', 'F', 'F', 1, 2, 3});
    const std::wstring truncatedMidway = testaudio::ScratchFile(L"no folder\\x.wav");
    const std::vector<LongCall> failing = {
        {"OpenFile of a broken file", [&](TAudioEditor2& e) { e.OpenFile(broken, 0); }},
        {"InsertFile of a broken file", [&](TAudioEditor2& e) { e.InsertFile(broken); }},
        {"SaveFile into a missing folder", [&](TAudioEditor2& e) { e.SaveFile(truncatedMidway, false, kFormatWav); }},
    };
    for (const LongCall& c : failing) {
        SCOPED_TRACE(c.name);
        TAudioEditor2 editor;
        editor.OpenFile(ToneFile(L"document.wav", 0.5), 0);
        EventLog log(editor);
        EXPECT_THROW(c.call(editor), EAudioError);
        // Fatal, since back() on an empty list is undefined. Two events of which one is "end" and
        // none is "position" leave at least one percentage for the last check.
        ASSERT_GE(log.events.size(), 2u);
        EXPECT_EQ(log.events.back(), "end");
        EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "end"), 1);
        EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "position"), 0);
        // Value i at index i means the count starts at 0 and neither skips nor repeats before the
        // failure.
        for (std::size_t i = 0; i < log.percents.size(); ++i) EXPECT_EQ(log.percents[i], static_cast<int>(i));
        EXPECT_LT(log.percents.back(), 100);
    }
}

TEST(Progress, AHandlerThatThrowsCancelsTheCallAndChangesNothing) {
    TAudioEditor2 editor;
    editor.OpenFile(ToneFile(L"document.wav", 1.0), 0);
    const SampleArray before = Contents(editor.document());
    EventLog log(editor);
    // All calls share one editor, so a change left behind by one cancelled call also shows up in
    // the checks of the next.
    for (const LongCall& c : LongCalls()) {
        SCOPED_TRACE(c.name);
        // The hook from the previous round would still throw at 99, so it is removed before the
        // setup; the log is cleared after the setup to drop its events.
        log.onPercent = nullptr;
        if (c.setup) c.setup(editor);
        log.Clear();
        log.onPercent = [](int percent) {
            // As late as possible before 100, when a call has the most work to discard.
            if (percent == 99) throw EAudioError(L"cancelled");
        };
        EXPECT_THROW(c.call(editor), EAudioError);
        EXPECT_EQ(log.events.back(), "end");
        EXPECT_EQ(Contents(editor.document()), before);
        // Checked besides the samples because ConvertFormat would change the rate to 22050.
        EXPECT_EQ(editor.GetFileInfo().GetSampleRate(), 44100);
        EXPECT_FALSE(editor.CanUndo());
    }
}

// While a long call runs, its progress handler pumps messages; any command
// that reaches the editor then is refused and changes nothing, and queries
// see the document as it was before the call.
TEST(Reentrancy, CallsDuringALongOperationAreRefused) {
    // The lengths differ, 44100 frames against 132300, so a length query tells which document
    // answers.
    const std::wstring document = ToneFile(L"document.wav", 1.0);
    const std::wstring other = ToneFile(L"longer.wav", 3.0);
    const std::vector<LongCall> intruders = {
        {"DeleteSelection", [](TAudioEditor2& e) { e.DeleteSelection(); }},
        {"Cut", [](TAudioEditor2& e) { e.Cut(); }},
        {"Paste", [](TAudioEditor2& e) { e.Paste(); }},
        {"Undo", [](TAudioEditor2& e) { e.Undo(); }},
        {"InsertSamples", [](TAudioEditor2& e) { e.InsertSamples({0.0f, 0.0f}); }},
        {"SetCursorPosition", [](TAudioEditor2& e) { e.GetPosition().SetCursorPosition(5); }},
        {"SetSelectionStart", [](TAudioEditor2& e) { e.GetPosition().SetSelectionStart(5); }},
        {"ApplySilence", [](TAudioEditor2& e) { e.GetTransform().ApplySilence(); }},
        {"AddMarker", [](TAudioEditor2& e) { e.GetMarkers().AddMarker(0, 0, L"m", L"Bookmark", 0, 0, 0, 0, 0); }},
        {"OpenFile", [&](TAudioEditor2& e) { e.OpenFile(other, 0); }},
        {"SaveFile", [](TAudioEditor2& e) { e.SaveFile(testaudio::ScratchFile(L"r.wav"), false, kFormatWav); }},
        {"ConvertFormat", [](TAudioEditor2& e) { e.ConvertFormat(8000, 1); }},
        {"NewFile", [](TAudioEditor2& e) { e.NewFile(8000, 1); }},
        {"CloseFile", [](TAudioEditor2& e) { e.CloseFile(); }},
        {"BeginCompoundEdit", [](TAudioEditor2& e) { e.BeginCompoundEdit(); }},
        {"SetWavFormat", [](TAudioEditor2& e) { e.GetFileFormat().SetWavFormat(8000, 1, 8); }},
    };
    TAudioEditor2 editor;
    editor.OpenFile(document, 0);
    // Gives DeleteSelection and Cut a range to act on and Paste 100 frames to insert, so they are
    // not refused merely for having nothing to do.
    editor.GetPosition().SetSelectionStart(100);
    editor.GetPosition().SetSelectionEnd(200);
    editor.Copy();
    EventLog log(editor);
    int refused = 0;
    // No document has this length, so the check below fails if 50 is never reported.
    std::int64_t lengthSeen = -1;
    log.onPercent = [&](int percent) {
        // One percentage only, so each intruder is tried once and the refusals can equal the size
        // of the list.
        if (percent != 50) return;
        lengthSeen = editor.GetPosition().GetLength();
        for (const LongCall& c : intruders) {
            // Only EAudioBusy counts as a refusal. Any other exception would leave the handler and
            // reach the outer OpenFile.
            try {
                c.call(editor);
                ADD_FAILURE() << c.name << " was not refused";
            } catch (const EAudioBusy&) {
                ++refused;
            }
        }
    };
    editor.OpenFile(other, 0);
    EXPECT_EQ(refused, static_cast<int>(intruders.size()));
    EXPECT_EQ(lengthSeen, 44100) << "queries answer from the document before the call";
    EXPECT_EQ(editor.GetPosition().GetLength(), 3 * 44100) << "the open itself completed";
    EXPECT_EQ(editor.GetMarkers().GetMarkerCount(), 0);
    EXPECT_FALSE(editor.CanUndo());
    // The refused OpenFile, SaveFile and ConvertFormat must not add an "end" of their own.
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "end"), 1);
    // After the call everything works again.
    editor.GetPosition().SetCursorPosition(10);
    // The 100 frames copied from the first document (200 - 100) are still there to paste after the
    // open, giving 132300 + 100 = 132400.
    editor.Paste();
    EXPECT_EQ(editor.GetPosition().GetLength(), 3 * 44100 + 100);
}
