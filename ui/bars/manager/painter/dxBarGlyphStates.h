// The states an item control's glyph is drawn in, as its draw parameters
// give them: what the style painters read to choose a glyph's brush and
// frame. Window thread only.
#pragma once

#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"

struct TdxBarGlyphStates {
    bool popupOpen = false;    // the control's drop-down or menu is open
    bool pressed = false;      // the mouse button is held on it
    bool down = false;         // a checked button
    bool selected = false;     // hot or selected by the keyboard
    bool noImage = false;      // no image: a check mark stands in its place
    bool staticGlyph = false;  // the glyph of a static item
    bool menu = false;         // drawn as a menu row
    bool split = false;        // a split button's button part
    bool enabled = true;
};

inline TdxBarGlyphStates dxBarGlyphStatesOf(TdxBarItemControl* control, TdxBarItemControlDrawParams* drawParams) {
    const auto* button = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(drawParams);
    TdxBarGlyphStates s;
    s.popupOpen = drawParams->DropDownOpen;
    s.pressed = drawParams->PressedLook;
    s.down = button && button->DownLook;
    s.selected = drawParams->SelectedLook;
    s.noImage = !control->HasImage(drawParams->GlyphScale());
    s.staticGlyph = dynamic_cast<TdxBarCustomStaticControl*>(control) != nullptr;
    s.menu = drawParams->LayoutKind == dxBarPaintTypeMenu;
    s.split = button && button->DropDownPartShown;
    s.enabled = drawParams->EnabledLook;
    return s;
}
