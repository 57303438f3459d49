// The common controls: list view, page control with tab sheets, track
// bar, up-down, date-time picker, hot-key control, progress bar, status
// bar, toolbar and tree view, over the system's own (common controls 6).
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/stringlist.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TCustomImageList;
class TCustomListView;
class TListItems;
class TPageControl;

// ---------------------------------------------------------------------------
// TListView
// ---------------------------------------------------------------------------

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TSortType { stNone, stData, stText, stBoth };

// A column of a report-style list view.
class TListColumn : public TCollectionItem {
    AE_CLASS(TListColumn, TCollectionItem)
public:
    explicit TListColumn(TCollection* collection);
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    std::wstring GetDisplayName() override { return caption_; }

private:
    std::wstring caption_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
};

// The columns of a list view, in order.
class TListColumns : public TOwnedCollectionOf<TListColumn, TCustomListView> {
    AE_CLASS(TListColumns, TOwnedCollection)
public:
    using TOwnedCollectionOf::TOwnedCollectionOf;

protected:
    void Update(TCollectionItem* item) override;
};

// One line of a list view: its caption, the texts of the further columns,
// an image and a pointer of the program's.
class TListItem : public TPersistent {
    AE_CLASS(TListItem, TPersistent)
public:
    explicit TListItem(TListItems* owner);
    ~TListItem() override;

    TListItems* Owner() const { return owner_; }
    TCustomListView* ListView() const;
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& value);
    // The texts of the columns after the first.
    TStrings* SubItems() const { return subItems_.get(); }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    void* Data() const { return data_; }
    void SetData(void* value) { data_ = value; }
    int Index() const;
    bool Selected() const;
    void SetSelected(bool value);
    bool Focused() const;
    void SetFocused(bool value);
    bool Checked() const;
    void SetChecked(bool value);
    // Scrolls the item into view.
    void MakeVisible();
    // Frees the item (it leaves the list).
    void Delete();

private:
    friend class TListItems;
    friend class TCustomListView;
    TListItems* owner_;
    std::wstring caption_;
    std::unique_ptr<TStringList> subItems_;
    int imageIndex_ = -1;
    void* data_ = nullptr;
    // State kept while the list view has no window.
    bool selected_ = false, focused_ = false, checked_ = false;
};

// The lines of a list view, in the order it shows them.
class TListItems : public TPersistent {
    AE_CLASS(TListItems, TPersistent)
public:
    explicit TListItems(TCustomListView* owner) : owner_(owner) {}
    ~TListItems() override;

    TCustomListView* Owner() const { return owner_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    // A new item at the end (at index).
    TListItem* Add();
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const;
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TListItem;
    friend class TCustomListView;
    TCustomListView* owner_;
    std::vector<TListItem*> items_;
    int updateCount_ = 0;
};

using TLVSelectItemEvent = std::function<void(TObject* sender, TListItem* item, bool selected)>;
using TLVColumnClickEvent = std::function<void(TObject* sender, TListColumn* column)>;
using TLVCompareEvent = std::function<void(TObject* sender, TListItem* item1, TListItem* item2, int data, int& compare)>;
using TLVCustomSortCompare = std::function<int(TListItem* item1, TListItem* item2)>;

// A list of items, most often in report style with columns. The items are
// kept by the list view and shown by its window.
class TCustomListView : public TWinControl {
    AE_CLASS(TCustomListView, TWinControl)
public:
    explicit TCustomListView(TComponent* owner);
    ~TCustomListView() override;

