// The state-indicator, keyboard-state and container panel styles, and the
// container control.
#include "ui/barsext/statusbar/dxStatusBar.h"

#include "ui/barsext/statusbar/dxStatusBarPainters.h"

#include "platform/controls/extctrls.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// IndicatorTypeNames and IndicatorBitmapNames are both indexed by the indicator type, so entry i
// of one belongs to entry i of the other: index 1 is sitYellow and DXSTATUSBAR_YELLOW. A new type
// needs an entry at the same position in both. These names are also what the stream holds, so
// renaming one makes stored forms unreadable.
const wchar_t* const IndicatorTypeNames[] = {L"sitOff", L"sitYellow", L"sitBlue", L"sitGreen",
                                             L"sitRed", L"sitTeal",   L"sitPurple"};
const wchar_t* const IndicatorBitmapNames[] = {L"DXSTATUSBAR_GRAY",  L"DXSTATUSBAR_YELLOW", L"DXSTATUSBAR_BLUE",
                                               L"DXSTATUSBAR_GREEN", L"DXSTATUSBAR_RED",    L"DXSTATUSBAR_TEAL",
                                               L"DXSTATUSBAR_PURPLE"};
// In the order of the bits that KeyboardStateBit gives for states 0 to 3, because ReadSet and
// WriteSet translate the set through this table.
const wchar_t* const KeyboardStateNames[] = {L"dxksCapsLock", L"dxksNumLock", L"dxksScrollLock", L"dxksInsert"};

// In milliseconds, so a key's new state shows on the bar about a tenth of a second late at worst
// while the message loop runs.
constexpr unsigned KeyboardStateInterval = 100;

// The low byte of the thread's state of a key: bit 0 its toggle, bit 7
// whether it is down.
int KeyStateByte(int code) { return GetKeyState(code) & 0xFF; }

}  // namespace

// ---------------------------------------------------------------------------
// TdxStatusBarStateIndicatorItem
// ---------------------------------------------------------------------------

// The lamp is loaded before the item joins its collection, whose change
// report already lays the bar out with it.
TdxStatusBarStateIndicatorItem::TdxStatusBarStateIndicatorItem(TCollection* collection)
    : TCollectionItem(nullptr), indicatorBitmap_(std::make_unique<TBitmap>()) {
    LoadBitmap();
    SetCollection(collection);
}

// Leaving the collection in the destructor's body happens while the lamp's bitmap still exists.
// Members are destroyed only after the body, and the collection's report may measure the lamps
// again.
TdxStatusBarStateIndicatorItem::~TdxStatusBarStateIndicatorItem() { SetCollection(nullptr); }

// Refills the one bitmap object the item keeps for its whole life. The type indexes the table
// unchecked, so it must be one of the seven listed there.
void TdxStatusBarStateIndicatorItem::LoadBitmap() {
    indicatorBitmap_->LoadFromResourceName(MainInstance(), IndicatorBitmapNames[indicatorType_]);
}

void TdxStatusBarStateIndicatorItem::SetIndicatorType(TdxStatusBarStateIndicatorType value) {
    if (indicatorType_ == value) return;
    indicatorType_ = value;
    // The bitmap has to be loaded before the report, because the layout that follows takes the
    // lamp's width from it.
    LoadBitmap();
    Changed(false);
}

void TdxStatusBarStateIndicatorItem::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    Changed(false);
}

// Copies through the setters, so a differing type also reloads the bitmap, and equal values report
// nothing. A source of another class is left to the base.
void TdxStatusBarStateIndicatorItem::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxStatusBarStateIndicatorItem*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    SetIndicatorType(other->IndicatorType());
    SetVisible(other->Visible());
}

void TdxStatusBarStateIndicatorItem::DefinePublishedProperties(TFiler& filer) {
    TCollectionItem::DefinePublishedProperties(filer);
    // Both properties are written only when they differ from a new item's values, sitOff and
    // visible. Those defaults and the conditions here must stay in step, or a value left out would
    // read back as another.
    filer.DefineProperty(
        L"IndicatorType",
        [this](TReader& r) { SetIndicatorType(static_cast<TdxStatusBarStateIndicatorType>(r.ReadEnum(IndicatorTypeNames))); },
        [this](TWriter& w) { w.WriteEnum(indicatorType_, IndicatorTypeNames); }, indicatorType_ != sitOff);
    filer.DefineProperty(
        L"Visible", [this](TReader& r) { SetVisible(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(visible_); }, !visible_);
}

// The item that changed is ignored: one lamp shown, hidden or resized moves those after it and
// alters the panel's width, so the style reports as a whole.
void TdxStatusBarStateIndicators::Update(TCollectionItem*) {
    if (TdxStatusBarStateIndicatorPanelStyle* style = OwnerOf()) style->Changed();
}

// ---------------------------------------------------------------------------
// TdxStatusBarStateIndicatorPanelStyle
// ---------------------------------------------------------------------------

TdxStatusBarStateIndicatorPanelStyle::TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* owner)
    : TdxStatusBarPanelStyle(owner), indicators_(std::make_unique<TdxStatusBarStateIndicators>(this)) {}

