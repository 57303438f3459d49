// The stored skin stream: every version's layout read from streams the
// test's own generator writes, saving and reading back, the header and the
// failures, corrupted streams, wide strings, no GDI+ and program resources.
#include "platform/rtl/binder.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "tests/foundation_skins/skinobserver.h"
#include "tests/foundation_skins/skinstreamgen.h"
#include "tests/foundation_skins/skintext.h"
#include "tests/support/foundationenvironment.h"
#include "tests/support/handlescheck.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/skins/dxSkinsCore.h"
#include "ui/foundation/foundation_units.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Initialized before main runs, so the environment is added before any test can start. The bool
// only gives the call a place at namespace scope.
static const bool skinStreamFoundationStarted = testsupport::AddFoundationEnvironment();

namespace skinstreamtest {

using skintests::DefaultIconText;
using skintests::PixelsText;
using skintests::RectText;
using skintests::SkinText;

// This has to be a macro used directly in a test body: GTEST_SKIP returns from the function it
// expands in, so inside a helper it would leave only the helper and the test would go on.
#define SKIP_WITHOUT_GDIPLUS_STREAMS()                                   \
    do {                                                                 \
        if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available"; \
    } while (false)

using skingen::Skin;

// Stored form of "no color". RichSkin gives it to the bottom border of the button, and the version
// tests expect it back as clNone.
constexpr std::int32_t kNone = 0x1FFFFFFF;

// A stream over bytes that records whether any read started outside it.
class TProbeStream : public TMemoryStream {
public:
    // Writing leaves the position behind the last byte, so the stream is rewound and the first
    // read sees the start. Empty input writes nothing and gives a stream of size 0.
    explicit TProbeStream(const std::string& bytes) {
        if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        SetPosition(0);
    }
    // Only the start of a read is judged. A read that begins inside the stream and asks for more
    // than is left is not counted, and neither is one at exactly Size(), because that is how a
    // reader normally meets the end. The call is then passed on unchanged, so counting doesn't
    // alter what the skin receives.
    int Read(void* buffer, int count) override {
        const std::int64_t at = Position();
        if (at < 0 || at > Size() || count < 0) ++ReadsOutside;
        return TMemoryStream::Read(buffer, count);
    }
    // The corrupted-stream test expects 0 here even when the load ends in a read error.
    int ReadsOutside = 0;
};

// Copies the whole buffer whatever the current position, so it can be called right after saving
// without a rewind. The string owns its bytes and outlives the stream.
std::string BytesOf(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Exceptions from the load pass through to the caller, and the failure tests depend on that. A
// test that needs the probe's count afterwards has to build its own TProbeStream.
void Load(TdxSkin& skin, const std::string& bytes) {
    TProbeStream stream(bytes);
    skin.LoadFromStream(&stream);
}

std::string Save(TdxSkin& skin) {
    TMemoryStream stream;
    skin.SaveToStream(&stream);
    return BytesOf(stream);
}

// Decodes the PNG with the skin's own image class and describes its pixels, so a stored icon is
// compared by picture and not by encoded bytes.
std::string PngText(const std::string& png) {
    TdxPNGImage image;
    TProbeStream stream(png);
    image.LoadFromStream(&stream);
    return PixelsText(image);
}

using skintests::TCounter;

// A skin with something of every kind; version 1.01's carriers of the
// display name, group name and small icon included.
Skin RichSkin() {
    Skin s;
    s.Name = "Rich";
    s.DisplayName = "Rich display";
    s.GroupName = "Rich group";
    s.Notes = u"Notes \u00e9";
    s.Icons[0] = skingen::SolidPng(16, 16, 0x00FF00FFu);
    s.Icons[1] = skingen::SolidPng(32, 32, 0x0000FFFFu);
    s.Colors = {skingen::ColorProp("Accent", 0x112233), skingen::ColorProp("Back", 0x445566)};
    // Under the oldest layouts the first two are carriers that the fix-up consumes, leaving only
    // Level, so the count drops from 3 to 1. In newer layouts all three stay ordinary properties.
    // A test also replaces index 0, so DisplayName has to remain first.
    s.Props = {skingen::StrProp("DisplayName", "Shown"), skingen::StrProp("SkinGroupName", "Mine"),
               skingen::IntProp("Level", 7)};
    skingen::Element button;
    button.Name = "Button";
    button.Color = 0x00AA00;
    button.Alpha = 200;
    button.ContentOffset = {1, 2, 3, 4};
    button.Picture.Margins = {2, 3, 2, 3};
    // The stored numbers and what the version test reads back for them: layout 1 is ilVertical,
    // stretch 1 is smTile and gradient 2 is gmForwardDiagonal.
    button.Picture.Layout = 1;
    button.Picture.Count = 2;
    button.Picture.States = 0x0003;
    button.Picture.Stretch = 1;
    button.Picture.GradientBegin = 0x0000FF;
    button.Picture.GradientEnd = 0x00FF00;
    button.Picture.Gradient = 2;
    button.Picture.Texture = skingen::Png(8, 16, [](int x, int y) { return 0x10203000u | (x * 16 + y) << 0 | 0xFFu; });
    button.Glyph.Count = 2;
    button.Glyph.Texture = skingen::SolidPng(4, 4, 0xFF0000FFu);
    // The sides are in the order left, top, right, bottom. Each has a different width, so a reader
    // that swaps two sides is noticed: right has to come back as 3.
    button.Frame = {{{0x0000FF, 1}, {0x00FF00, 2}, {0xFF0000, 3}, {kNone, 4}}};
    button.TextColor = 0x123456;
    button.MinCx = 10;
    button.MinCy = 20;
    // Five properties of five different classes. The alternate image property carries two border
    // sets, the second being the inner one, whose bottom side has width 8.
    button.Props = {skingen::BoolProp("MergeBorders", true), skingen::RectProp("Padding", 1, 2, 3, 4),
                    skingen::SizeProp("Grip", 5, 6),
                    skingen::AltProp("Flat", 128, 1, 0x010203, 0x040506,
                                     {{{0x11, 1}, {0x22, 2}, {0x33, 3}, {0x44, 4}}},
                                     {{{0x55, 5}, {0x66, 6}, {0x77, 7}, {0x88, 8}}}),
                    skingen::WideProp("Tip", u"Tip")};
    // The two icon elements are the old carriers of the skin's icons. This one has a picture and
    // the large one has none, so a single skin shows both outcomes of the fix-up: a small icon
    // taken from the element and a large icon falling back to the default.
    skingen::Element small;
    small.Name = "SkinIcon";
    small.Picture.Texture = skingen::SolidPng(16, 16, 0xFF0000FFu);
    skingen::Element large;
    large.Name = "SkinIconLarge";
    skingen::Element bar;
    bar.Name = "Bar";
    // Tests rely on this order. Groups[0].Elements[0] is the button they alter, cutting that list
    // to one element drops both icon carriers, and Bars comes last so that its presence shows
    // whether reading got past the Common group.
    s.Groups = {{"Common", {button, small, large}, {skingen::IntProp("Indent", 3)}},
                {"Bars", {bar}, {}}};
    return s;
}

// Gives null when the group is missing as well as when the element is, so tests can expect absence
// with one comparison. Callers that go on to use the element have to check it first.
TdxSkinElement* ElementOf(TdxSkin& skin, const wchar_t* group, const wchar_t* element) {
    TdxSkinControlGroup* g = skin.GroupByName(group);
    return g ? g->ElementByName(element) : nullptr;
}

// ---------------------------------------------------------------------------
// Versions
// ---------------------------------------------------------------------------

struct TVersionCase {
    double Version;
    bool Gradient;  // the image records carry gradient fields
    bool Details;   // full details, no fix-up
};

// Each case writes the same RichSkin description in another version's layout. A field read at the
// wrong offset therefore shows up as a wrong value in the shared expectations.
class SkinStreamVersions : public ::testing::TestWithParam<TVersionCase> {};

// The first part holds for every version. The two flags then select what differs: whether gradient
// fields were stored, and whether the details came from the stream or from the fix-up.
TEST_P(SkinStreamVersions, ReadWithTheLayoutOfTheirVersion) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    const TVersionCase c = GetParam();
    TdxSkin skin(L"Rich");
    Load(skin, skingen::Write(RichSkin(), c.Version).Bytes());

    EXPECT_EQ(skin.Details().Name(), L"Rich");
    ASSERT_EQ(skin.Colors().Count(), 2);
    EXPECT_EQ(skin.ColorByName(L"Back")->Value(), static_cast<TColor>(0x445566));
    TdxSkinElement* button = ElementOf(skin, L"Common", L"Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Color(), static_cast<TColor>(0x00AA00));
    EXPECT_EQ(button->Alpha(), 200);
    EXPECT_EQ(RectText(button->ContentOffset().Rect()), "1,2,3,4");
    EXPECT_EQ(button->Image().ImageCount(), 2);
    EXPECT_EQ(button->Glyph().ImageCount(), 2);
    EXPECT_EQ(RectText(button->Image().Margins().Margin()), "2,3,2,3");
    EXPECT_EQ(button->Image().ImageLayout(), ilVertical);
    EXPECT_EQ(button->Image().States(), 3);
    EXPECT_EQ(button->Image().Stretch(), smTile);
    EXPECT_EQ(button->Image().Texture().GetWidth(), 8);
    EXPECT_EQ(button->Image().Texture().GetHeight(), 16);
    EXPECT_EQ(button->Glyph().Texture().GetWidth(), 4);
    EXPECT_EQ(button->Borders().Top()->Color(), static_cast<TColor>(0x00FF00));
    EXPECT_EQ(button->Borders().Right()->Thin(), 3);
    EXPECT_EQ(button->Borders().Bottom()->Color(), clNone);
    EXPECT_EQ(button->TextColor(), static_cast<TColor>(0x123456));
    EXPECT_EQ(button->MinSize().Width(), 10);
    EXPECT_EQ(button->MinSize().Height(), 20);
    // The count is asserted before the single properties are looked up, since a misread payload
    // would upset the properties that follow it.
    ASSERT_EQ(button->Properties().Count(), 5);
    auto* flat = dynamic_cast<TdxSkinAlternateImageAttributes*>(button->PropertyByName(L"Flat"));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->BordersInner().Bottom()->Thin(), 8);
    EXPECT_EQ(RectText(flat->ContentOffsets().Rect()), "1,2,3,4");
    EXPECT_EQ(dynamic_cast<TdxSkinSizeProperty*>(button->PropertyByName(L"Grip"))->Value().cy, 6);
    EXPECT_EQ(skin.GroupByName(L"Common")->PropertyByName(L"Indent") != nullptr, true);
    ASSERT_NE(ElementOf(skin, L"Bars", L"Bar"), nullptr);

    // Without gradient fields in the record both colors have to stay at clNone, although the
    // description sets them.
    if (c.Gradient) {
        EXPECT_EQ(button->Image().GradientBeginColor(), static_cast<TColor>(0x0000FF));
        EXPECT_EQ(button->Image().GradientEndColor(), static_cast<TColor>(0x00FF00));
        EXPECT_EQ(button->Image().Gradient(), gmForwardDiagonal);
    } else {
        EXPECT_EQ(button->Image().GradientBeginColor(), clNone);
        EXPECT_EQ(button->Image().GradientEndColor(), clNone);
    }
    // With full details the carriers have no special meaning, so the property and both icon
    // elements are still in the skin after loading.
    if (c.Details) {
        EXPECT_EQ(skin.Details().DisplayName(), L"Rich display");
        EXPECT_EQ(skin.Details().GroupName(), L"Rich group");
        EXPECT_EQ(skin.Details().Notes(), L"Notes \u00e9");
        EXPECT_EQ(skin.Details().Icons(1).GetWidth(), 32);
        EXPECT_NE(skin.PropertyByName(L"DisplayName"), nullptr);
        EXPECT_NE(ElementOf(skin, L"Common", L"SkinIcon"), nullptr);
        EXPECT_NE(ElementOf(skin, L"Common", L"SkinIconLarge"), nullptr);
    } else {
        // The fix-up took the old carriers and deleted them.
        EXPECT_EQ(skin.Details().DisplayName(), L"Shown");
        EXPECT_EQ(skin.Details().GroupName(), L"Mine");
        EXPECT_EQ(skin.PropertyByName(L"DisplayName"), nullptr);
        EXPECT_EQ(skin.PropertyByName(L"SkinGroupName"), nullptr);
        // Only Level is left: three stored properties less the two carriers.
        EXPECT_EQ(skin.Properties().Count(), 1);
        EXPECT_EQ(PixelsText(skin.Details().Icons(0)), PngText(skingen::SolidPng(16, 16, 0xFF0000FFu)));
        // The large carrier was there but had no texture, so the default icon is used. The element
        // is deleted all the same.
        EXPECT_EQ(PixelsText(skin.Details().Icons(1)), DefaultIconText(1));
        EXPECT_EQ(ElementOf(skin, L"Common", L"SkinIcon"), nullptr);
        EXPECT_EQ(ElementOf(skin, L"Common", L"SkinIconLarge"), nullptr);
    }
}

// Among these versions 1.01 has neither feature, 1.02 adds the gradient fields but still needs the
// fix-up, and from 1.04 on both are stored.
INSTANTIATE_TEST_SUITE_P(Layouts, SkinStreamVersions,
                         ::testing::Values(TVersionCase{1.01, false, false}, TVersionCase{1.02, true, false},
                                           TVersionCase{1.04, true, true}, TVersionCase{1.09, true, true},
                                           TVersionCase{1.1, true, true}));

TEST(SkinStreamFixUp, OldStreamsWithoutCarriersTakeTheDefaults) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    Skin s = RichSkin();
    s.Props.clear();
    // Keeps only the button, which removes SkinIcon and SkinIconLarge.
    s.Groups[0].Elements.resize(1);
    TdxSkin skin(L"Other");
    Load(skin, skingen::Write(s, 1.01).Bytes());
    // The name comes from the stream, the display name from the name.
    EXPECT_EQ(skin.Details().Name(), L"Rich");
    EXPECT_EQ(skin.Details().DisplayName(), L"Rich");
    EXPECT_EQ(skin.Details().GroupName(), L"Custom Skins");
    EXPECT_EQ(PixelsText(skin.Details().Icons(0)), DefaultIconText(0));
    EXPECT_EQ(PixelsText(skin.Details().Icons(1)), DefaultIconText(1));
    // Guards the two comparisons above: they would also pass if the default icon and the loaded
    // icon were both empty.
    EXPECT_NE(DefaultIconText(0), "empty");
}

// Written as 1.01 because the fix-up, which reads DisplayName as a string, runs only for the old
// layouts.
TEST(SkinStreamFixUp, ANonStringDisplayNameIsAnInvalidTypecast) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    Skin s = RichSkin();
    s.Props[0] = skingen::IntProp("DisplayName", 5);
    TdxSkin skin(L"Rich");
    TCounter counter;
    skin.Subscribe(&counter);
    EXPECT_THROW(Load(skin, skingen::Write(s, 1.01).Bytes()), EInvalidCast);
    // The update was ended: one notification, and the skin still reports.
    EXPECT_EQ(counter.Count, 1);
    // A further change has to reach the observer at once. If the failed load had left its update
    // open, this notification would be held back and the count would stay at 1.
    skin.AddColor(L"After", clRed);
    EXPECT_GT(counter.Count, 1);
    skin.Unsubscribe(&counter);
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

TEST(SkinStreamSave, AnOldSkinSavedReadsBackTheSameInTheNewestLayout) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    TdxSkin first(L"Rich");
    // Starting from 1.01 makes the first skin pass through the fix-up, so what is saved is its
    // converted state and not a copy of the input.
    Load(first, skingen::Write(RichSkin(), 1.01).Bytes());
    const std::string saved = Save(first);

