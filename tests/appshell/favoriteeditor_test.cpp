// The favorites editor over the main window: what it shows, its enabling
// rules, saving new and edited favorites (names compared without regard to
// letter case) and the effect's parameter text.
#include "tests/appshell/favoriteeditor_fixture.h"

namespace favoriteeditor_test {

// Checks the editor as it opens: its own copies of the favorites and of the command keys, the
// effects on offer, and an empty selection until a row is clicked.
TEST_F(FavoriteEditorTest, ShowsTheFilesCopiesAndTheDesignedControls) {
    {
        // As designed: Alt without a key, which the shown control reads as
        // no key.
        TObjectPtr<TFavoriteForm> made(TCustomForm::Make<TFavoriteForm>(form, form));
        EXPECT_EQ(made->HotKey->HotKey(), 32768);
        made->Show();
        EXPECT_EQ(made->HotKey->HotKey(), 0);
    }
    TFavoriteForm& d = Open();
    EXPECT_EQ(d.Caption(), L"Favorites");
    EXPECT_EQ(d.ClientWidth(), 630);
    EXPECT_EQ(d.ClientHeight(), 292);
    EXPECT_EQ(NamesOf(d.FFavorites), kDefaultNames);
    EXPECT_EQ(ListNames(), kDefaultNames);
    EXPECT_EQ(d.FSelected, -1);
    EXPECT_EQ(d.FMode, L"");
    // One entry per command, the file's keys.
    ASSERT_EQ(static_cast<int>(d.FShortCuts.size()), form->ActionList()->ActionCount());
    EXPECT_EQ(CommandKey(L"ActionCut"), L"Ctrl+X");
    EXPECT_EQ(CommandKey(L"ActionEqualizer"), L"");
    const std::vector<std::wstring> effects = {
        L"Echo",         L"Vibrato",    L"Reverb",     L"Amplify",      L"Fade",       L"Normalize",
        L"Compressor",   L"Chorus",     L"Flanger",    L"Phaser",       L"Speed Change", L"Pitch Change",
        L"PeakEQ",       L"Notch Filter", L"Band Pass", L"Low Pass",    L"High Pass",  L"Low Shelf",
        L"High Shelf",   L"Mix Stereo", L"Invert",     L"Reverse",      L"Noise Reduction"};
    std::vector<std::wstring> listed;
    for (int i = 0; i < d.FunctionComboBox->Items()->Count(); ++i) listed.push_back(d.FunctionComboBox->Items()->Strings(i));
    EXPECT_EQ(listed, effects);
    // Every effect of the list is one a favorite runs.
    for (const std::wstring& effect : effects) EXPECT_NE(FindFavoriteEffect(effect), nullptr) << UTF8Encode(effect);

    EXPECT_EQ(d.HotKey->Width(), 145);
    EXPECT_EQ(d.HotKey->Height(), 21);
    EXPECT_TRUE(d.CloseButton->Default());

    // A row shows its favorite.
    Select(9);
    EXPECT_EQ(d.NameEdit->Text(), L"Allien Saying Effect");
    EXPECT_EQ(Key(), L"Ctrl+5");
    EXPECT_EQ(d.FunctionComboBox->Text(), L"Reverb");
    EXPECT_EQ(d.ParamerMemo->Text(), L"30,60,60,30,11025,8");
    EXPECT_FALSE(d.ShowDialogCheckBox->Checked());
}

TEST_F(FavoriteEditorTest, AnEffectNameNoEntryHasLeavesTheEffectChoiceAsItWas) {
    std::vector<TFavorite> favorites = ReadFavorites();
    // The combo box has Amplify with a capital letter, so this spelling matches no entry.
    favorites[1].Flag = L"amplify";  // names compare case-sensitively
    favorites[1].ShowDialog = true;
    // Written before Open, since the editor reads the file when it is made.
    RewriteFavorites(favorites);
    Open();
    // Gives the combo box a known choice first. Selecting row 1 then finds no match and leaves
    // High Pass standing, while the name and the check box change to those of row 1.
    Select(10);  // Radio: High Pass
    Select(1);
    EXPECT_EQ(dialog->FunctionComboBox->Text(), L"High Pass");
    EXPECT_EQ(dialog->NameEdit->Text(), L"Double Volume");
    EXPECT_TRUE(dialog->ShowDialogCheckBox->Checked());
}

// The state the enabling rules give in each situation.
struct EnablingCase {
    const char* situation;
    // Gets the fixture as well as the form, because some situations use its Choose step.
    std::function<void(FavoriteEditorTest&, TFavoriteForm&)> arrange;
    // Here panel stands for the entry fields, the clear button, the Cancel action and the fields'
    // colour, which all change together. Of the rest, del is Delete, and settings is the action
    // that opens the effect's dialog.
    bool list, edit, del, up, down, panel, save, settings;
};

TEST_F(FavoriteEditorTest, EnablingFollowsTheModeAndTheSelectedRow) {
    // Builds a step that selects the given row. The row is copied into the step, which runs long
    // after this call has returned.
    auto select = [](int row) {
        return [row](FavoriteEditorTest&, TFavoriteForm& d) {
            d.ListBoxFavorite->SetItemIndex(row);
            d.ListBoxFavoriteClick(nullptr);
        };
    };
    // The flags follow the order of the fields in EnablingCase. On the first row, for example,
    // list, edit, del and down are true, while up, panel, save and settings are false.
    const std::vector<EnablingCase> cases = {
        {"browsing, no row", [](FavoriteEditorTest&, TFavoriteForm&) {}, true, false, false, false, false, false, false,
         false},
        {"browsing, first row", select(0), true, true, true, false, true, false, false, false},
        {"browsing, middle row", select(5), true, true, true, true, true, false, false, false},
        {"browsing, last row", select(11), true, true, true, true, false, false, false, false},
        {"new", [](FavoriteEditorTest&, TFavoriteForm& d) { d.NewActionExecute(nullptr); }, false, false, false, false,
         false, true, true, false},
        {"new, effect chosen",
         [](FavoriteEditorTest& t, TFavoriteForm& d) {
             // Choosing an effect is what turns the settings action on. Save was already on
             // without it, since a missing effect is refused later, with a message.
             d.NewActionExecute(nullptr);
             t.Choose(L"Echo");
         },
         false, false, false, false, false, true, true, true},
        {"new, blank name",
         [](FavoriteEditorTest& t, TFavoriteForm& d) {
             d.NewActionExecute(nullptr);
             t.Choose(L"Echo");
             // A name of spaces alone counts as blank and turns Save off, but the settings action
             // doesn't depend on the name.
             d.NameEdit->SetText(L"   ");
         },
         false, false, false, false, false, true, false, true},
        {"edit",
         [select](FavoriteEditorTest& t, TFavoriteForm& d) {
             select(3)(t, d);
             d.EditActionExecute(nullptr);
         },
         false, false, false, false, false, true, true, true},
        {"edit cancelled",
         [select](FavoriteEditorTest& t, TFavoriteForm& d) {
             select(3)(t, d);
             d.EditActionExecute(nullptr);
             // Applies the Edit state first, so the case shows the controls really being switched
             // back after Cancel.
             d.ActionListUpdate();
             d.CancelActionExecute(nullptr);
         },
         true, true, true, true, true, false, false, false},
    };
    for (const EnablingCase& c : cases) {
        SCOPED_TRACE(c.situation);
        // A new editor for each case, so no mode or selected row carries over from the one before.
        TFavoriteForm& d = Open();
        c.arrange(*this, d);
        // The states are recomputed here; the handlers above change the mode and the row.
        d.ActionListUpdate();
        EXPECT_EQ(d.ListBoxFavorite->Enabled(), c.list);
        // New stays enabled in all of these situations, even while a favorite is being entered or
        // edited.
        EXPECT_TRUE(d.NewAction->Enabled());
        EXPECT_EQ(d.EditAction->Enabled(), c.edit);
        EXPECT_EQ(d.DeleteAction->Enabled(), c.del);
        EXPECT_EQ(d.UpAction->Enabled(), c.up);
        EXPECT_EQ(d.DownAction->Enabled(), c.down);
        for (TControl* control : std::vector<TControl*>{d.NameEdit, d.HotKey, d.FunctionComboBox,
                                                        d.ShowDialogCheckBox, d.ButtonClear})
            EXPECT_EQ(control->Enabled(), c.panel) << UTF8Encode(control->Name());
        EXPECT_EQ(d.CancelAction->Enabled(), c.panel);
        EXPECT_EQ(d.SaveAction->Enabled(), c.save);
        EXPECT_EQ(d.EditFunctionAction->Enabled(), c.settings);
        // The buttons follow their actions.
        EXPECT_EQ(d.SaveButton->Enabled(), c.save);
        EXPECT_EQ(d.EditFunctionButton->Enabled(), c.settings);
        // Fields that can't be edited take the colour of the form's surface.
        const TColor colour = c.panel ? clWindow : clBtnFace;
        EXPECT_EQ(d.FunctionComboBox->Color(), colour);
        EXPECT_EQ(d.NameEdit->Color(), colour);
    }
}

TEST_F(FavoriteEditorTest, NewWithAnExistingNameAsksAndYesReplacesItInPlace) {
    TDialogScript script;
    // The answers are used in order: the first Save gets No, the second Yes.
    script.AnswerMessageBox(IDNO);
    script.AnswerMessageBox(IDYES);
    TFavoriteForm& d = Open();
    Enter(L"Fade Out", L"Echo");
    // No favorite or command has this key, so the question counted below is the one about the
    // name.
    Press(L"Ctrl+F5");
    EXPECT_EQ(d.ParamerMemo->Text(), TFavoriteForm::DefaultParams(L"Echo"));
    // No: nothing saved, the mode and the panel stay.
    d.SaveActionExecute(d.SaveAction);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    const TMessageBoxRecord& box = script.MessageBoxes()[0];
    EXPECT_EQ(box.Text, L"The specified name is already used. Do you want to overwrite it?");
    EXPECT_EQ(box.Caption, L"Overwrite Shortcut key");
    EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(d.FMode, L"New");
    // Row 3 still holds its old effect after the No.
    EXPECT_EQ(d.FFavorites[3].Flag, L"Fade");
    EXPECT_EQ(d.NameEdit->Text(), L"Fade Out");
    // Yes: the favorite at its place takes the panel's values.
    d.SaveActionExecute(d.SaveAction);
    EXPECT_EQ(d.FMode, L"");
    // Replaced, not added: the count and the order stay, and row 3 becomes the selected row.
    ASSERT_EQ(d.FFavorites.size(), 12u);
    EXPECT_EQ(NamesOf(d.FFavorites), kDefaultNames);
    EXPECT_EQ(d.FFavorites[3].Flag, L"Echo");
    EXPECT_EQ(d.FFavorites[3].ShortCut, L"Ctrl+F5");
    EXPECT_EQ(d.FFavorites[3].Effect, TFavoriteForm::DefaultParams(L"Echo"));
    EXPECT_EQ(d.FSelected, 3);
    EXPECT_EQ(d.ListBoxFavorite->ItemIndex(), 3);
}

TEST_F(FavoriteEditorTest, NamesDifferingOnlyInLetterCaseAreOneFavorite) {
    TDialogScript script;
    script.AnswerMessageBox(IDYES);
    TFavoriteForm& d = Open();
    // The spaces around the name are dropped before it is compared and stored. RADIO then matches
    // Radio at row 10, and that row takes the new spelling.
    Enter(L" RADIO ", L"Low Pass");
    d.SaveActionExecute(d.SaveAction);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Caption, L"Overwrite Shortcut key");
    ASSERT_EQ(d.FFavorites.size(), 12u);
    EXPECT_EQ(d.FFavorites[10].Name, L"RADIO");
    EXPECT_EQ(d.FFavorites[10].Flag, L"Low Pass");
    // What Close writes reads back as the same twelve.
    d.CloseButtonClick(d.CloseButton);
    const std::vector<TFavorite> file = ReadFavorites();
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(file[10].Name, L"RADIO");
    EXPECT_EQ(file[10].Flag, L"Low Pass");
}

