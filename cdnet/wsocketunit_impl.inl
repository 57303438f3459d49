// The definitions of the classes of cdnet/wsocketunit.inl, included once per
// socket unit inside its namespace (cdnet/netwsocket.cpp, cdnet/wsocket.cpp).
// Winsock is reached through the unit's UnitWinsock() only.

namespace {

constexpr int kLookupBufferSize = 1025;
constexpr long kFionRead = 0x4004667F;
constexpr DWORD kSioRcvAll = 0x98000001;
constexpr DWORD kSioKeepAliveVals = 0x98000004;
constexpr int kWsaEWouldBlock = 10035;
constexpr int kWsaEInval = 10022;
constexpr int kWsaEIntr = 10004;
constexpr int kWsaENotConn = 10057;
constexpr int kWsaEConnReset = 10054;
constexpr int kWsaEConnAborted = 10053;
constexpr int kWsaENotSock = 10038;
constexpr int kWsaNotInitialised = 10093;

TWinsockBinding& Ws() { return UnitWinsock(); }

// Buffers of lookups whose reply may still be written after their socket
// stopped waiting for it (a cancel the system did not honour, a socket freed
// with a lookup pending). They are kept to the end of the process: the
// system's worker writes into them whenever it is done.
struct LookupBufferGraveyard {
    std::mutex lock;
    std::vector<std::unique_ptr<char[]>> buffers;
};
LookupBufferGraveyard& Graveyard() {
    static LookupBufferGraveyard* graveyard = new LookupBufferGraveyard;
    return *graveyard;
}

std::string DottedText(std::uint32_t networkAddr) {
    in_addr in{};
    in.s_addr = networkAddr;
    return NetLibrary::StrPas(Ws().inet_ntoa(in));
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------

TCustomWSocket::TCustomWSocket(TComponent* owner) : TNetWndControl(owner) {
    socketHandle_ = INVALID_SOCKET;
    AllocateSocketWindow();
    sendQueue_ = new TNetBufferHandler(this);
    sendQueue_->SetBufSize(1460);
    lookupResultList_ = new TStringList;
    MultiCastIpTTL = 1;
    ListenBacklog = 5;
    bufferedByteCount_ = 0;
    MultiCastAddrStr.clear();
    addrText_.clear();
    portText_.clear();
    ResetToDefaults();
    Ws().WinsockUseBegin();
}

void TCustomWSocket::BeforeDestruction() {
    Destroying();
    try {
        CancelDnsLookup();
    } catch (...) {
    }
    if (state_ != wsClosed) {
        try {
            Close();
        } catch (...) {
        }
    }
    TNetWndControl::BeforeDestruction();
}

TCustomWSocket::~TCustomWSocket() {
    // A socket freed without Free (delete) still closes its handle.
    if (socketHandle_ != INVALID_SOCKET) Ws().closesocket(socketHandle_);
    socketHandle_ = INVALID_SOCKET;
    FreeHandleOnce(true);
    Ws().WinsockUseEnd();
    if (Ws().LiveSocketCount() <= 0) Ws().UnloadWinsock();
    if (lookupBufferOwner_ && !outstandingLookups_.empty()) {
        const std::lock_guard<std::mutex> guard(Graveyard().lock);
        Graveyard().buffers.push_back(std::move(lookupBufferOwner_));
    }
    FreeAndNil(sendQueue_);
    delete lookupResultList_;
    lookupResultList_ = nullptr;
}

void TCustomWSocket::ResetToDefaults() {
    sockAddr_ = sockaddr_in{};
    sockAddr_.sin_family = AF_INET;
    addrFamily_ = AF_INET;
    portAssigned_ = false;
    addrAssigned_ = false;
    addrResolved_ = false;
    portResolved_ = false;
    protoResolved_ = false;
    localPortResolved_ = false;
    protoAssigned_ = true;
    protoNumber_ = 6;
    protoText_ = "tcp";
    socketType_ = SOCK_STREAM;
    localPort_ = "0";
    localAddr_ = "0.0.0.0";
    LingerOnOff = wsLingerOn;
    LingerTimeout = 0;
    socketHandle_ = INVALID_SOCKET;
    selectEvent_ = 0;
    state_ = wsClosed;
    allSent_ = true;
    paused_ = false;
    readCount_ = 0;
    closeInvoked_ = false;
    FlushTimeout = 60;
}

void TCustomWSocket::AllocateSocketWindow() { GetHandle(); }

void TCustomWSocket::DeallocateSocketWindow() { DeallocateWindow(); }

int TCustomWSocket::MessageSlotCount() { return TNetWndControl::MessageSlotCount() + 6; }

void TCustomWSocket::AllocateMessageSlots() {
    TNetWndControl::AllocateMessageSlots();
    TNetWndHandler* handler = WndHandler();
    msgAsyncSelect_ = handler->AllocateMessage(this);
    msgAsyncGetHostByName_ = handler->AllocateMessage(this);
    msgAsyncGetHostByAddr_ = handler->AllocateMessage(this);
    msgCloseDelayed_ = handler->AllocateMessage(this);
    msgTestException_ = handler->AllocateMessage(this);
    msgTriggerDataAvailable_ = handler->AllocateMessage(this);
}

void TCustomWSocket::ReleaseMessageSlots() {
    if (TNetWndHandler* handler = WndHandler()) {
        handler->ReleaseMessage(msgTriggerDataAvailable_);
        handler->ReleaseMessage(msgTestException_);
        handler->ReleaseMessage(msgCloseDelayed_);
        // A lookup reply may still be on its way (the system does not always
        // honour a cancel): its number stays out of use, so the reply reaches
        // no later component.
        if (outstandingLookups_.empty()) {
            handler->ReleaseMessage(msgAsyncGetHostByAddr_);
            handler->ReleaseMessage(msgAsyncGetHostByName_);
        } else {
            handler->ReleaseMessageReserved(msgAsyncGetHostByAddr_);
            handler->ReleaseMessageReserved(msgAsyncGetHostByName_);
        }
        handler->ReleaseMessage(msgAsyncSelect_);
    }
    TNetWndControl::ReleaseMessageSlots();
}

void TCustomWSocket::AttachToThread() {
    TNetWndControl::AttachToThread();
    if (socketHandle_ != INVALID_SOCKET)
        Ws().WSAAsyncSelect(socketHandle_, GetHandle(), msgAsyncSelect_, selectEvent_);
}

void TCustomWSocket::DetachFromThread() {
    if (NetLibrary::GetCurrentThreadId() == ThreadId() && socketHandle_ != INVALID_SOCKET)
        Ws().WSAAsyncSelect(socketHandle_, GetHandle(), 0, 0);
    TNetWndControl::DetachFromThread();
}

void TCustomWSocket::Notification(TComponent* component, TOperation operation) {
    TNetWndControl::Notification(component, operation);
    if (operation == opRemove && component == netLogger_) netLogger_ = nullptr;
}

// ---------------------------------------------------------------------------
// Logging and errors
// ---------------------------------------------------------------------------

void TCustomWSocket::SetNetLogger(TNetLogger* value) {
    if (value == netLogger_) return;
    if (netLogger_) netLogger_->RemoveFreeNotification(this);
    netLogger_ = value;
    if (value) value->FreeNotification(this);
}

bool TCustomWSocket::CheckLogOptions(TLogOption option) {
    return netLogger_ && LogOptionIn(option, netLogger_->LogOptions());
}

void TCustomWSocket::DebugLog(TLogOption option, const std::string& text) {
    if (netLogger_) netLogger_->LogLine(this, option, text);
}

std::string TCustomWSocket::Identity() const {
    return NetLibrary::IntToHex(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFFFFu, 8);
}

void TCustomWSocket::ReportError(const std::string& text) {
    if (OnError)
        TriggerError();
    else
        throw ESocketException(text);
}

void TCustomWSocket::SocketFailure(const std::string& where) {
    const int code = Ws().WSAGetLastError();
    const std::string text = WinsockErrorText(code) + " (#" + std::to_string(code) + " in " + where + ")";
    if (code == kWsaEConnReset || code == kWsaENotConn) {
        if (socketHandle_ != INVALID_SOCKET) Ws().closesocket(socketHandle_);
        socketHandle_ = INVALID_SOCKET;
        if (state_ != wsClosed) {
            if (!closeInvoked_) {
                closeInvoked_ = true;
                TriggerSessionClosed(static_cast<std::uint16_t>(code));
            }
            ChangeState(wsClosed);
            try {
                ResetToDefaults();
            } catch (...) {
            }
        }
    }
    lastError_ = code;
    ReportError(text);
}

void TCustomWSocket::DropUnopenedHandle() {
    if (socketHandle_ == INVALID_SOCKET || state_ != wsClosed) return;
    // Close does nothing for a socket still counted closed; keep the error
    // the failure is about to report.
    const int error = Ws().WSAGetLastError();
    Ws().closesocket(socketHandle_);
    socketHandle_ = INVALID_SOCKET;
    Ws().WSASetLastError(error);
}

void TCustomWSocket::ChangeState(TSocketState newState) {
    const TSocketState oldState = state_;
    state_ = newState;
    if (oldState != newState) TriggerChangeState(oldState, newState);
}

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------

// Addr, Port and Proto: kept trimmed, assigned when not empty and then to be
// resolved again; refused while the socket is open.
void TCustomWSocket::SetAddressPart(const char* name, const std::string& value, std::string& text, bool& assigned,
                                    bool& resolved) {
    if (assigned && value == text) return;
    if (state_ != wsClosed) return ReportError(std::string("Cannot change ") + name + " if not closed");
    text = NetLibrary::Trim(value);
    assigned = !text.empty();
    if (assigned) resolved = false;
}

void TCustomWSocket::SetAddr(const std::string& value) {
    SetAddressPart("Addr", value, addrText_, addrAssigned_, addrResolved_);
}

void TCustomWSocket::SetPort(const std::string& value) {
    SetAddressPart("Port", value, portText_, portAssigned_, portResolved_);
}

void TCustomWSocket::SetProto(const std::string& value) {
    SetAddressPart("Proto", value, protoText_, protoAssigned_, protoResolved_);
}

void TCustomWSocket::SetLocalPort(const std::string& value) {
    if (state_ != wsClosed) return ReportError("Cannot change LocalPort if not closed");
    localPort_ = value;
    localPortResolved_ = false;
}

void TCustomWSocket::SetLocalAddr(const std::string& value) {
    if (state_ != wsClosed) return ReportError("Cannot change LocalAddr if not closed");
    localAddr_ = value.empty() ? std::string("0.0.0.0") : value;
}

void TCustomWSocket::SetSendFlags(TSocketSendFlags value) {
    switch (value) {
        case wsSendNormal: sendFlagsValue_ = 0; break;
        case wsSendUrgent: sendFlagsValue_ = MSG_OOB; break;
        default: ReportError("Invalid SendFlags");
    }
}

TSocketSendFlags TCustomWSocket::SendFlags() {
    switch (sendFlagsValue_) {
        case 0: return wsSendNormal;
        case MSG_OOB: return wsSendUrgent;
        default: ReportError("Invalid internal SendFlags"); return wsSendNormal;
    }
}

std::uint8_t TCustomWSocket::ReqVerLow() const { return Ws().ReqVerLow(); }
std::uint8_t TCustomWSocket::ReqVerHigh() const { return Ws().ReqVerHigh(); }

void TCustomWSocket::SetReqVerLow(std::uint8_t value) {
    if (value == Ws().ReqVerLow()) return;
    if (Ws().Wsock32Module()) return SocketFailure("SetReqVerLow: WinSock version can't be changed now");
    Ws().SetReqVerLow(value);
}

void TCustomWSocket::SetReqVerHigh(std::uint8_t value) {
    if (value == Ws().ReqVerHigh()) return;
    if (Ws().Wsock32Module()) return SocketFailure("SetReqVerHigh: WinSock version can't be changed now");
    Ws().SetReqVerHigh(value);
}

void TCustomWSocket::SetBufSize(int value) { sendQueue_->SetBufSize(value); }

int TCustomWSocket::GetBufSize() { return sendQueue_->BufSize(); }

void TCustomWSocket::SetSocketReceiveBufferSize(int value) {
    if (Ws().setsockopt(socketHandle_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&value), 4) != 0)
        return SocketFailure("setsockopt(SO_RCVBUF)");
    socketReceiveBufferSize_ = value;
}

void TCustomWSocket::SetSocketSendBufferSize(int value) {
    if (Ws().setsockopt(socketHandle_, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&value), 4) != 0)
        return SocketFailure("setsockopt(SO_SNDBUF)");
    socketSendBufferSize_ = value;
}

