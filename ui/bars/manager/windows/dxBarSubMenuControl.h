// The menu window: a popup that shows one link collection as a vertical
// list of rows. It opens next to the entry or button that opened it (or at
// a point), keeps itself on the monitor, shows itself with the manager's
// menu animation and frees itself when it closes.
//
// Window thread only.
#pragma once

#include "platform/controls/menus.h"
#include "platform/graphics/gdiholders.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarControl.h"

#include <windows.h>

#include <cstdint>

// Where a menu window goes. In: the anchor (left, top), the size, the
// extent of the opener the menu must not cover (ownerWidth for a row
// beside which a sub-menu opens, ownerHeight for an opener the menu drops
// from; both 0 for a menu opened at a point), the sides the menu prefers
// and whether its width may be cut. Out: the bounds, and whether the menu
// flipped to the other side of the anchor.
struct TdxBarSubMenuPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int ownerWidth = 0;
    int ownerHeight = 0;
    bool toRight = true;
    bool downwards = true;
    bool canClipWidth = false;
    bool movedX = false;
    bool movedY = false;
};

// Places the menu inside monitor (the whole monitor, not its work area).
void dxBarPlaceSubMenu(const TRect& monitor, TdxBarSubMenuPlacement& p);

// The animation a show uses: maRandom becomes maUnfold for random100 below
// 33, maSlide below 66 and maFade above; the others stay.
TdxBarMenuAnimations dxBarResolveMenuAnimation(TdxBarMenuAnimations animation, int random100);

// The menus show every entry, not only the recent ones (the expand mark of
// a menu sets it for all menus until the chain closes).
bool dxBarMenusExpanded();
void dxBarSetMenusExpanded(bool value);

// The source of the numbers 0..99 that maRandom draws from (nil: the
// window's own generator).
using TdxBarMenuRandomSource = int (*)();
void dxBarSetMenuRandomSource(TdxBarMenuRandomSource source);

class TCustomdxBarSubItem;
class TdxBarCustomPopupMenu;
class TdxBarAnimationThread;

class TdxBarSubMenuControlViewInfo : public TCustomdxBarControlViewInfo {
    AE_CLASS(TdxBarSubMenuControlViewInfo, TCustomdxBarControlViewInfo)
    AE_CONSTRUCTORS(TdxBarSubMenuControlViewInfo, TConstructorArgs<TCustomdxBarControl*>)
public:
    using TCustomdxBarControlViewInfo::TCustomdxBarControlViewInfo;
    // The shown rows, cut at the bottom of the items rectangle, and a
    // separator above every row after the first that begins a group.
    void Recalc() override;
};

class TdxBarSubMenuControl : public TCustomdxBarControl {
    AE_CLASS(TdxBarSubMenuControl, TCustomdxBarControl)
public:
    TClass GetAccessibilityHelperClass() override;  // its accessibility helper (ui/bars/access)
    explicit TdxBarSubMenuControl(TComponent* owner);
    ~TdxBarSubMenuControl() override;

    // --- What the opener sets before showing the window ---
    int OwnerWidth = 0;
    int OwnerHeight = 0;
    int MinWidth = 0;
    bool OpensToRight = true;
    bool OpensDownwards = true;
    // How the anchor (Left) relates to the menu when the menu measures
    // itself: its left edge, its right edge or its middle.
    TPopupAlignment PopupAlignment = paLeft;
    HWND ParentWnd = nullptr;
    // The animation the opener asks for (the thread animations); the
    // window decides at showing whether it runs.
    bool ShowAnimation = false;
    // The sub-item control that opened the menu; nil for other openers.
    TdxBarItemControl* SubItem = nullptr;
    // Told when the window closes, with the close-up reason.
    std::function<void(TObject* sender, std::uint8_t reason)> OnCloseUp;
    // Told when the window is shown.
    TNotifyEvent OnPopup;

