// The dialogs the main window's commands open, and its progress window: each
// dialog is made owned by the main window, centred on it, filled from the
// command's values, shown modally, read back on OK and freed.
#include "app/mainform.h"

#include "app/appdialogs.h"
#include "audioops/dialogutils.h"
#include "audioops/editdialogs.h"
#include "audioops/formatdialogs.h"

namespace {

// A dialog of class T owned by owner and centred on it, freed at the end of
// the scope.
template <class T>
class TOwnedDialog {
public:
    explicit TOwnedDialog(TCustomForm* owner) : form_(TCustomForm::Make<T>(owner)) {}
    ~TOwnedDialog() { form_->Free(); }
    TOwnedDialog(const TOwnedDialog&) = delete;
    TOwnedDialog& operator=(const TOwnedDialog&) = delete;
    T* operator->() const { return form_; }
    T* get() const { return form_; }
    // Centred on owner, shown modally: whether it closed with OK.
    bool Run(TCustomForm* owner) {
        CenterOnOwner(form_, owner);
        return form_->ShowModal() == mrOk;
    }

private:
    T* form_;
};

// The main window's ClearRecentFiles for a dialog owned by owner; none (the
// dialog then empties the file itself) when the owner is another window.
std::function<void()> ClearRecentFilesOf(TCustomForm* owner) {
    auto* main = dynamic_cast<TMainForm*>(owner);
    if (!main) return nullptr;
    return [main] { main->ClearRecentFiles(); };
}

template <class F>
bool RunFormatDialog(TCustomForm* owner) {
    TOwnedDialog<F> dialog(owner);
    dialog->LoadOutputSettings();
    if (!dialog.Run(owner)) return false;
    dialog->StoreOutputSettings();
    return true;
}

bool OutputFormatDialog(TCustomForm* owner, const std::wstring& ext) {
    if (ext == L".wav") return RunFormatDialog<TWaveFormatForm>(owner);
    if (ext == L".mp3") return RunFormatDialog<TMp3FormatForm>(owner);
    if (ext == L".ogg") return RunFormatDialog<TOGGFormatForm>(owner);
    if (ext == L".wma") return RunFormatDialog<TWMAFormatForm>(owner);
    return false;
}

bool NewFileDialog(TCustomForm* owner, int& rateIndex, int& channels) {
    TOwnedDialog<TNewFileForm> dialog(owner);
    // An index outside the list leaves the designed selection.
    if (rateIndex >= 0 && rateIndex < dialog->cbSampleRate->Items()->Count())
        dialog->cbSampleRate->SetItemIndex(rateIndex);
    if (channels == 0) dialog->rbStereo->SetChecked(true);
    if (channels == 1) dialog->rbMono->SetChecked(true);
    if (!dialog.Run(owner)) return false;
    rateIndex = dialog->cbSampleRate->ItemIndex();
    channels = dialog->rbStereo->Checked() ? 0 : dialog->rbMono->Checked() ? 1 : -1;
    return true;
}

bool OptionsDialog(TCustomForm* owner) {
    TOwnedDialog<TOptionsForm> dialog(owner);
    dialog->ClearRecentFiles = ClearRecentFilesOf(owner);
    dialog->LoadOptions();
    if (!dialog.Run(owner)) return false;
    dialog->StoreOptions();
    return true;
}

bool WelcomeDialog(TCustomForm* owner, int& choice, std::wstring& file) {
    TOwnedDialog<TWelcomeStartForm> dialog(owner);
    dialog->ClearRecentFiles = ClearRecentFilesOf(owner);
    if (!dialog.Run(owner)) return false;
    choice = dialog->FChoice;
    file = dialog->FFileName;
    return true;
}

void AboutDialog(TCustomForm* owner) {
    TOwnedDialog<TFormAbout> dialog(owner);
    dialog.Run(owner);
}

bool ConvertSampleRateDialog(TCustomForm* owner, int& rateIndex, int& channelIndex) {
    TOwnedDialog<TConvertSampleRateForm> dialog(owner);
    dialog->ComboBoxRate->SetItemIndex(rateIndex);
    dialog->GroupBoxSChannels->SetItemIndex(channelIndex);
    if (!dialog.Run(owner)) return false;
    rateIndex = dialog->ComboBoxRate->ItemIndex();
    channelIndex = dialog->GroupBoxSChannels->ItemIndex();
    return true;
}

bool EditTagsDialog(TCustomForm* owner, TTagValues& tags) {
    TOwnedDialog<TEditID3Form> dialog(owner);
    for (const std::wstring& genre : tags.Genres) dialog->ComboBoxGenre->Items()->Add(genre);
    dialog->ComboBoxGenre->SetItemIndex(tags.Genre);
    dialog->EditTitle->SetText(tags.Title);
    dialog->EditArtist->SetText(tags.Artist);
    dialog->EditAlbum->SetText(tags.Album);
    dialog->EditYear->SetText(tags.Year);
    dialog->MemoComment->SetText(tags.Comment);
    if (!dialog.Run(owner)) return false;
    tags.Title = dialog->EditTitle->Text();
    tags.Artist = dialog->EditArtist->Text();
    tags.Album = dialog->EditAlbum->Text();
    tags.Genre = dialog->ComboBoxGenre->ItemIndex();
    // An empty year is none; the dialog let only digits through.
    tags.Year = dialog->EditYear->Text();
    if (tags.Year.empty()) tags.Year = L"0";
    tags.Comment = dialog->MemoComment->Text();
    return true;
}

// The progress window over TFormProgress, made once for the whole run.
class TMainProgressWindow : public IProgressWindow {
public:
    TMainProgressWindow() : form_(TCustomForm::Make<TFormProgress>(nullptr)) {
        // Placed by ShowCentered over the window it reports for, not by the
        // form's own centring on whichever window is the main one.
        form_->SetPosition(poDesigned);
    }
    ~TMainProgressWindow() override { form_->Free(); }
    bool Showing() const override { return form_->Visible(); }
    void ShowCentered(TCustomForm* over) override {
        form_->SetBorderStyle(bsSingle);
        form_->SetHeight(128);
        form_->SetWidth(300);
        CenterOnOwner(form_, over);
        form_->Show();
    }
    void SetPosition(int percent) override { form_->ProgressBar->SetPosition(percent); }
    int Position() const override { return form_->ProgressBar->Position(); }
    void HideCollapsed() override {
        // The border goes first: a window that still has its caption keeps
        // the system's smallest size instead of 0 x 0.
        form_->Hide();
        form_->SetBorderStyle(bsNone);
        form_->SetHeight(0);
        form_->SetWidth(0);
    }

private:
    TFormProgress* form_;
};

}  // namespace

TMainDialogs MainDialogs() {
    TMainDialogs dialogs;
    dialogs.NewFile = NewFileDialog;
    dialogs.OutputFormat = OutputFormatDialog;
    dialogs.Options = OptionsDialog;
    dialogs.Welcome = WelcomeDialog;
    dialogs.About = AboutDialog;
    dialogs.ConvertSampleRate = ConvertSampleRateDialog;
    dialogs.EditTags = EditTagsDialog;
    // An effect dialog, made, centred and loaded by its command.
    dialogs.Effect = [](TForm& dialog) { return dialog.ShowModal() == mrOk; };
    // The keyboard shortcut editor comes with its own window later.
    return dialogs;
}

std::unique_ptr<IProgressWindow> MakeMainProgressWindow() { return std::make_unique<TMainProgressWindow>(); }
