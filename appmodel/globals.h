// The settings block of the application and its settings file.
//
// TGlobalVars is the one block of settings and shared state: the edition's
// web addresses, the user data and temporary folders, the last folders, the
// bounds of the list windows, the new-file, playback, batch and export
// options, the id of the effect to preview, the last parameters of every
// effect and the settings of every output format. It is static: every field
// is zero (empty, false) when the program loads, until SetDefaultSettings
// puts the defaults in.
//
// The keyed fields live in section "SYSTEM" of the settings file
// "system201202.dat" in the user data folder (UTF-16LE with a byte-order
// mark, read and written key by key through the system's profile functions,
// nothing cached). The same file holds the main window's bounds ("FormPos")
// and the view keys ("Horizontal", "Vertical", "WaveMode", "System"), which
// their commands write at once with WriteSettingInteger / WriteSettingBool.
//
// Integers are written as decimal text and read from decimal or hexadecimal
// ("$1F", "0x1F") text; any other text reads as the field's current value.
// Booleans are written "1" and "0" and read as true when the integer is not
// 0. Byte fields keep the low 8 bits of the integer read.
//
// The user's shell folders ("AppData", "My Music") come from
// ShellFolderPath (platform/rtl/fileutils.h).
#pragma once

#include <cstdint>
#include <string>

class TCustomForm;

// The settings file's name inside the user data folder.
inline constexpr const wchar_t* SettingsFileTitle = L"system201202.dat";

// A saved effect preset of the favorites file (see appmodel/favoritesfile.h).
struct TFavorite {
    std::wstring Name;      // the section name: the favorite's identity
    std::wstring ShortCut;  // shortcut text ("Ctrl+H"); empty: none
    std::wstring Effect;    // parameter text ("500,50,70")
    std::wstring Flag;      // effect name ("Echo")
    bool ShowDialog = false;
};

struct TGlobalVars {
    // --- Not persisted -----------------------------------------------------
    // The edition's web addresses (set at start-up from the edition).
    static inline std::wstring HomePageUrl{};
    static inline std::wstring SupportUrl{};
    static inline std::wstring CompanyHomeUrl{};
    // The per-user data folder (AppData + title + "\"), holding the
    // settings, recent-files, shortcut and favorites files.
    static inline std::wstring UserDataFolder{};
    // "X:\temp\" on the fixed drive with the most free space.
    static inline std::wstring TempFolder{};
    // The temporary recording file of the Record command.
    static inline std::wstring RecordingFile{};
    // The "Stop After" time of a timed recording, in days (default 00:00:30).
    static inline double RecordingDuration{};

    // Folder of the last opened document (key "LastOpenDir").
    static inline std::wstring LastOpenDir{};

    // The command panel's visibility and side as applied once at creation
    // (default true); afterwards the view keys decide. Not persisted.
    static inline bool CommandBarVisible{};
    static inline bool CommandBarLeft{};

