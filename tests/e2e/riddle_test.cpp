// The riddle from " Enigme" as a user plays it: wrong, empty and teasing
// answers, then the right one and a new baton file named in the save dialog,
// read back as the Linux tool and the baton reader see it; a second right
// answer on the same file is refused and leaves the file as it was.
#include "riddle/baton_file.h"
#include "shared/resource_ids.h"
#include "tests/e2e/program_scenario.h"
#include "tests/e2e/screen_pictures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* riddle_title = "Enigme ={)";
// The literal is split because a hex escape takes in every hex digit after it: unsplit, the "e" of
// "es" would become part of \xE9.
constexpr const char* save_title =
    "Selectione le fichier des batons crypt\xE9"
    "es ou entre ton nom !";
constexpr const char* question = "Quel est le nom original de cette musique ?";
const std::string won = "Bien jou\xE9 vous avez gagn\xE9 1 b\xE2ton !";

// One row of the table: what is typed, the message box it must bring, and the status line it must
// leave.
struct WrongAnswer {
    const char* typed;
    const char* box_caption;  // nullptr: no box
    const char* box_text;
    const char* status;
};

// Consecutive answers end on different statuses, so each wait sees its own.
const WrongAnswer wrong_answers[] = {
    {"", "...", "Stupid : Tu n'as rien entr\xE9...", "Stupid : Tu n'as rien entr\xE9..."},
    {"Hybrid Song", "eh non...",
     "Eh non justement ce n'est pas 'Hybrid Song' le nom original mais vous \xEAtes sur la bonne "
     "voie pour le "
     "trouver ^^",
     "Encore un effort et vous aurez un b\xE2ton !"},
    {"x", "...", "Stupid : Tu n'as rien entr\xE9...", "Stupid : Tu n'as rien entr\xE9..."},
    {"42", nullptr, nullptr, "Eh oh c'est pas le ZED Vektorz ici !"},
    {"Blue Monday", "eh non...", "Mauvaise r\xE9ponse...",
     "Echec : Vous n'avez pas reussi \xE0 r\xE9pondre..."},
};

// Steps shared by the riddle's scenarios. Their checks are EXPECTs, so a missing box is reported
// and the scenario goes on to show what else differs.
class Riddle : public ProgramScenario {
protected:
    HWND open_riddle()
    {
        // The click is only posted, so the dialog may not exist yet when this returns; its title
        // is waited for.
        program.click(IDC_RIDDLE);
        return wait_for_window(program.process_id(), "#32770", riddle_title);
    }
    void answer(HWND riddle, const char* typed)
    {
        // The characters are sent, so the field holds the complete answer before the button's
        // click is even queued.
        type_into(GetDlgItem(riddle, IDC_ANSWER), typed);
        // Posting matters here: a sent click would return only after the program's message box had
        // closed, and the code that answers that box would never be reached.
        click_button(GetDlgItem(riddle, IDC_KNOW_ANSWER));
    }
    void expect_box(const char* caption, const std::string& text)
    {
        const MessageBoxSeen box = answer_box(program.process_id(), caption);
        EXPECT_TRUE(box.found) << "no message box \"" << caption << "\"";
        EXPECT_EQ(box.text, text) << caption;
    }
    // The right answer's box, then the save dialog filled with `path`.
    void win_into(HWND riddle, const char* typed, const std::string& path)
    {
        // The order is that of the program: its message box has to be answered before the save
        // dialog can come up.
        answer(riddle, typed);
        expect_box("Contragulations !",
                   "Bien jou\xE9 vous avez gagn\xE9 1 baton !\nSelectionnez maintenant le fichier "
                   "o\xF9 est crypt\xE9 "
                   "votre nombre de b\xE2tons... Si vous n'en n'avez pas encore indiquez juste "
                   "votre surnom il sera "
                   "stock\xE9 dans le fichier cr\xE9\xE9"
                   "e !");
        EXPECT_TRUE(choose_in_file_dialog(program.process_id(), save_title, path))
            << "no save dialog";
    }
};

