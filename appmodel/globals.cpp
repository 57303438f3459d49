/*
 * Moves the application's settings between the static fields of TGlobalVars and an ini file, and
 * stores window positions in that file or in a named one. One table ties each key of section
 * "SYSTEM" to its field and default, and setting defaults, loading and saving are loops over that
 * table, so a new setting needs just one new row. The defaults must be set before loading, because
 * loading takes each field's present value as the fallback for a missing key. UserDataFolder must
 * be known even earlier, because one default copies it.
 */
#include "appmodel/globals.h"

#include "platform/rtl/fileutils.h"
#include "platform/controls/forms.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

#include "appmodel/funcs.h"

#include <algorithm>
#include <iterator>
#include <variant>

namespace {

// The table's keys live in this one section; window positions and the single-value functions use
// the section their caller names.
const wchar_t* const SystemSection = L"SYSTEM";

// Where a text key's default comes from: a folder, or the key's own text.
enum class TStringDefault { MyMusic, UserDataFolder, Text };

// One key of section "SYSTEM": its name, the field that holds it (the
// field's type is the key's kind) and its default.
struct TSettingKey {
    using Field = std::variant<std::wstring*, bool*, std::int32_t*, std::uint8_t*>;
    // For a text whose default is one of the folders. The folder is only named here and looked up
    // in SetDefaultSettings, since it is not known yet when the table is built.
    TSettingKey(const wchar_t* name, std::wstring* field, TStringDefault d) : Name(name), Target(field), TextDefault(d) {}
    // For a text with a fixed default. Only the pointer is kept, so the text must outlive the
    // table, as a string literal does.
    TSettingKey(const wchar_t* name, std::wstring* field, const wchar_t* text)
        : Name(name), Target(field), TextDefault(TStringDefault::Text), Text(text) {}
    // A bool default is kept as 1 or 0 in the same int field that the number kinds use, and is
    // turned back by a comparison with 0.
    TSettingKey(const wchar_t* name, bool* field, bool d) : Name(name), Target(field), Default(d ? 1 : 0) {}
    TSettingKey(const wchar_t* name, std::int32_t* field, int d) : Name(name), Target(field), Default(d) {}
    // The default is an int here and is narrowed to a byte when it is applied, so it must lie
    // between 0 and 255.
    TSettingKey(const wchar_t* name, std::uint8_t* field, int d) : Name(name), Target(field), Default(d) {}
    // This is the key exactly as it stands in the file, odd spellings included. Changing it makes
    // the values stored under the old name read as missing.
    const wchar_t* Name;
    // The pointer's type decides how the key is read and written. It points at a static field, so
    // it stays valid for the whole run, and the loops change that field although the table itself
    // is const.
    Field Target;
    // Used by the bool and number kinds alone; text keys take their default from TextDefault and
    // Text.
    int Default = 0;
    TStringDefault TextDefault = TStringDefault::MyMusic;
    // Read only when TextDefault is TStringDefault::Text.
    const wchar_t* Text = L"";
};

// The key table, in the order the file is read and written.
const TSettingKey SettingKeys[] = {
    {L"LastOpenDir", &TGlobalVars::LastOpenDir, TStringDefault::MyMusic},
    {L"ShowStartDialog", &TGlobalVars::ShowStartDialog, true},
    {L"ShowBottomBar", &TGlobalVars::ShowBottomBar, true},
    {L"ShowStatusBar", &TGlobalVars::ShowStatusBar, false},
    {L"TopTranportBar", &TGlobalVars::TopTranportBar, false},
    {L"TopZoomBar", &TGlobalVars::TopZoomBar, true},
    {L"BarQuickShowIndex", &TGlobalVars::BarQuickShowIndex, 1},
    {L"AccuEnabled", &TGlobalVars::AccuEnabled, false},
    {L"AccuAttackTime", &TGlobalVars::AccuAttackTime, 100},
    {L"AccuReleaseTime", &TGlobalVars::AccuReleaseTime, 300},
    {L"AccuAttackLevel", &TGlobalVars::AccuAttackLevel, -45},
    {L"AccuReleaseLevel", &TGlobalVars::AccuReleaseLevel, -45},
    {L"OP_PromptNewFile", &TGlobalVars::OP_PromptNewFile, true},
    {L"OP_DefSample", &TGlobalVars::OP_DefSample, 44100},
    {L"OP_DefChannel", &TGlobalVars::OP_DefChannel, 2},
    {L"OP_UseDefFolder", &TGlobalVars::OP_UseDefFolder, true},
    {L"OP_WorkingFolder", &TGlobalVars::OP_WorkingFolder, TStringDefault::UserDataFolder},
    {L"OP_PlayAfterOpened", &TGlobalVars::OP_PlayAfterOpened, false},
    {L"OP_PlayAfterEdit", &TGlobalVars::OP_PlayAfterEdit, false},
    {L"OP_PlayAfterBookmark", &TGlobalVars::OP_PlayAfterBookmark, false},
    {L"OP_PlayAfterRegion", &TGlobalVars::OP_PlayAfterRegion, false},
    {L"RegionFormLeft", &TGlobalVars::RegionFormLeft, 0},
    {L"RegionFormTop", &TGlobalVars::RegionFormTop, 0},
    {L"RegionFormWidth", &TGlobalVars::RegionFormWidth, 550},
    {L"RegionFormHeight", &TGlobalVars::RegionFormHeight, 200},
    {L"BookmarkFormLeft", &TGlobalVars::BookmarkFormLeft, 0},
    {L"BookmarkFormTop", &TGlobalVars::BookmarkFormTop, 200},
    {L"BookmarkFormWidth", &TGlobalVars::BookmarkFormWidth, 550},
    {L"BookmarkFormHeight", &TGlobalVars::BookmarkFormHeight, 200},
    {L"ExportFolder", &TGlobalVars::ExportFolder, TStringDefault::MyMusic},
    {L"ExportFormat", &TGlobalVars::ExportFormat, 0},
    {L"FreAnalysisFormLeft", &TGlobalVars::FreAnalysisFormLeft, 0},
    {L"FreAnalysisFormTop", &TGlobalVars::FreAnalysisFormTop, 0},
    {L"FreAnalysisFormWidth", &TGlobalVars::FreAnalysisFormWidth, 550},
    {L"FreAnalysisFormHeight", &TGlobalVars::FreAnalysisFormHeight, 300},
    {L"BatchFileFormatUseTheSame", &TGlobalVars::BatchFileFormatUseTheSame, true},
    {L"BatchFileFormatIndex", &TGlobalVars::BatchFileFormatIndex, 1},
    {L"BatchFileSaveFolderUseTheSame", &TGlobalVars::BatchFileSaveFolderUseTheSame, true},
    {L"BatchFileSaveFolderpath", &TGlobalVars::BatchFileSaveFolderpath, TStringDefault::MyMusic},
    {L"PreviewOperationTypes", &TGlobalVars::PreviewOperationTypes, -1},
    {L"DefNewFileSampleRate", &TGlobalVars::DefNewFileSampleRate, 3},
    {L"DefNewFileChannels", &TGlobalVars::DefNewFileChannels, 0},
    {L"SelectePartPercent", &TGlobalVars::SelectePartPercent, 100},
    {L"AudioInBufferPercent", &TGlobalVars::AudioInBufferPercent, 100},
    {L"IncreaseSelection", &TGlobalVars::IncreaseSelection, true},
    {L"InsertSilenceTime", &TGlobalVars::InsertSilenceTime, 100},
    {L"DefAmplify", &TGlobalVars::DefAmplify, 25},
    {L"DefNormalize", &TGlobalVars::DefNormalize, 100},
    {L"DefCompressorThreshold", &TGlobalVars::DefCompressorThreshold, -10},
    {L"DefCompressorRate", &TGlobalVars::DefCompressorRate, 50},
    {L"DefHighPass", &TGlobalVars::DefHighPass, 200},
    {L"EqualizerBuf1", &TGlobalVars::EqualizerBuf1, 0},
    {L"EqualizerBuf2", &TGlobalVars::EqualizerBuf2, 0},
    {L"EqualizerBuf3", &TGlobalVars::EqualizerBuf3, 0},
    {L"EqualizerBuf4", &TGlobalVars::EqualizerBuf4, 0},
    {L"EqualizerBuf5", &TGlobalVars::EqualizerBuf5, 0},
    {L"EqualizerBuf6", &TGlobalVars::EqualizerBuf6, 0},
    {L"EqualizerBuf7", &TGlobalVars::EqualizerBuf7, 0},
    {L"EqualizerBuf8", &TGlobalVars::EqualizerBuf8, 0},
    {L"EqualizerBuf9", &TGlobalVars::EqualizerBuf9, 0},
    {L"EqualizerBuf10", &TGlobalVars::EqualizerBuf10, 0},
    {L"EqualizerBuf11", &TGlobalVars::EqualizerBuf11, 0},
    {L"EqualizerBuf12", &TGlobalVars::EqualizerBuf12, 0},
    {L"DefEchoDelayTime", &TGlobalVars::DefEchoDelayTime, 200},
    {L"DefEchoMixDepth", &TGlobalVars::DefEchoMixDepth, 70},
    {L"DefEchoFeedbackGain", &TGlobalVars::DefEchoFeedbackGain, 40},
    {L"DefReverbDelayTime", &TGlobalVars::DefReverbDelayTime, 30},
    {L"DefReverbMixDepth", &TGlobalVars::DefReverbMixDepth, 60},
    {L"DefReverbFeedbackGain", &TGlobalVars::DefReverbFeedbackGain, 60},
    {L"DefReverbGain", &TGlobalVars::DefReverbGain, 30},
    {L"DefReverbFrequency", &TGlobalVars::DefReverbFrequency, 11025},
    {L"DefReverbTaps", &TGlobalVars::DefReverbTaps, 8},
    {L"DefFadeInt", &TGlobalVars::DefFadeInt, 50},
    {L"DefFadeFin", &TGlobalVars::DefFadeFin, 50},
    {L"DefMixChanLL", &TGlobalVars::DefMixChanLL, 50},
    {L"DefMixChanLR", &TGlobalVars::DefMixChanLR, 50},
    {L"DefMixChanRL", &TGlobalVars::DefMixChanRL, 50},
    {L"DefMixChanRR", &TGlobalVars::DefMixChanRR, 50},
    {L"DefNoiseReductionThreshold", &TGlobalVars::DefNoiseReductionThreshold, -13},
    {L"DefNoiseReductionRate", &TGlobalVars::DefNoiseReductionRate, 99},
    {L"DefNoiseReductionRMSTime", &TGlobalVars::DefNoiseReductionRMSTime, 55},
    {L"DefSpeedChange", &TGlobalVars::DefSpeedChange, 100},
    {L"DefPitchChange", &TGlobalVars::DefPitchChange, 100},
    {L"DefPhaserDelayTime", &TGlobalVars::DefPhaserDelayTime, 300},
    {L"DefPhaserMixDepth", &TGlobalVars::DefPhaserMixDepth, 30},
    {L"DefPhaserFeedbackGain", &TGlobalVars::DefPhaserFeedbackGain, 45},
    {L"DefFlangerDelayRate", &TGlobalVars::DefFlangerDelayRate, 14},
    {L"DefFlangerMixDepth", &TGlobalVars::DefFlangerMixDepth, 50},
    {L"DefFlangerFeedbackGain", &TGlobalVars::DefFlangerFeedbackGain, 30},
    {L"DefFlangerSweepDepth", &TGlobalVars::DefFlangerSweepDepth, 99},
    {L"DefFlangerSweepRate", &TGlobalVars::DefFlangerSweepRate, 18},
    {L"DefFlangerSweepPhase", &TGlobalVars::DefFlangerSweepPhase, 40},
    {L"DefChorusDelayRate", &TGlobalVars::DefChorusDelayRate, 10},
    {L"DefChorusMixDepth", &TGlobalVars::DefChorusMixDepth, 20},
    {L"DefChorusFeedbackGain", &TGlobalVars::DefChorusFeedbackGain, 60},
    {L"DefChorusSweepDepth", &TGlobalVars::DefChorusSweepDepth, 0},
    {L"DefChorusSweepRate", &TGlobalVars::DefChorusSweepRate, 0},
    {L"DefChorusSweepPhase", &TGlobalVars::DefChorusSweepPhase, 90},
    {L"OutputWAVType", &TGlobalVars::OutputWAVType, 0},
    {L"OutputWAVPersets", &TGlobalVars::OutputWAVPersets, 1},
    {L"OutputWAVSampleType", &TGlobalVars::OutputWAVSampleType, 7},
    {L"OutputWAVBitesPerSample", &TGlobalVars::OutputWAVBitesPerSample, 1},
    {L"OutputWAVMode", &TGlobalVars::OutputWAVMode, 0},
    {L"OutputMP3Type", &TGlobalVars::OutputMP3Type, 0},
    {L"OutputMP3Presets", &TGlobalVars::OutputMP3Presets, 8},
    {L"OutputMP3Mode", &TGlobalVars::OutputMP3Mode, 0},
    {L"OutputMP3CBR", &TGlobalVars::OutputMP3CBR, true},
    {L"OutputMP3CBRBitRate", &TGlobalVars::OutputMP3CBRBitRate, 10},
    {L"OutputMP3VBRBitRateMin", &TGlobalVars::OutputMP3VBRBitRateMin, 8},
    {L"OutputMP3VBRBitRateMax", &TGlobalVars::OutputMP3VBRBitRateMax, 12},
    {L"OutputMP3QualityLevel", &TGlobalVars::OutputMP3QualityLevel, true},
    {L"OutputMP3QualityLevelValue", &TGlobalVars::OutputMP3QualityLevelValue, 2},
    {L"OutputMP3ABRBitRate", &TGlobalVars::OutputMP3ABRBitRate, 10},
    {L"OutputMP3WriteXING", &TGlobalVars::OutputMP3WriteXING, true},
    {L"OutputMP3Checksum", &TGlobalVars::OutputMP3Checksum, false},
    {L"OutputOGGType", &TGlobalVars::OutputOGGType, 0},
    {L"OutputOGGPresets", &TGlobalVars::OutputOGGPresets, 4},
    {L"OutputOGGMode", &TGlobalVars::OutputOGGMode, 0},
    {L"OutputOGGABR", &TGlobalVars::OutputOGGABR, false},
    {L"OutputOGGABRBitRate", &TGlobalVars::OutputOGGABRBitRate, 4},
    {L"OutputOGGQualityValue", &TGlobalVars::OutputOGGQualityValue, 60},
    {L"OutputWMAPresets", &TGlobalVars::OutputWMAPresets, 5},
    {L"CddbServer", &TGlobalVars::CddbServer, L"gnudb.gnudb.org"},
    {L"CddbEmail", &TGlobalVars::CddbEmail, L"vosslane@example.com"},
};
// Adding or removing a row stops the build until this number is changed too, which catches a row
// lost or doubled by accident.
static_assert(std::size(SettingKeys) == 124);

// Joins several lambdas into one object with all their call operators, so std::visit picks the one
// whose parameter is the pointer type held. A kind added to Field without a lambda for it does not
// compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the template arguments be deduced from the lambdas, whose types have no names to write out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The settings file, or the named one when fileName is not blank.
std::wstring IniFileName(const std::wstring& fileName) {
    // Trim serves the test alone: a name of nothing but blanks counts as none, while any other
    // name is used as given, with its blanks.
    return Trim(fileName).empty() ? SettingsFileName() : fileName;
}

}  // namespace

