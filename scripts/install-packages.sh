#!/bin/sh
# Installs the Debian packages the build and the tests need. Safe to run again:
# it does nothing when every package is already there.
set -eu

PACKAGES="
  cmake ninja-build ccache pkg-config dpkg-dev git
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
  libz-mingw-w64-dev libstb-dev googletest
  nasm
  wine wine32 wine64 xvfb xdotool xclip x11-utils openbox
  fonts-wine fonts-wqy-microhei
  clang libclang-rt-14-dev
  libjsoncpp-dev liblog4cpp5-dev libjpeg62-turbo-dev libjpeg-turbo-progs
  libpng-dev zlib1g-dev libtinyxml-dev libgtest-dev libbenchmark-dev
  python3 zip
"
# On demand only (CI needs neither): remaking the processing cross-check
# fixtures (image/tests/fixtures/make_processing_fixtures.py) and building
# the OpenCV side of image/bench/processing_bench.
if [ "${TAV_REFERENCE_TOOLS:-0}" = 1 ]; then
  PACKAGES="$PACKAGES python3-numpy python3-opencv python3-skimage libopencv-dev"
fi

missing=""
arch_ready=1
dpkg --print-foreign-architectures | grep -qx i386 || arch_ready=0
for p in $PACKAGES; do
  name=$p
  case $p in wine32) name=wine32:i386 ;; esac
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && [ $arch_ready = 1 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
[ $arch_ready = 1 ] || dpkg --add-architecture i386

# apt-get source needs the deb-src entries of the same suites.
if [ -f /etc/apt/sources.list.d/debian.sources ] &&
   ! grep -q '^Types:.*deb-src' /etc/apt/sources.list.d/debian.sources; then
  sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
elif [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >> /etc/apt/sources.list
fi

apt-get update -qq
apt-get install -y -qq --no-install-recommends $(echo $PACKAGES | sed 's/wine32/wine32:i386/') >/dev/null
