// The editor component: one open document with its selection, clipboard,
// undo history, markers, effects, playback, display, open and save.
// IAudioEditor2 is the component; the sub-interfaces it hands out
// (GetPosition, GetFileInfo, ...) are views of the same document and live as
// long as the component. Samples, units, booleans and errors follow
// engine/audiotypes.h.
//
// The document
//   - A document has a sample rate and 1 to 8 channels; its length is in
//     frames. With no document open (before the first NewFile or OpenFile and
//     after CloseFile) the length is 0 and every editing call raises.
//   - Cursor and selection: the selection is the range [start, end) of
//     frames. With no selection, start and end both equal the cursor; once a
//     selection is made the cursor stands at its start. SetCursorPosition
//     drops the selection. Positions handed in are clamped to 0 .. length.
//   - Channel selection (IAudioEditor2Channel): effects, silence and mixing
//     change only the enabled channels; cutting, deleting, pasting and
//     inserting always act on every channel, so all channels keep one length.
//   - Undo and redo have any depth. Every call that changes audio is one step;
//     the calls between BeginCompoundEdit and EndCompoundEdit form one step.
//     Undo and Redo restore the selection of their step. Markers and tags are
//     not part of the history.
//   - Converting the rate (ConvertFormat) is an undoable step; it scales the
//     marker positions, and so do its undo and redo.
//
// Long operations and re-entrancy
//   OpenFile, SaveFile, ConvertFormat, MixFile, PasteMix, InsertFile and
//   the effects of IAudioEditor2Transform (every Apply call but
//   ApplySilence) raise
//   OnBlockOperation with every whole percent from 0 to 100 in order (so at
//   least once per 1% of the work) while they run, then OnEndOperation exactly
//   once, also when they fail (a failure stops the percents early). Their
//   handlers may pump messages; a call that reaches the component meanwhile is
//   refused with EAudioBusy, except the queries (Get..., CanUndo, CanRedo,
//   PlayState), which answer from the document as it was before the operation:
//   a long operation builds its result aside and changes the document only at
//   its end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/audiotypes.h"

// ---------------------------------------------------------------------------
// MP3 encoder settings object (TAudioEditor2LameEnc)
// ---------------------------------------------------------------------------

// Settings of the MP3 encoder for the "variable" and "preset" modes, handed to
// IAudioEditor2FileFormat::SetMp3EncoderFormat, which copies them: later
// changes to the object take effect at the next SetMp3EncoderFormat. Every
// setter only stores its value; values the encoder cannot use are clamped
// when the file is written (never refused), as written beside each one.
class IAudioEditor2LameEnc {
public:
    virtual ~IAudioEditor2LameEnc() = default;

    // Preset 1 to 11, the eleven qualities of the MP3 setup dialog in its
    // order; a preset decides rate, bit rate and mode on its own (constant bit
    // rate) and overrides every other setting of the object:
    //   1 MPEG 2.5, 16 kbit/s, mono       7 MPEG 1, 128 kbit/s, joint stereo
    //   2 MPEG 2.5, 24 kbit/s, mono       8 MPEG 1, 160 kbit/s, joint stereo
    //   3 MPEG 2, 32 kbit/s, mono         9 MPEG 1, 192 kbit/s, stereo
    //   4 MPEG 2, 96 kbit/s, joint stereo 10 MPEG 1, 256 kbit/s, stereo
    //   5 MPEG 1, 64 kbit/s, mono         11 MPEG 1, 320 kbit/s, stereo
    //   6 MPEG 1, 112 kbit/s, joint stereo
    // The rate is the document's when it belongs to the preset's MPEG version
    // (2.5: 8000, 11025, 12000; 2: 16000, 22050, 24000; 1: 32000, 44100,
    // 48000 Hz), else 11025, 22050 or 44100 Hz. 0 (the initial value) means no
    // preset; other values are clamped to 1..11.
    virtual void SetPreset(int Preset) = 0;
    // 1 mono or 2 stereo (other values are clamped to 1..2).
    virtual void SetChannels(int Channels) = 0;
    // With 2 channels: 1 stereo, 2 joint stereo, 4 dual channels. The encoder
    // has no dual-channel mode; 4 writes plain stereo. Other values: joint
    // stereo.
    virtual void SetStereoMode(int Mode) = 0;
    // Bounds of the variable bit rate in kbit/s. Clamped to the bit rates of
    // the output's MPEG version; a minimum above the maximum is lowered to it.
    virtual void SetVbrMaxBitRate(int KBitRate) = 0;
    virtual void SetVbrMinBitRate(int KBitRate) = 0;
    // 0 variable bit rate by quality (SetVbrQuality), 4 average bit rate
    // (SetAbrBitRate). Any other value is taken as 0.
    virtual void SetVbrMode(int Mode) = 0;
    // Quality of the variable bit rate, 0 (lowest, smallest) to 9 (highest):
    // the setup dialog's level 0 (high) .. 9 (low) arrives as 9 minus the
    // level. Clamped to 0..9.
    virtual void SetVbrQuality(int Quality) = 0;
    // Average bit rate in kbit/s for mode 4, clamped like the bounds.
    virtual void SetAbrBitRate(int KBitRate) = 0;
    // Write the variable-bit-rate header frame (exact length and seeking).
    virtual void SetWriteXingHeader(bool Write) = 0;
    // Protect every frame with a CRC.
    virtual void SetCrcChecksum(bool Checksum) = 0;
};

