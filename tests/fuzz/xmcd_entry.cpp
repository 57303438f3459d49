// CD-database entries. The input is one entry, its lines separated by LF,
// as bytes (each one character) or as UTF-16 units. Checks: the parse gives
// 0 or -4 and keeps the category; the record never holds more than 100
// tracks; a complete result needs the "# xmcd" mark and "PLAYORDER="; every
// value unescapes as repeated replacement from the start would (short
// values), never longer than it was and without a run of backslashes.
#include "cdnet/localcddb.h"
#include "tests/fuzz/fuzz_check.h"

#include <memory>

namespace {

// "\n", "\t" and "\\" each replaced from the start until none is left.
std::wstring ReplaceRepeatedly(std::wstring text) {
    const std::pair<std::wstring, std::wstring> steps[] = {{L"\\n", L"\r\n"}, {L"\\t", L"\t"}, {L"\\\\", L"\\"}};
    for (const auto& [from, to] : steps) {
        for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from)) {
            for (; at != std::wstring::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
        }
    }
    return text;
}

std::string Bytes(const std::wstring& text) {
    std::string bytes;
    for (wchar_t ch : text) bytes += ch < 0x80 ? static_cast<char>(ch) : '?';
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool wide = data[0] & 1;
    std::wstring text;
    if (wide) {
        for (std::size_t i = 1; i + 1 < size; i += 2) text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    } else {
        for (std::size_t i = 1; i < size; ++i) text += static_cast<wchar_t>(data[i]);
    }

    auto lines = std::make_unique<TEntryArray>();
    std::size_t count = 0;
    bool mark = false, playOrder = false;
    for (std::size_t from = 0; from <= text.size() && count < lines->size();) {
        std::size_t end = text.find(L'\n', from);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(from, end - from);
        if (line.empty()) break;  // an empty slot ends the entry
        (*lines)[count++] = line;
        mark = mark || line.find(L"# xmcd") != std::wstring::npos;
        playOrder = playOrder || line.rfind(L"PLAYORDER=", 0) == 0;

        const std::wstring value = UnescapeXmcd(line);
        FUZZ_CHECK(value.size() <= line.size(), "\"%s\" grew", Bytes(line).c_str());
        FUZZ_CHECK(value.find(L"\\\\") == std::wstring::npos, "\"%s\" kept a run", Bytes(line).c_str());
        if (line.size() <= 64)
            FUZZ_CHECK(value == ReplaceRepeatedly(line), "\"%s\" gave \"%s\"", Bytes(line).c_str(),
                       Bytes(value).c_str());
        from = end + 1;
    }

    auto info = std::make_unique<TCDInfo>();
    info->Category = L"misc";
    const int result = ParseXmcdEntry(*info, *lines);
    FUZZ_CHECK(result == 0 || result == EntryCorrupt, "result %d", result);
    FUZZ_CHECK(info->Category == L"misc", "category lost");
    FUZZ_CHECK(info->TOC.Count <= MaxCddbTracks, "%d tracks", int(info->TOC.Count));
    if (result == 0) FUZZ_CHECK(mark && playOrder, "complete without the mark or PLAYORDER=");
    return 0;
}
