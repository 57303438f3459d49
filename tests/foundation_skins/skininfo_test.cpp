// The skin info cache: lookups on nil and empty skins, placeholders, the
// values it derives, scroll infos, switching skins and refreshing on
// changes, resolving once per change, and no GDI objects left behind.
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "tests/foundation_skins/skinobserver.h"
#include "tests/foundation_skins/skinstreamgen.h"
#include "tests/support/foundationenvironment.h"
#include "tests/support/handlescheck.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/skins/dxSkinInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Drives a TdxSkinInfo over skins that are mostly built in memory, and checks the references and
// values it caches. The usual path is to build a skin, hand it to an info, which resolves its
// names and adds what the skin lacks, then compare the public members with the skin's own lookups.
// An info frees the skin it still holds when it is destroyed, but SetSkin only lets go of the
// previous one, so tests that switch skins free the old one themselves. Scroll infos are counted
// process-wide, so those checks compare with a count taken at the start.
static const bool skinInfoFoundationStarted = testsupport::AddFoundationEnvironment();

namespace skininfotest {

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in a
// test body; inside a helper function it would leave only the helper.
#define SKIP_WITHOUT_GDIPLUS_INFO()                                      \
    do {                                                                 \
        if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available"; \
    } while (false)

// Counts its resolves and frees, and the frees made while it resolves.
class TCountingInfo : public TdxSkinInfo {
public:
    using TdxSkinInfo::TdxSkinInfo;
    // The depth rises for the length of the inherited call, so a resolve started from within a
    // resolve would show as a MaxDepth of 2. A resolve made by the base constructor is not
    // counted, because virtual calls there do not reach this class yet. A test that wants the
    // first resolve counted therefore constructs with nullptr and calls SetSkin.
    void ResolveAll() override {
        ++Resolves;
        ++depth_;
        MaxDepth = std::max(MaxDepth, depth_);
        Log.push_back("resolve");
        TdxSkinInfo::ResolveAll();
        --depth_;
    }
    // A depth above zero means that ResolveAll is still on the stack, so freeing now would drop
    // references it is in the middle of filling.
    void FreeCachedInfos() override {
        if (depth_ > 0) ++FreesWhileResolving;
        Log.push_back("free");
        TdxSkinInfo::FreeCachedInfos();
    }
    int Resolves = 0;
    int MaxDepth = 0;
    int FreesWhileResolving = 0;
    // Keeps the order of the calls, which the counters alone cannot show.
    std::vector<std::string> Log;

private:
    int depth_ = 0;
};

using skintests::TCounter;

// Looks at 2 orientations times 6 parts, 12 slots in all. A resolved skin is expected to fill 10
// of them; part 0 of orientation 0 is one that stays nil.
int ScrollInfoCount(const TdxSkinInfo& info) {
    int n = 0;
    for (int orientation = 0; orientation < 2; ++orientation)
        for (int part = 0; part < 6; ++part) n += info.ScrollInfo(orientation, part) != nullptr;
    return n;
}

// The names are distinct and as many as the group count the test expects, so finding each of them
// also proves that no other group was added.
const wchar_t* const kGroups[] = {L"Bars",        L"Common",      L"Docking",     L"Editors",  L"Ribbon",
                                  L"Form",        L"Grid",        L"PageControl", L"TileControl",
                                  L"Scheduler",   L"VerticalGrid", L"NavBar",     L"NavPane",  L"PrintingSystem"};

// There is no GDI+ check here: without a skin there is nothing to add and no placeholder picture
// to make.
TEST(SkinInfo, ANilSkinLeavesEveryReferenceNil) {
    TdxSkinInfo info(nullptr);
    EXPECT_EQ(info.Skin(), nullptr);
    EXPECT_EQ(info.GroupBars, nullptr);
    EXPECT_EQ(info.Bar, nullptr);
    EXPECT_EQ(info.FormFrames[1][1], nullptr);
    EXPECT_EQ(info.RibbonTab, nullptr);
    EXPECT_EQ(info.ContentColor, nullptr);
    EXPECT_EQ(info.CalcEditButtonTextColors[27], nullptr);
    EXPECT_EQ(info.NavPaneOverlapGroupBorders, nullptr);
    EXPECT_EQ(info.PageControlRowIndentFar, 0);
    // The floor of one holds even without a skin, so this value does not start at zero as the row
    // indent does.
    EXPECT_EQ(info.FormCaptionFontDelta, 1);
    EXPECT_FALSE(info.EditorButtonMergeBorders);
    EXPECT_EQ(info.RibbonTabTextColorHot, clDefault);
    EXPECT_EQ(info.RibbonButtonTextColor, clDefault);
    EXPECT_EQ(info.DockWindowCaptionInactiveCaptionTextColor, clDefault);
    EXPECT_EQ(ScrollInfoCount(info), 0);
}

// The skin starts with no groups at all, so whatever is found in it afterwards was added by the
// resolve in the info's constructor.
TEST(SkinInfo, AnEmptySkinGetsTheGroupsAndPlaceholders) {
    SKIP_WITHOUT_GDIPLUS_INFO();
    TdxSkinInfo info(new TdxSkin(L"Empty"));
    TdxSkin& skin = *info.Skin();
    ASSERT_EQ(skin.Groups().Count(), 14);
    for (const wchar_t* name : kGroups) {
        TdxSkinControlGroup* group = skin.GroupByName(name);
        ASSERT_NE(group, nullptr) << UTF8Encode(name);
        // The value 3 is bits 1 and 2 together. Objects the resolve creates keep bit 2, while for
        // objects it finds the bit is cleared, as the scroll button test shows.
        EXPECT_EQ(group->StateFlags, 3) << UTF8Encode(name);
    }
    EXPECT_EQ(info.GroupRibbon, skin.GroupByName(L"Ribbon"));

    // Placeholders for the element lookups, each in its group.
    struct TPlaced {
        TdxSkinElement* Element;
        const wchar_t* Group;
        const wchar_t* Name;
    };
    for (const TPlaced& p : {TPlaced{info.Bar, L"Bars", L"Bar"}, TPlaced{info.FormStatusBar, L"Bars", L"StatusBar"},
                             TPlaced{info.FormFrames[0][1], L"Form", L"SmallFormCaption"},
                             TPlaced{info.NavBarGroupClient, L"NavBar", L"GroupClient"},
                             TPlaced{info.NavPaneGroupClient, L"NavPane", L"GroupClient"},
                             TPlaced{info.RibbonTab, L"Ribbon", L"Tab"},
                             TPlaced{info.EditorButtons[1], L"Editors", L"ComboButtonGlyph"},
                             TPlaced{info.GroupPanels[4], L"Common", L"GroupPanel"},
                             TPlaced{info.LayoutViewRecordCaptions[3], L"Grid", L"LayoutViewRecordCaptionRight"},
                             TPlaced{info.PrintingPreviewBackground, L"PrintingSystem", L"PreviewBackground"}}) {
        SCOPED_TRACE(UTF8Encode(p.Name));
        ASSERT_NE(p.Element, nullptr);
        // Comparing with the skin's own lookup shows that the placeholder was really added to that
        // group and is not held by the info alone.
        EXPECT_EQ(p.Element, skin.GroupByName(p.Group)->ElementByName(p.Name));
        EXPECT_EQ(p.Element->StateFlags, 3);
        EXPECT_EQ(p.Element->Image().States(), SkinStateBit(esNormal));
        EXPECT_EQ(p.Element->Image().Stretch(), smStretch);
    }
    // The same name in one group is one element.
    EXPECT_EQ(info.FormFrames[0][0], info.FormFrames[1][0]);
    EXPECT_EQ(info.EditorButtons[2], info.EditorButton);

    // The lookups without placeholders, and the caption lookups of the
    // whole panel and record.
    EXPECT_EQ(info.MainMenuCustomize, nullptr);
    EXPECT_EQ(info.MainMenuDrag, nullptr);
    EXPECT_EQ(info.RibbonAppMenuExtraPanePinButtonGlyph, nullptr);
    EXPECT_EQ(info.RibbonBackstageViewTabHeaderArrow, nullptr);
    EXPECT_EQ(info.RibbonFormCaptionRibbonHidden, nullptr);
    EXPECT_EQ(info.GroupPanelCaptions[4], nullptr);
    EXPECT_EQ(info.LayoutViewRecordCaptions[4], nullptr);
    // Asks the skin itself, to show that the nil lookup did not leave an element behind under that
    // name.
    EXPECT_EQ(skin.GroupByName(L"Bars")->ElementByName(L"MainMenuDrag"), nullptr);
    EXPECT_EQ(skin.GroupByName(L"Common")->ElementByName(L""), nullptr);

    // A placeholder draws a red cross.
    TdxPixels pixels;
    info.Bar->Image().Texture().ReadPixels(pixels);
    ASSERT_EQ(info.Bar->Image().Texture().GetWidth(), 32);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    // Pixels are stored row by row with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    // The wide limits allow for blended edges of the lines.
    auto red = [&](int x, int y) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y * 32 + x)];
        return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
    };
    // The points 16,16 and 4,4 lie on the falling diagonal, and 27,4 on the rising one, where x +
    // y is 31. The points 16,4 and 4,16 lie between the arms and must not be red.
    EXPECT_TRUE(red(16, 16));
    EXPECT_TRUE(red(4, 4));
    EXPECT_TRUE(red(27, 4));
    EXPECT_FALSE(red(16, 4));
    EXPECT_FALSE(red(4, 16));

    // Absent properties give their defaults.
    EXPECT_EQ(info.FormCaptionFontDelta, 1);
    EXPECT_EQ(info.RibbonTabTextColorHot, clDefault);
    EXPECT_EQ(info.NavPaneOverlapGroupBorders, nullptr);
    // Elements found give their text colour.
    EXPECT_EQ(info.RibbonButtonTextColor, info.RibbonButton->TextColor());
    // The scroll elements are placeholders too, yet they fill the same 10 slots.
    EXPECT_EQ(ScrollInfoCount(info), 10);
}

