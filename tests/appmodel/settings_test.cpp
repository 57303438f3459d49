// The settings block and its file: the key table (names, order, defaults)
// against the file written on first run, round trips of every kind of key,
// hand-edited values, the single-key writes and the window position.
#include "appmodel/globals.h"

#include "tests/appmodel/appmodel_test_util.h"

#include "platform/rtl/fileutils.h"
#include "platform/controls/forms.h"
#include "platform/rtl/inifiles.h"

#include <gtest/gtest.h>

#include <functional>

#include <windows.h>

namespace {

enum TKind { S, B, I, Y };  // string, boolean, integer, byte field

// The first-run test compares row i of this table with line i of the section, so a row's place
// matters as much as its texts. A new setting needs its row at the position where the program
// writes it.
struct TExpectedKey {
    const wchar_t* Name;
    TKind Kind;
    // Compared literally with what follows the equals sign, so booleans stand as 1 or 0 and
    // numbers in decimal. The two folder markers are replaced at run time, because those paths
    // depend on the machine and the run.
    const wchar_t* Default;  // as written on first run; "<...>" names a folder
};

// Section "SYSTEM" as the first run must write it, in this order.
const TExpectedKey ExpectedKeys[] = {
    {L"LastOpenDir", S, L"<MyMusic>"},
    {L"ShowStartDialog", B, L"1"},
    {L"ShowBottomBar", B, L"1"},
    {L"ShowStatusBar", B, L"0"},
    {L"TopTranportBar", B, L"0"},
    {L"TopZoomBar", B, L"1"},
    {L"BarQuickShowIndex", I, L"1"},
    {L"AccuEnabled", B, L"0"},
    {L"AccuAttackTime", I, L"100"},
    {L"AccuReleaseTime", I, L"300"},
    {L"AccuAttackLevel", I, L"-45"},
    {L"AccuReleaseLevel", I, L"-45"},
    {L"OP_PromptNewFile", B, L"1"},
    {L"OP_DefSample", I, L"44100"},
    {L"OP_DefChannel", I, L"2"},
    {L"OP_UseDefFolder", B, L"1"},
    {L"OP_WorkingFolder", S, L"<UserDataFolder>"},
    {L"OP_PlayAfterOpened", B, L"0"},
    {L"OP_PlayAfterEdit", B, L"0"},
    {L"OP_PlayAfterBookmark", B, L"0"},
    {L"OP_PlayAfterRegion", B, L"0"},
    {L"RegionFormLeft", I, L"0"},
    {L"RegionFormTop", I, L"0"},
    {L"RegionFormWidth", I, L"550"},
    {L"RegionFormHeight", I, L"200"},
    {L"BookmarkFormLeft", I, L"0"},
    {L"BookmarkFormTop", I, L"200"},
    {L"BookmarkFormWidth", I, L"550"},
    {L"BookmarkFormHeight", I, L"200"},
    {L"ExportFolder", S, L"<MyMusic>"},
    {L"ExportFormat", I, L"0"},
    {L"FreAnalysisFormLeft", I, L"0"},
    {L"FreAnalysisFormTop", I, L"0"},
    {L"FreAnalysisFormWidth", I, L"550"},
    {L"FreAnalysisFormHeight", I, L"300"},
    {L"BatchFileFormatUseTheSame", B, L"1"},
    {L"BatchFileFormatIndex", I, L"1"},
    {L"BatchFileSaveFolderUseTheSame", B, L"1"},
    {L"BatchFileSaveFolderpath", S, L"<MyMusic>"},
    {L"PreviewOperationTypes", I, L"-1"},
    {L"DefNewFileSampleRate", B, L"3"},
    {L"DefNewFileChannels", B, L"0"},
    {L"SelectePartPercent", I, L"100"},
    {L"AudioInBufferPercent", I, L"100"},
    {L"IncreaseSelection", B, L"1"},
    {L"InsertSilenceTime", I, L"100"},
    {L"DefAmplify", I, L"25"},
    {L"DefNormalize", I, L"100"},
    {L"DefCompressorThreshold", I, L"-10"},
    {L"DefCompressorRate", I, L"50"},
    {L"DefHighPass", I, L"200"},
    {L"EqualizerBuf1", I, L"0"},
    {L"EqualizerBuf2", I, L"0"},
    {L"EqualizerBuf3", I, L"0"},
    {L"EqualizerBuf4", I, L"0"},
    {L"EqualizerBuf5", I, L"0"},
    {L"EqualizerBuf6", I, L"0"},
    {L"EqualizerBuf7", I, L"0"},
    {L"EqualizerBuf8", I, L"0"},
    {L"EqualizerBuf9", I, L"0"},
    {L"EqualizerBuf10", I, L"0"},
    {L"EqualizerBuf11", I, L"0"},
    {L"EqualizerBuf12", I, L"0"},
    {L"DefEchoDelayTime", I, L"200"},
    {L"DefEchoMixDepth", I, L"70"},
    {L"DefEchoFeedbackGain", I, L"40"},
    {L"DefReverbDelayTime", I, L"30"},
    {L"DefReverbMixDepth", I, L"60"},
    {L"DefReverbFeedbackGain", I, L"60"},
    {L"DefReverbGain", I, L"30"},
    {L"DefReverbFrequency", I, L"11025"},
    {L"DefReverbTaps", I, L"8"},
    {L"DefFadeInt", I, L"50"},
    {L"DefFadeFin", I, L"50"},
    {L"DefMixChanLL", I, L"50"},
    {L"DefMixChanLR", I, L"50"},
    {L"DefMixChanRL", I, L"50"},
    {L"DefMixChanRR", I, L"50"},
    {L"DefNoiseReductionThreshold", I, L"-13"},
    {L"DefNoiseReductionRate", I, L"99"},
    {L"DefNoiseReductionRMSTime", I, L"55"},
    {L"DefSpeedChange", I, L"100"},
    {L"DefPitchChange", I, L"100"},
    {L"DefPhaserDelayTime", I, L"300"},
    {L"DefPhaserMixDepth", I, L"30"},
    {L"DefPhaserFeedbackGain", I, L"45"},
    {L"DefFlangerDelayRate", I, L"14"},
    {L"DefFlangerMixDepth", I, L"50"},
    {L"DefFlangerFeedbackGain", I, L"30"},
    {L"DefFlangerSweepDepth", I, L"99"},
    {L"DefFlangerSweepRate", I, L"18"},
    {L"DefFlangerSweepPhase", I, L"40"},
    {L"DefChorusDelayRate", I, L"10"},
    {L"DefChorusMixDepth", I, L"20"},
    {L"DefChorusFeedbackGain", I, L"60"},
    {L"DefChorusSweepDepth", I, L"0"},
    {L"DefChorusSweepRate", I, L"0"},
    {L"DefChorusSweepPhase", I, L"90"},
    {L"OutputWAVType", B, L"0"},
    {L"OutputWAVPersets", B, L"1"},
    {L"OutputWAVSampleType", B, L"7"},
    {L"OutputWAVBitesPerSample", B, L"1"},
    {L"OutputWAVMode", B, L"0"},
    {L"OutputMP3Type", B, L"0"},
    {L"OutputMP3Presets", B, L"8"},
    {L"OutputMP3Mode", B, L"0"},
    {L"OutputMP3CBR", B, L"1"},
    {L"OutputMP3CBRBitRate", B, L"10"},
    {L"OutputMP3VBRBitRateMin", B, L"8"},
    {L"OutputMP3VBRBitRateMax", B, L"12"},
    {L"OutputMP3QualityLevel", B, L"1"},
    {L"OutputMP3QualityLevelValue", I, L"2"},
    {L"OutputMP3ABRBitRate", B, L"10"},
    {L"OutputMP3WriteXING", B, L"1"},
    {L"OutputMP3Checksum", B, L"0"},
    {L"OutputOGGType", B, L"0"},
    {L"OutputOGGPresets", B, L"4"},
    {L"OutputOGGMode", B, L"0"},
    {L"OutputOGGABR", B, L"0"},
    {L"OutputOGGABRBitRate", B, L"4"},
    {L"OutputOGGQualityValue", I, L"60"},
    {L"OutputWMAPresets", B, L"5"},
    {L"CddbServer", S, L"gnudb.gnudb.org"},
    {L"CddbEmail", S, L"vosslane@example.com"},
};

// Adds nothing to the shared fixture; the name of its own gives these tests a suite. They use the
// inherited folder as the place where the settings file lies.
class SettingsTest : public AppModelFolderTest {};

// LoadSettings does double duty: without a file it returns false and leaves a freshly written one
// behind, and that file is what the rest of this test examines, first its name, then its bytes,
// then its lines.
TEST_F(SettingsTest, FirstRunWritesEveryKeyInOrderWithItsDefault) {
    SetDefaultSettings();
    // Shows that setting the defaults touches memory only. If a file were already there, the next
    // call would load it and no first run would take place.
    ASSERT_FALSE(FileExists(SettingsFileName()));
    EXPECT_FALSE(LoadSettings());
    ASSERT_TRUE(FileExists(SettingsFileName()));
    // Ties the name the program uses to the literal one under which other tests here place their
    // own file or folder.
    EXPECT_EQ(SettingsFileName(), folder + L"system201202.dat");

    const std::string bytes = ReadFileBytes(SettingsFileName());
    ASSERT_GE(bytes.size(), 2u);
    // The length is passed explicitly, so the string holds exactly these two bytes: U+FEFF stored
    // with its low byte first.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << "UTF-16LE with a byte-order mark";

    const auto lines = SectionLines(ReadUtf16Lines(SettingsFileName()), L"SYSTEM");
    // An ASSERT, because the loop below indexes ExpectedKeys by line number; with more lines than
    // rows it would read past the table.
    ASSERT_EQ(lines.size(), std::size(ExpectedKeys));
    const std::wstring myMusic = ShellFolderPath(L"My Music");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TExpectedKey& key = ExpectedKeys[i];
        // Copied into a std::wstring so that the marker comparisons below look at the characters
        // and not at pointers.
        std::wstring value = key.Default;
        if (value == L"<MyMusic>") value = myMusic;
        // Taken from the program's own global, so this row checks that the key follows that
        // folder, whatever the folder is in this run.
        if (value == L"<UserDataFolder>") value = TGlobalVars::UserDataFolder;
        // Name and value are compared as one string, so two swapped keys fail at both of their
        // places. The message counts keys from 1.
        EXPECT_EQ(lines[i], std::wstring(key.Name) + L"=" + value) << "key " << i + 1;
    }
}

