// The base windowed control of the library (TcxControl) and the object that
// drives its own drag and drop inside one control (TcxDragAndDropObject).
//
// TcxControl adds to TCustomControl: a look-and-feel whose painter draws the
// border, a canvas wrapper, a non-client area the control may paint itself,
// scroll bars (cxControlScrollBars.h), focus on click, key routing to popup
// menu shortcuts, mouse enter and leave events, flicker-free painting
// through a memory buffer (on Windows 7 and later whatever DoubleBuffered
// says), and the library's drag and drop: none, pending after a press that
// may start it, dragging once the mouse leaves the drag threshold.
//
// Descendants override the virtual operations below; their order and
// meaning are the contract they rely on. The second group (from
// AddChildComponent on) is the set that descendants override most and that
// the control calls from its message handling.
//
// Window thread only. Code that runs user handlers takes a weak link to the
// control first (AddObjectLink) and stops when the control went meanwhile.
#pragma once

#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/controls/cxControlScrollBars.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/controls/cxScrollBar.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/controls/dxGestureHelper.h"
#include "ui/foundation/messages/dxTouch.h"

#include "platform/controls/controls.h"
#include "platform/controls/messages.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/classes.h"

#include <windows.h>

#include <memory>
#include <vector>

class TcxControl;
class TcxCustomLookAndFeelPainter;

// The private message that asks a control to re-check its scroll bars.
inline constexpr UINT DXM_RECALCSCROLLBARS = WM_APP + 101;  // 0x8065
// Answered to WM_TABLET_QUERYSYSTEMGESTURESTATUS: no flicks.
inline constexpr LRESULT cxTabletDisableFlicks = 0x10000;

// ---------------------------------------------------------------------------
// Interfaces a TcxControl implements or asks for
// ---------------------------------------------------------------------------

class IcxLookAndFeelContainer : public IInterface {
public:
    static constexpr TGUID IID{"{6065B58B-C557-4464-A67D-64183FD13F25}"};
    virtual TcxLookAndFeel* GetLookAndFeel() = 0;

protected:
    ~IcxLookAndFeelContainer() = default;
};

// Told the control's new font (FontChanged), in the order added.
class IcxFontListener : public IInterface {
public:
    static constexpr TGUID IID{"{825BFA90-77C6-4725-BE95-B0A1EA8F934D}"};
    virtual void Changed(TObject* sender, TFont* font) = 0;

protected:
    ~IcxFontListener() = default;
};

// An object that held the control's mouse capture is told when it no
// longer does.
class IcxMouseCaptureObject : public IInterface {
public:
    static constexpr TGUID IID{"{ACB73657-6066-4564-9A3D-D4D0273AA82F}"};
    virtual void DoCancelMode() = 0;

protected:
    ~IcxMouseCaptureObject() = default;
};

// A child asked whether the control's invalidation covers it too.
class IcxInvalidatableChild : public IInterface {
public:
    static constexpr TGUID IID{"{F4980C69-029E-4B14-B3AD-953DA5C18BE7}"};
    virtual bool IsInvalidatedWithParent() = 0;

protected:
    ~IcxInvalidatableChild() = default;
};

// ---------------------------------------------------------------------------
// TcxDragAndDropObject
// ---------------------------------------------------------------------------

// The work of one drag and drop inside a control. The control makes it on
// the press that may start a drag, calls Init when the drag begins, Move
// for each mouse move and Finish when it ends (accepted or not), then
// frees it. Descendants override the virtual operations, in this order.
class TcxDragAndDropObject : public TObject {
    AE_CLASS(TcxDragAndDropObject, TObject)
    AE_CONSTRUCTORS(TcxDragAndDropObject, TConstructorArgs<TcxControl*>)
public:
    // control may be nullptr (no canvas then). Both positions (-1, -1).
    explicit TcxDragAndDropObject(TcxControl* control);

