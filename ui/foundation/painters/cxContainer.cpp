/*
 * Resolves the look of a container control and paints its frame. A style answers for one state,
 * and a value not set there is looked up in the same state's style of a controller, which may
 * follow another controller, and last in a default. Controllers keep a list of the normal styles
 * that follow them and tell these when something changes, so that they refresh their fonts and
 * report onward. Changes are gathered under a lock count and reported once. The view info takes
 * its painter from a style's look and feel and must have it before an unthemed border can be
 * drawn.
 */
#include "ui/foundation/painters/cxContainer.h"

#include "ui/foundation/graphics/dxDwmApi.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <array>

namespace {

// The position of a name is its csv value: FindStyleValue returns the index,
// IsValuePublishedByName turns it into a bit, and the stored set is read against this table.
// Reordering it would change which value a name selects.
constexpr std::array<const wchar_t*, 10> StyleValueNames = {
    L"BorderColor", L"BorderStyle", L"Color",     L"Edges",     L"Font",
    L"HotTrack",    L"Shadow",      L"TextColor", L"TextStyle", L"TransparentBorder"};

// Indexed by the border style's value, since the stored form writes GetBorderStyle() against this
// table; the order must follow the enumeration, as in the columns of StateBorderStyles.
constexpr const wchar_t* BorderStyleNames[] = {L"cbsNone", L"cbsSingle",     L"cbsThick",   L"cbsFlat",
                                               L"cbs3D",   L"cbsUltraFlat", L"cbsOffice11"};
constexpr const wchar_t* EdgeNames[] = {L"bLeft", L"bTop", L"bRight", L"bBottom"};

// The border style a state style draws, by effective state and the normal
// style's border style: states 1 and 3 raise the plain borders.
constexpr TcxContainerBorderStyle StateBorderStyles[4][7] = {
    {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11},
    {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11},
    {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11},
    {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11},
};

// Kinds other than the three named give cbsUltraFlat, which is also what BorderStyleDefault ends
// up with when there is no look and feel.
TcxContainerBorderStyle BorderStyleOfKind(TcxLookAndFeelKind kind) {
    switch (kind) {
        case lfFlat: return cbsFlat;
        case lfStandard: return cbs3D;
        case lfOffice11: return cbsOffice11;
        default: return cbsUltraFlat;
    }
}

constexpr int ThemeBorderColorProperty = 3801;  // TMT_BORDERCOLOR

}  // namespace

// ---------------------------------------------------------------------------
// TcxContainerStyle: life
// ---------------------------------------------------------------------------

TcxContainerStyle::TcxContainerStyle(TPersistent* owner, bool rawAccess, TcxContainerStyle* normalStyle, int state)
    : TcxInterfacedPersistent(owner),
      rawAccess_(rawAccess),
      styleOwner_(owner),
      normalStyle_(state != csNormal ? normalStyle : nullptr),
      state_(state) {
    // A raw style is read straight from its fields, so these four values count as assigned from
    // the start. The bits are set directly, with no change report.
    if (rawAccess_)
        assignedValues_ = ContainerStyleValueBit(csvColor) | ContainerStyleValueBit(csvFont) |
                          ContainerStyleValueBit(csvTextColor) | ContainerStyleValueBit(csvTextStyle);
    // Only a normal style that is not raw owns a font. A state style reaches its normal style's
    // font through GetFont, and a raw style merely points to the font given to SetFont.
    if (IsNormalStyle() && !rawAccess_) {
        ownedFont_ = std::make_unique<TFont>();
        font_ = ownedFont_.get();
        font_->OnChange = [this](TObject* sender) { FontChangeHandler(sender); };
    }
    displayFont_ = std::make_unique<TFont>();
    // The look and feel must exist before the controller is set, because AddListener links it to
    // the controller's look and feel. State styles have neither and use those of the normal style.
    if (IsNormalStyle()) {
        lookAndFeel_ = std::make_unique<TcxLookAndFeel>(this);
        lookAndFeel_->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { StyleModified(); };
        SetStyleController(GetGlobalStyleController());
    }
}

// The flag goes up first because RemoveListener resets the look and feel's master, and a change
// coming from that must not reach OnChanged. The two handlers are cleared before the members are
// destroyed, as both capture this.
TcxContainerStyle::~TcxContainerStyle() {
    destroying_ = true;
    if (styleController_) styleController_->RemoveListener(this);
    styleController_ = nullptr;
    if (ownedFont_) ownedFont_->OnChange = nullptr;
    if (lookAndFeel_) lookAndFeel_->OnChanged = nullptr;
}

// Adds IdxSkinSupport to the interfaces of the base class; the pointer is handed out without a
// reference being taken here.
bool TcxContainerStyle::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxSkinSupport::IID) {
        obj = static_cast<IdxSkinSupport*>(this);
        return true;
    }
    return TcxInterfacedPersistent::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Change reporting
// ---------------------------------------------------------------------------

void TcxContainerStyle::BeginUpdate() { ++lockCount_; }

