/*
 * Builds the new-file, options, progress, welcome and about windows in code and runs the modal
 * ones. Each constructor places its controls and wires their events; the Run functions at the end
 * make a dialog, centre it on its owner, preset it, show it, and copy results out when it closes
 * with mrOk. Settings live in the static fields of TGlobalVars, which the options dialog loads
 * before showing and stores after OK. Some handlers write them straight away, so cancelling does
 * not undo those changes. The options and welcome dialogs share the recent-files file in the user
 * data folder.
 */
#include "app/appdialogs.h"

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "audioops/editdialogs.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"

#include <memory>

namespace {
// Indexed by the position chosen in cbSampleRate, so this order must match the captions listed in
// the TNewFileForm constructor. Index 0 is 96000, index 3 is 44100 and index 11 is 6000; an entry
// added in one place only would shift every rate after it.
const int NewFileRates[] = {96000, 88200, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 6000};

// The colour of a welcome label under the mouse (red 154, green 215, blue 243).
constexpr TColor HoverColor = 0xF3D79A;

// The executable's path cut after its last separator, so a bare file name can be appended
// directly.
std::wstring ProgramFolder() { return ExtractFilePath(Application->ExeName()); }

// The parent decides which buttons exclude each other: radio buttons under the same parent form
// one group. Independent pairs therefore need a container each, as the group boxes of the options
// dialog give them.
TRadioButton* PlaceRadio(TForm* form, TWinControl* parent, const wchar_t* caption, int left, int top,
                         int width = 260) {
    auto* radio = Place<TRadioButton>(form, parent, left, top, width, 17);
    radio->SetCaption(caption);
    return radio;
}

TCheckBox* PlaceCheck(TForm* form, TWinControl* parent, const wchar_t* caption, int left, int top) {
    auto* check = Place<TCheckBox>(form, parent, left, top, 400, 17);
    check->SetCaption(caption);
    return check;
}

// Writes an empty recent-files list, as ClearRecentFiles does with the file.
void EmptyRecentFilesFile() {
    // Saving a list without lines leaves the file in place with no entries, which ShowRecentFiles
    // treats the same as a missing file.
    TStringList empty;
    empty.SaveToFile(TGlobalVars::UserDataFolder + RecentFilesFileTitle);
}
}  // namespace

// ---------------------------------------------------------------------------
// New file
// ---------------------------------------------------------------------------

TNewFileForm::TNewFileForm(TComponent* owner) : TForm(owner) {
    // Opened before the first property is set and finished after the last handler is attached, so
    // the bracket spans the whole setup. The other constructors follow the same pattern; keep new
    // controls between the two calls.
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"New Sample", 256, 126);
    auto* rateLabel = PlaceLabel(this, this, L"&Sample Rate:", 12, 16);
    cbSampleRate = PlaceList(this, this,
                             {L"96,000", L"88,200", L"48,000", L"44,100", L"32,000", L"24,000", L"22,050",
                              L"16,000", L"12,000", L"11,025", L"8,000", L"6,000"},
                             100, 12, 144);
    // Index 3 is 44,100. RunNewFileDialog replaces it only when its caller passes an index that
    // lies inside the list.
    cbSampleRate->SetItemIndex(3);
    // Gives the label's accelerator a target: Alt+S moves the focus to the list.
    rateLabel->SetFocusControl(cbSampleRate);
    PlaceLabel(this, this, L"&Channels: ", 12, 48);
    rbMono = PlaceRadio(this, this, L"&Mono (Single)", 100, 46, 150);
    rbStereo = PlaceRadio(this, this, L"Ste&reo (Dual)", 100, 66, 150);
    rbStereo->SetChecked(true);
    // A button with a modal result closes the dialog with that value, so OK and Cancel need no
    // click handler. Help gets mrNone, which leaves the dialog open while its handler shows the
    // topic.
    ButtonOK = PlaceButton(this, this, L"&OK", 12, 94, mrOk);
    ButtonOK->SetDefault(true);
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 91, 94, mrCancel);
    ButtonCancel->SetCancel(true);
    ButtonHelp = PlaceButton(this, this, L"&Help", 170, 94, mrNone);
    ButtonHelp->OnClick = [this](TObject* sender) { ButtonHelpClick(sender); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    loading.Finish();
}