    // The animation chosen for the current show.
    TdxBarMenuAnimations MenuAnimations() const { return menuAnimations_; }
    // Ends a running unfold or slide; with finish the menu jumps to its
    // final bounds and picture (keys and the mouse), without it the window
    // is left as it is (it is being destroyed).
    void StopAnimation(bool finish);
    // The animation thread still draws frames.
    bool IsAnimating() const;
    // The whole client area painted into dc: the animation's picture.
    void PaintAnimationPicture(HDC dc) { PaintWindow(dc); }
    int TopIndex() const { return topIndex_; }
    // Clamped to the shown links; a change repaints the rows.
    void SetTopIndex(int index);

    // The window's size for its rows (an empty menu is one text line high
    // and 100 wide), at least MinWidth wide.
    TSize CalcSize();
    // Places the window at (Left, Top) with size (empty: CalcSize, and the
    // anchor moved by PopupAlignment) against the monitor nearest to its
    // anchor. When GetCorrectedSize then asks for another size, the window
    // is placed once more with it; a flag moved by both passes is moved
    // back (the moves are combined by exclusive or).
    void SetPosition(TSize size, bool& movedX, bool& movedY);
    // Another size for the placed window (true), or none (false).
    virtual bool GetCorrectedSize(TSize& /*size*/) { return false; }
    // Whether the placement may cut the width of a window that still passes
    // the monitor's right edge once it is pushed inside; a menu keeps its
    // width unless a kind of menu says otherwise.
    virtual bool CanClipWidth() { return false; }
    // The width of the glyph column of the rows.
    int GetIconAreaWidth();
    // The height the menu's arrows are measured from (the scroll buttons'
    // and the expand mark's), from the font's digit height; even arrows
    // come from it.
    int MenuArrowHeight() const { return menuArrowHeight_; }
    // The size of the scroll buttons' arrows and of the expand mark's
    // chevrons.
    int GetScrollArrowSize();
    // The painter's brush of the menu's rows.
    HBRUSH GetMenuBrush();
    // The collection shows all its links when the manager does not use
    // recent items or the menus are expanded, else its recent ones.
    void UpdateRecentItemCount();
    // The background of non-recent rows: the button face lightened by 20 in
    // each channel (a one-colour palette's entry on screens of 8 bits or
    // fewer).
    HBRUSH LightBrush() const { return lightBrush_.Get(); }
    // Selects the light brush's palette into dc (when there is one) and
    // answers the palette it replaced, which RestorePalette puts back.
    HPALETTE SelectLightPalette(HDC dc);
    void RestorePalette(HDC dc, HPALETTE previous);

