// The fixture CD drives of the CD test prefix: what each drive's disc
// answers (made by make_cd_fixtures.py together with the drive's folder),
// and fixture discs that answer with it in the test's own process.
#pragma once

#include "platform/controls/testseams.h"
#include "platform/rtl/bufferpool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TCdFixtureTrack {
    int Number = 0;
    std::uint32_t Start = 0;   // absolute sector (0:02:00 is 150)
    std::uint32_t Length = 0;  // sectors
    bool Audio = false;
    double Frequency = 0;      // the tone of an audio track
};

struct TCdFixtureDiscData {
    char Letter = 0;
    std::string Label;
    std::vector<std::uint8_t> Inquiry;
    std::uint8_t PortNumber = 0, TargetId = 0, Lun = 0;
    std::vector<std::uint8_t> RawToc;  // empty: no disc in the drive
    std::vector<TCdFixtureTrack> Tracks;
};

// Every fixture drive, in letter order.
const std::vector<TCdFixtureDiscData>& CdFixtureDiscs();
// The fixture drive of letter, or nullptr.
const TCdFixtureDiscData* CdFixtureDisc(char letter);

// The 2352 bytes of the audio sector at logical block address sector (16-bit
// stereo at 44.1 kHz): the tone of the track it lies in, silence elsewhere.
void CdFixtureAudioSector(const TCdFixtureDiscData& disc, std::uint32_t sector, std::uint8_t* bytes);

// The samples of audio track number of letter's disc as the editor holds
// them: both channels of each frame, 16 bits scaled by 1/32768. Empty when
// the disc has no such track.
FloatArray CdFixtureTrackSamples(char letter, int number);

// A fixture disc answering as the drive's disc does (an empty drive as a
// drive without a disc).
std::unique_ptr<TFixtureDisc> InstallCdFixture(const TCdFixtureDiscData& disc);
std::vector<std::unique_ptr<TFixtureDisc>> InstallCdFixtures();
