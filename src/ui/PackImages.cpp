// Build tool: decodes the PNG pictures of a resource file (.qrc) when the program is built and
// writes their pixels out as a C++ source file (see PackedImages.h), so that the window does
// not inflate and unfilter every icon and the logo each time it starts. The pixels are the ones
// Qt's own PNG reader gives, read the way the program read them: the same picture results.
//
//   toko_pack_images RESOURCES.qrc OUTPUT.cpp

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

struct Picture {
    QString resourcePath; // ":/..." as the program asks for it
    QImage image;
};

bool readResources(const QString &qrcPath, QList<Picture> &pictures)
{
    QFile qrc(qrcPath);
    if (!qrc.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(qrcPath));
        return false;
    }
    const QString dir = QFileInfo(qrcPath).absolutePath() + QLatin1Char('/');
    QXmlStreamReader xml(&qrc);
    QString prefix;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("qresource")) {
            prefix = xml.attributes().value(QLatin1String("prefix")).toString();
            if (!prefix.endsWith(QLatin1Char('/')))
                prefix += QLatin1Char('/');
            continue;
        }
        if (xml.name() != QLatin1String("file"))
            continue;
        const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
        const QString file = xml.readElementText();
        if (!file.endsWith(QLatin1String(".png")))
            continue;
        QImageReader reader(dir + file, "png");
        reader.setAutoDetectImageFormat(false); // as the program read them; the ratio from "@2x" too
        Picture picture{QLatin1Char(':') + prefix + (alias.isEmpty() ? file : alias), reader.read()};
        if (picture.image.isNull()) {
            std::fprintf(stderr, "cannot decode %s: %s\n", qPrintable(file), qPrintable(reader.errorString()));
            return false;
        }
        pictures.append(picture);
    }
    if (xml.hasError()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(qrcPath), qPrintable(xml.errorString()));
        return false;
    }
    return true;
}

QByteArray cppSource(const QList<Picture> &pictures)
{
    QByteArray out = "// Written by toko_pack_images when the program is built; not to be edited.\n"
                     "#include \"ui/PackedImages.h\"\n\nnamespace toko {\nnamespace {\n\n";
    static const char hex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QImage &image = pictures[i].image;
        out += "alignas(16) const char pixels" + QByteArray::number(i) + "[] = // " + pictures[i].resourcePath.toUtf8()
            + "\n";
        const auto *bytes = reinterpret_cast<const unsigned char *>(image.constBits());
        const qsizetype size = image.sizeInBytes();
        for (qsizetype at = 0; at < size; at += 32) {
            out += "    \"";
            for (qsizetype k = at; k < qMin(at + 32, size); ++k) {
                out += "\\x";
                out += hex[bytes[k] >> 4];
                out += hex[bytes[k] & 15];
            }
            out += "\"\n";
        }
        out += "    ;\n\n";
    }
    out += "const PackedImage images[] = {\n";
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QImage &image = pictures[i].image;
        out += "    {u\"" + pictures[i].resourcePath.toUtf8() + "\", " + QByteArray::number(image.width()) + ", "
            + QByteArray::number(image.height()) + ", " + QByteArray::number(image.bytesPerLine()) + ", "
            + QByteArray::number(static_cast<int>(image.format())) + ", " + QByteArray::number(image.devicePixelRatio())
            + ", reinterpret_cast<const unsigned char *>(pixels" + QByteArray::number(i) + ")},\n";
    }
    out += "};\n\n} // namespace\n\n"
           "const PackedImage *findPackedImage(QStringView resourcePath)\n{\n"
           "    for (const PackedImage &image : images) {\n"
           "        if (resourcePath == QStringView(image.resourcePath))\n"
           "            return &image;\n"
           "    }\n"
           "    return nullptr;\n}\n\n} // namespace toko\n";
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: toko_pack_images RESOURCES.qrc OUTPUT.cpp\n");
        return 2;
    }
    QList<Picture> pictures;
    if (!readResources(QString::fromLocal8Bit(argv[1]), pictures))
        return 1;
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(cppSource(pictures)) < 0 || !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
