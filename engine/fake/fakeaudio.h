// The recording fake of the audio components, part 2: a fake of every
// component interface. Each call is logged with its arguments to the shared
// FakeAudioLog (engine/fake/fakeaudiolog.h) and answered from its script; the
// fakes keep no state of their own except their sub-objects, so a test
// scripts exactly what the code under test may read. Events are the
// interfaces' std::function members: a test (or a scripted action) raises
// them by calling them.
//
//   FakeAudioLog log;
//   FakeAudioEditor2 editor(log);                 // object "AudioEditor"
//   log.AnswerAlways(L"IAudioEditor2Position.GetLength", std::int64_t{44100});
//   ... run the code under test ...
//   EXPECT_EQ(log.Texts()[0], L"IAudioEditor2.OpenFile(\"a.wav\", 0)");
#pragma once

#include <memory>
#include <string>

#include "engine/audioeditor2.h"
#include "engine/audiofile2.h"
#include "engine/audioinformation2.h"
#include "engine/audioplayer2.h"
#include "engine/audiorecord2.h"
#include "engine/audiotransform2.h"
#include "engine/audiotransformdisplay2.h"
#include "engine/audiovisualization2.h"
#include "engine/fake/fakeaudiolog.h"
#include "engine/texttoaudio2.h"

// --- The editor and its sub-interfaces ------------------------------------------

class FakeAudioEditor2LameEnc : public IAudioEditor2LameEnc, public FakeObject {
public:
    // The name is what SetMp3EncoderFormat writes to the log for this object. The file component's
    // encoder fake has the same default name, so a test that uses both, or two of one kind, should
    // pass distinct names to tell them apart there.
    explicit FakeAudioEditor2LameEnc(FakeAudioLog& log, std::wstring name = L"LameEnc")
        : FakeObject(log, std::move(name)) {}
    // The literal is the key under which the call is logged and scripted: interface name, a dot,
    // method name. Renaming a method without its literal still compiles, but tests that look for
    // the call by its new name would then not find it.
    void SetPreset(int v) override { Call(L"IAudioEditor2LameEnc.SetPreset", v); }
    void SetChannels(int v) override { Call(L"IAudioEditor2LameEnc.SetChannels", v); }
    void SetStereoMode(int v) override { Call(L"IAudioEditor2LameEnc.SetStereoMode", v); }
    // The maximum and the minimum rate are logged separately and not compared, so a maximum below
    // the minimum passes through unnoticed unless the test checks both entries.
    void SetVbrMaxBitRate(int v) override { Call(L"IAudioEditor2LameEnc.SetVbrMaxBitRate", v); }
    void SetVbrMinBitRate(int v) override { Call(L"IAudioEditor2LameEnc.SetVbrMinBitRate", v); }
    void SetVbrMode(int v) override { Call(L"IAudioEditor2LameEnc.SetVbrMode", v); }
    void SetVbrQuality(int v) override { Call(L"IAudioEditor2LameEnc.SetVbrQuality", v); }
    void SetAbrBitRate(int v) override { Call(L"IAudioEditor2LameEnc.SetAbrBitRate", v); }
    void SetWriteXingHeader(bool v) override { Call(L"IAudioEditor2LameEnc.SetWriteXingHeader", v); }
    void SetCrcChecksum(bool v) override { Call(L"IAudioEditor2LameEnc.SetCrcChecksum", v); }
};

// One class serves both axes of the editor. The call names are the same for both, for example
// "IAudioEditor2Scale.SetVisible", so the name of the object, "ScaleX" or "ScaleY", is what
// separates them in the log.
class FakeAudioEditor2Scale : public IAudioEditor2Scale, public FakeObject {
public:
    using FakeObject::FakeObject;
    // The whole AudioFont goes to the log as a single argument, so a test sees one entry for a
    // font change and not one for each of its properties.
    void SetFont(const AudioFont& f) override { Call(L"IAudioEditor2Scale.SetFont", f); }
    void SetOptionValue(int v) override { Call(L"IAudioEditor2Scale.SetOptionValue", v); }
    void SetFormat(int v) override { Call(L"IAudioEditor2Scale.SetFormat", v); }
    void SetVisible(bool v) override { Call(L"IAudioEditor2Scale.SetVisible", v); }
    // Not linked to SetVisible: after SetVisible(false) this still returns what the script says. A
    // test of code that toggles the scale must script the value that the code is to find.
    bool GetVisible() override { return CallBool(L"IAudioEditor2Scale.GetVisible"); }
};