// Fills the fields in memory and writes no file. Whatever they held before is lost, so this
// belongs before LoadSettings and not after it.
void SetDefaultSettings() {
    // The folder is asked for once and shared by the keys that default to it.
    const std::wstring myMusic = ShellFolderPath(L"My Music");
    for (const TSettingKey& key : SettingKeys) {
        std::visit(Overloaded{
                       [&](std::wstring* f) {
                           switch (key.TextDefault) {
                           case TStringDefault::MyMusic: *f = myMusic; break;
                           // Takes a copy of UserDataFolder as it is now; a later change of that
                           // folder does not reach the field.
                           case TStringDefault::UserDataFolder: *f = TGlobalVars::UserDataFolder; break;
                           case TStringDefault::Text: *f = key.Text; break;
                           }
                       },
                       [&](bool* f) { *f = key.Default != 0; },
                       [&](std::int32_t* f) { *f = key.Default; },
                       [&](std::uint8_t* f) { *f = static_cast<std::uint8_t>(key.Default); },
                   },
                   key.Target);
    }

    // The duration is a fraction of a day: a day has 86400 seconds, so 30 seconds are 30 / 86400,
    // about 0.000347. This field and the ones set below have no row in the table, so LoadSettings
    // and SaveSettings leave them alone.
    TGlobalVars::RecordingDuration = 30.0 / 86400.0;  // 00:00:30
    TGlobalVars::CommandBarVisible = true;
    TGlobalVars::CommandBarLeft = true;

    // The filters start from the same frequency of 10000 and steepness of 50, and those that have
    // a gain start at -10.
    TGlobalVars::NotchFrequency = 10000;
    TGlobalVars::NotchSteepness = 50;
    TGlobalVars::BandPassFrequency = 10000;
    TGlobalVars::BandPassSteepness = 50;
    TGlobalVars::LowPassFrequency = 10000;
    TGlobalVars::LowPassSteepness = 50;
    TGlobalVars::LowShelfFrequency = 10000;
    TGlobalVars::LowShelfSteepness = 50;
    TGlobalVars::LowShelfGain = -10;
    TGlobalVars::HighShelfFrequency = 10000;
    TGlobalVars::HighShelfSteepness = 50;
    TGlobalVars::HighShelfGain = -10;
    TGlobalVars::PeakEQFrequency = 10000;
    TGlobalVars::PeakEQSteepness = 50;
    TGlobalVars::PeakEQGain = -10;
    TGlobalVars::VibratoSweepDepth = 40;
    TGlobalVars::VibratoSweepRate = 15;
    TGlobalVars::VibratoSweepPhase = 95;
}

