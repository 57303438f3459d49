/*
 * Resolves a skin's groups, elements, colours and properties into plain fields, so that painting
 * code reads a field instead of looking up a name. SetSkin, or a change reported by the skin,
 * leads to ResolveAll and on to ResolveSteps, which fills the groups first, then the elements
 * inside them, then the values read from those elements. Missing groups, and missing elements
 * where the lookup allows it, are added to the skin on the way, so the pass runs inside
 * InSkinUpdate, which holds one skin update open and sets resolving_. SkinUpdated does nothing
 * while that flag is set. The scroll infos are objects owned here, freed by Refresh and by Detach.
 */
#include "ui/foundation/skins/dxSkinInfo.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

#include <algorithm>
#include <functional>

namespace {

// Raised by the constructor and lowered by the destructor of TdxSkinScrollInfo. It is a plain int
// without a lock, so infos have to be made and freed on one thread for the count to hold.
int liveScrollInfos = 0;

// The element is nullptr when there is no skin; 0 then makes the form borders collapse instead of
// failing.
int FrameWidth(TdxSkinElement* element) { return element ? element->Image().FrameSize().cx : 0; }
int FrameHeight(TdxSkinElement* element) { return element ? element->Image().FrameSize().cy : 0; }

// A missing property passes through as nullptr, which lets the callers fall back to a default. A
// property that exists under the name with another type throws, so a wrongly typed entry is not
// mistaken for a missing one.
template <class T>
T* TypedProperty(TdxSkinProperty* property) {
    if (!property) return nullptr;
    auto* typed = dynamic_cast<T*>(property);
    if (!typed) throw EInvalidCast(L"Invalid class typecast");
    return typed;
}

// The placeholder's texture: a red cross of two 2-pixel diagonals on white,
// 32 x 32 pixels.
TdxPixels PlaceholderPixels() {
    constexpr int size = 32;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    // The negative height makes the bitmap top-down: bits starts with the top row and pixel (x, y)
    // is entry y * 32 + x, so (5, 2) is entry 69. Rows of 32-bit pixels need no padding, which
    // lets one flat loop copy them.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const TMemoryDC dc(CreateCompatibleDC(nullptr));
    const TBitmapHandle bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Opaque white is the result when the device context or the bitmap cannot be made; the
    // placeholder is then a plain white square.
    TdxPixels pixels(static_cast<std::size_t>(size * size), 0xFFFFFFFFu);
    if (dc && bitmap && bits) {
        const TSelectObject selectBitmap(dc.Get(), bitmap.Get());
        RECT all{0, 0, size, size};
        FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        {
            // selectPen is declared after pen and so ends before it. The order matters because GDI
            // does not delete a pen that is still selected into a device context.
            const TPenHandle pen(CreatePen(PS_SOLID, 2, RGB(255, 0, 0)));
            const TSelectObject selectPen(dc.Get(), pen.Get());
            MoveToEx(dc.Get(), 0, 0, nullptr);
            LineTo(dc.Get(), size, size);
            MoveToEx(dc.Get(), 0, size, nullptr);
            LineTo(dc.Get(), size, 0);
        }
        // GDI may hold drawing calls back in a batch; the flush completes them before the bitmap's
        // memory is read directly.
        GdiFlush();
        const auto* source = static_cast<const std::uint32_t*>(bits);
        // The drawing leaves the top byte of a pixel at 0, which would count as fully transparent.
        // The OR makes it opaque: red 0x00FF0000 becomes 0xFFFF0000.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] | 0xFF000000u;
    }
    return pixels;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxSkinScrollInfo
// ---------------------------------------------------------------------------

TdxSkinScrollInfo::TdxSkinScrollInfo(TdxSkinElement* element, int, int imageIndex)
    : Element(element), ImageIndex(imageIndex) {
    ++liveScrollInfos;
}

TdxSkinScrollInfo::~TdxSkinScrollInfo() { --liveScrollInfos; }

int TdxSkinScrollInfo::LiveCount() { return liveScrollInfos; }

// ---------------------------------------------------------------------------
// TdxSkinInfo
// ---------------------------------------------------------------------------

TdxSkinInfo::TdxSkinInfo(TdxSkin* skin) { SetSkin(skin); }

// Unsubscribes before the skin is freed, so that the skin no longer holds a pointer to this
// object, and clears skin_ so that GetSkin answers nullptr meanwhile. Detach may return early
// without a skin because there are no scroll infos then: they are made only for elements of a
// skin.
TdxSkinInfo::~TdxSkinInfo() {
    TdxSkin* skin = skin_;
    Detach();
    skin_ = nullptr;
    TObject::Free(skin);
}

// Each cast moves the pointer to the base part for that interface. Assigning this directly to obj
// would hand out the address of the whole object, and calls through it would use the wrong virtual
// table.
bool TdxSkinInfo::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxSkinInfoSource::IID) {
        obj = static_cast<IdxSkinInfoSource*>(this);
        return true;
    }
    if (iid == IdxSkinObserver::IID) {
        obj = static_cast<IdxSkinObserver*>(this);
        return true;
    }
    return TcxIUnknownObject::GetInterface(iid, obj);
}

