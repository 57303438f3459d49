// The recording window against the recorder and writer fakes: what it asks
// of them when shown and when it starts, its states and their texts, the
// recorded blocks, a failed write, closing while recording, the meters and
// the mixer button.
#include <windows.h>

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "skin/skinctrls.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/colors.h"
#include "skin/skindata.h"
#include "imaging/sppngimagelist.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/fileutils.h"
#include "tests/recording/recording_test_util.h"
#include "tests/support/testsupport.h"

namespace {

using V = std::vector<std::wstring>;

// The log is compared whole, so an added, missing or swapped call fails. The recorder answers for
// whatever device and line are selected, which is why a SelectDevice or SelectLine precedes the
// questions. Asking leaves the last one selected, device 3 here, so the choice, device 2, has to
// be selected again afterwards. The closing SetLineVolume writes back the volume just read, as
// setting the slider also sets the line.
TEST_F(RecordWindowTest, ShowingAsksForTheFormatDevicesLinesAndVolumeInOrder) {
    TGlobalVars::AccuEnabled = true;
    Make();
    EXPECT_EQ(Calls(), (V{
                           L"IAudioRecord2.SetFormat(44100, 2)",
                           L"IAudioFile2.SetWavFormat(44100, 2, 16)",
                           L"IAudioRecord2.GetCurrentDevice()",
                           L"IAudioRecord2.GetDeviceCount()",
                           L"IAudioRecord2.SelectDevice(1)",
                           L"IAudioRecord2.GetDeviceUsable()",
                           L"IAudioRecord2.SelectDevice(2)",
                           L"IAudioRecord2.GetDeviceUsable()",
                           L"IAudioRecord2.GetDeviceName()",
                           L"IAudioRecord2.SelectDevice(3)",
                           L"IAudioRecord2.GetDeviceUsable()",
                           L"IAudioRecord2.GetDeviceName()",
                           L"IAudioRecord2.SelectDevice(2)",
                           L"IAudioRecord2.GetLineCount()",
                           L"IAudioRecord2.SelectLine(1)",
                           L"IAudioRecord2.GetLineName()",
                           L"IAudioRecord2.GetLineIsSource()",
                           L"IAudioRecord2.SelectLine(2)",
                           L"IAudioRecord2.GetLineName()",
                           L"IAudioRecord2.GetLineIsSource()",
                           L"IAudioRecord2.SelectLine(2)",
                           L"IAudioRecord2.SetLineIsSource(true)",
                           L"IAudioRecord2.GetLineHasVolume()",
                           L"IAudioRecord2.GetLineVolume()",
                           L"IAudioRecord2.SelectLine(2)",
                           L"IAudioRecord2.SetLineVolume(32768)",
                       }));
    // The unusable default moved on to device 2, the first entry.
    ASSERT_EQ(form->ComboBoxDevice->Items()->Count(), 2);
    EXPECT_EQ(form->ComboBoxDevice->ItemIndex(), 0);
    EXPECT_EQ(form->ComboBoxDevice->Items()->Strings(0), L"Card 2");
    EXPECT_EQ(form->ComboBoxMixer->ItemIndex(), 1);
    EXPECT_EQ(form->ImageSliderVolume->Value(), 32768);
    EXPECT_TRUE(form->ImageSliderVolume->Enabled());
    // The percentage is value * 100 / 65535 in whole numbers: 32768 gives 50.
    EXPECT_EQ(form->LabelCurrent->Caption(), L"50 %");
    EXPECT_TRUE(form->CheckRecordingWithoutSilence->Checked());
    EXPECT_TRUE(form->NothingToKeep);
    EXPECT_FALSE(form->ActionKeep->Enabled());
    EXPECT_EQ(StatusText(), L"[ Ready ]");
    EXPECT_TRUE(Boxes().empty());
}

// Each case scripts its own devices and lines and then checks three things that must agree: the
// entry shown, the device number stored with it and the device the recorder was left on.
TEST_F(RecordWindowTest, TheRecordersCurrentDeviceAndLineAreSelectedOrElseTheFirst) {
    struct Case {
        const char* name;
        std::int64_t current;
        std::vector<bool> usable;  // of devices 1, 2, ...
        std::vector<bool> sources;  // of lines 1, 2, ...
        std::intptr_t device;  // the device selected last
        int entry, line;
    };
    // device is the recorder's number, counted from 1, while entry is the place in the list, which
    // holds usable devices only. With device 1 unusable, device 2 is entry 0. line counts from 0
    // and the recorder's lines from 1. Where two lines are sources the last is taken, so {true,
    // true} gives 1; where none is, the first is, giving 0.
    const Case cases[] = {
        {"the current device", 3, {true, true, true}, {false, true, false}, 3, 2, 1},
        {"an unusable current moves on", 1, {false, true, true}, {true, false}, 2, 0, 0},
        {"no current device: the first", 0, {true, true}, {false, false}, 1, 0, 0},
        {"a current past the devices: the first", 5, {false, true, true}, {false, true}, 2, 0, 1},
        {"the last device unusable: the first", 3, {true, true, false}, {true, true}, 1, 0, 1},
    };
    // The fixture's devices first, so that each case's answers are its own.
    Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        log.Clear();
        log.AnswerAlways(L"IAudioRecord2.GetCurrentDevice", c.current);
        log.AnswerAlways(L"IAudioRecord2.GetDeviceCount", static_cast<std::int64_t>(c.usable.size()));
        for (bool usable : c.usable) log.Answer(L"IAudioRecord2.GetDeviceUsable", usable);
        // A name is queued for usable devices alone, since the window asks no others. One too many
        // would be left over and shift the names that follow.
        for (std::size_t i = 0; i < c.usable.size(); ++i)
            if (c.usable[i]) log.Answer(L"IAudioRecord2.GetDeviceName", L"Card " + std::to_wstring(i + 1));
        log.AnswerAlways(L"IAudioRecord2.GetLineCount", static_cast<std::int64_t>(c.sources.size()));
        for (bool source : c.sources) log.Answer(L"IAudioRecord2.GetLineIsSource", source);
        log.AnswerAlways(L"IAudioRecord2.GetLineVolume", std::int64_t{100});
        Make();
        EXPECT_EQ(form->ComboBoxDevice->ItemIndex(), c.entry);
        ASSERT_GE(form->ComboBoxDevice->ItemIndex(), 0);
        // The list keeps the device number in the entry's object slot, cast to a pointer, so it
        // survives the gaps left by unusable devices.
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(form->ComboBoxDevice->Items()->Objects(c.entry)), c.device);
        // The recorder records from the device shown.
        std::wstring lastDevice, lastLine;
        // Later selections overwrite earlier ones, so after the loop these hold what the recorder
        // was finally left on.
        for (const FakeCall& call : log.calls()) {
            if (call.call == L"IAudioRecord2.SelectDevice") lastDevice = call.args;
            if (call.call == L"IAudioRecord2.SelectLine") lastLine = call.args;
        }
        EXPECT_EQ(lastDevice, std::to_wstring(c.device));
        EXPECT_EQ(form->ComboBoxMixer->ItemIndex(), c.line);
        EXPECT_EQ(lastLine, std::to_wstring(c.line + 1));
        EXPECT_TRUE(Boxes().empty());
    }
}

