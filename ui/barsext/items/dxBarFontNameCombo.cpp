/*
 * Fills a combo with the font families of the default printer, or of the screen when there is no
 * printer context, and draws a glyph before each name that tells TrueType faces from the rest. The
 * constructor fills the list once; the enumeration callback stores the name as the entry's string
 * and the TrueType mark as its object, which the drawing reads back. A name chosen in the font
 * dialog goes through SetText, which matches it against the list while a link is active.
 */
#include "ui/barsext/items/dxBarExtCombos.h"

#include "platform/controls/dialogs.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <windows.h>
#include <winspool.h>

#include <cwchar>
#include <vector>

namespace {

// The object an entry carries for a TrueType face.
TObject* const TrueTypeFlag = reinterpret_cast<TObject*>(static_cast<std::intptr_t>(1));

// A device context of the default printer, or nullptr when no printer is
// installed or its context cannot be made.
HDC DefaultPrinterDC() {
    // Called without a buffer, this only reports the bytes needed; zero means there is no printer
    // to ask for.
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0) return nullptr;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, buffer.data(), needed, &needed,
                       &count) ||
        count == 0)
        return nullptr;
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return nullptr;
    std::vector<wchar_t> name(size);
    if (!GetDefaultPrinterW(name.data(), &size)) return nullptr;
    return CreateDCW(L"WINSPOOL", name.data(), nullptr, nullptr);
}

int CALLBACK AddFontFamily(const LOGFONTW* logFont, const TEXTMETRICW* /*metric*/, DWORD fontType, LPARAM data) {
    auto* items = reinterpret_cast<TStrings*>(data);
    // A face name may fill the whole array without a terminator, so the length is capped at
    // LF_FACESIZE.
    const std::wstring face(logFont->lfFaceName, wcsnlen(logFont->lfFaceName, LF_FACESIZE));
    items->AddObject(face, (fontType & TRUETYPE_FONTTYPE) ? TrueTypeFlag : nullptr);
    return 1;
}

}  // namespace

TdxBarFontNameCombo::TdxBarFontNameCombo(TComponent* owner) : TdxBarCustomCombo(owner) {
    SetDropDownCount(12);
    Glyph()->LoadFromResourceName(MainInstance(), L"DXBARFONTNAMECOMBO");
    SetShowEditor(false);
    SetSorted(true);
    FillFontNames();
    SetWidth(160);
}

void TdxBarFontNameCombo::FillFontNames() {
    HDC printerDC = DefaultPrinterDC();
    const HDC dc = printerDC ? printerDC : GetDC(nullptr);
    // The two contexts are given back differently: one made by CreateDCW is deleted, one from
    // GetDC is released.
    const TScopeGuard release([printerDC, dc] {
        if (printerDC)
            DeleteDC(printerDC);
        else
            ReleaseDC(nullptr, dc);
    });
    TStringList* items = Items();
    items->BeginUpdate();
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    items->Clear();
    // One face can be reported once per character set, so repeats are expected and dropped here.
    items->SetDuplicates(dupIgnore);
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // The callback casts the number back to TStrings*, so the pointer must have exactly that type
    // before it is converted.
    EnumFontFamiliesExW(dc, &query, reinterpret_cast<FONTENUMPROCW>(&AddFontFamily),
                        reinterpret_cast<LPARAM>(static_cast<TStrings*>(items)), 0);
}

bool TdxBarFontNameCombo::IsTrueTypeEntry(int index) const { return Items()->Objects(index) == TrueTypeFlag; }

void TdxBarFontNameCombo::DrawItem(TdxBarPainter* painter, int index, TOwnerDrawState state, const TRect& rect) {
    TBitmap* glyph = index >= 0 && index < Items()->Count()
                         ? (IsTrueTypeEntry(index) ? dxBarTrueTypeGlyph() : dxBarNonTrueTypeGlyph())
                         : nullptr;
    if (OnDrawItem || index == -1 || !glyph) {
        TdxBarCustomCombo::DrawItem(painter, index, state, rect);
        return;
    }
    TcxCanvas* canvas = GetListCanvas();
    canvas->FillRect(rect);
    const int height = rect.bottom - rect.top;
    // Centres the glyph in the row: with a top of 10, a height of 20 and a glyph 12 high it spans
    // 14 to 26.
    TRect glyphR{rect.left, rect.top + (height - glyph->Height()) / 2, rect.left + glyph->Width(), 0};
    glyphR.bottom = glyphR.top + glyph->Height();
    dxBarDrawGlyph(canvas->GetHandle(), nullptr, rect, glyphR, glyph, nullptr, -1, canvas->GetBrush()->Color(),
                   TdxBarGlyphState{}, false, true);
    const std::wstring& text = Items()->Strings(index);
    canvas->NativeCanvas()->TextOut(glyphR.right + 2, rect.top + (height - canvas->GetTextHeight(L"0")) / 2, text);
    dxBarDrawEntryFocus(canvas, state, rect);
}

void TdxBarFontNameCombo::MeasureItemWidth(int index, int& width) {
    TdxBarCustomCombo::MeasureItemWidth(index, width);
    if (TBitmap* glyph = dxBarTrueTypeGlyph()) width += glyph->Width() + 1;
}

void TdxBarFontNameCombo::SetText(const std::wstring& value) {
    std::wstring text = value;
    // With an active link only list entries are accepted: a prefix becomes the full entry found
    // for it, and a text that matches nothing leaves the old one. An empty text without a match is
    // still passed on.
    if (GetActiveLink()) {
        const int index = FindItemByPrefix(value);
        if (index >= 0)
            text = Items()->Strings(index);
        else if (!value.empty())
            return;
    }
    TdxBarCustomCombo::SetText(text);
}

void TdxBarFontNameCombo::Click() {
    if (!dxBarExtComboClickMayChoose(this, [this] { TdxBarCustomCombo::Click(); })) return;
    const TcxObjectLife alive(this);
    TFontDialog* dialog = dxBarMakeSharedFontDialog();
    dialog->Font()->SetName(GetText());
    // The dialog runs its own message loop, during which the combo may be destroyed; the chosen
    // font is then dropped.
    if (dialog->Execute() && alive.Alive()) SetText(dialog->Font()->Name());
}
