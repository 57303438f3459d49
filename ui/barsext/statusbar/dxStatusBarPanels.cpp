// The status bar's panels, their collection, the panel styles and the
// registry of panel-style classes.
#include "ui/barsext/statusbar/dxStatusBar.h"

#include "ui/barsext/statusbar/dxStatusBarPainters.h"
#include "ui/foundation/core/cxClasses.h"

#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

TResStringRec sdxTextPanelStyle{L"Text Panel"};
TResStringRec sdxContainerPanelStyle{L"Container Panel"};
TResStringRec sdxKeyboardStatePanelStyle{L"Keyboard State Panel"};
TResStringRec sdxStateIndicatorPanelStyle{L"State Indicator Panel"};
TResStringRec sdxStatusBarCannotDeletePanelStyle{
    L"Selection contains a component introduced in an ancestor form which cannot be deleted"};

// The stored names of the panels' enumerations.
const wchar_t* const AlignmentNames[] = {L"taLeftJustify", L"taRightJustify", L"taCenter"};
// ReadEnum's result is cast straight to the enumeration, so the names in these tables must stand
// in the order of the enumeration's values. The names are also what is stored: renaming one makes
// saved forms unreadable.
const wchar_t* const BevelNames[] = {L"dxpbNone", L"dxpbLowered", L"dxpbRaised"};
const wchar_t* const BiDiModeNames[] = {L"bdLeftToRight", L"bdRightToLeft", L"bdRightToLeftNoAlign",
                                        L"bdRightToLeftReadingOnly"};
const wchar_t* const EllipsisTypeNames[] = {L"dxetNone", L"dxetTruncate", L"dxetSmartPath"};

// The panel-style classes of this library, in the order they are offered.
struct TPanelStyleEntry {
    TClass styleClass;
    // Held as a pointer and resolved only when the class is registered, so the text is fetched at
    // that moment.
    TResStringRec* description;
};
// Start and finish both walk this one list, so a class added here is registered and unregistered
// together. It is built on each call, which keeps StaticClass out of static initialisation.
std::array<TPanelStyleEntry, 4> PanelStyleEntries() {
    return {{{TdxStatusBarTextPanelStyle::StaticClass(), &sdxTextPanelStyle},
             {TdxStatusBarContainerPanelStyle::StaticClass(), &sdxContainerPanelStyle},
             {TdxStatusBarKeyboardStatePanelStyle::StaticClass(), &sdxKeyboardStatePanelStyle},
             {TdxStatusBarStateIndicatorPanelStyle::StaticClass(), &sdxStateIndicatorPanelStyle}}};
}

// Returns the holder itself and not its content, so that callers can create the registry and
// destroy it again.
std::unique_ptr<TcxRegisteredClasses>& PanelStylesRegistry() {
    static std::unique_ptr<TcxRegisteredClasses> registry;
    return registry;
}

// Runs work inside one update of collection (none: work alone), so that the
// bar hears of the whole change once.
template <class F>
void InCollectionUpdate(TCollection* collection, F work) {
    if (!collection) {
        work();
        return;
    }
    collection->BeginUpdate();
    // EndUpdate also runs when work throws; otherwise the collection would stay locked and the bar
    // would hear of no further change.
    const TScopeGuard endUpdate([collection] { collection->EndUpdate(); });
    work();
}

}  // namespace

TcxRegisteredClasses* RegisteredStatusBarPanelStyles() {
    std::unique_ptr<TcxRegisteredClasses>& registry = PanelStylesRegistry();
    // Created at the first request, so other code may register its styles before
    // StartStatusBarUnit runs. A request after FinishStatusBarUnit would create a new, empty
    // registry.
    if (!registry) registry = std::make_unique<TcxRegisteredClasses>(false);
    return registry.get();
}

void StartStatusBarUnit() {
    for (const TPanelStyleEntry& entry : PanelStyleEntries())
        RegisteredStatusBarPanelStyles()->Register(entry.styleClass, GetResString(*entry.description));
    RegisterClass(TdxStatusBarContainerControl::StaticClass());
}

