#include "engine/document/rawformats.h"

#include <array>
#include <cwctype>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

struct Entry {
    const wchar_t* extension;
    HeaderlessFormat format;
};

// The raw G.726 demuxer only cuts the file into packets; each entry names the
// codec that decodes them.
const std::array<Entry, 5> kFormats = {{
    {L".vox", {"g726le", AV_CODEC_ID_ADPCM_IMA_OKI, 8000, 1, 4, L"Dialogic OKI ADPCM 4 bit"}},
    {L".g721", {"g726le", AV_CODEC_ID_ADPCM_G726LE, 8000, 1, 4, L"G.726 ADPCM 32 kbps"}},
    {L".g726", {"g726le", AV_CODEC_ID_ADPCM_G726LE, 8000, 1, 4, L"G.726 ADPCM 32 kbps"}},
    {L".g723", {"g726le", AV_CODEC_ID_ADPCM_G726LE, 8000, 1, 3, L"G.726 ADPCM 24 kbps"}},
    {L".raw", {"s16le", AV_CODEC_ID_PCM_S16LE, 44100, 2, 16, L"Raw PCM 16 bit"}},
}};

}  // namespace

const HeaderlessFormat* HeaderlessFormatFor(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    const auto dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return nullptr;
    std::wstring ext = path.substr(dot);
    for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    for (const Entry& e : kFormats)
        if (ext == e.extension) return &e.format;
    return nullptr;
}
