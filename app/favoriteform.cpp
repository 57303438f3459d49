/*
 * Runs the modal dialog in which the user creates, edits, orders and deletes favorites. FormShow
 * reads the favorites and the commands' shortcut keys into FFavorites and FShortCuts; the handlers
 * change these copies, and WriteFiles writes both back. FMode is empty while browsing and "New" or
 * "Edit" while the properties may be changed; FSelected is the index of the chosen favorite, or
 * -1. ActionListUpdate derives from them which controls are enabled. Row i of the list box is
 * FFavorites[i], so a change of order or number is followed by FillList and a new selection.
 */
#include "app/favoriteform.h"

#include "app/mainform.h"
#include "appmodel/effecttable.h"
#include "appmodel/favoritesfile.h"
#include "appmodel/shortcutsfile.h"
#include "audioops/dialogutils.h"
#include "audioops/effectdialogtable.h"
#include "audioops/effectform.h"
#include "audioops/filterdialogs.h"
#include "audioops/valuedialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace {

// The effects a favorite can run, in the order the list offers them.
const wchar_t* const kFavoriteEffects[] = {
    L"Echo",         L"Vibrato",      L"Reverb",    L"Amplify",       L"Fade",        L"Normalize",
    L"Compressor",   L"Chorus",       L"Flanger",   L"Phaser",        L"Speed Change", L"Pitch Change",
    L"PeakEQ",       L"Notch Filter", L"Band Pass", L"Low Pass",      L"High Pass",   L"Low Shelf",
    L"High Shelf",   L"Mix Stereo",   L"Invert",    L"Reverse",       L"Noise Reduction"};

// The hot key's text form; empty for none (a modifier without a key is none).
std::wstring HotKeyText(THotKey* hotKey) {
    // A TShortCut keeps the virtual key in its low byte and the modifiers above it. Ctrl+A is
    // 0x4041 and yields a text; Ctrl alone is 0x4000, whose low byte is zero, and yields an empty
    // one.
    const TShortCut key = hotKey->HotKey();
    return key & 0xFF ? ShortCutToText(key) : L"";
}

// Turns a menu caption into plain text for a message, so "Select &All" reads "Select All".
std::wstring CaptionWithoutAmpersands(std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    return text;
}

// The texts of a dialog's values in its row's order: a slider's value in
// decimal, an edit field's text as the user typed it (Values has already
// refused one that is not a whole number).
std::vector<std::wstring> DialogTexts(TEffectForm& dialog) {
    const TEffectValues values = dialog.Values();
    std::vector<std::wstring> texts;
    for (std::int32_t value : values) texts.push_back(IntToStr(value));
    // A form of this kind takes its value from the edit field, so the first text is replaced by
    // what was typed. A dialog without values has no first text to replace.
    if (auto* single = dynamic_cast<TValueEffectForm*>(&dialog)) {
        if (!texts.empty()) texts[0] = single->EditValue->Text();
    } else if (auto* filter = dynamic_cast<TFrequencyFilterForm*>(&dialog)) {
        // The one parameter without a slider is the typed frequency.
        const TEffectRow& row = dialog.Row();
        // Looks for a slider bound to the field of parameter k; if none is found, text k comes
        // from the frequency field. With two parameters and a slider for the second only, texts[0]
        // becomes the typed frequency and texts[1] keeps the slider's number. The index fits both
        // lists because the values follow the order of row.Params.
        for (std::size_t k = 0; k < row.Params.size(); ++k) {
            bool slider = false;
            for (int i = 0; i < filter->ParamCount(); ++i)
                if (filter->Param(i).Bound.Field == row.Params[k].Field) slider = true;
            if (!slider) texts[k] = filter->EditFrequency->Text();
        }
    }
    return texts;
}

}  // namespace

