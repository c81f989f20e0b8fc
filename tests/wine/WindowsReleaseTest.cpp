// The Windows release as a player gets it: the zip unpacked, its contents, and its program
// played under Wine in a private Xvfb with the same harness as the Linux game.
//
// FUELRUN_WINDOWS_GAME names the zip that scripts/lib/build-windows.sh writes, or a folder that
// holds fuel-run.exe and assets/ (such as build-windows/). Without it these tests skip.
#include "Game.hpp"
#include "PackageTools.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

using namespace e2e;
using e2e::packages::filesUnder;
namespace fs = std::filesystem;

namespace
{
// Knows where Wine lives and keeps the tests' prefix.
const std::string WineScript = FUELRUN_SOURCE_DIR "/scripts/lib/wine.sh";
const std::string Objdump = "/usr/bin/x86_64-w64-mingw32-objdump";
const std::string Unzip = "/usr/bin/unzip";

// Wine starts slowly, more so on a busy machine; a fresh prefix takes a while too.
constexpr Duration WineStart = 90s;
constexpr Duration WineExit = 30s;

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The release unpacked into a folder of its own, removed again at the end.
class UnpackedRelease
{
public:
    explicit UnpackedRelease(const fs::path& release)
        : root(fs::temp_directory_path() / ("fuelrun-windows-" + std::to_string(::getpid())))
    {
        fs::remove_all(root);
        if (fs::is_directory(release))
        {
            fs::create_directories(root / "game" / "assets");
            fs::copy_file(release / "fuel-run.exe", root / "game" / "fuel-run.exe");
            fs::copy(release / "assets", root / "game" / "assets", fs::copy_options::recursive);
            folder = root / "game";
            return;
        }
        const CommandResult unzipped = run({Unzip, "-q", release.string(), "-d", root.string()}, {}, 60s);
        if (unzipped.status != 0)
            return;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.path().filename() == "fuel-run.exe")
                folder = entry.path().parent_path();
    }
    ~UnpackedRelease() { fs::remove_all(root); }
    UnpackedRelease(const UnpackedRelease&) = delete;
    UnpackedRelease& operator=(const UnpackedRelease&) = delete;

    // The folder that holds fuel-run.exe; empty when there is none.
    const fs::path& gameFolder() const { return folder; }

private:
    fs::path root;
    fs::path folder;
};

class WindowsRelease : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* given = std::getenv("FUELRUN_WINDOWS_GAME");
        if (given == nullptr || *given == '\0')
            GTEST_SKIP() << "no Windows build given: FUELRUN_WINDOWS_GAME names the zip from "
                            "scripts/lib/build-windows.sh (scripts/test.sh sets it)";
        release = std::make_unique<UnpackedRelease>(given);
        ASSERT_FALSE(release->gameFolder().empty()) << given << " holds no fuel-run.exe";
    }

    void TearDown() override
    {
        // Wine's helper processes outlive the program for a while; none may outlive the test's X server.
        if (!wineEnvironment.empty())
            run({WineScript, "--stop"}, wineEnvironment, WineExit);
        game.reset();
    }

    fs::path folder() const { return release->gameFolder(); }

    // The shared test prefix, made on first use; with `dpi`, the prefix whose desktop has that scale.
    const std::map<std::string, std::string>& wine(const std::string& dpi = {})
    {
        if (wineEnvironment.empty())
        {
            const CommandResult made = run({WineScript, "--prefix", dpi}, {}, 600s);
            std::string prefix = made.output.substr(0, made.output.find('\n'));
            EXPECT_EQ(made.status, 0) << "scripts/lib/wine.sh --prefix failed";
            wineEnvironment = {{"WINEPREFIX", prefix}};
        }
        return wineEnvironment;
    }

    // The game on a screen of `screen` ("WxHxD"), its desktop at `dpi` (empty: Wine's own 96).
    Game& startGame(const std::string& screen = Game::Options{}.screen, const std::string& dpi = {})
    {
        Game::Options options;
        options.wrapper = {WineScript, "--exec"};
        options.executable = (folder() / "fuel-run.exe").string();
        options.workingDirectory = folder().string();
        options.screen = screen;
        options.environment = wine(dpi);
        game = std::make_unique<Game>(options);
        return *game;
    }

    std::unique_ptr<UnpackedRelease> release;
    std::map<std::string, std::string> wineEnvironment;
    std::unique_ptr<Game> game;
};

