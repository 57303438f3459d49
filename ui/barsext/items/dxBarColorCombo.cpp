/*
 * Offers a combo of fixed named colours, with an optional automatic colour in front, and a colour
 * dialog for other ones. The colour and the list index follow each other: SetColor looks up the
 * index, and Change reads the colour back from the index unless settingColor_ is raised. Index -1
 * stands for a colour without an entry, held in color_ alone. The control adds an ellipsis button
 * to the combo; pressing it, or Ctrl+Enter, passes the current colour to the item and clicks it,
 * and the item's Click runs the dialog.
 */
#include "ui/barsext/items/dxBarExtCombos.h"

#include "platform/controls/dialogs.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <array>

namespace {

struct ColorEntry {
    TResStringRec* name;
    TColor color;
};

// The order here is the order of the list, so a position in the table is the list index, less one
// while the automatic entry is shown. The values have red in the low byte: 0x0000FF is pure red,
// 0xFF0000 pure blue.
const std::array<ColorEntry, dxBarColorComboColorCount>& ColorTable() {
    static const std::array<ColorEntry, dxBarColorComboColorCount> table{{
        {&dxSBAR_COLOR_STR_0, 0x000000},  {&dxSBAR_COLOR_STR_1, 0x000080},  {&dxSBAR_COLOR_STR_2, 0x008000},
        {&dxSBAR_COLOR_STR_3, 0x008080},  {&dxSBAR_COLOR_STR_4, 0x800000},  {&dxSBAR_COLOR_STR_5, 0x800080},
        {&dxSBAR_COLOR_STR_6, 0x808000},  {&dxSBAR_COLOR_STR_7, 0x808080},  {&dxSBAR_COLOR_STR_8, 0xC0C0C0},
        {&dxSBAR_COLOR_STR_9, 0x0000FF},  {&dxSBAR_COLOR_STR_10, 0x00FF00}, {&dxSBAR_COLOR_STR_11, 0x00FFFF},
        {&dxSBAR_COLOR_STR_12, 0xFF0000}, {&dxSBAR_COLOR_STR_13, 0xFF00FF}, {&dxSBAR_COLOR_STR_14, 0xFFFF00},
        {&dxSBAR_COLOR_STR_15, 0xFFFFFF},
    }};
    return table;
}

constexpr int SampleWidth = 30;
// Colours from here to the top of the range are neither RGB values nor
// system colours: the custom state shows no sample for them.
constexpr TColor FirstNonSystemColor = 0xFF000019;

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarColorCombo
// ---------------------------------------------------------------------------

TdxBarColorCombo::TdxBarColorCombo(TComponent* owner)
    : TdxBarCustomCombo(owner),
      autoColor_(clWindowText),
      autoColorText_(GetResString(dxSBAR_COLORAUTOTEXT)),
      customColorText_(GetResString(dxSBAR_COLORCUSTOMTEXT)) {
    SetDropDownCount(DefaultDropDownCount());
    Glyph()->LoadFromResourceName(MainInstance(), L"DXBARCOLORCOMBO");
    // The list is filled before an index is set, because index 0 needs an entry to stand for.
    FillColorNames();
    SetItemIndex(0);
    SetShowEditor(false);
    // The repository can be absent, here and in the destructor; the combo then keeps the texts it
    // loaded above.
    if (TdxResourceStringsRepository* strings = ResourceStringsRepositoryInstance())
        strings->AddListener(static_cast<IdxResourceStringsListener*>(this));
}

// Ends the listening begun in the constructor, so that the repository keeps no pointer to a freed
// combo.
TdxBarColorCombo::~TdxBarColorCombo() {
    if (TdxResourceStringsRepository* strings = ResourceStringsRepositoryInstance())
        strings->RemoveListener(static_cast<IdxResourceStringsListener*>(this));
}

bool TdxBarColorCombo::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TdxBarColorCombo::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxResourceStringsListener::IID) {
        // The cast has to happen before the pointer becomes a void*: the listener base can lie at
        // another address than the combo itself.
        obj = static_cast<IdxResourceStringsListener*>(this);
        return true;
    }
    return TdxBarCustomCombo::GetInterface(iid, obj);
}

