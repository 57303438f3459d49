/*
 * Routes a control code to the Windows device, or to a fixture disc when one is registered for the
 * drive's letter. Fixture discs link themselves into a shared list on construction and leave it on
 * destruction. A disc first records the request, then applies an error set for that code, and
 * otherwise imitates the drive from its own data. Both routes report failure the same way: FALSE,
 * with the reason in the last error.
 */
#include "platform/controls/cddevice.h"

#include "platform/controls/testseams.h"
#include "platform/rtl/cdtoc.h"

#include <ntddcdrm.h>
#include <ntddscsi.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Head of the list threaded through outer_, newest disc first, so a second disc for the same
// letter hides the first until it is destroyed.
TFixtureDisc* fixtureDiscs = nullptr;

// The cast to unsigned char is needed because toupper is undefined for negative char values.
char UpperLetter(char letter) { return static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }

BOOL FailWith(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Copies what fits of data into buffer (capacity bytes); the count copied.
DWORD CopyReply(const std::vector<std::uint8_t>& data, void* buffer, DWORD capacity) {
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(data.size(), capacity));
    if (n != 0 && buffer != nullptr) std::memcpy(buffer, data.data(), n);
    return n;
}

}  // namespace

BOOL CdDeviceControl(char letter, HANDLE device, DWORD code, void* input, DWORD inputSize, void* output,
                     DWORD outputSize, DWORD* returned) {
    if (TFixtureDisc* disc = TFixtureDisc::For(letter))
        return disc->Answer(code, input, inputSize, output, outputSize, returned);
    // DeviceIoControl needs a count variable when no OVERLAPPED is passed, so a local one stands
    // in when the caller gives none.
    DWORD count = 0;
    const BOOL ok = DeviceIoControl(device, code, input, inputSize, output, outputSize, &count, nullptr);
    if (returned != nullptr) *returned = count;
    return ok;
}

TFixtureDisc::TFixtureDisc(char letter) : letter_(UpperLetter(letter)), outer_(fixtureDiscs) { fixtureDiscs = this; }

TFixtureDisc::~TFixtureDisc() {
    // Walking the links rather than the discs lets the head and a middle entry be removed alike,
    // so discs may go in any order.
    for (TFixtureDisc** link = &fixtureDiscs; *link != nullptr; link = &(*link)->outer_)
        if (*link == this) {
            *link = outer_;
            break;
        }
}

TFixtureDisc* TFixtureDisc::For(char letter) {
    letter = UpperLetter(letter);
    for (TFixtureDisc* disc = fixtureDiscs; disc != nullptr; disc = disc->outer_)
        if (disc->letter_ == letter) return disc;
    return nullptr;
}

// The lead-out's descriptor follows those of the tracks: tracks 1 to 12 put it at index 12. The
// 150 frames are the two seconds before sector 0, so absolute frame 1150 gives sector 1000. An
// invalid track range gives 0, which makes every raw read fail its range check.
std::uint64_t TFixtureDisc::LeadOutSector() const {
    const CdToc::TRawToc toc = CdToc::DecodeRawToc(RawToc.data(), RawToc.size());
    if (!CdToc::TrackRangeValid(toc.FirstTrack, toc.LastTrack)) return 0;
    const CdToc::TRawTocDescriptor& leadOut = toc.Descriptors[toc.LastTrack - toc.FirstTrack + 1];
    const std::uint32_t absolute = CdToc::AbsoluteFrames(leadOut.Minute, leadOut.Second, leadOut.Frame);
    return absolute < 150 ? 0 : absolute - 150;
}

