// Forms, the application and the screen: TCustomForm / TForm (top-level
// windows with border styles, positions, activation, modal show with modal
// results, close events and actions), TApplication (the message loop with
// its message hook and idle processing, hints, the default exception
// handler, message boxes) and TScreen (monitors, forms, the active form and
// control, cursors, fonts).
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/hintwindow.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMainMenu;
class TStrings;

// ---------------------------------------------------------------------------
// Forms
// ---------------------------------------------------------------------------

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;

// Where a form goes when it is shown.
enum TPosition {
    poDesigned,        // where Left and Top say
    poDefault,         // where the system puts new windows, at the system's size
    poDefaultPosOnly,  // where the system puts new windows, at its own size
    poDefaultSizeOnly,
    poScreenCenter,    // centred on the screen (the primary monitor)
    poDesktopCenter,   // centred on the whole desktop
    poMainFormCenter,  // centred on the application's main form
    poOwnerFormCenter  // centred on the form that owns it (else the main form)
};

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
// The monitor a form whose position the system chooses (poDefault,
// poDefaultPosOnly) is moved onto when it is shown: wherever the system put
// it, the primary monitor, the main form's, or the active form's (else the
// main form's).
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// What Close does with a form after OnClose.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TShortCutEvent = std::function<void(TShortCut shortCut, bool& handled)>;

inline constexpr const wchar_t* SCannotShowModal = L"Cannot make a visible window modal";
inline constexpr const wchar_t* SCircularPopupParent = L"A form cannot be the popup parent of its own popup parent";

// A top-level window, or a child window of the control or window it is
// placed in (Parent or ParentWindow). A form is made hidden; Show (or Visible) shows it,
// ShowModal shows it and runs a message loop until its ModalResult is set.
// A form class builds its controls in its constructor inside a
// TLoadingBracket; make it with TCustomForm::Make (or
// Application->CreateForm), which runs OnCreate once the constructors are
// done.
class TCustomForm : public TWinControl {
    AE_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    // new T(args...) followed by AfterConstruction (OnCreate).
    template <class T, class... Args>
    static T* Make(Args&&... args) {
        T* form = new T(std::forward<Args>(args)...);
        form->AfterConstruction();
        return form;
    }

    // OnCreate, once the form is built.
    void AfterConstruction() override;
    // OnDestroy, while the whole form still exists.
    void BeforeDestruction() override;

