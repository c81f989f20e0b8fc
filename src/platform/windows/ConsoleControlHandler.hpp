#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The console control handler that QuickEditOff registers while it lives: gives the console
// the mode it had before the game, then lets Windows go on to its default handler, which ends
// the process. Declared here so that the tests can call it as Windows does.
BOOL WINAPI giveConsoleModeBack(DWORD event);