    TcxControl* Control() const { return control_; }
    TcxControlCanvas* Canvas() const { return canvas_; }
    TPoint CurMousePos() const { return curMousePos_; }
    TPoint PrevMousePos() const { return prevMousePos_; }
    bool Dirty() const { return dirty_; }
    // Stores a change and calls DirtyChanged.
    void SetDirty(bool value);

    // Driving operations of the control.
    // Both positions := the cursor's client point, then BeginDragAndDrop.
    void Init();
    // The previous position := the current one, the current := p, then
    // DragAndDrop.
    void Move(const TPoint& p, bool& accepted);
    // EndDragAndDrop, then AfterDragAndDrop.
    void Finish(bool accepted);

    // Virtual operations, in order.
    virtual void DirtyChanged() {}
    // The cursor position in Control's client coordinates ((-1, -1) when
    // it cannot be read, or the screen point without a control).
    virtual void GetClientCursorPos(TPoint& p);
    // crDrag when accepted, crNoDrop otherwise.
    virtual TCursor GetDragAndDropCursor(bool accepted);
    // True starts dragging on the press itself instead of after the mouse
    // left the drag threshold.
    virtual bool GetImmediateStart() { return false; }
    virtual void AfterDragAndDrop(bool /*accepted*/) {}
    // DirtyChanged.
    virtual void BeginDragAndDrop();
    // Dirty := false; Screen's cursor := GetDragAndDropCursor(accepted).
    virtual void DragAndDrop(const TPoint& p, bool& accepted);
    // Dirty := true.
    virtual void EndDragAndDrop(bool accepted);

private:
    TcxControl* control_;
    TcxControlCanvas* canvas_;
    bool dirty_ = false;
    TPoint curMousePos_{-1, -1};
    TPoint prevMousePos_{-1, -1};
};

// ---------------------------------------------------------------------------
// TcxControl
// ---------------------------------------------------------------------------

enum TcxDragAndDropState : unsigned char { ddsNone = 0, ddsPending = 1, ddsDragging = 2 };
// Which bars may appear: the class library's TScrollStyle (ssNone,
// ssHorizontal, ssVertical, ssBoth); the bar kinds of the scroll
// operations: its TScrollBarKind (sbHorizontal, sbVertical).
// The keys a control asks for in WM_GETDLGCODE.
enum TcxKey : unsigned { kAll = 1, kArrows = 2, kChars = 4, kTab = 8 };
using TcxKeys = unsigned;
// The wheel's scrolling axis: none, horizontal, vertical.
enum TcxMouseWheelScrollingKind : unsigned char { mwskNone = 0, mwskHorizontal = 1, mwskVertical = 2 };
// Directions of ScrollStep: none, left, right, up, down.
enum TcxDirection : unsigned char { dirNone = 0, dirLeft = 1, dirRight = 2, dirUp = 3, dirDown = 4 };
// The border: none or a single frame drawn by the painter.
enum TcxControlBorderStyle : unsigned char { cxcbsNone = 0, cxcbsDefault = 1 };

