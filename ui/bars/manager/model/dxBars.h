// The toolbar descriptions of a bar manager: TdxBar describes one toolbar
// (the main menu is one too), whether or not it is on screen: where it is
// docked or floats, its row, caption, options and fonts; TdxBars is the
// manager's collection of them.
//
// The descriptions outlive their windows and are what the layout store
// reads and writes. A visible docked bar has a toolbar window in a row of
// its dock site (the bodies that need the windows and sites are in
// ui/bars/manager/windows/dxBarDocking.cpp); merging lives in
// ui/bars/manager/model/dxBarMerging.cpp.
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "ui/bars/manager/model/dxBarCaptionButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/foundation/core/cxClasses.h"

#include <string>
#include <vector>

class TdxBarControl;
class TdxBarDockControl;
class TdxBarMergeData;
class TdxBars;
class TdxDockControl;
class TdxDockRow;
class TCustomIniFile;

enum TdxBarBorderStyle { bbsNone, bbsSingle };

// Every docking style: NotDocking holding these refuses docking.
inline constexpr TdxBarDockingStyles dxBarAllDockingStyles =
    (1 << dsNone) | (1 << dsLeft) | (1 << dsTop) | (1 << dsRight) | (1 << dsBottom);

// ---------------------------------------------------------------------------
// TdxBar
// ---------------------------------------------------------------------------

// One toolbar of a manager. A bar is made by the manager's Bars (Add) or
// joins a manager through SetParentComponent: it then makes its item links,
// listens for nothing but is listened to by the manager, takes the
// manager's Font and, outside loading, fires the manager's OnBarAdd.
class TdxBar : public TcxComponentCollectionItem, public IdxBarLinksOwner {
    AE_CLASS(TdxBar, TcxComponentCollectionItem)
public:
    explicit TdxBar(TComponent* owner);
    ~TdxBar() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // The bar's links; nil until the bar joins a manager.
    TdxBarItemLinks* ItemLinks() const { return itemLinks_.get(); }
    void SetItemLinks(TdxBarItemLinks* value);

    // IdxBarLinksOwner: the toolbar kind of placement (0) is asked of the
    // item.
    bool CanContainItem(TdxBarItem* item, std::wstring& errorText) override;
    // A new toolbar window for the bar (ui/bars/manager/windows/dxBarDocking.cpp).
    TCustomdxBarControl* CreateBarControl() override;
    TCustomImageList* GetImages() override { return images_; }
    TObject* GetInstance() override { return this; }
    TdxBarItemLinks* GetItemLinks() override { return itemLinks_.get(); }

    TdxBarManager* BarManager() const { return barManager_; }

