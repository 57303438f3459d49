// The window items: the bar items whose control holds a text editor.
// TdxBarWindowItem keeps the text and fires the editor's events;
// TdxCustomBarEdit and TdxBarEdit are a single-line edit box on a toolbar or
// in a menu; TCustomdxBarCombo adds a drop-down window that the application
// (OnGetDropDownWindow) or a descendant supplies; TdxBarCustomCombo and
// TdxBarCombo show a string list in the owner-drawn drop-down list box
// TdxBarDropDownListBox (ui/bars/manager/windows/dxBarDropDownListBox.h).
//
// The item side only: the links' edit and combo controls edit in place and
// reach back through IdxBarEditControl. The bodies that need the bar windows
// or the list box live beside the list box
// (ui/bars/manager/windows/dxBarDropDownListBox.cpp).
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "ui/bars/manager/model/dxBarItem.h"

#include <windows.h>

#include <functional>
#include <string>

class TcxCanvas;
class TdxBarDropDownListBox;
class TdxBarItemControl;
class TdxBarPainter;
class TStringList;

// What the window items and the painter ask of an edit or combo control
// that shows a link of a window item (its editor window may be hidden; the
// painter then draws the text).
class IdxBarEditControl : public IInterface {
public:
    static constexpr TGUID IID{"{3F1C9A64-2B7D-4E58-9C0A-6D41E8B27F93}"};
    // The editor window's text (at most 255 characters); empty without one.
    virtual std::wstring GetEditorText() = 0;
    virtual void SetEditorText(const std::wstring& text) = 0;
    // The editor window has the focus.
    virtual bool IsEditorFocused() = 0;
    // Draws the edit frame (through the painter's DrawEditFrame) and keeps
    // it out of further drawing; then the edit parts (the text, a combo's
    // button). Called by the painter's DrawEditControl.
    virtual void DrawEditFrame() = 0;
    virtual void DrawEditParts() = 0;
    // The item's MaxLength changed.
    virtual void UpdateMaxLength() = 0;
    // A combo control's drop-down; False and nothing for an edit.
    virtual bool IsDroppedDown() = 0;
    virtual void SetDroppedDown(bool value) = 0;
    // A list combo control's entry while editing; -1 for other controls.
    virtual int GetLocalItemIndex() = 0;
    // Makes index the entry shown and loads its text into the editor.
    virtual void SetLocalItemIndex(int index) = 0;
    // Records index as the entry the typed text stands for, leaving the
    // editor's text as the user typed it.
    virtual void MatchLocalItemIndex(int index) = 0;

protected:
    ~IdxBarEditControl() = default;
};

// The edit or combo control of a link; nil when the link has none.
IdxBarEditControl* dxBarEditControlOf(TdxBarItemLink* link);

// ---------------------------------------------------------------------------
// TdxBarWindowItem
// ---------------------------------------------------------------------------

class TdxBarWindowItem : public TdxBarItem {
    AE_CLASS(TdxBarWindowItem, TdxBarItem)
public:
    explicit TdxBarWindowItem(TComponent* owner) : TdxBarWindowItem(owner, 1) {}

    // --- Published properties ---
    const std::wstring& Text() { return GetText(); }
    TNotifyEvent OnChange;
    TNotifyEvent OnCurChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // --- Introduced virtual operations, in slot order ---
    virtual const std::wstring& GetText() { return text_; }
    // A new value is stored, the controls repainted, Change fired and the
    // controls repainted again; the same value does nothing.
    virtual void SetText(const std::wstring& value);

    // The first link whose control is windowed (and, with visibleOnly,
    // whose bar window is visible) becomes its bar window's selected
    // control and is clicked as by the keyboard, which focuses its editor.
    void ActivateEditor(bool visibleOnly);

    // --- Dynamic operations ---
    // OnChange, unless the item is loading.
    virtual void Change();
    virtual void DoCurChange();
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyPress(wchar_t& key);
    virtual void KeyUp(WORD& key, TShiftState shift);

    // What the user sees: Text without an active link, else the active
    // link's editor text (Text when its control has no editor).
    std::wstring GetCurrentText();
    // Text without an active link, else the active link's editor.
    void SetCurrentText(const std::wstring& value);
    // The active link while its control's editor has the focus; else nil.
    TdxBarItemLink* GetFocusedItemLink();

    // --- TdxBarItem ---
    // A window item is edited, not clicked.
    bool CanClick() override { return false; }
    // On a rotated toolbar a window item shows as a button (the button
    // item's control class).
    TClass GetItemControlClass(bool rotated = false) override;
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    TdxBarWindowItem(TComponent* owner, int styleSlots) : TdxBarItem(owner, styleSlots) {}
    // Whether the stored form keeps Text: whenever it is not empty here.
    virtual bool IsTextStored() { return !text_.empty(); }
    // The control of the active link as an edit control; nil when none.
    IdxBarEditControl* ActiveEditControl();

private:
    std::wstring text_;
};

// ---------------------------------------------------------------------------
// TdxCustomBarEdit, TdxBarEdit
// ---------------------------------------------------------------------------

