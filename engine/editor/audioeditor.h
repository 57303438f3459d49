// The engine's editor component: TAudioEditor2 implements IAudioEditor2
// (engine/audioeditor2.h, where its contract is written) over an
// AudioDocument, with the files, progress events and re-entrancy rules
// around it; TAudioEditor2LameEnc is its MP3 settings object.
//
// Built so far: documents, editing with undo, markers, channel selection,
// conversion, open (every format FFmpeg decodes here, header-less files by
// extension), save (WAV, MP3, OGG, WMA), tags, read on open and written on
// save (engine/document/tags.h), the effects (engine/editor/documenttransform.h), the
// display (engine/editor/editorview.cpp: waveform and spectral views, axes, mouse
// selection, zoom) and playback (engine/playback/playbackengine.h plays on wave out
// off the window thread; this class hands it the document and turns its
// events into the component's).
#pragma once

#include <functional>
#include <memory>

#include "engine/document/audiodocument.h"
#include "engine/audioeditor2.h"
#include "engine/document/audioencoders.h"
#include "platform/controls/controls.h"

class ProgressReporter;
struct EditorBackBuffer;
class TPlaybackEngine;

using TAudioEditor2LameEnc = TLameEncSettings<IAudioEditor2LameEnc>;

// The editor is a windowed control of the class library (its window shows
// the document) and the IAudioEditor2 component at once. TControl and
// IAudioEditor2 both name an OnDblClick and an OnDragOver: the component's
// events are the IAudioEditor2 ones, so callers hold the editor as an
// IAudioEditor2 for its calls and events and as a TWinControl for its place
// on a form.
class TAudioEditor2 : public TCustomControl, public IAudioEditor2 {
    AE_CLASS(TAudioEditor2, TCustomControl)
public:
    explicit TAudioEditor2(TComponent* owner = nullptr);
    ~TAudioEditor2() override;

    // --- Documents -------------------------------------------------------
    void OpenFile(const std::wstring& FileName, int Flags) override;
    void NewFile(int SampleRate, int Channels) override;
    void SaveFile(const std::wstring& FileName, bool SelectionOnly, int FormatCode) override;
    void CloseFile() override;
    void ConvertFormat(int SampleRate, int Channels) override;

    // --- Editing ---------------------------------------------------------
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void DeleteSelection() override;
    void PasteMix(float SelectPartPercent, float ClipboardPercent) override;
    void MixFile(float SelectPartPercent, const std::wstring& FileName, float FilePercent) override;
    void InsertFile(const std::wstring& FileName) override;
    void InsertSamples(const SampleArray& Data) override;
    SampleArray GetSamples(std::int64_t Count) override;
    SampleArray GetSamplesFrom(std::int64_t Position, std::int64_t Count) override;
    void BeginCompoundEdit() override;
    void EndCompoundEdit() override;
    void Undo() override;
    void Redo() override;
    bool CanUndo() override;
    bool CanRedo() override;

    // --- Playback --------------------------------------------------------
    void Play(int Mode) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    int PlayState() override;

    // --- Display ---------------------------------------------------------
    void ZoomToRange(std::int64_t Start, std::int64_t End) override;
    void ZoomOut() override;
    void ZoomFull() override;
    void ZoomToSelection() override;
    void SetVerticalZoom(int Level) override;
    void UpdateView() override;
    int TypeView() override;
    void SetTypeView(int Value) override;
    int TypeBorder() override;
    void SetTypeBorder(int Value) override;
    IAudioEditor2Scale& ScaleX() override;
    IAudioEditor2Scale& ScaleY() override;
    IAudioEditor2Colors& Colors() override;

    // --- Sub-interfaces --------------------------------------------------
    IAudioEditor2FileInfo& GetFileInfo() override;
    IAudioEditor2Transform& GetTransform() override;
    IAudioEditor2Position& GetPosition() override;
    IAudioEditor2Channel& GetChannel() override;
    IAudioEditor2Markers& GetMarkers() override;
    IAudioEditor2FileFormat& GetFileFormat() override;

