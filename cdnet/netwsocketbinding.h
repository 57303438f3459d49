// The socket unit's binding of Windows Sockets: "wsock32.dll" (and, for
// WSAIoctl alone, "ws2_32.dll") loaded at run time on first use, each entry
// point resolved by name on its first call, Winsock started with the
// requested version and cleaned up and unloaded when the last socket has
// gone; and the unit's functions that turn host, port and protocol texts
// into numbers and error codes into texts.
//
// The loader state is an object: each socket unit has its own set (its own
// count of live sockets, requested version, libraries, WSADATA, entry table
// and lock) and its own exception class, on one implementation. This file
// declares the implementation and the set of unit NetWSocket (its
// ESocketException, NetWSocketWinsock and the unit's functions over it);
// cdnet/wsocket.h declares the set of unit WSocket.
//
// Threads: the loader state and the entry table are guarded by the set's
// lock; loading, resolving an entry point and unloading run under it.
#pragma once

#include "cdnet/netexception.h"
#include "cdnet/netwsocketnames.h"
#include "platform/rtl/threads.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// The entry points of the binding, one cell each.
enum TWinsockEntry {
    weWSAStartup, weWSACleanup, weWSASetLastError, weWSAGetLastError, weWSACancelAsyncRequest,
    weWSAAsyncGetHostByName, weWSAAsyncGetHostByAddr, weWSAAsyncSelect, weGetServByName, weGetProtoByName,
    weGetHostByName, weGetHostByAddr, weGetHostName, weSocket, weShutdown, weSetSockOpt, weGetSockOpt,
    weSendTo, weSend, weNtohs, weListen, weIoctlSocket, weWSAIoctl, weInetNtoa, weInetAddr, weHtons,
    weGetSockName, weGetPeerName, weConnect, weCloseSocket, weBind, weAccept, weRecv, weRecvFrom,
    weEntryCount
};

// The system's text of an error code followed by " (#<code>)".
std::string SystemErrorWithCode(std::uint32_t errorCode);
// WinsockErrorText of the code followed by " (#<code>)".
std::string WinsockErrorWithCode(int errorCode);

// One set of loader state with the thin calls and the name resolution over
// it. A unit derives its set from it and names the exception it raises.
class TWinsockBinding {
public:
    virtual ~TWinsockBinding() = default;
    TWinsockBinding(const TWinsockBinding&) = delete;
    TWinsockBinding& operator=(const TWinsockBinding&) = delete;

    // Loader -----------------------------------------------------------------

    // The entry point name of "wsock32.dll", loading the library and starting
    // Winsock first when needed; an empty name only loads (nullptr). Raises
    // "Unable to load wsock32.dll - ...", "Winsock startup error wsock32.dll -
    // ..." (the library is then released again, so the next use tries anew)
    // or "Procedure <name> not found in wsock32.dll - ...".
    FARPROC LoadWinsockEntry(const std::string& name);
    // The same for "ws2_32.dll", after making sure "wsock32.dll" is loaded
    // and started.
    FARPROC LoadWinsock2Entry(const std::string& name);
    // With no live socket: cleans Winsock up, unloads both libraries and
    // empties every cell. Nothing while a socket (or a use) is counted.
    void UnloadWinsock();
    // Count a use made without a socket (or a socket) in and out.
    void WinsockUseBegin();
    void WinsockUseEnd();
    int LiveSocketCount() const { return liveSocketCount_; }

    // The version WSAStartup is asked for: low byte 1, high byte 1.
    std::uint8_t ReqVerLow() const { return reqVerLow_; }
    std::uint8_t ReqVerHigh() const { return reqVerHigh_; }
    void SetReqVerLow(std::uint8_t value) { reqVerLow_ = value; }
    void SetReqVerHigh(std::uint8_t value) { reqVerHigh_ = value; }

    // The loaded libraries (nullptr when not loaded) and what WSAStartup
    // reported.
    HMODULE Wsock32Module() const { return wsock32_; }
    HMODULE Ws2Module() const { return ws2_; }
    const WSADATA& WSAData() const { return wsaData_; }
    // Whether the cell of entry holds its entry point.
    bool EntryLoaded(TWinsockEntry entry) const { return cells_[entry].load() != nullptr; }

    // Thin calls: each fills its cell on first use and calls through it ----

