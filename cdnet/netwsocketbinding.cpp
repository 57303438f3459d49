/*
 * Calls Windows Sockets through addresses looked up at run time instead of linking to the
 * libraries. A thin call goes through Entry to Cell, which returns a cached address or, on a miss,
 * has the loader load and start wsock32.dll and look the name up. The name resolution functions
 * build on the thin calls. One lock guards loading, unloading and the count of users, and
 * UnloadWinsock releases the libraries only while that count is 0. Failures of loading and
 * resolving are raised through RaiseSocketError, while the thin calls hand back Winsock's own
 * result.
 */
#include "cdnet/netwsocketbinding.h"

#include "cdnet/netlibrary.h"
#include "platform/rtl/scopeguard.h"

#include <cstring>

namespace {

constexpr const char* kWsock32 = "wsock32.dll";
constexpr const char* kWs2 = "ws2_32.dll";

// The entry names, in the order of TWinsockEntry.
constexpr const char* kEntryNames[weEntryCount] = {
    "WSAStartup", "WSACleanup", "WSASetLastError", "WSAGetLastError", "WSACancelAsyncRequest",
    "WSAAsyncGetHostByName", "WSAAsyncGetHostByAddr", "WSAAsyncSelect", "getservbyname", "getprotobyname",
    "gethostbyname", "gethostbyaddr", "gethostname", "socket", "shutdown", "setsockopt", "getsockopt",
    "sendto", "send", "ntohs", "listen", "ioctlsocket", "WSAIoctl", "inet_ntoa", "inet_addr", "htons",
    "getsockname", "getpeername", "connect", "closesocket", "bind", "accept", "recv", "recvfrom"};

// An entry point as the function type F (through the generic function
// pointer type, which every function pointer converts to and from).
template <class F>
F AsFunction(FARPROC proc) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
}

using TWSAIoctlProc = int(WINAPI*)(SOCKET, DWORD, void*, DWORD, void*, DWORD, DWORD*, void*, void*);

}  // namespace

// Puts the number behind the system's text, so that code 126 ends in "(#126)".
std::string SystemErrorWithCode(std::uint32_t errorCode) {
    return NetLibrary::SysErrorMessage(errorCode) + " (#" + NetLibrary::IntToStr(errorCode) + ")";
}

// The same form for Winsock codes, with the text taken from WinsockErrorText instead of the
// system.
std::string WinsockErrorWithCode(int errorCode) {
    return WinsockErrorText(errorCode) + " (#" + NetLibrary::IntToStr(errorCode) + ")";
}

// ---------------------------------------------------------------------------
// Loader
// ---------------------------------------------------------------------------

FARPROC TWinsockBinding::Resolve(HMODULE module, const std::string& name, const char* library) {
    const FARPROC proc = NetLibrary::GetProcAddress(module, name.c_str());
    // RaiseSocketError must not return: callers use the address without testing it for null.
    if (!proc)
        RaiseSocketError("Procedure " + name + " not found in " + library + " - " +
                         SystemErrorWithCode(NetLibrary::GetLastError()));
    return proc;
}

// Loads and starts the library once; a non-null wsock32_ means both have succeeded. The callers
// hold lock_, since the handle is set before the startup is done.
void TWinsockBinding::EnsureWsock32() {
    if (wsock32_) return;
    wsock32_ = NetLibrary::LoadLibraryA(kWsock32);
    if (!wsock32_)
        RaiseSocketError(std::string("Unable to load ") + kWsock32 + " - " +
                         SystemErrorWithCode(NetLibrary::GetLastError()));
    // A library that did not start is released again, so that the next use
    // loads and starts it anew instead of working with Winsock not started.
    TScopeGuard release([&] {
        NetLibrary::FreeLibrary(wsock32_);
        wsock32_ = nullptr;
    });
    // Looked up directly and not through Cell, so that no address is cached from a library the
    // guard may still release.
    const auto startup = AsFunction<decltype(&::WSAStartup)>(Resolve(wsock32_, kEntryNames[weWSAStartup], kWsock32));
    // WSAStartup returns its error code itself; WSAGetLastError can't be relied on before a
    // successful start.
    const int result = startup(NetLibrary::MakeWord(reqVerLow_, reqVerHigh_), &wsaData_);
    if (result != 0)
        RaiseSocketError(std::string("Winsock startup error ") + kWsock32 + " - " +
                         SystemErrorWithCode(static_cast<std::uint32_t>(result)));
    // From here on the library stays loaded until UnloadWinsock.
    release.Dismiss();
}

