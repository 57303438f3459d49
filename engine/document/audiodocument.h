// The editor's document model: samples, format, cursor and selection, channel
// selection, undo history, markers and tags. No files, no events, no
// <windows.h>: TAudioEditor2 (engine/editor/audioeditor.h) puts files, progress and
// the component's rules around it.
//
// Every edit replaces the current DocumentState by a new one; states share
// their sample blocks (engine/document/sampleblocks.h), so the history costs memory
// only for audio that edits created. An undo step is the pair of states
// before and after one edit (or one compound edit).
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
    void DeleteCurrentMarker();

    // --- Tags ------------------------------------------------------------

    AudioTags& tags() { return tags_; }

private:
    struct Step {
        DocumentState before, after;
    };

    void RequireOpen() const;
    void Commit(DocumentState next);
    void Restore(const DocumentState& state);
    void Normalize(DocumentState& state) const;

    bool open_ = false;
    std::uint64_t loads_ = 0;
    DocumentState current_;
    std::wstring description_;
    std::vector<Step> steps_;
    std::size_t undoDepth_ = 0;  // steps_[0 .. undoDepth_) are done
    int compoundDepth_ = 0;
    DocumentState compoundBefore_;
    std::uint32_t enabled_ = 0xFFu;
    int selectedChannel_ = 1;
    std::vector<AudioMarker> markers_;
    int currentMarker_ = 0;
    AudioTags tags_;
};