// Rebuilds the list in table order, the automatic entry first when shown. GetColorByIndex and
// GetIndexByColor rely on exactly this order.
void TdxBarColorCombo::FillColorNames() {
    TStringList* items = Items();
    items->BeginUpdate();
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    items->Clear();
    if (showAutoColor_) items->Add(autoColorText_);
    for (const ColorEntry& entry : ColorTable()) items->Add(GetResString(*entry.name));
}

// Maps a list index to its colour. With the automatic entry shown, index 0 gives autoColor_ and
// index 1 the first table colour, 0x000000; without it, index 0 gives that black. Any other index,
// such as -1, gives color_, which is how a custom colour survives having no entry.
TColor TdxBarColorCombo::GetColorByIndex(int index) const {
    const int shift = showAutoColor_ ? 1 : 0;
    if (index == 0 && showAutoColor_) return autoColor_;
    if (index >= shift && index < dxBarColorComboColorCount + shift)
        return ColorTable()[static_cast<std::size_t>(index - shift)].color;
    return color_;
}

// The automatic colour is compared as it is and comes first, so it wins over a table entry of the
// same value. Table entries are compared by their RGB values, so a system colour finds the entry
// it currently looks like. 0x0000FF is table position 9, hence index 10 with the automatic entry
// and 9 without; no match gives -1.
int TdxBarColorCombo::GetIndexByColor(TColor color) const {
    const int shift = showAutoColor_ ? 1 : 0;
    if (showAutoColor_ && color == autoColor_) return 0;
    const TColor rgb = ColorToRGB(color);
    for (int i = 0; i < dxBarColorComboColorCount; ++i)
        if (ColorToRGB(ColorTable()[static_cast<std::size_t>(i)].color) == rgb) return i + shift;
    return -1;
}

TColor TdxBarColorCombo::GetCurColor() { return GetColorByIndex(GetCurItemIndex()); }

// Moves the index to the entry of color_ without touching color_: the raised flag stops Change
// from reading the colour back, which would turn a system colour into the plain one of its entry.
void TdxBarColorCombo::SelectColorEntry() {
    settingColor_ = true;
    const TScopeGuard cleared([this] { settingColor_ = false; });
    SetItemIndex(GetIndexByColor(color_));
}

void TdxBarColorCombo::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    // Raised before the index moves, so that Change keeps the exact value just stored instead of
    // the entry's.
    settingColor_ = true;
    const TScopeGuard cleared([this] { settingColor_ = false; });
    const int index = GetIndexByColor(value);
    if (index == ItemIndex()) {
        // The entry stays (a colour of no entry after another one): the
        // sample changes all the same.
        RepaintControls();
        Change();
    } else {
        SetItemIndex(index);
    }
}

void TdxBarColorCombo::SetAutoColor(TColor value) {
    if (value == autoColor_) return;
    autoColor_ = value;
    // The new value can change which entry color_ belongs to. With color_ at 0x0000FF, setting the
    // automatic colour to 0x0000FF moves the index from 10 to 0.
    if (showAutoColor_) SelectColorEntry();
    RepaintControls();
}

void TdxBarColorCombo::SetAutoColorText(const std::wstring& value) {
    if (value == autoColorText_) return;
    autoColorText_ = value;
    // A text equal to the resource string counts as not assigned: it is not written to the stream,
    // and RefreshTexts replaces it when the resource strings change.
    autoColorTextAssigned_ = value != GetResString(dxSBAR_COLORAUTOTEXT);
    if (!showAutoColor_) return;
    Items()->SetStrings(0, value);
    RepaintControls();
}

void TdxBarColorCombo::SetCustomColorText(const std::wstring& value) {
    if (value == customColorText_) return;
    customColorText_ = value;
    customColorTextAssigned_ = value != GetResString(dxSBAR_COLORCUSTOMTEXT);
    RepaintControls();
}

