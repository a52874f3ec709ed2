// What every scenario does first and last: the program started in a fresh
// working folder of the scenario's own, running, its log kept as an
// artifact; at the end the program still running is ended.
#pragma once

#include "tests/e2e/program_driver.h"
#include "tests/e2e/scenario_files.h"

#include <gtest/gtest.h>

#include <string>

constexpr DWORD exit_code_dead = 57005;
constexpr const char* running_status = "ZED KR404 op\xE9rationnel !";

class ProgramScenario : public ::testing::Test {
protected:
    // The scenario's name made fit for a folder: "Suite.Case/3" -> "Suite.Case-3".
    static std::string scenario_name()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/' || c == '\\' || c == ':')
                c = '-';
        return name;
    }

    void start_program()
    {
        folder = fresh_folder(scenario_name());
        ASSERT_TRUE(program.start(folder, artifact_path(scenario_name() + ".log")))
            << "gravulon.exe did not show its main window: " << program_path();
        ASSERT_TRUE(program.wait_until_running()) << "status: " << program.status();
    }

    // Quits as a user does with the dialog's own button; the parent sees 57005.
    void quit_program()
    {
        program.click(400);
        EXPECT_EQ(program.wait_for_exit(), exit_code_dead);
    }

    Program program;
    std::string folder;  // the program's working folder
};
