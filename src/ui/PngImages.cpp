#include "ui/PngImages.h"

#include "ui/PackedImages.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

namespace toko {

QPixmap readPng(const QString &path)
{
    // The resources' pictures were decoded when the program was built.
    if (const PackedImage *packed = findPackedImage(path)) {
        const QImage image(packed->pixels, packed->width, packed->height, packed->bytesPerLine,
            static_cast<QImage::Format>(packed->format));
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(packed->devicePixelRatio);
        return pixmap;
    }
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
        if (findPackedImage(doubled) || QFile::exists(doubled))
            icon.addPixmap(readPng(doubled)); // read with ratio 2, from its name
    }
    return icon;
}

} // namespace toko
