// The real main dialog, made from resource 100 with main_dialog_proc; its
// commands are sent as a click would send them, the modal dialogs they open
// answered from a second thread.
#include "app/main_dialog.h"
#include "app/main_loop.h"
#include "shared/resource_ids.h"
#include "tests/app/window_driver.h"

#include <gtest/gtest.h>

namespace {

// The driving thread finds the vote dialog by this exact caption, so the text must match the
// window's title to the character.
constexpr const char* vote_title = "Votez ZED KR404 !!!";

// The dialog is modeless: creation returns at once and the test thread can send it messages
// directly. quit_requested is a global that outlives each dialog, so it is zeroed before every
// test.
class MainDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        quit_requested = 0;
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                    main_dialog_proc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        // The quit tests post WM_QUIT to this thread's queue. Left there, it would end the first
        // modal loop a later test enters, so the queue is emptied after the window is destroyed.
        drop_queued_messages();
    }
    static void drop_queued_messages()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
    }
    void click(int id, int code = BN_CLICKED)
    {
        // The message has the shape a control's own notification has: id in the low word, code in
        // the high word, control handle in lParam. SendMessageA returns only after the command is
        // handled, so a command that opens a modal dialog blocks here until another thread closes
        // that dialog.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    HWND dialog = nullptr;
};

TEST_F(MainDialog, InitialisationSetsTitleStatusAndFocus)
{
    EXPECT_EQ(window_text(dialog), "KR404 Gravulon");
    EXPECT_EQ(dialog_item_text(dialog, IDC_STATUS), "ZED KR404 en cours d'initialisation...");
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_PASSWORD));
    const LONG style = GetWindowLongA(dialog, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU) << "a close box";
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
}

