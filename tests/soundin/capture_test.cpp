// Wave input from the sound server's null sink, whose monitor is the default
// input (scripts/session): buffers, their sizes and their round through the
// device, the buffer pool, late and failing deliveries, the level-meter
// source on a tone played into the sink, and a machine without a sound
// server (a second process of this program).
#include "audioops/deaudiocontrols.h"
#include "audioops/deaudioio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "engine/playback/wavestream.h"
#include "platform/controls/forms.h"
#include "tests/support/testsupport.h"

namespace {

using testsupport::MessageOf;
using testsupport::PumpFor;
using testsupport::PumpUntil;

// The recording window's design: 16-bit stereo at 44100 Hz.
void SetDesignFormat(TdeWaveFormat& format) {
    format.SetDefaults();
    format.SetChannels(2);
    format.SetSamplesPerSec(44100);
    format.SetAvgBytesPerSec(176400);
    format.SetBlockAlign(4);
    format.SetBitsPerSample(16);
}

struct SoundCapture : ::testing::Test {
    TComponent* root = nullptr;
    TdeAudioIn* in = nullptr;
    std::vector<std::int32_t> recorded;  // sizes of the buffers delivered
    std::vector<std::wstring> errors;    // reported to the application's handler

    void SetUp() override {
        Application->Initialize();
        Application->OnException = [this](TObject*, Exception& error) { errors.push_back(error.Message()); };
        root = new TComponent(nullptr);
        in = new TdeAudioIn(root);
        SetDesignFormat(*in->Format());
        in->OnAudioRecorded = [this](TObject* sender, const void* data, std::int32_t size) {
            EXPECT_EQ(sender, in);
            EXPECT_NE(data, nullptr);
            recorded.push_back(size);
        };
    }
    void TearDown() override {
        root->Free();
        Application->OnException = nullptr;
    }
    bool WaitForBuffers(std::size_t count) {
        return PumpUntil([&] { return recorded.size() >= count; }, 15000);
    }
};

TEST_F(SoundCapture, TheDesignsValuesCaptureIn22048ByteBuffersBetweenTheOpenAndCloseEvents) {
    std::vector<std::wstring> events;
    in->BeforeOpen = [&](TObject*) { events.push_back(L"BeforeOpen " + std::to_wstring(in->Active())); };
    in->AfterOpen = [&](TObject*) { events.push_back(L"AfterOpen " + std::to_wstring(in->Active())); };
    in->BeforeClose = [&](TObject*) { events.push_back(L"BeforeClose " + std::to_wstring(in->Active())); };
    in->AfterClose = [&](TObject*) { events.push_back(L"AfterClose " + std::to_wstring(in->Active())); };
    EXPECT_EQ(in->BufferSize(), 22050u);
    EXPECT_EQ(in->BufferCount(), 4);
    EXPECT_EQ(in->DeviceId(), 255);
    in->SetActive(true);
    ASSERT_TRUE(in->Active());
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 1);
    EXPECT_EQ(in->BufferSize(), 22048u) << "5512 frames, 125 ms";
    ASSERT_EQ(in->QueuedHeaders().size(), 4u);
    for (const WAVEHDR* header : in->QueuedHeaders()) EXPECT_EQ(header->dwBufferLength, 22048u);
    EXPECT_EQ(in->PoolBlockCount(), 8) << "a header and a data block per buffer";
    ASSERT_TRUE(WaitForBuffers(6)) << "fewer than six buffers in 15 s";
    for (std::int32_t size : recorded) EXPECT_EQ(size, 22048);
    EXPECT_EQ(in->LastSize(), 22048);
    EXPECT_EQ(in->QueuedHeaders().size(), 4u) << "every buffer went back to the device";
    in->SetActive(false);
    EXPECT_EQ(in->PoolBlockCount(), 0);
    EXPECT_TRUE(in->QueuedHeaders().empty());
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 0);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"BeforeOpen 0", L"AfterOpen 1", L"BeforeClose 1", L"AfterClose 0"}));
    EXPECT_TRUE(errors.empty());
    // Opening again works the same.
    recorded.clear();
    in->SetActive(true);
    ASSERT_TRUE(WaitForBuffers(1));
    in->SetActive(false);
}

