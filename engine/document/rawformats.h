// Files without a header, recognised by their extension (letter case
// ignored) when their content is no format the decoder knows:
//   ".vox"             Dialogic/OKI 4-bit ADPCM, 8000 Hz, mono; the first
//                      sample of each byte in its high four bits.
//   ".g721", ".g726"   G.726 ADPCM at 32 kbit/s (4-bit codes), 8000 Hz, mono.
//   ".g723"            G.726 ADPCM at 24 kbit/s (3-bit codes), 8000 Hz, mono
//                      (the 24 kbit/s rate that G.723 named before it was
//                      merged into G.726; never the G.723.1 speech codec).
//   ".raw"             16-bit signed little-endian PCM, 44100 Hz, stereo.
// The G.726 codes are packed from the least significant bit of each byte
// upwards (the first code of a byte in its low bits), as the ITU reference
// tools and RFC 3551 store them.
#pragma once

#include <string>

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