// Every library that 64-bit Windows itself provides and a game like this may import.
const std::set<std::string> WindowsLibraries = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll",   "imm32.dll",   "kernel32.dll", "msvcrt.dll",
    "ole32.dll",    "oleaut32.dll", "opengl32.dll", "setupapi.dll", "shell32.dll", "user32.dll",
    "version.dll",  "winmm.dll",    "ws2_32.dll",
};

std::vector<std::string> importedLibraries(const fs::path& program)
{
    const CommandResult dump = run({Objdump, "-p", program.string()}, {}, 60s);
    std::vector<std::string> names;
    const std::regex dllName(R"(^\s*DLL Name:\s*(\S+)\s*$)");
    std::istringstream lines(dump.output);
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, match, dllName))
            names.push_back(match[1]);
    return names;
}

// Level one prints one line per frame: the effective step and the frame time.
bool isFrameLine(const std::string& line)
{
    static const std::regex frame(R"(^[0-9.e+-]+ \| [0-9.e+-]+$)");
    return std::regex_match(line, frame);
}
} // namespace

TEST_F(WindowsRelease, ZipHoldsTheProgramItsAssetsAndLicencesAndNoLibraryWindowsLacks)
{
    const auto files = filesUnder(folder());
    const char* const needed[] = {"fuel-run.exe",
                                  "assets/StudioLogo.png",
                                  "assets/background.png",
                                  "assets/title.png",
                                  "assets/racing_bg.png",
                                  "assets/wall-tile.png",
                                  "assets/car-animated.png",
                                  "assets/Obstacles/traffic_cone.png",
                                  "assets/Obstacles/Wall.png",
                                  "assets/Obstacles/fuel.png",
                                  "assets/Obstacles/repair.png",
                                  "assets/jersey.ttf",
                                  "licences/SFML.txt",
                                  "README.txt"};
    for (const char* file : needed)
    {
        EXPECT_EQ(files.count(file), 1u) << file;
        if (files.count(file) == 1)
        {
            EXPECT_GT(fs::file_size(folder() / file), 0u) << file;
        }
    }
    for (const auto& file : files)
        EXPECT_NE(lowerCase(fs::path(file).extension().string()), ".dll") << file << ": the game needs no DLL beside it";

    const auto imports = importedLibraries(folder() / "fuel-run.exe");
    EXPECT_FALSE(imports.empty()) << "objdump read no import table";
    for (const auto& library : imports)
        EXPECT_EQ(WindowsLibraries.count(lowerCase(library)), 1u) << library << " is not part of Windows";
}

struct AssetsCase
{
    const char* name;
    bool emptyAssets;
};

void PrintTo(const AssetsCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowsReleaseWalk : public WindowsRelease, public ::testing::WithParamInterface<AssetsCase>
{
};

// Splash, a key, the menu, "Play", level one's frames, Escape to the menu, Escape out.
TEST_P(WindowsReleaseWalk, PlaysFromTheSplashThroughLevelOneAndEndsWithStatusZero)
{
    if (GetParam().emptyAssets)
    {
        fs::remove_all(folder() / "assets");
        fs::create_directory(folder() / "assets");
    }
    Game& game = startGame();

    const auto window = game.window(WineStart);
    ASSERT_TRUE(window) << "no window titled \"" << WindowTitle << "\"";
    EXPECT_EQ(window->width, 405u);
    EXPECT_EQ(window->height, 720u);
    if (GetParam().emptyAssets)
    {
        // Without its logo the splash shows nothing to wait for; it hands over by itself after
        // its 5 s fade.
        ASSERT_TRUE(game.waitForMenuWithoutPictures(WineStart));
    }
    else
        ASSERT_TRUE(game.skipSplashToMenu(WineStart));

    ASSERT_TRUE(game.press(PlayButton)); // with no font the button shrinks, still around its centre
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen));

    std::size_t next = game.lineCount();
    for (int frame = 0; frame < 30; ++frame)
    {
        const auto found = game.process().waitForMatch(isFrameLine, 10s, next);
        ASSERT_TRUE(found) << "level one's frame " << frame;
        next = *found + 1;
    }

    game.key("Escape");
    if (GetParam().emptyAssets)
        ASSERT_TRUE(game.waitForMenuWithoutPictures());
    else
        ASSERT_TRUE(game.waitForScreen(MenuScreen));
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(WineExit), 0);

    const auto errors = game.process().stderrLines();
    const bool carReported =
        std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
            return line == "Failed to load texture: assets/car-animated.png";
        });
    EXPECT_EQ(carReported, GetParam().emptyAssets) << "the car's picture is reported when, and only when, it is missing";
}

