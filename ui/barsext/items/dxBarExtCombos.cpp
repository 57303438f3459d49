/*
 * Keeps two font marks and two system dialogs in file-level owning pointers and lends them out as
 * bare pointers, which callers must not delete. Freeing empties all four owners, so a pointer kept
 * from before then dangles. The remaining helpers draw entry focus and build selection dialogs:
 * the form comes first, because the button helper places its buttons by the metrics the form
 * helper fills in.
 */
#include "ui/barsext/items/dxBarExtCombos.h"

#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/resources.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <memory>

// The objects the combos share, alive from the unit's start (the marks) or
// their first use (the dialogs) until the unit ends.

namespace {

std::unique_ptr<TBitmap> g_trueTypeGlyph;
std::unique_ptr<TBitmap> g_nonTrueTypeGlyph;
std::unique_ptr<TColorDialog> g_colorDialog;
std::unique_ptr<TFontDialog> g_fontDialog;

std::unique_ptr<TBitmap> LoadGlyph(const wchar_t* name) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(MainInstance(), name);
    return bitmap;
}

}  // namespace

TBitmap* dxBarTrueTypeGlyph() { return g_trueTypeGlyph.get(); }

TBitmap* dxBarNonTrueTypeGlyph() { return g_nonTrueTypeGlyph.get(); }

TColorDialog* dxBarSharedColorDialog() { return g_colorDialog.get(); }

TFontDialog* dxBarSharedFontDialog() { return g_fontDialog.get(); }

TColorDialog* dxBarMakeSharedColorDialog() {
    if (!g_colorDialog) g_colorDialog = std::make_unique<TColorDialog>(nullptr);
    return g_colorDialog.get();
}

TFontDialog* dxBarMakeSharedFontDialog() {
    if (!g_fontDialog) g_fontDialog = std::make_unique<TFontDialog>(nullptr);
    return g_fontDialog.get();
}

void LoadBarExtComboGlyphs() {
    // Assigning destroys any mark held before, so a repeated load invalidates pointers already
    // handed out.
    g_trueTypeGlyph = LoadGlyph(L"DXBARTRUETYPEFONT");
    g_nonTrueTypeGlyph = LoadGlyph(L"DXBARNONTRUETYPEFONT");
}

void FreeBarExtComboShared() {
    g_fontDialog.reset();
    g_colorDialog.reset();
    g_nonTrueTypeGlyph.reset();
    g_trueTypeGlyph.reset();
}

void dxBarDrawEntryFocus(TcxCanvas* canvas, TOwnerDrawState state, const TRect& rect) {
    if (!(state & odFocused)) return;
    // DrawFocusRect works by XOR: drawing the same rectangle twice removes it again.
    RECT focus = rect;
    ::DrawFocusRect(canvas->GetHandle(), &focus);
}

TForm* dxBarMakeSelectDialogForm(TdxBarManager* manager, TFormBorderStyle borderStyle,
                                 TdxBarSelectDialogMetrics& metrics) {
    // The form has no owner; the smart pointer frees it if a later step throws, and release() at
    // the end passes it to the caller.
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    form->SetBorderStyle(borderStyle);
    if (manager) form->Font()->Assign(manager->Font());
    form->SetPosition(poScreenCenter);
    // The canvas must take the form's font before the measuring below, or the metrics would follow
    // another font.
    form->Canvas()->SetFont(form->Font());
    metrics.ButtonWidth = 12 * form->Canvas()->TextWidth(L"0");
    // MulDiv rounds to nearest while the gap's division truncates: a text height of 13 gives a
    // button height of 22 and a gap of 5.
    metrics.ButtonHeight = MulDiv(form->Canvas()->TextHeight(L"0"), 5, 3);
    metrics.Gap = metrics.ButtonHeight / 4;
    return form.release();
}

void dxBarAddSelectDialogButtons(TForm* form, int left, const TdxBarSelectDialogMetrics& metrics, TButton*& ok,
                                 TButton*& cancel) {
    // The form owns both buttons and frees them with itself; ok and cancel only refer to them.
    ok = new TButton(form);
    ok->SetParent(form);
    ok->SetCaption(GetResString(dxSBAR_DIALOGOK));
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetBounds(left, metrics.Gap, metrics.ButtonWidth, metrics.ButtonHeight);
    cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetCaption(GetResString(dxSBAR_DIALOGCANCEL));
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    // With height 22 and gap 5, OK spans 5 to 27 and Cancel starts at 32.
    cancel->SetBounds(left, 2 * metrics.Gap + metrics.ButtonHeight, metrics.ButtonWidth, metrics.ButtonHeight);
}
