// The ASPI route's registry search for a drive's letter, over device keys
// the test writes under HKEY_LOCAL_MACHINE\Enum\SCSI (and removes again).
#include "cdnet/aspicd.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// One device key for ScsiEnumKeys to write. The cases fill it by position, so the order of the
// members matters; the flag comes last with a default, so most rows can leave it out. When it is
// set, the Manufacturer text is not written.
struct TDeviceKey {
    std::wstring Path;  // class\device under Enum\SCSI
    // SCSI peripheral device type: 5 is a CD-ROM drive, 0 a disk.
    BYTE DeviceType;
    std::wstring Manufacturer, ProductId, Letter;
    bool ManufacturerAsNumber = false;  // a value that is no text
};

// Holds the registry tree for one case: the constructor replaces Enum\SCSI as a whole and the
// destructor deletes it. The process needs the right to write under HKEY_LOCAL_MACHINE.
class ScsiEnumKeys {
public:
    explicit ScsiEnumKeys(const std::vector<TDeviceKey>& keys) {
        // Clears what an interrupted run may have left. The result is ignored because the tree may
        // not exist; with an empty list it then stays absent.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Enum\\SCSI");
        for (const TDeviceKey& key : keys) {
            HKEY device = nullptr;
            const std::wstring path = L"Enum\\SCSI\\" + key.Path;
            EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &device,
                                      nullptr),
                      ERROR_SUCCESS);
            RegSetValueExW(device, L"DeviceType", 0, REG_BINARY, &key.DeviceType, 1);
            if (key.ManufacturerAsNumber) {
                const DWORD number = 7;
                RegSetValueExW(device, L"Manufacturer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                               sizeof number);
            } else {
                SetText(device, L"Manufacturer", key.Manufacturer);
            }
            SetText(device, L"ProductId", key.ProductId);
            SetText(device, L"CurrentDriveLetterAssignment", key.Letter);
            RegCloseKey(device);
        }
    }
    ~ScsiEnumKeys() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Enum\\SCSI"); }

private:
    static void SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
        // The size is in bytes and includes the closing zero: "E" takes (1 + 1) * 2 = 4 bytes, an
        // empty text 2.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
};

// A key matches when its manufacturer and product id both occur in the description, spaces around
// them aside: "DRIVE" is found in it, "DVD" is not.
TEST(CdRegistry, DriveLetterFromTheMatchingDeviceKeys) {
    const std::string description = "AEFIXTUR;CD-ROM DRIVE R";
    struct Case {
        const char* Name;
        std::vector<TDeviceKey> Keys;
        char Letter;
    } cases[] = {
        {"one matching drive", {{L"CdRom&Ven_AE\\1", 5, L" AEFIXTUR ", L"CD-ROM DRIVE", L" E "}}, 'E'},
        {"a vendor with two drives: the later key",
         {{L"CdRom&Ven_AE\\1", 5, L"AEFIXTUR", L"CD-ROM", L"E"}, {L"CdRom&Ven_AE\\2", 5, L"AEFIXTUR", L"DRIVE", L"F"}},
         'F'},
        {"other device types and other drives do not count",
         {{L"Disk&Ven_AE\\1", 0, L"AEFIXTUR", L"CD-ROM", L"C"},
          {L"CdRom&Ven_XY\\1", 5, L"OTHER", L"CD-ROM", L"G"},
          {L"CdRom&Ven_XY\\2", 5, L"AEFIXTUR", L"DVD", L"H"}},
         '\0'},
        {"an unreadable key after a match clears the letter",
         {{L"CdRom&Ven_AE\\1", 5, L"AEFIXTUR", L"CD-ROM", L"E"}, {L"CdRom&Ven_AE\\2", 5, L"", L"CD-ROM", L"F", true}},
         '\0'},
        {"the search goes on after an unreadable key",
         {{L"CdRom&Ven_AE\\1", 5, L"", L"CD-ROM", L"F", true}, {L"CdRom&Ven_AE\\2", 5, L"AEFIXTUR", L"CD-ROM", L"G"}},
         'G'},
        {"an empty letter is no letter", {{L"CdRom&Ven_AE\\1", 5, L"AEFIXTUR", L"CD-ROM", L""}}, '\0'},
        {"no keys", {}, '\0'},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so its keys are gone before the next case writes its
        // own.
        ScsiEnumKeys keys(c.Keys);
        EXPECT_EQ(Win9xRegistryDriveLetter(description), c.Letter) << c.Name;
    }
}

}  // namespace
