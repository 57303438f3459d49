// CD-drive access: the drive list, the table-of-contents record, and the
// parts of drive access that are pure functions of their inputs (the
// platform class of a Windows version, the choice of interface, the
// decoding of ASPI's support information, of inquiry data and of tables of
// contents). Needs no Win32 call, so that the decoders of device data can be
// fuzzed natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The interface through which drives are reached.
enum TCDInterface : std::uint8_t { cdiAutoDetect = 0, cdiASPI = 1, cdiNTSCSI = 2 };

struct TCDDriveEntry {
    std::uint8_t HaId = 0;    // ASPI host adapter (NT: the port number)
    std::uint8_t Target = 0;  // SCSI target id
    std::uint8_t Lun = 0;     // SCSI logical unit
    // Single-byte texts of at most 255 characters.
    std::string Vendor, ProductId, Revision, VendorSpecific, Description;
    char DriveLetter = '\0';  // upper case; '\0' when unknown
};

constexpr int MaxCDDrives = 26;

struct TCDDriveList {
    std::uint8_t CurrentDrive = 0;
    std::uint8_t DriveCount = 0;
    TCDDriveEntry Drives[MaxCDDrives];
};

struct TTocEntry {
    std::uint8_t Minute = 0, Second = 0, Frame = 0;
    std::int32_t IsAudio = 0;  // -1 audio, 0 data
};

struct TTocRecord {
    std::uint8_t Count = 0;
    TTocEntry LeadOut;
    TTocEntry Tracks[100];
};

// The longest text a drive-entry field holds.
constexpr std::size_t MaxCDText = 255;

// The platform class of a Windows version: 0 Windows 95, 1 Windows 98/ME,
// 2 NT 3.51, 3 NT 4, 4 Windows 2000, 5 every other NT version, -1 any other
// platform. platformId as GetVersionEx reports it (1 Windows, 2 NT).
int PlatformClassOf(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor);

// The interface routing. The ASPI route is taken when adapters are present
// and the interface asks for ASPI, or detects and the NT flag is clear.
bool AspiRouteChosen(int adapterCount, TCDInterface cdInterface, bool ntInterfaceFlag);
// Otherwise the NT route, when the NT interface is available (which sets
// the flag) and the interface detects or asks for it.
bool NtRouteChosen(bool ntAvailable, bool ntInterfaceFlag, TCDInterface cdInterface);

// The host-adapter count of GetASPI32SupportInfo's result: bits 0-7 when
// the status (bits 8-15) is 1, otherwise -1.
int AdapterCountOfSupportInfo(std::uint32_t supportInfo);

// Identification from the pass-through's INQUIRY data: the text from byte 8
// up to the first zero (or the end of the data) gives characters 1-8, 9-24,
// 25-28 and 29-48 as Vendor, ProductId, Revision and VendorSpecific;
// Description is Vendor + ProductId + Revision.
void DecodeSptiInquiry(const std::uint8_t* data, std::size_t size, TCDDriveEntry& entry);
// The same from ASPI's INQUIRY data: bytes 8-15, 16-31, 32-35 and 36-55,
// each cut at its first zero.
void DecodeAspiInquiry(const std::uint8_t* data, std::size_t size, TCDDriveEntry& entry);

// True when the table of contents counts as no disc: first and last track
// both 0, or track numbers outside 1 to 99, or the last below the first.
bool TocReadFailed(std::uint8_t firstTrack, std::uint8_t lastTrack);

// Raw table of contents (size bytes, at most 804 read) to the record, as
// the NT route reads it: Count = last - first + 1; first and last both 0
// give one entry from descriptor 0 and the lead-out from descriptor 1; any
// other unreadable header clears the record.
void ConvertTOC(const std::uint8_t* raw, std::size_t size, TTocRecord& toc);
// The same as the ASPI route reads it: the record cleared, Count = the
// last-track byte (at most 99), entries and lead-out as ConvertTOC builds
// them; an unreadable header other than 0/0 leaves it cleared.
void ConvertAspiTOC(const std::uint8_t* raw, std::size_t size, TTocRecord& toc);

// True when bytes 0 to high-1 of buffer are zero.
bool AllBytesZero(const std::uint8_t* buffer, int high);
