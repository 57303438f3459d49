// The favorites editor over the main window: Edit Settings, keys another
// favorite or a command uses, deleting and moving, and what Close writes.
#include "tests/appshell/favoriteeditor_fixture.h"

namespace favoriteeditor_test {

// ShowEffectDialog stands in for showing the effect's dialog: it gets the filled form, changes it
// as a user would, and returns true for OK or false for Cancel. The memo must take the new text on
// OK, while the effect's stored settings stay as they were.
TEST_F(FavoriteEditorTest, EditSettingsPutsTheDialogsValuesIntoTheMemoAndLeavesTheSettings) {
    TFavoriteForm& d = Open();
    std::vector<std::wstring> shown;
    struct Step {
        int row;
        std::function<void(TEffectForm&)> change;
        std::wstring expected;
    };
    // Many Echoes starts as 500,50,70. Moving the delay to 640 must change the first number and
    // carry the other two over, giving 640,50,70. The amplify field is taken as typed, so 075
    // keeps its leading zero.
    const std::vector<Step> steps = {
        // Many Echoes: the delay slider moved.
        {7,
         [](TEffectForm& f) { f.Control<TImageSlider>(L"ImageSliderDelayTime")->SetValue(640); },
         L"640,50,70"},
        // Half Volume: the amplify field as typed.
        {0, [](TEffectForm& f) { dynamic_cast<TValueEffectForm&>(f).EditValue->SetText(L"075"); }, L"075"},
        // Radio: the cut-off frequency typed (no slider).
        {10, [](TEffectForm& f) { dynamic_cast<TValueEffectForm&>(f).EditValue->SetText(L"3500"); }, L"3500"},
    };
    // Copies taken before the dialogs run, to compare with the settings afterwards.
    const TEffectValues echoBefore = EffectRow(L"ActionEcho").Stored();
    const TEffectValues amplifyBefore = EffectRow(L"ActionAmplify").Stored();
    for (const Step& step : steps) {
        Select(step.row);
        d.EditActionExecute(d.EditAction);
        // Set again in each round because it captures that round's step. It runs inside the
        // EditFunctionActionExecute call below, while the step is still alive.
        d.ShowEffectDialog = [&](TEffectForm& f) {
            shown.push_back(f.Caption());
            // Filled from the memo, not from the settings; no preview.
            if (f.ButtonPreview) {
                EXPECT_FALSE(f.ButtonPreview->Visible());
            }
            // A cast to a reference throws when the dialog is of another type, so a wrong form
            // can't pass unnoticed.
            step.change(f);
            return true;
        };
        d.EditFunctionActionExecute(d.EditFunctionAction);
        EXPECT_EQ(d.ParamerMemo->Text(), step.expected) << step.row;
        // Leaves Edit mode without saving, so the next round selects its row while browsing.
        d.CancelActionExecute(d.CancelAction);
    }
    // The checks inside the hook count for something only if it ran, once for each step.
    EXPECT_EQ(shown.size(), steps.size());
    EXPECT_EQ(EffectRow(L"ActionEcho").Stored(), echoBefore);
    EXPECT_EQ(EffectRow(L"ActionAmplify").Stored(), amplifyBefore);

    // A filter's text keeps its order (frequency, steepness, gain) while
    // the dialog holds the rows in its own.
    d.NewActionExecute(d.NewAction);
    Choose(L"Low Shelf");
    d.ParamerMemo->SetText(L"300,40,-6");
    d.ShowEffectDialog = [](TEffectForm& f) {
        auto& filter = dynamic_cast<TFrequencyFilterForm&>(f);
        EXPECT_EQ(filter.EditFrequency->Text(), L"300");
        EXPECT_EQ(f.Control<TImageSlider>(L"ImageSliderSteepness")->Value(), 40);
        EXPECT_EQ(f.Control<TImageSlider>(L"ImageSliderGain")->Value(), -6);
        // Frequency and gain change while steepness is left alone, so 300,40,-6 must become
        // 450,40,9. A mix-up between the dialog's order and the text's would put a number in the
        // wrong place.
        filter.EditFrequency->SetText(L"450");
        f.Control<TImageSlider>(L"ImageSliderGain")->SetValue(9);
        return true;
    };
    d.EditFunctionActionExecute(d.EditFunctionAction);
    EXPECT_EQ(d.ParamerMemo->Text(), L"450,40,9");
    // Cancel leaves the memo.
    d.ShowEffectDialog = [](TEffectForm& f) {
        // Had the refused dialog been taken over, the memo would read 450,40,1.
        f.Control<TImageSlider>(L"ImageSliderGain")->SetValue(1);
        return false;
    };
    d.EditFunctionActionExecute(d.EditFunctionAction);
    EXPECT_EQ(d.ParamerMemo->Text(), L"450,40,9");
}

// The settings dialog must not appear for an effect without options, nor for a text that can't be
// turned into the effect's values. The first case gives a message box, the second an exception
// that reaches the caller.
TEST_F(FavoriteEditorTest, EditSettingsRefusesTextsARunnerRefusesAndEffectsWithoutOptions) {
    TDialogScript script;
    TFavoriteForm& d = Open();
    bool shown = false;
    // Notes that a dialog was shown and answers OK, so one appearance anywhere in the test is
    // caught by the last check.
    d.ShowEffectDialog = [&shown](TEffectForm&) { return shown = true; };
    d.NewActionExecute(d.NewAction);
    Choose(L"Invert");
    d.EditFunctionActionExecute(d.EditFunctionAction);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"No options in this command.");
    EXPECT_EQ(script.MessageBoxes()[0].Caption, Application->Title());
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONINFORMATION));

    Choose(L"Echo");
    struct Bad {
        const wchar_t* text;
        bool conversion;
    };
    // Echo takes three numbers. 500 and 500,50 are numbers but too few, which gives the error
    // naming the effect. A field that isn't a number gives a conversion error, and so does the
    // empty text, although it is also too short.
    for (const Bad& bad : {Bad{L"500", false}, Bad{L"500,50", false}, Bad{L"500,x,70", true}, Bad{L"", true},
                           Bad{L"500,,70", true}}) {
        d.ParamerMemo->SetText(bad.text);
        if (bad.conversion) {
            EXPECT_THROW(d.EditFunctionActionExecute(d.EditFunctionAction), EConvertError) << UTF8Encode(bad.text);
        } else {
            try {
                d.EditFunctionActionExecute(d.EditFunctionAction);
                // Reached only when nothing was thrown. The handler below takes the base exception
                // type, since here the message matters and not the class.
                ADD_FAILURE() << "no error for " << UTF8Encode(bad.text);
            } catch (const Exception& e) {
                EXPECT_NE(e.Message().find(L"values the effect \"Echo\" takes"), std::wstring::npos)
                    << UTF8Encode(e.Message());
            }
        }
        // A refused text stays in the memo for the user to correct.
        EXPECT_EQ(d.ParamerMemo->Text(), bad.text);
    }
    EXPECT_FALSE(shown);
}

