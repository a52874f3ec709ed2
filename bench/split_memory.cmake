# The tool's peak memory hiding a large file in many pictures and taking it
# back from them in the order a shell's glob gives, run as a user runs it.
if(TARGET gravulon_cli AND NOT CMAKE_CROSSCOMPILING)
  add_executable(split_memory_bench split_memory_bench.cpp)
  target_compile_definitions(split_memory_bench PRIVATE GRAVULON_TOOL="$<TARGET_FILE:gravulon_cli>")
  add_dependencies(split_memory_bench gravulon_cli)
endif()
