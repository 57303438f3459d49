// The favorites editor over the main window: its enabling rules, saving new
// and edited favorites (names compared without regard to letter case), the
// effect's parameter text and Edit Settings, keys another favorite or a
// command uses, deleting and moving, the close steps and the close question;
// and its launcher in the command panel, which reloads the window after OK.
#include "tests/appshell/appshell_test_util.h"

#include <fstream>
#include <iterator>

#include "app/favoriteform.h"
#include "appmodel/effecttable.h"
#include "appmodel/favoritesfile.h"
#include "appmodel/globals.h"
#include "appmodel/shortcutsfile.h"
#include "audioops/dialogutils.h"
#include "audioops/effectform.h"
#include "audioops/filterdialogs.h"
#include "audioops/imageslider.h"
#include "audioops/valuedialogs.h"
#include "platform/controls/actnlist.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"

namespace {

std::string FavEditorFileBytes(const std::wstring& path) {
    std::ifstream in(UTF8Encode(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::wstring> NamesOf(const std::vector<TFavorite>& favorites) {
    std::vector<std::wstring> names;
    for (const TFavorite& favorite : favorites) names.push_back(favorite.Name);
    return names;
}

// The twelve favorites of the first run, by name.
const std::vector<std::wstring> kDefaultNames = {
    L"Half Volume", L"Double Volume",           L"Fade In",     L"Fade Out",
    L"Normalize Audio Level", L"Double Speed", L"Slow Down Speed", L"Many Echoes",
    L"Very Large Cavern Effect", L"Allien Saying Effect", L"Radio", L"Cassette Noise Reduce"};

class FavoriteEditorTest : public MainWindowTest {
public:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
    }
    void TearDown() override {
        dialog.reset();
        MainWindowTest::TearDown();
    }
    // The editor over the main window, shown (not modal).
    TFavoriteForm& Open() {
        dialog.reset(TCustomForm::Make<TFavoriteForm>(form, form));
        dialog->Show();
        return *dialog;
    }
    void Select(int row) {
        dialog->ListBoxFavorite->SetItemIndex(row);
        dialog->ListBoxFavoriteClick(dialog->ListBoxFavorite);
        ASSERT_EQ(dialog->FSelected, row);
    }
    void Choose(const std::wstring& effect) {
        const int item = dialog->FunctionComboBox->Items()->IndexOf(effect);
        ASSERT_GE(item, 0) << UTF8Encode(effect);
        dialog->FunctionComboBox->SetItemIndex(item);
        dialog->FunctionComboBoxChange(dialog->FunctionComboBox);
    }
    // What the user typing key into the hot-key field does.
    void Press(const std::wstring& key) {
        dialog->HotKey->SetHotKey(TextToShortCut(key));
        dialog->HotKeyChange(dialog->HotKey);
    }
    // A new favorite entered in the panel (not saved).
    void Enter(const std::wstring& name, const std::wstring& effect) {
        dialog->NewActionExecute(dialog->NewAction);
        dialog->NameEdit->SetText(name);
        Choose(effect);
    }
    std::wstring Key() const { return dialog->HotKey->HotKey() ? ShortCutToText(dialog->HotKey->HotKey()) : L""; }
    std::vector<std::wstring> ListNames() const {
        std::vector<std::wstring> names;
        for (int i = 0; i < dialog->ListBoxFavorite->Items()->Count(); ++i)
            names.push_back(dialog->ListBoxFavorite->Items()->Strings(i));
        return names;
    }
    int CommandIndex(const std::wstring& action) const {
        TActionList* list = form->ActionList();
        for (int i = 0; i < list->ActionCount(); ++i)
            if (list->Actions(i)->Name() == action) return i;
        ADD_FAILURE() << UTF8Encode(action);
        return 0;
    }
    std::wstring CommandKey(const std::wstring& action) const {
        return dialog->FShortCuts[static_cast<std::size_t>(CommandIndex(action))].ShortCut;
    }

    TObjectPtr<TFavoriteForm> dialog;
};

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
    favorites[1].Flag = L"amplify";  // names compare case-sensitively
    favorites[1].ShowDialog = true;
    RewriteFavorites(favorites);
    Open();
    Select(10);  // Radio: High Pass
    Select(1);
    EXPECT_EQ(dialog->FunctionComboBox->Text(), L"High Pass");
    EXPECT_EQ(dialog->NameEdit->Text(), L"Double Volume");
    EXPECT_TRUE(dialog->ShowDialogCheckBox->Checked());
}

// The state the enabling rules give in each situation.
struct EnablingCase {
    const char* situation;
    std::function<void(FavoriteEditorTest&, TFavoriteForm&)> arrange;
    bool list, edit, del, up, down, panel, save, settings;
};

TEST_F(FavoriteEditorTest, EnablingFollowsTheModeAndTheSelectedRow) {
    auto select = [](int row) {
        return [row](FavoriteEditorTest&, TFavoriteForm& d) {
            d.ListBoxFavorite->SetItemIndex(row);
            d.ListBoxFavoriteClick(nullptr);
        };
    };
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
             d.NewActionExecute(nullptr);
             t.Choose(L"Echo");
         },
         false, false, false, false, false, true, true, true},
        {"new, blank name",
         [](FavoriteEditorTest& t, TFavoriteForm& d) {
             d.NewActionExecute(nullptr);
             t.Choose(L"Echo");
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
             d.ActionListUpdate();
             d.CancelActionExecute(nullptr);
         },
         true, true, true, true, true, false, false, false},
    };
    for (const EnablingCase& c : cases) {
        SCOPED_TRACE(c.situation);
        TFavoriteForm& d = Open();
        c.arrange(*this, d);
        d.ActionListUpdate();
        EXPECT_EQ(d.ListBoxFavorite->Enabled(), c.list);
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
        const TColor colour = c.panel ? clWindow : clBtnFace;
        EXPECT_EQ(d.FunctionComboBox->Color(), colour);
        EXPECT_EQ(d.NameEdit->Color(), colour);
    }
}

