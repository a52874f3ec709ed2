# Folders are layers, and the build holds them: a library offers the headers
# of its own folder, and a source sees only the folders of the libraries it
# links, so a layer that includes a folder above it (or one it does not link)
# fails to compile. Sources keep naming headers from the top of the tree
# ("engine/rect_header.h"): each folder gets a directory of its own in the
# build tree holding one symbolic link, <folder> -> the source folder, and
# that directory is the include path its libraries pass on.
#
#   gravulon_folder_headers(TARGET)
#     TARGET offers the headers of the folder whose CMakeLists.txt declares
#     it: PUBLIC for a library (INTERFACE for a header-only one), PRIVATE for
#     a program. Call it once per target that has headers of its own.
#
# Tests, benchmarks and fuzz targets stand beside the layers and may include
# any of them: they add ${PROJECT_SOURCE_DIR} themselves.

function(gravulon_folder_include_dir out_var)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder STREQUAL "" OR folder MATCHES "^\\.\\.")
    message(FATAL_ERROR "gravulon_folder_headers: ${CMAKE_CURRENT_SOURCE_DIR} is not a folder of the tree")
  endif()
  string(REPLACE "/" "_" slot "${folder}")
  set(root ${CMAKE_BINARY_DIR}/layers/${slot})
  set(link ${root}/${folder})
  # A tree configured from another checkout points elsewhere: link again.
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} target)
    if(NOT target STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT EXISTS ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
  endif()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

function(gravulon_folder_headers target)
  gravulon_folder_include_dir(root)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
