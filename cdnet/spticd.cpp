/*
 * Reaches CD drives by letter through Windows device handles and keeps one fault value per letter.
 * A caller fills a TCDDriveList with ListLogicalCDDrives, then hands an index into it to the
 * inquiry and TOC calls, which open the drive, send their requests and close the handle again.
 * Requests pass through AskDrive, which stores an unknown-control error in driveFaults and 0 for
 * any other outcome; a failed open stores its own error. The Windows error survives this
 * bookkeeping, because SptiReadTOC picks its reaction from it.
 */
#include "cdnet/spticd.h"

#include "platform/controls/cddevice.h"
#include "platform/controls/dialogs.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/cdtoc.h"

#include <ntddcdrm.h>

#include <array>
#include <cctype>
#include <cstring>
#include <string>

static_assert(SptiSenseOffset == SptiRecordLength, "the sense area follows the pass-through record");

namespace {

constexpr std::size_t InquiryLength = 100;

// The fault of each drive letter A to Z (CdDriveFault).
std::array<DWORD, 26> driveFaults{};

// The upper-case form picks the slot, so 'd' and 'D' both give index 3. Anything outside A to Z
// gives nullptr, which callers must test. The cast keeps toupper within its defined argument
// range.
DWORD* FaultOf(char letter) {
    const int upper = std::toupper(static_cast<unsigned char>(letter));
    return upper >= 'A' && upper <= 'Z' ? &driveFaults[static_cast<std::size_t>(upper - 'A')] : nullptr;
}

// Notes the fault of letter; the Windows error stays as it was.
void NoteFault(char letter, DWORD fault) {
    // Callers still read GetLastError after the note is made, so the value is saved first and put
    // back last.
    const DWORD error = GetLastError();
    if (DWORD* slot = FaultOf(letter)) *slot = fault;
    SetLastError(error);
}

// A control code to the drive, its answer noted as the drive's fault.
BOOL AskDrive(char letter, HANDLE device, DWORD code, void* input, DWORD inputSize, void* output, DWORD outputSize,
              DWORD* returned) {
    const BOOL ok = CdDeviceControl(letter, device, code, input, inputSize, output, outputSize, returned);
    // GetLastError means something only after a failure, hence the 0 on success.
    const DWORD error = ok ? 0 : GetLastError();
    NoteFault(letter, IsUnknownControlError(error) ? error : 0);
    return ok;
}

bool ValidIndex(const TCDDriveList& list, int index) {
    // The tests run left to right, so Drives is read only once the index is known to lie within
    // both the count and the array.
    return index >= 0 && index < list.DriveCount && index < MaxCDDrives && list.Drives[index].DriveLetter != '\0';
}

// Opens "\\.\X:" for reading (and writing where the system asks for it).
HANDLE OpenCdDevice(char letter, bool readWrite) {
    // Letter D gives \\.\D: with no trailing backslash; with one, the path would name the root
    // directory instead of the device.
    const std::wstring path = std::wstring(L"\\\\.\\") + static_cast<wchar_t>(static_cast<unsigned char>(letter)) + L":";
    const DWORD access = GENERIC_READ | (readWrite ? GENERIC_WRITE : 0);
    HANDLE device = CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) NoteFault(letter, GetLastError());
    return device;
}

HANDLE OpenForPassThrough(char letter) { return OpenCdDevice(letter, WindowsPlatformClass() >= 4); }

// A pass-through request of the command block cdb, reading transferLength
// bytes into data; false when the request fails (the Windows error stays).
bool SendPassThrough(char letter, HANDLE device, const std::uint8_t* cdb, UCHAR cdbLength, void* data,
                     ULONG transferLength, ULONG timeOut) {
    TSptiRequest request;
    std::memset(&request, 0, sizeof request);
    request.Record.Length = static_cast<USHORT>(SptiRecordLength);
    request.Record.CdbLength = cdbLength;
    request.Record.SenseInfoLength = SptiSenseLength;
    request.Record.DataIn = SCSI_IOCTL_DATA_IN;
    request.Record.DataTransferLength = transferLength;
    request.Record.TimeOutValue = timeOut;
    // The direct form transfers straight into the caller's memory, so data must hold
    // transferLength bytes and stay valid for the whole call.
    request.Record.DataBuffer = data;
    request.Record.SenseInfoOffset = static_cast<ULONG>(SptiSenseOffset);
    // Cdb has room for 16 bytes, which cdbLength must not exceed; the callers here pass 6 and 10.
    std::memcpy(request.Record.Cdb, cdb, cdbLength);
    DWORD returned = 0;
    return AskDrive(letter, device, IOCTL_SCSI_PASS_THROUGH_DIRECT, &request, sizeof request, &request,
                    sizeof request, &returned) != FALSE;
}

}  // namespace

int WindowsPlatformClass() {
    OSVERSIONINFOW info{};
    // GetVersionExW needs the size set beforehand and fails without it; a failure counts as the NT
    // platform below.
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const DWORD platform = GetVersionExW(&info) ? info.dwPlatformId : VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
    const TWindowsVersion version = WindowsVersion();
    return PlatformClassOf(platform, static_cast<std::uint32_t>(version.Major), static_cast<std::uint32_t>(version.Minor));
}

