// Compiled with the include path of one library only (see CMakeLists.txt):
// LAYER_PROBE_HEADER names a header of a folder that library may or may not
// see, and the case says whether the compilation must fail or succeed.
#include LAYER_PROBE_HEADER