    // Showing and closing -----------------------------------------------
    void Show();
    void Hide() { SetVisible(false); }
    // Shows the form modally: the other windows of the program are
    // disabled and a message loop runs until ModalResult is not mrNone and
    // CloseQuery agrees (a ModalResult set before, while the form was made,
    // ends it at once). Returns the modal result. Raises EInvalidOperation
    // "Cannot make a visible window modal" for a visible or disabled form.
    TModalResult ShowModal();
    // Asks OnCloseQuery, then OnClose decides what happens: caHide hides,
    // caFree frees (Release), caMinimize minimizes, caNone keeps the form.
    // Closing the main form ends the application; a modal form gets
    // ModalResult mrCancel.
    void Close();
    // OnCloseQuery's answer (true without one).
    virtual bool CloseQuery();
    // Frees the form once the messages it is handling are done.
    void Release();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value);
    // Whether ShowModal is running for the form.
    bool Modal() const { return modal_; }

    // Activation and focus ----------------------------------------------
    bool Active() const { return active_; }
    // The control that has (or gets, when the form becomes active) the
    // focus. Setting it raises EInvalidOperation "Cannot focus a disabled
    // or invisible window" for a control that cannot take the focus.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // Makes control the active control and activates the form.
    void FocusControl(TWinControl* control);
    // Forgets control (and what is inside it) as the active control; with
    // removing also as the focused one.
    void DefocusControl(TWinControl* control, bool removing);
    // Told by a control that took the focus: sends CM_EXIT to the controls
    // the focus left and CM_ENTER to those it entered. False when a handler
    // moved the focus elsewhere meanwhile.
    virtual bool SetFocusedControl(TWinControl* control);
    // Sends CM_CANCELMODE (LParam sender) to the active control of the
    // active form, unless it is sender itself.
    void SendCancelMode(TControl* sender);
    void SetFocus() override;
    bool CanFocus() override;

    // Look --------------------------------------------------------------
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState value);
    // The form sees key events before its controls.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool value) { keyPreview_ = value; }
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* value);
    TCanvas* Canvas() const { return canvas_.get(); }
    TIcon* Icon() const { return icon_.get(); }

    // Window kind, owner and monitor -------------------------------------
    // A form with a Parent control or a ParentWindow is a child window of it
    // (WS_CHILD, its bounds in the parent's client coordinates, shown
    // without taking the activation); any other form is a top-level window
    // owned by its PopupParent's window, else by the main form's. Moving a
    // form between the two kinds makes its window again (a shown form stays
    // shown).
    void SetParent(TWinControl* value) override;
    void SetParentWindow(HWND value) override;
    // Whether the form is a child window (has a Parent or a ParentWindow).
    bool IsChildForm() const { return Parent() != nullptr || ParentWindow() != nullptr; }
    // The form whose window owns this form's top-level window (nullptr: the
    // main form's). A change makes the window again. Freeing the popup
    // parent, or ending its window, hands the window to the main form
    // (without making it again). Raises EInvalidOperation when the form
    // would own itself through its popup parents.
    TCustomForm* PopupParent() const { return popupParent_; }
    void SetPopupParent(TCustomForm* value);
    TDefaultMonitor DefaultMonitor() const { return defaultMonitor_; }
    void SetDefaultMonitor(TDefaultMonitor value) { defaultMonitor_ = value; }

    // Translucency ------------------------------------------------------
    // With AlphaBlend the top-level window is layered (WS_EX_LAYERED) with
    // the constant opacity AlphaBlendValue (0 transparent ... 255 opaque,
    // the default). Both take effect at once on a window that exists;
    // switching AlphaBlend off makes the window opaque again without making
    // it anew. Where the system has no layered windows (or refuses one, as
    // for a child window before Windows 8) the form stays opaque.
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool value);
    BYTE AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(BYTE value);

    // Shortcuts ---------------------------------------------------------
    // OnShortCut, then the main menu, then the action lists the form owns;
    // true when one of them took shortCut.
    virtual bool IsShortCut(TShortCut shortCut);
    // The application's idle pass over the form's actions: updates every
    // action of the action lists the form owns, then runs InitiateAction
    // of every visible control of the form (the form included) that is an
    // action client (csActionClient), inside one TActionUpdatePass.
    void UpdateActions();

    // Events
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TShortCutEvent OnShortCut;

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWindowHandle() override;
    TRect GetClientRect() override;
    void SetClientSize(int width, int height) override;
    void PaintWindow(HDC dc) override;
    virtual void Paint();
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void Activate();
    virtual void Deactivate();
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TApplication;
    void SetActive(bool value);
    void SetWindowFocus();
    void CloseModal();
    void ApplyPosition();
    void VisibleChanged();
    TRect FrameSize();
    // forms_window.cpp
    // Runs change (which moves the form into or out of a parent) and, when
    // the form becomes a child window or a top-level one, makes its window
    // of the new kind.
    template <class F>
    void ChangeWindowKind(bool becomesChild, F change);
    HWND OwnerWindow();
    void HandOverOwnedWindows(HWND newOwner);
    void ApplyAlphaBlend();
    void MoveToDefaultMonitor();

    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = poDesigned;
    TFormStyle formStyle_ = fsNormal;
    TWindowState windowState_ = wsNormal;
    bool keyPreview_ = false;
    TMainMenu* menu_ = nullptr;
    std::unique_ptr<TControlCanvas> canvas_;
    std::unique_ptr<TIcon> icon_;
    TModalResult modalResult_ = mrNone;
    // The modal result was left by an earlier ShowModal (the next one
    // starts afresh).
    bool modalResultStale_ = false;
    bool modal_ = false;
    bool active_ = false;
    TWinControl* activeControl_ = nullptr;
    // The innermost control that has had CM_ENTER and not yet CM_EXIT.
    TWinControl* focusedControl_ = nullptr;
    int focusGeneration_ = 0;
    TCustomForm* popupParent_ = nullptr;
    TDefaultMonitor defaultMonitor_ = dmActiveForm;
    bool alphaBlend_ = false;
    BYTE alphaBlendValue_ = 255;
    // The window is layered because of AlphaBlend (a layered style that a
    // descendant's CreateParams asked for is left alone).
    bool layeredByAlphaBlend_ = false;
};