// The property can raise the delta but not take it below one: absent, 0 and -4 all give 1, while 3
// stays 3.
TEST(SkinInfo, FormCaptionFontDeltaIsAtLeastOne) {
    SKIP_WITHOUT_GDIPLUS_INFO();
    struct TCase {
        bool Present;
        int Value;
        int Expected;
    };
    for (const TCase& c : {TCase{false, 0, 1}, TCase{true, 0, 1}, TCase{true, -4, 1}, TCase{true, 3, 3}}) {
        // The info below takes the skin over and frees it at the end of each round, so caption is
        // valid only until then.
        auto* skin = new TdxSkin(L"Fonts");
        TdxSkinElement* caption = skin->NewGroup(L"Form")->NewElement(L"FormCaption");
        if (c.Present)
            static_cast<TdxSkinIntegerProperty*>(caption->AddProperty(L"FontDelta", TdxSkinIntegerProperty::StaticClass()))
                ->SetValue(c.Value);
        TdxSkinInfo info(skin);
        EXPECT_EQ(info.FormCaptionFontDelta, c.Expected) << c.Present << " " << c.Value;
        // An element that is already there is used as it is and not replaced by a placeholder.
        EXPECT_EQ(info.FormFrames[1][1], caption);
    }
}

TEST(SkinInfo, ScrollButtonPartsAndFoundObjectsMarkedUsed) {
    SKIP_WITHOUT_GDIPLUS_INFO();
    auto* skin = new TdxSkin(L"Scroll");
    TdxSkinControlGroup* common = skin->NewGroup(L"Common");
    // Bit 2 is set along with another bit, so that the checks below can tell clearing that one bit
    // from resetting the whole field: 2 | 4 must end as 4, and 2 | 1 as 1.
    common->StateFlags = 2 | 4;
    TdxSkinElement* button = common->NewElement(L"ScrollButton");
    button->StateFlags = 2 | 1;
    TdxSkinElement* thumb = common->NewElement(L"ScrollThumbHorz");
    TdxSkinElement* track = common->NewElement(L"ScrollContentVert");
    auto* colour = skin->AddColor(L"ContentColor", clRed);
    colour->StateFlags = 2;
    TdxSkinInfo info(skin);

    struct TPart {
        int Orientation, Part;
        TdxSkinElement* Element;
        int ImageIndex;
    };
    // One ScrollButton element serves four slots, told apart by an image index of orientation * 2
    // + part - 1; orientation 1, part 2 gives 3. The track is likewise shared by parts 4 and 5,
    // both with index 0. Orientation 1 takes the element named Horz.
    for (const TPart& p : {TPart{0, 1, button, 0}, TPart{0, 2, button, 1}, TPart{1, 1, button, 2},
                           TPart{1, 2, button, 3}, TPart{1, 3, thumb, 0}, TPart{0, 4, track, 0},
                           TPart{0, 5, track, 0}}) {
        TdxSkinScrollInfo* scroll = info.ScrollInfo(p.Orientation, p.Part);
        ASSERT_NE(scroll, nullptr) << p.Orientation << "/" << p.Part;
        EXPECT_EQ(scroll->Element, p.Element) << p.Orientation << "/" << p.Part;
        EXPECT_EQ(scroll->ImageIndex, p.ImageIndex) << p.Orientation << "/" << p.Part;
    }
    EXPECT_EQ(info.ScrollInfo(0, 0), nullptr);
    EXPECT_EQ(button->StateFlags, 1);
    EXPECT_EQ(common->StateFlags, 4);
    // Skin colours are not marked.
    EXPECT_EQ(info.ContentColor, colour);
    EXPECT_EQ(colour->StateFlags, 2);
}

