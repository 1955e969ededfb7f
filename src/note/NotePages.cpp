#include "note/NotePages.h"

#include "platform/ProgramFonts.h"
#include "project/FileAccess.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include <deque>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

namespace toko {
namespace {

// The note's face, with Cyrillic on every system the package installs on. A character it lacks
// (a title in Chinese, say) comes from a font that has it, as Qt's font fallback finds it.
const QString FontFamily = QStringLiteral("DejaVu Sans");

const QColor TextColour(0, 0, 0);
const QColor MutedColour(0x55, 0x55, 0x55);
const QColor WarningColour(0xC0, 0, 0); // the recommendation, red as in the window
const QColor RuleColour(0x80, 0x80, 0x80);
const QColor HeaderFill(0xE6, 0xE6, 0xE6);
const QColor TotalFill(0xF2, 0xF2, 0xF2);
const QColor ChosenFill(0xE2, 0xEF, 0xDA);
const QColor FormulaBar(0xB0, 0xB0, 0xB0);

enum class Role { Body, Table, Title, Heading, Footer };
constexpr int RoleCount = 5;
constexpr std::array<double, RoleCount> PointSizes{9.5, 8.0, 13.0, 11.0, 7.5};
constexpr double SubscriptScale = 0.72;
constexpr double SubscriptDrop = 0.22; // of the upright text's ascent

constexpr bool alwaysBold(Role role)
{
    return role == Role::Title || role == Role::Heading;
}

// Qt 6.4's PDF writer maps each embedded glyph back to the first character below U+10000 that
// the font draws with it: a glyph of a character beyond (an emoji) gets no character, and a CJK
// ideograph can come back as the Kangxi radical of the same shape, so a reader copying the text
// loses or changes them. The note knows the characters it laid each glyph out for and the order
// the glyphs are drawn in, which is the order the writer numbers them in its font subsets (from
// 1, 0 being .notdef), one subset per font file; it writes those maps again with them.
class TextMaps {
public:
    // A shaped text: a glyph that the text's characters look up in the run's font shows them.
    void learn(QStringView text, const QList<QGlyphRun> &runs)
    {
        for (const QGlyphRun &run : runs) {
            const QRawFont font = run.rawFont();
            Face &face = m_faces[keyOf(font)];
            const QList<quint32> glyphs = run.glyphIndexes();
            for (qsizetype i = 0; i < text.size(); ++i) {
                const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
                const QStringView character = text.mid(i, pair ? 2 : 1);
                const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
                i += pair ? 1 : 0;
                auto glyph = face.glyphOf.constFind(code);
                if (glyph == face.glyphOf.constEnd())
                    glyph = face.glyphOf.insert(code, font.glyphIndexesForString(character.toString()).value(0));
                if (glyph.value() != 0 && !face.characters.contains(glyph.value()) && glyphs.contains(glyph.value()))
                    face.characters.insert(glyph.value(), character.toString());
            }
        }
    }

    // Glyphs drawn, in the order the writer gets them.
    void drawn(const QRawFont &font, const QList<quint32> &glyphs)
    {
        const QString key = keyOf(font);
        auto order = std::find_if(m_drawn.begin(), m_drawn.end(), [&](const Drawn &d) { return d.key == key; });
        if (order == m_drawn.end())
            order = m_drawn.insert(m_drawn.end(), Drawn{key, {0}, {{0u, 0}}});
        for (const quint32 glyph : glyphs) {
            if (!order->cid.contains(glyph)) {
                order->cid.insert(glyph, static_cast<int>(order->glyphs.size()));
                order->glyphs.push_back(glyph);
            }
        }
    }

    // The file with its fonts' maps written again; as it was when it is not laid out as the
    // writer lays its files out (a map it cannot match, say).
    QByteArray corrected(const QByteArray &pdf) const
    {
        QByteArray out = pdf;
        // Type0 fonts are numbered as the writer first meets their files: in drawing order.
        std::vector<std::pair<int, int>> fonts; // font object, its map's object
        static const QRegularExpression FontObject(
            QStringLiteral("\\n(\\d+) 0 obj\\n<< /Type /Font\\n/Subtype /Type0\\n[^>]*/ToUnicode (\\d+) 0 R>>"));
        // The writer puts its fonts after the pages: only that tail is searched.
        const qsizetype firstFont = pdf.indexOf("<< /Type /Font\n");
        const QString tail = QString::fromLatin1(pdf.mid(std::max<qsizetype>(0, firstFont - 32)));
        for (const QRegularExpressionMatch &m : FontObject.globalMatch(tail))
            fonts.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
        if (fonts.size() != m_drawn.size())
            return pdf;
        std::sort(fonts.begin(), fonts.end());
        for (std::size_t f = 0; f < fonts.size(); ++f) {
            if (!replaceMap(out, fonts[f].second, m_drawn[f]))
                return pdf;
        }
        return out;
    }

private:
    struct Face {
        QHash<char32_t, quint32> glyphOf;
        QHash<quint32, QString> characters; // by glyph
    };
    struct Drawn {
        QString key;
        std::vector<quint32> glyphs; // by the writer's number
        QHash<quint32, int> cid;
    };

