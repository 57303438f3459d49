// The editor's document: editing, undo and redo, compound edits, the cursor
// and selection rules, channel selection, markers and conversions, driven
// through IAudioEditor2 as the program drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "engine/editor/audioeditor.h"
#include "tests/support/testaudio.h"

using testaudio::Contents;

namespace {

// A document of `frames` mono (or stereo) frames whose frame f holds f + 1
// thousandths (channel 1: its negative), opened from a float WAV file so that
// it starts without history.
void MakeRampDocument(TAudioEditor2& editor, std::int64_t frames, int channels = 1, int rate = 1000) {
    // Opening a file leaves no undo step, whereas filling a new document through InsertSamples
    // would add one and upset the tests that expect CanUndo to be false at the start. The same
    // scratch name is written afresh on each call.
    const std::wstring path = testaudio::ScratchFile(L"ramp.wav");
    testaudio::WriteWav(path, testaudio::WavEncoding::Float32, rate, channels,
                        testaudio::Ramp(channels, frames));
    // Frame f holding f + 1 means that zero never occurs in the ramp, so a zero found later can
    // only be silence put there by an edit.
    editor.OpenFile(path, 0);
}

// The document as frame numbers (f + 1 of the ramp, 0 for silence), channel 0.
std::vector<int> Frames(const TAudioEditor2& editor) {
    // The samples are interleaved, so a stereo document gives two values for each frame.
    const SampleArray data = Contents(editor.document());
    const int channels = editor.document().channels();
    std::vector<int> out;
    // Stepping by the channel count picks channel 0 of each frame. Multiplying by 1000 and
    // rounding removes the float error, so a stored 0.007f comes back as exactly 7 and the tests
    // can compare integers.
    for (std::size_t i = 0; i < data.size(); i += static_cast<std::size_t>(channels))
        out.push_back(static_cast<int>(std::lround(data[i] * 1000.0)));
    return out;
}

// Both ends are included. Since frame f holds f + 1, the half-open frame range [a, b) is written
// Range(a + 1, b): frames [2, 5) are Range(3, 5). A `from` above `to` gives an empty list.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// Puts the pieces end to end in the order given, so an expected document reads as the runs of
// original frames that an edit leaves, with inserted values between them.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Runs a script of editor commands: "sel a b", "cursor c", "cut", "copy",
// "paste", "delete", "undo", "redo", "begin", "end", "silence",
// "insert n" (n frames of the values 901, 902, ...).
void RunScript(TAudioEditor2& editor, const std::string& script) {
    // Words are split at white space, and each command reads its own operands from the same
    // stream, so a script needs no separators between commands.
    std::istringstream in(script);
    std::string word;
    auto& pos = editor.GetPosition();
    while (in >> word) {
        if (word == "sel") {
            std::int64_t a, b;
            in >> a >> b;
            // The start is set before the end because each setter may push the other bound. Going
            // from [0, 2) to "sel 7 10", the start at 7 carries the end to 7, and setting the end
            // to 10 then opens the range.
            pos.SetSelectionActive(true);
            pos.SetSelectionStart(a);
            pos.SetSelectionEnd(b);
        } else if (word == "cursor") {
            std::int64_t c;
            in >> c;
            // Leaving selection mode first drops any range, so a following paste or insert goes in
            // at the cursor instead of acting on an old selection.
            pos.SetSelectionActive(false);
            pos.SetCursorPosition(c);
        } else if (word == "cut") editor.Cut();
        else if (word == "copy") editor.Copy();
        else if (word == "paste") editor.Paste();
        else if (word == "delete") editor.DeleteSelection();
        else if (word == "undo") editor.Undo();
        else if (word == "redo") editor.Redo();
        else if (word == "begin") editor.BeginCompoundEdit();
        else if (word == "end") editor.EndCompoundEdit();
        else if (word == "silence") editor.GetTransform().ApplySilence();
        else if (word == "insert") {
            int n;
            in >> n;
            // One value per channel is added for each frame, with odd channels negated as in the
            // ramp, so the block holds whole frames whatever the channel count. "insert 2" in
            // stereo gives 0.901, -0.901, 0.902, -0.902. In a ten-frame document these values
            // can't be mistaken for ramp frames.
            SampleArray data;
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < editor.document().channels(); ++c)
                    data.push_back(static_cast<float>((c % 2 ? -1 : 1) * (901 + i) / 1000.0));
            editor.InsertSamples(data);
        } else {
            // FAIL() is a fatal assertion that returns from the function, which is why RunScript
            // returns void. The rest of the script is skipped, but the calling test goes on.
            FAIL() << "unknown script word " << word;
        }
    }
}

// One script run on the ten-frame ramp, with the audio, selection and history state it must leave.
// Without a selection, selStart and selEnd both give the cursor.
struct EditCase {
    const char* name;
    const char* script;
    std::vector<int> expected;
    std::int64_t selStart, selEnd;
    bool canUndo, canRedo;
};

}  // namespace

TEST(EditorEditing, ScriptsGiveTheExpectedAudioAndSelection) {
    // In "cut and paste later", cutting frames [2, 5) takes the values 3 to 5 and leaves 1 2 6 7 8
    // 9 10. Cursor 4 is then between 7 and 8, and the three pasted frames end up selected as [4,
    // 7). Positions in a script refer to the document as it stands at that word, not to the
    // opening one.
    const std::vector<EditCase> cases = {
        {"cut from the middle", "sel 2 5 cut", Join({Range(1, 2), Range(6, 10)}), 2, 2, true, false},
        {"cut and undo", "sel 2 5 cut undo", Range(1, 10), 2, 5, false, true},
        {"cut, undo, redo", "sel 2 5 cut undo redo", Join({Range(1, 2), Range(6, 10)}), 2, 2, true, false},
        {"cut and paste later", "sel 2 5 cut cursor 4 paste",
         Join({Range(1, 2), Range(6, 7), Range(3, 5), Range(8, 10)}), 4, 7, true, false},
        {"paste replaces the selection", "sel 0 2 copy sel 7 10 paste", Join({Range(1, 7), Range(1, 2)}), 7, 9,
         true, false},
        {"paste twice at the end", "sel 8 10 copy cursor 10 paste cursor 12 paste",
         Join({Range(1, 10), Range(9, 10), Range(9, 10)}), 12, 14, true, false},
        {"copy changes nothing", "sel 3 6 copy", Range(1, 10), 3, 6, false, false},
        {"delete the end", "sel 8 10 delete", Range(1, 8), 8, 8, true, false},
        {"delete with nothing selected", "cursor 4 delete", Range(1, 10), 4, 4, false, false},
        {"two deletes undone one by one", "sel 0 2 delete sel 0 2 delete undo", Range(3, 10), 0, 2, true, true},
        {"undo to the start, redo to the end", "sel 0 2 delete sel 0 2 delete undo undo redo redo", Range(5, 10),
         0, 0, true, false},
        {"a new edit drops the redo steps", "sel 0 2 delete undo sel 9 10 delete", Range(1, 9), 9, 9, true,
         false},
        {"insert at the cursor selects the insert", "cursor 3 insert 2", Join({Range(1, 3), {901, 902}, Range(4, 10)}),
         3, 5, true, false},
        {"insert keeps a selection's audio", "sel 2 4 insert 1", Join({Range(1, 2), {901}, Range(3, 10)}), 2, 3,
         true, false},
        {"silence the selection", "sel 1 3 silence", Join({{1, 0, 0}, Range(4, 10)}), 1, 3, true, false},
        {"silence and undo", "sel 1 3 silence undo", Range(1, 10), 1, 3, false, true},
        {"compound edit is one step", "begin sel 0 2 delete cursor 3 insert 1 end undo", Range(1, 10), 0, 0,
         false, true},
        {"compound edit redone as one step", "begin sel 0 2 delete cursor 3 insert 1 end undo redo",
         Join({Range(3, 5), {901}, Range(6, 10)}), 3, 4, true, false},
        {"nested brackets close at the outermost end", "begin begin sel 0 1 delete end sel 0 1 delete end undo",
         Range(1, 10), 0, 0, false, true},
        {"undo inside a bracket closes it first", "begin sel 0 1 delete sel 0 1 delete undo", Range(1, 10), 0, 0,
         false, true},
    };
    // Each case gets its own editor, so neither history nor selection carries over from one row to
    // the next.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        TAudioEditor2 editor;
        MakeRampDocument(editor, 10);
        RunScript(editor, c.script);
        EXPECT_EQ(Frames(editor), c.expected);
        // The selection is part of the edit's result: a delete collapses it to the cut point,
        // while a paste or insert selects the new audio. Undo gives back the selection from before
        // the step, which for a compound edit is the one held when the bracket opened, hence 0, 0
        // in those rows.
        EXPECT_EQ(editor.GetPosition().GetSelectionStart(), c.selStart);
        EXPECT_EQ(editor.GetPosition().GetSelectionEnd(), c.selEnd);
        EXPECT_EQ(editor.CanUndo(), c.canUndo);
        EXPECT_EQ(editor.CanRedo(), c.canRedo);
    }
}

