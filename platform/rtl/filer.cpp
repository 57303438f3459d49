/*
 * Stores trees of components in a tagged binary stream and builds them again from it. Both
 * directions have an object declare its properties: the writer emits a name and a tagged value for
 * a declaration that has data, while the reader takes a name from the stream first and lets the
 * matching declaration read the value. A component is its class name, its name, a list of
 * properties and a list of children. References between components travel as names and are set
 * once the whole root is read. The same declarations also serve to get or set a single published
 * value by name, through a memory stream.
 */
#include "platform/rtl/filer.h"

#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------
// Components in streams
// ---------------------------------------------------------------------------

TComponent* TStream::ReadComponent(TComponent* instance) {
    TReader reader(this);
    return reader.ReadRootComponent(instance);
}

void TStream::WriteComponent(TComponent* instance) {
    TWriter writer(this);
    writer.WriteRootComponent(instance);
}

// ---------------------------------------------------------------------------
// TReader
// ---------------------------------------------------------------------------

namespace {

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

bool IsAscii(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

// The 10-byte float: a 64-bit significand with its integer bit explicit
// (little-endian), then 15 bits of exponent (bias 16383) and the sign bit.
constexpr int kExtendedSize = 10;
constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;

// The double nearest to a 10-byte float (ties to even). The significand is
// taken at its face value whatever its integer bit says, so the encodings
// the arithmetic units no longer make (unnormals, pseudo-denormals) read as
// the numbers they spell. False for a finite value that lies beyond the
// largest double or that would round to zero.
bool ExtendedToDouble(const std::uint8_t (&b)[kExtendedSize], double& out) {
    std::uint64_t significand = 0;
    // Byte 7 is the most significant, so the loop runs downwards: each step moves the earlier
    // bytes up by eight bits and adds the next lower one.
    for (int i = 7; i >= 0; --i) significand = (significand << 8) | b[i];
    const int exponent = (b[8] | (b[9] << 8)) & 0x7FFF;
    const bool negative = (b[9] & 0x80) != 0;
    if (exponent == 0x7FFF) {
        // Infinities have no fraction bits; everything else there is NaN.
        out = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::quiet_NaN();
        if (negative) out = -out;
        return true;
    }
    if (significand == 0) {
        out = negative ? -0.0 : 0.0;
        return true;
    }
    // value = significand * 2^scale (exponent 0 scales as exponent 1).
    const int scale = std::max(exponent, 1) - kExtendedBias - 63;
    // For 1.0 the significand is 2^63 and the exponent 16383: scale is -63, top 63, magnitude 0,
    // keep 53 and drop 11. That leaves kept = 2^52 with shift 11, and 2^52 * 2^(-63+11) is 1.
    const int top = 63 - std::countl_zero(significand);  // highest set bit
    const int magnitude = top + scale;                    // value in [2^magnitude, 2^(magnitude+1))
    // Significant bits a double keeps at that magnitude: 53, fewer among
    // the denormals (whose last bit is 2^-1074).
    const int keep = std::min(53, magnitude + kDoubleBias + 52);
    const int drop = top + 1 - keep;
    std::uint64_t kept = significand;
    int shift = 0;
    if (drop > 64) {
        kept = 0;  // below half the smallest denormal
    } else if (drop > 0) {
        // A 64-bit shift by 64 is undefined in C++, so drop == 64 is handled apart here and for
        // kept: the whole significand is the rest and nothing is kept before rounding.
        const std::uint64_t rest = drop == 64 ? significand : significand & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        kept = drop == 64 ? 0 : significand >> drop;
        // Rounds up above the half, and at exactly the half only when kept is odd. A carry through
        // all 53 bits gives 2^53, which a double still holds exactly.
        if (rest > half || (rest == half && (kept & 1))) ++kept;
        shift = drop;
    }
    // A nonzero number must not silently become 0, so the caller is told; a true zero has already
    // returned above.
    if (kept == 0) return false;
    // kept has at most 53 bits, so both steps are exact unless the result
    // overflows.
    const double value = std::ldexp(static_cast<double>(kept), scale + shift);
    if (std::isinf(value)) return false;
    out = negative ? -value : value;
    return true;
}

// The 10-byte float holding value exactly. Every NaN is stored as the one
// quiet NaN (sign clear), so what was read from any NaN writes alike.
void DoubleToExtended(double value, std::uint8_t (&b)[kExtendedSize]) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    int exponent = 0;
    std::uint64_t significand = 0;
    bool negative = (bits >> 63) != 0;
    const int stored = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        significand = std::uint64_t{3} << 62;
        negative = false;
    } else if (stored == 0x7FF) {
        exponent = 0x7FFF;
        significand = std::uint64_t{1} << 63;
    } else if (stored != 0) {
        // Only the bias changes: 1.0 has stored = 1023 and becomes 16383.
        exponent = stored - kDoubleBias + kExtendedBias;
        // A double leaves its leading 1 implicit, the 10-byte form spells it out in bit 63. The 52
        // fraction bits move up by 11 to end just below it.
        significand = (std::uint64_t{1} << 63) | (fraction << 11);
    } else if (fraction != 0) {
        // A denormal: normalised, as the wider exponent holds it.
        const int top = 63 - std::countl_zero(fraction);
        // The fraction's lowest bit is worth 2^-1074. The smallest denormal has fraction 1, so top
        // is 0, the exponent 15309 and the significand 2^63. A zero takes none of the branches and
        // keeps exponent and significand 0, with its sign.
        exponent = top - 1074 + kExtendedBias;
        significand = fraction << (63 - top);
    }
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    b[8] = static_cast<std::uint8_t>(exponent);
    // The exponent has 15 bits, so its upper part is at most 0x7F and the top bit of the last byte
    // is free for the sign.
    b[9] = static_cast<std::uint8_t>((exponent >> 8) | (negative ? 0x80 : 0));
}

}  // namespace