    static QString keyOf(const QRawFont &font) { return font.familyName() + u'\n' + font.styleName(); }

    // Replaces the stream object of the map and moves the offsets of what follows it.
    bool replaceMap(QByteArray &pdf, int object, const Drawn &drawn) const
    {
        const QByteArray head = '\n' + QByteArray::number(object) + " 0 obj\n";
        const qsizetype start = pdf.indexOf(head) + 1;
        const qsizetype end = pdf.indexOf("endobj\n", start);
        if (start <= 0 || end < 0)
            return false;
        const std::optional<QByteArray> map = mapFor(pdf.mid(start, end - start), drawn);
        if (!map)
            return false;
        QByteArray replacement
            = head.mid(1) + "<< /Length " + QByteArray::number(map->size()) + " >>\nstream\n" + *map + "\nendstream\n";
        const qsizetype delta = replacement.size() - (end - start);
        pdf.replace(start, end - start, replacement);

        // The cross-reference table: "0 N", then one 20-byte line per object,
        // "oooooooooo ggggg n \n" ("f" for the free object 0).
        const qsizetype xref = pdf.lastIndexOf("\nxref\n0 ");
        if (xref < 0)
            return false;
        const qsizetype countEnd = pdf.indexOf('\n', xref + 8);
        const int objects = pdf.mid(xref + 8, countEnd - xref - 8).trimmed().toInt();
        for (int i = 0; i < objects; ++i) {
            const qsizetype line = countEnd + 1 + 20 * static_cast<qsizetype>(i);
            if (line + 20 > pdf.size())
                return false;
            const qsizetype offset = pdf.mid(line, 10).toLongLong();
            if (pdf[line + 17] == 'n' && offset > start)
                pdf.replace(line, 10, QByteArray::number(offset + delta).rightJustified(10, '0'));
        }
        const qsizetype startxref = pdf.lastIndexOf("\nstartxref\n");
        if (startxref < 0)
            return false;
        const qsizetype number = startxref + 11;
        const qsizetype numberEnd = pdf.indexOf('\n', number);
        const qsizetype value = pdf.mid(number, numberEnd - number).trimmed().toLongLong();
        pdf.replace(number, numberEnd - number, QByteArray::number(value + delta) + ' ');
        return true;
    }

    // The writer's map read (bfrange lines, one target or a list of them), then written as one
    // entry per glyph, with the characters the note has for it where it has them.
    std::optional<QByteArray> mapFor(const QByteArray &object, const Drawn &drawn) const
    {
        QHash<int, QString> mapped;
        static const QRegularExpression Range(
            QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]{4})> (\\[[^\\]]*\\]|<[0-9A-F]+>)"));
        static const QRegularExpression Target(QStringLiteral("<([0-9A-F]+)>"));
        const auto utf16 = [](const QString &hex) {
            QString s;
            for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                s += QChar(static_cast<char16_t>(hex.mid(i, 4).toUShort(nullptr, 16)));
            return s;
        };
        for (const QRegularExpressionMatch &m : Range.globalMatch(QString::fromLatin1(object))) {
            const int first = m.captured(1).toInt(nullptr, 16);
            const int last = m.captured(2).toInt(nullptr, 16);
            const QString targets = m.captured(3);
            if (targets.startsWith(u'[')) {
                int cid = first;
                for (const QRegularExpressionMatch &t : Target.globalMatch(targets))
                    mapped.insert(cid++, utf16(t.captured(1)));
            } else {
                const QString base = utf16(Target.match(targets).captured(1));
                for (int cid = first; cid <= last && !base.isEmpty(); ++cid)
                    mapped.insert(cid, base.left(base.size() - 1) + QChar(base.back().unicode() + (cid - first)));
            }
        }
        // A map that numbers glyphs the note did not draw, or that gives a glyph a character the
        // note found another glyph for, is not numbered as the note drew.
        const auto face = m_faces.constFind(drawn.key);
        for (auto it = mapped.cbegin(); it != mapped.cend(); ++it) {
            if (it.key() >= static_cast<int>(drawn.glyphs.size()))
                return std::nullopt;
            if (face == m_faces.constEnd() || it.value().size() != 1)
                continue;
            const auto glyph = face->glyphOf.constFind(it.value().front().unicode());
            if (glyph != face->glyphOf.constEnd() && glyph.value() != drawn.glyphs[static_cast<std::size_t>(it.key())])
                return std::nullopt;
        }
        QByteArray entries;
        int count = 0;
        QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        const auto flush = [&] {
            if (count == 0)
                return;
            out += QByteArray::number(count) + " beginbfchar\n" + entries + "endbfchar\n";
            entries.clear();
            count = 0;
        };
        for (std::size_t cid = 1; cid < drawn.glyphs.size(); ++cid) {
            QString text = mapped.value(static_cast<int>(cid));
            if (face != m_faces.constEnd())
                text = face->characters.value(drawn.glyphs[cid], text);
            if (text.isEmpty())
                continue;
            entries += '<' + QByteArray::number(static_cast<int>(cid), 16).toUpper().rightJustified(4, '0') + "> <";
            for (const QChar c : text)
                entries += QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
            entries += ">\n";
            if (++count == 100) // at most 100 entries in a block
                flush();
        }
        flush();
        out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
        return out;
    }

