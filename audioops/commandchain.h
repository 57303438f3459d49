// The batch converter's command chain: the commands of the converter's list
// run over one file at a time, block by block, on the buffer-effects
// transform (engine/audiotransform2.h).
//
// A file is one stream. The caller opens the chain with the rate and channel
// count of the file's PCM, passes its blocks (interleaved) in order to
// ApplyCommandChain and ends it with End, which returns what completes the
// file. Every command keeps its own stream context per channel for the whole
// file, so a file cut into blocks gives what the whole file would give in one
// piece. Every block that comes back has the rate and channel count of
// SampleRate() and Channels().
//
// Format: with an empty list a block passes unchanged. Otherwise a mono file
// becomes two equal channels, and every command works on the left and then
// on the right channel ("Mix Stereo Channels" on the pair). "Convert Sample
// Rate And Channel" converts the stream to its rate from its place on, and
// its mono mode replaces both channels by their mean; the last Convert
// command's mode sets the channel count returned (mono: one channel).
//
// Length: a file keeps the length the editor would give it with the same
// commands on the whole document. At the end every context is flushed
// without its ring-out, and what one command flushed goes through the later
// ones. Only the effects' own length ratio (the speed change), the two
// silence commands and the rate conversion change the length.
//
// Normalize: one gain for the whole file and both channels. Before the
// writing pass the caller runs, for every Normalize command in list order
// (NormalizeCommands), the measuring chain of the commands above it
// (MeasuringChain) over the whole file and hands its Peak to SetPeak. The
// writing pass then amplifies by PeakLevel percent of full scale over that
// peak (a silent file stays as it is).
//
// Errors: a value the transform refuses, a silence time outside 0..999999 ms
// or a rate index outside the Convert dialog's list raises Exception naming
// the command.
#pragma once

#include "audioops/batchconverter.h"
#include "engine/audiotransform2.h"

#include <cstddef>
#include <memory>
#include <vector>

class TCommandChain {
public:
    using TChainCommand = TBatchConverterForm::TChainCommand;

    // The commands are read, never changed; they and transform must outlive
    // the chain.
    TCommandChain(IAudioTransform2& transform, std::vector<TChainCommand> commands);
    ~TCommandChain();
    TCommandChain(TCommandChain&&) noexcept;
    TCommandChain& operator=(TCommandChain&&) noexcept;

    // Starts a file of this rate and channel count (1 or 2): sets the
    // transform's rate and opens every command's contexts. Every Normalize
    // command needs its peak for this file first (SetPeak). Raises for a
    // refused silence time or rate index.
    void Open(int sampleRate, int channels);
    // The next block of the file (interleaved, the format given to Open);
    // returns what is ready. SetOptionFlag(true) on the transform before,
    // (false) after.
    SampleArray ApplyCommandChain(const SampleArray& block);
    // The same for a block handed over: with an empty list it comes back
    // itself, without a copy.
    SampleArray ApplyCommandChain(SampleArray&& block);
    // Ends the file: what completes it. Forgets the file's peaks; the chain
    // can be opened again.
    SampleArray End();

    // The format of what ApplyCommandChain and End return.
    int SampleRate() const;
    int Channels() const;

    // The positions of the Normalize commands in the list, in order.
    std::vector<std::size_t> NormalizeCommands() const;
    // A chain of the commands above the Normalize command at index, with the
    // peaks this chain was given so far. Open it like this one.
    TCommandChain MeasuringChain(std::size_t index) const;
    // The largest magnitude over every sample returned since Open.
    float Peak() const;
    // The peak the measuring chain of the Normalize command at index found.
    void SetPeak(std::size_t index, float peak);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