// None of these fields has a row in ExpectedKeys, so the first-run file cannot reveal a changed
// default. They are read straight from memory and no file is involved.
TEST_F(SettingsTest, DefaultsOfTheUnkeyedFields) {
    SetDefaultSettings();
    // The duration is held as a fraction of a day: 30 seconds are 30 / 86400, about 0.000347.
    // Multiplying by the seconds in a day brings it back to 30, give or take floating-point
    // rounding.
    EXPECT_DOUBLE_EQ(TGlobalVars::RecordingDuration * 86400.0, 30.0);
    EXPECT_TRUE(TGlobalVars::CommandBarVisible);
    EXPECT_TRUE(TGlobalVars::CommandBarLeft);
    // The pairs copy the values when the array is built, so it has to come after
    // SetDefaultSettings. The names serve only the failure message.
    const std::pair<const char*, int> filters[] = {
        {"NotchFrequency", TGlobalVars::NotchFrequency},         {"NotchSteepness", TGlobalVars::NotchSteepness},
        {"BandPassFrequency", TGlobalVars::BandPassFrequency},   {"BandPassSteepness", TGlobalVars::BandPassSteepness},
        {"LowPassFrequency", TGlobalVars::LowPassFrequency},     {"LowPassSteepness", TGlobalVars::LowPassSteepness},
        {"LowShelfFrequency", TGlobalVars::LowShelfFrequency},   {"LowShelfSteepness", TGlobalVars::LowShelfSteepness},
        {"LowShelfGain", TGlobalVars::LowShelfGain},             {"HighShelfFrequency", TGlobalVars::HighShelfFrequency},
        {"HighShelfSteepness", TGlobalVars::HighShelfSteepness}, {"HighShelfGain", TGlobalVars::HighShelfGain},
        {"PeakEQFrequency", TGlobalVars::PeakEQFrequency},       {"PeakEQSteepness", TGlobalVars::PeakEQSteepness},
        {"PeakEQGain", TGlobalVars::PeakEQGain},                 {"VibratoSweepDepth", TGlobalVars::VibratoSweepDepth},
        {"VibratoSweepRate", TGlobalVars::VibratoSweepRate},     {"VibratoSweepPhase", TGlobalVars::VibratoSweepPhase},
    };
    // Runs parallel to filters by index: entry 8 is LowShelfGain and its number here is -10. The
    // loop is bounded by filters, so a field added there needs its number at the same place here,
    // or the loop reads past this array.
    const int expected[] = {10000, 50, 10000, 50, 10000, 50, 10000, 50, -10, 10000, 50, -10, 10000, 50, -10, 40, 15, 95};
    for (std::size_t i = 0; i < std::size(filters); ++i) EXPECT_EQ(filters[i].second, expected[i]) << filters[i].first;
}

