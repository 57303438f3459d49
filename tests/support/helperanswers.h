// Every element getter of a skin-based painter helper, asked at once: for
// the tests that expect a helper without a skin to answer nothing.
#pragma once

#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace navbarskinstest {

// Every getter of a helper, as (name, whether it answered something).
inline std::vector<std::pair<std::string, bool>> Answers(TdxNavBarSkinBasedPainterHelper& h) {
    // The rows of a braced list are evaluated in order, so the getters run from top to bottom, and
    // each result is only compared with null, never read through. A getter that takes arguments is
    // asked for one sample only, such as the sign for true or the scroll element for (0, 1), so
    // its other variants are not covered. A getter added to the helper needs a row here, or
    // ExpectNoAnswers will not check it.
    return {{"background", h.NavBarBackground() != nullptr},
            {"drop target", h.NavBarDragDropItemTarget() != nullptr},
            {"header", h.NavBarGroupHeader() != nullptr},
            {"client", h.NavBarGroupClient() != nullptr},
            {"sign", h.NavBarGroupSign(true) != nullptr},
            {"item", h.NavBarItem() != nullptr},
            {"scroll", h.ScrollBarElement(0, 1) != nullptr},
            {"separator", h.NavBarSeparator() != nullptr},
            {"font size", h.NavPaneCaptionFontSize() != nullptr},
            {"height", h.NavPaneCaptionHeight() != nullptr},
            {"group button", h.NavPaneGroupButton(false) != nullptr},
            {"pane client", h.NavPaneGroupClient() != nullptr},
            {"caption", h.NavPaneCaption() != nullptr},
            {"expand", h.NavPaneExpandCollapseButton(false) != nullptr},
            {"pane item", h.NavPaneItem(true) != nullptr},
            {"collapsed", h.NavPaneCollapsedGroupClient() != nullptr},
            {"overflow", h.NavPaneOverflowPanel() != nullptr},
            {"overflow expand", h.NavPaneOverflowPanelExpandItem() != nullptr},
            {"overflow item", h.NavPaneOverflowPanelItem() != nullptr},
            {"popup", h.NavPanePopupBackground() != nullptr},
            {"menu", h.PopupMenu() != nullptr},
            {"menu link", h.PopupMenuLinkSelected() != nullptr},
            {"menu separator", h.PopupMenuSeparator() != nullptr},
            {"side strip", h.PopupMenuSideStrip() != nullptr},
            {"scroll button", h.NavPaneScrollButton(1) != nullptr},
            {"splitter", h.NavPaneSplitter() != nullptr},
            {"grip", h.NavPanePopupSizeGrip() != nullptr}};
}

// All getters have run before the first check. EXPECT_FALSE lets the loop go on after a failure,
// so one run reports each getter that answered: if only NavBarItem gives a non-null result, the
// single failure message is "item: " followed by why.
inline void ExpectNoAnswers(TdxNavBarSkinBasedPainterHelper& h, const char* why) {
    for (const auto& [what, answered] : Answers(h)) EXPECT_FALSE(answered) << what << ": " << why;
}

}  // namespace navbarskinstest
