// ACM conversion and the codec registry through Wine's ACM (its PCM
// converter and IMA ADPCM codec).
#include "audioops/deacm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using testsupport::MessageOf;
using testsupport::Narrow;

TEST(ConversionProbe, WhatWineDoes) {
    auto fmt = [](TdeWaveFormat& f, int tag, int ch, int rate, int block, int bits, int extra) {
        f.SetDefaults();
        f.SetFormatTag(tag);
        f.SetChannels(ch);
        f.SetSamplesPerSec(rate);
        f.SetAvgBytesPerSec(rate * block);
        f.SetBlockAlign(block);
        f.SetBitsPerSample(bits);
        f.SetExtraSize(extra);
    };
    struct P { int tag, ch, rate, block, bits, extra; };
    const std::pair<P, P> pairs[] = {
        {{1, 2, 44100, 4, 16, 0}, {1, 2, 48000, 4, 16, 0}},
        {{1, 2, 44100, 4, 16, 0}, {0x11, 2, 48000, 2048, 4, 2}},
        {{1, 2, 44100, 4, 16, 0}, {0x9999, 2, 48000, 4, 16, 0}},
        {{0x9999, 2, 44100, 4, 16, 0}, {1, 2, 48000, 4, 16, 0}},
        {{1, 2, 44100, 4, 16, 0}, {3, 2, 48000, 8, 32, 0}},
        {{3, 2, 44100, 8, 32, 0}, {1, 2, 48000, 4, 16, 0}},
        {{1, 2, 44100, 4, 16, 0}, {1, 2, 44100, 12, 48, 0}},
        {{1, 2, 44100, 4, 16, 0}, {1, 7, 44100, 14, 16, 0}},
        {{1, 2, 44100, 4, 16, 0}, {2, 2, 44100, 2048, 4, 32}},
    };
    for (auto& [a, b] : pairs) {
        TdeAudioConvertor c(nullptr);
        fmt(*c.FormatIn(), a.tag, a.ch, a.rate, a.block, a.bits, a.extra);
        fmt(*c.FormatOut(), b.tag, b.ch, b.rate, b.block, b.bits, b.extra);
        if (b.tag == 0x11) { c.FormatOut()->WaveFormatEx()[18] = 0xF9; c.FormatOut()->WaveFormatEx()[19] = 7; }
        try {
            c.Open();
            std::printf("%x->%x: stages %d\n", a.tag, b.tag, c.StageCount());
            for (int i = 0; i < c.FormatCount(); ++i)
                std::printf("   fmt %x %d %u %d\n", c.ChainFormat(i).FormatTag(), c.ChainFormat(i).Channels(),
                            c.ChainFormat(i).SamplesPerSec(), c.ChainFormat(i).BitsPerSample());
        } catch (const Exception& e) {
            std::printf("%x(%d)->%x(%d bits %d ch %d): %s\n", a.tag, a.rate, b.tag, b.rate, b.bits, b.ch, Narrow(e.Message()).c_str());
        }
    }
    std::printf("codecs %d\n", CodecCount());
    for (int i = 0; i < CodecCount(); ++i) {
        TdeCodec* k = Codecs(i);
        std::printf("  %s | %s | sup %x | formats %zu | max %lu\n", Narrow(k->ShortName()).c_str(),
                    Narrow(k->LongName()).c_str(), k->Support(), k->Formats().size(), k->MaxFormatSize());
        for (auto& f : k->Formats()) std::printf("     %s\n", Narrow(f.name).c_str());
    }
    // IMA suggested
    TdeWaveFormat pcm, ima;
    fmt(pcm, 1, 2, 44100, 4, 16, 0);
    ima.SetFormatTag(0x11);
    MMRESULT r = acmFormatSuggest(nullptr, (LPWAVEFORMATEX)pcm.WaveFormatEx(), (LPWAVEFORMATEX)ima.WaveFormatEx(), 512, ACM_FORMATSUGGESTF_WFORMATTAG);
    std::printf("suggest ima %u: tag %x ch %d rate %u block %d bits %d extra %d spb %d\n", r, ima.FormatTag(), ima.Channels(), ima.SamplesPerSec(), ima.BlockAlign(), ima.BitsPerSample(), ima.ExtraSize(), ima.WaveFormatEx()[18] | ima.WaveFormatEx()[19] << 8);
}

}  // namespace
