#include "process_setup.h"

#ifdef _WIN32
#include "win/command_line.h"
#include "win/process.h"
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

void prepareProcess()
{
#ifdef _WIN32
    AttachConsoleForOutput();
    InitializeComForThread();
#endif
#ifdef __GLIBC__
    // Long lists are parsed on worker threads. Each such thread would get an arena of its own,
    // and every arena keeps the high-water mark of the parses it served even when trimmed: ten
    // openings of a 10 000-row page left 40 MB more resident. Two arenas, that every thread
    // shares.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void finishProcess()
{
#ifdef _WIN32
    UninitializeComForThread();
#endif
}

std::vector<std::string> programArguments(int argc, char **argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    return GetCommandLineArguments();
#else
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
}