// ---------------------------------------------------------------------------
// Sub-interfaces
// ---------------------------------------------------------------------------

// One axis of the waveform display (ScaleX time, ScaleY amplitude).
class IAudioEditor2Scale {
public:
    virtual ~IAudioEditor2Scale() = default;

    virtual void SetFont(const AudioFont& Font) = 0;
    // Label spacing: 0 lets the axis space its labels by itself (the only
    // value the program uses).
    virtual void SetOptionValue(int Value) = 0;
    // Time axis: 1 sample numbers, 2 time as m:ss.dddd. Amplitude axis:
    // 1 sample values, 2 normalized (-1..1), 3 decibels.
    virtual void SetFormat(int Format) = 0;
    virtual void SetVisible(bool Visible) = 0;
    virtual bool GetVisible() = 0;
};

// Colours of the display, each a Windows colour reference (red in the low
// byte). The slots (TEditorColor below names them by number) colour these
// parts (in brackets the value the program's
// main window sets, which is also each slot's initial value):
//    1 waveform background (black)        10 axis lines and ticks (black)
//    2 waveform (blue)                    11 line between channel lanes (black)
//    3 flat border line, TypeBorder 4     12 spectral view, weakest level
//      (black)                               (black)
//    4 centre (zero) line (black)         13 selection background (white)
//    5 waveform in the selection (blue)   14 waveform area without audio
//    6 spectral view, strongest level        (dark blue)
//      (white; 2 is its middle level)     15 bookmark lines (orange)
//    7 cursor (red)                       16 region lines and bars (orange)
//    8 grid lines (black)                 17 bookmark and region names
//    9 axis background (dark blue)           (orange)
// The axis labels take the colour of their axis's font. In the spectral view
// the selection shows the picture blended half with colour 13.
class IAudioEditor2Colors {
public:
    virtual ~IAudioEditor2Colors() = default;

    virtual void SetColor1(std::uint32_t Color) = 0;
    virtual void SetColor2(std::uint32_t Color) = 0;
    virtual void SetColor3(std::uint32_t Color) = 0;
    virtual void SetColor4(std::uint32_t Color) = 0;
    virtual void SetColor5(std::uint32_t Color) = 0;
    virtual void SetColor6(std::uint32_t Color) = 0;
    virtual void SetColor7(std::uint32_t Color) = 0;
    virtual void SetColor8(std::uint32_t Color) = 0;
    virtual void SetColor9(std::uint32_t Color) = 0;
    virtual void SetColor10(std::uint32_t Color) = 0;
    virtual void SetColor11(std::uint32_t Color) = 0;
    virtual void SetColor12(std::uint32_t Color) = 0;
    virtual void SetColor13(std::uint32_t Color) = 0;
    virtual void SetColor14(std::uint32_t Color) = 0;
    virtual void SetColor15(std::uint32_t Color) = 0;
    virtual void SetColor16(std::uint32_t Color) = 0;
    virtual void SetColor17(std::uint32_t Color) = 0;
};

// The slots of IAudioEditor2Colors by what they colour: slot N is set by
// SetColorN.
enum class TEditorColor : int {
    WaveBackground = 1,
    Wave = 2,
    FlatBorder = 3,
    CentreLine = 4,
    SelectedWave = 5,
    SpectralStrongest = 6,
    Cursor = 7,
    Grid = 8,
    AxisBackground = 9,
    AxisLines = 10,
    LaneSeparator = 11,
    SpectralWeakest = 12,
    SelectionBackground = 13,
    NoAudio = 14,
    BookmarkLine = 15,
    RegionLine = 16,
    MarkerName = 17,
};

