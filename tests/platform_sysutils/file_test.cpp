// Path texts, the file system (with folder names outside the ANSI code page)
// and the shell folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/rtl/fileutils.h"

namespace {

// The folder loses its trailing separator unless it is a root, so "C:\\b.txt" lies in "C:\\". An
// extension starts at the last dot of the last part only: the dot in "C:\\a.b\\c" belongs to the
// folder. A slash and the colon after a drive letter also end the folder part, and for a network
// path the drive is the server with its share.
TEST(Paths, Split) {
    const struct {
        const wchar_t *name, *path, *dir, *file, *ext, *drive;
    } cases[] = {
        {L"C:\\a\\b.txt", L"C:\\a\\", L"C:\\a", L"b.txt", L".txt", L"C:"},
        {L"C:\\b.txt", L"C:\\", L"C:\\", L"b.txt", L".txt", L"C:"},
        {L"b.txt", L"", L"", L"b.txt", L".txt", L""},
        {L"C:\\a.b\\c", L"C:\\a.b\\", L"C:\\a.b", L"c", L"", L"C:"},
        {L"\\\\server\\share\\dir\\f.wav", L"\\\\server\\share\\dir\\", L"\\\\server\\share\\dir", L"f.wav", L".wav",
         L"\\\\server\\share"},
        {L"C:\\a\\", L"C:\\a\\", L"C:\\a", L"", L"", L"C:"},
        {L"C:file.x", L"C:", L"C:", L"file.x", L".x", L"C:"},
        {L"a/b.mp3", L"a/", L"a", L"b.mp3", L".mp3", L""},
        {L"x.tar.gz", L"", L"", L"x.tar.gz", L".gz", L""},
        {L"\\\\server", L"\\\\", L"\\\\", L"server", L"", L"\\\\server"},
        {L"", L"", L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        const std::string label = UTF8Encode(c.name);
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << label;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << label;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << label;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << label;
        EXPECT_EQ(ExtractFileDrive(c.name), c.drive) << label;
    }
}

TEST(Paths, ChangeAndJoin) {
    EXPECT_EQ(ChangeFileExt(L"C:\\a\\song.mp3", L".chm"), L"C:\\a\\song.chm");
    // The dot of the folder is not taken for an extension, so the new one is appended. In the next
    // line an empty extension removes just the last one.
    EXPECT_EQ(ChangeFileExt(L"C:\\a.b\\c", L".x"), L"C:\\a.b\\c.x");
    EXPECT_EQ(ChangeFileExt(L"x.tar.gz", L""), L"x.tar");
    EXPECT_EQ(ChangeFileExt(L"", L".ini"), L".ini");

    // A root keeps its backslash when trailing ones are taken off, because "C:" alone means the
    // current folder of that drive. Adding one to an empty text gives "\\", the root of the
    // current drive, so callers with a possibly empty folder must take care. A slash counts as a
    // trailing separator and is not doubled.
    const struct {
        const wchar_t *in, *included, *excluded;
    } cases[] = {
        {L"C:\\a", L"C:\\a\\", L"C:\\a"},   {L"C:\\a\\", L"C:\\a\\", L"C:\\a"}, {L"C:\\", L"C:\\", L"C:\\"},
        {L"C:", L"C:\\", L"C:"},            {L"", L"\\", L""},                  {L"\\", L"\\", L"\\"},
        {L"a/", L"a/", L"a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IncludeTrailingBackslash(c.in), c.included) << UTF8Encode(c.in);
        EXPECT_EQ(ExcludeTrailingBackslash(c.in), c.excluded) << UTF8Encode(c.in);
    }
    EXPECT_EQ(CombinePath(L"C:\\a", L"b.txt"), L"C:\\a\\b.txt");
    // One separator is left between the parts even if both bring one. An empty folder adds none,
    // so the result stays relative.
    EXPECT_EQ(CombinePath(L"C:\\a\\", L"\\b"), L"C:\\a\\b");
    EXPECT_EQ(CombinePath(L"", L"b"), L"b");
}

// Each test gets its own folder under the temp folder, removed afterwards.
class FileSystem : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps programs running side by side apart, and the counter does the same
        // for tests within one process. TempPath ends in a backslash, so none is added here.
        root_ = TempPath() + L"ae_sysutils_" + IntToStr(GetCurrentProcessId()) + L"_" + IntToStr(++counter);
        // A failure here skips the test body, but TearDown still runs. RemoveTree copes with that,
        // since FindFiles gives an empty list for a folder that does not exist.
        ASSERT_TRUE(ForceDirectories(root_));
    }
    void TearDown() override {
        RemoveTree(root_);
        EXPECT_FALSE(DirectoryExists(root_));
    }

    // Contents go first, because RemoveDir refuses a folder that is not empty. The recursion ends
    // because FindFiles leaves out the "." and ".." entries.
    static void RemoveTree(const std::wstring& dir) {
        for (const TSearchRec& rec : FindFiles(dir + L"\\*")) {
            std::wstring path = dir + L"\\" + rec.Name;
            // Windows does not delete read-only files, so the attributes are cleared first. The
            // folder check below uses the attributes read earlier and is not affected.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (rec.Attr & faDirectory)
                RemoveTree(path);
            else
                RemoveFile(path);
        }
        RemoveDir(dir);
    }

    // An ASSERT in here ends only this helper and not the test that called it, and it needs the
    // return type void. An existing file of the same name is replaced.
    static void MakeFile(const std::wstring& name, DWORD bytes) {
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << UTF8Encode(name);
        std::string data(bytes, 'x');
        DWORD written = 0;
        ::WriteFile(h, data.data(), bytes, &written, nullptr);
        // Closed before the size is checked, so a failed check does not leave the file open and
        // block its removal.
        CloseHandle(h);
        ASSERT_EQ(written, bytes);
    }

    // Sorted, because the order in which a folder is listed depends on the file system.
    static std::vector<std::wstring> Names(const std::wstring& pattern, std::uint32_t attributes = faAnyFile) {
        std::vector<std::wstring> names;
        for (const TSearchRec& rec : FindFiles(pattern, attributes)) names.push_back(rec.Name);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::wstring root_;
};

TEST_F(FileSystem, NonAnsiFolderCreatedListedAndRemoved) {
    // The name mixes accented Latin, Japanese and Cyrillic letters, which no single legacy ANSI
    // code page holds together, so a conversion to ANSI along the way would lose some of them.
    const std::wstring name = L"\u00dcn\u00efc\u00f8d\u00e9 \u97f3\u697d \u0416";
    // The trailing backslash is kept on purpose: the folder functions must accept it, and file
    // names are appended to it directly.
    const std::wstring deep = root_ + L"\\" + name + L"\\\u00e4\\\u00df\\";
    ASSERT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(ExcludeTrailingBackslash(deep)));
    EXPECT_TRUE(ForceDirectories(deep)) << "an existing folder is fine";

    const std::wstring file = deep + L"\u30c6\u30b9\u30c8.wav";
    MakeFile(file, 10);
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_EQ(FileSize(file), 10);

    EXPECT_EQ(Names(root_ + L"\\*"), std::vector<std::wstring>{name});
    const std::vector<TSearchRec> found = FindFiles(deep + L"*.wav");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Name, L"\u30c6\u30b9\u30c8.wav");
    EXPECT_EQ(found[0].Size, 10);
    EXPECT_FALSE(found[0].Attr & faDirectory);
    EXPECT_TRUE(FindFiles(deep + L"*.mp3").empty());

