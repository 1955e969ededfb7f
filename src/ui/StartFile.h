#pragma once

#include <QString>
#include <QStringList>

namespace toko {

// The project file the program was started with ("tokobalans FILE.cnfg", as a file manager
// runs it for a double-clicked project), or an empty text. Options are ignored; a file: address
// becomes its local path.
QString projectFileArgument(const QStringList &arguments);

} // namespace toko
