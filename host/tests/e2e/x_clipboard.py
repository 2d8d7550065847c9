"""The X clipboard as the outside world of the host's clipboard tests.

Wine mirrors the Windows clipboard to the X CLIPBOARD selection through the
desktop process of its prefix, on the display that process started on, which
need not be ours when other Wine programs of the shared prefix run on other
displays. So the hosts of these tests run in a prefix of their own, which only
tests holding the CTest resource lock "clipboard" use, on the display in
DISPLAY (scripts/test.sh shares one) or on a private Xvfb.
"""

import os
import subprocess
import tempfile
import time

import xvfb

_xvfb = None
_env = None


def environment():
    """Environment for the hosts and xclip: DISPLAY and WINEPREFIX."""
    global _env, _xvfb
    if _env is not None:
        return _env
    env = {}
    display = os.environ.get("DISPLAY")
    if not display:
        _xvfb, display = xvfb.start(1280, 1024)
    env["DISPLAY"] = display
    env["WINEPREFIX"] = _default_prefix() + "-clipboard"
    _env = env
    return env


def _default_prefix():
    wine_run = os.environ.get("TAV_WINE_RUN", "wine-run")
    wine_env = os.path.join(os.path.dirname(wine_run), "wine-env.sh")
    # A WINEPREFIX of the caller's is kept, so that runs with prefixes of their
    # own (several work trees at once) also get clipboard prefixes of their own.
    out = subprocess.run(["bash", "-c", 'source "$1" && echo "$WINEPREFIX"', "-", wine_env],
                         capture_output=True, text=True, check=True)
    return out.stdout.strip()


def shutdown():
    """Ends the private Xvfb, if this process started one (its clients go with it)."""
    global _xvfb
    if _xvfb is not None:
        _xvfb.terminate()
        _xvfb.wait(10)
        _xvfb = None


# How long an xclip call may take, and how long a read waits for an answer
# before it asks again.
_XCLIP_LIMIT = 30
_ASK_AGAIN_AFTER = 3


def _xclip_env():
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.update(environment())
    return env


def _read(args):
    """What "xclip -o" with args gives: (exit code, output).

    When a request comes just as Wine's desktop takes the X clipboard, the
    desktop now and then writes its answer but leaves it in its X connection's
    buffer, unsent until it next talks to X; the reader waits until then.
    Another request is such traffic. So a read that has had no answer for a
    while asks again beside the first, and the first reader to end gives the
    result: an answer Wine really sent, whichever request it answers."""
    command = ["xclip", "-selection", "clipboard", "-o"] + args
    env = _xclip_env()
    end = time.monotonic() + _XCLIP_LIMIT
    readers = []
    try:
        while True:
            # Output to a file, not a pipe: a reader of a large picture must
            # not block on a pipe nobody reads while we wait for another.
            out = tempfile.TemporaryFile()
            readers.append((subprocess.Popen(command, env=env, stdout=out,
                                             stderr=subprocess.DEVNULL), out))
            try:
                readers[-1][0].wait(min(_ASK_AGAIN_AFTER, max(0, end - time.monotonic())))
            except subprocess.TimeoutExpired:
                pass
            for reader, out in readers:
                if reader.poll() is not None:
                    out.seek(0)
                    return reader.returncode, out.read()
            if time.monotonic() >= end:
                raise subprocess.TimeoutExpired(command, _XCLIP_LIMIT)
    finally:
        for reader, out in readers:
            if reader.poll() is None:
                reader.kill()
                reader.wait()
            out.close()


def _serve(args, data):
    # Wine's desktop process takes an X change into the Windows clipboard once,
    # when X tells it of the change, by opening that clipboard. If a Windows
    # program holds it open at that moment, Wine drops the change without a
    # word and never tries again; and when Wine owned the X clipboard before,
    # it then ignores every X change until a Windows program sets the
    # clipboard. So change the X side only while no Windows program of the test
    # may hold the clipboard: not while clipboard_holder holds it, nor while a
    # host's monitor may be reading it (it reports a change once it has closed
    # the clipboard again).
    #
    # "xclip -i" leaves a child behind that serves the selection: it must not
    # hold our pipes open.
    subprocess.run(["xclip", "-selection", "clipboard", "-i"] + args, input=data, env=_xclip_env(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=_XCLIP_LIMIT)


def set_text(text):
    """Puts text on the X clipboard (xclip keeps serving it in the background)."""
    _serve([], text.encode("utf-8"))


def set_png():
    """Puts a picture, and no text, on the X clipboard."""
    _serve(["-t", "image/png"], _tiny_png())


def get_text():
    """The X clipboard text, or None when there is none."""
    code, out = _read([])
    return out.decode("utf-8") if code == 0 else None


def get_bmp():
    """The X clipboard's picture as a BMP file (target image/bmp), or None when it gives none."""
    code, out = _read(["-t", "image/bmp"])
    return out if code == 0 and out else None


def wait_for_bmp(timeout=20):
    """The X clipboard's picture once it gives one, or None after timeout."""
    end = time.monotonic() + timeout
    while True:
        bmp = get_bmp()
        if bmp is not None or time.monotonic() > end:
            return bmp
        time.sleep(0.5)


def wait_for_text(expected, timeout=40):
    end = time.monotonic() + timeout
    while True:
        text = get_text()
        if text == expected or time.monotonic() > end:
            return text
        time.sleep(0.2)


def _tiny_png():
    import struct
    import zlib

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)  # 1x1, RGB
    pixels = zlib.compress(b"\x00\xff\x00\x00")
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")
