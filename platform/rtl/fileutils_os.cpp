// The file system and the user's shell folders.
#include <windows.h>

#include "platform/rtl/fileutils.h"

namespace {

// The view as a terminated string for the system's calls.
std::wstring Z(std::wstring_view s) { return std::wstring(s); }

// An empty name is refused before the system is asked. When the result is false, data holds
// nothing usable, so callers test the result before they look at a field.
bool Attributes(std::wstring_view name, WIN32_FILE_ATTRIBUTE_DATA& data) {
    if (name.empty()) return false;
    return GetFileAttributesExW(Z(name).c_str(), GetFileExInfoStandard, &data) != 0;
}

// Converts a UTC file time to local time, then to whole days plus a fraction for the time of day.
// If a step fails, the result is 0.
TDateTime LocalDateTime(const FILETIME& utc) {
    FILETIME local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return 0;
    TDateTime value = 0, time = 0;
    if (!TryEncodeDate(st.wYear, st.wMonth, st.wDay, value) ||
        !TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, time))
        return 0;
    // Below zero the fraction still counts forward within its day, so it is subtracted: day -2 at
    // 06:00 is -2.25, not -1.75, while day 2 at 06:00 is 2.25.
    return value < 0 ? value - time : value + time;
}

}  // namespace

bool FileExists(std::wstring_view fileName) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return Attributes(fileName, data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(std::wstring_view directory) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return Attributes(directory, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDir(std::wstring_view directory) {
    if (directory.empty()) {
        // No system call has run at this point, so the error is set by hand for callers that read
        // GetLastError.
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return CreateDirectoryW(Z(directory).c_str(), nullptr) != 0;
}

// Recurses up to the first folder that exists and creates the missing ones on the way back. For
// "C:\a\b" with only "C:\" present, the inner call makes "C:\a" before this one makes "b".
bool ForceDirectories(std::wstring_view directory) {
    std::wstring dir = ExcludeTrailingBackslash(directory);
    if (dir.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    if (DirectoryExists(dir)) return true;
    std::wstring parent = ExtractFileDir(dir);
    // The parent chain ends at a drive ("C:"), a root ("C:\", "\"), a share
    // ("\\server\share") or the current folder ("").
    bool top = parent.empty() || parent == dir || dir == ExtractFileDrive(dir);
    // A top goes straight to CreateDir. Without that test a name that is its own parent would
    // recurse without end.
    if (!top && !ForceDirectories(parent)) return false;
    // Another thread or process may have made it meanwhile.
    return CreateDir(dir) || DirectoryExists(dir);
}

bool RemoveDir(std::wstring_view directory) {
    // The system removes a folder only when it is empty.
    return !directory.empty() && RemoveDirectoryW(Z(directory).c_str()) != 0;
}

bool RemoveFile(std::wstring_view fileName) { return !fileName.empty() && DeleteFileW(Z(fileName).c_str()) != 0; }

bool RenameFile(std::wstring_view oldName, std::wstring_view newName, bool replaceExisting) {
    if (oldName.empty() || newName.empty()) return false;
    // MOVEFILE_COPY_ALLOWED lets a file move to another volume, as a copy followed by a delete.
    // Without the replace flag an existing target makes the move fail.
    DWORD flags = MOVEFILE_COPY_ALLOWED | (replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(Z(oldName).c_str(), Z(newName).c_str(), flags) != 0;
}

std::int64_t FileSize(std::wstring_view fileName) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // -1 marks a missing file or a folder, so that 0 can mean an empty file.
    if (!Attributes(fileName, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return -1;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool FileAge(std::wstring_view fileName, TDateTime& value) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!Attributes(fileName, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    value = LocalDateTime(data.ftLastWriteTime);
    return true;
}

std::vector<TSearchRec> FindFiles(std::wstring_view pattern, std::uint32_t attributes) {
    std::vector<TSearchRec> found;
    if (pattern.empty()) return found;
    // Hidden, system and folder entries are left out unless attributes asks for them; other
    // attributes, such as read-only, filter nothing. With only the directory bit given, a plain
    // folder is listed but a hidden one is skipped.
    const DWORD excluded = ~attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(Z(pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return found;
    do {
        std::wstring_view name = fd.cFileName;
        // In a do-while loop, continue goes to the condition, so a skipped entry still moves on to
        // the next.
        if (name == L"." || name == L"..") continue;
        if (fd.dwFileAttributes & excluded) continue;
        TSearchRec rec;
        rec.Name = fd.cFileName;
        rec.Size = static_cast<std::int64_t>((static_cast<std::uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow);
        rec.Attr = fd.dwFileAttributes;
        rec.Time = LocalDateTime(fd.ftLastWriteTime);
        found.push_back(std::move(rec));
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return found;
}

std::wstring TempPath() {
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buf);
    // A result above MAX_PATH is the size the system needs, not a length written to buf, so it
    // must not be used to read buf.
    if (n == 0 || n > MAX_PATH) return L"C:\\";
    return IncludeTrailingBackslash(std::wstring_view(buf, n));
}

std::wstring ShellFolderPath(std::wstring_view name) {
    const std::wstring fallback = L"C:\\";
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return fallback;
    std::wstring value;
    DWORD type = 0, bytes = 0;
    std::wstring valueName(name);
    // The first query asks only for the type and the size in bytes; the second fetches the text
    // into a buffer of that size.
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && bytes >= sizeof(wchar_t)) {
        value.resize(bytes / sizeof(wchar_t));
        if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) ==
            ERROR_SUCCESS) {
            // Cut to the bytes really delivered: "C:\A" stored with its zero is 10 bytes, so 5
            // characters, and the loop below leaves 4.
            value.resize(bytes / sizeof(wchar_t));
            // The stored text may or may not carry its terminating zero.
            while (!value.empty() && value.back() == L'\0') value.pop_back();
        } else {
            value.clear();
        }
    }
    RegCloseKey(key);
    return value.empty() ? fallback : value;
}
