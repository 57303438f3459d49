/*
 * Builds the in-memory model of a skin and paints it. A TdxSkin holds colours, properties and
 * control groups; a group holds elements; an element combines a fill, an image, borders and a
 * glyph. Changes travel upwards through OnChange handlers as a bit mask, and BeginUpdate and
 * EndUpdate merge them until TdxSkin::DoChange tells its listeners. Lookups by name go through
 * lists that sort themselves on demand. Painting starts at TdxSkinElement::Draw and ends in
 * DrawContent, either directly or by way of a bitmap kept in TdxSkinElementCache.
 * StartSkinsCoreUnit must run before the registered classes or the shared empty element are used,
 * and FinishSkinsCoreUnit undoes it.
 */
#include "ui/foundation/skins/dxSkinsCore.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"

#include <algorithm>
#include <memory>

// Chooses between an element's image and its alternate attributes in DrawContent: 0 prefers the
// alternate on low-colour canvases, 2 prefers it on every canvas, and other values leave it to
// elements whose image is empty. Element caches store the value in their key, so a change takes
// effect when a cache is next checked.
std::uint8_t SkinImageSetMode = 0;

// ---------------------------------------------------------------------------
// Name tables
// ---------------------------------------------------------------------------

namespace dxSkinNames {
const std::array<const wchar_t*, 19> CommonGroup = {
    L"Common", L"Button", L"GroupPanel", L"GroupPanelBottom", L"GroupPanelCaptionBottom",
    L"GroupPanelCaptionLeft", L"GroupPanelCaptionRight", L"GroupPanelCaptionTop", L"GroupPanelLeft",
    L"GroupPanelRight", L"GroupPanelTop", L"ScrollButton", L"ScrollContentHorz", L"ScrollContentVert",
    L"ScrollThumbHorz", L"ScrollThumbVert", L"SizeGrip", L"SplitterHorz", L"Splitter"};
const std::array<const wchar_t*, 23> EditorsGroup = {
    L"Editors", L"Checkbox", L"CloseButton", L"ComboButtonGlyph", L"EditorButton", L"Navigator",
    L"ProgressBorder", L"ProgressBorderVert", L"ProgressChunk", L"ProgressChunkVert", L"RadioButton",
    L"SpinDownGlyph", L"SpinLeftGlyph", L"SpinRightGlyph", L"SpinUpGlyph", L"TrackBarThumb",
    L"TrackBarThumbBoth", L"TrackBarThumbUp", L"TrackBarThumbVert", L"TrackBarThumbVertBoth",
    L"TrackBarThumbVertUp", L"TrackBarTrack", L"TrackBarTrackVert"};
const std::array<const wchar_t*, 15> GridGroup = {
    L"Grid", L"FilterButton", L"FilterButtonActive", L"GridFilterPanel", L"FooterCell",
    L"FooterPanel", L"GridGroupPanel", L"GroupRow", L"Header", L"HeaderLeft",
    L"HeaderRight", L"HeaderSpecial", L"IndicatorImages", L"PlusMinus", L"PlusMinusEx"};
const std::array<const wchar_t*, 5> VerticalGridGroup = {L"VerticalGrid", L"BandBorder", L"GridLine", L"RowHeader",
                                                          L"Category"};
const std::array<const wchar_t*, 14> FormFrameElements = {
    L"FormFrameLeft", L"FormCaption", L"FormFrameRight", L"FormFrameBottom", L"SmallFormFrameLeft",
    L"SmallFormCaption", L"SmallFormFrameRight", L"SmallFormFrameBottom", L"SmallFormButtonClose",
    L"FormButtonClose", L"FormButtonMinimize", L"FormButtonMaximize", L"FormButtonRestore", L"FormButtonHelp"};
const std::array<const wchar_t*, 8> FormFrameParts = {L"FormFrameLeft", L"SmallFormCaption", L"FormFrameRight",
                                                       L"FormFrameBottom", L"FormFrameLeft",  L"FormCaption",
                                                       L"FormFrameRight", L"FormFrameBottom"};
const std::array<const wchar_t*, 8> EditorButtonElements = {L"CloseButton",   L"ComboButtonGlyph", L"EditorButton",
                                                             L"EditorButton",  L"SpinUpGlyph",      L"SpinDownGlyph",
                                                             L"SpinLeftGlyph", L"SpinRightGlyph"};
const std::array<const wchar_t*, 4> EditorBackgroundColors = {L"BackgroundColor", L"BackgroundDisabledColor",
                                                               L"BackgroundInactiveColor", L"BackgroundReadOnlyColor"};
const std::array<const wchar_t*, 4> EditorTextColors = {L"TextColor", L"TextDisabledColor", L"TextInactiveColor",
                                                         L"TextReadOnlyColor"};
const std::array<const wchar_t*, 4> BreadcrumbBackgroundColors = {
    L"BreadcrumbEditBackgroundColor", L"BreadcrumbEditBackgroundFocusedColor", L"BreadcrumbEditBackgroundHotColor",
    L"BreadcrumbEditBackgroundDisabledColor"};
const std::array<const wchar_t*, 4> BreadcrumbBorderColors = {
    L"BreadcrumbEditBorderColor", L"BreadcrumbEditBorderFocusedColor", L"BreadcrumbEditBorderHotColor",
    L"BreadcrumbEditBorderDisabledColor"};
namespace {
constexpr const wchar_t* kEditing = L"CalcEditEditingOperationTextColor";
constexpr const wchar_t* kMemory = L"CalcEditMemoryOperationTextColor";
constexpr const wchar_t* kDigit = L"CalcEditDigitTextColor";
constexpr const wchar_t* kArithmetic = L"CalcEditArithmeticOperationTextColor";
constexpr const wchar_t* kScientific = L"CalcEditScientificOperationTextColor";
}  // namespace
// One colour name per calculator button, so the position matters and names repeat: 3 editing, 4
// memory, 12 digit, 4 arithmetic and 5 scientific entries make up the 28.
const std::array<const wchar_t*, 28> CalculatorTextColors = {
    kEditing,    kEditing,    kEditing,    kMemory,     kMemory,     kMemory,     kMemory,
    kDigit,      kDigit,      kDigit,      kDigit,      kDigit,      kDigit,      kDigit,
    kDigit,      kDigit,      kDigit,      kDigit,      kDigit,      kArithmetic, kArithmetic,
    kArithmetic, kArithmetic, kScientific, kScientific, kScientific, kScientific, kScientific};
// Six padding names followed by the six spacing names in the same order, so the spacing partner of
// entry i is entry i + 6.
const std::array<const wchar_t*, 12> LayoutViewOffsets = {
    L"LayoutViewGroupPadding",        L"LayoutViewGroupWithoutBordersPadding",
    L"LayoutViewTabbedGroupPadding",  L"LayoutViewRootGroupPadding",
    L"LayoutViewRootGroupWithoutBordersPadding", L"LayoutViewItemPadding",
    L"LayoutViewGroupSpacing",        L"LayoutViewGroupWithoutBordersSpacing",
    L"LayoutViewTabbedGroupSpacing",  L"LayoutViewRootGroupSpacing",
    L"LayoutViewRootGroupWithoutBordersSpacing", L"LayoutViewItemSpacing"};
// GetStateTextColor indexes this table with the numeric button state and appends the entry to a
// prefix, so the order has to follow TdxSkinButtonState.
const std::array<const wchar_t*, 5> TextColorSuffixes = {L"", L"TextColor", L"TextColorHot", L"TextColorPressed",
                                                          L"TextColorDisabled"};
// Indexed by TdxSkinElementState. TdxSkinElement::AlternateImage builds property names from these
// strings, so changing the spelling or order breaks the link to properties already stored under
// them.
const std::array<const wchar_t*, SkinElementStateCount> StateNames = {
    L"Normal",  L"Hot",      L"Pressed",  L"Disabled",       L"Active",       L"Focused",
    L"DroppedDown", L"Checked", L"HotCheck", L"ActiveDisabled", L"CheckPressed"};
const wchar_t* const GlyphFileSuffix = L"_Glyph.png";
const wchar_t* const ImageFileSuffix = L"_Image.png";
// Indexed by TdxSkinBorder::Side: 0 left, 1 top, 2 right, 3 bottom. Widths and Draw rely on the
// same numbering.
const std::array<const wchar_t*, 4> BorderNames = {L"Left", L"Top", L"Right", L"Bottom"};
}  // namespace dxSkinNames

namespace {

// clNone and clDefault are markers and not paintable colours; the fill helpers treat both as "draw
// nothing".
bool SkinRealColor(TColor color) { return color != clNone && color != clDefault; }

// Inverted rectangles count as empty too, which lets callers shrink a rectangle without checking
// the result first.
bool SkinRectEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Does not clamp. Shrinking {0,0,10,10} by 6 on the left and right gives {6,0,4,10}, which
// SkinRectEmpty then reports as empty.
TRect SkinShrink(const TRect& r, const TRect& by) {
    return TRect{r.left + by.left, r.top + by.top, r.right - by.right, r.bottom - by.bottom};
}

// The list lives inside the function so that it is constructed on first use, whatever the order in
// which static objects of different units are initialised.
std::vector<TdxSkinCustomObjectClass>& PropertyClassList() {
    static std::vector<TdxSkinCustomObjectClass> classes;
    return classes;
}

// Set by StartSkinsCoreUnit and freed by FinishSkinsCoreUnit, so SkinEmptyElement returns null
// outside that span.
TdxSkinEmptyElement* emptyElement = nullptr;

}  // namespace

