/*
 * Edits build the next DocumentState from current_ and hand it to Commit, which brings the
 * selection into range, makes the state current, moves the markers and, outside a compound edit,
 * records an undo step. Undo, Redo and AbortCompound go the other way: they put a stored state
 * back and let PlaceMarkers restore the markers. PlaceMarkers limits markers by the length of
 * current_, so current_ has to be replaced before it is called. Between edits the cursor equals
 * the selection's start.
 */
#include "engine/document/audiodocument.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Frames per pass when silencing or mixing, so the buffers stay small however long the selection
// is: 32768 floats for stereo.
constexpr std::int64_t kChunkFrames = 16384;

// Rounds to the nearest frame: 1000 at 44100 Hz becomes 1088 at 48000 Hz (1088.4 before rounding).
// A source rate of 0 or less returns the position unchanged, which also avoids dividing by zero.
std::int64_t ScalePosition(std::int64_t position, int fromRate, int toRate) {
    if (fromRate == toRate || fromRate <= 0) return position;
    return static_cast<std::int64_t>(
        std::llround(static_cast<double>(position) * toRate / fromRate));
}

}  // namespace

// --- Frame changes ----------------------------------------------------------

// A change that keeps the length (m = n: an effect, silence) moves nothing.
std::int64_t FrameChange::MoveStart(std::int64_t position) const {
    // With 50 frames at 100 replaced by 20, a start at 120 goes to 100 and one at 150 to 120. A
    // start exactly where audio is inserted moves behind the new audio.
    if (fromRate != 0) return ScalePosition(position, fromRate, toRate);
    if (removed == inserted || position < at) return position;
    if (position < at + removed) return at;
    return position - removed + inserted;
}

// The end is exclusive, so the comparisons include equality where MoveStart's do not: an end at
// 100 stays there when audio is inserted at 100, and a region ending at the insertion does not
// grow.
std::int64_t FrameChange::MoveEnd(std::int64_t end) const {
    if (fromRate != 0) return ScalePosition(end, fromRate, toRate);
    if (removed == inserted || end <= at) return end;
    if (end <= at + removed) return at;
    return end - removed + inserted;
}

void FrameChange::Move(AudioMarker& marker) const {
    if (fromRate != 0) {
        // A conversion scales the length itself, so that a region keeps
        // its duration whatever rounding does to its two ends.
        marker.position = ScalePosition(marker.position, fromRate, toRate);
        marker.length = ScalePosition(marker.length, fromRate, toRate);
        return;
    }
    const std::int64_t start = MoveStart(marker.position);
    // Both ends are worked out from the old position, so this must come before marker.position is
    // overwritten.
    const std::int64_t end = MoveEnd(marker.position + marker.length);
    marker.position = start;
    // An empty marker at 100, with 20 frames inserted there, gets start 120 and end 100; the
    // difference of -20 becomes 0.
    marker.length = std::max<std::int64_t>(0, end - start);
}

// --- Life cycle -------------------------------------------------------------

void AudioDocument::Load(SampleRope samples, int channels, int sampleRate,
                         std::wstring description) {
    // nextMarkerId_ is deliberately absent from what is reset here: ids go on counting from one
    // document to the next.
    current_ = DocumentState{std::move(samples), channels, sampleRate, 0, 0, 0};
    ++loads_;
    description_ = std::move(description);
    steps_.clear();
    undoDepth_ = 0;
    compoundDepth_ = 0;
    compoundBefore_ = DocumentState{};
    compoundChanges_.clear();
    compoundMarkers_.clear();
    enabled_ = 0xFFu;
    selectedChannel_ = 1;
    markers_.clear();
    currentMarker_ = 0;
    tags_ = AudioTags{};
    open_ = true;
}

void AudioDocument::Close() {
    // Load does the clearing and counts the call in loads_, but it also sets open_, so the flag is
    // cleared after it.
    Load(nullptr, 0, 0, L"");
    open_ = false;
}