void TdxBarColorCombo::SetShowAutoColor(bool value) {
    if (value == showAutoColor_) return;
    // Asked before showAutoColor_ changes, so that a count still at its default moves on to the
    // new default, while a count set otherwise stays as it is.
    const bool defaultCount = DropDownCount() == DefaultDropDownCount();
    {
        // While the entries shift by one, a Change set off by the list must not take the colour of
        // whichever entry now stands at the index.
        settingColor_ = true;
        const TScopeGuard cleared([this] { settingColor_ = false; });
        showAutoColor_ = value;
        if (value)
            Items()->Insert(0, autoColorText_);
        else
            Items()->Delete(0);
    }
    if (defaultCount) SetDropDownCount(DefaultDropDownCount());
    // The entry of the colour is chosen as the user would choose it, and
    // the colour becomes the entry's (a system colour of an entry's value
    // turns into the entry's plain colour). The list keeps the chosen entry
    // across the insertion or deletion, so choosing it again changes no
    // index: then the change runs when the colour is not the entry's.
    const int index = GetIndexByColor(color_);
    if (index != ItemIndex())
        SetItemIndex(index);
    else if (index >= 0 && GetColorByIndex(index) != color_)
        Change();
    RepaintControls();
}

void TdxBarColorCombo::SetShowCustomColorButton(bool value) {
    if (value == showCustomColorButton_) return;
    showCustomColorButton_ = value;
    UpdateControlsState();
}

// Sets the colour the dialog starts with at the next Click, in place of color_; it serves for that
// one click.
void TdxBarColorCombo::SetExchangeColor(TColor color) {
    exchangeColor_ = color;
    hasExchangeColor_ = true;
}

// Takes the colour from the chosen entry, except while the colour itself is being set. At index -1
// this leaves color_ as it was. During RefreshColorNames the inherited Change is held back, since
// new names are no new choice.
void TdxBarColorCombo::Change() {
    if (!settingColor_) color_ = GetColorByIndex(ItemIndex());
    if (!inRefreshColorNames_) TdxBarCustomCombo::Change();
}

// Reloads just the texts that were not assigned, then rebuilds the list, which holds a copy of the
// automatic text and the colour names.
void TdxBarColorCombo::RefreshTexts() {
    if (!autoColorTextAssigned_) autoColorText_ = GetResString(dxSBAR_COLORAUTOTEXT);
    if (!customColorTextAssigned_) customColorText_ = GetResString(dxSBAR_COLORCUSTOMTEXT);
    RefreshColorNames();
}

void TdxBarColorCombo::RefreshColorNames() {
    // Kept because filling clears the list; the entries return in the same order, so the same
    // index means the same colour.
    const int index = ItemIndex();
    {
        inRefreshColorNames_ = true;
        const TScopeGuard cleared([this] { inRefreshColorNames_ = false; });
        FillColorNames();
        SetItemIndex(index);
    }
    RepaintControls();
}

// Draws the colour sample and the name beside it, unless an OnDrawItem handler takes over. Index
// -1 is the custom state: it shows the custom text, and GetColorByIndex(-1) supplies color_ for
// the sample.
void TdxBarColorCombo::DrawItem(TdxBarPainter* painter, int index, TOwnerDrawState state, const TRect& rect) {
    if (OnDrawItem) {
        TdxBarCustomCombo::DrawItem(painter, index, state, rect);
        return;
    }
    TcxCanvas* canvas = GetListCanvas();
    const std::wstring text =
        index == -1 ? customColorText_ : (index < Items()->Count() ? Items()->Strings(index) : std::wstring());
    // Remembered because the drawing below changes the brush, while the frame, the text background
    // and the focus drawing need the list's own colour.
    const TColor listColor = canvas->GetBrush()->Color();
    TRect textR = rect;
    if (index != -1 || color_ < FirstNonSystemColor) {
        TRect sample{rect.left, rect.top, rect.left + SampleWidth, rect.bottom};
        textR.left = sample.right;
        canvas->DrawFrame(sample, listColor);
        // Each frame takes one pixel on every side, so of the 30 pixels of width 26 are left for
        // the colour.
        InflateRect(&sample, -1, -1);
        canvas->DrawFrame(sample, clBtnShadow);
        InflateRect(&sample, -1, -1);
        canvas->FillRect(sample, GetColorByIndex(index));
        canvas->SetBrushColor(listColor);
    }
    canvas->FillRect(textR, listColor);
    TCanvas* native = canvas->NativeCanvas();
    // An empty text is measured as "0" so that the height is that of a line. The text is then
    // centred: a row 20 high and a text 13 high leave (20 - 13) / 2 = 3 pixels above it.
    const int textHeight = canvas->GetTextHeight(text.empty() ? std::wstring(L"0") : text);
    native->TextOut(textR.left + 1, textR.top + (textR.bottom - textR.top - textHeight) / 2, text);
    canvas->SetBrushColor(listColor);
    dxBarDrawEntryFocus(canvas, state, rect);
}

