#pragma once

#include <string>

namespace e2e
{

// A folder of this test program's own under TMPDIR or /tmp, whose path holds no space nor colon (a list
// such as LD_PRELOAD can name what it holds), removed with everything in it at the end.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return folder; }
    // The path of `name` in the folder.
    std::string operator/(const std::string& name) const { return folder + "/" + name; }

private:
    std::string folder;
};

} // namespace e2e