// An empty name only makes sure that the library is loaded and started, and gives nullptr. The
// guard leaves the lock also when loading or the lookup raises.
FARPROC TWinsockBinding::LoadWinsockEntry(const std::string& name) {
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    EnsureWsock32();
    if (name.empty()) return nullptr;
    return Resolve(wsock32_, name, kWsock32);
}

FARPROC TWinsockBinding::LoadWinsock2Entry(const std::string& name) {
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    // wsock32.dll comes first because its startup is the one that starts Winsock for this loader;
    // ws2_32.dll is only loaded. It also means that ws2_ is never set without wsock32_, which
    // UnloadWinsock relies on when it tests wsock32_ alone.
    EnsureWsock32();
    if (!ws2_) {
        ws2_ = NetLibrary::LoadLibraryA(kWs2);
        if (!ws2_)
            RaiseSocketError(std::string("Unable to load ") + kWs2 + " - " +
                             SystemErrorWithCode(NetLibrary::GetLastError()));
    }
    if (name.empty()) return nullptr;
    // If the name isn't found, ws2_32.dll stays loaded and the next call uses the same handle.
    return Resolve(ws2_, name, kWs2);
}

void TWinsockBinding::UnloadWinsock() {
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    // Does nothing when no library is loaded or a use is still counted, so a caller has to try
    // again after the last WinsockUseEnd.
    if (!wsock32_ || liveSocketCount_ != 0) return;
    // Cleanup has to run while the library is still loaded. The plain lookup is used because a
    // missing entry should not raise here and stop the release.
    if (const FARPROC cleanup = NetLibrary::GetProcAddress(wsock32_, kEntryNames[weWSACleanup]))
        AsFunction<decltype(&::WSACleanup)>(cleanup)();
    if (ws2_) {
        NetLibrary::FreeLibrary(ws2_);
        ws2_ = nullptr;
    }
    NetLibrary::FreeLibrary(wsock32_);
    wsock32_ = nullptr;
    // The cached addresses point into the released libraries. With the cells empty, the next call
    // goes back to the loader, which loads and starts Winsock anew.
    for (auto& cell : cells_) cell.store(nullptr);
}

// Counts a user of Winsock without loading anything. Each call needs one WinsockUseEnd, or the
// count never returns to 0 and UnloadWinsock keeps the libraries.
void TWinsockBinding::WinsockUseBegin() {
    lock_.Enter();
    ++liveSocketCount_;
    lock_.Leave();
}

void TWinsockBinding::WinsockUseEnd() {
    lock_.Enter();
    --liveSocketCount_;
    lock_.Leave();
}

FARPROC TWinsockBinding::Cell(TWinsockEntry entry) {
    // The usual path takes no lock. Two threads that both find the cell empty look the name up one
    // after the other and store the same address.
    if (const FARPROC proc = cells_[entry].load()) return proc;
    // The load functions below enter lock_ again on the same thread, so it has to be a re-entrant
    // lock.
    lock_.Enter();
    const TScopeGuard unlock([&] { lock_.Leave(); });
    const std::string name = kEntryNames[entry];
    // WSAIoctl is the one entry taken from ws2_32.dll. A failed lookup raises before the store, so
    // the cell stays empty and the next call tries again.
    const FARPROC proc = entry == weWSAIoctl ? LoadWinsock2Entry(name) : LoadWinsockEntry(name);
    cells_[entry].store(proc);
    return proc;
}

// F must match the entry's real signature and calling convention, as the cast checks nothing; most
// calls below take it from the SDK's declaration with decltype. The address is fetched for each
// call and not kept, so calls work again after UnloadWinsock.
template <class F>
F TWinsockBinding::Entry(TWinsockEntry entry) {
    return AsFunction<F>(Cell(entry));
}

// ---------------------------------------------------------------------------
// Thin calls
// ---------------------------------------------------------------------------