void TCustomWSocket::SetLingerOption() {
    if (LingerOnOff == wsLingerNoSet) return;
    if (socketHandle_ == INVALID_SOCKET) return ReportError("Cannot set linger option at this time");
    linger value{};
    value.l_onoff = static_cast<u_short>(LingerOnOff == wsLingerOn ? 1 : 0);
    value.l_linger = static_cast<u_short>(LingerTimeout);
    if (Ws().setsockopt(socketHandle_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&value),
                        sizeof value) != 0)
        SocketFailure("setsockopt(SO_LINGER)");
}

void TCustomWSocket::SetKeepAliveOption() {
    if (KeepAliveOnOff == wsKeepAliveOff) return;
    if (KeepAliveOnOff == wsKeepAliveOnSystem) {
        const std::int32_t on = 1;
        if (Ws().setsockopt(socketHandle_, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), 4) != 0)
            SocketFailure("setsockopt(SO_KEEPALIVE)");
        return;
    }
    std::uint32_t in[3] = {1, KeepAliveTime, KeepAliveInterval};
    std::uint32_t out[3] = {};
    DWORD returned = 0;
    if (Ws().WSAIoctl(socketHandle_, kSioKeepAliveVals, in, sizeof in, out, sizeof out, &returned, nullptr,
                      nullptr) != 0)
        SocketFailure("WSocket_WSAIoctl(SIO_KEEPALIVE_VALS)");
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

bool TCustomWSocket::TriggerDataAvailable(std::uint16_t errCode) {
    if (!OnDataAvailable) return false;
    OnDataAvailable(this, errCode);
    return true;
}

void TCustomWSocket::TriggerSessionAvailable(std::uint16_t errCode) {
    if (OnSessionAvailable) OnSessionAvailable(this, errCode);
}

void TCustomWSocket::TriggerConnectStep(std::uint16_t errCode) { TriggerSessionConnected(errCode); }

void TCustomWSocket::TriggerSessionConnected(std::uint16_t errCode) {
    if (OnSessionConnected) OnSessionConnected(this, errCode);
}

void TCustomWSocket::TriggerSessionClosed(std::uint16_t errCode) {
    if (OnSessionClosed) OnSessionClosed(this, errCode);
}

void TCustomWSocket::TriggerDataSent(std::uint16_t errCode) {
    if (CheckLogOptions(loWsockDump))
        DebugLog(loWsockDump, Identity() + " TriggerDataSent " +
                                  std::to_string(static_cast<std::int64_t>(socketHandle_)));
    if (OnDataSent) OnDataSent(this, errCode);
}

void TCustomWSocket::TriggerSendData(int bytesSent) {
    if (OnSendData) OnSendData(this, bytesSent);
}

void TCustomWSocket::TriggerChangeState(TSocketState oldState, TSocketState newState) {
    if (OnChangeState) OnChangeState(this, oldState, newState);
}

void TCustomWSocket::TriggerDnsLookupDone(std::uint16_t errCode) {
    if (OnDnsLookupDone) OnDnsLookupDone(this, errCode);
}

void TCustomWSocket::TriggerError() {
    if (OnError) OnError(this);
}

// ---------------------------------------------------------------------------
// Connections
// ---------------------------------------------------------------------------

