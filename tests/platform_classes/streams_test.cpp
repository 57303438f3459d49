// Memory, file and resource streams, the IStream adapter, and the stored
// property format: a round trip of every value type, the exact bytes of a
// small stored component, and streams that are cut short or corrupted; the
// decimal values: every double through the 10-byte form, integers and 8-byte
// floats read as decimals, rounding, and values a double cannot hold.
#include "platform/rtl/streamadapter.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using testsupport::MessageOf;

// Copies the whole stream regardless of its position. The explicit length keeps zero bytes, which
// would end a plain C string.
std::string Bytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// The path Windows returns ends with a backslash, so callers append a file name directly.
std::wstring TempFolder() {
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, path);
    return path;
}

// ---------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------

TEST(MemoryStream, ReadsWritesSeeksAndGrowsInBlocks) {
    TMemoryStream stream;
    stream.WriteBuffer("abc", 3);
    EXPECT_EQ(stream.Capacity(), 8192);
    EXPECT_EQ(stream.Position(), 3);
    // The position moves from 3 to 5 without changing the size. The write then makes the stream 6
    // bytes long, with bytes 3 and 4 as the gap.
    stream.Seek(2, soCurrent);  // beyond the end: the gap reads as zeros
    stream.WriteBuffer("z", 1);
    EXPECT_EQ(Bytes(stream), std::string("abc\0\0z", 6));
    stream.SetPosition(1);
    char two[2];
    stream.ReadBuffer(two, 2);
    EXPECT_EQ(std::string(two, 2), "bc");
    // Seek returns the new position, 6 - 1 = 5. Only one byte is left there, so the read of two
    // raises an error and does not deliver a short result.
    EXPECT_EQ(stream.Seek(-1, soEnd), 5);
    EXPECT_EQ(MessageOf<EReadError>([&] { stream.ReadBuffer(two, 2); }), L"Stream read error");
    stream.SetSize(2);
    EXPECT_EQ(stream.Position(), 2) << "a position past the new end moves back";
    // Byte 2 held "c" before the stream was cut to two bytes. Growing it again must show zero
    // there and not the old content.
    stream.SetSize(4);
    EXPECT_EQ(Bytes(stream), std::string("ab\0\0", 4)) << "grown bytes are zero";

    TMemoryStream copy;
    copy.WriteBuffer("x", 1);
    // The source stands at position 2, yet all 4 bytes arrive, so a count of 0 also starts from
    // the beginning of the source. With a nonzero count, as below, the copy starts at the current
    // position, where only 1 of the 2 bytes is left.
    EXPECT_EQ(copy.CopyFrom(&stream, 0), 4) << "count 0 copies all of the source";
    EXPECT_EQ(Bytes(copy), std::string("xab\0\0", 5));
    stream.SetPosition(3);
    EXPECT_EQ(MessageOf<EReadError>([&] { copy.CopyFrom(&stream, 2); }), L"Stream read error");
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Capacity(), 0);
}

TEST(MemoryStream, ManySmallWritesGrowItInFewSteps) {
    // 8 MB written 1 KB at a time: every byte arrives, and the block is
    // reallocated a few dozen times, not once per 8 KB (which copies the
    // stream a thousand times over).
    TMemoryStream stream;
    std::string piece(1024, '\0');
    int grown = 0;
    std::int64_t capacity = 0;
    for (int i = 0; i < 8192; ++i) {
        // The pattern depends on both the block and the offset, so a block that is lost or written
        // at the wrong place changes the sampled bytes. Block 1 starts with 7, for example.
        for (int j = 0; j < 1024; ++j) piece[j] = static_cast<char>((i * 7 + j) & 0xFF);
        stream.WriteBuffer(piece.data(), 1024);
        // Counts the writes after which the capacity differs, which stands for the number of
        // reallocations.
        if (stream.Capacity() != capacity) ++grown, capacity = stream.Capacity();
        ASSERT_GE(stream.Capacity(), stream.Size());
    }
    EXPECT_EQ(stream.Size(), 8 << 20);
    EXPECT_LT(grown, 40);
    const auto* bytes = static_cast<const unsigned char*>(stream.Memory());
    // Samples the first, second and last blocks and one in the middle, at their edges, instead of
    // comparing all 8 MB.
    for (int i : {0, 1, 4095, 8191})
        for (int j : {0, 1, 1023})
            ASSERT_EQ(bytes[i * 1024 + j], (i * 7 + j) & 0xFF) << i << " " << j;
    stream.SetSize(10);
    EXPECT_EQ(stream.Size(), 10);
}