    // --- Keyed fields, in the order of the key table ------------------------
    static inline bool ShowStartDialog{};
    static inline bool ShowBottomBar{};
    static inline bool ShowStatusBar{};
    static inline bool TopTranportBar{};
    static inline bool TopZoomBar{};
    static inline std::int32_t BarQuickShowIndex{};
    static inline bool AccuEnabled{};
    static inline std::int32_t AccuAttackTime{};
    static inline std::int32_t AccuReleaseTime{};
    static inline std::int32_t AccuAttackLevel{};
    static inline std::int32_t AccuReleaseLevel{};
    static inline bool OP_PromptNewFile{};
    static inline std::int32_t OP_DefSample{};
    static inline std::int32_t OP_DefChannel{};
    static inline bool OP_UseDefFolder{};
    static inline std::wstring OP_WorkingFolder{};
    static inline bool OP_PlayAfterOpened{};
    static inline bool OP_PlayAfterEdit{};
    static inline bool OP_PlayAfterBookmark{};
    static inline bool OP_PlayAfterRegion{};
    static inline std::int32_t RegionFormLeft{};
    static inline std::int32_t RegionFormTop{};
    static inline std::int32_t RegionFormWidth{};
    static inline std::int32_t RegionFormHeight{};
    static inline std::int32_t BookmarkFormLeft{};
    static inline std::int32_t BookmarkFormTop{};
    static inline std::int32_t BookmarkFormWidth{};
    static inline std::int32_t BookmarkFormHeight{};
    static inline std::wstring ExportFolder{};
    static inline std::int32_t ExportFormat{};
    static inline std::int32_t FreAnalysisFormLeft{};
    static inline std::int32_t FreAnalysisFormTop{};
    static inline std::int32_t FreAnalysisFormWidth{};
    static inline std::int32_t FreAnalysisFormHeight{};
    static inline bool BatchFileFormatUseTheSame{};
    static inline std::int32_t BatchFileFormatIndex{};
    static inline bool BatchFileSaveFolderUseTheSame{};
    static inline std::wstring BatchFileSaveFolderpath{};
    static inline std::int32_t PreviewOperationTypes{};
    static inline std::uint8_t DefNewFileSampleRate{};
    static inline std::uint8_t DefNewFileChannels{};
    static inline std::int32_t SelectePartPercent{};
    static inline std::int32_t AudioInBufferPercent{};
    static inline bool IncreaseSelection{};
    static inline std::int32_t InsertSilenceTime{};
    static inline std::int32_t DefAmplify{};
    static inline std::int32_t DefNormalize{};
    static inline std::int32_t DefCompressorThreshold{};
    static inline std::int32_t DefCompressorRate{};
    static inline std::int32_t DefHighPass{};
    static inline std::int32_t EqualizerBuf1{};
    static inline std::int32_t EqualizerBuf2{};
    static inline std::int32_t EqualizerBuf3{};
    static inline std::int32_t EqualizerBuf4{};
    static inline std::int32_t EqualizerBuf5{};
    static inline std::int32_t EqualizerBuf6{};
    static inline std::int32_t EqualizerBuf7{};
    static inline std::int32_t EqualizerBuf8{};
    static inline std::int32_t EqualizerBuf9{};
    static inline std::int32_t EqualizerBuf10{};
    static inline std::int32_t EqualizerBuf11{};
    static inline std::int32_t EqualizerBuf12{};
    static inline std::int32_t DefEchoDelayTime{};
    static inline std::int32_t DefEchoMixDepth{};
    static inline std::int32_t DefEchoFeedbackGain{};
    static inline std::int32_t DefReverbDelayTime{};
    static inline std::int32_t DefReverbMixDepth{};
    static inline std::int32_t DefReverbFeedbackGain{};
    static inline std::int32_t DefReverbGain{};
    static inline std::int32_t DefReverbFrequency{};
    static inline std::int32_t DefReverbTaps{};
    static inline std::int32_t DefFadeInt{};
    static inline std::int32_t DefFadeFin{};
    static inline std::int32_t DefMixChanLL{};
    static inline std::int32_t DefMixChanLR{};
    static inline std::int32_t DefMixChanRL{};
    static inline std::int32_t DefMixChanRR{};
    static inline std::int32_t DefNoiseReductionThreshold{};
    static inline std::int32_t DefNoiseReductionRate{};
    static inline std::int32_t DefNoiseReductionRMSTime{};
    static inline std::int32_t DefSpeedChange{};
    static inline std::int32_t DefPitchChange{};
    static inline std::int32_t DefPhaserDelayTime{};
    static inline std::int32_t DefPhaserMixDepth{};
    static inline std::int32_t DefPhaserFeedbackGain{};
    static inline std::int32_t DefFlangerDelayRate{};
    static inline std::int32_t DefFlangerMixDepth{};
    static inline std::int32_t DefFlangerFeedbackGain{};
    static inline std::int32_t DefFlangerSweepDepth{};
    static inline std::int32_t DefFlangerSweepRate{};
    static inline std::int32_t DefFlangerSweepPhase{};
    static inline std::int32_t DefChorusDelayRate{};
    static inline std::int32_t DefChorusMixDepth{};
    static inline std::int32_t DefChorusFeedbackGain{};
    static inline std::int32_t DefChorusSweepDepth{};
    static inline std::int32_t DefChorusSweepRate{};
    static inline std::int32_t DefChorusSweepPhase{};

