/*
 * Reads audio files as blocks of samples and writes such blocks as WAV, MP3, Ogg or WMA; one
 * object holds either a reader or a writer at a time. ReadSamples cuts whole frames from a buffer
 * the decoder fills. CreateOutputFile builds file, encoder and converter from the settings stored
 * before it; WriteSamples sends each block through converter and encoder, and CloseFile flushes,
 * finishes and commits. Outside the recording mode a worker thread does the encoding and shares
 * converter_, encoder_, converted_ and writeChannels_ with the caller, who changes them only once
 * the queue has drained or the thread is joined.
 */
#include "engine/document/audiofile.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/document/audiodecoder.h"
#include "engine/document/formatconverter.h"
#include "platform/rtl/bufferpool.h"
#include "platform/rtl/scopeguard.h"

namespace {

constexpr int kDefaultRate = 44100;
constexpr int kDefaultChannels = 2;

// The limits agree with the clamps in OutputRate and OutputChannels, so an input format accepted
// here can serve unchanged as the WAV output format.
bool ValidInput(int rate, int channels) {
    return rate >= 1000 && rate <= 384000 && channels >= 1 && channels <= 8;
}

struct WavShape {
    int rate = 0, channels = 0, bits = 0;
};

// Rate, channels and bits of a RIFF WAVE file's format chunk; false when the
// file is no WAV file.
bool ReadWavShape(const std::wstring& path, WavShape& shape) {
    std::FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f) return false;
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};
    std::uint8_t head[12];
    if (std::fread(head, 1, 12, f) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    // Bounds the walk over the chunks; a run of empty ones would otherwise be followed in steps of
    // 8 bytes to the end of the file.
    for (int guard = 0; guard < 1000; ++guard) {
        std::uint8_t chunk[8];
        if (std::fread(chunk, 1, 8, f) != 8) return false;
        // Sizes are little-endian. The top byte is made unsigned before the shift, because 0x80 or
        // more shifted by 24 does not fit an int.
        const std::uint32_t size = chunk[4] | (chunk[5] << 8) | (chunk[6] << 16) | (static_cast<std::uint32_t>(chunk[7]) << 24);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::uint8_t fmt[40] = {};
            // A longer chunk is read only as far as the buffer goes; after a shorter one the rest
            // of fmt stays zero.
            const std::size_t want = std::min<std::size_t>(size, sizeof fmt);
            if (size < 16 || std::fread(fmt, 1, want, f) != want) return false;
            unsigned tag = fmt[0] | (fmt[1] << 8);
            if (tag == 0xFFFE && size >= 26) tag = fmt[24] | (fmt[25] << 8);  // the sub-format's first bytes
            shape.channels = fmt[2] | (fmt[3] << 8);
            shape.rate = static_cast<int>(fmt[4] | (fmt[5] << 8) | (fmt[6] << 16) | (static_cast<std::uint32_t>(fmt[7]) << 24));
            const int bits = fmt[14] | (fmt[15] << 8);
            // Only integer PCM (tag 1) of these four depths keeps its bits: 24-bit PCM gives 24,
            // while 32-bit float (tag 3) or 12-bit PCM gives 16.
            shape.bits = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32) ? bits : 16;
            return shape.channels > 0 && shape.rate > 0;
        }
        // A chunk of odd size is followed by a pad byte, so size 5 skips 6 bytes to reach the next
        // header.
        if (_fseeki64(f, size + (size & 1u), SEEK_CUR) != 0) return false;
    }
    return false;
}

}  // namespace

// Runs a piece of work on every block given to it, in order, on a thread of
// its own while the giver goes on. At most kQueued blocks wait, and the
// buffers of the blocks done carry the next ones, so that a long run of
// blocks takes no fresh memory (which costs a page fault per page). The
// first failure of the work is kept; the blocks after it are dropped.
class BlockWorker {
public:
    // The thread starts in the body, when all members that Run uses are built. std::thread raises
    // std::system_error when no thread can be had, which CreateOutputFile catches.
    explicit BlockWorker(std::function<void(const SampleArray&)> work) : work_(std::move(work)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~BlockWorker() {
        {
            // Setting stop_ under the mutex keeps Run from missing it between its test and its
            // sleep. The block in work is finished before the join returns, but blocks still
            // queued are dropped; call Wait first to keep them.
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        thread_.join();
    }
    BlockWorker(const BlockWorker&) = delete;
    BlockWorker& operator=(const BlockWorker&) = delete;

    // Queues a copy of block, after waiting for room.
    void Give(const SampleArray& block) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return queue_.size() < kQueued; });
        SampleArray copy;
        if (!spare_.empty()) {
            copy = std::move(spare_.back());
            spare_.pop_back();
        }
        // The copy is made unlocked so that the worker can go on meanwhile. The room found above
        // is still there afterwards as long as a single thread gives blocks, since Run only
        // shortens the queue.
        lock.unlock();
        copy.assign(block.begin(), block.end());
        lock.lock();
        queue_.push_back(std::move(copy));
        lock.unlock();
        ready_.notify_one();
    }
    // The failure of the work so far (nullptr when none).
    std::exception_ptr Failure() {
        // Does not wait, so the failure of a block still queued shows only in a later call or in
        // Wait.
        const std::lock_guard<std::mutex> lock(mutex_);
        return failure_;
    }
    // Waits until every block given is done; then Failure().
    std::exception_ptr Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The queue alone is not enough: Run takes a block out before working on it, so the last
        // one may still be in work when the queue is empty.
        done_.wait(lock, [this] { return queue_.empty() && !busy_; });
        return failure_;
    }

