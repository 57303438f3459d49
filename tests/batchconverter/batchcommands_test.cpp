// The batch converter's command list: the picker, adding every command
// with the defaults of the settings block and its settings text, editing a
// command in its dialog (filled from the command, never from or into the
// settings block), and removing commands with the selection that follows.
#include "appmodel/effecttable.h"
#include "appmodel/globals.h"
#include "audioops/addcommandform.h"
#include "audioops/batchcommands.h"
#include "audioops/batchconverter.h"
#include "audioops/dialogutils.h"
#include "audioops/editdialogs.h"
#include "audioops/effectdialogs.h"
#include "audioops/valuedialogs.h"
#include "audioops/effectform.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/testsupport.h"
#include "batchfakes.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::Narrow;
using Values = std::vector<std::int32_t>;
using G = TGlobalVars;

// The help requests made while it exists.
class BatchHelpLog {
public:
    // The hook captures this, so the log has to stay in place until its destructor takes the hook
    // out again. The destructor sets no hook at all; it does not bring back an earlier one.
    BatchHelpLog() {
        SetHelpHook([this](HWND, const std::wstring& target, int) { targets.push_back(target); });
    }
    ~BatchHelpLog() { SetHelpHook(nullptr); }
    std::vector<std::wstring> targets;
};

// A settings block whose command fields all differ, as a hand-edited file
// may hold them: Amplify's gain above its dialog's 999 and Echo's mix depth
// above the slider's 100 when handEdited.
void DistinctSettings(bool handEdited) {
    // Within each command the values differ from one another, so two fields read or written in the
    // wrong order show up in a comparison. With handEdited false, Amplify and Echo get values that
    // their dialogs can show unchanged.
    G::InsertSilenceTime = 1234;
    G::DefAmplify = handEdited ? 1500 : 150;
    G::DefNormalize = 98;
    G::DefHighPass = 321;
    // The twelve bands are separate variables, so pointers to them let one loop fill them in
    // order.
    std::int32_t* bands[] = {&G::EqualizerBuf1, &G::EqualizerBuf2,  &G::EqualizerBuf3,  &G::EqualizerBuf4,
                             &G::EqualizerBuf5, &G::EqualizerBuf6,  &G::EqualizerBuf7,  &G::EqualizerBuf8,
                             &G::EqualizerBuf9, &G::EqualizerBuf10, &G::EqualizerBuf11, &G::EqualizerBuf12};
    // Gives -55, -45 and so on up to 55, so each band has a value of its own and both signs occur.
    for (int i = 0; i < 12; ++i) *bands[i] = -55 + 10 * i;
    G::DefEchoDelayTime = 210;
    G::DefEchoMixDepth = handEdited ? 131 : 31;
    G::DefEchoFeedbackGain = 42;
    G::DefReverbDelayTime = 33;
    G::DefReverbMixDepth = 44;
    G::DefReverbFeedbackGain = 55;
    G::DefReverbGain = 66;
    G::DefReverbFrequency = 7777;
    G::DefReverbTaps = 9;
    G::DefNoiseReductionThreshold = -20;
    G::DefNoiseReductionRate = 88;
    G::DefNoiseReductionRMSTime = 123;
    G::DefSpeedChange = 140;
    G::DefPitchChange = 90;
    G::DefCompressorThreshold = -17;
    G::DefCompressorRate = 64;
    G::DefMixChanLL = 11;
    G::DefMixChanLR = 22;
    G::DefMixChanRL = 33;
    G::DefMixChanRR = 44;
    G::DefPhaserDelayTime = 301;
    G::DefPhaserMixDepth = 32;
    G::DefPhaserFeedbackGain = 43;
    G::DefFlangerDelayRate = 12;
    G::DefFlangerMixDepth = 23;
    G::DefFlangerFeedbackGain = 34;
    G::DefFlangerSweepDepth = 45;
    G::DefFlangerSweepRate = 56;
    G::DefFlangerSweepPhase = 67;
    G::DefChorusDelayRate = 13;
    G::DefChorusMixDepth = 24;
    G::DefChorusFeedbackGain = 35;
    G::DefChorusSweepDepth = 46;
    G::DefChorusSweepRate = 57;
    G::DefChorusSweepPhase = 68;
    G::PreviewOperationTypes = 0;
}

