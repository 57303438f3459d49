/*
 * Lets tests drive and observe a user interface without a person at the screen. Script objects
 * answer dialogs from queues and record what was asked; the newest one is current, and each
 * restores its predecessor when destroyed, so they must be nested. The input functions post
 * messages and then pump the application's loop, so events have run by the time they return. The
 * capture functions copy windows or controls into 32-bit bitmaps.
 */
#include "platform/controls/testseams.h"

#include "platform/controls/forms.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------

namespace {
TDialogScript* g_dialogScript = nullptr;
TShellScript* g_shellScript = nullptr;

// The answer of the default button of a message box of these flags.
int DefaultAnswer(UINT flags) {
    static const std::vector<int> ok{IDOK}, okCancel{IDOK, IDCANCEL}, abortRetryIgnore{IDABORT, IDRETRY, IDIGNORE},
        yesNoCancel{IDYES, IDNO, IDCANCEL}, yesNo{IDYES, IDNO}, retryCancel{IDRETRY, IDCANCEL},
        cancelTryContinue{IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    const std::vector<int>* buttons = &ok;
    switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL: buttons = &okCancel; break;
        case MB_ABORTRETRYIGNORE: buttons = &abortRetryIgnore; break;
        case MB_YESNOCANCEL: buttons = &yesNoCancel; break;
        case MB_YESNO: buttons = &yesNo; break;
        case MB_RETRYCANCEL: buttons = &retryCancel; break;
        case MB_CANCELTRYCONTINUE: buttons = &cancelTryContinue; break;
        default: break;
    }
    // The default button is stored in steps of 0x100, so the shift gives its index: MB_YESNO with
    // MB_DEFBUTTON2 gives 1, hence IDNO. An index past the last button is cut to the last, so
    // MB_DEFBUTTON4 also gives IDNO there.
    std::size_t index = (flags & MB_DEFMASK) >> 8;
    return (*buttons)[std::min(index, buttons->size() - 1)];
}
}  // namespace

TDialogScript::TDialogScript() : outer_(g_dialogScript) { g_dialogScript = this; }

TDialogScript::~TDialogScript() { g_dialogScript = outer_; }

TDialogScript* TDialogScript::Current() { return g_dialogScript; }

// Answers are used up in the order they were queued. When none is left the box's default button
// answers, and the record is kept in both cases.
int TDialogScript::TakeMessageBox(TMessageBoxRecord record) {
    if (!messageAnswers_.empty()) {
        record.Answer = messageAnswers_.front();
        record.Scripted = true;
        messageAnswers_.pop_front();
    } else {
        record.Answer = DefaultAnswer(record.Flags);
    }
    messageBoxes_.push_back(record);
    return record.Answer;
}

TFileDialogAnswer TDialogScript::TakeFileDialog(TFileDialogRecord record) {
    fileDialogs_.push_back(std::move(record));
    // An empty queue acts like a cancelled dialog, though the question has been recorded already.
    if (fileAnswers_.empty()) return TFileDialogAnswer{false, {}, 0};
    TFileDialogAnswer answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return answer;
}

namespace {

// The next of answers, recorded with record; a question without one is
// cancelled.
template <class Record, class Value>
bool TakeAnswer(std::vector<Record>& records, Record record, std::deque<std::pair<bool, Value>>& answers,
                Value& value) {
    records.push_back(std::move(record));
    if (answers.empty()) return false;
    auto [ok, answer] = answers.front();
    answers.pop_front();
    // On a cancelled answer value keeps what the caller put in, yet the answer is used up.
    if (ok) value = answer;
    return ok;
}

}  // namespace

bool TDialogScript::TakeFolder(TFolderDialogRecord record, std::wstring& folder) {
    return TakeAnswer(folderDialogs_, std::move(record), folderAnswers_, folder);
}

bool TDialogScript::TakeColorDialog(TColorDialogRecord record, TColor& color) {
    return TakeAnswer(colorDialogs_, std::move(record), colorAnswers_, color);
}

bool TDialogScript::TakeFontDialog(TFontDialogRecord record, std::wstring& fontName) {
    return TakeAnswer(fontDialogs_, std::move(record), fontAnswers_, fontName);
}

TShellScript::TShellScript() : outer_(g_shellScript) { g_shellScript = this; }

TShellScript::~TShellScript() { g_shellScript = outer_; }