// The width a caption needs in font.
int CaptionWidth(const std::wstring& caption, TFont* font) {
    std::wstring text;
    // A single ampersand marks the accelerator and takes no room, so "&Keep" is measured as
    // "Keep". Of a doubled one the second is kept, so "A&&B" counts as "A&B". One at the very end
    // has nothing to mark and is measured as it stands.
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size()) ++i;  // an accelerator's mark
        text += caption[i];
    }
    // The bitmap serves just for its canvas to measure on; its size does not limit the text
    // extent.
    TBitmap bitmap;
    bitmap.SetSize(1, 1);
    bitmap.Canvas()->SetFont(font);
    return bitmap.Canvas()->TextExtent(text).cx;
}

// The font a skinned control writes its caption in.
void SkinCaptionFont(TspSkinCustomControl* control, const std::wstring& skinName, int skinHeight,
                     TFontStyles skinStyle, TFont& font) {
    // An element index of -1 means that the skin has nothing for this control, which then draws
    // with its default font. Measuring with the other font would give a width that is not the one
    // on the screen.
    if (control->SkinElementIndex() != -1 && control->UseSkinFont) {
        font.SetName(skinName);
        font.SetHeight(skinHeight);
        font.SetStyle(skinStyle);
    } else {
        font.Assign(control->DefaultFont());
    }
}

TEST_F(RecordWindowTest, TheDeviceAndLineBoxesShowTheirChoiceReadably) {
    MakeOnly();
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
    EXPECT_EQ(form->ComboBoxDevice->Text(), L"Card 2");
    EXPECT_EQ(form->ComboBoxMixer->Text(), L"Line In");
    for (TComboBox* box : {form->ComboBoxDevice, form->ComboBoxMixer}) {
        SCOPED_TRACE(testsupport::Narrow(box->Name()));
        // Lets pending paint messages run before the picture is taken, or the box might still be
        // half drawn.
        PumpMessages();
        const TWindowCapture shot = CaptureControl(box);
        // A point in the middle near the top edge, above the text, gives the colour of the empty
        // ground.
        const TColor ground = shot.Pixel(box->Width() / 2, 3);
        // The text's pixels stand out from the box's ground, left of the
        // arrow.
        int ink = 0;
        // The margins of 3 keep the border out of the count, and the 24 at the right the arrow.
        // Text of any kind gives more than 20 differing pixels, while an empty box gives close to
        // none.
        for (int y = 3; y < box->Height() - 3; ++y)
            for (int x = 3; x < box->Width() - 24; ++x) ink += shot.Pixel(x, y) != ground ? 1 : 0;
        EXPECT_GT(ink, 20);
    }
}

// Goes through the window's components and works out for each kind of captioned control how many
// pixels its caption needs and how many it has. The pairs are collected first and compared at the
// end, so one run names every caption that does not fit.
TEST_F(RecordWindowTest, NoCaptionIsClippedAtNinetySixDpiInTahomaEight) {
    MakeOnly();
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
    // The widths below hold at this resolution alone; at another the fonts would measure
    // differently.
    ASSERT_EQ(Screen->PixelsPerInch(), 96);
    EXPECT_EQ(form->Font()->Name(), L"Tahoma");
    EXPECT_EQ(form->Font()->Size(), 8);
    // The longest texts the labels show.
    form->LabelLabelStatus->SetCaption(L"[ Recording ]");
    form->LabelCurrent->SetCaption(L"100 %");
    struct Fit {
        std::wstring name;
        int needs, has;
    };
    std::vector<Fit> fits;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form->Components(i));
        // Timers, actions and the like are components without being controls, and a control
        // without a parent is not on the screen.
        if (!control || !control->Parent()) continue;
        const std::wstring name = control->Name().empty() ? control->Caption() : control->Name();
        if (auto* label = dynamic_cast<TLabel*>(control)) {
            // Room to the parent's edge and to the next control beside it.
            TWinControl* parent = label->Parent();
            // Starts with the way to the parent's right edge; the loop then shortens it to the
            // nearest visible neighbour on the right.
            int room = parent->ClientWidth() - label->Left();
            for (int j = 0; j < parent->ControlCount(); ++j) {
                TControl* other = parent->Controls(j);
                if (other == label || !other->Visible() || other->Left() <= label->Left()) continue;
                // Two controls stand beside each other if their vertical spans overlap. For a
                // label at 10 with a height of 13, a control at 20 limits the room, since 20 < 23,
                // but one at 23 is already below it and does not.
                if (other->Top() < label->Top() + label->Height() && label->Top() < other->Top() + other->Height())
                    room = std::min(room, other->Left() - label->Left());
            }
            // A label that does not size itself also cuts its text at its own width, however much
            // room lies beside it.
            if (!label->AutoSize()) room = std::min(room, label->Width());
            fits.push_back({name, CaptionWidth(label->Caption(), label->Font()), room});
        } else if (auto* button = dynamic_cast<TButton*>(control)) {
            fits.push_back({name, CaptionWidth(button->Caption(), button->Font()) + 12, button->Width()});
        } else if (auto* skinButton = dynamic_cast<TspSkinButton*>(control)) {
            TFont font;
            SkinCaptionFont(skinButton, skinButton->FontName, skinButton->FontHeight, skinButton->FontStyle, font);
            const TCustomImageList* glyphs = skinButton->ImageList();
            const int glyph = glyphs ? glyphs->Width() : 0;
            // An empty client rectangle means that no skin has laid the button out, so its whole
            // width counts.
            const int client = RectWidth(skinButton->NewClRect) > 0 ? RectWidth(skinButton->NewClRect) : skinButton->Width();
            // From left to right: margin, glyph, spacing, caption, margin.
            fits.push_back({name,
                            2 * skinButton->Margin() + glyph + skinButton->Spacing() + CaptionWidth(skinButton->Caption(), &font),
                            client});
        } else if (auto* check = dynamic_cast<TspSkinCheckRadioBox*>(control)) {
            TFont font;
            SkinCaptionFont(check, check->FontName, check->FontHeight, check->FontStyle, font);
            // The width taken up before the caption: the skin's check image with a gap of 7, or 22
            // without a skin.
            const int box = check->SkinElementIndex() != -1 ? RectWidth(check->CheckImageRect) + 7 : 22;
            fits.push_back({name, box + CaptionWidth(check->Caption(), &font), check->Width() - 2});
        }
    }
    // Without this the loop below would pass on an empty list, for instance if the casts above
    // matched nothing.
    EXPECT_GE(fits.size(), 20u);
    for (const Fit& f : fits) EXPECT_LE(f.needs, f.has) << testsupport::Narrow(f.name);
}

