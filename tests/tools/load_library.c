/* Loads the library named on its command line by its bare name, as SFML loads the optional ones
   it uses, and exits with 0 when that worked. Beside a planted library of that name it shows
   that Windows (or Wine told to prefer native copies) finds the planted one there. */
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    return LoadLibraryA(argv[1]) != NULL ? 0 : 1;
}