const std::vector<TdxSkinCustomObjectClass>& SkinPropertyClasses() { return PropertyClassList(); }
TdxSkinEmptyElement* SkinEmptyElement() { return emptyElement; }

// ---------------------------------------------------------------------------
// TdxSkinCustomObject
// ---------------------------------------------------------------------------

TdxSkinCustomObject::TdxSkinCustomObject(TPersistent* owner, const std::wstring& name)
    : owner_(owner), name_(name) {}

// A rename is reported as a structural change because owners find objects by name: the list has to
// sort again, and an element has to refill its alternate image slots.
void TdxSkinCustomObject::SetName(const std::wstring& value) {
    if (name_ == value) return;
    name_ = value;
    Changed(scStruct);
}

void TdxSkinCustomObject::Changed(TdxSkinChanges changes) { DoChange(changes); }
void TdxSkinCustomObject::ReadData(TStream*, double) {}
void TdxSkinCustomObject::WriteData(TStream*) {}

// An empty mask is dropped here, so handlers can count on at least one bit being set.
void TdxSkinCustomObject::DoChange(TdxSkinChanges changes) {
    if (OnChange && changes != 0) OnChange(this, changes);
}

// ---------------------------------------------------------------------------
// TdxSkinCustomObjectList
// ---------------------------------------------------------------------------

TdxSkinCustomObjectList::TdxSkinCustomObjectList(TPersistent* owner) : TcxObjectList(true), owner_(owner) {}

// Replaces whatever handler the object had. The handler captures this list, so it must be cleared
// before the object outlives the list, as ExtractObject does.
void TdxSkinCustomObjectList::Hook(TdxSkinCustomObject* object) {
    object->OnChange = [this](TObject*, TdxSkinChanges changes) { Changed(changes); };
}

// Creates the object through its class reference, so the concrete type is picked at run time. The
// object's owner is the list's owner, while the list itself holds and frees it. Duplicate names
// are not checked for.
TdxSkinCustomObject* TdxSkinCustomObjectList::AddObject(TdxSkinCustomObjectClass aClass, const std::wstring& name) {
    auto* object = aClass->New<TdxSkinCustomObject, TPersistent*, std::wstring>(owner_, name);
    AddExisting(object);
    return object;
}

// The list takes over the object's lifetime. Its change handler is attached before the list
// reports the addition, so a handler that edits the new object straight away is already heard.
void TdxSkinCustomObjectList::AddExisting(TdxSkinCustomObject* object) {
    Hook(object);
    Add(object);
    Changed(scStruct);
}

// Gives the object back without freeing it, so the caller becomes responsible for it. An object
// that is not in the list is left untouched, its handler included.
void TdxSkinCustomObjectList::ExtractObject(TdxSkinCustomObject* object) {
    if (IndexOf(object) < 0) return;
    Extract(object);
    // The handler points at this list; left in place, a later edit of the released object would
    // still be reported here.
    object->OnChange = nullptr;
    Changed(scStruct);
}

// The notification follows the removal, so handlers see a list that no longer contains the object.
// Nothing is reported when the object was not found.
void TdxSkinCustomObjectList::DeleteObject(TdxSkinCustomObject* object) {
    if (RemoveAndFree(object) >= 0) Changed(scStruct);
}

void TdxSkinCustomObjectList::ClearObjects() {
    // Clearing an empty list is not a change, so no notification goes out.
    if (Count() == 0) return;
    Clear();
    Changed(scStruct);
}

// Uses the same comparison as FindByName; if the two differed, the binary search would miss items.
// Sorting moves items to new indexes but raises no change.
void TdxSkinCustomObjectList::Sort() {
    TList::Sort([](void* a, void* b) {
        return AnsiCompareStr(static_cast<TdxSkinCustomObject*>(a)->Name(),
                              static_cast<TdxSkinCustomObject*>(b)->Name());
    });
    sorted_ = true;
}

// Binary search over names, sorting first if anything changed since the last sort. With Button,
// Common and Grid, a search for Grid tries index 1, moves low to 2 and hits. When names repeat,
// whichever match the search meets first is returned. Because a lookup may reorder the list,
// indexes taken before it may no longer be valid.
TdxSkinCustomObject* TdxSkinCustomObjectList::FindByName(const std::wstring& name) {
    if (!sorted_) Sort();
    int low = 0, high = Count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = AnsiCompareStr(Item(middle)->Name(), name);
        if (c == 0) return Item(middle);
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

void TdxSkinCustomObjectList::BeginUpdate() { ++updateCount_; }

// An EndUpdate without a matching BeginUpdate is ignored. When the outermost call closes and
// something was collected, Changed(0) adds no new bits and simply sends what is waiting.
void TdxSkinCustomObjectList::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && changes_ != 0) Changed(0);
}

void TdxSkinCustomObjectList::Changed(TdxSkinChanges changes) {
    // Done before the update check, so a lookup inside an open batch still sorts again and finds
    // newly added or renamed items.
    sorted_ = false;
    changes_ |= changes;
    if (updateCount_ > 0) return;
    // The collected mask is copied and reset before the handler runs, so changes the handler makes
    // start a fresh mask and do not mix with the one being delivered.
    const TdxSkinChanges collected = changes_;
    changes_ = 0;
    if (OnChange && collected != 0) OnChange(this, collected);
}

// Replaces the contents with copies: each new object has the class and name of its source, and
// Assign then fills in the rest. The source must be a different list, since this one is emptied
// first.
void TdxSkinCustomObjectList::AssignItems(TdxSkinCustomObjectList& source) {
    BeginUpdate();
    // The guard closes the batch even if creating or assigning an item raises; otherwise the list
    // would stay silent from then on.
    const TScopeGuard end([this] { EndUpdate(); });
    ClearObjects();
    for (int i = 0; i < source.Count(); ++i) {
        TdxSkinCustomObject* from = source.Item(i);
        AddObject(from->ClassType(), from->Name())->Assign(from);
    }
}


TdxSkinProperty* TdxSkinProperties::Property(int index) const { return static_cast<TdxSkinProperty*>(Item(index)); }

// Compares the lists pairwise by position, so the same properties in a different order do not
// count as equal.
bool TdxSkinProperties::IsEqual(TdxSkinProperties& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (!Property(i)->IsEqual(other.Property(i))) return false;
    return true;
}

// ---------------------------------------------------------------------------
// TdxSkinPersistent
// ---------------------------------------------------------------------------

TdxSkinPersistent::TdxSkinPersistent(TPersistent* owner, const std::wstring& name)
    : TdxSkinCustomObject(owner, name), properties_(new TdxSkinProperties(this)) {
    // Changes in the property list join this object's own changes, so one BeginUpdate on the
    // object covers both.
    properties_->OnChange = [this](TObject*, TdxSkinChanges changes) { Changed(changes); };
}

TdxSkinPersistent::~TdxSkinPersistent() { TObject::Free(properties_); }

void TdxSkinPersistent::BeginUpdate() { ++updateCount_; }

void TdxSkinPersistent::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && changes_ != 0) Changed(0);
}

// Sets Modified at once, even inside a batch, while the notification waits for the outermost
// EndUpdate. As in the list version, the mask is emptied before DoChange so that nested changes
// are collected separately.
void TdxSkinPersistent::Changed(TdxSkinChanges changes) {
    Modified = true;
    changes_ |= changes;
    if (updateCount_ > 0) return;
    const TdxSkinChanges collected = changes_;
    changes_ = 0;
    DoChange(collected);
}

TdxSkinProperty* TdxSkinPersistent::PropertyByName(const std::wstring& name) {
    return static_cast<TdxSkinProperty*>(properties_->FindByName(name));
}

bool TdxSkinPersistent::TryGetProperty(const std::wstring& name, TdxSkinProperty*& property) {
    property = PropertyByName(name);
    return property != nullptr;
}

// The result is cast to TdxSkinProperty without a check, so propertyClass must describe a class
// derived from it.
TdxSkinProperty* TdxSkinPersistent::AddProperty(const std::wstring& name, TdxSkinCustomObjectClass propertyClass) {
    return static_cast<TdxSkinProperty*>(properties_->AddObject(propertyClass, name));
}

void TdxSkinPersistent::Clear() { properties_->ClearObjects(); }

void TdxSkinPersistent::DeleteObject(TObject* object) {
    properties_->DeleteObject(static_cast<TdxSkinCustomObject*>(object));
}

// The lookup result is of no interest; the call is made because FindByName sorts an unsorted list
// before searching.
void TdxSkinPersistent::SortLists() { properties_->FindByName(L""); }

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

