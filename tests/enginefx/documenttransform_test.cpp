// The effects on the editor's document, driven through IAudioEditor2Transform
// as the effect commands and favourites drive it: each changes the selection
// as the effects core does with the same values (so the argument orders are
// right), is one undo step that undo reverses sample for sample, reports its
// progress and its end, respects the channel selection, and refuses what
// would hang or exhaust memory without touching the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/editor/audioeditor.h"
#include "engine/dsp/channels.h"
#include "engine/dsp/delays.h"
#include "engine/dsp/dynamics.h"
#include "engine/dsp/filters.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/modulation.h"
#include "engine/dsp/timepitch.h"
#include "tests/enginedsp/signals.h"
#include "tests/enginefx/eventlog.h"
#include "tests/support/testsupport.h"

using namespace dsptest;

namespace {

using testsupport::Narrow;

// An editor holding a document made from samples (one undo step: the
// insertion), with its events logged.
class Document {
public:
    // The handlers are attached only after NewFile and InsertSamples, so nothing from building the
    // document reaches the log. They capture this object's address, so a Document has to stay
    // where it was made and must not be copied or moved.
    Document(const Signal& samples, int channels, int rate = 44100) {
        editor.NewFile(rate, channels);
        editor.InsertSamples(samples);
        editor.OnBlockOperation = [this](int p) { log.Percent(p); };
        editor.OnEndOperation = [this] { log.End(); };
    }

    // Positions are frames, not samples, and the end is exclusive, so 10000 to 150000 selects
    // 140000 frames whatever the channel count. The log is cleared last so that it holds only what
    // the effect under test reports afterwards.
    void Select(std::int64_t from, std::int64_t to) {
        auto& pos = editor.GetPosition();
        pos.SetSelectionActive(true);
        pos.SetSelectionStart(from);
        pos.SetSelectionEnd(to);
        log.Clear();
    }
    // Channel (1-based) off for effects.
    void Disable(int channel) {
        // SetChannelEnabled takes no channel number, it acts on the channel selected just before,
        // so the order of these two calls matters. Numbering here starts at 1, while the Channel
        // helper counts from 0: Disable(2) silences what Channel(..., 1) reads.
        editor.GetChannel().SelectChannel(channel);
        editor.GetChannel().SetChannelEnabled(false);
    }

    // Reads the whole document out as one interleaved signal, length times channels floats, so
    // that results can be compared sample for sample. RopeRead counts in frames and fills a buffer
    // that must already have its full size.
    Signal Samples() const {
        const AudioDocument& d = editor.document();
        Signal out(static_cast<std::size_t>(d.length() * d.channels()));
        RopeRead(d.samples(), d.channels(), 0, d.length(), out.data());
        return out;
    }
    std::int64_t SelStart() { return editor.GetPosition().GetSelectionStart(); }
    std::int64_t SelEnd() { return editor.GetPosition().GetSelectionEnd(); }

    IAudioEditor2Transform& fx() { return editor.GetTransform(); }