// The forms of the program.
class TForm : public TCustomForm {
    AE_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// ---------------------------------------------------------------------------
// Application
// ---------------------------------------------------------------------------

using TMessageEvent = std::function<void(MSG& msg, bool& handled)>;
using TIdleEvent = std::function<void(TObject* sender, bool& done)>;
using TExceptionEvent = std::function<void(TObject* sender, Exception& error)>;
// A help request: command is a WinHelp command (HELP_CONTEXT,
// HELP_CONTEXTPOPUP, HELP_SETPOPUP_POS, ...) and data its argument;
// callHelp starts true. The handler's answer is the request's.
using THelpEvent = std::function<bool(WORD command, ULONG_PTR data, bool& callHelp)>;
// Asked before a hint shows: hintStr is hintInfo.HintStr itself; clearing
// canShow (or the text) shows nothing.
using TShowHintEvent = std::function<void(std::wstring& hintStr, bool& canShow, THintInfo& hintInfo)>;

// The program: its title and icon, main form, message loop and idle
// processing. There is one, Application, made on first use.
class TApplication : public TComponent {
    AE_CLASS(TApplication, TComponent)
public:
    TApplication();
    ~TApplication() override;

    // The first call initialises COM (single-threaded apartment) on the
    // window thread and then runs the start-up procedure (InitProc); later
    // calls do nothing.
    void Initialize();
    // Whether Initialize has run.
    bool Initialized() const { return initialized_; }
    // Makes a form owned by the application; the first one made this way
    // becomes the main form.
    template <class T, class... Args>
    T* CreateForm(Args&&... args) {
        T* form = TCustomForm::Make<T>(this, std::forward<Args>(args)...);
        if (!mainForm_) SetMainForm(form);
        return form;
    }
    // Shows the main form and runs the message loop until Terminate.
    void Run();
    // Ends Run (and any modal loop) once the current message is handled.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Handles one message, or runs the idle pass and waits for one.
    void HandleMessage();
    // Handles every message waiting (without idle processing).
    void ProcessMessages();
    // One idle pass as HandleMessage runs it, without waiting: mouse enter
    // and leave, OnIdle, the forms' action updates and the calls queued by
    // other threads.
    void RunIdle();

    // The program's window (hidden), made on first use.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    TCustomForm* MainForm() const { return mainForm_; }
    void SetMainForm(TCustomForm* form);
    // The title (by default the program's file name without extension).
    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& value);
    TIcon* Icon() const { return icon_.get(); }
    std::wstring ExeName() const;
    // Whether a window of the program is active.
    bool Active() const { return active_; }

