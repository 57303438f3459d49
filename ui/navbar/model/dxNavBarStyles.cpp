/*
 * Holds the colours, font, picture and alignment that navigation bar elements are drawn with, and
 * carries each change up to the bar's style options. A change marks a flag in the style and then
 * calls Changed. A default style passes that on to its owning set, which refills the styles still
 * holding view values. A style item instead calls the handlers of the custom-style sets linked to
 * it. Both paths, and changes of the repository, meet in StylesChanged. Flags must be up to date
 * before a notice goes out, because receivers decide from them what may be overwritten.
 */
#include "ui/navbar/model/dxNavBarStyles.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <array>

// ---------------------------------------------------------------------------
// TdxNavBarBaseStyle
// ---------------------------------------------------------------------------

TdxNavBarBaseStyle::TdxNavBarBaseStyle(TPersistent* owner)
    : TcxOwnedPersistent(owner), font_(new TFont), image_(new TPicture) {
    // These handlers catch edits made directly on the objects returned by Font() and Image(),
    // which bypass SetFont and SetImage.
    font_->OnChange = [this](TObject*) { FontChanged(); };
    image_->OnChange = [this](TObject*) { ImageChanged(); };
}

void TdxNavBarBaseStyle::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarBaseStyle*>(source);
    if (!other) return TcxOwnedPersistent::Assign(source);
    alphaBlending_ = other->AlphaBlending();
    alphaBlending2_ = other->AlphaBlending2();
    backColor_ = other->BackColor();
    backColor2_ = other->BackColor2();
    gradientMode_ = other->GradientMode();
    font_->Assign(other->Font());
    image_->Assign(other->Image());
    hAlignment_ = other->HAlignment();
    vAlignment_ = other->VAlignment();
    // Must follow the font and picture copies, whose handlers can add bits 16 (savFont, 1 << 4)
    // and 256 (savImage, 1 << 8). With a source whose flags are 0, a default style thus becomes
    // pure default again, and the notice below lets its owning set refill it from its own view.
    assignedValues_ = other->AssignedValues();
    Changed(sckWhole);
}

template <class T>
void TdxNavBarBaseStyle::SetValue(T& field, T value, TdxBarStyleAssignedValue flag) {
    // Setting the value already held does not mark it: SetBackColor(clWhite) on a new style leaves
    // savBackColor clear, so a resolver keeps using the default style's colour.
    if (field == value) return;
    field = value;
    // The flag goes in before the notice. A default style derives DefaultValues from the flags
    // inside Changed, and without the flag the refresh that follows would replace the new value
    // with the view's.
    AddAssignedValue(flag);
    Changed(sckValue);
}

void TdxNavBarBaseStyle::AddAssignedValue(TdxBarStyleAssignedValue flag) {
    if (TracksAssignedValues()) assignedValues_ |= AssignedValueBit(flag);
}

void TdxNavBarBaseStyle::SetAlphaBlending(std::uint8_t value) { SetValue(alphaBlending_, value, savAlphaBlending); }

void TdxNavBarBaseStyle::SetAlphaBlending2(std::uint8_t value) {
    SetValue(alphaBlending2_, value, savAlphaBlending2);
}

void TdxNavBarBaseStyle::SetBackColor(TColor value) { SetValue(backColor_, value, savBackColor); }

void TdxNavBarBaseStyle::SetBackColor2(TColor value) { SetValue(backColor2_, value, savBackColor2); }

void TdxNavBarBaseStyle::SetGradientMode(TdxBarStyleGradientMode value) {
    SetValue(gradientMode_, value, savGradientMode);
}

void TdxNavBarBaseStyle::SetHAlignment(TdxBarStyleHAlignment value) { SetValue(hAlignment_, value, savHAlignment); }

void TdxNavBarBaseStyle::SetVAlignment(TdxBarStyleVAlignment value) { SetValue(vAlignment_, value, savVAlignment); }

void TdxNavBarBaseStyle::SetFont(TFont* value) {
    font_->Assign(value);
    // Marks the font even when the copy causes no change notice. When it does cause one,
    // FontChanged has already run and the notice below is a further one.
    AddAssignedValue(savFont);
    Changed(sckWhole);
}

// Adds no flag itself: savImage comes from ImageChanged, when the picture reports the copy as a
// change.
void TdxNavBarBaseStyle::SetImage(TPicture* value) {
    image_->Assign(value);
    Changed(sckWhole);
}

void TdxNavBarBaseStyle::SetAssignedValues(TdxBarStyleAssignedValues value) {
    if (assignedValues_ == value) return;
    // On a default style inside a bar's set, storing 0 hands the style back to the view: the
    // notice makes it pure default, and outside an update bracket it is refilled at once.
    assignedValues_ = value;
    Changed(sckWhole);
}

