/*
 * Starts a child program and collects its standard output and error as lines, one reader thread
 * for each stream. The readers append to the two line lists under the mutex and signal the
 * condition variable, on which the waiting methods sleep until a line matches or a stream has
 * ended. The exit status is kept apart from this: it is gathered by polling and stored without the
 * mutex, since the readers never touch it. Teardown has to kill, release the readers, join them
 * and only then close the last descriptor.
 */
#include "Process.hpp"

#include "Spawn.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace e2e
{

Process::Process(const Options& options)
{
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(letGo, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    childPid = spawn(options.argv, childEnvironment(options.environment, options.unsetEnvironment),
                     options.workingDirectory, [&] {
                         // The copies dup2 makes do not inherit O_CLOEXEC, so these two stay open
                         // across exec while the pipes' own descriptors close.
                         dup2(outPipe[1], STDOUT_FILENO);
                         dup2(errPipe[1], STDERR_FILENO);
                     });
    // While this process held a writing end, the readers would never see the end of the output.
    close(outPipe[1]);
    close(errPipe[1]);
    outReader = std::thread([this, fd = outPipe[0]] { readInto(fd, out); });
    errReader = std::thread([this, fd = errPipe[0]] { readInto(fd, err); });
}

Process::~Process()
{
    kill();
    // Nothing is ever written to this pipe: closing its writing end makes poll report a hang-up to
    // both readers at once. The reading end must stay open until they are joined, as they still
    // poll it.
    close(letGo[1]);
    if (outReader.joinable())
        outReader.join();
    if (errReader.joinable())
        errReader.join();
    close(letGo[0]);
}

void Process::readInto(int fd, Output& output)
{
    std::string partial;
    char buffer[65536];
    for (;;)
    {
        pollfd watched[] = {{fd, POLLIN, 0}, {letGo[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        // Looked at before the output, so a released reader stops even if more text is waiting.
        if (watched[1].revents != 0)
            break;
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        partial.append(buffer, static_cast<std::size_t>(count));
        // Cuts off the finished lines and keeps the rest for the next read: "ab\r\ncd" gives "ab"
        // and leaves "cd".
        std::size_t start = 0;
        std::vector<std::string> complete;
        for (std::size_t end; (end = partial.find('\n', start)) != std::string::npos; start = end + 1)
        {
            // A Windows program under Wine ends its lines with "\r\n".
            const bool carriageReturn = end > start && partial[end - 1] == '\r';
            complete.push_back(partial.substr(start, end - start - (carriageReturn ? 1 : 0)));
        }
        partial.erase(0, start);
        if (!complete.empty())
        {
            const std::lock_guard<std::mutex> lock(mutex);
            output.lines.insert(output.lines.end(), complete.begin(), complete.end());
            changed.notify_all();
        }
    }
    // Text after the last newline counts as a line, and is stored before the end is announced, so
    // whoever sees the end has every line read.
    const std::lock_guard<std::mutex> lock(mutex);
    if (!partial.empty())
        output.lines.push_back(partial);
    output.ended = true;
    changed.notify_all();
    close(fd);
}

std::optional<std::size_t> Process::waitForMatch(const std::function<bool(const std::string&)>& matches,
                                                 Duration timeout, std::size_t fromIndex)
{
    std::unique_lock<std::mutex> lock(mutex);
    std::optional<std::size_t> found;
    std::size_t next = fromIndex; // lines already looked at are not looked at again
    // The condition is tested before the first sleep, so a line already printed is found at once.
    // The matcher runs with the mutex held and must not call this object's line getters.
    changed.wait_for(lock, timeout, [&] {
        for (; next < out.lines.size(); ++next)
            if (matches(out.lines[next]))
                return (found = next).has_value();
        return out.ended; // nothing more can come
    });
    return found;
}

std::optional<std::size_t> Process::waitForLine(const std::string& line, Duration timeout, std::size_t fromIndex)
{
    return waitForMatch([&line](const std::string& text) { return text == line; }, timeout, fromIndex);
}

std::optional<std::size_t> Process::waitForLineContaining(const std::string& part, Duration timeout,
                                                          std::size_t fromIndex)
{
    return waitForMatch([&part](const std::string& text) { return text.find(part) != std::string::npos; },
                        timeout, fromIndex);
}

std::vector<std::string> Process::stdoutLines() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return out.lines;
}

std::vector<std::string> Process::stderrLines() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return err.lines;
}

std::size_t Process::stdoutLineCount() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return out.lines.size();
}

bool Process::reaped()
{
    // A child can be waited for only once, so its status is kept for later calls.
    if (!exitStatus)
    {
        int status = 0;
        if (waitpid(childPid, &status, WNOHANG) == childPid)
            exitStatus = decodeStatus(status);
    }
    return exitStatus.has_value();
}

std::optional<int> Process::waitForExit(Duration timeout)
{
    // One deadline covers both the exit and the closing of the outputs.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reaped())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
    // The last lines are in once both outputs have closed.
    std::unique_lock<std::mutex> lock(mutex);
    if (!changed.wait_until(lock, deadline, [this] { return out.ended && err.ended; }))
        return std::nullopt;
    return exitStatus;
}

bool Process::running()
{
    return !reaped();
}

void Process::kill()
{
    if (childPid <= 0)
        return;
    // Until it is reaped, the child keeps its process number from being reused, so the signal goes
    // out first.
    if (!exitStatus)
    {
        ::kill(-childPid, SIGKILL);
        exitStatus = reap(childPid);
        return;
    }
    // Something of the group outlives its first process and holds its output.
    const std::lock_guard<std::mutex> lock(mutex);
    if (!out.ended || !err.ended)
        ::kill(-childPid, SIGKILL);
}

} // namespace e2e