    TListItems* Items() const { return items_.get(); }
    TListColumns* Columns() const { return columns_.get(); }
    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    // The whole row shows selected (report style).
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool value);
    // The user cannot edit the captions.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool value);
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool value);
    // The column headers are buttons (OnColumnClick).
    bool ColumnClick() const { return columnClick_; }
    void SetColumnClick(bool value);
    bool ShowColumnHeaders() const { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool value);
    // With a sort type the items stay sorted (by caption for stText, by
    // OnCompare when it is assigned).
    TSortType SortType() const { return sortType_; }
    void SetSortType(TSortType value);
    // The images of the items in the small-icon, list and report styles
    // (an item's ImageIndex picks one); the list view does not own them.
    TCustomImageList* SmallImages() const { return smallImages_; }
    void SetSmallImages(TCustomImageList* value);

    // The first selected item (nullptr: none); setting it selects only it.
    TListItem* Selected();
    void SetSelected(TListItem* value);
    int ItemIndex();
    void SetItemIndex(int value);
    int SelCount();
    TListItem* ItemFocused();
    void SetItemFocused(TListItem* value);
    // The item at the client point, or nullptr.
    TListItem* GetItemAt(int x, int y);
    void ClearSelection();
    void SelectAll();

    // Sorts by OnCompare, or by caption without regard to case.
    bool AlphaSort();
    bool CustomSort(const TLVCustomSortCompare& compare);

    TLVSelectItemEvent OnSelectItem;
    TLVColumnClickEvent OnColumnClick;
    TLVCompareEvent OnCompare;
    TNotifyEvent OnChange;

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumns;
    void UpdateColumns();
    void UpdateSmallImages();
    void InsertWindowItem(TListItem* item, int index);
    void UpdateWindowItem(TListItem* item);
    void SetItemState(int index, UINT state, UINT mask);
    UINT ItemState(int index, UINT mask);
    DWORD ExtendedStyle() const;
    void ReadOrderFromWindow();
    void SortIfNeeded();
    void HandleNotify(TMessage& message);

    std::unique_ptr<TListItems> items_;
    std::unique_ptr<TListColumns> columns_;
    TViewStyle viewStyle_ = vsIcon;
    bool multiSelect_ = false;
    bool rowSelect_ = false;
    bool readOnly_ = false;
    bool hideSelection_ = true;
    bool gridLines_ = false;
    bool checkboxes_ = false;
    bool columnClick_ = true;
    bool showColumnHeaders_ = true;
    TSortType sortType_ = stNone;
    TCustomImageList* smallImages_ = nullptr;
    bool filling_ = false;  // items are being copied into a new window
};

class TListView : public TCustomListView {
    AE_CLASS(TListView, TCustomListView)
public:
    explicit TListView(TComponent* owner) : TCustomListView(owner) {}
};

// ---------------------------------------------------------------------------
// TPageControl, TTabSheet
// ---------------------------------------------------------------------------

// One page of a page control; its Caption is the text of its tab.
class TTabSheet : public TWinControl {
    AE_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return pageControl_; }
    // Moves the sheet to value (nullptr: out of any).
    void SetPageControl(TPageControl* value);
    int PageIndex() const;
    void SetPageIndex(int value);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value);
    // The index of its tab, -1 when the tab is not shown.
    int TabIndex() const;

    void Dispatch(TMessage& message) override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

// Tabs over pages: one tab sheet shows at a time. OnChanging may refuse a
// change of page made by the user; OnChange follows it.
class TPageControl : public TWinControl {
    AE_CLASS(TPageControl, TWinControl)
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return activePage_; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }
    void SetActivePageIndex(int index);
    // The next (or previous) page with a visible tab after current.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward);
    void SelectNextPage(bool goForward);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    // The display area below the tabs.
    void AdjustClientRect(TRect& rect) override;
    void AlignControls(TControl* control, TRect& rect) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void UpdateTabs();
    void ShowActivePage();
    TTabSheet* SheetOfTab(int tab) const;

    std::vector<TTabSheet*> pages_;
    TTabSheet* activePage_ = nullptr;
};

// ---------------------------------------------------------------------------
// TTrackBar, TUpDown, TProgressBar
// ---------------------------------------------------------------------------

enum TTrackBarOrientation { trHorizontal, trVertical };

// A slider over Min..Max; OnChange after every change of Position.
class TTrackBar : public TWinControl {
    AE_CLASS(TTrackBar, TWinControl)
public:
    explicit TTrackBar(TComponent* owner);

    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Position() const { return position_; }
    void SetPosition(int value);
    // A tick every Frequency steps.
    int Frequency() const { return frequency_; }
    void SetFrequency(int value);
    int LineSize() const { return lineSize_; }
    void SetLineSize(int value);
    int PageSize() const { return pageSize_; }
    void SetPageSize(int value);
    TTrackBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TTrackBarOrientation value);

    TNotifyEvent OnChange;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    virtual void Changed();