// The document's format and tags.
class IAudioEditor2FileInfo {
public:
    virtual ~IAudioEditor2FileInfo() = default;

    // The document's current channel count and rate (0 with no document).
    virtual int GetChannels() = 0;
    virtual int GetSampleRate() = 0;
    // The format of the file the document was opened from, for example
    // "PCM 16 bit, 44100 Hz, Stereo" or "MPEG 1 Layer 3, 128 kbps, 44100 Hz,
    // Stereo"; for a new document "New, 44100 Hz, Stereo"; empty with no
    // document. It does not change when the document is converted or saved.
    virtual std::wstring GetFormatDescription() = 0;

    // Tags, written into the file by SaveFile where the format has tags.
    virtual std::wstring GetTitle() = 0;
    virtual void SetTitle(const std::wstring& Title) = 0;
    virtual std::wstring GetArtist() = 0;
    virtual void SetArtist(const std::wstring& Artist) = 0;
    virtual std::wstring GetAlbum() = 0;
    virtual void SetAlbum(const std::wstring& Album) = 0;
    // Genre number 0..147 of the standard genre list, -1 for none (a new
    // document, a file without a genre); GetGenreName gives the name of a
    // number (empty outside the list). A year of 0 and empty texts are "not
    // set". engine/document/tags.h says how each format stores the tags.
    virtual int GetGenre() = 0;
    virtual void SetGenre(int Genre) = 0;
    virtual std::wstring GetGenreName(int Genre) = 0;
    virtual int GetYear() = 0;
    virtual void SetYear(int Year) = 0;
    virtual std::wstring GetComment() = 0;
    virtual void SetComment(const std::wstring& Comment) = 0;
};

// Effects on the selection (the whole document when nothing is selected is
// the caller's business: EnsureSelection; with nothing selected an effect
// changes nothing and makes no undo step). Each call is one undo step (or
// part of the open compound edit) and a long operation (see the top of this
// file: progress, one OnEndOperation, refused while another runs).
//   - Channel selection: only the enabled channels change, and the effect
//     hears only them (a disabled channel does not steer a compressor or a
//     normalizer). Mix Stereo reads both channels and writes the enabled
//     ones. Speed Change changes every channel whatever is enabled, because
//     all channels of a document keep one length.
//   - Speed Change replaces the selection with a result of
//     round(frames x 100 / Speed) frames, which becomes the selection; every
//     other effect keeps the length.
//   - Every value gives a defined, finite result (the effects core's headers,
//     engine/dsp/*.h, say what each value does, and the extremes). Values that
//     would hang or exhaust memory (a speed of 0 % or below, a document
//     longer than the editor holds) raise EAudioError with the reason and
//     change nothing.
// Units: percentages for amplify, speed, pitch and every mix, depth, rate,
// feedback and gain value without "dB"; dB for thresholds and the shelf and
// peak gains; milliseconds for delays and the RMS time; Hz for frequencies
// and the vibrato's sweep rate; degrees for sweep phases; the reverb taps a
// count 0..10; steepness 0 (gentle) to 100 (steep), the dialogs' slider
// value. Pitch below 100 raises the pitch ("Helium" 60), above 100 lowers it
// ("Bass" 170); Speed 200 doubles the speed. Noise Reduction is a downward
// expander: signal below Threshold dB is attenuated by up to Rate percent,
// the gain following within RmsTime ms.
class IAudioEditor2Transform {
public:
    virtual ~IAudioEditor2Transform() = default;