// Checks that positions count frames and not single samples: a cut that counted samples would
// separate the two channels or swap them.
TEST(EditorEditing, StereoFramesStayTogether) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 6, 2);
    // Cutting frames [1, 3) leaves 1 4 5 6. Pasting at cursor 2 puts the values 2 and 3 between 4
    // and 5.
    RunScript(editor, "sel 1 3 cut cursor 2 paste");
    const SampleArray data = Contents(editor.document());
    const std::vector<int> order = {1, 4, 2, 3, 5, 6};
    // This is an ASSERT because the loop below indexes up to data[11] and would read past the end
    // of a shorter result.
    ASSERT_EQ(data.size(), 12u);
    for (std::size_t f = 0; f < order.size(); ++f) {
        EXPECT_FLOAT_EQ(data[2 * f], order[f] / 1000.0f) << "frame " << f;
        EXPECT_FLOAT_EQ(data[2 * f + 1], -order[f] / 1000.0f) << "frame " << f;
    }
}

// Long documents cross many blocks: every edit is checked against a plain
// array doing the same.
TEST(EditorEditing, RandomEditsOnALongDocumentMatchAPlainArray) {
    TAudioEditor2 editor;
    // The largest value, 300000 thousandths, is stored as 300.0f. Floats of that size are about
    // 0.00003 apart, so Frames still rounds each sample to the right integer.
    const std::int64_t frames = 300000;  // about nine blocks
    MakeRampDocument(editor, frames, 1, 44100);
    std::vector<int> model = Range(1, static_cast<int>(frames));
    // Holds the model after each step, with the opening document at index 0. The last `undone`
    // entries are the steps undone so far, so the current state is history[size - 1 - undone].
    std::vector<std::vector<int>> history = {model};
    std::vector<int> clipboard;
    // The fixed seed gives the same edits on each run, so a failure reported at some step can be
    // repeated.
    std::uint32_t seed = 12345;
    auto next = [&](std::int64_t n) {
        // The unsigned arithmetic wraps by design. The low bits of such a generator repeat after
        // short periods, so they are shifted out before the remainder is taken. The result is in
        // [0, n), and the max keeps the divisor from being zero.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int64_t>((seed >> 8) % static_cast<std::uint32_t>(std::max<std::int64_t>(1, n)));
    };
    std::size_t undone = 0;
    for (int step = 0; step < 60; ++step) {
        const std::int64_t length = static_cast<std::int64_t>(model.size());
        // The start can be anywhere from 0 to the length, the end position included. The range is
        // up to 40000 frames long, so it may reach across block borders, and it is cut off at the
        // end of the document.
        const std::int64_t a = next(length + 1), b = std::min(length, a + next(40000) + 1);
        switch (next(4)) {
        case 0:  // cut
            RunScript(editor, "sel " + std::to_string(a) + " " + std::to_string(b) + " cut");
            clipboard.assign(model.begin() + a, model.begin() + b);
            model.erase(model.begin() + a, model.begin() + b);
            break;
        case 1:  // paste at a cursor
            // Pasting an empty clipboard raises, so the step is skipped. `continue` also passes
            // over the history update below, which must run only for steps that edit the audio.
            if (clipboard.empty()) continue;
            RunScript(editor, "cursor " + std::to_string(a) + " paste");
            model.insert(model.begin() + a, clipboard.begin(), clipboard.end());
            break;
        case 2:  // copy, then paste over another range
            RunScript(editor, "sel " + std::to_string(a) + " " + std::to_string(b) + " copy");
            clipboard.assign(model.begin() + a, model.begin() + b);
            // A copy leaves the audio alone and makes no undo step, so the history must not grow
            // here.
            continue;
        default:  // undo one step (the model's history pops)
            // Only the opening document is left when one entry remains that isn't undone, and Undo
            // raises when there is nothing to take back.
            if (history.size() - undone <= 1) continue;
            editor.Undo();
            ++undone;
            // `undone` is raised first, so the index already points at the state before the undone
            // step. With five entries and one undone, it is history[3].
            model = history[history.size() - 1 - undone];
            ASSERT_EQ(Frames(editor), model) << "after undo at step " << step;
            continue;
        }
        // A new edit drops the redo steps, so the model forgets its undone states before adding
        // the new one. With five entries of which two are undone, the list shrinks to three and
        // the new state becomes the fourth.
        history.resize(history.size() - undone);
        undone = 0;
        history.push_back(model);
        ASSERT_EQ(Frames(editor), model) << "after step " << step;
    }
    while (editor.CanUndo()) editor.Undo();
    // Undoing all that is left must end at the opening ramp, which shows that none of the edits
    // damaged the audio kept for earlier steps.
    EXPECT_EQ(Frames(editor), Range(1, static_cast<int>(frames)));
}

