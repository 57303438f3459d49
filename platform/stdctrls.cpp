/*
 * Implements standard controls: a label that paints itself, and buttons, check boxes, radio
 * buttons, group boxes, edits, memos, combo boxes, list boxes and scroll bars that wrap a native
 * window. CreateParams picks the window class and styles, CreateWnd pushes stored fields into the
 * new window, and setters send a message or recreate the window when a style has to change. Native
 * notifications arrive in Dispatch as CN_ messages and end in methods such as Click, Change or
 * Toggle. While no window exists the fields hold the state, so many accessors test HandleAllocated
 * first.
 */
#include "platform/stdctrls.h"

#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/scopeguard.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TControlItems
// ---------------------------------------------------------------------------

int TControlItems::Add(const std::wstring& s) { return AddObject(s, nullptr); }

// Adds to the list first, because the list decides the position, and then mirrors the row at the
// index it returned. If the count did not grow, no string was added, so the window must not get a
// row either; otherwise the rows and the list would drift apart.
int TControlItems::AddObject(const std::wstring& s, TObject* object) {
    int before = Count();
    int index = TStringList::AddObject(s, object);
    if (Count() > before) side_->WindowInsert(index, s);
    return index;
}

void TControlItems::Insert(int index, const std::wstring& s) { InsertObject(index, s, nullptr); }

// The list changes before the window, so if the list call throws, the window has not been touched
// and both still agree.
void TControlItems::InsertObject(int index, const std::wstring& s, TObject* object) {
    TStringList::InsertObject(index, s, object);
    side_->WindowInsert(index, s);
}

// Besides removing the row, WindowDelete lets the control forget a stored selection that pointed
// at this index.
void TControlItems::Delete(int index) {
    TStringList::Delete(index);
    side_->WindowDelete(index);
}

void TControlItems::Clear() {
    TStringList::Clear();
    side_->WindowClear();
}

// Swaps in the list, then replaces the two rows in the window by delete and insert. Each pair
// leaves the row count as it was, so the second index is still right after the first pair.
// Exchanging 1 and 3 in A B C D gives A D C B in the list; the window goes A C D, A D C D, A D C,
// A D C B.
void TControlItems::Exchange(int index1, int index2) {
    TStringList::Exchange(index1, index2);
    for (int index : {std::min(index1, index2), std::max(index1, index2)}) {
        side_->WindowDelete(index);
        side_->WindowInsert(index, Strings(index));
    }
}

// Replaces the row by delete and insert at the same index, which leaves the rows after it in
// place. The delete also resets a stored item index equal to this one.
void TControlItems::Put(int index, const std::wstring& s) {
    TStringList::Put(index, s);
    side_->WindowDelete(index);
    side_->WindowInsert(index, s);
}

// ---------------------------------------------------------------------------
// TCustomLabel
// ---------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    SetControlStyle(ControlStyle() | csReplicatable);
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Invalidate();
}

// Wrapping changes the measured width and height, so the size is worked out again before the
// repaint.
void TCustomLabel::SetWordWrap(bool value) {
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    AdjustSize();
    Invalidate();
}

// csOpaque has to follow this flag: Paint fills the background just when transparent_ is false,
// and an opaque control promises to cover its whole area.
void TCustomLabel::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    if (value)
        SetControlStyle(ControlStyle() & ~csOpaque);
    else
        SetControlStyle(ControlStyle() | csOpaque);
    Invalidate();
}

// Showing or hiding the mark changes the text's width, since a prefix & takes no room of its own,
// so an auto-sized label is measured again.
void TCustomLabel::SetShowAccelChar(bool value) {
    if (showAccelChar_ == value) return;
    showAccelChar_ = value;
    AdjustSize();
    Invalidate();
}

// Holds a plain pointer to a control the label does not own. The free notification is what clears
// it when that control goes away, so it is dropped for the old control and requested for the new
// one; null just clears the link.
void TCustomLabel::SetFocusControl(TWinControl* value) {
    if (focusControl_ == value) return;
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = value;
    if (focusControl_) focusControl_->FreeNotification(this);
}

// Clears the pointer when the linked control is removed, so a later accelerator key does not reach
// a destroyed object.
void TCustomLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

// Shared by Paint and AdjustSize, so that the text is measured with the same wrapping and prefix
// rules it is drawn with.
UINT TCustomLabel::TextFlags() const {
    UINT flags = DT_EXPANDTABS;
    flags |= wordWrap_ ? DT_WORDBREAK : 0;
    flags |= alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    return flags;
}

// Fills the background unless transparent, finds the vertical start of the text for the layout,
// then draws it. The layout is done by moving the top of the rectangle, because the flags in use
// set just the horizontal alignment.
void TCustomLabel::Paint() {
    TCanvas* canvas = Canvas();
    TRect client = ClientRect();
    if (!transparent_) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(client);
    }
    // The clear brush keeps the text output from filling behind the letters, which matters for a
    // transparent label.
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(Font());
    std::wstring text = Caption();
    TRect r = client;
    if (layout_ != tlTop) {
        // The measuring call writes its result into the rectangle, so it works on a copy and
        // client keeps the full area for the offset.
        TRect measure = client;
        std::wstring copy = text;
        canvas->TextRect(measure, copy, TextFlags() | DT_CALCRECT);
        int height = measure.bottom - measure.top;
        // With a client height of 50 and a text height of 20, centered text starts 15 below the
        // top and bottom text 30 below it.
        int offset = layout_ == tlCenter ? (client.bottom - client.top - height) / 2 : client.bottom - client.top - height;
        r.top += offset;
    }
    // Has to come after SetFont, which would put the label's own color back.
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
    canvas->TextRect(r, text, TextFlags());
}

