#!/bin/bash
# Every test, from a fresh Debian 12 machine (run as root): installs what is
# missing, checks that every include points down a floor, cross-builds the
# dependencies (cached), builds the three trees (incremental, ccache) and runs
# the native, Windows (Wine) and end-to-end tests.
#
# The Wine tests spend most of their time waiting for windows, replies and
# timers, so the work that needs the processors runs beside them: the native
# tests, and the i686 tree's build. Those two run niced, so the Wine tests'
# programs answer in time on a machine with few cores; once the Wine tests
# end, what is left of the two runs at normal priority again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
t0=$(date +%s)
elapsed() { echo "$(($(date +%s) - t0)) s"; }
work=$(mktemp -d)
background=()
# start_beside <command...>: starts a job beside the Wine tests, niced, as a
# process group of its own (job control), so it can be reniced and ended whole.
start_beside() {
  set -m
  (renice -n 10 -p $BASHPID >/dev/null && "$@") &
  set +m
  background+=($!)
}
stop_background() { # the jobs started beside the tests
  local p
  for p in "${background[@]}"; do kill -- "-$p" 2>/dev/null || true; done
}
trap 'stop_background; tav_stop_wine 2>/dev/null || true; stop_test_display 2>/dev/null || true; rm -rf "$work"' EXIT

"$root/scripts/install-packages.sh"
# Every include points down a floor; cheap, so before any build.
"$root/scripts/check-includes.py"
"$root/scripts/build.sh" native win64
echo "== built native and win64 at $(elapsed)"
start_beside "$root/scripts/build.sh" win32 >"$work/build-win32.log" 2>&1
win32_build=${background[-1]}

# libjpeg-turbo's own test images for the JPEG decoder's comparison with djpeg.
TAV_JPEG_TESTIMAGES=$("$root/scripts/jpeg-testimages.sh") && export TAV_JPEG_TESTIMAGES
# libpng's own test images for the PNG decoder's comparison with libpng.
TAV_PNG_TESTIMAGES=$("$root/scripts/png-testimages.sh") && export TAV_PNG_TESTIMAGES

# One virtual display for every Windows test, so xclip and the programs share
# the X clipboard.
source "$root/scripts/test-display.sh"
start_test_display
source "$root/scripts/wine-env.sh"
# No Wine server of an earlier run: its desktop may belong to a display that is gone.
tav_stop_wine
# The prefixes made and their servers started before any test, so no test pays
# for them. The clipboard tests have a prefix of their own.
tav_start_wine
WINEPREFIX=$WINEPREFIX-clipboard tav_start_wine

run_ctest() { # run_ctest <tree> [ctest args...]: the tree's tests, output in $work/<tree>.log
  local tree=$1; shift
  ctest --test-dir "$root/build/$tree" -j"$jobs" --output-on-failure "$@" >"$work/$tree.log" 2>&1 || true
}

summary=()
failed=0 total_run=0 total_failed=0
report() { # report <tree>: prints the tree's test output and counts its results
  local tree=$1 line
  echo "== tests of $tree"
  cat "$work/$tree.log"
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$work/$tree.log" | tail -1 || true)
  summary+=("$tree: ${line:-no result}")
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    total_failed=$((total_failed + BASH_REMATCH[1]))
    total_run=$((total_run + BASH_REMATCH[2]))
    [ "${BASH_REMATCH[1]}" = 0 ] || failed=1
  else
    failed=1
  fi
}

echo "== testing native and win64"
start_beside run_ctest native
native_tests=${background[-1]}
run_ctest win64
echo "== tested win64 at $(elapsed)"
# Nothing left to starve: the rest of the native tests and of the 32-bit
# build at normal priority (lowering a nice needs root; elsewhere they go on
# niced).
renice -n 0 -g "$native_tests" "$win32_build" >/dev/null 2>&1 || true
wait "$native_tests" || true
echo "== tested native at $(elapsed)"
report native
report win64

if ! wait "$win32_build"; then
  cat "$work/build-win32.log"
  echo "test.sh: the win32 tree did not build" >&2
  exit 1
fi
echo "== built win32 at $(elapsed)"
if i386_runs; then
  run_ctest win32
else
  # 32-bit code cannot run on this machine: the i686 deliverables are checked statically.
  run_ctest win32 -L static
fi
report win32

echo "== summary ($(elapsed))"
printf '%s\n' "${summary[@]}"
echo "tests: $((total_run - total_failed)) passed, $total_failed failed"
exit $failed
