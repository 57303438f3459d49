/*
 * Measures, paints and discards the layout of a bar hint, which is either plain text with its
 * shortcut or a screen tip. CalcHintRect comes first: it gets a layout from the manager's hint
 * object, or makes a plain one, and lets it prepare the window before measuring. That preparation
 * sets showingScreenTip_, which fitting, painting and the delays read afterwards. Paint draws from
 * the same layout, and hiding the window frees it, so the next hint has to be measured again.
 */
#include "ui/bars/manager/windows/dxBarHintWindow.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/hints/dxScreenTipWindow.h"
#include "ui/foundation/messages/cxControls.h"

// ---------------------------------------------------------------------------
// Layouts
// ---------------------------------------------------------------------------

void TdxBarCustomHintViewInfo::PrepareHintWindow(TdxBarHintWindow* window) {
    window->SetShowingScreenTip(GetWindowFlag());
    window->HandleNeeded();
}

void TdxBarHintViewInfoHelper::SetHintFont(TcxCanvas* canvas) {
    if (!manager_ || manager_->UseSystemFont())
        TdxHintViewInfoHelper::SetHintFont(canvas);
    else
        canvas->GetFont()->Assign(manager_->Font());
}

TdxCustomHintViewInfoHelper* TdxBarHintViewInfo::CreateHelper() {
    return new TdxBarHintViewInfoHelper(Manager, CursorPos, ShortCutText, HintText);
}

void TdxBarHintViewInfo::PrepareHintWindow(TdxBarHintWindow* window) {
    TdxBarCustomHintViewInfo::PrepareHintWindow(window);
    window->SetCaption(Helper()->HintText());
    window->SetColor(Application->HintColor());
}

TdxBarScreenTipViewInfo::TdxBarScreenTipViewInfo(TdxBarManager* manager, TdxScreenTip* screenTip,
                                                 const std::wstring& hintText, const std::wstring& shortCut)
    : screenTip_(screenTip),
      hintText_(hintText),
      shortCut_(shortCut),
      painter_(std::make_unique<TdxScreenTipPainter>(
          manager && manager->DefaultPainter() ? manager->DefaultPainter()->GetLookAndFeelPainter() : nullptr)) {}

TdxBarScreenTipViewInfo::~TdxBarScreenTipViewInfo() {
    // The helper refers to the painter: it goes first.
    FreeHelper();
}

TdxCustomHintViewInfoHelper* TdxBarScreenTipViewInfo::CreateHelper() {
    return new TdxScreenTipViewInfoHelper(painter_.get(), screenTip_, hintText_, shortCut_);
}

// ---------------------------------------------------------------------------
// TdxBarHintWindow
// ---------------------------------------------------------------------------

TdxBarHintWindow::TdxBarHintWindow(TComponent* owner) : TcxBaseHintWindow(owner) {
    SetColor(clInfoBk);
    SetEraseBackground(true);
    SetAnimateKind(cxhaNone);
}

TdxBarHintWindow::~TdxBarHintWindow() { FreeAndNil(viewInfo_); }

TRect TdxBarHintWindow::CalcHintRect(int /*maxWidth*/, const std::wstring& hint, void* data) {
    // The old layout goes before the new one is asked for, so an exception on the way leaves
    // viewInfo_ null and Paint draws nothing.
    FreeAndNil(viewInfo_);
    auto* manager = static_cast<TdxBarManager*>(data);
    std::wstring shortCut;
    if (manager) manager->GetShortCut(shortCut);
    if (IdxBarHintClient* source = manager ? manager->GetHintSource() : nullptr)
        viewInfo_ = source->CreateHintViewInfo(hint, shortCut);
    // A hint object may give no layout; the plain hint then stands in, so viewInfo_ is set from
    // here on.
    if (!viewInfo_) viewInfo_ = new TdxBarHintViewInfo(manager, GetCursorPosOrInvalid(), shortCut, hint);
    viewInfo_->PrepareHintWindow(this);
    // Measured on the window's DC, given back at once.
    auto* canvas = static_cast<TControlCanvas*>(Canvas());
    const TScopeGuard giveBack([canvas] { canvas->FreeHandle(); });
    viewInfo_->Calculate(WrapperCanvas());
    return viewInfo_->GetBoundsRect();
}

void TdxBarHintWindow::FitToWorkArea(TRect& rect) {
    if (showingScreenTip_) {
        rect.right += 1;
        rect.bottom += 1;
    }
    TcxBaseHintWindow::FitToWorkArea(rect);
}

void TdxBarHintWindow::ApplyWindowRegion() {
    // The rectangle as the system has it: an activation applies the region
    // right after sizing the window.
    RECT window{};
    ::GetWindowRect(Handle(), &window);
    // Region coordinates count from the window's own corner, not the screen's: a window from (300,
    // 100) to (500, 160) gets a region of 200 by 60 at (0, 0).
    TRegionHandle region(CreateRoundRectRgn(0, 0, window.right - window.left, window.bottom - window.top, 2, 2));
    // The window owns the region from here on.
    if (SetWindowRgn(Handle(), region.Get(), TRUE)) static_cast<void>(region.Release());
}

void TdxBarHintWindow::Paint() {
    // One window serves both kinds of hint, so a region left by an earlier screen tip would still
    // clip the corners of a plain one.
    if (!showingScreenTip_) ClearWindowRegion();
    if (viewInfo_) viewInfo_->Paint(WrapperCanvas());
}

void TdxBarHintWindow::Dispatch(TMessage& message) {
    // A zero WParam means the window is being hidden.
    if (message.Msg == WM_SHOWWINDOW && message.WParam == 0) FreeAndNil(viewInfo_);
    TcxBaseHintWindow::Dispatch(message);
}

int TdxBarHintWindow::GetHideDelay() { return showingScreenTip_ ? 200000 : 10000; }

// The manager asks for this pause before CalcHintRect prepares the next hint, so the flag still
// describes the last one measured.
int TdxBarHintWindow::GetShowDelay() { return showingScreenTip_ ? 900 : 1000; }
