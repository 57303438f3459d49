// The navigation bar control. It lays out nothing, draws nothing and decides
// nothing about the mouse itself: its view does, three objects chosen by a
// view ID from the views factory (core/dxNavBarViewsFactory.h): a painter
// (dxNavBarPainter.h) that owns a view info (the layout, dxNavBarViewInfo.h)
// and a controller (the mouse, dxNavBarController.h).
//
// Every change ends in one call of RequestLayout with what it needs: the view
// info made anew (lcRebuild), laid out again (lcRecalculate) or only a
// repaint (lcRepaint). Requests mark the painter and are carried out at once
// when the bar has a window and no update bracket is open (BeginUpdate ...
// EndUpdate gives one rebuild at the end); a bar without a window keeps its
// marks until its window is made. Requests are ignored while the bar is
// loading or being destroyed.
//
// The painter, with its view info and controller, is made by the
// constructor (its last step puts the view's values into the default
// styles, which asks the view info) and replaced when the view changes; a
// run-time change of view gives every default style the new view's values.
//
// Groups and items live in two component collections (dxNavBarCollns.h),
// made on their first request from GroupClass and ItemClass; the bar lays
// itself out again as they change. One group is the active one (the side-bar
// views show its links).
//
// View choice: View names the view ID; -1 follows the look-and-feel through
// the look-and-feel schemes. ViewReal is the ID chosen; EffectiveViewID the
// ID whose painter draws (the factory's highest ID when ViewReal is not
// registered).
//
// Window thread only.
#pragma once

#include "ui/navbar/model/dxNavBarBase.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarOptions.h"
#include "ui/navbar/model/dxNavBarScrollBar.h"
#include "ui/navbar/model/dxNavBarStyles.h"

#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/hints/cxHints.h"

#include "platform/controls/controls.h"

class TcxTimer;
class TdxNavBarController;
class TdxNavBarCustomAccessibilityHelper;
struct IdxNavBarAccessibilityHelper;
class TdxNavBarCustomItem;
class TdxNavBarCustomization;
class TdxNavBarPainter;
class TdxNavBarGroupViewInfo;
class TdxNavBarViewInfo;
class TdxThemeChangedNotificator;
class TCustomIniFile;

// The view lays a group out: height (its height below the caption) may be
// changed.
using TdxNavBarCalcGroupClientHeightEvent =
    std::function<void(TObject* sender, TdxNavBarGroupViewInfo* groupViewInfo, int& height)>;

// Before the active group changes to newGroup; allowChange (true on entry)
// false keeps the group.
using TdxNavBarGroupChangingEvent = std::function<void(TObject* sender, TdxNavBarGroup* newGroup, bool& allowChange)>;

// A group or a link was clicked, pressed or hot-tracked (nullptr: nothing
// is hot any more).
using TdxNavBarGroupEvent = std::function<void(TObject* sender, TdxNavBarGroup* group)>;
using TdxNavBarLinkEvent = std::function<void(TObject* sender, TdxNavBarItemLink* link)>;
// The hint of a group or link before it shows: hint (the object's Hint on
// entry) may be changed; its short part is shown.
using TdxNavBarGetGroupHintEvent = std::function<void(TObject* sender, TdxNavBarGroup* group, std::wstring& hint)>;
using TdxNavBarGetLinkHintEvent = std::function<void(TObject* sender, TdxNavBarItemLink* link, std::wstring& hint)>;
// The hint window's rectangle (relative to the hint position, before it
// moves 20 pixels right) may be changed.
using TdxNavBarCalcGroupHintRectEvent =
    std::function<void(TObject* sender, TdxNavBarGroup* group, TdxNavBarViewInfo* viewInfo, TRect& r)>;
using TdxNavBarCalcLinkHintRectEvent =
    std::function<void(TObject* sender, TdxNavBarItemLink* link, TdxNavBarViewInfo* viewInfo, TRect& r)>;
// The same for a hint of the navigation pane's own parts: element is the
// group of an overflow icon, the item of a collapsed pane's entry, else
// nullptr.
using TdxNavBarCalcNavigationPaneHintRectEvent =
    std::function<void(TObject* sender, TdxNavBarCustomItem* element, TdxNavBarViewInfo* viewInfo, TRect& r)>;

// Asks a navigation bar to repaint itself (its RequestLayout(lcRepaint)),
// for code that knows the bar only as an interface.
class IdxNavBarRepaintNotify : public IInterface {
public:
    static constexpr TGUID IID{"{66B3AA59-1EBD-4135-AB18-E980F9C970F3}"};
    virtual void RepaintNotify() = 0;

protected:
    ~IdxNavBarRepaintNotify() = default;
};

class TdxCustomNavBar : public TcxControl, public IdxNavBarRepaintNotify {
    AE_CLASS(TdxCustomNavBar, TcxControl)
public:
    // IInterface as the control answers it, with IdxNavBarRepaintNotify.
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;
    // IdxNavBarRepaintNotify: RequestLayout(lcRepaint).
    void RepaintNotify() override;

