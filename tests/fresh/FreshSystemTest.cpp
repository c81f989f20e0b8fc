// The game on fresh Debian systems, as a new player gets it: the .deb installed with apt, the
// portable tarball with only its runtime libraries, and the README's play command on a system
// with nothing installed. Each test copies a minbase tree that scripts/lib/fresh-debian.sh
// bootstrapped (ctest fixture "fresh-debian") and runs the game there, on an X server of the
// host's, until it ends with status 0. The other architectures' downloads (arm64, armhf) play
// in a Debian of their architecture, through qemu's binfmt handler.

#include "Game.hpp"
#include "PackageTools.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>

using namespace e2e;
using namespace e2e::packages;
namespace fs = std::filesystem;

namespace
{

const std::string FreshDebian = FUELRUN_SOURCE_DIR "/scripts/lib/fresh-debian.sh";

std::string lastLines(const std::vector<std::string>& lines, std::size_t count = 40)
{
    std::string text;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        text += "  " + lines[i] + "\n";
    return text;
}

std::string lastLines(const std::string& text, std::size_t count = 40)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lastLines(lines, count);
}

// A fresh copy of a bootstrapped release, removed again by the test that made it.
class FreshSystem
{
public:
    FreshSystem(const std::string& release, const std::string& name)
    {
        const CommandResult copied = e2e::run({FreshDebian, "copy", FUELRUN_FRESH_DIR, release, name}, {}, 300s);
        if (copied.status != 0)
            throw std::runtime_error("no fresh Debian " + release + ":\n" + copied.errors);
        root = fs::path(FUELRUN_FRESH_DIR) / name;
    }
    ~FreshSystem() { e2e::run({FreshDebian, "clean", root.string()}, {}, 300s); }
    FreshSystem(const FreshSystem&) = delete;
    FreshSystem& operator=(const FreshSystem&) = delete;

    const fs::path& path() const { return root; }

    // The committed tree, as a clone has it, in /root/fuel-run.
    testing::AssertionResult holdsTheCommittedSource() const
    {
        const fs::path copy = root / "root" / "fuel-run";
        fs::create_directories(copy);
        const CommandResult archived = e2e::run(
            {"/bin/sh", "-c", "git -C \"$0\" archive --format=tar HEAD | tar -x -C \"$1\"", FUELRUN_SOURCE_DIR,
             copy.string()});
        if (archived.status != 0)
            return testing::AssertionFailure() << "git archive: " << archived.errors;
        return testing::AssertionSuccess();
    }

    // A clone of the committed tree, with its history, in /root/fuel-run.
    testing::AssertionResult holdsAClone() const
    {
        const fs::path copy = root / "root" / "fuel-run";
        const CommandResult cloned = e2e::run(
            {"/bin/sh", "-c", "git clone --quiet --no-hardlinks \"$0\" \"$1\" && "
                              "git -C \"$1\" checkout --quiet --detach \"$(git -C \"$0\" rev-parse HEAD)\"",
             FUELRUN_SOURCE_DIR, copy.string()},
            {}, 120s);
        if (cloned.status != 0)
            return testing::AssertionFailure() << "git clone: " << cloned.errors;
        return testing::AssertionSuccess();
    }

    // A command in the system, run again while the network fails.
    CommandResult run(const std::string& step, const std::string& command, Duration timeout = 1200s) const
    {
        return e2e::run({FreshDebian, "retry", root.string(), step, "/bin/sh", "-c", command}, {}, timeout);
    }

    std::size_t installedPackages() const
    {
        const CommandResult listed =
            e2e::run({FreshDebian, "run", root.string(), "dpkg-query", "-W", "-f", "${db:Status-Abbrev}\n"});
        std::size_t count = 0;
        std::istringstream in(listed.output);
        for (std::string line; std::getline(in, line);)
            count += line.rfind("ii", 0) == 0;
        return count;
    }

    // The game, started by `command` inside the system, on the harness's own X server.
    Game::Options game(const std::string& command) const
    {
        Game::Options options;
        options.wrapper = {FreshDebian, "run", root.string()};
        options.executable = command;
        options.workingDirectory = "/";
        return options;
    }

private:
    fs::path root;
};

// Under qemu the game runs several times slower than on this machine (Mesa compiles its
// shaders at run time too): every wait of an emulated game is this many times longer.
constexpr int EmulationSlowdown = 6;

