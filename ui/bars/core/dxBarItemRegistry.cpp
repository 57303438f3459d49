/*
 * Keeps a process-wide list that pairs item classes with control classes, and tracks the styles
 * that an item's slots refer to. The list is made on first use and freed by dxBarFreeItemList. For
 * styles, both a slot assignment and an observer notification end in UpdateStyleData, which
 * compares the slot's stored copy with the style and passes any difference to Changed. Changed
 * either calls OnStylesChanged or, inside a BeginUpdate/EndUpdate bracket, holds the change for
 * the outermost EndUpdate.
 */
#include "ui/bars/core/dxBarItemRegistry.h"

#include "platform/graphics/colors.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarRoutines.h"

#include <algorithm>

namespace {

TdxBarItemList* g_barItemList = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarItemList
// ---------------------------------------------------------------------------

TdxBarItemList::~TdxBarItemList() {
    // Going from the last record down keeps the remaining indexes valid while Delete shrinks the
    // vector.
    for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

TRegItemRecord* TdxBarItemList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(SListIndexError, {index});
    return records_[static_cast<std::size_t>(index)].get();
}

void TdxBarItemList::Add(TClass itemClass, TClass controlClass, bool listedAtDesignTime) {
    auto record = std::make_unique<TRegItemRecord>();
    record->RegisteredItemClass = itemClass;
    record->RegisteredControlClass = controlClass;
    record->ListedAtDesignTime = listedAtDesignTime;
    records_.push_back(std::move(record));
    RegisterClass(itemClass);
}

void TdxBarItemList::Delete(int index) {
    // The class is read from the record, so this must come before the erase that frees it. Items
    // also does the range check for the erase.
    UnRegisterClass(Items(index)->RegisteredItemClass);
    records_.erase(records_.begin() + index);
}

int TdxBarItemList::IndexOf(TClass itemClass) const {
    for (int i = 0; i < Count(); ++i)
        if (records_[static_cast<std::size_t>(i)]->RegisteredItemClass == itemClass) return i;
    return -1;
}

int TdxBarItemList::VisibleItemCount() const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [](const auto& record) { return record->ListedAtDesignTime; }));
}

TClass TdxBarItemList::VisibleItemClasses(int index) const {
    for (const auto& record : records_)
        if (record->ListedAtDesignTime && index-- == 0) return record->RegisteredItemClass;
    return nullptr;
}

TClass TdxBarItemList::FindControlClass(TClass itemClass) const {
    const int index = IndexOf(itemClass);
    return index >= 0 ? records_[static_cast<std::size_t>(index)]->RegisteredControlClass : nullptr;
}

TdxBarItemList* dxBarItemList() {
    // Once finalizing has begun, a list that already exists is still returned; only the making of
    // a new one stops.
    if (!g_barItemList && !dxBarFinalizing) g_barItemList = new TdxBarItemList();
    return g_barItemList;
}

void dxBarRegisterItem(TClass itemClass, TClass controlClass, bool visible) {
    if (TdxBarItemList* list = dxBarItemList()) list->Add(itemClass, controlClass, visible);
}

void dxBarUnregisterItem(TClass itemClass) {
    // Reads the variable directly, so that unregistering never creates a list. After
    // dxBarFreeItemList it is null and the call does nothing.
    if (!g_barItemList) return;
    const int index = g_barItemList->IndexOf(itemClass);
    if (index >= 0) g_barItemList->Delete(index);
}

void dxBarFreeItemList() { FreeAndNil(g_barItemList); }

// ---------------------------------------------------------------------------
// TdxBarItemStylesData
// ---------------------------------------------------------------------------

TdxBarItemStylesData::TdxBarItemStylesData(TPersistent* owner, int slotCount)
    : TcxInterfacedPersistent(owner), slots_(static_cast<std::size_t>(std::max(slotCount, 0))) {}

TdxBarItemStylesData::~TdxBarItemStylesData() {
    // Set before the slots are cleared: SetStyle still detaches the observer, but UpdateStyleData
    // returns early and nothing reaches OnStylesChanged.
    closingDown_ = true;
    for (int i = 0; i < SlotCount(); ++i) SetStyle(i, nullptr);
}

bool TdxBarItemStylesData::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxStyleObserver::IID) {
        // The cast matters because obj is a void pointer: it must hold the address of the
        // IcxStyleObserver base, which can differ from that of the whole object.
        obj = static_cast<IcxStyleObserver*>(this);
        return true;
    }
    return TcxInterfacedPersistent::GetInterface(iid, obj);
}

TdxBarItemStylesData::TSlot& TdxBarItemStylesData::Slot(int index) {
    if (index < 0 || index >= SlotCount()) throw EListError(SListIndexError, {index});
    return slots_[static_cast<std::size_t>(index)];
}

const TdxBarItemStylesData::TSlot& TdxBarItemStylesData::Slot(int index) const {
    return const_cast<TdxBarItemStylesData*>(this)->Slot(index);
}

