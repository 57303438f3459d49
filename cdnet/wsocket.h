// The socket unit WSocket: the classes of unit NetWSocket (cdnet/netwsocket.h)
// a second time, TCustomWSocket, TCustomSocksWSocket, TCustomLineWSocket,
// TCustomSyncWSocket and TWSocket with their enumerations and event types of
// the same names and values, over a Winsock loader of its own. The CD-database
// client's line connection is a WSocket::TWSocket.
//
// What differs from NetWSocket: its own ESocketException (a handler for one
// unit's does not catch the other's), and its own loader state (count of live
// sockets, requested version, libraries, WSADATA, entry table and lock), which
// has no gethostname and so no LocalHostName. Each unit starts and cleans up
// Winsock on its own; the system keeps it up until both have cleaned up. The
// hidden windows and the send queue class are the same for both units.
#pragma once

#include "cdnet/netlogger.h"
#include "cdnet/netsocks.h"
#include "cdnet/netwndcontrol.h"
#include "cdnet/netwsockbufhandler.h"
#include "cdnet/netwsocketbinding.h"
#include "platform/rtl/stringlist.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WSocket {

// The error of this unit's sockets, Winsock calls and name resolution.
class ESocketException : public ENetException {
public:
    using ENetException::ENetException;
};

// This unit's loader state: 33 entry points (gethostname is not among them).
class TWSocketWinsock final : public TWinsockBinding {
public:
    TWSocketWinsock() = default;

protected:
    [[noreturn]] void RaiseSocketError(const std::string& message) const override;
};

// The unit's one loader, made at its first use and kept to the end of the
// process.
TWSocketWinsock& WSocketWinsock();

inline TWinsockBinding& UnitWinsock() { return WSocketWinsock(); }

#include "cdnet/wsocketunit.inl"

}  // namespace WSocket
