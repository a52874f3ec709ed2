// The progress line of long work, as a user at a terminal meets it: the tool
// runs with standard error on a pseudo-terminal and standard input on a pipe
// the test holds open, so that the work lasts as long as the test wants and
// the line has its second to appear; then the line is wiped before the
// result. With -q, or with standard error not a terminal, no line at all.
#include "tests/cli/run_tool.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The tool under a pseudo-terminal: standard error (and output) on the
// terminal, unless `stderr_to` names a file; standard input from `input`.
class TerminalRun {
public:
    TerminalRun(const std::string& dir, const std::vector<std::string>& args,
                const std::string& stderr_to = "")
    {
        int in[2];
        if (pipe(in) != 0)
            return;
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            close(in[0]);
            close(in[1]);
            const int out = open("/dev/null", O_WRONLY);
            dup2(out, STDOUT_FILENO);  // the log is not what is looked at
            if (!stderr_to.empty())
                dup2(open(stderr_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
            if (chdir(dir.c_str()) != 0)
                _exit(127);
            setenv("LC_ALL", "C", 1);
            unsetenv("LANGUAGE");
            std::vector<char*> argv{const_cast<char*>(GRAVULON_TOOL)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(GRAVULON_TOOL, argv.data());
            _exit(127);
        }
        close(in[0]);
        input_ = in[1];
    }
    ~TerminalRun()
    {
        if (input_ >= 0)
            close(input_);
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0)
            close(terminal_);
    }

    // Reads the terminal until it shows `wanted`, or it ends, or `seconds`
    // pass; true when it showed it.
    bool wait_for(const std::string& wanted, int seconds = 30)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (shown_.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < end &&
               read_some() != Read::ended) {}
        return shown_.find(wanted) != std::string::npos;
    }
    // Gives `bytes` as the whole of standard input.
    void give(const std::string& bytes)
    {
        if (write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            ADD_FAILURE() << "standard input not written";
        close(input_);
        input_ = -1;
    }
    // Reads the terminal to the end (a minute at most); the exit status.
    int finish()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < end && read_some() != Read::ended) {}
        int raw = 0;
        waitpid(pid_, &raw, 0);
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return status_;
    }
    const std::string& shown() const { return shown_; }

private:
    enum class Read { some, nothing_yet, ended };
    Read read_some()
    {
        pollfd p{terminal_, POLLIN, 0};
        if (poll(&p, 1, 100) == 0)
            return Read::nothing_yet;
        char buffer[4096];
        const ssize_t got = read(terminal_, buffer, sizeof buffer);
        if (got <= 0)
            return Read::ended;  // EIO once the tool, the terminal's last user, is gone
        shown_.append(buffer, static_cast<size_t>(got));
        return Read::some;
    }

    pid_t pid_ = -1;
    int terminal_ = -1;
    int input_ = -1;
    int status_ = -1;
    std::string shown_;
};

class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_text(dir_.file("a.txt"), letters(3000, 1));
        ASSERT_EQ(run_tool(dir_.path().string(), "hide -q a.txt").status, 0);
        data_ = letters(20000, 2);
    }
    TempDirectory dir_;
    std::string data_;
};

TEST_F(Progress, HideFromAPipeShowsTheLineThenWipesItBeforeTheResult)
{
    TerminalRun run(dir_.path().string(),
                    {"hide", "--name", "b.txt", "--max-width", "64", "--max-height", "32", "-"});
    ASSERT_TRUE(run.wait_for("reading standard input: 0 B")) << run.shown();
    run.give(data_);
    EXPECT_EQ(run.finish(), 0) << run.shown();
    const std::string& shown = run.shown();
    const size_t result = shown.find("4 pictures written\r\n");
    ASSERT_NE(result, std::string::npos) << shown;
    // Nothing of the line is left on the result's row: it was overwritten
    // with blanks and the cursor sent back to the start.
    const size_t wiped = shown.rfind("\r", result - 1);
    EXPECT_EQ(shown.substr(wiped + 1, result - wiped - 1), "") << shown;
    EXPECT_NE(shown.rfind(std::string(20, ' ') + "\r", result), std::string::npos) << shown;
}

TEST_F(Progress, ExtractShowsHowManyPicturesAreDone)
{
    TerminalRun run(dir_.path().string(), {"extract", "-d", "out", "a.txt.png", "-"});
    ASSERT_TRUE(run.wait_for("1 of 2 pictures done")) << run.shown();
    run.give(slurp(dir_.file("a.txt.png")));
    EXPECT_EQ(run.finish(), 1) << run.shown();  // the second one's file is there already
    EXPECT_NE(run.shown().find("1 file extracted from a.txt.png\r\n"), std::string::npos);
}

TEST_F(Progress, NoLineWithQuietOrWhenStandardErrorIsNoTerminal)
{
    // The line would be up after a second: both runs are held that long and
    // more before they get their input.
    const std::string captured = dir_.file("captured-stderr");
    for (const bool quiet : {true, false}) {
        std::vector<std::string> args{"hide", "--name", "c.txt", "-"};
        if (quiet)
            args.insert(args.begin() + 1, "-q");
        TerminalRun run(dir_.path().string(), args, quiet ? "" : captured);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        run.give(data_);
        EXPECT_EQ(run.finish(), 0);
        std::string err = quiet ? run.shown() : slurp(captured);
        EXPECT_NE(err.find("1 picture written"), std::string::npos) << err;
        EXPECT_EQ(err.find("reading"), std::string::npos) << err;
        // The terminal ends its lines with CR LF; no other CR is there.
        for (size_t at; (at = err.find("\r\n")) != std::string::npos;)
            err.erase(at, 1);
        EXPECT_EQ(err.find('\r'), std::string::npos) << err;
        std::remove(dir_.file("c.txt.png").c_str());
    }
}

}  // namespace
