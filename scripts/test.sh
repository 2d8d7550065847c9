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
tav_make_prefix
# The clipboard tests' own prefix too: made during a test, its first start
# would eat into that test's time limits.
WINEPREFIX=$WINEPREFIX-clipboard tav_make_prefix
stop_wine() { # every prefix the tests used (the clipboard tests have their own)
  local p
  for p in "$WINEPREFIX" "$WINEPREFIX-clipboard"; do
    WINEPREFIX=$p "$tav_wine_dir/wineserver" -k 2>/dev/null || true
  done
}
trap 'stop_wine; stop_test_display' EXIT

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
