// What the status-bar tests share: a sizeable form on top that sees the
// sizing presses reaching it, the main window's two bars with their panel
// sets, a bar rendered as its WM_PAINT draws it into a 32-bit DIB, and
// colours resolved at run time.
#pragma once

#include "ui/barsext/statusbar/dxStatusBar.h"
#include "ui/barsext/statusbar/dxStatusBarPainters.h"

#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/colors.h"
#include "tests/support/dibprobe.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sbtest {

using testsupport::TDib;
using testsupport::TRgb;

// A form that records the presses on its bottom-right sizing border that
// reach its window procedure. While SwallowSizingPresses they end there, so
// that no sizing loop starts without a real mouse button behind it.
class TGripForm : public TForm {
public:
    explicit TGripForm(TComponent* owner) : TForm(owner) {}

    int SizingPresses = 0;
    bool SwallowSizingPresses = true;

    void WndProc(TMessage& message) override {
        if (message.Msg == WM_NCLBUTTONDOWN && message.WParam == HTBOTTOMRIGHT) {
            ++SizingPresses;
            if (SwallowSizingPresses) return;
        }
        TForm::WndProc(message);
    }
};

// A form on top at (100, 100) with that client size and border, shown and
// active.
inline TGripForm* MakeForm(int clientWidth = 600, int clientHeight = 200, TFormBorderStyle border = bsSizeable) {
    Application->Initialize();
    auto* form = TCustomForm::Make<TGripForm>(nullptr);
    form->SetBorderStyle(border);
    form->SetFormStyle(fsStayOnTop);
    form->SetBounds(100, 100, 300, 200);
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(clientHeight);
    form->Show();
    testsupport::PumpUntil([&] { return form->Active(); });
    PumpMessages();
    return form;
}

// A panel of the main window's bars: its text and width; width 0 is the
// last panel at its defaults.
struct TPanelSpec {
    const wchar_t* Text;
    int Width;
};
// The panels of the main window's upper and lower bars.
inline const std::vector<TPanelSpec> UpperPanels = {
    {L"Channel", 100}, {L"Length", 100}, {L"View Start", 140}, {L"View End", 140}, {L"", 0}};
inline const std::vector<TPanelSpec> LowerPanels = {
    {L"Modified", 204}, {L"Select Start", 140}, {L"Select End", 140}, {L"Format Description", 0}};

// Panels as the main window makes them: all but the last centred, with
// MinWidth equal to Width; the last at its defaults.
inline void AddPanels(TdxCustomStatusBar* bar, const std::vector<TPanelSpec>& specs) {
    for (const TPanelSpec& spec : specs) {
        TdxStatusBarPanel* panel = bar->Panels()->Add();
        panel->SetText(spec.Text);
        if (spec.Width == 0) continue;
        panel->SetWidth(spec.Width);
        panel->SetMinWidth(spec.Width);
        panel->PanelStyle()->SetAlignment(taCenter);
    }
}

// A bar of class B on form, 22 high, in paint style style with the Office11
// look-and-feel, in Tahoma 8 point (height -11), with the panels given.
template <class B = TdxStatusBar>
B* MakeBar(TCustomForm* form, const std::vector<TPanelSpec>& panels = {},
           TdxStatusBarPaintStyle style = stpsOffice11) {
    auto* bar = new B(form);
    bar->SetParent(form);
    bar->SetPaintStyle(style);
    bar->LookAndFeel()->SetKind(lfOffice11);
    bar->Font()->SetName(L"Tahoma");
    bar->Font()->SetHeight(-11);
    bar->SetHeight(22);
    AddPanels(bar, panels);
    PumpMessages();
    return bar;
}

// The main window's two bars: the lower made first (it takes the bottom),
// the upper above it.
struct TMainWindowBars {
    TdxStatusBar* Upper;
    TdxStatusBar* Lower;
};
inline TMainWindowBars MakeMainWindowBars(TCustomForm* form) {
    TdxStatusBar* lower = MakeBar(form, LowerPanels);
    TdxStatusBar* upper = MakeBar(form, UpperPanels);
    return {upper, lower};
}

// The bar (or another control) as its double-buffered WM_PAINT draws it:
// the buffered erase, then the paint, into a DIB of the control's size.
inline std::unique_ptr<TDib> Render(TControl* bar) {
    auto dib = std::make_unique<TDib>(bar->Width(), bar->Height());
    const auto dc = reinterpret_cast<WPARAM>(dib->DC());
    bar->Perform(WM_ERASEBKGND, dc, static_cast<LPARAM>(dc));
    bar->Perform(WM_PAINT, dc, 0);
    return dib;
}

// A colour (system colours resolved) as the DIB holds it.
inline COLORREF Rgb(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)); }

inline ::testing::AssertionResult Is(TRgb pixel, TColor color) { return testsupport::Is(pixel, Rgb(color)); }

inline const TRect& PanelBounds(TdxCustomStatusBar* bar, int index) {
    return bar->ViewInfo()->PanelViewInfo(index)->Bounds();
}

inline TRect Deflated(TRect r, int dx, int dy) {
    InflateRect(&r, -dx, -dy);
    return r;
}

inline std::string Describe(const TRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Whether a pixel is text ink: the bars' texts are black, and their
// anti-aliased edges stay dark in every channel, unlike every fill, frame and
// grip colour of the painters.
inline bool IsTextInk(TRgb p) { return p.r < 128 && p.g < 128 && p.b < 128; }

// The columns of rect that hold text ink.
inline std::vector<int> TextInkColumns(const TDib& dib, const TRect& rect) {
    std::vector<int> columns;
    for (int x = rect.left; x < rect.right; ++x)
        for (int y = rect.top; y < rect.bottom; ++y)
            if (IsTextInk(dib.At(x, y))) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// The columns of rect whose pixels include one of colour ink.
inline std::vector<int> InkColumns(const TDib& dib, const TRect& rect, TColor ink) {
    std::vector<int> columns;
    const TRgb want = testsupport::RgbOf(Rgb(ink));
    for (int x = rect.left; x < rect.right; ++x)
        for (int y = rect.top; y < rect.bottom; ++y) {
            const TRgb p = dib.At(x, y);
            if (p.r == want.r && p.g == want.g && p.b == want.b) {
                columns.push_back(x);
                break;
            }
        }
    return columns;
}

}  // namespace sbtest
