#include "Xvfb.hpp"

#include "Spawn.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
} // namespace

Xvfb::Xvfb(const std::string& screen, const std::vector<std::string>& arguments, bool startLater)
    : command{"/usr/bin/Xvfb", "-screen", "0", screen, "-nolisten", "tcp"}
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
