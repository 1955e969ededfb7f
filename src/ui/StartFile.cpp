#include "ui/StartFile.h"

#include <QCommandLineParser>
#include <QUrl>

namespace toko {

QString projectFileArgument(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Файл конфигурации (*.cnfg)"));
    // Unknown options (Qt's own, a desktop's extras) are no reason to refuse the file.
    parser.parse(arguments);
    const QString file = parser.positionalArguments().value(0);
    if (file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(file);
        // A file on another machine is no file of ours to open.
        const bool here = url.host().isEmpty() || url.host() == QLatin1String("localhost");
        return url.isLocalFile() && here ? url.toLocalFile() : QString();
    }
    return file;
}

} // namespace toko
