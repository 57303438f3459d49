// ACM conversion and the codec registry through Wine's ACM: its PCM
// converter (which changes the rate of 16-bit stereo in one step) and its
// IMA ADPCM codec. Other drivers may or may not open there and are not
// relied on.
#include "audioops/deacm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <set>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using testsupport::MessageOf;
using testsupport::Narrow;

// The derived fields come from the same three arguments, so the record always agrees with itself:
// 44100 Hz, 2 channels and 16 bits give a block of 2 * 16 / 8 = 4 bytes and 176400 bytes per
// second. The defaults go in first so that the values set here are the ones that stay.
void SetPcm(TdeWaveFormat& format, int rate, int channels = 2, int bits = 16) {
    format.SetDefaults();
    format.SetChannels(static_cast<std::uint16_t>(channels));
    format.SetSamplesPerSec(static_cast<std::uint32_t>(rate));
    format.SetBitsPerSample(static_cast<std::uint16_t>(bits));
    format.SetBlockAlign(static_cast<std::uint16_t>(channels * bits / 8));
    format.SetAvgBytesPerSec(static_cast<std::uint32_t>(rate * channels * bits / 8));
}

// Stereo frames of a sine of freq Hz at amplitude (of full scale) on both
// channels, starting at frame first.
std::vector<std::int16_t> StereoTone(int frames, int rate, double freq, double amplitude, long first = 0) {
    std::vector<std::int16_t> samples(2 * static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // The phase follows the absolute frame number, so consecutive calls that advance first by
        // frames join without a jump. A jump would add false zero crossings and spoil the measured
        // frequency. An amplitude up to 1 keeps the result within 16 bits.
        const double v = amplitude * 32767 * std::sin(2 * std::numbers::pi * freq * double(first + i) / rate);
        samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(std::lround(v));
    }
    return samples;
}

// The frequency of the left channel's tone from its upward zero crossings,
// between the first and the last one.
double ToneFrequency(const std::vector<std::int16_t>& stereo, int rate) {
    // -1 marks that no crossing has been seen yet, since frame numbers are never negative.
    long first = -1, last = -1, crossings = 0;
    for (std::size_t i = 1; i < stereo.size() / 2; ++i)
        if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) {
            if (first < 0) first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++crossings;
        }
    // One crossing bounds no period, and last - first would then be zero in the division below.
    if (crossings < 2) return 0;
    // n crossings enclose n - 1 periods: crossings at frames 48, 96 and 144 at 48000 Hz give 2 *
    // 48000 / 96 = 1000 Hz.
    return double(crossings - 1) * rate / double(last - first);
}