void AudioDocument::RequireOpen() const {
    if (!open_) throw EAudioError(L"No audio document is open.");
}

// --- Cursor and selection ---------------------------------------------------

void AudioDocument::Normalize(DocumentState& state) const {
    // The start is clamped first because it is the lower bound for the end. In a document of 1000
    // frames, 1200..1500 becomes 1000..1000.
    const std::int64_t length = RopeLength(state.samples);
    state.selStart = std::clamp<std::int64_t>(state.selStart, 0, length);
    state.selEnd = std::clamp<std::int64_t>(state.selEnd, state.selStart, length);
    state.cursor = state.selStart;
}

// A start beyond the end takes the end along: 300..500 with a new start of 600 becomes 600..600,
// an empty selection.
void AudioDocument::SetSelectionStart(std::int64_t position) {
    current_.selStart = position;
    current_.selEnd = std::max(current_.selEnd, position);
    Normalize(current_);
}

// The mirror case: 300..500 with a new end of 200 becomes 200..200.
void AudioDocument::SetSelectionEnd(std::int64_t position) {
    current_.selEnd = position;
    current_.selStart = std::min(current_.selStart, position);
    Normalize(current_);
}

void AudioDocument::CollapseSelection() {
    current_.selStart = current_.selEnd = current_.cursor;
    Normalize(current_);
}

void AudioDocument::SetCursor(std::int64_t position) {
    current_.selStart = current_.selEnd = position;
    Normalize(current_);
}

// --- Channel selection ------------------------------------------------------

void AudioDocument::SetChannelEnabled(bool enabled) {
    // SelectChannel stores any number unchecked, so the range is tested here, before it is used as
    // a shift count.
    if (selectedChannel_ < 1 || selectedChannel_ > 8) return;
    const std::uint32_t bit = 1u << (selectedChannel_ - 1);
    enabled_ = enabled ? (enabled_ | bit) : (enabled_ & ~bit);
}

bool AudioDocument::ChannelEnabled() const {
    if (selectedChannel_ < 1 || selectedChannel_ > 8) return false;
    return (enabled_ >> (selectedChannel_ - 1)) & 1u;
}

// Bits above the document's channel count are masked off: for stereo, 0xFE & 3 leaves 2, the
// second channel alone. With only channels 3 to 8 enabled, a stereo document raises.
std::uint32_t AudioDocument::EnabledChannels() const {
    const std::uint32_t all = (1u << current_.channels) - 1u;
    const std::uint32_t mask = enabled_ & all;
    if (mask == 0) throw EAudioError(L"No channel of the document is enabled for editing.");
    return mask;
}

// --- History ----------------------------------------------------------------

void AudioDocument::Commit(DocumentState next, std::vector<FrameChange> changes) {
    Normalize(next);
    // Inside a compound edit the markers move at once, but the changes are only collected;
    // EndCompound makes one step of them all.
    if (compoundDepth_ > 0) {
        current_ = std::move(next);
        PlaceMarkers({}, changes, false);
        compoundChanges_.insert(compoundChanges_.end(), changes.begin(), changes.end());
        return;
    }
    Step step;
    step.before = std::move(current_);
    // Taken before PlaceMarkers moves anything, as Undo needs the old places.
    step.markersBefore = Places();
    current_ = std::move(next);
    PlaceMarkers({}, changes, false);
    step.after = current_;
    step.changes = std::move(changes);
    step.markersAfter = Places();
    // A new edit drops the steps that had been undone: with 5 steps and undoDepth_ 3, the last two
    // go and Redo has nothing left.
    steps_.resize(undoDepth_);
    steps_.push_back(std::move(step));
    undoDepth_ = steps_.size();
}

// The result is sorted by id, since AddMarker appends rising ids and deleting keeps the order; the
// binary search in PlaceMarkers depends on it.
AudioDocument::MarkerPlaces AudioDocument::Places() const {
    MarkerPlaces places;
    places.reserve(markers_.size());
    for (const AudioMarker& marker : markers_) places.push_back({marker.id, marker.position, marker.length});
    return places;
}

