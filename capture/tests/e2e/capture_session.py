"""Drives the capture library under Wine as a person would: the library laid
out as it ships (cmake --install), a full-screen window showing a known
pattern under it, the stand-in host capture_driver, and the mouse and keys
through xdotool on the test display.
"""

import argparse
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "host", "tests", "e2e"))
from test_screenshot import pattern_at  # noqa: E402  (the pattern's formula, shared with the host tests)

ARGS = None
SCREEN = (1920, 1080)
START_TITLE = "Quennel插件-截图工具"
MAIN_TITLE = "^截图工具$"
TOOLBAR_TITLE = "^保存工具$"


def parse_args():
    global ARGS
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--build", required=True, help="the build tree (cmake --install source)")
    parser.add_argument("--driver", required=True, help="capture_driver.exe")
    ARGS, rest = parser.parse_known_args()
    sys.argv[1:] = rest


def wine_run():
    return os.environ.get("TAV_WINE_RUN", os.path.join(ROOT, "scripts", "wine-run"))


_env = None


def environment():
    """The tests' Wine prefix: the project's, made once more with window
    management off. Under Wine without a window manager each unmap of a
    managed window waits a second for an answer that never comes; a desktop's
    window manager answers at once, and so does no management at all."""
    global _env
    if _env is None:
        wine_env = os.path.join(os.path.dirname(wine_run()), "wine-env.sh")
        base = subprocess.run(["bash", "-c", 'source "$1" && echo "$WINEPREFIX"', "-", wine_env],
                              capture_output=True, text=True, check=True).stdout.strip()
        prefix = base + "-capture"
        if not os.path.exists(os.path.join(prefix, ".capture-unmanaged")):
            script = ('source "$1" && tav_make_prefix && '
                      'tav_wine64 reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1 && '
                      '"$tav_wine_dir/wineserver" -w && touch "$WINEPREFIX/.capture-unmanaged"')
            subprocess.run(["bash", "-c", script, "-", wine_env], check=True,
                           env=dict(os.environ, WINEPREFIX=prefix))
        _env = dict(os.environ, WINEPREFIX=prefix)
    return _env


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Install:
    """The product as cmake --install lays it out, plus the driver."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tavcapture-")
        subprocess.run(["cmake", "--install", ARGS.build, "--prefix", self.dir], check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(ARGS.driver, os.path.join(self.dir, "capture_driver.exe"))
        self.dll = os.path.join(self.dir, "ScreenShot_64.dll")

    def cleanup(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class Pattern:
    """A full-screen window of the known pattern, under every capture window."""

    def __init__(self, install):
        self.proc = subprocess.Popen([wine_run(), os.path.join(install.dir, "capture_driver.exe"), "pattern"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=environment(),
                                     start_new_session=True)
        line = self.proc.stdout.readline().decode()
        assert "pattern=shown" in line, line
        wait_window("^CapturePattern$")
        time.sleep(0.5)  # its first paint

    def stop(self):
        self.proc.kill()
        self.proc.wait(10)
        self.proc.stdout.close()


# -- xdotool ----------------------------------------------------------------

def xdo(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True, capture_output=True,
                          text=True).stdout


def wait_window(title, timeout=30):
    """(x, y, width, height) of the visible window whose title matches, once it exists."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True,
                             text=True).stdout.split()
        if out:
            geometry = xdo("getwindowgeometry", "--shell", out[0])
            values = dict(line.split("=", 1) for line in geometry.split())
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        time.sleep(0.1)
    raise AssertionError("no window %r" % title)


def wait_gone(title, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if not subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                              capture_output=True, text=True).stdout.split():
            return
        time.sleep(0.1)
    raise AssertionError("window %r still there" % title)


def click(x, y, button=1):
    xdo("mousemove", x, y)
    time.sleep(0.1)
    xdo("click", button)


def double_click(x, y):
    xdo("mousemove", x, y)
    time.sleep(0.1)
    xdo("click", "--repeat", 2, "--delay", 80, 1)


def drag(x0, y0, x1, y1, steps=8):
    xdo("mousemove", x0, y0)
    time.sleep(0.1)
    xdo("mousedown", 1)
    time.sleep(0.1)
    for i in range(1, steps + 1):
        xdo("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        time.sleep(0.04)
    time.sleep(0.1)
    xdo("mouseup", 1)
    time.sleep(0.2)


def key(name, window_title=None):
    if window_title:
        wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", window_title],
                             capture_output=True, text=True).stdout.split()[0]
        xdo("windowfocus", "--sync", wid)
    xdo("key", name)


