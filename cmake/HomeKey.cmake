# The home key: 7 printable ASCII characters, one value for every picture and
# baton file this build makes or reads. A picture made with one value is read
# only by a build with the same value.
set(GRAVULON_HOME_KEY "Gr4vul0" CACHE STRING "Home key: 7 printable ASCII characters")

string(LENGTH "${GRAVULON_HOME_KEY}" home_key_length)
if(NOT home_key_length EQUAL 7)
  message(FATAL_ERROR "GRAVULON_HOME_KEY must be 7 characters, not ${home_key_length}")
endif()
if(NOT GRAVULON_HOME_KEY MATCHES "^[ -~]+$")
  message(FATAL_ERROR "GRAVULON_HOME_KEY must hold printable ASCII characters only")
endif()

# The key reaches the code as a list of character codes, so no character
# (quote, backslash) can break the C++ literal it ends up in.
set(GRAVULON_HOME_KEY_BYTES "")
foreach(i RANGE 0 6)
  string(SUBSTRING "${GRAVULON_HOME_KEY}" ${i} 1 ch)
  string(HEX "${ch}" hex)
  string(APPEND GRAVULON_HOME_KEY_BYTES "0x${hex}, ")
endforeach()
set(GRAVULON_HOME_KEY_HEADER ${CMAKE_BINARY_DIR}/generated/home_key_config.h)
configure_file(${CMAKE_CURRENT_LIST_DIR}/home_key_config.h.in ${GRAVULON_HOME_KEY_HEADER} @ONLY)