TEST(FileStream, CreatesOpensAndReportsTheFileItCannotOpen) {
    // The process ID keeps test programs running at the same time from using the same file.
    std::wstring name = TempFolder() + L"ae_stream_" + IntToStr(GetCurrentProcessId()) + L".bin";
    {
        // The inner scope closes the file before it is opened again below with a mode that denies
        // other writers.
        TFileStream out(name, fmCreate);
        out.WriteBuffer("0123456789", 10);
        EXPECT_EQ(out.Size(), 10);
    }
    {
        TFileStream in(name, fmOpenRead | fmShareDenyWrite);
        in.Seek(-4, soEnd);
        char tail[4];
        in.ReadBuffer(tail, 4);
        EXPECT_EQ(std::string(tail, 4), "6789");
        TMemoryStream loaded;
        // The read above left the file at its end, yet the whole content arrives, so
        // LoadFromStream starts from the beginning of its source.
        loaded.LoadFromStream(&in);
        EXPECT_EQ(Bytes(loaded), "0123456789");
    }
    DeleteFileW(name.c_str());

    // The folder does not exist, so creating the file fails just as opening it does, and one name
    // serves both checks.
    std::wstring missing = TempFolder() + L"ae_no_such_folder_" + IntToStr(GetTickCount()) + L"\\x.bin";
    std::wstring open = MessageOf<EFOpenError>([&] { TFileStream f(missing, fmOpenRead); });
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The rest of the message is the system's own text and depends on its language.
    EXPECT_EQ(open.rfind(L"Cannot open file \"" + missing + L"\". ", 0), 0u) << open;
    // The fixed part around the name is 18 characters before it and 3 after it, 21 in all. A
    // longer message therefore has further text after the prefix.
    EXPECT_GT(open.size(), missing.size() + 21) << "the system's reason follows";
    std::wstring create = MessageOf<EFCreateError>([&] { TFileStream f(missing, fmCreate); });
    EXPECT_EQ(create.rfind(L"Cannot create file \"" + missing + L"\". ", 0), 0u) << create;
}

TEST(ResourceStream, ReadsTheProgramsResourcesAndNamesAMissingOne) {
    // Reads from the running test program itself, so the resource has to be linked into it with
    // exactly the 14 bytes checked below.
    TResourceStream stream(GetModuleHandleW(nullptr), L"AE_TEST_BYTES", MAKEINTRESOURCEW(10));
    ASSERT_EQ(stream.Size(), 14);
    char bytes[14];
    stream.ReadBuffer(bytes, 14);
    EXPECT_EQ(std::string(bytes, 14), "resource bytes");
    EXPECT_THROW(stream.WriteBuffer("x", 1), EStreamError);
    EXPECT_EQ(MessageOf<EResNotFound>([] {
                  TResourceStream s(GetModuleHandleW(nullptr), L"NOPE", MAKEINTRESOURCEW(10));
              }),
              L"Resource NOPE not found");
    // A resource can also be given by number, and the message then shows the number in place of a
    // name.
    EXPECT_EQ(MessageOf<EResNotFound>([] {
                  TResourceStream s(GetModuleHandleW(nullptr), 4321, MAKEINTRESOURCEW(10));
              }),
              L"Resource 4321 not found");
}

// A memory stream that adds one to the caller's counter when it is destroyed, which shows whether
// the adapter freed it.
class TCountedStream : public TMemoryStream {
public:
    explicit TCountedStream(int* freed) : freed_(freed) {}
    ~TCountedStream() override { ++*freed_; }

private:
    int* freed_;
};

TEST(StreamAdapter, IsAnIStreamOverTheStream) {
    int freed = 0;
    auto* stream = new TCountedStream(&freed);
    IStream* com = nullptr;
    // A new adapter starts without a reference, and QueryInterface adds the first. That is why the
    // single Release below returns 0 and destroys the adapter.
    ASSERT_EQ((new TStreamAdapter(stream, soOwned))->QueryInterface(IID_IStream, reinterpret_cast<void**>(&com)), S_OK);
    ULONG done = 0;
    EXPECT_EQ(com->Write("hello", 5, &done), S_OK);
    EXPECT_EQ(done, 5u);
    LARGE_INTEGER move;
    move.QuadPart = 1;
    ULARGE_INTEGER position;
    EXPECT_EQ(com->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 1u);
    char read[8] = {};
    // Five bytes are stored and the position is 1, so 4 of the 8 requested bytes are delivered.
    // The call still succeeds, so a caller must look at the returned count.
    EXPECT_EQ(com->Read(read, 8, &done), S_OK);
    EXPECT_EQ(done, 4u) << "a short read at the end is no error";
    EXPECT_EQ(std::string(read, 4), "ello");
    STATSTG stat;
    // STATFLAG_NONAME asks for no name, so there is no string that the caller would have to free.
    EXPECT_EQ(com->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 5u);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
    // The last reference is gone after this, so the pointer must not be used again. Because of
    // soOwned the adapter takes its stream with it.
    EXPECT_EQ(com->Release(), 0u);
    EXPECT_EQ(freed, 1) << "an owning adapter frees its stream";
}

// ---------------------------------------------------------------------------
// Stored properties
// ---------------------------------------------------------------------------

// An owned object stored as "<property>.Data".
class TBlob : public TPersistent {
    AE_CLASS(TBlob, TPersistent)
public:
    std::string data;
    void DefineProperties(TFiler& filer) override {
        // One declaration serves both directions: the first function reads, the second writes, and
        // the last argument tells whether there is anything to store. An empty blob is left out,
        // and reading such a stream leaves the data as it was.
        filer.DefineBinaryProperty(
            L"Data",
            [this](TStream& s) {
                // The stream passed in holds only this property's bytes, so its size is the size
                // of the data. The string has to be sized first because ReadBuffer writes straight
                // into it.
                data.assign(static_cast<size_t>(s.Size()), '\0');
                s.ReadBuffer(data.data(), static_cast<int>(data.size()));
            },
            [this](TStream& s) { s.WriteBuffer(data.data(), static_cast<int>(data.size())); },
            !data.empty());
    }
};

