/*
 * Wraps the system date-time picker and hot-key field. While a window exists it holds the current
 * value, and the field is a cache; CreateWnd sends the field to the window and DestroyWnd reads it
 * back, so the value survives when a style change recreates the window. Date-times are numbers
 * with the day in the whole part and the time in the fraction. Hot keys are converted between the
 * control's packed word and TShortCut, and THotKey records by itself the few keys on which the
 * control would clear its value.
 */
#include "platform/controls/comctrls.h"

#include "platform/controls/forms.h"

#include <commctrl.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// TDateTimePicker
// ---------------------------------------------------------------------------

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner), dateTime_(Now()) {
    SetBounds(0, 0, 186, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

void TDateTimePicker::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, DATETIMEPICK_CLASSW);
    // The format is a window style fixed here, which is why SetKind and SetDateFormat recreate the
    // window. The date format has no effect on the time kind.
    if (kind_ == dtkTime)
        params.Style |= DTS_TIMEFORMAT;
    else
        params.Style |= dateFormat_ == dfLong ? DTS_LONGDATEFORMAT : DTS_SHORTDATEFORMAT;
}

void TDateTimePicker::CreateWnd() {
    TWinControl::CreateWnd();
    // A new window starts with the format of its style, so a custom one has to be sent again each
    // time.
    if (!format_.empty()) SendMessageW(Handle(), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format_.c_str()));
    SendDateTime();
}

void TDateTimePicker::DestroyWnd() {
    // Has to run before the inherited call, while the window can still be asked.
    dateTime_ = DateTime();
    TWinControl::DestroyWnd();
}