    // Gain percent as typed: 200 doubles, 0 silences, 999 is kept as it is.
    virtual void ApplyAmplify(float Gain) = 0;
    // Scales the selection so that its highest peak reaches PeakLevel percent
    // of full scale (500 is five times full scale, kept as it is). Flags -1:
    // one gain for all enabled channels (the balance stays); any other value:
    // each channel on its own.
    virtual void ApplyNormalize(float PeakLevel, int Flags) = 0;
    // Rate is the share of the level above Threshold that is taken away
    // (50 is 2:1, 100 holds the level at the threshold). Mix is the share of
    // the processed signal in percent; the program always passes 100.0 (only
    // the processed signal).
    virtual void ApplyCompressor(float Threshold, float Rate, float Mix) = 0;
    // A 24 dB per octave high-pass, -3 dB at Frequency; Mix as for the
    // compressor (the program passes 100.0).
    virtual void ApplyHighPass(float Frequency, float Mix) = 0;
    // Twelve bands: Gains[i] in tens of decibels (1.8 is +18 dB, the dialog's
    // slider value / 100), Frequencies[i] the band centres in Hz.
    virtual void ApplyEqualizer(const SampleArray& Gains, const SampleArray& Frequencies) = 0;
    virtual void ApplyEcho(float DelayTime, float MixDepth, float FeedbackGain) = 0;
    virtual void ApplyReverb(float DelayTime, float MixDepth, float FeedbackGain,
                             float ReverbGain, float ReverbFrequency, int Taps) = 0;
    virtual void ApplyReverse() = 0;
    // Gain runs linearly from Initial to Final percent over the selection.
    virtual void ApplyFade(float Initial, float Final) = 0;
    virtual void ApplyMixStereo(float LeftFromLeft, float LeftFromRight,
                                float RightFromLeft, float RightFromRight) = 0;
    virtual void ApplyNoiseReduction(float Threshold, float Rate, float RmsTime) = 0;
    virtual void ApplySpeedChange(float Speed) = 0;
    virtual void ApplyPitchChange(float Pitch) = 0;
    virtual void ApplyPhaser(float DelayTime, float MixDepth, float FeedbackGain) = 0;
    virtual void ApplyFlanger(float DelayRate, float MixDepth, float FeedbackGain,
                              float SweepDepth, float SweepRate, float SweepPhase) = 0;
    virtual void ApplyChorus(float DelayRate, float MixDepth, float FeedbackGain,
                             float SweepDepth, float SweepRate, float SweepPhase) = 0;
    virtual void ApplyVibrato(float SweepDepth, float SweepRate, float SweepPhase) = 0;
    // Steepness: the filters' order for low-pass and band-pass (0 is 6 dB,
    // 100 48 dB per octave), the narrowness for notch and peak, the slope of
    // the transition for the shelves. A frequency at or above half the sample
    // rate is no error (a low-pass there passes everything).
    // The peak filter takes the gain first on both interfaces.
    virtual void ApplyPeakEQ(float Gain, float Frequency, float Steepness) = 0;
    virtual void ApplyNotch(float Frequency, float Steepness) = 0;
    virtual void ApplyBandPass(float Frequency, float Steepness) = 0;
    virtual void ApplyLowPass(float Frequency, float Steepness) = 0;
    // The shelves take the frequency first here (the gain first on
    // IAudioTransform2).
    virtual void ApplyLowShelf(float Frequency, float Gain, float Steepness) = 0;
    virtual void ApplyHighShelf(float Frequency, float Gain, float Steepness) = 0;
    virtual void ApplyInvert() = 0;
    // Factors (1.0 unchanged) spread evenly over the selection, interpolated
    // linearly between points.
    virtual void ApplyEnvelope(const SampleArray& Factors) = 0;
    // Replaces the selection with silence (its length stays).
    virtual void ApplySilence() = 0;
    // Inserts MsToSamples(Milliseconds) frames of silence at the cursor on
    // every channel; the inserted range becomes the selection.
    virtual void InsertSilence(std::int64_t Milliseconds) = 0;
};

// Cursor, selection, view and time conversions (all in frames).
class IAudioEditor2Position {
public:
    virtual ~IAudioEditor2Position() = default;

    virtual std::int64_t GetLength() = 0;
    virtual std::int64_t GetSelectionStart() = 0;
    virtual std::int64_t GetSelectionEnd() = 0;
    // Start: the selection begins there (its end moves up to it when it lay
    // below) and the cursor follows it. End: the selection ends there (its
    // start moves down to it when it lay above).
    virtual void SetSelectionStart(std::int64_t Position) = 0;
    virtual void SetSelectionEnd(std::int64_t Position) = 0;
    // false: cursor mode, the selection collapses onto the cursor; true:
    // range mode, the following SetSelectionStart/End build a range.
    virtual void SetSelectionActive(bool Active) = 0;
    virtual std::int64_t GetCursorPosition() = 0;
    // Moves the cursor and drops the selection (start = end = cursor).
    virtual void SetCursorPosition(std::int64_t Position) = 0;
    // At the document's rate, rounded (engine/audiotypes.h).
    virtual std::int64_t SamplesToMs(std::int64_t Samples) = 0;
    virtual std::int64_t MsToSamples(std::int64_t Milliseconds) = 0;
    // The visible range [start, end) of the display: the whole document
    // after OpenFile and NewFile; after an edit that changes the length the
    // start and width stay where they fit. It is never narrower than 16
    // frames (or the document, when shorter). SetViewStart and SetViewEnd
    // clamp to the document; a start at or past the end (an end at or before
    // the start) moves the other end along, keeping the width. Each call
    // that changes the range redraws and raises OnChangePosition.
    virtual std::int64_t GetViewStart() = 0;
    virtual std::int64_t GetViewEnd() = 0;
    virtual void SetViewStart(std::int64_t Position) = 0;
    virtual void SetViewEnd(std::int64_t Position) = 0;
};

