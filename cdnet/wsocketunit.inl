// The classes of a socket unit: TCustomWSocket, the SOCKS client layer
// TCustomSocksWSocket, line mode TCustomLineWSocket, blocking waits
// TCustomSyncWSocket and the component TWSocket, with their enumerations and
// event types.
//
// Two units are made of this one text: cdnet/netwsocket.h includes it inside
// namespace NetWSocket and cdnet/wsocket.h inside namespace WSocket. Before
// including it, a unit declares in its namespace the exception class
// ESocketException and UnitWinsock(), its Winsock loader object (a
// TWinsockBinding); everything here reaches Winsock through that object and
// raises that class, so each unit has its own loader state and its own
// exception, while both share the hidden windows and the send queue class.
// No #pragma once: it is meant to be included once per unit.

enum TSocketState {
    wsInvalidState, wsOpened, wsBound, wsConnecting, wsSocksConnected, wsConnected, wsAccepting, wsListening,
    wsClosed
};
enum TSocketSendFlags { wsSendNormal, wsSendUrgent };
enum TSocketLingerOnOff { wsLingerOff, wsLingerOn, wsLingerNoSet };
enum TSocketKeepAliveOnOff { wsKeepAliveOff, wsKeepAliveOnCustom, wsKeepAliveOnSystem };
enum TWSocketOption { wsoNoReceiveLoop, wsoTcpNoDelay, wsoSIO_RCVALL };
// A set of TWSocketOption: bit n stands for the option of value n.
using TWSocketOptions = std::uint8_t;
constexpr TWSocketOptions WSocketOptionBit(TWSocketOption option) {
    return static_cast<TWSocketOptions>(1u << option);
}
constexpr bool WSocketOptionIn(TWSocketOption option, TWSocketOptions set) { return (set >> option) & 1u; }

using TSessionAvailable = std::function<void(TObject* sender, std::uint16_t errCode)>;
using TSessionConnected = std::function<void(TObject* sender, std::uint16_t errCode)>;
using TSessionClosed = std::function<void(TObject* sender, std::uint16_t errCode)>;
using TDataAvailable = std::function<void(TObject* sender, std::uint16_t errCode)>;
using TDataSent = std::function<void(TObject* sender, std::uint16_t errCode)>;
using TSendData = std::function<void(TObject* sender, int bytesSent)>;
using TChangeState = std::function<void(TObject* sender, TSocketState oldState, TSocketState newState)>;
using TDnsLookupDone = std::function<void(TObject* sender, std::uint16_t errCode)>;
using TBgExceptionEvent = TNetBgExceptionEvent;

// The select events the socket registers.
inline constexpr long SocketFdRead = 0x01;
inline constexpr long SocketFdWrite = 0x02;
inline constexpr long SocketFdAccept = 0x08;
inline constexpr long SocketFdConnect = 0x10;
inline constexpr long SocketFdClose = 0x20;

class TCustomWSocket : public TNetWndControl {
    AE_CLASS(TCustomWSocket, TNetWndControl)
public:
    // Takes the hidden window at once; the defaults of ResetToDefaults.
    explicit TCustomWSocket(TComponent* owner);
    // Frees the send queue and the result list; the last socket unloads
    // Winsock.
    ~TCustomWSocket() override;
    // Cancels a pending lookup and closes the socket (no event but state
    // changes), then gives the window up while the object is whole.
    void BeforeDestruction() override;

    // Virtual operations, after those of the window control --------------

