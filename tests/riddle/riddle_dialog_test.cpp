// The riddle on real dialogs made from the real template: a second thread
// types the answer, presses the buttons and answers every message box and
// the save-file dialog; the test then checks what was shown, the status line
// of a stand-in main dialog and the files on disk.
#include "riddle/riddle_dialog.h"

#include "riddle/baton_file.h"
#include "shared/resource_ids.h"
#include "tests/riddle/baton_bytes.h"
#include "tests/riddle/call_spy.h"
#include "tests/riddle/stand_in_ids.h"
#include "tests/riddle/window_driver.h"
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The stand-in main dialog, handed to the riddle as the main dialog does.
HWND main_dialog = nullptr;

constexpr char riddle_caption[] = "Enigme ={)";
// Set before each run, so a status the riddle has not touched can be told from one it has written.
constexpr char initial_status[] = "avant";
constexpr UINT warning = 0x10030;
constexpr UINT error = 0x10010;
constexpr UINT information = 0x10040;

constexpr char won_caption[] = "Contragulations !";
// The literals are split after some escapes because a hex escape takes in every hex digit that
// follows: "\xE9" directly before an "e" would be read as one longer number. Keep the splits when
// editing the text.
constexpr char won_box[] =
    "Bien jou\xE9 vous avez gagn\xE9 1 baton !\nSelectionnez maintenant le fichier o\xF9 est "
    "crypt\xE9 "
    "votre nombre de b\xE2tons... Si vous n'en n'avez pas encore indiquez juste votre surnom il "
    "sera "
    "stock\xE9 dans le fichier cr\xE9"
    "\xE9"
    "e !";
constexpr char won_status[] = "Bien jou\xE9 vous avez gagn\xE9 1 b\xE2ton !";
constexpr char save_title[] =
    "Selectione le fichier des batons crypt\xE9"
    "es ou entre ton nom !";
constexpr char unwritable_status[] =
    "Des forces occultes (Avast) emp\xEA"
    "che le fichier de s'\xE9"
    "crire...";
constexpr char wrong_caption[] = "eh non...";
constexpr char wrong_box[] = "Mauvaise r\xE9ponse...";
constexpr char wrong_status[] = "Echec : Vous n'avez pas reussi \xE0 r\xE9pondre...";
constexpr char empty_text[] = "Stupid : Tu n'as rien entr\xE9...";

constexpr char product[] = "KR404 Gravulon";
constexpr char question[] = "Quel est le nom original de cette musique ?";

// One thing the player meets, in order: a message box to read and close,
// or the save-file dialog to fill in or cancel.
struct Event {
    // Box is closed with OK, Save gets a file name and OK, CancelSave is cancelled without a name.
    enum Kind { Box, Save, CancelSave } kind;
    std::string caption;
    std::string text;  // the box text, or the file name typed
    // Used for boxes alone; the two save events leave this and `before` empty.
    UINT flags;
    std::string before;  // the status line while the box is up
};

// By default the box is expected while the status line is still untouched. A box that comes after
// a status change has to name that status.
Event box(const std::string& caption, const std::string& text, UINT flags,
          const std::string& before = initial_status)
{
    return {Event::Box, caption, text, flags, before};
}
Event save_as(const std::string& name) { return {Event::Save, save_title, name, 0, ""}; }
Event cancel_save() { return {Event::CancelSave, save_title, "", 0, ""}; }

// The script for one run: what is typed, which button is pressed and which windows must follow, in
// this order. With `stays_open` the driver waits for `status` and closes the riddle itself;
// otherwise the riddle must close by itself.
struct Play {
    std::string answer;
    int button = IDC_KNOW_ANSWER;
    std::vector<Event> events;
    bool stays_open = false;
    std::string status;  // awaited before closing a riddle that stays open
};

// What one run produced. The driver thread fills in the members from `riddle` to `failure` while
// run() sets `result` and `status`, so no member is shared between the two threads before the
// join.
struct Outcome {
    INT_PTR result = 0;
    HWND riddle = nullptr;
    std::vector<std::string> shown;  // box texts as the boxes showed them
    bool stayed_open = false;
    std::string failure;
    std::string status;
};