TEST_F(RecordWindowTest, TheDesignOfTheWindow) {
    Make();
    EXPECT_EQ(form->Caption(), L"Recording");
    EXPECT_EQ(form->ClientWidth(), 502);
    EXPECT_EQ(form->ClientHeight(), 382);
    EXPECT_EQ(form->PanelMain->Color(), 10972724);
    EXPECT_EQ(form->LabelTime->Caption(), L"00:00:00:000");
    // The gauges end at 32512, a little under the 16-bit peak of 32767, so the loudest samples are
    // clamped; the meter test relies on this value.
    EXPECT_EQ(form->spSkinGaugeLeft->MaxValue(), 32512);
    EXPECT_EQ(form->ImageSliderVolume->MaxValue(), 65535);
    EXPECT_FALSE(form->TimerAutoStart->Enabled());
    EXPECT_FALSE(form->TimerAutoStop->Enabled());
    // The level timer runs from the beginning, unlike the start and stop timers, because the
    // meters already work before a recording.
    EXPECT_TRUE(form->TimerDeLevel->Enabled());
    EXPECT_EQ(form->TimerTimeDisplay->Interval(), 40u);
    EXPECT_EQ(form->TimerDeLevel->Interval(), 5u);
    EXPECT_EQ(form->ButtonRecord->Caption(), L"Record");
    EXPECT_EQ(form->ButtonMixer->Caption(), L"Windows Mixer");
    EXPECT_EQ(form->ButtonKeep->Caption(), L"&Keep");
    // The test capture feeds the meters; the window's own stays closed.
    EXPECT_FALSE(form->deAudioIn->Active());
    EXPECT_EQ(form->deAudioIn->BufferSize(), 22050u);
}

TEST_F(RecordWindowTest, WithoutAnInputLineTheWindowSaysSoAndTheListStaysEmpty) {
    // Replaces the fixture's answer of two lines, and has to come before Make, whose FormShow asks
    // for the count.
    log.AnswerAlways(L"IAudioRecord2.GetLineCount", std::int64_t{0});
    Make();
    ASSERT_EQ(Boxes(), (V{L"No Line In detected. Please check the audio device."}));
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(script.MessageBoxes()[0].Caption, Application->Title());
    EXPECT_EQ(form->ComboBoxMixer->Items()->Count(), 0);
    // With no lines there is no valid number to select, so the recorder must not be asked to
    // select one.
    EXPECT_EQ(Count(L"IAudioRecord2.SelectLine"), 0);
}

TEST_F(RecordWindowTest, ADeviceChangeSelectsItsNumberAndRefillsTheLines) {
    Make();
    log.Clear();
    log.AnswerAlways(L"IAudioRecord2.GetLineCount", std::int64_t{1});
    log.Answer(L"IAudioRecord2.GetLineName", std::wstring(L"Stereo Mix"));
    form->ComboBoxDevice->SetItemIndex(1);
    // Setting the index from code sends no change event from a Windows combo box, so the handler
    // is called by hand. Entry 1 is Card 3, and the expected SelectDevice(3) shows that the stored
    // number is used and not the index.
    form->ComboBoxDeviceChange();
    EXPECT_EQ(Calls().front(), L"IAudioRecord2.SelectDevice(3)");
    ASSERT_EQ(form->ComboBoxMixer->Items()->Count(), 1);
    EXPECT_EQ(form->ComboBoxMixer->Items()->Strings(0), L"Stereo Mix");
    EXPECT_EQ(form->ComboBoxMixer->ItemIndex(), 0);
}

TEST_F(RecordWindowTest, TheVolumeSliderSetsTheLineAndTheLabel) {
    Make();
    struct Case {
        int value, set;
        const wchar_t* label;
    };
    // The order makes each clamped value differ from the one before: 32768 from Make, then 65535,
    // 0, 65535, 0 and 32768 again. Each step is thus a real change, and 70000 and -5 are seen to
    // be clamped before they reach the line or the label.
    for (const Case& c : {Case{65535, 65535, L"100 %"}, Case{0, 0, L"0 %"}, Case{70000, 65535, L"100 %"},
                          Case{-5, 0, L"0 %"}, Case{32768, 32768, L"50 %"}}) {
        log.Clear();
        form->ImageSliderVolume->SetValue(c.value);
        EXPECT_EQ(form->ImageSliderVolume->Value(), c.set);
        EXPECT_EQ(form->LabelCurrent->Caption(), c.label);
        if (!log.calls().empty()) {
            // The line must receive the clamped value, not the one that was set.
            EXPECT_EQ(Calls().back(), L"IAudioRecord2.SetLineVolume(" + std::to_wstring(c.set) + L")");
        }
    }
    // The same value again raises no change.
    log.Clear();
    form->ImageSliderVolume->SetValue(32768);
    EXPECT_TRUE(Calls().empty());
}

