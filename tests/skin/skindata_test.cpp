// The skin container: reading a skin text, the form and window
// descriptions, the layer images and the buttons' state images, areas,
// colours and clearing. Pictures and texts are made by the tests.
#include "skin/skindata.h"

#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace skintest;
using testsupport::Narrow;

namespace {

// The top byte is 0, so a result compares directly with a pixel masked by 0xFFFFFF, as the layer
// image test does.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return Argb(0, r, g, b); }

// A picture of one colour for the container's indexed pictures.
TBitmap* FlatPicture(int width, int height, std::uint32_t rgb) {
    // release() gives up ownership, so the caller must hand the bitmap on at once. The tests pass
    // it to ActivePictures->Add or to the reset of a smart pointer.
    return MakeBitmap(width, height, pf24bit, [rgb](int, int) { return rgb; }).release();
}

// The shift is on an unsigned value, so no sign bits come in: 0x80640000 >> 24 is 0x80, which is
// 128.
std::uint32_t Alpha(std::uint32_t pixel) { return pixel >> 24; }

// The result is a plain bool, so a failed check does not print the coordinates. Callers inside
// case loops add the case's name to the message for that reason.
bool SamePoint(const TPoint& p, int x, int y) { return p.x == x && p.y == y; }

// GoogleTest builds a new fixture for each test, so a test starts with an untouched container. A
// test that reads several texts in a loop shares one container and has to call ClearAll between
// them.
class SkinDataTest : public ::testing::Test {
protected:
    // Picture i: 20 x 20; 0 red, 1 white (a mask), 2 mid-grey (a mask), 3
    // black (a mask), 4 blue.
    void AddPictures() {
        // A picture's index is its place in the order of these calls, and the skin texts and case
        // tables refer to it by number. Five pictures make 4 the last valid index and 5 the first
        // one outside; another picture added here would turn the tests that use 5 as an invalid
        // index.
        data.ActivePictures->Add(FlatPicture(20, 20, Rgb(200, 0, 0)));
        data.ActivePictures->Add(FlatPicture(20, 20, Rgb(255, 255, 255)));
        // The grey level of a mask becomes the alpha of the image built from it, so 128 is the
        // value the tests expect from masks with index 2.
        data.ActivePictures->Add(FlatPicture(20, 20, Rgb(128, 128, 128)));
        data.ActivePictures->Add(FlatPicture(20, 20, Rgb(0, 0, 0)));
        data.ActivePictures->Add(FlatPicture(20, 20, Rgb(0, 0, 90)));
    }
    // The ini object is destroyed when this returns, so the checks that follow see only what the
    // container took over during the read. Nothing is cleared here; that is left to the caller.
    void Read(const std::vector<std::wstring>& lines) {
        auto ini = IniOf(lines);
        data.ReadSkinIni(ini.get());
    }
    // The cast is unchecked. The index must be below the list's count, so tests that expect a
    // fixed number of entries assert the count before they come here.
    TspDataSkinControl* ControlAt(int i) { return static_cast<TspDataSkinControl*>(data.ControlList->Items(i)); }
    TspDataSkinObject* ObjectAt(int i) { return static_cast<TspDataSkinObject*>(data.ObjectList->Items(i)); }
    TspDataSkinArea* AreaAt(int i) { return static_cast<TspDataSkinArea*>(data.AreaList->Items(i)); }

