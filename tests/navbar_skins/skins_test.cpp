// The four stored skins as the skin reader reads them from the program's
// resources: read to the last byte in the old layout, the elements the
// skin-based views look up all present (none a placeholder), and a save and
// a second read giving the same objects.
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "tests/foundation_skins/skintext.h"
#include "tests/support/navbarenvironment.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/skins/dxSkinsCore.h"
#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Reads the four skin resources linked into the test program, once as raw bytes and once as skin
// objects, and checks the two views against each other. The helpers search the bytes for stored
// strings and the version number, while the parameterized tests load the same resource through a
// stream, save it again, or resolve it through the navigation bar's skin info. Two plain tests
// then cover a skin lacking an element and the lookup of a resource by name. The bool here exists
// for its initializer, which runs the environment call before main and so before the tests start.
static const bool skinsNavBarStarted = testsupport::AddNavBarEnvironment();

namespace navbarskinstest {

using skintests::DefaultIconText;
using skintests::SkinText;

// These strings serve three uses at once: resource names, test parameters and, through the name
// generator below, test name suffixes. A new entry must therefore be made of letters, digits and
// underscores, the characters googletest takes in a parameterized test's name.
const wchar_t* const StoredSkins[] = {L"OFFICE12_BLACK", L"OFFICE12_BLUE", L"OFFICE12_SILVER", L"VISTA"};

// Every element the skin-based views look up, by group.
const std::vector<std::pair<const wchar_t*, std::vector<const wchar_t*>>> ViewElements = {
    {L"NavBar",
     {L"Background", L"GroupClient", L"Item", L"GroupHeader", L"GroupCloseButton", L"GroupOpenButton",
      L"DragDropItemTarget", L"Separator"}},
    {L"NavPane",
     {L"CollapseButton", L"CollapsedGroupClient", L"ExpandButton", L"PopupBorder", L"PopupSizeGrip", L"GroupButton",
      L"GroupButtonSelected", L"Caption", L"Splitter", L"ScrollUpButton", L"ScrollDownButton", L"OverflowPanel",
      L"OverflowPanelItem", L"OverflowPanelExpandItem", L"GroupClient", L"Item", L"ItemSelected"}},
    {L"Bars", {L"PopupMenu", L"PopupMenuLinkSelected", L"PopupMenuSeparator", L"PopupMenuSideStrip"}},
    {L"Common", {L"ScrollButton", L"ScrollThumbVert", L"ScrollThumbHorz", L"ScrollContentVert", L"ScrollContentHorz"}},
};

// The string gets its full size first because ReadBuffer writes straight into its storage. The
// resource is looked up in the running executable, so the skins must be linked into the test
// program itself.
std::string ResourceBytes(const wchar_t* name) {
    TResourceStream stream(GetModuleHandleW(nullptr), name, L"DXNAVBARSKINS");
    std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
    stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// Overlapping matches count, since the search resumes one byte after the last hit: "aa" is found
// twice in "aaa". The text sought must not be empty, or each position would count as a match.
int CountOf(const std::string& bytes, const std::string& what) {
    int count = 0;
    for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++count;
    return count;
}

// The string as the stream stores it: its length in 32 bits, then its bytes.
std::string Stored(const std::string& text) {
    // The length prefix keeps a short word from matching inside a longer one. "Top" becomes the
    // bytes 3, 0, 0, 0 and then the three letters, so a stored "TopLeft", whose length is 7, is no
    // match.
    const auto n = static_cast<std::int32_t>(text.size());
    return std::string(reinterpret_cast<const char*>(&n), 4) + text;
}

// The version is a double at byte 10 of the stream, so at least 18 bytes are needed. It is copied
// out because that offset need not suit a double's alignment.
double VersionOf(const std::string& bytes) {
    double version = 0;
    std::memcpy(&version, bytes.data() + 10, sizeof version);
    return version;
}

int ElementCount(TdxSkin& skin) {
    int count = 0;
    for (int g = 0; g < skin.Groups().Count(); ++g) count += skin.Groups().Group(g)->Count();
    return count;
}

class StoredSkin : public ::testing::TestWithParam<const wchar_t*> {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the bodies below can load
    // images without asking again.
    void SetUp() override {
        if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available";
    }
};

// The raw bytes give an independent count to hold against the objects: four stored borders per
// element, and each side's name once per element.
TEST_P(StoredSkin, ReadsToItsLastByteAsTheOldLayoutWithColoursGroupsAndDefaults) {
    const std::string bytes = ResourceBytes(GetParam());
    EXPECT_EQ(VersionOf(bytes), 1.01);
    TdxSkin skin(L"any");
    TResourceStream stream(GetModuleHandleW(nullptr), GetParam(), L"DXNAVBARSKINS");
    skin.LoadFromStream(&stream);
    // Ending exactly at the size shows that the reader neither stopped early nor left a tail
    // unread.
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(skin.Colors().Count(), 11);
    EXPECT_EQ(skin.Properties().Count(), 0);
    std::vector<std::wstring> groups;
    for (int g = 0; g < skin.Groups().Count(); ++g) groups.push_back(skin.Groups().Group(g)->Name());
    // Sorted, because the test fixes which groups a skin has and not the order in which it stores
    // them.
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"Bars", L"Common", L"NavBar", L"NavPane"}));

    const int elements = ElementCount(skin);
    // 34 is the sum of the names in ViewElements: 8 + 17 + 4 + 5. With 34 elements the next check
    // expects 136 stored borders.
    EXPECT_GE(elements, 34);
    EXPECT_EQ(CountOf(bytes, Stored("TdxSkinBorder")), 4 * elements);
    for (const char* side : {"Left", "Top", "Right", "Bottom"})
        EXPECT_EQ(CountOf(bytes, Stored(side)), elements) << side;

    TdxSkinDetails& details = skin.Details();
    EXPECT_EQ(details.DisplayName(), details.Name());
    EXPECT_FALSE(details.Name().empty());
    EXPECT_EQ(details.GroupName(), L"Custom Skins");
    EXPECT_EQ(skintests::PixelsText(details.Icons(0)), DefaultIconText(0));
    EXPECT_EQ(skintests::PixelsText(details.Icons(1)), DefaultIconText(1));
}

