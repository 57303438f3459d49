/*
 * Gives the dialogs a common look, position, help and error box, and builds their controls. A form
 * gets its design font while it is constructed, and FixDialogFont later swaps that font by name.
 * Help requests go through one shared hook, which takes the place of the viewer while it is set.
 */
#include "audioops/dialogutils.h"

#include "appmodel/funcs.h"
#include "appmodel/htmlhelp_decl.h"
#include "platform/rtl/stringlist.h"

namespace {
// Made on first use, so it is ready however early it is called. It starts empty, which means the
// real viewer.
THelpHook& HelpHook() {
    static THelpHook hook;
    return hook;
}
}  // namespace

void CenterOnOwner(TCustomForm* dialog, TControl* owner) {
    if (!owner) return;
    // An owner at 100 with height 400 puts a dialog of height 300 at 150; a dialog of height 600
    // goes to 0, above its owner. Without an owner the dialog stays where it is.
    dialog->SetTop(owner->Top() + (owner->Height() - dialog->Height()) / 2);
    dialog->SetLeft(owner->Left() + (owner->Width() - dialog->Width()) / 2);
}

void SetDesignFont(TCustomForm* form) {
    form->Font()->SetName(L"Tahoma");
    form->Font()->SetSize(8);
}

void MakeFixedDialog(TCustomForm* form, const std::wstring& caption, int clientWidth, int clientHeight) {
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons(biSystemMenu);
    form->SetCaption(caption);
    SetDesignFont(form);
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(clientHeight);
}

void FixDialogFont(TCustomForm* form) {
    // The name must match the one in SetDesignFont, or the design font would not be found.
    ReplaceFontName(form, L"Tahoma", Screen->HintFont()->Name());
}

void ShowHelpTopic(TWinControl* dialog, const std::wstring& topic) {
    // Asking for Handle could create the window, so a dialog without one gives a null owner.
    HWND owner = dialog && dialog->HandleAllocated() ? dialog->Handle() : nullptr;
    std::wstring target = HelpTopicTarget(topic);
    if (HelpHook())
        HelpHook()(owner, target, 0);
    else
        ShowHtmlHelp(owner, target, 0, 0);
}

// An empty hook brings the real viewer back.
void SetHelpHook(THelpHook hook) { HelpHook() = std::move(hook); }

void ShowErrorMessage(const std::wstring& text) {
    Application->MessageBox(text, Application->Title(), MB_OK | MB_ICONERROR);
}

TAction* PlaceAction(TComponent* owner, TActionList* list, const wchar_t* name, const wchar_t* caption,
                     TNotifyEvent execute) {
    auto* action = new TAction(owner);
    action->SetName(name);
    action->SetCaption(caption);
    action->SetActionList(list);
    action->OnExecute = std::move(execute);
    return action;
}

TLabel* PlaceLabel(TComponent* owner, TWinControl* parent, const std::wstring& caption, int left, int top) {
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    return label;
}

TButton* PlaceButton(TComponent* owner, TWinControl* parent, const std::wstring& caption, int left, int top,
                     TModalResult modalResult, int width, int height) {
    auto* button = Place<TButton>(owner, parent, left, top, width, height);
    button->SetCaption(caption);
    button->SetModalResult(modalResult);
    return button;
}

TComboBox* PlaceList(TComponent* owner, TWinControl* parent, std::initializer_list<const wchar_t*> items,
                     int left, int top, int width) {
    auto* list = Place<TComboBox>(owner, parent, left, top, width, 21);
    // This style allows only a choice from the items, no typed text.
    list->SetStyle(csDropDownList);
    for (const wchar_t* item : items) list->Items()->Add(item);
    return list;
}
