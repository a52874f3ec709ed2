/*
 * Runs the riddle dialog from its opening to its end and judges the typed answer. WM_INITDIALOG
 * stores the main dialog's window in the riddle's user slot, and the command handler fetches it
 * from there to report outcomes. A click on the answer button reads the text, lower-cases a copy
 * and compares it: a match goes on to the award, anything else to a table of replies. Closing
 * always goes through WM_CLOSE, which ends the dialog, and WM_DESTROY then frees the button icons.
 */
#include "riddle/riddle_dialog.h"

#include "riddle/baton_award.h"
#include "riddle/riddle_ui.h"
#include "shared/resource_ids.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace riddle_ui;

namespace {

// The answers the riddle takes, compared after lower_ascii.
constexpr const char* accepted_answers[] = {"brave ducks", "brave duck"};

// Wrong answers with a reply of their own; the first match wins. A row
// without a box text only sets the status.
struct WrongAnswer {
    const char* answer;  // lower-cased; nullptr matches anything
    const char* box_text;
    const char* status;
};
// The nullptr row must stay last, since the search stops at the first match and rows after it
// would never be reached.
constexpr WrongAnswer wrong_answers[] = {
    {"hybrid song",
     "Eh non justement ce n'est pas 'Hybrid Song' le nom original mais vous \xEAtes sur la bonne "
     "voie pour le trouver ^^",
     "Encore un effort et vous aurez un b\xE2ton !"},
    {"42", nullptr, "Eh oh c'est pas le ZED Vektorz ici !"},
    {"hap", nullptr, "Go R+V :hap:"},
    {nullptr, "Mauvaise r\xE9ponse...", "Echec : Vous n'avez pas reussi \xE0 r\xE9pondre..."},
};

constexpr char caption[] = "Enigme ={)";
constexpr char wrong_caption[] = "eh non...";
constexpr char empty_answer[] = "Stupid : Tu n'as rien entr\xE9...";
constexpr char empty_caption[] = "...";
constexpr char lol_status[] = "C'est tout ? pas de r\xE9ponse plus constructive ?";

constexpr int button_icon_size = 15;

bool is_accepted(const char* lowered)
{
    // The whole text must match: "Brave Duck" passes once lower-cased, but a trailing space makes
    // it a wrong answer.
    for (const char* accepted : accepted_answers)
        if (std::strcmp(lowered, accepted) == 0)
            return true;
    return false;
}

const WrongAnswer& reply_to(const char* lowered)
{
    for (const WrongAnswer& row : wrong_answers)
        if (!row.answer || std::strcmp(lowered, row.answer) == 0)
            return row;
    return wrong_answers[sizeof wrong_answers / sizeof wrong_answers[0] - 1];
}

void set_button_icon(HWND riddle, HINSTANCE module, int icon, int button)
{
    // Loaded without LR_SHARED, so each icon is a private copy that release_button_icon has to
    // destroy.
    HANDLE image = LoadImageA(module, MAKEINTRESOURCEA(icon), IMAGE_ICON, button_icon_size,
                              button_icon_size, LR_DEFAULTCOLOR);
    SendDlgItemMessageA(riddle, button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(image));
}

// The buttons do not own their images: they go with the dialog.
void release_button_icon(HWND riddle, int button)
{
    const LRESULT image = SendDlgItemMessageA(riddle, button, BM_GETIMAGE, IMAGE_ICON, 0);
    if (image)
        DestroyIcon(reinterpret_cast<HICON>(image));
}

// The main dialog's window, kept in the riddle's own user slot from
// WM_INITDIALOG on.
HWND main_window_of(HWND riddle)
{
    return reinterpret_cast<HWND>(GetWindowLongPtrA(riddle, DWLP_USER));
}

INT_PTR on_init_dialog(HWND riddle, HWND main_window)
{
    SetWindowLongPtrA(riddle, DWLP_USER, reinterpret_cast<LONG_PTR>(main_window));
    HINSTANCE module = GetModuleHandleA(nullptr);
    // LoadIconA returns a shared icon, so unlike the button images it is not destroyed at the end.
    HICON icon = LoadIconA(module, MAKEINTRESOURCEA(IDI_QUESTION_MARK));
    SendMessageA(riddle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageA(riddle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SetWindowTextA(riddle, caption);
    set_button_icon(riddle, module, IDI_SMILEY, IDC_LOL);
    set_button_icon(riddle, module, IDI_GRIN, IDC_KNOW_ANSWER);
    return TRUE;
}

INT_PTR on_command(HWND riddle, int id, int code)
{
    // Clicks carry code 0; other notifications, such as those an edit control sends while the
    // player types, stop here.
    if (code != 0)
        return TRUE;
    switch (id) {
    case IDC_KNOW_ANSWER:
        if (riddle_check_answer(riddle, main_window_of(riddle)))
            SendMessageA(riddle, WM_CLOSE, 0, 0);
        break;
    case IDC_LOL:
        set_status(main_window_of(riddle), lol_status);
        SendMessageA(riddle, WM_CLOSE, 0, 0);
        break;
    default: break;  // Escape (IDCANCEL) and Enter's IDOK do nothing
    }
    return TRUE;
}

INT_PTR on_destroy(HWND riddle)
{
    // The child buttons still exist during the parent's WM_DESTROY, so they can still be asked for
    // their images.
    release_button_icon(riddle, IDC_LOL);
    release_button_icon(riddle, IDC_KNOW_ANSWER);
    return FALSE;
}

}  // namespace

void riddle_ui::set_status(HWND main_window, const char* text)
{
    SetDlgItemTextA(main_window, IDC_STATUS, text);
}

riddle_ui::HeapText riddle_ui::read_answer(HWND riddle)
{
    const int length = GetWindowTextLengthA(GetDlgItem(riddle, IDC_ANSWER));
    HeapText text(static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1)));
    if (text) {
        // Leaves a valid empty string if the call below copies nothing.
        text.get()[0] = '\0';
        GetDlgItemTextA(riddle, IDC_ANSWER, text.get(), length + 1);
    }
    return text;
}