// Turns the list position into a rate in Hz. A list with no selection reports a negative index,
// and that, like an index past the table, falls back to 44100 instead of reading outside the
// array.
int TNewFileForm::SampleRate() {
    int index = cbSampleRate->ItemIndex();
    if (index < 0 || index >= static_cast<int>(std::size(NewFileRates))) return 44100;
    return NewFileRates[index];
}

void TNewFileForm::FormShow(TObject*) { FixDialogFont(this); }

void TNewFileForm::ButtonHelpClick(TObject*) { ShowHelpTopic(this, L"CreateOpenandSaveaudiofiles"); }

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

TOptionsForm::TOptionsForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu | biMaximize);
    SetCaption(L"Options");
    SetDesignFont(this);
    SetClientWidth(474);
    SetClientHeight(329);
    // Two pages share the space above the buttons. OK, Cancel and Help stand on the form itself,
    // so they stay visible whichever page is active.
    PageControl = Place<TPageControl>(this, this, 8, 8, 458, 280);
    TabSheetGeneral = new TTabSheet(this);
    TabSheetGeneral->SetPageControl(PageControl);
    TabSheetGeneral->SetCaption(L"General");
    TabSheetAudio = new TTabSheet(this);
    TabSheetAudio->SetPageControl(PageControl);
    TabSheetAudio->SetCaption(L"Audio Processing");

    auto* newFile = Place<TGroupBox>(this, TabSheetGeneral, 8, 8, 434, 110);
    newFile->SetCaption(L"&When creating a new file");
    // This pair and the folder pair on the other page sit in separate group boxes, so choosing in
    // one does not clear the other.
    RadioButtonPrompt = PlaceRadio(this, newFile, L"&Prompt for Sample Rate and Channels", 12, 22);
    RadioButtonUseDefault = PlaceRadio(this, newFile, L"&Use Default Sample Rate and Channels", 12, 46);
    ButtonSetDefault = PlaceButton(this, newFile, L"&Set Default Sample Rate and Channels", 30, 72, mrNone, 240);
    auto* other = Place<TGroupBox>(this, TabSheetGeneral, 8, 126, 434, 60);
    other->SetCaption(L"Options");
    ButtonDeleteRecent = PlaceButton(this, other, L"Delete &Recent Files List", 12, 22, mrNone, 180);

    auto* folder = Place<TGroupBox>(this, TabSheetAudio, 8, 8, 434, 104);
    folder->SetCaption(L"Audio &Working Folder");
    RadioButtonUseDefaultFolder = PlaceRadio(this, folder, L"Use Default User Data Folder", 12, 22);
    RadioButtonUseSpecifiedFolder = PlaceRadio(this, folder, L"Use this Specified Folder", 12, 46);
    EditFolder = Place<TEdit>(this, folder, 30, 70, 360, 21);
    // The text can change only through code, that is LoadOptions and the folder picker, so
    // StoreOptions never picks up a hand-typed path.
    EditFolder->SetReadOnly(true);
    ButtonFolder = PlaceButton(this, folder, L"...", 396, 69, mrNone, 26, 23);
    auto* play = Place<TGroupBox>(this, TabSheetAudio, 8, 120, 434, 120);
    play->SetCaption(L"Play Options");
    CheckBoxPlayAfterOpen = PlaceCheck(this, play, L"Play file automatically when opened", 12, 22);
    CheckBoxPlayAfterEdit = PlaceCheck(this, play, L"Automatic &playback after any edit or effect", 12, 46);
    CheckBoxPlayAfterBookbark = PlaceCheck(this, play, L"Play file automatically after go to bookmark", 12, 70);
    CheckBoxPlayAfterRegion = PlaceCheck(this, play, L"Play file automatically after select region", 12, 94);

    ButtonOK = PlaceButton(this, this, L"&OK", 232, 296, mrOk);
    ButtonOK->SetDefault(true);
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 312, 296, mrCancel);
    ButtonCancel->SetCancel(true);
    ButtonHelp = PlaceButton(this, this, L"&Help", 392, 296, mrNone);

    // Both buttons of each pair call the same refresh, which works out the enabled state afresh
    // from the radio buttons. The order in which the clicks of a pair arrive therefore does not
    // matter.
    for (TRadioButton* radio :
         {RadioButtonPrompt, RadioButtonUseDefault, RadioButtonUseDefaultFolder, RadioButtonUseSpecifiedFolder})
        radio->OnClick = [this](TObject*) { UpdateEnabling(); };
    ButtonFolder->OnClick = [this](TObject* sender) { ButtonFolderClick(sender); };
    ButtonSetDefault->OnClick = [this](TObject* sender) { ButtonSetDefaultClick(sender); };
    ButtonDeleteRecent->OnClick = [this](TObject* sender) { ButtonDeleteRecentClick(sender); };
    ButtonHelp->OnClick = [this](TObject* sender) { ButtonHelpClick(sender); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    PageControl->SetActivePage(TabSheetGeneral);
    loading.Finish();
}