TEST(EditorEditing, FailedEditInsideACompoundEditRollsTheWholeBracketBack) {
    // A way to make an edit raise while a compound edit is open. The two rows fail in different
    // calls, InsertSamples and an effect, and both must roll back the bracket.
    struct Failure {
        const char* name;
        std::function<void(TAudioEditor2&)> fail;
    };
    const Failure failures[] = {
        {"a partial frame", [](TAudioEditor2& e) { e.InsertSamples(SampleArray(3, 0.0f)); }},
        {"no channel enabled",
         [](TAudioEditor2& e) {
             // Channels are numbered from 1, and SetChannelEnabled acts on the channel last
             // selected, so each one is selected first.
             for (int ch : {1, 2}) {
                 e.GetChannel().SelectChannel(ch);
                 e.GetChannel().SetChannelEnabled(false);
             }
             e.GetTransform().ApplySilence();
         }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        TAudioEditor2 editor;
        MakeRampDocument(editor, 10, 2);
        RunScript(editor, "sel 0 1 delete");  // an earlier step that must survive
        editor.BeginCompoundEdit();
        // This edit succeeds inside the bracket, leaving 5 to 10 of the values 2 to 10, so there
        // is something to roll back when the next call raises.
        RunScript(editor, "sel 0 3 delete");
        EXPECT_THROW(f.fail(editor), EAudioError);
        EXPECT_EQ(Frames(editor), Range(2, 10)) << "the bracket's delete is rolled back";
        editor.EndCompoundEdit();  // harmless: the rollback closed the bracket
        // The rolled-back edits must not be offered for Redo, as they would be if the bracket had
        // been closed and undone in the usual way.
        EXPECT_FALSE(editor.CanRedo());
        editor.Undo();
        EXPECT_EQ(Frames(editor), Range(1, 10)) << "the step before the bracket stays undoable";
        EXPECT_FALSE(editor.CanUndo());
    }
}

TEST(EditorEditing, GetSamplesReadsFromTheSelectionStartUpToTheEnd) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 10, 2);
    editor.GetPosition().SetSelectionStart(7);
    // The count is in frames and is cut short at the end of the document: from frame 7 of 10 there
    // are three frames left, so six values in stereo.
    const SampleArray data = editor.GetSamples(100);
    ASSERT_EQ(data.size(), 6u);
    EXPECT_FLOAT_EQ(data[0], 0.008f);
    EXPECT_FLOAT_EQ(data[1], -0.008f);
    EXPECT_TRUE(editor.GetSamples(0).empty());
    EXPECT_TRUE(editor.GetSamples(-5).empty());
}

TEST(EditorEditing, GetSamplesFromReadsFromAGivenPositionClampedToTheDocument) {
    TAudioEditor2 editor;
    EXPECT_TRUE(editor.GetSamplesFrom(0, 10).empty()) << "no document";
    MakeRampDocument(editor, 10, 2);
    // The selection is put away from the positions read below, so a result that depended on it
    // would show, and the last check can tell whether it moved.
    editor.GetPosition().SetSelectionStart(7);
    struct Case {
        std::int64_t position, count;
        std::size_t values;
        float first;
    };
    // A position below 0 is raised to 0 without shortening the count, so (-4, 1) still gives frame
    // 0. From 8, only two of the 100 frames asked for exist, which makes four values. A position
    // at or past the end gives an empty array and no error.
    for (const Case& c : {Case{2, 3, 6, 0.003f}, Case{8, 100, 4, 0.009f}, Case{-4, 1, 2, 0.001f},
                          Case{10, 5, 0, 0.0f}, Case{50, 5, 0, 0.0f}, Case{3, 0, 0, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.position << ", " << c.count);
        const SampleArray data = editor.GetSamplesFrom(c.position, c.count);
        ASSERT_EQ(data.size(), c.values);
        if (!data.empty()) {
            EXPECT_FLOAT_EQ(data[0], c.first);
            EXPECT_FLOAT_EQ(data[1], -c.first);
        }
    }
    EXPECT_EQ(editor.GetPosition().GetSelectionStart(), 7) << "the selection stays";
}

TEST(EditorEditing, InsertSamplesRefusesAPartialFrame) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 4, 2);
    // Three values can't be divided into stereo frames, so the whole call is refused and none of
    // them is inserted.
    EXPECT_THROW(editor.InsertSamples(SampleArray(3, 0.1f)), EAudioError);
    EXPECT_EQ(editor.GetPosition().GetLength(), 4);
    EXPECT_FALSE(editor.CanUndo() && editor.GetPosition().GetLength() != 4);
}

TEST(EditorEditing, PasteOfAnEmptyClipboardAndEditsWithoutADocumentRaise) {
    TAudioEditor2 editor;
    // The editor has no document yet, and edits must raise rather than create one.
    EXPECT_THROW(editor.DeleteSelection(), EAudioError);
    EXPECT_THROW(editor.InsertSamples({0.1f}), EAudioError);
    MakeRampDocument(editor, 4);
    EXPECT_THROW(editor.Paste(), EAudioError);
    // Opening the file left no history, so there is nothing to undo.
    EXPECT_THROW(editor.Undo(), EAudioError);
    // The rate and the channel count are each refused in turn, and the refusal must come before
    // the open document is given up, as the length check below shows.
    EXPECT_THROW(editor.NewFile(500, 1), EAudioError);
    EXPECT_THROW(editor.NewFile(44100, 9), EAudioError);
    EXPECT_EQ(editor.GetPosition().GetLength(), 4) << "refused calls change nothing";
}

// The cursor rule: with no selection start and end equal the cursor; after a
// selection is made the cursor stands at its start. The main window's Trim
// Start and Trim End compute their ranges from it.
TEST(EditorSelection, CursorStandsAtTheSelectionStart) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 10);
    auto& pos = editor.GetPosition();
    // The cursor is set without a selection, so both bounds must move with it.
    pos.SetCursorPosition(6);
    EXPECT_EQ(pos.GetSelectionStart(), 6);
    EXPECT_EQ(pos.GetSelectionEnd(), 6);
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(4);
    pos.SetSelectionEnd(7);
    EXPECT_EQ(pos.GetCursorPosition(), 4);
    pos.SetSelectionStart(8);  // past the end: the end follows
    EXPECT_EQ(pos.GetSelectionEnd(), 8);
    EXPECT_EQ(pos.GetCursorPosition(), 8);
    pos.SetSelectionEnd(2);  // before the start: the start follows
    EXPECT_EQ(pos.GetSelectionStart(), 2);
    EXPECT_EQ(pos.GetCursorPosition(), 2);
    pos.SetSelectionEnd(99);  // clamped to the length
    EXPECT_EQ(pos.GetSelectionEnd(), 10);
    pos.SetSelectionActive(false);  // cursor mode drops the range
    EXPECT_EQ(pos.GetSelectionStart(), 2);
    EXPECT_EQ(pos.GetSelectionEnd(), 2);
    pos.SetCursorPosition(-3);
    EXPECT_EQ(pos.GetCursorPosition(), 0);
}

