// The .deb that scripts/lib/build-linux.sh made before these tests (ctest fixture
// "linux-packages"), unpacked into a throwaway root and started from there.

#include "Game.hpp"
#include "PackageTools.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

using namespace e2e;
using namespace e2e::packages;
namespace fs = std::filesystem;

namespace
{

// "libc6 (>= 2.34), libx11-6 | libx11-dev" -> {libc6, libx11-6, libx11-dev}
std::set<std::string> packageNames(const std::string& depends)
{
    std::set<std::string> names;
    // A name counts only at the start or after a comma or bar, so the 2.34 inside a version's
    // parentheses is not taken for a package. The name is group 1, without the separator and
    // spaces before it.
    static const std::regex name(R"((?:^|[,|])\s*([a-z0-9][a-z0-9+.-]+))");
    for (auto it = std::sregex_iterator(depends.begin(), depends.end(), name); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// Packages that own a file, without ":amd64" and the like.
std::set<std::string> owners(const std::string& pathPattern)
{
    std::set<std::string> names;
    // dpkg-query prints "package:arch: /path", or "a, b: /path" for a shared file, and cut keeps
    // what stands before the first colon. A pattern that nobody owns gives an empty set, since the
    // error text is discarded.
    const CommandResult found = shell("dpkg-query -S " + quoted(pathPattern) + " 2>/dev/null | cut -d: -f1");
    // In "a, b" the first word still carries its comma, which is cut off here.
    for (const auto& word : words(found.output))
        names.insert(word.substr(0, word.find(',')));
    return names;
}

// Unpacks the host architecture's package once for the whole suite; the tests share that tree
// through the static members and only read it.
class DebianPackage : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        deb = distFolder() / linuxDownloads(hostArchitecture()).deb;
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("fuelrun-deb-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left files, which would otherwise pass for
        // the package's own.
        fs::remove_all(root);
        fs::create_directories(root);
        // The result is kept for SetUp, whose fatal failure then stops each test before its body
        // looks into an empty root.
        unpacked = runTool({"/usr/bin/dpkg-deb", "-x", deb.string(), root.string()}).status == 0;
    }

    static void TearDownTestSuite() { fs::remove_all(root); }

    void SetUp() override { ASSERT_TRUE(unpacked) << "could not unpack " << deb; }

    // Reads one control field from the .deb itself. The line break that ends the output is cut
    // off, and empty output gives an empty string.
    static std::string field(const std::string& name)
    {
        const CommandResult value = runTool({"/usr/bin/dpkg-deb", "--field", deb.string(), name});
        return value.output.empty() ? "" : value.output.substr(0, value.output.size() - 1);
    }

    static inline fs::path deb;
    static inline fs::path root;
    static inline bool unpacked = false;
};

TEST_F(DebianPackage, ShipsTheGameItsDataAndItsDocumentation)
{
    struct Expected
    {
        const char* path;
        fs::perms mode;
    };
    // The modes are octal and compared whole, so an extra group write or set-user-ID bit fails as
    // much as a missing one.
    constexpr auto executable = static_cast<fs::perms>(0755);
    constexpr auto data = static_cast<fs::perms>(0644);
    for (const auto& [path, mode] : {
             Expected{"usr/games/fuel-run", executable},
             Expected{"usr/libexec/fuel-run/fuel-run", executable},
             Expected{"usr/share/games/fuel-run/assets/car-animated.png", data},
             Expected{"usr/share/games/fuel-run/assets/racing_bg.png", data},
             Expected{"usr/share/games/fuel-run/assets/Obstacles/Wall.png", data},
             Expected{"usr/share/games/fuel-run/assets/jersey.ttf", data},
             Expected{"usr/share/applications/fuel-run.desktop", data},
             Expected{"usr/share/metainfo/fuel-run.metainfo.xml", data},
             Expected{"usr/share/icons/hicolor/64x64/apps/fuel-run.png", data},
             Expected{"usr/share/man/man6/fuel-run.6.gz", data},
             Expected{"usr/share/doc/fuel-run/copyright", data},
             Expected{"usr/share/doc/fuel-run/changelog.gz", data},
         })
    {
        const fs::path file = root / path;
        // symlink_status does not follow links, so a link in place of the file fails. The
        // assertion also comes before the permissions query, which has no mode to compare for a
        // missing file.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << path;
        EXPECT_EQ(fs::status(file).permissions(), mode) << path;
    }
    const CommandResult binary = runTool({"/usr/bin/file", "-b", (root / "usr/libexec/fuel-run/fuel-run").string()});
    EXPECT_NE(binary.output.find("ELF"), std::string::npos) << binary.output;
    // The comma and space matter: a binary with its symbols reads ", not stripped", which contains
    // "stripped" but not this text.
    EXPECT_NE(binary.output.find(", stripped"), std::string::npos) << binary.output;

    const fs::path manualPage = root / "usr/share/man/man6/fuel-run.6.gz";
    const CommandResult manual = shell("man --warnings -l " + quoted(manualPage.string()));
    EXPECT_EQ(manual.status, 0) << manual.errors;
    // Formatting warnings go to standard error and need not change the exit status, so both are
    // checked.
    EXPECT_EQ(manual.errors, "");
    EXPECT_NE(manual.output.find("fuel-run"), std::string::npos);
    // Its date is the release's time that the build was given, not the last commit's nor the clock's.
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    ASSERT_NE(epoch, nullptr) << "the package tests run with the SOURCE_DATE_EPOCH their packages were built for";
    const std::time_t released = std::stoll(epoch);
    char date[16];
    // The date is taken in UTC, so the machine's time zone cannot shift it: 86400 gives 1970-01-02
    // everywhere. Its ten characters and the terminator fit the buffer; strftime would return 0 if
    // they did not.
    ASSERT_GT(std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&released)), 0u);
    const CommandResult page = runTool({"/bin/gzip", "-dc", manualPage.string()});
    // Only the page's first line is compared, up to its line break.
    EXPECT_EQ(page.output.substr(0, page.output.find('\n')),
              ".TH FUEL-RUN 6 \"" + std::string(date) + "\" \"Fuel Run " FUELRUN_VERSION "\" \"Games\"");