// Fits the bounds to the caption when auto-sizing is on. It measures on a desktop canvas, so it
// needs neither a parent nor a paint cycle. Nothing happens during loading, when the caption, font
// and bounds may still be incomplete.
void TCustomLabel::AdjustSize() {
    if (!AutoSize() || (ComponentState() & csLoading)) return;
    TDesktopCanvas canvas;
    canvas.SetFont(Font());
    std::wstring text = Caption();
    // An empty caption (or a lone accelerator mark) still takes a line.
    if (text.empty() || (showAccelChar_ && text == L"&")) text += L' ';
    // A wrapping label keeps its present width as the limit and grows in height. Otherwise the
    // width starts at 0 and the measuring call widens it to the text.
    TRect r{0, 0, wordWrap_ ? Width() : 0, 0};
    canvas.TextRect(r, text, TextFlags() | DT_CALCRECT);
    int width = r.right - r.left, height = r.bottom - r.top;
    // Keeps the edge or middle that the text is aligned to in place while the width changes. With
    // left 100, width 65 and a new width of 40, right alignment moves left to 125, so the right
    // edge stays at 165; centering gives 100 + 25 / 2 = 112.
    int left = Left();
    if (alignment_ == taRightJustify) left = Left() + Width() - width;
    if (alignment_ == taCenter) left = Left() + (Width() - width) / 2;
    SetBounds(left, Top(), width, height);
}

// An accelerator in the label's caption moves the focus to the linked control, since a label
// cannot take the focus itself. Result 1 marks the key as used; with no match the result is left
// alone so that the search can go on.
void TCustomLabel::Dispatch(TMessage& message) {
    if (message.Msg == CM_DIALOGCHAR) {
        if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(static_cast<wchar_t>(message.WParam), Caption()) &&
            focusControl_->CanFocus()) {
            focusControl_->SetFocus();
            message.Result = 1;
        }
        return;
    }
    TGraphicControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TCustomButton
// ---------------------------------------------------------------------------

TCustomButton::TCustomButton(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TCustomButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    // The style comes from active_, not default_, so a recreated window keeps the look that the
    // focus gave it.
    params.Style |= active_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

// Changes the look of a live window without recreating it; TRUE asks for a redraw. Without a
// window nothing is lost, as CreateParams reads active_ later.
void TCustomButton::SetButtonStyle(bool isDefault) {
    if (HandleAllocated())
        SendMessageW(Handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// default_ is the setting, active_ is whether Enter presses this button right now. A focused
// button is active; a default button is active as long as the focus is not on another button. A
// null focus fails the cast and so counts as not being on a button.
void TCustomButton::SetDefault(bool value) {
    if (default_ == value) return;
    default_ = value;
    TCustomForm* form = GetParentForm(this);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    active_ = focused == this || (default_ && !dynamic_cast<TCustomButton*>(focused));
    SetButtonStyle(active_);
}

// The form gets the modal result before the inherited click runs, so code called from there sees
// it and can still replace it.
void TCustomButton::Click() {
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TWinControl::Click();
}

void TCustomButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
        // The native button reports a click to its parent, and it comes back here as CN_COMMAND.
        // Other notification codes are swallowed.
        case CN_COMMAND:
            if (HIWORD(message.WParam) == BN_CLICKED) Click();
            return;
        // Enter presses the active button and Escape the cancel button, but not together with
        // Shift, Ctrl or Alt. Result is set to 1 just when the key was used, so other controls can
        // still be asked.
        case CM_DIALOGKEY: {
            auto key = message.WParam;
            bool mine = (key == VK_RETURN && active_) || (key == VK_ESCAPE && cancel_);
            if (mine && KeyDataToShiftState(message.LParam) == 0 && CanFocus()) {
                Click();
                message.Result = 1;
            }
            return;
        }
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus()) {
                Click();
                message.Result = 1;
            }
            return;
        // Applies the same rule as SetDefault each time the focus moves. With the focus in an edit
        // the default button is active; when it goes to another button, that one becomes active
        // and this one gives up the look. The native style is touched on a real change alone,
        // which avoids needless redraws.
        case CM_FOCUSCHANGED: {
            auto* focused = reinterpret_cast<TWinControl*>(message.LParam);
            bool active = focused == this || (default_ && !dynamic_cast<TCustomButton*>(focused));
            if (active != active_) {
                active_ = active;
                SetButtonStyle(active_);
            }
            return;
        }
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TCustomCheckBox, TRadioButton, TCustomGroupBox
// ---------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TCustomCheckBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    // BS_3STATE is not one of the automatic styles: the native control reports clicks but leaves
    // its mark alone. The mark changes through SetState, which keeps state_ the one source of
    // truth.
    params.Style |= BS_3STATE;
    if (alignment_ == taLeftJustify) params.Style |= BS_LEFTTEXT;
}

// A new window starts unchecked, so the stored state is sent to it. The value goes out
// unconverted, so the values of TCheckBoxState have to match the native BST_ codes.
void TCustomCheckBox::CreateWnd() {
    TWinControl::CreateWnd();
    SendMessageW(Handle(), BM_SETCHECK, state_, 0);
}

// The side of the text is a creation style here, so the window is rebuilt, and CreateWnd restores
// the mark.
void TCustomCheckBox::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    RecreateWnd();
}

// Stores the state, updates the mark and then calls Click, so a click handler sees the new state.
// Setting it from code counts as a click too; setting the same value again does nothing.
void TCustomCheckBox::SetState(TCheckBoxState value) {
    if (state_ == value) return;
    state_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, state_, 0);
    Click();
}

