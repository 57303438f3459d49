// The extended bar items: the recent-files list (TdxBarMRUListItem), and the
// unit's start and end, which register every extended item class (the static
// and progress items of dxBarStaticItems.h, the spin edit of dxBarSpinEdit.h
// and this list) with the item-control class that shows its links.
//
// TdxBarMRUListItem is a list item (TdxBarListItem) whose entries are the
// most recently used texts (file paths), newest first: adding a text that
// is listed already moves that entry to the top, a new text goes to the top
// and the list is trimmed to MaxItemCount. Texts compare as the list does,
// without regard to case. An entry shows its path shortened in the middle to
// at most 300 pixels, with every "&" doubled so that the menu shows it
// instead of taking it for an accelerator mark; Items keep the full texts.
//
// Window thread only.
#pragma once

#include "ui/bars/dxBarUnit.h"
#include "ui/bars/manager/model/dxBarSubItems.h"

#include <string>
#include <vector>

// The widest an entry's shown text may be, in pixels of the library's screen
// canvas font.
inline constexpr int dxBarMRUListItemMaxTextWidth = 300;

class TdxBarMRUListItem : public TdxBarListItem {
    AE_CLASS(TdxBarMRUListItem, TdxBarListItem)
public:
    // A list item that keeps at most five entries.
    explicit TdxBarMRUListItem(TComponent* owner);

    // The most entries (separators "-" included) Items keep; 0: no limit.
    int MaxItemCount() const { return maxItemCount_; }
    // A negative value counts as 0; a new value trims the list at once.
    void SetMaxItemCount(int value);
    // The clicked entry leaves the list after the item's OnClick ran.
    bool RemoveItemOnClick() const { return removeItemOnClick_; }
    void SetRemoveItemOnClick(bool value) { removeItemOnClick_ = value; }

    // text, or else (text not listed and object not nil) the first entry
    // carrying object, moves to the top keeping its own text and object;
    // otherwise text is inserted at the top with object and the list is
    // trimmed.
    void AddItem(const std::wstring& text, TObject* object);
    // Deletes the first entry whose text is text, or with an empty text the
    // first entry carrying object (nil included); nothing when none is.
    void RemoveItem(const std::wstring& text, TObject* object);
    // With a limit, the last entries go until Items hold at most
    // MaxItemCount texts.
    void TrimToMaxItemCount();

    // The text shortened in its middle to dxBarMRUListItemMaxTextWidth
    // pixels, then every "&" doubled.
    std::wstring GetDisplayText(const std::wstring& text) override;
    // The list item's click (the handler sees the chosen entry at
    // ItemIndex); then, with RemoveItemOnClick, outside customizing and
    // unless one of the item's own links is active: the chosen entry, taken
    // before the handler ran, leaves the list when it is still listed, and
    // ItemIndex becomes -1. Nothing is removed when no entry was chosen.
    void DirectClick() override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    int maxItemCount_ = 5;
    bool removeItemOnClick_ = false;
};

// The extended item classes the unit's start registers, with the class of
// their item controls and whether the lists of item kinds offer them, in
// their order; the end unregisters them in the same order.
const std::vector<TdxBarItemRegistration>& dxBarExtItemRegistrations();

// The unit's start and end (ui/barsext/barsext_units.h). Both act once: a
// second start before an end, or an end without a start, only counts. The
// start loads the font-name combo's font-type marks before it registers the
// classes; the end, after unregistering them, frees the combos' shared
// dialogs and the marks (dxBarExtCombos.h).
void StartBarExtItemsUnit();
void FinishBarExtItemsUnit();
