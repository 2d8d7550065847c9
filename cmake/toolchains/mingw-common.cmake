# Shared part of the mingw-w64 toolchain files. Expects TAV_TRIPLET.
# The -posix compilers give std::thread and std::mutex (winpthreads, linked statically).
set(CMAKE_C_COMPILER ${TAV_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAV_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAV_TRIPLET}-windres)
set(CMAKE_AR ${TAV_TRIPLET}-gcc-ar-posix)
set(CMAKE_RANLIB ${TAV_TRIPLET}-gcc-ranlib-posix)

# The cross-built dependencies (scripts/build-deps.sh) come first, then the
# toolchain's own sysroot (zlib from libz-mingw-w64-dev).
set(CMAKE_FIND_ROOT_PATH /usr/${TAV_TRIPLET})
if(NOT TAV_DEPS_PREFIX AND DEFINED ENV{TAV_DEPS_PREFIX})
  set(TAV_DEPS_PREFIX $ENV{TAV_DEPS_PREFIX})
endif()
if(TAV_DEPS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${TAV_DEPS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAV_DEPS_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Unit tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run)
