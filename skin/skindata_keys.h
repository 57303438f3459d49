// The key tables of the skin descriptions: one (key, type, default, field)
// entry per key, made from the SP_KEYS_... lists of skindata.h, and the
// reading, writing and defaults that run through them. Private to the
// skindata sources.
#pragma once

#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "skin/skindata.h"
#include "skin/sputils.h"

#include <array>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// The texts of an enumeration of the skin text: value i is written as
// Texts[i]; reading compares exactly and gives Other for a text in no entry.
template <class E>
struct TspEnumTexts;

// Texts[i] must stand at the numeric value of its enumerator, because reading casts the index
// straight to the enumeration. Other serves texts outside the table, not missing keys: a missing
// stretch key takes the table default 0, so "stfull", while a misspelt text gives spstHorz.
template <>
struct TspEnumTexts<TspStretchType> {
    static constexpr std::array<const wchar_t*, 3> Texts{L"stfull", L"sthorz", L"stvert"};
    static constexpr int Other = spstHorz;
};
// Here a misspelt text falls back to mkDefault. Inserting a text in the middle shifts the value of
// each text after it, so the array and the enumeration must change together.
template <>
struct TspEnumTexts<TspMorphKind> {
    static constexpr std::array<const wchar_t*, 7> Texts{L"mkdefault",   L"mkgradient",   L"mkleftgradient",
                                                         L"mkrightgradient", L"mkleftslide", L"mkrightslide",
                                                         L"mkpush"};
    static constexpr int Other = mkDefault;
};
// A missing key and an unknown text differ here too: the first reads as entry 0, "fphorizontal",
// the second as fpVertical.
template <>
struct TspEnumTexts<TspFramesPlacement> {
    static constexpr std::array<const wchar_t*, 2> Texts{L"fphorizontal", L"fpvertical"};
    static constexpr int Other = fpVertical;
};
template <>
struct TspEnumTexts<TspRegulatorKind> {
    static constexpr std::array<const wchar_t*, 3> Texts{L"rkround", L"rkhorizontal", L"rkvertical"};
    static constexpr int Other = rkVertical;
};
template <>
struct TspEnumTexts<TspGaugeKind> {
    static constexpr std::array<const wchar_t*, 2> Texts{L"gkhorizontal", L"gkvertical"};
    static constexpr int Other = gkVertical;
};
// Commands are the one enumeration whose maker sets its own default, so a missing key gives
// cmDefault, whereas a text that is not listed gives cmMinimizeToTray.
template <>
struct TspEnumTexts<TspCommand> {
    static constexpr std::array<const wchar_t*, 7> Texts{L"cmclose",   L"cmmaximize", L"cmminimize",
                                                         L"cmsysmenu", L"cmdefault",  L"cmrollup",
                                                         L"cmminimizetotray"};
    static constexpr int Other = cmMinimizeToTray;
};
// A missing effect key reads as entry 0, "iebrightness"; an unlisted text becomes ieGrayScale.
template <>
struct TspEnumTexts<TspInactiveEffect> {
    static constexpr std::array<const wchar_t*, 6> Texts{L"iebrightness", L"iedarkness", L"iegrayscale",
                                                         L"ienoise",      L"iesplitblur", L"ieinvert"};
    static constexpr int Other = ieGrayScale;
};

// The comparison is case-sensitive and trims nothing, so L"StFull" or L"stfull " counts as unknown
// and yields Other. No error is reported, which lets a skin with an odd text still load.
template <class E>
E SkinEnumFromText(const std::wstring& text) {
    const auto& texts = TspEnumTexts<E>::Texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (text == texts[i]) return static_cast<E>(i);
    return static_cast<E>(TspEnumTexts<E>::Other);
}