// Copies the settings into the controls and must run before the dialog is shown, because FormShow
// derives the enabled states from the radio buttons. Both buttons of a pair are set to opposite
// values, so exactly one ends up checked.
void TOptionsForm::LoadOptions() {
    RadioButtonPrompt->SetChecked(TGlobalVars::OP_PromptNewFile);
    RadioButtonUseDefault->SetChecked(!TGlobalVars::OP_PromptNewFile);
    RadioButtonUseDefaultFolder->SetChecked(TGlobalVars::OP_UseDefFolder);
    RadioButtonUseSpecifiedFolder->SetChecked(!TGlobalVars::OP_UseDefFolder);
    EditFolder->SetText(TGlobalVars::OP_WorkingFolder);
    CheckBoxPlayAfterOpen->SetChecked(TGlobalVars::OP_PlayAfterOpened);
    CheckBoxPlayAfterEdit->SetChecked(TGlobalVars::OP_PlayAfterEdit);
    CheckBoxPlayAfterBookbark->SetChecked(TGlobalVars::OP_PlayAfterBookmark);
    CheckBoxPlayAfterRegion->SetChecked(TGlobalVars::OP_PlayAfterRegion);
}

// The reverse of LoadOptions, run only after OK. One button of each radio pair is enough to read,
// since the other is its opposite. The default rate and channels are absent here because
// ButtonSetDefaultClick has already stored them.
void TOptionsForm::StoreOptions() {
    TGlobalVars::OP_PromptNewFile = RadioButtonPrompt->Checked();
    TGlobalVars::OP_UseDefFolder = RadioButtonUseDefaultFolder->Checked();
    TGlobalVars::OP_WorkingFolder = EditFolder->Text();
    TGlobalVars::OP_PlayAfterOpened = CheckBoxPlayAfterOpen->Checked();
    TGlobalVars::OP_PlayAfterEdit = CheckBoxPlayAfterEdit->Checked();
    TGlobalVars::OP_PlayAfterBookmark = CheckBoxPlayAfterBookbark->Checked();
    TGlobalVars::OP_PlayAfterRegion = CheckBoxPlayAfterRegion->Checked();
}

void TOptionsForm::FormShow(TObject*) {
    FixDialogFont(this);
    UpdateEnabling();
}

// The default-format button works only while the default format is in use, and the folder box and
// its picker only while a specified folder is chosen. Disabling keeps the folder text, so
// switching back and forth loses nothing.
void TOptionsForm::UpdateEnabling() {
    ButtonSetDefault->SetEnabled(RadioButtonUseDefault->Checked());
    bool specified = RadioButtonUseSpecifiedFolder->Checked();
    EditFolder->SetEnabled(specified);
    ButtonFolder->SetEnabled(specified);
}

void TOptionsForm::ButtonFolderClick(TObject*) {
    // The picker works on a local copy that starts at the current folder, so a cancelled choice
    // leaves the setting untouched.
    std::wstring folder = TGlobalVars::OP_WorkingFolder;
    if (BrowseForFolder(Handle(), folder, L"Please select a folder", 65)) {
        TGlobalVars::OP_WorkingFolder = folder;
        // The box must follow the setting: StoreOptions writes its text back on OK and would
        // otherwise restore the previous folder.
        EditFolder->SetText(folder);
    }
}