    std::ifstream file(root / "usr/share/doc/fuel-run/copyright");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // rfind from position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(text.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    // SFML is linked into the program: its licence comes with it.
    EXPECT_NE(text.find("Files: SFML/*\nCopyright: 2007-2023 Laurent Gomila"), std::string::npos) << text;
    EXPECT_NE(text.find("License: Zlib\n"), std::string::npos) << text;

    // Every licence installed with the game (an asset's "NAME-LICENSE.txt" beside it, or
    // "NAME.copyright" in the documentation) has its part there for what it covers.
    std::set<std::string> covered;
    std::istringstream copyright(text);
    for (std::string line; std::getline(copyright, line);)
        if (line.rfind("Files:", 0) == 0)
            for (const auto& file : words(line.substr(6)))
            {
                // Both forms are kept because a licence is named after the asset with or without
                // its extension: "assets/jersey.ttf" covers "jersey.ttf" and "jersey".
                covered.insert(fs::path(file).filename().string());
                covered.insert(fs::path(file).stem().string());
            }
    // The first group is what the licence belongs to: "jersey-LICENSE.txt" gives "jersey". Case is
    // ignored, and a name with nothing before the separator does not match.
    static const std::regex licenceName(R"((.+?)[.-](?:licen[cs]e|copyright|copying)(?:\.\w+)?)",
                                        std::regex::icase);
    for (const char* folder : {"usr/share/doc/fuel-run", "usr/share/games/fuel-run"})
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        {
            // The match below points into this string, so it has to be a named variable that
            // outlives the match.
            const std::string name = entry.path().filename().string();
            std::smatch match;
            if (name != "copyright" && std::regex_match(name, match, licenceName))
            {
                EXPECT_EQ(covered.count(match[1]), 1u) << name << " has no part in the copyright file";
            }
        }
}