TdxStatusBarStateIndicatorPanelStyle::~TdxStatusBarStateIndicatorPanelStyle() {
    // The lamps leave without reporting to a style that is going.
    TdxStatusBarStateIndicators* indicators = indicators_.get();
    // No EndUpdate follows, since that would deliver the very report being held back. The
    // collection itself is freed afterwards, with the members.
    indicators->BeginUpdate();
    indicators->Clear();
}

void TdxStatusBarStateIndicatorPanelStyle::SetSpacing(int value) {
    if (spacing_ == value) return;
    spacing_ = value;
    Changed();
}

void TdxStatusBarStateIndicatorPanelStyle::DefinePublishedProperties(TFiler& filer) {
    TdxStatusBarPanelStyle::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"Indicators", indicators_.get());
    // The 4 is the same default that RestoreDefaults sets; change both together.
    filer.DefineProperty(
        L"Spacing", [this](TReader& r) { SetSpacing(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(spacing_); }, spacing_ != 4);
}

void TdxStatusBarStateIndicatorPanelStyle::DoAssign(TdxStatusBarPanelStyle* source) {
    TdxStatusBarPanelStyle::DoAssign(source);
    if (auto* other = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(source)) {
        SetSpacing(other->Spacing());
        SetIndicators(other->Indicators());
    }
}

// DrawContent and GetDefaultWidth both ask here, so a lamp that is hidden or has an empty bitmap
// is neither drawn nor given room.
bool TdxStatusBarStateIndicatorPanelStyle::IsShown(TdxStatusBarStateIndicatorItem* item) {
    return item->Visible() && !item->IndicatorBitmap()->Empty();
}

void TdxStatusBarStateIndicatorPanelStyle::DrawContent(TcxCanvas* canvas, TRect rect,
                                                       TdxStatusBarPainterClass painter) {
    TdxStatusBarPanelStyle::DrawContent(canvas, rect, painter);
    // Lamps run from left to right with the spacing before the first and after each one. With a
    // spacing of 4, two lamps 16 by 16 and a rect from 0 to 20 in height, they are drawn at x 4
    // and 24, y 10 - 8 = 2. A lamp not shown leaves no gap.
    int x = rect.left + spacing_;
    for (int i = 0; i < indicators_->Count(); ++i) {
        TdxStatusBarStateIndicatorItem* item = indicators_->Items(i);
        if (!IsShown(item)) continue;
        TBitmap* bitmap = item->IndicatorBitmap();
        canvas->DrawGraphic(x, (rect.top + rect.bottom) / 2 - bitmap->Height() / 2, bitmap);
        x += bitmap->Width() + spacing_;
    }
}

// Adds up the same steps DrawContent takes: two lamps of 16 with a spacing of 4 give 4 + 20 + 20 =
// 44, plus the painter's margins when there is a bar. An empty collection gets a fixed 20, while
// lamps that are all hidden leave just one spacing and the margins.
int TdxStatusBarStateIndicatorPanelStyle::GetDefaultWidth() {
    if (indicators_->Count() == 0) return 20;
    int width = spacing_;
    for (int i = 0; i < indicators_->Count(); ++i) {
        TdxStatusBarStateIndicatorItem* item = indicators_->Items(i);
        if (IsShown(item)) width += item->IndicatorBitmap()->Width() + spacing_;
    }
    TdxCustomStatusBar* bar = StatusBar();
    if (bar) {
        TdxStatusBarPainterClass painter = bar->Painter();
        const TRect margins = painter->GetContentMargins(bar, painter->GetPanelBevel(Owner()) != dxpbNone);
        width += margins.left + margins.right;
    }
    return width;
}

