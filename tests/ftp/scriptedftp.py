#!/usr/bin/python3
"""A tiny FTP server on 127.0.0.1 that answers as a scenario tells it, for
tests of what the publisher does with hostile or broken servers.

    scriptedftp.py EVENTS SCENARIO_JSON

Prints "PORT n" first. Every command line received is appended to EVENTS
(and "CONNECT" for each control connection). Scenario keys (all optional):

  greeting     the first reply (default "220 ready")
  mlsd         offer MLSD in FEAT (default false: LIST only)
  listings     {folder: text}: the listing of each folder ("" is the root)
  listing      "endless" (entries for ever), "drip" (one byte every 0.3 s)
               or "nested" (every folder holds one more folder "d")
  stor         "store" (default), "truncate" (read 100 bytes, close, 226)
               or "stall" (take the data connection, never read or answer)
  size         "answer" (default: the stored size) or "refuse" (502)
  quit         "answer" (default) or "silent" (never answer QUIT)
"""
import json
import socket
import sys
import threading
import time

events_path = sys.argv[1]
scenario = json.loads(sys.argv[2])
lock = threading.Lock()
stored = {}


def event(text):
    with lock, open(events_path, "a", encoding="utf-8") as log:
        log.write(text + "\n")


def entry_line(name, directory, size=0, mlsd=False):
    if mlsd:
        return "type=%s;size=%d; %s\r\n" % ("dir" if directory else "file", size, name)
    kind = "d" if directory else "-"
    return "%srw-r--r-- 1 owner group %d Jan  1 12:00 %s\r\n" % (kind, size, name)


def folder_key(argument):
    # "LIST sub/d/" or "MLSD /sub" -> "sub/d"
    return argument.strip().strip("/")


def send_listing(data, key, mlsd):
    mode = scenario.get("listing")
    if mode == "endless":
        block = "".join(entry_line("f%09d" % i, False, 5) for i in range(1000)).encode()
        while True:
            data.sendall(block)
    elif mode == "drip":
        while True:
            data.sendall(b"-")
            time.sleep(0.3)
    elif mode == "nested":
        data.sendall(entry_line("d", True, 0, mlsd).encode())
    else:
        text = scenario.get("listings", {}).get(key, "")
        if key == "":
            text += "".join(entry_line(name, False, size, mlsd) for name, size in stored.items())
        data.sendall(text.encode("utf-8", "surrogateescape"))


class Session:
    def __init__(self, control):
        self.control = control
        self.reader = control.makefile("rb")
        self.listener = None

    def reply(self, text):
        self.control.sendall((text + "\r\n").encode())

    def open_passive(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        return self.listener.getsockname()[1]

    def accept_data(self):
        self.listener.settimeout(10)
        data, _ = self.listener.accept()
        self.listener.close()
        self.listener = None
        return data

    def run(self):
        event("CONNECT")
        self.reply(scenario.get("greeting", "220 ready"))
        if not scenario.get("greeting", "220").startswith("220"):
            return
        while True:
            line = self.reader.readline()
            if not line:
                return
            text = line.decode("utf-8", "surrogateescape").rstrip("\r\n")
            event(text)
            verb, _, argument = text.partition(" ")
            if not self.handle(verb.upper(), argument):
                return

    def handle(self, verb, argument):
        if verb == "USER":
            self.reply("331 password please")
        elif verb == "PASS":
            self.reply("230 logged in")
        elif verb == "FEAT":
            self.reply("211-Features:\r\n MLST type*;size*;\r\n211 End" if scenario.get("mlsd")
                       else "211-Features:\r\n SIZE\r\n211 End")
        elif verb == "PWD":
            self.reply('257 "/"')
        elif verb == "EPSV":
            self.reply("229 Entering extended passive mode (|||%d|)" % self.open_passive())
        elif verb == "PASV":
            port = self.open_passive()
            self.reply("227 Entering passive mode (127,0,0,1,%d,%d)" % (port // 256, port % 256))
        elif verb in ("LIST", "MLSD", "NLST"):
            self.reply("150 here it comes")
            data = self.accept_data()
            try:
                send_listing(data, folder_key(argument), verb == "MLSD")
            except OSError:
                pass
            data.close()
            self.reply("226 done")
        elif verb == "STOR":
            return self.store(argument.lstrip("/"))
        elif verb == "SIZE":
            name = argument.lstrip("/")
            if scenario.get("size") == "refuse" or name not in stored:
                self.reply("502 not here")
            else:
                self.reply("213 %d" % stored[name])
        elif verb == "QUIT":
            if scenario.get("quit") == "silent":
                time.sleep(120)
                return False
            self.reply("221 bye")
            return False
        elif verb in ("TYPE", "CWD", "DELE", "RMD", "SITE", "NOOP", "REST"):
            self.reply("250 ok" if verb in ("CWD", "DELE", "RMD") else "200 ok")
        else:
            self.reply("502 not implemented")
        return True

    def store(self, name):
        mode = scenario.get("stor", "store")
        self.reply("150 send it")
        data = self.accept_data()
        if mode == "stall":
            time.sleep(120)
            return False
        size = 0
        limit = 100 if mode == "truncate" else None
        while limit is None or size < limit:
            chunk = data.recv(min(65536, limit - size) if limit else 65536)
            if not chunk:
                break
            size += len(chunk)
        data.close()
        stored[name] = size
        self.reply("226 stored")
        return True


def serve(control):
    try:
        Session(control).run()
    except OSError:
        pass
    finally:
        control.close()
        event("DISCONNECT")


def main():
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    print("PORT %d" % server.getsockname()[1], flush=True)
    while True:
        control, _ = server.accept()
        threading.Thread(target=serve, args=(control,), daemon=True).start()


if __name__ == "__main__":
    main()