private:
    // Bounds the waiting blocks and the spare buffers alike; with the block in work, up to 4
    // blocks can be unfinished at once.
    static constexpr std::size_t kQueued = 3;

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Tested before the queue, so that stopping does not first work through what still
            // waits.
            if (stop_) return;
            SampleArray block = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            // After a failure the blocks are still taken out, only not worked on; otherwise Give
            // would wait forever for room and Wait for an empty queue.
            const bool failed = failure_ != nullptr;
            lock.unlock();
            std::exception_ptr failure;
            if (!failed) {
                try {
                    work_(block);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            // Emptied but not freed: the buffer goes to spare_ for Give to fill again.
            block.clear();
            lock.lock();
            if (failure) failure_ = failure;
            // Changed under the lock before done_ is signalled, so that a woken Wait sees the
            // finished state together with any failure of this block.
            busy_ = false;
            if (spare_.size() < kQueued) spare_.push_back(std::move(block));
            done_.notify_all();
        }
    }

    std::function<void(const SampleArray&)> work_;
    std::mutex mutex_;
    std::condition_variable ready_;  // a block waits, or stop
    std::condition_variable done_;   // a block is done
    std::deque<SampleArray> queue_;
    std::vector<SampleArray> spare_;
    bool busy_ = false;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

TAudioFile2::TAudioFile2() = default;

TAudioFile2::~TAudioFile2() {
    // An output file never completed is abandoned (one written in place
    // stays as its last header update named it).
    worker_.reset();
    encoder_.reset();
    file_.reset();
    // As after CloseFile, the buffers kept for further blocks are let go.
    bufferpool::Trim();
}

// --- Reading ------------------------------------------------------------------

void TAudioFile2::OpenForReading(const std::wstring& FileName, int, int) {
    if (file_) throw EAudioError(L"cannot open \"%s\": the object is writing a file; close it first", {FileName});
    // Built before any member changes: if the decoder raises, a file opened earlier stays readable
    // where it was.
    auto decoder = std::make_unique<AudioFileDecoder>(FileName);
    reader_ = std::move(decoder);
    readBuffer_.clear();
    readOffset_ = 0;
    readEnd_ = false;
    framesRead_ = 0;
}

int TAudioFile2::GetFileChannels() { return reader_ ? reader_->channels() : 0; }
int TAudioFile2::GetFileSampleRate() { return reader_ ? reader_->sampleRate() : 0; }

int TAudioFile2::GetFileBitRate() {
    if (!reader_) return 0;
    return static_cast<int>(std::min<std::int64_t>(reader_->bitRate(), 0x7FFFFFFF));
}

std::int64_t TAudioFile2::GetLength() {
    if (!reader_) return 0;
    if (readEnd_) return framesRead_;
    // The estimate is never allowed below what was already handed out: estimated 1000 frames with
    // 1200 read answers 1200.
    return std::max(reader_->estimatedFrames(), framesRead_);
}

