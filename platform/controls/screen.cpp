/*
 * Holds the program's view of the screen: monitors, forms in order of last activation, the active
 * control, cursors, and the system's fonts. Monitor lookups turn a system handle into a TMonitor
 * and enumerate again when the handle is not known, while font lists and system fonts are read on
 * first request and then kept. Forms and the active control are borrowed pointers, so they must be
 * withdrawn as their objects go: forms through RemoveForm, the control through the free
 * notification.
 */
#include "platform/controls/forms.h"

#include "platform/controls/controls_detail.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/menus.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/threads.h"

#include <ole2.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// TMonitor, TScreen
// ---------------------------------------------------------------------------

namespace {
// Asks the system at each call, so the properties built on it follow a change of resolution or
// taskbar. The structure starts zeroed and needs cbSize set for the call to succeed.
MONITORINFO InfoOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    return info;
}
}  // namespace

bool TMonitor::Primary() const { return (InfoOf(handle_).dwFlags & MONITORINFOF_PRIMARY) != 0; }

TRect TMonitor::BoundsRect() const { return InfoOf(handle_).rcMonitor; }

TRect TMonitor::WorkareaRect() const { return InfoOf(handle_).rcWork; }

TScreen* TScreenRef::operator->() const {
    // Made on first use and never deleted, so it can still be reached while other static objects
    // are being destroyed.
    static auto* screen = new TScreen();
    return screen;
}

TScreen::TScreen() : TComponent(nullptr) {
    struct Standard {
        TCursor slot;
        const wchar_t* id;
    };
    // crDefault must stay first: Cursors() answers an unknown slot with the first entry. These are
    // shared system cursors, which must not be destroyed.
    static const Standard standard[] = {
        {crDefault, IDC_ARROW},      {crArrow, IDC_ARROW},       {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},
        {crSizeNESW, IDC_SIZENESW},  {crSizeNS, IDC_SIZENS},     {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE},
        {crUpArrow, IDC_UPARROW},    {crHourGlass, IDC_WAIT},    {crDrag, IDC_ARROW},        {crNoDrop, IDC_NO},
        {crHSplit, IDC_SIZEWE},      {crVSplit, IDC_SIZENS},     {crMultiDrag, IDC_ARROW},   {crSQLWait, IDC_WAIT},
        {crNo, IDC_NO},              {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},      {crHandPoint, IDC_HAND},
        {crSizeAll, IDC_SIZEALL},
    };
    for (const Standard& s : standard) cursors_.emplace_back(s.slot, LoadCursorW(nullptr, s.id));
    // A null handle is meant here: passing it to the system's SetCursor hides the pointer.
    cursors_.emplace_back(crNone, nullptr);
}

TScreen::~TScreen() = default;

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

// The origin can be negative. With a second 1,920-pixel monitor to the left of an equal primary
// one, x is -1920 and the width 3840, which gives a right edge of 1920.
TRect TScreen::DesktopRect() const {
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return TRect{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

TRect TScreen::WorkAreaRect() const {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

int TScreen::PixelsPerInch() const { return ScreenPixelsPerInch(); }

namespace {
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
    return TRUE;
}

int CALLBACK AddFontFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
    // Vertical forms ("@name") are not fonts of their own.
    if (font->lfFaceName[0] != L'@') reinterpret_cast<TStringList*>(data)->Add(font->lfFaceName);
    return 1;
}
}  // namespace

// Enumerates anew and rebuilds monitors_, which also renumbers them. The TMonitor objects live in
// monitorPool_ and are not removed here, so a pointer handed out earlier stays valid after its
// monitor has gone. If A and B shrink to B alone, B keeps its object and becomes number 0, and A
// remains only in the pool.
int TScreen::MonitorCount() {
    std::vector<HMONITOR> handles;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&handles));
    monitors_.clear();
    for (HMONITOR h : handles) {
        auto it = std::find_if(monitorPool_.begin(), monitorPool_.end(),
                               [h](const std::unique_ptr<TMonitor>& m) { return m->Handle() == h; });
        if (it == monitorPool_.end()) {
            monitorPool_.push_back(std::make_unique<TMonitor>(h, 0));
            // push_back may have moved the vector's storage, so the iterator is taken afresh.
            it = monitorPool_.end() - 1;
        }
        (*it)->number_ = static_cast<int>(monitors_.size());
        monitors_.push_back(it->get());
    }
    return static_cast<int>(monitors_.size());
}

TMonitor* TScreen::Monitors(int index) {
    // Enumerates only when the list is empty; a caller that needs the present state calls
    // MonitorCount() first.
    if (monitors_.empty()) MonitorCount();
    if (index < 0 || index >= static_cast<int>(monitors_.size())) throw EListError(SListIndexError, {index});
    return monitors_[static_cast<std::size_t>(index)];
}

// Searches the known list first; a miss enumerates and searches once more, which finds a monitor
// connected since. A null handle, as the system gives for mdNull when nothing matches, answers
// null at once.
TMonitor* TScreen::FindMonitor(HMONITOR handle) {
    if (!handle) return nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        for (TMonitor* m : monitors_)
            if (m->Handle() == handle) return m;
        MonitorCount();
    }
    return nullptr;
}

