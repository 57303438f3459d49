// Path texts. Nothing here touches the disk.
#include "platform/rtl/fileutils.h"

namespace {

// Splits and joins paths purely as text, cutting at the last separator, drive colon or extension
// dot. Positions from LastDelimiter are 1-based, with 0 for no match, so direct indexing subtracts
// 1. The functions share only the constant delimiter sets, and each returns a new string.
constexpr std::wstring_view kDelimiters = L"\\/:";
constexpr std::wstring_view kExtDelimiters = L".\\/:";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring ExtractFilePath(std::wstring_view fileName) {
    return Copy(fileName, 1, LastDelimiter(kDelimiters, fileName));
}

std::wstring ExtractFileDir(std::wstring_view fileName) {
    std::ptrdiff_t i = LastDelimiter(kDelimiters, fileName);
    // The separator goes only if no delimiter precedes it: "C:\a\b.txt" takes i from 5 to 4, while
    // the colon in "C:\b.txt" keeps i at 3.
    if (i > 1 && IsSeparator(fileName[static_cast<std::size_t>(i - 1)]) &&
        !IsDelimiter(kDelimiters, fileName, i - 1))
        --i;
    return Copy(fileName, 1, i);
}

std::wstring ExtractFileName(std::wstring_view fileName) {
    return Copy(fileName, LastDelimiter(kDelimiters, fileName) + 1, static_cast<std::ptrdiff_t>(fileName.size()));
}

std::wstring ExtractFileExt(std::wstring_view fileName) {
    // Folder delimiters are searched too, so the dot in "C:\a.b\c" is not mistaken for an
    // extension.
    std::ptrdiff_t i = LastDelimiter(kExtDelimiters, fileName);
    if (i > 0 && fileName[static_cast<std::size_t>(i - 1)] == L'.')
        return Copy(fileName, i, static_cast<std::ptrdiff_t>(fileName.size()));
    return {};
}

std::wstring ExtractFileDrive(std::wstring_view fileName) {
    if (fileName.size() >= 2 && fileName[1] == L':') return std::wstring(fileName.substr(0, 2));
    if (fileName.size() >= 2 && IsSeparator(fileName[0]) && IsSeparator(fileName[1])) {
        // \\server\share: up to the separator after the share name.
        std::size_t server = fileName.find_first_of(L"\\/", 2);
        if (server == std::wstring_view::npos) return std::wstring(fileName);
        std::size_t share = fileName.find_first_of(L"\\/", server + 1);
        // With nothing after the share name, share is npos and substr takes the whole text.
        return std::wstring(fileName.substr(0, share));
    }
    return {};
}

std::wstring ChangeFileExt(std::wstring_view fileName, std::wstring_view extension) {
    std::ptrdiff_t i = LastDelimiter(kExtDelimiters, fileName);
    // Without an extension, i moves one past the end so that i - 1 below keeps the whole name.
    if (i == 0 || fileName[static_cast<std::size_t>(i - 1)] != L'.') i = static_cast<std::ptrdiff_t>(fileName.size()) + 1;
    return Copy(fileName, 1, i - 1) + std::wstring(extension);
}

std::wstring IncludeTrailingBackslash(std::wstring_view path) {
    std::wstring out(path);
    if (out.empty() || !IsSeparator(out.back())) out += L'\\';
    return out;
}

std::wstring ExcludeTrailingBackslash(std::wstring_view path) {
    std::wstring out(path);
    if (out.empty() || !IsSeparator(out.back())) return out;
    bool root = out.size() == 1 || (out.size() == 3 && out[1] == L':');
    if (!root) out.pop_back();
    return out;
}

std::wstring CombinePath(std::wstring_view folder, std::wstring_view name) {
    // Returning early keeps a relative name relative; IncludeTrailingBackslash would turn the
    // empty folder into "\".
    if (folder.empty()) return std::wstring(name);
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    return IncludeTrailingBackslash(folder) + std::wstring(name);
}
