// The file reader and writer as the batch converter and the recording window
// use them: reading in one-second blocks, writing every output format from
// blocks, the capability checks, and the writer's file handling.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <vector>

#include "engine/editor/audioeditor.h"
#include "engine/document/audiofile.h"
#include "engine/document/audioinformation.h"
#include "platform/rtl/bufferpool.h"
#include "tests/support/testaudio.h"
#include "tests/engine/testformats.h"

using testaudio::Contents;

namespace {

// Reads a whole file the way the batch converter does: blocks of one second
// of interleaved values until the empty block.
SampleArray ReadAll(TAudioFile2& reader, int* blocks = nullptr) {
    const int per = reader.GetPcmChannels() * reader.GetPcmSampleRate();
    SampleArray all;
    for (int n = 0;; ++n) {
        const SampleArray block = reader.ReadSamples(per);
        if (block.empty()) {
            if (blocks) *blocks = n;
            return all;
        }
        EXPECT_LE(static_cast<int>(block.size()), per);
        EXPECT_EQ(block.size() % static_cast<std::size_t>(reader.GetPcmChannels()), 0u);
        all.insert(all.end(), block.begin(), block.end());
    }
}

struct Opened {
    int rate, channels;
    std::wstring description;
    SampleArray samples;
};

Opened Open(const std::wstring& path) {
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    return {editor.GetFileInfo().GetSampleRate(), editor.GetFileInfo().GetChannels(),
            editor.GetFileInfo().GetFormatDescription(), Contents(editor.document())};
}

}  // namespace

// --- Reading --------------------------------------------------------------------

TEST(FileReader, OneSecondBlocksOfALongFileEqualTheDocumentsDecode) {
    TAudioEditor2 editor;
    editor.NewFile(44100, 2);
    editor.InsertSamples(testaudio::Noise(2, 44100 * 40, 11, 0.4));
    struct Case {
        int format;
        const wchar_t* name;
    };
    for (const Case& c : {Case{kFormatMp3, L"long.mp3"}, Case{kFormatOgg, L"long.ogg"}, Case{kFormatWma, L"long.wma"},
                          Case{kFormatWav, L"long.wav"}}) {
        SCOPED_TRACE(testaudio::Narrow(c.name));
        const std::wstring path = testaudio::ScratchFile(c.name);
        editor.SaveFile(path, false, c.format);
        const Opened document = Open(path);

        TAudioFile2 reader;
        reader.SetOptionFlag(true);
        reader.OpenForReading(path, 0, 1);
        EXPECT_EQ(reader.GetFileSampleRate(), document.rate);
        EXPECT_EQ(reader.GetFileChannels(), document.channels);
        EXPECT_EQ(reader.GetPcmSampleRate(), document.rate);
        EXPECT_EQ(reader.GetPcmChannels(), document.channels);
        int blocks = 0;
        const SampleArray all = ReadAll(reader, &blocks);
        EXPECT_EQ(all, document.samples);
        EXPECT_GE(blocks, 40);
        EXPECT_LE(blocks, 41);
        EXPECT_EQ(reader.GetLength(), static_cast<std::int64_t>(all.size()) / document.channels);
        EXPECT_TRUE(reader.ReadSamples(1000).empty()) << "the end stays the end";
        reader.CloseFile();
        reader.CloseFile();
    }
}

TEST(FileReader, BlocksReuseTheBufferOfTheBlockFreedBeforeAndClosingGivesItBack) {
    const std::wstring path = testaudio::ScratchFile(L"blocks.wav");
    const SampleArray tone = testaudio::Quantized(testaudio::Tone(44100, 2, 44100 * 5, 440.0), 16);
    testaudio::WriteWav(path, testaudio::WavEncoding::S16, 44100, 2, tone);
    const std::size_t liveBefore = bufferpool::GetCounts().live;
    TAudioFile2 reader;
    reader.OpenForReading(path, 0, 1);
    const int per = 2 * 44100;
    // A block kept while the next is read: the two never share memory.
    const SampleArray held = reader.ReadSamples(per);
    std::size_t at = held.size();
    const float* reused = nullptr;
    for (int n = 1; n < 5; ++n) {
        const SampleArray block = reader.ReadSamples(per);
        ASSERT_EQ(block.size(), std::size_t(per));
        EXPECT_NE(block.data(), held.data());
        EXPECT_TRUE(std::equal(block.begin(), block.end(), tone.begin() + std::ptrdiff_t(at))) << n;
        at += block.size();
        // Each takes the buffer of the one freed just before it.
        if (n == 1) reused = block.data();
        else EXPECT_EQ(block.data(), reused) << n;
    }
    EXPECT_TRUE(std::equal(held.begin(), held.end(), tone.begin()));
    EXPECT_TRUE(reader.ReadSamples(per).empty());
    EXPECT_GE(bufferpool::GetCounts().kept, 1u);
    reader.CloseFile();
    EXPECT_EQ(bufferpool::GetCounts().kept, 0u);
    EXPECT_EQ(bufferpool::GetCounts().live, liveBefore + 1) << "only the block still held";
}

