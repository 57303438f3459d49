// The output-format appliers against the recording fake: the exact calls
// each stored setting gives, in order, to both targets: the editor's file
// format and the streaming writer take the same calls.
#include "appmodel/outputformats.h"

#include "appmodel/globals.h"
#include "engine/fake/fakeaudio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::wstring>;

// Checks which engine calls each stored output setting leads to, and in which order. A case starts
// from the default settings, changes a few globals, runs an applier and compares the log of the
// fakes with the expected texts. The expectation is written once, in the editor's interface names,
// and Check translates it for the streaming writer. All fakes write to one log, so it is cleared
// before each applier runs.
struct TCase {
    const char* What;
    std::function<void()> Set;  // changes to the defaults
    Calls Expected;             // after IAudioEditor2.GetFileFormat()
};

class OutputFormatsTest : public ::testing::Test {
protected:
    // Check resets the settings itself, but the failure test at the end does not use Check and
    // depends on this reset.
    void SetUp() override { SetDefaultSettings(); }
    // apply on the editor, then applyWriter on the writer, which must make
    // the same calls under the writer's interface names.
    void Check(const TCase& c, const std::function<void()>& apply, const std::function<void()>& applyWriter) {
        // The settings are globals, so without a reset the changes of one case would add up with
        // those of the next.
        SetDefaultSettings();
        c.Set();
        log.Clear();
        apply();
        // The editor is asked for its file format first, whatever the setting. A case with an
        // empty list therefore still expects exactly this one call, while the writer then expects
        // none.
        Calls expected{L"IAudioEditor2.GetFileFormat()"};
        expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
        EXPECT_EQ(log.Texts(), expected) << c.What;

        // The second run starts from the defaults again, so it sees the same settings even if the
        // first applier had changed one.
        SetDefaultSettings();
        c.Set();
        log.Clear();
        applyWriter();
        Calls writerExpected;
        // A copy, because the text is rewritten below while the case keeps its own list.
        for (std::wstring call : c.Expected) {
            // Only the start of a call is replaced: IAudioEditor2LameEnc.SetPreset(9) becomes
            // IAudioFile2LameEnc.SetPreset(9). A rewritten text matches neither prefix, so no call
            // is changed twice.
            for (const auto& [from, to] : {std::pair<std::wstring, std::wstring>{L"IAudioEditor2FileFormat.", L"IAudioFile2."},
                                           {L"IAudioEditor2LameEnc.", L"IAudioFile2LameEnc."}})
                if (call.rfind(from, 0) == 0) call = to + call.substr(from.size());
            writerExpected.push_back(call);
        }
        EXPECT_EQ(log.Texts(), writerExpected) << c.What << " (writer)";
    }
    // Must stay above the fakes: members are built in the order they are declared, and each fake
    // is given this log.
    FakeAudioLog log;
    FakeAudioEditor2 editor{log};
    FakeAudioEditor2LameEnc lameEnc{log};
    FakeAudioFile2 writer{log, L"AudioFileW"};
    // Named LameEnc so that it appears in SetMp3EncoderFormat(LameEnc) just as the editor's
    // encoder does. Check translates prefixes only, not arguments.
    FakeAudioFile2LameEnc writerLameEnc{log, L"LameEnc"};
};

