// The harness's own promises: every process it starts is reaped and ends with its test, no
// wait of its own hangs on a child, no two tests share a display, and a killed test leaves
// nothing that blocks the next.
#include "Game.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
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

void expectEnded(int pid)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!ended(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ended(pid)) << "process " << pid << " outlived its test program";
    if (!ended(pid))
        ::kill(pid, SIGKILL);
}

// This program again, as the child sees it, running only the test that starts it. Its temporary
// files go into `temporary`, which outlives it: killed, it removes none of them itself.
Process::Options copyOfThisTest(const TemporaryFolder& temporary)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    Process::Options options;
    options.argv = {"/proc/self/exe", std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
    options.environment = {{StartAndWait, "1"}, {"TMPDIR", temporary.path()}};
    return options;
}

// The display numbers this program holds: its sockets among the reservations' abstract ones.
std::vector<int> displayNumbersHeldHere()
{
    std::vector<std::string> ours;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
        if (target.rfind("socket:[", 0) == 0)
            ours.push_back(target.substr(8, target.size() - 9));
    }
    std::vector<int> held;
    std::ifstream sockets("/proc/net/unix");
    const std::string prefix = std::string("@") + DisplayReservation::HoldPrefix;
    for (std::string line; std::getline(sockets, line);)
    {
        // "Num RefCount Protocol Flags Type St Inode Path"
        std::istringstream fields(line);
        std::string field, inode, path;
        for (int i = 0; i < 6; ++i)
            fields >> field;
        fields >> inode >> path;
        if (path.rfind(prefix, 0) == 0 && std::find(ours.begin(), ours.end(), inode) != ours.end())
            held.push_back(std::stoi(path.substr(prefix.size())));
    }
    return held;
}
} // namespace

TEST(Harness, AServerThatCannotStartIsReaped)
{
    ASSERT_FALSE(hasChildren());
    EXPECT_THROW(Xvfb("800x800x24", {"-no-such-option"}), std::runtime_error);
    EXPECT_FALSE(hasChildren()) << "a server process is left";
}

// The tests' X servers admit this program's own clients, which carry its cookie, and no other
// client of the machine; nor does the one with-xvfb.sh starts for the test command's programs.
TEST(Harness, TheTestsXServersRefuseAClientWithoutTheirCookie)
{
    const Xvfb server;
    const auto connects = [&server](const std::map<std::string, std::string>& environment) {
        return run({"/usr/bin/xdpyinfo", "-display", server.display()}, environment).status == 0;
    };
    EXPECT_TRUE(connects({})) << "a client of the test program's, with the cookie";
    EXPECT_FALSE(connects({{"XAUTHORITY", "/dev/null"}})) << "a client without the cookie connected";

    const CommandResult scripts = run({FUELRUN_SOURCE_DIR "/scripts/lib/with-xvfb.sh", "/bin/sh", "-c",
                                       "xdpyinfo >/dev/null || exit 10\n"
                                       "XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && exit 11\n"
                                       "exit 0"});
    EXPECT_NE(scripts.status, 10) << "with-xvfb.sh's command cannot connect to its display: " << scripts.errors;
    EXPECT_NE(scripts.status, 11) << "a client without with-xvfb.sh's cookie connected to its display";
    EXPECT_EQ(scripts.status, 0) << scripts.errors;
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
    const TemporaryFolder temporary;
    Process copy(copyOfThisTest(temporary));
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
        expectEnded(pid);
}