TEST(FileReader, BitRateLengthAndBlocksOfOddSizes) {
    const std::wstring path = testaudio::ScratchFile(L"odd.wav");
    const SampleArray tone = testaudio::Quantized(testaudio::Tone(8000, 2, 8001, 300.0), 16);
    testaudio::WriteWav(path, testaudio::WavEncoding::S16, 8000, 2, tone);
    TAudioFile2 reader;
    reader.OpenForReading(path, 0, 1);
    EXPECT_EQ(reader.GetFileBitRate(), 8000 * 2 * 16);
    EXPECT_EQ(reader.GetLength(), 8001);
    // 3 values ask for one whole frame; 1 value still gives one frame.
    EXPECT_EQ(reader.ReadSamples(3).size(), 2u);
    EXPECT_EQ(reader.ReadSamples(1).size(), 2u);
    EXPECT_TRUE(reader.ReadSamples(0).empty());
    SampleArray rest = ReadAll(reader);
    EXPECT_EQ(rest.size(), tone.size() - 4);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), tone.begin() + 4));

    // MP3: the bit rate in bit/s.
    TAudioEditor2 editor;
    editor.NewFile(44100, 2);
    editor.InsertSamples(testaudio::Tone(44100, 2, 44100, 1000.0));
    editor.GetFileFormat().SetMp3CbrFormat(44100, 160, 2);
    const std::wstring mp3 = testaudio::ScratchFile(L"rate.mp3");
    editor.SaveFile(mp3, false, kFormatMp3);
    reader.OpenForReading(mp3, 0, 1);
    EXPECT_EQ(reader.GetFileBitRate(), 160000);
    // Until the end is reached, the header's estimate.
    EXPECT_NEAR(static_cast<double>(reader.GetLength()), 44100.0, 0.05 * 44100);
}

TEST(FileReader, HeaderlessFilesComeWithTheirParameters) {
    struct Case {
        const wchar_t* name;
        std::vector<std::uint8_t> bytes;
        int rate, channels, bitRate;
        std::int64_t frames;
    };
    const SampleArray voice = testaudio::Tone(8000, 1, 8000, 440.0, 0.5);
    const std::vector<Case> cases = {
        {L"reader.vox", testformats::EncodeOki(voice), 8000, 1, 32000, 8000},
        // The encoder fills its last frame: 3 frames of 2736 codes.
        {L"reader.g723", testformats::EncodeG726(voice, 3), 8000, 1, 24000, 3 * 2736},
        {L"reader.raw", std::vector<std::uint8_t>(4 * 44100, 0), 44100, 2, 1411200, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testaudio::Narrow(c.name));
        const std::wstring path = testaudio::ScratchFile(c.name);
        testaudio::WriteBytes(path, c.bytes);
        TAudioFile2 reader;
        reader.OpenForReading(path, 0, 1);
        EXPECT_EQ(reader.GetFileSampleRate(), c.rate);
        EXPECT_EQ(reader.GetFileChannels(), c.channels);
        EXPECT_EQ(reader.GetFileBitRate(), c.bitRate);
        EXPECT_EQ(reader.GetLength(), c.frames) << "known from the size before reading";
        EXPECT_EQ(static_cast<std::int64_t>(ReadAll(reader).size()), c.frames * c.channels);
    }
}

