#pragma once

// The command-line program's arguments and output, as the system hands them over.

#include <QStringList>

namespace toko {

// The arguments after the program's name, each exactly as given: a file name names that very
// file (Linux: the bytes, see decodeFileName; Windows: the UTF-16 command line, whatever the
// code page).
QStringList commandLineArguments(int argc, char *argv[]);

// Standard output and error carry the program's UTF-8 bytes unchanged (Windows: no line-end
// translation; a console shows them as UTF-8).
void useExactOutput();

// The Qt platform that draws pages without a screen (QT_QPA_PLATFORM): Linux "offscreen";
// Windows "minimal" with the system's fonts, the one its static Qt has.
const char *headlessPlatform();

} // namespace toko
