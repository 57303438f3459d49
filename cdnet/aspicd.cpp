/*
 * Finds the CD drives, identifies them and reads a disc's table of contents, either by SCSI
 * commands sent through ASPI or through the NT pass-through routines. Enumeration, inquiry, letter
 * lookup and table reading each ask ChooseRoute first, which throws when neither way is open. The
 * drive list ties the calls together: enumeration fills in the entries that later calls pick by
 * index. Routing also depends on one flag kept here, which CDInterfaceAvailable sets.
 */
#include "cdnet/aspicd.h"

#include "cdnet/spticd.h"
#include "cdnet/wnaspi32.h"
#include "platform/rtl/cdtoc.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace {

// Once set it is not cleared, so a route chosen before the first CDInterfaceAvailable call can see
// false where a later one sees true.
bool ntInterfaceFlag = false;

const wchar_t* const noInterfaceText = L"No usable interface available or selected interface not available";

enum class TCdRoute { Aspi, Nt };

// The routing every drive routine shares; raises text when no route opens.
TCdRoute ChooseRoute(TCDInterface cdInterface, const wchar_t* text) {
    if (AspiRouteChosen(AspiAdapterCount(), cdInterface, ntInterfaceFlag)) return TCdRoute::Aspi;
    // Kept in a local because the call may set ntInterfaceFlag; as an argument below it could run
    // after the flag had been read, since C++ does not fix the order of arguments.
    const bool available = CDInterfaceAvailable();
    if (NtRouteChosen(available, ntInterfaceFlag, cdInterface)) return TCdRoute::Nt;
    throw Exception(text);
}

bool ValidAspiIndex(const TCDDriveList& list, int index) {
    return index >= 0 && index < list.DriveCount && index < MaxCDDrives;
}

// An execute-SCSI request to the drive of entry, cleared and addressed.
Aspi::TSrbExecScsiCmd ExecRequest(const TCDDriveEntry& entry, const std::uint8_t* cdb, BYTE cdbLength,
                                  std::uint8_t* data, DWORD length) {
    // The request keeps only the pointer to data, so the caller's buffer must live until the
    // command has finished; cdbLength must not exceed the Cdb array.
    Aspi::TSrbExecScsiCmd srb;
    std::memset(&srb, 0, sizeof srb);
    srb.Cmd = Aspi::ScExecScsiCmd;
    srb.HaId = entry.HaId;
    srb.Target = entry.Target;
    srb.Lun = entry.Lun;
    srb.BufLen = length;
    srb.BufPointer = data;
    srb.CdbLength = cdbLength;
    std::memcpy(srb.Cdb, cdb, cdbLength);
    return srb;
}

// Registry texts as the single-byte texts the drive entries hold.
std::string Narrow(const std::wstring& text) {
    std::string bytes;
    for (wchar_t ch : text) bytes += ch < 256 ? static_cast<char>(ch) : '?';
    return bytes;
}

bool Occurs(const std::string& part, const std::string& text) {
    // find reports an empty part at position 0, so without the first test a registry key with no
    // manufacturer would match any drive.
    return !part.empty() && text.find(part) != std::string::npos;
}

// Identifies drive index of a list just made through the pass-through; a
// drive that does not answer has every listed drive described by its root.
void IdentifyListedDrive(int index, TCDDriveList& list) {
    if (SptiInquiry(index, list)) return;
    for (int i = 0; i < list.DriveCount; ++i)
        list.Drives[i].Description = std::string(1, list.Drives[i].DriveLetter) + ":\\";
}

std::unique_ptr<TStringList> KeyNames(TRegistry& registry) {
    // A separate list lets the caller open other keys with the same TRegistry while it walks these
    // names.
    auto names = std::make_unique<TStringList>();
    registry.GetKeyNames(names.get());
    return names;
}

}  // namespace

int AspiAdapterCount() {
    Aspi::TGetASPI32SupportInfo supportInfo = Aspi::GetASPI32SupportInfo();
    if (!Aspi::Loaded() || supportInfo == nullptr) return -1;
    return AdapterCountOfSupportInfo(supportInfo());
}

