/*
 * Runs one HTTP request at a time over one asynchronous socket, as a state machine held in FState.
 * StartRequest settles target and credentials, Login resolves the host or goes on with a kept
 * connection, SendRequest writes the header and SocketSent pumps the body. Replies enter through
 * ProcessReceived, which gives header lines to ProcessHeaderLine and body bytes to
 * GetBodyLineNext. On httpReady, ChangeState asks ContinueAfterReply whether an authentication
 * round must follow before it posts the done message. Follow-up steps are posted to the
 * component's own window, so they run after the socket handler has returned. ResetReplyState
 * clears the shared reply fields before each new attempt.
 */
#include "cdnet/httpprot.h"

#include "cdnet/netlibrary.h"
#include "cdnet/netmimeutils.h"
#include "cdnet/netwsocketbinding.h"
#include "cdnet/netwsocketnames.h"
#include "cdnet/neturl.h"

#include <algorithm>
#include <cstring>
#include <iterator>


namespace {

// Size of the stack buffer in SocketSent, and so the largest body piece handed to one Send. A body
// of 20000 bytes goes out as 8192, 8192 and 3616 if the stream fills each read.
constexpr int kSendPiece = 8192;
// Selects the kinds of queued messages that end the wait in RunRequest early. Other kinds are
// noticed when its 1000 ms timeout runs out.
constexpr DWORD kRunRequestWakeMask = 0x1C5;

std::string HttpLowerText(std::string_view text) { return NetLibrary::LowerCase(text); }

// The length test comes first, so a text shorter than the prefix is a mismatch and never reaches
// the comparison.
bool HttpStartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && NetLibrary::CompareText(text.substr(0, prefix.size()), prefix) == 0;
}

// The request method of a request type.
const char* HttpMethodOf(THttpRequest request) {
    switch (request) {
    case httpPOST: return "POST";
    case httpPUT: return "PUT";
    case httpHEAD: return "HEAD";
    default: return "GET";
    }
}

}  // namespace

std::string Base64Text(std::string_view text) { return EncodeBase64(text); }