// The first load creates the file, the changed fields are saved over it, the defaults wipe the
// memory, and the second load has to bring the changes back from disk.
TEST_F(SettingsTest, EveryKindOfKeyRoundTrips) {
    SetDefaultSettings();
    ASSERT_FALSE(LoadSettings());
    TGlobalVars::LastOpenDir = L"D:\\Musik\\\u00c4rger \u65e5\u672c";  // a path no 8-bit code page holds
    // Each value set in this block differs from the field's default, so a key that was not saved
    // or not read back shows up as a failure.
    TGlobalVars::ShowStartDialog = false;
    TGlobalVars::ShowStatusBar = true;
    TGlobalVars::AccuAttackLevel = -60;
    // The largest signed 32-bit number; all ten digits have to survive the way through text.
    TGlobalVars::DefReverbFrequency = 2147483647;
    TGlobalVars::DefNewFileSampleRate = 11;
    // The top of a byte field's range. One more would wrap to 0, as the hand-edited 300 in a later
    // test wraps to 44.
    TGlobalVars::OutputWMAPresets = 255;
    TGlobalVars::OutputMP3Checksum = true;
    // An empty text is a value of its own: it must come back empty and not as the default folder.
    // Number keys differ here, since an empty one falls back to its default.
    TGlobalVars::BatchFileSaveFolderpath = L"";
    TGlobalVars::CddbServer = L"cddb.example.org:8880";
    SaveSettings();

    // Without this reset the checks below would pass on the values still in memory, even if the
    // load read nothing.
    SetDefaultSettings();
    // True this time, because a file was there to read.
    EXPECT_TRUE(LoadSettings());
    EXPECT_EQ(TGlobalVars::LastOpenDir, L"D:\\Musik\\\u00c4rger \u65e5\u672c");
    EXPECT_FALSE(TGlobalVars::ShowStartDialog);
    EXPECT_TRUE(TGlobalVars::ShowStatusBar);
    EXPECT_EQ(TGlobalVars::AccuAttackLevel, -60);
    EXPECT_EQ(TGlobalVars::DefReverbFrequency, 2147483647);
    EXPECT_EQ(TGlobalVars::DefNewFileSampleRate, 11);
    EXPECT_EQ(TGlobalVars::OutputWMAPresets, 255);
    EXPECT_TRUE(TGlobalVars::OutputMP3Checksum);
    EXPECT_EQ(TGlobalVars::BatchFileSaveFolderpath, L"");
    EXPECT_EQ(TGlobalVars::CddbServer, L"cddb.example.org:8880");
    // Untouched keys come back as their defaults.
    EXPECT_EQ(TGlobalVars::DefAmplify, 25);
    EXPECT_EQ(TGlobalVars::OutputOGGQualityValue, 60);
}

