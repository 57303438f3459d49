// The effect table (appmodel/effecttable.h) against the main window and the
// recording fake: for every row with a dialog, the command opens it, the
// test puts the row's defaults into its controls, and Preview applies the
// row's engine call to the selection's block and OK applies it to the
// document, both with those values in the order each interface takes them.
// Every row is also found by its command, and its defaults are the values
// the settings start with.
#include "tests/appshell/appshell_test_util.h"

#include <map>
#include <string>
#include <string_view>

#include "appmodel/effecttable.h"
#include "appmodel/globals.h"
#include "audioops/effectform.h"

namespace {

class EffectTableTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
        OpenDocument(Touch(L"tone.wav"));
        ScriptDocument(44100, 1000, 1002);
        log.AnswerAlways(L"IAudioEditor2.GetSamples", SampleArray{0.5f, -0.5f});
        form->SetModified(false);
    }
    std::vector<std::wstring> CallsOf(const std::wstring& prefix) const {
        std::vector<std::wstring> out;
        for (const FakeCall& c : log.calls())
            if (c.call.rfind(prefix, 0) == 0) out.push_back(c.Text());
        return out;
    }
};

std::wstring Join(const std::vector<std::wstring>& parts) {
    std::wstring text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? L", " : L"") + parts[i];
    return text;
}

// The engine's arguments for the values in the row's order: what each
// interface is documented to take (engine/audioeditor2.h,
// engine/audiotransform2.h), written out here apart from the table.
std::vector<std::wstring> DocumentArgs(const TEffectRow& row, const TEffectValues& values) {
    const std::wstring call = row.Call;
    if (call == L"ApplyEqualizer") return {L"[12 values]", L"[12 values]"};
    std::vector<std::wstring> args;
    for (std::int32_t v : values) args.push_back(std::to_wstring(v));
    // The fixed arguments the commands add.
    static const std::map<std::wstring, std::wstring> fixed = {
        {L"ApplyCompressor", L"100"}, {L"ApplyHighPass", L"100"}, {L"ApplyNormalize", L"-1"}};
    if (auto it = fixed.find(call); it != fixed.end()) args.push_back(it->second);
    return args;
}

std::vector<std::wstring> BufferArgs(const TEffectRow& row, const TEffectValues& values) {
    std::vector<std::wstring> args = DocumentArgs(row, values);
    // The buffer interface takes the shelves' gain before their frequency.
    const std::wstring call = row.Call;
    if (call == L"ApplyLowShelf" || call == L"ApplyHighShelf") std::swap(args[0], args[1]);
    args.insert(args.begin(), L"[0.5, -0.5]");
    return args;
}

TEST_F(EffectTableTest, EveryDialogRowAppliesItsCallWithTheDialogsValuesOnOkAndPreview) {
    int dialogs = 0;
    for (const TEffectRow& row : EffectTable()) {
        if (!row.Dialog) continue;
        ++dialogs;
        SCOPED_TRACE(UTF8Encode(row.Command));
        const TEffectValues defaults = row.Defaults();
        ASSERT_EQ(defaults.size(), row.Params.size());
        // The settings hold other values first, so that only the dialog's
        // controls can have brought the defaults.
        TEffectValues other;
        for (const TEffectParamRow& p : row.Params) other.push_back(p.Default == p.Min ? p.Max : p.Min);
        row.Store(other);
        TGlobalVars::PreviewOperationTypes = -1;
        log.Clear();
        bool shown = false;
        effectAnswer = [&](TForm& dialog) {
            shown = true;
            auto* effect = dynamic_cast<TEffectForm*>(&dialog);
            EXPECT_NE(effect, nullptr);
            if (!effect) return false;
            EXPECT_EQ(&effect->Row(), &row);
            dialog.Show();
            effect->SetValues(defaults);
            if (row.Preview != TPreviewKind::None) {
                EXPECT_NE(effect->ButtonPreview, nullptr);
                effect->ButtonPreview->Click();
                EXPECT_EQ(TGlobalVars::PreviewOperationTypes, PreviewNumber(row.Preview));
                const std::vector<std::wstring> buffer = CallsOf(L"IAudioTransform2.Apply");
                EXPECT_EQ(buffer.size(), 1u);
                if (!buffer.empty()) {
                    EXPECT_EQ(buffer[0], std::wstring(L"IAudioTransform2.") + row.Call + L"(" +
                                             Join(BufferArgs(row, defaults)) + L")");
                }
            } else {
                EXPECT_EQ(effect->ButtonPreview, nullptr);
            }
            dialog.Hide();
            return true;
        };
        if (std::wstring_view(row.Command).starts_with(L"Action"))
            Run(row.Command);
        else
            ASSERT_TRUE(form->RunHandler(row.Command));
        EXPECT_TRUE(shown);
        const std::vector<std::wstring> document = CallsOf(L"IAudioEditor2Transform.");
        ASSERT_EQ(document.size(), 1u);
        EXPECT_EQ(document[0], std::wstring(L"IAudioEditor2Transform.") + row.Call + L"(" +
                                   Join(DocumentArgs(row, defaults)) + L")");
        EXPECT_EQ(row.Stored(), defaults);
        EXPECT_FALSE(form->FPreviewing);
    }
    // Every effect dialog of the main window.
    EXPECT_EQ(dialogs, 22);
}

