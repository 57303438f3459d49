// The standard controls over the system's own: labels, push buttons, check
// boxes, radio buttons, group boxes, edits, memos, combo boxes, list boxes
// and scroll bars.
//
// Each control turns the notifications its window sends (reflected to it as
// CN_COMMAND, CN_HSCROLL, CN_DRAWITEM, ...) into its events. Window thread
// only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/rtl/stringlist.h"

#include <memory>
#include <string>
#include <vector>

class TCustomButton;

// ---------------------------------------------------------------------------
// Items kept by a control
// ---------------------------------------------------------------------------

// The lines of a list or combo box: kept here and copied into the control's
// window, so that they survive a new window. Objects stay with their lines.
class TControlItems : public TStringList {
    AE_CLASS(TControlItems, TStringList)
public:
    // What the items tell the window of their control.
    struct TWindowSide {
        virtual ~TWindowSide() = default;
        virtual void WindowInsert(int index, const std::wstring& text) = 0;
        virtual void WindowDelete(int index) = 0;
        virtual void WindowClear() = 0;
    };
    explicit TControlItems(TWindowSide* side) : side_(side) {}

    int Add(const std::wstring& s) override;
    int AddObject(const std::wstring& s, TObject* object) override;
    void Insert(int index, const std::wstring& s) override;
    void InsertObject(int index, const std::wstring& s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int index1, int index2) override;

protected:
    void Put(int index, const std::wstring& s) override;

private:
    TWindowSide* side_;
};

// ---------------------------------------------------------------------------
// TLabel
// ---------------------------------------------------------------------------

enum TTextLayout { tlTop, tlCenter, tlBottom };

// A text drawn on its parent. With AutoSize it takes the size of its text;
// an "&" marks the accelerator that focuses FocusControl.
class TCustomLabel : public TGraphicControl {
    AE_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* value);

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    void AdjustSize() override;
    // A label made while loading skipped its sizing: it sizes to its text now.
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    // DrawText flags of the label's settings.
    UINT TextFlags() const;

private:
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
    AE_CLASS(TLabel, TCustomLabel)
public:
    explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

// A push button. A click sets the parent form's ModalResult to the button's
// (before OnClick), so that a modal form ends with it. The Default button
// takes Enter and the Cancel button Esc while the focus is on no other
// button.
class TCustomButton : public TWinControl {
    AE_CLASS(TCustomButton, TWinControl)
public:
    explicit TCustomButton(TComponent* owner);

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }

    void Click() override;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    virtual void SetButtonStyle(bool isDefault);

private:
    TModalResult modalResult_ = mrNone;
    bool default_ = false;
    bool cancel_ = false;
    bool active_ = false;  // takes Enter now
};

class TButton : public TCustomButton {
    AE_CLASS(TButton, TCustomButton)
public:
    explicit TButton(TComponent* owner) : TCustomButton(owner) {}
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box; a change of State (by the user or the program) fires OnClick.
class TCustomCheckBox : public TWinControl {
    AE_CLASS(TCustomCheckBox, TWinControl)
public:
    explicit TCustomCheckBox(TComponent* owner);

    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState value);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    // The user's clicks pass through the grayed state too.
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    // The user's click: the next state.
    virtual void Toggle();

private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
    AE_CLASS(TCheckBox, TCustomCheckBox)
public:
    explicit TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
};

// A radio button; checking one unchecks the other radio buttons of its
// parent. Becoming checked fires OnClick.
class TRadioButton : public TWinControl {
    AE_CLASS(TRadioButton, TWinControl)
public:
    explicit TRadioButton(TComponent* owner);

    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    bool checked_ = false;
    TAlignment alignment_ = taRightJustify;
};

// A frame with a caption around other controls.
class TCustomGroupBox : public TWinControl {
    AE_CLASS(TCustomGroupBox, TWinControl)
public:
    explicit TCustomGroupBox(TComponent* owner);
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    // Inside the frame, below the caption.
    void AdjustClientRect(TRect& rect) override;
};

class TGroupBox : public TCustomGroupBox {
    AE_CLASS(TGroupBox, TCustomGroupBox)
public:
    explicit TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}
};

// ---------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A single-line edit. OnChange fires after every change of the text (typed
// or set).
class TCustomEdit : public TWinControl {
    AE_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* owner);

    // The most characters the user may type (0: no limit).
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    // Only digits may be typed (the system's number style).
    bool NumbersOnly() const { return numbersOnly_; }
    void SetNumbersOnly(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    wchar_t PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(wchar_t value);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    // The text takes the whole selection when the edit gets the focus.
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    // Whether the user changed the text since Modified was last cleared.
    bool Modified();
    void SetModified(bool value);

    // Selection (positions from 0)
    int SelStart();
    void SetSelStart(int value);
    int SelLength();
    void SetSelLength(int value);
    std::wstring SelText();
    void SetSelText(const std::wstring& value);
    void SelectAll();
    void ClearSelection();
    void Clear() { SetText(L""); }

    TNotifyEvent OnChange;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    // After a change of the text: OnChange.
    virtual void Change();
    void DoEnter() override;

private:
    int maxLength_ = 0;
    bool numbersOnly_ = false;
    bool readOnly_ = false;
    wchar_t passwordChar_ = 0;
    TEditCharCase charCase_ = ecNormal;
    TBorderStyle borderStyle_ = bsSingle;
    bool hideSelection_ = true;
    bool autoSelect_ = true;
    bool modified_ = false;
    // A selection set while there was no window.
    int pendingSelStart_ = -1, pendingSelLength_ = 0;
};

class TEdit : public TCustomEdit {
    AE_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit; Lines are its text by lines.
class TCustomMemo : public TCustomEdit {
    AE_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* owner);
    ~TCustomMemo() override;