void TdxNavBarBaseStyle::FontChanged() {
    AddAssignedValue(savFont);
    Changed(sckWhole);
}

void TdxNavBarBaseStyle::ImageChanged() {
    AddAssignedValue(savImage);
    Changed(sckWhole);
}

void TdxNavBarBaseStyle::ResetValues() {
    alphaBlending_ = 255;
    alphaBlending2_ = 255;
    backColor_ = clWhite;
    backColor2_ = clWhite;
    gradientMode_ = TdxBarStyleGradientMode::gmHorizontal;
    ResetFontToDefault(font_.get());
    font_->SetColor(clWindowText);
    image_->SetGraphic(nullptr);
    hAlignment_ = TdxBarStyleHAlignment::haLeft;
    vAlignment_ = TdxBarStyleVAlignment::vaCenter;
    // Clears what the font and picture handlers added above. No notice follows, so a default
    // style's DefaultValues stays as the last notice left it until Reset sets it.
    assignedValues_ = 0;
}

bool TdxNavBarBaseStyle::TracksAssignedValues() { return true; }

void TdxNavBarBaseStyle::Changed(TdxNavBarStyleChangeKind kind) {
    if (OnChange) OnChange(this, kind);
}

// ---------------------------------------------------------------------------
// TdxNavBarDefaultStyle
// ---------------------------------------------------------------------------

void TdxNavBarDefaultStyle::Reset(bool onlyIfDefault) {
    if (!DefaultValuesProvider || (onlyIfDefault && !defaultValues_)) return;
    DefaultValuesProvider();
    // Setters run by the provider go through Changed, which turns this false as soon as a flag is
    // set. If the provider throws, this line is not reached, and any flags already added keep the
    // style out of later onlyIfDefault resets.
    defaultValues_ = true;
    // Directly: the setters the provider used marked their values.
    ClearAssignedValues();
}

void TdxNavBarDefaultStyle::Changed(TdxNavBarStyleChangeKind kind) {
    TdxNavBarBaseStyle::Changed(kind);
    // Comes before StyleChanged, whose ResetDefaults(true) reads it to decide whether this style
    // may be overwritten. The OnChange handler called above still sees the previous state.
    defaultValues_ = AssignedValues() == 0;
    if (auto* styles = dynamic_cast<TdxNavBarDefaultStyles*>(Owner())) styles->StyleChanged(this, kind);
}

// ---------------------------------------------------------------------------
// TdxNavBarDefaultStyles
// ---------------------------------------------------------------------------

namespace {

// The view-info operation that fills the default style of each index.
using TDefaultStyleAssigner = void (TdxNavBarViewInfo::*)();
// The order must match the indexes of the named accessors in TdxNavBarDefaultStyles: entry 6 fills
// GroupHeader(), which is GetDefaultStyle(6). The custom-style sets number their entries
// differently.
constexpr std::array<TDefaultStyleAssigner, TdxNavBarDefaultStyles::StyleCount> DefaultStyleAssigners{
    &TdxNavBarViewInfo::AssignDefaultBackgroundStyle,
    &TdxNavBarViewInfo::AssignDefaultButtonStyle,
    &TdxNavBarViewInfo::AssignDefaultButtonPressedStyle,
    &TdxNavBarViewInfo::AssignDefaultButtonHotTrackedStyle,
    &TdxNavBarViewInfo::AssignDefaultGroupBackgroundStyle,
    &TdxNavBarViewInfo::AssignDefaultGroupControlStyle,
    &TdxNavBarViewInfo::AssignDefaultGroupHeaderStyle,
    &TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveStyle,
    &TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveHotTrackedStyle,
    &TdxNavBarViewInfo::AssignDefaultGroupHeaderActivePressedStyle,
    &TdxNavBarViewInfo::AssignDefaultGroupHeaderHotTrackedStyle,
    &TdxNavBarViewInfo::AssignDefaultGroupHeaderPressedStyle,
    &TdxNavBarViewInfo::AssignDefaultHintStyle,
    &TdxNavBarViewInfo::AssignDefaultItemStyle,
    &TdxNavBarViewInfo::AssignDefaultItemDisabledStyle,
    &TdxNavBarViewInfo::AssignDefaultItemHotTrackedStyle,
    &TdxNavBarViewInfo::AssignDefaultItemPressedStyle,
    &TdxNavBarViewInfo::AssignDefaultDropTargetGroupStyle,
    &TdxNavBarViewInfo::AssignDefaultDropTargetLinkStyle,
    &TdxNavBarViewInfo::AssignDefaultNavigationPaneHeaderStyle,
};

}  // namespace