// Picks the next state for a user action. With allowGrayed_ the cycle is unchecked, grayed,
// checked, unchecked; without it, unchecked and checked alternate. A grayed box goes to checked in
// both cases.
void TCustomCheckBox::Toggle() {
    switch (state_) {
        case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
        case cbChecked: SetState(cbUnchecked); break;
        case cbGrayed: SetState(cbChecked); break;
    }
}

void TCustomCheckBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            if (HIWORD(message.WParam) == BN_CLICKED) Toggle();
            return;
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus()) {
                SetFocus();
                Toggle();
                message.Result = 1;
            }
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

// Sets no tab stop here: SetChecked gives it to the button that becomes checked, so Tab enters a
// group at its current choice.
TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 113, 17);
    SetColor(clBtnFace);
}

void TRadioButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    // The non-automatic style leaves both the mark and the clearing of the other buttons to
    // SetChecked.
    params.Style |= BS_RADIOBUTTON;
    if (alignment_ == taLeftJustify) params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateWnd() {
    TWinControl::CreateWnd();
    SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    RecreateWnd();
}

// Checking a button unchecks the other radio buttons with the same parent, so the parent is what
// forms a group. The nested calls pass false and leave at the early return, so they neither loop
// back nor call Click; the button that became checked is the one that reports a click. The tab
// stop moves along with the mark.
void TRadioButton::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    SetTabStop(value);
    if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!value) return;
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    // Comes last, when the siblings are already cleared, so a handler sees the group in its final
    // state.
    Click();
}

void TRadioButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            if (HIWORD(message.WParam) == BN_CLICKED) SetChecked(true);
            if (HIWORD(message.WParam) == BN_DOUBLECLICKED) DblClick();
            return;
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus()) {
                SetFocus();
                SetChecked(true);
                message.Result = 1;
            }
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TWinControl(owner) {
    // csAcceptsControls is what makes this a container for other controls.
    SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 185, 105);
    SetColor(clBtnFace);
}

void TCustomGroupBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    params.Style |= BS_GROUPBOX;
}

// Reserves room for the caption line and the frame before child controls are laid out. With a text
// height of 13, a rectangle of 185 by 105 at the origin becomes left 2, top 15, right 183, bottom
// 103.
void TCustomGroupBox::AdjustClientRect(TRect& rect) {
    TDesktopCanvas canvas;
    canvas.SetFont(Font());
    rect.top += canvas.TextHeight(L"0");
    InflateRect(&rect, -2, -2);
}

void TCustomGroupBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        // The caption's accelerator moves the focus to the first control found inside the box. The
        // key counts as used even if there is none. A character that does not match goes on to the
        // base class, unlike in the button classes above, which return.
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus()) {
                if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
                message.Result = 1;
                return;
            }
            break;
        case WM_NCHITTEST:
            // The system's group box lets the mouse through; this one is a
            // container that takes it.
            message.Result = HTCLIENT;
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TCustomEdit
// ---------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    // csFixedHeight ties the height to a single line of text; the memo takes it out again.
    SetControlStyle(csClickEvents | csSetCaption | csDoubleClicks | csFixedHeight);
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

// Translates the fields into creation styles. hideSelection_ is inverted, because the native style
// asks to keep the selection visible without the focus.
void TCustomEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"EDIT");
    params.Style |= ES_AUTOHSCROLL;
    if (numbersOnly_) params.Style |= ES_NUMBER;
    if (readOnly_) params.Style |= ES_READONLY;
    if (!hideSelection_) params.Style |= ES_NOHIDESEL;
    if (charCase_ == ecUpperCase) params.Style |= ES_UPPERCASE;
    if (charCase_ == ecLowerCase) params.Style |= ES_LOWERCASE;
    if (passwordChar_) params.Style |= ES_PASSWORD;
    if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Brings a new window up to date with the stored state; it also runs after each RecreateWnd. The
// modified flag is sent after the inherited call, so that it has the last word over what creation
// did to the flag.
void TCustomEdit::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    SendMessageW(window, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    if (passwordChar_) SendMessageW(window, EM_SETPASSWORDCHAR, passwordChar_, 0);
    SendMessageW(window, EM_SETMODIFY, modified_, 0);
    // A start of -1 means that no selection is waiting. Once applied it is reset, so a later
    // recreation does not bring back an old selection.
    if (pendingSelStart_ >= 0) {
        SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(pendingSelStart_),
                     static_cast<LPARAM>(pendingSelStart_ + pendingSelLength_));
        pendingSelStart_ = -1;
    }
}

// Negative values become 0, which the native edit takes as its own largest limit rather than as no
// input at all.
void TCustomEdit::SetMaxLength(int value) {
    maxLength_ = std::max(value, 0);
    if (HandleAllocated()) SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

// The native edit looks at ES_NUMBER while it runs, so changing the style bits is enough and the
// text and selection survive.
void TCustomEdit::SetNumbersOnly(bool value) {
    if (numbersOnly_ == value) return;
    numbersOnly_ = value;
    if (!HandleAllocated()) return;
    LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    SetWindowLongPtrW(Handle(), GWL_STYLE, value ? (style | ES_NUMBER) : (style & ~static_cast<LONG_PTR>(ES_NUMBER)));
}

void TCustomEdit::SetReadOnly(bool value) {
    if (readOnly_ == value) return;
    readOnly_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, value, 0);
}

// ES_PASSWORD is set at creation, so turning masking on or off needs a new window; CreateWnd then
// sends the character.
void TCustomEdit::SetPasswordChar(wchar_t value) {
    if (passwordChar_ == value) return;
    passwordChar_ = value;
    RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
    if (charCase_ == value) return;
    charCase_ = value;
    RecreateWnd();
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool value) {
    if (hideSelection_ == value) return;
    hideSelection_ = value;
    RecreateWnd();
}

