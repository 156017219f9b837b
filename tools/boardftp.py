#!/usr/bin/python3
"""A board-like FTP server for trying FTP publishing without a board.

Serves ROOT on 127.0.0.1 or --address (pyftpdlib, Debian package python3-pyftpdlib) and
understands the board's site command "SITE HIDE name", which marks a file
hidden from the web server: hidden names are listed in ROOT/../<root>.hidden
and echoed on standard output.

    tools/boardftp.py ROOT [--port N] [--user admin] [--password qorvabel]

--port 0 picks a free port; the first line printed is "PORT n" either way.
Options for tests: --events FILE (one line per session event), --refuse-hide
TEXT (refuse SITE HIDE with that reply), --refuse-stor NAME (refuse uploads of
NAME), --no-mlsd (offer LIST only), --upload-limit BYTES (per second).
"""
import argparse
import os
import sys

try:
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
    from pyftpdlib.servers import FTPServer
except ImportError:
    sys.exit("boardftp.py needs pyftpdlib: apt-get install python3-pyftpdlib, "
             "and run it with /usr/bin/python3")


def main():
    parser = argparse.ArgumentParser(description="Board-like FTP server with SITE HIDE")
    parser.add_argument("root")
    parser.add_argument("--port", type=int, default=2121)
    # Another loopback address (127.0.0.2) lets a second server share the port.
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--user", default="admin")
    parser.add_argument("--password", default="qorvabel")
    parser.add_argument("--events")
    parser.add_argument("--refuse-hide")
    parser.add_argument("--refuse-stor", action="append", default=[])
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--upload-limit", type=int, default=0)
    args = parser.parse_args()

    root = os.path.abspath(args.root)
    hidden_list = root.rstrip("/") + ".hidden"

    def event(text):
        if args.events:
            with open(args.events, "a", encoding="utf-8") as log:
                log.write(text + "\n")

    class BoardHandler(FTPHandler):
        proto_cmds = dict(FTPHandler.proto_cmds)
        proto_cmds["SITE HIDE"] = dict(perm=None, auth=True, arg=True,
                                       help="Syntax: SITE HIDE <SP> name (hide file from the web server).")
        if args.no_mlsd:
            proto_cmds.pop("MLSD", None)
            proto_cmds.pop("MLST", None)

        def on_connect(self):
            event("CONNECT")

        def on_disconnect(self):
            event("DISCONNECT")

        def on_login(self, username):
            event("LOGIN " + username)

        def on_file_received(self, file):
            event("STOR " + os.path.relpath(file, root))

        def on_incomplete_file_received(self, file):
            event("INCOMPLETE " + os.path.relpath(file, root))

        def ftp_STOR(self, file, mode="w"):
            if os.path.basename(file) in args.refuse_stor:
                self.respond("553 Upload of this file is not allowed.")
                return
            return FTPHandler.ftp_STOR(self, file, mode)

        def ftp_SITE_HIDE(self, line):
            if args.refuse_hide:
                self.respond("550 " + args.refuse_hide)
                return
            with open(hidden_list, "a", encoding="utf-8") as hidden:
                hidden.write(line + "\n")
            event("HIDE " + line)
            print("hidden: " + line, flush=True)
            self.respond("200 File hidden.")

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, root, perm="elradfmwMT")
    BoardHandler.authorizer = authorizer
    BoardHandler.banner = "Tarvi board FTP server ready."
    if args.upload_limit > 0:
        dtp = type("LimitedDTP", (ThrottledDTPHandler,), {"read_limit": args.upload_limit})
        BoardHandler.dtp_handler = dtp

    server = FTPServer((args.address, args.port), BoardHandler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    try:
        server.serve_forever(handle_exit=True)
    except KeyboardInterrupt:
        pass
    finally:
        server.close_all()


if __name__ == "__main__":
    sys.exit(main())