// Everything of the settings block an effect dialog could change: the
// settings file as SaveSettings writes it, every effect's fields and the
// preview kind.
std::string SettingsSnapshot() {
    // Saving first brings the file up to date with the block in memory. A test compares two
    // snapshots, so a change made only in memory shows up as well as one already written.
    SaveSettings();
    std::ifstream file(std::filesystem::path(SettingsFileName()), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // The effects' fields and the two values below are appended straight from memory, so the
    // comparison does not depend on the file holding them.
    for (const TEffectRow& row : EffectTable())
        for (std::int32_t v : row.Stored()) text << ' ' << v;
    text << ' ' << G::PreviewOperationTypes << ' ' << G::InsertSilenceTime;
    return text.str();
}

// The fields of a command object read member by member, so that both its
// class and its field order are checked; empty for an object of another
// class.
using FieldReader = std::function<Values(const TObject*)>;

// Null for an object of another class and also for a null pointer, which the field readers turn
// into an empty list.
template <class C>
const C* As(const TObject* o) {
    return dynamic_cast<const C*>(o);
}

// Each command: name, class, fields, the settings text of the distinct
// (hand-edited) settings, and the text's format for any values.
struct CommandCase {
    // One row of the expected command list. The tests use a row's position as the number of the
    // command, both in the picker and in AddCommand.
    const wchar_t* Name;
    const wchar_t* Class;
    FieldReader Fields;
    // The values expected after adding with DistinctSettings(true), the hand-edited ones included:
    // 1500 for Amplify and 131 for Echo's mix depth.
    Values Added;
    const wchar_t* AddedText;
    const wchar_t* TextFormat;  // nullptr: a text of its own
    const wchar_t* Dialog;
};

// Serves Echo and Phaser, whose texts have the same wording. A doubled percent sign prints a
// single one, so the output reads "Mix Depth (%) = 31".
const wchar_t* const EchoFmt = L"Delay Time (ms) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %d";
const wchar_t* const FlangerFmt =
    L"Delay Rate (%%) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %d, Sweep Depth (%%) = %d, Sweep Rate (%%) = "
    L"%d, Sweep Phase (Deg) = %d";

// Flanger and Chorus have the same six member names, so one reader serves both; the class is still
// checked, since As gives null for the other one.
template <class C>
Values SixFields(const TObject* o) {
    const C* c = As<C>(o);
    if (!c) return {};
    return {c->DelayRate, c->MixDepth, c->FeedbackGain, c->SweepDepth, c->SweepRate, c->SweepPhase};
}

// The order is part of the test: it has to match the picker's rows, and other tests rely on the
// positions, such as 2 for Amplify, 6 for Echo, 12 for the sample conversion and 14 for Phaser.
// The table is built once, on the first call, and references into it stay valid.
const std::vector<CommandCase>& Commands() {
    static const std::vector<CommandCase> cases = {
        {L"Insert Silence At The Start", L"TBatchInsertSilenceAtTheStart",
         [](const TObject* o) { auto* c = As<TBatchInsertSilenceAtTheStart>(o); return c ? Values{c->SilenceTime} : Values{}; },
         {1234}, L"Silence Time (ms) = 1234", L"Silence Time (ms) = %d", L"TInsertSilenceForm"},
        {L"Insert Silence At The End", L"TBatchInsertSilenceAtTheEnd",
         [](const TObject* o) { auto* c = As<TBatchInsertSilenceAtTheEnd>(o); return c ? Values{c->SilenceTime} : Values{}; },
         {1234}, L"Silence Time (ms) = 1234", L"Silence Time (ms) = %d", L"TInsertSilenceForm"},
        {L"Amplify", L"TBatchAmplify",
         [](const TObject* o) { auto* c = As<TBatchAmplify>(o); return c ? Values{c->Gain} : Values{}; },
         {1500}, L"Amplify Gain (%) = 1500", L"Amplify Gain (%%) = %d", L"TAmplifyForm"},
        {L"Normalize", L"TBatchNormalize",
         [](const TObject* o) { auto* c = As<TBatchNormalize>(o); return c ? Values{c->PeakLevel} : Values{}; },
         {98}, L"Normalize Peak Level (%) = 98", L"Normalize Peak Level (%%) = %d", L"TNormalizeForm"},
        {L"High-Pass Filter", L"TBatchHighPass",
         [](const TObject* o) { auto* c = As<TBatchHighPass>(o); return c ? Values{c->Frequency} : Values{}; },
         {321}, L"Frequency (Hz) = 321", L"Frequency (Hz) = %d", L"THighPassForm"},
        {L"Equalizer", L"TBatchEqualizer",
         [](const TObject* o) {
             auto* c = As<TBatchEqualizer>(o);
             // Copies all bands into a list in band order, so the equalizer compares like any
             // other command.
             return c ? Values(c->Bands.begin(), c->Bands.end()) : Values{};
         },
         {-55, -45, -35, -25, -15, -5, 5, 15, 25, 35, 45, 55}, L"Click on Settings to view or change.", nullptr,
         L"TEqualizerForm"},
        {L"Echo", L"TBatchEcho",
         [](const TObject* o) { auto* c = As<TBatchEcho>(o); return c ? Values{c->DelayTime, c->MixDepth, c->FeedbackGain} : Values{}; },
         {210, 131, 42}, L"Delay Time (ms) = 210, Mix Depth (%) = 131, Feedback Gain (%) = 42", EchoFmt, L"TEchoForm"},
        {L"Reverb", L"TBatchReverb",
         [](const TObject* o) {
             auto* c = As<TBatchReverb>(o);
             return c ? Values{c->DelayTime, c->MixDepth, c->FeedbackGain, c->ReverbGain, c->ReverbFrequency, c->Taps}
                      : Values{};
         },
         {33, 44, 55, 66, 7777, 9},
         L"Delay Time (ms) = 33, Mix Depth (%) = 44, Feedback Gain (%) = 55Reverb Gain (%) = 66, Reverb Frequency: "
         L"(Hz) = 7777, Taps Before delay Feedback = 9",
         L"Delay Time (ms) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %dReverb Gain (%%) = %d, Reverb "
         L"Frequency: (Hz) = %d, Taps Before delay Feedback = %d",
         L"TReverbForm"},
        {L"Noise Reduction", L"TBatchNoiseReduction",
         [](const TObject* o) { auto* c = As<TBatchNoiseReduction>(o); return c ? Values{c->Threshold, c->Rate, c->RmsTime} : Values{}; },
         {-20, 88, 123}, L"Threshold (dB) = -20, Rate (%) = 88, Root-Mean-Square Time (ms) = 123",
         L"Threshold (dB) = %d, Rate (%%) = %d, Root-Mean-Square Time (ms) = %d", L"TNoiseReductionForm"},
        {L"Speed Change", L"TBatchSpeedChange",
         [](const TObject* o) { auto* c = As<TBatchSpeedChange>(o); return c ? Values{c->Speed} : Values{}; },
         {140}, L"Speed Adjust (%) = 140", L"Speed Adjust (%%) = %d", L"TSpeedChangeForm"},
        {L"Pitch Change", L"TBatchPitchChange",
         [](const TObject* o) { auto* c = As<TBatchPitchChange>(o); return c ? Values{c->Pitch} : Values{}; },
         {90}, L"Pitch Adjust (%) = 90", L"Pitch Adjust (%%) = %d", L"TPitchChangeForm"},
        {L"Dynamic Range Compressor", L"TBatchCompressor",
         [](const TObject* o) { auto* c = As<TBatchCompressor>(o); return c ? Values{c->Threshold, c->Rate} : Values{}; },
         {-17, 64}, L"Threshold (dB) = -17, Rate (%) = 64", L"Threshold (dB) = %d, Rate (%%) = %d",
         L"TDynamicRangeCompressorForm"},
        {L"Convert Sample Rate And Channel", L"TBatchConvertSampleType",
         [](const TObject* o) { auto* c = As<TBatchConvertSampleType>(o); return c ? Values{c->SampleRateIndex, c->ChannelMode} : Values{}; },
         {3, 0}, L"Convert Sample Rate = 44100, Convert Channel = Stereo", nullptr, L"TConvertSampleRateForm"},
        {L"Mix Stereo Channels", L"TBatchMixStereoChannels",
         [](const TObject* o) {
             auto* c = As<TBatchMixStereoChannels>(o);
             return c ? Values{c->LeftFromLeft, c->LeftFromRight, c->RightFromLeft, c->RightFromRight} : Values{};
         },
         {11, 22, 33, 44},
         L"New Left Channel, Left (%) = 11, New Left Channel, Right (%) = 22, New Right Channel, Left (%) = 33, New "
         L"Right Channel, Right (%) = 44",
         L"New Left Channel, Left (%%) = %d, New Left Channel, Right (%%) = %d, New Right Channel, Left (%%) = %d, "
         L"New Right Channel, Right (%%) = %d",
         L"TMixStereoForm"},
        {L"Phaser", L"TBatchPhaser",
         [](const TObject* o) { auto* c = As<TBatchPhaser>(o); return c ? Values{c->DelayTime, c->MixDepth, c->FeedbackGain} : Values{}; },
         {301, 32, 43}, L"Delay Time (ms) = 301, Mix Depth (%) = 32, Feedback Gain (%) = 43", EchoFmt, L"TPhaserForm"},
        {L"Flanger", L"TBatchFlanger", &SixFields<TBatchFlanger>, {12, 23, 34, 45, 56, 67},
         L"Delay Rate (%) = 12, Mix Depth (%) = 23, Feedback Gain (%) = 34, Sweep Depth (%) = 45, Sweep Rate (%) = "
         L"56, Sweep Phase (Deg) = 67",
         FlangerFmt, L"TFlangerForm"},
        {L"Chorus", L"TBatchChorus", &SixFields<TBatchChorus>, {13, 24, 35, 46, 57, 68},
         L"Delay Rate (%) = 13, Mix Depth (%) = 24, Feedback Gain (%) = 35, Sweep Depth (%) = 46, Sweep Rate (%) = "
         L"57, Sweep Phase (Deg) = 68",
         FlangerFmt, L"TChorusForm"},
    };
    return cases;
}

// The settings text for values, built independently of the code with the
// C library's formatting.
std::wstring ExpectedText(const CommandCase& c, const Values& v) {
    // Only two commands have no format: the equalizer, whose text does not depend on its values,
    // and the sample conversion, whose values are an index and a mode and not numbers to print.
    if (!c.TextFormat) {
        if (std::wstring(c.Name) == L"Equalizer") return L"Click on Settings to view or change.";
        // In the order of the dialog's rate list. The values 7 and 1 give "Convert Sample Rate =
        // 11025, Convert Channel = Mono", and index 3 gives 44100.
        static const wchar_t* const rates[] = {L"96000", L"88200", L"48000", L"44100", L"32000",
                                               L"22050", L"16000", L"11025", L"8000",  L"6000"};
        return std::wstring(L"Convert Sample Rate = ") + rates[v.at(0)] +
               (v.at(1) == 0 ? L", Convert Channel = Stereo" : L", Convert Channel = Mono");
    }
    wchar_t buffer[512];
    // Six arguments are passed whatever the format uses; surplus ones are ignored by the C
    // library. For Amplify with 1500 the call gets 1500 and five zeros, and only the first is
    // printed.
    int a[6] = {};
    for (std::size_t i = 0; i < v.size() && i < 6; ++i) a[i] = v[i];
    std::swprintf(buffer, std::size(buffer), c.TextFormat, a[0], a[1], a[2], a[3], a[4], a[5]);
    return buffer;
}

class BatchCommandsTest : public ::testing::Test {
protected:
    // Builds a shown main form and a shown converter on its second step, where the command list
    // is. The settings get their defaults first and the distinct values after that, so every test
    // starts from the same block whatever the previous one left.
    void SetUp() override {
        G::UserDataFolder = L"C:\\users\\batch-test\\";
        SetDefaultSettings();
        DistinctSettings(true);
        // Kept so that TearDown can put it back; the main form made here lives only as long as one
        // test.
        previousMain = Application->MainForm();
        mainForm = TCustomForm::Make<TForm>(nullptr);
        mainForm->SetBounds(40, 30, 900, 700);
        mainForm->Show();
        Application->SetMainForm(mainForm);
        batch = TCustomForm::Make<TBatchConverterForm>(nullptr, FakeBatchComponents(fakeLog));
        // Placed away from the main form, so that a dialog centred on one of the two can be told
        // from a dialog centred on the other.
        batch->SetBounds(300, 220, batch->Width(), batch->Height());
        batch->Show();
        batch->PageControl->SetActivePage(batch->TabSheetStep2);
        PumpMessages();
    }
    // The converter goes first, then the application gets its former main form back, and only then
    // is the test's own one freed, so the application does not keep a pointer to a freed form.
    void TearDown() override {
        batch->Free();
        Application->SetMainForm(previousMain);
        mainForm->Free();
        // None of these tests expects a message box, so any that the script recorded fails the
        // test that caused it.
        for (const TMessageBoxRecord& box : script.MessageBoxes())
            ADD_FAILURE() << "message box: " << Narrow(box.Text);
    }

    TListItems* Items() const { return batch->ListViewCommand->Items(); }
    // The item's data pointer is taken as a TObject here; whether it is the right command class is
    // checked later by As.
    const TObject* CommandAt(int i) const { return static_cast<const TObject*>(Items()->Item(i)->Data()); }
    std::wstring TextAt(int i) const { return Items()->Item(i)->SubItems()->Strings(0); }

    // Selects only item i and gives it the focus.
    void SelectOnly(int i) {
        // The list allows several selected items, so selecting one does not by itself deselect the
        // rest. Focus is separate from selection and has to be set on its own.
        batch->ListViewCommand->ClearSelection();
        Items()->Item(i)->SetSelected(true);
        Items()->Item(i)->SetFocused(true);
    }
    std::vector<int> SelectedIndexes() const {
        std::vector<int> selected;
        for (int i = 0; i < Items()->Count(); ++i)
            if (Items()->Item(i)->Selected()) selected.push_back(i);
        return selected;
    }
    std::vector<std::wstring> Captions() const {
        std::vector<std::wstring> captions;
        for (int i = 0; i < Items()->Count(); ++i) captions.push_back(Items()->Item(i)->Caption());
        return captions;
    }

    // Runs action inside the modal loop of the form of class T that owner
    // holds, after checking that it is modal and centred on centre.
    template <class T>
    void WhenShown(TComponent* owner, TControl* centre, std::function<void(T*)> action) {
        // Has to be called before the step that opens the dialog, since that step blocks until the
        // dialog closes. The arguments are copied because this function returns before the posted
        // call runs; whatever action itself captured by reference must outlive the modal loop.
        PostCall([owner, centre, action] {
            T* form = nullptr;
            // Takes the first component of class T, so a test that passes TForm accepts any dialog
            // and checks its class itself.
            for (int i = 0; i < owner->ComponentCount() && !form; ++i) form = dynamic_cast<T*>(owner->Components(i));
            ASSERT_NE(form, nullptr) << "no dialog of the expected class";
            EXPECT_TRUE(form->Modal());
            // Half of the height difference is added to the top: a dialog 300 high over a form at
            // 30 that is 700 high belongs at 30 + 200 = 230.
            EXPECT_EQ(form->Top(), centre->Top() + (centre->Height() - form->Height()) / 2);
            EXPECT_EQ(form->Left(), centre->Left() + (centre->Width() - form->Width()) / 2);
            action(form);
        });
    }

    // Picks row in the picker and confirms with "Add".
    void AddThroughPicker(int row) {
        // The answer is queued first and then the action opens the picker, so the row is chosen
        // inside the picker's modal loop.
        WhenShown<TAddCommandForm>(batch, mainForm, [row](TAddCommandForm* picker) {
            picker->ListBoxCommand->SetItemIndex(row);
            picker->ButtonAdd->Click();
        });
        batch->ActionAddCommand->Execute();
    }

    TDialogScript script;
    FakeAudioLog fakeLog;
    TCustomForm* previousMain = nullptr;
    TForm* mainForm = nullptr;
    TBatchConverterForm* batch = nullptr;
};

TEST_F(BatchCommandsTest, ThePickerListsTheCommandsAfterTwoBlanksAndAddsOnlyWithARow) {
    // Made directly and not through the action, so it can be inspected without a modal loop; the
    // smart pointer frees it at the end of the test.
    TObjectPtr<TAddCommandForm> picker(TCustomForm::Make<TAddCommandForm>(batch));
    EXPECT_EQ(picker->Caption(), L"Add Command");
    EXPECT_EQ(picker->LabelSelect->Caption(), L"Select command(s) to add to the Command list.");
    std::vector<std::wstring> rows;
    for (int i = 0; i < picker->ListBoxCommand->Items()->Count(); ++i)
        rows.push_back(picker->ListBoxCommand->Items()->Strings(i));
    // The expected rows come from the shared table, so this also confirms that a row number in the
    // picker matches the position in Commands.
    std::vector<std::wstring> expected;
    for (const CommandCase& c : Commands()) expected.push_back(std::wstring(L"  ") + c.Name);
    EXPECT_EQ(rows, expected);
    EXPECT_FALSE(picker->ListBoxCommand->MultiSelect());
    EXPECT_EQ(picker->ButtonAdd->Caption(), L"Add");
    EXPECT_TRUE(picker->ButtonAdd->Default());
    EXPECT_EQ(picker->ButtonCancel->Caption(), L"Cancel");
    EXPECT_EQ(picker->ButtonHelp->Caption(), L"Help");

    picker->Show();
    // The enabled state follows the list's selection only when the actions are updated, so the
    // test asks for an update after each change.
    picker->UpdateActions();
    EXPECT_FALSE(picker->ActionAdd->Enabled()) << "no row selected";
    EXPECT_FALSE(picker->ButtonAdd->Enabled());
    picker->ListBoxCommand->SetItemIndex(4);
    picker->UpdateActions();
    EXPECT_TRUE(picker->ActionAdd->Enabled());
    EXPECT_TRUE(picker->ButtonAdd->Enabled());
    picker->Hide();
}

TEST_F(BatchCommandsTest, ThePickerIsCentredOnTheMainWindowAndCancelAddsNothing) {
    // Guards the centring check: with both forms at the same top, a picker centred on the wrong
    // one could go unnoticed.
    ASSERT_NE(batch->Top(), mainForm->Top());
    WhenShown<TAddCommandForm>(batch, mainForm, [](TAddCommandForm* picker) {
        // Selects a row before cancelling, so the empty list below is due to Cancel and not to a
        // missing choice.
        picker->ListBoxCommand->SetItemIndex(2);
        picker->ButtonCancel->Click();
    });
    batch->ActionAddCommand->Execute();
    EXPECT_EQ(Items()->Count(), 0);
    // The picker is freed once it closed.
    for (int i = 0; i < batch->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TAddCommandForm*>(batch->Components(i)), nullptr);
}

TEST_F(BatchCommandsTest, ADoubleClickOnARowAddsItAndF1OpensTheEffectsTopic) {
    BatchHelpLog help;
    WhenShown<TAddCommandForm>(batch, mainForm, [](TAddCommandForm* picker) {
        picker->ListBoxCommand->SetFocus();
        // Pressed before the double click, because the double click closes the picker.
        PressKey(VK_F1);
        TListBox* list = picker->ListBoxCommand;
        list->SetItemIndex(7);
        TRect r = list->ItemRect(7);
        // The middle of row 7, so the click lands on the Reverb row whatever the row height is.
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(list->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(list->Handle(), WM_LBUTTONUP, 0, at);
        // A picker still open at this point would keep the modal loop running, so it is cancelled
        // after the failure has been noted.
        if (picker->ModalResult() != mrOk) {
            ADD_FAILURE() << "the double click did not close the picker";
            picker->SetModalResult(mrCancel);
        }
    });
    batch->ActionAddCommand->Execute();
    ASSERT_EQ(Items()->Count(), 1);
    EXPECT_EQ(Items()->Item(0)->Caption(), L"Reverb");
    ASSERT_EQ(help.targets.size(), 1u);
    EXPECT_NE(help.targets[0].find(L"::/effects.htm"), std::wstring::npos) << Narrow(help.targets[0]);
}

// Every command as Add makes it: its class with the settings block's
// values in field order (a hand-edited value as it stands), the name as
// caption and the settings text byte for byte.
TEST_F(BatchCommandsTest, AddMakesEachCommandWithTheSettingsBlocksValuesAndItsText) {
    // Taken before the first command is added, so the comparison at the end covers the adding of
    // all of them.
    const std::string before = SettingsSnapshot();
    const std::vector<CommandCase>& cases = Commands();
    // Adds the commands in table order, one picker run each, so item i of the list belongs to case
    // i.
    for (int row = 0; row < static_cast<int>(cases.size()); ++row) AddThroughPicker(row);
    ASSERT_EQ(Items()->Count(), static_cast<int>(cases.size()));
    for (int i = 0; i < Items()->Count(); ++i) {
        const CommandCase& c = cases[static_cast<std::size_t>(i)];
        SCOPED_TRACE(Narrow(c.Name));
        EXPECT_EQ(Items()->Item(i)->Caption(), c.Name);
        ASSERT_NE(CommandAt(i), nullptr);
        EXPECT_EQ(CommandAt(i)->ClassName(), c.Class);
        // An object of the wrong class yields an empty list and fails here, as does a pair of
        // swapped fields.
        EXPECT_EQ(c.Fields(CommandAt(i)), c.Added);
        ASSERT_EQ(Items()->Item(i)->SubItems()->Count(), 1);
        EXPECT_EQ(TextAt(i), c.AddedText);
    }
    // The chain reads the same objects in list order.
    const auto chain = batch->CommandChain();
    ASSERT_EQ(chain.size(), cases.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(std::wstring(chain[i].Def->Name), cases[i].Name);
        // Compares pointers: the chain has to hand out the list's own objects, so that an edit or
        // a removal in the list takes effect in the next chain.
        EXPECT_EQ(chain[i].Command, CommandAt(static_cast<int>(i)));
    }
    EXPECT_EQ(SettingsSnapshot(), before) << "adding writes nothing";
}

TEST_F(BatchCommandsTest, ConvertIsAddedAt44100StereoWhateverTheSettingsHold) {
    // The new-file format is no default of the command.
    G::DefNewFileSampleRate = 8;
    // Both new-file values are set away from 44100 stereo, so a command that took its defaults
    // from them would show a different text.
    G::DefNewFileChannels = 0;
    batch->AddCommand(12);
    ASSERT_EQ(Items()->Count(), 1);
    EXPECT_EQ(TextAt(0), L"Convert Sample Rate = 44100, Convert Channel = Stereo");
}

// Opening the command's dialog: which dialog, what it shows, Preview
// hidden; then OK with new values and a second edit cancelled.
TEST_F(BatchCommandsTest, EditingOpensTheCommandsDialogAndOkReplacesTheCommand) {
    // Uses the values inside the dialogs' ranges. With 1500 or 131 the dialog would show a clamped
    // value, and the check that it is filled with the command's own values could not hold.
    DistinctSettings(false);
    const std::vector<CommandCase>& cases = Commands();
    for (int row = 0; row < static_cast<int>(cases.size()); ++row) {
        const CommandCase& c = cases[static_cast<std::size_t>(row)];
        SCOPED_TRACE(Narrow(c.Name));
        batch->AddCommand(row);
        // Commands pile up over the loop, so the one under test is the last item.
        const int at = Items()->Count() - 1;
        SelectOnly(at);
        // Taken after the command was added, so that only the two edits lie between the snapshots.
        const std::string before = SettingsSnapshot();
        const TObject* old = CommandAt(at);
        // Copied before the dialog opens, because OK replaces the command object and the old one
        // should not be read afterwards.
        const Values added = c.Fields(old);

        // New values: a quarter into each range of the effect's row, or the
        // dialog's own choices.
        Values changed;
        const TBatchCommandDef* def = FindBatchCommand(c.Name);
        ASSERT_NE(def, nullptr);
        // Commands that belong to an effect take their new values from the effect's parameter
        // ranges; inserting silence and converting the sample type have none and get fixed values.
        if (def->Effect) {
            const TEffectRow& effect = EffectRow(def->Effect);
            // For a range of 0 to 100 the first value is 25 and the second 26. Adding the index
            // keeps neighbours with equal ranges apart, so a swap between them is noticed.
            for (std::size_t i = 0; i < effect.Params.size(); ++i)
                changed.push_back(effect.Params[i].Min + (effect.Params[i].Max - effect.Params[i].Min) / 4 +
                                  static_cast<int>(i));
        } else if (def->Dialog == TBatchDialog::InsertSilence) {
            changed = {5678};
        } else {
            changed = {7, 1};  // 11025 Hz, mono
        }

        // Asks for any TForm and compares the class name, so a wrong dialog is reported by name.
        // Capturing by reference is fine here, because Execute returns only after the dialog has
        // closed.
        WhenShown<TForm>(batch, batch, [&](TForm* dialog) {
            EXPECT_EQ(dialog->ClassName(), c.Dialog);
            if (auto* effect = dynamic_cast<TEffectForm*>(dialog)) {
                EXPECT_EQ(effect->Values(), added) << "filled from the command";
                // The pointer may be null, so the button is only checked where the dialog has one.
                if (effect->ButtonPreview) {
                    EXPECT_FALSE(effect->ButtonPreview->Visible());
                }
                effect->SetValues(changed);
                effect->ButtonOK->Click();
            } else if (auto* silence = dynamic_cast<TInsertSilenceForm*>(dialog)) {
                EXPECT_EQ(silence->EditSilenceTime->Text(), L"1234");
                silence->EditSilenceTime->SetText(L"5678");
                silence->btnOK->Click();
            } else if (auto* convert = dynamic_cast<TConvertSampleRateForm*>(dialog)) {
                // Index 3 is 44100 in the rate list, the value the command was added with.
                EXPECT_EQ(convert->ComboBoxRate->ItemIndex(), 3);
                EXPECT_EQ(convert->GroupBoxSChannels->ItemIndex(), 1) << "stereo is the group's second row";
                convert->ComboBoxRate->SetItemIndex(7);
                // The group's rows run opposite to the command's mode: row 0 is mono, stored as 1,
                // and row 1 is stereo, stored as 0. Rate row 7 with channel row 0 therefore has to
                // come back as 7 and 1.
                convert->GroupBoxSChannels->SetItemIndex(0);
                convert->btnOK->Click();
            } else {
                ADD_FAILURE() << "unexpected dialog";
                // Closes a dialog that no branch knows, so the loop ends and the other commands
                // are still tried.
                dialog->SetModalResult(mrCancel);
            }
        });
        batch->ActionCommandSettings->Execute();
        // Fetches the command from the list again, since the object read before the edit has been
        // replaced.
        EXPECT_EQ(c.Fields(CommandAt(at)), changed);
        EXPECT_EQ(TextAt(at), ExpectedText(c, changed));
        EXPECT_EQ(SettingsSnapshot(), before) << "editing neither reads nor writes the settings block";

        // Cancel keeps the object and its text, whatever the dialog showed.
        const TObject* edited = CommandAt(at);
        WhenShown<TForm>(batch, batch, [&](TForm* dialog) {
            if (auto* effect = dynamic_cast<TEffectForm*>(dialog)) {
                EXPECT_EQ(effect->Values(), changed);
                // Puts the earlier values into the dialog before cancelling, so a Cancel that
                // stored them would be caught by the checks below.
                effect->SetValues(added);
                effect->ButtonCancel->Click();
            } else if (auto* silence = dynamic_cast<TInsertSilenceForm*>(dialog)) {
                EXPECT_EQ(silence->EditSilenceTime->Text(), L"5678");
                silence->EditSilenceTime->SetText(L"1");
                silence->btnCancel->Click();
            } else if (auto* convert = dynamic_cast<TConvertSampleRateForm*>(dialog)) {
                EXPECT_EQ(convert->ComboBoxRate->ItemIndex(), 7);
                EXPECT_EQ(convert->GroupBoxSChannels->ItemIndex(), 0) << "mono is the group's first row";
                convert->GroupBoxSChannels->SetItemIndex(1);
                convert->btnCancel->Click();
            }
        });
        batch->ActionCommandSettings->Execute();
        // Compares pointers: Cancel has to keep the very same object, not swap in an equal one.
        EXPECT_EQ(CommandAt(at), edited);
        EXPECT_EQ(c.Fields(CommandAt(at)), changed);
        EXPECT_EQ(TextAt(at), ExpectedText(c, changed));
        EXPECT_EQ(SettingsSnapshot(), before);
        // No dialog is left behind.
        for (int i = 0; i < batch->ComponentCount(); ++i)
            EXPECT_EQ(dynamic_cast<TForm*>(batch->Components(i)), nullptr);
    }
}

TEST_F(BatchCommandsTest, AValueOutsideASlidersRangeIsClampedOnlyWhenTheEditIsConfirmed) {
    batch->AddCommand(6);  // Echo, mix depth 131 from the hand-edited block
    SelectOnly(0);
    WhenShown<TEchoForm>(batch, batch, [](TEchoForm* echo) {
        // The slider cannot show 131, so the dialog already reports 100 while the command still
        // holds the larger value.
        EXPECT_EQ(echo->Values(), (Values{210, 100, 42}));
        echo->ButtonCancel->Click();
    });
    batch->ActionCommandSettings->Execute();
    // Opening and cancelling must not write the clamped value back; the next two lines confirm
    // this for both the object and its text.
    EXPECT_EQ(As<TBatchEcho>(CommandAt(0))->MixDepth, 131);
    EXPECT_EQ(TextAt(0), L"Delay Time (ms) = 210, Mix Depth (%) = 131, Feedback Gain (%) = 42");

    // Confirms without touching a control, so the change from 131 to 100 comes from the dialog's
    // range alone.
    WhenShown<TEchoForm>(batch, batch, [](TEchoForm* echo) { echo->ButtonOK->Click(); });
    batch->ActionCommandSettings->Execute();
    EXPECT_EQ(As<TBatchEcho>(CommandAt(0))->MixDepth, 100);
    EXPECT_EQ(TextAt(0), L"Delay Time (ms) = 210, Mix Depth (%) = 100, Feedback Gain (%) = 42");
    EXPECT_EQ(G::DefEchoMixDepth, 131) << "the settings block keeps its own value";
}

TEST_F(BatchCommandsTest, TheSameCommandTwiceIsEditedSeparately) {
    DistinctSettings(false);
    batch->AddCommand(14);  // Phaser
    batch->AddCommand(14);
    SelectOnly(1);
    // Edits only the second of two equal commands; the first has to keep 301, 32 and 43, which
    // fails if the two share an object or if the edit looks the command up by name.
    WhenShown<TPhaserForm>(batch, batch, [](TPhaserForm* phaser) {
        phaser->SetValues({900, 10, 20});
        phaser->ButtonOK->Click();
    });
    batch->ActionCommandSettings->Execute();
    EXPECT_EQ(As<TBatchPhaser>(CommandAt(0))->DelayTime, 301);
    EXPECT_EQ(As<TBatchPhaser>(CommandAt(1))->DelayTime, 900);
    EXPECT_EQ(TextAt(0), L"Delay Time (ms) = 301, Mix Depth (%) = 32, Feedback Gain (%) = 43");
    EXPECT_EQ(TextAt(1), L"Delay Time (ms) = 900, Mix Depth (%) = 10, Feedback Gain (%) = 20");
    EXPECT_NE(CommandAt(0), CommandAt(1));
}

TEST_F(BatchCommandsTest, ADoubleClickOnACommandEditsItAndSettingsNeedsASelection) {
    batch->AddCommand(2);
    batch->AddCommand(3);
    // Nothing selected: no dialog (a dialog would wait for an answer).
    batch->ListViewCommand->ClearSelection();
    // Calls the handler itself and not the action, so the handler's own answer to an empty
    // selection is tested and not the action's enabled state.
    batch->ActionCommandSettingsExecute(batch);
    for (int i = 0; i < batch->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TForm*>(batch->Components(i)), nullptr);

    SelectOnly(1);
    // Set inside the dialog's loop; without it, a double click that opens nothing would pass
    // unnoticed.
    bool opened = false;
    WhenShown<TNormalizeForm>(batch, batch, [&opened](TNormalizeForm* normalize) {
        opened = true;
        normalize->ButtonCancel->Click();
    });
    TListView* list = batch->ListViewCommand;
    // For LVM_GETITEMRECT the left member tells which rectangle is wanted, and the call then
    // overwrites it with the result.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list->Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // The point lies 20 pixels into the row and halfway down it, which is within the 150 pixel
    // wide first column.
    SendMessageW(list->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2));
    SendMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2));
    // With no dialog, the posted call is still queued and refers to a local variable of this test,
    // so it is run here while that variable still exists.
    if (!opened) {
        // Make sure the posted call cannot act on a later dialog.
        PumpMessages();
    }
    EXPECT_TRUE(opened) << "the double click opened the Normalize dialog";
}

