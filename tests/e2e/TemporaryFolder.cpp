#include "TemporaryFolder.hpp"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace e2e
{

TemporaryFolder::TemporaryFolder()
{
    // Not TMPDIR, which may be anywhere; mkdtemp's letters are letters and digits.
    std::string pattern = "/tmp/fuelrun-e2e-XXXXXX";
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
