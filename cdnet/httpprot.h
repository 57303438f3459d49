// Unit HttpProt: THttpCli, the asynchronous HTTP/1.0 and 1.1 client.
//
// The client runs on the thread that made it. It owns one NetWSocket socket
// and receives the socket's events and its own deferred work (request done,
// ready, login) as messages on its hidden window, so a request is started by
// GetAsync (or StartRequest), moves on through socket events, and ends with
// OnRequestDone, which never runs inside the socket event that caused it.
//
// Streams: RcvdStream and SendStream belong to the caller. A reply body is
// written to RcvdStream (when set) as it arrives; a POST or PUT body is read
// from SendStream from its position.
//
// Time: the client has no time-outs. A request ends by completion, an error,
// the peer's close or Abort; a caller that must not wait for ever bounds its
// own wait and calls Abort.
//
// A reply is read on whatever it holds. One that breaks off or cannot be read
// (see httpErrBrokenReply) ends the request with that error, never as a
// complete reply; nothing a peer sends makes memory grow without bound, except
// the body, which goes to RcvdStream as it comes.
#pragma once

#include "cdnet/nethttpcontcod.h"
#include "cdnet/nethttpreply.h"
#include "cdnet/netlogger.h"
#include "cdnet/netntlmmsgs.h"
#include "cdnet/netwndcontrol.h"
#include "cdnet/netwsocket.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum THttpRequest { httpABORT, httpGET, httpPOST, httpPUT, httpHEAD, httpCLOSE };

enum THttpState {
    httpReady, httpNotConnected, httpConnected, httpDnsLookup, httpDnsLookupDone, httpWaitingHeader,
    httpWaitingBody, httpBodyReceived, httpWaitingProxyConnect, httpClosing, httpAborting
};

enum THttpAuthType { httpAuthNone, httpAuthBasic, httpAuthNtlm };

enum THttpCliOption {
    httpoNoBasicAuth, httpoNoNTLMAuth, httpoBandwidthControl, httpoEnableContentCoding, httpoUseQuality
};
// A set of THttpCliOption: bit n stands for the option of value n.
using THttpCliOptions = std::uint8_t;
constexpr THttpCliOptions HttpOptionBit(THttpCliOption option) {
    return static_cast<THttpCliOptions>(1u << option);
}
constexpr bool HttpOptionIn(THttpCliOption option, THttpCliOptions set) { return (set >> option) & 1u; }

// The name of a state as the trace writes it ("httpReady"), or
// "INVALID STATE".
const char* HttpStateName(int state);

// RequestDoneError of a reply that broke off or could not be read: the
// connection closed before the empty line ending the header (nothing
// received included), or before ContentLength bytes or the last chunk; a
// status line without its three digits; a chunk size that does not fit a
// signed 64-bit count; a header line longer than HttpMaxHeaderLine. Such a
// request also sets ReasonPhrase to one of the HttpBroken... texts. The code
// is none of the others a request can end with: 3 (an abort), the Winsock
// codes 10000 to 11999 and the SOCKS codes 20001 to 20017.
inline constexpr std::uint16_t httpErrBrokenReply = 4;
inline constexpr const char* HttpBrokenHeaderText = "Broken reply: connection closed before the end of the header";
inline constexpr const char* HttpBrokenBodyText = "Broken reply: connection closed before the end of the body";
inline constexpr const char* HttpBrokenStatusText = "Broken reply: malformed status line";
inline constexpr const char* HttpBrokenChunkText = "Broken reply: chunk size too large";
inline constexpr const char* HttpBrokenLineText = "Broken reply: header line too long";

// The free room the receive buffer keeps before each read, so that a long
// body is read in large pieces (each socket call has a fixed cost).
inline constexpr std::size_t HttpReceiveRoom = 1024 * 1024;

// Raised by the client: 1 "HTTP component <name> is busy"; 2 "HTTP component
// has nothing to post or put"; 5 "Insupported HTTP version"; 6 "Unexpected
// ...State" (the authentication states); a synchronous request that fails
// carries its status and ReasonPhrase.
class EHttpException : public ENetException {
public:
    EHttpException(std::string_view message, std::uint16_t errorCode)
        : ENetException(message), ErrorCode(errorCode) {}
    std::uint16_t ErrorCode;
};

class THttpCli;