TEST_F(FavoriteEditorTest, NewWithAnExistingNameAsksAndYesReplacesItInPlace) {
    TDialogScript script;
    script.AnswerMessageBox(IDNO);
    script.AnswerMessageBox(IDYES);
    TFavoriteForm& d = Open();
    Enter(L"Fade Out", L"Echo");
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
    EXPECT_EQ(d.FFavorites[3].Flag, L"Fade");
    EXPECT_EQ(d.NameEdit->Text(), L"Fade Out");
    // Yes: the favorite at its place takes the panel's values.
    d.SaveActionExecute(d.SaveAction);
    EXPECT_EQ(d.FMode, L"");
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
    EXPECT_EQ(d.FSelected, 12);
    EXPECT_EQ(ListNames().back(), L"Robot");
    EXPECT_EQ(d.ListBoxFavorite->ItemIndex(), 12);
    EXPECT_EQ(d.FMode, L"");
}

TEST_F(FavoriteEditorTest, SavingWithoutAnEffectIsRefused) {
    TDialogScript script;
    TFavoriteForm& d = Open();
    d.NewActionExecute(d.NewAction);
    d.NameEdit->SetText(L"Nothing");
    d.SaveActionExecute(d.SaveAction);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"You must select a function.");
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(d.FMode, L"New");
    EXPECT_EQ(d.FFavorites.size(), 12u);
}

TEST_F(FavoriteEditorTest, EditRenamedToAnotherFavoritesNameAsksWhetherToReplaceIt) {
    TDialogScript script;
    script.AnswerMessageBox(IDNO);
    script.AnswerMessageBox(IDYES);
    TFavoriteForm& d = Open();
    Select(7);  // Many Echoes
    d.EditActionExecute(d.EditAction);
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
    EXPECT_EQ(script.MessageBoxes().size(), 2u);
    EXPECT_EQ(d.FFavorites[6].Name, L"Echoes");
}

