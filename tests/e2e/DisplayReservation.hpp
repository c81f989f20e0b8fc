#pragma once

#include <string>

namespace e2e
{

// A display number held for a server that starts later, so that no other test (of this run or
// another) takes it meanwhile. The hold is an abstract Unix socket named after the number,
// which the kernel lets one process bind at a time and takes away when that process ends,
// however it ends: a test program killed by ctest leaves nothing behind that blocks the number.
// A number is free when nobody holds it and no X server answers on it: what a killed server
// leaves behind is taken over by the next, as it is here, unless another user's server left it
// (/tmp's sticky bit keeps it from us).
class DisplayReservation
{
public:
    // Holds the first free number of `count` from `first`, starting at one of this program's
    // own, far above the numbers -displayfd hands out from 0; throws when none is free.
    explicit DisplayReservation(int first = 600, int count = 300);
    ~DisplayReservation();
    DisplayReservation(const DisplayReservation&) = delete;
    DisplayReservation& operator=(const DisplayReservation&) = delete;

    int number() const { return held; }

    // The abstract sockets' names are this and the number ("@" in front in /proc/net/unix).
    static constexpr const char* HoldPrefix = "fuelrun-e2e-display-";

private:
    bool tryToHold(int number);

    int socket = -1;
    int held = -1;
};

} // namespace e2e