// Leaves ShowEffectDialog unset, so the editor's own way of showing the dialog runs, modal loop
// included.
TEST_F(FavoriteEditorTest, EditSettingsShowsTheDialogModalCentredWithoutPreview) {
    TFavoriteForm& d = Open();
    Select(9);  // Allien Saying Effect: Reverb
    d.EditActionExecute(d.EditAction);
    bool checked = false;
    // Queued before the dialog opens, because the EditFunctionActionExecute call further down
    // doesn't return until the dialog closes. The posted function runs from the modal loop, and
    // the locals it captures are still alive then.
    PostCall([&] {
        // The effect dialog is found among the editor's components.
        for (int i = 0; i < d.ComponentCount(); ++i)
            if (auto* f = dynamic_cast<TEffectForm*>(d.Components(i))) {
                checked = f->Modal() && f->Visible();
                // Centred on the editor: half of the difference in size is added to the editor's
                // own position.
                EXPECT_EQ(f->Top(), d.Top() + (d.Height() - f->Height()) / 2);
                EXPECT_EQ(f->Left(), d.Left() + (d.Width() - f->Width()) / 2);
                ASSERT_NE(f->ButtonPreview, nullptr);
                EXPECT_FALSE(f->ButtonPreview->Visible());
                // Real time: the monitor timer runs over the host that never previews.
                PumpUntil([] { return false; }, 150);
                EXPECT_TRUE(f->ButtonOK->Enabled());
                f->Control<TImageSlider>(L"ImageSliderTaps")->SetValue(5);
                // Ends the modal loop and lets the waiting call go on to fill the memo.
                f->SetModalResult(mrOk);
            }
    });
    d.EditFunctionActionExecute(d.EditFunctionAction);
    // Stays false if the posted function found no dialog, in which case none of its checks would
    // have run.
    EXPECT_TRUE(checked);
    // The favorite's text was 30,60,60,30,11025,8; the moved slider changes the last number alone.
    EXPECT_EQ(d.ParamerMemo->Text(), L"30,60,60,30,11025,5");
}

