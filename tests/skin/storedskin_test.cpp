// The stored skin: the recording skin the generator made, its loading by
// the skin container (versions, damaged data, the ANSI text), the ".skn"
// frame, building from a skin file, and the messages to the forms.
#include "tests/skin/skin_test_util.h"

#include "platform/controls/forms.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/streams.h"
#include "skin/skindata.h"
#include "skin/sputils.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace skintest;
using testsupport::MessageOf;
using testsupport::Narrow;

namespace {

// The whole stream is copied by its Size, so the current position neither matters nor moves. A
// caller may compare a stream it has just written without rewinding it.
std::string Bytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// WriteBuffer leaves the position behind the last byte. The rewind to 0 lets a reader such as
// LoadFromSknStream start at the first byte instead of at the end.
void Fill(TMemoryStream& stream, const std::string& bytes) {
    stream.Clear();
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
}

// A stored skin holding the block of resource name.
std::unique_ptr<TspCompressedStoredSkin> StoredSkin(const wchar_t* name) {
    // Made without an owner component, so the returned unique_ptr is the only thing that frees it.
    auto skin = std::make_unique<TspCompressedStoredSkin>(nullptr);
    Fill(*skin->CompressedData(), ResourceBytes(name));
    return skin;
}

// Reads four bytes in the machine's own order, which is little-endian on Windows. The copy through
// memcpy allows offsets that are not a multiple of 4, such as 2 and 14 in a bitmap header. Nothing
// checks the range: at + 4 must not pass the end of bytes.
std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// An empty bitmap counts as width 0, so one number tells both whether a picture was loaded and, in
// the version test, which one it is.
int WidthOf(TBitmap* bitmap) { return bitmap->Empty() ? 0 : bitmap->Width(); }

// Looks at the empty flag, both lists and the main picture. Other fields, SkinName among them, are
// not checked here.
void ExpectCleared(TspSkinData& data) {
    EXPECT_TRUE(data.Empty);
    EXPECT_EQ(data.ControlList->Count(), 0);
    EXPECT_EQ(data.ActivePictures->Count(), 0);
    EXPECT_TRUE(data.Picture->Empty());
}

}  // namespace

// ---------------------------------------------------------------------------
// The recording skin, read without the skin engine
// ---------------------------------------------------------------------------