    // --- Published properties, in their stored order ---
    bool AllowClose() const { return allowClose_; }
    void SetAllowClose(bool value);
    bool AllowCustomizing() const { return allowCustomizing_; }
    void SetAllowCustomizing(bool value) { allowCustomizing_ = value; }
    bool AllowQuickCustomizing() const { return allowQuickCustomizing_; }
    void SetAllowQuickCustomizing(bool value);
    bool AllowReset() const { return allowReset_; }
    void SetAllowReset(bool value) { allowReset_ = value; }
    TdxBarBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TdxBarBorderStyle value);
    const std::wstring& Caption() const { return caption_; }
    // Ignored when another bar of the manager has the caption (exact
    // compare).
    void SetCaption(const std::wstring& value);
    // The buttons of the bar's caption; a change repaints the window's
    // frame.
    TdxBarCaptionButtons* CaptionButtons() const { return captionButtons_.get(); }
    void SetCaptionButtons(TdxBarCaptionButtons* value) { captionButtons_->Assign(value); }
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TdxBarDockControl* DockControl() const { return dockControl_; }
    // A placed site of another manager is refused; while the manager loads
    // only the loaded dock control is recorded. The bar takes the site's
    // docking style, and its window moves there
    // (ui/bars/manager/windows/dxBarPlacedDockControl.cpp).
    void SetDockControl(TdxBarDockControl* value);
    TdxBarDockControl* DockedDockControl() const { return dockedDockControl_; }
    // A placed site of another manager is refused.
    void SetDockedDockControl(TdxBarDockControl* value);
    // The docked dock control's style when there is one, else the stored
    // style.
    TdxBarDockingStyle DockedDockingStyle() const;
    void SetDockedDockingStyle(TdxBarDockingStyle value) { dockedDockingStyle_ = value; }
    bool IsDockedDockingStyleStored() const { return !dockedDockControl_; }
    int DockedLeft() const { return dockedLeft_; }
    // Negative values become 0.
    void SetDockedLeft(int value);
    int DockedTop() const { return dockedTop_; }
    // Negative values become 0.
    void SetDockedTop(int value);
    TdxBarDockingStyle DockingStyle() const { return dockingStyle_; }
    // While the manager loads only the loaded style is recorded; otherwise a
    // change clears DockControl and runs the manager's docking-style change.
    void SetDockingStyle(TdxBarDockingStyle value);
    bool IsDockingStyleStored() const { return !dockControl_; }
    int FloatLeft() const { return floatLeft_; }
    void SetFloatLeft(int value);
    int FloatTop() const { return floatTop_; }
    void SetFloatTop(int value);
    int FloatClientWidth() const { return floatClientWidth_; }
    void SetFloatClientWidth(int value);
    int FloatClientHeight() const { return floatClientHeight_; }
    void SetFloatClientHeight(int value);
    TFont* Font() const { return font_.get(); }
    // Copies value: the bar then uses its own font.
    void SetFont(TFont* value) { font_->Assign(value); }
    bool IsFontStored() const { return useOwnFont_; }
    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* value) { glyph_->Assign(value); }
    bool Hidden() const { return hidden_; }
    void SetHidden(bool value);
    // The image list of the bar's links; its end leaves the bar without one.
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    void Notification(TComponent* component, TOperation operation) override;
    bool IsMainMenu() const { return isMainMenu_; }
    // Inside the manager's update bracket: True makes the manager's present
    // main-menu bar an ordinary bar, and this one the main menu with
    // WholeRow and MultiLine; False turns both off again.
    void SetIsMainMenu(bool value);
    const std::wstring& KeyTip() const { return keyTip_; }
    void SetKeyTip(const std::wstring& value) { keyTip_ = value; }
    bool MultiLine() const { return multiLine_; }
    // Cannot be switched off while IsMainMenu.
    void SetMultiLine(bool value);
    TdxBarDockingStyles NotDocking() const { return notDocking_; }
    void SetNotDocking(TdxBarDockingStyles value);
    const std::wstring& OldName() const { return oldName_; }
    void SetOldName(const std::wstring& value) { oldName_ = value; }
    bool OneOnRow() const { return oneOnRow_; }
    // Ignored while the real dock site is destroying its bar windows.
    void SetOneOnRow(bool value);
    bool RotateWhenVertical() const { return rotateWhenVertical_; }
    // The window measures itself again (CM_FONTCHANGED).
    void SetRotateWhenVertical(bool value);
    // The index of the bar's dock row in its site; the stored row while the
    // bar is in none.
    int Row() const;
    // Negative values become 0. With a dock site the bar moves into the row
    // of that index: a value beyond the last row adds one row at the end
    // (while the manager is update-locked or applies its loaded state, rows
    // until the index exists) and the site realigns.
    void SetRow(int value);
    // The dock row the bar belongs to; nil while in none.
    TdxDockRow* DockRow() const { return dockRow_; }
    // Leaves the present row (which goes when left empty) and joins row.
    void SetDockRow(TdxDockRow* row);
    void LeaveDockRow(bool freeWhenEmpty);
    bool ShowMark() const { return showMark_; }
    void SetShowMark(bool value);
    bool SizeGrip() const { return sizeGrip_; }
    // The window's borders follow when a size grip is possible there.
    void SetSizeGrip(bool value);
    bool UseOwnFont() const { return useOwnFont_; }
    // False copies the manager's Font back.
    void SetUseOwnFont(bool value);
    bool UseRecentItems() const { return useRecentItems_; }
    void SetUseRecentItems(bool value);
    bool UseRestSpace() const { return useRestSpace_; }
    void SetUseRestSpace(bool value);
    // While the manager loads only the loaded visibility is recorded; a
    // change tells every listener (the manager fires OnBarVisibleChange).
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    bool WholeRow() const { return wholeRow_; }
    void SetWholeRow(bool value);
    TBitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }
    void SetBackgroundBitmap(TBitmap* value) { backgroundBitmap_->Assign(value); }
    std::uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
    // A floating window takes the new transparency at once
    // (ui/bars/manager/windows/dxBarFloating.cpp).
    void SetAlphaBlendValue(std::uint8_t value);

    // --- Further state ---
    // The values read from a stored form, which the manager's Loaded gives
    // the bar.
    TdxBarDockingStyle LoadedDockingStyle() const { return loadedDockingStyle_; }
    TdxBarDockControl* LoadedDockControl() const { return loadedDockControl_; }
    bool LoadedVisible() const { return loadedVisible_; }
    // Set when the bar's content or layout changed; the manager's EndUpdate
    // refreshes the windows of changed bars.
    bool ChangedMark() const { return changed_; }
    void SetChangedMark(bool value) { changed_ = value; }
    // The bar came from the form's design.
    bool Predefined() const { return predefined_; }
    void SetPredefined(bool value) { predefined_ = value; }
    // Hidden by the manager because no link of it is available.
    bool InternallyHidden() const { return internallyHidden_; }
    void SetInternallyHidden(bool value) { internallyHidden_ = value; }
    TFont* EditFont() const { return editFont_.get(); }
    // Fired first as the bar is destroyed.
    TNotifyEvent OnDestroy;

    // --- Layout store ---
    // The bar's section: base + "Bar" + index.
    static std::wstring SectionName(const std::wstring& baseSection, int index);
    // Writes the bar's keys, then its links and their count.
    void WriteToIni(TCustomIniFile* iniFile, const std::wstring& baseSection, int index, bool registry);
    // Reads the links and, with readBarProperties, the bar's own keys; a
    // section that raises while its keys are read leaves the bar visible.
    void ReadFromIni(TCustomIniFile* iniFile, const std::wstring& baseSection, int index, bool registry,
                     bool readBarProperties);
    // Asks (when ask and the manager's OnBarReset lets it) whether to reset,
    // then ResetToDesigned on OK; OnBarReset may handle the request itself.
    void Reset(bool ask);
    // Back to the designed bar of the same caption: its links always, its
    // properties with the manager's UseFullReset; nothing without one.
    void ResetToDesigned();

    // --- Listeners and sub-items ---
    // Each listener once; the list holds no reference.
    void AddListener(IdxBarListener* listener);
    void RemoveListener(IdxBarListener* listener);
    bool HasListener(IdxBarListener* listener) const;
    // Sub-items that show this bar's links hear of its end (Notification
    // with opRemove).
    void AddFreeNotification(TComponent* subItem);
    void RemoveFreeNotification(TComponent* subItem);

    // --- Queries ---
    // The bar window; nil while the bar is not on screen.
    TCustomdxBarControl* Control() const { return itemLinks_ ? itemLinks_->BarControl() : nullptr; }
    // AllowClose, not the main menu, and the bar's window (when it has one)
    // allows a close button.
    bool CanClose() const;
    // The designer holds the bar in its selection.
    bool IsDesignSelected();
    // Neither the bar's nor the manager's NotDocking holds every style.
    bool CanDock() const;
    bool CanReset() const { return predefined_ && allowReset_; }
    // At design time, or a closable bar not from the design; and the
    // designer agrees.
    bool CanDelete();
    // The size-grip condition: BorderStyle bbsNone, docked at the bottom,
    // WholeRow, SizeGrip, the owner window not maximized and (with a
    // window) the window's bottom edge on its parent's client bottom, up
    // through the parents to the top window or an MDI child form
    // (ui/bars/manager/windows/dxBarDocking.cpp).
    bool HasSizeGrip() const;
    // Whether a window shows the bar floating.
    bool IsFloating() const { return Control() && dockingStyle_ == dsNone; }
    // The painter's frame of the bar in a docking style: left + right and
    // top + bottom (ui/bars/manager/windows/dxBarFloating.cpp).
    int GetBorderWidth(TdxBarDockingStyle style) const;
    int GetBorderHeight(TdxBarDockingStyle style) const;
    // The bar's window was docked or floated by a drag: the bar takes its
    // style and site (a standard site counts as none) without making the
    // window again.
    void TakeWindowDocking(TdxBarDockingStyle style, TdxDockControl* dockControl);
    // Hides the bar, gives it style and dock site, and shows it again; a
    // bar that was never docked goes into a new last row of the site.
    void Redock(TdxBarDockingStyle style, TdxDockControl* dockControl);
    // The next bar of the collection, wrapping to the first.
    TdxBar* GetNextBar() const;
    // DockControl, or the manager's standard dock site of DockingStyle (nil
    // while floating or while the manager has no dock sites).
    TdxDockControl* GetRealDockControl() const;
    // The real dock control's painter, or the manager's default painter.
    TdxBarPainter* GetPainter() const;

    // --- Merging (ui/bars/manager/model/dxBarMerging.cpp) ---
    TdxBarMergeData* MergeData() const { return mergeData_.get(); }
    // Merged into another bar, or holding merged bars.
    bool IsMerged() const;
    // The bar this bar is merged into; nil when none.
    TdxBar* MergedWith() const;
    // Takes in bar's links and caption buttons and hides bar; a bar merged
    // elsewhere moves here. EdxException, before anything changes, when
    // this bar is merged itself, bar is this bar or nil, bar is merged here
    // already or bar holds merged bars.
    void Merge(TdxBar* bar, bool saveVisibility = true);
    // Gives bar (all merged bars, last first, with nil) back and, with
    // restoreVisibility, its visibility from before the merge. A bar
    // merged nowhere is ignored; EdxException for this bar itself or a bar
    // merged into another.
    void Unmerge(TdxBar* bar = nullptr, bool restoreVisibility = true);
    // Unmerges, last first, every merged bar of manager (every bar with nil).
    void UnmergeBarsOfManager(TdxBarManager* manager, bool restoreVisibility);
    // The merged bars are remembered for RemergeSavedBars.
    void SaveMergedBars();
    void RemergeSavedBars();
    // Visible := value; an owner that is an MDI child form keeps its
    // bounds meanwhile.
    void SetVisibleKeepingMDIPosition(bool value);

    // --- Introduced virtual operations, in slot order ---
    // The class of the bar window: TdxBarControl, or the class the bar's
    // real dock site asks for when that class derives from it.
    virtual TClass GetControlClass();
    // Forwarded to the bar window.
    virtual void CaptionButtonsChanged();

    // Copies the properties of another bar (not its name, nor its manager).
    void Assign(TPersistent* source) override;
    // The manager's Bars.
    TcxComponentCollection* GetCollectionFromParent(TComponent* parent) override;
    // Leaves the old manager's listeners, takes the manager's Font, joins
    // its listeners and, outside loading, fires OnBarAdd and marks the bar
    // changed.
    void SetParentComponent(TComponent* parent) override;
    // While the bar is updating a reposition waits for Updated.
    void Updating() override;
    void Updated() override;
    // While the manager reads the bars of an older stored form, a bar that
    // has a name already keeps the stored one as OldName.
    void SetName(const std::wstring& newName) override;
    // The older stored form's "Name" of a bar, read while the manager reads
    // its "Bars" (ui/bars/manager/model/dxBarManagerStoredForm.cpp).
    void DefineProperties(TFiler& filer) override;
    // The stored form of the bar: its published properties; Font only with
    // UseOwnFont, DockingStyle only without DockControl, DockedDockingStyle
    // only without DockedDockControl. A dock control, docking style and
    // visibility read while the manager loads wait for its Loaded.
    void DefinePublishedProperties(TFiler& filer) override;

