// The engine's file reader and writer: TAudioFile2 implements IAudioFile2
// (engine/audiofile2.h, where its contract is written), reading through the
// decoder (engine/document/audiodecoder.h) and writing through the encoders
// (engine/document/audioencoders.h); TAudioFile2LameEnc is its MP3 settings object.
//
// Choices of this engine within that contract:
//   - A file of more than two channels is read as the stereo it is mixed down
//     to: GetFileChannels and GetPcmChannels both answer 2.
//   - The writer's input format can be set again while it writes (the
//     blocks' channel count or rate changed): what the converter still held
//     is written first, and the next blocks are converted from the new
//     format.
//   - Until an output format is set the writer writes WAV at the input
//     format's rate and channels, 16 bits; without either, 44100 Hz stereo.
//   - The writer writes no tags; the batch converter copies them with
//     IAudioInformation2 once the file is complete.
//   - Flag 0: the blocks are converted and encoded on a worker thread of the
//     writer while the caller makes the next ones (WriteSamples copies the
//     block and returns; at most a few blocks wait). A failure of that work
//     is raised by the next WriteSamples, SetInputFormat or CloseFile; like
//     a failure inside WriteSamples or CloseFile it abandons the output file
//     (no file, no temporary file is left) and the object is closed.
//   - Flag 1, the recording mode: the file is written in place, unbuffered,
//     and after every block WAV's header names the audio written so far. A
//     block that cannot be written (WAV's 4 GiB limit, a full disk, a lost
//     drive) raises; the writer then refuses every further block with the
//     same error, without touching the file, and CloseFile completes the
//     file as it stood after the last block written whole (what the
//     converter still held is dropped). A writer destroyed without
//     CloseFile leaves the file as its last header update named it.
#pragma once

#include <memory>

#include "engine/document/audioencoders.h"
#include "engine/audiofile2.h"

class AudioFileDecoder;
class FormatConverter;
class BlockWorker;

using TAudioFile2LameEnc = TLameEncSettings<IAudioFile2LameEnc>;

class TAudioFile2 : public IAudioFile2 {
public:
    TAudioFile2();
    ~TAudioFile2() override;

    void OpenForReading(const std::wstring& FileName, int Format, int Mode) override;
    int GetFileChannels() override;
    int GetFileSampleRate() override;
    int GetFileBitRate() override;
    std::int64_t GetLength() override;
    SampleArray ReadSamples(int Count) override;

    int GetPcmChannels() override;
    int GetPcmSampleRate() override;

    void SetInputFormat(int SampleRate, int Channels) override;
    void SetWavFormat(int SampleRate, int Channels, int BitsPerSample) override;
    void SetWavFormatLike(const std::wstring& FileName) override;
    void SetMp3CbrFormat(int SampleRate, int KBitRate, int Channels) override;
    void SetMp3EncoderFormat(IAudioFile2LameEnc& Encoder) override;
    void SetOggFormat(int SampleRate, int Channels, int KBitRate, int MinKBitRate, int MaxKBitRate,
                      int Quality) override;
    void SetWmaProfile(int Profile) override;
    bool CanWriteMp3(int SampleRate, int KBitRate, int Channels) override;
    bool CanWriteOgg(int SampleRate, int Channels, int KBitRate, int MinKBitRate, int MaxKBitRate) override;
    void CreateOutputFile(const std::wstring& FileName, int Flags) override;
    void WriteSamples(const SampleArray& Data) override;

    void CloseFile() override;
    void AbandonFile() override;
    void SetOptionFlag(bool Silent) override { silent_ = Silent; }

    bool silent() const { return silent_; }

private:
    enum class Output { Wav, Mp3, Ogg, Wma };

    // The output format's rate and channels for the current input format.
    int OutputRate() const;
    int OutputChannels() const;
    // Writes what the converter holds and makes one for the current input
    // format.
    void RenewConverter();
    // Runs write, which writes into the output file. When it raises: in the
    // recording mode the writer keeps its error for every later block,
    // otherwise the writer is abandoned; the error goes on.
    template <class Write>
    void Guarded(Write write);
    // Closes the writer without completing the file: a temporary file is
    // removed, a file written in place stays.
    void AbandonWriter();
    // Converts and encodes one block of the input format.
    void Encode(const SampleArray& block);
    // Waits until the worker has encoded every block given to it; raises
    // (abandoning the writer) what its work raised.
    void FinishQueued();

    // Reader.
    std::unique_ptr<AudioFileDecoder> reader_;
    std::vector<float> readBuffer_;
    std::size_t readOffset_ = 0;
    bool readEnd_ = false;
    std::int64_t framesRead_ = 0;

    // Writer settings.
    Output output_ = Output::Wav;
    WavOutputFormat wav_;
    Mp3OutputFormat mp3_;
    OggOutputFormat ogg_;
    int wmaProfile_ = 10;
    int inputRate_ = 0;
    int inputChannels_ = 0;

    // Writer.
    std::unique_ptr<PendingFile> file_;
    std::unique_ptr<AudioEncoder> encoder_;
    std::unique_ptr<FormatConverter> converter_;
    int overwrite_ = 0;
    bool recording_ = false;     // flag 1: written in place
    std::wstring failure_;       // recording mode: the error of the block that failed
    // The format of the blocks the open writer takes.
    int writeRate_ = 0;
    int writeChannels_ = 0;
    SampleArray converted_;
    // Flag 0: the thread that converts and encodes the blocks.
    std::unique_ptr<BlockWorker> worker_;

    bool silent_ = false;
};