    virtual void SetNetLogger(TNetLogger* value);
    virtual void DebugLog(TLogOption option, const std::string& text);
    virtual bool CheckLogOptions(TLogOption option);
    virtual void AllocateSocketWindow();
    virtual void DeallocateSocketWindow();
    // Writes the queue while the network takes it (under the queue lock),
    // until it is empty or a send would block.
    virtual void TryToSend();
    virtual void ResetToDefaults();
    // Closes the socket: Shut sends the shutdown of the send direction
    // first; Error is the code OnSessionClosed reports.
    virtual void FinishClose(bool shut, int error);
    virtual void AbortWithError(int error);
    virtual void SetPort(const std::string& value);
    virtual void SetProto(const std::string& value);
    // Bytes waiting to be received; -1 on failure.
    virtual int PendingReceiveCount();
    virtual void SetBufSize(int value);
    virtual int GetBufSize();
    virtual void SetSocketReceiveBufferSize(int value);
    virtual void SetSocketSendBufferSize(int value);
    virtual void BindSocket();
    virtual int SendChunk(const void* data, int len);
    virtual void ReportError(const std::string& text);
    // Whether OnDataAvailable was assigned (and so called).
    virtual bool TriggerDataAvailable(std::uint16_t errCode);
    virtual void TriggerSessionAvailable(std::uint16_t errCode);
    // The connection is established: here OnSessionConnected at once.
    virtual void TriggerConnectStep(std::uint16_t errCode);
    virtual void TriggerSessionConnected(std::uint16_t errCode);
    virtual void TriggerSessionClosed(std::uint16_t errCode);
    virtual void TriggerDataSent(std::uint16_t errCode);
    virtual void TriggerChangeState(TSocketState oldState, TSocketState newState);
    virtual void TriggerDnsLookupDone(std::uint16_t errCode);
    virtual void TriggerError();
    virtual int RecvRaw(void* buffer, int size);
    virtual int RecvFromRaw(void* buffer, int size, sockaddr* from, int* fromLen);
    virtual void HandleConnectEvent(int error);
    virtual void HandleReadEvent(int error);
    virtual void HandleWriteEvent(int error);
    virtual void HandleAcceptEvent(int error);
    virtual void HandleCloseEvent(int error);
    virtual void MarkDupConnected();
    virtual void Connect();
    virtual void Close();
    // Closes once the current message has returned.
    virtual void CloseLater();
    // Drops queued data and closes without shutting the send direction.
    virtual void Abort();
    virtual void Flush();
    virtual void DrainUntilClosed();
    virtual void Listen();
    virtual SOCKET Accept();
    virtual int Receive(void* buffer, int size);
    virtual std::string ReceiveText();
    virtual int ReceiveFrom(void* buffer, int size, sockaddr* from, int* fromLen);
    virtual int Send(const void* data, int len);
    virtual int SendChar(std::uint8_t value);
    virtual int SendTo(const sockaddr* dest, int destLen, const void* data, int len);
    virtual int SendText(const std::string& text);
    virtual void DnsLookup(const std::string& hostName);
    virtual void ReverseDnsLookup(const std::string& hostAddr);
    virtual void ReverseDnsLookupBlocking(const std::string& hostAddr);
    virtual void CancelDnsLookup();
    virtual std::string GetPeerName();
    virtual std::string GetPeerPort();
    virtual int GetPeerSockAddr(sockaddr* name, int* nameLen);
    virtual std::string GetLocalBoundPort();
    virtual std::string GetLocalBoundAddr();
    virtual int GetSockName(sockaddr* name, int* nameLen);
    // Takes over an accepted socket handle.
    virtual void Dup(SOCKET newSocket);
    virtual void Shutdown(int how);
    virtual void Pause();
    virtual void Resume();
    virtual void QueueForSend(const void* data, int len);

    // Overrides of the window control --------------------------------------

    void HandleMessage(TMessage& msg) override;
    void HandleEventException(Exception& error) override;
    int MessageSlotCount() override;
    void AllocateMessageSlots() override;
    // A lookup number whose reply may still come is given back reserved.
    void ReleaseMessageSlots() override;
    void AbortAfterException() override;
    void AttachToThread() override;
    void DetachFromThread() override;
    void Notification(TComponent* component, TOperation operation) override;

    // Not virtual ----------------------------------------------------------

    void QueueText(const std::string& text);
    void DeleteBufferedData();

    // Properties -------------------------------------------------------------