    // The stored form (dxNavBarStoredForm.cpp): the properties, the extra
    // integer "OriginalWidth" (written while the pane is collapsed), and the
    // children in the order groups, items, style items, group controls,
    // each when the root being written owns it. SetChildOrder puts a group,
    // item or style item at its place among its kind.
    void DefinePublishedProperties(TFiler& filer) override;
    void DefineProperties(TFiler& filer) override;
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    void SetChildOrder(TComponent* child, int order) override;
    // In this order: the base (TabStop := False afterwards); View := 0 and
    // ViewReal from it; the arrow keys in WM_GETDLGCODE; the two 300 ms
    // timers, disabled; Cursors and the custom-draw events; OptionsStyle
    // (its change rebuilds), OptionsBehavior, OptionsView, OptionsImage (its
    // six change links rebuild); the theme-change listener and the
    // look-and-feel schemes; csAcceptsControls and csSetCaption taken from
    // and csActionClient added to the control style, 150 x 300, ShowHint;
    // ResetDefaultStyles, which makes the painter with its view info and
    // controller; NavBarCreatedHook.
    explicit TdxCustomNavBar(TComponent* owner);
    // NavBarDestroyingHook, then the owned objects in the order timers,
    // schemes, theme listener, items (each takes its links out of the
    // groups), groups, image, view, behaviour and style options,
    // customization, custom-draw events, cursors, painter; layout requests
    // made meanwhile are ignored.
    ~TdxCustomNavBar() override;

    // Layout -------------------------------------------------------------
    // Nothing while loading or destroying. Marks the painter (when there is
    // one) and lets it carry the marks out (TdxNavBarPainter::CheckViewInfo);
    // with a window, lcRebuild invalidates the window and all its children,
    // and every kind invalidates the control.
    void RequestLayout(TdxNavBarLayoutChange change);
    // The update bracket: +1; -1 with RequestLayout(lcRebuild) when it
    // reaches 0; -1 without any refresh. The painter draws nothing and
    // carries out no mark while it is open. The caller keeps it balanced.
    void BeginUpdate() { ++updateLock_; }
    void EndUpdate();
    void EndUpdateNoLayout() { --updateLock_; }
    int UpdateLock() const { return updateLock_; }

    // The view ---------------------------------------------------------------
    // The painter, made through MakePainter when there is none; its view info
    // and controller. MakePainter raises when no view is registered.
    TdxNavBarPainter* Painter();
    TdxNavBarViewInfo* ViewInfo();
    TdxNavBarController* Controller();
    // The painter (ViewStyle); SetViewStyle takes ownership of value (a
    // painter made for this bar), frees the old painter and, outside
    // loading, fits the scroll bar's look to it and rebuilds. nullptr and
    // the painter already held are ignored.
    TdxNavBarPainter* ViewStyle() { return Painter(); }
    void SetViewStyle(TdxNavBarPainter* value);
    // The requested view ID; -1 follows the look-and-feel. A value the
    // factory does not know (other than -1) becomes the factory's highest
    // ID; a value equal to the one held (after that) does nothing; otherwise
    // ViewReal follows and a painter of the new view is installed.
    int View() const { return view_; }
    void SetView(int value);
    // The view ID in use. Its setter works only while loading: ViewReal :=
    // value, View := -1 and the painter of value installed.
    int ViewReal() const { return viewReal_; }
    void SetViewReal(int value);
    // ViewReal when the factory has it, else the factory's highest ID.
    int EffectiveViewID() const;
    // Chooses ViewReal again (from View, or from the schemes and the
    // look-and-feel's active style) and, when it changed, installs a painter
    // of the new view.
    void UpdateView();

    // Options ----------------------------------------------------------------
    // The setters copy value into the owned object.
    TdxNavBarBehaviorOptions* OptionsBehavior() const { return optionsBehavior_.get(); }
    void SetOptionsBehavior(TdxNavBarBehaviorOptions* value) { optionsBehavior_->Assign(value); }
    TdxNavBarImageOptions* OptionsImage() const { return optionsImage_.get(); }
    void SetOptionsImage(TdxNavBarImageOptions* value) { optionsImage_->Assign(value); }
    TdxNavBarStyleOptions* OptionsStyle() const { return optionsStyle_.get(); }
    void SetOptionsStyle(TdxNavBarStyleOptions* value) { optionsStyle_->Assign(value); }
    TdxNavBarViewOptions* OptionsView() const { return optionsView_.get(); }
    void SetOptionsView(TdxNavBarViewOptions* value) { optionsView_->Assign(value); }
    TdxNavBarLookAndFeelSchemes* LookAndFeelSchemes() const { return lookAndFeelSchemes_.get(); }
    void SetLookAndFeelSchemes(TdxNavBarLookAndFeelSchemes* value) { lookAndFeelSchemes_->Assign(value); }
    TdxNavBarCursors* Cursors() const { return cursors_.get(); }
    void SetCursors(TdxNavBarCursors* value) { cursors_->Assign(value); }
    TdxNavBarCustomDrawEvents* OnCustomDraw() const { return customDraw_.get(); }
    void SetOnCustomDraw(TdxNavBarCustomDrawEvents* value) { customDraw_->Assign(value); }
    // Made of CustomizationClass on the first request.
    TdxNavBarCustomization* Customization();
    // OptionsStyle's default styles; the setter copies value into them.
    TdxNavBarDefaultStyles* GetDefaultStyles() const;
    void SetDefaultStyles(TdxNavBarDefaultStyles* value);

    // Groups and items -------------------------------------------------------------
    // The collections, made on the first request (of GroupClass and
    // ItemClass); a change of a single group or item lays the bar out again
    // (while NavigationPaneMaxVisibleGroups is -1, for groups), any other
    // change rebuilds it.
    TdxNavBarGroups* Groups();
    TdxNavBarItems* Items();
    // The groups whose Visible is set.
    int VisibleGroupCount();