TEST_F(FavoriteEditorTest, ChoosingTheStoredEffectAgainRestoresItsTextAnotherShowsItsSettings) {
    const std::int32_t delay = TGlobalVars::DefEchoDelayTime;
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

TEST_F(FavoriteEditorTest, EditSettingsPutsTheDialogsValuesIntoTheMemoAndLeavesTheSettings) {
    TFavoriteForm& d = Open();
    std::vector<std::wstring> shown;
    struct Step {
        int row;
        std::function<void(TEffectForm&)> change;
        std::wstring expected;
    };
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
    const TEffectValues echoBefore = EffectRow(L"ActionEcho").Stored();
    const TEffectValues amplifyBefore = EffectRow(L"ActionAmplify").Stored();
    for (const Step& step : steps) {
        Select(step.row);
        d.EditActionExecute(d.EditAction);
        d.ShowEffectDialog = [&](TEffectForm& f) {
            shown.push_back(f.Caption());
            // Filled from the memo, not from the settings; no preview.
            if (f.ButtonPreview) {
                EXPECT_FALSE(f.ButtonPreview->Visible());
            }
            step.change(f);
            return true;
        };
        d.EditFunctionActionExecute(d.EditFunctionAction);
        EXPECT_EQ(d.ParamerMemo->Text(), step.expected) << step.row;
        d.CancelActionExecute(d.CancelAction);
    }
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
        filter.EditFrequency->SetText(L"450");
        f.Control<TImageSlider>(L"ImageSliderGain")->SetValue(9);
        return true;
    };
    d.EditFunctionActionExecute(d.EditFunctionAction);
    EXPECT_EQ(d.ParamerMemo->Text(), L"450,40,9");
    // Cancel leaves the memo.
    d.ShowEffectDialog = [](TEffectForm& f) {
        f.Control<TImageSlider>(L"ImageSliderGain")->SetValue(1);
        return false;
    };
    d.EditFunctionActionExecute(d.EditFunctionAction);
    EXPECT_EQ(d.ParamerMemo->Text(), L"450,40,9");
}

TEST_F(FavoriteEditorTest, EditSettingsRefusesTextsARunnerRefusesAndEffectsWithoutOptions) {
    TDialogScript script;
    TFavoriteForm& d = Open();
    bool shown = false;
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
    for (const Bad& bad : {Bad{L"500", false}, Bad{L"500,50", false}, Bad{L"500,x,70", true}, Bad{L"", true},
                           Bad{L"500,,70", true}}) {
        d.ParamerMemo->SetText(bad.text);
        if (bad.conversion) {
            EXPECT_THROW(d.EditFunctionActionExecute(d.EditFunctionAction), EConvertError) << UTF8Encode(bad.text);
        } else {
            try {
                d.EditFunctionActionExecute(d.EditFunctionAction);
                ADD_FAILURE() << "no error for " << UTF8Encode(bad.text);
            } catch (const Exception& e) {
                EXPECT_NE(e.Message().find(L"values the effect \"Echo\" takes"), std::wstring::npos)
                    << UTF8Encode(e.Message());
            }
        }
        EXPECT_EQ(d.ParamerMemo->Text(), bad.text);
    }
    EXPECT_FALSE(shown);
}