void FinishStatusBarUnit() {
    UnRegisterClass(TdxStatusBarContainerControl::StaticClass());
    // Takes the holder directly, because RegisteredStatusBarPanelStyles would create a registry
    // merely to empty it.
    std::unique_ptr<TcxRegisteredClasses>& registry = PanelStylesRegistry();
    if (!registry) return;
    for (const TPanelStyleEntry& entry : PanelStyleEntries()) registry->Unregister(entry.styleClass);
    registry.reset();
}

// ---------------------------------------------------------------------------
// TdxStatusBarPanelStyle
// ---------------------------------------------------------------------------

TdxStatusBarPanelStyle::TdxStatusBarPanelStyle(TdxStatusBarPanel* owner) : owner_(owner) {
    font_ = std::make_unique<TFont>();
    // The bar's font is taken before the change handler is attached. In the other order this
    // Assign would run FontChanged and clear ParentFont in every new style.
    if (TdxCustomStatusBar* bar = StatusBar()) font_->Assign(bar->Font());
    font_->OnChange = [this](TObject*) { FontChanged(); };
}

// The handler captures this, so it is cut before the font and the rest of the style go.
TdxStatusBarPanelStyle::~TdxStatusBarPanelStyle() { font_->OnChange = nullptr; }

// Null without an owner or while the panel is outside a status bar's collection; a non-null result
// therefore also proves that owner_ is set.
TdxCustomStatusBar* TdxStatusBarPanelStyle::StatusBar() const { return owner_ ? owner_->StatusBar() : nullptr; }

TPersistent* TdxStatusBarPanelStyle::GetOwner() { return owner_; }

void TdxStatusBarPanelStyle::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Changed();
}

// The flag decides, not the value: a colour assigned as clDefault is still the style's own, while
// an unassigned one follows the bar's Color as it changes.
TColor TdxStatusBarPanelStyle::Color() { return isColorAssigned_ ? color_ : GetDefaultColor(); }

void TdxStatusBarPanelStyle::SetColor(TColor value) {
    // The same value is skipped only if it was already assigned, since setting it for the first
    // time still turns the default into an own colour.
    if (isColorAssigned_ && color_ == value) return;
    color_ = value;
    isColorAssigned_ = true;
    Changed();
}

void TdxStatusBarPanelStyle::SetParentFont(bool value) {
    if (parentFont_ == value) return;
    parentFont_ = value;
    // Switching on copies the bar's font. Switching off returns there at once and keeps the
    // present font as the starting point for the style's own.
    ParentFontChanged();
}

void TdxStatusBarPanelStyle::FontChanged() {
    // Any change to the font makes it the style's own. ParentFontChanged relies on this being
    // undone after its copy.
    parentFont_ = false;
    Changed();
}

void TdxStatusBarPanelStyle::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxStatusBarPanelStyle*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // DoAssign sets several properties that each report a change; the update joins them into one
    // layout of the bar.
    InCollectionUpdate(owner_ ? owner_->Collection() : nullptr, [&] { DoAssign(other); });
}

void TdxStatusBarPanelStyle::DefinePublishedProperties(TFiler& filer) {
    TPersistent::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Alignment", [this](TReader& r) { SetAlignment(static_cast<TAlignment>(r.ReadEnum(AlignmentNames))); },
        [this](TWriter& w) { w.WriteEnum(alignment_, AlignmentNames); }, alignment_ != taLeftJustify);
    // Stored by the assigned flag, so an own colour equal to the bar's is still written and does
    // not follow the bar after loading.
    filer.DefineProperty(
        L"Color", [this](TReader& r) { SetColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(color_)); }, isColorAssigned_);
    // The font is written only while it is the style's own; a reader finds
    // it always, and reading into it ends ParentFont.
    if (!parentFont_ || dynamic_cast<TReader*>(&filer)) filer.DefineObjectProperty(L"Font", font_.get());
    filer.DefineProperty(
        L"ParentFont", [this](TReader& r) { SetParentFont(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(parentFont_); }, !parentFont_);
}