int ListLogicalCDDrives(TCDDriveList& list) {
    list.DriveCount = 0;
    // Each root such as "C:\" takes 4 bytes with its terminator, so 26 drives need 104 and the
    // closing null makes 105.
    char roots[106] = {};
    const DWORD length = GetLogicalDriveStringsA(105, roots);
    // A result above 105 is the size the call would have needed, not the length of a filled list.
    if (length == 0 || length > 105) return 0;
    for (std::size_t at = 0; at < length && roots[at] != '\0';) {
        const char* root = roots + at;
        const std::size_t rootLength = strnlen(root, sizeof roots - at);
        if (GetDriveTypeA(root) == DRIVE_CDROM && list.DriveCount < MaxCDDrives)
            list.Drives[list.DriveCount++].DriveLetter = root[0];
        // Steps over the text and its terminator: "C:\" has length 3, so the next root starts 4
        // bytes on.
        at += rootLength + 1;
    }
    return list.DriveCount;
}

// The inquiry data is decoded before the address is asked for. A false result can therefore leave
// new inquiry fields in the entry while HaId, Target and Lun keep their former values.
bool SptiInquiry(int index, TCDDriveList& list) {
    if (!ValidIndex(list, index)) return false;
    TCDDriveEntry& entry = list.Drives[index];
    HANDLE device = OpenForPassThrough(entry.DriveLetter);
    if (device == INVALID_HANDLE_VALUE) return false;
    // Byte 4 of the INQUIRY block is the allocation length; it has to agree with the transfer size
    // passed below, and both are 100.
    static constexpr std::uint8_t inquiry[6] = {0x12, 0x00, 0x00, 0x00, InquiryLength, 0x00};
    std::uint8_t data[InquiryLength] = {};
    bool ok = SendPassThrough(entry.DriveLetter, device, inquiry, sizeof inquiry, data, InquiryLength, 2);
    if (ok) {
        DecodeSptiInquiry(data, sizeof data, entry);
        SCSI_ADDRESS address{};
        address.Length = sizeof address;
        DWORD returned = 0;
        ok = AskDrive(entry.DriveLetter, device, IOCTL_SCSI_GET_ADDRESS, nullptr, 0, &address, sizeof address,
                      &returned) != FALSE;
        if (ok) {
            entry.HaId = address.PortNumber;
            entry.Target = address.TargetId;
            entry.Lun = address.Lun;
        }
    }
    CloseHandle(device);
    return ok;
}

int SptiReadTOC(const TCDDriveList& list, int index, std::uint8_t* buffer) {
    // Cleared before any check, so buffer must hold RawTocSize bytes even for a bad index, and it
    // reads as zeros after an early -1.
    std::memset(buffer, 0, CdToc::RawTocSize);
    if (!ValidIndex(list, index)) return -1;
    const char letter = list.Drives[index].DriveLetter;
    HANDLE device = OpenForPassThrough(letter);
    if (device == INVALID_HANDLE_VALUE) return -1;
    // Bytes 7 and 8 of READ TOC are the allocation length, high byte first: 0x0324 is 804, the
    // size of the raw table. The 0x02 in byte 1 asks for addresses as minutes, seconds and frames.
    static constexpr std::uint8_t readToc[10] = {0x43, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x24, 0x00};
    int result = 0;
    if (!SendPassThrough(letter, device, readToc, sizeof readToc, buffer, CdToc::RawTocSize, 5)) {
        result = -1;
        // Taken before a message box or another request can replace it.
        const DWORD error = GetLastError();
        switch (error) {
        case ERROR_ACCESS_DENIED:
            ShowMessageBox(nullptr,
                           L"You must have Administor privileges to use SPTI under Win2000/XP; falling back to "
                           L"IOCTL. This may cause erroneous results if a Mixed-Mode CD is in the drive.",
                           L"Error", MB_OK);
            std::memset(buffer, 0, CdToc::RawTocSize);
            result = IoctlReadTOC(list, index, buffer);
            break;
        case ERROR_IO_DEVICE:
            // Drops whatever the failed transfer may have left; the result stays -1 and no box
            // appears.
            std::memset(buffer, 0, CdToc::RawTocSize);
            break;
        case ERROR_NO_SYSTEM_RESOURCES:
            break;
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
            // A drive the system has no CD control codes for: the fault
            // names it (CdDriveFault) instead of a box at every request.
            break;
        default:
            ShowMessageBox(nullptr, L"IO Error: " + std::to_wstring(error) + L"\n\r", L"Error", MB_OK);
            break;
        }
    }
    CloseHandle(device);
    return result;
}

int IoctlReadTOC(const TCDDriveList& list, int index, std::uint8_t* buffer) {
    if (!ValidIndex(list, index)) return -1;
    const char letter = list.Drives[index].DriveLetter;
    HANDLE device = OpenCdDevice(letter, false);
    if (device == INVALID_HANDLE_VALUE) return -1;
    // Reached only with an open device, so a bad index or a failed open leaves buffer untouched,
    // unlike in SptiReadTOC.
    std::memset(buffer, 0, CdToc::RawTocSize);
    DWORD returned = 0;
    const BOOL ok = AskDrive(letter, device, IOCTL_CDROM_READ_TOC, nullptr, 0, buffer,
                             static_cast<DWORD>(CdToc::RawTocSize), &returned);
    CloseHandle(device);
    return ok ? 0 : -1;
}

DWORD CdDriveFault(char letter) {
    // A character outside A to Z has no slot and reads as 0, just like a drive without a fault.
    const DWORD* slot = FaultOf(letter);
    return slot ? *slot : 0;
}

bool IsUnknownControlError(DWORD error) { return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED; }