private:
    int min_ = 0, max_ = 10, position_ = 0, frequency_ = 1, lineSize_ = 1, pageSize_ = 2;
    TTrackBarOrientation orientation_ = trHorizontal;
};

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* sender, TUDBtnType button)>;
using TUDChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

// Up and down arrows that step Position within Min..Max; with an Associate
// (an edit) they sit at its right and show the position in it.
class TUpDown : public TWinControl {
    AE_CLASS(TUpDown, TWinControl)
public:
    explicit TUpDown(TComponent* owner);

    TWinControl* Associate() const { return associate_; }
    void SetAssociate(TWinControl* value);
    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Position();
    void SetPosition(int value);
    int Increment() const { return increment_; }
    void SetIncrement(int value);
    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation value);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool value);
    // The up and down keys step it while its associate has the focus.
    bool ArrowKeys() const { return arrowKeys_; }
    void SetArrowKeys(bool value);
    // Thousands separators in the associate's text.
    bool Thousands() const { return thousands_; }
    void SetThousands(bool value);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TWinControl* associate_ = nullptr;
    int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
    TUDOrientation orientation_ = udVertical;
    bool wrap_ = false, arrowKeys_ = true, thousands_ = true;
};

enum TProgressBarOrientation { pbHorizontal, pbVertical };

// A bar showing Position within Min..Max.
class TProgressBar : public TWinControl {
    AE_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* owner);

    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Position();
    void SetPosition(int value);
    int Step() const { return step_; }
    void SetStep(int value);
    void StepIt();
    void StepBy(int delta);
    TProgressBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TProgressBarOrientation value);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool value);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    int min_ = 0, max_ = 100, position_ = 0, step_ = 10;
    TProgressBarOrientation orientation_ = pbHorizontal;
    bool smooth_ = false;
};

// ---------------------------------------------------------------------------
// TDateTimePicker, THotKey
// ---------------------------------------------------------------------------

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };

// A date (drop-down calendar) or time (spin) picker; OnChange when the user
// changes it.
class TDateTimePicker : public TWinControl {
    AE_CLASS(TDateTimePicker, TWinControl)
public:
    explicit TDateTimePicker(TComponent* owner);

    TDateTimeKind Kind() const { return kind_; }
    void SetKind(TDateTimeKind value);
    TDateTime DateTime();
    void SetDateTime(TDateTime value);
    // The date part (the time part kept) and the time part (the date kept).
    TDateTime Date() { return static_cast<double>(static_cast<long long>(DateTime())); }
    void SetDate(TDateTime value);
    TDateTime Time();
    void SetTime(TDateTime value);
    TDTDateFormat DateFormat() const { return dateFormat_; }
    void SetDateFormat(TDTDateFormat value);
    // A format of the system's picker ("HH:mm:ss"); empty: the locale's.
    const std::wstring& Format() const { return format_; }
    void SetFormat(const std::wstring& value);

    TNotifyEvent OnChange;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    void SendDateTime();
    TDateTimeKind kind_ = dtkDate;
    TDTDateFormat dateFormat_ = dfShort;
    std::wstring format_;
    TDateTime dateTime_;
};

enum THKModifier : unsigned { hkShift = 1, hkCtrl = 2, hkAlt = 4, hkExt = 8 };
using THKModifiers = unsigned;
// The combinations of modifiers a typed key may not have alone (the
// system's HKCOMB_ rules): no modifier, Shift, Ctrl, Alt, Shift+Ctrl,
// Shift+Alt, Ctrl+Alt, Shift+Ctrl+Alt.
enum THKInvalidKey : unsigned {
    hcNone = 0x01,
    hcShift = 0x02,
    hcCtrl = 0x04,
    hcAlt = 0x08,
    hcShiftCtrl = 0x10,
    hcShiftAlt = 0x20,
    hcCtrlAlt = 0x40,
    hcShiftCtrlAlt = 0x80,
};
using THKInvalidKeys = unsigned;