// Removal from a list of five: the item at the lowest removed index is
// selected afterwards, or the last item when that index is past the end;
// nothing is selected in an emptied list.
TEST_F(BatchCommandsTest, RemovalSelectsTheItemThatTookTheLowestRemovedPlace) {
    // Remove holds indexes into the full list of five, Left the captions that remain, and Selected
    // the indexes in the shortened list.
    struct Case {
        const char* What;
        std::vector<int> Remove;
        std::vector<std::wstring> Left;
        std::vector<int> Selected;
    };
    const std::vector<std::wstring> five = {L"Amplify", L"Normalize", L"High-Pass Filter", L"Equalizer", L"Echo"};
    const Case cases[] = {
        {"a middle item", {2}, {L"Amplify", L"Normalize", L"Equalizer", L"Echo"}, {2}},
        {"the last item", {4}, {L"Amplify", L"Normalize", L"High-Pass Filter", L"Equalizer"}, {3}},
        {"two apart", {1, 3}, {L"Amplify", L"High-Pass Filter", L"Echo"}, {1}},
        {"the last two", {3, 4}, {L"Amplify", L"Normalize", L"High-Pass Filter"}, {2}},
        {"all items", {0, 1, 2, 3, 4}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Empties the list left by the previous case through the same handler, so each case starts
        // from no commands.
        while (Items()->Count() > 0) {
            batch->ListViewCommand->SelectAll();
            batch->ActionRemoveCommandExecute(batch);
        }
        // Rows 2 to 6 are Amplify to Echo, the five names checked on the next line.
        for (int row = 2; row <= 6; ++row) batch->AddCommand(row);
        ASSERT_EQ(Captions(), five);
        // Clears whatever selection adding has left, so that only the indexes in Remove are
        // deleted.
        batch->ListViewCommand->ClearSelection();
        for (int i : c.Remove) Items()->Item(i)->SetSelected(true);
        batch->ActionRemoveCommandExecute(batch);
        EXPECT_EQ(Captions(), c.Left);
        // Removing 1 and 3 leaves three items and selects index 1, now High-Pass Filter. Removing
        // 3 and 4 also leaves three, but index 3 is past the end, so the last one, index 2, is
        // selected.
        EXPECT_EQ(SelectedIndexes(), c.Selected);
        if (!c.Selected.empty()) {
            // The focus has to move with the selection, so that the keyboard goes on from the item
            // that is selected.
            ASSERT_NE(batch->ListViewCommand->ItemFocused(), nullptr);
            EXPECT_EQ(batch->ListViewCommand->ItemFocused()->Index(), c.Selected[0]);
        }
        // The chain has to shrink together with the list; it may not keep commands that were
        // removed.
        EXPECT_EQ(batch->CommandChain().size(), c.Left.size());
    }
}

TEST_F(BatchCommandsTest, RemoveAndSettingsAreEnabledOnlyWithASelection) {
    // Starts with an empty list: adding is always possible, while the other two actions need a
    // selected item.
    batch->UpdateActions();
    EXPECT_TRUE(batch->ActionAddCommand->Enabled());
    EXPECT_FALSE(batch->ActionRemoveCommand->Enabled());
    EXPECT_FALSE(batch->ActionCommandSettings->Enabled());
    batch->AddCommand(0);
    // A command is present but not selected, which separates the rule "has a selection" from "has
    // an item".
    batch->ListViewCommand->ClearSelection();
    batch->UpdateActions();
    EXPECT_FALSE(batch->ButtonRemoveCommand->Enabled());
    EXPECT_FALSE(batch->ButtonCommandSettings->Enabled());
    SelectOnly(0);
    batch->UpdateActions();
    EXPECT_TRUE(batch->ButtonRemoveCommand->Enabled());
    EXPECT_TRUE(batch->ButtonCommandSettings->Enabled());
    // Entry 1 of the popup menu is Remove; it has to follow the same state as the button.
    EXPECT_TRUE(batch->PopupMenuCommand->Items()->Items(1)->Enabled());
}

TEST_F(BatchCommandsTest, TheDeleteKeyAndThePopupMenuRemoveTheSelectedCommands) {
    EXPECT_EQ(batch->ListViewCommand->PopupMenu(), batch->PopupMenuCommand);
    std::vector<std::wstring> entries;
    for (int i = 0; i < batch->PopupMenuCommand->Items()->Count(); ++i)
        entries.push_back(batch->PopupMenuCommand->Items()->Items(i)->Caption());
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"Add", L"Remove", L"Settings"}));

    // Rows 2, 3 and 4 put Amplify, Normalize and High-Pass Filter at indexes 0, 1 and 2.
    for (int row : {2, 3, 4}) batch->AddCommand(row);
    batch->ListViewCommand->SetFocus();
    SelectOnly(1);
    PumpMessages();
    // On another step the key removes no command.
    batch->PageControl->SetActivePage(batch->TabSheetStep1);
    // The key is aimed at the list's window explicitly, since its page is no longer the active
    // one. The item is still selected, so only the active step keeps it from being removed.
    PressKey(VK_DELETE, 0, batch->ListViewCommand->Handle());
    EXPECT_EQ(Items()->Count(), 3);
    batch->PageControl->SetActivePage(batch->TabSheetStep2);
    // The focus is set again after the step is back, because the next key press names no window.
    batch->ListViewCommand->SetFocus();
    PressKey(VK_DELETE);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Amplify", L"High-Pass Filter"}));
    // Normalize was at index 1, and High-Pass Filter has moved into its place and is selected.
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{1}));

    SelectOnly(0);
    // Clicks the menu entry directly; the popup does not have to be open. Removing Amplify leaves
    // a single command.
    batch->PopupMenuCommand->Items()->Items(1)->Click();
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"High-Pass Filter"}));
}

