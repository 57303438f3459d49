"""The scripted mail server of the socket tests (peers.py kind "smtp").

One port per scenario (AE_PEER_SMTP_<NAME>): each connection plays the
scenario's script, checks what the client sends, and keeps, beside the
transcript of every byte received (smtp-<name>-<n>.bin), a report
smtp-<name>-<n>.txt of "key: value" lines, written whole before each reply
is sent, so a client that has read a reply finds the report up to it:
  error: TEXT          a check that failed (a command out of turn, a wrong
                       answer to a challenge, a message the parser faults)
  auth: MECH ok|bad    each authentication answer as the peer judged it
  ntlm3: BASE64        the client's NTLM authenticate message
  header: NAME|VALUE   the header fields of a message, as Python's email
                       package reads them (value with encoded words decoded,
                       in UTF-8)
  body: HEX            the decoded text of a single-part message
  text: HEX            the decoded text part of a multipart message
  part: TYPE|NAME|HEX  each attachment: its type, file name and decoded bytes
  date: ok|bad         whether the Date field reads as a date
Nothing is relayed anywhere; a session ends when the client closes, after
QUIT, or when a read waits longer than READ_BOUND seconds.
"""
import base64
import email
import email.errors
import email.header
import email.policy
import email.utils
import hashlib
import hmac
import os
import struct
import threading

READ_BOUND = 30.0
NTLM_CHALLENGE = bytes.fromhex("0123456789abcdef")
CRAM_CHALLENGE = b"<2741.1481@peer.invalid>"
USER = "tester"
PASSWORD = "s3cret"
AUTH_NAME = "tester@peer.invalid"  # the client's FromName
LONG_PASSWORD = "p" * 60 + "0123456789" * 4  # 100 bytes

# Scenarios: what the server says and does. Keys (all optional):
#   banner      the banner lines (default "220 peer ready")
#   helo, ehlo  the reply lines to HELO and EHLO
#   rcpt        replies to RCPT TO in turn (default 250 each)
#   stall       a verb whose command is never answered
#   raw         {verb: bytes} sent as they are in place of a reply; "close"
#               after them ends the session
#   auth        {"password": ..., "authname": the PLAIN authorisation name
#                (default AUTH_NAME),
#                "refuse": [mechanisms answered 504],
#                "challenge": the reply line of a challenge step}
EHLO_AUTH = ["250-peer.invalid greets you", "250-SIZE 1000000", "250-AUTH LOGIN PLAIN CRAM-MD5",
             "250-AUTH=CRAM-SHA1 NTLM", "250 HELP"]
SCENARIOS = {
    "plain": {},
    "banner554": {"banner": ["554-no service here", "554 go away"]},
    "multiline": {"helo": ["250-first line", "250-second line", "250 last line"]},
    "ehloauth": {"ehlo": EHLO_AUTH},
    "ehlorefused": {"ehlo": ["502 command not implemented"]},
    "rcptabort": {"rcpt": ["250 ok", "550 no such user"]},
    "rcptretry": {"rcpt": ["250 ok", "550 try again", "250 ok", "250 ok"]},
    "rcptignore": {"rcpt": ["250 ok", "550 no such user", "250 ok"]},
    "rcptignorelast": {"rcpt": ["250 ok", "250 ok", "550 no such user"]},
    "stallrcpt": {"stall": "RCPT"},
    "nocode": {"helo": ["hello without a code"]},
    "thousand": {"helo": ["250-line %d" % i for i in range(1000)] + ["250 done"],
                 "ehlo": ["250-AUTH X%d Y%d" % (i, i) for i in range(1000)] + ["250 done"]},
    "longline": {"raw": {"HELO": b"250 " + b"x" * 4996 + b"\r\n"}},
    "closemid": {"raw": {"HELO": b"250-partial\r\n250 half a li", "close": True}},
    "authplain": {"ehlo": EHLO_AUTH, "auth": {}},
    "authlogin": {"ehlo": EHLO_AUTH, "auth": {}},
    "authcrammd5": {"ehlo": EHLO_AUTH, "auth": {}},
    "authcramlong": {"ehlo": EHLO_AUTH, "auth": {"password": LONG_PASSWORD}},
    "authcramsha1": {"ehlo": EHLO_AUTH, "auth": {}},
    "authntlm": {"ehlo": EHLO_AUTH, "auth": {}},
    "authauto": {"ehlo": ["250-peer.invalid", "250 AUTH LOGIN PLAIN CRAM-MD5"], "auth": {}},
    "authfallback": {"ehlo": EHLO_AUTH, "auth": {"refuse": ["NTLM", "CRAM-MD5", "CRAM-SHA1", "LOGIN"]}},
    "authshort": {"ehlo": EHLO_AUTH, "auth": {"challenge": "334"}},
    "authnotbase64": {"ehlo": EHLO_AUTH, "auth": {"challenge": "334 !!!!not base64!!!!"}},
    "authntlmbad": {"ehlo": EHLO_AUTH, "auth": {"challenge": "334 " + base64.b64encode(b"NTLMSSP\0\2\0").decode()}},
    "heloonly": {"ehlo": ["500 what is EHLO"]},
    "message": {},
}