TFavoriteForm::TFavoriteForm(TComponent* owner, TMainForm* main) : TForm(owner), main_(main) {
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Favorites", 630, 292);
    RegisterEffectDialogs();

    ActionList = new TActionList(this);
    ActionList->SetName(L"ActionList");
    ActionList->OnUpdate = [this](TBasicAction*, bool&) { ActionListUpdate(); };
    // Makes an action of this form's list that runs the given method. The lambda copies the method
    // pointer, as the helper's parameter is gone when the action runs.
    auto action = [this](const wchar_t* name, const wchar_t* caption, void (TFavoriteForm::*run)(TObject*)) {
        auto* a = new TAction(this);
        a->SetName(name);
        a->SetCaption(caption);
        a->SetActionList(ActionList);
        a->OnExecute = [this, run](TObject* sender) { (this->*run)(sender); };
        return a;
    };
    NewAction = action(L"NewAction", L"&New", &TFavoriteForm::NewActionExecute);
    EditAction = action(L"EditAction", L"&Edit", &TFavoriteForm::EditActionExecute);
    DeleteAction = action(L"DeleteAction", L"&Delete", &TFavoriteForm::DeleteActionExecute);
    UpAction = action(L"UpAction", L"&Up", &TFavoriteForm::UpActionExecute);
    DownAction = action(L"DownAction", L"&Down", &TFavoriteForm::DownActionExecute);
    SaveAction = action(L"SaveAction", L"&Save", &TFavoriteForm::SaveActionExecute);
    CancelAction = action(L"CancelAction", L"&Cancel", &TFavoriteForm::CancelActionExecute);
    EditFunctionAction =
        action(L"EditFunctionAction", L"&Edit Settings...", &TFavoriteForm::EditFunctionActionExecute);

    auto button = [this](TWinControl* parent, const wchar_t* name, TAction* a, int left, int top, int width) {
        // The result mrNone keeps a click from ending the modal dialog; what happens is left to
        // the action, which also enables and disables the button.
        TButton* b = PlaceButton(this, parent, a->Caption(), left, top, mrNone, width);
        b->SetName(name);
        b->SetAction(a);
        return b;
    };

    ListBoxFavorite = Place<TListBox>(this, this, 8, 8, 201, 245);
    ListBoxFavorite->SetName(L"ListBoxFavorite");
    ListBoxFavorite->OnClick = [this](TObject* sender) { ListBoxFavoriteClick(sender); };
    NewButton = button(this, L"NewButton", NewAction, 216, 8, 75);
    EditButton = button(this, L"EditButton", EditAction, 216, 40, 75);
    DeleteButton = button(this, L"DeleteButton", DeleteAction, 216, 72, 75);
    UpButton = button(this, L"UpButton", UpAction, 216, 120, 75);
    DownButton = button(this, L"DownButton", DownAction, 216, 152, 75);

    GroupBoxProperties = Place<TGroupBox>(this, this, 298, 8, 324, 245);
    GroupBoxProperties->SetName(L"GroupBoxProperties");
    GroupBoxProperties->SetCaption(L"Properties");
    LabelName = PlaceLabel(this, GroupBoxProperties, L"N&ame", 12, 24);
    NameEdit = Place<TEdit>(this, GroupBoxProperties, 56, 20, 256, 21);
    NameEdit->SetName(L"NameEdit");
    NameEdit->SetText(L"");
    LabelName->SetFocusControl(NameEdit);

    GroupBoxShortCut = Place<TGroupBox>(this, GroupBoxProperties, 12, 48, 300, 52);
    GroupBoxShortCut->SetName(L"GroupBoxShortCut");
    GroupBoxShortCut->SetCaption(L"Press new shortcut key: ");
    // Every combination the user types is the key, a plain one included
    // (the control's default rules).
    HotKey = Place<TRzHotKeyEdit>(this, GroupBoxShortCut, 12, 20, 145, 21);
    HotKey->SetName(L"HotKey");
    // Set before OnChange is attached, so this start value does not reach the shortcut checks from
    // here. The low byte of 32768 (0x8000) is zero, so HotKeyText takes it for no key.
    HotKey->SetHotKey(32768);
    HotKey->OnChange = [this](TObject* sender) { HotKeyChange(sender); };
    ButtonClear = PlaceButton(this, GroupBoxShortCut, L"&Clear", 165, 18, mrNone);
    ButtonClear->SetName(L"ButtonClear");
    ButtonClear->SetCaption(L"&Clear");
    ButtonClear->OnClick = [this](TObject* sender) { ButtonClearClick(sender); };

    PageControl = Place<TPageControl>(this, GroupBoxProperties, 12, 106, 300, 100);
    PageControl->SetName(L"PageControl");
    TabSheetFunction = new TTabSheet(this);
    TabSheetFunction->SetName(L"TabSheetFunction");
    TabSheetFunction->SetCaption(L"Function");
    TabSheetFunction->SetPageControl(PageControl);
    PageControl->SetActivePage(TabSheetFunction);
    // The page's controls sit on a plain panel, which draws the label (the
    // page itself draws no windowless controls).
    auto* functionPanel = Place<TPanel>(this, TabSheetFunction, 0, 0, 292, 72);
    functionPanel->SetAlign(alClient);
    functionPanel->SetBevelOuter(bvNone);
    functionPanel->SetShowCaption(false);
    TWinControl* page = functionPanel;
    LabelFunction = PlaceLabel(this, page, L"E&ffect", 8, 10);
    FunctionComboBox = Place<TComboBox>(this, page, 48, 6, 130, 21);
    FunctionComboBox->SetName(L"FunctionComboBox");
    FunctionComboBox->SetStyle(csDropDownList);
    // The chosen string itself is saved as the favorite's Flag and is what FindFavoriteEffect
    // looks up, so the spelling in the table matters beyond display.
    for (const wchar_t* name : kFavoriteEffects) FunctionComboBox->Items()->Add(name);
    FunctionComboBox->OnChange = [this](TObject* sender) { FunctionComboBoxChange(sender); };
    LabelFunction->SetFocusControl(FunctionComboBox);
    ParamerMemo = Place<TMemo>(this, page, 8, 34, 170, 36);
    ParamerMemo->SetName(L"ParamerMemo");
    // The parameters are not typed here. They change when an effect is chosen or through the
    // effect's own dialog, which keeps the text in the form that FavoriteEffectValues reads.
    ParamerMemo->SetReadOnly(true);
    ParamerMemo->Lines()->Clear();
    EditFunctionButton = button(page, L"EditFunctionButton", EditFunctionAction, 186, 5, 100);
    ShowDialogCheckBox = Place<TCheckBox>(this, page, 186, 40, 100, 17);
    ShowDialogCheckBox->SetName(L"ShowDialogCheckBox");
    ShowDialogCheckBox->SetCaption(L"Show Dialog");

    SaveButton = button(GroupBoxProperties, L"SaveButton", SaveAction, 156, 212, 75);
    CancelButton = button(GroupBoxProperties, L"CancelButton", CancelAction, 237, 212, 75);

    CloseButton = PlaceButton(this, this, L"Close", 466, 261, mrNone);
    CloseButton->SetName(L"CloseButton");
    CloseButton->SetCaption(L"Close");
    // Enter presses Close. No button is set as the cancel button; Dispatch handles Escape.
    CloseButton->SetDefault(true);
    CloseButton->OnClick = [this](TObject* sender) { CloseButtonClick(sender); };
    HelpButton = PlaceButton(this, this, L"Help", 547, 261, mrNone);
    HelpButton->SetName(L"HelpButton");
    HelpButton->SetCaption(L"Help");
    HelpButton->OnClick = [this](TObject* sender) { HelpButtonClick(sender); };

    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
    loading.Finish();
}

