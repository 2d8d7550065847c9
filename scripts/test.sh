#!/bin/bash
# Every test, from a fresh Debian 12 machine (run as root): installs what is
# missing, cross-builds the dependencies (cached), builds the three trees
# (incremental, ccache) and runs the native, Windows (Wine) and end-to-end tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
t0=$(date +%s)

"$root/scripts/install-packages.sh"
"$root/scripts/build.sh"
echo "== built in $(( $(date +%s) - t0 )) s"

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
trap 'tav_stop_wine; stop_test_display' EXIT
# The prefixes made and their servers started before any test, so no test pays
# for them. The clipboard tests have a prefix of their own.
tav_start_wine
WINEPREFIX=$WINEPREFIX-clipboard tav_start_wine

summary=()
failed=0 total_run=0 total_failed=0
run_ctest() { # run_ctest <tree> [ctest args...]
  local tree=$1; shift
  echo "== testing $tree"
  local log
  log=$(mktemp)
  if ! ctest --test-dir "$root/build/$tree" -j"$jobs" --output-on-failure "$@" 2>&1 | tee "$log"; then
    failed=1
  fi
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$log" | tail -1)
  summary+=("$tree: ${line:-no result}")
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    total_failed=$((total_failed + BASH_REMATCH[1]))
    total_run=$((total_run + BASH_REMATCH[2]))
  else
    failed=1
  fi
  rm -f "$log"
}

run_ctest native
run_ctest win64
if i386_runs; then
  run_ctest win32
else
  # 32-bit code cannot run on this machine: the i686 deliverables are checked statically.
  run_ctest win32 -L static
fi

echo "== summary ($(( $(date +%s) - t0 )) s)"
printf '%s\n' "${summary[@]}"
echo "tests: $((total_run - total_failed)) passed, $total_failed failed"
exit $failed
