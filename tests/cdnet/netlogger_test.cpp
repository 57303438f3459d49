// The debug logger: what each destination receives, the stamp, the log file's
// opening, overwriting and closing, and its errors.
#include "cdnet/netlogger.h"
#include "tests/cdnet/plumbing_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using plumbing::ScratchFile;
using testsupport::MessageOf;

namespace {

// Binary mode keeps CR LF as two characters, so the tests see the line ends as they were written.
// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::wstring& name) {
    std::ifstream in(std::filesystem::path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opening for output empties or creates the file, so writing "" is enough to make an empty one.
// The stream closes on return, before the logger opens the same name.
void WriteText(const std::wstring& name, const std::string& text) {
    std::ofstream out(std::filesystem::path(name), std::ios::binary);
    out << text;
}

// Hours, minutes, seconds and three digits of milliseconds, parted by colons. The pattern checks
// the shape of the stamp and not its value.
const char* const kStamp = "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]:[0-9]{3}";

struct LineCase {
    const char* name;
    TLogOptions options;
    const char* file;   // what the file holds after the line (regular expression); nullptr: no file
    const char* event;  // what the event receives (regular expression); nullptr: not called
};

// One call of LogLine may serve several destinations. The stamp goes in front of the text for the
// file and for the event alike, but the CR LF is added for the file alone. The row for debugger
// output can show just that neither of the other two is touched.
TEST(NetLogger, EachDestinationGetsTheLine) {
    // These two strings have names because the table keeps their c_str() pointers; temporaries
    // would be gone before the loop reads them.
    const std::string stamped = std::string("^") + kStamp + " hello$";
    const std::string stampedFile = std::string("^") + kStamp + " hello\r\n$";
    const LineCase cases[] = {
        {"file with stamp", LogOptionSet({loDestFile, loAddStamp}), stampedFile.c_str(), nullptr},
        {"file alone", LogOptionSet({loDestFile}), "^hello\r\n$", nullptr},
        {"event alone", LogOptionSet({loDestEvent}), nullptr, "^hello$"},
        {"event with stamp", LogOptionSet({loDestEvent, loAddStamp}), nullptr, stamped.c_str()},
        {"event and file", LogOptionSet({loDestEvent, loDestFile}), "^hello\r\n$", "^hello$"},
        {"debugger output only", LogOptionSet({loDestOutDebug, loAddStamp}), nullptr, nullptr},
        {"no destination", LogOptionSet({loWsockErr}), nullptr, nullptr},
    };
    int n = 0;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case a file name of its own, so the check that no file exists
        // cannot be upset by the file of an earlier case.
        const std::wstring file = ScratchFile(L"line" + std::to_wstring(++n) + L".log");
        TObjectPtr<TNetLogger> logger(new TNetLogger(nullptr));
        TObject sender;
        std::vector<std::string> events;
        logger->SetLogOptions(c.options);
        logger->SetLogFileName(file);
        logger->SetOnNetLogEvent([&](TObject* s, TLogOption option, const std::string& msg) {
            EXPECT_EQ(s, &sender);
            EXPECT_EQ(option, loWsockInfo);
            events.push_back(msg);
        });
        logger->LogLine(&sender, loWsockInfo, "hello");
        // The logger is released before the file is read, so that the closing of its file is
        // behind us.
        logger.reset();
        if (c.file) {
            const std::string text = ReadText(file);
            EXPECT_TRUE(std::regex_search(text, std::regex(c.file))) << '"' << text << '"';
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        if (c.event) {
            // An ASSERT, as events[0] below needs the element to exist. The count also catches an
            // event fired twice for one line.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_TRUE(std::regex_search(events[0], std::regex(c.event))) << '"' << events[0] << '"';
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
}

// The option acts when the file is opened, which happens at the first LogLine. "one" replaces the
// old line; "two" finds the file open and goes behind "one".
TEST(NetLogger, OverwriteEmptiesTheFileAtItsFirstOpeningOnly) {
    const std::wstring file = ScratchFile(L"overwrite.log");
    WriteText(file, "old line\r\n");
    TObjectPtr<TNetLogger> logger(new TNetLogger(nullptr));
    logger->SetLogOptions(LogOptionSet({loDestFile}));
    logger->SetLogFileOption(lfoOverwrite);
    logger->SetLogFileName(file);
    logger->LogLine(nullptr, loWsockInfo, "one");
    logger->LogLine(nullptr, loWsockInfo, "two");
    EXPECT_TRUE(logger->LogFileOpen());
    logger.reset();
    EXPECT_EQ(ReadText(file), "one\r\ntwo\r\n");
}

// No file option is set here, so this also fixes the default: an existing file is continued, not
// emptied.
TEST(NetLogger, AppendKeepsWhatTheFileHeld) {
    const std::wstring file = ScratchFile(L"append.log");
    WriteText(file, "old line\r\n");
    TObjectPtr<TNetLogger> logger(new TNetLogger(nullptr));
    logger->SetLogOptions(LogOptionSet({loDestFile}));
    logger->SetLogFileName(file);
    logger->LogLine(nullptr, loWsockInfo, "new line");
    logger.reset();
    EXPECT_EQ(ReadText(file), "old line\r\nnew line\r\n");
}

TEST(NetLogger, TheSameNameKeepsTheFileOpenAnotherClosesIt) {
    const std::wstring first = ScratchFile(L"first.log");
    const std::wstring second = ScratchFile(L"second.log");
    TObjectPtr<TNetLogger> logger(new TNetLogger(nullptr));
    logger->SetLogOptions(LogOptionSet({loDestFile}));
    logger->SetLogFileOption(lfoOverwrite);
    logger->SetLogFileName(first);
    logger->LogLine(nullptr, loWsockInfo, "a");
    // The same name: still open, so the next line is not overwritten away.
    logger->SetLogFileName(first);
    EXPECT_TRUE(logger->LogFileOpen());
    logger->LogLine(nullptr, loWsockInfo, "b");
    // The logger still has the file open at this point. The lines must therefore have reached the
    // file already, and the logger's way of opening it must let others read.
    EXPECT_EQ(ReadText(first), "a\r\nb\r\n");
    // Another name closes the file; the next line opens the other one.
    logger->SetLogFileName(second);
    EXPECT_FALSE(logger->LogFileOpen());
    logger->LogLine(nullptr, loWsockInfo, "c");
    EXPECT_EQ(ReadText(second), "c\r\n");
    // Back to the first: a new opening, which overwrites.
    logger->SetLogFileName(first);
    logger->LogLine(nullptr, loWsockInfo, "d");
    logger.reset();
    EXPECT_EQ(ReadText(first), "d\r\n");
    EXPECT_EQ(ReadText(second), "c\r\n");
}

// A file error reaches the caller of LogLine as ELoggerException carrying the text of the
// underlying stream error. The expected texts are produced by making TFileStream fail in the same
// way, so the test does not depend on the language of the system's messages.
TEST(NetLogger, FileErrors) {
    struct Case {
        const char* name;
        std::wstring file;
        std::wstring error;
    };
    const std::wstring noFolder = ScratchFile(L"no such folder\\x.log");
    const std::wstring locked = ScratchFile(L"locked.log");
    WriteText(locked, "");
    // Gets the text of a sharing violation. The first handle is opened with a share mode of 0, so
    // the second opening, by TFileStream, has to fail while that handle lives.
    const std::wstring lockedError = MessageOf<EFOpenError>([&] {
        const HANDLE handle = CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                          nullptr);
        // Closes the handle while the exception leaves the lambda. A plain CloseHandle after the
        // TFileStream line would be skipped, and the file would stay locked for the case below.
        struct Close {
            HANDLE h;
            ~Close() { CloseHandle(h); }
        } close{handle};
        TFileStream(locked, fmOpenReadWrite | fmShareDenyWrite);
    });
    // MessageOf gives this text when nothing was raised. Without the check, a lock that did not
    // work would go unnoticed here and yield a useless expected text.
    ASSERT_NE(lockedError, L"(nothing raised)");
    const Case cases[] = {
        {"empty name", L"", L"File name empty"},
        {"a file that cannot be created", noFolder,
         MessageOf<EFCreateError>([&] { TFileStream(noFolder, fmCreate); })},
        {"a file that cannot be opened", locked, lockedError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.error, L"(nothing raised)");
        TObjectPtr<TNetLogger> logger(new TNetLogger(nullptr));
        // Both destinations are on, to show that a failing file does not cost the event its line.
        logger->SetLogOptions(LogOptionSet({loDestFile, loDestEvent}));
        logger->SetLogFileName(c.file);
        int events = 0;
        logger->SetOnNetLogEvent([&](TObject*, TLogOption, const std::string&) { ++events; });
        // The lock is taken just before the logged line and for the locked file alone. The other
        // cases carry INVALID_HANDLE_VALUE, which tells the code below that there is nothing to
        // close.
        const HANDLE holder = c.file == locked ? CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                              nullptr, OPEN_EXISTING, 0, nullptr)
                                               : INVALID_HANDLE_VALUE;
        EXPECT_EQ(MessageOf<ELoggerException>([&] { logger->LogLine(nullptr, loWsockErr, "x"); }), c.error);
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        // After a failed opening the logger must not believe that it has a file.
        EXPECT_FALSE(logger->LogFileOpen());
        EXPECT_EQ(events, 1);
    }
}

}  // namespace
