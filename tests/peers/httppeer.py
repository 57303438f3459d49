"""The scripted HTTP peer of peers.py (kind "http", port "http").

It reads each request whole (header, and a body of its Content-Length),
records it in the connection's transcript before it answers, and picks its
reply by the last segment of the request path (an absolute URL, as a client
sends to a proxy, counts by its path as well), so it serves as origin server
and as proxy alike. A CONNECT request is answered "200 Connection
established" and the connection is then held open until the client closes it.

Scenarios, by path segment:
  plain10       HTTP/1.0 200, no Content-Length, body ended by the close
  length        Content-Length (and a Set-Cookie line)
  chunked       chunked body, its size lines sent in pieces
  continue      HTTP/1.1 100, then the real header
  headerless    "<HTML>..." without a header, ended by the close
  head          Content-Length 100 and no body (for HEAD)
  nocontent     204 without body; notmodified: 304 without body
  keepalive     HTTP/1.1 keep-alive: answers every request on the connection
  truncated     Content-Length 100, 10 bytes, close
  midheader     close in the middle of the header
  nothing       close at once
  hugechunk     a chunk size of 17 hexadecimal digits
  zeros         a chunk size with twenty leading zeros (legal)
  endless       a header line that never ends (sent until the client leaves)
  badstatus     a status line without three digits
  onlylf        a reply of only "\n"
  nocolon       a header line without a colon, NUL bytes in header and body
  badlength     Content-Length "abc", body ended by the close
  neglength     Content-Length "-5", body ended by the close
  silent        answers nothing, waits for the client to close
  post          answers with the body length it read (the body is recorded)
  big?n=N       N bytes (i % 251) with Content-Length, then waits for the close

Scenarios that answer every request on the connection while it is kept (an
HTTP/1.1 request, or one asking "Connection: keep-alive", gets a kept
connection; any other is answered and closed):
  basic?as=server|proxy&mode=accept|refuse
                a Basic challenge (401 WWW-Authenticate, or 407
                Proxy-Authenticate as a proxy) unless the request carries
                the credentials of CREDENTIALS and mode is accept: then 200
  ntlm?expect=B64[&bad=1]
                a request without "Authorization: NTLM" gets 401 with a bare
                NTLM challenge; the type-1 message gets the type-2 message
                with CHALLENGE (bad=1: a malformed one); a type-3 message
                equal to B64 gets 200, any other 401
  noauth        401 without a challenge; otherscheme: 401 with a Digest one
  reloc         302 to "/new"; new: 200 "new document"
  loop?n=K      302 to "/loop?n=K+1" (body "K")
  away?to=PORT  302 to "http://localhost:PORT/x"; x: 200 "x document"
  hop?n=K       302 to "/hop?n=K+1" with "Connection: close"
  relative      302 to "length" (relative, without a slash)
  longloc       302 to "/" and 10240 "a"
  ftploc        302 to "ftp://127.0.0.1/x"
  postreloc     302 to "/post" (the body read and recorded)
"""
import base64
import struct
import time

BIG_BLOCK = bytes(i % 251 for i in range(251 * 4096))


def big_body(n):
    """The first n bytes of the pattern i % 251."""
    whole, rest = divmod(n, len(BIG_BLOCK))
    return whole, rest


def read_request(conn, buffered):
    """Reads one request; returns (method, target, headers, body, rest) or None at EOF."""
    data = buffered
    while b"\r\n\r\n" not in data:
        chunk = conn.sock.recv(65536)
        if not chunk:
            return None
        conn.record(chunk)
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    words = lines[0].split(" ")
    method, target, version = (words + ["", "", ""])[:3]
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    length = int(headers.get("content-length", "0") or "0")
    while len(rest) < length:
        chunk = conn.sock.recv(65536)
        if not chunk:
            break
        conn.record(chunk)
        rest += chunk
    return method, target, headers, rest[:length], rest[length:], version


CREDENTIALS = "alice:open sesame"
CHALLENGE = bytes.fromhex("0123456789abcdef")


def ntlm_type2(challenge):
    """A type-2 message without target name and information (32 bytes)."""
    return b"NTLMSSP\0" + struct.pack("<IHHII", 2, 0, 0, 32, 0x8201) + challenge