// With a window the native flag counts, because typing sets it without passing through this class.
// The field is just the value for times without a window.
bool TCustomEdit::Modified() {
    return HandleAllocated() ? SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0 : modified_;
}

void TCustomEdit::SetModified(bool value) {
    modified_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), EM_SETMODIFY, value, 0);
}

// Reads the window if there is one. Otherwise it gives the waiting start, with the -1 marker shown
// as 0.
int TCustomEdit::SelStart() {
    if (!HandleAllocated()) return std::max(pendingSelStart_, 0);
    DWORD start = 0, end = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
}

// Puts the caret at value and drops the selected length, with or without a window. A caller that
// wants a range therefore sets the start first and the length second.
void TCustomEdit::SetSelStart(int value) {
    if (!HandleAllocated()) {
        pendingSelStart_ = value;
        pendingSelLength_ = 0;
        return;
    }
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(value), static_cast<LPARAM>(value));
}

int TCustomEdit::SelLength() {
    if (!HandleAllocated()) return pendingSelLength_;
    DWORD start = 0, end = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

// Extends the selection from the current start: a start of 3 and a length of 4 select from 3 up to
// 7. Without a window a missing start becomes 0, since CreateWnd ignores the length while the
// start is negative.
void TCustomEdit::SetSelLength(int value) {
    if (!HandleAllocated()) {
        pendingSelLength_ = value;
        if (pendingSelStart_ < 0) pendingSelStart_ = 0;
        return;
    }
    int start = SelStart();
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + value));
}

// Cuts the selection out of the full text. Both values are clamped, because a selection stored
// before the window exists can lie beyond the text: with 5 characters, start 4 and length 10 give
// just the last one, and start 9 gives an empty string.
std::wstring TCustomEdit::SelText() {
    std::wstring text = Text();
    int start = std::clamp(SelStart(), 0, static_cast<int>(text.size()));
    int length = std::clamp(SelLength(), 0, static_cast<int>(text.size()) - start);
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

// Works through the native window alone; there is no stored form of this change. TRUE makes the
// replacement something the user can undo, and with no selection the text goes in at the caret.
void TCustomEdit::SetSelText(const std::wstring& value) {
    SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
}

void TCustomEdit::SelectAll() {
    if (HandleAllocated()) {
        // The range 0 to -1 is the native way to say the whole text.
        SendMessageW(Handle(), EM_SETSEL, 0, -1);
        return;
    }
    pendingSelStart_ = 0;
    pendingSelLength_ = static_cast<int>(Text().size());
}

void TCustomEdit::ClearSelection() { SetSelText(L""); }

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

// Selects the text when the focus arrives by keyboard or code. With the left button down the click
// is about to place the caret, so the selection is left alone, and so is that of a multi-line
// edit.
void TCustomEdit::DoEnter() {
    if (autoSelect_ && !(ControlState() & csLButtonDown) && HandleAllocated() &&
        !(GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_MULTILINE))
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            // Setting the initial text during window creation can also raise EN_CHANGE; the
            // csCreating test keeps that from looking like an edit.
            if (HIWORD(message.WParam) == EN_CHANGE && !(ControlState() & csCreating)) Change();
            return;
        case CN_CTLCOLORSTATIC:
            // A read-only or disabled edit keeps its own background.
            TWinControl::Dispatch(message);
            return;
        // Last chance to read the flag: it is saved before the base class handles the destruction,
        // and CreateWnd gives it to the next window. Without this, recreating the window would
        // lose it.
        case WM_NCDESTROY:
            if (HandleAllocated()) modified_ = SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0;
            break;
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TCustomMemo
// ---------------------------------------------------------------------------

// The memo's text by lines: every change rewrites the text.
class TCustomMemo::TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TCustomMemo* memo) : memo_(memo) {}

    // An index equal to the line count is valid and appends. The code after the check relies on
    // Error throwing, since it uses the index at once; the same holds for the other methods here.
    void Insert(int index, const std::wstring& s) override {
        std::vector<std::wstring> lines = Split();
        if (index < 0 || index > static_cast<int>(lines.size())) Error(SListIndexError, index);
        lines.insert(lines.begin() + index, s);
        Join(lines);
    }
    // Here the index has to name an existing line, so on an empty memo each index is an error.
    void Delete(int index) override {
        std::vector<std::wstring> lines = Split();
        if (index < 0 || index >= static_cast<int>(lines.size())) Error(SListIndexError, index);
        lines.erase(lines.begin() + index);
        Join(lines);
    }
    void Clear() override { memo_->SetText(L""); }
    void SetText(const std::wstring& text) override { memo_->SetText(text); }

protected:
    // Splits the current text on each call, so the answer includes what the user has typed since
    // the last one.
    std::wstring Get(int index) const override {
        std::vector<std::wstring> lines = Split();
        if (index < 0 || index >= static_cast<int>(lines.size())) Error(SListIndexError, index);
        return lines[static_cast<std::size_t>(index)];
    }
    int GetCount() const override { return static_cast<int>(Split().size()); }
    void Put(int index, const std::wstring& s) override {
        std::vector<std::wstring> lines = Split();
        if (index < 0 || index >= static_cast<int>(lines.size())) Error(SListIndexError, index);
        lines[static_cast<std::size_t>(index)] = s;
        Join(lines);
    }

private:
    // Lines end with CR LF; a last line without one counts, an empty text
    // has none.
    std::vector<std::wstring> Split() const {
        // Takes a fresh copy of the memo's text; no lines are cached, so there is nothing to keep
        // in step with the window.
        std::wstring text = memo_->Text();
        std::vector<std::wstring> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(L"\r\n", start);
            if (end == std::wstring::npos) {
                lines.push_back(text.substr(start));
                break;
            }
            lines.push_back(text.substr(start, end - start));
            // Skips both characters of the line end.
            start = end + 2;
        }
        return lines;
    }
    // Ends every line with CR LF, the last one too, so an empty last line survives the next Split.
    // Inserting x at 1 into "a\r\nb" gives "a\r\nx\r\nb\r\n". A line that itself contains CR LF
    // comes back as several lines.
    void Join(const std::vector<std::wstring>& lines) {
        std::wstring text;
        for (const std::wstring& line : lines) text += line + L"\r\n";
        memo_->SetText(text);
    }
    // Not owned: the memo holds this object in lines_, so it outlives it.
    TCustomMemo* memo_;
};

