if(TARGET gravulon_engine_files_in_memory)
  gravulon_add_fuzzer(NAME page_files SOURCES page_files.cpp LIBS gravulon_engine_files_in_memory)
endif()
