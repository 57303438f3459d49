"""The scripted CD-database server of the CD-database tests (peers.py kind "cddb").

It speaks the database's HTTP form: one GET per connection,
"/~cddb/cddb.cgi?cmd=cddb+query+...&hello=...&proto=5" or "cmd=cddb+read+...",
answered with HTTP/1.0 200, a Content-Length and the reply text (ISO-8859-1,
CR LF line ends), then closed. One port per scenario (AE_PEER_CDDB_<NAME>);
a scenario has a reply for the query and one for the read, picked by the
request's command.

Every request line is appended to cddb-requests.log in the peer's folder
(written before the reply is sent) besides the connection's transcript.

Control commands beyond those of every peer:
  hold      the next reply of any scenario is held back until "release"
  release   sends the held reply (and ends a hold not yet used)
  requests  "ok <request lines recorded so far>"
Scenarios "silent" and "endless" answer no command: the first never
answers, the second sends a body without end; both stop when the client
closes the connection.
"""
import os
import threading

# The example disc: tracks at 0:02:00, 3:10:45 and 7:00:20, lead-out 10:00:00.
MATCH = "rock 12025603 Some Artist / Some Title"
ENTRY = [
    "# xmcd",
    "#",
    "# Track frame offsets:",
    "#\t150",
    "#\t14295",
    "#\t31520",
    "#",
    "# Disc length: 600 seconds",
    "#",
    "# Revision: 3",
    "# Submitted via: peer 1.0",
    "#",
    "DISCID=12025603",
    "DTITLE=Some Artist / Some Title",
    "DYEAR=1999",
    "DGENRE=Rock",
    "TTITLE0=First Song",
    "TTITLE1=Caf\xe9 Song",
    "TTITLE2=Third Song",
    "EXTD=",
    "EXTT0=",
    "EXTT1=",
    "EXTT2=",
    "PLAYORDER=",
]
READ_HEAD = "210 rock 12025603 CD database entry follows (until terminating `.')"
HTML = ["<HTML><HEAD><TITLE>502 Bad Gateway</TITLE></HEAD>", "<BODY>The proxy could not reach the server.</BODY>",
        "</HTML>"]
GOOD_READ = [READ_HEAD] + ENTRY + ["."]

SCENARIOS = {
    # query lines, read lines
    "exact": (["200 " + MATCH], GOOD_READ),
    "exacts": (["210 Found exact matches, list follows (until terminating `.')", MATCH,
                "jazz 12025603 Other Artist / Other Title", "."], GOOD_READ),
    "inexact": (["211 Found inexact matches, list follows (until terminating `.')",
                 "misc 12025604 Near Artist / Near Title", MATCH, "."], GOOD_READ),
    "nomatch": (["202 No match found"], GOOD_READ),
    "corrupt": (["403 Database entry is corrupt"], ["403 Database entry is corrupt"]),
    "nohandshake": (["409 No handshake"], ["409 No handshake"]),
    "notfound": (["200 " + MATCH], ["401 rock 12025603 No such CD entry in database"]),
    "list101": (["211 Found inexact matches, list follows (until terminating `.')"] +
                ["misc %08x Artist %d / Title %d" % (i, i, i) for i in range(101)] + ["."], GOOD_READ),
    "noend": (["211 Found inexact matches, list follows (until terminating `.')", MATCH], [READ_HEAD] + ENTRY),
    "noblank": (["211 Found inexact matches, list follows (until terminating `.')", "nomatchblanks", "."],
                GOOD_READ),
    "generic": (["500 Command syntax error"], ["500 Command syntax error"]),
    "closing": (["230 Bye"], GOOD_READ),
    "html": (HTML, HTML),
    "empty": ([], []),
    "lines1100": (["200 " + MATCH], [READ_HEAD] + ENTRY[:-1] + ["# filler line %d" % i for i in range(1100 - 24)] +
                  ["PLAYORDER=", "."]),
    "refused": (["200 " + MATCH], [READ_HEAD] + ENTRY[:-1] + ["."]),
    "silent": (None, None),
    "endless": (None, None),
}

LIFETIME = float(os.environ.get("AE_PEER_LIFETIME", "900"))
BLOCK = b"a" * 65536
ENDLESS_CAP = 1024 * 1024 * 1024


class State:
    lock = threading.Lock()
    hold_next = False
    released = threading.Event()
    requests = 0


def reply_bytes(lines):
    body = "".join(line + "\r\n" for line in lines).encode("latin-1")
    return (b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n" % len(body)) + body


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.sock.recv(65536)
        if not chunk:
            return None
        conn.record(chunk)
        data += chunk
    return data.split(b"\r\n", 1)[0].decode("latin-1")


def wait_for_close(conn):
    try:
        while conn.sock.recv(65536):
            pass
    except OSError:
        pass


def serve(peer, conn, name):
    line = read_request(conn)
    if line is None:
        conn.close()
        return
    with State.lock:
        with open(os.path.join(peer.folder, "cddb-requests.log"), "a", encoding="latin-1") as log:
            log.write(line + "\n")
        State.requests += 1
        held = State.hold_next
        State.hold_next = False
    if held:
        State.released.wait(LIFETIME)
        State.released.clear()
    if name == "silent":
        wait_for_close(conn)
    elif name == "endless":
        conn.sock.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n")
        sent = 0
        while sent < ENDLESS_CAP:
            conn.sock.sendall(BLOCK)
            sent += len(BLOCK)
    else:
        query, read = SCENARIOS[name]
        conn.sock.sendall(reply_bytes(read if "cmd=cddb+read" in line else query))
        wait_for_close(conn)
    conn.close()


def command(words):
    """The reply to a command of this kind, or None when it is not one."""
    verb = words[0]
    if verb == "hold":
        with State.lock:
            State.hold_next = True
            State.released.clear()
        return "ok"
    if verb == "release":
        with State.lock:
            State.hold_next = False
        State.released.set()
        return "ok"
    if verb == "requests":
        with State.lock:
            return "ok %d" % State.requests
    return None


def start(peer):
    """Listens on one port per scenario of peer (a peers.Peer)."""
    for name in SCENARIOS:
        peer.serve_tcp(name, lambda conn, name=name: serve(peer, conn, name))