// Sets the field directly, so nothing is reported from here, and leaves the lamps in the
// collection as they are.
void TdxStatusBarStateIndicatorPanelStyle::RestoreDefaults() {
    spacing_ = 4;
    TdxStatusBarPanelStyle::RestoreDefaults();
}

// ---------------------------------------------------------------------------
// TdxStatusBarKeyStateAppearance
// ---------------------------------------------------------------------------

TdxStatusBarKeyStateAppearance::TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState id, int code,
                                                               TColor activeFontColor,
                                                               const std::wstring& activeCaption,
                                                               TColor inactiveFontColor,
                                                               const std::wstring& inactiveCaption,
                                                               std::function<void()> onChange)
    : id_(id),
      code_(code),
      activeFontColor_(activeFontColor),
      inactiveFontColor_(inactiveFontColor),
      activeCaption_(activeCaption),
      inactiveCaption_(inactiveCaption),
      onChange_(std::move(onChange)) {}

// The callback is how an appearance reaches its style, which it does not know otherwise. An empty
// one is allowed and makes changes silent.
void TdxStatusBarKeyStateAppearance::Changed() {
    if (onChange_) onChange_();
}

// Unlike the style's setters, the four setters here do not compare with the old value, so each
// call reports, and Assign reports four times even when nothing differs.
void TdxStatusBarKeyStateAppearance::SetActiveFontColor(TColor value) {
    activeFontColor_ = value;
    Changed();
}

void TdxStatusBarKeyStateAppearance::SetInactiveFontColor(TColor value) {
    inactiveFontColor_ = value;
    Changed();
}

void TdxStatusBarKeyStateAppearance::SetActiveCaption(const std::wstring& value) {
    activeCaption_ = value;
    Changed();
}

void TdxStatusBarKeyStateAppearance::SetInactiveCaption(const std::wstring& value) {
    inactiveCaption_ = value;
    Changed();
}

// Takes the wider of the two captions, so a cell keeps its width when its key toggles: captions of
// 24 and 20 give 28 either way. The text is measured in the canvas's current font, so the caller
// must set the style's font first, as DrawContent and GetDefaultWidth do.
int TdxStatusBarKeyStateAppearance::GetCellTextWidth(TcxCanvas* canvas) const {
    return std::max(canvas->GetTextWidth(activeCaption_), canvas->GetTextWidth(inactiveCaption_)) + 4;
}

// Copies the colours and captions only. The id, the key code and the callback stay with the
// target, which still belongs to its own key and style.
void TdxStatusBarKeyStateAppearance::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxStatusBarKeyStateAppearance*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    SetActiveFontColor(other->ActiveFontColor());
    SetInactiveFontColor(other->InactiveFontColor());
    SetActiveCaption(other->ActiveCaption());
    SetInactiveCaption(other->InactiveCaption());
}

void TdxStatusBarKeyStateAppearance::DefinePublishedProperties(TFiler& filer) {
    TPersistent::DefinePublishedProperties(filer);
    // The captions are written unconditionally, since the initial ones differ from key to key and
    // the appearance does not remember them.
    filer.DefineProperty(
        L"ActiveCaption", [this](TReader& r) { SetActiveCaption(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(activeCaption_); }, true);
    filer.DefineProperty(
        L"ActiveFontColor", [this](TReader& r) { SetActiveFontColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(activeFontColor_)); },
        activeFontColor_ != clWindowText);
    filer.DefineProperty(
        L"InactiveCaption", [this](TReader& r) { SetInactiveCaption(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(inactiveCaption_); }, true);
    filer.DefineProperty(
        L"InactiveFontColor", [this](TReader& r) { SetInactiveFontColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(inactiveFontColor_)); },
        inactiveFontColor_ != clBtnShadow);
}

// ---------------------------------------------------------------------------
// TdxStatusBarKeyboardStateNotifier
// ---------------------------------------------------------------------------

TdxStatusBarKeyboardStateNotifier::TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* statusBar)
    : statusBar_(statusBar), timer_(new TTimer(nullptr)) {
    timer_->SetInterval(KeyboardStateInterval);
    // The handler captures this, so the timer must not outlive the notifier.
    timer_->OnTimer = [this](TObject*) { TimerTick(); };
}

TdxStatusBarKeyboardStateNotifier::~TdxStatusBarKeyboardStateNotifier() = default;