    // --- Filter and vibrato values (not persisted) ------------------------
    static inline std::int32_t NotchFrequency{};
    static inline std::int32_t NotchSteepness{};
    static inline std::int32_t BandPassFrequency{};
    static inline std::int32_t BandPassSteepness{};
    static inline std::int32_t LowPassFrequency{};
    static inline std::int32_t LowPassSteepness{};
    static inline std::int32_t LowShelfFrequency{};
    static inline std::int32_t LowShelfSteepness{};
    static inline std::int32_t LowShelfGain{};
    static inline std::int32_t HighShelfFrequency{};
    static inline std::int32_t HighShelfSteepness{};
    static inline std::int32_t HighShelfGain{};
    static inline std::int32_t PeakEQFrequency{};
    static inline std::int32_t PeakEQSteepness{};
    static inline std::int32_t PeakEQGain{};
    static inline std::int32_t VibratoSweepDepth{};
    static inline std::int32_t VibratoSweepRate{};
    static inline std::int32_t VibratoSweepPhase{};

    // --- Output formats (keyed), indexes into the value tables of funcs.h --
    static inline std::uint8_t OutputWAVType{};
    static inline std::uint8_t OutputWAVPersets{};
    static inline std::uint8_t OutputWAVSampleType{};
    static inline std::uint8_t OutputWAVBitesPerSample{};
    static inline std::uint8_t OutputWAVMode{};
    static inline std::uint8_t OutputMP3Type{};
    static inline std::uint8_t OutputMP3Presets{};
    static inline std::uint8_t OutputMP3Mode{};
    static inline bool OutputMP3CBR{};
    static inline std::uint8_t OutputMP3CBRBitRate{};
    static inline std::uint8_t OutputMP3VBRBitRateMin{};
    static inline std::uint8_t OutputMP3VBRBitRateMax{};
    static inline bool OutputMP3QualityLevel{};
    static inline std::int32_t OutputMP3QualityLevelValue{};
    static inline std::uint8_t OutputMP3ABRBitRate{};
    static inline bool OutputMP3WriteXING{};
    static inline bool OutputMP3Checksum{};
    static inline std::uint8_t OutputOGGType{};
    static inline std::uint8_t OutputOGGPresets{};
    static inline std::uint8_t OutputOGGMode{};
    static inline bool OutputOGGABR{};
    static inline std::uint8_t OutputOGGABRBitRate{};
    static inline std::int32_t OutputOGGQualityValue{};
    static inline std::uint8_t OutputWMAPresets{};
    // The CD-database server of the Load Audio CD dialog's title lookup:
    // "host" or "host:port" (key "CddbServer", default "gnudb.gnudb.org",
    // port 80), and the e-mail address its requests' hello names (key
    // "CddbEmail", default "vosslane@example.com").
    static inline std::wstring CddbServer{};
    static inline std::wstring CddbEmail{};
};

// Puts every default into the block: the keyed fields (the folder keys get
// the user's "My Music" folder, "OP_WorkingFolder" gets
// TGlobalVars::UserDataFolder, so set that first), the recording duration,
// the command panel's flags and the filter and vibrato values. The edition
// fields and the folders are left as they are.
void SetDefaultSettings();

// The settings file's full path: the per-user folder (AppData + application
// title + "\", made when missing) + "system201202.dat"; when that folder
// cannot be made, the file lies in AppData itself.
std::wstring SettingsFileName();

// Fills the keyed fields from section "SYSTEM". Each field's current value
// is the default of its read, so missing or unreadable keys keep it. When
// there is no settings file (first run), writes every key with the current
// values (SaveSettings) and returns false.
bool LoadSettings();

// Writes all 124 keys of section "SYSTEM" in the key table's order.
// A refused write raises EIniFileException "Unable to write to %s".
void SaveSettings();

// One key of the settings file, written (or read) at once.
void WriteSettingInteger(const std::wstring& section, const std::wstring& key, int value);
void WriteSettingBool(const std::wstring& section, const std::wstring& key, bool value);
int ReadSettingInteger(const std::wstring& section, const std::wstring& key, int defaultValue);
bool ReadSettingBool(const std::wstring& section, const std::wstring& key, bool defaultValue);

// A window's bounds and maximized state in section of an INI file; an empty
// or blank fileName means the settings file. Loading clips the bounds to
// the screen ("x", "y", "width", "height", "maximized"; each missing key
// keeps the form's own value).
void LoadFormPosition(const std::wstring& section, TCustomForm* form, const std::wstring& fileName = L"");
// Whether section of an INI file holds a stored window place (its "x"
// key); an empty or blank fileName means the settings file.
bool FormPositionStored(const std::wstring& section, const std::wstring& fileName = L"");
// Writes the current bounds (also when maximized) and the maximized state.
void SaveFormPosition(const std::wstring& section, TCustomForm* form, const std::wstring& fileName = L"");