    TAudioEditor2 editor;
    fxtest::EventLog log;
};

// Frames [from, to) of an interleaved signal.
Signal Slice(const Signal& s, int channels, std::size_t from, std::size_t to) {
    // Frame numbers become sample offsets by multiplying with the channel count: frame 10000 of a
    // stereo signal starts at sample 20000.
    const std::size_t nch = static_cast<std::size_t>(channels);
    return Signal(s.begin() + static_cast<std::ptrdiff_t>(from * nch),
                  s.begin() + static_cast<std::ptrdiff_t>(to * nch));
}

// The parts are joined as they stand, so each must be interleaved for the same channel count and
// hold whole frames, or the channels of everything behind it would trade places.
Signal Concat(std::initializer_list<Signal> parts) {
    Signal out;
    for (const Signal& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

using Expected = std::function<std::unique_ptr<dsp::Processor>(const dsp::AudioFormat&, std::uint64_t Frames)>;

// The two functions must carry the same values, since a test compares what one does with what the
// other builds. The name is more than a label: the test of enabled channels picks its cases by it,
// and a renamed case would drop out there without a failure.
struct DocumentCase {
    std::string name;
    std::function<void(IAudioEditor2Transform&)> apply;
    // The effects core's processor for the same effect, built from the
    // values as the effects core takes them (the shelves' gain first).
    Expected expected;
};

// Every effect of the document interface, with values that tell their
// arguments apart.
std::vector<DocumentCase> AllDocumentEffects() {
    using namespace dsp;
    // The second argument of each expected function is the number of frames the effect will cover.
    // Only fade and envelope use it, because their curve is stretched over the whole selection;
    // the others leave it unnamed.
    return {
        {"amplify", [](auto& t) { t.ApplyAmplify(150); }, [](auto& f, auto) { return MakeAmplify(f, 150); }},
        {"normalize together", [](auto& t) { t.ApplyNormalize(80, -1); },
         [](auto& f, auto) { return MakeNormalize(f, 80, -1); }},
        {"normalize apart", [](auto& t) { t.ApplyNormalize(80, 0); },
         [](auto& f, auto) { return MakeNormalize(f, 80, 0); }},
        {"compressor", [](auto& t) { t.ApplyCompressor(-20, 60, 100); },
         [](auto& f, auto) { return MakeCompressor(f, {-20, 60, 100}); }},
        {"high-pass", [](auto& t) { t.ApplyHighPass(300, 100); },
         [](auto& f, auto) { return MakeHighPass(f, {300, 100}); }},
        {"equalizer", [](auto& t) { t.ApplyEqualizer(kGains, kCentres); },
         [](auto& f, auto) { return MakeEqualizer(f, kGains, kCentres); }},
        {"echo", [](auto& t) { t.ApplyEcho(30, 60, 40); }, [](auto& f, auto) { return MakeEcho(f, {30, 60, 40}); }},
        {"reverb", [](auto& t) { t.ApplyReverb(40, 50, 60, 30, 8000, 6); },
         [](auto& f, auto) { return MakeReverb(f, {40, 50, 60, 30, 8000, 6}); }},
        {"reverse", [](auto& t) { t.ApplyReverse(); }, [](auto& f, auto) { return MakeReverse(f); }},
        {"fade", [](auto& t) { t.ApplyFade(20, 90); }, [](auto& f, auto n) { return MakeFade(f, 20, 90, n); }},
        {"mix stereo", [](auto& t) { t.ApplyMixStereo(80, 20, 30, 70); },
         [](auto& f, auto) { return MakeMixStereo(f, 80, 20, 30, 70); }},
        {"noise reduction", [](auto& t) { t.ApplyNoiseReduction(-30, 90, 20); },
         [](auto& f, auto) { return MakeNoiseReduction(f, {-30, 90, 20}); }},
        {"speed", [](auto& t) { t.ApplySpeedChange(150); }, [](auto& f, auto) { return MakeSpeedChange(f, 150); }},
        {"pitch", [](auto& t) { t.ApplyPitchChange(80); }, [](auto& f, auto) { return MakePitchChange(f, 80); }},
        {"phaser", [](auto& t) { t.ApplyPhaser(300, 30, 45); },
         [](auto& f, auto) { return MakePhaser(f, {300, 30, 45}); }},
        {"flanger", [](auto& t) { t.ApplyFlanger(14, 50, 30, 99, 18, 40); },
         [](auto& f, auto) { return MakeFlanger(f, {14, 50, 30, 99, 18, 40}); }},
        {"chorus", [](auto& t) { t.ApplyChorus(31, 45, 60, 25, 12, 90); },
         [](auto& f, auto) { return MakeChorus(f, {31, 45, 60, 25, 12, 90}); }},
        {"vibrato", [](auto& t) { t.ApplyVibrato(40, 15, 95); },
         [](auto& f, auto) { return MakeVibrato(f, {40, 15, 95}); }},
        {"peak EQ (gain first)", [](auto& t) { t.ApplyPeakEQ(-9, 1200, 40); },
         [](auto& f, auto) { return MakePeakEQ(f, {-9, 1200, 40}); }},
        {"notch", [](auto& t) { t.ApplyNotch(1000, 50); }, [](auto& f, auto) { return MakeNotch(f, {1000, 50}); }},
        {"band-pass", [](auto& t) { t.ApplyBandPass(2000, 60); },
         [](auto& f, auto) { return MakeBandPass(f, {2000, 60}); }},
        {"low-pass", [](auto& t) { t.ApplyLowPass(3000, 70); },
         [](auto& f, auto) { return MakeLowPass(f, {3000, 70}); }},
        {"low shelf (frequency first)", [](auto& t) { t.ApplyLowShelf(250, 8, 30); },
         [](auto& f, auto) { return MakeLowShelf(f, {8, 250, 30}); }},
        {"high shelf (frequency first)", [](auto& t) { t.ApplyHighShelf(5000, -7, 80); },
         [](auto& f, auto) { return MakeHighShelf(f, {-7, 5000, 80}); }},
        {"invert", [](auto& t) { t.ApplyInvert(); }, [](auto& f, auto) { return MakeInvert(f); }},
        {"envelope", [](auto& t) { t.ApplyEnvelope({1, 0.2f, 2}); },
         [](auto& f, auto n) { return MakeEnvelope(f, std::vector<float>{1, 0.2f, 2}, n); }},
    };
}

// A stereo test signal: a tone whose channels differ in phase and level,
// with noise; long enough that the selection spans several chunks.
constexpr std::size_t kFrames = 160000;

// The level difference matters for the two normalize cases: with equal channels, one gain for both
// and a gain for each would come out alike. It also makes a swapped channel show up as a
// difference.
Signal TestSignal() {
    Signal s = Add(Sine(440, 0.4, kFrames, kStereo, 1.0), Noise(0.15, kFrames, kStereo));
    for (std::size_t i = 1; i < s.size(); i += 2) s[i] *= 0.6f;  // the right channel quieter
    return s;
}

}  // namespace

// The expected document is spliced from three pieces: the untouched frames before the selection,
// the core's result for the selected frames alone, and the untouched frames after it. An effect
// that let audio from outside the selection leak in, or touched a neighbouring frame, would
// therefore differ.
TEST(DocumentEffects, EachChangesTheSelectionAsTheEffectsCoreAndUndoRestoresEverySample) {
    const Signal original = TestSignal();
    const std::size_t from = 10000, to = 150000;  // more than two chunks
    for (const DocumentCase& c : AllDocumentEffects()) {
        SCOPED_TRACE(c.name);
        Document doc(original, 2);
        doc.Select(from, to);

        c.apply(doc.fx());

        Signal selected = Slice(original, 2, from, to);
        // The frame count handed over is that of the selection, not of the document, so fade and
        // envelope must reach their end value at the selection's end.
        const Signal effect =
            Whole([&] { return c.expected(kStereo, to - from); }, std::move(selected));
        // The length is taken from the result, as an effect may change it: speed 150 turns the
        // 140000 selected frames into about 93333, and the tail then starts that much earlier.
        // Dividing by 2 turns stereo samples into frames.
        const std::size_t resultFrames = effect.size() / 2;
        const Signal expected = Concat({Slice(original, 2, 0, from), effect,
                                        Slice(original, 2, to, kFrames)});
        EXPECT_EQ(Differences(doc.Samples(), expected), 0u);
        EXPECT_EQ(doc.SelStart(), std::int64_t(from));
        EXPECT_EQ(doc.SelEnd(), std::int64_t(from + resultFrames)) << "the result is the selection";
        EXPECT_TRUE(doc.log.Complete());
        EXPECT_TRUE(AllFinite(doc.Samples()));

        // Undo has to bring back the old selection as well as the samples, which shows with the
        // speed case, where the end of the selection had moved.
        doc.editor.Undo();
        EXPECT_EQ(Differences(doc.Samples(), original), 0u) << "one undo gives back every sample";
        EXPECT_EQ(doc.SelStart(), std::int64_t(from));
        EXPECT_EQ(doc.SelEnd(), std::int64_t(to));
        doc.editor.Redo();
        EXPECT_EQ(Differences(doc.Samples(), expected), 0u);
    }
}

// These checks measure the sound itself and do not ask the effects core for the expected result.
// The comparison with the core alone would still pass if the core and the document were wrong in
// the same way.
TEST(DocumentEffects, DoWhatTheirNamesPromise) {
    const dsp::AudioFormat mono{44100, 1};
    const Signal tone = Sine(1000, 0.25, 44100, mono);
    {
        Document doc(tone, 1);
        doc.Select(0, 44100);
        doc.fx().ApplyAmplify(200);
        const Signal out = doc.Samples();
        // Exact equality is fair here, as doubling a float changes only its exponent and rounds
        // nothing; the tone peaks at 0.5 afterwards.
        for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], 2 * tone[i]);
    }
    {
        // "Double Speed": half the length, the tone an octave up.
        Document doc(tone, 1);
        doc.Select(0, 44100);
        doc.fx().ApplySpeedChange(200);
        EXPECT_EQ(doc.editor.GetPosition().GetLength(), 22050);
        // The window from frame 1000 to 21000 keeps clear of both ends of the 22050 frames, where
        // a time change has no full surroundings to work with.
        EXPECT_NEAR(PeakFrequency(doc.Samples(), mono, 0, 1000, 21000), 2000, 10);
    }
    {
        // Pitch 50 doubles the frequency, 200 halves it; the length stays.
        for (const auto& [pitch, frequency] : {std::pair{50.0f, 2000.0}, std::pair{200.0f, 500.0}}) {
            // The value works like a percentage of the period: 1000 Hz * 100 / 50 is 2000 Hz, and
            // 1000 * 100 / 200 is 500 Hz. The tolerance below is one percent of the target, so 20
            // Hz and 5 Hz.
            Document doc(tone, 1);
            doc.Select(0, 44100);
            doc.fx().ApplyPitchChange(pitch);
            EXPECT_EQ(doc.editor.GetPosition().GetLength(), 44100);
            EXPECT_NEAR(PeakFrequency(doc.Samples(), mono, 0, 8000, 36000), frequency, frequency / 100);
        }
    }
    {
        // The document's shelves take the frequency first: a low shelf at
        // 2000 Hz with +12 dB raises a 100 Hz tone by about 12 dB.
        const Signal low = Sine(100, 0.05, 44100, mono);
        // The tone starts at 0.05 because +12 dB is a factor of about 4, which leaves it near 0.2,
        // well inside full scale. The measurement starts at frame 4410, a tenth of a second in, so
        // that the filter has settled.
        Document doc(low, 1);
        doc.Select(0, 44100);
        doc.fx().ApplyLowShelf(2000, 12, 50);
        EXPECT_NEAR(ToneDb(doc.Samples(), mono, 0, 100, 4410, 44100) - ToneDb(low, mono, 0, 100, 4410, 44100),
                    12, 1);
    }
    {
        // A low-pass above the Nyquist frequency passes the signal.
        Document doc(tone, 1);
        doc.Select(0, 44100);
        doc.fx().ApplyLowPass(99999, 100);
        // At 44100 Hz the Nyquist frequency is 22050 Hz, far below the 99999 asked for, so the
        // tone must keep its level of about -12 dB to within 0.1 dB.
        EXPECT_NEAR(ToneDb(doc.Samples(), mono, 0, 1000, 4410, 44100), ToDb(0.25), 0.1);
    }
}