// Removing the key first keeps at most one entry for a code. The state is read at once, so the
// first tick reports only what changed since the key was added.
void TdxStatusBarKeyboardStateNotifier::AddKey(int code) {
    RemoveKey(code);
    keys_.push_back({code, KeyStateByte(code)});
}

// Erasing one match is enough, as AddKey lets no code in twice. A code that is not watched is
// ignored.
void TdxStatusBarKeyboardStateNotifier::RemoveKey(int code) {
    auto it = std::find_if(keys_.begin(), keys_.end(),
                           [code](const TdxStatusBarKeyboardStateWatchedKey& key) { return key.KeyCode == code; });
    if (it != keys_.end()) keys_.erase(it);
}

// Compares the whole low byte, so holding a key down counts as a change as well as its toggle:
// pressing a lock key may go from 0x00 to 0x81 and, on release, to 0x01. The loop runs on after
// the first change to store every new state, otherwise the next tick would report the rest again.
// However many keys changed, the bar is updated once per tick.
void TdxStatusBarKeyboardStateNotifier::TimerTick() {
    bool changed = false;
    for (TdxStatusBarKeyboardStateWatchedKey& key : keys_) {
        const int state = KeyStateByte(key.KeyCode);
        if (state == key.KeyState) continue;
        key.KeyState = state;
        changed = true;
    }
    if (changed && statusBar_) statusBar_->UpdatePanels();
}

// ---------------------------------------------------------------------------
// TdxStatusBarKeyboardStatePanelStyle
// ---------------------------------------------------------------------------

TdxStatusBarKeyboardStatePanelStyle::TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* owner)
    : TdxStatusBarPanelStyle(owner) {
    const auto changed = [this] { Changed(); };
    // The font's colour is copied here as the starting active colour of all four appearances.
    const TColor active = Font()->Color();
    appearances_[dxksCapsLock] = std::make_unique<TdxStatusBarKeyStateAppearance>(
        dxksCapsLock, VK_CAPITAL, active, L"CAPS", clBtnShadow, L"CAPS", changed);
    appearances_[dxksNumLock] = std::make_unique<TdxStatusBarKeyStateAppearance>(
        dxksNumLock, VK_NUMLOCK, active, L"NUM", clBtnShadow, L"NUM", changed);
    appearances_[dxksScrollLock] = std::make_unique<TdxStatusBarKeyStateAppearance>(
        dxksScrollLock, VK_SCROLL, active, L"SCRL", clBtnShadow, L"SCRL", changed);
    // The lock keys keep one caption and differ in colour, but Insert changes its text too: toggle
    // on shows OVR, toggle off INS.
    appearances_[dxksInsert] = std::make_unique<TdxStatusBarKeyStateAppearance>(
        dxksInsert, VK_INSERT, active, L"OVR", clBtnShadow, L"INS", changed);
    keyboardStates_ = AllKeyboardStates;
    // The notifier keeps the bar known at this moment. It may be null, in which case the ticks
    // still track the keys but update nothing.
    notifier_ = std::make_unique<TdxStatusBarKeyboardStateNotifier>(StatusBar());
    // All four keys are watched whether or not their cells are shown, so SetKeyboardStates has no
    // need to touch the notifier.
    for (const auto& appearance : appearances_) notifier_->AddKey(appearance->Code());
}

TdxStatusBarKeyboardStatePanelStyle::~TdxStatusBarKeyboardStatePanelStyle() {
    // The keys are taken out while the appearances still exist, because their codes are read from
    // them. The notifier, and the ticks with it, goes before the appearances do.
    for (int i = 3; i >= 0; --i) notifier_->RemoveKey(appearances_[i]->Code());
    notifier_.reset();
    for (auto& appearance : appearances_) appearance.reset();
}

// FullRect changes the panel's bevel as well as its cells. A style's
// Changed has no argument to widen: it reaches the panel's StyleChanged, and
// any panel's change re-lays out and repaints the whole bar.
// The panel's change lays out and repaints the whole row (the panels'
// collection answers any change so), which a change of every panel would
// do no differently: the cells then cover the panel's border or leave it.
void TdxStatusBarKeyboardStatePanelStyle::SetFullRect(bool value) {
    if (fullRect_ == value) return;
    fullRect_ = value;
    Changed();
}

void TdxStatusBarKeyboardStatePanelStyle::SetKeyboardStates(TdxStatusBarKeyboardStates value) {
    // Bits beyond the four states are dropped before the comparison, so a value that differs only
    // in those is no change, and a set of zero really means no cells.
    value &= AllKeyboardStates;
    if (keyboardStates_ == value) return;
    keyboardStates_ = value;
    Changed();
}

