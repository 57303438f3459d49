// The way the Customize dialog's pages make their lists. Window thread only.
#pragma once

#include "platform/controls/stdctrls.h"

// A list named name on parent within bounds, following every edge of it.
inline TListBox* MakeCustomizationList(TComponent* owner, TWinControl* parent, const wchar_t* name,
                                       const TRect& bounds) {
    auto* list = new TListBox(owner);
    list->SetName(name);
    list->SetParent(parent);
    list->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    list->SetAnchors(akLeft | akTop | akRight | akBottom);
    return list;
}
