#include "ui/barsext/items/dxBarExtItems.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/barsext/items/dxBarSpinEdit.h"
#include "ui/barsext/items/dxBarStaticItems.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarContainerItemControl.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/barsext/items/dxBarDateCombo.h"
#include "ui/barsext/items/dxBarExtCombos.h"
#include "ui/barsext/items/dxBarControlContainer.h"
#include "ui/barsext/items/dxBarInPlaceSubItem.h"
#include "ui/barsext/items/dxBarTreeViewCombo.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxGraphics.h"

namespace {

// How often the unit was started; it acts on the first start and on the end
// that balances it.
int g_extItemsStartCount = 0;

constexpr int PathEllipsis = 1;

// Every "&" of text doubled, so that a menu shows it as it stands.
std::wstring DoubleAmpersands(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size());
    for (const wchar_t c : text) {
        result += c;
        if (c == L'&') result += L'&';
    }
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarMRUListItem
// ---------------------------------------------------------------------------

TdxBarMRUListItem::TdxBarMRUListItem(TComponent* owner) : TdxBarListItem(owner) {}

void TdxBarMRUListItem::SetMaxItemCount(int value) {
    if (value < 0) value = 0;
    if (value == maxItemCount_) return;
    maxItemCount_ = value;
    TrimToMaxItemCount();
}

void TdxBarMRUListItem::AddItem(const std::wstring& text, TObject* object) {
    TStrings* items = Items();
    int index = items->IndexOf(text);
    if (index < 0 && object) index = items->IndexOfObject(object);
    if (index >= 0) {
        items->Move(index, 0);
        return;
    }
    items->BeginUpdate();
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    items->InsertObject(0, text, object);
    TrimToMaxItemCount();
}

void TdxBarMRUListItem::RemoveItem(const std::wstring& text, TObject* object) {
    TStrings* items = Items();
    const int index = text.empty() ? items->IndexOfObject(object) : items->IndexOf(text);
    if (index >= 0) items->Delete(index);
}

void TdxBarMRUListItem::TrimToMaxItemCount() {
    TStrings* items = Items();
    if (maxItemCount_ <= 0 || items->Count() <= maxItemCount_) return;
    items->BeginUpdate();
    const TScopeGuard endUpdate([items] { items->EndUpdate(); });
    while (items->Count() > maxItemCount_) items->Delete(items->Count() - 1);
}

std::wstring TdxBarMRUListItem::GetDisplayText(const std::wstring& text) {
    // Shortened first, so that the width measured is that of the text shown.
    const std::wstring shortened = ShortenTextWithEllipsis(nullptr, nullptr, TdxBarListItem::GetDisplayText(text),
                                                           dxBarMRUListItemMaxTextWidth, PathEllipsis);
    return DoubleAmpersands(shortened);
}

void TdxBarMRUListItem::DirectClick() {
    // The chosen entry is remembered by its text: the handler may reorder
    // or shorten the list (reopening a file moves it to the top, a missing
    // file is removed), after which ItemIndex names another entry or none.
    const int chosenIndex = ItemIndex();
    const bool chosen =
        chosenIndex >= 0 && chosenIndex < Items()->Count() && Items()->Strings(chosenIndex) != L"-";
    const std::wstring chosenText = chosen ? Items()->Strings(chosenIndex) : std::wstring();
    const TcxObjectLife alive(this);
    TdxBarListItem::DirectClick();
    if (!alive.Alive()) return;
    if (TdxBarItemLink* active = GetActiveLink(); active && active->Item() == this) return;
    if (!removeItemOnClick_ || (BarManager() && BarManager()->IsCustomizing())) return;
    if (chosen) {
        TStrings* items = Items();
        // The clicked entry itself when it still stands where it stood
        // (lists edited directly may hold a text twice), else the first
        // entry of that text.
        const bool inPlace = chosenIndex < items->Count() && items->Strings(chosenIndex) == chosenText;
        const int index = inPlace ? chosenIndex : items->IndexOf(chosenText);
        if (index >= 0) items->Delete(index);
    }
    SetItemIndex(-1);
}

void TdxBarMRUListItem::DefinePublishedProperties(TFiler& filer) {
    TdxBarListItem::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"MaxItemCount", [this](TReader& r) { SetMaxItemCount(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(maxItemCount_); }, maxItemCount_ != 5);
    filer.DefineProperty(
        L"RemoveItemOnClick", [this](TReader& r) { SetRemoveItemOnClick(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(removeItemOnClick_); }, removeItemOnClick_);
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

const std::vector<TdxBarItemRegistration>& dxBarExtItemRegistrations() {
    // Every extended item with its control, in the order the customize
    // dialog lists them.
    static const std::vector<TdxBarItemRegistration> registrations{
        {&TdxBarStatic::StaticClass, &TdxBarStaticControl::StaticClass, true},
        {&TdxBarColorCombo::StaticClass, &TdxBarColorComboControl::StaticClass, true},
        {&TdxBarFontNameCombo::StaticClass, &TdxBarComboControl::StaticClass, true},
        {&TdxBarDateCombo::StaticClass, &TdxBarDateComboControl::StaticClass, true},
        {&TdxBarTreeViewCombo::StaticClass, &TdxBarTreeViewComboControl::StaticClass, true},
        {&TdxBarImageCombo::StaticClass, &TdxBarImageComboControl::StaticClass, true},
        {&TdxBarToolbarsListItem::StaticClass, &TdxBarToolbarsListItemControl::StaticClass, true},
        {&TdxBarSpinEdit::StaticClass, &TdxBarSpinEditControl::StaticClass, true},
        {&TdxBarControlContainerItem::StaticClass, &TdxBarControlContainerControl::StaticClass, true},
        {&TdxBarProgressItem::StaticClass, &TdxBarProgressControl::StaticClass, true},
        {&TdxBarMRUListItem::StaticClass, &TdxBarContainerItemControl::StaticClass, true},
        {&TdxBarInPlaceSubItem::StaticClass, &TdxBarInPlaceSubItemControl::StaticClass, true},
    };
    return registrations;
}

void StartBarExtItemsUnit() {
    if (g_extItemsStartCount++ > 0) return;
    LoadBarExtComboGlyphs();
    for (const TdxBarItemRegistration& registration : dxBarExtItemRegistrations())
        dxBarRegisterItem(registration.ItemClass(), registration.ControlClass(), registration.Listed);
}

void FinishBarExtItemsUnit() {
    if (g_extItemsStartCount == 0 || --g_extItemsStartCount > 0) return;
    for (const TdxBarItemRegistration& registration : dxBarExtItemRegistrations())
        dxBarUnregisterItem(registration.ItemClass());
    FreeBarExtComboShared();
}
