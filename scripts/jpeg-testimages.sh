#!/bin/bash
# Prints a folder holding libjpeg-turbo's own test images, unpacked once from
# the source package that build-deps.sh downloaded.
set -euo pipefail
cache=${TAV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin}
tarball=$(ls "$cache"/sources/libjpeg-turbo/libjpeg-turbo_*.orig.tar.gz 2>/dev/null | sort -V | tail -1)
[ -n "$tarball" ] || { echo "jpeg-testimages: no libjpeg-turbo source package in $cache" >&2; exit 1; }
out=$cache/testimages/$(basename "$tarball" .orig.tar.gz)
if [ ! -f "$out/.complete" ]; then
  rm -rf "$out"
  mkdir -p "$out"
  tar -xzf "$tarball" -C "$out" --wildcards --strip-components=2 '*/testimages/*'
  touch "$out/.complete"
fi
echo "$out"
