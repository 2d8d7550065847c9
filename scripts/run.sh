#!/bin/bash
# The main job, from a fresh Debian 12 machine (run as root): installs what is
# missing, builds the deliverables, lays them out as they ship under dist/, then
# runs the host under Wine with a small client that sends requests, prints the
# replies and takes one screenshot on the virtual display, saved as a JPEG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-packages.sh"
"$root/scripts/build.sh"

source "$root/scripts/test-display.sh"
for tree in win32 win64; do
  rm -rf "$root/dist/$tree"
  cmake --install "$root/build/$tree" --prefix "$root/dist/$tree" >/dev/null
done
echo "== the product: dist/win32 (32-bit, as it ships) and dist/win64 (64-bit build)"

# Run the 32-bit host where this machine can run 32-bit code, else the 64-bit build.
tree=win64
i386_runs && tree=win32
start_test_display
source "$root/scripts/wine-env.sh"
trap 'tav_stop_wine; stop_test_display' EXIT
echo "== running dist/$tree/TavrolinPluginHost.exe under Wine"
/usr/bin/python3 "$root/scripts/demo_client.py" "$root/scripts/wine-run" "$root/dist/$tree/TavrolinPluginHost.exe" \
  "$root/dist/screenshot.jpg"