// An EndUpdate without its BeginUpdate leaves the count at 0 instead of making it negative, which
// would block later reports. Nested pairs report only at the outermost end: BeginUpdate, SetColor,
// SetBorderColor, EndUpdate gives one OnChanged.
void TcxContainerStyle::EndUpdate() {
    if (lockCount_ > 0) --lockCount_;
    ReportPendingChange();
}

void TcxContainerStyle::StyleModified() {
    dirty_ = true;
    ReportPendingChange();
}

// The flag is cleared before the handler runs, so a change made inside the handler gets a report
// of its own. For a raw or dying style, or one without a handler, the change is dropped and not
// kept for later.
void TcxContainerStyle::ReportPendingChange() {
    if (!dirty_ || lockCount_ != 0) return;
    dirty_ = false;
    if (!destroying_ && !rawAccess_ && OnChanged) OnChanged(this);
}

void TcxContainerStyle::FontChangeHandler(TObject*) {
    // While RefreshFont copies an inherited font, the lock count is above 0 and the change must
    // not mark the font as assigned; otherwise the style would stop following its controller's
    // font after the first refresh.
    if (fontLockCount_ <= 0) MarkAssigned(csvFont);
    StyleModified();
}

// ---------------------------------------------------------------------------
// Resolution
// ---------------------------------------------------------------------------

TcxStyleController* TcxContainerStyle::ActiveStyleController() { return Normal()->styleController_; }

// Gives the controller's style for the same state, so a disabled style asks the controller's
// disabled style. The getters call themselves on the result and so climb the chain of controllers.
// The climb ends at the global controller, whose own styles are never given a controller, and
// nullptr there leads to the default.
TcxContainerStyle* TcxContainerStyle::ControllerStyle() {
    TcxStyleController* controller = ActiveStyleController();
    return controller ? controller->StateStyles()->StyleOfState(state_) : nullptr;
}

// A state style asks the controller's style of its state before its own normal style; the normal
// style comes in only through BorderColorDefault, when there is no controller. GetColor,
// GetTextColor and GetTextStyle go in the same order.
TColor TcxContainerStyle::GetBorderColor() {
    if (rawAccess_) return clDefault;
    if (Assigned(csvBorderColor)) return borderColor_;
    if (TcxContainerStyle* s = ControllerStyle()) return s->GetBorderColor();
    return BorderColorDefault();
}

TcxContainerBorderStyle TcxContainerStyle::GetBorderStyle() {
    if (Assigned(csvBorderStyle)) return borderStyle_;
    // A raw style does not consult the controller: without a border style of its own it goes
    // directly to the default.
    if (!rawAccess_)
        if (TcxContainerStyle* s = ControllerStyle()) return s->GetBorderStyle();
    return BorderStyleDefault();
}

TColor TcxContainerStyle::GetColor() {
    // For a raw style the field counts whatever the assigned bits say, even after
    // SetAssignedValues has cleared them.
    if (rawAccess_ || Assigned(csvColor)) return color_;
    if (TcxContainerStyle* s = ControllerStyle()) return s->GetColor();
    return ColorDefault();
}

// Edges, font, hot tracking, shadow and transparent border are one value for all states. State
// styles pass both reading and writing on to the normal style, so the value and its assigned bit
// belong there.
TcxBorders TcxContainerStyle::GetEdges() {
    if (rawAccess_) return 0;
    if (!IsNormalStyle()) return normalStyle_->GetEdges();
    if (Assigned(csvEdges)) return edges_;
    if (TcxContainerStyle* s = ControllerStyle()) return s->GetEdges();
    return EdgesDefault();
}

// No climb through controllers here: RefreshFont keeps the owned font a copy of the controller's
// while csvFont is clear. A raw style returns the pointer it was given, which can be null.
TFont* TcxContainerStyle::GetFont() {
    if (rawAccess_) return font_;
    if (!IsNormalStyle()) return normalStyle_->GetFont();
    return font_;
}

bool TcxContainerStyle::GetHotTrack() {
    if (rawAccess_) return Assigned(csvHotTrack) ? hotTrack_ : HotTrackDefault();
    if (!IsNormalStyle()) return normalStyle_->GetHotTrack();
    if (Assigned(csvHotTrack)) return hotTrack_;
    if (TcxContainerStyle* s = ControllerStyle()) return s->GetHotTrack();
    return HotTrackDefault();
}

bool TcxContainerStyle::GetShadow() {
    if (rawAccess_) return false;
    if (!IsNormalStyle()) return normalStyle_->GetShadow();
    if (Assigned(csvShadow)) return shadow_;
    if (TcxContainerStyle* s = ControllerStyle()) return s->GetShadow();
    return ShadowDefault();
}

TColor TcxContainerStyle::GetTextColor() {
    if (rawAccess_ || Assigned(csvTextColor)) return textColor_;
    if (TcxContainerStyle* s = ControllerStyle()) return s->GetTextColor();
    return TextColorDefault();
}