// Which channels the effects change (1 left, 2 right; numbers above the
// document's channel count are ignored). Initially every channel is enabled.
class IAudioEditor2Channel {
public:
    virtual ~IAudioEditor2Channel() = default;

    // Makes Channel (1-based) the one the next SetChannelEnabled acts on.
    virtual void SelectChannel(int Channel) = 0;
    virtual void SetChannelEnabled(bool Enabled) = 0;
    virtual bool GetChannelEnabled() = 0;
};

// Bookmarks and regions. Markers are numbered from 1 in the order they were
// added; deleting one numbers the later ones one lower. The current marker is
// the one the Get... calls and DeleteCurrentMarker act on; 0 means none, and
// those calls then raise. Adding and deleting markers and the current marker
// are not part of the undo history; where the markers stand is.
//
// Markers follow the audio they mark. An edit that changes the length is one
// or more changes "the frames [a, a + n) become m new frames", in order: a
// cut or delete has m = 0; an insert, a paste at the cursor, inserted silence
// or an inserted file n = 0; a paste over a selection and a speed change of
// a selection both; a compound edit (a trim, a repeat loop) is the changes of
// its edits. For each change:
// - a position p (a bookmark, a region's start) stays when p < a, becomes a
//   when a <= p < a + n, and becomes p - n + m when p >= a + n (so with n = 0
//   a bookmark exactly at the insertion point moves on with its audio);
// - a region's end e (position + length, exclusive) stays when e <= a,
//   becomes a when a < e <= a + n, and becomes e - n + m when e > a + n (so
//   audio inserted exactly at a region's end stays outside it, audio
//   inserted inside it joins it);
// - the length is the new end minus the new start, 0 at least: a region
//   wholly inside cut audio keeps length 0 at the cut point.
// Edits that keep the length (effects other than the speed change, silence,
// a paste or mix over audio of the same length, edits of some channels only)
// move nothing; PasteMix and MixFile growing the document at its end move
// nothing either. ConvertFormat scales positions and lengths to the new rate.
// No edit deletes or renumbers a marker.
//
// Undo puts every marker that existed before the step back where it stood
// before it (a region cut to length 0 gets its range back), Redo where the
// step put it; a marker added since is moved by the inverse of the step's
// changes on Undo and by the changes on Redo, by the rule above. A compound
// edit rolled back by a failure leaves the markers where they stood before
// its bracket.
class IAudioEditor2Markers {
public:
    virtual ~IAudioEditor2Markers() = default;

    // Adds a marker at Position with Length frames (0 for a bookmark), a name
    // and a kind ("Bookmark" or "Region"; kept as given). The five integers
    // after the kind are not used by the engine (the program passes 0).
    // Position and length are clamped to the document.
    virtual void AddMarker(std::int64_t Position, std::int64_t Length, const std::wstring& Name,
                           const std::wstring& Kind, int Reserved1, int Reserved2, int Reserved3,
                           int Reserved4, int Reserved5) = 0;
    virtual int GetMarkerCount() = 0;
    // Number 1..count; any other number raises.
    virtual void SetCurrentMarker(int Number) = 0;
    virtual int GetCurrentMarkerNumber() = 0;
    virtual std::wstring GetMarkerName() = 0;
    virtual std::int64_t GetMarkerPosition() = 0;
    virtual std::int64_t GetMarkerLength() = 0;
    // Renames the current marker; the display draws the new name at once.
    virtual void SetMarkerName(const std::wstring& Name) = 0;
    // Deletes the current marker; no marker is current afterwards.
    virtual void DeleteCurrentMarker() = 0;
};