TEST_F(OutputFormatsTest, Wav) {
    // The presets differ only in the sample rate. Preset 9 does not exist and gives the same 44100
    // as preset 1, so a WAV format is set in every case.
    const TCase cases[] = {
        {"default: preset 1", [] {}, {L"IAudioEditor2FileFormat.SetWavFormat(44100, 2, 16)"}},
        {"preset 0", [] { TGlobalVars::OutputWAVPersets = 0; }, {L"IAudioEditor2FileFormat.SetWavFormat(22050, 2, 16)"}},
        {"preset 2", [] { TGlobalVars::OutputWAVPersets = 2; }, {L"IAudioEditor2FileFormat.SetWavFormat(96000, 2, 16)"}},
        {"preset 9", [] { TGlobalVars::OutputWAVPersets = 9; }, {L"IAudioEditor2FileFormat.SetWavFormat(44100, 2, 16)"}},
        {"specify",
         [] {
             TGlobalVars::OutputWAVType = 1;
             // These are table indexes, not values: sample index 8 is 48000, mode index 1 is one
             // channel and bits index 2 is 24.
             TGlobalVars::OutputWAVSampleType = 8;
             TGlobalVars::OutputWAVMode = 1;
             TGlobalVars::OutputWAVBitesPerSample = 2;
         },
         {L"IAudioEditor2FileFormat.SetWavFormat(48000, 1, 24)"}},
        {"specify, every index 200",
         [] {
             TGlobalVars::OutputWAVType = 7;
             // Index 200 is outside every table, and the tables' fallbacks are 44100, 2 and 16.
             // The default preset gives the same three values.
             TGlobalVars::OutputWAVSampleType = 200;
             TGlobalVars::OutputWAVMode = 200;
             TGlobalVars::OutputWAVBitesPerSample = 200;
         },
         {L"IAudioEditor2FileFormat.SetWavFormat(44100, 2, 16)"}},
    };
    for (const TCase& c : cases) Check(c, [&] { ApplyWavOutputFormat(editor); }, [&] { ApplyWavOutputFormat(writer); });
}

