"""The main job's demonstration: starts the host as the browser does, sends
the extension's requests one at a time (each waits for its reply), then takes
one screenshot on the display as a user would: a window to capture (Wine's
notepad showing this session), the start window's button, a drag around that
window, the toolbar's confirm. The JPEG the host answers is saved as a file
and compared with what the screen shows there once the capture is gone.

    demo_client.py <wine-run> <TavrolinPluginHost.exe> <where to save the JPEG>
"""

import base64
import json
import os
import queue
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "capture", "tests", "e2e"))
import capture_session as cs  # noqa: E402  (drives the capture's windows as a person would)
from test_screenshot import PREFIX, decode_jpeg  # noqa: E402

REPLY_TIMEOUT = 60  # seconds; generous, for a loaded machine
# x, y, width, height of the window to capture: clear of the start window
# (centred), which would leave it to repaint just when the picture is taken.
NOTEPAD_AT = (100, 100, 640, 320)


class Host:
    """The host under Wine, spoken to in native-messaging frames."""

    def __init__(self, wine_run, exe):
        self.stderr = tempfile.NamedTemporaryFile(prefix="tavdemo-wine-", suffix=".txt", delete=False)
        self.proc = subprocess.Popen([wine_run, exe], cwd=os.path.dirname(exe), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=self.stderr, start_new_session=True)
        self.frames = queue.Queue()
        self.write_lock = threading.Lock()
        threading.Thread(target=self._read_frames, daemon=True).start()

    def _read_frames(self):
        while True:
            header = self.proc.stdout.read(4)
            if len(header) < 4:
                self.frames.put(None)
                return
            (n,) = struct.unpack("<I", header)
            self.frames.put(json.loads(self.proc.stdout.read(n).decode("utf-8")))

    def send(self, message, quiet=False):
        body = json.dumps(message, ensure_ascii=False).encode("utf-8")
        if not quiet:
            print(">>", body.decode("utf-8"), flush=True)
        with self.write_lock:
            self.proc.stdin.write(struct.pack("<I", len(body)) + body)
            self.proc.stdin.flush()

    def reply(self, request_id):
        return self.frame_where(lambda frame: frame["id"] == request_id, "the reply to request " + request_id)

    def frame_where(self, wanted, what, timeout=REPLY_TIMEOUT):
        """The first frame for which wanted() holds; frames before it are printed (heartbeats skipped)."""
        end = time.monotonic() + timeout
        while True:
            try:
                frame = self.frames.get(timeout=max(0.1, end - time.monotonic()))
            except queue.Empty:
                raise SystemExit("no %s within %d s (Wine's output: %s)" % (what, timeout, self.stderr.name))
            if frame is None:
                raise SystemExit("the host ended before %s (Wine's output: %s)" % (what, self.stderr.name))
            if frame["id"] != "beat":
                print("<<", shown(frame), flush=True)
            if wanted(frame):
                return frame

    def keep_alive(self, stop):
        """Heartbeats every 5 s, as the extension sends them, while the user captures."""
        while not stop.wait(5):
            self.send({"actionType": "heatrate", "id": "beat"}, quiet=True)

    def end(self):
        self.proc.stdin.close()
        return self.proc.wait(30)


def shown(reply):
    """The reply as JSON, a picture's base64 cut short."""
    if len(reply.get("data", "")) > 80:
        reply = dict(reply, data=reply["data"][:60] + "...(%d characters)" % len(reply["data"]))
    return json.dumps(reply, ensure_ascii=False, separators=(",", ":"))


