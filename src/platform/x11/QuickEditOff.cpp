#include "platform/QuickEditOff.hpp"

// Terminals on X11 desktops never hold up a program's writes while text is selected in them:
// there is no QuickEdit to turn off.
QuickEditOff::QuickEditOff() = default;

QuickEditOff::~QuickEditOff() = default;
