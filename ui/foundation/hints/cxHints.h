// The library's hint windows, the hint-style controller a program may place
// to restyle every hint, the one global hint controller that routes the
// application's hints to such a controller, and the small view-info classes
// that measure and paint a plain hint.
//
// The windows extend the class library's THintWindow and plug into its hint
// machinery (HintWindowClass, THintInfo, Application->OnShowHint and the
// three hint pauses); nothing here runs a hint timer of its own.
//
// Window thread only; nothing is locked.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/hintwindow.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TcxCanvas;
class TcxCustomHintStyleController;
class TcxCustomLookAndFeelPainter;
class TcxLookAndFeel;

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------

// The area a hint belongs to, set before the hint is shown through the
// application's hint window class (the bar manager passes the item's
// bounds, UseCursorPos false).
class IcxHintAreaBounds : public IInterface {
public:
    static constexpr TGUID IID{"{BE228118-851E-4C8D-8A31-58E26AA4F88B}"};
    virtual void SetHintAreaBounds(const TRect& bounds, bool useCursorPos) = 0;

protected:
    ~IcxHintAreaBounds() = default;
};

class IcxHintContainer;

// Implemented by a window whose hints belong to another component (a bar
// window's belong to its bar manager): the container that component offers.
class IcxHintContainerSource : public IInterface {
public:
    static constexpr TGUID IID{"{AB78C3D2-400B-407F-A988-C015DDCEFED3}"};
    // nullptr when there is none.
    virtual IcxHintContainer* GetHintContainer() = 0;

protected:
    ~IcxHintContainerSource() = default;
};

// The component whose owned components are searched for a hint-style
// controller (the bar manager's form).
class IcxHintContainer : public IInterface {
public:
    static constexpr TGUID IID{"{E82263AF-4C67-44BE-AD3E-3F8CEF246A3B}"};
    // nullptr when there is none.
    virtual TComponent* GetContainer() = 0;

protected:
    ~IcxHintContainer() = default;
};

// ---------------------------------------------------------------------------
// The animation rule
// ---------------------------------------------------------------------------

// AnimateKind values: 0..7 index HintAnimateFlags; 8 resolves to 7 (fade)
// when the system's tooltip fade is on, else 2; 9 is no animation.
inline constexpr int cxhaAutomatic = 8;
inline constexpr int cxhaNone = 9;
// The AnimateWindow flag of kinds 0..7 (AW_SLIDE is added to each).
inline constexpr DWORD HintAnimateFlags[8] = {AW_HOR_POSITIVE, AW_HOR_NEGATIVE, AW_VER_POSITIVE, AW_VER_NEGATIVE,
                                              AW_CENTER,       AW_HIDE,         AW_ACTIVATE,     AW_BLEND};
// Hints shown within this many ms of the previous one, or this long (in
// characters) and longer, appear without animation.
inline constexpr DWORD HintAnimationPauseMs = 250;
inline constexpr std::size_t HintAnimationMaxLength = 100;

// What the rule decides on.
struct THintAnimationFacts {
    DWORD Now = 0;        // GetTickCount now
    DWORD LastShown = 0;  // GetTickCount when the previous activation ended
    std::size_t TextLength = 0;
    bool AnimateWindowBound = false;  // the AnimateWindow entry is there
    int AnimateKind = cxhaAutomatic;
    bool TooltipAnimation = false;  // false also when it cannot be read
    bool TooltipFade = false;
    bool WinXPOrLater = true;
    bool ShowsScreenTip = false;
};

enum class THintRegionCall { None, Apply, Clear };

// What the window does: the region call before AnimateWindow (only when
// animating), AnimateWindow with Flags, and the region call afterwards.
struct THintAnimation {
    bool Animate = false;
    DWORD Flags = 0;
    THintRegionCall Before = THintRegionCall::None;
    THintRegionCall After = THintRegionCall::None;
};

// kind as it is shown: 9 stays 9; without tooltip animation every kind is
// 9; 8 becomes 7 with the tooltip fade, else 2; others stay.
int EffectiveHintAnimateKind(int kind, bool tooltipAnimation, bool tooltipFade);
// Animate when more than 250 ms (unsigned, so a wrapped tick counter still
// counts) passed since the last activation, the text is shorter than 100
// characters, AnimateWindow is there and the effective kind is not 9.
// Before the animation a screen-tip window on Windows XP or later gets its
// region, any other window loses it; afterwards a window that shows no
// screen tip loses its region, and a screen-tip window gets it when it was
// animated before Windows XP or was not animated on Windows XP or later.
THintAnimation HintAnimationRule(const THintAnimationFacts& facts);