class TStoredItem : public TCollectionItem {
    AE_CLASS(TStoredItem, TCollectionItem)
public:
    explicit TStoredItem(TCollection* collection) : TCollectionItem(collection) {}
    int number = 0;
    std::wstring caption;
    TBlob picture;
    // Values equal to their defaults are not stored. An item with number 0, no caption and an
    // empty picture therefore takes part in a stream without any properties.
    void DefinePublishedProperties(TFiler& filer) override {
        filer.DefineProperty(
            L"Number", [this](TReader& r) { number = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(number); }, number != 0);
        filer.DefineProperty(
            L"Caption", [this](TReader& r) { caption = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(caption); }, !caption.empty());
        filer.DefineObjectProperty(L"Picture", &picture);
    }
};

// A component with a property of every stored kind.
class TStoredThing : public TComponent {
    AE_CLASS(TStoredThing, TComponent)
public:
    explicit TStoredThing(TComponent* owner)
        : TComponent(owner), items(this, TStoredItem::StaticClass()) {}

    int small = 0, medium = 0, large = 0, negative = 0;
    // The field called empty starts as "(unset)" so that the test can tell an empty string that
    // was read from a property that never arrived.
    std::wstring ascii, longText, wide, empty = L"(unset)", style;
    // The two flags start with the opposite of what Fill gives them, so both true and false have
    // to come from the stream.
    bool on = false, off = true;
    std::string blob;
    std::vector<int> values;
    std::vector<bool> visibles;
    TBlob image;
    TOwnedCollection items;
    // Not owned. The reader fills the object it points to and does not make one, so the test sets
    // it on the target before reading as well.
    TStrings* lines = nullptr;  // set by the test to store a string list
    int loadedCount = 0;
    TComponent* readParent = nullptr;

    void DefinePublishedProperties(TFiler& f) override {
        // The inner functions capture the field by reference. It is a member of this component, so
        // the reference stays valid after the helper returns. The final true stores the property
        // whatever its value, including 0 and the empty string.
        auto integer = [&](const wchar_t* name, int& field) {
            f.DefineProperty(
                name, [&field](TReader& r) { field = r.ReadInteger(); },
                [&field](TWriter& w) { w.WriteInteger(field); }, true);
        };
        auto text = [&](const wchar_t* name, std::wstring& field) {
            f.DefineProperty(
                name, [&field](TReader& r) { field = r.ReadString(); },
                [&field](TWriter& w) { w.WriteString(field); }, true);
        };
        auto boolean = [&](const wchar_t* name, bool& field) {
            f.DefineProperty(
                name, [&field](TReader& r) { field = r.ReadBoolean(); },
                [&field](TWriter& w) { w.WriteBoolean(field); }, true);
        };
        integer(L"Small", small);
        integer(L"Medium", medium);
        integer(L"Large", large);
        integer(L"Negative", negative);
        text(L"Ascii", ascii);
        text(L"LongText", longText);
        text(L"Wide", wide);
        text(L"Empty", empty);
        boolean(L"On", on);
        boolean(L"Off", off);
        f.DefineProperty(
            L"Style", [this](TReader& r) { style = r.ReadIdent(); },
            [this](TWriter& w) { w.WriteIdent(style); }, !style.empty());
        f.DefineObjectProperty(L"Image", &image);
        f.DefineObjectProperty(L"Items", &items);
        f.DefineObjectProperty(L"Lines", lines);
    }
    void DefineProperties(TFiler& f) override {
        // The inherited definitions have to be kept, so the base method runs before this class
        // adds its own.
        TComponent::DefineProperties(f);
        f.DefineBinaryProperty(
            L"Blob",
            [this](TStream& s) {
                blob.assign(static_cast<size_t>(s.Size()), '\0');
                s.ReadBuffer(blob.data(), static_cast<int>(blob.size()));
            },
            [this](TStream& s) { s.WriteBuffer(blob.data(), static_cast<int>(blob.size())); },
            !blob.empty());
        f.DefineProperty(
            L"Values",
            [this](TReader& r) {
                // Clearing first makes a read replace the old values. The loop stops in front of
                // the end marker, and ReadListEnd then consumes it; without that the next property
                // name would be read from the wrong place.
                values.clear();
                r.ReadListBegin();
                while (!r.EndOfList()) values.push_back(r.ReadInteger());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (int v : values) w.WriteInteger(v);
                w.WriteListEnd();
            },
            !values.empty());
        f.DefineProperty(
            L"Visibles",
            [this](TReader& r) {
                visibles.clear();
                r.ReadListBegin();
                while (!r.EndOfList()) visibles.push_back(r.ReadBoolean());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (bool v : visibles) w.WriteBoolean(v);
                w.WriteListEnd();
            },
            !visibles.empty());
        // An obsolete property: read and dropped, never written.
        f.DefineProperty(L"Obsolete", nullptr, nullptr, false);
    }
    // Passes on only the components that root owns. When this component is the root that is all of
    // its own; for any other root its components are left out.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        for (int i = 0; i < ComponentCount(); ++i)
            if (Components(i)->Owner() == root) proc(Components(i));
    }
    void ReadState(TReader& reader) override {
        // Noted before the inherited method reads anything, so it shows the parent the reader had
        // on entry.
        readParent = reader.Parent();
        TComponent::ReadState(reader);
    }

