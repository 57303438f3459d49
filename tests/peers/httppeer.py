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
"""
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
    method, target = (words + ["", ""])[:2]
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
    return method, target, headers, rest[:length], rest[length:]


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
    method, target, headers, body, rest = request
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