    // The header takes 18 bytes: a 4-byte integer, the 6 signature characters at offset 4 and an
    // 8-byte double at offset 10. The values are copied out with memcpy because offset 10 is not
    // aligned for a double.
    ASSERT_GE(saved.size(), 18u);
    std::int32_t lead = -1;
    double version = 0;
    std::memcpy(&lead, saved.data(), 4);
    std::memcpy(&version, saved.data() + 10, 8);
    EXPECT_EQ(lead, 0);
    EXPECT_EQ(saved.substr(4, 6), "dxSkin");
    EXPECT_EQ(version, 1.1);

    TdxSkin second(L"Rich");
    Load(second, saved);
    // Two separate checks: equal text shows that nothing was lost in reading, and equal bytes show
    // that a second save changes nothing.
    EXPECT_EQ(SkinText(second), SkinText(first));
    EXPECT_EQ(Save(second), saved);
    // The newest layout has no border strings.
    EXPECT_EQ(saved.find("TdxSkinBorder"), std::string::npos);
}

TEST(SkinStreamSave, WideStringsKeepEveryCharacter) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    const std::wstring text = L"\u0416\u4e2d\u03a9 x";  // outside code page 1252
    TdxSkin skin(L"Wide");
    skin.AddProperty(L"Note", TdxSkinWideStringProperty::StaticClass());
    // The cast needs no check because the property was created with this very class on the line
    // above.
    static_cast<TdxSkinWideStringProperty*>(skin.PropertyByName(L"Note"))->SetValue(text);
    const std::string saved = Save(skin);

    // Builds the expected bytes by hand, low byte first, so the check doesn't lean on the code
    // under test. The first character, 0x0416, becomes 16 04. A wchar_t is 16 bits on Windows, so
    // two bytes hold it.
    std::string utf16le;
    for (wchar_t c : text) {
        utf16le.push_back(static_cast<char>(c & 0xFF));
        utf16le.push_back(static_cast<char>(c >> 8));
    }
    std::string stored;
    // The prefix counts characters and not bytes: this text has 5, followed by 10 bytes. Searching
    // for prefix and text together also catches a wrong count.
    const std::int32_t count = static_cast<std::int32_t>(text.size());
    stored.append(reinterpret_cast<const char*>(&count), 4);
    stored += utf16le;
    EXPECT_NE(saved.find(stored), std::string::npos);

    TdxSkin back(L"Wide");
    Load(back, saved);
    auto* note = dynamic_cast<TdxSkinWideStringProperty*>(back.PropertyByName(L"Note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Value(), text);
}

// ---------------------------------------------------------------------------
// Header and failures
// ---------------------------------------------------------------------------

struct THeaderCase {
    // Also becomes the name of the test case, so it has to be unique and made of letters, digits
    // or underscores.
    const char* Label;
    // The integer in front of the signature. Its value doesn't decide acceptance: 0, 6 and -77 are
    // all taken.
    std::int32_t First;
    const char* Signature;
    double Version;
    std::size_t CutTo;  // 0: whole stream
    bool Accepted;
};

class SkinStreamHeaders : public ::testing::TestWithParam<THeaderCase> {};

TEST_P(SkinStreamHeaders, AreAcceptedOrLeaveTheSkinUnchanged) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    const THeaderCase c = GetParam();
    TdxSkin skin(L"Rich");
    // A good skin is loaded first so that a rejected stream has something to damage. The second
    // stream is named Other, which tells the two loads apart.
    Load(skin, skingen::Write(RichSkin(), 1.1).Bytes());
    const std::string before = SkinText(skin);

    Skin s = RichSkin();
    s.Name = "Other";
    s.First = c.First;
    s.Signature = c.Signature;
    std::string bytes = skingen::Write(s, c.Version).Bytes();
    // With an 18-byte header, a cut to 17 loses the last byte of the version and a cut to 1 ends
    // inside the leading integer.
    if (c.CutTo) bytes.resize(c.CutTo);
    TCounter counter;
    // Subscribed only after the first load, so the count covers the second load alone.
    skin.Subscribe(&counter);
    if (c.Accepted) {
        Load(skin, bytes);
        EXPECT_EQ(skin.Details().Name(), L"Other");
    } else {
        // Caught by hand and not with EXPECT_THROW, because the message is checked too.
        try {
            Load(skin, bytes);
            ADD_FAILURE() << "no error";
        } catch (const EdxSkin& e) {
            EXPECT_EQ(e.Message(), L"Invalid stream format");
        }
        EXPECT_EQ(SkinText(skin), before);
        // No notification at all: a bad header is refused before an update begins. Failures after
        // the header differ, as they notify once and keep what was read.
        EXPECT_EQ(counter.Count, 0);
    }
    skin.Unsubscribe(&counter);
}