    const std::string& Addr() const { return addrText_; }
    void SetAddr(const std::string& value);
    const std::string& Port() const { return portText_; }
    const std::string& Proto() const { return protoText_; }
    const std::string& LocalPort() const { return localPort_; }
    void SetLocalPort(const std::string& value);
    const std::string& LocalAddr() const { return localAddr_; }
    void SetLocalAddr(const std::string& value);
    TSocketSendFlags SendFlags();
    void SetSendFlags(TSocketSendFlags value);
    std::uint8_t ReqVerLow() const;
    void SetReqVerLow(std::uint8_t value);
    std::uint8_t ReqVerHigh() const;
    void SetReqVerHigh(std::uint8_t value);
    int BufSize() { return GetBufSize(); }
    int SocketSendBufferSize() const { return socketSendBufferSize_; }
    int SocketReceiveBufferSize() const { return socketReceiveBufferSize_; }
    TNetLogger* NetLogger() const { return netLogger_; }

    int LastError() const { return lastError_; }
    void SetLastError(int value) { lastError_ = value; }
    TSocketState State() const { return state_; }
    SOCKET SocketHandle() const { return socketHandle_; }
    SOCKET AcceptedHandle() const { return acceptedHandle_; }
    const std::string& LookupResult() const { return lookupResult_; }
    TStringList* LookupResultList() const { return lookupResultList_; }
    int BufferedByteCount() const { return bufferedByteCount_; }
    bool AllSent() const { return allSent_; }
    std::uint64_t ReadCount() const { return readCount_; }
    bool Paused() const { return paused_; }
    bool CloseInvoked() const { return closeInvoked_; }
    std::uintptr_t LookupHandle() const { return reinterpret_cast<std::uintptr_t>(lookupHandle_); }
    std::uint16_t PortNumber() const { return portNumber_; }
    std::uint16_t LocalPortNumber() const { return localPortNumber_; }
    int SocketType() const { return socketType_; }
    int ProtoNumber() const { return protoNumber_; }
    const sockaddr_in& SockAddr() const { return sockAddr_; }
    std::uint16_t SelectMessage() const { return selectMessage_; }

    UINT MsgAsyncSelect() const { return msgAsyncSelect_; }
    UINT MsgAsyncGetHostByName() const { return msgAsyncGetHostByName_; }
    UINT MsgAsyncGetHostByAddr() const { return msgAsyncGetHostByAddr_; }
    UINT MsgCloseDelayed() const { return msgCloseDelayed_; }
    UINT MsgTestException() const { return msgTestException_; }
    UINT MsgTriggerDataAvailable() const { return msgTriggerDataAvailable_; }

    // Published values the socket reads where it sets options up.
    TSocketLingerOnOff LingerOnOff = wsLingerOn;
    int LingerTimeout = 0;
    TSocketKeepAliveOnOff KeepAliveOnOff = wsKeepAliveOff;
    std::uint32_t KeepAliveTime = 0;
    std::uint32_t KeepAliveInterval = 0;
    int ListenBacklog = 5;
    // Stored only.
    int FlushTimeout = 60;
    bool MultiThreaded = false;
    bool MultiCast = false;
    std::string MultiCastAddrStr;
    int MultiCastIpTTL = 1;
    bool ReuseAddr = false;
    TWSocketOptions ComponentOptions = 0;

    // Events ---------------------------------------------------------------

