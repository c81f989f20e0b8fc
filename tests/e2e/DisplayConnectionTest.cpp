// The game's X connections when the display misbehaves: a server that comes late, another
// program's windows that come and go while the game's is created, and a server that dies then.
// No window manager: the window goes exactly where the game puts it.
#include "Game.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

using namespace e2e;

namespace
{
// On the harness's 800 x 800 screen.
constexpr int CentredX = 197, CentredY = 40;
// A screen so wide that SFML 2.5 puts a new window below its bottom and waits for it to be seen:
// the window opens only once the game has moved it, to the centre.
const std::string WideScreen = "3840x1080x24";
constexpr int WideCentredX = 1717, WideCentredY = 180;

// The game, held (by tests/tools/hold_window_creation.c) inside SFML's window creation, just
// before the X server hears of its window and while the game watches for it, until let go.
class HeldGame
{
public:
    HeldGame() : fifo(temporaryPath(".hold"))
    {
        // Letting go of a game that has ended writes to a FIFO nobody reads: an error, not a signal.
        signal(SIGPIPE, SIG_IGN);
        std::remove(fifo.c_str());
        if (mkfifo(fifo.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        Game::Options options;
        options.environment = {{"FUELRUN_HOLD_FIFO", fifo}};
        options.preloads = {FUELRUN_HOLD_WINDOW_CREATION};
        game = std::make_unique<Game>(options);
    }
    ~HeldGame()
    {
        letGo();
        game.reset();
        std::remove(fifo.c_str());
    }
    HeldGame(const HeldGame&) = delete;
    HeldGame& operator=(const HeldGame&) = delete;

    Game& operator*() { return *game; }
    Game* operator->() { return game.get(); }

    // True once the game is held; false if it ended first or never got there.
    bool waitUntilHeld(Duration timeout = 30s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline && game->process().running())
        {
            // Opens only while the game is reading, i.e. held.
            writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    void letGo()
    {
        if (writer < 0)
            return;
        const char go = 'g';
        while (write(writer, &go, 1) < 0 && errno == EINTR)
            ;
        close(writer);
        writer = -1;
    }

private:
    std::string fifo;
    int writer = -1;
    std::unique_ptr<Game> game;
};

std::set<std::string> threadsOf(int pid)
{
    std::set<std::string> threads;
    if (DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str()))
    {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                threads.insert(entry->d_name);
        closedir(tasks);
    }
    return threads;
}

bool anyGone(const std::set<std::string>& before, const std::set<std::string>& now)
{
    for (const std::string& thread : before)
        if (now.count(thread) == 0)
            return true;
    return false;
}

void expectNoXErrorNorSanitizerReport(Process& game)
{
    for (const std::string& line : game.stderrLines())
    {
        EXPECT_EQ(line.find("X Error"), std::string::npos) << line;
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
}

// The splash on screen, in a window where the game put it.
void expectTheSplashCentred(Game& game, int x = CentredX, int y = CentredY)
{
    ASSERT_TRUE(game.waitForSceneChange("StudioSplashScreenScene", 30s))
        << "the window opens; the game said:\n" << ::testing::PrintToString(game.process().stderrLines());
    const auto window = game.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->x, x);
    EXPECT_EQ(window->y, y);
}
} // namespace

// As when a session's autostart races the X server on a slow machine: the server starts only
// once the game's first try has found none, so a game that tries only once fails here.
TEST(DisplayConnection, TheWindowOpensOnAServerThatStartsAfterTheGame)
{
    Game::Options options;
    options.serverStartsLate = true;
    Game game(options);
    ASSERT_NO_FATAL_FAILURE(expectTheSplashCentred(game));
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

// Titled like the game's, and gone before anything can move it: an X error on the game's
// watch must not end the game.
TEST(DisplayConnection, AWindowThatVanishesWhileTheGamesIsCreatedLeavesTheGameAlone)
{
    HeldGame game;
    ASSERT_TRUE(game.waitUntilHeld()) << ::testing::PrintToString(game->process().stderrLines());
    const CommandResult other = game->onDisplay({FUELRUN_OTHER_WINDOW, "vanish"});
    ASSERT_EQ(other.status, 0) << other.errors;
    game.letGo();

    ASSERT_NO_FATAL_FAILURE(expectTheSplashCentred(*game));
    game->requestClose();
    EXPECT_EQ(game->waitForExit(), 0);
    expectNoXErrorNorSanitizerReport(game->process());
}

// Of the game's size, created while the game's window is: the game moves only its own.
TEST(DisplayConnection, AnotherProgramsWindowOfTheSameSizeStaysWhereItIs)
{
    HeldGame game;
    ASSERT_TRUE(game.waitUntilHeld()) << ::testing::PrintToString(game->process().stderrLines());
    Process::Options otherOptions;
    otherOptions.argv = {FUELRUN_OTHER_WINDOW, "stay"};
    otherOptions.environment = {{"DISPLAY", game->display()}};
    Process other(otherOptions);
    ASSERT_TRUE(other.waitForLine("ready", 30s)) << ::testing::PrintToString(other.stderrLines());
    game.letGo();

    ASSERT_NO_FATAL_FAILURE(expectTheSplashCentred(*game));
    const CommandResult found = game->onDisplay({"/usr/bin/xdotool", "search", "--name", "^Another program$"});
    ASSERT_EQ(found.status, 0) << found.errors;
    const CommandResult where =
        game->onDisplay({"/usr/bin/xdotool", "getwindowgeometry", found.output.substr(0, found.output.find('\n'))});
    EXPECT_NE(where.output.find("Position: 0,0 "), std::string::npos) << found.output << where.output;
    game->requestClose();
    EXPECT_EQ(game->waitForExit(), 0);
}

// The count in the other program's "made N..." line, or 0.
std::size_t windowsMade(const std::string& line)
{
    std::size_t made = 0;
    std::sscanf(line.c_str(), "made %zu", &made);
    return made;
}

// Another program that keeps making windows of the game's title and size, one every few
// milliseconds from before the game starts until its window is open, so that some come while
// the game makes its own: none of them moves, and the game's own is still moved.
TEST(DisplayConnection, WindowsOfTheGamesTitleAndSizeFromAnotherProgramStayWhereTheyAre)
{
    std::unique_ptr<Process> other;
    std::size_t madeBeforeTheGame = 0;
    Game::Options options;
    options.screen = WideScreen;
    options.prepareDisplay = [&other, &madeBeforeTheGame](const std::string& display) {
        Process::Options otherOptions;
        otherOptions.argv = {FUELRUN_OTHER_WINDOW, "flood"};
        otherOptions.environment = {{"DISPLAY", display}};
        other = std::make_unique<Process>(otherOptions);
        ASSERT_TRUE(other->waitForLine("ready", 30s)) << ::testing::PrintToString(other->stderrLines());
        ::kill(other->pid(), SIGUSR2);
        const auto counted = other->waitForLineContaining(" so far", 30s);
        ASSERT_TRUE(counted) << "the other program's count before the game";
        madeBeforeTheGame = windowsMade(other->stdoutLines()[*counted]);
    };
    Game game(options);
    ASSERT_FALSE(HasFatalFailure()) << "the other program started";
    const bool opened = game.waitForSceneChange("StudioSplashScreenScene", 30s);
    EXPECT_TRUE(opened) << "the window opens; the game said:\n"
                        << ::testing::PrintToString(game.process().stderrLines());

    ::kill(other->pid(), SIGUSR1);
    EXPECT_EQ(other->waitForExit(30s), 0) << ::testing::PrintToString(other->stdoutLines());
    const auto made = other->waitForLineContaining(", moved ", 0s);
    ASSERT_TRUE(made) << "the other program's count";
    std::cout << madeBeforeTheGame << " before the game started, " << other->stdoutLines()[*made] << "\n";
    EXPECT_GT(windowsMade(other->stdoutLines()[*made]), madeBeforeTheGame) << "look-alikes came while the game started";
    ASSERT_TRUE(opened);

    // The other program's windows went with it: the game's is the one of its title left.
    ASSERT_NO_FATAL_FAILURE(expectTheSplashCentred(game, WideCentredX, WideCentredY));
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
    expectNoXErrorNorSanitizerReport(game.process());
}

// A server that cannot name a window's process: the game's window is known by its title and
// size alone, and still moved.
TEST(DisplayConnection, WithoutXResourceTheWindowIsStillPlaced)
{
    Game::Options options;
    options.screen = WideScreen;
    options.serverArguments = {"-extension", "X-Resource"};
    Game game(options);
    const CommandResult info = game.onDisplay({"/usr/bin/xdpyinfo"});
    ASSERT_EQ(info.status, 0) << info.errors;
    const auto listed = info.output.find("number of extensions:");
    ASSERT_NE(listed, std::string::npos) << info.output;
    EXPECT_EQ(info.output.find("\n    X-Resource\n", listed), std::string::npos) << "the server has X-Resource";
    ASSERT_NO_FATAL_FAILURE(expectTheSplashCentred(game, WideCentredX, WideCentredY));
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

// The game cannot go on without its server, but it ends from its main thread, through SFML,
// and not from the thread that watches for its window while SFML is busy with it.
TEST(DisplayConnection, AServerThatDiesWhileTheWindowIsCreatedDoesNotEndTheGameFromTheWatch)
{
    HeldGame game;
    ASSERT_TRUE(game.waitUntilHeld()) << ::testing::PrintToString(game->process().stderrLines());
    const int pid = game->process().pid();
    const std::set<std::string> threads = threadsOf(pid);
    game->stopServer();

    // The watch sees the server go and ends; the held main thread cannot have seen it yet.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline && game->process().running() &&
           !anyGone(threads, threadsOf(pid)))
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(game->process().running())
        << "the game ended while its main thread was held: " << ::testing::PrintToString(game->process().stderrLines());
    EXPECT_TRUE(anyGone(threads, threadsOf(pid))) << "the watch ends";

    game.letGo();
    const auto status = game->waitForExit(30s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    expectNoXErrorNorSanitizerReport(game->process());
}
