/*
 * Builds a complete PDF in memory from page contents already drawn in device pixels, with the
 * fonts cut down to the glyphs those pages use. pdfFile drives the work: it reserves object
 * numbers, writes the pages, then cuts each font with subsetOf and writes its widths, metrics and
 * character map. The font's used flags are shared state: subsetOf extends them, and the tag, width
 * array and map read them afterwards, so it has to run first. Glyphs keep their original numbers
 * throughout, so the codes in the page contents need no translation. Objects notes where each body
 * starts, and its finish turns those offsets into the cross-reference table.
 */
#include "note/PdfFile.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace toko {

// to_chars ignores the locale and writes no terminator, so the length comes from the returned end.
// The longest 64-bit value takes 20 characters, which fits the buffer.
void appendPdfNumber(QByteArray &out, long long value)
{
    std::array<char, 24> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    out.append(buffer.data(), end - buffer.data());
}

void appendPdfNumber(QByteArray &out, double value)
{
    // Three decimals are kept. 12.0004 rounds to 12 and goes out as an integer, while 0.06 is
    // formatted as 0.060 and trimmed to 0.06. A fractional value has a nonzero digit after the
    // point, which stops the trimming there.
    const double rounded = std::round(value * 1000.0) / 1000.0;
    if (rounded == std::trunc(rounded) && std::abs(rounded) < 1e15) {
        appendPdfNumber(out, static_cast<long long>(rounded));
        return;
    }
    std::array<char, 48> buffer{};
    char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed, 3).ptr;
    while (end[-1] == '0')
        --end;
    out.append(buffer.data(), end - buffer.data());
}

namespace {

// A read past the end gives 0, so an absent or short font table reads as zeros and the callers
// need no length checks of their own.
quint16 be16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}
qint16 signed16(const QByteArray &data, qsizetype at)
{
    return static_cast<qint16>(be16(data, at));
}
quint32 be32(const QByteArray &data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}
// Unlike the readers this does not check the range: the two bytes must already exist, so callers
// resize the array first.
void put16(QByteArray &data, qsizetype at, quint16 value)
{
    qToBigEndian(value, data.data() + at);
}
void put32(QByteArray &data, qsizetype at, quint32 value)
{
    qToBigEndian(value, data.data() + at);
}
void append16(QByteArray &data, quint16 value)
{
    const qsizetype at = data.size();
    data.resize(at + 2);
    put16(data, at, value);
}
void append32(QByteArray &data, quint32 value)
{
    const qsizetype at = data.size();
    data.resize(at + 4);
    put32(data, at, value);
}

// Sums the table as big-endian 32-bit words, wrapping on overflow. A short last word is filled
// with zero bytes: 00 01 02 counts as 0x00010200.
quint32 tableChecksum(const QByteArray &data)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        quint32 word = 0;
        for (qsizetype i = 0; i < 4; ++i)
            word = (word << 8) | (at + i < data.size() ? static_cast<quint8>(data[at + i]) : 0u);
        sum += word;
    }
    return sum;
}

// Writes the low 16 bits only, so 0x41 becomes 0041; higher bits are dropped.
void appendHex4(QByteArray &out, quint32 value)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const char text[4]
        = {Digits[(value >> 12) & 0xF], Digits[(value >> 8) & 0xF], Digits[(value >> 4) & 0xF], Digits[value & 0xF]};
    out.append(text, 4);
}

// A text string of the document information: UTF-16 with its byte-order mark, in hex.
QByteArray textString(const QString &text)
{
    QByteArray out("<FEFF");
    for (const QChar c : text)
        appendHex4(out, c.unicode());
    out += '>';
    return out;
}

QByteArray compressed(const QByteArray &data)
{
    // qCompress puts the length in front of a zlib stream; FlateDecode reads the stream alone.
    return qCompress(data).mid(4);
}

// A font's tables as the PDF needs them: a TrueType file of the glyphs drawn (and the parts
// of composite glyphs), their widths and metrics.
struct Subset {
    QByteArray file;
    QByteArray postScriptName;
    double unitsPerEm = 1000.0;
    std::vector<double> widths; // by glyph of the subset, in thousandths of the em
    // Left, bottom, right and top of the font's bounding box, in thousandths of the em like the
    // widths, ascent and descent.
    std::array<double, 4> box{};
    double ascent = 0.0;
    double descent = 0.0;
};

