#!/usr/bin/env python3
"""Loopback peers for the socket tests.

peers.py KIND DIR starts one peer: it listens on 127.0.0.1 at ephemeral
ports, writes them to DIR/KIND.ports (JSON, written whole once every port is
listening), records the bytes each connection receives in
DIR/KIND-<port name>-<n>.bin and answers commands on its control port, one
line each, with one line once it has acted ("ok ..." or "error ...").

Peers never connect anywhere but 127.0.0.1 and end by themselves: on the
command "quit", or at the latest after AE_PEER_LIFETIME seconds (900).

Kinds and their ports:
  echo     echo:     echoes what it receives
           scripted: sends nothing until told; "send" sends its next chunk, "send HEX"
            the bytes given
           slow:     starts reading late (the sender's queue backs up), echoes nothing
           flood:    sends FLOOD_BYTES at once, then closes
  udp      udp:      echoes each datagram to its sender
  refused  refused:  bound, never listening: a connect is refused
  client   (no data port) "connect PORT" connects to the test's listener
  socks    socks:    a SOCKS proxy that plays one script per connection (below)
  http     http:     a scripted HTTP server and proxy (tests/peers/httppeer.py)
           http2:    the same scripts on a second port
  smtp     one port per scenario of a scripted mail server (smtppeer.py)
  cddb     one port per scenario of a scripted CD-database server
           (cddbpeer.py), with its commands "hold", "release", "requests"

Control commands (all kinds): "next" (the next accepted connection becomes the
one the other commands act on), "send", "close", "reset" (the current
connection: next scripted chunk, orderly close, close with a reset),
"count" ("ok <bytes received on the current connection>"; for udp the bytes
of all datagrams), "transcript" ("ok <file name of the current connection's
transcript>"), "connect PORT" (client), "ping", "quit".

The socks peer answers "script STEP..." by queueing a script for the next
connection it accepts (a connection finding no script is closed at once) and
"accepted" with "ok <connections accepted so far>". Steps, in order:
  greet            read a SOCKS 5 greeting (version, method count, methods)
  auth             read an RFC 1929 request (version, user, password)
  req5             read a SOCKS 5 request (to the end of its port)
  req4             read a SOCKS 4 or 4A request (to its 0 bytes)
  send:HEX         send the bytes at once
  drip:HEX         send the bytes one at a time, 20 ms apart
  close            close the connection
  relay            relay both ways to the echo peer's echo port on 127.0.0.1,
                   whatever destination the request named
Every byte received is recorded in the connection's transcript; a client that
closes early ends its script.
"""
import json
import os
import socket
import struct
import sys
import threading
import time

LIFETIME = float(os.environ.get("AE_PEER_LIFETIME", "900"))
WAIT = 20.0  # how long a command waits for the connection it acts on
SCRIPT = [b"first chunk\r\n", b"second chunk\r\n", b"third chunk\r\n", b"fourth chunk\r\n"]
FLOOD_BYTES = 512 * 1024
LOOPBACK = "127.0.0.1"


class Connection:
    def __init__(self, sock, path):
        self.sock = sock
        self.path = path
        self.received = 0
        self.chunk = 0
        self.lock = threading.Lock()
        self.closed = False
        self.transcript = open(path, "wb")
        # The thread that reads the connection, while it runs (see close).
        self.reader = None
        self.reader_done = threading.Event()

    def record(self, data):
        with self.lock:
            # Flushed before it is counted: a count the test reads means the
            # bytes are in the file.
            self.transcript.write(data)
            self.transcript.flush()
            self.received += len(data)

    def close(self, reset=False):
        with self.lock:
            if self.closed:
                return
            self.closed = True
        try:
            if reset:
                # Linger 0 makes the close a reset. The reader thread blocked
                # in recv holds the socket open: shutting the receive side
                # down wakes it, so the close takes effect now.
                self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                self.sock.shutdown(socket.SHUT_RD)
            else:
                self.sock.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        self.sock.close()
        # The reset leaves only when the reader is out of its recv: waiting
        # for the reader to end means the reset is sent before the command
        # that asked for it is answered.
        if reset and self.reader is not None and self.reader is not threading.current_thread():
            self.reader_done.wait(WAIT)