// Fresh empty folder per run, in Windows form with a trailing '\'.
// Empties a folder left by an earlier run: Wine reuses process ids, so a
// second run in the same prefix meets the folders (and baton files) of the
// first. Read-only files are made writable first.
void empty_folder(const std::string& folder)
{
    // `folder` must end in a backslash, because the pattern and the names are simply appended to
    // it.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        // Subfolders are left alone, since DeleteFileA removes files only.
        if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA((folder + name).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

std::string fresh_folder()
{
    static int serial = 0;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "riddle_test_" +
                               std::to_string(GetCurrentProcessId()) + "_" +
                               std::to_string(++serial) + "\\";
    // The result is not checked, because the folder may exist already; empty_folder then clears
    // it.
    CreateDirectoryA(folder.c_str(), nullptr);
    empty_folder(folder);
    return folder;
}

// Lists files and subfolders in the order the system returns them, unsorted. The tests expect one
// name at most, so order does not matter to them.
std::vector<std::string> folder_entries(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

void put_file(const std::string& path, const Bytes& bytes)
{
    // The handle closes the file on return, so the bytes are on disk and the file is free before
    // the riddle opens it.
    FileHandle f(std::fopen(path.c_str(), "wb"));
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
}

class RiddleDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        main_dialog =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_STAND_IN_MAIN),
                               nullptr, stand_in_proc, 0);
        ShowWindow(main_dialog, SW_SHOW);
        // Must follow the creation of the main dialog, whose status line the recorder reads at
        // each message box.
        install_call_spy(main_dialog);
    }
    static void TearDownTestSuite()
    {
        DestroyWindow(main_dialog);
        main_dialog = nullptr;
    }
    static INT_PTR CALLBACK stand_in_proc(HWND, UINT message, WPARAM, LPARAM)
    {
        // TRUE for WM_INITDIALOG lets the system set the focus; FALSE leaves the other messages to
        // the default handling.
        return message == WM_INITDIALOG;
    }

    // Opens the riddle as the main dialog does and plays `play` from a
    // second thread. `folder` is where typed file names go.
    Outcome run(const Play& play, const std::string& folder = "")
    {
        // Status and log are shared by the whole suite, so both go back to a known state before
        // the riddle opens.
        SetDlgItemTextA(main_dialog, IDC_STATUS, initial_status);
        call_log() = CallLog{};
        Outcome outcome;
        std::atomic<bool> returned{false};
        // Started first, because DialogBoxParamA blocks this thread until the riddle closes. The
        // driver waits for the window to appear.
        std::thread driver([&] { drive(play, folder, outcome, returned); });
        outcome.result =
            DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_RIDDLE), nullptr,
                            riddle_dialog_proc, reinterpret_cast<LPARAM>(main_dialog));
        // Ends the closing loop of a driver that gave up; without it the join below would wait for
        // ever.
        returned = true;
        // The driver holds references to locals of this function, so it must finish before they
        // are read or go out of scope.
        driver.join();
        outcome.status = dialog_item_text(main_dialog, IDC_STATUS);
        return outcome;
    }

    // Body of the driver thread. After a failed step some modal window may still be open, and the
    // main thread is stuck in it. The loop closes dialogs again and again, since closing one can
    // lead to the next, until run() reports that the riddle has returned.
    static void drive(const Play& play, const std::string& folder, Outcome& outcome,
                      std::atomic<bool>& returned)
    {
        if (!play_through(play, folder, outcome))
            while (!returned) {  // unblock the modal loops so the test can report
                close_all_dialogs(main_dialog);
                Sleep(50);
            }
    }

    // Plays the script step by step: find the riddle, type, press the button, answer each expected
    // window, then see the riddle close. Returns false at the first step that fails, with the
    // reason in `outcome`, and leaves the cleaning up to drive().
    static bool play_through(const Play& play, const std::string& folder, Outcome& outcome)
    {
        HWND riddle = wait_for_dialog(riddle_caption);
        outcome.riddle = riddle;
        if (!riddle)
            return fail(outcome, "no riddle window");
        SetDlgItemTextA(riddle, IDC_ANSWER, play.answer.c_str());
        click(riddle, play.button);
        HWND last = nullptr;
        for (const Event& event : play.events) {
            HWND window = wait_for_dialog(event.caption, last);
            if (!window)
                return fail(outcome, "no window titled " + event.caption);
            // The text the box really displays, read before it is closed. expect_events compares
            // it separately from the text passed to MessageBoxA.
            if (event.kind == Event::Box)
                outcome.shown.push_back(dialog_item_text(window, 0xFFFF));
            // A full path is typed, so the folder in which the save dialog happens to open does
            // not matter.
            if (event.kind == Event::Save)
                SetDlgItemTextA(window, 0x47C, (folder + event.text).c_str());
            press(window, event.kind == Event::CancelSave ? IDCANCEL : IDOK);
            // The next window is looked for only after this one has gone.
            if (!wait_until_gone(window))
                return fail(outcome, "window stayed: " + event.caption);
            last = window;
        }
        if (play.stays_open) {
            // Some answers, "42" for one, open no box, and the new status is then the sole sign
            // that the click was handled. Closing earlier could overtake the reply.
            if (!wait_for_text(main_dialog, IDC_STATUS, play.status))
                return fail(outcome, "status never became " + play.status);
            // Taken before the close message is sent, since afterwards the riddle is expected to
            // vanish.
            outcome.stayed_open = IsWindow(riddle) && IsWindowVisible(riddle);
            // Posted rather than sent, so the driver does not wait inside the riddle's own
            // handling of the message.
            PostMessageA(riddle, WM_CLOSE, 0, 0);
        }
        if (!wait_until_gone(riddle))
            return fail(outcome, "riddle did not close");
        return true;
    }

    // Returns false so that a step can end with `return fail(...)`. The driver merely notes the
    // reason; the main thread turns it into a test failure after the join.
    static bool fail(Outcome& outcome, const std::string& why)
    {
        outcome.failure = why;
        return false;
    }

    // Every box and save request of `play` as shown and as asked for.
    void expect_events(const Play& play, const Outcome& outcome)
    {
        // A script that broke off leaves the lists below incomplete, so nothing further is
        // compared.
        ASSERT_EQ(outcome.failure, "");
        const CallLog& log = call_log();
        // The log keeps boxes and saves in separate lists, so each has its own index. The order
        // between the two kinds was already enforced by the driver, which waits for the windows in
        // script order.
        size_t boxes = 0, saves = 0;
        for (const Event& event : play.events) {
            if (event.kind != Event::Box) {
                ASSERT_LT(saves, log.saves.size());
                expect_save_request(log.saves[saves++], outcome.riddle);
                continue;
            }
            ASSERT_LT(boxes, log.boxes.size());
            const BoxCall& call = log.boxes[boxes];
            EXPECT_EQ(call.text, event.text);
            // `shown` gained one entry per Box event of the script, so the same index fits it.
            EXPECT_EQ(outcome.shown[boxes], event.text);
            EXPECT_EQ(call.caption, event.caption);
            EXPECT_EQ(call.flags, event.flags);
            EXPECT_EQ(call.owner, outcome.riddle);
            EXPECT_EQ(call.status_before, event.before) << "the box comes before the status";
            ++boxes;
        }
        // The totals catch calls that the script did not expect.
        EXPECT_EQ(log.boxes.size(), boxes);
        EXPECT_EQ(log.saves.size(), saves);
    }

    static void expect_save_request(const SaveRequest& r, HWND riddle)
    {
        EXPECT_EQ(r.struct_size, 76u);
        EXPECT_EQ(r.owner, riddle);
        // The length is given because the filter contains NULs: 12 bytes of name, a NUL, the star
        // and two closing NULs make 16. A plain literal would end after the name.
        EXPECT_EQ(r.filter, std::string("B\xE2tons Files\0*\0\0", 16));
        EXPECT_EQ(r.max_file, 260u);
        EXPECT_EQ(r.initial_file, "");
        EXPECT_EQ(r.title, save_title);
        EXPECT_EQ(r.flags, static_cast<DWORD>(OFN_EXPLORER | OFN_HIDEREADONLY));
        EXPECT_TRUE(r.other_fields_zero);
    }
};

