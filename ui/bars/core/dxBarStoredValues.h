// Declaring the stored properties of the bar classes to a filer (the class
// library's component reader and writer): one call per property, with the
// value, whether it is stored and how a read value is applied. A value is
// stored where it differs from the default of the class, or where the
// class's rule says so; enumerations and sets by the names of their values;
// references to other components by name, looked up once the whole stored
// form is read, and a stored name of a component of another class sets
// nothing.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace dxbarstored {

inline bool IsWriting(TFiler& filer) { return filer.InheritsFrom(TWriter::StaticClass()); }

inline void DefineBool(TFiler& filer, const wchar_t* name, bool value, bool stored,
                       const std::function<void(bool)>& set) {
    filer.DefineProperty(
        name, [set](TReader& r) { set(r.ReadBoolean()); }, [value](TWriter& w) { w.WriteBoolean(value); }, stored);
}

inline void DefineInteger(TFiler& filer, const wchar_t* name, std::int64_t value, bool stored,
                          const std::function<void(int)>& set) {
    filer.DefineProperty(
        name, [set](TReader& r) { set(r.ReadInteger()); }, [value](TWriter& w) { w.WriteInteger(value); }, stored);
}

inline void DefineColor(TFiler& filer, const wchar_t* name, TColor value, bool stored,
                        const std::function<void(TColor)>& set) {
    filer.DefineProperty(
        name, [set](TReader& r) { set(static_cast<TColor>(r.ReadInteger())); },
        [value](TWriter& w) { w.WriteInteger(static_cast<std::int32_t>(value)); }, stored);
}

inline void DefineString(TFiler& filer, const wchar_t* name, const std::wstring& value, bool stored,
                         const std::function<void(const std::wstring&)>& set) {
    filer.DefineProperty(
        name, [set](TReader& r) { set(r.ReadString()); }, [value](TWriter& w) { w.WriteString(value); }, stored);
}

inline void DefineEnum(TFiler& filer, const wchar_t* name, int value, bool stored,
                       std::span<const wchar_t* const> names, const std::function<void(int)>& set) {
    filer.DefineProperty(
        name, [set, names](TReader& r) { set(r.ReadEnum(names)); },
        [value, names](TWriter& w) { w.WriteEnum(value, names); }, stored);
}

inline void DefineSet(TFiler& filer, const wchar_t* name, std::uint32_t value, bool stored,
                      std::span<const wchar_t* const> names, const std::function<void(std::uint32_t)>& set) {
    filer.DefineProperty(
        name, [set, names](TReader& r) { set(r.ReadSet(names)); },
        [value, names](TWriter& w) { w.WriteSet(value, names); }, stored);
}

// A reference to a component of class T, stored when set.
template <class T>
void DefineReference(TFiler& filer, const wchar_t* name, TComponent* value, const std::function<void(T*)>& set) {
    filer.DefineProperty(
        name,
        [set](TReader& r) {
            r.ReadComponentReference([set](TComponent* found) {
                if (auto* typed = dynamic_cast<T*>(found)) set(typed);
            });
        },
        [value](TWriter& w) { w.WriteComponentReference(value); }, value != nullptr && !value->Name().empty());
}

// An owned object whose stored rule depends on the object: declared to a
// reader always, so that a stored form that holds it reads.
inline void DefineStoredObject(TFiler& filer, const wchar_t* name, TPersistent* value, bool stored) {
    if (stored || !IsWriting(filer)) filer.DefineObjectProperty(name, value);
}

}  // namespace dxbarstored