TEST(RecordingSkin, TextHoldsTheGeometryOfTheFourControls) {
    TMemoryStream text;
    Fill(text, ResourceBytes(L"COOL_INI"));
    TMemIniFile ini(&text);
    struct Case {
        const wchar_t *section, *key, *value;
    } cases[] = {
        {L"VERSION", L"skinname", L"cool"},
        {L"SKINCONTROLS", L"count", L"4"},
        {L"SKINCONTROLS", L"0", L"gauge:gauge"},
        {L"SKINCONTROLS", L"1", L"button:button"},
        {L"SKINCONTROLS", L"2", L"checkradio:checkradio"},
        {L"SKINCONTROLS", L"3", L"trackbar:trackbar"},
        {L"SKINOBJECTS", L"count", L"0"},
        {L"PICTURES", L"activepicturescount", L"1"},
        {L"gauge", L"skinrect", L"0,0,19,193"},
        {L"gauge", L"lefttoppoint", L"0,0"},
        {L"gauge", L"righttoppoint", L"0,0"},
        {L"gauge", L"leftbottompoint", L"0,0"},
        {L"gauge", L"rightbottompoint", L"0,0"},
        {L"gauge", L"progressarea", L"0,0,19,193"},
        {L"gauge", L"vertical", L"1"},
        {L"button", L"lefttoppoint", L"3,5"},
        {L"button", L"righttoppoint", L"45,5"},
        {L"button", L"clientrect", L"3,5,46,25"},
        {L"checkradio", L"framefontcolor", L"16777215"},
        {L"trackbar", L"trackarea", L"0,0,18,48"},
        {L"trackbar", L"lefttoppoint", L"0,0"},
        {L"trackbar", L"righttoppoint", L"0,0"},
        {L"trackbar", L"rightbottompoint", L"0,0"},
        {L"trackbar", L"vertical", L"1"},
    };
    // The default "<missing>" matches no expected value, so an absent key fails even where the
    // expected text is "0" or "0,0".
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, L"<missing>"), c.value) << Narrow(c.section) << "." << Narrow(c.key);
    for (const wchar_t* section : {L"VERSION", L"PICTURES", L"FORMINFO", L"SKINOBJECTS", L"SKINCONTROLS"})
        EXPECT_TRUE(ini.SectionExists(section)) << Narrow(section);
    // The recording skin has no layer frame. RecordingSkinLoads relies on the same fact when it
    // expects LayerFrame->PictureIndex to be -1.
    EXPECT_FALSE(ini.SectionExists(L"LAYERFRAME"));

    // Sizes of the rectangles the items give only by size.
    auto size = [&](const wchar_t* section, const wchar_t* key) {
        // Gives width and height without the position: "0,0,19,193" becomes (19, 193), and a
        // rectangle moved elsewhere in the picture keeps the same pair.
        const TRect r = StrToRectValue(ini.ReadString(section, key, L""));
        return std::make_pair(static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
    };
    // Only the height is compared, and it equals the full height of the gauge's skinrect. The
    // width of this rectangle is left open.
    EXPECT_EQ(size(L"gauge", L"progressrect").second, 193);
    EXPECT_EQ(size(L"button", L"skinrect"), std::make_pair(49, 29));
    EXPECT_EQ(size(L"trackbar", L"skinrect"), std::make_pair(18, 49));
    EXPECT_EQ(size(L"trackbar", L"buttonrect"), std::make_pair(18, 23));
    // With "0,0" as the default, a missing key fails here just as a stored "0,0" does. The other
    // corner points of the trackbar are expected to be exactly that value.
    EXPECT_NE(ini.ReadString(L"trackbar", L"leftbottompoint", L"0,0"), L"0,0");
    for (const wchar_t* key : {L"checkimagerect", L"uncheckimagerect", L"activecheckimagerect",
                               L"activeuncheckimagerect", L"unenabledcheckimagerect", L"unenableduncheckimagerect"})
        EXPECT_EQ(size(L"checkradio", key), std::make_pair(14, 13)) << Narrow(key);
    for (const wchar_t* key : {L"activeskinrect", L"downskinrect", L"disabledskinrect"})
        EXPECT_EQ(size(L"button", key), std::make_pair(49, 29)) << Narrow(key);
}

TEST(RecordingSkin, PictureIs138By193At24Bits) {
    const std::string bmp = ResourceBytes(L"COOL_BMP");
    // A 14-byte file header and a 40-byte info header make 54 bytes. Stopping here keeps the fixed
    // offsets below, the last of which reads bytes 28 to 31, inside the data.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The file header stores the total file size at offset 2, so a cut or padded resource shows up
    // here. The info header starts at 14 with its own size, followed by the width at 18 and the
    // height at 22.
    EXPECT_EQ(Le32(bmp, 2), bmp.size());
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), 138u);
    EXPECT_EQ(Le32(bmp, 22), 193u);
    // The bit count takes only two bytes at offset 28. The mask drops the upper half of the value
    // read, which already belongs to the compression field at offset 30.
    EXPECT_EQ(Le32(bmp, 28) & 0xFFFF, 24u);
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

TEST(StoredSkin, RecordingSkinLoads) {
    TspSkinData data(nullptr);
    auto stored = StoredSkin(L"RECORDSKIN");
    int loaded = 0;
    // The checks inside the handler fix the moment of the event: the container must already count
    // as filled when OnLoadData runs. The counter then shows that it ran exactly once.
    data.OnLoadData = [&](TObject* sender) {
        EXPECT_EQ(sender, &data);
        EXPECT_FALSE(data.Empty);
        ++loaded;
    };
    data.LoadStoredSkin(stored.get());
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(data.Empty);
    EXPECT_EQ(data.SkinName, L"cool");
    // This skin brings its graphics as one active picture, so all five main pictures stay empty
    // after a successful load.
    for (TBitmap* main : {data.Picture.get(), data.InactivePicture.get(), data.Mask.get(), data.RollUpPicture.get(),
                          data.RollUpMask.get()})
        EXPECT_TRUE(main->Empty());
    ASSERT_EQ(data.ActivePictures->Count(), 1);
    EXPECT_EQ(data.ActivePicture(0)->Width(), 138);
    EXPECT_EQ(data.ActivePicture(0)->Height(), 193);
    EXPECT_EQ(data.ControlList->Count(), 4);
    // The index follows the numbering in SKINCONTROLS, where key "1" is the button. The next check
    // shows that the lookup is case-sensitive and answers -1 for an unknown name.
    EXPECT_EQ(data.IndexOfControl(L"button"), 1);
    EXPECT_EQ(data.IndexOfControl(L"Button"), -1);
    EXPECT_EQ(data.LayerFrame->PictureIndex, -1);
}

