/* A library that anyone may drop beside the unzipped game under the name of one of Windows' own:
   it says on standard error that it was loaded, under which file name, and has none of the real
   one's functions. */
#include <windows.h>

#include <string.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
    {
        char path[MAX_PATH] = "";
        GetModuleFileNameA(instance, path, sizeof path);
        const char* name = strrchr(path, '\\');
        name = name == NULL ? path : name + 1;
        char line[MAX_PATH + 128];
        const int length = wsprintfA(line, "%s: %s\n", FUELRUN_PLANTED_LINE, name);
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, (DWORD)length, &written, NULL);
    }
    return TRUE;
}