// Runs after the edit's constructor and overrides what that has set: the height is free, the area
// larger and entering the memo does not select the text.
TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<TMemoStrings>(this)) {
    SetControlStyle(ControlStyle() & ~csFixedHeight);
    SetBounds(0, 0, 185, 89);
    SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

// Builds on the edit's styles. The edit has already added ES_AUTOHSCROLL, and that style is what
// stops wrapping, so it is taken out for a wrapping memo. A horizontal scroll bar wins over
// wordWrap_: with both set, long lines scroll.
void TCustomMemo::CreateParams(TCreateParams& params) {
    TCustomEdit::CreateParams(params);
    params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
    if (wantReturns_) params.Style |= ES_WANTRETURN;
    bool horizontal = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    if (wordWrap_ && !horizontal) params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    if (horizontal) params.Style |= WS_HSCROLL;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
    if (scrollBars_ == value) return;
    scrollBars_ = value;
    RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool value) {
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    RecreateWnd();
}

// Lets the native edit say which keys it wants, then corrects the answer. Tab is claimed according
// to wantTabs_, and without wantReturns_ the claim on all keys is withdrawn, so that Enter can
// reach the form's default button.
void TCustomMemo::Dispatch(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE) {
        TCustomEdit::Dispatch(message);
        if (wantTabs_)
            message.Result |= DLGC_WANTTAB;
        else
            message.Result &= ~DLGC_WANTTAB;
        if (!wantReturns_) message.Result &= ~DLGC_WANTALLKEYS;
        return;
    }
    TCustomEdit::Dispatch(message);
}

// ---------------------------------------------------------------------------
// Owner drawing of list items
// ---------------------------------------------------------------------------

namespace {

// Translates the system's item state bits one by one, so several can be set at once; bits not
// listed here are dropped.
TOwnerDrawState DrawState(UINT itemState) {
    TOwnerDrawState state = 0;
    if (itemState & ODS_SELECTED) state |= odSelected;
    if (itemState & ODS_GRAYED) state |= odGrayed;
    if (itemState & ODS_DISABLED) state |= odDisabled;
    if (itemState & ODS_CHECKED) state |= odChecked;
    if (itemState & ODS_FOCUS) state |= odFocused;
    if (itemState & ODS_DEFAULT) state |= odDefault;
    if (itemState & ODS_COMBOBOXEDIT) state |= odComboBoxEdit;
    return state;
}

// Draws an item on canvas (set to the item's DC) by draw.
void DrawListItem(TCanvas* canvas, TFont* font, TColor color, const DRAWITEMSTRUCT& draw,
                  const std::function<void(int, TRect, TOwnerDrawState)>& drawItem) {
    // Saved before the canvas selects anything into the system's DC, so that RestoreDC can hand it
    // back unchanged.
    int saved = SaveDC(draw.hDC);
    canvas->SetHandle(draw.hDC);
    canvas->SetFont(font);
    TOwnerDrawState state = DrawState(draw.itemState);
    canvas->Brush()->SetColor(state & odSelected ? clHighlight : color);
    if (state & odSelected) canvas->Font()->SetColor(clHighlightText);
    // Runs when the function is left, even if drawItem throws. The canvas lets go of the DC first,
    // and then the DC gets its old state back; the canvas must not keep a DC that belongs to the
    // system.
    const TScopeGuard release([&] {
        canvas->SetHandle(nullptr);
        RestoreDC(draw.hDC, saved);
    });
    // For an empty control the system passes an item ID of -1 as an unsigned number; the cast
    // makes it -1 again, and the default DrawItem then fills the background without text.
    drawItem(static_cast<int>(draw.itemID), draw.rcItem, state);
    // Drawn after the item so that its fill does not cover the frame. The edit part of a combo box
    // is left out.
    if ((state & odFocused) && !(state & odComboBoxEdit)) DrawFocusRect(draw.hDC, &draw.rcItem);
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomComboBox
// ---------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TControlItems>(static_cast<TControlItems::TWindowSide*>(this))), canvas_(std::make_unique<TControlCanvas>()) {
    // items_ gets a pointer to this control's window side, which is how changes to the list reach
    // the native rows.
    SetControlStyle(csCaptureMouse | csSetCaption | csDoubleClicks | csFixedHeight);
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    canvas_->SetControl(this);
}

TCustomComboBox::~TCustomComboBox() = default;

// Chooses the native style for each combo style. Both owner-drawn styles keep CBS_HASSTRINGS, so
// the native control stores the text itself and the same insert messages work for all styles.
void TCustomComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"COMBOBOX");
    params.Style |= WS_VSCROLL;
    switch (style_) {
        case csDropDown: params.Style |= CBS_DROPDOWN | CBS_AUTOHSCROLL; break;
        case csSimple: params.Style |= CBS_SIMPLE | CBS_AUTOHSCROLL; break;
        case csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
        case csOwnerDrawFixed: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS; break;
        case csOwnerDrawVariable: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS; break;
    }
    // The window's height includes the list that drops down.
    if (style_ != csSimple) params.Height = Height() + dropDownCount_ * itemHeight_ + 2;
}