// The argument is not needed, as the info listens to the skin in skin_ alone. Without the test,
// the additions of a resolve would be answered with a further resolve.
void TdxSkinInfo::SkinUpdated(TdxSkin*) {
    if (!resolving_) Refresh();
}

// Leaves skin_ set, so a caller has to overwrite it afterwards; both callers do so at once. The
// cast gives the same interface pointer that SetSkin subscribed.
void TdxSkinInfo::Detach() {
    if (!skin_) return;
    FreeCachedInfos();
    skin_->Unsubscribe(static_cast<IdxSkinObserver*>(this));
}

void TdxSkinInfo::SetSkin(TdxSkin* skin) {
    // Setting the same skin does not resolve again; Refresh does that. A new info given nullptr
    // also stops here, since skin_ starts as nullptr, and its fields keep their initial values.
    if (skin == skin_) return;
    Detach();
    skin_ = skin;
    if (skin_) skin_->Subscribe(static_cast<IdxSkinObserver*>(this));
    InSkinUpdate([this] { ResolveAll(); });
}

// Each slot is left nullptr, so a second call does nothing and ScrollInfo answers nullptr until
// the next resolve.
void TdxSkinInfo::FreeCachedInfos() {
    for (auto& orientation : scrollInfos_)
        for (TdxSkinScrollInfo*& info : orientation) FreeAndNil(info);
}

void TdxSkinInfo::Refresh() {
    FreeCachedInfos();
    // A descendant's own lookups after the inherited ones share the update.
    InSkinUpdate([this] { ResolveAll(); });
}

// A nullptr element leaves the slot as it is. Otherwise the old info goes before the new one is
// made, so a failed allocation leaves nullptr and not a freed pointer. The indexes are not wrapped
// as in ScrollInfo: orientation must be 0 or 1 and part 0 to 5.
void TdxSkinInfo::AddScrollInfo(int orientation, int part, TdxSkinElement* element, int imageIndex) {
    if (!element) return;
    TdxSkinScrollInfo*& slot = scrollInfos_[static_cast<std::size_t>(orientation)][static_cast<std::size_t>(part)];
    FreeAndNil(slot);
    slot = new TdxSkinScrollInfo(element, part, imageIndex);
}

// Clearing value 2 keeps the other flags: 3 becomes 1. An added group keeps its 3 for the pass
// that added it; the next pass finds it by name and turns it into 1.
TdxSkinControlGroup* TdxSkinInfo::GetGroup(const std::wstring& name) {
    if (!skin_) return nullptr;
    TdxSkinControlGroup* group = skin_->GroupByName(name);
    if (!group) {
        group = skin_->NewGroup(name);
        group->StateFlags = 3;
    } else {
        group->StateFlags &= static_cast<std::uint8_t>(~2u);
    }
    return group;
}