// Both rounds start from the same file: the editor is never closed through its button here, so the
// key taken in the Yes round stays a change in that editor's copy. The second Open finds Ctrl+D
// with Double Volume again.
TEST_F(FavoriteEditorTest, AKeyAFavoriteUsesIsTakenOnlyWhenTheUserAgrees) {
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        TDialogScript script;
        script.AnswerMessageBox(answer);
        TFavoriteForm& d = Open();
        Select(2);  // Fade In, no key
        d.EditActionExecute(d.EditAction);
        Press(L"Ctrl+D");  // Double Volume's
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        const TMessageBoxRecord& box = script.MessageBoxes()[0];
        EXPECT_EQ(box.Text,
                  L"The specified shortcut key is already used by the \"Double Volume\" favorite. Do you want to "
                  L"overwrite it?");
        EXPECT_EQ(box.Caption, Application->Title());
        EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONQUESTION));
        // Yes takes the key from the other favorite at once, before anything is saved. No leaves
        // it there and empties the field instead.
        EXPECT_EQ(d.FFavorites[1].ShortCut, answer == IDYES ? L"" : L"Ctrl+D");
        EXPECT_EQ(Key(), answer == IDYES ? L"Ctrl+D" : L"");
        // The favorite's own key is not a collision while it is edited.
        d.CancelActionExecute(d.CancelAction);
        Select(0);
        d.EditActionExecute(d.EditAction);
        // Compares with the count so far, since the first collision has already added one
        // question.
        const std::size_t asked = script.MessageBoxes().size();
        Press(L"Ctrl+H");
        EXPECT_EQ(script.MessageBoxes().size(), asked);
        // Leaving the edit keeps what the answer did.
        d.CancelActionExecute(d.CancelAction);
        EXPECT_EQ(d.FFavorites[1].ShortCut, answer == IDYES ? L"" : L"Ctrl+D");
    }
}

// Commands follow the same rule as favorites, but here each round saves and closes, so the files
// are checked as well as the editor's copies.
TEST_F(FavoriteEditorTest, AKeyACommandUsesIsTakenOnlyWhenTheUserAgrees) {
    // No first: its close leaves the command's key for the Yes round.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        TDialogScript script;
        script.AnswerMessageBox(answer);
        TFavoriteForm& d = Open();
        Enter(L"Cutter", L"Invert");
        Press(L"Ctrl+X");
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        const TMessageBoxRecord& box = script.MessageBoxes()[0];
        // The command's caption "Cu&t" without its ampersand.
        EXPECT_EQ(box.Text,
                  L"The specified shortcut key is already used by the \"Cut\" command. Do you want to overwrite it?");
        EXPECT_EQ(box.Caption, Application->Title());
        EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(CommandKey(L"ActionCut"), answer == IDYES ? L"" : L"Ctrl+X");
        EXPECT_EQ(Key(), answer == IDYES ? L"Ctrl+X" : L"");
        // Save moves the panel's favorite into the list, and Close writes that list together with
        // the command keys.
        d.SaveActionExecute(d.SaveAction);
        d.CloseButtonClick(d.CloseButton);
        // Close writes what the answer left.
        const std::vector<std::wstring> keys = ReadShortcutTexts(form->ActionList()->ActionCount());
        EXPECT_EQ(keys[static_cast<std::size_t>(CommandIndex(L"ActionCut"))], answer == IDYES ? L"" : L"Ctrl+X");
        EXPECT_EQ(ReadFavorites().back().ShortCut, answer == IDYES ? L"Ctrl+X" : L"");
        EXPECT_EQ(ReadFavorites().back().Name, L"Cutter");
    }
}