TEST_F(FavoriteEditorTest, EditSettingsShowsTheDialogModalCentredWithoutPreview) {
    TFavoriteForm& d = Open();
    Select(9);  // Allien Saying Effect: Reverb
    d.EditActionExecute(d.EditAction);
    bool checked = false;
    PostCall([&] {
        for (int i = 0; i < d.ComponentCount(); ++i)
            if (auto* f = dynamic_cast<TEffectForm*>(d.Components(i))) {
                checked = f->Modal() && f->Visible();
                EXPECT_EQ(f->Top(), d.Top() + (d.Height() - f->Height()) / 2);
                EXPECT_EQ(f->Left(), d.Left() + (d.Width() - f->Width()) / 2);
                ASSERT_NE(f->ButtonPreview, nullptr);
                EXPECT_FALSE(f->ButtonPreview->Visible());
                // The monitor timer runs over the host that never previews.
                PumpUntil([] { return false; }, 150);
                EXPECT_TRUE(f->ButtonOK->Enabled());
                f->Control<TImageSlider>(L"ImageSliderTaps")->SetValue(5);
                f->SetModalResult(mrOk);
            }
    });
    d.EditFunctionActionExecute(d.EditFunctionAction);
    EXPECT_TRUE(checked);
    EXPECT_EQ(d.ParamerMemo->Text(), L"30,60,60,30,11025,5");
}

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
        EXPECT_EQ(d.FFavorites[1].ShortCut, answer == IDYES ? L"" : L"Ctrl+D");
        EXPECT_EQ(Key(), answer == IDYES ? L"Ctrl+D" : L"");
        // The favorite's own key is not a collision while it is edited.
        d.CancelActionExecute(d.CancelAction);
        Select(0);
        d.EditActionExecute(d.EditAction);
        const std::size_t asked = script.MessageBoxes().size();
        Press(L"Ctrl+H");
        EXPECT_EQ(script.MessageBoxes().size(), asked);
        // Leaving the edit keeps what the answer did.
        d.CancelActionExecute(d.CancelAction);
        EXPECT_EQ(d.FFavorites[1].ShortCut, answer == IDYES ? L"" : L"Ctrl+D");
    }
}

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
        d.SaveActionExecute(d.SaveAction);
        d.CloseButtonClick(d.CloseButton);
        // Close writes what the answer left.
        const std::vector<std::wstring> keys = ReadShortcutTexts(form->ActionList()->ActionCount());
        EXPECT_EQ(keys[static_cast<std::size_t>(CommandIndex(L"ActionCut"))], answer == IDYES ? L"" : L"Ctrl+X");
        EXPECT_EQ(ReadFavorites().back().ShortCut, answer == IDYES ? L"Ctrl+X" : L"");
        EXPECT_EQ(ReadFavorites().back().Name, L"Cutter");
    }
}