TEST_F(OutputFormatsTest, Mp3) {
    // The encoder's preset is the stored index plus one, so 8 gives 9 and 10 gives 11. Index 11 is
    // past the end and leaves the format unset. Where the encoder object is used, it is handed
    // over last, after all its properties are set.
    const TCase cases[] = {
        {"default: preset index 8",
         [] {},
         {L"IAudioEditor2LameEnc.SetPreset(9)", L"IAudioEditor2FileFormat.SetMp3EncoderFormat(LameEnc)"}},
        {"preset index 10",
         [] { TGlobalVars::OutputMP3Presets = 10; },
         {L"IAudioEditor2LameEnc.SetPreset(11)", L"IAudioEditor2FileFormat.SetMp3EncoderFormat(LameEnc)"}},
        {"preset index 11 sets nothing", [] { TGlobalVars::OutputMP3Presets = 11; }, {}},
        {"constant bit rate",
         [] {
             TGlobalVars::OutputMP3Type = 1;
             // The last entry of the rate table, 320. A constant rate goes straight to the file
             // format, with no call to the encoder object.
             TGlobalVars::OutputMP3CBRBitRate = 13;
             TGlobalVars::OutputMP3Mode = 3;
         },
         {L"IAudioEditor2FileFormat.SetMp3CbrFormat(44100, 320, 1)"}},
        {"variable by quality, stereo",
         [] {
             TGlobalVars::OutputMP3Type = 1;
             // With the constant rate off and the rest at its defaults, the encoder works by
             // quality: mode 0 is set, followed by a quality and not an average rate.
             TGlobalVars::OutputMP3CBR = false;
         },
         {L"IAudioEditor2LameEnc.SetChannels(2)", L"IAudioEditor2LameEnc.SetStereoMode(1)",
          L"IAudioEditor2LameEnc.SetVbrMaxBitRate(320)", L"IAudioEditor2LameEnc.SetVbrMinBitRate(128)",
          L"IAudioEditor2LameEnc.SetVbrMode(0)", L"IAudioEditor2LameEnc.SetVbrQuality(7)",
          L"IAudioEditor2LameEnc.SetWriteXingHeader(true)", L"IAudioEditor2LameEnc.SetCrcChecksum(false)",
          L"IAudioEditor2FileFormat.SetMp3EncoderFormat(LameEnc)"}},
        {"average rate, joint stereo, no header, checksums",
         [] {
             TGlobalVars::OutputMP3Type = 1;
             TGlobalVars::OutputMP3CBR = false;
             TGlobalVars::OutputMP3Mode = 1;
             // Index 0 means 40 here but 32 for the minimum on the next line, because the two
             // tables start at different rates.
             TGlobalVars::OutputMP3VBRBitRateMax = 0;
             TGlobalVars::OutputMP3VBRBitRateMin = 0;
             // Switches from quality to average rate: the mode becomes 4, and SetAbrBitRate takes
             // the place of SetVbrQuality. Rate index 4 is 64.
             TGlobalVars::OutputMP3QualityLevel = false;
             TGlobalVars::OutputMP3ABRBitRate = 4;
             TGlobalVars::OutputMP3WriteXING = false;
             TGlobalVars::OutputMP3Checksum = true;
         },
         {L"IAudioEditor2LameEnc.SetChannels(2)", L"IAudioEditor2LameEnc.SetStereoMode(2)",
          L"IAudioEditor2LameEnc.SetVbrMaxBitRate(40)", L"IAudioEditor2LameEnc.SetVbrMinBitRate(32)",
          L"IAudioEditor2LameEnc.SetVbrMode(4)", L"IAudioEditor2LameEnc.SetAbrBitRate(64)",
          L"IAudioEditor2LameEnc.SetWriteXingHeader(false)", L"IAudioEditor2LameEnc.SetCrcChecksum(true)",
          L"IAudioEditor2FileFormat.SetMp3EncoderFormat(LameEnc)"}},
        {"dual channels",
         [] {
             TGlobalVars::OutputMP3Type = 1;
             TGlobalVars::OutputMP3CBR = false;
             // The stored mode is not the encoder's number: 0, 1 and 2 become 1, 2 and 4. All
             // three keep two channels.
             TGlobalVars::OutputMP3Mode = 2;
             // Level 0 reaches the encoder as 9. In LAME a higher number means lower quality, so
             // the lowest level must give the highest number.
             TGlobalVars::OutputMP3QualityLevelValue = 0;
         },
         {L"IAudioEditor2LameEnc.SetChannels(2)", L"IAudioEditor2LameEnc.SetStereoMode(4)",
          L"IAudioEditor2LameEnc.SetVbrMaxBitRate(320)", L"IAudioEditor2LameEnc.SetVbrMinBitRate(128)",
          L"IAudioEditor2LameEnc.SetVbrMode(0)", L"IAudioEditor2LameEnc.SetVbrQuality(9)",
          L"IAudioEditor2LameEnc.SetWriteXingHeader(true)", L"IAudioEditor2LameEnc.SetCrcChecksum(false)",
          L"IAudioEditor2FileFormat.SetMp3EncoderFormat(LameEnc)"}},
        {"mono sets channels only; unknown mode sets neither",
         [] {
             TGlobalVars::OutputMP3Type = 1;
             TGlobalVars::OutputMP3CBR = false;
             // One channel has no stereo mode, so that call is left out altogether.
             TGlobalVars::OutputMP3Mode = 3;
             // Outside both rate tables, so the maximum and the minimum both fall back to 192.
             TGlobalVars::OutputMP3VBRBitRateMax = 200;
             TGlobalVars::OutputMP3VBRBitRateMin = 200;
         },
         {L"IAudioEditor2LameEnc.SetChannels(1)", L"IAudioEditor2LameEnc.SetVbrMaxBitRate(192)",
          L"IAudioEditor2LameEnc.SetVbrMinBitRate(192)", L"IAudioEditor2LameEnc.SetVbrMode(0)",
          L"IAudioEditor2LameEnc.SetVbrQuality(7)", L"IAudioEditor2LameEnc.SetWriteXingHeader(true)",
          L"IAudioEditor2LameEnc.SetCrcChecksum(false)", L"IAudioEditor2FileFormat.SetMp3EncoderFormat(LameEnc)"}},
        {"unknown mode",
         [] {
             TGlobalVars::OutputMP3Type = 1;
             TGlobalVars::OutputMP3CBR = false;
             // The first mode past the known ones. Neither channels nor stereo mode is set, but
             // all the other calls still come.
             TGlobalVars::OutputMP3Mode = 4;
         },
         {L"IAudioEditor2LameEnc.SetVbrMaxBitRate(320)", L"IAudioEditor2LameEnc.SetVbrMinBitRate(128)",
          L"IAudioEditor2LameEnc.SetVbrMode(0)", L"IAudioEditor2LameEnc.SetVbrQuality(7)",
          L"IAudioEditor2LameEnc.SetWriteXingHeader(true)", L"IAudioEditor2LameEnc.SetCrcChecksum(false)",
          L"IAudioEditor2FileFormat.SetMp3EncoderFormat(LameEnc)"}},
    };
    for (const TCase& c : cases) Check(c, [&] { ApplyMp3OutputFormat(editor, lameEnc); },
                                         [&] { ApplyMp3OutputFormat(writer, writerLameEnc); });
}

