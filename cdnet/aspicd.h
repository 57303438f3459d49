// CD drives through either interface: ASPI where "wnaspi32.dll" offers
// host adapters (Windows 95/98/ME), the NT family's pass-through otherwise.
// The routines find the drives, identify them and read the table of
// contents of the disc in one of them.
#pragma once

#include "cdnet/cdtypes.h"

#include <string>

// ASPI's host-adapter count; -1 when ASPI is not loaded or does not answer
// with a completed status.
int AspiAdapterCount();

// Whether an interface to the drives exists. On the NT family this sets the
// NT-interface flag, which the routing reads.
bool CDInterfaceAvailable();
bool NtInterfaceFlag();

// Identifies drive index through the chosen interface. Raises "No usable
// interface available" when neither route is open.
bool InquireDrive(int index, TCDDriveList& list, TCDInterface cdInterface);

// Rebuilds the whole list; false when no drive was found (NT route) or an
// inquiry failed (ASPI route).
bool EnumerateCDDrives(TCDDriveList& list, TCDInterface cdInterface);

// The drive letter of a drive described as Vendor + ";" + ProductId: from
// the registry on the ASPI route, the description's first character on the
// NT route.
char Win9xDriveLetter(const std::string& description, TCDInterface cdInterface);
// The ASPI route's registry search under HKEY_LOCAL_MACHINE\Enum\SCSI.
char Win9xRegistryDriveLetter(const std::string& description);

// Reads the table of contents of drive index into toc. TRUE WHEN THE READ
// FAILED (no disc, an unreadable table of contents, or sense data).
bool ReadTOC(const TCDDriveList& list, int index, TTocRecord& toc, TCDInterface cdInterface);