    TSessionAvailable OnSessionAvailable;
    TSessionConnected OnSessionConnected;
    TSessionClosed OnSessionClosed;
    TChangeState OnChangeState;
    TDataAvailable OnDataAvailable;
    TDataSent OnDataSent;
    TSendData OnSendData;
    TDnsLookupDone OnDnsLookupDone;
    TNotifyEvent OnError;
    // The socket's own: an exception that escaped one of its handlers.
    TBgExceptionEvent OnBgException;

protected:
    void ChangeState(TSocketState newState);
    // Closes a handle made by Connect or Listen that failed before the socket
    // left wsClosed (Close would not see it), keeping the last error.
    void DropUnopenedHandle();
    // Reports the calling thread's last Winsock error as failure of where.
    void SocketFailure(const std::string& where);
    void SetLingerOption();
    void SetKeepAliveOption();
    void TriggerSendData(int bytesSent);
    void ProcessSelectEvent(TMessage& msg);
    void LookupDone(TMessage& msg);
    void ReverseLookupDone(TMessage& msg);
    void ReceiveLoop(int error, TWSocketOptions options);
    // "<identity in 8 hex digits> ".
    std::string Identity() const;
    // Starts a lookup buffer for the next request; remembers the request.
    char* NewLookupBuffer();
    void LookupStarted(HANDLE request);
    // A reply came for request: it no longer counts as outstanding.
    void LookupReplied(HANDLE request);
    // Forgets the pending request (its reply may still come).
    void ForgetPendingLookup();
    void ClearLookupResults();
    void FillReverseResults(const hostent* entry);

private:
    std::string lookupResult_;
    TStringList* lookupResultList_ = nullptr;
    std::uint32_t sendFlagsValue_ = 0;
    int lastError_ = 0;
    // The host-entry buffer of the pending request. Each request has its own:
    // Winsock writes into it from another thread whenever the reply is ready,
    // cancelled or not, so a buffer whose reply may still come is never
    // reused or freed (see ForgetPendingLookup).
    char* lookupBuffer_ = nullptr;
    std::unique_ptr<char[]> lookupBufferOwner_;
    bool lookupDoneEarly_ = false;
    TMessage earlyLookupMessage_{};
    SOCKET socketHandle_ = INVALID_SOCKET;
    SOCKET acceptedHandle_ = INVALID_SOCKET;
    UINT msgAsyncSelect_ = 0;
    UINT msgAsyncGetHostByName_ = 0;
    UINT msgAsyncGetHostByAddr_ = 0;
    UINT msgCloseDelayed_ = 0;
    UINT msgTestException_ = 0;
    UINT msgTriggerDataAvailable_ = 0;
    void SetAddressPart(const char* name, const std::string& value, std::string& text, bool& assigned,
                        bool& resolved);

protected:
    // The remote address as given and resolved; the SOCKS layer's Connect
    // puts the proxy's address and port here and the destination port in
    // portNumber_.
    std::string addrText_;
    bool addrResolved_ = false;
    std::int32_t addrFamily_ = AF_INET;
    bool addrAssigned_ = false;
    std::int32_t protoNumber_ = 6;
    bool protoAssigned_ = true;
    bool protoResolved_ = false;
    bool localPortResolved_ = false;
    std::string protoText_ = "tcp";
    std::string portText_;
    bool portAssigned_ = false;
    bool portResolved_ = false;
    std::uint16_t portNumber_ = 0;
    sockaddr_in sockAddr_{};

private:
    std::string localPort_ = "0";
    std::uint16_t localPortNumber_ = 0;
    std::string localAddr_ = "0.0.0.0";
    std::int32_t socketType_ = SOCK_STREAM;
    TNetBufferHandler* sendQueue_ = nullptr;
    bool allSent_ = true;
    std::uint64_t readCount_ = 0;
    bool paused_ = false;
    bool closeInvoked_ = false;
    int bufferedByteCount_ = 0;
    HANDLE lookupHandle_ = nullptr;
    // Requests started whose reply has not come (cancelled ones included).
    std::vector<HANDLE> outstandingLookups_;
    TSocketState state_ = wsClosed;
    long selectEvent_ = 0;
    std::uint16_t selectMessage_ = 0;
    int socketSendBufferSize_ = 0;
    int socketReceiveBufferSize_ = 0;
    TNetLogger* netLogger_ = nullptr;
};

// ---------------------------------------------------------------------------
// SOCKS client layer
// ---------------------------------------------------------------------------

enum TSocksAuthentication { socksNoAuthentication, socksAuthenticateUsercode };
enum TSocksAuthState { socksAuthStart, socksAuthSuccess, socksAuthFailure, socksAuthNotRequired };

using TSocksErrorEvent = std::function<void(TObject* sender, int error, const std::string& msg)>;
using TSocksAuthStateEvent = std::function<void(TObject* sender, TSocksAuthState authState)>;

// The reply buffer holds the longest answer a SOCKS 5 proxy gives to a
// connect request.
inline constexpr int SocksReplyBufferSize = netsocks::Socks5AnswerMaxLength;