TEST(EditorSelection, TrimStartAndTrimEndKeepTheRestAsTheWindowComputesThem) {
    // `start` chooses which side of the document goes. `expected` holds the frames that remain of
    // 1 to 10.
    struct Trim {
        const char* name;
        bool start;
        std::vector<int> expected;
    };
    for (const Trim& t : {Trim{"trim start", true, Range(7, 10)}, Trim{"trim end", false, Range(1, 6)}}) {
        SCOPED_TRACE(t.name);
        TAudioEditor2 editor;
        MakeRampDocument(editor, 10);
        auto& pos = editor.GetPosition();
        pos.SetSelectionActive(true);
        pos.SetSelectionStart(4);
        // The three values are read before anything is set because the setters below move both the
        // bounds and the cursor. Here c is 4 and e - s is 2, so c + (e - s) is 6, the end of the
        // selection. This holds only while the cursor stands at the selection start.
        pos.SetSelectionEnd(6);
        // Select To Start / Select To End: end, start and cursor read first.
        const std::int64_t e = pos.GetSelectionEnd(), s = pos.GetSelectionStart(), c = pos.GetCursorPosition();
        pos.SetSelectionActive(true);
        if (t.start) {
            // Selects [0, 6), so deleting it keeps the values 7 to 10.
            pos.SetSelectionStart(0);
            pos.SetSelectionEnd(c + (e - s));
        } else {
            // Selects [6, 10), so deleting it keeps the values 1 to 6. The length is asked for
            // before the delete shortens the document.
            pos.SetSelectionStart(c + (e - s));
            pos.SetSelectionEnd(pos.GetLength());
        }
        editor.DeleteSelection();
        EXPECT_EQ(Frames(editor), t.expected);
    }
}

TEST(EditorSelection, PositionEventFollowsEveryChange) {
    TAudioEditor2 editor;
    int events = 0;
    editor.OnChangePosition = [&] { ++events; };
    MakeRampDocument(editor, 10);
    // Opening the document may raise the event too, so the count starts again from a known point.
    events = 0;
    editor.GetPosition().SetCursorPosition(3);
    EXPECT_EQ(events, 1);
    RunScript(editor, "sel 1 2 delete undo");
    // The one event from above plus five more: "sel" makes three position calls, and the delete
    // and the undo add one each.
    EXPECT_EQ(events, 6);
}

TEST(EditorChannels, EffectsChangeOnlyTheEnabledChannels) {
    // `left` and `right` say which channels are enabled, and the other two fields say which of
    // them must come out silent in the selected frames.
    struct ChannelCase {
        const char* name;
        bool left, right;
        bool leftSilent, rightSilent;
    };
    for (const ChannelCase& c : {ChannelCase{"left", true, false, true, false},
                                 ChannelCase{"right", false, true, false, true},
                                 ChannelCase{"both", true, true, true, true}}) {
        SCOPED_TRACE(c.name);
        TAudioEditor2 editor;
        MakeRampDocument(editor, 4, 2);
        editor.GetChannel().SelectChannel(1);
        editor.GetChannel().SetChannelEnabled(c.left);
        editor.GetChannel().SelectChannel(2);
        editor.GetChannel().SetChannelEnabled(c.right);
        RunScript(editor, "sel 1 3 silence");
        const SampleArray data = Contents(editor.document());
        for (int f = 0; f < 4; ++f) {
            // The selection is [1, 3), so frames 0 and 3 must keep their audio. The ramp holds no
            // zero of its own, so a comparison with 0.0f is enough to tell silenced samples from
            // untouched ones.
            const bool inside = f >= 1 && f < 3;
            EXPECT_EQ(data[static_cast<std::size_t>(2 * f)] == 0.0f, inside && c.leftSilent) << "left " << f;
            EXPECT_EQ(data[static_cast<std::size_t>(2 * f + 1)] == 0.0f, inside && c.rightSilent) << "right " << f;
        }
    }
}

TEST(EditorChannels, NoEnabledChannelRefusesEffectsAndCutStillTakesBoth) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 4, 2);
    for (int ch : {1, 2}) {
        editor.GetChannel().SelectChannel(ch);
        editor.GetChannel().SetChannelEnabled(false);
    }
    RunScript(editor, "sel 1 3");
    // With no channel enabled the effect raises, and it must not leave an empty undo step behind.
    EXPECT_THROW(editor.GetTransform().ApplySilence(), EAudioError);
    EXPECT_FALSE(editor.CanUndo());
    // Removing frames from only one channel would put the two out of step, so Cut ignores the
    // channel choice and takes whole frames. Frames 0 and 3 remain, with the values 1 and 4.
    editor.Cut();
    EXPECT_EQ(editor.GetPosition().GetLength(), 2);
    EXPECT_EQ(Contents(editor.document()), (SampleArray{0.001f, -0.001f, 0.004f, -0.004f}));
}

TEST(EditorMarkers, DeletingRenumbersTheLaterMarkers) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 1000);
    auto& m = editor.GetMarkers();
    m.AddMarker(10, 0, L"A", L"Bookmark", 0, 0, 0, 0, 0);
    m.AddMarker(20, 30, L"B", L"Region", 0, 0, 0, 0, 0);
    m.AddMarker(40, 0, L"C", L"Bookmark", 0, 0, 0, 0, 0);
    m.AddMarker(900, 500, L"D", L"Region", 0, 0, 0, 0, 0);
    ASSERT_EQ(m.GetMarkerCount(), 4);
    // The marker was added at 900 with length 500. In a 1000-frame document only 100 frames are
    // left from there, and that is the length kept.
    m.SetCurrentMarker(4);
    EXPECT_EQ(m.GetMarkerLength(), 100) << "a region is clamped to the document";
    m.SetCurrentMarker(2);
    EXPECT_EQ(m.GetMarkerName(), L"B");
    EXPECT_EQ(m.GetMarkerPosition(), 20);
    EXPECT_EQ(m.GetMarkerLength(), 30);
    // B goes, so C and D move down from numbers 3 and 4 to 2 and 3. The current number becomes 0,
    // meaning none, instead of passing to the marker that takes over the freed number.
    m.DeleteCurrentMarker();
    EXPECT_EQ(m.GetMarkerCount(), 3);
    EXPECT_EQ(m.GetCurrentMarkerNumber(), 0);
    EXPECT_THROW(m.GetMarkerName(), EAudioError) << "no marker is current after a delete";
    const std::vector<std::pair<int, std::wstring>> expected = {{1, L"A"}, {2, L"C"}, {3, L"D"}};
    for (const auto& [number, name] : expected) {
        m.SetCurrentMarker(number);
        EXPECT_EQ(m.GetMarkerName(), name) << "marker " << number;
        EXPECT_EQ(m.GetCurrentMarkerNumber(), number);
    }
    // Valid numbers run from 1 to the count, which is now 3, so 4 was valid before the delete and
    // is refused after it.
    EXPECT_THROW(m.SetCurrentMarker(0), EAudioError);
    EXPECT_THROW(m.SetCurrentMarker(4), EAudioError);
}

TEST(EditorMarkers, RenamingTheCurrentMarkerIsNoStepAndNeedsOne) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 1000);
    auto& m = editor.GetMarkers();
    m.AddMarker(10, 0, L"A", L"Bookmark", 0, 0, 0, 0, 0);
    m.AddMarker(20, 30, L"B", L"Region", 0, 0, 0, 0, 0);
    // Adding a marker doesn't make it current, so there is still nothing to rename here.
    EXPECT_THROW(m.SetMarkerName(L"none current"), EAudioError);
    m.SetCurrentMarker(2);
    m.SetMarkerName(L"Chorus");
    EXPECT_EQ(m.GetMarkerName(), L"Chorus");
    // The position and length are read again to show that renaming replaces only the name.
    EXPECT_EQ(m.GetMarkerPosition(), 20);
    EXPECT_EQ(m.GetMarkerLength(), 30);
    m.SetCurrentMarker(1);
    EXPECT_EQ(m.GetMarkerName(), L"A");
    // An undo of audio leaves the new name.
    const bool couldUndo = editor.CanUndo();
    RunScript(editor, "sel 0 5 delete undo");
    // The delete adds a step and the undo takes it away, so CanUndo is back to what it was before.
    EXPECT_EQ(editor.CanUndo(), couldUndo);
    m.SetCurrentMarker(2);
    EXPECT_EQ(m.GetMarkerName(), L"Chorus");
}

