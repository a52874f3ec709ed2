// The award for a right answer: the player picks a baton file in a save-file
// dialog; an existing one gets one more record, a new name becomes a file
// holding that nickname and this first record. Outcomes go to the status
// line, the final count to a message box. The file on disk is replaced only
// by a completely written file, so a failure leaves it as it was.
#pragma once

#include <windows.h>

// Always 1: the riddle closes after a right answer, whatever became of it.
int award_baton(HWND riddle, HWND main_window);