// Takes the first usable record with name ID 6 on platform 1 or 3. Platform 3 stores two bytes per
// character, high byte first, so the loop reads bytes 1, 3, 5 and so on. Blanks and PDF delimiters
// are dropped because the result is written as a bare PDF name. Without such a record the family
// name serves, and then the word Font.
QByteArray postScriptNameOf(const QRawFont &raw)
{
    const QByteArray name = raw.fontTable("name");
    const quint16 count = be16(name, 2);
    const quint16 strings = be16(name, 4);
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * static_cast<qsizetype>(i);
        const quint16 platform = be16(name, record);
        if (be16(name, record + 6) != 6 || (platform != 1 && platform != 3))
            continue;
        const QByteArray text = name.mid(strings + be16(name, record + 10), be16(name, record + 8));
        QByteArray out;
        for (qsizetype at = platform == 3 ? 1 : 0; at < text.size(); at += platform == 3 ? 2 : 1) {
            const char c = text[at];
            if (c > 32 && c < 127 && !QByteArray("()<>[]{}/%#").contains(c))
                out += c;
        }
        if (!out.isEmpty())
            return out;
    }
    QByteArray out = raw.familyName().toLatin1();
    out.removeIf([](char c) { return c <= 32 || c >= 127; });
    return out.isEmpty() ? QByteArray("Font") : out;
}

