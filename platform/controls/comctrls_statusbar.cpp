/*
 * Shows a status bar either as a row of panels or as one simple text. A change to a panel is
 * reported to its collection, whose Update has the bar run UpdatePanels, and this sends the whole
 * state to the window again. Without a window it does nothing, and CreateWnd calls it once there
 * is one.
 */
#include "platform/controls/comctrls.h"

#include "platform/controls/forms.h"

#include <commctrl.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// TStatusBar
// ---------------------------------------------------------------------------

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::SetText(const std::wstring& value) {
    if (text_ == value) return;
    text_ = value;
    Changed(false);
}

void TStatusPanel::SetWidth(int value) {
    if (width_ == value) return;
    width_ = value;
    // True marks a change that concerns the other panels too: a new width moves the edges of those
    // after it.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Changed(false);
}

// The item is ignored, as the bar is refreshed as a whole.
void TStatusPanels::Update(TCollectionItem*) { OwnerOf()->UpdatePanels(); }

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), panels_(std::make_unique<TStatusPanels>(this)) {
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
    SetColor(clBtnFace);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, STATUSCLASSNAMEW);
    // The bar's place is the alignment's, not the system's.
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (sizeGrip_) params.Style |= SBARS_SIZEGRIP;
}

void TStatusBar::CreateWnd() {
    TWinControl::CreateWnd();
    UpdatePanels();
}

void TStatusBar::SetSimplePanel(bool value) {
    if (simplePanel_ == value) return;
    simplePanel_ = value;
    UpdatePanels();
}

void TStatusBar::SetSimpleText(const std::wstring& value) {
    simpleText_ = value;
    // In panel mode the text is just stored; UpdatePanels sends it when simple mode is turned on.
    if (HandleAllocated() && simplePanel_)
        SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}

void TStatusBar::SetSizeGrip(bool value) {
    if (sizeGrip_ == value) return;
    sizeGrip_ = value;
    RecreateWnd();
}

void TStatusBar::UpdatePanels() {
    if (!HandleAllocated()) return;
    HWND window = Handle();
    SendMessageW(window, SB_SIMPLE, simplePanel_, 0);
    if (simplePanel_) {
        SendMessageW(window, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
        // The panels are not sent in simple mode. Turning it off runs this method again, which
        // brings them up to date.
        return;
    }
    std::vector<int> edges;
    int right = 0;
    for (int i = 0; i < panels_->Count(); ++i) {
        right += panels_->Items(i)->Width();
        // The control wants right edges, not widths, and -1 stretches the last part to the end of
        // the bar. Widths 50, 80 and 60 give 50, 130 and -1, so the last width has no effect.
        edges.push_back(i + 1 == panels_->Count() ? -1 : right);
    }
    // With no panels the bar still gets one part over its full length.
    if (edges.empty()) edges.push_back(-1);
    SendMessageW(window, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = 0; i < panels_->Count(); ++i) {
        TStatusPanel* panel = panels_->Items(i);
        // The bar centres text after one tab and right-aligns it after two.
        std::wstring text = (panel->Alignment() == taCenter ? L"\t" : panel->Alignment() == taRightJustify ? L"\t\t" : L"") +
                            panel->Text();
        // Texts go by part number, so the parts have to be set up first.
        SendMessageW(window, SB_SETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.c_str()));
    }
}
