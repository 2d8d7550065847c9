"""Drives the capture library under Wine as a person would: the library laid
out as it ships (cmake --install), a full-screen window showing a known
pattern under it, the stand-in host capture_driver, and the mouse and keys
through xdotool on the test display.
"""

import argparse
import ctypes
import ctypes.util
import os
import queue
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "host", "tests", "e2e"))
from test_screenshot import pattern_at  # noqa: E402  (the pattern's formula, shared with the host tests)
import xvfb  # noqa: E402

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
    parser.add_argument("--window-manager", action="store_true",
                        help="on a display of its own with a window manager (openbox), windows managed")
    ARGS, rest = parser.parse_known_args()
    sys.argv[1:] = rest


def wine_run():
    return os.environ.get("TAV_WINE_RUN", os.path.join(ROOT, "scripts", "wine-run"))


_env = None


def window_manager_running():
    """Whether a window manager runs on the display (it announces itself on the root window)."""
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    return "window id" in out


def environment():
    """The tests' Wine prefix, one per kind of display. On a bare display:
    the project's prefix made once more with window management off, since
    under Wine without a window manager each unmap of a managed window waits
    a second for an answer that never comes (a desktop's window manager
    answers at once, and so does no management at all). Under a window
    manager: a prefix as a user has it, windows managed."""
    global _env
    if _env is None:
        wine_env = os.path.join(os.path.dirname(wine_run()), "wine-env.sh")
        base = subprocess.run(["bash", "-c", 'source "$1" && echo "$WINEPREFIX"', "-", wine_env],
                              capture_output=True, text=True, check=True).stdout.strip()
        if window_manager_running():
            prefix = base + "-capture-wm"
            script = 'source "$1" && tav_make_prefix'
        else:
            prefix = base + "-capture"
            script = ('source "$1" && tav_make_prefix && '
                      'tav_wine64 reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1 && '
                      '"$tav_wine_dir/wineserver" -w && touch "$WINEPREFIX/.capture-unmanaged"')
            if os.path.exists(os.path.join(prefix, ".capture-unmanaged")):
                script = "true"
        subprocess.run(["bash", "-c", script, "-", wine_env], check=True, env=dict(os.environ, WINEPREFIX=prefix))
        _env = dict(os.environ, WINEPREFIX=prefix)
    return _env


def stop_prefix():
    """Ends the tests' Wine prefix, so no process of it keeps bridging the X clipboard."""
    global _env
    if _env is not None:
        wine_env = os.path.join(os.path.dirname(wine_run()), "wine-env.sh")
        subprocess.run(["bash", "-c", 'source "$1" && "$tav_wine_dir/wineserver" -k', "-", wine_env], env=_env,
                       stderr=subprocess.DEVNULL)
        _env = None


class Display:
    """A private X display (Xvfb) of the given size, with openbox on it when
    window_manager is set; DISPLAY points to it until close()."""

    def __init__(self, size=(1920, 1080), window_manager=False):
        self.previous = os.environ.get("DISPLAY")
        self.server, self.name = xvfb.start(*size)
        self.manager = None
        os.environ["DISPLAY"] = self.name
        if window_manager:
            self.manager_log = tempfile.TemporaryFile()
            self.manager = subprocess.Popen(["openbox", "--sm-disable", "--config-file", openbox_config()],
                                            stdout=self.manager_log, stderr=subprocess.STDOUT)
            try:
                wait_for(lambda: window_manager_running() or self.manager.poll() is not None,
                         "openbox on " + self.name)
                if self.manager.poll() is not None:
                    self.manager_log.seek(0)
                    raise AssertionError(failure("openbox on %s ended with %d before it started: %r" % (
                        self.name, self.manager.returncode, self.manager_log.read().decode(errors="replace"))))
            except AssertionError:
                self.close()  # no display left behind
                raise

    def close(self):
        _screen.disconnect()  # Xlib would end this process on the server's going
        for proc in (self.manager, self.server):
            if proc is not None:
                proc.terminate()
                proc.wait(10)
        if self.previous is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.previous


