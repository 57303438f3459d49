// The bars the window builds from the command table, read through the bar
// manager: every link of every menu, toolbar and popup menu (its item, the
// item's kind, category, glyph and check button, the caption it shows, its
// group start and drop-down menu) against the layout as designed, line for
// line; and the table walked row by row: each command stands in each menu,
// toolbar, popup menu and Quick Edit group its row names, in the order of
// the places' positions, and nowhere else.
#include "tests/appshell/appshell_test_util.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"

namespace {

// Compares the window's live bars with two separate descriptions of them. One test turns the links
// into text through AddLines and LinkLine and matches them line by line with kDesignedLayout, once
// the two effect markers in it are replaced by the rows of kEffects. The other walks
// MainCommands(), finds the bar of each place through LinksOf, and then compares link counts so
// that a link no row accounts for shows up; it treats the Quick Edit groups the same way. Both
// call Make() before they read the bars. A deliberate change to a bar therefore has to agree with
// the command table and with the text here.
class BarLayoutTest : public MainWindowTest {
protected:
    // The links of a bar of the chrome: a menu of the menu bar, a toolbar
    // or a popup menu.
    TdxBarItemLinks* LinksOf(TMainBar bar) const {
        // One name is tried against three lookups in turn: the menus, the toolbars and the popup
        // menus. The first hit wins, so a name known to two of them resolves to the earlier kind.
        // A name that none of them knows gives nullptr, which the callers assert against before
        // using the result.
        const std::wstring name = MainBarName(bar);
        if (TdxBarItemLinks* menu = MenuLinks(name)) return menu;
        // The menu bar is itself a bar that Bar() finds under the name MainMenu, as the first test
        // does. It is excluded here because its links are the menus themselves, not the commands
        // of a place.
        if (TdxBar* toolbar = bars().Bar(name); toolbar && name != L"MainMenu") return toolbar->ItemLinks();
        if (TdxBarPopupMenu* popup = bars().PopupMenu(name)) return popup->ItemLinks();
        return nullptr;
    }
};

// The popup menus, as the chrome names them.
const wchar_t* const kPopups[] = {L"PopupMenu",
                                  L"dxRibbonPopupMenuSelect",
                                  L"dxRibbonPopupMenuEffect",
                                  L"dxRibbonPopupMenuInsertSilence",
                                  L"dxRibbonPopupMenuInsertFile",
                                  L"dxRibbonPopupMenuLeftBar",
                                  L"dxRibbonPopupMenuHS",
                                  L"dxRibbonPopupMenuVS"};

// One line per link: "-" for a group start, the caption it shows, the item's
// name, its kind (L large button, B button, R recent files), category and
// image index, " v" and the drop-down menu's name, " [check G down]".
std::wstring LinkLine(TdxBarManager* manager, TdxBarItemLink* link) {
    // Builds the text that is compared with the designed lines character for character, so a
    // change of spacing, order or suffix here needs the same change in kEffects and
    // kDesignedLayout.
    TdxBarItem* item = link->Item();
    // Both prefixes are two characters wide, which keeps captions aligned in the layout. The
    // caption is taken from the link and the name from the item, because one item can show
    // different captions in different bars: dxBarButtonNewFile reads "&New File" in the File menu
    // and "New" on the File toolbar.
    std::wstring line = (link->StoredBeginGroup() ? L"- " : L"  ") + link->Caption() + L" | " + item->Name() + L" ";
    // The large button has to be tested first. It is also a TdxBarButton, as the second test
    // relies on when it casts the items of all places to that type, so with the tests swapped a
    // large button would be written as B. Whatever is neither falls through to R, which in the
    // layout is the recent files item.
    if (dynamic_cast<TdxBarLargeButton*>(item)) line += L"L";
    else if (dynamic_cast<TdxBarButton*>(item)) line += L"B";
    else line += L"R";
    // The item holds its category as an index into the manager's list, and the name is written
    // instead, so the layout does not depend on the order in which categories were added.
    line += L" " + manager->Categories()->Strings(item->Category()) + L" " + std::to_wstring(item->ImageIndex());
    // This cast succeeds for large buttons too, so both kinds can carry the suffixes. The recent
    // files item gets none and its line ends at the image index.
    if (auto* button = dynamic_cast<TdxBarButton*>(item)) {
        // The drop-down part comes before the check part. The Effect button of the File toolbar,
        // for example, ends in "14 vdxRibbonPopupMenuEffect", with no space between the v and the
        // name.
        if (button->DropDownMenu()) line += L" v" + button->DropDownMenu()->Name();
        // The group index is written for check buttons alone, and 0 is written like any other
        // value. Waveform Mode gives " [check 1 down]" and Spectral Mode " [check 1]": same group,
        // with the first one pressed. The pressed state is thus part of the comparison and pins
        // what the window shows right after it is built.
        if (button->ButtonStyle() == bsChecked) {
            line += L" [check " + std::to_wstring(button->GroupIndex());
            if (button->Down()) line += L" down";
            line += L"]";
        }
    }
    return line;
}

// The effects, in the order of the three bars that list them all (the
// Effect menu, toolbar and popup menu), each with whether the toolbar
// starts a group at it.
const struct {
    // The line starts at the caption, without the two-character prefix of the designed lines. The
    // first test adds the prefix, since it differs between the bars that share these rows.
    const wchar_t* line;
    bool toolbarGroup;
} kEffects[] = {
    {L"Ech&o | dxBarButtonEcho B Effect 20", false},
    {L"Vibrato | dxBarButtonVibrato B Effect 21", false},
    {L"&Amplify | dxBarButtonAmplify B Effect 22", true},
    {L"Fade | dxBarButtonCrossFade B Effect 23", false},
    {L"&Fade In | dxBarButtonFadeIn B Effect 24", false},
    {L"&Fade Out | dxBarButtonFadeOut B Effect 25", false},
    {L"Co&mpressor | dxBarButtonDynamicRangeCompressor B Effect 26", false},
    {L"En&velope | dxBarButtonEnvelope B Effect 27", false},
    {L"&Normalize | dxBarButtonNormalize B Effect 28", false},
    {L"Chorus | dxBarButtonChorus B Effect 29", true},
    {L"Flanger | dxBarButtonFlanger B Effect 30", false},
    {L"Phaser | dxBarButtonPhaser B Effect 31", false},
    {L"&Reverb | dxBarButtonReverb B Effect 32", false},
    {L"S&peed Change | dxBarButtonSpeedChange B Effect 33", true},
    {L"&Pitch Change | dxBarButtonPitchChange B Effect 34", false},
    {L"Notch Filter | dxBarButtonNotchFilter B Effect 35", true},
    {L"Band Pass | dxBarButtonBandPass B Effect 36", false},
    {L"Low Pass | dxBarButtonLowPass B Effect 37", false},
    {L"&High Pass | dxBarButtonHighPass B Effect 38", false},
    {L"Low Shelf | dxBarButtonLowShelf B Effect 39", false},
    {L"High Shelf | dxBarButtonHighShelf B Effect 40", false},
    {L"Peak EQ | dxBarButtonPeakEQ B Effect 41", false},
    {L"&Mix Stereo | dxBarButtonMixStereo B Effect 42", true},
    {L"Invert | dxBarButtonInvert B Effect 43", false},
    {L"Re&verse | dxBarButtonReverse B Effect 44", false},
    {L"&Noise Reduction | dxBarButtonNoiseReduction B Effect 45", true},
    {L"Cassette Noise Reduction | dxBarButtonCassetteNoiseReduction B Effect 46", false},
    {L"Voice Breath Noise Reduction | dxBarButtonVoiceBreathNoiseReduction B Effect 47", false},
};

// In the layout below: the effects' links, and the same in the toolbar's groups.
const wchar_t kEffectLinks[] = L"(the effects)";
// Like kEffectLinks, this is a marker recognised by its address and not by its text. The layout
// has to name the array itself: a literal with the same wording would be taken for an ordinary
// designed line and fail the comparison.
const wchar_t kEffectToolbarLinks[] = L"(the effects in groups)";

// The bars as designed: each bar's name, then its links.
const wchar_t* const kDesignedLayout[] = {
    L"menu &File",
    L"  &New File | dxBarButtonNewFile L File 0",
    L"  New &Record | dxBarButtonRecord L File 1",
    L"- &Open | dxBarButtonOpenFile L File 2",
    L"  &Load CD | dxBarButtonLoadCD B File -1",
    L"- &Save File | dxBarButtonSaveFile L File 3",
    L"  Save File &As | dxBarButtonSaveAs L File 4",
    L"  Save Select &Region As... | dxBarButtonSaveSelect B File -1",
    L"- Burn Audio CD | dxBarButtonBurnCD B File -1",
    L"  Erase Disc | dxBarButtonEraseDisc B File -1",
    L"- &Resample | dxBarButtonConvertSampleRate B File -1",
    L"  Edit ID3 Tags | dxBarButtonEditID3 B File -1",
    L"- List of Recently Used Files | dxBarMRUFiles R File -1",
    L"- Close File | dxBarButtonCloseFile B File -1",
    L"  E&xit | dxBarButtonExit B File -1",
    L"menu &Edit",
    L"  &Undo | dxBarButtonUndo L Editing 5",
    L"  Redo | dxBarButtonRedo L Editing 6",
    L"- Cu&t | dxBarButtonCut L Editing 7",
    L"  &Copy | dxBarButtonCopy L Editing 8",
    L"- &Select All | dxBarButtonSelectAll B Editing -1",
    L"  Select To Start | dxBarButtonSelectToStart L Editing 15",
    L"  Select To End | dxBarButtonSelectToEnd L Editing 16",
    L"  Select Specified Time | dxBarButtonSelectSpecifiedTime L Editing 17",
    L"- &Delete | dxBarButtonDelete L Editing 12",
    L"  &Crop | dxBarButtonTrim L Editing 13",
    L"  &Mix File | dxBarButtonMixFile L Editing 11",
    L"  &Repeat | dxBarButtonRepeatLoop B Editing -1",
    L"- Paste Mi&x | dxBarButtonPasteMix L Editing 9",
    L"  Copy To &New | dxBarButtonCopyToNew L Editing 10",
    L"- Trim St&art | dxBarButtonTrimStart B Editing -1",
    L"  Trim En&d | dxBarButtonTrimEnd B Editing -1",
    L"- Silence S&el | dxBarButtonSilenceSelect B Editing -1",
    L"- Insert &File | dxBarButtonInsertFile B Editing -1 vdxRibbonPopupMenuInsertFile",
    L"  Insert Silen&ce | dxBarButtonInsertSilence B Editing -1 vdxRibbonPopupMenuInsertSilence",
    L"menu &Effect",
    kEffectLinks,
    L"menu &Transport",
    L"  New &Record | dxBarButtonRecord L File 1",
    L"- &Stop | dxBarButtonStop B Transport 50",
    L"  &Play | dxBarButtonPlay B Transport 48",
    L"  &Pause | dxBarButtonPause B Transport 49",
    L"  Play To End | dxBarButtonPlayToEnd B Transport 51",
    L"  L&oop Play | dxBarButtonLoopPlay B Transport 52",
    L"- &Go to Start | dxBarButtonStart B Transport -1",
    L"  Re&wind | dxBarButtonRewind B Transport -1",
    L"  &Fast Forword | dxBarButtonForword B Transport -1",
    L"  Go To &End | dxBarButtonEnd B Transport -1",
    L"menu &View",
    L"  Waveform Mode | dxBarButtonWaveformMode B View -1 [check 1 down]",
    L"  Spectral Mode | dxBarButtonSpectralMode B View -1 [check 1]",
    L"- Left Channel | dxBarButtonLeftChannel B View -1",
    L"  Right Channel | dxBarButtonRightChannel B View -1",
    L"  Both Channels | dxBarButtonBothChannels B View -1",
    L"- &Select | dxBarButtonSelect B View 17 vdxRibbonPopupMenuSelect",
    L"- &Zoom In | dxBarButtonZoomIn B View -1",
    L"  Zoom &Out | dxBarButtonZoomOut B View -1",
    L"- Zoom &Full | dxBarButtonZoomFull B View -1",
    L"  Zoom To &Selection | dxBarButtonZoomToSelection B View -1",
    L"- Zoom To Left | dxBarButtonZoomToLeft B View -1",
    L"  Zoom To Right | dxBarButtonZoomToRight B View -1",
    L"- Vertical Zoom In | dxBarButtonVerticalZoomIn B View -1",
    L"  Vertical Zoom Out | dxBarButtonVerticalZoomOut B View -1",
    L"menu &Noise Reduction",
    L"  &Noise Reduction | dxBarButtonNoiseReduction B Effect 45",
    L"- Cassette Noise Reduction | dxBarButtonCassetteNoiseReduction B Effect 46",
    L"  Voice Breath Noise Reduction | dxBarButtonVoiceBreathNoiseReduction B Effect 47",
    L"menu &Analyze",
    L"  &Frequency Analysis (FFT) | dxBarButtonFrequencyAnalysis B Tools -1",
    L"menu &Bookmark",
    L"  &Set Bookmark | dxBarButtonSetBookmark B Bookmark -1",
    L"  &Open Bookmark List | dxBarButtonOpenBookmarkList B Bookmark -1",
    L"- &Add Region | dxBarButtonAddRegion L Bookmark 18",
    L"  &Open Region List | dxBarButtonOpenRegionList B Bookmark -1",
    L"menu &Tools",
    L"  Batch Converter | dxBarButtonBatch B Tools -1",
    L"- Text To &Speech | dxBarButtonTextToSpeech B Tools -1",
    L"- Merge Audio Files | dxBarButtonMergeFiles B Tools -1",
    L"  WMA File Information | dxBarButtonWmaInformation B Tools -1",
    L"- Rip Audio CD | dxBarButtonRipCD B Tools -1",
    L"- Burn Audio CD | dxBarButtonBurnCD B File -1",
    L"  Erase Disc | dxBarButtonEraseDisc B File -1",
    L"menu &Options",
    L"  O&ptions | dxBarButtonOptions B Options -1",
    L"  &Windows Mixer | dxBarButtonWindowsMixer B Options -1",
    L"- Quick Bar | dxBarButtonQuickBar B Options -1 vdxRibbonPopupMenuLeftBar",
    L"- Horizontal Scale | dxBarButtonHorizontalScale B Options -1 vdxRibbonPopupMenuHS",
    L"  Vertical Scale | dxBarButtonVerticalScale B Options -1 vdxRibbonPopupMenuVS",
    L"- Welcome Window | dxBarButtonWelcomeWindow B Options -1",
    L"  &Keyboard Shortcuts | dxBarButtonKeyboard L Options 19",
    L"menu &Help",
    L"  &Contents | dxBarButtonHelp B Help -1",
    L"  Product Page | dxBarButtonProductPage B Help -1",
    L"- Version | dxBarButtonAbout B Help -1",
    L"- 1. Change audio source in Windows 7/8 | dxBarButtonFAQ1 B Help -1",
    L"  2. Record Quick Tour | dxBarButtonFAQ2 B Help -1",
    L"  3. Importing Audio Tracks from CDs | dxBarButtonFAQ3 B Help -1",
    L"  4. Basic Audio Editing | dxBarButtonFAQ4 B Help -1",
    L"  5. Connecting Your Stereo Equipment | dxBarButtonFAQ5 B Help -1",
    L"  6. Bookmarks and Regions | dxBarButtonFAQ6 B Help -1",
    L"toolbar File",
    L"  New | dxBarButtonNewFile L File 0",
    L"  &Record | dxBarButtonRecord L File 1",
    L"  Open | dxBarButtonOpenFile L File 2",
    L"  Save | dxBarButtonSaveFile L File 3",
    L"  Save As | dxBarButtonSaveAs L File 4",
    L"- Undo | dxBarButtonUndo L Editing 5",
    L"  Redo | dxBarButtonRedo L Editing 6",
    L"  Cut | dxBarButtonCut L Editing 7",
    L"  Copy | dxBarButtonCopy L Editing 8",
    L"  Paste Mix | dxBarButtonPasteMix L Editing 9",
    L"  P.New | dxBarButtonCopyToNew L Editing 10",
    L"  Mix | dxBarButtonMixFile L Editing 11",
    L"  Del | dxBarButtonDelete L Editing 12",
    L"  Trim | dxBarButtonTrim L Editing 13",
    L"- &Effect | dxBarButtonEffect L Toolbar 14 vdxRibbonPopupMenuEffect",
    L"- Sel St | dxBarButtonSelectToStart L Editing 15",
    L"  Sel Ed | dxBarButtonSelectToEnd L Editing 16",
    L"  Sel | dxBarButtonSelectSpecifiedTime L Editing 17",
    L"- Cues | dxBarButtonAddRegion L Bookmark 18",
    L"  Key | dxBarButtonKeyboard L Options 19",
    L"toolbar Effect",
    kEffectToolbarLinks,
    L"toolbar Transport",
    L"  &Play | dxBarButtonPlay B Transport 48",
    L"  &Pause | dxBarButtonPause B Transport 49",
    L"  &Stop | dxBarButtonStop B Transport 50",
    L"  Play To End | dxBarButtonPlayToEnd B Transport 51",
    L"  L&oop Play | dxBarButtonLoopPlay B Transport 52",
    L"popup PopupMenu",
    L"  &Undo | dxBarButtonUndo L Editing 5",
    L"- Cu&t | dxBarButtonCut L Editing 7",
    L"  &Copy | dxBarButtonCopy L Editing 8",
    L"  &Paste | dxBarButtonPaste B Toolbar -1",
    L"  &Delete | dxBarButtonDelete L Editing 12",
    L"- Select To Start | dxBarButtonSelectToStart L Editing 15",
    L"  Select To End | dxBarButtonSelectToEnd L Editing 16",
    L"  Select Specified Time | dxBarButtonSelectSpecifiedTime L Editing 17",
    L"  &Select All | dxBarButtonSelectAll B Editing -1",
    L"- &Crop | dxBarButtonTrim L Editing 13",
    L"  Trim St&art | dxBarButtonTrimStart B Editing -1",
    L"  Trim En&d | dxBarButtonTrimEnd B Editing -1",
    L"- Silence S&el | dxBarButtonSilenceSelect B Editing -1",
    L"  Save Select &Region As... | dxBarButtonSaveSelect B File -1",
    L"- Insert Silen&ce | dxBarButtonInsertSilence B Editing -1 vdxRibbonPopupMenuInsertSilence",
    L"  Insert &File | dxBarButtonInsertFile B Editing -1 vdxRibbonPopupMenuInsertFile",
    L"- &Effect | dxBarButtonEffectMenu B Toolbar -1 vdxRibbonPopupMenuEffect",
    L"- &Set Bookmark | dxBarButtonSetBookmark B Bookmark -1",
    L"  &Add Region | dxBarButtonAddRegion L Bookmark 18",
    L"popup dxRibbonPopupMenuSelect",
    L"  Select To Start | dxBarButtonSelectToStart L Editing 15",
    L"  Select To End | dxBarButtonSelectToEnd L Editing 16",
    L"  Select Specified Time | dxBarButtonSelectSpecifiedTime L Editing 17",
    L"  &Select All | dxBarButtonSelectAll B Editing -1",
    L"popup dxRibbonPopupMenuEffect",
    kEffectLinks,
    L"popup dxRibbonPopupMenuInsertSilence",
    L"  Begin | dxBarButtonInsertSilenceBegin B Toolbar -1",
    L"  Current | dxBarButtonInsertSilenceCurrent B Toolbar -1",
    L"  End | dxBarButtonInsertSilenceEnd B Toolbar -1",
    L"popup dxRibbonPopupMenuInsertFile",
    L"  Begin | dxBarButtonInsertFileBegin B Toolbar -1",
    L"  Current | dxBarButtonInsertFileCurrent B Toolbar -1",
    L"  End | dxBarButtonInsertFileEnd B Toolbar -1",
    L"popup dxRibbonPopupMenuLeftBar",
    L"  Show Command Bar | dxBarButtonShowCommandBar B Toolbar -1 [check 0 down]",
    L"- On the Left | dxBarButtonBarOntheLeft B Toolbar -1 [check 4 down]",
    L"  On the Right | dxBarButtonBarOntheRight B Toolbar -1 [check 4]",
    L"popup dxRibbonPopupMenuHS",
    L"  Decimcal (m:ss.dddd) | dxBarButtonHorizontalFormatDecimcal B Toolbar -1 [check 2 down]",
    L"  Sample | dxBarButtonHorizontalFormatSample B Toolbar -1 [check 2]",
    L"- Visible | dxBarButtonHorizontalFormatVisible B Toolbar -1 [check 0 down]",
    L"popup dxRibbonPopupMenuVS",
    L"  Sample Values | dxBarButtonVerticalFormatSample B Toolbar -1 [check 3]",
    L"  Normalized Values | dxBarButtonVerticalFormatNormalized B Toolbar -1 [check 3]",
    L"  Decibel Values | dxBarButtonVerticalFormatDecibel B Toolbar -1 [check 3 down]",
    L"- Visiable | dxBarButtonVerticalFormatVisiable B Toolbar -1 [check 0 down]",
};

// Appends the heading and then one line per link in link order. Nothing is cleared, so the order
// of the calls decides the order of the bars in the result and has to follow kDesignedLayout.
void AddLines(TdxBarManager* manager, const std::wstring& bar, TdxBarItemLinks* links, std::vector<std::wstring>& out) {
    out.push_back(bar);
    for (int i = 0; i < links->Count(); ++i) out.push_back(LinkLine(manager, links->GetItem(i)));
}

// Works on one flat list of lines for all bars, so the order of the bars, their headings and the
// links under them are all covered by a single comparison.
TEST_F(BarLayoutTest, EveryBarHoldsItsDesignedLinks) {
    Make();
    TdxBarManager* manager = bars().Manager();
    std::vector<std::wstring> lines;
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    // The menus are taken from the menu bar in the order they stand there, not from a list of
    // names, so a missing, extra or moved menu also shows as a difference. The heading uses the
    // live caption with its accelerator mark, as in "menu &File".
    for (int i = 0; i < menuBar->ItemLinks()->Count(); ++i) {
        auto* sub = dynamic_cast<TdxBarSubItem*>(menuBar->ItemLinks()->GetItem(i)->Item());
        // An assertion and not an expectation, because the next line dereferences the pointer. It
        // also demands that the menu bar holds nothing but sub-menus.
        ASSERT_NE(sub, nullptr);
        AddLines(manager, L"menu " + sub->Caption(), sub->ItemLinks(), lines);
    }
    // Toolbars and popup menus are fetched by name, in the order in which the layout lists them. A
    // bar added to the window takes part in this test once it is named here or in kPopups and has
    // its section in kDesignedLayout.
    for (const wchar_t* toolbar : {L"File", L"Effect", L"Transport"})
        AddLines(manager, std::wstring(L"toolbar ") + toolbar, bars().Bar(toolbar)->ItemLinks(), lines);
    for (const wchar_t* popup : kPopups)
        AddLines(manager, std::wstring(L"popup ") + popup, bars().PopupMenu(popup)->ItemLinks(), lines);
    std::vector<std::wstring> designed;
    for (const wchar_t* line : kDesignedLayout) {
        // Compares pointers, which is what tells the two markers from ordinary lines. The flag
        // also remembers which of the markers was met, as they differ in the group starts alone.
        const bool toolbar = line == kEffectToolbarLinks;
        if (line != kEffectLinks && !toolbar) {
            designed.push_back(line);
            continue;
        }
        // Each marker grows into the 28 rows of kEffects. For the toolbar the Amplify row becomes
        // "- &Amplify ...", while the Effect menu and its popup get "  &Amplify ..." because they
        // have no group starts.
        for (const auto& effect : kEffects)
            designed.push_back((toolbar && effect.toolbarGroup ? L"- " : L"  ") + std::wstring(effect.line));
    }
    // An expectation, so that a differing length does not hide which lines differ. The loop below
    // then stops at the shorter list and cannot run past either end.
    EXPECT_EQ(lines.size(), designed.size());
    // The number in a failure message counts from 0 in the expanded list, not in kDesignedLayout.
    // One missing or extra link shifts all lines after it, so the first mismatch reported is the
    // one to look at.
    for (std::size_t i = 0; i < std::min(lines.size(), designed.size()); ++i)
        EXPECT_EQ(UTF8Encode(lines[i]), UTF8Encode(designed[i])) << "line " << i;
}

// Proves both directions: the walk over the rows shows that each place has its link, and the
// counts afterwards show that no link is left over.
TEST_F(BarLayoutTest, EachCommandStandsInTheBarsAndPanelGroupsItsRowNamesAndNowhereElse) {
    Make();
    // Every bar a place can name, with the links no row places.
    std::map<TMainBar, int> others;
    // Relies on the enumerators from FileMenu to AmplitudeAxisPopup having consecutive values.
    // Entering a 0 for each puts even a bar without any place into the map, so the final pass
    // checks that such a bar is empty. A bar whose value lies outside this range is not counted
    // there.
    for (int b = static_cast<int>(TMainBar::FileMenu); b <= static_cast<int>(TMainBar::AmplitudeAxisPopup); ++b)
        others[static_cast<TMainBar>(b)] = 0;
    // A link added to a bar without a row in the command table has to be allowed for here, or the
    // count at the end fails.
    others[TMainBar::FileMenu] = 1;      // the recent files
    others[TMainBar::ContextPopup] = 1;  // the Effect sub-menu
    std::map<TMainBar, int> placed;
    for (const TMainCommand& c : MainCommands()) {
        SCOPED_TRACE(UTF8Encode(c.Name));
        for (const TCommandPlace& p : c.Places) {
            // Counts places, not commands, as one row can stand in several bars. The first use of
            // a bar starts from 0.
            ++placed[p.Bar];
            TdxBarItemLinks* links = LinksOf(p.Bar);
            ASSERT_NE(links, nullptr) << UTF8Encode(MainBarName(p.Bar));
            // Exactly one link of the bar shows the place's item ...
            const std::wstring item = p.Item ? p.Item : BarItemName(c);
            // The links are matched by item name. A place may name an item of its own, which then
            // takes precedence over the one derived from the row.
            std::vector<TdxBarItemLink*> found;
            for (int i = 0; i < links->Count(); ++i)
                if (links->GetItem(i)->Item()->Name() == item) found.push_back(links->GetItem(i));
            // Catches a missing link as well as a doubled one, and has to stop the test because
            // found[0] is read next. The final count depends on it too: with one link per place,
            // an equal total leaves no room for a stray.
            ASSERT_EQ(found.size(), 1u) << UTF8Encode(MainBarName(p.Bar) + L" " + item);
            TdxBarItemLink* link = found[0];
            // ... with its caption and group start, after every link of a
            // place of a lower position and before every one of a higher.
            EXPECT_EQ(link->Caption(), p.Caption ? p.Caption : c.Caption);
            // A group start belongs to the place and not to the command: Undo begins a group on
            // the File toolbar but not in the Edit menu.
            EXPECT_EQ(link->StoredBeginGroup(), p.Line);
            // Compares this place with all the others in the same bar, going through the whole
            // table again for each. Positions need not be consecutive, as it is their order that
            // counts.
            for (const TMainCommand& other : MainCommands())
                for (const TCommandPlace& q : other.Places) {
                    // Only the very same place is skipped, by address. A second place of the same
                    // row in this bar would still be compared.
                    if (q.Bar != p.Bar || &q == &p) continue;
                    const std::wstring otherItem = q.Item ? q.Item : BarItemName(other);
                    for (int i = 0; i < links->Count(); ++i) {
                        if (links->GetItem(i)->Item()->Name() != otherItem) continue;
                        // Both sides are truth values that have to agree: a place at position 1
                        // must stand before one at position 2, and the reverse when the roles are
                        // swapped. Two different items with equal positions fail, since each would
                        // have to come after the other, so positions within a bar have to be
                        // distinct.
                        EXPECT_EQ(i < link->Index(), q.Position < p.Position) << UTF8Encode(other.Name);
                    }
                }
            // A drop-down place opens its popup menu.
            auto* button = dynamic_cast<TdxBarButton*>(link->Item());
            // Items placed by a row have to be buttons, large ones included. The recent files item
            // is not one, which is why it is counted in others and has no place.
            ASSERT_NE(button, nullptr);
            // A place without a drop-down is not examined here. A menu attached to such a button
            // would show in the first test, where LinkLine writes its name.
            if (p.DropDown != TMainBar::None) {
                ASSERT_NE(button->DropDownMenu(), nullptr);
                EXPECT_EQ(button->DropDownMenu()->Name(), MainBarName(p.DropDown));
            }
            // Holds in both directions, so a plain command must not turn up as a check button
            // either. The group is compared for check buttons alone.
            EXPECT_EQ(button->ButtonStyle() == bsChecked, c.Check.Checks);
            if (c.Check.Checks) {
                EXPECT_EQ(button->GroupIndex(), c.Check.Group);
            }
        }
    }
    // Nowhere else: each bar holds the places of the rows and its own links
    // only.
    for (const auto& [bar, count] : others) {
        // This pass also reaches the bars that no row mentions, so their lookup is tested here for
        // the first time.
        TdxBarItemLinks* links = LinksOf(bar);
        ASSERT_NE(links, nullptr) << UTF8Encode(MainBarName(bar));
        // In the designed File menu there are 14 links, one of them the recent files, so the rows
        // have to account for 13 places. A higher count means a link that nobody declared.
        EXPECT_EQ(links->Count(), placed[bar] + count) << UTF8Encode(MainBarName(bar));
    }

    // The Quick Edit groups hold the items of the rows that name them, in
    // the order of their positions, bound to the rows' actions.
    TMainCommandPanel& panel = chrome().CommandPanel();
    // Adds up the links of all groups for the comparison with the panel's item count at the end.
    int quickItems = 0;
    for (TQuickGroup g : kQuickGroups) {
        SCOPED_TRACE(UTF8Encode(QuickGroupCaption(g)));
        // The position comes first in the pair so that the sort below orders by it; the name
        // decides only between equal positions.
        std::vector<std::pair<int, std::wstring>> expected;
        for (const TMainCommand& c : MainCommands())
            if (c.Quick.Group == g) expected.push_back({c.Quick.Position, c.Name});
        std::sort(expected.begin(), expected.end());
        TdxNavBarGroup* group = panel.QuickGroup(QuickGroupCaption(g));
        ASSERT_NE(group, nullptr);
        // Has to stop the test on a difference, because the loop uses the link index to read from
        // expected.
        ASSERT_EQ(group->LinkCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < group->LinkCount(); ++i) {
            // The binding is checked by name: the action behind the item carries the name of its
            // row. A missing action stops the test before it is dereferenced.
            TBasicAction* action = group->Link(i)->Item()->Action();
            ASSERT_NE(action, nullptr) << i;
            EXPECT_EQ(action->Name(), expected[static_cast<std::size_t>(i)].second) << i;
        }
        quickItems += group->LinkCount();
    }
    // The loop above looks only at groups listed in kQuickGroups, so this count is what reveals an
    // additional group in the panel.
    EXPECT_EQ(panel.Edit()->Groups()->Count(), static_cast<int>(std::size(kQuickGroups)));
    // Items and links are counted separately. An item that no group shows, or one item linked
    // twice, makes the two totals differ even when each group looks right by itself.
    EXPECT_EQ(panel.Edit()->Items()->Count(), quickItems);
}

}  // namespace