// The save must move the stream from version 1.01 to 1.1, where the border class name no longer
// occurs, yet lose nothing: both skins are compared by their full text.
TEST_P(StoredSkin, SavedAndReadAgainIsTheNewLayoutWithTheSameObjects) {
    TdxSkin first(L"any");
    TResourceStream stream(GetModuleHandleW(nullptr), GetParam(), L"DXNAVBARSKINS");
    first.LoadFromStream(&stream);
    TMemoryStream saved;
    first.SaveToStream(&saved);
    const std::string bytes(static_cast<const char*>(saved.Memory()), static_cast<std::size_t>(saved.Size()));
    EXPECT_EQ(VersionOf(bytes), 1.1);
    EXPECT_EQ(CountOf(bytes, Stored("TdxSkinBorder")), 0);
    TdxSkin second(L"other");
    // Saving leaves the position at the end of the stream, so it goes back to the start before the
    // second read.
    saved.SetPosition(0);
    second.LoadFromStream(&saved);
    EXPECT_EQ(saved.Position(), saved.Size());
    EXPECT_EQ(SkinText(second), SkinText(first));
}

TEST_P(StoredSkin, HoldsEveryElementTheViewsLookUpSoTheInfoAnswersThemAndNoPlaceholder) {
    // The stored pointers are collected before the info is built. The info may add a placeholder
    // for an element it does not find, and a lookup made afterwards could take that for a stored
    // one.
    auto* skin = new TdxNavBarSkin(GetParam(), true, nullptr);
    std::vector<TdxSkinElement*> stored;
    for (const auto& [group, names] : ViewElements) {
        TdxSkinControlGroup* g = skin->GroupByName(group);
        ASSERT_NE(g, nullptr) << UTF8Encode(group);
        for (const wchar_t* name : names) {
            // A null is pushed as well, so that the list keeps its positions and the comparison
            // below still lines up.
            stored.push_back(g->ElementByName(name));
            EXPECT_NE(stored.back(), nullptr) << UTF8Encode(group) << " " << UTF8Encode(name);
        }
    }
    TdxNavBarSkinInfo info(skin);
    // The info's references, in the order of ViewElements.
    std::vector<TdxSkinElement*> resolved = {
        info.NavBarBackground, info.NavBarGroupClient, info.NavBarItem, info.NavBarGroupHeader,
        info.NavBarGroupCloseButton, info.NavBarGroupOpenButton, info.DragDropItemTarget, info.Separator,
        info.NavPaneCollapseButton, info.NavPaneCollapsedGroupClient, info.NavPaneExpandButton,
        info.NavPanePopupBorder, info.NavPanePopupSizeGrip, info.NavPaneGroupButton, info.NavPaneGroupButtonSelected,
        info.NavPaneCaption, info.NavPaneSplitter, info.NavPaneScrollUpButton, info.NavPaneScrollDownButton,
        info.NavPaneOverflowPanel, info.NavPaneOverflowPanelItem, info.NavPaneOverflowPanelExpandItem,
        info.NavPaneGroupClient, info.NavPaneItem, info.NavPaneItemSelected, info.PopupMenu,
        info.PopupMenuLinkSelected, info.PopupMenuSeparator, info.PopupMenuSideStrip,
        info.ScrollInfo(0, 1)->Element, info.ScrollInfo(0, 3)->Element, info.ScrollInfo(1, 3)->Element,
        info.ScrollInfo(0, 4)->Element, info.ScrollInfo(1, 4)->Element};
    // Pointers are compared, so each reference must be the very element the skin holds. The last
    // five entries pair ScrollInfo(0, 3) with ScrollThumbVert and ScrollInfo(1, 3) with
    // ScrollThumbHorz, and the kind 4 contents likewise.
    EXPECT_EQ(resolved, stored);

    EXPECT_EQ(info.NavPaneSplitter->Image().ImageCount(), 2);
    EXPECT_EQ(info.NavPaneOverflowPanelItem->Image().ImageCount(), 2);
    EXPECT_EQ(info.ScrollInfo(0, 1)->Element->Image().ImageCount(), 4);
    for (TdxSkinElement* element :
         {info.NavPaneCaption, info.NavPaneCollapsedGroupClient, info.NavPaneGroupButton,
          info.NavPaneGroupButtonSelected, info.NavPaneItem, info.NavPaneItemSelected, info.NavBarGroupHeader,
          info.NavBarItem})
        EXPECT_NE(element->TextColor(), clDefault) << UTF8Encode(element->Name());
    EXPECT_GT(info.NavPaneCaptionHeight, 0);
    EXPECT_GT(info.NavPaneCaptionFontSize, 0);
    // The properties are looked up on the element itself, which shows that the two sizes above
    // have a stored value behind them.
    EXPECT_NE(info.GetIntProperty(info.NavPaneCaption, L"Height"), nullptr);
    EXPECT_NE(info.GetIntProperty(info.NavPaneCaption, L"FontSize"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Four, StoredSkin, ::testing::ValuesIn(StoredSkins),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) { return UTF8Encode(info.param); });

// The counterpart of the stored skins: with a NavBar group that holds just the drop target, the
// info must keep that element and create the separator, adding it to the group where later lookups
// find it.
TEST(NavBarSkinInfo, ASkinWithoutSeparatorGetsAPlaceholderSeparatorInItsNavBarGroup) {
    auto* skin = new TdxSkin(L"Test");
    TdxSkinControlGroup* group = skin->NewGroup(L"NavBar");
    TdxSkinElement* target = group->NewElement(L"DragDropItemTarget");
    ASSERT_EQ(group->ElementByName(L"Separator"), nullptr);
    TdxNavBarSkinInfo info(skin);
    EXPECT_EQ(info.DragDropItemTarget, target);
    ASSERT_NE(info.Separator, nullptr);
    EXPECT_EQ(group->ElementByName(L"Separator"), info.Separator);
    EXPECT_EQ(info.Separator->Image().Texture().GetWidth(), 32) << "the placeholder's red cross";
}

// Three spellings meet here: the request "office12_Blue", the resource OFFICE12_BLUE and the name
// kept inside the data, which wins. The last check needs a name that matches no resource, so the
// constructor throws.
TEST(NavBarSkin, ReadsTheResourceOfItsNameInAnyLetterCaseAndRaisesForNone) {
    if (!GdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available";
    TdxNavBarSkin skin(L"office12_Blue", true, nullptr);
    EXPECT_EQ(skin.SkinName(), L"Office12_Blue") << "the stored name replaces the asked one";
    EXPECT_NE(skin.GroupByName(L"NavPane"), nullptr);
    EXPECT_THROW(TdxNavBarSkin(L"Office12_Green", true, nullptr), Exception);
}

}  // namespace navbarskinstest