private:
    friend class TdxBarManager;
    friend class TdxBarDockControl;
    bool ManagerLoading() const;
    bool IsOtherManagersSite(TdxBarDockControl* site);
    void MarkChanged() { changed_ = true; }
    void RefreshFloatingCaption();
    // The toolbar window (with a handle) lays itself out again; repaints
    // with its frame; measures its borders again; measures itself with
    // the new font.
    void RebuildWindow();
    void RepaintWindow();
    void RefreshWindowBorders();
    void RefreshWindowFont();
    // The bar is marked changed and its collection told.
    void ValueChanged();
    void FontChanged();
    // Font becomes the manager's, without making it the bar's own.
    void TakeManagerFont();
    // The bar takes a docking style and a placed site (a standard site
    // comes as nil): with the present style, or with another site, the site
    // is set (DockControl); otherwise the style (DockingStyle). Assign and
    // the redocking of a double click use it.
    void SetDockingStyleAndControl(TdxBarDockingStyle style, TdxBarDockControl* dockControl);
    // The window of a visible docked bar: made when missing and docked in
    // its real dock site at (DockedLeft, DockedTop), shown without
    // activation. Floating windows join with the floating toolbars.
    void ShowControl();
    // The floating window at (FloatLeft, FloatTop) with the floating size,
    // shown while the owner is visible and the form active (or floating
    // bars stay while inactive, or customizing).
    void ShowFloatingControl();
    void PlaceFloatingWindow(TdxBarControl* window);
    // The window is told, then freed.
    void FreeControl();
    // The bar moves to the placed site path names; a path that names none
    // takes the bar off its placed site when that site follows the stored
    // layout (ui/bars/manager/windows/dxBarPlacedDockControl.cpp).
    void ReadStoredDockControl(const std::wstring& path);
    // A visible bar's window takes its stored place again.
    void Reposition();
    // The window and the dock row go with the bar.
    void ReleaseWindowAndRow();
    // Leaves the holder and gives the merged bars back (the bar goes).
    void ReleaseMerging();
    // The Visible the layout store keeps: from before the merge while the
    // bar is merged into another, and True while the bar only waits to be
    // shown again in the restore list.
    bool StoredVisible() const;
    // Records bar as merged into this bar, without touching any link.
    void AttachMergedBar(TdxBar* bar);
    // Takes bar out of the merged bars.
    void DetachMergedBar(TdxBar* bar);

    TdxBarManager* barManager_ = nullptr;
    TObjectPtr<TdxBarItemLinks> itemLinks_;
    TObjectPtr<TdxBarMergeData> mergeData_;

    // Published fields
    bool allowClose_ = true;
    bool allowCustomizing_ = true;
    bool allowQuickCustomizing_ = true;
    bool allowReset_ = true;
    TdxBarBorderStyle borderStyle_ = bbsSingle;
    std::wstring caption_;
    TObjectPtr<TdxBarCaptionButtons> captionButtons_;
    TColor color_ = clDefault;
    TdxBarDockControl* dockControl_ = nullptr;
    TdxBarDockControl* dockedDockControl_ = nullptr;
    TdxBarDockingStyle dockedDockingStyle_ = dsTop;
    int dockedLeft_ = 0;
    int dockedTop_ = 0;
    TdxBarDockingStyle dockingStyle_ = dsNone;
    int floatLeft_ = 0;
    int floatTop_ = 0;
    int floatClientWidth_ = 0;
    int floatClientHeight_ = 0;
    TObjectPtr<TFont> font_;
    TObjectPtr<TBitmap> glyph_;
    bool hidden_ = false;
    TCustomImageList* images_ = nullptr;
    bool isMainMenu_ = false;
    std::wstring keyTip_;
    bool multiLine_ = false;
    TdxBarDockingStyles notDocking_ = 0;
    std::wstring oldName_;
    bool oneOnRow_ = false;
    // A reposition held back while the bar is updating.
    bool repositionPending_ = false;
    bool rotateWhenVertical_ = true;
    int row_ = 0;
    bool showMark_ = true;
    bool sizeGrip_ = true;
    bool useOwnFont_ = false;
    bool useRecentItems_ = true;
    bool useRestSpace_ = false;
    bool visible_ = false;
    bool wholeRow_ = false;
    TObjectPtr<TBitmap> backgroundBitmap_;
    std::uint8_t alphaBlendValue_ = 255;

    // Further state
    TdxBarDockingStyle loadedDockingStyle_ = dsNone;
    TdxBarDockControl* loadedDockControl_ = nullptr;
    bool loadedVisible_ = false;
    bool changed_ = false;
    bool predefined_ = false;
    bool internallyHidden_ = false;
    bool internalFontChange_ = false;
    bool changingDockingStyle_ = false;
    TObjectPtr<TFont> editFont_;
    TdxDockRow* dockRow_ = nullptr;
    std::vector<TComponent*> freeNotifies_;
    std::vector<IdxBarListener*> listeners_;
};