std::wstring TdxSkinProperty::KindName() {
    // Strips the common prefix and suffix from the class name, ignoring case:
    // TdxSkinIntegerProperty becomes Integer, and TdxSkinColor becomes Color.
    std::wstring name = StringReplace(ClassName(), L"TdxSkin", L"", rfReplaceAll | rfIgnoreCase);
    return StringReplace(name, L"Property", L"", rfReplaceAll | rfIgnoreCase);
}

// Names compare without regard to case here, whereas list lookups go through the case-sensitive
// AnsiCompareStr. A null argument is simply unequal.
bool TdxSkinProperty::IsEqual(TdxSkinProperty* other) { return other && SameText(Name(), other->Name()); }

// Generates Assign and IsEqual for properties that hold one plain value. Assign copies the value
// only between objects of exactly the same class and passes other sources to the base. IsEqual
// calls the base first, which rejects null, and then checks the class, which makes the static_cast
// valid. The name is not copied; AssignItems gives it to the new object on creation.
#define AE_SKIN_VALUE_PROPERTY_BODY(Class)                                             \
    void Class::Assign(TPersistent* source) {                                          \
        if (auto* from = dynamic_cast<Class*>(source); from && from->ClassType() == ClassType()) \
            SetValue(from->value_);                                                    \
        else                                                                           \
            TdxSkinProperty::Assign(source);                                           \
    }                                                                                  \
    bool Class::IsEqual(TdxSkinProperty* other) {                                      \
        return TdxSkinProperty::IsEqual(other) && other->ClassType() == ClassType() && \
               static_cast<Class*>(other)->value_ == value_;                          \
    }

AE_SKIN_VALUE_PROPERTY_BODY(TdxSkinIntegerProperty)
AE_SKIN_VALUE_PROPERTY_BODY(TdxSkinBooleanProperty)
AE_SKIN_VALUE_PROPERTY_BODY(TdxSkinColor)
#undef AE_SKIN_VALUE_PROPERTY_BODY

void TdxSkinStringProperty::Assign(TPersistent* source) {
    // Demands the identical class, so a source of a derived string class goes to the base Assign
    // instead of being copied.
    if (auto* from = dynamic_cast<TdxSkinStringProperty*>(source); from && from->ClassType() == ClassType())
        SetValue(from->value_);
    else
        TdxSkinProperty::Assign(source);
}

bool TdxSkinStringProperty::IsEqual(TdxSkinProperty* other) {
    return TdxSkinProperty::IsEqual(other) && other->ClassType() == ClassType() &&
           AnsiCompareStr(static_cast<TdxSkinStringProperty*>(other)->value_, value_) == 0;
}

void TdxSkinWideStringProperty::Assign(TPersistent* source) {
    // More lenient than the plain string property: a source of class TdxSkinStringProperty or of a
    // class derived from it supplies its value.
    if (auto* from = dynamic_cast<TdxSkinStringProperty*>(source))
        SetValue(from->Value());
    else
        TdxSkinProperty::Assign(source);
}

TdxSkinRectProperty::TdxSkinRectProperty(TPersistent* owner, const std::wstring& name)
    : TdxSkinProperty(owner, name), value_(new TcxRect(this)) {
    // Callers can edit the rectangle object directly, so this handler is what turns such edits
    // into a content change of the property.
    value_->OnChange = [this](TObject*) { Changed(scContent); };
}

TdxSkinRectProperty::~TdxSkinRectProperty() { TObject::Free(value_); }

void TdxSkinRectProperty::Assign(TPersistent* source) {
    if (auto* from = dynamic_cast<TdxSkinRectProperty*>(source))
        value_->Assign(from->value_);
    else
        TdxSkinProperty::Assign(source);
}

bool TdxSkinRectProperty::IsEqual(TdxSkinProperty* other) {
    return TdxSkinProperty::IsEqual(other) && other->ClassType() == ClassType() &&
           value_->IsEqual(*static_cast<TdxSkinRectProperty*>(other)->value_);
}

void TdxSkinSizeProperty::SetValue(const TSize& value) {
    // TSize has no comparison operator, so both fields are tested by hand. An unchanged size
    // raises no notification.
    if (value.cx == value_.cx && value.cy == value_.cy) return;
    value_ = value;
    Changed(scContent);
}

void TdxSkinSizeProperty::Assign(TPersistent* source) {
    if (auto* from = dynamic_cast<TdxSkinSizeProperty*>(source))
        SetValue(from->value_);
    else
        TdxSkinProperty::Assign(source);
}

bool TdxSkinSizeProperty::IsEqual(TdxSkinProperty* other) {
    if (!TdxSkinProperty::IsEqual(other) || other->ClassType() != ClassType()) return false;
    const TSize& v = static_cast<TdxSkinSizeProperty*>(other)->value_;
    return v.cx == value_.cx && v.cy == value_.cy;
}

// ---------------------------------------------------------------------------
// Borders
// ---------------------------------------------------------------------------

void TdxSkinBorder::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    Changed(scContent);
}

void TdxSkinBorder::SetThin(int value) {
    if (thin_ == value) return;
    thin_ = value;
    Changed(scContent);
}

void TdxSkinBorder::Assign(TPersistent* source) {
    if (auto* from = dynamic_cast<TdxSkinBorder*>(source)) {
        SetColor(from->color_);
        Side = from->Side;
        SetThin(from->thin_);
    } else {
        TdxSkinProperty::Assign(source);
    }
}

// Compares class, colour, thickness and side, leaving out the name that the base version would
// test. A null argument fails the cast and compares unequal.
bool TdxSkinBorder::IsEqual(TdxSkinProperty* other) {
    auto* border = dynamic_cast<TdxSkinBorder*>(other);
    return border && border->ClassType() == ClassType() && border->color_ == color_ && border->thin_ == thin_ &&
           border->Side == Side;
}

void TdxSkinBorder::DrawToDC(HDC dc, const TRect& rect) {
    TdxSkinCanvas canvas(dc, rect);
    Draw(canvas, rect);
}

// Cuts a strip of thin_ pixels from the chosen side and fills it opaquely. For {0,0,100,20} and a
// thickness of 2, side 1 fills {0,0,100,2} and side 3 fills {0,18,100,20}. A thickness of zero or
// less yields an empty strip, which SkinFillColor ignores.
void TdxSkinBorder::Draw(TdxSkinCanvas& canvas, const TRect& r) {
    if (color_ == clNone) return;
    TRect b = r;
    switch (Side) {
        case 0: b.right = r.left + thin_; break;
        case 1: b.bottom = r.top + thin_; break;
        case 2: b.left = r.right - thin_; break;
        default: b.top = r.bottom - thin_; break;
    }
    SkinFillColor(canvas, b, color_, 255);
}

// The neutral state is no colour with a thickness of 1, so assigning a colour afterwards is enough
// to make a one-pixel line appear.
void TdxSkinBorder::ResetValues() {
    SetColor(clNone);
    SetThin(1);
}

// Creates the four sides up front, so GetBorder has an object for each index from 0 to 3 during
// this object's lifetime. Each side forwards its change mask unaltered.
TdxSkinBorders::TdxSkinBorders(TPersistent* owner, const std::wstring& name) : TdxSkinProperty(owner, name) {
    for (int side = 0; side < 4; ++side) {
        auto* border = new TdxSkinBorder(this, dxSkinNames::BorderNames[static_cast<std::size_t>(side)]);
        border->Side = side;
        border->OnChange = [this](TObject*, TdxSkinChanges changes) { Changed(changes); };
        borders_[static_cast<std::size_t>(side)] = border;
    }
}

TdxSkinBorders::~TdxSkinBorders() {
    for (TdxSkinBorder*& border : borders_) FreeAndNil(border);
}

// Reports the space the borders take up. A side without colour counts as 0 whatever its thickness:
// with a red left side of thickness 2 and clNone elsewhere, the result is {2,0,0,0}.
TRect TdxSkinBorders::Widths() const {
    auto width = [&](int side) { return GetBorder(side)->Color() != clNone ? GetBorder(side)->Thin() : 0; };
    return TRect{width(0), width(1), width(2), width(3)};
}

void TdxSkinBorders::Assign(TPersistent* source) {
    if (auto* from = dynamic_cast<TdxSkinBorders*>(source)) {
        for (int side = 0; side < 4; ++side) GetBorder(side)->Assign(from->GetBorder(side));
    } else {
        TdxSkinProperty::Assign(source);
    }
}

bool TdxSkinBorders::IsEqual(TdxSkinProperty* other) {
    auto* borders = dynamic_cast<TdxSkinBorders*>(other);
    if (!borders || borders->ClassType() != ClassType()) return false;
    for (int side = 0; side < 4; ++side)
        if (!GetBorder(side)->IsEqual(borders->GetBorder(side))) return false;
    return true;
}

void TdxSkinBorders::Draw(TdxSkinCanvas& canvas, const TRect& rect) {
    // Sides are painted in the order left, top, right, bottom, so at a shared corner the later one
    // covers the earlier one.
    for (TdxSkinBorder* border : borders_) border->Draw(canvas, rect);
}

