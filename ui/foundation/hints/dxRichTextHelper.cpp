#include "ui/foundation/hints/dxRichTextHelper.h"

#include "platform/rtl/scopeguard.h"
#include "platform/rtl/streams.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include <richedit.h>

namespace richtext_detail {

constexpr int TwipsPerInch = 1440;

// Pixels to twips, with the screen's vertical DPI for every coordinate.
int ToTwips(int pixels, int screenDpi) { return MulDiv(pixels, TwipsPerInch, screenDpi); }

// text as the bytes the rich edit reads: an RTF text in the system's code
// page (RTF escapes what it cannot hold), any other text as UTF-8 behind
// its byte-order mark so that no character is lost.
std::string TextBytes(const std::wstring& text) {
    const bool rtf = text.rfind(L"{\\rtf", 0) == 0;
    const UINT codePage = rtf ? CP_ACP : CP_UTF8;
    std::string bytes = rtf ? std::string() : std::string("\xEF\xBB\xBF");
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    if (size <= 0) return bytes;
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(size));
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data() + start, size, nullptr,
                        nullptr);
    return bytes;
}

}  // namespace richtext_detail

TdxRichTextHelper::TdxRichTextHelper() : richEdit_(std::make_unique<TRichEdit>(nullptr)) {
    if (TcxMessageWindow* window = cxMessageWindow()) richEdit_->SetParentWindow(window->Handle());
    SendMessageW(richEdit_->Handle(), EM_SETEVENTMASK, 0, 0);
}

TdxRichTextHelper::~TdxRichTextHelper() = default;

void TdxRichTextHelper::SetText(TcxCanvas* canvas, const std::wstring& text) {
    const HWND edit = richEdit_->Handle();
    SetWindowLongPtrW(edit, GWL_EXSTYLE, GetWindowLongPtrW(edit, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    richEdit_->DefAttributes()->Assign(canvas->GetFont());
    richEdit_->DefAttributes()->SetColor(canvas->GetFont()->Color());
    const std::string bytes = richtext_detail::TextBytes(text);
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    richEdit_->Lines()->LoadFromStream(&stream);
}

int TdxRichTextHelper::FormatRange(HDC dc, const TRect& rect, int charFrom, int charTo, bool measure) {
    const HWND edit = richEdit_->Handle();
    // The edit keeps what it formatted for a device until told to let go.
    SendMessageW(edit, EM_FORMATRANGE, 0, 0);
    const TScopeGuard clearCache([edit] { SendMessageW(edit, EM_FORMATRANGE, 0, 0); });

    TSize dpi;
    GetScreenPixelsPerInch(dpi);
    const int screenDpi = dpi.cy > 0 ? dpi.cy : 96;
    using richtext_detail::ToTwips;

    FORMATRANGE range{};
    range.hdc = dc;
    range.hdcTarget = dc;
    range.chrg.cpMin = charFrom;
    range.chrg.cpMax = charTo;
    int twipsHeight = 0;
    for (;;) {
        const int left = ToTwips(rect.left, screenDpi);
        const int top = ToTwips(rect.top, screenDpi);
        const int width = ToTwips(rect.right - rect.left, screenDpi);
        const int height = measure ? richtext_detail::TwipsPerInch : ToTwips(rect.bottom - rect.top, screenDpi);
        range.rc = RECT{left, top, left + width, top + height};
        range.rcPage = RECT{0, 0, width, height};
        const LONG next = static_cast<LONG>(
            SendMessageW(edit, EM_FORMATRANGE, measure ? 0 : 1, reinterpret_cast<LPARAM>(&range)));
        // A pass that formats nothing more (the end, or a text the control
        // cannot format) ends the loop.
        if (next <= range.chrg.cpMin) break;
        if (!measure) break;
        twipsHeight += range.rc.bottom - range.rc.top;
        range.chrg.cpMin = next;
    }
    return measure ? MulDiv(twipsHeight, GetDeviceCaps(dc, LOGPIXELSY), richtext_detail::TwipsPerInch) : 0;
}

void TdxRichTextHelper::CalculateHeight(TcxCanvas* canvas, TRect& rect) {
    canvas->NativeCanvas()->Lock();
    const TScopeGuard unlock([canvas] { canvas->NativeCanvas()->Unlock(); });
    const int height = FormatRange(canvas->GetHandle(), rect, 0, -1, true);
    rect.bottom = rect.top + height;
}

void TdxRichTextHelper::Draw(TcxCanvas* canvas, const TRect& rect) {
    canvas->NativeCanvas()->Lock();
    const TScopeGuard unlock([canvas] { canvas->NativeCanvas()->Unlock(); });
    FormatRange(canvas->GetHandle(), rect, 0, -1, false);
}
