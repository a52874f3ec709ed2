if(TARGET gravulon_engine)
  gravulon_add_fuzzer(NAME extract_rects SOURCES extract_rects.cpp LIBS gravulon_engine)
endif()
