# Included by the layout checks: sets `tracked` to the list of files git
# tracks in ${SOURCE_DIR}, paths relative to it.
execute_process(COMMAND git -C ${SOURCE_DIR} ls-files
                OUTPUT_VARIABLE tracked RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "git could not list the files of ${SOURCE_DIR}")
endif()
string(REPLACE "\n" ";" tracked "${tracked}")
