// The CD-database client's record of one disc, and the arrays it hands to
// the entry parser. Needs no Win32 call, so that the entry parser can be
// fuzzed natively.
#pragma once

#include "cdnet/cdtypes.h"

#include <array>
#include <cstdint>
#include <string>

// One text per track, indexed by track number from 0.
constexpr int MaxCddbTracks = 100;
using TStringArray = std::array<std::wstring, MaxCddbTracks>;

// The lines of one received entry, in order; the first empty slot ends them.
constexpr int MaxEntryLines = 1024;
using TEntryArray = std::array<std::wstring, MaxEntryLines>;

struct TCDInfo {
    std::wstring DiscId, Artist, Title, Year, Genre, ExtendedData;
    TStringArray TrackTitles, TrackExtended;
    std::wstring Category;
    std::int32_t Revision = 0;
    TTocRecord TOC;
};
