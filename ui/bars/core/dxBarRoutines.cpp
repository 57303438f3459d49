/*
 * Answers questions about windows, input and themes for the bars, mostly by asking Windows afresh
 * on each call. What it does keep is a few flags, the pattern brush and the user32 binding; the
 * last two read as nil until their create or bind routine has run, and again after their release.
 * Several window lookups climb with GetParent, which answers the owner for a popup window: those
 * that test IsChildStyleWindow stop at the top-level window, while dxBarIsWindowBelow goes on
 * through owners. The theme helpers share one pattern, in which a missing theme or a failed query
 * falls back to a system colour or an empty size.
 */
#include "ui/bars/core/dxBarRoutines.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/screeninfodc.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"

#include <mmsystem.h>
#include <vssym32.h>

#include <algorithm>
#include <cmath>
#include <memory>

bool dxBarFinalizing = false;
bool dxBarApplicationActive = true;
bool dxBarLosingActivation = false;
bool dxBarCaptionButtonCaptured = false;
TdxBarMenuKeyReleaseProc dxBarMenuKeyReleaseProc = nullptr;
int dxBarScreenBitsPerPixel = 0;

namespace {

TBrushHandle g_barHalftoneBrush;
// Empty until dxBarBindFadeEntry runs, and while it is empty dxBarSetLayeredWindowAttributes
// answers nil.
std::unique_ptr<TRuntimeLibrary> g_barUser32;

// Nil both for a window without a control and for a control that is not a form, so callers need a
// single test.
TCustomForm* BarFormOfWindow(HWND wnd) { return wnd ? dynamic_cast<TCustomForm*>(FindControl(wnd)) : nullptr; }

// Dispatches the waiting messages of first..last. GetMessage answers a
// WM_QUIT whatever the range, and takes it out of the queue: it is posted
// again, and the loop ends. A message stopAt answers true for stays in the
// queue, with those after it.
void BarDispatchWaitingMessages(UINT first, UINT last, bool (*stopAt)(const MSG&) = nullptr) {
    MSG msg;
    // Peeking without removal comes first for two reasons: GetMessageW would block on an empty
    // queue, and stopAt must see a message while it is still queued.
    while (PeekMessageW(&msg, nullptr, first, last, PM_NOREMOVE)) {
        if (stopAt && stopAt(msg)) return;
        const BOOL got = GetMessageW(&msg, nullptr, first, last);
        if (got == -1) return;
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchMessageW(&msg);
    }
}

COLORREF BarThemeColor(HTHEME theme, int part, int state, int property, bool& found) {
    COLORREF color = 0;
    // The found flag is needed because a failed query leaves color at 0, which is also a valid
    // black.
    found = theme && SUCCEEDED(dxUxTheme::GetThemeColor(theme, part, state, property, &color));
    return color;
}

TSize BarThemePartTrueSize(TdxThemedObjectType type, int part, int state) {
    TSize size{0, 0};
    if (HTHEME theme = OpenCachedTheme(type))
        if (FAILED(dxUxTheme::GetThemePartSize(theme, nullptr, part, state, nullptr, TS_TRUE, &size))) size = {0, 0};
    return size;
}

}  // namespace

// ---------------------------------------------------------------------------
// Process-wide state
// ---------------------------------------------------------------------------

void dxBarReadScreenDepth() { dxBarScreenBitsPerPixel = ScreenBitsPerPixel(); }

HBRUSH dxBarHalftoneBrush() { return g_barHalftoneBrush.Get(); }

void dxBarCreateHalftoneBrush() {
    // A brush built this late could be left behind after dxBarDeleteHalftoneBrush has run.
    if (dxBarFinalizing) return;
    // The pattern bitmaps are cached by the colours they are given: the
    // system colours go in resolved, so that a change of them makes a new
    // pattern.
    TBitmap* pattern = AllocPatternBitmap(ColorToRGB(clBtnFace), ColorToRGB(clBtnHighlight));
    g_barHalftoneBrush.Reset();
    // The pattern bitmap belongs to the cache it came from, so it is not freed here.
    g_barHalftoneBrush.Reset(CreatePatternBrush(pattern->Handle()));
}

void dxBarDeleteHalftoneBrush() { g_barHalftoneBrush.Reset(); }

TdxBarSetLayeredWindowAttributes dxBarSetLayeredWindowAttributes() {
    return g_barUser32 ? g_barUser32->Bind<TdxBarSetLayeredWindowAttributes>("SetLayeredWindowAttributes") : nullptr;
}

