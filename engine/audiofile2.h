// The file reader and writer: reads a file in blocks (batch converter) or
// writes blocks into a new file (batch converter, recording) without an
// editor. One object is either a reader (after OpenForReading) or a writer
// (after CreateOutputFile) until CloseFile. Samples, units and errors follow
// engine/audiotypes.h; ReadSamples and WriteSamples count values, GetLength
// counts frames.
//
// Output formats and their clamping are those of IAudioEditor2FileFormat (the
// calls here take the same arguments); a writer converts the blocks from its
// input format (SetInputFormat) to the output format while it writes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audiotypes.h"

// MP3 encoder settings for the writer; the same settings and clamping as
// IAudioEditor2LameEnc (engine/audioeditor2.h).
class IAudioFile2LameEnc {
public:
    virtual ~IAudioFile2LameEnc() = default;

    virtual void SetPreset(int Preset) = 0;
    virtual void SetChannels(int Channels) = 0;
    virtual void SetStereoMode(int Mode) = 0;
    virtual void SetVbrMaxBitRate(int KBitRate) = 0;
    virtual void SetVbrMinBitRate(int KBitRate) = 0;
    virtual void SetVbrMode(int Mode) = 0;
    virtual void SetVbrQuality(int Quality) = 0;
    virtual void SetAbrBitRate(int KBitRate) = 0;
    virtual void SetWriteXingHeader(bool Write) = 0;
    virtual void SetCrcChecksum(bool Checksum) = 0;
};

class IAudioFile2 {
public:
    virtual ~IAudioFile2() = default;

    // --- Reading ---------------------------------------------------------

    // Opens a file for reading, recognised by its content (header-less files
    // by their extension, engine/document/rawformats.h). Format 0 accepts every
    // format (the only value the program passes; others are taken as 0).
    // Mode 1: blocks come in the file's own rate and channels (the only
    // mode; others are taken as 1); a file of more than two channels comes
    // as the stereo it is mixed down to, and counts as two channels here. A
    // file that cannot be decoded raises "cannot open "path": reason".
    virtual void OpenForReading(const std::wstring& FileName, int Format, int Mode) = 0;
    // The file's own format; the bit rate in bit/s (the PCM bit rate for
    // uncompressed files).
    virtual int GetFileChannels() = 0;
    virtual int GetFileSampleRate() = 0;
    virtual int GetFileBitRate() = 0;
    // Length in frames (the reader's estimate from the file's header until
    // the end is reached).
    virtual std::int64_t GetLength() = 0;
    // The next block: at most Count values, a whole number of frames;
    // an empty array at the end of the data.
    virtual SampleArray ReadSamples(int Count) = 0;

    // --- Format of the blocks --------------------------------------------

    // A reader: the format of its blocks. A writer: the format it expects in
    // WriteSamples (SetInputFormat), else its output format.
    virtual int GetPcmChannels() = 0;
    virtual int GetPcmSampleRate() = 0;

    // --- Writing ---------------------------------------------------------

    // The format of the blocks WriteSamples will receive (1000..384000 Hz,
    // 1..8 channels; others raise); until set, the output format's rate and
    // channels. It may be set again while a file is being written, when the
    // blocks change their channel count or rate: the blocks before and after
    // are each converted from their own format.
    virtual void SetInputFormat(int SampleRate, int Channels) = 0;
    virtual void SetWavFormat(int SampleRate, int Channels, int BitsPerSample) = 0;
    // WAV with the rate, channels and bits of an existing WAV file (16 bits
    // for an encoding other than integer PCM); raises when it cannot be read.
    virtual void SetWavFormatLike(const std::wstring& FileName) = 0;
    virtual void SetMp3CbrFormat(int SampleRate, int KBitRate, int Channels) = 0;
    virtual void SetMp3EncoderFormat(IAudioFile2LameEnc& Encoder) = 0;
    virtual void SetOggFormat(int SampleRate, int Channels, int KBitRate, int MinKBitRate,
                              int MaxKBitRate, int Quality) = 0;
    // The profiles of IAudioEditor2FileFormat::SetWmaProfile.
    virtual void SetWmaProfile(int Profile) = 0;
    // Whether the encoder takes these settings unchanged (no clamping).
    virtual bool CanWriteMp3(int SampleRate, int KBitRate, int Channels) = 0;
    virtual bool CanWriteOgg(int SampleRate, int Channels, int KBitRate, int MinKBitRate,
                             int MaxKBitRate) = 0;
    // Creates the output file in the last format set.
    //   Flags 0 (the batch converter): an existing file of that name raises;
    //     the data goes to a temporary file beside it, which takes the name
    //     at CloseFile, and a failed write removes it.
    //   Flags 1 (recording): the file is written in place under its own name,
    //     an existing file replaced at once; a WAV file's header names the
    //     audio written after every block, so that the recording survives
    //     the program ending abnormally. A block that cannot be written (the
    //     WAV header's 4 GiB limit, a full disk, a lost drive) raises; every
    //     later block raises the same error and leaves the file alone, and
    //     CloseFile completes the file as it stood after the last block
    //     written.
    //   Other values are taken as 0.
    virtual void CreateOutputFile(const std::wstring& FileName, int Flags) = 0;
    // Appends a block in the input format; a length that is not a whole
    // number of frames raises.
    virtual void WriteSamples(const SampleArray& Data) = 0;

    // --- Both ------------------------------------------------------------

    // Ends reading, or completes the output file. Closing a closed object
    // does nothing.
    virtual void CloseFile() = 0;
    // Ends the writer without completing its file, as a failed write does:
    // flag 0's temporary file is removed and the name stays free; a file
    // written in place (flag 1) stays as its last block left it. On a reader
    // or a closed object it is CloseFile. Raises nothing.
    virtual void AbandonFile() = 0;
    // true asks for silent work: the component shows no window of its own.
    // The engine never shows one, so the flag is kept and changes nothing.
    virtual void SetOptionFlag(bool Silent) = 0;
};
