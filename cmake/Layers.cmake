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

# The layer of the tree folder `folder` (relative to the source root): the
# longest layer of cmake/LayerRules.cmake it lies in, "beside" for tests,
# tools, benchmarks and fuzz targets, "" for anything else.
function(gravulon_layer_of folder out_var)
  set(found "")
  foreach(layer IN LISTS layers)
    if(folder STREQUAL layer OR folder MATCHES "^${layer}/")
      string(LENGTH "${layer}" length)
      string(LENGTH "${found}" found_length)
      if(length GREATER found_length)
        set(found ${layer})
      endif()
    endif()
  endforeach()
  if(NOT found AND folder MATCHES "^(tests|tools|bench|fuzz)(/|$)")
    set(found beside)
  endif()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# Refuses, when the tree is configured, a library or program of a layer that
# links a target of a folder its layer may not use: linking one would hand
# it that folder's headers. Call once, after every folder is added.
function(gravulon_check_layer_links)
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/LayerRules.cmake)
  set(wrong "")
  foreach(layer IN LISTS layers)
    # The folders this tree added (GRAVULON_SUBDIRS of the top level).
    if(NOT layer IN_LIST GRAVULON_SUBDIRS)
      continue()
    endif()
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${layer} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(links ${target} LINK_LIBRARIES)
      endif()
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(NOT TARGET "${link}")
          continue()
        endif()
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
        get_target_property(imported ${link} IMPORTED)
        if(imported)
          continue()
        endif()
        get_target_property(link_dir ${link} SOURCE_DIR)
        file(RELATIVE_PATH link_folder ${PROJECT_SOURCE_DIR} ${link_dir})
        if(link_folder MATCHES "^\\.\\.")
          continue()  # GoogleTest's own targets
        endif()
        gravulon_layer_of("${link_folder}" link_layer)
        set(ok FALSE)
        foreach(allowed IN LISTS allowed_${layer})
          if(link_layer STREQUAL allowed OR link_layer MATCHES "^${allowed}/")
            set(ok TRUE)
          endif()
        endforeach()
        if(NOT ok)
          list(APPEND wrong "${target} (${layer}) links ${link} (${link_folder})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "an arrow points up:\n  ${wrong}")
  endif()
endfunction()
