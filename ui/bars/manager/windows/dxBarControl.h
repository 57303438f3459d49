// The base window of every toolbar and menu of the bar manager. A bar
// window shows the links of one link collection: each shown link owns an
// item control that measures and draws itself in the rectangle the window
// gives it. The base window keeps the controls alive (made when its handle
// is made, rebuilt when layout settings change), lays them out (the
// vertical list of a menu here; the rows of a toolbar in the toolbar
// window), paints them through the bar painter with the background kept
// off them, keeps a drop shadow and forms the chain of open windows (a
// toolbar, the menu it opened, the sub-menu that menu opened).
//
// The class is abstract: the toolbar and menu windows supply its
// background, its separators, its layout list and what it is. Mouse,
// keyboard, selection and closing are in the input half of the class
// (dxBarControlInput.cpp).
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"
#include "ui/bars/manager/model/dxBarHintClients.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarSelection.h"
#include "ui/bars/manager/windows/dxBarViewInfo.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarShadowWindows.h"
#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/messages/cxControls.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TcxCanvas;
class TcxScreenCanvas;
class TdxBarCustomEditControl;
class TdxBarContainerLinkData;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBarManager;
class TdxBarPainter;
class TdxFader;

// A bar window asks itself to rebuild (WM_APP + 200) or to close up with
// the reason in the low byte of LParam (WM_APP + 210).
inline constexpr UINT WM_DXBAR_REBUILD = WM_APP + 200;
inline constexpr UINT WM_DXBAR_CLOSEUP = WM_APP + 210;

// Why a window closed.
inline constexpr std::uint8_t dxBarCloseUpNone = 0;
inline constexpr std::uint8_t dxBarCloseUpWithoutChoice = 1;  // hide-all, Alt, F10, focus loss, a click elsewhere
inline constexpr std::uint8_t dxBarCloseUpExecuted = 2;       // an item was executed
inline constexpr std::uint8_t dxBarCloseUpEscape = 3;

// The kinds of bar windows GetBarKind answers.
inline constexpr int dxBarKindToolbar = 0;
inline constexpr int dxBarKindQuickPopup = 1;
inline constexpr int dxBarKindMenu = 2;