# -- the capture's windows ------------------------------------------------

def start_window(timeout=30):
    """The start window once centred (it is made at the screen's top-left, then centred)."""
    want = ((SCREEN[0] - 340) // 2, (SCREEN[1] - 180) // 2)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        geometry = wait_window(START_TITLE)
        if geometry[:2] == want:
            return geometry
        time.sleep(0.1)
    raise AssertionError("start window not centred")


def press_start():
    x, y, _, _ = start_window()
    click(x + 166, y + 144)  # btnOK of ReadyFrame.xml


def press_start_cancel():
    x, y, _, _ = start_window()
    click(x + 274, y + 144)  # btnCancel


def selection_window():
    return wait_window(MAIN_TITLE)


TOOLBAR = (83, 35)


def toolbar_position(left, top, right, bottom):
    """Where the toolbar goes beside a selection (the rules of capture/selection_geometry.cpp)."""
    (w, h), (sw, sh) = TOOLBAR, SCREEN
    x = right - w if right - w - left > 100 else left + 100
    y = bottom + 3 if sh - bottom >= h + 10 else (top - h - 3 if top - h - 10 > 0 else top + 3)
    if x > sw - w:
        x, y = sw - w, y - h - 15
    return max(0, min(x, sw - w)), max(0, min(y, sh - h))


def toolbar_for(selection, timeout=30):
    """The toolbar's top-left once it stands beside this selection. Under Wine
    without a window manager each hide of a window stalls its thread for a
    second, so the toolbar may still stand beside the previous selection."""
    want = toolbar_position(*selection)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        x, y, _, _ = wait_window(TOOLBAR_TITLE)
        if (x, y) == want:
            return x, y
        time.sleep(0.1)
    raise AssertionError("toolbar not at %r" % (want,))


def toolbar_ok(selection):
    x, y = toolbar_for(selection)
    click(x + 61, y + 17)  # btnOK of EditFrame.xml


def toolbar_cancel(selection):
    x, y = toolbar_for(selection)
    click(x + 21, y + 17)


# -- the stand-in host ------------------------------------------------------

class Driver:
    """capture_driver running <rounds> captures; read() gives each round's report."""

    def __init__(self, install, rounds=1, second=False, env=None):
        self.out = os.path.join(install.dir, "clip")
        args = [wine_run(), os.path.join(install.dir, "capture_driver.exe"), "run", windows_path(install.dll),
                windows_path(self.out), str(rounds)] + (["second"] if second else [])
        run_env = dict(environment())
        run_env.update(env or {})
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=run_env,
                                     start_new_session=True)
        self.round = 0
        self.lines = queue.Queue()
        threading.Thread(target=self._read_lines, daemon=True).start()

    def _read_lines(self):
        for line in self.proc.stdout:
            self.lines.put(line.decode().strip())
        self.lines.put(None)

    def read(self, timeout=30):
        """{'result': .., 'windows': .., 'bitmap': (w, h, bgrx) or None, 'second': ..} of the next round."""
        self.round += 1
        report = {}
        end = time.monotonic() + timeout
        while "bitmap" not in report:
            try:
                line = self.lines.get(timeout=max(0.1, end - time.monotonic()))
            except queue.Empty:
                raise AssertionError("no report from the driver: %r" % report)
            if line is None:
                self.lines.put(None)
                raise AssertionError("driver ended: %r" % report)
            for k, v in re.findall(r"(\w+)=(\S+)", line):
                report[k] = v
        if report["bitmap"] == "written":
            report["bitmap"] = read_raw("%s.%d" % (self.out, self.round))
        else:
            report["bitmap"] = None
        return report

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(10)
        self.proc.stdout.close()


def read_raw(path):
    with open(path, "rb") as f:
        data = f.read()
    head, _, pixels = data.partition(b"\n")
    w, h = map(int, head.split())
    return w, h, pixels


def pattern_mismatches(bitmap, left, top):
    """Pixels of a BGRX bitmap that differ from the pattern at (left, top) on the screen."""
    w, h, px = bitmap
    bad = 0
    for y in range(h):
        row = px[4 * w * y:4 * w * (y + 1)]
        for x in range(w):
            r, g, b = pattern_at(left + x, top + y, *SCREEN)
            if (row[4 * x + 2], row[4 * x + 1], row[4 * x]) != (r, g, b):
                bad += 1
    return bad
