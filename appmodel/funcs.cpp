// The helpers of funcs.h that need no system call beyond file existence:
// names, texts, times and the output-format value tables.
#include "appmodel/funcs.h"

#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace {
// The check lives in a function-local static, which is created on the first call, so it can be set
// or asked at any time without depending on the order in which globals are initialized.
std::function<bool(const std::wstring&)>& UniqueNameCheck() {
    static std::function<bool(const std::wstring&)> check;
    return check;
}
}  // namespace

void SetUniqueFileNameCheck(std::function<bool(const std::wstring& path)> exists) {
    UniqueNameCheck() = std::move(exists);
}

// For "a.wav" in "C:\x" it tries "C:\x\a.wav", then "C:\x\a(1).wav", "C:\x\a(2).wav" and so on.
// Nothing is created here, so a second call made before the file is written gives the same name
// again.
std::wstring UniqueFileName(const std::wstring& name, const std::wstring& folder) {
    const auto exists = [](const std::wstring& path) {
        // The check is fetched for each path, and an empty function is falsy, which is how
        // FileExists comes back into use.
        const auto& check = UniqueNameCheck();
        return check ? check(path) : FileExists(path);
    };
    const std::wstring f = AddTrailingBackslash(folder);
    if (!exists(f + name)) return f + name;
    const std::wstring base = FileNameWithoutExt(name);
    const std::wstring ext = ExtractFileExt(name);
    for (int n = 1; n <= 32767; ++n) {
        const std::wstring candidate = f + base + L"(" + std::to_wstring(n) + L")" + ext;
        if (!exists(candidate)) return candidate;
    }
    throw Exception(L"There is no free file name for \"" + name + L"\" in the folder \"" + f +
                    L"\": every numbered name up to \"" + base + L"(32767)" + ext + L"\" exists.");
}

std::wstring FileNameWithoutExt(const std::wstring& path) {
    // The search from the end stops at a dot or at a folder or drive separator, whichever comes
    // last. In "C:\my.dir\song" it meets the backslash first, so the dot of the folder is left
    // alone and the path comes back unchanged.
    const std::size_t at = path.find_last_of(L".\\/:");
    if (at == std::wstring::npos || path[at] != L'.') return path;
    return path.substr(0, at);
}

std::wstring ReplaceInvalidFileNameChars(const std::wstring& text, const std::wstring& replacement) {
    static const wchar_t* const invalid[] = {L"\\", L"/", L":", L"*", L"?", L"\"", L"<", L">", L"|"};
    std::wstring result = text;
    // The characters are handled one after another on the same result, so a replacement that
    // itself holds a character later in the list is replaced again in its turn.
    for (const wchar_t* c : invalid) result = StringReplace(result, c, replacement, rfReplaceAll);
    return result;
}

bool IsSupportedAudioExt(const std::wstring& ext) {
    static const wchar_t* const supported[] = {L".wav", L".mp3",  L".mp2",  L".mpga", L".wma", L".ogg",
                                               L".cda", L".vox",  L".raw",  L".g721", L".g723", L".g726",
                                               L".aif", L".aiff", L".aifc", L".mpc"};
    // Only ext is lowered, so a new entry of the list must be written in lower case and with its
    // dot. An empty ext matches nothing.
    const std::wstring lower = LowerCase(ext);
    for (const wchar_t* s : supported)
        if (lower == s) return true;
    return false;
}

const std::wstring& AudioOpenFilter() {
    // The text is a chain of description and pattern pairs separated by "|", with the patterns of
    // one entry separated by ";". A new audio extension belongs here, in the first entry and in
    // its kind's entry, as well as in IsSupportedAudioExt.
    static const std::wstring filter =
        L"All Supported "
        L"Formats|*.wav;*.mp3;*.mp2;*.mpga;*.wma;*.ogg;*.cda;*.vox;*.raw;*.g721;*.g723;*.g726;*.aif;*.aiff;*.aifc;*.mpc|"
        L"Wave Files (*.wav)|*.wav|MPEG Layer 3 Files (*.mp3;*.mp2;*.mpga)|*.mp3;*.mp2;*.mpga|Windows Media Audio Files "
        L"(*.wma)|*.wma|OGG Vorbis Audio Files (*.ogg)|*.ogg|CD Audio Tracks (*.cda)|*.cda|Dialogic VOX Files "
        L"(*.vox)|*.vox|RAW Audio Files (*.raw)|*.raw|G.72x Audio Files (*.g721;*.g723;*.g726)|*.g721;*.g723;*.g726|AIFF "
        L"Apple Audio Files (*.aif;*.aiff;*.aifc)|*.aif;*.aiff;*.aifc|MPC Audio Files (*.mpc)|*.mpc";
    return filter;
}