// A game of `arch` in a fresh system: under emulation when it is not this machine's. One
// connection of the test's own keeps the server up, so that the start's slow polls never
// meet a server that resets.
Game::Options forArchitecture(Game::Options options, const std::string& arch)
{
    options.steadyServer = true;
    if (arch != hostArchitecture())
        options.slowdown = EmulationSlowdown;
    return options;
}

// Escape on the splash opens the menu, Escape on the menu ends the game.
void escapeEscape(const Game::Options& options, Duration startTimeout = 60s)
{
    Game game(options);
    ASSERT_TRUE(game.waitForScreen(SplashScreen, startTimeout))
        << "standard output:\n" << lastLines(game.lines()) << "standard error:\n"
        << lastLines(game.process().stderrLines());
    // The pointer over the window gives it the keyboard: no window manager here.
    game.moveMouse(OffTheButtons.x, OffTheButtons.y);
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen)) << lastLines(game.process().stderrLines());
    game.key("Escape");
    const auto status = game.waitForExit(30s);
    ASSERT_TRUE(status) << "still running after the second Escape";
    EXPECT_EQ(*status, 0) << lastLines(game.process().stderrLines());
}

// The walk a player's first game takes: the splash, the menu, Play, level one's first frames
// (one console line each), Escape back to the menu, Escape out with status 0.
void playLevelOneAndLeave(const Game::Options& options)
{
    Game game(options);
    const auto standardError = [&] { return "standard error:\n" + lastLines(game.process().stderrLines()); };
    ASSERT_TRUE(game.waitForScreen(SplashScreen, 60s))
        << "standard output:\n" << lastLines(game.lines()) << standardError();
    // The pointer over the window gives it the keyboard: no window manager here.
    game.moveMouse(OffTheButtons.x, OffTheButtons.y);
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen)) << standardError();
    ASSERT_TRUE(game.press(PlayButton)) << standardError();
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen)) << standardError();
    const std::size_t levelStart = game.lineCount();
    // "0.0166745 | 0.0166667": the step the world moved by and the frame time.
    static const std::regex frameLine(R"(\d+(\.\d+)?(e-?\d+)? \| \d+(\.\d+)?(e-?\d+)?)");
    std::size_t from = levelStart;
    for (int frame = 1; frame <= 3; ++frame)
    {
        const auto found = game.process().waitForMatch(
            [](const std::string& line) { return std::regex_match(line, frameLine); }, game.slower(10s), from);
        ASSERT_TRUE(found) << "frame " << frame << " of level one printed no line\n" << lastLines(game.lines());
        from = *found + 1;
    }
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen)) << "Escape in level one returns to the menu\n"
                                                << lastLines(game.lines());
    game.key("Escape");
    const auto status = game.waitForExit(30s);
    ASSERT_TRUE(status) << "still running after the second Escape";
    EXPECT_EQ(*status, 0) << standardError();
}

fs::path distFile(const std::string& name)
{
    return fs::path(FUELRUN_BUILD_DIR) / "dist" / name;
}

// A fresh system of a Debian release (and architecture: "bookworm-arm64") for one
// architecture's downloads.
struct Platform
{
    std::string tree;
    std::string arch;
};

// The fresh systems scripts/lib/platforms.sh proves the downloads in, this machine's releases
// first: a tree "RELEASE-ARCH" is of another architecture.
std::vector<Platform> freshPlatforms()
{
    std::vector<Platform> platforms;
    for (const std::string& tree : e2e::packages::platforms({"download-trees"}))
    {
        const auto dash = tree.find('-');
        platforms.push_back({tree, dash == std::string::npos ? hostArchitecture() : tree.substr(dash + 1)});
    }
    return platforms;
}

// The tarball on the newest of this machine's releases (its library names) and on each other
// architecture's system.
std::vector<Platform> tarballPlatforms()
{
    std::vector<Platform> platforms;
    const std::vector<Platform> fresh = freshPlatforms();
    const std::string host = hostArchitecture();
    for (std::size_t i = 0; i < fresh.size(); ++i)
        if (fresh[i].arch != host || i + 1 == fresh.size() || fresh[i + 1].arch != host)
            platforms.push_back(fresh[i]);
    return platforms;
}

void PrintTo(const Platform& platform, std::ostream* out)
{
    *out << platform.tree << " for " << platform.arch;
}

