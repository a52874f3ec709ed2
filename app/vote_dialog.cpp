/*
 * Shows a vote dialog that ends itself only on a yes. vote_dialog_proc sends initialisation, close
 * requests and commands to their handlers; the no button and the close request just show a message
 * box, and on_vote_yes holds the one EndDialog call. vote_module is set first at initialisation
 * because the icons are loaded from it.
 */
#include "app/vote_dialog.h"

#include "shared/resource_ids.h"

namespace {

// Loaded at initialisation for the button images.
HMODULE vote_module;

void set_button_icon(HWND dialog, int button, int icon, int size)
{
    HANDLE image =
        LoadImageA(vote_module, MAKEINTRESOURCEA(icon), IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
    SendDlgItemMessageA(dialog, button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(image));
}

INT_PTR on_init_dialog(HWND dialog)
{
    vote_module = GetModuleHandleA(nullptr);
    HICON icon = LoadIconA(vote_module, MAKEINTRESOURCEA(IDI_CHIP_VOTE));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SetWindowTextA(dialog, "Votez ZED KR404 !!!");
    set_button_icon(dialog, IDC_VOTE_NO, IDI_SMILEY, 15);
    set_button_icon(dialog, IDC_VOTE_YES, IDI_GRIN, 15);
    return TRUE;
}

INT_PTR on_close(HWND dialog)
{
    MessageBoxA(dialog,
                " Tu croyais pouvoir quitter cette fen\xEAtre sans VOTAI ? "
                "et bien d\xE9sol\xE9 mais c'est rat\xE9...",
                "Petit malin...", MB_ICONWARNING);
    // Returning TRUE without EndDialog marks WM_CLOSE as handled, so the default handling does not
    // turn it into a cancel and the dialog stays open.
    return TRUE;
}

void on_vote_yes(HWND dialog)
{
    MessageBoxA(dialog, " Merci Mec (ou Meuf on sait jamais ^^)", "Merci !", MB_OK);
    EndDialog(dialog, IDOK);
}

void on_vote_no(HWND dialog)
{
    MessageBoxA(dialog,
                " D\xE9sol\xE9 mais ce bouton est en panne veuillez utiliser "
                "l'autre bouton ;o)",
                "Non Merci !", MB_ICONERROR);
}

INT_PTR on_command(HWND dialog, int id, int code)
{
    // Only code 0, a button click, is acted on; other notifications are swallowed.
    if (code != 0)
        return TRUE;
    switch (id) {
    case IDC_VOTE_YES: on_vote_yes(dialog); break;
    case IDC_VOTE_NO: on_vote_no(dialog); break;
    default: break;
    }
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK vote_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return on_init_dialog(dialog);
    case WM_CLOSE: return on_close(dialog);
    case WM_COMMAND: return on_command(dialog, LOWORD(wparam), HIWORD(wparam));
    default: return FALSE;
    }
}