def show_window_to_capture(text):
    """Wine's notepad showing text at NOTEPAD_AT; returns it and its screen rectangle.
    Its place is set before it starts (notepad's own settings): a window
    resized after it painted leaves its text to a repaint that, in a new
    prefix, can come after the picture."""
    folder = tempfile.mkdtemp(prefix="tavdemo-")
    path = os.path.join(folder, "demo.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    x, y, w, h = NOTEPAD_AT
    settings = os.path.join(folder, "notepad.reg")
    with open(settings, "w", encoding="utf-8") as f:
        f.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Notepad]\n"
                + "".join('"%s"=dword:%08x\n' % kv for kv in
                          (("iWindowPosX", x), ("iWindowPosY", y), ("iWindowPosDX", w), ("iWindowPosDY", h))))
    notepad = subprocess.Popen(["bash", "-c", 'source "$1/scripts/wine-env.sh" && tav_start_wine && '
                                '"$tav_wine_dir/wine64" reg import "$3" >/dev/null 2>&1; '
                                'exec "$tav_wine_dir/wine64" notepad.exe "$2"', "-", ROOT, cs.windows_path(path),
                                cs.windows_path(settings)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    gx, gy, gw, gh = cs.wait_window("Notepad")
    cs.wait_for(lambda: text_shows(gx, gy, gw, gh), "notepad's text on the screen")
    return notepad, (gx, gy, gx + gw, gy + gh)


def text_shows(x, y, width, height):
    """Whether dark pixels (text) show below the menu, in the window's upper half."""
    rows = cs.screen_pixels(x, y + 30, width, height // 2 - 30)
    return sum(1 for row in rows for px in row if max(px) < 96) > 50


# The saved picture against the screen: the mean of each 8 x 8 block (JPEG's
# own block, whose mean it keeps within a few levels) may differ by this much
# per channel, and this share of blocks may differ more (notepad's caret).
BLOCK = 8
BLOCK_TOLERANCE = 24
BLOCKS_ALLOWED = 0.01


def block_means(rgb, width, height):
    """The mean colour of each whole 8 x 8 block of RGB rows (top row first)."""
    means = []
    for by in range(0, height - BLOCK + 1, BLOCK):
        rows = [rgb[3 * width * y:3 * width * (y + 1)] for y in range(by, by + BLOCK)]
        for bx in range(0, 3 * (width - BLOCK + 1), 3 * BLOCK):
            means.append(tuple(sum(sum(row[bx + c:bx + 3 * BLOCK:3]) for row in rows) / BLOCK ** 2
                               for c in range(3)))
    return means


def differing_blocks(picture, screen, width, height):
    """How many 8 x 8 blocks of two RGB pictures differ beyond JPEG's error, of how many."""
    a, b = block_means(picture, width, height), block_means(screen, width, height)
    return sum(1 for p, q in zip(a, b) if max(abs(x - y) for x, y in zip(p, q)) > BLOCK_TOLERANCE), len(a)


def compare_with_screen(rgb, selection, jpeg_path, timeout=10):
    """The decoded picture against the screen's pixels where it was taken,
    once the capture's windows are gone and notepad shows its text again (a
    window caught redrawing would match a blank picture); exits with the
    screen saved beside the picture when they differ."""
    left, top, right, bottom = selection
    width, height = right - left, bottom - top
    end = time.monotonic() + timeout
    while True:
        rows = cs.screen_pixels(left, top, width, height)
        screen = bytes(c for row in rows for px in row for c in px)
        bad, blocks = differing_blocks(rgb, screen, width, height)
        with_text = text_shows(left, top, width, height)
        if with_text and bad <= BLOCKS_ALLOWED * blocks:
            return bad, blocks
        if time.monotonic() > end:
            break
        time.sleep(0.2)
    screen_png = os.path.splitext(jpeg_path)[0] + "-screen.png"
    cs.write_png(screen_png, width, height, b"".join(b"\0" + screen[3 * width * y:3 * width * (y + 1)]
                                                     for y in range(height)))
    raise SystemExit("the saved picture is not what the screen shows there: %d of %d 8 x 8 blocks differ by more "
                     "than %d levels%s (the screen: %s)"
                     % (bad, blocks, BLOCK_TOLERANCE, "" if with_text else ", and notepad shows no text", screen_png))


def capture(selection):
    """The user's part of a capture: Start, a drag around the selection, the toolbar's confirm.
    A drag the system took only in part (the selection window still arriving) is done again."""
    cs.press_start()
    cs.wait_window(cs.MAIN_TITLE)
    for attempt in range(3):
        cs.drag(*selection)
        try:
            x, y = cs.toolbar_for(selection, timeout=10 if attempt < 2 else 60)
            break
        except AssertionError:
            continue
    cs.click(x + 61, y + 17)  # the toolbar's confirm button


def main():
    wine_run, exe, jpeg_path = sys.argv[1:4]
    host = Host(wine_run, exe)
    transcript = []
    for n, message in enumerate([
            {"actionType": "getPluginHostVersion"},
            {"actionType": "heatrate"},
            {"actionType": "setlocalclipboard", "data": "héllo 中文"},
            {"actionType": "openclipboardmonitor"},
            {"actionType": "setlocalclipboard", "data": "seen by the monitor"},
            {"actionType": "closeclipboardmonitor"}], start=1):
        message["id"] = str(n)
        host.send(message)
        transcript.append(shown(host.reply(message["id"])))
        if message.get("data") == "seen by the monitor":
            transcript.append(shown(host.frame_where(
                lambda frame: frame["actionType"] == "localclipboardchanged"
                and base64.b64decode(frame["data"]).decode("utf-8") == message["data"],
                "clipboard monitor's report")))

    notepad, selection = show_window_to_capture("TavrolinPluginHost answered:\r\n\r\n" + "\r\n".join(transcript))
    stop = threading.Event()
    beats = threading.Thread(target=host.keep_alive, args=(stop,), daemon=True)
    beats.start()
    try:
        host.send({"actionType": "screenshot", "id": "7"})
        capture(selection)
        reply = host.reply("7")
        if reply["result"] != "true":
            raise SystemExit("the capture failed: %s" % shown(reply))
        jpeg = base64.b64decode(reply["data"][len(PREFIX):], validate=True)
        with open(jpeg_path, "wb") as f:
            f.write(jpeg)
        width, height, rgb = decode_jpeg(jpeg)
        left, top, right, bottom = selection
        print("screenshot saved: %s (%d bytes, a %d x %d JPEG; the selection was %d x %d at %d,%d)"
              % (jpeg_path, len(jpeg), width, height, right - left, bottom - top, left, top), flush=True)
        if (width, height) != (right - left, bottom - top):
            raise SystemExit("the saved picture is %d x %d, not the selection's size" % (width, height))
        bad, blocks = compare_with_screen(rgb, selection, jpeg_path)
        print("compared with the screen there: the same (%d of %d 8 x 8 blocks differ by more than %d levels)"
              % (bad, blocks, BLOCK_TOLERANCE), flush=True)
    finally:
        stop.set()
        beats.join()
        notepad.kill()
    code = host.end()
    print("host exited with", code)
    if code != 0:
        raise SystemExit(1)


if __name__ == "__main__":
    main()