// Changes font.used as well as returning the subset: the flags are sized to the font's glyph count
// and gain glyph 0 and the parts of composites. Unused glyphs below the last used one stay as
// empty entries, which is what keeps the numbering intact.
Subset subsetOf(PdfFont &font)
{
    Subset out;
    const QRawFont &raw = font.raw;
    const QByteArray head = raw.fontTable("head");
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray maxp = raw.fontTable("maxp");
    const QByteArray loca = raw.fontTable("loca");
    const QByteArray glyf = raw.fontTable("glyf");
    const QByteArray hmtx = raw.fontTable("hmtx");
    out.postScriptName = postScriptNameOf(raw);
    // The lower bound keeps the division below defined when the head table is missing and the
    // field reads 0. With 2048 units per em, a value of 1024 becomes 500.
    out.unitsPerEm = std::max<quint16>(be16(head, 18), 16);
    const double scale = 1000.0 / out.unitsPerEm;
    out.box = {
        signed16(head, 36) * scale, signed16(head, 38) * scale, signed16(head, 40) * scale, signed16(head, 42) * scale};
    out.ascent = signed16(hhea, 4) * scale;
    out.descent = signed16(hhea, 6) * scale;

    // The loca table has two forms: 32-bit byte offsets, or 16-bit values holding half the offset.
    const bool longOffsets = signed16(head, 50) == 1;
    const int glyphCount = be16(maxp, 4);
    const auto offset = [&](int glyph) -> qsizetype {
        return longOffsets ? be32(loca, 4 * static_cast<qsizetype>(glyph))
                           : 2 * static_cast<qsizetype>(be16(loca, 2 * static_cast<qsizetype>(glyph)));
    };
    std::vector<bool> &used = font.used;
    used.resize(static_cast<std::size_t>(glyphCount), false);
    if (!used.empty())
        used[0] = true;
    // The parts of a composite glyph are glyphs of their own that the subset must carry.
    std::vector<int> pending;
    // A part is flagged before it is queued, so a glyph enters the list at most once and
    // composites that refer to each other cannot loop forever.
    for (int g = 0; g < glyphCount; ++g)
        if (used[static_cast<std::size_t>(g)])
            pending.push_back(g);
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        const qsizetype start = offset(g);
        // Equal offsets mean a glyph without an outline, and a contour count of zero or more means
        // a simple one. Only a negative count marks a composite, whose part list starts after the
        // 10-byte header.
        if (offset(g + 1) <= start || signed16(glyf, start) >= 0)
            continue;
        qsizetype at = start + 10;
        for (;;) {
            const quint16 flags = be16(glyf, at);
            const quint16 part = be16(glyf, at + 2);
            if (part < glyphCount && !used[part]) {
                used[part] = true;
                pending.push_back(part);
            }
            // Steps over one part record, whose size depends on its flags: arguments of two or
            // four bytes, then a single scale, two scales or a 2x2 matrix. Flags 0x0021 give 4 + 4
            // = 8 bytes with another part following. The size check ends the walk on truncated
            // data.
            at += 4 + ((flags & 0x1) ? 4 : 2);
            if (flags & 0x8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20) || at >= glyf.size())
                break;
        }
    }
    // Glyphs after the last used one are cut off. With 0, 36 and 40 used, count is 41.
    int count = glyphCount;
    while (count > 1 && !used[static_cast<std::size_t>(count - 1)])
        --count;

    QByteArray newGlyf;
    QByteArray newLoca;
    for (int g = 0; g < count; ++g) {
        // An unused glyph adds no data, so its offset equals the next one and it reads as empty.
        // The extra entry after the loop marks the end of the last glyph.
        append32(newLoca, static_cast<quint32>(newGlyf.size()));
        if (used[static_cast<std::size_t>(g)]) {
            const qsizetype start = offset(g);
            const qsizetype end = offset(g + 1);
            if (end > start && end <= glyf.size())
                newGlyf.append(glyf.constData() + start, end - start);
            while (newGlyf.size() % 4)
                newGlyf.append('\0');
        }
    }
    append32(newLoca, static_cast<quint32>(newGlyf.size()));

    // Only the first metricsCount glyphs have an advance and a bearing, four bytes together; later
    // ones store a bearing alone and share the last advance. With 3 full metrics, the bearing of
    // glyph 5 is at 4 * 3 + 2 * 2 = 16.
    const int metricsCount = std::max<int>(be16(hhea, 34), 1);
    const int newMetrics = std::min(metricsCount, count);
    QByteArray newHmtx = hmtx.left(4 * newMetrics);
    newHmtx.resize(4 * newMetrics, '\0');
    for (int g = newMetrics; g < count; ++g)
        append16(newHmtx,
            be16(hmtx, g < metricsCount ? 4 * g + 2 : 4 * metricsCount + 2 * static_cast<qsizetype>(g - metricsCount)));
    out.widths.resize(static_cast<std::size_t>(count));
    for (int g = 0; g < count; ++g)
        out.widths[static_cast<std::size_t>(g)]
            = be16(hmtx, 4 * static_cast<qsizetype>(std::min(g, metricsCount - 1))) * scale;

    QByteArray newHead = head;
    newHead.resize(std::max<qsizetype>(newHead.size(), 54), '\0');
    // The checksum adjustment must be zero while the sums are taken; it is filled in once the file
    // is assembled. The next line selects 32-bit offsets, the form newLoca is written in.
    put32(newHead, 8, 0);
    put16(newHead, 50, 1);
    QByteArray newHhea = hhea;
    newHhea.resize(std::max<qsizetype>(newHhea.size(), 36), '\0');
    put16(newHhea, 34, static_cast<quint16>(newMetrics));
    QByteArray newMaxp = maxp;
    newMaxp.resize(std::max<qsizetype>(newMaxp.size(), 6), '\0');
    put16(newMaxp, 4, static_cast<quint16>(count));

    // Tables in the order of their tags; the hinting programs go along so that the glyphs'
    // own instructions still find them.
    const std::vector<std::pair<const char *, QByteArray>> tables{{"cvt ", raw.fontTable("cvt ")},
        {"fpgm", raw.fontTable("fpgm")}, {"glyf", newGlyf}, {"head", newHead}, {"hhea", newHhea}, {"hmtx", newHmtx},
        {"loca", newLoca}, {"maxp", newMaxp}, {"prep", raw.fontTable("prep")}};
    // Empty tables get no directory entry, so they must not be counted: the directory's size and
    // the data offsets follow from this number.
    quint16 tableCount = 0;
    for (const auto &table : tables)
        tableCount += table.second.isEmpty() ? 0 : 1;
    // Finds the largest power of two not above tableCount for the header's search fields. Nine
    // tables give power 8 and selector 3, so the fields are 128, 3 and 16.
    quint16 power = 1;
    quint16 selector = 0;
    while (power * 2 <= tableCount) {
        power *= 2;
        ++selector;
    }
    QByteArray &file = out.file;
    append32(file, 0x00010000);
    append16(file, tableCount);
    append16(file, static_cast<quint16>(power * 16));
    append16(file, selector);
    append16(file, static_cast<quint16>(tableCount * 16 - power * 16));
    qsizetype dataAt = 12 + 16 * static_cast<qsizetype>(tableCount);
    qsizetype headAt = 0;
    QByteArray data;
    for (const auto &[tag, table] : tables) {
        if (table.isEmpty())
            continue;
        file.append(tag, 4);
        append32(file, tableChecksum(table));
        // Offsets count from the start of the file, past the header and directory. The length is
        // the unpadded one, though the data is padded to four bytes.
        append32(file, static_cast<quint32>(dataAt + data.size()));
        append32(file, static_cast<quint32>(table.size()));
        if (qstrcmp(tag, "head") == 0)
            headAt = dataAt + data.size();
        data += table;
        while (data.size() % 4)
            data.append('\0');
    }
    file += data;
    // Has to be last, since it depends on the sum of the whole file. The directory keeps the head
    // checksum taken with this field at zero.
    put32(file, headAt + 8, 0xB1B0AFBAu - tableChecksum(file));
    return out;
}

