// Files and folders: path texts, the file system and the user's shell
// folders. Paths are std::wstring and may hold any character the file system
// takes; nothing here goes through the ANSI code page.
//
// Path texts: "\" and "/" separate folders, ":" ends a drive. None of the
// path-text helpers looks at the disk.
//
// The names avoid the system's own (DeleteFile and GetTempPath are macros of
// <windows.h>): a file is removed with RemoveFile, the temp folder is
// TempPath().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/dateutils.h"

// ---------------------------------------------------------------------------
// Path texts
// ---------------------------------------------------------------------------

// Everything up to and including the last separator or drive colon:
// "C:\a\b.txt" gives "C:\a\".
std::wstring ExtractFilePath(std::wstring_view fileName);
// The folder without its trailing separator, unless that is the root:
// "C:\a\b.txt" gives "C:\a", "C:\b.txt" gives "C:\".
std::wstring ExtractFileDir(std::wstring_view fileName);
// The name after the last separator or drive colon.
std::wstring ExtractFileName(std::wstring_view fileName);
// The extension of the name part with its dot (".txt"); "" when the name has
// no dot.
std::wstring ExtractFileExt(std::wstring_view fileName);
// "C:" for a drive path, "\\server\share" for a network path, else "".
std::wstring ExtractFileDrive(std::wstring_view fileName);
// The name with its extension replaced by extension (which carries its dot,
// or is empty to remove the extension); added when there was none.
std::wstring ChangeFileExt(std::wstring_view fileName, std::wstring_view extension);
// The path with a trailing "\" added when it ends in no separator ("" gives
// "\"); and the path without its trailing separator, except that a root
// ("C:\", "\") keeps it.
std::wstring IncludeTrailingBackslash(std::wstring_view path);
std::wstring ExcludeTrailingBackslash(std::wstring_view path);
inline std::wstring IncludeTrailingPathDelimiter(std::wstring_view path) { return IncludeTrailingBackslash(path); }
inline std::wstring ExcludeTrailingPathDelimiter(std::wstring_view path) { return ExcludeTrailingBackslash(path); }
// Joins a folder and a name with one "\" between them.
std::wstring CombinePath(std::wstring_view folder, std::wstring_view name);

// ---------------------------------------------------------------------------
// The file system
// ---------------------------------------------------------------------------

// A file (not a folder) / a folder exists.
bool FileExists(std::wstring_view fileName);
bool DirectoryExists(std::wstring_view directory);
// Creates one folder / a folder with every missing parent. True when the
// folder exists afterwards; false for an empty path or one that cannot be
// created (the reason is in the thread's last error).
bool CreateDir(std::wstring_view directory);
bool ForceDirectories(std::wstring_view directory);
// Removes an empty folder / a file. True on success.
bool RemoveDir(std::wstring_view directory);
bool RemoveFile(std::wstring_view fileName);
// Renames or moves a file or folder. With replaceExisting an existing file
// of the new name is replaced; without, the rename then fails.
bool RenameFile(std::wstring_view oldName, std::wstring_view newName, bool replaceExisting = false);
// Size in bytes; -1 when the file cannot be reached.
std::int64_t FileSize(std::wstring_view fileName);
// The local time of the last write; false when the file cannot be reached.
bool FileAge(std::wstring_view fileName, TDateTime& value);

// File attributes of TSearchRec::Attr and of the FindFiles filter.
enum : std::uint32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faNormal = 0x80,
    faAnyFile = 0x1FF,
};

struct TSearchRec {
    std::wstring Name;  // the name only, without its folder
    std::int64_t Size = 0;
    std::uint32_t Attr = 0;
    TDateTime Time = 0;  // local time of the last write
};

// The entries matching pattern (a folder and a name with "*" and "?"), in
// the order the file system gives them, without "." and "..". Entries that
// are hidden, system files or folders are listed only when attributes asks
// for them; plain files always are. A folder that does not exist lists
// nothing.
std::vector<TSearchRec> FindFiles(std::wstring_view pattern, std::uint32_t attributes = faAnyFile);

// ---------------------------------------------------------------------------
// Well-known folders
// ---------------------------------------------------------------------------

// The system's folder for temporary files, with a trailing backslash.
std::wstring TempPath();
// A shell folder of the user by its name ("AppData", "My Music"): the value
// of that name under the current user's key
// "\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders",
// read without creating the key. "C:\" when the key cannot be opened or the
// value is missing or empty.
std::wstring ShellFolderPath(std::wstring_view name);