// Besides damaged signatures the cases fix two rules: the signature is case-sensitive, so "dxskin"
// is refused, and version 1.0 is accepted while 0.9 is not.
INSTANTIATE_TEST_SUITE_P(Cases, SkinStreamHeaders,
                         ::testing::Values(THeaderCase{"zero", 0, "dxSkin", 1.1, 0, true},
                                           THeaderCase{"six", 6, "dxSkin", 1.1, 0, true},
                                           THeaderCase{"any", -77, "dxSkin", 1.0, 0, true},
                                           THeaderCase{"case", 6, "dxskin", 1.1, 0, false},
                                           THeaderCase{"other", 6, "dySkin", 1.1, 0, false},
                                           THeaderCase{"short", 6, "dxSkin", 1.1, 17, false},
                                           THeaderCase{"empty", 6, "dxSkin", 1.1, 1, false},
                                           THeaderCase{"old", 6, "dxSkin", 0.9, 0, false}),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST(SkinStreamFailures, AnUnknownPropertyClassKeepsWhatCameBefore) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    Skin s = RichSkin();
    // Added behind the three good properties, so those three and the colors survive, while the
    // groups, stored after the properties, are never reached.
    s.Props.push_back({"TdxSkinFooProperty", "Foo", [](skingen::Writer& w) { w.Int(1); }});
    TdxSkin skin(L"Rich");
    TCounter counter;
    skin.Subscribe(&counter);
    try {
        Load(skin, skingen::Write(s, 1.1).Bytes());
        ADD_FAILURE() << "no error";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), L"Class TdxSkinFooProperty not found");
    }
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(skin.Colors().Count(), 2);
    EXPECT_EQ(skin.Properties().Count(), 3);
    EXPECT_EQ(skin.Groups().Count(), 0);
    skin.Unsubscribe(&counter);
}