// What the Linux tool says of the file, when the native build is there.
std::string tool_listing(const std::string& baton_unix)
{
    // An empty result means that the listing could not be had, which the scenario reports without
    // failing.
    const char* tool = std::getenv("GRAVULON_NATIVE_TOOL");
    const char* scratch = std::getenv("GRAVULON_E2E_DIR");
    if (!tool || !scratch || !file_exists(wine_path(tool)))
        return {};
    const std::string out = std::string(scratch) + "/baton-listing.txt";
    // A listing left by an earlier run would end the wait below at once and be taken for this one.
    DeleteFileA(wine_path(out).c_str());
    // The output goes to a ".part" file that is renamed when complete, so a listing that exists is
    // whole. The ";" before mv, not "&&", makes the rename happen even when the tool fails, and
    // 2>&1 puts its error text into the listing.
    std::string line = "\"Z:\\bin\\sh\" -c \"'" + std::string(tool) + "' baton '" + baton_unix +
                       "' > '" + out + ".part' 2>&1; mv '" + out + ".part' '" + out + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return {};
    // Neither handle is needed, as the wait is for the file and not for the process.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // 500 rounds of 20 ms allow about ten seconds.
    for (int i = 0; i < 500 && !file_exists(wine_path(out)); ++i)
        Sleep(20);
    const std::vector<uint8_t> bytes = read_file_or_empty(wine_path(out));
    return std::string(bytes.begin(), bytes.end());
}