// The file comes before the recorder starts, so the first block finds it open. After creating it
// the window asks the writer for its channels and rate and gives these to the recorder, which
// keeps the two in the same format. GetLastError comes last because that is how a failed start is
// noticed.
TEST_F(RecordWindowTest, StartingAsksForTheFormatTheFileTheSilenceAndTheBlockSizeInOrder) {
    TGlobalVars::AccuEnabled = true;
    TGlobalVars::AccuAttackLevel = -30;
    TGlobalVars::AccuAttackTime = 200;
    TGlobalVars::AccuReleaseLevel = -50;
    TGlobalVars::AccuReleaseTime = 900;
    Make();
    form->SampleRate = 22050;
    form->Channels = 1;
    log.Clear();
    // The fake does not follow SetWavFormat, so its answers are changed to match the new format;
    // otherwise the second SetFormat would still say 44100 and 2.
    log.AnswerAlways(L"IAudioFile2.GetPcmChannels", std::int64_t{1});
    log.AnswerAlways(L"IAudioFile2.GetPcmSampleRate", std::int64_t{22050});
    Run(form->ActionRecord);
    EXPECT_EQ(Calls(), (V{
                           L"IAudioRecord2.SetFormat(22050, 1)",
                           L"IAudioFile2.SetWavFormat(22050, 1, 16)",
                           L"IAudioFile2.CreateOutputFile(\"" + TGlobalVars::RecordingFile + L"\", 1)",
                           L"IAudioFile2.GetPcmChannels()",
                           L"IAudioFile2.GetPcmSampleRate()",
                           L"IAudioRecord2.SetFormat(22050, 1)",
                           L"IAudioRecord2.SetSkipSilence(true)",
                           L"IAudioRecord2.SetSilenceAttackLevel(-30)",
                           L"IAudioRecord2.SetSilenceAttackTime(200)",
                           L"IAudioRecord2.SetSilenceReleaseLevel(-50)",
                           L"IAudioRecord2.SetSilenceReleaseTime(900)",
                           L"IAudioRecord2.GetBufferSizeForMs(200)",
                           L"IAudioRecord2.SetBufferSize(17640)",
                           L"IAudioRecord2.StartRecording()",
                           L"IAudioRecord2.GetLastError()",
                       }));
    // 17640 is the fixture's fixed answer to GetBufferSizeForMs and has nothing to do with 22050
    // Hz mono. The test shows that the window passes on what it is told and remembers it.
    EXPECT_EQ(form->BlockSize, 17640);
    EXPECT_TRUE(form->Recording);
    EXPECT_FALSE(form->NothingToKeep);
    EXPECT_TRUE(form->TimerTimeDisplay->Enabled());
    EXPECT_EQ(form->LabelTime->Font()->Color(), 4227327);
    EXPECT_EQ(StatusText(), L"[ Recording ]");
    EXPECT_FALSE(form->ActionRecord->Enabled());
    EXPECT_TRUE(form->ActionPause->Enabled());
    EXPECT_TRUE(form->ActionKeep->Enabled());
}