TEST(DocumentEffects, ChangeOnlyTheEnabledChannelsAndHearOnlyThem) {
    const Signal original = TestSignal();
    const std::size_t from = 5000, to = 120000;
    const dsp::AudioFormat mono{44100, 1};
    // Effects that follow the level, hold frames back or move them: the
    // left channel alone must come out as the effect makes it of the left
    // channel alone.
    const std::vector<std::string> names = {"amplify", "normalize together", "compressor",
                                            "noise reduction", "pitch", "echo", "reverse",
                                            "fade", "vibrato"};
    // The cases are looked up by name, and a name in the list that matches no case is passed over
    // silently, so the list and the table must be changed together.
    for (const DocumentCase& c : AllDocumentEffects()) {
        if (std::find(names.begin(), names.end(), c.name) == names.end()) continue;
        SCOPED_TRACE(c.name);
        Document doc(original, 2);
        doc.Disable(2);
        doc.Select(from, to);
        c.apply(doc.fx());
        const Signal out = doc.Samples();
        // The right channel is compared over its full length, inside the selection and outside it.
        EXPECT_EQ(Differences(Channel(out, kStereo, 1), Channel(original, kStereo, 1)), 0u)
            << "the disabled channel is untouched";
        // The reference processor is built for one channel and fed only the left one. A level
        // follower that still listened to the disabled right channel would set other gains and
        // fail the comparison.
        const Signal left = Whole([&] { return c.expected(mono, to - from); },
                                  Channel(original, kStereo, 0, from, to));
        EXPECT_EQ(Differences(Channel(out, kStereo, 0, from, to), left), 0u);
        EXPECT_EQ(Differences(Channel(out, kStereo, 0, 0, from), Channel(original, kStereo, 0, 0, from)), 0u);
    }
}