void TdxSkinBorders::ResetValues() {
    for (TdxSkinBorder* border : borders_) border->ResetValues();
}

// ---------------------------------------------------------------------------
// TdxSkinAlternateImageAttributes
// ---------------------------------------------------------------------------

TdxSkinAlternateImageAttributes::TdxSkinAlternateImageAttributes(TPersistent* owner, const std::wstring& name)
    : TdxSkinProperty(owner, name),
      borders_(new TdxSkinBorders(this, L"Borders")),
      bordersInner_(new TdxSkinBorders(this, L"BordersInner")),
      contentOffsets_(new TcxRect(this)) {
    borders_->OnChange = [this](TObject*, TdxSkinChanges changes) { Changed(changes); };
    // Copies the handler just stored in borders_, so both border sets report to this object in the
    // same way.
    bordersInner_->OnChange = borders_->OnChange;
    contentOffsets_->OnChange = [this](TObject*) { Changed(scContent); };
}

TdxSkinAlternateImageAttributes::~TdxSkinAlternateImageAttributes() {
    TObject::Free(contentOffsets_);
    TObject::Free(bordersInner_);
    TObject::Free(borders_);
}

void TdxSkinAlternateImageAttributes::SetAlpha(std::uint8_t value) {
    if (alpha_ == value) return;
    alpha_ = value;
    Changed(scContent);
}

void TdxSkinAlternateImageAttributes::SetGradient(TdxSkinGradientMode value) {
    if (gradient_ == value) return;
    gradient_ = value;
    Changed(scContent);
}

void TdxSkinAlternateImageAttributes::SetGradientBeginColor(TColor value) {
    if (beginColor_ == value) return;
    beginColor_ = value;
    Changed(scContent);
}

void TdxSkinAlternateImageAttributes::SetGradientEndColor(TColor value) {
    if (endColor_ == value) return;
    endColor_ = value;
    Changed(scContent);
}

// Each part reports its own changes, with no batch at this level. Copying through
// TdxSkinCustomObjectList::AssignItems merges them, because the list is inside an update at that
// point.
void TdxSkinAlternateImageAttributes::Assign(TPersistent* source) {
    if (auto* from = dynamic_cast<TdxSkinAlternateImageAttributes*>(source)) {
        SetAlpha(from->alpha_);
        borders_->Assign(from->borders_);
        bordersInner_->Assign(from->bordersInner_);
        contentOffsets_->Assign(from->contentOffsets_);
        SetGradient(from->gradient_);
        SetGradientBeginColor(from->beginColor_);
        SetGradientEndColor(from->endColor_);
    } else {
        TdxSkinProperty::Assign(source);
    }
}

bool TdxSkinAlternateImageAttributes::IsEqual(TdxSkinProperty* other) {
    if (!TdxSkinProperty::IsEqual(other) || other->ClassType() != ClassType()) return false;
    auto* o = static_cast<TdxSkinAlternateImageAttributes*>(other);
    return o->alpha_ == alpha_ && o->gradient_ == gradient_ && o->beginColor_ == beginColor_ &&
           o->endColor_ == endColor_ && borders_->IsEqual(o->borders_) && bordersInner_->IsEqual(o->bordersInner_) &&
           contentOffsets_->IsEqual(*o->contentOffsets_);
}

void TdxSkinAlternateImageAttributes::Draw(TdxSkinCanvas& canvas, const TRect& rect) {
    const TRect content = SkinShrink(rect, contentOffsets_->Rect());
    SkinFillGradient(canvas, content, beginColor_, alpha_, gradient_, endColor_);
    borders_->Draw(canvas, content);
    bordersInner_->Draw(canvas, SkinShrink(content, borders_->Widths()));
}

// ---------------------------------------------------------------------------
// Drawing helpers
// ---------------------------------------------------------------------------

TdxSkinCanvas::TdxSkinCanvas(HDC dc, const TRect& rect)
    : canvas_(GpBeginPaint(dc, rect)), lowColor_(GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) <= 8) {}

// Painting on a GDI+ graphics object counts as full colour, so mode 0 of SkinImageSetMode does not
// switch to alternate images here. Through a device context, 8 bits per pixel or fewer count as
// low colour.
TdxSkinCanvas::TdxSkinCanvas(Gdiplus::GpGraphics* graphics)
    : canvas_(GpBeginPaintOnGraphics(graphics)), lowColor_(false) {}

TdxSkinCanvas::~TdxSkinCanvas() { GpEndPaint(canvas_); }

// Splits a rectangle into nine parts, row by row from the top left, so index 4 is the centre. For
// {0,0,30,20} with margins of 5 left and right and 4 above and below, the centre is {5,4,25,16}.
// Cuts are held within the far edge, and when opposite margins overlap, the middle parts come out
// inverted, which SkinRectEmpty treats as empty.
TdxSkinParts SkinPartsBounds(const TRect& r, const TRect& m) {
    const int x1 = std::min(r.left + m.left, r.right);
    const int x2 = std::max(r.right - m.right, r.left);
    const int y1 = std::min(r.top + m.top, r.bottom);
    const int y2 = std::max(r.bottom - m.bottom, r.top);
    return {TRect{r.left, r.top, x1, y1}, TRect{x1, r.top, x2, y1},     TRect{x2, r.top, r.right, y1},
            TRect{r.left, y1, x1, y2},    TRect{x1, y1, x2, y2},        TRect{x2, y1, r.right, y2},
            TRect{r.left, y2, x1, r.bottom}, TRect{x1, y2, x2, r.bottom}, TRect{x2, y2, r.right, r.bottom}};
}

// Scales opposite margins down in proportion when they do not fit, so the corners of a small
// target shrink together and do not overlap. Left 20 and right 10 in a width of 15 exceed it by 15
// and become 10 and 5. Negative margins are raised to zero first.
TRect SkinLimitMargins(const TRect& m, const TRect& r) {
    auto limit = [](LONG& a, LONG& b, LONG size) {
        a = std::max<LONG>(a, 0);
        b = std::max<LONG>(b, 0);
        // The sum is taken before either margin shrinks, so both are reduced by the same ratio.
        const LONG s = a + b;
        if (s - size >= 1) {
            const LONG excess = s - size;
            a -= MulDiv(a, excess, s);
            b -= MulDiv(b, excess, s);
        }
    };
    TRect result = m;
    limit(result.left, result.right, r.right - r.left);
    limit(result.top, result.bottom, r.bottom - r.top);
    return result;
}

// The common filter for solid fills: marker colours and empty rectangles end here, so callers pass
// computed rectangles without testing them.
void SkinFillColor(TdxSkinCanvas& canvas, const TRect& rect, TColor color, std::uint8_t alpha) {
    if (!SkinRealColor(color) || SkinRectEmpty(rect)) return;
    GpFillRectOnGraphics(canvas.Graphics(), rect, GpColorToARGB(color, alpha));
}

void SkinFillGradient(TdxSkinCanvas& canvas, const TRect& rect, TColor beginColor, std::uint8_t alpha,
                      TdxSkinGradientMode mode, TColor endColor) {
    // The begin colour decides whether there is a fill at all; a real end colour on its own paints
    // nothing.
    if (!SkinRealColor(beginColor)) return;
    // A gradient needs two different real colours. In the other cases the begin colour is used as
    // a solid fill.
    if (endColor != beginColor && SkinRealColor(endColor)) {
        if (SkinRectEmpty(rect)) return;
        // The mode is passed on by its numeric value, so TdxSkinGradientMode has to keep the
        // numbering of GDI+'s LinearGradientMode.
        GpFillGradientOnGraphics(canvas.Graphics(), rect, GpColorToARGB(beginColor, alpha),
                                 GpColorToARGB(endColor, alpha), static_cast<Gdiplus::LinearGradientMode>(mode));
    } else {
        SkinFillColor(canvas, rect, beginColor, alpha);
    }
}

// ---------------------------------------------------------------------------
// TdxSkinImage
// ---------------------------------------------------------------------------

TdxSkinImage::TdxSkinImage(TdxSkinElement* owner)
    : owner_(owner), texture_(new TdxPNGImage()), margins_(new TcxMargin(this)) {
    // Direct edits of the texture or the margins invalidate the measurements too, because frame
    // size and parts are derived from both.
    texture_->OnChange = [this](TObject*) { NotifyChanged(); };
    margins_->OnChange = [this](TObject*) { NotifyChanged(); };
}

TdxSkinImage::~TdxSkinImage() {
    TObject::Free(margins_);
    TObject::Free(texture_);
}

TPersistent* TdxSkinImage::GetOwner() { return owner_; }

void TdxSkinImage::NotifyChanged() {
    // Marked before the handler is called, so a handler that asks for the frame size gets it
    // measured afresh.
    dirty_ = true;
    if (OnChange) OnChange(this);
}