const char* HttpStateName(int state) {
    // Indexed by the numeric value of the state, so the order here has to follow the enumeration:
    // 0 gives "httpReady", 3 gives "httpDnsLookup". A new state needs its name at the same place.
    static const char* const kNames[] = {
        "httpReady",         "httpNotConnected", "httpConnected",           "httpDnsLookup",
        "httpDnsLookupDone", "httpWaitingHeader", "httpWaitingBody",        "httpBodyReceived",
        "httpWaitingProxyConnect", "httpClosing", "httpAborting"};
    // The parameter is a plain int, so both ends are checked; a value outside the table gives a
    // text instead of a read past the array.
    if (state < 0 || state >= static_cast<int>(std::size(kNames))) return "INVALID STATE";
    return kNames[state];
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

THttpCli::THttpCli(TComponent* owner) : TNetWndControl(owner) {
    // The handler gets the address of RcvdStream, not its value, so a stream assigned after
    // construction can still be found. The callback is the way body data reaches OnDocData.
    FContentCodingHnd = std::make_unique<THttpContCodHandler>(
        &RcvdStream, [this](const char* buffer, std::size_t count) {
            TriggerDocData(buffer, static_cast<int>(count));
        });
    CreateSocket();
}

THttpCli::~THttpCli() {
    // The message numbers go back while this class's ReleaseMessageSlots is
    // still the one that runs.
    FreeHandleOnce(true);
    if (FBandwidthTimer) {
        TObject::Free(FBandwidthTimer);
        FBandwidthTimer = nullptr;
    }
    // The socket was created without an owner, so this destructor has to free it. Its event
    // handlers hold this pointer, so it must not outlive the component.
    if (FCtrlSocket) {
        TObject::Free(FCtrlSocket);
        FCtrlSocket = nullptr;
    }
}

void THttpCli::CreateSocket() {
    FCtrlSocket = new NetWSocket::TWSocket(nullptr);
    NetWSocket::TWSocket* socket = FCtrlSocket;
    socket->OnSessionConnected = [this](TObject* s, std::uint16_t e) { SocketConnected(s, e); };
    // This is the one handler that changes later: BeginRelocation swaps in
    // RelocationSessionClosed, and Login, Abort and RelocationSessionClosed itself put
    // SocketClosed back.
    socket->OnSessionClosed = [this](TObject* s, std::uint16_t e) { SocketClosed(s, e); };
    socket->OnDataAvailable = [this](TObject* s, std::uint16_t e) { SocketDataReceived(s, e); };
    socket->OnDataSent = [this](TObject* s, std::uint16_t e) { SocketSent(s, e); };
    socket->OnDnsLookupDone = [this](TObject* s, std::uint16_t e) { SocketLookupDone(s, e); };
    // The socket reports its failures through this event and raises nothing.
    socket->OnError = [this](TObject*) {
        // The application's event is tested when the failure happens, so a handler assigned after
        // construction is still found. The same holds for the two SOCKS events below.
        if (OnSocketError) OnSocketError(this);
    };
    socket->OnSocksError = [this](TObject*, int error, const std::string& msg) {
        if (OnSocksError) OnSocksError(this, error, msg);
    };
    socket->OnSocksConnected = [this](TObject*, std::uint16_t e) {
        if (OnSocksConnected) OnSocksConnected(this, e);
    };
}

// ---------------------------------------------------------------------------
// Messages and threads
// ---------------------------------------------------------------------------

int THttpCli::MessageSlotCount() { return TNetWndControl::MessageSlotCount() + 3; }

// The three numbers taken here must agree with the 3 that MessageSlotCount adds to the base
// class's count. The base takes its own first, and ReleaseMessageSlots gives them back in the
// opposite order.
void THttpCli::AllocateMessageSlots() {
    TNetWndControl::AllocateMessageSlots();
    TNetWndHandler* handler = WndHandler();
    FMsgRequestDone = handler->AllocateMessage(this);
    FMsgReady = handler->AllocateMessage(this);
    FMsgLogin = handler->AllocateMessage(this);
}

void THttpCli::ReleaseMessageSlots() {
    // Without a handler there is nothing to return these numbers to, but the base class still gets
    // its turn.
    if (TNetWndHandler* handler = WndHandler()) {
        handler->ReleaseMessage(FMsgLogin);
        handler->ReleaseMessage(FMsgReady);
        handler->ReleaseMessage(FMsgRequestDone);
    }
    TNetWndControl::ReleaseMessageSlots();
}

void THttpCli::HandleMessage(TMessage& msg) {
    // A number of 0 means that no slot has been given out yet. Without that test a message
    // numbered 0 would match an unset field and start one of these steps.
    if (FMsgRequestDone != 0 && msg.Msg == FMsgRequestDone)
        HandleRequestDoneMessage();
    else if (FMsgReady != 0 && msg.Msg == FMsgReady)
        HandleReadyMessage();
    else if (FMsgLogin != 0 && msg.Msg == FMsgLogin)
        HandleLoginMessage();
    else
        TNetWndControl::HandleMessage(msg);
}

void THttpCli::HandleRequestDoneMessage() {
    // The arguments are read when the message is handled, not when it was posted, so the event
    // reports the request type and error as they stand at that moment.
    if (OnRequestDone) OnRequestDone(this, FRequestType, FRequestDoneError);
}

void THttpCli::HandleReadyMessage() {
    // The request may have become ready meanwhile (the close that the
    // reply asked for comes first).
    if (FState != httpReady) ChangeState(httpReady);
}

// A posted message is not taken back from the queue, so the flag carries the decision: Abort and
// StartRequest clear it, and HandleLoginMessage then ignores the message that still arrives.
void THttpCli::PostLogin() {
    FLoginPending = true;
    PostOwnMessage(FMsgLogin);
}

void THttpCli::HandleLoginMessage() {
    // An abort or a new request since the post makes it void.
    if (!FLoginPending) return;
    // Cleared before the call, so that a login posted from inside Login sets the flag again and is
    // not lost.
    FLoginPending = false;
    Login();
}

void THttpCli::AttachToThread() {
    TNetWndControl::AttachToThread();
    FCtrlSocket->AttachToThread();
    // The timer is started again only while a body is coming in, the phase in which it has to
    // release a paused socket.
    if (FBandwidthTimer && FBodyActive && HttpOptionIn(httpoBandwidthControl, FOptions))
        FBandwidthTimer->SetEnabled(true);
}

void THttpCli::DetachFromThread() {
    // The timer stops first, while the window still belongs to this thread; then the socket and
    // the base detach, the reverse of the order in AttachToThread.
    if (FBandwidthTimer && Handle()) FBandwidthTimer->SetEnabled(false);
    FCtrlSocket->DetachFromThread();
    TNetWndControl::DetachFromThread();
}

void THttpCli::AbortAfterException() { Abort(); }

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

void THttpCli::SetRequestVer(const std::string& value) {
    // Other code compares FRequestVer with exactly these two texts to decide on closing and
    // keep-alive, so nothing else may get in. A refused value leaves the old one in place.
    if (value != "1.0" && value != "1.1") throw EHttpException("Insupported HTTP version", 5);
    FRequestVer = value;
}

THttpCliOptions THttpCli::Options() const {
    // The content-coding handler holds the live value of these two options. They are masked out of
    // the stored set and read back from the handler, so the stored copy cannot contradict it.
    THttpCliOptions options = FOptions & static_cast<THttpCliOptions>(
                                             ~(HttpOptionBit(httpoEnableContentCoding) | HttpOptionBit(httpoUseQuality)));
    if (FContentCodingHnd->Enabled()) options |= HttpOptionBit(httpoEnableContentCoding);
    if (FContentCodingHnd->UseQuality()) options |= HttpOptionBit(httpoUseQuality);
    return options;
}

void THttpCli::SetOptions(THttpCliOptions value) {
    FOptions = value;
    FContentCodingHnd->SetEnabled(HttpOptionIn(httpoEnableContentCoding, value));
    FContentCodingHnd->SetUseQuality(HttpOptionIn(httpoUseQuality, value));
}

TNetLogger* THttpCli::NetLogger() const { return FCtrlSocket->NetLogger(); }

void THttpCli::SetNetLogger(TNetLogger* value) { FCtrlSocket->SetNetLogger(value); }

void THttpCli::SetMultiThreaded(bool value) {
    // FMultiThreaded picks the kind of waiting in RunRequest; the socket and the window base each
    // keep a flag of their own, and all of them have to agree.
    FMultiThreaded = value;
    FCtrlSocket->MultiThreaded = value;
    FCtrlSocket->SetMultiThreadedFlag(value);
    SetMultiThreadedFlag(value);
}

// ---------------------------------------------------------------------------
// Trace
// ---------------------------------------------------------------------------

bool THttpCli::CheckLogOption(TLogOption category) {
    // Callers ask this before they build a trace text, so that no strings are put together when
    // there is no logger or it does not want the category.
    TNetLogger* logger = NetLogger();
    return logger && LogOptionIn(category, logger->LogOptions());
}

void THttpCli::DebugLog(TLogOption category, const std::string& text) {
    if (TNetLogger* logger = NetLogger()) logger->LogLine(this, category, text);
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

void THttpCli::ChangeState(THttpState newState) {
    if (FState == newState) return;
    // The new state is stored before the event, so a handler that reads it sees the new value. A
    // handler may also abort, which is why callers look at FState again after some calls.
    FState = newState;
    TriggerStateChange();
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, std::string("State = ") + HttpStateName(newState));
    // A reply that calls for another authentication round is not the end of the request, so the
    // done message is held back. ContinueAfterReply also returns true when it has posted that
    // message itself.
    if (newState == httpReady && !ContinueAfterReply()) TriggerRequestDone();
}

void THttpCli::TriggerStateChange() {
    if (OnStateChange) OnStateChange(this);
}

void THttpCli::TriggerCookie(const std::string& data, bool& accept) {
    if (OnCookie) OnCookie(this, data, accept);
}

void THttpCli::TriggerSessionConnected() {
    if (OnSessionConnected) OnSessionConnected(this);
}

void THttpCli::TriggerSessionClosed() {
    if (OnSessionClosed) OnSessionClosed(this);
}

void THttpCli::TriggerBeforeHeaderSend(const std::string& method, std::vector<std::string>& headers) {
    if (OnBeforeHeaderSend) OnBeforeHeaderSend(this, method, headers);
}

void THttpCli::TriggerRequestHeaderBegin() {
    if (OnRequestHeaderBegin) OnRequestHeaderBegin(this);
}

void THttpCli::TriggerRequestHeaderEnd() {
    if (OnRequestHeaderEnd) OnRequestHeaderEnd(this);
}

void THttpCli::TriggerHeaderBegin() {
    // Marks a header begun but not ended. SocketClosed uses it to fire the matching end event when
    // the connection drops in between.
    FInHeader = true;
    if (OnHeaderBegin) OnHeaderBegin(this);
}

void THttpCli::TriggerHeaderEnd() {
    // Cleared before the event: if the handler closes the connection, SocketClosed finds the flag
    // down and does not report the end of the header twice.
    FInHeader = false;
    if (OnHeaderEnd) OnHeaderEnd(this);
}

void THttpCli::TriggerDocBegin() {
    if (OnDocBegin) OnDocBegin(this);
}

void THttpCli::TriggerDocData(const void* data, int len) {
    if (OnDocData) OnDocData(this, data, len);
}

void THttpCli::TriggerDocEnd() {
    if (OnDocEnd) OnDocEnd(this);
}

void THttpCli::TriggerSendBegin() {
    if (OnSendBegin) OnSendBegin(this);
}

void THttpCli::TriggerSendData(const void* data, int len) {
    if (OnSendData) OnSendData(this, data, len);
}

void THttpCli::TriggerSendEnd() {
    if (OnSendEnd) OnSendEnd(this);
}

// The parameter is a reference to the member on purpose. It is read after GetHandle, which may be
// what fills it in; passed by value it would carry the number from before the window existed.
void THttpCli::PostOwnMessage(const UINT& msg) {
    // The window first: taking it is what gives the message its number.
    const HWND window = GetHandle();
    NetLibrary::PostMessageA(window, msg, 0, 0);
}

// Posting lets OnRequestDone run from the message loop, after the code that ended the request has
// unwound, so the handler can start the next request.
void THttpCli::TriggerRequestDone() { PostOwnMessage(FMsgRequestDone); }

// Leaves the change to httpReady to the message loop, so that ProcessReceived and the socket's own
// handler finish with their buffers first.
void THttpCli::PostReady() { PostOwnMessage(FMsgReady); }

// ---------------------------------------------------------------------------
// Starting a request
// ---------------------------------------------------------------------------

void THttpCli::GetAsync() {
    // The count is cleared here and not in StartRequest, and it goes on across the relocations
    // that follow, which is how CountRelocation can put a limit on a chain of them.
    FLocationChangeCurCount = 0;
    StartRequest(httpGET);
}

// Shared by a new request, an authentication retry and a relocation. Target, working credentials,
// authentication states, FReplyVer and the receive buffer are left alone, so callers that need the
// buffer empty clear FRcvdBufCount themselves.
void THttpCli::ResetReplyState() {
    FRcvdHeader.clear();
    FAuthChallenges.clear();
    FRequestDoneError = 0;
    FDocName.clear();
    FStatusCode = 0;
    FReasonPhrase.clear();
    FRcvdCount = 0;
    FBodyDataLen = 0;
    FSentCount = 0;
    FHeaderLineCount = 0;
    // -1 means that no length was given, in contrast to 0, which declares an empty body. The two
    // take different ways at the end of the header.
    FContentLength = -1;
    FContentType.clear();
    FTransferEncoding.clear();
    FContentEncoding.clear();
    // This overwrites a relocation target, so both relocation methods save FLocation before the
    // call and restore it after.
    FLocation = URL;
    // Version 1.0 closes after each reply unless told otherwise, version 1.1 keeps the connection.
    // The reply's status line and Connection header correct this later.
    FCloseRequested = FRequestVer == "1.0";
    FInHeader = false;
    FHeaderDone = false;
    FBodyActive = false;
    FDocBegun = false;
    FChunk.Reset();
    FRelocationRequested = false;
    FAllowedToSend = false;
}

void THttpCli::ExtractDocName() { FDocName = ExtractDocNameOf(FPath); }

void THttpCli::StartRequest(THttpRequest request) {
    // Both tests stand before any field is changed, so a refused call leaves the running request
    // as it was. A close request is let through even while another request is busy.
    if (request != httpCLOSE && FState != httpReady)
        throw EHttpException("HTTP component " + UTF8Encode(Name()) + " is busy", 1);
    if ((request == httpPOST || request == httpPUT) && !SendStream)
        throw EHttpException("HTTP component has nothing to post or put", 2);

    if (request == httpCLOSE) {
        FRequestType = httpCLOSE;
        FStatusCode = 200;
        FReasonPhrase = "OK";
        ChangeState(httpClosing);
        // A socket that is closed already brings no close event, so the ready message has to be
        // posted here. Otherwise SocketClosed makes the change to httpReady.
        if (FCtrlSocket->State() == NetWSocket::wsClosed)
            PostReady();
        else
            FCtrlSocket->CloseLater();
        return;
    }

    FRequestType = request;
    FRequestStarted = true;
    FLoginPending = false;
    // -1 stands for not measured yet. GetBodyLineNext takes the size at the first body piece, and
    // ResetRcvdStream cuts back to it before a retry.
    FRcvdStreamStartSize = -1;
    // A connection is kept for the next request only when the last reply
    // did not ask for it to be closed.
    const bool keptConnection = !FCloseRequested;
    // Has to follow the line above, since it overwrites the FCloseRequested left by the last
    // reply.
    ResetReplyState();
    // These are working copies. Credentials from a URL or a relocation and the keep-alive forced
    // by NTLM change the copies and leave the application's properties as they were set.
    FCurrUsername = Username;
    FCurrPassword = Password;
    FCurrConnection = Connection;
    FCurrProxyConnection = ProxyConnection;

    std::string proto, user, pass, host, port, path = FPath;
    SplitUrl(URL, proto, user, pass, host, port, path);
    FUrlHost = host;
    FUrlPort = port;
    FProtocol = proto.empty() ? "http" : proto;
    if (path.empty()) path = "/";
    if (Proxy.empty()) {
        FPath = path;
        FTargetHost = host;
        // The default goes into the port to connect to, while FUrlPort stays empty; SendRequest
        // relies on that to leave the port out of the Host line.
        FTargetPort = port.empty() ? "80" : port;
        if (!user.empty()) FCurrUsername = user;
        if (!pass.empty()) FCurrPassword = pass;
    } else {
        // A proxy needs the whole address in the request line. Host "h", port "8080" and path "/a"
        // give the protocol prefix followed by "h:8080/a". The connection itself goes to the
        // proxy.
        FPath = FProtocol + "://" + host + (port.empty() ? "" : ":" + port) + path;
        SetProxyTarget();
    }
    ExtractDocName();

    const bool connected = FConnected && FCtrlSocket->State() == NetWSocket::wsConnected;
    // FConnHost, FConnPort and FConnProtocol describe the connection that is open, the target
    // fields the one that is wanted. Through a proxy the target host is the proxy, so requests for
    // different servers can share one connection.
    const bool reuse = connected && keptConnection && FConnHost == FTargetHost && FConnPort == FTargetPort &&
                       FConnProtocol == FProtocol;

    // The credentials that go out with the first request. A request reusing
    // the connection starts without the proxy's: the proxy asks again
    // (407) when it wants them.
    FAuthNTLMState = 0;
    // NTLM states are 0 for idle, 1 while the negotiation is to be sent, 3 while the answer is to
    // be sent and 4 once accepted. Basic states are 0 for idle, 1 while credentials are to be sent
    // and 2 once accepted.
    FProxyAuthNTLMState = 0;
    FAuthBasicState = 0;
    FProxyAuthBasicState = 0;
    if (!Proxy.empty() && ProxyAuth != httpAuthNone && !ProxyUsername.empty() && !ProxyPassword.empty() && !reuse) {
        if (ProxyAuth == httpAuthNtlm)
            FProxyAuthNTLMState = 1;
        else
            FProxyAuthBasicState = 1;
    }
    // With a method chosen in advance the first request carries the credentials and saves a round.
    // With httpAuthNone they wait until a 401 challenge asks for them.
    if (ServerAuth != httpAuthNone && !FCurrUsername.empty() && !FCurrPassword.empty()) {
        if (ServerAuth == httpAuthNtlm)
            FAuthNTLMState = 1;
        else
            FAuthBasicState = 1;
    }
    if (NtlmNeedsKeepAlive()) {
        if (FAuthNTLMState == 1) FCurrConnection = "Keep-alive";
        if (FProxyAuthNTLMState == 1) FCurrProxyConnection = "Keep-alive";
    }

    if (HttpOptionIn(httpoBandwidthControl, FOptions)) StartBandwidthControl();

    // Done while FState is still httpReady: a SocketClosed that arrives from here then just
    // reports the closed session. After the next line it would set httpReady and end the new
    // request.
    if (connected && !reuse) FCtrlSocket->Abort();
    ChangeState(httpNotConnected);
    Login();
}

// The blocking form of StartRequest. It keeps messages moving itself, because every step of the
// request, from the lookup to the last posted message, arrives as one.
void THttpCli::RunRequest(THttpRequest request) {
    StartRequest(request);
    while (FState != httpReady) {
        if (FMultiThreaded) {
            FCtrlSocket->ProcessPendingMessages();
            // Gives up the rest of the time slice, as this branch polls without waiting.
            NetLibrary::Sleep(0);
        } else {
            // The timeout makes the loop look at FState and at Terminated about once a second even
            // when no message comes.
            NetLibrary::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, kRunRequestWakeMask);
            NetLibrary::Application()->ProcessMessages();
            if (NetLibrary::Application()->Terminated()) {
                // If the request was still running, Abort leaves status 404 and the test after the
                // loop raises it. If it had just become ready, Abort sets 200 and nothing is
                // raised.
                Abort();
                break;
            }
        }
    }
    // 401 and 407 are left in FStatusCode for the caller to look at. Failed lookups and refused
    // connections set 404, so they are raised here too, with their own reason text.
    if (FStatusCode > 399 && FStatusCode != 401 && FStatusCode != 407)
        throw EHttpException(FReasonPhrase, static_cast<std::uint16_t>(FStatusCode));
}