// The output format of the next SaveFile of each format. The settings last
// until they are set again (also across documents). Until set: WAV keeps the
// document's rate and channels at 16 bits; MP3 is 128 kbit/s constant at the
// document's rate (clamped to an MP3 rate) and channels (at most 2); OGG is
// quality 500 at the document's rate and channels (at most 2).
//
// Clamping (a save never fails for its settings): rates are clamped to 1000 ..
// 384000 Hz for WAV and OGG, and to the nearest MP3 rate (8000 .. 48000 Hz)
// for MP3; channels to 1..2 for MP3 and OGG and 1..8 for WAV; an MP3 bit rate
// to the nearest one of the output's MPEG version. For OGG, settings the
// Vorbis encoder refuses give way in this order: the minimum and maximum are
// dropped, the bit rate moves to the nearest one it accepts, the rate moves
// to the nearest of 8000, 11025, 16000, 22050, 32000, 44100 and 48000 Hz, and
// at last quality 500 is used. The audio is converted to the chosen rate and
// channels while it is written.
class IAudioEditor2FileFormat {
public:
    virtual ~IAudioEditor2FileFormat() = default;

    // Bits 8 (unsigned), 16, 24 or 32 (signed integers); other values are
    // clamped to the nearest of these.
    virtual void SetWavFormat(int SampleRate, int Channels, int BitsPerSample) = 0;
    // Constant bit rate in kbit/s; replaces any encoder-object settings.
    virtual void SetMp3CbrFormat(int SampleRate, int KBitRate, int Channels) = 0;
    // Copies the settings of the object (preset, or variable/average).
    virtual void SetMp3EncoderFormat(IAudioEditor2LameEnc& Encoder) = 0;
    // KBitRate > 0 and Quality -1: average bit rate; MinKBitRate and
    // MaxKBitRate (0 = none) bound it. Quality 0..1000 (the dialog's percent
    // times ten): variable bit rate by quality, KBitRate then ignored.
    // KBitRate 0 and Quality -1: quality 500.
    virtual void SetOggFormat(int SampleRate, int Channels, int KBitRate, int MinKBitRate,
                              int MaxKBitRate, int Quality) = 0;
    // WMA profiles, as the WMA setup dialog's presets 0..6:
    //   36 8 kbit/s 8000 Hz mono        11 96 kbit/s 44100 Hz stereo
    //   23 32 kbit/s 22050 Hz stereo    10 128 kbit/s 44100 Hz stereo
    //   16 48 kbit/s 44100 Hz mono       8 192 kbit/s 44100 Hz stereo
    //   13 64 kbit/s 44100 Hz stereo
    // Any other number is taken as 10. The WMA encoder takes no less than
    // 24 kbit/s: profile 36 is written at 8000 Hz mono with 24 kbit/s.
    virtual void SetWmaProfile(int Profile) = 0;
};

// ---------------------------------------------------------------------------
// The editor
// ---------------------------------------------------------------------------

// The values of IAudioEditor2::TypeView and TypeBorder.
enum TEditorViewType : int { kViewWaveform = 0, kViewSpectral = 1 };
enum TEditorBorderType : int { kBorderNone = 0, kBorderRaised = 1, kBorderSunken = 2, kBorderEtched = 3, kBorderFlat = 4 };

class IAudioEditor2 {
public:
    virtual ~IAudioEditor2() = default;

    // --- Documents -------------------------------------------------------

    // Opens a file as the new document (WAV, MP3, MP2, OGG, WMA, AIFF,
    // Musepack recognised by its content, whatever its extension; the
    // header-less VOX, G.726 and raw files by their extension,
    // engine/document/rawformats.h), with its tags. A file of more than two channels
    // is mixed down to stereo. Flags 0 is the only value the program
    // passes; every other value is treated as 0. A file that cannot be decoded
    // raises "cannot open "path": reason" and leaves the current document,
    // its history and its markers untouched. A long operation.
    virtual void OpenFile(const std::wstring& FileName, int Flags) = 0;
    // A new empty document of SampleRate (1000..384000 Hz) and Channels
    // (1..8); other values raise.
    virtual void NewFile(int SampleRate, int Channels) = 0;
    // Writes the document (or only its selection) in FormatCode (1 WAV, 2 MP3,
    // 6 OGG, 11 WMA) with the settings of IAudioEditor2FileFormat and the
    // document's tags (engine/document/tags.h). The file is
    // written beside the target under a temporary name and replaces the target
    // (an existing file is overwritten) only when complete; a failed save
    // leaves the target as it was. A long operation.
    virtual void SaveFile(const std::wstring& FileName, bool SelectionOnly, int FormatCode) = 0;
    // Closes the document (no document afterwards); the clipboard stays.
    virtual void CloseFile() = 0;
    // Converts the whole document to SampleRate and Channels: one undo step.
    // One channel to several copies it; several to one averages them. A long
    // operation.
    virtual void ConvertFormat(int SampleRate, int Channels) = 0;

