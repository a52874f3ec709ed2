# What the check block costs: the Linux tool's hide and extract of a 64 MiB
# file with the block and without, and the checksums alone.
if(TARGET gravulon_cli AND NOT CMAKE_CROSSCOMPILING)
  add_executable(checksum_bench checksum_bench.cpp)
  target_link_libraries(checksum_bench PRIVATE bench_process_runs gravulon_engine
    benchmark::benchmark)
  target_compile_definitions(checksum_bench PRIVATE GRAVULON_TOOL="$<TARGET_FILE:gravulon_cli>")
  add_dependencies(checksum_bench gravulon_cli)
endif()