    // The active group: nullptr without groups; the group stored when it is
    // visible; otherwise the first visible group (nullptr when none), which
    // is also stored when nothing was. SetActiveGroup: nothing when value
    // is the group stored; otherwise QueryActiveGroupChange may refuse it,
    // else value is stored, the bar rebuilds and NotifyActiveGroupChanged.
    TdxNavBarGroup* ActiveGroup();
    void SetActiveGroup(TdxNavBarGroup* value);
    // The index of ActiveGroup, -1 without one.
    int GetActiveGroupIndex();
    // While loading the value waits for Loaded; otherwise a group index
    // makes that group active and any other value is ignored.
    void SetActiveGroupIndex(int value);

    // The navigation pane's overflow ----------------------------------------------
    // 0 while loading or without a limit (NavigationPaneMaxVisibleGroups
    // -1); else the visible groups beyond the limit.
    int OverflowGroupCount();
    // ShowGroupCaptions, and some groups overflow (CanShowMoreButtons) or
    // not all of them (CanShowFewerButtons).
    bool CanShowMoreButtons();
    bool CanShowFewerButtons();
    // The limit one higher, or none once every visible group fits.
    void ShowMoreButtons();
    // The limit one lower; without a limit (or one above the visible
    // groups), one below the visible groups.
    void ShowFewerButtons();

    // The hot-tracked and pressed group captions and links, which the input
    // sets; a group or link that goes is dropped from them.
    TdxNavBarGroup* HotTrackedGroup() const { return hotTrackedGroup_; }
    void SetHotTrackedGroup(TdxNavBarGroup* value) { hotTrackedGroup_ = value; }
    TdxNavBarGroup* PressedGroup() const { return pressedGroup_; }
    void SetPressedGroup(TdxNavBarGroup* value) { pressedGroup_ = value; }
    TdxNavBarItemLink* HotTrackedLink() const { return hotTrackedLink_; }
    void SetHotTrackedLink(TdxNavBarItemLink* value) { hotTrackedLink_ = value; }
    TdxNavBarItemLink* PressedLink() const { return pressedLink_; }
    void SetPressedLink(TdxNavBarItemLink* value) { pressedLink_ = value; }
    // The last mouse or drag position in client coordinates; (-1, -1) after
    // the mouse left. The two scroll buttons' press states.
    TPoint LastMousePoint() const { return lastMousePoint_; }
    void SetLastMousePoint(const TPoint& value) { lastMousePoint_ = value; }
    bool TopScrollButtonPressed() const { return topScrollButtonPressed_; }
    void SetTopScrollButtonPressed(bool value) { topScrollButtonPressed_ = value; }
    bool BottomScrollButtonPressed() const { return bottomScrollButtonPressed_; }
    void SetBottomScrollButtonPressed(bool value) { bottomScrollButtonPressed_ = value; }
    // Where the last button went down (the release overwrites it), with its
    // shift state; the group and link a press armed (a release clicks them).
    TPoint MouseDownPoint() const { return mouseDownPoint_; }
    TShiftState MouseDownShift() const { return mouseDownShift_; }
    TdxNavBarGroup* DragSourceGroup() const { return dragSourceGroup_; }
    TdxNavBarItemLink* DragSourceLink() const { return dragSourceLink_; }
    // Whether a drag of a link or group runs: the application's nav-bar
    // drag object exists, or this bar started a drag.
    bool IsDragging() const;

    // Drag and drop (dxNavBarDrag.cpp) -------------------------------------------
    // While a drag object exists: its source group and link; else the armed
    // ones.
    TdxNavBarGroup* DraggedGroup() const;
    TdxNavBarItemLink* DraggedLink() const;
    // The drag object's dragged item (Ctrl held, or an item from outside),
    // else nullptr.
    TdxNavBarItem* DraggedItem() const;
    // The drag object's targets: nullptr, nullptr, nullptr, -1 without one.
    TdxNavBarGroup* DropTargetGroup() const;
    TdxNavBarItemLink* DropTargetLinkAfter() const;
    TdxNavBarItemLink* DropTargetLinkBefore() const;
    int DropTargetIndex() const;
    // The group a drag hovers over (the activation timer opens it).
    TdxNavBarGroup* DragHoverGroup() const { return dragHoverGroup_; }
    // The end of a drag: the drag object freed, the drag mode manual again,
    // the armed group and link dropped, and hot tracking at the cursor.
    void EndInternalDrag();

    // Mouse actions (the controller calls them) ---------------------------------
    // The old hot group's and the new one's captions laid out again;
    // OnGroupHotTrack with the new one, nullptr included.
    void HotTrackGroup(TdxNavBarGroup* group);
    // Outside design mode (or on a double click) the group is pressed and
    // armed: OnGroupPress and a relayout.
    void PressGroup(TdxNavBarGroup* group);
    // The group's own OnClick when it has one, else OnGroupClick; then the
    // view's caption click (it opens the group in the side-bar views).
    // Every step stops when a handler freed the bar.
    void ClickGroup(TdxNavBarGroup* group);
    // The hot link set, a relayout and the controller's DoLinkHotTrack.
    void HotTrackLink(TdxNavBarItemLink* link);
    // The link armed; with an enabled item it is pressed too (the
    // controller's DoLinkPress).
    void PressLink(TdxNavBarItemLink* link);
    // With an enabled item the controller's DoLinkClick; when the bar
    // survived it, the pressed link is dropped and the bar laid out again.
    void ClickLink(TdxNavBarItemLink* link);
    // Nothing while the button is disabled; otherwise it is pressed, the
    // scroll timer starts and the active group scrolls one row.
    void PressTopScrollButton();
    void PressBottomScrollButton();
    // The button released and the scroll timer stopped.
    void ReleaseTopScrollButton();
    void ReleaseBottomScrollButton();
    // The visible scroll buttons repainted (with a window, unless the bar is
    // being destroyed).
    void InvalidateScrollButtons();