// The property the reader looks for while an object declares its properties.
struct TReader::Lookup {
    std::wstring name;
    bool findObject = false;     // looking for an object property of this name
    // The result of a search with findObject; stays null when no declaration matches.
    TPersistent* found = nullptr;
    // Set by the first declaration that matches. Later ones of the same name are then ignored, and
    // a lookup that ends without it means the property is unknown.
    bool handled = false;
};

std::uint8_t TReader::ReadByte() {
    std::uint8_t b;
    stream_->ReadBuffer(&b, 1);
    return b;
}

void TReader::ReadBytes(void* buffer, std::int64_t count) {
    // Checked against the rest of the stream before the first byte is taken, so a count that is
    // too large fails without moving the position.
    if (count < 0 || count > stream_->Size() - stream_->Position()) throw EReadError(SReadError);
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (count > 0) {
        // ReadBuffer is given an int count, so a 64-bit count is served in pieces of at most 2^30
        // bytes.
        int n = static_cast<int>(std::min<std::int64_t>(count, 1 << 30));
        stream_->ReadBuffer(p, n);
        p += n;
        count -= n;
    }
}

void TReader::SkipBytes(std::int64_t count) {
    if (count < 0 || count > stream_->Size() - stream_->Position()) throw EReadError(SReadError);
    stream_->Seek(count, soCurrent);
}

// A 32-bit length that must fit in what is left of the stream, checked
// before anything is allocated for it.
std::int32_t TReader::ReadLength() {
    std::uint8_t b[4];
    ReadBytes(b, 4);
    // Little-endian: 10 27 00 00 is 10000. The top byte is widened to unsigned before its shift
    // because it may reach the sign bit; such a length comes out negative and is refused below.
    std::int32_t n = static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                               (static_cast<std::uint32_t>(b[3]) << 24));
    if (n < 0 || n > stream_->Size() - stream_->Position()) throw EReadError(SReadError);
    return n;
}

// The next byte, not consumed and not checked: a list of properties or of
// components ends with vaNull where a name's length byte would stand.
TValueType TReader::NextValue() {
    std::uint8_t b = ReadByte();
    // Steps back over the byte just read, so the stream has to support seeking.
    stream_->Seek(-1, soCurrent);
    return static_cast<TValueType>(b);
}

TValueType TReader::ReadValue() {
    std::uint8_t b = ReadByte();
    // Tags above vaDouble are refused here, so callers only have to deal with the known ones.
    if (b > vaDouble) throw EReadError(SInvalidImage);
    return static_cast<TValueType>(b);
}

// Consumes the tag even when it is the wrong one.
void TReader::CheckValue(TValueType value) {
    if (ReadValue() != value) throw EReadError(SInvalidPropertyValue);
}

int TReader::ReadInteger() {
    std::int64_t v = ReadInt64();
    // The value may be stored in any integer width; what counts is that it fits 32 bits, not which
    // tag it had.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw EReadError(SInvalidPropertyValue);
    return static_cast<int>(v);
}

std::int64_t TReader::ReadInt64() { return ReadIntegerOf(ReadValue()); }

// Takes a tag that was already consumed, which lets ReadFloat look at the tag itself and pass
// whole numbers on to here.
std::int64_t TReader::ReadIntegerOf(TValueType type) {
    std::uint8_t b[8] = {};
    switch (type) {
    // The casts to signed types extend the sign: the byte FF gives -1, and FE FF as vaInt16 gives
    // -2.
    case vaInt8: ReadBytes(b, 1); return static_cast<std::int8_t>(b[0]);
    case vaInt16: ReadBytes(b, 2); return static_cast<std::int16_t>(b[0] | (b[1] << 8));
    case vaInt32:
        ReadBytes(b, 4);
        return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                         (static_cast<std::uint32_t>(b[3]) << 24));
    case vaInt64: {
        ReadBytes(b, 8);
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
        return static_cast<std::int64_t>(v);
    }
    default: throw EReadError(SInvalidPropertyValue);
    }
}

double TReader::ReadFloat() {
    const TValueType type = ReadValue();
    switch (type) {
    case vaExtended: {
        std::uint8_t b[kExtendedSize];
        ReadBytes(b, kExtendedSize);
        double value;
        // A number a double can't hold raises instead of turning into an infinity or zero.
        if (!ExtendedToDouble(b, value)) throw EReadError(SInvalidPropertyValue);
        return value;
    }
    case vaDouble: {
        std::uint8_t b[8];
        ReadBytes(b, 8);
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
        return std::bit_cast<double>(bits);
    }
    // Whole numbers are accepted as floats. A vaInt64 beyond 2^53 may be rounded by the
    // conversion; a tag that is no number this reader knows raises in ReadIntegerOf.
    default: return static_cast<double>(ReadIntegerOf(type));
    }
}