// ---------------------------------------------------------------------------
// TdxBars
// ---------------------------------------------------------------------------

// The bars of a manager. A new bar is named with the manager's
// GetUniqueBarName of the manager's name followed by "Bar"; a change of a
// bar tells the manager's designer.
// True while a bar reads its designed state back.
bool dxBarIsResetting();

class TdxBars : public TcxComponentCollection {
    AE_CLASS(TdxBars, TcxComponentCollection)
public:
    // Pixels around a dock site in which a dragged bar docks.
    static constexpr int DockingZoneSize = 23;

    explicit TdxBars(TdxBarManager* manager);
    // Frees the standard dock sites that still exist.
    ~TdxBars() override;

    TdxBarManager* BarManager() const { return barManager_; }
    TdxBar* Items(int index) const { return static_cast<TdxBar*>(GetItem(index)); }
    TdxBar* AddBar() { return static_cast<TdxBar*>(Add()); }

    // --- Dock sites (ui/bars/manager/windows/dxBarDocking.cpp) ---
    // The standard site of a docking style; nil for dsNone or once it went.
    TdxDockControl* GetDockControl(TdxBarDockingStyle style) const { return dockControls_[style]; }
    // The number of rows of a bar's real dock site; 0 without one.
    int DockRowCount(TdxBar* bar) const;
    // A standard site that goes leaves its slot.
    void ForgetDockControl(TdxDockControl* dockControl);
    // Inserts a toolbar window into dockControl (the standard site of style
    // when nil) at a screen point.
    void DockBar(TdxBarDockingStyle style, TdxDockControl* dockControl, TdxBarControl* barControl, TPoint point);
    // Removes a toolbar window from its site's rows.
    void UndockBar(TdxBarDockingStyle style, TdxDockControl* dockControl, TdxBarControl* barControl);
    // Every bar window rebuilds.
    void RebuildControls();
    // The drag of a bar window: whether one runs, the window, and the point
    // added to the cursor to get the window's reference point.
    bool Moving() const { return movingBarControl_ != nullptr; }
    TdxBarControl* MovingBarControl() const { return movingBarControl_; }
    TPoint DragOffset() const { return dragOffset_; }
    // The toolbar window sets itself while it is dragged (nil at the end).
    void SetMovingBarControl(TdxBarControl* barControl) { movingBarControl_ = barControl; }
    // The docking style the dragged window had when the drag began.
    TdxBarDockingStyle MovingStartStyle() const { return movingStartStyle_; }

