# libdeflate compiled from Debian's source package, which
# scripts/install-deps unpacks into /usr/local/src/libdeflate, for the trees
# that cannot link Debian's libdeflate-dev: the WebAssembly tree, and the
# fuzzing trees, whose sanitizers must see every line that runs.

# gravulon_libdeflate_library(TARGET HALF): a static library TARGET holding
# libdeflate's HALF ("compress" or "decompress"), its zlib wrapper and the
# checksums and CPU probe that both halves share; it offers libdeflate.h.
function(gravulon_libdeflate_library target half)
  if(NOT half MATCHES "^(compress|decompress)$")
    message(FATAL_ERROR "gravulon_libdeflate_library: ${half} is neither compress nor decompress")
  endif()
  find_path(GRAVULON_LIBDEFLATE_SOURCE_DIR libdeflate.h
    PATHS /usr/local/src/libdeflate NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
    DOC "libdeflate's sources, from Debian's source package")
  if(NOT GRAVULON_LIBDEFLATE_SOURCE_DIR)
    message(FATAL_ERROR "libdeflate's sources are missing: run scripts/install-deps")
  endif()
  set(lib ${GRAVULON_LIBDEFLATE_SOURCE_DIR}/lib)
  add_library(${target} STATIC
    ${lib}/deflate_${half}.c
    ${lib}/zlib_${half}.c
    ${lib}/adler32.c
    ${lib}/crc32.c
    ${lib}/utils.c
    ${lib}/x86/cpu_features.c)
  target_include_directories(${target} SYSTEM PUBLIC ${GRAVULON_LIBDEFLATE_SOURCE_DIR})
  # Their code, not ours: built as Debian builds it, its warnings not ours to mend.
  target_compile_options(${target} PRIVATE -O2 -w)
  set_target_properties(${target} PROPERTIES C_STANDARD 99)
endfunction()