void TdxStatusBarPanelStyle::AdjustTextColor(TColor& color, bool active) {
    // Only clDefault is resolved; an explicit font colour, or one the painter has set, passes
    // unchanged.
    if (color != clDefault) return;
    if (TdxCustomStatusBar* bar = StatusBar()) bar->AdjustDefaultTextColor(color, active);
}

void TdxStatusBarPanelStyle::Changed() {
    // The report goes through the panel to its collection, whose Update has the bar update its
    // panels. A style without an owner changes silently.
    if (owner_) owner_->StyleChanged();
}

namespace {
// The answers of IsRefused given by SetRefused, per style class.
std::map<TClass, bool>& RefusedStyleClasses() {
    static std::map<TClass, bool> answers;
    return answers;
}
}  // namespace

bool TdxStatusBarPanelStyle::IsRefused(TClass styleClass) {
    const std::map<TClass, bool>& answers = RefusedStyleClasses();
    // Walks from the class to its ancestors and stops at the first answer, so the nearest one
    // wins. If a base class is refused and one descendant is set to false, that descendant is
    // accepted while its siblings stay refused. Without any answer a class is accepted.
    for (TClass c = styleClass; c; c = c->ClassParent()) {
        auto found = answers.find(c);
        if (found != answers.end()) return found->second;
    }
    return false;
}

void TdxStatusBarPanelStyle::SetRefused(TClass styleClass, bool refused) {
    RefusedStyleClasses()[styleClass] = refused;
}

void TdxStatusBarPanelStyle::ExcludeSizeGrip(TRect& rect) {
    TdxCustomStatusBar* bar = StatusBar();
    // Room is kept only in the last visible panel and only while the grip shows and the simple
    // panel does not. With a grip area 16 wide, a right edge of 200 becomes 184.
    if (!bar || !bar->IsSizeGripVisible() || bar->SimplePanelStyle()->Active() || !owner_->IsLastShown()) return;
    rect.right -= bar->Painter()->GetSizeGripAreaSize().cx;
}

TColor TdxStatusBarPanelStyle::GetDefaultColor() {
    TdxCustomStatusBar* bar = StatusBar();
    return bar ? bar->Color() : clBtnFace;
}

void TdxStatusBarPanelStyle::DoAssign(TdxStatusBarPanelStyle* source) {
    // Starts from the defaults, so whatever the source has not assigned, such as its colour, ends
    // up unassigned here and not left over from before.
    RestoreDefaults();
    SetAlignment(source->Alignment());
    if (source->IsColorAssigned()) SetColor(source->Color());
    // A source with an own font hands it over, which ends ParentFont through the change handler.
    // Otherwise this style takes the font of its own bar, not the source's: the call is needed
    // because SetParentFont(true) in RestoreDefaults does nothing when the flag was already on.
    if (!source->ParentFont())
        SetFont(source->Font());
    else
        ParentFontChanged();
}

void TdxStatusBarPanelStyle::DrawContent(TcxCanvas* canvas, TRect rect, TdxStatusBarPainterClass painter) {
    painter->FillPanelBackground(StatusBar(), owner_, rect, canvas);
}

// Taking the bar's font is no font of the style's own: ParentFont stays on.
void TdxStatusBarPanelStyle::ParentFontChanged() {
    TdxCustomStatusBar* bar = StatusBar();
    if (!parentFont_ || !bar) return;
    // This copy fires FontChanged, which clears parentFont_; the next line sets it again. Without
    // that, the style would follow the bar's font just once.
    font_->Assign(bar->Font());
    parentFont_ = true;
}

void TdxStatusBarPanelStyle::RestoreDefaults() {
    // The fields are written directly to avoid a report for each; the closing Changed covers them
    // all.
    alignment_ = taLeftJustify;
    color_ = clDefault;
    isColorAssigned_ = false;
    SetParentFont(true);
    Changed();
}