    TspSkinData data{nullptr};
};

// ---------------------------------------------------------------------------
// The container
// ---------------------------------------------------------------------------

TEST_F(SkinDataTest, NewContainer) {
    // An index of -1 stands for no picture or no cursor. It has to differ from 0, which is a valid
    // index into ActivePictures.
    EXPECT_TRUE(data.Empty);
    EXPECT_EQ(data.StartCursorIndex, 1);
    EXPECT_EQ(data.ControlList->Count(), 0);
    EXPECT_EQ(data.PopupWindow->WindowPictureIndex, -1);
    EXPECT_EQ(data.HintWindow->MaskPictureIndex, -1);
    EXPECT_EQ(data.LayerFrame->PictureIndex, -1);
    EXPECT_EQ(data.LayerFrame->BlurMaskPictureIndex, -1);
    EXPECT_EQ(data.LayerFrame->AlphaBlendValue, 255);
    EXPECT_EQ(data.HintWindow->FontName, L"Tahoma");
    EXPECT_EQ(data.CursorIndex, -1);
    EXPECT_EQ(data.BGPictureIndex, -1);
    // A new colour set holds zeros; the system colours come with clearing.
    EXPECT_EQ(data.SkinColors->cWindow, 0u);
    EXPECT_EQ(data.SkinColors->cBtnFace, 0u);
}

TEST_F(SkinDataTest, ReadsTheControlsOfTheRecordingSkin) {
    // The numbered keys give the order of the list, and each value is a section name, a colon and
    // a kind. Only [button] and [trackbar] have sections of their own here, so the gauge and the
    // check radio show that a description is made even when its section is absent.
    Read({L"[VERSION]", L"skinname=cool", L"skinauthor=me", L"[PICTURES]", L"activepicturescount=1",
          L"0=panel.bmp", L"[SKINCONTROLS]", L"count=4", L"0=gauge:gauge", L"1=button:button",
          L"2=checkradio:checkradio", L"3=trackbar:trackbar", L"[button]", L"skinrect=1,2,3,4",
          L"[trackbar]", L"vertical=1"});
    EXPECT_EQ(data.SkinName, L"cool");
    EXPECT_EQ(data.SkinAuthor, L"me");
    // An assertion that ends the test is used because the next line reads entry 0, which must
    // exist.
    ASSERT_EQ(data.ActivePictureNames->Count(), 1);
    EXPECT_EQ(data.ActivePictureNames->Strings(0), L"panel.bmp");
    ASSERT_EQ(data.ControlList->Count(), 4);
    const wchar_t* classes[] = {L"TspDataSkinGaugeControl", L"TspDataSkinButtonControl",
                                L"TspDataSkinCheckRadioControl", L"TspDataSkinTrackBarControl"};
    const wchar_t* names[] = {L"gauge", L"button", L"checkradio", L"trackbar"};
    for (int i = 0; i < 4; ++i) {
        // The kind after the colon selects the description class. Comparing class names shows that
        // the right class was made, which the section name alone could not.
        EXPECT_EQ(ControlAt(i)->ClassName(), classes[i]);
        EXPECT_EQ(ControlAt(i)->SectionName, names[i]);
    }
    EXPECT_TRUE(SameRect(ControlAt(1)->SkinRect, {1, 2, 3, 4}));
    // Vertical belongs to the track bar's class, so the cast relies on entry 3 being the track
    // bar, as compared in the loop above.
    EXPECT_TRUE(static_cast<TspDataSkinTrackBarControl*>(ControlAt(3))->Vertical);
    EXPECT_EQ(data.IndexOfControl(L"button"), 1);
    // The lookup compares case exactly, and a name that is not found gives -1. The empty name is
    // treated as not found too, since no control here has an empty section name.
    EXPECT_EQ(data.IndexOfControl(L"Button"), -1);
    EXPECT_EQ(data.IndexOfControl(L"gauge"), 0);
    EXPECT_EQ(data.IndexOfControl(L""), -1);
}

// One list of [SKINCONTROLS] values and the section names expected in ControlList, in order. The
// entries carry no numbers; the test adds the keys 0, 1, 2 and so on.
struct EntryCase {
    const char* what;
    std::vector<std::wstring> entries;
    std::vector<std::wstring> sections;
};

// A bad entry is skipped without ending the read, so good entries after it still count. For
// "a:b:button" the split at the first colon gives the section "a" and the kind "b:button", which
// is unknown, so only "c" is left. An empty section name before a known kind is accepted.
TEST_F(SkinDataTest, EntriesOfUnknownKindsOrWithoutColonAddNothing) {
    const EntryCase cases[] = {
        {"unknown kind first", {L"x:nosuchkind", L"a:button", L"b:gauge"}, {L"a", L"b"}},
        {"unknown kind between", {L"a:button", L"x:nosuchkind", L"b:gauge"}, {L"a", L"b"}},
        {"no colon", {L"button", L"b:gauge"}, {L"b"}},
        {"kind compared exactly", {L"a:Button", L"b:Gauge"}, {}},
        {"split at the first colon", {L"a:b:button", L"c:label"}, {L"c"}},
        {"empty section name", {L":button"}, {L""}},
    };
    for (const auto& c : cases) {
        // The count is taken from the table, so an entry missing from the result was turned down
        // for its form and not cut off by the count.
        std::vector<std::wstring> lines{L"[SKINCONTROLS]", L"count=" + IntToStr(static_cast<int>(c.entries.size()))};
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            lines.push_back(IntToStr(static_cast<int>(i)) + L"=" + c.entries[i]);
        // The container is shared by all cases; without this, the controls of the previous case
        // could still be in the list.
        data.ClearAll();
        Read(lines);
        std::vector<std::wstring> sections;
        for (int i = 0; i < data.ControlList->Count(); ++i) sections.push_back(ControlAt(i)->SectionName);
        // Comparing whole vectors checks the number, the order and the names at once, and it stays
        // valid for the case that expects nothing.
        EXPECT_EQ(sections, c.sections) << c.what;
    }
}

TEST_F(SkinDataTest, ACountBeyondTheEntriesReadsNoMoreThanTheSectionHolds) {
    // The count fits a 32-bit int, so parsing it does not fail. A reader that trusted it would go
    // through two thousand million keys or add empty entries; the one entry present must be the
    // only result.
    Read({L"[SKINCONTROLS]", L"count=2000000000", L"0=a:button"});
    EXPECT_EQ(data.ControlList->Count(), 1);
}

// An entry's text and the area expected from it. Flags left as {} are all false.
struct AreaCase {
    const wchar_t* entry;
    const wchar_t* name;
    TRect rect;
    std::array<bool, 5> flags;
};

// After the name come left, top, right and bottom, then a semicolon and five flags. In "1,0,1,0,1"
// the flags stand at characters 1, 3, 5, 7 and 9. The short list "1,0" sets no flag at all, not
// even the first. In "0111111,1" the odd places hold 0, 1, 1, 1, 1, so only the first flag is
// false, and the characters between them are not checked for commas.
TEST_F(SkinDataTest, Areas) {
    const AreaCase cases[] = {
        {L"a:1,2,3,4;1,0,1,0,1", L"a", {1, 2, 3, 4}, {true, false, true, false, true}},
        {L"a:1,2,3,4;1,0", L"a", {1, 2, 3, 4}, {}},
        {L"a:1,2,3,4", L"a", {1, 2, 3, 4}, {}},
        {L"LeftGauge:10,20,30,40;0,1,0,1,0", L"LeftGauge", {10, 20, 30, 40}, {false, true, false, true, false}},
        // The name ends at the last colon.
        {L"x:y:5,6,7,8;0,0,0,0,1", L"x:y", {5, 6, 7, 8}, {false, false, false, false, true}},
        // Nine characters, but flags are read only at odd places.
        {L"a:1,2,3,4;0111111,1", L"a", {1, 2, 3, 4}, {false, true, true, true, true}},
    };
    // The count follows the table, so a new case needs no other change.
    std::vector<std::wstring> lines{L"[SKINAREAS]", L"count=" + IntToStr(static_cast<int>(std::size(cases)))};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        lines.push_back(IntToStr(static_cast<int>(i)) + L"=" + cases[i].entry);
    Read(lines);
    // The loop below indexes the list by case number, so a skipped or extra area has to stop the
    // test here.
    ASSERT_EQ(data.AreaList->Count(), static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto* area = AreaAt(static_cast<int>(i));
        EXPECT_EQ(area->AreaName, c.name) << Narrow(c.entry);
        EXPECT_TRUE(SameRect(area->AreaRect, c.rect)) << Narrow(c.entry);
        EXPECT_EQ(area->Flags, c.flags) << Narrow(c.entry);
    }
}

TEST_F(SkinDataTest, MalformedAreaRaisesTheConversionError) {
    // A rectangle with two numbers instead of four is an error, unlike a short flag list, which is
    // accepted. The exception leaves ReadSkinIni, so code that loads a skin text has to expect it.
    EXPECT_THROW(Read({L"[SKINAREAS]", L"count=1", L"0=a:1,2;1,0,1,0,1"}), EConvertError);
}

TEST_F(SkinDataTest, ColoursReadZeroForMissingKeys) {
    // Cleared first, as a load does: the system colours are then replaced.
    data.ClearAll();
    // This fixes the starting point: cWindow is clWindow before the read, so the 0 checked later
    // must come from the read and cannot be left over from a new colour set.
    ASSERT_EQ(data.SkinColors->cWindow, clWindow);
    // The section names only two colours. The colours it leaves out become 0 and do not keep the
    // system colours that clearing put there.
    Read({L"[SKINCOLORS]", L"cbtnface=12345", L"c3ddkshadow=7"});
    EXPECT_EQ(data.SkinColors->cBtnFace, 12345u);
    EXPECT_EQ(data.SkinColors->c3DDkShadow, 7u);
    EXPECT_EQ(data.SkinColors->cWindow, 0u);
    EXPECT_EQ(data.SkinColors->cHighLightText, 0u);
}

TEST_F(SkinDataTest, ClearListsFreesEverythingAndResetsTheColours) {
    // The pictures must be in place before the read, because the layer images are built from them
    // while the text is read.
    AddPictures();
    Read({L"[PICTURES]", L"activepicturescount=1", L"0=a.bmp", L"[LAYERFRAME]", L"pictureindex=0",
          L"maskpictureindex=2", L"inactivepictureindex=4", L"inactivemaskpictureindex=1", L"[POPUPWINDOW]",
          L"windowpictureindex=3", L"[HINTWINDOW]", L"windowpictureindex=2", L"[SKINCOLORS]", L"cwindow=5",
          L"[SKINAREAS]", L"count=1", L"0=a:1,2,3,4", L"[SKINOBJECTS]", L"count=1", L"0=o:switch",
          L"[SKINCONTROLS]", L"count=1", L"0=c:button"});
    // These assertions make sure that there is something to free. Without them the checks after
    // ClearLists could pass on a container that was empty all along.
    ASSERT_TRUE(data.LayerFrame->ActiveImage);
    ASSERT_TRUE(data.LayerFrame->InActiveImage);
    ASSERT_EQ(data.AreaList->Count(), 1);
    data.ClearLists();
    EXPECT_EQ(data.AreaList->Count(), 0);
    EXPECT_EQ(data.ObjectList->Count(), 0);
    EXPECT_EQ(data.ControlList->Count(), 0);
    EXPECT_EQ(data.ActivePictures->Count(), 0);
    EXPECT_EQ(data.ActivePictureNames->Count(), 0);
    EXPECT_EQ(data.PopupWindow->WindowPictureIndex, -1);
    EXPECT_EQ(data.HintWindow->WindowPictureIndex, -1);
    EXPECT_EQ(data.LayerFrame->PictureIndex, -1);
    EXPECT_EQ(data.LayerFrame->InActivePictureIndex, -1);
    // The indexes go back to -1 and the images built from them are freed as well. An image left
    // behind would outlive the pictures it was made from.
    EXPECT_FALSE(data.LayerFrame->ActiveImage);
    EXPECT_FALSE(data.LayerFrame->InActiveImage);
    // This array and the next hold the same ten colours in the same order and are compared by
    // index, so a colour added to one must be added at the same place in the other and the loop's
    // 10 raised.
    const TColor system[] = {clBtnFace, clBtnText,    clWindow,   clWindowText, clHighlight,
                             clHighlightText, clBtnHighlight, clBtnShadow, cl3DLight, cl3DDkShadow};
    const TColor read[] = {data.SkinColors->cBtnFace,      data.SkinColors->cBtnText,   data.SkinColors->cWindow,
                           data.SkinColors->cWindowText,   data.SkinColors->cHighLight,
                           data.SkinColors->cHighLightText, data.SkinColors->cBtnHighLight,
                           data.SkinColors->cBtnShadow,    data.SkinColors->c3DLight,   data.SkinColors->c3DDkShadow};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(read[i], system[i]) << "colour " << i;
}

TEST_F(SkinDataTest, ClearAllEmptiesTheMainPicturesAndNames) {
    // reset takes over the bitmap released by FlatPicture. The two pictures are set by hand so
    // that clearing has pixels to drop.
    data.Picture.reset(FlatPicture(4, 4, 0));
    data.Mask.reset(FlatPicture(4, 4, 0));
    Read({L"[PICTURES]", L"picture=p.bmp", L"mask=m.bmp", L"rolluppicture=r.bmp", L"rollupmask=rm.bmp"});
    EXPECT_EQ(data.MaskName, L"m.bmp");
    EXPECT_EQ(data.RollUpMaskName, L"rm.bmp");
    // Set by hand so that the check after ClearAll proves that clearing turns it back to true.
    data.Empty = false;
    data.ClearAll();
    EXPECT_TRUE(data.Empty);
    // Clearing keeps the bitmap objects and only empties them, so Picture and Mask can still be
    // dereferenced afterwards.
    EXPECT_TRUE(data.Picture->Empty());
    EXPECT_TRUE(data.Mask->Empty());
    EXPECT_TRUE(data.PictureName.empty());
    EXPECT_TRUE(data.MaskName.empty());
    EXPECT_TRUE(data.RollUpPictureName.empty());
    EXPECT_TRUE(data.RollUpMaskName.empty());
}

// Everything a read fills, as text, to compare two reads.
std::wstring Snapshot(TspSkinData& data) {
    // The descriptions write themselves into an ini held in memory, so the snapshot covers what
    // their WriteSection puts out without a list of their fields here.
    auto ini = std::make_unique<TMemIniFile>(L"");
    for (int i = 0; i < data.ControlList->Count(); ++i)
        static_cast<TspDataSkinControl*>(data.ControlList->Items(i))->WriteSection(ini.get());
    for (int i = 0; i < data.ObjectList->Count(); ++i)
        static_cast<TspDataSkinObject*>(data.ObjectList->Items(i))->WriteSection(ini.get());
    TStringList lines;
    ini->GetStrings(&lines);
    std::wstring text = lines.Text();
    for (int i = 0; i < data.AreaList->Count(); ++i) {
        auto* area = static_cast<TspDataSkinArea*>(data.AreaList->Items(i));
        // Areas have only their name, right edge and first flag compared. A difference in another
        // part of an area would not show in the snapshot.
        text += area->AreaName + L";" + IntToStr(area->AreaRect.right) + L";" + (area->Flags[0] ? L"1" : L"0");
    }
    // These are samples, one or two from each part of the container. A new part that a read fills
    // is compared only once it is added here.
    text += data.SkinName + L";" + IntToStr(static_cast<int>(data.SkinColors->cWindow)) + L";" +
            IntToStr(data.ClientRect.right) + L";" + IntToStr(data.LeftTopPoint.x) + L";" +
            IntToStr(data.LayerFrame->PictureIndex) + L";" + IntToStr(data.ActivePictureNames->Count()) + L";" +
            (data.LayerFrame->ActiveImage ? L"image" : L"none");
    return text;
}

TEST_F(SkinDataTest, ReadingAgainAfterClearAllGivesTheSameResult) {
    // The text touches the sections that Snapshot samples. Its corner points lie outside the
    // client rectangle and its mask has a name, so the steps that adjust values after reading run
    // in both passes.
    const std::vector<std::wstring> text{
        L"[VERSION]", L"skinname=twice", L"[PICTURES]", L"mask=m.bmp", L"activepicturescount=2", L"0=a.bmp",
        L"1=b.bmp", L"[FORMINFO]", L"clientrect=10,10,100,100", L"lefttoppoint=5,5", L"rightbottompoint=120,120",
        L"[LAYERFRAME]", L"pictureindex=0", L"maskpictureindex=1", L"[SKINCOLORS]", L"cwindow=77",
        L"[SKINAREAS]", L"count=1", L"0=a:1,2,3,4;1,0,1,0,1", L"[SKINOBJECTS]", L"count=2", L"0=b:button",
        L"1=t:captiontab", L"[b]", L"activepictureindex=0", L"skinrect=0,0,5,5", L"[t]", L"hint=tab",
        L"[SKINCONTROLS]", L"count=2", L"0=g:gauge", L"1=c:checkradio", L"[g]", L"progressrect=1,1,2,2"};
    // The pictures are added before each of the two reads, since the layer image is built during
    // the read. Without a picture at index 0 the snapshot would end in "none" instead of "image".
    AddPictures();
    Read(text);
    const std::wstring once = Snapshot(data);
    data.ClearAll();
    AddPictures();
    Read(text);
    EXPECT_EQ(Snapshot(data), once);
    // The counts show that the second read replaced the lists: had clearing left the old entries,
    // there would be 4 and not 2.
    EXPECT_EQ(data.ControlList->Count(), 2);
    EXPECT_EQ(data.ObjectList->Count(), 2);
}

// ---------------------------------------------------------------------------
// Form and window descriptions
// ---------------------------------------------------------------------------

struct MaskAreaCase {
    const char* what;
    // Lines for [PICTURES]. Only the mask's name matters here; no mask picture is loaded.
    std::vector<std::wstring> pictures;
    std::vector<std::wstring> form;
    TRect maskArea;
    TPoint hitTestLeftTop;
    TPoint hitTestRightBottom;
};

// With a mask name, the mask area is widened to the union with the client rectangle: 50,0,150,50
// and 10,20,200,100 give the smaller left and top, 10 and 0, and the larger right and bottom, 200
// and 100. A hit-test point with a 0 in either coordinate is replaced as a whole, so 0,9 becomes
// the corner 3,4 and the 9 is lost, while 7,8 stays. Without a mask name both steps are skipped.
TEST_F(SkinDataTest, FormMaskAreaAndHitTestPoints) {
    const MaskAreaCase cases[] = {
        {"empty mask area becomes the client rect",
         {L"mask=m.bmp"},
         {L"maskrectarea=0,0,0,0", L"clientrect=10,20,200,100"},
         {10, 20, 200, 100},
         {0, 0},
         {0, 0}},
        {"mask area grows to hold the client rect",
         {L"mask=m.bmp"},
         {L"maskrectarea=50,0,150,50", L"clientrect=10,20,200,100"},
         {10, 0, 200, 100},
         {0, 0},
         {0, 0}},
        {"without a mask name nothing changes",
         {},
         {L"maskrectarea=50,0,150,50", L"clientrect=10,20,200,100", L"lefttoppoint=3,4"},
         {50, 0, 150, 50},
         {0, 0},
         {0, 0}},
        {"hit-test points with a 0 take the corners",
         {L"mask=m.bmp"},
         {L"clientrect=0,0,300,300", L"lefttoppoint=3,4", L"rightbottompoint=250,260",
          L"hittestlefttoppoint=0,9", L"hittestrightbottompoint=7,8"},
         {0, 0, 300, 300},
         {3, 4},
         {7, 8}},
    };
    for (const auto& c : cases) {
        // The section header is written even when the case has no picture lines, so that case
        // differs from the others only by the missing mask name.
        std::vector<std::wstring> lines{L"[PICTURES]"};
        lines.insert(lines.end(), c.pictures.begin(), c.pictures.end());
        lines.push_back(L"[FORMINFO]");
        lines.insert(lines.end(), c.form.begin(), c.form.end());
        data.ClearAll();
        Read(lines);
        EXPECT_TRUE(SameRect(data.MaskRectArea, c.maskArea)) << c.what;
        EXPECT_TRUE(SamePoint(data.HitTestLeftTopPoint, c.hitTestLeftTop.x, c.hitTestLeftTop.y)) << c.what;
        EXPECT_TRUE(SamePoint(data.HitTestRightBottomPoint, c.hitTestRightBottom.x, c.hitTestRightBottom.y))
            << c.what;
    }
}

struct CornerCase {
    // The expected points are listed by position, left-top, right-top, left-bottom, right-bottom,
    // which is not the order of the keys in the texts.
    const char* what;
    std::vector<std::wstring> form;
    TPoint leftTop, rightTop, leftBottom, rightBottom;
};

// Each corner is held only on its own two sides. A right-top point may not pass the right edge or
// rise above the top, so 150,2 becomes 100,10. That is why unset points in the last case end as
// 0,10 and 10,0: the 0,0 of the right-top point is moved down but not to the right. If the
// left-top and right-bottom points share their x, here 5, no corner is moved.
TEST_F(SkinDataTest, FormCornersArePulledIntoTheClientRect) {
    const CornerCase cases[] = {
        {"clamped",
         {L"clientrect=10,10,100,100", L"lefttoppoint=5,5", L"rightbottompoint=120,120", L"righttoppoint=150,2",
          L"leftbottompoint=1,150"},
         {10, 10},
         {100, 10},
         {10, 100},
         {100, 100}},
        {"same x as the left-top point: nothing clamped",
         {L"clientrect=10,10,100,100", L"lefttoppoint=5,5", L"rightbottompoint=5,30", L"righttoppoint=150,2"},
         {5, 5},
         {150, 2},
         {0, 0},
         {5, 30}},
        {"inside stays",
         {L"clientrect=10,10,100,100", L"lefttoppoint=20,30", L"rightbottompoint=90,80"},
         {20, 30},
         {0, 10},
         {10, 0},
         {90, 80}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> lines{L"[FORMINFO]"};
        lines.insert(lines.end(), c.form.begin(), c.form.end());
        data.ClearAll();
        Read(lines);
        EXPECT_TRUE(SamePoint(data.LeftTopPoint, c.leftTop.x, c.leftTop.y)) << c.what;
        EXPECT_TRUE(SamePoint(data.RightTopPoint, c.rightTop.x, c.rightTop.y)) << c.what;
        EXPECT_TRUE(SamePoint(data.LeftBottomPoint, c.leftBottom.x, c.leftBottom.y)) << c.what;
        EXPECT_TRUE(SamePoint(data.RightBottomPoint, c.rightBottom.x, c.rightBottom.y)) << c.what;
    }
}

TEST_F(SkinDataTest, FormValues) {
    // Names are compared exactly, and a text that matches none gives ieGrayScale. Both "ieblur"
    // and the upper-case "IEINVERT" end there.
    const std::pair<const wchar_t*, TspInactiveEffect> effects[] = {
        {L"ieblur", ieGrayScale},     {L"iebrightness", ieBrightness}, {L"iedarkness", ieDarkness},
        {L"ienoise", ieNoise},        {L"iesplitblur", ieSplitBlur},   {L"ieinvert", ieInvert},
        {L"IEINVERT", ieGrayScale}};
    for (const auto& [text, effect] : effects) {
        data.ClearAll();
        Read({L"[FORMINFO]", std::wstring(L"inactiveeffect=") + text});
        EXPECT_EQ(data.InActiveEffect, effect) << Narrow(text);
    }
    data.ClearAll();
    Read({L"[FORMINFO]", L"statusbarname=status", L"mdibgstretchtype=stvert", L"buttonsinleft=1",
          L"cursorindex=4", L"sizegriparea=1,2,3,4"});
    EXPECT_EQ(data.StatusBarName, L"status");
    EXPECT_EQ(data.MDIBGStretchType, spstVert);
    EXPECT_TRUE(data.ButtonsInLeft);
    EXPECT_EQ(data.CursorIndex, 4);
    EXPECT_TRUE(SameRect(data.SizeGripArea, {1, 2, 3, 4}));
    // The section above has no inactiveeffect key, and a missing key gives ieBrightness. This
    // differs from an unknown text, which gives ieGrayScale.
    EXPECT_EQ(data.InActiveEffect, ieBrightness);
}

TEST_F(SkinDataTest, WindowSections) {
    // Each section sets only some of its keys, so the checks cover values that were read and
    // defaults that must survive a read: cursor index -1, font Tahoma and alpha 255.
    Read({L"[POPUPWINDOW]", L"windowpictureindex=2", L"itemsrect=1,2,3,4", L"stretchtype=sthorz",
          L"[HINTWINDOW]", L"maskpictureindex=1", L"fontheight=9", L"clientrect=4,3,2,1", L"[LAYERFRAME]",
          L"fullborder=1", L"hittestsize=6", L"inactivealphablendvalue=100", L"excludeblurmaskrect=1,1,2,2"});
    EXPECT_EQ(data.PopupWindow->WindowPictureIndex, 2);
    EXPECT_TRUE(SameRect(data.PopupWindow->ItemsRect, {1, 2, 3, 4}));
    EXPECT_EQ(data.PopupWindow->StretchType, spstHorz);
    EXPECT_EQ(data.PopupWindow->CursorIndex, -1);
    EXPECT_EQ(data.HintWindow->MaskPictureIndex, 1);
    EXPECT_EQ(data.HintWindow->FontHeight, 9);
    EXPECT_EQ(data.HintWindow->FontName, L"Tahoma");
    // The right edge is left of the left one, and the rectangle is still stored as written.
    // Reading does not put the edges in order.
    EXPECT_TRUE(SameRect(data.HintWindow->ClientRect, {4, 3, 2, 1}));
    EXPECT_TRUE(data.LayerFrame->FullBorder);
    EXPECT_EQ(data.LayerFrame->HitTestSize, 6);
    EXPECT_EQ(data.LayerFrame->AlphaBlendValue, 255);
    EXPECT_EQ(data.LayerFrame->InActiveAlphaBlendValue, 100);
    EXPECT_TRUE(SameRect(data.LayerFrame->ExcludeBlurMaskRect, {1, 1, 2, 2}));
}

struct LayerCase {
    // When image is false, alpha and blend are not looked at, because the test goes on to the next
    // image first.
    const char* what;
    int picture, mask;
    bool image;
    unsigned alpha;
    bool blend;
};

TEST_F(SkinDataTest, LayerImages) {
    AddPictures();
    // An image needs both a valid picture and a valid mask; an index of -1 or one equal to the
    // count of 5 gives none. The blend flag is true only for the mid-grey mask: alpha 255
    // everywhere and alpha 0 everywhere both leave it false.
    const LayerCase cases[] = {
        {"white mask", 0, 1, true, 255, false},
        {"mid-grey mask", 0, 2, true, 128, true},
        {"black mask", 4, 3, true, 0, false},
        {"mask index equal to the count", 0, 5, false, 0, false},
        {"picture index equal to the count", 5, 1, false, 0, false},
        {"no mask", 0, -1, false, 0, false},
        {"no picture", -1, 1, false, 0, false},
    };
    for (const auto& c : cases) {
        data.LayerFrame->PictureIndex = c.picture;
        data.LayerFrame->MaskPictureIndex = c.mask;
        // The inactive pair gets the same indexes, so one set of expectations serves both images.
        data.LayerFrame->InActivePictureIndex = c.picture;
        data.LayerFrame->InActiveMaskPictureIndex = c.mask;
        // The container is not cleared between cases, so a build that should give no image must
        // also drop the one from the case before. The last white, grey or black mask case would
        // show through otherwise.
        data.LayerFrame->BuildLayerImages(&data);
        for (auto* image : {data.LayerFrame->ActiveImage.get(), data.LayerFrame->InActiveImage.get()}) {
            ASSERT_EQ(image != nullptr, c.image) << c.what;
            if (!image) continue;
            EXPECT_EQ(image->Width(), 20) << c.what;
            EXPECT_EQ(image->AlphaBlend(), c.blend) << c.what;
            const auto pixels = PixelsOf(*image);
            // The first, a middle and the last pixel: index 210 in a picture 20 wide is row 10,
            // column 10.
            for (auto p : {pixels.front(), pixels[210], pixels.back()}) {
                EXPECT_EQ(Alpha(p), c.alpha) << c.what;
                // The colours are not premultiplied.
                EXPECT_EQ(p & 0xFFFFFF, c.picture == 0 ? Rgb(200, 0, 0) : Rgb(0, 0, 90)) << c.what;
            }
        }
    }
}

TEST_F(SkinDataTest, LayerImagesFromAMaskSmallerThanThePicture) {
    data.ActivePictures->Add(FlatPicture(20, 10, Rgb(10, 20, 30)));
    // The mask covers only columns 0 to 4 and rows 0 to 4 of a picture of 20 x 10.
    data.ActivePictures->Add(FlatPicture(5, 5, Rgb(255, 255, 255)));
    data.LayerFrame->PictureIndex = 0;
    data.LayerFrame->MaskPictureIndex = 1;
    data.LayerFrame->BuildLayerImages(&data);
    ASSERT_TRUE(data.LayerFrame->ActiveImage);
    auto& image = *data.LayerFrame->ActiveImage;
    // Column 4 is the last one under the white mask and column 5 the first beside it. Picture
    // pixels that the mask does not reach get alpha 0; the mask is neither stretched nor repeated.
    EXPECT_EQ(Alpha(*image.PixelAddress(4, 4)), 255u);
    EXPECT_EQ(Alpha(*image.PixelAddress(5, 4)), 0u);
    EXPECT_EQ(Alpha(*image.PixelAddress(19, 9)), 0u);
    // The alphas are a mix of 255 and 0 with nothing between them, so the image does not count as
    // blended.
    EXPECT_TRUE(image.AlphaBlend() == false);
}

// ---------------------------------------------------------------------------
// The buttons' state images
// ---------------------------------------------------------------------------

class StateImageTest : public SkinDataTest {
protected:
    // Runs before each test of this fixture, so picture indexes 0 to 4 are valid in all of them.
    void SetUp() override { AddPictures(); }
    // A skin whose layer frame has a picture and a full border, or not.
    void SetLayerFrame(bool picture, bool fullBorder) {
        // Both values have to be set before ReadObject, which builds the state images at once from
        // the layer frame as it stands then.
        data.LayerFrame->PictureIndex = picture ? 0 : -1;
        data.LayerFrame->FullBorder = fullBorder;
    }
    // Makes one description of the given kind outside the container's lists, so the caller owns
    // it. The section is read before the images are built, because the build needs the rectangles
    // and picture indexes from it.
    std::unique_ptr<TspDataSkinObject> ReadObject(const std::wstring& kind, const std::vector<std::wstring>& keys) {
        std::vector<std::wstring> lines{L"[s]"};
        lines.insert(lines.end(), keys.begin(), keys.end());
        auto ini = IniOf(lines);
        std::unique_ptr<TspDataSkinObject> object(CreateSkinObjectDescription(kind, L"s"));
        object->ReadSection(ini.get());
        object->BuildStateImages(&data);
        return object;
    }
};

// The rectangles give a normal image of 4 x 3, an active one of 5 x 5 and down and inactive ones
// of 2 x 2. The masks are grey for normal, white for active and black for inactive, so an image's
// alpha tells which mask it was built from. The first entry must stay first, since another test
// replaces it by index.
const std::vector<std::wstring> kButtonKeys{
    L"activepictureindex=0",  L"skinrect=0,0,4,3",  L"activeskinrect=1,1,6,6", L"downrect=2,2,4,4",
    L"inactiveskinrect=0,0,2,2", L"alphamaskpictureindex=2", L"alphamaskactivepictureindex=1",
    L"alphamaskinactivepictureindex=3"};

TEST_F(StateImageTest, ButtonImagesWithLayerFrameAndFullBorder) {
    SetLayerFrame(true, true);
    auto object = ReadObject(L"button", kButtonKeys);
    auto* button = static_cast<TspDataSkinButton*>(object.get());
    ASSERT_TRUE(button->NormalImage && button->ActiveImage && button->DownImage && button->InActiveImage);
    EXPECT_EQ(button->NormalImage->Width(), 4);
    EXPECT_EQ(button->NormalImage->Height(), 3);
    // Sizes are right minus left and bottom minus top: the active rectangle 1,1,6,6 is 5 wide, not
    // 6.
    EXPECT_EQ(button->ActiveImage->Width(), 5);
    // Normal: grey mask, alpha 128, red premultiplied (200 x 128 / 255).
    EXPECT_EQ(*button->NormalImage->PixelAddress(1, 1), Argb(128, 100, 0, 0));
    // Active and down: white mask.
    EXPECT_EQ(*button->ActiveImage->PixelAddress(0, 0), Argb(255, 200, 0, 0));
    // There is no mask key for the down state; it shares the active one. With the normal mask the
    // alpha would be 128.
    EXPECT_EQ(*button->DownImage->PixelAddress(1, 1), Argb(255, 200, 0, 0));
    // Inactive: black mask.
    EXPECT_EQ(*button->InActiveImage->PixelAddress(1, 1), Argb(0, 0, 0, 0));
}

struct ConditionCase {
    const char* what;
    // The two halves of the condition: a layer frame with a picture index, and a full border.
    bool picture, fullBorder;
    bool images;
};

TEST_F(StateImageTest, ButtonImagesOnlyWithALayerFramePictureAndFullBorder) {
    const ConditionCase cases[] = {
        {"both", true, true, true},
        {"no full border", true, false, false},
        {"no layer-frame picture", false, true, false},
        {"neither", false, false, false},
    };
    for (const auto& c : cases) {
        SetLayerFrame(c.picture, c.fullBorder);
        // These three kinds follow the condition, and the comparison works both ways: images must
        // be there when it holds and absent when it does not.
        for (const wchar_t* kind : {L"button", L"stdbutton", L"mainmenubarbutton"}) {
            auto object = ReadObject(kind, kButtonKeys);
            auto* button = static_cast<TspDataSkinButton*>(object.get());
            EXPECT_EQ(button->NormalImage != nullptr, c.images) << c.what << " " << Narrow(kind);
            EXPECT_EQ(button->InActiveImage != nullptr, c.images) << c.what << " " << Narrow(kind);
        }
        // Caption-menu buttons and caption tabs always have theirs.
        auto menuButton = ReadObject(L"captionmenubutton", kButtonKeys);
        EXPECT_TRUE(static_cast<TspDataSkinButton*>(menuButton.get())->NormalImage) << c.what;
        EXPECT_TRUE(static_cast<TspDataSkinButton*>(menuButton.get())->InActiveImage) << c.what;
        auto tab = ReadObject(L"captiontab", kButtonKeys);
        EXPECT_TRUE(static_cast<TspDataSkinButton*>(tab.get())->NormalImage) << c.what;
        // Tabs are checked by their down image because they get no inactive one, even with an
        // inactive rectangle in the keys.
        EXPECT_TRUE(static_cast<TspDataSkinButton*>(tab.get())->DownImage) << c.what;
    }
}

TEST_F(StateImageTest, BuildingAgainWithoutTheConditionFreesTheImages) {
    SetLayerFrame(true, true);
    auto object = ReadObject(L"stdbutton", kButtonKeys);
    auto* button = static_cast<TspDataSkinStdButton*>(object.get());
    ASSERT_TRUE(button->NormalImage);
    // Only the picture index is taken away and the full border stays, which is enough to break the
    // condition.
    SetLayerFrame(false, true);
    // The same object is built a second time. The build has to drop the old images before it
    // decides that there is nothing to make, or the button would keep pictures for a layer frame
    // that is gone.
    button->BuildStateImages(&data);
    EXPECT_FALSE(button->NormalImage);
    EXPECT_FALSE(button->ActiveImage);
    EXPECT_FALSE(button->RestoreNormalImage);
}

TEST_F(StateImageTest, PictureIndexOutsideThePicturesGivesNoImages) {
    SetLayerFrame(true, true);
    std::vector<std::wstring> keys = kButtonKeys;
    // Index 5 equals the number of pictures and is the first invalid one. The skin rectangles are
    // still good, so the missing picture alone prevents the images, even for the two kinds that do
    // not depend on the layer frame.
    keys[0] = L"activepictureindex=5";
    for (const wchar_t* kind : {L"button", L"captionmenubutton", L"captiontab"}) {
        auto object = ReadObject(kind, keys);
        auto* button = static_cast<TspDataSkinButton*>(object.get());
        EXPECT_FALSE(button->NormalImage || button->ActiveImage || button->DownImage || button->InActiveImage)
            << Narrow(kind);
    }
}

TEST_F(StateImageTest, WithoutAMaskPictureAlphaIs255Everywhere) {
    SetLayerFrame(true, true);
    // The mask index 5 is outside the pictures and counts as no mask. An invalid mask therefore
    // still gives an image, while an invalid picture index gives none.
    auto object = ReadObject(L"button", {L"activepictureindex=4", L"skinrect=0,0,6,5", L"alphamaskpictureindex=5"});
    auto* button = static_cast<TspDataSkinButton*>(object.get());
    ASSERT_TRUE(button->NormalImage);
    // State images are marked for blending even when their alpha is 255 throughout. Layer images
    // differ here: a white mask leaves their flag false.
    EXPECT_TRUE(button->NormalImage->AlphaBlend());
    for (auto pixel : PixelsOf(*button->NormalImage)) EXPECT_EQ(pixel, Argb(255, 0, 0, 90));
    // Empty rectangles give no image.
    EXPECT_FALSE(button->ActiveImage);
    EXPECT_FALSE(button->DownImage);
}

TEST_F(StateImageTest, CaptionTabMasks) {
    // Neither half of the layer frame condition is met, so the images below exist only because
    // tabs do not depend on it.
    SetLayerFrame(false, false);
    auto object = ReadObject(L"captiontab", kButtonKeys);
    auto* tab = static_cast<TspDataSkinButton*>(object.get());
    ASSERT_TRUE(tab->NormalImage && tab->ActiveImage && tab->DownImage);
    // Normal from the inactive mask (black), down from the normal one (grey).
    EXPECT_EQ(Alpha(*tab->NormalImage->PixelAddress(1, 1)), 0u);
    // The active state uses the active mask, as it does for buttons. The other two states are the
    // ones that differ.
    EXPECT_EQ(Alpha(*tab->ActiveImage->PixelAddress(1, 1)), 255u);
    EXPECT_EQ(Alpha(*tab->DownImage->PixelAddress(1, 1)), 128u);
    // The keys do hold an inactive rectangle, but tabs use the inactive mask for the normal state
    // and build no separate inactive image.
    EXPECT_FALSE(tab->InActiveImage);
}

TEST_F(StateImageTest, StdButtonRestoreImages) {
    SetLayerFrame(true, true);
    std::vector<std::wstring> keys = kButtonKeys;
    // The restore rectangles are added to a copy of the shared keys. No inactive one is given, so
    // that image must stay empty.
    keys.insert(keys.end(), {L"restorerect=0,0,3,3", L"restoreactiverect=0,0,2,2", L"restoredownrect=0,0,1,1"});
    auto object = ReadObject(L"stdbutton", keys);
    auto* button = static_cast<TspDataSkinStdButton*>(object.get());
    ASSERT_TRUE(button->RestoreNormalImage && button->RestoreActiveImage && button->RestoreDownImage);
    EXPECT_FALSE(button->RestoreInActiveImage);
    // Restore images have rectangles of their own but share the masks of the ordinary states: grey
    // for normal and white for active.
    EXPECT_EQ(Alpha(*button->RestoreNormalImage->PixelAddress(0, 0)), 128u);
    EXPECT_EQ(Alpha(*button->RestoreActiveImage->PixelAddress(0, 0)), 255u);
    EXPECT_EQ(button->RestoreDownImage->Width(), 1);
}

TEST_F(SkinDataTest, ObjectsBuildTheirImagesWhenRead) {
    AddPictures();
    // One text sets the layer frame and lists the objects. The button's images need the frame's
    // picture and full border, so the frame must be read before the objects build theirs. The
    // entry "x" has no colon and adds no object, which leaves one from a count of 2.
    Read({L"[LAYERFRAME]", L"pictureindex=0", L"maskpictureindex=1", L"fullborder=1", L"[SKINOBJECTS]", L"count=2",
          L"0=b:button", L"1=x", L"[b]", L"activepictureindex=0", L"skinrect=0,0,4,4"});
    ASSERT_EQ(data.ObjectList->Count(), 1);
    auto* button = static_cast<TspDataSkinButton*>(ObjectAt(0));
    ASSERT_TRUE(button->NormalImage);
    EXPECT_EQ(button->NormalImage->Width(), 4);
}

}  // namespace
