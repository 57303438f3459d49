// Component streaming: the reader and writer of the binary stored-property
// format, in which components and the objects they own store their
// properties (TStream::ReadComponent and WriteComponent go through them).
#pragma once

#include "platform/rtl/streams.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Stored properties
// ---------------------------------------------------------------------------

// The type tag that starts each stored value.
enum TValueType : std::uint8_t {
    vaNull,        // end of a list
    vaList,        // values up to vaNull
    vaInt8,        // 8-bit signed integer
    vaInt16,       // 16-bit signed integer, little-endian
    vaInt32,       // 32-bit signed integer, little-endian
    vaExtended,    // 10-byte float
    vaString,      // length byte, then that many ANSI characters
    vaIdent,       // an identifier, as vaString
    vaFalse,
    vaTrue,
    vaBinary,      // 32-bit length, then that many bytes
    vaSet,         // identifiers up to an empty one
    vaLString,     // 32-bit length, then that many ANSI characters
    vaNil,
    vaCollection,  // items (each an optional integer, then a property list) up to vaNull
    vaSingle,      // 4-byte float
    vaCurrency,    // 8 bytes
    vaDate,        // 8-byte float
    vaWString,     // 32-bit count, then that many UTF-16 units
    vaInt64,       // 64-bit signed integer
    vaUTF8String,  // 32-bit length, then that many UTF-8 bytes
    vaDouble,      // 8-byte float
};

class TWriter;
using TReaderProc = std::function<void(TReader& reader)>;
using TWriterProc = std::function<void(TWriter& writer)>;
using TStreamProc = std::function<void(TStream& stream)>;

// What readers and writers share: the stream, the root component, the
// ancestor an object is compared with (nullptr here: everything that
// differs from its default is stored), and the property declarations an
// object makes in DefinePublishedProperties and DefineProperties.
class TFiler : public TObject {
    AE_CLASS(TFiler, TObject)
public:
    explicit TFiler(TStream* stream) : stream_(stream) {}

    TStream* Stream() const { return stream_; }
    TComponent* Root() const { return root_; }
    void SetRoot(TComponent* value) { root_ = value; }
    TPersistent* Ancestor() const { return ancestor_; }
    void SetAncestor(TPersistent* value) { ancestor_ = value; }

    // A property stored as values: writeData writes them when hasData,
    // readData reads them back.
    virtual void DefineProperty(const std::wstring& name, const TReaderProc& readData,
                                const TWriterProc& writeData, bool hasData) = 0;
    // A property stored as one binary value: writeData writes the bytes into
    // a stream when hasData; readData gets a stream holding just those bytes.
    virtual void DefineBinaryProperty(const std::wstring& name, const TStreamProc& readData,
                                      const TStreamProc& writeData, bool hasData) = 0;
    // A published property holding an object the instance owns: a collection
    // is stored as a collection value; any other object stores its own
    // properties under "name." ("Image.Data"). nullptr stores nothing.
    virtual void DefineObjectProperty(const std::wstring& name, TPersistent* value) = 0;

protected:
    TStream* stream_;
    TComponent* root_ = nullptr;
    TPersistent* ancestor_ = nullptr;
};

// Answered (through GetInterface) by a component whose stored children
// belong to another owner than the root being read: the reader makes them
// that owner's (a bar manager names its own owner). A component without it
// leaves its children to the root.
class IChildOwner : public IInterface {
public:
    static constexpr TGUID IID{"{3E7B1C52-8A4D-4F06-B9E1-6D2C5A0F7B38}"};
    virtual TComponent* GetChildOwner() = 0;

protected:
    ~IChildOwner() = default;
};

// Reads stored values. A stream that ends inside a value raises EReadError
// "Stream read error"; a value of another type than asked for raises
// EReadError "Invalid property value"; a property the object does not
// declare raises EReadError "Property %s does not exist".
class TReader : public TFiler {
    AE_CLASS(TReader, TFiler)
public:
    explicit TReader(TStream* stream) : TFiler(stream) {}

