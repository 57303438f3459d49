// The control classes of the class library: TControl (anything drawn in a
// window), TWinControl (a control with a window of its own), the
// windowless TGraphicControl, TCustomControl (a window that paints itself
// on its canvas), the Mouse object, the lookups from windows and screen
// points to controls, hidden helper windows (AllocateHWnd) and the drag
// and drop of controls.
//
// Messages reach a control on three levels: WindowProc, a replaceable
// function that a user may chain (it starts as WndProc); the virtual
// WndProc, which overrides see in full and end by calling the base; and the
// virtual Dispatch, where each class handles its own messages in one switch
// and passes the rest to its base class's Dispatch. The last base calls
// DefaultHandler: the window's default procedure (for a windowed control),
// nothing for a windowless one. Perform sends a message through WindowProc.
//
// Window thread only.
#pragma once

#include "platform/controls/actnlist.h"
#include "platform/rtl/classes.h"
#include "platform/graphics/graphics.h"
#include "platform/controls/messages.h"
#include "platform/rtl/shortcuts.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TDragObject;
class TDragImageList;
class TControlActionLink;

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
inline constexpr TAnchors AnchorsDefault = akLeft | akTop;
// The anchors an aligned control takes (AnchorsDefault for alNone and
// alCustom).
TAnchors AnchorsOfAlign(TAlign align);

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// How a form's (or a panel's or an edit's) frame looks; TBorderStyle uses
// the first two.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// The reading order and alignment of a control's text. The program is left
// to right; the others exist for the controls that ask.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

// Cursor numbers: the screen's cursor table (TScreen::Cursors) maps them to
// cursor handles; any integer may be a slot.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// What a control is and does (fixed by its class).
enum TControlStyleFlag : unsigned {
    csAcceptsControls = 1u << 0,   // children may be placed on it
    csCaptureMouse = 1u << 1,      // a left press captures the mouse until release
    csDesignInteractive = 1u << 2,
    csClickEvents = 1u << 3,       // press and release inside make a Click
    csFramed = 1u << 4,
    csSetCaption = 1u << 5,        // the name becomes the caption while it is empty
    csOpaque = 1u << 6,            // paints its whole client area
    csDoubleClicks = 1u << 7,      // double clicks arrive as such (else as presses)
    csFixedWidth = 1u << 8,
    csFixedHeight = 1u << 9,
    csNoDesignVisible = 1u << 10,
    csReplicatable = 1u << 11,
    csNoStdEvents = 1u << 12,      // no mouse and key events of its own
    csDisplayDragImage = 1u << 13,
    csReflector = 1u << 14,
    csActionClient = 1u << 15,     // has an action link
    csMenuEvents = 1u << 16,
    csParentBackground = 1u << 17, // themed: the parent's background shows through
};
using TControlStyle = unsigned;

// Which of a control's bounds and its font a stored form being read has
// set: while the control is loading, ChangeScale scales only those.
enum TScalingFlag : unsigned { sfLeft = 1, sfTop = 2, sfWidth = 4, sfHeight = 8, sfFont = 16 };
using TScalingFlags = unsigned;
inline constexpr TScalingFlags ScalingFlagsAll = sfLeft | sfTop | sfWidth | sfHeight | sfFont;

// What a control is doing now.
enum TControlStateFlag : unsigned {
    csLButtonDown = 1u << 0,       // the left button went down on it
    csClicked = 1u << 1,           // a press that may become a Click
    csPalette = 1u << 2,
    csReadingState = 1u << 3,
    csAlignmentNeeded = 1u << 4,   // an alignment waits for EnableAlign
    csFocusing = 1u << 5,          // the focus is being moved to it
    csCreating = 1u << 6,          // its window is being made
    csPaintCopy = 1u << 7,         // it paints a copy of itself (WM_PRINT, a capture)
    csCustomPaint = 1u << 8,
    csDestroyingHandle = 1u << 9,  // its window is going
    csDocking = 1u << 10,
    csAligning = 1u << 11,         // its children are being aligned
    csRecreating = 1u << 12,       // its window is being made again
};
using TControlState = unsigned;

enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// The drag-and-drop steps told to a target with CM_DRAG.
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };

// Modal results: what a modal form (or a message box) ended with.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = IDOK;
inline constexpr TModalResult mrCancel = IDCANCEL;
inline constexpr TModalResult mrAbort = IDABORT;
inline constexpr TModalResult mrRetry = IDRETRY;
inline constexpr TModalResult mrIgnore = IDIGNORE;
inline constexpr TModalResult mrYes = IDYES;
inline constexpr TModalResult mrNo = IDNO;
inline constexpr TModalResult mrClose = IDCLOSE;
inline constexpr TModalResult mrHelp = IDHELP;
inline constexpr TModalResult mrTryAgain = IDTRYAGAIN;
inline constexpr TModalResult mrContinue = IDCONTINUE;
inline constexpr TModalResult mrAll = mrContinue + 1;
inline constexpr TModalResult mrNoToAll = mrAll + 1;
inline constexpr TModalResult mrYesToAll = mrNoToAll + 1;

