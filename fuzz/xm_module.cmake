if(TARGET bassmod_core)
  gravulon_add_fuzzer(NAME xm_module SOURCES xm_module.cpp LIBS bassmod_core)
endif()
