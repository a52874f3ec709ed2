/*
 * Translates each outcome into a log text and a coarser number. Neither switch has a default, so a
 * compiler that warns about unhandled enumerators can point at both when one is added.
 */
#include "engine/engine_result.h"

const char* describe_result(EngineResult result)
{
    switch (result) {
    case EngineResult::ok: return "done";
    case EngineResult::missing_input: return "nothing to work on (no rect, buffer, name or writer)";
    case EngineResult::exists: return "a file of that name is there and is kept";
    case EngineResult::name_refused: return "the name names no file of the output folder";
    case EngineResult::cannot_write: return "the file cannot be written";
    case EngineResult::no_room: return "the output folder has no room for the file";
    case EngineResult::not_qualified: return "the rect does not call for this step";
    case EngineResult::malformed: return "the rect's layout is not one this program reads";
    case EngineResult::does_not_fit: return "the payload does not fit";
    }
    // Reached only by a value that is no enumerator, such as a cast integer.
    return "unknown result";
}

int result_code(EngineResult result)
{
    switch (result) {
    case EngineResult::ok: return 0;
    case EngineResult::missing_input: return -1;
    // Four different failures share -2; only describe_result still tells them apart.
    case EngineResult::exists:
    case EngineResult::name_refused:
    case EngineResult::cannot_write:
    case EngineResult::no_room: return -2;
    case EngineResult::not_qualified: return -3;
    case EngineResult::malformed:
    case EngineResult::does_not_fit: return -4;
    }
    return -1;
}