using TWndMethod = std::function<void(TMessage& message)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, wchar_t& key)>;
using TContextPopupEvent = std::function<void(TObject* sender, TPoint mousePos, bool& handled)>;
using TDragOverEvent =
    std::function<void(TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;
using TStartDragEvent = std::function<void(TObject* sender, TDragObject*& dragObject)>;
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;

// The Shift, Ctrl and Alt held now (GetKeyState), and the key flags of a
// key message's data (Alt from bit 29; Shift and Ctrl from the key state).
TShiftState KeyboardStateToShiftState();
TShiftState KeyDataToShiftState(LPARAM keyData);
// The shift state of a mouse message's key flags (MK_*).
TShiftState MouseKeysToShiftState(WPARAM keys);
// The signed client point of a mouse message.
TPoint MousePos(LPARAM lParam);
LPARAM PointToLParam(TPoint point);

inline constexpr const wchar_t* SParentRequired = L"Control '%s' has no parent window";
inline constexpr const wchar_t* SParentGivenNotAParent = L"Parent given is not a parent of '%s'";
inline constexpr const wchar_t* SControlParentSetToSelf = L"A control cannot have itself as its parent";
inline constexpr const wchar_t* SCannotFocus = L"Cannot focus a disabled or invisible window";
inline constexpr const wchar_t* SInvalidTabOrder = L"Tab order out of range";

// ---------------------------------------------------------------------------
// TSizeConstraints
// ---------------------------------------------------------------------------

// Smallest and largest size of a control; 0 is no limit. A change applies
// to the control at once.
class TSizeConstraints : public TPersistent {
    AE_CLASS(TSizeConstraints, TPersistent)
public:
    explicit TSizeConstraints(TControl* control) : control_(control) {}

    int MinWidth() const { return minWidth_; }
    int MinHeight() const { return minHeight_; }
    int MaxWidth() const { return maxWidth_; }
    int MaxHeight() const { return maxHeight_; }
    void SetMinWidth(int value);
    void SetMinHeight(int value);
    void SetMaxWidth(int value);
    void SetMaxHeight(int value);
    // Width and height brought into the limits.
    void Apply(int& width, int& height) const;

    void Assign(TPersistent* source) override;
    // Stored: each limit that is set (not 0).
    void DefinePublishedProperties(TFiler& filer) override;
    TNotifyEvent OnChange;

private:
    void Changed();
    TControl* control_;
    int minWidth_ = 0, minHeight_ = 0, maxWidth_ = 0, maxHeight_ = 0;
};

// ---------------------------------------------------------------------------
// TControl
// ---------------------------------------------------------------------------

// Anything that shows in a window: bounds within its parent's client area,
// alignment, visibility, text, font and colour (taken from the parent while
// ParentFont / ParentColor), hint, popup menu, cursor, mouse events and
// the class library's drag and drop. A control without a window of its own
// (TGraphicControl) is painted by its parent and gets its mouse messages
// from it.
class TControl : public TComponent {
    AE_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    // Leaves the parent and ends a drag or capture of the control.
    void BeforeDestruction() override;

    // Parent -------------------------------------------------------------
    TWinControl* Parent() const { return parent_; }
    // Moves the control into value's children (nullptr: into none). Raises
    // EInvalidOperation when value is the control itself.
    virtual void SetParent(TWinControl* value);
    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* value) override;
    // Stored: Left, Top, Width and Height.
    void DefinePublishedProperties(TFiler& filer) override;

    // Bounds (in the parent's client coordinates; a form's on the screen),
    // stored, so that a stored form restores them; each one read from a
    // stored form is noted in ScalingFlags.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    // Moves and sizes the control (the size kept within Constraints, as
    // ConstrainedResize leaves them); the parent realigns, a control that
    // changed size is told Resize.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect{left_, top_, left_ + width_, top_ + height_}; }
    void SetBoundsRect(const TRect& r) { SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);
    // The edges that keep their distance to the parent's edges when the
    // parent changes size (left and top by default).
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors value);
    TSizeConstraints* Constraints() { return &constraints_; }
    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool value);

    // Scaling: multiplies the bounds by m/d (the right and bottom edges are
    // scaled, so that adjacent controls stay adjacent) and the control's
    // font when it has one of its own (a font that follows the parent's
    // comes scaled from the parent); a windowed control then scales its
    // children the same way. While the control is loading only what the
    // stored form being read has set is scaled (ScalingFlags), otherwise
    // everything. The flags are cleared afterwards.
    virtual void ChangeScale(int m, int d);
    TScalingFlags ScalingFlags() const { return scalingFlags_; }
    void SetScalingFlags(TScalingFlags value) { scalingFlags_ = value; }

    // Client area
    TRect ClientRect() { return GetClientRect(); }
    int ClientWidth() { TRect r = GetClientRect(); return r.right - r.left; }
    int ClientHeight() { TRect r = GetClientRect(); return r.bottom - r.top; }
    void SetClientWidth(int value) { SetClientSize(value, ClientHeight()); }
    void SetClientHeight(int value) { SetClientSize(ClientWidth(), value); }
    // The screen point of the client area's top-left corner.
    TPoint ClientOrigin() { return GetClientOrigin(); }
    TPoint ClientToScreen(TPoint point);
    TPoint ScreenToClient(TPoint point);
    // point in the client coordinates of parent (by default the control's
    // parent). Raises EInvalidOperation "Control '%s' has no parent window"
    // without a parent, "Parent given is not a parent of '%s'" when parent
    // is not an ancestor.
    TPoint ClientToParent(TPoint point, TWinControl* parent = nullptr);
    TPoint ParentToClient(TPoint point, TWinControl* parent = nullptr);

    // Visibility and state
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    void Show();
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    // Sends CM_ENABLEDCHANGED on a change.
    virtual void SetEnabled(bool value);

    // Text: the caption of buttons and labels, the content of edits. A
    // change sends CM_TEXTCHANGED.
    std::wstring Text() { return GetText(); }
    void SetText(const std::wstring& value);
    std::wstring Caption() { return GetText(); }
    void SetCaption(const std::wstring& value) { SetText(value); }

    // Font and colour. While ParentFont (ParentColor) is set the control
    // follows its parent's; setting the font or colour itself clears it. A
    // change sends CM_FONTCHANGED (CM_COLORCHANGED) to the control and
    // CM_PARENTFONTCHANGED (CM_PARENTCOLORCHANGED) to its children.
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* value) { font_->Assign(value); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);

    // Reading order and alignment, followed from the parent while
    // ParentBiDiMode (setting BiDiMode clears it). A change sends
    // CM_BIDIMODECHANGED to the control and, through
    // CM_PARENTBIDIMODECHANGED, to the children that follow it.
    TBiDiMode BiDiMode() const { return biDiMode_; }
    void SetBiDiMode(TBiDiMode value);
    bool ParentBiDiMode() const { return parentBiDiMode_; }
    void SetParentBiDiMode(bool value);
    // Whether the control aligns its text to the right (bdRightToLeft).
    bool UseRightToLeftAlignment() const { return biDiMode_ == bdRightToLeft; }
    // Whether the control reads its text right to left (any mode but
    // bdLeftToRight).
    bool UseRightToLeftReading() const { return biDiMode_ != bdLeftToRight; }
    // The DrawText flags for text drawn with the alignment flags (DT_LEFT,
    // DT_CENTER, DT_RIGHT; 0 for none) in the control's BiDi mode: a
    // right-aligned control swaps left and right (centred text stays) and
    // a right-to-left reader adds DT_RTLREADING.
    UINT DrawTextBiDiModeFlags(UINT flags) const;
    // DT_RTLREADING for a right-to-left reader, else 0.
    UINT DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

    // Hints: "short|long"; ShowHint follows the parent while ParentShowHint.
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& value) { hint_ = value; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool value);

    // Help: the topic number of the control (0: none, its parent's
    // counts). A windowed control gives it to its window
    // (SetWindowContextHelpId), so that F1's help request (WM_HELP) carries
    // it; the form passes a request on to Application->HelpContext.
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value);

    // Popup menu (free-notified), cursor
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    virtual void SetPopupMenu(TPopupMenu* value);
    TCursor Cursor() const { return cursor_; }
    // Sends CM_CURSORCHANGED on a change.
    void SetCursor(TCursor value);

    // Style and state
    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle value) { controlStyle_ = value; }
    TControlState ControlState() const { return controlState_; }
    void SetControlState(TControlState value) { controlState_ = value; }

    // Mouse: true takes the mouse capture (for a windowless control, its
    // parent's window captures and passes the messages on).
    bool MouseCapture();
    void SetMouseCapture(bool value);

    // Drag and drop
    TDragMode DragMode() const { return dragMode_; }
    virtual void SetDragMode(TDragMode value) { dragMode_ = value; }
    TCursor DragCursor() const { return dragCursor_; }
    void SetDragCursor(TCursor value) { dragCursor_ = value; }
    // Starts dragging this control: at once, or once the mouse has moved
    // threshold pixels (-1: Mouse's DragThreshold) with the button down.
    void BeginDrag(bool immediate, int threshold = -1);
    // Ends a drag of this control: dropped on the target under the mouse
    // (drop) or cancelled.
    void EndDrag(bool drop);
    bool Dragging() const;
    // The drop of source at (x, y): OnDragDrop.
    virtual void DragDrop(TObject* source, int x, int y);

    // Painting
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront() { SetZOrder(true); }
    void SendToBack() { SetZOrder(false); }

    // Messages
    // The message entry of the control: WndProc unless replaced. A
    // replacement usually keeps the previous value and calls it for the
    // messages it does not eat.
    const TWndMethod& WindowProc() const { return windowProc_; }
    void SetWindowProc(TWndMethod value) { windowProc_ = std::move(value); }
    // Sends a message through WindowProc at once; its Result.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& message);
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    // Action: the control follows the action's caption, enabled state,
    // hint, help context and visibility (every change of the action puts
    // them all into the control again), and a click executes it.
    TBasicAction* Action() const;
    void SetAction(TBasicAction* value);
    TControlActionLink* ActionLink() const { return actionLink_.get(); }
    // Has the action update itself (before the control acts on it).
    virtual void InitiateAction();

    // Events
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TContextPopupEvent OnContextPopup;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;

    // Used by the parent and the drag machinery.
    virtual void Click();
    // OnDragOver (accept starts as whether OnDragOver is assigned).
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    virtual void DoEndDrag(TObject* target, int x, int y);
    virtual void DoStartDrag(TDragObject*& dragObject);
    virtual void DragCanceled() {}
    // The pictures shown while the control is dragged: none here.
    virtual TDragImageList* GetDragImages() { return nullptr; }
    // The popup menu a right click shows: PopupMenu here.
    virtual TPopupMenu* GetPopupMenu() { return popupMenu_; }