// ---------------------------------------------------------------------------
// TdxStatusBarTextPanelStyle
// ---------------------------------------------------------------------------

TdxStatusBarTextPanelStyle::TdxStatusBarTextPanelStyle(TdxStatusBarPanel* owner) : TdxStatusBarPanelStyle(owner) {}

void TdxStatusBarTextPanelStyle::SetAutoHint(bool value) {
    if (autoHint_ == value) return;
    // At most one text panel of a bar has AutoHint. Switching it on for the third panel first
    // clears it in all of them, this one included, and then sets it here. The field is written
    // directly, so the others do not report.
    if (TdxCustomStatusBar* bar = StatusBar()) {
        TdxStatusBarPanels* panels = bar->Panels();
        for (int i = 0; i < panels->Count(); ++i)
            if (auto* text = dynamic_cast<TdxStatusBarTextPanelStyle*>(panels->GetItem(i)->PanelStyle()))
                text->autoHint_ = false;
    }
    autoHint_ = value;
    Changed();
}

void TdxStatusBarTextPanelStyle::SetEllipsisType(TdxStatusBarEllipsisType value) {
    if (ellipsisType_ == value) return;
    ellipsisType_ = value;
    Changed();
}

void TdxStatusBarTextPanelStyle::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    Changed();
}