TEST(SkinInfo, TypedLookupsRaiseForAnotherType) {
    SKIP_WITHOUT_GDIPLUS_INFO();
    TdxSkinInfo info(new TdxSkin(L"Types"));
    TdxSkinControlGroup* group = info.GroupPageControl;
    group->AddProperty(L"Indent", TdxSkinStringProperty::StaticClass());
    group->AddProperty(L"Tint", TdxSkinIntegerProperty::StaticClass());
    EXPECT_THROW(info.GetIntegerValue(group, L"Indent", 5), EInvalidCast);
    EXPECT_THROW(info.GetColorValue(group, L"Tint"), EInvalidCast);
    // The new property still holds 0, so getting 0 and not 5 shows that the default stands in for
    // a missing property, not for a zero value.
    EXPECT_EQ(info.GetIntegerValue(group, L"Tint", 5), 0);
    EXPECT_EQ(info.GetIntegerValue(group, L"Missing", 5), 5);
    EXPECT_EQ(info.GetIntegerValue(nullptr, L"Tint", 5), 5);
    EXPECT_EQ(info.GetColorValue(nullptr, L"Tint"), clDefault);
}

TEST(SkinInfo, AResolvedNameOfAnotherTypeRaisesFromTheLookup) {
    SKIP_WITHOUT_GDIPLUS_INFO();
    auto* skin = new TdxSkin(L"Types");
    skin->NewGroup(L"PageControl")->AddProperty(L"RowIndentFar", TdxSkinStringProperty::StaticClass());
    TCounter counter;
    skin->Subscribe(&counter);
    // Starting without a skin makes the exception come out of SetSkin, so the info is fully
    // constructed and can still be used afterwards.
    TdxSkinInfo info(nullptr);
    EXPECT_THROW(info.SetSkin(skin), EInvalidCast);
    // The resolve's update was ended: its additions were reported once.
    EXPECT_EQ(counter.Count, 1);
    // The groups were all added even though reading one value raised.
    EXPECT_EQ(skin->Groups().Count(), 14);
    skin->Unsubscribe(&counter);
    // Makes the info let go of the skin before the test frees it; otherwise the info's destructor
    // would free it a second time.
    info.SetSkin(nullptr);
    TObject::Free(skin);
}

