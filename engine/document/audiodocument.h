// The editor's document model: samples, format, cursor and selection, channel
// selection, undo history, markers and tags. No files, no events, no
// <windows.h>: TAudioEditor2 (engine/editor/audioeditor.h) puts files, progress and
// the component's rules around it.
//
// Every edit replaces the current DocumentState by a new one; states share
// their sample blocks (engine/document/sampleblocks.h), so the history costs memory
// only for audio that edits created. An undo step is the pair of states
// before and after one edit (or one compound edit), with the changes of
// frames the edit made and where its markers stood before and after it.
//
// Markers live beside the history (adding and deleting one is no step) but
// follow the audio they mark: each edit that changes the length is a list of
// FrameChanges, and every marker is moved by them (see IAudioEditor2Markers
// in engine/audioeditor2.h for the rule).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audiotypes.h"
#include "engine/document/sampleblocks.h"
#include "engine/document/tags.h"

struct DocumentState {
    SampleRope samples;
    int channels = 0;
    int sampleRate = 0;
    std::int64_t selStart = 0;
    std::int64_t selEnd = 0;
    std::int64_t cursor = 0;
};

struct AudioMarker {
    std::int64_t position = 0;
    std::int64_t length = 0;
    std::wstring name;
    std::wstring kind;
    // Tells the marker from the others for the history; never reused
    // within a document.
    std::uint64_t id = 0;
};

// One change of the frames that moves markers: the frames [at, at + removed)
// become `inserted` new frames; or, when fromRate is not 0, every position
// and length is scaled from fromRate to toRate (a conversion). A change that
// keeps the length (removed = inserted: an effect, silence) moves nothing.
struct FrameChange {
    std::int64_t at = 0;
    std::int64_t removed = 0;
    std::int64_t inserted = 0;
    int fromRate = 0;
    int toRate = 0;

    // The change that takes the new document back to the old one.
    FrameChange Inverse() const { return {at, inserted, removed, toRate, fromRate}; }
    // Where the change puts a marker's start and its (exclusive) end.
    std::int64_t MoveStart(std::int64_t position) const;
    std::int64_t MoveEnd(std::int64_t end) const;
    // Both, for a marker: the length becomes the new end minus the new start
    // (0 at least).
    void Move(AudioMarker& marker) const;
};

class AudioDocument {
public:
    // --- Life cycle ------------------------------------------------------

    bool IsOpen() const { return open_; }
    // Counts Load and Close calls: a view tells a new document from an
    // edited one by it.
    std::uint64_t loads() const { return loads_; }
    // Makes a document of the given audio (empty for a new one): history,
    // markers and tags start empty, every channel is enabled, the cursor is
    // at 0. Channels must be 1..8 and the rope's blocks of that count.
    void Load(SampleRope samples, int channels, int sampleRate, std::wstring description);
    void Close();

    // --- Queries ---------------------------------------------------------

    const DocumentState& state() const { return current_; }
    const SampleRope& samples() const { return current_.samples; }
    int channels() const { return current_.channels; }
    int sampleRate() const { return current_.sampleRate; }
    std::int64_t length() const { return RopeLength(current_.samples); }
    std::int64_t selectionStart() const { return current_.selStart; }
    std::int64_t selectionEnd() const { return current_.selEnd; }
    std::int64_t cursor() const { return current_.cursor; }
    const std::wstring& description() const { return description_; }
    // The description of the file the whole document was last written to
    // (a save in another format describes that format from then on).
    void SetDescription(std::wstring description) { description_ = std::move(description); }
    bool CanUndo() const { return open_ && undoDepth_ > 0; }
    bool CanRedo() const { return open_ && undoDepth_ < steps_.size(); }

    // --- Cursor and selection (not part of the history) ------------------

    void SetSelectionStart(std::int64_t position);
    void SetSelectionEnd(std::int64_t position);
    void CollapseSelection();
    void SetCursor(std::int64_t position);