std::string platformName(const testing::TestParamInfo<Platform>& info)
{
    return std::regex_replace(info.param.tree, std::regex("-"), "_");
}

bool isOpenGL(const std::string& package)
{
    return package.rfind("libgl", 0) == 0;
}

std::string releaseName(const testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

class DebianRelease : public testing::TestWithParam<Platform>
{
};

} // namespace

// With apt's defaults, Recommends and all, as the README tells players; nothing else installed.
TEST_P(DebianRelease, DebInstallsWithAptAndPlays)
{
    const auto [tree, arch] = GetParam();
    const fs::path deb = distFile(linuxDownloads(arch).deb);
    ASSERT_TRUE(fs::exists(deb)) << deb;
    const FreshSystem system(tree, std::string("deb-") + tree);
    fs::copy_file(deb, system.path() / "root" / deb.filename());

    const std::size_t before = system.installedPackages();
    const CommandResult installed =
        system.run("apt install of the .deb", "cd /root && apt install -y ./" + deb.filename().string());
    ASSERT_EQ(installed.status, 0) << installed.errors << lastLines(installed.output);
    std::cout << "apt installed " << system.installedPackages() - before << " packages with the game\n";

    playLevelOneAndLeave(forArchitecture(system.game("/usr/games/fuel-run"), arch));
}

INSTANTIATE_TEST_SUITE_P(Fresh, DebianRelease, testing::ValuesIn(freshPlatforms()), platformName);

// The libraries the README names for the tarball, and nothing else: first without OpenGL's,
// which the game opens only once it runs, then with them.
class Tarball : public testing::TestWithParam<Platform>
{
};

TEST_P(Tarball, PlaysWithOnlyItsRuntimeLibrariesAndSaysWhenOpenGLIsMissing)
{
    const auto [tree, arch] = GetParam();
    const LinuxDownloads names = linuxDownloads(arch);
    const fs::path tarball = distFile(names.tarball);
    ASSERT_TRUE(fs::exists(tarball)) << tarball;
    std::string withoutOpenGL;
    std::string openGL;
    for (const std::string& package : e2e::packages::tarballLibraries())
        (isOpenGL(package) ? openGL : withoutOpenGL) += " " + package;
    ASSERT_FALSE(withoutOpenGL.empty()) << "the README names no libraries for the tarball";
    ASSERT_EQ(openGL, " libgl1 libgl1-mesa-dri") << "the README names OpenGL and Mesa's drivers";
    const FreshSystem system(tree, std::string("tarball-") + tree);
    fs::copy_file(tarball, system.path() / "root" / tarball.filename());
    const CommandResult installed = system.run("apt-get install of the tarball's libraries",
                                               "apt-get install -y --no-install-recommends" + withoutOpenGL);
    ASSERT_EQ(installed.status, 0) << installed.errors << lastLines(installed.output);
    const CommandResult unpacked =
        system.run("unpacking the tarball", "cd /root && tar -xzf " + tarball.filename().string());
    ASSERT_EQ(unpacked.status, 0) << unpacked.errors;
    const fs::path launcher = system.path() / "root" / names.folder / "fuel-run";
    ASSERT_TRUE(fs::exists(launcher)) << "no launcher " << launcher;
    // Started from another folder: the launcher finds the game beside it.
    const Game::Options options = forArchitecture(system.game("/root/" + names.folder + "/fuel-run"), arch);

    {
        Game game(options);
        const auto status = game.waitForExit(60s);
        ASSERT_TRUE(status) << "still running without libGL";
        EXPECT_EQ(*status, 1);
        const auto errors = game.process().stderrLines();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().rfind("Fuel Run: cannot open the game window: cannot load OpenGL (", 0), 0u)
            << lastLines(errors);
        EXPECT_EQ(errors.back().back(), ')') << errors.back();
    }

    const CommandResult withOpenGL = system.run("apt-get install of OpenGL and Mesa's drivers",
                                                "apt-get install -y --no-install-recommends" + openGL);
    ASSERT_EQ(withOpenGL.status, 0) << withOpenGL.errors << lastLines(withOpenGL.output);
    playLevelOneAndLeave(options);
}

// Debian 13's library names for amd64; Debian 12 arm64 and armhf are Raspberry Pi OS's bases.
INSTANTIATE_TEST_SUITE_P(Fresh, Tarball, testing::ValuesIn(tarballPlatforms()), platformName);