TEST_F(OutputFormatsTest, Ogg) {
    // The third number is the bit rate and the last one the quality. A setting by rate passes -1
    // as quality, and a setting by quality passes 0 as rate. A preset or type past the known ones
    // sets no format.
    const TCase cases[] = {
        {"default: preset 4", [] {}, {L"IAudioEditor2FileFormat.SetOggFormat(44100, 2, 192, 0, 0, -1)"}},
        {"preset 0 is mono", [] { TGlobalVars::OutputOGGPresets = 0; },
         {L"IAudioEditor2FileFormat.SetOggFormat(44100, 1, 64, 0, 0, -1)"}},
        {"preset 6", [] { TGlobalVars::OutputOGGPresets = 6; },
         {L"IAudioEditor2FileFormat.SetOggFormat(44100, 2, 320, 0, 0, -1)"}},
        {"preset 7 sets nothing", [] { TGlobalVars::OutputOGGPresets = 7; }, {}},
        {"average rate index 6",
         [] {
             TGlobalVars::OutputOGGType = 1;
             TGlobalVars::OutputOGGABR = true;
             // Index 6 of the rate table is 350, whereas preset 6 stands for 320. The two lists
             // are separate and must not be merged.
             TGlobalVars::OutputOGGABRBitRate = 6;
             TGlobalVars::OutputOGGMode = 1;
         },
         {L"IAudioEditor2FileFormat.SetOggFormat(44100, 1, 350, 0, 0, -1)"}},
        {"quality 60 passes 600", [] { TGlobalVars::OutputOGGType = 1; },
         {L"IAudioEditor2FileFormat.SetOggFormat(44100, 2, 0, 0, 0, 600)"}},
        {"quality in 16 bits",
         [] {
             TGlobalVars::OutputOGGType = 1;
             // The stored value is multiplied by ten and kept in 16 signed bits: 3277 gives 32770,
             // and less 65536 that is -32766.
             TGlobalVars::OutputOGGQualityValue = 3277;  // 32770 wraps
         },
         {L"IAudioEditor2FileFormat.SetOggFormat(44100, 2, 0, 0, 0, -32766)"}},
        {"type 2 sets nothing", [] { TGlobalVars::OutputOGGType = 2; }, {}},
    };
    for (const TCase& c : cases) Check(c, [&] { ApplyOggOutputFormat(editor); }, [&] { ApplyOggOutputFormat(writer); });
}

TEST_F(OutputFormatsTest, Wma) {
    // The profile number for each preset index. The numbers fall as the index rises but with
    // uneven steps, so they need a table and not a formula.
    const int profiles[] = {36, 23, 16, 13, 11, 10, 8};
    for (int i = 0; i < 7; ++i) {
        // The index is captured by value and so belongs to the case. Check runs this twice, once
        // for each target.
        const TCase c{"preset", [i] { TGlobalVars::OutputWMAPresets = static_cast<std::uint8_t>(i); },
                      {L"IAudioEditor2FileFormat.SetWmaProfile(" + std::to_wstring(profiles[i]) + L")"}};
        Check(c, [&] { ApplyWmaOutputFormat(editor); }, [&] { ApplyWmaOutputFormat(writer); });
    }
    // There are seven presets, 0 to 6, so 7 is the first without a profile. The editor is still
    // asked for its file format, and nothing follows.
    Check({"preset 7 sets nothing", [] { TGlobalVars::OutputWMAPresets = 7; }, {}},
          [&] { ApplyWmaOutputFormat(editor); }, [&] { ApplyWmaOutputFormat(writer); });
}

TEST_F(OutputFormatsTest, AnEngineFailureIsRaised) {
    // The default settings from SetUp select WAV preset 1, which does call SetWavFormat, so the
    // prepared failure is reached. The applier has to let it through to its caller as an
    // EAudioError.
    log.Fail(L"IAudioEditor2FileFormat.SetWavFormat", L"Unsupported format");
    EXPECT_THROW(ApplyWavOutputFormat(editor), EAudioError);
}

}  // namespace
