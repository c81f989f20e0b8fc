#include "TemporaryFolder.hpp"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace e2e
{

namespace
{
// TMPDIR, where the test command gathers what its programs leave, unless its path holds a space
// or a colon; /tmp then. mkdtemp's letters are letters and digits.
std::string parentFolder()
{
    const char* chosen = std::getenv("TMPDIR");
    const std::string folder = chosen != nullptr ? chosen : "";
    const bool usable = folder.size() > 1 && folder.front() == '/' && folder.find_first_of(" :") == std::string::npos;
    return usable ? folder : "/tmp";
}
} // namespace

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = parentFolder() + "/fuelrun-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace e2e
