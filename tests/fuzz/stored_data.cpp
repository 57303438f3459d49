// The class library's stored-data reader over fuzzed streams: a root
// component with a property of each stored kind (integers, decimals, texts, idents,
// booleans, enumerations and sets by name, lists, binary data, an owned
// object, a collection, an obsolete identifier read and dropped) and children
// of two registered classes, which may name each other (references resolved
// once the whole stream is read). Checks: a stream the reader refuses raises the
// library's exception, never another fault; a stream it accepts, written
// again and read into a fresh root, writes the very same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Reading and writing a property must be given the same table, since the stored name stands for a
// value of the int or mask it fills.
constexpr const wchar_t* kShapes[] = {L"shSquare", L"shRound", L"shStar"};
constexpr const wchar_t* kSides[] = {L"sdLeft", L"sdTop", L"sdRight", L"sdBottom"};

// Becomes the stored "Image" of TFuzzThing; its only content is a byte string, so zero bytes are
// kept like any others.
class TFuzzBlob : public TPersistent {
    AE_CLASS(TFuzzBlob, TPersistent)
public:
    std::string data;
    void DefineProperties(TFiler& filer) override {
        filer.DefineBinaryProperty(
            L"Data",
            [this](TStream& s) {
                // The string is sized first because ReadBuffer writes straight into its storage;
                // an empty stream leaves it empty, and the last argument below then keeps it from
                // being written.
                data.assign(static_cast<std::size_t>(s.Size()), '\0');
                s.ReadBuffer(data.data(), static_cast<int>(data.size()));
            },
            [this](TStream& s) { s.WriteBuffer(data.data(), static_cast<int>(data.size())); }, !data.empty());
    }
};

// Created by the collection from the class handed to its constructor, which is why this class is
// not in the RegisterClasses list.
class TFuzzItem : public TCollectionItem {
    AE_CLASS(TFuzzItem, TCollectionItem)
public:
    explicit TFuzzItem(TCollection* collection) : TCollectionItem(collection) {}
    int number = 0;
    std::wstring caption;
    void DefinePublishedProperties(TFiler& f) override {
        // The last argument says whether there is anything to store. It must compare with the
        // value a new object starts with, here 0, so that an omitted property reads back
        // unchanged.
        f.DefineProperty(
            L"Number", [this](TReader& r) { number = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(number); }, number != 0);
        f.DefineProperty(
            L"Caption", [this](TReader& r) { caption = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(caption); }, !caption.empty());
    }
};

class TFuzzThing : public TComponent {
    AE_CLASS(TFuzzThing, TComponent)
public:
    // The collection gets this object as owner while it is still being constructed, and the item
    // class it is to create.
    explicit TFuzzThing(TComponent* owner) : TComponent(owner), items(this, TFuzzItem::StaticClass()) {}
    std::int64_t number = 0;
    double ratio = 0;
    std::wstring text, style;
    bool on = false;
    int shape = 0;
    std::uint32_t sides = 0;
    std::vector<std::int64_t> values;
    std::string blob;
    TFuzzBlob image;
    TOwnedCollection items;

