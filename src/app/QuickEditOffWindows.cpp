#include "app/QuickEditOff.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

QuickEditOff::QuickEditOff()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // No console, or input from a file or a pipe: nothing selects there.
    if (input == nullptr || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode))
        return;
    // QuickEdit is changed only together with the extended flags.
    if (!SetConsoleMode(input, (mode & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE)) | ENABLE_EXTENDED_FLAGS))
        return;
    console = input;
    previousMode = mode;
    changed = true;
}

QuickEditOff::~QuickEditOff()
{
    if (changed)
        SetConsoleMode(static_cast<HANDLE>(console), static_cast<DWORD>(previousMode) | ENABLE_EXTENDED_FLAGS);
}