// The README's play command on a system with nothing installed: it installs what the game
// needs, builds it and starts it. A clone of the committed tree with its history, on a system
// without git, as a player's copy can be.
class PlayCommand : public testing::TestWithParam<std::string>
{
};

TEST_P(PlayCommand, InstallsBuildsAndPlaysOnAFreshSystem)
{
    const FreshSystem system(GetParam(), "play-" + GetParam());
    ASSERT_TRUE(system.holdsAClone());

    const std::size_t before = system.installedPackages();
    escapeEscape(system.game("/root/fuel-run/scripts/play.sh"), 1500s);
    std::cout << "play.sh installed " << system.installedPackages() - before << " packages\n";
    // As on many a player's system, the clone's history had no git to read it.
    EXPECT_NE(run({FreshDebian, "run", system.path().string(), "/bin/sh", "-c", "command -v git"}).status, 0)
        << "git is installed in the fresh system";
}

INSTANTIATE_TEST_SUITE_P(Fresh, PlayCommand, testing::ValuesIn(e2e::packages::platforms({"releases"})),
                         releaseName);

// A distribution's build on Debian 13, as its packagers make it: the build dependencies that
// the README lists for packagers, then with no network at all the system's SFML, Debian's
// hardening flags and layout, a plain ctest under xvfb-run -a (two tests to a processor, as the
// harness paces its games to 60 Hz and the tests mostly wait on them), and an install into DESTDIR.
// Nothing is written into the home folder.
TEST(FreshTrixie, DistributionBuildsOfflineAndPassesItsTests)
{
    const FreshSystem system(newestRelease(), "distribution-" + newestRelease());
    ASSERT_TRUE(system.holdsTheCommittedSource());
    // A source package has no history: its builds take the release's time from here.
    std::string epoch = run({"/usr/bin/git", "-C", FUELRUN_SOURCE_DIR, "log", "-1", "--format=%ct"}).output;
    epoch = epoch.substr(0, epoch.find('\n'));
    ASSERT_FALSE(epoch.empty());

    const std::size_t before = system.installedPackages();
    const CommandResult installed =
        system.run("install of the packagers' build dependencies",
                   "apt-get install -y --no-install-recommends dpkg-dev && /root/fuel-run/scripts/lib/install-deps.sh packager");
    ASSERT_EQ(installed.status, 0) << installed.errors << lastLines(installed.output);
    std::cout << "the build dependencies are " << system.installedPackages() - before << " packages\n";

    const std::string build = R"sh(set -eu
echo "network interfaces: $(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' | tr '\n' ' ')"
if getent hosts deb.debian.org >/dev/null; then echo "the network answers"; exit 1; fi
echo "no network: deb.debian.org does not resolve"
mkdir -p /root/home
export HOME=/root/home SOURCE_DATE_EPOCH=)sh" + epoch + R"sh(
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cd /root/fuel-run
cmake -S . -B obj -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DFUELRUN_INSTALL_DATA=share/games/fuel-run -DFUELRUN_SFML=system -DFUELRUN_TESTS=ON -DFUELRUN_WERROR=ON
cmake --build obj -j"$(nproc)"
cd obj
xvfb-run -a ctest -j"$((2 * $(nproc)))" --output-on-failure
DESTDIR=/root/destination cmake --install .
echo "installed files:"
cd /root/destination && find . ! -type d | sort
echo "home folder entries: $(ls -A /root/home | wc -l)"
)sh";
    const CommandResult built =
        run({FreshDebian, "run", "--offline", system.path().string(), "/bin/sh", "-c", build}, {}, 3600s);
    std::cout << built.output;
    ASSERT_EQ(built.status, 0) << built.errors << lastLines(built.output, 80);
    EXPECT_NE(built.output.find("network interfaces: lo \n"), std::string::npos);
    EXPECT_NE(built.output.find("-- Fuel Run: SFML 2.6"), std::string::npos) << "the system's SFML";
    EXPECT_NE(built.output.find("100% tests passed"), std::string::npos);
    for (const char* file : {"./usr/games/fuel-run", "./usr/libexec/fuel-run/fuel-run",
                             "./usr/share/games/fuel-run/assets/jersey.ttf", "./usr/share/man/man6/fuel-run.6"})
        EXPECT_NE(built.output.find(std::string(file) + "\n"), std::string::npos) << file;
    EXPECT_NE(built.output.find("home folder entries: 0\n"), std::string::npos);
}
