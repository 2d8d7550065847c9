"""A small native-messaging client: starts the host, sends a few requests as the
browser extension would, and prints every frame the host answers."""

import json
import struct
import subprocess
import sys
import threading
import time

wine_run, host = sys.argv[1], sys.argv[2]
proc = subprocess.Popen([wine_run, host], stdin=subprocess.PIPE, stdout=subprocess.PIPE)


def send(message):
    body = json.dumps(message, ensure_ascii=False).encode("utf-8")
    print(">>", body.decode("utf-8"))
    proc.stdin.write(struct.pack("<I", len(body)) + body)
    proc.stdin.flush()


def print_replies():
    while True:
        header = proc.stdout.read(4)
        if len(header) < 4:
            return
        (n,) = struct.unpack("<I", header)
        print("<<", proc.stdout.read(n).decode("utf-8", "replace"), flush=True)


reader = threading.Thread(target=print_replies, daemon=True)
reader.start()
for message in [
    {"actionType": "getPluginHostVersion", "id": "1"},
    {"actionType": "heatrate", "id": "2"},
    {"actionType": "setlocalclipboard", "id": "3", "data": "héllo 中文"},
    {"actionType": "openclipboardmonitor", "id": "4"},
    {"actionType": "setlocalclipboard", "id": "5", "data": "seen by the monitor"},
    {"actionType": "closeclipboardmonitor", "id": "6"},
    {"actionType": "screenshot", "id": "7"},
]:
    send(message)
    time.sleep(0.5)
time.sleep(1)
proc.stdin.close()
print("host exited with", proc.wait(15))
reader.join(5)