// A name not yet in the list needs no question. The favorite goes to the end, and its row is
// selected.
TEST_F(FavoriteEditorTest, NewWithANewNameIsAppendedAndShown) {
    TDialogScript script;
    TFavoriteForm& d = Open();
    Enter(L"Robot", L"Flanger");
    d.ShowDialogCheckBox->SetChecked(true);
    d.SaveActionExecute(d.SaveAction);
    EXPECT_TRUE(script.MessageBoxes().empty());
    ASSERT_EQ(d.FFavorites.size(), 13u);
    const TFavorite& robot = d.FFavorites.back();
    EXPECT_EQ(robot.Name, L"Robot");
    EXPECT_EQ(robot.ShortCut, L"");
    EXPECT_EQ(robot.Flag, L"Flanger");
    EXPECT_EQ(robot.Effect, TFavoriteForm::DefaultParams(L"Flanger"));
    EXPECT_TRUE(robot.ShowDialog);
    // The thirteenth favorite is row 12.
    EXPECT_EQ(d.FSelected, 12);
    EXPECT_EQ(ListNames().back(), L"Robot");
    EXPECT_EQ(d.ListBoxFavorite->ItemIndex(), 12);
    EXPECT_EQ(d.FMode, L"");
}

TEST_F(FavoriteEditorTest, SavingWithoutAnEffectIsRefused) {
    TDialogScript script;
    TFavoriteForm& d = Open();
    // Starts a favorite without choosing an effect. The name is valid, so Save gets as far as the
    // check for a function, and the refusal leaves New mode and the list as they were.
    d.NewActionExecute(d.NewAction);
    d.NameEdit->SetText(L"Nothing");
    d.SaveActionExecute(d.SaveAction);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"You must select a function.");
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(d.FMode, L"New");
    EXPECT_EQ(d.FFavorites.size(), 12u);
}