int TWinsockBinding::WSAStartup(WORD versionRequired, WSADATA* data) {
    // Fetching the entry may already have started Winsock through EnsureWsock32. This is then a
    // further start, which Winsock counts and which needs a WSACleanup of its own.
    return Entry<decltype(&::WSAStartup)>(weWSAStartup)(versionRequired, data);
}
int TWinsockBinding::WSACleanup() { return Entry<decltype(&::WSACleanup)>(weWSACleanup)(); }
void TWinsockBinding::WSASetLastError(int error) {
    Entry<decltype(&::WSASetLastError)>(weWSASetLastError)(error);
}
// On a first use this loads or looks up before it reads the code, which can disturb the error
// wanted. Code that needs the error of another call binds this entry beforehand, as ResolveHost
// does.
int TWinsockBinding::WSAGetLastError() { return Entry<decltype(&::WSAGetLastError)>(weWSAGetLastError)(); }
int TWinsockBinding::WSACancelAsyncRequest(HANDLE asyncTaskHandle) {
    return Entry<decltype(&::WSACancelAsyncRequest)>(weWSACancelAsyncRequest)(asyncTaskHandle);
}
// Returns at once with a task handle, or 0 on failure. Winsock fills buf later and then posts msg
// to the window, so buf must stay valid until that message arrives or the request is cancelled.
HANDLE TWinsockBinding::WSAAsyncGetHostByName(HWND window, u_int msg, const char* name, char* buf, int bufLen) {
    return Entry<decltype(&::WSAAsyncGetHostByName)>(weWSAAsyncGetHostByName)(window, msg, name, buf, bufLen);
}
HANDLE TWinsockBinding::WSAAsyncGetHostByAddr(HWND window, u_int msg, const char* addr, int len, int type,
                                              char* buf, int bufLen) {
    return Entry<decltype(&::WSAAsyncGetHostByAddr)>(weWSAAsyncGetHostByAddr)(window, msg, addr, len, type, buf,
                                                                             bufLen);
}
int TWinsockBinding::WSAAsyncSelect(SOCKET s, HWND window, u_int msg, long event) {
    return Entry<decltype(&::WSAAsyncSelect)>(weWSAAsyncSelect)(s, window, msg, event);
}
// The result points to storage owned by Winsock that a later call on the same thread may
// overwrite, so copy what is needed first. The same holds for the other calls here that return
// servent, protoent or hostent pointers.
servent* TWinsockBinding::getservbyname(const char* name, const char* proto) {
    return Entry<decltype(&::getservbyname)>(weGetServByName)(name, proto);
}
protoent* TWinsockBinding::getprotobyname(const char* name) {
    return Entry<decltype(&::getprotobyname)>(weGetProtoByName)(name);
}
hostent* TWinsockBinding::gethostbyname(const char* name) {
    return Entry<decltype(&::gethostbyname)>(weGetHostByName)(name);
}
hostent* TWinsockBinding::gethostbyaddr(const char* addr, int len, int type) {
    return Entry<decltype(&::gethostbyaddr)>(weGetHostByAddr)(addr, len, type);
}
int TWinsockBinding::gethostname(char* name, int nameLen) {
    return Entry<decltype(&::gethostname)>(weGetHostName)(name, nameLen);
}
SOCKET TWinsockBinding::socket(int af, int type, int protocol) {
    return Entry<decltype(&::socket)>(weSocket)(af, type, protocol);
}
int TWinsockBinding::shutdown(SOCKET s, int how) { return Entry<decltype(&::shutdown)>(weShutdown)(s, how); }
int TWinsockBinding::setsockopt(SOCKET s, int level, int optName, const char* optVal, int optLen) {
    return Entry<decltype(&::setsockopt)>(weSetSockOpt)(s, level, optName, optVal, optLen);
}
int TWinsockBinding::getsockopt(SOCKET s, int level, int optName, char* optVal, int* optLen) {
    return Entry<decltype(&::getsockopt)>(weGetSockOpt)(s, level, optName, optVal, optLen);
}
int TWinsockBinding::sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int toLen) {
    return Entry<decltype(&::sendto)>(weSendTo)(s, buf, len, flags, to, toLen);
}
int TWinsockBinding::send(SOCKET s, const char* buf, int len, int flags) {
    return Entry<decltype(&::send)>(weSend)(s, buf, len, flags);
}
u_short TWinsockBinding::ntohs(u_short netShort) { return Entry<decltype(&::ntohs)>(weNtohs)(netShort); }
int TWinsockBinding::listen(SOCKET s, int backlog) { return Entry<decltype(&::listen)>(weListen)(s, backlog); }
int TWinsockBinding::ioctlsocket(SOCKET s, long cmd, u_long* argp) {
    return Entry<decltype(&::ioctlsocket)>(weIoctlSocket)(s, cmd, argp);
}
int TWinsockBinding::WSAIoctl(SOCKET s, DWORD ioControlCode, void* inBuffer, DWORD inBufferLen, void* outBuffer,
                              DWORD outBufferLen, DWORD* bytesReturned, void* overlapped, void* completionRoutine) {
    // The function type is the one spelled out above, and the first call also loads ws2_32.dll.
    return Entry<TWSAIoctlProc>(weWSAIoctl)(s, ioControlCode, inBuffer, inBufferLen, outBuffer, outBufferLen,
                                            bytesReturned, overlapped, completionRoutine);
}
// The text lies in a buffer of Winsock's that the thread's next Winsock call may overwrite; copy
// it at once.
char* TWinsockBinding::inet_ntoa(in_addr in) { return Entry<decltype(&::inet_ntoa)>(weInetNtoa)(in); }
unsigned long TWinsockBinding::inet_addr(const char* cp) { return Entry<decltype(&::inet_addr)>(weInetAddr)(cp); }
u_short TWinsockBinding::htons(u_short hostShort) { return Entry<decltype(&::htons)>(weHtons)(hostShort); }
int TWinsockBinding::getsockname(SOCKET s, sockaddr* name, int* nameLen) {
    return Entry<decltype(&::getsockname)>(weGetSockName)(s, name, nameLen);
}
int TWinsockBinding::getpeername(SOCKET s, sockaddr* name, int* nameLen) {
    return Entry<decltype(&::getpeername)>(weGetPeerName)(s, name, nameLen);
}
int TWinsockBinding::connect(SOCKET s, const sockaddr* name, int nameLen) {
    return Entry<decltype(&::connect)>(weConnect)(s, name, nameLen);
}
int TWinsockBinding::closesocket(SOCKET s) { return Entry<decltype(&::closesocket)>(weCloseSocket)(s); }
int TWinsockBinding::bind(SOCKET s, const sockaddr* addr, int nameLen) {
    return Entry<decltype(&::bind)>(weBind)(s, addr, nameLen);
}
SOCKET TWinsockBinding::accept(SOCKET s, sockaddr* addr, int* addrLen) {
    return Entry<decltype(&::accept)>(weAccept)(s, addr, addrLen);
}
int TWinsockBinding::recv(SOCKET s, char* buf, int len, int flags) {
    return Entry<decltype(&::recv)>(weRecv)(s, buf, len, flags);
}
int TWinsockBinding::recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromLen) {
    return Entry<decltype(&::recvfrom)>(weRecvFrom)(s, buf, len, flags, from, fromLen);
}

