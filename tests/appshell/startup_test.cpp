// Start-up: the edition table, first and second run and the window as it
// is created (the editor display, the zoom buttons, the keys).
#include "tests/appshell/appshell_test_util.h"

#include <algorithm>

#include "app/editions.h"
#include "appmodel/favoritesfile.h"
#include "appmodel/shortcutsfile.h"
#include "appmodel/globals.h"
#include "app/program.h"
#include "app/splashform.h"
#include "imaging/PngImageList.h"
#include "imaging/PngSpeedButton.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"

namespace {

using StartupTest = MainWindowTest;

// The tests of the edition table compare the visibility of these five actions with an edition's
// tools flag, which also governs the bar items of the commands that have a Program.
const wchar_t* kToolActions[] = {L"ActionMergeFiles", L"ActionWmaInformation", L"ActionBurnCD", L"ActionRipCD",
                                 L"ActionEraseDisc"};

// One window is made and freed per row, so each title goes through the whole creation. The rows
// mix editions with and without tools, which catches a flag that is stuck either way.
TEST_F(StartupTest, EachEditionSetsCaptionCompanionToolsAndAddresses) {
    struct Row {
        std::wstring title;
        bool tools;
    } rows[] = {{L"Velmora", false},  {L"Velmora Pro", true}, {L"Quindle", false},      {L"Brastow", false},
                {L"Mirelund", false}, {L"Trevanny", false},   {L"Trevanny Pro", true}, {L"Oskeld", false},
                {L"Lindqvar", true},  {L"Harrowin", false}};
    const std::wstring version = ReadEditionValue(L"Version");
    for (const Row& row : rows) {
        SCOPED_TRACE(UTF8Encode(row.title));
        // The address is a global that outlives the window. Without the reset, an address left by
        // the previous row could satisfy the checks below.
        TGlobalVars::HomePageUrl.clear();
        Make(row.title);
        EXPECT_EQ(form->Caption(), row.title + L" " + version);
        for (const wchar_t* a : kToolActions) EXPECT_EQ(form->FindAction(a)->Visible(), row.tools);
        // Commands without a Program do not depend on the edition's tools, so their bar items are
        // passed over.
        for (const TMainCommand& c : MainCommands())
            if (c.Program) {
                EXPECT_EQ(chrome().ItemVisible(BarItemName(c)), row.tools);
            }
        // The address is checked by its form only: a find result of 0 means that it begins with
        // the scheme, and the last character must be the slash.
        EXPECT_EQ(TGlobalVars::HomePageUrl.find(L"https://"), 0u);
        EXPECT_NE(TGlobalVars::HomePageUrl.find(L".example.com/"), std::wstring::npos);
        EXPECT_EQ(TGlobalVars::HomePageUrl.back(), L'/');
        EXPECT_EQ(TGlobalVars::CompanyHomeUrl, TGlobalVars::HomePageUrl);
        EXPECT_NE(TGlobalVars::SupportUrl.find(L".example.com/"), std::wstring::npos);
        Free();
    }
}

// The second title differs from a known edition, "Velmora Pro", only in case, so it shows that the
// lookup compares titles exactly.
TEST_F(StartupTest, AnUnknownTitleOrOneDifferingInCaseChangesNothing) {
    for (const wchar_t* t : {L"Shell Startup unknown edition", L"velmora pro"}) {
        // Both globals start empty, so finding them still empty after creation proves that no
        // edition's addresses were written.
        TGlobalVars::HomePageUrl.clear();
        TGlobalVars::SupportUrl.clear();
        Make(t);
        // Without an edition nothing hides the tools. They stay visible, unlike in a known edition
        // whose tools flag is false.
        for (const wchar_t* a : kToolActions) EXPECT_TRUE(form->FindAction(a)->Visible());
        EXPECT_TRUE(TGlobalVars::HomePageUrl.empty());
        EXPECT_TRUE(TGlobalVars::SupportUrl.empty());
        // Everything else works: the window is made and its defaults set.
        EXPECT_EQ(chrome().PanelText(1, 0), L"Channel");
        Free();
    }
}

TEST_F(StartupTest, TheEditionIconIsLoadedFromTheProgramsResources) {
    for (const wchar_t* t : {L"Velmora", L"Quindle", L"Trevanny Pro", L"Lindqvar", L"Harrowin"}) {
        const TEdition* e = FindEdition(t);
        ASSERT_NE(e, nullptr);
        // A null module name stands for the running executable, so the icons must be linked into
        // the test program itself. The assertion above keeps a title missing from the table from
        // being dereferenced here.
        HICON icon = LoadIconW(GetModuleHandleW(nullptr), e->Icon.c_str());
        EXPECT_NE(icon, nullptr) << UTF8Encode(e->Icon);
    }
    // The trailing space matters: titles are not trimmed before they are compared.
    EXPECT_EQ(FindEdition(L"Velmora "), nullptr);
}

TEST_F(StartupTest, FirstRunWritesTheSettingsAndCentresTheWindowOnTheWorkArea) {
    // The file has to be absent beforehand, or finding it after creation would not show that this
    // run wrote it.
    ASSERT_FALSE(FileExists(SettingsFile()));
    Make();
    EXPECT_TRUE(FileExists(SettingsFile()));
    // 80 % of the work area each way, at least 990 x 450, never more than
    // the work area; centred on it.
    const TRect work = Screen->WorkAreaRect();
    const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    // For a work area of 1920 x 1040 this gives 1536 x 832, placed 192 from its left and 104 from
    // its top. At 1024 wide, 80 % is only 819, so the minimum of 990 holds; at 800 wide the outer
    // min cuts 990 back to 800 and the left margin becomes 0.
    const int width = std::min(workWidth, std::max(990, workWidth * 4 / 5));
    const int height = std::min(workHeight, std::max(450, workHeight * 4 / 5));
    EXPECT_EQ(form->Width(), width);
    EXPECT_EQ(form->Height(), height);
    // The work area need not begin at (0, 0), for instance with a taskbar on the left or at the
    // top, so its origin is added to the margin.
    EXPECT_EQ(form->Left(), work.left + (workWidth - width) / 2);
    EXPECT_EQ(form->Top(), work.top + (workHeight - height) / 2);
    EXPECT_GE(form->Left(), work.left);
    EXPECT_GE(form->Top(), work.top);
    EXPECT_LE(form->Left() + form->Width(), work.right);
    EXPECT_LE(form->Top() + form->Height(), work.bottom);
    // The list windows hang at the window's bottom-right corner.
    EXPECT_EQ(TGlobalVars::RegionFormLeft, form->Left() + width - TGlobalVars::RegionFormWidth);
    EXPECT_EQ(TGlobalVars::RegionFormTop, form->Top() + height - TGlobalVars::RegionFormHeight);
    EXPECT_EQ(TGlobalVars::BookmarkFormLeft, form->Left() + width - TGlobalVars::BookmarkFormWidth);
    EXPECT_EQ(TGlobalVars::BookmarkFormTop, form->Top() + height - TGlobalVars::BookmarkFormHeight);
    // The settings file holds the section SYSTEM with the defaults.
    TMemIniFile ini(SettingsFile());
    // The empty default makes a missing key fail the comparison instead of passing as the expected
    // value.
    EXPECT_EQ(ini.ReadString(L"SYSTEM", L"OP_DefSample", L""), L"44100");
    EXPECT_EQ(ini.ReadString(L"SYSTEM", L"BarQuickShowIndex", L""), L"1");
    // The view keys written by the commands run at creation.
    EXPECT_EQ(ini.ReadString(L"Horizontal", L"Format", L""), L"2");
    EXPECT_EQ(ini.ReadString(L"Vertical", L"Format", L""), L"3");
    EXPECT_EQ(ini.ReadString(L"WaveMode", L"Mode", L""), L"1");
    EXPECT_EQ(ini.ReadString(L"System", L"CommandBarOnTheLeft", L""), L"1");
}

// A first run that never closed (a crash, or killed with the Welcome dialog
// up) has written its settings but no window place, which only closing
// stores. The next start places the windows as the first run did, instead
// of taking the designed size at the screen's corner and the lists at (0,
// 0) and (0, 200); the favorites the user edited in that run are kept.
TEST_F(StartupTest, AStartAfterAFirstRunThatNeverClosedPlacesTheWindowsAsTheFirstRunDid) {
    Make();
    // The bounds are copied, because the window they come from is freed before they are compared
    // with the second start.
    const TRect firstRun = form->BoundsRect();
    std::vector<TFavorite> favorites = ReadFavorites();
    // At least two favorites are needed so that the list is still not empty after one is removed.
    // The shorter list then differs from the first run's, which is how the size check further down
    // notices that the defaults were written again.
    ASSERT_GE(favorites.size(), 2u);
    favorites.pop_back();
    RewriteFavorites(favorites);
    // Freeing without calling FormClose stands for the run that never closed: the settings stay on
    // disk, but no FormPos is stored.
    Free();
    ASSERT_TRUE(FileExists(SettingsFile()));
    ASSERT_FALSE(TMemIniFile(SettingsFile()).ValueExists(L"FormPos", L"x")) << "no place stored without a close";
    // These globals survive the window. They are zeroed so that the places checked below can only
    // come from the second creation and not from the first.
    TGlobalVars::RegionFormLeft = TGlobalVars::RegionFormTop = 0;
    TGlobalVars::BookmarkFormLeft = TGlobalVars::BookmarkFormTop = 0;

    Make();
    const TRect work = Screen->WorkAreaRect();
    const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    const int width = std::min(workWidth, std::max(990, workWidth * 4 / 5));
    const int height = std::min(workHeight, std::max(450, workHeight * 4 / 5));
    // The place is compared both with the first run and with the formula, so two starts that agree
    // on a wrong place would still fail.
    EXPECT_EQ(form->Left(), firstRun.left);
    EXPECT_EQ(form->Top(), firstRun.top);
    EXPECT_EQ(form->Width(), width);
    EXPECT_EQ(form->Height(), height);
    EXPECT_EQ(form->Left(), work.left + (workWidth - width) / 2);
    EXPECT_EQ(form->Top(), work.top + (workHeight - height) / 2);
    EXPECT_EQ(TGlobalVars::RegionFormLeft, form->Left() + width - TGlobalVars::RegionFormWidth);
    EXPECT_EQ(TGlobalVars::BookmarkFormTop, form->Top() + height - TGlobalVars::BookmarkFormHeight);
    EXPECT_EQ(ReadFavorites().size(), favorites.size()) << "the edited favorites were written over";
    Free();

    // Once a close has stored the place, the next start takes it.
    WriteSettingInteger(L"FormPos", L"x", 30);
    WriteSettingInteger(L"FormPos", L"y", 40);
    WriteSettingInteger(L"FormPos", L"width", 1000);
    WriteSettingInteger(L"FormPos", L"height", 600);
    Make();
    EXPECT_EQ(form->Left(), 30);
    EXPECT_EQ(form->Top(), 40);
    EXPECT_EQ(form->Width(), 1000);
    EXPECT_EQ(form->Height(), 600);
}

TEST_F(StartupTest, CreationSetsUpTheEditorDisplayInOrder) {
    Make();
    std::vector<std::wstring> calls = log.Texts();
    // Gives the index of the first call with exactly this text, or -1 if there is none. Since font
    // is asserted to be at least 0, a later "greater than font" check also fails when the call is
    // missing.
    auto at = [&](const std::wstring& text) {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == text) return static_cast<int>(i);
        return -1;
    };
    int font = at(L"IAudioEditor2Scale.SetFont(Font(\"Tahoma\", 7, 16309416))");
    ASSERT_GE(font, 0);
    // The logged text does not name the axis, so the index found above could belong to either one.
    // Filtering by ScaleY shows that the font is the first thing this axis is given.
    EXPECT_EQ(log.TextsOf(L"ScaleY")[0], L"IAudioEditor2Scale.SetFont(Font(\"Tahoma\", 7, 16309416))");
    EXPECT_GT(at(L"IAudioEditor2.SetTypeBorder(4)"), font);
    std::vector<std::wstring> colours = log.TextsOf(L"Colors");
    // The count is asserted first because the checks below index up to 16. The calls do not follow
    // the numbers in their names: the first sets colour 9 and the eleventh colour 7.
    ASSERT_EQ(colours.size(), 17u);
    EXPECT_EQ(colours[0], L"IAudioEditor2Colors.SetColor9(6553600)");
    EXPECT_EQ(colours[10], L"IAudioEditor2Colors.SetColor7(255)");
    EXPECT_EQ(colours[16], L"IAudioEditor2Colors.SetColor17(5738203)");
    // First run: the default view keys run their commands.
    EXPECT_GE(at(L"IAudioEditor2Scale.SetFormat(2)"), 0);
    EXPECT_GE(at(L"IAudioEditor2Scale.SetFormat(3)"), 0);
    // The view type passed to the editor is one less than the stored mode: the default WaveMode of
    // 1 becomes 0 here, and a stored 2 becomes 1 in the second-run test.
    EXPECT_GE(at(L"IAudioEditor2.SetTypeView(0)"), 0);
    EXPECT_TRUE(form->FindAction(L"ActionWaveformMode")->Checked());
    EXPECT_TRUE(form->FindAction(L"ActionBarOntheLeft")->Checked());
    EXPECT_TRUE(chrome().CommandPanelLeft());
    EXPECT_TRUE(chrome().CommandPanelVisible());
    EXPECT_EQ(chrome().ZoomButtonImage(0), 0);
    // A button's index is not its picture's index: the fourth button shows picture 7.
    EXPECT_EQ(chrome().ZoomButtonImage(3), 7);
    EXPECT_EQ(form->FVerticalZoom, 100);
    EXPECT_EQ(chrome().PanelText(2, 3), L"Format Description");
}

