// Where the audio of an Ogg Vorbis file begins and ends, from its pages'
// granule positions, which count the stream's samples exactly: the decoder
// of a Vorbis stream gives nothing for the stream's first packet and then,
// for each packet, a quarter of the previous and the current block; the
// granule position of a page is the number of samples up to the end of its
// last packet. So
//   - the granule position of the first page with audio, less what the
//     decoder gives for that page's packets, is where the first decoded
//     sample lies in the stream: below 0, the samples before 0 are not the
//     audio (an encoder's or an editor's start trim); above 0, the stream
//     began in the middle of a broadcast and has nothing to drop;
//   - the last page's granule position ends the audio: what the decoder
//     gives beyond it is the padding of the last block (so a stream whose
//     audio fits one page has its excess at the end).
// A chained file (streams one after another, each with its own headers) has
// a window per stream, in order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

// The decoded frames of one stream that are its audio, counted from the
// first frame its decoder gives.
struct FrameWindow {
    std::int64_t start = 0;
    std::int64_t end = std::numeric_limits<std::int64_t>::max();
};

// The windows of the Vorbis streams of the Ogg file read from file (from its
// start, to its end). Empty when the file is not a chain of single Vorbis
// streams (a file of several streams at once, another codec, pages that
// cannot be followed): it is then decoded as it comes. A stream whose pages
// name no usable positions gets a window that keeps everything.
std::vector<FrameWindow> OggVorbisWindows(std::FILE* file);