// The system's hot-key control: the user presses a key combination, which
// HotKey gives as a shortcut value. OnChange fires when the user changes
// it, not when HotKey is set.
//
// A key typed with a combination of InvalidKeys gets Modifiers instead
// (hcNone with hkAlt: a plain key becomes Alt+key). Both are empty by
// default, so every combination counts as typed, a plain key included. The system control
// clears its value on Space, Del, Esc and BkSp instead of taking them; this
// control takes those keys itself, by the same rules. Tab and Enter are not
// keys of the control: they move the focus and press the default button.
class THotKey : public TWinControl {
    AE_CLASS(THotKey, TWinControl)
public:
    explicit THotKey(TComponent* owner);

    TShortCut HotKey();
    void SetHotKey(TShortCut value);
    // The modifiers a key typed with an invalid combination gets.
    THKModifiers Modifiers() const { return modifiers_; }
    void SetModifiers(THKModifiers value);
    THKInvalidKeys InvalidKeys() const { return invalidKeys_; }
    void SetInvalidKeys(THKInvalidKeys value);

    TNotifyEvent OnChange;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    // A key the system control drops, taken with the modifiers held.
    void TakeKey(WORD key);

    TShortCut hotKey_ = 0;
    THKModifiers modifiers_ = 0;
    THKInvalidKeys invalidKeys_ = 0;
};

// The shortcut of a hot-key control's value (key in the low byte, HOTKEYF_
// flags in the high byte) and back.
TShortCut HotKeyToShortCut(WORD hotKey);
WORD ShortCutToHotKey(TShortCut shortCut);

// ---------------------------------------------------------------------------
// TStatusBar
// ---------------------------------------------------------------------------

class TStatusBar;

// A panel of a status bar: its text and width (the last panel takes the
// rest).
class TStatusPanel : public TCollectionItem {
    AE_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* collection);
    const std::wstring& Text() const { return text_; }
    void SetText(const std::wstring& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);

private:
    std::wstring text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
};

class TStatusPanels : public TOwnedCollectionOf<TStatusPanel, TStatusBar> {
    AE_CLASS(TStatusPanels, TOwnedCollection)
public:
    using TOwnedCollectionOf::TOwnedCollectionOf;

protected:
    void Update(TCollectionItem* item) override;
};

// The status bar at the bottom of a form: panels, or one SimpleText.
class TStatusBar : public TWinControl {
    AE_CLASS(TStatusBar, TWinControl)
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    TStatusPanels* Panels() const { return panels_.get(); }
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool value);
    const std::wstring& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::wstring& value);
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool value);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    friend class TStatusPanels;
    void UpdatePanels();
    std::unique_ptr<TStatusPanels> panels_;
    bool simplePanel_ = false;
    std::wstring simpleText_;
    bool sizeGrip_ = true;
};

// ---------------------------------------------------------------------------
// TToolBar, TToolButton
// ---------------------------------------------------------------------------

class TToolBar;
class TCustomImageList;
class TChangeLink;

// A button of a toolbar: its caption, hint, image and enabled state, each
// following its action while it has one; a click runs the action (or
// OnClick). The toolbar owns the button's place on screen.
class TToolButton : public TComponent {
    AE_CLASS(TToolButton, TComponent)
public:
    explicit TToolButton(TComponent* owner);
    ~TToolButton() override;

    TToolBar* ToolBar() const { return toolBar_; }
    // Puts the button at the end of toolBar's row (nullptr: on none).
    void SetToolBar(TToolBar* value);
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& value);
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    TBasicAction* Action() const;
    void SetAction(TBasicAction* value);
    // Runs the action (or OnClick).
    void Click();

    TNotifyEvent OnClick;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    class TLink;
    friend class TToolBar;
    void Changed();

    TToolBar* toolBar_ = nullptr;
    std::unique_ptr<TLink> link_;
    std::wstring caption_;
    std::wstring hint_;
    int imageIndex_ = -1;
    bool enabled_ = true;
};

