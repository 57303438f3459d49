// The item control of a sub-item: an entry of a menu bar, a toolbar button
// or a menu row that opens the item's menu window next to itself (below a
// horizontal toolbar's entry, to the right of a vertical toolbar's button or
// a menu row). The item's OnPopup and its own click run each time the menu
// opens.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/windows/dxBarButtonControls.h"

class TCustomdxBarSubItem;

class TdxBarSubItemControl : public TdxBarButtonLikeControl {
    AE_CLASS(TdxBarSubItemControl, TdxBarButtonLikeControl)
    AE_CONSTRUCTORS(TdxBarSubItemControl, TConstructorArgs<TdxBarItemLink*>)
public:
    TClass GetAccessibilityHelperClass() override;  // its accessibility helper (ui/bars/access)
    explicit TdxBarSubItemControl(TdxBarItemLink* link) : TdxBarButtonLikeControl(link) {}

    // --- Introduced virtual operations, in slot order ---
    // The item's links make their menu window when they have none.
    virtual void CreateSubMenu();
    // Makes the menu window and shows it next to the control.
    virtual void DropDown(bool byMouse);
    // Where the menu opens (screen coordinates) and the extents of the
    // control the menu jumps back over when it does not fit: a menu row's
    // top-right corner (moved up by the menu's border) with its width; a
    // vertical toolbar button's top-right corner with its width; a
    // horizontal toolbar entry's bottom-left corner with its height.
    virtual void CalcSubMenuPosition(TPoint& point, int& horizontalExtent, int& verticalExtent);
    virtual bool OpensSubMenu() { return true; }

    // --- TdxBarItemControl and TdxBarButtonLikeControl ---
    void BeforeDestruction() override;
    void CalcDrawParams(bool full) override;
    bool IsDroppedDownPart() override;
    TCustomdxBarControl* GetSubMenuControl() override;
    bool CanActivate() override;
    bool CanClick() override { return false; }
    void ControlActivate(bool immediately, bool byMouse) override;
    void ControlInactivate(bool immediately) override;
    // An open menu stays open, except while customizing or with the
    // standard style; otherwise the menu opens at once (a keyboard opening
    // selects its first entry).
    void ControlClick(bool byMouse, int part) override;
    void DoPress(bool byMouse) override;
    // OnPopup, then the item's own click, then the menu.
    void DoDropDown(bool byMouse) override;
    void CloseDropDown(bool closeMenu) override;
    bool HasDropDownPart() override;
    // Flat colours only with a flat-looking painter, and in a white-face
    // scheme only where the button-like control uses them.
    bool UsesFlatCaption() override;
    // Only while drawn selected: with a flat look in a white-face scheme
    // while the menu is closed; otherwise when the painter draws open
    // sub-items hot, else as a button-like control.
    bool UsesSelectedCaption() override;
    // The base width, corrected by the painter.
    int GetCaptionWidth() override;
    // The painter's indent of a sub-item's caption in a menu.
    int GetCaptionOffsetInMenu() override;
    // The caption when the item shows it or in a menu; the glyph when the
    // control has an image for its view size or no caption is shown.
    TdxBarShownParts GetCaptionStructure() override;
    // Not while the manager is designing.
    bool HandlesDblClick() override;
    bool ClosesSubMenuOnClick() override { return false; }
    bool HasSplitDropDown() override { return true; }
    bool HasSubMenu() override { return true; }
    bool IsInMainMenuBar() override;
    bool WantsKey(WORD key) override;
    TdxBarItemViewLevels GetPossibleViewLevels() override;

protected:
    TCustomdxBarSubItem* SubItem() const;
};