TFontStyles TcxContainerStyle::GetTextStyle() {
    // A raw style takes its text style from the font it points to, not from textStyle_; without a
    // font the set is empty.
    if (rawAccess_) return font_ ? font_->Style() : 0;
    if (Assigned(csvTextStyle)) return textStyle_;
    if (TcxContainerStyle* s = ControllerStyle()) return s->GetTextStyle();
    return TextStyleDefault();
}

bool TcxContainerStyle::GetTransparentBorder() {
    if (rawAccess_) return true;
    if (!IsNormalStyle()) return normalStyle_->GetTransparentBorder();
    if (Assigned(csvTransparentBorder)) return transparentBorder_;
    if (TcxContainerStyle* s = ControllerStyle()) return s->GetTransparentBorder();
    return TransparentBorderDefault();
}

TcxLookAndFeel* TcxContainerStyle::LookAndFeel() { return Normal()->lookAndFeel_.get(); }

TColor TcxContainerStyle::GetPaintColor() { return GetColor(); }

// Defaults -------------------------------------------------------------------

TColor TcxContainerStyle::BorderColorDefault() {
    // The disabled state has a grey of its own, so it does not inherit the normal style's colour;
    // TextColorDefault does the same.
    if (state_ == csDisabled) return clBtnShadow;
    return IsNormalStyle() ? clWindowFrame : normalStyle_->GetBorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::BorderStyleDefault() {
    if (IsNormalStyle()) return BorderStyleOfKind(lookAndFeel_ ? lookAndFeel_->GetKind() : lfUltraFlat);
    // Active and hot states draw a raised border only while hot tracking is on; otherwise the row
    // of csNormal is used. With a normal border of cbsSingle, row 1 gives cbsThick, and with hot
    // tracking off it stays cbsSingle. The column is the normal style's resolved border style, so
    // one that comes from a controller is raised too.
    const int state = normalStyle_->GetHotTrack() || state_ == csDisabled ? state_ : csNormal;
    return StateBorderStyles[state][normalStyle_->GetBorderStyle()];
}

TColor TcxContainerStyle::ColorDefault() { return IsNormalStyle() ? clBtnFace : normalStyle_->GetColor(); }

TcxBorders TcxContainerStyle::EdgesDefault() { return cxBordersAll; }
bool TcxContainerStyle::HotTrackDefault() { return true; }
bool TcxContainerStyle::ShadowDefault() { return false; }
bool TcxContainerStyle::TransparentBorderDefault() { return true; }

TColor TcxContainerStyle::TextColorDefault() {
    if (state_ == csDisabled) return clBtnShadow;
    if (!IsNormalStyle()) return normalStyle_->GetTextColor();
    // At the end of the chain the text colour is that of the font, so a font's colour shows until
    // a text colour is assigned.
    return font_ ? font_->Color() : clWindowText;
}

TFontStyles TcxContainerStyle::TextStyleDefault() {
    if (!IsNormalStyle()) return normalStyle_->GetTextStyle();
    return font_ ? font_->Style() : 0;
}

// ---------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------

void TcxContainerStyle::SetBorderColor(TColor value) {
    // The early return needs both the bit and an equal value. Setting a value equal to the
    // inherited one still marks it as assigned, and from then on the style keeps it when the
    // controller changes. The other setters of plain values work the same way.
    if (Assigned(csvBorderColor) && borderColor_ == value) return;
    borderColor_ = value;
    MarkAssigned(csvBorderColor);
    StyleModified();
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle value) {
    if (Assigned(csvBorderStyle) && borderStyle_ == value) return;
    borderStyle_ = value;
    MarkAssigned(csvBorderStyle);
    StyleModified();
}

void TcxContainerStyle::SetColor(TColor value) {
    if (Assigned(csvColor) && color_ == value) return;
    color_ = value;
    MarkAssigned(csvColor);
    StyleModified();
}

void TcxContainerStyle::SetEdges(TcxBorders value) {
    // Passing the call on keeps the assigned bit on the normal style, where GetEdges looks for it.
    if (!IsNormalStyle()) return normalStyle_->SetEdges(value);
    if (Assigned(csvEdges) && edges_ == value) return;
    edges_ = value;
    MarkAssigned(csvEdges);
    StyleModified();
}

void TcxContainerStyle::SetHotTrack(bool value) {
    if (!IsNormalStyle()) return normalStyle_->SetHotTrack(value);
    if (Assigned(csvHotTrack) && hotTrack_ == value) return;
    hotTrack_ = value;
    MarkAssigned(csvHotTrack);
    StyleModified();
}

void TcxContainerStyle::SetShadow(bool value) {
    if (!IsNormalStyle()) return normalStyle_->SetShadow(value);
    if (Assigned(csvShadow) && shadow_ == value) return;
    shadow_ = value;
    MarkAssigned(csvShadow);
    StyleModified();
}

void TcxContainerStyle::SetTransparentBorder(bool value) {
    if (!IsNormalStyle()) return normalStyle_->SetTransparentBorder(value);
    if (Assigned(csvTransparentBorder) && transparentBorder_ == value) return;
    transparentBorder_ = value;
    MarkAssigned(csvTransparentBorder);
    StyleModified();
}

void TcxContainerStyle::SetTextColor(TColor value) {
    if (Assigned(csvTextColor) && GetTextColor() == value) return;
    textColor_ = value;
    MarkAssigned(csvTextColor);
    StyleModified();
}

void TcxContainerStyle::SetTextStyle(TFontStyles value) {
    // The comparison goes through the getter, so for a raw style the new value is held against the
    // style of its font.
    if (Assigned(csvTextStyle) && GetTextStyle() == value) return;
    textStyle_ = value;
    MarkAssigned(csvTextStyle);
    StyleModified();
}

void TcxContainerStyle::SetFont(TFont* value) {
    // A raw style keeps the pointer itself: the font remains the caller's and must outlive its use
    // here. Other styles copy the contents into the normal style's font.
    if (!IsNormalStyle() && !rawAccess_) return normalStyle_->SetFont(value);
    if (rawAccess_) {
        font_ = value;
        MarkAssigned(csvFont);
        StyleModified();
        return;
    }
    // The font's change handler marks it assigned and reports the change.
    font_->Assign(value);
    // Still unassigned means the copy raised no change that marked it, for example because the
    // contents were already equal. Setting the font must pin it all the same.
    if (!Assigned(csvFont)) {
        MarkAssigned(csvFont);
        StyleModified();
    }
}

void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* value) {
    if (TcxLookAndFeel* own = LookAndFeel()) own->Assign(value);
}