TEST_F(SoundCapture, WithoutAdjustmentTheHeadersKeepTheirSizeOf22050Bytes) {
    in->SetAutoAdjustBufferSize(false);
    in->SetActive(true);
    EXPECT_EQ(in->BufferSize(), 22050u);
    ASSERT_TRUE(WaitForBuffers(2));
    // Queued again with the same length (what the driver records into such
    // a buffer is its own business).
    for (const WAVEHDR* header : in->QueuedHeaders()) EXPECT_EQ(header->dwBufferLength, 22050u);
    in->SetActive(false);
}

TEST_F(SoundCapture, BufferCountAndSizeAreChecked) {
    EXPECT_EQ(MessageOf<EACMAudioIOError>([&] { in->SetBufferCount(1); }), L"Invalid input buffer size.");
    EXPECT_EQ(in->BufferCount(), 4);
    in->SetBufferCount(2);
    EXPECT_EQ(in->BufferCount(), 2);
    // Not a whole number of 16-bit samples.
    in->SetAutoAdjustBufferSize(false);
    in->SetBufferSize(22049);
    EXPECT_EQ(MessageOf<EACMAudioInError>([&] { in->SetActive(true); }), L"Invalid input buffer size.");
    EXPECT_FALSE(in->Active());
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 0);
    // Past what the pool can allocate: the open fails after the device was
    // opened, and gives back the device and the blocks it took.
    in->SetBufferSize(0xFFFFFFF0u);
    EXPECT_EQ(MessageOf<EACMAudioOutError>([&] { in->SetActive(true); }), L"Cannot allocate global memory.");
    EXPECT_FALSE(in->Active());
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 0);
    EXPECT_EQ(in->PoolBlockCount(), 0);
    in->SetBufferSize(22050);
    in->SetActive(true);
    ASSERT_EQ(in->QueuedHeaders().size(), 2u);
    EXPECT_EQ(MessageOf<EACMAudioIOError>([&] { in->SetBufferSize(4096); }),
              L"Cannot perform this action while active.");
    EXPECT_EQ(in->BufferSize(), 22050u);
    in->SetActive(false);
}

TEST_F(SoundCapture, NoticesForHeadersThatAreNotQueuedChangeNothing) {
    in->SetActive(true);
    ASSERT_TRUE(WaitForBuffers(1));
    // While capturing: a header that was never queued, though marked done.
    WAVEHDR stranger{};
    std::int16_t samples[64] = {};
    stranger.lpData = reinterpret_cast<LPSTR>(samples);
    stranger.dwBufferLength = stranger.dwBytesRecorded = sizeof samples;
    stranger.dwFlags = WHDR_DONE | WHDR_PREPARED;
    const std::size_t before = recorded.size();
    SendMessageW(in->WindowHandle(), MM_WIM_DATA, 0, reinterpret_cast<LPARAM>(&stranger));
    EXPECT_EQ(recorded.size(), before);
    EXPECT_EQ(in->QueuedHeaders().size(), 4u);
    // After the close: the headers it had, released.
    const std::vector<WAVEHDR*> released = in->QueuedHeaders();
    in->SetActive(false);
    recorded.clear();
    for (WAVEHDR* header : released)
        EXPECT_EQ(SendMessageW(in->WindowHandle(), MM_WIM_DATA, 0, reinterpret_cast<LPARAM>(header)), 1);
    // And the notices of the close itself, which the device posted before
    // its close returned.
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(in->PoolBlockCount(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SoundCapture, AFailedDeliveryReachesTheApplicationAndTakesItsBufferOutOfCirculation) {
    in->SetBufferCount(2);
    in->OnAudioRecorded = [this](TObject*, const void*, std::int32_t size) {
        recorded.push_back(size);
        throw EACMError(L"The meter broke.");
    };
    in->SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return errors.size() >= 2; }, 15000));
    // Both buffers are out: nothing more arrives. Real time: four buffer
    // lengths must pass, in which a buffer still on the device would come back.
    PumpFor(600);
    EXPECT_EQ(recorded.size(), 2u);
    EXPECT_EQ(errors, (std::vector<std::wstring>{L"The meter broke.", L"The meter broke."}));
    EXPECT_TRUE(in->Active());
    in->SetActive(false);
    EXPECT_EQ(in->PoolBlockCount(), 0);
}

