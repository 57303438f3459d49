/*
 * Turns the bytes of a stored skin into integers, texts and image windows, and back. Fields carry
 * no tags: each call works at the stream's current position and moves it on, so callers must read
 * fields in exactly the order they were written. Variable-length fields start with a 32-bit count,
 * which is compared with the bytes left before a buffer is made or a decoder called. The part
 * stream keeps no position of its own but shares its source's, so moving one moves the other.
 */
#include "ui/foundation/skins/dxSkinsStreams.h"

#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// A negative size gives an empty window: start 100 and size -5 make end_ 100. Thus end_ is never
// below start_, which the clamp in Seek depends on.
TdxSkinPartStream::TdxSkinPartStream(TStream* source, std::int64_t start, std::int64_t size)
    : source_(source), start_(start), end_(start + std::max<std::int64_t>(size, 0)) {
    source_->SetPosition(start_);
}

int TdxSkinPartStream::Read(void* buffer, int count) { return source_->Read(buffer, count); }

int TdxSkinPartStream::Write(const void* buffer, int count) {
    const int written = source_->Write(buffer, count);
    // A write can shrink the window as well as extend it: in a window from 100 to 150, writing 10
    // bytes at 100 sets end_ to 110, and Size then answers 10.
    end_ = std::max(start_, source_->Position());
    return written;
}

// Example: for a window from 100 to 150 with the source at 120, an offset of 80 from the current
// position is limited to 30. The source goes to 150 and the answer is 50.
std::int64_t TdxSkinPartStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t base;
    switch (origin) {
        case soBeginning: base = start_; break;
        case soCurrent: base = source_->Position(); break;
        default: base = end_; break;
    }
    // Limited before adding, so that no offset overflows the sum.
    const std::int64_t target = std::clamp(offset, start_ - base, end_ - base) + base;
    return source_->Seek(target, soBeginning) - start_;
}

void ReadSkinImageBlob(TStream& stream, const std::function<void(TStream& blob)>& load,
                       const std::function<void()>& loadEmpty) {
    const std::int32_t count = ReadSkinInteger(stream);
    if (count <= 0) {
        loadEmpty();
        return;
    }
    // Taken after the count was read, so it is the blob's first byte. With position 1004 and count
    // 500 the next field starts at 1504, even if load stops after 200 bytes.
    const std::int64_t position = stream.Position();
    // A blob longer than what is left is never handed to the decoder.
    if (count > stream.Size() - position) throw EReadError(SReadError);
    // The stream goes on after the blob, however much of it load read.
    const TScopeGuard skipBlob([&] { stream.SetPosition(position + count); });
    TdxSkinPartStream part(&stream, position, count);
    load(part);
}

// ---------------------------------------------------------------------------
// Stream fields
// ---------------------------------------------------------------------------

namespace {

constexpr char kSkinSignature[6] = {'d', 'x', 'S', 'k', 'i', 'n'};

// Raises the read error unless count bytes are left.
void CheckBytesLeft(TStream& stream, std::int64_t count) {
    if (count > stream.Size() - stream.Position()) throw EReadError(SReadError);
}

}  // namespace

bool ReadSkinHeader(TStream& stream, double& version) {
    // Bytes 0 to 3 are the unchecked value, 4 to 9 the signature and 10 to 17 the version.
    unsigned char header[SkinHeaderSize];
    int got = 0;
    // A stream may hand out fewer bytes than asked without being at its end.
    while (got < SkinHeaderSize) {
        const int n = stream.Read(header + got, SkinHeaderSize - got);
        if (n <= 0) break;
        got += n;
    }
    if (got < SkinHeaderSize) return false;
    if (std::memcmp(header + 4, kSkinSignature, sizeof kSkinSignature) != 0) return false;
    // Copied bytewise because offset 10 is not aligned for a double.
    std::memcpy(&version, header + 10, sizeof version);
    // Written so that a NaN version is refused as well.
    return version >= 1.0;
}

void WriteSkinHeader(TStream& stream) {
    WriteSkinInteger(stream, 0);
    stream.WriteBuffer(kSkinSignature, sizeof kSkinSignature);
    const double version = SkinStreamVersion;
    stream.WriteBuffer(&version, sizeof version);
}

std::int32_t ReadSkinInteger(TStream& stream) {
    std::int32_t value = 0;
    stream.ReadBuffer(&value, sizeof value);
    return value;
}

void WriteSkinInteger(TStream& stream, std::int32_t value) { stream.WriteBuffer(&value, sizeof value); }

std::uint8_t ReadSkinByte(TStream& stream) {
    std::uint8_t value = 0;
    stream.ReadBuffer(&value, 1);
    return value;
}

void WriteSkinByte(TStream& stream, std::uint8_t value) { stream.WriteBuffer(&value, 1); }

double ReadSkinDouble(TStream& stream) {
    double value = 0;
    stream.ReadBuffer(&value, sizeof value);
    return value;
}

int ReadSkinCount(TStream& stream) { return std::max<std::int32_t>(ReadSkinInteger(stream), 0); }

void ReadSkinInts(TStream& stream, std::int32_t* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = ReadSkinInteger(stream);
}

void WriteSkinInts(TStream& stream, const std::int32_t* values, int count) {
    for (int i = 0; i < count; ++i) WriteSkinInteger(stream, values[i]);
}

// The count is in bytes, so in a multi-byte code page the text can have fewer characters than the
// count says.
std::wstring ReadSkinString(TStream& stream) {
    const std::int32_t count = ReadSkinInteger(stream);
    if (count <= 0) return std::wstring();
    CheckBytesLeft(stream, count);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    stream.ReadBuffer(bytes.data(), count);
    return AnsiDecode(bytes);
}

void WriteSkinString(TStream& stream, const std::wstring& value) {
    const std::string bytes = AnsiEncode(value);
    // The length of the encoded bytes, not of value, since the two can differ. An empty text is
    // stored as the count 0 alone.
    WriteSkinInteger(stream, static_cast<std::int32_t>(bytes.size()));
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

std::wstring ReadSkinWideString(TStream& stream) {
    const std::int32_t count = ReadSkinInteger(stream);
    if (count <= 0) return std::wstring();
    // Widened to 64 bits before doubling: 1,500,000,000 units are 3,000,000,000 bytes, more than a
    // 32-bit int holds.
    CheckBytesLeft(stream, std::int64_t{count} * 2);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 2);
    stream.ReadBuffer(bytes.data(), count * 2);
    std::wstring text(static_cast<std::size_t>(count), L'\0');
    // The low byte comes first: the bytes 41 04 (hex) become the unit 0441.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return text;
}

void WriteSkinWideString(TStream& stream, const std::wstring& value) {
    WriteSkinInteger(stream, static_cast<std::int32_t>(value.size()));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size() * 2);
    // Splits each unit into low and high byte, the reverse of ReadSkinWideString, so the result
    // doesn't depend on the machine's byte order.
    for (wchar_t c : value) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}