enum TEdgeBorder : unsigned { ebLeft = 1, ebTop = 2, ebRight = 4, ebBottom = 8 };
using TEdgeBorders = unsigned;

// A row of buttons over the system toolbar: flat or not, with the images of
// Images, and as tall as its buttons while AutoSize. While ShowHint (and
// the application's), a button's hint shows in the system's tooltip.
class TToolBar : public TWinControl {
    AE_CLASS(TToolBar, TWinControl)
public:
    explicit TToolBar(TComponent* owner);
    ~TToolBar() override;

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    // The button at index (nullptr outside the row).
    TToolButton* Buttons(int index) const;
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    TEdgeBorders EdgeBorders() const { return edgeBorders_; }
    void SetEdgeBorders(TEdgeBorders value);
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool value);
    // The screen rectangle of button index in the toolbar's client area.
    TRect ButtonRect(int index);

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void AdjustSize() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TToolButton;
    void AddButton(TToolButton* button);
    void RemoveButton(TToolButton* button);
    void UpdateButton(TToolButton* button);
    void RebuildButtons();
    void ShowButtonHint(NMTBGETINFOTIPW& tip);

    std::vector<TToolButton*> buttons_;
    TCustomImageList* images_ = nullptr;
    std::unique_ptr<TChangeLink> imageChangeLink_;
    bool flat_ = true;
    bool showCaptions_ = false;
    TEdgeBorders edgeBorders_ = ebTop;
};

// ---------------------------------------------------------------------------
// TTreeView, TTreeNodes, TTreeNode
// ---------------------------------------------------------------------------

class TTreeNode;
class TTreeNodes;
class TCustomTreeView;

// Where a point lies in a tree view (a set of flags).
enum THitTest : unsigned {
    htAbove = 1u << 0,        // above the client area
    htBelow = 1u << 1,        // below it
    htNowhere = 1u << 2,      // in it, below the last node
    htOnItem = 1u << 3,       // on a node's label, icon or state icon
    htOnButton = 1u << 4,     // on a node's expand button
    htOnIcon = 1u << 5,
    htOnIndent = 1u << 6,     // in the indent left of a node
    htOnLabel = 1u << 7,
    htOnRight = 1u << 8,      // right of a node's label
    htOnStateIcon = 1u << 9,
    htToLeft = 1u << 10,      // left of the client area
    htToRight = 1u << 11,     // right of it
};
using THitTests = unsigned;

// One node of a tree view: its text, the program's data, its images, its
// children and its state in the tree. The tree's Items own the nodes; they
// stay (with everything they hold) while the tree view's window is made
// again, and exist before it has one.
class TTreeNode : public TPersistent {
    AE_CLASS(TTreeNode, TPersistent)
public:
    explicit TTreeNode(TTreeNodes* owner);
    ~TTreeNode() override;

    // Where the node is --------------------------------------------------
    TTreeNodes* Owner() const { return owner_; }
    TCustomTreeView* TreeView() const;
    // The node above it (nullptr for a top-level node).
    TTreeNode* Parent() const { return parent_; }
    // Its place among its parent's children (or among the top-level nodes).
    int Index() const;
    // 0 for a top-level node, 1 for its children, ...
    int Level() const;
    // Its place in the depth-first order of the whole tree.
    int AbsoluteIndex() const;
    // The system's handle of the node while the tree has a window.
    HTREEITEM ItemId() const { return itemId_; }

    // Children -------------------------------------------------------------
    int Count() const { return static_cast<int>(children_.size()); }
    bool HasChildren() const { return !children_.empty(); }
    // The child at index (nullptr outside 0..Count-1).
    TTreeNode* Item(int index) const;
    TTreeNode* operator[](int index) const { return Item(index); }
    TTreeNode* GetFirstChild() const { return Item(0); }
    TTreeNode* GetLastChild() const { return Item(Count() - 1); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // The next node depth first: the first child, else the next sibling of
    // the node or of the nearest ancestor that has one (nullptr at the end).
    TTreeNode* GetNext() const;
    // Whether node is this node's parent, grandparent, ...
    bool HasAsParent(const TTreeNode* node) const;

    // Content --------------------------------------------------------------
    const std::wstring& Text() const { return text_; }
    void SetText(const std::wstring& value);
    // A pointer of the program's, never dereferenced by the tree.
    void* Data() const { return data_; }
    void SetData(void* value);
    // The image shown beside the text (-1: none), and while selected.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int value);
    // The state image (of the tree's StateImages; -1 and 0: none).
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int value);
    // Copies text, data, images and (recursively) children of a node.
    void Assign(TPersistent* source) override;