// The favorites are checked first. A Yes there keeps the key in the field, which then leads to the
// question about the command; a No empties the field and ends the matter.
TEST_F(FavoriteEditorTest, AKeyBothAFavoriteAndACommandUseAsksAboutTheCommandOnlyAfterAYes) {
    std::vector<std::wstring> keys = ReadShortcutTexts(form->ActionList()->ActionCount());
    // Equalizer has no key by default. Giving it Half Volume's Ctrl+H makes one key belong to
    // both, and it is written before Open because the editor works on a copy of the file.
    keys[static_cast<std::size_t>(CommandIndex(L"ActionEqualizer"))] = L"Ctrl+H";
    WriteShortcuts(keys);
    {
        TDialogScript script;
        // One Yes for the favorite and one for the command.
        script.AnswerMessageBox(IDYES);
        script.AnswerMessageBox(IDYES);
        TFavoriteForm& d = Open();
        Enter(L"Both", L"Echo");
        Press(L"Ctrl+H");
        ASSERT_EQ(script.MessageBoxes().size(), 2u);
        EXPECT_NE(script.MessageBoxes()[0].Text.find(L"\"Half Volume\" favorite"), std::wstring::npos);
        EXPECT_NE(script.MessageBoxes()[1].Text.find(L"\"Equalizer...\" command"), std::wstring::npos);
        EXPECT_EQ(d.FFavorites[0].ShortCut, L"");
        EXPECT_EQ(CommandKey(L"ActionEqualizer"), L"");
        EXPECT_EQ(Key(), L"Ctrl+H");
    }
    {
        // A new script counts from zero. The first editor wasn't closed through its button, so the
        // file still gives Ctrl+H to both.
        TDialogScript script;
        script.AnswerMessageBox(IDNO);
        TFavoriteForm& d = Open();
        Enter(L"Both", L"Echo");
        Press(L"Ctrl+H");
        // The key is cleared by the No, so no command is asked about.
        EXPECT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_EQ(d.FFavorites[0].ShortCut, L"Ctrl+H");
        EXPECT_EQ(CommandKey(L"ActionEqualizer"), L"Ctrl+H");
        EXPECT_EQ(Key(), L"");
    }
}

// Setting or clearing the key from code must stay silent, or filling the panel for a row could ask
// about keys the user never typed. A real key press must raise the event.
TEST_F(FavoriteEditorTest, TheHotKeyRaisesItsChangeOnlyWhenAKeyIsTyped) {
    TDialogScript script;
    TFavoriteForm& d = Open();
    Select(2);
    d.EditActionExecute(d.EditAction);
    // Applies the enabling rules for Edit mode, which turn the field on; a disabled control can't
    // take the focus.
    d.ActionListUpdate();
    int changes = 0;
    TNotifyEvent handler = d.HotKey->OnChange;
    // Counts the event and passes it on to the editor's handler, so the editor still behaves as
    // usual.
    d.HotKey->OnChange = [&](TObject* sender) {
        changes++;
        handler(sender);
    };
    d.HotKey->SetHotKey(TextToShortCut(L"Ctrl+F6"));
    d.ButtonClearClick(d.ButtonClear);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(d.HotKey->HotKey(), 0);
    d.SetActiveControl(d.HotKey);
    // Simulated keys go to the window that has the focus in the foreground, so the editor must be
    // in front. The pump lets the activation take place.
    SetForegroundWindow(d.Handle());
    PumpMessages();
    // Stops here if the field didn't get the focus, before any key is sent to some other window.
    ASSERT_EQ(GetFocus(), d.HotKey->Handle());
    keybd_event(VK_F11, 0, 0, 0);
    keybd_event(VK_F11, 0, KEYEVENTF_KEYUP, 0);
    // Simulated input arrives through the message queue some time after the call, so the test
    // waits for the event and doesn't check at once.
    ASSERT_TRUE(PumpUntil([&] { return changes > 0; }));
    EXPECT_EQ(Key(), L"F11");
    d.SaveActionExecute(d.SaveAction);
    // Save stores the key in the favorite as text.
    EXPECT_EQ(d.FFavorites[2].ShortCut, L"F11");
}