// ---------------------------------------------------------------------------
// Hint windows
// ---------------------------------------------------------------------------

// A hint window that fits itself into the work area, slides or fades in as
// the system's tooltip settings say and never takes the activation. With
// PlainHint it behaves as the class library's hint window.
class TcxBaseHintWindow : public THintWindow, public IcxHintAreaBounds {
    AE_CLASS(TcxBaseHintWindow, THintWindow)
public:
    // AnimateKind 8, AnimateTime 100 ms, a TcxCanvas over Canvas().
    explicit TcxBaseHintWindow(TComponent* owner);
    ~TcxBaseHintWindow() override;

    // Shows hint at rect (screen) unless no monitor holds its top-left
    // corner: the text set, the rectangle fitted into the work area, the
    // window placed on top, animated by the rule above and shown without
    // activation; HintArea is emptied. InActivation is set meanwhile and
    // LastShownTick taken at the end, also when a step raises.
    void ActivateHint(const TRect& rect, const std::wstring& hint) override;
    // The position kept inside the work area of the monitor nearest
    // (left, top); the left and top edges win when the window is larger.
    void SetBounds(int left, int top, int width, int height) override;
    void Dispatch(TMessage& message) override;

    // The painter of hints: the active hint-style controller's, or with its
    // FollowControlLookAndFeel the hinted control's (or its hint
    // container's) look-and-feel's. nullptr without an active controller.
    TcxCustomLookAndFeelPainter* GetPainter();

    // Queries and settings
    bool InActivation() const { return inActivation_; }
    int AnimateKind() const { return animateKind_; }
    void SetAnimateKind(int value) { animateKind_ = value; }
    int AnimateTime() const { return animateTime_; }
    void SetAnimateTime(int value) { animateTime_ = value; }
    bool Bordered() const { return bordered_; }
    void SetBordered(bool value) { bordered_ = value; }
    TcxCanvas* WrapperCanvas() const { return wrapperCanvas_.get(); }
    bool WasAnimated() const { return wasAnimated_; }
    const TRect& HintArea() const { return hintArea_; }
    DWORD LastShownTick() const { return lastShownTick_; }
    bool EraseBackground() const { return eraseBackground_; }
    void SetEraseBackground(bool value) { eraseBackground_ = value; }
    bool UseCursorPos() const { return useCursorPos_; }
    bool PlainHint() const { return plainHint_; }

    // IInterface: the object's life is its owner's.
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // Operations descendants replace, in this order.
    // Moves rect (size kept) into the work area of the monitor nearest the
    // mouse cursor.
    virtual void FitToWorkArea(TRect& rect);
    // Removes the window's region when it has one.
    virtual void ClearWindowRegion();
    // Sets the window's region: none here.
    virtual void ApplyWindowRegion() {}
    // Whether the window shows a screen tip (double buffered, with a
    // region, redrawn at once after an animated show): false here.
    virtual bool ShowsScreenTip() { return false; }
    void SetHintAreaBounds(const TRect& bounds, bool useCursorPos) override;
    // Shows the window without activating it and repaints it.
    virtual void ShowNoActivate();

protected:
    void CreateParams(TCreateParams& params) override;
    // Applies HintAnimationRule with this window's facts.
    void ShowAnimated(const std::wstring& hint);
    // The system's tooltip settings through the system information.
    static bool TooltipAnimationOn();
    static bool TooltipFadeOn();

    bool inActivation_ = false;
    int animateKind_ = cxhaAutomatic;
    int animateTime_ = 100;
    bool bordered_ = false;
    std::unique_ptr<TcxCanvas> wrapperCanvas_;
    bool wasAnimated_ = false;
    TRect hintArea_{};
    DWORD lastShownTick_ = 0;
    bool eraseBackground_ = false;
    bool useCursorPos_ = false;
    bool plainHint_ = false;
};

// A hint window that a hint-style controller owns and writes its caption to,
// and that a screen tip can be shown in at a point.
class TcxCustomHintWindow : public TcxBaseHintWindow {
    AE_CLASS(TcxCustomHintWindow, TcxBaseHintWindow)
public:
    explicit TcxCustomHintWindow(TComponent* owner) : TcxBaseHintWindow(owner) {}

    const std::wstring& HintCaption() const { return hintCaption_; }
    void SetHintCaption(const std::wstring& value) { hintCaption_ = value; }
    // A change is stored; turning it on also turns DoubleBuffered off.
    void SetPlainHint(bool value);

    // Shows a hint at the screen point: nothing here.
    virtual void ShowHintAt(int x, int y, const std::wstring& caption, const std::wstring& hint, int maxWidth);

private:
    std::wstring hintCaption_;
};