// The three boxes of a right answer that creates or fills a file.
Play right_answer(const std::string& answer, const std::string& file_name,
                  const std::string& final_text)
{
    // The first box appears while the status is still the initial one. By the time of the last box
    // the status already holds the winning text, hence the different `before`.
    Play play;
    play.answer = answer;
    play.events = {box(won_caption, won_box, information), save_as(file_name),
                   box(won_caption, final_text, information, won_status)};
    return play;
}

// The message for a new file. The nickname is the file name exactly as typed, extension included.
std::string created_text(const std::string& nickname)
{
    return nickname +
           " vous avez d\xE9sormais 1 b\xE2ton dans votre fichier \xE0 b\xE2tons... La course est "
           "lanc\xE9 au meilleurs b\xE2tonneurs !";
}

// The message for an existing file. `total` counts the records of every riddle in it, the new one
// included.
std::string total_text(const std::string& nickname, int total)
{
    return nickname + " + 1 b\xE2ton pour vous !\nVous avez au total : " + std::to_string(total) +
           " b\xE2tons !";
}

// Frees what was read when it goes out of scope. Create it with {} so that the destructor finds
// null pointers if the read never happens, and do not copy it, since both copies would free the
// same memory.
struct ReadBack {
    int result;
    BatonFile file;
    ~ReadBack() { baton_file_free(&file); }
};

