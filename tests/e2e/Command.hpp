#pragma once

#include "Duration.hpp"

#include <map>
#include <string>
#include <vector>

namespace e2e
{

// What a command run to completion gave.
struct CommandResult
{
    int status = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs a command to completion; returns its exit status and standard output.
CommandResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
                  Duration timeout = 30s);

} // namespace e2e