class TdxCustomBarEdit : public TdxBarWindowItem {
    AE_CLASS(TdxCustomBarEdit, TdxBarWindowItem)
public:
    // Two style slots (Style, StyleEdit), Width 100.
    explicit TdxCustomBarEdit(TComponent* owner);

    TcxStyle* StyleEdit() const { return GetStyle(1); }
    void SetStyleEdit(TcxStyle* value) { SetStyle(1, value); }
    // The colour, font and text colour of the StyleEdit slot.
    void GetEditStyleValues(TStyleValues& values) const { GetStyleValues(values, 1); }

    // --- TdxBarItem ---
    // No glyph survives from construction into a stored form's values.
    void ReadState(TReader& reader) override;
    int GetDefaultPaintStyle() override { return 2; }
    // An edit entry (a combo's with its drop-down button).
    void DrawCustomizingImage(TCanvas* canvas, const TRect& rect, bool selected,
                              const TdxBarCustomizationFormPainter* painter) override;
    // On a toolbar the edit must show its caption for its accelerator.
    bool CanSelect(TdxBarItemLink* link) override;
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    // Whether Width is stored: when it differs from the width a new item of
    // the class has.
    virtual bool IsWidthStored() { return Width() != 100; }
};

class TdxBarEdit : public TdxCustomBarEdit {
    AE_CLASS(TdxBarEdit, TdxCustomBarEdit)
public:
    explicit TdxBarEdit(TComponent* owner) : TdxCustomBarEdit(owner) {}

    // 0: no limit. A negative value is stored as 0; a change reaches every
    // link's open editor.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    // Draws the item's value (its current text) into r of canvas through
    // control's painter (DrawEditValue). Combos draw their entry instead.
    virtual void DrawValue(TdxBarItemControl* control, TcxCanvas* canvas, TdxBarItemLink* link, const TRect& r);

    void DefinePublishedProperties(TFiler& filer) override;

private:
    int maxLength_ = 0;
    bool readOnly_ = false;
};

// ---------------------------------------------------------------------------
// TCustomdxBarCombo
// ---------------------------------------------------------------------------

using TdxBarCheckKeyForDropDownWindowEvent =
    std::function<void(TObject* sender, WORD key, TShiftState shift, bool& acceptKey)>;
using TdxBarGetDropDownWindowEvent = std::function<HWND(TObject* sender)>;

// Where a drop-down window of size dropSize opens for a link of itemSize
// whose opening point is (x, y), inside workArea: beside the link (a menu or
// a vertical toolbar: flipped to its left when that side has more room), or
// below it (flipped above it when that side has more room); never beyond
// the work area's left and top edges.
void dxBarCorrectDropDownPosition(bool beside, const TRect& workArea, const TSize& itemSize, const TSize& dropSize,
                                  int& x, int& y);

class TCustomdxBarCombo : public TdxBarEdit {
    AE_CLASS(TCustomdxBarCombo, TdxBarEdit)
public:
    explicit TCustomdxBarCombo(TComponent* owner) : TdxBarEdit(owner) {}

    // False shows the combo without an edit box.
    bool ShowEditor() const { return !emptyWindow_; }
    void SetShowEditor(bool value) { emptyWindow_ = !value; }
    TdxBarCheckKeyForDropDownWindowEvent OnCheckKeyForDropDownWindow;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;
    TdxBarGetDropDownWindowEvent OnGetDropDownWindow;

    // --- Introduced virtual operations, in slot order ---
    // Moves (x, y), the screen point the active link opens at, so that the
    // drop-down window fits the monitor's work area there. Nothing without a
    // drop-down window or an active link.
    virtual void CorrectDropDownPosition(int& x, int& y);
    // Whether a key pressed in the editor while the drop-down is open goes
    // to the drop-down window: not Tab, Enter or Esc; then
    // OnCheckKeyForDropDownWindow may change the answer.
    virtual bool IsDropDownKey(WORD key, TShiftState shift);
    // OnGetDropDownWindow's window; 0 without the event.
    virtual HWND GetDropDownWindow();
    // Called before the drop-down window shows.
    virtual void InitDropDownWindow() {}

    // --- Dynamic operations ---
    // After the drop-down window showed.
    virtual void DroppedDown() {}
    // Hides the drop-down window, then OnCloseUp.
    virtual void CloseUp();
    // OnDropDown; then the drop-down window (nothing more without one) is
    // prepared, placed at the corrected (x, y) and shown without
    // activation; DroppedDown.
    virtual void DropDown(int x, int y);

    // Opens or closes the drop-down of the active link's control.
    void SetDroppedDown(bool value);
    bool IsDroppedDown();
    // Gives a drop-down window the active link's edit font and the edit
    // colours the painter reports.
    void AssignEditAppearance(TControl* control);

    void DefinePublishedProperties(TFiler& filer) override;

protected:
    // Whether ShowEditor is stored: when it is False, the value descendants
    // without an editor by default do not store.
    virtual bool IsShowEditorStored() { return !ShowEditor(); }

private:
    bool emptyWindow_ = false;
};