    QHash<QString, Face> m_faces;
    std::vector<Drawn> m_drawn; // by the order the writer first meets the font files
};

// A text shaped and wrapped to its width: its glyph runs placed from the box's top-left corner.
struct TextBox {
    const QList<QGlyphRun> *runs = nullptr;
    double height = 0.0;
};

// Every text of the note goes through Qt's text layout on the device's fonts: shaping, font
// fallback and line breaking at the spaces (or anywhere in a word wider than the line). A text
// that recurs (quantities, currents, the addressable devices' names) is laid out once.
class Typesetter {
public:
    Typesetter(QPaintDevice &device, TextMaps *maps)
        : m_device(&device)
        , m_maps(maps)
    {
        addProgramFonts();
        for (int role = 0; role < RoleCount; ++role) {
            for (int bold = 0; bold < 2; ++bold) {
                QFont font(FontFamily);
                font.setStyleHint(QFont::SansSerif);
                font.setHintingPreference(QFont::PreferNoHinting);
                font.setPointSizeF(PointSizes[static_cast<std::size_t>(role)]);
                font.setBold(bold || alwaysBold(static_cast<Role>(role)));
                font.setStyleStrategy(QFont::PreferNoShaping); // see addShapedRanges()
                m_fonts[static_cast<std::size_t>(role * 2 + bold)] = QFont(font, m_device);
            }
            const QRawFont upright = QRawFont::fromFont(font(static_cast<Role>(role), false));
            m_ascent[static_cast<std::size_t>(role)] = upright.ascent();
            m_pixelSize[static_cast<std::size_t>(role)] = upright.pixelSize();
        }
    }

    TextBox wrap(const NoteText &text, Role role, bool bold, double width, NoteAlign align)
    {
        QString key;
        key += QChar(u'0' + static_cast<int>(role));
        key += QChar(bold ? u'b' : u'r');
        key += QChar(u'0' + static_cast<int>(align));
        key += QString::number(width, 'f', 2);
        for (const NoteRun &run : text) {
            key += QChar(u'|');
            key += QChar(run.bold ? u'b' : u'r');
            key += QChar(run.subscript ? u's' : u'n');
            key += QString::number(run.text.size());
            key += QChar(u':');
            key += run.text;
        }
        const auto found = m_cache.constFind(key);
        if (found != m_cache.constEnd())
            return found.value();
        const TextBox box = shape(text, role, bold, width, align);
        m_cache.insert(key, box);
        return box;
    }

private:
    const QFont &font(Role role, bool bold) const
    {
        return m_fonts[static_cast<std::size_t>(role) * 2 + (bold ? 1 : 0)];
    }

    // Latin, Cyrillic, Greek, Hebrew, CJK and the signs are laid out without shaping: the
    // letters stay as typed (no ligature, so a reader copies "fi" from the PDF as the two
    // letters) and a combining mark sits where the font draws it. Words in other scripts (Arabic,
    // the Indic scripts...), with their marks, are shaped by HarfBuzz through Qt.
    static bool needsNoShaping(QChar::Script script)
    {
        switch (script) {
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Armenian:
        case QChar::Script_Hebrew:
        case QChar::Script_Georgian:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
        case QChar::Script_Hangul:
            return true;
        default:
            return false;
        }
    }