// Maps glyph numbers back to characters so that text can be searched and copied. Glyph 36 drawn
// for A gives the entry <0024> <0041>. Glyphs with no character recorded, or half of a surrogate
// pair, are left out.
QByteArray toUnicodeMap(const PdfFont &font, int glyphCount)
{
    QByteArray entries;
    int pending = 0;
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A block states its entry count before the entries, so they are collected first. The format
    // allows at most 100 in a block.
    const auto flush = [&] {
        if (pending == 0)
            return;
        appendPdfNumber(out, static_cast<long long>(pending));
        out += " beginbfchar\n" + entries + "endbfchar\n";
        entries.clear();
        pending = 0;
    };
    for (int g = 1; g < glyphCount && g < static_cast<int>(font.characterOf.size()); ++g) {
        const char16_t c = font.characterOf[static_cast<std::size_t>(g)];
        if (c == 0 || QChar::isSurrogate(c) || !font.used[static_cast<std::size_t>(g)])
            continue;
        entries += '<';
        appendHex4(entries, static_cast<quint32>(g));
        entries += "> <";
        appendHex4(entries, c);
        entries += ">\n";
        if (++pending == 100)
            flush();
    }
    flush();
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// Six capitals that tell this subset from another of the same font.
QByteArray subsetTag(const std::vector<bool> &used, int index)
{
    // Hashes the used glyph numbers, starting from the font's index so that fonts with equal glyph
    // sets start differently. The same input gives the same tag.
    quint32 hash = 2166136261u + static_cast<quint32>(index);
    for (std::size_t g = 0; g < used.size(); ++g)
        if (used[g])
            hash = (hash ^ static_cast<quint32>(g)) * 16777619u;
    QByteArray tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

// Collects the file's bytes and object offsets. Numbers are reserved apart from writing, so a body
// can refer to an object that comes later; each reserved number must be written before finish,
// which lists them all.
class Objects {
public:
    int reserve()
    {
        m_offsets.push_back(0);
        return static_cast<int>(m_offsets.size());
    }
    void begin(int number)
    {
        m_offsets[static_cast<std::size_t>(number - 1)] = m_out.size();
        appendPdfNumber(m_out, static_cast<long long>(number));
        m_out += " 0 obj\n";
    }
    void object(int number, const QByteArray &body)
    {
        begin(number);
        m_out += body;
        m_out += "\nendobj\n";
    }
    // The data must already be a zlib stream, and Length is its compressed size. A dictionary that
    // isn't empty ends with a space.
    void stream(int number, const QByteArray &dictionary, const QByteArray &data)
    {
        begin(number);
        m_out += "<< /Length ";
        appendPdfNumber(m_out, static_cast<long long>(data.size()));
        m_out += " /Filter /FlateDecode " + dictionary + ">>\nstream\n";
        m_out += data;
        m_out += "\nendstream\nendobj\n";
    }
    QByteArray &out() { return m_out; }
    QByteArray finish(int root, int info)
    {
        // Entries must be exactly 20 bytes, hence the ten-digit padding and the space before the
        // line end. The size is one more than the number of objects because entry 0 heads the free
        // list.
        const qsizetype xref = m_out.size();
        m_out += "xref\n0 ";
        appendPdfNumber(m_out, static_cast<long long>(m_offsets.size() + 1));
        m_out += "\n0000000000 65535 f \n";
        for (const qsizetype offset : m_offsets)
            m_out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        m_out += "trailer\n<< /Size ";
        appendPdfNumber(m_out, static_cast<long long>(m_offsets.size() + 1));
        m_out += " /Root " + QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info)
            + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return m_out;
    }

private:
    // The bytes above 127 in the second line mark the file as binary for programs that transfer
    // it.
    QByteArray m_out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> m_offsets;
};

QByteArray reference(int number)
{
    return QByteArray::number(number) + " 0 R";
}

} // namespace