TEST_F(BatchCommandsTest, TheCommandListView) {
    TListView* list = batch->ListViewCommand;
    EXPECT_EQ(batch->Caption(), L"Batch Converter");
    EXPECT_EQ(list->ViewStyle(), vsReport);
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_TRUE(list->ReadOnly());
    EXPECT_TRUE(list->RowSelect());
    ASSERT_EQ(list->Columns()->Count(), 2);
    EXPECT_EQ(list->Columns()->Items(0)->Caption(), L"Command");
    // The width is a fixed part of the layout, as is the 350 of the settings column below.
    EXPECT_EQ(list->Columns()->Items(0)->Width(), 150);
    EXPECT_EQ(list->Columns()->Items(1)->Caption(), L"Settings");
    EXPECT_EQ(list->Columns()->Items(1)->Width(), 350);
    // With KeyPreview the form gets key presses before the focused control does.
    EXPECT_TRUE(batch->KeyPreview());
    // The tabs are hidden, so the user cannot change the step by clicking one; the active page is
    // set in code, as the tests here do.
    for (TTabSheet* sheet : {batch->TabSheetStep1, batch->TabSheetStep2, batch->TabSheetStep3})
        EXPECT_FALSE(sheet->TabVisible());
    EXPECT_EQ(batch->ButtonAddCommand->Caption(), L"Add");
    EXPECT_EQ(batch->ButtonRemoveCommand->Caption(), L"Remove");
    EXPECT_EQ(batch->ButtonCommandSettings->Caption(), L"Settings");
}

}  // namespace