    // --- Dragging (ui/bars/manager/windows/dxBarDragging.cpp) ---
    // The dock zone at a screen point: the styles are tried left, right,
    // top, bottom, each at the point and then (while dragging) at the point
    // less the drag offset; the first registered site of the style that is
    // visible and enabled, agrees to take the bar and whose zone holds the
    // point answers. dsNone (no site) when none, and while a drag runs with
    // Ctrl held.
    TdxBarDockingStyle FindDockZone(TdxBar* bar, TPoint point, TdxDockControl*& dockControl);
    // Puts a bar window where a dragged point says: docked in the zone
    // there, or floating. A floating window waits WaitForDockingTime over a
    // zone before it docks.
    void MoveBarTo(TdxBarControl* barControl, TPoint point);
    // The modal drag of a bar window, until the button is released, Escape
    // is pressed or the capture is lost.
    void MoveBar(TdxBarControl* barControl);
    // Set while the docking timer moves the bar into its zone.
    bool IsDocking() const { return docking_; }

protected:
    void SetItemName(TcxComponentCollectionItem* item) override;
    void Update(TcxComponentCollectionItem* item, TcxCollectionAction action) override;

private:
    // The four standard sites, parented to the manager's form.
    void CreateDockControls();

    TdxBarManager* barManager_;
    TdxDockControl* dockControls_[dsBottom + 1] = {};
    // The one-shot wait over a dock zone.
    void StartDockingTimer();
    void StopDockingTimer();
    void DockingTimerFired();

    TdxBarControl* movingBarControl_ = nullptr;
    TPoint dragOffset_{};
    TdxBarDockingStyle movingStartStyle_ = dsNone;
    bool docking_ = false;
    TObjectPtr<TComponent> dockingTimer_;
};