// Fills a parameter instead of returning a value, because ASSERT_TRUE needs a function that
// returns void. On a failed open `out` keeps the values it had, so the caller checks `result` only
// for a file that could be opened.
void read_back(const std::string& path, ReadBack& out)
{
    FileHandle f(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(f) << path;
    out.result = baton_file_read(f.get(), &out.file);
}

TEST_F(RiddleDialog, WrongAndShortAnswersReplyAndKeepTheRiddleOpen)
{
    struct Case {
        const char* answer;
        std::vector<Event> boxes;
        const char* status;
    };
    const char hint_box[] =
        "Eh non justement ce n'est pas 'Hybrid Song' le nom original mais vous \xEAtes sur "
        "la bonne voie pour le trouver ^^";
    const char hint_status[] = "Encore un effort et vous aurez un b\xE2ton !";
    // A single character is answered like an empty field. Case does not matter for "hYbRiD SoNg",
    // but a second space makes it an ordinary wrong answer. Near misses of the right answer stay
    // wrong: a trailing space, a missing space and an accented capital in place of the A. "42" and
    // "HAP" change the status without a box.
    const Case cases[] = {
        {"", {box("...", empty_text, warning)}, empty_text},
        {"x", {box("...", empty_text, warning)}, empty_text},
        {"hYbRiD SoNg", {box(wrong_caption, hint_box, error)}, hint_status},
        {"hybrid  song", {box(wrong_caption, wrong_box, error)}, wrong_status},
        {"42", {}, "Eh oh c'est pas le ZED Vektorz ici !"},
        {"HAP", {}, "Go R+V :hap:"},
        {"brave ducks ", {box(wrong_caption, wrong_box, error)}, wrong_status},
        {"braveducks", {box(wrong_caption, wrong_box, error)}, wrong_status},
        {"Br\xC2VE DUCKS", {box(wrong_caption, wrong_box, error)}, wrong_status},
        {"Mandrel", {box(wrong_caption, wrong_box, error)}, wrong_status},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Play play;
        play.answer = c.answer;
        play.events = c.boxes;
        play.stays_open = true;
        // For a reply with a box, this status is awaited after the box has been closed.
        play.status = c.status;
        const Outcome outcome = run(play);
        expect_events(play, outcome);
        EXPECT_TRUE(outcome.stayed_open);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result, IDOK);  // the close box ends it with 1
    }
}

