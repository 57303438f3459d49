// The library's custom popup: a form that belongs to an owner control, opens
// next to it, may take the keyboard focus and run its own message loop, and
// closes itself when the user clicks elsewhere, when its owner disappears,
// when the application is deactivated or when its owner's window closes. One
// list of the open popups and three thread hooks (mouse, get-message,
// call-window-procedure) apply the closing rules to all popups at once.
//
// Also the window helpers of the popups and of the bar manager: which window
// belongs to a control or its form, which form is active, the mouse button
// presses that close popups, the activation messages locked while a popup
// closes, and the list of windows disabled around a modal loop.
//
// Window thread only.
#pragma once

#include "ui/foundation/painters/cxContainer.h"
#include "ui/foundation/popups/cxPopupWindow.h"

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"

#include <windows.h>

#include <memory>
#include <vector>

// A window related to another one below is that window itself, one of its
// children (at any depth), or a window inside a popup whose owner control's
// window is related (followed from popup to owner, GetPopupOwnerHandle).

// Whether control is a windowed control with a handle and that handle is wnd.
bool IsSameWindow(TControl* control, HWND wnd);
// IsSameWindow, or with allowRelated, wnd is related to the control's
// window. (Not to be confused with IsControlWindow(HWND) of the class
// library, which asks whether a window belongs to any control of the
// program.)
bool IsControlWindow(TControl* control, HWND wnd, bool allowRelated);
// False without a control or a form it is on. True when wnd is related to
// that (outermost) form's window; for a form without a parent control whose
// window is a child of other windows, also when wnd is, or is a child of,
// the outermost of those.
bool IsWindowInsideParentForm(TControl* control, HWND wnd);
// The first window from wnd upward that is not a child window (nullptr for
// nullptr).
HWND FindOutermostParentWindow(HWND wnd);
// wnd is GetActiveWindow().
bool IsTheActiveWindow(HWND wnd);
// The form is an MDI child and the active MDI child of the application's
// main form, which is active.
bool IsActiveMDIChild(TCustomForm* form);
// The form is not an MDI child and the first window from its own upward
// that is not a child window is active.
bool IsTopLevelAncestorActive(TCustomForm* form);
// The form has a handle and its window is active, or one of the two tests
// above holds.
bool IsFormActive(TCustomForm* form);
// The presses and double clicks of the left, right and middle buttons, in
// the client area and in the non-client area.
bool IsMouseButtonDownMessage(UINT msg);
// Locks (true) or unlocks (false) CM_ACTIVATE and CM_DEACTIVATE in the
// messages controller: forms do not hear of activation changes meanwhile.
// Locks nest; each lock needs its unlock.
void LockPopupMessages(bool lock);
// When wnd is enabled: adds it to list and disables it.
void DisableAndListWindow(TList* list, HWND wnd);
// Enables every window of list that still exists (nullptr: nothing).
void EnableListedWindows(TList* list);
// The control has a handle and its window is visible.
bool IsWindowShown(TControl* control);

// Read by the bar manager; nothing sets it.
extern bool ContainerPopupFlag;

// Whether wnd is parentWnd or a child of it, or becomes one when replaced
// again and again by its popup owner's window (GetPopupOwnerHandle). False
// for nullptr or equal windows.
bool IsWindowOrPopupChildOf(HWND parentWnd, HWND wnd);
// When the control of wnd's root window is a popup that has an owner control
// with a window: wnd becomes that window and the answer is true.
bool GetPopupOwnerHandle(HWND& wnd);
// From wnd up through its parents, the first window that is a custom popup
// gives its owner control's window (when that has one); otherwise wnd.
HWND GetPopupOwnerWindow(HWND wnd);

// ---------------------------------------------------------------------------
// Custom popup window
// ---------------------------------------------------------------------------

class TcxCustomPopupWindow;

// What a popup tells about the control it belongs to.
class IcxPopupWindowOwner : public IInterface {
public:
    static constexpr TGUID IID{"{631D4C30-8543-4A08-A50E-9ABA2FA7EF33}"};
    virtual TWinControl* GetOwnerControl() = 0;
};

