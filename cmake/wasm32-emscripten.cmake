# Toolchain for the web page: Debian's emscripten, whose own toolchain file
# this one finds and includes (what `emcmake` would pass), so that the web
# tree is configured by a plain `cmake --preset web`.
find_file(GRAVULON_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
  HINTS $ENV{EMSCRIPTEN} $ENV{EMSDK}/upstream/emscripten /usr/share/emscripten
  PATH_SUFFIXES cmake/Modules/Platform
  NO_DEFAULT_PATH)
if(NOT GRAVULON_EMSCRIPTEN_TOOLCHAIN)
  message(FATAL_ERROR "Emscripten.cmake not found: install emscripten (scripts/install-deps)")
endif()
include(${GRAVULON_EMSCRIPTEN_TOOLCHAIN})
