/*
 * Holds the text of edit and combo bar items and carries it between the item, the active link's
 * editor and the stored form. A value set on the item is stored, repainted and announced through
 * Change; text being typed lives in the link's control and is fetched through IdxBarEditControl
 * when asked for. The list combo ties its index to the text: setting either adjusts the other, and
 * changed entries are matched against the text again. Each class declares its inherited published
 * properties before its own.
 */
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/painter/dxBarCustomizationFormPainters.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"

#include <algorithm>

// The control is asked for the interface rather than cast to a class, so edit and combo controls
// answer alike and a control without an editor yields nullptr. The link may itself be null:
// ActiveEditControl and GetCurItemIndex pass on whatever link they were given.
IdxBarEditControl* dxBarEditControlOf(TdxBarItemLink* link) {
    TdxBarItemControl* control = dxBarLinkControl(link);
    void* editControl = nullptr;
    if (!control || !control->GetInterface(IdxBarEditControl::IID, editControl)) return nullptr;
    return static_cast<IdxBarEditControl*>(editControl);
}

// ---------------------------------------------------------------------------
// TdxBarWindowItem
// ---------------------------------------------------------------------------

void TdxBarWindowItem::SetText(const std::wstring& value) {
    if (text_ == value) return;
    // Stored before Change runs, so an OnChange handler that reads the text sees the new value,
    // and one that sets the same value again stops at the test above instead of recursing.
    text_ = value;
    RepaintControls();
    Change();
    // The second repaint picks up whatever the OnChange handler altered on the item.
    RepaintControls();
}

void TdxBarWindowItem::Change() {
    if (!IsLoading() && OnChange) OnChange(this);
}

void TdxBarWindowItem::DoCurChange() {
    if (OnCurChange) OnCurChange(this);
}

void TdxBarWindowItem::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TdxBarWindowItem::DoExit() {
    if (OnExit) OnExit(this);
}

