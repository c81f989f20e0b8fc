#include "DisplayReservation.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace e2e
{

namespace
{
sockaddr_un socketAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
    return address;
}

// An X server answers on the number. A killed one leaves its socket's file (and, started
// without -displayfd, its lock file) behind, which the next server takes over; nobody answers
// there. The file is the same in every namespace that shares /tmp.
bool serverOn(int number)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    const sockaddr_un address = socketAddress("/tmp/.X11-unix/X" + std::to_string(number));
    const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

// A killed server of another user's left its files: /tmp's sticky bit keeps ours from taking
// them over, and a server started on the number would fail.
bool leftByAnotherUser(int number)
{
    const std::string n = std::to_string(number);
    for (const std::string& path : {"/tmp/.X11-unix/X" + n, "/tmp/.X" + n + "-lock"})
    {
        struct stat info{};
        if (lstat(path.c_str(), &info) == 0 && info.st_uid != geteuid())
            return true;
    }
    return false;
}
} // namespace

DisplayReservation::DisplayReservation(int first, int count)
{
    for (int i = 0; i < count; ++i)
        if (tryToHold(first + (getpid() + i) % count))
            return;
    throw std::runtime_error("no display number left to reserve");
}

bool DisplayReservation::tryToHold(int number)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    // An abstract name starts with a zero byte and has no file.
    const std::string name = std::string(1, '\0') + HoldPrefix + std::to_string(number);
    const sockaddr_un address = socketAddress(name);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || serverOn(number) ||
        leftByAnotherUser(number))
    {
        close(fd);
        return false;
    }
    socket = fd;
    held = number;
    return true;
}

DisplayReservation::~DisplayReservation()
{
    close(socket);
}

} // namespace e2e