// Clearing a bit is enough for values looked up on reading. The font is a stored copy, so once
// csvFont is cleared it must be fetched again, and it lives in the normal style.
void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues value) {
    if (assignedValues_ == value) return;
    assignedValues_ = value;
    Normal()->RefreshFont();
    StyleModified();
}

bool TcxContainerStyle::IsValueAssigned(int value) { return Assigned(value); }

// Leaves an assigned font alone, and does nothing for raw styles or those without a font. The lock
// covers only the marking: a change of contents is still reported through FontChangeHandler. The
// guard lowers the count even if the copy throws.
void TcxContainerStyle::RefreshFont() {
    if (rawAccess_ || !font_ || Assigned(csvFont)) return;
    ++fontLockCount_;
    const TScopeGuard unlock([this] { --fontLockCount_; });
    TcxContainerStyle* source = ControllerStyle();
    if (TFont* font = source ? source->GetFont() : nullptr)
        font_->Assign(font);
    else
        ResetFontToDefault(font_);
}

// ---------------------------------------------------------------------------
// The style controller link
// ---------------------------------------------------------------------------

TcxStyleController* TcxContainerStyle::StyleController() {
    TcxStyleController* controller = ActiveStyleController();
    return controller == GetGlobalStyleController() ? nullptr : controller;
}

// Walks up from the proposed controller looking for this style. If the second controller's style
// follows the first, then giving the first one's style the second as controller visits second,
// first, finds this style and answers true. Such a loop would make the getters call each other
// without end.
bool TcxContainerStyle::WouldMakeCycle(TcxStyleController* controller) {
    // The chain cannot loop (every link was checked when it was made); the
    // bound only guards against a chain made some other way.
    for (int depth = 0; controller && depth < 1000; ++depth) {
        TcxContainerStyle* style = controller->Style();
        if (style == this) return true;
        controller = style->styleController_;
    }
    return false;
}

void TcxContainerStyle::SetStyleController(TcxStyleController* value) {
    if (!IsNormalStyle()) return normalStyle_->SetStyleController(value);
    // The global controller's own styles stay without a controller, which is what ends each lookup
    // chain.
    if (static_cast<TObject*>(styleOwner_) == static_cast<TObject*>(GetGlobalStyleController())) return;
    if (!value) value = GetGlobalStyleController();
    // A link that would close a loop is refused silently and the present controller stays.
    if (value && WouldMakeCycle(value)) return;
    if (value == styleController_) return;
    // The old controller is left before the new one is joined, because leaving sets the look and
    // feel's master to null and joining sets it to the new one. Both come before
    // StyleControllerChanged, which reads the font through the new link.
    if (styleController_) styleController_->RemoveListener(this);
    styleController_ = value;
    if (styleController_) styleController_->AddListener(this);
    StyleControllerChanged();
}

void TcxContainerStyle::StyleControllerChanged() {
    // The font refresh reports a change of its own: one report for both.
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    RefreshFont();
    // Needed beside RefreshFont, which does nothing for an assigned font: colours and borders
    // taken from the controller may have changed anyway.
    StyleModified();
}

// Called from the controller's destructor while it walks its listeners, so the style must not call
// RemoveListener here. The link becomes null, not the global controller: unassigned values then
// come from the defaults, and the font keeps the contents last copied.
void TcxContainerStyle::StyleControllerFreed(TcxStyleController* controller) {
    if (controller != styleController_) return;
    styleController_ = nullptr;
    if (lookAndFeel_) lookAndFeel_->SetMaster(nullptr);
}