protected:
    void Loaded() override {
        TComponent::Loaded();
        ++loadedCount;
    }
};

class TStoredChild : public TComponent {
    AE_CLASS(TStoredChild, TComponent)
public:
    explicit TStoredChild(TComponent* owner) : TComponent(owner) {}
    int weight = 0;
    // True when the weight was already there as Loaded ran. It can tell something only for a
    // weight other than 0, since 0 is both the default and the value that is not stored.
    bool loadedAfterRead = false;
    void DefinePublishedProperties(TFiler& f) override {
        f.DefineProperty(
            L"Weight", [this](TReader& r) { weight = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(weight); }, weight != 0);
    }

protected:
    void Loaded() override {
        TComponent::Loaded();
        loadedAfterRead = weight != 0;
    }
};

class StoredProperties : public ::testing::Test {
protected:
    // The reader creates child components from the class name in the stream, which works only for
    // registered classes. TearDown removes the same classes so that they do not stay registered
    // for other tests.
    void SetUp() override { RegisterClasses({TStoredThing::StaticClass(), TStoredChild::StaticClass()}); }
    void TearDown() override {
        UnRegisterClasses({TStoredThing::StaticClass(), TStoredChild::StaticClass()});
    }

    // A thing with a value in every property, and two children.
    static void Fill(TStoredThing& thing) {
        thing.SetName(L"Thing1");
        // The numbers are chosen for their stored size: -5 fits one byte, 1000 needs two, and the
        // other two need four.
        thing.small = -5;
        thing.medium = 1000;
        thing.large = 0x011001E0;
        thing.negative = -70000;
        thing.ascii = L"plain text";
        // 300 characters do not fit a length stored in one byte, so this takes the form for long
        // strings.
        thing.longText = std::wstring(300, L'x');
        thing.wide = L"Grüße aus 東京";
        thing.empty = L"";
        thing.on = true;
        thing.off = false;
        thing.style = L"bsDialog";
        // The explicit length of 5 keeps the leading zero byte, which would otherwise end the
        // literal at once.
        thing.blob = std::string("\0\x01\xFFzz", 5);
        // These lie on both sides of the size limits: 127 is the largest one-byte value, 128 and
        // -129 need two bytes, and 40000 is past the two-byte limit of 32767.
        thing.values = {0, -1, 127, 128, -129, 40000, -2000000000};
        thing.visibles = {true, false, true};
        thing.image.data = "BM\x10\x20";
        auto* first = static_cast<TStoredItem*>(thing.items.Add());
        first->number = 7;
        first->caption = L"first";
        first->picture.data = "png";
        thing.items.Add();  // an item with nothing stored
        auto* child = new TStoredChild(&thing);
        child->SetName(L"ChildA");
        child->weight = 3;
        child = new TStoredChild(&thing);
        child->SetName(L"ChildB");
        child->weight = -4;
    }
};

TEST_F(StoredProperties, EveryValueTypeSurvivesARoundTrip) {
    TStoredThing source(nullptr);
    Fill(source);
    TStringList lines;
    lines.SetText(L"one\r\ntwo");
    source.lines = &lines;
    TMemoryStream stream;
    stream.WriteComponent(&source);

    stream.SetPosition(0);
    TStoredThing copy(nullptr);
    TStringList copiedLines;
    // Has to be set before reading, as the stored lines go into the list the component already
    // points to.
    copy.lines = &copiedLines;
    // Reading into an existing component fills it and returns the same pointer; only the children
    // are newly created.
    EXPECT_EQ(stream.ReadComponent(&copy), &copy);
    EXPECT_EQ(stream.Position(), stream.Size()) << "read to the end";

    EXPECT_EQ(copy.Name(), L"Thing1");
    EXPECT_EQ(copy.small, -5);
    EXPECT_EQ(copy.medium, 1000);
    EXPECT_EQ(copy.large, 0x011001E0);
    EXPECT_EQ(copy.negative, -70000);
    EXPECT_EQ(copy.ascii, source.ascii);
    EXPECT_EQ(copy.longText, source.longText);
    EXPECT_EQ(copy.wide, source.wide);
    EXPECT_EQ(copy.empty, L"");
    EXPECT_TRUE(copy.on);
    EXPECT_FALSE(copy.off);
    EXPECT_EQ(copy.style, L"bsDialog");
    EXPECT_EQ(copy.blob, source.blob);
    EXPECT_EQ(copy.values, source.values);
    EXPECT_EQ(copy.visibles, source.visibles);
    EXPECT_EQ(copy.image.data, source.image.data);
    // The source text had no line end after "two". Text ends each line with CR LF, the last one
    // included.
    EXPECT_EQ(copiedLines.Text(), L"one\r\ntwo\r\n");
    ASSERT_EQ(copy.items.Count(), 2);
    auto* item = static_cast<TStoredItem*>(copy.items.Items(0));
    EXPECT_EQ(item->number, 7);
    EXPECT_EQ(item->caption, L"first");
    EXPECT_EQ(item->picture.data, "png");
    EXPECT_EQ(static_cast<TStoredItem*>(copy.items.Items(1))->number, 0);

    ASSERT_EQ(copy.ComponentCount(), 2) << "children made by their class name";
    auto* childA = dynamic_cast<TStoredChild*>(copy.FindComponent(L"ChildA"));
    auto* childB = dynamic_cast<TStoredChild*>(copy.FindComponent(L"ChildB"));
    ASSERT_NE(childA, nullptr);
    ASSERT_NE(childB, nullptr);
    EXPECT_EQ(childB->weight, -4);
    // The weight of ChildA is 3, so a false value would mean that Loaded ran before the property
    // was read.
    EXPECT_TRUE(childA->loadedAfterRead) << "Loaded runs after everything was read";
    EXPECT_FALSE(childA->HasState(csLoading | csReading));
    EXPECT_EQ(copy.loadedCount, 1);
    EXPECT_EQ(copy.readParent, &copy);
    EXPECT_FALSE(copy.HasState(csLoading | csReading));
}