TEST(SkinStreamFailures, AStoredClassThatIsNoPropertyIsUnknown) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    // Registered, but no property: the stream cannot make one.
    for (const char* name : {"TdxSkinControlGroup", "TdxSkinImage", "TcxRect"}) {
        Skin s = RichSkin();
        // Replaces the whole list, so the bad class is the first entry and no property may exist
        // afterwards.
        s.Props = {{name, "X", [](skingen::Writer& w) { w.Int(0); }}};
        TdxSkin skin(L"Rich");
        EXPECT_THROW(Load(skin, skingen::Write(s, 1.1).Bytes()), EClassNotFound) << name;
        EXPECT_EQ(skin.Properties().Count(), 0) << name;
    }
}

TEST(SkinStreamFailures, AStreamCutInsideTheGroupsRaisesTheReadError) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    skingen::Writer w = skingen::Write(RichSkin(), 1.1);
    std::string bytes = w.Bytes();
    // The mark is an offset into the uncut bytes and stays valid for the part that is kept.
    // Cutting 6 bytes behind it leaves the Common group whole and ends the stream within Bars.
    bytes.resize(w.Marks().at("group:Bars") + 6);
    TdxSkin skin(L"Rich");
    try {
        Load(skin, bytes);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), L"Stream read error");
    }
    // What came before is kept.
    EXPECT_NE(ElementOf(skin, L"Common", L"Button"), nullptr);
}

