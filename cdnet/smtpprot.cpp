/*
 * Runs an SMTP conversation over an event-driven socket. A request sends one command, notes the
 * accepted codes and a continuation, and returns; socket events later bring the reply lines, which
 * run the continuation or end in FinishRequest. A high-level request is a set of step bits that
 * RunNextStep works through, one step per finished request, before one completion message is
 * posted. The data phase pulls one line at a time, and TSmtpCli supplies those lines from text,
 * user data and attached files. Everything hangs on state_, requestDone_ and next_, so the order
 * in which they change matters.
 */
#include "cdnet/smtpprot.h"

#include "cdnet/netlibrary.h"
#include "cdnet/netmimeutils.h"
#include "cdnet/netntlmmsgs.h"
#include "cdnet/netwsocketnames.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/streams.h"

#include <algorithm>
#include <climits>
#include <random>

using namespace smtptext;

namespace {

// The fixed order of the steps of a high-level request.
constexpr TSmtpRequest kStepOrder[] = {smtpConnect, smtpHelo,   smtpEhlo, smtpAuth, smtpVrfy,
                                       smtpMailFrom, smtpRcptTo, smtpData, smtpQuit};

// The class name of an exception, for "500 <class>: <message>".
std::string ExceptionClassName(const Exception& error) {
    // Derived classes are tested before their bases: ESocketException is an ENetException too, and
    // would be reported under the base name if the order were turned round.
    if (dynamic_cast<const SmtpException*>(&error)) return "SmtpException";
    if (dynamic_cast<const NetWSocket::ESocketException*>(&error)) return "ESocketException";
    if (dynamic_cast<const ENetException*>(&error)) return "ENetException";
    if (dynamic_cast<const EFOpenError*>(&error)) return "EFOpenError";
    return "Exception";
}

TDateParts PartsOf(const SYSTEMTIME& time) {
    TDateParts parts;
    parts.year = time.wYear;
    parts.month = time.wMonth;
    parts.day = time.wDay;
    parts.dayOfWeek = time.wDayOfWeek;
    parts.hour = time.wHour;
    parts.minute = time.wMinute;
    parts.second = time.wSecond;
    parts.milliseconds = time.wMilliseconds;
    return parts;
}

TDateParts LocalNow() {
    SYSTEMTIME time{};
    ::GetLocalTime(&time);
    return PartsOf(time);
}

// "Date:" value: the local time and the zone of the system's bias.
std::string MessageDate() {
    TIME_ZONE_INFORMATION zone{};
    const DWORD id = ::GetTimeZoneInformation(&zone);
    const bool known = id != TIME_ZONE_ID_INVALID;
    const long bias = zone.Bias + (id == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias);
    return DateText(LocalNow()) + " " + ZoneText(static_cast<int>(bias), known);
}

// A failed host name lookup must not stop a message from being built, so the error is swallowed
// and a fixed name stands in.
std::string HostNameOrLocalhost() {
    try {
        return NetWSocket::LocalHostName();
    } catch (Exception&) {
        return "localhost";
    }
}

std::string MessageId() {
    // Seeded once per process, at the first message; later messages draw on from the same
    // sequence, which helps to tell apart ids made at the same moment.
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> below(0, 0x7FFE);
    // Taken in UTC, unlike the local time of the Date header.
    SYSTEMTIME utc{};
    ::GetSystemTime(&utc);
    return MessageIdText(PartsOf(utc), {below(random), below(random), below(random), below(random)},
                         HostNameOrLocalhost());
}

TBodyEncoding BodyEncodingOf(TSmtpDefaultEncoding encoding) {
    switch (encoding) {
        case smtpEnc8bit: return TBodyEncoding::Bit8;
        case smtpEncQuotedPrintable: return TBodyEncoding::QuotedPrintable;
        case smtpEncBase64: return TBodyEncoding::Base64;
        case smtpEnc7bit: break;
    }
    return TBodyEncoding::Bit7;
}

void CutTo(std::string& line, std::size_t size) {
    if (line.size() > size) line.resize(size);
}

std::string AddressOf(const std::string& text) {
    std::string name, address;
    SplitAddress(text, name, address);
    return address;
}

// Changes ASCII letters alone, so the result does not depend on the locale and bytes above 127
// pass unchanged.
std::string Upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

}  // namespace

// OpenNextFile combines the result with fmOpenRead when it opens an attachment. A value outside
// the listed modes falls to fmShareCompat.
std::uint32_t SmtpShareModeFlags(TSmtpShareMode mode) {
    switch (mode) {
        case smtpShareExclusive: return fmShareExclusive;
        case smtpShareDenyWrite: return fmShareDenyWrite;
        case smtpShareDenyRead: return fmShareDenyRead;
        case smtpShareDenyNone: return fmShareDenyNone;
        case smtpShareCompat: break;
    }
    return fmShareCompat;
}

// ---------------------------------------------------------------------------
// TCustomSmtpClient: construction and the window
// ---------------------------------------------------------------------------

TCustomSmtpClient::TCustomSmtpClient(TComponent* owner) : TNetWndControl(owner) { MakeSocket(); }

TCustomSmtpClient::~TCustomSmtpClient() = default;

// Wires the socket's events to the handlers, each through Guarded, so that an Exception raised in
// a handler or in a user's callback beneath it ends in HandleEventException instead of unwinding
// into the socket's code.
void TCustomSmtpClient::MakeSocket() {
    socket_ = new NetWSocket::TWSocket(this);
    socket_->OnDnsLookupDone = [this](TObject*, std::uint16_t error) {
        Guarded([&] { HandleDnsLookupDone(error); });
    };
    socket_->OnSessionConnected = [this](TObject*, std::uint16_t error) {
        Guarded([&] { HandleSessionConnected(error); });
    };
    socket_->OnDataAvailable = [this](TObject*, std::uint16_t) { Guarded([&] { HandleSocketData(); }); };
    socket_->OnSessionClosed = [this](TObject*, std::uint16_t error) {
        Guarded([&] { HandleSessionClosed(error); });
    };
    socket_->OnDataSent = [this](TObject*, std::uint16_t) { Guarded([&] { HandleDataSent(); }); };
}

// Catches Exception and what derives from it; other C++ exceptions still pass through to the
// socket.
template <class F>
void TCustomSmtpClient::Guarded(F&& f) {
    try {
        f();
    } catch (Exception& error) {
        HandleEventException(error);
    }
}

// The 3 must match the number of messages AllocateMessageSlots takes; adding a message means
// changing both, and ReleaseMessageSlots as well.
int TCustomSmtpClient::MessageSlotCount() { return TNetWndControl::MessageSlotCount() + 3; }

void TCustomSmtpClient::AllocateMessageSlots() {
    TNetWndControl::AllocateMessageSlots();
    TNetWndHandler* handler = WndHandler();
    msgRequestDone_ = handler->AllocateMessage(this);
    msgNextDataLine_ = handler->AllocateMessage(this);
    msgSpare_ = handler->AllocateMessage(this);
}

