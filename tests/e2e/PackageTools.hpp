#pragma once

// What the tests of the Linux downloads share: the paths scripts/lib/build-linux.sh writes them
// to (ctest fixture "linux-packages"), and reading programs and packages with the system's tools.

#include "Game.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e::packages
{

// Where the package build of this build tree leaves the downloads.
inline std::filesystem::path distFolder()
{
    return std::filesystem::path(FUELRUN_BUILD_DIR) / "dist";
}

// This machine's Debian architecture, such as "amd64".
inline std::string hostArchitecture()
{
    const CommandResult arch = run({"/usr/bin/dpkg", "--print-architecture"});
    return arch.output.substr(0, arch.output.find('\n'));
}

// What scripts/lib/platforms.sh says, one word a line, as a list. Its failure, or an empty
// answer, throws with its errors: no test may go on with a list that names nothing.
inline std::vector<std::string> platforms(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {FUELRUN_SOURCE_DIR "/scripts/lib/platforms.sh"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const CommandResult said = run(argv);
    std::vector<std::string> lines;
    std::istringstream in(said.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (said.status != 0 || lines.empty())
    {
        std::string asked;
        for (const auto& argument : arguments)
            asked += " " + argument;
        throw std::runtime_error("platforms.sh" + asked + " failed (status " + std::to_string(said.status) +
                                 "): " + said.errors);
    }
    return lines;
}

// The one answer platforms.sh gives to a question with one.
inline std::string platform(const std::vector<std::string>& arguments)
{
    return platforms(arguments).front();
}

// The newest Debian release the tests prove the game on (Debian 13): the one that alone has some
// of what they need, such as labwc, and whose packagers' build they make.
inline std::string newestRelease()
{
    return platforms({"releases"}).back();
}

// The Debian architectures the Linux downloads are built for, this machine's first.
inline std::vector<std::string> linuxArchitectures()
{
    return platforms({"architectures"});
}

// The names scripts/lib/build-linux.sh gives one architecture's downloads: the .deb carries the
// Debian architecture, the tarball the machine as players know it (amd64: x86_64, arm64:
// aarch64, armhf: armv7l).
struct LinuxDownloads
{
    std::string deb;
    std::string folder; // the tarball's one folder
    std::string tarball;
};

inline LinuxDownloads linuxDownloads(const std::string& arch)
{
    const std::string folder = "fuel-run-" FUELRUN_VERSION "-linux-" + platform({"machine", arch});
    return {"fuel-run_" FUELRUN_VERSION "_" + arch + ".deb", folder, folder + ".tar.gz"};
}

// Packaging tools can take a while on a busy machine: longer than the harness's run() waits.
inline CommandResult runTool(const std::vector<std::string>& argv, Duration timeout = 180s)
{
    return run(argv, {}, timeout);
}

inline CommandResult shell(const std::string& command)
{
    return runTool({"/bin/sh", "-c", command});
}

inline std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

inline std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

// The shared libraries a program names as NEEDED.
inline std::set<std::string> neededLibraries(const std::filesystem::path& program)
{
    const CommandResult needed =
        shell("objdump -p " + quoted(program.string()) + " | awk '$1 == \"NEEDED\" { print $2 }'");
    const auto names = words(needed.output);
    return {names.begin(), names.end()};
}

// The libraries the README tells players of other distributions to install for the tarball,
// by their Debian names ("on Debian: `libc6 libstdc++6 ...`"); empty where it names none.
inline std::vector<std::string> tarballLibraries()
{
    std::ifstream file(FUELRUN_SOURCE_DIR "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::smatch named;
    if (!std::regex_search(readme, named, std::regex(R"(on\s+Debian:\s+`([^`]+)`)")))
        return {};
    return words(named[1]);
}

// Every regular file below `folder`, as paths relative to it.
inline std::set<std::string> filesUnder(const std::filesystem::path& folder)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(std::filesystem::relative(entry.path(), folder).generic_string());
    return files;
}

} // namespace e2e::packages