    TStrings* Lines() const { return lines_.get(); }
    void SetLines(TStrings* value) { lines_->Assign(value); }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    // Enter and Tab go into the text (else to the dialog).
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool value) { wantReturns_ = value; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool value) { wantTabs_ = value; }

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    class TMemoStrings;
    std::unique_ptr<TStrings> lines_;
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
};

class TMemo : public TCustomMemo {
    AE_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

// ---------------------------------------------------------------------------
// Combo boxes and list boxes
// ---------------------------------------------------------------------------

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TOwnerDrawStateFlag : unsigned {
    odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16, odDefault = 32, odComboBoxEdit = 64
};
using TOwnerDrawState = unsigned;
using TDrawItemEvent =
    std::function<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;
// The height of entry index of a variable-height list (height starts as
// ItemHeight).
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

// A combo box: an edit (or, as csDropDownList, a fixed text) with a list.
// Choosing a line fires OnSelect, then OnChange; typing fires OnChange.
class TCustomComboBox : public TWinControl, private TControlItems::TWindowSide {
    AE_CLASS(TCustomComboBox, TWinControl)
public:
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle value);
    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* value) { items_->Assign(value); }
    // The chosen line (-1: none).
    int ItemIndex();
    void SetItemIndex(int value);
    // Lines shown when the list drops down.
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int value) { dropDownCount_ = value; }
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool value);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    bool DroppedDown();
    void SetDroppedDown(bool value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    TCanvas* Canvas() const { return canvas_.get(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    // A list style without a window answers the kept chosen line.
    std::wstring GetText() override;
    virtual void Change();
    virtual void Select();
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);

private:
    void WindowInsert(int index, const std::wstring& text) override;
    void WindowDelete(int index) override;
    void WindowClear() override;

    std::unique_ptr<TControlItems> items_;
    std::unique_ptr<TControlCanvas> canvas_;
    TComboBoxStyle style_ = csDropDown;
    int itemIndex_ = -1;  // kept while there is no window
    int dropDownCount_ = 8;
    int maxLength_ = 0;
    int itemHeight_ = 16;
};

class TComboBox : public TCustomComboBox {
    AE_CLASS(TComboBox, TCustomComboBox)
public:
    explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

// A list of lines, one (or with MultiSelect several) chosen. Owner-drawn
// fixed items of ItemHeight are drawn by OnDrawItem on Canvas; with
// lbOwnerDrawVariable each entry is measured as it joins the window
// (MeasureItem, OnMeasureItem) and drawn in a rectangle of its own height.
// Descendants may change the window (CreateParams) and handle its messages
// (Dispatch): a list without border, with a frame of its own, shown as a
// drop-down.
class TCustomListBox : public TWinControl, private TControlItems::TWindowSide {
    AE_CLASS(TCustomListBox, TWinControl)
public:
    explicit TCustomListBox(TComponent* owner);
    ~TCustomListBox() override;

    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* value) { items_->Assign(value); }
    // The line with the focus (-1: none); setting it selects that line.
    int ItemIndex();
    void SetItemIndex(int value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    bool Selected(int index);
    void SetSelected(int index, bool value);
    int SelCount();
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool value);
    int TopIndex();
    void SetTopIndex(int value);
    // The line at the client point, or -1.
    int ItemAtPos(TPoint pos, bool existing = true);
    TRect ItemRect(int index);
    TCanvas* Canvas() const { return canvas_.get(); }
    void Clear() { items_->Clear(); }
    // The width in pixels the list scrolls over horizontally
    // (LB_SETHORIZONTALEXTENT): wider than the client area, the list shows
    // a horizontal scroll bar. 0: none.
    int ScrollWidth() const { return scrollWidth_; }
    void SetScrollWidth(int value);

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    // The height of entry index of a variable-height list: OnMeasureItem
    // when assigned (height starts as ItemHeight).
    virtual void MeasureItem(int index, int& height);

private:
    void WindowInsert(int index, const std::wstring& text) override;
    void WindowDelete(int index) override;
    void WindowClear() override;

    std::unique_ptr<TControlItems> items_;
    std::unique_ptr<TControlCanvas> canvas_;
    int itemIndex_ = -1;
    std::vector<int> selection_;  // kept while there is no window
    bool multiSelect_ = false;
    TListBoxStyle style_ = lbStandard;
    int itemHeight_ = 16;
    int scrollWidth_ = 0;
};

class TListBox : public TCustomListBox {
    AE_CLASS(TListBox, TCustomListBox)
public:
    explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

// ---------------------------------------------------------------------------
// TScrollBar
// ---------------------------------------------------------------------------

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* sender, TScrollCode scrollCode, int& scrollPos)>;

// A scroll bar of its own. OnScroll sees every move of the user (and may
// change where it goes); OnChange fires after every change of Position.
class TScrollBar : public TWinControl {
    AE_CLASS(TScrollBar, TWinControl)
public:
    explicit TScrollBar(TComponent* owner);

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind value);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int value) { SetParams(position_, value, max_); }
    void SetMax(int value) { SetParams(position_, min_, value); }
    // Kept within Min..Max - PageSize + 1 (Max with a page size of 0).
    void SetPosition(int value) { SetParams(value, min_, max_); }
    void SetParams(int position, int min, int max);
    int PageSize() const { return pageSize_; }
    void SetPageSize(int value);
    int SmallChange() const { return smallChange_; }
    void SetSmallChange(int value) { smallChange_ = value; }
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int value) { largeChange_ = value; }

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    virtual void Change();
    virtual void Scroll(TScrollCode scrollCode, int& scrollPos);

private:
    void UpdateWindow();
    TScrollBarKind kind_ = sbHorizontal;
    int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
    int smallChange_ = 1, largeChange_ = 1;
};
