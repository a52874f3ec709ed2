# One minute of every FT2 test module and of the tune, rendered at 44.1 kHz
# with linear interpolation by our replayer, libopenmpt and libxmp.
if(NOT CMAKE_CROSSCOMPILING AND TARGET bassmod_core)
  add_executable(xm_render_bench xm_render_bench.cpp)
  target_include_directories(xm_render_bench PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(xm_render_bench PRIVATE
    XM_TEST_DIR="${GRAVULON_XM_TESTS_DIR}"
    XM_TUNE="${PROJECT_SOURCE_DIR}/app/resources/music.xm")
  target_link_libraries(xm_render_bench PRIVATE bassmod_core PkgConfig::OPENMPT PkgConfig::XMP
    gravulon_test_support benchmark::benchmark)
endif()