    // --- TCustomdxBarControl ---
    // A sub-menu opened from a row is raised by the border and margin, so
    // that its first row lines up with that row.
    int GetSubMenuOffset() override;
    // The popup menu's own background picture when the window shows a
    // popup menu that has one, else the manager's menu background picture.
    TBitmap* GetBackgroundBitmap() override;
    // A menu with a background picture, or whose painter draws whole bars,
    // draws through a buffer.
    bool HasCustomBackground() override;
    int GetSeparatorSize() override;
    // A row that begins a group has the separator band above it, except the
    // first shown row (and, in a scrolled menu, the one after it).
    bool HasSeparatorBefore(TdxBarItemLink* link);
    // The separator band, and one pixel more above a row that begins a run
    // of recent or non-recent rows when the painter reserves that line.
    int GetSeparatorSizeBefore(TdxBarItemLink* link) override;
    // The row with its boundary line, and with full its separator band.
    void GetItemRegionRect(TdxBarItemControl* control, bool full, TRect& r) override;
    bool IsMainMenu() override { return false; }
    bool IsStatusBar() override { return false; }
    TClass GetViewInfoClass() override { return TdxBarSubMenuControlViewInfo::StaticClass(); }
    void AssignFont() override;
    // The base constants, then the expand mark's size (at least the touch
    // size) and the menu's arrow height from the painter.
    void CalcDrawingConsts() override;
    // The painter's menu text height.
    int CalcTextSize() override;
    // Large rows have twice the text size, or two and a half times it when
    // the collection shows descriptions.
    int GetControlTextSize(TdxBarItemControl* control) override;
    // The parent bar's edit font, else a popup menu's with a font of its
    // own, else the manager's.
    TFont* GetEditFont() override;
    // Each row's control is told whether it is shown in the window (a row
    // scrolled out is not), and the last shown row is the last of its row.
    void PaintItemControls() override;
    // While customizing, the control that opened the menu is selected again.
    void PrepareDestroy() override;
    // A menu opened from a popup level (the mark's popup) is on it too.
    bool IsPopupLevel() override;
    // A menu on a popup level works as at run time also while customizing.
    bool IsCustomizing() override;
    // Besides while designing, a press while customizing reaches the rows of
    // a sub-item's menu when the sub-item allows customizing, and of a popup
    // menu.
    bool AllowsCustomizing() override;
    // The link of the parent bar window's selected control (the opener),
    // else the owner of the menu's links.
    TObject* GetDesignObject() override;
    void RepaintItemControl(TdxBarItemControl* control) override;
    void DrawBackground(HDC dc, const TRect& r, bool shiftByClientOffset, TColor color, HBRUSH brush) override;
    void HideWindow() override;
    void ShowWindowNoActivate() override;
    int GetBarKind() override { return dxBarKindMenu; }
    bool CanBeActive() override { return true; }
    // A locked menu becomes the manager's changed sub-menu, unless the
    // manager holds one that is not opened from this menu.
    bool IsLocked() override;
    bool UsesFlatBrushes() override { return false; }
    bool IsMenuWindow() override { return true; }
    // A menu takes drops unless its sub-item refuses customizing; a drag
    // over it moves its selection (opening sub-menus, scrolling) and no drop
    // is taken while it scrolls (ui/bars/manager/windows/dxBarDragAndDrop.cpp).
    bool CanCustomizeHere() override;
    void DragOver(const TPoint& point, bool& mayDrop) override;
    bool IsMenuLike() override { return true; }
    // Not while the animation draws the window (nor before it is through).
    bool IsShadowVisible() override;
    bool NeedsDoubleBuffer() override;
    bool HasWindowRegion() override { return true; }
    bool IsDropVertical() override { return true; }
    int GetItemsOrientation() override { return dxBarPaintTypeMenu; }
    void UpdateLayout() override;
    void DoCreateControls() override;
    void DoDestroyControls() override;
    // A full rebuild of a shown menu also sizes and places it again for its
    // rows, from the point it was shown at.
    void DoRebuild(bool full) override;
    void DoCloseUp(std::uint8_t reason) override;
    unsigned GetBehaviorOptions() override;
    // A menu counts as inactive when its behaviour options say so (bit 2).
    bool IsInactive() override { return (GetBehaviorOptions() & 4) != 0; }
    // The band between the window's border and its rows, inside the client
    // area, with the side bar on the left.
    void GetItemsMargins(TRect& r) override;
    // The window's own border, outside the client area: the painter's inner
    // border width on every side, and with the caption the detach caption's
    // height on top of a detachable menu.
    void GetBorderSizes(bool withCaption, TRect& r);
    // The menu can be torn off: it was opened by a detachable sub-item (and
    // the behaviour options allow it). Its border then holds the detach
    // caption above the rows.
    bool IsDetachable();
    int GetDetachCaptionHeight();
    // Half the font's height, made odd.
    int GetDetachCaptionTextHeight();
    // The sub-item whose menu this is (nil for other menus), its side bar's
    // width (its BarSize) and the bar's strip left of the rows.
    TCustomdxBarSubItem* GetSubMenuOwner();
    // The popup menu whose links the window shows; nil for other menus.
    TdxBarCustomPopupMenu* GetOwnerPopupMenu();
    int GetSideBarWidth();
    TRect GetSideBarRect();
    // The caption's place in window coordinates.
    TRect GetDetachCaptionRect();
    // Draws the window's border on r of a DC over the whole window.
    void DrawBorder(HDC dc, const TRect& r);
    // The window bounds less its border.
    TRect GetTrackingRect() override;
    // Whether wnd is the window of the control the menu was opened from.
    bool IsOwnerWindow(HWND wnd) override;
    // The focus goes to ParentWnd when the opener set one.
    void PassFocus() override;
    HBRUSH GetBackgroundBrush() override;
    // A non-recent row is drawn on the light brush unless the painter draws
    // such rows itself.
    void DrawItemControl(TdxBarItemControl* control, TcxCanvas* canvas, const TRect& r) override;

