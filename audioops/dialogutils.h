// What every dialog of the application shares: the placement over its owner,
// the font fix-up when shown, the Help buttons' topics, the error message
// box, and a few builders that keep the forms' construction short.
#pragma once

#include "platform/controls/actnlist.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

#include <windows.h>

#include <functional>
#include <string>

// Top := owner Top + (owner Height - dialog Height) div 2, Left likewise.
void CenterOnOwner(TCustomForm* dialog, TControl* owner);

// The designed look of the dialogs: Tahoma 8 on the form, so that the
// controls (which take their parent's font) show it until the show handler
// puts the screen's hint font in its place (FixDialogFont).
void SetDesignFont(TCustomForm* form);
// The fixed-size dialog frame with only a close box, the design font and
// the given client size.
void MakeFixedDialog(TCustomForm* form, const std::wstring& caption, int clientWidth, int clientHeight);
// ReplaceFontName(form, "Tahoma", the screen's hint font name); auto-sized
// labels follow their new font.
void FixDialogFont(TCustomForm* form);

// Opens topic of the compiled help beside the program for a dialog's Help
// button: "<program>.chm::/<topic in lower case>.htm", display-topic
// command, owned by the dialog's window.
void ShowHelpTopic(TWinControl* dialog, const std::wstring& topic);

// A test's stand-in for the help viewer: while set, ShowHelpTopic hands the
// owner window, the help target and the command to it instead.
using THelpHook = std::function<void(HWND owner, const std::wstring& target, int command)>;
void SetHelpHook(THelpHook hook);

// A message box with the application title as caption, an OK button and
// the error icon.
void ShowErrorMessage(const std::wstring& text);

// Builders: a control of class T owned by owner, placed on parent.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, int left, int top, int width, int height) {
    T* control = new T(owner);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}
// An action of owner in list, with its name, caption and handler.
TAction* PlaceAction(TComponent* owner, TActionList* list, const wchar_t* name, const wchar_t* caption,
                     TNotifyEvent execute);
// A label at (left, top), sized to its caption.
TLabel* PlaceLabel(TComponent* owner, TWinControl* parent, const std::wstring& caption, int left, int top);
// A push button; modalResult is what it ends a modal dialog with.
TButton* PlaceButton(TComponent* owner, TWinControl* parent, const std::wstring& caption, int left, int top,
                     TModalResult modalResult, int width = 75, int height = 25);
// A drop-down list holding items.
TComboBox* PlaceList(TComponent* owner, TWinControl* parent, std::initializer_list<const wchar_t*> items,
                     int left, int top, int width);