TEST_F(FavoriteEditorTest, AKeyBothAFavoriteAndACommandUseAsksAboutTheCommandOnlyAfterAYes) {
    std::vector<std::wstring> keys = ReadShortcutTexts(form->ActionList()->ActionCount());
    keys[static_cast<std::size_t>(CommandIndex(L"ActionEqualizer"))] = L"Ctrl+H";
    WriteShortcuts(keys);
    {
        TDialogScript script;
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

TEST_F(FavoriteEditorTest, TheHotKeyRaisesItsChangeOnlyWhenAKeyIsTyped) {
    TDialogScript script;
    TFavoriteForm& d = Open();
    Select(2);
    d.EditActionExecute(d.EditAction);
    d.ActionListUpdate();
    int changes = 0;
    TNotifyEvent handler = d.HotKey->OnChange;
    d.HotKey->OnChange = [&](TObject* sender) {
        changes++;
        handler(sender);
    };
    d.HotKey->SetHotKey(TextToShortCut(L"Ctrl+F6"));
    d.ButtonClearClick(d.ButtonClear);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(d.HotKey->HotKey(), 0);
    d.SetActiveControl(d.HotKey);
    SetForegroundWindow(d.Handle());
    PumpMessages();
    ASSERT_EQ(GetFocus(), d.HotKey->Handle());
    keybd_event(VK_F11, 0, 0, 0);
    keybd_event(VK_F11, 0, KEYEVENTF_KEYUP, 0);
    ASSERT_TRUE(PumpUntil([&] { return changes > 0; }));
    EXPECT_EQ(Key(), L"F11");
    d.SaveActionExecute(d.SaveAction);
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
    for (BYTE key : {BYTE(VK_CONTROL), BYTE(VK_SHIFT), BYTE('F')}) keybd_event(key, 0, 0, 0);
    for (BYTE key : {BYTE('F'), BYTE(VK_SHIFT), BYTE(VK_CONTROL)}) keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    PumpUntil([] { return GetAsyncKeyState(VK_CONTROL) >= 0 && GetAsyncKeyState(VK_SHIFT) >= 0; });
    PumpMessages();
    EXPECT_EQ(d.HotKey->HotKey(), 0x6046);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(Key(), L"Shift+Ctrl+F");
}

TEST_F(FavoriteEditorTest, DeleteAsksAndSelectsTheFavoriteAbove) {
    TDialogScript script;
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

    for (int i = 0; i < 12; ++i) script.AnswerMessageBox(IDYES);
    d.DeleteActionExecute(d.DeleteAction);
    EXPECT_EQ(d.FFavorites.size(), 11u);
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
    d.ActionListUpdate();
    EXPECT_FALSE(d.DeleteAction->Enabled());
    d.CloseButtonClick(d.CloseButton);
    EXPECT_TRUE(ReadFavorites().empty());
}

TEST_F(FavoriteEditorTest, UpAndDownMoveTheSelectedFavoriteAndStopAtTheEnds) {
    TFavoriteForm& d = Open();
    Select(0);
    d.ActionListUpdate();
    EXPECT_FALSE(d.UpAction->Enabled());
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
    d.UpActionExecute(d.UpAction);
    EXPECT_EQ(d.FSelected, 10);
    EXPECT_EQ(d.NameEdit->Text(), L"Cassette Noise Reduce");
    EXPECT_EQ(ListNames()[11], L"Radio");
    EXPECT_EQ(NamesOf(d.FFavorites), ListNames());
}

TEST_F(FavoriteEditorTest, CloseWritesTheListInOrderAndOneSectionPerCommand) {
    const int count = form->ActionList()->ActionCount();
    // A short shortcut file: the rest reads as empty and is written out.
    std::vector<std::wstring> keys = ReadShortcutTexts(count);
    keys.resize(10);
    WriteShortcuts(keys);
    TFavoriteForm& d = Open();
    Select(11);
    for (int i = 0; i < 11; ++i) d.UpActionExecute(d.UpAction);
    EXPECT_EQ(d.FSelected, 0);
    const std::string shortcutsBefore = FavEditorFileBytes(ShortcutsFileName());
    d.CloseButtonClick(d.CloseButton);
    EXPECT_EQ(d.ModalResult(), mrOk);

    std::vector<std::wstring> expected = kDefaultNames;
    expected.insert(expected.begin(), expected.back());
    expected.pop_back();
    const std::vector<TFavorite> file = ReadFavorites();
    EXPECT_EQ(NamesOf(file), expected);
    EXPECT_EQ(file[0].Effect, L"-13,99,55");
    EXPECT_EQ(file[0].ShortCut, L"Ctrl+7");
    EXPECT_EQ(file[0].Flag, L"Noise Reduction");
    TMemIniFile favorites(FavoritesFileName());
    EXPECT_EQ(favorites.ReadString(L"Radio", L"ShowDialog", L"?"), L"0");

    TMemIniFile shortcuts(ShortcutsFileName());
    TStringList sections;
    shortcuts.ReadSections(&sections);
    ASSERT_EQ(sections.Count(), count);
    EXPECT_EQ(sections[count - 1], L"Action" + IntToStr(count));
    EXPECT_EQ(shortcuts.ReadString(L"Action1", L"Shortcut", L"?"), L"Ctrl+Z");
    EXPECT_EQ(shortcuts.ReadString(L"Action" + IntToStr(count), L"Shortcut", L"?"), L"");
    EXPECT_NE(FavEditorFileBytes(ShortcutsFileName()), shortcutsBefore);
}

// The folder a run of this test left when it was cut short after Close
// (its settings, and the list with the last favorite moved to the top): the
// next run starts from the first-run defaults all the same.
class FavoriteEditorAfterACutShortRunTest : public FavoriteEditorTest {
public:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::wstring folder = IncludeTrailingBackslash(ShellFolderPath(L"AppData")) +
                                    UTF8Decode(std::string("Shell ") + info->test_suite_name() + " " + info->name());
        ForceDirectories(folder);
        {
            TMemIniFile settings(folder + L"\\system201202.dat");
            settings.WriteString(L"SYSTEM", L"CddbServer", L"gnudb.gnudb.org");
            settings.UpdateFile();
        }
        TMemIniFile favorites(folder + L"\\" + FavoritesFileTitle);
        for (const wchar_t* name : {L"Cassette Noise Reduce", L"Half Volume", L"Radio"})
            favorites.WriteString(name, L"Flag", L"Amplify");
        favorites.UpdateFile();
        FavoriteEditorTest::SetUp();
    }
};

TEST_F(FavoriteEditorAfterACutShortRunTest, TheWindowStartsFromTheFirstRunDefaults) {
    EXPECT_EQ(NamesOf(ReadFavorites()), kDefaultNames);
    TFavoriteForm& d = Open();
    EXPECT_EQ(NamesOf(d.FFavorites), kDefaultNames);
    EXPECT_EQ(d.FFavorites[10].Flag, L"High Pass") << "Radio, whose effect the left list had changed";
}

TEST_F(FavoriteEditorTest, ALongShortcutFileIsWrittenWithOneSectionPerCommand) {
    const int count = form->ActionList()->ActionCount();
    std::vector<std::wstring> keys = ReadShortcutTexts(count);
    for (int i = 0; i < 3; ++i) keys.push_back(L"Ctrl+F" + IntToStr(i + 1));
    WriteShortcuts(keys);
    TFavoriteForm& d = Open();
    // The surplus keys belong to no command: typing one asks nothing.
    TDialogScript script;
    Enter(L"Surplus", L"Echo");
    Press(L"Ctrl+F2");
    EXPECT_TRUE(script.MessageBoxes().empty());
    d.SaveActionExecute(d.SaveAction);
    d.CloseButtonClick(d.CloseButton);
    EXPECT_TRUE(script.MessageBoxes().empty());
    TMemIniFile ini(ShortcutsFileName());
    TStringList sections;
    ini.ReadSections(&sections);
    EXPECT_EQ(sections.Count(), count);
    EXPECT_EQ(ReadFavorites().back().ShortCut, L"Ctrl+F2");
}

TEST_F(FavoriteEditorTest, TheCloseBoxWhileBrowsingWritesNothing) {
    const std::string favorites = FavEditorFileBytes(FavoritesFileName());
    const std::string shortcuts = FavEditorFileBytes(ShortcutsFileName());
    TDialogScript script;
    script.AnswerMessageBox(IDYES);
    TFavoriteForm& d = Open();
    Select(3);
    d.DeleteActionExecute(d.DeleteAction);
    Select(0);
    d.DownActionExecute(d.DownAction);
    d.Close();
    EXPECT_FALSE(d.Visible());
    EXPECT_NE(d.ModalResult(), mrOk);
    EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
    EXPECT_EQ(FavEditorFileBytes(ShortcutsFileName()), shortcuts);
}

TEST_F(FavoriteEditorTest, TheCloseQuestionWhileEditing) {
    const std::string favorites = FavEditorFileBytes(FavoritesFileName());
    const std::string shortcuts = FavEditorFileBytes(ShortcutsFileName());
    {
        SCOPED_TRACE("Cancel, then the close box after leaving the edit");
        TDialogScript script;
        script.AnswerMessageBox(IDCANCEL);
        TFavoriteForm& d = Open();
        Enter(L"Pending", L"Echo");
        d.CloseButtonClick(d.CloseButton);
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        const TMessageBoxRecord& box = script.MessageBoxes()[0];
        EXPECT_EQ(box.Text,
                  L"You are currently editing the \"Pending\". Do you want to save your changes before continuing?");
        EXPECT_EQ(box.Caption, Application->Title());
        EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_YESNOCANCEL));
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONQUESTION));
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(d.FMode, L"New");
        EXPECT_TRUE(d.Visible());
        // Nothing written before the window really closes.
        EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
        EXPECT_EQ(FavEditorFileBytes(ShortcutsFileName()), shortcuts);
        d.CancelActionExecute(d.CancelAction);
        d.Close();
        EXPECT_FALSE(d.Visible());
        EXPECT_NE(d.ModalResult(), mrOk);
        EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
        EXPECT_EQ(FavEditorFileBytes(ShortcutsFileName()), shortcuts);
    }
    {
        SCOPED_TRACE("the close box asks too; Cancel keeps the window");
        TDialogScript script;
        script.AnswerMessageBox(IDCANCEL);
        TFavoriteForm& d = Open();
        Enter(L"Pending", L"Echo");
        d.Close();
        EXPECT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
    }
    {
        SCOPED_TRACE("Yes with nothing to save stays open");
        TDialogScript script;
        script.AnswerMessageBox(IDYES);
        TFavoriteForm& d = Open();
        d.NewActionExecute(d.NewAction);
        d.CloseButtonClick(d.CloseButton);
        EXPECT_EQ(script.MessageBoxes().size(), 2u);  // the question, "You must select a function."
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
    }
    {
        SCOPED_TRACE("No drops the panel and writes the rest");
        TDialogScript script;
        script.AnswerMessageBox(IDYES);  // delete
        script.AnswerMessageBox(IDNO);
        TFavoriteForm& d = Open();
        Select(0);
        d.DeleteActionExecute(d.DeleteAction);
        Enter(L"Pending", L"Echo");
        d.CloseButtonClick(d.CloseButton);
        EXPECT_EQ(d.ModalResult(), mrOk);
        std::vector<std::wstring> expected(kDefaultNames.begin() + 1, kDefaultNames.end());
        EXPECT_EQ(NamesOf(ReadFavorites()), expected);
    }
    {
        SCOPED_TRACE("Yes through the close box saves, writes and ends with OK");
        TDialogScript script;
        script.AnswerMessageBox(IDYES);
        TFavoriteForm& d = Open();
        Enter(L"Pending", L"Echo");
        d.Close();
        EXPECT_FALSE(d.Visible());
        EXPECT_EQ(d.ModalResult(), mrOk);
        EXPECT_EQ(ReadFavorites().back().Name, L"Pending");
        EXPECT_EQ(ReadFavorites().back().Flag, L"Echo");
    }
}