    // State ----------------------------------------------------------------
    // Whether the children show. Expanding asks OnExpanding and tells
    // OnExpanded (collapsing the same with OnCollapsing, OnCollapsed).
    bool Expanded() const;
    void SetExpanded(bool value);
    // Expands the node, and with recurse every node below it.
    void Expand(bool recurse);
    void Collapse(bool recurse);
    // The tree's selected node is this one; setting it selects the node
    // (false: the tree has none selected).
    bool Selected() const;
    void SetSelected(bool value);
    // The node carries the focus rectangle.
    bool Focused() const;
    void SetFocused(bool value);
    // Expands the ancestors and scrolls the node into view.
    void MakeVisible();
    // The node's rectangle in the tree's client area (the text's alone
    // with textOnly); empty while it does not show.
    TRect DisplayRect(bool textOnly) const;
    // Starts editing the caption in place (OnEditing may refuse); whether
    // an editor opened.
    bool EditText();
    // Ends an edit in progress: the typed text is kept (through OnEdited)
    // unless cancel.
    void EndEdit(bool cancel);

    // Removal --------------------------------------------------------------
    // Frees the node with its children (it leaves the tree).
    void Delete();
    void DeleteChildren();

private:
    friend class TTreeNodes;
    friend class TCustomTreeView;
    std::vector<TTreeNode*>& Siblings() const;
    // Sends what the window shows of the node (text and state image).
    void UpdateWindowItem(UINT mask);

    TTreeNodes* owner_;
    TTreeNode* parent_ = nullptr;
    std::vector<TTreeNode*> children_;
    HTREEITEM itemId_ = nullptr;
    std::wstring text_;
    void* data_ = nullptr;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    int stateIndex_ = -1;
    // State kept while the tree has no window.
    bool expanded_ = false;
    bool focused_ = false;
};

// The nodes of a tree view, in depth-first order for the indexed access.
class TTreeNodes : public TPersistent {
    AE_CLASS(TTreeNodes, TPersistent)
public:
    explicit TTreeNodes(TCustomTreeView* owner) : owner_(owner) {}
    ~TTreeNodes() override;

    TCustomTreeView* Owner() const { return owner_; }
    // Every node of the tree.
    int Count() const;
    // The node at a depth-first index (nullptr outside 0..Count-1).
    TTreeNode* Item(int index) const;
    TTreeNode* operator[](int index) const { return Item(index); }
    // The first top-level node, from which GetNext walks the whole tree.
    TTreeNode* GetFirstNode() const;
    int RootCount() const { return static_cast<int>(roots_.size()); }

    // A node after the last sibling of sibling (a top-level node when
    // sibling is nullptr), with its text and data.
    TTreeNode* Add(TTreeNode* sibling, const std::wstring& text) { return AddObject(sibling, text, nullptr); }
    TTreeNode* AddObject(TTreeNode* sibling, const std::wstring& text, void* data);
    // The same before the first sibling.
    TTreeNode* AddFirst(TTreeNode* sibling, const std::wstring& text) { return AddObjectFirst(sibling, text, nullptr); }
    TTreeNode* AddObjectFirst(TTreeNode* sibling, const std::wstring& text, void* data);
    // A last (first) child of parent (a top-level node for nullptr).
    TTreeNode* AddChild(TTreeNode* parent, const std::wstring& text) { return AddChildObject(parent, text, nullptr); }
    TTreeNode* AddChildObject(TTreeNode* parent, const std::wstring& text, void* data);
    TTreeNode* AddChildFirst(TTreeNode* parent, const std::wstring& text) { return AddChildObjectFirst(parent, text, nullptr); }
    TTreeNode* AddChildObjectFirst(TTreeNode* parent, const std::wstring& text, void* data);
    // A node just before sibling (at the end of the top level for nullptr).
    TTreeNode* Insert(TTreeNode* sibling, const std::wstring& text) { return InsertObject(sibling, text, nullptr); }
    TTreeNode* InsertObject(TTreeNode* sibling, const std::wstring& text, void* data);
    // Frees node with its children.
    void Delete(TTreeNode* node);
    void Clear();