void TFavoriteForm::FormShow(TObject*) {
    FixDialogFont(this);
    FFavorites = ReadFavorites();
    FillList();
    // One entry per command: a short file's missing sections are empty, a
    // long file's surplus ones are ignored, so Close writes exactly one
    // section per command.
    FShortCuts.clear();
    for (const std::wstring& text : ReadShortcutTexts(main_->ActionList()->ActionCount()))
        FShortCuts.push_back({text});
    // Nothing is selected at first, so the actions that need a row stay disabled until the user
    // clicks one.
    FSelected = -1;
    FMode.clear();
    // Cleared on each showing; a value left from an earlier one would make FormCloseQuery skip its
    // question.
    filesWritten_ = false;
    ActionListUpdate();
}

// Clearing the items also loses the selected row, so callers set the selection again afterwards.
void TFavoriteForm::FillList() {
    TStrings* items = ListBoxFavorite->Items();
    items->BeginUpdate();
    items->Clear();
    for (const TFavorite& favorite : FFavorites) items->Add(favorite.Name);
    items->EndUpdate();
}

void TFavoriteForm::ListBoxFavoriteClick(TObject*) {
    const int row = ListBoxFavorite->ItemIndex();
    // With no row selected, FSelected keeps its value; DeleteActionExecute sets it to -1 itself
    // when the list becomes empty.
    if (row < 0) return;
    FSelected = row;
    ShowFavorite(FSelected);
}