// A TCP connection through a SOCKS 4, 4A or 5 proxy (SOCKS 5 with the user
// code and password of RFC 1929). With SocksServer set, Connect connects to
// the proxy and the handshake runs inside the socket's own events before the
// application sees OnSessionConnected; without it the class is its base.
//
// Handshake failures report OnSocksError (codes 20001 to 20017), then
// OnSessionConnected and OnSessionClosed with the same code. The proxy
// settings are cleared by every close and given again before each Connect.
class TCustomSocksWSocket : public TCustomWSocket {
    AE_CLASS(TCustomSocksWSocket, TCustomWSocket)
public:
    explicit TCustomSocksWSocket(TComponent* owner);

    // Virtual operations added ----------------------------------------------

    virtual void TriggerSocksConnected(std::uint16_t errCode);
    virtual void SetSocksPort(const std::string& value);
    virtual void SetSocksServer(const std::string& value);
    virtual void TriggerSocksError(int error, const std::string& msg);

    // Overrides ----------------------------------------------------------------

    void ResetToDefaults() override;
    // The bytes behind the proxy's last answer while any are left, else the
    // socket's count.
    int PendingReceiveCount() override;
    // During the handshake: reads and answers the proxy.
    bool TriggerDataAvailable(std::uint16_t errCode) override;
    // The connection to the proxy is up (or failed): starts the handshake.
    void TriggerConnectStep(std::uint16_t errCode) override;
    // socksAuthFailure first when the close comes during authentication.
    void TriggerSessionClosed(std::uint16_t errCode) override;
    // The bytes behind the proxy's last answer first, then the socket.
    int RecvRaw(void* buffer, int size) override;
    // Through the proxy when SocksServer is set. Refuses (through
    // ReportError, before connecting) what SOCKS cannot carry: a protocol
    // other than TCP, and for SOCKS 5 a destination name longer than 255
    // bytes or, with user authentication, a user code or password longer
    // than 255 bytes.
    void Connect() override;
    void Listen() override;

    // Properties -------------------------------------------------------------

    const std::string& SocksServer() const { return socksServer_; }
    const std::string& SocksPort() const { return socksPort_; }
    const std::string& SocksLevel() const { return socksLevel_; }
    // "4", "5", "4A" or "4a" (stored as "4A"); refused while not closed.
    void SetSocksLevel(const std::string& value);
    bool SocksServerAssigned() const { return socksServerAssigned_; }
    bool SocksPortAssigned() const { return socksPortAssigned_; }
    // 0 none, 1 greeting (or SOCKS 4 request) on its way, 2 authenticating,
    // 3 connect request sent.
    int SocksState() const { return socksState_; }
    const std::string& SocksBoundAddr() const { return socksBoundAddr_; }
    const std::string& SocksBoundPort() const { return socksBoundPort_; }
    std::uint8_t SocksAuthMethod() const { return socksAuthMethod_; }

    std::string SocksUsercode;
    std::string SocksPassword;
    TSocksAuthentication SocksAuthentication = socksNoAuthentication;

    // Events ---------------------------------------------------------------

    TSocksErrorEvent OnSocksError;
    TSessionConnected OnSocksConnected;
    TSocksAuthStateEvent OnSocksAuthState;

protected:
    void TriggerSocksAuthState(TSocksAuthState authState);
    void SendSocksCredentials();
    void SendSocksConnectRequest();
    // Reports the error, OnSessionConnected and closes with its code.
    void FailSocks(int error, const std::string& msg);
    // Reads the proxy's answer into the reply buffer, at most max bytes and
    // never more than it has room for; false when nothing could be read.
    bool ReadSocksReply(int max);
    // The SOCKS layer's own TriggerDataAvailable, for the layers above.
    bool SocksTriggerDataAvailable(std::uint16_t errCode) {
        return TCustomSocksWSocket::TriggerDataAvailable(errCode);
    }

private:
    std::uint8_t socksState_ = 0;
    std::string socksServer_;
    std::string socksLevel_ = "5";
    std::string socksPort_;
    bool socksPortAssigned_ = false;
    bool socksServerAssigned_ = false;
    std::uint8_t socksAuthMethod_ = 0;
    std::string socksBoundAddr_;
    std::string socksBoundPort_;
    std::uint8_t socksReplyBuffer_[SocksReplyBufferSize] = {};
    int socksReplyCount_ = 0;
    int socksLeftoverCount_ = 0;
    int socksLeftoverOffset_ = 0;
};