// ---------------------------------------------------------------------------
// Copying and resetting
// ---------------------------------------------------------------------------

void TcxContainerStyle::Assign(TPersistent* source) {
    auto* style = dynamic_cast<TcxContainerStyle*>(source);
    if (!style) {
        // A source that is not a container style is left to the base class.
        TcxInterfacedPersistent::Assign(source);
        return;
    }
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    if (IsNormalStyle()) {
        // The controller comes first because setting it refreshes the font from that controller;
        // the copy of the source's font below then has the last word.
        SetStyleController(style->StyleController());
        if (lookAndFeel_ && style->LookAndFeel()) lookAndFeel_->Assign(style->LookAndFeel());
    }
    borderColor_ = style->borderColor_;
    borderStyle_ = style->borderStyle_;
    edges_ = style->edges_;
    hotTrack_ = style->hotTrack_;
    shadow_ = style->shadow_;
    transparentBorder_ = style->transparentBorder_;
    color_ = style->color_;
    // A raw style takes over the source's font by pointer, so the source's font must live as long
    // as it is used here. textStyle_ is not needed, since GetTextStyle reads the font.
    if (rawAccess_) {
        font_ = style->GetFont();
        textColor_ = style->GetTextColor();
    } else {
        // Only a style that owns a font copies one; a state style's font is
        // its normal style's.
        if (font_ && style->GetFont()) {
            font_->Assign(style->GetFont());
            // A raw source keeps its text colour in a field apart from its font, so the colour is
            // put on the copied font, from which TextColorDefault reads it.
            if (style->rawAccess_) font_->SetColor(style->GetTextColor());
        }
        // The resolved values are copied, not the source's fields. Where the source's bit is clear
        // the getters pass over them and look the value up afresh.
        textColor_ = style->GetTextColor();
        textStyle_ = style->GetTextStyle();
    }
    // Must follow the font copy: that runs without the font lock and can set csvFont through
    // FontChangeHandler. Overwriting the whole set restores the source's state, so an inherited
    // font stays inherited.
    assignedValues_ = style->assignedValues_;
    StyleModified();
}