protected:
    // The Text a control had when its window went away, and the Text of
    // windowless controls.
    std::wstring& TextStore() { return text_; }

    // Whether the stored form holds Width and Height: always here; a class
    // whose size follows from its content stores less.
    virtual bool IsWidthStored() { return true; }
    virtual bool IsHeightStored() { return true; }
    // Declarations of the control properties a class publishes, each with
    // the class library's stored rule: Anchors when not those of the
    // control's alignment, Visible and Enabled when False.
    void DefineAnchors(TFiler& filer);
    void DefineVisible(TFiler& filer);
    void DefineEnabled(TFiler& filer);
    // Align when not the class's own alignment; AutoSize when True.
    void DefineAlign(TFiler& filer, TAlign classAlign = alNone);
    void DefineAutoSize(TFiler& filer);
    // A value that can follow the parent is stored only while the control
    // has one of its own: Color (and then only when not the class's
    // colour) while not ParentColor, Font while not ParentFont, BiDiMode
    // while not ParentBiDiMode, ShowHint while not ParentShowHint. Each
    // Parent flag is stored when it is not the class's: ParentColor and
    // ParentFont take the class's value, ParentBiDiMode and ParentShowHint
    // are True in every class.
    void DefineColor(TFiler& filer, TColor classColor);
    void DefineParentColor(TFiler& filer, bool classValue);
    void DefineFont(TFiler& filer);
    void DefineParentFont(TFiler& filer, bool classValue);
    void DefineBiDiMode(TFiler& filer);
    void DefineParentBiDiMode(TFiler& filer);
    void DefineShowHint(TFiler& filer);
    void DefineParentShowHint(TFiler& filer);
    // Caption when not empty; Constraints with the limits that are set;
    // PopupMenu by name when there is one; DragCursor when not crDrag;
    // DragMode when dmAutomatic.
    void DefineCaption(TFiler& filer);
    void DefineConstraints(TFiler& filer);
    void DefinePopupMenu(TFiler& filer);
    void DefineDragCursor(TFiler& filer);
    void DefineDragMode(TFiler& filer);

    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // OnMouseWheel; true when it was handled.
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual void DoContextPopup(TPoint mousePos, bool& handled);
    // After a change of size: OnResize.
    virtual void Resize();
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    // Asks the parent to realign its children.
    virtual void RequestAlign();
    // Sizes an AutoSize control to its content: the size CanAutoSize asks for.
    virtual void AdjustSize();
    // Asked by the automatic sizing while AutoSize is on, with the current
    // size: a control that sizes to its content sets the size it wants and
    // answers true; false keeps the size. Here: true, the size unchanged.
    virtual bool CanAutoSize(int& newWidth, int& newHeight);
    // The size the automatic sizing gives: CanAutoSize's while AutoSize is
    // on and it answers true, else the current one.
    TPoint AutoSizeExtent();
    virtual void VisibleChanging() {}
    virtual TRect GetClientRect();
    virtual TPoint GetClientOrigin();
    virtual void SetClientSize(int width, int height);
    virtual void SetZOrder(bool topMost);
    virtual std::wstring GetText();
    // The action link of the control's class.
    virtual std::unique_ptr<TControlActionLink> CreateActionLink();
    // Takes what the action shows (with checkDefaults, only where the
    // control still has its default). A change of the action calls it with
    // the action as sender and checkDefaults false.
    virtual void ActionChange(TObject* sender, bool checkDefaults);
    // Asked by SetBounds (and by a windowed control as its window is sized)
    // with the limits of Constraints (0: none) before they apply to a new
    // size: a descendant may narrow or widen them. Nothing here.
    virtual void ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight);
    // Brings width and height within the limits ConstrainedResize leaves.
    void ApplyConstraints(int& width, int& height);
    // The font or colour changed (the control's own or, while following
    // it, the parent's).
    void FontChanged(TObject* sender);
    // Whether this control is windowed (a TWinControl).
    virtual bool IsWindowed() const { return false; }
    // Tells the forms this control is on that a mouse press on sender
    // begins: their active controls end what they have open (CM_CANCELMODE).
    void SendCancelMode(TControl* sender);

