#!/usr/bin/env python3
"""Runs road_bench.exe (the user's three waits beside their floors) on a
private display of each size asked for, with and without a window manager,
over the build as it installs.

    capture/bench/run_road_bench.py --build build/win64 \\
        [--size 1920x1080 --size 3840x2160] [--wm no --wm yes] [--runs 3] \\
        [-- benchmark flags, e.g. --benchmark_repetitions=9]

Each run prints Google Benchmark's table (median and more of its
repetitions), the ratio of each wait to its floor, and the freeze with the
library's screen pictures made for each capture beside the freeze through a
second install whose library keeps them from one capture to the next
(capture/bench/kept_screen_pictures.cpp). Without a window
manager the capture's prefix has window management off (see
capture/tests/e2e/capture_session.py); with openbox the windows are managed.
The texts are English (LC_ALL=en_US.UTF-8), as the floors draw them.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "capture", "tests", "e2e"))
import capture_session as cs  # noqa: E402


def print_road(log):
    """The steps of the captures that went the whole road (confirmed, answered)
    from the host's log: each step's median time since the request."""
    captures = []
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            if "] road, +" not in line:
                continue
            ms, step = line.split("] road, +", 1)[1].rstrip().split(" ms, ", 1)
            if step == "capture thread runs the library":
                captures.append({})
            if captures:
                captures[-1].setdefault(step, float(ms))
    whole = [c for c in captures if "reply written" in c]
    if not whole:
        return
    print("  the road's steps (median ms since the request, %d captures):" % len(whole))
    for step in sorted(whole[0], key=whole[0].get):
        times = sorted(c[step] for c in whole if step in c)
        print("    %8.1f  %s" % (times[len(times) // 2], step))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the x86_64 build tree")
    parser.add_argument("--size", action="append", help="WxH of the display (repeatable; default 1920x1080)")
    parser.add_argument("--wm", action="append", choices=("no", "yes"),
                        help="without or with a window manager (repeatable; default no)")
    parser.add_argument("--runs", type=int, default=1, help="runs of the benchmark per display")
    parser.add_argument("--road-log", action="store_true",
                        help="the host's DEBUG timestamps of each capture's steps, printed after each run")
    parser.add_argument("flags", nargs="*", help="passed to road_bench.exe after --")
    args = parser.parse_args()

    # Benchmarks are left out of the default build.
    subprocess.run(["cmake", "--build", args.build, "--target", "road_bench", "TavrolinPluginHost", "screenshot"],
                   check=True, stdout=subprocess.DEVNULL)
    install = tempfile.mkdtemp(prefix="tavroad-")
    kept = install + "-kept"
    try:
        subprocess.run(["cmake", "--install", args.build, "--prefix", install], check=True, stdout=subprocess.DEVNULL)
        bench = os.path.join(install, "road_bench.exe")
        shutil.copy(os.path.join(args.build, "capture", "bench", "road_bench.exe"), bench)
        host = cs.windows_path(os.path.join(install, "TavrolinPluginHost.exe"))
        # The same install with the library that keeps its pictures.
        shutil.copytree(install, kept)
        variant = os.path.join(args.build, "capture", "bench", "kept_pictures")
        for name in os.listdir(variant):
            if name.endswith(".dll"):
                shutil.copy(os.path.join(variant, name), os.path.join(kept, name))
        kept_host = cs.windows_path(os.path.join(kept, "TavrolinPluginHost.exe"))
        log = os.path.join(install, "logs", "TavrolinPluginHost.log")
        if args.road_log:
            conf = os.path.join(install, "conf", "log4cpp-chromeplugins.properties")
            with open(conf) as f:
                text = f.read()
            with open(conf, "w") as f:
                f.write(text.replace("chromeplugin.screenshotmanager=INFO", "chromeplugin.screenshotmanager=DEBUG"))
        for wm in args.wm or ["no"]:
            for size in args.size or ["1920x1080"]:
                width, height = map(int, size.split("x"))
                display = cs.Display((width, height), window_manager=(wm == "yes"))
                try:
                    env = dict(cs.environment(), LC_ALL="en_US.UTF-8")
                    for run in range(1, args.runs + 1):
                        print("== %s, %s a window manager, run %d" % (size, "with" if wm == "yes" else "without", run),
                              flush=True)
                        flags = ["--benchmark_repetitions=7"] + args.flags  # a later flag wins
                        subprocess.run([cs.wine_run(), bench, "--host=" + host, "--kept-host=" + kept_host] + flags,
                                       env=env, check=False)
                        if args.road_log and os.path.exists(log):
                            print_road(log)
                            os.remove(log)
                finally:
                    cs.stop_prefix()
                    display.close()
    finally:
        shutil.rmtree(install, ignore_errors=True)
        shutil.rmtree(kept, ignore_errors=True)


if __name__ == "__main__":
    main()