    // The bar's custom styles (OptionsStyle's) under flat names.
    TdxNavBarStyleItem* StyleBackground() const { return CustomStyles()->Background(); }
    void SetStyleBackground(TdxNavBarStyleItem* value) { CustomStyles()->SetBackground(value); }
    TdxNavBarStyleItem* StyleHint() const { return CustomStyles()->Hint(); }
    void SetStyleHint(TdxNavBarStyleItem* value) { CustomStyles()->SetHint(value); }
    TdxNavBarStyleItem* StyleDropTargetGroup() const { return CustomStyles()->DropTargetGroup(); }
    void SetStyleDropTargetGroup(TdxNavBarStyleItem* value) { CustomStyles()->SetDropTargetGroup(value); }
    TdxNavBarStyleItem* StyleDropTargetLink() const { return CustomStyles()->DropTargetLink(); }
    void SetStyleDropTargetLink(TdxNavBarStyleItem* value) { CustomStyles()->SetDropTargetLink(value); }
    TdxNavBarStyleItem* StyleButton() const { return CustomStyles()->Button(); }
    void SetStyleButton(TdxNavBarStyleItem* value) { CustomStyles()->SetButton(value); }
    TdxNavBarStyleItem* StyleButtonHotTracked() const { return CustomStyles()->ButtonHotTracked(); }
    void SetStyleButtonHotTracked(TdxNavBarStyleItem* value) { CustomStyles()->SetButtonHotTracked(value); }
    TdxNavBarStyleItem* StyleButtonPressed() const { return CustomStyles()->ButtonPressed(); }
    void SetStyleButtonPressed(TdxNavBarStyleItem* value) { CustomStyles()->SetButtonPressed(value); }
    TdxNavBarStyleItem* StyleNavigationPaneHeader() const { return CustomStyles()->NavigationPaneHeader(); }
    void SetStyleNavigationPaneHeader(TdxNavBarStyleItem* value) { CustomStyles()->SetNavigationPaneHeader(value); }
    TdxNavBarCustomStyles* CustomStyles() const { return optionsStyle_->CustomStyles(); }

    // Accessible objects -------------------------------------------------------
    // The bar's own, made on the first request (of AccessibilityHelperClass)
    // and released with the bar.
    IdxNavBarAccessibilityHelper* RootAccessibleObject();
    // The object with the keyboard focus mark (held with a reference), or
    // nullptr. SetFocusedObject: nothing for the object held; otherwise the
    // new one is held, and the old one and the new one are told
    // (FocusStateChanged).
    IdxNavBarAccessibilityHelper* FocusedObject() const { return focusedObject_; }
    void SetFocusedObject(IdxNavBarAccessibilityHelper* value);
    // After a layout: a FocusedObject that can no longer take the focus
    // gives it up.
    void CheckFocusedObject();
    // An object lost its owner: no longer the FocusedObject.
    void AccessibilityHelperReleased(TdxNavBarCustomAccessibilityHelper* helper);