    // --- Channel selection -----------------------------------------------

    void SelectChannel(int channel) { selectedChannel_ = channel; }
    void SetChannelEnabled(bool enabled);
    bool ChannelEnabled() const;
    // Bit c set: channel c (0-based) is changed by effects, silence and
    // mixing. Raises when no channel of the document is enabled.
    std::uint32_t EnabledChannels() const;

    // --- Edits (each one undo step, or part of the open compound edit) ---

    // Edits of an empty range (deleting or silencing nothing, inserting
    // nothing) change nothing and make no step.
    SampleRope CopySelection() const;
    void DeleteSelection();
    // Replaces the selection (an empty one: inserts at the cursor) by audio
    // of the document's channels; the new audio becomes the selection.
    void ReplaceSelection(const SampleRope& with);
    // Inserts at the cursor, leaving a selection's audio in place; the new
    // audio becomes the selection.
    void InsertAtCursor(const SampleRope& with);
    void SilenceSelection();
    // See IAudioEditor2::PasteMix: source has the document's format.
    void MixIntoSelection(const SampleRope& source, float selectionPercent, float sourcePercent);
    // Replaces everything with audio of another format (a conversion);
    // positions and markers are scaled to the new rate.
    void ReplaceAll(SampleRope samples, int channels, int sampleRate);

    void BeginCompound();
    // Ends one level; the outermost level records the step.
    void EndCompound();
    // Rolls the open compound edit back (every level) and closes it.
    void AbortCompound();
    bool InCompound() const { return compoundDepth_ > 0; }
    void Undo();
    void Redo();

    // --- Markers ---------------------------------------------------------

    void AddMarker(std::int64_t position, std::int64_t length, std::wstring name,
                   std::wstring kind);
    int MarkerCount() const { return static_cast<int>(markers_.size()); }
    void SetCurrentMarker(int number);
    int CurrentMarker() const { return currentMarker_; }
    const AudioMarker& Current() const;
    const std::vector<AudioMarker>& markers() const { return markers_; }
    // Renames the current marker (no step of the history, like adding one).
    void SetCurrentMarkerName(std::wstring name);
    void DeleteCurrentMarker();

    // --- Tags ------------------------------------------------------------

    AudioTags& tags() { return tags_; }

private:
    // Where one marker stands at some moment of the history.
    struct MarkerPlace {
        std::uint64_t id;
        std::int64_t position, length;
    };
    using MarkerPlaces = std::vector<MarkerPlace>;

    struct Step {
        DocumentState before, after;
        std::vector<FrameChange> changes;  // in the order the edit made them
        MarkerPlaces markersBefore, markersAfter;
    };

    void RequireOpen() const;
    // Makes `next` current as an edit that made `changes`: the markers move,
    // and outside a compound edit the edit becomes an undo step.
    void Commit(DocumentState next, std::vector<FrameChange> changes);
    void Normalize(DocumentState& state) const;
    MarkerPlaces Places() const;
    // Puts the markers named in `known` where it says and moves the others
    // by `changes` (by their inverses, last change first, when `backwards`),
    // then keeps every marker inside the document.
    void PlaceMarkers(const MarkerPlaces& known, const std::vector<FrameChange>& changes, bool backwards);

    bool open_ = false;
    std::uint64_t loads_ = 0;
    DocumentState current_;
    std::wstring description_;
    std::vector<Step> steps_;
    std::size_t undoDepth_ = 0;  // steps_[0 .. undoDepth_) are done
    int compoundDepth_ = 0;
    DocumentState compoundBefore_;
    std::vector<FrameChange> compoundChanges_;
    MarkerPlaces compoundMarkers_;
    std::uint32_t enabled_ = 0xFFu;
    int selectedChannel_ = 1;
    std::vector<AudioMarker> markers_;
    int currentMarker_ = 0;
    std::uint64_t nextMarkerId_ = 1;
    AudioTags tags_;
};
