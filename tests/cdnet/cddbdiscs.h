// Tables of contents in the shapes of real discs, with what the generator
// (make_cddb_discs.py) computed for each from its frame offsets: the disc
// identifier, the query command and a database entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TRealDisc {
    const char* Name;
    std::vector<std::uint32_t> Offsets;  // absolute frames of the track starts
    std::vector<int> DataTracks;         // numbered from 1; the others are audio
    std::uint32_t LeadOut;               // absolute frame of the lead-out
    std::uint32_t DiscId;
    std::string Query;
    std::string Entry;  // the entry's text, CR LF or LF line ends
};

const std::vector<TRealDisc>& RealDiscs();
