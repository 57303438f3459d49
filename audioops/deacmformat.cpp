/*
 * Turns multimedia result codes into readable text and keeps a wave format as one flat byte
 * buffer. The field accessors go through four little-endian helpers, so buffer_ is the only state,
 * and copying, comparing and storing work on all its bytes rather than field by field. The
 * extra-byte count is tested against kMaxExtraSize both when set and when loaded, before buffer_
 * changes.
 */
#include "audioops/deacmformat.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"

// ---------------------------------------------------------------------------
// Result texts
// ---------------------------------------------------------------------------

namespace {
struct TMMResultText {
    std::uint32_t code;
    const wchar_t* text;
};
// Searched from the top by code; a gap such as 9 falls through to the numbered message.
constexpr TMMResultText kMMResultTexts[] = {
    {2, L"Bad device ID."},
    {3, L"Driver not enabled."},
    {4, L"Device already allocated."},
    {5, L"The specified handle is invalid."},
    {6, L"A suitable driver is not available to provide valid format selections."},
    {7, L"The system is unable to allocate resources."},
    {8, L"Function not supported."},
    {10, L"At least one flag is invalid."},
    {11, L"At least one parameter is invalid."},
    {12, L"Device handle in use."},
    {32, L"The selected audio format is not supported on this machine."},
    {33, L"Audio device is still playing."},
    {34, L"Cannot perform this action on a header that has not been prepared."},
    {35, L"Device is synchronous."},
    {512, L"The requested operation cannot be performed."},
    {513, L"The conversion stream is already in use."},
    {514, L"Cannot perform this action on a header that has not been prepared."},
};
}  // namespace

std::wstring MMResultMessage(std::uint32_t code, const std::wstring& prefix) {
    std::wstring message = prefix.empty() ? std::wstring() : prefix + L"\r\n";
    for (const TMMResultText& entry : kMMResultTexts)
        if (entry.code == code) return message + entry.text;
    return message + Format(L"An unexpected error has occurred (code #%d).", {static_cast<std::int64_t>(code)});
}

// ---------------------------------------------------------------------------
// TdeWaveFormat
// ---------------------------------------------------------------------------

TdeWaveFormat::TdeWaveFormat() {
    // A virtual call from a constructor runs this class's own version, so a derived override of
    // SetDefaults has no effect here.
    SetDefaults();
}

std::uint16_t TdeWaveFormat::Word(int at) const {
    // Bytes 0x11, 0x2B give 0x2B11, which is 11025.
    return static_cast<std::uint16_t>(buffer_[at] | buffer_[at + 1] << 8);
}

std::uint32_t TdeWaveFormat::DWord(int at) const {
    // Widened to unsigned before shifting, since a top byte of 0x80 or more would reach the sign
    // bit of an int.
    return static_cast<std::uint32_t>(buffer_[at]) | static_cast<std::uint32_t>(buffer_[at + 1]) << 8 |
           static_cast<std::uint32_t>(buffer_[at + 2]) << 16 | static_cast<std::uint32_t>(buffer_[at + 3]) << 24;
}

void TdeWaveFormat::SetWord(int at, std::uint16_t value) {
    buffer_[at] = static_cast<std::uint8_t>(value);
    buffer_[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void TdeWaveFormat::SetDWord(int at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void TdeWaveFormat::SetExtraSize(std::uint16_t value) {
    if (value > kMaxExtraSize) throw EACMError(L"The wave format buffer is too small.");
    SetWord(16, value);
}

void TdeWaveFormat::Assign(TPersistent* source) {
    // The cast yields null for a null or foreign source, which leaves the buffer as it was.
    if (auto* other = dynamic_cast<TdeWaveFormat*>(source)) std::memcpy(buffer_, other->buffer_, kBufferSize);
}

void TdeWaveFormat::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    filer.DefineBinaryProperty(
        L"FormatBuffer",
        [this](TStream& stream) {
            if (stream.Size() != kBufferSize) throw EReadError(SInvalidPropertyValue);
            // Read into a local first, so a failed read or a rejected count leaves buffer_
            // untouched.
            std::uint8_t stored[kBufferSize];
            stream.ReadBuffer(stored, kBufferSize);
            // Bytes EE 01 (494) pass; EF 01 (495) raise.
            if ((stored[16] | stored[17] << 8) > kMaxExtraSize) throw EReadError(SInvalidPropertyValue);
            std::memcpy(buffer_, stored, kBufferSize);
        },
        [this](TStream& stream) { stream.WriteBuffer(buffer_, kBufferSize); }, true);
}

bool TdeWaveFormat::SameFormat(const TdeWaveFormat* other) const {
    // Bytes beyond the extra-byte count matter too: formats with equal fields but different
    // leftovers there are unequal.
    return other && std::memcmp(buffer_, other->buffer_, kBufferSize) == 0;
}

void TdeWaveFormat::SetDefaults() {
    // Must precede the setters, which would otherwise be wiped; it also zeroes the extra-byte
    // count.
    std::fill(std::begin(buffer_), std::end(buffer_), std::uint8_t{0});
    SetFormatTag(kPcmTag);
    SetChannels(2);
    SetSamplesPerSec(11025);
    // The setters derive nothing from each other, so these must agree: 2 channels of 8 bits make a
    // 2-byte block, and 11025 * 2 = 22050.
    SetAvgBytesPerSec(22050);
    SetBlockAlign(2);
    SetBitsPerSample(8);
}
