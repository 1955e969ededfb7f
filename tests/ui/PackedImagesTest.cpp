// The window's pictures decoded when the program is built (toko_pack_images) against the same
// PNG files decoded now by Qt's reader: a stale or misread pack would change the window's look.

#include "ui/PackedImages.h"
#include "ui/PngImages.h"

#include <QColorSpace>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

TEST(PackedImages, EveryResourcePictureIsPackedAsQtReadsIt)
{
    int pictures = 0;
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(QLatin1String(":/qt-project.org/")))
            continue; // Qt's own pictures, not the window's
        SCOPED_TRACE(path.toStdString());
        ++pictures;
        ASSERT_NE(toko::findPackedImage(path), nullptr);
        QImageReader reader(path, "png");
        const QImage read = reader.read();
        ASSERT_FALSE(read.isNull());
        const QPixmap packed = toko::readPng(path);
        EXPECT_EQ(packed.devicePixelRatio(), read.devicePixelRatio());
        // The pixels and their format; the colour space the file names is not kept, and painting
        // does not use it.
        QImage expected = QPixmap::fromImage(read).toImage();
        expected.setColorSpace(QColorSpace());
        EXPECT_EQ(packed.toImage(), expected);
    }
    EXPECT_GE(pictures, 20); // the tool-bar, glyph and icon pictures and the logo are all there
}

TEST(PackedImages, OtherPathsAreNotPacked)
{
    EXPECT_EQ(toko::findPackedImage(u":/toolbar/missing.png"), nullptr);
    EXPECT_EQ(toko::findPackedImage(u"logo.png"), nullptr);
}

} // namespace
