if(TARGET gravulon_baton)
  gravulon_add_fuzzer(NAME baton_file SOURCES baton_file.cpp LIBS gravulon_baton)
endif()
