#include "platform/DisplayProbe.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace
{
// Each test runs in a program of its own under ctest, and SFML aborts the program when it
// cannot reach the X server. A server in its default configuration (xvfb-run's, a player's)
// resets when its last client leaves and refuses connections while it does: between two
// tests, or between two windows of one test. The tests hold the game's own display probe for
// their whole run, as the game holds it until its window is open: it waits out a refusal, and
// while it is connected the server does not reset.
class HeldDisplay : public testing::Environment
{
public:
    void SetUp() override
    {
        check = std::make_unique<DisplayProbe>();
        if (!check->failure().empty())
            std::cerr << "unit tests: no game window can open here: " << check->failure() << '\n';
    }

private:
    // Never let go before the program ends: SFML may still reach for the server on its way out.
    std::unique_ptr<DisplayProbe> check;
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(std::make_unique<HeldDisplay>().release()); // GoogleTest owns it
    return RUN_ALL_TESTS();
}
