/*
 * Caption buttons of a bar and the collection the bar owns them through. UpdateStates turns a
 * mouse point into a normal, hot or pressed state for each enabled button, and GetHintText answers
 * from that state. Changes to the collection arrive at Update, which passes them on to the bar.
 * Merging copies another collection's buttons into this one and marks each copy with its source,
 * so that unmerging frees the copies and leaves the bar's own buttons.
 */
#include "ui/bars/manager/model/dxBarCaptionButtons.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/hints/dxScreenTip.h"

// ---------------------------------------------------------------------------
// TdxBarCaptionButton
// ---------------------------------------------------------------------------

TdxBarCaptionButton::TdxBarCaptionButton(TCollection* collection) : TcxInterfacedCollectionItem(collection) {
    // Drawing into the glyph or replacing its contents counts as a change of the item, so the bar
    // hears of it through the collection.
    glyph_.reset(dxBarCreateGlyphBitmap([this](TObject*) { Changed(false); }));
    screenTipWatcher_ = std::make_unique<TcxFreeNotificator>(nullptr);
    screenTipWatcher_->OnComponentFreed = [this](TObject* sender) { ScreenTipFreed(sender); };
}

TdxBarCaptionButton::~TdxBarCaptionButton() {
    // The manager's hint no longer points at the button.
    if (auto* buttons = dynamic_cast<TdxBarCaptionButtons*>(Collection()))
        if (TdxBar* bar = buttons->Bar(); bar && bar->BarManager()) bar->BarManager()->ForgetHintObject(this);
    // A screen tip that outlives the button no longer reports to it.
    if (screenTip_) screenTipWatcher_->RemoveSender(screenTip_);
    screenTipWatcher_.reset();
    glyph_.reset();
}

// The cast yields the address of the IdxBarHintClient part, which may differ from this; no
// reference is counted here.
bool TdxBarCaptionButton::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarHintClient::IID) {
        obj = static_cast<IdxBarHintClient*>(this);
        return true;
    }
    return TcxInterfacedCollectionItem::GetInterface(iid, obj);
}

void TdxBarCaptionButton::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxBarCaptionButton*>(source);
    if (!other) {
        TcxInterfacedCollectionItem::Assign(source);
        return;
    }
    // The setters keep what depends on the fields in step: SetEnabled resets the state,
    // SetScreenTip moves the free notification. The source's hot or pressed state and its merge
    // mark are not copied.
    SetEnabled(other->enabled_);
    SetGlyph(other->glyph_.get());
    SetHint(other->hint_);
    SetKeyTip(other->keyTip_);
    SetRect(other->rect_);
    SetScreenTip(other->screenTip_);
    SetOnClick(other->onClick_);
}

// Also discards a hot or pressed state. UpdateStates skips disabled buttons, so the disabled look
// lasts until this is called with True.
void TdxBarCaptionButton::SetEnabled(bool value) {
    enabled_ = value;
    SetState(value ? dxCaptionButtonNormal : dxCaptionButtonDisabled);
}

void TdxBarCaptionButton::SetScreenTip(TdxScreenTip* value) {
    // The early return keeps one registration for each screen tip; nil just ends the old one.
    if (screenTip_ == value) return;
    if (screenTip_) screenTipWatcher_->RemoveSender(screenTip_);
    screenTip_ = value;
    if (screenTip_) screenTipWatcher_->AddSender(screenTip_);
}

void TdxBarCaptionButton::ScreenTipFreed(TObject* sender) {
    if (sender == screenTip_) screenTip_ = nullptr;
}

void TdxBarCaptionButton::SetOnClick(TNotifyEvent value) {
    onClick_ = std::move(value);
    Changed(true);
}

void TdxBarCaptionButton::Click() {
    // The handler may free the button (with its bar).
    CallHandlerCopy(onClick_, this);
}

void TdxBarCaptionButton::Merge(TdxBarCaptionButton* button) {
    Assign(button);
    // The mark is the collection copied from directly, even when the button there is itself a
    // merged copy.
    mergedFrom_ = dynamic_cast<TdxBarCaptionButtons*>(button->Collection());
}

void TdxBarCaptionButton::Unmerge(TdxBarCaptionButtons* buttons) {
    // An own button has no mark and stays. Nil frees a copy from whichever source; after Free the
    // object is gone, so nothing may follow.
    if (mergedFrom_ && (!buttons || buttons == mergedFrom_)) Free();
}

