/*
 * Looks up the disc of a CD drive in an internet CD database. Selecting a drive stores its table
 * of contents and disc id, from which the query URL is built; a second request reads the match
 * that was chosen. Both go through StartGet, which collects the reply in ReceiveStream, and
 * CddbRequestDone passes the finished reply on as lines. State is shared by these steps and tells
 * which request is running or that it failed, while the watch object bounds each request in time
 * and size. Handlers for a mail submission and a line session are connected here too.
 */
#include "cdnet/cddb.h"

#include "cdnet/aspicd.h"
#include "cdnet/httpprot.h"
#include "cdnet/netlibrary.h"
#include "cdnet/netwndcontrol.h"
#include "cdnet/smtpprot.h"
#include "cdnet/wsocket.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

#include <cctype>

void SplitCddbServer(const std::string& server, std::string& host, std::string& port) {
    const std::string text = NetLibrary::Trim(server);
    const std::size_t colon = text.find(':');
    // Without a colon, find gives npos and substr takes the whole text. " host : 8080 " gives
    // "host" and "8080", while ":81" gives the default server with port 81.
    host = NetLibrary::Trim(text.substr(0, colon));
    port = colon == std::string::npos ? std::string() : NetLibrary::Trim(text.substr(colon + 1));
    if (host.empty()) host = CddbDefaultServer;
    if (port.empty()) port = CddbDefaultPort;
}

// The bounds of a running request: a timer for its time, and a posted
// message that aborts it once the size bound has passed, so that the abort
// runs from the message loop and not inside the HTTP client's data event.
// A posted message, not a timer, because a reply that keeps coming keeps
// socket messages queued, and timers wait for an empty queue.
class TCddbWatch : public TNetWndControl {
    AE_CLASS(TCddbWatch, TNetWndControl)
public:
    TCddbWatch(TComponent* owner, std::function<void()> onBound)
        : TNetWndControl(owner), onBound_(std::move(onBound)) {
        // Asked for in the constructor body, where virtual calls already reach the overrides below
        // and the member initialisers have run, so a slot number stored now is not reset to 0.
        GetHandle();
        timer_ = new TNetTimer(this);
        timer_->SetEnabled(false);
        timer_->SetOnTimer([this](TObject*) {
            // Switched off first, so that each Arm leads to one call of onBound_ at most from the
            // timer.
            timer_->SetEnabled(false);
            onBound_();
        });
    }

    void Arm(std::uint32_t ms) {
        // Switching off and on again starts the full time anew for each request.
        timer_->SetEnabled(false);
        timer_->SetInterval(ms == 0 ? 1 : ms);
        timer_->SetEnabled(true);
    }
    void Disarm() { timer_->SetEnabled(false); }
    void PostBound() { NetLibrary::PostMessageA(GetHandle(), msgBound_, 0, 0); }

    // The extra slot is the one AllocateMessageSlots takes for msgBound_; the two must change
    // together.
    int MessageSlotCount() override { return TNetWndControl::MessageSlotCount() + 1; }
    void AllocateMessageSlots() override {
        TNetWndControl::AllocateMessageSlots();
        msgBound_ = WndHandler()->AllocateMessage(this);
    }
    void ReleaseMessageSlots() override {
        // The handler may already be gone when the slots are released, hence the test.
        if (TNetWndHandler* handler = WndHandler()) handler->ReleaseMessage(msgBound_);
        TNetWndControl::ReleaseMessageSlots();
    }
    void HandleMessage(TMessage& msg) override {
        // Until a slot is allocated msgBound_ is 0, and without the first test message number 0
        // would be taken for the bound.
        if (msgBound_ != 0 && msg.Msg == msgBound_) onBound_();
        else TNetWndControl::HandleMessage(msg);
    }

private:
    std::function<void()> onBound_;
    TNetTimer* timer_ = nullptr;
    UINT msgBound_ = 0;
};

