// The end-user customization of a navigation bar: while Visible, a tool
// window in which the user edits the bar's groups, links and items. The
// program never shows it; there is no customization window to show, so
// Visible stays False and hiding it has nothing to free. Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarBase.h"

class TdxNavBarCustomization : public TdxNavBarPersistent {
    AE_CLASS(TdxNavBarCustomization, TdxNavBarPersistent)
    AE_CONSTRUCTORS(TdxNavBarCustomization, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarPersistent::TdxNavBarPersistent;

    // Whether the customization window is shown: never.
    bool Visible() const { return false; }
    // Showing needs a customization window, which none is; hiding finds
    // nothing shown.
    void SetVisible(bool) {}
    // The end of one of the bar's drags, handed to the window so that a link
    // dragged out of the bar can land in it: without a window, nothing.
    void ProcessEndDrag(TObject* /*target*/, int /*x*/, int /*y*/) {}
};