// Generates setters that ignore an unchanged value and otherwise mark the measurements stale and
// notify. They all go through NotifyChanged, colours included, though only the layout and states
// affect the measurements.
#define AE_SKIN_IMAGE_SETTER(Name, Type, field) \
    void TdxSkinImage::Set##Name(Type value) {  \
        if (field == value) return;             \
        field = value;                          \
        NotifyChanged();                        \
    }
AE_SKIN_IMAGE_SETTER(Gradient, TdxSkinGradientMode, gradient_)
AE_SKIN_IMAGE_SETTER(GradientBeginColor, TColor, beginColor_)
AE_SKIN_IMAGE_SETTER(GradientEndColor, TColor, endColor_)
AE_SKIN_IMAGE_SETTER(ImageLayout, TdxSkinImageLayout, layout_)
AE_SKIN_IMAGE_SETTER(States, TdxSkinElementStates, states_)
AE_SKIN_IMAGE_SETTER(Stretch, TdxSkinStretchMode, stretch_)
AE_SKIN_IMAGE_SETTER(SourceName, const std::wstring&, sourceName_)
#undef AE_SKIN_IMAGE_SETTER

void TdxSkinImage::SetImageCount(int value) {
    // Kept at 1 or more because UpdateInfo divides the frame size by this count.
    value = std::max(value, 1);
    if (imageCount_ == value) return;
    imageCount_ = value;
    NotifyChanged();
}

// A source name alone makes the image non-empty, even while no pixels are loaded. Draw then takes
// the image path and returns without painting because the frame is empty.
bool TdxSkinImage::Empty() { return sourceName_.empty() && texture_->GetEmpty(); }

// An explicit source name wins. Otherwise the name is built from group and element, for example
// Common\Button_Image.png for the main image of Button in group Common. An empty image, or one
// without an owner, gets no generated name.
std::wstring TdxSkinImage::GetImageFileName() {
    if (!sourceName_.empty() || Empty() || !owner_) return sourceName_;
    std::wstring group;
    if (auto* owner = owner_->Group()) group = owner->Name();
    return group + L"\\" + owner_->GetImageFileName(this);
}

void TdxSkinImage::Clear() {
    sourceName_.clear();
    texture_->MakeEmpty();
    // Notifies explicitly so that removing only the source name is reported as well.
    NotifyChanged();
}

void TdxSkinImage::LoadFromResource(HINSTANCE module, const std::wstring& resName, const wchar_t* resType) {
    TResourceStream stream(module, resName, resType);
    texture_->LoadFromStream(&stream);
}

// Copies the fields directly, without the setters, so they share the one notification at the end.
// That last call also marks the measurements stale once all values are in place, whatever was
// measured while the copy was under way.
void TdxSkinImage::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TdxSkinImage*>(source);
    if (!from) {
        TPersistent::Assign(source);
        return;
    }
    if (from->texture_->GetEmpty())
        texture_->MakeEmpty();
    else
        texture_->Assign(from->texture_);
    sourceName_ = from->sourceName_;
    gradient_ = from->gradient_;
    beginColor_ = from->beginColor_;
    endColor_ = from->endColor_;
    imageCount_ = from->imageCount_;
    layout_ = from->layout_;
    margins_->Assign(from->margins_);
    stretch_ = from->stretch_;
    states_ = from->states_;
    NotifyChanged();
}

// Derives frame size, state rectangles and the nine source parts from the texture. The texture is
// a strip along the layout direction, holding one block per image with one frame per supported
// state in each. A horizontal 120 by 20 texture with 2 images and 3 states gives frames 20 wide,
// since 120 / 2 / 3 = 20.
void TdxSkinImage::UpdateInfo() {
    dirty_ = false;
    stateCount_ = 0;
    for (int s = 0; s < SkinElementStateCount; ++s)
        if (states_ & (1u << s)) ++stateCount_;
    frameSize_ = texture_->GetEmpty() ? TSize{0, 0} : texture_->ImageSize();
    // With no states the division is skipped, which would otherwise be by zero. The state
    // rectangles then stay empty and nothing of the texture is drawn.
    if (stateCount_ >= 1) {
        LONG& along = layout_ == ilHorizontal ? frameSize_.cx : frameSize_.cy;
        // Integer division: pixels left over at the end of the strip belong to no frame.
        along = along / imageCount_ / stateCount_;
    }
    // Counts frames, not state numbers, because supported states are packed without gaps. With
    // only Normal and Disabled set, Disabled is the second frame although its state number is
    // higher.
    int next = 0;
    for (int s = 0; s < SkinElementStateCount; ++s) {
        if (!(states_ & (1u << s))) {
            stateRects_[static_cast<std::size_t>(s)] = TRect{};
            continue;
        }
        TRect r{0, 0, frameSize_.cx, frameSize_.cy};
        if (layout_ == ilHorizontal) {
            r.left += next * frameSize_.cx;
            r.right += next * frameSize_.cx;
        } else {
            r.top += next * frameSize_.cy;
            r.bottom += next * frameSize_.cy;
        }
        stateRects_[static_cast<std::size_t>(s)] = r;
        ++next;
    }
    // The parts are relative to a frame at the origin; Draw shifts them to the chosen frame.
    // Visibility is worked out here once so that drawing can skip parts without source pixels.
    parts_ = SkinPartsBounds(TRect{0, 0, frameSize_.cx, frameSize_.cy}, margins_->Margin());
    for (std::size_t i = 0; i < parts_.size(); ++i) partVisible_[i] = !SkinRectEmpty(parts_[i]);
}

TSize TdxSkinImage::FrameSize() {
    Refresh();
    return frameSize_;
}

int TdxSkinImage::StateCount() {
    Refresh();
    return stateCount_;
}

// Locates the frame in the texture. In a strip of 20 by 20 frames with Normal, Hot and Pressed,
// Hot of image 1 is the second frame moved by 1 * 3 * 20, so {80,0,100,20}.
TRect TdxSkinImage::FrameRect(TdxSkinElementState state, int imageIndex) {
    Refresh();
    // An index past the end uses the last image. Negative indexes need no clamp, since the shift
    // below applies to positive ones only.
    imageIndex = std::min(imageIndex, imageCount_ - 1);
    // An unsupported state falls back to the supported state with the lowest number. DrawContent
    // repeats this rule for alternate images, so the two have to be changed together.
    if (!(states_ & SkinStateBit(state))) {
        for (int s = 0; s < SkinElementStateCount; ++s)
            if (states_ & (1u << s)) {
                state = static_cast<TdxSkinElementState>(s);
                break;
            }
    }
    TRect r = stateRects_[static_cast<std::size_t>(state)];
    if (imageIndex > 0) {
        if (layout_ == ilHorizontal) {
            const int dx = imageIndex * stateCount_ * frameSize_.cx;
            r.left += dx;
            r.right += dx;
        } else {
            const int dy = imageIndex * stateCount_ * frameSize_.cy;
            r.top += dy;
            r.bottom += dy;
        }
    }
    return r;
}

bool TdxSkinImage::SameAs(TdxSkinImage* other) {
    if (!other) return false;
    // Going through FrameSize brings the measurements of both images up to date before they are
    // compared.
    const TSize a = FrameSize(), b = other->FrameSize();
    if (layout_ != other->layout_ || Empty() != other->Empty() || states_ != other->states_ ||
        gradient_ != other->gradient_ || beginColor_ != other->beginColor_ || endColor_ != other->endColor_ ||
        stretch_ != other->stretch_ || a.cx != b.cx || a.cy != b.cy || !margins_->IsEqual(*other->margins_))
        return false;
    // Pixels can be compared only if both textures have some. If either is empty, the images match
    // only when both are. The pixel comparison comes last because it is the expensive one.
    if (texture_->GetEmpty() || other->texture_->GetEmpty())
        return texture_->GetEmpty() == other->texture_->GetEmpty();
    return texture_->SamePixels(other->texture_);
}

void TdxSkinImage::DrawToDC(HDC dc, const TRect& rect, int imageIndex, TdxSkinElementState state) {
    TdxSkinCanvas canvas(dc, rect);
    Draw(canvas, rect, imageIndex, state);
}