// ---------------------------------------------------------------------------
// The connection
// ---------------------------------------------------------------------------

void THttpCli::Login() {
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "Login " + FTargetHost);
    // A relocation may have put its own handler here, so the normal one is restored before each
    // attempt.
    FCtrlSocket->OnSessionClosed = [this](TObject* s, std::uint16_t e) { SocketClosed(s, e); };
    // On a kept connection no connect event will come, so the handler is called by hand and both
    // ways send the header through the same code.
    if (FConnected && FCtrlSocket->State() == NetWSocket::wsConnected) {
        SocketConnected(FCtrlSocket, 0);
        return;
    }
    FConnected = false;
    // Bytes still in the buffer belong to an earlier connection and would be read as the start of
    // the new reply.
    FRcvdBufCount = 0;
    FDnsResult.clear();
    ChangeState(httpDnsLookup);
    FCtrlSocket->SetLocalAddr(LocalAddr);
    try {
        FCtrlSocket->DnsLookup(FTargetHost);
    } catch (Exception& error) {
        FStatusCode = 404;
        FReasonPhrase = UTF8Encode(error.Message());
        // A nonzero code is needed even when the socket has none to offer, since FRequestDoneError
        // 0 means success and would let ContinueAfterReply go on.
        FRequestDoneError = static_cast<std::uint16_t>(FCtrlSocket->LastError() ? FCtrlSocket->LastError() : 11001);
        FConnected = false;
        ChangeState(httpReady);
        return;
    }
    // A lookup that could not start is reported through the socket's error
    // event only: no answer will come, so it fails here.
    if (FState == httpDnsLookup && FCtrlSocket->LookupHandle() == 0) {
        // The state is part of the test in case the lookup was answered inside the DnsLookup call:
        // the request has then moved on and must not be failed a second time.
        const int error = FCtrlSocket->LastError();
        SocketLookupDone(FCtrlSocket, static_cast<std::uint16_t>(error ? error : 11001));
    }
}

// Runs after each lookup and not on a kept connection, so changes to the SOCKS properties take
// effect with the next connect. The address set is the looked-up one, not the host name.
void THttpCli::ApplySocketSettings() {
    NetWSocket::TWSocket* socket = FCtrlSocket;
    socket->SetAddr(FDnsResult);
    socket->SetLocalAddr(LocalAddr);
    socket->SetPort(FTargetPort);
    socket->SetProto("tcp");
    socket->SetSocksServer(SocksServer);
    socket->SetSocksLevel(SocksLevel);
    socket->SetSocksPort(SocksPort);
    socket->SocksUsercode = SocksUsercode;
    socket->SocksPassword = SocksPassword;
    socket->SocksAuthentication = SocksAuthentication;
}

void THttpCli::SocketLookupDone(TObject*, std::uint16_t errCode) {
    if (errCode != 0) {
        // Abort cancels the lookup while the state is httpAborting and then ends the request
        // itself, so the error that this brings must not overwrite its status.
        if (FState == httpAborting) return;
        FRequestDoneError = errCode;
        FStatusCode = 404;
        FReasonPhrase = "can't resolve hostname to IP address";
        // No connection exists, so no close event will come; the call ends the request along the
        // same path as a real close.
        SocketClosed(FCtrlSocket, errCode);
        return;
    }
    ChangeState(httpDnsLookupDone);
    FDnsResult = FCtrlSocket->LookupResult();
    ApplySocketSettings();
    // Recorded at connect time. StartRequest and BeginRelocation compare against these to decide
    // whether the open connection can serve the next target.
    FConnHost = FTargetHost;
    FConnPort = FTargetPort;
    FConnProtocol = FProtocol;
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "connect to " + FDnsResult + "/" + FTargetPort);

    // Protocol https is accepted only by way of a proxy, where SocketConnected opens with CONNECT.
    // Without one it ends here with status 501, like any protocol other than http.
    const bool tunnel = FProtocol == "https" && !Proxy.empty();
    if (FProtocol != "http" && !tunnel) {
        FRequestDoneError = static_cast<std::uint16_t>(FCtrlSocket->LastError());
        FStatusCode = 501;
        FReasonPhrase = "Protocol \"" + FProtocol + "\" not implemented";
        FCtrlSocket->Close();
        SocketClosed(FCtrlSocket, 0);
        return;
    }
    auto cannotConnect = [this] {
        // The error is read before Close, which could change what LastError returns.
        const int error = FCtrlSocket->LastError();
        FRequestDoneError = static_cast<std::uint16_t>(error);
        FStatusCode = 404;
        FReasonPhrase = "can't connect: " + WinsockErrorText(error) + " (Error #" + std::to_string(error) + ")";
        FCtrlSocket->Close();
        SocketClosed(FCtrlSocket, 0);
    };
    try {
        FCtrlSocket->Connect();
    } catch (Exception&) {
        cannotConnect();
        return;
    }
    // A connect refused before it started (a bad port, no socket) is
    // reported through the socket's error event only; no connection event
    // will come.
    if (FCtrlSocket->State() == NetWSocket::wsClosed && FState == httpDnsLookupDone) {
        // Supplies a code when the socket recorded none, so that the failure does not end up as
        // FRequestDoneError 0.
        if (FCtrlSocket->LastError() == 0) FCtrlSocket->SetLastError(10022);
        cannotConnect();
    }
}

