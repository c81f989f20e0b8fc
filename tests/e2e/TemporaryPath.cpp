/*
 * Builds temporary file names from the process id and a running count, without creating anything
 * on disk.
 */
#include "TemporaryPath.hpp"

#include <unistd.h>

#include <filesystem>

namespace e2e
{

std::string temporaryPath(const std::string& suffix)
{
    static int counter = 0;
    const std::string name = "fuelrun-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + suffix;
    return (std::filesystem::temp_directory_path() / name).string();
}

} // namespace e2e
