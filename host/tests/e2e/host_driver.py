"""Drives TavrolinPluginHost.exe under Wine exactly as the browser does:
frames on its standard input, frames read from its standard output.

Every test gets its own install folder (program, conf folder, optional capture
library), so logs and settings of one test never reach another.
"""

import argparse
import json
import os
import queue
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

ARGS = None


def parse_args():
    """Reads the paths CTest passes and leaves the rest to unittest."""
    global ARGS
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--host", required=True, help="TavrolinPluginHost.exe")
    parser.add_argument("--conf", required=True, help="the conf folder to install")
    parser.add_argument("--capture", help="a capture library installed under capture_library_name()")
    ARGS, rest = parser.parse_known_args()
    sys.argv[1:] = rest
    return ARGS


def capture_library_name(host=None):
    """The file the host loads: ScreenShot_64.dll for a 64-bit host, else ScreenShot_32.dll."""
    with open(host or ARGS.host, "rb") as f:
        pe = f.read(4096)
    (offset,) = struct.unpack_from("<I", pe, 60)
    (machine,) = struct.unpack_from("<H", pe, offset + 4)
    return "ScreenShot_64.dll" if machine == 0x8664 else "ScreenShot_32.dll"


def conf_at_debug(folder, category):
    """A copy of the shipped conf folder in folder, with one category of
    the host's (e.g. "heartbeatmanager") logging at DEBUG; its path."""
    conf = os.path.join(folder, "conf-debug")
    shutil.rmtree(conf, ignore_errors=True)
    shutil.copytree(ARGS.conf, conf)
    properties = os.path.join(conf, "log4cpp-chromeplugins.properties")
    with open(properties) as f:
        text = f.read()
    setting = "chromeplugin.%s=" % category
    if setting + "INFO" not in text:
        raise AssertionError("the shipped properties set no %sINFO" % setting)
    with open(properties, "w") as f:
        f.write(text.replace(setting + "INFO", setting + "DEBUG"))
    return conf


def frame(body):
    if isinstance(body, (dict, list)) or body is None:
        body = json.dumps(body, ensure_ascii=False, separators=(",", ":"))
    if isinstance(body, str):
        body = body.encode("utf-8")
    return struct.pack("<I", len(body)) + body


# The id of the heartbeats a kept-alive host is sent; their replies are dropped.
KEEPALIVE = "keepalive"

# How long another program holds the clipboard in the tests of the host's
# retried opens (10 tries, 10 ms apart: 90 ms and more). The hold starts
# before the host is asked, so its first try falls inside; a third of the
# retries leaves room for a holder that a loaded machine wakes late.
CLIPBOARD_HOLD_MS = 30


class Host:
    """One running host in a private install folder."""

    def __init__(self, conf=None, capture=None, env=None, install=True, beside=None, keep_alive=False):
        """beside: another Host whose install folder this one runs from too,
        as the browser starts a second host of one install.
        keep_alive: a heartbeat every 5 seconds, as the browser sends them,
        so a test that takes long on a busy machine does not outlive the
        host (which ends after 15 to 25 silent seconds); read_frame never
        returns their replies."""
        self.owns_dir = beside is None
        self.dir = beside.dir if beside else tempfile.mkdtemp(prefix="tavhost-")
        self.exe = os.path.join(self.dir, "TavrolinPluginHost.exe")
        if self.owns_dir:
            shutil.copy(ARGS.host, self.exe)
            if install:
                shutil.copytree(conf or ARGS.conf, os.path.join(self.dir, "conf"))
            capture = capture or ARGS.capture
            if capture:
                shutil.copy(capture, os.path.join(self.dir, capture_library_name()))
        self.frames = queue.Queue()
        stderr_name = "wine-stderr.txt" if self.owns_dir else "wine-stderr-%d.txt" % id(self)
        self.stderr = open(os.path.join(self.dir, stderr_name), "wb")
        run_env = dict(os.environ)
        run_env.update(env or {})
        self.proc = subprocess.Popen(
            [os.environ.get("TAV_WINE_RUN", "wine-run"), self.exe],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr,
            cwd=self.dir, env=run_env, start_new_session=True)
        self.reader = threading.Thread(target=self._read_frames, daemon=True)
        self.reader.start()
        self.send_lock = threading.Lock()
        self.stopped = threading.Event()
        if keep_alive:
            threading.Thread(target=self._keep_alive, daemon=True).start()

    def _read_frames(self):
        out = self.proc.stdout
        while True:
            header = out.read(4)
            if len(header) < 4:
                if header:
                    self.frames.put(("torn", header))
                self.frames.put(None)
                return
            (n,) = struct.unpack("<I", header)
            body = out.read(n)
            if len(body) < n:
                self.frames.put(("torn", body))
            elif not body.startswith(b'{"actionType":"heatrate","id":"%s"' % KEEPALIVE.encode()):
                self.frames.put(("frame", body))

    def _keep_alive(self):
        while not self.stopped.wait(5):
            try:
                self.send({"actionType": "heatrate", "id": KEEPALIVE})
            except (OSError, ValueError):
                return

    # -- talking to the host
    def send(self, message):
        self.send_raw(frame(message))

    def send_raw(self, data):
        with self.send_lock:
            self.proc.stdin.write(data)
            self.proc.stdin.flush()

    def close_stdin(self):
        self.stopped.set()
        with self.send_lock:
            self.proc.stdin.close()

    def read_frame(self, timeout=30):
        """The next frame's body as bytes; None when stdout ended or nothing came."""
        try:
            item = self.frames.get(timeout=timeout)
        except queue.Empty:
            return None
        if item is None:
            self.frames.put(None)  # keep answering "ended"
            return None
        kind, body = item
        if kind == "torn":
            raise AssertionError("torn frame on stdout: %r" % body[:80])
        return body

    def read_json(self, timeout=30):
        body = self.read_frame(timeout)
        return None if body is None else json.loads(body.decode("utf-8"))

    def request(self, message, timeout=30):
        self.send(message)
        return self.read_json(timeout)

    # -- the process
    def alive(self):
        return self.proc.poll() is None

    def wait(self, timeout=30):
        """The exit code (-1 shows as 255), or None if still running after timeout."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def log_text(self, name="logs"):
        """All log files the host wrote below its folder, joined."""
        text = []
        folder = os.path.join(self.dir, name)
        for root, _, files in os.walk(folder):
            for f in sorted(files):
                with open(os.path.join(root, f), "rb") as fh:
                    text.append(fh.read().decode("utf-8", "replace"))
        return "".join(text)

    def stop(self):
        self.stopped.set()
        if self.alive():
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait(10)
        for stream in (self.proc.stdin, self.proc.stdout):
            try:
                stream.close()
            except (OSError, ValueError):
                pass
        self.stderr.close()

    def cleanup(self):
        self.stop()
        if self.owns_dir:
            shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, exc_type, *_):
        if exc_type is not None:
            self.report_to_stderr()
        self.cleanup()

    def report_to_stderr(self, tail=3000):
        """What a failed case needs to tell a host's fault from the test's:
        whether the host still runs, and the ends of Wine's output and of its logs."""
        self.stderr.flush()
        with open(self.stderr.name, "rb") as f:
            wine = f.read().decode("utf-8", "replace")
        code = self.proc.poll()
        sys.stderr.write("host %s; Wine's output ends:\n%s\nits logs end:\n%s\n" % (
            "still running" if code is None else "ended with exit code %d" % code,
            wine[-tail:], self.log_text()[-tail:]))


def wait_until(predicate, timeout, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(step)
    return predicate()