void THttpCli::SocketConnected(TObject*, std::uint16_t errCode) {
    // A failed connect is recorded and reported, but the state is not changed here; SocketClosed
    // is what takes the request to httpReady.
    if (errCode != 0) {
        FRequestDoneError = errCode;
        FStatusCode = 404;
        FReasonPhrase = WinsockErrorText(errCode) + " (Error #" + std::to_string(errCode) + ")";
        TriggerSessionConnected();
        return;
    }
    FConnected = true;
    ChangeState(httpConnected);
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "SessionConnected");
    TriggerSessionConnected();
    if (FState != httpConnected) return;  // aborted by the event
    // A set handler means that header lines are expected. It is renewed for every request, because
    // ProcessHeaderLine clears it at the end of the header.
    FLineHandler = &THttpCli::ProcessHeaderLine;
    try {
        if (FProtocol == "https" && !Proxy.empty()) {
            ChangeState(httpWaitingProxyConnect);
            FReqStream.clear();
            if (FRequestVer == "1.0" || FReplyVer == "1.0" || FReplyVer.empty()) FCurrProxyConnection = "Keep-Alive";
            SendRequest("CONNECT", FRequestVer);
        } else {
            ChangeState(httpWaitingHeader);
            SendRequest(HttpMethodOf(FRequestType), FRequestVer);
            // While an NTLM negotiation goes out, SendRequest declares a length of 0, so the body
            // has to stay back. It follows with the request that carries the answer.
            if ((FRequestType == httpPOST || FRequestType == httpPUT) && FAuthNTLMState != 1 &&
                FProxyAuthNTLMState != 1) {
                TriggerSendBegin();
                // The body follows once the header has gone (SocketSent).
                FAllowedToSend = true;
            }
        }
    } catch (Exception&) {
        // An exception from an event handler or from sending ends the request here: closing leads
        // to SocketClosed, which sets httpReady.
        Disconnect();
    }
}

// Ends the request whether or not the socket is open. An open one reports the close through its
// event; for a closed one SocketClosed is called directly, or the state would stay where it is.
void THttpCli::Disconnect() {
    FConnected = false;
    if (FCtrlSocket->State() != NetWSocket::wsClosed)
        FCtrlSocket->Close();
    else
        SocketClosed(FCtrlSocket, 0);
}

// ---------------------------------------------------------------------------
// The request header and body
// ---------------------------------------------------------------------------

void THttpCli::SendHeaderLine(std::string line) {
    // The event gets the line before the line end is added and before it joins FReqStream. It is
    // also called for the empty line that ends the header.
    if (OnCommand) OnCommand(this, line);
    FReqStream += line;
    FReqStream += "\r\n";
}

// Collects the whole header as a list first, so OnBeforeHeaderSend sees it complete, and only then
// turns it into the text to send. Authorization lines depend on the states that StartRequest and
// the exchange methods have set.
void THttpCli::SendRequest(const std::string& method, const std::string& version) {
    TriggerRequestHeaderBegin();
    const bool connect = method == "CONNECT";
    const bool withBody = !connect && (method == "POST" || method == "PUT");
    std::vector<std::string> headers;
    auto add = [&headers](std::string line) { headers.push_back(std::move(line)); };

    if (connect)
        add("CONNECT " + FUrlHost + ":" + (FUrlPort.empty() ? std::string("443") : FUrlPort) + " HTTP/" + version);
    else
        add(method + " " + FPath + " HTTP/" + version);
    // CONNECT speaks to the proxy alone, so the lines meant for the server are left out.
    if (!connect) {
        if (!Sender.empty()) add("From: " + Sender);
        if (!Accept.empty()) add("Accept: " + Accept);
        if (!Reference.empty()) add("Referer: " + Reference);
        if (!FCurrConnection.empty()) add("Connection: " + FCurrConnection);
        if (!AcceptLanguage.empty()) add("Accept-Language: " + AcceptLanguage);
        const std::string encodings = FContentCodingHnd->AcceptEncodingText();
        // A HEAD reply carries no body, so there is nothing that could be encoded.
        if (!encodings.empty() && method != "HEAD") add("Accept-Encoding: " + encodings);
        if (withBody) add("Content-Type: " + ContentTypePost);
    }
    if (!Agent.empty()) add("User-Agent: " + Agent);
    // Port 80 is the default and is not named: "8080" gives a host followed by ":8080", "80" or no
    // port gives the host alone.
    add("Host: " + FUrlHost + (!FUrlPort.empty() && FUrlPort != "80" ? ":" + FUrlPort : std::string()));
    if (NoCache) add("Pragma: no-cache");
    if (!FCurrProxyConnection.empty()) add("Proxy-Connection: " + FCurrProxyConnection);
    if (withBody) {
        // The length counts from the current position: a stream of 1000 bytes at position 200
        // announces 800. During a negotiation round it is 0, since SocketConnected holds the body
        // back. The max keeps a position beyond the end from giving a negative number.
        const std::int64_t length = FAuthNTLMState == 1 || FProxyAuthNTLMState == 1
                                        ? 0
                                        : std::max<std::int64_t>(0, SendStream->Size() - SendStream->Position());
        add("Content-Length: " + std::to_string(length));
    } else if (connect) {
        add("Content-Length: 0");
    }
    // 0 stands for not set. The text " GMT" is appended without any conversion here.
    if (ModifiedSince != 0) {
        int year, month, day, hour, minute, second, msec;
        DecodeDateTime(ModifiedSince, year, month, day, hour, minute, second, msec);
        add("If-Modified-Since: " +
            Rfc1123DateText(DayOfWeek(ModifiedSince), year, month, day, hour, minute, second) + " GMT");
    }
    // The proxy has to be satisfied before the server sees the request, so the server's
    // authorization waits while the proxy negotiation is in its first round.
    if (FProxyAuthNTLMState != 1) {
        if (FAuthNTLMState == 1)
            add("Authorization: NTLM " + NtlmMessage1Text());
        else if (FAuthNTLMState == 3)
            add("Authorization: NTLM " + NtlmMessage3Text(false));
        else if (FAuthBasicState == 1)
            add("Authorization: Basic " + Base64Text(FCurrUsername + ":" + FCurrPassword));
    }
    if (FProxyAuthNTLMState == 1)
        add("Proxy-Authorization: NTLM " + NtlmMessage1Text());
    else if (FProxyAuthNTLMState == 3)
        add("Proxy-Authorization: NTLM " + NtlmMessage3Text(true));
    else if (FProxyAuthBasicState == 1)
        add("Proxy-Authorization: Basic " + Base64Text(ProxyUsername + ":" + ProxyPassword));
    if (!Cookie.empty()) add("Cookie: " + Cookie);
    // One bound may be empty: begin "100" with no end gives "bytes=100-". Both are cleared once
    // written, so they serve a single header.
    if (!ContentRangeBegin.empty() || !ContentRangeEnd.empty()) {
        add("Range: bytes=" + ContentRangeBegin + "-" + ContentRangeEnd);
        ContentRangeBegin.clear();
        ContentRangeEnd.clear();
    }
    FAcceptRanges.clear();

    TriggerBeforeHeaderSend(method, headers);
    if (CheckLogOption(loProtSpecInfo)) {
        std::string text = std::to_string(headers.size()) + " header lines to send\r\n";
        for (const std::string& line : headers) text += line + "\r\n";
        DebugLog(loProtSpecInfo, text);
    }
    for (std::string& line : headers) SendHeaderLine(line);
    TriggerRequestHeaderEnd();
    // The empty line ends the header on the wire. It comes after OnBeforeHeaderSend, so nothing
    // added there can land behind it.
    SendHeaderLine("");
    FCtrlSocket->QueueForSend(FReqStream.data(), static_cast<int>(FReqStream.size()));
    FReqStream.clear();
    // Carries no data of its own; it follows QueueForSend to set the queued header going as one
    // block.
    FCtrlSocket->Send(nullptr, 0);
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "SendRequest Done");
}

// Each completed send brings this event, which reads and sends the next piece, so the body never
// has to be in memory whole. The event for the header starts the chain, once SocketConnected has
// set FAllowedToSend.
void THttpCli::SocketSent(TObject*, std::uint16_t) {
    if (!FAllowedToSend || !SendStream) return;
    char piece[kSendPiece];
    const int count = SendStream->Read(piece, kSendPiece);
    if (count <= 0) {
        // Cleared first, so that later sent events return at the top and OnSendEnd is fired once
        // per body.
        FAllowedToSend = false;
        TriggerSendEnd();
        return;
    }
    // Kept so that RewindSendStream knows how far to go back if the body must be sent again.
    FSentCount += count;
    TriggerSendData(piece, count);
    FCtrlSocket->Send(piece, count);
}

// ---------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------

int THttpCli::ReadSocket() {
    // Behind the unread bytes there must be room for a full read plus one more byte for the
    // closing zero. New data is appended, since a line may arrive in several pieces.
    if (FRcvdBuffer.size() < FRcvdBufCount + HttpReceiveRoom + 1)
        FRcvdBuffer.resize(FRcvdBufCount + HttpReceiveRoom + 1);
    std::size_t room = FRcvdBuffer.size() - FRcvdBufCount - 1;
    // Under bandwidth control a read takes no more than one sample's budget
    // (and at least 8192 bytes), so that the pause comes near the limit.
    if (FBandwidthTimer && HttpOptionIn(httpoBandwidthControl, FOptions))
        room = std::min<std::size_t>(room, std::max<std::uint64_t>(FBandwidthMaxCount, 8192));
    const int count = FCtrlSocket->Receive(FRcvdBuffer.data() + FRcvdBufCount, static_cast<int>(room));
    // No data and an error look the same to the caller; it just stops reading.
    if (count <= 0) return 0;
    FRcvdBufCount += static_cast<std::size_t>(count);
    // The zero ends the text behind the data and is not part of FRcvdBufCount.
    FRcvdBuffer[FRcvdBufCount] = 0;
    return count;
}

// Drops bytes from the front: with 100 held and 30 consumed, 70 move to the start. The areas can
// overlap, hence memmove.
void THttpCli::ConsumeBuffer(std::size_t count) {
    // An event fired while the data was processed may have aborted the request and set the count
    // to 0. The limit makes the call do nothing then, where the subtraction would wrap around.
    count = std::min(count, FRcvdBufCount);
    if (count == 0) return;
    FRcvdBufCount -= count;
    if (FRcvdBufCount > 0) std::memmove(FRcvdBuffer.data(), FRcvdBuffer.data() + count, FRcvdBufCount);
}

