/*
 * Reads this process's UTF-16 command line, splits it by the system's rules and converts each
 * argument after the program name to UTF-8.
 */
#ifdef _WIN32

#include "win/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace {
// The longest command line the system accepts.
constexpr std::size_t kMaxUtf16Length = 0x7FFF;
} // namespace

std::string Utf8FromUtf16(const wchar_t *utf16)
{
    std::string utf8;
    if (!utf16)
        return utf8;
    // With an explicit length the terminating zero stays out of the result, and a longer text is
    // cut at 32767 units.
    const int length = static_cast<int>(wcsnlen(utf16, kMaxUtf16Length));
    // WC_ERR_INVALID_CHARS fails on an unpaired surrogate instead of writing U+FFFD.
    const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, length, nullptr, 0,
                                           nullptr, nullptr);
    // The first call only measures; zero comes both from an empty text and from a failed
    // conversion, and either way the empty string is returned.
    if (needed <= 0 || static_cast<std::size_t>(needed) > utf8.max_size())
        return utf8;
    utf8.resize(static_cast<std::size_t>(needed));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, length, utf8.data(), needed,
                            nullptr, nullptr) == 0) {
        return {};
    }
    return utf8;
}

std::vector<std::string> SplitCommandLine(const wchar_t *commandLine)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(commandLine, &count);
    if (!argv)
        return arguments;
    // The first one is the program's name.
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8FromUtf16(argv[i]));
    // CommandLineToArgvW returns one block that is freed with LocalFree once every argument has
    // been copied.
    LocalFree(argv);
    return arguments;
}

std::vector<std::string> GetCommandLineArguments()
{
    return SplitCommandLine(GetCommandLineW());
}

#endif