TEST(StoredSkin, VersionDecidesWhichMainPicturesAreRead) {
    // The test skins name all five main pictures; each stored picture is
    // as wide as its place in the order picture, inactive, mask, roll-up,
    // roll-up mask (1 to 5).
    struct Case {
        const wchar_t* resource;
        int picture, inactive, mask, rollUp, rollUpMask;
    } cases[] = {
        {L"VERSION1", 1, 0, 3, 4, 5},
        {L"VERSION3", 1, 2, 3, 0, 0},
        {L"VERSION0", 1, 0, 3, 0, 0},
    };
    // A width identifies its picture, so one that lands in the wrong slot is noticed. VERSION1
    // must leave out the inactive picture and still put width 3 in the mask; VERSION3 takes the
    // inactive picture but neither roll-up one; VERSION0 takes just the picture and the mask.
    for (const auto& c : cases) {
        TspSkinData data(nullptr);
        // The temporary stored skin is destroyed at the end of this statement, so all the checks
        // below run on what the container holds without it.
        data.LoadStoredSkin(StoredSkin(c.resource).get());
        SCOPED_TRACE(Narrow(c.resource));
        EXPECT_FALSE(data.Empty);
        EXPECT_EQ(WidthOf(data.Picture.get()), c.picture);
        EXPECT_EQ(WidthOf(data.InactivePicture.get()), c.inactive);
        EXPECT_EQ(WidthOf(data.Mask.get()), c.mask);
        EXPECT_EQ(WidthOf(data.RollUpPicture.get()), c.rollUp);
        EXPECT_EQ(WidthOf(data.RollUpMask.get()), c.rollUpMask);
        EXPECT_EQ(data.ActivePictures->Count(), 1);
        EXPECT_EQ(data.SkinName, L"variant");
        EXPECT_EQ(data.IndexOfControl(L"gauge"), 0);
    }
}

TEST(StoredSkin, BadBlocksLeaveTheContainerCleared) {
    // Each load starts over a loaded recording skin.
    struct Case {
        const wchar_t* resource;
        bool raises;
    } cases[] = {{L"VERSION4", false}, {L"DAMAGED", true}, {L"BADBMP", true}};
    // A version that is too high is refused quietly, while damaged compression and a bad bitmap
    // raise. In all three cases the old skin must be gone and OnLoadData must not run.
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.resource));
        TspSkinData data(nullptr);
        data.LoadStoredSkin(StoredSkin(L"RECORDSKIN").get());
        ASSERT_FALSE(data.Empty);
        int loaded = 0;
        // Attached only after the good load, so the counter covers the bad load alone.
        data.OnLoadData = [&](TObject*) { ++loaded; };
        auto bad = StoredSkin(c.resource);
        if (c.raises)
            EXPECT_ANY_THROW(data.LoadStoredSkin(bad.get()));
        else
            EXPECT_NO_THROW(data.LoadStoredSkin(bad.get()));
        ExpectCleared(data);
        EXPECT_EQ(loaded, 0);
    }
    // The loop accepts any exception; here the exact types are pinned. The second load runs on a
    // container whose first load has already failed.
    TspSkinData data(nullptr);
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { data.LoadStoredSkin(StoredSkin(L"BADBMP").get()); }),
              L"Bitmap image is not valid");
    EXPECT_THROW(data.LoadStoredSkin(StoredSkin(L"DAMAGED").get()), ESkinDecompressionError);
}

TEST(StoredSkin, EmptyStoredSkinChangesNothing) {
    TspSkinData data(nullptr);
    data.LoadStoredSkin(StoredSkin(L"RECORDSKIN").get());
    // An empty block is not treated like a bad one: a bad block clears the container, an empty one
    // leaves the loaded skin with its four controls in place.
    TspCompressedStoredSkin empty(nullptr);
    EXPECT_TRUE(empty.IsEmpty());
    data.LoadStoredSkin(&empty);
    EXPECT_FALSE(data.Empty);
    EXPECT_EQ(data.ControlList->Count(), 4);
}

