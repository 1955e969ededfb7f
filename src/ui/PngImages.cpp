#include "ui/PngImages.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

namespace toko {

QPixmap readPng(const QString &path)
{
    QImageReader reader(path, "png");
    // Without this, naming the format still asks each plugin whether it reads "png".
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon pngIcon(const QString &path)
{
    QIcon icon(readPng(path));
    if (qGuiApp->devicePixelRatio() > 1.0) {
        QString doubled = path;
        doubled.insert(doubled.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        if (QFile::exists(doubled))
            icon.addPixmap(readPng(doubled)); // read with ratio 2, from its name
    }
    return icon;
}

} // namespace toko