    // Values
    // The type tag of the next value, not consumed (nor checked: vaNull
    // also ends lists of names).
    TValueType NextValue();
    TValueType ReadValue();  // consumes the type tag
    void CheckValue(TValueType value);
    bool EndOfList() { return NextValue() == vaNull; }
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    int ReadInteger();
    std::int64_t ReadInt64();
    // A decimal value: vaExtended, vaDouble or any integer. A 10-byte value
    // is rounded to the nearest double (exact where a double holds it); one
    // beyond a double's range, or so small it would read as 0, raises
    // EReadError "Invalid property value".
    double ReadFloat();
    bool ReadBoolean();
    std::wstring ReadString();
    std::wstring ReadIdent();
    // An enumeration stored by name: the index of the name in names (any
    // case); a name not there raises EReadError "Invalid property value".
    int ReadEnum(std::span<const wchar_t* const> names);
    // A set (vaSet): bit i for names[i]; an unknown member raises
    // EReadError "Invalid property value".
    std::uint32_t ReadSet(std::span<const wchar_t* const> names);
    // The member names of a set (vaSet), unchecked.
    std::vector<std::wstring> ReadSetNames();
    // The bytes of a binary value.
    std::string ReadBinary();
    // Clears the collection and reads its stored items into new items.
    void ReadCollection(TCollection* collection);
    // A reference to another component, stored as its name (vaNil: none).
    // While a stored form is read (ReadRootComponent) the name is looked
    // up once the whole form has been read, before any Loaded, so that a
    // component may name one stored after it; otherwise at once. set gets
    // the root's component of that name, else the global one
    // (FindGlobalComponent); an empty name, or one that names none, leaves
    // set uncalled.
    void ReadComponentReference(const std::function<void(TComponent*)>& set);
    // Skips one value of any type.
    void SkipValue();
    // A short string (length byte, then characters): names of classes,
    // components and properties.
    std::wstring ReadStr();
    void ReadSignature();

    // Objects
    // Reads one stored property (name and value) into instance.
    void ReadProperty(TPersistent* instance);
    // Reads the properties of instance, then its stored children.
    void ReadData(TComponent* instance);
    // Reads a whole stored component (see TStream::ReadComponent).
    TComponent* ReadRootComponent(TComponent* root);
    // The component whose children are being read (each child read joins
    // it through SetParentComponent before it reads its state), and the
    // owner of the components made while reading.
    TComponent* Parent() const { return parent_; }
    TComponent* Owner() const { return owner_; }

    void DefineProperty(const std::wstring& name, const TReaderProc& readData,
                        const TWriterProc& writeData, bool hasData) override;
    void DefineBinaryProperty(const std::wstring& name, const TStreamProc& readData,
                              const TStreamProc& writeData, bool hasData) override;
    void DefineObjectProperty(const std::wstring& name, TPersistent* value) override;

private:
    struct Lookup;
    std::uint8_t ReadByte();
    void ReadBytes(void* buffer, std::int64_t count);
    void SkipBytes(std::int64_t count);
    std::int32_t ReadLength();
    // The integer after a type tag already read; any other tag raises.
    std::int64_t ReadIntegerOf(TValueType type);
    TComponent* ReadComponent();
    TPersistent* FindObjectProperty(TPersistent* instance, const std::wstring& name);

    TComponent* parent_ = nullptr;
    TComponent* owner_ = nullptr;
    Lookup* lookup_ = nullptr;
    struct Fixup {
        std::wstring name;
        std::function<void(TComponent*)> set;
    };
    // References waiting for the end of a stored form; nullptr outside one.
    std::vector<Fixup>* fixups_ = nullptr;
};

// Writes stored values, in the smallest form that holds them: integers as
// vaInt8, vaInt16, vaInt32 or vaInt64; ASCII texts as vaString (or vaLString
// above 255 characters), other texts as vaWString.
class TWriter : public TFiler {
    AE_CLASS(TWriter, TFiler)
public:
    explicit TWriter(TStream* stream) : TFiler(stream) {}