// Collects what a converter pushes to its observers.
struct Collected {
    std::vector<std::uint8_t> bytes;
    int buffers = 0;
    void Attach(TdeAudioConvertor& convertor) {
        // The handler captures this, so the object has to stay alive and in place for as long as
        // the convertor may deliver output. The data is copied at once, and successive buffers are
        // appended into one continuous stream.
        convertor.OnAudioConverted = [this](TObject*, const void* data, std::int32_t size, bool&) {
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
            ++buffers;
        };
    }
    std::vector<std::int16_t> Samples() const {
        // An odd trailing byte would be dropped, as the size is rounded down to whole 16-bit
        // samples.
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
};

TEST(Conversion, Pcm44100To48000IsOneStageAndKeepsTheToneAndTheLength) {
    TdeAudioConvertor convertor(nullptr);
    SetPcm(*convertor.FormatIn(), 44100);
    SetPcm(*convertor.FormatOut(), 48000);
    convertor.Open();
    // Wine's PCM converter changes the rate of 16-bit stereo by itself.
    ASSERT_EQ(convertor.StageCount(), 1);
    Collected out;
    out.Attach(convertor);
    // Each buffer is 0.1 s, or 100 whole periods of the tone, and the 40 of them make 4 s.
    constexpr int kBuffers = 40, kFrames = 4410;
    for (int b = 0; b < kBuffers; ++b) {
        const auto tone = StereoTone(kFrames, 44100, 1000, 0.5, long(b) * kFrames);
        // The size is given in bytes: 4410 stereo frames of 4 bytes are 17640.
        convertor.Convert(tone.data(), kFrames * 4);
        ASSERT_EQ(out.buffers, b + 1) << "every buffer gives output";
    }
    const std::vector<std::int16_t> samples = out.Samples();
    // 176400 input frames become 192000. Starting with a double keeps the product with 48000,
    // about 8.5 billion, out of int range trouble.
    const double expected = double(kBuffers) * kFrames * 48000 / 44100;
    // Only the converter's tail (frames it keeps for the next buffer) is
    // missing: the length follows the rate ratio over all the buffers.
    EXPECT_NEAR(samples.size() / 2.0, expected, 64);
    EXPECT_NEAR(ToneFrequency(samples, 48000), 1000, 2);
    // The maximum runs over both channels, which carry the same tone. It may differ by 5 percent,
    // about 819, from the half-scale 16383.5.
    const auto peak = *std::max_element(samples.begin(), samples.end());
    EXPECT_NEAR(peak, 0.5 * 32767, 0.5 * 32767 * 0.05);
    convertor.Close();
    EXPECT_EQ(convertor.StageCount(), 0);
}

// 2 s of a 1 kHz tone coded as IMA ADPCM at 44100 Hz by Wine's codec.
std::vector<std::uint8_t> ImaAdpcmTone(TdeWaveFormat& ima) {
    TdeWaveFormat pcm;
    SetPcm(pcm, 44100);
    // ACM_FORMATSUGGESTF_WFORMATTAG restricts the suggestion to the tag already present in the
    // destination, so the tag has to be set before the call.
    ima.SetFormatTag(WAVE_FORMAT_IMA_ADPCM);
    // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
    // value.
    EXPECT_EQ(acmFormatSuggest(nullptr, reinterpret_cast<LPWAVEFORMATEX>(pcm.WaveFormatEx()),
                               reinterpret_cast<LPWAVEFORMATEX>(ima.WaveFormatEx()), TdeWaveFormat::kBufferSize,
                               ACM_FORMATSUGGESTF_WFORMATTAG),
              MMSYSERR_NOERROR);
    TdeAudioConvertor encoder(nullptr);
    encoder.SetFormatIn(&pcm);
    encoder.SetFormatOut(&ima);
    Collected coded;
    coded.Attach(encoder);
    encoder.Open();
    // Ten buffers of 0.2 s each; the running start frame keeps the tone continuous across them.
    constexpr int kFrames = 8820;
    for (int b = 0; b < 10; ++b) {
        const auto tone = StereoTone(kFrames, 44100, 1000, 0.5, long(b) * kFrames);
        encoder.Convert(tone.data(), kFrames * 4);
    }
    return coded.bytes;
}

// One stage decodes to PCM at the source rate and a second changes the rate, so the chain has one
// more format than it has stages: index 0 is the input, 1 the link between the stages, 2 the
// output.
TEST(Conversion, ImaAdpcmTo48000GoesThroughTheSuggestedPcmFormat) {
    TdeWaveFormat ima;
    const std::vector<std::uint8_t> coded = ImaAdpcmTone(ima);
    ASSERT_EQ(ima.SamplesPerSec(), 44100u);
    ASSERT_GT(ima.BlockAlign(), 0);
    ASSERT_GT(coded.size(), 10u * ima.BlockAlign());

    TdeAudioConvertor decoder(nullptr);
    decoder.SetFormatIn(&ima);
    SetPcm(*decoder.FormatOut(), 48000);
    decoder.Open();
    ASSERT_EQ(decoder.StageCount(), 2);
    ASSERT_EQ(decoder.FormatCount(), 3);
    const TdeWaveFormat& middle = decoder.ChainFormat(1);
    EXPECT_EQ(middle.FormatTag(), WAVE_FORMAT_PCM);
    EXPECT_EQ(middle.Channels(), 2);
    EXPECT_EQ(middle.SamplesPerSec(), 44100u);
    EXPECT_EQ(middle.BitsPerSample(), 16);
    EXPECT_TRUE(decoder.ChainFormat(0).SameFormat(&ima));
    EXPECT_TRUE(decoder.ChainFormat(2).SameFormat(decoder.FormatOut()));

    Collected out;
    out.Attach(decoder);
    // Pieces of four whole blocks keep coded blocks from being split between calls. A remainder
    // shorter than a piece is not fed at all.
    const std::size_t piece = 4u * ima.BlockAlign();
    for (std::size_t at = 0; at + piece <= coded.size(); at += piece)
        decoder.Convert(coded.data() + at, static_cast<std::int32_t>(piece));
    const std::vector<std::int16_t> samples = out.Samples();
    // Counts only the blocks that were fed: 43 coded blocks make 10 pieces and so 40 blocks, and
    // the expected length must leave out the other 3.
    const std::size_t blocks = coded.size() / piece * 4;
    // In an IMA ADPCM format the samples per block follow the 18-byte header as a little-endian
    // word: bytes 0xF9 and 0x03 give 0x03F9 = 1017 frames per channel.
    const std::size_t samplesPerBlock = ima.WaveFormatEx()[18] | ima.WaveFormatEx()[19] << 8;
    EXPECT_NEAR(samples.size() / 2.0, double(blocks * samplesPerBlock) * 48000 / 44100, 64);
    EXPECT_NEAR(ToneFrequency(samples, 48000), 1000, 2);
}

TEST(Conversion, APairWithoutAChainIsNotPossibleAndLeavesNothingOpen) {
    TdeAudioConvertor convertor(nullptr);
    SetPcm(*convertor.FormatIn(), 44100);
    SetPcm(*convertor.FormatOut(), 48000);
    convertor.FormatOut()->SetFormatTag(0x9999);  // a tag no driver knows
    EXPECT_EQ(MessageOf<EACMConversionError>([&] { convertor.Open(); }), L"Conversion not possible.");
    EXPECT_FALSE(convertor.Active());
    // Now both ends carry the unknown tag, and matching tags do not make a conversion possible
    // either. Getting this same message also shows that the failed first attempt did not leave the
    // convertor active.
    EXPECT_EQ(MessageOf<EACMConversionError>([&] { convertor.FormatIn()->SetFormatTag(0x9999), convertor.Open(); }),
              L"Conversion not possible.");
}

// Walks one convertor through inactive, active and inactive again. A refused call must leave the
// state as it was, since each later step depends on it.
TEST(Conversion, ActiveAndInactiveStatesRefuseTheWrongCalls) {
    TdeAudioConvertor convertor(nullptr);
    SetPcm(*convertor.FormatIn(), 44100);
    SetPcm(*convertor.FormatOut(), 48000);
    const std::int16_t frame[2] = {};
    EXPECT_EQ(MessageOf<EACMConversionError>([&] { convertor.Convert(frame, 4); }),
              L"Cannot perform this action while not active.");
    EXPECT_EQ(MessageOf<EACMConversionError>([&] { convertor.Close(); }),
              L"Cannot perform this action while not active.");
    convertor.SetActive(true);
    EXPECT_EQ(MessageOf<EACMConversionError>([&] { convertor.Open(); }), L"Cannot perform this action while active.");
    EXPECT_EQ(MessageOf<EACMConversionError>([&] { convertor.SetRequestRealTime(true); }),
              L"Cannot perform this action while active.");
    // With the convertor active its stage is open too, and the stage refuses a second opening
    // itself, with EACMError as the type asked for here.
    EXPECT_EQ(MessageOf<EACMError>([&] { convertor.Stage(0).Open(false); }),
              L"Cannot perform this action while active.");
    convertor.SetActive(false);
    // The same setter that was refused above is accepted once the convertor is inactive.
    convertor.SetRequestRealTime(true);
    EXPECT_TRUE(convertor.RequestRealTime());
}

TEST(Conversion, AStagesInputIsFixedAtThreeTimesItsFirstBuffer) {
    TdeAudioConvertor convertor(nullptr);
    SetPcm(*convertor.FormatIn(), 44100);
    SetPcm(*convertor.FormatOut(), 48000);
    convertor.Open();
    // 3000 stereo frames are 12000 bytes, which is exactly the capacity expected after a first
    // buffer of 4000 bytes.
    std::vector<std::int16_t> silence(2 * 3000);
    convertor.Convert(silence.data(), 1000 * 4);
    TMiniConvertor& stage = convertor.Stage(0);
    EXPECT_EQ(stage.InputCapacity(), 3u * 4000);
    // Up to the capacity, with the kept tail, goes; beyond it does not.
    const std::size_t room = stage.InputCapacity() - stage.InputLength();
    // Rounds down to whole 4-byte frames: room for 11990 bytes would send 11988.
    convertor.Convert(silence.data(), static_cast<std::int32_t>(room / 4 * 4));
    EXPECT_EQ(MessageOf<EACMConversionError>(
                  [&] { convertor.Convert(silence.data(), static_cast<std::int32_t>(stage.InputCapacity()) + 4); }),
              L"Audio is too large to fit into conversion buffer");
    // The refused buffer must not have enlarged the input.
    EXPECT_EQ(stage.InputCapacity(), 3u * 4000);
}

TEST(Conversion, BeforeTheFirstConversionTheInputGrowsByDoubling) {
    // IMA ADPCM converts only whole blocks: smaller pieces wait in the input.
    TdeWaveFormat ima;
    const std::vector<std::uint8_t> coded = ImaAdpcmTone(ima);
    const std::size_t block = ima.BlockAlign();
    ASSERT_GE(coded.size(), 4 * block);
    TdeAudioConvertor decoder(nullptr);
    decoder.SetFormatIn(&ima);
    SetPcm(*decoder.FormatOut(), 44100);
    decoder.Open();
    ASSERT_EQ(decoder.StageCount(), 1);
    TMiniConvertor& stage = decoder.Stage(0);
    Collected out;
    out.Attach(decoder);
    // Four pieces make up one block, so the first three calls can only accumulate and the fourth
    // completes the block.
    const std::size_t piece = block / 4;
    // Each entry holds the input capacity and the total number of output buffers after that step.
    // With a block of 2048 bytes a piece is 512: the first gives 1024, the second fills it, the
    // third needs 1536 and doubles that to 3072, and the fourth completes 2048 and fixes the input
    // at 6144.
    const std::pair<std::size_t, int> steps[] = {
        {2 * piece, 0},      // room for twice the first piece
        {2 * piece, 0},      // two pieces fit
        {2 * 3 * piece, 0},  // the third doubles what is there with it
        {3 * 4 * piece, 1},  // a whole block: converted, the input fixed at three times it
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        decoder.Convert(coded.data() + i * piece, static_cast<std::int32_t>(piece));
        EXPECT_EQ(stage.InputCapacity(), steps[i].first);
        EXPECT_EQ(out.buffers, steps[i].second);
    }
    EXPECT_EQ(stage.InputLength(), 0u) << "the block was taken whole";
    EXPECT_NE(decoder.OutputData(), nullptr);
}

// The calling thread's floating-point control state: the x87 control word
// and the SSE control register without its exception flags.
struct FloatingPointControl {
    std::uint16_t x87 = 0;
    std::uint32_t mxcsr = 0;
    static FloatingPointControl Now() {
        FloatingPointControl c;
        asm volatile("fnstcw %0" : "=m"(c.x87));
        asm volatile("stmxcsr %0" : "=m"(c.mxcsr));
        // The low six bits are sticky exception flags that ordinary arithmetic sets, so leaving
        // them in would make equal control states compare as different.
        c.mxcsr &= ~0x3Fu;
        return c;
    }
    void Load() const {
        // Clears pending x87 exceptions first. Otherwise a loaded control word that unmasks one of
        // them would raise it at a following floating-point instruction.
        asm volatile("fnclex");
        asm volatile("fldcw %0" : : "m"(x87));
        asm volatile("ldmxcsr %0" : : "m"(mxcsr));
    }
    bool operator==(const FloatingPointControl&) const = default;
};

TEST(Conversion, TheCallersFloatingPointControlStateComesBackAfterAMaskedConversion) {
    TdeAudioConvertor convertor(nullptr);
    SetPcm(*convertor.FormatIn(), 44100);
    SetPcm(*convertor.FormatOut(), 48000);
    convertor.Open();
    // The tone is computed before the unusual state is loaded, so its sine and rounding run under
    // the normal one.
    const auto tone = StereoTone(4410, 44100, 1000, 0.5);
    const FloatingPointControl saved = FloatingPointControl::Now();
    // Rounding toward zero in both units, and division by zero unmasked in
    // SSE (not a state the converter would set by itself).
    FloatingPointControl own = saved;
    // Both rounding bits set select truncation: a control word of 0x037F becomes 0x0F7F.
    own.x87 = static_cast<std::uint16_t>((own.x87 & ~0x0C00) | 0x0C00);
    // The SSE rounding field is 0x6000 and the division-by-zero mask 0x0200, so 0x1F80 becomes
    // 0x7D80.
    own.mxcsr = (own.mxcsr & ~0x6000u & ~0x0200u) | 0x6000u;
    // The state has to survive the conversion with the flag set and with it cleared.
    for (bool masked : {true, false}) {
        SCOPED_TRACE(masked);
        convertor.SetSet8087FPUFlag(masked);
        own.Load();
        convertor.Convert(tone.data(), 4410 * 4);
        // The state is captured right after the conversion and the saved one restored before any
        // check, so that the test framework's own code neither alters the captured value nor runs
        // with the changed rounding and unmasked exception.
        const FloatingPointControl after = FloatingPointControl::Now();
        saved.Load();
        EXPECT_EQ(after.x87, own.x87);
        EXPECT_EQ(after.mxcsr, own.mxcsr);
        EXPECT_NE(convertor.OutputData(), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Codec registry
// ---------------------------------------------------------------------------

BOOL CALLBACK CollectDriverId(HACMDRIVERID driver, DWORD_PTR instance, DWORD) {
    reinterpret_cast<std::vector<HACMDRIVERID>*>(instance)->push_back(driver);
    return TRUE;
}

BOOL CALLBACK CountFormat(HACMDRIVERID, LPACMFORMATDETAILSW, DWORD_PTR instance, DWORD) {
    ++*reinterpret_cast<int*>(instance);
    return TRUE;
}

// Whether the driver opens and lists at least one format, asked directly.
bool DriverOpens(HACMDRIVERID id) {
    HACMDRIVER driver = nullptr;
    // No handle exists when opening fails, so this early return has nothing to close. Past this
    // point every path reaches acmDriverClose.
    if (acmDriverOpen(&driver, id, 0) != MMSYSERR_NOERROR) return false;
    DWORD maxSize = 0;
    int formats = 0;
    bool ok = acmMetrics(reinterpret_cast<HACMOBJ>(driver), ACM_METRIC_MAX_SIZE_FORMAT, &maxSize) == 0;
    if (ok) {
        // The record has at least the 18 bytes of a WAVEFORMATEX, so the header fits and the
        // subtraction for cbSize below cannot wrap.
        std::vector<std::uint8_t> record(std::max<DWORD>(maxSize, 18));
        ACMFORMATDETAILSW details{};
        details.cbStruct = sizeof details;
        details.pwfx = reinterpret_cast<LPWAVEFORMATEX>(record.data());
        // cbSize counts only the bytes after the header: a 50-byte record leaves 32.
        details.pwfx->cbSize = static_cast<WORD>(record.size() - 18);
        details.cbwfx = static_cast<DWORD>(record.size());
        ok = acmFormatEnumW(driver, &details, &CountFormat, reinterpret_cast<DWORD_PTR>(&formats), 0) == 0;
    }
    acmDriverClose(driver, 0);
    return ok;
}

TEST(CodecRegistry, ListsTheDriversThatOpenWithTheirNamesSupportAndFormats) {
    EnumerateCodecs();
    ASSERT_GT(CodecCount(), 0);
    std::set<std::wstring> names;
    std::set<HACMDRIVERID> listed;
    for (int i = 0; i < CodecCount(); ++i) {
        const TdeCodec& codec = *Codecs(i);
        SCOPED_TRACE(Narrow(codec.ShortName()));
        names.insert(codec.ShortName());
        // The driver ids are kept for the comparison with the system's own list at the end of the
        // test.
        listed.insert(codec.Driver());
        EXPECT_FALSE(codec.ShortName().empty());
        EXPECT_FALSE(codec.LongName().empty());
        EXPECT_GE(codec.MaxFormatSize(), 18u);
        EXPECT_EQ(codec.MaxExtraSize(), codec.MaxFormatSize() - 18);
        ASSERT_FALSE(codec.Formats().empty());
        for (const TdeCodecFormat& format : codec.Formats()) {
            EXPECT_FALSE(format.name.empty());
            // Every format record has the driver's maximum size, whatever its own format needs, so
            // the fixed byte offsets read further down stay within it.
            EXPECT_EQ(format.format.size(), codec.MaxFormatSize());
        }
        // Both sides are reduced to bool, because the registry's flag and the ACM flag need not
        // have the same bit value.
        EXPECT_EQ((codec.Support() & csCodec) != 0,
                  (codec.Details().fdwSupport & ACMDRIVERDETAILS_SUPPORTF_CODEC) != 0);
        EXPECT_EQ((codec.Support() & csConverter) != 0,
                  (codec.Details().fdwSupport & ACMDRIVERDETAILS_SUPPORTF_CONVERTER) != 0);
        EXPECT_EQ(codec.Support() & csDisabled, 0u) << "only enabled drivers are listed";
    }
    // Wine's PCM converter and IMA ADPCM codec, by their UTF-16 short names.
    ASSERT_TRUE(names.count(L"MS-PCM"));
    ASSERT_TRUE(names.count(L"Microsoft IMA ADPCM"));
    for (int i = 0; i < CodecCount(); ++i) {
        const TdeCodec& codec = *Codecs(i);
        if (codec.ShortName() == L"MS-PCM") {
            EXPECT_TRUE(codec.Support() & csConverter);
            const auto& first = codec.Formats().front();
            // The format tag is the first little-endian word of the record.
            EXPECT_EQ(first.format[0] | first.format[1] << 8, WAVE_FORMAT_PCM);
        }
        if (codec.ShortName() == L"Microsoft IMA ADPCM") {
            EXPECT_TRUE(codec.Support() & csCodec);
            const bool coded = std::any_of(codec.Formats().begin(), codec.Formats().end(), [](const auto& f) {
                // Bytes 16 and 17 are cbSize, which is 2 for IMA ADPCM: the samples-per-block
                // word.
                return (f.format[0] | f.format[1] << 8) == WAVE_FORMAT_IMA_ADPCM && (f.format[16] | f.format[17] << 8) == 2;
            });
            EXPECT_TRUE(coded) << "its coded formats with their two extra bytes";
        }
    }
    // Every driver the system lists that opens is there; one that does not
    // open (whichever it is) is left out.
    std::vector<HACMDRIVERID> all;
    ASSERT_EQ(acmDriverEnum(&CollectDriverId, reinterpret_cast<DWORD_PTR>(&all), 0), MMSYSERR_NOERROR);
    // Comparing the two bools checks both directions: a driver that opens must be listed, and one
    // that does not must be absent.
    for (HACMDRIVERID id : all) EXPECT_EQ(listed.count(id) == 1, DriverOpens(id));
}

TEST(CodecRegistry, ClearCodecsFreesThemAndTheNextUseListsThemAgain) {
    // No explicit enumeration comes first: asking for the count is enough to build the list.
    const int count = CodecCount();
    ASSERT_GT(count, 0);
    EXPECT_EQ(TdeCodec::InstanceCount(), count);
    // This destroys the codec objects, so no pointer or reference obtained from Codecs may be used
    // after it.
    ClearCodecs();
    EXPECT_EQ(TdeCodec::InstanceCount(), 0);
    // The count query itself fills the list again, which is why the instance count is back to the
    // same number on the next line.
    EXPECT_EQ(CodecCount(), count);
    EXPECT_EQ(TdeCodec::InstanceCount(), count);
    ClearCodecs();
    EXPECT_EQ(TdeCodec::InstanceCount(), 0);
}

}  // namespace
