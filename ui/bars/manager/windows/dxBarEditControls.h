// The controls of the window items: a real text editor placed over the edit
// part of an edit item's link while the user edits it in place on a toolbar
// or in a menu. While not focused the editor window is hidden and the
// painter draws the text.
//
// TdxBarWinControl subclasses the editor window, hands the focus to it and
// back to the window that had it, routes its keys (Tab, Enter, Esc, Alt,
// F10) and stores its text into the item. TdxBarCustomEditControl lays out
// the caption, glyph and edit areas; TdxBarEditControl owns an "EDIT"
// window; TCustomdxBarComboControl adds the drop-down button and opens the
// combo item's drop-down window (F4, Alt+Up, Alt+Down, the button);
// TdxBarComboControl keeps the entry of a list combo shown while editing.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"

#include <windows.h>

#include <string>

class TcxWindowProcLinkedObject;
struct TMessage;

class TdxBarWinControl : public TdxBarItemControl, public IdxBarEditControl {
    AE_CLASS(TdxBarWinControl, TdxBarItemControl)
public:
    TClass GetAccessibilityHelperClass() override;  // its accessibility helper (ui/bars/access)
    explicit TdxBarWinControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    ~TdxBarWinControl() override;

    bool GetInterface(const TGUID& iid, void*& obj) override;
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }

    // --- Introduced virtual operations, in slot order ---
    // Subclasses the editor window.
    virtual void CreateControlWindow();
    // Leaves the focus and removes the subclassing; without destroyHandle
    // the editor window is one being destroyed already, and is only let go.
    virtual void DestroyControlWindow(bool destroyHandle = true);
    virtual void ParentChanged() {}
    virtual void HideEditor(bool storeText) = 0;
    // A press inside the control but outside the editor goes to the editor
    // at the cursor, so that a click on the caption places the caret.
    virtual void CheckMouseOver(bool byMouse);
    virtual HWND GetWindowHandle() = 0;
    // The editor's text, read with a 256-character buffer.
    virtual std::wstring GetWindowText();
    virtual bool IsBarKey(WORD key, TShiftState shift);
    virtual bool IsBarSysKey(WORD key, TShiftState shift);
    virtual void SetEditRect() {}
    virtual void LoadText();
    virtual void SetFocused(bool value);
    virtual void SetWindowText(const std::wstring& text);
    virtual void StoreText();
    virtual void BarKeyDown(WORD& key, TShiftState shift);
    virtual void BarKeyUp(WORD& key, TShiftState shift);
    virtual void WndProc(TMessage& message);

    bool Focused() const { return editorFocused_; }
    bool LoadingText() const { return loadingText_; }
    // Set by a bar window that wants the editor drawn again once it has
    // handed out the editor's colours (it posts WM_DXBAR_EDITREFRESH).
    bool BufferedPaintPending() const { return bufferedPaintPending_; }
    void SetBufferedPaintPending(bool value) { bufferedPaintPending_ = value; }
    TRect GetEditorRect();
    void SetEditorRect(const TRect& r);
    TPoint EditPointToParent(const TPoint& p);
    TPoint ParentPointToEdit(const TPoint& p);

    // --- TdxBarItemControl ---
    bool IsWindowed() override { return true; }
    bool CanClick() override;
    bool AllowsBarMessage(TdxBarManager* manager) override;
    bool CanSelect() override;
    void ControlInactivate(bool immediately) override;
    void ControlClick(bool byMouse, int part) override;
    void ControlUnclick(bool byMouse, bool& handled) override;
    void EnabledChanged() override;
    bool IsChildWindow(HWND wnd) override;
    bool ClosesSubMenuOnClick() override { return false; }
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(wchar_t& key) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    // The editor is losing the keyboard focus to focusWnd (nil when none
    // takes it); called first, before the control reacts. Nothing here.
    virtual void KillFocus(HWND /*focusWnd*/) {}

    // --- IdxBarEditControl ---
    std::wstring GetEditorText() override { return GetWindowText(); }
    void SetEditorText(const std::wstring& text) override { SetWindowText(text); }
    bool IsEditorFocused() override { return editorFocused_; }
    void UpdateMaxLength() override {}
    bool IsDroppedDown() override { return false; }
    void SetDroppedDown(bool /*value*/) override {}
    int GetLocalItemIndex() override { return -1; }
    void SetLocalItemIndex(int /*index*/) override {}
    void MatchLocalItemIndex(int /*index*/) override {}

