// The debug logger of the internet components: a component to which sockets
// and the HTTP client hand diagnostic lines, which it passes to an event, to
// the debugger output and to a log file, each optionally with a time stamp.
// A component logs only when a logger is attached to it.
//
// Threads: one lock per logger serialises LogLine, the setters and closing
// the file, so that components of several threads could share a logger.
#pragma once

#include "cdnet/netexception.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/threads.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

// Where a line goes and what kind of line it is. The first four choose the
// destinations and the stamp; the others are the categories that logging
// components test before they log, and pass with the line.
enum TLogOption {
    loDestEvent, loDestFile, loDestOutDebug, loAddStamp, loWsockErr, loWsockInfo, loWsockDump,
    loSslErr, loSslInfo, loSslDump, loProtSpecErr, loProtSpecInfo, loProtSpecDump
};
// A set of TLogOption: bit n stands for the option of value n.
using TLogOptions = std::uint16_t;
constexpr TLogOptions LogOptionSet(std::initializer_list<TLogOption> options) {
    TLogOptions set = 0;
    for (TLogOption option : options) set = static_cast<TLogOptions>(set | (1u << option));
    return set;
}
constexpr bool LogOptionIn(TLogOption option, TLogOptions set) { return (set >> option) & 1u; }

// What opening the log file does with what it holds.
enum TLogFileOption { lfoAppend, lfoOverwrite };

// A line given to the event: the component that logged it, its option and
// the line (with its stamp when loAddStamp is set).
using TNetLogEvent = std::function<void(TObject* sender, TLogOption logOption, const std::string& msg)>;

// A failure of the logger: "File name empty", or the file stream's message
// when the log file cannot be created or opened.
class ELoggerException : public ENetException {
public:
    using ENetException::ENetException;
};

class TNetLogger : public TComponent {
    AE_CLASS(TNetLogger, TComponent)
public:
    explicit TNetLogger(TComponent* owner);
    // Closes the log file.
    ~TNetLogger() override;

    TLogOptions LogOptions() const { return logOptions_; }
    void SetLogOptions(TLogOptions value);
    const std::wstring& LogFileName() const { return logFileName_; }
    // Another name (compared case-sensitively) closes the open file, so that
    // the next line opens the new one; the same name keeps it open.
    void SetLogFileName(const std::wstring& value);
    TLogFileOption LogFileOption() const { return logFileOption_; }
    void SetLogFileOption(TLogFileOption value);
    const TNetLogEvent& OnNetLogEvent() const { return onNetLogEvent_; }
    void SetOnNetLogEvent(TNetLogEvent value);
    // Whether the log file is open (between its first line and a change of
    // name or the logger's end).
    bool LogFileOpen() const { return logFile_ != nullptr; }

    // Logs one line to the destinations of LogOptions: the event, the
    // debugger output, the log file (followed by CR LF, the file opened at
    // the first line). With loAddStamp each destination gets the time of day
    // "hh:nn:ss:zzz", a blank and msg. Nothing while the logger is being
    // destroyed. Opening the file raises ELoggerException.
    void LogLine(TObject* sender, TLogOption logOption, const std::string& msg);

private:
    void OpenLogFile();
    void CloseLogFile();

    TLogOptions logOptions_ = 0;
    TNetLogEvent onNetLogEvent_;
    std::wstring logFileName_;
    std::unique_ptr<TFileStream> logFile_;
    TLogFileOption logFileOption_ = lfoAppend;
    mutable TCriticalSection lock_;
};