    void DefinePublishedProperties(TFiler& f) override {
        f.DefineProperty(
            L"Number", [this](TReader& r) { number = r.ReadInt64(); },
            [this](TWriter& w) { w.WriteInteger(number); }, number != 0);
        // A ratio of -0.0 compares equal to 0 and is left out, so the copy holds 0.0 and leaves it
        // out too; a NaN differs from 0 and is written.
        f.DefineProperty(
            L"Ratio", [this](TReader& r) { ratio = r.ReadFloat(); }, [this](TWriter& w) { w.WriteFloat(ratio); },
            ratio != 0);
        f.DefineProperty(
            L"Text", [this](TReader& r) { text = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(text); }, !text.empty());
        f.DefineProperty(
            L"Style", [this](TReader& r) { style = r.ReadIdent(); },
            [this](TWriter& w) { w.WriteIdent(style); }, !style.empty());
        f.DefineProperty(
            L"On", [this](TReader& r) { on = r.ReadBoolean(); }, [this](TWriter& w) { w.WriteBoolean(on); }, on);
        f.DefineProperty(
            L"Shape", [this](TReader& r) { shape = r.ReadEnum(kShapes); },
            [this](TWriter& w) { w.WriteEnum(shape, kShapes); }, shape != 0);
        f.DefineProperty(
            L"Sides", [this](TReader& r) { sides = r.ReadSet(kSides); },
            [this](TWriter& w) { w.WriteSet(sides, kSides); }, sides != 0);
        // The filer works on the member objects in place; they belong to this object and live as
        // long as it does.
        f.DefineObjectProperty(L"Image", &image);
        f.DefineObjectProperty(L"Items", &items);
    }
    void DefineProperties(TFiler& f) override {
        TComponent::DefineProperties(f);
        f.DefineProperty(
            L"Values",
            [this](TReader& r) {
                // Clearing first makes a repeated read replace the list instead of adding to it.
                values.clear();
                r.ReadListBegin();
                while (!r.EndOfList()) values.push_back(r.ReadInt64());
                // The loop stops at the end mark without taking it; this call consumes it, so that
                // the reader stands at the next property.
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (std::int64_t v : values) w.WriteInteger(v);
                w.WriteListEnd();
            },
            !values.empty());
        f.DefineBinaryProperty(
            L"Blob",
            [this](TStream& s) {
                blob.assign(static_cast<std::size_t>(s.Size()), '\0');
                s.ReadBuffer(blob.data(), static_cast<int>(blob.size()));
            },
            [this](TStream& s) { s.WriteBuffer(blob.data(), static_cast<int>(blob.size())); }, !blob.empty());
        f.DefineProperty(L"Obsolete", nullptr, nullptr, false);
        // The identifier has to be read even though it is dropped, or the reader would stop in the
        // middle of the property. With no writer and a false flag it is absent from the first
        // writing, so both writings agree.
        f.DefineProperty(
            L"OldStyle", [](TReader& r) { r.ReadIdent(); }, nullptr, false);
    }
    // Passes on just those components whose owner is the root being written, in the order they are
    // held.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        for (int i = 0; i < ComponentCount(); ++i)
            if (Components(i)->Owner() == root) proc(Components(i));
    }
};

class TFuzzChild : public TComponent {
    AE_CLASS(TFuzzChild, TComponent)
public:
    explicit TFuzzChild(TComponent* owner) : TComponent(owner) {}
    int weight = 0;
    TComponent* partner = nullptr;
    void DefinePublishedProperties(TFiler& f) override {
        f.DefineProperty(
            L"Weight", [this](TReader& r) { weight = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(weight); }, weight != 0);
        // The reference arrives through a callback because the named component may come later in
        // the stream. Until it runs, partner stays null, and this object must still exist when it
        // does. The partner is not owned here.
        f.DefineProperty(
            L"Partner", [this](TReader& r) { r.ReadComponentReference([this](TComponent* c) { partner = c; }); },
            [this](TWriter& w) { w.WriteComponentReference(partner); }, partner != nullptr);
    }
};

// Copies by pointer and length, so zero bytes survive and the result outlives the local stream.
std::string Written(TFuzzThing& thing) {
    TMemoryStream out;
    out.WriteComponent(&thing);
    return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser runs on the first call only, since the fuzzer calls this function
    // many times in one process. It must come before any reading, because children are created
    // from the class names in the stream.
    static const bool registered = [] {
        RegisterClasses({TFuzzThing::StaticClass(), TFuzzChild::StaticClass()});
        return true;
    }();
    (void)registered;

    // Declared outside the block so that the first root and its children are destroyed before the
    // copy is read; only the bytes carry over.
    std::string first;
    {
        TMemoryStream in;
        in.WriteBuffer(data, static_cast<int>(size));
        // Writing leaves the position at the end, so reading needs it moved back to the start.
        in.SetPosition(0);
        TFuzzThing thing(nullptr);
        try {
            in.ReadComponent(&thing);
        } catch (const Exception&) {
            // A refusal is a valid outcome for arbitrary bytes. Anything not derived from
            // Exception escapes and is reported by the fuzzer.
            return 0;
        }
        // The comparison starts from this writing, not from the input, which may hold things the
        // writer omits: a stored Number of 0, for example, is read but not written.
        first = Written(thing);
    }
    TMemoryStream again;
    again.WriteBuffer(first.data(), static_cast<int>(first.size()));
    again.SetPosition(0);
    TFuzzThing copy(nullptr);
    // Here a refusal is a failure, as the bytes came from the library's own writer.
    try {
        again.ReadComponent(&copy);
    } catch (const Exception& e) {
        FUZZ_CHECK(false, "what was written is refused: %ls", e.Message().c_str());
    }
    // Comparing whole streams covers properties, items, children and references at once, including
    // their order.
    FUZZ_CHECK(Written(copy) == first, "written again, the stored data differs");
    return 0;
}