// Mixing differs from the other effects in that a disabled channel is still an input. The left is
// switched off here, so it must stay as it is, yet the right can only come out correctly if the
// left is read.
TEST(DocumentEffects, MixStereoReadsBothChannelsAndWritesTheEnabledOnes) {
    const Signal original = TestSignal();
    Document doc(original, 2);
    doc.Disable(1);
    doc.Select(0, kFrames);
    doc.fx().ApplyMixStereo(0, 100, 100, 0);  // "Swap Channels"
    const Signal out = doc.Samples();
    EXPECT_EQ(Differences(Channel(out, kStereo, 0), Channel(original, kStereo, 0)), 0u);
    EXPECT_EQ(Differences(Channel(out, kStereo, 1), Channel(original, kStereo, 0)), 0u)
        << "the right channel takes the left";
}

TEST(DocumentEffects, SpeedChangeMovesEveryChannelAndReplacesTheSelection) {
    const Signal original = TestSignal();
    const std::size_t from = 20000, to = 100000;
    for (float speed : {200.0f, 50.0f}) {
        SCOPED_TRACE(speed);
        Document doc(original, 2);
        doc.Disable(2);  // all channels keep one length, so both change
        doc.Select(from, to);
        doc.fx().ApplySpeedChange(speed);
        // The speed is a percentage, so the 80000 selected frames become 40000 at 200 and 160000
        // at 50. The whole document of 160000 frames then measures 120000 or 240000.
        const std::int64_t frames = std::llround((to - from) * 100.0 / speed);
        EXPECT_EQ(doc.editor.GetPosition().GetLength(), std::int64_t(kFrames) - std::int64_t(to - from) + frames);
        EXPECT_EQ(doc.SelEnd() - doc.SelStart(), frames);
        const Signal sped = Whole([&] { return dsp::MakeSpeedChange(kStereo, speed); },
                                  Slice(original, 2, from, to));
        const Signal expected = Concat({Slice(original, 2, 0, from), sped, Slice(original, 2, to, kFrames)});
        EXPECT_EQ(Differences(doc.Samples(), expected), 0u);
        doc.editor.Undo();
        EXPECT_EQ(doc.editor.GetPosition().GetLength(), std::int64_t(kFrames));
        EXPECT_EQ(Differences(doc.Samples(), original), 0u);
    }
}