    static void addShapedRanges(const QString &text, QList<QTextLayout::FormatRange> &formats)
    {
        int start = -1; // of the range being found
        int end = -1; // after its last character of a shaped script or mark
        const auto close = [&] {
            if (start < 0)
                return;
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = end - start;
            range.format.setFontStyleStrategy(QFont::PreferDefault);
            formats.push_back(range);
            start = -1;
        };
        for (int i = 0; i < text.size(); ++i) {
            char32_t code = text[i].unicode();
            const int at = i;
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            const QChar::Script script = QChar::script(code);
            if (script == QChar::Script_Common) // spaces, digits, signs: part of a range around them
                continue;
            if (script == QChar::Script_Inherited) { // a mark: shaped with its letter
                end = start >= 0 ? i + 1 : end;
                continue;
            }
            if (needsNoShaping(script)) {
                close();
                continue;
            }
            if (start < 0)
                start = at;
            end = i + 1;
        }
        close();
    }

    TextBox shape(const NoteText &text, Role role, bool bold, double width, NoteAlign align)
    {
        const auto r = static_cast<std::size_t>(role);
        QString all;
        QList<QTextLayout::FormatRange> formats;
        for (const NoteRun &run : text) {
            const auto start = static_cast<int>(all.size());
            all += run.text;
            if (run.text.isEmpty() || (!run.subscript && (!run.bold || bold)))
                continue;
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = static_cast<int>(run.text.size());
            if (run.bold)
                range.format.setFontWeight(QFont::Bold);
            if (run.subscript)
                range.format.setFontPointSize(PointSizes[r] * SubscriptScale);
            formats.push_back(range);
        }
        addShapedRanges(all, formats);
        QTextLayout layout(all, font(role, bold), m_device);
        QTextOption option(align == NoteAlign::Right ? Qt::AlignRight
                : align == NoteAlign::Centre         ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        // The note reads left to right; a right-to-left word in it still reads as written.
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.setFormats(formats);
        layout.setCacheEnabled(true);
        double height = 0.0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(0.0, height));
            height += line.height();
        }
        layout.endLayout();

        QList<QGlyphRun> &runs = m_runs.emplace_back(layout.glyphRuns());
        if (m_maps)
            m_maps->learn(all, runs);
        // Spaces draw nothing: their glyphs are left out, and readers of the PDF find the words
        // by the gaps. Subscripts come in their own, smaller runs; they sit below the baseline.
        const double drop = m_ascent[r] * SubscriptDrop;
        for (QGlyphRun &run : runs) {
            const quint32 space = run.rawFont().glyphIndexesForString(QStringLiteral(" ")).value(0);
            const bool subscript = run.rawFont().pixelSize() < m_pixelSize[r] * 0.9;
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            QList<quint32> keptGlyphs;
            QList<QPointF> keptPositions;
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                if (glyphs[g] == space && space != 0)
                    continue;
                keptGlyphs.push_back(glyphs[g]);
                keptPositions.push_back(positions[g] + QPointF(0.0, subscript ? drop : 0.0));
            }
            run.setGlyphIndexes(keptGlyphs);
            run.setPositions(keptPositions);
        }
        return {&runs, height};
    }

    QPaintDevice *m_device;
    TextMaps *m_maps;
    std::array<QFont, RoleCount * 2> m_fonts; // by role, then upright and bold
    std::array<double, RoleCount> m_ascent{};
    std::array<double, RoleCount> m_pixelSize{};
    std::deque<QList<QGlyphRun>> m_runs; // stable addresses for the boxes
    QHash<QString, TextBox> m_cache;
};

enum class Ink { Text, Muted, Warning };

QColor inkColour(Ink ink)
{
    switch (ink) {
    case Ink::Muted:
        return MutedColour;
    case Ink::Warning:
        return WarningColour;
    case Ink::Text:
        break;
    }
    return TextColour;
}

// What one page draws, gathered first and drawn at the end in a few calls: the fills, one glyph
// run per font and colour, and the rules as one set of lines.
class PageCanvas {
public:
    void fill(const QRectF &rect, const QColor &colour) { m_fills.push_back({rect, colour}); }

    void rule(const QLineF &line)
    {
        if (line.x1() != line.x2()) {
            m_rules.push_back(line);
            return;
        }
        // Vertical rules of rows one under another become one line per column; rows come
        // down the page, so a rule continues the last one at its x or starts a new one.
        for (Column &column : m_columns) {
            if (column.x != line.x1())
                continue;
            if (std::abs(column.lines.back().y2() - line.y1()) < 0.5)
                column.lines.back().setP2(line.p2());
            else
                column.lines.push_back(line);
            return;
        }
        m_columns.push_back({line.x1(), {line}});
    }