// Base64 (RFC 4648, "=" padding) of a string, as the authorization lines carry it.
std::string Base64Text(std::string_view text);

using THttpRequestDone = std::function<void(TObject* sender, THttpRequest rqType, std::uint16_t errCode)>;
using THttpBeforeHeaderSendEvent =
    std::function<void(TObject* sender, const std::string& method, std::vector<std::string>& headers)>;
using THttpCommandEvent = std::function<void(TObject* sender, std::string& s)>;
using THttpDataEvent = std::function<void(TObject* sender, const void* buffer, int len)>;
using THttpCookieEvent = std::function<void(TObject* sender, const std::string& data, bool& accept)>;
using THttpLocationChangeExceeded =
    std::function<void(TObject* sender, std::int32_t relocationCount, bool& allowMoreRelocations)>;
using THttpDataPush = std::function<void(TObject* sender, std::uint16_t errCode)>;
using THttpSocketError = TNotifyEvent;
using THttpSocksError = std::function<void(TObject* sender, int error, const std::string& msg)>;
using THttpSessionEvent = std::function<void(TObject* sender, std::uint16_t errCode)>;
using THttpSocksAuthState = std::function<void(TObject* sender, NetWSocket::TSocksAuthState authState)>;
using THttpTrace = std::function<void(TObject* sender, const std::string& text)>;

class THttpCli : public TNetWndControl {
    AE_CLASS(THttpCli, TNetWndControl)
public:
    // Construction --------------------------------------------------------

    // The defaults below; the socket (CreateSocket) with its events routed to
    // the client, the content-coding handler over the RcvdStream field.
    explicit THttpCli(TComponent* owner);
    ~THttpCli() override;

    // Requests --------------------------------------------------------------

    // LocationChangeCurCount 0, then StartRequest(httpGET).
    void GetAsync();
    // Ends a running request with status 404, "Connection aborted on request"
    // and RequestDoneError 3 (OnRequestDone follows as a posted message);
    // when idle, OnRequestDone fires with 200 "OK" before Abort returns.
    void Abort();

    // Virtual operations ------------------------------------------------------

    virtual void DebugLog(TLogOption category, const std::string& text);
    virtual bool CheckLogOption(TLogOption category);
    virtual void CreateSocket();
    virtual void ApplySocketSettings();
    virtual void SendRequest(const std::string& method, const std::string& version);
    virtual void ProcessHeaderLine(const std::string& line);
    // Takes the body bytes at the front of the receive buffer (at most
    // count of them); removes what it used from the buffer.
    virtual void GetBodyLineNext(std::size_t count);
    virtual void SendHeaderLine(std::string line);
    virtual void Login();
    virtual void Disconnect();
    virtual void ResetReplyState();
    // The continuations of a reply. BeginRelocation follows a Location
    // (counted against LocationChangeMaxCount); the others move their
    // authentication state on and post the login message for another
    // attempt, or end the request when the credentials were refused. An
    // authentication state they cannot act on raises EHttpException 6.
    virtual void BeginRelocation();
    virtual void BeginNtlmAuth();
    virtual void BeginProxyNtlmAuth();
    virtual void BeginBasicAuth();
    virtual void BeginProxyBasicAuth();
    virtual void SocketLookupDone(TObject* sender, std::uint16_t errCode);
    virtual void SocketClosed(TObject* sender, std::uint16_t errCode);
    // The connection is up: the request goes out. An "https" URL through a
    // proxy sends CONNECT instead; once the proxy's reply header has been
    // read, that request ends (ready, the proxy's status, RequestDoneError 0)
    // without waiting for the proxy to close, and nothing is sent through
    // the tunnel.
    virtual void SocketConnected(TObject* sender, std::uint16_t errCode);
    virtual void SocketSent(TObject* sender, std::uint16_t errCode);
    virtual void SocketDataReceived(TObject* sender, std::uint16_t errCode);
    // The connection closed for a relocation to another server (or because
    // the reply asked for it): the request goes on at the new target.
    virtual void RelocationSessionClosed(TObject* sender, std::uint16_t errCode);
    // Starts a request and returns at once. A type other than httpCLOSE while
    // a request runs raises EHttpException 1; POST or PUT without SendStream
    // raises 2.
    virtual void StartRequest(THttpRequest request);
    // StartRequest, then pumps messages until the client is ready (waiting
    // for input with the wake mask 0x1C5 between passes; a terminating
    // application aborts the request). A status above 399 other than 401 and
    // 407 then raises EHttpException with ReasonPhrase and the status.
    virtual void RunRequest(THttpRequest request);
    virtual void SetMultiThreaded(bool value);
    virtual void ChangeState(THttpState newState);
    virtual void TriggerStateChange();
    virtual void TriggerCookie(const std::string& data, bool& accept);
    virtual void TriggerSessionConnected();
    virtual void TriggerSessionClosed();
    virtual void TriggerBeforeHeaderSend(const std::string& method, std::vector<std::string>& headers);
    virtual void TriggerRequestHeaderBegin();
    virtual void TriggerRequestHeaderEnd();
    virtual void TriggerHeaderBegin();
    virtual void TriggerHeaderEnd();
    virtual void TriggerDocBegin();
    virtual void TriggerDocData(const void* data, int len);
    virtual void TriggerDocEnd();
    virtual void TriggerSendBegin();
    virtual void TriggerSendData(const void* data, int len);
    virtual void TriggerSendEnd();
    // Posts the request-done message.
    virtual void TriggerRequestDone();
    // Posts the ready message.
    virtual void PostReady();
    virtual void ExtractDocName();