INSTANTIATE_TEST_SUITE_P(Wine, WindowsReleaseWalk,
                         ::testing::Values(AssetsCase{"WithItsAssets", false}, AssetsCase{"WithAnEmptyAssetsFolder", true}),
                         [](const ::testing::TestParamInfo<AssetsCase>& info) { return std::string(info.param.name); });

// A 4K monitor with its desktop at 200%: Windows gives the game its monitor's scale, and the
// window doubles, centred, and plays as at 100%.
TEST_F(WindowsRelease, OnADesktopAt200PercentTheWindowDoublesAndPlays)
{
    Game& game = startGame("3840x2160x24", "192");
    const auto window = game.window(WineStart);
    ASSERT_TRUE(window) << "no window titled \"" << WindowTitle << "\"";
    EXPECT_EQ(window->width, 810u);
    EXPECT_EQ(window->height, 1440u);
    EXPECT_EQ(window->x, (3840 - 810) / 2);
    EXPECT_EQ(window->y, (2160 - 1440) / 2);

    ASSERT_TRUE(game.skipSplashToMenu(WineStart));
    ASSERT_TRUE(game.press(PlayButton));
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen));
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(WineExit), 0);
}

// Windows looks for a library in the program's own folder first: one dropped beside the unzipped
// game under the name of a library that the game or SFML load by name while the window opens
// (the scale library, shcore.dll, and the joysticks', dinput8.dll), or that the game imports and
// Windows does not keep among its KnownDLLs (OpenGL's, opengl32.dll, and the timer's,
// winmm.dll), would run inside the game. Wine keeps its builtin copy unless told to prefer the
// one beside the program, which is what Windows, having no builtin copies, does. A program
// beside the game that loads each by its bare name shows that the planted copies are found there.
TEST_F(WindowsRelease, LibrariesBesideTheGameUnderTheNamesOfWindowsOwnAreNeverLoaded)
{
    const std::vector<std::string> planted = {"shcore.dll", "dinput8.dll", "opengl32.dll", "winmm.dll"};
    const fs::path control = folder() / "load-library.exe";
    fs::copy_file(FUELRUN_LOAD_LIBRARY, control);
    std::string nativeFirst;
    for (const auto& name : planted)
    {
        fs::copy_file(FUELRUN_PLANTED_LIBRARY, folder() / name);
        nativeFirst += (nativeFirst.empty() ? "" : ",") + fs::path(name).stem().string();
    }
    wine();
    wineEnvironment["WINEDLLOVERRIDES"] = nativeFirst + "=n,b";

    const std::string loaded = std::string(FUELRUN_PLANTED_LINE) + ": ";
    for (const auto& name : planted)
    {
        const CommandResult byName = run({WineScript, "--exec", control.string(), name}, wineEnvironment, WineStart);
        EXPECT_EQ(byName.status, 0) << "loading " << name << " by its bare name";
        EXPECT_NE(byName.errors.find(loaded + name + "\n"), std::string::npos)
            << "a program beside it did not load the planted " << name << ", so the game could not either: "
            << byName.errors;
    }

    // Through the splash to the menu and out; what it loaded is read however far it got.
    Game& game = startGame();
    const bool reachedMenu = game.window(WineStart) && game.skipSplashToMenu(WineStart);
    if (reachedMenu)
    {
        game.key("Escape");
        EXPECT_EQ(game.waitForExit(WineExit), 0);
    }
    for (const auto& line : game.process().stderrLines())
        EXPECT_NE(line.rfind(loaded, 0), 0u) << "in the game: " << line;
    EXPECT_TRUE(reachedMenu) << "the game went through its splash to the menu";
}

TEST_F(WindowsRelease, WithoutAWindowSystemItSaysWhyAndFails)
{
    // Wine with no X display to use has no window system at all.
    Process::Options options;
    options.argv = {WineScript, "--exec", (folder() / "fuel-run.exe").string()};
    options.workingDirectory = folder().string();
    options.environment = wine();
    options.unsetEnvironment = {"DISPLAY"};
    Process program(options);
    const auto status = program.waitForExit(WineStart);
    ASSERT_TRUE(status) << "it ends by itself";
    EXPECT_GT(*status, 0) << "a non-zero exit status";
    const auto errors = program.stderrLines();
    ASSERT_EQ(errors.size(), 1u) << "one line";
    EXPECT_EQ(errors.front().rfind("Fuel Run: cannot open the game window: ", 0), 0u) << errors.front();
    EXPECT_TRUE(program.stdoutLines().empty());
}