    void text(const QPointF &topLeft, const TextBox &box, Ink ink)
    {
        for (const QGlyphRun &glyphs : *box.runs) {
            if (glyphs.isEmpty())
                continue;
            const QRawFont font = glyphs.rawFont();
            auto run = std::find_if(
                m_runs.begin(), m_runs.end(), [&](const Run &r) { return r.ink == ink && r.font == font; });
            if (run == m_runs.end())
                run = m_runs.insert(m_runs.end(), Run{font, ink, {}, {}});
            run->glyphs.append(glyphs.glyphIndexes());
            // Whole device pixels (1/1200 inch in the PDF) make the writer's glyph positions
            // short numbers: less to write and to compress on every page.
            for (const QPointF &p : glyphs.positions())
                run->positions.push_back(QPointF(std::round(p.x() + topLeft.x()), std::round(p.y() + topLeft.y())));
        }
    }

    void draw(QPainter &painter, double ruleWidth, TextMaps *maps)
    {
        for (const auto &[rect, colour] : m_fills)
            painter.fillRect(rect, colour);
        for (const Run &run : m_runs) {
            QGlyphRun glyphs;
            glyphs.setRawFont(run.font);
            glyphs.setGlyphIndexes(run.glyphs);
            glyphs.setPositions(run.positions);
            painter.setPen(inkColour(run.ink));
            painter.drawGlyphRun(QPointF(0, 0), glyphs);
            if (maps)
                maps->drawn(run.font, run.glyphs);
        }
        QPen pen(RuleColour);
        pen.setWidthF(ruleWidth);
        painter.setPen(pen);
        std::vector<QLineF> lines = m_rules;
        std::sort(m_columns.begin(), m_columns.end(), [](const Column &a, const Column &b) { return a.x < b.x; });
        for (const Column &column : m_columns)
            lines.insert(lines.end(), column.lines.begin(), column.lines.end());
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }

private:
    struct Run {
        QRawFont font;
        Ink ink = Ink::Text;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Column {
        double x = 0.0;
        std::vector<QLineF> lines;
    };
    std::vector<std::pair<QRectF, QColor>> m_fills;
    std::vector<Run> m_runs;
    std::vector<QLineF> m_rules;
    std::vector<Column> m_columns;
};

struct Cell {
    TextBox box;
    int firstColumn = 0;
    int lastColumn = 0;
};

struct Item {
    NotePiece::Kind kind = NotePiece::Text;
    int block = -1;
    int row = -1;
    double spaceBefore = 0.0;
    double height = 0.0;
    bool keepWithNext = false;
    bool startsPage = false; // a page break comes before it
    // Text pieces: the wrapped lines (a range of the layout's boxes), their indent and colour.
    int firstBox = 0;
    int boxCount = 0;
    double gap = 0.0; // between the boxes of a formula
    double indent = 0.0;
    NoteTone tone = NoteTone::Normal;
    NoteBlockKind blockKind = NoteBlockKind::Paragraph;
    // Table rows: a range of the layout's cells.
    int firstCell = 0;
    int cellCount = 0;
    NoteRowStyle style = NoteRowStyle::Plain;
    const QString *continues = nullptr;
};

struct TableGeometry {
    std::vector<double> x; // left edge of each column, and the right edge of the last
    Item header;
};

struct Placed {
    NotePiece piece;
    const Item *item = nullptr;
};

// Lays the whole note out once; paint() then draws any page of it.
class Layout {
public:
    // Laid out on the paint area of the device's pages, at its resolution.
    Layout(const CalculationNote &note, QPagedPaintDevice &device, TextMaps *maps = nullptr)
        : m_note(note)
        , m_dpi(device.logicalDpiY())
        , m_maps(maps)
        , m_text(device, maps)
        , m_width(device.width())
        , m_bottom(device.height() - mm(9.0))
    {
        measure();
        paginate();
        m_program = wrap(NoteText{{m_note.footer, false, false}}, Role::Footer, false, m_width * 0.7, NoteAlign::Left);
        for (int page = 0; page < pageCount(); ++page)
            m_sheets.push_back(
                wrap(NoteText{{QStringLiteral("Лист %1 из %2").arg(page + 1).arg(pageCount()), false, false}},
                    Role::Footer, false, m_width * 0.3, NoteAlign::Right));
    }

    int pageCount() const { return static_cast<int>(m_pages.size()); }

    NotePageLayout pieces() const
    {
        NotePageLayout out;
        out.contentBottom = m_bottom;
        for (const std::vector<Placed> &page : m_pages) {
            out.pages.emplace_back();
            for (const Placed &placed : page)
                out.pages.back().push_back(placed.piece);
        }
        return out;
    }