// Nor may it leave files where no one removes them: its game's preloads are linked from a folder
// under the TMPDIR it was given, which the test that started it removes.
TEST(Harness, TemporaryFilesOfATestProgramThatIsKilledAreInItsTemporaryFolder)
{
    if (std::getenv(StartAndWait) != nullptr)
    {
        Game::Options options;
        options.preloads = {FUELRUN_NOTE_REFUSED_DISPLAY};
        Game game(options);
        ASSERT_TRUE(game.window());
        std::cout << "pid " << game.process().pid() << std::endl;
        pause();
        return;
    }
    const TemporaryFolder temporary;
    Process copy(copyOfThisTest(temporary));
    const auto line = copy.waitForLineContaining("pid ", 60s);
    ASSERT_TRUE(line) << ::testing::PrintToString(copy.stderrLines());
    const std::string gamePid = copy.stdoutLines()[*line].substr(4);
    std::ifstream environ("/proc/" + gamePid + "/environ");
    std::string preload;
    for (std::string entry; std::getline(environ, entry, '\0');)
        if (entry.rfind("LD_PRELOAD=", 0) == 0)
            preload = entry.substr(11);
    copy.kill();
    ASSERT_FALSE(preload.empty());
    for (std::size_t start = 0; start < preload.size();)
    {
        const std::size_t end = std::min(preload.find(':', start), preload.size());
        EXPECT_EQ(preload.compare(start, temporary.path().size() + 1, temporary.path() + "/"), 0)
            << preload.substr(start, end - start) << " is not in " << temporary.path();
        start = end + 1;
    }
}

// Nor may it leave anything behind that keeps a later test from a display number: neither the
// number it held for a server to come, nor the one its killed server ran on.
TEST(Harness, DisplaysOfATestProgramThatIsKilledAreFreeAgain)
{
    if (std::getenv(StartAndWait) != nullptr)
    {
        Xvfb waiting("800x800x24", {}, true);
        Xvfb started("800x800x24", {}, true);
        started.start();
        std::cout << "displays " << waiting.display().substr(1) << " " << started.display().substr(1) << std::endl;
        pause();
        return;
    }
    const TemporaryFolder temporary;
    Process copy(copyOfThisTest(temporary));
    const auto line = copy.waitForLineContaining("displays ", 60s);
    ASSERT_TRUE(line) << ::testing::PrintToString(copy.stderrLines());
    std::istringstream words(copy.stdoutLines()[*line].substr(9));
    int waiting = 0, started = 0;
    words >> waiting >> started;
    std::ifstream children("/proc/" + std::to_string(copy.pid()) + "/task/" + std::to_string(copy.pid()) + "/children");
    int serverPid = 0;
    ASSERT_TRUE(children >> serverPid) << "the server of " << started;

    copy.kill();
    expectEnded(serverPid);
    for (const int number : {waiting, started})
    {
        std::unique_ptr<DisplayReservation> again;
        EXPECT_NO_THROW(again = std::make_unique<DisplayReservation>(number, 1)) << "display " << number;
        // What the killed server left is this test's doing: removed while the number is held,
        // so that no later run, another user's, meets it.
        std::filesystem::remove("/tmp/.X11-unix/X" + std::to_string(number));
        std::filesystem::remove("/tmp/.X" + std::to_string(number) + "-lock");
    }
}

TEST(Harness, AGameOnAGivenDisplayHoldsNoDisplayNumber)
{
    Xvfb server;
    Game::Options options;
    options.display = server.display();
    Game game(options);
    EXPECT_EQ(displayNumbersHeldHere(), std::vector<int>{});
    game.requestClose();
}

// Something the child started and left running holds its output open: the wait says the child
// has not ended in time, instead of waiting as long as that runs, and the end of the Process
// ends that too.
TEST(Harness, AChildWhoseOutputOutlivesItDoesNotHangTheWait)
{
    int leftBehind = 0;
    {
        Process::Options options;
        options.argv = {"/bin/sh", "-c", "sleep 600 & echo $!"};
        Process shell(options);
        const auto line = shell.waitForLineContaining("", 10s);
        ASSERT_TRUE(line);
        leftBehind = std::stoi(shell.stdoutLines()[*line]);
        EXPECT_FALSE(shell.waitForExit(1s)) << "its output is still open";
        EXPECT_FALSE(shell.running());
    }
    expectEnded(leftBehind);
}

// Standing for a server that hangs before it is ready: the loader of its program waits for a
// writer to a FIFO it takes for a library.
TEST(Harness, AServerThatNeverSaysItIsReadyIsGivenUpOn)
{
    const std::string fifo = temporaryPath(".stall");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Xvfb server("800x800x24", {}, true);
    setenv("LD_PRELOAD", fifo.c_str(), 1);
    EXPECT_THROW(server.start(2s), std::runtime_error);
    unsetenv("LD_PRELOAD");
    std::remove(fifo.c_str());
    EXPECT_FALSE(hasChildren()) << "the server is reaped";
}