TEST_F(StoredProperties, SmallComponentHasTheseExactBytes) {
    TStoredChild list(nullptr);
    list.SetName(L"List1");
    list.weight = 1;
    TMemoryStream stream;
    stream.WriteComponent(&list);
    // The layout is the signature, then the class name and the component name with one length byte
    // each (12 and 5). The property follows as name, type tag 2 and value 1. The two zero bytes
    // end the list of properties and the list of children.
    std::string expected = std::string("TPF0") + "\x0C" "TStoredChild" "\x05" "List1" +
                           "\x06" "Weight" "\x02\x01" + std::string("\0\0", 2);
    EXPECT_EQ(Bytes(stream), expected);

    // Each integer takes the smallest form that holds it, with the low byte first. -128 still fits
    // one byte, and -70000 is FFFEEE90 in hexadecimal, stored as 90 EE FE FF.
    struct Case {
        int value;
        std::string bytes;
    } integers[] = {
        {1, "\x02\x01"},
        {-128, "\x02\x80"},
        {1000, std::string("\x03\xE8\x03", 3)},
        {-32768, std::string("\x03\x00\x80", 3)},
        {0x011001E0, std::string("\x04\xE0\x01\x10\x01", 5)},
        {-70000, std::string("\x04\x90\xEE\xFE\xFF", 5)},
    };
    for (auto& c : integers) {
        TMemoryStream s;
        TWriter(&s).WriteInteger(c.value);
        EXPECT_EQ(Bytes(s), c.bytes) << c.value;
    }
    TMemoryStream s;
    TWriter writer(&s);
    writer.WriteString(L"ab");
    writer.WriteString(L"é");
    writer.WriteBoolean(true);
    writer.WriteBinary("\x01\x02", 2);
    // The pieces are 4, 7, 1 and 7 bytes long, 19 together. "é" is not ASCII, so it is stored as
    // UTF-16 with a four-byte count of characters, not bytes. True is a tag alone. The literal is
    // split after \x02 because the escape would otherwise swallow the letters "ab" as hexadecimal
    // digits.
    EXPECT_EQ(Bytes(s), std::string("\x06\x02" "ab" "\x12\x01\x00\x00\x00\xE9\x00" "\x09"
                                    "\x0A\x02\x00\x00\x00\x01\x02",
                                    19));
}

// Writes a stream by hand in which the dropped property holds a list with many kinds of values.
// The reader has to know the length of each, or it would not find the property that follows.
TEST_F(StoredProperties, ObsoletePropertiesOfAnyTypeAreSkipped) {
    TMemoryStream stream;
    TWriter w(&stream);
    w.WriteSignature();
    w.WriteStr(L"TStoredThing");
    w.WriteStr(L"Old");
    w.WritePropName(L"Obsolete");
    w.WriteListBegin();
    w.WriteInteger(5);
    w.WriteInteger(-300);
    w.WriteInteger(100000);
    // Does not fit 32 bits, so it covers the 64-bit integer form.
    w.WriteInteger(0x123456789LL);
    w.WriteString(L"short");
    w.WriteString(std::wstring(400, L'y'));
    w.WriteString(L"wide ω");
    w.WriteBoolean(false);
    w.WriteIdent(L"clRed");
    w.WriteBinary("abc", 3);
    // WriteValue writes only the type tag. The raw bytes after it stand for the value and must
    // match its size: 10 for this type and 8 for vaDouble.
    w.WriteValue(vaExtended);
    stream.WriteBuffer("0123456789", 10);
    w.WriteValue(vaDouble);
    stream.WriteBuffer("01234567", 8);
    // A set is a row of names ended by an empty one, with no count in front.
    w.WriteValue(vaSet);
    w.WriteStr(L"fsBold");
    w.WriteStr(L"");
    w.WriteValue(vaUTF8String);
    // A four-byte length of 2, followed by the two bytes of "é" in UTF-8.
    stream.WriteBuffer("\x02\x00\x00\x00\xC3\xA9", 6);
    w.WriteListBegin();
    w.WriteListEnd();
    w.WriteValue(vaCollection);
    // An item may have its number in front of its property list. The first end marker below closes
    // that list, the second the collection.
    w.WriteInteger(0);
    w.WriteListBegin();
    w.WriteStr(L"Anything");
    w.WriteInteger(1);
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();  // end of the Obsolete list
    w.WritePropName(L"Small");
    w.WriteInteger(9);
    // Two markers are needed here: one ends the component's properties, the other its children, of
    // which there are none.
    w.WriteListEnd();
    w.WriteListEnd();

    stream.SetPosition(0);
    TStoredThing thing(nullptr);
    stream.ReadComponent(&thing);
    EXPECT_EQ(thing.small, 9) << "the property after the skipped one is read";
    EXPECT_EQ(thing.Name(), L"Old");
}

