// The layout list of a bar window: after the window has laid out its item
// controls it records, in display order, the view infos of the controls it
// shows and where the separators between them go. The window paints and
// hit-tests from it, and the accessibility helpers walk a bar's children
// through it. The toolbar's and the menu's lists derive from
// TCustomdxBarControlViewInfo. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

#include <cstdint>
#include <vector>

class TCustomdxBarControl;  // the base window of toolbars and menus
class TdxBarItemControl;    // the control that shows one item link in a bar window

// The layout of one item control, as the bar window's list keeps it: the
// control it belongs to and its bounds in the bar window. An item control
// owns its view info; the list only refers to it.
class IdxBarItemControlViewInfo : public IInterface {
public:
    static constexpr TGUID IID{"{59D717D4-91D4-49E0-B6AF-E2EB1214223C}"};
    virtual TdxBarItemControl* GetControl() = 0;
    virtual TRect GetBounds() = 0;
    virtual void SetBounds(const TRect& bounds) = 0;

protected:
    ~IdxBarItemControlViewInfo() = default;
};

// Where a separator between item controls goes.
enum TdxBarSeparatorKind : std::uint8_t {
    skHorizontal = 0,  // a line running across the bar
    skVertical = 1,
};

struct TdxBarSeparatorInfo {
    TdxBarItemControl* Control = nullptr;  // the control the separator belongs to
    TRect Rect{};
    TdxBarSeparatorKind Kind = skHorizontal;
};

class TCustomdxBarControlViewInfo : public TObject {
    AE_CLASS(TCustomdxBarControlViewInfo, TObject)
    AE_CONSTRUCTORS(TCustomdxBarControlViewInfo, TConstructorArgs<TCustomdxBarControl*>)
public:
    // Empty lists for barControl (not owned).
    explicit TCustomdxBarControlViewInfo(TCustomdxBarControl* barControl) : barControl_(barControl) {}

    TCustomdxBarControl* BarControl() const { return barControl_; }

    // Virtual operations, in the order of their slots.
    // Empties the view-info list and removes every separator.
    virtual void ResetLists();
    // ResetLists; a descendant then adds its controls and separators.
    virtual void Recalc();

    // The view infos, in display order.
    void AppendControlViewInfo(IdxBarItemControlViewInfo* viewInfo);
    // Removes its first occurrence; nothing when it is not listed.
    void DeleteControlViewInfo(IdxBarItemControlViewInfo* viewInfo);
    int ControlViewInfoCount() const { return static_cast<int>(viewInfos_.size()); }
    // Raises EListError outside 0..ControlViewInfoCount-1.
    IdxBarItemControlViewInfo* ControlViewInfoAt(int index) const;
    // The position of the control's view info; -1 when it is not listed.
    int IndexOfControl(const TdxBarItemControl* control) const;
    bool ContainsControl(const TdxBarItemControl* control) const { return IndexOfControl(control) >= 0; }

    // The separators, in the order appended.
    void AppendSeparator(const TRect& r, TdxBarSeparatorKind kind, TdxBarItemControl* associatedControl);
    void ClearSeparators() { separators_.clear(); }
    int CountSeparators() const { return static_cast<int>(separators_.size()); }
    // Raises EListError outside 0..CountSeparators-1.
    void GetSeparator(int index, TRect& r, TdxBarSeparatorKind& kind) const;
    // The first separator of control: true and its position in
    // separatorIndex; false (separatorIndex untouched) when it has none.
    bool FindSeparatorOf(const TdxBarItemControl* control, int& separatorIndex) const;

private:
    TCustomdxBarControl* barControl_;
    std::vector<IdxBarItemControlViewInfo*> viewInfos_;
    std::vector<TdxBarSeparatorInfo> separators_;
};
