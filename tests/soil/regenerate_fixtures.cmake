# Runs the fixture maker into a fresh folder and fails unless it reproduces
# every committed fixture byte for byte (and no more, no fewer files).
#   cmake -DMAKER=... -DFIXTURES=... -DOUT=... -P regenerate_fixtures.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${MAKER} ${OUT} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "the fixture maker failed: ${made}")
endif()
file(GLOB committed RELATIVE ${FIXTURES} ${FIXTURES}/*)
file(GLOB regenerated RELATIVE ${OUT} ${OUT}/*)
list(SORT committed)
list(SORT regenerated)
if(NOT committed STREQUAL regenerated)
  message(FATAL_ERROR "fixture files differ: committed ${committed}, made ${regenerated}")
endif()
foreach(name IN LISTS committed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FIXTURES}/${name} ${OUT}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} is not what the maker and libsoil make now")
  endif()
endforeach()
message(STATUS "all fixtures regenerate byte for byte")