TEST(SkinInfo, SettingSkins) {
    SKIP_WITHOUT_GDIPLUS_INFO();
    const int liveBefore = TdxSkinScrollInfo::LiveCount();
    TCountingInfo info(new TdxSkin(L"First"));
    TdxSkin* first = info.Skin();
    EXPECT_EQ(TdxSkinScrollInfo::LiveCount() - liveBefore, 10);

    // Setting the skin it already holds must do nothing, neither free nor resolve.
    info.SetSkin(first);
    EXPECT_EQ(info.Resolves, 0);

    auto* second = new TdxSkin(L"Second");
    info.Log.clear();
    info.SetSkin(second);
    ASSERT_GE(info.Log.size(), 2u);
    // The old scroll infos go before the new ones are made, which keeps the live count at 10 and
    // not 20.
    EXPECT_EQ(info.Log[0], "free");
    EXPECT_EQ(info.Log[1], "resolve");
    EXPECT_EQ(info.Resolves, 1);
    EXPECT_EQ(TdxSkinScrollInfo::LiveCount() - liveBefore, 10);
    EXPECT_EQ(info.Bar, second->GroupByName(L"Bars")->ElementByName(L"Bar"));
    // The old skin is left: its changes no longer reach the cache.
    first->AddColor(L"Late", clRed);
    EXPECT_EQ(info.Resolves, 1);
    EXPECT_EQ(first->ListenerCount(), 0);
    TObject::Free(first);

    info.SetSkin(nullptr);
    EXPECT_EQ(TdxSkinScrollInfo::LiveCount(), liveBefore);
    EXPECT_EQ(info.Bar, nullptr);
    TObject::Free(second);
}

