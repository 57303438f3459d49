/*
 * Keeps two vectors in the order of appending, one of view-info pointers and one of separator
 * records, and answers positions by searching them from the front. ResetLists empties both
 * together; the base Recalc does no more, so filling them is left to descendants. Since
 * IndexOfControl calls into each listed view info, an entry must leave the list before its view
 * info dies.
 */
#include "ui/bars/manager/windows/dxBarViewInfo.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace {

// With a count of 3, indexes 0 to 2 pass and 3 raises; with an empty list every index raises.
void CheckViewInfoIndex(int index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) throw EListError(SListIndexError, {index});
}

}  // namespace

void TCustomdxBarControlViewInfo::ResetLists() {
    viewInfos_.clear();
    separators_.clear();
}

void TCustomdxBarControlViewInfo::Recalc() { ResetLists(); }

void TCustomdxBarControlViewInfo::AppendControlViewInfo(IdxBarItemControlViewInfo* viewInfo) {
    viewInfos_.push_back(viewInfo);
}

void TCustomdxBarControlViewInfo::DeleteControlViewInfo(IdxBarItemControlViewInfo* viewInfo) {
    auto at = std::find(viewInfos_.begin(), viewInfos_.end(), viewInfo);
    if (at != viewInfos_.end()) viewInfos_.erase(at);
}

IdxBarItemControlViewInfo* TCustomdxBarControlViewInfo::ControlViewInfoAt(int index) const {
    CheckViewInfoIndex(index, viewInfos_.size());
    return viewInfos_[static_cast<std::size_t>(index)];
}

int TCustomdxBarControlViewInfo::IndexOfControl(const TdxBarItemControl* control) const {
    for (std::size_t i = 0; i < viewInfos_.size(); ++i)
        if (viewInfos_[i]->GetControl() == control) return static_cast<int>(i);
    return -1;
}

void TCustomdxBarControlViewInfo::AppendSeparator(const TRect& r, TdxBarSeparatorKind kind,
                                                  TdxBarItemControl* associatedControl) {
    separators_.push_back({associatedControl, r, kind});
}

void TCustomdxBarControlViewInfo::GetSeparator(int index, TRect& r, TdxBarSeparatorKind& kind) const {
    CheckViewInfoIndex(index, separators_.size());
    const TdxBarSeparatorInfo& separator = separators_[static_cast<std::size_t>(index)];
    r = separator.Rect;
    kind = separator.Kind;
}

// The position found suits GetSeparator only until the separators are next cleared or rebuilt.
bool TCustomdxBarControlViewInfo::FindSeparatorOf(const TdxBarItemControl* control, int& separatorIndex) const {
    for (std::size_t i = 0; i < separators_.size(); ++i)
        if (separators_[i].Control == control) {
            separatorIndex = static_cast<int>(i);
            return true;
        }
    return false;
}
