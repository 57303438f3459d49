// Skin objects and their drawing. Textures are made from the test's own
// pixels; drawing goes into 32-bit DIB sections on white and is probed.
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/skins/dxSkinsCore.h"
#include "tests/support/dibprobe.h"
#include "tests/support/foundationenvironment.h"
#include "tests/support/handlescheck.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::Near;
using testsupport::TDib;
using testsupport::TRgb;

// Checks the skin classes from the object model up to pixels on screen. The model tests change
// groups, elements and properties and watch lookups, notifications, comparison and cloning. The
// drawing tests paint textures with known colours into a DIB and probe points chosen so that a
// wrong frame, part or stretch mode gives another colour. The stream tests check contents as well
// as the position left behind, and the last test counts GDI and GDI+ objects. SkinImageSetMode is
// shared by the whole process, so a test that changes it has to set it back.
static const bool foundationStarted = testsupport::AddFoundationEnvironment();

namespace {

// GTEST_SKIP returns from the enclosing function, so this must stand in the test body itself.
// Checks made before it in the same test still count.
#define SKIP_WITHOUT_GDIPLUS()                                           \
    do {                                                                 \
        if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available"; \
    } while (false)

// Holds an object the test has to free, such as the result of Clone, so that it is freed even when
// an ASSERT leaves the test early.
template <class T>
using Owned = TObjectPtr<T>;

// Opaque pixel values and the colours they are probed as.
constexpr std::uint32_t Quad(int r, int g, int b) {
    // Alpha is fixed at 255 in the top byte, followed by red, green and blue: Quad(1, 2, 3) is
    // 0xFF010203. The components must be within 0 to 255, since a larger one would spill into its
    // neighbour.
    return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}
TRgb RgbOf(std::uint32_t quad) { return testsupport::RgbOfQuad(quad); }

// Gives image a texture of width x height from pixel(x, y).
template <class F>
void SetTexture(TdxSkinImage& image, int width, int height, F pixel) {
    // Rows follow one another from y = 0, so pixel (3, 1) of a texture 4 wide is entry 1 * 4 + 3 =
    // 7.
    TdxPixels bits(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits[static_cast<std::size_t>(y * width + x)] = pixel(x, y);
    image.Texture().TakePixelsAndNotify(width, height, std::move(bits), true);
}

// Encodes a picture of one colour and returns the file's bytes. The length is passed along because
// PNG data contains zero bytes, at which a string built from the pointer alone would end.
std::string PngOf(int width, int height, std::uint32_t quad) {
    TdxPNGImage image(width, height, TdxPixels(static_cast<std::size_t>(width * height), quad), true);
    TMemoryStream stream;
    image.SaveToStream(&stream);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Writes the four bytes as they lie in memory. The stream tests use it for the byte count in front
// of a picture and for a marker value behind it.
void PutInt(TStream& stream, std::int32_t value) { stream.WriteBuffer(&value, sizeof value); }
// Moves the stream on by four bytes, so a check of the position has to come before it.
std::int32_t GetInt(TStream& stream) {
    std::int32_t value = 0;
    stream.ReadBuffer(&value, sizeof value);
    return value;
}

using testsupport::LiveHandles;

// A listener of either kind that records what it was told; it can change the
// skin while it is told. Its lifetime is the test's.
class TRecorder : public IdxSkinChangesObserver, public IdxSkinObserver {
public:
    // Fixes for the object's lifetime which of the two listener interfaces it answers to.
    explicit TRecorder(bool withChanges) : withChanges_(withChanges) {}
    // Offers one interface only, although the class implements both, so a skin cannot notify it
    // twice in two ways. The casts matter: the two bases lie at different addresses, and obj must
    // point at the one that was asked for.
    bool QueryInterface(const TGUID& iid, void*& obj) override {
        if (withChanges_ && iid == IdxSkinChangesObserver::IID) {
            obj = static_cast<IdxSkinChangesObserver*>(this);
            return true;
        }
        if (!withChanges_ && iid == IdxSkinObserver::IID) {
            obj = static_cast<IdxSkinObserver*>(this);
            return true;
        }
        return false;
    }
    // Nothing is counted, since the recorder is a local variable of a test. It therefore has to be
    // unsubscribed before it goes out of scope.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void SkinUpdated(TdxSkin* skin, TdxSkinChanges changes) override {
        // The call is recorded before OnTold runs, so a nested notification caused by OnTold would
        // appear as a further entry.
        Calls.push_back(changes);
        if (OnTold) OnTold(skin);
    }
    void SkinUpdated(TdxSkin* skin) override {
        // This interface is not told the kinds of change, so 0 merely marks that a call came.
        Calls.push_back(0);
        if (OnTold) OnTold(skin);
    }
    // Both bases lead to IInterface, so the conversion has to name one of them. Subscribe and
    // Unsubscribe must get the same pointer, which is why both go through here.
    IInterface* AsInterface() {
        return withChanges_ ? static_cast<IInterface*>(static_cast<IdxSkinChangesObserver*>(this))
                            : static_cast<IInterface*>(static_cast<IdxSkinObserver*>(this));
    }

    // One entry for each notification, holding the kinds of change, or 0 for the listener without
    // kinds.
    std::vector<TdxSkinChanges> Calls;
    // Empty by default. A test that sets it to a lambda over its own variables clears it when it
    // is done.
    std::function<void(TdxSkin*)> OnTold;

private:
    bool withChanges_;
};

// ---------------------------------------------------------------------------
// The model
// ---------------------------------------------------------------------------

TEST(SkinModel, LookupsSortByNameCaseSensitivelyAndChangesUnsort) {
    TdxSkin skin(L"Test");
    skin.NewGroup(L"b");
    skin.NewGroup(L"A");
    TdxSkinControlGroup* third = skin.NewGroup(L"a");
    // The lookup sorts the list first. Both A and a exist, so finding the third group, and nothing
    // for B although b exists, shows that case counts.
    EXPECT_EQ(skin.GroupByName(L"a"), third);
    EXPECT_EQ(skin.GroupByName(L"B"), nullptr);
    EXPECT_TRUE(skin.Groups().Sorted());

    // A pure value change reported through the list unsorts it.
    third->NewElement(L"x")->SetColor(clRed);
    EXPECT_FALSE(skin.Groups().Sorted());
    // The new name sorts before the others, so the group's old place in the list is wrong, and the
    // next lookups have to sort again to find both it and b.
    third->SetName(L"0");
    EXPECT_EQ(skin.GroupByName(L"0"), third);
    EXPECT_EQ(skin.GroupByName(L"b")->Name(), L"b");
}

// Changes of different kinds are collected over nested updates and reported once, when the
// outermost one ends.
TEST(SkinModel, OneNotificationPerOutermostUpdateWithTheUnionOfKinds) {
    TdxSkin skin(L"Test");
    TdxSkinElement* element = skin.NewGroup(L"G")->NewElement(L"E");
    auto* size = static_cast<TdxSkinSizeProperty*>(element->AddProperty(L"S", TdxSkinSizeProperty::StaticClass()));
    TRecorder changes(true), simple(false);
    skin.Subscribe(changes.AsInterface());
    skin.Subscribe(simple.AsInterface());
    std::vector<TdxSkinChanges> onChange;
    skin.OnChange = [&](TObject*, TdxSkinChanges c) {
        // Listeners are told before OnChange fires.
        EXPECT_EQ(changes.Calls.size(), onChange.size() + 1);
        onChange.push_back(c);
    };

    skin.BeginUpdate();
    size->SetCx(5);
    skin.Details().SetDisplayName(L"Shown");
    skin.BeginUpdate();
    element->SetTextColor(clBlue);
    skin.EndUpdate();
    // The inner EndUpdate has run by now, but the outer update is still open, so nothing may have
    // been told.
    EXPECT_TRUE(changes.Calls.empty());
    skin.EndUpdate();
    ASSERT_EQ(changes.Calls.size(), 1u);
    // The size and the text colour contribute scContent, and the display name scDetails.
    EXPECT_EQ(changes.Calls[0], scContent | scDetails);
    EXPECT_EQ(simple.Calls.size(), 1u);
    EXPECT_EQ(onChange, std::vector<TdxSkinChanges>{scContent | scDetails});
    EXPECT_EQ(size->Value().cx, 5);
    // The handler compares two lists that are about to go out of step: after the clear below, the
    // next change would leave one recorded call against an expected 1 + 1.
    skin.OnChange = nullptr;

    // Adding and removing an element reports scStruct.
    changes.Calls.clear();
    TdxSkinElement* added = skin.GroupByName(L"G")->NewElement(L"F");
    // No update is open around these two lines, so each reports on its own.
    skin.GroupByName(L"G")->DeleteElement(added);
    EXPECT_EQ(changes.Calls, (std::vector<TdxSkinChanges>{scStruct, scStruct}));

    // A listener that changes the skin while told causes no second call.
    changes.Calls.clear();
    // The alpha starts at 255, and 254 afterwards shows that this ran exactly once. If the nested
    // change were reported too, each notification would cause another.
    changes.OnTold = [&](TdxSkin*) { element->SetAlpha(static_cast<std::uint8_t>(element->Alpha() - 1)); };
    element->SetColor(clGreen);
    EXPECT_EQ(changes.Calls.size(), 1u);
    EXPECT_EQ(element->Alpha(), 254);
    changes.OnTold = nullptr;
    // The recorders are declared after the skin and so are destroyed before it; left subscribed,
    // the skin would hold pointers to objects that are gone.
    skin.Unsubscribe(changes.AsInterface());
    skin.Unsubscribe(simple.AsInterface());
    EXPECT_EQ(skin.ListenerCount(), 0);
}

TEST(SkinModel, StateTextColorFallsBackToTheNormalStateThenTheElement) {
    TdxSkin skin(L"Test");
    TdxSkinElement* element = skin.NewGroup(L"G")->NewElement(L"E");
    element->SetTextColor(clMaroon);
    // The property name is put together from the prefix, TextColor and a suffix for the state.
    // Neither HeaderTextColorHot nor HeaderTextColor exists yet, so the element's own colour
    // answers.
    EXPECT_EQ(element->GetStateTextColor(sbsHot, L"Header"), clMaroon);
    auto* normal = static_cast<TdxSkinColor*>(element->AddProperty(L"HeaderTextColor", TdxSkinColor::StaticClass()));
    normal->SetValue(clNavy);
    EXPECT_EQ(element->GetStateTextColor(sbsHot, L"Header"), clNavy);
    // The default state has no suffix and reads the same property that the hot state falls back
    // to.
    EXPECT_EQ(element->GetStateTextColor(sbsDefault, L"Header"), clNavy);
    auto* hot = static_cast<TdxSkinColor*>(element->AddProperty(L"HeaderTextColorHot", TdxSkinColor::StaticClass()));
    hot->SetValue(clOlive);
    EXPECT_EQ(element->GetStateTextColor(sbsHot, L"Header"), clOlive);
    hot->SetValue(clDefault);  // a default value counts as missing
    EXPECT_EQ(element->GetStateTextColor(sbsHot, L"Header"), clNavy);
}

TEST(SkinModel, ValuesEqualityAndNames) {
    TdxSkin skin(L"Test");
    TdxSkinControlGroup* group = skin.NewGroup(L"Grid");
    TdxSkinElement* a = group->NewElement(L"Header");
    TdxSkinElement* b = group->NewElement(L"Other");
    // Changes one side only: the top borders still match, while the comparison of all borders must
    // notice the left one.
    b->Borders().Left()->SetColor(clRed);
    EXPECT_TRUE(a->Borders().Top()->IsEqual(b->Borders().Top()));
    EXPECT_FALSE(a->Borders().IsEqual(&b->Borders()));
    b->Borders().Left()->ResetValues();
    EXPECT_TRUE(a->Borders().IsEqual(&b->Borders()));

    // Setting a size property's cx reports scContent.
    auto* size = static_cast<TdxSkinSizeProperty*>(a->AddProperty(L"Size", TdxSkinSizeProperty::StaticClass()));
    std::vector<TdxSkinChanges> reported;
    // Installed after the property is added, so that only the change of cx is recorded and not the
    // structural change before it.
    skin.OnChange = [&](TObject*, TdxSkinChanges c) { reported.push_back(c); };
    size->SetCx(7);
    EXPECT_EQ(reported, std::vector<TdxSkinChanges>{scContent});
    skin.OnChange = nullptr;

    // The count cannot go below one, because the width of a frame is found by dividing by it.
    a->Image().SetImageCount(0);
    EXPECT_EQ(a->Image().ImageCount(), 1);
    a->Image().SetImageCount(-3);
    EXPECT_EQ(a->Image().ImageCount(), 1);

    struct KindCase {
        TdxSkinCustomObjectClass cls;
        const wchar_t* kind;
    };
    for (const KindCase& c : {KindCase{TdxSkinIntegerProperty::StaticClass(), L"Integer"},
                              KindCase{TdxSkinColor::StaticClass(), L"Color"},
                              KindCase{TdxSkinAlternateImageAttributes::StaticClass(), L"AlternateImageAttributes"},
                              KindCase{TdxSkinWideStringProperty::StaticClass(), L"WideString"}}) {
        auto* p = static_cast<TdxSkinProperty*>(a->AddProperty(L"K", c.cls));
        EXPECT_EQ(p->KindName(), c.kind);
        // Removing the property each time keeps the name K free for the next class.
        a->DeleteObject(p);
    }

    // Image file names.
    EXPECT_EQ(a->Image().GetImageFileName(), L"");  // empty image
    // Placed this late so that the checks above, which need no texture, also run where GDI+ is
    // absent.
    SKIP_WITHOUT_GDIPLUS();
    SetTexture(a->Image(), 2, 2, [](int, int) { return Quad(1, 2, 3); });
    SetTexture(a->Glyph(), 2, 2, [](int, int) { return Quad(1, 2, 3); });
    // The name is the group as a folder, then the element, then which of its two pictures it is. A
    // source name that has been set takes precedence, as the last check shows.
    EXPECT_EQ(a->Image().GetImageFileName(), L"Grid\\Header_Image.png");
    EXPECT_EQ(a->Glyph().GetImageFileName(), L"Grid\\Header_Glyph.png");
    a->Image().SetSourceName(L"own.png");
    EXPECT_EQ(a->Image().GetImageFileName(), L"own.png");
}

TEST(SkinModel, CloneIsTheSameElementByElement) {
    SKIP_WITHOUT_GDIPLUS();
    TdxSkin skin(L"Source");
    skin.AddColor(L"Back", clSilver);
    for (int g = 0; g < 2; ++g) {
        TdxSkinControlGroup* group = skin.NewGroup(L"G" + IntToStr(g));
        for (int e = 0; e < 3; ++e) {
            TdxSkinElement* element = group->NewElement(L"E" + IntToStr(e));
            // Colour, left offset, pixels and the property N all depend on e, so a clone that
            // mixed up the elements of a group would not compare equal.
            element->SetColor(static_cast<TColor>(0x102030 * (e + 1)));
            element->Borders().Bottom()->SetColor(clRed);
            element->ContentOffset().SetLeft(e);
            SetTexture(element->Image(), 4, 2, [e](int x, int) { return Quad(x * 40, e * 50, 9); });
            element->Image().Margins().SetLeft(1);
            static_cast<TdxSkinIntegerProperty*>(element->AddProperty(L"N", TdxSkinIntegerProperty::StaticClass()))
                ->SetValue(e);
        }
    }
    // The clone is a separate skin that the caller has to free.
    Owned<TdxSkin> clone(skin.Clone());
    EXPECT_EQ(clone->SkinName(), L"Source");
    ASSERT_EQ(clone->Groups().Count(), 2);
    ASSERT_NE(clone->ColorByName(L"Back"), nullptr);
    EXPECT_EQ(clone->ColorByName(L"Back")->Value(), clSilver);
    for (int g = 0; g < 2; ++g) {
        TdxSkinControlGroup* from = skin.Groups().Group(g);
        TdxSkinControlGroup* to = clone->Groups().Group(g);
        EXPECT_EQ(to->Name(), from->Name());
        ASSERT_EQ(to->Count(), from->Count());
        for (int e = 0; e < from->Count(); ++e) {
            EXPECT_TRUE(to->Elements().Element(e)->SameAs(from->Elements().Element(e)));
            // The copies must belong to the clone's group, not to the one they were copied from.
            EXPECT_EQ(to->Elements().Element(e)->Owner(), to);
        }
    }
    // SameAs sees a changed texture pixel.
    TdxSkinElement* changed = clone->Groups().Group(0)->Elements().Element(0);
    // For element 0 the original pixels were Quad(x * 40, 0, 9). This repeats them except at (3,
    // 1), where black replaces Quad(120, 0, 9), so a single pixel has to make the difference.
    SetTexture(changed->Image(), 4, 2, [](int x, int y) { return x == 3 && y == 1 ? Quad(0, 0, 0) : Quad(x * 40, 0, 9); });
    EXPECT_FALSE(changed->SameAs(skin.Groups().Group(0)->Elements().Element(0)));
}

TEST(SkinModel, AlternateSlotsFollowNamesAndStructureChanges) {
    TdxSkin skin(L"Test");
    TdxSkinElement* element = skin.NewGroup(L"G")->NewElement(L"E");
    // Slots count from 0 but names from 1: slot 0 belongs to AlternateImage1Hot and slot 1 to
    // AlternateImage2Hot.
    EXPECT_EQ(element->AlternateImage(0, esHot), nullptr);
    auto* hot = element->AddProperty(L"AlternateImage1Hot", TdxSkinAlternateImageAttributes::StaticClass());
    EXPECT_EQ(element->AlternateImage(0, esHot), hot);
    EXPECT_EQ(element->AlternateImage(1, esHot), nullptr);
    // A property of another class under that name is no slot.
    element->AddProperty(L"AlternateImage2Hot", TdxSkinIntegerProperty::StaticClass());
    EXPECT_EQ(element->AlternateImage(1, esHot), nullptr);
    // The slot has to be emptied along with the property, or it would go on pointing at a freed
    // object.
    element->DeleteObject(hot);
    EXPECT_EQ(element->AlternateImage(0, esHot), nullptr);
}

// ---------------------------------------------------------------------------
// Frames and nine parts
// ---------------------------------------------------------------------------

TEST(SkinImage, FramesFollowStatesAndImageIndex) {
    SKIP_WITHOUT_GDIPLUS();
    TdxSkinImage image(nullptr);
    // Four 15 x 20 frames in four colours.
    const std::uint32_t colours[4] = {Quad(255, 0, 0), Quad(0, 255, 0), Quad(0, 0, 255), Quad(255, 255, 0)};
    SetTexture(image, 60, 20, [&](int x, int) { return colours[x / 15]; });
    // Two images with two states each make four frames side by side, so a frame is 60 / 4 = 15
    // wide.
    image.SetImageCount(2);
    image.SetStates(SkinStateBit(esNormal) | SkinStateBit(esPressed));
    EXPECT_EQ(image.FrameSize().cx, 15);
    EXPECT_EQ(image.FrameSize().cy, 20);
    EXPECT_EQ(image.StateCount(), 2);
    struct Case {
        TdxSkinElementState state;
        int index;
        int left;
    };
    // The left edge is (index * 2 + place of the state) * 15, so pressed in image 1 gives (2 + 1)
    // * 15 = 45. A state the image lacks, such as hot, uses the normal frame. An index out of
    // range goes to the nearest valid one: 5 becomes 1 and -2 becomes 0.
    for (const Case& c : {Case{esNormal, 0, 0}, Case{esPressed, 0, 15}, Case{esNormal, 1, 30}, Case{esPressed, 1, 45},
                          Case{esHot, 0, 0}, Case{esNormal, 5, 30}, Case{esPressed, -2, 15}}) {
        const TRect r = image.FrameRect(c.state, c.index);
        EXPECT_EQ(r.left, c.left) << c.state << "/" << c.index;
        EXPECT_EQ(r.right - r.left, 15);
        EXPECT_EQ(r.bottom - r.top, 20);
    }
    // Drawn: hot draws the normal frame, index 5 draws index 1.
    struct DrawCase {
        TdxSkinElementState state;
        int index;
        std::uint32_t colour;
    };
    for (const DrawCase& c : {DrawCase{esHot, 0, colours[0]}, DrawCase{esPressed, 0, colours[1]},
                              DrawCase{esNormal, 5, colours[2]}, DrawCase{esPressed, 1, colours[3]}}) {
        // The target is twice the frame's size, so the frame is scaled, and the probe at the
        // middle stays clear of neighbouring colours blended in at the edges.
        TDib dib(30, 40);
        image.DrawToDC(dib.DC(), TRect{0, 0, 30, 40}, c.index, c.state);
        EXPECT_TRUE(Near(dib.At(15, 20), RgbOf(c.colour))) << c.state << "/" << c.index;
    }
}

// A 15 x 15 texture of nine 5 x 5 parts in nine colours, the centre part
// with a marker pixel at its top-left.
const std::uint32_t kPartColours[9] = {Quad(200, 0, 0), Quad(0, 200, 0),   Quad(0, 0, 200),
                                       Quad(200, 200, 0), Quad(0, 200, 200), Quad(200, 0, 200),
                                       Quad(100, 50, 0),  Quad(0, 100, 50),  Quad(50, 0, 100)};
// Unlike all the part colours, so wherever it shows, the first pixel of the centre part was drawn.
constexpr std::uint32_t kMarker = Quad(10, 10, 10);

// Builds the picture the stretch tests rely on. Margins of 5 cut the 15 x 15 texture exactly along
// its colour borders, and the single marker pixel tells a tiled centre from a stretched one:
// tiling repeats it every 5 pixels, stretching enlarges it once.
void MakeNinePartImage(TdxSkinImage& image) {
    SetTexture(image, 15, 15, [](int x, int y) {
        if (x == 5 && y == 5) return kMarker;
        return kPartColours[(y / 5) * 3 + x / 5];
    });
    image.Margins().SetAll(5);
}

TEST(SkinImage, NinePartsStretchTileAndNoResize) {
    SKIP_WITHOUT_GDIPLUS();
    TdxSkinImage image(nullptr);
    MakeNinePartImage(image);
    const TRgb centre = RgbOf(kPartColours[4]), marker = RgbOf(kMarker);

    {
        // With margins of 5 the centre covers 5 to 39 in both directions, so its 5 x 5 pixels are
        // enlarged seven times.
        TDib dib(45, 45);
        image.DrawToDC(dib.DC(), TRect{0, 0, 45, 45}, 0, esNormal);
        EXPECT_TRUE(Near(dib.At(2, 2), RgbOf(kPartColours[0])));
        EXPECT_TRUE(Near(dib.At(22, 2), RgbOf(kPartColours[1])));
        EXPECT_TRUE(Near(dib.At(22, 22), centre));
        EXPECT_TRUE(Near(dib.At(42, 42), RgbOf(kPartColours[8])));
        // Scaling blends the marker with the pixels around it, hence the wide tolerance.
        EXPECT_TRUE(Near(dib.At(5, 5), marker, 60));
        // Counted from 5, these points lie at multiples of 5, where a tiled centre would show the
        // marker. Stretched, they must show the plain centre colour.
        for (auto [x, y] : {std::pair{15, 15}, std::pair{20, 20}, std::pair{25, 15}})
            EXPECT_TRUE(Near(dib.At(x, y), centre)) << x << "," << y;
    }
    image.SetStretch(smTile);
    {
        TDib dib(45, 45);
        image.DrawToDC(dib.DC(), TRect{0, 0, 45, 45}, 0, esNormal);
        // The same points as above now fall on the first pixel of a tile: 15 - 5 = 10, which is
        // two whole tiles.
        for (auto [x, y] : {std::pair{5, 5}, std::pair{15, 15}, std::pair{20, 20}, std::pair{25, 15}})
            EXPECT_TRUE(Near(dib.At(x, y), marker)) << x << "," << y;
        EXPECT_TRUE(Near(dib.At(16, 15), centre));
        // Tiling concerns the inner parts; the corner keeps its size and place.
        EXPECT_TRUE(Near(dib.At(42, 2), RgbOf(kPartColours[2])));
    }
    image.SetStretch(smNoResize);
    {
        TDib dib(45, 45);
        image.DrawToDC(dib.DC(), TRect{0, 0, 45, 45}, 0, esNormal);
        // The frame lands at (15, 15)..(30, 30); the rest stays white.
        EXPECT_TRUE(Near(dib.At(15, 15), RgbOf(kPartColours[0])));
        // The unscaled frame is centred at (45 - 15) / 2 = 15, which puts the marker at 15 + 5 =
        // 20.
        EXPECT_TRUE(Near(dib.At(20, 20), marker));
        EXPECT_TRUE(Near(dib.At(29, 29), RgbOf(kPartColours[8])));
        // Each point lies one pixel outside the frame on another side.
        for (auto [x, y] : {std::pair{14, 20}, std::pair{30, 20}, std::pair{20, 14}, std::pair{20, 30}})
            EXPECT_TRUE(Near(dib.At(x, y), TRgb{255, 255, 255})) << x << "," << y;
    }
}

TEST(SkinImage, MarginsAndPartsGeometry) {
    // Left and right ask for 20 in a width of 12, so each is cut to 6 and the two just meet.
    const TRect limited = SkinLimitMargins(TRect{10, 0, 10, 0}, TRect{0, 0, 12, 30});
    EXPECT_EQ(limited.left, 6);
    EXPECT_EQ(limited.right, 6);
    // Negative margins count as 0, while a margin that fits, such as the 4 at the top, is left
    // alone.
    const TRect negative = SkinLimitMargins(TRect{-3, 4, 2, -1}, TRect{0, 0, 50, 50});
    EXPECT_EQ(negative.left, 0);
    EXPECT_EQ(negative.bottom, 0);
    EXPECT_EQ(negative.top, 4);
    // Margins larger than the rectangle keep every part inside it.
    const TdxSkinParts parts = SkinPartsBounds(TRect{0, 0, 4, 4}, TRect{5, 5, 5, 5});
    for (const TRect& p : parts) {
        EXPECT_GE(p.left, 0);
        EXPECT_LE(p.right, 4);
        EXPECT_GE(p.top, 0);
        EXPECT_LE(p.bottom, 4);
    }
    // The centre has no area.
    EXPECT_LE(parts[4].right - parts[4].left, 0);
}

TEST(SkinImage, GradientFillsInsideMarginsAndOverridesTheCentre) {
    SKIP_WITHOUT_GDIPLUS();
    TdxSkinImage empty(nullptr);
    empty.SetGradientBeginColor(clRed);
    empty.SetGradientEndColor(clRed);
    // In a 20 pixel square these margins leave 3 to 16 for the fill, so 3 is the first red pixel,
    // and 2 and 17 are still white.
    empty.Margins().SetAll(3);
    {
        TDib dib(20, 20);
        empty.DrawToDC(dib.DC(), TRect{0, 0, 20, 20}, 0, esNormal);
        EXPECT_TRUE(Near(dib.At(10, 10), TRgb{255, 0, 0}));
        EXPECT_TRUE(Near(dib.At(3, 3), TRgb{255, 0, 0}));
        EXPECT_TRUE(Near(dib.At(2, 10), TRgb{255, 255, 255}));
        EXPECT_TRUE(Near(dib.At(17, 10), TRgb{255, 255, 255}));
    }
    TdxSkinImage textured(nullptr);
    MakeNinePartImage(textured);
    // Only the begin colour is set, and the fill is then that one colour throughout.
    textured.SetGradientBeginColor(clBlue);
    {
        TDib dib(45, 45);
        textured.DrawToDC(dib.DC(), TRect{0, 0, 45, 45}, 0, esNormal);
        EXPECT_TRUE(Near(dib.At(22, 22), TRgb{0, 0, 255}));
        // This is where the marker pixel would be, so the gradient takes the place of the textured
        // centre, while the corners keep their texture.
        EXPECT_TRUE(Near(dib.At(5, 5), TRgb{0, 0, 255}));
        EXPECT_TRUE(Near(dib.At(2, 2), RgbOf(kPartColours[0])));
    }
}

// ---------------------------------------------------------------------------
// Elements
// ---------------------------------------------------------------------------

TEST(SkinElement, DrawsColourBordersAndGlyphWithoutAnImage) {
    SKIP_WITHOUT_GDIPLUS();
    TdxSkin skin(L"Test");
    TdxSkinElement* element = skin.NewGroup(L"G")->NewElement(L"E");
    element->SetColor(clLime);
    element->Borders().Left()->SetColor(clRed);
    // The border takes columns 0 and 1, so column 2 is the first to show the element's colour.
    element->Borders().Left()->SetThin(2);
    SetTexture(element->Glyph(), 4, 4, [](int, int) { return Quad(0, 0, 255); });
    // Without this the glyph would be enlarged; unscaled, it is a 4 x 4 patch around the middle
    // that contains the probed point.
    element->Glyph().SetStretch(smNoResize);
    TDib dib(20, 20);
    element->Draw(dib.DC(), TRect{0, 0, 20, 20});
    EXPECT_TRUE(Near(dib.At(0, 10), TRgb{255, 0, 0}));
    EXPECT_TRUE(Near(dib.At(1, 10), TRgb{255, 0, 0}));
    EXPECT_TRUE(Near(dib.At(2, 10), TRgb{0, 255, 0}));
    // The far edge keeps the element's colour, because only the left border was given one.
    EXPECT_TRUE(Near(dib.At(19, 1), TRgb{0, 255, 0}));
    EXPECT_TRUE(Near(dib.At(9, 9), TRgb{0, 0, 255}));
}

// No GDI+ check is needed here, so this element has to be available and drawable without it.
TEST(SkinElement, EmptyElementIsWhiteInARedFrame) {
    ASSERT_NE(SkinEmptyElement(), nullptr);
    TDib dib(10, 10);
    const RECT all{0, 0, 10, 10};
    // The DIB starts out white, so it is blackened first; otherwise the white inside would be seen
    // even if the element painted only its frame.
    FillRect(dib.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SkinEmptyElement()->Draw(dib.DC(), TRect{0, 0, 10, 10});
    EXPECT_TRUE(Near(dib.At(0, 0), TRgb{255, 0, 0}));
    EXPECT_TRUE(Near(dib.At(9, 9), TRgb{255, 0, 0}));
    EXPECT_TRUE(Near(dib.At(1, 1), TRgb{255, 255, 255}));
}

TEST(SkinElement, ImageSetModeChoosesTheAlternateSet) {
    SKIP_WITHOUT_GDIPLUS();
    TdxSkin skin(L"Test");
    TdxSkinElement* element = skin.NewGroup(L"G")->NewElement(L"E");
    SetTexture(element->Image(), 4, 4, [](int, int) { return Quad(0, 0, 255); });
    // This fills slot 0 of the normal state, the state drawn when Draw is given none.
    auto* alternate = static_cast<TdxSkinAlternateImageAttributes*>(
        element->AddProperty(L"AlternateImage1Normal", TdxSkinAlternateImageAttributes::StaticClass()));
    alternate->SetGradientBeginColor(clYellow);
    alternate->Borders().Top()->SetColor(clRed);
    struct Case {
        std::uint8_t mode;
        TRgb centre;
    };
    // The image is blue and the alternate set yellow, so the centre tells which was used: modes 0
    // and 1 keep the image here, and 2 takes the alternate set.
    for (const Case& c : {Case{0, TRgb{0, 0, 255}}, Case{1, TRgb{0, 0, 255}}, Case{2, TRgb{255, 255, 0}}}) {
        SkinImageSetMode = c.mode;
        TDib dib(20, 20);
        element->Draw(dib.DC(), TRect{0, 0, 20, 20});
        EXPECT_TRUE(Near(dib.At(10, 10), c.centre)) << int{c.mode};
    }
    {
        // The loop ended with mode 2, which is still in force, so the alternate set's own top
        // border must show.
        TDib dib(20, 20);
        element->Draw(dib.DC(), TRect{0, 0, 20, 20});
        EXPECT_TRUE(Near(dib.At(10, 0), TRgb{255, 0, 0}));
    }
    // Later tests would otherwise draw in mode 2. It also makes the next check stronger, because
    // in mode 0 the alternate set was not used as long as there was an image.
    SkinImageSetMode = 0;
    // Without an image the alternate set is used in every mode.
    element->Image().Clear();
    TDib dib(20, 20);
    element->Draw(dib.DC(), TRect{0, 0, 20, 20});
    EXPECT_TRUE(Near(dib.At(10, 10), TRgb{255, 255, 0}));
}

TEST(SkinElement, DrawCacheBuildsOncePerSizeAndPaintsTheSame) {
    SKIP_WITHOUT_GDIPLUS();
    TdxSkin skin(L"Test");
    TdxSkinControlGroup* group = skin.NewGroup(L"G");
    for (bool opaque : {true, false}) {
        TdxSkinElement* element = group->NewElement(opaque ? L"Opaque" : L"Clear");
        MakeNinePartImage(element->Image());
        if (!opaque) {
            // Half-transparent pixels and no colour: the cache keeps alpha.
            SetTexture(element->Image(), 15, 15, [](int x, int) { return x < 7 ? 0x80800000u : kPartColours[4]; });
        }
        element->Borders().Right()->SetColor(clRed);
        // Drawn before the cache is switched on, as the reference for the comparison below.
        TDib plain(60, 30);
        element->Draw(plain.DC(), TRect{0, 0, 30, 30});
        element->Draw(plain.DC(), TRect{30, 0, 60, 30});
        // Neither element has a colour behind its image, so the pixels of the image decide.
        EXPECT_EQ(element->NeedsTransparentCache(), !opaque);

        element->SetUseDrawCache(true);
        TDib cached(60, 30);
        element->Draw(cached.DC(), TRect{0, 0, 30, 30});
        element->Draw(cached.DC(), TRect{30, 0, 60, 30});
        // Two draws of one size at different places share one build, so the position is not part
        // of what the cache depends on.
        EXPECT_EQ(element->DrawCache()->BuildCount(), 1) << opaque;
        // Samples every third pixel in both copies. The tolerance of 3 allows for rounding when
        // the cached picture is blended.
        for (int y = 0; y < 30; y += 3)
            for (int x = 0; x < 60; x += 3)
                ASSERT_TRUE(Near(cached.At(x, y), plain.At(x, y), 3)) << opaque << " at " << x << "," << y;
        // Another size builds again.
        element->Draw(cached.DC(), TRect{0, 0, 20, 30});
        EXPECT_EQ(element->DrawCache()->BuildCount(), 2);
    }
}

// ---------------------------------------------------------------------------
// Resources and streams
// ---------------------------------------------------------------------------

TEST(SkinResources, DefaultIconsLoadAndAMissingNameRaises) {
    SKIP_WITHOUT_GDIPLUS();
    struct Case {
        const wchar_t* name;
        int size;
    };
    for (const Case& c : {Case{L"DEFAULTSKINICONSMALL", 16}, Case{L"DEFAULTSKINICONLARGE", 48}}) {
        TdxSkinImage image(nullptr);
        // The module handle for nullptr is the running program, so the icons have to be linked
        // into the test executable itself.
        image.LoadFromResource(GetModuleHandleW(nullptr), c.name, L"DXSKINS");
        EXPECT_EQ(image.Texture().GetWidth(), c.size);
        EXPECT_EQ(image.Texture().GetHeight(), c.size);
    }
    TdxSkinImage image(nullptr);
    EXPECT_EQ(testsupport::MessageOf<EResNotFound>(
                  [&] { image.LoadFromResource(GetModuleHandleW(nullptr), L"NOSUCHSKINICON", L"DXSKINS"); }),
              L"Resource NOSUCHSKINICON not found");
    TdxSkinDetails details;
    // Index 1 is the large icon, as the width of 48 shows.
    details.ResetIcon(1);
    EXPECT_EQ(details.Icons(1).GetWidth(), 48);
}

TEST(SkinStreams, ReadSkinImageEndsAtTheBlobsEndAndWriteOfEmptyIsTheCount) {
    SKIP_WITHOUT_GDIPLUS();
    const std::string png = PngOf(3, 2, Quad(9, 8, 7));
    struct Case {
        const char* what;
        std::string blob;
        bool decodes;
    };
    // The count in front covers the whole blob, including bytes the decoder does not need. The
    // truncated case keeps 20 bytes, which ends inside the PNG's first chunk, between the width
    // and the height.
    for (const Case& c : {Case{"whole", png, true}, Case{"trailing bytes", png + std::string(7, 'x'), true},
                          Case{"truncated", png.substr(0, 20), false}}) {
        TMemoryStream stream;
        PutInt(stream, static_cast<std::int32_t>(c.blob.size()));
        stream.WriteBuffer(c.blob.data(), static_cast<int>(c.blob.size()));
        // Stands for whatever follows the picture in a skin file; reading it back shows that the
        // next reader starts in the right place.
        PutInt(stream, 0x5A5A);
        stream.SetPosition(0);
        TdxPNGImage image;
        try {
            ReadSkinImage(&stream, &image);
            if (c.decodes) {
                EXPECT_EQ(image.GetWidth(), 3) << c.what;
            }
        } catch (const Exception&) {
            // An exception is accepted for the truncated blob only. The checks after it run either
            // way, since the position must be right even when decoding fails.
            EXPECT_FALSE(c.decodes) << c.what;
        }
        // Four bytes of count plus the blob, however much of it the decoder used.
        EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(4 + c.blob.size())) << c.what;
        EXPECT_EQ(GetInt(stream), 0x5A5A) << c.what;
    }

    TMemoryStream out;
    TdxPNGImage empty;
    WriteSkinImage(&out, &empty);
    // An empty image is written as a count of zero with nothing after it.
    EXPECT_EQ(out.Size(), 4);
    out.SetPosition(0);
    EXPECT_EQ(GetInt(out), 0);

    // A written picture reads back.
    TdxPNGImage picture(2, 2, TdxPixels(4, Quad(1, 2, 3)), true);
    TMemoryStream round;
    WriteSkinImage(&round, &picture);
    round.SetPosition(0);
    TdxPNGImage back;
    ReadSkinImage(&round, &back);
    EXPECT_TRUE(back.SamePixels(&picture));
    // The reader used exactly what the writer produced.
    EXPECT_EQ(round.Position(), round.Size());
}

TEST(SkinStreams, PartStreamSeeksInsideItsWindow) {
    TMemoryStream source;
    std::vector<std::uint8_t> bytes(100);
    // Each byte holds its own offset, so a value read later tells where in the source it came
    // from.
    for (int i = 0; i < 100; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    source.WriteBuffer(bytes.data(), 100);
    // The window covers source bytes 20 to 49, and positions in it count from 0.
    TdxSkinPartStream part(&source, 20, 30);
    EXPECT_EQ(part.Size(), 30);
    struct Case {
        std::int64_t start;  // window-relative position before the seek
        std::int64_t offset;
        TSeekOrigin origin;
        std::int64_t answer;
    };
    // Targets are limited to 0 to 30: 10 + 50 gives 30, 30 - 4 gives 26, and 30 - 40 gives 0. The
    // end position 30 is itself allowed.
    for (const Case& c : {Case{0, 5, soBeginning, 5}, Case{0, 40, soBeginning, 30}, Case{0, -5, soBeginning, 0},
                          Case{10, 5, soCurrent, 15}, Case{10, -20, soCurrent, 0}, Case{10, 50, soCurrent, 30},
                          Case{0, -4, soEnd, 26}, Case{0, 10, soEnd, 30}, Case{0, -40, soEnd, 0}}) {
        part.Seek(c.start, soBeginning);
        EXPECT_EQ(part.Seek(c.offset, c.origin), c.answer) << c.start << " " << c.offset << " " << c.origin;
        // The part keeps its place in the source stream itself, so seeking in one moves the other.
        EXPECT_EQ(source.Position(), 20 + c.answer);
    }
    // Reads are not limited to the window.
    part.Seek(28, soBeginning);
    std::uint8_t read[5] = {};
    // Position 28 is source byte 48, so five bytes reach up to byte 52, three of them past the
    // window.
    EXPECT_EQ(part.Read(read, 5), 5);
    EXPECT_EQ(read[4], 52);
    // A write at the window's end moves the end.
    part.Seek(0, soEnd);
    const std::uint8_t five[5] = {1, 2, 3, 4, 5};
    // These bytes go to source offsets 50 to 54, growing the window from 30 to 35 and leaving the
    // source at 55.
    part.WriteBuffer(five, 5);
    EXPECT_EQ(part.Size(), 35);
    EXPECT_EQ(part.Seek(0, soEnd), 35);
    EXPECT_EQ(source.Position(), 55);
}

TEST(SkinResources, GdiAndGdiPlusObjectsAreAllFreed) {
    SKIP_WITHOUT_GDIPLUS();
    // Both counts cover the whole process, so only a comparison with their value before the block
    // means anything.
    const int gpBefore = TdxGpBase::LiveCount();
    const int heldBefore = LiveHandles();
    {
        TdxSkin skin(L"Many");
        TdxSkinControlGroup* group = skin.NewGroup(L"G");
        // Declared inside the block, so that its own handles are released before the final count.
        TDib dib(24, 24);
        for (int i = 0; i < 100; ++i) {
            TdxSkinElement* element = group->NewElement(L"E" + IntToStr(i));
            MakeNinePartImage(element->Image());
            element->Borders().Top()->SetColor(clRed);
            // Together with the colour on every third element this gives all four combinations: 0
            // has both, 2 only the cache, 3 only the colour and 1 neither.
            element->SetUseDrawCache(i % 2 == 0);
            if (i % 3 == 0) element->SetColor(clWhite);
            element->Draw(dib.DC(), TRect{0, 0, 24, 24});
        }
    }
    EXPECT_EQ(TdxGpBase::LiveCount(), gpBefore);
    EXPECT_EQ(LiveHandles(), heldBefore);
}

}  // namespace