TEST_F(RiddleDialog, LolSetsTheStatusAndCloses)
{
    Play play;
    play.answer = "brave ducks";  // not even looked at
    play.button = IDC_LOL;
    // The script has no events, so expect_events also proves that no box and no save dialog
    // appeared.
    const Outcome outcome = run(play);
    expect_events(play, outcome);
    EXPECT_EQ(outcome.status, "C'est tout ? pas de r\xE9ponse plus constructive ?");
    EXPECT_EQ(outcome.result, IDOK);
}

TEST_F(RiddleDialog, CancellingTheSaveDialogClosesAndWritesNothing)
{
    const std::string folder = fresh_folder();
    Play play;
    play.answer = "Brave Ducks";
    play.events = {box(won_caption, won_box, information), cancel_save()};
    const Outcome outcome = run(play, folder);
    expect_events(play, outcome);
    // The prize status was set before the save dialog opened, and cancelling does not take it
    // back.
    EXPECT_EQ(outcome.status, won_status);
    EXPECT_TRUE(folder_entries(folder).empty());
}

TEST_F(RiddleDialog, NewNameCreatesAFileWithThatNicknameAndOneRecord)
{
    struct Case {
        const char* answer;
        const char* name;
    };
    // Singular and plural are both accepted, in any mix of case. The second name shows that the
    // extension remains part of both the file name and the nickname.
    const Case cases[] = {{"Brave Ducks", "Alice"}, {"bRAVE dUCK", "Alice.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = fresh_folder();
        // Taken before the run and compared by date alone, since the time of day moves on while
        // the windows are being played.
        SYSTEMTIME before;
        GetLocalTime(&before);
        const Play play = right_answer(c.answer, c.name, created_text(c.name));
        const Outcome outcome = run(play, folder);
        expect_events(play, outcome);
        EXPECT_EQ(outcome.status, won_status);
        // The file has exactly the typed name: no extension is added and no other file is left
        // beside it.
        EXPECT_EQ(folder_entries(folder), std::vector<std::string>{c.name});

        ReadBack back{};
        read_back(folder + c.name, back);
        ASSERT_EQ(back.result, 0);
        EXPECT_STREQ(back.file.nickname, c.name);
        ASSERT_EQ(back.file.count, 1u);
        const BatonRecord& r = back.file.records[0];
        EXPECT_STREQ(r.product, product);
        EXPECT_STREQ(r.question, question);
        EXPECT_STREQ(r.author, "Rotwang");
        EXPECT_STREQ(r.answer, c.answer);  // as typed, letters unchanged
        EXPECT_EQ(r.when.wYear, before.wYear);
        EXPECT_EQ(r.when.wMonth, before.wMonth);
        EXPECT_EQ(r.when.wDay, before.wDay);
    }
}

TEST_F(RiddleDialog, ExistingFileGetsOneMoreRecordAndTheTotalCountsAll)
{
    const std::string folder = fresh_folder();
    const BatonTime old_time = {2012, 6, 1, 2, 3, 4, 5, 6};
    // Two records of other riddles, which do not stand in the way of this award but do count in
    // the total: 2 + 1 = 3.
    PlainBaton others;
    others.head("Bob")
        .record("Autre", "q1", "x", "r1", old_time)
        .record("Encore", "q2", "y", "r2", old_time)
        .u8(0);
    put_file(folder + "scores", others.enciphered());

    // The file is called "scores" but the message must name "Bob": for an existing file the
    // nickname comes from its contents, not from the typed name.
    const Play play = right_answer("BRAVE DUCK", "scores", total_text("Bob", 3));
    const Outcome outcome = run(play, folder);
    expect_events(play, outcome);
    EXPECT_EQ(outcome.status, won_status);
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"scores"});

    ReadBack back{};
    read_back(folder + "scores", back);
    ASSERT_EQ(back.result, 0);
    EXPECT_STREQ(back.file.nickname, "Bob");
    ASSERT_EQ(back.file.count, 3u);
    EXPECT_STREQ(back.file.records[0].product, "Autre");
    EXPECT_STREQ(back.file.records[1].answer, "r2");
    EXPECT_STREQ(back.file.records[2].product, product);
    EXPECT_STREQ(back.file.records[2].answer, "BRAVE DUCK");
    // The old part of the file is unchanged up to its end marker.
    const Bytes old_bytes = others.enciphered();
    const Bytes new_bytes = read_file_or_empty(folder + "scores");
    // Needed before the comparison below, which reads as many bytes of the new file as the old one
    // has, less one.
    ASSERT_GT(new_bytes.size(), old_bytes.size());
    // The last old byte is left out because the end marker 0 gives way to the marker 1 of the new
    // record. The bytes before it keep their place in the key stream and so encipher to the same
    // values.
    EXPECT_TRUE(std::equal(old_bytes.begin(), old_bytes.end() - 1, new_bytes.begin()));
}