void TOptionsForm::ButtonSetDefaultClick(TObject*) {
    // The holder frees the dialog on every way out of this method, so repeated clicks do not pile
    // up dialogs under the options form.
    std::unique_ptr<TConvertSampleRateForm, TObjectFree> dialog(TCustomForm::Make<TConvertSampleRateForm>(this));
    CenterOnOwner(dialog.get(), this);
    dialog->ComboBoxRate->SetItemIndex(TConvertSampleRateForm::RateToIndex(TGlobalVars::OP_DefSample));
    // The setting counts channels while the group counts positions: 1 becomes index 0 and any
    // other value index 1. On OK index 0 is stored as 1 and anything else as 2, so a stored count
    // is always 1 or 2.
    dialog->GroupBoxSChannels->SetItemIndex(TGlobalVars::OP_DefChannel == 1 ? 0 : 1);
    if (dialog->ShowModal() == mrOk) {
        TGlobalVars::OP_DefSample = TConvertSampleRateForm::IndexToRate(dialog->ComboBoxRate->ItemIndex());
        TGlobalVars::OP_DefChannel = dialog->GroupBoxSChannels->ItemIndex() == 0 ? 1 : 2;
    }
}

void TOptionsForm::ButtonDeleteRecentClick(TObject*) {
    int answer = Application->MessageBox(L"Are you sure you want to delete your recent files list?",
                                         Application->Title(), MB_YESNOCANCEL | MB_ICONQUESTION);
    // Only an explicit Yes goes on; No, Cancel and a message box that could not be shown all leave
    // the list alone.
    if (answer != IDYES) return;
    // An empty std::function throws when called, so it is tested first and the file is emptied
    // directly when no callback was given.
    if (ClearRecentFiles)
        ClearRecentFiles();
    else
        EmptyRecentFilesFile();
}

void TOptionsForm::ButtonHelpClick(TObject*) { ShowHelpTopic(this, L"APPOptions"); }

// ---------------------------------------------------------------------------
// Progress
// ---------------------------------------------------------------------------

TFormProgress::TFormProgress(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    SetBorderStyle(bsDialog);
    // With no system menu there is no close button, so the user cannot dismiss the window in the
    // middle of an operation.
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetPosition(poMainFormCenter);
    SetCaption(L"Processing...");
    SetDesignFont(this);
    SetClientWidth(292);
    SetClientHeight(101);
    Image = Place<TImage>(this, this, 12, 10, 48, 48);
    {
        // Decoded by GDI+ on its first size request.
        TdxPNGImage picture;
        picture.ImportResource(MainInstance(), L"PROGRESS_PICTURE", L"PNG");
        Image->Picture()->SetGraphic(&picture);
    }
    LabelProcess = PlaceLabel(this, this, L"Process audio data", 72, 16);
    LabelWait = PlaceLabel(this, this, L"Please wait...", 72, 36);
    ProgressBar = Place<TProgressBar>(this, this, 14, 70, 265, 19);
    OnShow = [this](TObject* sender) { FormShow(sender); };
    loading.Finish();
}

void TFormProgress::FormShow(TObject*) { FixDialogFont(this); }

// ---------------------------------------------------------------------------
// Welcome
// ---------------------------------------------------------------------------

