/*
 * Wraps the system's EDIT window class as a single-line edit and, built on it, a multi-line memo
 * whose text can also be handled as a list of lines. Settings live in fields that CreateParams and
 * CreateWnd apply to a new window; setters then either message the live window or recreate it when
 * the style is needed at creation. Selection and the modified flag are read from the window while
 * it exists and from fields otherwise. The memo's line list keeps no copy: it splits the text on
 * reading and writes the whole text back on a change.
 */
#include "platform/controls/stdctrls.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TCustomEdit
// ---------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(csClickEvents | csSetCaption | csDoubleClicks | csFixedHeight);
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

void TCustomEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"EDIT");
    // The memo inherits this bit and clears it again when it has to wrap.
    params.Style |= ES_AUTOHSCROLL;
    if (numbersOnly_) params.Style |= ES_NUMBER;
    if (readOnly_) params.Style |= ES_READONLY;
    if (!hideSelection_) params.Style |= ES_NOHIDESEL;
    if (charCase_ == ecUpperCase) params.Style |= ES_UPPERCASE;
    if (charCase_ == ecLowerCase) params.Style |= ES_LOWERCASE;
    if (passwordChar_) params.Style |= ES_PASSWORD;
    if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    // A limit of 0 asks the system for its own largest size, so 0 means no limit of ours.
    SendMessageW(window, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    if (passwordChar_) SendMessageW(window, EM_SETPASSWORDCHAR, passwordChar_, 0);
    // Gives the new window the flag that Dispatch saved from the old one, or that SetModified
    // stored while there was none.
    SendMessageW(window, EM_SETMODIFY, modified_, 0);
    // A selection chosen before the window existed is applied now. Start 3 and length 2 are sent
    // as the range 3 to 5.
    if (pendingSelStart_ >= 0) {
        SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(pendingSelStart_),
                     static_cast<LPARAM>(pendingSelStart_ + pendingSelLength_));
        // -1 means nothing is waiting, so a later recreation does not apply this selection again.
        pendingSelStart_ = -1;
    }
}

void TCustomEdit::SetMaxLength(int value) {
    maxLength_ = std::max(value, 0);
    if (HandleAllocated()) SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

void TCustomEdit::SetNumbersOnly(bool value) {
    if (numbersOnly_ == value) return;
    numbersOnly_ = value;
    if (!HandleAllocated()) return;
    LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    // ES_NUMBER may be changed on a live window, so text, selection and undo survive; the other
    // style bits are kept.
    SetWindowLongPtrW(Handle(), GWL_STYLE, value ? (style | ES_NUMBER) : (style & ~static_cast<LONG_PTR>(ES_NUMBER)));
}

void TCustomEdit::SetReadOnly(bool value) {
    if (readOnly_ == value) return;
    readOnly_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, value, 0);
}

void TCustomEdit::SetPasswordChar(wchar_t value) {
    if (passwordChar_ == value) return;
    passwordChar_ = value;
    // The style is chosen in CreateParams, so it takes a new window to switch ES_PASSWORD on or
    // off.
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

bool TCustomEdit::Modified() {
    return HandleAllocated() ? SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0 : modified_;
}

void TCustomEdit::SetModified(bool value) {
    modified_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), EM_SETMODIFY, value, 0);
}

int TCustomEdit::SelStart() {
    // The -1 for nothing waiting is reported as position 0.
    if (!HandleAllocated()) return std::max(pendingSelStart_, 0);
    DWORD start = 0, end = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
}

// Also drops the selection length, with or without a window, so callers must set the start first
// and the length after it.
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

void TCustomEdit::SetSelLength(int value) {
    if (!HandleAllocated()) {
        pendingSelLength_ = value;
        // A length given without a start selects from 0; left at -1, CreateWnd would ignore it.
        if (pendingSelStart_ < 0) pendingSelStart_ = 0;
        return;
    }
    int start = SelStart();
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + value));
}