private:
    friend class TWinControl;
    friend class TCustomForm;
    friend class TControlActionLink;
    void SetParentField(TWinControl* value) { parent_ = value; }
    void DoMouseDown(TMessage& message, TMouseButton button, TShiftState extra);
    void DoMouseUp(TMessage& message, TMouseButton button);
    void HandleContextMenu(TMessage& message);
    void HandleDragMessage(TMessage& message);
    void UpdateAnchorRules();
    void AnchorToParent(int& left, int& top, int& width, int& height);
    void DoActionChange(TObject* sender);
    void BoundsChanged(bool sized);
    void InvalidateControl(bool isVisible, bool isOpaque);

    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    TAnchors anchors_ = AnchorsDefault;
    // The anchor rule: the original position (or size) that the anchored
    // edges are measured from, and the parent's client size it was taken at.
    TPoint anchorRules_{};
    TPoint originalParentSize_{};
    TSizeConstraints constraints_{this};
    bool autoSize_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    std::wstring text_;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    TColor color_ = clWindow;
    bool parentColor_ = false;
    TBiDiMode biDiMode_ = bdLeftToRight;
    bool parentBiDiMode_ = true;
    std::wstring hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    int helpContext_ = 0;
    TPopupMenu* popupMenu_ = nullptr;
    TCursor cursor_ = crDefault;
    TControlStyle controlStyle_ = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TControlState controlState_ = 0;
    TDragMode dragMode_ = dmManual;
    TCursor dragCursor_ = crDrag;
    TWndMethod windowProc_;
    std::unique_ptr<TControlActionLink> actionLink_;
    TScalingFlags scalingFlags_ = 0;
};

