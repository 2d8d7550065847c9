#!/usr/bin/env python3
"""The host's memory at rest: the working set of the real TavrolinPluginHost
(the x86_64 build as it installs) at start, after one confirmed capture and
after ten, on a private display of each size asked for.

    capture/bench/host_memory.py --build build/win64 [--size 1920x1080 --size 3840x2160]

The working set is VmRSS of the host's Wine process (/proc/<pid>/status), read
once the host is idle: after its reply, when two readings a second apart agree
within 1 MB (or after 10 s). Each capture is driven as a user does it (the
start window's Start, a 400 x 300 selection, the toolbar's confirm) over the
end-to-end tests' pattern, without a window manager.
"""

import argparse
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "capture", "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "host", "tests", "e2e"))
import capture_session as cs  # noqa: E402
import host_driver  # noqa: E402

SELECTION = (600, 240, 1000, 540)


def host_pid(host):
    """The pid of the host's own Wine process (in the session its runner started)."""
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % name, "rb") as f:
                cmdline = f.read()
            if b"TavrolinPluginHost.exe" in cmdline and os.getsid(int(name)) == host.proc.pid:
                return int(name)
        except OSError:
            continue
    return None


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS for %d" % pid)


def settled_rss_kb(pid):
    last = rss_kb(pid)
    for _ in range(10):
        time.sleep(1)
        now = rss_kb(pid)
        if abs(now - last) < 1024:
            return now
        last = now
    return last


def reply(host, action, timeout=60):
    """The next reply of this action, skipping the heartbeats' answers."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        frame = host.read_json(max(0.1, end - time.monotonic()))
        if frame is None:
            break
        if frame.get("actionType") == action:
            return frame
    raise AssertionError("no %s reply" % action)


def capture(host, n):
    host.send({"actionType": "heatrate", "id": "beat"})
    host.send({"actionType": "screenshot", "id": "memory-%d" % n})
    cs.press_start()
    cs.selection_window()
    cs.drag(*SELECTION)
    cs.toolbar_ok(SELECTION)
    answer = reply(host, "screenshotfinished")
    if answer["result"] != "true":
        raise AssertionError("capture %d answered %r" % (n, answer))
    cs.wait_gone(cs.MAIN_TITLE)
    host.send({"actionType": "heatrate", "id": "beat"})


def measure(install, size):
    cs.SCREEN = size
    display = cs.Display(size)
    host = pattern = None
    try:
        cs.environment()
        cs.stop_prefix()  # a Wine server of another display would serve this one
        pattern = cs.Pattern(install)
        host_driver.ARGS.host = os.path.join(install.dir, "TavrolinPluginHost.exe")
        host_driver.ARGS.conf = os.path.join(install.dir, "conf")
        host = host_driver.Host(capture=install.dll, env={"WINEPREFIX": cs.environment()["WINEPREFIX"]})
        for folder in ("skin", "i18n", "data"):
            shutil.copytree(os.path.join(install.dir, folder), os.path.join(host.dir, folder))
        host.send({"actionType": "getPluginHostVersion", "id": "up"})
        reply(host, "getPluginHostVersion")  # the host is up
        pid = host_pid(host)
        if pid is None:
            raise AssertionError("no host process")
        figures = [("at start", settled_rss_kb(pid))]
        for n in range(1, 11):
            capture(host, n)
            if n in (1, 10):
                figures.append(("after %d capture%s" % (n, "" if n == 1 else "s"), settled_rss_kb(pid)))
        return figures
    finally:
        if host is not None:
            host.cleanup()
        if pattern is not None:
            pattern.stop()
        cs.stop_prefix()
        display.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the x86_64 build tree")
    parser.add_argument("--size", action="append", help="WxH of the display (repeatable; default 1920x1080)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    cs.ARGS = argparse.Namespace(build=build, window_manager=False,
                                 driver=os.path.join(build, "capture", "tests", "capture_driver.exe"))
    host_driver.ARGS = argparse.Namespace(host=None, conf=None, capture=None)
    os.environ["TAV_WINE_RUN"] = cs.wine_run()
    install = cs.Install()
    try:
        for size in args.size or ["1920x1080"]:
            width, height = map(int, size.split("x"))
            for what, kb in measure(install, (width, height)):
                print("%s  %-17s VmRSS %6.1f MB" % (size, what, kb / 1024), flush=True)
    finally:
        install.cleanup()


if __name__ == "__main__":
    main()