    // --- Input, scrolling, expansion and detaching (dxBarSubMenuInput.cpp) ---
    // The window's timers: scrolling, and the expand timer, which selects
    // the expand mark or expands the menu.
    static constexpr UINT_PTR ScrollTimerId = 1;
    static constexpr UINT_PTR SelectMarkTimerId = 2;
    static constexpr UINT_PTR ExpandTimerId = 3;
    // The delay of the expand timer started when the menu becomes active
    // or a row is selected.
    static constexpr int ExpandInterval = 4000;
    // A menu opened at a point, or from a row of such a menu: its right
    // button presses and releases count as left ones.
    virtual bool IsContextMenu();
    // While customizing: the link menu, or for an empty menu the selection
    // of its opener. Outside customizing a popup of this menu's own
    // entries for the link, which the menu asks its parent bar for.
    void ShowCustomizePopup(TdxBarItemControl* control) override;
    void FillCustomizingPopup(TdxBarItemLinks* links) override;
    // A sub-item control opened by the keyboard selects the first row.
    virtual bool SelectsFirstItemOnKeyboardOpen() { return true; }
    // 200 ms when the painter gives scroll buttons bands of their own, else
    // 80 ms.
    virtual int GetScrollInterval();
    // The window closed (not when it is only made again to show all its
    // rows): OnCloseUp with the close-up reason.
    virtual void NotifyCloseUp();
    // The manager shows recent entries first (not with the standard style).
    bool UsesRecentItems();
    // Scrolling: the menu is scrolled when rows are hidden above, and can
    // scroll on when rows are hidden below.
    bool IsScrolled() const { return topIndex_ > 0; }
    bool IsScrolling() const { return scrollTimer_ != 0; }
    bool HasRowsBelow();
    bool IsMouseOverScrollButton(bool bottom);
    void ScrollBy(int step);
    // Kills the scroll timer and lets hot tracking resume at the cursor.
    void StopScrolling();
    void KillScrollTimer();
    // The rows laid out from TopIndex, and the first and last of them that
    // are not under a scroll button.
    int GetLaidOutCount();
    int GetFirstShownIndex();
    int GetLastShownIndex();
    // The expand timer: one at a time, selecting the mark (expand False)
    // or expanding the menu.
    void StartExpandTimer(int elapse, bool expand);
    void KillExpandTimer();
    UINT_PTR ExpandTimer() const { return expandTimer_; }
    // Shows every row: the window is made again at its anchor with the
    // rows that were hidden drawn as non-recent. Only while the mark shows.
    void ExpandMenu();
    bool IsExpandingMenu() const { return expandingMenu_; }
    // The detach caption: selected while the cursor is over it; a press on
    // it tears the menu off as a floating toolbar.
    bool DetachCaptionSelected() const { return detachCaptionSelected_; }
    void SetDetachCaptionSelected(bool value);
    bool IsMouseOverDetachCaption();
    bool CanDetach();
    void DetachMenu();
    // Where the cursor stood when the menu was shown.
    const TPoint& MousePosOnPopup() const { return mousePosOnPopup_; }

