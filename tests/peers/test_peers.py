#!/usr/bin/python3
"""Network peers for the tests: SMTP servers and an HTTPS server on 127.0.0.1.

Started by scripts/testpeers.sh with a folder that holds the run's certificate
(server.crt, server.key, signed by ca.crt) and receives:
  mail/<id>.json   each message a server took: envelope, headers, parts
  auth/<id>.json   each login attempt (user name only, never the password)
  www/             the files the HTTPS server serves
  ready            "name=value" lines of the peers' addresses, written last

Peers:
  SMTP_STARTTLS  plain connection, STARTTLS required before login and mail
  SMTP_IMPLICIT  TLS from the first byte (as on port 465)
  SMTP_PLAIN     no STARTTLS offered; login offered in the clear
  HTTPS          serves www/
The SMTP servers take the login ORBLEK_TEST_SMTP_USER / ORBLEK_TEST_SMTP_PASSWORD.
A message to an address that starts with "drop-" makes the server close the
connection after the data, without an answer.
"""
import base64
import http.server
import json
import os
import signal
import socket
import ssl
import sys
import threading
import uuid
import warnings
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

warnings.simplefilter("ignore", DeprecationWarning)
FOLDER = sys.argv[1]
USER = os.environ["ORBLEK_TEST_SMTP_USER"].encode()
PASSWORD = os.environ["ORBLEK_TEST_SMTP_PASSWORD"].encode()


def write_json(sub, record):
    path = os.path.join(FOLDER, sub)
    os.makedirs(path, exist_ok=True)
    name = os.path.join(path, uuid.uuid4().hex)
    with open(name + ".tmp", "w", encoding="utf-8") as f:
        json.dump(record, f)
    os.replace(name + ".tmp", name + ".json")


def on_tls(server):
    return server.transport.get_extra_info("ssl_object") is not None


def authenticator(server, session, envelope, mechanism, data):
    ok = isinstance(data, LoginPassword) and data.login == USER and data.password == PASSWORD
    login = data.login.decode(errors="replace") if isinstance(data, LoginPassword) else ""
    write_json("auth", {"peer": server.hostname, "login": login, "tls": on_tls(server),
                        "accepted": ok})
    return AuthResult(success=ok, handled=False)


class Handler:
    def __init__(self, name):
        self.name = name

    async def handle_DATA(self, server, session, envelope):
        if any(r.startswith("drop-") for r in envelope.rcpt_tos):
            server.transport.abort()
            return "250 never seen"
        message = BytesParser(policy=policy.default).parsebytes(envelope.original_content)
        parts = []
        for part in message.walk():
            if part.is_multipart():
                continue
            parts.append({
                "content_type": part.get_content_type(),
                "filename": part.get_filename() or "",
                "charset": part.get_content_charset() or "",
                "data": base64.b64encode(part.get_payload(decode=True) or b"").decode(),
            })
        write_json("mail", {
            "peer": self.name,
            "tls": on_tls(server),
            "authenticated": bool(session.authenticated),
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "headers": {k: str(v) for k, v in message.items()},
            "parts": parts,
        })
        return "250 Message accepted"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def server_context():
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(FOLDER, "server.crt"), os.path.join(FOLDER, "server.key"))
    return context


def smtp(name, **kwargs):
    controller = Controller(Handler(name), hostname="127.0.0.1", port=free_port(),
                            server_hostname=name, authenticator=authenticator, **kwargs)
    controller.start()
    return controller


def https():
    www = os.path.join(FOLDER, "www")
    os.makedirs(www, exist_ok=True)

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=www, **kwargs)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", free_port()), Quiet)
    server.socket = server_context().wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    context = server_context()
    peers = {
        "SMTP_STARTTLS": smtp("starttls", tls_context=context, require_starttls=True, auth_require_tls=True),
        "SMTP_IMPLICIT": smtp("implicit", ssl_context=context, auth_require_tls=False),
        "SMTP_PLAIN": smtp("plain", auth_require_tls=False),
    }
    web = https()
    lines = [f"{name}=127.0.0.1:{c.port}" for name, c in peers.items()]
    lines.append(f"HTTPS=https://127.0.0.1:{web.server_address[1]}/")
    with open(os.path.join(FOLDER, "ready.tmp"), "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(os.path.join(FOLDER, "ready.tmp"), os.path.join(FOLDER, "ready"))
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    for c in peers.values():
        c.stop()
    web.shutdown()


if __name__ == "__main__":
    main()