TEST(StoredSkin, TextIsReadInTheAnsiCodePage) {
    TspSkinData data(nullptr);
    data.LoadStoredSkin(StoredSkin(L"ACCENTED").get());
    wchar_t expected[4] = {};
    // Requires an ANSI code page that turns these two bytes into two characters. Under a UTF-8
    // code page they would be a single character, and the test stops here.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9", 2, expected, 4), 2);
    EXPECT_EQ(data.SkinName.size(), 2u) << "the two bytes are not one UTF-8 character";
    EXPECT_EQ(data.SkinName, std::wstring(expected, 2));
}

// ---------------------------------------------------------------------------
// ".skn" frames and building from a skin file
// ---------------------------------------------------------------------------

TEST(StoredSkin, SknFrameRoundTrips) {
    const std::string block = ResourceBytes(L"RECORDSKIN");
    const std::string skn = ResourceBytes(L"COOL_SKN");
    TMemoryStream in;
    Fill(in, skn);
    TspCompressedStoredSkin stored(nullptr);
    stored.LoadFromSknStream(&in);
    // The frame is only a wrapper: what is left after loading must be the bare block, byte for
    // byte. Saving must then rebuild the identical file, header included.
    EXPECT_EQ(Bytes(*stored.CompressedData()), block);
    TMemoryStream out;
    stored.SaveToSknStream(&out);
    EXPECT_EQ(Bytes(out), skn);
}

TEST(StoredSkin, SknFramesThatAreRefusedLeaveTheBlockEmpty) {
    const std::string block = ResourceBytes(L"RECORDSKIN");
    // Builds two 32-bit values, format and length, followed by the first take bytes of the block.
    // Length and take are independent, so a frame can claim more than it carries: frame(2, -1, 16)
    // is 24 bytes long with a negative length.
    auto frame = [&](std::int32_t format, std::int32_t length, std::size_t take) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &format, 4);
        std::memcpy(bytes.data() + 4, &length, 4);
        return bytes + block.substr(0, take);
    };
    // An unknown format is refused without an exception; the wrong lengths must all end in the
    // same read error. The last row keeps 6 of 8 header bytes, so the format is whole but only two
    // of the four length bytes are there. The row near 2 GiB carries just 16 bytes of data.
    struct Case {
        const char* what;
        std::string bytes;
        bool raises;
    } cases[] = {
        {"format 4", frame(4, static_cast<std::int32_t>(block.size()), block.size()), false},
        {"length one past the end", frame(2, static_cast<std::int32_t>(block.size()) + 1, block.size()), true},
        {"length near 2 GiB", frame(2, 0x7FFFFFF0, 16), true},
        {"negative length", frame(2, -1, 16), true},
        {"cut in the length field", frame(2, 0, 0).substr(0, 6), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TspCompressedStoredSkin stored(nullptr);
        // The target starts with a good block, so its being empty at the end is the work of the
        // refused load and not its initial state.
        Fill(*stored.CompressedData(), block);
        TMemoryStream in;
        Fill(in, c.bytes);
        if (c.raises)
            EXPECT_EQ(MessageOf<EReadError>([&] { stored.LoadFromSknStream(&in); }), L"Stream read error");
        else
            stored.LoadFromSknStream(&in);
        EXPECT_TRUE(stored.IsEmpty());
    }
}

TEST(StoredSkin, StoredAsTheCompressedDataProperty) {
    TspCompressedStoredSkin stored(nullptr);
    Fill(*stored.CompressedData(), ResourceBytes(L"RECORDSKIN"));
    stored.SetDescription(L"recording");
    TMemoryStream form;
    form.WriteComponent(&stored);
    // Writing leaves the position at the end of the stream; ReadComponent has to start at the
    // beginning of what was written.
    form.SetPosition(0);
    TspCompressedStoredSkin back(nullptr);
    form.ReadComponent(&back);
    EXPECT_EQ(Bytes(*back.CompressedData()), ResourceBytes(L"RECORDSKIN"));
    EXPECT_EQ(back.Description(), L"recording");
}