def kept_reply(name, query, method, headers, body):
    """(status line, header lines, body) of a scenario served on a kept connection, or None."""
    args = dict(p.split("=", 1) for p in query.split("&") if "=" in p)
    expected_basic = "Basic " + base64.b64encode(CREDENTIALS.encode("latin-1")).decode("ascii")
    if name == "basic":
        proxy = args.get("as") == "proxy"
        given = headers.get("proxy-authorization" if proxy else "authorization", "")
        if given == expected_basic and args.get("mode") == "accept":
            return "200 OK", [], b"welcome"
        if proxy:
            return "407 Proxy Authentication Required", ['Proxy-Authenticate: Basic realm="proxy"'], b""
        return "401 Unauthorized", ['WWW-Authenticate: Basic realm="peer"'], b""
    if name == "ntlm":
        given = headers.get("authorization", "")
        if not given.startswith("NTLM "):
            return "401 Unauthorized", ["WWW-Authenticate: NTLM", 'WWW-Authenticate: Basic realm="peer"'], b""
        message = base64.b64decode(given[5:] + "==")
        if message[8:12] == b"\1\0\0\0":
            type2 = b"NTLMSSP\0\2\0\0" if args.get("bad") else ntlm_type2(CHALLENGE)
            return "401 Unauthorized", ["WWW-Authenticate: NTLM " + base64.b64encode(type2).decode("ascii")], b""
        if given[5:] == args.get("expect"):
            return "200 OK", [], b"authenticated"
        return "401 Unauthorized", ["WWW-Authenticate: NTLM"], b""
    if name == "noauth":
        return "401 Unauthorized", [], b""
    if name == "otherscheme":
        return "401 Unauthorized", ['WWW-Authenticate: Digest realm="peer", nonce="1"'], b""
    if name == "reloc":
        return "302 Found", ["Location: /new"], b""
    if name == "new":
        return "200 OK", [], b"new document"
    if name == "loop":
        n = int(args.get("n", "0"))
        return "302 Found", ["Location: /loop?n=%d" % (n + 1)], str(n).encode("ascii")
    if name == "away":
        return "302 Found", ["Location: http://localhost:%s/x" % args.get("to", "1")], b""
    if name == "x":
        return "200 OK", [], b"x document"
    if name == "hop":
        n = int(args.get("n", "0"))
        return "302 Found", ["Location: /hop?n=%d" % (n + 1), "Connection: close"], b""
    if name == "relative":
        return "302 Found", ["Location: length"], b""
    if name == "longloc":
        return "302 Found", ["Location: /" + "a" * 10240], b""
    if name == "ftploc":
        return "302 Found", ["Location: ftp://127.0.0.1/x"], b""
    if name == "postreloc":
        return "302 Found", ["Location: /post"], b""
    return None


def serve_kept(conn, request):
    """Answers requests on the connection while the client keeps it."""
    while request is not None:
        method, target, headers, body, rest = request[:5]
        name, query = scenario_of(target)
        if method == "GET" and name == "post":
            name = "postget"
        reply = kept_reply(name, query, method, headers, body)
        if reply is None:
            if name == "postget":
                reply = ("200 OK", [], ("%d bytes" % len(body)).encode("ascii"))
            elif name == "length":
                reply = ("200 OK", [], b"hello world")
            else:
                reply = ("404 Not Found", [], b"")
        status, lines, payload = reply
        version = conn.request_version
        keep = (version == "HTTP/1.1" or headers.get("connection", "").lower() == "keep-alive") and \
            "Connection: close" not in lines
        head = ["%s %s" % (version, status)] + lines + ["Content-Length: %d" % len(payload)]
        if keep:
            head.append("Connection: keep-alive")
        conn.sock.sendall(("\r\n".join(head) + "\r\n\r\n").encode("latin-1") + payload)
        if not keep:
            break
        request = read_request(conn, rest)
        if request is not None:
            conn.request_version = request_version_of(request)
    conn.close()


KEPT = {"basic", "ntlm", "noauth", "otherscheme", "reloc", "new", "loop", "away", "x", "hop", "relative",
        "longloc", "ftploc", "postreloc"}


def request_version_of(request):
    return "HTTP/1.1" if request[5] == "HTTP/1.1" else "HTTP/1.0"


