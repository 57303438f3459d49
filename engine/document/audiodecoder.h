// Decoding audio files through FFmpeg (libavformat, libavcodec), recognised
// by their content whatever their name. The decoder reads the file through
// its own I/O callbacks (wide paths, progress by bytes) and delivers
// interleaved floats; integer PCM converts exactly (8, 16 and 24 bits are
// bit-exact, float is copied). A float sample that is not finite (NaN or an
// infinity, as damaged float files hold) is read as 0, silently: the file
// opens, and no sample the engine holds is ever anything but finite.
//
// Files without a header are recognised by their extension when their content
// is no known format (engine/document/rawformats.h). A ".cda" file, the
// stand-in Windows shows for a track of an audio CD, is recognised by its
// content before FFmpeg sees it, and the track is read from the disc in its
// drive (engine/document/cdtrackreader.h): 44100 Hz, 16-bit stereo. Files of more than two channels
// are mixed down to stereo: every channel goes to the side its position names
// (the centre ones to both at -3 dB, the low-frequency channel nowhere), and
// each side is divided by the sum of its weights so that it cannot clip (the
// sums are taken in double, and stay within the float range). An Ogg Vorbis
// file gives exactly the frames its pages' granule positions name
// (engine/document/oggvorbis.h); the tags of a chained file are its first
// stream's.
//
// Bad input never crashes or hangs: a file that is empty, unrecognised, holds
// no audio, or whose audio cannot be decoded raises
// EAudioError "cannot open "path": reason". Damaged packets inside an
// otherwise readable file are skipped, and a file shorter than its header
// says opens with the audio actually present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audiotypes.h"
#include "engine/document/sampleblocks.h"
#include "engine/document/tags.h"

class AudioFileDecoder {
public:
    // Opens and probes the file; raises "cannot open ..." when it is not
    // decodable audio.
    explicit AudioFileDecoder(const std::wstring& path);
    ~AudioFileDecoder();
    AudioFileDecoder(const AudioFileDecoder&) = delete;
    AudioFileDecoder& operator=(const AudioFileDecoder&) = delete;

    // Format of the delivered frames (1 or 2 channels, 1000..384000 Hz).
    int channels() const;
    // The file's own channel count (before any mixing down).
    int fileChannels() const;
    int sampleRate() const;
    // The file's bit rate in bit/s (0 when unknown).
    std::int64_t bitRate() const;
    // "PCM 16 bit, 44100 Hz, Stereo", "MPEG 1 Layer 3, 128 kbps, 44100 Hz,
    // Stereo", ...
    std::wstring description() const;
    // Length from the file's header, in frames (0 when unknown).
    std::int64_t estimatedFrames() const;
    // Share of the file read so far, 0..1.
    double progress() const;
    // The tags the file holds.
    AudioTags tags() const;
    // FFmpeg's name of the container ("wav", "mp3", "ogg", "asf", "aiff",
    // ...; the demuxer of a header-less file).
    std::string containerName() const;

    // Decodes the next piece and appends its frames to out; false at the end
    // of the audio (out then unchanged).
    bool Decode(std::vector<float>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct DecodedAudio {
    SampleRope samples;
    int channels = 0;
    int sampleRate = 0;
    std::int64_t bitRate = 0;
    std::wstring description;
    AudioTags tags;
};

// Decodes a whole file into blocks; progress(share 0..1) is called as the
// file is read. A failure (also of progress) leaves nothing behind.
// Out of memory raises "cannot open ...: not enough memory".
DecodedAudio DecodeAudioFile(const std::wstring& path,
                             const std::function<void(double)>& progress);

// 16-bit samples to floats, exactly (divided by 32768), as every source of
// 16-bit audio delivers them.
void PcmS16ToFloats(const std::int16_t* samples, std::size_t count, float* out);

// The "cannot open "path": reason" error.
EAudioError CannotOpen(const std::wstring& path, const std::wstring& reason);

// The largest single allocation FFmpeg may make, in bytes. Opening and
// decoding a real file of any format the engine reads, three hours long,
// needs far less; a damaged or hostile file that asks for more (a header
// naming a chunk of hundreds of megabytes) is refused as damaged at once,
// instead of committing the memory before the file turns out short.
constexpr std::size_t kFfmpegMaxAlloc = std::size_t{64} << 20;

// Sets FFmpeg up for the engine, once, before its first use: its log stays
// quiet (problems come back as errors) and its allocations are limited to
// kFfmpegMaxAlloc. Every user of FFmpeg in the engine calls it.
void StartFfmpeg();