bool TReader::ReadBoolean() {
    switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: throw EReadError(SInvalidPropertyValue);
    }
}

// Accepts each of the four string tags, whichever of them WriteString would have chosen. They
// differ in the width of the length and in the encoding of the bytes.
std::wstring TReader::ReadString() {
    switch (ReadValue()) {
    case vaString: {
        // One length byte, so at most 255 bytes; the longer forms carry a 32-bit length.
        std::string bytes(ReadByte(), '\0');
        ReadBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return AnsiDecode(bytes);
    }
    case vaLString: {
        std::string bytes(static_cast<std::size_t>(ReadLength()), '\0');
        ReadBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return AnsiDecode(bytes);
    }
    case vaUTF8String: {
        std::string bytes(static_cast<std::size_t>(ReadLength()), '\0');
        ReadBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return UTF8Decode(bytes);
    }
    case vaWString: {
        std::uint8_t b[4];
        ReadBytes(b, 4);
        std::uint32_t units = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        // The length counts 16-bit units, so it is held against half of the bytes left: with 10
        // bytes left, 5 units pass and 6 raise. This happens before the buffers are allocated.
        if (units > static_cast<std::uint64_t>(stream_->Size() - stream_->Position()) / 2)
            throw EReadError(SReadError);
        std::string bytes(units * 2, '\0');
        ReadBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        std::wstring text(units, L'\0');
        for (std::uint32_t i = 0; i < units; ++i)
            text[i] = static_cast<wchar_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
        return text;
    }
    default: throw EReadError(SInvalidPropertyValue);
    }
}

// The constants that have a tag of their own carry no text, so their spelling is supplied here;
// this is the counterpart of WriteIdent.
std::wstring TReader::ReadIdent() {
    switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return L"False";
    case vaTrue: return L"True";
    case vaNil: return L"nil";
    case vaNull: return L"Null";
    default: throw EReadError(SInvalidPropertyValue);
    }
}

// The position in names is the value of the enumeration, so names must list the values in order
// from 0. An unknown name raises.
int TReader::ReadEnum(std::span<const wchar_t* const> names) {
    const std::wstring ident = ReadIdent();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(ident, names[i])) return static_cast<int>(i);
    throw EReadError(SInvalidPropertyValue);
}

std::vector<std::wstring> TReader::ReadSetNames() {
    CheckValue(vaSet);
    std::vector<std::wstring> members;
    // An empty name, stored as a single zero length byte, ends the set and is consumed with it.
    for (std::wstring name = ReadStr(); !name.empty(); name = ReadStr()) members.push_back(std::move(name));
    return members;
}

std::uint32_t TReader::ReadSet(std::span<const wchar_t* const> names) {
    std::uint32_t bits = 0;
    for (const std::wstring& member : ReadSetNames()) {
        auto it = std::find_if(names.begin(), names.end(), [&](const wchar_t* n) { return SameText(member, n); });
        // Only 32 members fit the result, so a name found at index 32 or later raises just as an
        // unknown one does.
        if (it == names.end() || it - names.begin() >= 32) throw EReadError(SInvalidPropertyValue);
        // With the names a, b, c the stored members "c" and "a" give 4 | 1 = 5. The order of the
        // members doesn't matter and a repeated one changes nothing.
        bits |= 1u << (it - names.begin());
    }
    return bits;
}