TEST_F(EffectTableTest, RowsAreFoundByCommandAndStartAtTheSettingsDefaults) {
    SetDefaultSettings();
    for (const TEffectRow& row : EffectTable()) {
        SCOPED_TRACE(UTF8Encode(row.Command));
        EXPECT_EQ(FindEffect(row.Command), &row);
        EXPECT_EQ(row.Stored(), row.Defaults());
        for (const TEffectParamRow& p : row.Params) {
            EXPECT_LE(p.Min, p.Default) << UTF8Encode(p.Name);
            EXPECT_GE(p.Max, p.Default) << UTF8Encode(p.Name);
        }
        for (const TEffectPreset& preset : row.Presets) EXPECT_EQ(preset.Values.size(), row.Params.size());
        if (row.Preview != TPreviewKind::None) {
            EXPECT_EQ(FindEffectByPreview(row.Preview), &row);
        }
    }
    EXPECT_EQ(FindEffect(L"ActionEchoo"), nullptr);
    try {
        EffectRow(L"ActionEchoo");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(L"ActionEchoo"), std::wstring::npos) << UTF8Encode(e.Message());
    }
    EXPECT_EQ(PreviewKindOf(22), TPreviewKind::None);
    EXPECT_EQ(PreviewKindOf(-1), TPreviewKind::None);
}

TEST_F(EffectTableTest, StoredValuesApplyToTheDocumentAndToAStreamContext) {
    // A favorite's ten values: the row takes as many as it has parameters.
    const std::array<std::int32_t, 10> stored = {500, 50, 70, 9, 9, 9, 9, 9, 9, 9};
    const TEffectRow& echo = EffectRow(L"ActionEcho");
    log.Clear();
    ApplyStoredEffect(echo, editor->GetTransform(), stored);
    EXPECT_EQ(LastCall(L"IAudioEditor2Transform.ApplyEcho"), L"IAudioEditor2Transform.ApplyEcho(500, 50, 70)");

    FakeAudioTransform2 transform(log);
    std::unique_ptr<IAudioTransform2Stream> stream = transform.OpenStream();
    SampleArray block = {0.25f, -0.25f};
    log.Answer(L"IAudioTransform2.ApplyEcho", SampleArray{0.125f});
    EXPECT_TRUE(ApplyStoredEffect(echo, *stream, block, stored));
    EXPECT_EQ(LastCall(L"IAudioTransform2.ApplyEcho"), L"IAudioTransform2.ApplyEcho([0.25, -0.25], 500, 50, 70)");
    EXPECT_EQ(log.calls().back().object, L"AudioTransform.Stream1");  // the context, not the transform
    EXPECT_EQ(block, SampleArray{0.125f});
    // Twelve bands do not fit a favorite.
    EXPECT_THROW(ApplyStoredEffect(EffectRow(L"ActionEqualizer"), editor->GetTransform(), stored), Exception);
}