// Each colour slot has its own call name, so the number of the slot is found in the name of the
// entry and the argument holds just the colour value. When adding a slot, change the number in
// both the method and the literal.
class FakeAudioEditor2Colors : public IAudioEditor2Colors, public FakeObject {
public:
    using FakeObject::FakeObject;
    void SetColor1(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor1", c); }
    void SetColor2(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor2", c); }
    void SetColor3(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor3", c); }
    void SetColor4(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor4", c); }
    void SetColor5(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor5", c); }
    void SetColor6(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor6", c); }
    void SetColor7(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor7", c); }
    void SetColor8(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor8", c); }
    void SetColor9(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor9", c); }
    void SetColor10(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor10", c); }
    void SetColor11(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor11", c); }
    void SetColor12(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor12", c); }
    void SetColor13(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor13", c); }
    void SetColor14(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor14", c); }
    void SetColor15(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor15", c); }
    void SetColor16(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor16", c); }
    void SetColor17(std::uint32_t c) override { Call(L"IAudioEditor2Colors.SetColor17", c); }
};

// Tags written through the setters do not come back through the getters. After SetTitle(L"A"),
// GetTitle returns the scripted text, so a test of a read-change-write path scripts the old tags
// and checks the setter entries for the new ones.
class FakeAudioEditor2FileInfo : public IAudioEditor2FileInfo, public FakeObject {
public:
    using FakeObject::FakeObject;
    // Integer answers are scripted as 64-bit values, as in std::int64_t{44100}, and narrowed here.
    // 44100 arrives unchanged, but an answer outside the range of int would not.
    int GetChannels() override { return static_cast<int>(CallInt(L"IAudioEditor2FileInfo.GetChannels")); }
    int GetSampleRate() override { return static_cast<int>(CallInt(L"IAudioEditor2FileInfo.GetSampleRate")); }
    std::wstring GetFormatDescription() override { return CallText(L"IAudioEditor2FileInfo.GetFormatDescription"); }
    std::wstring GetTitle() override { return CallText(L"IAudioEditor2FileInfo.GetTitle"); }
    void SetTitle(const std::wstring& v) override { Call(L"IAudioEditor2FileInfo.SetTitle", v); }
    std::wstring GetArtist() override { return CallText(L"IAudioEditor2FileInfo.GetArtist"); }
    void SetArtist(const std::wstring& v) override { Call(L"IAudioEditor2FileInfo.SetArtist", v); }
    std::wstring GetAlbum() override { return CallText(L"IAudioEditor2FileInfo.GetAlbum"); }
    void SetAlbum(const std::wstring& v) override { Call(L"IAudioEditor2FileInfo.SetAlbum", v); }
    int GetGenre() override { return static_cast<int>(CallInt(L"IAudioEditor2FileInfo.GetGenre")); }
    void SetGenre(int v) override { Call(L"IAudioEditor2FileInfo.SetGenre", v); }
    // The genre number is logged with the query and not looked up in a table. Code that fills a
    // list of genres gets whatever texts the script gives, whichever number it asks for.
    std::wstring GetGenreName(int v) override { return CallText(L"IAudioEditor2FileInfo.GetGenreName", v); }
    int GetYear() override { return static_cast<int>(CallInt(L"IAudioEditor2FileInfo.GetYear")); }
    void SetYear(int v) override { Call(L"IAudioEditor2FileInfo.SetYear", v); }
    std::wstring GetComment() override { return CallText(L"IAudioEditor2FileInfo.GetComment"); }
    void SetComment(const std::wstring& v) override { Call(L"IAudioEditor2FileInfo.SetComment", v); }
};

// These effects return nothing and take no samples, because they act on the editor's document.
// What a test can check is therefore the entry itself: the effect, its arguments and its place
// among the other calls.
class FakeAudioEditor2Transform : public IAudioEditor2Transform, public FakeObject {
public:
    using FakeObject::FakeObject;
    void ApplyAmplify(float a) override { Call(L"IAudioEditor2Transform.ApplyAmplify", a); }
    void ApplyNormalize(float a, int b) override { Call(L"IAudioEditor2Transform.ApplyNormalize", a, b); }
    void ApplyCompressor(float a, float b, float c) override { Call(L"IAudioEditor2Transform.ApplyCompressor", a, b, c); }
    void ApplyHighPass(float a, float b) override { Call(L"IAudioEditor2Transform.ApplyHighPass", a, b); }
    // Both arrays are handed over whole, gains before frequencies. Nothing here compares their
    // lengths, so a mismatch made by the code under test shows up in the log and not as a failure
    // of the call.
    void ApplyEqualizer(const SampleArray& g, const SampleArray& f) override {
        Call(L"IAudioEditor2Transform.ApplyEqualizer", g, f);
    }
    void ApplyEcho(float a, float b, float c) override { Call(L"IAudioEditor2Transform.ApplyEcho", a, b, c); }
    // The sixth argument is an int, unlike the five floats before it. In the buffer version of
    // this effect the same position holds the number of taps.
    void ApplyReverb(float a, float b, float c, float d, float e, int f) override {
        Call(L"IAudioEditor2Transform.ApplyReverb", a, b, c, d, e, f);
    }
    void ApplyReverse() override { Call(L"IAudioEditor2Transform.ApplyReverse"); }
    void ApplyFade(float a, float b) override { Call(L"IAudioEditor2Transform.ApplyFade", a, b); }
    void ApplyMixStereo(float a, float b, float c, float d) override {
        Call(L"IAudioEditor2Transform.ApplyMixStereo", a, b, c, d);
    }
    void ApplyNoiseReduction(float a, float b, float c) override {
        Call(L"IAudioEditor2Transform.ApplyNoiseReduction", a, b, c);
    }
    void ApplySpeedChange(float a) override { Call(L"IAudioEditor2Transform.ApplySpeedChange", a); }
    void ApplyPitchChange(float a) override { Call(L"IAudioEditor2Transform.ApplyPitchChange", a); }
    void ApplyPhaser(float a, float b, float c) override { Call(L"IAudioEditor2Transform.ApplyPhaser", a, b, c); }
    void ApplyFlanger(float a, float b, float c, float d, float e, float f) override {
        Call(L"IAudioEditor2Transform.ApplyFlanger", a, b, c, d, e, f);
    }
    void ApplyChorus(float a, float b, float c, float d, float e, float f) override {
        Call(L"IAudioEditor2Transform.ApplyChorus", a, b, c, d, e, f);
    }
    void ApplyVibrato(float a, float b, float c) override { Call(L"IAudioEditor2Transform.ApplyVibrato", a, b, c); }
    // Gain comes first here, in both interfaces, unlike the two shelf effects of this interface,
    // which take the frequency first.
    void ApplyPeakEQ(float a, float b, float c) override { Call(L"IAudioEditor2Transform.ApplyPeakEQ", a, b, c); }
    void ApplyNotch(float a, float b) override { Call(L"IAudioEditor2Transform.ApplyNotch", a, b); }
    void ApplyBandPass(float a, float b) override { Call(L"IAudioEditor2Transform.ApplyBandPass", a, b); }
    void ApplyLowPass(float a, float b) override { Call(L"IAudioEditor2Transform.ApplyLowPass", a, b); }
    // The document interface passes the frequency first and the gain second. The fake logs them as
    // received and swaps nothing, so ApplyLowShelf(100, 6, 1) is recorded as 100, 6, 1, while the
    // same shelf on a buffer is recorded as 6, 100, 1.
    void ApplyLowShelf(float a, float b, float c) override { Call(L"IAudioEditor2Transform.ApplyLowShelf", a, b, c); }
    void ApplyHighShelf(float a, float b, float c) override {
        Call(L"IAudioEditor2Transform.ApplyHighShelf", a, b, c);
    }
    void ApplyInvert() override { Call(L"IAudioEditor2Transform.ApplyInvert"); }
    // The factors are logged as one array argument. As nothing is applied, the editor's scripted
    // length and samples stay as they were after the call.
    void ApplyEnvelope(const SampleArray& f) override { Call(L"IAudioEditor2Transform.ApplyEnvelope", f); }
    void ApplySilence() override { Call(L"IAudioEditor2Transform.ApplySilence"); }
    // The scripted GetLength does not grow by the inserted time. If the code under test reads the
    // length again afterwards, the test has to script the longer value itself.
    void InsertSilence(std::int64_t ms) override { Call(L"IAudioEditor2Transform.InsertSilence", ms); }
};

// Selection, cursor and view are independent scripted values here. Moving one does not move or
// clamp another, so a test can also present combinations such as a selection end before its start.
class FakeAudioEditor2Position : public IAudioEditor2Position, public FakeObject {
public:
    using FakeObject::FakeObject;
    // Returned without the cast to int that the counts and rates use, so a length of, say,
    // 3000000000 samples reaches the caller whole.
    std::int64_t GetLength() override { return CallInt(L"IAudioEditor2Position.GetLength"); }
    std::int64_t GetSelectionStart() override { return CallInt(L"IAudioEditor2Position.GetSelectionStart"); }
    std::int64_t GetSelectionEnd() override { return CallInt(L"IAudioEditor2Position.GetSelectionEnd"); }
    // Start and end are separate entries. Setting a start beyond the scripted end changes neither,
    // so the order in which the code under test sets the two can be checked from the log alone.
    void SetSelectionStart(std::int64_t p) override { Call(L"IAudioEditor2Position.SetSelectionStart", p); }
    void SetSelectionEnd(std::int64_t p) override { Call(L"IAudioEditor2Position.SetSelectionEnd", p); }
    void SetSelectionActive(bool a) override { Call(L"IAudioEditor2Position.SetSelectionActive", a); }
    std::int64_t GetCursorPosition() override { return CallInt(L"IAudioEditor2Position.GetCursorPosition"); }
    void SetCursorPosition(std::int64_t p) override { Call(L"IAudioEditor2Position.SetCursorPosition", p); }
    // No sample rate is involved. The argument is logged and the answer comes from the script, so
    // SamplesToMs(44100) gives 1000 only if the test says so, and MsToSamples is its inverse only
    // if both are scripted to agree.
    std::int64_t SamplesToMs(std::int64_t s) override { return CallInt(L"IAudioEditor2Position.SamplesToMs", s); }
    std::int64_t MsToSamples(std::int64_t ms) override { return CallInt(L"IAudioEditor2Position.MsToSamples", ms); }
    std::int64_t GetViewStart() override { return CallInt(L"IAudioEditor2Position.GetViewStart"); }
    std::int64_t GetViewEnd() override { return CallInt(L"IAudioEditor2Position.GetViewEnd"); }
    // The view bounds do not follow ZoomToRange and the other zoom calls of the editor fake. Code
    // that zooms and then reads the view gets the scripted bounds.
    void SetViewStart(std::int64_t p) override { Call(L"IAudioEditor2Position.SetViewStart", p); }
    void SetViewEnd(std::int64_t p) override { Call(L"IAudioEditor2Position.SetViewEnd", p); }
};

// The enable calls carry no channel number, so the log ties them to a channel by order alone.
// SelectChannel(1) followed by SetChannelEnabled(false) concerns channel 1; a test that ignores
// the order cannot tell which channel was meant.
class FakeAudioEditor2Channel : public IAudioEditor2Channel, public FakeObject {
public:
    using FakeObject::FakeObject;
    void SelectChannel(int c) override { Call(L"IAudioEditor2Channel.SelectChannel", c); }
    void SetChannelEnabled(bool e) override { Call(L"IAudioEditor2Channel.SetChannelEnabled", e); }
    // Gives the scripted answer regardless of the channel selected last. To present one enabled
    // and one disabled channel, a test has to vary the answer between the two reads.
    bool GetChannelEnabled() override { return CallBool(L"IAudioEditor2Channel.GetChannelEnabled"); }
};

// No list of markers is kept. AddMarker does not raise the count and DeleteCurrentMarker does not
// lower it, so a test scripts the count that the code should see at each point.
class FakeAudioEditor2Markers : public IAudioEditor2Markers, public FakeObject {
public:
    using FakeObject::FakeObject;
    // All nine arguments are logged in the order of the interface: position, length, the two
    // texts, then the five integers. The last five share a type, so a swapped pair compiles and is
    // caught only by comparing the entry.
    void AddMarker(std::int64_t p, std::int64_t l, const std::wstring& n, const std::wstring& k, int r1, int r2,
                   int r3, int r4, int r5) override {
        Call(L"IAudioEditor2Markers.AddMarker", p, l, n, k, r1, r2, r3, r4, r5);
    }
    int GetMarkerCount() override { return static_cast<int>(CallInt(L"IAudioEditor2Markers.GetMarkerCount")); }
    // Selecting a marker does not change what the name, position and length queries return. Code
    // that walks two markers reads GetMarkerName twice under one call name, so the test must
    // supply two answers if the markers are to differ.
    void SetCurrentMarker(int n) override { Call(L"IAudioEditor2Markers.SetCurrentMarker", n); }
    int GetCurrentMarkerNumber() override {
        return static_cast<int>(CallInt(L"IAudioEditor2Markers.GetCurrentMarkerNumber"));
    }
    std::wstring GetMarkerName() override { return CallText(L"IAudioEditor2Markers.GetMarkerName"); }
    std::int64_t GetMarkerPosition() override { return CallInt(L"IAudioEditor2Markers.GetMarkerPosition"); }
    std::int64_t GetMarkerLength() override { return CallInt(L"IAudioEditor2Markers.GetMarkerLength"); }
    void SetMarkerName(const std::wstring& n) override { Call(L"IAudioEditor2Markers.SetMarkerName", n); }
    void DeleteCurrentMarker() override { Call(L"IAudioEditor2Markers.DeleteCurrentMarker"); }
};

// Each setter stands for one output format, and a later one does not cancel an earlier one in the
// log. If the code under test sets two formats, both entries remain and a test can see which came
// last.
class FakeAudioEditor2FileFormat : public IAudioEditor2FileFormat, public FakeObject {
public:
    using FakeObject::FakeObject;
    void SetWavFormat(int r, int c, int b) override { Call(L"IAudioEditor2FileFormat.SetWavFormat", r, c, b); }
    void SetMp3CbrFormat(int r, int k, int c) override { Call(L"IAudioEditor2FileFormat.SetMp3CbrFormat", r, k, c); }
    // The body is in the source file, because the argument is a reference to an interface and is
    // recorded by the name of its object, not as a value like the numbers above.
    void SetMp3EncoderFormat(IAudioEditor2LameEnc& e) override;
    // Six integers in a row: their order in the log is the order of the call, and the fake rejects
    // no combination, not even a lower limit above the upper one.
    void SetOggFormat(int r, int c, int k, int mn, int mx, int q) override {
        Call(L"IAudioEditor2FileFormat.SetOggFormat", r, c, k, mn, mx, q);
    }
    void SetWmaProfile(int p) override { Call(L"IAudioEditor2FileFormat.SetWmaProfile", p); }
};

// The editor; its sub-interfaces are fake objects named "ScaleX", "ScaleY",
// "Colors", "FileInfo", "Transform", "Position", "Channel", "Markers" and
// "FileFormat" that share its log.
class FakeAudioEditor2 : public IAudioEditor2, public FakeObject {
public:
    // The sub-objects are built here with the same log, which gives one sequence across the editor
    // and all its parts. The log is used by each later call, so it has to outlive the editor.
    explicit FakeAudioEditor2(FakeAudioLog& log, std::wstring name = L"AudioEditor");

    // The path is logged as text and no file is opened. A missing file therefore causes no failure
    // by itself; a test of that case has to script one.
    void OpenFile(const std::wstring& f, int flags) override { Call(L"IAudioEditor2.OpenFile", f, flags); }
    void NewFile(int r, int c) override { Call(L"IAudioEditor2.NewFile", r, c); }
    // The three arguments are a path, a flag and an integer, logged in that order. Nothing is
    // written to disk, so a test checks the entry and not a resulting file.
    void SaveFile(const std::wstring& f, bool s, int code) override { Call(L"IAudioEditor2.SaveFile", f, s, code); }
    void CloseFile() override { Call(L"IAudioEditor2.CloseFile"); }
    void ConvertFormat(int r, int c) override { Call(L"IAudioEditor2.ConvertFormat", r, c); }
    void Cut() override { Call(L"IAudioEditor2.Cut"); }
    void Copy() override { Call(L"IAudioEditor2.Copy"); }
    // There is no clipboard behind the editing calls. Paste without an earlier Copy is logged like
    // any other, and the length and samples that the script reports do not change.
    void Paste() override { Call(L"IAudioEditor2.Paste"); }
    void DeleteSelection() override { Call(L"IAudioEditor2.DeleteSelection"); }
    void PasteMix(float a, float b) override { Call(L"IAudioEditor2.PasteMix", a, b); }
    void MixFile(float a, const std::wstring& f, float b) override { Call(L"IAudioEditor2.MixFile", a, f, b); }
    void InsertFile(const std::wstring& f) override { Call(L"IAudioEditor2.InsertFile", f); }
    void InsertSamples(const SampleArray& d) override { Call(L"IAudioEditor2.InsertSamples", d); }
    // The requested count is logged but not enforced. If the script holds 10 samples and the code
    // asks for 4, it gets all 10, so the test should script arrays of the size that the code
    // expects.
    SampleArray GetSamples(std::int64_t n) override { return CallArray(L"IAudioEditor2.GetSamples", n); }
    SampleArray GetSamplesFrom(std::int64_t p, std::int64_t n) override {
        return CallArray(L"IAudioEditor2.GetSamplesFrom", p, n);
    }
    // Begin and end are not counted against each other. To check that edits are grouped, a test
    // looks for Begin, the edits and End in this order in the log, including on the paths where an
    // edit fails.
    void BeginCompoundEdit() override { Call(L"IAudioEditor2.BeginCompoundEdit"); }
    void EndCompoundEdit() override { Call(L"IAudioEditor2.EndCompoundEdit"); }
    void Undo() override { Call(L"IAudioEditor2.Undo"); }
    void Redo() override { Call(L"IAudioEditor2.Redo"); }
    // Separate from Undo itself: calling Undo neither uses up a step nor makes CanRedo true.
    // Button states that depend on these queries are tested by scripting them.
    bool CanUndo() override { return CallBool(L"IAudioEditor2.CanUndo"); }
    bool CanRedo() override { return CallBool(L"IAudioEditor2.CanRedo"); }
    // Returns at once and does not change the scripted PlayState. Code that plays and then asks
    // for the state sees the new state only if the test scripts it.
    void Play(int m) override { Call(L"IAudioEditor2.Play", m); }
    void Stop() override { Call(L"IAudioEditor2.Stop"); }
    void Pause() override { Call(L"IAudioEditor2.Pause"); }
    void Resume() override { Call(L"IAudioEditor2.Resume"); }
    int PlayState() override { return static_cast<int>(CallInt(L"IAudioEditor2.PlayState")); }
    // The bounds are passed on in the order given, with no swap when the first is larger.
    void ZoomToRange(std::int64_t a, std::int64_t b) override { Call(L"IAudioEditor2.ZoomToRange", a, b); }
    void ZoomOut() override { Call(L"IAudioEditor2.ZoomOut"); }
    void ZoomFull() override { Call(L"IAudioEditor2.ZoomFull"); }
    void ZoomToSelection() override { Call(L"IAudioEditor2.ZoomToSelection"); }
    void SetVerticalZoom(int l) override { Call(L"IAudioEditor2.SetVerticalZoom", l); }
    void UpdateView() override { Call(L"IAudioEditor2.UpdateView"); }
    // A property in the form of a getter and a setter with different names. SetTypeView(2) does
    // not make TypeView return 2, so the two need a script of their own.
    int TypeView() override { return static_cast<int>(CallInt(L"IAudioEditor2.TypeView")); }
    void SetTypeView(int v) override { Call(L"IAudioEditor2.SetTypeView", v); }
    int TypeBorder() override { return static_cast<int>(CallInt(L"IAudioEditor2.TypeBorder")); }
    void SetTypeBorder(int v) override { Call(L"IAudioEditor2.SetTypeBorder", v); }
    // Reaching a sub-interface counts as a call. editor.ScaleX().SetVisible(true) leaves two
    // entries, IAudioEditor2.ScaleX on the editor and then IAudioEditor2Scale.SetVisible on the
    // object "ScaleX", so tests that compare whole logs must expect both.
    IAudioEditor2Scale& ScaleX() override { return Sub(L"IAudioEditor2.ScaleX", scaleX_); }
    IAudioEditor2Scale& ScaleY() override { return Sub(L"IAudioEditor2.ScaleY", scaleY_); }
    IAudioEditor2Colors& Colors() override { return Sub(L"IAudioEditor2.Colors", colors_); }
    IAudioEditor2FileInfo& GetFileInfo() override { return Sub(L"IAudioEditor2.GetFileInfo", fileInfo_); }
    IAudioEditor2Transform& GetTransform() override { return Sub(L"IAudioEditor2.GetTransform", transform_); }
    IAudioEditor2Position& GetPosition() override { return Sub(L"IAudioEditor2.GetPosition", position_); }
    IAudioEditor2Channel& GetChannel() override { return Sub(L"IAudioEditor2.GetChannel", channel_); }
    IAudioEditor2Markers& GetMarkers() override { return Sub(L"IAudioEditor2.GetMarkers", markers_); }
    IAudioEditor2FileFormat& GetFileFormat() override { return Sub(L"IAudioEditor2.GetFileFormat", fileFormat_); }

    // The sub-objects, for tests that script or inspect them directly.
    FakeAudioEditor2Scale scaleX_, scaleY_;
    // Using a member directly skips Sub and so adds no accessor entry to the log. Reaching the
    // same object through Colors() would add one, which matters to a test that counts entries.
    FakeAudioEditor2Colors colors_;
    FakeAudioEditor2FileInfo fileInfo_;
    FakeAudioEditor2Transform transform_;
    FakeAudioEditor2Position position_;
    FakeAudioEditor2Channel channel_;
    FakeAudioEditor2Markers markers_;
    // The members are constructed in the order of their declaration, whatever the constructor's
    // list says. The list follows the same order, so keep the two in step when adding a
    // sub-object.
    FakeAudioEditor2FileFormat fileFormat_;

private:
    // T is the concrete fake class, and the accessors convert the result to its interface. One
    // body thus serves all nine accessors.
    template <typename T>
    T& Sub(const wchar_t* call, T& object) {
        // Logged before the reference is handed out, so the accessor's entry precedes those of the
        // calls made through it.
        Call(call);
        // The object is a member of the editor, so the reference is valid for as long as the
        // editor lives and the caller must not delete it.
        return object;
    }
};

// --- The other components ---------------------------------------------------------

// The buffer effects, shared by the transform and its stream contexts.
// Every effect logs its call; an array answer replaces the block, a false
// answer gives no array (the block is emptied and the call returns false).
template <class Interface>
class FakeBufferEffects : public Interface, public FakeObject {
public:
    // Interface is default-constructed, and the log and name go to FakeObject alone. There is no
    // default name at this level, because the transform has one of its own and a stream gets its
    // name from its opener.
    FakeBufferEffects(FakeAudioLog& log, std::wstring name) : FakeObject(log, std::move(name)) {}
    // The prefix is IAudioTransform2 for streams as well, since the template does not vary it. An
    // entry from a stream is told from one of the transform by the name of the object.
    void SetSampleRate(int r) override { Call(L"IAudioTransform2.SetSampleRate", r); }
    void SetChannels(int c) override { Call(L"IAudioTransform2.SetChannels", c); }
    void SetOptionFlag(bool f) override { Call(L"IAudioTransform2.SetOptionFlag", f); }
    // A new fake stream context named after this object ("AudioTransform.Stream1",
    // "AudioTransform.Stream2", ...), logging to the same log.
    std::unique_ptr<IAudioTransform2Stream> OpenStream() override;
    // The block is passed by reference as the first argument after the call name, because the
    // script's answer may replace or empty it. The effect's own values follow, and the result
    // tells the caller whether there is an array to use.
    bool ApplyAmplify(SampleArray& d, float a) override { return CallOnArray(L"IAudioTransform2.ApplyAmplify", d, a); }
    bool ApplyNormalize(SampleArray& d, float a, int b) override {
        return CallOnArray(L"IAudioTransform2.ApplyNormalize", d, a, b);
    }
    bool ApplyCompressor(SampleArray& d, float a, float b, float c) override {
        return CallOnArray(L"IAudioTransform2.ApplyCompressor", d, a, b, c);
    }
    bool ApplyHighPass(SampleArray& d, float a, float b) override {
        return CallOnArray(L"IAudioTransform2.ApplyHighPass", d, a, b);
    }
    // d is changed by the answer, while g and f are inputs only. The order matches the interface:
    // block, gains, frequencies.
    bool ApplyEqualizer(SampleArray& d, const SampleArray& g, const SampleArray& f) override {
        return CallOnArray(L"IAudioTransform2.ApplyEqualizer", d, g, f);
    }
    bool ApplyEcho(SampleArray& d, float a, float b, float c) override {
        return CallOnArray(L"IAudioTransform2.ApplyEcho", d, a, b, c);
    }
    // The letter d is taken by the block, so the floats run a, b, c, e, f. In the order of the
    // interface they are delay time, mix depth, feedback gain, reverb gain and reverb frequency,
    // and t is the number of taps.
    bool ApplyReverb(SampleArray& d, float a, float b, float c, float e, float f, int t) override {
        return CallOnArray(L"IAudioTransform2.ApplyReverb", d, a, b, c, e, f, t);
    }
    bool ApplyFade(SampleArray& d, float a, float b) override { return CallOnArray(L"IAudioTransform2.ApplyFade", d, a, b); }
    // The four factors are left from left, left from right, right from left and right from right.
    // A swap of the two middle ones is visible in the log and nowhere else, since no samples are
    // mixed.
    bool ApplyMixStereo(SampleArray& d, float a, float b, float c, float e) override {
        return CallOnArray(L"IAudioTransform2.ApplyMixStereo", d, a, b, c, e);
    }
    bool ApplyNoiseReduction(SampleArray& d, float a, float b, float c) override {
        return CallOnArray(L"IAudioTransform2.ApplyNoiseReduction", d, a, b, c);
    }
    // A real speed change alters the number of samples, but this one does not compute that. To
    // test code that copes with a shorter or longer block, script an answer array of that length.
    bool ApplySpeedChange(SampleArray& d, float a) override { return CallOnArray(L"IAudioTransform2.ApplySpeedChange", d, a); }
    bool ApplyPitchChange(SampleArray& d, float a) override { return CallOnArray(L"IAudioTransform2.ApplyPitchChange", d, a); }
    bool ApplyPhaser(SampleArray& d, float a, float b, float c) override {
        return CallOnArray(L"IAudioTransform2.ApplyPhaser", d, a, b, c);
    }
    bool ApplyFlanger(SampleArray& d, float a, float b, float c, float e, float f, float g) override {
        return CallOnArray(L"IAudioTransform2.ApplyFlanger", d, a, b, c, e, f, g);
    }
    bool ApplyChorus(SampleArray& d, float a, float b, float c, float e, float f, float g) override {
        return CallOnArray(L"IAudioTransform2.ApplyChorus", d, a, b, c, e, f, g);
    }
    bool ApplyNotch(SampleArray& d, float a, float b) override { return CallOnArray(L"IAudioTransform2.ApplyNotch", d, a, b); }
    bool ApplyBandPass(SampleArray& d, float a, float b) override {
        return CallOnArray(L"IAudioTransform2.ApplyBandPass", d, a, b);
    }
    bool ApplyLowPass(SampleArray& d, float a, float b) override {
        return CallOnArray(L"IAudioTransform2.ApplyLowPass", d, a, b);
    }
    // Gain first, then frequency, unlike the document's shelf effects above. A test that checks
    // one setting on both interfaces must expect the first two values in opposite order.
    bool ApplyLowShelf(SampleArray& d, float a, float b, float c) override {
        return CallOnArray(L"IAudioTransform2.ApplyLowShelf", d, a, b, c);
    }
    bool ApplyHighShelf(SampleArray& d, float a, float b, float c) override {
        return CallOnArray(L"IAudioTransform2.ApplyHighShelf", d, a, b, c);
    }
    bool ApplyPeakEQ(SampleArray& d, float a, float b, float c) override {
        return CallOnArray(L"IAudioTransform2.ApplyPeakEQ", d, a, b, c);
    }
    bool ApplyVibrato(SampleArray& d, float a, float b, float c) override {
        return CallOnArray(L"IAudioTransform2.ApplyVibrato", d, a, b, c);
    }
    // The input is const and the result is a new array from the script, not the left samples of d.
    // For a stereo block of 8 samples, a test that wants a realistic answer scripts the 4 left
    // ones itself.
    SampleArray ExtractLeftChannel(const SampleArray& d) override {
        return CallArray(L"IAudioTransform2.ExtractLeftChannel", d);
    }
    SampleArray ExtractRightChannel(const SampleArray& d) override {
        return CallArray(L"IAudioTransform2.ExtractRightChannel", d);
    }
    // The two inputs are logged as separate arguments and their lengths are not compared. The
    // result has the length that the script gives it, not the sum of the two.
    SampleArray InterleaveChannels(const SampleArray& l, const SampleArray& r) override {
        return CallArray(L"IAudioTransform2.InterleaveChannels", l, r);
    }
    SampleArray MonoToStereo(const SampleArray& d) override { return CallArray(L"IAudioTransform2.MonoToStereo", d); }

private:
    // Counts the streams opened by this object and does not go down when one is destroyed, so a
    // number is not used twice and entries of an old stream cannot be mistaken for those of a new
    // one.
    int streams_ = 0;
};

class FakeAudioTransform2 : public FakeBufferEffects<IAudioTransform2> {
public:
    // The default name is also the start of the names of its streams. Two transforms on one log
    // need different names, or both would open an "AudioTransform.Stream1".
    explicit FakeAudioTransform2(FakeAudioLog& log, std::wstring name = L"AudioTransform")
        : FakeBufferEffects(log, std::move(name)) {}
};

// Being built on the same template, a stream has OpenStream too. Opened from
// "AudioTransform.Stream1", the first inner stream is named "AudioTransform.Stream1.Stream1".
class FakeAudioTransform2Stream : public FakeBufferEffects<IAudioTransform2Stream> {
public:
    FakeAudioTransform2Stream(FakeAudioLog& log, std::wstring name) : FakeBufferEffects(log, std::move(name)) {}
    // The one call logged with the stream interface's own prefix. It follows the rules of the
    // effects: the script may replace d, or empty it and make the call return false. The tail flag
    // is logged, so a test can check how the stream was ended.
    bool Flush(SampleArray& d, bool tail) override { return CallOnArray(L"IAudioTransform2Stream.Flush", d, tail); }
};

// Defined after the class and not inside it, because make_unique needs the complete
// FakeAudioTransform2Stream, which in turn derives from this template.
template <class Interface>
std::unique_ptr<IAudioTransform2Stream> FakeBufferEffects<Interface>::OpenStream() {
    // Logged on the opener before the stream exists, so this entry comes ahead of those that the
    // new stream makes.
    Call(L"IAudioTransform2.OpenStream");
    // The counter is raised before use: it starts at 0, so the first name ends in Stream1. The
    // caller owns the stream, which holds its own name and the shared log; it may outlive its
    // opener but not the log.
    return std::make_unique<FakeAudioTransform2Stream>(log(), name() + L".Stream" + std::to_wstring(++streams_));
}

class FakeAudioTransformDisplay2 : public IAudioTransformDisplay2, public FakeObject {
public:
    explicit FakeAudioTransformDisplay2(FakeAudioLog& log, std::wstring name = L"TD")
        : FakeObject(log, std::move(name)) {}
    // The curve comes from the script alone. It does not follow the scale limits, the spline
    // settings or the array size, so a test of code that applies the curve scripts the very points
    // it wants applied.
    SampleArray GetCurve() override { return CallArray(L"IAudioTransformDisplay2.GetCurve"); }
    // Not tied to the length of the scripted curve. If the code under test uses both, the test has
    // to keep them consistent, for example 512 here and 512 values in GetCurve.
    int LineArraySize() override { return static_cast<int>(CallInt(L"IAudioTransformDisplay2.LineArraySize")); }
    void SetLineArraySize(int v) override { Call(L"IAudioTransformDisplay2.SetLineArraySize", v); }
    // The scripted number is narrowed to float. An answer of 0.5 survives exactly, but 0.1 comes
    // back as the nearest float, so compare it with 0.1f and not with the double 0.1.
    float ScaleXMin() override { return static_cast<float>(CallFloat(L"IAudioTransformDisplay2.ScaleXMin")); }
    void SetScaleXMin(float v) override { Call(L"IAudioTransformDisplay2.SetScaleXMin", v); }
    float ScaleXMax() override { return static_cast<float>(CallFloat(L"IAudioTransformDisplay2.ScaleXMax")); }
    // Minimum and maximum are set by separate calls and not checked against each other. Code that
    // changes the range leaves two entries, whose order can be checked.
    void SetScaleXMax(float v) override { Call(L"IAudioTransformDisplay2.SetScaleXMax", v); }
    float ScaleYMin() override { return static_cast<float>(CallFloat(L"IAudioTransformDisplay2.ScaleYMin")); }
    void SetScaleYMin(float v) override { Call(L"IAudioTransformDisplay2.SetScaleYMin", v); }
    float ScaleYMax() override { return static_cast<float>(CallFloat(L"IAudioTransformDisplay2.ScaleYMax")); }
    void SetScaleYMax(float v) override { Call(L"IAudioTransformDisplay2.SetScaleYMax", v); }
    std::wstring ScaleXCaption() override { return CallText(L"IAudioTransformDisplay2.ScaleXCaption"); }
    void SetScaleXCaption(const std::wstring& v) override { Call(L"IAudioTransformDisplay2.SetScaleXCaption", v); }
    std::wstring ScaleYCaption() override { return CallText(L"IAudioTransformDisplay2.ScaleYCaption"); }
    void SetScaleYCaption(const std::wstring& v) override { Call(L"IAudioTransformDisplay2.SetScaleYCaption", v); }
    bool GridVisible() override { return CallBool(L"IAudioTransformDisplay2.GridVisible"); }
    // Records the request and draws nothing. The same holds for the captions, colours and border:
    // the fake needs no window, so these calls can be tested without a user interface.
    void SetGridVisible(bool v) override { Call(L"IAudioTransformDisplay2.SetGridVisible", v); }
    bool ScaleXVisible() override { return CallBool(L"IAudioTransformDisplay2.ScaleXVisible"); }
    void SetScaleXVisible(bool v) override { Call(L"IAudioTransformDisplay2.SetScaleXVisible", v); }
    bool ScaleYVisible() override { return CallBool(L"IAudioTransformDisplay2.ScaleYVisible"); }
    void SetScaleYVisible(bool v) override { Call(L"IAudioTransformDisplay2.SetScaleYVisible", v); }
    bool LogScale() override { return CallBool(L"IAudioTransformDisplay2.LogScale"); }
    void SetLogScale(bool v) override { Call(L"IAudioTransformDisplay2.SetLogScale", v); }
    int BorderStyle() override { return static_cast<int>(CallInt(L"IAudioTransformDisplay2.BorderStyle")); }
    void SetBorderStyle(int v) override { Call(L"IAudioTransformDisplay2.SetBorderStyle", v); }
    int SplineType() override { return static_cast<int>(CallInt(L"IAudioTransformDisplay2.SplineType")); }
    void SetSplineType(int v) override { Call(L"IAudioTransformDisplay2.SetSplineType", v); }
    // Scripts must spell the call name exactly as it stands here, "SplineSteepnes", in order to
    // match it.
    int SplineSteepnes() override { return static_cast<int>(CallInt(L"IAudioTransformDisplay2.SplineSteepnes")); }
    void SetSplineSteepnes(int v) override { Call(L"IAudioTransformDisplay2.SetSplineSteepnes", v); }
    void SetFont(const AudioFont& f) override { Call(L"IAudioTransformDisplay2.SetFont", f); }
    void SetBorderColor(std::uint32_t c) override { Call(L"IAudioTransformDisplay2.SetBorderColor", c); }
    void SetBackColor(std::uint32_t c) override { Call(L"IAudioTransformDisplay2.SetBackColor", c); }
    void SetGridColor(std::uint32_t c) override { Call(L"IAudioTransformDisplay2.SetGridColor", c); }
    void SetScaleColor(std::uint32_t c) override { Call(L"IAudioTransformDisplay2.SetScaleColor", c); }
    void SetTextColor(std::uint32_t c) override { Call(L"IAudioTransformDisplay2.SetTextColor", c); }
    void SetColor(std::uint32_t c) override { Call(L"IAudioTransformDisplay2.SetColor", c); }
    void SetPointColor(std::uint32_t c) override { Call(L"IAudioTransformDisplay2.SetPointColor", c); }
};

// Stands in for the playback device without opening one or producing sound, so code that plays
// audio can run on a machine that has no sound card.
class FakeAudioPlayer2 : public IAudioPlayer2, public FakeObject {
public:
    explicit FakeAudioPlayer2(FakeAudioLog& log, std::wstring name = L"AudioPlayer")
        : FakeObject(log, std::move(name)) {}
    // The rate and channel count are logged apart from OpenDevice. Since nothing here checks that
    // the format comes first, a test that cares about this order compares the positions of the two
    // entries.
    void SetFormat(int r, int c) override { Call(L"IAudioPlayer2.SetFormat", r, c); }
    void OpenDevice() override { Call(L"IAudioPlayer2.OpenDevice"); }
    // OpenDevice returns no result, so this is where a test can report a failed device to the code
    // under test, by scripting an error code.
    int GetLastError() override { return static_cast<int>(CallInt(L"IAudioPlayer2.GetLastError")); }
    // Returns at once, without waiting for the time that the samples would take to play. Nothing
    // signals the end of a block either, so a test that feeds several blocks drives the next one
    // itself.
    void PlayArray(const SampleArray& d) override { Call(L"IAudioPlayer2.PlayArray", d); }
    void Stop() override { Call(L"IAudioPlayer2.Stop"); }
};

// Holds no information between calls: the length query answers from the script whether or not
// ReadFile was called before it, and whichever path was given.
class FakeAudioInformation2 : public IAudioInformation2, public FakeObject {
public:
    explicit FakeAudioInformation2(FakeAudioLog& log, std::wstring name = L"AudioInfo")
        : FakeObject(log, std::move(name)) {}
    void ReadFile(const std::wstring& f) override { Call(L"IAudioInformation2.ReadFile", f); }
    std::int64_t GetLength() override { return CallInt(L"IAudioInformation2.GetLength"); }
    // The entry holds the path only. The file at that path is not touched, so it need not exist.
    void WriteTags(const std::wstring& f) override { Call(L"IAudioInformation2.WriteTags", f); }
    void SetOptionFlag(bool f) override { Call(L"IAudioInformation2.SetOptionFlag", f); }
};

// Matches the editor's encoder fake in its methods, but implements an unrelated interface type, so
// neither can be passed in place of the other. The prefix of the call name shows which one was
// used.
class FakeAudioFile2LameEnc : public IAudioFile2LameEnc, public FakeObject {
public:
    explicit FakeAudioFile2LameEnc(FakeAudioLog& log, std::wstring name = L"LameEnc")
        : FakeObject(log, std::move(name)) {}
    void SetPreset(int v) override { Call(L"IAudioFile2LameEnc.SetPreset", v); }
    void SetChannels(int v) override { Call(L"IAudioFile2LameEnc.SetChannels", v); }
    void SetStereoMode(int v) override { Call(L"IAudioFile2LameEnc.SetStereoMode", v); }
    void SetVbrMaxBitRate(int v) override { Call(L"IAudioFile2LameEnc.SetVbrMaxBitRate", v); }
    void SetVbrMinBitRate(int v) override { Call(L"IAudioFile2LameEnc.SetVbrMinBitRate", v); }
    void SetVbrMode(int v) override { Call(L"IAudioFile2LameEnc.SetVbrMode", v); }
    void SetVbrQuality(int v) override { Call(L"IAudioFile2LameEnc.SetVbrQuality", v); }
    void SetAbrBitRate(int v) override { Call(L"IAudioFile2LameEnc.SetAbrBitRate", v); }
    void SetWriteXingHeader(bool v) override { Call(L"IAudioFile2LameEnc.SetWriteXingHeader", v); }
    void SetCrcChecksum(bool v) override { Call(L"IAudioFile2LameEnc.SetCrcChecksum", v); }
};

// Covers both reading and writing. The fake tracks no open state, so reading before OpenForReading
// or writing after CloseFile is logged without complaint; a test that cares must check the order.
class FakeAudioFile2 : public IAudioFile2, public FakeObject {
public:
    explicit FakeAudioFile2(FakeAudioLog& log, std::wstring name = L"AudioFile")
        : FakeObject(log, std::move(name)) {}
    void OpenForReading(const std::wstring& f, int a, int b) override { Call(L"IAudioFile2.OpenForReading", f, a, b); }
    // The file's own format and the PCM format further down are scripted separately. Giving them
    // different values, such as a 22050 Hz file read as 44100 Hz PCM, tests that the code uses the
    // right one.
    int GetFileChannels() override { return static_cast<int>(CallInt(L"IAudioFile2.GetFileChannels")); }
    int GetFileSampleRate() override { return static_cast<int>(CallInt(L"IAudioFile2.GetFileSampleRate")); }
    int GetFileBitRate() override { return static_cast<int>(CallInt(L"IAudioFile2.GetFileBitRate")); }
    std::int64_t GetLength() override { return CallInt(L"IAudioFile2.GetLength"); }
    // The count is logged but does not limit the answer, and no read position advances. For code
    // that loops until an empty block, the script has to supply one at the end; the same non-empty
    // answer every time would keep such a loop running.
    SampleArray ReadSamples(int n) override { return CallArray(L"IAudioFile2.ReadSamples", n); }
    int GetPcmChannels() override { return static_cast<int>(CallInt(L"IAudioFile2.GetPcmChannels")); }
    int GetPcmSampleRate() override { return static_cast<int>(CallInt(L"IAudioFile2.GetPcmSampleRate")); }
    void SetInputFormat(int r, int c) override { Call(L"IAudioFile2.SetInputFormat", r, c); }
    void SetWavFormat(int r, int c, int b) override { Call(L"IAudioFile2.SetWavFormat", r, c, b); }
    void SetWavFormatLike(const std::wstring& f) override { Call(L"IAudioFile2.SetWavFormatLike", f); }
    void SetMp3CbrFormat(int r, int k, int c) override { Call(L"IAudioFile2.SetMp3CbrFormat", r, k, c); }
    // Defined in the source file, where the encoder object is recorded by its name. The settings
    // made on that object are entries of their own in the log.
    void SetMp3EncoderFormat(IAudioFile2LameEnc& e) override;
    void SetOggFormat(int r, int c, int k, int mn, int mx, int q) override {
        Call(L"IAudioFile2.SetOggFormat", r, c, k, mn, mx, q);
    }
    void SetWmaProfile(int p) override { Call(L"IAudioFile2.SetWmaProfile", p); }
    // A query: the script decides which formats count as available, independent of the encoders on
    // the machine. A test can so make one bit rate fail and the next succeed.
    bool CanWriteMp3(int r, int k, int c) override { return CallBool(L"IAudioFile2.CanWriteMp3", r, k, c); }
    bool CanWriteOgg(int r, int c, int k, int mn, int mx) override {
        return CallBool(L"IAudioFile2.CanWriteOgg", r, c, k, mn, mx);
    }
    void CreateOutputFile(const std::wstring& f, int flags) override { Call(L"IAudioFile2.CreateOutputFile", f, flags); }
    // The whole block is logged with each call, so a test can check the samples written and how
    // they were split into blocks. Nothing adds the blocks up.
    void WriteSamples(const SampleArray& d) override { Call(L"IAudioFile2.WriteSamples", d); }
    void CloseFile() override { Call(L"IAudioFile2.CloseFile"); }
    // Logged under its own name, apart from CloseFile, so a test of a cancelled or failed export
    // can check that the output was abandoned and not closed as if complete.
    void AbandonFile() override { Call(L"IAudioFile2.AbandonFile"); }
    void SetOptionFlag(bool f) override { Call(L"IAudioFile2.SetOptionFlag", f); }
};

// Replaces the recording hardware: devices, lines and recorded blocks exist only as scripted
// answers, so a test can present any set of them, including no device at all by a count of 0.
class FakeAudioRecord2 : public IAudioRecord2, public FakeObject {
public:
    explicit FakeAudioRecord2(FakeAudioLog& log, std::wstring name = L"AudioRecord")
        : FakeObject(log, std::move(name)) {}
    void SetFormat(int r, int c) override { Call(L"IAudioRecord2.SetFormat", r, c); }
    int GetCurrentDevice() override { return static_cast<int>(CallInt(L"IAudioRecord2.GetCurrentDevice")); }
    int GetDeviceCount() override { return static_cast<int>(CallInt(L"IAudioRecord2.GetDeviceCount")); }
    // Selecting a device does not steer the queries that follow. For code that loops over
    // GetDeviceCount and reads each name, the test must vary the answers in the order in which the
    // loop asks.
    void SelectDevice(int d) override { Call(L"IAudioRecord2.SelectDevice", d); }
    bool GetDeviceUsable() override { return CallBool(L"IAudioRecord2.GetDeviceUsable"); }
    std::wstring GetDeviceName() override { return CallText(L"IAudioRecord2.GetDeviceName"); }
    int GetLineCount() override { return static_cast<int>(CallInt(L"IAudioRecord2.GetLineCount")); }
    void SelectLine(int l) override { Call(L"IAudioRecord2.SelectLine", l); }
    std::wstring GetLineName() override { return CallText(L"IAudioRecord2.GetLineName"); }
    bool GetLineIsSource() override { return CallBool(L"IAudioRecord2.GetLineIsSource"); }
    // Does not deselect another line, and GetLineIsSource keeps its scripted answer.
    void SetLineIsSource(bool v) override { Call(L"IAudioRecord2.SetLineIsSource", v); }
    bool GetLineHasVolume() override { return CallBool(L"IAudioRecord2.GetLineHasVolume"); }
    int GetLineVolume() override { return static_cast<int>(CallInt(L"IAudioRecord2.GetLineVolume")); }
    // The volume is passed on unclamped and is not returned by GetLineVolume, so a value out of
    // range from the code under test stays visible in the log.
    void SetLineVolume(int v) override { Call(L"IAudioRecord2.SetLineVolume", v); }
    // The levels are logged as the caller passes them: dB of full scale, as
    // the settings hold them (-45 by default); the fake clamps nothing.
    void SetSkipSilence(bool v) override { Call(L"IAudioRecord2.SetSkipSilence", v); }
    void SetSilenceAttackLevel(int v) override { Call(L"IAudioRecord2.SetSilenceAttackLevel", v); }
    void SetSilenceAttackTime(int v) override { Call(L"IAudioRecord2.SetSilenceAttackTime", v); }
    void SetSilenceReleaseLevel(int v) override { Call(L"IAudioRecord2.SetSilenceReleaseLevel", v); }
    void SetSilenceReleaseTime(int v) override { Call(L"IAudioRecord2.SetSilenceReleaseTime", v); }
    // The size is scripted and not worked out from the format set before. The argument is logged,
    // so a test can check the requested time here and the resulting size in SetBufferSize.
    int GetBufferSizeForMs(int ms) override {
        return static_cast<int>(CallInt(L"IAudioRecord2.GetBufferSizeForMs", ms));
    }
    void SetBufferSize(int v) override { Call(L"IAudioRecord2.SetBufferSize", v); }
    void StartRecording() override { Call(L"IAudioRecord2.StartRecording"); }
    // Delivers no last block and raises no event of its own. A test that expects code to collect
    // the remaining samples after a stop raises the events itself.
    void StopRecording() override { Call(L"IAudioRecord2.StopRecording"); }
    int GetLastError() override { return static_cast<int>(CallInt(L"IAudioRecord2.GetLastError")); }
    // The block is whatever the script answers at this moment, whether or not recording was
    // started. Repeated reads do not drain a buffer.
    SampleArray GetRecordedBlock() override { return CallArray(L"IAudioRecord2.GetRecordedBlock"); }
};

// Receives samples for display and logs them, drawing nothing. Rate and channel count are separate
// entries, so a test can check that they were set before the first block.
class FakeAudioVisualization2 : public IAudioVisualization2, public FakeObject {
public:
    explicit FakeAudioVisualization2(FakeAudioLog& log, std::wstring name = L"AudioVisualization")
        : FakeObject(log, std::move(name)) {}
    void DisplaySamples(const SampleArray& d) override { Call(L"IAudioVisualization2.DisplaySamples", d); }
    void SetChannels(int c) override { Call(L"IAudioVisualization2.SetChannels", c); }
    void SetSampleRate(int r) override { Call(L"IAudioVisualization2.SetSampleRate", r); }
    int VisType() override { return static_cast<int>(CallInt(L"IAudioVisualization2.VisType")); }
    void SetVisType(int v) override { Call(L"IAudioVisualization2.SetVisType", v); }
    // Returns the scripted size even after SetWindowArraySize. Code that sizes its blocks by this
    // value is tested by scripting it, for example 1024, and checking the arrays passed to
    // DisplaySamples.
    int WindowArraySize() override { return static_cast<int>(CallInt(L"IAudioVisualization2.WindowArraySize")); }
    void SetWindowArraySize(int v) override { Call(L"IAudioVisualization2.SetWindowArraySize", v); }
    int WindowFFTType() override { return static_cast<int>(CallInt(L"IAudioVisualization2.WindowFFTType")); }
    void SetWindowFFTType(int v) override { Call(L"IAudioVisualization2.SetWindowFFTType", v); }
    void SetFont(const AudioFont& f) override { Call(L"IAudioVisualization2.SetFont", f); }
};

// The speech object's fake raises no event of its own: a test raises
// OnConvertBlock and, for a completed synthesis only, OnEndConvert from
// actions of FakeAudioLog::OnCall, as the real object does (never
// OnEndConvert after Cancel or a failure).
class FakeTextToAudio2 : public ITextToAudio2, public FakeObject {
public:
    // The name identifies this object in the log, and a second speech object in one test needs a
    // different one. No speech engine is started, so the voices are those the script provides.
    explicit FakeTextToAudio2(FakeAudioLog& log, std::wstring name = L"TextToAudio")
        : FakeObject(log, std::move(name)) {}
    int GetVoiceCount() override { return static_cast<int>(CallInt(L"ITextToAudio2.GetVoiceCount")); }
    // Does not choose the text that GetVoiceName returns. Code that lists voices by index reads
    // the same call name each time, so the test supplies one answer per voice.
    void SetVoiceIndex(int i) override { Call(L"ITextToAudio2.SetVoiceIndex", i); }
    std::wstring GetVoiceName() override { return CallText(L"ITextToAudio2.GetVoiceName"); }
    void SetVoiceName(const std::wstring& n) override { Call(L"ITextToAudio2.SetVoiceName", n); }
    void SetFormat(int r, int c) override { Call(L"ITextToAudio2.SetFormat", r, c); }
    void SetRate(int r) override { Call(L"ITextToAudio2.SetRate", r); }
    void SetVolume(int v) override { Call(L"ITextToAudio2.SetVolume", v); }
    void SetOptionFlag(bool f) override { Call(L"ITextToAudio2.SetOptionFlag", f); }
    // Returns without writing the file, so its return says nothing about a finished synthesis. A
    // test that needs the completed path attaches an action to this call that raises the events.
    void SynthesizeToFile(const std::wstring& t, const std::wstring& f, int b) override {
        Call(L"ITextToAudio2.SynthesizeToFile", t, f, b);
    }
    // Just an entry in the log: it stops no action that a test has attached to the synthesis call.
    void Cancel() override { Call(L"ITextToAudio2.Cancel"); }
};