void THttpCli::SocketDataReceived(TObject*, std::uint16_t) {
    // Nothing a handler raises is left to the socket's receive loop, which
    // would drop it: it ends the request here.
    try {
        ProcessReceived();
    } catch (Exception& error) {
        HandleEventException(error);
    }
}

void THttpCli::ProcessReceived() {
    const int count = ReadSocket();
    if (count <= 0) return;
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "Data available. Len=" + std::to_string(count));
    // Without any request so far there is nothing the bytes could answer, so they are dropped.
    if (!FRequestStarted) {
        FRcvdBufCount = 0;
        return;
    }
    if (HttpOptionIn(httpoBandwidthControl, FOptions) && FBandwidthTimer) {
        FBandwidthCount += static_cast<std::uint64_t>(count);
        // The flag makes sure that the socket is paused once per sample; BandwidthTimerTick clears
        // it and resumes.
        if (FBandwidthCount > FBandwidthMaxCount && !FBandwidthPaused) {
            FBandwidthPaused = true;
            FCtrlSocket->Pause();
        }
    }

    while (FRcvdBufCount > 0) {
        if (FState == httpWaitingBody) {
            if (!FBodyActive) break;
            // Bytes after a HEAD reply's header are not part of a valid reply. They are thrown
            // away with the connection, so they cannot be taken for the start of the next one.
            if (FRequestType == httpHEAD) {
                FRcvdBufCount = 0;
                FCtrlSocket->Abort();
                return;
            }
            // Never takes more than the declared length: with a length of 100, 60 received and 50
            // in the buffer, 40 are taken and 10 stay. A chunked body is handed over whole, since
            // the chunk decoder finds its own end.
            std::size_t piece = FRcvdBufCount;
            if (FTransferEncoding != "chunked" && FContentLength >= 0)
                piece = static_cast<std::size_t>(
                    std::min<std::int64_t>(static_cast<std::int64_t>(piece), FContentLength - FRcvdCount));
            GetBodyLineNext(piece);
            if (FBodyActive) break;  // all taken; more to come
            // The body ended inside this piece, so the loop looks at the remaining bytes again
            // under the new state.
            continue;
        }

        std::size_t lineLength = 0, used = 0;
        if (!FindLine(FRcvdBuffer.data(), FRcvdBufCount, lineLength, used)) {
            // An unfinished line normally waits for the next read. The limit stops a sender that
            // never ends its line from making the buffer grow without bound.
            if (FRcvdBufCount > HttpMaxHeaderLine) {
                if ((FState == httpWaitingHeader || FState == httpWaitingProxyConnect) && FLineHandler)
                    BrokenReply(HttpBrokenLineText);
                else
                    FRcvdBufCount = 0;  // data outside a request, with no end in sight
            }
            break;
        }
        // A line that arrives complete passes the test above, so its length is checked here as
        // well.
        if (lineLength > HttpMaxHeaderLine &&
            (FState == httpWaitingHeader || FState == httpWaitingProxyConnect) && FLineHandler) {
            BrokenReply(HttpBrokenLineText);
            break;
        }
        const std::string line(FRcvdBuffer.data(), lineLength);
        // The first line of a reply may turn out to be body (a reply without
        // header): it is kept as it came until the handler has seen it.
        const bool firstLine = FHeaderLineCount == 0 && FLineHandler;
        std::string raw = firstLine ? std::string(FRcvdBuffer.data(), used) : std::string();
        // Comes after line and raw have been copied, since it moves the buffer under them. It also
        // comes before the handler, which may put bytes back with UnreadBytes.
        ConsumeBuffer(used);
        if (FState == httpWaitingHeader || FState == httpWaitingBody || FState == httpWaitingProxyConnect) {
            if (FLineHandler) {
                FRawFirstLine = std::move(raw);
                (this->*FLineHandler)(line);
                FRawFirstLine.clear();
            } else {
                PostReady();
            }
        } else if (OnDataPush) {
            // A line that arrives in a state that expects no reply is reported as pushed data.
            OnDataPush(this, 0);
        }
    }
}

void THttpCli::UnreadBytes(const std::string& bytes) {
    if (bytes.empty()) return;
    // Makes room for both parts and the closing zero before anything moves.
    if (FRcvdBuffer.size() < FRcvdBufCount + bytes.size() + 1) FRcvdBuffer.resize(FRcvdBufCount + bytes.size() + 1);
    // The held bytes move back first; copying the returned ones to the front before that would
    // overwrite them.
    std::memmove(FRcvdBuffer.data() + bytes.size(), FRcvdBuffer.data(), FRcvdBufCount);
    std::memcpy(FRcvdBuffer.data(), bytes.data(), bytes.size());
    FRcvdBufCount += bytes.size();
}

void THttpCli::ProcessHeaderLine(const std::string& line) {
    if (CheckLogOption(loProtSpecDump)) DebugLog(loProtSpecDump, ">|" + line + "|");
    // After an interim reply the line count is 0 again but FInHeader is still set, so the begin
    // event is not fired twice for one request.
    if (FHeaderLineCount == 0 && !FInHeader) {
        TriggerHeaderBegin();
        if (!line.empty() && line[0] == '<' &&
            (HttpStartsWithNoCase(line, "<HTML>") || HttpStartsWithNoCase(line, "<!DOCTYPE"))) {
            // A reply without header: this line is the start of the body.
            if (FContentType.empty()) FContentType = "text/html";
            FHeaderDone = true;
            // From here the bytes are body. With no length and no chunking known, the body lasts
            // until the connection closes.
            FLineHandler = nullptr;
            FBodyActive = true;
            ChangeState(httpWaitingBody);
            TriggerHeaderEnd();
            // ProcessReceived has already consumed this line. It goes back with its original line
            // end, and the loop then reads it as body because the state is httpWaitingBody.
            UnreadBytes(FRawFirstLine);
            return;
        }
    }

    if (line.empty()) {
        if (FHeaderLineCount == 0) {
            // No status line at all.
            BrokenReply(HttpBrokenStatusText, true);
            return;
        }
        if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "End of header");
        if (FReplyVer == "1.1" && FStatusCode == 100) {
            // An interim reply: the next line starts the real header.
            FRcvdHeader.clear();
            FHeaderLineCount = 0;
            return;
        }
        // Tells SocketClosed that the header came in whole, so a close from now on is not reported
        // as a broken header.
        FHeaderDone = true;
        FLineHandler = nullptr;
        TriggerHeaderEnd();
        if (FState == httpReady) return;  // aborted by the event
        if (FState == httpWaitingProxyConnect) {
            PostReady();
            return;
        }
        // Decides whether to wait for a body. A 302 without a length counts as empty, a 404
        // without one is read until the connection closes, and a 401 with a length of 300 is read
        // like any other body.
        const bool noBody = FContentLength == 0 || FRequestType == httpHEAD ||
                            (FContentLength == -1 && FTransferEncoding != "chunked" &&
                             (FStatusCode < 200 || FStatusCode == 204 || FStatusCode == 301 || FStatusCode == 302 ||
                              FStatusCode == 304 || FStatusCode == 401 || FStatusCode == 407));
        if (noBody) {
            // A relocation goes on whether or not the connection is kept
            // (a kept one is simply used again).
            if (FRelocationRequested) {
                BeginRelocation();
            } else if (!FCloseRequested) {
                PostReady();
            } else {
                // In this state ProcessReceived discards whatever still arrives after the header,
                // while CloseLater ends the connection.
                if (FRequestType == httpHEAD) ChangeState(httpWaitingBody);
                FCtrlSocket->CloseLater();
            }
            return;
        }
        const std::size_t dot = FDocName.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : HttpLowerText(FDocName.substr(dot));
        // A page made by a program gets a name that fits its content: "run.exe" becomes "run.htm"
        // and "page" becomes "page.htm", while "a.txt" is left as it is.
        if ((ext.empty() || ext == ".exe") && FContentType == "text/html")
            FDocName = (dot == std::string::npos ? FDocName : FDocName.substr(0, dot)) + ".htm";
        FBodyActive = true;
        ChangeState(httpWaitingBody);
        return;
    }

    FRcvdHeader.push_back(line);
    ++FHeaderLineCount;
    if (FHeaderLineCount == 1) {
        const THttpStatusLine status = ParseStatusLine(line);
        if (!status.Valid) {
            if (OnDataPush2) OnDataPush2(this);
        } else {
            FReplyVer = status.Version;
            // The connection stays open by default only when both sides speak 1.1. A 1.1 request
            // answered with 1.0 sets the flag, and a later keep-alive line can clear it again.
            FCloseRequested = !(FRequestVer == "1.1" && FReplyVer == "1.1");
            if (!status.HasStatus) {
                BrokenReply(HttpBrokenStatusText, true);
                return;
            }
            FStatusCode = status.StatusCode;
            FReasonPhrase = status.ReasonPhrase;
        }
    } else {
        std::string name, value;
        if (SplitHeaderLine(line, name, value)) {
            // Compared in lower case, which relies on SplitHeaderLine delivering the name that
            // way.
            if (name == "location") {
                ProcessLocation(value);
            } else if (name == "content-length") {
                FContentLength = ParseContentLength(value);
            } else if (name == "transfer-encoding") {
                FTransferEncoding = HttpLowerText(value);
            } else if (name == "content-range") {
                const std::size_t dash = value.find('-');
                // In "bytes 0-99/200" the dash is at 7 and the slash at 10, which gives "0" and
                // "99". A dash before position 6 would make the length in the next line wrap
                // around, so such a value is skipped.
                if (dash != std::string::npos && dash >= 6) {
                    ContentRangeBegin = value.substr(6, dash - 6);
                    const std::size_t slash = value.find('/', dash);
                    ContentRangeEnd = value.substr(dash + 1, slash == std::string::npos ? std::string::npos
                                                                                        : slash - dash - 1);
                }
            } else if (name == "accept-ranges") {
                FAcceptRanges = value;
            } else if (name == "content-type") {
                FContentType = HttpLowerText(value);
            } else if (name == "www-authenticate" || name == "proxy-authenticate") {
                // A server may offer several schemes in lines of their own. All are kept, and
                // HttpFindChallenge later picks the one that is wanted.
                FAuthChallenges.push_back(value);
            } else if (name == "set-cookie") {
                bool accept = true;
                TriggerCookie(value, accept);
            } else if (name == "connection" || name == "proxy-connection") {
                // Any other value leaves the default that came from the versions. If several such
                // lines arrive, the last "close" or "keep-alive" wins.
                const std::string token = HttpLowerText(NetLibrary::Trim(value));
                if (token == "close")
                    FCloseRequested = true;
                else if (token == "keep-alive")
                    FCloseRequested = false;
            } else if (name == "content-encoding") {
                FContentEncoding = HttpLowerText(value);
            }
        }
    }
    // Called after the line has been evaluated, so the handler sees the fields already updated by
    // it. The empty line at the end does not get here.
    if (OnHeaderData) OnHeaderData(this);
}

