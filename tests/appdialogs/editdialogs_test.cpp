// The small edit dialogs: the limits of their boxes, Paste Mix's volume
// check, the year check of Edit Audio Tags, the sample-rate list's mapping
// and the help topic.
#include "audioops/editdialogs.h"
#include "dialogs_test_util.h"

namespace {

using EditDialogTest = DialogTest;

// Characters typed into an edit (as the keyboard's WM_CHAR), after emptying
// it; the text it then holds.
std::wstring Typed(TEdit* edit, const std::wstring& keys) {
    edit->SetText(L"");
    // SendMessage returns only after the edit has handled the character, so the text is ready to
    // read. The characters pass through the edit's own digit and length limits, which setting the
    // text directly does not do.
    for (wchar_t c : keys) SendMessageW(edit->Handle(), WM_CHAR, c, 0);
    return edit->Text();
}

TEST_F(EditDialogTest, NumericBoxesTakeDigitsUpToTheirLength) {
    Dialog<TPasteMixForm> mix;
    Dialog<TRepeatLoopForm> loop;
    Dialog<TInsertSilenceForm> silence;
    Dialog<TEditID3Form> tags;
    struct Case { TEdit* edit; const wchar_t* designed; const wchar_t* keys; const wchar_t* kept; };
    // Characters that are not digits are dropped and do not use up length. "12a34" gives 123, as
    // the a is skipped and the 4 is over the limit of three, and "-75" leaves 7 in a box for one
    // digit.
    const Case cases[] = {
        {mix->EditSelectPart, L"100", L"12a34", L"123"},
        {mix->EditAudioInBuffer, L"100", L"x9", L"9"},
        {loop->EditRepeatTimes, L"1", L"-75", L"7"},
        {silence->EditSilenceTime, L"0", L"12345678", L"123456"},
        {tags->EditYear, L"", L"20o24 1", L"20241"},
    };
    for (const Case& c : cases) {
        // Has to be checked before Typed runs, because that empties the box and the designed text
        // is lost.
        EXPECT_EQ(c.edit->Text(), c.designed);
        EXPECT_TRUE(c.edit->NumbersOnly());
        EXPECT_EQ(Typed(c.edit, c.keys), c.kept) << c.keys;
    }
}

TEST_F(EditDialogTest, PasteMixRefusesVolumesAbove100) {
    struct Case { const wchar_t* select; const wchar_t* buffer; bool accepted; int focus; };
    // The limit includes 100 itself, and 101 in either box is refused. The last number says which
    // box must get the focus: 1 for the select part, 2 for the buffer, 0 when the dialog simply
    // closes.
    const Case cases[] = {
        {L"0", L"0", true, 0},
        {L"100", L"100", true, 0},
        {L"101", L"100", false, 1},
        {L"100", L"101", false, 2},
        {L"999", L"999", false, 1},  // the select-part box is checked first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.select << " " << c.buffer);
        TDialogScript script;
        Dialog<TPasteMixForm> dialog;
        dialog->EditSelectPart->SetText(c.select);
        dialog->EditAudioInBuffer->SetText(c.buffer);
        TEdit* focus = nullptr;
        PostCall([&] {
            ClickControl(dialog->btnOK);
            // A refused OK leaves the modal result at mrNone and the dialog open. The test then
            // has to cancel it, or ShowModal would not return.
            if (dialog->ModalResult() == mrNone) {
                // Taken before cancelling, while the dialog is still open and its focus is the one
                // the refusal set.
                focus = dynamic_cast<TEdit*>(dialog->ActiveControl());
                dialog->SetModalResult(mrCancel);
            }
        });
        TModalResult result = dialog->ShowModal();
        EXPECT_EQ(result, c.accepted ? mrOk : mrCancel);
        if (c.accepted) {
            EXPECT_TRUE(script.MessageBoxes().empty());
            continue;
        }
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        const TMessageBoxRecord& box = script.MessageBoxes()[0];
        EXPECT_EQ(box.Text, L"Mix Volume must be less than 100%. Please try again.");
        EXPECT_EQ(box.Caption, Application->Title());
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONERROR));
        // With 999 in both boxes the focus must be on the select part, and a single message is
        // expected: the check stops at the first bad value.
        EXPECT_EQ(focus, c.focus == 1 ? dialog->EditSelectPart : dialog->EditAudioInBuffer);
    }
}

TEST_F(EditDialogTest, PasteMixWithAnEmptyBoxShowsTheConversionErrorAndStaysOpen) {
    TDialogScript script;
    Dialog<TPasteMixForm> dialog;
    dialog->EditAudioInBuffer->SetText(L"");
    // Differs from mrNone on purpose, so the check after ShowModal fails if the posted call did
    // not run.
    TModalResult afterClick = -1;
    PostCall([&] {
        ClickControl(dialog->btnOK);
        // Copied before the next line overwrites it with mrCancel, which is only there to end the
        // dialog.
        afterClick = dialog->ModalResult();
        dialog->SetModalResult(mrCancel);
    });
    dialog->ShowModal();
    EXPECT_EQ(afterClick, mrNone);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    // Looks for the fixed part of the message only, leaving the wording around it open.
    EXPECT_NE(script.MessageBoxes()[0].Text.find(L"is not a valid integer value"), std::wstring::npos)
        << std::string(script.MessageBoxes()[0].Text.begin(), script.MessageBoxes()[0].Text.end());
}

