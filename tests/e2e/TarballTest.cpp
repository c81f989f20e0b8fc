// The portable Linux download that scripts/lib/build-linux.sh made before these tests (ctest
// fixture "linux-packages"), unpacked as a player would into a folder whose path has spaces.

#include "Game.hpp"
#include "PackageTools.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace e2e;
using namespace e2e::packages;
namespace fs = std::filesystem;

namespace
{

// The libraries the README tells players of other distributions to have: the C and C++
// runtimes, X11, FreeType and udev. OpenGL is opened once the game runs.
const std::set<std::string> CommonSystemLibraries = {
    "libc.so.6",     "libm.so.6",      "libstdc++.so.6",   "libgcc_s.so.1",  "libX11.so.6",
    "libXrandr.so.2", "libXcursor.so.1", "libxcb.so.1",     "libfreetype.so.6", "libudev.so.1",
};

// "car-LICENSE.txt" -> "car"; empty for a file that is no licence.
std::string coveredByLicence(const fs::path& file)
{
    static const std::regex licenceName(R"((.+?)[.-](?:licen[cs]e|copyright|copying)(?:\.\w+)?)", std::regex::icase);
    std::smatch match;
    const std::string name = file.filename().string();
    return std::regex_match(name, match, licenceName) ? match[1].str() : "";
}

class Tarball : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const LinuxDownloads names = linuxDownloads(hostArchitecture());
        name = names.folder;
        tarball = distFolder() / names.tarball;
        root = fs::temp_directory_path() / ("fuel run tarball " + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        unpacked = runTool({"/bin/tar", "-xzf", tarball.string(), "-C", root.string()}).status == 0;
    }

    static void TearDownTestSuite() { fs::remove_all(root); }

    void SetUp() override { ASSERT_TRUE(unpacked) << "could not unpack " << tarball; }

    static fs::path folder() { return root / name; }

    static inline std::string name;
    static inline fs::path tarball;
    static inline fs::path root;
    static inline bool unpacked = false;
};

TEST_F(Tarball, UnpacksIntoOneFolderWithTheLauncherTheGameItsAssetsAndLicences)
{
    const CommandResult listing = runTool({"/bin/tar", "-tzf", tarball.string()});
    ASSERT_EQ(listing.status, 0) << listing.errors;
    for (const auto& entry : words(listing.output))
        EXPECT_EQ(entry.rfind(name + "/", 0), 0u) << entry << " lies outside " << name << "/";

    // Every asset but the desktop's icon, and beside SFML's licence only those of assets.
    std::set<std::string> expected = {"fuel-run", "libexec/fuel-run", "licences/SFML.txt"};
    std::set<std::string> assetNames;
    for (const auto& file : filesUnder(fs::path(FUELRUN_SOURCE_DIR) / "assets"))
        if (file != "icon.png")
        {
            expected.insert("assets/" + file);
            assetNames.insert(fs::path(file).filename().string());
            assetNames.insert(fs::path(file).stem().string());
        }
    std::set<std::string> files = filesUnder(folder());
    for (auto file = files.begin(); file != files.end();)
    {
        const std::string covers = coveredByLicence(*file);
        const bool assetLicence = file->rfind("licences/", 0) == 0 && *file != "licences/SFML.txt";
        if (assetLicence)
        {
            EXPECT_EQ(assetNames.count(covers), 1u) << *file << " is the licence of no asset";
        }
        file = assetLicence ? files.erase(file) : std::next(file);
    }
    EXPECT_EQ(files, expected);

    constexpr auto executable = static_cast<fs::perms>(0755);
    constexpr auto data = static_cast<fs::perms>(0644);
    EXPECT_EQ(fs::status(folder() / "fuel-run").permissions(), executable);
    EXPECT_EQ(fs::status(folder() / "libexec/fuel-run").permissions(), executable);
    EXPECT_EQ(fs::status(folder() / "assets/car-animated.png").permissions(), data);
    EXPECT_EQ(fs::status(folder() / "licences/SFML.txt").permissions(), data);
}

TEST_F(Tarball, ShipsTheDebianPackagesGameWhichNeedsOnlyCommonSystemLibraries)
{
    const fs::path game = folder() / "libexec/fuel-run";
    const CommandResult binary = runTool({"/usr/bin/file", "-b", game.string()});
    EXPECT_NE(binary.output.find("ELF 64-bit"), std::string::npos) << binary.output;
    EXPECT_NE(binary.output.find(", stripped"), std::string::npos) << binary.output;

    const auto needed = neededLibraries(game);
    ASSERT_FALSE(needed.empty());
    for (const auto& library : needed)
        EXPECT_EQ(CommonSystemLibraries.count(library), 1u) << library << " is not one the README names";

    // One build makes both downloads.
    const fs::path deb = distFolder() / linuxDownloads(hostArchitecture()).deb;
    const CommandResult same = shell("dpkg-deb --fsys-tarfile " + quoted(deb.string()) +
                                     " | tar -xOf - ./usr/libexec/fuel-run/fuel-run | cmp - " + quoted(game.string()));
    EXPECT_EQ(same.status, 0) << same.output << same.errors;
}

