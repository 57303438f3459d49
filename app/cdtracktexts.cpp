/*
 * Cuts short pieces out of file names and match lines, checking lengths before each cut so that
 * short text never throws.
 */
#include "app/cdtracktexts.h"

std::wstring CdTrackSuffix(const std::wstring& fileName) {
    const std::size_t dot = fileName.rfind(L'.');
    const std::wstring name = dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
    return name.size() <= 2 ? name : name.substr(name.size() - 2);
}

int CdTrackNumber(const std::wstring& fileName) {
    const std::wstring suffix = CdTrackSuffix(fileName);
    if (suffix.empty()) return 0;
    int number = 0;
    for (wchar_t c : suffix) {
        // One non-digit voids the whole number: "Track07.cda" gives 7, but "Track7.cda" has the
        // suffix "k7" and gives 0.
        if (c < L'0' || c > L'9') return 0;
        number = number * 10 + (c - L'0');
    }
    return number;
}

std::wstring MatchLineText(const std::wstring& line) {
    // The 1-based position of the first blank, the length without one.
    const std::size_t blank = line.find(L' ');
    const std::size_t c = blank == std::wstring::npos ? line.size() : blank + 1;
    const std::wstring category = c == 0 ? std::wstring() : line.substr(0, c - 1);
    // For "rock 1234abcd Title" c is 5, so the title starts at index 14.
    const std::wstring title = c + 9 < line.size() ? line.substr(c + 9) : std::wstring();
    return title + L" - " + category;
}