    // A bracket around many changes: the window does not redraw (nor the
    // tree sort) until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

    // Replaces the nodes by copies of another tree's nodes (a TTreeNodes):
    // their shape, texts, data and images.
    void Assign(TPersistent* source) override;
    // The stored form: "Nodes", a list of every node depth first, each a
    // list of its level (0 for a top-level node), text, ImageIndex,
    // SelectedIndex and StateIndex; written while there are nodes. Reading
    // replaces the nodes; a level deeper than one below the node before it
    // (or a first node that is not top-level) raises EReadError "Invalid
    // property value". The program's Data is not stored.
    void DefineProperties(TFiler& filer) override;

private:
    friend class TTreeNode;
    friend class TCustomTreeView;
    // Puts a new node at index among parent's children.
    TTreeNode* InsertNode(TTreeNode* parent, int index, const std::wstring& text, void* data);

    TCustomTreeView* owner_;
    std::vector<TTreeNode*> roots_;
    int updateCount_ = 0;
};

using TTVChangingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allowChange)>;
using TTVChangedEvent = std::function<void(TObject* sender, TTreeNode* node)>;
using TTVExpandingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* sender, TTreeNode* node)>;
using TTVEditingEvent = std::function<void(TObject* sender, TTreeNode* node, bool& allowEdit)>;
using TTVEditedEvent = std::function<void(TObject* sender, TTreeNode* node, std::wstring& s)>;
using TTVCompareEvent =
    std::function<void(TObject* sender, TTreeNode* node1, TTreeNode* node2, int data, int& compare)>;

// A tree of nodes over the system tree-view control: images, lines and
// expand buttons, in-place caption editing, sorting, and the class
// library's dragging (with DragMode dmAutomatic a press on a node selects
// it and starts a drag once the mouse moves). The window's notifications
// reach the control as CN_NOTIFY; descendants see them, and the TVM_
// messages the tree sends its window, in Dispatch.
class TCustomTreeView : public TWinControl {
    AE_CLASS(TCustomTreeView, TWinControl)
public:
    explicit TCustomTreeView(TComponent* owner);
    ~TCustomTreeView() override;
    // Frees the nodes while the window still exists.
    void BeforeDestruction() override;

