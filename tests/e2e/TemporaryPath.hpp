#pragma once

#include <string>

namespace e2e
{

// A new path for a temporary file of this test program's, in TMPDIR (by default /tmp).
std::string temporaryPath(const std::string& suffix);

} // namespace e2e
