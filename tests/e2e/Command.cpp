/*
 * Starts a child process, waits for it up to the timeout and gathers its output, rejoining the
 * captured lines with a newline after each.
 */
#include "Command.hpp"

#include "Process.hpp"

namespace e2e
{

CommandResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                  Duration timeout)
{
    Process::Options options;
    options.argv = argv;
    options.environment = environment;
    Process process(options);
    CommandResult result;
    // -1000 marks a command that gave no exit status in time.
    result.status = process.waitForExit(timeout).value_or(-1000);
    for (const auto& line : process.stdoutLines())
        result.output += line + "\n";
    for (const auto& line : process.stderrLines())
        result.errors += line + "\n";
    return result;
}

} // namespace e2e
