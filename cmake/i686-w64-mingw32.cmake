# Toolchain for the 32-bit Windows build: MinGW-w64 i686 with the posix thread
# model (std::mutex, std::thread), static C and C++ runtimes, tests run by Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(GRAVULON_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${GRAVULON_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GRAVULON_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${GRAVULON_MINGW_PREFIX}-windres)
set(CMAKE_AR           ${GRAVULON_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${GRAVULON_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${GRAVULON_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Floating point in SSE2 registers, as on x86-64: the x87 unit's extra
# precision would make the Windows build's results differ from the native
# build's (frame maths, mixing, colour conversion) in the last bits.
set(CMAKE_C_FLAGS_INIT   "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# A user copies gravulon.exe and bassmod.dll and runs them: nothing else may be
# needed, so libgcc, libstdc++ and winpthread are linked in statically.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