    int WSAStartup(WORD versionRequired, WSADATA* data);
    int WSACleanup();
    void WSASetLastError(int error);
    int WSAGetLastError();
    int WSACancelAsyncRequest(HANDLE asyncTaskHandle);
    HANDLE WSAAsyncGetHostByName(HWND window, u_int msg, const char* name, char* buf, int bufLen);
    HANDLE WSAAsyncGetHostByAddr(HWND window, u_int msg, const char* addr, int len, int type, char* buf,
                                 int bufLen);
    int WSAAsyncSelect(SOCKET s, HWND window, u_int msg, long event);
    servent* getservbyname(const char* name, const char* proto);
    protoent* getprotobyname(const char* name);
    hostent* gethostbyname(const char* name);
    hostent* gethostbyaddr(const char* addr, int len, int type);
    SOCKET socket(int af, int type, int protocol);
    int shutdown(SOCKET s, int how);
    // Every kind of option value (integer, Boolean, linger, address, text)
    // goes through this one cell as bytes.
    int setsockopt(SOCKET s, int level, int optName, const char* optVal, int optLen);
    int getsockopt(SOCKET s, int level, int optName, char* optVal, int* optLen);
    int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int toLen);
    int send(SOCKET s, const char* buf, int len, int flags);
    u_short ntohs(u_short netShort);
    int listen(SOCKET s, int backlog);
    int ioctlsocket(SOCKET s, long cmd, u_long* argp);
    // WSAIoctl of "ws2_32.dll"; overlapped and completionRoutine are the
    // WSAOVERLAPPED and completion routine pointers (nullptr here).
    int WSAIoctl(SOCKET s, DWORD ioControlCode, void* inBuffer, DWORD inBufferLen, void* outBuffer,
                 DWORD outBufferLen, DWORD* bytesReturned, void* overlapped, void* completionRoutine);
    char* inet_ntoa(in_addr in);
    unsigned long inet_addr(const char* cp);
    u_short htons(u_short hostShort);
    int getsockname(SOCKET s, sockaddr* name, int* nameLen);
    int getpeername(SOCKET s, sockaddr* name, int* nameLen);
    int connect(SOCKET s, const sockaddr* name, int nameLen);
    int closesocket(SOCKET s);
    int bind(SOCKET s, const sockaddr* addr, int nameLen);
    SOCKET accept(SOCKET s, sockaddr* addr, int* addrLen);
    int recv(SOCKET s, char* buf, int len, int flags);
    int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromLen);

    // Name resolution ----------------------------------------------------

    // The IPv4 address of host in network order: a dotted address (blanks
    // around it allowed) through inet_addr, any other name through the
    // blocking gethostbyname. Raises "Winsock Resolve Host: '<host>' Invalid
    // Hostname." for an empty text, "... Invalid IP address." for a dotted
    // address inet_addr refuses (255.255.255.255 itself is the broadcast
    // address), "Winsock Resolve Host: Cannot convert host address '<host>' -
    // <error>" when the name service has no address.
    std::uint32_t ResolveHost(const std::string& host);
    // The port in host order: a decimal number (at most 65535) or a service
    // name looked up for proto. Raises "Winsock Resolve Port: Invalid Port."
    // for an empty text or a number above 65535, "Winsock Resolve Port:
    // Invalid Proto." for an empty proto, "Winsock Resolve Port: Cannot
    // convert port '<port>' - <error>" for an unknown service.
    std::uint16_t ResolvePort(const std::string& port, const std::string& proto);
    // The protocol number: a decimal number, "tcp" 6, "udp" 17, "raw" 255
    // (blanks around and case ignored), or a name looked up in the protocol
    // file. Raises "Winsock Resolve Proto: Invalid Protocol." for an empty
    // text, "Winsock Resolve Proto: Cannot convert protocol '<proto>' -
    // <error>" for an unknown name.
    int ResolveProto(const std::string& proto);

protected:
    TWinsockBinding() = default;
    // Raises the unit's ESocketException with message.
    [[noreturn]] virtual void RaiseSocketError(const std::string& message) const = 0;
    // gethostname, offered by the units that have it.
    int gethostname(char* name, int nameLen);

private:
    FARPROC Cell(TWinsockEntry entry);
    template <class F>
    F Entry(TWinsockEntry entry);
    // Loads and starts "wsock32.dll" when it is not loaded. Under the lock.
    void EnsureWsock32();
    FARPROC Resolve(HMODULE module, const std::string& name, const char* library);

    int liveSocketCount_ = 0;
    std::uint8_t reqVerLow_ = 1;
    std::uint8_t reqVerHigh_ = 1;
    HMODULE wsock32_ = nullptr;
    HMODULE ws2_ = nullptr;
    WSADATA wsaData_{};
    std::array<std::atomic<FARPROC>, weEntryCount> cells_{};
    mutable TCriticalSection lock_;
};

// ---------------------------------------------------------------------------
// This unit's set
// ---------------------------------------------------------------------------

namespace NetWSocket {

// The error of this socket unit's Winsock calls and name resolution.
class ESocketException : public ENetException {
public:
    using ENetException::ENetException;
};

// This unit's loader state; it offers gethostname and LocalHostName.
class TNetWSocketWinsock final : public TWinsockBinding {
public:
    TNetWSocketWinsock() = default;
    using TWinsockBinding::gethostname;
    // The local machine's host name; "Winsock Get Host Name failed" when
    // gethostname fails.
    std::string LocalHostName();

protected:
    [[noreturn]] void RaiseSocketError(const std::string& message) const override;
};

// The unit's one set, made at its first use and kept to the end of the
// process.
TNetWSocketWinsock& NetWSocketWinsock();

// The unit's functions over its set.
FARPROC LoadWinsockEntry(const std::string& name);
FARPROC LoadWinsock2Entry(const std::string& name);
void UnloadWinsock();
void WinsockUseBegin();
void WinsockUseEnd();
std::uint32_t ResolveHost(const std::string& host);
std::uint16_t ResolvePort(const std::string& port, const std::string& proto);
int ResolveProto(const std::string& proto);
std::string LocalHostName();

}  // namespace NetWSocket