void TcxContainerStyle::ResetToDefaults() {
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    // The bits are cleared first because RefreshFont returns at once while csvFont is set.
    // Resetting a state style leaves the values it shares through the normal style as they are.
    assignedValues_ = 0;
    if (IsNormalStyle()) {
        if (lookAndFeel_) lookAndFeel_->Reset();
        // The controller's font where one is followed, else the default font
        // data.
        RefreshFont();
    }
    StyleModified();
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

bool TcxContainerStyle::StyleValueNameAt(int index, std::wstring& name) {
    if (index < 0 || index >= static_cast<int>(StyleValueNames.size())) {
        name.clear();
        return false;
    }
    name = StyleValueNames[index];
    return true;
}

// Compares without regard to case. When the name is not found, value keeps what the caller had in
// it.
bool TcxContainerStyle::FindStyleValue(const std::wstring& name, int& value) {
    const std::wstring upper = UpperCase(name);
    std::wstring candidate;
    for (int i = 0; i < CountStyleValues(); ++i)
        if (StyleValueNameAt(i, candidate) && UpperCase(candidate) == upper) {
            value = i;
            return true;
        }
    return false;
}

// Exactly the values that state styles pass on to the normal style, so publishing them per state
// would offer the same setting several times.
TcxContainerStyleValues TcxContainerStyle::HiddenStyleValues() {
    return ContainerStyleValueBit(csvEdges) | ContainerStyleValueBit(csvFont) | ContainerStyleValueBit(csvHotTrack) |
           ContainerStyleValueBit(csvShadow) | ContainerStyleValueBit(csvTransparentBorder);
}

bool TcxContainerStyle::IsValuePublishedByName(const std::wstring& name) {
    // These two are not style values, so FindStyleValue would not find them and they would count
    // as published; they have to be ruled out first. For example, "Color" gives true and "Edges"
    // gives false.
    if (SameText(name, L"LookAndFeel") || SameText(name, L"StyleController")) return false;
    int value = 0;
    if (!FindStyleValue(name, value)) return true;
    return (HiddenStyleValues() & ContainerStyleValueBit(value)) == 0;
}

bool TcxContainerStyle::BorderAllowed() { return IsNormalStyle() ? true : normalStyle_->BorderAllowed(); }

// ---------------------------------------------------------------------------
// Stored form
// ---------------------------------------------------------------------------

void TcxContainerStyle::DefinePublishedProperties(TFiler& filer) {
    TcxInterfacedPersistent::DefinePublishedProperties(filer);
    const bool reading = dynamic_cast<TReader*>(&filer) != nullptr;
    auto stored = [this](int value) { return Assigned(value); };
    // Accepted when read but never written: each stored value marks itself as assigned through its
    // setter.
    filer.DefineProperty(
        L"AssignedValues", [this](TReader& r) { SetAssignedValues(r.ReadSet(StyleValueNames)); },
        [](TWriter&) {}, false);
    filer.DefineProperty(
        L"BorderColor", [this](TReader& r) { SetBorderColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(GetBorderColor())); },
        stored(csvBorderColor));
    filer.DefineProperty(
        L"BorderStyle",
        [this](TReader& r) { SetBorderStyle(static_cast<TcxContainerBorderStyle>(r.ReadEnum(BorderStyleNames))); },
        [this](TWriter& w) { w.WriteEnum(GetBorderStyle(), BorderStyleNames); }, stored(csvBorderStyle));
    filer.DefineProperty(
        L"Color", [this](TReader& r) { SetColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(GetColor())); }, stored(csvColor));
    filer.DefineProperty(
        L"Edges", [this](TReader& r) { SetEdges(r.ReadSet(EdgeNames)); },
        [this](TWriter& w) { w.WriteSet(GetEdges(), EdgeNames); }, stored(csvEdges));
    // A reader needs the font object even though nothing is assigned yet. A writer gets nullptr
    // for an unassigned font, so a copy inherited from a controller is not stored as the style's
    // own.
    filer.DefineObjectProperty(L"Font", reading || stored(csvFont) ? GetFont() : nullptr);
    filer.DefineProperty(
        L"HotTrack", [this](TReader& r) { SetHotTrack(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(GetHotTrack()); }, stored(csvHotTrack));
    filer.DefineObjectProperty(L"LookAndFeel", LookAndFeel());
    filer.DefineProperty(
        L"Shadow", [this](TReader& r) { SetShadow(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(GetShadow()); }, stored(csvShadow));
    // A controller is stored by its name and found again among the root's
    // components, else among the global ones.
    filer.DefineProperty(
        L"StyleController",
        [this](TReader& r) {
            const std::wstring name = r.ReadIdent();
            TComponent* found = r.Root() ? r.Root()->FindComponent(name) : nullptr;
            if (!found) found = FindGlobalComponent(name);
            // A name that is not found, or that belongs to another kind of component, gives
            // nullptr here, and the style then follows the global controller.
            SetStyleController(dynamic_cast<TcxStyleController*>(found));
        },
        [this](TWriter& w) { w.WriteIdent(StyleController()->Name()); },
        IsNormalStyle() && StyleController() != nullptr);
    filer.DefineProperty(
        L"TextColor", [this](TReader& r) { SetTextColor(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(GetTextColor())); }, stored(csvTextColor));
    filer.DefineProperty(
        L"TextStyle", [this](TReader& r) { SetTextStyle(r.ReadSet(FontStyleNames)); },
        [this](TWriter& w) { w.WriteSet(GetTextStyle(), FontStyleNames); }, stored(csvTextStyle));
    filer.DefineProperty(
        L"TransparentBorder", [this](TReader& r) { SetTransparentBorder(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(GetTransparentBorder()); }, stored(csvTransparentBorder));
}

void TcxContainerStyle::DefineProperties(TFiler& filer) {
    TcxInterfacedPersistent::DefineProperties(filer);
    // Reading a font marks it as assigned only if a change is raised, which contents equal to the
    // present ones need not do. This entry carries the bit separately. It is written only for an
    // assigned font, so its presence is the message; the value is read just to move past it.
    filer.DefineProperty(
        L"IsFontAssigned",
        [this](TReader& r) {
            r.ReadBoolean();
            MarkAssigned(csvFont);
        },
        [](TWriter& w) { w.WriteBoolean(true); }, Assigned(csvFont) && GetFont() != nullptr);
}

// ---------------------------------------------------------------------------
// TcxContainerStyles
// ---------------------------------------------------------------------------

TcxContainerStyles::TcxContainerStyles(TPersistent* owner, TClass styleClass) {
    auto make = [&](TcxContainerStyle* normal, int state) {
        return styleClass->New<TcxContainerStyle, TPersistent*, bool, TcxContainerStyle*, int>(owner, false, normal,
                                                                                               state);
    };
    // The normal style is made first because the others receive a pointer to it. They are created
    // through the class reference, so a descendant style class is used for every state.
    styles_[csNormal] = make(nullptr, csNormal);
    for (int state = csActive; state <= csHotTrack; ++state) styles_[state] = make(styles_[csNormal], state);
}

TcxContainerStyles::~TcxContainerStyles() {
    // The normal style goes last, since the state styles keep a pointer to it and reach their font
    // and look and feel through it.
    for (int state = csHotTrack; state >= csNormal; --state) delete styles_[state];
}

void TcxContainerStyles::SetOnChanged(const TNotifyEvent& handler) {
    for (TcxContainerStyle* style : styles_) style->OnChanged = handler;
}

// ---------------------------------------------------------------------------
// TcxStyleController
// ---------------------------------------------------------------------------

TcxStyleController::TcxStyleController(TComponent* owner) : TcxScalableComponent(owner) {}

// The listeners are told before the state styles are freed, because their look and feels have the
// controller's as master and must let go of it first. StyleControllerFreed does not alter the
// list, which is emptied afterwards.
TcxStyleController::~TcxStyleController() {
    destroying_ = true;
    for (auto i = listeners_.size(); i-- > 0;) listeners_[i]->StyleControllerFreed(this);
    listeners_.clear();
    stateStyles_.reset();
}

TcxContainerStyles* TcxStyleController::StateStyles() {
    // Made on first use rather than in the constructor, so that a
    // descendant's GetStylesClass and GetStyleClass are the ones asked.
    if (!stateStyles_) {
        // The controller is passed as owner; SetStyleController compares this owner with the
        // global controller to recognise the global one's styles. The handler is attached after
        // construction, so changes made while the styles are being built are not reported.
        stateStyles_.reset(GetStylesClass()->New<TcxContainerStyles, TPersistent*, TClass>(this, GetStyleClass()));
        stateStyles_->SetOnChanged([this](TObject* sender) { StylesChanged(sender); });
    }
    return stateStyles_.get();
}

void TcxStyleController::DefinePublishedProperties(TFiler& filer) {
    TcxScalableComponent::DefinePublishedProperties(filer);
    // Written only when false, so a stored form without it leaves the property as it was.
    filer.DefineProperty(
        L"Scalable", [this](TReader& r) { SetScalable(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(Scalable()); }, !Scalable());
    // Lets stored forms that contain this property be read: its value is skipped and it is never
    // written.
    filer.DefineProperty(
        L"FakeStyleController", [](TReader& r) { r.SkipValue(); }, [](TWriter&) {}, false);
}

void TcxStyleController::AddListener(TcxContainerStyle* style) {
    // A style is listed once at most; a second entry would be told twice and would survive a
    // single RemoveListener.
    if (!style || std::find(listeners_.begin(), listeners_.end(), style) != listeners_.end()) return;
    listeners_.push_back(style);
    if (TcxLookAndFeel* lookAndFeel = style->LookAndFeel()) lookAndFeel->SetMaster(Style()->LookAndFeel());
}

void TcxStyleController::RemoveListener(TcxContainerStyle* style) {
    auto it = std::find(listeners_.begin(), listeners_.end(), style);
    // For a style that is not listed nothing happens, so its look and feel keeps the master it
    // has.
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    if (TcxLookAndFeel* lookAndFeel = style->LookAndFeel()) lookAndFeel->SetMaster(nullptr);
}

void TcxStyleController::Changed() {
    if (OnStyleUpdate) OnStyleUpdate(this);
    if (destroying_) return;
    // A copy: a listener may leave the list while it is told.
    const std::vector<TcxContainerStyle*> listeners = listeners_;
    // Each style is looked up again in the live list before the call: one that left or was
    // destroyed during an earlier call is still in the copy, and its pointer may no longer be
    // valid.
    for (TcxContainerStyle* style : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), style) != listeners_.end()) style->StyleControllerChanged();
}

void TcxStyleController::ChangeScale(int m, int d) {
    TcxScalableComponent::ChangeScale(m, d);
    std::vector<TFont*> scaled;
    for (int state = csNormal; state <= csHotTrack; ++state) {
        TcxContainerStyle* style = StateStyles()->StyleOfState(state);
        TFont* font = style->GetFont();
        // A state style's font is its normal style's: each font once.
        if (!font || !style->IsValueAssigned(csvFont) ||
            std::find(scaled.begin(), scaled.end(), font) != scaled.end())
            continue;
        // Only assigned fonts are scaled; an inherited one is a copy of its controller's font. A
        // height of -12 scaled by 144 over 96 becomes -18, the sign being kept.
        font->SetHeight(MulDiv(font->Height(), m, d));
        scaled.push_back(font);
    }
}

void TcxStyleController::Loaded() {
    TcxScalableComponent::Loaded();
    // The values were read one by one; the followers are told once more now that loading is
    // complete.
    Changed();
}

// ---------------------------------------------------------------------------
// TcxContainerViewInfo
// ---------------------------------------------------------------------------

TcxContainerViewInfo::TcxContainerViewInfo() = default;

void TcxContainerViewInfo::DrawBorder(TcxCanvas* canvas, const TRect& rect) {
    // Without a painter no border is drawn, so UpdateStyle has to run with a style that has a look
    // and feel beforehand.
    if (StylePainter) StylePainter->DrawContainerBorder(canvas, rect, Edges, BorderColor, BorderWidth, GetBorderStyle());
}

// Paints the ring in four bands that do not overlap: left and right take the full height, top and
// bottom only the width between them. With outer (0, 0, 100, 50) and inner (2, 2, 98, 48) they are
// x 0 to 2, y 0 to 2, x 98 to 100 and y 48 to 50. inner must lie within outer; an empty inner
// fills everything.
void FillRectExcept(TcxCanvas* canvas, const TRect& outer, const TRect& inner, TColor color) {
    if (IsRectEmpty(&outer) || EqualRect(&outer, &inner)) return;
    if (IsRectEmpty(&inner)) {
        canvas->FillRect(outer, color);
        return;
    }
    canvas->FillRect(TRect{outer.left, outer.top, inner.left, outer.bottom}, color);
    canvas->FillRect(TRect{inner.left, outer.top, inner.right, inner.top}, color);
    canvas->FillRect(TRect{inner.right, outer.top, outer.right, outer.bottom}, color);
    canvas->FillRect(TRect{inner.left, inner.bottom, inner.right, outer.bottom}, color);
}

void TcxContainerViewInfo::PaintFrame(TcxCanvas* canvas) {
    // Rebuilds the frame from InnerRect, for now only as far as right and bottom edges are drawn.
    // With InnerRect (2, 2, 98, 48), width 2 and these edges present, r is (0, 0, 100, 50);
    // without bRight it ends at 98.
    if (!Themed) {
        TRect r = InnerRect;
        r.left -= BorderWidth;
        r.top -= BorderWidth;
        if (Edges & bRight) r.right += BorderWidth;
        if (Edges & bBottom) r.bottom += BorderWidth;
        // The shadow is three pixels wide and starts three pixels in from the left and top. For r
        // (0, 0, 100, 50) the bands are (3, 50, 100, 53) and (100, 3, 103, 53). They are then cut
        // out of the clip region so the border and background drawn next cannot cover them; the
        // clip is not restored here.
        if (Shadow) {
            const TRect bottom{r.left + 3, r.bottom, r.right, r.bottom + 3};
            const TRect right{r.right, r.top + 3, r.right + 3, r.bottom + 3};
            canvas->FillRect(bottom, clBtnShadow);
            canvas->FillRect(right, clBtnShadow);
            canvas->ExcludeClipRect(bottom);
            canvas->ExcludeClipRect(right);
        }
        // An edge that is not drawn still has its width in the rectangle given to the painter,
        // which learns from Edges which sides to draw. This comes after the shadow, so that the
        // shadow sits against the visible frame.
        if (!(Edges & bRight)) r.right += BorderWidth;
        if (!(Edges & bBottom)) r.bottom += BorderWidth;
        DrawBorder(canvas, r);
        canvas->FillRect(InnerRect, BackgroundColor);
        return;
    }
    if (GetBorderStyle() == cbsNone) {
        canvas->FillRect(OuterRect, BackgroundColor);
        return;
    }
    // Starts as the whole outer rectangle, so without a theme handle the background covers
    // everything and FillRectExcept, given two equal rectangles, draws nothing.
    TRect content = OuterRect;
    if (HTHEME theme = OpenCachedTheme(static_cast<TdxThemedObjectType>(ThemeObjectKind)))
        dxUxTheme::GetThemeBackgroundContentRect(theme, canvas->GetHandle(), 1, ThemeStateId, &OuterRect, &content);
    canvas->FillRect(content, BackgroundColor);
    const bool composition = IsCompositionEnabled();
    COLORREF border = 0;
    HTHEME borderTheme = OpenCachedTheme(composition ? totListBox : totComboBox);
    // If the theme cannot be opened or has no such colour, the style's BorderColor is used,
    // converted because it may be a system colour constant and not an RGB value.
    if (!borderTheme ||
        dxUxTheme::GetThemeColor(borderTheme, composition ? 3 : 1, 1, ThemeBorderColorProperty, &border) != S_OK)
        border = static_cast<COLORREF>(ColorToRGB(BorderColor));
    FillRectExcept(canvas, OuterRect, content, static_cast<TColor>(border));
}

void TcxContainerViewInfo::Assign(TObject* source) {
    // Only the content rectangle is taken over; a source of another type is ignored without an
    // error.
    if (auto* viewInfo = dynamic_cast<TcxContainerViewInfo*>(source)) ContentRect = viewInfo->ContentRect;
}

std::unique_ptr<TcxRegion> TcxContainerViewInfo::CreateUpdateRegion(TcxContainerViewInfo*) {
    return std::make_unique<TcxRegion>();
}

// The three rectangles move together, so the border and content offsets between them stay as
// computed.
void TcxContainerViewInfo::MoveBy(int dx, int dy) {
    OffsetRect(&InnerRect, dx, dy);
    OffsetRect(&OuterRect, dx, dy);
    OffsetRect(&ContentRect, dx, dy);
}

// Returns whether a skin paints the control. With no style, or one without a look and feel, the
// painter becomes null and the answer is false. The painter is kept until the next call, so call
// this again after the look and feel changes and before painting.
bool TcxContainerViewInfo::UpdateStyle(TcxContainerStyle* style) {
    TcxLookAndFeel* lookAndFeel = style ? style->LookAndFeel() : nullptr;
    StylePainter = lookAndFeel ? lookAndFeel->Painter() : nullptr;
    SkinPainted = lookAndFeel && lookAndFeel->SkinPainter() != nullptr;
    return SkinPainted;
}
