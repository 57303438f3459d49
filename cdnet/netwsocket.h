// The socket unit NetWSocket: the event-driven IPv4 socket of the internet
// components and the classes over it, TCustomWSocket → TCustomSocksWSocket
// (SOCKS 4, 4A and 5) → TCustomLineWSocket (line mode) → TCustomSyncWSocket
// (blocking waits) → TWSocket, the component the HTTP and SMTP clients
// create.
//
// The socket never blocks the window thread for network input or output:
// Windows Sockets posts readiness to the component's hidden window, and the
// socket turns each message into events (OnSessionConnected, OnDataAvailable,
// OnDataSent, OnSessionClosed, ...). Data to send is queued in the send
// buffers and written as fast as the network takes it. Host names are looked
// up asynchronously; only a name given to Connect, Listen or a bind blocks.
//
// Errors: every failure goes through ReportError. With OnError assigned the
// event fires (the code is in LastError) and the failing operation returns;
// without it an ESocketException carries the text. Winsock failures read
// "<text of the code> (#<code> in <where>)".
//
// Threads: a socket lives on the thread that made it and its events run from
// that thread's message loop. The send queue's lock guards queueing, the send
// loop and the dropping of queued data.
//
// The classes are written once (cdnet/wsocketunit.inl); unit WSocket
// (cdnet/wsocket.h) is the same classes over a loader of its own.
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

namespace NetWSocket {

// The unit's Winsock loader (cdnet/netwsocketbinding.h).
inline TWinsockBinding& UnitWinsock() { return NetWSocketWinsock(); }

#include "cdnet/wsocketunit.inl"

}  // namespace NetWSocket