// Builds the path from the application's title, so the title must be set before the first call,
// and a different title leads to a different file. The call may also create the folder, even when
// the caller only wants to read.
std::wstring SettingsFileName() {
    const std::wstring appData = AddTrailingBackslash(ShellFolderPath(L"AppData"));
    const std::wstring folder = AddTrailingBackslash(appData + Application->Title());
    // CreateDir is tried only when the folder is absent. If that fails, the file goes straight
    // into the AppData folder, so there is still a path to use.
    if (!DirectoryExists(folder) && !CreateDir(folder)) return appData + SettingsFileTitle;
    return folder + SettingsFileTitle;
}

// Answers whether a settings file was there. On false the fields keep what they held, normally the
// defaults, and a file with those values has been written.
bool LoadSettings() {
    const std::wstring fileName = SettingsFileName();
    if (!FileExists(fileName)) {
        // With no file yet, the present values are saved at once, so the file starts out with
        // every key of the table.
        SaveSettings();
        return false;
    }
    TIniFile ini(fileName);
    for (const TSettingKey& key : SettingKeys) {
        // Each read passes the field's own value as the default, so a missing key changes nothing.
        // A byte field keeps the low eight bits of the number read: a stored 300 becomes 44 and a
        // stored -1 becomes 255.
        std::visit(Overloaded{
                       [&](std::wstring* f) { *f = ini.ReadString(SystemSection, key.Name, *f); },
                       [&](bool* f) { *f = ini.ReadBool(SystemSection, key.Name, *f); },
                       [&](std::int32_t* f) { *f = ini.ReadInteger(SystemSection, key.Name, *f); },
                       [&](std::uint8_t* f) {
                           *f = static_cast<std::uint8_t>(
                               static_cast<unsigned>(ini.ReadInteger(SystemSection, key.Name, *f)) & 0xFFu);
                       },
                   },
                   key.Target);
    }
    return true;
}

