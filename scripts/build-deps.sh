#!/bin/bash
# Cross-builds the third-party libraries for one mingw-w64 triplet from Debian's
# source packages and prints the install prefix. The result is cached outside the
# work tree, keyed by the source versions, the compiler and this script, so a
# second run does no work.
#
#   TAV_DEPS_PREFIX=$(scripts/build-deps.sh x86_64-w64-mingw32)
set -euo pipefail

triplet=${1:?usage: build-deps.sh <i686-w64-mingw32|x86_64-w64-mingw32>}
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TAV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin}
jobs=$(nproc)

# Debian source package -> how it is built below.
packages="libjsoncpp libjpeg-turbo libpng1.6 tinyxml googletest benchmark"

src_versions() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | uniq; }

key_text="$(cat "$0")"
for p in $packages; do key_text+=" $p=$(src_versions "$p" | tr '\n' ,)"; done
key_text+=" $($triplet-g++-posix --version | head -1)"
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix=$cache/deps/$triplet-$key

mkdir -p "$cache/deps"
exec 9>"$cache/deps/.lock-$triplet"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log=$cache/deps/$triplet-$key.log
echo "build-deps: building $triplet libraries into $prefix (log: $log)" >&2
rm -rf "$prefix"
work=$(mktemp -d "$cache/deps/work-$triplet.XXXXXX")
trap 'rm -rf "$work"' EXIT

fetch() { # fetch <source package> -> prints the unpacked source directory
  local dl=$cache/sources/$1 v
  mkdir -p "$dl"
  # The newest version first; a mirror may lack a file of it (seen for security updates).
  for v in $(src_versions "$1"); do
    ls "$dl"/*.dsc >/dev/null 2>&1 && break
    (cd "$dl" && apt-get source --download-only -qq "$1=$v") >>"$log" 2>&1 || rm -f "$dl"/*
  done
  local dsc
  dsc=$(ls "$dl"/*.dsc | sort -V | tail -1)
  (cd "$work" && dpkg-source --no-check -x "$dsc" "$work/$1") >>"$log" 2>&1
  echo "$work/$1"
}

cmake_configure() { # cmake_configure <source dir> <cmake args...>
  local src=$1; shift
  cmake -S "$src" -B "$src/_build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triplet.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix;/usr/$triplet" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >>"$log" 2>&1
}

cmake_build() { # cmake_build <source dir> <cmake args...>: configure, build, install
  cmake_configure "$@"
  cmake --build "$1/_build" -j"$jobs" >>"$log" 2>&1
  cmake --install "$1/_build" >>"$log" 2>&1
}

step() { echo "build-deps: $triplet $1" >&2; }

step jsoncpp
cmake_build "$(fetch libjsoncpp)" -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF

step libjpeg-turbo
# The static library and its headers only: the tools the tests use are Debian's.
src=$(fetch libjpeg-turbo)
cmake_configure "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
  -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
cmake --build "$src/_build" -j"$jobs" --target jpeg-static >>"$log" 2>&1
install -D -m644 "$src/_build/libjpeg.a" "$prefix/lib/libjpeg.a"
install -D -m644 -t "$prefix/include" "$src/_build/jconfig.h" "$src/jerror.h" "$src/jmorecfg.h" "$src/jpeglib.h"

step libpng
cmake_build "$(fetch libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY=/usr/$triplet/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triplet/include

step tinyxml
src=$(fetch tinyxml)
mkdir -p "$prefix/lib" "$prefix/include"
for f in tinyxml tinystr tinyxmlerror tinyxmlparser; do
  $triplet-g++-posix -O2 -DTIXML_USE_STL -c "$src/$f.cpp" -o "$src/$f.o" >>"$log" 2>&1
done
$triplet-gcc-ar-posix rcs "$prefix/lib/libtinyxml.a" "$src"/*.o
cp "$src/tinyxml.h" "$src/tinystr.h" "$prefix/include/"

step googletest
cmake_build "$(fetch googletest)" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

step benchmark
cmake_build "$(fetch benchmark)" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF \
  -DGIT_VERSION=0.0.0 -DHAVE_STD_REGEX=ON -DRUN_HAVE_STD_REGEX=0

touch "$prefix/.complete"
echo "$prefix"