TEST(DocumentEffects, RefusedValuesRaiseAndLeaveTheDocumentAsItWas) {
    const Signal original = TestSignal();
    // The word is searched for in a lower-cased copy of the message, so it must be written in
    // lower case. An empty word is found in every message, which leaves only the check that there
    // is a message at all.
    struct Refusal {
        std::string name;
        std::function<void(IAudioEditor2Transform&)> apply;
        std::wstring says;  // a word the message must contain
    };
    const Refusal refusals[] = {
        {"speed 0", [](auto& t) { t.ApplySpeedChange(0); }, L"speed"},
        {"speed -50", [](auto& t) { t.ApplySpeedChange(-50); }, L"speed"},
        // Slowing three seconds down to a hundred-thousandth of the speed
        // would pass the document's limit; refused before any work.
        {"speed 0.001", [](auto& t) { t.ApplySpeedChange(0.001f); }, L"longer"},
        {"amplify NaN", [](auto& t) { t.ApplyAmplify(std::nanf("")); }, L"number"},
        {"echo infinite", [](auto& t) { t.ApplyEcho(HUGE_VALF, 50, 50); }, L"number"},
        {"normalize NaN", [](auto& t) { t.ApplyNormalize(std::nanf(""), -1); }, L"number"},
        {"equalizer arrays apart", [](auto& t) { t.ApplyEqualizer({1, 2}, {100}); }, L""},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        Document doc(original, 2);
        // This selects 49000 frames. At a speed of 0.001 percent they would become 4.9 billion,
        // which is what the refusal for length has to catch.
        doc.Select(1000, 50000);
        // A try block is used instead of EXPECT_THROW because the text of the exception is
        // examined too.
        try {
            r.apply(doc.fx());
            ADD_FAILURE() << "not refused";
        } catch (const EAudioError& e) {
            EXPECT_FALSE(e.Message().empty());
            std::wstring message = e.Message();
            std::transform(message.begin(), message.end(), message.begin(), ::towlower);
            EXPECT_NE(message.find(r.says), std::wstring::npos) << Narrow(e.Message());
        }
        EXPECT_TRUE(doc.log.Stopped());
        EXPECT_EQ(Differences(doc.Samples(), original), 0u);
        EXPECT_EQ(doc.SelEnd(), 50000);
        // A redo entry here would mean that the effect had been applied and then taken back,
        // rather than refused beforehand.
        EXPECT_FALSE(doc.editor.CanRedo());
        // If a refused effect had left a step of its own, this single undo would remove that one
        // and the document would keep its length.
        doc.editor.Undo();  // the insertion, not an effect step
        EXPECT_EQ(doc.editor.GetPosition().GetLength(), 0);
    }
}