void TCustomWSocket::Connect() {
    if (socketHandle_ != INVALID_SOCKET && state_ != wsClosed)
        return ReportError("Connect: Socket already in use");
    if (!portAssigned_) return ReportError("Connect: No Port Specified");
    if (!addrAssigned_) return ReportError("Connect: No IP Address Specified");
    if (!protoAssigned_) return ReportError("Connect: No Protocol Specified");

    try {
        if (!protoResolved_) {
            protoNumber_ = Ws().ResolveProto(protoText_);
            socketType_ = protoNumber_ == 6 ? SOCK_STREAM : protoNumber_ == 17 ? SOCK_DGRAM : SOCK_RAW;
            protoResolved_ = true;
        }
        if (!portResolved_) {
            portNumber_ = Ws().ResolvePort(portText_, protoText_);
            sockAddr_.sin_port = Ws().htons(portNumber_);
            portResolved_ = true;
        }
        if (!localPortResolved_) {
            localPortNumber_ = Ws().ResolvePort(localPort_, protoText_);
            localPortResolved_ = true;
        }
        if (!addrResolved_) {
            sockAddr_.sin_addr.s_addr = Ws().ResolveHost(addrText_);
            addrResolved_ = true;
        }
    } catch (Exception& error) {
        return ReportError("connect: " + UTF8Encode(error.Message()));
    }

    DeleteBufferedData();
    socketHandle_ = Ws().socket(addrFamily_, socketType_, protoNumber_);
    if (socketHandle_ == INVALID_SOCKET) return SocketFailure("Connect (socket)");

    int size = 4;
    if (Ws().getsockopt(socketHandle_, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&socketSendBufferSize_),
                        &size) != 0) {
        DropUnopenedHandle();
        return SocketFailure("getsockopt(SO_SNDBUF)");
    }
    size = 4;
    if (Ws().getsockopt(socketHandle_, SOL_SOCKET, SO_RCVBUF,
                        reinterpret_cast<char*>(&socketReceiveBufferSize_), &size) != 0) {
        DropUnopenedHandle();
        return SocketFailure("getsockopt(SO_RCVBUF)");
    }

    ChangeState(wsOpened);
    if (state_ != wsOpened) {
        Ws().WSASetLastError(kWsaEInval);
        return SocketFailure("Connect (Invalid operation in OnChangeState)");
    }

    if (socketType_ == SOCK_DGRAM) {
        BindSocket();
        if (socketHandle_ == INVALID_SOCKET) return;
        if (MultiCast) {
            if (MultiCastIpTTL != 1) {
                const std::int32_t ttl = MultiCastIpTTL;
                if (Ws().setsockopt(socketHandle_, IPPROTO_IP, 3, reinterpret_cast<const char*>(&ttl), 4) != 0)
                    return SocketFailure("setsockopt(IP_MULTICAST_TTL)");
            }
            if (localAddr_ != "0.0.0.0") {
                std::uint32_t iface = 0;
                try {
                    iface = Ws().ResolveHost(localAddr_);
                } catch (Exception& error) {
                    return ReportError("connect: " + UTF8Encode(error.Message()));
                }
                if (Ws().setsockopt(socketHandle_, IPPROTO_IP, 2, reinterpret_cast<const char*>(&iface), 4) != 0)
                    return SocketFailure("setsockopt(IP_MULTICAST_IF)");
            }
        }
        if (sockAddr_.sin_addr.s_addr == INADDR_BROADCAST) {
            const std::int32_t on = 1;
            if (Ws().setsockopt(socketHandle_, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), 4) !=
                0)
                return SocketFailure("setsockopt(SO_BROADCAST)");
        }
    } else {
        const std::int32_t on = -1;
        if (Ws().setsockopt(socketHandle_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), 4) != 0)
            return SocketFailure("setsockopt(SO_REUSEADDR)");
        if (WSocketOptionIn(wsoTcpNoDelay, ComponentOptions) &&
            Ws().setsockopt(socketHandle_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), 4) != 0)
            return SocketFailure("setsockopt(IPPROTO_TCP, TCP_NODELAY)");
        SetLingerOption();
        SetKeepAliveOption();
        if (socketHandle_ == INVALID_SOCKET) return;
        if (localPortNumber_ != 0 || localAddr_ != "0.0.0.0") BindSocket();
        if (socketHandle_ == INVALID_SOCKET) return;
    }

    selectEvent_ = SocketFdRead | SocketFdWrite | SocketFdAccept | SocketFdConnect | SocketFdClose;
    if (Ws().WSAAsyncSelect(socketHandle_, GetHandle(), msgAsyncSelect_, selectEvent_) != 0)
        return SocketFailure("WSAAsyncSelect");

    if (socketType_ == SOCK_DGRAM) {
        ChangeState(wsConnected);
        TriggerConnectStep(0);
        return;
    }
    if (CheckLogOptions(loWsockInfo))
        DebugLog(loWsockInfo, "TWSocket will connect to " + DottedText(sockAddr_.sin_addr.s_addr) + ":" +
                                  std::to_string(Ws().ntohs(sockAddr_.sin_port)));
    if (Ws().connect(socketHandle_, reinterpret_cast<const sockaddr*>(&sockAddr_), sizeof sockAddr_) == 0) {
        ChangeState(wsConnecting);
        return;
    }
    const int error = Ws().WSAGetLastError();
    if (error == kWsaEWouldBlock) {
        ChangeState(wsConnecting);
        return;
    }
    lastError_ = error;
    SocketFailure("Connect");
}

void TCustomWSocket::BindSocket() {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = Ws().htons(localPortNumber_);
    try {
        local.sin_addr.s_addr = Ws().ResolveHost(localAddr_);
    } catch (Exception& error) {
        return ReportError(UTF8Encode(error.Message()));
    }
    if (Ws().bind(socketHandle_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return ReportError("Bind socket failed - " + WinsockErrorWithCode(Ws().WSAGetLastError()));
    int len = sizeof local;
    if (Ws().getsockname(socketHandle_, reinterpret_cast<sockaddr*>(&local), &len) != 0)
        return ReportError("Winsock get socket name failed - " + WinsockErrorWithCode(Ws().WSAGetLastError()));
    localPortNumber_ = Ws().ntohs(local.sin_port);
    localPort_ = std::to_string(localPortNumber_);
}

void TCustomWSocket::Listen() {
    if (!portAssigned_) {
        Ws().WSASetLastError(kWsaEInval);
        return SocketFailure("listen: port not assigned");
    }
    if (!protoAssigned_) {
        Ws().WSASetLastError(kWsaEInval);
        return SocketFailure("listen: protocol not assigned");
    }
    if (!addrAssigned_) {
        Ws().WSASetLastError(kWsaEInval);
        return SocketFailure("listen: address not assigned");
    }
    try {
        if (!protoResolved_) {
            if (NetLibrary::LowerCase(protoText_.substr(0, 4)) == "raw_") {
                socketType_ = SOCK_RAW;
                protoNumber_ = Ws().ResolveProto(protoText_.substr(4, 10));
            } else {
                protoNumber_ = Ws().ResolveProto(protoText_);
                socketType_ = protoNumber_ == 17 ? SOCK_DGRAM : SOCK_STREAM;
            }
            protoResolved_ = true;
        }
        if (!portResolved_) {
            portNumber_ = Ws().ResolvePort(portText_, protoText_);
            sockAddr_.sin_port = Ws().htons(portNumber_);
            portResolved_ = true;
        }
        if (!addrResolved_) {
            sockAddr_.sin_addr.s_addr = Ws().ResolveHost(addrText_);
            addrResolved_ = true;
        }
    } catch (Exception& error) {
        return ReportError("listen: " + UTF8Encode(error.Message()));
    }

    DeleteBufferedData();
    socketHandle_ = Ws().socket(addrFamily_, socketType_, protoNumber_);
    if (socketHandle_ == INVALID_SOCKET) return SocketFailure("socket");

    if (socketType_ == SOCK_DGRAM && ReuseAddr) {
        const std::int32_t on = -1;
        if (Ws().setsockopt(socketHandle_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), 4) != 0) {
            DropUnopenedHandle();
            return SocketFailure("setsockopt(SO_REUSEADDR)");
        }
    }
    if (Ws().bind(socketHandle_, reinterpret_cast<const sockaddr*>(&sockAddr_), sizeof sockAddr_) != 0) {
        DropUnopenedHandle();
        return SocketFailure("Bind");
    }
    ChangeState(wsBound);

    if (socketType_ == SOCK_STREAM) {
        if (Ws().listen(socketHandle_, ListenBacklog) != 0) return SocketFailure("Listen");
        ChangeState(wsListening);
    } else if (socketType_ == SOCK_DGRAM || socketType_ == SOCK_RAW) {
        if (socketType_ == SOCK_DGRAM && MultiCast) {
            struct {
                std::uint32_t group;
                std::uint32_t iface;
            } membership{};
            membership.group = Ws().inet_addr(MultiCastAddrStr.c_str());
            try {
                membership.iface = Ws().ResolveHost(addrText_);
            } catch (Exception& error) {
                return ReportError("listen: " + UTF8Encode(error.Message()));
            }
            if (Ws().setsockopt(socketHandle_, IPPROTO_IP, 5, reinterpret_cast<const char*>(&membership), 8) != 0)
                return SocketFailure("setsockopt(IP_ADD_MEMBERSHIP)");
        }
        if (socketType_ == SOCK_RAW && WSocketOptionIn(wsoSIO_RCVALL, ComponentOptions)) {
            std::uint32_t in = 1;
            std::uint32_t out = 0;
            DWORD returned = 0;
            if (Ws().WSAIoctl(socketHandle_, kSioRcvAll, &in, sizeof in, &out, sizeof out, &returned, nullptr,
                              nullptr) == -1) {
                SocketFailure("WSAIoctl(SIO_RCVALL)");
                return Close();
            }
        }
        ChangeState(wsListening);
        ChangeState(wsConnected);
        TriggerConnectStep(0);
        if (socketHandle_ == INVALID_SOCKET) return;
    } else {
        return SocketFailure("Listen: unexpected protocol.");
    }

    selectEvent_ = socketType_ == SOCK_STREAM ? SocketFdAccept | SocketFdClose
                                              : SocketFdAccept | SocketFdClose | SocketFdRead | SocketFdWrite;
    if (Ws().WSAAsyncSelect(socketHandle_, GetHandle(), msgAsyncSelect_, selectEvent_) != 0)
        SocketFailure("WSAASyncSelect");
}

SOCKET TCustomWSocket::Accept() {
    if (state_ != wsListening) {
        Ws().WSASetLastError(kWsaEInval);
        SocketFailure("not a listening socket");
        return INVALID_SOCKET;
    }
    int len = sizeof sockAddr_;
    acceptedHandle_ = Ws().accept(socketHandle_, reinterpret_cast<sockaddr*>(&sockAddr_), &len);
    if (acceptedHandle_ == INVALID_SOCKET) SocketFailure("Accept");
    return acceptedHandle_;
}

void TCustomWSocket::Dup(SOCKET newSocket) {
    if (newSocket == 0 || newSocket == INVALID_SOCKET) {
        Ws().WSASetLastError(kWsaEInval);
        return SocketFailure("Dup");
    }
    if (state_ != wsClosed) {
        const int result = Ws().closesocket(socketHandle_);
        socketHandle_ = INVALID_SOCKET;
        if (result != 0) return SocketFailure("Dup (closesocket)");
        ChangeState(wsClosed);
    }
    socketHandle_ = newSocket;
    int size = 4;
    if (Ws().getsockopt(socketHandle_, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&socketSendBufferSize_),
                        &size) != 0)
        return SocketFailure("getsockopt(SO_SNDBUF)");
    size = 4;
    if (Ws().getsockopt(socketHandle_, SOL_SOCKET, SO_RCVBUF,
                        reinterpret_cast<char*>(&socketReceiveBufferSize_), &size) != 0)
        return SocketFailure("getsockopt(SO_RCVBUF)");
    SetLingerOption();
    SetKeepAliveOption();
    selectEvent_ = SocketFdRead | SocketFdWrite | SocketFdClose;
    if (Ws().WSAAsyncSelect(socketHandle_, GetHandle(), msgAsyncSelect_, selectEvent_) != 0)
        return SocketFailure("WSAAsyncSelect");
    MarkDupConnected();
}