    // Overrides of the window control -----------------------------------------

    void HandleMessage(TMessage& msg) override;
    // Three numbers beyond the base's: request done, ready, login.
    int MessageSlotCount() override;
    void AllocateMessageSlots() override;
    void ReleaseMessageSlots() override;
    // Also moves the socket and stops or restores the bandwidth timer.
    void AttachToThread() override;
    void DetachFromThread() override;
    // An exception from an event handler run while the socket delivered
    // data: the request is aborted (after OnBgException).
    void AbortAfterException() override;

    // Published properties -------------------------------------------------------
    // Plain values are public fields read where a request uses them;
    // properties with an effect have a setter.

    std::string URL;
    std::string LocalAddr = "0.0.0.0";
    std::string Proxy;
    std::string ProxyPort = "80";
    std::string Sender;
    std::string Agent = "Mozilla/4.0 (compatible; HttpCli)";
    std::string Accept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
    std::string AcceptLanguage;
    std::string Reference;
    std::string Connection;
    std::string ProxyConnection;
    std::string Username;
    std::string Password;
    std::string ProxyUsername;
    std::string ProxyPassword;
    bool NoCache = false;
    // 0: no If-Modified-Since line.
    TDateTime ModifiedSince = 0;
    std::string Cookie;
    std::string ContentTypePost = "application/x-www-form-urlencoded";
    std::string ContentRangeBegin;
    std::string ContentRangeEnd;
    bool FollowRelocation = true;
    std::int32_t LocationChangeMaxCount = 5;
    THttpAuthType ServerAuth = httpAuthNone;
    THttpAuthType ProxyAuth = httpAuthNone;
    // Bytes per second, and the sampling period in milliseconds.
    std::uint32_t BandwidthLimit = 10000;
    std::uint32_t BandwidthSampling = 1000;
    TStream* RcvdStream = nullptr;
    TStream* SendStream = nullptr;

    const std::string& AcceptRanges() const { return FAcceptRanges; }
    bool MultiThreaded() const { return FMultiThreaded; }
    const std::string& RequestVer() const { return FRequestVer; }
    // "1.0" or "1.1"; anything else raises EHttpException 5.
    void SetRequestVer(const std::string& value);
    std::int32_t LocationChangeCurCount() const { return FLocationChangeCurCount; }
    THttpCliOptions Options() const;
    // httpoEnableContentCoding and httpoUseQuality switch the content-coding
    // handler's Enabled and UseQuality.
    void SetOptions(THttpCliOptions value);
    // The socket's logger.
    TNetLogger* NetLogger() const;
    void SetNetLogger(TNetLogger* value);
    // Handed to the socket before each connection.
    std::string SocksServer;
    std::string SocksLevel = "5";
    std::string SocksPort;
    std::string SocksUsercode;
    std::string SocksPassword;
    NetWSocket::TSocksAuthentication SocksAuthentication = NetWSocket::socksNoAuthentication;

    // Run-time state ---------------------------------------------------------------

