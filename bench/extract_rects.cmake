# extract_rects on full-screen pictures against a memchr pass, natively.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(extract_rects_bench extract_rects_bench.cpp)
  target_link_libraries(extract_rects_bench PRIVATE engine_test_support gravulon_test_support
    benchmark::benchmark)
endif()
