// The texts the Load Audio CD dialog makes of what comes from outside: the
// names of a disc's ".cda" files and the match lines of a CD-database
// reply. Pure functions of their text (no Win32), so that they are fuzzed
// natively; any text gives a result, at worst an empty piece.
#pragma once

#include <string>

// The last two characters of a ".cda" file name before its extension (fewer
// when the name is shorter): what a track's caption shows after "Track - ".
std::wstring CdTrackSuffix(const std::wstring& fileName);
// The track number those characters hold (1 to 99), or 0 when they are not
// one.
int CdTrackNumber(const std::wstring& fileName);
// A match line "category discid title" as "title - category": the category
// ends at the first blank (at the last character without one), the disc id
// is the 8 characters after it, the title starts one character later. A
// short line gives an empty title or category.
std::wstring MatchLineText(const std::wstring& line);