void TFavoriteForm::ShowFavorite(int index) {
    if (index < 0 || index >= static_cast<int>(FFavorites.size())) return;
    const TFavorite& favorite = FFavorites[static_cast<std::size_t>(index)];
    ShowDialogCheckBox->SetChecked(favorite.ShowDialog);
    NameEdit->SetText(favorite.Name);
    // The shortcut is kept as text in the favorite and turned into a key only for the control;
    // HotKeyText goes the other way.
    HotKey->SetHotKey(TextToShortCut(favorite.ShortCut));
    // An effect name the list does not have leaves the choice as it was.
    const int item = FunctionComboBox->Items()->IndexOf(favorite.Flag);
    // The string found is compared once more, exactly, so a match that differs only in letter case
    // is not taken.
    if (item >= 0 && FunctionComboBox->Items()->Strings(item) == favorite.Flag) FunctionComboBox->SetItemIndex(item);
    ParamerMemo->SetText(favorite.Effect);
}

// Sets FSelected, the list box row and the properties together, so that they name the same
// favorite.
void TFavoriteForm::SelectAndShow(int index) {
    FSelected = index;
    ListBoxFavorite->SetItemIndex(index);
    ShowFavorite(index);
}

void TFavoriteForm::ResetPanel() {
    NameEdit->SetText(L"Untitled");
    HotKey->SetHotKey(0);
    FunctionComboBox->SetItemIndex(-1);
    ParamerMemo->SetText(L"");
    ShowDialogCheckBox->SetChecked(false);
}

void TFavoriteForm::NewActionExecute(TObject*) {
    // FSelected stays as it is, so that CancelActionExecute can return to the favorite that was
    // shown before.
    FMode = L"New";
    ResetPanel();
}

// The properties already show the selected favorite, so only the mode changes; ActionListUpdate
// then opens the fields and locks the list.
void TFavoriteForm::EditActionExecute(TObject*) { FMode = L"Edit"; }

void TFavoriteForm::SaveActionExecute(TObject*) {
    // When saving is refused, the mode stays and the user can go on editing.
    if (SaveProperties()) FMode.clear();
}

void TFavoriteForm::CancelActionExecute(TObject*) {
    FMode.clear();
    // Reloading from FFavorites throws away what was changed in the fields.
    if (FSelected >= 0) SelectAndShow(FSelected);
}

// Collects the fields into a new favorite without touching FFavorites. With no effect chosen, Flag
// is empty.
TFavorite TFavoriteForm::PanelFavorite() const {
    TFavorite favorite;
    // The file's section names drop surrounding blanks when read back.
    favorite.Name = Trim(NameEdit->Text());
    favorite.ShortCut = HotKeyText(HotKey);
    favorite.Effect = ParamerMemo->Text();
    favorite.Flag = FunctionComboBox->ItemIndex() >= 0 ? FunctionComboBox->Items()->Strings(FunctionComboBox->ItemIndex())
                                                       : L"";
    favorite.ShowDialog = ShowDialogCheckBox->Checked();
    return favorite;
}

// Returns the place for a favorite of that name: the count when the name is free, the index of the
// holder when the user agrees to overwrite it, and -1 when the user declines. The entry at skip is
// passed over, so that a favorite being edited does not clash with itself.
int TFavoriteForm::FindFavoriteName(const std::wstring& name, int skip) {
    const int count = static_cast<int>(FFavorites.size());
    for (int i = 0; i < count; ++i) {
        // The file's sections ignore letter case: "Echo" and "echo" would
        // be one section.
        if (i == skip || !AnsiSameText(Trim(FFavorites[static_cast<std::size_t>(i)].Name), Trim(name))) continue;
        const int answer =
            Application->MessageBox(L"The specified name is already used. Do you want to overwrite it?",
                                    L"Overwrite Shortcut key", MB_YESNO | MB_ICONQUESTION);
        return answer == IDYES ? i : -1;
    }
    return count;
}