void dxBarBindFadeEntry() { g_barUser32 = std::make_unique<TRuntimeLibrary>(L"user32.dll"); }

void dxBarReleaseFadeEntry() { g_barUser32.reset(); }


// ---------------------------------------------------------------------------
// Lookups of forms and windows
// ---------------------------------------------------------------------------

TWinControl* dxBarWindowedOwner(TComponent* component) {
    for (TComponent* c = component; c; c = c->Owner())
        if (auto* windowed = dynamic_cast<TWinControl*>(c)) return windowed;
    return nullptr;
}

TWinControl* dxBarControlAboveChildWindow(HWND wnd) {
    // The style is tested before each step up. For a top-level window GetParent would answer its
    // owner, and the search would leave the window it started in.
    while (wnd && IsChildStyleWindow(wnd)) {
        wnd = GetParent(wnd);
        if (TWinControl* control = wnd ? FindControl(wnd) : nullptr) return control;
    }
    return nullptr;
}

TWinControl* dxBarControlAtOrAboveWindow(HWND wnd) { return FindControlOfWindow(wnd); }

bool dxBarIsWindowBelow(HWND wnd, HWND parentWnd) {
    if (!wnd || !parentWnd) return false;
    // There is no style test here, so the climb also passes from a popup to its owner. It begins
    // at the parent, so a window is not below itself.
    for (HWND w = GetParent(wnd); w; w = GetParent(w))
        if (w == parentWnd) return true;
    return false;
}

TCustomForm* dxBarFormOfControl(TWinControl* control, TdxBarFormKind kind) {
    if (!CanAllocateControlHandle(control)) return nullptr;
    TCustomForm* result = nullptr;
    // Each form met replaces the last, so without a break the outermost one remains. For a button
    // on a form embedded in a main form, bfkAny gives the embedded form and bfkMain the main form.
    for (HWND wnd = control->Handle(); wnd; wnd = GetParent(wnd)) {
        if (TCustomForm* form = BarFormOfWindow(wnd)) {
            result = form;
            if (kind == bfkAny || (kind == bfkMainOrMDIChild && IsMDIChildForm(form))) break;
        }
        // Tested after the form check, so that the top-level window itself can still be the
        // answer.
        if (!IsChildStyleWindow(wnd)) break;
    }
    return result;
}

TCustomForm* dxBarFormOfComponent(TComponent* component) {
    return dxBarFormOfControl(dxBarWindowedOwner(component), bfkAny);
}

bool dxBarIsParentOf(TWinControl* control, TControl* child) {
    if (!control || !child) return false;
    auto* windowedChild = dynamic_cast<TWinControl*>(child);
    // A control without a window of its own is drawn in its parent's, so that window stands for it
    // in the comparison.
    TWinControl* childWindowOwner = windowedChild ? windowedChild : child->Parent();
    if (control->HandleAllocated() && childWindowOwner && childWindowOwner->HandleAllocated())
        return IsSameOrChildWindow(control->Handle(), childWindowOwner->Handle());
    // Without both handles the windows cannot be compared, so the Parent chain decides. It starts
    // at child, and a control therefore counts as its own parent here too.
    for (TControl* c = child; c; c = c->Parent())
        if (c == control) return true;
    return false;
}

TWinControl* dxBarGetParentPopupWindow(TWinControl* control, bool /*includeSubMenuOwners*/) {
    if (!control || !control->HandleAllocated() || control->HasState(csDestroying)) return nullptr;
    const HWND start = control->Handle();
    HWND wnd = start;
    while (IsChildStyleWindow(wnd)) {
        HWND parent = GetParent(wnd);
        // Keeps wnd on the last real window when a child-style window has no parent, so the lookup
        // below does not get a null handle.
        if (!parent) break;
        wnd = parent;
    }
    if (wnd == start) return nullptr;
    TWinControl* popup = FindControl(wnd);
    return dynamic_cast<TcxCustomPopupWindow*>(popup) ? popup : nullptr;
}

TWinControl* dxBarCurrentActiveForm() {
    const HWND active = GetActiveWindow();
    TCustomForm* form = BarFormOfWindow(active);
    if (!form || !IsWindowReallyEnabled(active)) return nullptr;
    // An MDI parent stays the active window while one of its children is in use, so the child has
    // to be asked for. Without an active child the parent form is the answer.
    if (IsMDIParentForm(form))
        if (TCustomForm* child = BarFormOfWindow(dxBarActiveMDIChildOf(active))) return child;
    return form;
}