    TTreeNodes* Items() const { return items_.get(); }
    void SetItems(TTreeNodes* value) { items_->Assign(value); }
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    TCustomImageList* StateImages() const { return stateImages_; }
    void SetStateImages(TCustomImageList* value);
    // Pixels a level is indented by.
    int Indent() const { return indent_; }
    void SetIndent(int value);
    bool ShowButtons() const { return showButtons_; }
    void SetShowButtons(bool value);
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool value);
    // Lines and buttons also at the top level.
    bool ShowRoot() const { return showRoot_; }
    void SetShowRoot(bool value);
    // The user cannot edit captions.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    // Selecting a node expands it and collapses the one selected before.
    bool AutoExpand() const { return autoExpand_; }
    void SetAutoExpand(bool value);
    // A right click selects the node under the mouse.
    bool RightClickSelect() const { return rightClickSelect_; }
    void SetRightClickSelect(bool value);
    // With stText (stData, stBoth) the siblings stay in order of their
    // texts (by OnCompare when assigned).
    TSortType SortType() const { return sortType_; }
    void SetSortType(TSortType value);

    // The selected node (nullptr: none).
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* value);
    // The node at the top of the client area.
    TTreeNode* TopItem() const;
    void FullExpand();
    void FullCollapse();
    // Whether a caption is being edited.
    bool IsEditing() const;
    // The node on whose row the client point lies (nullptr: none).
    TTreeNode* GetNodeAt(int x, int y) const;
    // Where the client point lies.
    THitTests GetHitTestInfoAt(int x, int y) const;
    // The node a deletion of the selected node would select: its next
    // sibling, else its previous one, else its parent (nullptr without a
    // selected node).
    TTreeNode* FindNextToSelect() const;
    // Orders the top level (and with recurse every level) by OnCompare, or
    // by text without regard to case.
    bool AlphaSort(bool recurse = true);

    TTVChangedEvent OnChange;
    TTVChangingEvent OnChanging;
    TTVExpandingEvent OnExpanding;
    TTVExpandedEvent OnExpanded;
    TTVCollapsingEvent OnCollapsing;
    TTVExpandedEvent OnCollapsed;
    TTVCompareEvent OnCompare;
    TTVEditingEvent OnEditing;
    TTVEditedEvent OnEdited;
    // Asked for the images of a node about to be drawn: the handler sets
    // the node's ImageIndex (SelectedIndex).
    TTVExpandedEvent OnGetImageIndex;
    TTVExpandedEvent OnGetSelectedIndex;

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Notification(TComponent* component, TOperation operation) override;

    // The steps the window's notifications run; each calls its event.
    virtual bool CanChange(TTreeNode* node);
    virtual void Change(TTreeNode* node);
    virtual bool CanExpand(TTreeNode* node);
    virtual void Expand(TTreeNode* node);
    virtual bool CanCollapse(TTreeNode* node);
    virtual void Collapse(TTreeNode* node);
    virtual bool CanEdit(TTreeNode* node);
    virtual void Edit(TTreeNode* node, std::wstring& s);
    virtual void GetImageIndex(TTreeNode* node);
    virtual void GetSelectedIndex(TTreeNode* node);
    // < 0, 0, > 0 as node1 sorts before, with or after node2.
    virtual int CompareNodes(TTreeNode* node1, TTreeNode* node2);

    // The node of a system handle (nullptr for none of this tree's).
    TTreeNode* NodeFromItem(HTREEITEM item) const;

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    void InsertWindowItem(TTreeNode* node, HTREEITEM after);
    void ForgetWindowItems(TTreeNode* node);
    void SendImageList(int which, TCustomImageList* list);
    void ExpandNode(TTreeNode* node, bool expand);
    void SortChildren(TTreeNode* parent, bool recurse);
    void SortIfNeeded(TTreeNode* parent);
    void HandleNotify(TMessage& message);
    // A left press with DragMode dmAutomatic; whether it was taken.
    bool HandleDragPress(TMessage& message);
    // The window, for the queries that do not change the tree (made when
    // there is none).
    HWND WindowHandle() const;
    // The system's item state bits of node (its window must exist).
    UINT ItemState(const TTreeNode* node, UINT mask) const;
    void SetImageListSlot(TCustomImageList*& slot, TCustomImageList* value, int which);

    std::unique_ptr<TTreeNodes> items_;
    std::unique_ptr<TChangeLink> imageChangeLink_;
    std::unique_ptr<TChangeLink> stateChangeLink_;
    TCustomImageList* images_ = nullptr;
    TCustomImageList* stateImages_ = nullptr;
    std::unordered_map<HTREEITEM, TTreeNode*> nodeOfItem_;
    TTreeNode* selected_ = nullptr;  // while there is no window
    int indent_ = 19;
    bool showButtons_ = true;
    bool showLines_ = true;
    bool showRoot_ = true;
    bool readOnly_ = false;
    bool hideSelection_ = true;
    bool autoExpand_ = false;
    bool rightClickSelect_ = false;
    TSortType sortType_ = stNone;
    bool filling_ = false;       // the window is being filled from the nodes
    bool manualNotify_ = false;  // an expansion of the tree's own runs
    bool deleting_ = false;      // the tree deletes items of its window
    bool leftDown_ = false;      // a left press went to the system control
};

class TTreeView : public TCustomTreeView {
    AE_CLASS(TTreeView, TCustomTreeView)
public:
    explicit TTreeView(TComponent* owner) : TCustomTreeView(owner) {}
};
