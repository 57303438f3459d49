// The one way the program sends control codes to a CD device: the drive's
// letter goes with the handle, so that a test's fixture disc (testseams.h)
// can answer for a drive that has no device behind it. The codes sent are
// IOCTL_SCSI_PASS_THROUGH_DIRECT, IOCTL_SCSI_GET_ADDRESS,
// IOCTL_CDROM_READ_TOC and IOCTL_CDROM_RAW_READ.
#pragma once

#include <windows.h>

// DeviceIoControl on device, the CD drive of letter (A to Z). On failure
// the result is FALSE and GetLastError gives the Windows error.
BOOL CdDeviceControl(char letter, HANDLE device, DWORD code, void* input, DWORD inputSize, void* output,
                     DWORD outputSize, DWORD* returned);