class TcxControl : public TCustomControl,
                   public IcxScrollBarOwner,
                   public IdxGestureOwner,
                   public IdxGestureClient,
                   public IdxSystemInfoListener,
                   public IdxResourceStringsListener,
                   public IcxLookAndFeelContainer {
    AE_CLASS(TcxControl, TCustomControl)
public:
    // In this order: the base; csDisplayDragImage when HasDragImages; the
    // control canvas; FocusOnClick; the look-and-feel (its changes reach
    // LookAndFeelChanged); ScrollBars 3; the bars' manager; the windowed
    // bars; TabStop := MayFocus; the gesture helper; listening to the
    // resource strings.
    explicit TcxControl(TComponent* owner);
    // Stops listening, frees the gesture helper, ends a class-library drag,
    // frees the bars, the listeners, the canvases and the look-and-feel, and
    // clears every weak link to the control.
    ~TcxControl() override;
    // Marks the control destroying, ends its class-library drag (its drag
    // object is told and frees itself) and lets go of the windowed bars
    // before the base frees the child windows (the bars among them).
    void BeforeDestruction() override;

    // IInterface: no reference counting; the owner frees the control.
    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // Properties --------------------------------------------------------
    TcxControlBorderStyle BorderStyle() const { return borderStyle_; }
    // A change recalculates the bars and repaints.
    void SetBorderStyle(TcxControlBorderStyle value);
    bool FocusOnClick() const { return focusOnClick_; }
    void SetFocusOnClick(bool value) { focusOnClick_ = value; }
    TcxKeys Keys() const { return keys_; }
    void SetKeys(TcxKeys value) { keys_ = value; }
    TcxLookAndFeel* LookAndFeel() const { return lookAndFeel_; }
    // Copies value's settings into the owned look-and-feel.
    void SetLookAndFeel(TcxLookAndFeel* value);
    // A TPopupMenu or an IcxPopupMenu implementer; anything else is stored
    // as nullptr. Free-notified.
    TComponent* PopupMenu() const { return popupMenuComponent_; }
    void SetPopupMenu(TComponent* value);
    // The stored PopupMenu of a class that publishes it: this one, by name,
    // when there is one (in place of the class library's).
    void DefinePopupMenu(TFiler& filer);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    TcxDragAndDropState DragAndDropState() const { return dragAndDropState_; }
    // Stores a change; going to none outside FinishDragAndDrop ends the
    // mouse operation (CancelMouseOperation).
    void SetDragAndDropState(TcxDragAndDropState value);
    // When set, the class of the drag-and-drop objects (a
    // TcxDragAndDropObject descendant with a (TcxControl*) constructor).
    TClass DragAndDropObjectClass() const { return dragAndDropObjectClass_; }
    void SetDragAndDropObjectClass(TClass value) { dragAndDropObjectClass_ = value; }
    // GetBounds answers it while it is not empty.
    const TRect& CustomBounds() const { return customBounds_; }
    void SetCustomBounds(const TRect& value) { customBounds_ = value; }

    // Queries and services ----------------------------------------------
    // The control canvas once a window exists (a screen canvas made on
    // demand before, freed when the window comes).
    TcxCanvas* ActiveCanvas();
    TcxControlCanvas* ControlCanvas() const { return controlCanvas_.get(); }
    // Made through CreateDragAndDropObject on first request.
    TcxDragAndDropObject* DragAndDropObject();
    bool HasDragAndDropObject() const { return dragAndDropObject_ != nullptr; }
    // The windowed bars' horizontal and vertical bar; nullptr without
    // windowed bars.
    IcxControlScrollBar* HScrollBar();
    IcxControlScrollBar* VScrollBar();
    // The windowed bars exist and show that bar (while the update
    // calculates: its data do).
    bool IsHScrollBarVisible();
    bool IsVScrollBarVisible();
    TcxControlWindowedScrollBars* WindowedScrollBars() const { return windowedScrollBars_; }
    // The data of the bar of kind, for InitScrollBarsParameters: page and
    // large change page, small change step; shown when the data are valid,
    // hidden (allowHide) or shown disabled when they are not, never shown
    // when !allowShow or the ScrollBars setting leaves that axis out.
    void SetScrollBarInfo(TScrollBarKind kind, int min, int max, int step, int page, int position, bool allowShow,
                          bool allowHide);
    // Whether the scroll-bar update runs.
    bool UpdatingScrollBars() const { return updatingScrollBars_; }
    TcxControlScrollBarsManager* ScrollBarsManager() const { return scrollBarsManager_; }
    TObject* MouseCaptureObject() const { return mouseCaptureObject_; }
    // Tells the old object (IcxMouseCaptureObject) it lost the mouse, takes
    // or releases the capture, and cancels a pending drag and drop that
    // lost the capture (WM_CANCELMODE).
    void SetMouseCaptureObject(TObject* value);
    // Ends the drag and drop (EndDragAndDrop while dragging, else the state
    // none) and frees its object; guarded against re-entry.
    void FinishDragAndDrop(bool accepted);
    void InvalidateWithChildren();
    // The non-client area (DrawNonClientArea) onto dc in one copy.
    void PaintNonClientArea(HDC dc);
    // Makes or frees the windowed bars as HasScrollBars says.
    void RecreateScrollBars();
    // Frees the windowed bars and makes them again as the class operations
    // answer now: a descendant whose GetScrollBarsClass, GetScrollBarClass
    // or GetSizeGripClass answers other classes calls it from its
    // constructor (the base constructor reaches only the base's answers).
    void RebuildScrollBars();
    bool IsDestroying() const { return HasState(csDestroying); }
    bool IsLoading() const { return HasState(csLoading); }
    bool Pressed() const { return pressed_; }
    TPoint MouseDownPos() const { return mouseDownPos_; }
    bool RightButtonUpInProgress() const { return rightButtonUpInProgress_; }
    bool CreatingWindow() const { return creatingWindow_; }
    void AddFontListener(IcxFontListener* listener);
    void RemoveFontListener(IcxFontListener* listener);
    TdxGestureHelper* GestureHelper() const { return gestureHelper_; }

    // Events of the control itself. The base class's OnMouseEnter and
    // OnMouseLeave are not fired for a TcxControl: these are, once per
    // entry and leave.
    TNotifyEvent OnFocusChanged;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    TPopupMenu* GetPopupMenu() override;

    // Virtual operations, in order -------------------------------------
    void BeginGestureScroll(const TPoint& point) override;                // 1
    virtual bool HasHiddenScrollBars();                                   // 2
    virtual void UpdateGestureOverpan(TScrollBarKind kind, int newPos, int minPos, int maxPos,
                                      int& overpanY, int& overpanX);      // 3
    virtual void GestureScrollTo(TScrollBarKind kind, int pos);          // 4
    void EndGestureScroll() override;                                     // 5
    void GestureScroll(int deltaX, int deltaY) override;                  // 6
    virtual bool IsDefaultGesture(DWORD gestureID);                       // 7
    virtual bool HandleGestureMessage(TMessage& message);                 // 8
    virtual bool IsPanning();                                             // 9
    virtual bool CanGestureScroll(TScrollBarKind kind);                 // 10
    virtual DWORD GetDefaultPanOptions();                                 // 11
    virtual void DoGesturePan(TScrollBarKind kind, int delta);          // 12
    virtual bool DoShowPopupMenu(TComponent* menu, int x, int y);         // 13
    virtual bool IsDoubleBuffered();                                      // 14
    virtual bool IsShortCut(TMessage& message);                           // 15
    virtual void NotifyDesignerModified();                                // 16
    virtual void EraseBackgroundOnDC(HDC dc);                             // 17
    virtual void EraseBackground(TcxCanvas* canvas, const TRect& rect);  // 18
    virtual void DrawNonClientArea(TcxCanvas* canvas);                    // 19
    virtual void StartDragOrScrollByMouse(TMouseButton button, int x, int y);  // 20
    virtual void BeforeMouseDown(TMouseButton button, TShiftState shift, int x, int y);  // 21
    virtual void BringScrollBarsToFront();                                // 22
    virtual void AfterMouseUp();                                          // 23
    virtual void DoPaint();                                               // 24
    virtual void DrawBorder(TcxCanvas* canvas);                           // 25
    virtual void DrawScrollBars(TcxCanvas* canvas);                       // 26
    virtual int GetBorderSize();                                          // 27
    virtual TRect GetBounds();                                            // 28
    virtual TRect GetClientBounds();                                      // 29
    virtual TRect GetNonClientMargins();                                  // 30
    virtual TCursor GetCursor(int x, int y);                              // 31
    virtual bool IsDesigning();                                           // 32
    virtual bool HasFocus();                                              // 33
    virtual TClass GetScrollBarsClass();                                  // 34
    virtual TcxMouseWheelScrollingKind GetMouseWheelScrollingKind();      // 35
    virtual bool NeedsBlackOpaquePaint();                                 // 36
    virtual TClass GetScrollBarClass();                                   // 37
    virtual TClass GetSizeGripClass();                                    // 38
    virtual void InitScrollBars();                                        // 39
    virtual void ClipToClientBounds();                                    // 40
    virtual bool AllowsCompositionPaint();                                // 41
    virtual bool MayFocusOnClick();                                       // 42
    virtual bool CanFocusOnClickAt(int x, int y);                         // 43
    virtual bool FocusOnScrollBarClick();                                 // 44
    virtual bool HandlesEraseBackground();                                // 45
    virtual bool HasNonClientArea();                                      // 46
    virtual bool HasParentBackground();                                   // 47
    virtual bool IsScrollBarControl(TControl* control);                   // 48
    virtual bool InvalidatesChildren();                                   // 49
    virtual bool CorrectsMousePosAfterFocus();                            // 50
    virtual void ParentBackgroundChanged();                               // 51
    bool AllowGesture(DWORD gestureID) override;                          // 52
    bool CanPan(int kind) override;                                       // 53 AllowPan
    DWORD GetPanOptions() override;                                       // 54
    bool IsPanArea(const TPoint& point) override;                         // 55 IsPanPoint
    bool WantsPanFeedback(int kind) override;                             // 56 UsesPanningFeedback
    void GetGestureClient(const TPoint& point, IdxGestureClient*& client) override;  // 57
    HWND GetWindowHandle() override;                                      // 58
    bool IsGestureTarget(HWND window) override;                           // 59 IsOwnWindow
    TcxLookAndFeel* GetLookAndFeel() override;                            // 60
    virtual TcxLookAndFeel* GetScrollBarLookAndFeel();                    // 61
    virtual TcxCustomLookAndFeelPainter* GetPainter();                    // 62
    virtual void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues);  // 63
    virtual bool CanScrollWithoutScrollBars(TcxDirection direction);      // 64
    virtual bool CanUpdateScrollBars();                                   // 65
    virtual void UpdateScrollBars();                                      // 66
    virtual TRect GetHScrollBarBounds();                                  // 67
    virtual TRect GetSizeGripBounds();                                    // 68
    virtual TScrollStyle GetScrollBars();                               // 69
    virtual TRect GetVScrollBarBounds();                                  // 70
    virtual void InitScrollBarsParameters();                              // 71
    virtual bool HidesScrollBarWhenFits(TScrollBarKind kind);           // 72
    virtual bool IsPointInScrollBarArea(const TPoint& p);                 // 73
    virtual bool IsPointInWindowedScrollBars(const TPoint& p);            // 74
    virtual bool NeedsSizeGrip();                                         // 75
    virtual bool HasScrollBars();                                         // 76
    virtual bool KeepsScrollBarsOnTop();                                  // 77
    virtual void Scroll(TScrollBarKind kind, int scrollCode, int& scrollPos);  // 78
    virtual void UpdateScrollBarBounds();                                 // 79
    virtual void RefreshScrollBarWindows();                               // 80
    virtual void CheckUpdateScrollBars();                                 // 81
    virtual bool CanDrag(int x, int y);                                   // 82
    virtual bool CancelsDragOnCaptureLoss();                              // 83
    virtual TcxDragAndDropObject* CreateDragAndDropObject();              // 84
    virtual TClass GetDragAndDropObjectClass();                           // 85
    virtual void DrawDragImage(TcxCanvas* canvas, const TRect& rect);    // 86
    virtual TClass GetDragImagesClass();                                  // 87
    virtual TSize GetDragImagesSize();                                    // 88
    virtual bool IsCopyDragDrop();                                        // 89
    virtual bool HasDragImages();                                         // 90
    virtual void InitDragImages(TDragImageList* list);                    // 91
    virtual bool CanFocusWithForm();                                      // 92
    virtual bool IsDragDetectPending(int x, int y);                       // 93
    virtual bool IsInsideDragThreshold(int x, int y);                     // 94
    virtual void ScrollStep(TcxDirection direction);                      // 95
    virtual void ResourceStringsChanged();                                // 96
    virtual void PostCheckScrollBars();                                   // 97

    // The operations descendants override most, in order ------------------
    virtual void AddChildComponent(TComponent* component);                // 1
    virtual void RemoveChildComponent(TComponent* component);             // 2
    virtual void CancelMouseOperation();                                  // 3
    virtual bool GetDesignHitTest(int x, int y, TShiftState shift);       // 4
    virtual TClass GetDragObjectClass();                                  // 5
    virtual void MouseEnter(TControl* control);                           // 6
    virtual void MouseLeave(TControl* control);                           // 7
    virtual void FocusEnter();                                            // 8
    virtual void FocusLeave();                                            // 9
    virtual bool MayFocus();                                              // 10
    virtual void BoundsChanged();                                         // 11
    virtual void ColorChanged();                                          // 12
    virtual void CursorChanged();                                         // 13
    virtual void FocusChanged();                                          // 14
    virtual void FontChanged();                                           // 15
    virtual void TextChanged();                                           // 16
    virtual void VisibleChanged();                                        // 17
    virtual bool MayProcessUnfocusedMouseDown();                          // 18
    virtual void DragAndDrop(const TPoint& p, bool& accepted);            // 19
    virtual void EndDragAndDrop(bool accepted);                           // 20
    virtual bool StartDragAndDrop(const TPoint& p);                       // 21
    virtual bool AllowAutoDrag(int x, int y);                             // 22
    virtual bool CanStartDrag(TDragObject* dragObject);                   // 23
    virtual void BeginDragAndDrop();                                      // 24

    // The class library's dragging of the control (cxControlDrag.cpp) -----
    // Update, then the class library's start (OnStartDrag); when that
    // supplied no object and GetDragObjectClass gives a class, an object of
    // it for the control. When CanStartDrag refuses, the object is freed,
    // dragObject set to nullptr and the drag cancelled (CancelDrag).
    void DoStartDrag(TDragObject*& dragObject) override;
    // The class library's end (OnEndDrag), then the drag images are freed.
    void DoEndDrag(TObject* target, int x, int y) override;
    // nullptr unless HasDragImages. The list is made of GetDragImagesClass
    // on first use and filled by InitDragImages; nullptr while it holds no
    // image.
    TDragImageList* GetDragImages() override;

