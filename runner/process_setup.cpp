#include "process_setup.h"

#ifdef _WIN32
#include "win/command_line.h"
#include "win/process.h"
#endif

void prepareProcess()
{
#ifdef _WIN32
    AttachConsoleForOutput();
    InitializeComForThread();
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
