/*
 * Keeps a row of button components and mirrors it into a system toolbar window. The bar's list of
 * buttons is the master copy, and a button's place in it, plus one, is its command id in the
 * window. A changed caption, image or enabled state patches one window item through UpdateButton,
 * while adding or removing a button, or a change of images, empties and refills the window. Clicks
 * and tooltip requests return through Dispatch, which turns the id back into a button. Bar and
 * button hold plain pointers to each other, dropped by the setters, the destructors and the free
 * notifications.
 */
#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/graphics/imglist.h"

#include <commctrl.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// TToolButton
// ---------------------------------------------------------------------------

// Puts the action's caption, hint, image and enabled state into the button.
class TToolButton::TLink : public TActionLink {
public:
    explicit TLink(TToolButton* button) : TActionLink(button), button_(button) {}
    void SetCaption(const std::wstring& value) override {
        // The link test decides whether a later change of the action reaches the button; SetAction
        // copies the first values without it.
        if (IsCaptionLinked()) button_->SetCaption(value);
    }
    void SetHint(const std::wstring& value) override {
        if (IsHintLinked()) button_->SetHint(value);
    }
    void SetImageIndex(int value) override {
        if (IsImageIndexLinked()) button_->SetImageIndex(value);
    }
    void SetEnabled(bool value) override {
        if (IsEnabledLinked()) button_->SetEnabled(value);
    }

private:
    TToolButton* button_;
};

TToolButton::TToolButton(TComponent* owner) : TComponent(owner) {}

TToolButton::~TToolButton() {
    // Both calls run while the members are alive: the second takes the button out of the bar's
    // list and refills the bar's window without it.
    SetAction(nullptr);
    SetToolBar(nullptr);
}

void TToolButton::SetToolBar(TToolBar* value) {
    if (toolBar_ == value) return;
    // The old bar lets go before the new one takes over, so a button is never listed in two bars.
    if (toolBar_) toolBar_->RemoveButton(this);
    toolBar_ = value;
    if (toolBar_) toolBar_->AddButton(this);
}

void TToolButton::SetCaption(const std::wstring& value) {
    if (caption_ == value) return;
    caption_ = value;
    Changed();
}

// The window needs no update: ShowButtonHint reads the hint from the button when a tooltip asks
// for it.
void TToolButton::SetHint(const std::wstring& value) { hint_ = value; }

void TToolButton::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    Changed();
}

void TToolButton::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Changed();
}

TBasicAction* TToolButton::Action() const { return link_ ? link_->Action() : nullptr; }

void TToolButton::SetAction(TBasicAction* value) {
    if (Action() == value) return;
    // Action() reads through the link, so the old action must be released before the link is
    // dropped or pointed elsewhere.
    if (Action()) Action()->RemoveFreeNotification(this);
    if (!value) {
        link_.reset();
        return;
    }
    if (!link_) link_ = std::make_unique<TLink>(this);
    link_->SetAction(value);
    value->FreeNotification(this);
    // The fields are written directly, so the window is updated once by Changed() and not by each
    // setter in turn.
    if (auto* action = dynamic_cast<TCustomAction*>(value)) {
        caption_ = action->Caption();
        hint_ = action->Hint();
        imageIndex_ = action->ImageIndex();
        enabled_ = action->Enabled();
        Changed();
    }
}

void TToolButton::Click() {
    if (!enabled_) return;
    // An assigned OnClick replaces the action: the link executes only when there is no handler.
    if (OnClick)
        OnClick(this);
    else if (link_)
        link_->Execute(this);
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // SetAction(nullptr) would also call RemoveFreeNotification on the action that is going away,
    // so just the link is dropped.
    if (link_ && component == link_->Action()) link_.reset();
    if (component == toolBar_) toolBar_ = nullptr;
}

void TToolButton::Changed() {
    if (toolBar_) toolBar_->UpdateButton(this);
}

// ---------------------------------------------------------------------------
// TToolBar
// ---------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner), imageChangeLink_(std::make_unique<TChangeLink>()) {
    imageChangeLink_->OnChange = [this](TObject*) { RebuildButtons(); };
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
    SetAutoSize(true);
}

TToolBar::~TToolBar() {
    // The buttons may outlive the bar. Their pointers are cleared directly, because
    // SetToolBar(nullptr) would erase from buttons_ during this loop.
    for (TToolButton* b : buttons_) {
        b->toolBar_ = nullptr;
        b->RemoveFreeNotification(this);
    }
    buttons_.clear();
    if (images_) images_->UnRegisterChanges(imageChangeLink_.get());
}