// Both failures end in the same state, Ready with the file closed, and differ in what is left. A
// failed start has recorded nothing, so Keep stays disabled; a failed continue follows a part
// already recorded, so Keep stays available.
TEST_F(RecordWindowTest, AFailedStartOrContinueSaysSoClosesTheFileAndEndsReady) {
    struct Case {
        const char* name;
        bool pauseFirst;
        const wchar_t* message;
        bool canKeep;
    };
    for (const Case& c : {Case{"start", false, L"Error when start recording.", false},
                          Case{"continue", true, L"Error when continue recording.", true}}) {
        SCOPED_TRACE(c.name);
        TDialogScript boxes;
        Make();
        if (c.pauseFirst) {
            Run(form->ActionRecord);
            Run(form->ActionPause);
            ASSERT_EQ(StatusText(), L"[ Paused ]");
        }
        log.Clear();
        // Queued after the first start and the pause, so that the error meets the second
        // StartRecording and not the first. A value other than zero means failure.
        log.Answer(L"IAudioRecord2.GetLastError", std::int64_t{3});
        Run(form->ActionRecord);
        ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
        EXPECT_EQ(boxes.MessageBoxes()[0].Text, c.message);
        EXPECT_EQ(boxes.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(Count(L"IAudioFile2.CloseFile"), 1);
        EXPECT_EQ(Calls().back(), L"IAudioFile2.CloseFile()");
        EXPECT_FALSE(form->Recording);
        EXPECT_FALSE(form->Paused);
        EXPECT_EQ(StatusText(), L"[ Ready ]");
        EXPECT_EQ(form->ActionKeep->Enabled(), c.canKeep);
        EXPECT_FALSE(form->TimerTimeDisplay->Enabled());
    }
}

// Takes the window through the combinations of state and command. Each case brings the window into
// its first state with the same commands a user has, fires one event and then reads the state, the
// file and the status text.
TEST_F(RecordWindowTest, TheStateTable) {
    enum State { Ready, Recording, Paused };
    struct Case {
        const char* name;
        State from;
        std::function<void(RecordWindowTest&)> event;
        State to;
        bool fileOpen;  // after the event: created and not closed
    };
    auto record = [](RecordWindowTest& t) { t.Run(t.form->ActionRecord); };
    auto pause = [](RecordWindowTest& t) { t.Run(t.form->ActionPause); };
    auto del = [](RecordWindowTest& t) { t.Run(t.form->ActionDelete); };
    // The error must be queued before the command, since the window asks for it inside the start
    // itself.
    auto failStart = [](RecordWindowTest& t) {
        t.log.Answer(L"IAudioRecord2.GetLastError", std::int64_t{1});
        t.Run(t.form->ActionRecord);
    };
    const Case cases[] = {
        {"ready, record", Ready, record, Recording, true},
        {"ready, record fails", Ready, failStart, Ready, false},
        {"recording, pause", Recording, pause, Paused, true},
        {"recording, record does nothing", Recording, record, Recording, true},
        {"paused, record continues", Paused, record, Recording, true},
        {"paused, continue fails", Paused, failStart, Ready, false},
        {"ready, pause does nothing", Ready, pause, Ready, false},
        {"recording, delete", Recording, del, Ready, false},
        {"paused, delete", Paused, del, Ready, false},
        {"ready, delete", Ready, del, Ready, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDialogScript boxes;
        Make();
        // Paused can be reached only through Recording, so the record command is run for both.
        if (c.from != Ready) record(*this);
        if (c.from == Paused) pause(*this);
        // Counted after the preparation and before the event, so a second file made by the event
        // would show.
        const int created = Count(L"IAudioFile2.CreateOutputFile");
        c.event(*this);
        // The window has no single state value: it is Recording, else Paused, else Ready, by its
        // two flags.
        const State state = form->Recording ? Recording : form->Paused ? Paused : Ready;
        EXPECT_EQ(state, c.to);
        // More creations than closings means a file is open. Comparing with > also allows a close
        // without a file, as deleting in Ready may cause.
        EXPECT_EQ(Count(L"IAudioFile2.CreateOutputFile") > Count(L"IAudioFile2.CloseFile"), c.fileOpen);
        // Record and continue write into the one file made at the start.
        if (c.from != Ready) {
            EXPECT_EQ(Count(L"IAudioFile2.CreateOutputFile"), created);
        }
        EXPECT_EQ(StatusText(), state == Recording ? L"[ Recording ]" : state == Paused ? L"[ Paused ]" : L"[ Ready ]");
        log.Clear();
    }
}

TEST_F(RecordWindowTest, DeleteRemovesTheFileAndLeavesNothingToKeep) {
    Make();
    Run(form->ActionRecord);
    {
        // The fake writes nothing: the file stands in for what it wrote.
        TStringList lines;
        lines.Add(L"x");
        lines.SaveToFile(TGlobalVars::RecordingFile);
    }
    // The file is there at this point, so its absence afterwards is the work of the command.
    Run(form->ActionDelete);
    EXPECT_FALSE(FileExists(TGlobalVars::RecordingFile));
    EXPECT_TRUE(form->NothingToKeep);
    EXPECT_FALSE(form->ActionKeep->Enabled());
    EXPECT_EQ(form->LabelTime->Caption(), L"00:00:00:000");
}

TEST_F(RecordWindowTest, BlocksAreWrittenExceptOneOfASingleValue) {
    Make();
    Run(form->ActionRecord);
    log.Clear();
    DeliverBlock({0.5f, -0.5f, 0.25f, -0.25f});
    DeliverBlock({0.5f});
    DeliverBlock({});
    DeliverBlock({0.1f, 0.2f});
    // The empty block is left out as well as the one with a single value, so two of the four reach
    // the writer.
    EXPECT_EQ(Count(L"IAudioFile2.WriteSamples"), 2);
    EXPECT_EQ(log.TextsOf(L"AudioFile"),
              (V{L"IAudioFile2.WriteSamples([0.5, -0.5, 0.25, -0.25])", L"IAudioFile2.WriteSamples([0.1, 0.2])"}));
}

// The third write throws. The window must then stop the recorder, close the file and show one
// message, though more blocks arrive both during the stop and after it. What the first two writes
// put into the file can still be kept.
TEST_F(RecordWindowTest, AFailedWriteEndsTheRecordingWithOneMessageAndKeepsWhatWasWritten) {
    Make();
    Run(form->ActionRecord);
    log.Clear();
    int writes = 0;
    log.OnCall(L"IAudioFile2.WriteSamples", [&] {
        if (++writes == 3) throw EAudioError(L"The disk is full.");
    });
    // The recorder raises its last block inside StopRecording, as the real
    // one does.
    log.OnCall(L"IAudioRecord2.StopRecording", [&] { DeliverBlock({0.3f, 0.3f}); });
    // The first two blocks are written and the third fails. The stop it causes delivers one more
    // block from within, while the failure is still being handled, and the loop brings two after
    // that. All three must be dropped: a try at writing them would raise the count above 3 or show
    // a second message.
    for (int i = 0; i < 5; ++i) DeliverBlock({0.1f, 0.2f});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(L"The disk is full."), std::wstring::npos);
    EXPECT_EQ(Count(L"IAudioFile2.WriteSamples"), 3);  // two written, the third failed
    EXPECT_EQ(Count(L"IAudioRecord2.StopRecording"), 1);
    EXPECT_EQ(Count(L"IAudioFile2.CloseFile"), 1);
    // No write after the failure.
    const V calls = Calls();
    std::size_t lastWrite = 0, close = 0;
    // Finds the last write and the last close. rfind from position 0 tests whether the text begins
    // so, which leaves the samples out of the comparison. If either were absent, its index would
    // stay 0 and the check below would fail.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind(L"IAudioFile2.WriteSamples", 0) == 0) lastWrite = i;
        if (calls[i] == L"IAudioFile2.CloseFile()") close = i;
    }
    EXPECT_LT(lastWrite, close);
    EXPECT_EQ(StatusText(), L"[ Ready ]");
    EXPECT_TRUE(form->ActionKeep->Enabled());
    // Keep closes (again, harmlessly) and ends with OK.
    Run(form->ActionKeep);
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(Boxes().size(), 1u);
}