TWelcomeStartForm::TWelcomeStartForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetCaption(L"Welcome");
    SetShowHint(true);
    Font()->SetName(L"Tahoma");
    Font()->SetSize(8);
    Font()->SetColor(clWhite);
    SetClientWidth(590);
    SetClientHeight(284);
    ImageMain = Place<TImage>(this, this, 0, 0, 590, 284);
    // The image takes the size of the picture loaded into it, which FormCreate then reads to size
    // the window.
    ImageMain->SetAutoSize(true);
    // Makes a label that behaves like a link: transparent over the picture, with a hand cursor and
    // the hover effect. The click handler is left to the caller, which attaches it further down.
    auto clickable = [this](const wchar_t* caption, int left, int top) {
        TLabel* label = PlaceLabel(this, this, caption, left, top);
        label->SetTransparent(true);
        label->SetCursor(crHandPoint);
        label->OnMouseEnter = [this](TObject* sender) { LabelMouseEnter(sender); };
        label->OnMouseLeave = [this](TObject* sender) { LabelMouseLeave(sender); };
        return label;
    };
    // Bold and without mouse handlers, so a heading does not look clickable.
    auto heading = [this](const wchar_t* caption, int left, int top) {
        TLabel* label = PlaceLabel(this, this, caption, left, top);
        label->SetTransparent(true);
        label->Font()->SetStyle(fsBold);
        return label;
    };
    // The actions panel of the picture (x 12..189, y 76..235), the recent
    // files and tutorials panel (x 202..577) and the bottom strip.
    labNewFile = clickable(L"New File", 28, 90);
    labNewRecording = clickable(L"New Recording", 28, 120);
    labTextToSpeech = clickable(L"Text to Speech", 28, 150);
    labLoadFromCD = clickable(L"Load from CD", 28, 180);
    heading(L"Recent Files", 216, 84);
    // The three recent-file labels start without text; ShowRecentFiles fills or hides them.
    lab1 = clickable(L"", 228, 102);
    lab2 = clickable(L"", 228, 118);
    lab3 = clickable(L"", 228, 134);
    labClear = clickable(L"Clear", 480, 84);
    labMore = clickable(L"More...", 530, 84);
    heading(L"Tutorial", 216, 156);
    labTutorial1 = clickable(L"1. Record Quick Tour", 228, 172);
    labTutorial2 = clickable(L"2. Importing Audio Tracks from CDs", 228, 188);
    labTutorial3 = clickable(L"3. Basic Audio Editing", 228, 204);
    labTutorial4 = clickable(L"4. Connecting Your Stereo Equipment", 228, 220);
    // The box is only wide enough for its mark. Its text is a separate transparent label, so that
    // the picture shows through behind the words.
    CheckBoxShowAtStart = Place<TCheckBox>(this, this, 12, 254, 15, 17);
    labShowAtStart = PlaceLabel(this, this, L"Show this dialog at startup", 30, 256);
    labShowAtStart->SetTransparent(true);
    ButtonClose = PlaceButton(this, this, L"&Close", 503, 250, mrCancel);
    ButtonClose->SetCancel(true);

    // These numbers are what RunWelcomeDialog hands back, so they must keep the meanings listed at
    // FChoice. They do not follow the order of the labels on screen.
    labNewFile->OnClick = [this](TObject*) { Choose(1); };
    labNewRecording->OnClick = [this](TObject*) { Choose(2); };
    labMore->OnClick = [this](TObject*) { Choose(3); };
    labLoadFromCD->OnClick = [this](TObject*) { Choose(4); };
    labTextToSpeech->OnClick = [this](TObject*) { Choose(5); };
    // The label pointer is captured by value because the loop variable is gone by the time of a
    // click. The hint is read at the click, so the path is the one ShowRecentFiles stored last.
    for (TLabel* label : {lab1, lab2, lab3})
        label->OnClick = [this, label](TObject*) { Choose(6, label->Hint()); };
    labClear->OnClick = [this](TObject* sender) { labClearClick(sender); };
    labTutorial1->OnClick = [this](TObject*) { OpenTutorial(L"Tutorials_Recording.html", L"RecordQuicktour"); };
    labTutorial2->OnClick = [this](TObject*) {
        OpenTutorial(L"Tutorials_vosslane.html", L"ImportingAudioTracksfromCD");
    };
    labTutorial3->OnClick = [this](TObject*) { OpenTutorial(L"Tutorials_Editing.html", L"BasicAudioEditing"); };
    labTutorial4->OnClick = [this](TObject*) {
        OpenTutorial(L"Tutorials_Recording_How_To_Connect.html", L"ConnectingYourStereoEquipment");
    };
    // Stored at the click, not on OK, so the choice holds even when the dialog is left with Close.
    CheckBoxShowAtStart->OnClick = [this](TObject*) { TGlobalVars::ShowStartDialog = CheckBoxShowAtStart->Checked(); };
    // Makes the text act as part of the box. Changing the box fires its own click handler, which
    // stores the setting.
    labShowAtStart->OnClick = [this](TObject*) { CheckBoxShowAtStart->SetChecked(!CheckBoxShowAtStart->Checked()); };
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    loading.Finish();
}

void TWelcomeStartForm::FormCreate(TObject*) {
    // An application without a title keeps the plain caption set by the constructor.
    if (!Application->Title().empty()) SetCaption(Format(L"Welcome to %s!", {Application->Title()}));
    std::wstring picture = ProgramFolder() + L"welcome.png";
    if (FileExists(picture)) {
        ImageMain->Picture()->LoadFromFile(picture);
        // Read after the load, when the image has taken the picture's size. Without the file the
        // window keeps its designed 590 by 284; the labels stay at fixed positions either way, so
        // a replacement picture has to suit them.
        SetClientWidth(ImageMain->Width());
        SetClientHeight(ImageMain->Height());
    }
    // Setting the box fires its click, which stores the same value again.
    CheckBoxShowAtStart->SetChecked(TGlobalVars::ShowStartDialog);
    ShowRecentFiles();
}