// A hand-edited file: each key's text and what the field holds after
// loading over the defaults.
struct THandEdit {
    // The whole line as it goes into the file, or null for a case whose key is left out of it.
    const wchar_t* Line;
    // A short description of the case for the failure message, not the name of a settings field.
    const char* Field;
    // Called after the load, so it sees the loaded value and not the one from when the table was
    // built. The common result type takes booleans (as 0 or 1), bytes and integers alike.
    std::function<long long()> Value;
    long long Expected;
};

// Numbers are accepted in decimal or hexadecimal, so 0x20 replaces the default 25 with 32. Byte
// fields keep only the low eight bits: 300 - 256 = 44, and -1 becomes 255. Text that is no number,
// an empty value and one beyond 32 bits leave the default. The word "yes" is tried on a field that
// defaults to 1 and on one that defaults to 0, and both stay as they were, so it counts neither as
// true nor as false.
TEST_F(SettingsTest, HandEditedValuesReadAsNumbersOrKeepTheirDefaults) {
    const THandEdit cases[] = {
        {L"DefNewFileSampleRate=300", "byte wraps", [] { return TGlobalVars::DefNewFileSampleRate; }, 44},
        {L"OutputWAVMode=-1", "byte wraps", [] { return TGlobalVars::OutputWAVMode; }, 255},
        {L"OP_DefSample=$AC44", "hexadecimal $", [] { return TGlobalVars::OP_DefSample; }, 44100},
        {L"DefAmplify=0x20", "hexadecimal 0x", [] { return TGlobalVars::DefAmplify; }, 32},
        {L"AccuAttackTime=abc", "not a number", [] { return TGlobalVars::AccuAttackTime; }, 100},
        {L"DefEchoMixDepth=", "empty", [] { return TGlobalVars::DefEchoMixDepth; }, 70},
        {L"DefPitchChange=99999999999", "too large", [] { return TGlobalVars::DefPitchChange; }, 100},
        {L"ShowStartDialog=2", "boolean 2", [] { return TGlobalVars::ShowStartDialog; }, 1},
        {L"ShowBottomBar=yes", "boolean text", [] { return TGlobalVars::ShowBottomBar; }, 1},
        {L"OP_PlayAfterEdit=yes", "boolean text", [] { return TGlobalVars::OP_PlayAfterEdit; }, 0},
        {L"OutputMP3CBR=0", "boolean 0", [] { return TGlobalVars::OutputMP3CBR; }, 0},
        {L"OutputOGGABR=$1", "boolean hex", [] { return TGlobalVars::OutputOGGABR; }, 1},
        // Keys the file lacks keep their defaults.
        {nullptr, "missing", [] { return TGlobalVars::DefChorusSweepPhase; }, 90},
        {nullptr, "missing", [] { return TGlobalVars::OutputMP3Presets; }, 8},
    };
    std::wstring text = L"[system]\r\n";  // section names ignore case
    // Cases with a null line add nothing, which makes their keys truly absent from the file.
    for (const THandEdit& c : cases)
        if (c.Line) text += std::wstring(c.Line) + L"\r\n";
    // Has to be in place before the load, which would otherwise take the first-run path and return
    // false.
    WriteUtf16File(folder + L"system201202.dat", text);

    // Gives the load a known state to work on, so that a field whose key is missing or unreadable
    // can be checked against its default.
    SetDefaultSettings();
    EXPECT_TRUE(LoadSettings());
    // The line is narrowed one character at a time for the message, which is enough because the
    // lines in the table are plain ASCII.
    for (const THandEdit& c : cases)
        EXPECT_EQ(c.Value(), c.Expected) << (c.Line ? std::string(c.Line, c.Line + wcslen(c.Line)) : "") << " ("
                                         << c.Field << ")";

    // The next save writes every key again, in order.
    SaveSettings();
    const auto lines = SectionLines(ReadUtf16Lines(SettingsFileName()), L"SYSTEM");
    // The hand-edited file held twelve keys. A count equal to the table's means the save added the
    // missing ones and did not write the existing ones a second time.
    EXPECT_EQ(lines.size(), std::size(ExpectedKeys));
}