def openbox_config():
    """openbox's own settings without its mouse bindings on client windows.
    With them openbox holds the pointer while it handles a click, and Wine's
    grab of the pointer for a full-screen foreground window (the selection
    window) fails now and then under load, leaving Wine's input-only window
    over the screen: clicks then reach the root window (docs/platform-notes.md).
    Focus comes from the tests' requests (xdotool windowactivate)."""
    with open("/etc/xdg/openbox/rc.xml") as f:
        text = f.read()
    text = re.sub(r'<context name="Client">.*?</context>', '<context name="Client"></context>', text, flags=re.S)
    path = os.path.join(tempfile.mkdtemp(prefix="tavopenbox-"), "rc.xml")
    with open(path, "w") as f:
        f.write(text)
    return path


def wait_for(condition, what, timeout=60):
    """Polls condition until it holds; generous, for a loaded machine."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError(failure("timed out waiting for " + what))


def failure(what):
    """what, and where the screen and the window tree of that moment were saved."""
    folder = tempfile.mkdtemp(prefix="tavcapture-failure-")
    try:
        screen_png(os.path.join(folder, "screen.png"))
        with open(os.path.join(folder, "windows.txt"), "w") as f:
            f.write(subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout)
    except Exception as e:  # the display itself may be the fault
        return "%s (no picture of the screen: %s)" % (what, e)
    return "%s (the screen then: %s)" % (what, folder)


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


class DriverWindows:
    """capture_driver showing windows of its own (<command> [args]) until stop()."""

    def __init__(self, install, command, *args):
        self.proc = subprocess.Popen([wine_run(), os.path.join(install.dir, "capture_driver.exe"), command]
                                     + [str(a) for a in args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     env=environment(), start_new_session=True)
        line = self.proc.stdout.readline().decode()
        assert command + "=shown" in line, line

    def stop(self):
        end_program(self.proc)
        self.proc.stdout.close()


def end_program(proc):
    """Ends a program under Wine and waits until its windows have left the
    display, so that nothing of it meets the next test."""
    if proc.poll() is None:
        proc.kill()
    proc.wait(10)
    wait_for(lambda: not subprocess.run(["xdotool", "search", "--pid", str(proc.pid)], capture_output=True,
                                        text=True).stdout.split(), "the windows of program %d gone" % proc.pid)


BROWSER_TITLE = "^CaptureFocus$"


def focus(window_title=BROWSER_TITLE):
    """Under a window manager: the focus on the window the user asks for a
    capture from, by default the pattern's 1 x 1 "browser" window. openbox
    gives none of Wine's later windows the focus by itself (their user time
    is 0), so the focus stays where it was; with none at all, the full-screen
    pattern would stand above the capture's topmost windows
    (docs/platform-notes.md)."""
    if window_manager_running():
        activate(wait_window_id(window_title))


def activate(window):
    """Has the window manager make the window active, and waits until it is.
    (xdotool's own --sync gives up at once while no window is active.)"""
    def active():
        return subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip()

    if active() != window:
        xdo("windowactivate", window)
        wait_for(lambda: active() == window, "window %s active" % window)


class Pattern(DriverWindows):
    """A full-screen window of the known pattern, under every capture window."""

    def __init__(self, install):
        super().__init__(install, "pattern")
        wait_window("^CapturePattern$")
        wait_for(lambda: all(screen_pixel(x, y) == pattern_at(x, y, *SCREEN) for x, y in PROBES),
                 "the pattern on the screen")


class TextBox(DriverWindows):
    """A window of the pattern at (left, top, right, bottom), with the focus,
    that redraws itself whole when it gets the focus back, as a text box does:
    white at once, the pattern 400 ms later."""

    TITLE = "^CaptureTextbox$"

    def __init__(self, install, box):
        left, top, right, bottom = box
        super().__init__(install, "textbox", left, top, right - left, bottom - top)
        inside = ((left + 10, top + 10), (right - 10, bottom - 10), ((left + right) // 2, (top + bottom) // 2))
        wait_for(lambda: all(screen_pixel(x, y) == pattern_at(x, y, *SCREEN) for x, y in inside),
                 "the text box drawn")


class Scene:
    """What every capture test needs: the installed product over the pattern,
    on the run's display, or on a display of its own with a window manager."""

    def __init__(self):
        self.display = Display(SCREEN, window_manager=True) if ARGS.window_manager else None
        # A Wine server left by an earlier run keeps its desktop process on the
        # display that run had: start afresh on this one.
        environment()
        stop_prefix()
        self.install = Install()
        self.pattern = Pattern(self.install)

    def close(self):
        self.pattern.stop()
        self.install.cleanup()
        stop_prefix()
        if self.display:
            self.display.close()


# -- the screen as the X server shows it ------------------------------------

class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class _Screen:
    """Reads pixels of the root window through Xlib (libX11 comes with Xvfb)."""

    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = None
        self.name = None

    def disconnect(self):
        if self.display is not None:
            self.x.XCloseDisplay(self.display)
            self.display = self.name = None

    def pixels(self, left, top, width, height):
        """Rows of (r, g, b) of a part of the screen, top row first."""
        name = os.environ.get("DISPLAY", "")
        if self.display is None or name != self.name:
            if self.display is not None:
                self.x.XCloseDisplay(self.display)
            self.display, self.name = self.x.XOpenDisplay(name.encode()), name
        image = self.x.XGetImage(self.display, self.x.XDefaultRootWindow(self.display), left, top, width, height,
                                 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
        if not image:
            raise AssertionError("cannot read the screen at %r" % ((left, top, width, height),))
        im = image.contents
        data = ctypes.string_at(im.data, im.bytes_per_line * height)
        rows = [[(data[y * im.bytes_per_line + 4 * x + 2], data[y * im.bytes_per_line + 4 * x + 1],
                  data[y * im.bytes_per_line + 4 * x]) for x in range(width)] for y in range(height)]
        self.x.XFree(im.data)
        self.x.XFree(image)
        return rows


_screen = _Screen()


def screen_pixel(x, y):
    """(r, g, b) the screen shows at (x, y)."""
    return _screen.pixels(x, y, 1, 1)[0][0]


def screen_pixels(left, top, width, height):
    """Rows of (r, g, b) of a part of the screen, top row first."""
    return _screen.pixels(left, top, width, height)


def screen_png(path):
    """The whole screen as a PNG file (what a user sees, for a failing test)."""
    w, h = SCREEN
    rows = _screen.pixels(0, 0, w, h)
    write_png(path, w, h, b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows))


def write_png(path, width, height, raw_rows):
    """An 8-bit RGB PNG from its filtered rows (each a 0 byte, then RGB)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw_rows, 6))
                + chunk(b"IEND", b""))


def close_to(got, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


def dimmed(rgb):
    """A colour under the selection window's dimming (black at alpha 0x78)."""
    return tuple((c * 135 + 127) // 255 for c in rgb)


# Points of the pattern where the frozen desktop shows: near the corners, and
# where the start window stood (the picture must show what was behind it).
PROBES = ((60, 60), (1860, 60), (60, 1020), (1860, 1020), (960, 540), (830, 470))


# -- xdotool ----------------------------------------------------------------

def xdo(*args):
    done = subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(failure("xdotool %s: %s" % (" ".join(map(str, args)),
                                                         done.stderr.strip() or "exit %d" % done.returncode)))
    return done.stdout


def visible_windows(title):
    """The X ids of the visible windows whose title matches."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True,
                          text=True).stdout.split()


def wait_window(title, timeout=60):
    """(x, y, width, height) of the visible window whose title matches, once it exists."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = visible_windows(title)
        if out:
            # The window may go between the search and this (one made and closed at once).
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", out[0]], capture_output=True,
                                      text=True)
            if geometry.returncode == 0:
                values = dict(line.split("=", 1) for line in geometry.stdout.split())
                return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        time.sleep(0.1)
    raise AssertionError(failure("no window %r" % title))


def wait_window_id(title, timeout=60):
    """The X id of the visible window whose title matches, once it exists."""
    found = []

    def search():
        found[:] = visible_windows(title)
        return found

    wait_for(search, "a window %r" % title, timeout)
    return found[0]


def wait_gone(title, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if not visible_windows(title):
            return
        time.sleep(0.1)
    raise AssertionError(failure("window %r still there" % title))


def click(x, y, button=1):
    xdo("mousemove", x, y)
    time.sleep(0.1)
    xdo("click", button)


def double_click(x, y):
    xdo("mousemove", x, y)
    time.sleep(0.1)
    xdo("click", "--repeat", 2, "--delay", 80, 1)


def drag(x0, y0, x1, y1, steps=8, midway=None):
    """A drag with the left button; midway() runs halfway, the button held."""
    xdo("mousemove", x0, y0)
    time.sleep(0.1)
    xdo("mousedown", 1)
    time.sleep(0.1)
    for i in range(1, steps + 1):
        xdo("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        time.sleep(0.04)
        if midway and i == steps // 2:
            midway()
    time.sleep(0.1)
    xdo("mouseup", 1)


def key(name, window_title=None):
    if window_title:
        wid = wait_window_id(window_title)
        # A window manager gives the focus on request; without one it is set directly.
        if window_manager_running():
            activate(wid)
        else:
            xdo("windowfocus", "--sync", wid)
    xdo("key", name)


# -- the capture's windows ------------------------------------------------

def start_window(timeout=60):
    """The start window once centred (it is made at the screen's top-left, then
    centred) and painted: its title bar and body show, as a user sees them
    before clicking."""
    want = ((SCREEN[0] - 340) // 2, (SCREEN[1] - 180) // 2)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        geometry = wait_window(START_TITLE, timeout)
        x, y = geometry[:2]
        if (x, y) == want and close_to(screen_pixel(x + 300, y + 6), (0x2D, 0x7D, 0xD2), 8) and \
                close_to(screen_pixel(x + 10, y + 170), (255, 255, 255), 8):
            return geometry
        time.sleep(0.05)
    raise AssertionError(failure("start window not shown centred and painted"))


def press_start():
    x, y, _, _ = start_window()
    click(x + 166, y + 144)  # btnOK of ReadyFrame.xml


def press_start_cancel():
    x, y, _, _ = start_window()
    click(x + 274, y + 144)  # btnCancel


def selection_window(timeout=60):
    """The selection window once it shows the frozen desktop, dimmed."""
    geometry = wait_window(MAIN_TITLE, timeout)
    wait_for(lambda: all(close_to(screen_pixel(x, y), dimmed(pattern_at(x, y, *SCREEN)), 2) for x, y in PROBES),
             "the dimmed desktop", timeout)
    return geometry


TOOLBAR = (83, 35)


def toolbar_position(left, top, right, bottom):
    """Where the toolbar goes beside a selection (the rules of capture/selection_geometry.cpp)."""
    (w, h), (sw, sh) = TOOLBAR, SCREEN
    x = right - w if right - w - left > 100 else left + 100
    y = bottom + 3 if sh - bottom >= h + 10 else (top - h - 3 if top - h - 10 > 0 else top + 3)
    if x > sw - w:
        x, y = sw - w, y - h - 15
    return max(0, min(x, sw - w)), max(0, min(y, sh - h))


def toolbar_for(selection, timeout=60):
    """The toolbar's top-left once it stands beside this selection, painted
    (its separator shows)."""
    want = toolbar_position(*selection)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        x, y, _, _ = wait_window(TOOLBAR_TITLE, timeout)
        if (x, y) == want and close_to(screen_pixel(x + 41, y + 15), (0xDD, 0xE2, 0xE8), 8):
            return x, y
        time.sleep(0.05)
    raise AssertionError(failure("toolbar not shown at %r" % (want,)))


def toolbar_made(timeout=60):
    """Waits until the toolbar exists, hidden (made a moment after the frozen desktop shows)."""
    wait_for(lambda: subprocess.run(["xdotool", "search", "--name", TOOLBAR_TITLE], capture_output=True,
                                    text=True).stdout.split() != [], "the toolbar made", timeout)


def toolbar_ok(selection):
    x, y = toolbar_for(selection)
    click(x + 61, y + 17)  # btnOK of EditFrame.xml


def toolbar_cancel(selection):
    x, y = toolbar_for(selection)
    click(x + 21, y + 17)


# -- the stand-in host ------------------------------------------------------

class Driver:
    """capture_driver running <rounds> captures; read() gives each round's report.
    helper: "second" (another call during the first capture), "at-once"
    (Start pressed as soon as the start window exists, the blocks counted
    during the selection, then a right click) or "shrink" (the selection
    window made small once it shows), as capture_driver.cpp says."""

    def __init__(self, install, rounds=1, helper=None, env=None, asked_from=BROWSER_TITLE):
        self.out = os.path.join(install.dir, "clip")
        args = [wine_run(), os.path.join(install.dir, "capture_driver.exe"), "run", windows_path(install.dll),
                windows_path(self.out), str(rounds)] + ([helper] if helper else [])
        run_env = dict(environment())
        run_env.update(env or {})
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     env=run_env, start_new_session=True)
        self.round = 0
        self.lines = queue.Queue()
        self.backlog = []  # lines read ahead of the round they belong to
        threading.Thread(target=self._read_lines, daemon=True).start()
        self.asked_from = asked_from
        self.ask()

    def ask(self):
        """Asks for the next capture from the window it was asked from at
        first, which has the focus then (as the browser has)."""
        focus(self.asked_from)
        self.proc.stdin.write(b"\n")
        self.proc.stdin.flush()

    def _read_lines(self):
        for line in self.proc.stdout:
            self.lines.put(line.decode().strip())
        self.lines.put(None)

    def _line(self, end, report):
        if self.backlog:
            return self.backlog.pop(0)
        try:
            line = self.lines.get(timeout=max(0.1, end - time.monotonic()))
        except queue.Empty:
            raise AssertionError(failure("no report from the driver: %r" % report))
        if line is None:
            self.lines.put(None)
            raise AssertionError("driver ended: %r" % report)
        return line

    def reported(self, timeout=10):
        """Whether a report that read() has not taken comes within timeout (a capture has ended)."""
        end = time.monotonic() + timeout
        while not self.backlog and self.lines.empty() and time.monotonic() < end:
            time.sleep(0.05)
        return bool(self.backlog) or not self.lines.empty()

    def helper_report(self, key, timeout=60):
        """The helper thread's line that starts with key, as a dict, once it
        comes ({'second': .., 'ms': ..} once the other call has answered)."""
        end = time.monotonic() + timeout
        skipped = []
        while True:
            line = self._line(end, {})
            if line.startswith(key + "="):
                self.backlog = skipped + self.backlog
                return dict(re.findall(r"(\w+)=(\S+)", line))
            skipped.append(line)

    def read(self, timeout=60):
        """{'result': .., 'windows': .., 'pictures': .., 'bitmap': (w, h, bgrx) or None} of the next round
        (and 'during' with the helper "at-once")."""
        self.round += 1
        report = {}
        end = time.monotonic() + timeout
        while "bitmap" not in report:
            for k, v in re.findall(r"(\w+)=(\S+)", self._line(end, report)):
                report[k] = v
        if report["bitmap"] == "written":
            report["bitmap"] = read_raw("%s.%d" % (self.out, self.round))
        else:
            report["bitmap"] = None
        return report

    def stop(self):
        end_program(self.proc)
        self.proc.stdin.close()
        self.proc.stdout.close()


def read_raw(path):
    with open(path, "rb") as f:
        data = f.read()
    head, _, pixels = data.partition(b"\n")
    w, h = map(int, head.split())
    return w, h, pixels


def read_bmp(data):
    """A BMP file of 24 or 32 bits (BI_RGB or BI_BITFIELDS) as read_raw gives a bitmap: (w, h, BGRX rows, top first)."""
    if data[:2] != b"BM":
        raise AssertionError("not a BMP file: %r" % data[:16])
    (offset,) = struct.unpack_from("<I", data, 10)
    header, w, h, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if bits not in (24, 32) or compression not in (0, 3):
        raise AssertionError("BMP of %d bits, compression %d" % (bits, compression))
    masks = (0xFF0000, 0xFF00, 0xFF)
    if compression == 3:  # the masks follow a 40-byte header, or stand in a larger one
        masks = struct.unpack_from("<III", data, 14 + 40)
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    stride = (w * bits + 31) // 32 * 4
    step = bits // 8
    out = bytearray()
    for y in range(abs(h)):
        row = offset + stride * (y if h < 0 else h - 1 - y)
        for x in range(w):
            (v,) = struct.unpack_from("<I", data[row + step * x:row + step * x + step] + b"\0")
            r, g, b = ((v & m) >> s for m, s in zip(masks, shifts))
            out += bytes((b, g, r, 0))
    return w, abs(h), bytes(out)


def screen_shot(install, path, crop):
    """The screen's (left, top, right, bottom) crop as a PNG file, as a Windows program reads it."""
    raw = os.path.join(install.dir, "screen.raw")
    subprocess.run([wine_run(), os.path.join(install.dir, "capture_driver.exe"), "shot", windows_path(raw)],
                   check=True, env=environment())
    w, h, px = read_raw(raw)
    left, top, right, bottom = crop
    rows = bytearray()
    for y in range(top, bottom):
        row = px[4 * (w * y + left):4 * (w * y + right)]
        rgb = bytearray(len(row) // 4 * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        rows += b"\0" + rgb
    write_png(path, right - left, bottom - top, bytes(rows))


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
