#include "platform/CommandLine.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

namespace toko {
namespace {

UINT consoleCodePage = 0;

void restoreConsoleCodePage()
{
    SetConsoleOutputCP(consoleCodePage);
}

} // namespace

QStringList commandLineArguments(int, char *[])
{
    // argv holds the arguments in the ANSI code page, which cannot spell every file name; the
    // UTF-16 command line can.
    int count = 0;
    LPWSTR *words = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList args;
    for (int i = 1; words && i < count; ++i)
        args << QString::fromWCharArray(words[i]);
    LocalFree(words);
    return args;
}

void useExactOutput()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The console's own code page is the user's; it is given back when the program ends.
    consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreConsoleCodePage);
}

const char *headlessPlatform()
{
    return "minimal:enable_fonts";
}

} // namespace toko
