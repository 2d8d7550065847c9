# Every third-party library behind one imported target named dep::<name>,
# the same in the Windows builds (cross-built by scripts/build-deps.sh into
# TAV_DEPS_PREFIX) and the native build (Debian's -dev packages).
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# jsoncpp
find_package(jsoncpp CONFIG REQUIRED)
add_library(dep::jsoncpp INTERFACE IMPORTED)
if(TARGET jsoncpp_static)
  target_link_libraries(dep::jsoncpp INTERFACE jsoncpp_static)
else()
  target_link_libraries(dep::jsoncpp INTERFACE jsoncpp_lib)
endif()

# zlib: for mingw the static archive of libz-mingw-w64-dev, never its import library
if(TAV_WINDOWS)
  set(ZLIB_ROOT /usr/${TAV_TRIPLET})
  find_library(ZLIB_LIBRARY NAMES libz.a NO_DEFAULT_PATH PATHS /usr/${TAV_TRIPLET}/lib)
  set(ZLIB_INCLUDE_DIR /usr/${TAV_TRIPLET}/include)
endif()
find_package(ZLIB REQUIRED)
add_library(dep::zlib ALIAS ZLIB::ZLIB)

# libjpeg-turbo (jpeg 6b interface) and libpng
find_package(JPEG REQUIRED)
add_library(dep::jpeg ALIAS JPEG::JPEG)
find_package(PNG REQUIRED)
add_library(dep::png ALIAS PNG::PNG)

# TinyXML (Debian builds it with TIXML_USE_STL; the cross build does the same)
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY NAMES tinyxml REQUIRED)
add_library(dep::tinyxml INTERFACE IMPORTED)
target_include_directories(dep::tinyxml INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(dep::tinyxml INTERFACE ${TINYXML_LIBRARY})
target_compile_definitions(dep::tinyxml INTERFACE TIXML_USE_STL)

# stb_image: header only; only its own folder, never /usr/include (glibc headers)
add_library(dep::stb INTERFACE IMPORTED)
target_include_directories(dep::stb INTERFACE /usr/include/stb)

# Google Benchmark: optional, for the benchmarks run on demand
find_package(benchmark CONFIG QUIET)

# log4cpp: the real library natively; the Windows builds use the compatible
# core in foundation/log4cpp.
if(NOT TAV_WINDOWS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LOG4CPP REQUIRED IMPORTED_TARGET log4cpp)
  add_library(dep::log4cpp ALIAS PkgConfig::LOG4CPP)
endif()
