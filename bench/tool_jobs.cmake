# The tool extracting 16 full-screen PNG pages on one thread against eight
# (-j 1 against -j 8), run as a user runs it.
if(TARGET gravulon_cli AND NOT CMAKE_CROSSCOMPILING)
  add_executable(tool_jobs_bench tool_jobs_bench.cpp)
  target_include_directories(tool_jobs_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_include_directories(tool_jobs_bench SYSTEM PRIVATE ${GRAVULON_STB_INCLUDE_DIR})
  target_link_libraries(tool_jobs_bench PRIVATE bench_process_runs gravulon_encoder gravulon_engine
    benchmark::benchmark)
  target_compile_definitions(tool_jobs_bench PRIVATE GRAVULON_TOOL="$<TARGET_FILE:gravulon_cli>")
  add_dependencies(tool_jobs_bench gravulon_cli)
endif()
