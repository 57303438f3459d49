// The calls the batch command chain makes on the buffer transform: the
// contexts it opens per command and channel, each command's call with its
// arguments on the left and then the right channel, Mix Stereo and the
// normalize gain on the pair, the option flag around each block and the
// flushes without ring-out at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audioops/commandchain.h"
#include "engine/fake/fakeaudio.h"

namespace {

// Runs a TCommandChain over a fake transform that logs each call, then compares the log as text
// with the exact sequence expected. FakeChainCommands builds the command list, CallsOf turns the
// log into strings and StreamOpened gives the lines one opened context should leave. Results the
// fake must return are queued with Answer before the chain call that uses them. Clearing the log
// between Open, ApplyCommandChain and End keeps each comparison to one phase.
class FakeChainCommands {
public:
    // Commands act in the order of the Add calls. The return value allows chaining, so a whole
    // list reads as one statement.
    FakeChainCommands& Add(const wchar_t* name, const TEffectValues& values) {
        const TBatchCommandDef* def = FindBatchCommand(name);
        objects_.emplace_back(def->Make(values));
        // The list gets a plain pointer while objects_ keeps the ownership. Growing objects_ moves
        // only the smart pointers, so pointers stored earlier stay valid.
        list_.push_back({def, objects_.back().get()});
        return *this;
    }
    // The entries borrow from objects_, so this helper has to outlive a chain that uses the list.
    const std::vector<TCommandChain::TChainCommand>& List() const { return list_; }

private:
    std::vector<TObjectPtr<TObject>> objects_;
    std::vector<TCommandChain::TChainCommand> list_;
};

// Every call as "object: Call(args)".
std::vector<std::wstring> CallsOf(const FakeAudioLog& log) {
    std::vector<std::wstring> out;
    // The object name comes first because contexts share method names: "AudioTransform.Stream1:
    // ..." and "AudioTransform.Stream2: ..." tell the left call from the right one.
    for (const FakeCall& c : log.calls()) out.push_back(c.object + L": " + c.Text());
    return out;
}

// The first line belongs to the parent transform, which opens the stream; the other three are
// logged by the new stream itself. A context for the pair gets the option flag false, one for a
// single channel gets it true.
std::vector<std::wstring> StreamOpened(const std::wstring& stream, bool pair) {
    return {L"AudioTransform: IAudioTransform2.OpenStream()",
            stream + L": IAudioTransform2.SetSampleRate(22050)",
            stream + L": IAudioTransform2.SetChannels(2)",
            stream + (pair ? L": IAudioTransform2.SetOptionFlag(false)" : L": IAudioTransform2.SetOptionFlag(true)")};
}

// Echo and Reverb take one context per channel, Mix Stereo and Normalize one for the pair, so four
// commands open 2 + 2 + 1 + 1 = 6 streams.
TEST(CommandChainCalls, EachCommandRunsOnItsOwnContextsLeftThenRightAndPairsWhereItMust) {
    FakeAudioLog log;
    FakeAudioTransform2 transform(log);
    FakeChainCommands commands;
    commands.Add(L"Echo", {700, 50, 60})
        .Add(L"Reverb", {120, 40, 50, 60, 3000, 4})
        .Add(L"Mix Stereo Channels", {0, 100, 100, 0})
        .Add(L"Normalize", {100});
    TCommandChain chain(transform, commands.List());
    // The index is the zero-based place in the command list, so the fourth command is 3.
    ASSERT_EQ(chain.NormalizeCommands(), std::vector<std::size_t>{3});
    // Takes the place of a measuring pass. It has to come before Open, which throws when a
    // Normalize has no peak.
    chain.SetPeak(3, 0.5f);

    chain.Open(22050, 2);
    std::vector<std::wstring> expected = {L"AudioTransform: IAudioTransform2.SetSampleRate(22050)"};
    // Streams are numbered as they are opened, in list order: 1 and 2 for Echo, 3 and 4 for
    // Reverb, 5 for Mix Stereo, 6 for Normalize.
    for (const auto& [stream, pair] : std::vector<std::pair<std::wstring, bool>>{
             {L"AudioTransform.Stream1", false},
             {L"AudioTransform.Stream2", false},
             {L"AudioTransform.Stream3", false},
             {L"AudioTransform.Stream4", false},
             {L"AudioTransform.Stream5", true},
             {L"AudioTransform.Stream6", true}}) {
        const auto opened = StreamOpened(stream, pair);
        expected.insert(expected.end(), opened.begin(), opened.end());
    }
    EXPECT_EQ(CallsOf(log), expected);

    // One block: the fake splits it into [1, 2] and [3, 4] and pairs them
    // as [1, 3, 2, 4] each time.
    log.Clear();
    // Three rounds because the block is split on entry, again after Mix Stereo and again after
    // Normalize, and joined before each of those two and once at the end.
    for (int i = 0; i < 3; ++i) {
        log.Answer(L"IAudioTransform2.ExtractLeftChannel", SampleArray{1, 2});
        log.Answer(L"IAudioTransform2.ExtractRightChannel", SampleArray{3, 4});
        log.Answer(L"IAudioTransform2.InterleaveChannels", SampleArray{1, 3, 2, 4});
    }
    // The input differs from the scripted halves on purpose: the later calls must show [1, 2] and
    // [3, 4], which proves that the chain passes on what the transform returned and not its own
    // input.
    const SampleArray out = chain.ApplyCommandChain({0.5f, 0.25f, -0.5f, -0.25f});
    EXPECT_EQ(out, (SampleArray{1, 3, 2, 4}));
    // Between commands the samples are kept as two channels. That is why the pair from Mix Stereo
    // is split and joined again before Normalize, although both work on pairs.
    EXPECT_EQ(CallsOf(log), (std::vector<std::wstring>{
                                L"AudioTransform: IAudioTransform2.SetOptionFlag(true)",
                                L"AudioTransform: IAudioTransform2.ExtractLeftChannel([0.5, 0.25, -0.5, -0.25])",
                                L"AudioTransform: IAudioTransform2.ExtractRightChannel([0.5, 0.25, -0.5, -0.25])",
                                L"AudioTransform.Stream1: IAudioTransform2.ApplyEcho([1, 2], 700, 50, 60)",
                                L"AudioTransform.Stream2: IAudioTransform2.ApplyEcho([3, 4], 700, 50, 60)",
                                L"AudioTransform.Stream3: IAudioTransform2.ApplyReverb([1, 2], 120, 40, 50, 60, 3000, 4)",
                                L"AudioTransform.Stream4: IAudioTransform2.ApplyReverb([3, 4], 120, 40, 50, 60, 3000, 4)",
                                L"AudioTransform: IAudioTransform2.InterleaveChannels([1, 2], [3, 4])",
                                L"AudioTransform.Stream5: IAudioTransform2.ApplyMixStereo([1, 3, 2, 4], 0, 100, 100, 0)",
                                L"AudioTransform: IAudioTransform2.ExtractLeftChannel([1, 3, 2, 4])",
                                L"AudioTransform: IAudioTransform2.ExtractRightChannel([1, 3, 2, 4])",
                                L"AudioTransform: IAudioTransform2.InterleaveChannels([1, 2], [3, 4])",
                                // PeakLevel 100 % over a peak of 0.5: twice.
                                L"AudioTransform.Stream6: IAudioTransform2.ApplyAmplify([1, 3, 2, 4], 200)",
                                L"AudioTransform: IAudioTransform2.ExtractLeftChannel([1, 3, 2, 4])",
                                L"AudioTransform: IAudioTransform2.ExtractRightChannel([1, 3, 2, 4])",
                                L"AudioTransform: IAudioTransform2.InterleaveChannels([1, 2], [3, 4])",
                                L"AudioTransform: IAudioTransform2.SetOptionFlag(false)",
                            }));

    // The end: every context flushed without its ring-out, in list order.
    log.Clear();
    // No flush is scripted to return samples, so nothing reaches the later commands: they are
    // flushed without an Apply call first, and the final join gets two empty channels.
    EXPECT_TRUE(chain.End().empty());
    EXPECT_EQ(CallsOf(log), (std::vector<std::wstring>{
                                L"AudioTransform: IAudioTransform2.SetOptionFlag(true)",
                                L"AudioTransform.Stream1: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform.Stream2: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform.Stream3: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform.Stream4: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform.Stream5: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform.Stream6: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform: IAudioTransform2.InterleaveChannels([], [])",
                                L"AudioTransform: IAudioTransform2.SetOptionFlag(false)",
                            }));

    // The peaks belonged to that file: the next one must be measured again.
    EXPECT_THROW(chain.Open(22050, 2), Exception);
}

// Pitch Change owns streams 1 and 2, Amplify 3 and 4. Samples held back by the first command must
// still be amplified before they leave the chain.
TEST(CommandChainCalls, WhatAnEarlierCommandFlushesRunsThroughTheLaterOnes) {
    FakeAudioLog log;
    FakeAudioTransform2 transform(log);
    FakeChainCommands commands;
    commands.Add(L"Pitch Change", {120}).Add(L"Amplify", {50});
    TCommandChain chain(transform, commands.List());
    chain.Open(44100, 2);
    log.Clear();
    // The key names the stream as well as the method, so left and right get different samples and
    // a mix-up of the channels would show in the log.
    log.Answer(L"AudioTransform.Stream1:IAudioTransform2Stream.Flush", SampleArray{0.5f});
    log.Answer(L"AudioTransform.Stream2:IAudioTransform2Stream.Flush", SampleArray{0.25f});
    chain.End();
    // Order matters here: the first command is flushed, its rest goes through Amplify, and only
    // then are Amplify's own contexts flushed. Flushing them earlier would put their tail before
    // samples still to come.
    EXPECT_EQ(CallsOf(log), (std::vector<std::wstring>{
                                L"AudioTransform: IAudioTransform2.SetOptionFlag(true)",
                                L"AudioTransform.Stream1: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform.Stream2: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform.Stream3: IAudioTransform2.ApplyAmplify([0.5], 50)",
                                L"AudioTransform.Stream4: IAudioTransform2.ApplyAmplify([0.25], 50)",
                                L"AudioTransform.Stream3: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform.Stream4: IAudioTransform2Stream.Flush([], false)",
                                L"AudioTransform: IAudioTransform2.InterleaveChannels([0.5], [0.25])",
                                L"AudioTransform: IAudioTransform2.SetOptionFlag(false)",
                            }));
}

// Returning false from an Apply call is how the transform refuses; the chain has to turn that into
// an Exception.
TEST(CommandChainCalls, RefusedCallNamesTheCommandAndClearsTheOptionFlag) {
    FakeAudioLog log;
    FakeAudioTransform2 transform(log);
    FakeChainCommands commands;
    commands.Add(L"Speed Change", {0});
    TCommandChain chain(transform, commands.List());
    chain.Open(44100, 2);
    // Only the left context is told to refuse, which is enough to stop the block.
    log.Answer(L"AudioTransform.Stream1:IAudioTransform2.ApplySpeedChange", false);
    try {
        chain.ApplyCommandChain({0.5f, 0.5f});
        // Reached only when the call returned normally, so a missing exception fails the test.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(L"\"Speed Change\""), std::wstring::npos);
    }
    // The flag is set on the shared transform, not on a stream, so it must be cleared on the error
    // path too or it would stay set after the failed block.
    EXPECT_EQ(CallsOf(log).back(), L"AudioTransform: IAudioTransform2.SetOptionFlag(false)");
}

}  // namespace
