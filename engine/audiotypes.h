// The vocabulary every audio component of the engine shares: the sample
// array, units, codes and the error class. The decisions written here hold for
// every interface in engine/; the component headers refer to them instead of
// repeating them.
//
// Samples
//   Every block of audio that crosses a component boundary is a SampleArray:
//   32-bit floats, one element type for all components, full scale -1.0 to
//   +1.0, channels interleaved (left, right, left, right ... for stereo; mono
//   is one value per frame). Values beyond full scale are kept as they are and
//   clipped only when written to an integer format. An array that a component
//   returns is a value and belongs to the caller; an array passed in is read
//   (or, where a call takes it by reference, may be replaced) during the call
//   only and never kept.
//
// Frames and values
//   A frame is one sample of every channel. Every position, length and sample
//   count of the editor (IAudioEditor2 and its sub-interfaces), of
//   IAudioInformation2::GetLength and of IAudioFile2::GetLength counts frames;
//   "samples" in their names means frames. Only the array calls of the file
//   reader and writer count values: IAudioFile2::ReadSamples(Count) returns at
//   most Count values (always a whole number of frames), because the batch
//   converter asks for channels x rate values per second and advances its
//   position by values / channels.
//
// Times and units
//   Times are whole milliseconds. MsToSamples and SamplesToMs round to the
//   nearest whole number, halves away from zero. Rates are in Hz, bit rates in
//   kbit/s unless a call says bit/s, percentages run 0 to 100, levels and gains
//   labelled "dB" are decibels.
//
// Booleans
//   Where a Part passes -1 and 0 for a flag, the C++ call takes bool: -1 is
//   true, 0 is false. Boolean results are bool.
//
// Errors
//   A call that fails raises EAudioError (or a class derived from it) whose
//   message is the error description a person reads; nothing is reported by
//   a result code. A call that fails changes nothing unless its contract says
//   otherwise.
//
// Threads
//   Every call runs on the calling thread (the window thread) and returns when
//   its work is done; its events are raised inside the call. Events are
//   std::function members; an empty one is not called. Handlers may pump
//   window messages (see IAudioEditor2 for what that allows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/bufferpool.h"
#include "platform/rtl/sysutils.h"

// Its large buffers come from the buffer pool: a block returned by value per
// call reuses the memory of the one freed before it.
using SampleArray = FloatArray;

// Save format codes of IAudioEditor2::SaveFile and the batch converter.
enum AudioFormatCode : int {
    kFormatWav = 1,
    kFormatMp3 = 2,
    kFormatOgg = 6,
    kFormatWma = 11,
};

// IAudioEditor2::PlayState. kPlayStarting is the short time between Play and
// the first audible buffer; Stop acts in it like in kPlayPlaying.
enum AudioPlayState : int {
    kPlayStopped = 0,
    kPlayPlaying = 1,
    kPlayStarting = 2,
    kPlayPaused = 5,
};

// A font handed to a component (the axis labels, the spectrum display, the
// curve editor): face name, size in points and colour (a Windows colour
// reference, red in the low byte).
struct AudioFont {
    std::wstring Name = L"Tahoma";
    int Size = 8;
    std::uint32_t Color = 0;
    bool Bold = false;
    bool Italic = false;
};

// The channel count as the components describe it: "Mono", "Stereo" or
// "%d Channels".
inline std::wstring ChannelText(int channels) {
    if (channels == 1) return L"Mono";
    if (channels == 2) return L"Stereo";
    return Format(L"%d Channels", {channels});
}

// Every failure of an audio component.
class EAudioError : public Exception {
public:
    using Exception::Exception;
};

// A call refused because the component is in the middle of one of its long
// operations (a handler of its progress event pumped messages and another
// command reached it). The component is left exactly as it was.
class EAudioBusy : public EAudioError {
public:
    using EAudioError::EAudioError;
};
