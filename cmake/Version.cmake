# The one version of every product, from project(... VERSION ...): the tools
# print it, the Windows resources carry it, the packages are named after it.
# It reaches C++ and the resource scripts through one generated header.
foreach(part MAJOR MINOR PATCH)
  if(NOT PROJECT_VERSION_${part})
    set(PROJECT_VERSION_${part} 0)
  endif()
endforeach()
set(GRAVULON_VERSION_HEADER ${CMAKE_BINARY_DIR}/generated/gravulon_version.h)
configure_file(${CMAKE_CURRENT_LIST_DIR}/gravulon_version.h.in ${GRAVULON_VERSION_HEADER} @ONLY)