TEST(EditorMarkers, MarkersStayWhenAudioIsEditedAndUndone) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 1000);
    editor.GetMarkers().AddMarker(500, 0, L"M", L"Bookmark", 0, 0, 0, 0, 0);
    // The delete moves the marker from 500 to 400, and the undo must bring it back to 500.
    RunScript(editor, "sel 0 100 delete undo");
    editor.GetMarkers().SetCurrentMarker(1);
    EXPECT_EQ(editor.GetMarkers().GetMarkerPosition(), 500);
    EXPECT_EQ(editor.GetMarkers().GetMarkerCount(), 1);
}

namespace {

// Where one marker stands.
struct MarkerSpot {
    std::int64_t position, length;
    // Lets EXPECT_EQ compare whole lists of places at once.
    bool operator==(const MarkerSpot&) const = default;
};

// Googletest finds this operator through the namespace of MarkerSpot and uses it to print a failed
// comparison as (position, length) pairs rather than raw bytes.
std::ostream& operator<<(std::ostream& out, const MarkerSpot& s) {
    return out << "(" << s.position << ", " << s.length << ")";
}

using MarkerSpots = std::vector<MarkerSpot>;

// Every marker in number order, read as the list windows read them.
MarkerSpots SpotsOf(TAudioEditor2& editor) {
    auto& m = editor.GetMarkers();
    MarkerSpots spots;
    for (int n = 1; n <= m.GetMarkerCount(); ++n) {
        // A marker can be read only while it is current, so this moves the editor's current marker
        // and leaves the last one selected. A test that depends on the current marker must set it
        // again afterwards.
        m.SetCurrentMarker(n);
        spots.push_back({m.GetMarkerPosition(), m.GetMarkerLength()});
    }
    return spots;
}

// Like SpotsOf, this changes the current marker as it reads. Comparing names beside places shows
// that markers keep their numbers, since two swapped markers could have matching places.
std::vector<std::wstring> MarkerNamesOf(TAudioEditor2& editor) {
    auto& m = editor.GetMarkers();
    std::vector<std::wstring> names;
    for (int n = 1; n <= m.GetMarkerCount(); ++n) {
        m.SetCurrentMarker(n);
        names.push_back(m.GetMarkerName());
    }
    return names;
}

// The markers of the rule's table on a 1000-frame document, placed around
// the frames [300, 400) that most edits change (or 300, where they insert).
struct NamedSpot {
    const wchar_t* name;
    MarkerSpot spot;
};
// The order is a contract: expected lists below are matched to it entry by entry, and one of them
// has a fixed size of 13. The entries are deliberately not sorted by position, so a marker list
// that sorted itself would fail the comparisons. A length of 0 marks a bookmark.
const NamedSpot kRuleMarkers[] = {
    {L"bookmark before", {100, 0}},       {L"bookmark at the start", {300, 0}},
    {L"bookmark inside", {350, 0}},       {L"bookmark after", {600, 0}},
    {L"bookmark at the end", {1000, 0}},  {L"region before", {50, 100}},
    {L"region over the start", {250, 100}}, {L"region over the end", {380, 70}},
    {L"region around", {200, 500}},       {L"region inside", {320, 20}},
    {L"region ending at 300", {100, 200}}, {L"region to the end", {900, 100}},
    {L"region ending at 400", {340, 60}},
};

void AddRuleMarkers(TAudioEditor2& editor) {
    for (const NamedSpot& m : kRuleMarkers)
        editor.GetMarkers().AddMarker(m.spot.position, m.spot.length, m.name,
                                      m.spot.length ? L"Region" : L"Bookmark", 0, 0, 0, 0, 0);
}

// The places as they were added, which is what Undo must bring back.
MarkerSpots RuleMarkerSpots() {
    MarkerSpots spots;
    for (const NamedSpot& m : kRuleMarkers) spots.push_back(m.spot);
    return spots;
}

std::vector<std::wstring> RuleMarkerNames() {
    std::vector<std::wstring> names;
    for (const NamedSpot& m : kRuleMarkers) names.push_back(m.name);
    return names;
}

}  // namespace