void TdxSkinImage::Draw(TdxSkinCanvas& canvas, const TRect& rect, int imageIndex, TdxSkinElementState state) {
    // Without an image the colours stand in: the area inside the margins is filled with the
    // gradient or solid colour.
    if (Empty()) {
        SkinFillGradient(canvas, SkinShrink(rect, margins_->Margin()), beginColor_, 255, gradient_, endColor_);
        return;
    }
    // Has to come before frameSize_, parts_ and partVisible_ are read below, because FrameRect
    // refreshes them when they are stale.
    const TRect frame = FrameRect(state, imageIndex);
    Gdiplus::GpImage* image = texture_->ObtainGpImage();
    if (!image || SkinRectEmpty(frame)) return;
    // The frame is centred at its own size. Nearest-neighbour interpolation keeps its pixels
    // unblended, and the margins and colours play no part in this mode.
    if (stretch_ == smNoResize) {
        canvas.Canvas().SetInterpolation(Gdiplus::InterpolationModeNearestNeighbor);
        GpDrawImage(canvas.Graphics(), RectCenterBoxBySize(rect, frameSize_), frame, 255, image);
        return;
    }
    // Only the target margins are limited. The source parts keep their full size, so in a small
    // target the corners are scaled down instead of being cut off.
    const TdxSkinParts dest = SkinPartsBounds(rect, SkinLimitMargins(margins_->Margin(), rect));
    canvas.Canvas().SetInterpolation(Gdiplus::InterpolationModeDefault);
    for (std::size_t i = 0; i < dest.size(); ++i) {
        if (!partVisible_[i] || SkinRectEmpty(dest[i])) continue;
        TRect source = parts_[i];
        // Moves the part from the origin to the chosen frame: {5,5,15,15} in a frame starting at
        // 80 across and 0 down becomes {85,5,95,15}.
        source.left += frame.left;
        source.right += frame.left;
        source.top += frame.top;
        source.bottom += frame.top;
        // Part 4 is the centre. A real begin colour replaces its pixels with a fill, while the
        // eight outer parts still come from the texture.
        if (i == 4 && SkinRealColor(beginColor_))
            SkinFillGradient(canvas, dest[i], beginColor_, 255, gradient_, endColor_);
        else if (stretch_ == smTile)
            GpTileImage(canvas.Graphics(), dest[i], source, 255, image);
        else
            GpDrawImage(canvas.Graphics(), dest[i], source, 255, image);
    }
}

// ---------------------------------------------------------------------------
// TdxSkinElement
// ---------------------------------------------------------------------------

TdxSkinElement::TdxSkinElement(TPersistent* owner, const std::wstring& name)
    : TdxSkinPersistent(owner, name),
      borders_(new TdxSkinBorders(this, L"Borders")),
      contentOffset_(new TcxRect(this)),
      glyph_(new TdxSkinImage(this)),
      image_(new TdxSkinImage(this)),
      minSize_(new TcxSize(this)) {
    // Borders already deliver a change mask, which is passed on as it is. The other four parts
    // report only a sender, so they share one handler that goes through PartChanged.
    borders_->OnChange = [this](TObject*, TdxSkinChanges changes) { Changed(changes); };
    contentOffset_->OnChange = [this](TObject* sender) { PartChanged(sender); };
    glyph_->OnChange = contentOffset_->OnChange;
    image_->OnChange = contentOffset_->OnChange;
    minSize_->OnChange = contentOffset_->OnChange;
}

TdxSkinElement::~TdxSkinElement() {
    // Frees the draw cache together with the bitmaps it holds.
    SetUseDrawCache(false);
    TObject::Free(minSize_);
    TObject::Free(image_);
    TObject::Free(glyph_);
    TObject::Free(contentOffset_);
    TObject::Free(borders_);
}

void TdxSkinElement::SetAlpha(std::uint8_t value) {
    if (alpha_ == value) return;
    alpha_ = value;
    Changed(scContent);
}

void TdxSkinElement::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    Changed(scContent);
}

void TdxSkinElement::SetTextColor(TColor value) {
    if (textColor_ == value) return;
    textColor_ = value;
    Changed(scContent);
}

// Switching on creates an empty cache whose bitmap is built later, by CheckCacheState. Switching
// off frees the bitmaps at once, and repeating the current setting keeps the existing cache.
void TdxSkinElement::SetUseDrawCache(bool value) {
    if (value == UseDrawCache()) return;
    if (value) {
        cache_ = new TdxSkinElementCache();
    } else {
        delete cache_;
        cache_ = nullptr;
    }
}

void TdxSkinElement::Changed(TdxSkinChanges changes) {
    // Adding, removing or renaming a property can leave the pointers in altSlots_ out of date. The
    // flag is set before the base class runs, so it applies even while an open batch holds the
    // notification back.
    if (changes & scStruct) altDirty_ = true;
    TdxSkinPersistent::Changed(changes);
}

// Returns the attributes for one image and state, or null if the element has none. The slots hold
// one set for all states, so drawing does not repeat the name lookups; asking for another set
// refills them. Set indexes start at 0 but the names at 1, so index 0 with Hot looks up
// AlternateImage1Hot.
TdxSkinAlternateImageAttributes* TdxSkinElement::AlternateImage(int setIndex, TdxSkinElementState state) {
    if (setIndex < 0) setIndex = 0;
    if (altDirty_ || setIndex != altSetIndex_) {
        for (int s = 0; s < SkinElementStateCount; ++s) {
            const std::wstring name =
                L"AlternateImage" + IntToStr(setIndex + 1) + dxSkinNames::StateNames[static_cast<std::size_t>(s)];
            // The dynamic_cast leaves the slot null both for a missing property and for one of
            // another class that happens to have this name.
            altSlots_[static_cast<std::size_t>(s)] =
                dynamic_cast<TdxSkinAlternateImageAttributes*>(PropertyByName(name));
        }
        altSetIndex_ = setIndex;
        altDirty_ = false;
    }
    return altSlots_[static_cast<std::size_t>(state)];
}

// Copies appearance, cache setting and properties, but not the name. The batch turns the many
// separate changes into one notification, and the guard closes it if a step raises.
void TdxSkinElement::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TdxSkinElement*>(source);
    if (!from) {
        TdxSkinPersistent::Assign(source);
        return;
    }
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    image_->Assign(from->image_);
    glyph_->Assign(from->glyph_);
    SetColor(from->color_);
    SetAlpha(from->alpha_);
    contentOffset_->Assign(from->contentOffset_);
    borders_->Assign(from->borders_);
    minSize_->Assign(from->minSize_);
    SetTextColor(from->textColor_);
    SetUseDrawCache(from->UseDrawCache());
    Properties().AssignItems(from->Properties());
}

std::wstring TdxSkinElement::GetImageFileName(TdxSkinImage* image) {
    // Any image other than the glyph gets the suffix of the main image.
    return Name() + (image == glyph_ ? dxSkinNames::GlyphFileSuffix : dxSkinNames::ImageFileSuffix);
}

// The checks are chained so that plain values come first and the images, whose comparison may go
// down to the pixels, are reached only if the rest matches.
bool TdxSkinElement::SameAs(TdxSkinElement* element) {
    return element && SameText(Name(), element->Name()) && color_ == element->color_ &&
           alpha_ == element->alpha_ && textColor_ == element->textColor_ &&
           minSize_->IsEqual(*element->minSize_) && contentOffset_->IsEqual(*element->contentOffset_) &&
           borders_->IsEqual(element->borders_) && Properties().IsEqual(element->Properties()) &&
           image_->SameAs(element->image_) && glyph_->SameAs(element->glyph_);
}

// Looks for a colour property named prefix plus state suffix. When it is missing or set to
// clDefault, another state falls back to the normal state, and the normal state to the element's
// own text colour, so the recursion is at most one level deep. A state out of range is treated as
// normal.
TColor TdxSkinElement::GetStateTextColor(TdxSkinButtonState state, const std::wstring& prefix) {
    if (state < sbsNormal || state > sbsDisabled) state = sbsNormal;
    auto* color = dynamic_cast<TdxSkinColor*>(
        PropertyByName(prefix + dxSkinNames::TextColorSuffixes[static_cast<std::size_t>(state)]));
    if (color && color->Value() != clDefault) return color->Value();
    return state == sbsNormal ? textColor_ : GetStateTextColor(sbsNormal, prefix);
}

// Decides which kind of bitmap the cache builds. With an image, an alpha bitmap is needed when
// there is no fill colour and the texture has alpha pixels. Without one, an opaque bitmap is
// enough only if a real colour fills the area at alpha 255.
bool TdxSkinElement::NeedsTransparentCache() {
    if (!image_->Empty()) return !(SkinRealColor(color_) || !image_->Texture().HasAlphaPixels());
    return !(SkinRealColor(color_) && alpha_ == 255);
}

// Paints from back to front: fill colour, then image or alternate, then borders, then the glyph
// inside the content offset. Both the direct path and the cache come through here, which keeps
// their results alike.
void TdxSkinElement::DrawContent(TdxSkinCanvas& canvas, const TRect& rect, int imageIndex,
                                 TdxSkinElementState state) {
    SkinFillColor(canvas, rect, color_, alpha_);
    TdxSkinAlternateImageAttributes* alternate = nullptr;
    if (image_->Empty() || SkinImageSetMode == 2 || (SkinImageSetMode == 0 && canvas.LowColor())) {
        // The index and state as the Image maps them.
        int index = std::max(0, std::min(imageIndex, image_->ImageCount() - 1));
        TdxSkinElementState mapped = state;
        const TdxSkinElementStates states = image_->States();
        if (!(states & SkinStateBit(state)))
            for (int s = 0; s < SkinElementStateCount; ++s)
                if (states & (1u << s)) {
                    mapped = static_cast<TdxSkinElementState>(s);
                    break;
                }
        // May be null when the element has no attributes under that name; the regular image is
        // then drawn after all.
        alternate = AlternateImage(index, mapped);
    }
    if (alternate)
        alternate->Draw(canvas, rect);
    else
        image_->Draw(canvas, rect, imageIndex, state);
    borders_->Draw(canvas, rect);
    glyph_->Draw(canvas, SkinShrink(rect, contentOffset_->Rect()), imageIndex, state);
}