namespace {

// The generator's skin files in a folder of the test's own.
struct SkinFolder {
    // Ends with a backslash, so file names are appended directly.
    std::wstring dir;
    SkinFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test programs running side by side apart. Two SkinFolder objects
        // alive in one process would share the folder, and the first to go would delete the files
        // of the other.
        dir = std::wstring(temp) + L"skin_test_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(dir.c_str(), nullptr);
        Write(L"cool.ini", ResourceBytes(L"COOL_INI"));
        Write(L"cool.bmp", ResourceBytes(L"COOL_BMP"));
        Write(L"noform.ini", ResourceBytes(L"NOFORM_INI"));
    }
    ~SkinFolder() {
        // RemoveDirectoryW removes only an empty folder, so a file added in the constructor must
        // be added to this list too.
        for (const wchar_t* name : {L"cool.ini", L"cool.bmp", L"noform.ini"}) DeleteFileW((dir + name).c_str());
        RemoveDirectoryW(dir.c_str());
    }
    void Write(const wchar_t* name, const std::string& bytes) {
        TMemoryStream stream;
        Fill(stream, bytes);
        stream.SaveToFile(dir + name);
    }
};

// Turns a bitmap into the bytes of its saved form, so that comparing two strings covers size,
// pixel format and pixels together.
std::string SavedBitmap(TBitmap* bitmap) {
    TMemoryStream stream;
    bitmap->SaveToStream(&stream);
    return Bytes(stream);
}

}  // namespace

// The two blocks are not compared with each other. Both are loaded, and the resulting containers
// are compared: name, picture and then control by control.
TEST(StoredSkin, BuiltFromTheSkinFileLoadsLikeTheGeneratorsBlock) {
    SkinFolder folder;
    TspCompressedStoredSkin built(nullptr);
    built.CompressFromSkinFile(folder.dir + L"cool.ini");
    ASSERT_FALSE(built.IsEmpty());
    TspSkinData fromFile(nullptr), fromGenerator(nullptr);
    fromFile.LoadStoredSkin(&built);
    fromGenerator.LoadStoredSkin(StoredSkin(L"RECORDSKIN").get());
    EXPECT_EQ(fromFile.SkinName, fromGenerator.SkinName);
    ASSERT_EQ(fromFile.ActivePictures->Count(), 1);
    EXPECT_EQ(SavedBitmap(fromFile.ActivePicture(0)), SavedBitmap(fromGenerator.ActivePicture(0)));
    // Must stop the test on a difference, because the loop uses one index for both lists.
    ASSERT_EQ(fromFile.ControlList->Count(), fromGenerator.ControlList->Count());
    for (int i = 0; i < fromFile.ControlList->Count(); ++i) {
        // The cast is unchecked and relies on the list holding nothing but TspDataSkinControl
        // objects.
        auto* a = static_cast<TspDataSkinControl*>(fromFile.ControlList->Items(i));
        auto* b = static_cast<TspDataSkinControl*>(fromGenerator.ControlList->Items(i));
        EXPECT_EQ(a->ClassName(), b->ClassName());
        EXPECT_EQ(a->SectionName, b->SectionName);
        EXPECT_TRUE(SameRect(a->SkinRect, b->SkinRect)) << Narrow(a->SectionName);
        // Every key of the section written back gives the same text.
        TMemIniFile iniA(L""), iniB(L"");
        // Each control writes into an ini of its own, so the comparison reaches values that have
        // no explicit check above, and a difference can be traced to one section.
        a->WriteSection(&iniA);
        b->WriteSection(&iniB);
        TStringList linesA, linesB;
        iniA.GetStrings(&linesA);
        iniB.GetStrings(&linesB);
        EXPECT_EQ(linesA.Text(), linesB.Text()) << Narrow(a->SectionName);
    }

    // A text without FORMINFO leaves the block as it was.
    const std::string before = Bytes(*built.CompressedData());
    built.CompressFromSkinFile(folder.dir + L"noform.ini");
    EXPECT_EQ(Bytes(*built.CompressedData()), before);
}

// ---------------------------------------------------------------------------
// Messages to the forms
// ---------------------------------------------------------------------------

