/*
 * Computes the fixture discs' audio from their track tables instead of storing it, and hands it to
 * fixture discs through a callback. CdFixtureAudioSector is the one generator: an installed disc
 * calls it for each sector asked for, and CdFixtureTrackSamples decodes its bytes, so the expected
 * samples match what the disc delivers.
 */
#include "tests/support/cdfixtures.h"


#include <cmath>
#include <numbers>

const TCdFixtureDiscData* CdFixtureDisc(char letter) {
    for (const TCdFixtureDiscData& disc : CdFixtureDiscs())
        if (disc.Letter == letter) return &disc;
    return nullptr;
}

void CdFixtureAudioSector(const TCdFixtureDiscData& disc, std::uint32_t sector, std::uint8_t* bytes) {
    constexpr int framesPerSector = 588;
    // Puts sector on the scale of Start: logical sector 0 is absolute 150. CdFixtureTrackSamples
    // subtracts the same 150.
    const std::uint32_t absolute = sector + 150;
    const TCdFixtureTrack* track = nullptr;
    for (const TCdFixtureTrack& t : disc.Tracks)
        if (t.Audio && absolute >= t.Start && absolute < t.Start + t.Length) track = &t;
    for (int i = 0; i < framesPerSector; ++i) {
        std::int16_t value = 0;
        if (track != nullptr) {
            // Counts frames from the track's start, so the tone keeps its phase across sectors:
            // the second sector begins at n = 588.
            const double n = static_cast<double>(absolute - track->Start) * framesPerSector + i;
            value = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(2 * std::numbers::pi * track->Frequency * n / 44100.0)));
        }
        const auto u = static_cast<std::uint16_t>(value);
        for (int channel = 0; channel < 2; ++channel) {
            bytes[i * 4 + channel * 2] = static_cast<std::uint8_t>(u & 0xFF);
            bytes[i * 4 + channel * 2 + 1] = static_cast<std::uint8_t>(u >> 8);
        }
    }
}

FloatArray CdFixtureTrackSamples(char letter, int number) {
    FloatArray samples;
    const TCdFixtureDiscData* disc = CdFixtureDisc(letter);
    if (!disc) return samples;
    std::vector<std::uint8_t> sector(2352);
    for (const TCdFixtureTrack& track : disc->Tracks) {
        if (track.Number != number || !track.Audio) continue;
        for (std::uint32_t s = 0; s < track.Length; ++s) {
            CdFixtureAudioSector(*disc, track.Start - 150 + s, sector.data());
            // The cast to 16 bits restores the sign: bytes C0 E0 make 0xE0C0, which is -8000, or
            // about -0.244.
            for (std::size_t i = 0; i < sector.size(); i += 2)
                samples.push_back(static_cast<std::int16_t>(sector[i] | sector[i + 1] << 8) / 32768.0f);
        }
    }
    return samples;
}

std::unique_ptr<TFixtureDisc> InstallCdFixture(const TCdFixtureDiscData& disc) {
    auto fixture = std::make_unique<TFixtureDisc>(disc.Letter);
    fixture->Inquiry = disc.Inquiry;
    fixture->PortNumber = disc.PortNumber;
    fixture->TargetId = disc.TargetId;
    fixture->Lun = disc.Lun;
    fixture->RawToc = disc.RawToc;
    if (!disc.RawToc.empty()) {
        // The callback keeps this pointer, not a copy, so disc must outlive the fixture; a
        // temporary would leave it dangling.
        const TCdFixtureDiscData* data = &disc;
        fixture->AudioSector = [data](std::uint32_t sector, std::uint8_t* bytes) {
            CdFixtureAudioSector(*data, sector, bytes);
        };
    }
    return fixture;
}

std::vector<std::unique_ptr<TFixtureDisc>> InstallCdFixtures() {
    std::vector<std::unique_ptr<TFixtureDisc>> fixtures;
    for (const TCdFixtureDiscData& disc : CdFixtureDiscs()) fixtures.push_back(InstallCdFixture(disc));
    return fixtures;
}