// ---------------------------------------------------------------------------
// TWinControl
// ---------------------------------------------------------------------------

// The window a control is made with (CreateParams fills it in,
// CreateWindowHandle makes the window from it).
struct TCreateParams {
    std::wstring Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    void* Param = nullptr;
    // The class the window is made of: registered under WinClassName on
    // first use (lpfnWndProc is the class's default window procedure).
    WNDCLASSW WindowClass{};
    std::wstring WinClassName;
};

// A control with a window: children, focus and tab order, keyboard events,
// the alignment of its children, and the window's life (made when first
// needed, made again by RecreateWnd, ended with the control).
class TWinControl : public TControl {
    AE_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    // Ends the window while the whole object still exists (so that
    // overrides see its last messages), then frees the child controls.
    void BeforeDestruction() override;

    // Window ------------------------------------------------------------
    // The window, made (with those of the parents) when there is none.
    // Raises EInvalidOperation "Control '%s' has no parent window" for a
    // control without parent that cannot stand alone.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    void HandleNeeded();
    // A window of another kind to live in instead of a parent control.
    HWND ParentWindow() const { return parentWindow_; }
    virtual void SetParentWindow(HWND value);
    // Whether the window exists and is visible on the screen.
    bool Showing() const;
    // Ends the window and makes it again (with new CreateParams).
    void RecreateWnd();