// ---------------------------------------------------------------------------
// TdxBarCustomCombo, TdxBarCombo
// ---------------------------------------------------------------------------

using TdxBarDrawItemEvent = std::function<void(TObject* sender, int index, const TRect& rect, TOwnerDrawState state)>;
using TdxBarMeasureItemEvent = std::function<void(TObject* sender, int index, int& height)>;

class TdxBarCustomCombo : public TCustomdxBarCombo {
    AE_CLASS(TdxBarCustomCombo, TCustomdxBarCombo)
public:
    // Items, and the list box (hidden until dropped down).
    explicit TdxBarCustomCombo(TComponent* owner);
    ~TdxBarCustomCombo() override;

    // --- Properties ---
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int value) { dropDownCount_ = value; }
    // 0: computed from the edit part and the entries.
    int DropDownWidth() const { return dropDownWidth_; }
    void SetDropDownWidth(int value) { dropDownWidth_ = value; }
    TdxBarDrawItemEvent OnDrawItem;
    TdxBarMeasureItemEvent OnMeasureItem;
    // The entries; a change keeps ItemIndex while its entry still equals
    // Text, else ItemIndex becomes the first entry equal to Text (exact
    // case), -1 when none.
    TStringList* Items() const { return items_; }
    void SetItems(TStringList* value);
    // -1 for none; an index outside the entries becomes -1. A new index
    // takes its entry's text ('' for -1) and fires the change once.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    // 0: the list font's text height.
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value) { itemHeight_ = value; }
    // Sorts the entries; ItemIndex follows Text (no events).
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TdxBarDropDownListBox* ListBox() const { return listBox_; }

    // --- Introduced virtual operations, in slot order ---
    // OnDrawItem, else the painter's DrawDropDownListItem; a focused entry
    // then gets a focus rectangle.
    virtual void DrawItem(TdxBarPainter* painter, int index, TOwnerDrawState state, const TRect& rect);
    // The canvas a value is being drawn on, else the list box's.
    virtual TcxCanvas* GetListCanvas();
    virtual int GetDropDownWidth();
    // ItemHeight when positive, else the list font's text height; then
    // OnMeasureItem.
    virtual void MeasureItemHeight(int index, int& height);
    // The entry's text width on the list canvas, plus 2.
    virtual void MeasureItemWidth(int index, int& width);

    // The entry a prefix leads to: compared without regard to case, the
    // first entry sharing the longest prefix with text (an entry that starts
    // with all of text at once); -1 when none shares its first character.
    int FindItemByPrefix(const std::wstring& text);
    // The focused link's local entry while a link is being edited, else
    // ItemIndex.
    int GetCurItemIndex();

    // --- TCustomdxBarCombo and the window item ---
    HWND GetDropDownWindow() override;
    // Up, Down, Page Up and Page Down without modifiers (the event is not
    // consulted).
    bool IsDropDownKey(WORD key, TShiftState shift) override;
    void InitDropDownWindow() override;
    void DropDown(int x, int y) override;
    void CloseUp() override;
    void DroppedDown() override;
    void DoCurChange() override;
    // ItemIndex follows the value (unless its entry already equals it),
    // then the window item's SetText.
    void SetText(const std::wstring& value) override;
    // Draws entry GetCurItemIndex with state 0 on canvas.
    void DrawValue(TdxBarItemControl* control, TcxCanvas* canvas, TdxBarItemLink* link, const TRect& r) override;
    // DropDownCount and DropDownWidth; the entries and the chosen one are
    // published by the descendants whose entries are their own.
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    // Whether DropDownCount is stored: when it differs from 8, the default
    // that descendants may change.
    virtual bool IsDropDownCountStored() { return dropDownCount_ != 8; }
    // The declarations of the properties descendants publish.
    void DefineItemHeight(TFiler& filer);
    void DefineItems(TFiler& filer);
    void DefineSorted(TFiler& filer);
    void DefineItemIndex(TFiler& filer);
    // Aligns the active link's control's local entry with its editor text
    // and, while the list is open, the list's selection with it.
    void SyncListWithText();

private:
    void ItemsChanged();
    // Index of the first entry equal to text, case counting; -1 when none.
    int ExactIndexOf(const std::wstring& text) const;

    TStringList* items_;
    TdxBarDropDownListBox* listBox_ = nullptr;
    TcxCanvas* valueCanvas_ = nullptr;
    bool drawingInterior_ = false;
    int dropDownCount_ = 8;
    int dropDownWidth_ = 0;
    int itemIndex_ = -1;
    int itemHeight_ = 0;
    bool sorted_ = false;
};

class TdxBarCombo : public TdxBarCustomCombo {
    AE_CLASS(TdxBarCombo, TdxBarCustomCombo)
public:
    explicit TdxBarCombo(TComponent* owner) : TdxBarCustomCombo(owner) {}
    // ItemHeight, Items, Sorted and ItemIndex (always) besides.
    void DefinePublishedProperties(TFiler& filer) override;
};
