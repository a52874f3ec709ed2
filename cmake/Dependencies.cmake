# The libraries and headers from Debian that the build takes, found once for
# every tree. Header-only ones are searched outside the cross compilers' root
# (NO_CMAKE_FIND_ROOT_PATH), in the host's own folders too, which emscripten's
# toolchain leaves out of its prefixes: the same headers serve the native,
# Windows and WebAssembly builds. A missing one stops the configuration and names its
# package (scripts/install-deps installs them all).

# stb 2.27 (libstb-dev): the picture decoders behind the image library calls.
set(gravulon_host_include_dirs /usr/local/include /usr/include)
find_path(GRAVULON_STB_INCLUDE_DIR stb_image.h PATHS ${gravulon_host_include_dirs}
  PATH_SUFFIXES stb NO_CMAKE_FIND_ROOT_PATH
  DOC "Debian's stb headers (libstb-dev)")
if(NOT GRAVULON_STB_INCLUDE_DIR)
  message(FATAL_ERROR "stb_image.h not found: install libstb-dev (scripts/install-deps)")
endif()

# xxHash (libxxhash-dev), header-only (its user defines XXH_INLINE_ALL) so that
# the Windows and WebAssembly builds take it too. Its header sits in /usr/include, which a
# cross compiler must never search (glibc's headers are there): the target
# xxhash::xxhash offers a folder of the build tree holding a copy of xxhash.h
# alone.
find_file(GRAVULON_XXHASH_HEADER xxhash.h PATHS ${gravulon_host_include_dirs} NO_CMAKE_FIND_ROOT_PATH
  DOC "Debian's xxhash.h (libxxhash-dev)")
if(NOT GRAVULON_XXHASH_HEADER)
  message(FATAL_ERROR "xxhash.h not found: install libxxhash-dev (scripts/install-deps)")
endif()
configure_file(${GRAVULON_XXHASH_HEADER} ${CMAKE_BINARY_DIR}/third_party/xxhash/xxhash.h COPYONLY)
if(NOT TARGET xxhash::xxhash)
  add_library(xxhash::xxhash INTERFACE IMPORTED)
  set_target_properties(xxhash::xxhash PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/third_party/xxhash)
endif()

# The reference replayers that the tests and the benchmarks compare ours with
# (libopenmpt-dev, libxmp-dev), natively only: never linked into what ships.
if(NOT CMAKE_CROSSCOMPILING AND NOT GRAVULON_FUZZ)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET GLOBAL libopenmpt)
  pkg_check_modules(XMP REQUIRED IMPORTED_TARGET GLOBAL libxmp)
endif()