void TdxBarColorCombo::MeasureItemHeight(int index, int& height) {
    if (OnMeasureItem) {
        TdxBarCustomCombo::MeasureItemHeight(index, height);
        return;
    }
    height = GetListCanvas()->GetTextHeight(L"0") + 4;
}

void TdxBarColorCombo::MeasureItemWidth(int index, int& width) {
    TdxBarCustomCombo::MeasureItemWidth(index, width);
    // Makes room for the sample that DrawItem puts before the text.
    width += SampleWidth;
}

void TdxBarColorCombo::Click() {
    const bool exchange = hasExchangeColor_;
    // Cleared before anything can return early, so that an exchange colour never carries over to a
    // later click.
    hasExchangeColor_ = false;
    if (!dxBarExtComboClickMayChoose(this, [this] { TdxBarCustomCombo::Click(); })) return;
    // The combo can be destroyed while the dialog runs its message loop, so its life is checked
    // after Execute and before SetColor.
    const TcxObjectLife alive(this);
    TColorDialog* dialog = dxBarMakeSharedColorDialog();
    // The dialog is shared, so its starting colour is set for each use.
    dialog->SetColor(exchange ? exchangeColor_ : color_);
    if (dialog->Execute() && alive.Alive()) SetColor(dialog->Color());
}

bool TdxBarColorCombo::IsDropDownCountStored() { return DropDownCount() != DefaultDropDownCount(); }