// ---------------------------------------------------------------------------
// Line mode
// ---------------------------------------------------------------------------

using TLineLimitEvent = std::function<void(TObject* sender, int rcvdLength, bool& clearData)>;

// Line mode: received bytes are held until LineEnd arrives, and
// OnDataAvailable then fires once per complete line, whose Receive and
// ReceiveText calls return that line with its marker. Optional echo and
// simple line editing (backspace, tab) for terminal-like peers, a limit on
// the length of a line without its marker, and SendLine.
class TCustomLineWSocket : public TCustomSocksWSocket {
    AE_CLASS(TCustomLineWSocket, TCustomSocksWSocket)
public:
    explicit TCustomLineWSocket(TComponent* owner);
    ~TCustomLineWSocket() override;

    // Virtual operations added ----------------------------------------------

    virtual void TriggerLineLimitExceeded(int count, bool& clearData);
    // Held data is offered again under the new mode once the current handler
    // has returned.
    virtual void SetLineMode(bool value);
    // Applies backspace and tab to the len new bytes behind the held ones
    // (echoing with LineEcho); may rewrite held bytes of the same line, then
    // lowers the held count to the first changed position and sets len to
    // the bytes from there.
    virtual void EditLine(int& len);
    // S and LineEnd; an empty S sends nothing and gives 0.
    virtual int SendLine(const std::string& s);

    // Overrides ----------------------------------------------------------------

    void HandleMessage(TMessage& msg) override;
    // In line mode the bytes of the line not yet read.
    int PendingReceiveCount() override;
    // In line mode the current line; out of it the held bytes first.
    int RecvRaw(void* buffer, int size) override;
    bool TriggerDataAvailable(std::uint16_t errCode) override;
    // The held bytes of a line without its marker go out as a last line.
    void TriggerSessionClosed(std::uint16_t errCode) override;

    // Offers the held data again (on MsgTriggerDataAvailable).
    void DeliverBufferedData();

    // Properties -------------------------------------------------------------

    bool LineMode() const { return lineMode_; }
    int LineLength() const { return lineLength_; }
    int LineBufferCount() const { return lineBufferCount_; }
    int LineBufferSize() const { return static_cast<int>(lineBuffer_.size()); }

    std::string LineEnd = "\r\n";
    int LineLimit = 65536;
    bool LineEcho = false;
    bool LineEdit = false;
    // Milliseconds a blocking wait lasts at most; 0 waits without limit.
    std::uint32_t WaitTimeout = 0;

    TLineLimitEvent OnLineLimitExceeded;

protected:
    std::uint32_t waitDeadline_ = 0;

private:
    // Grows the buffer to at least size bytes, keeping what it holds.
    void GrowLineBuffer(std::size_t size);
    // Removes count bytes from the front of the held data.
    void TakeHeld(int count);
    void FreeLineBuffer();

    // The held bytes, always followed by a 0 byte while the buffer exists.
    std::vector<std::uint8_t> lineBuffer_;
    int lineBufferCount_ = 0;
    bool lineMode_ = false;
    int lineLength_ = 0;
    bool lineFoundThisPass_ = false;
    bool lineClearData_ = false;
};

// ---------------------------------------------------------------------------
// Blocking waits and the component
// ---------------------------------------------------------------------------

// A wait that pumps messages until a flag is set.
class TCustomSyncWSocket : public TCustomLineWSocket {
    AE_CLASS(TCustomSyncWSocket, TCustomLineWSocket)
public:
    explicit TCustomSyncWSocket(TComponent* owner) : TCustomLineWSocket(owner) {}

    // Clears flag, calls proc when given, then WaitUntilSet(flag).
    virtual int RunThenWait(bool& flag, const std::function<void()>& proc);
    // Pumps messages until flag is set (0), or gives 12001 once WaitTimeout
    // has passed (when not 0), the application is terminating, or the
    // component's own pump met WM_QUIT.
    virtual int WaitUntilSet(bool& flag);
};

// The socket component the clients create.
class TWSocket : public TCustomSyncWSocket {
    AE_CLASS(TWSocket, TCustomSyncWSocket)
public:
    explicit TWSocket(TComponent* owner) : TCustomSyncWSocket(owner) {}
};