TShellScript* TShellScript::Current() { return g_shellScript; }

// ---------------------------------------------------------------------------
// Driving the loop
// ---------------------------------------------------------------------------

namespace {

constexpr UINT kRunCall = WM_APP + 0x2C1;

// A queue of calls and a hidden window whose messages trigger them. Each kRunCall message runs one
// call, in the order they were queued.
struct PostedCalls {
    std::deque<std::function<void()>> calls;
    HWND window = nullptr;

    static PostedCalls& Get() {
        // The object is never deleted, so it remains usable while other static objects are
        // destroyed at exit.
        static auto* posted = new PostedCalls;
        if (!posted->window)
            posted->window = AllocateHWnd([](TMessage& message) {
                PostedCalls& p = Get();
                if (message.Msg != kRunCall) {
                    message.Result = DefWindowProcW(p.window, message.Msg, message.WParam, message.LParam);
                    return;
                }
                if (p.calls.empty()) return;
                // The call leaves the queue before it runs. If it pumps messages itself, the next
                // message then finds the next call and not this one again.
                std::function<void()> call = std::move(p.calls.front());
                p.calls.pop_front();
                call();
            });
        return *posted;
    }
};

}  // namespace

void PostCall(std::function<void()> call) {
    PostedCalls& posted = PostedCalls::Get();
    // Queued before the message is posted, so the message finds its call waiting.
    posted.calls.push_back(std::move(call));
    PostMessageW(posted.window, kRunCall, 0, 0);
}

void PumpMessages() {
    Application->ProcessMessages();
    Application->RunIdle();
}

// The condition is tested before the time, so done is asked at least once even with a timeout of
// 0.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    DWORD start = GetTickCount();
    while (true) {
        PumpMessages();
        if (done()) return true;
        // The subtraction is unsigned and stays right when the tick counter wraps: from 0xFFFFFFF0
        // to 0x10 is 32 ms.
        if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
        // Sleeps until a message arrives, but at most 10 ms, because done may depend on something
        // that sends none.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// The point is relative to the control; -1, -1 stands for its centre, which is 50, 10 in a control
// of 100 by 20. A control without a window of its own is clicked through its parent's, with its
// position added.
void ClickControl(TControl* control, int x, int y) {
    if (x == -1 && y == -1) {
        x = control->Width() / 2;
        y = control->Height() / 2;
    }
    HWND window;
    POINT p{x, y};
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        window = windowed->Handle();
    } else {
        window = control->Parent()->Handle();
        p.x += control->Left();
        p.y += control->Top();
    }
    // As with the mouse itself, a disabled window's clicks go to the
    // enabled window beneath it.
    while (!IsWindowEnabled(window) && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) && GetParent(window)) {
        // The point is converted at each step up, so it stays on the same spot of the screen.
        MapWindowPoints(window, GetParent(window), &p, 1);
        window = GetParent(window);
    }
    LPARAM point = MAKELPARAM(p.x, p.y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(window, WM_LBUTTONUP, 0, point);
    PumpMessages();
}

// Posts a key press and release with the modifier keys of shift held down. Handlers read modifiers
// from the thread's keyboard state and not from the message, so that state is replaced until the
// messages have been processed.
void PressKey(WORD key, TShiftState shift, HWND window) {
    HWND target = window ? window : GetFocus();
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    std::memcpy(state, saved, sizeof(state));
    auto set = [&](int vk, bool down) { state[vk] = down ? 0x80 : 0; };
    set(VK_SHIFT, shift & ssShift);
    set(VK_LSHIFT, shift & ssShift);
    set(VK_CONTROL, shift & ssCtrl);
    set(VK_LCONTROL, shift & ssCtrl);
    set(VK_MENU, shift & ssAlt);
    set(VK_LMENU, shift & ssAlt);
    SetKeyboardState(state);
    bool alt = (shift & ssAlt) != 0;
    // Bits 16 to 23 carry the scan code and bit 0 a repeat count of 1. Bit 29 marks Alt; bits 30
    // and 31 mark a release. Scan code 0x1C without Alt gives 0x001C0001 for the press and
    // 0xC01C0001 for the release.
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    LPARAM down = 1 | scan | (alt ? (1 << 29) : 0);
    LPARAM up = down | (1 << 30) | (static_cast<LPARAM>(1) << 31);
    PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
    PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, up);
    Application->ProcessMessages();
    // Restored only after the loop has handled both messages, and before the idle work, which sees
    // the real keys again.
    SetKeyboardState(saved);
    Application->RunIdle();
}

