// Extra buttons a bar shows in its caption (TdxBar::CaptionButtons): each
// has a glyph, a hint, a key tip, a screen tip, an enabled state and a click
// event. The collection finds the button under a point, keeps the hot and
// pressed looks while the mouse moves or holds a button, and takes copies of
// another bar's buttons when bars are merged (and drops them again).
//
// A button's Rect is its place in the bar's toolbar window (window
// coordinates), given by the caption layout; it is empty while the button
// is not shown. The parts that need the toolbar window (the hint shown
// while a button is hot, the hint's layout and position) live with the
// windows (ui/bars/manager/model/dxBarCaptionButtons.cpp).
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"
#include "ui/bars/manager/model/dxBarHintClients.h"
#include "ui/foundation/core/cxClasses.h"

#include <cstdint>
#include <memory>
#include <string>

class TCustomdxBarControl;
class TcxFreeNotificator;
class TdxBar;
class TdxBarCaptionButtons;
class TdxScreenTip;

// The looks of a caption button.
enum : std::uint32_t {
    dxCaptionButtonNormal = 0,
    dxCaptionButtonDisabled = 1,
    dxCaptionButtonHot = 2,
    dxCaptionButtonPressed = 4,
};

class TdxBarCaptionButton : public TcxInterfacedCollectionItem, public IdxBarHintClient {
    AE_CLASS(TdxBarCaptionButton, TcxInterfacedCollectionItem)
public:
    // --- Accessibility: the helper, made on the first request from
    // GetAccessibilityHelperClass and released with this object (the
    // classes' bodies are in ui/bars/access) ---
    IdxBarAccessibilityHelper* IAccessibilityHelper() {
        return accessibilityHelper_.Get(GetAccessibilityHelperClass(), this);
    }
    virtual TClass GetAccessibilityHelperClass();
    explicit TdxBarCaptionButton(TCollection* collection);
    ~TdxBarCaptionButton() override;

    // From another caption button: Enabled, Glyph, Hint, KeyTip, Rect,
    // ScreenTip and OnClick.
    void Assign(TPersistent* source) override;
    // The stored form: Enabled (True), Glyph, Hint, KeyTip and ScreenTip
    // (by name).
    void DefinePublishedProperties(TFiler& filer) override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return TcxInterfacedCollectionItem::_AddRef(); }
    int _Release() override { return TcxInterfacedCollectionItem::_Release(); }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // --- Published properties ---
    bool Enabled() const { return enabled_; }
    // Sets State too: normal when enabled, disabled otherwise.
    void SetEnabled(bool value);
    TBitmap* Glyph() const { return glyph_.get(); }
    // Copies value.
    void SetGlyph(TBitmap* value) { glyph_->Assign(value); }
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& value) { hint_ = value; }
    const std::wstring& KeyTip() const { return keyTip_; }
    void SetKeyTip(const std::wstring& value) { keyTip_ = value; }
    // Not owned; cleared when the screen tip is freed elsewhere.
    TdxScreenTip* ScreenTip() const { return screenTip_; }
    void SetScreenTip(TdxScreenTip* value);
    const TNotifyEvent& OnClick() const { return onClick_; }
    void SetOnClick(TNotifyEvent value);

    // --- State ---
    const TRect& Rect() const { return rect_; }
    void SetRect(const TRect& value) { rect_ = value; }
    std::uint32_t State() const { return state_; }
    // A new state shows the button's hint while it is hot and hides it
    // otherwise (through the toolbar window, when there is one).
    void SetState(std::uint32_t value);
    // The collection this button was copied from by Merge; nil for the
    // bar's own buttons.
    TdxBarCaptionButtons* MergedFrom() const { return mergedFrom_; }

    // Fires OnClick with the button as sender.
    void Click();
    // The toolbar window of the collection's bar; nil when it has none.
    TCustomdxBarControl* GetParent();

    // --- Virtual operations, in their table order ---
    // Copies button and remembers its collection.
    virtual void Merge(TdxBarCaptionButton* button);
    // A copy taken from buttons (from any collection when buttons is nil)
    // frees itself.
    virtual void Unmerge(TdxBarCaptionButtons* buttons);

    // --- IdxBarHintClient ---
    // The hint only while the button is hot.
    bool GetHintText(bool& flag, std::wstring& text, std::wstring& shortCut) override;
    bool IsHintEnabled() override { return state_ != dxCaptionButtonDisabled; }
    TPoint GetHintPosition(const TPoint& cursorPos, int hintHeight) override;
    // The toolbar window's painter makes the layout, with the button's
    // screen tip when it has one.
    TdxBarCustomHintViewInfo* CreateHintViewInfo(const std::wstring& hint, const std::wstring& shortCut) override;

private:
    TdxBarAccessibilityHelperHolder accessibilityHelper_;
    void ScreenTipFreed(TObject* sender);

    bool enabled_ = true;
    std::unique_ptr<TBitmap> glyph_;
    std::wstring hint_;
    std::wstring keyTip_;
    std::unique_ptr<TcxFreeNotificator> screenTipWatcher_;
    TRect rect_{};
    TdxScreenTip* screenTip_ = nullptr;
    std::uint32_t state_ = dxCaptionButtonNormal;
    TNotifyEvent onClick_;
    TdxBarCaptionButtons* mergedFrom_ = nullptr;
};

// The caption buttons of a bar; the bar is the collection's owner.
class TdxBarCaptionButtons : public TcxOwnedInterfacedCollection {
    AE_CLASS(TdxBarCaptionButtons, TcxOwnedInterfacedCollection)
public:
    // --- Accessibility: the helper, made on the first request from
    // GetAccessibilityHelperClass and released with this object (the
    // classes' bodies are in ui/bars/access) ---
    IdxBarAccessibilityHelper* IAccessibilityHelper() {
        return accessibilityHelper_.Get(GetAccessibilityHelperClass(), this);
    }
    virtual TClass GetAccessibilityHelperClass();
    // bar may be nil (a collection of no bar: no toolbar window, no change
    // reports).
    explicit TdxBarCaptionButtons(TdxBar* bar);

    TdxBar* Bar() const { return bar_; }
    TdxBarCaptionButton* Items(int index) const { return static_cast<TdxBarCaptionButton*>(TCollection::Items(index)); }
    TdxBarCaptionButton* operator[](int index) const { return Items(index); }
    // A new last button.
    TdxBarCaptionButton* Add();

    // The index of the first enabled button whose Rect holds point (window
    // coordinates); -1 when none does.
    int GetButtonAt(const TPoint& point) const;
    // Every enabled button becomes pressed (when pressed) or hot under
    // point or while keyboard navigation has it selected, and normal
    // elsewhere; disabled buttons stay disabled.
    void UpdateStates(const TPoint& point, bool pressed);
    // The union of the buttons' non-empty rectangles; empty when none has
    // one.
    void GetBounds(TRect& r) const;

    // --- Virtual operations, in their table order ---
    // A copy of each of buttons' buttons, in order, at the end.
    virtual void Merge(TdxBarCaptionButtons* buttons);
    // The copies taken from buttons (every copy when buttons is nil) go; the
    // bar's own buttons stay.
    virtual void Unmerge(TdxBarCaptionButtons* buttons);

protected:
    // Tells the bar (TdxBar::CaptionButtonsChanged).
    void Update(TCollectionItem* item) override;

private:
    static bool IsKeyboardSelection(TdxBarCaptionButton* button);
    TdxBarAccessibilityHelperHolder accessibilityHelper_;
    TdxBar* bar_;
};
