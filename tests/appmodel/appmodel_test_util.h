// Shared fixture and file helpers of the application-model tests.
//
// Every test runs with an application title of its own, so the settings
// file, the favorites file and the shortcut file lie in a fresh per-user
// folder (AppData + title) that the test removes again; parallel test
// programs never share files.
#pragma once

#include "appmodel/globals.h"

#include "platform/rtl/fileutils.h"
#include "platform/controls/forms.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The whole content of a file as bytes.
inline std::string ReadFileBytes(const std::wstring& fileName) {
    std::ifstream in(std::filesystem::path(fileName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a UTF-16LE file (after its byte-order mark), without ends.
inline std::vector<std::wstring> ReadUtf16Lines(const std::wstring& fileName) {
    const std::string bytes = ReadFileBytes(fileName);
    std::wstring text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::vector<std::wstring> lines;
    std::wstring line;
    for (wchar_t c : text) {
        if (c == L'\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != L'\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The non-empty lines of the first section named section (any case).
inline std::vector<std::wstring> SectionLines(const std::vector<std::wstring>& lines, const std::wstring& section) {
    std::vector<std::wstring> result;
    bool inside = false;
    for (const std::wstring& line : lines) {
        if (!line.empty() && line.front() == L'[') {
            if (inside) break;
            inside = CompareStringOrdinal(line.c_str(), -1, (L"[" + section + L"]").c_str(), -1, TRUE) == CSTR_EQUAL;
            continue;
        }
        if (inside && !line.empty()) result.push_back(line);
    }
    return result;
}

// The section names of an INI file, in file order.
inline std::vector<std::wstring> SectionNames(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> names;
    for (const std::wstring& line : lines)
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']')
            names.push_back(line.substr(1, line.size() - 2));
    return names;
}

// Writes text as UTF-16LE with a byte-order mark, as a person's editor
// would save a hand-edited file.
inline void WriteUtf16File(const std::wstring& fileName, const std::wstring& text) {
    std::ofstream out(std::filesystem::path(fileName), std::ios::binary | std::ios::trunc);
    out.put('\xFF');
    out.put('\xFE');
    for (wchar_t c : text) {
        out.put(static_cast<char>(c & 0xFF));
        out.put(static_cast<char>((c >> 8) & 0xFF));
    }
}

inline std::array<long, 4> Box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// A fresh per-user folder for each test, named after a title of its own.
class AppModelFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::wstring title = L"AppModelTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::wstring(info->name(), info->name() + std::strlen(info->name()));
        oldTitle = Application->Title();
        Application->SetTitle(title);
        folder = IncludeTrailingBackslash(ShellFolderPath(L"AppData")) + title + L"\\";
        RemoveTree(folder);
        ASSERT_TRUE(ForceDirectories(folder));
        TGlobalVars::UserDataFolder = folder;
    }
    void TearDown() override {
        RemoveTree(folder);
        Application->SetTitle(oldTitle);
    }
    static void RemoveTree(const std::wstring& path) {
        for (const auto& f : FindFiles(path + L"*")) {
            if (f.Name == L"." || f.Name == L"..") continue;
            SetFileAttributesW((path + f.Name).c_str(), FILE_ATTRIBUTE_NORMAL);
            RemoveFile(path + f.Name);
        }
        RemoveDir(path);
    }
    std::wstring folder;
    std::wstring oldTitle;
};
