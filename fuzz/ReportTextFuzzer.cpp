// The report writer fed texts of arbitrary UTF-16 code units: every saved workbook consists of
// parts that a strict XML parser (expat) accepts, and its shared strings, with the format's
// "_xHHHH_" escapes decoded, give back each text as typed, except for what no XML document can
// hold (NUL, U+FFFE, U+FFFF, a lone surrogate), which reads as U+FFFD. A text is refused only
// when it is longer than a cell may be.
//
// Input: little-endian UTF-16 code units; the unit 0xFDD0 separates the texts of up to four cells.

#include "report/XlsxSheet.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <expat.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace toko;

namespace {

constexpr char16_t CellSeparator = 0xFDD0;
constexpr int MaxCellLength = 32767; // characters, as the writer counts them

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::uint32_t little(const QByteArray &data, qsizetype at, int bytes)
{
    require(at >= 0 && at + bytes <= data.size());
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

// The parts of a zip archive by name, read through its central directory.
std::map<std::string, QByteArray> unzip(const QByteArray &zip)
{
    const qsizetype end = zip.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    require(end >= 0);
    const std::uint32_t count = little(zip, end + 10, 2);
    qsizetype entry = little(zip, end + 16, 4);
    std::map<std::string, QByteArray> parts;
    for (std::uint32_t i = 0; i < count; ++i) {
        require(little(zip, entry, 4) == 0x02014b50);
        const std::uint32_t method = little(zip, entry + 10, 2);
        const std::uint32_t packed = little(zip, entry + 20, 4);
        const std::uint32_t size = little(zip, entry + 24, 4);
        const std::uint32_t nameLength = little(zip, entry + 28, 2);
        const std::uint32_t extra = little(zip, entry + 30, 2);
        const std::uint32_t comment = little(zip, entry + 32, 2);
        const qsizetype local = little(zip, entry + 42, 4);
        const std::string name = zip.mid(entry + 46, nameLength).toStdString();
        require(little(zip, local, 4) == 0x04034b50);
        const qsizetype data = local + 30 + little(zip, local + 26, 2) + little(zip, local + 28, 2);
        require(data + packed <= zip.size());
        QByteArray content(static_cast<qsizetype>(size), Qt::Uninitialized);
        if (method == 0) {
            require(packed == size);
            std::memcpy(content.data(), zip.constData() + data, size);
        } else {
            require(method == 8);
            z_stream stream{};
            require(inflateInit2(&stream, -MAX_WBITS) == Z_OK);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            stream.avail_in = packed;
            stream.next_out = reinterpret_cast<Bytef *>(content.data());
            stream.avail_out = size;
            const int status = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            require(status == Z_STREAM_END && stream.total_out == size);
        }
        parts[name] = content;
        entry += 46 + nameLength + extra + comment;
    }
    return parts;
}

struct SharedStrings {
    QList<QString> texts;
    QByteArray current; // UTF-8 as expat delivers it, decoded when the string ends
    bool inItem = false;
    bool inText = false;
};

void XMLCALL startElement(void *data, const XML_Char *name, const XML_Char **)
{
    auto *strings = static_cast<SharedStrings *>(data);
    if (std::strcmp(name, "si") == 0) {
        strings->inItem = true;
        strings->current.clear();
    } else if (std::strcmp(name, "t") == 0) {
        strings->inText = strings->inItem;
    }
}

void XMLCALL endElement(void *data, const XML_Char *name)
{
    auto *strings = static_cast<SharedStrings *>(data);
    if (std::strcmp(name, "si") == 0) {
        // Not QString::fromUtf8, which drops a leading U+FEFF that the text really holds.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        strings->texts << QString(utf8(strings->current));
        strings->inItem = false;
    } else if (std::strcmp(name, "t") == 0) {
        strings->inText = false;
    }
}

void XMLCALL characters(void *data, const XML_Char *text, int length)
{
    auto *strings = static_cast<SharedStrings *>(data);
    if (strings->inText)
        strings->current.append(text, length);
}

// Parses strictly; the shared strings are collected when asked for.
bool wellFormed(const QByteArray &xml, SharedStrings *strings)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (strings) {
        XML_SetUserData(parser, strings);
        XML_SetElementHandler(parser, startElement, endElement);
        XML_SetCharacterDataHandler(parser, characters);
    }
    const bool ok = XML_Parse(parser, xml.constData(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// "_xHHHH_" read as the code unit it stands for, as spreadsheet programs read it.
QString decodeEscapes(const QString &stored)
{
    QString text;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        int unit = -1;
        if (i + 7 <= stored.size() && stored[i] == u'_' && stored[i + 1] == u'x' && stored[i + 6] == u'_') {
            unit = 0;
            for (qsizetype d = i + 2; d < i + 6 && unit >= 0; ++d)
                unit = hexValue(stored[d]) < 0 ? -1 : unit * 16 + hexValue(stored[d]);
        }
        if (unit >= 0) {
            text += QChar(static_cast<char16_t>(unit));
            i += 6;
        } else {
            text += stored[i];
        }
    }
    return text;
}

// What the text should read back as: each unit XML cannot hold becomes U+FFFD.
QString expected(const QString &typed)
{
    QString text;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate()) {
            text += c;
            text += typed[++i];
        } else if (c.isSurrogate() || c.unicode() == 0 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            text += QChar::ReplacementCharacter;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    require(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("report.xlsx"));

    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const QList<QString> texts = units.split(QChar(CellSeparator)).mid(0, 4);

    XlsxSheet sheet;
    sheet.setSheetName(QStringLiteral("Список выбраных приборов"));
    bool fits = true;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        sheet.setText(static_cast<int>(i) + 1, 1, texts[i]);
        fits = fits && QString::fromUtf8(XlsxSheet::cellText(texts[i])).toUcs4().size() <= MaxCellLength;
    }
    QFile::remove(path);
    const bool saved = sheet.save(path);
    require(saved == fits);
    if (!saved)
        return 0;

    QFile file(path);
    require(file.open(QIODevice::ReadOnly));
    const std::map<std::string, QByteArray> parts = unzip(file.readAll());
    SharedStrings strings;
    for (const auto &[name, content] : parts) {
        if (name.ends_with(".xml") || name.ends_with(".rels"))
            require(wellFormed(content, name == "xl/sharedStrings.xml" ? &strings : nullptr));
    }
    // Each distinct non-empty text is one shared string, in the order first written.
    QList<QString> wanted;
    for (const QString &text : texts) {
        if (!text.isEmpty() && !wanted.contains(expected(text)))
            wanted << expected(text);
    }
    QList<QString> decoded;
    for (const QString &stored : strings.texts)
        decoded << decodeEscapes(stored);
    require(decoded == wanted);
    return 0;
}