TEST_F(FavoriteEditorTest, TheShortcutFieldIsAHotKeyEditThatTakesACombination) {
    TDialogScript script;
    TFavoriteForm& d = Open();
    EXPECT_FALSE(d.HotKey->FrameVisible());
    EXPECT_EQ(d.HotKey->FramingPreference(), fpXPThemes);
    EXPECT_EQ(d.HotKey->FrameController(), nullptr);
    int changes = 0;
    TNotifyEvent handler = d.HotKey->OnChange;
    d.HotKey->OnChange = [&](TObject* sender) {
        changes++;
        handler(sender);
    };
    // The field takes keys while a favorite is being edited.
    Select(2);
    d.EditActionExecute(d.EditAction);
    d.ActionListUpdate();
    d.SetActiveControl(d.HotKey);
    SetForegroundWindow(d.Handle());
    PumpMessages();
    ASSERT_EQ(GetFocus(), d.HotKey->Handle());
    // The modifiers go down before the letter and come up after it, so F arrives while both are
    // held.
    for (BYTE key : {BYTE(VK_CONTROL), BYTE(VK_SHIFT), BYTE('F')}) keybd_event(key, 0, 0, 0);
    for (BYTE key : {BYTE('F'), BYTE(VK_SHIFT), BYTE(VK_CONTROL)}) keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    // The state is negative while a key is down. Waiting until both are up keeps a held Ctrl or
    // Shift from reaching whatever runs next.
    PumpUntil([] { return GetAsyncKeyState(VK_CONTROL) >= 0 && GetAsyncKeyState(VK_SHIFT) >= 0; });
    PumpMessages();
    // 0x46 is the letter F, and 0x2000 and 0x4000 are the flags for Shift and Ctrl; together they
    // make 0x6046.
    EXPECT_EQ(d.HotKey->HotKey(), 0x6046);
    // The modifiers may raise changes of their own before the letter does, so the exact number is
    // left open.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(Key(), L"Shift+Ctrl+F");
}