namespace broadcasts {

struct Received {
    TCustomForm* form;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Null means that nothing is recorded. It is global because the forms are built by Make and have
// no link to the fixture.
std::vector<Received>* g_received = nullptr;

template <class Base>
class RecordingFormOf : public Base {
public:
    using Base::Base;
    // Records before passing the message on, so the list shows the order of arrival even if the
    // base handler sends something itself. Messages outside WM_USER + 200 to WM_USER + 404 are not
    // recorded; a new skin message beyond that range would go unnoticed.
    void Dispatch(TMessage& message) override {
        if (g_received && message.Msg >= WM_USER + 200 && message.Msg <= WM_USER + 404)
            g_received->push_back({this, message.Msg, message.WParam, message.LParam});
        Base::Dispatch(message);
    }
};

class RecordingForm : public RecordingFormOf<TForm> {
    AE_CLASS(RecordingForm, TForm)
public:
    using RecordingFormOf::RecordingFormOf;
};

// The layer window's class name is what leaves a form out.
class TspFormLayerWindow : public RecordingFormOf<TForm> {
    AE_CLASS(TspFormLayerWindow, TForm)
public:
    using RecordingFormOf::RecordingFormOf;
};

}  // namespace broadcasts

using namespace broadcasts;

// Sets up three recording forms and one layer window, which must never receive a skin message.
// Recording is switched on last, so messages from creating the windows are left out.
class Broadcasts : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        for (int i = 0; i < 3; ++i) forms.emplace_back(TCustomForm::Make<RecordingForm>(nullptr));
        layer.reset(TCustomForm::Make<TspFormLayerWindow>(nullptr));
        g_received = &received;
    }
    // Runs before the members are destroyed. The received list goes before the forms do, so a
    // message dispatched while a form closes would otherwise be written to a dead vector.
    void TearDown() override { g_received = nullptr; }

    // Our forms in screen order.
    std::vector<TCustomForm*> ScreenOrder() {
        // Takes the order from Screen instead of assuming the order of creation, and skips forms
        // that are not in the list, such as the layer window.
        std::vector<TCustomForm*> order;
        for (int i = 0; i < Screen->FormCount(); ++i)
            for (auto& form : forms)
                if (Screen->Forms(i) == form.get()) order.push_back(form.get());
        return order;
    }
    // The forms that got message, in the order they got it.
    std::vector<TCustomForm*> Got(UINT message) {
        // Repeats are kept: a form that got the message twice appears twice, and the comparison
        // with the expected order fails.
        std::vector<TCustomForm*> got;
        for (const auto& r : received)
            if (r.message == message) got.push_back(r.form);
        return got;
    }

    std::vector<std::unique_ptr<TForm>> forms;
    std::unique_ptr<TForm> layer;
    std::vector<Received> received;
};

TEST_F(Broadcasts, LoadSendsItsThreeMessagesInScreenOrder) {
    TspSkinData data(nullptr);
    data.SetShowLayeredBorders(false);
    // Switching the layered borders off is itself broadcast to the forms, so those messages are
    // dropped before the load.
    received.clear();
    data.LoadStoredSkin(StoredSkin(L"RECORDSKIN").get());
    const auto order = ScreenOrder();
    ASSERT_EQ(order.size(), 3u);
    std::vector<UINT> sequence;
    for (const auto& r : received) {
        EXPECT_NE(r.form, layer.get()) << "the layer window got a message";
        EXPECT_EQ(r.wParam, reinterpret_cast<WPARAM>(&data));
        EXPECT_EQ(r.lParam, 1000);
        // Runs of the same message are folded into one entry: 201, 201, 201, 202 and so on becomes
        // 201, 202, 203. If a second message started before every form had the first, extra
        // entries would appear.
        if (sequence.empty() || sequence.back() != r.message) sequence.push_back(r.message);
    }
    EXPECT_EQ(sequence, (std::vector<UINT>{WM_USER + 201, WM_USER + 202, WM_USER + 203}));
    for (UINT m : {WM_BEFORESKINLOAD, WM_AFTERSKINLOAD, WM_SKINLOADDONE}) EXPECT_EQ(Got(m), order) << m;
}

TEST_F(Broadcasts, OwnerFormFirstAndOnceWithoutLayeredBorders) {
    TCustomForm* owner = forms[2].get();
    // The container belongs to the form it is created with, so the test does not delete it.
    auto* data = new TspSkinData(owner);
    data->SetShowLayeredBorders(false);
    received.clear();
    data->LoadStoredSkin(StoredSkin(L"RECORDSKIN").get());
    // With screen order A, B, C and owner C the expected order is C, A, B: the owner moves to the
    // front and is not served again in its usual place.
    std::vector<TCustomForm*> expected{owner};
    for (TCustomForm* form : ScreenOrder())
        if (form != owner) expected.push_back(form);
    for (UINT m : {WM_BEFORESKINLOAD, WM_AFTERSKINLOAD, WM_SKINLOADDONE}) EXPECT_EQ(Got(m), expected) << m;
}