    // Values
    void WriteValue(TValueType value);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteInteger(std::int64_t value);
    // A decimal value, always as vaExtended (which holds every double
    // exactly); every NaN is stored as the one quiet NaN.
    void WriteFloat(double value);
    void WriteBoolean(bool value);
    void WriteString(const std::wstring& value);
    void WriteIdent(const std::wstring& value);
    // The name of value (0 .. names.size() - 1) as an identifier.
    void WriteEnum(int value, std::span<const wchar_t* const> names);
    // A set (vaSet) of the names of the bits of value.
    void WriteSet(std::uint32_t value, std::span<const wchar_t* const> names);
    // A set (vaSet) of the given member names, unchecked.
    void WriteSetNames(const std::vector<std::wstring>& members);
    void WriteBinary(const void* data, std::int32_t count);
    void WriteCollection(TCollection* collection);
    // A reference to component: its name, or vaNil for nullptr or a
    // component without a name (which no reference can find).
    void WriteComponentReference(TComponent* component);
    // A short string; more than 255 characters raises EWriteError.
    void WriteStr(const std::wstring& value);
    void WriteSignature();

    // Objects
    // The property name, prefixed with the path of the object being written.
    void WritePropName(const std::wstring& name);
    // The published, then the defined properties of instance.
    void WriteProperties(TPersistent* instance);
    // A component: class, name, properties, children.
    void WriteComponent(TComponent* component);
    void WriteRootComponent(TComponent* root);

    void DefineProperty(const std::wstring& name, const TReaderProc& readData,
                        const TWriterProc& writeData, bool hasData) override;
    void DefineBinaryProperty(const std::wstring& name, const TStreamProc& readData,
                              const TStreamProc& writeData, bool hasData) override;
    void DefineObjectProperty(const std::wstring& name, TPersistent* value) override;

private:
    void WriteBytes(const void* data, std::int64_t count);

    std::wstring prefix_;
};

// ---------------------------------------------------------------------------
// Set texts
// ---------------------------------------------------------------------------

// The member names of the bits of value, joined by "," without brackets.
std::wstring SetToText(std::uint32_t value, std::span<const wchar_t* const> names);
// The member names of a set text (split at ",", blanks and brackets
// dropped); "" and "[]" give none.
std::vector<std::wstring> SetTextMembers(const std::wstring& text);

// ---------------------------------------------------------------------------
// Published properties by name
// ---------------------------------------------------------------------------
// A published property is the one declaration an object makes for it in
// DefinePublishedProperties (DefineProperty: a reader and a writer of its
// stored value). Access by name runs that declaration over a memory stream
// holding the one value, so the property's own setter and getter are used,
// exactly as when a stored form is read or written. Names compare like
// SameText; binary and object properties are not reached this way.

// Whether instance declares a published property name.
bool HasPublishedProperty(TPersistent* instance, const std::wstring& name);
// Writes one value with write and reads it into the property through its
// declaration. False (and nothing done) when instance declares no such
// property. A value the property does not take raises the reader's
// EReadError.
bool SetPublishedValue(TPersistent* instance, const std::wstring& name, const TWriterProc& write);
// Writes the property's value through its declaration and hands it to
// read. False when instance declares no such property.
bool GetPublishedValue(TPersistent* instance, const std::wstring& name, const TReaderProc& read);

// Shorthands: an integer (colours, numbers), a Boolean, an enumeration's
// name, a set text ("a,b" without brackets).
bool SetOrdProp(TPersistent* instance, const std::wstring& name, std::int64_t value);
bool SetBoolProp(TPersistent* instance, const std::wstring& name, bool value);
bool SetEnumProp(TPersistent* instance, const std::wstring& name, const std::wstring& value);
bool SetSetProp(TPersistent* instance, const std::wstring& name, const std::wstring& text);
// The set text of a set property, or false when there is no such property.
bool GetSetProp(TPersistent* instance, const std::wstring& name, std::wstring& text);