// Fills the new window from items_, which survives without a window. CB_INSERTSTRING puts each row
// at the given index, so the rows keep the list's order. The selection comes after the rows, as it
// needs them to exist.
void TCustomComboBox::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    for (int i = 0; i < items_->Count(); ++i)
        SendMessageW(window, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(items_->Strings(i).c_str()));
    if (maxLength_) SendMessageW(window, CB_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    SendMessageW(window, CB_SETMINVISIBLE, static_cast<WPARAM>(dropDownCount_), 0);
    if (style_ == csOwnerDrawFixed) SendMessageW(window, CB_SETITEMHEIGHT, 0, itemHeight_);
    if (itemIndex_ >= 0) SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

// Reads the selection while the window can still answer, so that CreateWnd can restore it. The
// canvas gives up its handle before the window goes.
void TCustomComboBox::DestroyWnd() {
    itemIndex_ = ItemIndex();
    canvas_->FreeHandle();
    TWinControl::DestroyWnd();
}

// Called by items_ after each insertion. Without a window there is nothing to do, because
// CreateWnd adds the rows from the list.
void TCustomComboBox::WindowInsert(int index, const std::wstring& text) {
    if (HandleAllocated())
        SendMessageW(Handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomComboBox::WindowDelete(int index) {
    if (HandleAllocated()) SendMessageW(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    // The remembered item is gone, so the stored index must not go on to name whatever row moves
    // into its place.
    if (itemIndex_ == index) itemIndex_ = -1;
}

void TCustomComboBox::WindowClear() {
    if (HandleAllocated()) SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    itemIndex_ = -1;
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    if (style_ == value) return;
    style_ = value;
    RecreateWnd();
}

int TCustomComboBox::ItemIndex() {
    return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)) : itemIndex_;
}

// An index outside the list becomes -1, which clears the selection in the native control as well.
void TCustomComboBox::SetItemIndex(int value) {
    if (value < -1 || value >= items_->Count()) value = -1;
    itemIndex_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

// The list sorts itself, and recreating the window fills the rows again in the new order.
void TCustomComboBox::SetSorted(bool value) {
    if (Sorted() == value) return;
    items_->SetSorted(value);
    RecreateWnd();
}

void TCustomComboBox::SetMaxLength(int value) {
    maxLength_ = std::max(value, 0);
    if (HandleAllocated()) SendMessageW(Handle(), CB_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

bool TCustomComboBox::DroppedDown() {
    return HandleAllocated() && SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool value) {
    if (HandleAllocated()) SendMessageW(Handle(), CB_SHOWDROPDOWN, value, 0);
}

// Zero and negative heights are ignored. A live window is told in the fixed owner-drawn style; the
// variable style asks through CN_MEASUREITEM.
void TCustomComboBox::SetItemHeight(int value) {
    if (value <= 0) return;
    itemHeight_ = value;
    if (HandleAllocated() && style_ == csOwnerDrawFixed) SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, value);
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

// A selection from the list counts as a change unless OnSelect is set; then that handler runs in
// place of OnChange.
void TCustomComboBox::Select() {
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

// An OnDrawItem handler takes over completely, background included. The default relies on
// DrawListItem having set the brush and font colors for the item's state.
void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    canvas_->FillRect(rect);
    if (index >= 0 && index < items_->Count()) canvas_->TextOut(rect.left + 2, rect.top, items_->Strings(index));
}

void TCustomComboBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            switch (HIWORD(message.WParam)) {
                case CBN_SELCHANGE:
                    Click();
                    Select();
                    break;
                case CBN_EDITCHANGE: Change(); break;
                case CBN_DROPDOWN:
                    if (OnDropDown) OnDropDown(this);
                    break;
                case CBN_CLOSEUP:
                    if (OnCloseUp) OnCloseUp(this);
                    break;
                default: break;
            }
            return;
        // Lends the system's DC to canvas_ for one item; DrawItem and its handler draw on that
        // canvas.
        case CN_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
            DrawListItem(canvas_.get(), Font(), Color(), *draw,
                         [this](int index, TRect rect, TOwnerDrawState state) { DrawItem(index, rect, state); });
            message.Result = TRUE;
            return;
        }
        case CN_MEASUREITEM:
            reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam)->itemHeight = static_cast<UINT>(itemHeight_);
            message.Result = TRUE;
            return;
        case CM_CANCELMODE:
            // A press elsewhere closes the open list.
            if (reinterpret_cast<TControl*>(message.LParam) != this && HandleAllocated())
                SendMessageW(Handle(), CB_SHOWDROPDOWN, FALSE, 0);
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TCustomListBox
// ---------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TControlItems>(static_cast<TControlItems::TWindowSide*>(this))), canvas_(std::make_unique<TControlCanvas>()) {
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    canvas_->SetControl(this);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"LISTBOX");
    // LBS_NOTIFY is needed for the selection and double-click notifications that Dispatch handles.
    // LBS_NOINTEGRALHEIGHT keeps the height that was set instead of rounding it to whole rows.
    params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (multiSelect_) params.Style |= LBS_EXTENDEDSEL;
    if (style_ == lbOwnerDrawFixed) params.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    if (style_ == lbOwnerDrawVariable) params.Style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Refills the rows from items_, then restores the selection. A multi-select list has separate
// selected rows and a caret, so both are sent; a single-select list needs just its current row.
void TCustomListBox::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    for (int i = 0; i < items_->Count(); ++i)
        SendMessageW(window, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(items_->Strings(i).c_str()));
    if (style_ == lbOwnerDrawFixed) SendMessageW(window, LB_SETITEMHEIGHT, 0, itemHeight_);
    if (multiSelect_) {
        for (int index : selection_) SendMessageW(window, LB_SETSEL, TRUE, index);
        if (itemIndex_ >= 0) SendMessageW(window, LB_SETCARETINDEX, static_cast<WPARAM>(itemIndex_), FALSE);
    } else if (itemIndex_ >= 0) {
        SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
    }
    // selection_ is for times without a window. From here on the window knows the selection, and a
    // kept copy would grow stale.
    selection_.clear();
}

// Moves the selection from the window back into the fields before the window goes. Selected still
// asks the window at this point, so the loop has to run before the inherited call.
void TCustomListBox::DestroyWnd() {
    itemIndex_ = ItemIndex();
    selection_.clear();
    if (multiSelect_)
        for (int i = 0; i < items_->Count(); ++i)
            if (Selected(i)) selection_.push_back(i);
    canvas_->FreeHandle();
    TWinControl::DestroyWnd();
}

void TCustomListBox::WindowInsert(int index, const std::wstring& text) {
    if (HandleAllocated())
        SendMessageW(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

// Drops the deleted row from the stored selection as well, since the index no longer names that
// item.
void TCustomListBox::WindowDelete(int index) {
    if (HandleAllocated()) SendMessageW(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    if (itemIndex_ == index) itemIndex_ = -1;
    std::erase(selection_, index);
}

void TCustomListBox::WindowClear() {
    if (HandleAllocated()) SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    itemIndex_ = -1;
    selection_.clear();
}

// In a multi-select list this is the row with the caret, which need not be a selected one.
int TCustomListBox::ItemIndex() {
    if (!HandleAllocated()) return itemIndex_;
    return static_cast<int>(SendMessageW(Handle(), multiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(int value) {
    if (value < -1 || value >= items_->Count()) value = -1;
    itemIndex_ = value;
    // Without a window the value replaces the stored selection, so that both Selected and
    // ItemIndex answer with it.
    if (!HandleAllocated()) {
        selection_.clear();
        if (value >= 0) selection_.push_back(value);
        return;
    }
    if (multiSelect_) {
        // The index -1 clears all rows, so the new item ends up as the one selected row.
        SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
        if (value >= 0) {
            SendMessageW(Handle(), LB_SETSEL, TRUE, value);
            SendMessageW(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(value), FALSE);
        }
    } else {
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(value), 0);
    }
}

void TCustomListBox::SetMultiSelect(bool value) {
    if (multiSelect_ == value) return;
    multiSelect_ = value;
    RecreateWnd();
}

bool TCustomListBox::Selected(int index) {
    if (index < 0 || index >= items_->Count()) throw EListError(SListIndexError, {index});
    if (!HandleAllocated()) return std::find(selection_.begin(), selection_.end(), index) != selection_.end();
    // The native call gives a negative value on error, so a plain test against zero would take an
    // error for a selected row.
    return SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void TCustomListBox::SetSelected(int index, bool value) {
    if (index < 0 || index >= items_->Count()) throw EListError(SListIndexError, {index});
    if (!HandleAllocated()) {
        // Erasing first keeps the index from being stored twice, which SelCount would count
        // double.
        std::erase(selection_, index);
        if (value) selection_.push_back(index);
        // In a single-select list the current item follows the selection: selecting 3 makes it 3,
        // deselecting 3 then makes it -1, and deselecting 5 leaves 3 alone.
        if (!multiSelect_) itemIndex_ = value ? index : (itemIndex_ == index ? -1 : itemIndex_);
        return;
    }
    if (multiSelect_)
        SendMessageW(Handle(), LB_SETSEL, value, index);
    else if (value)
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    else if (ItemIndex() == index)
        SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// A single-select list has no native count, so the current index decides between 0 and 1.
int TCustomListBox::SelCount() {
    if (!multiSelect_) return ItemIndex() >= 0 ? 1 : 0;
    if (!HandleAllocated()) return static_cast<int>(selection_.size());
    return static_cast<int>(SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0));
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
    if (style_ == value) return;
    style_ = value;
    RecreateWnd();
}

void TCustomListBox::SetItemHeight(int value) {
    if (value <= 0) return;
    itemHeight_ = value;
    if (HandleAllocated() && style_ == lbOwnerDrawFixed) {
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, value);
        // The rows have moved, so what is on the screen no longer fits.
        Invalidate();
    }
}

void TCustomListBox::SetSorted(bool value) {
    if (Sorted() == value) return;
    items_->SetSorted(value);
    RecreateWnd();
}

int TCustomListBox::TopIndex() {
    return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)) : 0;
}

void TCustomListBox::SetTopIndex(int value) {
    if (HandleAllocated()) SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(value), 0);
}

// Turns a point in client coordinates into an item index. Where there is no item, the answer is -1
// with existing set, and the item count, the place for appending, when the native index lies
// beyond the list.
int TCustomListBox::ItemAtPos(TPoint pos, bool existing) {
    LRESULT r = SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(pos.x, pos.y));
    int index = LOWORD(r);
    bool outside = HIWORD(r) != 0;
    if (index >= items_->Count()) return existing ? -1 : items_->Count();
    // The native call names the nearest row even for a point outside, so with existing set the
    // row's rectangle has to contain the point. Without it the nearest row is good enough.
    if (outside && existing) {
        TRect r2 = ItemRect(index);
        if (!PtInRect(&r2, pos)) return -1;
    }
    return index;
}

TRect TCustomListBox::ItemRect(int index) {
    RECT r{};
    SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    canvas_->FillRect(rect);
    if (index >= 0 && index < items_->Count()) canvas_->TextOut(rect.left + 2, rect.top, items_->Strings(index));
}

void TCustomListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            switch (HIWORD(message.WParam)) {
                case LBN_SELCHANGE: Click(); break;
                case LBN_DBLCLK: DblClick(); break;
                default: break;
            }
            return;
        case CN_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
            DrawListItem(canvas_.get(), Font(), Color(), *draw,
                         [this](int index, TRect rect, TOwnerDrawState state) { DrawItem(index, rect, state); });
            message.Result = TRUE;
            return;
        }
        case CN_MEASUREITEM:
            reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam)->itemHeight = static_cast<UINT>(itemHeight_);
            message.Result = TRUE;
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TScrollBar
// ---------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(csFramed | csDoubleClicks);
    SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TScrollBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"SCROLLBAR");
    params.Style |= kind_ == sbHorizontal ? SBS_HORZ : SBS_VERT;
}