TEST(DocumentEffects, NothingSelectedChangesNothingAndMakesNoStep) {
    const Signal original = TestSignal();
    Document doc(original, 2);
    // Only the cursor is placed and no range is selected, so the effects below have no frames to
    // work on.
    doc.editor.GetPosition().SetCursorPosition(5000);
    doc.log.Clear();
    doc.fx().ApplyEcho(100, 50, 50);
    doc.fx().ApplySpeedChange(200);
    EXPECT_EQ(Differences(doc.Samples(), original), 0u);
    EXPECT_EQ(doc.log.Ends(), 2) << "each call is still a long operation";
    doc.editor.Undo();
    EXPECT_EQ(doc.editor.GetPosition().GetLength(), 0) << "only the insertion was a step";
    // Refused values are refused with nothing selected too.
    Document empty(original, 2);
    empty.editor.GetPosition().SetCursorPosition(5000);
    EXPECT_THROW(empty.fx().ApplySpeedChange(0), EAudioError);
}

TEST(DocumentEffects, AreRefusedWhileAnotherLongOperationRuns) {
    const Signal original = TestSignal();
    Document doc(original, 2);
    doc.Select(0, kFrames);
    bool tried = false;
    // This replaces the handler the Document installed, so progress no longer reaches the log in
    // this test; the end event still does.
    doc.editor.OnBlockOperation = [&](int percent) {
        if (percent != 50 || tried) return;
        // Set before the nested calls, so that the block runs once even if 50 percent is reported
        // again.
        tried = true;
        // A handler pumped messages and another command arrived.
        EXPECT_THROW(doc.fx().ApplyInvert(), EAudioBusy);
        EXPECT_THROW(doc.editor.Undo(), EAudioBusy);
        EXPECT_EQ(doc.editor.GetPosition().GetLength(), std::int64_t(kFrames)) << "queries still answer";
        // In the middle of the amplify the old samples must still be readable, so the result has
        // to be prepared apart from the document and put in when the work is done.
        EXPECT_EQ(Differences(doc.Samples(), original), 0u) << "the document changes only at the end";
    };
    doc.fx().ApplyAmplify(50);
    // Without this check the test would pass unnoticed if 50 percent were never reported and the
    // handler did nothing.
    EXPECT_TRUE(tried);
    doc.editor.Undo();
    EXPECT_EQ(Differences(doc.Samples(), original), 0u) << "only the amplify was applied";
}

TEST(DocumentEffects, SeveralEffectsInACompoundEditAreOneStep) {
    const Signal original = TestSignal();
    Document doc(original, 2);
    doc.Select(100, 90000);
    // Each effect leaves its result selected, so the next one works on it: the 89900 frames are
    // amplified, shortened to 44950 by the speed change, and those are inverted.
    doc.editor.BeginCompoundEdit();
    doc.fx().ApplyAmplify(50);
    doc.fx().ApplySpeedChange(200);
    doc.fx().ApplyInvert();
    doc.editor.EndCompoundEdit();
    EXPECT_LT(doc.editor.GetPosition().GetLength(), std::int64_t(kFrames));
    doc.editor.Undo();
    EXPECT_EQ(Differences(doc.Samples(), original), 0u);
    // A refusal inside the bracket rolls the bracket back.
    doc.Select(100, 90000);
    doc.editor.BeginCompoundEdit();
    doc.fx().ApplyAmplify(50);
    // The amplify before it had succeeded, yet the refusal takes it back as well. The samples are
    // the original ones again straight after the exception, with neither EndCompoundEdit nor Undo
    // called.
    EXPECT_THROW(doc.fx().ApplySpeedChange(0), EAudioError);
    EXPECT_EQ(Differences(doc.Samples(), original), 0u);
}

// No NewFile is called, so the editor has no document. This differs from an empty selection, where
// the call runs as an operation and reports its end, and from a refused value, which ends with the
// event too.
TEST(DocumentEffects, NeedADocument) {
    TAudioEditor2 editor;
    int ends = 0;
    editor.OnEndOperation = [&] { ++ends; };
    EXPECT_THROW(editor.GetTransform().ApplyAmplify(50), EAudioError);
    EXPECT_THROW(editor.GetTransform().ApplyReverse(), EAudioError);
    EXPECT_EQ(ends, 0) << "refused before it began, like the other long operations";
}