    void paint(QPainter &painter, int page) const
    {
        PageCanvas canvas;
        for (const Placed &placed : m_pages[static_cast<std::size_t>(page)])
            paintPiece(canvas, placed);
        paintFooter(canvas, page);
        canvas.draw(painter, mm(0.15), m_maps);
    }

private:
    double mm(double millimetres) const { return millimetres * m_dpi / 25.4; }

    TextBox wrap(const NoteText &text, Role role, bool bold, double width, NoteAlign align)
    {
        return m_text.wrap(text, role, bold, width, align);
    }

    const Cell &cellAt(int i) const { return m_cells[static_cast<std::size_t>(i)]; }

    void addCell(
        Item &item, const NoteText &text, int first, int last, const std::vector<double> &x, bool bold, NoteAlign align)
    {
        const double width = x[static_cast<std::size_t>(last) + 1] - x[static_cast<std::size_t>(first)] - 2 * mm(1.2);
        if (item.cellCount == 0)
            item.firstCell = static_cast<int>(m_cells.size());
        m_cells.push_back({wrap(text, Role::Table, bold, width, align), first, last});
        ++item.cellCount;
    }

    void addBox(Item &item, const TextBox &box)
    {
        if (item.boxCount == 0)
            item.firstBox = static_cast<int>(m_boxes.size());
        m_boxes.push_back(box);
        ++item.boxCount;
    }

    double rowHeight(const Item &item, double padding) const
    {
        double height = 0.0;
        for (int c = item.firstCell; c < item.firstCell + item.cellCount; ++c)
            height = std::max(height, cellAt(c).box.height);
        return height + 2 * padding;
    }

    void measureTable(int b, const NoteBlock &block)
    {
        const NoteTable &table = block.table;
        TableGeometry &geometry = m_tables[static_cast<std::size_t>(b)];
        const double sum = std::accumulate(
            table.columns.begin(), table.columns.end(), 0.0, [](double s, const NoteColumn &c) { return s + c.width; });
        geometry.x.push_back(0.0);
        for (const NoteColumn &column : table.columns)
            geometry.x.push_back(geometry.x.back() + m_width * column.width / sum);
        const int last = static_cast<int>(table.columns.size()) - 1;

        geometry.header.kind = NotePiece::TableHeader;
        geometry.header.block = b;
        for (int c = 0; c <= last; ++c)
            addCell(geometry.header, table.columns[static_cast<std::size_t>(c)].title, c, c, geometry.x, true,
                NoteAlign::Centre);
        geometry.header.height = rowHeight(geometry.header, mm(0.8));

        m_items.reserve(m_items.size() + table.rows.size());
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const NoteRow &row = table.rows[r];
            Item item;
            item.kind = NotePiece::TableRow;
            item.block = b;
            item.row = static_cast<int>(r);
            item.spaceBefore = r == 0 ? mm(2.0) : 0.0;
            item.style = row.style;
            item.continues = &row.continues;
            const bool strong = row.style == NoteRowStyle::Total || row.style == NoteRowStyle::Chosen;
            const int count = static_cast<int>(row.cells.size());
            for (int c = 0; c < count && c <= last; ++c)
                addCell(item, row.cells[static_cast<std::size_t>(c)], c, c == count - 1 ? last : c, geometry.x, strong,
                    table.columns[static_cast<std::size_t>(c)].align);
            item.height = rowHeight(item, mm(0.6));
            m_items.push_back(item);
        }
    }

