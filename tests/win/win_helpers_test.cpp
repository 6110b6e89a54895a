// Checks of the program's Win32 helpers, built as a Windows console program and run under wine
// (tests/win/run_wine_tests.sh) or on Windows itself. Prints one line per failure and a closing
// "N passed, N failed" line; the exit code is 0 only when nothing failed.

#include "platform/win/theme_mode_win.h"
#include "win/command_line.h"
#include "win/window_frame.h"
#include "window_geometry.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
int g_passed = 0;
int g_failed = 0;

std::string printable(const std::string &bytes)
{
    std::string out;
    char buffer[8];
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof(buffer), "\\x%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string printable(const std::vector<std::string> &list)
{
    std::string out = "{";
    for (std::size_t i = 0; i < list.size(); ++i)
        out += (i ? ", \"" : "\"") + printable(list[i]) + "\"";
    return out + "}";
}

std::string printable(const WindowRect &r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) +
           " x " + std::to_string(r.height);
}

std::string printable(int v)
{
    return std::to_string(v);
}

std::string printable(std::size_t v)
{
    return std::to_string(v);
}

void fail(const std::string &what)
{
    ++g_failed;
    std::printf("FAIL %s\n", what.c_str());
}

template <typename T> void expectEqual(const std::string &what, const T &actual, const T &expected)
{
    if (actual == expected)
        ++g_passed;
    else
        fail(what + ": got " + printable(actual) + ", expected " + printable(expected));
}

// Arabic "marhaban" and French "cafe" with an accent, as UTF-16 and as UTF-8.
const wchar_t kArabicUtf16[] = {0x0645, 0x0631, 0x062D, 0x0628, 0x0627, 0};
const std::string kArabicUtf8 = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
const wchar_t kCafeUtf16[] = {L'c', L'a', L'f', 0x00E9, 0};
const std::string kCafeUtf8 = "caf\xC3\xA9";

void utf8FromUtf16()
{
    expectEqual("null", Utf8FromUtf16(nullptr), std::string());
    expectEqual("empty", Utf8FromUtf16(L""), std::string());
    expectEqual("ascii", Utf8FromUtf16(L"abc"), std::string("abc"));
    expectEqual("arabic", Utf8FromUtf16(kArabicUtf16), kArabicUtf8);
    expectEqual("accented", Utf8FromUtf16(kCafeUtf16), kCafeUtf8);
    const wchar_t pair[] = {0xD83D, 0xDE00, 0};
    expectEqual("surrogate pair", Utf8FromUtf16(pair), std::string("\xF0\x9F\x98\x80"));
    const wchar_t lonelyHigh[] = {L'a', 0xD800, L'b', 0};
    expectEqual("unpaired high surrogate", Utf8FromUtf16(lonelyHigh), std::string());
    const wchar_t lonelyLow[] = {0xDC00, L'b', 0};
    expectEqual("unpaired low surrogate", Utf8FromUtf16(lonelyLow), std::string());

    const std::wstring longText(40000, L'x');
    expectEqual("read up to 32767 code units", Utf8FromUtf16(longText.c_str()).size(),
                std::size_t(32767));
    // The limit falls between the two halves of a pair: what is left does not convert.
    std::wstring cutPair(32766, L'x');
    cutPair += pair;
    expectEqual("limit splits a pair", Utf8FromUtf16(cutPair.c_str()), std::string());
}

void splitCommandLine()
{
    using List = std::vector<std::string>;
    expectEqual("program name only", SplitCommandLine(L"quelmar_stay.exe"), List{});
    expectEqual("two arguments in order", SplitCommandLine(L"quelmar_stay.exe a b"),
                List{"a", "b"});
    expectEqual("quoted program path and argument",
                SplitCommandLine(L"\"C:\\Program Files\\Q\\quelmar_stay.exe\" \"two words\" x"),
                List{"two words", "x"});
    expectEqual("empty quoted argument", SplitCommandLine(L"q \"\" z"), List{"", "z"});
    // Two backslashes before a quote give one backslash, and the quote opens a quoted part.
    expectEqual("backslashes before a quote", SplitCommandLine(L"q a\\\\\"b c\""), List{"a\\b c"});
    // An odd backslash makes the quote literal.
    expectEqual("escaped quote", SplitCommandLine(L"q \\\"x"), List{"\"x"});
    expectEqual("backslashes elsewhere stay", SplitCommandLine(L"q C:\\dir\\"), List{"C:\\dir\\"});

    std::wstring line = L"q a ";
    line += wchar_t(0xD800);
    line += L" b ";
    line += kArabicUtf16;
    line += L" ";
    line += kCafeUtf16;
    expectEqual("unpaired surrogate keeps the positions", SplitCommandLine(line.c_str()),
                List{"a", "", "b", kArabicUtf8, kCafeUtf8});
}