// The inverse of SkinEnumFromText for values inside the table. The cast to an unsigned index turns
// a negative value into a very large one, so the single bounds test catches both ends and writes
// the text of Other. Other must therefore itself be a valid index into Texts.
template <class E>
std::wstring SkinEnumToText(E value) {
    const auto& texts = TspEnumTexts<E>::Texts;
    const auto index = static_cast<std::size_t>(value);
    return texts[index < texts.size() ? index : static_cast<std::size_t>(TspEnumTexts<E>::Other)];
}

// How an int or unsigned field is read and written.
enum class TspKeyForm { Number, Alignment, FontStyle };

// One key of a description class C.
template <class C>
struct TspSkinKey {
    using Field = std::variant<int C::*, TColor C::*, bool C::*, TRect C::*, TPoint C::*, std::wstring C::*,
                               std::unique_ptr<TStringList> C::*, TspStretchType C::*, TspMorphKind C::*,
                               TspFramesPlacement C::*, TspRegulatorKind C::*, TspGaugeKind C::*,
                               TspCommand C::*, TspInactiveEffect C::*>;

    // Only the pointer is kept. The text must outlive the table, which string literals do.
    const wchar_t* Key;
    // The alternative held here selects the branch that handles the field, so the field's C++ type
    // alone decides its text format, except for the integer types. A field of a new type needs an
    // alternative in Field as well as branches in TspKeyTable.
    Field Member;
    // Tells apart keys whose fields share an integer type, since the variant cannot. It is looked
    // at only after the string, list, rect, point, bool and enumeration branches have been ruled
    // out.
    TspKeyForm Form = TspKeyForm::Number;
    // The default of numbers and enumerations (as the value's index).
    int Default = 0;
    // The default of strings.
    const wchar_t* Text = L"";

    // The makers named after the value types of the SP_KEYS_... lists.
    static TspSkinKey Int(const wchar_t* key, int C::*field, int def = 0) { return {key, field, {}, def}; }
    // A missing picture key has to give -1, the index that means no picture; with the 0 of a plain
    // Int it would look like a real index.
    static TspSkinKey Picture(const wchar_t* key, int C::*field) { return {key, field, {}, -1}; }
    static TspSkinKey Colour(const wchar_t* key, TColor C::*field, int def = 0) { return {key, field, {}, def}; }
    static TspSkinKey FontStyle(const wchar_t* key, TFontStyles C::*field) {
        return {key, field, TspKeyForm::FontStyle};
    }
    // The default 2 is applied by SetDefaults only. Reading leaves a missing key to
    // ReadIniAlignment, which is not given this value.
    static TspSkinKey Alignment(const wchar_t* key, int C::*field) {
        return {key, field, TspKeyForm::Alignment, 2};
    }
    static TspSkinKey Bool(const wchar_t* key, bool C::*field) { return {key, field}; }
    static TspSkinKey Rect(const wchar_t* key, TRect C::*field) { return {key, field}; }
    static TspSkinKey Point(const wchar_t* key, TPoint C::*field) { return {key, field}; }
    // The default text serves twice: as the field's first value and as the fallback handed to
    // ReadString.
    static TspSkinKey String(const wchar_t* key, std::wstring C::*field, const wchar_t* def = L"") {
        return {key, field, {}, 0, def};
    }
    static TspSkinKey Lines(const wchar_t* key, std::unique_ptr<TStringList> C::*field) { return {key, field}; }
    static TspSkinKey Stretch(const wchar_t* key, TspStretchType C::*field) { return {key, field}; }
    static TspSkinKey Morph(const wchar_t* key, TspMorphKind C::*field) { return {key, field}; }
    static TspSkinKey Placement(const wchar_t* key, TspFramesPlacement C::*field) { return {key, field}; }
    static TspSkinKey Regulator(const wchar_t* key, TspRegulatorKind C::*field) { return {key, field}; }
    static TspSkinKey Gauge(const wchar_t* key, TspGaugeKind C::*field) { return {key, field}; }
    // Without cmDefault here the default would be 0, and a button with no command key would become
    // a "cmclose" button.
    static TspSkinKey Command(const wchar_t* key, TspCommand C::*field) { return {key, field, {}, cmDefault}; }
    static TspSkinKey Effect(const wchar_t* key, TspInactiveEffect C::*field) { return {key, field}; }
};

