// The effect table: one row per effect command of the main window. A row
// holds the command's name, its preview kind, its parameter rows (each bound
// to its settings field, with range and default), its presets, the dialog it
// opens (registered by the dialogs' unit, audioops/effectdialogtable.cpp) and
// the two ways of applying it: to the document (IAudioEditor2Transform) and
// to a block of samples (IAudioTransform2, or one of its stream contexts made
// by OpenStream). The main window's commands, its preview and the dialogs run
// from it, and so can anything that applies an effect from stored values
// (a favorite, a batch chain).
//
// Values are whole numbers in the order of the row's parameter rows, which is
// the order the document interface takes them; each apply function hands
// them to the engine as the interfaces want them (floats; the buffer
// interface takes the shelves' gain first).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audiotypes.h"

class IAudioEditor2Transform;
class IAudioTransform2;
class TComponent;
class TEffectForm;
class IEffectPreviewHost;

// What the preview plays, stored in the settings as PreviewOperationTypes
// (the numbers are the stored form and do not change). None: the plain
// selection.
enum class TPreviewKind : std::int32_t {
    None = 0,
    Compressor = 1,
    Amplify = 2,
    HighPass = 3,
    Equalizer = 4,
    Echo = 5,
    Reverb = 6,
    Fade = 7,
    MixStereo = 8,
    NoiseReduction = 9,
    SpeedChange = 10,
    PitchChange = 11,
    Phaser = 12,
    Flanger = 13,
    Chorus = 14,
    Notch = 15,
    BandPass = 16,
    LowPass = 17,
    LowShelf = 18,
    HighShelf = 19,
    PeakEQ = 20,
    Vibrato = 21,
};

// The stored number of a kind, and the kind of a stored number (None for a
// number that names no effect).
std::int32_t PreviewNumber(TPreviewKind kind);
TPreviewKind PreviewKindOf(std::int32_t number);

using TEffectValues = std::vector<std::int32_t>;

// One parameter: its settings field, the range its dialog offers and the
// value the settings start with.
struct TEffectParamRow {
    const wchar_t* Name;
    std::int32_t* Field;
    std::int32_t Min, Max;
    std::int32_t Default;
};

// A preset: its label and one value per parameter row, in their order.
struct TEffectPreset {
    std::wstring Label;
    std::vector<int> Values;
};

// The dialog of a row, owned by owner; host plays its preview.
using TEffectDialogFactory = TEffectForm* (*)(TComponent* owner, IEffectPreviewHost* host);

struct TEffectRow {
    // The command: an action name ("ActionEcho") or a bar button's handler
    // name ("dxBarButtonLowShelfClick").
    const wchar_t* Command;
    // The engine call both apply functions make ("ApplyEcho").
    const wchar_t* Call;
    TPreviewKind Preview;
    std::vector<TEffectParamRow> Params;
    std::vector<TEffectPreset> Presets;
    // The effect with values (one per parameter row) on the document's
    // selection, and on a block (a complete signal on the transform itself,
    // or the next block of a stream on a context from OpenStream; false when
    // the engine refuses the values, see engine/audiotransform2.h).
    void (*ApplyDocument)(IAudioEditor2Transform& transform, const TEffectValues& values);
    bool (*ApplyBuffer)(IAudioTransform2& transform, SampleArray& data, const TEffectValues& values);
    // The dialog; none for a command that applies at once.
    TEffectDialogFactory Dialog = nullptr;
    // The effect's name in a favorite ("Echo", "Low Shelf"); nullptr for a
    // command no favorite runs.
    const wchar_t* Favorite = nullptr;
    // A favorite's parameter text names the values in an order of its own
    // (frequency, steepness, gain for every filter): TextOrder[j] is the
    // parameter row of the text's value j. Empty: the rows' order.
    std::vector<std::size_t> TextOrder = {};

    // The values of the settings fields, the defaults, a preset's values.
    TEffectValues Stored() const;
    TEffectValues Defaults() const;
    // Values into the settings fields (what the dialog's OK does).
    void Store(const TEffectValues& values) const;
    // The preset with this label; nullptr when there is none.
    const TEffectPreset* FindPreset(const std::wstring& label) const;
};

// Every row, in the order of the commands in the menus.
const std::vector<TEffectRow>& EffectTable();
// The row of a command; nullptr when it has none.
const TEffectRow* FindEffect(const std::wstring& command);
// The row of a command; raises Exception naming the command when it has none.
const TEffectRow& EffectRow(const std::wstring& command);
// The row whose preview is kind; nullptr for None.
const TEffectRow* FindEffectByPreview(TPreviewKind kind);
// Sets the dialog of the command's row (raises for an unknown command).
void RegisterEffectDialog(const std::wstring& command, TEffectDialogFactory dialog);

// The row a favorite's effect name runs (compared case-sensitively);
// nullptr for a name no row has.
const TEffectRow* FindFavoriteEffect(const std::wstring& name);

// Applying from the favorites file's form: its ten stored values
// (EffectParams), the first ones in the order of a favorite's parameter text
// (TextOrder). FavoriteValues gives them in the row's order. A row with more
// than ten parameters (the equalizer) cannot be stored that way and raises;
// one with fewer ignores the rest.
TEffectValues FavoriteValues(const TEffectRow& row, const std::array<std::int32_t, 10>& stored);
void ApplyStoredEffect(const TEffectRow& row, IAudioEditor2Transform& transform,
                       const std::array<std::int32_t, 10>& stored);
bool ApplyStoredEffect(const TEffectRow& row, IAudioTransform2& transform, SampleArray& data,
                       const std::array<std::int32_t, 10>& stored);

// The equalizer's two arrays of 12 from the band values (tenths of a dB):
// the gains (the bands divided by 100) and the centre frequencies in Hz.
void EqualizerArrays(const TEffectValues& bands, SampleArray& gains, SampleArray& frequencies);
// The same from the settings fields EqualizerBuf1..12.
void EqualizerArrays(SampleArray& gains, SampleArray& frequencies);