// Cuts the stream at each length from 0 to one byte short of the whole, so the end falls inside
// every kind of value, name and list. Each cut gets a new target, so nothing read earlier can hide
// a problem.
TEST_F(StoredProperties, ACutStreamRaisesAtEveryLength) {
    TStoredThing source(nullptr);
    Fill(source);
    TMemoryStream whole;
    whole.WriteComponent(&source);
    std::string bytes = Bytes(whole);
    for (size_t length = 0; length < bytes.size(); ++length) {
        TMemoryStream cut;
        cut.WriteBuffer(bytes.data(), static_cast<int>(length));
        cut.SetPosition(0);
        TStoredThing target(nullptr);
        EXPECT_THROW(cut.ReadComponent(&target), EReadError) << "cut at " << length;
        // The loading flags have to be cleared even when the read ends with an exception, or the
        // component would look as if it were still being loaded.
        EXPECT_FALSE(target.HasState(csLoading | csReading)) << "cut at " << length;
    }
}

TEST_F(StoredProperties, CorruptStreamsRaiseClearErrors) {
    auto read = [](const std::string& bytes) {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        stream.SetPosition(0);
        TStoredThing thing(nullptr);
        stream.ReadComponent(&thing);
    };
    // A correct signature, class name and component name, so each case that starts with it fails
    // at the part that comes after.
    std::string head = std::string("TPF0") + "\x0C" "TStoredThing" "\x01" "T";
    // A known property with a value of the wrong type gives a different message from a type tag
    // that does not exist. The huge lengths are followed by just two bytes and have to end as an
    // ordinary read error. For a name with a dot, the message gives the full path whichever half
    // is unknown.
    struct Case {
        std::string bytes;
        std::wstring message;
    } cases[] = {
        {"XPF0", L"Invalid stream format"},
        {head + "\x05" "Bogus" "\x02\x01" + std::string("\0\0", 2), L"Property Bogus does not exist"},
        {head + "\x05" "Small" "\x06\x01" "x" + std::string("\0\0", 2), L"Invalid property value"},
        {head + "\x05" "Small" "\x7F" + std::string("\0\0", 2), L"Invalid stream format"},
        {head + "\x04" "Blob" "\x0A\xFF\xFF\xFF\x7F" "ab", L"Stream read error"},
        {head + "\x04" "Blob" "\x0A\xFF\xFF\xFF\xFF" "ab", L"Stream read error"},
        {head + "\x04" "Wide" "\x12\xFF\xFF\xFF\x7F" "ab", L"Stream read error"},
        {head + "\x0A" "Image.Nope" "\x02\x01" + std::string("\0\0", 2),
         L"Property Image.Nope does not exist"},
        {head + "\x09" "Nope.Data" "\x02\x01" + std::string("\0\0", 2),
         L"Property Nope.Data does not exist"},
    };
    for (auto& c : cases) EXPECT_EQ(MessageOf<EReadError>([&] { read(c.bytes); }), c.message);
    EXPECT_EQ(MessageOf<EClassNotFound>([&] {
                  // The first zero byte ends the root's properties, so a child of class TNope
                  // comes next. The last three bytes end the child's properties, its children and
                  // the root's children.
                  read(head + std::string("\0", 1) + "\x05" "TNope" "\x01" "X" + std::string("\0\0\0", 3));
              }),
              L"Class TNope not found");
}

// A 10-byte float value as stored: the tag, the significand, then the sign
// and exponent.
std::string ExtendedBytes(bool negative, int exponent, std::uint64_t significand) {
    std::string bytes(1, static_cast<char>(vaExtended));
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(significand >> (8 * i));
    bytes += static_cast<char>(exponent & 0xFF);
    bytes += static_cast<char>(((exponent >> 8) & 0x7F) | (negative ? 0x80 : 0));
    return bytes;
}

double ReadFloatFrom(const std::string& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    return TReader(&stream).ReadFloat();
}

// Comparing bits instead of values tells -0.0 from 0.0 and allows no rounding difference.
std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// The 10-byte format stores the 1 in front of the binary point as the top bit of the significand,
// whereas a double leaves it implied.
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