TEST(FileReader, AFileThatCannotBeReadRaisesAndTheObjectStaysUsable) {
    const std::wstring bad = testaudio::ScratchFile(L"bad.mp3");
    testaudio::WriteBytes(bad, {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    TAudioFile2 reader;
    try {
        reader.OpenForReading(bad, 0, 1);
        ADD_FAILURE() << "opened";
    } catch (const EAudioError& e) {
        EXPECT_EQ(e.Message().rfind(L"cannot open \"" + bad + L"\": ", 0), 0u);
    }
    EXPECT_THROW(reader.OpenForReading(testaudio::ScratchFile(L"missing.wav"), 0, 1), EAudioError);
    const std::wstring good = testaudio::ScratchFile(L"good.wav");
    testaudio::WriteWav(good, testaudio::WavEncoding::S16, 8000, 1, testaudio::Tone(8000, 1, 100, 300.0));
    reader.OpenForReading(good, 0, 1);
    EXPECT_EQ(ReadAll(reader).size(), 100u);
}

// --- Writing --------------------------------------------------------------------

TEST(FileWriter, EveryOutputFormatFromBlocksReopensAsSet) {
    TAudioFile2LameEnc lame;
    lame.SetChannels(1);
    lame.SetVbrMode(0);
    lame.SetVbrQuality(7);
    struct Case {
        const char* name;
        std::function<void(TAudioFile2&)> setup;
        const wchar_t* file;
        int rate, channels;
    };
    const std::wstring like = testaudio::ScratchFile(L"like.wav");
    testaudio::WriteWav(like, testaudio::WavEncoding::S24, 32000, 1, testaudio::Tone(32000, 1, 100, 300.0));
    const std::vector<Case> cases = {
        {"wav 22050 mono 8 bit", [](TAudioFile2& w) { w.SetWavFormat(22050, 1, 8); }, L"out.wav", 22050, 1},
        {"wav like a 24-bit file", [&](TAudioFile2& w) { w.SetWavFormatLike(like); }, L"like_out.wav", 32000, 1},
        {"mp3 constant", [](TAudioFile2& w) { w.SetMp3CbrFormat(44100, 128, 2); }, L"out.mp3", 44100, 2},
        {"mp3 variable mono", [&](TAudioFile2& w) { w.SetMp3EncoderFormat(lame); }, L"vbr.mp3", 44100, 1},
        {"ogg average", [](TAudioFile2& w) { w.SetOggFormat(44100, 2, 128, 0, 0, -1); }, L"out.ogg", 44100, 2},
        {"ogg quality mono", [](TAudioFile2& w) { w.SetOggFormat(44100, 1, 0, 0, 0, 600); }, L"q.ogg", 44100, 1},
        {"wma profile 16", [](TAudioFile2& w) { w.SetWmaProfile(16); }, L"out.wma", 44100, 1},
        {"wma profile 23", [](TAudioFile2& w) { w.SetWmaProfile(23); }, L"fm.wma", 22050, 2},
    };
    const SampleArray second = testaudio::Tone(44100, 2, 44100, 1000.0, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAudioFile2 writer;
        writer.SetOptionFlag(true);
        c.setup(writer);
        writer.SetInputFormat(44100, 2);
        EXPECT_EQ(writer.GetPcmSampleRate(), 44100);
        EXPECT_EQ(writer.GetPcmChannels(), 2);
        const std::wstring path = testaudio::ScratchFile(c.file);
        writer.CreateOutputFile(path, 1);
        for (int i = 0; i < 2; ++i) writer.WriteSamples(second);
        writer.CloseFile();
        const Opened back = Open(path);
        EXPECT_EQ(back.rate, c.rate);
        EXPECT_EQ(back.channels, c.channels);
        EXPECT_NEAR(static_cast<double>(back.samples.size()) / back.channels / back.rate, 2.0, 0.1);
        EXPECT_NEAR(testaudio::ToneFrequency(back.samples, back.channels, back.rate), 1000.0, 15.0);
    }
    const Opened likeBack = Open(testaudio::ScratchFile(L"like_out.wav"));
    EXPECT_EQ(likeBack.description, L"PCM 24 bit, 32000 Hz, Mono");
}

// The batch converter sets the writer up for the reader's channels and may
// then send stereo blocks (a command chain's result): told so, the writer
// takes them.
TEST(FileWriter, TheInputFormatCanChangeWhileWriting) {
    TAudioFile2 writer;
    writer.SetWavFormat(8000, 2, 16);
    writer.SetInputFormat(8000, 1);
    const std::wstring path = testaudio::ScratchFile(L"switch.wav");
    writer.CreateOutputFile(path, 0);
    EXPECT_EQ(writer.GetPcmChannels(), 1);
    writer.WriteSamples(SampleArray(8000, 0.25f));  // one second of mono
    writer.SetInputFormat(8000, 2);
    EXPECT_EQ(writer.GetPcmChannels(), 2);
    SampleArray stereo;
    for (int i = 0; i < 8000; ++i) {
        stereo.push_back(0.5f);
        stereo.push_back(-0.5f);
    }
    writer.WriteSamples(stereo);
    // A block that is not whole frames is refused and changes nothing.
    EXPECT_THROW(writer.WriteSamples(SampleArray(3, 0.0f)), EAudioError);
    EXPECT_FALSE(std::filesystem::exists(path)) << "the file appears only when closed";
    writer.CloseFile();
    const Opened back = Open(path);
    ASSERT_EQ(back.samples.size(), 16000u * 2);
    EXPECT_NEAR(back.samples[2000 * 2], 0.25f, 1e-3);
    EXPECT_NEAR(back.samples[2000 * 2 + 1], 0.25f, 1e-3);
    EXPECT_NEAR(back.samples[12000 * 2], 0.5f, 1e-3);
    EXPECT_NEAR(back.samples[12000 * 2 + 1], -0.5f, 1e-3);
}

namespace {

// The files of a folder, by name.
std::vector<std::wstring> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Flag 0 (the batch converter) writes through a temporary file that takes the
// name at close; flag 1 (recording) writes the file itself from the start.
TEST(FileWriter, CreateFlagsTemporaryFileOrInPlace) {
    const auto folder = testaudio::ScratchFolder() / "writer";
    std::filesystem::create_directories(folder);
    const std::wstring path = (folder / L"rec.wav").wstring();
    testaudio::WriteBytes(path, {'o', 'l', 'd'});
    TAudioFile2 writer;
    writer.SetWavFormat(44100, 2, 16);
    EXPECT_EQ(writer.GetPcmSampleRate(), 44100) << "the recording window reads the output format";
    EXPECT_EQ(writer.GetPcmChannels(), 2);
    try {
        writer.CreateOutputFile(path, 0);
        ADD_FAILURE() << "an existing file was taken with flag 0";
    } catch (const EAudioError& e) {
        EXPECT_EQ(e.Message().rfind(L"cannot save \"" + path + L"\": ", 0), 0u);
    }

    // Flag 0: the target appears only when closed.
    const std::wstring batch = (folder / L"batch.wav").wstring();
    writer.CreateOutputFile(batch, 0);
    writer.WriteSamples(SampleArray(200, 0.1f));
    EXPECT_FALSE(std::filesystem::exists(batch)) << "a flag-0 file appears only when closed";
    EXPECT_EQ(FilesIn(folder).size(), 2u) << "the old file and the temporary file";
    writer.CloseFile();
    EXPECT_EQ(Open(batch).samples.size(), 200u);
    EXPECT_EQ(FilesIn(folder), (std::vector<std::wstring>{L"batch.wav", L"rec.wav"})) << "no temporary file left";

    // Flag 1: the existing file is replaced at once, and written in place.
    writer.CreateOutputFile(path, 1);
    EXPECT_NE(testaudio::ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << "replaced at once";
    writer.WriteSamples(SampleArray(200, 0.1f));
    EXPECT_EQ(FilesIn(folder), (std::vector<std::wstring>{L"batch.wav", L"rec.wav"})) << "no temporary file";
    writer.CloseFile();
    EXPECT_EQ(Open(path).samples.size(), 200u);

    // A writer destroyed before closing: flag 0 leaves nothing, flag 1 the
    // file as written.
    for (int flags : {0, 1}) {
        SCOPED_TRACE(flags);
        const auto name = folder / (L"never" + std::to_wstring(flags) + L".wav");
        {
            TAudioFile2 abandoned;
            abandoned.CreateOutputFile(name.wstring(), flags);
            abandoned.WriteSamples(SampleArray(200, 0.1f));
        }
        EXPECT_EQ(std::filesystem::exists(name), flags == 1);
        if (flags == 1) {
            EXPECT_EQ(Open(name.wstring()).samples.size(), 200u);
        }
    }
    EXPECT_THROW(writer.CreateOutputFile((folder / L"missing" / L"x.wav").wstring(), 1), EAudioError);
    EXPECT_THROW(writer.WriteSamples(SampleArray(2, 0.0f)), EAudioError) << "no file open";
}

// Abandoning ends the writer without completing its file: flag 0 leaves no
// file and no temporary file, and the object writes the next file as usual;
// flag 1 leaves the file as its blocks made it; a reader is closed.
TEST(FileWriter, AbandonFileLeavesNoHalfWrittenFile) {
    const auto folder = testaudio::ScratchFolder() / "abandon";
    std::filesystem::create_directories(folder);
    const std::wstring target = (folder / L"out.wav").wstring();
    TAudioFile2 writer;
    writer.SetWavFormat(44100, 2, 16);
    writer.CreateOutputFile(target, 0);
    writer.WriteSamples(SampleArray(400, 0.2f));
    ASSERT_EQ(FilesIn(folder).size(), 1u) << "the temporary file";
    writer.AbandonFile();
    EXPECT_TRUE(FilesIn(folder).empty()) << "no file and no temporary file";
    EXPECT_THROW(writer.WriteSamples(SampleArray(2, 0.0f)), EAudioError) << "no file open any more";
    writer.AbandonFile();  // a closed object: nothing happens

    writer.CreateOutputFile(target, 0);
    writer.WriteSamples(SampleArray(200, 0.1f));
    writer.CloseFile();
    EXPECT_EQ(Open(target).samples.size(), 200u);

    const std::wstring inPlace = (folder / L"rec.wav").wstring();
    writer.CreateOutputFile(inPlace, 1);
    writer.WriteSamples(SampleArray(300, 0.1f));
    writer.AbandonFile();
    EXPECT_EQ(Open(inPlace).samples.size(), 300u) << "a file written in place stays";

    TAudioFile2 reader;
    reader.OpenForReading(target, 0, 1);
    reader.AbandonFile();
    EXPECT_THROW(reader.ReadSamples(100), EAudioError) << "the reader is closed";
    EXPECT_TRUE(std::filesystem::remove(target)) << "the source is not held open";
}

// The recording mode keeps the WAV header current after every block, so a
// copy taken at any moment is a valid file; a block past the writer's limit
// raises, later blocks raise the same and leave the file alone, and closing
// leaves a valid file of every block before the failure.
TEST(FileWriter, RecordingModeKeepsTheFileValidAlsoAfterAFailedWrite) {
    const auto folder = testaudio::ScratchFolder() / "recmode";
    std::filesystem::create_directories(folder);
    const std::wstring path = (folder / L"rec.wav").wstring();
    // Blocks of 100 stereo frames, 400 bytes each, each of its own value;
    // after the 44-byte header three fit under the limit, the fourth not.
    const auto block = [](int n) { return SampleArray(200, 0.1f * static_cast<float>(n + 1)); };
    const WavSizeLimitForTests limit(1500);
    TAudioFile2 writer;
    writer.SetWavFormat(44100, 2, 16);
    writer.CreateOutputFile(path, 1);
    for (int n = 0; n < 3; ++n) {
        writer.WriteSamples(block(n));
        // As if the program ended here: a copy of the file as it stands.
        const std::wstring copy = (folder / (L"copy" + std::to_wstring(n) + L".wav")).wstring();
        testaudio::WriteBytes(copy, testaudio::ReadBytes(path));
        const Opened opened = Open(copy);
        ASSERT_EQ(opened.samples.size(), 200u * static_cast<std::size_t>(n + 1)) << "after block " << n;
        EXPECT_NEAR(opened.samples.back(), 0.1f * static_cast<float>(n + 1), 1e-4);
    }
    const std::vector<std::uint8_t> before = testaudio::ReadBytes(path);
    std::wstring first;
    try {
        writer.WriteSamples(block(3));
        ADD_FAILURE() << "the block past the limit was taken";
    } catch (const EAudioError& e) {
        first = e.Message();
    }
    EXPECT_EQ(first, L"cannot save \"" + path + L"\": the audio is too long for a WAV file (4 GB at most)");
    for (int n = 4; n < 6; ++n) {
        try {
            writer.WriteSamples(block(n));
            ADD_FAILURE() << "block " << n << " was taken after the failure";
        } catch (const EAudioError& e) {
            EXPECT_EQ(e.Message(), first) << "block " << n;
        }
        EXPECT_EQ(testaudio::ReadBytes(path), before) << "block " << n << " touched the file";
    }
    writer.CloseFile();
    const Opened closed = Open(path);
    ASSERT_EQ(closed.samples.size(), 600u);
    for (int n = 0; n < 3; ++n)
        EXPECT_NEAR(closed.samples[static_cast<std::size_t>(n) * 200], 0.1f * static_cast<float>(n + 1), 1e-4);
    EXPECT_EQ(testaudio::ReadBytes(path).size(), 44u + 1200u) << "nothing after the audio";

    // The next file of the same writer starts afresh.
    writer.CreateOutputFile((folder / L"next.wav").wstring(), 1);
    writer.WriteSamples(block(0));
    writer.CloseFile();
    EXPECT_EQ(Open((folder / L"next.wav").wstring()).samples.size(), 200u);
}

// Flag 0 encodes the blocks while the caller makes the next ones: blocks of
// every size arrive whole and in order, each as it was when given (the caller
// may change its array at once), also across a change of the input format.
TEST(FileWriter, BlocksQueuedForEncodingArriveWholeAndInOrder) {
    const std::wstring path = testaudio::ScratchFile(L"queued.wav");
    TAudioFile2 writer;
    writer.SetWavFormat(8000, 2, 16);
    writer.SetInputFormat(8000, 2);
    writer.CreateOutputFile(path, 0);
    // Every value a distinct 16-bit step, so that the file tells each apart.
    int step = 0;
    SampleArray expected, block;
    const auto next = [&] { return static_cast<float>(step++ % 30000 - 15000) / 32768.0f; };
    for (const int frames : {1, 3000, 7, 8000, 2, 999, 4096, 1, 12000, 5}) {
        block.clear();
        for (int i = 0; i < 2 * frames; ++i) block.push_back(next());
        writer.WriteSamples(block);
        expected.insert(expected.end(), block.begin(), block.end());
        std::fill(block.begin(), block.end(), 1.0f);  // the writer took its copy
    }
    // Mono blocks from here on: each value goes to both channels.
    writer.SetInputFormat(8000, 1);
    for (const int frames : {500, 1, 8000}) {
        block.clear();
        for (int i = 0; i < frames; ++i) {
            block.push_back(next());
            expected.push_back(block.back());
            expected.push_back(block.back());
        }
        writer.WriteSamples(block);
    }
    writer.CloseFile();
    const Opened back = Open(path);
    ASSERT_EQ(back.samples.size(), expected.size());
    EXPECT_EQ(back.samples, expected);
}

// A block whose encoding fails while the caller goes on raises in a later
// call (the next block's or CloseFile), with the encoder's own message; the
// writer is then abandoned (no file, no temporary file, no object open) and
// writes its next file as usual.
TEST(FileWriter, AFailureOfAQueuedBlockIsRaisedLaterAndLeavesNoFile) {
    const auto folder = testaudio::ScratchFolder() / "queuedfailure";
    std::filesystem::create_directories(folder);
    const std::wstring path = (folder / L"out.wav").wstring();
    TAudioFile2 writer;
    writer.SetWavFormat(44100, 2, 16);
    {
        // Blocks of 400 bytes: after the header three fit, the fourth not.
        const WavSizeLimitForTests limit(1500);
        writer.CreateOutputFile(path, 0);
        std::wstring error;
        int failedAt = -1;
        for (int n = 0; n < 12 && error.empty(); ++n) {
            try {
                writer.WriteSamples(SampleArray(200, 0.25f));
            } catch (const EAudioError& e) {
                error = e.Message();
                failedAt = n;
            }
        }
        if (error.empty()) {
            try {
                writer.CloseFile();
                ADD_FAILURE() << "a file past the limit was completed";
            } catch (const EAudioError& e) {
                error = e.Message();
            }
        } else {
            EXPECT_GE(failedAt, 4) << "raised before the block that failed was given";
        }
        EXPECT_EQ(error, L"cannot save \"" + path + L"\": the audio is too long for a WAV file (4 GB at most)");
        EXPECT_TRUE(FilesIn(folder).empty()) << "no file and no temporary file";
        EXPECT_THROW(writer.WriteSamples(SampleArray(2, 0.0f)), EAudioError) << "no file open any more";
        writer.CloseFile();  // a closed object: nothing happens
    }
    writer.CreateOutputFile(path, 0);
    writer.WriteSamples(SampleArray(200, 0.25f));
    writer.CloseFile();
    EXPECT_EQ(Open(path).samples.size(), 200u);
}

TEST(FileWriter, CapabilityChecks) {
    TAudioFile2 writer;
    struct Mp3 {
        int rate, kbps, channels;
        bool accepted;
    };
    for (const Mp3& c : {Mp3{44100, 128, 2, true}, Mp3{22050, 64, 1, true}, Mp3{8000, 8, 1, true},
                         Mp3{44100, 8, 2, false},   // not an MPEG 1 bit rate
                         Mp3{22050, 320, 2, false}, // not an MPEG 2 bit rate
                         Mp3{96000, 128, 2, false}, Mp3{44100, 127, 2, false}, Mp3{44100, 128, 6, false}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.kbps) + " " + std::to_string(c.channels));
        EXPECT_EQ(writer.CanWriteMp3(c.rate, c.kbps, c.channels), c.accepted);
    }
    struct Ogg {
        int rate, channels, kbps, minimum, maximum;
        bool accepted;
    };
    for (const Ogg& c : {Ogg{44100, 2, 128, 0, 0, true}, Ogg{22050, 1, 48, 0, 0, true}, Ogg{44100, 2, 0, 0, 0, true},
                         Ogg{44100, 2, 2000, 0, 0, false}, Ogg{44100, 6, 128, 0, 0, false},
                         Ogg{500, 2, 128, 0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.channels) + " " + std::to_string(c.kbps));
        EXPECT_EQ(writer.CanWriteOgg(c.rate, c.channels, c.kbps, c.minimum, c.maximum), c.accepted);
    }
}

// The batch converter's road for one file: read, write in the same format
// by the checks, copy the tags.
TEST(FileWriter, TheBatchConvertersRoadForOneFile) {
    TAudioEditor2 editor;
    editor.NewFile(22050, 1);
    editor.InsertSamples(testaudio::Tone(22050, 1, 22050 * 3, 700.0, 0.5));
    editor.GetFileInfo().SetTitle(L"Batch \u00e9");
    editor.GetFileInfo().SetGenre(5);
    editor.GetFileFormat().SetMp3CbrFormat(22050, 64, 1);
    const std::wstring source = testaudio::ScratchFile(L"batch.mp3");
    editor.SaveFile(source, false, kFormatMp3);

    TAudioFile2 reader, writer;
    TAudioInformation2 information;
    reader.OpenForReading(source, 0, 1);
    const int rate = reader.GetFileSampleRate(), channels = reader.GetFileChannels();
    const int kbps = reader.GetFileBitRate() / 1000;
    ASSERT_TRUE(writer.CanWriteMp3(rate, kbps, channels));
    writer.SetMp3CbrFormat(rate, kbps, channels);
    writer.SetInputFormat(reader.GetPcmSampleRate(), reader.GetPcmChannels());
    const std::wstring output = testaudio::ScratchFile(L"batch(1).mp3");
    writer.CreateOutputFile(output, 0);
    for (;;) {
        const SampleArray block = reader.ReadSamples(reader.GetPcmChannels() * reader.GetPcmSampleRate());
        if (block.empty()) break;
        writer.WriteSamples(block);
    }
    writer.CloseFile();
    reader.CloseFile();
    information.ReadFile(source);
    information.WriteTags(output);
    TAudioEditor2 back;
    back.OpenFile(output, 0);
    EXPECT_EQ(back.GetFileInfo().GetTitle(), L"Batch \u00e9");
    EXPECT_EQ(back.GetFileInfo().GetGenre(), 5);
    EXPECT_EQ(back.GetFileInfo().GetSampleRate(), 22050);
    EXPECT_EQ(back.GetFileInfo().GetChannels(), 1);
    EXPECT_NEAR(static_cast<double>(back.GetPosition().GetLength()), 3.0 * 22050, 0.05 * 22050);
}
