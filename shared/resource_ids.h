// Resource and control ids of the program, one header for the resource script
// and the code. Control ids are per dialog: 406 is "Coller !" in the main
// dialog and the answer button in the riddle.
#pragma once

// Dialogs
#define IDD_MAIN   100
#define IDD_VOTE   101
#define IDD_RIDDLE 102

// Icons (each one PNG-compressed 32-bit image)
#define IDI_CHIP          1  // 64 x 64, main dialog icon, button 402
#define IDI_CHIP_VOTE     2  // 64 x 64, vote dialog icon and picture
#define IDI_SMILEY        3  // 15 x 15, buttons 405 (vote) and 407 (riddle)
#define IDI_GRIN          4  // 15 x 15, buttons 404 (vote) and 406 (riddle)
#define IDI_QUESTION_MARK 5  // 15 x 15, button 403, riddle window icon
#define IDI_FIGURE        6  // 16 x 29, button 401
#define IDI_NO_ENTRY      7  // 15 x 15, button 400
#define IDI_MONITOR       8  // 32 x 32, button 406 (main)

// Data resources, of the named type "RC_DATA"
#define IDR_MUSIC 1000
#define IDR_LOGO  1001
#define IDR_FONT  1002

// Main dialog (100)
#define IDC_DISPLAY_FRAME 200
#define IDC_EXTRACT_GROUP 201
#define IDC_PASSWORD      202
#define IDC_STATUS        205
#define IDC_QUIT          400
#define IDC_HEROES        401
#define IDC_FROM_FILE     402
#define IDC_RIDDLE        403
#define IDC_PASTE         406

// Vote dialog (101)
#define IDC_VOTE_YES 404
#define IDC_VOTE_NO  405

// Riddle dialog (102)
#define IDC_ANSWER      206
#define IDC_KNOW_ANSWER 406
#define IDC_LOL         407
