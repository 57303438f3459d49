/*
 * Builds once, and then hands out, the list of named factories the dialog tests walk. The list
 * starts with the dialogs written out by hand, then gains one case for each effect table row that
 * has a dialog. A case makes its form when called, with the main window passed in, and the caller
 * frees it. Dialogs that need engine components get fresh fakes on each call, and these fakes
 * share one log that lasts as long as the program.
 */
#include "tests/appshell/dialogcatalogue.h"

#include <cstdint>
#include <memory>

#include "app/appdialogs.h"
#include "app/favoriteform.h"
#include "app/mainform.h"
#include "app/multifoundcddb.h"
#include "app/selectiontimes.h"
#include "app/shortcutform.h"
#include "appmodel/effecttable.h"
#include "audioops/addcommandform.h"
#include "audioops/batchconverter.h"
#include "audioops/editdialogs.h"
#include "audioops/effectdialogtable.h"
#include "audioops/effectform.h"
#include "audioops/formatdialogs.h"
#include "audioops/markerlists.h"
#include "audioops/recordcontrol.h"
#include "audioops/texttospeech.h"
#include "engine/fake/fakeaudio.h"
#include "platform/rtl/sysutils.h"

namespace {

// The fakes the dialogs with components of their own are given; they only
// record.
FakeAudioLog& CatalogueLog() {
    // Static, so the log outlives the fakes that are handed it, whichever test frees its dialog
    // last.
    static FakeAudioLog log;
    // The speech dialog lists the voices the object has: one.
    static const bool voices = [] {
        // Runs once, with the first use of the log, so the answers stand before any fake from this
        // catalogue can be asked for a voice.
        log.AnswerAlways(L"ITextToAudio2.GetVoiceCount", std::int64_t{1});
        log.AnswerAlways(L"ITextToAudio2.GetVoiceName", std::wstring(L"Voice"));
        return true;
    }();
    (void)voices;
    return log;
}

// Wraps a form class whose constructor needs nothing but its owner. The lambda captures nothing,
// so a case can be called repeatedly and makes a new form each time.
template <class T>
TDialogCase Plain(const char* name) {
    return {name, [](TMainForm& main) -> TForm* { return TCustomForm::Make<T>(&main); }};
}

std::vector<TDialogCase> MakeCatalogue() {
    std::vector<TDialogCase> c = {
        Plain<TNewFileForm>("New Sample"),
        Plain<TOptionsForm>("Options"),
        Plain<TWelcomeStartForm>("Welcome"),
        {"Favorites", [](TMainForm& main) -> TForm* { return TCustomForm::Make<TFavoriteForm>(&main, &main); }},
        {"Keyboard Shortcuts",
         [](TMainForm& main) -> TForm* { return TCustomForm::Make<TFormShortCut>(&main, &main); }},
        {"Select Specified Time",
         [](TMainForm& main) -> TForm* {
             // Static, so the two variables still exist after the lambda returns, while the dialog
             // made with them is open. Their values carry over from one call to the next.
             static std::int32_t start = 0, end = 0;
             return TCustomForm::Make<TSelectSpecifiedTimeForm>(&main, start, end);
         }},
        Plain<TMatchForm>("Matches"),
        Plain<TAddCommandForm>("Add Command"),
        {"Batch Converter",
         [](TMainForm& main) -> TForm* {
             // Built inside the lambda because the dialog takes the components over by move: a set
             // made outside could serve one call and no more.
             TBatchComponents components;
             components.AudioFileR = std::make_unique<FakeAudioFile2>(CatalogueLog(), L"AudioFileR");
             components.AudioFileW = std::make_unique<FakeAudioFile2>(CatalogueLog(), L"AudioFileW");
             components.AudioTransform = std::make_unique<FakeAudioTransform2>(CatalogueLog());
             components.LameEnc = std::make_unique<FakeAudioFile2LameEnc>(CatalogueLog());
             components.AudioInformation = std::make_unique<FakeAudioInformation2>(CatalogueLog());
             return TCustomForm::Make<TBatchConverterForm>(&main, std::move(components));
         }},
        Plain<TPasteMixForm>("Paste Mix"),
        Plain<TRepeatLoopForm>("Repeat Loop"),
        Plain<TInsertSilenceForm>("Insert Silence"),
        Plain<TConvertSampleRateForm>("Convert Sample Rate"),
        Plain<TEditID3Form>("Edit Audio Tags"),
        Plain<TWaveFormatForm>("WAV format"),
        Plain<TMp3FormatForm>("MP3 format"),
        Plain<TOGGFormatForm>("OGG format"),
        Plain<TWMAFormatForm>("WMA format"),
        Plain<TWaveFormatSpecifyForm>("WAV settings"),
        Plain<TMp3SettingsSpecifyForm>("MP3 settings"),
        Plain<TOGGSettingsSpecifyForm>("OGG settings"),
        Plain<TAddRegionOrBookmarkForm>("Marker name"),
        Plain<TSelectToBookmarkForm>("Select To Bookmark"),
        Plain<TExportRegionForm>("Export Regions"),
        Plain<TRecordingWithoutSilenceForm>("Recording without silence"),
        Plain<TRecordingTimerForm>("Recording Timer"),
        {"Text To Speech",
         [](TMainForm& main) -> TForm* {
             return TCustomForm::Make<TTextToSpeechForm>(&main, std::make_unique<FakeTextToAudio2>(CatalogueLog()));
         }},
    };
    // Has to come before the loop, which skips the rows that have no dialog factory.
    RegisterEffectDialogs();
    for (const TEffectRow& row : EffectTable()) {
        if (!row.Dialog) continue;
        // Copied out of the row so that the stored lambda holds the factory itself and no
        // reference to the loop variable.
        const TEffectDialogFactory dialog = row.Dialog;
        c.push_back({UTF8Encode(row.Command), [dialog](TMainForm& main) -> TForm* { return dialog(&main, &main); }});
    }
    return c;
}

}  // namespace

const std::vector<TDialogCase>& DialogCatalogue() {
    static const std::vector<TDialogCase> catalogue = MakeCatalogue();
    return catalogue;
}
