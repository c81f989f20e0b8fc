#pragma once

// Windows looks for a library asked for by its bare name in the program's own folder first, and
// a download is unzipped where anything else may lie: a DLL there under the name of one of
// Windows' own would be loaded and run inside the game. Limits every library the process loads
// from now on, SFML's included, to the system folder. Call it first thing, before anything
// loads a library. Nothing to do on X11, where libraries come from the system's own folders.
void loadLibrariesFromSystemFolderOnly();