// A found element has value 2 cleared, while a placeholder made here returns with the 3 that
// AddPlaceholderElement gave it.
TdxSkinElement* TdxSkinInfo::GetElement(TdxSkinControlGroup* group, const std::wstring& name, bool createIfMissing) {
    if (!group) return nullptr;
    TdxSkinElement* element = group->ElementByName(name);
    if (element)
        element->StateFlags &= static_cast<std::uint8_t>(~2u);
    else if (createIfMissing)
        element = AddPlaceholderElement(group, name);
    return element;
}

// Neither tests group for nullptr nor looks for an element of the same name; GetElement does both
// before it calls this.
TdxSkinElement* TdxSkinInfo::AddPlaceholderElement(TdxSkinControlGroup* group, const std::wstring& name) {
    TdxSkinElement* element = group->NewElement(name);
    element->Image().SetStates(SkinStateBit(esNormal));
    element->Image().SetStretch(smStretch);
    element->StateFlags = 3;
    // Drawn once; every placeholder takes a copy.
    static const TdxPixels cross = PlaceholderPixels();
    // The two sizes must agree with PlaceholderPixels, which answers 32 * 32 = 1024 pixels.
    element->Image().Texture().TakePixelsAndNotify(32, 32, cross, false);
    return element;
}

TdxSkinProperty* TdxSkinInfo::GetProperty(TdxSkinPersistent* object, const std::wstring& name) {
    if (!object) return nullptr;
    TdxSkinProperty* property = object->PropertyByName(name);
    if (property) property->StateFlags &= static_cast<std::uint8_t>(~2u);
    return property;
}

TdxSkinColor* TdxSkinInfo::GetColor(TdxSkinPersistent* object, const std::wstring& name) {
    return TypedProperty<TdxSkinColor>(GetProperty(object, name));
}

TdxSkinBooleanProperty* TdxSkinInfo::GetBoolProperty(TdxSkinPersistent* object, const std::wstring& name) {
    return TypedProperty<TdxSkinBooleanProperty>(GetProperty(object, name));
}

TdxSkinIntegerProperty* TdxSkinInfo::GetIntProperty(TdxSkinPersistent* object, const std::wstring& name) {
    return TypedProperty<TdxSkinIntegerProperty>(GetProperty(object, name));
}

TdxSkinRectProperty* TdxSkinInfo::GetRectProperty(TdxSkinPersistent* object, const std::wstring& name) {
    return TypedProperty<TdxSkinRectProperty>(GetProperty(object, name));
}

TColor TdxSkinInfo::GetColorValue(TdxSkinPersistent* object, const std::wstring& name) {
    TdxSkinColor* color = GetColor(object, name);
    return color ? color->Value() : clDefault;
}

int TdxSkinInfo::GetIntegerValue(TdxSkinPersistent* object, const std::wstring& name, int defaultValue) {
    TdxSkinIntegerProperty* property = GetIntProperty(object, name);
    return property ? property->Value() : defaultValue;
}

bool TdxSkinInfo::GetBoolValue(TdxSkinPersistent* object, const std::wstring& name) {
    TdxSkinBooleanProperty* property = GetBoolProperty(object, name);
    return property && property->Value();
}

TColor TdxSkinInfo::GetElementTextColor(TdxSkinElement* element) { return element ? element->TextColor() : clDefault; }

TdxSkinColor* TdxSkinInfo::GetSkinColor(const std::wstring& name) { return skin_ ? skin_->ColorByName(name) : nullptr; }

void TdxSkinInfo::ResolveAll() {
    InSkinUpdate([this] { ResolveSteps(); });
}

void TdxSkinInfo::InSkinUpdate(const std::function<void()>& work) {
    // Lookups add groups and placeholders: skin changes, collected in one
    // update whose closing notification is not answered with a resolve.
    const bool was = resolving_;
    // The guards end in reverse order: EndUpdate runs first, with resolving_ still true, and then
    // the flag gets its earlier value back. Both also run when work throws, as on EInvalidCast. In
    // a nested call was is true, so the inner end leaves the flag set for the outer one.
    resolving_ = true;
    const TScopeGuard restore([this, was] { resolving_ = was; });
    // Kept in a local so that EndUpdate goes to the skin that received BeginUpdate, even if skin_
    // changes during work.
    TdxSkin* skin = skin_;
    if (skin) skin->BeginUpdate();
    const TScopeGuard end([skin] {
        if (skin) skin->EndUpdate();
    });
    work();
}

