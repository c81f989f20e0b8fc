#pragma once

// Windows' console selects text on a click (QuickEdit, on by default), and while a selection
// is open every write to the console waits: the game, which writes a line every frame of a
// drive, would freeze until a key is pressed there. Turns QuickEdit off for as long as it
// lives, on the console the game writes to, and gives the console its mode back at the end,
// also when the console itself ends the game (Ctrl+C, Ctrl+Break, closing it, logging off).
// One at a time: a console has one mode. Nothing to do where consoles do not select on a click.
class QuickEditOff
{
public:
    QuickEditOff();
    ~QuickEditOff();
    QuickEditOff(const QuickEditOff&) = delete;
    QuickEditOff& operator=(const QuickEditOff&) = delete;
};