    // Children (z-order: later ones on top) ----------------------------
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // Whether control is this control or inside it.
    bool ContainsControl(TControl* control) const;
    // The topmost visible child (windowless ones unless allowWinControls;
    // enabled ones unless allowDisabled) whose bounds hold pos, in client
    // coordinates; with allLevels it looks inside windowed children too.
    TControl* ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls = false,
                           bool allLevels = false);
    // Sends message to every child until one answers non-zero.
    void Broadcast(TMessage& message);
    void NotifyControls(UINT msg);
    // Keyboard cues: Alt, Tab and the arrow keys (key, a virtual key) show
    // the focus rectangles and accelerators of the form that were hidden
    // while it was used with the mouse (WM_CHANGEUISTATE), as the system
    // does for its dialogs. Other keys change nothing.
    void UpdateUIState(WORD key);

    // Focus and tab order ----------------------------------------------
    // Whether the control's window has the focus.
    virtual bool Focused() const;
    // Whether the control and each parent up to its form are visible and
    // enabled.
    virtual bool CanFocus();
    // Makes the control the active control of its form and, when the form
    // is active, gives it the focus. Raises EInvalidOperation "Cannot focus
    // a disabled or invisible window" when it cannot take the focus.
    virtual void SetFocus();
    int TabOrder() const;
    void SetTabOrder(int value);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    // The windowed controls inside this one in tab order, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& list);
    // The next (or previous) control after current in tab order that can
    // take the focus (and is a tab stop when checkTabStop); with
    // checkParent only direct children of this control.
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                 bool checkParent);
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    // Alignment -----------------------------------------------------------
    void DisableAlign();
    // Runs a waiting alignment when the outermost bracket ends.
    void EnableAlign();
    bool AlignDisabled() const { return alignLevel_ > 0; }
    // Aligns the children again.
    void Realign();

    // Painting
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    // Paints the window's client area into dc (WM_PRINTCLIENT).
    void PaintTo(HDC dc, int x, int y);
    // A paint without a DC is drawn into a memory bitmap first and copied
    // out in one go.
    bool DoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool value) { doubleBuffered_ = value; }
    // With visual styles, the parent's background shows behind the control
    // (csParentBackground).
    bool ParentBackground() const { return (ControlStyle() & csParentBackground) != 0; }
    virtual void SetParentBackground(bool value);

    // The look of the border of a control that has one (edits, the hot-key
    // control, lists): a sunken client edge while Ctl3D, else a plain line.
    // Followed from the parent while ParentCtl3D (setting Ctl3D clears
    // it). A change makes the window again.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool value);
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool value);

    // Events
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    void SetBounds(int left, int top, int width, int height) override;
    // The control itself, then its children, with the alignment held until
    // all are scaled.
    void ChangeScale(int m, int d) override;
    // After loading: the alignment that waited for it.
    void Loaded() override;

    // Whether this control wants the key of a key-down message for itself
    // (CM_WANTSPECIALKEY, or its window's WM_GETDLGCODE answer covers the
    // key), so that no shortcut or dialog key takes it first.
    bool WantsKey(WORD key, TShiftState shift);

protected:
    // The children read, their tab order is the one the stored form gave
    // them (each child's TabOrder read while it was loading).
    void ReadState(TReader& reader) override;
    // Declarations of the windowed-control properties a class publishes,
    // with the class library's stored rules: Ctl3D while not ParentCtl3D,
    // TabStop when not the class's, TabOrder while the control has a
    // parent.
    void DefineCtl3D(TFiler& filer);
    void DefineTabStop(TFiler& filer, bool classValue);
    void DefineTabOrder(TFiler& filer);

    // The window to be made; overrides call the base first.
    virtual void CreateParams(TCreateParams& params);
    // Makes params a window of the system's control class className.
    void CreateSubClass(TCreateParams& params, const wchar_t* className);
    // Makes the window and its children's windows.
    virtual void CreateHandle();
    // Ends the children's windows and the window.
    virtual void DestroyHandle();
    // CreateParams, then CreateWindowHandle; the text and font are set.
    virtual void CreateWnd();
    virtual void DestroyWnd();
    virtual void CreateWindowHandle(const TCreateParams& params);
    virtual void DestroyWindowHandle();
    // Lets the window go without ending it: the control has no window from
    // now on, and the window, left as it is, answers with the default
    // procedure. The caller ends it (DestroyWindow). Nil without a window.
    HWND ReleaseWindowHandle();
    // The window's default (or previous) procedure.
    WNDPROC DefWndProc() const { return defWndProc_; }

    // Places the aligned and anchored children within rect (the client
    // area, less AdjustClientRect); control is the child that asked.
    virtual void AlignControls(TControl* control, TRect& rect);
    // Narrows the area the children are aligned in: nothing here.
    virtual void AdjustClientRect(TRect& rect);
    void AdjustSize() override;
    // Paints the window's own content on dc: the default procedure here.
    virtual void PaintWindow(HDC dc);
    // Paints the windowless children on dc, from first on (nullptr: all).
    void PaintControls(HDC dc, TControl* first);
    // WM_PAINT (and WM_PRINTCLIENT): PaintWindow with the windowless
    // children cut out, then the children.
    void PaintHandler(TMessage& message);

    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(wchar_t& key);
    virtual void DoEnter();
    virtual void DoExit();
    // Passes a mouse message to the windowless child under the mouse (or
    // the one holding the capture); true when one took it.
    bool IsControlMouseMsg(TMessage& message);
    void SetZOrder(bool topMost) override;
    TRect GetClientRect() override;
    TPoint GetClientOrigin() override;
    void SetClientSize(int width, int height) override;
    std::wstring GetText() override;
    bool IsWindowed() const override { return true; }
    // Reads the window's bounds back into the control.
    void UpdateBounds();
    // Copies the font into the window (WM_SETFONT).
    void ApplyFont();