namespace {

// Chunk data goes through the content-coding handler; each size is traced.
struct HttpChunkSink : THttpChunkDecoder::TSink {
    // The sink holds references to a local writer and to FRcvdCount, so it must not live longer
    // than the GetBodyLineNext call that creates it.
    THttpCli& client;
    const THttpWriteProc& writer;
    std::int64_t& count;
    HttpChunkSink(THttpCli& c, const THttpWriteProc& w, std::int64_t& n) : client(c), writer(w), count(n) {}
    void ChunkSize(std::int64_t size) override {
        if (client.CheckLogOption(loProtSpecInfo)) client.DebugLog(loProtSpecInfo, "ChunkLength = " + std::to_string(size));
    }
    void ChunkData(const char* data, std::size_t n) override {
        // Only the data inside the chunks is counted, not the size lines between them.
        count += static_cast<std::int64_t>(n);
        writer(data, n);
    }
};

}  // namespace

void THttpCli::GetBodyLineNext(std::size_t count) {
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "GetBodyLineNext begin");
    // The document opens with its first piece. OnDocBegin comes before the stream is measured, so
    // a handler can still assign RcvdStream there.
    if (!FDocBegun) {
        FDocBegun = true;
        TriggerDocBegin();
        FContentCodingHnd->PrepareDecoders(FContentEncoding);
        // Measured once per request. A retry keeps the first value, so ResetRcvdStream goes back
        // to what the stream held before any reply was written.
        if (FRcvdStreamStartSize < 0) FRcvdStreamStartSize = RcvdStream ? RcvdStream->Size() : 0;
    }
    if (FTransferEncoding == "chunked") {
        // The writer may change while the body is written (a decoder set up
        // anew); the one of this piece is used to its end.
        const THttpWriteProc writer = FContentCodingHnd->InputWriter();
        HttpChunkSink sink(*this, writer, FRcvdCount);
        std::size_t used = 0;
        const THttpChunkDecoder::TResult result = FChunk.Feed(FRcvdBuffer.data(), count, sink, used);
        // The decoder may stop before the end of the piece. What it used is removed before the
        // document is completed, and the rest stays for the loop in ProcessReceived.
        ConsumeBuffer(used);
        if (result == THttpChunkDecoder::crTooLarge) {
            BrokenReply(HttpBrokenChunkText);
        } else if (result == THttpChunkDecoder::crDone) {
            if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "httpChunkDone, end of document");
            DocumentComplete(false);
        }
    } else {
        if (count > 0) {
            FBodyDataLen += static_cast<std::int64_t>(count);
            FRcvdCount += static_cast<std::int64_t>(count);
            FContentCodingHnd->InputWriter()(FRcvdBuffer.data(), count);
            ConsumeBuffer(count);
        }
        // The write above can run the application's handler, which may have aborted. FBodyActive
        // is then down, and the document must not be ended a second time. A length of -1 never
        // ends here; the closing connection does that.
        if (FBodyActive && FContentLength >= 0 && FRcvdCount >= FContentLength) DocumentComplete(true);
    }
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "GetBodyLineNext end");
}

void THttpCli::DocumentComplete(bool completeCoding) {
    // Cleared before any event, so that a close in the meantime does not make SocketClosed report
    // the end of the document again.
    FBodyActive = false;
    ChangeState(httpBodyReceived);
    StopBandwidthTimer();
    if (completeCoding) FContentCodingHnd->CompleteDecoders();
    TriggerDocEnd();
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "End of document");
    // A relocation closes the connection itself when it has to.
    if (FRelocationRequested) {
        BeginRelocation();
        return;
    }
    // Either the close or the posted message reaches httpReady first; the other finds the state
    // already there and does not end the request twice.
    if (FCloseRequested) FCtrlSocket->CloseLater();
    PostReady();
}

void THttpCli::BrokenReply(const char* reason, bool clearStatus) {
    // Set before the socket is closed: SocketClosed keeps an error that is already there, and
    // ContinueAfterReply starts no retry when it sees one.
    FRequestDoneError = httpErrBrokenReply;
    FReasonPhrase = reason;
    if (clearStatus) FStatusCode = 0;
    // Emptying the buffer also ends the loop in ProcessReceived.
    FRcvdBufCount = 0;
    FLineHandler = nullptr;
    if (FCtrlSocket->State() != NetWSocket::wsClosed)
        FCtrlSocket->Abort();
    else
        SocketClosed(FCtrlSocket, 0);
}

void THttpCli::SocketClosed(TObject*, std::uint16_t errCode) {
    // A close without an error keeps the code that an earlier step has stored.
    if (errCode != 0) FRequestDoneError = errCode;
    FConnected = false;
    // A reply that broke off: the header never ended, or the body stopped
    // short of its length or its last chunk.
    if (FRequestDoneError == 0 && FRequestStarted) {
        if ((FState == httpWaitingHeader || FState == httpWaitingProxyConnect) && !FHeaderDone) {
            FRequestDoneError = httpErrBrokenReply;
            FReasonPhrase = HttpBrokenHeaderText;
        } else if (FState == httpWaitingBody && FBodyActive && FRequestType != httpHEAD &&
                   (FTransferEncoding == "chunked" || FContentLength >= 0)) {
            FRequestDoneError = httpErrBrokenReply;
            FReasonPhrase = HttpBrokenBodyText;
        }
    }
    // Gives every begun header its end event, as the block below does for a document that has
    // begun, even when the connection breaks off.
    if (FInHeader) TriggerHeaderEnd();
    if (FBodyActive) {
        FBodyActive = false;
        StopBandwidthTimer();
        if (FDocBegun) TriggerDocEnd();
    }
    FLineHandler = nullptr;
    // For a relocation the close is a step on the way, so the request goes on from here and is not
    // ended.
    if (FRelocationRequested) {
        RelocationSessionClosed(FCtrlSocket, errCode);
        return;
    }
    TriggerSessionClosed();
    // When Abort has already set httpReady, a late close event reports the session and nothing
    // more.
    if (FState != httpReady) ChangeState(httpReady);
}

// ---------------------------------------------------------------------------
// Ending a request
// ---------------------------------------------------------------------------

void THttpCli::Abort() {
    // Nothing pending goes on after an abort: no attempt and no relocation.
    FLoginPending = false;
    FRelocationRequested = false;
    FCtrlSocket->OnSessionClosed = [this](TObject* s, std::uint16_t e) { SocketClosed(s, e); };
    if (FState != httpReady) {
        // Read before ChangeState overwrites the state. During a lookup there is no connection
        // whose close could end the request.
        const bool lookingUp = FState == httpDnsLookup;
        ChangeState(httpAborting);
        try {
            FCtrlSocket->CancelDnsLookup();
        } catch (...) {
        }
        FStatusCode = 404;
        FReasonPhrase = "Connection aborted on request";
        // A nonzero error keeps ContinueAfterReply from answering a challenge that is still
        // stored, so the change to httpReady really ends the request.
        FRequestDoneError = 3;
        FRcvdBufCount = 0;
        FAllowedToSend = false;
        if (lookingUp || FCtrlSocket->State() == NetWSocket::wsClosed)
            SocketClosed(FCtrlSocket, 0);
        else
            FCtrlSocket->Close();
        // Does nothing if SocketClosed has already run, and covers a close event that comes later,
        // so the done message is posted once either way.
        ChangeState(httpReady);
        return;
    }
    if (FCtrlSocket->State() != NetWSocket::wsClosed) FCtrlSocket->Abort();
    FStatusCode = 200;
    FReasonPhrase = "OK";
    FRequestDoneError = 0;
    // Assigned directly instead of through ChangeState, which would return at once for an
    // unchanged state. In this branch the done event is called here and not posted.
    FState = httpReady;
    TriggerStateChange();
    if (OnRequestDone) OnRequestDone(this, FRequestType, FRequestDoneError);
}

// ---------------------------------------------------------------------------
// Authentication
// ---------------------------------------------------------------------------