void TDateTimePicker::SendDateTime() {
    if (!HandleAllocated()) return;
    SYSTEMTIME st{};
    DateTimeToSystemTime(dateTime_, st);
    SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

TDateTime TDateTimePicker::DateTime() {
    if (!HandleAllocated()) return dateTime_;
    SYSTEMTIME st{};
    // If the control reports no valid date, the last known value is kept.
    if (SendMessageW(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
        dateTime_ = SystemTimeToDateTime(st);
    return dateTime_;
}

void TDateTimePicker::SetDateTime(TDateTime value) {
    dateTime_ = value;
    SendDateTime();
}

void TDateTimePicker::SetDate(TDateTime value) {
    TDateTime current = DateTime();
    // Takes the day from value and the time from the current setting; the integer casts cut off
    // the fraction. Setting 45000.75 over 44000.25 gives 45000.25.
    SetDateTime(static_cast<double>(static_cast<long long>(value)) + (current - static_cast<double>(static_cast<long long>(current))));
}

TDateTime TDateTimePicker::Time() {
    TDateTime current = DateTime();
    // Leaves the fraction of the day: 45000.25 gives 0.25, six in the morning.
    return current - static_cast<double>(static_cast<long long>(current));
}

void TDateTimePicker::SetTime(TDateTime value) {
    TDateTime current = DateTime();
    // The counterpart of SetDate: setting 0.5 over 45000.25 keeps the day and gives 45000.5.
    SetDateTime(static_cast<double>(static_cast<long long>(current)) + (value - static_cast<double>(static_cast<long long>(value))));
}

void TDateTimePicker::SetKind(TDateTimeKind value) {
    if (kind_ == value) return;
    kind_ = value;
    RecreateWnd();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat value) {
    if (dateFormat_ == value) return;
    dateFormat_ = value;
    RecreateWnd();
}

void TDateTimePicker::SetFormat(const std::wstring& value) {
    // Kept for CreateWnd even when there is a window. An empty format is sent as a null pointer,
    // which returns the control to the format of its style.
    format_ = value;
    if (HandleAllocated())
        SendMessageW(Handle(), DTM_SETFORMATW, 0, value.empty() ? 0 : reinterpret_cast<LPARAM>(format_.c_str()));
}

void TDateTimePicker::Dispatch(TMessage& message) {
    if (message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(message.LParam)->code == DTN_DATETIMECHANGE) {
        // Refreshes the cache before OnChange, so the handler sees the new value.
        dateTime_ = DateTime();
        if (OnChange) OnChange(this);
        return;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// THotKey
// ---------------------------------------------------------------------------

TShortCut HotKeyToShortCut(WORD hotKey) {
    // The low byte is the virtual key and the high byte holds the HOTKEYF_ flags. 0x064B is K with
    // flags 2 and 4, so it becomes Ctrl+Alt+K. HOTKEYF_EXT has no place in the result and is
    // dropped.
    TShortCut result = LOBYTE(hotKey);
    // Modifiers without a key make no shortcut.
    if (!result) return 0;
    BYTE modifiers = HIBYTE(hotKey);
    if (modifiers & HOTKEYF_SHIFT) result |= scShift;
    if (modifiers & HOTKEYF_CONTROL) result |= scCtrl;
    if (modifiers & HOTKEYF_ALT) result |= scAlt;
    return result;
}

// The reverse of HotKeyToShortCut, except that the extended-key flag is not restored. A shortcut
// of 0 gives 0, which empties the field.
WORD ShortCutToHotKey(TShortCut shortCut) {
    BYTE modifiers = 0;
    if (shortCut & scShift) modifiers |= HOTKEYF_SHIFT;
    if (shortCut & scCtrl) modifiers |= HOTKEYF_CONTROL;
    if (shortCut & scAlt) modifiers |= HOTKEYF_ALT;
    return MAKEWORD(static_cast<BYTE>(shortCut & 0xFF), modifiers);
}

THotKey::THotKey(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

void THotKey::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, HOTKEY_CLASSW);
    // Its border: sunken, or a plain line without Ctl3D (TWinControl).
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

namespace {

BYTE HotKeyModifiers(THKModifiers modifiers) {
    BYTE flags = 0;
    if (modifiers & hkShift) flags |= HOTKEYF_SHIFT;
    if (modifiers & hkCtrl) flags |= HOTKEYF_CONTROL;
    if (modifiers & hkAlt) flags |= HOTKEYF_ALT;
    if (modifiers & hkExt) flags |= HOTKEYF_EXT;
    return flags;
}

// The rule (HKCOMB_ value, the same bits as THKInvalidKey) of a combination
// of HOTKEYF_ flags.
unsigned CombinationOf(BYTE flags) {
    const bool shift = flags & HOTKEYF_SHIFT, ctrl = flags & HOTKEYF_CONTROL, alt = flags & HOTKEYF_ALT;
    // The larger combinations are tested first, because Ctrl+Shift would also pass the test for
    // Shift alone.
    if (shift && ctrl && alt) return HKCOMB_SCA;
    if (shift && ctrl) return HKCOMB_SC;
    if (shift && alt) return HKCOMB_SA;
    if (ctrl && alt) return HKCOMB_CA;
    if (shift) return HKCOMB_S;
    if (ctrl) return HKCOMB_C;
    if (alt) return HKCOMB_A;
    return HKCOMB_NONE;
}

// The keys the system control clears its value on (besides Tab and Enter,
// which are no keys of the control) and that a shortcut can name.
bool DroppedBySystemControl(WPARAM key) {
    return key == VK_SPACE || key == VK_DELETE || key == VK_ESCAPE || key == VK_BACK;
}

}  // namespace

void THotKey::CreateWnd() {
    TWinControl::CreateWnd();
    // The rules name the modifier combinations that are not allowed and the modifiers to use in
    // their place. They are sent only here, so changing either one recreates the window.
    SendMessageW(Handle(), HKM_SETRULES, invalidKeys_ & 0xFF, MAKELPARAM(HotKeyModifiers(modifiers_), 0));
    SendMessageW(Handle(), HKM_SETHOTKEY, ShortCutToHotKey(hotKey_), 0);
}

void THotKey::SetInvalidKeys(THKInvalidKeys value) {
    if (invalidKeys_ == value) return;
    invalidKeys_ = value;
    if (HandleAllocated()) RecreateWnd();
}

// Records a key in place of the system control. A negative GetKeyState means that the modifier is
// held down.
void THotKey::TakeKey(WORD key) {
    BYTE flags = 0;
    if (GetKeyState(VK_SHIFT) < 0) flags |= HOTKEYF_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) flags |= HOTKEYF_CONTROL;
    if (GetKeyState(VK_MENU) < 0) flags |= HOTKEYF_ALT;
    // A forbidden combination is replaced as a whole by modifiers_. If keys without modifiers are
    // invalid and modifiers_ is hkAlt, Delete alone is recorded as Alt+Delete. The extended flag
    // is masked out because a shortcut cannot hold it.
    if (invalidKeys_ & CombinationOf(flags)) flags = HotKeyModifiers(modifiers_) & ~HOTKEYF_EXT;
    SetHotKey(HotKeyToShortCut(MAKEWORD(static_cast<BYTE>(key), flags)));
    if (OnChange) OnChange(this);
}

void THotKey::DestroyWnd() {
    // Reads the value while the window still exists.
    hotKey_ = HotKey();
    TWinControl::DestroyWnd();
}

TShortCut THotKey::HotKey() {
    if (HandleAllocated()) hotKey_ = HotKeyToShortCut(static_cast<WORD>(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0)));
    return hotKey_;
}

void THotKey::SetHotKey(TShortCut value) {
    hotKey_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), HKM_SETHOTKEY, ShortCutToHotKey(value), 0);
}

void THotKey::SetModifiers(THKModifiers value) {
    if (modifiers_ == value) return;
    modifiers_ = value;
    RecreateWnd();
}

void THotKey::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            if (HIWORD(message.WParam) == EN_CHANGE) {
                // Updates the cache before OnChange runs.
                hotKey_ = HotKey();
                if (OnChange) OnChange(this);
            }
            return;
        case CM_WANTSPECIALKEY:
            // Every key combination is a value to record (Esc too, rather
            // than Cancel); Tab still moves on and Enter presses the
            // default button.
            message.Result = message.WParam == VK_TAB || message.WParam == VK_RETURN ? 0 : 1;
            return;
        case WM_KEYDOWN:
        // With Alt held, keys arrive as WM_SYSKEYDOWN, so both messages are needed to catch
        // Alt+Delete as well as Delete.
        case WM_SYSKEYDOWN:
            if (DroppedBySystemControl(message.WParam)) {
                TakeKey(static_cast<WORD>(message.WParam));
                message.Result = 0;
                // Returning here keeps the key from the system control, which would clear the
                // value just recorded.
                return;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            // The control records keys, not characters (Wine's would take
            // the character of Ctrl+K for a key of its own).
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}