// The toggle is bit 0 of the low byte; bit 7 is set while the key is held
// down, which leaves the toggle as it is.
bool TdxStatusBarKeyboardStatePanelStyle::IsKeyActive(TdxStatusBarKeyStateAppearance* appearance) {
    TdxCustomStatusBar* bar = StatusBar();
    // In the designer every cell shows as inactive, whatever the keyboard of the person designing
    // says.
    if (bar && bar->IsDesigning()) return false;
    // 0x81 is a key held with its toggle on and counts as active; 0x80 is held with the toggle off
    // and does not.
    return (KeyStateByte(appearance->Code()) & 1) != 0;
}

void TdxStatusBarKeyboardStatePanelStyle::DefinePublishedProperties(TFiler& filer) {
    TdxStatusBarPanelStyle::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"CapsLockKeyAppearance", CapsLockKeyAppearance());
    filer.DefineProperty(
        L"FullRect", [this](TReader& r) { SetFullRect(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(fullRect_); }, fullRect_);
    filer.DefineObjectProperty(L"InsertKeyAppearance", InsertKeyAppearance());
    filer.DefineProperty(
        L"KeyboardStates", [this](TReader& r) { SetKeyboardStates(r.ReadSet(KeyboardStateNames)); },
        [this](TWriter& w) { w.WriteSet(keyboardStates_, KeyboardStateNames); },
        keyboardStates_ != AllKeyboardStates);
    filer.DefineObjectProperty(L"NumLockKeyAppearance", NumLockKeyAppearance());
    filer.DefineObjectProperty(L"ScrollLockKeyAppearance", ScrollLockKeyAppearance());
}

void TdxStatusBarKeyboardStatePanelStyle::DoAssign(TdxStatusBarPanelStyle* source) {
    TdxStatusBarPanelStyle::DoAssign(source);
    auto* other = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(source);
    if (!other) return;
    SetKeyboardStates(other->KeyboardStates());
    SetFullRect(other->FullRect());
    // Copied value by value into this style's own appearances, whose callbacks keep pointing here;
    // the objects are never shared between styles.
    for (int i = 0; i < 4; ++i) appearances_[i]->Assign(other->appearances_[i].get());
}

void TdxStatusBarKeyboardStatePanelStyle::DrawContent(TcxCanvas* canvas, TRect rect,
                                                      TdxStatusBarPainterClass painter) {
    TdxStatusBarPanelStyle::DrawContent(canvas, rect, painter);
    TdxCustomStatusBar* bar = StatusBar();
    // Must come before the cells are laid out, since GetCellTextWidth measures in this font.
    canvas->SetFont(Font());
    canvas->GetBrush()->SetStyle(bsClear);
    // The canvas is used by others after this call, so the brush goes back to solid on every way
    // out, an exception included.
    const TScopeGuard solidBrush([canvas] { canvas->GetBrush()->SetStyle(bsSolid); });
    // Without FullRect each cell draws a bevel of its own, so the margins asked for are those of a
    // bevelled panel. GetDefaultWidth asks the same way and must continue to, or the cells would
    // not fit the width.
    const TRect margins = painter->GetContentMargins(bar, !fullRect_);
    // The last cell shown, so that a separator's width is added only between cells: with just Caps
    // Lock and Scroll Lock in the set it is 2, and state 1 is skipped. An empty set leaves it at
    // -1 and nothing is drawn.
    int last = -1;
    for (int i = 0; i < 4; ++i)
        if (keyboardStates_ & KeyboardStateBit(static_cast<TdxStatusBarKeyboardState>(i))) last = i;
    int x = rect.left;
    for (int i = 0; i <= last; ++i) {
        if (!(keyboardStates_ & KeyboardStateBit(static_cast<TdxStatusBarKeyboardState>(i)))) continue;
        TdxStatusBarKeyStateAppearance* appearance = appearances_[i].get();
        const bool active = IsKeyActive(appearance);
        TColor color = active ? appearance->ActiveFontColor() : appearance->InactiveFontColor();
        // The painter adjusts the colour first and the style second, so the style has the last
        // word.
        painter->AdjustTextColor(bar, color, active);
        AdjustTextColor(color, active);
        TRect cell{x, rect.top, x + margins.left + margins.right + appearance->GetCellTextWidth(canvas), rect.bottom};
        // Kept before the border is drawn, as the painter is handed the cell itself. The next cell
        // then starts from the full width: margins of 2 and 2 with a text width of 28 make 32, and
        // with a separator of 2 the next cell begins 34 to the right.
        const int cellRight = cell.right;
        if (!fullRect_) painter->DrawPanelBorder(bar, Owner()->Bevel(), cell, canvas);
        canvas->GetFont()->SetColor(color);
        canvas->DrawText(active ? appearance->ActiveCaption() : appearance->InactiveCaption(), cell,
                         tfSingleLine | tfHCenter | tfVCenter, bar->Enabled());
        if (i < last) x = cellRight + painter->GetSeparatorWidth(bar);
    }
}