    // The options under flat names of the bar's own (not stored).
    TdxNavBarDragDropFlags DragDropFlags() const;
    void SetDragDropFlags(TdxNavBarDragDropFlags value);
    bool ShowGroupsHint() const;
    void SetShowGroupsHint(bool value);
    bool ShowLinksHint() const;
    void SetShowLinksHint(bool value);
    bool AllowSelectLinks() const;
    void SetAllowSelectLinks(bool value);
    bool EachGroupHasSelectedLink() const;
    void SetEachGroupHasSelectedLink(bool value);
    bool ShowNavigationPaneOverflowPanelHints() const;
    void SetShowNavigationPaneOverflowPanelHints(bool value);
    bool ShowGroupCaptions() const;
    void SetShowGroupCaptions(bool value);
    bool ShowSpecialGroup() const;
    void SetShowSpecialGroup(bool value);
    int SpaceBetweenGroups() const;
    void SetSpaceBetweenGroups(int value);
    int NavigationPaneMaxVisibleGroups() const;
    void SetNavigationPaneMaxVisibleGroups(int value);
    bool NavigationPaneOverflowPanelUseSmallImages() const;
    void SetNavigationPaneOverflowPanelUseSmallImages(bool value);
    TCustomImageList* LargeImages() const;
    void SetLargeImages(TCustomImageList* value);
    TCustomImageList* SmallImages() const;
    void SetSmallImages(TCustomImageList* value);
    TCursor DragCopyCursor() const;
    void SetDragCopyCursor(TCursor value);
    TCursor HotTrackedGroupCursor() const;
    void SetHotTrackedGroupCursor(TCursor value);
    TCursor HotTrackedLinkCursor() const;
    void SetHotTrackedLinkCursor(TCursor value);
    // The 13 events of OnCustomDraw under flat names.
    TdxNavBarCustomDrawEvent& OnCustomDrawBackground() { return customDraw_->Background; }
    TdxNavBarCustomDrawGroupEvent& OnCustomDrawGroupCaption() { return customDraw_->GroupCaption; }
    TdxNavBarCustomDrawGroupEvent& OnCustomDrawGroupClientBackground() { return customDraw_->GroupClientBackground; }
    TdxNavBarCustomDrawGroupEvent& OnCustomDrawGroupClientForeground() { return customDraw_->GroupClientForeground; }
    TdxNavBarCustomDrawGroupHintEvent& OnCustomDrawGroupHint() { return customDraw_->GroupHint; }
    TdxNavBarCustomDrawLinkEvent& OnCustomDrawLink() { return customDraw_->Link; }
    TdxNavBarCustomDrawLinkHintEvent& OnCustomDrawLinkHint() { return customDraw_->LinkHint; }
    TdxNavBarCustomDrawEvent& OnCustomDrawBottomScrollButton() { return customDraw_->BottomScrollButton; }
    TdxNavBarCustomDrawEvent& OnCustomDrawTopScrollButton() { return customDraw_->TopScrollButton; }
    TdxNavBarCustomDrawEvent& OnCustomDrawNavigationPaneHeader() { return customDraw_->NavigationPaneHeader; }
    TdxNavBarCustomDrawEvent& OnCustomDrawNavigationPaneSplitter() { return customDraw_->NavigationPaneSplitter; }
    TdxNavBarCustomDrawEvent& OnCustomDrawNavigationPaneOverflowPanel() {
        return customDraw_->NavigationPaneOverflowPanel;
    }
    TdxNavBarCustomDrawGroupHintEvent& OnCustomDrawNavigationPaneOverflowPanelHint() {
        return customDraw_->NavigationPaneOverflowPanelHint;
    }

    // The view info's scroll buttons and hit tests, p in client
    // coordinates: whether each scroll button shows and holds p, the group
    // whose caption holds p, the link whose clickable part holds p.
    bool IsTopScrollButtonVisible();
    bool IsBottomScrollButtonVisible();
    bool IsPointOnTopScrollButton(const TPoint& p);
    bool IsPointOnBottomScrollButton(const TPoint& p);
    TdxNavBarGroup* GroupAtCaptionPoint(const TPoint& p);
    TdxNavBarItemLink* ClickableLinkAt(const TPoint& p);
    // The link whose view info holds p (the view info's GetLinkAtPos).
    virtual TdxNavBarItemLink* LinkAtPoint(const TPoint& p);

    // The four drag-and-drop flags.
    bool AllowDragLink() const { return (DragDropFlags() & fAllowDragLink) != 0; }
    bool AllowDropLink() const { return (DragDropFlags() & fAllowDropLink) != 0; }
    bool AllowDragGroup() const { return (DragDropFlags() & fAllowDragGroup) != 0; }
    bool AllowDropGroup() const { return (DragDropFlags() & fAllowDropGroup) != 0; }

    // Every group's SelectedLinkIndex := -1 (the selection options call it
    // when selection is switched off).
    void ClearLinkSelection();

    // The frame: bsNone (default) or bsSingle, a sunken client edge while
    // Ctl3D. A change makes the window again.
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    // The two timers of the drag-over group activation and the link
    // scrolling, 300 ms, made disabled.
    TcxTimer* GroupActivationTimer() const { return groupActivationTimer_.get(); }
    TcxTimer* ScrollTimer() const { return scrollTimer_.get(); }
    // The vertical scroll bar of the explorer-bar views, in the non-client
    // area; hidden in the other views.
    TdxNavBarScrollBar* ScrollBar() const { return scrollBar_.get(); }
    // The scroll bar's position while it is visible, else 0.
    int ScrollPosition() const;

    // Navigation-pane collapsing -------------------------------------------
    // The view decides whether it collapses (its view info's CanCollapse,
    // GetCollapsedWidth, GetMinExpandedWidth); only the navigation-pane
    // views do.
    // The width to restore when the pane expands again.
    int OriginalWidth() const { return originalWidth_; }
    void SetOriginalWidth(int value) { originalWidth_ = value; }
    // Whether the pane is collapsed now.
    bool PaneCollapsed() const { return paneCollapsed_; }
    // Run just before the collapse events fire: the pane's controller
    // registers the closing of its popup here.
    std::function<void()> ClosePopupProc;

    // The bar a popup's inner bar serves; nullptr for every other bar.
    virtual TdxCustomNavBar* GetOwnerNavBar() { return nullptr; }
    bool IsPopupInstance() { return GetOwnerNavBar() != nullptr; }
    // What a popup's inner bar offers the controls inside it: the popup's
    // size grip (the bar's client coordinates), drawn by the bar's painter
    // at r on canvas, and the popup's resize started by a press at sender's
    // client point p. Every other bar has no grip and starts nothing.
    virtual TRect PopupSizeGripRect() { return TRect{}; }
    virtual void DrawPopupSizeGrip(TCanvas*, const TRect&) {}
    virtual void StartPopupResize(TControl*, TMouseButton, const TPoint&, TShiftState) {}
    // The Collapsed option changed outside loading: when it is now True,
    // OriginalWidth := max(Width, minimum expanded width); then a rebuild.
    void CollapsedOptionChanged();
    // After every layout (not re-entered): the width fitted to the collapse
    // state unless a window-position change is in progress, then the state
    // brought up to date.
    void CheckCollapseState();

