// Random play against the real binary: whatever the player does, the game must never crash,
// must end with status 0, and must not pile up memory over a long drive.
#include "GameHarness.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

using namespace e2e;

namespace
{

constexpr int WindowWidth = 405;
constexpr int WindowHeight = 720;

// Resident memory of a process in kilobytes, from /proc.
long residentKilobytes(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

class RandomPlayer
{
public:
    explicit RandomPlayer(unsigned seed) : random(seed) {}

    // One random action; returns a short description for the log.
    std::string act(Game& game)
    {
        const int roll = pick(0, 99);
        if (roll < 35)
        {
            game.moveMouse(pick(0, WindowWidth - 1), pick(0, WindowHeight - 1));
            return "move";
        }
        if (roll < 45)
        {
            // Aim at where the buttons are, so that play gets past the menu into the drives.
            static const int buttonRows[] = {190, 262, 190, 262, 334, 375};
            game.moveMouse(pick(190, 215), buttonRows[pick(0, 5)]);
            std::this_thread::sleep_for(50ms);
            game.click(1);
            return "button";
        }
        if (roll < 60)
        {
            game.moveMouse(pick(0, WindowWidth - 1), pick(0, WindowHeight - 1));
            game.click(pick(1, 3));
            return "click";
        }
        if (roll < 80)
        {
            static const char* const keys[] = {"Escape", "space", "Return", "a",  "Left",
                                               "Up",     "F1",    "Tab",    "1", "BackSpace"};
            const std::string key = keys[pick(0, 9)];
            game.key(key);
            return "key " + key;
        }
        if (roll < 98)
        {
            burst(game);
            return "burst";
        }
        game.requestClose();
        return "close";
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Many events that land in one frame.
    void burst(Game& game)
    {
        for (int i = 0; i < 10; ++i)
            game.moveMouse(pick(0, WindowWidth - 1), pick(0, WindowHeight - 1));
        game.click(1);
    }

    std::mt19937 random;
};

} // namespace

TEST(Soak, RandomPlayThroughEveryScreenNeverCrashes)
{
    constexpr auto Budget = 60s;
    const auto deadline = std::chrono::steady_clock::now() + Budget;
    int runs = 0;
    int actions = 0;
    std::size_t levelFrames = 0; // level one prints one line per frame
    std::size_t drives = 0;
    unsigned seed = 20261215;
    while (std::chrono::steady_clock::now() < deadline)
    {
        ++runs;
        RandomPlayer player(seed++);
        Game game;
        ASSERT_TRUE(game.window()) << "run " << runs;
        while (game.process().running() && std::chrono::steady_clock::now() < deadline)
        {
            player.act(game);
            ++actions;
        }
        if (game.process().running())
            game.requestClose();
        const auto status = game.waitForExit(30s);
        ASSERT_TRUE(status) << "run " << runs << " (seed " << seed - 1 << ") did not end";
        EXPECT_EQ(*status, 0) << "run " << runs << " (seed " << seed - 1 << ")";
        for (const auto& line : game.lines())
        {
            levelFrames += line.find(" | ") != std::string::npos ? 1 : 0;
            drives += line == "Changing scene to LevelOne" || line == "Changing scene to DebugLevelScene" ? 1 : 0;
        }
        for (const auto& line : game.process().stderrLines())
        {
            EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line;
            EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
        }
        if (HasFailure())
            break;
    }
    std::cout << "random play: " << runs << " runs, " << actions << " actions, " << drives << " drives started, " << levelFrames << " frames of level one"
              << std::endl;
}

TEST(Soak, MemoryStaysFlatOverALongDrive)
{
#ifdef FUELRUN_GAME_PRELOAD
    GTEST_SKIP() << "the sanitizers hold freed memory in quarantine; measured in the plain build";
#endif
    Game game;
    ASSERT_TRUE(game.skipSplashToMenu());

    const auto startDrive = [&game] {
        game.moveMouse(202, 262); // "Play"
        std::this_thread::sleep_for(150ms);
        game.click();
        ASSERT_TRUE(game.waitForNextSceneChange("LevelOne"));
    };
    startDrive();
    std::this_thread::sleep_for(3s);
    const long atStart = residentKilobytes(game.process().pid());

    // Drive for half a minute, weaving; start again whenever a drive ends.
    std::mt19937 random(7);
    long peak = atStart;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end)
    {
        game.moveMouse(std::uniform_int_distribution<int>(20, 385)(random), 500);
        std::this_thread::sleep_for(200ms);
        peak = std::max(peak, residentKilobytes(game.process().pid()));
        if (game.waitForNextSceneChange("TutorialOverScene", 0ms))
        {
            game.key("Escape");
            ASSERT_TRUE(game.waitForNextSceneChange("MainMenu"));
            startDrive();
        }
    }
    const long atEnd = residentKilobytes(game.process().pid());
    std::cout << "resident memory: " << atStart << " kB after 3 s of driving, " << atEnd << " kB after 33 s, peak "
              << peak << " kB" << std::endl;
    RecordProperty("rss_start_kb", std::to_string(atStart));
    RecordProperty("rss_end_kb", std::to_string(atEnd));
    EXPECT_LT(atEnd - atStart, 8 * 1024) << "more than 8 MB gained over a long drive";

    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}