// Gives null outside the row, so callers may pass an unchecked index: command id 0 becomes index
// -1 and finds no button.
TToolButton* TToolBar::Buttons(int index) const {
    return index >= 0 && index < ButtonCount() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

void TToolBar::SetImages(TCustomImageList* value) {
    if (images_ == value) return;
    if (images_) {
        images_->UnRegisterChanges(imageChangeLink_.get());
        images_->RemoveFreeNotification(this);
    }
    images_ = value;
    if (images_) {
        images_->RegisterChanges(imageChangeLink_.get());
        images_->FreeNotification(this);
    }
    if (HandleAllocated()) RecreateWnd();
}

void TToolBar::SetFlat(bool value) {
    if (flat_ == value) return;
    flat_ = value;
    if (HandleAllocated()) RecreateWnd();
}

void TToolBar::SetEdgeBorders(TEdgeBorders value) {
    if (edgeBorders_ == value) return;
    edgeBorders_ = value;
    if (HandleAllocated()) RecreateWnd();
}

void TToolBar::SetShowCaptions(bool value) {
    if (showCaptions_ == value) return;
    showCaptions_ = value;
    if (HandleAllocated()) RecreateWnd();
}

TRect TToolBar::ButtonRect(int index) {
    RECT r{};
    // TB_GETITEMRECT takes the place in the row counted from 0, not the command id. A bad index
    // leaves the rectangle zeroed.
    if (Buttons(index)) SendMessageW(Handle(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return TRect{r.left, r.top, r.right, r.bottom};
}

void TToolBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, TOOLBARCLASSNAMEW);
    // The class library places and sizes the bar; the system draws no
    // divider of its own.
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_TOOLTIPS;
    if (flat_) params.Style |= TBSTYLE_FLAT;
    if (!showCaptions_) params.Style |= TBSTYLE_LIST;
}

void TToolBar::CreateWnd() {
    TWinControl::CreateWnd();
    // The system toolbar must know the structure size before the first button is added, so this
    // comes ahead of RebuildButtons.
    SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    RebuildButtons();
}

// Deletes the item at place 0 until none is left, then adds the row anew so that the ids match the
// places again: when the first of three buttons goes, ids 2 and 3 become 1 and 2.
void TToolBar::RebuildButtons() {
    if (!HandleAllocated()) return;
    HWND window = Handle();
    while (SendMessageW(window, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(window, TB_DELETEBUTTON, 0, 0);
    SendMessageW(window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
    if (images_) SendMessageW(window, TB_SETBITMAPSIZE, 0, MAKELPARAM(images_->Width(), images_->Height()));
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        TToolButton* b = buttons_[i];
        TBBUTTON button{};
        button.iBitmap = b->ImageIndex() >= 0 ? b->ImageIndex() : I_IMAGENONE;
        button.idCommand = static_cast<int>(i) + 1;
        button.fsState = b->Enabled() ? TBSTATE_ENABLED : 0;
        button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
        if (showCaptions_) button.iString = reinterpret_cast<INT_PTR>(b->Caption().c_str());
        SendMessageW(window, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
    SendMessageW(window, TB_AUTOSIZE, 0, 0);
    // New images or captions can change the button size, so the bar is measured after the row is
    // complete.
    AdjustSize();
}

void TToolBar::UpdateButton(TToolButton* button) {
    if (!HandleAllocated()) return;
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    // Must match the numbering in RebuildButtons, since the message finds the button by id: the
    // second button has index 1 and id 2.
    int id = static_cast<int>(it - buttons_.begin()) + 1;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE | TBIF_STATE;
    info.iImage = button->ImageIndex() >= 0 ? button->ImageIndex() : I_IMAGENONE;
    info.fsState = button->Enabled() ? TBSTATE_ENABLED : 0;
    // A local copy gives pszText the writable buffer its type asks for, and it lives until the
    // message returns.
    std::wstring caption = button->Caption();
    if (showCaptions_) {
        info.dwMask |= TBIF_TEXT;
        info.pszText = caption.data();
    }
    SendMessageW(Handle(), TB_SETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
}

void TToolBar::AddButton(TToolButton* button) {
    buttons_.push_back(button);
    button->FreeNotification(this);
    RebuildButtons();
}

void TToolBar::RemoveButton(TToolButton* button) {
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    buttons_.erase(it);
    button->RemoveFreeNotification(this);
    RebuildButtons();
}

void TToolBar::AdjustSize() {
    if (!AutoSize() || !HandleAllocated() || (ComponentState() & csLoading)) return;
    // As tall as a button, plus the edges the bar draws.
    DWORD size = static_cast<DWORD>(SendMessageW(Handle(), TB_GETBUTTONSIZE, 0, 0));
    int height = HIWORD(size);
    // A button 22 pixels high with both edges gives a bar of 26. The width used for a left or
    // right bar gets no such addition.
    if (edgeBorders_ & ebTop) height += 2;
    if (edgeBorders_ & ebBottom) height += 2;
    if (Align() == alLeft || Align() == alRight)
        SetWidth(LOWORD(size));
    else
        SetHeight(height);
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation != opRemove) return;
    // The pointer is cleared directly, as SetImages would call back into the list being destroyed.
    // The rebuild then hands the window a null list.
    if (component == images_) {
        images_ = nullptr;
        RebuildButtons();
    }
    if (auto* b = dynamic_cast<TToolButton*>(component)) {
        auto it = std::find(buttons_.begin(), buttons_.end(), b);
        if (it != buttons_.end()) {
            buttons_.erase(it);
            RebuildButtons();
        }
    }
}

void TToolBar::ShowButtonHint(NMTBGETINFOTIPW& tip) {
    // The system's tooltip asks for a button's text: the short part of its
    // hint, while hints show.
    TToolButton* b = Buttons(tip.iItem - 1);
    if (!b || !tip.pszText || tip.cchTextMax <= 0 || !ShowHint() || !Application->ShowHint()) return;
    std::wstring text = GetShortHint(b->Hint());
    // Leaves room for the terminator: with a buffer of 80 characters at most 79 are copied. The
    // check for cchTextMax above keeps the subtraction from wrapping below zero.
    text.resize(std::min(text.size(), static_cast<std::size_t>(tip.cchTextMax) - 1));
    std::copy(text.begin(), text.end(), tip.pszText);
    tip.pszText[text.size()] = L'\0';
}

void TToolBar::Dispatch(TMessage& message) {
    if (message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(message.LParam)->code == TBN_GETINFOTIPW) {
        ShowButtonHint(*reinterpret_cast<NMTBGETINFOTIPW*>(message.LParam));
        return;
    }
    // The message ends here even when the id matches no button.
    if (message.Msg == CN_COMMAND) {
        // A button's click: its command is its place in the row plus one.
        if (TToolButton* b = Buttons(static_cast<int>(LOWORD(message.WParam)) - 1)) b->Click();
        return;
    }
    TWinControl::Dispatch(message);
}
