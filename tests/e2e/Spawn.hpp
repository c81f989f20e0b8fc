#pragma once

// Starting and reaping the harness's child processes, for Process and Xvfb.

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e
{

// Our environment with `extra` added (or replacing) and `unset` taken out; the build's test cache
// for every child.
std::vector<std::string> childEnvironment(const std::map<std::string, std::string>& extra,
                                          const std::vector<std::string>& unset);

// Starts a child in a process group of its own, which the harness kills as a whole: a
// wrapper's own children go with it. The child itself is killed when the test program ends,
// however it ends (a ctest timeout's SIGKILL runs no destructor); tests start their processes
// from the test's own thread, whose end is what the kernel watches. `prepare` runs in the
// child before exec, where only async-signal-safe calls may be made.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> environment, const std::string& directory,
            const std::function<void()>& prepare);

// Waits for a child's end: its exit status, or -signal when it was killed.
int reap(pid_t pid);
// The same for a status waitpid gave.
int decodeStatus(int status);

} // namespace e2e