// Mirrors the layout in DrawContent: three cells of 32 with separators of 2 give 96 + 4 = 100.
// With no states or no bar to supply a painter it falls back to 50.
int TdxStatusBarKeyboardStatePanelStyle::GetDefaultWidth() {
    if (keyboardStates_ == 0) return 50;
    TdxCustomStatusBar* bar = StatusBar();
    if (!bar) return 50;
    TdxStatusBarPainterClass painter = bar->Painter();
    const TRect margins = painter->GetContentMargins(bar, !fullRect_);
    // Measured on the screen's canvas, which needs no window of the bar's.
    TcxScreenCanvas* canvas = cxScreenCanvas();
    // The screen canvas is shared, so its device handle is released on leaving, even if measuring
    // throws.
    const TScopeGuard freeHandle([canvas] { canvas->FreeHandle(); });
    canvas->SetFont(Font());
    int width = 0;
    int cells = 0;
    for (int i = 0; i < 4; ++i) {
        if (!(keyboardStates_ & KeyboardStateBit(static_cast<TdxStatusBarKeyboardState>(i)))) continue;
        width += appearances_[i]->GetCellTextWidth(canvas) + margins.left + margins.right;
        ++cells;
    }
    // At least one cell was counted, because an empty set returned above and the setter admits no
    // other bits, so the separator count is not negative.
    return width + (cells - 1) * painter->GetSeparatorWidth(bar);
}

void TdxStatusBarKeyboardStatePanelStyle::RestoreDefaults() {
    keyboardStates_ = AllKeyboardStates;
    TdxStatusBarPanelStyle::RestoreDefaults();
}

// ---------------------------------------------------------------------------
// TdxStatusBarContainerPanelStyle
// ---------------------------------------------------------------------------

TdxStatusBarContainerPanelStyle::TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* owner)
    : TdxStatusBarPanelStyle(owner) {
    CreateContainer();
}

// Goes through SetContainer so that the container's link back is cut first. The container is freed
// with the style unless the bar is settling.
TdxStatusBarContainerPanelStyle::~TdxStatusBarContainerPanelStyle() { SetContainer(nullptr); }

// True while the bar is being read, updated or destroyed, when the container's fate belongs to its
// owner or the stream rather than to the style. No bar at all counts the same.
bool TdxStatusBarContainerPanelStyle::BarSettling() {
    TdxCustomStatusBar* bar = StatusBar();
    return !bar || bar->HasState(csLoading | csReading | csDestroying | csUpdating);
}

void TdxStatusBarContainerPanelStyle::CreateContainer() {
    TdxCustomStatusBar* bar = StatusBar();
    // While the bar is being loaded no container is made: the stream names the one to use, and
    // Loaded attaches it.
    if (!bar || bar->HasState(csLoading | csReading | csUpdating)) return;
    auto* container = new TdxStatusBarContainerControl(bar->Owner());
    // A container that fails to be placed or named goes again.
    TScopeGuard freeContainer([container] { container->Free(); });
    if (bar->IsDesigning()) container->SetComponentState(csDesigning);
    // The container and the style point at each other, and both links are set before the container
    // gets its parent, so whatever the placing sets off finds them complete.
    container->SetStyle(this);
    container_ = container;
    container->SetParent(bar);
    if (bar->IsDesigning()) NameContainer();
    freeContainer.Dismiss();
    VisibilityChanged();
}