    void measure()
    {
        m_tables.resize(m_note.blocks.size());
        bool breakPending = false;
        for (std::size_t b = 0; b < m_note.blocks.size(); ++b) {
            const NoteBlock &block = m_note.blocks[b];
            const int index = static_cast<int>(b);
            const bool tableFollows = b + 1 < m_note.blocks.size() && m_note.blocks[b + 1].kind == NoteBlockKind::Table;
            const std::size_t firstItem = m_items.size();
            switch (block.kind) {
            case NoteBlockKind::PageBreak:
                breakPending = true;
                break;
            case NoteBlockKind::Table:
                measureTable(index, block);
                break;
            case NoteBlockKind::Title:
            case NoteBlockKind::Heading: {
                Item item;
                item.block = index;
                item.blockKind = block.kind;
                const Role role = block.kind == NoteBlockKind::Title ? Role::Title : Role::Heading;
                const NoteAlign align = block.kind == NoteBlockKind::Title ? NoteAlign::Centre : NoteAlign::Left;
                for (const NoteText &line : block.lines) {
                    addBox(item, wrap(line, role, true, m_width, align));
                    item.height += m_boxes.back().height;
                }
                item.spaceBefore = block.kind == NoteBlockKind::Title ? 0.0 : mm(5.0);
                item.keepWithNext = true;
                m_items.push_back(item);
                break;
            }
            case NoteBlockKind::Paragraph:
                for (std::size_t l = 0; l < block.lines.size(); ++l) {
                    Item item;
                    item.block = index;
                    item.row = static_cast<int>(l);
                    item.tone = block.tone;
                    addBox(item, wrap(block.lines[l], Role::Body, false, m_width, NoteAlign::Left));
                    item.height = m_boxes.back().height;
                    item.spaceBefore = l == 0 ? mm(2.0) : mm(0.8);
                    item.keepWithNext = tableFollows && l + 1 == block.lines.size();
                    m_items.push_back(item);
                }
                break;
            case NoteBlockKind::Formula: {
                Item item;
                item.block = index;
                item.blockKind = NoteBlockKind::Formula;
                item.indent = mm(5.0);
                item.gap = mm(0.7);
                for (const NoteText &line : block.lines) {
                    addBox(item, wrap(line, Role::Body, false, m_width - item.indent, NoteAlign::Left));
                    item.height += m_boxes.back().height;
                }
                item.height += item.gap * static_cast<double>(std::max(item.boxCount, 1) - 1);
                item.spaceBefore = mm(2.0);
                m_items.push_back(item);
                break;
            }
            }
            if (breakPending && m_items.size() > firstItem) {
                m_items[firstItem].startsPage = true;
                breakPending = false;
            }
        }
    }

    // Height a piece needs on a page where `table` is the table whose header is placed.
    double needed(const Item &item, int table, bool pageEmpty) const
    {
        double need = (pageEmpty ? 0.0 : item.spaceBefore) + item.height;
        if (item.kind == NotePiece::TableRow && item.block != table)
            need += m_tables[static_cast<std::size_t>(item.block)].header.height;
        return need;
    }