bool THttpCli::NtlmNeedsKeepAlive() const {
    // NTLM spreads its messages over several requests on one connection, and 1.0 closes after each
    // reply unless asked not to. An empty FReplyVer means that no reply has told the version yet,
    // so the header is sent to be on the sure side.
    return FRequestVer == "1.0" || FReplyVer == "1.0" || FReplyVer.empty();
}

std::string THttpCli::NtlmMessage1Text() { return NtlmNegotiateMessage("", ""); }

std::string THttpCli::NtlmMessage3Text(bool forProxy) {
    std::string host;
    try {
        // The host name is extra information in the message; if it cannot be had, an empty one is
        // sent and the login goes on.
        host = NetWSocket::LocalHostName();
    } catch (Exception&) {
        host.clear();
    }
    // The challenge comes from FNTLMMsg2Info, which BeginNtlmExchange fills before it sets state
    // 3. Server and proxy share that field, so this must run before another challenge is read.
    return NtlmAuthenticateMessage("", host, forProxy ? ProxyUsername : FCurrUsername,
                                   forProxy ? ProxyPassword : FCurrPassword, FNTLMMsg2Info.Challenge);
}

void THttpCli::UpdateNtlmStates() {
    // State 3 becomes 4 when the reply no longer asks for a login. A 401 leaves it at 3, which
    // BeginNtlmExchange takes as a refusal. A 407 comes from the proxy and says nothing about the
    // server, so it changes nothing.
    if (FAuthNTLMState == 3 && FStatusCode != 401 && FStatusCode != 407)
        FAuthNTLMState = 4;
    else if (FAuthNTLMState == 4 && FStatusCode == 401)
        FAuthNTLMState = 0;
    if (FProxyAuthNTLMState == 3 && FStatusCode != 407)
        FProxyAuthNTLMState = 4;
    else if (FProxyAuthNTLMState == 4 && FStatusCode == 407)
        FProxyAuthNTLMState = 0;
}

void THttpCli::UpdateBasicStates() {
    // The same scheme with 1 for sent and 2 for accepted: a 200 turns 1 into 2, while a 401 leaves
    // 1 and so ends the exchange in BeginBasicExchange.
    if (FAuthBasicState == 1 && FStatusCode != 401 && FStatusCode != 407)
        FAuthBasicState = 2;
    else if (FAuthBasicState == 2 && FStatusCode == 401)
        FAuthBasicState = 0;
    if (FProxyAuthBasicState == 1 && FStatusCode != 407)
        FProxyAuthBasicState = 2;
    else if (FProxyAuthBasicState == 2 && FStatusCode == 407)
        FProxyAuthBasicState = 0;
}

// Returns true when an NTLM exchange has dealt with the reply, even by giving up; Basic is then
// not tried for it. Whether another request follows is told by sendNeeded alone.
bool THttpCli::PrepareNTLMAuth(bool& sendNeeded) {
    auto trace = [this] {
        if (CheckLogOption(loProtSpecDump))
            DebugLog(loProtSpecDump, "PrepareNTLMAuth end, FStatusCode = " + std::to_string(FStatusCode) +
                                         " FProxyAuthNTLMState=" + std::to_string(FProxyAuthNTLMState) +
                                         " FAuthNTLMState=" + std::to_string(FAuthNTLMState));
    };
    trace();
    if (HttpOptionIn(httpoNoNTLMAuth, FOptions) &&
        ((FStatusCode == 401 && ServerAuth == httpAuthNtlm) || (FStatusCode == 407 && ProxyAuth == httpAuthNtlm)))
        return false;
    bool result = false;
    // A Basic exchange under way is left to CheckBasicAuthRetry. Without a user name and password
    // there is nothing to answer with, and the 401 goes to the application.
    if (FStatusCode == 401 && !FAuthChallenges.empty() && FAuthBasicState == 0 && !FCurrUsername.empty() &&
        !FCurrPassword.empty()) {
        if (HttpFindChallenge(FAuthChallenges, "NTLM") >= 0) {
            result = true;
            BeginNtlmAuth();
            // State 1 or 3 after the call means that a login has been posted; 0 means that the
            // exchange has ended.
            sendNeeded = FAuthNTLMState == 1 || FAuthNTLMState == 3;
        }
    } else if (FStatusCode == 407 && !FAuthChallenges.empty() && FProxyAuthBasicState == 0 &&
               !ProxyUsername.empty() && !ProxyPassword.empty()) {
        if (HttpFindChallenge(FAuthChallenges, "NTLM") >= 0) {
            result = true;
            BeginProxyNtlmAuth();
            sendNeeded = FProxyAuthNTLMState == 1 || FProxyAuthNTLMState == 3;
        }
    }
    trace();
    return result;
}

bool THttpCli::CheckBasicAuthRetry(bool& sendNeeded) {
    if (HttpOptionIn(httpoNoBasicAuth, FOptions) &&
        ((FStatusCode == 401 && ServerAuth == httpAuthBasic) || (FStatusCode == 407 && ProxyAuth == httpAuthBasic)))
        return false;
    // Mirrors the test in PrepareNTLMAuth: an NTLM exchange that is not idle keeps Basic out, so
    // just one method is in progress with each side.
    if (FStatusCode == 401 && !FAuthChallenges.empty() && FAuthNTLMState == 0 && !FCurrUsername.empty() &&
        !FCurrPassword.empty()) {
        if (HttpFindChallenge(FAuthChallenges, "Basic") >= 0) {
            BeginBasicAuth();
            sendNeeded = FAuthBasicState == 1;
            return true;
        }
    } else if (FStatusCode == 407 && !FAuthChallenges.empty() && FProxyAuthNTLMState == 0 &&
               !ProxyUsername.empty() && !ProxyPassword.empty()) {
        if (HttpFindChallenge(FAuthChallenges, "Basic") >= 0) {
            BeginProxyBasicAuth();
            sendNeeded = FProxyAuthBasicState == 1;
            return true;
        }
    }
    return false;
}

// Returns true when the caller must not post the done message, either because a new attempt has
// been posted or because EndAuthExchange has posted it already.
bool THttpCli::ContinueAfterReply() {
    // A request that failed (aborted, cut short, not connected) ends as it
    // is, whatever status it shows.
    if (FRequestDoneError != 0 || FRequestType == httpCLOSE) return false;
    UpdateNtlmStates();
    UpdateBasicStates();
    bool sendNeeded = false;
    if (!PrepareNTLMAuth(sendNeeded) && !CheckBasicAuthRetry(sendNeeded)) return false;
    if (FStatusCode == 401) {
        // Proxy authentication belongs to the connection. If that closes, an accepted state goes
        // back to 1 so that the new connection is authenticated from the start.
        if (FCloseRequested) {
            if (FProxyAuthNTLMState == 4)
                FProxyAuthNTLMState = 1;
            else if (FProxyAuthBasicState == 2)
                FProxyAuthBasicState = 1;
        } else {
            if (FProxyAuthNTLMState < 4)
                FProxyAuthNTLMState = 0;
            else if (FProxyAuthBasicState < 2)
                FProxyAuthBasicState = 0;
        }
    }
    // Undoes the refused reply before the posted login runs: the received text is cut off, the
    // sent body rewound and the reply fields cleared. When nothing is to be sent, the reply is
    // left for the application.
    if (sendNeeded) {
        ResetRcvdStream();
        RewindSendStream();
        FRcvdBufCount = 0;
        // The name was derived when the target was set, and the coming attempt does not derive it
        // again, so it is carried over the reset.
        const std::string docName = FDocName;
        ResetReplyState();
        FDocName = docName;
    }
    return true;
}

// Ends the request with the refused reply as its result. ContinueAfterReply returns true after
// this, so the done message has to be posted here.
void THttpCli::EndAuthExchange() {
    FAuthChallenges.clear();
    TriggerRequestDone();
}

void THttpCli::BeginNtlmAuth() {
    BeginNtlmExchange(FAuthNTLMState, FAuthBasicState, FCurrConnection, "Starting NTLM authentication",
                      "Unexpected AuthNTLMState");
}

void THttpCli::BeginProxyNtlmAuth() {
    BeginNtlmExchange(FProxyAuthNTLMState, FProxyAuthBasicState, FCurrProxyConnection,
                      "Starting Proxy NTLM authentication", "Unexpected ProxyAuthNTLMState");
}

// One NTLM exchange, with the server or the proxy: the first challenge sends
// the negotiation (and drops any Basic exchange), the second answers the
// server's challenge, a third ends it.
void THttpCli::BeginNtlmExchange(std::uint8_t& ntlmState, std::uint8_t& basicState, std::string& connection,
                                 const char* trace, const char* unexpected) {
    switch (ntlmState) {
    case 0:
        if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, trace);
        ntlmState = 1;
        basicState = 0;
        if (NtlmNeedsKeepAlive()) connection = "Keep-alive";
        PostLogin();
        break;
    case 1: {
        // PrepareNTLMAuth has already found an NTLM challenge before it calls this. Without that
        // check the search could return -1, which the cast would turn into a huge index.
        FNTLMMsg2Info = NtlmReadChallenge(
            HttpNtlmChallengeData(FAuthChallenges[static_cast<std::size_t>(HttpFindChallenge(FAuthChallenges, "NTLM"))]));
        // A challenge that cannot be read gives nothing to answer: the
        // reply in hand is the result.
        if (!FNTLMMsg2Info.Valid) {
            ntlmState = 0;
            EndAuthExchange();
            break;
        }
        ntlmState = 3;
        PostLogin();
        break;
    }
    // The answer was sent and the reply still asks for a login, so the credentials were refused.
    // Going back to 0 without a new login keeps this from repeating endlessly.
    case 3:
        ntlmState = 0;
        EndAuthExchange();
        break;
    default:
        // State 4 is not expected here, since UpdateNtlmStates has turned it into 0 when the side
        // in question asks again.
        throw EHttpException(unexpected, 6);
    }
}

