# Reading a picture made for screens from a scaled 3840 x 2160 capture,
# against the same page captured at 100 %, natively.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(screen_copies_bench screen_copies_bench.cpp)
  target_link_libraries(screen_copies_bench PRIVATE gravulon_encoder gravulon_test_support
    benchmark::benchmark)
endif()