// The picture of a PNG resource of the test program.
std::unique_ptr<TPNGObject> ResourcePicture(const std::wstring& name) {
    std::string bytes = ResourceBytes(MainInstance(), name, RT_RCDATA);
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end of the stream, so without the rewind the picture
    // would be loaded from there and find no data.
    stream.SetPosition(0);
    auto png = std::make_unique<TPNGObject>();
    png->LoadFromStream(&stream);
    return png;
}

// The PNG file of a picture.
std::string ZoomPngBytes(TPNGObject& png) {
    // Pictures are compared through these bytes. Both sides are saved by the same encoder, so
    // equal pictures give equal bytes whatever the encoding of the original resource.
    TMemoryStream stream;
    png.SaveToStream(&stream);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// (a x s + (255 - a) x d + 255) >> 8 per channel.
TColor BlendOver(TColor s, TColor d, int a) {
    // Adding 255 before the shift keeps the ends exact: a = 255 returns s and a = 0 returns d. At
    // a = 128, s = 255 over d = 0 gives 32895 >> 8 = 128. The largest sum is 65280, so the result
    // fits a byte.
    auto mix = [a](int sc, int dc) { return static_cast<std::uint8_t>((a * sc + (255 - a) * dc + 255) >> 8); };
    return MakeColor(mix(ColorRed(s), ColorRed(d)), mix(ColorGreen(s), ColorGreen(d)), mix(ColorBlue(s), ColorBlue(d)));
}

// How many of the picture's opaque and clear pixels the button shows at
// (4, 6) as they are (opaque ones at alpha 128 when faded), and how many
// it has.
std::pair<int, int> PictureShown(TPngSpeedButton* button, TPNGObject& png, bool faded) {
    TWindowCapture capture = CaptureControl(button);
    // The picture begins at (4, 6), so the corner pixel shows the bare button and serves as the
    // background.
    const TColor background = capture.Pixel(0, 0);
    int shown = 0, probed = 0;
    for (int y = 0; y < png.Height(); ++y)
        for (int x = 0; x < png.Width(); ++x) {
            int alpha = png.AlphaRowAddress(static_cast<std::uint32_t>(y))[x];
            // Partly transparent pixels are left out; only those with one definite expected colour
            // are counted.
            if (alpha != 0 && alpha != 255) continue;
            TColor expected = alpha == 0 ? background : faded ? BlendOver(png.ReadPixel(x, y), background, 128)
                                                               : png.ReadPixel(x, y);
            ++probed;
            shown += capture.Pixel(4 + x, 6 + y) == expected ? 1 : 0;
        }
    return {shown, probed};
}

TEST_F(StartupTest, TheZoomButtonsShowTheirPicturesOfThePngImageList) {
    Make();
    TPngImageList* images = chrome().ZoomImages();
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->Name(), L"PngImageListZoom");
    EXPECT_EQ(images->Width(), 16);
    EXPECT_EQ(images->Height(), 16);
    ASSERT_EQ(images->PngImages()->Count(), 8);
    EXPECT_EQ(images->Count(), 8) << "an icon of every picture";
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Both sides are encoded again before comparing, so this checks the loaded picture and not
        // the raw resource bytes.
        EXPECT_EQ(ZoomPngBytes(*images->PngImages()->GetItem(i)->PngImage()),
                  ZoomPngBytes(*ResourcePicture(L"ZOOM" + std::to_wstring(i))));
    }

    const wchar_t* names[] = {L"ButtonZoomIn", L"ButtonZoomOut", L"ButtonZoomSelection", L"ButtonZoomFull"};
    const wchar_t* actions[] = {L"ActionZoomIn", L"ActionZoomOut", L"ActionZoomToSelection", L"ActionZoomFull"};
    // The picture expected on each button, in button order. The list holds eight pictures, but
    // only these four appear on the buttons.
    const int pictures[] = {0, 1, 2, 7};
    for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        TPngSpeedButton* button = chrome().ZoomButton(b);
        EXPECT_EQ(button->ClassName(), L"TPngSpeedButton");
        EXPECT_EQ(button->Name(), names[b]);
        EXPECT_EQ(button->Caption(), L"");
        EXPECT_TRUE(button->Flat());
        EXPECT_EQ(button->Action(), form->FindAction(actions[b]));
        auto* action = static_cast<TCustomAction*>(button->Action());
        std::unique_ptr<TPNGObject> png = ResourcePicture(L"ZOOM" + std::to_wstring(pictures[b]));
        EXPECT_EQ(ZoomPngBytes(*button->PngImage()), ZoomPngBytes(*png));

        // Enabled and disabled with its action, faded while disabled.
        for (bool enabled : {true, false}) {
            // The state is changed on the action and not on the button, so the link between the
            // two is tested as well.
            action->SetEnabled(enabled);
            EXPECT_EQ(button->Enabled(), enabled);
            auto [shown, probed] = PictureShown(button, *png, !enabled);
            // Without a minimum, a picture with no opaque or clear pixels would pass the next
            // check as 0 == 0.
            EXPECT_GT(probed, 40);
            EXPECT_EQ(shown, probed) << (enabled ? "enabled" : "disabled");
        }
    }
}

