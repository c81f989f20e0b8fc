#include "platform/QuickEditOff.hpp"

// A terminal's selection never holds up the programs writing to it.
QuickEditOff::QuickEditOff() = default;

QuickEditOff::~QuickEditOff() = default;