void TWelcomeStartForm::ShowRecentFiles() {
    TStringList files;
    std::wstring name = TGlobalVars::UserDataFolder + RecentFilesFileTitle;
    // A missing file simply leaves the list empty, so the labels and Clear are hidden.
    if (FileExists(name)) files.LoadFromFile(name);
    TLabel* labels[] = {lab1, lab2, lab3};
    // Shows the first three lines of the file and ignores the rest. With two lines, lab1 and lab2
    // are filled and lab3 is hidden.
    for (int i = 0; i < 3; ++i) {
        if (i < files.Count()) {
            labels[i]->SetCaption(ExtractFileName(files[i]));
            // The caption holds only the file name; the full path goes into the hint, which serves
            // both as the tooltip and as the value the click passes to Choose.
            labels[i]->SetHint(files[i]);
            labels[i]->SetVisible(true);
        } else {
            labels[i]->SetVisible(false);
        }
    }
    labClear->SetVisible(files.Count() > 0);
}

// Clears without asking, unlike the button in the options dialog.
void TWelcomeStartForm::labClearClick(TObject*) {
    if (ClearRecentFiles)
        ClearRecentFiles();
    else
        EmptyRecentFilesFile();
    // Reads the file again, so the callback must have emptied it by the time it returns, or the
    // old names would appear once more.
    ShowRecentFiles();
}

// Setting the modal result ends ShowModal with OK, so the choice is recorded first. Only choice 6
// stores a name; for the others FFileName stays empty.
void TWelcomeStartForm::Choose(int choice, const std::wstring& fileName) {
    FChoice = choice;
    if (choice == 6) FFileName = fileName;
    SetModalResult(mrOk);
}

// Every caller passes both targets because the application's title decides between them at the
// click. The page name is appended to HomePageUrl as it is, so that address has to end with its
// separator.
void TWelcomeStartForm::OpenTutorial(const wchar_t* page, const wchar_t* topic) {
    const std::wstring& title = Application->Title();
    if (title == L"Velmora" || title == L"Velmora Pro")
        OpenWebPage(TGlobalVars::HomePageUrl + page);
    else
        ShowHelpTopic(this, topic);
}

void TWelcomeStartForm::LabelMouseEnter(TObject* sender) {
    // The cast relies on this handler and LabelMouseLeave being attached only to the labels made
    // by clickable.
    auto* label = static_cast<TLabel*>(sender);
    // Adds the underline to whatever style is set, and LabelMouseLeave removes just that one flag,
    // so other styles survive the hover.
    label->Font()->SetStyle(label->Font()->Style() | fsUnderline);
    label->Font()->SetColor(HoverColor);
}

void TWelcomeStartForm::LabelMouseLeave(TObject* sender) {
    auto* label = static_cast<TLabel*>(sender);
    label->Font()->SetStyle(label->Font()->Style() & ~fsUnderline);
    // White is the form's own font colour set in the constructor; change the two together.
    label->Font()->SetColor(clWhite);
}

// ---------------------------------------------------------------------------
// About
// ---------------------------------------------------------------------------

TFormAbout::TFormAbout(TComponent* owner) : TForm(owner), EditionFile(ProgramFolder() + L"lame.dll") {
    TLoadingBracket loading(this);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetCaption(L"About");
    Font()->SetName(L"Tahoma");
    Font()->SetSize(8);
    SetClientWidth(358);
    SetClientHeight(275);
    Imageicon = Place<TImage>(this, this, 16, 16, 32, 32);
    labAppName = PlaceLabel(this, this, L"", 64, 20);
    labAppName->Font()->SetStyle(fsBold);
    labAppVersion = PlaceLabel(this, this, L"", 160, 20);
    labLicence = PlaceLabel(this, this,
                            L"This program is free software: you can redistribute it and/or modify it under "
                            L"the terms of the GNU General Public License, version 3 or (at your option) any "
                            L"later version (GPL-3.0-or-later).\r\n\r\n"
                            L"It is distributed WITHOUT ANY WARRANTY; without even the implied warranty of "
                            L"MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU General Public "
                            L"License (https://www.gnu.org/licenses/) for more details.",
                            64, 56);
    // Automatic sizing is switched off before the bounds are set, so the long text wraps inside a
    // box of 280 by 170 instead of resizing the label.
    labLicence->SetAutoSize(false);
    labLicence->SetWordWrap(true);
    labLicence->SetBounds(64, 56, 280, 170);
    ButtonOK = PlaceButton(this, this, L"OK", 141, 238, mrOk);
    // The single button is both default and cancel, so Enter and Esc both close the box.
    ButtonOK->SetDefault(true);
    ButtonOK->SetCancel(true);
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    loading.Finish();
}

