#pragma once

#include "DisplayReservation.hpp"
#include "Duration.hpp"

#include <memory>
#include <string>
#include <vector>

namespace e2e
{

// A private X server for one test, in its default configuration: like a kiosk or xinit
// session it resets whenever its last client leaves, so the game's start must not depend on
// being the only client. It admits only clients with the test program's cookie, which the
// program and every process it starts carry (XAUTHORITY names its file from the first server on).
class Xvfb
{
public:
    // `screen` is Xvfb's "WxHxD"; 800 x 800 holds the whole 405 x 720 window. `arguments` go
    // to Xvfb as they are, e.g. "-extension GLX".
    // With `startLater`, it only names a display that has no server yet, for start(); no
    // other test gets that name meanwhile.
    explicit Xvfb(const std::string& screen = "800x800x24", const std::vector<std::string>& arguments = {},
                  bool startLater = false);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return name; }
    // Starts the server of a display named with `startLater`; throws when it has not said it
    // is ready within `timeout` (and ends it).
    void start(Duration timeout = 30s);
    // Ends the server now: its clients lose their connections, as when it crashes.
    void stop();

private:
    std::vector<std::string> command;
    int serverPid = -1;
    std::string name;
    std::unique_ptr<DisplayReservation> reservation; // held for start(), until the server has ended
};

} // namespace e2e