TEST_F(MainDialog, WindowAndButtonsCarryTheirIcons)
{
    EXPECT_NE(SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_NE(SendMessageA(dialog, WM_GETICON, ICON_BIG, 0), 0);
    const struct {
        int button, width, height;
    } images[] = {{IDC_PASTE, 32, 32},
                  {IDC_FROM_FILE, 32, 32},
                  {IDC_RIDDLE, 15, 15},
                  {IDC_HEROES, 16, 29},
                  {IDC_QUIT, 18, 18}};
    for (const auto& b : images) {
        SCOPED_TRACE("button " + std::to_string(b.button));
        auto icon = reinterpret_cast<HICON>(
            SendDlgItemMessageA(dialog, b.button, BM_GETIMAGE, IMAGE_ICON, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        // A monochrome icon has no colour bitmap, and its mask holds two images one above the
        // other. The mask is then measured against twice the height, so a 16 by 29 icon would show
        // 58 rows.
        GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, b.width);
        EXPECT_EQ(bitmap.bmHeight, info.hbmColor ? b.height : 2 * b.height);
        // GetIconInfo hands out copies of the bitmaps, which the caller must delete; the icon
        // itself stays with the button.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

TEST_F(MainDialog, TabOrderFollowsTheTemplate)
{
    // The list ends with the control it starts from, so the last step also checks that Tab wraps
    // round from the quit button to the password field.
    const int order[] = {IDC_PASSWORD, IDC_PASTE, IDC_FROM_FILE, IDC_HEROES,
                         IDC_RIDDLE,   IDC_QUIT,  IDC_PASSWORD};
    HWND at = GetDlgItem(dialog, order[0]);
    for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i) {
        at = GetNextDlgTabItem(dialog, at, FALSE);
        EXPECT_EQ(GetDlgCtrlID(at), order[i]) << "tab stop " << i;
    }
}

TEST_F(MainDialog, OnlyThePasswordFieldIsDark)
{
    HWND field = GetDlgItem(dialog, IDC_PASSWORD);
    HDC dc = GetDC(field);
    // The field's own device context goes with the message, so the colours the procedure sets can
    // be read back from it below. The brush comes back as the message's result.
    const INT_PTR brush = SendMessageA(dialog, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(field));
    ASSERT_NE(brush, 0);
    LOGBRUSH described{};
    GetObjectA(reinterpret_cast<HBRUSH>(brush), sizeof described, &described);
    EXPECT_EQ(described.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(described.lbColor, RGB(42, 42, 42));
    EXPECT_EQ(GetBkColor(dc), RGB(42, 42, 42));
    EXPECT_EQ(GetTextColor(dc), RGB(242, 242, 242));
    ReleaseDC(field, dc);
    // FALSE means the procedure leaves the message alone, so static controls keep their default
    // colours.
    EXPECT_EQ(main_dialog_proc(dialog, WM_CTLCOLORSTATIC, 0, 0), FALSE);
}

TEST_F(MainDialog, CommandsWithANotificationCodeOrUnknownIdsDoNothing)
{
    // The procedure is called directly because SendMessageA would give back the dialog's message
    // result, not the procedure's own TRUE. Clicks on buttons and static controls both carry code
    // 0, so 1 stands for any other notification.
    for (int id : {IDC_QUIT, IDC_HEROES, IDC_DISPLAY_FRAME, IDC_FROM_FILE, IDC_RIDDLE, IDC_PASTE})
        EXPECT_EQ(main_dialog_proc(dialog, WM_COMMAND, MAKEWPARAM(id, 1), 0), TRUE) << id;
    // Here the code is that of a click, so only the id can make the procedure ignore the command.
    for (int id : {IDOK, IDCANCEL, IDC_PASSWORD, IDC_STATUS, 999})
        EXPECT_EQ(main_dialog_proc(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0), TRUE) << id;
    EXPECT_EQ(quit_requested, 0);
    EXPECT_EQ(dialog_item_text(dialog, IDC_STATUS), "ZED KR404 en cours d'initialisation...");
    EXPECT_TRUE(IsWindowVisible(dialog));
}

void expect_quit_posted()
{
    MSG m;
    bool quit = false;
    // The loop runs until the queue is empty instead of stopping at the quit message, because
    // WM_QUIT is delivered only after the other posted messages.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        quit = quit || m.message == WM_QUIT;
    EXPECT_TRUE(quit) << "a quit message is posted";
}

TEST_F(MainDialog, CloseBoxEndsTheMainLoop)
{
    EXPECT_EQ(SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_EQ(quit_requested, 1);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "EndDialog hides the modeless dialog";
    expect_quit_posted();
}

TEST_F(MainDialog, QuitterEndsTheMainLoop)
{
    click(IDC_QUIT);
    EXPECT_EQ(quit_requested, 1);
    expect_quit_posted();
}

// Answers the vote dialog at once with " Ok je vote !" and its thanks box.
void vote_yes(bool* opened, MessageBoxSeen* thanks)
{
    HWND vote = wait_for_dialog(vote_title);
    *opened = vote != nullptr;
    if (!vote)
        return;
    // Posted, not sent: the command opens the thanks box, and a send would hold this thread until
    // that box is closed, which is this thread's own next job.
    PostMessageA(vote, WM_COMMAND, MAKEWPARAM(IDC_VOTE_YES, BN_CLICKED), 0);
    *thanks = answer_message_box("Merci !");
    // Without this wait the caller's next round could find the old dialog, still closing, under
    // the same caption.
    wait_until_gone(vote);
}

TEST_F(MainDialog, HerosDuJourAndAClickOnTheDisplayOpenTheVoteDialog)
{
    for (int id : {IDC_HEROES, IDC_DISPLAY_FRAME}) {
        SCOPED_TRACE("command " + std::to_string(id));
        bool opened = false;
        MessageBoxSeen thanks;
        {
            // The thread must be running before the click, which does not return while the vote
            // dialog is up. Leaving the block joins it, so both results are complete when they are
            // read.
            Actor user([&] { vote_yes(&opened, &thanks); });
            click(id, id == IDC_DISPLAY_FRAME ? STN_CLICKED : BN_CLICKED);
        }
        EXPECT_TRUE(opened);
        EXPECT_TRUE(thanks.found);
        EXPECT_EQ(quit_requested, 0);
        EXPECT_TRUE(IsWindowVisible(dialog));
    }
}

TEST_F(MainDialog, EnigmeOpensTheRiddleWhichEscapeDoesNotClose)
{
    bool opened = false, open_after_escape = false;
    {
        Actor user([&] {
            HWND riddle = wait_for_dialog("Enigme ={)");
            if (!(opened = riddle != nullptr))
                return;
            // IDCANCEL is the command a dialog gets when Escape is pressed. The call waits for it
            // to be handled, so the visibility read next shows its effect.
            handle_command(riddle, MAKEWPARAM(IDCANCEL, 0));
            open_after_escape = IsWindowVisible(riddle);
            // The riddle has to be closed here, or the click on the main thread would never
            // return.
            PostMessageA(riddle, WM_CLOSE, 0, 0);
            wait_until_gone(riddle);
        });
        click(IDC_RIDDLE);
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(open_after_escape);
    EXPECT_EQ(quit_requested, 0);
}

// ---- the vote dialog, driven through the main dialog's button ----

struct VoteSession {
    bool opened = false;
    std::string title;
    // Starts as the opposite of what the test expects, so a driver that stopped early could not
    // pass this check.
    bool has_close_box = true;
    bool has_title_bar = false;
    bool icons_on_buttons = false;
    MessageBoxSeen refused[2], close_attempt, thanks;
    bool open_after_refusals = false;
    bool open_after_escape = false;
    bool box_after_escape = false;
    bool closed_after_thanks = false;
};

void drive_vote_dialog(VoteSession* s)
{
    HWND vote = wait_for_dialog(vote_title);
    if (!(s->opened = vote != nullptr))
        return;
    s->title = window_text(vote);
    const LONG style = GetWindowLongA(vote, GWL_STYLE);
    s->has_close_box = style & WS_SYSMENU;
    // WS_CAPTION is made of two style bits, and a window with only a border has one of them, so
    // both are compared.
    s->has_title_bar = (style & WS_CAPTION) == WS_CAPTION;
    s->icons_on_buttons =
        SendDlgItemMessageA(vote, IDC_VOTE_YES, BM_GETIMAGE, IMAGE_ICON, 0) != 0 &&
        SendDlgItemMessageA(vote, IDC_VOTE_NO, BM_GETIMAGE, IMAGE_ICON, 0) != 0;
    // Refusing twice shows that the first refusal changes nothing in how the button answers.
    for (MessageBoxSeen& seen : s->refused) {
        PostMessageA(vote, WM_COMMAND, MAKEWPARAM(IDC_VOTE_NO, BN_CLICKED), 0);
        seen = answer_message_box("Non Merci !");
    }
    s->open_after_refusals = IsWindowVisible(vote);
    PostMessageA(vote, WM_CLOSE, 0, 0);
    s->close_attempt = answer_message_box("Petit malin...");
    // Neither may open a box: one that did would hold its command until it
    // is answered, and show below.
    handle_command(vote, MAKEWPARAM(IDCANCEL, 0), 2000);
    handle_command(vote, MAKEWPARAM(IDC_VOTE_YES, 1), 2000);
    s->open_after_escape = IsWindowVisible(vote);
    s->box_after_escape = !no_dialog("Merci !") || !no_dialog("Petit malin...");
    // Comes last because it is the one step that closes the dialog and lets the main thread's
    // click return.
    PostMessageA(vote, WM_COMMAND, MAKEWPARAM(IDC_VOTE_YES, BN_CLICKED), 0);
    s->thanks = answer_message_box("Merci !");
    s->closed_after_thanks = wait_until_gone(vote);
}

TEST_F(MainDialog, VoteDialogClosesOnlyThroughOkJeVote)
{
    VoteSession s;
    {
        Actor user([&] { drive_vote_dialog(&s); });
        click(IDC_HEROES);
    }
    ASSERT_TRUE(s.opened);
    EXPECT_EQ(s.title, vote_title);
    EXPECT_FALSE(s.has_close_box);
    EXPECT_TRUE(s.has_title_bar);
    EXPECT_TRUE(s.icons_on_buttons);
    for (const MessageBoxSeen& seen : s.refused) {
        EXPECT_TRUE(seen.found);
        EXPECT_EQ(seen.text,
                  " D\xE9sol\xE9 mais ce bouton est en panne veuillez utiliser l'autre bouton ;o)");
        // System icons are shared, so loading one again gives the same handle and comparing
        // handles is enough.
        EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_HAND)) << "error icon";
    }
    EXPECT_TRUE(s.open_after_refusals);
    EXPECT_TRUE(s.close_attempt.found);
    EXPECT_EQ(s.close_attempt.text,
              " Tu croyais pouvoir quitter cette fen\xEAtre sans VOTAI ? et bien d\xE9sol\xE9 mais "
              "c'est rat\xE9...");
    EXPECT_EQ(s.close_attempt.icon, LoadIconA(nullptr, IDI_EXCLAMATION)) << "warning icon";
    EXPECT_TRUE(s.open_after_escape) << "Escape and a non-click notification leave it open";
    EXPECT_FALSE(s.box_after_escape);
    EXPECT_TRUE(s.thanks.found);
    EXPECT_EQ(s.thanks.text, " Merci Mec (ou Meuf on sait jamais ^^)");
    EXPECT_EQ(s.thanks.icon, nullptr) << "no icon";
    EXPECT_TRUE(s.closed_after_thanks);
    EXPECT_EQ(quit_requested, 0) << "closing the vote dialog does not end the program";
}

// ---- the loop's message rules ----

TEST(DrainMessages, EscapeAnywhereOrAQuitMessageSetTheFlagAndAreNotDispatched)
{
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                     main_dialog_proc, 0);
    // This test has no fixture, so it sets the global itself and clears it at the end, leaving no
    // handle to a destroyed window for later tests.
    main_dialog = dialog;
    for (int target : {IDC_PASSWORD, IDC_PASTE, IDC_QUIT}) {
        quit_requested = 0;
        PostMessageA(GetDlgItem(dialog, target), WM_KEYDOWN, VK_ESCAPE, 0);
        drain_messages();
        EXPECT_EQ(quit_requested, 1) << "Escape in control " << target;
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog's own close handling did not run";
    }
    quit_requested = 0;
    PostQuitMessage(0);
    drain_messages();
    EXPECT_EQ(quit_requested, 1);
    quit_requested = 0;
    // The edit field takes its text from WM_CHAR, which translating the key press adds to the same
    // queue. One drain must therefore also pick up messages that arrive while it runs. With Shift
    // up, the A key gives a small letter.
    PostMessageA(GetDlgItem(dialog, IDC_PASSWORD), WM_KEYDOWN, 'A', 0);
    drain_messages();
    EXPECT_EQ(quit_requested, 0);
    EXPECT_EQ(dialog_item_text(dialog, IDC_PASSWORD), "a")
        << "a key press is translated and reaches its window";
    MSG left;
    EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE)) << "the queue is drained";
    DestroyWindow(dialog);
    main_dialog = nullptr;
}

TEST(FramePause, IsFifteenMillisecondsInPractice)
{
    // Below 16000000 the expected pause is 16 less the elapsed count in millions, rounded up:
    // 2000001 counts as 3 and gives 13. From 16000000 on, the rows expect a flat 10. Neighbouring
    // values such as 1000000 and 1000001 pin down where each step falls.
    const struct {
        clock_t elapsed;
        DWORD pause;
    } cases[] = {{0, 16},       {1, 15},        {15, 15},      {1000, 15},
                 {1000000, 15}, {1000001, 14},  {2000001, 13}, {15000001, 0},
                 {15999999, 0}, {16000000, 10}, {20000000, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(frame_pause_ms(c.elapsed), c.pause) << c.elapsed << " ms elapsed";
}

}  // namespace