TEST_F(RiddleDialog, RefusedFilesKeepTheirBytes)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* status;
    };
    const BatonTime t = {2012, 1, 1, 1, 1, 1, 1, 1};
    // Each file is refused for a different reason and has its own status text, except that a
    // foreign file and a damaged one share theirs. The second award already holds a record of this
    // very riddle.
    const Case cases[] = {
        {"second award",
         PlainBaton()
             .head("Alice")
             .record(product, question, "Rotwang", "brave ducks", t)
             .u8(0)
             .enciphered(),
         "D\xE9sol\xE9 seul 1 b\xE2ton par \xE9nigme est autoris\xE9..."},
        {"later year", PlainBaton().head("Alice", 2015).u8(0).enciphered(),
         "La version de ce programme ne supporte que les fichier de l'ann\xE9"
         "e 2012"},
        {"tampered year", PlainBaton().head("Alice", 2011).u8(0).enciphered(),
         "Vous avez tentez de hacker le fichier malheuresement c'est rat\xE9"
         "e..."},
        {"not a baton file", Bytes{'h', 'e', 'l', 'l', 'o', '\r', '\n'},
         "Ce fichier n'est pas un fichier de b\xE2tons ZED KR404..."},
        {"cut short",
         [] {
             Bytes whole = PlainBaton().head("Alice").enciphered();
             // "Alice" without an end marker is 16 bytes and would still be read as a file with no
             // records. Two bytes fewer leave 14, where the length promises 5 letters and only
             // "Ali" follows.
             whole.resize(whole.size() - 2);
             return whole;
         }(),
         "Ce fichier n'est pas un fichier de b\xE2tons ZED KR404..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = fresh_folder();
        put_file(folder + "file", c.bytes);
        Play play;
        play.answer = "brave ducks";
        // No second box is expected: a refusal shows in the status line alone, where it replaces
        // the winning text.
        play.events = {box(won_caption, won_box, information), save_as("file")};
        const Outcome outcome = run(play, folder);
        expect_events(play, outcome);
        EXPECT_EQ(outcome.status, c.status);
        // The bytes are compared as well as the status, so a file that was refused but rewritten
        // would fail.
        EXPECT_EQ(read_file_or_empty(folder + "file"), c.bytes);
        EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"file"});
    }
}