// Entries 0 to 3 follow the order of sides and entry 4 is the plain name. With the name
// GroupPanel, entry 2 gives the elements GroupPanelLeft and GroupPanelCaptionLeft.
void TdxSkinInfo::ResolveSides(TdxSkinControlGroup* group, const std::wstring& name,
                               std::array<TdxSkinElement*, 5>& panels, std::array<TdxSkinElement*, 5>& captions,
                               std::array<int, 5>& tailSizes, std::array<int, 5>& textPaddings) {
    static const wchar_t* const sides[4] = {L"Top", L"Bottom", L"Left", L"Right"};
    for (std::size_t side = 0; side < 5; ++side) {
        const bool plain = side == 4;
        panels[side] = GetElement(group, plain ? name : name + sides[side], true);
        captions[side] = GetElement(group, plain ? std::wstring() : name + L"Caption" + sides[side], !plain);
    }
    // A nullptr caption, or one without the property, gives 0 in both arrays.
    for (std::size_t side = 0; side < 5; ++side) {
        tailSizes[side] = GetIntegerValue(captions[side], L"TailSize", 0);
        textPaddings[side] = GetIntegerValue(captions[side], L"TextPadding", 0);
    }
}

// One row of a lookup table: the field takes what Get<kind> answers.
#define DX_SKIN_INFO_LOOKUP(kind, field, ...) field = Get##kind(__VA_ARGS__);

