#!/usr/bin/python3
"""A local SMTP submission server for the mail tests: a real aiosmtpd server with STARTTLS and
AUTH (PLAIN, LOGIN and CRAM-MD5) on 127.0.0.1, behind a throwaway CA made with openssl.

Every accepted message is saved to --out as NNNN.eml (the bytes as received) and NNNN.env (the
envelope: "from", "option", "rcpt" and "user" lines). transcript.log gets one line per command the
client sent; for AUTH only the mechanism is kept, never the credentials.

Scenario switches shape the server for the failure tests; see --help.
The port is written to --port-file once the server listens (written whole, then renamed).
"""

import argparse
import asyncio
import hmac
import os
import secrets
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, auth_mechanism


def make_certificates(folder):
    """The trusted CA and three server certificates: one for 127.0.0.1/localhost signed by the
    trusted CA, one for another host signed by it, and one for 127.0.0.1 from an untrusted CA.
    Made once per folder; concurrent callers race harmlessly because the folder is renamed into
    place whole."""
    if os.path.exists(os.path.join(folder, "done")):
        return
    parent = os.path.dirname(os.path.abspath(folder))
    work = tempfile.mkdtemp(dir=parent, prefix=".certs-")

    def openssl(*args):
        subprocess.run(("openssl",) + args, cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    key_args = ("-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes")
    for ca in ("ca", "other_ca"):
        openssl("req", "-x509", *key_args, "-keyout", ca + ".key", "-out", ca + ".crt",
                "-days", "3650", "-subj", "/CN=Orvelin Test Root " + ca,
                "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    servers = {
        "server": ("ca", "DNS:localhost,IP:127.0.0.1"),
        "wronghost": ("ca", "DNS:mail.example.org,IP:10.9.8.7"),
        "untrusted": ("other_ca", "DNS:localhost,IP:127.0.0.1"),
    }
    for name, (ca, san) in servers.items():
        openssl("req", *key_args, "-keyout", name + ".key", "-out", name + ".csr",
                "-subj", "/CN=" + san.split(",")[0].split(":")[1])
        with open(os.path.join(work, name + ".ext"), "w") as ext:
            ext.write(f"subjectAltName={san}\nbasicConstraints=critical,CA:FALSE\n"
                      "keyUsage=critical,digitalSignature,keyEncipherment\n"
                      "extendedKeyUsage=serverAuth\n")
        openssl("x509", "-req", "-in", name + ".csr", "-CA", ca + ".crt", "-CAkey", ca + ".key",
                "-CAcreateserial", "-out", name + ".crt", "-days", "825", "-sha256",
                "-extfile", name + ".ext")
    open(os.path.join(work, "done"), "w").close()
    try:
        os.rename(work, folder)
    except OSError:
        if not os.path.exists(os.path.join(folder, "done")):
            raise
        shutil.rmtree(work, ignore_errors=True)


class Recorder:
    """The handler: applies the refusal switches and saves what it accepts."""

    def __init__(self, args):
        self.args = args
        self.count = 0  # messages that reached the end of DATA
        os.makedirs(args.out, exist_ok=True)
        self.transcript = open(os.path.join(args.out, "transcript.log"), "a", buffering=1)

    def log(self, line):
        self.transcript.write(line + "\n")

    async def handle_MAIL(self, server, session, envelope, address, options):
        if self.args.refuse_sender:
            return "553 5.1.8 Sender address rejected"
        if self.args.long_refusal:
            # 40 lines, the first one far too long for a message box.
            lines = ["Policy " + "x" * 300] + [f"line {i}" for i in range(2, 41)]
            return "\r\n".join(f"550-{l}" for l in lines[:-1]) + f"\r\n550 {lines[-1]}"
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        if self.args.refuse_all_recipients or address in self.args.refuse_recipient:
            return "550 5.1.1 Recipient address rejected"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.args.slow_data:
            await asyncio.sleep(self.args.slow_data)
        self.count += 1
        if self.count == self.args.refuse_message:
            return "554 5.7.1 Message rejected by policy"
        stem = os.path.join(self.args.out, f"{self.count:04d}")
        with open(stem + ".eml", "wb") as eml:
            eml.write(envelope.original_content)
        lines = ["from " + (envelope.mail_from or "")]
        lines += ["option " + o for o in envelope.mail_options]
        lines += ["rcpt " + r for r in envelope.rcpt_tos]
        login = getattr(session.auth_data, "login", None) or b""
        lines.append("user " + login.decode("utf-8", "replace"))
        with open(stem + ".env.tmp", "w", encoding="utf-8") as env:
            env.write("\n".join(lines) + "\n")
        os.rename(stem + ".env.tmp", stem + ".env")
        return "250 2.0.0 Message accepted for delivery"

    @auth_mechanism("CRAM-MD5")
    async def auth_CRAM_MD5(self, server, args):
        challenge = f"<{secrets.randbelow(10**9)}.{int(time.time())}@orvelin.test>".encode()
        answer = await server.challenge_auth(challenge)
        if not isinstance(answer, bytes):
            return AuthResult(success=False, handled=True)
        user, _, digest = answer.rpartition(b" ")
        expected = hmac.new(self.args.password.encode(), challenge, "md5").hexdigest().encode()
        ok = (user == self.args.user.encode() and hmac.compare_digest(expected, digest)
              and "CRAM-MD5" not in self.args.refuse_mechanism)
        return AuthResult(success=ok, handled=False, auth_data=LoginPassword(user, b""))

    def authenticator(self, server, session, envelope, mechanism, auth_data):
        ok = (mechanism not in self.args.refuse_mechanism
              and auth_data.login == self.args.user.encode()
              and auth_data.password == self.args.password.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data)


class LoggingSMTP(SMTP):
    """Writes every command line the client sends to the transcript, AUTH without its data."""

    def __init__(self, recorder, *args, **kwargs):
        super().__init__(*args, **kwargs)
        for command, method in list(self._smtp_methods.items()):
            self._smtp_methods[command] = self._logged(recorder, command, method)

    def _logged(self, recorder, command, method):
        async def call(arg):
            if command == "AUTH":
                shown = (arg or "").split(" ")[0]
                if recorder.args.echo_auth:
                    # A careless server that quotes the client's AUTH line in its refusal.
                    recorder.log("AUTH " + shown)
                    return await self.push("535 5.7.8 Bad credentials: AUTH " + (arg or ""))
            else:
                shown = arg or ""
            recorder.log((command + " " + shown).rstrip())
            if command == "STARTTLS" and recorder.args.inject_after_starttls:
                # A man in the middle slipping a plain-text reply in behind the 220.
                return await self.push("220 Ready to start TLS\r\n250 injected")
            result = await method(arg)
            if (command == "AUTH" and recorder.args.close_after_auth_refusal
                    and not self.session.authenticated):
                self.transport.close()
            return result
        return call


async def serve(args, sock):
    loop = asyncio.get_running_loop()
    if args.silent or args.greeting:
        # Accepts the connection, sends the given greeting if any, reads and never answers.
        async def silent(reader, writer):
            if args.greeting:
                writer.write(args.greeting.encode() + b"\r\n")
            while await reader.read(4096):
                pass
        server = await asyncio.start_server(silent, sock=sock)
    else:
        recorder = Recorder(args)
        tls = None
        if not args.no_starttls:
            tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            tls.load_cert_chain(os.path.join(args.certs, args.cert + ".crt"),
                                os.path.join(args.certs, args.cert + ".key"))
        offered = set(args.mechanisms.split(","))
        excluded = [m for m in ("CRAM-MD5", "PLAIN", "LOGIN") if m not in offered]

        def factory():
            return LoggingSMTP(recorder, recorder, hostname="orvelin.test", tls_context=tls,
                               require_starttls=tls is not None,
                               authenticator=recorder.authenticator, auth_required=True,
                               auth_require_tls=True, auth_exclude_mechanism=excluded,
                               data_size_limit=None if args.no_size else 33554432, loop=loop)
        server = await loop.create_server(factory, sock=sock)
    write_port(args.port_file, sock.getsockname()[1])
    async with server:
        await server.serve_forever()


def write_port(path, port):
    with open(path + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(path + ".tmp", path)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--certs", required=True, help="folder of the throwaway certificates")
    p.add_argument("--out", required=True, help="folder for saved messages and the transcript")
    p.add_argument("--port-file", required=True)
    p.add_argument("--make-certs-only", action="store_true")
    p.add_argument("--user", default="ogretmen@example.com")
    p.add_argument("--password", default="")
    p.add_argument("--cert", default="server", choices=("server", "wronghost", "untrusted"))
    p.add_argument("--mechanisms", default="CRAM-MD5,PLAIN,LOGIN", help="offered, comma list")
    p.add_argument("--refuse-mechanism", action="append", default=[],
                   help="refuse this mechanism even with the right credentials")
    p.add_argument("--no-starttls", action="store_true")
    p.add_argument("--no-size", action="store_true", help="do not offer SIZE")
    p.add_argument("--refuse-sender", action="store_true")
    p.add_argument("--long-refusal", action="store_true",
                   help="refuse MAIL with a 40-line reply")
    p.add_argument("--refuse-recipient", action="append", default=[])
    p.add_argument("--refuse-all-recipients", action="store_true")
    p.add_argument("--refuse-message", type=int, default=0, help="refuse the Nth message")
    p.add_argument("--echo-auth", action="store_true",
                   help="refuse every AUTH, quoting the client's AUTH line")
    p.add_argument("--inject-after-starttls", action="store_true",
                   help="send a plain-text line right behind the STARTTLS reply")
    p.add_argument("--close-after-auth-refusal", action="store_true",
                   help="hang up after a refused AUTH")
    p.add_argument("--slow-data", type=float, default=0,
                   help="wait this many seconds before answering each message")
    p.add_argument("--silent", action="store_true", help="accept and never answer")
    p.add_argument("--greeting", help="greet with this line, then never answer")
    args = p.parse_args()
    # The password comes through the environment so that it never shows in a process list.
    args.password = os.environ.get("ORVELIN_TEST_SMTP_PASSWORD", args.password)

    make_certificates(args.certs)
    if args.make_certs_only:
        return
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    sock.listen(16)
    asyncio.run(serve(args, sock))


if __name__ == "__main__":
    sys.exit(main())