// Sends characters without key presses, so key-down handlers do not run. A character outside the
// 16-bit range goes as two messages, one for each half.
void TypeText(const std::wstring& text, HWND window) {
    HWND target = window ? window : GetFocus();
    for (wchar_t c : text) PostMessageW(target, WM_CHAR, c, 1);
    PumpMessages();
}

// ---------------------------------------------------------------------------
// Captures
// ---------------------------------------------------------------------------

TColor TWindowCapture::Pixel(int x, int y) const {
    auto* row = static_cast<const std::uint32_t*>(Bitmap->ScanLine(y));
    std::uint32_t p = row[x];
    return MakeColor(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p));
}

namespace {

// A capture of window's size, not yet drawn.
TWindowCapture NewCapture(HWND window, TCaptureMethod method) {
    RECT r;
    GetWindowRect(window, &r);
    TWindowCapture capture;
    capture.Method = method;
    capture.Bitmap = std::make_unique<TBitmap>(r.right - r.left, r.bottom - r.top, pf32bit);
    return capture;
}

}  // namespace

// Copies what the screen shows in the window's rectangle, so a window lying over it is captured
// too.
TWindowCapture CaptureScreenOf(HWND window) {
    TWindowCapture capture = NewCapture(window, TCaptureMethod::Screen);
    RECT r;
    GetWindowRect(window, &r);
    // Pending painting is carried out first, in the window and its children, or the copy could
    // show old contents.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // What the windows drew reaches the screen when the thread waits
    // (Wine copies its windows' surfaces out then).
    GdiFlush();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    TWindowDC screen(nullptr);
    BitBlt(capture.Bitmap->Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, screen.Get(), r.left, r.top,
           SRCCOPY | CAPTUREBLT);
    GdiFlush();
    return capture;
}

// The library's own painting controls and forms are asked to draw into the bitmap, which works
// even when they are covered. Other windows, including those FindControl does not know, are copied
// from the screen.
TWindowCapture CaptureWindow(HWND window) {
    TWinControl* control = FindControl(window);
    bool paintsItself = dynamic_cast<TCustomControl*>(control) || dynamic_cast<TCustomForm*>(control);
    if (!paintsItself) return CaptureScreenOf(window);
    TWindowCapture capture = NewCapture(window, TCaptureMethod::Print);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(capture.Bitmap->Canvas()->Handle()),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    GdiFlush();
    return capture;
}

TWindowCapture CaptureControl(TControl* control) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) return CaptureWindow(windowed->Handle());
    TWindowCapture whole = CaptureWindow(control->Parent()->Handle());
    // The parent's window area, cut to the control's bounds.
    RECT windowRect;
    GetWindowRect(control->Parent()->Handle(), &windowRect);
    // The capture includes the parent's frame, so the offset is taken from the window's corner and
    // not its client area. A control at 110, 140 on the screen in a window at 100, 100 is cut out
    // from 10, 40.
    TPoint origin = control->ClientToScreen(TPoint{0, 0});
    TWindowCapture part;
    part.Method = whole.Method;
    part.Bitmap = std::make_unique<TBitmap>(control->Width(), control->Height(), pf32bit);
    BitBlt(part.Bitmap->Canvas()->Handle(), 0, 0, control->Width(), control->Height(),
           whole.Bitmap->Canvas()->Handle(), origin.x - windowRect.left, origin.y - windowRect.top, SRCCOPY);
    GdiFlush();
    return part;
}

// Builds the memory block of a file drop: a header, then the names, each ended by a null, and one
// more null to end the list. The names "a" and "bc" need 2 + 3 + 1 = 6 characters. The block is
// not freed here; DragFinish is the call that releases such a handle.
HDROP MakeDropHandle(const std::vector<std::wstring>& files, POINT point) {
    std::size_t chars = 1;
    for (const std::wstring& file : files) chars += file.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    if (!memory) OutOfMemoryError();
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The names are found by this offset from the start of the block, and fWide says that they are
    // 16-bit characters.
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = point;
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
    for (const std::wstring& file : files) {
        std::copy(file.begin(), file.end(), names);
        names += file.size();
        *names++ = L'\0';
    }
    *names = L'\0';
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}