// Each value is read back with a fallback that differs from what was written, so the right answer
// can only come from the stored key. No SaveSettings lies between the writes and the first reads.
TEST_F(SettingsTest, SingleKeysAreWrittenAtOnce) {
    SetDefaultSettings();
    // Creates the file with the full key table first; the count near the end builds on that.
    ASSERT_FALSE(LoadSettings());
    WriteSettingInteger(L"Horizontal", L"Format", 1);
    WriteSettingBool(L"System", L"ShowCommandBar", false);
    WriteSettingBool(L"System", L"CommandBarOnTheLeft", true);
    EXPECT_EQ(ReadSettingInteger(L"Horizontal", L"Format", 2), 1);
    // Nothing was written to this section, so the fallback comes back. The same key name under
    // "Horizontal" must not answer for it.
    EXPECT_EQ(ReadSettingInteger(L"Vertical", L"Format", 3), 3);
    EXPECT_FALSE(ReadSettingBool(L"System", L"ShowCommandBar", true));
    EXPECT_TRUE(ReadSettingBool(L"System", L"CommandBarOnTheLeft", false));

    // "System" and "SYSTEM" are one section: the view keys sit beside the
    // key table and survive a full save.
    SaveSettings();
    const auto lines = SectionLines(ReadUtf16Lines(SettingsFileName()), L"SYSTEM");
    // The two extra lines are ShowCommandBar and CommandBarOnTheLeft. Format lies in a section of
    // its own and does not count here.
    EXPECT_EQ(lines.size(), std::size(ExpectedKeys) + 2);
    EXPECT_FALSE(ReadSettingBool(L"System", L"ShowCommandBar", true));
    // A full save must also leave sections alone that the key table knows nothing about.
    EXPECT_EQ(ReadSettingInteger(L"Horizontal", L"Format", 2), 1);
}

