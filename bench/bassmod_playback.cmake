# What playing the tune costs the program: process CPU time against the time
# played, through bassmod.dll as the program uses it.
# Run with: scripts/wine-run build/win32/bench/bassmod_playback_timing.exe [device] [seconds]
# (device -2: no sound, paced by the clock; -1: the default output; give
# Wine an ALSA file device to have one, see tests/bassmod/CMakeLists.txt).
if(TARGET bassmod)
  add_executable(bassmod_playback_timing bassmod_playback_timing.cpp)
  target_include_directories(bassmod_playback_timing PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bassmod_playback_timing PRIVATE bassmod)
  target_compile_definitions(bassmod_playback_timing PRIVATE
    GRAVULON_TUNE_PATH="Z:${PROJECT_SOURCE_DIR}/app/resources/music.xm")
  add_custom_command(TARGET bassmod_playback_timing POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:bassmod> $<TARGET_FILE_DIR:bassmod_playback_timing>)
endif()