void TdxBarWindowItem::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TdxBarWindowItem::KeyPress(wchar_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TdxBarWindowItem::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

IdxBarEditControl* TdxBarWindowItem::ActiveEditControl() { return dxBarEditControlOf(GetActiveLink()); }

std::wstring TdxBarWindowItem::GetCurrentText() {
    IdxBarEditControl* editControl = ActiveEditControl();
    return editControl ? editControl->GetEditorText() : GetText();
}

void TdxBarWindowItem::SetCurrentText(const std::wstring& value) {
    if (!GetActiveLink()) {
        SetText(value);
        return;
    }
    // With an active link the item's own text stays as it is; only the editor changes. When that
    // link's control has no editor, the call does nothing, although GetCurrentText would then
    // return the item's text.
    if (IdxBarEditControl* editControl = ActiveEditControl()) editControl->SetEditorText(value);
}

TClass TdxBarWindowItem::GetItemControlClass(bool rotated) {
    // A rotated toolbar shows a window item as a plain button, whatever the
    // registry holds.
    if (!rotated) return TdxBarItem::GetItemControlClass(rotated);
    return TdxBarButtonControl::StaticClass();
}

TdxBarItemLink* TdxBarWindowItem::GetFocusedItemLink() {
    IdxBarEditControl* editControl = ActiveEditControl();
    return editControl && editControl->IsEditorFocused() ? GetActiveLink() : nullptr;
}

void TdxBarWindowItem::DefinePublishedProperties(TFiler& filer) {
    TdxBarItem::DefinePublishedProperties(filer);
    // Reading goes through the virtual SetText, so a list combo looks up its index as well, and
    // Change keeps OnChange quiet while the item is loading. Writing takes the stored text, not
    // what an open editor shows.
    filer.DefineProperty(
        L"Text", [this](TReader& r) { SetText(r.ReadString()); }, [this](TWriter& w) { w.WriteString(text_); },
        IsTextStored());
}

// ---------------------------------------------------------------------------
// TdxCustomBarEdit, TdxBarEdit
// ---------------------------------------------------------------------------

TdxCustomBarEdit::TdxCustomBarEdit(TComponent* owner) : TdxBarWindowItem(owner, 2) { SetWidth(100); }

void TdxCustomBarEdit::ReadState(TReader& reader) {
    // Must come before the inherited read: a stored form without a glyph then leaves the item with
    // none, while clearing afterwards would discard the glyph just read.
    Glyph()->Assign(nullptr);
    TdxBarWindowItem::ReadState(reader);
}

void TdxCustomBarEdit::DrawCustomizingImage(TCanvas* canvas, const TRect& rect, bool selected,
                                            const TdxBarCustomizationFormPainter* painter) {
    // One body serves edits and combos; the cast tells the painter whether this item is a combo.
    // Without a painter nothing is drawn.
    if (painter) painter->DrawEdit(canvas, rect, dynamic_cast<TCustomdxBarCombo*>(this) != nullptr, selected, this);
}

bool TdxCustomBarEdit::CanSelect(TdxBarItemLink* link) {
    if (!TdxBarWindowItem::CanSelect(link)) return false;
    TdxBarItemLinks* links = link ? link->GetItemLinks() : nullptr;
    const bool onToolbar = links && !links->IsMenuLinks();
    // Only an edit without a caption on a toolbar is refused here. A null link, or one without a
    // links collection, counts as not on a toolbar.
    return ShowCaption() || !onToolbar;
}

void TdxCustomBarEdit::DefinePublishedProperties(TFiler& filer) {
    TdxBarWindowItem::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"Glyph", Glyph());
    filer.DefineProperty(
        L"ImageIndex", [this](TReader& r) { SetImageIndex(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(GetImageIndex()); }, GetImageIndex() != -1 && IsImageIndexStored());
    filer.DefineProperty(
        L"ShowCaption", [this](TReader& r) { SetShowCaption(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(ShowCaption()); }, ShowCaption());
    filer.DefineProperty(
        L"Width", [this](TReader& r) { SetWidth(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(Width()); }, IsWidthStored());
}

void TdxBarEdit::SetMaxLength(int value) {
    // Clamped before the comparison, so setting -5 on an item without a limit compares 0 with 0
    // and leaves the links alone.
    value = std::max(value, 0);
    if (maxLength_ == value) return;
    maxLength_ = value;
    for (int i = 0; i < GetLinkCount(); ++i)
        if (IdxBarEditControl* editControl = dxBarEditControlOf(GetLinks(i))) editControl->UpdateMaxLength();
}

void TdxBarEdit::DefinePublishedProperties(TFiler& filer) {
    TdxCustomBarEdit::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"MaxLength", [this](TReader& r) { SetMaxLength(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(maxLength_); }, maxLength_ != 0);
    filer.DefineProperty(
        L"ReadOnly", [this](TReader& r) { SetReadOnly(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(readOnly_); }, readOnly_);
    dxbarstored::DefineReference<TcxStyle>(filer, L"StyleEdit", StyleEdit(), [this](TcxStyle* v) { SetStyleEdit(v); });
}

// ---------------------------------------------------------------------------
// TCustomdxBarCombo
// ---------------------------------------------------------------------------

void dxBarCorrectDropDownPosition(bool beside, const TRect& workArea, const TSize& itemSize, const TSize& dropSize,
                                  int& x, int& y) {
    if (beside) {
        // Here x is the link's right edge. With a work area from 0 to 1000, an item 100 wide, a
        // drop-down 200 wide and x = 900, the right has 100 left and the left has 800, so x
        // becomes 600 and the window ends at 800, the link's left edge. If the left has no more
        // room, the window stays on the right.
        if (x + dropSize.cx > workArea.right && workArea.right - x < x - itemSize.cx - workArea.left)
            x -= dropSize.cx + itemSize.cx;
        y = std::min(y, static_cast<int>(workArea.bottom - dropSize.cy));
    } else {
        // Here y is the link's bottom edge. With a work area from 0 to 800, an item 20 high, a
        // drop-down 200 high and y = 750, there is 50 below and 730 above, so y becomes 530 and
        // the window ends at 730, the link's top edge.
        x = std::min(x, static_cast<int>(workArea.right - dropSize.cx));
        if (y + dropSize.cy > workArea.bottom && workArea.bottom - y < y - itemSize.cy - workArea.top)
            y -= itemSize.cy + dropSize.cy;
    }
    // The left and top limits are applied last, so a window larger than the work area keeps its
    // top left corner visible and runs over the right or bottom edge.
    x = std::max(x, static_cast<int>(workArea.left));
    y = std::max(y, static_cast<int>(workArea.top));
}

bool TCustomdxBarCombo::IsDropDownKey(WORD key, TShiftState shift) {
    bool accept = key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE;
    // The handler gets the proposed answer and has the last word, so it can also let Tab, Enter or
    // Esc through.
    if (OnCheckKeyForDropDownWindow) OnCheckKeyForDropDownWindow(this, key, shift, accept);
    return accept;
}

HWND TCustomdxBarCombo::GetDropDownWindow() { return OnGetDropDownWindow ? OnGetDropDownWindow(this) : nullptr; }

void TCustomdxBarCombo::CloseUp() {
    if (const HWND window = GetDropDownWindow()) ShowWindow(window, SW_HIDE);
    // Fires even when there was no window to hide.
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomdxBarCombo::DropDown(int x, int y) {
    // Fires before the window is requested, so a handler can still fill or create it. It fires
    // even if no window follows.
    if (OnDropDown) OnDropDown(this);
    const HWND window = GetDropDownWindow();
    if (!window) return;
    // Preparation comes before placement, because the corrected position depends on the size the
    // window has by then.
    InitDropDownWindow();
    CorrectDropDownPosition(x, y);
    // SWP_NOSIZE makes the two zeros count for nothing. Neither this call nor SW_SHOWNA activates
    // the window, so the keyboard focus stays in the editor.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOWNA);
    DroppedDown();
}

void TCustomdxBarCombo::SetDroppedDown(bool value) {
    if (IdxBarEditControl* editControl = ActiveEditControl()) editControl->SetDroppedDown(value);
}

bool TCustomdxBarCombo::IsDroppedDown() {
    IdxBarEditControl* editControl = ActiveEditControl();
    return editControl && editControl->IsDroppedDown();
}

void TCustomdxBarCombo::DefinePublishedProperties(TFiler& filer) {
    TdxBarEdit::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"ShowEditor", [this](TReader& r) { SetShowEditor(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(ShowEditor()); }, IsShowEditorStored());
}

// ---------------------------------------------------------------------------
// TdxBarCustomCombo: entries, index and text
// ---------------------------------------------------------------------------

void TdxBarCustomCombo::SetItems(TStringList* value) { items_->Assign(value); }

int TdxBarCustomCombo::ExactIndexOf(const std::wstring& text) const {
    for (int i = 0; i < items_->Count(); ++i)
        if (items_->Strings(i) == text) return i;
    return -1;
}

void TdxBarCustomCombo::ItemsChanged() {
    // The index is kept when its entry still equals the text, which preserves the choice among
    // duplicates. Otherwise the entry is searched for: if "B" moved from 1 to 2, the index becomes
    // 2 and Change fires although the text is the same. If the chosen entry is gone, index and
    // text are both cleared; free text with index -1 stays.
    if (itemIndex_ >= 0 && itemIndex_ < items_->Count() && items_->Strings(itemIndex_) == GetText()) return;
    SetItemIndex(ExactIndexOf(GetText()));
}

void TdxBarCustomCombo::SetItemIndex(int value) {
    if (value == itemIndex_) return;
    if (value < 0 || value >= items_->Count()) value = -1;
    itemIndex_ = value;
    const std::wstring text = value >= 0 ? items_->Strings(value) : std::wstring();
    if (text != GetText()) {
        // Calls the inherited SetText on purpose, since the index is already set. This class's own
        // version would search again for -1 and could settle on an entry that is an empty string.
        // The inherited one also repaints and fires Change, hence the return.
        TCustomdxBarCombo::SetText(text);
        return;
    }
    RepaintControls();
    Change();
    RepaintControls();
}

void TdxBarCustomCombo::SetText(const std::wstring& value) {
    // An index whose entry already equals the value is left alone: with entries A, B, A and index
    // 2, setting "A" keeps 2. The index is settled before the text, so an OnChange handler sees
    // both in step; text that matches no entry is kept with index -1.
    if (itemIndex_ < 0 || itemIndex_ >= items_->Count() || items_->Strings(itemIndex_) != value)
        itemIndex_ = items_->IndexOf(value);
    TCustomdxBarCombo::SetText(value);
}

void TdxBarCustomCombo::SetSorted(bool value) {
    if (sorted_ == value) return;
    sorted_ = value;
    // The entries move (and stay in order as more arrive); the index
    // follows the text, quietly.
    const TNotifyEvent onChange = items_->OnChange;
    items_->OnChange = nullptr;
    // Puts the handler back on every way out, exceptions included. The saved handler is captured
    // by reference, so it has to be declared before the guard.
    const TScopeGuard restore([this, &onChange] { items_->OnChange = onChange; });
    items_->SetSorted(sorted_);
    if (sorted_) itemIndex_ = items_->IndexOf(GetText());
}

bool TdxBarCustomCombo::IsDropDownKey(WORD key, TShiftState shift) {
    if (shift != 0) return false;
    return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
}

int TdxBarCustomCombo::FindItemByPrefix(const std::wstring& text) {
    const std::wstring wanted = AnsiUpperCase(text);
    std::size_t bestLength = 0;
    int best = -1;
    for (int i = 0; i < items_->Count(); ++i) {
        const std::wstring entry = AnsiUpperCase(items_->Strings(i));
        // Only entries that share the best prefix found so far can improve on it; the others are
        // skipped. A tie does not replace the earlier entry, because the loop below must gain at
        // least one character to record a new best.
        if (entry.compare(0, bestLength, wanted, 0, bestLength) != 0 || entry.size() < bestLength) continue;
        std::size_t length = bestLength;
        while (length < entry.size() && length < wanted.size() && entry[length] == wanted[length]) {
            ++length;
            bestLength = length;
            best = i;
        }
        // Stops at the first entry that starts with the whole text. For Apple, Apricot, Banana and
        // "apr", Apple shares two characters, then Apricot reaches three and index 1 is returned.
        // An empty text never sets best, so the result is -1.
        if (length == wanted.size() && best == i) break;
    }
    return best;
}

int TdxBarCustomCombo::GetCurItemIndex() {
    if (IdxBarEditControl* editControl = dxBarEditControlOf(GetFocusedItemLink()))
        return editControl->GetLocalItemIndex();
    return itemIndex_;
}

void TdxBarCustomCombo::DoCurChange() {
    TCustomdxBarCombo::DoCurChange();
    // Runs after OnCurChange, so the list is aligned with the editor text as the handler left it.
    SyncListWithText();
}

void TdxBarCustomCombo::MeasureItemWidth(int index, int& width) {
    // The index must name an existing entry; it is not checked here.
    width = GetListCanvas()->GetTextWidth(items_->Strings(index)) + 2;
}

void TdxBarCustomCombo::DefinePublishedProperties(TFiler& filer) {
    TCustomdxBarCombo::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"DropDownCount", [this](TReader& r) { SetDropDownCount(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(dropDownCount_); }, IsDropDownCountStored());
    filer.DefineProperty(
        L"DropDownWidth", [this](TReader& r) { SetDropDownWidth(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(dropDownWidth_); }, dropDownWidth_ != 0);
}

void TdxBarCustomCombo::DefineItemHeight(TFiler& filer) {
    filer.DefineProperty(
        L"ItemHeight", [this](TReader& r) { SetItemHeight(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(itemHeight_); }, itemHeight_ != 0);
}

void TdxBarCustomCombo::DefineItems(TFiler& filer) { filer.DefineObjectProperty(L"Items", items_); }

void TdxBarCustomCombo::DefineSorted(TFiler& filer) {
    filer.DefineProperty(
        L"Sorted", [this](TReader& r) { SetSorted(r.ReadBoolean()); }, [this](TWriter& w) { w.WriteBoolean(sorted_); },
        sorted_);
}

void TdxBarCustomCombo::DefineItemIndex(TFiler& filer) {
    // Written even when it is -1, unlike the properties that are left out at their default.
    filer.DefineProperty(
        L"ItemIndex", [this](TReader& r) { SetItemIndex(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(itemIndex_); }, true);
}

void TdxBarCombo::DefinePublishedProperties(TFiler& filer) {
    TdxBarCustomCombo::DefinePublishedProperties(filer);
    DefineItemHeight(filer);
    DefineItems(filer);
    DefineSorted(filer);
    // Declared after the entries and their sorting, because SetItemIndex turns an index beyond the
    // present entries into -1 and clears the text.
    DefineItemIndex(filer);
}