void TFormAbout::FormCreate(TObject*) { Imageicon->Picture()->SetGraphic(Application->Icon()); }

void TFormAbout::FormShow(TObject*) {
    labAppName->SetCaption(Application->Title());
    std::wstring version;
    // The file is parsed as INI text and its Version key taken from the SYSTEM section. A missing
    // file or key gives an empty version, shown as "(version: )".
    if (FileExists(EditionFile)) {
        TMemIniFile edition(EditionFile);
        version = edition.ReadString(L"SYSTEM", L"Version", L"");
    }
    labAppVersion->SetCaption(Format(L"(version: %s)", {version}));
    // Placed after the title is set, because the label's width depends on it. A title 80 pixels
    // wide starting at 64 puts the version at 64 + 80 + 10 = 154.
    labAppVersion->SetLeft(labAppName->Left() + labAppName->Width() + 10);
}

// ---------------------------------------------------------------------------
// Running the modal dialogs
// ---------------------------------------------------------------------------

namespace {
// Owns a dialog for the length of a Run function and frees it on return, including the early
// returns and exceptions.
template <class T>
using TDialogHolder = std::unique_ptr<T, TObjectFree>;

// Centres the dialog as soon as it is made, then hands its ownership to the caller. Presetting the
// controls is left to the Run function.
template <class T>
TDialogHolder<T> MakeCentered(TCustomForm* owner) {
    TDialogHolder<T> dialog(TCustomForm::Make<T>(owner));
    CenterOnOwner(dialog.get(), owner);
    return dialog;
}
}  // namespace

// Both parameters carry values in and out and stay unchanged on cancel. Stereo comes back as 0,
// not 2: a caller passing 2 gets stereo preselected, and after OK reads 0. This differs from
// Channels() and OP_DefChannel, which use 2.
bool RunNewFileDialog(TCustomForm* owner, int& rateIndex, int& channels) {
    auto dialog = MakeCentered<TNewFileForm>(owner);
    if (rateIndex >= 0 && rateIndex < dialog->cbSampleRate->Items()->Count()) dialog->cbSampleRate->SetItemIndex(rateIndex);
    (channels == 1 ? dialog->rbMono : dialog->rbStereo)->SetChecked(true);
    if (dialog->ShowModal() != mrOk) return false;
    rateIndex = dialog->cbSampleRate->ItemIndex();
    channels = dialog->rbMono->Checked() ? 1 : 0;
    return true;
}

bool RunOptionsDialog(TCustomForm* owner, std::function<void()> clearRecentFiles) {
    auto dialog = MakeCentered<TOptionsForm>(owner);
    dialog->ClearRecentFiles = std::move(clearRecentFiles);
    dialog->LoadOptions();
    // False means only that StoreOptions did not run. A folder picked, a default format confirmed
    // or a recent list cleared inside the dialog has already taken effect.
    if (dialog->ShowModal() != mrOk) return false;
    dialog->StoreOptions();
    return true;
}

// On cancel neither output is touched. On OK both are assigned, so file is overwritten with an
// empty string for every choice other than 6.
bool RunWelcomeDialog(TCustomForm* owner, int& choice, std::wstring& file, std::function<void()> clearRecentFiles) {
    auto dialog = MakeCentered<TWelcomeStartForm>(owner);
    dialog->ClearRecentFiles = std::move(clearRecentFiles);
    if (dialog->ShowModal() != mrOk) return false;
    choice = dialog->FChoice;
    file = dialog->FFileName;
    return true;
}

void RunAboutDialog(TCustomForm* owner) {
    auto dialog = MakeCentered<TFormAbout>(owner);
    // The result is ignored, as the box only shows information.
    dialog->ShowModal();
}