// The order is part of the logic: rows use fields filled by earlier rows. GroupCommon must be set
// before AlertWindow, and AlertWindow before AlertWindowCornerRadius. A row moved ahead of its
// source would read what the previous pass left there.
void TdxSkinInfo::ResolveSteps() {
    // 1. Groups.
    DX_SKIN_INFO_GROUPS(DX_SKIN_INFO_LOOKUP)

    // 2. Alert window.
    DX_SKIN_INFO_ALERT_WINDOW(DX_SKIN_INFO_LOOKUP)

    // 3. Bars.
    DX_SKIN_INFO_BARS(DX_SKIN_INFO_LOOKUP)

    // 4. Form.
    FormButtons[0] = GetElement(GroupForm, L"SmallFormButtonClose", true);
    // The slot numbers are written out by hand and are all that tells the buttons apart later, so
    // a reordering here changes what each index of FormButtons means.
    FormButtons[1] = GetElement(GroupForm, L"FormButtonClose", true);
    FormButtons[2] = GetElement(GroupForm, L"FormButtonHelp", true);
    FormButtons[3] = GetElement(GroupForm, L"FormButtonMaximize", true);
    FormButtons[4] = GetElement(GroupForm, L"FormButtonMinimize", true);
    FormButtons[5] = GetElement(GroupForm, L"FormButtonRestore", true);
    for (std::size_t i = 0; i < dxSkinNames::FormFrameParts.size(); ++i)
        FormFrames[i / 4][i % 4] = GetElement(GroupForm, dxSkinNames::FormFrameParts[i], true);
    // Holds edge thicknesses, not a position: the widths of parts 0 and 2 become left and right,
    // the height of part 3 the bottom, and the top stays 0. Widths of 4 and 4 and a height of 5
    // give {4, 0, 4, 5}.
    for (int kind = 0; kind < 2; ++kind) FormBorders[kind] = TRect{FrameWidth(FormFrames[kind][0]), 0, FrameWidth(FormFrames[kind][2]), FrameHeight(FormFrames[kind][3])};
    // The font delta after this table comes from FormFrames[1][1], entry 5 of the name table, and
    // is at least 1: a missing value or 0 gives 1, while 3 stays 3.
    DX_SKIN_INFO_FORM(DX_SKIN_INFO_LOOKUP)
    FormCaptionFontDelta = std::max(1, GetIntegerValue(FormFrames[1][1], L"FontDelta", 0));

    // 5. Docking.
    DX_SKIN_INFO_DOCKING(DX_SKIN_INFO_LOOKUP)

    // 6. Breadcrumb edit.
    DX_SKIN_INFO_BREADCRUMB_EDIT(DX_SKIN_INFO_LOOKUP)
    for (std::size_t i = 0; i < BreadcrumbEditBackgroundColors.size(); ++i)
        BreadcrumbEditBackgroundColors[i] = GetColor(GroupEditors, dxSkinNames::BreadcrumbBackgroundColors[i]);
    for (std::size_t i = 0; i < BreadcrumbEditBorderColors.size(); ++i)
        BreadcrumbEditBorderColors[i] = GetColor(GroupEditors, dxSkinNames::BreadcrumbBorderColors[i]);
    DX_SKIN_INFO_BREADCRUMB_EDIT_BUTTON(DX_SKIN_INFO_LOOKUP)

    // 7. Buttons.
    DX_SKIN_INFO_BUTTONS(DX_SKIN_INFO_LOOKUP)

    // 8. Footer.
    DX_SKIN_INFO_FOOTER(DX_SKIN_INFO_LOOKUP)

    // 9. Calculator.
    for (std::size_t i = 0; i < CalcEditButtonTextColors.size(); ++i) CalcEditButtonTextColors[i] = GetColor(GroupEditors, dxSkinNames::CalculatorTextColors[i]);

    // 10. Calendar.
    DX_SKIN_INFO_CALENDAR(DX_SKIN_INFO_LOOKUP)

    // 11. Check box.
    DX_SKIN_INFO_CHECK_BOX(DX_SKIN_INFO_LOOKUP)

    // 12. Clock.
    DX_SKIN_INFO_CLOCK(DX_SKIN_INFO_LOOKUP)

    // 13. Editors.
    DX_SKIN_INFO_EDITORS(DX_SKIN_INFO_LOOKUP)
    for (std::size_t i = 0; i < EditorButtons.size(); ++i) EditorButtons[i] = GetElement(GroupEditors, dxSkinNames::EditorButtonElements[i], true);
    DX_SKIN_INFO_EDITOR_SLIDERS(DX_SKIN_INFO_LOOKUP)

    // 14. Group panel.
    DX_SKIN_INFO_GROUP_PANEL(DX_SKIN_INFO_LOOKUP)
    ResolveSides(GroupCommon, L"GroupPanel", GroupPanels, GroupPanelCaptions, GroupPanelCaptionTailSizes,
                 GroupPanelCaptionTextPaddings);

    // 15. Grid.
    DX_SKIN_INFO_GRID(DX_SKIN_INFO_LOOKUP)

    // 16. Gallery.
    DX_SKIN_INFO_GALLERY(DX_SKIN_INFO_LOOKUP)

    // 17. Indicator.
    DX_SKIN_INFO_INDICATOR(DX_SKIN_INFO_LOOKUP)

    // 18. Navigation bar and pane.
    DX_SKIN_INFO_NAVIGATION(DX_SKIN_INFO_LOOKUP)

    // 19. Navigator.
    DX_SKIN_INFO_NAVIGATOR(DX_SKIN_INFO_LOOKUP)

    // 20. Scheduler.
    for (int i = 0; i < 12; ++i) SchedulerResourceColors[i] = GetColor(GroupScheduler, Format(L"ResourceColor%0.2d", {i + 1}));
    DX_SKIN_INFO_SCHEDULER(DX_SKIN_INFO_LOOKUP)

    // 21. Header.
    DX_SKIN_INFO_HEADER(DX_SKIN_INFO_LOOKUP)

    // 22. Filter.
    DX_SKIN_INFO_FILTER(DX_SKIN_INFO_LOOKUP)

    // 23. Page control.
    DX_SKIN_INFO_PAGE_CONTROL(DX_SKIN_INFO_LOOKUP)

    // 24. Progress.
    DX_SKIN_INFO_PROGRESS(DX_SKIN_INFO_LOOKUP)

    // 25. Radio button.
    DX_SKIN_INFO_RADIO_BUTTON(DX_SKIN_INFO_LOOKUP)

    // 26. Scroll bars.
    if (TdxSkinElement* button = GetElement(GroupCommon, L"ScrollButton", true)) {
        // One element holds the images of all four arrow buttons: parts 1 and 2 take images 0 and
        // 1 in the vertical bar, 2 and 3 in the horizontal one.
        for (int part = 1; part <= 2; ++part) {
            AddScrollInfo(0, part, button, part - 1);
            AddScrollInfo(1, part, button, part + 1);
        }
    }
    AddScrollInfo(0, 3, GetElement(GroupCommon, L"ScrollThumbVert", true), 0);
    AddScrollInfo(1, 3, GetElement(GroupCommon, L"ScrollThumbHorz", true), 0);
    // Parts 4 and 5 share element and image but get an info each, because each slot owns and frees
    // its own.
    if (TdxSkinElement* content = GetElement(GroupCommon, L"ScrollContentVert", true)) {
        AddScrollInfo(0, 4, content, 0);
        AddScrollInfo(0, 5, content, 0);
    }
    if (TdxSkinElement* content = GetElement(GroupCommon, L"ScrollContentHorz", true)) {
        AddScrollInfo(1, 4, content, 0);
        AddScrollInfo(1, 5, content, 0);
    }

    // 27. Ribbon.
    DX_SKIN_INFO_RIBBON(DX_SKIN_INFO_LOOKUP)

    // 28. Size grip.
    DX_SKIN_INFO_SIZE_GRIP(DX_SKIN_INFO_LOOKUP)

    // 29. Splitters.
    DX_SKIN_INFO_SPLITTERS(DX_SKIN_INFO_LOOKUP)

    // 30. Track bar.
    DX_SKIN_INFO_TRACK_BAR(DX_SKIN_INFO_LOOKUP)

    // 31. Screen tips.
    DX_SKIN_INFO_SCREEN_TIPS(DX_SKIN_INFO_LOOKUP)

    // 32. Tile control.
    DX_SKIN_INFO_TILE_CONTROL(DX_SKIN_INFO_LOOKUP)

    // 33. Printing system.
    DX_SKIN_INFO_PRINTING_SYSTEM(DX_SKIN_INFO_LOOKUP)

    // 34. Layout view.
    DX_SKIN_INFO_LAYOUT_VIEW(DX_SKIN_INFO_LOOKUP)
    for (std::size_t i = 0; i < LayoutViewOffsets.size(); ++i) LayoutViewOffsets[i] = GetRectProperty(GroupGrid, dxSkinNames::LayoutViewOffsets[i]);
    DX_SKIN_INFO_LAYOUT_VIEW_EXPAND_BUTTON(DX_SKIN_INFO_LOOKUP)
    ResolveSides(GroupGrid, L"LayoutViewRecord", LayoutViewRecords, LayoutViewRecordCaptions,
                 LayoutViewRecordCaptionTailSizes, LayoutViewRecordCaptionTextPaddings);

    // 35. Colours.
    DX_SKIN_INFO_COLOURS(DX_SKIN_INFO_LOOKUP)
    for (std::size_t i = 0; i < EditorBackgroundColors.size(); ++i) EditorBackgroundColors[i] = GetColor(GroupEditors, dxSkinNames::EditorBackgroundColors[i]);
    for (std::size_t i = 0; i < EditorTextColors.size(); ++i) EditorTextColors[i] = GetColor(GroupEditors, dxSkinNames::EditorTextColors[i]);
    DX_SKIN_INFO_SKIN_COLOURS(DX_SKIN_INFO_LOOKUP)
}

#undef DX_SKIN_INFO_LOOKUP