TEST_F(EffectTableTest, AnUnknownActionNameRaisesAnErrorNamingIt) {
    EXPECT_EQ(form->FindAction(L"ActionNoSuchThing"), nullptr);
    try {
        form->Act(L"ActionNoSuchThing");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(L"ActionNoSuchThing"), std::wstring::npos) << UTF8Encode(e.Message());
    }
    EXPECT_NE(form->Act(L"ActionEcho"), nullptr);
}

TEST_F(EffectTableTest, TheTwentyThreeFavoriteEffectsAreRowsWithTheirTextsOrder) {
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> names = {
        {L"Echo", L"ActionEcho"},
        {L"Vibrato", L"dxBarButtonVibratoClick"},
        {L"Reverb", L"ActionReverb"},
        {L"Amplify", L"ActionAmplify"},
        {L"Fade", L"ActionCrossFade"},
        {L"Normalize", L"ActionNormalize"},
        {L"Compressor", L"ActionDynamicRangeCompressor"},
        {L"Chorus", L"ActionChorus"},
        {L"Flanger", L"ActionFlanger"},
        {L"Phaser", L"ActionPhaser"},
        {L"Speed Change", L"ActionSpeedChange"},
        {L"Pitch Change", L"ActionPitchChange"},
        {L"PeakEQ", L"dxBarButtonPeakEQClick"},
        {L"Notch Filter", L"dxBarButtonNotchFilterClick"},
        {L"Band Pass", L"dxBarButtonBandPassClick"},
        {L"Low Pass", L"dxBarButtonLowPassClick"},
        {L"High Pass", L"ActionHighPass"},
        {L"Low Shelf", L"dxBarButtonLowShelfClick"},
        {L"High Shelf", L"dxBarButtonHighShelfClick"},
        {L"Mix Stereo", L"ActionMixStereo"},
        {L"Invert", L"dxBarButtonInvertClick"},
        {L"Reverse", L"ActionReverse"},
        {L"Noise Reduction", L"ActionNoiseReduction"},
    };
    for (const auto& [name, command] : names) {
        const TEffectRow* row = FindFavoriteEffect(name);
        ASSERT_NE(row, nullptr) << UTF8Encode(name);
        EXPECT_EQ(std::wstring(row->Command), command);
    }
    int named = 0;
    for (const TEffectRow& row : EffectTable()) named += row.Favorite != nullptr;
    EXPECT_EQ(named, 23);
    // Case counts, and a command's own name is not an effect name.
    for (const wchar_t* name : {L"echo", L"Low shelf", L"ActionEcho", L"Equalizer", L""})
        EXPECT_EQ(FindFavoriteEffect(name), nullptr) << UTF8Encode(name);

    // The text is frequency, steepness, gain: into the rows' order.
    const std::array<std::int32_t, 10> stored = {10000, 50, -10, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(FavoriteValues(EffectRow(L"dxBarButtonPeakEQClick"), stored), (TEffectValues{-10, 10000, 50}));
    EXPECT_EQ(FavoriteValues(EffectRow(L"dxBarButtonLowShelfClick"), stored), (TEffectValues{10000, -10, 50}));
    EXPECT_EQ(FavoriteValues(EffectRow(L"dxBarButtonNotchFilterClick"), stored), (TEffectValues{10000, 50}));
    // A block takes the shelf's gain first, from the same text.
    FakeAudioTransform2 transform(log);
    SampleArray block = {0.5f};
    log.Answer(L"IAudioTransform2.ApplyLowShelf", SampleArray{0.25f});
    EXPECT_TRUE(ApplyStoredEffect(EffectRow(L"dxBarButtonLowShelfClick"), transform, block, stored));
    EXPECT_EQ(LastCall(L"IAudioTransform2.ApplyLowShelf"), L"IAudioTransform2.ApplyLowShelf([0.5], -10, 10000, 50)");
}

}  // namespace