TEST_F(DebianPackage, ControlFieldsNameTheReleaseAndEveryLibraryTheGameLoads)
{
    EXPECT_EQ(field("Package"), "fuel-run");
    EXPECT_EQ(field("Version"), FUELRUN_VERSION);
    EXPECT_EQ(field("Section"), "games");
    EXPECT_EQ(field("Priority"), "optional");
    EXPECT_NE(field("Maintainer"), "");
    EXPECT_EQ(deb.filename().string(), "fuel-run_" + field("Version") + "_" + field("Architecture") + ".deb");

    // SFML is linked in, so the package installs where Debian ships another SFML or none.
    const auto needed = neededLibraries(root / "usr/libexec/fuel-run/fuel-run");
    // With an empty list both loops over the libraries would pass without checking anything.
    ASSERT_FALSE(needed.empty());
    for (const auto& library : needed)
        EXPECT_EQ(library.find("libsfml"), std::string::npos) << library;
    // Alternatives after a bar are in this set too, so a libsfml package is refused even as a
    // second choice.
    const auto depends = packageNames(field("Depends"));
    for (const auto& name : depends)
        EXPECT_EQ(name.find("libsfml"), std::string::npos) << field("Depends");
    // SFML opens libGL.so.1 only once the game runs, where dpkg-shlibdeps cannot see it; the
    // library dispatches to a driver, Mesa's unless the player has another.
    EXPECT_EQ(depends.count("libgl1"), 1u) << field("Depends");
    EXPECT_EQ(packageNames(field("Recommends")).count("libgl1-mesa-dri"), 1u) << field("Recommends");

    for (const auto& library : needed)
    {
        const auto providers = owners("*/" + library);
        ASSERT_FALSE(providers.empty()) << library;
        // One owner named in Depends is enough; a package that would arrive only through another
        // dependency does not count.
        EXPECT_TRUE(std::any_of(providers.begin(), providers.end(),
                                [&](const std::string& name) { return depends.count(name) > 0; }))
            << library << " comes from " << *providers.begin() << ", which Depends does not name: "
            << field("Depends");
    }
}

