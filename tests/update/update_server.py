#!/usr/bin/env python3
"""A small web server on 127.0.0.1 for the update tests.

Serves the files of ROOT and a few special paths:
  /stall         headers and a little data, then nothing (never ends);
                 leaves the file "stall.hit" in ROOT
  /drip          announces 1 MB and sends 100 bytes every 50 ms
  /huge          announces 600 MB and sends a little
  /nolength      10000 bytes without a Content-Length
  /redirect?to=U answers 302 to U
With --cert/--key it speaks HTTPS. Prints "PORT <n>" when it listens.
"""
import argparse
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        if parsed.path == "/stall":
            open("stall.hit", "w").close()
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"x" * 100)
            self.wfile.flush()
            time.sleep(3600)
            return
        if parsed.path == "/drip":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            try:
                for _ in range(10000):
                    self.wfile.write(b"d" * 100)
                    self.wfile.flush()
                    time.sleep(0.05)
            except OSError:
                pass  # the client went away
            return
        if parsed.path == "/huge":
            self.send_response(200)
            self.send_header("Content-Length", str(600 * 1024 * 1024))
            self.end_headers()
            self.wfile.write(b"x" * 1000)
            return
        if parsed.path == "/nolength":
            # No Content-Length: the size shows only as the data comes.
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"y" * 10000)
            self.close_connection = True
            return
        if parsed.path == "/redirect":
            target = urllib.parse.parse_qs(parsed.query)["to"][0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    os.chdir(args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