HWND dxBarActiveMDIChildOf(HWND form) {
    if (!form) return nullptr;
    // FindWindowExW looks at direct children only, so an MDI client nested deeper in the form is
    // not found.
    HWND client = FindWindowExW(form, nullptr, L"MDICLIENT", nullptr);
    return client ? reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

HWND dxBarActiveMDIChildWindow() {
    TCustomForm* mainForm = Application->MainForm();
    return mainForm && mainForm->HandleAllocated() ? dxBarActiveMDIChildOf(mainForm->Handle()) : nullptr;
}

void dxBarCancelActiveFormMode() {
    if (TCustomForm* form = BarFormOfWindow(GetActiveWindow())) form->SendCancelMode(nullptr);
}

void dxBarActivateTopWindow(HWND wnd) {
    if (HWND top = FindOutermostParentWindow(wnd)) SetActiveWindow(top);
}

bool dxBarIsLoadingAncestor(TComponent* component) {
    const TComponentState state = component ? component->ComponentState() : 0;
    return (state & csLoading) && (state & csAncestor) && !(state & csReading);
}

void dxBarDropObjectLink(TcxObjectLink*& link) {
    if (!link) return;
    // The variable is cleared before the release, so code that runs during RemoveObjectLink and
    // reads it finds nil, not a link on its way out.
    TcxObjectLink* released = link;
    link = nullptr;
    RemoveObjectLink(released);
}

TObject* dxBarObjectLinkTarget(TcxObjectLink* link) { return link ? link->Target : nullptr; }

// ---------------------------------------------------------------------------
// Windows, timers and screen areas
// ---------------------------------------------------------------------------

void dxBarReleaseWindowHandle(HWND& wnd, bool destroy) {
    if (!wnd) return;
    // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so handlers of those
    // messages still find the old handle in the variable.
    if (destroy) DestroyWindow(wnd);
    wnd = nullptr;
}

bool dxBarKillTimer(HWND wnd, UINT_PTR& timerID) {
    // When KillTimer fails the identifier is kept, so a later call can try again.
    if (timerID == 0 || !KillTimer(wnd, timerID)) return false;
    timerID = 0;
    return true;
}

void dxBarEnsureMinWidth(int& width, int minWidth) { width = std::max(width, minWidth); }

TRect dxBarWorkAreaAt(TPoint p) { return GetMonitorWorkArea(p); }

TRect dxBarMonitorBoundsAt(TPoint p) {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is filled in. The structure starts zeroed, so a
    // failure gives an empty rectangle.
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromPoint(POINT{p.x, p.y}, MONITOR_DEFAULTTONEAREST), &info);
    return TRect{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
}

TColor dxBarGetNearestColor(TColor color) {
    const TScreenInfoDC screen;
    // GetNearestColor takes a plain RGB value, so a system colour such as clBtnFace has to be
    // resolved first.
    return static_cast<TColor>(GetNearestColor(screen.Get(), ColorToRGB(color)));
}

TBitmap* dxBarCreateGlyphBitmap(TNotifyEvent onChange) {
    std::unique_ptr<TBitmap> bitmap = CreateSizedBitmap(0, 0, pfDevice);
    // The handler is attached after the bitmap has been created, so the creation itself does not
    // notify the caller.
    bitmap->OnChange = std::move(onChange);
    return bitmap.release();
}

// ---------------------------------------------------------------------------
// Keyboard, text and messages
// ---------------------------------------------------------------------------

bool dxBarIsPrintableKey(WORD virtualKey) {
    const UINT c = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_CHAR);
    // MapVirtualKeyW sets the top bit for a dead key, so the range test turns dead keys away. It
    // also ensures that the cast to wchar_t loses nothing.
    return c < 0x10000 && c != L' ' && IsNonControlChar(static_cast<wchar_t>(c));
}

bool dxBarIsFocusInside(HWND wnd) {
    for (HWND w = wnd; w; w = GetParent(w)) {
        if (w == GetFocus()) return true;
        if (!IsChildStyleWindow(w)) return false;
    }
    return false;
}

TShortCut dxBarShortCutFromKey(BYTE key, LPARAM keyData) {
    if (key == 0) return 0;
    TShortCut shortCut = key;
    // A key that is down sets the high bit, which makes the SHORT negative. Ctrl+O thus gives the
    // code of O with scCtrl added. Alt is taken from the message itself, not from the key state.
    if (GetKeyState(VK_SHIFT) < 0) shortCut |= scShift;
    if (GetKeyState(VK_CONTROL) < 0) shortCut |= scCtrl;
    if (keyData & (LPARAM{1} << 29)) shortCut |= scAlt;
    return shortCut;
}