void TdxStatusBarTextPanelStyle::DefinePublishedProperties(TFiler& filer) {
    TdxStatusBarPanelStyle::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"AutoHint", [this](TReader& r) { SetAutoHint(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(autoHint_); }, autoHint_);
    filer.DefineProperty(
        L"EllipsisType",
        [this](TReader& r) { SetEllipsisType(static_cast<TdxStatusBarEllipsisType>(r.ReadEnum(EllipsisTypeNames))); },
        [this](TWriter& w) { w.WriteEnum(ellipsisType_, EllipsisTypeNames); }, ellipsisType_ != dxetNone);
    filer.DefineProperty(
        L"ImageIndex", [this](TReader& r) { SetImageIndex(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(imageIndex_); }, imageIndex_ != -1);
}

void TdxStatusBarTextPanelStyle::DoAssign(TdxStatusBarPanelStyle* source) {
    // The base runs first because it calls the virtual RestoreDefaults, which resets the three
    // fields copied below.
    TdxStatusBarPanelStyle::DoAssign(source);
    if (auto* text = dynamic_cast<TdxStatusBarTextPanelStyle*>(source)) {
        SetAutoHint(text->AutoHint());
        SetImageIndex(text->ImageIndex());
        SetEllipsisType(text->EllipsisType());
    }
}

void TdxStatusBarTextPanelStyle::DrawContent(TcxCanvas* canvas, TRect rect, TdxStatusBarPainterClass painter) {
    // Fills the background first; image and text are drawn over it.
    TdxStatusBarPanelStyle::DrawContent(canvas, rect, painter);
    TdxCustomStatusBar* bar = StatusBar();
    TCustomImageList* images = bar->Images();
    // SetImageIndex accepts any number, so the range is checked here; an index outside the list
    // simply draws no image.
    if (images && imageIndex_ >= 0 && imageIndex_ < images->Count()) {
        // Centred vertically with one free pixel on each side. In a rect with left 10, top 2 and
        // bottom 22, a 16 x 16 image is drawn at (11, 4) and the rest starts at 28; the text's own
        // 2 pixels then put it at 30.
        images->Draw(canvas->NativeCanvas(), rect.left + 1, (rect.top + rect.bottom) / 2 - images->Height() / 2,
                     imageIndex_, bar->Enabled());
        rect.left += images->Width() + 2;
    }
    // A clear brush keeps the text from painting a box over the fill or a gradient. The guard sets
    // it back to solid even if OnGetText throws.
    canvas->GetBrush()->SetStyle(bsClear);
    const TScopeGuard solidBrush([canvas] { canvas->GetBrush()->SetStyle(bsSolid); });
    TColor color = Font()->Color();
    // The painter has the first say; the style then resolves a colour that is still clDefault
    // through the bar.
    painter->AdjustTextColor(bar, color, true);
    AdjustTextColor(color, true);
    canvas->SetFont(Font());
    canvas->GetFont()->SetColor(color);
    rect.left += 2;
    rect.right -= 2;
    // A copy, so a handler that changes the text it is given leaves the panel's Text alone.
    std::wstring text = Owner()->Text();
    // Adjusted before OnGetText, so the handler receives the rectangle the text is about to use.
    rect = painter->AdjustPanelTextRect(bar, Owner(), rect);
    if (OnGetText) OnGetText(this, rect, text);
    TcxTextFlags flags = tfSingleLine | tfVCenter;
    switch (Alignment()) {
        case taRightJustify: flags |= tfRight; break;
        case taCenter: flags |= tfHCenter; break;
        default: flags |= tfLeft; break;
    }
    if (ellipsisType_ == dxetTruncate) flags |= tfEndEllipsis;
    if (ellipsisType_ == dxetSmartPath) flags |= tfPathEllipsis;
    canvas->DrawText(text, rect, flags, bar->Enabled());
}

void TdxStatusBarTextPanelStyle::RestoreDefaults() {
    // Own fields come before the base call, because the base ends with Changed and the bar may lay
    // itself out at once.
    autoHint_ = false;
    imageIndex_ = -1;
    ellipsisType_ = dxetNone;
    TdxStatusBarPanelStyle::RestoreDefaults();
}

// ---------------------------------------------------------------------------
// TdxStatusBarPanel
// ---------------------------------------------------------------------------

// The fields are whole before the panel joins its collection, whose change
// report already lays the bar out with it.
TdxStatusBarPanel::TdxStatusBarPanel(TCollection* collection) : TCollectionItem(nullptr) {
    SetCollection(collection);
    // Only possible now: the bar is reached through the collection, so before SetCollection there
    // is no mode to take.
    ParentBiDiModeChanged();
    TdxCustomStatusBar* bar = StatusBar();
    // While a form is loading no default style is made, as the stream names the style class
    // itself.
    if (bar && !bar->HasState(csLoading | csReading)) SetPanelStyleClass(bar->GetDefaultPanelStyleClass());
}

TdxStatusBarPanel::~TdxStatusBarPanel() {
    // The style goes while the panel is still in its collection, so during its destruction it can
    // still reach the bar. CanDelete is not asked here; Notify has asked it before a deletion.
    FreePanelStyle();
    SetCollection(nullptr);
}

TdxCustomStatusBar* TdxStatusBarPanel::StatusBar() const {
    auto* panels = dynamic_cast<TdxStatusBarPanels*>(Collection());
    return panels ? panels->StatusBar() : nullptr;
}

void TdxStatusBarPanel::SetBevel(TdxStatusBarPanelBevel value) {
    if (bevel_ == value) return;
    bevel_ = value;
    Changed(false);
}

void TdxStatusBarPanel::SetBiDiMode(TBiDiMode value) {
    if (biDiMode_ == value) return;
    biDiMode_ = value;
    // An explicit mode ends the following of the bar, which is why ParentBiDiModeChanged writes
    // the field directly and does not call this setter.
    parentBiDiMode_ = false;
    Changed(false);
}

void TdxStatusBarPanel::SetParentBiDiMode(bool value) {
    if (parentBiDiMode_ == value) return;
    parentBiDiMode_ = value;
    ParentBiDiModeChanged();
}

void TdxStatusBarPanel::ParentBiDiModeChanged() {
    TdxCustomStatusBar* bar = StatusBar();
    if (!parentBiDiMode_ || !bar || biDiMode_ == bar->BiDiMode()) return;
    biDiMode_ = bar->BiDiMode();
    Changed(false);
}

// A style that cannot be sized makes the panel fixed whatever was set. fixed_ keeps its value and
// counts again under a sizable style.
bool TdxStatusBarPanel::Fixed() { return !panelStyle_ || panelStyle_->IsSizable() ? fixed_ : true; }

void TdxStatusBarPanel::SetFixed(bool value) {
    if (fixed_ == value) return;
    fixed_ = value;
    Changed(false);
}

int TdxStatusBarPanel::MinWidth() {
    // The assigned value counts only without a style or under a sizable one; otherwise the style's
    // default width is the minimum.
    return isMinWidthAssigned_ && (!panelStyle_ || panelStyle_->IsSizable()) ? minWidth_ : GetDefaultMinWidth();
}

void TdxStatusBarPanel::SetMinWidth(int value) {
    minWidth_ = std::max(value, 0);
    isMinWidthAssigned_ = true;
    // A width below the new minimum is raised and then counts as assigned. With the default width
    // of 50, a minimum of 60 sets Width to 60, while a minimum of 30 leaves it unassigned.
    if (Width() < minWidth_) SetWidth(minWidth_);
    Changed(false);
}

int TdxStatusBarPanel::Width() {
    return isWidthAssigned_ && (!panelStyle_ || panelStyle_->IsSizable()) ? width_ : GetDefaultWidth();
}

void TdxStatusBarPanel::SetWidth(int value) {
    // Limited by the stored minimum even if that was never assigned: after RestoreDefaults it is
    // 20, so a width of 10 becomes 20.
    width_ = std::max(value, minWidth_);
    isWidthAssigned_ = true;
    Changed(false);
}

void TdxStatusBarPanel::SetText(const std::wstring& value) {
    if (text_ == value) return;
    text_ = value;
    Changed(false);
}

void TdxStatusBarPanel::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    // The style hears of it first, so it has adapted by the time the bar lays itself out.
    VisibilityChanged();
    Changed(false);
}

