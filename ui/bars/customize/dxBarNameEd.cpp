/*
 * Builds the name dialog in code and runs it modally. dxBarEditName makes the form, puts the
 * starting name into the edit and copies the text back only when the modal result is mrOk. While
 * the dialog is open, the edit's change handler keeps OK disabled on empty text, and the close
 * query turns down a toolbar caption that another toolbar already has.
 */
#include "ui/bars/customize/dxBarNameEd.h"

#include "platform/controls/stdctrls.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/manager/model/dxBars.h"

#include <memory>

namespace {

// The same mode number means different things per kind: mode 1 gives the rename caption for
// nkToolbar but the insert caption for nkCategory. Any other nonzero mode falls through to rename.
std::wstring NameCaption(int kind, int mode) {
    if (kind == nkToolbar) return GetResString(mode == 0 ? dxSBAR_TOOLBARADD : dxSBAR_TOOLBARRENAME);
    if (mode == 0) return GetResString(dxSBAR_CATEGORYADD);
    return GetResString(mode == 1 ? dxSBAR_CATEGORYINSERT : dxSBAR_CATEGORYRENAME);
}

}  // namespace

TdxBarNameEd::TdxBarNameEd(int nameKind, int mode, TdxBarManager* barManager, TdxBar* bar)
    : TForm(nullptr), nameKind_(nameKind), barManager_(barManager), bar_(bar) {
    TLoadingBracket loading(this);
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    SetClientWidth(266);
    SetClientHeight(87);
    LName = new TLabel(this);
    LName->SetName(L"LName");
    LName->SetParent(this);
    LName->SetBounds(8, 8, 250, 13);
    EName = new TEdit(this);
    EName->SetName(L"EName");
    EName->SetParent(this);
    EName->SetBounds(8, 24, 251, 21);
    LName->SetFocusControl(EName);
    BOK = new TButton(this);
    BOK->SetName(L"BOK");
    BOK->SetParent(this);
    BOK->SetBounds(104, 56, 75, 23);
    BOK->SetDefault(true);
    BOK->SetModalResult(mrOk);
    BCancel = new TButton(this);
    BCancel->SetName(L"BCancel");
    BCancel->SetParent(this);
    BCancel->SetBounds(184, 56, 75, 23);
    BCancel->SetCancel(true);
    BCancel->SetModalResult(mrCancel);
    loading.Finish();

    SetCaption(NameCaption(nameKind, mode));
    LName->SetCaption(GetResString(nameKind == nkToolbar ? dxSBAR_TOOLBARNAME : dxSBAR_CATEGORYNAME));
    BOK->SetCaption(GetResString(dxSBAR_OK));
    BCancel->SetCaption(GetResString(dxSBAR_CANCEL));
    EName->OnChange = [this](TObject*) { BOK->SetEnabled(!EName->Text().empty()); };
    OnCloseQuery = [this](TObject*, bool& canClose) { CloseQueryHandler(canClose); };
    SetActiveControl(EName);
}

void TdxBarNameEd::CloseQueryHandler(bool& canClose) {
    // Only an OK on a toolbar name with a manager to search is checked; Cancel and category names
    // close without a lookup.
    if (ModalResult() != mrOk || nameKind_ != nkToolbar || !barManager_) return;
    const std::wstring name = EName->Text();
    TdxBar* existing = barManager_->FindBarByCaption(name);
    // When renaming, bar_ is the toolbar itself, so OK with its caption unchanged passes.
    if (existing && existing != bar_) {
        dxBarShowMessage(Format(GetResString(dxSBAR_TOOLBAREXISTS), {name}), MB_ICONERROR);
        canClose = false;
        EName->SetFocus();
    }
}

bool dxBarEditName(std::wstring& name, int kind, int mode, TdxBarManager* barManager, TdxBar* bar) {
    std::unique_ptr<TdxBarNameEd> dialog(TCustomForm::Make<TdxBarNameEd>(kind, mode, barManager, bar));
    if (barManager) dxBarAssignManagerFont(dialog.get(), barManager);
    dialog->EName->SetText(name);
    // Sets the button's starting state directly, so it does not depend on SetText running
    // OnChange.
    dialog->BOK->SetEnabled(!name.empty());
    if (dialog->ShowModal() != mrOk) return false;
    name = dialog->EName->Text();
    return true;
}
