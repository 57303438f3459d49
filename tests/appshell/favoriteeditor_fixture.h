// The favorites editor over the main window, shown as the program shows it,
// with the steps its tests take on it: the fixture the favorites editor's
// test programs share.
#pragma once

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

namespace favoriteeditor_test {

// Binary mode keeps line endings untranslated, so two reads of a file can be compared byte for
// byte. A file that can't be opened gives an empty string.
inline std::string FavEditorFileBytes(const std::wstring& path) {
    std::ifstream in(UTF8Encode(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::wstring> NamesOf(const std::vector<TFavorite>& favorites) {
    std::vector<std::wstring> names;
    for (const TFavorite& favorite : favorites) names.push_back(favorite.Name);
    return names;
}

// The twelve favorites of the first run, by name.
inline const std::vector<std::wstring> kDefaultNames = {
    L"Half Volume", L"Double Volume",           L"Fade In",     L"Fade Out",
    L"Normalize Audio Level", L"Double Speed", L"Slow Down Speed", L"Many Echoes",
    L"Very Large Cavern Effect", L"Allien Saying Effect", L"Radio", L"Cassette Noise Reduce"};

// Open comes first in every test that touches the editor, because the other steps work through
// dialog, which is null until then. Rows count from 0.
class FavoriteEditorTest : public MainWindowTest {
public:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
    }
    // The editor was made on the main window, so it goes before the base class tears down.
    void TearDown() override {
        dialog.reset();
        MainWindowTest::TearDown();
    }
    // The editor over the main window, shown (not modal).
    TFavoriteForm& Open() {
        // The new editor is made before the old one is released, and a reference kept from an
        // earlier Open is dead afterwards. Tests that open in a loop take a new reference each
        // round.
        dialog.reset(TCustomForm::Make<TFavoriteForm>(form, form));
        dialog->Show();
        return *dialog;
    }
    // Runs the click handler itself after setting the row. A failed assertion here leaves only
    // this helper, not the test that called it.
    void Select(int row) {
        dialog->ListBoxFavorite->SetItemIndex(row);
        dialog->ListBoxFavoriteClick(dialog->ListBoxFavorite);
        ASSERT_EQ(dialog->FSelected, row);
    }
    void Choose(const std::wstring& effect) {
        const int item = dialog->FunctionComboBox->Items()->IndexOf(effect);
        // Stops before a missing name could be set as a choice.
        ASSERT_GE(item, 0) << UTF8Encode(effect);
        dialog->FunctionComboBox->SetItemIndex(item);
        dialog->FunctionComboBoxChange(dialog->FunctionComboBox);
    }
    // What the user typing key into the hot-key field does.
    void Press(const std::wstring& key) {
        // Setting the key from code doesn't raise the field's change event, so the handler is
        // called next. That call may ask about a key in use, so a test must script its answers
        // beforehand.
        dialog->HotKey->SetHotKey(TextToShortCut(key));
        dialog->HotKeyChange(dialog->HotKey);
    }
    // A new favorite entered in the panel (not saved).
    void Enter(const std::wstring& name, const std::wstring& effect) {
        // New mode comes before the effect is chosen, because the mode decides which parameter
        // text the choice puts in the memo.
        dialog->NewActionExecute(dialog->NewAction);
        dialog->NameEdit->SetText(name);
        Choose(effect);
    }
    // No key is 0 and reads as an empty text, the form in which favorites and commands store it.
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
        // Row 0 keeps the caller's index in range; the test has already been marked as failed.
        return 0;
    }
    // Reads the editor's own copy, not the file. The copy holds one entry per action in the action
    // list's order, so one index serves both.
    std::wstring CommandKey(const std::wstring& action) const {
        return dialog->FShortCuts[static_cast<std::size_t>(CommandIndex(action))].ShortCut;
    }

    TObjectPtr<TFavoriteForm> dialog;
};

}  // namespace favoriteeditor_test
