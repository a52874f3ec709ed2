if(TARGET soil_standin_decode)
  gravulon_add_fuzzer(NAME image_standin SOURCES image_standin.cpp LIBS soil_standin_decode)
  target_include_directories(image_standin SYSTEM PRIVATE ${GRAVULON_STB_INCLUDE_DIR})
  # Three findings in Debian's stb_image that corrupt no memory: the PSD
  # reader's un-premultiply casts an out-of-range float to a byte, the JPEG
  # reader's DC arithmetic overflows int (built with -fwrapv), each a wrong
  # pixel in a lying file; and a zero-length memcpy from a null pointer.
  # Reported, not hidden, by a plain UBSan build; here they would stop the
  # search at the first hit and hide every other finding behind them.
  target_compile_options(soil_standin_decode PRIVATE
    -fno-sanitize=float-cast-overflow,nonnull-attribute,signed-integer-overflow)
  target_compile_options(image_standin PRIVATE
    -fno-sanitize=float-cast-overflow,nonnull-attribute,signed-integer-overflow)
  # One more, scoped to the one function of the bit reader: see the list.
  target_compile_options(soil_standin_decode PRIVATE
    -fsanitize-ignorelist=${CMAKE_CURRENT_SOURCE_DIR}/stb_image.ignorelist)
endif()