    // --- Editing ---------------------------------------------------------

    // Copy puts the selection on the editor's clipboard (shared by every
    // document of this editor); Cut also removes it; DeleteSelection only
    // removes it. The cursor then stands where the selection began. With
    // nothing selected they change nothing (the clipboard keeps its audio).
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    // Replaces the selection (or inserts at the cursor) with the clipboard,
    // converted to the document's rate and channels when they differ; the
    // pasted range becomes the selection. An empty clipboard raises.
    virtual void Paste() = 0;
    virtual void DeleteSelection() = 0;
    // Mixes the clipboard into the document from the selection start. Over
    // the range R = [start, start + max(selection length, clipboard length))
    // the document is scaled by SelectPartPercent and the clipboard, scaled by
    // ClipboardPercent, is added; where R passes the document's end the
    // document grows. R becomes the selection. A long operation.
    virtual void PasteMix(float SelectPartPercent, float ClipboardPercent) = 0;
    // The same with the audio of a file (converted to the document's rate and
    // channels) in place of the clipboard. A long operation.
    virtual void MixFile(float SelectPartPercent, const std::wstring& FileName,
                         float FilePercent) = 0;
    // Inserts a file's audio (converted to the document's rate and channels)
    // at the cursor; the inserted range becomes the selection. A long
    // operation.
    virtual void InsertFile(const std::wstring& FileName) = 0;
    // Inserts interleaved samples of the document's channel count at the
    // cursor; the inserted range becomes the selection. An array whose length
    // is not a whole number of frames raises.
    virtual void InsertSamples(const SampleArray& Data) = 0;
    // Up to Count frames from the selection start (fewer at the document's
    // end, none for Count <= 0), interleaved.
    virtual SampleArray GetSamples(std::int64_t Count) = 0;
    // Up to Count frames from Position (clamped to 0 .. length; fewer at the
    // document's end, none for Count <= 0 or with no document), interleaved.
    // Playback's readers take what is heard from the play position with it.
    virtual SampleArray GetSamplesFrom(std::int64_t Position, std::int64_t Count) = 0;
    // Brackets several edits into one undo step. Brackets nest; the step ends
    // with the outermost EndCompoundEdit. An edit that fails inside the
    // bracket rolls every edit of the bracket back and closes it before the
    // error is raised, so a failed multi-step command leaves no half-done
    // document. Undo or Redo inside the bracket first closes it.
    virtual void BeginCompoundEdit() = 0;
    virtual void EndCompoundEdit() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;

    // --- Playback --------------------------------------------------------
    //
    // Playback runs on the default wave-out device off the window thread;
    // its events (OnChangePlayPosition, OnMeter) are posted to the window
    // thread and raised while it pumps messages.
    //   - While playing or paused, GetPosition().GetCursorPosition() is the
    //     play position (the frame being heard); the selection stays as it
    //     is. Playback never moves the document's cursor: once playback
    //     stops (Stop, the end of what was played, a failure, or a call that
    //     stops it) the cursor again stands where it stood before Play
    //     (unless a call moved it meanwhile), so playing again plays the
    //     same part again. At every stop the play position changes once
    //     more (OnChangePlayPosition, and the display repaints) and OnMeter
    //     reports 0, 0, so meters fall back.
    //   - Every call that changes the document (the edits, undo and redo,
    //     OpenFile, NewFile, CloseFile, ConvertFormat, the mixes and inserts
    //     and the effects) stops playback first. Saving, copying, moving the
    //     cursor or the selection and the markers do not.
    //   - A device that cannot be opened (no sound server, no device, a
    //     format it refuses) makes Play raise "Starting audio device error."
    //     and leaves the editor stopped. A device that fails or stops
    //     answering while playing stops playback (PlayState 0, the events
    //     above) and raises EAudioError on the window thread, from the
    //     message that reports it, so the error reaches the application's
    //     exception handler.