// Writes the whole table, whether a value has changed or not, and touches no section but "SYSTEM".
void SaveSettings() {
    TIniFile ini(SettingsFileName());
    for (const TSettingKey& key : SettingKeys) {
        // A byte field is written through WriteInteger, so the file holds it as a decimal number,
        // the form LoadSettings reads back.
        std::visit(Overloaded{
                       [&](std::wstring* f) { ini.WriteString(SystemSection, key.Name, *f); },
                       [&](bool* f) { ini.WriteBool(SystemSection, key.Name, *f); },
                       [&](std::int32_t* f) { ini.WriteInteger(SystemSection, key.Name, *f); },
                       [&](std::uint8_t* f) { ini.WriteInteger(SystemSection, key.Name, *f); },
                   },
                   key.Target);
    }
}

// Changes the file alone. If the key is also in the table, its field in TGlobalVars must be set as
// well, or the next SaveSettings writes the old value back.
void WriteSettingInteger(const std::wstring& section, const std::wstring& key, int value) {
    // The TIniFile is a temporary that lives until the end of this statement, so the file is
    // opened anew for each value. For many values at once, one TIniFile held by the caller does
    // less work.
    TIniFile(SettingsFileName()).WriteInteger(section, key, value);
}

void WriteSettingBool(const std::wstring& section, const std::wstring& key, bool value) {
    TIniFile(SettingsFileName()).WriteBool(section, key, value);
}