bool TdxBarCaptionButton::GetHintText(bool& flag, std::wstring& text, std::wstring& shortCut) {
    flag = false;
    text.clear();
    shortCut.clear();
    // A pressed, normal or disabled button gives no hint, and the outputs are already cleared by
    // then.
    if (state_ != dxCaptionButtonHot) return false;
    text = hint_;
    return true;
}

// ---------------------------------------------------------------------------
// TdxBarCaptionButtons
// ---------------------------------------------------------------------------

TdxBarCaptionButtons::TdxBarCaptionButtons(TdxBar* bar)
    : TcxOwnedInterfacedCollection(bar, TdxBarCaptionButton::StaticClass()), bar_(bar) {}

TdxBarCaptionButton* TdxBarCaptionButtons::Add() {
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    return static_cast<TdxBarCaptionButton*>(TCollection::Add());
}

int TdxBarCaptionButtons::GetButtonAt(const TPoint& point) const {
    for (int i = 0; i < Count(); ++i) {
        TdxBarCaptionButton* button = Items(i);
        // PtInRect leaves out the right and bottom edges: with buttons at x 0 to 20 and 20 to 40,
        // x = 20 gives index 1. Where rectangles overlap, the lower index wins.
        if (button->Enabled() && PtInRect(&button->Rect(), point)) return i;
    }
    return -1;
}

bool TdxBarCaptionButtons::IsKeyboardSelection(TdxBarCaptionButton* button) {
    IdxBarAccessibilityHelper* helper = button->IAccessibilityHelper();
    return helper && helper->IsCurrentSelection();
}

void TdxBarCaptionButtons::UpdateStates(const TPoint& point, bool pressed) {
    // A button may change the collection from its hint (user code): the
    // count is read again at every step.
    for (int i = 0; i < Count(); ++i) {
        TdxBarCaptionButton* button = Items(i);
        if (!button->Enabled()) continue;
        // A button reached by keyboard looks hot wherever the mouse is.
        if (!PtInRect(&button->Rect(), point) && !IsKeyboardSelection(button))
            button->SetState(dxCaptionButtonNormal);
        else
            button->SetState(pressed ? dxCaptionButtonPressed : dxCaptionButtonHot);
    }
}

void TdxBarCaptionButtons::GetBounds(TRect& r) const {
    // UnionRect leaves empty rectangles out.
    r = TRect{};
    // Buttons at (10,0,30,20) and (30,0,50,20) give (10,0,50,20); without buttons the result stays
    // empty.
    for (int i = 0; i < Count(); ++i) UnionRect(&r, &r, &Items(i)->Rect());
}

void TdxBarCaptionButtons::Merge(TdxBarCaptionButtons* buttons) {
    // The bracket holds notifications back, so merging three buttons updates the bar once, at the
    // end.
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    for (int i = 0; i < buttons->Count(); ++i) Add()->Merge(buttons->Items(i));
}

void TdxBarCaptionButtons::Unmerge(TdxBarCaptionButtons* buttons) {
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    // Backwards, because a freed item leaves the collection and shifts the later ones down.
    for (int i = Count() - 1; i >= 0; --i) Items(i)->Unmerge(buttons);
}

void TdxBarCaptionButtons::Update(TCollectionItem* item) {
    TcxOwnedInterfacedCollection::Update(item);
    // A bar being destroyed is not asked to react to its buttons going away.
    if (bar_ && !(bar_->ComponentState() & csDestroying)) bar_->CaptionButtonsChanged();
}

void TdxBarCaptionButton::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    TcxInterfacedCollectionItem::DefinePublishedProperties(filer);
    DefineBool(filer, L"Enabled", enabled_, !enabled_, [this](bool v) { SetEnabled(v); });
    filer.DefineObjectProperty(L"Glyph", glyph_.get());
    DefineString(filer, L"Hint", hint_, !hint_.empty(), [this](const std::wstring& v) { SetHint(v); });
    DefineString(filer, L"KeyTip", keyTip_, !keyTip_.empty(), [this](const std::wstring& v) { SetKeyTip(v); });
    DefineReference<TdxScreenTip>(filer, L"ScreenTip", screenTip_, [this](TdxScreenTip* v) { SetScreenTip(v); });
}
