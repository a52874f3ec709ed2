# The layers and the folders each may use (arrows point down only: see the
# README's Layout). Read by the build, which refuses a library that links one
# of a folder its layer may not use (cmake/Layers.cmake), and by
# tests/layout/include_layers.cmake, which refuses such an include.
#   allowed_<layer>: the folders a source of <layer> may include and link
set(allowed_shared shared)
set(allowed_platform/png_decoder platform/png_decoder shared)
set(allowed_platform/soil platform/soil platform/png_decoder shared)
set(allowed_platform/bassmod platform/bassmod shared)
set(allowed_platform/win32 platform/win32 shared)
set(allowed_engine engine shared)
set(allowed_encoder encoder engine shared)
set(allowed_riddle riddle engine shared)
set(allowed_display display platform shared)
set(allowed_app app display riddle encoder engine platform shared)
set(allowed_cli cli encoder engine riddle platform shared)
set(allowed_web web encoder engine riddle platform shared)
set(layers shared platform/png_decoder platform/soil platform/bassmod platform/win32 engine encoder riddle display
    app cli web)

