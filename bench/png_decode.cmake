# The PNG decoder of the Linux tool against stb_image on Chromium screenshots,
# decoding alone and as the tool extracts; needs Debian's chromium.
if(TARGET png_decoder AND TARGET gravulon_cli AND TARGET gravulon_rect_fixture
   AND NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
  add_executable(png_decode_bench png_decode_bench.cpp screenshot_pages.cpp)
  target_include_directories(png_decode_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_include_directories(png_decode_bench SYSTEM PRIVATE ${GRAVULON_STB_INCLUDE_DIR})
  target_link_libraries(png_decode_bench PRIVATE bench_process_runs png_decoder gravulon_engine
    gravulon_cli_core gravulon_rect_fixture PkgConfig::LIBDEFLATE benchmark::benchmark)
  target_compile_definitions(png_decode_bench PRIVATE
    GRAVULON_TOOL="$<TARGET_FILE:gravulon_cli>"
    GRAVULON_DECODE_ONLY="$<TARGET_FILE:gravulon_decode_only>")
  add_dependencies(png_decode_bench gravulon_cli gravulon_decode_only)
endif()