// Page contents select fonts as /F0, /F1 and so on, by position in fonts. The fonts are not const
// because subsetting extends their used flags.
QByteArray pdfFile(const std::vector<PdfPage> &pages, std::vector<PdfFont> &fonts, const QPageLayout &layout,
    int resolution, const PdfInfo &info)
{
    Objects objects;
    const int catalog = objects.reserve();
    const int pageTree = objects.reserve();
    const int infoObject = objects.reserve();
    std::vector<int> fontObjects;
    for (std::size_t f = 0; f < fonts.size(); ++f)
        fontObjects.push_back(objects.reserve());

    QByteArray fontResources = "<< /Font <<";
    for (std::size_t f = 0; f < fonts.size(); ++f)
        fontResources += " /F" + QByteArray::number(static_cast<int>(f)) + ' ' + reference(fontObjects[f]);
    fontResources += " >> >>";

    // Device pixels of the paint area to points from the paper's bottom-left corner.
    const QRectF paper = layout.fullRectPoints();
    const QRect area = layout.paintRectPixels(resolution);
    // The matrix scales pixels to points and flips the vertical axis, as PDF counts upwards. At
    // 1200 dpi with the area at 945, 567 on paper 842 points high it is 0.06 0 0 -0.06 56.7
    // 807.98.
    const double scale = 72.0 / resolution;
    QByteArray matrix = "q ";
    appendPdfNumber(matrix, scale);
    matrix += " 0 0 ";
    appendPdfNumber(matrix, -scale);
    matrix += ' ';
    appendPdfNumber(matrix, area.left() * scale);
    matrix += ' ';
    appendPdfNumber(matrix, paper.height() - area.top() * scale);
    matrix += " cm\n";
    QByteArray mediaBox = "[0 0 ";
    appendPdfNumber(mediaBox, paper.width());
    mediaBox += ' ';
    appendPdfNumber(mediaBox, paper.height());
    mediaBox += ']';

    QByteArray kids;
    for (const PdfPage &page : pages) {
        const int pageObject = objects.reserve();
        const int contentObject = objects.reserve();
        kids += reference(pageObject) + ' ';
        objects.object(pageObject,
            "<< /Type /Page /Parent " + reference(pageTree) + " /MediaBox " + mediaBox + " /Resources " + fontResources
                + " /Contents " + reference(contentObject) + " >>");
        // The Q closes the q that opens the matrix, so the page's own operators must leave the
        // graphics state stack balanced.
        objects.stream(contentObject, {}, compressed(matrix + page.content + "Q\n"));
    }
    objects.object(catalog, "<< /Type /Catalog /Pages " + reference(pageTree) + " >>");
    objects.object(pageTree,
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(static_cast<int>(pages.size())) + " >>");
    // Converted to UTC because the date string ends in Z.
    const QDateTime made = info.made.toUTC();
    objects.object(infoObject,
        "<< /Title " + textString(info.title) + " /Creator " + textString(info.creator) + " /Producer "
            + textString(info.creator)
            + " /CreationDate (D:" + made.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>");

    for (std::size_t f = 0; f < fonts.size(); ++f) {
        PdfFont &font = fonts[f];
        // Must precede the tag, widths and character map below, which rely on the extended flags.
        const Subset subset = subsetOf(font);
        const int glyphCount = static_cast<int>(subset.widths.size());
        const QByteArray name = subsetTag(font.used, static_cast<int>(f)) + '+' + subset.postScriptName;
        const int cidFont = objects.reserve();
        const int descriptor = objects.reserve();
        const int file = objects.reserve();
        const int toUnicode = objects.reserve();
        objects.object(fontObjects[f],
            "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts ["
                + reference(cidFont) + "] /ToUnicode " + reference(toUnicode) + " >>");
        // Only used glyphs are listed, each as its number and a one-element array, such as 36
        // [722]; the others fall back to the default width 0.
        QByteArray widths = "[";
        for (int g = 0; g < glyphCount; ++g) {
            if (!font.used[static_cast<std::size_t>(g)])
                continue;
            appendPdfNumber(widths, static_cast<long long>(g));
            widths += " [";
            appendPdfNumber(widths, subset.widths[static_cast<std::size_t>(g)]);
            widths += "] ";
        }
        widths += ']';
        objects.object(cidFont,
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
                + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                + reference(descriptor) + " /DW 0 /W " + widths + " /CIDToGIDMap /Identity >>");
        QByteArray box = "[";
        for (const double v : subset.box) {
            appendPdfNumber(box, v);
            box += ' ';
        }
        box += ']';
        QByteArray metrics;
        appendPdfNumber(metrics, subset.ascent);
        metrics += " /Descent ";
        appendPdfNumber(metrics, subset.descent);
        // The ascent stands in for the capital height, which is not read from the font.
        metrics += " /CapHeight ";
        appendPdfNumber(metrics, subset.ascent);
        objects.object(descriptor,
            "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox " + box + " /ItalicAngle 0 /Ascent "
                + metrics + " /StemV 80 /FontFile2 " + reference(file) + " >>");
        // Length1 is the size of the font file before compression, unlike the Length that stream
        // writes.
        objects.stream(file, "/Length1 " + QByteArray::number(subset.file.size()) + ' ', compressed(subset.file));
        objects.stream(toUnicode, {}, compressed(toUnicodeMap(font, glyphCount)));
    }
    return objects.finish(catalog, infoObject);
}

} // namespace toko