protected:
    TdxBarWindowItem* WindowItem() const;
    // The edit-mode keys Tab, Enter and Esc.
    void ProcessEditKey(WORD& key, TShiftState shift);
    void RestoreFocus();

    bool loadingText_ = false;

private:
    TcxWindowProcLinkedObject* windowProc_ = nullptr;
    bool editorFocused_ = false;
    bool bufferedPaintPending_ = false;
    // CheckMouseOver is handing the editor a press from outside it.
    bool forwardingPress_ = false;
    // Bar keys pressed in the editor since Alt went down (1: Alt alone).
    int barKeyDepth_ = 0;
    TRect editorRect_{};
    HWND previousFocus_ = nullptr;
};

class TdxBarCustomEditControl : public TdxBarWinControl {
    AE_CLASS(TdxBarCustomEditControl, TdxBarWinControl)
public:
    explicit TdxBarCustomEditControl(TdxBarItemLink* link) : TdxBarWinControl(link) {}

    // --- Introduced virtual operations, in slot order ---
    virtual void AdjustEditRect(TRect& /*r*/) {}
    void DrawEditFrame() override;
    void DrawEditParts() override = 0;
    virtual void CalcAreaRects();
    virtual void GetEditAreaRect(TRect& r);
    virtual int GetMinEditWidth() = 0;
    virtual bool ShowsCaption();
    virtual void UpdateColors() = 0;
    virtual HBRUSH GetEditBrush();

    // --- TdxBarItemControl ---
    void Draw(const TRect& r, int paintType) override;
    void CalcDrawParams(bool full) override;
    void CalcParts() override;
    bool CalcDrawSelected() override;
    TdxBarShownParts GetCaptionStructure() override;
    TClass GetDrawParamsClass() override;
    int GetPartCount() override { return TdxBarWinControl::GetPartCount() + 2; }
    // On a toolbar outside customizing the frame round the edit box (the
    // control's rectangle in none of its parts) is the toolbar's: a press
    // there drags the toolbar as one on empty space does.
    bool CanHotTrack() override;
    TdxBarItemViewLevels GetPossibleViewLevels() override;
    int GetCaptionWidth() override;
    int GetEditWidth() override;
    int GetGlyphAreaWidth() override;
    int GetHeight() override;
    int GetWidth() override;
    void GetCaptionIndent(int part, TRect& r) override;
    int GetMinWidth() override;
    void ParentChanged() override;
    // Resizing the edit part in customizing mode: from within 7 pixels of
    // the control's left or right edge; the width stays at least the
    // minimum, and an accepted new edit width becomes the link's own.
    bool IsResizePoint(const TPoint& point) override;
    void BeginResize(const TPoint& point) override;
    void ResizeTo(const TPoint& point) override;
    void EndResize(bool accept) override;

protected:
    // The StyleEdit font of the item; nil when the style sets none (the bar
    // window's edit font is used).
    TFont* StyleEditFont();
    // The font handle of the editor: StyleEdit's, else the bar window's.
    HFONT EditFontHandle();

    TRect areaRects_[3]{};

private:
    // Inverts the sizing frame on the screen (twice erases it).
    void DrawSizingFrame();

    TBrushHandle editBrush_;
    COLORREF editBrushColor_ = 0;
    bool sizingRightEdge_ = false;
    int sizingWidth_ = 0;
};

