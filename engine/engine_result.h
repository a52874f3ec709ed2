// The results of the engine's and the hiding engine's steps: one named value
// per outcome, in place of the numbers the log still prints for some of them
// (result_code gives those).
#pragma once

#include <cstdint>

enum class EngineResult {
    ok,
    missing_input,  // no rect, byte buffer, name, path or writer
    exists,         // a file of that name is there and the folder keeps it (told)
    name_refused,   // the output name names no file of the folder (logged)
    cannot_write,   // creating, writing or naming the file failed (told with errno)
    no_room,        // the folder has less room than the file needs (told)
    not_qualified,  // the rect or the arguments do not call for the step
    malformed,      // an unknown known-header id, a payload outside its rect, a bits count
                    // other than 1, 2 or 4
    does_not_fit,   // the payload does not fit its picture or its cover, or needs more
                    // parts than a part number counts
};

// One line that says what `result` means, in English, without a full stop.
const char* describe_result(EngineResult result);

// The number the format's log prints for `result` ("failed unhide ! error %i"):
// 0, -1 (missing_input), -2 (a file not written), -3 (not_qualified), -4
// (malformed, does_not_fit).
int result_code(EngineResult result);

// A step that gives a count (bits per byte, pictures) when it succeeds.
struct CountedResult {
    EngineResult result = EngineResult::ok;
    uint32_t count = 0;  // 0 unless result is ok

    bool ok() const { return result == EngineResult::ok; }
};