    EXPECT_FALSE(RemoveDir(deep)) << "a folder with a file in it stays";
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(RemoveFile(file));
    // Without its trailing backslash the path names the innermost folder, and each ExtractFileDir
    // then goes up one level. With the backslash, the first step would only strip it and give the
    // same folder again. The loop ends after three folders, when it reaches root_.
    std::wstring dir = ExcludeTrailingBackslash(deep);
    while (dir != root_) {
        EXPECT_TRUE(RemoveDir(dir)) << UTF8Encode(dir);
        EXPECT_FALSE(DirectoryExists(dir));
        dir = ExtractFileDir(dir);
    }
    EXPECT_TRUE(FindFiles(root_ + L"\\*").empty());
}

TEST_F(FileSystem, ForceDirectoriesRefusesWhatCannotBeMade) {
    EXPECT_FALSE(ForceDirectories(L""));
    const std::wstring file = root_ + L"\\plain.txt";
    MakeFile(file, 1);
    // A file stands where a folder of the path would be.
    EXPECT_FALSE(ForceDirectories(file + L"\\sub\\deeper"));
    EXPECT_FALSE(DirectoryExists(file + L"\\sub"));
    // Windows does not allow "*" in a name, so the first missing level already fails.
    EXPECT_FALSE(ForceDirectories(root_ + L"\\bad*name\\x"));
    EXPECT_FALSE(CreateDir(root_ + L"\\missing\\child")) << "CreateDir makes one level only";
    EXPECT_TRUE(CreateDir(root_ + L"\\missing"));
    EXPECT_FALSE(CreateDir(root_ + L"\\missing")) << "already there";
}

