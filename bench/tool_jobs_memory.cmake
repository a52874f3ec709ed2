# The tool's peak memory extracting 64 large pictures with -j 1, 4, 15 and
# 64: decoded pictures are bounded by the threads, not the pictures.
if(TARGET gravulon_cli AND NOT CMAKE_CROSSCOMPILING)
  add_executable(tool_jobs_memory_bench tool_jobs_memory_bench.cpp)
  target_include_directories(tool_jobs_memory_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_include_directories(tool_jobs_memory_bench SYSTEM PRIVATE ${GRAVULON_STB_INCLUDE_DIR})
  target_link_libraries(tool_jobs_memory_bench PRIVATE bench_process_runs gravulon_encoder gravulon_engine
    benchmark::benchmark)
  target_compile_definitions(tool_jobs_memory_bench PRIVATE GRAVULON_TOOL="$<TARGET_FILE:gravulon_cli>")
  add_dependencies(tool_jobs_memory_bench gravulon_cli)
endif()
