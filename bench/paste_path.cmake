# The paste command on a 3840 x 2160 capture with 20 rects against
# extract_rects alone: natively the portable half (conversion, extraction,
# report); under Wine the whole command of the real main dialog.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(paste_path_bench paste_path_bench.cpp)
  target_include_directories(paste_path_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(paste_path_bench PRIVATE gravulon_pixels gravulon_text gravulon_engine
    gravulon_rect_fixture benchmark::benchmark)
endif()
if(TARGET gravulon_app)
  # Run with: scripts/wine-run build/win32/bench/paste_path_timing.exe
  add_executable(paste_path_timing paste_path_timing.cpp)
  target_include_directories(paste_path_timing PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(paste_path_timing PRIVATE gravulon_app gravulon_resources gravulon_rect_fixture opengl32)
endif()
