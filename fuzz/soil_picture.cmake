if(TARGET soil_standin_decode)
  gravulon_add_fuzzer(NAME soil_picture SOURCES soil_picture.cpp LIBS soil_standin_decode)
endif()
