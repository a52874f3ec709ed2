# The fast PNG decoder alone, and against stb_image, where the tree has it.
if(TARGET png_decoder)
  gravulon_add_fuzzer(NAME truecolour_png SOURCES truecolour_png.cpp
                      LIBS png_decoder soil_standin_decode)
  gravulon_add_fuzzer(NAME png_against_stb SOURCES png_against_stb.cpp
                      LIBS png_decoder soil_standin_decode)
  target_include_directories(png_against_stb SYSTEM PRIVATE ${GRAVULON_STB_INCLUDE_DIR})
  # stb_image's own findings that corrupt no memory, as for image_standin.
  target_compile_options(png_against_stb PRIVATE
    -fno-sanitize=float-cast-overflow,nonnull-attribute,signed-integer-overflow)
endif()
