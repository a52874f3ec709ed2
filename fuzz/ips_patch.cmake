if(TARGET gravulon_engine)
  gravulon_add_fuzzer(NAME ips_patch SOURCES ips_patch.cpp LIBS gravulon_engine)
endif()