// "2.34" < "2.4"? No: the parts compare as numbers.
std::vector<int> versionParts(const std::string& version)
{
    std::vector<int> parts;
    std::istringstream in(version);
    for (std::string part; std::getline(in, part, '.');)
        parts.push_back(std::stoi(part));
    return parts;
}

// The highest version of `prefix` ("GLIBC_") among a program's dynamic symbols.
std::string highestSymbolVersion(const std::string& dynamicSymbols, const std::string& prefix)
{
    const std::regex versioned("\\(" + prefix + "([0-9.]+)\\)");
    std::string highest = "0";
    for (auto it = std::sregex_iterator(dynamicSymbols.begin(), dynamicSymbols.end(), versioned);
         it != std::sregex_iterator(); ++it)
        if (versionParts((*it)[1]) > versionParts(highest))
            highest = (*it)[1];
    return highest;
}

// The oldest C and C++ runtimes the README promises players of other distributions: the
// version of `prefix` ("GLIBC_") it names, or empty where it names none.
std::string promisedRuntime(const std::string& prefix)
{
    std::ifstream file(FUELRUN_SOURCE_DIR "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::smatch stated;
    return std::regex_search(readme, stated, std::regex("`" + prefix + "([0-9.]*[0-9])`")) ? stated[1].str() : "";
}

// The promise holds for the downloads built on the release system, whose runtimes are the oldest
// it names. A build on a newer release links against that release's runtimes and keeps no such
// promise; its downloads are proven in the fresh systems of that release (platforms.sh
// download-trees) instead.
TEST_F(Tarball, NeedsNoNewerCAndCppRuntimeThanTheReadmePromises)
{
    const std::string releaseSystem = platform({"release-system"});
    const CommandResult codename = shell(". /etc/os-release && echo \"$VERSION_CODENAME\"");
    ASSERT_EQ(codename.status, 0) << codename.errors;
    const std::string here = codename.output.substr(0, codename.output.find('\n'));
    if (here != releaseSystem)
        GTEST_SKIP() << "built on " << here << ", not on the release system, " << releaseSystem
                     << ": its downloads need this release's runtimes, not the README's";

    for (const std::string& arch : linuxArchitectures())
    {
        const LinuxDownloads names = linuxDownloads(arch);
        const fs::path archive = distFolder() / names.tarball;
        const CommandResult symbols =
            shell("tar -xzOf " + quoted(archive.string()) + " " + quoted(names.folder + "/libexec/fuel-run") +
                  " > " + quoted((root / "game").string()) + " && objdump -T " + quoted((root / "game").string()));
        ASSERT_EQ(symbols.status, 0) << archive << ": " << symbols.errors;
        for (const std::string prefix : {"GLIBC_", "GLIBCXX_"})
        {
            const std::string promised = promisedRuntime(prefix);
            ASSERT_FALSE(promised.empty()) << "the README promises no " << prefix << " floor";
            const std::string needed = highestSymbolVersion(symbols.output, prefix);
            EXPECT_NE(needed, "0") << arch << ": no " << prefix << " symbol read";
            EXPECT_LE(versionParts(needed), versionParts(promised))
                << arch << " needs " << prefix << needed << ", the README promises " << prefix << promised;
        }
    }
}

// Another architecture's launcher on this machine names the download it needs in one line,
// before the shell could say that it cannot execute the game (qemu's binfmt handler, where it
// is on, would even start it).
TEST_F(Tarball, LauncherOfAnotherArchitectureNamesTheDownloadThisMachineNeeds)
{
    const std::vector<std::string> architectures = linuxArchitectures();
    ASSERT_GT(architectures.size(), 1u);
    const std::string needed = linuxDownloads(hostArchitecture()).tarball;
    for (auto arch = std::next(architectures.begin()); arch != architectures.end(); ++arch)
    {
        const LinuxDownloads names = linuxDownloads(*arch);
        const fs::path unpackedHere = root / *arch;
        fs::create_directories(unpackedHere);
        const CommandResult launched =
            shell("tar -xzf " + quoted((distFolder() / names.tarball).string()) + " -C " +
                  quoted(unpackedHere.string()) + " && " + quoted((unpackedHere / names.folder / "fuel-run").string()));
        EXPECT_EQ(launched.status, 126) << *arch << ": " << launched.output << launched.errors;
        EXPECT_EQ(launched.output, "");
        const std::string machine = names.folder.substr(names.folder.rfind('-') + 1);
        EXPECT_EQ(launched.errors, "Fuel Run: this download is for " + machine + "; this system needs " + needed + "\n");
    }
}

TEST_F(Tarball, LauncherStartsTheGameInItsFolderWhenCalledThroughALinkFromElsewhere)
{
    // As a player links it into ~/bin and types its name in any folder.
    const fs::path onThePath = root / "bin of mine";
    fs::create_directories(onThePath);
    fs::create_symlink(folder() / "fuel-run", onThePath / "fuel-run");

    Game::Options options;
    options.executable = (onThePath / "fuel-run").string();
    options.workingDirectory = "/";
    Game game(options);
    ASSERT_TRUE(game.waitForScreen(SplashScreen));
    game.moveMouse(OffTheButtons.x, OffTheButtons.y);
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
    for (const auto& line : game.process().stderrLines())
        EXPECT_EQ(line.find("Failed to load"), std::string::npos) << line;
}

} // namespace
