/* Preloaded into the game only in sanitizer test runs. The OpenGL driver is a plugin
 * that Mesa unloads at exit; once it is gone, LeakSanitizer cannot tell its still
 * reachable memory from a leak and reports it against an "unknown module". Keeping
 * plugins loaded lets the leak check see the driver's memory for what it is. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