class Session:
    def __init__(self, conn, config):
        self.conn = conn
        self.config = config
        self.pending = b""
        self.report = []
        self.report_path = conn.path[:-4] + ".txt"
        self.write_report()
        conn.sock.settimeout(READ_BOUND)

    # Lines -------------------------------------------------------------------

    def write_report(self):
        with open(self.report_path + ".tmp", "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in self.report))
        os.replace(self.report_path + ".tmp", self.report_path)

    def note(self, key, value):
        self.report.append("%s: %s" % (key, value))

    def send(self, *lines):
        self.send_raw(b"".join(line.encode("latin-1") + b"\r\n" for line in lines))

    def send_raw(self, data):
        self.write_report()
        self.conn.sock.sendall(data)

    def line(self):
        while b"\r\n" not in self.pending:
            data = self.conn.sock.recv(65536)
            if not data:
                raise EOFError
            self.conn.record(data)
            self.pending += data
        line, _, self.pending = self.pending.partition(b"\r\n")
        return line.decode("latin-1")

    # Commands ----------------------------------------------------------------

    def run(self):
        config = self.config
        self.send(*config.get("banner", ["220 peer.invalid ready"]))
        if not config.get("banner", ["220"])[-1].startswith("220"):
            self.line()  # the client closes
            return
        replies = list(config.get("rcpt", []))
        while True:
            command = self.line()
            verb = command.split(" ", 1)[0].upper()
            if verb == config.get("stall"):
                self.line()
                return
            if verb in config.get("raw", {}):
                self.send_raw(config["raw"][verb])
                if config.get("raw", {}).get("close"):
                    return
                continue
            if verb == "HELO":
                self.send(*config.get("helo", ["250 peer.invalid"]))
            elif verb == "EHLO":
                self.send(*config.get("ehlo", ["250-peer.invalid", "250 HELP"]))
            elif verb in ("MAIL", "RSET", "VRFY"):
                self.send("250 ok")
            elif verb == "RCPT":
                self.send(replies.pop(0) if replies else "250 ok")
            elif verb == "DATA":
                self.send("354 end with a dot")
                self.read_message()
                self.send("250 queued")
            elif verb == "QUIT":
                self.send("221 bye")
                return
            elif verb == "AUTH" and "auth" in config:
                self.authenticate(command)
            else:
                self.note("error", "unexpected command %r" % command)
                self.send("500 unexpected command")

    # Authentication ------------------------------------------------------------

    def authenticate(self, command):
        auth = self.config["auth"]
        words = command.split(" ")
        mechanism = words[1].upper() if len(words) > 1 else ""
        password = auth.get("password", PASSWORD).encode("latin-1")
        if mechanism in auth.get("refuse", []):
            self.send("504 mechanism not available")
            return
        if mechanism == "PLAIN":
            answer = base64.b64decode(words[2]) if len(words) > 2 else b""
            authname = auth.get("authname", AUTH_NAME).encode("latin-1")
            self.judge("PLAIN", answer == USER.encode() + b"\0" + authname + b"\0" + password)
        elif mechanism == "LOGIN":
            self.send("334 " + base64.b64encode(b"Username:").decode())
            user = base64.b64decode(self.answer())
            self.send("334 " + base64.b64encode(b"Password:").decode())
            self.judge("LOGIN", user == USER.encode() and base64.b64decode(self.answer()) == password)
        elif mechanism in ("CRAM-MD5", "CRAM-SHA1"):
            digest = hashlib.md5 if mechanism == "CRAM-MD5" else hashlib.sha1
            self.send(auth.get("challenge", "334 " + base64.b64encode(CRAM_CHALLENGE).decode()))
            answer = base64.b64decode(self.answer())
            expected = USER.encode() + b" " + hmac.new(password, CRAM_CHALLENGE, digest).hexdigest().encode()
            self.judge(mechanism, answer == expected)
        elif mechanism == "NTLM":
            negotiate = base64.b64decode(words[2]) if len(words) > 2 else b""
            if not (negotiate.startswith(b"NTLMSSP\0\1\0\0\0") and len(negotiate) == 32):
                self.note("error", "not a negotiate message: %s" % negotiate.hex())
            challenge = b"NTLMSSP\0" + struct.pack("<IHHIi", 2, 0, 0, 32, 0x8201) + NTLM_CHALLENGE
            self.send(auth.get("challenge", "334 " + base64.b64encode(challenge).decode()))
            answer = self.answer()
            self.note("ntlm3", answer)
            self.judge("NTLM", base64.b64decode(answer).startswith(b"NTLMSSP\0\3\0\0\0"))
        else:
            self.send("504 unknown mechanism")

    def answer(self):
        """The client's answer to a challenge; a client that gave up on the
        challenge and quits ends the session."""
        line = self.line()
        if line.upper() == "QUIT":
            self.send("221 bye")
            raise EOFError
        return line

    def judge(self, mechanism, good):
        self.note("auth", "%s %s" % (mechanism, "ok" if good else "bad"))
        self.send("235 welcome" if good else "535 authentication failed")

    # The message -----------------------------------------------------------------

    def read_message(self):
        lines = []
        while True:
            line = self.line()
            if line == ".":
                break
            lines.append(line[1:] if line.startswith(".") else line)
        raw = "".join(line + "\r\n" for line in lines).encode("latin-1")
        message = email.message_from_bytes(raw, policy=email.policy.compat32)
        for defect in message.defects:
            self.note("error", "message defect %s" % type(defect).__name__)
        for name, value in message.items():
            try:
                decoded = str(email.header.make_header(email.header.decode_header(value)))
            except (UnicodeError, email.errors.HeaderParseError, LookupError):
                decoded = value.encode("utf-8", "surrogateescape").decode("latin-1")
            self.note("header", "%s|%s" % (name, decoded.replace("\r\n", "").replace("\n", "")))
        date = message.get("Date")
        self.note("date", "ok" if date and email.utils.parsedate_tz(date) else "bad")
        if message.is_multipart():
            for part in message.walk():
                if part.is_multipart():
                    continue
                payload = part.get_payload(decode=True) or b""
                if part.get_filename() is None and part.get_content_maintype() == "text":
                    self.note("text", payload.hex())
                else:
                    self.note("part", "%s|%s|%s" % (part.get_content_type(), part.get_filename(), payload.hex()))
        else:
            self.note("body", (message.get_payload(decode=True) or b"").hex())


def serve(conn, name):
    try:
        Session(conn, SCENARIOS[name]).run()
    except (EOFError, OSError, ValueError, base64.binascii.Error):
        pass
    conn.close()


def start(peer):
    """Listens on one port per scenario of peer (a peers.Peer)."""
    for name in SCENARIOS:
        peer.serve_tcp(name, lambda conn, name=name: serve(conn, name))