// ---------------------------------------------------------------------------
// Corrupted streams
// ---------------------------------------------------------------------------

struct TCorruption {
    const char* Label;
    double Version;
    // Changes the description before writing.
    std::function<void(Skin&)> Describe;
    // Changes the written bytes, with the writer's marks.
    std::function<void(std::string&, std::map<std::string, std::size_t>&)> Corrupt;
    // Whether loading has to end in EReadError. An exception of another type is not caught by the
    // loop and fails the test.
    bool ReadError;
    // Checks the skin after reading.
    std::function<void(TdxSkin&)> Check;
};

// Overwrites four bytes in place, so the length and the later marks stay valid. The caller has to
// give an offset with at least four bytes behind it; memcpy allows any alignment.
void PutInt(std::string& bytes, std::size_t at, std::int32_t value) { std::memcpy(&bytes[at], &value, 4); }

// The property whose payload failed is there, empty; nothing after it.
void EmptyTextAndNoGroups(TdxSkin& skin) {
    // ASSERT_NE returns from this helper only, which is enough to avoid using a null pointer
    // below.
    auto* text = dynamic_cast<TdxSkinStringProperty*>(skin.PropertyByName(L"Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Value(), L"");
    EXPECT_EQ(skin.Groups().Count(), 0);
}

std::vector<TCorruption> Corruptions() {
    return {
        {"string length 0x7FFFFFFF", 1.1, [](Skin& s) { s.Props.push_back(skingen::StrProp("Text", "abc")); },
         [](std::string& b, auto& m) { PutInt(b, m.at("prop:Text"), 0x7FFFFFFF); }, true, EmptyTextAndNoGroups},
        {"wide-string length past the end", 1.1, [](Skin& s) { s.Props.push_back(skingen::WideProp("Text", u"abc")); },
         [](std::string& b, auto& m) {
             // The length field itself takes 4 bytes, so this count asks for slightly more than is
             // left. With 100 bytes from the mark to the end it claims 50 characters, or 100
             // bytes, where only 96 follow. It is a believable number, unlike the huge one above.
             PutInt(b, m.at("prop:Text"), static_cast<std::int32_t>((b.size() - m.at("prop:Text")) / 2));
         },
         true, EmptyTextAndNoGroups},
        {"negative string length", 1.1, [](Skin& s) { s.Props.push_back(skingen::StrProp("Text", "")); },
         [](std::string& b, auto& m) { PutInt(b, m.at("prop:Text"), -5); }, false,
         [](TdxSkin& skin) {
             // A negative length reads as an empty string. The described text is empty too, so no
             // stray characters follow the length and both groups are still read correctly.
             ASSERT_NE(skin.PropertyByName(L"Text"), nullptr);
             EXPECT_EQ(static_cast<TdxSkinStringProperty*>(skin.PropertyByName(L"Text"))->Value(), L"");
             EXPECT_EQ(skin.Groups().Count(), 2);
         }},
        {"negative list count", 1.1, [](Skin& s) { s.Props.clear(); s.SkinPropsCount = -3; }, nullptr, false,
         [](TdxSkin& skin) {
             // A negative count reads as an empty list. The properties were cleared as well, so
             // the groups follow directly and Bars is found.
             EXPECT_EQ(skin.Properties().Count(), 0);
             EXPECT_NE(ElementOf(skin, L"Bars", L"Bar"), nullptr);
         }},
        {"a million groups with three", 1.1,
         [](Skin& s) {
             s.Groups.push_back({"Third", {}, {}});
             // Only the stored count changes; three groups are really written. Reading has to stop
             // with an error at the fourth and keep the three.
             s.GroupsCount = 1000000;
         },
         nullptr, true, [](TdxSkin& skin) { EXPECT_EQ(skin.Groups().Count(), 3); }},
        {"truncated PNG", 1.1,
         [](Skin& s) {
             // The PNG is halved before writing, so the stored blob length still matches its
             // bytes. Only the decoding can go wrong, and the borders, text color and properties
             // behind the picture have to be read from their right places.
             std::string& png = s.Groups[0].Elements[0].Picture.Texture;
             png.resize(png.size() / 2);
         },
         nullptr, false,
         [](TdxSkin& skin) {
             TdxSkinElement* button = ElementOf(skin, L"Common", L"Button");
             ASSERT_NE(button, nullptr);
             EXPECT_EQ(button->Borders().Right()->Thin(), 3);
             EXPECT_EQ(button->TextColor(), static_cast<TColor>(0x123456));
             EXPECT_EQ(button->Properties().Count(), 5);
         }},
        {"blob length past the end", 1.1, nullptr,
         [](std::string& b, auto& m) { PutInt(b, m.at("texture:Button"), 0x7FFFFFF0); }, true,
         [](TdxSkin& skin) { EXPECT_EQ(ElementOf(skin, L"Bars", L"Bar"), nullptr); }},
        {"image count 0 in the record", 1.1, [](Skin& s) { s.Groups[0].Elements[0].Picture.Count = 0; }, nullptr,
         false, [](TdxSkin& skin) { EXPECT_EQ(ElementOf(skin, L"Common", L"Button")->Image().ImageCount(), 1); }},
        {"image count 0 in the element", 1.01, [](Skin& s) { s.Groups[0].Elements[0].Picture.Count = 0; }, nullptr,
         false,
         [](TdxSkin& skin) {
             // In the 1.01 layout one count serves both images of the element, so the zero also
             // reaches the glyph, which is described with 2. Each ends with the minimum of 1.
             EXPECT_EQ(ElementOf(skin, L"Common", L"Button")->Image().ImageCount(), 1);
             EXPECT_EQ(ElementOf(skin, L"Common", L"Button")->Glyph().ImageCount(), 1);
         }},
        {"enumerated bytes out of range", 1.1,
         [](Skin& s) {
             skingen::Image& picture = s.Groups[0].Elements[0].Picture;
             picture.Layout = 200;
             picture.Stretch = 9;
             picture.Gradient = 77;
             picture.States = 0xFFFF;
         },
         nullptr, false,
         [](TdxSkin& skin) {
             // Bytes outside the enumerations have to come back as real members, and the state set
             // keeps only the bits of existing states: 0xFFFF is reduced to the low
             // SkinElementStateCount bits.
             TdxSkinImage& image = ElementOf(skin, L"Common", L"Button")->Image();
             EXPECT_EQ(image.ImageLayout(), ilVertical);
             EXPECT_EQ(image.Stretch(), smNoResize);
             EXPECT_EQ(image.Gradient(), gmBackwardDiagonal);
             EXPECT_EQ(image.States(), (1 << SkinElementStateCount) - 1);
         }},
    };
}

TEST(SkinStreamBadInput, CorruptedStreamsFailCleanlyOrReadCorrectly) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    for (const TCorruption& c : Corruptions()) {
        SCOPED_TRACE(c.Label);
        Skin s = RichSkin();
        // Describe and Corrupt may be null, and calling an empty std::function would throw, hence
        // the tests.
        if (c.Describe) c.Describe(s);
        skingen::Writer w = skingen::Write(s, c.Version);
        // Works on the writer's own bytes, so the stream built below sees the damage. Describe has
        // to run before writing and this step after it, because the marks exist only once the skin
        // is written.
        if (c.Corrupt) c.Corrupt(w.Bytes(), w.Marks());
        TdxSkin skin(L"Rich");
        TCounter counter;
        skin.Subscribe(&counter);
        // Built here and not through Load, so that the probe is still there to be examined after
        // an exception.
        TProbeStream stream(w.Bytes());
        bool readError = false;
        try {
            skin.LoadFromStream(&stream);
        } catch (const EReadError&) {
            readError = true;
        }
        EXPECT_EQ(readError, c.ReadError);
        EXPECT_EQ(stream.ReadsOutside, 0);
        // The update is ended in either case.
        EXPECT_EQ(counter.Count, 1);
        c.Check(skin);
        skin.Unsubscribe(&counter);
    }
}

// ---------------------------------------------------------------------------
// No GDI+, resources
// ---------------------------------------------------------------------------

TEST(SkinStreamLoad, WithoutGdiPlusNothingHappens) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    // The bytes are made first, while GDI+ is still available.
    const std::string bytes = skingen::Write(RichSkin(), 1.1).Bytes();
    // The library's units end so that GDI+ can be unloaded, and start again
    // with the library missing.
    FinishFoundation();
    {
        // The script has to outlive the whole start and finish pair. The library is marked missing
        // before StartFoundation, since the units look for it while starting.
        TBinderScript script;
        script.MakeLibraryMissing(L"gdiplus.dll");
        StartFoundation();
        {
            // The inner block destroys the skin before the units are finished again.
            TdxSkin skin(L"Kept");
            skin.AddColor(L"Mine", clRed);
            TCounter counter;
            skin.Subscribe(&counter);
            // Without GDI+ the load returns quietly: no exception, no notification, and the skin
            // keeps its name and its one color.
            EXPECT_NO_THROW(Load(skin, bytes));
            EXPECT_FALSE(GdiPlusLoaded);
            EXPECT_EQ(counter.Count, 0);
            EXPECT_EQ(skin.Details().Name(), L"Kept");
            EXPECT_EQ(skin.Colors().Count(), 1);
            EXPECT_EQ(skin.Groups().Count(), 0);
            skin.Unsubscribe(&counter);
        }
        FinishFoundation();
    }
    // The script is gone by now, so this start finds the library again. Later tests in the same
    // process depend on it, which the last check confirms.
    StartFoundation();
    EXPECT_TRUE(GdiPlusAvailable());
}

