# GoogleTest in both trees and one helper to declare a test binary.
# Natively GoogleTest comes from libgtest-dev; for Windows it is built from the
# sources Debian ships (package googletest) with the same cross compiler.
enable_testing()

if(CMAKE_CROSSCOMPILING)
  find_path(GRAVULON_GOOGLETEST_SOURCE_DIR googletest/include/gtest/gtest.h
    PATHS /usr/src PATH_SUFFIXES googletest NO_CMAKE_FIND_ROOT_PATH
    DOC "GoogleTest's sources (Debian's googletest package)")
  if(NOT GRAVULON_GOOGLETEST_SOURCE_DIR)
    message(FATAL_ERROR "GoogleTest's sources not found: install googletest (scripts/install-deps)")
  endif()
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${GRAVULON_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# FastTracker 2's test modules live beside the repository, in
# ../shared/xm-tests; a git worktree kept one folder deeper finds them one
# folder higher. Empty when neither holds them.
set(GRAVULON_XM_TESTS_DIR "")
foreach(candidate ${PROJECT_SOURCE_DIR}/../shared/xm-tests ${PROJECT_SOURCE_DIR}/../../shared/xm-tests)
  if(NOT GRAVULON_XM_TESTS_DIR AND IS_DIRECTORY ${candidate})
    get_filename_component(GRAVULON_XM_TESTS_DIR ${candidate} ABSOLUTE)
  endif()
endforeach()

# Every test binary runs as one ctest test; in the Windows tree ctest starts
# it through CMAKE_CROSSCOMPILING_EMULATOR (scripts/wine-run).
#   gravulon_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [LABELS l ...]
#                     [TIMEOUT seconds] [NO_MAIN])
function(gravulon_add_test)
  cmake_parse_arguments(T "NO_MAIN" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_NO_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest ${T_LIBS})
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main ${T_LIBS})
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "GRAVULON_SOURCE_DIR=${PROJECT_SOURCE_DIR};GRAVULON_BINARY_DIR=${PROJECT_BINARY_DIR};GRAVULON_XM_TESTS_DIR=${GRAVULON_XM_TESTS_DIR}"
    # A test that skipped shows as skipped, not as passed.
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