class TCustomdxBarControl : public TCustomControl,
                            public IdxBarHintClient,
                            public IdxBarCustomHintSupport,
                            public IcxHintContainerSource {
    AE_CLASS(TCustomdxBarControl, TCustomControl)
public:
    // --- Accessibility: the helper, made on the first request from
    // GetAccessibilityHelperClass and released with this object (the
    // classes' bodies are in ui/bars/access) ---
    IdxBarAccessibilityHelper* IAccessibilityHelper() {
        return accessibilityHelper_.Get(GetAccessibilityHelperClass(), this);
    }
    virtual TClass GetAccessibilityHelperClass();
    // The state flags, one bit each.
    enum TStateFlag : std::uint16_t {
        sfCreatingControls = 1u << 0,
        sfDestroyingControls = 1u << 1,
        sfDestructionBegun = 1u << 3,
        sfDestroyed = 1u << 4,
        sfClosingUp = 1u << 5,
        sfPaintingControl = 1u << 6,
        sfRebuilding = 1u << 7,
        sfUpdatingFont = 1u << 8,
    };

    // owner must be a bar manager (EInvalidCast otherwise). The window is
    // made hidden at (100, 100), 30 x 50, and joins the live bar windows.
    // Its sub-objects (canvas, layout list, background cache, shadow) are
    // made by AfterConstruction, which asks the descendant for its layout
    // list's class: make a bar window with Make.
    explicit TCustomdxBarControl(TComponent* owner);
    ~TCustomdxBarControl() override;
    template <class T>
    static T* Make(TdxBarManager* manager) {
        T* bar = new T(manager);
        bar->AfterConstruction();
        return bar;
    }
    void AfterConstruction() override;
    // Frees an open child window first (a child already going forgets this
    // window instead) and makes the parent forget this window.
    void BeforeDestruction() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // --- Structure ---
    TdxBarManager* GetBarManager() const { return manager_; }
    TdxBarItemLinks* ItemLinks() const { return links_; }
    TCustomdxBarControl* ChildBarControl() const { return childBar_; }
    TCustomdxBarControl* ParentBarControl() const { return parentBar_; }
    // Each keeps the other direction of the chain in step: the window
    // dropped from a link forgets this one too.
    void SetChildBar(TCustomdxBarControl* bar);
    void SetParentBar(TCustomdxBarControl* bar);
    TdxBarDockingStyle DockingStyle() const { return dockingStyle_; }
    TCustomImageList* GetImages() const;
    HFONT GetEditFontHandle();
    bool IsDestroying() const { return HasState(csDestroying); }
    bool IsFlatStyle() const;
    HBRUSH GetToolbarFlatBrush();
    std::uint16_t StateFlags() const { return stateFlags_; }
    bool HasStateFlag(TStateFlag flag) const { return (stateFlags_ & flag) != 0; }
    TCustomdxBarControlViewInfo* BarViewInfo() const { return barViewInfo_; }
    TdxBarShadow* ShadowWindow() const { return shadowWindow_; }
    // The picture a painter with a native background draws once and copies
    // from; emptied whenever the window moves or changes size.
    TBitmap* BackgroundCache() const { return backgroundCache_; }
    void SetOwnPainter(TdxBarPainter* painter) { ownPainter_ = painter; }
    TdxBarPainter* OwnPainter() const { return ownPainter_; }
    void SetOpener(TWinControl* control, const TRect& screenRect) {
        openerControl_ = control;
        openerRect_ = screenRect;
    }
    const TRect& OpenerRect() const { return openerRect_; }
    std::uint8_t CloseUpReason() const { return closeUpReason_; }
    TNotifyEvent DestroyNotify;

    // --- Drawing constants (CalcDrawingConsts) ---
    int TextHeight() const { return textHeight_; }
    double TextScale() const { return textScale_; }
    int ArrowHeight() const { return arrowHeight_; }
    int ArrowWidth() const { return arrowWidth_; }
    int EditHeight() const { return editHeight_; }
    int ComboArrowWidth() const { return comboArrowWidth_; }
    int IconColumnWidth() const { return iconColumnWidth_; }
    const TRect& ContentRect() const { return contentRect_; }
    const TRect& VisibleContentRect() const { return visibleContentRect_; }
    const TPoint& LastCursorPos() const { return lastCursorPos_; }
    // The next mouse move counts as the mouse's entry again.
    void ForgetLastCursorPos() { lastCursorPos_ = TPoint{-1, -1}; }

    // --- Canvas ---
    // The window's own canvas once it has a handle; without one a screen
    // canvas, so that measuring never needs a window.
    TcxCanvas* GetCanvas();
    // The canvas font follows the window font; rotated text turns it 90
    // degrees clockwise.
    void UpdateCanvasFont();

    // --- Layout ---
    TdxBarItemControl* ItemControlAtPoint(const TPoint& point);
    TdxBarItemControl* GetControlUnderCursor();
    void GetControlRect(TdxBarItemControl* control, TRect& r);
    void GetItemScreenRect(TdxBarItemControl* control, TRect& r);
    TRect GetWindowRect();
    TRect GetWindowRectAtOrigin();
    TPoint GetClientOffsetInWindow();
    TRect GetClientRectInWindow();
    bool IsCursorOverWindow();
    // When the cursor is over the window, the window forgets where it saw
    // the cursor last and is posted a mouse move there, so that the control
    // under the cursor is found and drawn hot again.
    void RefreshMouseHover();

    // --- Rebuilding ---
    // Nothing while the window is being destroyed, has no handle, is
    // creating, destroying or rebuilding controls, or is locked.
    void RebuildBar(bool full);
    void RecreateControls();
    void BeginUpdateLayout() { ++layoutLockCount_; }
    void EndUpdateLayout() { --layoutLockCount_; }
    // Container items (a recent-files list) put their generated links in
    // place of their own link, and take them back.
    void ExpandContainerItems();
    void CollapseContainerItems();

    // --- Painting ---
    void DrawDesignSelection(HDC dc, TdxBarItemControl* control, const TRect& r);
    // Sends WM_NCPAINT, then invalidates.
    void RepaintWithFrame();

    // --- Shadow and the opener ---
    void UpdateShadowBounds();
    // The one-pixel segment of the window's edge that lies against its
    // opener (window coordinates; with forParent one pixel outward, in the
    // coordinates of the window's bounds); empty when the two do not touch.
    void GetOwnerEdgeRect(bool forParent, TRect& r);

    // --- Chain ---
    static TCustomdxBarControl* GetChainParent(TCustomdxBarControl* bar);

    // --- Virtual operations, in the order of their table ---
    virtual void WindowPosChanged(const WINDOWPOS& windowPos);
    virtual bool SpareCheck() { return false; }
    // Bounds the window dictates to a sub-menu opened from it (screen
    // coordinates); False leaves the sub-menu to place itself.
    virtual bool GetChildSubMenuBounds(TCustomdxBarControl* /*child*/, TRect& /*bounds*/) { return false; }
    virtual void UpdateLayout();
    virtual void CalcDrawingConsts();
    virtual void CalcItemsRect();
    virtual void CalcMenuItemRect(TdxBarItemLink* link, const TRect& rowRect, TRect& r);
    virtual void CalcMenuControlsPositions(int firstIndex, int& top);
    virtual void CalcToolbarControlsPositions() {}
    virtual void CalcControlsPositions(int kind, int firstIndex);
    virtual void CalcViewInfo();
    virtual void CreateControls();
    virtual void DestroyControls();
    virtual void RequestAsyncRebuild() {}
    virtual bool UsesRestSpace(TdxBarItemControl* /*control*/) { return false; }
    virtual bool IsFlatView() { return true; }
    virtual bool CanPaintItemControl(TdxBarItemControl* control);
    // While customizing, whether a press on the window reaches its item
    // controls: only while the manager is designing here; a toolbar and a
    // menu widen it by their own settings.
    virtual bool AllowsCustomizing();
    virtual bool CanShowPartialItem(const TRect& /*r*/) { return false; }
    virtual bool IsInActiveBarChain();
    // The window takes no part in keyboard or menu mode now.
    virtual bool IsInactive() { return !IsActivated(); }
    virtual bool IsLocked();
    virtual bool UsesFlatBrushes();
    virtual void AdjustVisibleItemsRectTop() {}
    virtual void AdjustVisibleItemsRectBottom() {}
    virtual void DoCreateControls();
    virtual void NotifyDestroying();
    virtual void DoDestroyControls();
    virtual void DrawItemControl(TdxBarItemControl* control, TcxCanvas* canvas, const TRect& r);
    virtual void DoRebuild(bool full);
    virtual void PaintItemControls();
    virtual TBitmap* GetBackgroundBitmap() = 0;
    virtual int GetSeparatorSize() = 0;
    virtual unsigned GetBehaviorOptions();
    virtual int GetControlTextSize(TdxBarItemControl* control);
    virtual int SpareValue() { return 0; }
    virtual TFont* GetEditFont();
    virtual TdxFader* GetFader();
    virtual void GetItemRect(TdxBarItemControl* control, TRect& r) { GetControlRect(control, r); }
    virtual std::wstring GetBarHintText() { return {}; }
    virtual bool IsCustomizing();
    virtual bool CanFade() { return false; }
    virtual bool IsMainMenu() = 0;
    virtual bool IsShadowVisible();
    virtual bool IsStatusBar() = 0;
    virtual TCustomForm* GetParentForm();
    virtual int GetItemOffset() { return 5; }
    virtual int GetSeparatorSizeBefore(TdxBarItemLink* link);
    virtual void GetItemRegionRect(TdxBarItemControl* control, bool /*full*/, TRect& r) { GetItemRect(control, r); }
    virtual TRegionHandle CreateItemControlRegion(TdxBarItemControl* control);
    virtual void GetItemsMargins(TRect& r) { r = TRect{}; }
    virtual int GetMarkDrawState() { return markDrawState_; }
    virtual int GetMarkSize() { return IsMarkVisible() ? markExtent_ : 0; }
    virtual int GetReferenceTextSize();
    virtual TWinControl* GetOpenerControl();
    virtual TdxBarPainter* GetPainter();
    virtual int GetItemsOrientation() { return IsTextRotated() ? dxBarPaintTypeRotated : dxBarPaintTypeToolbar; }
    virtual TObject* GetDesignObject() { return nullptr; }
    virtual HBRUSH GetBackgroundBrush();
    virtual HBRUSH GetDownedBrush();
    virtual HBRUSH GetDownedSelectedBrush();
    virtual HBRUSH GetSelectedBrush();
    virtual TClass GetViewInfoClass() = 0;
    virtual void SetItemLinks(TdxBarItemLinks* links);
    // The DC the frame is painted on (the window DC here), held until
    // EndNCPaint hands it back.
    virtual HDC BeginNCPaint(HRGN region);
    virtual void EndNCPaint(HDC dc);
    virtual int GetSubMenuOffset();
    virtual int CalcIconColumnWidth();
    virtual int CalcTextSize();
    // Where the mouse counts as over the window, on the screen: the
    // window's rectangle (a docked window's bounds are its dock site's).
    virtual TRect GetTrackingRect();
    virtual bool IsMarkVisible() { return false; }
    virtual void GetMarkRect(TRect& r) { r = TRect{}; }
    virtual void SetMarkState(int state) = 0;
    virtual void SetDockingStyle(TdxBarDockingStyle style);
    virtual void AssignFont() = 0;
    virtual void UpdateWindowEffects() {}
    virtual void RepaintItemControl(TdxBarItemControl* control) = 0;
    virtual void PrepareDestroy() {}
    virtual bool PaintsNonClient() { return true; }
    virtual bool ShowsGroupSeparators() { return true; }
    // Fills r of any dc with the window's background (color clNone: no
    // explicit colour).
    virtual void DrawBackground(HDC dc, const TRect& r, bool shiftByClientOffset, TColor color, HBRUSH brush) = 0;
    virtual void DrawBackgroundInRegion(HDC dc, HRGN region, bool shiftByClientOffset, HBRUSH brush);
    virtual void PaintItemControl(TcxCanvas* canvas, TdxBarItemControl* control);
    virtual void InvalidateBackgroundCache();
    virtual void UpdateDoubleBuffered();
    // Double clicks reach the window in every style but the standard one,
    // and in every style while customizing.
    void UpdateDoubleClicks();
    virtual void GetClientOffset(TPoint& point) { point = TPoint{}; }
    virtual void PaintNonClient(HDC /*dc*/) {}
    virtual bool IsMenuWindow() { return false; }
    virtual bool AllowsItemFading() { return true; }
    virtual bool HasShadow();
    virtual bool IsParentOf(TCustomdxBarControl* bar);
    virtual bool IsOwnWindow(HWND wnd);
    virtual bool IsPopupLevel() { return false; }
    // A window the library makes for itself (its internal menus): the root
    // of a chain of bar windows above it.
    virtual bool IsInternal() { return false; }
    virtual bool HasBackgroundImage() { return false; }
    virtual bool NeedsDoubleBuffer();
    virtual bool TouchesOwnerBounds();
    virtual bool IsOwnerWindow(HWND /*wnd*/) { return false; }
    virtual bool IsMenuLike() { return false; }
    virtual bool SpareCheck2() { return false; }
    virtual bool SpareCheck3() { return true; }
    virtual bool HasCustomBackground() { return false; }
    virtual bool HasWindowRegion() { return false; }
    virtual bool IsDropVertical() { return IsVertical(); }
    // The window exists and the system lets it take input.
    virtual bool IsEnabledWindow() { return HandleAllocated() && IsWindowEnabled(Handle()); }
    virtual bool IsQuickPopup() { return false; }
    virtual void CreateSubObjects();
    virtual void DestroySubObjects();
    virtual void HideWindow() = 0;
    virtual void ShowWindowNoActivate();
    virtual void Rebuild() { RebuildBar(true); }
    virtual bool IsVertical() { return false; }
    virtual bool IsTextRotated() { return false; }
    virtual int GetBarKind() = 0;
    // Where a link dragged to point (client coordinates) would go: the link
    // of the control there, before it when the point lies in its first
    // half along the row; false when no control lies there.
    virtual bool GetDropPosition(const TPoint& point, TdxBarItemLink*& link, bool& before);
    // --- Dragging links in customizing mode (ui/bars/manager/windows/dxBarDragAndDrop.cpp) ---
    // Whether links may be dropped here: none in the base.
    virtual bool CanCustomizeHere() { return false; }
    // What lies under point (client coordinates) for a drop: the shown link
    // whose area holds it (nil when none), whether it lies in the group gap
    // in front of that link, whether it is nearer the start of that area
    // (or gap) than its end, and whether the window lays its links out
    // vertically.
    virtual void HitTestForDrop(const TPoint& point, TdxBarItemLink*& link, bool& inGroupGap, bool& atStart,
                                bool& vertical);
    // The drag is over point (client coordinates); mayDrop false refuses
    // the drop there for now. Nothing in the base.
    virtual void DragOver(const TPoint& /*point*/, bool& /*mayDrop*/) {}
    // A left press at point in customizing mode: a design-selected control
    // of this manager waits, with the mouse captured, for the pointer to
    // leave the system's drag rectangle.
    virtual void StartDragDetect(const TPoint& point, bool wasDesignSelected);
    // The pointer at point (client coordinates) left the drag rectangle of
    // a waiting press: the drag of its link runs (a modal loop); whether it
    // did.
    bool IsDragStarted(const TPoint& point);
    bool DragPending() const { return dragPending_; }
    // The control of this window that customizing has selected: the
    // selected control while it is the manager's; nil otherwise.
    TdxBarItemControl* GetDesignSelectedControl();
    // The next toolbar window for Ctrl+Tab: walking from the toolbar at the
    // root of this chain through the bars of its manager, then of the next
    // managers of the process (skipping managers without bars, round the
    // list), the first visible, enabled toolbar window with a selectable
    // link; nil when the walk comes back to the start
    // (ui/bars/manager/windows/dxBarToolbarInput.cpp).
    virtual TCustomdxBarControl* FindNextBarControl(bool goForward);
    // Moves the keyboard to the next toolbar's first selectable link.
    void FocusNextToolbar(bool goForward);
    virtual bool GetHintTexts(std::wstring& hint, std::wstring& shortCut);
    // Whether an in-place editor whose colours the window handed out is
    // asked to draw itself again (WM_DXBAR_EDITREFRESH, once); no in the
    // base.
    virtual bool RefreshesEditOnColor() { return false; }

    // The in-place edit control of the window whose edit window is wnd; nil
    // when none.
    TdxBarCustomEditControl* FindEditControl(HWND wnd);

    // --- Selection ---
    // The selected control: the control of the selected link (FocusedLink);
    // nil when no link is selected.
    TdxBarItemControl* GetSelectedControl() const;
    TdxBarItemLink* FocusedLink() const { return focusedLink_; }
    TdxBarItemLink* HotLink() const { return hotLink_; }
    bool HasItemControl(TdxBarItemControl* control) const;
    // The link's control goes: the window no longer selects it or has it
    // under the mouse.
    void ForgetLink(TdxBarItemLink* link);
    // The control of the selected link went while the link stays in its
    // collection: the window selects nothing, so no hint of the control
    // stays up (the manager has already forgotten the control).
    void SelectedControlDestroyed(TdxBarItemLink* link);
    // Keyboard and programmatic selection; nil selects nothing.
    virtual void SelectItemControl(TdxBarItemControl* control);
    // Selection by the mouse: the control is activated as well.
    virtual void SelectItemControlByMouse(TdxBarItemControl* control);
    // Selects control and opens its drop-down menu or submenu.
    virtual void SelectAndDropDown(TdxBarItemControl* control);
    // Clicks the selected control as Enter does.
    void ClickSelectedControl();
    // The selected control takes the key when it is enabled and wants it.
    bool SendKeyToSelectedControl(WORD& key, TShiftState shift);

    // --- Activation ---
    // Whether the window is in keyboard or menu mode.
    bool IsActivated() const { return activated_; }
    // The window went into its pressed mode through a press on a control.
    bool PressedByMouse() const { return pressedByMouse_; }
    void SetPressedByMouse(bool value) { pressedByMouse_ = value; }
    TCustomdxBarControl* PreviousActive() const { return previousActive_; }
    TdxBarItemControl* PressedControl() const { return pressedControl_; }
    void SetPressedControl(TdxBarItemControl* control) { pressedControl_ = control; }
    void ChangeActive(bool value);
    void SelectAndActivateControl(TdxBarItemControl* control) { SelectAndActivate(control); }
    // 0 adds to the selection, 1 removes, 2 replaces: Shift (without Ctrl)
    // with the left button toggles item; a right press on a selected item
    // keeps a simple selection; everything else replaces it.
    static int GetSelectionOperation(TMouseButton button, TShiftState shift, IdxBarSelectableItem* item);
    // The window is the active one: it selects nothing and gives up the
    // keyboard mode.
    void LeaveFocusedMode();
    virtual bool CanBeActive();
    virtual void SelectAndActivate(TdxBarItemControl* control);
    virtual void DeselectAndDeactivate();

    // --- Keyboard ---
    // Moves the selection, closes the chain or selects by accelerator;
    // key becomes 0 where a closing key is consumed. Whether the window
    // took the key: a key it has no move or command for (Up and Down
    // along a horizontal row, a character no caption has as accelerator)
    // is left to its caller.
    virtual bool ProcessNavigationKey(WORD& key, TShiftState shift);
    // Enter clicks the selected control; whether the key did something.
    virtual bool ProcessKeyDown(WORD key, TShiftState shift);
    // A key-down as the window handles it: ProcessNavigationKey, then the
    // selected control when it wants the key, else ProcessKeyDown. Whether
    // any of them took the key.
    bool HandleKey(WORD& key, TShiftState shift);
    // The link after after (its collection's accelerator search, Alt
    // ignored) whose caption's accelerator is key.
    virtual TdxBarItemLink* FindLinkByAccelerator(WORD key, TShiftState shift, TdxBarItemLink* after);
    // The same, nil for a disabled item; ambiguous when searching on after
    // the link finds another one.
    virtual TdxBarItemLink* FindEnabledLinkByAccelerator(WORD key, TShiftState shift, bool& ambiguous,
                                                         TdxBarItemLink* after);
    // Selects control; a unique accelerator also clicks it.
    virtual void AcceleratorSelect(TdxBarItemControl* control, bool ambiguous);

    // --- Mouse ---
    // The mouse's stay in the window ends: the window forgets the cursor
    // position and, while it is its manager's tracking window, stops the
    // tracking and runs MouseLeave.
    virtual void DoMouseLeave();
    // The keyboard takes over from the mouse: the mouse's stay ends as in
    // DoMouseLeave, but the selected control stays selected for the key to
    // move on from, and the pointer leaving afterwards takes nothing from
    // what the keys select. A real move over the window starts the stay
    // again.
    void LeaveMouseTrackingForKeys();
    // Whether the point (client coordinates) is over the window: the
    // deepest window there is this one, or a control lies there.
    bool IsPointInside(const TPoint& point);
    // What the manager's mouse tracking tells when the mouse has left.
    IcxMouseTrackingCaller* TrackingCaller();
    // True while customizing or hidden; with checkUnmoved also when the
    // cursor has not moved since the last move inside; otherwise whether the
    // cursor lies outside the window.
    virtual bool IsMouseAway(bool checkUnmoved);
    // Whether a right-button press (onPress) or release opens the
    // customizing menu.
    virtual bool ContextMenuOnPress(bool onPress);
    // Adds this window's own entries to a customizing popup for one of its
    // links; the base adds none.
    virtual void FillCustomizingPopup(TdxBarItemLinks* links);
    // The customizing popup of a right click: the link menu of the
    // design-selected control (or, at design time, of the window).
    virtual void ShowCustomizePopup(TdxBarItemControl* control);
    // Where the hint of the window goes: 20 pixels (at the screen's DPI)
    // below pos, or above the window where it would pass the bottom of the
    // work area.
    virtual void AdjustHintPos(TPoint& pos, int hintHeight);
    // The hint of something in the window: the painter's view info for the
    // texts (a screen tip's when screenTip is set; the caller owns it), and
    // the top-left point of a hint hintHeight high for the element at
    // itemRect (client coordinates) with the cursor at cursorPos.
    TdxBarCustomHintViewInfo* CreateHintViewInfoFor(const std::wstring& hint, TdxScreenTip* screenTip,
                                                    const std::wstring& shortCut);
    TPoint CalcHintPositionFor(const TRect& itemRect, const TPoint& cursorPos, int hintHeight);
    // The manager's hint for source (ShowHintFor), and the window's own hint
    // (its mark's).
    void UpdateHint(bool show, const std::wstring& text, TObject* source);
    void ShowMarkHint() { UpdateHint(true, std::wstring(), this); }
    // The ignored next left press, double click and release.
    bool SkipMouseClick = false;

    // --- Closing ---
    // Closes the window and, through its parents, the chain with reason
    // (dxBarCloseUp...); once at a time.
    void CloseUp(std::uint8_t reason);
    virtual void DoCloseUp(std::uint8_t reason);
    void CloseUpOnEscape() { CloseUp(dxBarCloseUpEscape); }
    void HideOnEscape();
    // False while the selected control or a child window refuses to close.
    bool CanCloseChain();
    // Whether a message for another window may pass while this chain is
    // active: not while the selected control refuses it. While this window
    // is customizing, the Customize dialog's own manager hears every
    // message for a window other than this one.
    virtual bool AllowsMessage(TdxBarManager* manager, HWND wnd);
    // The mouse hook saw a press (msg) on wnd, the window this window was
    // opened from (IsOwnerWindow), while this chain is active: the press
    // leaves the chain open and goes on to wnd. Nothing in the base.
    virtual void HookedMouseDown(HWND /*wnd*/, UINT /*msg*/, const MOUSEHOOKSTRUCT& /*hookData*/) {}
    // Whether the window, while it is the active bar window, takes the key
    // (with the shift state) from the keyboard hook: it then gets it as
    // WM_KEYDOWN or WM_KEYUP and the key reaches nothing else. The base
    // takes every key: the keyboard belongs to the open chain.
    virtual bool WantsKey(WORD /*key*/, TShiftState /*shift*/) { return true; }
    // An in-place editor of control ended: with behaviour option 2 the
    // control is selected again, else the window closes as on Esc.
    virtual void AfterEditorClosed(TdxBarItemControl* control);
    // A bar window never keeps the focus: it goes to the manager's owner
    // control when that is visible, else to the window after the owner's.
    virtual void PassFocus();
    // Not in the table order: the placeholder glyph the window's item
    // controls show when their item has none (nil: no placeholder).
    virtual TBitmap* GetDefaultItemGlyph() { return nullptr; }

    // IdxBarHintClient
    bool GetHintText(bool& flag, std::wstring& text, std::wstring& shortCut) override;
    bool IsHintEnabled() override { return true; }
    TPoint GetHintPosition(const TPoint& cursorPos, int hintHeight) override;
    TdxBarCustomHintViewInfo* CreateHintViewInfo(const std::wstring& hint, const std::wstring& shortCut) override;
    // IdxBarCustomHintSupport
    TControl* GetHintControl() override { return nullptr; }
    bool SupportsCustomHint() override;
    // IcxHintContainerSource
    IcxHintContainer* GetHintContainer() override;

protected:
    void WndProc(TMessage& message) override;
    void CreateWindowHandle(const TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWindowHandle() override;
    void AdjustSize() override {}
    // What goes before the window: the shadow, the window resources of the
    // item controls and the controls themselves.
    void PrepareWindowEnd();

    // Ends the window's stay of the mouse and its keyboard mode (unless
    // the window is ending or keeps its mode, KeepsModeWhileRemade) and
    // tells every item control that the window goes.
    void ReleaseWindowResources();
    // Whether the handle now going is made again at once for a window that
    // stays in its keyboard mode: a menu made again to show all its rows.
    virtual bool KeepsModeWhileRemade() { return false; }
    // WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC of an in-place edit window: the
    // painter's edit colours on its DC and its control's background brush;
    // false when the window is no editor of this window's.
    bool EditColors(TMessage& message);
    // The mouse (class library handlers and their steps); points are client
    // coordinates, control the item control there (nil when none).
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    virtual void MouseMoved(TShiftState shift, int x, int y);
    virtual void DoMouseDown(TMouseButton button, TShiftState shift, bool inClient, TdxBarItemControl* control,
                             const TPoint& point);
    // While customizing: a press selects the control (or, on free space,
    // the window's design object) in the design controller's selection.
    virtual void DesignSelect(TdxBarItemControl* control, TMouseButton button, TShiftState shift);
    // designSelectedBefore: the design-selected control before the press
    // changed anything.
    virtual void LeftButtonDown(TShiftState shift, const TPoint& point, bool inClient,
                                TdxBarItemControl* designSelectedBefore, TdxBarItemControl* control);
    virtual void RightButtonDown(TShiftState shift, const TPoint& point, bool inClient,
                                 TdxBarItemControl* designSelectedBefore, TdxBarItemControl* control);
    virtual void DoMouseMove(TShiftState shift, const TPoint& point, TdxBarItemControl* control);
    virtual void DoMouseUp(TMouseButton button, TShiftState shift, bool inClient, TdxBarItemControl* control,
                           const TPoint& point);
    virtual void MouseEnter(TShiftState shift, const TPoint& point, TdxBarItemControl* control);
    virtual void MouseLeave();
    virtual void LButtonUp(const TPoint& point);
    virtual bool LocksMouseLeave() { return false; }
    virtual bool CanHotTrackAt(const TPoint& /*point*/, TdxBarItemControl* /*control*/) { return true; }
    virtual void ItemControlDblClick(TdxBarItemControl* control);
    // A left press (not customizing): selects the control and runs its
    // control click.
    virtual void PressItemControl(TdxBarItemControl* control);
    virtual void MakeItemControlFullyVisible(TdxBarItemControl* /*control*/) {}
    // The hot link moves to link (its control is told of the mouse entering
    // and leaving); the hot control is told of the move.
    void TrackHotLink(TdxBarItemLink* link, const TPoint& point, TShiftState shift);
    void SetMouseOverState(std::uint8_t value) { mouseOverState_ = value; }
    // The remembered cursor position ((-1, -1): none since the mouse came).
    void SetLastCursorPos(const TPoint& point) { lastCursorPos_ = point; }
    // The common part of both selections.
    virtual void DoSelectItemControl(TdxBarItemControl* control);
    // What follows a new selection: the cursor, the hint window, the
    // window's hint and the program's hint while a popup menu runs its own
    // loop.
    void SelectionFollows(TdxBarItemControl* control);
    // Run at the end of SelectItemControl; nothing here.
    virtual void SelectedControlChanged(TdxBarItemControl* /*control*/) {}
    virtual void SetIsActive(bool value);
    void SetStateFlag(TStateFlag flag, bool on) {
        stateFlags_ = on ? static_cast<std::uint16_t>(stateFlags_ | flag) : static_cast<std::uint16_t>(stateFlags_ & ~flag);
    }

    std::uint8_t closeUpReason_ = dxBarCloseUpNone;
    int textHeight_ = 0;
    int editHeight_ = 0;
    int markExtent_ = 0;
    int arrowHeight_ = 0;
    int arrowWidth_ = 0;
    int comboArrowWidth_ = 0;
    int iconColumnWidth_ = 0;
    double textScale_ = 1.0;
    TRect contentRect_{};
    TRect visibleContentRect_{};
    int markDrawState_ = 0;

private:
    TdxBarAccessibilityHelperHolder accessibilityHelper_;
    // One container link expanded in place: the item, its link and the
    // link's index in the collection, with the links it generated.
    struct TExpandedContainer;
    // Runs op with flag set for its duration (cleared also when op raises);
    // nothing when one of the blocking flags is set already.
    template <class Op>
    void Guarded(TStateFlag flag, std::uint16_t blocking, Op op);

    TdxBarManager* manager_;
    // The window DCs BeginNCPaint answered and EndNCPaint has not ended yet
    // (more than one while a frame paints again inside its own painting).
    std::vector<std::unique_ptr<TWindowDC>> ncWindowDCs_;
    std::unique_ptr<TcxScreenCanvas> screenCanvas_;
    TBitmap* backgroundCache_ = nullptr;
    HBRUSH itemBackgroundBrush_ = nullptr;
    std::unique_ptr<TcxCanvas> controlCanvas_;
    TCustomdxBarControl* childBar_ = nullptr;
    TdxBarDockingStyle dockingStyle_ = dsNone;
    std::vector<std::unique_ptr<TExpandedContainer>>* expandedContainerLinks_ = nullptr;
    TdxBarItemLinks* links_ = nullptr;
    int layoutLockCount_ = 0;
    TRect openerRect_{};
    TWinControl* openerControl_ = nullptr;
    TCustomdxBarControl* parentBar_ = nullptr;
    TdxBarShadow* shadowWindow_ = nullptr;
    TPoint lastCursorPos_{-1, -1};
    TdxBarPainter* ownPainter_ = nullptr;
    std::uint16_t stateFlags_ = 0;
    TCustomdxBarControlViewInfo* barViewInfo_ = nullptr;
    std::uint8_t mouseOverState_ = 0;
    TdxBarItemLink* focusedLink_ = nullptr;
    TdxBarItemLink* hotLink_ = nullptr;
    TdxBarItemControl* pressedControl_ = nullptr;
    TCustomdxBarControl* previousActive_ = nullptr;
    bool activated_ = false;
    bool pressedByMouse_ = false;
    // MouseLeave leaves the selection alone (LeaveMouseTrackingForKeys).
    bool keepSelectionOnLeave_ = false;
    // A customizing press waits for a drag from dragStartPoint_ of the
    // control dragControl_.
    bool dragPending_ = false;
    TPoint dragStartPoint_{};
    TdxBarItemControl* dragControl_ = nullptr;
    // The window as the manager's mouse tracking sees it.
    class TTrackingCaller : public IcxMouseTrackingCaller2 {
    public:
        explicit TTrackingCaller(TCustomdxBarControl* bar) : bar_(bar) {}
        bool QueryInterface(const TGUID& iid, void*& obj) override {
            if (iid == IcxMouseTrackingCaller2::IID || iid == IcxMouseTrackingCaller::IID || iid == IInterface::IID) {
                obj = static_cast<IcxMouseTrackingCaller2*>(this);
                return true;
            }
            return false;
        }
        int _AddRef() override { return -1; }
        int _Release() override { return -1; }
        void MouseLeave() override { bar_->DoMouseLeave(); }
        bool PtInCaller(TPoint p) override { return bar_->IsPointInside(p); }

    private:
        TCustomdxBarControl* bar_;
    };
    std::unique_ptr<TTrackingCaller> trackingCaller_;

    // WM_KEYDOWN after the class library's handling.
    void HandleKeyDown(TMessage& message);
};

// The window that the chain of bar windows grows from: climbing the parent
// bar windows from bar, the first that has no parent or is being
// destroyed. Nil for nil.
TCustomdxBarControl* dxBarGetRootBarControl(TCustomdxBarControl* bar);

// The root of bar's chain, nil when that root is a menu window.
TCustomdxBarControl* dxBarGetRootBar(TCustomdxBarControl* bar);
// The root of the chain of the control's bar window; the toolbar form
// answers nil when that root is a menu window.
TCustomdxBarControl* dxBarRootWindowOfControl(TdxBarItemControl* control);
TCustomdxBarControl* dxBarRootToolbarOfControl(TdxBarItemControl* control);
// The control repaints itself when it is set.
void dxBarRepaintItemControl(TdxBarItemControl* control);
// Nil-safe accessors: a link's control, a control's link, a control's item
// and a link's item.
TdxBarItemControl* dxBarLinkControl(TdxBarItemLink* link);
TdxBarItemLink* dxBarControlLink(TdxBarItemControl* control);
TdxBarItem* dxBarControlItem(TdxBarItemControl* control);
TdxBarItem* dxBarLinkItem(TdxBarItemLink* link);

// The bar or menu window that owns keyboard navigation now (the bar windows
// set and clear it); nil when none does.
extern TCustomdxBarControl* dxBarActiveControl;
// The manager of the active bar window; nil without one.
TdxBarManager* dxBarCurrentBarManager();
// An active bar window exists, has its window and the system lets it take
// input.
bool dxBarCurrentBarControlUsable();

// Every live bar window: each adds itself when it is made and removes itself
// when it is freed. Nil before the bar unit starts and after it ends (adding
// and removing do nothing then).
TList* dxBarControls();
void dxBarCreateControlList();
void dxBarFreeControlList();
void dxBarAddBarControl(TCustomdxBarControl* barControl);
void dxBarRemoveBarControl(TCustomdxBarControl* barControl);
// Whether barControl is a live bar window (nil never is): a caller that may
// have destroyed a window asks before it goes on using it.
bool dxBarIsBarControlAlive(const TCustomdxBarControl* barControl);
// dxBarActiveControl.
TCustomdxBarControl* dxBarCurrentBarControl();