    // Events -----------------------------------------------------------------
    // After and before the active group changes (Sender: the bar).
    TNotifyEvent OnActiveGroupChanged;
    TdxNavBarGroupChangingEvent OnActiveGroupChanging;
    // The collapse state changed; set by the navigation pane's controller.
    TNotifyEvent OnCollapseStateChanged;
    TNotifyEvent OnNavigationPaneCollapsed;
    TNotifyEvent OnNavigationPaneExpanded;
    // Asked by the view for each expanded group it lays out.
    TdxNavBarCalcGroupClientHeightEvent OnCalcGroupClientHeight;
    // The mouse: Sender is the bar.
    TdxNavBarGroupEvent OnGroupClick;
    TdxNavBarGroupEvent OnGroupHotTrack;
    TdxNavBarGroupEvent OnGroupPress;
    // A click on a link whose item has neither an OnClick nor an action.
    TdxNavBarLinkEvent OnLinkClick;
    TdxNavBarLinkEvent OnLinkHotTrack;
    TdxNavBarLinkEvent OnLinkPress;
    // Hints: Sender is the bar.
    TdxNavBarGetGroupHintEvent OnGetGroupHint;
    TdxNavBarGetLinkHintEvent OnGetLinkHint;
    TdxNavBarCalcGroupHintRectEvent OnCalcGroupHintRect;
    TdxNavBarCalcLinkHintRectEvent OnCalcLinkHintRect;
    TdxNavBarCalcNavigationPaneHintRectEvent OnCalcNavigationPaneOverflowPanelHintRect;

    // Virtual operations, in order ---------------------------------------------
    // OnActiveGroupChanged, unless loading or destroying.
    virtual void NotifyActiveGroupChanged();
    // OnActiveGroupChanging, unless loading or destroying.
    virtual void QueryActiveGroupChange(TdxNavBarGroup* newGroup, bool& allowChange);
    // The scroll bar takes the look of the current view.
    virtual void SyncScrollBarLook();
    // The arrangement in an INI-structured store (dxNavBarIniLayout.cpp):
    // the "Layout" section and the numbered Style n, Item n and Group n
    // sections; withStyles adds the style repository and the custom-style
    // links. WriteLayout first erases every section whose name holds
    // "Layout", "Group", "Item" or "Style", whatever wrote it. ReadLayout
    // reads each value with the current one as its default, so a missing
    // key changes nothing; a style index outside the repository raises the
    // list's index error, with what was read before kept.
    virtual void ReadLayout(TCustomIniFile* iniFile, bool withStyles);
    virtual void WriteLayout(TCustomIniFile* iniFile, bool withStyles);
    // A new painter of the class registered for EffectiveViewID, made for
    // this bar. Raises EdxException "Cannot find view with ID = %d." (with
    // ViewReal) when no view is registered at all.
    virtual TdxNavBarPainter* MakePainter();
    // TdxNavBarCustomization.
    virtual TClass CustomizationClass();
    // TdxNavBarAccessibilityHelper: a class with a (TObject*,
    // TdxCustomNavBar*) virtual constructor.
    virtual TClass AccessibilityHelperClass();
    // TdxNavBarGroup, TdxNavBarItem: classes of components made with an
    // owner.
    virtual TClass GroupClass();
    virtual TClass ItemClass();

    // The base operations ------------------------------------------------------
    // The base; the active group index held while loading, when it names a
    // group, sets the group (no events); the default styles that hold only
    // defaults take the loaded view's values; PaneCollapsed from the
    // Collapsed option (no events), the scroll bar's look and a
    // recalculation.
    void Loaded() override;
    // The base; the customization window going is forgotten.
    void Notification(TComponent* component, TOperation operation) override;
    // The base (the bar's own action), then the actions of every item that
    // a link of a group shows.
    void InitiateAction() override;
    // In design mode every group, item and style item whose name begins
    // with the bar's old name takes the new name in its place; a name the
    // class library refuses (EComponentError) leaves that member as it was.
    void SetName(const std::wstring& newName) override;
    // In design mode a press goes to the bar by the base's rule, or on a
    // group's or link's design mark, or on a shown scroll button.
    bool GetDesignHitTest(int x, int y, TShiftState shift) override;
    // The view chosen again (UpdateView), then a recalculation.
    void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) override;
    // lcRecalculate when the view info's RecalculateOnResize answers True,
    // lcRebuild otherwise; then the base.
    void BoundsChanged() override;
    // A rebuild: the texts may have changed.
    void ResourceStringsChanged() override;
    bool IsDoubleBuffered() override { return true; }
    // The FocusedObject repaints its focus mark.
    void FocusChanged() override;
    // The class library's rule, and only with TabStop.
    bool MayFocus() override;
    // The class library's rule, and the controller's CanFocusOnClick at the
    // point (not on a scroll button).
    bool CanFocusOnClickAt(int x, int y) override;
    // Entering the bar repaints it; leaving it drops the last mouse point,
    // refreshes hot tracking at the cursor and lays the bar out again.
    void MouseEnter(TControl* control) override;
    void MouseLeave(TControl* control) override;
    bool HasNonClientArea() override { return true; }
    // The scroll bar's strip on the right while it is visible.
    TRect GetNonClientMargins() override;
    void DrawNonClientArea(TcxCanvas* canvas) override;
    // Only vertical panning, and only while the scroll bar is visible.
    bool CanPan(int kind) override;
    // With a visible scroll bar and a vertical delta: the position moves
    // against the delta (checked for overpan) and the bar scrolls there.
    void GestureScroll(int deltaX, int deltaY) override;
    // The base, then the painter draws the control (nothing while the
    // update bracket is open).
    void DoPaint() override;