void TdxSkinElement::Draw(HDC dc, const TRect& rect, int imageIndex, TdxSkinElementState state) {
    // RectVisible skips elements outside the clipping region before a GDI+ canvas is set up or a
    // cached bitmap is built.
    if (SkinRectEmpty(rect) || !RectVisible(dc, &rect)) return;
    if (cache_) {
        cache_->DrawEx(dc, this, rect, imageIndex, state);
        return;
    }
    TdxSkinCanvas canvas(dc, rect);
    DrawContent(canvas, rect, imageIndex, state);
}

void TdxSkinEmptyElement::Draw(HDC dc, const TRect& rect, int, TdxSkinElementState) {
    // The stock brush belongs to the system and must not be deleted, while the red one is created
    // here and released by its holder. A white box with a red outline marks the spot where this
    // element is painted.
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
    FrameRect(dc, &rect, red.Get());
}

// ---------------------------------------------------------------------------
// TdxSkinElementCache
// ---------------------------------------------------------------------------

TdxSkinElementCache::~TdxSkinElementCache() { FreeBitmaps(); }

// Used by the destructor and before each rebuild. The pointers are reset because Draw tells from
// them which kind of bitmap, if any, is present.
void TdxSkinElementCache::FreeBitmaps() {
    if (argbBitmap_) {
        GdiPlus.GdipDisposeImage(argbBitmap_);
        argbBitmap_ = nullptr;
    }
    if (opaqueBitmap_) FreeAndNil(opaqueBitmap_);
}

// Keeps one bitmap and rebuilds it when the element, state, image index, size or image mode
// differs from the stored key. The position is not part of the key: a 100 by 20 element drawn at
// (10,5) and then at (10,40) uses the same bitmap.
void TdxSkinElementCache::CheckCacheState(TdxSkinElement* element, const TRect& rect, int imageIndex,
                                          TdxSkinElementState state) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (element == element_ && state == state_ && imageIndex == imageIndex_ && width == width_ &&
        height == height_ && imageSetMode_ == SkinImageSetMode)
        return;
    element_ = element;
    state_ = state;
    imageIndex_ = imageIndex;
    width_ = width;
    height_ = height;
    imageSetMode_ = SkinImageSetMode;
    FreeBitmaps();
    // An empty size leaves the cache with a stored key and no bitmap, and Draw then paints
    // nothing.
    if (SkinRectEmpty(rect)) return;
    const TRect local{0, 0, width, height};
    ++buildCount_;
    if (element->NeedsTransparentCache()) {
        argbBitmap_ = GpCreateBitmapForRect(local);
        Gdiplus::GpGraphics* graphics = nullptr;
        GpCheckStatus(GdiPlus.GdipGetImageGraphicsContext(argbBitmap_, &graphics));
        // Declared before the canvas, so it runs after the canvas has ended its painting; the
        // graphics object must outlive the canvas that draws on it.
        const TScopeGuard deleteGraphics([&] { GdiPlus.GdipDeleteGraphics(graphics); });
        TdxSkinCanvas canvas(graphics);
        element->DrawContent(canvas, local, imageIndex, state);
    } else {
        opaqueBitmap_ = new TcxBitmap(width, height, pf32bit);
        HDC dc = opaqueBitmap_->Canvas()->Handle();
        TdxSkinCanvas canvas(dc, local);
        element->DrawContent(canvas, local, imageIndex, state);
    }
}

// An opaque bitmap is copied with a plain BitBlt. One with alpha has to go through GDI+, so that
// what is already on the target shows through its transparent pixels.
void TdxSkinElementCache::Draw(HDC dc, const TRect& rect) {
    if (opaqueBitmap_) {
        BitBlt(dc, rect.left, rect.top, width_, height_, opaqueBitmap_->Canvas()->Handle(), 0, 0, SRCCOPY);
    } else if (argbBitmap_) {
        TdxSkinCanvas canvas(dc, rect);
        GpDrawImage(canvas.Graphics(), rect, TRect{0, 0, width_, height_}, 255, argbBitmap_);
    }
}

// ---------------------------------------------------------------------------
// TdxSkinControlGroup
// ---------------------------------------------------------------------------

TdxSkinControlGroup::TdxSkinControlGroup(TPersistent* owner, const std::wstring& name)
    : TdxSkinPersistent(owner, name), elements_(new TdxSkinElements(this)) {
    // Passes element changes on as changes of the group, which forwards them through its own
    // OnChange.
    elements_->OnChange = [this](TObject*, TdxSkinChanges changes) { Changed(changes); };
}

TdxSkinControlGroup::~TdxSkinControlGroup() { TObject::Free(elements_); }

// Does not look for an existing element of that name; a second one with the same name is added
// beside it.
TdxSkinElement* TdxSkinControlGroup::NewElement(const std::wstring& name) {
    return static_cast<TdxSkinElement*>(elements_->AddObject(TdxSkinElement::StaticClass(), name));
}

TdxSkinElement* TdxSkinControlGroup::ElementByName(const std::wstring& name) {
    return static_cast<TdxSkinElement*>(elements_->FindByName(name));
}

void TdxSkinControlGroup::DeleteElement(TdxSkinElement* element) { elements_->DeleteObject(element); }

void TdxSkinControlGroup::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TdxSkinControlGroup*>(source);
    if (!from) {
        TdxSkinPersistent::Assign(source);
        return;
    }
    // Holds back notifications while both lists are replaced, so the group reports once.
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    elements_->AssignItems(*from->elements_);
    Properties().AssignItems(from->Properties());
}

void TdxSkinControlGroup::Clear() {
    BeginUpdate();
    elements_->ClearObjects();
    TdxSkinPersistent::Clear();
    EndUpdate();
}

// Sorts the group's own properties and its element list. The property lists inside the elements
// are not touched here and sort on their first lookup.
void TdxSkinControlGroup::SortLists() {
    TdxSkinPersistent::SortLists();
    elements_->FindByName(L"");
}

// ---------------------------------------------------------------------------
// TdxSkinDetails
// ---------------------------------------------------------------------------

TdxSkinDetails::TdxSkinDetails() {
    for (TdxPNGImage*& icon : icons_) icon = new TdxPNGImage();
}

TdxSkinDetails::~TdxSkinDetails() {
    for (TdxPNGImage*& icon : icons_) FreeAndNil(icon);
}

// Generates text setters that ignore an unchanged value. Inside an update the value is stored at
// once and only the notification waits.
#define AE_SKIN_DETAILS_SETTER(Name, field)                  \
    void TdxSkinDetails::Set##Name(const std::wstring& value) { \
        if (field == value) return;                          \
        field = value;                                       \
        DoChange();                                          \
    }
AE_SKIN_DETAILS_SETTER(Name, name_)
AE_SKIN_DETAILS_SETTER(DisplayName, displayName_)
AE_SKIN_DETAILS_SETTER(GroupName, groupName_)
AE_SKIN_DETAILS_SETTER(Notes, notes_)
#undef AE_SKIN_DETAILS_SETTER

void TdxSkinDetails::ResetIcon(int index) {
    // Loads the default icon from the resources of the running executable, since a null name
    // passed to GetModuleHandleW means that module. Index 0 is the small icon; other indexes pick
    // the large one.
    TResourceStream stream(GetModuleHandleW(nullptr), index == 0 ? L"DEFAULTSKINICONSMALL" : L"DEFAULTSKINICONLARGE",
                           L"DXSKINS");
    Icons(index).LoadFromStream(&stream);
}

void TdxSkinDetails::EndUpdate() {
    // No record is kept of what changed, so closing the outermost update notifies even if no field
    // was modified.
    if (updateCount_ > 0 && --updateCount_ == 0) DoChange();
}

void TdxSkinDetails::DoChange() {
    if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TdxSkinDetails::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TdxSkinDetails*>(source);
    if (!from) {
        TPersistent::Assign(source);
        return;
    }
    BeginUpdate();
    name_ = from->name_;
    notes_ = from->notes_;
    groupName_ = from->groupName_;
    displayName_ = from->displayName_;
    for (int i = 0; i < 2; ++i) {
        // An empty source icon clears this one explicitly; otherwise the previous picture would
        // remain.
        if (from->Icons(i).GetEmpty())
            Icons(i).MakeEmpty();
        else
            Icons(i).Assign(&from->Icons(i));
    }
    EndUpdate();
}


void TdxSkinDetails::Clear() {
    BeginUpdate();
    name_.clear();
    displayName_.clear();
    groupName_.clear();
    notes_.clear();
    for (TdxPNGImage* icon : icons_) icon->MakeEmpty();
    EndUpdate();
}

// ---------------------------------------------------------------------------
// TdxSkin
// ---------------------------------------------------------------------------

