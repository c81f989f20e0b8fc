// The harness's own promises: every process it starts is reaped and ends with its test, and no
// two tests share a display.
#include "Game.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace e2e;

namespace
{
// Set for the copy of this program that the test below starts and kills.
constexpr const char* StartAndWait = "FUELRUN_HARNESS_START_AND_WAIT";

bool hasChildren()
{
    int status = 0;
    return !(waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD);
}

// Gone, or a zombie that its new parent has yet to reap: either way it runs no more.
bool ended(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return text.empty() || (close != std::string::npos && text.substr(close + 2, 1) == "Z");
}
} // namespace

TEST(Harness, AServerThatCannotStartIsReaped)
{
    ASSERT_FALSE(hasChildren());
    EXPECT_THROW(Xvfb("800x800x24", {"-no-such-option"}), std::runtime_error);
    EXPECT_FALSE(hasChildren()) << "a server process is left";
}

// Each server that starts later has a name of its own from the first, while none runs yet.
TEST(Harness, DisplaysNamedBeforeTheirServerStartsAreNeverShared)
{
    Xvfb first("800x800x24", {}, true);
    Xvfb second("800x800x24", {}, true);
    EXPECT_NE(first.display(), second.display());
    second.start();
    first.start();
    EXPECT_NE(first.display(), second.display());
    for (const Xvfb* server : {&first, &second})
    {
        const CommandResult answer = run({"/usr/bin/xdpyinfo", "-display", server->display()});
        EXPECT_EQ(answer.status, 0) << server->display() << ": " << answer.errors;
    }
}

// A ctest timeout ends a test program with SIGKILL, which runs no destructor: its game and
// server must end all the same.
TEST(Harness, ProcessesEndWithATestProgramThatIsKilled)
{
    Process::Options options;
    // This program again, as the child sees it.
    options.argv = {"/proc/self/exe", "--gtest_filter=Harness.ProcessesEndWithATestProgramThatIsKilled"};
    options.environment = {{StartAndWait, "1"}};
    if (std::getenv(StartAndWait) != nullptr)
    {
        // The copy: a game on its server, their process ids on standard output, then a wait
        // for the end.
        Game game;
        ASSERT_TRUE(game.window());
        std::cout << "pids " << game.process().pid() << " " << getpid() << std::endl;
        pause();
        return;
    }
    Process copy(options);
    const auto line = copy.waitForLineContaining("pids ", 60s);
    ASSERT_TRUE(line) << ::testing::PrintToString(copy.stderrLines());
    std::istringstream words(copy.stdoutLines()[*line].substr(5));
    int gamePid = 0, copyPid = 0;
    words >> gamePid >> copyPid;
    std::vector<int> started = {gamePid};
    // The copy's other children: its server.
    std::ifstream children("/proc/" + std::to_string(copyPid) + "/task/" + std::to_string(copyPid) + "/children");
    for (int pid; children >> pid;)
        if (pid != gamePid)
            started.push_back(pid);
    ASSERT_EQ(started.size(), 2u) << "a game and its server";

    copy.kill();
    for (const int pid : started)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!ended(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(ended(pid)) << "process " << pid << " outlived its test program";
        if (!ended(pid))
            ::kill(pid, SIGKILL);
    }
}