void TdxStatusBarPanel::SetPanelStyle(TdxStatusBarPanelStyle* value) {
    // Copies the values into the existing style and takes no ownership of value. Without a style,
    // or for nullptr, nothing happens.
    if (panelStyle_ && value) panelStyle_->Assign(value);
}

void TdxStatusBarPanel::SetPanelStyleClass(TClass value) {
    if (panelStyleClass_ == value) return;
    TdxCustomStatusBar* bar = StatusBar();
    if (bar && !bar->CanAcceptPanelStyle(value)) return;
    // May throw when the old style must not go. panelStyleClass_ is changed only after that, so a
    // refused change leaves both class and style as they were.
    DestroyPanelStyle();
    panelStyleClass_ = value;
    CreatePanelStyle();
}

std::wstring TdxStatusBarPanel::PanelStyleClassName() const {
    return panelStyle_ ? panelStyle_->ClassName() : std::wstring();
}

void TdxStatusBarPanel::SetPanelStyleClassName(const std::wstring& value) {
    SetPanelStyleClass(RegisteredStatusBarPanelStyles()->FindByClassName(value));
}

void TdxStatusBarPanel::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxStatusBarPanel*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    InCollectionUpdate(Collection(), [&] {
        RestoreDefaults();
        // The class comes first: SetPanelStyle needs a style to copy into, and Fixed, MinWidth and
        // Width depend on whether the style is sizable.
        SetPanelStyleClassName(other->PanelStyleClassName());
        SetPanelStyle(other->PanelStyle());
        SetVisible(other->Visible());
        SetBevel(other->Bevel());
        SetBiDiMode(other->BiDiMode());
        SetFixed(other->Fixed());
        // Before Width, since SetWidth limits to the minimum then in force. For a source with
        // minimum 10 and width 15, the opposite order would raise the width to the default minimum
        // of 20.
        if (other->IsMinWidthAssigned()) SetMinWidth(other->MinWidth());
        // After SetBiDiMode, which clears this flag; the other way round a copied panel would
        // never follow its bar.
        SetParentBiDiMode(other->ParentBiDiMode());
        SetText(other->Text());
        if (other->IsWidthAssigned()) SetWidth(other->Width());
        OnClick = other->OnClick;
        OnDblClick = other->OnDblClick;
        OnDrawPanel = other->OnDrawPanel;
    });
}