TcxStyle* TdxBarItemStylesData::GetStyle(int index) const { return Slot(index).Style; }

int TdxBarItemStylesData::GetStyleUseCount(TcxCustomStyle* style) const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [style](const TSlot& slot) { return slot.Style == style; }));
}

void TdxBarItemStylesData::SetStyle(int index, TcxStyle* style) {
    TSlot& slot = Slot(index);
    if (slot.Style == style) return;
    TcxStyle* previous = slot.Style;
    // The slot changes before the uses are counted, so 0 means the old style has just lost its
    // last slot and 1 means the new one has gained its first. With one style in slots 0 and 1,
    // clearing slot 0 leaves a count of 1 and keeps the observer; clearing slot 1 detaches it.
    slot.Style = style;
    if (previous && GetStyleUseCount(previous) == 0) previous->DetachObserver(this);
    if (style && GetStyleUseCount(style) == 1) style->AttachObserver(this);
    UpdateStyleData(index);
}

void TdxBarItemStylesData::BeginUpdate() {
    // Only the outermost call resets the pending change; a nested one must not drop what was
    // already collected.
    if (updateDepth_++ == 0) pendingChange_ = scNothingPending;
}

void TdxBarItemStylesData::EndUpdate() {
    // The depth is already 0 when Changed runs, so the call goes through to OnStylesChanged
    // instead of being held again.
    if (--updateDepth_ == 0 && pendingChange_ != scNothingPending) Changed(pendingChange_);
}

void TdxBarItemStylesData::Changed(TdxBarItemStylesChange kind) {
    if (updateDepth_ > 0) {
        // A pending font change stays. Colours then font gives scFontChanged, and so does font
        // then colours.
        if (pendingChange_ != scFontChanged) pendingChange_ = kind;
        return;
    }
    if (OnStylesChanged) OnStylesChanged(kind);
}

void TdxBarItemStylesData::ObservedStyleChanged(TcxCustomStyle* style) {
    BeginUpdate();
    // The guard ends the bracket on an exception too; otherwise the depth would stay raised and
    // later changes would remain pending.
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    for (int i = 0; i < SlotCount(); ++i)
        if (slots_[static_cast<std::size_t>(i)].Style == style) UpdateStyleData(i);
}

void TdxBarItemStylesData::ObservedStyleRemoved(TcxCustomStyle* style) {
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    // Clearing the last matching slot calls DetachObserver on the style, so it must still be a
    // live object during this notification.
    for (int i = 0; i < SlotCount(); ++i)
        if (slots_[static_cast<std::size_t>(i)].Style == style) SetStyle(i, nullptr);
}

void TdxBarItemStylesData::UpdateStyleData(int index) {
    if (closingDown_) return;
    TSlot& slot = Slot(index);
    const TcxStyleValues oldFlags = slot.ValueFlags;
    // A slot without style counts as having no assigned values, so clearing a style reports just
    // the values it had assigned.
    const TcxStyleValues newFlags = slot.Style ? slot.Style->AssignedValues() & (svColor | svFont | svTextColor) : 0;
    // A value changed when only one of the old and new values is assigned,
    // or both are and differ.
    auto differs = [&](TcxStyleValue value, auto sameValues) {
        const bool before = (oldFlags & value) != 0, after = (newFlags & value) != 0;
        // sameValues runs only when the value is assigned both before and after, which guarantees
        // that slot.Style is not null inside the lambdas below.
        return before != after || (before && !sameValues());
    };
    const bool colorChanged =
        differs(svColor, [&] { return ColorToRGB(slot.Color) == ColorToRGB(slot.Style->Color()); });
    const bool fontChanged = differs(svFont, [&] {
        const TFont* font = slot.Style->Font();
        return slot.FontHeight == font->Height() && slot.FontPitch == font->Pitch() &&
               slot.FontStyle == font->Style() && slot.FontCharset == font->Charset() &&
               slot.FontName == font->Name().substr(0, 31);
    });
    const bool textColorChanged =
        differs(svTextColor, [&] { return ColorToRGB(slot.TextColor) == ColorToRGB(slot.Style->TextColor()); });

    // The copy is overwritten only after the three comparisons, which need the old values, and
    // before Changed, whose handler may run at once. Values without a flag keep old contents,
    // which the flags make irrelevant.
    slot.ValueFlags = newFlags;
    if (newFlags & svColor) slot.Color = slot.Style->Color();
    if (newFlags & svFont) {
        const TFont* font = slot.Style->Font();
        slot.FontHeight = font->Height();
        slot.FontPitch = font->Pitch();
        slot.FontStyle = font->Style();
        slot.FontCharset = font->Charset();
        slot.FontName = font->Name().substr(0, 31);
    }
    if (newFlags & svTextColor) slot.TextColor = slot.Style->TextColor();

    // One report covers both kinds: when font and colours change together, only scFontChanged is
    // sent.
    if (fontChanged)
        Changed(scFontChanged);
    else if (colorChanged || textColorChanged)
        Changed(scColorsChanged);
}