class TdxBarEditControl : public TdxBarCustomEditControl {
    AE_CLASS(TdxBarEditControl, TdxBarCustomEditControl)
    AE_CONSTRUCTORS(TdxBarEditControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarEditControl(TdxBarItemLink* link) : TdxBarCustomEditControl(link) {}
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // --- Introduced virtual operations, in slot order ---
    virtual void CreateEditWindow();
    // Without destroyHandle the window is only let go (it is being
    // destroyed already).
    virtual void DestroyEditWindow(bool destroyHandle = true);
    virtual DWORD GetEditStyle() { return 0x40000084; }
    virtual bool IsEditHidden();

    // --- TdxBarWinControl and its descendants ---
    void CreateControlWindow() override;
    void DestroyControlWindow(bool destroyHandle = true) override;
    // Entered by the keyboard the editor selects its whole text, so that
    // typing replaces it. A click keeps what the press did: on the edit box
    // the text loaded into the editor is selected whole; on the caption the
    // press sent on to the editor has put the caret at its nearest point,
    // which selecting all would undo.
    void ControlClick(bool byMouse, int part) override;
    void DrawEditParts() override;
    int GetMinEditWidth() override { return 20; }
    void GetEditRect(TRect& r) override;
    HWND GetWindowHandle() override { return editWnd_.Get(); }
    void HideEditor(bool storeText) override;
    void UpdateColors() override { CalcDrawParams(true); }
    bool CanDrawCaption() override { return false; }
    void SetEditRect() override;
    void SetFocused(bool value) override;
    void SetWindowText(const std::wstring& text) override;
    void ParentChanged() override;
    void WndProc(TMessage& message) override;
    void UpdateMaxLength() override;

private:
    TWindowHandle editWnd_;
};

class TCustomdxBarComboControl : public TdxBarEditControl {
    AE_CLASS(TCustomdxBarComboControl, TdxBarEditControl)
    AE_CONSTRUCTORS(TCustomdxBarComboControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TCustomdxBarComboControl(TdxBarItemLink* link) : TdxBarEditControl(link) {}
    // Closes the drop-down first.
    void BeforeDestruction() override;

    // --- Introduced virtual operations, in slot order ---
    // Where the drop-down opens (screen): below the edit area's left edge on
    // a horizontal toolbar, at the control's top-right corner in a menu or
    // on a vertical toolbar.
    virtual void GetDropDownPoint(TPoint& p);
    // Opens or closes the item's drop-down; nothing when unchanged or when
    // the item is read-only.
    void SetDroppedDown(bool value) override;

    bool ListOpen() const { return listOpen_; }
    TCustomdxBarCombo* Combo() const;

    // --- TdxBarItemControl and the edit controls ---
    bool IsDroppedDownPart() override { return listOpen_; }
    bool IsDroppedDown() override { return listOpen_; }
    void CalcDrawParams(bool full) override;
    void CalcParts() override;
    bool IsEditHidden() override;
    void ControlInactivate(bool immediately) override;
    void EnabledChanged() override;
    void AdjustEditRect(TRect& r) override;
    void DrawEditParts() override;
    int GetPartCount() override { return TdxBarEditControl::GetPartCount() + 1; }
    bool IsChildWindow(HWND wnd) override;
    bool IsBarKey(WORD key, TShiftState shift) override;
    bool IsBarSysKey(WORD key, TShiftState shift) override;
    void BarKeyDown(WORD& key, TShiftState shift) override;
    void BarKeyUp(WORD& key, TShiftState shift) override;
    void WndProc(TMessage& message) override;

private:
    // Alt+Up or Alt+Down.
    static bool IsListKey(WORD key, TShiftState shift);

    bool listOpen_ = false;
    bool openAtPress_ = false;
};

class TdxBarComboControl : public TCustomdxBarComboControl {
    AE_CLASS(TdxBarComboControl, TCustomdxBarComboControl)
    AE_CONSTRUCTORS(TdxBarComboControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarComboControl(TdxBarItemLink* link) : TCustomdxBarComboControl(link) {}

    TdxBarCustomCombo* ListCombo() const;

    // --- The edit controls ---
    int GetLocalItemIndex() override { return editEntryIndex_; }
    // Stores the entry shown while editing and loads its text.
    void SetLocalItemIndex(int index) override;
    void MatchLocalItemIndex(int index) override { editEntryIndex_ = index; }
    // The local entry's text; the item's Text when it lies outside the
    // entries.
    void LoadText() override;
    void SetFocused(bool value) override;
    void WndProc(TMessage& message) override;

private:
    // Steps the local entry by delta; nothing past the ends.
    void StepEntry(int delta);

    int editEntryIndex_ = -1;
};

// The theme state of the edit part of control: dxBarThemedEditNormal while
// the control is enabled, else dxBarThemedEditDisabled.
int dxBarThemedEditState(TdxBarWinControl* control);

// The message a bar window posts to an in-place edit window whose colours it
// handed out while the window wants it drawn again.
inline constexpr UINT WM_DXBAR_EDITREFRESH = WM_APP + 0x81;