void TdxBarColorCombo::DefinePublishedProperties(TFiler& filer) {
    TdxBarCustomCombo::DefinePublishedProperties(filer);
    // The last argument of each property decides whether it is written, so values at their
    // defaults stay out of the stream. Colours go through a signed 32-bit integer: 0xFF000000 is
    // written as -16777216 and cast back on reading.
    filer.DefineProperty(
        L"AutoColor", [this](TReader& r) { SetAutoColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(autoColor_)); }, autoColor_ != clWindowText);
    filer.DefineProperty(
        L"AutoColorText", [this](TReader& r) { SetAutoColorText(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(autoColorText_); }, autoColorTextAssigned_);
    filer.DefineProperty(
        L"Color", [this](TReader& r) { SetColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(color_)); }, color_ != clBlack);
    filer.DefineProperty(
        L"CustomColorText", [this](TReader& r) { SetCustomColorText(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(customColorText_); }, customColorTextAssigned_);
    filer.DefineProperty(
        L"ShowAutoColor", [this](TReader& r) { SetShowAutoColor(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(showAutoColor_); }, showAutoColor_);
    filer.DefineProperty(
        L"ShowCustomColorButton", [this](TReader& r) { SetShowCustomColorButton(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(showCustomColorButton_); }, showCustomColorButton_);
}

// ---------------------------------------------------------------------------
// TdxBarColorComboControl
// ---------------------------------------------------------------------------

TdxBarColorCombo* TdxBarColorComboControl::ColorCombo() const { return dynamic_cast<TdxBarColorCombo*>(GetItem()); }

TClass TdxBarColorComboControl::GetDrawParamsClass() { return TdxBarColorComboControlDrawParams::StaticClass(); }

void TdxBarColorComboControl::CalcDrawParams(bool full) {
    TdxBarComboControl::CalcDrawParams(full);
    auto* params = dynamic_cast<TdxBarColorComboControlDrawParams*>(DrawParams());
    if (!params) return;
    // The pressed state is taken over on a full calculation alone, whereas the presence of the
    // ellipsis button is refreshed on each one.
    if (full) params->ButtonPressed = PressedState();
    TdxBarColorCombo* combo = ColorCombo();
    params->ShowsEllipsisButton = combo && combo->ShowCustomColorButton();
}

void TdxBarColorComboControl::CalcParts() {
    TdxBarComboControl::CalcParts();
    // The painter works on a copy of the inherited parts. Just parts 0, 3 and ColorButtonPart are
    // taken back, so a change it makes to another part has no effect.
    std::vector<TRect> parts(PartRects());
    GetPainter()->CalcColorComboParts(DrawParams(), parts.data(), areaRects_);
    for (int i : {0, 3, ColorButtonPart}) SetPartRect(i, parts[static_cast<std::size_t>(i)]);
}

void TdxBarColorComboControl::AdjustEditRect(TRect& r) {
    TdxBarComboControl::AdjustEditRect(r);
    GetPainter()->AdjustColorComboEditRect(DrawParams(), r);
}

// Keeps the control looking selected while it is held pressed, as CustomColorButtonClick does
// during the click.
bool TdxBarColorComboControl::CalcDrawSelected() { return TdxBarComboControl::CalcDrawSelected() || PressedState(); }

void TdxBarColorComboControl::DrawEditParts() {
    TdxBarComboControl::DrawEditParts();
    TdxBarPainter* painter = GetPainter();
    if (!painter->ColorComboHasEllipsisPart(DrawParams())) return;
    const TRect button = PartRects()[ColorButtonPart];
    if (TcxCanvas* canvas = DrawParams()->DrawCanvas) {
        TRect margins{};
        painter->GetEllipsisButtonMargins(DrawParams()->LayoutKind, margins);
        const TRect frame{button.left - margins.left, button.top - margins.top, button.right + margins.right,
                          button.bottom + margins.bottom};
        // The clip is replaced by the button's frame, margins included, for the erasing alone; the
        // guard restores the old clip before the button itself is drawn.
        canvas->PushClipRegion();
        const TScopeGuard restore([canvas] { canvas->PopClipRegion(); });
        TcxRegion region(frame);
        canvas->SetClipRegion(region, rcmSet);
        painter->EraseEllipsisButtonFrame(DrawParams(), frame);
    }
    painter->DrawEllipsisButton(DrawParams(), button);
}

// A value that arrives while the control is held pressed also closes the drop-down.
void TdxBarColorComboControl::ValueChanged() {
    TdxBarComboControl::ValueChanged();
    if (PressedState()) SetDroppedDown(false);
}

// Runs the item's click for the ellipsis button. The current entry's colour is handed over first,
// because Click uses it up when it opens the dialog.
void TdxBarColorComboControl::CustomColorButtonClick() {
    TdxBarColorCombo* combo = ColorCombo();
    if (!combo) return;
    combo->SetExchangeColor(combo->GetCurColor());
    if (TdxBarItemLink* link = ItemLink()) link->GetOriginalItemLink()->BringToTopInRecentList(true);
    // Where the parent stays open, the control is held pressed during the click; otherwise the bar
    // window is closed up before the dialog can appear.
    const bool pressed = ParentStaysOpenOnClick();
    if (pressed)
        SetPressed(true);
    else if (BarWindow())
        BarWindow()->CloseUp(dxBarCloseUpWithoutChoice);
    const TcxObjectLife alive(this);
    // The click can destroy the control, so it is released only if still alive. The guard is
    // declared after alive and therefore runs before alive goes away.
    const TScopeGuard release([this, &alive, pressed] {
        if (pressed && alive.Alive()) SetPressed(false);
    });
    combo->DirectClick();
}

void TdxBarColorComboControl::WndProc(TMessage& message) {
    bool onButton = false;
    // The size check covers a press that arrives before the parts include the button. The mouse
    // point is converted from the edit's coordinates to the parent's, in which the parts are
    // given.
    if (message.Msg == WM_LBUTTONDOWN && static_cast<int>(PartRects().size()) > ColorButtonPart) {
        const TPoint p = EditPointToParent(MousePos(message.LParam));
        const TRect button = PartRects()[ColorButtonPart];
        onButton = !IsRectEmpty(&button) && PtInRect(&button, p);
    } else if (message.Msg == WM_KEYDOWN && message.WParam == VK_RETURN) {
        onButton = (KeyboardStateToShiftState() & ssCtrl) != 0;
    }
    if (onButton) {
        // The message counts as handled and does not reach the inherited procedure. The result is
        // set first, and the control is not used again after the click.
        message.Result = 0;
        CustomColorButtonClick();
        return;
    }
    TdxBarComboControl::WndProc(message);
}
