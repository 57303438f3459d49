/*
 * Runs the sound editor component: one open document, a clipboard, save settings and a player,
 * with small nested classes handing parts of them out as sub-interfaces. Short edits go through
 * Edit, while slow work such as opening, saving, converting and mixing goes through LongOperation,
 * which reports progress and sets busy_. While busy_ is set, RequireIdle refuses calls that would
 * change things, since progress handlers can call back into the editor. Slow work prepares its
 * result first and touches the document in a last commit step. Both paths abort an open compound
 * edit on failure and end in ChangedPosition on success.
 */
#include "engine/editor/audioeditor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "engine/document/audiodecoder.h"
#include "engine/document/formatconverter.h"
#include "engine/document/pendingfile.h"
#include "engine/document/progress.h"
#include "engine/editor/documenttransform.h"
#include "engine/editor/editorview.h"
#include "engine/editor/waveformsummary.h"
#include "engine/playback/playbackengine.h"
#include "platform/rtl/scopeguard.h"

namespace {

// Frames read per step by the converting and encoding loops. Their input buffers hold this many
// frames times the source's channels, so a stereo source needs 131072 values.
constexpr std::int64_t kChunkFrames = 65536;

// Guards NewFile and ConvertFormat before they touch anything: both ends of the ranges are
// allowed, so 1000 Hz mono and 384000 Hz with 8 channels pass.
bool ValidFormat(int sampleRate, int channels) {
    return sampleRate >= 1000 && sampleRate <= 384000 && channels >= 1 && channels <= 8;
}

// Rounds to nearest, halves away from zero, within 64 bits.
std::int64_t RoundToInt64(long double v) {
    // Just below the largest 64-bit value (about 9.22e18), so llround never gets a number it
    // cannot represent, whatever times a caller passes in.
    const long double limit = 9.0e18L;
    return static_cast<std::int64_t>(std::llround(std::clamp(v, -limit, limit)));
}

// 1500 ms at 44100 Hz is 66150 frames; 1 ms is 44.1 and gives 44. A rate of 0 gives 0 frames. The
// product is taken in floating point, so a huge time cannot overflow before it is clamped.
std::int64_t FramesFromMs(std::int64_t milliseconds, int rate) {
    return rate > 0 ? RoundToInt64(static_cast<long double>(milliseconds) * rate / 1000.0L) : 0;
}

// Not an exact inverse of FramesFromMs, because both round: at 44100 Hz, 100 frames are 2.27 ms
// and give 2, and 2 ms lead back to 88 frames.
std::int64_t MsFromFrames(std::int64_t frames, int rate) {
    return rate > 0 ? RoundToInt64(static_cast<long double>(frames) * 1000.0L / rate) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sub-interfaces
// ---------------------------------------------------------------------------

class TAudioEditor2::FileInfo : public IAudioEditor2FileInfo {
public:
    explicit FileInfo(TAudioEditor2& editor) : editor_(editor) {}
    // With no document open this gives 0 instead of throwing, unlike the tag getters below.
    int GetChannels() override { return editor_.doc_.IsOpen() ? editor_.doc_.channels() : 0; }
    int GetSampleRate() override { return editor_.doc_.IsOpen() ? editor_.doc_.sampleRate() : 0; }
    std::wstring GetFormatDescription() override { return editor_.doc_.description(); }

    std::wstring GetTitle() override { return Tags().title; }
    void SetTitle(const std::wstring& v) override { Writable().title = v; }
    std::wstring GetArtist() override { return Tags().artist; }
    void SetArtist(const std::wstring& v) override { Writable().artist = v; }
    std::wstring GetAlbum() override { return Tags().album; }
    void SetAlbum(const std::wstring& v) override { Writable().album = v; }
    int GetGenre() override { return Tags().genre; }
    void SetGenre(int v) override { Writable().genre = v; }
    std::wstring GetGenreName(int Genre) override { return GenreName(Genre); }
    int GetYear() override { return Tags().year; }
    void SetYear(int v) override { Writable().year = v; }
    std::wstring GetComment() override { return Tags().comment; }
    void SetComment(const std::wstring& v) override { Writable().comment = v; }

private:
    // Needs an open document but not an idle editor, so tags can still be read from a progress
    // handler during a long operation.
    const AudioTags& Tags() {
        editor_.RequireDocument();
        return editor_.doc_.tags();
    }
    // Hands out the document's own tags for a setter to assign to. The setters bypass Edit, so
    // playback goes on and no position event is raised.
    AudioTags& Writable() {
        editor_.RequireIdle();
        editor_.RequireDocument();
        return editor_.doc_.tags();
    }
    TAudioEditor2& editor_;
};

// The effects come from DocumentTransform; silence is the document's own.
class TAudioEditor2::Transform : public DocumentTransform {
public:
    explicit Transform(TAudioEditor2& editor) : DocumentTransform(editor), editor_(editor) {}

    void ApplySilence() override {
        editor_.Edit([&] { editor_.doc_.SilenceSelection(); });
    }
    void InsertSilence(std::int64_t Milliseconds) override {
        editor_.Edit([&] {
            // A negative time counts as 0. At 48000 Hz, 250 ms become 12000 frames.
            const std::int64_t frames = FramesFromMs(std::max<std::int64_t>(0, Milliseconds), editor_.doc_.sampleRate());
            // Compared with the room left instead of adding frames to the length: frames can be as
            // large as 9e18, and a sum could overflow.
            if (frames > kMaxDocumentFrames - editor_.doc_.length())
                throw EAudioError(L"The document cannot grow beyond %d frames.", {kMaxDocumentFrames});
            editor_.doc_.InsertAtCursor(RopeSilence(editor_.doc_.channels(), frames));
        });
    }

private:
    TAudioEditor2& editor_;
};

// Positions are in frames. The getters work even while the editor is busy; the selection and
// cursor setters go through Move, and the view's limits are passed on to the editor.
class TAudioEditor2::Position : public IAudioEditor2Position {
public:
    explicit Position(TAudioEditor2& editor) : editor_(editor), doc_(editor.doc_) {}

    std::int64_t GetLength() override { return doc_.length(); }
    std::int64_t GetSelectionStart() override { return doc_.selectionStart(); }
    std::int64_t GetSelectionEnd() override { return doc_.selectionEnd(); }
    void SetSelectionStart(std::int64_t p) override { Move([&] { doc_.SetSelectionStart(p); }); }
    void SetSelectionEnd(std::int64_t p) override { Move([&] { doc_.SetSelectionEnd(p); }); }
    // Only false has an effect on the selection, which it collapses. True changes nothing, yet
    // still passes Move's checks and raises the position event.
    void SetSelectionActive(bool Active) override {
        Move([&] {
            if (!Active) doc_.CollapseSelection();
        });
    }
    // While playing (or paused) the cursor is the play position.
    std::int64_t GetCursorPosition() override {
        return editor_.Playing() ? editor_.player_->Position() : doc_.cursor();
    }
    void SetCursorPosition(std::int64_t p) override { Move([&] { doc_.SetCursor(p); }); }

    std::int64_t SamplesToMs(std::int64_t Samples) override { return MsFromFrames(Samples, doc_.sampleRate()); }
    std::int64_t MsToSamples(std::int64_t Milliseconds) override {
        return FramesFromMs(Milliseconds, doc_.sampleRate());
    }

    std::int64_t GetViewStart() override { return editor_.ViewStart(); }
    std::int64_t GetViewEnd() override { return editor_.ViewEnd(); }
    void SetViewStart(std::int64_t p) override { editor_.SetViewStart(p); }
    void SetViewEnd(std::int64_t p) override { editor_.SetViewEnd(p); }

private:
    // Checks first, then changes, then reports, so a refused or failed change raises no event.
    // Unlike Edit it leaves playback running, since moving the cursor or selection does not alter
    // the samples.
    template <typename F>
    void Move(F change) {
        editor_.RequireIdle();
        editor_.RequireDocument();
        change();
        editor_.ChangedPosition();
    }
    TAudioEditor2& editor_;
    AudioDocument& doc_;
};

// Changes of channel are refused while busy, but neither repaint the control nor raise the
// position event here.
class TAudioEditor2::Channel : public IAudioEditor2Channel {
public:
    explicit Channel(TAudioEditor2& editor) : editor_(editor) {}
    void SelectChannel(int c) override {
        editor_.RequireIdle();
        editor_.doc_.SelectChannel(c);
    }
    void SetChannelEnabled(bool Enabled) override {
        editor_.RequireIdle();
        editor_.doc_.SetChannelEnabled(Enabled);
    }
    bool GetChannelEnabled() override { return editor_.doc_.ChannelEnabled(); }

private:
    TAudioEditor2& editor_;
};

class TAudioEditor2::Markers : public IAudioEditor2Markers {
public:
    explicit Markers(TAudioEditor2& editor) : editor_(editor), doc_(editor.doc_) {}
    // The five unnamed numbers are accepted for the interface and ignored. A new marker repaints
    // the control but does not stop playback or raise the position event.
    void AddMarker(std::int64_t Position, std::int64_t Length, const std::wstring& Name,
                   const std::wstring& Kind, int, int, int, int, int) override {
        editor_.RequireIdle();
        doc_.AddMarker(Position, Length, Name, Kind);
        editor_.Invalidate();
    }
    // Answers 0 with no document open, so a caller can loop over the markers without checking
    // first.
    int GetMarkerCount() override { return doc_.IsOpen() ? doc_.MarkerCount() : 0; }
    void SetCurrentMarker(int Number) override {
        editor_.RequireIdle();
        doc_.SetCurrentMarker(Number);
    }
    int GetCurrentMarkerNumber() override { return doc_.CurrentMarker(); }
    std::wstring GetMarkerName() override { return doc_.Current().name; }
    std::int64_t GetMarkerPosition() override { return doc_.Current().position; }
    std::int64_t GetMarkerLength() override { return doc_.Current().length; }
    void SetMarkerName(const std::wstring& Name) override {
        editor_.RequireIdle();
        doc_.SetCurrentMarkerName(Name);
        editor_.Invalidate();
    }
    void DeleteCurrentMarker() override {
        editor_.RequireIdle();
        doc_.DeleteCurrentMarker();
        editor_.Invalidate();
    }

private:
    TAudioEditor2& editor_;
    AudioDocument& doc_;
};

// Keeps the settings that SaveFile later hands to the encoder of the chosen format. Apart from the
// WMA profile, the numbers are stored as given, without a range check here.
class TAudioEditor2::FileFormat : public IAudioEditor2FileFormat {
public:
    explicit FileFormat(TAudioEditor2& editor) : editor_(editor) {}
    void SetWavFormat(int SampleRate, int Channels, int BitsPerSample) override {
        editor_.RequireIdle();
        editor_.wav_ = {SampleRate, Channels, BitsPerSample};
    }
    void SetMp3CbrFormat(int SampleRate, int KBitRate, int Channels) override {
        editor_.RequireIdle();
        // Marks the constant-rate settings as the ones in force. SetMp3EncoderFormat clears the
        // flag again, so whichever of the two was called last counts; neither clears the fields of
        // the other.
        editor_.mp3_.constant = true;
        editor_.mp3_.sampleRate = SampleRate;
        editor_.mp3_.kbps = KBitRate;
        editor_.mp3_.channels = Channels;
    }
    void SetMp3EncoderFormat(IAudioEditor2LameEnc& Encoder) override {
        editor_.RequireIdle();
        // The interface could be implemented by another class, but only TAudioEditor2LameEnc has
        // the settings needed here. The pointer form of the cast gives null for a foreign object,
        // which is then refused before any MP3 setting changes.
        auto* settings = dynamic_cast<TAudioEditor2LameEnc*>(&Encoder);
        if (!settings) throw EAudioError(L"The MP3 settings object does not belong to this engine.");
        editor_.mp3_.constant = false;
        editor_.mp3_.encoder = settings->settings();
    }
    void SetOggFormat(int SampleRate, int Channels, int KBitRate, int MinKBitRate, int MaxKBitRate,
                      int Quality) override {
        editor_.RequireIdle();
        editor_.ogg_ = {SampleRate, Channels, KBitRate, MinKBitRate, MaxKBitRate, Quality};
    }
    void SetWmaProfile(int Profile) override {
        editor_.RequireIdle();
        static constexpr std::array<int, 7> profiles = {36, 23, 16, 13, 11, 10, 8};
        // A profile not in the list becomes 10 without an error: 16 stays 16, while 12 turns into
        // 10.
        editor_.wmaProfile_ =
            std::find(profiles.begin(), profiles.end(), Profile) != profiles.end() ? Profile : 10;
    }

private:
    TAudioEditor2& editor_;
};

// ---------------------------------------------------------------------------
// The component's rules
// ---------------------------------------------------------------------------

TAudioEditor2::TAudioEditor2(TComponent* owner)
    : TCustomControl(owner),
      scaleX_(std::make_unique<Scale>(*this, 2)),
      scaleY_(std::make_unique<Scale>(*this, 3)),
      colors_(std::make_unique<ColorTable>(*this)),
      fileInfo_(std::make_unique<FileInfo>(*this)),
      transform_(std::make_unique<Transform>(*this)),
      position_(std::make_unique<Position>(*this)),
      channel_(std::make_unique<Channel>(*this)),
      markers_(std::make_unique<Markers>(*this)),
      fileFormat_(std::make_unique<FileFormat>(*this)),
      view_(std::make_unique<View>()) {
    // The view paints every pixel itself; a left press captures the mouse
    // for a selection; double clicks arrive as such.
    SetControlStyle(ControlStyle() | csCaptureMouse | csDoubleClicks | csOpaque);
}

// Defined here and not in the class, because the unique_ptr members can only delete the nested
// classes where these are complete types.
TAudioEditor2::~TAudioEditor2() = default;

// busy_ is set by LongOperation for the whole of its work, commit included. Code running inside an
// operation therefore must not call methods that begin with this check, Edit among them.
void TAudioEditor2::RequireIdle() const {
    if (busy_)
        throw EAudioBusy(L"The audio editor is busy with another operation; try again when it has finished.");
}

void TAudioEditor2::RequireDocument() const {
    if (!doc_.IsOpen()) throw EAudioError(L"No audio document is open.");
}

// The view is brought in line with the document before the handler runs, so a handler that asks
// for the view's limits gets the new ones.
void TAudioEditor2::ChangedPosition() {
    FollowDocument();
    Invalidate();
    if (OnChangePosition) OnChangePosition();
}

// Wraps a short change to the document: checks, stops playback, runs body, then reports the new
// position. A body that returns early, as Cut does with nothing selected, still counts as a
// success, so playback has stopped and the event is raised.
template <typename Body>
void TAudioEditor2::Edit(Body body) {
    RequireIdle();
    RequireDocument();
    StopPlayback();
    // Any exception leaving body ends an open compound edit too, so a failed step does not leave
    // the compound waiting for an EndCompoundEdit.
    TScopeGuard abort([this] { doc_.AbortCompound(); });
    try {
        body();
    } catch (const std::bad_alloc&) {
        throw EAudioError(L"There is not enough memory for this edit.");
    }
    // Dismissed before the event, so an exception from the caller's handler does not abort a
    // compound edit whose step has succeeded.
    abort.Dismiss();
    ChangedPosition();
}

// Runs body in two phases. Body does the slow part without changing the document and returns a
// function that applies the result, or an empty one if there is nothing to apply. An error while
// decoding or converting thus leaves the document's samples as they were.
template <typename Body>
void TAudioEditor2::LongOperation(Body body, bool changesDocument) {
    RequireIdle();
    // Saving passes false and lets playback go on, as it only reads the samples.
    if (changesDocument) StopPlayback();
    busy_ = true;
    // After a failure, an error of the end event's handler does not hide the
    // operation's own (the guard drops it).
    TScopeGuard fail([this] {
        busy_ = false;
        doc_.AbortCompound();
        if (OnEndOperation) OnEndOperation();
    });
    std::function<void()> commit;
    try {
        ProgressReporter progress(OnBlockOperation);
        progress.Report(0);
        commit = body(progress);
        progress.Done();
        // Runs while busy_ is still set, so a commit must work on doc_ directly; going through
        // Edit would throw EAudioBusy. It stays inside the try so that running out of memory here
        // is reported the same way as in body.
        if (commit) commit();
    } catch (const std::bad_alloc&) {
        throw EAudioError(L"There is not enough memory for this operation.");
    }
    // From here on the guard must not run, or the end event would be raised twice. busy_ is
    // cleared before the event, so its handler may start another operation.
    fail.Dismiss();
    busy_ = false;
    if (OnEndOperation) OnEndOperation();
    ChangedPosition();
}

// A plain function around the LongOperation template, for callers elsewhere that cannot see the
// template's body. It takes the default for changesDocument.
void TAudioEditor2::RunLongOperation(const std::function<std::function<void()>(ProgressReporter&)>& body) {
    LongOperation(body);
}

// Brings samples to the document's channels and rate. If they match already, the same rope is
// returned and progress is never called. An empty progress function is allowed, as Paste passes
// none.
SampleRope TAudioEditor2::ToDocumentFormat(const SampleRope& samples, int channels, int sampleRate,
                                           const std::function<void(double)>& progress) const {
    if (channels == doc_.channels() && sampleRate == doc_.sampleRate()) return samples;
    FormatConverter converter(sampleRate, channels, doc_.sampleRate(), doc_.channels());
    RopeReader reader(samples, channels);
    const std::int64_t total = RopeLength(samples);
    RopeBuilder builder(doc_.channels(), FormatConverter::OutputLength(total, sampleRate, doc_.sampleRate()));
    SampleArray in(static_cast<std::size_t>(kChunkFrames * channels)), out;
    // Ends when the reader has no frames left. An empty rope skips the loop, so the division by
    // total below is never a division by 0. Each pass appends the whole of out, so the code relies
    // on Convert replacing its contents instead of adding to them.
    while (std::int64_t n = reader.Read(in.data(), kChunkFrames)) {
        converter.Convert(in.data(), n, out);
        builder.Append(out.data(), static_cast<std::int64_t>(out.size()) / doc_.channels());
        if (progress) progress(static_cast<double>(reader.position()) / static_cast<double>(total));
    }
    // Fetches what the converter still holds back after the last chunk; without it the end of the
    // sound would be missing.
    converter.Flush(out);
    builder.Append(out.data(), static_cast<std::int64_t>(out.size()) / doc_.channels());
    return builder.Finish();
}

// Decodes a file and converts it to the document's format, using progress from 0 up to share. With
// a share of 0.9, decoding covers 0 to 0.72 and conversion 0.72 to 0.9; the caller keeps the rest
// for its own step.
SampleRope TAudioEditor2::DecodeForDocument(const std::wstring& path, ProgressReporter& progress,
                                            double share) {
    DecodedAudio decoded = DecodeAudioFile(path, progress.Stage(0.0, share * 0.8));
    SampleRope samples = ToDocumentFormat(decoded.samples, decoded.channels, decoded.sampleRate,
                                          progress.Stage(share * 0.8, share));
    // Counts the full length of the new sound, also for MixFile, which lays it over the selection
    // instead of inserting it.
    if (RopeLength(samples) > kMaxDocumentFrames - doc_.length())
        throw EAudioError(L"The document cannot grow beyond %d frames.", {kMaxDocumentFrames});
    return samples;
}

// ---------------------------------------------------------------------------
// Documents
// ---------------------------------------------------------------------------

void TAudioEditor2::OpenFile(const std::wstring& FileName, int) {
    // The document that was open stays in place until the new file is fully decoded, so a file
    // that cannot be opened does not cost the user the current one.
    LongOperation([&](ProgressReporter& progress) -> std::function<void()> {
        auto decoded = std::make_shared<DecodedAudio>(DecodeAudioFile(FileName, progress.Stage(0.0, 1.0)));
        if (RopeLength(decoded->samples) > kMaxDocumentFrames)
            throw CannotOpen(FileName, L"it is too long for one document");
        // The waveform's summaries, made now so that the first view of a
        // long file draws at once.
        BuildSummaries(decoded->samples);
        // Holds the decoded sound through a shared pointer, as it must outlive body and a
        // std::function has to be copyable.
        return [this, decoded] {
            doc_.Load(decoded->samples, decoded->channels, decoded->sampleRate, decoded->description);
            doc_.tags() = decoded->tags;
        };
    });
}

void TAudioEditor2::NewFile(int SampleRate, int Channels) {
    RequireIdle();
    // Checked before playback stops, so a refused format changes nothing.
    if (!ValidFormat(SampleRate, Channels))
        throw EAudioError(L"A document of %d Hz with %d channels cannot be made.", {SampleRate, Channels});
    StopPlayback();
    // A null rope stands for a sound of zero frames.
    doc_.Load(nullptr, Channels, SampleRate,
              Format(L"New, %d Hz, %s", {SampleRate, ChannelText(Channels)}));
    ChangedPosition();
}

void TAudioEditor2::SaveFile(const std::wstring& FileName, bool SelectionOnly, int FormatCode) {
    RequireIdle();
    RequireDocument();
    // Refused before the operation starts, so an unknown code raises no progress or end event and
    // no file is touched.
    if (FormatCode != kFormatWav && FormatCode != kFormatMp3 && FormatCode != kFormatOgg &&
        FormatCode != kFormatWma)
        throw EAudioError(L"cannot save \"%s\": %d is not a known format code", {FileName, FormatCode});
    LongOperation([&](ProgressReporter& progress) -> std::function<void()> {
        // One copy of the state supplies samples, selection, rate and channels, so the values used
        // throughout the save belong together.
        const DocumentState state = doc_.state();
        const SampleRope samples =
            SelectionOnly ? RopeSlice(state.samples, state.selStart, state.selEnd) : state.samples;
        const AudioTags tags = doc_.tags();
        // The encoder writes into this pending file, and Commit is reached only once everything
        // has been written. An error on the way leaves the function with the file uncommitted.
        PendingFile file(FileName);
        std::unique_ptr<AudioEncoder> encoder;
        if (FormatCode == kFormatWav)
            encoder = CreateWavEncoder(file, wav_, state.sampleRate, state.channels, &tags);
        else if (FormatCode == kFormatMp3)
            encoder = CreateMp3Encoder(file, mp3_, state.sampleRate, state.channels, &tags);
        else if (FormatCode == kFormatOgg)
            encoder = CreateOggEncoder(file, ogg_, state.sampleRate, state.channels, &tags);
        else
            encoder = CreateWmaEncoder(file, wmaProfile_, &tags);
        // The encoder decides its real rate and channels, which need not be the document's; the
        // WMA encoder is not even told the latter. The converter bridges the two, and frames are
        // counted by the encoder's channels afterwards.
        FormatConverter converter(state.sampleRate, state.channels, encoder->sampleRate(),
                                  encoder->channels());
        const std::int64_t total = RopeLength(samples);
        RopeReader reader(samples, state.channels);
        SampleArray in(static_cast<std::size_t>(kChunkFrames * state.channels)), out;
        while (std::int64_t n = reader.Read(in.data(), kChunkFrames)) {
            converter.Convert(in.data(), n, out);
            encoder->Write(out.data(), static_cast<std::int64_t>(out.size()) / encoder->channels());
            // The last hundredth is kept for flushing, finishing and committing, so the display
            // does not show completion while the file is still unfinished.
            progress.Report(0.99 * static_cast<double>(reader.position()) / static_cast<double>(total));
        }
        converter.Flush(out);
        encoder->Write(out.data(), static_cast<std::int64_t>(out.size()) / encoder->channels());
        encoder->Finish();
        // The encoder was made on file, so it is destroyed before the file is committed.
        encoder.reset();
        file.Commit(true);
        // Nothing to apply: saving leaves the samples alone.
        return nullptr;
    }, false);
    // The whole document is now the written file: its format is what the
    // document describes, as after opening that file. A file this editor
    // cannot read back keeps the description it had.
    if (!SelectionOnly) {
        try {
            // Happens after LongOperation has returned, so handlers of its end and position events
            // still see the earlier description.
            doc_.SetDescription(AudioFileDecoder(FileName).description());
        } catch (const EAudioError&) {
        }
    }
}

// Needs no open document: closing twice is harmless and merely raises the event again. The
// clipboard is kept, so its sound can be pasted into the next document.
void TAudioEditor2::CloseFile() {
    RequireIdle();
    StopPlayback();
    doc_.Close();
    ChangedPosition();
}

void TAudioEditor2::ConvertFormat(int SampleRate, int Channels) {
    RequireIdle();
    RequireDocument();
    if (!ValidFormat(SampleRate, Channels))
        throw EAudioError(L"The document cannot be converted to %d Hz with %d channels.", {SampleRate, Channels});
    LongOperation([&](ProgressReporter& progress) -> std::function<void()> {
        const DocumentState state = doc_.state();
        // Already in the wanted format, so no commit is returned and the samples are not rebuilt.
        // Playback has stopped by now and the events are raised all the same.
        if (state.sampleRate == SampleRate && state.channels == Channels) return nullptr;
        FormatConverter converter(state.sampleRate, state.channels, SampleRate, Channels);
        RopeReader reader(state.samples, state.channels);
        const std::int64_t total = RopeLength(state.samples);
        RopeBuilder builder(Channels, FormatConverter::OutputLength(total, state.sampleRate, SampleRate));
        SampleArray in(static_cast<std::size_t>(kChunkFrames * state.channels)), out;
        while (std::int64_t n = reader.Read(in.data(), kChunkFrames)) {
            converter.Convert(in.data(), n, out);
            builder.Append(out.data(), static_cast<std::int64_t>(out.size()) / Channels);
            progress.Report(static_cast<double>(reader.position()) / static_cast<double>(total));
        }
        converter.Flush(out);
        builder.Append(out.data(), static_cast<std::int64_t>(out.size()) / Channels);
        auto converted = std::make_shared<SampleRope>(builder.Finish());
        // The new samples and the new format are set in one call, as the rope's values can only be
        // read with the matching channel count.
        return [this, converted, SampleRate, Channels] { doc_.ReplaceAll(*converted, Channels, SampleRate); };
    });
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

void TAudioEditor2::Cut() {
    Edit([&] {
        // With nothing selected the clipboard keeps its earlier content.
        if (doc_.selectionStart() == doc_.selectionEnd()) return;
        Clip clip{doc_.CopySelection(), doc_.channels(), doc_.sampleRate()};
        doc_.DeleteSelection();
        // The clipboard is replaced last, so if copying or deleting fails it still holds what it
        // had.
        clipboard_ = std::move(clip);
    });
}

// Does not go through Edit, because the document stays as it is: playback continues and no event
// is raised. The format is stored with the samples so that a later paste can convert them.
void TAudioEditor2::Copy() {
    RequireIdle();
    RequireDocument();
    if (doc_.selectionStart() == doc_.selectionEnd()) return;
    clipboard_ = {doc_.CopySelection(), doc_.channels(), doc_.sampleRate()};
}

void TAudioEditor2::Paste() {
    Edit([&] {
        if (!clipboard_.samples) throw EAudioError(L"The clipboard is empty.");
        const SampleRope samples =
            ToDocumentFormat(clipboard_.samples, clipboard_.channels, clipboard_.sampleRate, nullptr);
        const std::int64_t selection = doc_.selectionEnd() - doc_.selectionStart();
        // The selection is replaced, so its frames are free again. With room for 100 more frames
        // and 50 selected, a clip of 140 fits, since the document grows by only 90.
        if (RopeLength(samples) - selection > kMaxDocumentFrames - doc_.length())
            throw EAudioError(L"The document cannot grow beyond %d frames.", {kMaxDocumentFrames});
        doc_.ReplaceSelection(samples);
    });
}

void TAudioEditor2::DeleteSelection() {
    Edit([&] { doc_.DeleteSelection(); });
}

void TAudioEditor2::PasteMix(float SelectPartPercent, float ClipboardPercent) {
    RequireIdle();
    RequireDocument();
    if (!clipboard_.samples) throw EAudioError(L"The clipboard is empty.");
    // The result is not used. The call comes before the long operation so that any error it raises
    // appears at once, not after minutes of conversion.
    doc_.EnabledChannels();
    LongOperation([&](ProgressReporter& progress) -> std::function<void()> {
        // Conversion takes the first half of the progress; the mixing itself runs in the commit
        // and reports none.
        auto samples = std::make_shared<SampleRope>(ToDocumentFormat(
            clipboard_.samples, clipboard_.channels, clipboard_.sampleRate, progress.Stage(0.0, 0.5)));
        if (RopeLength(*samples) > kMaxDocumentFrames - doc_.length())
            throw EAudioError(L"The document cannot grow beyond %d frames.", {kMaxDocumentFrames});
        return [this, samples, SelectPartPercent, ClipboardPercent] {
            doc_.MixIntoSelection(*samples, SelectPartPercent, ClipboardPercent);
        };
    });
}

void TAudioEditor2::MixFile(float SelectPartPercent, const std::wstring& FileName, float FilePercent) {
    RequireIdle();
    RequireDocument();
    doc_.EnabledChannels();
    LongOperation([&](ProgressReporter& progress) -> std::function<void()> {
        auto samples = std::make_shared<SampleRope>(DecodeForDocument(FileName, progress, 0.9));
        // The mix is applied in one step after decoding has succeeded, with the two percentages
        // copied because the commit runs after body has returned.
        return [this, samples, SelectPartPercent, FilePercent] {
            doc_.MixIntoSelection(*samples, SelectPartPercent, FilePercent);
        };
    });
}

void TAudioEditor2::InsertFile(const std::wstring& FileName) {
    RequireIdle();
    RequireDocument();
    LongOperation([&](ProgressReporter& progress) -> std::function<void()> {
        auto samples = std::make_shared<SampleRope>(DecodeForDocument(FileName, progress, 1.0));
        return [this, samples] { doc_.InsertAtCursor(*samples); };
    });
}

void TAudioEditor2::InsertSamples(const SampleArray& Data) {
    Edit([&] {
        const int channels = doc_.channels();
        // The values are interleaved, one per channel in each frame. In a stereo document 8 values
        // make 4 frames, while 7 leave a remainder of 1 and are refused.
        if (Data.size() % static_cast<std::size_t>(channels) != 0)
            throw EAudioError(L"%d values are not a whole number of frames of %d channels.",
                              {Data.size(), channels});
        const std::int64_t frames = static_cast<std::int64_t>(Data.size()) / channels;
        if (frames > kMaxDocumentFrames - doc_.length())
            throw EAudioError(L"The document cannot grow beyond %d frames.", {kMaxDocumentFrames});
        RopeBuilder builder(channels);
        builder.Append(Data.data(), frames);
        doc_.InsertAtCursor(builder.Finish());
    });
}

// Starts at the selection but is not limited by its end: Count alone, or the end of the document,
// decides how much is returned.
SampleArray TAudioEditor2::GetSamples(std::int64_t Count) {
    if (!doc_.IsOpen()) return {};
    return GetSamplesFrom(doc_.selectionStart(), Count);
}

SampleArray TAudioEditor2::GetSamplesFrom(std::int64_t Position, std::int64_t Count) {
    if (!doc_.IsOpen() || Count <= 0) return {};
    const std::int64_t from = std::clamp<std::int64_t>(Position, 0, doc_.length());
    // A request reaching past the end is shortened: in 1000 frames, 500 from position 900 give
    // 100. A negative position is moved to 0 without reducing Count, and one beyond the end gives
    // an empty array.
    const std::int64_t frames = std::min(Count, doc_.length() - from);
    SampleArray data(static_cast<std::size_t>(frames * doc_.channels()));
    RopeRead(doc_.samples(), doc_.channels(), from, frames, data.data());
    return data;
}

// Edits made until EndCompoundEdit belong together. If an Edit or a long operation fails in
// between, its guard calls AbortCompound on the document.
void TAudioEditor2::BeginCompoundEdit() {
    RequireIdle();
    RequireDocument();
    doc_.BeginCompound();
}

void TAudioEditor2::EndCompoundEdit() {
    RequireIdle();
    doc_.EndCompound();
}

// Goes through Edit like any other change, so playback stops first and the view and position are
// refreshed afterwards.
void TAudioEditor2::Undo() {
    Edit([&] { doc_.Undo(); });
}

void TAudioEditor2::Redo() {
    Edit([&] { doc_.Redo(); });
}

bool TAudioEditor2::CanUndo() { return doc_.CanUndo(); }
bool TAudioEditor2::CanRedo() { return doc_.CanRedo(); }

// ---------------------------------------------------------------------------
// Playback (the display is in engine/editor/editorview.cpp)
// ---------------------------------------------------------------------------

TPlaybackEngine& TAudioEditor2::Player() {
    if (!player_) {
        auto player = std::make_unique<TPlaybackEngine>();
        player->OnChangePlayPosition = [this] {
            Invalidate();
            if (OnChangePlayPosition) OnChangePlayPosition();
        };
        player->OnMeter = [this](int left, int right) {
            if (OnMeter) OnMeter(left, right);
        };
        // The engine raised its last play position already; a device that
        // failed while playing is reported on the window thread, where an
        // error of a window message goes to the application's handler.
        player->OnEnd = [this] {
            Invalidate();
            if (OnMeter) OnMeter(0, 0);
            if (!player_->LastError().empty()) throw EAudioError(player_->LastError());
        };
        player_ = std::move(player);
    }
    return *player_;
}

// Paused counts as playing, so edits also stop a paused sound, and the cursor reported is then
// still the play position.
bool TAudioEditor2::Playing() const { return player_ && player_->State() != kPlayStopped; }

// Has no idle check of its own; Stop adds one for callers from outside. When nothing plays it
// returns without raising any event.
void TAudioEditor2::StopPlayback() {
    if (!Playing()) return;
    player_->Stop();
    PlaybackStopped();
}

// Tells the outside that playback is over. The play position event is raised because
// GetCursorPosition now answers with the document's cursor again, and the meters drop to 0.
void TAudioEditor2::PlaybackStopped() {
    Invalidate();
    if (OnChangePlayPosition) OnChangePlayPosition();
    if (OnMeter) OnMeter(0, 0);
}

void TAudioEditor2::Play(int Mode) {
    RequireIdle();
    // Without a document the range is worked out for a length of 0.
    const std::int64_t length = doc_.IsOpen() ? doc_.length() : 0;
    const TPlaybackEngine::Range range =
        TPlaybackEngine::RangeForMode(Mode, doc_.cursor(), doc_.selectionStart(), doc_.selectionEnd(), length);
    // Taken before Start, which replaces whatever was playing; afterwards the earlier state could
    // no longer be told.
    const bool wasPlaying = Playing();
    // The engine reads its own reference to the document's samples: a rope
    // never changes, so the worker thread needs no lock.
    const SampleRope samples = doc_.samples();
    const int channels = doc_.channels();
    // A start that fails has stopped what played.
    TScopeGuard stopped([&] {
        if (wasPlaying) PlaybackStopped();
    });
    // The reading function captures the rope and channel count by value, so it stays valid after
    // Play returns and does not look at the document from the player's thread.
    Player().Start(
        [samples, channels](std::int64_t position, std::int64_t frames, float* out) {
            RopeRead(samples, channels, position, frames, out);
        },
        doc_.sampleRate(), channels, range);
    stopped.Dismiss();
    // Start can succeed without playing, when the range is empty. Only if something played before
    // is there a stop to report.
    if (Playing()) {
        Invalidate();
    } else if (wasPlaying) {
        PlaybackStopped();  // an empty range replaced what played
    }
}

void TAudioEditor2::Stop() {
    RequireIdle();
    StopPlayback();
}

void TAudioEditor2::Pause() {
    RequireIdle();
    // Uses player_ and not Player(), so pausing before anything has played does not create a
    // player.
    if (player_) player_->Pause();
}

void TAudioEditor2::Resume() {
    RequireIdle();
    if (player_) player_->Resume();
}

// Can be asked at any time, also while busy; an editor that has never played reports stopped.
int TAudioEditor2::PlayState() { return player_ ? player_->State() : kPlayStopped; }

// ---------------------------------------------------------------------------
// Sub-interfaces
// ---------------------------------------------------------------------------

IAudioEditor2FileInfo& TAudioEditor2::GetFileInfo() { return *fileInfo_; }
IAudioEditor2Transform& TAudioEditor2::GetTransform() { return *transform_; }
IAudioEditor2Position& TAudioEditor2::GetPosition() { return *position_; }
IAudioEditor2Channel& TAudioEditor2::GetChannel() { return *channel_; }
IAudioEditor2Markers& TAudioEditor2::GetMarkers() { return *markers_; }
IAudioEditor2FileFormat& TAudioEditor2::GetFileFormat() { return *fileFormat_; }
