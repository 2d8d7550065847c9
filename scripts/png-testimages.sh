#!/bin/bash
# Prints a folder holding libpng's own test images (contrib/pngsuite and
# contrib/testpngs, its crashers included), unpacked once from the source
# package that build-deps.sh downloaded.
set -euo pipefail
cache=${TAV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin}
tarball=$(ls "$cache"/sources/libpng1.6/libpng1.6_*.orig.tar.gz 2>/dev/null | sort -V | tail -1)
[ -n "$tarball" ] || { echo "png-testimages: no libpng source package in $cache" >&2; exit 1; }
out=$cache/testimages/$(basename "$tarball" .orig.tar.gz)
if [ ! -f "$out/.complete" ]; then
  rm -rf "$out"
  mkdir -p "$out"
  tar -xzf "$tarball" -C "$out" --strip-components=2 --wildcards '*/contrib/pngsuite/*' '*/contrib/testpngs/*'
  touch "$out/.complete"
fi
echo "$out"