    THttpRequest RequestType() const { return FRequestType; }
    THttpState State() const { return FState; }
    int StatusCode() const { return FStatusCode; }
    const std::string& ReasonPhrase() const { return FReasonPhrase; }
    std::uint16_t RequestDoneError() const { return FRequestDoneError; }
    std::int64_t ContentLength() const { return FContentLength; }
    const std::string& ContentType() const { return FContentType; }
    const std::string& TransferEncoding() const { return FTransferEncoding; }
    const std::string& ContentEncoding() const { return FContentEncoding; }
    const std::string& Location() const { return FLocation; }
    const std::string& DocName() const { return FDocName; }
    const std::vector<std::string>& RcvdHeader() const { return FRcvdHeader; }
    const std::vector<std::string>& AuthChallenges() const { return FAuthChallenges; }
    std::uint8_t AuthNTLMState() const { return FAuthNTLMState; }
    std::uint8_t ProxyAuthNTLMState() const { return FProxyAuthNTLMState; }
    std::uint8_t AuthBasicState() const { return FAuthBasicState; }
    std::uint8_t ProxyAuthBasicState() const { return FProxyAuthBasicState; }
    bool CloseRequested() const { return FCloseRequested; }
    // Body bytes received for the current document.
    std::int64_t RcvdCount() const { return FRcvdCount; }
    NetWSocket::TWSocket* CtrlSocket() const { return FCtrlSocket; }
    THttpContCodHandler& ContentCodingHandler() { return *FContentCodingHnd; }

    // Events -----------------------------------------------------------------------

    TNotifyEvent OnStateChange;
    TNotifyEvent OnSessionConnected;
    TNotifyEvent OnSessionClosed;
    TNotifyEvent OnRequestHeaderBegin;
    TNotifyEvent OnRequestHeaderEnd;
    THttpBeforeHeaderSendEvent OnBeforeHeaderSend;
    THttpCommandEvent OnCommand;
    TNotifyEvent OnHeaderBegin;
    TNotifyEvent OnHeaderData;
    TNotifyEvent OnHeaderEnd;
    TNotifyEvent OnDocBegin;
    THttpDataEvent OnDocData;
    TNotifyEvent OnDocEnd;
    TNotifyEvent OnSendBegin;
    THttpDataEvent OnSendData;
    TNotifyEvent OnSendEnd;
    THttpCookieEvent OnCookie;
    TNotifyEvent OnLocationChange;
    THttpLocationChangeExceeded OnLocationChangeExceeded;
    THttpDataPush OnDataPush;
    TNotifyEvent OnDataPush2;
    THttpRequestDone OnRequestDone;
    THttpSessionEvent OnSocksConnected;
    THttpSocksError OnSocksError;
    THttpSocketError OnSocketError;
    // Published, never fired.
    THttpSocksAuthState OnSocksAuthState;
    THttpTrace OnTrace;

protected:
    // The authentication continuation when the request reaches httpReady:
    // whether it took the reply in hand (for another attempt, or to end the
    // request itself). A request that ended in error is never continued.
    bool ContinueAfterReply();
    void UpdateNtlmStates();
    void UpdateBasicStates();
    bool PrepareNTLMAuth(bool& sendNeeded);
    bool CheckBasicAuthRetry(bool& sendNeeded);
    // The receive stream is cut back to its size at document begin; the send
    // stream moves back by the bytes already sent.
    void ResetRcvdStream();
    void RewindSendStream();
    std::string NtlmMessage1Text();
    std::string NtlmMessage3Text(bool forProxy);
    // A Location header line's value: the new target, or only Location.
    void ProcessLocation(const std::string& value);
    // The proxy's host and port (a proxy written "host:port" names its own).
    void SetProxyTarget();
    // The "Keep-alive" Connection (or Proxy-Connection) value an NTLM
    // exchange needs when either side speaks 1.0 (or no reply was seen).
    bool NtlmNeedsKeepAlive() const;
    // Ends the current exchange over the reply in hand with OnRequestDone:
    // challenges cleared, the request-done message posted.
    void EndAuthExchange();
    void BeginBasicExchange(std::uint8_t& basicState, std::uint8_t& ntlmState, const char* trace, const char* unexpected);
    void BeginNtlmExchange(std::uint8_t& ntlmState, std::uint8_t& basicState, std::string& connection,
                           const char* trace, const char* unexpected);
    // Checks a relocation against LocationChangeMaxCount (after counting
    // it); false when no more are allowed.
    bool CountRelocation();
    // Ends the request with httpErrBrokenReply and reason: the connection is
    // aborted, and the close makes the request ready.
    void BrokenReply(const char* reason, bool clearStatus = false);
    // The body is complete (by its length or its last chunk).
    void DocumentComplete(bool completeCoding);
    // Posts one of the client's messages to its window.
    void PostOwnMessage(const UINT& msg);
    void HandleRequestDoneMessage();
    void HandleReadyMessage();
    void HandleLoginMessage();
    // Posts the login message for another attempt or a relocation.
    void PostLogin();
    void BandwidthTimerTick(TObject* sender);
    void StartBandwidthControl();
    void StopBandwidthTimer();
    // Reads what the socket holds into the receive buffer; the bytes read.
    int ReadSocket();
    void ConsumeBuffer(std::size_t count);
    void ProcessReceived();
    // Puts bytes back at the front of the receive buffer.
    void UnreadBytes(const std::string& bytes);

