#include "tests/support/message_box_answer.h"

#include "tests/support/window_search.h"
#include "tests/support/window_texts.h"

namespace {

// Windows numbers the message box's icon 20, Wine 0x440. The box may be
// another process's: a hung one must not hang the test.
HICON shown_icon(HWND box)
{
    for (int id : {20, 0x440}) {
        HWND control = GetDlgItem(box, id);
        if (!control || !IsWindowVisible(control))
            continue;
        DWORD_PTR icon = 0;
        SendMessageTimeoutA(control, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &icon);
        return reinterpret_cast<HICON>(icon);
    }
    return nullptr;
}

}  // namespace

MessageBoxSeen answer_box(DWORD process, const char* caption, DWORD timeout_ms)
{
    MessageBoxSeen seen;
    HWND box = wait_for_window(process, "#32770", caption, timeout_ms);
    if (!box)
        return seen;
    seen.found = true;
    seen.caption = window_text(box);
    seen.text = dialog_item_text(box, 0xFFFF);
    seen.icon = shown_icon(box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    window_gone(box, timeout_ms);
    return seen;
}
