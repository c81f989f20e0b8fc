#include "Xvfb.hpp"

#include "Spawn.hpp"
#include "TemporaryFolder.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace e2e
{

namespace
{
// How long a server is given to end when asked.
constexpr Duration StopTime = 10s;

// A whole line from `fd`, without its end; nothing when the deadline or the writer's close
// comes first.
std::string readLine(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::string line;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<Duration>(deadline - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(std::max(left, Duration{0}).count()));
        if (ready < 0 && errno == EINTR)
            continue;
        char c;
        if (ready <= 0 || read(fd, &c, 1) != 1)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}
// An entry of an X authority file (as libXau reads it): the family, address, display number,
// protocol name and cookie, each string after its length as two bytes, high byte first.
std::string authorityEntry(unsigned short family, const std::string& cookie)
{
    const auto counted = [](const std::string& text) {
        return std::string{static_cast<char>(text.size() >> 8), static_cast<char>(text.size() & 0xff)} + text;
    };
    const std::string familyBytes{static_cast<char>(family >> 8), static_cast<char>(family & 0xff)};
    return familyBytes + counted("") + counted("") + counted("MIT-MAGIC-COOKIE-1") + counted(cookie);
}

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The tests' X servers admit only the holders of a cookie: without one, any user of the machine
// could connect to them, watch the game and send it input. One cookie, for any display number
// (FamilyWild, no address, no number), serves every server of this test program, in an authority
// file that XAUTHORITY names for the program and everything it starts. The entries of the file
// named before come first in it, so that the display the program was started on admits it still.
class ServerAuthority
{
public:
    ServerAuthority() : file(folder / "xauthority")
    {
        const char* given = std::getenv("XAUTHORITY");
        const char* home = std::getenv("HOME");
        std::string entries = given != nullptr ? contentsOf(given)
                                               : home != nullptr ? contentsOf(std::string(home) + "/.Xauthority") : "";
        std::array<char, 16> cookie{};
        std::ifstream("/dev/urandom", std::ios::binary).read(cookie.data(), cookie.size());
        constexpr unsigned short AnyDisplay = 0xffff; // FamilyWild
        entries += authorityEntry(AnyDisplay, std::string(cookie.begin(), cookie.end()));
        std::ofstream(file, std::ios::binary) << entries; // the folder is this program's alone (0700)
        setenv("XAUTHORITY", file.c_str(), 1);
    }

    const std::string& path() const { return file; }

private:
    TemporaryFolder folder;
    const std::string file;
};

const std::string& serverAuthority()
{
    static const ServerAuthority authority;
    return authority.path();
}
} // namespace

Xvfb::Xvfb(const std::string& screen, const std::vector<std::string>& arguments, bool startLater)
    : command{"/usr/bin/Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-auth", serverAuthority()}
{
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (startLater)
    {
        reservation = std::make_unique<DisplayReservation>();
        name = ":" + std::to_string(reservation->number());
    }
    else
        start();
}

void Xvfb::start(Duration timeout)
{
    int displayPipe[2];
    if (pipe2(displayPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> args = command;
    args.insert(args.end(), {"-displayfd", std::to_string(displayPipe[1])});
    if (!name.empty())
        args.insert(args.begin() + 1, name);
    // The server draws OpenGL with Mesa too.
    serverPid = spawn(args, childEnvironment({}, {}), "/", [&] {
        fcntl(displayPipe[1], F_SETFD, 0); // the one descriptor Xvfb keeps
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    });
    close(displayPipe[1]);
    const std::string number = readLine(displayPipe[0], std::chrono::steady_clock::now() + timeout);
    close(displayPipe[0]);
    if (number.empty())
    {
        stop();
        throw std::runtime_error("Xvfb did not start within " + std::to_string(timeout.count()) + " ms");
    }
    name = ":" + number;
}

void Xvfb::stop()
{
    if (serverPid > 0)
    {
        // Asked first, so that it takes its socket's file with it; killed if it does not go.
        ::kill(-serverPid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + StopTime;
        int status = 0;
        while (waitpid(serverPid, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                ::kill(-serverPid, SIGKILL);
                reap(serverPid);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        serverPid = -1;
    }
    reservation.reset();
}

Xvfb::~Xvfb()
{
    stop();
}

} // namespace e2e
