/*
 * Shows a short text in a topmost popup window that takes no activation, and tells how much room
 * the mouse cursor needs above such a window. A caller first has CalcHintRect measure the text,
 * moves the rectangle it gets to a place on the screen and hands it to ActivateHint, which stores
 * the text as the caption, places the window and shows it. Paint then draws that caption, so
 * measuring and painting must agree on font, margin and draw flags.
 */
#include "platform/controls/hintwindow.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <cstdint>
#include <vector>

THintWindowClass HintWindowClass = THintWindow::StaticClass();

// ---------------------------------------------------------------------------
// THintWindow
// ---------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    SetVisible(false);
    SetColor(clInfoBk);
    Font()->Assign(Screen->HintFont());
    // Set after Assign, so the info-tip colour holds whatever colour the hint font has.
    Font()->SetColor(clInfoText);
    SetParentWindow(Application->Handle());
}

void THintWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Assigned, not or'd: whatever styles the base class chose are dropped, WS_VISIBLE among them,
    // so the window is created hidden and waits for ActivateHint. With WS_POPUP, WndParent names
    // the owner, not a parent.
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    params.WindowClass.style |= CS_SAVEBITS;
    if (!params.WndParent) params.WndParent = Application->Handle();
}

void THintWindow::Dispatch(TMessage& message) {
    switch (message.Msg) {
        // The mouse goes through the hint to the window below it, and a
        // click leaves the active window active.
        case WM_NCHITTEST: message.Result = HTTRANSPARENT; return;
        case WM_MOUSEACTIVATE: message.Result = MA_NOACTIVATE; return;
        default: break;
    }
    TCustomControl::Dispatch(message);
}

// HandleAllocated is asked first, so the question alone does not call for a window.
bool THintWindow::IsShowing() { return HandleAllocated() && IsWindowVisible(Handle()); }

TRect THintWindow::CalcHintRect(int maxWidth, const std::wstring& hint, void* /*data*/) {
    // Border and margin on each side.
    const int frame = 1 + HintWindowMargin;
    // With maxWidth 200 the frame is 3 and the text wraps within 194 pixels. A maxWidth of 6 or
    // less still leaves one pixel to wrap in.
    TRect rect{0, 0, std::max(maxWidth - 2 * frame, 1), 0};
    std::wstring text = hint;
    // Measured on the window's DC, which is given back at once: a hint
    // window held between hints holds no DC.
    auto* canvas = static_cast<TControlCanvas*>(Canvas());
    const TScopeGuard giveBack([canvas] { canvas->FreeHandle(); });
    canvas->SetFont(Font());
    // Apart from DT_CALCRECT, which measures without drawing, these are the flags of Paint; if
    // they differ, the lines wrap differently from what was measured.
    canvas->TextRect(rect, text, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
    // Only right and bottom grow, so the corner stays at 0, 0: text of 120 by 26 gives a window of
    // 126 by 32.
    rect.right += 2 * frame;
    rect.bottom += 2 * frame;
    return rect;
}

namespace {
// The AnimateWindow flags of the system's tooltip animation, 0 when it is off.
DWORD TooltipAnimationFlags() {
    BOOL animate = FALSE;
    if (!SystemParametersInfoW(SPI_GETTOOLTIPANIMATION, 0, &animate, 0) || !animate) return 0;
    // Stays FALSE if the query fails, which then means sliding.
    BOOL fade = FALSE;
    SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fade, 0);
    return fade ? AW_BLEND : AW_SLIDE | AW_VER_POSITIVE;
}

constexpr DWORD kHintAnimationMs = 100;
}  // namespace

void THintWindow::ActivateHint(const TRect& rect, const std::wstring& hint) {
    SetCaption(hint);
    const HWND window = Handle();
    // Read before the window is moved: a hint that is already on the screen changes place and text
    // without being animated again.
    const bool wasShowing = IsWindowVisible(window);
    SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Besides the place, this puts the window above other topmost windows again.
    SetWindowPos(window, HWND_TOPMOST, Left(), Top(), Width(), Height(), SWP_NOACTIVATE);
    if (!wasShowing) {
        const DWORD flags = TooltipAnimationFlags();
        if (auto animate = AnimateWindowEntry(); animate && flags) animate(window, kHintAnimationMs, flags);
    }
    // Without animation (or where the system's animation left it hidden).
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
    // A window that was already visible would otherwise keep the old text; Update paints at once
    // instead of waiting for the message loop.
    Invalidate();
    Update();
}

