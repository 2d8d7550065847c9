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
common=(-G Ninja -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

configure() { # configure <tree> <args...>
  local dir=$root/build/$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" "${common[@]}" "$@" >/dev/null
  fi
}

source "$root/scripts/test-display.sh"   # i386_runs

for tree in $trees; do
  case $tree in
    win32) triplet=i686-w64-mingw32 ;;
    win64) triplet=x86_64-w64-mingw32 ;;
    native) triplet= ;;
    *) echo "build.sh: unknown tree $tree" >&2; exit 2 ;;
  esac
  echo "== building $tree" >&2
  if [ -n "$triplet" ]; then
    prefix=$("$root/scripts/build-deps.sh" "$triplet")
    tests=ON
    if [ "$tree" = win32 ] && ! i386_runs; then tests=OFF; fi
    TAV_DEPS_PREFIX=$prefix configure "$tree" -DTAV_TESTS=$tests \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triplet.cmake" -DTAV_DEPS_PREFIX="$prefix"
  else
    configure "$tree" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  fi
  cmake --build "$root/build/$tree"
done
