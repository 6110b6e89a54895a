#ifdef _WIN32

#include "win/process.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void AttachConsoleForOutput()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        CreateAndAttachConsole();
}

void CreateAndAttachConsole()
{
    if (!AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2); // errors then go where the output goes
    std::ios::sync_with_stdio();
    // Qt writes its log lines to the C runtime's standard error and looks for a console only when
    // it logs the first line, which comes later: there is nothing of Qt's to re-synchronise.
}

void InitializeComForThread()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void UninitializeComForThread()
{
    CoUninitialize();
}

#endif