TEST(SkinStreamResources, AMissingResourceRaisesResourceNotFound) {
    try {
        // The null module handle means the running program, which has no resource of this name.
        // There is no GDI+ guard, so the error is expected with or without the library.
        TdxSkin skin(L"X", true, GetModuleHandleW(nullptr));
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), L"Resource X not found");
    }
}

TEST(SkinStreamResources, ASkinInTheProgramLoadsByName) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    TdxSkin skin(L"ResourceSkin", true, GetModuleHandleW(nullptr));
    EXPECT_EQ(skin.Details().Name(), L"ResourceSkin");
    EXPECT_EQ(skin.Details().GroupName(), L"Custom Skins");
    ASSERT_NE(skin.ColorByName(L"Accent"), nullptr);
    // A TColor holds blue, green and red from high to low, so this is red 0x11, green 0x22 and
    // blue 0x33.
    EXPECT_EQ(skin.ColorByName(L"Accent")->Value(), static_cast<TColor>(0x00332211));
    TdxSkinElement* bar = ElementOf(skin, L"Bars", L"Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Image().Texture().GetWidth(), 6);
    EXPECT_EQ(bar->Borders().Left()->Color(), static_cast<TColor>(0x000000FF));
}

TEST(SkinStreamLoad, LoadingAndSavingLeaveNoGdiObjects) {
    SKIP_WITHOUT_GDIPLUS_STREAMS();
    const std::string bytes = skingen::Write(RichSkin(), 1.01).Bytes();
    // Everything is created and destroyed inside the lambda, so only what outlives the skins is
    // counted. The first load takes the fix-up path of 1.01 and the second reads the newest
    // layout, so both are covered.
    const int left = testsupport::HandlesLeftBy([&] {
        TdxSkin skin(L"Rich");
        Load(skin, bytes);
        TdxSkin again(L"Rich");
        Load(again, Save(skin));
    });
    EXPECT_EQ(left, 0);
}

}  // namespace skinstreamtest