// The popup form. Make it with TCustomForm::Make<T>(ownerControl). A
// descendant answering other classes from GetStyleClass or GetViewInfoClass
// calls CreateStyleParts from its own constructor.
class TcxCustomPopupWindow : public TcxPopupWindow, public IcxPopupWindowOwner {
    AE_CLASS(TcxCustomPopupWindow, TcxPopupWindow)
public:
    // Hidden, fsNormal, KeyPreview; takes the focus and runs a modal loop
    // when opened.
    explicit TcxCustomPopupWindow(TWinControl* ownerControl);
    ~TcxCustomPopupWindow() override;
    // Clears the weak links to the popup and leaves the open list.
    void BeforeDestruction() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;
    TWinControl* GetOwnerControl() override { return owningControl_; }

    // Virtual operations, in the order of their slots.
    // Whether FitIntoWorkArea may move and shrink the popup: false here.
    virtual bool CanShrinkToWorkArea() { return false; }
    virtual void DoClosed();
    virtual void DoClosing();
    virtual void DoShowed();
    virtual void DoShowing();
    // False: WM_ERASEBKGND is answered 1 without erasing.
    virtual bool ErasesBackground() { return false; }
    // Whether a WM_SYSKEYDOWN of key may reach a popup that does not run a
    // modal loop: page up/down, end, home, the arrows and F4.
    virtual bool AcceptsSysKey(WPARAM key);
    // What the modal loop does once ModalResult is set and CloseQuery
    // agrees: ClosePopup.
    virtual void DoModalClose();
    // Whether a click that closes the popup is eaten (false here). A click
    // on the owner control is passed on whatever this answers; a true
    // answer then sets OwnerClickClosed.
    virtual bool EatsClosingClick(HWND wnd, UINT msg, const MOUSEHOOKSTRUCT* mouseData, TShiftState shift);
    // ContainerStyle changed: nothing here.
    virtual void StyleChanged(TObject* sender);
    // With CanShrinkToWorkArea: moves position into the work area of the
    // owner's monitor and narrows and shortens the popup to fit.
    virtual void FitIntoWorkArea(TPoint& position);
    virtual TClass GetStyleClass();
    virtual TClass GetViewInfoClass();
    // Opens the popup (nothing when it is open or its owner is not
    // showing) and focuses focusedControl or the first tab stop. A popup
    // that takes the focus and runs a modal loop returns once it is closed,
    // hidden or freed, or the application terminates.
    virtual void ShowPopup(TWinControl* focusedControl);

    // Overrides of TcxPopupWindow.
    // Unregisters, hides, fires the close events, releases a capture held
    // by the popup; when it was the last open popup, an inactive owner form
    // is told it is inactive (WM_NCACTIVATE).
    void ClosePopup() override;
    // AnchorBounds; for an owner control that is a child window, converted
    // from AnchorParent's client coordinates to the screen's.
    TRect GetOwnerScreenBounds() override;
    void InitPopup() override {}
    // For a popup that takes the focus: once hidden, the owner control gets
    // the focus back when its form's own window holds it.
    void VisibleChanged() override;
    // Called for CM_MOUSEENTER and CM_MOUSELEAVE with the control the
    // message names, or the popup: nothing here.
    virtual void MouseEnter(TControl* control);
    virtual void MouseLeave(TControl* control);

    // Replaces ContainerStyle and FrameViewInfo with new ones of the class
    // operations' classes.
    void CreateStyleParts();

    // OwnerClickClosed, cleared.
    bool ConsumeJustClosed();
    // Whether the popup is a real popup window that takes the focus (else a
    // tool window that leaves the focus where it is). A change makes the
    // window again and reopens an open popup.
    bool CaptureFocus() const { return takesFocus_; }
    void SetCaptureFocus(bool value);
    // In the open list.
    bool IsOpen() const;
    bool IsDeactivateLocked() const { return deactivationLocks_ > 0; }
    // +1 (lock) or -1: while locked the popup does not close on
    // deactivation or by a click.
    void LockDeactivate(bool lock);
    // The mouse capture is the popup's own window.
    bool HasMouseCapture();
    // The owner control has a window and it is visible.
    bool OwnerShowing();

