// The stored skin stream: each skin object's payload (ReadData, WriteData)
// in the layout of the stream's version, and the skin's loading from and
// saving to streams and program resources.
//
// The stream is untrusted: every length is checked against the bytes left
// before anything of that size is made (dxSkinsStreams.cpp), negative counts
// are empty lists, enumerated bytes are limited to their ranges and a short
// stream raises the stream's read error.
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/skins/dxSkinsCore.h"

#include <algorithm>

// LoadFromStream raises EdxSkin with this text when ReadSkinHeader refuses the stream's first 18
// bytes.
TResStringRec sdxSkinInvalidStreamFormat{L"Invalid stream format"};

namespace {

// The version rules, each compared with its constant as written.
constexpr double kGradientVersion = 1.02;
// From this version the details block holds display name, group name, notes and icons. For older
// streams ApplyOldStreamCarriers fetches the names and icons from ordinary properties and elements
// instead.
constexpr double kDetailsVersion = 1.04;
// Below this version each border starts with two strings, which TdxSkinBorder::ReadData must read
// past.
constexpr double kBorderNamesVersion = 1.09;
// From this version each image stores its own image count; before it, the element stored one count
// for both its glyph and its image. WriteSkinHeader writes the same double, 1.1, so a newly saved
// stream passes the >= test exactly.
constexpr double kImageCountVersion = 1.1;

// One bit for each state, from bit 0 up: a count of 4 would give 10000 - 1 = 1111 in binary.
constexpr TdxSkinElementStates kAllStates = (1u << SkinElementStateCount) - 1;

// One byte is consumed whatever its value, and a value above last becomes last instead of raising:
// with last = 3, a stored 200 reads as 3. The caller must pass the highest enumerator, or valid
// values would be cut down.
template <class E>
E ReadSkinEnum(TStream& stream, E last) {
    return static_cast<E>(std::min<std::uint8_t>(ReadSkinByte(stream), static_cast<std::uint8_t>(last)));
}

TColor ReadSkinColor(TStream& stream) { return static_cast<TColor>(ReadSkinInteger(stream)); }
void WriteSkinColor(TStream& stream, TColor color) { WriteSkinInteger(stream, static_cast<std::int32_t>(color)); }

// The order left, top, right, bottom is part of the format and must stay the same as in
// WriteSkinRect.
TRect ReadSkinRect(TStream& stream) {
    std::int32_t v[4];
    ReadSkinInts(stream, v, 4);
    return TRect{v[0], v[1], v[2], v[3]};
}

void WriteSkinRect(TStream& stream, const TRect& r) {
    const std::int32_t v[4] = {r.left, r.top, r.right, r.bottom};
    WriteSkinInts(stream, v, 4);
}

// Runs read inside an update of list, ended also when it raises.
template <class F>
void InListUpdate(TdxSkinCustomObjectList& list, F read) {
    // The guard is made after BeginUpdate has returned, so EndUpdate runs exactly once for each
    // update that really started.
    list.BeginUpdate();
    const TScopeGuard end([&list] { list.EndUpdate(); });
    read();
}

// A stored class name that is not a skin property's is refused as unknown,
// so that no other registered class is made from stream data.
TdxSkinCustomObjectClass PropertyClassOf(const std::wstring& className) {
    // The class is checked before any object is made, so a refused name adds nothing to the list;
    // objects read before it stay there.
    TPersistentClass found = FindClass(className);
    if (!found->InheritsFrom(TdxSkinProperty::StaticClass())) throw EClassNotFound(L"Class %s not found", {className});
    return found;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

void TdxSkinCustomObjectList::ReadData(TStream* stream, double version) {
    // Objects are added to what the list already holds, as nothing here empties it; LoadFromStream
    // calls Clear before it reads.
    InListUpdate(*this, [&] {
        // The count is not compared with the bytes left. Nothing is reserved for it, so a count of
        // 1,000,000 in a stream with 20 bytes left simply ends at the first read that runs short.
        const int count = ReadSkinCount(*stream);
        for (int i = 0; i < count; ++i) {
            TdxSkinCustomObjectClass aClass = PropertyClassOf(ReadSkinString(*stream));
            const std::wstring name = ReadSkinString(*stream);
            // The object joins the list before its payload is read, so when the payload raises, a
            // partly read object remains in the list.
            AddObject(aClass, name)->ReadData(stream, version);
        }
    });
}

// The class name goes in front of each object because such a list may mix property classes, and
// ReadData needs the name to know which class to make.
void TdxSkinCustomObjectList::WriteData(TStream* stream) {
    WriteSkinInteger(*stream, Count());
    for (int i = 0; i < Count(); ++i) {
        WriteSkinString(*stream, Item(i)->ClassName());
        WriteSkinString(*stream, Item(i)->Name());
        Item(i)->WriteData(stream);
    }
}

// Unlike the general list, no class name is stored: each entry is a TdxSkinElement, so its name is
// followed directly by its payload.
void TdxSkinElements::ReadData(TStream* stream, double version) {
    InListUpdate(*this, [&] {
        const int count = ReadSkinCount(*stream);
        for (int i = 0; i < count; ++i) {
            const std::wstring name = ReadSkinString(*stream);
            AddObject(TdxSkinElement::StaticClass(), name)->ReadData(stream, version);
        }
    });
}

// Must leave out the class name, as ReadData would take it for the element's name.
void TdxSkinElements::WriteData(TStream* stream) {
    WriteSkinInteger(*stream, Count());
    for (int i = 0; i < Count(); ++i) {
        WriteSkinString(*stream, Item(i)->Name());
        Item(i)->WriteData(stream);
    }
}

// The outermost list of the nested layout: each group's payload is a list of elements and then a
// list of properties, and each element ends with a property list of its own.
void TdxSkinControlGroups::ReadData(TStream* stream, double version) {
    InListUpdate(*this, [&] {
        const int count = ReadSkinCount(*stream);
        for (int i = 0; i < count; ++i) {
            const std::wstring name = ReadSkinString(*stream);
            AddObject(TdxSkinControlGroup::StaticClass(), name)->ReadData(stream, version);
        }
    });
}

void TdxSkinControlGroups::WriteData(TStream* stream) {
    WriteSkinInteger(*stream, Count());
    for (int i = 0; i < Count(); ++i) {
        WriteSkinString(*stream, Item(i)->Name());
        Item(i)->WriteData(stream);
    }
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

void TdxSkinIntegerProperty::ReadData(TStream* stream, double) { SetValue(ReadSkinInteger(*stream)); }
void TdxSkinIntegerProperty::WriteData(TStream* stream) { WriteSkinInteger(*stream, value_); }

// A byte other than 0 reads as true, so a stored 7 is true and is saved again as 1.
void TdxSkinBooleanProperty::ReadData(TStream* stream, double) { SetValue(ReadSkinByte(*stream) != 0); }
void TdxSkinBooleanProperty::WriteData(TStream* stream) { WriteSkinByte(*stream, value_ ? 1 : 0); }

void TdxSkinColor::ReadData(TStream* stream, double) { SetValue(ReadSkinColor(*stream)); }
void TdxSkinColor::WriteData(TStream* stream) { WriteSkinColor(*stream, value_); }

void TdxSkinStringProperty::ReadData(TStream* stream, double) { SetValue(ReadSkinString(*stream)); }
void TdxSkinStringProperty::WriteData(TStream* stream) { WriteSkinString(*stream, value_); }

// The text stays UTF-16 in memory, so that no character is lost to the code
// page between a load and a save.
void TdxSkinWideStringProperty::ReadData(TStream* stream, double) { SetValue(ReadSkinWideString(*stream)); }
void TdxSkinWideStringProperty::WriteData(TStream* stream) { WriteSkinWideString(*stream, value_); }

// value_ is an object that reads its own fields in place, so no SetValue call is made here.
void TdxSkinRectProperty::ReadData(TStream* stream, double) { value_->ReadFromStream(*stream); }
void TdxSkinRectProperty::WriteData(TStream* stream) { value_->WriteToStream(*stream); }

// Eight bytes, cx before cy, the order in which WriteData stores them.
void TdxSkinSizeProperty::ReadData(TStream* stream, double) {
    std::int32_t v[2];
    ReadSkinInts(*stream, v, 2);
    SetValue(TSize{v[0], v[1]});
}

void TdxSkinSizeProperty::WriteData(TStream* stream) {
    const std::int32_t v[2] = {value_.cx, value_.cy};
    WriteSkinInts(*stream, v, 2);
}

void TdxSkinBorder::ReadData(TStream* stream, double version) {
    if (version < kBorderNamesVersion) {
        // Both strings are read only to move the stream on to the colour; their values are
        // dropped. Without these reads the first string's length would be taken for the colour.
        ReadSkinString(*stream);
        ReadSkinString(*stream);
    }
    SetColor(ReadSkinColor(*stream));
    SetThin(ReadSkinInteger(*stream));
}

// Eight bytes in the layout of 1.09 and later: a 32-bit colour and a 32-bit thin value, with no
// strings in front.
void TdxSkinBorder::WriteData(TStream* stream) {
    WriteSkinColor(*stream, color_);
    WriteSkinInteger(*stream, thin_);
}

// The stream holds neither a count nor a mark telling the borders apart, so the order and number
// of borders_ are part of the format. Changing either would shift every field that follows.
void TdxSkinBorders::ReadData(TStream* stream, double version) {
    for (TdxSkinBorder* border : borders_) border->ReadData(stream, version);
}

void TdxSkinBorders::WriteData(TStream* stream) {
    for (TdxSkinBorder* border : borders_) border->WriteData(stream);
}

// The gradient mode comes before its two colours here, while TdxSkinImage stores it after them.
// The two layouts can't share one reading routine.
void TdxSkinAlternateImageAttributes::ReadData(TStream* stream, double version) {
    SetAlpha(ReadSkinByte(*stream));
    SetGradient(ReadSkinEnum(*stream, gmBackwardDiagonal));
    SetGradientBeginColor(ReadSkinColor(*stream));
    SetGradientEndColor(ReadSkinColor(*stream));
    borders_->ReadData(stream, version);
    bordersInner_->ReadData(stream, version);
    contentOffsets_->ReadFromStream(*stream);
}

void TdxSkinAlternateImageAttributes::WriteData(TStream* stream) {
    WriteSkinByte(*stream, alpha_);
    WriteSkinByte(*stream, gradient_);
    WriteSkinColor(*stream, beginColor_);
    WriteSkinColor(*stream, endColor_);
    borders_->WriteData(stream);
    bordersInner_->WriteData(stream);
    contentOffsets_->WriteToStream(*stream);
}

// ---------------------------------------------------------------------------
// Images, elements, groups
// ---------------------------------------------------------------------------

void TdxSkinImage::ReadData(TStream* stream, double version, int elementImageCount) {
    // elementImageCount is the count the owning element read from an old stream; it is used only
    // when the version is below 1.1.
    margins_->SetMargin(ReadSkinRect(*stream));
    SetImageLayout(ReadSkinEnum(*stream, ilVertical));
    // With version 1.09 and an element count of 4, the image gets 4 and nothing is read here. With
    // version 1.1 the next four bytes are the count and the parameter is ignored.
    SetImageCount(version >= kImageCountVersion ? ReadSkinInteger(*stream) : elementImageCount);
    std::uint16_t states = 0;
    stream->ReadBuffer(&states, sizeof states);
    // The states take two bytes in the stream. Bits beyond the known states are cleared, so they
    // reach neither the image nor a later save.
    SetStates(static_cast<TdxSkinElementStates>(states & kAllStates));
    SetStretch(ReadSkinEnum(*stream, smNoResize));
    // Streams below 1.02 have no gradient fields, so the image keeps the gradient values it had
    // before the read.
    if (version >= kGradientVersion) {
        SetGradientBeginColor(ReadSkinColor(*stream));
        SetGradientEndColor(ReadSkinColor(*stream));
        SetGradient(ReadSkinEnum(*stream, gmBackwardDiagonal));
    }
    ReadSkinImage(stream, texture_);
    // The texture is read straight into texture_ without a setter, so the change is announced
    // here, once all fields are in place.
    NotifyChanged();
}

// Writes the newest layout whatever version the image was loaded from, so its own count and the
// gradient fields are always present.
void TdxSkinImage::WriteData(TStream* stream) {
    WriteSkinRect(*stream, margins_->Margin());
    WriteSkinByte(*stream, layout_);
    WriteSkinInteger(*stream, imageCount_);
    // Copied to a 16-bit variable so that the field is two bytes long, whatever the size of
    // TdxSkinElementStates.
    const std::uint16_t states = states_;
    stream->WriteBuffer(&states, sizeof states);
    WriteSkinByte(*stream, stretch_);
    WriteSkinColor(*stream, beginColor_);
    WriteSkinColor(*stream, endColor_);
    WriteSkinByte(*stream, gradient_);
    WriteSkinImage(stream, texture_);
}

void TdxSkinElement::ReadData(TStream* stream, double version) {
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    SetColor(ReadSkinColor(*stream));
    SetAlpha(ReadSkinByte(*stream));
    // In an old stream the count stands between the alpha and the content offset, and is passed to
    // both the glyph and the image. From 1.1 on nothing is read here and the images ignore the 1.
    const int imageCount = version < kImageCountVersion ? ReadSkinInteger(*stream) : 1;
    contentOffset_->ReadFromStream(*stream);
    glyph_->ReadData(stream, version, imageCount);
    image_->ReadData(stream, version, imageCount);
    borders_->ReadData(stream, version);
    SetTextColor(ReadSkinColor(*stream));
    minSize_->ReadFromStream(*stream);
    Properties().ReadData(stream, version);
}

// Writes no image count between alpha and content offset, because from version 1.1 the glyph and
// the image each write their own.
void TdxSkinElement::WriteData(TStream* stream) {
    WriteSkinColor(*stream, color_);
    WriteSkinByte(*stream, alpha_);
    contentOffset_->WriteToStream(*stream);
    glyph_->WriteData(stream);
    image_->WriteData(stream);
    borders_->WriteData(stream);
    WriteSkinColor(*stream, textColor_);
    minSize_->WriteToStream(*stream);
    Properties().WriteData(stream);
}

// The elements come before the group's own properties. One update spans both lists and is ended
// even when a read raises.
void TdxSkinControlGroup::ReadData(TStream* stream, double version) {
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    elements_->ReadData(stream, version);
    Properties().ReadData(stream, version);
}

void TdxSkinControlGroup::WriteData(TStream* stream) {
    elements_->WriteData(stream);
    Properties().WriteData(stream);
}

// ---------------------------------------------------------------------------
// The skin
// ---------------------------------------------------------------------------

void TdxSkinDetails::ReadData(TStream* stream, double version) {
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    // The name is the only field found in every version. For streams below 1.04 the others are
    // left as they are here and LoadFromStream fills in the names and icons after the groups are
    // read.
    name_ = ReadSkinString(*stream);
    if (version >= kDetailsVersion) {
        displayName_ = ReadSkinString(*stream);
        groupName_ = ReadSkinString(*stream);
        notes_ = ReadSkinWideString(*stream);
        // No icon count is stored, so the length and order of icons_ are fixed by the format.
        for (TdxPNGImage* icon : icons_) ReadSkinImage(stream, icon);
    }
}

void TdxSkinDetails::WriteData(TStream* stream) {
    WriteSkinString(*stream, name_);
    WriteSkinString(*stream, displayName_);
    WriteSkinString(*stream, groupName_);
    WriteSkinWideString(*stream, notes_);
    for (TdxPNGImage* icon : icons_) WriteSkinImage(stream, icon);
}

void TdxSkin::LoadFromStream(TStream* stream) {
    // Without GDI+ the call returns without an error, with the stream unread and the skin
    // unchanged.
    if (!GdiPlusAvailable()) return;
    double version = 0;
    // The header is checked before Clear, so a stream of another format leaves the present skin as
    // it was. An error after this point leaves the skin cleared and partly filled.
    if (!ReadSkinHeader(*stream, version)) throw EdxSkin(sdxSkinInvalidStreamFormat.Text);
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    Clear();
    details_->ReadData(stream, version);
    for (int i = 0; i < 2; ++i)
        if (details_->Icons(i).GetEmpty()) details_->ResetIcon(i);
    colors_->ReadData(stream, version);
    Properties().ReadData(stream, version);
    groups_->ReadData(stream, version);
    // Has to come last, because it looks for its values among the properties and groups just read.
    if (version < kDetailsVersion) ApplyOldStreamCarriers();
}

// Streams below 1.04 keep the display and group names in two string properties and the icons in
// two elements of the group "Common". This moves them into the details and deletes the carriers,
// so that a later save stores them only once.
void TdxSkin::ApplyOldStreamCarriers() {
    // Takes a string property's value and deletes the property; def when
    // the skin has none. Another property type is an invalid typecast.
    auto takeText = [this](const wchar_t* name, const std::wstring& def) {
        TdxSkinProperty* property = PropertyByName(name);
        if (!property) return def;
        auto* text = dynamic_cast<TdxSkinStringProperty*>(property);
        if (!text) throw EInvalidCast(L"Invalid class typecast");
        const std::wstring value = text->Value();
        // The text was copied into value first, since deleting the property ends the life of the
        // object it came from.
        DeleteObject(property);
        return value;
    };
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    // Without a "DisplayName" property the skin's own name, already read by the details, is
    // displayed.
    details_->SetDisplayName(takeText(L"DisplayName", details_->Name()));
    details_->SetGroupName(takeText(L"SkinGroupName", L"Custom Skins"));
    TdxSkinControlGroup* common = GroupByName(L"Common");
    const wchar_t* const iconElements[2] = {L"SkinIcon", L"SkinIconLarge"};
    for (int i = 0; i < 2; ++i) {
        TdxSkinElement* element = common ? common->ElementByName(iconElements[i]) : nullptr;
        if (!element || element->Image().Texture().GetEmpty())
            details_->ResetIcon(i);
        else
            details_->Icons(i).Assign(&element->Image().Texture());
        // Deleted only after its texture was assigned to the icon. An element with an empty
        // texture is deleted too, while its icon is reset.
        if (element) common->DeleteElement(element);
    }
}

// The order must match LoadFromStream: header, details, colours, properties, groups. The header
// always says 1.1, so a skin loaded from a 1.03 stream is saved in the new layout.
void TdxSkin::SaveToStream(TStream* stream) {
    WriteSkinHeader(*stream);
    details_->WriteData(stream);
    colors_->WriteData(stream);
    Properties().WriteData(stream);
    groups_->WriteData(stream);
}

void TdxSkin::LoadFromResource(HINSTANCE module) {
    // A null module stands for the program's executable, which is what GetModuleHandleW(nullptr)
    // returns even when called from a DLL. The skin's name selects the resource of type DXSKINS.
    TResourceStream stream(module ? module : GetModuleHandleW(nullptr), SkinName(), L"DXSKINS");
    LoadFromStream(&stream);
}