void THttpCli::BeginBasicAuth() {
    BeginBasicExchange(FAuthBasicState, FAuthNTLMState, "Starting Basic authentication",
                       "Unexpected AuthBasicState");
}

void THttpCli::BeginProxyBasicAuth() {
    BeginBasicExchange(FProxyAuthBasicState, FProxyAuthNTLMState, "Starting Proxy Basic authentication",
                       "Unexpected ProxyAuthBasicState");
}

// One Basic exchange, with the server or the proxy: the first challenge sends
// the credentials again (and drops any NTLM exchange), a second one ends it.
void THttpCli::BeginBasicExchange(std::uint8_t& basicState, std::uint8_t& ntlmState, const char* trace, const char* unexpected) {
    switch (basicState) {
    case 0:
        if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, trace);
        basicState = 1;
        ntlmState = 0;
        PostLogin();
        break;
    // The credentials went out once and were refused. This also holds for those that StartRequest
    // sent in advance, as it sets the same state.
    case 1:
        basicState = 0;
        EndAuthExchange();
        break;
    default:
        throw EHttpException(unexpected, 6);
    }
}

void THttpCli::ResetRcvdStream() {
    // Cuts off just what this request wrote: a stream of 500 bytes that grew to 800 with a 401
    // page goes back to 500. A start size below 0 means that no body had begun, so there is
    // nothing to remove.
    if (RcvdStream && FRcvdStreamStartSize >= 0 && RcvdStream->Size() != FRcvdStreamStartSize) {
        RcvdStream->SetSize(FRcvdStreamStartSize);
        RcvdStream->SetPosition(FRcvdStreamStartSize);
    }
}

void THttpCli::RewindSendStream() {
    // Moves back relative to the current position, so a stream that was handed over at 200 and has
    // sent 800 returns to 200, not to 0. This holds only if nothing else has moved the stream.
    if (SendStream && FSentCount > 0) SendStream->Seek(-FSentCount, soCurrent);
    FSentCount = 0;
}

// ---------------------------------------------------------------------------
// Relocation
// ---------------------------------------------------------------------------

void THttpCli::SetProxyTarget() {
    // A port inside the Proxy text wins over ProxyPort: "gate:3128" gives host "gate" and port
    // "3128", while "gate" alone takes ProxyPort.
    const std::size_t colon = Proxy.rfind(':');
    if (colon != std::string::npos && colon + 1 < Proxy.size()) {
        FTargetHost = Proxy.substr(0, colon);
        FTargetPort = Proxy.substr(colon + 1);
    } else {
        FTargetHost = Proxy;
        FTargetPort = ProxyPort;
    }
}

void THttpCli::ProcessLocation(const std::string& value) {
    // Without a relocation to follow, the value is only stored for the application to read.
    if (FRequestType == httpPUT || !FollowRelocation) {
        FLocation = value;
        return;
    }
    // The target fields change while the rest of this reply is still coming in. That works because
    // the open connection is described by the FConn fields, which BeginRelocation compares with
    // the new target afterwards.
    FRelocationRequested = true;
    THttpTarget current;
    current.Protocol = FProtocol;
    current.UrlHost = FUrlHost;
    current.UrlPort = FUrlPort;
    current.TargetPort = FTargetPort;
    current.Path = FPath;
    const THttpTarget target = HttpRelocationTarget(value, !Proxy.empty(), current);
    FProtocol = target.Protocol;
    FUrlHost = target.UrlHost;
    FUrlPort = target.UrlPort;
    FTargetPort = target.TargetPort;
    FPath = target.Path;
    FLocation = target.Location;
    // Through a proxy the connection still goes to the proxy, so the target host stays and only
    // the URL fields change.
    if (Proxy.empty()) FTargetHost = target.UrlHost;
    if (target.HasCredentials) {
        FCurrUsername = target.Username;
        FCurrPassword = target.Password;
    }
}

bool THttpCli::CountRelocation() {
    ++FLocationChangeCurCount;
    // Reaching the maximum still passes: with 5 allowed, count 5 returns true and count 6 asks the
    // event. Without a handler the answer is no.
    if (FLocationChangeCurCount <= LocationChangeMaxCount) return true;
    bool allowMore = false;
    if (OnLocationChangeExceeded) OnLocationChangeExceeded(this, FLocationChangeCurCount, allowMore);
    return allowMore;
}

void THttpCli::BeginRelocation() {
    if (CheckLogOption(loProtSpecInfo)) DebugLog(loProtSpecInfo, "Starting relocation process");
    FRcvdCount = 0;
    FRcvdBufCount = 0;
    FHeaderLineCount = 0;
    FBodyDataLen = 0;
    if (!CountRelocation()) {
        // The reply in hand is the result.
        FRelocationRequested = false;
        if (FCloseRequested) FCtrlSocket->CloseLater();
        PostReady();
        return;
    }
    // A different target or a connection about to close cannot carry the next request, so the old
    // one is closed first and RelocationSessionClosed does the rest. Otherwise the same connection
    // is used again below.
    if (FConnHost != FTargetHost || FConnPort != FTargetPort || FConnProtocol != FProtocol || FCloseRequested) {
        // A closed socket sends no close event, so the next step is called directly.
        if (FCtrlSocket->State() == NetWSocket::wsClosed) {
            RelocationSessionClosed(FCtrlSocket, 0);
            return;
        }
        // With the normal handler the close would pass through SocketClosed; this one takes the
        // relocation on directly. The normal handler is put back when it runs.
        FCtrlSocket->OnSessionClosed = [this](TObject* s, std::uint16_t e) { RelocationSessionClosed(s, e); };
        FCtrlSocket->CloseLater();
        return;
    }
    if (OnLocationChange) OnLocationChange(this);
    // ResetReplyState sets FLocation back to URL, so the new target has to be carried past it.
    const std::string location = FLocation;
    ResetRcvdStream();
    RewindSendStream();
    ResetReplyState();
    FLocation = location;
    ExtractDocName();
    // A relocated POST goes on as a GET, so the body is not sent to the new target.
    if (FRequestType == httpPOST) FRequestType = httpGET;
    PostLogin();
}

void THttpCli::RelocationSessionClosed(TObject*, std::uint16_t) {
    std::string proto, user, pass, host, port, path;
    // The part from "#" on is for the client only and is cut off. Without one, find returns npos
    // and the whole text is used. Of the results just the path is needed, for the document name.
    SplitUrl(FLocation.substr(0, FLocation.find('#')), proto, user, pass, host, port, path);
    FConnected = false;
    // Cleared together with restoring the handler below, so that a later close ends the request
    // and is not taken for another relocation.
    FRelocationRequested = false;
    if (FRequestType == httpPOST) FRequestType = httpGET;
    FCtrlSocket->OnSessionClosed = [this](TObject* s, std::uint16_t e) { SocketClosed(s, e); };
    if (!CountRelocation()) {
        // Past the limit the request ends as it would after a normal close, with the relocating
        // reply as its result.
        TriggerSessionClosed();
        if (FState != httpReady) ChangeState(httpReady);
        return;
    }
    if (OnLocationChange) OnLocationChange(this);
    const std::string location = FLocation;
    ResetRcvdStream();
    RewindSendStream();
    ResetReplyState();
    FLocation = location;
    FDocName = ExtractDocNameOf(path);
    if (!Proxy.empty()) SetProxyTarget();
    // FConnected was cleared above, so this login starts with a new lookup and connect.
    PostLogin();
}

// ---------------------------------------------------------------------------
// Bandwidth control
// ---------------------------------------------------------------------------

void THttpCli::StartBandwidthControl() {
    // The timer is made once and used again by later requests.
    if (!FBandwidthTimer) FBandwidthTimer = new TNetTimer(this);
    FBandwidthCount = 0;
    FBandwidthPaused = false;
    // Bytes allowed per sample: a limit of 10000 per second with samples of 250 ms gives 2500. The
    // cast comes first so that the product is formed in 64 bits.
    FBandwidthMaxCount = static_cast<std::uint64_t>(BandwidthLimit) * BandwidthSampling / 1000;
    // Asks the socket not to go on reading in a loop of its own, so that a pause set in
    // ProcessReceived takes hold before more data is fetched.
    FCtrlSocket->ComponentOptions |= NetWSocket::WSocketOptionBit(NetWSocket::wsoNoReceiveLoop);
    GetHandle();
    FBandwidthTimer->SetOnTimer([this](TObject* sender) { BandwidthTimerTick(sender); });
    FBandwidthTimer->SetInterval(BandwidthSampling);
    FBandwidthTimer->SetEnabled(true);
}

void THttpCli::StopBandwidthTimer() {
    // The handle is tested so that no window is needed, or made, just to stop a timer.
    if (FBandwidthTimer && Handle()) FBandwidthTimer->SetEnabled(false);
}

void THttpCli::BandwidthTimerTick(TObject*) {
    if (FBandwidthPaused) {
        // The excess is carried over: with 8192 read against 2500 allowed, 5692 remain, and the
        // next read pauses the socket again. So the average comes down to the limit although
        // single reads exceed it.
        FBandwidthCount = FBandwidthCount > FBandwidthMaxCount ? FBandwidthCount - FBandwidthMaxCount : 0;
        FBandwidthPaused = false;
        FCtrlSocket->Resume();
    } else {
        // An unpaused sample stayed within its budget. The count starts again from 0, so unused
        // budget is not saved up for a later burst.
        FBandwidthCount = 0;
    }
}
