// CD drives through the Windows NT family's interfaces: the logical drives
// of type CD-ROM, the SCSI pass-through on the drive's device handle
// (INQUIRY, READ TOC, the SCSI address) and the CD-ROM read-TOC control as
// its fall-back. Every control code goes through CdDeviceControl.
#pragma once

#include "cdnet/cdtypes.h"

#include <windows.h>
#include <ntddscsi.h>

#include <cstddef>
#include <cstdint>

// The platform class of the running system (see PlatformClassOf).
int WindowsPlatformClass();

// Enters the CD-ROM drives among the logical drives (at most 26) with their
// letters as the list's first entries; their number. Other fields of the
// entries stay as they are.
int ListLogicalCDDrives(TCDDriveList& list);

// Identifies drive index through the pass-through (INQUIRY, then the SCSI
// address); false when the drive does not open or a request fails.
bool SptiInquiry(int index, TCDDriveList& list);

// Read the raw table of contents (804 bytes) of drive index into buffer:
// 0 on success, -1 on failure. SptiReadTOC tells the user of errors other
// than no disc and a drive that cannot be asked (CdDriveFault), and falls
// back to IoctlReadTOC when access is denied.
int SptiReadTOC(const TCDDriveList& list, int index, std::uint8_t* buffer);
int IoctlReadTOC(const TCDDriveList& list, int index, std::uint8_t* buffer);

// Why drive letter cannot be asked, as its last request here found: the
// Windows error with which its device did not open or with which it
// refused a control code as one it does not know (a system without CD
// control codes for the drive). 0 when its last request was answered,
// also with an error of the disc (none inserted, a time-out).
DWORD CdDriveFault(char letter);
// True for the Windows errors of a control code the drive does not know.
bool IsUnknownControlError(DWORD error);

// The pass-through record with its sense area right after it: the record's
// length and the sense offset are this target's record size, and the sense
// area takes 32 bytes.
struct TSptiRequest {
    SCSI_PASS_THROUGH_DIRECT Record;
    UCHAR Sense[32];
};
constexpr std::size_t SptiRecordLength = sizeof(SCSI_PASS_THROUGH_DIRECT);
constexpr std::size_t SptiSenseOffset = offsetof(TSptiRequest, Sense);
constexpr UCHAR SptiSenseLength = 24;
