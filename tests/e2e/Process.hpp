#pragma once

#include "Duration.hpp"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e
{

// A child process with its standard output and error read line by line in the background. It
// runs in a process group of its own, killed whole when the harness ends it, and is killed
// itself when the test program ends, however that ends.
class Process
{
public:
    struct Options
    {
        std::vector<std::string> argv;
        std::string workingDirectory = ".";
        std::map<std::string, std::string> environment; // added to (or replacing in) ours
        std::vector<std::string> unsetEnvironment;
    };

    explicit Process(const Options& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Waits until a line equal to `line` has been printed on standard output, counting
    // from `fromIndex`; returns its index, or nothing once the timeout has passed or the
    // process has closed its output.
    std::optional<std::size_t> waitForLine(const std::string& line, Duration timeout = 10s,
                                           std::size_t fromIndex = 0);
    // Same, for a line that contains `part`.
    std::optional<std::size_t> waitForLineContaining(const std::string& part, Duration timeout = 10s,
                                                     std::size_t fromIndex = 0);
    std::optional<std::size_t> waitForMatch(const std::function<bool(const std::string&)>& matches,
                                            Duration timeout, std::size_t fromIndex);
    std::vector<std::string> stdoutLines() const;
    std::vector<std::string> stderrLines() const;
    std::size_t stdoutLineCount() const;

    // Exit status, or -signal when it was killed, once the process has ended and its output has
    // been read to the end; nothing when either did not come in time (such as while something it
    // left behind keeps its output open).
    std::optional<int> waitForExit(Duration timeout = 10s);
    bool running();
    // Ends the process group: the process and whatever it started that holds its output.
    void kill();
    int pid() const { return childPid; }

private:
    struct Output
    {
        std::vector<std::string> lines;
        bool ended = false;
    };
    // Reads one of the child's outputs until it closes or the harness lets go of it.
    void readInto(int fd, Output& output);
    bool reaped();

    int childPid = -1;
    std::optional<int> exitStatus;
    mutable std::mutex mutex;
    std::condition_variable changed;
    Output out;
    Output err;
    int letGo[2] = {-1, -1}; // closing its writing end ends the readers, whatever they wait for
    std::thread outReader;
    std::thread errReader;
};

} // namespace e2e