// Unlike New, which overwrites the favorite with the same name, a rename keeps the edited favorite
// and removes the other one.
TEST_F(FavoriteEditorTest, EditRenamedToAnotherFavoritesNameAsksWhetherToReplaceIt) {
    TDialogScript script;
    // No for the first Save, Yes for the second.
    script.AnswerMessageBox(IDNO);
    script.AnswerMessageBox(IDYES);
    TFavoriteForm& d = Open();
    Select(7);  // Many Echoes
    d.EditActionExecute(d.EditAction);
    // Differs from Double Volume in letter case alone, which still counts as the same name.
    d.NameEdit->SetText(L"double volume");
    // No: nothing saved and still editing.
    d.SaveActionExecute(d.SaveAction);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"The specified name is already used. Do you want to overwrite it?");
    EXPECT_EQ(d.FMode, L"Edit");
    EXPECT_EQ(NamesOf(d.FFavorites), kDefaultNames);
    // Yes: the other one goes; the edited one keeps its values one row up.
    d.SaveActionExecute(d.SaveAction);
    EXPECT_EQ(d.FMode, L"");
    // Double Volume at row 1 is gone, so Fade In moves from row 2 to row 1 and the edited favorite
    // from row 7 to row 6. The selection follows it there.
    ASSERT_EQ(d.FFavorites.size(), 11u);
    EXPECT_EQ(d.FFavorites[1].Name, L"Fade In");
    EXPECT_EQ(d.FFavorites[6].Name, L"double volume");
    EXPECT_EQ(d.FFavorites[6].Flag, L"Echo");
    EXPECT_EQ(d.FFavorites[6].Effect, L"500,50,70");
    EXPECT_EQ(d.FFavorites[6].ShortCut, L"Ctrl+3");
    EXPECT_EQ(d.FSelected, 6);
    EXPECT_EQ(d.NameEdit->Text(), L"double volume");
    // A name of its own is saved without a question.
    d.EditActionExecute(d.EditAction);
    d.NameEdit->SetText(L"Echoes");
    d.SaveActionExecute(d.SaveAction);
    // Still the two questions from before.
    EXPECT_EQ(script.MessageBoxes().size(), 2u);
    EXPECT_EQ(d.FFavorites[6].Name, L"Echoes");
}

