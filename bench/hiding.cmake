# The hiding engine and the tool's extraction path on a 64 MiB file: hiding
# into pictures against a plain fwrite of as many bytes, extracting those
# pictures against the engine's scan alone.
if(TARGET gravulon_cli_core AND NOT CMAKE_CROSSCOMPILING)
  add_executable(hiding_bench hiding_bench.cpp)
  target_link_libraries(hiding_bench PRIVATE bench_process_runs gravulon_cli_core
    gravulon_test_support benchmark::benchmark)
endif()
