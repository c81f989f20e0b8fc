/*
 * Narrows the process-wide default DLL search to System32.
 */
#include "platform/LibrarySearch.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void loadLibrariesFromSystemFolderOnly()
{
    // DLLs already loaded are unaffected.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
