# The Linux tool as a user runs it: hide and extract timed against cp, gzip -1
# and a process that only decodes the page, the sizes of its PNG and BMP
# pictures, and its runs on the hostile pictures.
if(TARGET gravulon_cli AND TARGET gravulon_rect_fixture AND NOT CMAKE_CROSSCOMPILING)
  add_executable(gravulon_decode_only decode_only.cpp)
  target_include_directories(gravulon_decode_only SYSTEM PRIVATE ${GRAVULON_STB_INCLUDE_DIR})
  add_executable(tool_speed_bench tool_speed_bench.cpp)
  target_include_directories(tool_speed_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(tool_speed_bench PRIVATE bench_process_runs gravulon_cli_core gravulon_rect_fixture
    benchmark::benchmark)
  target_compile_definitions(tool_speed_bench PRIVATE
    GRAVULON_TOOL="$<TARGET_FILE:gravulon_cli>"
    GRAVULON_DECODE_ONLY="$<TARGET_FILE:gravulon_decode_only>"
    GRAVULON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(tool_speed_bench gravulon_cli gravulon_decode_only)
endif()
