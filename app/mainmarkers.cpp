// The main window's bookmark and region commands: Set Bookmark and Add
// Region name a new marker at the selection and add its row to the Bookmark
// List or Region List, Open Bookmark List and Open Region List show those
// windows. The two list windows are made once with the main window and reach
// it through the host below.
#include "app/mainform.h"

#include "app/maincommands.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "appmodel/outputformats.h"
#include "audioops/markerlists.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"

namespace {

// The main window as the list windows see it.
class TMainMarkerHost : public IMarkerListHost {
public:
    explicit TMainMarkerHost(TMainForm& form) : form_(form) {}
    TCustomForm* MainWindow() override { return &form_; }
    IAudioEditor2& Editor() override { return form_.AudioEditor(); }
    bool EditorBusy() override { return !form_.Enabled(); }
    void Play() override { form_.ActionPlayExecute(); }
    void SaveSelection() override { RunAction(TCommandId::ActionSaveSelect); }
    void CopyToNew() override { RunAction(TCommandId::ActionCopyToNew); }
    void ApplyOutputFormat(int format) override {
        switch (format) {
            case 1: ApplyMp3OutputFormat(form_.AudioEditor(), form_.LameEnc()); break;
            case 2: ApplyOggOutputFormat(form_.AudioEditor()); break;
            case 3: ApplyWmaOutputFormat(form_.AudioEditor()); break;
            default: ApplyWavOutputFormat(form_.AudioEditor()); break;
        }
    }

private:
    // The command's handler as a menu would run it (its enabled state is
    // the list's business: the region was just selected).
    void RunAction(TCommandId id) {
        TAction* a = form_.Act(id);
        if (a->OnExecute) a->OnExecute(a);
    }
    TMainForm& form_;
};

}  // namespace

void TMainForm::BuildMarkerLists() {
    markerHost_ = std::make_unique<TMainMarkerHost>(*this);
    if (parts_.MakeBookmarkForm) bookmarkForm_ = parts_.MakeBookmarkForm(this, *markerHost_);
    if (parts_.MakeRegionForm) regionForm_ = parts_.MakeRegionForm(this, *markerHost_);
    TMarkerListForm::Link(regionForm_, bookmarkForm_);
    // Renaming in a list asks through the same dialog as the commands.
    for (TMarkerListForm* list : {static_cast<TMarkerListForm*>(bookmarkForm_), static_cast<TMarkerListForm*>(regionForm_)})
        if (list && parts_.Dialogs.MarkerName) list->Dialogs.Name = parts_.Dialogs.MarkerName;
}

void TMainForm::ActionOpenBookmarkListExecute() {
    if (bookmarkForm_) bookmarkForm_->ShowAtStoredBounds();
}

void TMainForm::ActionOpenRegionListExecute() {
    if (regionForm_) regionForm_->ShowAtStoredBounds();
}

// Set Bookmark (a marker of length 0 at the selection start) and Add Region
// (a marker over the selection): the name dialog with a name made of the
// document's file name and the times, the marker made current and its row;
// the list window is shown afterwards whatever the dialog answered.
void TMainForm::AddMarkerAtSelection(bool region) {
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t start = pos.GetSelectionStart();
    const std::int64_t end = region ? pos.GetSelectionEnd() : start;
    const std::wstring file = ExtractFileName(FFileName);
    const std::wstring startText = FormatMs(ToInt32(pos.SamplesToMs(start)));
    std::wstring name = region ? Format(L"%s@%s-%s", {file, startText, FormatMs(ToInt32(pos.SamplesToMs(end)))})
                               : Format(L"%s@%s", {file, startText});
    const wchar_t* caption = region ? L"Enter Region Name" : L"Enter Bookmark Name";
    if (parts_.Dialogs.MarkerName && parts_.Dialogs.MarkerName(this, caption, name)) {
        IAudioEditor2Markers& markers = editor_->GetMarkers();
        markers.AddMarker(start, end - start, name, region ? L"Region" : L"Bookmark", 0, 0, 0, 0, 0);
        markers.SetCurrentMarker(markers.GetMarkerCount());
        if (region) AddRegionRow(markers);
        else AddBookmarkRow(markers);
    }
    TMarkerListForm* list = region ? static_cast<TMarkerListForm*>(regionForm_) : bookmarkForm_;
    if (list && !list->Visible())
        RunCommand(region ? TCommandId::ActionOpenRegionList : TCommandId::ActionOpenBookmarkList);
}

void TMainForm::AddBookmarkRow(IAudioEditor2Markers& markers) {
    auto row = std::make_unique<TBookmark>();
    row->Name = markers.GetMarkerName();
    row->Position = static_cast<std::int32_t>(markers.GetMarkerPosition());
    row->TimeText = FormatMs(ToInt32(editor_->GetPosition().SamplesToMs(row->Position)));
    row->MarkerNumber = markers.GetCurrentMarkerNumber();
    if (bookmarkForm_) bookmarkForm_->AddRow(std::move(row));
}

void TMainForm::AddRegionRow(IAudioEditor2Markers& markers) {
    auto row = std::make_unique<TRegion>();
    row->Name = markers.GetMarkerName();
    const std::int64_t start = markers.GetMarkerPosition();
    const std::int64_t end = start + markers.GetMarkerLength();
    row->StartPos = static_cast<std::int32_t>(start);
    row->EndPos = static_cast<std::int32_t>(end);
    row->MarkerNumber = markers.GetCurrentMarkerNumber();
    row->FileName = ExtractFileName(FFileName);
    IAudioEditor2Position& pos = editor_->GetPosition();
    row->TimeText = Format(L"%s-%s", {FormatMs(ToInt32(pos.SamplesToMs(start))), FormatMs(ToInt32(pos.SamplesToMs(end)))});
    if (regionForm_) regionForm_->AddRow(std::move(row));
}

void TMainForm::ClearMarkerLists() {
    if (bookmarkForm_) bookmarkForm_->Clear();
    if (regionForm_) regionForm_->Clear();
}