bool dxBarGetLoopMessage(MSG& msg) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
    return got > 0;
}

bool dxBarIsBroadcastMessage(UINT msg) {
    switch (msg) {
        case WM_ACTIVATE:
        case WM_SYSCOLORCHANGE:
        case WM_ACTIVATEAPP:
        case WM_CHILDACTIVATE:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_SYSCOMMAND:
        case WM_MDIACTIVATE: return true;
        default: return false;
    }
}

std::wstring dxBarShortCutToHintText(TShortCut shortCut) { return dxBarShortCutTextToHintText(ShortCutToText(shortCut)); }

std::wstring dxBarShortCutTextToHintText(const std::wstring& text) {
    return text.empty() ? text : L" (" + text + L")";
}

int dxBarFindAccelCharPos(std::wstring& caption, bool deleteMarks) {
    int result = 0;
    // i is the 1-based position; the last character is never examined.
    for (std::size_t i = 1; i < caption.size(); ++i) {
        // In "Save && &Exit" the pair at 6 and 7 is passed over and E is found at 10. With
        // deleteMarks the text becomes "Save & &Exit" and then "Save & Exit", and the answer is 8,
        // a position in the shortened text.
        if (caption[i - 1] != L'&') continue;
        if (deleteMarks)
            caption.erase(i - 1, 1);
        else
            ++i;
        // The index is still valid here: i was below the size, and either i grew by one or the
        // text shrank by one. When the second character of a pair stands here, the result of an
        // earlier mark is kept.
        if (caption[i - 1] != L'&') result = static_cast<int>(i);
    }
    return result;
}

std::wstring dxBarRemoveAccelChars(const std::wstring& caption) { return StripAccelChars(caption, false); }

bool dxBarRemoveQueuedChar(HWND wnd) {
    TdxMessagesController* controller = dxMessagesController();
    return controller && controller->RemoveMessages(wnd, WM_CHAR);
}

bool dxBarIsButtonDownMessage(UINT msg) { return IsMouseButtonDownMessage(msg); }

bool dxBarIsForeignWindow(HWND wnd) {
    if (!wnd) return true;
    // Stays 0 if the handle is no longer a window, and such a handle then counts as foreign.
    DWORD process = 0;
    GetWindowThreadProcessId(wnd, &process);
    return process != GetCurrentProcessId();
}

void dxBarProcessMouseMessages() { BarDispatchWaitingMessages(WM_MOUSEFIRST, WM_MOUSEWHEEL); }

void dxBarProcessMouseMessagesBeforeMove() {
    BarDispatchWaitingMessages(WM_MOUSEFIRST, WM_MOUSEWHEEL, [](const MSG& msg) {
        return msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP;
    });
}

// Windows goes on reporting WM_PAINT while a window has an update region, so the loop runs out
// once the paint handlers have validated theirs.
void dxBarProcessPaintMessages() { BarDispatchWaitingMessages(WM_PAINT, WM_PAINT); }

int dxBarShowMessage(const std::wstring& text, UINT flags) {
    return Application->MessageBox(text, Application->Title(), flags);
}

// ---------------------------------------------------------------------------
// Menu sounds
// ---------------------------------------------------------------------------

void dxBarPlaySound(int index) {
    if (!dxBarMenuSoundsEnabled) return;
    // The mask makes any index non-negative before the range test: 0x81 plays sound 1, while -1
    // becomes 127 and plays nothing.
    const std::size_t number = static_cast<std::size_t>(index & 0x7F);
    if (number >= dxBarMenuSounds.size()) return;
    // The last entry of the table is a null name, which PlaySoundW takes as a request to stop the
    // current sound.
    PlaySoundW(dxBarMenuSounds[number], nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT);
}

void dxBarStopSound() { dxBarPlaySound(2); }

// ---------------------------------------------------------------------------
// Small conversions
// ---------------------------------------------------------------------------

TdxBarItemVisible dxBarBooleanToItemVisible(bool value) { return value ? ivAlways : ivNever; }

std::wstring dxBarSeparatorForStorage(bool useRegistry) { return useRegistry ? L"\\" : L"."; }

std::vector<std::wstring> dxBarGetEnumNames(TdxBarEnumTypeInfo typeInfo) {
    return std::vector<std::wstring>(typeInfo.begin(), typeInfo.end());
}

std::vector<std::wstring> dxBarGetSetElementNames(const TdxBarSetTypeInfo& typeInfo) {
    return dxBarGetEnumNames(typeInfo.elementType);
}

