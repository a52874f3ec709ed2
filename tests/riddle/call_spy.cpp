/*
 * Sends this program's calls of MessageBoxA and GetSaveFileNameA through recorders that note the
 * arguments and then make the real call. install_call_spy swaps the two import slots; from then on
 * each recorder adds its entry to the shared log before the window opens. Log and status window
 * are globals without a lock, so reset or read the log only while no recorded call can be running.
 */
#include "tests/riddle/call_spy.h"

#include "shared/resource_ids.h"

#include <commdlg.h>

#include <cstring>

// The import slots of this program, as the linker names them.
extern "C" {
// The number after @ is the size of the stdcall arguments: four of 4 bytes here, one below. These
// names therefore fit 32-bit x86 builds.
extern void* import_message_box __asm__("__imp__MessageBoxA@16");
extern void* import_save_file_name __asm__("__imp__GetSaveFileNameA@4");
}

namespace {

using MessageBoxFn = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
using SaveFileNameFn = BOOL(WINAPI*)(LPOPENFILENAMEA);

MessageBoxFn real_message_box;
SaveFileNameFn real_save_file_name;
HWND status_window;
CallLog log;

std::string status_text()
{
    char text[1024] = "";
    GetDlgItemTextA(status_window, IDC_STATUS, text, sizeof text);
    return text;
}

int WINAPI spy_message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT flags)
{
    log.boxes.push_back({owner, text ? text : "", caption ? caption : "", flags, status_text()});
    return real_message_box(owner, text, caption, flags);
}

std::string filter_bytes(const char* filter)
{
    if (!filter)
        return "";
    const char* end = filter;
    // Stops at the first of two adjacent NULs; for "A\0*\0\0" that is offset 3, and end + 2 takes
    // in both.
    while (end[0] || end[1])
        ++end;
    return std::string(filter, end + 2);
}

bool rest_is_zero(const OPENFILENAMEA& r)
{
    return !r.hInstance && !r.lpstrCustomFilter && !r.nMaxCustFilter && !r.nFilterIndex &&
           !r.lpstrFileTitle && !r.nMaxFileTitle && !r.lpstrInitialDir && !r.nFileOffset &&
           !r.nFileExtension && !r.lpstrDefExt && !r.lCustData && !r.lpfnHook && !r.lpTemplateName;
}

BOOL WINAPI spy_save_file_name(LPOPENFILENAMEA request)
{
    log.saves.push_back(
        {request->lStructSize, request->hwndOwner, filter_bytes(request->lpstrFilter),
         request->nMaxFile, request->lpstrFile ? request->lpstrFile : "",
         request->lpstrTitle ? request->lpstrTitle : "", request->Flags, rest_is_zero(*request)});
    return real_save_file_name(request);
}

void patch(void** slot, void* replacement)
{
    // Import slots may lie in read-only memory, so the page is opened for the write and its old
    // protection put back.
    DWORD old;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = replacement;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

void install_call_spy(HWND window)
{
    status_window = window;
    // Patching twice would store the recorder as the real function, and it would then call itself
    // without end. A later call just changes the window.
    if (real_message_box)
        return;
    real_message_box = reinterpret_cast<MessageBoxFn>(import_message_box);
    real_save_file_name = reinterpret_cast<SaveFileNameFn>(import_save_file_name);
    patch(&import_message_box, reinterpret_cast<void*>(&spy_message_box));
    patch(&import_save_file_name, reinterpret_cast<void*>(&spy_save_file_name));
}

CallLog& call_log() { return log; }