// True for each enumeration type, with or without texts. An enumeration that has no TspEnumTexts
// specialization therefore fails to compile instead of being stored as a number.
template <class T>
inline constexpr bool kIsSkinEnum = std::is_enum_v<T>;

// The keys of one class, in list order.
template <class C>
class TspKeyTable {
public:
    // The entries are copied, and their order is the order of reading and writing. If a key and
    // field were listed twice, the later entry would win.
    TspKeyTable(std::initializer_list<TspSkinKey<C>> keys) : keys_(keys) {}

    // Every field := its default (a lines field gets a new empty list).
    void SetDefaults(C* object) const {
        // std::visit hands the lambda a member pointer of one concrete type, and object->*member
        // turns it into a reference to the field, so overload and branch are settled at compile
        // time. Run this before the first Read: Read dereferences the list fields, which are null
        // until they get a list here. Running it again replaces those lists, and pointers to the
        // old ones dangle.
        for (const auto& key : keys_)
            std::visit([&](auto member) { SetDefault(object->*member, key); }, key.Member);
    }

    // Assigns each field in the table, also those whose key is missing. An object can thus be read
    // again from another section source without keeping numbers or texts from the earlier read.
    void Read(C* object, TCustomIniFile* ini, const std::wstring& section) const {
        for (const auto& key : keys_)
            std::visit([&](auto member) { ReadValue(object->*member, key, ini, section); }, key.Member);
    }

    // Writes each key, even when the field equals its default, so the section does not depend on
    // the defaults staying the same.
    void Write(C* object, TCustomIniFile* ini, const std::wstring& section) const {
        for (const auto& key : keys_)
            std::visit([&](auto member) { WriteValue(object->*member, key, ini, section); }, key.Member);
    }

private:
    template <class T>
    static void SetDefault(T& field, const TspSkinKey<C>& key) {
        // Rects, points, bools and lists ignore the default in the key entry. Numbers and
        // enumerations share the last branch, where key.Default is cast to the field type.
        if constexpr (std::is_same_v<T, std::wstring>)
            field = key.Text;
        else if constexpr (std::is_same_v<T, std::unique_ptr<TStringList>>)
            field = std::make_unique<TStringList>();
        else if constexpr (std::is_same_v<T, TRect> || std::is_same_v<T, TPoint>)
            field = T{};
        else if constexpr (std::is_same_v<T, bool>)
            field = false;
        else
            field = static_cast<T>(key.Default);
    }

    template <class T>
    static void ReadValue(T& field, const TspSkinKey<C>& key, TCustomIniFile* ini, const std::wstring& section) {
        // The type branches are chosen at compile time, the last three at run time, because
        // alignment, font style and plain number fields have integer types in common.
        if constexpr (std::is_same_v<T, std::wstring>) {
            field = ini->ReadString(section, key.Key, key.Text);
        } else if constexpr (std::is_same_v<T, std::unique_ptr<TStringList>>) {
            // Lines from an earlier read are dropped, but the list object stays, so pointers to it
            // remain valid.
            field->Clear();
            ReadIniLines(ini, section, key.Key, field.get());
        } else if constexpr (std::is_same_v<T, TRect>) {
            field = ReadIniRect(ini, section, key.Key);
        } else if constexpr (std::is_same_v<T, TPoint>) {
            field = ReadIniPoint(ini, section, key.Key);
        } else if constexpr (std::is_same_v<T, bool>) {
            field = ReadIniBoolean(ini, section, key.Key);
        } else if constexpr (kIsSkinEnum<T>) {
            // The default travels as text, so a missing key and a present one take the same
            // lookup. For a command, a missing key supplies "cmdefault", which is found at index
            // 4; "cmfoo" is found nowhere and gives cmMinimizeToTray.
            field = SkinEnumFromText<T>(ini->ReadString(section, key.Key, SkinEnumToText(static_cast<T>(key.Default))));
        } else if (key.Form == TspKeyForm::Alignment) {
            field = static_cast<T>(ReadIniAlignment(ini, section, key.Key));
        } else if (key.Form == TspKeyForm::FontStyle) {
            field = static_cast<T>(ReadIniFontStyles(ini, section, key.Key));
        } else {
            field = static_cast<T>(ini->ReadInteger(section, key.Key, key.Default));
        }
    }