    TWinControl* OwningControl() const { return owningControl_; }
    TWinControl* FocusTarget() const { return focusTarget_; }
    bool OpenAllowed() const { return openAllowed_; }
    bool WantsTopMost() const { return wantsTopMost_; }
    void SetWantsTopMost(bool value) { wantsTopMost_ = value; }
    // Set when a click on the owner closed the popup and EatsClosingClick
    // answered true for it.
    bool OwnerClickClosed() const { return ownerClickClosed_; }
    void SetOwnerClickClosed(bool value) { ownerClickClosed_ = value; }
    bool RunsModalLoop() const { return runsModalLoop_; }
    void SetRunsModalLoop(bool value) { runsModalLoop_ = value; }
    TcxContainerStyle* ContainerStyle() const { return containerStyle_.get(); }
    TcxContainerViewInfo* FrameViewInfo() const { return frameViewInfo_.get(); }

    TNotifyEvent OnAfterClose;
    TNotifyEvent OnBeforeClose;
    TNotifyEvent OnAfterShow;
    TNotifyEvent OnBeforeShow;

    // The form's test, else the owner's form's.
    bool IsShortCut(TShortCut shortCut) override;
    // Open, taking the focus, and the focus window is the popup's or
    // related to it.
    bool Focused() const override;
    // Visible.
    bool CanFocus() override;
    // The form's, with CM_ACTIVATE and CM_DEACTIVATE locked.
    bool SetFocusedControl(TWinControl* control) override;

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    // Counts as open while the window is made.
    void CreateHandle() override;
    // FrameViewInfo's ContentRect.
    void AdjustClientRect(TRect& rect) override;
    // FrameViewInfo drawn on the form's canvas.
    void Paint() override;
    // Replaces the form's (OnDeactivate is not fired): closes the popups
    // opened after the window that is now active, and this one unless that
    // window is an open popup.
    void Deactivate() override;
    // Esc in an open popup holding the mouse capture only releases the
    // capture.
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    friend void CloseByClick(HWND wnd, const MOUSEHOOKSTRUCT* mouseData, UINT msg, bool& eat);

    bool takesFocus_ = true;
    int deactivationLocks_ = 0;
    TWinControl* focusTarget_ = nullptr;
    bool openAllowed_ = false;
    bool wantsTopMost_ = false;
    bool ownerClickClosed_ = false;
    bool runsModalLoop_ = true;
    TWinControl* owningControl_ = nullptr;
    // While WM_ACTIVATE tells the popup it loses the activation: the window
    // that takes it.
    HWND activatingWindow_ = nullptr;
    std::unique_ptr<TcxContainerStyle, TObjectFree> containerStyle_;
    std::unique_ptr<TcxContainerViewInfo, TObjectFree> frameViewInfo_;
};

// The open popups, in opening order.
class TcxPopupVisibleController : public TObject {
    AE_CLASS(TcxPopupVisibleController, TObject)
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TcxCustomPopupWindow* Items(int index) const { return items_[static_cast<size_t>(index)]; }
    bool HasOpenPopups() const { return !items_.empty(); }
    bool IsOpen(const TcxCustomPopupWindow* popup) const;
    // Appends popup.
    void Register(TcxCustomPopupWindow* popup);
    // Removes popup (not listed: nothing).
    void Unregister(TcxCustomPopupWindow* popup);

private:
    std::vector<TcxCustomPopupWindow*> items_;
};

// The list, made on the first call; freed by the popup unit's end.
TcxPopupVisibleController* GetPopupVisibleController();

// The mouse hook's rule: for a button press msg on wnd at mouseData's
// screen point, closes each open popup the click is outside of and tells in
// eat whether the click is to be discarded.
void CloseByClick(HWND wnd, const MOUSEHOOKSTRUCT* mouseData, UINT msg, bool& eat);

// Whether a popup is opening (or closing by a click): meanwhile the
// WM_NCACTIVATE (false) its opening sends is swallowed.
bool PopupOpening();

// The popup unit's start: the style controller grouped with TControl, the
// three hooks subscribed, GetPopupOwnerWindow published in
// cxPopupOwnerWindowProc. Its end undoes them and frees the open list.
void StartCustomPopupUnit();
void FinishCustomPopupUnit();