    // The document, read-only (for the display and for tests).
    const AudioDocument& document() const { return doc_; }

    // --- The view's geometry (for tests and benchmarks) -----------------
    // The client area the waveform takes (without border and axes).
    TRect WaveformRect();
    // The client column where frame position falls (outside the waveform's
    // columns for a position outside the view), and the frame position at
    // a client column (clamped to the document).
    int XOfFrame(std::int64_t position);
    std::int64_t FrameAtX(int x);
    int VerticalZoom() const;

    // A class-library drag over the control: IAudioEditor2::OnDragOver.
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;

protected:
    void Paint() override;
    void Dispatch(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

    // Longest document: positions stay within 32-bit integers for the
    // window's arithmetic (13.5 hours at 44100 Hz).
    static constexpr std::int64_t kMaxDocumentFrames = 0x7FFFFFFF;

private:
    // The effects run on the document as long operations.
    friend class DocumentTransform;

    class Scale;
    class ColorTable;
    class FileInfo;
    class Transform;
    class Position;
    class Channel;
    class Markers;
    class FileFormat;
    struct View;
    struct Layout;

    struct Clip {
        SampleRope samples;
        int channels = 0;
        int sampleRate = 0;
    };

    // Refuses every call but the queries while a long operation runs.
    void RequireIdle() const;
    void RequireDocument() const;
    // Runs an edit: refused while busy or without a document; a failure
    // inside a compound edit rolls the compound edit back; OnChangePosition
    // follows a success.
    template <typename Body>
    void Edit(Body body);
    // Runs a long operation with its progress and end events.
    // Every long operation but a save changes the document and so stops
    // playback first.
    template <typename Body>
    void LongOperation(Body body, bool changesDocument = true);
    // LongOperation for code outside this file: Body gives the commit.
    void RunLongOperation(const std::function<std::function<void()>(ProgressReporter&)>& body);
    void ChangedPosition();

    // The view (engine/editor/editorview.cpp). FollowDocument fits the view range
    // to the document after a load or an edit; SetView clamps a range to
    // the document and, when that changes the view, redraws and raises
    // OnChangePosition.
    void FollowDocument();
    void SetView(std::int64_t start, std::int64_t end);
    std::int64_t ViewStart();
    std::int64_t ViewEnd();
    void SetViewStart(std::int64_t position);
    void SetViewEnd(std::int64_t position);
    Layout ComputeLayout(HDC dc, int width, int height);
    void Render(EditorBackBuffer& buffer);
    void SelectTo(std::int64_t position);
    void ScrollWhileSelecting();
    void StopScrolling();
    // Audio of a file or the clipboard in the document's format.
    SampleRope ToDocumentFormat(const SampleRope& samples, int channels, int sampleRate,
                                const std::function<void(double)>& progress) const;
    SampleRope DecodeForDocument(const std::wstring& path, ProgressReporter& progress, double share);

    // Playback. The engine is made on the first Play (it owns a hidden
    // window). StopPlayback stops what plays or pauses before the document
    // changes, so that the engine never reads a document that changes under
    // it, and reports the stop like Stop does.
    TPlaybackEngine& Player();
    bool Playing() const;
    void StopPlayback();
    void PlaybackStopped();

    AudioDocument doc_;
    Clip clipboard_;
    bool busy_ = false;
    int typeView_ = 0;
    int typeBorder_ = 0;
    WavOutputFormat wav_;
    Mp3OutputFormat mp3_;
    OggOutputFormat ogg_;
    int wmaProfile_ = 10;

    std::unique_ptr<Scale> scaleX_, scaleY_;
    std::unique_ptr<ColorTable> colors_;
    std::unique_ptr<FileInfo> fileInfo_;
    std::unique_ptr<Transform> transform_;
    std::unique_ptr<Position> position_;
    std::unique_ptr<Channel> channel_;
    std::unique_ptr<Markers> markers_;
    std::unique_ptr<FileFormat> fileFormat_;
    std::unique_ptr<View> view_;
    // Last, so that it stops before anything it reports to goes.
    std::unique_ptr<TPlaybackEngine> player_;
};
