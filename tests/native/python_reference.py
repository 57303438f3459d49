#!/usr/bin/env python3
"""The independent side of the differential checks against Python's standard
library. Reads lines "OPERATION HEX" (the input, or our output, in
hexadecimal) from the file named first and writes one line per input to the
file named second: the standard library's answer in hexadecimal, or "-" when
it has none (the test then says why it skips the case).

  base64-encode   bytes -> base64.b64encode
  base64-decode   Base64 text (groups, CR LF between some) -> b64decode
  qp-decode       our quoted-printable text -> binascii.a2b_qp
  words-decode    our encoded words, folded -> email.header.decode_header,
                  the pieces joined
  url-split       a URL -> urllib.parse.urlsplit as "scheme\\0user\\0password
                  \\0host\\0port\\0rest", rest being everything after the
                  authority (path, query and fragment as they stand)
"""
import base64
import binascii
import email.header
import sys
import urllib.parse


def url_split(url):
    text = url.decode('latin-1')
    parts = urllib.parse.urlsplit(text)
    netloc = parts.netloc
    userinfo, at, hostport = netloc.rpartition('@')
    user, colon, password = userinfo.partition(':')
    host, port = parts._hostinfo
    if host is None:
        host = ''
    if hostport.startswith('['):
        host = '[' + host + ']'
    rest = text[len(parts.scheme) + 3 + len(netloc):]
    fields = [parts.scheme, user, password, host, port or '', rest]
    return '\0'.join(fields).encode('latin-1')


def answer(op, data):
    if op == 'base64-encode':
        return base64.b64encode(data)
    if op == 'base64-decode':
        return base64.b64decode(data.replace(b'\r\n', b''), validate=True)
    if op == 'qp-decode':
        return binascii.a2b_qp(data)
    if op == 'words-decode':
        return b''.join(piece for piece, _ in email.header.decode_header(data.decode('ascii')))
    if op == 'url-split':
        return url_split(data)
    raise ValueError(op)


def main():
    with open(sys.argv[1]) as source, open(sys.argv[2], 'w') as target:
        for line in source:
            op, _, hexdata = line.rstrip('\n').partition(' ')
            try:
                target.write(answer(op, bytes.fromhex(hexdata)).hex() + '\n')
            except Exception:
                target.write('-\n')


if __name__ == '__main__':
    main()