std::wstring AddTrailingBackslash(const std::wstring& path) {
    if (!path.empty() && path.back() == L'\\') return path;
    return path + L"\\";
}

// "ab cd" gives 3 and an empty text gives 0. "abc " and "abcd" both give 4, so the result alone
// does not tell whether a blank was found.
int FirstBlankPos(const std::wstring& text) {
    const std::size_t at = text.find(L' ');
    return at == std::wstring::npos ? static_cast<int>(text.size()) : static_cast<int>(at) + 1;
}

// There is one piece more than there are separators: "a,,b" split at "," gives "a", an empty piece
// and "b", and an empty text gives one empty piece.
std::vector<std::wstring> SplitString(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::wstring::npos) break;
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The parts need not be in their usual ranges: 90 minutes alone give 5400000. For the parts
// MsToTime yields, this gives the total back.
std::int32_t TimeToMs(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t ms) {
    // Wraps as 32-bit arithmetic does, without signed overflow.
    const std::uint32_t total = static_cast<std::uint32_t>(h) * 3600000u + static_cast<std::uint32_t>(m) * 60000u +
                                static_cast<std::uint32_t>(s) * 1000u + static_cast<std::uint32_t>(ms);
    return static_cast<std::int32_t>(total);
}

// 3723004 splits into 3723 seconds and 4 ms, and the seconds into 1 hour, 2 minutes and 3 seconds.
// Division truncates toward zero, so a negative total gives parts that are zero or negative.
void MsToTime(std::int32_t total, std::int32_t& h, std::int32_t& m, std::int32_t& s, std::int32_t& ms) {
    const std::int32_t t = total / 1000;
    h = t / 3600;
    m = (t % 3600) / 60;
    s = t % 60;
    ms = total % 1000;
}

namespace {

// value with at least digits digits ("%.Nd": the sign before the zeros).
std::wstring Digits(std::int32_t value, int digits) {
    // The value is widened to 64 bits before std::abs, because the magnitude of the lowest 32-bit
    // integer does not fit in 32 bits.
    std::wstring text = std::to_wstring(std::abs(static_cast<std::int64_t>(value)));
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), L'0');
    return value < 0 ? L"-" + text : text;
}

}  // namespace

std::wstring FormatMs(std::int32_t total) {
    std::int32_t h, m, s, ms;
    MsToTime(total, h, m, s, ms);
    return Digits(h, 1) + L":" + Digits(m, 2) + L":" + Digits(s, 2) + L"." + Digits(ms, 3);
}

// Values outside the range stick to its ends rather than wrapping: 3000000000 becomes 2147483647.
std::int32_t ToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// --- Output-format value tables ----------------------------------------------

namespace {

// The index is unsigned, so the one comparison with N covers every value outside the table.
template <std::size_t N>
int FromTable(const std::array<int, N>& table, std::uint8_t index, int fallback) {
    return index < N ? table[index] : fallback;
}

// The four MP3 lookups share this ascending table. The minimum and maximum rates read it one step
// apart, so changing its length also means changing their bound of 13.
constexpr std::array<int, 14> Mp3BitRates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

}  // namespace

int ChannelsFromModeIndex(std::uint8_t index) { return index == 1 ? 1 : 2; }

int SampleRateFromIndex(std::uint8_t index) {
    // Index 7 is 44100, the same rate that an index past the table falls back to.
    static constexpr std::array<int, 10> rates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};
    return FromTable(rates, index, 44100);
}

int BitsPerSampleFromIndex(std::uint8_t index) {
    static constexpr std::array<int, 4> bits = {8, 16, 24, 32};
    return FromTable(bits, index, 16);
}

int Mp3CbrBitRateFromIndex(std::uint8_t index) { return FromTable(Mp3BitRates, index, 192); }

int Mp3AbrBitRateFromIndex(std::uint8_t index) { return FromTable(Mp3BitRates, index, 192); }

// The bound is 13, not the table's 14, so 320 is never a minimum; index 8 gives 128.
int Mp3VbrMinBitRateFromIndex(std::uint8_t index) { return index < 13 ? Mp3BitRates[index] : 192; }

// The list starts one entry later: index 0 gives 40 and index 12 gives 320. The bound of 13 keeps
// index + 1 inside the table.
int Mp3VbrMaxBitRateFromIndex(std::uint8_t index) { return index < 13 ? Mp3BitRates[index + 1u] : 192; }

int Mp3ChannelsFromModeIndex(std::uint8_t index) { return index == 3 ? 1 : 2; }

int OggBitRateFromIndex(std::uint8_t index) {
    static constexpr std::array<int, 7> rates = {64, 96, 128, 160, 192, 256, 350};
    return FromTable(rates, index, 192);
}
