/*
 * Decodes arguments through decodeFileName, so names that are not valid UTF-8 survive.
 */
#include "platform/CommandLine.h"

#include "project/FileAccess.h"

namespace toko {

QStringList commandLineArguments(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << decodeFileName(QByteArray(argv[i]));
    return args;
}

// Empty because stdout does no newline translation here.
void useExactOutput()
{
}

const char *headlessPlatform()
{
    return "offscreen";
}

} // namespace toko