TEST_F(FavoriteEditorTest, DeleteAsksAndSelectsTheFavoriteAbove) {
    TDialogScript script;
    // The first delete is refused and must leave all twelve favorites.
    script.AnswerMessageBox(IDNO);
    TFavoriteForm& d = Open();
    Select(4);
    d.DeleteActionExecute(d.DeleteAction);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Are you sure you want to delete this favorite?");
    EXPECT_EQ(script.MessageBoxes()[0].Caption, L"Confirm Favorite Delete");
    EXPECT_EQ(script.MessageBoxes()[0].Buttons(), static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(d.FFavorites.size(), 12u);

    // One Yes for each favorite: row 4, then the first row, then the ten that the loop below
    // deletes.
    for (int i = 0; i < 12; ++i) script.AnswerMessageBox(IDYES);
    d.DeleteActionExecute(d.DeleteAction);
    EXPECT_EQ(d.FFavorites.size(), 11u);
    // The selection moves from the deleted row 4 to row 3, Fade Out. Double Speed, which was row
    // 5, closes the gap at row 4.
    EXPECT_EQ(d.FSelected, 3);
    EXPECT_EQ(d.ListBoxFavorite->ItemIndex(), 3);
    EXPECT_EQ(d.NameEdit->Text(), L"Fade Out");
    EXPECT_EQ(ListNames()[4], L"Double Speed");
    // The first row deleted: the new first one is shown.
    Select(0);
    d.DeleteActionExecute(d.DeleteAction);
    EXPECT_EQ(d.FSelected, 0);
    EXPECT_EQ(d.NameEdit->Text(), L"Double Volume");
    // The last favorite deleted: an empty list and "Untitled", no mode.
    while (!d.FFavorites.empty()) d.DeleteActionExecute(d.DeleteAction);
    EXPECT_EQ(d.ListBoxFavorite->Items()->Count(), 0);
    EXPECT_EQ(d.FSelected, -1);
    EXPECT_EQ(d.NameEdit->Text(), L"Untitled");
    EXPECT_EQ(d.HotKey->HotKey(), 0);
    EXPECT_EQ(d.FunctionComboBox->ItemIndex(), -1);
    EXPECT_EQ(d.ParamerMemo->Text(), L"");
    EXPECT_FALSE(d.ShowDialogCheckBox->Checked());
    EXPECT_EQ(d.FMode, L"");
    // The action's state is worked out here and not by the delete itself.
    d.ActionListUpdate();
    EXPECT_FALSE(d.DeleteAction->Enabled());
    d.CloseButtonClick(d.CloseButton);
    // An empty list is kept as empty; reading it back doesn't bring the first-run favorites in
    // again.
    EXPECT_TRUE(ReadFavorites().empty());
}

// Moving changes the list and the list box together, and the selection goes along with the moved
// favorite.
TEST_F(FavoriteEditorTest, UpAndDownMoveTheSelectedFavoriteAndStopAtTheEnds) {
    TFavoriteForm& d = Open();
    Select(0);
    d.ActionListUpdate();
    EXPECT_FALSE(d.UpAction->Enabled());
    // Called although the action is disabled: the handler itself must also leave the first row
    // where it is.
    d.UpActionExecute(d.UpAction);
    EXPECT_EQ(NamesOf(d.FFavorites), kDefaultNames);
    d.DownActionExecute(d.DownAction);
    EXPECT_EQ(d.FSelected, 1);
    EXPECT_EQ(d.ListBoxFavorite->ItemIndex(), 1);
    EXPECT_EQ(d.NameEdit->Text(), L"Half Volume");
    EXPECT_EQ(ListNames()[0], L"Double Volume");
    Select(11);
    d.ActionListUpdate();
    EXPECT_FALSE(d.DownAction->Enabled());
    d.DownActionExecute(d.DownAction);
    EXPECT_EQ(d.FFavorites.back().Name, L"Cassette Noise Reduce");
    // The last favorite moves from row 11 to row 10, which pushes Radio down to row 11.
    d.UpActionExecute(d.UpAction);
    EXPECT_EQ(d.FSelected, 10);
    EXPECT_EQ(d.NameEdit->Text(), L"Cassette Noise Reduce");
    EXPECT_EQ(ListNames()[11], L"Radio");
    // After all the moves the list box still shows the favorites in their stored order.
    EXPECT_EQ(NamesOf(d.FFavorites), ListNames());
}

TEST_F(FavoriteEditorTest, CloseWritesTheListInOrderAndOneSectionPerCommand) {
    const int count = form->ActionList()->ActionCount();
    // A short shortcut file: the rest reads as empty and is written out.
    std::vector<std::wstring> keys = ReadShortcutTexts(count);
    // Ten entries are left in the file, fewer than there are commands. The editor must still hold
    // one entry for each command.
    keys.resize(10);
    WriteShortcuts(keys);
    TFavoriteForm& d = Open();
    Select(11);
    // Eleven steps take the favorite from row 11 to row 0.
    for (int i = 0; i < 11; ++i) d.UpActionExecute(d.UpAction);
    EXPECT_EQ(d.FSelected, 0);
    // Taken after Open and before Close, so a difference later comes from what Close wrote.
    const std::string shortcutsBefore = FavEditorFileBytes(ShortcutsFileName());
    d.CloseButtonClick(d.CloseButton);
    EXPECT_EQ(d.ModalResult(), mrOk);

    std::vector<std::wstring> expected = kDefaultNames;
    // Builds the expected order by the same move: the last name is put in front, then removed from
    // the end.
    expected.insert(expected.begin(), expected.back());
    expected.pop_back();
    const std::vector<TFavorite> file = ReadFavorites();
    EXPECT_EQ(NamesOf(file), expected);
    EXPECT_EQ(file[0].Effect, L"-13,99,55");
    EXPECT_EQ(file[0].ShortCut, L"Ctrl+7");
    EXPECT_EQ(file[0].Flag, L"Noise Reduction");
    TMemIniFile favorites(FavoritesFileName());
    // The default ? tells a missing entry from one that is stored, here a false flag written as 0.
    EXPECT_EQ(favorites.ReadString(L"Radio", L"ShowDialog", L"?"), L"0");

    TMemIniFile shortcuts(ShortcutsFileName());
    TStringList sections;
    shortcuts.ReadSections(&sections);
    ASSERT_EQ(sections.Count(), count);
    // Sections count from 1 while the list counts from 0, so the last one carries the number of
    // commands.
    EXPECT_EQ(sections[count - 1], L"Action" + IntToStr(count));
    EXPECT_EQ(shortcuts.ReadString(L"Action1", L"Shortcut", L"?"), L"Ctrl+Z");
    // Empty and not ?, so the entry is written even for a command without a key.
    EXPECT_EQ(shortcuts.ReadString(L"Action" + IntToStr(count), L"Shortcut", L"?"), L"");
    EXPECT_NE(FavEditorFileBytes(ShortcutsFileName()), shortcutsBefore);
}

// The folder a run of this test left when it was cut short after Close
// (its settings, and the list with the last favorite moved to the top): the
// next run starts from the first-run defaults all the same.

}  // namespace favoriteeditor_test