TdxNavBarDefaultStyles::TdxNavBarDefaultStyles(TPersistent* owner) : TcxOwnedPersistent(owner) {
    auto* navBar = dynamic_cast<TdxCustomNavBar*>(owner);
    for (int index = 0; index < StyleCount; ++index) {
        // Owning the style by this set is what lets TdxNavBarDefaultStyle::Changed find its way to
        // StyleChanged.
        auto& style = styles_.emplace_back(new TdxNavBarDefaultStyle(this));
        if (navBar)
            style->DefaultValuesProvider = [navBar, index] {
                // The view info is asked at the moment of use: the view may
                // have changed since the style was made.
                (navBar->ViewInfo()->*DefaultStyleAssigners[index])();
            };
    }
}

TdxNavBarDefaultStyles::~TdxNavBarDefaultStyles() { styles_.clear(); }

void TdxNavBarDefaultStyles::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarDefaultStyles*>(source);
    if (!other) return TcxOwnedPersistent::Assign(source);
    // No update bracket is opened here, so outside one every style copied causes its own refresh
    // and OnChange.
    for (int i = 0; i < Count() && i < other->Count(); ++i) styles_[i]->Assign(other->GetDefaultStyle(i));
}

TdxNavBarDefaultStyle* TdxNavBarDefaultStyles::GetDefaultStyle(int index) const {
    if (index < 0 || index >= Count()) throw EListError(SListIndexError, {index});
    return styles_[static_cast<std::size_t>(index)].get();
}

void TdxNavBarDefaultStyles::SetDefaultStyle(int index, TdxNavBarBaseStyle* value) {
    GetDefaultStyle(index)->Assign(value);
}

void TdxNavBarDefaultStyles::ResetDefaults(bool onlyIfDefault) {
    // Without the bracket, each setter a provider calls would start another ResetDefaults through
    // StyleChanged. The count allows brackets to nest.
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    for (auto& style : styles_) style->Reset(onlyIfDefault);
}

void TdxNavBarDefaultStyles::StyleChanged(TdxNavBarDefaultStyle*, TdxNavBarStyleChangeKind kind) {
    // Changes made inside a bracket are dropped, not queued, so whoever opened it must announce
    // the result if listeners need it.
    if (updateCount_ > 0) return;
    // For example, a new BackColor on GroupHeader sets bit 4 (1 << 2), so that style is skipped
    // here while the other pure-default ones are refilled. Their notices stop at the test above,
    // leaving a single OnChange.
    ResetDefaults(true);
    if (OnChange) OnChange(this, kind);
}

// ---------------------------------------------------------------------------
// Custom styles
// ---------------------------------------------------------------------------

TdxNavBarStyleItem::TdxNavBarStyleItem(TComponent* owner)
    : TdxNavBarComponentCollectionItem(owner), style_(new TdxNavBarStyle(this)),
      changeHandlers_(new TcxEventHandlerCollection) {
    style_->OnChange = [this](TObject*, TdxNavBarStyleChangeKind kind) { StyleChanged(kind); };
}

TdxNavBarStyleItem::~TdxNavBarStyleItem() {
    FreeAndNil(style_);
    // Setting the pointer to null matters as much as freeing it: the handler methods and
    // StyleChanged test it, so later calls during the base destructor do nothing.
    FreeAndNil(changeHandlers_);
}

void TdxNavBarStyleItem::AddChangeHandler(const TcxEventHandler& handler) {
    if (changeHandlers_) changeHandlers_->Add(handler);
}

void TdxNavBarStyleItem::RemoveChangeHandler(const TcxEventHandler& handler) {
    if (changeHandlers_) changeHandlers_->Remove(handler);
}

void TdxNavBarStyleItem::StyleChanged(TdxNavBarStyleChangeKind kind) {
    // The argument points to this call's own parameter, so a handler must read it during the call
    // and not keep the pointer.
    if (changeHandlers_) changeHandlers_->CallHandlers(this, &kind);
}

void TdxNavBarStyleItem::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TdxNavBarStyleItem*>(source)) return SetStyle(other->Style());
    TdxNavBarComponentCollectionItem::Assign(source);
}

TcxComponentCollection* TdxNavBarStyleItem::GetCollectionFromParent(TComponent* parent) {
    auto* navBar = dynamic_cast<TdxCustomNavBar*>(parent);
    // A null parent ends here too, since the cast of null yields null.
    if (!navBar) throw EInvalidCast(L"Invalid class typecast");
    return navBar->OptionsStyle()->CustomStyleRepository();
}

TdxNavBarBaseCustomStyles::TdxNavBarBaseCustomStyles(TPersistent* owner, int count)
    : TdxNavBarNexusPersistent(owner), styles_(static_cast<std::size_t>(count), nullptr) {}