std::string TReader::ReadBinary() {
    CheckValue(vaBinary);
    std::string bytes(static_cast<std::size_t>(ReadLength()), '\0');
    ReadBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

// A bare name: a length byte and the bytes, with no tag before them. ReadString is the form for
// tagged values.
std::wstring TReader::ReadStr() {
    std::string bytes(ReadByte(), '\0');
    ReadBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return AnsiDecode(bytes);
}

void TReader::ReadSignature() {
    char signature[4];
    ReadBytes(signature, 4);
    if (std::memcmp(signature, kSignature, 4) != 0) throw EReadError(SInvalidImage);
}

// Steps over one whole value, nested ones included, by the same layouts the Read methods use. A
// wrong size here would make the next property name be read from the middle of a value.
void TReader::SkipValue() {
    switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaList:
        while (!EndOfList()) SkipValue();
        ReadListEnd();
        break;
    case vaInt8: SkipBytes(1); break;
    case vaInt16: SkipBytes(2); break;
    case vaInt32:
    case vaSingle: SkipBytes(4); break;
    case vaInt64:
    case vaCurrency:
    case vaDate:
    case vaDouble: SkipBytes(8); break;
    case vaExtended: SkipBytes(10); break;
    case vaString:
    case vaIdent: SkipBytes(ReadByte()); break;
    case vaBinary:
    case vaLString:
    case vaUTF8String: SkipBytes(ReadLength()); break;
    case vaWString: {
        // ReadLength returns units here, not bytes. The product is formed in 64 bits, and
        // SkipBytes checks it against what is left.
        std::int32_t units = ReadLength();
        SkipBytes(static_cast<std::int64_t>(units) * 2);
        break;
    }
    // The loop condition reads each name's length byte; the zero that ends the set is consumed by
    // the same read.
    case vaSet:
        while (std::uint8_t n = ReadByte()) SkipBytes(n);
        break;
    case vaCollection:
        while (!EndOfList()) {
            TValueType t = NextValue();
            // An item may start with an integer for its order before its list tag; ReadCollection
            // accepts the same optional value.
            if (t == vaInt8 || t == vaInt16 || t == vaInt32) SkipValue();
            ReadListBegin();
            while (!EndOfList()) {
                // Each item is a run of property names and values up to its end of list. The name
                // is of no interest but has to be consumed to reach the value.
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        break;
    }
}

void TReader::ReadCollection(TCollection* collection) {
    CheckValue(vaCollection);
    collection->BeginUpdate();
    // The guard pairs BeginUpdate with EndUpdate even when an item fails to read and the exception
    // leaves this method.
    const TScopeGuard endUpdate([&] { collection->EndUpdate(); });
    // The stored items replace the present ones; they are not merged with them. Items read before
    // a failure stay in the collection.
    collection->Clear();
    while (!EndOfList()) {
        TValueType t = NextValue();
        if (t == vaInt8 || t == vaInt16 || t == vaInt32) ReadInteger();  // the item's order
        ReadListBegin();
        TCollectionItem* item = collection->Add();
        while (!EndOfList()) ReadProperty(item);
        ReadListEnd();
    }
    ReadListEnd();
}

// The reference is handed over through set, perhaps only later: while a root is being read it
// waits in the fixup list, so whatever set captures must still be valid then. For nil, and for a
// name that can't be found, set is not called and the property keeps its value.
void TReader::ReadComponentReference(const std::function<void(TComponent*)>& set) {
    if (NextValue() == vaNil) {
        ReadValue();
        return;
    }
    std::wstring name = ReadIdent();
    if (name.empty()) return;
    if (fixups_) {
        // The named component may come later in the stream, so looking for it now could miss it.
        fixups_->push_back(Fixup{std::move(name), set});
        return;
    }
    // Outside ReadRootComponent there is no fixup list, as when a single published value is set,
    // and the name is resolved at once.
    TComponent* found = root_ ? root_->FindComponent(name) : nullptr;
    if (!found) found = FindGlobalComponent(name);
    if (found) set(found);
}

// Finds the object by running the declarations of instance with a lookup that only
// DefineObjectProperty answers, so nothing is read from the stream. Null when no object property
// has that name.
TPersistent* TReader::FindObjectProperty(TPersistent* instance, const std::wstring& name) {
    Lookup lookup{name, true, nullptr, false};
    // Lookups nest, since reading one value can start another, so the outer one is put back
    // afterwards, also after an exception.
    Lookup* saved = lookup_;
    lookup_ = &lookup;
    {
        const TScopeGuard restore([&] { lookup_ = saved; });
        instance->DefinePublishedProperties(*this);
    }
    return lookup.found;
}

void TReader::ReadProperty(TPersistent* instance) {
    std::wstring path = ReadStr();
    // "Image.Data": the object properties up to the last dot, then the
    // property of that object.
    TPersistent* target = instance;
    std::size_t start = 0;
    // For "A.B.C" the loop resolves "A" from instance, then "B" from that object, and ends with
    // start = 4, which leaves "C" as the property to read. A name without a dot skips the loop.
    for (std::size_t dot; (dot = path.find(L'.', start)) != std::wstring::npos; start = dot + 1) {
        target = FindObjectProperty(target, path.substr(start, dot - start));
        if (!target) throw EReadError(SUnknownProperty, {path});
    }
    Lookup lookup{path.substr(start), false, nullptr, false};
    Lookup* saved = lookup_;
    lookup_ = &lookup;
    {
        const TScopeGuard restore([&] { lookup_ = saved; });
        target->DefinePublishedProperties(*this);
        // Published properties take precedence; the others are declared only if none of those took
        // the value.
        if (!lookup.handled) target->DefineProperties(*this);
    }
    // An unknown property stops the read instead of being skipped. The message gets the full path,
    // not just its last part.
    if (!lookup.handled) throw EReadError(SUnknownProperty, {path});
}

// Called for each property an object declares, but acts only for the one being looked for. The
// value stands next in the stream at that moment, so it must be consumed here exactly once.
void TReader::DefineProperty(const std::wstring& name, const TReaderProc& readData,
                             const TWriterProc&, bool) {
    Lookup* l = lookup_;
    if (!l || l->findObject || l->handled || !SameText(name, l->name)) return;
    l->handled = true;
    lookup_ = nullptr;  // values read now may hold properties of their own
    const TScopeGuard restore([&] { lookup_ = l; });
    // A property without a reader still has a value in the stream, and the next name can only be
    // found after stepping over it.
    if (readData)
        readData(*this);
    else
        SkipValue();
}

void TReader::DefineBinaryProperty(const std::wstring& name, const TStreamProc& readData,
                                   const TStreamProc&, bool) {
    Lookup* l = lookup_;
    if (!l || l->findObject || l->handled || !SameText(name, l->name)) return;
    l->handled = true;
    // The reader gets the bytes on their own, so that it can neither run
    // past them nor leave some unread.
    std::string bytes = ReadBinary();
    // The bytes are already consumed at this point, so leaving early keeps the stream at the next
    // property.
    if (!readData) return;
    TMemoryStream data;
    data.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing left the position at the end; readData expects to start at the first byte.
    data.SetPosition(0);
    lookup_ = nullptr;
    const TScopeGuard restore([&] { lookup_ = l; });
    readData(data);
}

// Serves two kinds of lookup: for a part of a path before a dot it reports the object, for the
// last part it reads the value, which only a collection can have.
void TReader::DefineObjectProperty(const std::wstring& name, TPersistent* value) {
    Lookup* l = lookup_;
    if (!l || l->handled || !SameText(name, l->name)) return;
    if (l->findObject) {
        l->found = value;
        l->handled = true;
        return;
    }
    auto* collection = dynamic_cast<TCollection*>(value);
    // Returns with handled still false, so a stored name that stops at a plain object ends as an
    // unknown property in ReadProperty.
    if (!collection) return;  // other objects are stored as "name.property"
    l->handled = true;
    lookup_ = nullptr;
    const TScopeGuard restore([&] { lookup_ = l; });
    ReadCollection(collection);
}

void TReader::ReadData(TComponent* instance) {
    while (!EndOfList()) ReadProperty(instance);
    ReadListEnd();
    // Saved only after the properties are read; from here on the children see instance as their
    // parent. Nested calls change the same two fields, so each has to put back what it found.
    TComponent* savedParent = parent_;
    TComponent* savedOwner = owner_;
    parent_ = instance;
    // The children belong to the owner the component names for them, else
    // to the root.
    if (IChildOwner* named = Supports<IChildOwner>(static_cast<TObject*>(instance)))
        if (TComponent* childOwner = named->GetChildOwner()) owner_ = childOwner;
    // Declared after both fields have changed, and it also runs when a child fails to read.
    const TScopeGuard restore([&] {
        parent_ = savedParent;
        owner_ = savedOwner;
    });
    while (!EndOfList()) ReadComponent();
    ReadListEnd();
}

// One stored child: made by its class name, owned by the child owner of the
// component it is stored under (the root unless that component names
// another, IChildOwner), or an owned component of that name when that owner
// already has one. It joins the component it is stored under
// (SetParentComponent) before it reads its state, as a child made in code
// joins its parent before its properties are set: a control its parent
// control, an action its list, an item its collection.
TComponent* TReader::ReadComponent() {
    std::uint8_t prefix = static_cast<std::uint8_t>(NextValue());
    // A prefix byte has its upper four bits set, otherwise the byte is already the length of the
    // class name. With F2 the bit 0x02 is set as well, so an integer follows and is consumed.
    if ((prefix & 0xF0) == 0xF0) {
        ReadByte();
        if (prefix & 0x02) ReadInteger();  // the child's position, kept as made
    }
    std::wstring className = ReadStr();
    std::wstring name = ReadStr();
    TComponent* component = owner_ ? owner_->FindComponent(name) : nullptr;
    bool made = false;
    if (!component) {
        // The stored class name matters only here: a component found by its name is used as it is,
        // whatever class the stream gives.
        component = FindClass(className)->CreateComponent(owner_);
        made = true;
    }
    // A child that fails to read is freed if it was made here, else left as
    // it was before.
    TScopeGuard undo([&] {
        if (made)
            component->Free();
        else
            component->state_ &= ~csReading;
    });
    // csReading lasts only for this component's own read, while csLoading is left set on return.
    component->state_ |= csLoading | csReading;
    // Named before it joins its parent and reads its state, so both steps already see the name. A
    // component that was found has this name already.
    if (made) component->SetName(name);
    if (parent_) component->SetParentComponent(parent_);
    component->ReadState(*this);
    component->state_ &= ~csReading;
    // From here on the component is kept; without this call the guard would free or reset it on
    // the normal return too.
    undo.Dismiss();
    return component;
}

TComponent* TReader::ReadRootComponent(TComponent* root) {
    ReadSignature();
    std::uint8_t prefix = static_cast<std::uint8_t>(NextValue());
    if ((prefix & 0xF0) == 0xF0) {
        ReadByte();
        if (prefix & 0x02) ReadInteger();
    }
    std::wstring className = ReadStr();
    std::wstring name = ReadStr();
    // Owns the root only if it is created here, so a failed read frees it. A root passed in is
    // never freed by this method.
    TObjectPtr<TComponent> made;
    if (!root) {
        made.reset(FindClass(className)->CreateComponent(nullptr));
        root = made.get();
    }
    // A name the given root already has wins over the stored one.
    if (root->Name().empty()) root->SetName(name);
    TLoadingBracket loading(root);
    root_ = root;
    // The root starts out as both owner and parent of the children; ReadData replaces these per
    // component on the way down.
    owner_ = root;
    parent_ = root;
    root->state_ |= csReading;
    std::vector<Fixup> fixups;
    {
        // The list is local, so the field must be cleared before this method ends. That happens
        // right after the read and before the references are resolved.
        fixups_ = &fixups;
        const TScopeGuard read([&] {
            root->state_ &= ~csReading;
            fixups_ = nullptr;
        });
        root->ReadState(*this);
    }
    // The references, now that every component they may name exists.
    for (const Fixup& fixup : fixups) {
        // Components of this root come first, so a global component of the same name can't take
        // their place.
        TComponent* found = root->FindComponent(fixup.name);
        if (!found) found = FindGlobalComponent(fixup.name);
        if (found) fixup.set(found);
    }
    // Comes after the fixups, so the references are in place by the time loading is declared
    // finished.
    loading.Finish();
    made.release();
    return root;
}

// ---------------------------------------------------------------------------
// TWriter
// ---------------------------------------------------------------------------

void TWriter::WriteBytes(const void* data, std::int64_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        // WriteBuffer is given an int count, so large blocks go out in pieces of at most 2^30
        // bytes.
        int n = static_cast<int>(std::min<std::int64_t>(count, 1 << 30));
        stream_->WriteBuffer(p, n);
        p += n;
        count -= n;
    }
}

void TWriter::WriteValue(TValueType value) {
    std::uint8_t b = value;
    WriteBytes(&b, 1);
}

// Picks the narrowest tag that holds the value: -1 becomes vaInt8 FF, while 200 is above 127 and
// becomes vaInt16 C8 00. Reading doesn't depend on the width, as ReadInt64 takes all four.
void TWriter::WriteInteger(std::int64_t value) {
    std::uint8_t b[9];
    int size;
    if (value >= -128 && value <= 127) {
        b[0] = vaInt8;
        size = 1;
    } else if (value >= -32768 && value <= 32767) {
        b[0] = vaInt16;
        size = 2;
    } else if (value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max()) {
        b[0] = vaInt32;
        size = 4;
    } else {
        b[0] = vaInt64;
        size = 8;
    }
    auto bits = static_cast<std::uint64_t>(value);
    // The conversion to unsigned keeps the two's complement bits, so the low size bytes are enough
    // to restore a negative number.
    for (int i = 0; i < size; ++i) b[1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    WriteBytes(b, 1 + size);
}

// Floats always go out as vaExtended, which holds each double exactly; vaDouble is only read.
void TWriter::WriteFloat(double value) {
    std::uint8_t b[1 + kExtendedSize] = {vaExtended};
    std::uint8_t extended[kExtendedSize];
    DoubleToExtended(value, extended);
    std::memcpy(b + 1, extended, kExtendedSize);
    WriteBytes(b, sizeof b);
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

// ASCII text takes one byte per character and doesn't depend on a code page. Other text is written
// as 16-bit units, so nothing is lost to an encoding.
void TWriter::WriteString(const std::wstring& value) {
    if (IsAscii(value)) {
        std::string bytes(value.begin(), value.end());
        // A length of 255 is the most one byte can state; from 256 on the 32-bit form is used.
        if (bytes.size() <= 255) {
            std::uint8_t head[2] = {vaString, static_cast<std::uint8_t>(bytes.size())};
            WriteBytes(head, 2);
        } else {
            auto n = static_cast<std::uint32_t>(bytes.size());
            std::uint8_t head[5] = {vaLString, static_cast<std::uint8_t>(n),
                                    static_cast<std::uint8_t>(n >> 8),
                                    static_cast<std::uint8_t>(n >> 16),
                                    static_cast<std::uint8_t>(n >> 24)};
            WriteBytes(head, 5);
        }
        WriteBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return;
    }
    auto n = static_cast<std::uint32_t>(value.size());
    // Five bytes hold the tag and the count of units, then come two bytes per unit, low byte
    // first. Two units make 9 bytes in all.
    std::string bytes(5 + 2 * static_cast<std::size_t>(n), '\0');
    bytes[0] = static_cast<char>(vaWString);
    for (int i = 0; i < 4; ++i) bytes[1 + i] = static_cast<char>(n >> (8 * i));
    for (std::uint32_t i = 0; i < n; ++i) {
        bytes[5 + 2 * i] = static_cast<char>(value[i] & 0xFF);
        bytes[6 + 2 * i] = static_cast<char>(value[i] >> 8);
    }
    WriteBytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// The four constants shrink to a tag. They are matched without regard to case, so "TRUE" reads
// back as "True".
void TWriter::WriteIdent(const std::wstring& value) {
    if (SameText(value, L"False"))
        WriteValue(vaFalse);
    else if (SameText(value, L"True"))
        WriteValue(vaTrue);
    else if (SameText(value, L"nil"))
        WriteValue(vaNil);
    else if (SameText(value, L"Null"))
        WriteValue(vaNull);
    else {
        WriteValue(vaIdent);
        WriteStr(value);
    }
}

void TWriter::WriteEnum(int value, std::span<const wchar_t* const> names) {
    // Checked before anything is written, so a value without a name leaves the stream untouched.
    if (value < 0 || static_cast<std::size_t>(value) >= names.size()) throw EWriteError(SWriteError);
    WriteIdent(names[static_cast<std::size_t>(value)]);
}

void TWriter::WriteSetNames(const std::vector<std::wstring>& members) {
    WriteValue(vaSet);
    for (const std::wstring& member : members)
        if (!member.empty()) WriteStr(member);
    WriteStr(L"");
}

void TWriter::WriteSet(std::uint32_t value, std::span<const wchar_t* const> names) {
    std::vector<std::wstring> members;
    // Bits that have no entry in names are dropped without an error.
    for (std::size_t i = 0; i < names.size() && i < 32; ++i)
        if (value & (1u << i)) members.emplace_back(names[i]);
    WriteSetNames(members);
}

void TWriter::WriteBinary(const void* data, std::int32_t count) {
    if (count < 0) throw EWriteError(SWriteError);
    auto n = static_cast<std::uint32_t>(count);
    std::uint8_t head[5] = {vaBinary, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    WriteBytes(head, 5);
    WriteBytes(data, count);
}

void TWriter::WriteCollection(TCollection* collection) {
    WriteValue(vaCollection);
    std::wstring savedPrefix = prefix_;
    // An item's property names are resolved from the item itself in ReadCollection, so the path
    // that leads to the collection must not stand before them.
    prefix_.clear();
    for (int i = 0; i < collection->Count(); ++i) {
        WriteListBegin();
        WriteProperties(collection->Items(i));
        WriteListEnd();
    }
    prefix_ = savedPrefix;
    WriteListEnd();
}

void TWriter::WriteComponentReference(TComponent* component) {
    // References are found again by name only, so a component without a name can't be stored as
    // one and is written as nil.
    if (component && !component->Name().empty())
        WriteIdent(component->Name());
    else
        WriteValue(vaNil);
}

void TWriter::WriteStr(const std::wstring& value) {
    std::string bytes = AnsiEncode(value);
    // The limit applies to the encoded bytes, not the characters, as the length byte counts bytes.
    if (bytes.size() > 255) throw EWriteError(SWriteError);
    std::uint8_t n = static_cast<std::uint8_t>(bytes.size());
    WriteBytes(&n, 1);
    WriteBytes(bytes.data(), n);
}

void TWriter::WriteSignature() { WriteBytes(kSignature, 4); }

// The prefix holds the path of the objects being written, such as "Image.", and gives the dotted
// names that ReadProperty takes apart.
void TWriter::WritePropName(const std::wstring& name) { WriteStr(prefix_ + name); }

// Published properties come first, then the others, the same order in which ReadProperty searches.
void TWriter::WriteProperties(TPersistent* instance) {
    instance->DefinePublishedProperties(*this);
    instance->DefineProperties(*this);
}

void TWriter::WriteComponent(TComponent* component) {
    component->SetComponentState(csWriting);
    const TScopeGuard clearWriting([&] { component->ClearComponentState(csWriting); });
    WriteStr(component->ClassName());
    WriteStr(component->Name());
    WriteProperties(component);
    // The two ends of list here and below match the two loops of ReadData: one closes the
    // properties, the other the children. Both are written even for an empty list, or the reader
    // would run on into the next component.
    WriteListEnd();
    component->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
    WriteListEnd();
}

void TWriter::WriteRootComponent(TComponent* root) {
    // Must be set before WriteComponent, which hands it to GetChildren at every level.
    root_ = root;
    WriteSignature();
    WriteComponent(root);
}

void TWriter::DefineProperty(const std::wstring& name, const TReaderProc&,
                             const TWriterProc& writeData, bool hasData) {
    // Writes neither name nor value without data, so the property keeps its present value when the
    // stream is read.
    if (!hasData || !writeData) return;
    WritePropName(name);
    writeData(*this);
}

void TWriter::DefineBinaryProperty(const std::wstring& name, const TStreamProc&,
                                   const TStreamProc& writeData, bool hasData) {
    if (!hasData || !writeData) return;
    // The length stands before the bytes in the stream, so the data is collected first to learn
    // its size.
    TMemoryStream data;
    writeData(data);
    // The length field is a signed 32-bit number. The check precedes the name, so a block that is
    // too large leaves no name without a value.
    if (data.Size() > std::numeric_limits<std::int32_t>::max()) throw EWriteError(SWriteError);
    WritePropName(name);
    WriteBinary(data.Memory(), static_cast<std::int32_t>(data.Size()));
}

void TWriter::DefineObjectProperty(const std::wstring& name, TPersistent* value) {
    if (!value) return;
    // A collection is a value of its own, stored under its name. The properties of other objects
    // are written one by one under a longer prefix.
    if (auto* collection = dynamic_cast<TCollection*>(value)) {
        WritePropName(name);
        WriteCollection(collection);
        return;
    }
    std::wstring savedPrefix = prefix_;
    // Grows with the nesting: inside "A" and then "B" the property "C" is written as "A.B.C".
    prefix_ += name + L".";
    const TScopeGuard restore([&] { prefix_ = savedPrefix; });
    WriteProperties(value);
}

// ---------------------------------------------------------------------------
// Set texts
// ---------------------------------------------------------------------------

std::wstring SetToText(std::uint32_t value, std::span<const wchar_t* const> names) {
    std::wstring text;
    // Only 32 bits exist to test, however many names there are. With the names a, b, c the value 5
    // gives "a,c", and 0 gives an empty text.
    for (std::size_t i = 0; i < names.size() && i < 32; ++i) {
        if (!(value & (1u << i))) continue;
        if (!text.empty()) text += L',';
        text += names[i];
    }
    return text;
}

std::vector<std::wstring> SetTextMembers(const std::wstring& text) {
    std::vector<std::wstring> members;
    std::wstring current;
    // Drops empty members, so doubled or trailing commas and an empty "[]" add nothing.
    auto flush = [&] {
        if (!current.empty()) members.push_back(current);
        current.clear();
    };
    for (wchar_t c : text) {
        if (c == L',')
            flush();
        else if (c != L' ' && c != L'\t' && c != L'[' && c != L']')
            current += c;
    }
    flush();
    return members;
}

// ---------------------------------------------------------------------------
// Published properties by name
// ---------------------------------------------------------------------------

namespace {

// A filer that only listens for the declaration of one published property.
class TPublishedPropertyFinder : public TFiler {
public:
    // The search runs within the constructor, after all members are initialised. There is no
    // stream behind this filer, so the accessors are only noted here, not called. A null instance
    // finds nothing.
    TPublishedPropertyFinder(TPersistent* instance, const std::wstring& name) : TFiler(nullptr), name_(name) {
        if (instance) instance->DefinePublishedProperties(*this);
    }
    bool Found() const { return found_; }
    const TReaderProc& Reader() const { return read_; }
    const TWriterProc& Writer() const { return write_; }

    void DefineProperty(const std::wstring& name, const TReaderProc& readData, const TWriterProc& writeData,
                        bool) override {
        if (found_ || !SameText(name, name_)) return;
        found_ = true;
        // Kept as members because they are called after the declarations have returned.
        read_ = readData;
        write_ = writeData;
    }
    // Binary and object properties don't count as found, so the functions below return false for
    // them, as they do for dotted paths.
    void DefineBinaryProperty(const std::wstring&, const TStreamProc&, const TStreamProc&, bool) override {}
    void DefineObjectProperty(const std::wstring&, TPersistent*) override {}

private:
    std::wstring name_;
    bool found_ = false;
    TReaderProc read_;
    TWriterProc write_;
};

}  // namespace

bool HasPublishedProperty(TPersistent* instance, const std::wstring& name) {
    return TPublishedPropertyFinder(instance, name).Found();
}

// Lets write put the value into a memory stream and has the property's own reader take it from
// there, so the checks and conversions are those of a normal load. False means no such property or
// none that can be read; a value of the wrong kind raises EReadError from the reader instead.
bool SetPublishedValue(TPersistent* instance, const std::wstring& name, const TWriterProc& write) {
    TPublishedPropertyFinder finder(instance, name);
    if (!finder.Found() || !finder.Reader()) return false;
    TMemoryStream value;
    {
        TWriter writer(&value);
        write(writer);
    }
    // The writer left the position at the end, and the reader starts where the stream stands.
    value.SetPosition(0);
    TReader reader(&value);
    finder.Reader()(reader);
    return true;
}

// The same detour the other way: the property's writer fills the stream and read takes the value
// out. read must ask for the kind of value the property writes, or the Read method raises.
bool GetPublishedValue(TPersistent* instance, const std::wstring& name, const TReaderProc& read) {
    TPublishedPropertyFinder finder(instance, name);
    if (!finder.Found() || !finder.Writer()) return false;
    TMemoryStream value;
    {
        TWriter writer(&value);
        finder.Writer()(writer);
    }
    value.SetPosition(0);
    TReader reader(&value);
    read(reader);
    return true;
}

bool SetOrdProp(TPersistent* instance, const std::wstring& name, std::int64_t value) {
    return SetPublishedValue(instance, name, [&](TWriter& w) { w.WriteInteger(value); });
}

bool SetBoolProp(TPersistent* instance, const std::wstring& name, bool value) {
    return SetPublishedValue(instance, name, [&](TWriter& w) { w.WriteBoolean(value); });
}

// The name is checked against the enumeration only by the property's reader. "True" and "False"
// become plain tags in WriteIdent, so they also suit a property that reads with ReadBoolean.
bool SetEnumProp(TPersistent* instance, const std::wstring& name, const std::wstring& value) {
    return SetPublishedValue(instance, name, [&](TWriter& w) { w.WriteIdent(value); });
}

// Accepts the texts SetTextMembers can split, with or without brackets; an empty text writes an
// empty set.
bool SetSetProp(TPersistent* instance, const std::wstring& name, const std::wstring& text) {
    return SetPublishedValue(instance, name, [&](TWriter& w) { w.WriteSetNames(SetTextMembers(text)); });
}

bool GetSetProp(TPersistent* instance, const std::wstring& name, std::wstring& text) {
    return GetPublishedValue(instance, name, [&](TReader& r) {
        // Cleared only once the property is found, so text keeps its old content when the result
        // is false.
        text.clear();
        for (const std::wstring& member : r.ReadSetNames()) {
            if (!text.empty()) text += L',';
            text += member;
        }
    });
}
