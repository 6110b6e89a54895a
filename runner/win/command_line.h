#pragma once

// The program's command line as UTF-8. Win32 only; plain types, no Qt.

#ifdef _WIN32

#include <string>
#include <vector>

// The UTF-8 form of a zero-terminated UTF-16 text, read up to 32767 code units. Empty for a null
// pointer and for any text the system cannot convert, such as one with an unpaired surrogate.
std::string Utf8FromUtf16(const wchar_t *utf16);

// The arguments after the program's name, split by the system's rules for quotes and
// backslashes, each as UTF-8. An argument that cannot be converted is empty at its place; a
// command line that cannot be split gives no arguments.
std::vector<std::string> SplitCommandLine(const wchar_t *commandLine);

// SplitCommandLine of this process's command line.
std::vector<std::string> GetCommandLineArguments();

#endif