void TCustomWSocket::MarkDupConnected() { ChangeState(wsConnected); }

void TCustomWSocket::FinishClose(bool shut, int error) {
    if (socketHandle_ == INVALID_SOCKET) {
        if (state_ != wsClosed) {
            ChangeState(wsClosed);
            ResetToDefaults();
        }
        return;
    }
    if (state_ == wsClosed) return;
    if (shut) Shutdown(1);
    for (;;) {
        if (Ws().closesocket(socketHandle_) == 0) break;
        lastError_ = Ws().WSAGetLastError();
        if (lastError_ == kWsaEWouldBlock) {
            PumpMessages();
            continue;
        }
        if (lastError_ == kWsaNotInitialised) break;
        socketHandle_ = INVALID_SOCKET;
        return SocketFailure("Disconnect (closesocket)");
    }
    socketHandle_ = INVALID_SOCKET;
    ChangeState(wsClosed);
    if (!HasState(csDestroying) && !closeInvoked_) {
        closeInvoked_ = true;
        TriggerSessionClosed(static_cast<std::uint16_t>(error));
    }
    try {
        ResetToDefaults();
    } catch (...) {
    }
}

void TCustomWSocket::Close() { FinishClose(true, 0); }

void TCustomWSocket::Abort() { AbortWithError(0); }

void TCustomWSocket::AbortWithError(int error) {
    CancelDnsLookup();
    DeleteBufferedData();
    if (state_ == wsConnected && protoNumber_ == 6) {
        LingerOnOff = wsLingerOff;
        SetLingerOption();
    }
    FinishClose(false, error);
}

void TCustomWSocket::CloseLater() { NetLibrary::PostMessageA(GetHandle(), msgCloseDelayed_, 0, 0); }

void TCustomWSocket::Shutdown(int how) {
    if (CheckLogOptions(loWsockInfo))
        DebugLog(loWsockInfo, Identity() + " TCustomWSocket.Shutdown " + std::to_string(how) + " " +
                                  std::to_string(static_cast<std::int64_t>(socketHandle_)));
    if (socketHandle_ != INVALID_SOCKET) Ws().shutdown(socketHandle_, how);
}

void TCustomWSocket::DeleteBufferedData() {
    sendQueue_->Lock();
    const TScopeGuard unlock([&] { sendQueue_->Unlock(); });
    sendQueue_->DeleteAll();
    bufferedByteCount_ = 0;
}

void TCustomWSocket::Flush() {
    while (socketHandle_ != INVALID_SOCKET && !allSent_) {
        TryToSend();
        PumpMessages();
    }
}

void TCustomWSocket::DrainUntilClosed() {
    while (socketHandle_ != INVALID_SOCKET && state_ != wsClosed) {
        PumpMessages();
        if (socketHandle_ == INVALID_SOCKET) break;
        u_long pending = 0;
        if (Ws().ioctlsocket(socketHandle_, kFionRead, &pending) != 0) break;
        if (pending > 0) TriggerDataAvailable(0);
        if (socketHandle_ == INVALID_SOCKET) break;
        char scratch = 0;
        if (RecvRaw(&scratch, 1) <= 0) {
            lastError_ = Ws().WSAGetLastError();
            if (lastError_ != kWsaEWouldBlock) break;
        }
        PumpMessages();
    }
}

void TCustomWSocket::Pause() {
    paused_ = true;
    Ws().WSAAsyncSelect(socketHandle_, GetHandle(), 0, 0);
}

void TCustomWSocket::Resume() {
    paused_ = false;
    Ws().WSAAsyncSelect(socketHandle_, GetHandle(), msgAsyncSelect_, selectEvent_);
}

// ---------------------------------------------------------------------------
// Sending
// ---------------------------------------------------------------------------

void TCustomWSocket::QueueForSend(const void* data, int len) {
    if (len <= 0 || !data) return;
    sendQueue_->Lock();
    const TScopeGuard unlock([&] { sendQueue_->Unlock(); });
    sendQueue_->Write(data, len);
    bufferedByteCount_ += len;
    allSent_ = false;
}

void TCustomWSocket::QueueText(const std::string& text) {
    if (!text.empty()) QueueForSend(text.data(), static_cast<int>(text.size()));
}

int TCustomWSocket::Send(const void* data, int len) {
    if (state_ != wsConnected && state_ != wsSocksConnected) {
        Ws().WSASetLastError(kWsaENotConn);
        SocketFailure("Send");
        return -1;
    }
    allSent_ = false;
    int result = 0;
    if (len > 0) {
        QueueForSend(data, len);
        result = len;
    }
    TryToSend();
    // A send that closed the socket reported that already.
    if (allSent_ && socketHandle_ != INVALID_SOCKET)
        NetLibrary::PostMessageA(GetHandle(), msgAsyncSelect_, static_cast<WPARAM>(socketHandle_),
                                 static_cast<LPARAM>(NetLibrary::MakeLong(SocketFdWrite, 0)));
    return result;
}

int TCustomWSocket::SendText(const std::string& text) {
    if (text.empty()) return 0;
    return Send(text.data(), static_cast<int>(text.size()));
}

int TCustomWSocket::SendChar(std::uint8_t value) { return Send(&value, 1); }

int TCustomWSocket::SendTo(const sockaddr* dest, int destLen, const void* data, int len) {
    sockaddr_in copy{};
    std::memcpy(&copy, dest, static_cast<std::size_t>(std::clamp(destLen, 0, static_cast<int>(sizeof copy))));
    const int result = Ws().sendto(socketHandle_, static_cast<const char*>(data), len,
                                   static_cast<int>(sendFlagsValue_), reinterpret_cast<const sockaddr*>(&copy),
                                   destLen);
    if (result > 0) TriggerSendData(result);
    if (allSent_ && socketType_ == SOCK_DGRAM)
        NetLibrary::PostMessageA(GetHandle(), msgAsyncSelect_, static_cast<WPARAM>(socketHandle_),
                                 static_cast<LPARAM>(NetLibrary::MakeLong(SocketFdWrite, 0)));
    return result;
}

int TCustomWSocket::SendChunk(const void* data, int len) {
    if (socketType_ == SOCK_DGRAM)
        return Ws().sendto(socketHandle_, static_cast<const char*>(data), len, static_cast<int>(sendFlagsValue_),
                           reinterpret_cast<const sockaddr*>(&sockAddr_), sizeof sockAddr_);
    return Ws().send(socketHandle_, static_cast<const char*>(data), len, static_cast<int>(sendFlagsValue_));
}

void TCustomWSocket::TryToSend() {
    sendQueue_->Lock();
    const TScopeGuard unlock([&] { sendQueue_->Unlock(); });
    if (socketHandle_ == INVALID_SOCKET || sendQueue_->IsEmpty()) {
        allSent_ = true;
        return;
    }
    for (;;) {
        const std::uint8_t* chunk = nullptr;
        const int count = sendQueue_->Peek(chunk);
        if (count <= 0) {
            allSent_ = true;
            return;
        }
        const int sent = SendChunk(chunk, count);
        if (sent > 0) {
            TriggerSendData(sent);
            bufferedByteCount_ = std::max(0, bufferedByteCount_ - sent);
        }
        if (sent == 0) return;
        if (sent < 0) {
            const int error = Ws().WSAGetLastError();
            if (error == kWsaEConnReset || error == kWsaENotSock || error == kWsaENotConn || error == kWsaEInval ||
                error == kWsaEConnAborted) {
                if (CheckLogOptions(loWsockErr))
                    DebugLog(loWsockErr, UTF8Encode(Name()) + " Winsock Send failed - " + WinsockErrorWithCode(error));
                closeInvoked_ = true;
                Close();
                TriggerSessionClosed(static_cast<std::uint16_t>(error));
                return;
            }
            if (error == kWsaEWouldBlock) return;
            return SocketFailure("TryToSend failed");
        }
        // A block the network took only in part is offered again at once:
        // Winsock announces room to write (FD_WRITE) only after a send has
        // failed with WSAEWOULDBLOCK, so stopping after a partial send would
        // leave the rest of the queue waiting for an event that never comes.
        sendQueue_->Remove(sent);
    }
}

// ---------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------

int TCustomWSocket::RecvRaw(void* buffer, int size) {
    const int result = Ws().recv(socketHandle_, static_cast<char*>(buffer), size, 0);
    if (result < 0)
        lastError_ = Ws().WSAGetLastError();
    else
        readCount_ += static_cast<std::uint64_t>(result);
    return result;
}

