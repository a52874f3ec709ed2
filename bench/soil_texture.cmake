# The background texture from a 3840 x 2160 capture: natively the pixel work
# (flip, NTSC-safe colours, DXT1) against a copy of the pixels; under Wine the
# whole SOIL_create_OGL_texture against a plain glTexImage2D.
if(TARGET soil_standin_decode AND NOT CMAKE_CROSSCOMPILING)
  add_executable(soil_texture_bench soil_texture_bench.cpp)
  target_link_libraries(soil_texture_bench PRIVATE soil_standin_decode benchmark::benchmark)
endif()
if(TARGET soil_standin)
  # Run with: scripts/wine-run build/win32/bench/soil_texture_timing.exe
  add_executable(soil_texture_timing soil_texture_timing.cpp)
  target_include_directories(soil_texture_timing PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(soil_texture_timing PRIVATE soil_standin gdi32)
endif()