    // Hints: the long part of the hint of the control under the mouse (or
    // of the menu item selected); OnHint fires on every change.
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);

    // The hint window ---------------------------------------------------
    // When the mouse has rested HintPause ms over a control whose ShowHint
    // is on (HintShortPause ms when a hint showed a moment ago), the control
    // (CM_HINTSHOW) and OnShowHint see a THintInfo, and its HintStr (the
    // short part of the control's hint) shows in one window of the record's
    // HintWindowClass, below the cursor and on the monitor. It hides after
    // the record's HideTimeout (HintHidePause), when the mouse leaves the
    // record's CursorRect, on a click, a key or when the program is
    // deactivated; a non-zero ReshowTimeout asks again after that time. A
    // record whose CursorRect does not hold its CursorPos shows nothing.
    // The waits run on timers, never by blocking.
    TColor HintColor() const;
    void SetHintColor(TColor value);
    int HintPause() const;
    void SetHintPause(int value);
    int HintShortPause() const;
    void SetHintShortPause(int value);
    int HintHidePause() const;
    void SetHintHidePause(int value);
    // The shortcut of a control's action follows its hint, in parentheses.
    bool HintShortCuts() const;
    void SetHintShortCuts(bool value);
    // Hides the hint shown and restarts the pause: the mouse must move and
    // rest again for the next hint.
    void CancelHint();
    // The window hints show in (nullptr before the first hint); it belongs
    // to the application.
    THintWindow* HintWindow() const;
    // Told by each control of the mouse messages it gets: a move follows
    // the mouse from control to control, a button hides the hint.
    void HintMouseMessage(TControl* control, TMessage& message);

    // Errors ------------------------------------------------------------
    // For library code inside a catch block: OnException, or ShowException
    // of the error being handled. EAbort is silent; an error that is not an
    // Exception is shown with its own text.
    void HandleException(TObject* sender);
    // The default report: a message box with Title as caption, an error
    // icon, and the message with "." appended when its last character
    // sorts after "." ("Done!" and "(x)" stay, "abc" becomes "abc.").
    void ShowException(const Exception& error);
    // The message box the program shows (caption empty: Title); its answer
    // (IDOK, IDYES, ...).
    int MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags);

    // Whether OnShortCut took the key of a key message (called last by a
    // control's key handling).
    bool IsShortCut(TMessage& message);

    // Help ----------------------------------------------------------------
    // A help request goes to OnHelp, whose answer it returns. Without a
    // handler nothing happens (false): the program's help is its HTML help,
    // opened by the handler, and the system's WinHelp is never called,
    // whatever the handler leaves in callHelp.
    bool HelpCommand(WORD command, ULONG_PTR data);
    // The help topic context: HelpCommand(HELP_CONTEXT, context).
    bool HelpContext(int context);

    // Whether the control library's format controller reads the class
    // library's format settings again (GetFormatSettings) when the user
    // changes the regional settings. Only that controller reads it.
    bool UpdateFormatSettings() const { return updateFormatSettings_; }
    void SetUpdateFormatSettings(bool value) { updateFormatSettings_ = value; }

    // Events
    TMessageEvent OnMessage;
    TIdleEvent OnIdle;
    TNotifyEvent OnHint;
    TShowHintEvent OnShowHint;
    TExceptionEvent OnException;
    TShortCutEvent OnShortCut;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TActionEvent OnActionExecute;
    TActionEvent OnActionUpdate;
    THelpEvent OnHelp;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TCustomForm;
    bool ProcessMessage(MSG& msg);
    bool IsKeyMsg(MSG& msg);
    void Idle(bool wait);
    void DoMouseIdle();
    void DoActionIdle();
    void SetMouseControl(TControl* control);
    // The program window's procedure and its handling of a message.
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void WndProc(HWND window, TMessage& message);
    void SetActiveState(bool value);
    // Ends the free notification of component unless another field still
    // refers to it.
    void ReleaseFreeNotification(TComponent* component);

    // Hints (apphints.cpp): the state, made on first use.
    struct THintState;
    THintState& Hints() const;
    void FreeHints();
    void HintMouseAt(TControl* control, TPoint screen);
    void CheckHintMouse();
    void WaitForHint(int pause);
    void ShowHintNow();
    void HideHintWindow();
    void RestHint(const TRect& cursorRect);
    void HintTimer(int which);
    void StartHintTimer(int which, int ms);
    void StopHintTimer(int which);
    void SetHintControl(TControl* control);
    void HintComponentRemoved(TComponent* component);
    bool HintRefersTo(const TComponent* component) const;
    void SendHintAction();

    HWND handle_ = nullptr;
    TCustomForm* mainForm_ = nullptr;
    std::wstring title_;
    std::unique_ptr<TIcon> icon_;
    std::wstring hint_;
    bool showHint_ = true;
    bool terminated_ = false;
    bool active_ = false;
    bool initialized_ = false;
    bool comInitialized_ = false;
    TControl* mouseControl_ = nullptr;
    mutable THintState* hints_ = nullptr;
    bool updateFormatSettings_ = true;
};

struct TApplicationRef {
    TApplication* operator->() const;
    TApplication& operator*() const { return *operator->(); }
    operator TApplication*() const { return operator->(); }
};
// The application object, made on first use.
inline constexpr TApplicationRef Application{};

// The program-wide start-up procedure, which TApplication::Initialize runs
// once (none by default). A library unit chains into it: ChainInitProc
// installs the unit's procedure and answers the one installed before, which
// the unit's procedure calls first. A procedure chained in once the
// application is initialised runs at once, since Initialize has passed.
using TInitProcedure = void (*)();
TInitProcedure InitProc();
// Installs proc and answers the procedure installed before; runs proc at
// once (when not null) if the application is already initialised.
TInitProcedure ChainInitProc(TInitProcedure proc);
// Puts proc in place without running it: a unit that ends gives back the
// procedure it chained onto.
void SetInitProc(TInitProcedure proc);