protected:
    // The base alignment, then an invalidation.
    void RequestAlign() override;

    // WS_BORDER for bsSingle, a client edge instead while Ctl3D; no
    // CS_HREDRAW or CS_VREDRAW.
    void CreateParams(TCreateParams& params) override;
    // The base, then the first layout.
    void CreateWindowHandle(const TCreateParams& params) override;
    // The base; then the point and shift are kept and the controller told;
    // an object under the point (not on a scroll button) that can take the
    // focus becomes the FocusedObject.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // Outside design mode the point is kept, the scroll buttons repainted
    // and, after the base, the controller told.
    void MouseMove(TShiftState shift, int x, int y) override;
    // Ignored while dragging. Otherwise the base, the point kept and the
    // controller told; when the bar survived that, the press is over.
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // The arrows move the focus mark (FindNeighbour from the FocusedObject,
    // or down from the top without one); other keys go to the
    // FocusedObject. Key-up skips Enter, which acts on its way down
    // (CM_DIALOGKEY); a key-up that freed the bar ends with key 0.
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(wchar_t& key) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    // Entering the bar without a FocusedObject puts the mark on the first
    // object that may take the initial focus.
    void DoEnter() override;
    // The controller decides.
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

    // Drag and drop (dxNavBarDrag.cpp) -------------------------------------------
    // The application's drag object (unless one exists) and this bar's
    // class-library drag object; hot tracking cleared; then the base
    // (OnStartDrag).
    void DoStartDrag(TDragObject*& dragObject) override;
    // The targets brought up to date and judged by what is dragged; the
    // press and the scroll-button presses dropped; OnDragOver last, with the
    // answer so far.
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    // The drop by what is dragged, then OnDragDrop and the end of the drag.
    void DragDrop(TObject* source, int x, int y) override;
    // OnEndDrag, the customization told, the class-library drag object freed
    // and the drag ended, on every path.
    void DoEndDrag(TObject* target, int x, int y) override;
    // Accepted over a drop position (not next to the dragged link); over a
    // scroll button the scroll timer runs; over a group caption the
    // activation timer restarts for it.
    virtual void DragLinkOver(TdxNavBarItemLink* link, bool& accept);
    virtual void DragItemOver(TdxNavBarItem* item, bool& accept);
    // Accepted over another group.
    virtual void DragGroupOver(TdxNavBarGroup* group, bool& accept);
    // A new link to the item at the drop position.
    virtual void DropItem(TdxNavBarItem* item);
    // Moved to the drop position: within its group, or into another (a new
    // link there, the old one deleted).
    virtual void DropLink(TdxNavBarItemLink* link);
    // The group takes the target group's index.
    virtual void DropGroup(TdxNavBarGroup* group);

public:
    void Dispatch(TMessage& message) override;