// Recorded places are needed because a deletion cannot be reversed by arithmetic: a marker at 120
// inside deleted frames 100..150 lands on 100, and the inverse change would put it at 150. Markers
// added since the places were taken are not in `known` and follow the changes instead. A place
// whose marker has been deleted is ignored.
void AudioDocument::PlaceMarkers(const MarkerPlaces& known, const std::vector<FrameChange>& changes,
                                 bool backwards) {
    const std::int64_t total = length();
    for (AudioMarker& marker : markers_) {
        // Places are in the order of the markers, which is the order of
        // their ids.
        const auto place = std::lower_bound(known.begin(), known.end(), marker.id,
                                            [](const MarkerPlace& p, std::uint64_t id) { return p.id < id; });
        if (place != known.end() && place->id == marker.id) {
            marker.position = place->position;
            marker.length = place->length;
        } else if (backwards) {
            // Each change's positions refer to the audio as it was after the changes before it, so
            // they are undone from the last to the first.
            for (auto change = changes.rbegin(); change != changes.rend(); ++change) change->Inverse().Move(marker);
        } else {
            for (const FrameChange& change : changes) change.Move(marker);
        }
        // The position goes first, as it sets how much length still fits.
        marker.position = std::clamp<std::int64_t>(marker.position, 0, total);
        marker.length = std::clamp<std::int64_t>(marker.length, 0, total - marker.position);
    }
}

void AudioDocument::BeginCompound() {
    RequireOpen();
    // Only the outermost level takes the snapshot; inner ones just deepen the count.
    if (compoundDepth_++ > 0) return;
    compoundBefore_ = current_;
    compoundChanges_.clear();
    compoundMarkers_ = Places();
}

void AudioDocument::EndCompound() {
    if (compoundDepth_ == 0) return;
    if (--compoundDepth_ > 0) return;
    // A compound edit that moved only the selection records no step and leaves the steps for Redo
    // in place.
    const bool changed = current_.samples != compoundBefore_.samples ||
                         current_.channels != compoundBefore_.channels ||
                         current_.sampleRate != compoundBefore_.sampleRate;
    if (changed) {
        steps_.resize(undoDepth_);
        steps_.push_back({std::move(compoundBefore_), current_, std::move(compoundChanges_),
                          std::move(compoundMarkers_), Places()});
        undoDepth_ = steps_.size();
    }
    compoundBefore_ = DocumentState{};
    compoundChanges_.clear();
    compoundMarkers_.clear();
}

void AudioDocument::AbortCompound() {
    if (compoundDepth_ == 0) return;
    // All levels close at once, so EndCompound calls still due from inner levels find 0 and do
    // nothing.
    compoundDepth_ = 0;
    current_ = std::move(compoundBefore_);
    PlaceMarkers(compoundMarkers_, compoundChanges_, true);
    compoundBefore_ = DocumentState{};
    compoundChanges_.clear();
    compoundMarkers_.clear();
}

void AudioDocument::Undo() {
    RequireOpen();
    while (InCompound()) EndCompound();
    // Checked after open compound edits are closed, because closing one may have added the very
    // step to undo.
    if (!CanUndo()) throw EAudioError(L"There is nothing to undo.");
    // undoDepth_ counts the steps done, so the last one is at undoDepth_ - 1. The step stays in
    // steps_ for Redo.
    const Step& step = steps_[--undoDepth_];
    current_ = step.before;
    PlaceMarkers(step.markersBefore, step.changes, true);
}

void AudioDocument::Redo() {
    RequireOpen();
    while (InCompound()) EndCompound();
    // If closing a compound edit recorded a step, the undone steps are gone and this raises.
    if (!CanRedo()) throw EAudioError(L"There is nothing to redo.");
    const Step& step = steps_[undoDepth_++];
    current_ = step.after;
    PlaceMarkers(step.markersAfter, step.changes, false);
}

// --- Edits ------------------------------------------------------------------