def scenario_of(target):
    path = target
    if "://" in path:
        path = path.split("://", 1)[1]
        path = path[path.find("/"):] if "/" in path else "/"
    query = ""
    if "?" in path:
        path, query = path.split("?", 1)
    return path.rstrip("/").rsplit("/", 1)[-1], query


def wait_for_close(conn):
    try:
        while conn.sock.recv(65536):
            pass
    except OSError:
        pass


def send_slowly(conn, pieces):
    for piece in pieces:
        conn.sock.sendall(piece)
        time.sleep(0.05)


def serve(conn):
    request = read_request(conn, b"")
    if request is None:
        conn.close()
        return
    method, target, headers, body, rest = request[:5]
    if scenario_of(target)[0] in KEPT:
        conn.request_version = request_version_of(request)
        serve_kept(conn, request)
        return
    if method == "CONNECT":
        conn.sock.sendall(b"HTTP/1.0 200 Connection established\r\n\r\n")
        wait_for_close(conn)
        conn.close()
        return
    name, query = scenario_of(target)
    s = conn.sock.sendall
    if name == "plain10":
        s(b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nthe whole stream until the close")
    elif name == "length":
        s(b"HTTP/1.0 200 OK\r\nContent-Length: 11\r\nSet-Cookie: id=42; path=/\r\n\r\nhello world")
        wait_for_close(conn)
    elif name == "chunked":
        send_slowly(conn, [b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", b"1", b"0\r", b"\n0123456789",
                           b"abcdef\r\n3\r\nxyz", b"\r\n0\r\n\r\n"])
        wait_for_close(conn)
    elif name == "continue":
        s(b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nreal")
        wait_for_close(conn)
    elif name == "headerless":
        s(b"<HTML><BODY>no header</BODY></HTML>\r\nsecond line\r\n")
    elif name == "head":
        s(b"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n")
        wait_for_close(conn)
    elif name == "nocontent":
        s(b"HTTP/1.0 204 No Content\r\n\r\n")
        wait_for_close(conn)
    elif name == "notmodified":
        s(b"HTTP/1.0 304 Not Modified\r\n\r\n")
        wait_for_close(conn)
    elif name == "keepalive":
        while True:
            s(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n\r\nhello")
            request = read_request(conn, rest)
            if request is None:
                break
            rest = request[4]
    elif name == "truncated":
        s(b"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n0123456789")
    elif name == "midheader":
        s(b"HTTP/1.0 200 OK\r\nContent-Ty")
    elif name == "nothing":
        pass
    elif name == "hugechunk":
        s(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\nabc")
        wait_for_close(conn)
    elif name == "zeros":
        s(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + b"0" * 20 + b"5\r\nhello\r\n0\r\n\r\n")
        wait_for_close(conn)
    elif name == "endless":
        s(b"HTTP/1.0 200 OK\r\nX-Endless: ")
        sent = 0
        while sent < 64 * 1024 * 1024:
            s(b"a" * 65536)
            sent += 65536
    elif name == "badstatus":
        s(b"HTTP/1.0 2x0 OK\r\nContent-Length: 2\r\n\r\nhi")
        wait_for_close(conn)
    elif name == "onlylf":
        s(b"\n")
    elif name == "nocolon":
        s(b"HTTP/1.0 200 OK\r\nno colon here\r\nX-Nul: a\0b\r\nContent-Length: 3\r\n\r\na\0b")
        wait_for_close(conn)
    elif name == "badlength":
        s(b"HTTP/1.0 200 OK\r\nContent-Length: abc\r\n\r\nbody")
    elif name == "neglength":
        s(b"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nbody")
    elif name == "silent":
        wait_for_close(conn)
    elif name == "post":
        reply = ("%d bytes" % len(body)).encode("ascii")
        s(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(reply) + reply)
        wait_for_close(conn)
    elif name == "big":
        n = int(dict(p.split("=", 1) for p in query.split("&") if "=" in p).get("n", "0"))
        s(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % n)
        whole, part = big_body(n)
        view = memoryview(BIG_BLOCK)
        for _ in range(whole):
            s(view)
        s(view[:part])
        wait_for_close(conn)
    else:
        s(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")
        wait_for_close(conn)
    conn.close()