TdxNavBarBaseCustomStyles::~TdxNavBarBaseCustomStyles() {
    // Unhooks this set from items that may outlive it and would otherwise call a destroyed object.
    // Overrides of ConnectStyle and DisconnectStyle in derived classes no longer run at this
    // point.
    for (int i = 0; i < GetStyleCount(); ++i) SetStyle(i, nullptr);
}

void TdxNavBarBaseCustomStyles::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxNavBarBaseCustomStyles*>(source);
    if (!other) return TdxNavBarNexusPersistent::Assign(source);
    // Links are shared, not cloned: both sets then refer to the same items. Copying a 4-entry set
    // into an 8-entry one empties entries 4 to 7.
    for (int i = 0; i < GetStyleCount(); ++i) SetStyle(i, i < other->GetStyleCount() ? other->GetStyle(i) : nullptr);
}

TdxNavBarStyleItem* TdxNavBarBaseCustomStyles::GetStyle(int index) const {
    return styles_.at(static_cast<std::size_t>(index));
}

void TdxNavBarBaseCustomStyles::SetStyle(int index, TdxNavBarStyleItem* value) {
    // A negative index becomes a huge unsigned one, so at() throws for it just as for one past the
    // end.
    TdxNavBarStyleItem*& entry = styles_.at(static_cast<std::size_t>(index));
    if (entry == value) return;
    // DisconnectStyle and ConnectStyle look the item up by index, so the first must run before the
    // entry is overwritten and the second after.
    DisconnectStyle(index);
    FreeNotificator()->RemoveSender(entry);
    entry = value;
    FreeNotificator()->AddSender(value);
    ConnectStyle(index);
    DoChange();
}

void TdxNavBarBaseCustomStyles::FreeNotification(TComponent* component) {
    // The scan goes on after a match because one item can be linked in several entries.
    for (int i = 0; i < GetStyleCount(); ++i)
        if (styles_[static_cast<std::size_t>(i)] == component) SetStyle(i, nullptr);
}

void TdxNavBarBaseCustomStyles::ConnectStyle(int index) {
    if (TdxNavBarStyleItem* item = GetStyle(index))
        item->AddChangeHandler(TcxEventHandler::Of<&TdxNavBarBaseCustomStyles::StyleChanged>(this));
}

void TdxNavBarBaseCustomStyles::DisconnectStyle(int index) {
    if (TdxNavBarStyleItem* item = GetStyle(index))
        item->RemoveChangeHandler(TcxEventHandler::Of<&TdxNavBarBaseCustomStyles::StyleChanged>(this));
}

void TdxNavBarBaseCustomStyles::DoChange() {
    if (OnChange) OnChange(this, sckLinks);
}

void TdxNavBarBaseCustomStyles::StyleChanged(TObject*, TcxEventArgs) { DoChange(); }

// ---------------------------------------------------------------------------
// TdxNavBarStyleOptions
// ---------------------------------------------------------------------------

TdxNavBarStyleOptions::TdxNavBarStyleOptions(TPersistent* owner)
    : TcxOwnedPersistent(owner),
      repository_(new TdxNavBarStyleRepository(dynamic_cast<TComponent*>(owner), TdxNavBarStyleItem::StaticClass())),
      defaultStyles_(new TdxNavBarDefaultStyles(owner)), customStyles_(new TdxNavBarCustomStyles(owner)) {
    // Handlers are attached once all three objects exist, so building them does not reach
    // StylesChanged.
    repository_->OnItemsChanged = [this](TObject*, TcxComponentCollectionItem*, TcxCollectionAction) {
        StylesChanged();
    };
    defaultStyles_->OnChange = [this](TObject*, TdxNavBarStyleChangeKind) { StylesChanged(); };
    customStyles_->OnChange = [this](TObject*, TdxNavBarStyleChangeKind) { StylesChanged(); };
}

TdxNavBarStyleOptions::~TdxNavBarStyleOptions() {
    // The custom styles go first so that they unhook from items the repository still holds.
    // Entries still linked send OnChange on the way, so its receiver can be called during
    // destruction.
    customStyles_.reset();
    defaultStyles_.reset();
    repository_.reset();
}

void TdxNavBarStyleOptions::DoAssign(TPersistent* source) {
    auto* other = static_cast<TdxNavBarStyleOptions*>(source);
    repository_->Assign(other->CustomStyleRepository());
    defaultStyles_->Assign(other->DefaultStyles());
    customStyles_->Assign(other->CustomStyles());
    // Replaced last, so notices caused by the copies above go to the handler this object had
    // before.
    OnChange = other->OnChange;
}

void TdxNavBarStyleOptions::StylesChanged() { CallNotifyEvent(this, OnChange); }

void StartNavBarStylesUnit() { RegisterClass(TdxNavBarStyleItem::StaticClass()); }

void FinishNavBarStylesUnit() { UnRegisterClass(TdxNavBarStyleItem::StaticClass()); }
