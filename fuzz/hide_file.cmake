if(TARGET gravulon_encoder)
  gravulon_add_fuzzer(NAME hide_file SOURCES hide_file.cpp LIBS gravulon_encoder)
endif()