int TCustomWSocket::RecvFromRaw(void* buffer, int size, sockaddr* from, int* fromLen) {
    const int result = Ws().recvfrom(socketHandle_, static_cast<char*>(buffer), size, 0, from, fromLen);
    if (result < 0)
        lastError_ = Ws().WSAGetLastError();
    else
        readCount_ += static_cast<std::uint64_t>(result);
    return result;
}

int TCustomWSocket::Receive(void* buffer, int size) { return RecvRaw(buffer, size); }

int TCustomWSocket::ReceiveFrom(void* buffer, int size, sockaddr* from, int* fromLen) {
    return RecvFromRaw(buffer, size, from, fromLen);
}

std::string TCustomWSocket::ReceiveText() {
    int count = PendingReceiveCount();
    if (count < 0) return {};
    if (count == 0) count = 255;
    std::string text(static_cast<std::size_t>(count), '\0');
    const int received = Receive(text.data(), count);
    if (received <= 0) return {};
    text.resize(static_cast<std::size_t>(received));
    return text;
}

int TCustomWSocket::PendingReceiveCount() {
    if (HasState(csDesigning)) return -1;
    u_long count = 0;
    if (Ws().ioctlsocket(socketHandle_, kFionRead, &count) != 0) {
        SocketFailure("ioctlSocket");
        return -1;
    }
    return static_cast<int>(count);
}