TEST(StoredFloats, EveryDoubleSurvivesARoundTripInTenBytes) {
    using limits = std::numeric_limits<double>;
    // Covers both zeros, the largest and smallest normal values, the smallest and largest
    // denormals, and both infinities. All are exact in the wider format, so each must return with
    // the same bits.
    const double values[] = {0.0,           -0.0,          -0.5,           1.0,           3.141592653589793,
                             1e300,         -1e-300,       limits::max(),  limits::lowest(), limits::min(),
                             limits::denorm_min(), -limits::denorm_min(), limits::min() - limits::denorm_min(),
                             1.0 / 3,       limits::infinity(), -limits::infinity()};
    for (double value : values) {
        TMemoryStream stream;
        TWriter(&stream).WriteFloat(value);
        EXPECT_EQ(stream.Size(), 11) << value;
        EXPECT_EQ(static_cast<std::uint8_t>(Bytes(stream)[0]), vaExtended) << value;
        EXPECT_EQ(BitsOf(ReadFloatFrom(Bytes(stream))), BitsOf(value)) << value;
    }

    // NaNs of any sign and payload are stored as the one quiet NaN.
    const std::string quietNaN = ExtendedBytes(false, 0x7FFF, std::uint64_t{3} << 62);
    for (double nan : {limits::quiet_NaN(), -limits::quiet_NaN(), std::bit_cast<double>(0x7FF0000000000123ULL)}) {
        TMemoryStream stream;
        TWriter(&stream).WriteFloat(nan);
        EXPECT_EQ(Bytes(stream), quietNaN);
        EXPECT_TRUE(std::isnan(ReadFloatFrom(Bytes(stream))));
    }

    // The exact bytes of a few values, as a 10-byte float spells them.
    struct {
        double value;
        std::string bytes;
    } exact[] = {
        {0.0, ExtendedBytes(false, 0, 0)},
        {1.0, ExtendedBytes(false, 16383, kIntegerBit)},
        {-0.5, ExtendedBytes(true, 16382, kIntegerBit)},
        {2.5, ExtendedBytes(false, 16384, kIntegerBit | (kIntegerBit >> 2))},
        {limits::denorm_min(), ExtendedBytes(false, 16383 - 1074, kIntegerBit)},
        {-limits::infinity(), ExtendedBytes(true, 0x7FFF, kIntegerBit)},
    };
    for (auto& c : exact) {
        TMemoryStream stream;
        TWriter(&stream).WriteFloat(c.value);
        EXPECT_EQ(Bytes(stream), c.bytes) << c.value;
    }
}

TEST(StoredFloats, IntegersAndEightByteFloatsReadAsDecimals) {
    // The values are picked to need one, two, four and eight bytes, so ReadFloat has to accept
    // each integer form. All of them are exact as doubles.
    for (std::int64_t value : {std::int64_t{0}, std::int64_t{-7}, std::int64_t{1000}, std::int64_t{-70000},
                               std::int64_t{1} << 40}) {
        TMemoryStream stream;
        TWriter(&stream).WriteInteger(value);
        EXPECT_EQ(ReadFloatFrom(Bytes(stream)), static_cast<double>(value)) << "integer tag " << int(Bytes(stream)[0]);
    }
    std::string eight(1, static_cast<char>(vaDouble));
    for (int i = 0; i < 8; ++i) eight += static_cast<char>(BitsOf(-2.25) >> (8 * i));
    EXPECT_EQ(ReadFloatFrom(eight), -2.25);
}

TEST(StoredFloats, TenByteValuesRoundToTheNearestDouble) {
    using limits = std::numeric_limits<double>;
    const std::uint64_t allOnes = ~std::uint64_t{0};
    // The significand has 11 more bits than a double keeps. Bit 11 is therefore the last place of
    // a double near 1, and bit 10 is half of it. A value exactly halfway goes to the neighbour
    // whose last bit is 0: half a place falls back to 1.0, and one and a half places go up to two.
    struct {
        const char* name;
        std::string bytes;
        double expected;
    } cases[] = {
        {"one and half a last place: ties to even", ExtendedBytes(false, 16383, kIntegerBit | (1ULL << 10)), 1.0},
        {"just above the tie", ExtendedBytes(false, 16383, kIntegerBit | (1ULL << 10) | 1), 1.0 + limits::epsilon()},
        {"three halves of a last place: ties up to even",
         ExtendedBytes(false, 16383, kIntegerBit | (3ULL << 10)), 1.0 + 2 * limits::epsilon()},
        {"an unnormal reads as the number it spells", ExtendedBytes(false, 16383, kIntegerBit >> 1), 0.5},
        {"one and a half of the smallest denormal", ExtendedBytes(false, 16383 - 1074, 3ULL << 62),
         2 * limits::denorm_min()},
        {"just above half the smallest denormal", ExtendedBytes(true, 16383 - 1075, kIntegerBit | 1),
         -limits::denorm_min()},
        {"a denormal's bits below its last place", ExtendedBytes(false, 16383 - 1040, allOnes),
         std::ldexp(1.0, -1039)},
        {"a pseudo-infinity", ExtendedBytes(false, 0x7FFF, 0), limits::infinity()},
    };
    // Compared as bits so that a result one last place off, or with the wrong sign, is caught.
    for (auto& c : cases) EXPECT_EQ(BitsOf(ReadFloatFrom(c.bytes)), BitsOf(c.expected)) << c.name;
}