std::wstring TCustomEdit::SelText() {
    std::wstring text = Text();
    // Waiting values are not checked against the text when stored, so they are cut to fit here.
    // For "hello" with start 3 and length 9, the length becomes 2 and the result is "lo".
    int start = std::clamp(SelStart(), 0, static_cast<int>(text.size()));
    int length = std::clamp(SelLength(), 0, static_cast<int>(text.size()) - start);
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

void TCustomEdit::SetSelText(const std::wstring& value) {
    // TRUE lets the user undo the replacement. With nothing selected, the text is inserted at the
    // caret.
    SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
}

void TCustomEdit::SelectAll() {
    if (HandleAllocated()) {
        // An end of -1 stands for the end of the text.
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

void TCustomEdit::DoEnter() {
    // Selects all when the focus comes by keyboard or code. With the left button down the click is
    // about to place the caret, so the selection is left to it. Multi-line edits are told apart by
    // the live window's style.
    if (autoSelect_ && !(ControlState() & csLButtonDown) && HandleAllocated() &&
        !(GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_MULTILINE))
        SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            // Changes reported while the control is being created come from its set-up, not from
            // an edit, and do not reach OnChange.
            if (HIWORD(message.WParam) == EN_CHANGE && !(ControlState() & csCreating)) Change();
            return;
        case CN_CTLCOLORSTATIC:
            // A read-only or disabled edit keeps its own background.
            TWinControl::Dispatch(message);
            return;
        case WM_NCDESTROY:
            // Last chance to read the flag: it must happen before the inherited handling, after
            // which the window is gone.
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
    // Only stores the pointer, which matters because the memo is still under construction when it
    // passes itself in. The memo owns this list through lines_, so the pointer needs no release.
    explicit TMemoStrings(TCustomMemo* memo) : memo_(memo) {}

    void Insert(int index, const std::wstring& s) override {
        std::vector<std::wstring> lines = Split();
        // An index equal to the line count is allowed and appends; Delete, Get and Put need an
        // existing line.
        if (index < 0 || index > static_cast<int>(lines.size())) Error(SListIndexError, index);
        lines.insert(lines.begin() + index, s);
        Join(lines);
    }
    void Delete(int index) override {
        std::vector<std::wstring> lines = Split();
        if (index < 0 || index >= static_cast<int>(lines.size())) Error(SListIndexError, index);
        lines.erase(lines.begin() + index);
        Join(lines);
    }
    void Clear() override { memo_->SetText(L""); }
    void SetText(const std::wstring& text) override { memo_->SetText(text); }

protected:
    std::wstring Get(int index) const override {
        // The whole text is split for one line, and GetCount does the same, so a loop over a long
        // memo is costly. Copy the lines first if many are needed.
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
        std::wstring text = memo_->Text();
        std::vector<std::wstring> lines;
        std::size_t start = 0;
        // "a" CR LF "b" gives two lines, "a" CR LF gives one, and "a" CR LF CR LF gives "a" and an
        // empty line.
        while (start < text.size()) {
            std::size_t end = text.find(L"\r\n", start);
            if (end == std::wstring::npos) {
                lines.push_back(text.substr(start));
                break;
            }
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    void Join(const std::vector<std::wstring>& lines) {
        std::wstring text;
        // The last line gets an ending too, which Split does not count as a further line. A string
        // that itself holds CR LF comes back as several lines.
        for (const std::wstring& line : lines) text += line + L"\r\n";
        memo_->SetText(text);
    }
    TCustomMemo* memo_;
};

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<TMemoStrings>(this)) {
    // Height is free here, unlike in the single-line edit.
    SetControlStyle(ControlStyle() & ~csFixedHeight);
    SetBounds(0, 0, 185, 89);
    SetAutoSelect(false);
}

// Defined here, where TMemoStrings is complete, because the unique_ptr needs the full type to
// delete it.
TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& params) {
    TCustomEdit::CreateParams(params);
    params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
    if (wantReturns_) params.Style |= ES_WANTRETURN;
    bool horizontal = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    // An edit wraps only without ES_AUTOHSCROLL. A horizontal scroll bar takes precedence, so
    // wordWrap_ then has no effect.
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

void TCustomMemo::Dispatch(TMessage& message) {
    if (message.Msg == WM_GETDLGCODE) {
        // The inherited answer comes first, as the bits below are adjusted in its result.
        TCustomEdit::Dispatch(message);
        if (wantTabs_)
            message.Result |= DLGC_WANTTAB;
        else
            message.Result &= ~DLGC_WANTTAB;
        // Esc is the form's (its Cancel button's), as a multi-line edit of
        // the system gives it to its dialog.
        if (!wantReturns_ || message.WParam == VK_ESCAPE) message.Result &= ~DLGC_WANTALLKEYS;
        return;
    }
    TCustomEdit::Dispatch(message);
}