class Peer:
    def __init__(self, kind, folder):
        self.kind = kind
        self.folder = folder
        self.ports = {}
        self.counts = {}
        self.current = None
        self.waiting_next = False
        self.cond = threading.Condition()
        self.udp_received = 0
        self.scripts = []

    # Connections -----------------------------------------------------------

    def accepted(self, name, sock):
        with self.cond:
            n = self.counts.get(name, 0) + 1
            self.counts[name] = n
            conn = Connection(sock, os.path.join(self.folder, "%s-%s-%d.bin" % (self.kind, name, n)))
            self.current = conn
            self.waiting_next = False
            self.cond.notify_all()
        return conn

    def serve_tcp(self, name, handler, receive_buffer=None):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if receive_buffer:
            # Fixed before listening, so accepted sockets keep it and the
            # system does not grow it to megabytes.
            listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        listener.bind((LOOPBACK, 0))
        listener.listen(8)
        self.ports[name] = listener.getsockname()[1]

        def loop():
            while True:
                sock, _ = listener.accept()
                conn = self.accepted(name, sock)
                conn.reader = threading.Thread(target=self.guarded, args=(handler, conn), daemon=True)
                conn.reader.start()

        threading.Thread(target=loop, daemon=True).start()

    @staticmethod
    def guarded(handler, conn):
        try:
            handler(conn)
        except OSError:
            pass
        finally:
            conn.reader_done.set()

    @staticmethod
    def echo(conn):
        while True:
            data = conn.sock.recv(65536)
            if not data:
                break
            # Echoed first, so a count seen on the control port means the
            # echo is on its way.
            conn.sock.sendall(data)
            conn.record(data)
        conn.close()

    @staticmethod
    def quiet(conn):
        while True:
            data = conn.sock.recv(65536)
            if not data:
                break
            conn.record(data)
        conn.close()

    @staticmethod
    def slow(conn):
        # A late start into a small receive buffer: the sender's queue backs
        # up even when the sender is slow to fill it (a loaded machine).
        time.sleep(2.0)
        while True:
            data = conn.sock.recv(16384)
            if not data:
                break
            conn.record(data)
        conn.close()

    @staticmethod
    def flood(conn):
        block = bytes(range(256)) * 256
        sent = 0
        while sent < FLOOD_BYTES:
            conn.sock.sendall(block)
            sent += len(block)
        conn.close()

    # SOCKS proxy ---------------------------------------------------------------

    def socks(self, conn):
        with self.cond:
            script = self.scripts.pop(0) if self.scripts else []
        try:
            for step in script:
                verb, _, arg = step.partition(":")
                if verb in ("greet", "auth"):
                    # Version and a counted field; auth has a second one.
                    head = self.read_exact(conn, 2)
                    self.read_exact(conn, head[1])
                    if verb == "auth":
                        self.read_exact(conn, self.read_exact(conn, 1)[0])
                elif verb == "req5":
                    head = self.read_exact(conn, 4)
                    if head[3] == 3:
                        self.read_exact(conn, self.read_exact(conn, 1)[0])
                    elif head[3] == 1:
                        self.read_exact(conn, 4)
                    self.read_exact(conn, 2)
                elif verb == "req4":
                    head = self.read_exact(conn, 8)
                    self.read_until_zero(conn)
                    # 4A: the address 0.0.0.x (x not 0), then the host name.
                    if head[4:7] == b"\0\0\0" and head[7] != 0:
                        self.read_until_zero(conn)
                elif verb == "send":
                    conn.sock.sendall(bytes.fromhex(arg))
                elif verb == "drip":
                    for byte in bytes.fromhex(arg):
                        conn.sock.sendall(bytes([byte]))
                        time.sleep(0.02)
                elif verb == "close":
                    break
                elif verb == "relay":
                    self.relay(conn)
                    return
        except EOFError:
            pass
        conn.close()

    @staticmethod
    def read_exact(conn, n):
        data = b""
        while len(data) < n:
            chunk = conn.sock.recv(n - len(data))
            if not chunk:
                raise EOFError
            conn.record(chunk)
            data += chunk
        return data

    @classmethod
    def read_until_zero(cls, conn):
        while cls.read_exact(conn, 1) != b"\0":
            pass

    def relay(self, conn):
        path = os.path.join(self.folder, "echo.ports")
        end = time.monotonic() + WAIT
        while not os.path.exists(path) and time.monotonic() < end:
            time.sleep(0.05)
        with open(path) as f:
            port = json.load(f)["echo"]
        upstream = socket.create_connection((LOOPBACK, port), timeout=WAIT)
        upstream.settimeout(None)

        def down():
            try:
                while True:
                    data = upstream.recv(65536)
                    if not data:
                        break
                    conn.sock.sendall(data)
            except OSError:
                pass
            conn.close()

        threading.Thread(target=down, daemon=True).start()
        try:
            while True:
                data = conn.sock.recv(65536)
                if not data:
                    break
                conn.record(data)
                upstream.sendall(data)
        except OSError:
            pass
        upstream.close()

    def serve_udp(self, name):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind((LOOPBACK, 0))
        self.ports[name] = sock.getsockname()[1]
        path = os.path.join(self.folder, "%s-%s.bin" % (self.kind, name))
        open(path, "wb").close()

        def loop():
            while True:
                data, sender = sock.recvfrom(65536)
                if sender[0] != LOOPBACK:
                    continue
                with open(path, "ab") as f:
                    f.write(data)
                with self.cond:
                    self.udp_received += len(data)
                sock.sendto(data, sender)

        threading.Thread(target=loop, daemon=True).start()

    def hold_refused(self, name):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.bind((LOOPBACK, 0))
        self.ports[name] = sock.getsockname()[1]
        self.held = sock

    # Control -----------------------------------------------------------------

    def current_connection(self):
        with self.cond:
            end = time.monotonic() + WAIT
            while self.current is None or self.waiting_next:
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)
            return self.current

    def command(self, line):
        words = line.split()
        if not words:
            return "error empty command"
        verb = words[0]
        if verb == "ping":
            return "ok"
        if verb == "quit":
            os._exit(0)
        if verb == "next":
            with self.cond:
                self.waiting_next = True
            return "ok"
        if verb == "count" and self.kind == "udp":
            with self.cond:
                return "ok %d" % self.udp_received
        if verb == "connect" and self.kind == "client" and len(words) == 2:
            sock = socket.create_connection((LOOPBACK, int(words[1])), timeout=WAIT)
            sock.settimeout(None)
            conn = self.accepted("client", sock)
            sock.sendall(SCRIPT[0])
            conn.reader = threading.Thread(target=self.guarded, args=(self.quiet, conn), daemon=True)
            conn.reader.start()
            return "ok"
        if verb == "script" and self.kind == "socks":
            with self.cond:
                self.scripts.append(words[1:])
            return "ok"
        if verb == "accepted" and self.kind == "socks":
            with self.cond:
                return "ok %d" % self.counts.get("socks", 0)
        if self.kind == "cddb":
            import cddbpeer
            reply = cddbpeer.command(words)
            if reply is not None:
                return reply
        if verb in ("send", "close", "reset", "count", "transcript"):
            conn = self.current_connection()
            if conn is None:
                return "error no connection"
            if verb == "send" and len(words) == 2:
                chunk = bytes.fromhex(words[1])
            elif verb == "send":
                chunk = SCRIPT[conn.chunk % len(SCRIPT)]
                conn.chunk += 1
            if verb == "send":
                conn.sock.sendall(chunk)
                return "ok %d" % len(chunk)
            if verb == "transcript":
                return "ok " + os.path.basename(conn.path)
            if verb == "count":
                with conn.lock:
                    return "ok %d" % conn.received
            conn.close(reset=(verb == "reset"))
            return "ok"
        return "error unknown command"

    def control_client(self, sock):
        with sock, sock.makefile("rb") as lines:
            for raw in lines:
                try:
                    reply = self.command(raw.decode("ascii", "replace").strip())
                except OSError as error:
                    reply = "error %s" % error
                sock.sendall(reply.encode("ascii") + b"\n")

    def serve_control(self):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind((LOOPBACK, 0))
        listener.listen(8)
        self.ports["control"] = listener.getsockname()[1]

        def loop():
            while True:
                sock, _ = listener.accept()
                threading.Thread(target=self.control_client, args=(sock,), daemon=True).start()

        threading.Thread(target=loop, daemon=True).start()

    def start(self):
        if self.kind == "echo":
            self.serve_tcp("echo", self.echo)
            self.serve_tcp("scripted", self.quiet)
            self.serve_tcp("slow", self.slow, receive_buffer=65536)
            self.serve_tcp("flood", self.flood)
        elif self.kind == "udp":
            self.serve_udp("udp")
        elif self.kind == "socks":
            self.serve_tcp("socks", self.socks)
        elif self.kind == "http":
            import httppeer
            self.serve_tcp("http", httppeer.serve)
            # A second server, reached as "localhost", for relocations to
            # another host and port.
            self.serve_tcp("http2", httppeer.serve)
        elif self.kind == "smtp":
            import smtppeer
            smtppeer.start(self)
        elif self.kind == "cddb":
            import cddbpeer
            cddbpeer.start(self)
        elif self.kind == "refused":
            self.hold_refused("refused")
        elif self.kind != "client":
            sys.exit("peers.py: unknown peer kind %r" % self.kind)
        self.serve_control()
        path = os.path.join(self.folder, self.kind + ".ports")
        with open(path + ".tmp", "w") as f:
            json.dump(self.ports, f)
        os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: peers.py KIND DIR")
    Peer(sys.argv[1], sys.argv[2]).start()
    time.sleep(LIFETIME)
    os._exit(0)


if __name__ == "__main__":
    main()