private:
    friend class TControl;
    friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK ControlInitWindowProc(HWND, UINT, WPARAM, LPARAM);
    bool DoKeyDown(TMessage& message);
    bool DoKeyUp(TMessage& message);
    bool DoKeyPress(TMessage& message);
    void HandleKeyMessage(TMessage& message, bool system);
    bool IsMenuKey(TMessage& message);
    void ReflectToControl(TMessage& message, HWND child);
    void AlignControl(TControl* control);
    void UpdateShowing();
    void HandleNcDestroy();
    void HandleSetCursor(TMessage& message);
    void HandleWindowPosChanged(TMessage& message);
    // Handlers of the messages Dispatch takes (wincontrol.cpp).
    void HandlePaint(TMessage& message);
    void HandlePrint(TMessage& message);
    void HandleMouseWheel(TMessage& message);
    bool ContextMenuToChild(TMessage& message);
    void HandleControlColor(TMessage& message);
    void HandleEnabledChanged();
    void HandleVisibleChanged();
    void HandleEraseBackground(TMessage& message);
    void HandleCtl3DChanged();
    void HandleRecreateWnd();
    void HandleInvalidate(TMessage& message);
    void HandleCursorChanged();
    void HandleControlChar(TMessage& message);
    void HandleControlSysChar(TMessage& message);
    void InsertTabOrder(TWinControl* control);

    HWND handle_ = nullptr;
    HWND parentWindow_ = nullptr;
    WNDPROC defWndProc_ = nullptr;
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    // The TabOrder read from a stored form, applied once the parent's
    // children are read; -1 when none.
    int loadedTabOrder_ = -1;
    bool tabStop_ = false;
    int alignLevel_ = 0;
    bool doubleBuffered_ = false;
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
    TBrush brush_;
    friend class TCustomForm;
};

// ---------------------------------------------------------------------------
// Painted controls
// ---------------------------------------------------------------------------

// The canvas of a control: the control's window DC (or, while it paints,
// the paint DC), taken when first drawn on.
class TControlCanvas : public TCanvas {
    AE_CLASS(TControlCanvas, TCanvas)
public:
    TControlCanvas() = default;
    ~TControlCanvas() override;
    TControl* Control() const { return control_; }
    void SetControl(TControl* value);
    // Gives a DC taken with GetDC back.
    void FreeHandle();
    // The window whose DC the canvas holds, or nullptr.
    HWND Window() const { return window_; }

protected:
    void CreateHandle() override;

private:
    TControl* control_ = nullptr;
    HWND window_ = nullptr;
    std::unique_ptr<TWindowDC> windowDC_;
};

// A control without a window, painted by its parent on Canvas.
class TGraphicControl : public TControl {
    AE_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    TCanvas* Canvas() const { return canvas_.get(); }
    void Dispatch(TMessage& message) override;

protected:
    // Draws the control on Canvas: nothing here.
    virtual void Paint() {}

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

// A windowed control that draws itself on Canvas in Paint.
class TCustomControl : public TWinControl {
    AE_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return canvas_.get(); }
    void Dispatch(TMessage& message) override;

protected:
    // Draws the control on Canvas: nothing here.
    virtual void Paint() {}
    void PaintWindow(HDC dc) override;

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

// ---------------------------------------------------------------------------
// Action links of controls
// ---------------------------------------------------------------------------

// Binds a control to a TCustomAction: the action's caption, enabled state,
// hint, visibility and help go to the control (each setter is virtual, so
// that other clients put them where they belong), and a click executes the
// action.
class TControlActionLink : public TActionLink {
    AE_CLASS(TControlActionLink, TActionLink)
public:
    explicit TControlActionLink(TControl* client) : TActionLink(client), client_(client) {}