SampleRope AudioDocument::CopySelection() const {
    RequireOpen();
    return RopeSlice(current_.samples, current_.selStart, current_.selEnd);
}

void AudioDocument::DeleteSelection() {
    RequireOpen();
    // Returning before Commit also keeps the steps that Redo could still apply.
    if (current_.selStart == current_.selEnd) return;
    DocumentState next = current_;
    next.samples = RopeReplace(current_.samples, current_.selStart, current_.selEnd, nullptr);
    next.selEnd = next.selStart;
    Commit(std::move(next), {{current_.selStart, current_.selEnd - current_.selStart, 0}});
}

void AudioDocument::ReplaceSelection(const SampleRope& with) {
    RequireOpen();
    DocumentState next = current_;
    next.samples = RopeReplace(current_.samples, current_.selStart, current_.selEnd, with);
    // Replacing 100..150 by 20 frames selects 100..120, and the change {100, 50, 20} moves later
    // markers back by 30.
    next.selEnd = next.selStart + RopeLength(with);
    Commit(std::move(next), {{current_.selStart, current_.selEnd - current_.selStart, RopeLength(with)}});
}

void AudioDocument::InsertAtCursor(const SampleRope& with) {
    RequireOpen();
    if (!with) return;
    DocumentState next = current_;
    const std::int64_t at = current_.cursor;
    next.samples = RopeReplace(current_.samples, at, at, with);
    next.selStart = at;
    next.selEnd = at + RopeLength(with);
    Commit(std::move(next), {{at, 0, RopeLength(with)}});
}

void AudioDocument::SilenceSelection() {
    RequireOpen();
    // Asked for before the empty-range test, so a document without an enabled channel raises even
    // when nothing is selected.
    const std::uint32_t mask = EnabledChannels();
    if (current_.selStart == current_.selEnd) return;
    const int channels = current_.channels;
    const std::int64_t from = current_.selStart, to = current_.selEnd;
    DocumentState next = current_;
    // With every channel enabled the old samples need not be read; otherwise the range is copied
    // in chunks, zeroing only the enabled channels.
    if (mask == (1u << channels) - 1u) {
        next.samples = RopeReplace(current_.samples, from, to, RopeSilence(channels, to - from));
    } else {
        RopeReader reader(current_.samples, channels, from, to - from);
        RopeBuilder builder(channels, to - from);
        std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * channels));
        while (std::int64_t n = reader.Read(chunk.data(), kChunkFrames)) {
            for (std::int64_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    if (mask & (1u << c)) chunk[static_cast<std::size_t>(i * channels + c)] = 0.0f;
            builder.Append(chunk.data(), n);
        }
        next.samples = RopeReplace(current_.samples, from, to, builder.Finish());
    }
    Commit(std::move(next), {});
}