TEST_F(FavoriteEditorTest, TheHelpButtonOpensTheContentsTopic) {
    std::wstring target;
    SetHelpHook([&target](HWND, const std::wstring& t, int) { target = t; });
    TFavoriteForm& d = Open();
    d.HelpButton->Click();
    SetHelpHook(nullptr);
    EXPECT_NE(target.find(L"::/welcometoapp.htm"), std::wstring::npos) << UTF8Encode(target);
}

// The launcher in the command panel.
class FavoriteLauncherTest : public FavoriteEditorTest {};

TEST_F(FavoriteLauncherTest, OkReloadsTheKeysAndTheLinksAndTheItemStays) {
    int opened = 0;
    editFavorites = [this, &opened](TCustomForm* owner) {
        opened++;
        EXPECT_EQ(owner, form);
        std::vector<TFavorite> favorites = ReadFavorites();
        favorites.erase(favorites.begin());  // Half Volume
        favorites.push_back({L"Loud", L"Ctrl+Q", L"300", L"Amplify", false});
        RewriteFavorites(favorites);
        std::vector<std::wstring> keys = ReadShortcutTexts(form->ActionList()->ActionCount());
        keys[static_cast<std::size_t>(CommandIndex(L"ActionUndo"))] = L"Ctrl+U";
        WriteShortcuts(keys);
        return true;
    };
    EXPECT_EQ(std::wstring(TPanelMeterZoomChrome::EditFavoritesCaption), L"Edit Favorites...");
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_EQ(opened, 1);
    const std::vector<TFavoriteLink> links = chrome().FavoriteLinks();
    ASSERT_EQ(links.size(), 12u);
    EXPECT_EQ(links[0].Caption, L"Double Volume (Ctrl+D)");
    EXPECT_EQ(links.back().Caption, L"Loud (Ctrl+Q)");
    EXPECT_EQ(ShortCutToText(form->FindAction(L"ActionUndo")->ShortCut()), L"Ctrl+U");

    // The new key and the links run at once; link 0 is the file's first section.
    OpenDocument(Touch(L"tone.wav"));
    ScriptDocument(44100, 0, 100);
    log.Clear();
    ASSERT_TRUE(form->IsShortCut(TextToShortCut(L"Ctrl+Q")));
    chrome().ClickFavoriteLink(0);
    EXPECT_EQ(log.TextsOf(L"Transform"), (std::vector<std::wstring>{L"IAudioEditor2Transform.ApplyAmplify(300)",
                                                          L"IAudioEditor2Transform.ApplyAmplify(200)"}));
    // Still there, still opening the editor.
    editFavorites = [&opened](TCustomForm*) {
        opened++;
        return false;
    };
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_EQ(opened, 2);
}