TEST(SkinInfo, AChangeByOthersRefreshesOnce) {
    SKIP_WITHOUT_GDIPLUS_INFO();
    auto* skin = new TdxSkin(L"Changes");
    TdxSkinColor* colour = skin->AddColor(L"ContentColor", clRed);
    TCountingInfo info(skin);
    TdxSkinElement* bar = info.Bar;
    // The info listens to its skin, so this change alone triggers the one counted resolve. The
    // placeholder made by the first resolve is found again, and so Bar keeps its address.
    colour->SetValue(clBlue);
    EXPECT_EQ(info.Resolves, 1);
    EXPECT_EQ(info.Bar, bar);
    EXPECT_EQ(info.ContentColor, colour);
}

TEST(SkinInfo, ResolvingAnEmptySkinRunsOnceAndLeaksNoScrollInfos) {
    SKIP_WITHOUT_GDIPLUS_INFO();
    const int liveBefore = TdxSkinScrollInfo::LiveCount();
    auto* skin = new TdxSkin(L"Once");
    TCounter other;
    skin->Subscribe(&other);
    {
        TCountingInfo info(nullptr);
        info.SetSkin(skin);
        EXPECT_EQ(info.Resolves, 1);
        EXPECT_EQ(info.MaxDepth, 1);
        EXPECT_EQ(info.FreesWhileResolving, 0);
        // The resolve adds 14 groups and their placeholders inside one update, so another listener
        // hears of it once. The info listens to the same skin and must not answer its own
        // additions with a further resolve.
        EXPECT_EQ(other.Count, 1);
        EXPECT_EQ(TdxSkinScrollInfo::LiveCount() - liveBefore, 10);
        EXPECT_EQ(ScrollInfoCount(info), 10);

        // A refresh makes the same ten again.
        info.Refresh();
        EXPECT_EQ(info.Resolves, 2);
        EXPECT_EQ(TdxSkinScrollInfo::LiveCount() - liveBefore, 10);
        // The second resolve finds everything in place and adds nothing, so there is no change to
        // report.
        EXPECT_EQ(other.Count, 1);
        // Must come before the block ends, because the info's destructor frees the skin there.
        skin->Unsubscribe(&other);
    }
    // The info freed its skin and its scroll infos.
    EXPECT_EQ(TdxSkinScrollInfo::LiveCount(), liveBefore);
}

TEST(SkinInfo, LoadSaveAndResolveLeaveNoGdiObjects) {
    SKIP_WITHOUT_GDIPLUS_INFO();
    skingen::Skin description;
    skingen::Element bar;
    bar.Name = "Bar";
    bar.Picture.Texture = skingen::SolidPng(8, 8, 0x336699FFu);
    description.Groups = {{"Bars", {bar}, {}}};
    const std::string bytes = skingen::Write(description, 1.01).Bytes();
    // Everything that owns handles lives inside the lambda and is gone when it returns. The info
    // is declared last and so destroyed first, taking the skin with it. The bytes are made
    // outside, so generating them is not measured.
    const int left = testsupport::HandlesLeftBy([&] {
        auto* skin = new TdxSkin(L"Test");
        TMemoryStream in;
        in.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        // Writing left the position at the end, where there would be nothing to load.
        in.SetPosition(0);
        skin->LoadFromStream(&in);
        TMemoryStream out;
        skin->SaveToStream(&out);
        TdxSkinInfo info(skin);
    });
    EXPECT_EQ(left, 0);
}

}  // namespace skininfotest
