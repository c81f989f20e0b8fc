#include "Xvfb.hpp"

#include "Spawn.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace e2e
{

namespace
{
// Where X servers keep their lock files, whatever TMPDIR says.
std::string lockFile(int number)
{
    return "/tmp/.X" + std::to_string(number) + "-lock";
}

// A display number for a server that starts later, reserved through Xvfb's own lock file: made
// with O_EXCL, so that no two tests get one number, and naming a process that cannot exist, so
// that an Xvfb that looks for a free number takes it as stale. Far above the numbers
// -displayfd hands out from 0. The Xvfb started on it with -displayfd leaves it alone: it is
// removed once that server has ended.
int reserveDisplay()
{
    constexpr int First = 600, Count = 300;
    constexpr int NoProcess = 2147483647; // above any pid_max
    for (int i = 0; i < Count; ++i)
    {
        const int number = First + (getpid() + i) % Count;
        const int fd = open(lockFile(number).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd < 0)
            continue;
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", NoProcess); // as Xvfb writes its own
        const bool written = write(fd, pid, static_cast<std::size_t>(length)) == length;
        close(fd);
        const bool socket = access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0;
        if (written && !socket)
            return number;
        std::remove(lockFile(number).c_str());
    }
    throw std::runtime_error("no display number left to reserve");
}
} // namespace

Xvfb::Xvfb(const std::string& screen, const std::vector<std::string>& arguments, bool startLater)
    : command{"/usr/bin/Xvfb", "-screen", "0", screen, "-nolisten", "tcp"}
{
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (startLater)
    {
        reserved = reserveDisplay();
        name = ":" + std::to_string(reserved);
    }
    else
        start();
}

void Xvfb::start()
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
    std::string number;
    char c;
    while (read(displayPipe[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(displayPipe[0]);
    if (number.empty())
    {
        stop();
        throw std::runtime_error("Xvfb did not start");
    }
    name = ":" + number;
}

void Xvfb::stop()
{
    if (serverPid > 0)
    {
        ::kill(-serverPid, SIGTERM);
        reap(serverPid);
        serverPid = -1;
    }
    if (reserved >= 0)
        std::remove(lockFile(reserved).c_str());
    reserved = -1;
}

Xvfb::~Xvfb()
{
    stop();
}

} // namespace e2e