TEST_F(FileSystem, RenameWithAndWithoutReplace) {
    // The sizes 3 and 5 tell the contents apart: b stays at 5 after the refused rename and has 3
    // once a has replaced it.
    const std::wstring a = root_ + L"\\a.txt", b = root_ + L"\\b.txt", c = root_ + L"\\\u00e7.txt";
    MakeFile(a, 3);
    MakeFile(b, 5);
    EXPECT_FALSE(RenameFile(a, b));
    EXPECT_EQ(FileSize(b), 5);
    EXPECT_TRUE(RenameFile(a, b, true));
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(FileSize(b), 3);
    EXPECT_TRUE(RenameFile(b, c));
    EXPECT_EQ(FileSize(c), 3);
    EXPECT_FALSE(RenameFile(root_ + L"\\none.txt", a));
    // -1 marks a size that cannot be given, which keeps it apart from the 0 of an empty file.
    EXPECT_EQ(FileSize(root_ + L"\\none.txt"), -1);
    EXPECT_EQ(FileSize(root_), -1) << "a folder has no file size";
}

TEST_F(FileSystem, FileAgeIsTheLocalTimeOfTheLastWrite) {
    const std::wstring f = root_ + L"\\age.txt";
    MakeFile(f, 1);
    TDateTime age = 0;
    ASSERT_TRUE(FileAge(f, age));
    // Times are in days, so 60 / SecsPerDay is one minute, room enough for a slow run.
    EXPECT_LT(std::fabs(age - Now()), 60.0 / SecsPerDay);

    // A fixed time, written in UTC: 2001-02-03 04:05:06.
    SYSTEMTIME st{};
    // The weekday is left at 0, as SystemTimeToFileTime ignores it.
    st.wYear = 2001, st.wMonth = 2, st.wDay = 3, st.wHour = 4, st.wMinute = 5, st.wSecond = 6;
    FILETIME utc, local;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &utc));
    HANDLE h = CreateFileW(f.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &utc));
    // The handle was opened without sharing, so it is closed before the file is looked at again.
    CloseHandle(h);
    // This conversion uses the offset from UTC in force now, not the one of February 2001. FileAge
    // must follow the same rule, or the two could differ by an hour while daylight saving time is
    // on.
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    SYSTEMTIME lst;
    FileTimeToSystemTime(&local, &lst);
    ASSERT_TRUE(FileAge(f, age));
    EXPECT_DOUBLE_EQ(age, SystemTimeToDateTime(lst));
    // A pattern without wildcards finds the file itself, and its record must carry the same local
    // time as FileAge.
    ASSERT_EQ(FindFiles(f).size(), 1u);
    EXPECT_DOUBLE_EQ(FindFiles(f)[0].Time, age);

    EXPECT_FALSE(FileAge(root_ + L"\\none.txt", age));
    EXPECT_FALSE(FileAge(root_, age));
}

