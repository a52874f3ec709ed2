# One render_frame at 340 x 180 with the full scene (noise background, logo,
# scroller), through a real WGL context under Wine: drawn off screen and
# copied, against the direct drawing into a GL child window it replaced.
# The program's idle CPU share: bench/program_idle_cpu.
if(TARGET gravulon_display AND TARGET display_test_resources)
  # Run with: [GRAVULON_DISPLAY_TARGET=fbo|bitmap] scripts/wine-run build/win32/bench/display_frame_timing.exe
  add_executable(display_frame_timing display_frame_timing.cpp
    ${PROJECT_SOURCE_DIR}/tests/display/gl/gl_harness.cpp
    $<TARGET_OBJECTS:display_test_resources>)
  target_include_directories(display_frame_timing PRIVATE ${PROJECT_SOURCE_DIR})
  target_include_directories(display_frame_timing SYSTEM PRIVATE ${GRAVULON_STB_INCLUDE_DIR})
  target_link_libraries(display_frame_timing PRIVATE gravulon_display soil_standin)
endif()
