#include "app/selectiontimes.h"

#include "appmodel/funcs.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

constexpr std::int64_t MaxMs = std::numeric_limits<std::int32_t>::max();

// A piece of a time text (digits only, checked by the caller) as a number;
// an empty piece is 0. False when it is 2^31 or more: no time of that many
// hours, minutes, seconds or milliseconds fits in 32 bits of milliseconds.
bool PieceValue(const std::wstring& piece, std::int64_t& value) {
    value = 0;
    for (wchar_t c : piece) {
        value = value * 10 + (c - L'0');
        if (value > MaxMs) return false;
    }
    return true;
}

// h * 3600000 + m * 60000 + s * 1000 + ms of the pieces, or -1 when a piece
// or the sum passes the 32-bit range. Each piece is below 2^31, so the sum
// fits easily in 64 bits.
std::int32_t PiecesToMs(const std::wstring& h, const std::wstring& m, const std::wstring& s,
                        const std::wstring& ms) {
    std::int64_t hv, mv, sv, msv;
    if (!PieceValue(h, hv) || !PieceValue(m, mv) || !PieceValue(s, sv) || !PieceValue(ms, msv)) return -1;
    const std::int64_t total = hv * 3600000 + mv * 60000 + sv * 1000 + msv;
    return total > MaxMs ? -1 : static_cast<std::int32_t>(total);
}

// Clamps a 64-bit sum of two times into 0..limit.
std::int32_t AtMost(std::int64_t value, std::int32_t limit) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, limit));
}

}  // namespace

// ---------------------------------------------------------------------------
// The parser
// ---------------------------------------------------------------------------