protected:
    // Adds csDisplayDragImage to the control style when HasDragImages. The
    // constructor runs it while only this class's answers are reachable: a
    // descendant answering HasDragImages true calls it from its own
    // constructor.
    void UpdateDragImageStyle();

private:
    TObjectPtr<TDragImageList> dragImages_;

public:

    // The class library's operations ----------------------------------------
    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWindowHandle() override;
    void PaintWindow(HDC dc) override;
    void Paint() override;
    void Resize() override;
    void DoContextPopup(TPoint mousePos, bool& handled) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

public:
    void SetParentBackground(bool value) override;

private:
    friend class TcxControlScrollBarsManager;

    // IcxScrollBarOwner
    TWinControl* GetControl() override { return this; }
    // IdxGestureOwner
    void MapScreenToClient(const TPoint& point, TPoint& result) override;
    // IdxSystemInfoListener
    void Changed(int parameter) override;
    // IdxResourceStringsListener
    void TranslationChanged() override;

    // The client point of a mouse message: its coordinates, or the cursor's
    // on a control wider or taller than 0x8000 pixels, which the message's
    // 16-bit coordinates cannot hold.
    TPoint MouseMessagePos(const TMessage& message);
    TPoint CorrectMousePos(int x, int y);
    void HandlePaintMessage(TMessage& message);
    void HandleControlPaint(TMessage& message);
    void HandleEraseBackground(TMessage& message);
    void HandleNcPaint(TMessage& message);
    void HandleSetCursor(TMessage& message);
    void HandleContextMenu(TMessage& message);
    void HandleInvalidate(TMessage& message);
    void HandleKeyDown(TMessage& message, bool system);
    void HandleRecalcScrollBars();
    LRESULT DialogCode();
    void DestroyScrollBars();
    void FreeDragAndDropObject();

    std::unique_ptr<TcxScreenCanvas> screenCanvas_;
    TcxControlBorderStyle borderStyle_ = cxcbsNone;
    std::unique_ptr<TcxControlCanvas> controlCanvas_;
    bool creatingWindow_ = false;
    TcxDragAndDropObject* dragAndDropObject_ = nullptr;
    TClass dragAndDropObjectClass_ = nullptr;
    TCursor savedScreenCursor_ = crDefault;
    TcxDragAndDropState dragAndDropState_ = ddsNone;
    bool finishingDragAndDrop_ = false;
    bool focusOnClick_ = true;
    std::vector<IcxFontListener*> fontListeners_;
    TdxGestureHelper* gestureHelper_ = nullptr;
    int panRemainderX_ = 0;
    int panRemainderY_ = 0;
    TcxKeys keys_ = 0;
    TcxLookAndFeel* lookAndFeel_ = nullptr;
    bool pressed_ = false;
    TObject* mouseCaptureObject_ = nullptr;
    TPoint mouseDownPos_{};
    int mouseEnterCount_ = 0;
    bool rightButtonUpInProgress_ = false;
    TComponent* popupMenuComponent_ = nullptr;
    TcxControlWindowedScrollBars* windowedScrollBars_ = nullptr;
    bool initialHScrollBarVisible_ = false;
    bool initialVScrollBarVisible_ = false;
    bool scrollBarsOscillating_ = false;
    bool updatingScrollBars_ = false;
    TScrollStyle scrollBars_ = ssBoth;
    TcxControlScrollBarsManager* scrollBarsManager_ = nullptr;
    int updateScrollBarsLockCount_ = 0;
    bool scrollBarsUpdatePending_ = false;
    TRect customBounds_{};

    // Scrolling by the wheel and the middle button (cxControlScrolling.cpp)