    // The branches must mirror ReadValue one for one; a form changed on one side only would no
    // longer read back.
    template <class T>
    static void WriteValue(T& field, const TspSkinKey<C>& key, TCustomIniFile* ini, const std::wstring& section) {
        if constexpr (std::is_same_v<T, std::wstring>) {
            ini->WriteString(section, key.Key, field);
        } else if constexpr (std::is_same_v<T, std::unique_ptr<TStringList>>) {
            WriteIniLines(ini, section, key.Key, field.get());
        } else if constexpr (std::is_same_v<T, TRect>) {
            WriteIniRect(ini, section, key.Key, field);
        } else if constexpr (std::is_same_v<T, TPoint>) {
            WriteIniPoint(ini, section, key.Key, field);
        } else if constexpr (std::is_same_v<T, bool>) {
            WriteIniBoolean(ini, section, key.Key, field);
        } else if constexpr (kIsSkinEnum<T>) {
            ini->WriteString(section, key.Key, SkinEnumToText(field));
        } else if (key.Form == TspKeyForm::Alignment) {
            WriteIniAlignment(ini, section, key.Key, static_cast<int>(field));
        } else if (key.Form == TspKeyForm::FontStyle) {
            WriteIniFontStyles(ini, section, key.Key, static_cast<TFontStyles>(field));
        } else {
            // Pairs with the cast back in ReadValue, so an unsigned value beyond the int range
            // still returns with the same bits.
            ini->WriteInteger(section, key.Key, static_cast<int>(field));
        }
    }

    // Not changed after construction. One table serves all objects of its class, so it must hold
    // nothing that belongs to a single object.
    std::vector<TspSkinKey<C>> keys_;
};

// One table entry of a K(type, Field, "key"[, default]) list, for the class
// named Self where the list is expanded.
#define SP_KEY_ENTRY(type, field, key, ...) TspSkinKey<Self>::type(key, &Self::field __VA_OPT__(, ) __VA_ARGS__),

// Defines Name(): the table of the keys of a KEYS list over fields of Class.
#define SP_DEFINE_NAMED_KEY_TABLE(Name, Class, KEYS)                    \
    static const TspKeyTable<Class>& Name() {                           \
        using Self = Class;                                             \
        static const TspKeyTable<Class> table{KEYS(SP_KEY_ENTRY)};      \
        return table;                                                   \
    }

// Defines KeysOf##Class(): the table of a class's own keys.
#define SP_DEFINE_KEY_TABLE(Class, KEYS) SP_DEFINE_NAMED_KEY_TABLE(KeysOf##Class, Class, KEYS)

// The table and the standard operations of a SP_DESCRIPTION_CLASS: the
// base's keys first, then the class's own.
#define SP_DEFINE_DESCRIPTION(Class, Base, KEYS)                                                            \
    SP_DEFINE_KEY_TABLE(Class, KEYS)                                                                        \
    Class::Class(const std::wstring& sectionName) : Base(sectionName) { KeysOf##Class().SetDefaults(this); } \
    void Class::ReadSection(TCustomIniFile* ini) {                                                          \
        Base::ReadSection(ini);                                                                             \
        KeysOf##Class().Read(this, ini, SectionName);                                                       \
    }                                                                                                       \
    void Class::WriteSection(TCustomIniFile* ini) {                                                         \
        Base::WriteSection(ini);                                                                            \
        KeysOf##Class().Write(this, ini, SectionName);                                                      \
    }