TdxSkin::TdxSkin(const std::wstring& name, bool loadNow, HINSTANCE module)
    : TdxSkinPersistent(nullptr, name),
      details_(new TdxSkinDetails()),
      groups_(nullptr),
      listeners_(new TInterfaceList()),
      colors_(nullptr) {
    // Set before the handler is attached, so the initial name does not count as a change to the
    // skin.
    details_->SetName(name);
    details_->OnChange = [this](TObject*) { Changed(scDetails); };
    colors_ = new TdxSkinColors(this);
    colors_->OnChange = [this](TObject*, TdxSkinChanges changes) { Changed(changes); };
    groups_ = new TdxSkinControlGroups(this);
    // Colours and groups share one handler; both pass their masks straight to the skin's Changed.
    groups_->OnChange = colors_->OnChange;
    if (!loadNow) return;
    // The destructor does not run for a constructor that raises.
    TScopeGuard freeParts([this] { FreeParts(); });
    LoadFromResource(module);
    freeParts.Dismiss();
}

TdxSkin::~TdxSkin() { FreeParts(); }

void TdxSkin::FreeParts() {
    // Set first, so that changes reported while the parts are being freed stop in DoChange and do
    // not reach the listener list, which is freed early.
    destroying_ = true;
    FreeAndNil(details_);
    FreeAndNil(listeners_);
    FreeAndNil(colors_);
    FreeAndNil(groups_);
}

// Falls back to the internal name when no display name has been set.
std::wstring TdxSkin::DisplayName() const {
    return details_->DisplayName().empty() ? details_->Name() : details_->DisplayName();
}

TdxSkinControlGroup* TdxSkin::GroupByName(const std::wstring& name) {
    return static_cast<TdxSkinControlGroup*>(groups_->FindByName(name));
}

TdxSkinColor* TdxSkin::ColorByName(const std::wstring& name) {
    return static_cast<TdxSkinColor*>(colors_->FindByName(name));
}

TdxSkinControlGroup* TdxSkin::NewGroup(const std::wstring& name) {
    return static_cast<TdxSkinControlGroup*>(groups_->AddObject(TdxSkinControlGroup::StaticClass(), name));
}

// The addition is reported before the value is set, so a handler outside a batch first sees the
// new colour with its initial value. A BeginUpdate on the skin around the call merges the
// notifications.
TdxSkinColor* TdxSkin::AddColor(const std::wstring& name, TColor value) {
    auto* color = static_cast<TdxSkinColor*>(colors_->AddObject(TdxSkinColor::StaticClass(), name));
    color->SetValue(value);
    return color;
}

void TdxSkin::Subscribe(IInterface* listener) {
    // Null is ignored, and a listener already in the list is not added again, so one Unsubscribe
    // is enough to remove it.
    if (listener && listeners_->IndexOf(listener) < 0) listeners_->Add(listener);
}

void TdxSkin::Unsubscribe(IInterface* listener) {
    // The list may already be gone when a listener signs off during or after FreeParts, hence the
    // check.
    if (listeners_) listeners_->Remove(listener);
}

// Tells the listeners first and the OnChange handler afterwards. A listener that supports
// IdxSkinChangesObserver receives the mask; otherwise IdxSkinObserver is tried, so an object
// supporting both is called once.
void TdxSkin::DoChange(TdxSkinChanges changes) {
    if (destroying_ || changes == 0) return;
    // Raising the update count keeps changes that listeners make to the skin from starting another
    // round. The guard then lowers the count and discards those changes, so they are not reported.
    // It is released before OnChange runs, so changes made in that handler are reported normally.
    ++updateCount_;
    {
        const TScopeGuard done([this] {
            --updateCount_;
            changes_ = 0;
        });
        for (int i = 0; i < listeners_->Count(); ++i) {
            IInterface* listener = listeners_->Items(i);
            if (auto* observer = Supports<IdxSkinChangesObserver>(listener))
                observer->SkinUpdated(this, changes);
            else if (auto* simple = Supports<IdxSkinObserver>(listener))
                simple->SkinUpdated(this);
        }
    }
    TdxSkinPersistent::DoChange(changes);
}

void TdxSkin::Assign(TPersistent* source) {
    auto* from = dynamic_cast<TdxSkin*>(source);
    if (!from) {
        TdxSkinPersistent::Assign(source);
        return;
    }
    // One batch covers details, colours, groups and properties, so listeners are called after the
    // whole skin is in place and not for each part.
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    details_->Assign(from->details_);
    colors_->AssignItems(*from->colors_);
    groups_->AssignItems(*from->groups_);
    Properties().AssignItems(from->Properties());
}

// Empties details, colours, properties and groups in one batch. Listeners stay subscribed.
void TdxSkin::Clear() {
    BeginUpdate();
    details_->Clear();
    colors_->ClearObjects();
    TdxSkinPersistent::Clear();
    groups_->ClearObjects();
    EndUpdate();
}

// Deletes a colour if the object is in the colour list and otherwise looks among the properties.
// Groups are not handled here; RemoveGroup takes them out.
void TdxSkin::DeleteObject(TObject* object) {
    auto* item = static_cast<TdxSkinCustomObject*>(object);
    if (colors_->IndexOf(item) >= 0)
        colors_->DeleteObject(item);
    else
        TdxSkinPersistent::DeleteObject(object);
}

void TdxSkin::SortLists() {
    TdxSkinPersistent::SortLists();
    colors_->FindByName(L"");
    groups_->FindByName(L"");
    // Reaches the element lists too, because each group's SortLists sorts its elements as well as
    // its properties.
    for (int i = 0; i < groups_->Count(); ++i) groups_->Group(i)->SortLists();
}


// Creates an object of the same run-time class without loading resources, then copies the
// contents. The smart pointer frees the copy if Assign raises; on success the caller owns the
// result. Listeners are not carried over.
TdxSkin* TdxSkin::Clone() {
    TObjectPtr<TdxSkin> skin(ClassType()->New<TdxSkin, std::wstring, bool, HINSTANCE>(SkinName(), false, nullptr));
    skin->Assign(this);
    return skin.release();
}

// Detaches the group without freeing it, so the caller has to keep or free it.
void TdxSkin::RemoveGroup(TdxSkinControlGroup* group) { groups_->ExtractObject(group); }

// ---------------------------------------------------------------------------
// Stream pieces
// ---------------------------------------------------------------------------

void ReadSkinImage(TStream* stream, TdxGPImage* image) {
    ReadSkinImageBlob(*stream, [image](TStream& blob) { image->LoadFromStream(&blob); },
                      [image] { image->MakeEmpty(); });
}

// Writes a 32-bit byte count followed by the image data, so 300 bytes of data take 304 in the
// stream. An empty image is stored as a count of 0 with nothing after it.
void WriteSkinImage(TStream* stream, TdxGPImage* image) {
    // The data goes to memory first because its size has to be written in front of it.
    TMemoryStream buffer;
    if (!image->GetEmpty()) image->SaveToStream(&buffer);
    const std::int32_t count = static_cast<std::int32_t>(buffer.Size());
    stream->WriteBuffer(&count, sizeof count);
    if (count > 0) stream->WriteBuffer(buffer.Memory(), count);
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

namespace {

// The single source for both registration and removal, so the two cannot drift apart. A new
// property class has to be added here to be registered with the others.
const std::array<TdxSkinCustomObjectClass, 8>& PropertyClassesToRegister() {
    static const std::array<TdxSkinCustomObjectClass, 8> classes = {
        TdxSkinAlternateImageAttributes::StaticClass(), TdxSkinBooleanProperty::StaticClass(),
        TdxSkinColor::StaticClass(),                    TdxSkinIntegerProperty::StaticClass(),
        TdxSkinRectProperty::StaticClass(),             TdxSkinSizeProperty::StaticClass(),
        TdxSkinStringProperty::StaticClass(),           TdxSkinWideStringProperty::StaticClass()};
    return classes;
}

}  // namespace

// Call once before using the unit, since each call appends the property classes to the public list
// again and creates another empty element.
void StartSkinsCoreUnit() {
    RegisterClasses({TdxSkinControlGroup::StaticClass(), TdxSkinElement::StaticClass(), TdxSkinImage::StaticClass()});
    for (TdxSkinCustomObjectClass aClass : PropertyClassesToRegister()) {
        PropertyClassList().push_back(aClass);
        RegisterClass(aClass);
    }
    // A missing encoder is recorded by the look-up, not raised.
    if (GdiPlusAvailable()) LookUpImageEncoders();
    emptyElement = new TdxSkinEmptyElement(nullptr, L"");
}

// Undoes StartSkinsCoreUnit in reverse: the shared element goes first, then the property classes
// from last to first, then the main classes.
void FinishSkinsCoreUnit() {
    FreeAndNil(emptyElement);
    const auto& classes = PropertyClassesToRegister();
    for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
        UnRegisterClass(*it);
        // std::remove only moves the remaining entries forward; the erase call is what actually
        // shortens the list.
        PropertyClassList().erase(std::remove(PropertyClassList().begin(), PropertyClassList().end(), *it),
                                  PropertyClassList().end());
    }
    UnRegisterClasses({TdxSkinImage::StaticClass(), TdxSkinElement::StaticClass(), TdxSkinControlGroup::StaticClass()});
}
