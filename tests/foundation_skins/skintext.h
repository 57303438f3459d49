// A skin's contents as text, every object in list order, so that two skins
// (one read, one read back after saving, say) compare as strings and a
// difference shows where it is.
#pragma once

#include "platform/rtl/sysutils.h"
#include "ui/foundation/skins/dxSkinsCore.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace skintests {

// Size and a hash stand for the picture: FNV-1a steps over whole 32-bit pixels instead of bytes,
// so the order of pixels counts. An empty image returns before its pixels are asked for.
inline std::string PixelsText(TdxGPImage& image) {
    if (image.GetEmpty()) return "empty";
    TdxPixels pixels;
    image.ReadPixels(pixels);
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t p : pixels) hash = (hash ^ p) * 16777619u;
    std::ostringstream out;
    // Width and height go out before std::hex, which would otherwise apply to them too.
    out << image.GetWidth() << "x" << image.GetHeight() << "#" << std::hex << hash;
    return out.str();
}

inline std::string RectText(const TRect& r) {
    std::ostringstream out;
    out << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return out.str();
}

inline std::string BordersText(TdxSkinBorders& borders) {
    std::ostringstream out;
    // std::hex stays in force for the whole stream, so the thickness is hexadecimal as well: 16
    // prints as 10.
    for (int i = 0; i < 4; ++i) out << std::hex << borders.GetBorder(i)->Color() << "/" << borders.GetBorder(i)->Thin() << " ";
    return out.str();
}

// Everything a skin holds, as text, in list order.
inline std::string PropertiesText(TdxSkinProperties& list) {
    std::ostringstream out;
    for (int i = 0; i < list.Count(); ++i) {
        TdxSkinProperty* p = list.Property(i);
        out << "  " << UTF8Encode(p->ClassName()) << " " << UTF8Encode(p->Name()) << " = ";
        // The casts are tried one after another without else; a property that matches none of them
        // shows just its class and name.
        if (auto* v = dynamic_cast<TdxSkinIntegerProperty*>(p)) out << v->Value();
        if (auto* v = dynamic_cast<TdxSkinBooleanProperty*>(p)) out << v->Value();
        // std::dec puts the stream back, or the numbers of later properties would come out in
        // hexadecimal.
        if (auto* v = dynamic_cast<TdxSkinColor*>(p)) out << std::hex << v->Value() << std::dec;
        if (auto* v = dynamic_cast<TdxSkinStringProperty*>(p)) out << UTF8Encode(v->Value());
        if (auto* v = dynamic_cast<TdxSkinRectProperty*>(p)) out << RectText(v->Value().Rect());
        if (auto* v = dynamic_cast<TdxSkinSizeProperty*>(p)) out << v->Value().cx << "x" << v->Value().cy;
        // Alpha and gradient are turned into int because a byte-sized value would print as a
        // character.
        if (auto* v = dynamic_cast<TdxSkinAlternateImageAttributes*>(p))
            out << int(v->Alpha()) << " " << int(v->Gradient()) << " " << std::hex << v->GradientBeginColor() << " "
                << v->GradientEndColor() << std::dec << " " << BordersText(v->Borders()) << BordersText(v->BordersInner())
                << RectText(v->ContentOffsets().Rect());
        out << "\n";
    }
    return out.str();
}

// The texture is reduced to a hash by PixelsText, so one changed pixel alters the text but does
// not tell its place.
inline std::string ImageText(TdxSkinImage& image) {
    std::ostringstream out;
    out << RectText(image.Margins().Margin()) << " layout " << int(image.ImageLayout()) << " count "
        << image.ImageCount() << " states " << image.States() << " stretch " << int(image.Stretch()) << " gradient "
        << std::hex << image.GradientBeginColor() << " " << image.GradientEndColor() << std::dec << " "
        << int(image.Gradient()) << " " << PixelsText(image.Texture());
    return out.str();
}

inline std::string SkinText(TdxSkin& skin) {
    std::ostringstream out;
    TdxSkinDetails& d = skin.Details();
    // The bars keep empty fields visible: an empty name still leaves its place, so text moved from
    // one field to the next makes a difference.
    out << "details " << UTF8Encode(d.Name()) << "|" << UTF8Encode(d.DisplayName()) << "|"
        << UTF8Encode(d.GroupName()) << "|" << UTF8Encode(d.Notes()) << "|" << PixelsText(d.Icons(0)) << "|"
        << PixelsText(d.Icons(1)) << "\n";
    out << "colors\n" << PropertiesText(skin.Colors()) << "properties\n" << PropertiesText(skin.Properties());
    // Objects are reached by index, so two skins that hold differing groups in another order give
    // different text.
    for (int g = 0; g < skin.Groups().Count(); ++g) {
        TdxSkinControlGroup* group = skin.Groups().Group(g);
        out << "group " << UTF8Encode(group->Name()) << "\n" << PropertiesText(group->Properties());
        for (int e = 0; e < group->Count(); ++e) {
            TdxSkinElement* el = group->Elements().Element(e);
            out << " element " << UTF8Encode(el->Name()) << " colour " << std::hex << el->Color() << " text "
                << el->TextColor() << std::dec << " alpha " << int(el->Alpha()) << " offset "
                << RectText(el->ContentOffset().Rect()) << " min " << el->MinSize().Width() << "x"
                << el->MinSize().Height() << " borders " << BordersText(el->Borders()) << "\n  glyph "
                << ImageText(el->Glyph()) << "\n  image " << ImageText(el->Image()) << "\n"
                << PropertiesText(el->Properties());
        }
    }
    return out.str();
}

// The default icon pictures as text.
inline std::string DefaultIconText(int index) {
    // A details object of its own gives the default picture in the form SkinText prints for an
    // icon, so the two can be compared directly.
    TdxSkinDetails details;
    details.ResetIcon(index);
    return PixelsText(details.Icons(index));
}

}  // namespace skintests