SampleArray TAudioFile2::ReadSamples(int Count) {
    if (!reader_) throw EAudioError(L"No file is open for reading.");
    const int channels = reader_->channels();
    if (Count <= 0) return {};
    // Whole frames, at least one.
    const std::size_t wanted = static_cast<std::size_t>(std::max(Count / channels, 1)) * static_cast<std::size_t>(channels);
    // Decode adds to the end of the buffer, so the loop runs until enough values lie past
    // readOffset_ or the file ends. With 2 channels, a Count of 1001 wants 1000 values and a Count
    // of 1 wants 2.
    while (readBuffer_.size() - readOffset_ < wanted && !readEnd_) {
        // Values already handed out are removed only when more must be decoded, so blocks served
        // from a full buffer move no memory.
        if (readOffset_ > 0) {
            readBuffer_.erase(readBuffer_.begin(), readBuffer_.begin() + static_cast<std::ptrdiff_t>(readOffset_));
            readOffset_ = 0;
        }
        try {
            if (!reader_->Decode(readBuffer_)) readEnd_ = true;
        } catch (const std::bad_alloc&) {
            throw EAudioError(L"not enough memory to read the file");
        }
    }
    // At the end of the file the last block may be shorter than asked, and every later one is
    // empty.
    const std::size_t n = std::min(wanted, readBuffer_.size() - readOffset_);
    SampleArray block(readBuffer_.begin() + static_cast<std::ptrdiff_t>(readOffset_),
                      readBuffer_.begin() + static_cast<std::ptrdiff_t>(readOffset_ + n));
    readOffset_ += n;
    framesRead_ += static_cast<std::int64_t>(n) / channels;
    return block;
}

// --- Format of the blocks -------------------------------------------------------

int TAudioFile2::GetPcmChannels() {
    // The open file decides first, then the input format set, then what the output format would
    // be. GetPcmSampleRate keeps the same order.
    if (reader_) return reader_->channels();
    if (encoder_) return writeChannels_;
    if (inputChannels_ > 0) return inputChannels_;
    return OutputChannels();
}

int TAudioFile2::GetPcmSampleRate() {
    if (reader_) return reader_->sampleRate();
    if (encoder_) return writeRate_;
    if (inputRate_ > 0) return inputRate_;
    return OutputRate();
}

int TAudioFile2::OutputRate() const {
    if (encoder_) return encoder_->sampleRate();
    int rate = 0;
    switch (output_) {
    case Output::Wav: rate = wav_.sampleRate; break;
    // With a settings object the rate stays 0, which falls through to the input rate below.
    case Output::Mp3: rate = mp3_.constant ? mp3_.sampleRate : 0; break;
    case Output::Ogg: rate = ogg_.sampleRate; break;
    case Output::Wma: rate = wmaProfile_ == 36 ? 8000 : wmaProfile_ == 23 ? 22050 : 44100; break;
    }
    // A rate of zero or less means none was chosen; others are limited, so 500 becomes 1000.
    if (rate > 0) return std::clamp(rate, 1000, 384000);
    return inputRate_ > 0 ? inputRate_ : kDefaultRate;
}

int TAudioFile2::OutputChannels() const {
    if (encoder_) return encoder_->channels();
    int channels = 0;
    switch (output_) {
    case Output::Wav: channels = std::clamp(wav_.channels, 0, 8); break;
    case Output::Mp3: channels = std::clamp(mp3_.constant ? mp3_.channels : mp3_.encoder.channels, 0, 2); break;
    case Output::Ogg: channels = std::clamp(ogg_.channels, 0, 2); break;
    case Output::Wma: channels = wmaProfile_ == 36 || wmaProfile_ == 16 ? 1 : 2; break;
    }
    if (channels > 0) return channels;
    // Six input channels with no output count chosen stay six for WAV and become two for the other
    // formats.
    return inputChannels_ > 0 ? std::min(inputChannels_, output_ == Output::Wav ? 8 : 2) : kDefaultChannels;
}

// --- Writing ------------------------------------------------------------------

void TAudioFile2::SetInputFormat(int SampleRate, int Channels) {
    if (!ValidInput(SampleRate, Channels))
        throw EAudioError(L"Blocks of %d Hz with %d channels cannot be written.", {SampleRate, Channels});
    inputRate_ = SampleRate;
    inputChannels_ = Channels;
    // Setting the same format again must not renew the converter, as that would flush it in the
    // middle of a continuous stream.
    if (encoder_ && (SampleRate != writeRate_ || Channels != writeChannels_)) {
        // The blocks given so far are in the format before.
        FinishQueued();
        // Changed only after the queue has drained, because Encode divides by writeChannels_ on
        // the worker thread.
        writeRate_ = SampleRate;
        writeChannels_ = Channels;
        RenewConverter();
    }
}

void TAudioFile2::SetWavFormat(int SampleRate, int Channels, int BitsPerSample) {
    // Only stores the choice, as the other format setters do; CreateOutputFile later picks the
    // encoder from output_.
    output_ = Output::Wav;
    wav_ = {SampleRate, Channels, BitsPerSample};
}

