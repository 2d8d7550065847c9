#!/bin/bash
# Configures and builds the three trees under build/ (incremental; ccache):
#   build/win32  - i686: TavrolinPluginHost.exe, ScreenShot_32.dll (the deliverables)
#   build/win64  - x86_64: the 64-bit capture library; also every program the Windows tests run
#   build/native - Linux with clang, ASan+UBSan and libFuzzer: the code without Windows types
#
#   scripts/build.sh [win32|win64|native ...]   (default: all three)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
trees=${*:-win32 win64 native}

export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin/ccache}
export CCACHE_BASEDIR=$root   # hits across clones in other folders
export CCACHE_NOHASHDIR=1
# A miss compiles once instead of preprocessing first; the test programs'
# precompiled header is cacheable.
export CCACHE_DEPEND=1
export CCACHE_SLOPPINESS=pch_defines,time_macros
common=(-G Ninja -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

configure() { # configure <tree> <args...>
  local dir=$root/build/$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" "${common[@]}" "$@" >/dev/null
  fi
}

source "$root/scripts/test-display.sh"   # i386_runs

triplet_of() {
  case $1 in
    win32) echo i686-w64-mingw32 ;;
    win64) echo x86_64-w64-mingw32 ;;
    native) echo "" ;;
    *) echo "build.sh: unknown tree $1" >&2; exit 2 ;;
  esac
}

# The Windows trees' libraries are cross-built (or found in the cache) first,
# both at once and beside the native build: most of their time goes into
# configure steps that use one core each.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A deps_job
for tree in $trees; do
  triplet=$(triplet_of "$tree")   # exits on an unknown tree
  if [ -n "$triplet" ]; then
    "$root/scripts/build-deps.sh" "$triplet" >"$work/$tree" &
    deps_job[$tree]=$!
  fi
done

# native first, while the dependencies build
for tree in native win64 win32; do
  [[ " $trees " == *" $tree "* ]] || continue
  triplet=$(triplet_of "$tree")
  echo "== building $tree" >&2
  if [ -n "$triplet" ]; then
    wait "${deps_job[$tree]}" || { echo "build.sh: the $triplet libraries did not build" >&2; exit 1; }
    prefix=$(cat "$work/$tree")
    tests=ON
    if [ "$tree" = win32 ] && ! i386_runs; then tests=OFF; fi
    configure "$tree" -DTAV_TESTS=$tests \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triplet.cmake" -DTAV_DEPS_PREFIX="$prefix"
  else
    configure "$tree" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  fi
  cmake --build "$root/build/$tree"
done
