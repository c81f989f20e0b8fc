// Random play against the real binary: whatever the player does, the game must never crash,
// must end with status 0, and must not pile up memory over a long drive.
#include "Game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace
{

constexpr int WindowWidth = static_cast<int>(DesignWidth);
constexpr int WindowHeight = static_cast<int>(DesignHeight);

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
            // Aim at the buttons of the screen showing, so that play gets past the menu into the
            // drives: once the button is lit the scene has taken in the move, and the click is
            // its. Where the screen has no button (or the button will not light, as when the
            // game has just been told to close) the click goes where the pointer is.
            const auto buttons = buttonsOf(lastScene(game));
            const int row = buttons.empty() ? PlayButton.y : buttons[pick(0, static_cast<int>(buttons.size()) - 1)];
            const Spot aim{pick(190, 215), row};
            if (buttons.empty() || !game.hover(aim))
                game.moveMouse(aim.x, aim.y);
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
    // The scene asked for last: the one showing, or about to.
    static std::string lastScene(Game& game)
    {
        const std::string change = "Changing scene to ";
        const auto lines = game.lines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->rfind(change, 0) == 0)
                return line->substr(change.size());
        return {};
    }

    // The rows of a screen's buttons; the menu's leading into a drive twice as often as Quit.
    static std::vector<int> buttonsOf(const std::string& scene)
    {
        if (scene == MenuScreen.scene)
            return {TutorialButton.y, PlayButton.y, TutorialButton.y, PlayButton.y, QuitButton.y};
        if (scene == EndOfDriveScreen.scene)
            return {ReturnButton.y};
        return {};
    }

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

namespace
{

// One minute in the suite; scripts/measure/soak.sh asks for longer through FUELRUN_SOAK_SECONDS.
std::chrono::seconds soakBudget()
{
    const char* given = std::getenv("FUELRUN_SOAK_SECONDS");
    return std::chrono::seconds(given != nullptr ? std::atol(given) : 60);
}

bool mentionsSanitizer(const std::string& line)
{
    return line.find("Sanitizer") != std::string::npos || line.find("runtime error") != std::string::npos;
}

// The first line of one report: AddressSanitizer's or LeakSanitizer's "ERROR:", or
// UndefinedBehaviorSanitizer's "runtime error:".
bool startsSanitizerReport(const std::string& line)
{
    return (line.find("ERROR: ") != std::string::npos && line.find("Sanitizer") != std::string::npos) ||
           line.find("runtime error:") != std::string::npos;
}

// Resident memory of each run soon after its window opened and at its last action.
struct MemoryFigures
{
    long lowestStart = -1, highestStart = -1, lowestEnd = -1, highestEnd = -1;
    long longestRunStart = -1, longestRunEnd = -1;
    double longestRunSeconds = 0;

    void add(long start, long end, double seconds)
    {
        const auto widen = [](long& low, long& high, long value) {
            low = low < 0 ? value : std::min(low, value);
            high = std::max(high, value);
        };
        widen(lowestStart, highestStart, start);
        widen(lowestEnd, highestEnd, end);
        if (seconds > longestRunSeconds)
        {
            longestRunSeconds = seconds;
            longestRunStart = start;
            longestRunEnd = end;
        }
    }
};

} // namespace

TEST(Soak, RandomPlayThroughEveryScreenNeverCrashes)
{
    const auto budget = soakBudget();
    const auto began = std::chrono::steady_clock::now();
    const auto deadline = began + budget;
    int runs = 0;
    int actions = 0;
    std::size_t levelFrames = 0; // level one prints one line per frame
    std::size_t drives = 0;
    std::size_t sanitizerReports = 0;
    MemoryFigures memory;
    unsigned seed = 20261215;
    while (std::chrono::steady_clock::now() < deadline)
    {
        ++runs;
        RandomPlayer player(seed++);
        Game game;
        ASSERT_TRUE(game.window()) << "run " << runs;
        const auto runBegan = std::chrono::steady_clock::now();
        const long startKb = residentKilobytes(game.process().pid());
        long endKb = startKb;
        while (game.process().running() && std::chrono::steady_clock::now() < deadline)
        {
            player.act(game);
            ++actions;
            if (const long now = residentKilobytes(game.process().pid()); now > 0)
                endKb = now;
        }
        const std::chrono::duration<double> lasted = std::chrono::steady_clock::now() - runBegan;
        memory.add(startKb, endKb, lasted.count());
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
            sanitizerReports += startsSanitizerReport(line) ? 1 : 0;
            EXPECT_FALSE(mentionsSanitizer(line)) << "run " << runs << " (seed " << seed - 1 << "): " << line;
        }
        if (HasFailure())
            break;
    }
    const std::chrono::duration<double, std::ratio<60>> minutes = std::chrono::steady_clock::now() - began;
    std::cout << "random play: " << minutes.count() << " minutes, " << runs << " runs, " << actions << " actions, "
              << drives << " drives started, " << levelFrames << " frames of level one, " << sanitizerReports
              << " sanitizer reports" << std::endl;
    std::cout << "resident memory: " << memory.lowestStart << ".." << memory.highestStart
              << " kB soon after the start of a run, " << memory.lowestEnd << ".." << memory.highestEnd
              << " kB at its end; longest run " << memory.longestRunSeconds << " s: " << memory.longestRunStart
              << " kB at the start, " << memory.longestRunEnd << " kB at the end" << std::endl;
}

TEST(Soak, MemoryStaysFlatOverALongDrive)
{
#ifdef FUELRUN_GAME_PRELOAD
    GTEST_SKIP() << "the sanitizers hold freed memory in quarantine; measured in the plain build";
#endif
    Game::Options options;
    options.ownPace = true; // a leak of every frame grows with the frames: as many as the machine gives
    Game game(options);
    ASSERT_TRUE(game.skipSplashToMenu());

    const auto startDrive = [&game] {
        ASSERT_TRUE(game.press(PlayButton));
        ASSERT_TRUE(game.waitForScreen(LevelOneScreen));
    };
    startDrive();
    // The baseline once the level has driven 3 s by its own clock (its frame lines' times):
    // by then it has loaded what a drive keeps.
    const std::size_t driveStart = game.lineCount();
    float driven = 0.f;
    ASSERT_TRUE(game.process().waitForMatch(
        [&driven](const std::string& line) {
            float step = 0.f, frameSeconds = 0.f;
            if (std::sscanf(line.c_str(), "%f | %f", &step, &frameSeconds) == 2)
                driven += frameSeconds;
            return driven >= 3.f;
        },
        game.slower(30s), driveStart))
        << "3 s of driving";
    const long atStart = residentKilobytes(game.process().pid());

    // Drive for half a minute, weaving; start again whenever a drive ends.
    std::mt19937 random(7);
    long peak = atStart;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end)
    {
        const int aim = std::uniform_int_distribution<int>(20, 385)(random);
        game.moveMouse(aim, 500);
        // The car glides there, unless the drive has ended meanwhile.
        bool ended = false;
        ASSERT_TRUE(game.waitForScreenshot([&](const sf::Image& shot) {
            ended = game.waitForNextSceneChange("TutorialOverScene", 0ms);
            return ended || carCentre(shot) == std::clamp(aim, CarLeftmost, CarRightmost);
        })) << "the car steers to " << aim;
        peak = std::max(peak, residentKilobytes(game.process().pid()));
        if (ended)
        {
            ASSERT_TRUE(game.waitForScreenshot(EndOfDriveScreen.shows));
            game.key("Escape");
            ASSERT_TRUE(game.waitForScreen(MenuScreen));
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
