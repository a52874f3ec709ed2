/*
 * Releases the GL names before the members' own destructors run.
 */
#include "display/offscreen_target.h"

OffscreenTarget::~OffscreenTarget()
{
    // With framebuffer 0, the calls may still be null.
    if (framebuffer == 0 || !context)
        return;
    calls.bind_framebuffer(GL_FRAMEBUFFER_EXT, 0);
    calls.delete_renderbuffers(1, &colour_buffer);
    calls.delete_framebuffers(1, &framebuffer);
}