TEST_F(StartupTest, AMissingZoomPictureLeavesItsButtonBlank) {
    // The name function has to be replaced before Make, since the pictures are loaded during
    // creation. Only item 1 gets a name that no resource has.
    zoomPictureName = [](int item) { return item == 1 ? std::wstring(L"NOSUCHZOOM") : L"ZOOM" + std::to_wstring(item); };
    Make();
    ASSERT_TRUE(form->HandleAllocated());
    EXPECT_TRUE(chrome().ZoomImages()->PngImages()->GetItem(1)->PngImage()->Empty());
    // The collection keeps its empty item 1 while the icon list skips it, so from there on an
    // icon's index no longer equals its picture's index.
    EXPECT_EQ(chrome().ZoomImages()->Count(), 7) << "no icon for the empty picture";
    TPngSpeedButton* zoomOut = chrome().ZoomButton(1);
    EXPECT_TRUE(zoomOut->PngImage()->Empty());
    // Enabled, so that the blank face is checked in the normal state and not in the faded one.
    static_cast<TCustomAction*>(zoomOut->Action())->SetEnabled(true);
    TWindowCapture capture = CaptureControl(zoomOut);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(capture.Pixel(x, y), capture.Pixel(0, 0)) << x << ", " << y;
    EXPECT_FALSE(chrome().ZoomButton(0)->PngImage()->Empty());
    EXPECT_FALSE(chrome().ZoomButton(3)->PngImage()->Empty());
}