TCddb::TCddb(TComponent* owner) : TCustomCddb(owner) {
    EmailSubmit = CddbEmailSubmit;
    EmailTestSubmit = CddbEmailTestSubmit;

    LineSocket = new WSocket::TWSocket(this);
    LineSocket->OnDataAvailable = [this](TObject*, std::uint16_t) { LineDataAvailable(); };
    LineSocket->OnSessionConnected = [this](TObject*, std::uint16_t) { LineSessionConnected(); };
    LineSocket->OnSessionClosed = [this](TObject*, std::uint16_t) { LineSessionClosed(); };
    LineSocket->MultiThreaded = false;
    LineSocket->SetLineMode(true);
    LineSocket->LineEnd = "\r\n";
    LineSocket->SetProto("tcp");
    LineSocket->SetPort("8880");
    LineSocket->SetAddr(CddbDefaultServer);
    // ServerType stays CDDBP and ServerPort empty, so the user of this object must set HTTP and a
    // port before a lookup can be sent.
    ServerAddr = CddbDefaultServer;

    ReceiveStream = std::make_unique<TMemoryStream>();
    SendStream = std::make_unique<TMemoryStream>();

    HttpClient = new THttpCli(this);
    HttpClient->OnRequestDone = [this](TObject*, THttpRequest, std::uint16_t error) { CddbRequestDone(error); };
    HttpClient->OnCommand = [this](TObject*, std::string& line) { AddSubmissionHeaders(line); };
    HttpClient->OnDocData = [this](TObject*, const void*, int len) {
        // Comparing before and after the addition makes the bound trip once per request. With a
        // bound of 4194304, going from 4194000 to 4195000 posts the abort, and later data finds
        // below false.
        const bool below = replyBytes_ <= ReplySizeBound;
        replyBytes_ += len;
        if (below && replyBytes_ > ReplySizeBound) {
            // The socket may go on reading as long as bytes keep coming
            // before control is back in the message loop: they are no
            // longer kept.
            HttpClient->RcvdStream = nullptr;
            watch_->PostBound();
        }
    };
    HttpClient->RcvdStream = ReceiveStream.get();
    HttpClient->SendStream = SendStream.get();

    SmtpClient = new TSmtpCli(this);
    SmtpClient->OnRequestDone = [this](TObject*, TSmtpRequest rq, std::uint16_t error) { SmtpRequestDone(rq, error); };
    SmtpClient->OnDisplay = [this](TObject*, const std::string& text) { DataExchange(Latin1Text(text)); };
    SmtpClient->OnHeaderLine = [this](TObject*, std::string& line, int) { AddNoteToFromLine(line); };
    MailServerPort = SmtpClient->Port();

    watch_ = new TCddbWatch(this, [this] { AbortRequest(); });

    // Decided once, here: SelectDrive and CurrentDriveLetter later test InternalTOCRetrieve and do
    // not probe again.
    if (CDInterfaceAvailable()) {
        InternalTOCRetrieve = true;
        EnumerateCDDrives(DriveList, cdiAutoDetect);
        if (DriveList.DriveCount > 0) {
            ReadTOC(DriveList, 0, CDInfo.TOC, cdiAutoDetect);
            DriveList.CurrentDrive = 0;
        }
    } else {
        InternalTOCRetrieve = false;
    }
}

TCddb::~TCddb() {
    // Freed here, while this object is whole: a request or session still
    // running ends with its connection and reaches no handler of a client
    // that is gone, and the streams outlive the HTTP client that writes
    // into them.
    delete watch_;
    delete SmtpClient;
    // Freed after the watch, whose callback reaches this client through AbortRequest.
    delete HttpClient;
    delete LineSocket;
}

// ---------------------------------------------------------------------------
// Drives
// ---------------------------------------------------------------------------

bool TCddb::SelectDrive(int index) {
    if (!InternalTOCRetrieve) {
        Status(L"No CD-ROM interface detected!");
        return false;
    }
    EnumerateCDDrives(DriveList, CDInterface);
    // With no drives the upper limit is -1, so every index is refused; with two drives 0 and 1
    // pass.
    if (index < 0 || index > DriveList.DriveCount - 1) return false;
    const bool failed = ReadTOC(DriveList, index, CDInfo.TOC, CDInterface);
    if (failed) Status(L"No CD in CD/DVD drive!");
    // Computed after a failed read too, so that the id belongs to the table now in CDInfo.TOC and
    // not to the previous disc.
    CDInfo.DiscId = DiscIdText(ComputeDiscId(CDInfo.TOC), false);
    DriveList.CurrentDrive = static_cast<std::uint8_t>(index);
    return !failed;
}

bool TCddb::ReselectDrive() { return SelectDrive(DriveList.CurrentDrive); }

char TCddb::CurrentDriveLetter() {
    if (!InternalTOCRetrieve) {
        Status(L"No CD-ROM interface detected!");
        return '\0';
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(DriveList.Drives[DriveList.CurrentDrive].DriveLetter)));
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

std::string TCddb::HelloPart() const {
    // The plus signs separate the words of the greeting in the URL. ClientName and ClientVersion
    // go in unencoded, so they must hold no blank or reserved character.
    return "&hello=" + CddbUrlEncode(EmailToHelloUser(EmailUser)) + "+" + ClientName + "+" + ClientVersion + "&proto=5";
}

std::string TCddb::QueryUrl() const {
    return "http://" + ServerAddr + ":" + ServerPort + ServerAdditionalAddr +
           "?cmd=" + CddbUrlEncode(BuildQueryCommand(CDInfo.TOC)) + HelloPart();
}

std::string TCddb::ReadUrl() const {
    // Trimmed because a blank around either word would break up the command in the URL.
    return "http://" + ServerAddr + ":" + ServerPort + ServerAdditionalAddr + "?cmd=cddb+read+" +
           Latin1Bytes(Trim(CDInfo.Category)) + "+" + Latin1Bytes(Trim(CDInfo.DiscId)) + HelloPart();
}