// One row per edit: the change it makes and where each marker of
// kRuleMarkers (in that order) stands afterwards; Undo must give back the
// places before, Redo the places after, exactly, and no marker is lost or
// renumbered on the way.
TEST(EditorMarkers, MarkersFollowEditsUndoAndRedo) {
    // Deleting [300, 400) (m = 0).
    const MarkerSpots deleted = {{100, 0}, {300, 0}, {300, 0}, {500, 0},   {900, 0},   {50, 100},
                                 {250, 50}, {300, 50}, {200, 400}, {300, 0}, {100, 200}, {800, 100}, {300, 0}};
    // Inserting 50 frames at 300 (n = 0).
    const MarkerSpots inserted = {{100, 0},   {350, 0},   {400, 0},   {650, 0},  {1050, 0},  {50, 100},
                                  {250, 150}, {430, 70}, {200, 550}, {370, 20}, {100, 200}, {950, 100}, {390, 60}};
    // Replacing [300, 400) by 50 frames.
    const MarkerSpots shrunk = {{100, 0},   {300, 0},   {300, 0},   {550, 0}, {950, 0},   {50, 100},
                                {250, 50}, {300, 100}, {200, 450}, {300, 0}, {100, 200}, {850, 100}, {300, 0}};
    // The file has the document's rate of 1000 Hz and 50 frames, so inserting it adds exactly 50
    // frames without any rate conversion.
    const std::wstring file = testaudio::ScratchFile(L"fifty.wav");
    testaudio::WriteWav(file, testaudio::WavEncoding::Float32, 1000, 1, testaudio::Ramp(1, 50));
    // `after` lists the places in the order of kRuleMarkers. `length` is checked separately, so
    // that a wrong amount of audio isn't mistaken for a wrong marker rule.
    struct Row {
        const char* name;
        std::function<void(TAudioEditor2&)> edit;
        std::int64_t length;  // of the document afterwards
        MarkerSpots after;
    };
    // When [300, 400) becomes n frames, a start inside goes to 300, and one at 400 or later moves
    // by n - 100. A region's end inside, or at 400 exactly, goes to 300, and a later end moves by
    // n - 100. So with n = 50 the region {380, 70} gets start 300 and end 450 - 50 = 400, which is
    // {300, 100}. With a plain insert at 300, a bookmark at 300 moves on, but a region ending
    // there doesn't grow.
    const Row rows[] = {
        {"delete [300, 400)", [](TAudioEditor2& e) { RunScript(e, "sel 300 400 delete"); }, 900, deleted},
        {"cut [300, 400)", [](TAudioEditor2& e) { RunScript(e, "sel 300 400 cut"); }, 900, deleted},
        {"paste 50 frames at 300", [](TAudioEditor2& e) { RunScript(e, "sel 900 950 copy cursor 300 paste"); },
         1050, inserted},
        {"insert 50 ms of silence at 300",
         [](TAudioEditor2& e) {
             RunScript(e, "cursor 300");
             e.GetTransform().InsertSilence(50);
         },
         1050, inserted},
        {"insert a file of 50 frames at 300",
         [&](TAudioEditor2& e) {
             RunScript(e, "cursor 300");
             e.InsertFile(file);
         },
         1050, inserted},
        {"paste 50 frames over [300, 400)",
         [](TAudioEditor2& e) { RunScript(e, "sel 900 950 copy sel 300 400 paste"); }, 950, shrunk},
        {"speed 200 over [300, 400)",
         [](TAudioEditor2& e) {
             RunScript(e, "sel 300 400");
             e.GetTransform().ApplySpeedChange(200.0f);
         },
         950, shrunk},
        {"paste 150 frames over [300, 400)",
         [](TAudioEditor2& e) { RunScript(e, "sel 800 950 copy sel 300 400 paste"); }, 1050,
         {{100, 0}, {300, 0}, {300, 0}, {650, 0}, {1050, 0}, {50, 100}, {250, 50}, {300, 200}, {200, 550}, {300, 0},
          {100, 200}, {950, 100}, {300, 0}}},
        // A trim keeping [300, 400): the end goes, then the start.
        {"trim to [300, 400)", [](TAudioEditor2& e) { RunScript(e, "begin sel 400 1000 delete sel 0 300 delete end"); },
         100,
         {{0, 0}, {0, 0}, {50, 0}, {100, 0}, {100, 0}, {0, 0}, {0, 50}, {80, 20}, {0, 100}, {20, 20}, {0, 0},
          {100, 0}, {40, 60}}},
        {"delete the whole document", [](TAudioEditor2& e) { RunScript(e, "sel 0 1000 delete"); }, 0,
         MarkerSpots(13, {0, 0})},
        {"delete [900, 1000) at the end", [](TAudioEditor2& e) { RunScript(e, "sel 900 1000 delete"); }, 900,
         {{100, 0}, {300, 0}, {350, 0}, {600, 0}, {900, 0}, {50, 100}, {250, 100}, {380, 70}, {200, 500}, {320, 20},
          {100, 200}, {900, 0}, {340, 60}}},
        {"insert 50 frames at the end", [](TAudioEditor2& e) { RunScript(e, "cursor 1000 insert 50"); }, 1050,
         {{100, 0}, {300, 0}, {350, 0}, {600, 0}, {1050, 0}, {50, 100}, {250, 100}, {380, 70}, {200, 500},
          {320, 20}, {100, 200}, {900, 100}, {340, 60}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TAudioEditor2 editor;
        MakeRampDocument(editor, 1000);
        AddRuleMarkers(editor);
        row.edit(editor);
        // If the length is wrong, the edit did something else than the row describes and the
        // places can't be judged, so the test stops here.
        ASSERT_EQ(editor.GetPosition().GetLength(), row.length);
        EXPECT_EQ(SpotsOf(editor), row.after);
        EXPECT_EQ(MarkerNamesOf(editor), RuleMarkerNames());
        editor.Undo();
        EXPECT_FALSE(editor.CanUndo()) << "the edit is one step";
        // A region that shrank to nothing can't be rebuilt by shifting it back: after the delete,
        // {320, 20} and {340, 60} are both {300, 0}. Getting them back means that the step keeps
        // the places from before the edit.
        EXPECT_EQ(SpotsOf(editor), RuleMarkerSpots()) << "after Undo";
        editor.Redo();
        EXPECT_EQ(SpotsOf(editor), row.after) << "after Redo";
        EXPECT_EQ(MarkerNamesOf(editor), RuleMarkerNames());
    }
}

// A marker added after an edit has no stored place from before it, so Undo has to work one out.
// The older region in the same document must still return to its stored place.
TEST(EditorMarkers, AMarkerAddedAfterAnEditMovesByItsInverseOnUndo) {
    struct Case {
        const char* name;
        const char* edit;
        // The place where the marker is added after the edit, where it must be once the edit is
        // undone, and where it must be after Redo. For a bookmark in inserted audio the last
        // differs from the first: it goes from 320 to 300, and then to 350.
        MarkerSpot added, undone, redone;
    };
    const Case cases[] = {
        // After deleting [300, 400): 350 was 450; a region over the cut point
        // gets the cut audio on Undo and loses it again on Redo.
        {"bookmark after a delete", "sel 300 400 delete", {350, 0}, {450, 0}, {350, 0}},
        {"region over a cut point", "sel 300 400 delete", {250, 100}, {250, 200}, {250, 100}},
        // After inserting 50 frames at 300: a bookmark in the new audio goes
        // to the insertion point, and Redo moves it on with the insert.
        {"bookmark in inserted audio", "cursor 300 insert 50", {320, 0}, {300, 0}, {350, 0}},
        {"region over inserted audio", "cursor 300 insert 50", {280, 100}, {280, 50}, {280, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAudioEditor2 editor;
        MakeRampDocument(editor, 1000);
        editor.GetMarkers().AddMarker(100, 400, L"old", L"Region", 0, 0, 0, 0, 0);
        RunScript(editor, c.edit);
        // Read from the editor because it differs between edits: {100, 400} becomes {100, 300}
        // after the delete and {100, 450} after the insert. Redo must give the same place again.
        const MarkerSpot oldAfter = SpotsOf(editor)[0];
        editor.GetMarkers().AddMarker(c.added.position, c.added.length, L"new", L"Marker", 0, 0, 0, 0, 0);
        editor.Undo();
        // For the region over the cut point, undoing the delete puts 100 frames back at 300. Its
        // start at 250 stays and its end goes from 350 to 450, so the length grows from 100 to
        // 200.
        EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{100, 400}, c.undone}));
        editor.Redo();
        EXPECT_EQ(SpotsOf(editor), (MarkerSpots{oldAfter, c.redone}));
    }
}

TEST(EditorMarkers, ARegionCutToNothingGetsItsRangeBackOnUndo) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 1000);
    editor.GetMarkers().AddMarker(420, 60, L"cough", L"Region", 0, 0, 0, 0, 0);
    editor.GetMarkers().AddMarker(750, 0, L"take", L"Bookmark", 0, 0, 0, 0, 0);
    RunScript(editor, "sel 400 500 cut");
    // The cut covers the region's whole range, 420 to 480, so it shrinks to the cut point. It
    // stays in the list with length 0, and the bookmark moves from 750 to 650.
    EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{400, 0}, {650, 0}}));
    RunScript(editor, "cursor 0 paste");  // the cut audio again, now at the start
    // Pasting moves both markers on by 100. The region doesn't open again around the pasted audio,
    // although that holds the frames it used to mark.
    EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{500, 0}, {750, 0}}));
    editor.Undo();
    editor.Undo();
    // The first undo takes the markers back to 400 and 650. The second restores the range from
    // before the cut.
    EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{420, 60}, {750, 0}}));
}