TEST(StoredFloats, DamagedOrUnfittingValuesRaise) {
    // ReadFloat refuses other value types even when they hold a number, such as the 4-byte float
    // 1.0. It also refuses numbers that would become infinite, including one that passes the
    // largest double only by rounding up, and nonzero numbers that would round to zero. Values
    // that end too early give a read error instead.
    struct {
        const char* name;
        std::string bytes;
        std::wstring message;
    } cases[] = {
        {"a text", std::string("\x06\x01" "5"), L"Invalid property value"},
        {"a 4-byte float", std::string("\x0F\0\0\x80\x3F", 5), L"Invalid property value"},
        {"a currency", std::string("\x10") + std::string(8, '\0'), L"Invalid property value"},
        {"a Boolean", std::string("\x09"), L"Invalid property value"},
        {"the largest 10-byte float", ExtendedBytes(false, 0x7FFE, ~std::uint64_t{0}), L"Invalid property value"},
        {"two to the 1024th", ExtendedBytes(true, 16383 + 1024, kIntegerBit), L"Invalid property value"},
        {"rounding up past the largest double", ExtendedBytes(false, 16383 + 1023, ~std::uint64_t{0}),
         L"Invalid property value"},
        {"exactly half the smallest denormal", ExtendedBytes(false, 16383 - 1075, kIntegerBit),
         L"Invalid property value"},
        {"a 10-byte denormal", ExtendedBytes(false, 0, 12345), L"Invalid property value"},
        {"a pseudo-denormal", ExtendedBytes(false, 0, kIntegerBit), L"Invalid property value"},
        {"10 bytes cut short", ExtendedBytes(false, 16383, kIntegerBit).substr(0, 9), L"Stream read error"},
        {"8 bytes cut short", std::string("\x15\0\0\0", 4), L"Stream read error"},
        {"no value at all", std::string(), L"Stream read error"},
    };
    for (auto& c : cases) EXPECT_EQ(MessageOf<EReadError>([&] { ReadFloatFrom(c.bytes); }), c.message) << c.name;
}

// A child that names another child of the root, which may be stored after
// it; Loaded tells whether the reference had arrived by then.
class TPartnerHolder : public TComponent {
    AE_CLASS(TPartnerHolder, TComponent)
public:
    explicit TPartnerHolder(TComponent* owner) : TComponent(owner) {}
    // Written as a reference by name, so after reading it points to the component of that name in
    // the new tree.
    TComponent* partner = nullptr;
    int sets = 0;
    bool partnerAtLoaded = false;
    void DefinePublishedProperties(TFiler& f) override {
        f.DefineProperty(
            L"Partner",
            [this](TReader& r) {
                // The component arrives through a callback, which may run after this call has
                // returned, because the named component may not exist yet. The callback holds this
                // object, so the holder has to live until references are resolved.
                r.ReadComponentReference([this](TComponent* c) {
                    partner = c;
                    ++sets;
                });
            },
            [this](TWriter& w) { w.WriteComponentReference(partner); }, true);
    }

protected:
    void Loaded() override {
        TComponent::Loaded();
        // Loaded is where a component may first rely on its references, so the test notes here
        // whether the partner was already set.
        partnerAtLoaded = partner != nullptr;
    }
};

TEST_F(StoredProperties, AReferenceToAComponentStoredLaterIsResolvedBeforeLoaded) {
    RegisterClasses({TPartnerHolder::StaticClass()});
    struct TCase {
        const char* Name;
        const wchar_t* Partner;  // the name written; nullptr: none (nil)
        const wchar_t* Expected;  // the partner's name after reading; nullptr: none
    };
    const std::vector<TCase> cases{
        {"a child stored after the holder", L"Later", L"Later"},
        {"the child stored before it", L"Earlier", L"Earlier"},
        {"a name nothing has", L"Nobody", nullptr},
        {"none", nullptr, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryStream stream;
        {
            // The children are created in the order Earlier, Holder, Later, which puts one
            // possible partner on each side of the holder in the stream. The scope ends the source
            // before reading starts, so the partner can only be found in the copy.
            TStoredThing source(nullptr);
            source.SetName(L"Thing1");
            (new TStoredChild(&source))->SetName(L"Earlier");
            auto* holder = new TPartnerHolder(&source);
            holder->SetName(L"Holder");
            (new TStoredChild(&source))->SetName(L"Later");
            if (c.Partner) {
                // A component of that name while writing; "Nobody" is
                // not stored.
                TComponent* partner = source.FindComponent(c.Partner);
                // No child is called "Nobody", so one is made without an owner. The holder can
                // then write the name although the component itself is not part of the stream.
                if (!partner) (partner = new TComponent(nullptr))->SetName(c.Partner);
                holder->partner = partner;
                stream.WriteComponent(&source);
                // Only the component made just above has no owner. The others belong to the source
                // and are freed with it.
                if (!partner->Owner()) partner->Free();
            } else {
                stream.WriteComponent(&source);
            }
        }
        stream.SetPosition(0);
        TStoredThing copy(nullptr);
        stream.ReadComponent(&copy);
        auto* holder = dynamic_cast<TPartnerHolder*>(copy.FindComponent(L"Holder"));
        ASSERT_NE(holder, nullptr);
        if (c.Expected) {
            // The partner has to be the copy's own child, and the callback must have run exactly
            // once.
            EXPECT_EQ(holder->partner, copy.FindComponent(c.Expected));
            EXPECT_EQ(holder->sets, 1);
            EXPECT_TRUE(holder->partnerAtLoaded);
        } else {
            // A name that cannot be found does not make the read fail. As with a stored nil, the
            // callback is not run at all, so the count stays 0.
            EXPECT_EQ(holder->partner, nullptr);
            EXPECT_EQ(holder->sets, 0);
        }
    }
    UnRegisterClasses({TPartnerHolder::StaticClass()});
}

}  // namespace
