/*
 * Points the database at a folder, loads its category names and may log a missing index. The
 * constructor starts from the current directory through SetDbPath, which stores the folder first
 * because ReadCategoryIndex and the log path are both built from DbPath.
 */
#include "cdnet/localcddb.h"

#include "platform/controls/dialogs.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

#include <memory>

namespace {

std::wstring CurrentFolder() {
    // Without a buffer the call returns the size including the terminating null; the second call
    // returns the length without it, so resize drops the null: for "C:\Db", 6 and then 5.
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return std::wstring();
    std::wstring folder(size, L'\0');
    folder.resize(GetCurrentDirectoryW(size, folder.data()));
    return folder;
}

}  // namespace

TLocalCDDB::TLocalCDDB() : ClientText(L"AudioEditor") { SetDbPath(CurrentFolder()); }

void TLocalCDDB::SetDbPath(const std::wstring& folder) {
    DbPath = IncludeTrailingBackslash(folder);
    IndexRead = ReadCategoryIndex();
    // Both paths end with a backslash and are compared without regard to case, so the
    // constructor's own call writes no log.
    if (!IndexRead && !AnsiSameText(DbPath, IncludeTrailingBackslash(CurrentFolder())))
        AppendToLog(DbPath + L"index.log", L"Error => Cannot find the file " + DbPath + L"Cat.idx");
}

bool TLocalCDDB::ReadCategoryIndex() {
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(DbPath + L"Cat.idx", fmOpenRead | fmShareDenyWrite);
    } catch (const EFOpenError&) {
        return false;
    }
    TStringList index;
    index.LoadFromStream(file.get());
    for (int i = 0; i < CategoryCount && i < index.Count(); ++i)
        CategoryNames[i] = index.Strings(i).substr(0, MaxCategoryName);
    return true;
}

void TLocalCDDB::AppendToLog(const std::wstring& fileName, const std::wstring& text) {
    std::unique_ptr<TFileStream> file;
    try {
        // fmCreate would empty an existing log, so that one is opened as it stands and extended
        // from its end.
        if (FileExists(fileName))
            file = std::make_unique<TFileStream>(fileName, fmOpenReadWrite | fmShareExclusive);
        else
            file = std::make_unique<TFileStream>(fileName, fmCreate | fmShareExclusive);
    } catch (const EStreamError&) {
        ShowMessageBox(nullptr, L"Couldn't create log file!\nError message was: '" + text + L"'", L"Error",
                       MB_OK | MB_ICONERROR);
        return;
    }
    const std::string bytes = UTF8Encode(text);
    file->Seek(0, soEnd);
    if (file->Write(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()))
        ShowMessageBox(nullptr, L"Couldn't write into log file!\nError message was: '" + text + L"'", L"Error",
                       MB_OK | MB_ICONERROR);
}