void TAudioFile2::SetWavFormatLike(const std::wstring& FileName) {
    WavShape shape;
    if (!ReadWavShape(FileName, shape)) {
        // Not a WAV file inside: its rate and channels at 16 bits.
        AudioFileDecoder decoder(FileName);
        shape = {decoder.sampleRate(), decoder.channels(), 16};
    }
    SetWavFormat(shape.rate, std::min(shape.channels, 8), shape.bits);
}

void TAudioFile2::SetMp3CbrFormat(int SampleRate, int KBitRate, int Channels) {
    output_ = Output::Mp3;
    mp3_.constant = true;
    mp3_.sampleRate = SampleRate;
    mp3_.kbps = KBitRate;
    mp3_.channels = Channels;
}

void TAudioFile2::SetMp3EncoderFormat(IAudioFile2LameEnc& Encoder) {
    // The settings can be read only from this engine's own class; another implementation of the
    // interface gives null and is refused before output_ changes.
    auto* settings = dynamic_cast<TAudioFile2LameEnc*>(&Encoder);
    if (!settings) throw EAudioError(L"The MP3 settings object does not belong to this engine.");
    output_ = Output::Mp3;
    mp3_.constant = false;
    mp3_.encoder = settings->settings();
}

void TAudioFile2::SetOggFormat(int SampleRate, int Channels, int KBitRate, int MinKBitRate, int MaxKBitRate,
                               int Quality) {
    output_ = Output::Ogg;
    ogg_ = {SampleRate, Channels, KBitRate, MinKBitRate, MaxKBitRate, Quality};
}

void TAudioFile2::SetWmaProfile(int Profile) {
    static constexpr int profiles[] = {36, 23, 16, 13, 11, 10, 8};
    output_ = Output::Wma;
    // A number outside the list falls back to 10, the initial value of wmaProfile_; 12 becomes 10,
    // for example.
    wmaProfile_ = std::find(std::begin(profiles), std::end(profiles), Profile) != std::end(profiles) ? Profile : 10;
}

bool TAudioFile2::CanWriteMp3(int SampleRate, int KBitRate, int Channels) {
    return Mp3SettingsAccepted(SampleRate, KBitRate, Channels);
}

bool TAudioFile2::CanWriteOgg(int SampleRate, int Channels, int KBitRate, int MinKBitRate, int MaxKBitRate) {
    return OggSettingsAccepted(SampleRate, Channels, KBitRate, MinKBitRate, MaxKBitRate);
}

void TAudioFile2::CreateOutputFile(const std::wstring& FileName, int Flags) {
    if (reader_ || file_)
        throw EAudioError(L"cannot save \"%s\": the object has a file open; close it first", {FileName});
    const bool recording = Flags == 1;
    const bool overwrite = recording;
    std::error_code ec;
    if (!overwrite && std::filesystem::exists(std::filesystem::path(FileName), ec))
        throw EAudioError(L"cannot save \"%s\": the file exists", {FileName});
    // Without an input format the blocks are taken to be in the output format.
    const int rate = inputRate_ > 0 ? inputRate_ : OutputRate();
    const int channels = inputChannels_ > 0 ? inputChannels_ : OutputChannels();
    // File and encoder are held in locals until both exist, so an error while making them leaves
    // the object without an open writer.
    auto file = std::make_unique<PendingFile>(FileName, recording);
    std::unique_ptr<AudioEncoder> encoder;
    switch (output_) {
    case Output::Wav: encoder = CreateWavEncoder(*file, wav_, rate, channels); break;
    case Output::Mp3: encoder = CreateMp3Encoder(*file, mp3_, rate, channels); break;
    case Output::Ogg: encoder = CreateOggEncoder(*file, ogg_, rate, channels); break;
    case Output::Wma: encoder = CreateWmaEncoder(*file, wmaProfile_); break;
    }
    file_ = std::move(file);
    encoder_ = std::move(encoder);
    overwrite_ = overwrite;
    recording_ = recording;
    failure_.clear();
    writeRate_ = rate;
    writeChannels_ = channels;
    // The converter aims at what the encoder reports, which need not be the format asked for; the
    // WMA encoder is not even told the input format.
    converter_ = std::make_unique<FormatConverter>(writeRate_, writeChannels_, encoder_->sampleRate(),
                                                   encoder_->channels());
    // Recording stays on the caller's thread, so that a block is written and its error raised
    // within the same WriteSamples call.
    if (!recording_) {
        try {
            worker_ = std::make_unique<BlockWorker>([this](const SampleArray& block) { Encode(block); });
        } catch (const std::system_error&) {
            // No thread to be had: the blocks are encoded as they come.
        }
    }
}