    using TLineHandler = void (THttpCli::*)(const std::string&);

    NetWSocket::TWSocket* FCtrlSocket = nullptr;
    std::unique_ptr<THttpContCodHandler> FContentCodingHnd;
    TNetTimer* FBandwidthTimer = nullptr;
    UINT FMsgRequestDone = 0;
    UINT FMsgReady = 0;
    UINT FMsgLogin = 0;

    THttpRequest FRequestType = httpGET;
    THttpState FState = httpReady;
    bool FRequestStarted = false;
    int FStatusCode = 0;
    std::string FReasonPhrase;
    std::uint16_t FRequestDoneError = 0;
    std::int64_t FContentLength = -1;
    std::string FContentType;
    std::string FTransferEncoding;
    std::string FContentEncoding;
    std::string FLocation;
    std::string FDocName;
    std::vector<std::string> FRcvdHeader;
    std::vector<std::string> FAuthChallenges;
    std::uint8_t FAuthNTLMState = 0;
    std::uint8_t FProxyAuthNTLMState = 0;
    std::uint8_t FAuthBasicState = 0;
    std::uint8_t FProxyAuthBasicState = 0;
    bool FCloseRequested = true;
    bool FInHeader = false;
    // The empty line ending the reply's header has been read (or the reply
    // has none).
    bool FHeaderDone = false;
    bool FRelocationRequested = false;
    bool FLoginPending = false;
    int FHeaderLineCount = 0;
    std::string FReplyVer;
    std::string FRequestVer = "1.0";
    bool FMultiThreaded = false;
    std::string FAcceptRanges;
    std::int32_t FLocationChangeCurCount = 0;
    THttpCliOptions FOptions = 0;

    // The body: its line handler (nullptr when none), the chunk decoder,
    // the bytes of the document so far, the stream size at document begin.
    TLineHandler FLineHandler = nullptr;
    bool FBodyActive = false;
    bool FDocBegun = false;
    THttpChunkDecoder FChunk;
    std::int64_t FRcvdCount = 0;
    std::int64_t FBodyDataLen = 0;
    // -1 until the first document of the request begins.
    std::int64_t FRcvdStreamStartSize = -1;
    std::int64_t FSentCount = 0;
    bool FAllowedToSend = false;

    // The receive buffer: FRcvdBuffer[0, FRcvdCount) holds bytes not yet used.
    std::vector<char> FRcvdBuffer;
    std::size_t FRcvdBufCount = 0;
    // The first line of a reply as it came (CR LF included), while the
    // header parser looks at it.
    std::string FRawFirstLine;
    // The request header being written.
    std::string FReqStream;

    // The target of the request and of the current connection.
    std::string FUrlHost;
    std::string FUrlPort;
    std::string FTargetHost;
    std::string FTargetPort;
    std::string FProtocol;
    std::string FPath;
    std::string FCurrUsername;
    std::string FCurrPassword;
    std::string FCurrConnection;
    std::string FCurrProxyConnection;
    std::string FConnHost;
    std::string FConnPort;
    std::string FConnProtocol;
    std::string FDnsResult;
    bool FConnected = false;
    // The type-2 message of the last NTLM challenge.
    TNTLM_Msg2_Info FNTLMMsg2Info;

    // Bandwidth control: bytes counted in the current sample, its budget.
    std::uint64_t FBandwidthCount = 0;
    std::uint64_t FBandwidthMaxCount = 0;
    bool FBandwidthPaused = false;
};