BOOL TFixtureDisc::Answer(DWORD code, void* input, DWORD inputSize, void* output, DWORD outputSize,
                          DWORD* returned) {
    if (returned != nullptr) *returned = 0;
    TCdControlRecord record;
    record.Code = code;
    record.OutputSize = outputSize;
    if (input != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(input);
        record.Input.assign(bytes, bytes + inputSize);
    }
    auto* pass = static_cast<SCSI_PASS_THROUGH_DIRECT*>(input);
    const bool passThrough = code == IOCTL_SCSI_PASS_THROUGH_DIRECT && input != nullptr &&
                             inputSize >= sizeof(SCSI_PASS_THROUGH_DIRECT);
    if (passThrough) {
        const std::size_t cdbLength = std::min<std::size_t>(pass->CdbLength, sizeof(pass->Cdb));
        record.Cdb.assign(pass->Cdb, pass->Cdb + cdbLength);
        record.TransferLength = pass->DataTransferLength;
    }
    // Recorded before any check, so refused requests are kept too, and with the transfer length
    // asked for, which the reply overwrites later.
    sent_.push_back(record);

    auto error = Errors.find(code);
    if (error != Errors.end()) return FailWith(error->second);

    switch (code) {
    case IOCTL_SCSI_PASS_THROUGH_DIRECT: {
        if (!passThrough) return FailWith(ERROR_INVALID_PARAMETER);
        const std::vector<std::uint8_t>* reply = nullptr;
        if (pass->Cdb[0] == 0x12 && !Inquiry.empty()) reply = &Inquiry;
        if (pass->Cdb[0] == 0x43) {
            // No disc: the drive reports a device error.
            if (RawToc.empty()) return FailWith(ERROR_IO_DEVICE);
            reply = &RawToc;
        }
        if (reply == nullptr) return FailWith(ERROR_INVALID_FUNCTION);
        // DataTransferLength goes in as the buffer's capacity and comes out as the bytes supplied.
        pass->DataTransferLength = CopyReply(*reply, pass->DataBuffer, pass->DataTransferLength);
        pass->ScsiStatus = 0;
        // Sense data lies inside the request block at SenseInfoOffset. The offset check keeps the
        // subtraction from wrapping: with 80 bytes of input and offset 56, at most 24 are written.
        // The call still returns TRUE, so the caller learns of the condition from ScsiStatus.
        if (!Sense.empty() && pass->SenseInfoOffset < inputSize) {
            const DWORD room = std::min<DWORD>(pass->SenseInfoLength, inputSize - pass->SenseInfoOffset);
            pass->SenseInfoLength =
                static_cast<UCHAR>(CopyReply(Sense, static_cast<std::uint8_t*>(input) + pass->SenseInfoOffset, room));
            pass->ScsiStatus = 2;  // check condition
        }
        // The reply was written into the input block, so a separate output block needs a copy.
        if (output != nullptr && output != input)
            std::memcpy(output, input, std::min(inputSize, outputSize));
        if (returned != nullptr) *returned = std::min(inputSize, outputSize);
        return TRUE;
    }
    case IOCTL_SCSI_GET_ADDRESS: {
        if (output == nullptr || outputSize < sizeof(SCSI_ADDRESS)) return FailWith(ERROR_INSUFFICIENT_BUFFER);
        SCSI_ADDRESS address{};
        address.Length = sizeof(SCSI_ADDRESS);
        address.PortNumber = PortNumber;
        address.PathId = PathId;
        address.TargetId = TargetId;
        address.Lun = Lun;
        std::memcpy(output, &address, sizeof address);
        if (returned != nullptr) *returned = sizeof address;
        return TRUE;
    }
    case IOCTL_CDROM_READ_TOC: {
        if (RawToc.empty()) return FailWith(ERROR_NOT_READY);
        const DWORD n = CopyReply(RawToc, output, outputSize);
        if (returned != nullptr) *returned = n;
        return TRUE;
    }
    case IOCTL_CDROM_RAW_READ: {
        if (RawToc.empty()) return FailWith(ERROR_NOT_READY);
        if (!AudioSector || input == nullptr || inputSize < sizeof(RAW_READ_INFO)) return FailWith(ERROR_INVALID_FUNCTION);
        RAW_READ_INFO info;
        std::memcpy(&info, input, sizeof info);
        constexpr DWORD rawSectorSize = 2352;
        constexpr DWORD cookedSectorSize = 2048;
        constexpr DWORD maxSectors = 27;  // 27 * 2352 bytes stay below 64 KiB
        // The offset counts 2048 bytes per sector although each sector delivers 2352: offset 20480
        // means sector 10. The count is limited before it is multiplied, so the product cannot
        // overflow.
        if (info.TrackMode != CDDA || info.DiskOffset.QuadPart < 0 || info.DiskOffset.QuadPart % cookedSectorSize != 0 ||
            info.SectorCount < 1 || info.SectorCount > maxSectors || output == nullptr ||
            info.SectorCount * rawSectorSize > outputSize)
            return FailWith(ERROR_INVALID_PARAMETER);
        const auto first = static_cast<std::uint64_t>(info.DiskOffset.QuadPart / cookedSectorSize);
        if (first + info.SectorCount > LeadOutSector()) return FailWith(ERROR_INVALID_PARAMETER);
        const auto failing = static_cast<std::uint64_t>(FailingSector);
        // A read fails when its range covers FailingSector. With FailingSectorReads at 2, the
        // first two such reads fail and the third succeeds; a negative value fails them all. A
        // negative FailingSector turns this off.
        if (FailingSector >= 0 && failing >= first && failing < first + info.SectorCount &&
            (FailingSectorReads < 0 || failedReads_ < FailingSectorReads)) {
            ++failedReads_;
            return FailWith(ERROR_CRC);
        }
        for (DWORD i = 0; i < info.SectorCount; ++i)
            AudioSector(static_cast<std::uint32_t>(first + i), static_cast<std::uint8_t*>(output) + i * rawSectorSize);
        if (returned != nullptr) *returned = info.SectorCount * rawSectorSize;
        return TRUE;
    }
    default:
        return FailWith(ERROR_INVALID_FUNCTION);
    }
}