TEST_F(RiddleDialog, ReadOnlyFileIsReadButKeepsItsBytes)
{
    const std::string folder = fresh_folder();
    const std::string path = folder + "locked";
    // A valid file with no records: reading succeeds and an award is possible, so what stops the
    // riddle is the attempt to write.
    const Bytes bytes = PlainBaton().head("Carol").u8(0).enciphered();
    put_file(path, bytes);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));

    Play play;
    play.answer = "brave ducks";
    play.events = {box(won_caption, won_box, information), save_as("locked")};
    const Outcome outcome = run(play, folder);
    expect_events(play, outcome);
    EXPECT_EQ(outcome.status, unwritable_status);
    EXPECT_EQ(read_file_or_empty(path), bytes);
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"locked"});
    // Lifts the attribute again so that the file can be deleted without further steps.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(RiddleDialog, AFileThatCannotBeOpenedIsNeitherCreatedNorReplaced)
{
    // Held open with no sharing by someone else: it cannot be read, so it
    // looks new, and it must not be overwritten either.
    const std::string folder = fresh_folder();
    const std::string path = folder + "busy";
    const Bytes bytes = PlainBaton().head("Dave").u8(0).enciphered();
    put_file(path, bytes);
    // A share mode of 0 makes every other attempt to open the file fail until the handle is
    // closed.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    Play play;
    play.answer = "brave ducks";
    play.events = {box(won_caption, won_box, information), save_as("busy")};
    const Outcome outcome = run(play, folder);
    // Must come before the checks, because the test itself could not read the file while it is
    // held.
    CloseHandle(holder);
    expect_events(play, outcome);
    EXPECT_EQ(outcome.status, unwritable_status);
    EXPECT_EQ(read_file_or_empty(path), bytes);
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"busy"});
}

// Runs the riddle while `inspect` looks at it from a second thread; the
// riddle is closed afterwards.
template <typename Inspect>
bool with_open_riddle(Inspect inspect)
{
    // Tells the driver that the modal call is over, as in run().
    std::atomic<bool> returned{false};
    bool found = false;
    std::thread driver([&] {
        HWND riddle = wait_for_dialog(riddle_caption);
        // `found` is written here and read by the main thread after the join, so it needs no lock.
        if ((found = riddle != nullptr)) {
            // Runs on the driver thread while the main thread sits in the riddle's modal loop,
            // which is what answers the messages that `inspect` sends.
            inspect(riddle);
            PostMessageA(riddle, WM_CLOSE, 0, 0);
        }
        while (!returned) {
            Sleep(50);
            // If the riddle was never found, no close message was posted, so dialogs are closed
            // until the modal call returns.
            if (!riddle)
                close_all_dialogs(main_dialog);
        }
    });
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_RIDDLE), nullptr,
                    riddle_dialog_proc, reinterpret_cast<LPARAM>(main_dialog));
    returned = true;
    driver.join();
    return found;
}

TEST_F(RiddleDialog, EscapeEnterAndNotificationsOtherThanClicksDoNothing)
{
    // Enter and Escape reach a dialog as IDOK and IDCANCEL. The other commands carry a button's
    // identifier in the low word and a notification code other than BN_CLICKED, which is 0, in the
    // high word.
    const WPARAM commands[] = {IDCANCEL, IDOK, MAKEWPARAM(IDC_KNOW_ANSWER, BN_SETFOCUS),
                               MAKEWPARAM(IDC_LOL, BN_SETFOCUS), MAKEWPARAM(IDC_KNOW_ANSWER, 1)};
    SetDlgItemTextA(main_dialog, IDC_STATUS, initial_status);
    call_log() = CallLog{};
    std::vector<bool> open_after;
    ASSERT_TRUE(with_open_riddle([&](HWND riddle) {
        // The right answer is in place, so a command wrongly taken for a click on the answer
        // button would open the winning box.
        SetDlgItemTextA(riddle, IDC_ANSWER, "brave ducks");
        for (WPARAM command : commands) {
            DWORD_PTR result = 0;
            // A box opened by mistake would block a plain send for ever.
            const bool answered =
                SendMessageTimeoutA(riddle, WM_COMMAND, command, 0, SMTO_NORMAL, 3000, &result);
            // Both parts count: the command must return in time, and the riddle must still exist
            // afterwards.
            open_after.push_back(answered && IsWindow(riddle));
        }
    }));
    // One entry for each of the five commands, so a loop that ended early would fail too. Adjust
    // the number when adding a command.
    EXPECT_EQ(open_after, std::vector<bool>(5, true));
    EXPECT_TRUE(call_log().boxes.empty());
    EXPECT_EQ(dialog_item_text(main_dialog, IDC_STATUS), initial_status);
}

