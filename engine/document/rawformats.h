// Files without a header, recognised by their extension (letter case
// ignored) when their content is no format the decoder knows:
//   ".vox"             Dialogic/OKI 4-bit ADPCM, 8000 Hz, mono; the first
//                      sample of each byte in its high four bits.
//   ".g721", ".g726"   G.726 ADPCM at 32 kbit/s (4-bit codes), 8000 Hz, mono.
//   ".g723"            G.726 ADPCM at 24 kbit/s (3-bit codes), 8000 Hz, mono
//                      (the 24 kbit/s rate that G.723 named before it was
//                      merged into G.726; never the G.723.1 speech codec).
//   ".raw"             16-bit signed little-endian PCM, 44100 Hz, stereo.
// G.726 codes come packed either way: from the least significant bit of each
// byte upwards (the first code of a byte in its low bits, as RFC 3551 stores
// them, and as the common tools write ".g726" files) or from the most
// significant bit down. Nothing in the file says which, so the content
// decides (G726HighBitsFirst); where it cannot tell, the low bits come first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audiotypes.h"

struct HeaderlessFormat {
    // FFmpeg's demuxer for the stream and the codec that decodes it.
    const char* demuxer;
    int codec;  // an AVCodecID
    int sampleRate;
    int channels;
    int bitsPerSample;  // of the coded stream, per channel
    const wchar_t* description;
};

// The parameters for a file name's extension; nullptr when the extension is
// none of the header-less ones.
const HeaderlessFormat* HeaderlessFormatFor(const std::wstring& path);

// The samples (-1..1) of G.726 codes of bitsPerCode bits (2..5: 16, 24, 32
// or 40 kbit/s at 8000 Hz), packed from the high bits of each byte first
// when highBitsFirst, else from the low bits. Raises EAudioError when the
// decoder cannot be set up.
SampleArray DecodeG726(const std::uint8_t* data, std::size_t size, int bitsPerCode, bool highBitsFirst);

// The seconds of sound (silence in both packings left aside) that decide a
// G.726 stream's packing.
constexpr int kG726PackingSeconds = 8;
// The most of a G.726 stream the decision weighs: the first minute from its
// first sound on, however long the stream and however much of that minute
// is silence. The silence before the first sound is read, whatever its
// length, as far as the stream goes.
constexpr int kG726PackingPrefixSeconds = 60;

// The bytes of kG726PackingPrefixSeconds of codes of bitsPerCode bits
// (240000 at 32 kbit/s).
std::size_t G726PackingPrefixBytes(int bitsPerCode);

// Where the packing decision reads a stream from: fills at most size bytes
// at buffer with the stream's next bytes and returns how many it filled; 0
// at the end of the stream.
using G726ByteSource = std::function<std::size_t(std::uint8_t* buffer, std::size_t size)>;

// Whether G.726 codes are packed from the high bits first, judged from the
// stream decoded both ways: the frames at its start that are silent in both
// decodings are read and passed over, whatever their number; from the
// first frame that is not, kG726PackingPrefixSeconds of the stream (all of
// a shorter rest) are weighed; the stream is read a second of codes at a
// time, and no further than the second that ends them. In those, frames
// silent in both decodings are passed over too; the rest are weighed
// kG726PackingSeconds at a time, the first such seconds first, and the
// first that tell the packing decide:
// - a decoding louder than the other by more than a margin is not audio
//   (codes of 3 and 5 bits read the wrong way decode to loud noise, however
//   quiet the audio), and the quieter one wins;
// - otherwise each decoding is measured frame by frame with a short linear
//   predictor: audio is predictable, and codes read in the wrong packing
//   decode to something closer to noise. 2- and 4-bit codes read the wrong
//   way are the right codes in another order within each byte, which can
//   still sound like the audio; so for them the measure also looks for what
//   such a decoding shows and audio never does: a predictor's residual
//   whose correlations repeat with the codes' places in the byte. The
//   packing with the better score wins.
// Seconds where neither decoding is predictable (noise) or both score the
// same tell nothing. Where nothing tells, as in a stream that is all
// silence, the low bits come first. Raises EAudioError when the decoder
// cannot be set up; what read raises goes through.
bool G726HighBitsFirst(const G726ByteSource& read, int bitsPerCode);
// The same decision over the size bytes at data.
bool G726HighBitsFirst(const std::uint8_t* data, std::size_t size, int bitsPerCode);