bool dxBarAppHasFocus() { return dxBarApplicationActive && !dxBarLosingActivation && GetActiveWindow() != nullptr; }

bool dxBarIsLeftButtonDown() {
    // GetAsyncKeyState reports the physical buttons and ignores the swap setting, so the mapping
    // is done here. With swapped buttons the logical left one is VK_RBUTTON.
    return GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) < 0;
}

bool dxBarIsRightButtonDown() {
    return GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_LBUTTON : VK_RBUTTON) < 0;
}

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

TFontHandle dxBarCreateCaptionFont(TFont* font, bool useSystemFont) {
    LOGFONTW logFont = dxSystemInfo()->NonClientMetrics().lfSmCaptionFont;
    if (!useSystemFont) {
        // A negative height is a character height in pixels, so the smaller number is the larger
        // font: -9 becomes -11, and -16 stays.
        logFont.lfHeight = std::min(-11, static_cast<int>(logFont.lfHeight));
        // At most 31 characters are copied, which leaves room for the terminating null in the 32
        // of lfFaceName.
        const std::wstring name = font->Name().substr(0, LF_FACESIZE - 1);
        // Clearing the whole array first removes the rest of a longer system face name and
        // supplies the terminator, since the copy below writes none.
        std::fill(std::begin(logFont.lfFaceName), std::end(logFont.lfFaceName), L'\0');
        std::copy(name.begin(), name.end(), logFont.lfFaceName);
    }
    return TFontHandle(CreateFontIndirectW(&logFont));
}

void dxBarAssignFont(TFont* source, TFont* target, bool useIconTitleHeight) {
    LOGFONTW logFont{};
    GetObjectW(source->Handle(), sizeof(logFont), &logFont);
    if (useIconTitleHeight) {
        LOGFONTW iconTitle{};
        // If the system does not give the icon-title font, the height copied from source stays.
        if (dxSystemInfo()->GetParameter(SPI_GETICONTITLELOGFONT, &iconTitle, sizeof(iconTitle)))
            logFont.lfHeight = std::min(-11, static_cast<int>(iconTitle.lfHeight));
    }
    TFontHandle handle(CreateFontIndirectW(&logFont));
    // Release gives up the handle, so the local holder does not delete the font that target now
    // uses.
    target->SetHandle(handle.Release());
}

// ---------------------------------------------------------------------------
// Visual styles
// ---------------------------------------------------------------------------

TColor dxBarThemedEditFill(HTHEME theme, int state) {
    // The theme is asked for a fill in the disabled state only; other states have the window
    // colour even when the theme defines one.
    if (state == dxBarThemedEditDisabled) {
        bool found = false;
        const COLORREF fill = BarThemeColor(theme, EP_EDITTEXT, state, TMT_FILLCOLOR, found);
        if (found) return static_cast<TColor>(fill);
    }
    return clWindow;
}

TColor dxBarThemedEditText(HTHEME theme, int state) {
    bool found = false;
    const COLORREF text = BarThemeColor(theme, EP_EDITTEXT, state, TMT_TEXTCOLOR, found);
    if (found) return static_cast<TColor>(text);
    return state == dxBarThemedEditDisabled ? clGrayText : clWindowText;
}

TColor dxBarThemedToolbarFill() {
    bool found = false;
    // Without visual styles the theme handle is null, which BarThemeColor reports as not found.
    const COLORREF fill = BarThemeColor(OpenCachedTheme(totToolBar), 0, 0, TMT_FILLCOLOR, found);
    return found ? static_cast<TColor>(fill) : clBtnFace;
}

TSize dxBarThemedCloseButtonExtent() { return BarThemePartTrueSize(totWindow, WP_SMALLCLOSEBUTTON, 1); }

TSize dxBarThemedGripExtent() {
    TSize size = BarThemePartTrueSize(totScrollBar, SBP_SIZEBOX, 1);
    // Added even to an empty size, so without visual styles the grip is 2 x 2.
    size.cx += 2;
    size.cy += 2;
    return size;
}

int dxBarGetHighestViewLevel(TdxBarItemViewLevels levels) {
    // Relies on the levels being numbered without gaps from ivlLargeIconWithText at 0 to
    // ivlControlOnly at 4. A set with bits 0 and 2 gives 2, ivlSmallIconWithText.
    for (int level = ivlControlOnly; level >= ivlLargeIconWithText; --level)
        if (levels & ViewLevelBit(static_cast<TdxBarItemViewLevel>(level))) return level;
    return -1;
}