TEST_F(RiddleDialog, OpensWithItsCaptionTextsAndIcons)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    // LoadIconA returns the same shared handle for the same resource, so the handles can be
    // compared directly below. Being shared, it must not be destroyed.
    HICON question_mark = LoadIconA(module, MAKEINTRESOURCEA(IDI_QUESTION_MARK));
    // Collected on the driver thread while the riddle is open, and checked on the main thread
    // after it has closed.
    struct Seen {
        std::string caption, know, lol, first_static_class;
        LRESULT small_icon = 0, big_icon = 0, know_image = 0, lol_image = 0, system_icon = 0;
        int know_width = 0, lol_width = 0;
        bool answer_empty = false;
    } seen;
    ASSERT_TRUE(with_open_riddle([&](HWND riddle) {
        seen.caption = window_text(riddle);
        seen.know = dialog_item_text(riddle, IDC_KNOW_ANSWER);
        seen.lol = dialog_item_text(riddle, IDC_LOL);
        seen.answer_empty = dialog_item_text(riddle, IDC_ANSWER).empty();
        seen.small_icon = SendMessageA(riddle, WM_GETICON, ICON_SMALL, 0);
        seen.big_icon = SendMessageA(riddle, WM_GETICON, ICON_BIG, 0);
        seen.know_image = SendDlgItemMessageA(riddle, IDC_KNOW_ANSWER, BM_GETIMAGE, IMAGE_ICON, 0);
        seen.lol_image = SendDlgItemMessageA(riddle, IDC_LOL, BM_GETIMAGE, IMAGE_ICON, 0);
        HWND first = GetWindow(riddle, GW_CHILD);  // the icon, first in the template
        seen.system_icon = SendMessageA(first, STM_GETICON, 0, 0);
        // Returns 0 for a missing icon, which then fails the width checks. GetIconInfo creates new
        // bitmaps that the caller must delete. A monochrome icon has no colour bitmap, so the mask
        // is measured instead.
        auto width_of = [](LRESULT icon) {
            ICONINFO info{};
            BITMAP bitmap{};
            if (!icon || !GetIconInfo(reinterpret_cast<HICON>(icon), &info))
                return 0;
            GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            return static_cast<int>(bitmap.bmWidth);
        };
        seen.know_width = width_of(seen.know_image);
        seen.lol_width = width_of(seen.lol_image);
    }));
    EXPECT_EQ(seen.caption, riddle_caption);
    EXPECT_EQ(seen.know, " Je connais la r\xE9ponse !");
    EXPECT_EQ(seen.lol, " lol");
    EXPECT_TRUE(seen.answer_empty);
    // Without this a missing resource would go unnoticed: a null icon equals the 0 that WM_GETICON
    // returns when no icon is set.
    ASSERT_NE(question_mark, nullptr);
    EXPECT_EQ(seen.small_icon, reinterpret_cast<LRESULT>(question_mark));
    EXPECT_EQ(seen.big_icon, reinterpret_cast<LRESULT>(question_mark));
    EXPECT_NE(seen.system_icon, 0);
    EXPECT_EQ(seen.know_width, 15);
    EXPECT_EQ(seen.lol_width, 15);
    // Two icons of equal width could still be the same picture, so the handles must differ.
    EXPECT_NE(seen.know_image, seen.lol_image);
}

TEST(LowerAscii, ChangesOnlyAsciiCapitals)
{
    // '@' and '[' lie directly before 'A' and after 'Z', '`' and '{' around the small letters, so
    // a range that is off by one would show. The accented capital 0xC9 has a small form, 0xE9, in
    // Windows-1252 but must stay as it is.
    char text[] = "AZaz@[`{ \xC9\xE9 Brave DUCKS 09";
    lower_ascii(text);
    EXPECT_STREQ(text, "azaz@[`{ \xC9\xE9 brave ducks 09");
}

}  // namespace