void AudioDocument::MixIntoSelection(const SampleRope& source, float selectionPercent,
                                     float sourcePercent) {
    RequireOpen();
    const std::uint32_t mask = EnabledChannels();
    const int channels = current_.channels;
    const std::int64_t from = current_.selStart;
    const std::int64_t sourceLength = RopeLength(source);
    // The longer of selection and source decides the range, and docEnd stops at the audio present.
    // In a document of 1000 frames, a source of 300 mixed at 900 gives range 300 and docEnd 1000:
    // 100 frames are replaced by 300, and the document grows to 1200.
    const std::int64_t range = std::max(current_.selEnd - from, sourceLength);
    const std::int64_t docEnd = std::min(length(), from + range);
    const float a = selectionPercent / 100.0f, b = sourcePercent / 100.0f;
    if (range == 0) return;

    RopeReader docReader(current_.samples, channels, from, docEnd - from);
    RopeReader sourceReader(source, channels);
    RopeBuilder builder(channels, range);
    const std::size_t chunkValues = static_cast<std::size_t>(kChunkFrames * channels);
    std::vector<float> doc(chunkValues), mix(chunkValues);
    for (std::int64_t done = 0; done < range;) {
        const std::int64_t n = std::min(kChunkFrames, range - done);
        const std::int64_t d = docReader.Read(doc.data(), n);
        // Whichever side runs out first counts as silence; without the fill, the previous chunk's
        // samples would be mixed again.
        std::fill(doc.begin() + d * channels, doc.begin() + n * channels, 0.0f);
        const std::int64_t s = sourceReader.Read(mix.data(), n);
        std::fill(mix.begin() + s * channels, mix.begin() + n * channels, 0.0f);
        for (std::int64_t i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) {
                const std::size_t k = static_cast<std::size_t>(i * channels + c);
                // Disabled channels keep the document's samples, or silence past its end. The sum
                // is not limited: 0.75 and 0.5 at 100 percent each give 1.25.
                if (mask & (1u << c)) doc[k] = doc[k] * a + mix[k] * b;
            }
        }
        builder.Append(doc.data(), n);
        done += n;
    }
    DocumentState next = current_;
    next.samples = RopeReplace(current_.samples, from, docEnd, builder.Finish());
    next.selStart = from;
    next.selEnd = from + range;
    // The mix keeps the audio where it was, and what grows at the end is
    // no one's: no marker moves.
    Commit(std::move(next), {});
}

void AudioDocument::ReplaceAll(SampleRope samples, int channels, int sampleRate) {
    RequireOpen();
    DocumentState next;
    next.samples = std::move(samples);
    next.channels = channels;
    next.sampleRate = sampleRate;
    // Scaled from current_, which still holds the old rate until Commit; Normalize then fits the
    // result to the new length and sets the cursor.
    next.selStart = ScalePosition(current_.selStart, current_.sampleRate, sampleRate);
    next.selEnd = ScalePosition(current_.selEnd, current_.sampleRate, sampleRate);
    std::vector<FrameChange> changes;
    // A conversion of the channels alone adds no change, so markers keep their places.
    if (current_.sampleRate != sampleRate && current_.sampleRate > 0)
        changes.push_back({0, 0, 0, current_.sampleRate, sampleRate});
    Commit(std::move(next), std::move(changes));
}

// --- Markers ----------------------------------------------------------------

void AudioDocument::AddMarker(std::int64_t position, std::int64_t length, std::wstring name,
                              std::wstring kind) {
    RequireOpen();
    AudioMarker marker;
    marker.position = std::clamp<std::int64_t>(position, 0, this->length());
    // Uses the clamped position: at 900 in 1000 frames, a length of 300 is cut to 100.
    marker.length = std::clamp<std::int64_t>(length, 0, this->length() - marker.position);
    marker.name = std::move(name);
    marker.kind = std::move(kind);
    marker.id = nextMarkerId_++;
    markers_.push_back(std::move(marker));
}

void AudioDocument::SetCurrentMarker(int number) {
    RequireOpen();
    if (number < 1 || number > MarkerCount())
        throw EAudioError(L"Marker %d does not exist (the document has %d markers).",
                          {number, MarkerCount()});
    currentMarker_ = number;
}

const AudioMarker& AudioDocument::Current() const {
    RequireOpen();
    // Markers are numbered from 1, and 0 means none is selected. The returned reference lasts only
    // until markers_ is next added to or erased from.
    if (currentMarker_ < 1 || currentMarker_ > MarkerCount())
        throw EAudioError(L"No marker is selected.");
    return markers_[static_cast<std::size_t>(currentMarker_ - 1)];
}

void AudioDocument::SetCurrentMarkerName(std::wstring name) {
    // Called only for its checks; it raises before the index below could be out of range.
    Current();
    markers_[static_cast<std::size_t>(currentMarker_ - 1)].name = std::move(name);
}

void AudioDocument::DeleteCurrentMarker() {
    Current();
    markers_.erase(markers_.begin() + (currentMarker_ - 1));
    // The markers behind the deleted one move down by one, so the old number would now name
    // another marker.
    currentMarker_ = 0;
}