std::string unix_path_of(const std::string& windows_path)
{
    // Dropping the two characters of the drive turns "Z:\tmp\Alice" into "/tmp/Alice". This holds
    // for drive Z: alone, which is the Unix root.
    std::string path = windows_path.substr(2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

TEST_F(Riddle, RewardsTheRightAnswerOnceIntoANewBatonFile)
{
    start_program();
    HWND riddle = open_riddle();
    ASSERT_NE(riddle, nullptr) << "the riddle did not open";
    EXPECT_EQ(dialog_item_text(riddle, IDC_ANSWER), "");
    // Time for the dialog to paint itself; the screenshot is kept as an artifact and no check
    // depends on it.
    Sleep(300);
    save_screenshot(root_window_screenshot(), "riddle");

    // A wrong answer leaves the riddle open, so one window handle serves all the rows, and each
    // answer replaces the one before.
    for (const WrongAnswer& w : wrong_answers) {
        SCOPED_TRACE(w.typed);
        answer(riddle, w.typed);
        // A row without a box, "42", goes straight to the status line.
        if (w.box_caption)
            expect_box(w.box_caption, w.box_text);
        EXPECT_EQ(program.wait_for_status(w.status), w.status);
        EXPECT_TRUE(IsWindowVisible(riddle)) << "the riddle closed on a wrong answer";
    }

    // A folder apart from the program's working folder, so that the listing of it at the end can
    // be compared with the single name Alice.
    const std::string batons = fresh_folder(scenario_name() + "-batons");
    const std::string alice = batons + "\\Alice";
    SYSTEMTIME today;
    GetLocalTime(&today);
    // The file name chosen here does double duty: the program takes "Alice" as the nickname,
    // expected both in the next box and in the file.
    win_into(riddle, "Brave Ducks", alice);
    expect_box("Contragulations !",
               "Alice vous avez d\xE9sormais 1 b\xE2ton dans votre fichier \xE0 b\xE2tons... La "
               "course est lanc\xE9 au "
               "meilleurs b\xE2tonneurs !");
    EXPECT_TRUE(window_gone(riddle)) << "the riddle stayed open after the award";
    EXPECT_EQ(program.status(), won);

    FILE* stream = std::fopen(alice.c_str(), "rb");
    ASSERT_NE(stream, nullptr) << "no baton file " << alice;
    BatonFile file{};
    ASSERT_EQ(baton_file_read(stream, &file), 0);
    std::fclose(stream);
    EXPECT_STREQ(file.nickname, "Alice");
    // An ASSERT, because the lines below read records[0], which an empty file would not have.
    ASSERT_EQ(file.count, 1u);
    EXPECT_STREQ(file.records[0].product, "KR404 Gravulon");
    EXPECT_STREQ(file.records[0].question, question);
    EXPECT_STREQ(file.records[0].author, "Rotwang");
    EXPECT_STREQ(file.records[0].answer, "Brave Ducks");
    // Year and month alone are compared, so a run that passes midnight still agrees unless the
    // month changes with it.
    EXPECT_EQ(file.records[0].when.wYear, today.wYear);
    EXPECT_EQ(file.records[0].when.wMonth, today.wMonth);
    // Comes after the last look at the file's fields.
    baton_file_free(&file);

    // A second reading of the same file, by the native tool, checks that both builds understand
    // the format alike.
    const std::string listing = tool_listing(unix_path_of(alice));
    if (listing.empty()) {
        std::printf(
            "the Linux tool is not built (GRAVULON_NATIVE_TOOL): the file was read here only\n");
    } else {
        std::printf("gravulon baton says:\n%s", listing.c_str());
        EXPECT_NE(listing.find("nickname: Alice\n"), std::string::npos);
        EXPECT_NE(listing.find("records: 1\n"), std::string::npos);
        EXPECT_NE(listing.find("  product: KR404 Gravulon\n"), std::string::npos);
        EXPECT_NE(listing.find("  answer: Brave Ducks\n"), std::string::npos);
    }

    // Once per riddle: the same file again.
    const std::vector<uint8_t> awarded = read_file_or_empty(alice);
    // The award closed the first dialog, so its handle is dead and a new one has to be opened.
    riddle = open_riddle();
    ASSERT_NE(riddle, nullptr);
    // Lower case and without the final "s": win_into expects the winning box again, so this
    // spelling must count as right too.
    win_into(riddle, "brave duck", alice);
    const std::string refused = "D\xE9sol\xE9 seul 1 b\xE2ton par \xE9nigme est autoris\xE9...";
    // The refusal is awaited as a status text; the file is compared only after it, when the
    // program has made its decision.
    EXPECT_EQ(program.wait_for_status(refused), refused);
    EXPECT_TRUE(window_gone(riddle));
    EXPECT_EQ(read_file_or_empty(alice), awarded) << "the refused award changed the file";
    // The refused award must not leave a second file beside the first either.
    EXPECT_EQ(files_in(batons), std::vector<std::string>{"Alice"});

    quit_program();
}

TEST_F(Riddle, LolClosesItWithATeaseAndEscapeDoesNothing)
{
    start_program();
    HWND riddle = open_riddle();
    ASSERT_NE(riddle, nullptr);
    // The key goes to the answer field, where the focus of someone typing would be. In the last
    // argument the low word is the repeat count and the next byte the scan code, both 1; the
    // key-up below also sets the two top bits, as a release does.
    PostMessageA(GetDlgItem(riddle, IDC_ANSWER), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageA(GetDlgItem(riddle, IDC_ANSWER), WM_KEYUP, VK_ESCAPE, 0xC0010001);
    // That nothing happened can be checked only once both keys have been handled. The button
    // belongs to the same dialog and so to the same thread, which puts its highlight behind them
    // in the queue.
    EXPECT_TRUE(wait_for_posted_messages(GetDlgItem(riddle, IDC_LOL)));
    EXPECT_TRUE(IsWindowVisible(riddle)) << "Escape closed the riddle";
    EXPECT_EQ(program.status(), running_status);

    click_button(GetDlgItem(riddle, IDC_LOL));
    const std::string teased = "C'est tout ? pas de r\xE9ponse plus constructive ?";
    EXPECT_EQ(program.wait_for_status(teased), teased);
    // The tease alone is not enough: this button, unlike Escape, must also close the riddle.
    EXPECT_TRUE(window_gone(riddle));
    quit_program();
}

}  // namespace