// Numbers start at the panel's ID and go up until one is free: for a bar named Bar1 and a panel
// with ID 2, Bar1Container2 is tried first, then Bar1Container3.
void TdxStatusBarContainerPanelStyle::NameContainer() {
    TdxCustomStatusBar* bar = StatusBar();
    for (int n = Owner()->ID();; ++n) {
        const std::wstring name = bar->Name() + L"Container" + std::to_wstring(n);
        try {
            container_->SetName(name);
            return;
        } catch (const EComponentError&) {
            // A name taken gives way to the next number; any other refusal
            // would refuse every number.
            TComponent* owner = container_->Owner();
            if (!owner || !owner->FindComponent(name)) throw;
        }
    }
}

// The bar's new layout leaves the container where it was, so the container
// hears of no new bounds: its children are aligned (or left) here.
void TdxStatusBarContainerPanelStyle::SetAlignControl(bool value) {
    if (alignControl_ == value) return;
    alignControl_ = value;
    Changed();
    if (container_) container_->AlignChildren();
}

void TdxStatusBarContainerPanelStyle::SetContainer(TdxStatusBarContainerControl* value) {
    if (container_ == value) return;
    TdxStatusBarContainerControl* old = container_;
    // Both links to the old container are cut before anything else. Freed with its style still
    // set, its destructor would reset the panel's style class, which would take this style away in
    // the middle of the call.
    container_ = nullptr;
    if (old) old->SetStyle(nullptr);
    if (value) {
        // The container left behind stays its owner's, out of sight.
        if (old) old->SetVisible(false);
        // A container attached to another style leaves it.
        if (TdxStatusBarContainerPanelStyle* previous = value->Style()) previous->container_ = nullptr;
        // The previous style lost its pointer just above, so a container belongs to one style at a
        // time.
        container_ = value;
        value->SetStyle(this);
    } else if (old && !BarSettling()) {
        // Freed only when nothing replaces it and the bar is at rest; a container swapped for
        // another is merely hidden.
        old->Free();
    }
    VisibilityChanged();
    // A container attached takes its place in the panel only when the bar
    // lays its panels out (BoundsChanged), which the style's change asks for.
    if (container_) Changed();
}

void TdxStatusBarContainerPanelStyle::DefinePublishedProperties(TFiler& filer) {
    TdxStatusBarPanelStyle::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"AlignControl", [this](TReader& r) { SetAlignControl(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(alignControl_); }, !alignControl_);
    // Reading just notes the name, since the container may come later in the stream than the
    // panel; Loaded looks it up. The write condition also protects the writer, which uses the
    // container without a check of its own.
    filer.DefineProperty(
        L"Container", [this](TReader& r) { storedContainerName_ = r.ReadIdent(); },
        [this](TWriter& w) { w.WriteIdent(container_->Name()); }, container_ && !container_->Name().empty());
}

// Fits the container inside the panel's border: a rect of 0, 0, 100, 20 with borders of 1 becomes
// 1, 1, 99, 19, from which the size grip's area is then taken.
void TdxStatusBarContainerPanelStyle::BoundsChanged(const TRect& rect) {
    TdxCustomStatusBar* bar = StatusBar();
    if (!container_ || !bar) return;
    TdxStatusBarPainterClass painter = bar->Painter();
    const TRect border = painter->GetPanelBorderWidths(painter->GetPanelBevel(Owner()));
    TRect r{rect.left + border.left, rect.top + border.top, rect.right - border.right, rect.bottom - border.bottom};
    ExcludeSizeGrip(r);
    container_->SetBoundsRect(r);
}

// csAncestor marks a component inherited from an ancestor form, which a descendant form cannot
// delete, so its panel has to stay too.
bool TdxStatusBarContainerPanelStyle::CanDelete() {
    return !container_ || !container_->HasState(csAncestor);
}

void TdxStatusBarContainerPanelStyle::DoAssign(TdxStatusBarPanelStyle* source) {
    TdxStatusBarPanelStyle::DoAssign(source);
    auto* other = dynamic_cast<TdxStatusBarContainerPanelStyle*>(source);
    if (!other) return;
    SetAlignControl(other->AlignControl());
    TdxCustomStatusBar* bar = StatusBar();
    // Looks in this panel's own bar for a container with the source's name, instead of taking the
    // source's object. One that is found moves here from whichever style held it, and a null
    // result is passed on and detaches the present container.
    if (other->Container() && bar)
        SetContainer(TdxCustomStatusBar::FindContainerControl(bar, other->Container()->Name()));
}

