#pragma once

// Windows' console selects text on a click (QuickEdit, on by default), and while a selection
// is open every write to the console waits: the game, which writes a line every frame of a
// drive, would freeze until a key is pressed there. Turns QuickEdit off for as long as it
// lives, on the console the game writes to, and gives the console its mode back at the end.
// Nothing to do where consoles do not select on a click.
class QuickEditOff
{
public:
    QuickEditOff();
    ~QuickEditOff();
    QuickEditOff(const QuickEditOff&) = delete;
    QuickEditOff& operator=(const QuickEditOff&) = delete;

private:
    void* console = nullptr;          // the console's input, whose mode holds QuickEdit
    unsigned long previousMode = 0;
    bool changed = false;
};