// The part of a hint before "|" (all of it without one), and the part after.
std::wstring GetShortHint(const std::wstring& hint);
std::wstring GetLongHint(const std::wstring& hint);

// ---------------------------------------------------------------------------
// Screen
// ---------------------------------------------------------------------------

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

// One display of the desktop.
class TMonitor : public TObject {
    AE_CLASS(TMonitor, TObject)
public:
    TMonitor(HMONITOR handle, int number) : handle_(handle), number_(number) {}
    HMONITOR Handle() const { return handle_; }
    int MonitorNum() const { return number_; }
    bool Primary() const;
    TRect BoundsRect() const;
    TRect WorkareaRect() const;
    int Left() const { return BoundsRect().left; }
    int Top() const { return BoundsRect().top; }
    int Width() const { TRect r = BoundsRect(); return r.right - r.left; }
    int Height() const { TRect r = BoundsRect(); return r.bottom - r.top; }

private:
    friend class TScreen;
    HMONITOR handle_;
    int number_;
};

// The screen: its size, monitors, the program's forms, the active form and
// control, the cursor and the cursor table, the fonts. There is one,
// Screen, made on first use.
class TScreen : public TComponent {
    AE_CLASS(TScreen, TComponent)
public:
    TScreen();
    ~TScreen() override;

    // The primary monitor's size, the whole desktop, and the primary
    // monitor's work area (without the task bar).
    int Width() const;
    int Height() const;
    TRect DesktopRect() const;
    TRect WorkAreaRect() const;
    int WorkAreaWidth() const { TRect r = WorkAreaRect(); return r.right - r.left; }
    int WorkAreaHeight() const { TRect r = WorkAreaRect(); return r.bottom - r.top; }
    int PixelsPerInch() const;

    // Monitors (read again on each call of MonitorCount; a TMonitor once
    // handed out stays valid).
    int MonitorCount();
    TMonitor* Monitors(int index);
    TMonitor* PrimaryMonitor();
    TMonitor* MonitorFromPoint(TPoint point, TMonitorDefaultTo defaultTo = mdNearest);
    TMonitor* MonitorFromWindow(HWND window, TMonitorDefaultTo defaultTo = mdNearest);
    TMonitor* MonitorFromRect(const TRect& rect, TMonitorDefaultTo defaultTo = mdNearest);

    // Forms, the most recently active first.
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const;
    TCustomForm* ActiveForm() const { return activeForm_; }
    TWinControl* ActiveControl() const { return activeControl_; }

    // The cursor of the whole program (crDefault: each control's own).
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value);
    // The cursor table: any integer is a slot; a slot without a cursor
    // gives the arrow. The standard cursors are there from the start, the
    // hand-point slot (-21) with the system's hand. Handles put into the
    // table are not destroyed by it.
    HCURSOR Cursors(int index) const;
    void SetCursors(int index, HCURSOR cursor);

    // The names of the installed font families, sorted.
    TStrings* Fonts();
    // The system's hint (status-bar), menu and icon-title fonts.
    TFont* HintFont();
    TFont* MenuFont();
    TFont* IconFont();

    TNotifyEvent OnActiveFormChange;
    TNotifyEvent OnActiveControlChange;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TCustomForm;
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    void SetActiveForm(TCustomForm* form);
    void SetActiveControl(TWinControl* control);
    TMonitor* FindMonitor(HMONITOR handle);
    void ReadSystemFonts();

    std::vector<TCustomForm*> forms_;
    TCustomForm* activeForm_ = nullptr;
    TWinControl* activeControl_ = nullptr;
    TCursor cursor_ = crDefault;
    std::vector<std::pair<int, HCURSOR>> cursors_;
    std::vector<std::unique_ptr<TMonitor>> monitorPool_;
    std::vector<TMonitor*> monitors_;
    std::unique_ptr<TStrings> fonts_;
    std::unique_ptr<TFont> hintFont_, menuFont_, iconFont_;
};

struct TScreenRef {
    TScreen* operator->() const;
    TScreen& operator*() const { return *operator->(); }
    operator TScreen*() const { return operator->(); }
};
// The screen object, made on first use.
inline constexpr TScreenRef Screen{};