// ---------------------------------------------------------------------------
// Name resolution
// ---------------------------------------------------------------------------

std::uint32_t TWinsockBinding::ResolveHost(const std::string& host) {
    if (host.empty()) RaiseSocketError("Winsock Resolve Host: '" + host + "' Invalid Hostname.");
    if (IsDottedIP(host)) {
        // inet_addr refuses the blanks IsDottedIP allows around an address.
        const std::string address = NetLibrary::Trim(host);
        const unsigned long ip = inet_addr(address.c_str());
        if (ip == INADDR_NONE && address != "255.255.255.255")
            RaiseSocketError("Winsock Resolve Host: '" + host + "' Invalid IP address.");
        return static_cast<std::uint32_t>(ip);
    }
    Cell(weWSAGetLastError);  // bound before the call whose error it reads
    const hostent* entry = gethostbyname(host.c_str());
    // Only 4-byte addresses fit the result. Of several addresses the first is taken.
    if (!entry || entry->h_length != 4 || !entry->h_addr_list || !entry->h_addr_list[0])
        RaiseSocketError("Winsock Resolve Host: Cannot convert host address '" + host + "' - " +
                         WinsockErrorWithCode(WSAGetLastError()));
    std::uint32_t address;
    // Copied bytewise, since h_addr_list holds char pointers; this keeps the network byte order.
    std::memcpy(&address, entry->h_addr_list[0], sizeof address);
    return address;
}