    // Esc closes the menu (a nested one back to its parent), Left returns
    // to the parent menu or the previous toolbar entry, Right goes on to
    // the next entry of the toolbar at the root of the chain.
    bool ProcessKeyDown(WORD key, TShiftState shift) override;
    // An entry that the collapsed menu hides expands the menu first when
    // its accelerator is shared or its click keeps the menu open.
    void AcceleratorSelect(TdxBarItemControl* control, bool ambiguous) override;
    // Also while the cursor still rests where it was when the menu showed.
    bool IsMouseAway(bool checkUnmoved) override;
    // Over a scroll button that is shown (the menu scrolls there) or over
    // the visible expand mark: True, and link and before are left as they
    // are. Elsewhere the base answer.
    bool GetDropPosition(const TPoint& point, TdxBarItemLink*& link, bool& before) override;
    // The expand mark: shown while the menu hides some of its rows, below
    // the rows; 0 normal, 1 selected, 2 expanded.
    bool IsMarkVisible() override;
    void GetMarkRect(TRect& r) override;
    void SetMarkState(int state) override;
    std::wstring GetBarHintText() override;
    void CalcItemsRect() override;
    bool CanShowPartialItem(const TRect& r) override;
    void AdjustVisibleItemsRectTop() override;
    void AdjustVisibleItemsRectBottom() override;

protected:
    void DoMouseMove(TShiftState shift, const TPoint& point, TdxBarItemControl* control) override;
    void MouseLeave() override;
    void MakeItemControlFullyVisible(TdxBarItemControl* control) override;
    void DoSelectItemControl(TdxBarItemControl* control) override;
    void SetIsActive(bool value) override;
    // The input messages of the window; true when the message was handled.
    bool HandleInputMessage(TMessage& message);
    // The scroll buttons that apply and the expand mark.
    void DrawScrollButtonsAndMark(TcxCanvas* canvas);

private:
    bool HandleMenuKeyDown(TMessage& message);
    void HandleLeftButtonDown(TMessage& message);
    void HandleTimer(UINT_PTR id);
    bool IsCursorOverMark();
    // Whether the expand timer runs for an active collapsed menu.
    bool ExpandsAfterDelay();

    UINT_PTR scrollTimer_ = 0;
    UINT_PTR expandTimer_ = 0;
    bool expandingMenu_ = false;
    bool detachCaptionSelected_ = false;
    TPoint mousePosOnPopup_{-1, -1};
    int onShowLeft_ = 0;
    int onShowTop_ = 0;
    // --- end of input ---

protected:
    void WndProc(TMessage& message) override;
    void PaintNonClient(HDC dc) override;
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    // While a drag of one of its links runs, the window is handed to the
    // drag (hidden) instead of ended; the drag ends it with itself.
    void DestroyWindowHandle() override;
    // The expansion makes the window again while it stays active.
    bool KeepsModeWhileRemade() override { return expandingMenu_; }
    void Paint() override;

private:
    // Shows the window with the chosen animation (fade or plain; unfold
    // and slide are shown by their thread).
    void ShowWindowAnimated();
    // Starts the unfold or slide thread for the placed window.
    void StartAnimation(bool movedX, bool movedY);
    HWND OwnerHandle();
    // The non-recent and group flags of the shown rows.
    void RefreshRecentFlags();
    void CreateLightBrush();
    void FreeLightBrush();

    TdxBarMenuAnimations menuAnimations_ = maNone;
    TdxBarAnimationThread* animationThread_ = nullptr;
    int menuArrowHeight_ = 0;
    int topIndex_ = 0;
    bool lockChangeSize_ = false;
    bool hiding_ = false;
    bool destroyingWnd_ = false;
    TBrushHandle lightBrush_;
    TPaletteHandle lightPalette_;
    HBRUSH rowBrush_ = nullptr;
};