// While a favorite is edited, its own effect brings back its stored text, and another effect
// brings the current settings.
TEST_F(FavoriteEditorTest, ChoosingTheStoredEffectAgainRestoresItsTextAnotherShowsItsSettings) {
    // The settings are global and outlast this test, so the old value is put back at the end.
    const std::int32_t delay = TGlobalVars::DefEchoDelayTime;
    // A value that differs from the favorite's 360 shows which source the memo was filled from.
    TGlobalVars::DefEchoDelayTime = 777;
    TFavoriteForm& d = Open();
    Select(8);  // Very Large Cavern Effect: Echo 360,35,50
    d.EditActionExecute(d.EditAction);
    Choose(L"PeakEQ");
    // The settings' values in the text's order: frequency, steepness, gain.
    EXPECT_EQ(d.ParamerMemo->Text(), IntToStr(TGlobalVars::PeakEQFrequency) + L"," +
                                         IntToStr(TGlobalVars::PeakEQSteepness) + L"," +
                                         IntToStr(TGlobalVars::PeakEQGain));
    Choose(L"Echo");
    EXPECT_EQ(d.ParamerMemo->Text(), L"360,35,50");
    // Reverse has no parameters, so the memo is emptied and doesn't keep the text of Echo.
    Choose(L"Reverse");
    EXPECT_EQ(d.ParamerMemo->Text(), L"");
    // In "New" the stored effect's name gives the settings, not the text.
    d.CancelActionExecute(d.CancelAction);
    EXPECT_EQ(d.ParamerMemo->Text(), L"360,35,50");
    d.NewActionExecute(d.NewAction);
    Choose(L"Echo");
    EXPECT_EQ(d.ParamerMemo->Text(), L"777," + IntToStr(TGlobalVars::DefEchoMixDepth) + L"," +
                                         IntToStr(TGlobalVars::DefEchoFeedbackGain));
    TGlobalVars::DefEchoDelayTime = delay;
}

}  // namespace favoriteeditor_test