void TCustomWSocket::ReceiveLoop(int error, TWSocketOptions options) {
    try {
        for (;;) {
            lastError_ = 0;
            if (!TriggerDataAvailable(static_cast<std::uint16_t>(error))) {
                char scratch[4];
                if (RecvRaw(scratch, sizeof scratch) < 0 && lastError_ == kWsaEWouldBlock) {
                    lastError_ = 0;
                    break;
                }
            }
            if (WSocketOptionIn(wsoNoReceiveLoop, options)) break;
            if (lastError_ != 0) {
                if (lastError_ == -1) lastError_ = 0;
                break;
            }
            if (socketHandle_ == INVALID_SOCKET) break;
            u_long pending = 0;
            if (Ws().ioctlsocket(socketHandle_, kFionRead, &pending) != 0) {
                lastError_ = Ws().WSAGetLastError();
                break;
            }
            if (pending == 0) break;
        }
    } catch (...) {
        // A handler's failure ends the loop; the next read event resumes.
    }
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

void TCustomWSocket::HandleMessage(TMessage& msg) {
    if (msg.Msg == 0) return TNetWndControl::HandleMessage(msg);
    if (msg.Msg == msgAsyncSelect_)
        ProcessSelectEvent(msg);
    else if (msg.Msg == msgAsyncGetHostByName_)
        LookupDone(msg);
    else if (msg.Msg == msgAsyncGetHostByAddr_)
        ReverseLookupDone(msg);
    else if (msg.Msg == msgCloseDelayed_)
        Close();
    else if (msg.Msg == msgTestException_)
        throw ESocketException("Test exception in WSocket");
    else
        TNetWndControl::HandleMessage(msg);
}

void TCustomWSocket::HandleEventException(Exception& error) {
    bool canClose = true;
    if (OnBgException) {
        try {
            OnBgException(this, error, canClose);
        } catch (...) {
        }
    }
    if (canClose) {
        try {
            Abort();
        } catch (...) {
        }
    }
}

void TCustomWSocket::AbortAfterException() { Abort(); }

void TCustomWSocket::ProcessSelectEvent(TMessage& msg) {
    // A closed socket has no handle; a message naming none (posted while the
    // socket closed) is not for it either.
    if (socketHandle_ == INVALID_SOCKET || static_cast<SOCKET>(msg.WParam) != socketHandle_ || paused_) return;
    const std::uint32_t lParam = static_cast<std::uint32_t>(msg.LParam);
    const std::uint16_t events = static_cast<std::uint16_t>(lParam & 0xFFFF);
    const int error = NetLibrary::HiWord(lParam);
    const TScopeGuard clear([&] { selectMessage_ = 0; });
    // The handlers may close the socket; a later bit then finds no handle.
    const SOCKET socket = socketHandle_;
    const auto live = [&] { return socketHandle_ == socket; };
    if (events & SocketFdConnect) {
        selectMessage_ = SocketFdConnect;
        HandleConnectEvent(error);
    }
    if ((events & SocketFdRead) && live()) {
        selectMessage_ = SocketFdRead;
        HandleReadEvent(error);
    }
    if ((events & SocketFdWrite) && live()) {
        selectMessage_ = SocketFdWrite;
        HandleWriteEvent(error);
    }
    if ((events & SocketFdAccept) && live()) {
        selectMessage_ = SocketFdAccept;
        HandleAcceptEvent(error);
    }
    if ((events & SocketFdClose) && live()) {
        selectMessage_ = SocketFdClose;
        HandleCloseEvent(error);
    }
}

void TCustomWSocket::HandleConnectEvent(int error) {
    if (state_ == wsConnected) return;
    ChangeState(wsConnected);
    TriggerConnectStep(static_cast<std::uint16_t>(error));
    if (error != 0 && state_ != wsClosed) Close();
}

void TCustomWSocket::HandleReadEvent(int error) {
    if (state_ != wsConnected) {
        ChangeState(wsConnected);
        TriggerConnectStep(static_cast<std::uint16_t>(error));
    }
    ReceiveLoop(error, ComponentOptions);
}

void TCustomWSocket::HandleWriteEvent(int error) {
    TryToSend();
    if (allSent_) TriggerDataSent(static_cast<std::uint16_t>(error));
}

void TCustomWSocket::HandleAcceptEvent(int error) { TriggerSessionAvailable(static_cast<std::uint16_t>(error)); }

void TCustomWSocket::HandleCloseEvent(int error) {
    if (state_ == wsConnecting || socketHandle_ == INVALID_SOCKET) return;
    ReceiveLoop(0, static_cast<TWSocketOptions>(ComponentOptions & ~WSocketOptionBit(wsoNoReceiveLoop)));
    // A handler that closed the socket while reading has reported the close
    // (and the reset cleared the flag that would say so).
    if (socketHandle_ == INVALID_SOCKET) return;
    if (!closeInvoked_) {
        closeInvoked_ = true;
        TriggerSessionClosed(static_cast<std::uint16_t>(error));
    }
    if (state_ != wsClosed) Close();
}

// ---------------------------------------------------------------------------
// Names and addresses
// ---------------------------------------------------------------------------

char* TCustomWSocket::NewLookupBuffer() {
    ForgetPendingLookup();
    // The last buffer may still be written by a reply nobody waits for any
    // more; a fresh one serves the next request.
    if (lookupBufferOwner_ && !outstandingLookups_.empty()) {
        const std::lock_guard<std::mutex> guard(Graveyard().lock);
        Graveyard().buffers.push_back(std::move(lookupBufferOwner_));
    }
    if (!lookupBufferOwner_) lookupBufferOwner_.reset(new char[kLookupBufferSize]);
    std::memset(lookupBufferOwner_.get(), 0, kLookupBufferSize);
    lookupBuffer_ = lookupBufferOwner_.get();
    return lookupBuffer_;
}

void TCustomWSocket::LookupStarted(HANDLE request) { outstandingLookups_.push_back(request); }

void TCustomWSocket::LookupReplied(HANDLE request) {
    const auto it = std::find(outstandingLookups_.begin(), outstandingLookups_.end(), request);
    if (it != outstandingLookups_.end()) outstandingLookups_.erase(it);
}

void TCustomWSocket::ForgetPendingLookup() {
    if (!lookupHandle_) return;
    Ws().WSACancelAsyncRequest(lookupHandle_);
    lookupHandle_ = nullptr;
}

void TCustomWSocket::ClearLookupResults() {
    lookupResult_.clear();
    lookupResultList_->Clear();
}

void TCustomWSocket::DnsLookup(const std::string& hostName) {
    if (hostName.empty()) {
        ReportError("DNS lookup: invalid host name.");
        TriggerDnsLookupDone(kWsaEInval);
        return;
    }
    ForgetPendingLookup();
    ClearLookupResults();
    if (IsDottedIP(hostName)) {
        const std::uint32_t addr = Ws().inet_addr(NetLibrary::Trim(hostName).c_str());
        if (addr != INADDR_NONE) {
            lookupResult_ = DottedText(addr);
            lookupResultList_->Add(Wide(lookupResult_));
            TriggerDnsLookupDone(0);
            return;
        }
    }
    if (!Handle()) return ReportError("DnsLookup: Window not assigned");
    char* buffer = NewLookupBuffer();
    lookupDoneEarly_ = false;
    lookupHandle_ =
        Ws().WSAAsyncGetHostByName(Handle(), msgAsyncGetHostByName_, hostName.c_str(), buffer, kLookupBufferSize);
    if (!lookupHandle_)
        return ReportError(hostName + ": can't start DNS lookup - " + WinsockErrorWithCode(Ws().WSAGetLastError()));
    LookupStarted(lookupHandle_);
    if (lookupDoneEarly_) {
        lookupDoneEarly_ = false;
        LookupDone(earlyLookupMessage_);
    }
}

void TCustomWSocket::LookupDone(TMessage& msg) {
    const HANDLE request = reinterpret_cast<HANDLE>(msg.WParam);
    LookupReplied(request);
    if (!lookupHandle_) {
        earlyLookupMessage_ = msg;
        lookupDoneEarly_ = true;
        return;
    }
    if (request != lookupHandle_) return;
    lookupHandle_ = nullptr;
    const int error = NetLibrary::HiWord(static_cast<std::uint32_t>(msg.LParam));
    if (error == 0 && lookupBuffer_) {
        const auto* entry = reinterpret_cast<const hostent*>(lookupBuffer_);
        if (entry->h_addr_list) {
            for (char** p = entry->h_addr_list; *p; ++p) {
                std::uint32_t addr = 0;
                std::memcpy(&addr, *p, 4);
                lookupResultList_->Add(Wide(DottedText(addr)));
            }
        }
        if (lookupResultList_->Count() > 0) lookupResult_ = UTF8Encode(lookupResultList_->Strings(0));
    }
    TriggerDnsLookupDone(static_cast<std::uint16_t>(error));
}

void TCustomWSocket::FillReverseResults(const hostent* entry) {
    lookupResult_ = NetLibrary::StrPas(entry->h_name);
    lookupResultList_->Add(Wide(lookupResult_));
    if (entry->h_aliases)
        for (char** p = entry->h_aliases; *p; ++p)
            if (**p) lookupResultList_->Add(Wide(*p));
}

void TCustomWSocket::ReverseDnsLookup(const std::string& hostAddr) {
    if (hostAddr.empty()) {
        ReportError("Reverse DNS Lookup: Invalid host name.");
        TriggerDnsLookupDone(kWsaEInval);
        return;
    }
    ForgetPendingLookup();
    ClearLookupResults();
    const std::uint32_t addr = Ws().inet_addr(hostAddr.c_str());
    if (!Handle()) return ReportError("Reverse DNS Lookup: Window not assigned");
    char* buffer = NewLookupBuffer();
    lookupHandle_ = Ws().WSAAsyncGetHostByAddr(Handle(), msgAsyncGetHostByAddr_,
                                               reinterpret_cast<const char*>(&addr), 4, PF_INET, buffer,
                                               kLookupBufferSize);
    if (!lookupHandle_)
        return ReportError(hostAddr + ": can't start reverse DNS lookup - " +
                           WinsockErrorWithCode(Ws().WSAGetLastError()));
    LookupStarted(lookupHandle_);
}

void TCustomWSocket::ReverseLookupDone(TMessage& msg) {
    const HANDLE request = reinterpret_cast<HANDLE>(msg.WParam);
    LookupReplied(request);
    if (!lookupHandle_ || request != lookupHandle_) return;
    lookupHandle_ = nullptr;
    const int error = NetLibrary::HiWord(static_cast<std::uint32_t>(msg.LParam));
    if (error == 0 && lookupBuffer_) FillReverseResults(reinterpret_cast<const hostent*>(lookupBuffer_));
    TriggerDnsLookupDone(static_cast<std::uint16_t>(error));
}

void TCustomWSocket::ReverseDnsLookupBlocking(const std::string& hostAddr) {
    if (hostAddr.empty() || hostAddr.size() > 256) {
        ReportError("Reverse DNS Lookup: Invalid host name.");
        TriggerDnsLookupDone(kWsaEInval);
        return;
    }
    ForgetPendingLookup();
    ClearLookupResults();
    const std::uint32_t addr = Ws().inet_addr(hostAddr.c_str());
    const hostent* entry = Ws().gethostbyaddr(reinterpret_cast<const char*>(&addr), 4, PF_INET);
    if (entry) {
        FillReverseResults(entry);
        TriggerDnsLookupDone(0);
    } else {
        TriggerDnsLookupDone(static_cast<std::uint16_t>(Ws().WSAGetLastError()));
    }
}

void TCustomWSocket::CancelDnsLookup() {
    if (!lookupHandle_) return;
    const int result = Ws().WSACancelAsyncRequest(lookupHandle_);
    lookupHandle_ = nullptr;
    if (result != 0) return SocketFailure("WSACancelAsyncRequest");
    if (!HasState(csDestroying)) TriggerDnsLookupDone(kWsaEIntr);
}

std::string TCustomWSocket::GetPeerName() {
    if (state_ != wsConnected) return "error";
    sockaddr_in peer{};
    int len = sizeof peer;
    if (Ws().getpeername(socketHandle_, reinterpret_cast<sockaddr*>(&peer), &len) != 0) {
        SocketFailure("GetPeerName");
        return "error";
    }
    return DottedText(peer.sin_addr.s_addr);
}

std::string TCustomWSocket::GetPeerPort() {
    if (state_ != wsConnected) return "error";
    sockaddr_in peer{};
    int len = sizeof peer;
    if (Ws().getpeername(socketHandle_, reinterpret_cast<sockaddr*>(&peer), &len) != 0) {
        SocketFailure("GetPeerPort");
        return "error";
    }
    return std::to_string(Ws().ntohs(peer.sin_port));
}

int TCustomWSocket::GetPeerSockAddr(sockaddr* name, int* nameLen) {
    if (state_ != wsConnected) return -1;
    return Ws().getpeername(socketHandle_, name, nameLen);
}

std::string TCustomWSocket::GetLocalBoundAddr() {
    if (state_ != wsBound && state_ != wsConnected && state_ != wsListening) return "error";
    sockaddr_in local{};
    int len = sizeof local;
    if (Ws().getsockname(socketHandle_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return "error";
    return DottedText(local.sin_addr.s_addr);
}

std::string TCustomWSocket::GetLocalBoundPort() {
    if (state_ != wsBound && state_ != wsConnected && state_ != wsListening) return "error";
    sockaddr_in local{};
    int len = sizeof local;
    if (Ws().getsockname(socketHandle_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return "error";
    return std::to_string(Ws().ntohs(local.sin_port));
}

int TCustomWSocket::GetSockName(sockaddr* name, int* nameLen) { return Ws().getsockname(socketHandle_, name, nameLen); }

// ---------------------------------------------------------------------------
// SOCKS client layer
// ---------------------------------------------------------------------------

namespace {

constexpr std::uint8_t kSocksVersion5 = 0x05;
constexpr std::uint8_t kSocksAuthVersion = 0x01;
// What one byte behind a length byte can carry.
constexpr std::size_t kSocksMaxCounted = 255;

}  // namespace

TCustomSocksWSocket::TCustomSocksWSocket(TComponent* owner) : TCustomWSocket(owner) {
    SocksUsercode.clear();
    SocksPassword.clear();
}

void TCustomSocksWSocket::ResetToDefaults() {
    TCustomWSocket::ResetToDefaults();
    socksState_ = 0;
    socksServer_.clear();
    socksPort_.clear();
    socksLevel_ = "5";
    socksLeftoverCount_ = 0;
    socksPortAssigned_ = false;
    socksServerAssigned_ = false;
}

void TCustomSocksWSocket::SetSocksLevel(const std::string& value) {
    if (State() != wsClosed) return ReportError("Can't change socks level if not closed");
    if (value != "4" && value != "5" && value != "4A" && value != "4a")
        return ReportError("Invalid socks level. Must be 4, 4A or 5.");
    socksLevel_ = NetLibrary::UpperCase(value);
}

void TCustomSocksWSocket::SetSocksPort(const std::string& value) {
    if (State() != wsClosed) return ReportError("Can't change socks port if not closed");
    socksPort_ = NetLibrary::Trim(value);
    socksPortAssigned_ = !socksPort_.empty();
}

void TCustomSocksWSocket::SetSocksServer(const std::string& value) {
    if (State() != wsClosed) return ReportError("Can't change socks server if not closed");
    socksServer_ = NetLibrary::Trim(value);
    socksServerAssigned_ = !socksServer_.empty();
}

void TCustomSocksWSocket::Listen() {
    if (socksServerAssigned_) return ReportError("Listening is not supported thru socks server");
    TCustomWSocket::Listen();
}

void TCustomSocksWSocket::Connect() {
    // A socket in use is refused by the base; the handshake state of its
    // connection stays as it is.
    if (!socksServerAssigned_ || (SocketHandle() != INVALID_SOCKET && State() != wsClosed))
        return TCustomWSocket::Connect();
    const std::string proto = NetLibrary::LowerCase(protoText_);
    if (proto != "tcp" && NetLibrary::Trim(proto) != "6")
        return ReportError("TCP is the only protocol supported thru socks server");
    // Each of these goes out behind a one-byte length.
    if (socksLevel_ == "5") {
        if (addrText_.size() > kSocksMaxCounted)
            return ReportError("Socks 5 destination host name is longer than 255 bytes");
        if (SocksAuthentication == socksAuthenticateUsercode) {
            if (SocksUsercode.size() > kSocksMaxCounted)
                return ReportError("Socks 5 usercode is longer than 255 bytes");
            if (SocksPassword.size() > kSocksMaxCounted)
                return ReportError("Socks 5 password is longer than 255 bytes");
        }
    }
    try {
        if (!portResolved_) {
            sockAddr_.sin_port = Ws().htons(Ws().ResolvePort(socksPort_, protoText_));
            portResolved_ = true;
        }
        if (!addrResolved_) {
            sockAddr_.sin_addr.s_addr = Ws().ResolveHost(socksServer_);
            addrResolved_ = true;
        }
        portNumber_ = Ws().ResolvePort(portText_, protoText_);
    } catch (Exception& error) {
        return ReportError("Connect: " + UTF8Encode(error.Message()));
    }
    socksState_ = 1;
    socksReplyCount_ = 0;
    socksLeftoverCount_ = 0;
    TCustomWSocket::Connect();
}

void TCustomSocksWSocket::TriggerSocksConnected(std::uint16_t errCode) {
    if (OnSocksConnected) OnSocksConnected(this, errCode);
}

void TCustomSocksWSocket::TriggerSocksError(int error, const std::string& msg) {
    if (OnSocksError) OnSocksError(this, error, msg);
}

void TCustomSocksWSocket::TriggerSocksAuthState(TSocksAuthState authState) {
    if (OnSocksAuthState) OnSocksAuthState(this, authState);
}

void TCustomSocksWSocket::TriggerConnectStep(std::uint16_t errCode) {
    if (socksState_ != 1) return TCustomWSocket::TriggerConnectStep(errCode);
    TriggerSocksConnected(errCode);
    if (errCode != 0) return TCustomWSocket::TriggerConnectStep(errCode);
    if (!socksLevel_.empty() && socksLevel_[0] == '4') return SendSocksConnectRequest();
    socksAuthMethod_ = SocksAuthentication == socksAuthenticateUsercode ? 2 : 0;
    const std::uint8_t greeting[3] = {kSocksVersion5, 0x01, socksAuthMethod_};
    try {
        Send(greeting, sizeof greeting);
    } catch (...) {
    }
}

void TCustomSocksWSocket::SendSocksCredentials() {
    socksState_ = 2;
    TriggerSocksAuthState(socksAuthStart);
    // Connect refused values that would not fit their length byte.
    const std::string request = netsocks::Socks5Credentials(SocksUsercode, SocksPassword);
    try {
        Send(request.data(), static_cast<int>(request.size()));
    } catch (...) {
    }
}

void TCustomSocksWSocket::SendSocksConnectRequest() {
    socksState_ = 3;
    std::string request;
    if (!socksLevel_.empty() && socksLevel_[0] == '4') {
        if (socksLevel_ == "4A") {
            request = netsocks::Socks4Request(portNumber_, 0, SocksUsercode, addrText_);
        } else {
            try {
                request = netsocks::Socks4Request(portNumber_, Ws().ResolveHost(addrText_), SocksUsercode, "");
            } catch (ESocketException& error) {
                // The text names the exception's class, as the proxy's users
                // read it in their logs.
                TriggerSocksError(20017, "ESocketException " + UTF8Encode(error.Message()));
                FinishClose(true, 20017);
                return;
            }
        }
    } else {
        // The destination always goes as a domain name, a dotted address too;
        // Connect refused a name too long for its length byte.
        request = netsocks::Socks5Request(addrText_, portNumber_);
    }
    try {
        Send(request.data(), static_cast<int>(request.size()));
    } catch (...) {
    }
}

void TCustomSocksWSocket::FailSocks(int error, const std::string& msg) {
    TriggerSocksError(error, msg);
    socksState_ = 0;
    TriggerConnectStep(static_cast<std::uint16_t>(error));
    FinishClose(true, error);
}

bool TCustomSocksWSocket::ReadSocksReply(int max) {
    // Never more than the buffer has room for, and never a read of 0 bytes:
    // the caller asks only while its answer is incomplete, and the buffer
    // holds the longest answer.
    const int room = SocksReplyBufferSize - socksReplyCount_;
    const int size = std::min(max, room);
    if (size <= 0) return false;
    const int got = TCustomWSocket::RecvRaw(socksReplyBuffer_ + socksReplyCount_, size);
    if (got < 0) return false;
    socksReplyCount_ += got;
    return true;
}

bool TCustomSocksWSocket::TriggerDataAvailable(std::uint16_t errCode) {
    if (socksState_ == 0) return TCustomWSocket::TriggerDataAvailable(errCode);
    if (errCode != 0) {
        FailSocks(errCode, "data receive error");
        return false;
    }
    const std::uint8_t* reply = socksReplyBuffer_;
    switch (socksState_) {
        case 1: {
            if (!ReadSocksReply(SocksReplyBufferSize)) return true;
            if (!socksLevel_.empty() && socksLevel_[0] == '4') {
                FailSocks(20001, "TWSocket logic error");
                return true;
            }
            if (socksReplyCount_ < 2) return true;
            socksReplyCount_ = 0;
            if (reply[0] != kSocksVersion5) {
                FailSocks(20002, "socks version error");
            } else if (reply[1] == 0x00) {
                if (socksAuthMethod_ != 0) TriggerSocksAuthState(socksAuthNotRequired);
                SendSocksConnectRequest();
            } else if (reply[1] == 0x02) {
                SendSocksCredentials();
            } else {
                FailSocks(20003, "authentification method not acceptable");
            }
            return true;
        }
        case 2: {
            if (!ReadSocksReply(SocksReplyBufferSize)) return true;
            if (socksReplyCount_ >= 1 && reply[0] != kSocksAuthVersion) {
                FailSocks(20002, "socks version error");
            } else if (socksReplyCount_ == 2) {
                if (reply[1] != 0) {
                    FailSocks(20015, "socks authentication failed");
                } else {
                    socksReplyCount_ = 0;
                    TriggerSocksAuthState(socksAuthSuccess);
                    SendSocksConnectRequest();
                }
            } else if (socksReplyCount_ > 2) {
                FailSocks(20001, "too much data availaible");
            }
            return true;
        }
        case 3:
            break;
        default:
            FailSocks(20013, "internal error");
            return false;
    }

    // The connect answer. SOCKS 4 reads exactly its 8 bytes; SOCKS 5 reads
    // what there is, and the bytes behind the answer are the application's.
    const bool socks4 = !socksLevel_.empty() && socksLevel_[0] == '4';
    if (!ReadSocksReply(socks4 ? netsocks::Socks4AnswerLength - socksReplyCount_ : SocksReplyBufferSize))
        return true;
    const int count = socksReplyCount_;
    const netsocks::TAnswer answer =
        socks4 ? netsocks::ReadSocks4Answer(reply, count) : netsocks::ReadSocks5Answer(reply, count);
    if (answer.status == netsocks::TAnswerStatus::Incomplete) return true;
    socksReplyCount_ = 0;
    if (answer.status == netsocks::TAnswerStatus::Failed) {
        FailSocks(answer.error, answer.text);
        return true;
    }
    if (!socks4) {
        socksBoundAddr_ = answer.boundAddr;
        socksBoundPort_ = std::to_string(answer.boundPort);
        // The bytes behind the answer are read before the socket. A close
        // from OnSessionConnected resets them with the rest.
        socksLeftoverCount_ = count - answer.length;
        socksLeftoverOffset_ = answer.length;
    }
    socksState_ = 0;
    TriggerConnectStep(0);
    if (SocketHandle() == INVALID_SOCKET) return true;
    // The receive loop goes on while the system reports bytes, which these
    // are not: they are offered until a pass takes none.
    bool handled = TriggerDataAvailable(0);
    while (handled && socksLeftoverCount_ > 0 && SocketHandle() != INVALID_SOCKET) {
        const int before = socksLeftoverCount_;
        handled = TriggerDataAvailable(0);
        if (socksLeftoverCount_ == before) break;
    }
    return handled;
}

void TCustomSocksWSocket::TriggerSessionClosed(std::uint16_t errCode) {
    if (socksState_ == 2) TriggerSocksAuthState(socksAuthFailure);
    TCustomWSocket::TriggerSessionClosed(errCode);
}

int TCustomSocksWSocket::PendingReceiveCount() {
    if (socksLeftoverCount_ > 0) return socksLeftoverCount_;
    return TCustomWSocket::PendingReceiveCount();
}

int TCustomSocksWSocket::RecvRaw(void* buffer, int size) {
    if (socksLeftoverCount_ <= 0) return TCustomWSocket::RecvRaw(buffer, size);
    const int n = std::max(0, std::min(size, socksLeftoverCount_));
    std::memcpy(buffer, socksReplyBuffer_ + socksLeftoverOffset_, static_cast<std::size_t>(n));
    socksLeftoverOffset_ += n;
    socksLeftoverCount_ -= n;
    return n;
}

// ---------------------------------------------------------------------------
// Line mode
// ---------------------------------------------------------------------------

TCustomLineWSocket::TCustomLineWSocket(TComponent* owner) : TCustomSocksWSocket(owner) {
    LineEnd = "\r\n";
    lineMode_ = false;
    LineLimit = 65536;
}

TCustomLineWSocket::~TCustomLineWSocket() { FreeLineBuffer(); }

void TCustomLineWSocket::GrowLineBuffer(std::size_t size) {
    if (lineBuffer_.size() < size) lineBuffer_.resize(size);
}

void TCustomLineWSocket::FreeLineBuffer() {
    std::vector<std::uint8_t>().swap(lineBuffer_);
    lineBufferCount_ = 0;
    lineLength_ = 0;
}

void TCustomLineWSocket::TakeHeld(int count) {
    count = std::clamp(count, 0, lineBufferCount_);
    if (count == 0) return;
    std::memmove(lineBuffer_.data(), lineBuffer_.data() + count, static_cast<std::size_t>(lineBufferCount_ - count));
    lineBufferCount_ -= count;
    lineBuffer_[static_cast<std::size_t>(lineBufferCount_)] = 0;
    lineLength_ = std::max(0, lineLength_ - count);
}

void TCustomLineWSocket::SetLineMode(bool value) {
    if (value == lineMode_) return;
    lineMode_ = value;
    if (lineBufferCount_ > 0 || lineLength_ > 0)
        NetLibrary::PostMessageA(GetHandle(), MsgTriggerDataAvailable(), 0, 0);
}

void TCustomLineWSocket::TriggerLineLimitExceeded(int count, bool& clearData) {
    if (OnLineLimitExceeded) OnLineLimitExceeded(this, count, clearData);
}

int TCustomLineWSocket::SendLine(const std::string& s) {
    if (s.empty()) return 0;
    QueueText(s);
    SendText(LineEnd);
    return static_cast<int>(s.size() + LineEnd.size());
}

void TCustomLineWSocket::HandleMessage(TMessage& msg) {
    if (msg.Msg != 0 && msg.Msg == MsgTriggerDataAvailable()) {
        try {
            DeliverBufferedData();
        } catch (Exception& error) {
            HandleEventException(error);
        }
        return;
    }
    TCustomSocksWSocket::HandleMessage(msg);
}

int TCustomLineWSocket::PendingReceiveCount() {
    if (lineMode_) return lineLength_;
    return TCustomSocksWSocket::PendingReceiveCount();
}

// The held data stays packed at the front of the buffer: a read takes bytes
// off the front, so what the application has not read (the rest of the line,
// then the bytes behind it) always follows in order.
int TCustomLineWSocket::RecvRaw(void* buffer, int size) {
    int available = 0;
    if (lineMode_ && lineLength_ > 0)
        available = lineLength_;
    else if (!lineMode_ && lineBufferCount_ > 0)
        available = lineBufferCount_;
    else
        return TCustomSocksWSocket::RecvRaw(buffer, size);
    const int n = std::clamp(size, 0, available);
    if (n > 0) std::memcpy(buffer, lineBuffer_.data(), static_cast<std::size_t>(n));
    TakeHeld(n);
    return n;
}

bool TCustomLineWSocket::TriggerDataAvailable(std::uint16_t errCode) {
    if (!lineMode_ || LineEnd.empty() || SocksState() != 0) return SocksTriggerDataAvailable(errCode);

    int pending = TCustomSocksWSocket::PendingReceiveCount();
    if (pending < 0) return true;
    if (pending == 0) pending = 255;
    GrowLineBuffer(static_cast<std::size_t>(lineBufferCount_) + static_cast<std::size_t>(pending) + 1);
    int got = TCustomSocksWSocket::RecvRaw(lineBuffer_.data() + lineBufferCount_, pending);
    if (got <= 0) {
        if (lineBufferCount_ == 0) return true;
        got = 0;
    }
    if (got > 0) {
        if (LineEdit)
            EditLine(got);
        else if (LineEcho)
            Send(lineBuffer_.data() + lineBufferCount_, got);
        // A send that failed may have closed the socket and freed the buffer.
        if (lineBuffer_.empty()) return true;
    }
    int searchFrom = std::max(0, lineBufferCount_ - static_cast<int>(LineEnd.size()));
    lineBufferCount_ += got;
    lineBuffer_[static_cast<std::size_t>(lineBufferCount_)] = 0;

    while (lineMode_) {
        // A handler may have changed the marker; without one the held bytes
        // wait for line mode to be set again.
        const int markerLength = static_cast<int>(LineEnd.size());
        if (markerLength == 0) return true;
        // The first marker at or after searchFrom.
        int found = -1;
        const std::uint8_t* held = lineBuffer_.data();
        for (int i = searchFrom; i + markerLength <= lineBufferCount_; ++i) {
            if (std::memcmp(held + i, LineEnd.data(), static_cast<std::size_t>(markerLength)) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            if (LineLimit > 0 && lineBufferCount_ > LineLimit) {
                lineClearData_ = true;
                TriggerLineLimitExceeded(lineBufferCount_, lineClearData_);
                if (lineClearData_) {
                    lineLength_ = 0;
                    lineBufferCount_ = 0;
                    if (!lineBuffer_.empty()) lineBuffer_[0] = 0;
                    lineClearData_ = false;
                }
            }
            return true;
        }
        lineLength_ = found + markerLength;
        lineFoundThisPass_ = true;
        // The handler's reads take the line off the front. A pass that takes
        // nothing (or no handler at all) drops the rest of the line, so the
        // search goes on behind it instead of finding the same marker again.
        while (lineMode_ && lineLength_ > 0) {
            const int before = lineLength_;
            const bool handled = SocksTriggerDataAvailable(0);
            if (!handled || (lineMode_ && lineLength_ == before)) TakeHeld(lineLength_);
        }
        // A handler that left line mode in the middle of the line: its
        // unread rest is now the front of the held data.
        lineLength_ = 0;
        searchFrom = 0;
        while (!lineMode_ && lineBufferCount_ > 0) {
            const int before = lineBufferCount_;
            SocksTriggerDataAvailable(0);
            if (lineBufferCount_ == before) break;
        }
    }
    return true;
}

void TCustomLineWSocket::EditLine(int& len) {
    const int start = lineBufferCount_;
    // The echo may close the socket (and free the buffer): the new bytes are
    // read from a copy.
    const std::vector<std::uint8_t> received(lineBuffer_.begin() + start, lineBuffer_.begin() + start + len);
    int out = start;
    int low = start;
    // The edited line, made at the first backspace or tab; until then the
    // bytes stay where they were received.
    std::vector<std::uint8_t> copy;
    bool copying = false;
    const auto put = [&](std::uint8_t value) {
        if (copying) {
            if (static_cast<std::size_t>(out) >= copy.size()) copy.resize(copy.size() + 256);
            copy[static_cast<std::size_t>(out)] = value;
        }
        ++out;
    };
    for (const std::uint8_t value : received) {
        if ((value == 0x08 || value == 0x09) && !copying) {
            copying = true;
            copy.assign(lineBuffer_.begin(), lineBuffer_.begin() + out);
            copy.resize(static_cast<std::size_t>((start + len + 256) / 256 * 256));
        }
        if (value == 0x08) {
            if (LineEcho && out > 0) SendText("\b \b");
            if (out > 0) {
                --out;
                low = std::min(low, out);
            }
        } else if (value == 0x09) {
            // A tab moves to the next multiple of 8, by one blank at least.
            do {
                if (LineEcho) SendChar(' ');
                put(' ');
            } while (out % 8 != 0);
        } else {
            if (LineEcho) SendChar(value);
            put(value);
        }
    }
    if (lineBuffer_.empty()) {
        len = 0;
        return;
    }
    if (!copying) return;
    GrowLineBuffer(static_cast<std::size_t>(out) + 1);
    std::memcpy(lineBuffer_.data(), copy.data(), static_cast<std::size_t>(out));
    lineBuffer_[static_cast<std::size_t>(out)] = 0;
    lineBufferCount_ = low;
    len = out - low;
}

void TCustomLineWSocket::DeliverBufferedData() {
    int passes = 0;
    while (lineBufferCount_ > 0) {
        ++passes;
        lineFoundThisPass_ = false;
        const int before = lineBufferCount_;
        TriggerDataAvailable(0);
        if (lineBufferCount_ == 0) break;
        if (lineMode_ && passes > 3 && !lineFoundThisPass_) break;
        // Outside line mode a pass whose handler took nothing ends it; the
        // bytes stay held for a later read.
        if (!lineMode_ && lineBufferCount_ == before) break;
    }
}

void TCustomLineWSocket::TriggerSessionClosed(std::uint16_t errCode) {
    if (!lineBuffer_.empty()) {
        if (lineMode_ && lineBufferCount_ > 0 && !lineClearData_) {
            lineLength_ = lineBufferCount_;
            while (lineMode_ && lineLength_ > 0) {
                const int before = lineLength_;
                const bool handled = SocksTriggerDataAvailable(0);
                if (!handled) lineLength_ = 0;
                if (lineLength_ == before) break;
            }
        }
        FreeLineBuffer();
    }
    TCustomSocksWSocket::TriggerSessionClosed(errCode);
}

// ---------------------------------------------------------------------------
// Blocking waits
// ---------------------------------------------------------------------------

int TCustomSyncWSocket::WaitUntilSet(bool& flag) {
    waitDeadline_ = NetLibrary::GetTickCount() + WaitTimeout;
    while (!flag) {
        // The tick count wraps after 49 days; the difference does not.
        const bool timedOut =
            WaitTimeout > 0 && static_cast<std::int32_t>(NetLibrary::GetTickCount() - waitDeadline_) > 0;
        if (timedOut || NetLibrary::Application()->Terminated() || Terminated()) return 12001;
        PumpMessages();
        NetLibrary::Sleep(0);
    }
    return 0;
}

int TCustomSyncWSocket::RunThenWait(bool& flag, const std::function<void()>& proc) {
    flag = false;
    if (proc) proc();
    return WaitUntilSet(flag);
}
