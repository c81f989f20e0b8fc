#include "Spawn.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace e2e
{

namespace
{
// The build's test cache (Mesa's shaders, the window manager's), shared by every test of the
// build, so that only the first game start compiles Mesa's shaders.
const std::string CacheFolder = FUELRUN_TEST_CACHE;

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}
} // namespace

std::vector<std::string> childEnvironment(const std::map<std::string, std::string>& extra,
                                          const std::vector<std::string>& unset)
{
    std::map<std::string, std::string> all;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            all[text.substr(0, equals)] = text.substr(equals + 1);
    }
    all["XDG_CACHE_HOME"] = CacheFolder;
    for (const auto& [key, value] : extra)
        all[key] = value;
    for (const auto& key : unset)
        all.erase(key);
    std::vector<std::string> result;
    for (const auto& [key, value] : all)
        result.push_back(key + "=" + value);
    return result;
}

pid_t spawn(std::vector<std::string> argv, std::vector<std::string> environment, const std::string& directory,
            const std::function<void()>& prepare)
{
    auto argPointers = pointers(argv);
    auto envPointers = pointers(environment);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
    {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127); // the test program ended before the line above
        prepare();
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    setpgid(pid, pid); // also here, so that the group exists before the harness signals it
    return pid;
}

int decodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return -1000;
}

int reap(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        ;
    return decodeStatus(status);
}

} // namespace e2e
