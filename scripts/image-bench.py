#!/usr/bin/env python3
"""Runs the image benchmarks against OpenCV and gives each ratio as the
median of separate processes pinned to one core, with its range.

    scripts/image-bench.py                      # 3 runs of both benchmarks
    scripts/image-bench.py --runs 5 --filter 'Gaussian|Median'
    scripts/image-bench.py --markdown           # the table in Markdown
    scripts/image-bench.py --alone              # each benchmark in a process of its own
    scripts/image-bench.py --both               # both ways, run by run, and their difference
    scripts/image-bench.py --fixed-layout       # every process with the same address layout

It builds geometry_bench and processing_bench in build/native-release
(Release, no sanitizers, clang; needs libopencv-dev, see
`TAV_REFERENCE_TOOLS=1 scripts/install-packages.sh`), then runs each binary
once per run, alternating the binaries, each pinned with taskset. Every
benchmark times both sides in the same iterations and labels itself with
what the two hold equal (image/bench/side_by_side.h). Printed first: the
processor, its vector features, the vector path the library chose and the
load average before and after the runs.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREE = os.path.join(ROOT, "build", "native-release")
BENCHES = ["geometry_bench", "processing_bench"]
FEATURES = ["sse2", "ssse3", "sse4_1", "sse4_2", "avx", "avx2", "fma", "avx512f", "avx512bw", "avx512vl"]
INSTALL = "TAV_REFERENCE_TOOLS=1 scripts/install-packages.sh"


def has_benches():
    """Whether the tree knows both benchmark targets (CMake adds them only
    where it found OpenCV)."""
    return all(subprocess.run(["ninja", "-C", TREE, "-t", "query", bench], capture_output=True).returncode == 0
               for bench in BENCHES)


def configure():
    # A tree configured before OpenCV was installed remembers OpenCV_DIR as
    # not found; CMake looks for it again at every configure while it is.
    result = subprocess.run(["cmake", "-S", ROOT, "-B", TREE, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                             "-DTAV_SANITIZE=OFF", "-DTAV_FUZZ=OFF", "-DCMAKE_C_COMPILER=clang",
                             "-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_C_COMPILER_LAUNCHER=ccache",
                             "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"image-bench: configuring {TREE} failed:\n{result.stdout}{result.stderr}")


def build():
    if shutil.which("cmake") is None or shutil.which("ninja") is None:
        sys.exit(f"image-bench: cmake and ninja are not installed; install them and OpenCV with: {INSTALL}")
    if not os.path.exists(os.path.join(TREE, "build.ninja")) or not has_benches():
        configure()
    if not has_benches():
        sys.exit(f"image-bench: OpenCV (libopencv-dev) is not installed; install it with: {INSTALL}")
    result = subprocess.run(["cmake", "--build", TREE, "--target"] + BENCHES, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"image-bench: building {' '.join(BENCHES)} failed:\n{result.stdout}{result.stderr}")


def binary(bench):
    return os.path.join(TREE, "image", "bench", bench)


def processor():
    model, flags = "unknown", set()
    with open("/proc/cpuinfo") as info:
        for line in info:
            key, _, value = line.partition(":")
            if key.strip() == "model name":
                model = value.strip()
            elif key.strip() == "flags":
                flags = set(value.split())
                break
    return model, [f for f in FEATURES if f in flags]


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def names(bench, args):
    command = [binary(bench), "--benchmark_list_tests=true"]
    if args.filter:
        command.append(f"--benchmark_filter={args.filter}")
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    return result.stdout.split()


def run_once(bench, core, args, only=None):
    command = ["taskset", "-c", str(core), binary(bench), "--benchmark_format=json",
               f"--benchmark_min_time={args.min_time}"]
    if args.fixed_layout:
        command = ["setarch", "-R"] + command
    if only:
        command.append(f"--benchmark_filter=^{only}$")
    elif args.filter:
        command.append(f"--benchmark_filter={args.filter}")
    result = subprocess.run(command, check=True, capture_output=True, text=True)
    # A filter that matches none of a binary's benchmarks leaves no report.
    return json.loads(result.stdout) if result.stdout.strip() else {"benchmarks": []}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3, help="separate processes per benchmark (at least 3)")
    parser.add_argument("--core", type=int, default=os.cpu_count() - 1, help="the core every run is pinned to")
    parser.add_argument("--filter", help="regular expression of benchmark names (Google Benchmark's filter)")
    parser.add_argument("--min-time", type=float, default=0.5, help="seconds per benchmark and run")
    parser.add_argument("--markdown", action="store_true", help="print the table in Markdown")
    parser.add_argument("--json", help="also write the medians and ranges to this file")
    parser.add_argument("--no-build", action="store_true", help="run the binaries as they are")
    parser.add_argument("--alone", action="store_true",
                        help="run each benchmark in a process of its own instead of after the others")
    parser.add_argument("--both", action="store_true",
                        help="each run: the benchmarks after the others, then each alone; the table gives both ratios")
    parser.add_argument("--fixed-layout", action="store_true",
                        help="the same address layout in every process (no randomisation): some benchmarks vary "
                             "by 10-15%% between layouts")
    parser.add_argument("--vector-level", choices=["sse2", "ssse3"],
                        help="hold the library to a narrower path than the processor offers")
    args = parser.parse_args()
    if args.runs < 3:
        parser.error("--runs must be at least 3")
    if args.vector_level:
        os.environ["TAV_IMAGE_VECTOR_LEVEL"] = args.vector_level
    if not args.no_build:
        build()
    for bench in BENCHES:
        if not os.path.exists(binary(bench)):
            sys.exit(f"image-bench: {binary(bench)} is not built; run without --no-build")

    model, features = processor()
    print(f"processor: {model}, {os.cpu_count()} cores; runs pinned to core {args.core}")
    print(f"vector features: {' '.join(features)}")
    load_before = load()
    print(f"load average before: {load_before}")
    # Per mode ("after": every benchmark of a binary in one process, "alone":
    # each in its own), name -> (ours, reference, ratio) of each run.
    modes = ["after", "alone"] if args.both else (["alone"] if args.alone else ["after"])
    results = {mode: {} for mode in modes}
    labels, order, context = {}, [], {}
    for _ in range(args.runs):
        # With --both the two modes alternate run by run, so a change of load
        # reaches both alike.
        for mode in modes:
            for bench in BENCHES:
                if mode == "alone":
                    reports = [run_once(bench, args.core, args, name) for name in names(bench, args)]
                else:
                    reports = [run_once(bench, args.core, args)]
                for report in reports:
                    context = report.get("context", context)
                    for b in report["benchmarks"]:
                        name = b["name"]
                        if name not in labels:
                            order.append(name)
                        labels[name] = b.get("label", "")
                        results[mode].setdefault(name, []).append((b["ours_ms"], b["reference_ms"], b["ratio"]))
    print(f"load average after: {load()}")
    print(f"library vector path: {context.get('library_vector_path', '?')}; OpenCV "
          f"{context.get('opencv_version', '?')}, {context.get('opencv_threads', '?')} thread(s)")
    how = {"after": "after the others in their binary's process", "alone": "each alone in its process"}
    print(f"{args.runs} processes per benchmark ({'; then '.join(how[m] for m in modes)}); medians, and the range "
          "of the ratios\n")

    def summary(runs):
        ratios = [r[2] for r in runs]
        return (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs),
                statistics.median(ratios), min(ratios), max(ratios))

    first = modes[0]
    rows = [(name,) + summary(results[first][name]) + (labels[name],) for name in order]
    alone = {name: summary(results["alone"][name]) for name in order} if args.both else {}
    if args.json:
        with open(args.json, "w") as out:
            json.dump({"load_before": load_before, "load_after": load(), "features": features, "model": model,
                       "context": context, "modes": modes,
                       "rows": [dict(zip(["name", "ours_ms", "reference_ms", "ratio", "low", "high", "holds_equal"],
                                         row), **({"alone": dict(zip(["ours_ms", "reference_ms", "ratio", "low",
                                                                      "high"], alone[row[0]]))} if alone else {}))
                                for row in rows]}, out, indent=1)
    if args.markdown:
        print("| benchmark | ours ms | OpenCV ms | ratio | range |" + (" alone | difference |" if alone else ""))
        print("|---|---|---|---|---|" + ("---|---|" if alone else ""))
        for name, ours, ref, ratio, low, high, _ in rows:
            extra = f" {alone[name][2]:.2f} | {100 * (alone[name][2] / ratio - 1):+.1f}% |" if alone else ""
            print(f"| {name} | {ours:.3g} | {ref:.3g} | {ratio:.2f} | {low:.2f}-{high:.2f} |{extra}")
        return
    print(f"{'benchmark':<22} {'ours ms':>9} {'OpenCV ms':>10} {'ratio':>6} {'range':>11}"
          + (f" {'alone':>6} {'diff':>7}" if alone else "") + "  holds equal")
    for name, ours, ref, ratio, low, high, label in rows:
        extra = f" {alone[name][2]:6.2f} {100 * (alone[name][2] / ratio - 1):+6.1f}%" if alone else ""
        print(f"{name:<22} {ours:9.3f} {ref:10.3f} {ratio:6.2f} {low:5.2f}-{high:<5.2f}{extra}  {label}")


if __name__ == "__main__":
    main()