void TdxStatusBarContainerPanelStyle::Loaded() {
    TdxStatusBarPanelStyle::Loaded();
    TdxCustomStatusBar* bar = StatusBar();
    if (storedContainerName_.empty() || !bar) return;
    // The name is taken out as it is used, so a later Loaded does nothing. Without a bar the code
    // has returned above and the name is kept.
    const std::wstring name = std::exchange(storedContainerName_, std::wstring());
    // A name that finds nothing leaves the present container in place.
    if (TdxStatusBarContainerControl* container = TdxCustomStatusBar::FindContainerControl(bar, name))
        SetContainer(container);
}

void TdxStatusBarContainerPanelStyle::RestoreDefaults() {
    alignControl_ = true;
    TdxStatusBarPanelStyle::RestoreDefaults();
}

// The container is a window of its own and would stay visible over the bar, so it has to follow
// both the panel's visibility and the bar's simple panel mode.
void TdxStatusBarContainerPanelStyle::VisibilityChanged() {
    TdxCustomStatusBar* bar = StatusBar();
    if (!container_ || !bar) return;
    container_->SetVisible(Owner()->Visible() && !bar->SimplePanelStyle()->Active());
}

// ---------------------------------------------------------------------------
// TdxStatusBarContainerControl
// ---------------------------------------------------------------------------

// The base's constructor reached only its own MayFocus and HasScrollBars:
// the container takes no focus and has no scroll bars.
TdxStatusBarContainerControl::TdxStatusBarContainerControl(TComponent* owner) : TcxControl(owner) {
    SetTabStop(false);
    RecreateScrollBars();
    // csAcceptsControls lets controls be dropped into it, and csNoDesignVisible makes a hidden
    // container disappear in the designer too, where controls otherwise stay in view.
    SetControlStyle(ControlStyle() | csAcceptsControls | csNoDesignVisible);
}

// The path for a container deleted from outside, by its owner for example. Both links are cut
// before the panel drops its style: the style's destructor then finds no container and does not
// free this one a second time.
TdxStatusBarContainerControl::~TdxStatusBarContainerControl() {
    TdxStatusBarContainerPanelStyle* style = style_;
    if (!style) return;
    style->container_ = nullptr;
    style_ = nullptr;
    if (TdxStatusBarPanel* panel = style->Owner()) panel->SetPanelStyleClass(nullptr);
}

// In the designer the children stay where they were put, so that they can be arranged by hand.
bool TdxStatusBarContainerControl::ShouldAlignChildren() {
    if (!style_ || !style_->AlignControl()) return false;
    TdxCustomStatusBar* bar = style_->StatusBar();
    return !bar || !bar->IsDesigning();
}

void TdxStatusBarContainerControl::AlignChildren() {
    if (!ShouldAlignChildren()) return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        // An aligned child would be placed by its parent again, so its alignment is dropped before
        // it is stretched. Every child gets the full area, so several of them lie on top of one
        // another.
        if (child->Align() != alNone) child->SetAlign(alNone);
        child->SetBounds(0, 0, Width(), Height());
    }
}

void TdxStatusBarContainerControl::BoundsChanged() {
    TcxControl::BoundsChanged();
    AlignChildren();
}

void TdxStatusBarContainerControl::Dispatch(TMessage& message) {
    TcxControl::Dispatch(message);
    // A nonzero LParam means a control was inserted, not removed. Handled after the base, so the
    // new child is already among the controls and fills the container at once.
    if (message.Msg == CM_CONTROLCHANGE && message.LParam) AlignChildren();
}

// Only children owned by the root are passed on, so that a form streams the controls that are its
// own and not those created by others.
void TdxStatusBarContainerControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i)->Owner() == root) proc(Controls(i));
}

void TdxStatusBarContainerControl::Paint() {
    TcxControl::Paint();
    TcxCanvas* canvas = ControlCanvas();
    TdxCustomStatusBar* bar = style_ ? style_->StatusBar() : nullptr;
    if (bar)
        bar->Painter()->DrawContainerControl(style_);
    else
        canvas->FillRect(GetClientBounds(), clBtnFace);
    // The hatching is for the designer alone, where it makes the container's extent visible over
    // the painted background.
    if (!IsDesigning()) return;
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->GetBrush()->SetColor(clBtnShadow);
    canvas->GetBrush()->SetStyle(bsBDiagonal);
    const TScopeGuard solidBrush([canvas] { canvas->GetBrush()->SetStyle(bsSolid); });
    canvas->Rectangle(GetClientBounds());
}