    // Mode 1 plays the selection (from the cursor to the end with nothing
    // selected), 2 from the selection start to the end, 3 the selection in a
    // loop (the whole document with nothing selected); positions are clamped
    // to the document, and an empty range (the cursor at the end, no
    // document) plays nothing. Any other mode raises. Play while playing or
    // paused starts again with the new range.
    virtual void Play(int Mode) = 0;
    // Stops playback; harmless when stopped.
    virtual void Stop() = 0;
    // Pause holds playback where it is (state 5); Resume goes on from there.
    // Each is harmless in any other state.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // AudioPlayState (engine/audiotypes.h): 0 stopped, 1 playing, 5 paused,
    // and 2 starting: Play has returned but no buffer is on the device yet
    // (a few milliseconds; nothing is heard yet, Stop and Pause act as in 1,
    // and the play position is the start of what plays).
    virtual int PlayState() = 0;

    // --- Display ---------------------------------------------------------

    // The view calls set the visible range (IAudioEditor2Position's
    // GetViewStart and GetViewEnd) and raise OnChangePosition inside the call
    // when it changed. ZoomToRange shows [Start, End) (in either order,
    // clamped to the document, widened around its middle to the narrowest
    // view); ZoomOut doubles the width around the middle (shifted to stay in
    // the document); ZoomFull shows the whole document; ZoomToSelection shows
    // the selection and does nothing without one.
    virtual void ZoomToRange(std::int64_t Start, std::int64_t End) = 0;
    virtual void ZoomOut() = 0;
    virtual void ZoomFull() = 0;
    virtual void ZoomToSelection() = 0;
    // Vertical zoom level in percent of full scale shown (100 shows -1..1;
    // smaller values magnify). Not clamped by the caller; levels below 1 show
    // as 1 (a hundredfold magnification, the trace clipped at each lane's
    // edges).
    virtual void SetVerticalZoom(int Level) = 0;
    // Redraws now (after SetViewStart/SetViewEnd).
    virtual void UpdateView() = 0;
    // 0 waveform, 1 spectrum (each channel's spectrum over time, low
    // frequencies at the bottom, the amplitude axis then labelled in Hz).
    // Every channel has a lane of its own, the first at the top. The time
    // axis (ScaleX) runs under the lanes, the amplitude axis (ScaleY) left of
    // them.
    //
    // Mouse: a left press sets the cursor, a drag selects (the view scrolls
    // while the mouse is beyond its left or right edge), Shift with a press
    // extends the selection, keeping its end farther from the press; a
    // double click raises OnDblClick. The control starts no drag of its own
    // and handles no key (keys reach the window's shortcuts).
    // TEditorViewType names the values.
    virtual int TypeView() = 0;
    virtual void SetTypeView(int Value) = 0;
    // Border: 0 none, 1 raised, 2 sunken, 3 etched, 4 flat single line
    // (TEditorBorderType names them).
    virtual int TypeBorder() = 0;
    virtual void SetTypeBorder(int Value) = 0;
    virtual IAudioEditor2Scale& ScaleX() = 0;
    virtual IAudioEditor2Scale& ScaleY() = 0;
    virtual IAudioEditor2Colors& Colors() = 0;

    // --- Sub-interfaces --------------------------------------------------

    virtual IAudioEditor2FileInfo& GetFileInfo() = 0;
    virtual IAudioEditor2Transform& GetTransform() = 0;
    virtual IAudioEditor2Position& GetPosition() = 0;
    virtual IAudioEditor2Channel& GetChannel() = 0;
    virtual IAudioEditor2Markers& GetMarkers() = 0;
    virtual IAudioEditor2FileFormat& GetFileFormat() = 0;

    // --- Events ----------------------------------------------------------

    // Progress of a long operation, 0..100 (see the top of this file).
    std::function<void(int Percent)> OnBlockOperation;
    // Once after every long operation, also a failed one.
    std::function<void()> OnEndOperation;
    // The cursor, selection, view or length changed (once per call, raised
    // inside the call that changed it, or for the mouse inside its message).
    std::function<void()> OnChangePosition;
    // The play position moved during playback, or playback stopped (see
    // Playback above). The display repaints with every change.
    std::function<void()> OnChangePlayPosition;
    // Output peak levels during playback: 100 plus the level in dB below full
    // scale, at least 0 (100 is full scale, 70 is -30 dB).
    std::function<void(int LevelLeft, int LevelRight)> OnMeter;
    std::function<void()> OnDblClick;
    // A class-library drag moves over the display; Source is the dragged
    // object (a TObject*: the editor itself is static_cast<TObject*>(editor)),
    // State 0 enters, 1 leaves, 2 moves; Accept starts true, as the window
    // library starts it for a control with a handler.
    std::function<void(void* Source, int X, int Y, int State, bool& Accept)> OnDragOver;
};