void TdxStatusBarPanel::DefinePublishedProperties(TFiler& filer) {
    TCollectionItem::DefinePublishedProperties(filer);
    // Stands before PanelStyle because reading the name creates the style object whose properties
    // are then read. Swapped, they would find no style of the right class.
    filer.DefineProperty(
        L"PanelStyleClassName", [this](TReader& r) { SetPanelStyleClassName(r.ReadString()); },
        [this](TWriter& w) { w.WriteString(PanelStyleClassName()); }, panelStyle_ != nullptr);
    filer.DefineObjectProperty(L"PanelStyle", panelStyle_);
    filer.DefineProperty(
        L"Bevel", [this](TReader& r) { SetBevel(static_cast<TdxStatusBarPanelBevel>(r.ReadEnum(BevelNames))); },
        [this](TWriter& w) { w.WriteEnum(bevel_, BevelNames); }, bevel_ != dxpbLowered);
    filer.DefineProperty(
        L"BiDiMode", [this](TReader& r) { SetBiDiMode(static_cast<TBiDiMode>(r.ReadEnum(BiDiModeNames))); },
        [this](TWriter& w) { w.WriteEnum(biDiMode_, BiDiModeNames); }, !parentBiDiMode_);
    filer.DefineProperty(
        L"Fixed", [this](TReader& r) { SetFixed(r.ReadBoolean()); }, [this](TWriter& w) { w.WriteBoolean(fixed_); },
        !fixed_);
    // Stands before Width for the same reason as in Assign: a stored width is limited by the
    // minimum already read.
    filer.DefineProperty(
        L"MinWidth", [this](TReader& r) { SetMinWidth(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(minWidth_); }, isMinWidthAssigned_);
    filer.DefineProperty(
        L"ParentBiDiMode", [this](TReader& r) { SetParentBiDiMode(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(parentBiDiMode_); }, !parentBiDiMode_);
    filer.DefineProperty(
        L"Text", [this](TReader& r) { SetText(r.ReadString()); }, [this](TWriter& w) { w.WriteString(text_); },
        !text_.empty());
    filer.DefineProperty(
        L"Visible", [this](TReader& r) { SetVisible(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(visible_); }, !visible_);
    filer.DefineProperty(
        L"Width", [this](TReader& r) { SetWidth(r.ReadInteger()); }, [this](TWriter& w) { w.WriteInteger(width_); },
        isWidthAssigned_);
}

std::wstring TdxStatusBarPanel::GetDisplayName() {
    return text_.empty() ? TCollectionItem::GetDisplayName() : text_;
}

void TdxStatusBarPanel::Click() {
    if (OnClick) OnClick(this);
}

void TdxStatusBarPanel::CreatePanelStyle() {
    if (panelStyleClass_) panelStyle_ = panelStyleClass_->New<TdxStatusBarPanelStyle, TdxStatusBarPanel*>(this);
    // Also runs when there is no new class, because the old style is gone and the bar has to lay
    // out without it.
    if (TdxCustomStatusBar* bar = StatusBar()) bar->UpdatePanels();
}

void TdxStatusBarPanel::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

int TdxStatusBarPanel::GetDefaultMinWidth() { return panelStyle_ ? panelStyle_->GetDefaultWidth() : 20; }

int TdxStatusBarPanel::GetDefaultWidth() {
    // A sizable panel starts at 50. Any other takes the style's own default width, so its width
    // and minimum are equal.
    return !panelStyle_ || panelStyle_->IsSizable() ? 50 : GetDefaultMinWidth();
}

void TdxStatusBarPanel::DestroyPanelStyle() {
    if (!panelStyle_) return;
    // Checked before anything is freed, so an exception leaves the style in place.
    CheckPanelStyleDeletable();
    FreePanelStyle();
}

void TdxStatusBarPanel::CheckPanelStyleDeletable() {
    if (!panelStyle_) return;
    TdxCustomStatusBar* bar = StatusBar();
    // CanDelete is not asked without a bar or while the bar is loading, reading, updating or being
    // destroyed, when styles have to be replaced or freed without objection.
    const bool settling = !bar || bar->HasState(csLoading | csReading | csDestroying | csUpdating);
    if (!settling && !panelStyle_->CanDelete()) throw EdxException(GetResString(sdxStatusBarCannotDeletePanelStyle));
}

void TdxStatusBarPanel::FreePanelStyle() {
    TdxStatusBarPanelStyle* style = panelStyle_;
    // Cleared before the style is freed, so whatever runs during its destruction sees a panel
    // without style and not a dying object.
    panelStyle_ = nullptr;
    TObject::Free(style);
}

int TdxStatusBarPanel::GetAdjustedMinWidth() {
    int value = MinWidth();
    AdjustWidth(value);
    return value;
}

int TdxStatusBarPanel::GetAdjustedWidth() {
    int value = Width();
    AdjustWidth(value);
    return value;
}

void TdxStatusBarPanel::AdjustWidth(int& value) {
    if (!panelStyle_) return;
    // 2 pixels for the border the painter draws, then the grip's width in the last visible panel,
    // so that the content keeps its full width. With Width 50 and a grip 16 wide this gives 50 + 2
    // + 16 = 68. A panel without style gets nothing added.
    if (!panelStyle_->HasOwnBorders()) value += 2;
    TdxCustomStatusBar* bar = StatusBar();
    if (bar && bar->IsSizeGripVisible() && IsLastShown()) value += bar->Painter()->GetSizeGripAreaSize().cx;
}

void TdxStatusBarPanel::StyleChanged() { Changed(false); }

void TdxStatusBarPanel::VisibilityChanged() {
    if (panelStyle_) panelStyle_->VisibilityChanged();
}

void TdxStatusBarPanel::RestoreDefaults() {
    visible_ = true;
    minWidth_ = 20;
    width_ = 50;
    fixed_ = true;
    parentBiDiMode_ = true;
    bevel_ = dxpbLowered;
    isMinWidthAssigned_ = false;
    isWidthAssigned_ = false;
    // Reports the whole collection as changed, not just this item, as visibility and widths affect
    // the place of the other panels.
    Changed(true);
}

bool TdxStatusBarPanel::IsLastShown() {
    TCollection* panels = Collection();
    if (!panels) return false;
    // Searches from the end, and the first visible panel found decides. If the third of three
    // panels is hidden, the second is the last shown; with all hidden, none is.
    for (int i = panels->Count() - 1; i >= 0; --i) {
        auto* panel = static_cast<TdxStatusBarPanel*>(panels->Items(i));
        if (panel->Visible()) return panel == this;
    }
    return false;
}

// ---------------------------------------------------------------------------
// TdxStatusBarPanels
// ---------------------------------------------------------------------------

TdxStatusBarPanels::TdxStatusBarPanels(TdxCustomStatusBar* owner) : TOwnedCollectionOf(owner) {}

void TdxStatusBarPanels::Update(TCollectionItem*) {
    // The item is ignored: a change to one panel can move the others, so the bar always updates
    // them all.
    if (TdxCustomStatusBar* bar = StatusBar()) bar->UpdatePanels();
}

// A panel whose style may not go stays, as when it is given another style.
void TdxStatusBarPanels::Notify(TCollectionItem* item, TCollectionNotification action) {
    // Asked before the base handles the deletion, so the exception stops it while the panel is
    // still whole.
    if (action == cnDeleting) static_cast<TdxStatusBarPanel*>(item)->CheckPanelStyleDeletable();
    TOwnedCollectionOf::Notify(item, action);
}

void TdxStatusBarPanels::Loaded() {
    for (int i = 0; i < Count(); ++i)
        if (TdxStatusBarPanelStyle* style = GetItem(i)->PanelStyle()) style->Loaded();
}

void TdxStatusBarPanels::VisibilityChanged() {
    // Reaches hidden panels too, as each style judges the change for itself.
    for (int i = 0; i < Count(); ++i) GetItem(i)->VisibilityChanged();
}