std::uint16_t TWinsockBinding::ResolvePort(const std::string& port, const std::string& proto) {
    // Gives the port in host byte order, so the caller needs htons before putting it into a
    // sockaddr. The first character decides: a digit means a number, anything else a service name
    // looked up for proto.
    if (port.empty()) RaiseSocketError("Winsock Resolve Port: Invalid Port.");
    if (proto.empty()) RaiseSocketError("Winsock Resolve Port: Invalid Proto.");
    if (port[0] >= '0' && port[0] <= '9') {
        // A larger number would be cut to 16 bits and name another port.
        const unsigned number = ParseDecimal(port);
        // Without this test 65616 would come out as port 80.
        if (number > 65535) RaiseSocketError("Winsock Resolve Port: Invalid Port.");
        return static_cast<std::uint16_t>(number);
    }
    // Bound ahead for the same reason as in ResolveHost: loading after the failure could replace
    // the error code.
    Cell(weWSAGetLastError);
    const servent* service = getservbyname(port.c_str(), proto.c_str());
    if (!service)
        RaiseSocketError("Winsock Resolve Port: Cannot convert port '" + port + "' - " +
                         WinsockErrorWithCode(WSAGetLastError()));
    // s_port is in network byte order. For port 80 a little-endian machine reads 0x5000, and ntohs
    // makes it 0x0050.
    return ntohs(static_cast<u_short>(service->s_port));
}

int TWinsockBinding::ResolveProto(const std::string& proto) {
    if (proto.empty()) RaiseSocketError("Winsock Resolve Proto: Invalid Protocol.");
    // A number is taken as the protocol itself, so "6" and "tcp" give the same result.
    if (proto[0] >= '0' && proto[0] <= '9') return static_cast<int>(ParseDecimal(proto));
    const std::string name = NetLibrary::LowerCase(NetLibrary::Trim(proto));
    // These three names are answered without Winsock, so they need no loaded library. Case and
    // outer blanks don't matter: " TCP " gives 6.
    if (name == "tcp") return IPPROTO_TCP;
    if (name == "udp") return IPPROTO_UDP;
    if (name == "raw") return IPPROTO_RAW;
    Cell(weWSAGetLastError);
    const protoent* entry = getprotobyname(name.c_str());
    if (!entry)
        RaiseSocketError("Winsock Resolve Proto: Cannot convert protocol '" + proto + "' - " +
                         WinsockErrorWithCode(WSAGetLastError()));
    // Unlike a service's port, p_proto is already in host byte order.
    return entry->p_proto;
}

// ---------------------------------------------------------------------------
// This unit's set
// ---------------------------------------------------------------------------

namespace NetWSocket {

// Gives the loader's failures this unit's exception type. It must throw, because the code above
// goes on after each call as if the failure could not have happened.
void TNetWSocketWinsock::RaiseSocketError(const std::string& message) const { throw ESocketException(message); }

std::string TNetWSocketWinsock::LocalHostName() {
    char name[256] = {};
    // The use is counted during the call so that UnloadWinsock on another thread can't release the
    // library meanwhile. The guard ends it also when loading raises.
    WinsockUseBegin();
    int result;
    {
        const TScopeGuard end([&] { WinsockUseEnd(); });
        result = gethostname(name, sizeof name);
    }
    // Tested after the inner block, so the use has already ended when this raises.
    if (result < 0) RaiseSocketError("Winsock Get Host Name failed");
    // Ends the text even if the name filled the whole buffer.
    name[sizeof name - 1] = 0;
    return NetLibrary::StrPas(name);
}

TNetWSocketWinsock& NetWSocketWinsock() {
    // Made on first use, which C++ guarantees happens once even with several threads. It is never
    // deleted, so it still exists for code that runs while static objects are being destroyed.
    static TNetWSocketWinsock* binding = new TNetWSocketWinsock;
    return *binding;
}

// These functions all work on the one shared binding, so they have the same libraries, cached
// addresses and use count as the sockets that reach it through UnitWinsock.
FARPROC LoadWinsockEntry(const std::string& name) { return NetWSocketWinsock().LoadWinsockEntry(name); }
FARPROC LoadWinsock2Entry(const std::string& name) { return NetWSocketWinsock().LoadWinsock2Entry(name); }
void UnloadWinsock() { NetWSocketWinsock().UnloadWinsock(); }
void WinsockUseBegin() { NetWSocketWinsock().WinsockUseBegin(); }
void WinsockUseEnd() { NetWSocketWinsock().WinsockUseEnd(); }
std::uint32_t ResolveHost(const std::string& host) { return NetWSocketWinsock().ResolveHost(host); }
std::uint16_t ResolvePort(const std::string& port, const std::string& proto) {
    return NetWSocketWinsock().ResolvePort(port, proto);
}
int ResolveProto(const std::string& proto) { return NetWSocketWinsock().ResolveProto(proto); }
std::string LocalHostName() { return NetWSocketWinsock().LocalHostName(); }

}  // namespace NetWSocket
