/* A library that anyone may drop beside the unzipped game under the name of one of Windows' own:
   it says on standard error that it was loaded, and has none of the real one's functions. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
    {
        static const char line[] = FUELRUN_PLANTED_LINE "\n";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, sizeof line - 1, &written, NULL);
    }
    return TRUE;
}