private:
    // Every default style takes the view's values (assigned ones
    // discarded); then a recalculation.
    void ResetDefaultStyles();
    // The collections' reports (TcxComponentCollection::OnItemsChanged)
    // and the groups' link notification.
    void GroupsChanged(TcxComponentCollectionItem* item, TcxCollectionAction action);
    void ItemsChanged(TcxComponentCollectionItem* item, TcxCollectionAction action);
    void LinkNotification(TdxNavBarItemLink* link);
    // ViewReal from View, or from the schemes when View is -1.
    void UpdateViewReal();
    void ThemeChanged();
    void AdjustCollapsedWidth();
    void UpdateCollapsedState();
    void HandleWindowPosChanging(TMessage& message);
    void HandleCtl3DChanged(TMessage& message);
    void HandleSetCursor(TMessage& message);
    // The client loses the scroll bar's width on the right while the bar is
    // visible, and the bar takes that strip (window coordinates).
    void HandleNcCalcSize(TMessage& message);
    // After a scroll: a recalculation and an immediate window update.
    void ScrollBarScrolled();
    void HandleHintShow(TMessage& message);
    // Enter on the focused bar acts on the FocusedObject at once.
    void HandleDialogKey(TMessage& message);
    // A group accelerator clicks the group, else a link accelerator an
    // enabled link; only while the bar may take the focus.
    void HandleDialogChar(TMessage& message);
    // Every 300 ms while a scroll button is held: the press follows the last
    // mouse point; with neither button under it the timer stops, otherwise
    // the active group moves one link.
    void ScrollTimerTick();
    // 300 ms after the last drag move over a group caption: the group opens
    // when the caption under the last point is still the hovered one.
    void GroupActivationTimerTick();
    // Shared by the drag-over of links and items; link is nullptr for an
    // item.
    void DragLinkOrItemOver(TdxNavBarItemLink* link, bool& accept);
    // No drag runs, an armed group or link may be dragged, and (x, y) lies
    // more than 3 pixels from the press in X or in Y.
    bool CanStartDragAt(int x, int y) const;
    // A pressed group and link dropped, each with a repaint.
    void DropPress();

    TdxNavBarGroup* activeGroup_ = nullptr;
    int loadedActiveGroupIndex_ = -1;
    TBorderStyle borderStyle_ = bsNone;
    TObjectPtr<TdxNavBarCursors> cursors_;
    TObjectPtr<TdxNavBarCustomization> customization_;
    TObjectPtr<TdxNavBarGroups> groups_;
    bool paneCollapsed_ = false;
    int windowPosDepth_ = 0;
    bool adjustingCollapse_ = false;
    TObjectPtr<TdxNavBarItems> items_;
    TObjectPtr<TdxNavBarLookAndFeelSchemes> lookAndFeelSchemes_;
    TObjectPtr<TdxNavBarPainter> painter_;
    int viewReal_ = 0;
    TObjectPtr<TdxThemeChangedNotificator> themeNotifier_;
    int updateLock_ = 0;
    int view_ = 0;
    TObjectPtr<TdxNavBarBehaviorOptions> optionsBehavior_;
    TObjectPtr<TdxNavBarImageOptions> optionsImage_;
    TObjectPtr<TdxNavBarStyleOptions> optionsStyle_;
    TObjectPtr<TdxNavBarViewOptions> optionsView_;
    TObjectPtr<TdxNavBarCustomDrawEvents> customDraw_;
    TObjectPtr<TcxTimer> groupActivationTimer_;
    TObjectPtr<TcxTimer> scrollTimer_;
    std::unique_ptr<TdxNavBarScrollBar> scrollBar_;
    TdxNavBarGroup* hotTrackedGroup_ = nullptr;
    TdxNavBarItemLink* hotTrackedLink_ = nullptr;
    int originalWidth_ = 0;
    TdxNavBarGroup* pressedGroup_ = nullptr;
    TdxNavBarItemLink* pressedLink_ = nullptr;
    TPoint lastMousePoint_{-1, -1};
    IdxNavBarAccessibilityHelper* rootAccessibleObject_ = nullptr;
    IdxNavBarAccessibilityHelper* focusedObject_ = nullptr;
    bool topScrollButtonPressed_ = false;
    bool bottomScrollButtonPressed_ = false;
    TPoint mouseDownPoint_{-1, -1};
    TShiftState mouseDownShift_ = 0;
    TdxNavBarGroup* dragSourceGroup_ = nullptr;
    TdxNavBarItemLink* dragSourceLink_ = nullptr;
    bool internalDragStarted_ = false;
    TdxNavBarGroup* dragHoverGroup_ = nullptr;
    TDragObject* dragControlObject_ = nullptr;
    bool keyDownSeen_ = false;
};

// The navigation bar with its properties published; it adds no behaviour.
class TdxNavBar : public TdxCustomNavBar {
    AE_CLASS(TdxNavBar, TdxCustomNavBar)
public:
    using TdxCustomNavBar::TdxCustomNavBar;

    // The bar's stored properties, then the class library's control
    // properties it publishes (Align, Anchors, Color, Constraints, Ctl3D,
    // Enabled, Font, PopupMenu, Visible, TabOrder, TabStop), and the flat
    // names of its options, cursors and custom styles: those are read from
    // a stored form and reached by name, never written, since the objects
    // they stand for store the values (dxNavBarStoredForm.cpp).
    void DefinePublishedProperties(TFiler& filer) override;

    // Stored with the bar and never raised.
    TNotifyEvent CustomDrawEvents;
};

// The window group and link hints show in: the application's hint window
// class that a bar's hint record asks for. It measures nothing itself: its
// rectangle is the one the bar's controller worked out for the hint (the
// view info's HintRect), and the bar's painter draws it. The bar is held
// through a weak link, so a window that outlives its bar paints as a plain
// hint window.
class TdxNavBarHintWindow : public TcxBaseHintWindow {
    AE_CLASS(TdxNavBarHintWindow, TcxBaseHintWindow)
public:
    explicit TdxNavBarHintWindow(TComponent* owner) : TcxBaseHintWindow(owner) {}
    ~TdxNavBarHintWindow() override;

    // The bar of the last hint measured, nullptr when none or gone.
    TdxCustomNavBar* HintControl() const;
    // data is the hint record the bar's controller prepared (HintData): its
    // HintControl becomes the window's, and the answer is that bar's view
    // info's HintRect. A record of anything but a bar: the base's rule.
    TRect CalcHintRect(int maxWidth, const std::wstring& hint, void* data) override;

protected:
    // The bar's painter draws the whole window (DrawHintWindow); without a
    // bar, the base's painting.
    void Paint() override;

private:
    TcxObjectLink* hintControl_ = nullptr;
};

// The unit's start: TdxNavBar registered with the class library's class
// registry (for stored forms); the program's cursor resources "dxNavBarDragCursor",
// "dxNavBarDragCopyCursor" and "dxNavBarLinksCursor" loaded into the screen's
// cursor slots dxNavBarDragCursor, dxNavBarDragCopyCursor and
// dxNavBarLinksCursor (a program without one keeps the arrow in its slot).
// Its end takes the class out of the registry, empties the slots and
// destroys the three cursors.
void StartNavBarUnit();
void FinishNavBarUnit();

// Called with a bar at the end of its construction and at the start of its
// destruction when set (nothing here sets them).
using TdxNavBarHook = void (*)(TdxCustomNavBar* navBar);
extern TdxNavBarHook NavBarCreatedHook;
extern TdxNavBarHook NavBarDestroyingHook;
