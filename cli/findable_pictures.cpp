/*
 * Wraps a picture writer so that small pictures are padded before they reach it.
 */
#include "cli/findable_pictures.h"

#include "encoder/scanned_canvas.h"
#include "encoder/stored_name.h"

#include <algorithm>

namespace {

int write_padded(void* context, const PictureSink& sink, uint32_t width, uint32_t height,
                 const uint8_t* rgb)
{
    auto& state = *static_cast<PaddingWriter*>(context);
    const ScannedPicture padded = padded_to_scanned(width, height, rgb, state.canvas);
    return state.next.write(state.next.context, sink, padded.width, padded.height, padded.rgb);
}

}  // namespace

// The writer keeps a pointer to state, which must outlive it; next must be set beforehand, as its
// extension and folder are taken here.
PictureWriter padding_writer(PaddingWriter& state)
{
    return {&write_padded, &state, state.next.extension, state.next.folder};
}

std::string name_to_store(const std::string& name) { return utf8_shortened_to_field(name); }
