// Trees without libdeflate (the Windows builds): stb_image reads every PNG.
#include "platform/soil/png_fast_path.h"

namespace soil_standin {

bool decode_png_fast(const uint8_t*, size_t, int, DecodedPicture&) { return false; }

bool decode_png_fast_in_place(std::vector<uint8_t>&, int, DecodedPicture&) { return false; }

}  // namespace soil_standin
