#!/bin/bash
# The end-to-end and clipboard tests of the Windows trees, in rounds, on a
# loaded machine: each round runs them with one CTest job per core, beside
# busy processes, all pinned to the same cores (a shared CI machine).
# Prints each round's failures and, at the end, the failures per test.
#
#   scripts/test-under-load.sh [--cpus LIST] [--busy N] [--rounds N] [--tree T]... [-- ctest args...]
#
#   --cpus LIST   the cores to run on, as taskset takes them (default: all)
#   --busy N      busy processes per core (default 1)
#   --rounds N    how many rounds (default 10)
#   --tree T      a built tree (default: win64, and win32 where 32-bit code runs)
#
# Needs the trees built (scripts/build.sh). Each round's CTest output is kept
# in the folder the summary names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cpus=$(taskset -pc $$ | sed 's/.*: //')
rounds=10
busy_per_core=1
trees=()
while [ $# -gt 0 ]; do
  case $1 in
    --cpus) cpus=$2; shift 2 ;;
    --busy) busy_per_core=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --tree) trees+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "test-under-load: unknown argument $1" >&2; exit 2 ;;
  esac
done
extra=("$@")
cores=$(taskset -c "$cpus" nproc)
# Everything on those cores, the display and the Wine servers too.
taskset -pc "$cpus" $$ >/dev/null

source "$root/scripts/test-display.sh"
if [ ${#trees[@]} = 0 ]; then
  trees=(win64)
  i386_runs && trees+=(win32)
fi

out=$(mktemp -d /tmp/tav-load-XXXXXX)
busy=()
stop_busy() {
  local p
  for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
  busy=()
}
trap 'stop_busy; tav_stop_wine 2>/dev/null || true; stop_test_display 2>/dev/null || true' EXIT

# The same set-up as scripts/test.sh: one display, the prefixes made and their
# servers started before any test.
start_test_display
source "$root/scripts/wine-env.sh"
tav_stop_wine
tav_start_wine
WINEPREFIX=$WINEPREFIX-clipboard tav_start_wine

# tests_of <tree>: a CTest regex of the tree's end-to-end tests and of those
# that hold the clipboard.
tests_of() {
  ctest --test-dir "$root/build/$1" --show-only=json-v1 | python3 -c '
import json, re, sys
names = []
for t in json.load(sys.stdin)["tests"]:
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    if "e2e" in props.get("LABELS", []) or "clipboard" in props.get("RESOURCE_LOCK", []):
        names.append(t["name"])
print("^(" + "|".join(re.escape(n) for n in names) + ")$")'
}

declare -A failures=() runs=()
for round in $(seq "$rounds"); do
  for _ in $(seq $((cores * busy_per_core))); do
    sh -c 'while :; do :; done' &
    busy+=($!)
  done
  for tree in "${trees[@]}"; do
    log=$out/$tree-round$round.log
    regex=$(tests_of "$tree")
    start=$(date +%s)
    ctest --test-dir "$root/build/$tree" -j"$cores" -R "$regex" --output-on-failure \
      "${extra[@]}" >"$log" 2>&1 || true
    failed=$(sed -n '/The following tests FAILED/,$p' "$log" | grep -oE '^\s+[0-9]+ - [^ ]+' | awk '{print $3}' || true)
    while read -r name; do
      runs[$tree/$name]=$((${runs[$tree/$name]:-0} + 1))
    done < <(grep -oE 'Test +#[0-9]+: [^ ]+' "$log" | awk '{print $3}' | sort -u)
    for name in $failed; do failures[$tree/$name]=$((${failures[$tree/$name]:-0} + 1)); done
    echo "round $round, $tree ($(($(date +%s) - start)) s): $(grep -E 'tests passed' "$log" || echo 'no result')" \
      "${failed:+; failed: $(echo $failed)}"
  done
  stop_busy
done

echo "== failures per test, of $rounds rounds on cores $cpus beside $((cores * busy_per_core)) busy processes (logs: $out)"
for key in $(printf '%s\n' "${!runs[@]}" | sort); do
  printf '%-45s %d of %d\n' "$key" "${failures[$key]:-0}" "${runs[$key]}"
done
