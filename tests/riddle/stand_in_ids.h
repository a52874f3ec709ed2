// Resources of the riddle tests only.
#pragma once

#define IDD_STAND_IN_MAIN 900  // a main dialog reduced to its status line
