// The common controls: list view, page control with tab sheets, track
// bar, up-down, date-time picker, hot-key control, progress bar and status
// bar, over the system's own (common controls 6).
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/stringlist.h"

#include <functional>
#include <memory>
#include <string>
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
// Images, and as tall as its buttons while AutoSize.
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

    std::vector<TToolButton*> buttons_;
    TCustomImageList* images_ = nullptr;
    std::unique_ptr<TChangeLink> imageChangeLink_;
    bool flat_ = true;
    bool showCaptions_ = false;
    TEdgeBorders edgeBorders_ = ebTop;
};
