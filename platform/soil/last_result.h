// The library's one piece of state: a static text saying what happened last,
// read through SOIL_last_result. The texts are never freed.
#pragma once

namespace soil_standin {

void set_last_result(const char* text);

}  // namespace soil_standin
