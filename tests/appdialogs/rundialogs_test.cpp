// The dialogs as the commands run them: made over their owner, centred on
// it, filled from the arguments (or the settings), read back on OK only.
#include "app/appdialogs.h"
#include "audioops/editdialogs.h"
#include "audioops/formatdialogs.h"
#include "dialogs_test_util.h"

namespace {

// Gives every test a visible owner of known bounds. WhenShown posts the user's part, and the Run
// function called after it opens the dialog, blocks and returns the result.
class RunDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        owner = TCustomForm::Make<TForm>(nullptr);
        owner->SetBounds(200, 150, 700, 500);
        owner->Show();
    }
    void TearDown() override { owner->Free(); }

    // Runs action inside the modal loop of the dialog of class T that the
    // owner holds, after checking that it is centred on the owner.
    template <class T>
    void WhenShown(std::function<void(T*)> action) {
        // Must be posted before the Run function is called, as that does not return while the
        // dialog is open. The action is captured by copy because it runs after WhenShown has
        // returned.
        PostCall([this, action] {
            T* dialog = OwnedForm<T>(owner);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->Modal());
            // The halves use integer division: with the owner at top 150 and 500 high, a dialog
            // 300 high would sit at 150 + (500 - 300) / 2 = 250.
            EXPECT_EQ(dialog->Top(), owner->Top() + (owner->Height() - dialog->Height()) / 2);
            EXPECT_EQ(dialog->Left(), owner->Left() + (owner->Width() - dialog->Width()) / 2);
            action(dialog);
        });
    }

    TForm* owner = nullptr;
};

