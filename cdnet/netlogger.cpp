/*
 * Passes diagnostic lines to an event, the debugger output and a log file kept open from line to
 * line. LogLine and the setters hold lock_ for their whole body, so name, options and stream
 * cannot change while a line is on its way out. The file is opened only when a line needs it.
 */
#include "cdnet/netlogger.h"

#include "cdnet/netlibrary.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/scopeguard.h"

namespace {

// The time of day as hh:nn:ss:zzz, with colons whatever the locale's time
// separator.
std::string LogStamp() {
    // A copy, so the program-wide settings keep their own separator.
    TFormatSettings settings = FormatSettings;
    settings.TimeSeparator = L':';
    return UTF8Encode(FormatDateTime(L"hh:nn:ss:zzz", Time(), settings));
}

}  // namespace

TNetLogger::TNetLogger(TComponent* owner) : TComponent(owner) {}

TNetLogger::~TNetLogger() {
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    CloseLogFile();
}

void TNetLogger::SetLogOptions(TLogOptions value) {
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    logOptions_ = value;
}

void TNetLogger::SetLogFileName(const std::wstring& value) {
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    if (value == logFileName_) return;
    logFileName_ = value;
    CloseLogFile();
}

// Takes effect at the next opening; a file already open keeps its content and position.
void TNetLogger::SetLogFileOption(TLogFileOption value) {
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    logFileOption_ = value;
}

void TNetLogger::SetOnNetLogEvent(TNetLogEvent value) {
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    onNetLogEvent_ = std::move(value);
}

void TNetLogger::CloseLogFile() { logFile_.reset(); }

void TNetLogger::OpenLogFile() {
    CloseLogFile();
    if (logFileName_.empty()) throw ELoggerException("File name empty");
    try {
        // fmOpenReadWrite needs an existing file, so a missing one is created first by a temporary
        // stream that closes at once. While the log is open, others may read it but not write it.
        if (!FileExists(logFileName_)) TFileStream(logFileName_, fmCreate);
        logFile_ = std::make_unique<TFileStream>(logFileName_, fmOpenReadWrite | fmShareDenyWrite);
    } catch (const EFileStreamError& error) {
        throw ELoggerException(UTF8Encode(error.Message()));
    }
    if (logFileOption_ == lfoAppend)
        logFile_->Seek(0, soEnd);
    else
        logFile_->SetSize(0);
}

void TNetLogger::LogLine(TObject* sender, TLogOption logOption, const std::string& msg) {
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    if (HasState(csDestroying)) return;
    const bool stamped = LogOptionIn(loAddStamp, logOptions_);
    // Built anew for each destination, so the stamps of one line can differ slightly.
    auto line = [&] { return stamped ? LogStamp() + " " + msg : msg; };
    if (LogOptionIn(loDestEvent, logOptions_) && onNetLogEvent_) onNetLogEvent_(sender, logOption, line());
    if (LogOptionIn(loDestOutDebug, logOptions_)) NetLibrary::OutputDebugStringA(line().c_str());
    // The file comes last: if opening it throws, the event and the debugger already have the line.
    if (LogOptionIn(loDestFile, logOptions_)) {
        if (!logFile_) OpenLogFile();
        const std::string text = line() + "\r\n";
        logFile_->WriteBuffer(text.data(), static_cast<int>(text.size()));
    }
}
