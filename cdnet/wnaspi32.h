// The optional ASPI library "wnaspi32.dll" (Windows 95/98/ME): its request
// blocks, as the library's calling convention lays them out (byte-packed),
// and its two entry points, bound at program start through the run-time
// binder and released at exit. A machine without the library leaves both
// entries empty, silently.
#pragma once

#include <windows.h>

#include <cstdint>

namespace Aspi {

// Command codes and status values of a request block.
constexpr BYTE ScHaInquiry = 0x00;
constexpr BYTE ScGetDevType = 0x01;
constexpr BYTE ScExecScsiCmd = 0x02;
constexpr BYTE SsPending = 0x00;
constexpr BYTE SsComp = 0x01;
// Execute-SCSI flags: data in, post through an event.
constexpr BYTE SrbDirIn = 0x08;
constexpr BYTE SrbEventNotify = 0x40;
constexpr BYTE SenseLen = 14;
// The sense area of an execute-SCSI request.
constexpr int SenseAreaSize = SenseLen + 2;
// The SCSI device type of a CD-ROM drive.
constexpr BYTE DtypeCdrom = 0x05;

#pragma pack(push, 1)
struct TSrbHaInquiry {
    BYTE Cmd, Status, HaId, Flags;
    DWORD HdrReserved;
    BYTE HaCount, HaScsiId;
    BYTE ManagerId[16];
    BYTE Identifier[16];
    BYTE Unique[16];
    WORD Reserved1;
};

struct TSrbGetDevType {
    BYTE Cmd, Status, HaId, Flags;
    DWORD HdrReserved;
    BYTE Target, Lun, DeviceType, Reserved1;
};

struct TSrbExecScsiCmd {
    BYTE Cmd, Status, HaId, Flags;
    DWORD HdrReserved;
    BYTE Target, Lun;
    WORD Reserved1;
    DWORD BufLen;
    BYTE* BufPointer;
    BYTE SenseLength, CdbLength, HaStat, TargStat;
    void* PostProc;
    BYTE Reserved2[20];
    BYTE Cdb[16];
    BYTE SenseArea[SenseAreaSize];
};
#pragma pack(pop)

using TSendASPI32Command = DWORD(__cdecl*)(void* srb);
using TGetASPI32SupportInfo = DWORD(__cdecl*)();

// Whether the library loaded, and its entries (nullptr when missing).
bool Loaded();
TSendASPI32Command SendASPI32Command();
TGetASPI32SupportInfo GetASPI32SupportInfo();

// Sends an execute-SCSI request (cleared, addressed and filled by the
// caller) with an event as its post procedure, and waits for it while its
// status is pending.
void ExecuteAndWait(TSrbExecScsiCmd& srb);

}  // namespace Aspi