TEST_F(FileSystem, FindFilesFiltersHiddenFilesAndFolders) {
    MakeFile(root_ + L"\\plain.txt", 1);
    MakeFile(root_ + L"\\hidden.txt", 1);
    SetFileAttributesW((root_ + L"\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(CreateDir(root_ + L"\\sub"));
    const std::wstring all = root_ + L"\\*";
    // The attributes add kinds to the plain files, which are listed in every case. So 0 gives
    // plain files alone, and faDirectory gives files and folders, not folders alone.
    EXPECT_EQ(Names(all), (std::vector<std::wstring>{L"hidden.txt", L"plain.txt", L"sub"}));
    EXPECT_EQ(Names(all, 0), (std::vector<std::wstring>{L"plain.txt"}));
    EXPECT_EQ(Names(all, faHidden), (std::vector<std::wstring>{L"hidden.txt", L"plain.txt"}));
    EXPECT_EQ(Names(all, faDirectory), (std::vector<std::wstring>{L"plain.txt", L"sub"}));
    EXPECT_EQ(Names(root_ + L"\\p?ain.*"), std::vector<std::wstring>{L"plain.txt"});
    // A folder that does not exist and an empty pattern give an empty list, so a caller cannot
    // tell them from a folder without matches.
    EXPECT_TRUE(FindFiles(root_ + L"\\no such folder\\*").empty());
    EXPECT_TRUE(FindFiles(L"").empty());
}

TEST(Folders, TempPath) {
    const std::wstring temp = TempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), L'\\');
    EXPECT_TRUE(DirectoryExists(temp));
}

// Values are written under the real key with names of this process, so that
// test programs running side by side do not meet.
class ShellFolders : public ::testing::Test {
protected:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

    void SetUp() override {
        // Opens the key if it exists and creates it otherwise. It belongs to the real user, so
        // TearDown deletes the values written by the test and leaves the key and its other values
        // alone.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
        prefix_ = L"AeTest" + IntToStr(GetCurrentProcessId()) + L"_";
    }
    void TearDown() override {
        for (const auto& name : written_) RegDeleteValueW(key_, name.c_str());
        RegCloseKey(key_);
    }
    // The size is in bytes and includes the terminating null: two characters take 6 bytes. The
    // full name is noted for TearDown and returned, ready for ShellFolderPath.
    std::wstring Write(const std::wstring& suffix, const std::wstring& value, DWORD type = REG_SZ) {
        std::wstring name = prefix_ + suffix;
        RegSetValueExW(key_, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        written_.push_back(name);
        return name;
    }

    HKEY key_ = nullptr;
    std::wstring prefix_;
    std::vector<std::wstring> written_;
};

TEST_F(ShellFolders, ValueByNameWithTheFallback) {
    const std::wstring music = L"C:\\users\\tester\\My M\u00fcsic";
    EXPECT_EQ(ShellFolderPath(Write(L"Music", music)), music);
    // Text of the expandable type comes back as stored, with %TEMP% not replaced.
    EXPECT_EQ(ShellFolderPath(Write(L"Expand", L"%TEMP%\\x", REG_EXPAND_SZ)), L"%TEMP%\\x");
    // An empty value counts as missing and gives the same fallback, "C:\\".
    EXPECT_EQ(ShellFolderPath(Write(L"Empty", L"")), L"C:\\");
    EXPECT_EQ(ShellFolderPath(prefix_ + L"Missing"), L"C:\\");
    DWORD number = 5;
    const std::wstring dword = prefix_ + L"Number";
    // Write stores only text, so the number is set directly, and its name must be added to
    // written_ by hand to be deleted afterwards.
    RegSetValueExW(key_, dword.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    written_.push_back(dword);
    EXPECT_EQ(ShellFolderPath(dword), L"C:\\") << "a value that is not text";
}

}  // namespace