    void paginate()
    {
        m_pages.emplace_back();
        double y = 0.0;
        int table = -1; // the table whose header is on this page
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const Item &item = m_items[i];
            bool pageEmpty = m_pages.back().empty();
            double need = needed(item, table, pageEmpty);
            if (item.keepWithNext && i + 1 < m_items.size())
                need += needed(m_items[i + 1], item.kind == NotePiece::TableRow ? item.block : table, false);
            if (!pageEmpty && (item.startsPage || y + need > m_bottom)) {
                m_pages.emplace_back();
                y = 0.0;
                table = -1;
                pageEmpty = true;
            }
            if (!pageEmpty)
                y += item.spaceBefore;
            if (item.kind == NotePiece::TableRow && item.block != table) {
                const Item &header = m_tables[static_cast<std::size_t>(item.block)].header;
                m_pages.back().push_back({{NotePiece::TableHeader, item.block, -1, y, header.height}, &header});
                y += header.height;
                table = item.block;
                if (item.row > 0 && item.continues && !item.continues->isEmpty())
                    y += placeContinuation(item, y);
            }
            m_pages.back().push_back({{item.kind, item.block, item.row, y, item.height}, &item});
            y += item.height;
        }
    }

    // A page that starts inside a row's detail lines first names that row again.
    double placeContinuation(const Item &item, double y)
    {
        const TableGeometry &geometry = m_tables[static_cast<std::size_t>(item.block)];
        Item &continuation = m_continuations.emplace_back();
        continuation.kind = NotePiece::Continuation;
        continuation.block = item.block;
        continuation.row = item.row;
        continuation.style = NoteRowStyle::Detail;
        const int last = static_cast<int>(geometry.x.size()) - 2;
        addCell(continuation, NoteText{{*item.continues + QStringLiteral(" (продолжение)"), false, false}}, 0, last,
            geometry.x, false, NoteAlign::Left);
        continuation.height = rowHeight(continuation, mm(0.6));
        m_pages.back().push_back(
            {{NotePiece::Continuation, item.block, item.row, y, continuation.height}, &continuation});
        return continuation.height;
    }

    void paintPiece(PageCanvas &canvas, const Placed &placed) const
    {
        const Item &item = *placed.item;
        const double top = placed.piece.top;
        if (item.kind != NotePiece::Text) {
            paintRow(canvas, item, top);
            return;
        }
        const Ink ink = item.tone == NoteTone::Warning ? Ink::Warning
            : item.tone == NoteTone::Muted             ? Ink::Muted
                                                       : Ink::Text;
        if (item.blockKind == NoteBlockKind::Formula)
            canvas.fill(QRectF(mm(1.5), top, mm(0.6), item.height), FormulaBar);
        double y = top;
        for (int b = item.firstBox; b < item.firstBox + item.boxCount; ++b) {
            const TextBox &box = m_boxes[static_cast<std::size_t>(b)];
            canvas.text(QPointF(item.indent, y), box, ink);
            y += box.height + item.gap;
        }
    }

    void paintRow(PageCanvas &canvas, const Item &item, double top) const
    {
        const TableGeometry &geometry = m_tables[static_cast<std::size_t>(item.block)];
        const double left = geometry.x.front();
        const double right = geometry.x.back();
        const double bottom = top + item.height;
        const QRectF rowRect(left, top, right - left, item.height);
        if (item.kind == NotePiece::TableHeader)
            canvas.fill(rowRect, HeaderFill);
        else if (item.style == NoteRowStyle::Total)
            canvas.fill(rowRect, TotalFill);
        else if (item.style == NoteRowStyle::Chosen)
            canvas.fill(rowRect, ChosenFill);

        const double padding = item.kind == NotePiece::TableHeader ? mm(0.8) : mm(0.6);
        const Ink ink = item.style == NoteRowStyle::Detail ? Ink::Muted : Ink::Text;
        for (int i = item.firstCell; i < item.firstCell + item.cellCount; ++i) {
            const Cell &c = cellAt(i);
            const double x0 = geometry.x[static_cast<std::size_t>(c.firstColumn)] + mm(1.2);
            // A header text of fewer lines than its neighbours sits in the middle.
            const double offset
                = item.kind == NotePiece::TableHeader ? (item.height - 2 * padding - c.box.height) / 2 : 0.0;
            canvas.text(QPointF(x0, top + padding + offset), c.box, ink);
        }

        // Every row draws its bottom rule; a table always starts with its header's top rule.
        canvas.rule({left, bottom, right, bottom});
        if (item.kind == NotePiece::TableHeader)
            canvas.rule({left, top, right, top});
        canvas.rule({left, top, left, bottom});
        for (int i = item.firstCell; i < item.firstCell + item.cellCount; ++i) {
            const double x = geometry.x[static_cast<std::size_t>(cellAt(i).lastColumn) + 1];
            canvas.rule({x, top, x, bottom});
        }
    }

    void paintFooter(PageCanvas &canvas, int page) const
    {
        const double lineY = m_bottom + mm(4.0);
        canvas.rule({0, lineY, m_width, lineY});
        canvas.text(QPointF(0, lineY + mm(0.8)), m_program, Ink::Muted);
        canvas.text(QPointF(m_width * 0.7, lineY + mm(0.8)), m_sheets[static_cast<std::size_t>(page)], Ink::Muted);
    }

    const CalculationNote &m_note;
    double m_dpi;
    TextMaps *m_maps;
    Typesetter m_text;
    double m_width;
    double m_bottom;
    std::vector<Item> m_items;
    std::vector<Cell> m_cells;
    std::vector<TextBox> m_boxes;
    std::vector<TableGeometry> m_tables;
    std::deque<Item> m_continuations; // stable addresses for the pages
    std::vector<std::vector<Placed>> m_pages;
    TextBox m_program; // the footer's program name and version
    std::vector<TextBox> m_sheets; // "Лист N из M" by page
};

constexpr int PdfResolution = 1200;

} // namespace

QPageLayout notePageLayout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 12, 10, 12), QPageLayout::Millimeter);
}

NotePageLayout layoutNote(const CalculationNote &note, QPagedPaintDevice &device)
{
    return Layout(note, device).pieces();
}

namespace {

int paintNote(const CalculationNote &note, QPagedPaintDevice &device, TextMaps *maps)
{
    const Layout layout(note, device, maps);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (page > 0)
            device.newPage();
        layout.paint(painter, page);
    }
    painter.end();
    return layout.pageCount();
}

} // namespace

int renderNote(const CalculationNote &note, QPagedPaintDevice &device)
{
    return paintNote(note, device, nullptr);
}

// The PDF is made in memory and then saved as the projects and reports are (links followed,
// locks honoured, only a plain file replaced, its permissions kept).
NoteWriteResult writeNotePdf(const CalculationNote &note, const QString &path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    TextMaps maps;
    {
        QPdfWriter writer(&buffer);
        // PDF/A-1b, as archives of design documents ask: fonts embedded, the colours' profile
        // and the identification in the file's metadata.
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setPageLayout(notePageLayout());
        writer.setResolution(PdfResolution);
        writer.setTitle(note.title);
        writer.setCreator(note.footer);
        pages = paintNote(note, writer, &maps);
    }
    if (buffer.data().isEmpty() || !replaceFile(path, maps.corrected(buffer.data())))
        return {false, QStringLiteral("Не удалось сохранить файл!"), 0};
    return {true, {}, pages};
}

} // namespace toko