bool CDInterfaceAvailable() {
    const int platformClass = WindowsPlatformClass();
    // ASPI that answers with 0 adapters still counts as an interface; only -1 means there is none.
    if (platformClass == 0 || platformClass == 1) return AspiAdapterCount() != -1;
    if (platformClass >= 2 && platformClass <= 5) {
        ntInterfaceFlag = true;
        return true;
    }
    return false;
}

bool NtInterfaceFlag() { return ntInterfaceFlag; }

bool InquireDrive(int index, TCDDriveList& list, TCDInterface cdInterface) {
    if (ChooseRoute(cdInterface, L"No usable interface available") == TCdRoute::Aspi) {
        if (!ValidAspiIndex(list, index)) return false;
        TCDDriveEntry& entry = list.Drives[index];
        // The fifth byte is the longest reply the drive may send and must not exceed the size of
        // data, here also 100.
        static constexpr std::uint8_t inquiry[6] = {0x12, 0x00, 0x00, 0x00, 100, 0x00};
        std::uint8_t data[100] = {};
        Aspi::TSrbExecScsiCmd srb = ExecRequest(entry, inquiry, sizeof inquiry, data, sizeof data);
        Aspi::ExecuteAndWait(srb);
        DecodeAspiInquiry(data, sizeof data, entry);
        return AllBytesZero(srb.SenseArea, Aspi::SenseAreaSize - 1);
    }
    // The list is refilled on each call here, and true means that some drive is listed, not that
    // drive index answered.
    if (ListLogicalCDDrives(list) == 0) return false;
    IdentifyListedDrive(index, list);
    return true;
}

bool EnumerateCDDrives(TCDDriveList& list, TCDInterface cdInterface) {
    if (ChooseRoute(cdInterface, noInterfaceText) == TCdRoute::Aspi) {
        // A scan that finds no drive leaves this true with DriveCount 0, so callers must look at
        // the count as well.
        bool result = true;
        list.DriveCount = 0;
        const int adapters = AspiAdapterCount();
        Aspi::TSendASPI32Command send = Aspi::SendASPI32Command();
        for (int adapter = 0; adapter < adapters && send != nullptr; ++adapter) {
            Aspi::TSrbHaInquiry haInquiry;
            std::memset(&haInquiry, 0, sizeof haInquiry);
            haInquiry.Cmd = Aspi::ScHaInquiry;
            haInquiry.HaId = static_cast<BYTE>(adapter);
            send(&haInquiry);
            if (haInquiry.Status != Aspi::SsComp) continue;
            // An adapter that gives 0 here is scanned for targets 0 to 6; one that gives 16 is
            // scanned for 0 to 15.
            const int targets = haInquiry.Unique[3] == 0 ? 7 : haInquiry.Unique[3];
            for (int target = 0; target < targets; ++target)
                for (int lun = 0; lun <= 64; ++lun) {
                    Aspi::TSrbGetDevType devType;
                    std::memset(&devType, 0, sizeof devType);
                    devType.Cmd = Aspi::ScGetDevType;
                    devType.HaId = static_cast<BYTE>(adapter);
                    devType.Target = static_cast<BYTE>(target);
                    devType.Lun = static_cast<BYTE>(lun);
                    send(&devType);
                    if (devType.Status != Aspi::SsComp || devType.DeviceType != Aspi::DtypeCdrom) continue;
                    // The list holds 26 drives; later ones are left out.
                    if (list.DriveCount >= MaxCDDrives) continue;
                    const int index = list.DriveCount;
                    TCDDriveEntry& entry = list.Drives[index];
                    entry.HaId = static_cast<std::uint8_t>(adapter);
                    entry.Target = static_cast<std::uint8_t>(target);
                    entry.Lun = static_cast<std::uint8_t>(lun);
                    // The count must rise before the inquiry, because ValidAspiIndex refuses an
                    // index not below DriveCount: the first drive has index 0 and needs a count of
                    // 1.
                    list.DriveCount = static_cast<std::uint8_t>(index + 1);
                    if (result) result = InquireDrive(index, list, cdInterface);
                    // This follows the inquiry because the registry search needs the vendor and
                    // product texts of the drive's reply.
                    const char letter = Win9xDriveLetter(entry.Vendor + ";" + entry.ProductId, cdInterface);
                    entry.DriveLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
                }
        }
        return result;
    }
    // The drive letters are listed once for the whole list, and each drive
    // is asked once: each drive answers for itself, and the list of letters
    // does not change while it is identified.
    if (ListLogicalCDDrives(list) == 0) return false;
    for (int i = 0; i < list.DriveCount; ++i) IdentifyListedDrive(i, list);
    return true;
}