// A write that fails has to surface as an exception; callers get no return value that would tell
// them the setting was lost.
TEST_F(SettingsTest, ARefusedWriteRaises) {
    // A folder where the file should be: the system refuses every write.
    ASSERT_TRUE(CreateDir(folder + L"system201202.dat"));
    SetDefaultSettings();
    // With no settings file to read, the load goes on to write one, and that refused write is what
    // raises.
    EXPECT_THROW(LoadSettings(), EIniFileException);
    EXPECT_THROW(WriteSettingInteger(L"WaveMode", L"Mode", 2), EIniFileException);
    // Reached even when a check above fails, because EXPECT_THROW does not end the test.
    RemoveDir(folder + L"system201202.dat");
}

// --- Window position ----------------------------------------------------------

class FormPositionTest : public AppModelFolderTest {
protected:
    void SetUp() override {
        // Runs first because iniName is built from the folder that belongs to the base fixture.
        AppModelFolderTest::SetUp();
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(10, 20, 300, 200);
        iniName = folder + L"position.ini";
    }
    // Undoes SetUp in reverse: the form goes before the base fixture is torn down.
    void TearDown() override {
        form->Free();
        AppModelFolderTest::TearDown();
    }
    // Writes the file anew with just this one section, so keys from an earlier case cannot supply
    // what a later case leaves out on purpose.
    void WriteKeys(const std::wstring& keys) { WriteUtf16File(iniName, L"[FormPos]\r\n" + keys); }
    TForm* form = nullptr;
    std::wstring iniName;
};