void THintWindow::Paint() {
    TRect rect = ClientRect();
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(rect);
    // The client area already lacks the border, so only the margin comes off: a window of 126 by
    // 32 has a client area of 124 by 30 and leaves the measured 120 by 26.
    InflateRect(&rect, -HintWindowMargin, -HintWindowMargin);
    Canvas()->SetFont(Font());
    Canvas()->Brush()->SetStyle(bsClear);
    std::wstring text = Caption();
    Canvas()->TextRect(rect, text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

TAnimateWindowProc AnimateWindowEntry() {
    // Static, so the library outlives the call and the entry returned stays usable.
    static const TRuntimeLibrary user32(L"user32.dll");
    return user32.Bind<TAnimateWindowProc>("AnimateWindow");
}

// Reads the cursor's mask as one-bit rows and searches upwards for the lowest row that draws
// something. Where the cursor or its mask cannot be read, half the system's cursor height is the
// answer.
int CursorHeightBelowHotSpot() {
    CURSORINFO info{};
    info.cbSize = sizeof(info);
    HCURSOR cursor = nullptr;
    if (GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING)) cursor = info.hCursor;
    // A shared system cursor: not destroyed.
    if (!cursor) cursor = LoadCursorW(nullptr, IDC_ARROW);
    ICONINFO icon{};
    if (!cursor || !GetIconInfo(cursor, &icon)) return GetSystemMetrics(SM_CYCURSOR) / 2;
    // GetIconInfo makes both bitmaps for the caller, who must delete them; the holders do so on
    // each return. A monochrome cursor has no colour bitmap.
    const TBitmapHandle mask(icon.hbmMask);
    const TBitmapHandle color(icon.hbmColor);
    BITMAP bm{};
    if (!mask || !GetObjectW(mask.Get(), sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return GetSystemMetrics(SM_CYCURSOR) / 2;
    // A monochrome cursor's mask holds the AND rows and then the XOR rows.
    const int width = bm.bmWidth;
    const int height = color ? bm.bmHeight : bm.bmHeight / 2;
    const int hotSpot = static_cast<int>(icon.yHotspot);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } format{};
    format.header.biSize = sizeof(BITMAPINFOHEADER);
    format.header.biWidth = width;
    format.header.biHeight = -bm.bmHeight;  // top-down
    format.header.biPlanes = 1;
    format.header.biBitCount = 1;
    format.header.biCompression = BI_RGB;
    // Rows of a DIB fill whole 32-bit units: a width of 32 takes 4 bytes, a width of 33 takes 8.
    const int stride = (width + 31) / 32 * 4;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(bm.bmHeight));
    const TWindowDC screen(nullptr);
    if (!GetDIBits(screen.Get(), mask.Get(), 0, static_cast<UINT>(bm.bmHeight), bits.data(),
                   reinterpret_cast<BITMAPINFO*>(&format), DIB_RGB_COLORS))
        return std::max(0, height - hotSpot);
    auto bit = [&](int row, int x) {
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
        return (bits[static_cast<std::size_t>(row * stride + x / 8)] >> (7 - x % 8)) & 1;
    };
    // The lowest row with a pixel that is drawn: the AND bit clear, or (for
    // a monochrome cursor) the XOR bit set.
    int lowest = height - 1;
    // For a monochrome cursor row y of the XOR part lies at y + height. If no row draws anything,
    // lowest keeps the last row and the full height counts.
    for (int y = height - 1; y >= 0; --y) {
        bool drawn = false;
        for (int x = 0; x < width && !drawn; ++x) drawn = bit(y, x) == 0 || (!color && bit(y + height, x) == 1);
        if (drawn) {
            lowest = y;
            break;
        }
    }
    // A lowest row of 18 with the hot spot at 0 gives 19; a cursor that ends above its hot spot
    // gives 0.
    return std::max(0, lowest + 1 - hotSpot);
}