TEST_F(EditDialogTest, PasteMixDesignAndHelp) {
    HelpLog help;
    Dialog<TPasteMixForm> dialog;
    EXPECT_EQ(dialog->Caption(), L"Paste Mix");
    EXPECT_TRUE(dialog->RadioButtonIncreaseSelection->Checked());
    EXPECT_FALSE(dialog->RadioButtonInsertSilence->Checked());
    // The OK button carries no result of its own, so a click does not close the dialog by itself
    // and the volume check can refuse it. Cancel needs no check and closes through its own result.
    EXPECT_EQ(dialog->btnOK->ModalResult(), mrNone);
    EXPECT_TRUE(dialog->btnOK->Default());
    EXPECT_EQ(dialog->btnCancel->ModalResult(), mrCancel);
    dialog->Show();
    ClickControl(dialog->btnHelp);
    EXPECT_EQ(help.LastTopic(), L"editing.htm");
    EXPECT_EQ(dialog->ModalResult(), mrNone);
    dialog->Hide();
}

TEST_F(EditDialogTest, EditTagsRefusesAYearThatIsNotAWholeNumber) {
    struct Case { const wchar_t* year; bool accepted; int value; };
    // The years are set as text, not typed, so they get past the digits-only filter and reach the
    // check behind OK. Leading zeros are allowed and "000042" gives 42, while a sign, a letter or
    // a space inside is refused.
    const Case cases[] = {
        {L"1999", true, 1999},
        {L"", true, 0},          // no year
        {L"000042", true, 42},
        {L"19a5", false, 0},     // pasted text passes the digits-only box
        {L"-12", false, 0},
        {L"20 24", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "year '" << std::string(c.year, c.year + wcslen(c.year)) << "'");
        TDialogScript script;
        Dialog<TEditID3Form> dialog;
        dialog->ComboBoxGenre->Items()->Add(L"Blues");
        dialog->EditTitle->SetText(L"Song");
        dialog->EditYear->SetText(c.year);
        TWinControl* focus = nullptr;
        PostCall([&] {
            ClickControl(dialog->btnOK);
            if (dialog->ModalResult() == mrNone) {
                // The focus must be read while the dialog is still open. It shows that the user is
                // taken back to the box that needs correcting.
                focus = dialog->ActiveControl();
                dialog->SetModalResult(mrCancel);
            }
        });
        EXPECT_EQ(dialog->ShowModal(), c.accepted ? mrOk : mrCancel);
        if (c.accepted) {
            // The year is only read after an accepted OK, when the text is known to convert.
            EXPECT_EQ(dialog->Year(), c.value);
            EXPECT_TRUE(script.MessageBoxes().empty());
        } else {
            ASSERT_EQ(script.MessageBoxes().size(), 1u);
            EXPECT_EQ(script.MessageBoxes()[0].Text, L"The year must be a whole number. Please try again.");
            EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
            EXPECT_EQ(focus, dialog->EditYear);
        }
    }
}

TEST_F(EditDialogTest, SampleRateListMapsRatesAndIndexes) {
    Dialog<TConvertSampleRateForm> dialog;
    EXPECT_EQ(dialog->ComboBoxRate->ItemIndex(), 3);
    EXPECT_EQ(dialog->ComboBoxRate->Items()->Strings(3), L"44100 Hz");
    EXPECT_EQ(dialog->GroupBoxSChannels->ItemIndex(), 1);
    // The order is that of the combo box, so a rate's place in this array is its item index. The
    // loop checks both directions of the mapping and the visible text, which must change together
    // if a rate is added.
    const int rates[] = {96000, 88200, 48000, 44100, 32000, 22050, 16000, 11025, 8000, 6000};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(TConvertSampleRateForm::RateToIndex(rates[i]), i);
        EXPECT_EQ(TConvertSampleRateForm::IndexToRate(i), rates[i]);
        EXPECT_EQ(dialog->ComboBoxRate->Items()->Strings(i), std::to_wstring(rates[i]) + L" Hz");
    }
    // A rate outside the list maps to index 3, which is 44100. 24000 is such a rate here, although
    // the New Sample dialog offers it.
    EXPECT_EQ(TConvertSampleRateForm::RateToIndex(24000), 3);
    EXPECT_EQ(TConvertSampleRateForm::RateToIndex(0), 3);
    // One step outside the list at either end, -1 and 10, must give 44100 and not read beyond the
    // table.
    EXPECT_EQ(TConvertSampleRateForm::IndexToRate(-1), 44100);
    EXPECT_EQ(TConvertSampleRateForm::IndexToRate(10), 44100);
}

TEST_F(EditDialogTest, OkAndCancelEndTheSmallDialogs) {
    Dialog<TRepeatLoopForm> loop;
    // The key goes to the edit box and not to a button, so the dialog itself has to turn Enter
    // into its default button. Escape below does the same for Cancel.
    PostCall([&] { PressKey(VK_RETURN, 0, loop->EditRepeatTimes->Handle()); });
    EXPECT_EQ(loop->ShowModal(), mrOk);
    Dialog<TInsertSilenceForm> silence;
    PostCall([&] { PressKey(VK_ESCAPE, 0, silence->EditSilenceTime->Handle()); });
    EXPECT_EQ(silence->ShowModal(), mrCancel);
}

}  // namespace