// Each way out has to leave the recorder stopped and the file closed exactly once, with closing as
// the last call, so that no write can follow it.
TEST_F(RecordWindowTest, DiscardAndTheCloseBoxStopTheRecordingAndCloseTheFile) {
    struct Case {
        const char* name;
        bool paused;
        std::function<void(TRecordControlForm&)> close;
    };
    const Case cases[] = {
        {"discard while recording", false, [](TRecordControlForm& f) { ClickControl(f.ButtonDiscard); }},
        {"close box while recording", false, [](TRecordControlForm& f) { f.Close(); }},
        {"close box while paused", true, [](TRecordControlForm& f) { f.Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeOnly();
        log.Clear();
        // The commands are queued because ShowModal blocks; they run when the window is already
        // open, and the last of them ends it.
        PostCall([&] {
            Run(form->ActionRecord);
            if (c.paused) Run(form->ActionPause);
            c.close(*form);
        });
        EXPECT_EQ(form->ShowModal(), mrCancel);
        EXPECT_EQ(Count(L"IAudioFile2.CloseFile"), 1);
        EXPECT_EQ(Calls().back(), L"IAudioFile2.CloseFile()");
        // A pause stops the recorder already, and leaving the window stops it again, which makes
        // two. While recording there is just the one stop on leaving.
        EXPECT_EQ(Count(L"IAudioRecord2.StopRecording"), c.paused ? 2 : 1);
        form.reset();
    }
}

TEST_F(RecordWindowTest, KeepStopsClosesAndEndsWithOk) {
    MakeOnly();
    PostCall([&] {
        Run(form->ActionRecord);
        ClickControl(form->ButtonKeep);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(Count(L"IAudioFile2.CloseFile"), 1);
    // NothingToKeep is true after a successful Keep too, so a caller has to tell a kept recording
    // from a discarded one by the modal result.
    EXPECT_TRUE(form->NothingToKeep);
}

TEST_F(RecordWindowTest, TheMetersFollowThePeaksFallBy500AndWarnAboveFullScale) {
    Make();
    // The right channel shows 32512 because the gauge clamps, but the window must remember the
    // true peak of 32767 for the warning. The warning itself changes at a tick of the level timer
    // and not when a buffer arrives, so it is still hidden here.
    capture->Push(20000, 32767);
    EXPECT_EQ(form->spSkinGaugeLeft->Value(), 20000);
    EXPECT_EQ(form->spSkinGaugeRight->Value(), 32512);  // clamped
    EXPECT_FALSE(form->LabelHigh->Visible());
    form->TimerDeLevelTimer();
    EXPECT_EQ(form->spSkinGaugeLeft->Value(), 19500);
    EXPECT_EQ(form->spSkinGaugeRight->Value(), 32012);
    EXPECT_TRUE(form->LabelHigh->Visible());  // 32767 > 32512
    // A buffer sets the meter down as well as up, from 19500 to 300. The tick then takes 500 off
    // and has to stop at 0, not -200. 32512 is the limit itself and not above it, so the warning
    // goes out.
    capture->Push(300, 32512);
    form->TimerDeLevelTimer();
    EXPECT_EQ(form->spSkinGaugeLeft->Value(), 0);
    EXPECT_FALSE(form->LabelHigh->Visible());
    // The smallest peak above the limit: one more than in the buffer before, and enough for the
    // warning at the next tick.
    capture->Push(32513, 0);
    EXPECT_FALSE(form->LabelHigh->Visible());
    form->TimerDeLevelTimer();
    EXPECT_TRUE(form->LabelHigh->Visible());
    // 100 ticks take off up to 50000, more than a full gauge holds, so both must rest at 0.
    for (int i = 0; i < 100; ++i) form->TimerDeLevelTimer();
    EXPECT_EQ(form->spSkinGaugeLeft->Value(), 0);
    EXPECT_EQ(form->spSkinGaugeRight->Value(), 0);
}

TEST_F(RecordWindowTest, TheMixerButtonStartsTheSystemsMixerForEachWindowsVersion) {
    Make();
    struct Case {
        int major;
        const wchar_t* tail;
        bool adjustLabel;
    };
    // Version 5 gets the old volume program; 6 and above get the sound control panel and the extra
    // label. Both 6 and 10 are tried, so a comparison with 6 alone would fail.
    for (const Case& c : {Case{5, L"sndvol32.exe /r", false}, Case{6, L"control.exe mmsys.cpl,,1", true},
                          Case{10, L"control.exe mmsys.cpl,,1", true}}) {
        SCOPED_TRACE(c.major);
        // The pretended version lasts as long as this object, one case, and the shell script below
        // takes down the request instead of starting a program.
        TSystemFactsScope facts;
        facts.SetWindowsVersion(c.major);
        TShellScript shell;
        ClickControl(form->ButtonMixer);
        ASSERT_EQ(shell.Calls().size(), 1u);
        EXPECT_TRUE(shell.Calls()[0].Program);
        EXPECT_EQ(shell.Calls()[0].File, AddTrailingBackslash(SystemFolder()) + c.tail);
        EXPECT_EQ(shell.Calls()[0].Show, SW_SHOWNORMAL);
        // The label is shown or hidden in FormShow, so that has to run again under the pretended
        // version.
        form->FormShow();
        EXPECT_EQ(form->LabelAdjustInVista->Visible(), c.adjustLabel);
    }
}

TEST_F(RecordWindowTest, HelpTheCheckBoxAndTheAdjustLink) {
    Make();
    std::vector<std::wstring> targets;
    SetHelpHook([&](HWND, const std::wstring& target, int) { targets.push_back(target); });
    Run(form->ActionHelp);
    SetHelpHook(nullptr);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_NE(targets[0].find(L"::/recordcontrol.htm"), std::wstring::npos);
    // SetChecked raises OnClick even without a change.
    TGlobalVars::AccuEnabled = true;
    form->CheckRecordingWithoutSilence->SetChecked(false);
    EXPECT_FALSE(TGlobalVars::AccuEnabled);
    TGlobalVars::AccuEnabled = true;
    // The box is already unchecked, yet its handler still copies the state to the setting and
    // turns the true just set back to false. Code that sets the box must expect this.
    form->CheckRecordingWithoutSilence->SetChecked(false);
    EXPECT_FALSE(TGlobalVars::AccuEnabled);
    TShellScript shell;
    TGlobalVars::HomePageUrl = L"http://www.example.com/";
    // The address is HomePageUrl with "vistaproblem/" added directly, so the setting has to end in
    // a slash.
    form->LabelAdjustInVistaClick();
    ASSERT_EQ(shell.Calls().size(), 1u);
    EXPECT_EQ(shell.Calls()[0].File, L"http://www.example.com/vistaproblem/");
}

}  // namespace

namespace {

// The project's Wine prefix: the host's root (Z:) is a network drive, so
// the temporary folder goes to the prefix's own C:.
TEST(TestPrefix, ZIsANetworkDriveAndCHasTheMostFreeSpace) {
    if (!testsupport::UnderWine()) GTEST_SKIP() << "only the Wine prefix is set up so";
    EXPECT_EQ(GetDriveTypeW(L"Z:\\"), static_cast<UINT>(DRIVE_REMOTE));
    EXPECT_EQ(DriveWithMostFreeSpace(), L'C');
}

}  // namespace

namespace {

// The window's skinned controls clamp, raise their events and jump to a
// click as the window expects.
TEST_F(RecordWindowTest, TheSkinnedControlsClampRaiseAndJump) {
    Make();
    form->Show();
    TspSkinTrackBar* slider = form->ImageSliderVolume;
    int changes = 0;
    // Takes the place of the window's own handler, so in this test the slider no longer reaches
    // the line or the label.
    slider->OnChange = [&](TObject*) { ++changes; };
    slider->SetValue(1000);
    slider->SetValue(1000);
    // The second 1000 is no change and raises nothing.
    EXPECT_EQ(changes, 1);
    // A click jumps there: the maximum is at the top.
    ClickControl(slider, slider->Width() / 2, 14);
    // The bounds are loose because a click 14 pixels from the end need not reach the exact
    // maximum; they show that the slider jumps there and which end is loud.
    EXPECT_GT(slider->Value(), 55000);
    ClickControl(slider, slider->Width() / 2, slider->Height() - 14);
    EXPECT_LT(slider->Value(), 10000);
    EXPECT_EQ(changes, 3);

    TspSkinCheckRadioBox* check = form->CheckRecordingWithoutSilence;
    int clicks = 0;
    check->OnClick = [&](TObject*) { ++clicks; };
    check->SetChecked(true);
    check->SetChecked(true);
    check->SetChecked(false);
    // Three calls give three clicks, the repeated true included. This differs from the slider,
    // which stays silent when nothing changes.
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(check->Checked());
    check->SetState(cbGrayed);
    clicks = 0;
    // A grayed box already counts as not checked, so setting false leaves it grayed, and still
    // raises the click. The counter is cleared just before, so that SetState has no part in it.
    check->SetChecked(false);
    EXPECT_EQ(check->State(), cbGrayed);
    EXPECT_EQ(clicks, 1);

    TspSkinGauge* gauge = form->spSkinGaugeLeft;
    // Below the range gives 0, above it the maximum of 32512, and a value inside stays as it is.
    for (const auto& [set, got] : std::vector<std::pair<int, int>>{{-1, 0}, {40000, 32512}, {1234, 1234}}) {
        gauge->SetValue(set);
        EXPECT_EQ(gauge->Value(), got);
    }
    form->Hide();
}

}  // namespace

namespace {

// Has the control draw itself into a bitmap of its own size, so other windows lying over it do not
// matter. The coordinates of the bitmap are those of the control, and the caller owns it.
std::unique_ptr<TBitmap> PaintedControl(TWinControl* control) {
    auto image = std::make_unique<TBitmap>(control->Width(), control->Height(), pf32bit);
    control->PaintTo(image->Canvas()->Handle(), 0, 0);
    return image;
}

// The mask leaves the three colour bytes. A point outside the bitmap would read as white, since
// GetPixel then returns all bits set, so callers have to stay inside.
COLORREF Pixel(TBitmap* bitmap, int x, int y) { return GetPixel(bitmap->Canvas()->Handle(), x, y) & 0xFFFFFF; }

// Compares single pixels of the drawn controls with the places in the skin's picture that they
// come from. A control that fell back to its default look would differ there, even if its size and
// its settings were right.
TEST_F(RecordWindowTest, TheControlsPaintFromTheRecordingSkin) {
    // Set before Make, so that the check box is drawn unchecked, as the comparison near the end
    // expects.
    TGlobalVars::AccuEnabled = false;
    Make();
    form->Show();
    ASSERT_FALSE(form->spSkinData->Empty) << "the recording skin is loaded";
    EXPECT_FALSE(form->spSkinData->SkinnableForm());
    TBitmap* picture = form->spSkinData->ActivePicture(0);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(Boxes().empty());

    TspSkinButton* buttons[] = {form->ButtonRecord, form->ButtonPause,  form->ButtonDelete,
                                form->ButtonTimerRecord, form->ButtonMixer, form->ButtonRWSSettings};
    // Each as wide as its caption needs beside the glyph.
    const int widths[] = {82, 76, 78, 119, 128, 90};
    // The buttons, their widths and the images in the list share one order, so the same index
    // serves all three.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        TspSkinButton* b = buttons[i];
        EXPECT_NE(b->SkinElementIndex(), -1);
        EXPECT_EQ(b->Width(), widths[i]);
        EXPECT_EQ(b->Height(), 30);
        EXPECT_EQ(b->ImageList(), reinterpret_cast<TCustomImageList*>(form->spPngImageList));
        EXPECT_EQ(b->ImageIndex(), i);
        // The normal image's corners, unstretched.
        auto shown = PaintedControl(b);
        // The buttons differ in width, from 76 to 128, but must show the same two corners of the
        // picture. Any stretching thus has to happen between the corners.
        EXPECT_EQ(Pixel(shown.get(), 0, 0), Pixel(picture, 38, 0));
        EXPECT_EQ(Pixel(shown.get(), b->Width() - 1, 29), Pixel(picture, 86, 28));
    }
    // The glyph stands left of the caption, at the margin: not the skin's
    // face there.
    {
        auto shown = PaintedControl(form->ButtonRecord);
        int differing = 0;
        // Looks at 24 by 18 pixels starting 7 from the left, where the glyph should be, and
        // compares each with the skin's face in the same row. Pixels that differ belong to the
        // glyph; a few more than 20 of the 432 are enough.
        for (int y = 6; y < 24; ++y)
            for (int x = 3 + 4; x < 3 + 4 + 24; ++x) differing += Pixel(shown.get(), x, y) != Pixel(picture, 41, y);
        EXPECT_GT(differing, 20);
    }

    for (TspSkinGauge* gauge : {form->spSkinGaugeLeft, form->spSkinGaugeRight}) {
        EXPECT_NE(gauge->SkinElementIndex(), -1);
        EXPECT_EQ(gauge->Width(), 19);
        EXPECT_EQ(gauge->Height(), 193);
        auto shown = PaintedControl(gauge);
        // Column 9 is the middle of the 19 pixels. No buffer has been pushed, so the gauge stands
        // at 0 and must show the picture as it is.
        EXPECT_EQ(Pixel(shown.get(), 9, 100), Pixel(picture, 9, 100));
    }
    EXPECT_EQ(form->spSkinGaugeLeft->AreaName, L"LeftGauge");
    EXPECT_EQ(form->spSkinGaugeRight->AreaName, L"RightGauge");

    TspSkinTrackBar* slider = form->ImageSliderVolume;
    EXPECT_NE(slider->SkinElementIndex(), -1);
    EXPECT_EQ(slider->Width(), 18);
    EXPECT_EQ(slider->Height(), 193);
    EXPECT_FALSE(slider->CanFocused());

    TspSkinCheckRadioBox* check = form->CheckRecordingWithoutSilence;
    EXPECT_NE(check->SkinElementIndex(), -1);
    EXPECT_EQ(check->Width(), 180);
    EXPECT_EQ(check->Height(), 25);
    EXPECT_FALSE(check->CanFocused());
    {
        // The unchecked image at (3, 6).
        auto shown = PaintedControl(check);
        // The image lies at (3, 6) in the control and at (87, 13) in the picture. The point 7 to
        // the right and 6 down is compared in both: (10, 12) with (94, 19).
        EXPECT_EQ(Pixel(shown.get(), 3 + 7, 6 + 6), Pixel(picture, 87 + 7, 13 + 6));
    }
    form->Hide();
}

// Uses real mouse messages, so the way from the control through its event to the recorder, the
// setting or the action is tested as a whole.
TEST_F(RecordWindowTest, TheSliderDragsTheLineVolumeAndTheCheckBoxClickWritesTheSetting) {
    Make();
    form->Show();
    TspSkinTrackBar* slider = form->ImageSliderVolume;
    // At 0 the thumb stands at the bottom, which leaves the room above it that the drag needs.
    slider->SetValue(0);
    // Paints at once, so that the thumb's rectangle read below belongs to the new value.
    slider->Update();
    log.Clear();
    const TRect thumb = slider->ThumbRect;
    const int x = (thumb.left + thumb.right) / 2;
    const int y = (thumb.top + thumb.bottom) / 2;
    // Sent and not posted, so each message has been handled when the call returns. Moving 60
    // pixels up must raise the value, since the maximum is at the top.
    SendMessageW(slider->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(slider->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 60));
    SendMessageW(slider->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y - 60));
    EXPECT_GT(slider->Value(), 0);
    ASSERT_FALSE(Calls().empty());
    // The last volume given to the line has to be the one the slider came to rest on, or the
    // window would show something the recorder does not have.
    EXPECT_EQ(Calls().back(), L"IAudioRecord2.SetLineVolume(" + std::to_wstring(slider->Value()) + L")");
    EXPECT_EQ(form->LabelCurrent->Caption(), std::to_wstring(slider->Value() * 100 / 65535) + L" %");

    TGlobalVars::AccuEnabled = false;
    // Gives the box a known start, unchecked, so the first click turns the setting on and the
    // second turns it off.
    form->CheckRecordingWithoutSilence->SetChecked(false);
    ClickControl(form->CheckRecordingWithoutSilence);
    EXPECT_TRUE(TGlobalVars::AccuEnabled);
    ClickControl(form->CheckRecordingWithoutSilence);
    EXPECT_FALSE(TGlobalVars::AccuEnabled);

    // A click on the Delete button runs its action.
    form->NothingToKeep = false;
    // The flag was set by hand in place of a recording; the update carries it to the Delete
    // button, which as a disabled button would ignore the click.
    form->ActionListUpdate();
    ASSERT_TRUE(form->ButtonDelete->Enabled());
    ClickControl(form->ButtonDelete);
    EXPECT_TRUE(form->NothingToKeep);
    form->Hide();
}

// Cuts the skin's data in half and checks that the window can still be made and shown, with its
// controls in their default look. The error is found while the window is made, kept until it
// shows, and not repeated when it shows again.
TEST_F(RecordWindowTest, ADamagedSkinLeavesTheDefaultLookAndIsReportedOnce) {
    std::string block = RecordingSkinBlock();
    ASSERT_GT(block.size(), 100u);
    block.resize(block.size() / 2);
    // The source has to be in place before Make, which loads the skin. The lambda holds its own
    // copy of the shortened data.
    SetRecordingSkinSource([block] { return block; });
    // Puts the normal source back on every way out, including an assertion that returns early, so
    // the tests that follow get a whole skin.
    struct Reset {
        ~Reset() { SetRecordingSkinSource(nullptr); }
    } reset;
    script.AnswerMessageBox(IDOK);
    Make();
    EXPECT_TRUE(Boxes().empty()) << "reported only once the window shows";
    form->Show();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(form->spSkinData->Empty);
    EXPECT_EQ(form->ButtonRecord->SkinElementIndex(), -1);
    EXPECT_EQ(form->spSkinGaugeLeft->SkinElementIndex(), -1);
    // The default look: an unfocused button's frame in the button shadow
    // colour.
    ASSERT_FALSE(form->ButtonPause->Focused());
    auto shown = PaintedControl(form->ButtonPause);
    // clBtnShadow stands for a system colour, not for a value of its own, so it is turned into RGB
    // before it can be compared with a pixel.
    EXPECT_EQ(Pixel(shown.get(), 0, 0), static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
    form->Hide();
    form->Show();
    // Still the one message from the first Show.
    EXPECT_EQ(Boxes().size(), 1u);
    form->Hide();
}

}  // namespace