// Size is limited to the screen, and the position is then moved so that the whole form fits. With
// x = sw - 100 and a width of 500 the left edge goes back to sw - 500; a width of 2 * sw shrinks
// to sw, which forces x = 3 to 0.
TEST_F(FormPositionTest, BoundsAreClippedToTheScreen) {
    // Taken from the real screen so that the clipped cases hold at different resolutions. The
    // fixed cases still need room for an edge at 650 across and 450 down.
    const int sw = Screen->Width(), sh = Screen->Height();
    struct TCase {
        std::wstring Keys;
        TRect Expected;  // left, top, right, bottom
        const char* What;
    };
    // Expected holds edges, not sizes: x=40 with a width of 500 ends at 540. Width -3 and height 0
    // are not usable sizes, so the form's 300 by 200 stay and the edges are 5 + 300 = 305 and 6 +
    // 200 = 206.
    const TCase cases[] = {
        {L"x=40\r\ny=50\r\nwidth=500\r\nheight=400\r\n", {40, 50, 540, 450}, "inside the screen"},
        {L"x=-50\r\ny=-7\r\nwidth=500\r\nheight=400\r\n", {0, 0, 500, 400}, "negative position"},
        {L"x=" + std::to_wstring(sw - 100) + L"\r\ny=5\r\nwidth=500\r\nheight=400\r\n",
         {sw - 500, 5, sw, 405}, "past the right edge"},
        {L"x=3\r\ny=4\r\nwidth=" + std::to_wstring(sw * 2) + L"\r\nheight=" + std::to_wstring(sh * 3) + L"\r\n",
         {0, 0, sw, sh}, "larger than the screen"},
        {L"width=640\r\n", {10, 20, 650, 220}, "missing keys keep the form's"},
        {L"x=2147483000\r\nwidth=100\r\nheight=100\r\n", {sw - 100, 20, sw, 120}, "far off"},
        {L"x=5\r\ny=6\r\nwidth=-3\r\nheight=0\r\n", {5, 6, 305, 206}, "no size keeps the form's"},
    };
    for (const TCase& c : cases) {
        // State and bounds are reset for each case, because missing keys keep what the form has
        // and the previous case would otherwise show through.
        form->SetWindowState(wsNormal);
        form->SetBounds(10, 20, 300, 200);
        WriteKeys(c.Keys);
        LoadFormPosition(L"FormPos", form, iniName);
        EXPECT_EQ(Box(form->BoundsRect()), Box(c.Expected)) << c.What;
        // No case has a "maximized" key, and its absence must leave the window normal.
        EXPECT_EQ(form->WindowState(), wsNormal) << c.What;
    }
}

TEST_F(FormPositionTest, MaximizedIsRestoredAndBlankFileNameMeansTheSettingsFile) {
    SetDefaultSettings();
    ASSERT_FALSE(LoadSettings());
    form->SetBounds(30, 40, 320, 240);
    // A name made of blanks counts as no name, like the empty one passed to LoadFormPosition
    // below; both lead to the settings file.
    SaveFormPosition(L"FormPos", form, L"  ");
    const auto lines = SectionLines(ReadUtf16Lines(SettingsFileName()), L"FormPos");
    // The whole section is compared, so the order is fixed too: height comes before width.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"x=30", L"y=40", L"height=240", L"width=320", L"maximized=0"}));

    // Changes this one key on disk and leaves the saved bounds beside it as they were.
    WriteSettingBool(L"FormPos", L"maximized", true);
    // Moves the form away from the saved place, so the bounds checked at the end can only come
    // from the file.
    form->SetBounds(0, 0, 100, 100);
    LoadFormPosition(L"FormPos", form, L"");
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // Leaving the maximized state reveals the normal bounds underneath. They must be the loaded
    // ones: 30 + 320 = 350 and 40 + 240 = 280.
    form->SetWindowState(wsNormal);
    EXPECT_EQ(Box(form->BoundsRect()), Box(TRect{30, 40, 350, 280}));
}

}  // namespace
