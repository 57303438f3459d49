// The parts the navigation bar's tests build their bars from: a bar of a
// view at the top left of a parent, and groups and links with captions.
#pragma once

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"

#include "platform/controls/controls.h"

#include <string>

namespace testsupport {

// A bar of the view, 200 pixels wide and height high, at the top left of
// parent (which owns it), with its window made.
inline TdxNavBar* MakeNavBar(TWinControl* parent, int view, int height = 400) {
    auto* bar = new TdxNavBar(parent);
    bar->SetParent(parent);
    bar->SetBounds(0, 0, 200, height);
    bar->SetView(view);
    bar->HandleNeeded();
    return bar;
}

inline TdxNavBarGroup* AddGroup(TdxNavBar* bar, const std::wstring& caption = L"Group") {
    TdxNavBarGroup* group = bar->Groups()->Add();
    group->SetCaption(caption);
    return group;
}

// A new item of the bar with the caption and hint, linked into group.
inline TdxNavBarItemLink* AddLink(TdxNavBar* bar, TdxNavBarGroup* group, const std::wstring& caption = L"Link",
                                  const std::wstring& hint = L"") {
    TdxNavBarItem* item = bar->Items()->Add();
    item->SetCaption(caption);
    item->SetHint(hint);
    return group->CreateLink(item);
}

}  // namespace testsupport