// ---------------------------------------------------------------------------
// Hint styles and their controller
// ---------------------------------------------------------------------------

// The exchangeable look of hints, made and owned by a hint-style controller
// through its class reference (a descendant that can be made declares
// AE_CONSTRUCTORS(Class, TConstructorArgs<TPersistent*>)).
class TcxCustomHintStyle : public TcxInterfacedPersistent {
    AE_CLASS(TcxCustomHintStyle, TcxInterfacedPersistent)
public:
    explicit TcxCustomHintStyle(TPersistent* owner) : TcxInterfacedPersistent(owner) {}

    // Set by the owning controller to its StyleChangedHandler.
    TNotifyEvent ChangeNotify;

    virtual void StyleControllerChanged(TcxCustomHintStyleController* /*controller*/) {}
    virtual void StyleControllerFreed(TcxCustomHintStyleController* /*controller*/) {}
    // Fills the hint: nothing here.
    virtual void ShowHint(std::wstring& /*hintStr*/, bool& /*canShow*/, THintInfo& /*hintInfo*/) {}
    virtual void ComponentFreed(TComponent* /*component*/) {}
    // The window class the style draws with.
    virtual TClass GetHintWindowClass() = 0;

    // From another hint style: nothing to copy here (descendants copy what
    // they add); anything else: the base's rules.
    void Assign(TPersistent* source) override;
};

using TcxHintStyleUpdateEvent = std::function<void(TObject* sender, TcxCustomHintStyle* style)>;
using TcxHintShowingEvent =
    std::function<void(TObject* sender, std::wstring& hintStr, bool& canShow, THintInfo& hintInfo)>;
using TcxHintShowingExEvent = std::function<void(TObject* sender, std::wstring& caption, std::wstring& hintStr,
                                                 bool& canShow, THintInfo& hintInfo)>;

// A component that restyles every hint of the application while it exists:
// its style's window class becomes HintWindowClass, its pauses the
// application's, and the global controller asks it to fill each hint.
//
// The style is made from GetStyleClass by CreateCurrentStyle, which also
// makes OwnHintWindow and registers the controller. The constructor cannot
// reach a descendant's GetStyleClass: a descendant that answers a class of
// its own calls CreateCurrentStyle from its constructor; otherwise the
// style is made when SetStyleClass (or SetStyleClassName) gives a class.
// Without a style there is no window and no registration.
class TcxCustomHintStyleController : public TcxCustomComponent,
                                     public IcxLookAndFeelContainer,
                                     public IdxSkinSupport {
    AE_CLASS(TcxCustomHintStyleController, TcxCustomComponent)
public:
    explicit TcxCustomHintStyleController(TComponent* owner);
    // Tells every listener StyleControllerFreed, unregisters and frees the
    // style and the window, then the look-and-feel.
    ~TcxCustomHintStyleController() override;
    void BeforeDestruction() override;

    // Settings
    bool ServesAllControls() const { return servesAllControls_; }
    void SetServesAllControls(bool value) { servesAllControls_ = value; }
    int ShortPause() const { return shortPause_; }
    void SetShortPause(int value);
    int ShowPause() const { return showPause_; }
    void SetShowPause(int value);
    int HidePause() const { return hidePause_; }
    void SetHidePause(int value);
    TClass StyleClass() const { return styleClass_; }
    // A different class ends the style and makes it again.
    void SetStyleClass(TClass value);
    // The style class's name, empty without one.
    std::wstring GetStyleClassName() const;
    // The class registered under that name in GetRegisteredHintStyles; an
    // unknown name gives none.
    void SetStyleClassName(const std::wstring& value);
    TcxCustomHintStyle* CurrentStyle() const { return currentStyle_; }
    // Assigns value into the current style.
    void SetCurrentStyle(TcxCustomHintStyle* value);
    TcxCustomHintWindow* OwnHintWindow() const { return ownHintWindow_; }
    TcxLookAndFeel* LookAndFeel() const { return lookAndFeel_; }
    void SetLookAndFeel(TcxLookAndFeel* value);
    bool FollowControlLookAndFeel() const { return followControlLookAndFeel_; }
    void SetFollowControlLookAndFeel(bool value) { followControlLookAndFeel_ = value; }
    int LockCount() const { return lockCount_; }
    int ListenerCount() const { return listenerList_ ? listenerList_->Count() : 0; }

    // Events
    TcxHintStyleUpdateEvent OnStyleUpdate;
    TcxHintShowingEvent OnHintShowing;
    TcxHintShowingExEvent OnHintShowingEx;

    // Virtual operations, in this order.
    virtual TClass GetStyleClass() { return styleClass_; }
    // The style's window class; nullptr without a style.
    virtual TClass GetHintWindowClass();
    virtual void BeginUpdate() { ++lockCount_; }
    // At 0: UpdateApplicationHintPauses.
    virtual void EndUpdate();
    // The listener's StyleControllerChanged, then OnStyleUpdate.
    virtual void NotifyListener(TcxCustomHintStyle* listener);
    // Adds a listener not yet listed (nullptr is ignored).
    virtual void AddListener(TcxCustomHintStyle* listener);
    // Nothing while the controller is being destroyed.
    virtual void RemoveListener(TcxCustomHintStyle* listener);

    // The window class into the record, then the style, OnHintShowing and
    // OnHintShowingEx fill the hint; the caption the last one gave goes to
    // OwnHintWindow's HintCaption.
    void ShowHint(std::wstring& hintStr, bool& canShow, THintInfo& hintInfo);
    // The style's ChangeNotify: Changed.
    void StyleChangedHandler(TObject* /*sender*/) { Changed(); }
    // OnStyleUpdate with the style, then every listener in order; nothing
    // while the controller is being destroyed.
    void Changed();
    // The three pauses to the application, except at design time or while
    // updates are locked.
    void UpdateApplicationHintPauses();
    TcxCustomLookAndFeelPainter* GetPainter();

    // From another controller, inside BeginUpdate/EndUpdate: the events, the
    // pauses, the style class (by name), the style and the look-and-feel;
    // ServesAllControls and FollowControlLookAndFeel stay.
    void Assign(TPersistent* source) override;
    void Notification(TComponent* component, TOperation operation) override;

    // IcxLookAndFeelContainer, IdxSkinSupport; the object's life is its
    // owner's.
    TcxLookAndFeel* GetLookAndFeel() override { return lookAndFeel_; }
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

protected:
    void Loaded() override;
    // Makes the style of GetStyleClass (nothing without a class), the window
    // of its class, and registers the controller.
    void CreateCurrentStyle();
    void DestroyCurrentStyle();
    bool Destroying() const { return destroying_ || HasState(csDestroying); }

private:
    bool servesAllControls_ = true;
    int shortPause_ = 50;
    int showPause_ = 500;
    int hidePause_ = 2500;
    TClass styleClass_ = nullptr;
    TcxCustomHintWindow* ownHintWindow_ = nullptr;
    TList* listenerList_ = nullptr;
    TcxLookAndFeel* lookAndFeel_ = nullptr;
    int lockCount_ = 0;
    bool followControlLookAndFeel_ = false;
    TcxCustomHintStyle* currentStyle_ = nullptr;
    bool destroying_ = false;
};

// The one global hint controller: while hint-style controllers are
// registered it owns Application->OnShowHint and HintWindowClass (the
// newest controller's window class wins) and routes each hint to the
// controller that serves the hinted control.
class TcxHintController : public TComponent {
    AE_CLASS(TcxHintController, TComponent)
public:
    explicit TcxHintController(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TcxHintController() override;

    // Ignored for nullptr and at design time. The first registration saves
    // and replaces Application->OnShowHint and saves HintWindowClass; each
    // makes the controller's window class HintWindowClass.
    void AddController(TcxCustomHintStyleController* controller);
    // Ignored for nullptr and at design time. HintWindowClass goes back to
    // the newest remaining controller's class (or the saved one) when it
    // was the top class; the last one out restores Application->OnShowHint.
    void RemoveController(TcxCustomHintStyleController* controller);
    // The newest controller's window class, or the class saved at the first
    // registration.
    TClass GetTopHintWindowClass();
    void SetHintControl(TControl* control);
    // The control set, else the control of the window holding the mouse
    // capture, else of the window under the mouse cursor.
    TControl* GetHintControl();
    // The controller owned by the nearest ancestor of the hinted control,
    // else by its hint container, else the newest that serves all controls.
    TcxCustomHintStyleController* GetActiveController();
    // Application->OnShowHint while controllers are registered.
    void ApplicationShowHint(std::wstring& hintStr, bool& canShow, THintInfo& hintInfo);

    int ControllerCount() const { return static_cast<int>(controllers_.size()); }
    TcxCustomHintStyleController* Controllers(int index) const { return controllers_[static_cast<std::size_t>(index)]; }

    void Notification(TComponent* component, TOperation operation) override;

private:
    TControl* currentHintControl_ = nullptr;
    std::vector<TcxCustomHintStyleController*> controllers_;  // oldest first
    TShowHintEvent previousOnShowHint_;
    TClass previousHintWindowClass_ = nullptr;
};

// The global controller (nullptr before the hint unit starts and after it
// ends).
TcxHintController* cxHintController();

// ---------------------------------------------------------------------------
// Unit routines
// ---------------------------------------------------------------------------

// With a monitor at rect's top-left corner: the window's parent set to the
// application, then its ActivateHint; otherwise nothing.
void ActivateHintWindow(THintWindow* window, const TRect& rect, const std::wstring& hint);
// Whether a monitor serves p: the nearest one, else that of the form of the
// control under p, else that of the main form.
bool HasMonitorAtPoint(TPoint p);
// Hides the window and owns it by the application's window, unless it is
// owned so already.
void SetHintWindowParentToApplication(TWinControl* window);
// Prepares a hint of control as the application would and runs
// Application->OnShowHint on it; whether it may show. Without a handler the
// answer is true and window and rect stay untouched; otherwise, when the
// hint may show and has text, window is made of the record's class (an old
// one of another class freed) and rect is the measured window rectangle at
// the record's position (moved left by the widest line + 5 for a
// right-to-left window).
bool BuildHintInfo(THintInfo& hintInfo, THintWindow*& window, TControl* control, int hideTimeout, void* hintData,
                   TRect& rect, const std::wstring& hintStr);
TClass GetHintWindowClass();
TcxCustomHintStyleController* GetActiveHintStyleController();
TcxCustomHintStyle* GetActiveHintStyle();
TControl* GetHintControl();
void ResetHintControl();
// The registry of hint-style classes, made on first request (nullptr after
// the unit's end).
TcxRegisteredClasses* GetRegisteredHintStyles();

// ---------------------------------------------------------------------------
// Hint view info
// ---------------------------------------------------------------------------

// Measures and paints one hint on a canvas.
class TdxCustomHintViewInfoHelper : public TObject {
    AE_CLASS(TdxCustomHintViewInfoHelper, TObject)
public:
    TRect Bounds{};
    virtual void Calculate(TcxCanvas* canvas) = 0;
    virtual void Paint(TcxCanvas* canvas) = 0;
};

// A hint's measuring and painting, done by the helper it makes. The helper
// is made on first use (a constructor cannot reach a descendant's
// CreateHelper) and freed with the view info.
class TdxCustomHintViewInfo : public TObject {
    AE_CLASS(TdxCustomHintViewInfo, TObject)
public:
    TdxCustomHintViewInfo() = default;
    ~TdxCustomHintViewInfo() override;

    TdxCustomHintViewInfoHelper* ViewHelper();
    virtual TdxCustomHintViewInfoHelper* CreateHelper() = 0;
    virtual void FreeHelper();
    virtual void Calculate(TcxCanvas* canvas) { ViewHelper()->Calculate(canvas); }
    virtual void Paint(TcxCanvas* canvas) { ViewHelper()->Paint(canvas); }
    TRect GetBoundsRect() { return ViewHelper()->Bounds; }

private:
    TdxCustomHintViewInfoHelper* viewHelper_ = nullptr;
};

// A plain hint: the text in the system's status-bar font inside a raised
// outer edge, 3 pixels from it.
class TdxHintViewInfoHelper : public TdxCustomHintViewInfoHelper {
    AE_CLASS(TdxHintViewInfoHelper, TdxCustomHintViewInfoHelper)
public:
    // HintText: text followed by suffix, empty when text is.
    TdxHintViewInfoHelper(const std::wstring& text, const std::wstring& suffix, TPoint position);

    const std::wstring& HintText() const { return hintText_; }
    TPoint Position() const { return position_; }

    // Bounds (0, 0, text width + 6, text height + 6), the text wrapped
    // within the work area's width; empty without text.
    void Calculate(TcxCanvas* canvas) override;
    void Paint(TcxCanvas* canvas) override;

    virtual void InflateContentSize(TSize& size);
    virtual TRect GetTextRect();
    virtual void DrawText(TcxCanvas* canvas);
    // The status-bar font, or 8 points when the system does not give it.
    virtual void SetHintFont(TcxCanvas* canvas);
    // Screen->HintFont()'s colour.
    virtual void SetupFontColor(TcxCanvas* canvas);

private:
    std::wstring hintText_;
    TPoint position_;
};

// ---------------------------------------------------------------------------
// The unit's start and end (after the control unit's)
// ---------------------------------------------------------------------------

// Makes the global controller; the end frees it and the hint-style
// registry.
void StartHintsUnit();
void FinishHintsUnit();