TEST_F(DebianPackage, DesktopEntryIsValidAndNamesTheInstalledLauncherAndIcon)
{
    const fs::path entry = root / "usr/share/applications/fuel-run.desktop";
    const CommandResult validated = runTool({"/usr/bin/desktop-file-validate", entry.string()});
    EXPECT_EQ(validated.status, 0) << validated.output << validated.errors;
    // The validator can print remarks and still exit with 0, so silence is required as well.
    EXPECT_EQ(validated.output + validated.errors, "");

    std::map<std::string, std::string> keys;
    std::ifstream in(entry);
    // Splits at the first equals sign, so a value may contain more of them. Group headers such as
    // "[Desktop Entry]" have none and are skipped.
    for (std::string line; std::getline(in, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    EXPECT_TRUE(fs::exists(root / "usr/games" / keys["Exec"])) << keys["Exec"];
    EXPECT_TRUE(fs::exists(root / "usr/share/icons/hicolor/64x64/apps" / (keys["Icon"] + ".png"))) << keys["Icon"];
}

// What GNOME Software and KDE Discover list: AppStream's own validator finds nothing but the
// ID that is no reverse domain and, from Debian 13's validator on, the missing home page (the
// project has no web domain or home page of its own), and the listing launches the menu entry
// and names this release.
TEST_F(DebianPackage, SoftwareCentreListingIsValidAndLaunchesTheMenuEntry)
{
    const fs::path metainfo = root / "usr/share/metainfo/fuel-run.metainfo.xml";
    const CommandResult validated = runTool({"/usr/bin/appstreamcli", "validate", "--no-net", metainfo.string()});
    // The exit status is left out of the verdict; the report is judged line by line, so that the
    // two known findings can be let through.
    std::istringstream report(validated.output + validated.errors);
    for (std::string line; std::getline(report, line);)
    {
        // Only lines that begin with these marks count; informational lines pass.
        const bool errorOrWarning = line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0;
        const bool known = line.find("cid-desktopapp-is-not-rdns") != std::string::npos ||
                           line.find("url-homepage-missing") != std::string::npos;
        EXPECT_TRUE(!errorOrWarning || known) << line;
    }
    // An empty report would pass the loop above, so one finding that has to be there is required.
    EXPECT_NE(validated.output.find("cid-desktopapp-is-not-rdns"), std::string::npos)
        << "the validator ran and read the ID:\n" << validated.output << validated.errors;

    std::ifstream in(metainfo);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::smatch launchable;
    ASSERT_TRUE(std::regex_search(text, launchable, std::regex(R"(<launchable type="desktop-id">([^<]+)<)")));
    EXPECT_TRUE(fs::exists(root / "usr/share/applications" / launchable[1].str())) << launchable[1];
    std::smatch release;
    // The raw string needs its own delimiter because the pattern contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    ASSERT_TRUE(std::regex_search(text, release, std::regex(R"re(<release version="([^"]+)" date="\d{4}-\d\d-\d\d")re")));
    // regex_search stops at the first match, hence the first release element in the file.
    EXPECT_EQ(release[1], field("Version")) << "the newest release listed first is this one";
}

// Every architecture's package, which one script builds.
class DebianPackageOf : public testing::TestWithParam<std::string>
{
};

// Works on the .deb file alone, without unpacking or starting it, so packages for other
// architectures than the host's can be checked too.
TEST_P(DebianPackageOf, LintianReportsNoErrorOrWarning)
{
    const fs::path deb = distFolder() / linuxDownloads(GetParam()).deb;
    ASSERT_TRUE(fs::exists(deb)) << deb;
    const CommandResult architecture = runTool({"/usr/bin/dpkg-deb", "--field", deb.string(), "Architecture"});
    // The tool's output is compared unprocessed, line break included.
    EXPECT_EQ(architecture.output, GetParam() + "\n");
    const CommandResult lintian = runTool({FUELRUN_SOURCE_DIR "/scripts/lib/lint-deb.sh", deb.string()}, 300s);
    EXPECT_EQ(lintian.status, 0) << lintian.output << lintian.errors;
    // The tags are searched for besides the status, so a finding fails the test even when the
    // script exits with 0.
    EXPECT_EQ(lintian.output.find("E: "), std::string::npos) << lintian.output;
    EXPECT_EQ(lintian.output.find("W: "), std::string::npos) << lintian.output;
}

// The architecture becomes the end of the test's name, where GoogleTest accepts only letters,
// digits and underscores, and no duplicates.
INSTANTIATE_TEST_SUITE_P(DebianPackage, DebianPackageOf, testing::ValuesIn(linuxArchitectures()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(DebianPackage, InstalledLauncherStartsTheGameFromAnyFolderAndQuits)
{
    Game::Options options;
    options.executable = (root / "usr/games/fuel-run").string();
    // There is no assets folder to find relative to "/", so the launcher has to lead the game to
    // its installed data.
    options.workingDirectory = "/";
    Game game(options);
    // On to the menu, whose buttons need the font, and out with Escape.
    ASSERT_TRUE(game.skipSplashToMenu());
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
    // The game has already ended, so there is nothing left to wait for.
    EXPECT_TRUE(game.waitForLine("Loading font...", 0s));
    // Reaching the menu does not prove that every picture loaded, so the error output is searched
    // too.
    for (const auto& line : game.process().stderrLines())
        EXPECT_EQ(line.find("Failed to load"), std::string::npos) << line;
}

} // namespace