void TScrollBar::CreateWnd() {
    TWinControl::CreateWnd();
    UpdateWindow();
}

void TScrollBar::SetKind(TScrollBarKind value) {
    if (kind_ == value) return;
    kind_ = value;
    // Swaps width and height, so a bar of 121 by 17 becomes 17 by 121 when turned. While loading,
    // the stored bounds already fit the kind, and a swap would spoil them.
    if (!(ComponentState() & csLoading)) SetBounds(Left(), Top(), Height(), Width());
    RecreateWnd();
}

// Checks and stores position and range together, so the three agree at all times. A range with max
// below min throws before any field changes; a position outside is clamped.
void TScrollBar::SetParams(int position, int min, int max) {
    if (max < min) throw EInvalidOperation(L"Scrollbar property out of range");
    // The thumb covers pageSize_ units, so the last position lies before max: with 0 to 100 and a
    // page of 10 it is 91, and a request for 95 becomes 91. A page size of 0 allows max itself.
    int last = pageSize_ > 0 ? std::max(min, max - pageSize_ + 1) : max;
    position = std::clamp(position, min, last);
    bool moved = position != position_;
    if (min == min_ && max == max_ && !moved) return;
    min_ = min;
    max_ = max;
    position_ = position;
    // The fields and the native bar are up to date before Change runs, so a handler can read them
    // or set a new position. A new range alone does not count as a change.
    UpdateWindow();
    if (moved) Change();
}