// The primary monitor has its top left corner at (0, 0) of the virtual screen.
TMonitor* TScreen::PrimaryMonitor() { return FindMonitor(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

namespace {
DWORD MonitorFlags(TMonitorDefaultTo defaultTo) {
    switch (defaultTo) {
        case mdNull: return MONITOR_DEFAULTTONULL;
        case mdPrimary: return MONITOR_DEFAULTTOPRIMARY;
        default: return MONITOR_DEFAULTTONEAREST;
    }
}
}  // namespace

TMonitor* TScreen::MonitorFromPoint(TPoint point, TMonitorDefaultTo defaultTo) {
    return FindMonitor(::MonitorFromPoint(point, MonitorFlags(defaultTo)));
}

TMonitor* TScreen::MonitorFromWindow(HWND window, TMonitorDefaultTo defaultTo) {
    return FindMonitor(::MonitorFromWindow(window, MonitorFlags(defaultTo)));
}

TMonitor* TScreen::MonitorFromRect(const TRect& rect, TMonitorDefaultTo defaultTo) {
    return FindMonitor(::MonitorFromRect(&rect, MonitorFlags(defaultTo)));
}

TCustomForm* TScreen::Forms(int index) const {
    if (index < 0 || index >= FormCount()) throw EListError(SListIndexError, {index});
    return forms_[static_cast<std::size_t>(index)];
}

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
    // The form leaves the list before the event fires, so a handler that walks Forms no longer
    // meets it.
    std::erase(forms_, form);
    if (activeForm_ == form) {
        activeForm_ = nullptr;
        if (OnActiveFormChange) OnActiveFormChange(this);
    }
    if (activeControl_ && GetParentForm(activeControl_) == form) activeControl_ = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form) {
    if (activeForm_ == form) return;
    activeForm_ = form;
    // The most recently active form comes first.
    auto it = std::find(forms_.begin(), forms_.end(), form);
    // Moves the form to the front and keeps the order of the others: A, B, C becomes C, A, B when
    // C is activated. Indexes into Forms therefore do not outlast an activation. A null or
    // unlisted form leaves the list as it is.
    if (it != forms_.end()) std::rotate(forms_.begin(), it, it + 1);
    if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* control) {
    if (activeControl_ == control) return;
    if (activeControl_) activeControl_->RemoveFreeNotification(this);
    activeControl_ = control;
    // Asks the control to report its destruction, upon which Notification() clears the pointer.
    // The old control's request is withdrawn first.
    if (activeControl_) activeControl_->FreeNotification(this);
    if (OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Clears the field directly, so OnActiveControlChange does not fire for a control being
    // destroyed.
    if (operation == opRemove && component == activeControl_) activeControl_ = nullptr;
}

// A special cursor is shown at once. For crDefault there is none to show, so the window concerned
// is sent WM_SETCURSOR and picks its own.
void TScreen::SetCursor(TCursor value) {
    if (cursor_ == value) return;
    cursor_ = value;
    if (value != crDefault) {
        ::SetCursor(Cursors(value));
        return;
    }
    // Back to the own cursor of the window holding the mouse, else of the
    // window under it (when it is one of this thread's).
    if (HWND capture = GetCapture()) {
        // A window with the capture gets all mouse input wherever the pointer is, so it is told
        // HTCLIENT without a hit test.
        SendMessageW(capture, WM_SETCURSOR, reinterpret_cast<WPARAM>(capture), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return;
    }
    POINT p;
    if (!GetCursorPos(&p)) return;
    HWND window = WindowFromPoint(p);
    // Another thread's window is left alone. For one of our own, WM_NCHITTEST first finds the part
    // under the pointer, so that a sizing border, for instance, can show its arrows.
    if (window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), WM_MOUSEMOVE));
}

HCURSOR TScreen::Cursors(int index) const {
    for (auto& [slot, cursor] : cursors_)
        if (slot == index) return cursor;
    return cursors_.front().second;
}

// Fills or replaces a slot; null stands for the arrow. The pointer on screen is not touched, and
// the replaced handle is not destroyed.
void TScreen::SetCursors(int index, HCURSOR cursor) {
    for (auto& entry : cursors_)
        if (entry.first == index) {
            entry.second = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
            return;
        }
    cursors_.emplace_back(index, cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW));
}

TStrings* TScreen::Fonts() {
    if (fonts_) return fonts_.get();
    auto list = std::make_unique<TStringList>();
    // The enumeration reports a family once for each character set it supports. dupIgnore drops
    // the repeats, but works only on a sorted list.
    list->SetSorted(true);
    list->SetDuplicates(dupIgnore);
    TWindowDC dc(nullptr);
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc.Get(), &query, &AddFontFamily, reinterpret_cast<LPARAM>(list.get()), 0);
    // Stored only when complete, so an exception on the way leaves no partial list behind. Fonts
    // installed later do not appear, as the list is not read again.
    fonts_ = std::move(list);
    return fonts_.get();
}

// Reads all three fonts together, whichever was asked for first. A further call would destroy the
// fonts already handed out by the accessors.
void TScreen::ReadSystemFonts() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW icon{};
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(icon), &icon, 0);
    auto make = [](const LOGFONTW& lf) {
        auto font = std::make_unique<TFont>();
        font->SetHandle(CreateFontIndirectW(&lf));
        return font;
    };
    hintFont_ = make(metrics.lfStatusFont);
    menuFont_ = make(metrics.lfMenuFont);
    iconFont_ = make(icon);
}

TFont* TScreen::HintFont() {
    if (!hintFont_) ReadSystemFonts();
    return hintFont_.get();
}

TFont* TScreen::MenuFont() {
    if (!menuFont_) ReadSystemFonts();
    return menuFont_.get();
}

TFont* TScreen::IconFont() {
    if (!iconFont_) ReadSystemFonts();
    return iconFont_.get();
}