// The arguments this program expects when it starts itself with --child.
std::vector<std::string> childArguments()
{
    return {"--child", "a", "two words", kArabicUtf8};
}

// Starts this program with arguments and answers its exit code; -1 when it does not start.
// Wine can refuse a start while its prefix is still busy: a start is tried a few times, and each
// refusal says why.
int runChild()
{
    wchar_t self[MAX_PATH];
    if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) {
        std::printf("no module file name: error %lu\n", GetLastError());
        return -1;
    }
    std::wstring line = L"\"";
    line += self;
    line += L"\" --child a \"two words\" ";
    line += kArabicUtf16;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        std::wstring writable = line; // CreateProcessW may write into the line
        if (!CreateProcessW(self, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process)) {
            std::printf("the child did not start (attempt %d): error %lu\n", attempt,
                        GetLastError());
            Sleep(1000);
            continue;
        }
        WaitForSingleObject(process.hProcess, 60000);
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return static_cast<int>(code);
    }
    return -1;
}

void processArguments()
{
    expectEqual("the process's own command line, Arabic as UTF-8", runChild(), 0);
}

void dpiGeometry()
{
    expectEqual("96 DPI", scaleToDpi(kMainWindowRect, 96), WindowRect{10, 10, 1366, 820});
    expectEqual("120 DPI", scaleToDpi(kMainWindowRect, 120), WindowRect{12, 12, 1707, 1025});
    expectEqual("144 DPI", scaleToDpi(kMainWindowRect, 144), WindowRect{15, 15, 2049, 1230});
    expectEqual("168 DPI", scaleToDpi(kMainWindowRect, 168), WindowRect{17, 17, 2390, 1435});
    expectEqual("negative origin toward zero", scaleToDpi(WindowRect{-10, -3, 1, 1}, 120),
                WindowRect{-12, -3, 1, 1});
}

const wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

// Saves the user's setting and puts it back, so that a run on Windows itself changes nothing.
class SavedThemeSetting
{
public:
    explicit SavedThemeSetting(HKEY key) : m_key(key)
    {
        DWORD size = sizeof(m_data);
        m_present = RegQueryValueExW(m_key, kLightThemeValue, nullptr, &m_type, m_data, &size) ==
                    ERROR_SUCCESS;
        m_size = size;
    }
    ~SavedThemeSetting()
    {
        if (m_present)
            RegSetValueExW(m_key, kLightThemeValue, 0, m_type, m_data, m_size);
        else
            RegDeleteValueW(m_key, kLightThemeValue);
    }

private:
    HKEY m_key;
    bool m_present = false;
    DWORD m_type = 0;
    BYTE m_data[64]{};
    DWORD m_size = 0;
};

void themeSetting()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalizeKey, 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        fail("cannot open the theme key");
        return;
    }
    {
        const SavedThemeSetting saved(key);
        const auto setDword = [&](DWORD value) {
            RegSetValueExW(key, kLightThemeValue, 0, REG_DWORD,
                           reinterpret_cast<const BYTE *>(&value), sizeof(value));
        };
        setDword(0);
        expectEqual("dark apps", windowsAppsUseLightTheme(), 0);
        setDword(1);
        expectEqual("light apps", windowsAppsUseLightTheme(), 1);
        setDword(7);
        expectEqual("any other number is light", windowsAppsUseLightTheme(), 1);
        const wchar_t text[] = L"0";
        RegSetValueExW(key, kLightThemeValue, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                       sizeof(text));
        expectEqual("a text value is not read", windowsAppsUseLightTheme(), -1);
        RegDeleteValueW(key, kLightThemeValue);
        expectEqual("missing value", windowsAppsUseLightTheme(), -1);
    }
    RegCloseKey(key);
}
} // namespace

int main()
{
    const std::vector<std::string> arguments = GetCommandLineArguments();
    if (!arguments.empty() && arguments.front() == "--child")
        return arguments == childArguments() ? 0 : 1;

    std::printf("win helpers: started\n");
    std::fflush(stdout);
    utf8FromUtf16();
    splitCommandLine();
    processArguments();
    dpiGeometry();
    themeSetting();
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
