// The desktop program as a reader of the interoperability table: starts the
// real gravulon.exe (GRAVULON_EXE), chooses every picture of FOLDER (a Unix
// path) at once in its open dialog, as a user does, waits for the status
// line's result and quits. The files are written beside the pictures.
//   interop_desktop_reader FOLDER
// Prints the status line; exit status 0 when the program gave a result and
// ended as it always ends (57005).
#include "shared/resource_ids.h"
#include "tests/e2e/program_driver.h"
#include "tests/support/folder_files.h"
#include "tests/support/wine_path.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* running = "ZED KR404 op\xE9rationnel !";

// The status once the extraction has said how it ended: neither the start-up
// text nor one of the texts shown while the pictures are read.
std::string wait_for_result(const Program& program)
{
    const DWORD start = GetTickCount();
    std::string seen = program.status();
    while ((seen == running || seen == "Lecture du fichier..." || seen == "Lecture de l'image") &&
           GetTickCount() - start < 30000) {
        Sleep(20);
        seen = program.status();
    }
    return seen;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: interop_desktop_reader FOLDER\n");
        return 2;
    }
    const std::string folder = wine_path(argv[1]);
    std::string typed;
    for (const std::string& name : files_in(folder))
        typed += (typed.empty() ? "\"" : " \"") + name + "\"";
    Program program;
    if (!program.start(folder, "NUL") || !program.wait_until_running()) {
        std::fprintf(stderr, "gravulon.exe did not start\n");
        return 1;
    }
    program.click(IDC_FROM_FILE);
    if (!choose_in_file_dialog(program.process_id(), "Selectione une image !",
                               folder + "\\" + typed)) {
        std::fprintf(stderr, "no open dialog\n");
        return 1;
    }
    const std::string status = wait_for_result(program);
    std::printf("%s\n", status.c_str());
    program.click(IDC_QUIT);
    return program.wait_for_exit() == 57005 ? 0 : 1;
}