void lower_ascii(char* text)
{
    // 'B' (66) becomes 'b' (98); accented Windows-1252 letters fall outside the range whether char
    // is signed or not.
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text + 32);
}

INT_PTR CALLBACK riddle_dialog_proc(HWND riddle, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG: return on_init_dialog(riddle, reinterpret_cast<HWND>(lparam));
    case WM_COMMAND: return on_command(riddle, LOWORD(wparam), HIWORD(wparam));
    case WM_CLOSE: EndDialog(riddle, IDOK); return TRUE;
    case WM_DESTROY: return on_destroy(riddle);
    default: return FALSE;
    }
}

int riddle_check_answer(HWND riddle, HWND main_window)
{
    const int length = GetWindowTextLengthA(GetDlgItem(riddle, IDC_ANSWER));
    // A single character counts as empty too; "42", the shortest answer in the table, just gets
    // through.
    if (length <= 1) {
        MessageBoxA(riddle, empty_answer, empty_caption, box_warning);
        set_status(main_window, empty_answer);
        return 0;
    }
    HeapText answer = read_answer(riddle);
    if (!answer)
        return 0;
    // Only this copy changes: the award reads the control again, so the record keeps the player's
    // capitals.
    lower_ascii(answer.get());
    // award_baton returns 1 even when the player cancels the file dialog, so a right answer closes
    // the riddle regardless.
    if (is_accepted(answer.get()))
        return award_baton(riddle, main_window);

    const WrongAnswer& reply = reply_to(answer.get());
    if (reply.box_text)
        MessageBoxA(riddle, reply.box_text, wrong_caption, box_error);
    set_status(main_window, reply.status);
    return 0;
}
