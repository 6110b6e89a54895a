#pragma once

#include <string>
#include <vector>

// Prepares the process before any window or thread exists: on Windows the console and COM; with
// the GNU C library, the allocator's arenas kept to two.
void prepareProcess();

// Undoes prepareProcess after the event loop has ended.
void finishProcess();

// The command-line arguments after the program's name, as UTF-8. On Windows they are read from
// the process's UTF-16 command line (argv there is in the ANSI code page); elsewhere from argv.
std::vector<std::string> programArguments(int argc, char **argv);
