// The ten editions the program runs as. The edition file "lame.dll" beside
// the program (INI text, section "SYSTEM", keys "Name" and "Version") names
// the edition; the title picks the window icon, the web addresses and
// whether the companion-tool commands show. The comparison is exact
// (case-sensitive); a title of no edition changes nothing.
#pragma once

#include <string>

struct TEdition {
    std::wstring Title;
    std::wstring Icon;           // group icon resource of the program
    bool CompanionTools = false;  // the five companion-tool commands show
    std::wstring HomePageUrl;    // ends with "/"
    std::wstring SupportUrl;
    std::wstring CompanyHomeUrl;  // the home page
};

// The edition of that title, or nullptr.
const TEdition* FindEdition(const std::wstring& title);

// The edition file's name and its two values (empty when the file or the
// key is missing).
inline constexpr const wchar_t* EditionFileName = L"lame.dll";
std::wstring EditionFilePath();
std::wstring ReadEditionValue(const std::wstring& key);