bool TFavoriteForm::SaveProperties() {
    if (FunctionComboBox->ItemIndex() < 0) {
        Application->MessageBox(L"You must select a function.", Application->Title(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const TFavorite favorite = PanelFavorite();
    const int count = static_cast<int>(FFavorites.size());
    if (FMode == L"New") {
        const int index = FindFavoriteName(favorite.Name);
        if (index < 0) return false;
        // An index equal to the count means the name is free and the favorite goes to the end; a
        // lower one is the entry the user agreed to replace.
        if (index == count)
            FFavorites.push_back(favorite);
        else
            FFavorites[static_cast<std::size_t>(index)] = favorite;
        FillList();
        SelectAndShow(index);
        return true;
    }
    if (FMode == L"Edit") {
        if (FSelected < 0 || FSelected >= count) return false;
        // A changed name may be another favorite's: that one goes only when
        // the user agrees, else nothing is saved.
        const int other = FindFavoriteName(favorite.Name, FSelected);
        if (other < 0) return false;
        int index = FSelected;
        FFavorites[static_cast<std::size_t>(index)] = favorite;
        if (other < count) {
            // The edited entry is written first and the other one erased after it. If the erased
            // entry stood before it, the edited one moves up by one: with FSelected 3 and other 1,
            // the favorite written at 3 ends at 2, and that row is selected. With other 4 it stays
            // at 3.
            FFavorites.erase(FFavorites.begin() + other);
            if (other < index) --index;
        }
        FillList();
        SelectAndShow(index);
        return true;
    }
    return false;
}

// Gives the effect's stored settings as text, or an empty text for an effect without a row.
std::wstring TFavoriteForm::DefaultParams(const std::wstring& effect) {
    const TEffectRow* row = FindFavoriteEffect(effect);
    return row ? FavoriteEffectText(*row, row->Stored()) : L"";
}

void TFavoriteForm::FunctionComboBoxChange(TObject*) {
    const int item = FunctionComboBox->ItemIndex();
    if (item < 0) return;
    const std::wstring effect = FunctionComboBox->Items()->Strings(item);
    // Choosing the favorite's own effect again brings back its saved parameters. When an Echo
    // favorite is edited, switching to Reverb shows Reverb's stored settings, and switching back
    // to Echo shows the favorite's own, not the stored ones.
    if (FMode == L"Edit" && FSelected >= 0 && FSelected < static_cast<int>(FFavorites.size()) &&
        FFavorites[static_cast<std::size_t>(FSelected)].Flag == effect)
        ParamerMemo->SetText(FFavorites[static_cast<std::size_t>(FSelected)].Effect);
    else
        ParamerMemo->SetText(DefaultParams(effect));
}

void TFavoriteForm::EditFunctionActionExecute(TObject*) {
    const TFavorite favorite = PanelFavorite();
    const TEffectRow* row = FindFavoriteEffect(favorite.Flag);
    if (!row) return;
    // Effects without parameters or without a dialog have nothing to set, so the user gets a
    // message instead.
    if (row->Params.empty() || !row->Dialog) {
        Application->MessageBox(L"No options in this command.", Application->Title(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // As a runner would: a text that is not a list of integers raises the
    // conversion error, one with too few values the runners' error; the
    // memo stays as it is.
    const TEffectValues values = FavoriteEffectValues(*row, favorite);
    TObjectPtr<TEffectForm> dialog(row->Dialog(this, &noPreviewHost_));
    CenterOnOwner(dialog.get(), this);
    // The dialog only collects values here, so its preview button, if it has one, is hidden.
    if (dialog->ButtonPreview) dialog->ButtonPreview->SetVisible(false);
    dialog->SetValues(values);
    // If ShowEffectDialog is set, it takes the place of the modal call and its result decides
    // whether the values are taken.
    const bool ok = ShowEffectDialog ? ShowEffectDialog(*dialog) : dialog->ShowModal() == mrOk;
    if (!ok) return;
    // The dialog's store routine is not called: the settings stay.
    ParamerMemo->SetText(FavoriteEffectText(*row, DialogTexts(*dialog)));
}

// The favorites are asked about first, then the commands. An empty key passes both checks without
// a question.
void TFavoriteForm::HotKeyChange(TObject*) {
    CheckFavoriteShortCut(HotKeyText(HotKey));
    // Taken again: a No above cleared the key.
    CheckCommandShortCut(HotKeyText(HotKey));
}

void TFavoriteForm::CheckFavoriteShortCut(const std::wstring& key) {
    if (key.empty()) return;
    for (std::size_t i = 0; i < FFavorites.size(); ++i) {
        // The favorite being edited may keep its own key. In "New" mode every favorite is
        // compared, as the new one is not in the list yet.
        if (FMode == L"Edit" && static_cast<int>(i) == FSelected) continue;
        TFavorite& favorite = FFavorites[i];
        if (favorite.ShortCut != key) continue;
        const std::wstring text = L"The specified shortcut key is already used by the \"" + favorite.Name +
                                  L"\" favorite. Do you want to overwrite it?";
        if (Application->MessageBox(text, Application->Title(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            favorite.ShortCut.clear();
        else
            HotKey->SetHotKey(0);
        return;
    }
}

void TFavoriteForm::CheckCommandShortCut(const std::wstring& key) {
    if (key.empty()) return;
    TActionList* actions = main_->ActionList();
    // Entry i of FShortCuts belongs to action i of the main window. The smaller count bounds the
    // loop, so neither list is read past its end.
    const int count = std::min(actions->ActionCount(), static_cast<int>(FShortCuts.size()));
    for (int i = 0; i < count; ++i) {
        TShortCut_& entry = FShortCuts[static_cast<std::size_t>(i)];
        if (entry.ShortCut != key) continue;
        // An action that is not a TCustomAction has no caption to offer, and the message then
        // shows an empty name.
        auto* action = dynamic_cast<TCustomAction*>(actions->Actions(i));
        const std::wstring text = L"The specified shortcut key is already used by the \"" +
                                  CaptionWithoutAmpersands(action ? action->Caption() : L"") +
                                  L"\" command. Do you want to overwrite it?";
        if (Application->MessageBox(text, Application->Title(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            entry.ShortCut.clear();
        else
            HotKey->SetHotKey(0);
        return;
    }
}

void TFavoriteForm::ButtonClearClick(TObject*) { HotKey->SetHotKey(0); }

void TFavoriteForm::DeleteActionExecute(TObject*) {
    if (FSelected < 0 || FSelected >= static_cast<int>(FFavorites.size())) return;
    if (Application->MessageBox(L"Are you sure you want to delete this favorite?", L"Confirm Favorite Delete",
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    FFavorites.erase(FFavorites.begin() + FSelected);
    FillList();
    // Selects the row before the deleted one, or row 0 when the first was deleted and others
    // remain. After deleting row 2 of three, row 1 is selected; after deleting row 0, the former
    // row 1 now stands at 0 and is selected.
    if (FSelected - 1 >= 0) {
        ListBoxFavorite->SetItemIndex(FSelected - 1);
    } else if (!FFavorites.empty()) {
        ListBoxFavorite->SetItemIndex(0);
    } else {
        FSelected = -1;
        ResetPanel();
    }
    // Takes FSelected and the properties from the row just set. With an empty list there is no row
    // and the call returns at once, which leaves the reset fields as they are.
    ListBoxFavoriteClick(ListBoxFavorite);
}

void TFavoriteForm::UpActionExecute(TObject*) {
    // Row 0 has nothing above it to change places with, and -1 means no selection; both end here.
    if (FSelected <= 0 || FSelected >= static_cast<int>(FFavorites.size())) return;
    std::swap(FFavorites[static_cast<std::size_t>(FSelected)], FFavorites[static_cast<std::size_t>(FSelected - 1)]);
    FillList();
    SelectAndShow(FSelected - 1);
}

void TFavoriteForm::DownActionExecute(TObject*) {
    // The sum also covers the last row: with three favorites and FSelected 2, 3 is not below 3 and
    // nothing moves.
    if (FSelected < 0 || FSelected + 1 >= static_cast<int>(FFavorites.size())) return;
    std::swap(FFavorites[static_cast<std::size_t>(FSelected)], FFavorites[static_cast<std::size_t>(FSelected + 1)]);
    FillList();
    SelectAndShow(FSelected + 1);
}

void TFavoriteForm::ActionListUpdate() {
    const bool editing = !FMode.empty();
    const bool row = ListBoxFavorite->ItemIndex() >= 0;
    // The list is locked while editing, so FSelected cannot move away from the favorite that
    // SaveProperties will overwrite.
    ListBoxFavorite->SetEnabled(!editing);
    const bool browsing = ListBoxFavorite->Enabled();
    EditAction->SetEnabled(row && browsing);
    DeleteAction->SetEnabled(row && browsing);
    UpAction->SetEnabled(row && FSelected != 0 && browsing);
    // Down needs a row below: with four items, row 3 gives 3 + 1 = 4, which equals the count and
    // disables it.
    DownAction->SetEnabled(row && FSelected + 1 != ListBoxFavorite->Items()->Count() && browsing);
    NewAction->SetEnabled(true);
    NameEdit->SetEnabled(editing);
    CancelAction->SetEnabled(editing);
    HotKey->SetEnabled(editing);
    FunctionComboBox->SetEnabled(editing);
    ShowDialogCheckBox->SetEnabled(editing);
    ButtonClear->SetEnabled(editing);
    // A name of blanks counts as empty, as PanelFavorite trims it before saving.
    SaveAction->SetEnabled(editing && !Trim(NameEdit->Text()).empty());
    EditFunctionAction->SetEnabled(editing && FunctionComboBox->ItemIndex() >= 0);
    FunctionComboBox->SetColor(FunctionComboBox->Enabled() ? clWindow : clBtnFace);
    NameEdit->SetColor(NameEdit->Enabled() ? clWindow : clBtnFace);
}

// Returns true when closing may go on. Yes does so only if the save succeeds; Cancel, or a refused
// save, returns false and keeps the dialog in its editing mode.
bool TFavoriteForm::LeaveEditing() {
    if (FMode.empty()) return true;
    const std::wstring text = L"You are currently editing the \"" + NameEdit->Text() +
                              L"\". Do you want to save your changes before continuing?";
    switch (Application->MessageBox(text, Application->Title(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            if (!SaveProperties()) return false;
            FMode.clear();
            return true;
        case IDNO:
            // The mode stays set, but WriteFiles works from FFavorites, which the unsaved fields
            // have not been copied into.
            return true;
        default:
            return false;
    }
}

void TFavoriteForm::WriteFiles() {
    RewriteFavorites(FFavorites);
    std::vector<std::wstring> keys;
    // The keys go out in action order, the order in which FormShow read them.
    for (const TShortCut_& entry : FShortCuts) keys.push_back(entry.ShortCut);
    WriteShortcuts(keys);
    // Set before the modal result, because ending the modal loop runs FormCloseQuery, which has to
    // let the dialog go without asking or writing a second time.
    filesWritten_ = true;
    SetModalResult(mrOk);
}

void TFavoriteForm::CloseButtonClick(TObject*) {
    // The question comes before anything is written: a Cancel keeps the
    // window open with the files as they were.
    if (!LeaveEditing()) return;
    WriteFiles();
}

void TFavoriteForm::Dispatch(TMessage& message) {
    // Plain Escape acts like the close box and so passes through FormCloseQuery; with Shift, Ctrl
    // or Alt held, the message goes on to the base class. The result 1 reports the key as handled.
    if (message.Msg == CM_DIALOGKEY && message.WParam == VK_ESCAPE && KeyDataToShiftState(message.LParam) == 0) {
        Close();
        message.Result = 1;
        return;
    }
    TForm::Dispatch(message);
}

void TFavoriteForm::FormCloseQuery(TObject*, bool& canClose) {
    canClose = true;
    // Close has written the files already.
    if (filesWritten_) return;
    // The close box: nothing is written while browsing (the result is
    // Cancel); while editing the question decides, and a Yes or No writes
    // the files and ends with OK so that the main window loads them.
    if (FMode.empty()) return;
    if (!LeaveEditing()) {
        canClose = false;
        return;
    }
    WriteFiles();
}

void TFavoriteForm::HelpButtonClick(TObject*) { ShowHelpTopic(this, L"WelcometoAPP"); }

// The copies are dropped on closing; FormShow reads them from the files again at the next showing.
void TFavoriteForm::FormClose(TObject*, TCloseAction&) {
    FFavorites.clear();
    FShortCuts.clear();
}

// True means that the files were written, since WriteFiles is where the dialog sets mrOk; the
// caller can then load them again. An owner that is not the main form gets false and no dialog,
// because the shortcut checks need its action list.
bool RunFavoritesDialog(TCustomForm* owner) {
    auto* main = dynamic_cast<TMainForm*>(owner);
    if (!main) return false;
    TObjectPtr<TFavoriteForm> dialog(TCustomForm::Make<TFavoriteForm>(owner, main));
    CenterOnOwner(dialog.get(), owner);
    return dialog->ShowModal() == mrOk;
}
