// Which item control shows which kind of bar item, and the styles an item's
// style properties refer to.
//
// The registry pairs every bar item class with the item-control class that
// shows its links on toolbars and in menus; the pairing lives here, not in
// the item classes. The bar unit's start registers the manager's own item
// classes, each unit that defines items registers its own and takes them out
// again at its end. A registered item class is also registered with the
// class library's class registry, so that stored forms can name it.
//
// TdxBarItemStylesData keeps the styles (TcxStyle) an item's style slots
// refer to, observes each of them once, and tells the item whether a change
// of a style needs a new layout (a font changed) or only a repaint.
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/painters/cxStyles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Item class registry
// ---------------------------------------------------------------------------

// One registered pair.
struct TRegItemRecord {
    TClass RegisteredItemClass = nullptr;     // a bar item class
    TClass RegisteredControlClass = nullptr;  // the item-control class that shows its links
    bool ListedAtDesignTime = false;          // offered in the lists of item kinds to add
};

// The registered pairs in registration order; one per process
// (dxBarItemList). Owns its records.
class TdxBarItemList : public TObject {
    AE_CLASS(TdxBarItemList, TObject)
public:
    TdxBarItemList() = default;
    // Deletes every record, the last first, each through Delete.
    ~TdxBarItemList() override;

    int Count() const { return static_cast<int>(records_.size()); }
    // The record at index (raises EListError outside 0..Count-1).
    TRegItemRecord* Items(int index) const;
    TClass ItemClasses(int index) const { return Items(index)->RegisteredItemClass; }
    // Appends a record (no duplicate test) and registers the item class with
    // the class registry.
    void Add(TClass itemClass, TClass controlClass, bool listedAtDesignTime);
    // Unregisters the record's item class from the class registry and
    // deletes the record.
    void Delete(int index);
    // The first record's position whose item class is itemClass; -1 when none.
    int IndexOf(TClass itemClass) const;

    // The records listed at design time: their number, and the item class of
    // the index-th of them (counted from 0); nil when there is none.
    int VisibleItemCount() const;
    TClass VisibleItemClasses(int index) const;

    // The control class of the first record whose item class is exactly
    // itemClass (never an ancestor's); nil when none is.
    TClass FindControlClass(TClass itemClass) const;

private:
    std::vector<std::unique_ptr<TRegItemRecord>> records_;
};

// The registry, made on the first call; nil once the bar unit's end has
// begun (dxBarFinalizing), when no registry is made any more.
TdxBarItemList* dxBarItemList();
// Appends (itemClass, controlClass, visible) to the registry; nothing once
// the end has begun.
void dxBarRegisterItem(TClass itemClass, TClass controlClass, bool visible);
// Deletes the first record of itemClass; nothing when there is none.
void dxBarUnregisterItem(TClass itemClass);
// Frees the registry (the bar unit's end).
void dxBarFreeItemList();

// ---------------------------------------------------------------------------
// Styles of an item
// ---------------------------------------------------------------------------

// What a styles change asks of the item.
enum TdxBarItemStylesChange : std::uint8_t {
    scColorsChanged = 0,  // repaint
    scFontChanged = 1,    // sizes change: a new layout
    scNothingPending = 2, // only while updates are locked
};

// The style slots of one bar item: slot 0 is every item's Style, slot 1 an
// edit item's StyleEdit. Each slot keeps a copy of its style's values as it
// last saw them, so that a notification tells what really changed. Every
// style a slot refers to is observed once, however many slots refer to it;
// the styles are not owned.
class TdxBarItemStylesData : public TcxInterfacedPersistent, public IcxStyleObserver {
    AE_CLASS(TdxBarItemStylesData, TcxInterfacedPersistent)
public:
    // slotCount slots, each without style or values.
    TdxBarItemStylesData(TPersistent* owner, int slotCount);
    // Clears every slot (which stops observing every style) without telling
    // OnStylesChanged.
    ~TdxBarItemStylesData() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxInterfacedPersistent::QueryInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    int SlotCount() const { return static_cast<int>(slots_.size()); }
    TcxStyle* GetStyle(int index) const;
    // Nothing when the slot already refers to style. Otherwise the slot takes
    // it; a style no slot refers to any more is no longer observed, a style
    // now referred to by one slot starts being observed; then the slot's
    // values are refreshed (UpdateStyleData).
    void SetStyle(int index, TcxStyle* style);
    // How many slots refer to style.
    int GetStyleUseCount(TcxCustomStyle* style) const;

    // Updates nest; the changes made meanwhile are reported once, by the
    // last EndUpdate: a font change (1) outranks a colour change (0).
    void BeginUpdate();
    void EndUpdate();
    // Reports kind, or keeps it pending while updates are locked.
    void Changed(TdxBarItemStylesChange kind);

    // Told after a change: the item rebuilds its links' controls for a font
    // change, or their background brushes for a colour change.
    std::function<void(TdxBarItemStylesChange kind)> OnStylesChanged;

    // IcxStyleObserver: every slot of the style is refreshed, or (removed)
    // cleared, inside one update bracket.
    void ObservedStyleChanged(TcxCustomStyle* style) override;
    void ObservedStyleRemoved(TcxCustomStyle* style) override;

private:
    // A slot's copy of its style's values; ValueFlags are the style's
    // assigned values (svColor, svFont, svTextColor).
    struct TSlot {
        TcxStyleValues ValueFlags = 0;
        TColor Color = clDefault;
        int FontHeight = 0;
        TFontPitch FontPitch = fpDefault;
        TFontStyles FontStyle = 0;
        TFontCharset FontCharset = 0;
        std::wstring FontName;  // at most 31 characters
        TColor TextColor = clDefault;
        TcxStyle* Style = nullptr;
    };
    // Takes the style's values into the slot and reports what changed.
    void UpdateStyleData(int index);
    TSlot& Slot(int index);
    const TSlot& Slot(int index) const;

    std::vector<TSlot> slots_;
    bool closingDown_ = false;
    TdxBarItemStylesChange pendingChange_ = scNothingPending;
    int updateDepth_ = 0;
};