TEST_F(RunDialogTest, OutputFormatDialogByExtension) {
    WhenShown<TMp3FormatForm>([](TMp3FormatForm* d) {
        d->ImageSliderPreset->SetValue(2);
        d->SetModalResult(mrOk);
    });
    // The upper-case extension still finds the MP3 dialog, so the comparison ignores case.
    EXPECT_TRUE(RunOutputFormatDialog(owner, L".MP3"));
    EXPECT_EQ(TGlobalVars::OutputMP3Presets, 2);
    WhenShown<TWMAFormatForm>([](TWMAFormatForm* d) {
        d->ImageSliderPreset->SetValue(0);
        d->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(RunOutputFormatDialog(owner, L".wma"));
    // The slider was moved to 0 before Cancel; the stored preset is still the default, 5.
    EXPECT_EQ(TGlobalVars::OutputWMAPresets, 5);
    for (const wchar_t* ext : {L".wav", L".ogg"}) {
        // Takes the owner's last component as the running dialog, so it works without naming the
        // type, but it needs the dialog to be the component added last.
        PostCall([this] { static_cast<TCustomForm*>(owner->Components(owner->ComponentCount() - 1))->SetModalResult(mrOk); });
        EXPECT_TRUE(RunOutputFormatDialog(owner, ext));
    }
    // Other extensions have no dialog.
    EXPECT_FALSE(RunOutputFormatDialog(owner, L".aiff"));
    EXPECT_FALSE(RunOutputFormatDialog(owner, L""));
    // Also proves that the dialogs run above were freed and not left with the owner.
    EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST_F(RunDialogTest, ConvertSampleRateAndEditTags) {
    // Both are passed by reference: they fill the dialog and take the choice back on OK.
    int rate = 7, channels = 0;
    WhenShown<TConvertSampleRateForm>([](TConvertSampleRateForm* d) {
        EXPECT_EQ(d->ComboBoxRate->ItemIndex(), 7);
        EXPECT_EQ(d->GroupBoxSChannels->ItemIndex(), 0);
        d->ComboBoxRate->SetItemIndex(2);
        d->GroupBoxSChannels->SetItemIndex(1);
        d->SetModalResult(mrOk);
    });
    EXPECT_TRUE(RunConvertSampleRateDialog(owner, rate, channels));
    EXPECT_EQ(rate, 2);
    EXPECT_EQ(channels, 1);
    WhenShown<TConvertSampleRateForm>([](TConvertSampleRateForm* d) {
        d->ComboBoxRate->SetItemIndex(0);
        d->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(RunConvertSampleRateDialog(owner, rate, channels));
    // Still the 2 accepted before, not the 0 picked in the cancelled dialog.
    EXPECT_EQ(rate, 2);

    std::vector<std::wstring> genres{L"Blues", L"Classic Rock", L"Country"};
    std::wstring title = L"Song", artist = L"Band", album = L"", year = L"1999", comment = L"line one";
    // An index into genres, so 1 selects Classic Rock and the 2 read back means Country.
    int genre = 1;
    WhenShown<TEditID3Form>([](TEditID3Form* d) {
        EXPECT_EQ(d->ComboBoxGenre->Items()->Count(), 3);
        EXPECT_EQ(d->ComboBoxGenre->ItemIndex(), 1);
        EXPECT_EQ(d->EditTitle->Text(), L"Song");
        EXPECT_EQ(d->EditYear->Text(), L"1999");
        EXPECT_EQ(d->MemoComment->Text(), L"line one");
        d->EditAlbum->SetText(L"Album");
        d->EditYear->SetText(L"2001");
        d->ComboBoxGenre->SetItemIndex(2);
        // Closes through the real button, so its link to the OK result is tested too.
        ClickControl(d->btnOK);
    });
    EXPECT_TRUE(RunEditTagsDialog(owner, genres, title, artist, album, year, comment, genre));
    EXPECT_EQ(album, L"Album");
    EXPECT_EQ(year, L"2001");
    EXPECT_EQ(genre, 2);
    // A field the user did not touch comes back with the text it was given.
    EXPECT_EQ(title, L"Song");
}

TEST_F(RunDialogTest, NewFileOptionsWelcomeAndAbout) {
    int rate = 9, channels = 1;
    WhenShown<TNewFileForm>([](TNewFileForm* d) {
        EXPECT_EQ(d->cbSampleRate->ItemIndex(), 9);
        EXPECT_TRUE(d->rbMono->Checked());
        d->cbSampleRate->SetItemIndex(0);
        d->rbStereo->SetChecked(true);
        d->SetModalResult(mrOk);
    });
    EXPECT_TRUE(RunNewFileDialog(owner, rate, channels));
    EXPECT_EQ(rate, 0);
    // Stereo is channel choice 0 and mono is 1.
    EXPECT_EQ(channels, 0);
    rate = 40;  // outside the list: the designed 44,100
    WhenShown<TNewFileForm>([](TNewFileForm* d) {
        EXPECT_EQ(d->cbSampleRate->ItemIndex(), 3);
        d->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(RunNewFileDialog(owner, rate, channels));

    // Options: Cancel stores nothing, OK stores.
    TGlobalVars::OP_PlayAfterEdit = false;
    // Cancel has to come first: OK leaves the setting true, and the check for an unchanged false
    // would then fail.
    for (TModalResult result : {mrCancel, mrOk}) {
        WhenShown<TOptionsForm>([result](TOptionsForm* d) {
            d->CheckBoxPlayAfterEdit->SetChecked(true);
            d->SetModalResult(result);
        });
        EXPECT_EQ(RunOptionsDialog(owner, nullptr), result == mrOk);
        EXPECT_EQ(TGlobalVars::OP_PlayAfterEdit, result == mrOk);
    }

    int choice = 0;
    std::wstring file = L"unchanged";
    // Clicking the label is enough to close the dialog with a positive result; no button or modal
    // result is needed.
    WhenShown<TWelcomeStartForm>([](TWelcomeStartForm* d) { d->labNewRecording->Click(); });
    EXPECT_TRUE(RunWelcomeDialog(owner, choice, file, nullptr));
    EXPECT_EQ(choice, 2);
    // The file argument is emptied when no file was chosen, so its previous text must not be
    // expected to survive.
    EXPECT_EQ(file, L"");

    WhenShown<TFormAbout>([](TFormAbout* d) { ClickControl(d->ButtonOK); });
    RunAboutDialog(owner);
    EXPECT_EQ(owner->ComponentCount(), 0);
}

}  // namespace