template <class Write>
void TAudioFile2::Guarded(Write write) {
    if (recording_) {
        try {
            write();
        } catch (const EAudioError& e) {
            // The file keeps what was written before.
            failure_ = e.Message();
            throw;
        }
        return;
    }
    // Covers every exception, including one rethrown from the worker; only a write that returns
    // dismisses it.
    TScopeGuard abandon([this] { AbandonWriter(); });
    write();
    abandon.Dismiss();
}

void TAudioFile2::Encode(const SampleArray& block) {
    // Both calls count frames, each by its own channel number: 2000 stereo values go in as 1000
    // frames, and at the same rate come out as 1000 values for a mono encoder.
    converter_->Convert(block.data(), static_cast<std::int64_t>(block.size()) / writeChannels_, converted_);
    encoder_->Write(converted_.data(), static_cast<std::int64_t>(converted_.size()) / encoder_->channels());
}

void TAudioFile2::FinishQueued() {
    if (!worker_) return;
    // The exception pointer keeps the error alive although AbandonWriter destroys the worker that
    // held it.
    if (const std::exception_ptr failure = worker_->Wait()) {
        AbandonWriter();
        std::rethrow_exception(failure);
    }
}

void TAudioFile2::RenewConverter() {
    // After a failed recording block nothing more may reach the file, so what the old converter
    // holds is dropped instead of flushed.
    if (converter_ && failure_.empty()) {
        Guarded([this] {
            converter_->Flush(converted_);
            encoder_->Write(converted_.data(), static_cast<std::int64_t>(converted_.size()) / encoder_->channels());
            if (recording_) encoder_->Checkpoint();
        });
    }
    converter_ = std::make_unique<FormatConverter>(writeRate_, writeChannels_, encoder_->sampleRate(),
                                                   encoder_->channels());
}

void TAudioFile2::WriteSamples(const SampleArray& Data) {
    if (!encoder_) throw EAudioError(L"No output file is open.");
    if (!failure_.empty()) throw EAudioError(failure_);
    // Checked outside Guarded: a block of 1001 values for 2 channels is refused, but the writer
    // stays open and can take the next one.
    if (Data.size() % static_cast<std::size_t>(writeChannels_) != 0)
        throw EAudioError(L"A block of %d values is not a whole number of frames of %d channels.",
                          {static_cast<std::int64_t>(Data.size()), writeChannels_});
    if (worker_) {
        Guarded([&] {
            // The error belongs to an earlier block. Raising it inside Guarded closes the writer,
            // and Data is not queued.
            if (const std::exception_ptr failure = worker_->Failure()) std::rethrow_exception(failure);
            worker_->Give(Data);
        });
        return;
    }
    // Reached when recording, and also when no worker thread could be started.
    Guarded([&] {
        Encode(Data);
        if (recording_) encoder_->Checkpoint();
    });
}

void TAudioFile2::AbandonWriter() {
    // Goes first because its destructor joins the thread, which may still be inside Encode using
    // the converter and encoder. The encoder in turn goes before the file it was made on.
    worker_.reset();
    converter_.reset();
    encoder_.reset();
    file_.reset();
    recording_ = false;
    failure_.clear();
}

void TAudioFile2::AbandonFile() {
    reader_.reset();
    // Assigning a new vector releases the memory, which clear() would keep.
    readBuffer_ = std::vector<float>();
    readOffset_ = 0;
    AbandonWriter();
}

void TAudioFile2::CloseFile() {
    // The run of blocks ends here: the buffers kept for the next block go
    // back to the system.
    const TScopeGuard trim([] { bufferpool::Trim(); });
    reader_.reset();
    readBuffer_ = std::vector<float>();
    readOffset_ = 0;
    if (!encoder_) return;
    // Must come before the flush: the queued blocks precede the converter's remainder, and the
    // worker may still be using the converter.
    FinishQueued();
    // Never dismissed, so the writer is closed after success and failure alike. It runs before
    // trim, which was declared earlier, so the worker's buffers are gone when the pool is trimmed.
    const TScopeGuard abandon([this] { AbandonWriter(); });
    // A recording that failed skips the flush but is still finished and committed with the blocks
    // written before.
    if (failure_.empty()) {
        converter_->Flush(converted_);
        encoder_->Write(converted_.data(), static_cast<std::int64_t>(converted_.size()) / encoder_->channels());
    }
    encoder_->Finish();
    encoder_.reset();
    // Reached only when Finish did not raise; otherwise the guard closes the file uncommitted.
    file_->Commit(overwrite_ != 0);
}