// Gives the messages back in the reverse order of taking them, and before the base class releases
// its own. Without a handler there is nothing to return.
void TCustomSmtpClient::ReleaseMessageSlots() {
    if (TNetWndHandler* handler = WndHandler()) {
        handler->ReleaseMessage(msgSpare_);
        handler->ReleaseMessage(msgNextDataLine_);
        handler->ReleaseMessage(msgRequestDone_);
    }
    TNetWndControl::ReleaseMessageSlots();
}

// The test against 0 keeps a zero message from matching a slot number that is itself still 0. The
// request type and the error travel in WParam and LParam, as FinishRequest packed them.
void TCustomSmtpClient::HandleMessage(TMessage& msg) {
    if (msg.Msg != 0 && msg.Msg == msgRequestDone_)
        DeliverRequestDone(static_cast<TSmtpRequest>(msg.WParam), static_cast<std::uint16_t>(msg.LParam));
    else if (msg.Msg != 0 && msg.Msg == msgNextDataLine_)
        SendNextDataLine();
    else
        TNetWndControl::HandleMessage(msg);
}

void TCustomSmtpClient::AbortAfterException() { Abort(); }

// msg is a reference on purpose: callers pass a member such as msgRequestDone_, which may get its
// number only when GetHandle makes the window. Passed by value, the number would be copied before
// that and the wrong message posted.
void TCustomSmtpClient::PostToSelf(const UINT& msg, WPARAM wParam, LPARAM lParam) {
    // The window first: taking it takes the message numbers.
    const HWND window = GetHandle();
    NetLibrary::PostMessageA(window, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Notifications
// ---------------------------------------------------------------------------

void TCustomSmtpClient::NotifyDisplay(const std::string& msg) {
    if (OnDisplay) OnDisplay(this, msg);
}

void TCustomSmtpClient::NotifyCommand(const std::string& msg) {
    if (OnCommand) OnCommand(this, msg);
}

void TCustomSmtpClient::NotifyResponse(const std::string& msg) {
    if (OnResponse) OnResponse(this, msg);
}

// Called by SetState when state_ already holds the new value; the base class does nothing with it.
void TCustomSmtpClient::NotifyStateChange(TSmtpState) {}

// Asks OnGetData for one body line. Without a handler the body is empty, and a handler has to
// clear more to end it, since more starts out true. The line is cut to maxLen bytes afterwards,
// whatever the handler returned.
void TCustomSmtpClient::FetchBodyLine(int lineNum, std::string& line, int maxLen, bool& more) {
    if (!OnGetData) {
        more = false;
        return;
    }
    more = true;
    OnGetData(this, lineNum, line, maxLen, more);
    // A negative maxLen would turn into a huge size_t and cut nothing, hence the floor of 0.
    CutTo(line, static_cast<std::size_t>(std::max(maxLen, 0)));
}

void TCustomSmtpClient::NotifyHeaderLine(std::string& line, int size) {
    if (OnHeaderLine) OnHeaderLine(this, line, size);
}

void TCustomSmtpClient::NotifyHeaderList(std::vector<std::string>& lines) {
    if (OnProcessHeader) OnProcessHeader(this, lines);
}

void TCustomSmtpClient::NotifyConnected(std::uint16_t error) {
    if (OnSessionConnected) OnSessionConnected(this, error);
}

void TCustomSmtpClient::NotifyClosed(std::uint16_t error) {
    if (OnSessionClosed) OnSessionClosed(this, error);
}

void TCustomSmtpClient::DeliverRequestDone(TSmtpRequest rqType, std::uint16_t error) {
    if (OnRequestDone) OnRequestDone(this, rqType, error);
}

// ---------------------------------------------------------------------------
// Requests: the common parts
// ---------------------------------------------------------------------------

void TCustomSmtpClient::CheckReady() const {
    // smtpReady is the rest state between requests; smtpInternalReady is the pause between the
    // steps of a high-level request or before a continuation, where the client itself sends the
    // next command.
    if (state_ != smtpReady && state_ != smtpInternalReady) throw SmtpException("SMTP component not ready");
}

void TCustomSmtpClient::CheckConnected() const {
    if (!connected_) throw SmtpException("SMTP component not connected");
}

// An unchanged state gives no notification, so callers may set a state again without effect.
void TCustomSmtpClient::SetState(TSmtpState value) {
    if (state_ == value) return;
    state_ = value;
    NotifyStateChange(value);
}

// Marks a request as running before anything is sent. Inside a high-level request the outer type
// and the error text are kept, since the completion must name the outer request and the text of
// the failure.
void TCustomSmtpClient::BeginRequest(TSmtpRequest rq) {
    if (!highLevel_) {
        requestType_ = rq;
        errorMessage_.clear();
    }
    currentStep_ = rq;
    requestDone_ = false;
    requestActive_ = true;
    requestResult_ = 0;
}

// Sends one command and returns at once; the reply comes through HandleResponse. Both checks raise
// before any field changes, so a refused call leaves a running request untouched. A null next
// means that the reply itself finishes the request.
void TCustomSmtpClient::SendCommandLine(TSmtpRequest rq, const std::string& command, const std::vector<int>& accepted,
                                        TContinuation next) {
    CheckReady();
    CheckConnected();
    if (!highLevel_) requestType_ = rq;
    currentStep_ = rq;
    requestDone_ = false;
    requestActive_ = true;
    okResponses_ = accepted;
    next_ = next;
    awaitingReply_ = true;
    // Set before the text goes out, as ProcessLine goes by this state to hand the reply to
    // HandleResponse.
    SetState(smtpWaitingResponse);
    NotifyCommand(command);
    NotifyDisplay("> " + command);
    if (socket_->State() == NetWSocket::wsConnected) socket_->SendText(command + "\r\n");
}

// Ends a step or a whole request. The first report wins: a later one, such as the close of the
// socket after a failure, returns at the guard. Code that must report once more resets
// requestDone_ first. With steps pending control goes to RunNextStep; otherwise the client becomes
// ready and the completion is posted.
void TCustomSmtpClient::FinishRequest(std::uint16_t error) {
    if (requestDone_) return;
    requestDone_ = true;
    requestResult_ = error;
    awaitingReply_ = false;
    if (highLevel_ && nextStepPending_) {
        // smtpAbort has to survive until RunNextStep, which recognises an aborted request by it
        // and drops the remaining steps.
        if (state_ != smtpAbort) SetState(smtpInternalReady);
        RunNextStep();
        return;
    }
    SetState(smtpReady);
    // Puts back the reply of the failed step, which a QUIT sent after it has overwritten.
    if (highLevel_ && responseSaved_) {
        lastResponse_ = lastResponseSave_;
        statusCode_ = statusCodeSave_;
    }
    highLevel_ = false;
    requestActive_ = false;
    dataPhase_ = false;
    // Posted rather than called, so OnRequestDone runs from the message loop after the current
    // handlers have returned, with the client already in smtpReady and free to take a new request.
    PostToSelf(msgRequestDone_, static_cast<WPARAM>(requestType_), static_cast<LPARAM>(error));
}

// Fails a request on the client's own account, with no reply from the server. BeginRequest or
// SendCommandLine must have run before, or FinishRequest could still see the previous request as
// done and report nothing.
void TCustomSmtpClient::FailWith500(const std::string& text) {
    lastResponse_ = text;
    errorMessage_ = text;
    statusCode_ = 500;
    FinishRequest(500);
}

// Starts a request made of several steps. The checks come before any field changes, so a raised
// error leaves the client as it was.
void TCustomSmtpClient::StartHighLevel(TSmtpRequest rq, TStepSet steps) {
    CheckReady();
    if ((steps & StepBit(smtpConnect)) && connected_) throw SmtpException("SMTP component already connected");
    // Checked here, where the caller sees it, rather than when the step
    // comes and the failure could only go to the background handling.
    if (!(steps & StepBit(smtpConnect))) CheckConnected();
    if ((steps & StepBit(smtpRcptTo)) && rcptName_.empty()) throw SmtpException("RcptName list is empty");
    requestType_ = rq;
    errorMessage_.clear();
    highLevel_ = true;
    steps_ = steps;
    highLevelResult_ = 0;
    responseSaved_ = false;
    lastResponseSave_ = lastResponse_;
    statusCodeSave_ = statusCode_;
    nextStepPending_ = true;
    // Tells RunNextStep that no step has run yet, so a requestResult_ left from an earlier request
    // is not taken for a failure of this one.
    firstStep_ = true;
    requestActive_ = true;
    RunNextStep();
}

// Chooses what follows a finished step; StartHighLevel calls it for the first one and
// FinishRequest after each. An abort ends the request with 426. A failed step leaves at most QUIT
// to run, except EHLO, which is replaced by HELO. With no step left the stored result is reported.
void TCustomSmtpClient::RunNextStep() {
    if (state_ == smtpAbort) {
        steps_ = 0;
        highLevelResult_ = 426;
        lastResponse_ = "426 Operation aborted.";
        errorMessage_ = lastResponse_;
        statusCode_ = 426;
        responseSaved_ = false;
    } else if (!firstStep_ && requestResult_ != 0) {
        if (currentStep_ == smtpEhlo) {
            // A server that refuses EHLO may still know HELO, so that becomes the one step left;
            // highLevelResult_ stays as it is, and the outcome then depends on HELO.
            steps_ = StepBit(smtpHelo);
        } else {
            const bool quitLeft = (steps_ & StepBit(smtpQuit)) && currentStep_ != smtpQuit;
            steps_ = quitLeft ? StepBit(smtpQuit) : 0;
            // Kept apart from requestResult_, which a following QUIT overwrites with its own
            // result.
            highLevelResult_ = requestResult_;
            // The failure's reply is what the request reports, even after a
            // QUIT that follows it.
            responseSaved_ = true;
            lastResponseSave_ = lastResponse_;
            statusCodeSave_ = statusCode_;
        }
    }
    firstStep_ = false;
    if (steps_ == 0) {
        nextStepPending_ = false;
        // The last step has left requestDone_ set; without this reset FinishRequest would return
        // at its guard and the completion would not be posted.
        requestDone_ = false;
        FinishRequest(highLevelResult_);
        return;
    }
    for (const TSmtpRequest step : kStepOrder) {
        if (!(steps_ & StepBit(step))) continue;
        // Cleared before the step runs, because a step can finish within its own call, as Quit
        // does without a connection, and come back here through FinishRequest. For MailFrom,
        // RcptTo and Data the first pass runs MailFrom and leaves the other two bits.
        steps_ &= ~StepBit(step);
        switch (step) {
            case smtpConnect: Connect(); break;
            case smtpHelo: Helo(); break;
            case smtpEhlo: Ehlo(); break;
            case smtpAuth: Auth(); break;
            case smtpVrfy: Vrfy(); break;
            case smtpMailFrom: MailFrom(); break;
            case smtpRcptTo: RcptTo(); break;
            case smtpData: Data(); break;
            case smtpQuit: Quit(); break;
            default: break;
        }
        return;
    }
}

// The name is one argument of HELO or EHLO, so blanks in it become underscores: "my pc" is sent as
// "my_pc". Without a sign-on name the machine's host name is asked for, which raises if it cannot
// be had.
std::string TCustomSmtpClient::HelloName() {
    std::string name = signOn_.empty() ? NetWSocket::LocalHostName() : signOn_;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// ---------------------------------------------------------------------------
// Connecting and the socket's events
// ---------------------------------------------------------------------------

void TCustomSmtpClient::SetConnectionFailure(const std::string& response) {
    lastResponse_ = response;
    // An earlier text stays, as the first failure tells more than those that follow from it.
    if (errorMessage_.empty()) errorMessage_ = response;
    statusCode_ = 500;
}

// Starts the chain of lookup, TCP connection and server banner; the request succeeds when
// HandleBanner has read a 220. What an earlier session left behind (extensions, mechanisms,
// buffered bytes, close error) is cleared first.
void TCustomSmtpClient::Connect() {
    CheckReady();
    if (connected_) throw SmtpException("SMTP component already connected");
    BeginRequest(smtpConnect);
    eSmtpSupported_ = false;
    authTypesSupported_.clear();
    receiveBuffer_.Clear();
    closeError_ = 0;
    lineTooLong_ = false;
    statusCode_ = 0;
    // HandleDnsLookupDone ignores answers in other states, so this must be set before the lookup
    // starts.
    SetState(smtpDnsLookup);
    try {
        socket_->DnsLookup(host_);
    } catch (Exception& error) {
        // An error of the lookup call becomes the result of the request, reported through
        // OnRequestDone like any other connection failure, instead of reaching the caller as an
        // exception.
        SetConnectionFailure("500 " + ExceptionClassName(error) + ": " + UTF8Encode(error.Message()));
        FinishRequest(500);
    }
}

void TCustomSmtpClient::HandleDnsLookupDone(std::uint16_t error) {
    // An answer that comes after an abort belongs to no request any more and is dropped.
    if (state_ != smtpDnsLookup) return;
    if (error != 0) {
        // For error 11001 the text is "500 Host not found (Winsock error #11001)".
        SetConnectionFailure("500 " + WinsockErrorText(error) + " (Winsock error #" + std::to_string(error) + ")");
        // No connection was tried, so both events are raised here by hand; an application that
        // waits for either one gets it.
        NotifyConnected(error);
        NotifyClosed(error);
        FinishRequest(error);
        return;
    }
    try {
        socket_->SetAddr(socket_->LookupResult());
        socket_->SetPort(port_);
        socket_->SetProto("tcp");
        socket_->SetLocalAddr(localAddr_);
        SetState(smtpConnecting);
        socket_->Connect();
    } catch (Exception& e) {
        SetConnectionFailure("500 " + ExceptionClassName(e) + ": " + UTF8Encode(e.Message()));
        FinishRequest(500);
    }
}

void TCustomSmtpClient::HandleSessionConnected(std::uint16_t error) {
    if (error != 0) {
        // The socket closes itself next; the close reports the request.
        SetConnectionFailure("500 " + WinsockErrorText(error) + " (Winsock error #" + std::to_string(error) + ")");
        closeError_ = error;
        NotifyConnected(error);
        return;
    }
    // The TCP connection stands, but OnSessionConnected waits for the 220 banner in HandleBanner.
    connected_ = true;
    SetState(smtpWaitingBanner);
}

// Turns the close into the result of the running request. A stored closeError_ comes first, a
// close during QUIT counts as success, and the rest gives 10004. An overlong line rules out the
// success even during QUIT. With no request active just OnSessionClosed is raised.
void TCustomSmtpClient::HandleSessionClosed(std::uint16_t error) {
    connected_ = false;
    receiveBuffer_.Clear();
    dataPhase_ = false;
    std::uint16_t result = 10004;
    if (closeError_ != 0)
        result = closeError_;
    else if (!lineTooLong_ && currentStep_ == smtpQuit)
        result = 0;
    // Taken before the fields are reset; the reset comes before the notification, so an
    // OnSessionClosed handler already finds them clean.
    const std::uint16_t closedWith = closeError_ != 0 ? closeError_ : error;
    closeError_ = 0;
    lineTooLong_ = false;
    NotifyClosed(closedWith);
    if (requestActive_) FinishRequest(result);
}

void TCustomSmtpClient::HandleSocketData() {
    if (!connected_) return;
    char chunk[ReceiveBufferSize];
    // Reading no more than the buffer has room for means the Append below can take all that was
    // received.
    const int room = static_cast<int>(receiveBuffer_.Room());
    const int count = socket_->Receive(chunk, room);
    if (count <= 0) return;
    receiveBuffer_.Append(chunk, static_cast<std::size_t>(count));
    std::string line;
    while (connected_ && receiveBuffer_.NextLine(line)) ProcessLine(line);
    if (connected_ && receiveBuffer_.Overflowed()) {
        // A line that can never be read whole: the connection cannot go on.
        lineTooLong_ = true;
        socket_->Abort();
    }
}

// Hands a complete line to the code that waits for it, going by state_. lastResponse_ is replaced
// by each line, so after a multi-line reply it holds the last one.
void TCustomSmtpClient::ProcessLine(const std::string& line) {
    lastResponse_ = line;
    NotifyResponse(line);
    if (state_ == smtpWaitingBanner) {
        HandleBanner(line);
    } else if (state_ == smtpWaitingResponse) {
        // A null next_ is normal for simple commands, so awaitingReply_ is what tells whether a
        // reply is due. The exception ends in Guarded.
        if (!awaitingReply_) throw SmtpException("Program error: FNext is nil");
        HandleResponse(line);
    } else {
        NotifyDisplay("< " + line);
    }
}

void TCustomSmtpClient::HandleBanner(const std::string& line) {
    NotifyDisplay("< " + line);
    const TReplyStatus status = ReadReplyStatus(line);
    // Lines such as "220-Welcome" announce more to come; the decision waits for the last line.
    if (status.more) return;
    statusCode_ = status.code;
    if (status.code != 220) {
        if (errorMessage_.empty()) errorMessage_ = line;
        // The request is not finished here: a refusal with 554 is stored, and HandleSessionClosed
        // reports 554 as the result once the socket has closed.
        closeError_ = static_cast<std::uint16_t>(status.code);
        socket_->Close();
        return;
    }
    SetState(smtpConnected);
    // Raised before FinishRequest, which inside a high-level request may send the next command at
    // once.
    NotifyConnected(0);
    FinishRequest(0);
}

void TCustomSmtpClient::HandleResponse(const std::string& line) {
    NotifyDisplay("< " + line);
    const TReplyStatus status = ReadReplyStatus(line);
    // Stands before the test for more lines, because a server lists its extensions over several
    // lines and the AUTH line can be any of them.
    if (currentStep_ == smtpEhlo) AddAuthMechanisms(line, authTypesSupported_);
    if (status.more) return;
    awaitingReply_ = false;
    statusCode_ = status.code;
    const bool accepted = StatusAccepted(status.code, okResponses_);
    // The reply code itself serves as the error: a refused recipient gives 550, an accepted reply
    // 0.
    requestResult_ = accepted ? 0 : static_cast<std::uint16_t>(status.code);
    if (!accepted && errorMessage_.empty()) errorMessage_ = lastResponse_;
    if (next_) {
        const TContinuation next = next_;
        // Copied and cleared before the call, since the continuation usually sends a command that
        // sets next_ anew; clearing it afterwards would wipe that out.
        next_ = nullptr;
        // Lets the continuation pass CheckReady when it sends its own command.
        if (state_ != smtpAbort) SetState(smtpInternalReady);
        (this->*next)();
    } else if (currentStep_ == smtpQuit && accepted && connected_) {
        // The close of the connection reports the request; the client closes
        // it itself rather than wait for a server that keeps it open.
        socket_->Close();
    } else {
        FinishRequest(requestResult_);
    }
}

// ---------------------------------------------------------------------------
// Low-level requests
// ---------------------------------------------------------------------------

void TCustomSmtpClient::Helo() { SendCommandLine(smtpHelo, "HELO " + HelloName(), {250}, nullptr); }

void TCustomSmtpClient::Ehlo() {
    CheckReady();
    CheckConnected();
    // Built before the recorded mechanisms are cleared, because HelloName can raise and the
    // earlier results then stay.
    const std::string command = "EHLO " + HelloName();
    authTypesSupported_.clear();
    eSmtpSupported_ = false;
    SendCommandLine(smtpEhlo, command, {250}, &TCustomSmtpClient::AfterEhlo);
}

void TCustomSmtpClient::AfterEhlo() {
    // Auth refuses to start without this flag, so a session opened with HELO alone cannot
    // authenticate.
    eSmtpSupported_ = requestResult_ == 0;
    FinishRequest(requestResult_);
}

void TCustomSmtpClient::Vrfy() { SendCommandLine(smtpVrfy, "VRFY " + hdrTo_, {250}, nullptr); }

void TCustomSmtpClient::MailFrom() {
    SendCommandLine(smtpMailFrom, "MAIL FROM:<" + AddressOf(fromName_) + ">", {250}, nullptr);
}

// Sends one RCPT command for each recipient as a single step: RcptNext sends, AfterRcptReply
// judges the reply and calls RcptNext again.
void TCustomSmtpClient::RcptTo() {
    CheckReady();
    CheckConnected();
    if (rcptName_.empty()) throw SmtpException("RcptName list is empty");
    BeginRequest(smtpRcptTo);
    // RcptNext counts up before it reads the list, so -1 makes it start with entry 0.
    rcptIndex_ = -1;
    RcptNext();
}

void TCustomSmtpClient::RcptNext() {
    ++rcptIndex_;
    if (rcptIndex_ >= static_cast<int>(rcptName_.size())) {
        // Past the last recipient: every failure on the way was ignored, so
        // the step succeeds and the server's answer to DATA decides.
        requestDone_ = false;
        FinishRequest(0);
        return;
    }
    SendCommandLine(smtpRcptTo, "RCPT TO:<" + AddressOf(rcptName_[static_cast<std::size_t>(rcptIndex_)]) + ">",
                    {250, 251}, &TCustomSmtpClient::AfterRcptReply);
}

void TCustomSmtpClient::AfterRcptReply() {
    if (requestResult_ == 0) return RcptNext();
    // Without a handler, or if the handler leaves the action alone, the first refused recipient
    // ends the step with the server's code.
    TSmtpRcptToErrorAction action = srteAbort;
    if (OnRcptToError) OnRcptToError(this, requestResult_, rcptIndex_, action);
    switch (action) {
        case srteRetry:
            // Undoes the count RcptNext is about to make: a retry of entry 2 goes down to 1 and
            // back to 2.
            --rcptIndex_;
            RcptNext();
            break;
        case srteIgnore: RcptNext(); break;
        case srteAbort: FinishRequest(requestResult_); break;
    }
}

void TCustomSmtpClient::PrepareHeaderLines() {
    headerLines_.clear();
    // With own headers the list stays empty, without even the blank separator line, so the body
    // lines must bring both the headers and that blank line.
    if (ownHeaders_) return;
    THeaderFields fields;
    fields.replyTo = hdrReplyTo_;
    fields.returnPath = hdrReturnPath_;
    fields.from = hdrFrom_;
    fields.to = hdrTo_;
    fields.cc = hdrCc_;
    fields.subject = hdrSubject_;
    fields.sender = hdrSender_;
    fields.priority = static_cast<int>(hdrPriority_);
    fields.confirmReceipt = confirmReceipt_;
    fields.allow8bitChars = allow8bitChars_;
    fields.foldHeaders = foldHeaders_;
    fields.charSet = charSet_;
    fields.encoding = BodyEncodingOf(defaultEncoding_);
    fields.contentType = contentTypeText_;
    fields.date = MessageDate();
    fields.messageId = MessageId();
    headerLines_ = BuildHeaderLines(fields);
    NotifyHeaderList(headerLines_);
    // Added after the handlers have seen the list, so that lines they append still belong to the
    // headers.
    headerLines_.push_back("");
}

// Sends the message to the socket, to a stream or to both. A connection is demanded just when the
// socket takes part. The headers are built before BeginRequest, so an error raised there leaves no
// half-begun request.
void TCustomSmtpClient::Data() {
    CheckReady();
    if (DataToSocket()) CheckConnected();
    PrepareHeaderLines();
    headerIndex_ = 0;
    bodyLineNum_ = 0;
    bodyEnded_ = false;
    BeginRequest(smtpData);
    // With a stream alone there is no server to ask, so the DATA command and its 354 are left out.
    if (sendMode_ == smtpToStream)
        StartDataPhase();
    else
        SendCommandLine(smtpData, "DATA", {354}, &TCustomSmtpClient::AfterData354);
}

void TCustomSmtpClient::AfterData354() {
    if (requestResult_ != 0) return FinishRequest(requestResult_);
    StartDataPhase();
}

// Begins sending lines. With next_ null, the server's answer to the final dot goes straight to
// FinishRequest, and 250 counts as success.
void TCustomSmtpClient::StartDataPhase() {
    dataPhase_ = true;
    okResponses_ = {250};
    next_ = nullptr;
    // A reply that comes during the data phase ends it as the final reply.
    awaitingReply_ = DataToSocket();
    SetState(smtpWaitingResponse);
    if (DataToSocket())
        SendNextDataLine();
    else
        PostToSelf(msgNextDataLine_, 0, 0);
}

void TCustomSmtpClient::WriteLine(const std::string& line, bool toSocket) {
    const std::string bytes = line + "\r\n";
    if (DataToStream()) outStream_->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    if (toSocket && DataToSocket() && socket_->State() == NetWSocket::wsConnected) socket_->SendText(bytes);
}

void TCustomSmtpClient::HandleDataSent() {
    // The socket's sent event paces the transfer: each one fetches a further line, so the message
    // is not queued as a whole. The event for the DATA command comes to nothing unless the phase
    // has begun.
    if (dataPhase_ && DataToSocket()) SendNextDataLine();
}

// Sends one line per call: first the prepared headers, then body lines numbered from 1, then the
// closing dot. The next call comes from HandleDataSent or, without a socket, from a posted
// message.
void TCustomSmtpClient::SendNextDataLine() {
    if (!dataPhase_) return;
    std::string line;
    if (headerIndex_ < headerLines_.size()) {
        line = headerLines_[headerIndex_++];
        CutTo(line, MaxLineLength);
        NotifyHeaderLine(line, static_cast<int>(MaxLineLength));
        // Cut a second time because OnHeaderLine may have made the line longer.
        CutTo(line, MaxLineLength);
    } else {
        bool more = true;
        FetchBodyLine(++bodyLineNum_, line, static_cast<int>(MaxLineLength), more);
        if (!dataPhase_) return;  // aborted by a handler
        if (!more) {
            // Cleared before the dot is written, so the sent event of the dot does not fetch
            // another line.
            dataPhase_ = false;
            bodyEnded_ = true;
            NotifyDisplay("> .");
            WriteLine(".", true);
            // A stream gives no reply, so the request ends here; with a socket the server's answer
            // to the dot ends it.
            if (!DataToSocket()) FinishRequest(0);
            return;
        }
        // A lone dot ends an SMTP message, so a body line that begins with a dot is sent with one
        // more: ".x" goes out as "..x". The terminator above is written without this step.
        line = DotStuffed(line);
    }
    NotifyDisplay("> " + line);
    WriteLine(line, true);
    if (!DataToSocket()) PostToSelf(msgNextDataLine_, 0, 0);
}

void TCustomSmtpClient::Quit() {
    CheckReady();
    // Without a connection there is nothing to leave, so the request succeeds at once.
    if (!connected_) {
        BeginRequest(smtpQuit);
        FinishRequest(0);
        return;
    }
    SendCommandLine(smtpQuit, "QUIT", {221}, nullptr);
}

void TCustomSmtpClient::Rset() { SendCommandLine(smtpRset, "RSET", {250}, nullptr); }

// Stops whatever runs. The data phase and the continuation are dropped first, and smtpAbort is set
// before the socket is aborted, so that a close event arriving meanwhile ends a high-level request
// with 426 instead of starting its next step.
void TCustomSmtpClient::Abort() {
    const bool active = requestActive_;
    dataPhase_ = false;
    awaitingReply_ = false;
    next_ = nullptr;
    SetState(smtpAbort);
    socket_->Abort();
    // A request the close did not report (no connection yet, or a step that
    // failed before it began) is reported here.
    if (active && requestActive_) {
        // The step may already have counted as done; without the reset FinishRequest would return
        // and the caller would get no completion.
        requestDone_ = false;
        FinishRequest(10004);
    }
    SetState(smtpReady);
}

void TCustomSmtpClient::Open() {
    // Authentication depends on the mechanisms that EHLO announces, so HELO serves just when no
    // authentication is chosen.
    StartHighLevel(smtpOpen, authType_ == smtpAuthNone
                                 ? StepBit(smtpConnect) | StepBit(smtpHelo)
                                 : StepBit(smtpConnect) | StepBit(smtpEhlo) | StepBit(smtpAuth));
}

void TCustomSmtpClient::Mail() {
    StartHighLevel(smtpMail, StepBit(smtpMailFrom) | StepBit(smtpRcptTo) | StepBit(smtpData));
}

void TCustomSmtpClient::SetContentType(TSmtpContentType value) {
    contentType_ = value;
    // The header builders read this text and not contentType_, so the two must change together.
    contentTypeText_ = value == smtpHtml ? "text/html" : "text/plain";
}

// ---------------------------------------------------------------------------
// Authentication
// ---------------------------------------------------------------------------

void TCustomSmtpClient::Auth() {
    CheckReady();
    CheckConnected();
    BeginRequest(smtpAuth);
    // From here on failures are reported as results of the request and not raised; BeginRequest
    // has to come first for that.
    if (!eSmtpSupported_) return FailWith500("500 ESMTP not supported.");
    authAuto_ = authType_ == smtpAuthAutoSelect;
    TSmtpAuthType mechanism = authType_;
    if (mechanism == smtpAuthNone) return FailWith500("500 No Authentication Type Selected.");
    if (authAuto_) {
        const auto announced = [&](const char* name) {
            return std::find(authTypesSupported_.begin(), authTypesSupported_.end(), name) !=
                   authTypesSupported_.end();
        };
        // The choice when the server announced none of the known mechanisms.
        mechanism = smtpAuthCramMD5;
        if (announced("CRAM-MD5"))
            mechanism = smtpAuthCramMD5;
        else if (announced("CRAM-SHA1"))
            mechanism = smtpAuthCramSha1;
        else if (announced("LOGIN"))
            mechanism = smtpAuthLogin;
        else if (announced("PLAIN"))
            mechanism = smtpAuthPlain;
        // Tested apart from the chain, so NTLM wins over the rest. A server announcing LOGIN and
        // PLAIN gets LOGIN; if it adds NTLM, it gets NTLM.
        if (announced("NTLM")) mechanism = smtpAuthNtlm;
    }
    StartAuthMechanism(mechanism);
}

void TCustomSmtpClient::StartAuthMechanism(TSmtpAuthType mechanism) {
    // AfterCramChallenge reads this to choose the digest, and AuthStepFailed to find the mechanism
    // to try next.
    authMechanism_ = mechanism;
    switch (mechanism) {
        // PLAIN carries its whole answer in the command, so 235 is expected at once; the others
        // wait for a 334 challenge first.
        case smtpAuthPlain:
            SendCommandLine(smtpAuth, "AUTH PLAIN " + PlainAnswer(username_, fromName_, password_), {235},
                            &TCustomSmtpClient::AfterAuthFinal);
            break;
        case smtpAuthLogin:
            SendCommandLine(smtpAuth, "AUTH LOGIN", {334}, &TCustomSmtpClient::AfterLoginUser);
            break;
        case smtpAuthCramSha1:
            SendCommandLine(smtpAuth, "AUTH CRAM-SHA1", {334}, &TCustomSmtpClient::AfterCramChallenge);
            break;
        case smtpAuthNtlm:
            SendCommandLine(smtpAuth, "AUTH NTLM " + NtlmNegotiateMessage("", ""), {334},
                            &TCustomSmtpClient::AfterNtlmChallenge);
            break;
        default:
            authMechanism_ = smtpAuthCramMD5;
            SendCommandLine(smtpAuth, "AUTH CRAM-MD5", {334}, &TCustomSmtpClient::AfterCramChallenge);
            break;
    }
}

// In automatic mode a 504, the reply for a mechanism the server does not support, moves on from
// NTLM to CRAM-MD5, CRAM-SHA1, LOGIN and PLAIN. The order goes one way, so the attempts end. Other
// codes, such as 535, end the authentication at once.
void TCustomSmtpClient::AuthStepFailed() {
    if (authAuto_ && statusCode_ == 504) {
        TSmtpAuthType next = smtpAuthNone;
        switch (authMechanism_) {
            case smtpAuthNtlm: next = smtpAuthCramMD5; break;
            case smtpAuthCramMD5: next = smtpAuthCramSha1; break;
            case smtpAuthCramSha1: next = smtpAuthLogin; break;
            case smtpAuthLogin: next = smtpAuthPlain; break;
            default: break;
        }
        if (next != smtpAuthNone) {
            // HandleResponse stores an error text just when none is there, so the text of the
            // refused attempt has to go first.
            errorMessage_.clear();
            StartAuthMechanism(next);
            return;
        }
    }
    // Replaces the server's text in automatic mode; the code in requestResult_ and the reply in
    // lastResponse_ stay the server's.
    if (authAuto_) errorMessage_ = "500 Authentication Type could not be determined.";
    FinishRequest(requestResult_);
}

void TCustomSmtpClient::AfterLoginUser() {
    if (requestResult_ != 0) return AuthStepFailed();
    // The wording of the server's prompt is not looked at: the first 334 is answered with the user
    // name, the second with the password.
    SendCommandLine(smtpAuth, EncodeBase64(username_), {334}, &TCustomSmtpClient::AfterLoginPassword);
}

void TCustomSmtpClient::AfterLoginPassword() {
    if (requestResult_ != 0) return AuthStepFailed();
    SendCommandLine(smtpAuth, EncodeBase64(password_), {235}, &TCustomSmtpClient::AfterAuthFinal);
}

void TCustomSmtpClient::AfterCramChallenge() {
    if (requestResult_ != 0) return AuthStepFailed();
    // Both CRAM variants share this continuation and differ just in the digest and the error text.
    const bool sha1 = authMechanism_ == smtpAuthCramSha1;
    std::string challenge;
    if (!ReadChallenge(lastResponse_, challenge))
        return FailWith500((sha1 ? "500 Malformed SHA1 Challege: " : "500 Malformed MD5 Challege: ") +
                           lastResponse_);
    SendCommandLine(smtpAuth,
                    sha1 ? CramSha1Answer(username_, password_, challenge)
                         : CramMd5Answer(username_, password_, challenge),
                    {235}, &TCustomSmtpClient::AfterAuthFinal);
}

void TCustomSmtpClient::AfterNtlmChallenge() {
    if (requestResult_ != 0) return AuthStepFailed();
    const TNTLM_Msg2_Info info =
        lastResponse_.size() > 4 ? NtlmReadChallenge(lastResponse_.substr(4)) : TNTLM_Msg2_Info{};
    // A challenge that cannot be read is not answered: an answer to a
    // made-up challenge could only be refused.
    if (!info.Valid) return FailWith500("500 Malformed NtlmMsg2: " + lastResponse_);
    SendCommandLine(smtpAuth, NtlmAuthenticateMessage("", "", username_, password_, info.Challenge), {235},
                    &TCustomSmtpClient::AfterAuthFinal);
}

void TCustomSmtpClient::AfterAuthFinal() {
    if (requestResult_ != 0) return AuthStepFailed();
    FinishRequest(0);
}

// ---------------------------------------------------------------------------
// TSmtpCli
// ---------------------------------------------------------------------------

namespace {

// The attachment's file stream as the Base64 line reader reads it.
class TFileByteReader : public TNetByteReader {
public:
    explicit TFileByteReader(TFileStream* file) : file_(file) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        // The stream counts in int, so a larger request is limited to INT_MAX. A negative result
        // is turned into 0 and reads as the end of the file.
        const int read = file_->Read(buffer, static_cast<int>(std::min<std::size_t>(count, INT_MAX)));
        return read > 0 ? static_cast<std::size_t>(read) : 0;
    }

private:
    // Borrowed from TSmtpCli, which opens and closes it; the reader must not outlive it.
    TFileStream* file_;
};

const TCharSet& FileNameSpecials() {
    static const TCharSet specials = CharSetOf("\"(),.:;<>@[\\]");
    return specials;
}

}  // namespace

TSmtpCli::TSmtpCli(TComponent* owner) : TCustomSmtpClient(owner) {}

TSmtpCli::~TSmtpCli() { CloseFile(); }

void TSmtpCli::SetEmailFiles(const std::vector<std::wstring>& value) {
    // Collected aside and moved in at the end, so a missing file raises with the previous list
    // still in place. Blank entries are skipped.
    std::vector<std::wstring> files;
    for (const std::wstring& entry : value) {
        const std::wstring name = ::Trim(entry);
        if (name.empty()) continue;
        if (!FileExists(name)) throw SmtpException("File not found '" + UTF8Encode(name) + "'");
        files.push_back(name);
    }
    emailFiles_ = std::move(files);
}

void TSmtpCli::NotifyAttachContentType(int fileNumber, std::wstring& fileName, std::string& contentType) {
    if (OnAttachContentType) OnAttachContentType(this, fileNumber, fileName, contentType);
}

void TSmtpCli::NotifyAttachHeader(int fileNumber, const std::wstring& fileName, std::vector<std::string>& lines) {
    if (OnAttachHeader) OnAttachHeader(this, fileNumber, fileName, lines);
}

void TSmtpCli::Data() {
    // Checked before StartMimeBody, which would otherwise reset the body of a message that is
    // still being sent.
    CheckReady();
    // Must come before the base call, whose header building needs the boundary and the encoding
    // chosen here.
    StartMimeBody();
    TCustomSmtpClient::Data();
}

void TSmtpCli::Abort() {
    CloseFile();
    // A fetch after the abort then gives no further line and does not touch the closed file.
    phase_ = TBodyPhase::Ended;
    TCustomSmtpClient::Abort();
}

void TSmtpCli::StartMimeBody() {
    CloseFile();
    messageText_.clear();
    for (const std::string& line : mailMessage_) messageText_ += line + "\r\n";
    partEncoding_ = defaultEncoding_;
    // Text that needs encoding cannot go out as it stands unless 8-bit characters are allowed, so
    // it is sent as quoted-printable instead.
    if ((partEncoding_ == smtpEnc7bit || partEncoding_ == smtpEnc8bit) && !allow8bitChars_ &&
        TextNeedsEncoding(messageText_))
        partEncoding_ = smtpEncQuotedPrintable;
    // Positions in the text count from 1; this is why NextTextLine takes a position above the size
    // for the end.
    textPos_ = 1;
    textLine_ = 0;
    userLineNum_ = 0;
    fileIndex_ = -1;
    aborted_ = false;
    pending_.clear();
    pendingIndex_ = 0;
    boundary_.clear();
    // A message without files is a single part and needs neither boundary nor preamble.
    if (emailFiles_.empty()) {
        phase_ = TBodyPhase::Text;
        return;
    }
    boundary_ = BoundaryText(LocalNow());
    THeaderFields fields;
    fields.contentType = contentTypeText_;
    fields.charSet = charSet_;
    pending_ = {"This is a multipart MIME message.",
                "",
                "--" + boundary_,
                "Content-Type: " + TextContentType(fields),
                std::string("Content-Transfer-Encoding: ") + EncodingText(BodyEncodingOf(partEncoding_)),
                ""};
    phase_ = TBodyPhase::Preamble;
}

void TSmtpCli::NotifyHeaderList(std::vector<std::string>& lines) {
    const std::string encoding = EncodingText(BodyEncodingOf(partEncoding_));
    if (!emailFiles_.empty()) {
        for (std::string& line : lines) {
            if (line.rfind("Content-Type:", 0) != 0) continue;
            // The message as a whole becomes multipart; the type and encoding of the text move
            // into the lines StartMimeBody queued for the first part.
            line = "Content-Type: multipart/mixed;\r\n\tboundary=\"" + boundary_ + "\"";
            break;
        }
    } else if (partEncoding_ != smtpEnc7bit) {
        for (std::string& line : lines) {
            if (Upper(line).rfind("CONTENT-TYPE: TEXT", 0) != 0) continue;
            line += "\r\nContent-Transfer-Encoding: " + encoding;
            break;
        }
    }
    // Called last, so OnProcessHeader sees the headers as they will be sent.
    TCustomSmtpClient::NotifyHeaderList(lines);
}

// Gives the next line of the message text in the chosen encoding, or false at its end.
// Quoted-printable works through mailMessage_ line by line, the other encodings through the joined
// messageText_; textPos_ carries the place from call to call.
bool TSmtpCli::NextTextLine(std::string& line) {
    line.clear();
    switch (partEncoding_) {
        case smtpEncQuotedPrintable: {
            if (textLine_ >= mailMessage_.size()) return false;
            const std::string& source = mailMessage_[textLine_];
            if (!source.empty()) line = QuotedPrintableChunk(source, 75, TCharSet{}, false, textPos_, true);
            // A long source line is spread over several calls and left when the position has
            // passed its end. An empty one has size 0, so position 1 is already past it and it
            // gives one empty line.
            if (textPos_ > static_cast<int>(source.size())) {
                ++textLine_;
                textPos_ = 1;
            }
            return true;
        }
        case smtpEncBase64:
            if (textPos_ > static_cast<int>(messageText_.size())) return false;
            ChunkToBase64(messageText_, 76, textPos_, line);
            return true;
        default: {
            if (textPos_ > static_cast<int>(messageText_.size())) return false;
            static const TCharSet breaks = CharSetOf("\t ,-.");
            // Without wrapping the width is INT_MAX, so the text is split at its own line ends.
            std::string piece = NextFoldedPiece(messageText_, "\r\n", breaks, wrapMessageText_ ? 76 : INT_MAX,
                                                TCharSet{}, textPos_);
            // Only the end is trimmed: the blank a wrapped line was cut
            // after goes, the indentation of a line stays.
            while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.pop_back();
            line = std::move(piece);
            return true;
        }
    }
}

// OpenNextFile relies on file_ being null after this to recognise a skipped file.
void TSmtpCli::CloseFile() { FreeFileStream(file_); }

std::string TSmtpCli::HeaderFileName(const std::wstring& path) {
    std::string name = AnsiEncode(ExtractFileName(path));
    if (!allow8bitChars_ && TextNeedsEncoding(name))
        name = HdrEncodeInLine(name, FileNameSpecials(), defaultEncoding_ == smtpEncBase64 ? 'B' : 'Q', charSet_, 74,
                               true);
    return name;
}

void TSmtpCli::AddFileHeader() {
    // A copy: a handler that changes it alters the name shown in the part header, not the file
    // that is opened.
    std::wstring fileName = emailFiles_[static_cast<std::size_t>(fileIndex_)];
    std::string type = ContentTypeOfFile(fileName);
    NotifyAttachContentType(fileIndex_, fileName, type);
    const std::string shown = HeaderFileName(fileName);
    pending_ = {"--" + boundary_,
                "Content-Type: " + type + ";",
                "\tname=\"" + shown + "\"",
                "Content-Transfer-Encoding: base64",
                "Content-Disposition: attachment;",
                "\tfilename=\"" + shown + "\""};
    NotifyAttachHeader(fileIndex_, fileName, pending_);
    // Follows the handler, so header lines it adds stay above the blank line that ends the part's
    // header.
    pending_.push_back("");
    pendingIndex_ = 0;
}

// Moves on to the next attachment that can be sent. True means file_ is open and its part header
// is queued; false means that the list is at its end or, with aborted_ set, that a handler stopped
// the request.
bool TSmtpCli::OpenNextFile() {
    while (++fileIndex_ < static_cast<int>(emailFiles_.size())) {
        const std::wstring name = emailFiles_[static_cast<std::size_t>(fileIndex_)];
        TSmtpBeforeOpenFileAction before = smtpBeforeOpenFileNone;
        if (OnBeforeFileOpen) OnBeforeFileOpen(this, fileIndex_, name, before);
        if (before == smtpBeforeOpenFileNext) continue;
        if (before == smtpBeforeOpenFileAbort) {
            aborted_ = true;
            Abort();
            return false;
        }
        // Runs again just for a retry; the other outcomes leave it by break, return or throw.
        for (;;) {
            TSmtpAfterOpenFileAction after = smtpAfterOpenFileNone;
            try {
                file_ = CreateFileStream(name, fmOpenRead | SmtpShareModeFlags(shareMode_));
            } catch (Exception& error) {
                if (OnAfterFileOpen) OnAfterFileOpen(this, fileIndex_, name, &error, after);
                // Without a decision from a handler a file that cannot be opened is an error, and
                // the exception goes on to the caller.
                if (after == smtpAfterOpenFileNone) throw;
            }
            if (file_ && OnAfterFileOpen) OnAfterFileOpen(this, fileIndex_, name, nullptr, after);
            if (after == smtpAfterOpenFileNext) CloseFile();
            if (after == smtpAfterOpenFileRetry) {
                CloseFile();
                continue;
            }
            if (after == smtpAfterOpenFileAbort) {
                aborted_ = true;
                Abort();
                return false;
            }
            break;
        }
        // Null when the open failed or the file was closed again, in both cases with the answer to
        // go on to the next file.
        if (!file_) continue;  // next
        AddFileHeader();
        return true;
    }
    return false;
}

// Gives the body line by line from a chain of phases: preamble, text, user data, then header and
// content of each file, and the closing boundary. A phase with nothing left moves on within the
// same call. The line number passed in is ignored, since it counts the generated lines too.
void TSmtpCli::FetchBodyLine(int, std::string& line, int maxLen, bool& more) {
    more = true;
    for (;;) {
        switch (phase_) {
            case TBodyPhase::Preamble:
                if (pendingIndex_ < pending_.size()) {
                    line = pending_[pendingIndex_++];
                    return;
                }
                phase_ = TBodyPhase::Text;
                break;
            case TBodyPhase::Text:
                if (NextTextLine(line)) return;
                phase_ = TBodyPhase::UserData;
                break;
            case TBodyPhase::UserData: {
                bool userMore = true;
                std::string userLine;
                // OnGetData gets a count of its own that starts at 1, so its numbering does not
                // depend on the text sent before it. Without a handler this phase ends at once.
                TCustomSmtpClient::FetchBodyLine(++userLineNum_, userLine, maxLen, userMore);
                if (userMore) {
                    line = std::move(userLine);
                    return;
                }
                phase_ = emailFiles_.empty() ? TBodyPhase::Ended : TBodyPhase::FileStart;
                break;
            }
            case TBodyPhase::FileStart:
                if (OpenNextFile()) {
                    phase_ = TBodyPhase::FileData;
                } else if (aborted_) {
                    more = false;
                    return;
                } else {
                    // The boundary with two more dashes at its end closes the multipart message.
                    pending_ = {"", "--" + boundary_ + "--"};
                    pendingIndex_ = 0;
                    phase_ = TBodyPhase::Closing;
                }
                break;
            case TBodyPhase::FileData: {
                if (pendingIndex_ < pending_.size()) {
                    line = pending_[pendingIndex_++];
                    return;
                }
                // Made anew for each line; the place in the file is kept by the stream.
                TFileByteReader reader(file_);
                bool fileMore = false;
                line = StreamLineToBase64(reader, fileMore);
                if (!fileMore) {
                    // Closed as soon as the last line has been read, while that line is still
                    // returned below.
                    CloseFile();
                    phase_ = TBodyPhase::FileStart;
                }
                // An empty file may give no Base64 at all; the loop then goes on to the next phase
                // instead of sending a blank line.
                if (!line.empty()) return;
                break;
            }
            case TBodyPhase::Closing:
                if (pendingIndex_ < pending_.size()) {
                    line = pending_[pendingIndex_++];
                    return;
                }
                phase_ = TBodyPhase::Ended;
                break;
            case TBodyPhase::Ended:
                more = false;
                return;
        }
    }
}