// Reads the file directly and leaves the fields of TGlobalVars as they are; defaultValue comes
// back when the key is missing.
int ReadSettingInteger(const std::wstring& section, const std::wstring& key, int defaultValue) {
    return TIniFile(SettingsFileName()).ReadInteger(section, key, defaultValue);
}

bool ReadSettingBool(const std::wstring& section, const std::wstring& key, bool defaultValue) {
    return TIniFile(SettingsFileName()).ReadBool(section, key, defaultValue);
}

// Places the form where SaveFormPosition left it, corrected so that it fits the present screen,
// which may be smaller than the one it was saved on.
void LoadFormPosition(const std::wstring& section, TCustomForm* form, const std::wstring& fileName) {
    TIniFile ini(IniFileName(fileName));
    const bool maximized = ini.ReadBool(section, L"maximized", false);
    // The form's present bounds serve as defaults, so a section that is missing or holds only some
    // of the keys keeps the form's own values for the rest.
    int x = ini.ReadInteger(section, L"x", form->Left());
    int y = ini.ReadInteger(section, L"y", form->Top());
    int height = ini.ReadInteger(section, L"height", form->Height());
    int width = ini.ReadInteger(section, L"width", form->Width());
    // A hand-edited size of nothing or less keeps the window's own size.
    if (width <= 0) width = form->Width();
    // This must come before the limits below, which only ever make a size smaller and would let a
    // zero or negative one through.
    if (height <= 0) height = form->Height();

    const int screenWidth = Screen->Width();
    const int screenHeight = Screen->Height();
    // The size is cut to the screen first, so that screenWidth - width and screenHeight - height
    // below cannot be negative. On a screen 1920 wide, a window 800 wide stored at x = 1500 would
    // end at 2300, so it moves left to 1120.
    width = std::min(width, screenWidth);
    height = std::min(height, screenHeight);
    // Compared in 64 bits: a hand-edited position near the integer limit
    // must not wrap around.
    if (static_cast<std::int64_t>(x) + width > screenWidth) x = screenWidth - width;
    if (static_cast<std::int64_t>(y) + height > screenHeight) y = screenHeight - height;
    // A negative position, such as a stored -50, moves to the left or top edge. This cannot push
    // the window past the opposite edge again, because its size already fits the screen.
    if (x < 0) x = 0;
    if (y < 0) y = 0;

    // The bounds are set before the state, so a window stored as maximized is first given its
    // normal place and size and then maximized.
    form->SetBounds(x, y, width, height);
    form->SetWindowState(maximized ? wsMaximized : wsNormal);
}

bool FormPositionStored(const std::wstring& section, const std::wstring& fileName) {
    // The key "x" stands for the whole position, since SaveFormPosition writes it along with the
    // others. A caller can use this to tell a stored position from the form's own bounds, which
    // LoadFormPosition would silently fall back to.
    return TIniFile(IniFileName(fileName)).ValueExists(section, L"x");
}

// The section and fileName must be the ones later given to LoadFormPosition, and the key names
// here must stay the same as there, or the position is not found again.
void SaveFormPosition(const std::wstring& section, TCustomForm* form, const std::wstring& fileName) {
    TIniFile ini(IniFileName(fileName));
    ini.WriteInteger(section, L"x", form->Left());
    ini.WriteInteger(section, L"y", form->Top());
    ini.WriteInteger(section, L"height", form->Height());
    ini.WriteInteger(section, L"width", form->Width());
    // Only the maximized state is kept. A window saved while minimized is stored as false and so
    // opens in the normal state.
    ini.WriteBool(section, L"maximized", form->WindowState() == wsMaximized);
}