// A page may cover at most the whole range, 101 units for 0 to 100; other values are ignored.
// SetParams clamps the position again for the larger thumb. It returns early if the position still
// fits, so the native bar is updated here as well.
void TScrollBar::SetPageSize(int value) {
    if (pageSize_ == value || value < 0 || value > max_ - min_ + 1) return;
    pageSize_ = value;
    SetParams(position_, min_, max_);
    UpdateWindow();
}

// Sends range, page and position in one call, so the native bar does not pass through a mixed
// state. Before the window exists it does nothing, and CreateWnd calls it again.
void TScrollBar::UpdateWindow() {
    if (!HandleAllocated()) return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMin = min_;
    info.nMax = max_;
    info.nPage = static_cast<UINT>(pageSize_);
    info.nPos = position_;
    SetScrollInfo(Handle(), SB_CTL, &info, TRUE);
}

void TScrollBar::Change() {
    if (OnChange) OnChange(this);
}

// scrollPos is a reference: the handler can change where the bar is about to go.
void TScrollBar::Scroll(TScrollCode scrollCode, int& scrollPos) {
    if (OnScroll) OnScroll(this, scrollCode, scrollPos);
}

// The native bar just reports what the user did; the new position is worked out here and set
// afterwards. Requests not listed, such as the end of a scroll, keep the position and are reported
// as scEndScroll.
void TScrollBar::Dispatch(TMessage& message) {
    if (message.Msg == CN_HSCROLL || message.Msg == CN_VSCROLL) {
        int pos = position_;
        TScrollCode code = scEndScroll;
        switch (LOWORD(message.WParam)) {
            case SB_LINEUP: code = scLineUp; pos -= smallChange_; break;
            case SB_LINEDOWN: code = scLineDown; pos += smallChange_; break;
            case SB_PAGEUP: code = scPageUp; pos -= largeChange_; break;
            case SB_PAGEDOWN: code = scPageDown; pos += largeChange_; break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK: {
                code = LOWORD(message.WParam) == SB_THUMBTRACK ? scTrack : scPosition;
                // The 32-bit position (the message carries only 16 bits).
                SCROLLINFO info{};
                info.cbSize = sizeof(info);
                info.fMask = SIF_TRACKPOS;
                GetScrollInfo(Handle(), SB_CTL, &info);
                pos = info.nTrackPos;
                break;
            }
            case SB_TOP: code = scTop; pos = min_; break;
            case SB_BOTTOM: code = scBottom; pos = max_; break;
            default: break;
        }
        int last = pageSize_ > 0 ? std::max(min_, max_ - pageSize_ + 1) : max_;
        // Catches steps past either end: a page up of 10 from 5 gives -5 and becomes 0 when min_
        // is 0. SB_BOTTOM also relies on it, as max_ is beyond the last position when the page is
        // larger than 1.
        pos = std::clamp(pos, min_, last);
        // The handler sees the clamped position before it takes effect, and SetPosition uses what
        // the handler leaves in pos.
        Scroll(code, pos);
        SetPosition(pos);
        return;
    }
    TWinControl::Dispatch(message);
}