TEST(EditorMarkers, ARolledBackCompoundEditLeavesTheMarkersAsBeforeTheBracket) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 1000);
    editor.GetMarkers().AddMarker(500, 100, L"R", L"Region", 0, 0, 0, 0, 0);
    RunScript(editor, "sel 0 100 delete");  // an earlier step: R at 400
    RunScript(editor, "begin sel 0 100 delete cursor 50 insert 20");
    // The bracket's delete takes the region from 400 to 300, and the 20 frames inserted at 50 move
    // it to 320.
    EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{320, 100}}));
    // Added inside the bracket, at what was 180 before it.
    editor.GetMarkers().AddMarker(100, 0, L"B", L"Bookmark", 0, 0, 0, 0, 0);
    // Disabling the only channel of this mono document makes the next effect raise, and that
    // failure is what sets off the rollback.
    editor.GetChannel().SelectChannel(1);
    editor.GetChannel().SetChannelEnabled(false);
    EXPECT_THROW(editor.GetTransform().ApplySilence(), EAudioError);
    EXPECT_EQ(editor.GetPosition().GetLength(), 900) << "the bracket is rolled back";
    // B was added at 100 inside the bracket. Taking out the 20 inserted frames brings it to 80,
    // and giving back the 100 deleted frames at the start brings it to 180. R returns to its place
    // before the bracket, 400.
    EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{400, 100}, {180, 0}}));
    EXPECT_FALSE(editor.CanRedo());
    editor.Undo();
    EXPECT_FALSE(editor.CanUndo()) << "the bracket left no step";
    // Undoing the earlier delete gives back 100 frames at the start, so both markers move on by
    // 100.
    EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{500, 100}, {280, 0}}));
    EXPECT_EQ(MarkerNamesOf(editor), (std::vector<std::wstring>{L"R", L"B"}));
}

TEST(EditorMarkers, TenEditsUndoneOneByOneAndRedoneGiveEachPlaceBack) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 1000);
    AddRuleMarkers(editor);
    // The edits build on one another, so their positions refer to the document left by the rows
    // before. The compound row counts as one step.
    const char* edits[] = {"sel 100 150 delete",
                           "cursor 200 insert 30",
                           "sel 0 50 copy sel 400 500 paste",
                           "sel 600 700 cut",
                           "cursor 10 paste",
                           "sel 300 310 delete",
                           "cursor 0 insert 5",
                           "sel 800 900 delete",
                           "begin sel 0 10 delete cursor 500 insert 10 end",
                           "sel 250 260 copy cursor 255 paste"};
    // places[k] holds the markers after k edits, with the untouched ones at index 0, so the list
    // is one entry longer than the edits.
    std::vector<MarkerSpots> places = {SpotsOf(editor)};
    for (const char* edit : edits) {
        RunScript(editor, edit);
        places.push_back(SpotsOf(editor));
        // An edit that moved nothing would make the later comparisons pass without testing that
        // step.
        EXPECT_NE(places.back(), places[places.size() - 2]) << edit << " moves some marker";
    }
    // The decrement happens in the condition, so the first pass has k at size - 2. With 11 entries
    // the loop runs from 9 down to 0, and the unsigned index isn't used after it wraps.
    for (std::size_t k = places.size() - 1; k-- > 0;) {
        editor.Undo();
        EXPECT_EQ(SpotsOf(editor), places[k]) << "undone to step " << k;
    }
    // Ten undos must use up the history, which also shows that the bracket didn't leave two steps.
    EXPECT_FALSE(editor.CanUndo());
    for (std::size_t k = 1; k < places.size(); ++k) {
        editor.Redo();
        EXPECT_EQ(SpotsOf(editor), places[k]) << "redone to step " << k;
    }
    EXPECT_EQ(MarkerNamesOf(editor), RuleMarkerNames());
}

TEST(EditorMarkers, EditsThatKeepTheLengthMoveNoMarker) {
    struct Case {
        const char* name;
        std::function<void(TAudioEditor2&)> edit;
        std::int64_t length;  // afterwards
    };
    const Case cases[] = {
        {"amplify", [](TAudioEditor2& e) { RunScript(e, "sel 250 450"); e.GetTransform().ApplyAmplify(50.0f); }, 1000},
        {"reverse", [](TAudioEditor2& e) { RunScript(e, "sel 250 450"); e.GetTransform().ApplyReverse(); }, 1000},
        {"silence", [](TAudioEditor2& e) { RunScript(e, "sel 250 450 silence"); }, 1000},
        {"silence of the left channel only",
         [](TAudioEditor2& e) {
             // Turning channel 2 off leaves only the left one enabled. The document is stereo for
             // the sake of this case.
             e.GetChannel().SelectChannel(2);
             e.GetChannel().SetChannelEnabled(false);
             RunScript(e, "sel 250 450 silence");
         },
         1000},
        {"paste of the selection's length", [](TAudioEditor2& e) { RunScript(e, "sel 0 100 copy sel 300 400 paste"); },
         1000},
        {"paste-mix inside the document",
         [](TAudioEditor2& e) {
             // The mix is as long as the clipboard, 100 frames from 300, so it ends inside the
             // document and adds no frames.
             RunScript(e, "sel 0 100 copy sel 300 450");
             e.PasteMix(50.0f, 50.0f);
         },
         1000},
        {"paste-mix growing the document at its end",
         [](TAudioEditor2& e) {
             // The clipboard's 100 frames start at 950, so the last 50 pass the end at 1000 and
             // the document grows to 1050. The markers standing at 1000 must stay there, unlike
             // after an insert at the same point.
             RunScript(e, "sel 0 100 copy sel 950 1000");
             e.PasteMix(50.0f, 50.0f);
         },
         1050},
        {"speed 100", [](TAudioEditor2& e) { RunScript(e, "sel 250 450"); e.GetTransform().ApplySpeedChange(100.0f); },
         1000},
        {"delete of nothing", [](TAudioEditor2& e) { RunScript(e, "cursor 300 delete"); }, 1000},
        {"no silence inserted", [](TAudioEditor2& e) { RunScript(e, "cursor 300"); e.GetTransform().InsertSilence(0); },
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAudioEditor2 editor;
        MakeRampDocument(editor, 1000, 2);
        AddRuleMarkers(editor);
        c.edit(editor);
        EXPECT_EQ(editor.GetPosition().GetLength(), c.length);
        EXPECT_EQ(SpotsOf(editor), RuleMarkerSpots());
        // Rows such as the delete of nothing leave no step, and Undo would raise for them.
        if (editor.CanUndo()) {
            editor.Undo();
            EXPECT_EQ(SpotsOf(editor), RuleMarkerSpots()) << "after Undo";
        }
    }
}

TEST(EditorConversions, ConvertFormatScalesMarkersAddedAfterItBackOnUndo) {
    TAudioEditor2 editor;
    editor.NewFile(44100, 1);
    editor.InsertSamples(testaudio::Tone(44100, 1, 44100, 1000.0));
    editor.GetMarkers().AddMarker(22051, 4411, L"R", L"Region", 0, 0, 0, 0, 0);
    editor.ConvertFormat(22050, 1);
    // Halving the rate halves the places: 22051 becomes 11025.5 and then 11026, and 4411 becomes
    // 2205.5 and then 2206.
    EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{11026, 2206}}));  // rounded half away from zero
    editor.GetMarkers().AddMarker(1000, 500, L"S", L"Region", 0, 0, 0, 0, 0);
    editor.Undo();
    // Doubling the rounded places would give 22052 and 4412, so the older marker must come from
    // the stored ones. The newer marker has no stored place and is scaled by two, from {1000, 500}
    // to {2000, 1000}.
    EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{22051, 4411}, {2000, 1000}})) << "the first exactly, not rescaled";
    editor.Redo();
    EXPECT_EQ(SpotsOf(editor), (MarkerSpots{{11026, 2206}, {1000, 500}}));
    EXPECT_EQ(MarkerNamesOf(editor), (std::vector<std::wstring>{L"R", L"S"}));
}

