// The photographs are read and converted with Qt, whose worker threads keep glib data that is
// freed only as they wind down, which may come after the leak check at exit. Allocations made
// inside glib are the system's own; every allocation of the engine and the tests is still checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n";
}
