#include "engine/document/cdtrackreader.h"

#include <windows.h>

#include <ntddcdrm.h>

#include <algorithm>
#include <cwctype>

#include "engine/document/audiodecoder.h"
#include "platform/controls/cddevice.h"
#include "platform/rtl/cdtoc.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

namespace {

// Attempts of one request before the reader gives up on it.
constexpr int kReadAttempts = 3;
constexpr std::size_t kSamplesPerSector = CdTrack::FramesPerSector * CdTrack::Channels;

// The drive letter of path (upper case), or 0 when it names none.
char DriveLetterOf(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (n == 0 || n >= full.size()) return 0;
    full.resize(n);
    // "\\?\X:\..." and "\\.\X:\..." name the drive as well.
    if (full.size() >= 6 && full[0] == L'\\' && full[1] == L'\\' && (full[2] == L'?' || full[2] == L'.') &&
        full[3] == L'\\')
        full.erase(0, 4);
    if (full.size() < 2 || full[1] != L':' || full[0] > 0x7F || !std::iswalpha(full[0])) return 0;
    return static_cast<char>(std::towupper(full[0]));
}

std::wstring ExtentErrorText(CdTrack::TExtentError error, int track) {
    switch (error) {
    case CdTrack::TExtentError::Unreadable: return L"the table of contents of the disc cannot be read";
    case CdTrack::TExtentError::NoSuchTrack: return Format(L"the disc in the drive has no track %d", {track});
    case CdTrack::TExtentError::DataTrack: return Format(L"track %d of the disc is a data track", {track});
    case CdTrack::TExtentError::Damaged: return L"the table of contents of the disc is damaged";
    case CdTrack::TExtentError::None: break;
    }
    return {};
}

}  // namespace

CdTrackReader::CdTrackReader(const std::wstring& path, const std::vector<std::uint8_t>& head, std::int64_t size)
    : path_(path) {
    // The file first, wherever it lies.
    CdTrack::TTrackFile file;
    if (size != static_cast<std::int64_t>(head.size()) || !CdTrack::ParseTrackFile(head.data(), head.size(), file))
        throw CannotOpen(path, L"not a CD track file");

    // Then its drive.
    letter_ = DriveLetterOf(path);
    const wchar_t root[] = {static_cast<wchar_t>(letter_), L':', L'\\', L'\0'};
    if (letter_ == 0 || GetDriveTypeW(root) != DRIVE_CDROM) throw CannotOpen(path, L"not on a CD drive");
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', static_cast<wchar_t>(letter_), L':', L'\0'};
    HANDLE handle = CreateFileW(device, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw CannotOpen(path, SysErrorMessage(GetLastError()));
    device_ = handle;

    // A drive that does not take the track leaves no handle open.
    TScopeGuard closeOnFailure([&] {
        CloseHandle(handle);
        device_ = nullptr;
    });
    std::uint8_t raw[CdToc::RawTocSize] = {};
    DWORD returned = 0;
    if (!CdDeviceControl(letter_, handle, IOCTL_CDROM_READ_TOC, nullptr, 0, raw, sizeof raw, &returned)) {
        const DWORD error = GetLastError();
        // An empty drive fails the read with "not ready"; some drives
        // answer a device error instead.
        const bool noDisc = error == ERROR_NOT_READY || error == ERROR_IO_DEVICE;
        if (noDisc) throw CannotOpen(path, L"no disc in the drive");
        // A system without CD control codes for the drive refuses the
        // code as unknown.
        if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED)
            throw CannotOpen(path, Format(L"the system has no CD control codes for drive %s: (%s)",
                                          {std::wstring(1, static_cast<wchar_t>(letter_)), SysErrorMessage(error)}));
        throw CannotOpen(path, SysErrorMessage(error));
    }
    const CdToc::TRawToc toc = CdToc::DecodeRawToc(raw, std::min<std::size_t>(returned, sizeof raw));
    const CdTrack::TExtentError error = CdTrack::FindTrackExtent(toc, file.Track, extent_);
    if (error != CdTrack::TExtentError::None) throw CannotOpen(path, ExtentErrorText(error, file.Track));
    // The start alone identifies the track: the length Windows writes is
    // not compared, as its rule is not the same for every disc layout.
    if (file.Start != extent_.First) throw CannotOpen(path, L"not a track of the disc in the drive");
    closeOnFailure.Dismiss();
    buffer_.resize(CdTrack::MaxSectorsPerRead * kSamplesPerSector);
}

CdTrackReader::~CdTrackReader() {
    if (device_ != nullptr) CloseHandle(device_);
}

std::int64_t CdTrackReader::frames() const {
    return static_cast<std::int64_t>(extent_.Count) * CdTrack::FramesPerSector;
}

double CdTrackReader::progress() const {
    return extent_.Count == 0 ? 1.0 : static_cast<double>(done_) / static_cast<double>(extent_.Count);
}

unsigned long CdTrackReader::ReadSectors(std::uint32_t sector, std::uint32_t count, std::int16_t* samples) {
    RAW_READ_INFO info{};
    info.DiskOffset.QuadPart = static_cast<LONGLONG>(sector) * 2048;
    info.SectorCount = count;
    info.TrackMode = CDDA;
    const DWORD bytes = static_cast<DWORD>(count * CdTrack::SectorBytes);
    DWORD error = 0;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD returned = 0;
        if (CdDeviceControl(letter_, device_, IOCTL_CDROM_RAW_READ, &info, sizeof info, samples, bytes, &returned)) {
            if (returned == bytes) return 0;
            error = ERROR_CRC;  // a short transfer: the sectors did not all arrive
        } else {
            error = GetLastError();
        }
    }
    return error == 0 ? ERROR_CRC : error;
}

bool CdTrackReader::Read(std::vector<float>& out) {
    if (done_ >= extent_.Count) return false;
    const std::uint32_t count = std::min(CdTrack::MaxSectorsPerRead, extent_.Count - done_);
    const std::uint32_t first = extent_.First + done_;
    if (ReadSectors(first, count, buffer_.data()) != 0) {
        // One sector spoils a request of many: read them one by one, so that
        // only a sector that keeps failing ends the track.
        for (std::uint32_t i = 0; i < count; ++i)
            if (ReadSectors(first + i, 1, buffer_.data() + i * kSamplesPerSector) != 0) {
                const std::uint32_t seconds = (done_ + i) / CdTrack::SectorsPerSecond;
                throw CannotOpen(path_, Format(L"the disc cannot be read at %d:%.2d", {static_cast<int>(seconds / 60), static_cast<int>(seconds % 60)}));
            }
    }
    const std::size_t values = count * kSamplesPerSector;
    const std::size_t base = out.size();
    out.resize(base + values);
    PcmS16ToFloats(buffer_.data(), values, out.data() + base);
    done_ += count;
    return true;
}