TEST_F(FavoriteLauncherTest, CancelLeavesTheWindowAsItWas) {
    const std::vector<TFavoriteLink> before = chrome().FavoriteLinks();
    editFavorites = [](TCustomForm*) {
        // What the window shows changes only after OK, even when the
        // files changed behind it.
        WriteFavorite({L"Stray", L"Ctrl+Q", L"300", L"Amplify", false});
        return false;
    };
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_EQ(chrome().FavoriteLinks().size(), before.size());
    EXPECT_FALSE(form->IsShortCut(TextToShortCut(L"Ctrl+Q")));
}

TEST_F(FavoriteLauncherTest, TheRealEditorOpensCentredAndModalAndItsCloseUpdatesTheWindow) {
    dialog.reset();
    Free();
    realDialogs = true;
    Make();
    const std::string favorites = FavEditorFileBytes(FavoritesFileName());
    const std::string shortcuts = FavEditorFileBytes(ShortcutsFileName());
    auto find = [this]() -> TFavoriteForm* {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* d = dynamic_cast<TFavoriteForm*>(form->Components(i))) return d;
        return nullptr;
    };
    // The close box while browsing: Cancel, nothing written or reloaded.
    bool shown = false;
    PostCall([&] {
        TFavoriteForm* d = find();
        ASSERT_NE(d, nullptr);
        shown = d->Modal() && d->Visible();
        EXPECT_EQ(d->Top(), form->Top() + (form->Height() - d->Height()) / 2);
        EXPECT_EQ(d->Left(), form->Left() + (form->Width() - d->Width()) / 2);
        SendMessageW(d->Handle(), WM_CLOSE, 0, 0);
    });
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_TRUE(shown);
    EXPECT_EQ(find(), nullptr);  // freed
    EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
    EXPECT_EQ(FavEditorFileBytes(ShortcutsFileName()), shortcuts);
    EXPECT_EQ(chrome().FavoriteLinks().size(), 12u);

    // A new favorite saved and closed: its link and key at once.
    TDialogScript script;
    PostCall([&] {
        TFavoriteForm* d = find();
        ASSERT_NE(d, nullptr);
        d->NewActionExecute(d->NewAction);
        d->NameEdit->SetText(L"Quiet");
        d->FunctionComboBox->SetItemIndex(d->FunctionComboBox->Items()->IndexOf(L"Amplify"));
        d->FunctionComboBoxChange(d->FunctionComboBox);
        d->HotKey->SetHotKey(TextToShortCut(L"Ctrl+F9"));
        d->HotKeyChange(d->HotKey);
        d->SaveActionExecute(d->SaveAction);
        d->CloseButton->Click();
    });
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_TRUE(script.MessageBoxes().empty());
    ASSERT_EQ(chrome().FavoriteLinks().size(), 13u);
    EXPECT_EQ(chrome().FavoriteLinks().back().Caption, L"Quiet (Ctrl+F9)");
    log.Clear();
    ASSERT_TRUE(form->IsShortCut(TextToShortCut(L"Ctrl+F9")));
    // No document: the favorite ran as far as its refusal.
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"You must choose a file to apply this effect.");
}

}  // namespace
