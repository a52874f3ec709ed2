/*
 * Turns the main dialog's messages into actions: set-up on WM_INITDIALOG, a control's command on
 * WM_COMMAND, colours for edit fields, and shutdown on WM_CLOSE or the quit button. Set-up fills
 * dialog_module and dark_brush, which the later messages rely on. The two picture commands run to
 * their end inside the message and report through set_status. Closing sets quit_requested, which
 * run_main_loop tests before each pass.
 */
#include "app/main_dialog.h"

#include "app/extraction_folder.h"
#include "app/image_sources.h"
#include "app/vote_dialog.h"
#include "display/display_window.h"
#include "platform/win32/handle_owners.h"
#include "riddle/riddle_dialog.h"
#include "shared/resource_ids.h"

LONG quit_requested = 0;

namespace {

constexpr COLORREF field_background = RGB(42, 42, 42);
constexpr COLORREF field_text = RGB(242, 242, 242);

// Taken at initialisation: loads the icons and opens the two modal dialogs.
HMODULE dialog_module;
// Background of the password field, from initialisation to the close handling.
Brush dark_brush;

struct ButtonImage {
    int button;
    int icon;
    int width;
    int height;
};

// In the order they are loaded.
constexpr ButtonImage button_images[] = {
    {IDC_PASTE, IDI_MONITOR, 32, 32},        {IDC_FROM_FILE, IDI_CHIP, 32, 32},
    {IDC_RIDDLE, IDI_QUESTION_MARK, 15, 15}, {IDC_HEROES, IDI_FIGURE, 16, 29},
    {IDC_QUIT, IDI_NO_ENTRY, 18, 18},
};

void set_window_icons(HWND dialog)
{
    // LoadIconA hands out a shared icon, so one handle can serve both sizes and is not destroyed
    // here.
    HICON icon = LoadIconA(dialog_module, MAKEINTRESOURCEA(IDI_CHIP));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

void set_button_images(HWND dialog)
{
    for (const ButtonImage& b : button_images) {
        HANDLE image = LoadImageA(dialog_module, MAKEINTRESOURCEA(b.icon), IMAGE_ICON, b.width,
                                  b.height, LR_DEFAULTCOLOR);
        SendDlgItemMessageA(dialog, b.button, BM_SETIMAGE, IMAGE_ICON,
                            reinterpret_cast<LPARAM>(image));
    }
}

INT_PTR on_init_dialog(HWND dialog)
{
    // Comes first because the icon loading and the display window below take their module from it.
    dialog_module = GetModuleHandleA(nullptr);
    remember_start_folder();
    set_status(dialog, "ZED KR404 en cours d'initialisation...");
    SetWindowTextA(dialog, "KR404 Gravulon");
    set_window_icons(dialog);
    set_button_images(dialog);
    dark_brush.reset(CreateSolidBrush(field_background));
    create_display_window(dialog_module, GetDlgItem(dialog, IDC_DISPLAY_FRAME));
    // TRUE: the system gives the focus to the first tab stop, the password field.
    return TRUE;
}

INT_PTR on_close(HWND dialog)
{
    // From here on_ctl_color_edit returns 0, which leaves the field to its default colours.
    dark_brush.reset();
    EndDialog(dialog, IDOK);
    PostQuitMessage(0);
    quit_requested = 1;
    return TRUE;
}

// No owner; `parameter` reaches the dialog's WM_INITDIALOG.
void open_modal(int resource, DLGPROC procedure, LPARAM parameter)
{
    DialogBoxParamA(dialog_module, MAKEINTRESOURCEA(resource), nullptr, procedure, parameter);
}

INT_PTR on_command(HWND dialog, int id, int code)
{
    // Code 0 is a click; the password field's own notifications, such as EN_CHANGE, carry other
    // codes and stop here.
    if (code != 0)
        return TRUE;
    switch (id) {
    case IDC_QUIT: return on_close(dialog);
    case IDC_HEROES:
    case IDC_DISPLAY_FRAME: open_modal(IDD_VOTE, vote_dialog_proc, 0); break;
    case IDC_FROM_FILE: extract_from_file(dialog); break;
    case IDC_RIDDLE:
        open_modal(IDD_RIDDLE, riddle_dialog_proc, reinterpret_cast<LPARAM>(dialog));
        break;
    case IDC_PASTE: extract_from_clipboard(dialog); break;
    default: break;
    }
    return TRUE;
}

// SetBkColor fills only behind the characters; the returned brush paints the rest of the field, so
// both use field_background.
INT_PTR on_ctl_color_edit(HDC dc)
{
    SetBkColor(dc, field_background);
    SetTextColor(dc, field_text);
    return reinterpret_cast<INT_PTR>(dark_brush.get());
}

}  // namespace

// The control keeps its own copy, so a caller may pass the text of a temporary string, as
// show_report does.
void set_status(HWND dialog, const char* text) { SetDlgItemTextA(dialog, IDC_STATUS, text); }

INT_PTR CALLBACK main_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return on_init_dialog(dialog);
    case WM_COMMAND: return on_command(dialog, LOWORD(wparam), HIWORD(wparam));
    case WM_CLOSE: return on_close(dialog);
    case WM_CTLCOLOREDIT: return on_ctl_color_edit(reinterpret_cast<HDC>(wparam));
    default: return FALSE;
    }
}