TEST_F(StartupTest, ASecondRunRestoresPositionViewKeysAndPanel) {
    Make();
    // The size is deliberately below the first run's minimum of 990 x 450: a stored place is taken
    // as it is, without that limit.
    form->SetBounds(40, 30, 700, 400);
    // Closing is what stores the window's place; Free alone would leave FormPos unwritten.
    form->FormClose();
    Free();
    // The keys are changed only after the first window is gone, so its closing cannot write over
    // them, and before the second Make, which reads them.
    WriteSettingInteger(L"Horizontal", L"Format", 1);
    WriteSettingBool(L"Horizontal", L"Visible", false);
    WriteSettingInteger(L"Vertical", L"Format", 2);
    WriteSettingInteger(L"WaveMode", L"Mode", 2);
    WriteSettingBool(L"System", L"CommandBarOnTheLeft", false);
    WriteSettingBool(L"System", L"ShowCommandBar", false);
    // Drops the calls of the first creation, so the exact list and the count below cover the
    // second one only.
    log.Clear();
    Make();
    EXPECT_EQ(form->Left(), 40);
    EXPECT_EQ(form->Top(), 30);
    EXPECT_EQ(form->Width(), 700);
    EXPECT_EQ(form->Height(), 400);
    // The whole list is compared, which fixes the order of the calls and also rules out an extra
    // one, such as a default format set before the stored one.
    EXPECT_EQ(log.TextsOf(L"ScaleX"),
              (std::vector<std::wstring>{L"IAudioEditor2Scale.SetFont(Font(\"Tahoma\", 7, 16309416))",
                                         L"IAudioEditor2Scale.SetOptionValue(0)", L"IAudioEditor2Scale.SetFormat(1)",
                                         L"IAudioEditor2Scale.SetVisible(false)"}));
    EXPECT_EQ(log.Count(L"IAudioEditor2.SetTypeView"), 1);
    EXPECT_EQ(LastCall(L"IAudioEditor2.SetTypeView"), L"IAudioEditor2.SetTypeView(1)");
    EXPECT_TRUE(form->FindAction(L"ActionHorizontalFormatSample")->Checked());
    EXPECT_FALSE(form->FindAction(L"ActionHorizontalFormatVisible")->Checked());
    EXPECT_TRUE(form->FindAction(L"ActionVerticalFormatNormalized")->Checked());
    EXPECT_TRUE(form->FindAction(L"ActionSpectralMode")->Checked());
    EXPECT_FALSE(chrome().CommandPanelLeft());
    EXPECT_FALSE(chrome().CommandPanelVisible());
    EXPECT_FALSE(form->FindAction(L"ActionShowCommandBar")->Checked());
}

// The first start writes valid defaults, then one key is replaced by a number that belongs to no
// format command. Creation must skip that axis without falling back to a default.
TEST_F(StartupTest, AFormatKeyOfNoCommandRunsNone) {
    Make();
    Free();
    WriteSettingInteger(L"Horizontal", L"Format", 5);
    log.Clear();
    Make();
    std::vector<std::wstring> x = log.TextsOf(L"ScaleX");
    // Only the time axis is searched, because the vertical key still holds its default and its
    // command still runs.
    EXPECT_TRUE(std::none_of(x.begin(), x.end(),
                             [](const std::wstring& s) { return s.find(L"SetFormat") != std::wstring::npos; }));
    EXPECT_EQ(LastCall(L"IAudioEditor2Scale.SetFormat"), L"IAudioEditor2Scale.SetFormat(3)");  // the amplitude axis
}

}  // namespace
