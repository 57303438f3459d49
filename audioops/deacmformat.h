// The sound-card input library's wave-format object, its exceptions and the
// texts of the multimedia result codes: the part of the library that needs
// no system call, so that the stored-format reader is also built natively
// (and fuzzed there). The ACM converter and the codec registry are in
// deacm.h, the wave input in deaudioio.h.
//
// Errors
//   Everything the library raises is an EACMError: EACMCodecError (codec
//   registry), EACMConversionError (ACM conversion), EACMAudioIOError and
//   below it EACMAudioInError and EACMAudioOutError (wave devices and their
//   buffer pool).
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

class EACMError : public Exception {
public:
    using Exception::Exception;
};
class EACMCodecError : public EACMError {
public:
    using EACMError::EACMError;
};
class EACMConversionError : public EACMError {
public:
    using EACMError::EACMError;
};
class EACMAudioIOError : public EACMError {
public:
    using EACMError::EACMError;
};
class EACMAudioInError : public EACMAudioIOError {
public:
    using EACMAudioIOError::EACMAudioIOError;
};
class EACMAudioOutError : public EACMAudioIOError {
public:
    using EACMAudioIOError::EACMAudioIOError;
};

// The message for a failed multimedia or ACM call: the text of code, after
// prefix and a carriage return and line feed when prefix is not empty.
// Codes without a text of their own give "An unexpected error has occurred
// (code #N).". Code 0 is no failure; its message is that of an unexpected
// code too (callers do not ask for it).
std::wstring MMResultMessage(std::uint32_t code, const std::wstring& prefix);

// A wave format as winmm and ACM take it: one 512-byte buffer that starts
// with the little-endian wave-format record (tag, channels, samples per
// second, average bytes per second, block align, bits per sample, extra-byte
// count) and holds up to 494 extra bytes after it. The fields are read and
// written byte by byte; WaveFormatEx() is the buffer itself, handed to the
// system as its wave-format record. Nothing here checks that the fields
// describe a format that any device or codec accepts.
class TdeWaveFormat : public TPersistent {
    AE_CLASS(TdeWaveFormat, TPersistent)
public:
    static constexpr int kBufferSize = 512;
    static constexpr int kRecordSize = 18;  // the record before the extra bytes
    static constexpr int kMaxExtraSize = kBufferSize - kRecordSize;
    static constexpr std::uint16_t kPcmTag = 1;

    // The defaults (SetDefaults).
    TdeWaveFormat();

    // Fields
    std::uint16_t FormatTag() const { return Word(0); }
    void SetFormatTag(std::uint16_t value) { SetWord(0, value); }
    std::uint16_t Channels() const { return Word(2); }
    void SetChannels(std::uint16_t value) { SetWord(2, value); }
    std::uint32_t SamplesPerSec() const { return DWord(4); }
    void SetSamplesPerSec(std::uint32_t value) { SetDWord(4, value); }
    std::uint32_t AvgBytesPerSec() const { return DWord(8); }
    void SetAvgBytesPerSec(std::uint32_t value) { SetDWord(8, value); }
    std::uint16_t BlockAlign() const { return Word(12); }
    void SetBlockAlign(std::uint16_t value) { SetWord(12, value); }
    std::uint16_t BitsPerSample() const { return Word(14); }
    void SetBitsPerSample(std::uint16_t value) { SetWord(14, value); }
    std::uint16_t ExtraSize() const { return Word(16); }
    // Above kMaxExtraSize raises EACMError "The wave format buffer is too
    // small." and keeps the value.
    void SetExtraSize(std::uint16_t value);

    // The whole buffer (kBufferSize bytes), the system's wave-format record.
    std::uint8_t* WaveFormatEx() { return buffer_; }
    const std::uint8_t* WaveFormatEx() const { return buffer_; }

    // From another TdeWaveFormat: all 512 bytes. From any other object:
    // nothing.
    void Assign(TPersistent* source) override;
    // Stored as the binary property "FormatBuffer", always, of exactly 512
    // bytes. A stored buffer of another length, or one whose extra-byte
    // count is above kMaxExtraSize (the system would read past the buffer),
    // raises EReadError "Invalid property value" and changes nothing.
    void DefineProperties(TFiler& filer) override;
    // Whether all 512 bytes equal other's.
    virtual bool SameFormat(const TdeWaveFormat* other) const;
    // PCM, 2 channels, 11025 samples per second, 22050 bytes per second,
    // block align 2, 8 bits, no extra bytes (and the rest of the buffer 0).
    virtual void SetDefaults();

private:
    std::uint16_t Word(int at) const;
    std::uint32_t DWord(int at) const;
    void SetWord(int at, std::uint16_t value);
    void SetDWord(int at, std::uint32_t value);

    alignas(8) std::uint8_t buffer_[kBufferSize];
};