TEST_F(SoundCapture, AutoOpenOpensAtTheEndOfTheLoadingBracket) {
    TdeAudioIn* closed = nullptr;
    {
        TLoadingBracket loading(root);
        in->SetAutoOpen(true);
        closed = new TdeAudioIn(root);
        closed->SetAutoOpen(false);
        SetDesignFormat(*closed->Format());
        auto* late = new TdeAudioIn(root);
        SetDesignFormat(*late->Format());
        EXPECT_FALSE(late->Active()) << "not while loading";
        loading.Finish();
        EXPECT_TRUE(late->Active());
        late->Free();
    }
    EXPECT_FALSE(closed->Active());
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 0) << "a freed input closes its device";
}

// A coded format opens through the wave mapper. Wine opens such a capture
// but never fills its buffers (checked with plain winmm calls as well), so
// only the open and the close are checked here.
TEST_F(SoundCapture, ACodedFormatOpensThroughTheMapperAndClosesCleanly) {
    // IMA ADPCM as Wine's codec suggests it for the design's format.
    TdeWaveFormat pcm;
    SetDesignFormat(pcm);
    TdeWaveFormat& ima = *in->Format();
    ima.SetFormatTag(WAVE_FORMAT_IMA_ADPCM);
    ASSERT_EQ(acmFormatSuggest(nullptr, reinterpret_cast<LPWAVEFORMATEX>(pcm.WaveFormatEx()),
                               reinterpret_cast<LPWAVEFORMATEX>(ima.WaveFormatEx()), TdeWaveFormat::kBufferSize,
                               ACM_FORMATSUGGESTF_WFORMATTAG),
              MMSYSERR_NOERROR);
    in->SetBufferSize(4u * ima.BlockAlign());
    in->SetActive(true);
    EXPECT_TRUE(in->Active());
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 1);
    // Real time for the capture to run before the close: it fills no buffer
    // that could be waited for.
    PumpFor(300);
    in->SetActive(false);
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 0);
    EXPECT_EQ(in->PoolBlockCount(), 0);
    EXPECT_TRUE(errors.empty());
}

// ---------------------------------------------------------------------------
// The pool
// ---------------------------------------------------------------------------

TEST_F(SoundCapture, ThePoolReusesABlockOnlyWhenItIsLessThanTwiceTheRequest) {
    struct Case {
        const char* name;
        std::vector<DWORD> free;  // blocks returned to the pool, in order
        DWORD request;
        int taken;  // index into free, or -1 for a new block
    };
    const Case cases[] = {
        {"a header never takes a data block", {22048}, 32, -1},
        {"150 serves 100", {150}, 100, 0},
        {"200 does not serve 100", {200}, 100, -1},
        {"a smaller block does not serve", {99}, 100, -1},
        {"the smallest excess wins", {180, 150, 199}, 100, 1},
        {"of equal excesses the first wins", {150, 150}, 100, 0},
        {"an exact size is taken at once", {150, 100, 120}, 100, 1},
        {"a header takes a header", {22048, 48}, 48, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<void*> blocks;
        for (DWORD size : c.free) blocks.push_back(in->GetPoolBuffer(size));
        for (void* block : blocks) in->ReturnPoolBuffer(block);
        const int count = in->PoolBlockCount();
        void* got = in->GetPoolBuffer(c.request);
        if (c.taken < 0) {
            EXPECT_EQ(in->PoolBlockCount(), count + 1);
            EXPECT_EQ(std::find(blocks.begin(), blocks.end(), got), blocks.end());
        } else {
            EXPECT_EQ(in->PoolBlockCount(), count);
            EXPECT_EQ(got, blocks[static_cast<std::size_t>(c.taken)]);
        }
        std::memset(got, 0xA5, c.request);  // all of it is usable
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(got) % alignof(WAVEHDR), 0u);
        in->FreePoolBuffers();
        EXPECT_EQ(in->PoolBlockCount(), 0);
    }
}