TEST_F(Broadcasts, ReverseOrderWithLayeredBordersAndALayerFramePicture) {
    TCustomForm* owner = forms[0].get();
    auto* data = new TspSkinData(owner);
    ASSERT_TRUE(data->ShowLayeredBorders());
    // Set by hand, without loading a skin. Together with the layered borders, which are on by
    // default, this is the condition for the reversed order.
    data->LayerFrame->PictureIndex = 0;
    received.clear();
    data->BroadcastSkinMessage(WM_AFTERSKINLOAD);
    auto expected = ScreenOrder();
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Got(WM_AFTERSKINLOAD), expected);

    // Without a layer-frame picture: screen order, owner not first.
    data->LayerFrame->PictureIndex = -1;
    received.clear();
    data->BroadcastSkinMessage(WM_AFTERSKINLOAD);
    EXPECT_EQ(Got(WM_AFTERSKINLOAD), ScreenOrder());
}

TEST_F(Broadcasts, VersionAboveThreeSendsOnlyTheFirstMessage) {
    TspSkinData data(nullptr);
    received.clear();
    data.LoadStoredSkin(StoredSkin(L"VERSION4").get());
    EXPECT_EQ(Got(WM_BEFORESKINLOAD), ScreenOrder());
    // The total equals the count of the first message, so neither of the two later load messages
    // was sent to anyone.
    EXPECT_EQ(received.size(), Got(WM_BEFORESKINLOAD).size());
}

TEST_F(Broadcasts, SettersBroadcastTheirChanges) {
    TspSkinData data(nullptr);
    struct Case {
        const char* what;
        std::function<void()> change;
        UINT message;
        std::size_t count;
    } cases[] = {
        {"SkinnableForm changed", [&] { data.SetSkinnableForm(false); }, WM_SKINNABLEFORMCHANGED, 3},
        {"SkinnableForm unchanged", [&] { data.SetSkinnableForm(false); }, WM_SKINNABLEFORMCHANGED, 0},
        {"AeroBlurEnabled changed", [&] { data.SetAeroBlurEnabled(false); }, WM_AEROBLURCHANGED, 3},
        {"ShowLayeredBorders changed", [&] { data.SetShowLayeredBorders(false); }, WM_LAYEREDBORDERSCHANGED, 3},
        {"ResourceStrData set to none", [&] { data.SetResourceStrData(nullptr); }, WM_SKINSTRINGSCHANGED, 3},
    };
    // The rows build on each other: the second finds the flag already false from the first and
    // must therefore stay silent. Comparing both the count of the one message and the total also
    // rules out any additional message; 3 stands for the three forms without the layer window.
    for (auto& c : cases) {
        received.clear();
        c.change();
        EXPECT_EQ(Got(c.message).size(), c.count) << c.what;
        EXPECT_EQ(received.size(), c.count) << c.what;
    }
    // While loading, the flags are only stored.
    data.SetComponentState(csLoading);
    received.clear();
    // This is a real change, since the rows above left the flag false. The silence thus comes from
    // the loading state and not from an unchanged value.
    data.SetSkinnableForm(true);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(data.SkinnableForm());
    data.ClearComponentState(csLoading);
}

TEST(StoredSkinReference, SettingTheStoredSkinLoadsItAndItsRemovalClearsTheReference) {
    TComponent owner(nullptr);
    auto* stored = new TspCompressedStoredSkin(&owner);
    Fill(*stored->CompressedData(), ResourceBytes(L"RECORDSKIN"));
    auto* data = new TspSkinData(&owner);
    // The block has to be filled before this call, because the setter loads at once and an empty
    // stored skin would change nothing.
    data->SetCompressedStoredSkin(stored);
    EXPECT_FALSE(data->Empty);
    EXPECT_EQ(data->ControlList->Count(), 4);
    // Both components share an owner and data still refers to stored. Without the reset checked
    // next, the reference would point to a destroyed object.
    delete stored;
    EXPECT_EQ(data->CompressedStoredSkin(), nullptr);
}