public:
    // True while the middle-button mode runs.
    bool IsMiddleButtonScrolling() const { return middleButtonScrolling_; }

protected:
    // OnMouseWheel first; when it left the wheel alone and the wheel scrolls
    // an axis (GetMouseWheelScrollingKind), the class library's mouse
    // object's WheelScrollLines steps along it (up or left for a delta >= 0)
    // and the answer is true. With the system set to scroll a screen per
    // notch (WheelScrollLines answers WHEEL_PAGESCROLL) a notch scrolls one
    // page instead.
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    // The middle-button mode, in a nested message loop until Esc, a click,
    // the wheel, the loss of the mouse capture, WM_QUIT (posted again) or the
    // middle button's release after the cursor left the neutral zone. Does
    // nothing unless HasScrollBars and a windowed bar is visible. Raises
    // (before the loop) when the anchor symbol's bitmap is not among the
    // program's resources; whatever ends it, the capture, the timer and the
    // anchor window go and the flag is cleared.
    void MiddleButtonScrolling();

private:
    // ScrollStep's work, by a line (SB_LINEUP/SB_LINEDOWN) or a page
    // (SB_PAGEUP/SB_PAGEDOWN).
    void ScrollStepBy(TcxDirection direction, bool page);

    bool middleButtonScrolling_ = false;

    // Gesture panning (cxControlGestures.cpp)
public:
    // The pan distance of each axis not yet turned into a position step.
    int PanRemainderX() const { return panRemainderX_; }
    int PanRemainderY() const { return panRemainderY_; }

private:
    // One axis of GestureScroll: delta reaches DoGesturePan, or the axis's
    // remainder and the pan step, or nothing (see GestureScroll).
    void GestureScrollAxis(TScrollBarKind kind, int delta, int& remainder, int deltaX, int deltaY);
    // Turns whole units of the remainder into a scroll to the new position.
    void GesturePanStep(TScrollBarKind kind, int& remainder, int deltaX, int deltaY);
};

// The start and end of the base control's unit. Start: the control child
// components (cxControlScrollBars.h) grouped with TControl for the designer,
// and the designing test of NotifyDesignerModified (cxControls.h) set to ask
// a TcxControl its IsDesigning. End: the test cleared.
void StartControlBaseUnit();
void FinishControlBaseUnit();
