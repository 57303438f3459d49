// The application's own small windows: the new-file format choice, the
// options dialog, the progress window, the welcome dialog and the about box.
//
// Each is made with TCustomForm::Make<T>(owner). The modal ones are placed
// with CenterOnOwner (audioops/dialogutils.h), filled, shown with ShowModal
// and read back:
//   TNewFileForm: preset cbSampleRate / rbMono / rbStereo, read them on OK
//     (SampleRate() and Channels() give the numbers).
//   TOptionsForm: LoadOptions before, StoreOptions after OK. Its Set
//     Default button and its folder button change their settings at once.
//   TWelcomeStartForm: on OK read FChoice and FFileName.
//   TFormAbout: shows the application's title, icon and version.
// TFormProgress lives for the whole run; its users size it, show it, set
// ProgressBar and hide it again.
//
// ClearRecentFiles (options and welcome) is the main window's: the caller
// hands it in; without one the dialogs empty the recent-files file
// themselves.
#pragma once

#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

#include <functional>
#include <string>

// The recent-files list file in the user data folder.
inline constexpr const wchar_t* RecentFilesFileTitle = L"MRUList201202.dat";

// "New Sample": the sample rate and channels of a new document.
class TNewFileForm : public TForm {
    AE_CLASS(TNewFileForm, TForm)
public:
    explicit TNewFileForm(TComponent* owner);
    TComboBox* cbSampleRate;
    TRadioButton* rbMono;
    TRadioButton* rbStereo;
    TButton* ButtonOK;
    TButton* ButtonCancel;
    TButton* ButtonHelp;

    // The rate of the chosen list entry (44100 when none), and 1 or 2.
    int SampleRate();
    int Channels() const { return rbMono->Checked() ? 1 : 2; }
    void FormShow(TObject* sender);
    // The help topic "CreateOpenandSaveaudiofiles".
    void ButtonHelpClick(TObject* sender);
};

// "Options": new-file defaults, the recent-files list, the working folder
// and the play options.
class TOptionsForm : public TForm {
    AE_CLASS(TOptionsForm, TForm)
public:
    explicit TOptionsForm(TComponent* owner);
    TPageControl* PageControl;
    TTabSheet* TabSheetGeneral;
    TTabSheet* TabSheetAudio;
    TRadioButton* RadioButtonPrompt;
    TRadioButton* RadioButtonUseDefault;
    TButton* ButtonSetDefault;
    TButton* ButtonDeleteRecent;
    TRadioButton* RadioButtonUseDefaultFolder;
    TRadioButton* RadioButtonUseSpecifiedFolder;
    TEdit* EditFolder;
    TButton* ButtonFolder;
    TCheckBox* CheckBoxPlayAfterOpen;
    TCheckBox* CheckBoxPlayAfterEdit;
    TCheckBox* CheckBoxPlayAfterBookbark;
    TCheckBox* CheckBoxPlayAfterRegion;
    TButton* ButtonOK;
    TButton* ButtonCancel;
    TButton* ButtonHelp;

    // The main window's ClearRecentFiles.
    std::function<void()> ClearRecentFiles;

    void LoadOptions();
    void StoreOptions();
    void FormShow(TObject* sender);
    void UpdateEnabling();
    // The folder picker; a chosen folder becomes OP_WorkingFolder at once.
    void ButtonFolderClick(TObject* sender);
    // The default rate and channels in the sample-rate dialog; stored at
    // once on its OK.
    void ButtonSetDefaultClick(TObject* sender);
    // Asks, and on Yes clears the recent files at once.
    void ButtonDeleteRecentClick(TObject* sender);
    // The help topic "APPOptions".
    void ButtonHelpClick(TObject* sender);
};

// "Processing...": a picture, two labels and the progress bar of a long
// operation; made once at start-up.
class TFormProgress : public TForm {
    AE_CLASS(TFormProgress, TForm)
public:
    explicit TFormProgress(TComponent* owner);
    TImage* Image;
    TLabel* LabelProcess;
    TLabel* LabelWait;
    TProgressBar* ProgressBar;
    void FormShow(TObject* sender);
};

// "Welcome": the start dialog's choices, the first three recent files and
// the tutorials.
class TWelcomeStartForm : public TForm {
    AE_CLASS(TWelcomeStartForm, TForm)
public:
    explicit TWelcomeStartForm(TComponent* owner);

    // 1 New File, 2 New Recording, 3 open a file ("More..."), 4 Load from
    // CD, 5 Text to Speech, 6 open the recent file FFileName; 0 none.
    int FChoice = 0;
    std::wstring FFileName;

    TImage* ImageMain;
    TLabel* labNewFile;
    TLabel* labNewRecording;
    TLabel* labTextToSpeech;
    TLabel* labLoadFromCD;
    TLabel* lab1;
    TLabel* lab2;
    TLabel* lab3;
    TLabel* labClear;
    TLabel* labMore;
    TLabel* labTutorial1;
    TLabel* labTutorial2;
    TLabel* labTutorial3;
    TLabel* labTutorial4;
    TLabel* labShowAtStart;
    TCheckBox* CheckBoxShowAtStart;
    TButton* ButtonClose;

    // The main window's ClearRecentFiles.
    std::function<void()> ClearRecentFiles;

    void FormCreate(TObject* sender);
    // Reads the recent-files file into lab1..lab3 and shows or hides them
    // and "Clear".
    void ShowRecentFiles();
    void labClearClick(TObject* sender);
    // A choice label: FChoice (and FFileName), then OK.
    void Choose(int choice, const std::wstring& fileName = L"");
    // A tutorial: the web page for the Velmora editions, else the help topic.
    void OpenTutorial(const wchar_t* page, const wchar_t* topic);
    // Underlined and light blue under the mouse, white otherwise.
    void LabelMouseEnter(TObject* sender);
    void LabelMouseLeave(TObject* sender);
};

// "About": the application's icon, name and version, and the licence the
// program is given under.
class TFormAbout : public TForm {
    AE_CLASS(TFormAbout, TForm)
public:
    explicit TFormAbout(TComponent* owner);
    TImage* Imageicon;
    TLabel* labAppName;
    TLabel* labAppVersion;
    TLabel* labLicence;
    TButton* ButtonOK;
    // The edition file read for the version: "lame.dll" in the program
    // folder unless a caller names another.
    std::wstring EditionFile;
    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
};

// The modal dialogs as the main window's commands use them: made owned by
// owner, centred on it, filled, shown modally, read back on OK and freed;
// true on OK.

// New File: in, the list index to preselect (outside 0..11 the designed
// 44,100 stays) and the channels (0 stereo, 1 mono); out, the user's.
bool RunNewFileDialog(TCustomForm* owner, int& rateIndex, int& channels);
// Options: loaded from and, on OK, stored into the settings block.
bool RunOptionsDialog(TCustomForm* owner, std::function<void()> clearRecentFiles);
// Welcome: out, the choice 1..6 and the recent file of choice 6.
bool RunWelcomeDialog(TCustomForm* owner, int& choice, std::wstring& file, std::function<void()> clearRecentFiles);
// About.
void RunAboutDialog(TCustomForm* owner);