// A build folder whose path holds a space: the loader would split it in LD_PRELOAD.
TEST(Harness, APreloadWhosePathHoldsASpaceIsLoaded)
{
    const std::string folder = temporaryPath(" with a space");
    std::filesystem::create_directory(folder);
    const std::string library = folder + "/note refused display.so";
    std::filesystem::copy_file(FUELRUN_NOTE_REFUSED_DISPLAY, library);
    {
        Game::Options options;
        options.preloads = {library};
        Game game(options);
        ASSERT_TRUE(game.window()) << ::testing::PrintToString(game.process().stderrLines());
        std::ifstream maps("/proc/" + std::to_string(game.process().pid()) + "/maps");
        const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        EXPECT_NE(mapped.find(library), std::string::npos) << ::testing::PrintToString(game.process().stderrLines());
        game.requestClose();
        EXPECT_EQ(game.waitForExit(), 0);
    }
    std::filesystem::remove_all(folder);
}

// The games the harness starts show their frames at its 60 Hz pace, on SFML 2.5, which calls
// glXSwapBuffers by its name, and on 2.6, which looks it up in a libGL it opens itself.
TEST(Harness, TheGamesFramesGoThroughItsPace)
{
    Game game;
    ASSERT_TRUE(game.waitForScreen(SplashScreen)) << ::testing::PrintToString(game.process().stderrLines());
    EXPECT_TRUE(game.framesWentThroughThePace());
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

// The game tries its display again for a while only; the harness's late server comes when it
// comes, here as late as on a machine far slower than the game's patience.
TEST(Harness, ALateServerMayComeAfterTheGameWouldHaveGivenUp)
{
    Game::Options options;
    options.serverStartsLate = true;
    // The slowness itself, not a state: twice the game's second of retries.
    options.prepareDisplay = [](const std::string&) { std::this_thread::sleep_for(2s); };
    Game game(options);
    ASSERT_TRUE(game.waitForSceneChange("StudioSplashScreenScene", 30s))
        << ::testing::PrintToString(game.process().stderrLines());
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

// The harness reads its screenshots of its own Xvfb straight from the server: the very pixels a
// screenshot program gives, on a true-colour screen of 24 bits a pixel and on one of 16.
struct ScreenCase
{
    std::string name, screen;
};

class HarnessScreenshot : public ::testing::TestWithParam<ScreenCase>
{
};

TEST_P(HarnessScreenshot, HoldsTheScreenshotProgramsPixels)
{
    Game::Options options;
    options.screen = GetParam().screen;
    Game game(options);
    ASSERT_TRUE(game.skipSplashToMenu());
    const auto window = game.window();
    ASSERT_TRUE(window);
    const std::string file = temporaryPath(".png");
    const sf::Image read = game.windowScreenshot();
    const CommandResult program = game.onDisplay(
        {"/usr/bin/import", "-window", "root", "-crop",
         std::to_string(window->width) + "x" + std::to_string(window->height) + "+" + std::to_string(window->x) +
             "+" + std::to_string(window->y),
         "+repage", "png:" + file});
    ASSERT_EQ(program.status, 0) << program.errors;
    sf::Image programs;
    ASSERT_TRUE(programs.loadFromFile(file));
    std::filesystem::remove(file);

    ASSERT_EQ(read.getSize(), sf::Vector2u(window->width, window->height));
    ASSERT_EQ(programs.getSize(), read.getSize());
    int unlike = 0;
    for (unsigned y = 0; y < read.getSize().y; ++y)
        for (unsigned x = 0; x < read.getSize().x; ++x)
            unlike += read.getPixel(x, y) == programs.getPixel(x, y) ? 0 : 1;
    EXPECT_EQ(unlike, 0) << "pixels unlike the screenshot program's";
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, HarnessScreenshot,
                         ::testing::Values(ScreenCase{"TwentyFourBits", "1280x1024x24"},
                                           ScreenCase{"SixteenBits", "800x800x16"}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });
