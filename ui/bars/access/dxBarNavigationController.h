// Keyboard navigation of the bars and their key tips.
//
// Alt or F10 selects the first object of the main menu bar (navigation
// mode); the arrow keys and Tab move the selection, Enter and Space act
// through the selected object, Esc backs out. A container whose helper
// supplies a key-tip windows manager also shows key tips: short codes over
// its objects that, typed, execute them. The controller works only through
// the helpers' interface (IdxBarAccessibilityHelper); of the bars it looks at
// the active bar window alone.
//
// One controller exists per program: the bar unit makes it at its start and
// frees it first at its end (dxBarCreateNavigationController,
// dxBarFreeNavigationController); while it lives it is the helpers'
// installed controller. Window thread only.
#pragma once

#include "ui/bars/access/dxBarAccessibility.h"
#include "ui/foundation/messages/cxTimers.h"

#include <memory>
#include <string>
#include <vector>

class TCustomdxBarControl;

class TdxBarNavigationController : public IdxBarNavigationController {
public:
    TdxBarNavigationController() = default;
    // Frees the key tips shown (their windows first), then stops waiting.
    virtual ~TdxBarNavigationController();
    TdxBarNavigationController(const TdxBarNavigationController&) = delete;
    TdxBarNavigationController& operator=(const TdxBarNavigationController&) = delete;

    // --- Key-tip waiting ---------------------------------------------------
    // root's key tips show when Alt is still held after the waiting period,
    // or at once when waiting stops with show. A nil root, or another root
    // while waiting, raises EdxException with an empty message.
    void StartKeyTipsWaiting(IdxBarAccessibilityHelper* root);
    void StopKeyTipsWaiting(bool show) override;
    void KeyTipsTimerFired(TObject* sender);
    bool IsKeyTipsPending() const override { return waitingRoot_ != nullptr; }
    bool KeyTipsShown() const override { return keyTipContainer_ != nullptr; }
    // The waiting period in milliseconds.
    static constexpr std::uint32_t KeyTipsWaitingTime = 500;

    // --- Navigation mode -----------------------------------------------------
    // root's selection root is selected (without focus) and navigation mode
    // starts; nothing when root has none.
    void EnterNavigationMode(IdxBarAccessibilityHelper* root);
    void LeaveNavigationMode() override { navigationMode_ = false; }
    bool IsNavigationMode() const { return navigationMode_; }
    bool IsNavigatingBarWindow(TCustomdxBarControl* bar) override;
    // The active bar window when it is usable and not customizing; without
    // one, the quick-customization popup; else nil.
    TCustomdxBarControl* GetNavigatingBarWindow();
    IdxBarAccessibilityHelper* GetSelectionParent();

    // --- Keys ---------------------------------------------------------------
    // Whether the key belongs to the current mode: a navigation key the
    // selection parent lets through, or a key-tip key while key tips wait or
    // show.
    bool WantsKey(WORD key, TShiftState shift);
    // Whether key (typed after the text so far) matches a key tip: partial
    // when some enabled key tip starts with the text, handler set when the
    // first such key tip is the text exactly. Esc is a key-tip key while key
    // tips show.
    bool MatchKeyTip(WORD key, TShiftState shift, bool& partial, TNotifyEvent& handler);
    bool IsKeyTipKey(WORD key, TShiftState shift);
    // The matched key tip executes, or the key tips narrow to the longer
    // text.
    void ProcessKeyTipKey(WORD key, TShiftState shift);
    void HideKeyTips();
    // The key-tip container steps back one level.
    void EscapeKeyTips();
    // The text typed so far (upper case) and the key tips shown.
    const std::wstring& TypedText() const { return typed_; }
    const std::vector<TdxBarKeyTipData*>& KeyTipList() const { return keyTips_; }
    IdxBarAccessibilityHelper* KeyTipContainer() const { return keyTipContainer_; }

    static bool IsArrowOrTabKey(WORD key);
    static TcxAccessibilityNavigationDirection KeyToDirection(WORD key, TShiftState shift);
    bool IsControllerKey(WORD key);
    // The character key produces under the keyboard state, empty when none.
    static std::wstring KeyToText(WORD key);

    // --- IdxBarNavigationController -------------------------------------------
    IdxBarAccessibilityHelper* GetSelectedObject() override;
    void SetSelection(IdxBarAccessibilityHelper* object, IdxBarAccessibilityHelper* parent) override {
        selectedObject_ = object;
        selectedParent_ = parent;
    }
    void ForgetObject(IdxBarAccessibilityHelper* object) override;
    void ChangeSelection(bool byTab, IdxBarAccessibilityHelper* newObject,
                         IdxBarAccessibilityHelper* oldObject) override;
    void HandleKey(WORD key, TShiftState shift, IdxBarAccessibilityHelper* parent = nullptr,
                   IdxBarAccessibilityHelper* selected = nullptr) override;
    void ShowKeyTips(IdxBarAccessibilityHelper* container, const std::wstring& typed) override;
    void EndKeyboardMode() override;

private:
    // A selection stored for a bar window or one of its controls lasts while
    // that window is active: once the window has closed its keyboard mode
    // (Esc, a click, an executed item) the stored selection is dropped, so
    // that the keys go where they went before.
    void DropStaleSelection();
    void UnselectCurrent();
    void FreeKeyTipsTimer();
    void RefreshKeyTips();
    void FreeKeyTipList();

    bool handling_ = false;
    IdxBarAccessibilityHelper* keyTipContainer_ = nullptr;
    std::vector<TdxBarKeyTipData*> keyTips_;
    std::wstring typed_;
    IdxBarAccessibilityHelper* waitingRoot_ = nullptr;
    std::unique_ptr<TcxTimer> timer_;
    std::unique_ptr<TcxTimer> retiredTimer_;
    bool timerFiring_ = false;
    bool navigationMode_ = false;
    IdxBarAccessibilityHelper* selectedObject_ = nullptr;
    IdxBarAccessibilityHelper* selectedParent_ = nullptr;
};

// The program's controller (nil before the bar unit's start and after its
// end).
TdxBarNavigationController* dxBarGetNavigationController();
void dxBarCreateNavigationController();
void dxBarFreeNavigationController();

// The unit's menu-key flag: Alt (or F10) went down alone, and its release
// enters navigation mode. Every key handling of the controller clears it.
bool dxBarMenuKeyPending();
void dxBarSetMenuKeyPending(bool value);

// The key-tip container for keys in wnd: the active bar window's helper,
// else the one dxBarGetKeyTipContainerHook supplies, else the helper of the
// main-menu bar window of wnd's manager; nil when none.
IdxBarAccessibilityHelper* dxBarGetKeyTipContainer(HWND wnd);
// Esc in key-tip mode, handled by container.
void dxBarCancelKeyTipLevel(IdxBarAccessibilityHelper* container);