bool TCddb::StartGet(const std::string& url, const wchar_t* status, std::int32_t sentState) {
    ReceiveStream->Clear();
    ReceiveStream->SetPosition(0);
    // Attached again for each request, because OnDocData detaches the stream when a reply passes
    // the size bound.
    HttpClient->RcvdStream = ReceiveStream.get();
    HttpClient->URL = url;
    // The new state first, so that the status of a new lookup is never
    // read as a repeat of the last one's failure.
    State = sentState;
    Status(status);
    DataExchange(Latin1Text(url) + L"\r\n");
    try {
        replyBytes_ = 0;
        // Only starts the request; the outcome arrives later in CddbRequestDone, so true from
        // StartGet means sent, not answered.
        HttpClient->GetAsync();
    } catch (Exception&) {
        State = 16;
        Status(L"CDDB Component Internal Error: THttpCli.GetAsync failed because of error \"" +
               Latin1Text(HttpClient->ReasonPhrase()) + L"\"");
        return false;
    }
    watch_->Arm(RequestTimeBoundMs);
    return true;
}

int TCddb::QueryCD() {
    if (ServerType != HTTP) {
        Status(L"Selected server not an HTTP server");
        return -1;
    }
    return StartGet(QueryUrl(), L"Querying CD", 6) ? 0 : -1;
}

int TCddb::ReadCDInfo() {
    // Only State 5 is refused, so in other states the caller must see to it that CDInfo names the
    // match to read.
    if (State == 5) {
        Status(L"Can't perform a CDDB READ without a successful CDDB QUERY!");
        return -1;
    }
    if (ServerType != HTTP) {
        Status(L"Selected server not an HTTP server");
        return -1;
    }
    return StartGet(ReadUrl(), L"Reading CD info", 11) ? 0 : -1;
}

void TCddb::AbortRequest() {
    // An idle client would answer an abort with another request-done event
    // for the reply already parsed.
    if (HttpClient->State() != httpReady) HttpClient->Abort();
}

void TCddb::CddbRequestDone(std::uint16_t errCode) {
    // Disarmed before any status goes out: if a status handler starts another lookup, disarming
    // afterwards would switch off the time bound of that new request.
    watch_->Disarm();
    if (errCode != 0) {
        // Must be read before State becomes 16, as State 14 is what tells a post from a get in the
        // message.
        const wchar_t* request = State == 14 ? L"PostAsync" : L"GetAsync";
        State = 16;
        Status(std::wstring(L"CDDB Component Internal Error: THttpCli.") + request + L" failed because of error \"" +
               Latin1Text(HttpClient->ReasonPhrase()) + L"\"");
        ReceiveStream->Clear();
        return;
    }
    ProcessReplyLines(SplitStreamLines(ReceiveStream->Memory(), static_cast<std::size_t>(ReceiveStream->Size())));
}

void TCddb::SmtpRequestDone(int rqType, std::uint16_t errorCode) {
    static const char* const names[] = {"Connect", "Helo", "Mail", "Quit"};
    // Maps the request to its place in names; other request types give -1 and are ignored. A
    // finished smtpMail is step 2: it leads to Quit, or on error is reported as "Mail".
    const int step = rqType == smtpConnect ? 0 : rqType == smtpHelo ? 1 : rqType == smtpMail ? 2 : rqType == smtpQuit ? 3 : -1;
    if (step < 0) return;
    if (errorCode != 0) {
        SmtpRequestFailed(names[step], SmtpClient->ErrorMessage());
        return;
    }
    switch (step) {
    case 0: SmtpClient->Helo(); break;
    case 1: SmtpClient->Mail(); break;
    case 2: SmtpClient->Quit(); break;
    default: Status(L"OK, submission has been sent."); break;
    }
}

void TCddb::LineDataAvailable() {
    const std::string line = LineSocket->ReceiveText();
    // Line mode, set in the constructor, delivers one line per event; Trim takes off its line end.
    ParseSessionLine(Trim(Latin1Text(line)));
}

// ---------------------------------------------------------------------------
// Proxy properties
// ---------------------------------------------------------------------------

const std::string& TCddb::ProxyAddress() const { return HttpClient->Proxy; }
// The proxy settings are held by the HTTP client alone, so references from these getters are valid
// only while HttpClient exists.
void TCddb::SetProxyAddress(const std::string& value) { HttpClient->Proxy = value; }
const std::string& TCddb::ProxyPort() const { return HttpClient->ProxyPort; }
void TCddb::SetProxyPort(const std::string& value) { HttpClient->ProxyPort = value; }
const std::string& TCddb::ProxyUsername() const { return HttpClient->ProxyUsername; }
void TCddb::SetProxyUsername(const std::string& value) { HttpClient->ProxyUsername = value; }
const std::string& TCddb::ProxyPassword() const { return HttpClient->ProxyPassword; }
void TCddb::SetProxyPassword(const std::string& value) { HttpClient->ProxyPassword = value; }