TEST_F(SoundCapture, ThePoolIsEmptiedOnOpenAndOnClose) {
    in->GetPoolBuffer(1000);
    in->ReturnPoolBuffer(in->GetPoolBuffer(2000));
    EXPECT_EQ(in->PoolBlockCount(), 2);
    in->SetBufferCount(3);
    in->SetActive(true);
    EXPECT_EQ(in->PoolBlockCount(), 6) << "only the open's own blocks";
    in->SetActive(false);
    EXPECT_EQ(in->PoolBlockCount(), 0);
}

// ---------------------------------------------------------------------------
// The level-meter source
// ---------------------------------------------------------------------------

// Pushes buffers in its format, as a wave input does.
class TMeterFeeder : public TComponent {
    AE_CLASS(TMeterFeeder, TComponent)
public:
    explicit TMeterFeeder(TComponent* owner) : TComponent(owner) { subject = new TdeAudioSubject(this, &format); }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IdeAudioSubject::IID) return subject->GetInterface(iid, obj);
        return TComponent::GetInterface(iid, obj);
    }
    void Push(const void* data, std::int32_t size) { subject->Notify(subject, data, size); }
    TdeWaveFormat format;
    TdeAudioSubject* subject;
};

TEST(LevelMeter, MeasurePeakLevelsTakesTheAbsoluteValueIn16Bits) {
    TdeAudioControlSource source(nullptr);
    struct Case {
        const char* name;
        std::int16_t left, right;
        std::int16_t peakLeft, peakRight;
    };
    const Case cases[] = {
        {"-32768 does not raise a peak", -32768, 0, 0, 0},
        {"32767 is the highest peak", 0, 32767, 0, 32767},
        {"-32767 counts", -32767, -1, 32767, 1},
        {"each channel its own", 1200, -3400, 1200, 3400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int16_t> frames(2 * 100);
        frames[2 * 37] = c.left;
        frames[2 * 60 + 1] = c.right;
        source.MeasurePeakLevels(frames.data(), static_cast<std::int32_t>(frames.size() * 2));
        EXPECT_EQ(source.PeakLeft(), c.peakLeft);
        EXPECT_EQ(source.PeakRight(), c.peakRight);
        EXPECT_EQ(source.FrameCount(), 100);
        EXPECT_EQ(source.LeftSamples()[37], c.left);
        EXPECT_EQ(source.RightSamples()[60], c.right);
    }
}

TEST(LevelMeter, TheSampleArraysOnlyGrow) {
    TdeAudioControlSource source(nullptr);
    std::vector<std::int16_t> frames(2 * 300, 5);
    source.MeasurePeakLevels(frames.data(), 100 * 4);
    EXPECT_EQ(source.SampleCapacity(), 100);
    const std::int16_t* left = source.LeftSamples();
    source.MeasurePeakLevels(frames.data(), 10 * 4 + 3);  // a partial frame is not counted
    EXPECT_EQ(source.FrameCount(), 10);
    EXPECT_EQ(source.SampleCapacity(), 100);
    EXPECT_EQ(source.LeftSamples(), left);
    source.MeasurePeakLevels(frames.data(), 300 * 4);
    EXPECT_EQ(source.SampleCapacity(), 300);
    EXPECT_EQ(source.FrameCount(), 300);
    EXPECT_EQ(source.RightSamples()[299], 5);
}

TEST(LevelMeter, EveryBufferIsConvertedTo48000AndABufferThatGivesNothingZeroesTheMeter) {
    TComponent root(nullptr);
    auto* feeder = new TMeterFeeder(&root);
    SetDesignFormat(feeder->format);
    auto* source = new TdeAudioControlSource(&root);
    // The converter's output until the first buffer: 16-bit stereo at 11025 Hz.
    EXPECT_EQ(source->Convertor()->FormatOut()->SamplesPerSec(), 11025u);
    EXPECT_EQ(source->Convertor()->FormatOut()->AvgBytesPerSec(), 44100u);
    EXPECT_EQ(source->Convertor()->FormatOut()->BlockAlign(), 2);
    source->SetAudioSource(feeder);
    int changes = 0;
    source->OnDataChanged = [&](TObject* sender) {
        EXPECT_EQ(sender, source);
        ++changes;
    };
    std::vector<std::int16_t> frames(2 * 4410);
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<std::int16_t>(i % 2 ? -8000 : 4000);
    feeder->Push(frames.data(), static_cast<std::int32_t>(frames.size() * 2));
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(source->FrameCount(), 4800, 8);
    EXPECT_EQ(source->PeakLeft(), 4000);
    EXPECT_EQ(source->PeakRight(), 8000);
    EXPECT_EQ(source->Convertor()->FormatOut()->SamplesPerSec(), 48000u);
    EXPECT_EQ(source->Convertor()->FormatOut()->BlockAlign(), 4);
    // Half a frame converts to nothing.
    feeder->Push(frames.data(), 2);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(source->Convertor()->OutputData(), nullptr);
    EXPECT_EQ(source->FrameCount(), 0);
    EXPECT_EQ(source->PeakLeft(), 0);
    EXPECT_EQ(source->PeakRight(), 0);
}

// Sets the default sink and source (the monitor) to 100 % and puts back
// what they had.
class FullVolume {
public:
    FullVolume() {
        saved_ = testsupport::MachineTempStem("soundin-volume");
        ok_ = testsupport::RunOnMachine(
            "pactl get-sink-volume @DEFAULT_SINK@ | grep -o '[0-9]*%' | head -1 >" + saved_ + ".sink && "
            "pactl get-source-volume @DEFAULT_SOURCE@ | grep -o '[0-9]*%' | head -1 >" + saved_ + ".source && "
            "pactl set-sink-volume @DEFAULT_SINK@ 100% && pactl set-source-volume @DEFAULT_SOURCE@ 100%");
    }
    ~FullVolume() {
        testsupport::RunOnMachine("pactl set-sink-volume @DEFAULT_SINK@ $(cat " + saved_ + ".sink) ; "
                                  "pactl set-source-volume @DEFAULT_SOURCE@ $(cat " + saved_ + ".source) ; "
                                  "rm -f " + saved_ + ".sink " + saved_ + ".source");
    }
    bool Ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};

TEST_F(SoundCapture, AToneInTheSinkMovesTheMetersToItsAmplitudeAndSilenceLeavesThemNearZero) {
    FullVolume volume;
    ASSERT_TRUE(volume.Ok()) << "the sound server's volumes could not be set";
    struct Meter {
        std::int16_t left, right;
        std::int32_t frames;
    };
    std::vector<Meter> meters;
    auto* source = new TdeAudioControlSource(root);
    source->SetAudioSource(in);
    source->OnDataChanged = [&](TObject*) {
        meters.push_back({source->PeakLeft(), source->PeakRight(), source->FrameCount()});
    };
    in->SetActive(true);
    ASSERT_TRUE(WaitForBuffers(3));
    const std::size_t silent = meters.size();  // captured before anything played

    // 1.5 s of a 1 kHz tone at half of full scale (-6 dB) on both channels.
    constexpr double kAmplitude = 0.5;
    std::vector<std::int16_t> tone(2 * 66150);
    for (std::size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] =
            static_cast<std::int16_t>(std::lround(kAmplitude * 32767 * std::sin(2 * std::numbers::pi * 1000 * i / 44100.0)));
    WAVEFORMATEX format = Pcm16Format(44100, 2);
    HWAVEOUT outHandle = nullptr;
    ASSERT_EQ(waveOutOpen(&outHandle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    TWaveOutHandle out(outHandle);
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(tone.data());
    header.dwBufferLength = static_cast<DWORD>(tone.size() * 2);
    ASSERT_EQ(waveOutPrepareHeader(out.Get(), &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out.Get(), &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_TRUE(PumpUntil([&] { return (header.dwFlags & WHDR_DONE) != 0; }, 15000)) << "the tone did not play";
    const std::size_t played = recorded.size();
    EXPECT_TRUE(WaitForBuffers(played + 4));
    waveOutUnprepareHeader(out.Get(), &header, sizeof header);
    out.Reset();
    in->SetActive(false);

    ASSERT_EQ(meters.size(), recorded.size());
    for (std::size_t i = 0; i < silent; ++i) {
        EXPECT_LT(meters[i].left, 100) << "buffer " << i;
        EXPECT_LT(meters[i].right, 100) << "buffer " << i;
    }
    const double expected = kAmplitude * 32767;
    const double low = expected * std::pow(10.0, -1 / 20.0), high = expected * std::pow(10.0, 1 / 20.0);
    std::int16_t peakLeft = 0, peakRight = 0;
    for (const Meter& m : meters) {
        peakLeft = std::max(peakLeft, m.left);
        peakRight = std::max(peakRight, m.right);
    }
    EXPECT_GE(peakLeft, low);
    EXPECT_LE(peakLeft, high);
    EXPECT_GE(peakRight, low);
    EXPECT_LE(peakRight, high);
    // A full meter buffer at the tone's level: more than one buffer of it.
    const auto loud = std::count_if(meters.begin(), meters.end(), [&](const Meter& m) { return m.left >= low; });
    EXPECT_GE(loud, 8) << "1.5 s of tone is about twelve buffers";
    // One 125 ms buffer at 48000 Hz each, less the converter's tail.
    for (const Meter& m : meters) {
        EXPECT_LE(m.frames, 6000);
        EXPECT_GE(m.frames, 6000 - 16);
    }
    EXPECT_TRUE(errors.empty());
}

// ---------------------------------------------------------------------------
// Without a sound server
// ---------------------------------------------------------------------------

// Runs only in the child that NoSoundServerIsAClearError starts, whose
// environment points at a sound server that does not exist.
TEST(NoSoundServer, DISABLED_ChildOpeningRaisesAndLeavesNothingOpen) {
    Application->Initialize();
    ASSERT_EQ(waveInGetNumDevs(), 0u) << "the child has a wave-in device after all";
    TComponent root(nullptr);
    auto* in = new TdeAudioIn(&root);
    SetDesignFormat(*in->Format());
    std::wstring message;
    try {
        in->SetActive(true);
    } catch (const EACMAudioInError& e) {
        message = e.Message();
    }
    EXPECT_EQ(message.rfind(L"Error opening audio device for input.\r\n", 0), 0u) << testsupport::Narrow(message);
    EXPECT_GT(message.size(), std::wstring(L"Error opening audio device for input.\r\n").size());
    EXPECT_FALSE(in->Active());
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 0);
    EXPECT_EQ(in->PoolBlockCount(), 0);
    // A design with AutoOpen: the loading fails with the open error.
    TComponent form(nullptr);
    EXPECT_THROW(
        {
            TLoadingBracket loading(&form);
            auto* designed = new TdeAudioIn(&form);
            SetDesignFormat(*designed->Format());
            loading.Finish();
        },
        EACMAudioInError);
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 0);
}

TEST(NoSoundServer, OpeningIsAClearErrorAndNothingHangs) {
    if (!testsupport::UnderWine()) GTEST_SKIP() << "runs only under Wine";
    EXPECT_TRUE(testsupport::RunWithoutSoundServer("NoSoundServer.DISABLED_ChildOpeningRaisesAndLeavesNothingOpen"))
        << "the child failed, or hung and was stopped";
}

}  // namespace