TEST(EditorConversions, MillisecondsAndSamplesRoundHalfAwayFromZero) {
    // Both tables share this field order. The first takes `samples` as input and expects `ms`, and
    // the second does the reverse.
    struct Conversion {
        int rate;
        std::int64_t samples, ms;  // SamplesToMs(samples) == ms
    };
    // At 44100 Hz, 22 samples are 0.499 ms and give 0, while 23 are 0.52 ms and give 1. At 8000
    // Hz, 4 samples are exactly 0.5 ms and round up to 1, and -4 round to -1 instead of 0.
    const Conversion toMs[] = {{44100, 441, 10}, {44100, 22, 0}, {44100, 23, 1}, {8000, 4, 1},
                               {8000, 3, 0},     {8000, -4, -1}, {48000, 144000, 3000}};
    for (const Conversion& c : toMs) {
        TAudioEditor2 editor;
        editor.NewFile(c.rate, 1);
        EXPECT_EQ(editor.GetPosition().SamplesToMs(c.samples), c.ms) << c.rate << " Hz, " << c.samples;
    }
    // One millisecond is 44.1 samples at 44100 Hz and gives 44. The conversions aren't inverses,
    // since small sample counts such as 22 are lost on the way to milliseconds.
    const Conversion toSamples[] = {{44100, 44, 1}, {44100, 441, 10}, {22050, 2205, 100}, {11025, 11, 1},
                                    {16000, -16, -1}};
    for (const Conversion& c : toSamples) {
        TAudioEditor2 editor;
        editor.NewFile(c.rate, 1);
        EXPECT_EQ(editor.GetPosition().MsToSamples(c.ms), c.samples) << c.rate << " Hz, " << c.ms << " ms";
    }
}

TEST(EditorConversions, InsertSilenceTakesMilliseconds) {
    TAudioEditor2 editor;
    editor.NewFile(44100, 2);
    editor.InsertSamples(testaudio::Ramp(2, 100));
    editor.GetPosition().SetCursorPosition(50);
    editor.GetTransform().InsertSilence(10);
    // 10 ms at 44100 Hz are 441 frames, which with the 100 there before make 541. The silence is
    // selected afterwards, from 50 to 50 + 441 = 491.
    EXPECT_EQ(editor.GetPosition().GetLength(), 541);
    EXPECT_EQ(editor.GetPosition().GetSelectionStart(), 50);
    EXPECT_EQ(editor.GetPosition().GetSelectionEnd(), 491);
    // GetSamples starts at the selection start, which is now the first frame of the silence, so
    // this reads exactly the inserted part.
    const SampleArray data = editor.GetSamples(441);
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](float v) { return v == 0.0f; }));
    editor.Undo();
    // Only the silence is undone. The 100 frames came in as an earlier step of their own.
    EXPECT_EQ(editor.GetPosition().GetLength(), 100);
}

TEST(EditorConversions, ConvertFormatIsOneUndoStepAndScalesMarkers) {
    TAudioEditor2 editor;
    editor.NewFile(44100, 2);
    editor.InsertSamples(testaudio::Tone(44100, 2, 44100, 1000.0));
    editor.GetMarkers().AddMarker(22050, 4410, L"R", L"Region", 0, 0, 0, 0, 0);
    editor.ConvertFormat(22050, 1);
    EXPECT_EQ(editor.GetFileInfo().GetSampleRate(), 22050);
    EXPECT_EQ(editor.GetFileInfo().GetChannels(), 1);
    EXPECT_EQ(editor.GetPosition().GetLength(), 22050);
    EXPECT_NEAR(testaudio::ToneFrequency(Contents(editor.document()), 1, 22050), 1000.0, 1.0);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. Adding the channels
    // without halving would give twice that, well outside the tolerance.
    EXPECT_NEAR(testaudio::Rms(Contents(editor.document()), 1), 0.5 / std::sqrt(2.0), 0.01)
        << "two equal channels average to the same level";
    editor.GetMarkers().SetCurrentMarker(1);
    EXPECT_EQ(editor.GetMarkers().GetMarkerPosition(), 11025);
    EXPECT_EQ(editor.GetMarkers().GetMarkerLength(), 2205);
    // A single Undo must bring back the rate, the channels, the audio and the marker places
    // together, because a document with the old samples under the new rate would play wrongly.
    editor.Undo();
    EXPECT_EQ(editor.GetFileInfo().GetSampleRate(), 44100);
    EXPECT_EQ(editor.GetFileInfo().GetChannels(), 2);
    EXPECT_EQ(editor.GetPosition().GetLength(), 44100);
    // The marker isn't selected again, so this also shows that marker 1 stays current through the
    // undo.
    EXPECT_EQ(editor.GetMarkers().GetMarkerPosition(), 22050);
}

TEST(EditorConversions, PasteIntoADocumentOfAnotherFormatConvertsTheClipboard) {
    TAudioEditor2 editor;
    editor.NewFile(44100, 2);
    editor.InsertSamples(testaudio::Tone(44100, 2, 44100, 440.0));
    RunScript(editor, "sel 0 44100 copy");
    // The clipboard must outlive the document it was copied from, and it keeps its own rate and
    // channel count.
    editor.NewFile(8000, 1);
    editor.Paste();
    // One second of audio stays one second: 44100 frames at 44100 Hz become 8000 at 8000 Hz.
    // Pasted without conversion, the tone would be slower and lower, which the frequency check
    // would show.
    EXPECT_EQ(editor.GetPosition().GetLength(), 8000);
    EXPECT_NEAR(testaudio::ToneFrequency(Contents(editor.document()), 1, 8000), 440.0, 1.0);
}

TEST(EditorConversions, PasteMixScalesBothAndGrowsTheSelection) {
    TAudioEditor2 editor;
    MakeRampDocument(editor, 10);
    RunScript(editor, "sel 0 4 copy sel 7 9");  // clipboard 1..4 over the selection 8..9
    // The first percentage scales the document and the second the clipboard. The mix covers the
    // clipboard's four frames from the selection start, not just the two selected ones, so frame
    // 9, with the value 10, is changed as well.
    editor.PasteMix(200.0f, 100.0f);
    // 2 x (8, 9, 10) + (1, 2, 3), then the clipboard's 4 alone past the end.
    EXPECT_EQ(Frames(editor), Join({Range(1, 7), {17, 20, 23, 4}}));
    EXPECT_EQ(editor.GetPosition().GetSelectionStart(), 7);
    // The selection covers what was mixed, 7 + 4 = 11, which is one frame beyond the old end of
    // the document.
    EXPECT_EQ(editor.GetPosition().GetSelectionEnd(), 11);
    editor.Undo();
    // Undo must both restore the mixed frames and take away the frame added at the end.
    EXPECT_EQ(Frames(editor), Range(1, 10));
}