char Win9xDriveLetter(const std::string& description, TCDInterface cdInterface) {
    if (ChooseRoute(cdInterface, noInterfaceText) == TCdRoute::Aspi) return Win9xRegistryDriveLetter(description);
    return description.empty() ? '\0' : description[0];
}

char Win9xRegistryDriveLetter(const std::string& description) {
    // Absolute paths: a path without a leading backslash opens below the current key.
    const std::wstring root = L"\\Enum\\SCSI";
    // A match does not end the search, so the last matching device decides. A description
    // "VEND;CD-1" matches a device whose manufacturer is "VEND" and whose product is "CD-1".
    char letter = '\0';
    TRegistry registry(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(root)) return letter;
    const auto classes = KeyNames(registry);
    for (int c = 0; c < classes->Count(); ++c) {
        const std::wstring classPath = root + L"\\" + classes->Strings(c);
        if (!registry.OpenKeyReadOnly(classPath) || !registry.HasSubKeys()) continue;
        const auto devices = KeyNames(registry);
        for (int d = 0; d < devices->Count(); ++d) {
            if (!registry.OpenKeyReadOnly(classPath + L"\\" + devices->Strings(d)) ||
                !registry.ValueExists(L"DeviceType"))
                continue;
            // Caught per device, so one with unreadable values does not stop the walk through the
            // others.
            try {
                std::uint8_t deviceType = 0;
                registry.ReadBinaryData(L"DeviceType", &deviceType, 1);
                if (deviceType != Aspi::DtypeCdrom) continue;
                const std::string manufacturer = Narrow(Trim(registry.ReadString(L"Manufacturer")));
                const std::string productId = Narrow(Trim(registry.ReadString(L"ProductId")));
                const std::string assigned = Narrow(Trim(registry.ReadString(L"CurrentDriveLetterAssignment")));
                if (Occurs(manufacturer, description) && Occurs(productId, description))
                    letter = assigned.empty() ? '\0' : assigned[0];
            } catch (const Exception&) {
                letter = '\0';
            }
        }
    }
    return letter;
}

bool ReadTOC(const TCDDriveList& list, int index, TTocRecord& toc, TCDInterface cdInterface) {
    std::uint8_t raw[CdToc::RawTocSize] = {};
    if (ChooseRoute(cdInterface, noInterfaceText) == TCdRoute::Aspi) {
        if (!ValidAspiIndex(list, index)) {
            // Cleared so that the tracks of an earlier disc do not stay in toc; true reports the
            // failure.
            toc = TTocRecord();
            return true;
        }
        // The eighth and ninth bytes give the longest reply, high byte first: 0x0324 is 804 bytes,
        // a 4-byte header and 100 descriptors of 8 bytes.
        static constexpr std::uint8_t readToc[10] = {0x43, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x24, 0x00};
        Aspi::TSrbExecScsiCmd srb = ExecRequest(list.Drives[index], readToc, sizeof readToc, raw, sizeof raw);
        Aspi::ExecuteAndWait(srb);
        ConvertAspiTOC(raw, sizeof raw, toc);
        // raw starts zeroed, so two zero track bytes mean that no track numbers arrived; the sense
        // data alone then decides the result.
        const bool unreadable = raw[2] != 0 || raw[3] != 0 ? TocReadFailed(raw[2], raw[3]) : false;
        return !AllBytesZero(srb.SenseArea, Aspi::SenseAreaSize - 1) || unreadable;
    }
    // Only -1 brings in the second method, which fills the same buffer; success is then judged
    // from the track bytes in raw, whichever method ran.
    if (SptiReadTOC(list, index, raw) == -1) IoctlReadTOC(list, index, raw);
    ConvertTOC(raw, sizeof raw, toc);
    return TocReadFailed(raw[2], raw[3]);
}