std::int32_t TSelectSpecifiedTimeForm::ParseTimeText(const std::wstring& text) {
    if (text.empty()) return -1;
    for (wchar_t c : text)
        if (!(c >= L'0' && c <= L'9') && c != L':' && c != L'.') return -1;
    const auto colons = std::count(text.begin(), text.end(), L':');
    const auto points = std::count(text.begin(), text.end(), L'.');
    const std::size_t lastColon = text.rfind(L':');
    const std::size_t point = text.find(L'.');

    if (points == 1) {
        // With a millisecond piece: s.ms, m:s.ms or h:m:s.ms, the colons
        // all before the point.
        if (colons > 2 || (colons > 0 && lastColon > point)) return -1;
        const std::wstring ms = text.substr(point + 1);
        const std::vector<std::wstring> hms = SplitString(text.substr(0, point), L':');
        if (colons == 2) return PiecesToMs(hms[0], hms[1], hms[2], ms);
        if (colons == 1) return PiecesToMs(L"", hms[0], hms[1], ms);
        return PiecesToMs(L"", L"", hms[0], ms);
    }
    if (points == 0) {
        // Whole seconds: s, m:s or h:m:s.
        const std::vector<std::wstring> hms = SplitString(text, L':');
        if (colons == 0) return PiecesToMs(L"", L"", hms[0], L"");
        if (colons == 1) return PiecesToMs(L"", hms[0], hms[1], L"");
        if (colons == 2) return PiecesToMs(hms[0], hms[1], hms[2], L"");
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

TSelectSpecifiedTimeForm::TSelectSpecifiedTimeForm(TComponent* owner, std::int32_t& selectStartMs,
                                                   std::int32_t& selectEndMs)
    : TForm(owner), selectStartMs_(selectStartMs), selectEndMs_(selectEndMs) {
    TLoadingBracket loading(this);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetCaption(L"Set Selection");
    Font()->SetName(L"Tahoma");
    Font()->SetSize(8);
    SetClientWidth(270);
    SetClientHeight(134);
    OnShow = [this](TObject* sender) { FormShow(sender); };

    // A label and its box per row.
    auto row = [this](const wchar_t* caption, int top) {
        auto* edit = new TEdit(this);
        edit->SetParent(this);
        edit->SetBounds(150, top, 108, 21);
        auto* label = new TLabel(this);
        label->SetParent(this);
        label->SetLeft(12);
        label->SetTop(top + 4);
        label->SetCaption(caption);
        label->SetFocusControl(edit);
        return edit;
    };
    EditStart = row(L"Specified &Time Start:", 12);
    EditEnd = row(L"&Specified Time End:", 40);
    EditLength = row(L"Specified Time &Length:", 68);
    EditStart->OnEnter = [this](TObject* sender) { EditStartEnter(sender); };
    EditEnd->OnEnter = [this](TObject* sender) { EditEndEnter(sender); };
    EditLength->OnEnter = [this](TObject* sender) { EditLengthEnter(sender); };
    EditStart->OnExit = [this](TObject* sender) { EditStartExit(sender); };
    EditEnd->OnExit = [this](TObject* sender) { EditEndExit(sender); };
    EditLength->OnExit = [this](TObject* sender) { EditLengthExit(sender); };

    auto* line = new TBevel(this);
    line->SetParent(this);
    line->SetBounds(8, 96, 254, 2);
    line->SetShape(bsTopLine);

    ButtonOK = new TButton(this);
    ButtonOK->SetParent(this);
    ButtonOK->SetBounds(102, 103, 75, 25);
    ButtonOK->SetCaption(L"&OK");
    ButtonOK->SetDefault(true);
    ButtonOK->SetModalResult(mrOk);
    ButtonOK->OnClick = [this](TObject* sender) { ButtonOKClick(sender); };
    ButtonCancel = new TButton(this);
    ButtonCancel->SetParent(this);
    ButtonCancel->SetBounds(183, 103, 75, 25);
    ButtonCancel->SetCaption(L"&Cancel");
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);
    loading.Finish();
}

void TSelectSpecifiedTimeForm::FormShow(TObject*) {
    ReplaceFontName(this, L"Tahoma", Screen->HintFont()->Name());
    selectStartMs_ = FSelStartMs;
    selectEndMs_ = FSelEndMs;
    FStartMs = FSelStartMs;
    FEndMs = FSelEndMs;
    EditStart->SetText(FormatMs(FSelStartMs));
    EditEnd->SetText(FormatMs(FSelEndMs));
    EditLength->SetText(FormatMs(FSelEndMs - FSelStartMs));
}

void TSelectSpecifiedTimeForm::EditStartEnter(TObject*) { FStartText = EditStart->Text(); }
void TSelectSpecifiedTimeForm::EditEndEnter(TObject*) { FEndText = EditEnd->Text(); }
void TSelectSpecifiedTimeForm::EditLengthEnter(TObject*) { FLengthText = EditLength->Text(); }

void TSelectSpecifiedTimeForm::EditStartExit(TObject*) {
    const std::int32_t a = ParseTimeText(EditStart->Text());
    if (a < 0) {
        EditStart->SetText(FStartText);
        return;
    }
    if (a > FEndMs) {
        // The end comes along, and neither passes the document's end.
        FStartMs = std::min(a, FLengthMs);
        FEndMs = FStartMs;
        EditEnd->SetText(FormatMs(FEndMs));
    } else {
        FStartMs = a;
    }
    UpdateLength();
    EditStart->SetText(FormatMs(FStartMs));
}

void TSelectSpecifiedTimeForm::EditEndExit(TObject*) {
    const std::int32_t a = ParseTimeText(EditEnd->Text());
    if (a < 0) {
        EditEnd->SetText(FEndText);
        return;
    }
    FEndMs = a > FStartMs ? std::min(a, FLengthMs) : FStartMs;
    UpdateLength();
    EditEnd->SetText(FormatMs(FEndMs));
}

void TSelectSpecifiedTimeForm::EditLengthExit(TObject*) {
    const std::int32_t a = ParseTimeText(EditLength->Text());
    if (a < 0) {
        EditLength->SetText(FLengthText);
        return;
    }
    // Both below 2^31: their sum is taken in 64 bits.
    FEndMs = AtMost(static_cast<std::int64_t>(FStartMs) + a, FLengthMs);
    UpdateLength();
    EditEnd->SetText(FormatMs(FEndMs));
}

void TSelectSpecifiedTimeForm::ButtonOKClick(TObject*) {
    // Enter in a box presses OK without leaving the box; leaving it here
    // runs its rule before the values are taken.
    ButtonOK->SetFocus();
    selectStartMs_ = FStartMs;
    selectEndMs_ = FEndMs;
}

void TSelectSpecifiedTimeForm::UpdateLength() { EditLength->SetText(FormatMs(FEndMs - FStartMs)); }
