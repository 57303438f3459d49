// The processing commands of the batch converter: one class per command
// holding its parameters (whole numbers only), the file entry of the
// converter's file list, and the table that makes, reads and describes the
// commands. A command is known everywhere by its name ("Amplify", "Insert
// Silence At The End"); the converter's command list shows the name, the
// settings text and holds the command object.
//
// The parameters of a command that is one of the editor's effects are the
// parameter rows of that effect's row in the effect table
// (appmodel/effecttable.h), in the same order, so that the effect's dialog
// edits them (TEffectForm::SetValues / Values) and its apply function runs
// them. No command reads or writes the settings block after it was made.
#pragma once

#include "appmodel/effecttable.h"
#include "platform/rtl/classes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// The commands
// ---------------------------------------------------------------------------

class TBatchInsertSilenceAtTheStart : public TObject {
    AE_CLASS(TBatchInsertSilenceAtTheStart, TObject)
public:
    std::int32_t SilenceTime = 0;  // ms
};

class TBatchInsertSilenceAtTheEnd : public TObject {
    AE_CLASS(TBatchInsertSilenceAtTheEnd, TObject)
public:
    std::int32_t SilenceTime = 0;  // ms
};

class TBatchAmplify : public TObject {
    AE_CLASS(TBatchAmplify, TObject)
public:
    std::int32_t Gain = 0;  // %
};

class TBatchNormalize : public TObject {
    AE_CLASS(TBatchNormalize, TObject)
public:
    std::int32_t PeakLevel = 0;  // %
};

class TBatchHighPass : public TObject {
    AE_CLASS(TBatchHighPass, TObject)
public:
    std::int32_t Frequency = 0;  // Hz
};

class TBatchEqualizer : public TObject {
    AE_CLASS(TBatchEqualizer, TObject)
public:
    std::array<std::int32_t, 12> Bands{};  // band 1 first
};

class TBatchEcho : public TObject {
    AE_CLASS(TBatchEcho, TObject)
public:
    std::int32_t DelayTime = 0;     // ms
    std::int32_t MixDepth = 0;      // %
    std::int32_t FeedbackGain = 0;  // %
};

class TBatchReverb : public TObject {
    AE_CLASS(TBatchReverb, TObject)
public:
    std::int32_t DelayTime = 0;
    std::int32_t MixDepth = 0;
    std::int32_t FeedbackGain = 0;
    std::int32_t ReverbGain = 0;       // %
    std::int32_t ReverbFrequency = 0;  // Hz
    std::int32_t Taps = 0;
};

class TBatchNoiseReduction : public TObject {
    AE_CLASS(TBatchNoiseReduction, TObject)
public:
    std::int32_t Threshold = 0;  // dB
    std::int32_t Rate = 0;       // %
    std::int32_t RmsTime = 0;    // ms
};

class TBatchSpeedChange : public TObject {
    AE_CLASS(TBatchSpeedChange, TObject)
public:
    std::int32_t Speed = 0;  // %
};

class TBatchPitchChange : public TObject {
    AE_CLASS(TBatchPitchChange, TObject)
public:
    std::int32_t Pitch = 0;  // %
};

class TBatchCompressor : public TObject {
    AE_CLASS(TBatchCompressor, TObject)
public:
    std::int32_t Threshold = 0;  // dB
    std::int32_t Rate = 0;       // %
};

// SampleRateIndex 0..9 = 96000, 88200, 48000, 44100, 32000, 22050, 16000,
// 11025, 8000, 6000 Hz; ChannelMode 0 stereo, 1 mono.
class TBatchConvertSampleType : public TObject {
    AE_CLASS(TBatchConvertSampleType, TObject)
public:
    std::uint8_t SampleRateIndex = 0;
    std::uint8_t ChannelMode = 0;
};

class TBatchMixStereoChannels : public TObject {
    AE_CLASS(TBatchMixStereoChannels, TObject)
public:
    std::int32_t LeftFromLeft = 0;  // %
    std::int32_t LeftFromRight = 0;
    std::int32_t RightFromLeft = 0;
    std::int32_t RightFromRight = 0;
};

class TBatchPhaser : public TObject {
    AE_CLASS(TBatchPhaser, TObject)
public:
    std::int32_t DelayTime = 0;
    std::int32_t MixDepth = 0;
    std::int32_t FeedbackGain = 0;
};

class TBatchFlanger : public TObject {
    AE_CLASS(TBatchFlanger, TObject)
public:
    std::int32_t DelayRate = 0;  // %
    std::int32_t MixDepth = 0;
    std::int32_t FeedbackGain = 0;
    std::int32_t SweepDepth = 0;
    std::int32_t SweepRate = 0;
    std::int32_t SweepPhase = 0;  // degrees
};

class TBatchChorus : public TObject {
    AE_CLASS(TBatchChorus, TObject)
public:
    std::int32_t DelayRate = 0;
    std::int32_t MixDepth = 0;
    std::int32_t FeedbackGain = 0;
    std::int32_t SweepDepth = 0;
    std::int32_t SweepRate = 0;
    std::int32_t SweepPhase = 0;
};

// A file of the converter's file list: its name with extension and its
// folder with a trailing "\".
class TBatchFileItem : public TObject {
    AE_CLASS(TBatchFileItem, TObject)
public:
    std::wstring FileName;
    std::wstring Folder;
};

// ---------------------------------------------------------------------------
// The table of commands
// ---------------------------------------------------------------------------

// The edit dialog a command opens when its settings are edited: the
// effect's own (the row's Dialog), or one of the two edit dialogs.
enum class TBatchDialog { Effect, InsertSilence, ConvertSampleRate };

struct TBatchCommandDef {
    // The command's name: the list item's caption (and the picker's row
    // after its two blanks).
    const wchar_t* Name;
    TBatchDialog Dialog;
    // The effect table's row of an effect command; nullptr for the three
    // edit commands.
    const wchar_t* Effect;
    // A new command object holding values (one per field, in field order;
    // the two bytes of TBatchConvertSampleType take the low byte). The
    // caller owns it.
    TObject* (*Make)(const TEffectValues& values);
    // The fields of an object of this command, in field order.
    TEffectValues (*Values)(const TObject& command);
    // The values a command is added with: the settings block's fields of
    // the effect (or the silence time); Convert Sample Rate And Channel:
    // always 44100 Hz (index 3) and stereo.
    TEffectValues (*Defaults)();
    // The settings text of values.
    std::wstring (*Text)(const TEffectValues& values);
};

// The rates of TBatchConvertSampleType's SampleRateIndex 0..9, in Hz.
const std::array<int, 10>& BatchConvertRates();

// The 17 commands in the picker's row order.
const std::vector<TBatchCommandDef>& BatchCommands();
// The command of a name (compared exactly); nullptr for none.
const TBatchCommandDef* FindBatchCommand(const std::wstring& name);