    bool IsCaptionLinked() override;
    bool IsEnabledLinked() override;
    bool IsHintLinked() override;
    bool IsHelpContextLinked() override;
    bool IsVisibleLinked() override;
    // A click runs the action while the control has no OnClick of its own.
    bool IsOnExecuteLinked() override;
    void SetCaption(const std::wstring& value) override;
    void SetEnabled(bool value) override;
    void SetHint(const std::wstring& value) override;
    void SetHelpContext(int value) override;
    void SetVisible(bool value) override;

protected:
    TControl* client_;
};

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

// The mouse: capture, position, drag threshold and wheel settings.
class TMouse {
public:
    // The window holding the capture; setting it captures (nullptr releases).
    HWND Capture() const;
    void SetCapture(HWND value);
    TPoint CursorPos() const;
    void SetCursorPos(TPoint value);
    // Pixels the mouse must move with the button down before a drag
    // begins (5 by default).
    int DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(int value) { dragThreshold_ = value; }
    // Whether BeginDrag of an automatic drag starts at once.
    bool DragImmediate() const { return dragImmediate_; }
    void SetDragImmediate(bool value) { dragImmediate_ = value; }
    // Lines per wheel notch, from the system's setting (read through the
    // system-facts seam); WHEEL_PAGESCROLL (as -1) when a notch scrolls a
    // screen.
    int WheelScrollLines() const;
    bool MousePresent() const;
    bool WheelPresent() const;

private:
    int dragThreshold_ = 5;
    bool dragImmediate_ = true;
};

struct TMouseRef {
    TMouse* operator->() const;
    TMouse& operator*() const { return *operator->(); }
};
inline constexpr TMouseRef Mouse{};

// The control holding the mouse capture (a windowless one through its
// parent's window), or nullptr; SetCaptureControl(nullptr) releases.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

// The windowed control of window, or nullptr for windows that are not ours.
TWinControl* FindControl(HWND window);
// Whether window belongs to a control of this program.
bool IsControlWindow(HWND window);
// The windowed control of the window at the screen point (its nearest
// ancestor that is one), or nullptr.
TWinControl* FindVCLWindow(TPoint pos);
// The control at the screen point, windowless ones included (disabled ones
// when allowDisabled), or nullptr.
TControl* FindDragTarget(TPoint pos, bool allowDisabled);
// The form a control is on: its outermost form (or with topForm false its
// nearest); nullptr when it is on none.
TCustomForm* GetParentForm(TControl* control, bool topForm = true);

// ---------------------------------------------------------------------------
// Hidden helper windows
// ---------------------------------------------------------------------------

// A hidden message-only window whose messages go to method (Result: what
// the window answers; the method calls DefWindowProc itself where it wants
// the default). An exception the method raises goes to
// Application->HandleException. End the window with DeallocateHWnd.
HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND window);
// Makes such a window a hidden top-level one: the system announces changed
// settings, themes and colours to top-level windows only, so a message-only
// window never hears them.
void ReceiveBroadcasts(HWND window);

// ---------------------------------------------------------------------------
// Window procedures made from methods
// ---------------------------------------------------------------------------

// A Win32 window procedure that hands every message to method, for
// subclassing a window this program does not own: install it with
// SetWindowLongPtr(GWLP_WNDPROC), keep the procedure that call returns and
// let method pass what it does not handle to that one with CallWindowProc.
// Release it with FreeObjectInstance after the previous procedure is back
// in place. An exception the method raises goes to
// Application->HandleException and never crosses the system's frames.
//
// No code is generated: the procedures are a fixed pool of compiled
// functions, each bound to one slot that holds a method, so an instance is a
// free slot and the same code runs on both targets without memory that is
// writable and executable at once. Raises EOutOfResources when every slot
// is in use. Freed slots are reused last, and a slot's procedure that is
// still called after its release (a window left subclassed by mistake)
// answers with DefWindowProc instead of a method that is gone. Releasing an
// instance from inside its own method is safe: the method ends its call.
WNDPROC MakeObjectInstance(TWndMethod method);
// Releases instance (nullptr or one already released: nothing).
void FreeObjectInstance(WNDPROC instance);
// Instances made and not yet released, in every thread.
int ObjectInstanceCount();
// How many instances may exist at once.
inline constexpr int ObjectInstanceCapacity = 512;

// Whether this code runs inside a library (DLL) rather than a program:
// false in the program.
bool IsLibrary();

// ---------------------------------------------------------------------------
// Window counts
// ---------------------------------------------------------------------------

// Windows of the calling thread, children included (EnumThreadWindows and
// EnumChildWindows), so that a test can see that no window outlives its
// control.
int ThreadWindowCount();
