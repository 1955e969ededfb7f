#include "note/NotePages.h"
#include "note/PdfFile.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QSaveFile>

#include <deque>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace toko {
namespace {

// Fonts with Cyrillic glyphs that are on every system the package installs on; the PDF
// embeds the glyphs it uses.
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

// A face: one role's size, in one weight, upright or as a subscript.
constexpr std::size_t FaceCount = RoleCount * 4;
constexpr std::size_t faceIndex(Role role, bool bold, bool sub)
{
    return static_cast<std::size_t>((static_cast<int>(role) * 2 + (bold ? 1 : 0)) * 2 + (sub ? 1 : 0));
}
constexpr bool alwaysBold(Role role)
{
    return role == Role::Title || role == Role::Heading;
}

// Drawn as nothing; its advance still counts. Readers of the PDF find the words by the gaps.
constexpr quint32 Blank = 0xFFFFFFFF;

// The fonts of the note on the device. Texts are measured and drawn as glyph runs of one font:
// the note needs no shaping beyond the font's own glyphs. A character's glyph is looked up once
// per weight and its advance once per face, whatever number of times the note uses it.
class Fonts {
public:
    explicit Fonts(double dpi)
        : m_slot(CachedChars, 0)
    {
        const double pixelsPerPoint = dpi / 72.0;
        std::array<QRawFont, 2> weights;
        for (int bold = 0; bold < 2; ++bold) {
            QFont font(FontFamily);
            font.setStyleHint(QFont::SansSerif);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setBold(bold);
            weights[static_cast<std::size_t>(bold)] = QRawFont::fromFont(font);
        }
        for (int role = 0; role < RoleCount; ++role) {
            for (int bold = 0; bold < 2; ++bold) {
                const bool heavy = bold || alwaysBold(static_cast<Role>(role));
                for (int sub = 0; sub < 2; ++sub) {
                    Face &face = m_faces[faceIndex(static_cast<Role>(role), bold, sub)];
                    face.raw = weights[heavy ? 1 : 0];
                    face.raw.setPixelSize(
                        PointSizes[static_cast<std::size_t>(role)] * (sub ? SubscriptScale : 1.0) * pixelsPerPoint);
                    face.weight = heavy ? 1 : 0;
                }
            }
            const QRawFont &upright = font(static_cast<Role>(role), false, false);
            m_ascent[static_cast<std::size_t>(role)] = upright.ascent();
            m_lineSpacing[static_cast<std::size_t>(role)] = upright.ascent() + upright.descent() + upright.leading();
        }
    }

    const QRawFont &font(std::size_t face) const { return m_faces[face].raw; }
    int weight(std::size_t face) const { return m_faces[face].weight; }
    // The two weights as the PDF embeds them: the character each glyph looked up shows.
    std::vector<PdfFont> pdfFonts() const
    {
        std::vector<PdfFont> out;
        for (int w = 0; w < 2; ++w) {
            PdfFont &font = out.emplace_back();
            font.raw = m_faces[faceIndex(Role::Body, w == 1, false)].raw;
            const std::vector<quint32> &glyphs = m_glyphs[static_cast<std::size_t>(w)];
            for (std::size_t slot = 0; slot < glyphs.size(); ++slot) {
                const quint32 glyph = glyphs[slot];
                if (glyph == Unknown || glyph > 0xFFFF)
                    continue;
                if (font.characterOf.size() <= glyph)
                    font.characterOf.resize(glyph + 1, 0);
                if (font.characterOf[glyph] == 0)
                    font.characterOf[glyph] = m_chars[slot];
            }
        }
        return out;
    }
    const QRawFont &font(Role role, bool bold, bool sub) const { return font(faceIndex(role, bold, sub)); }
    double ascent(Role role) const { return m_ascent[static_cast<std::size_t>(role)]; }
    double lineSpacing(Role role) const { return m_lineSpacing[static_cast<std::size_t>(role)]; }

    // Appends the glyphs of the text in the face with their advances; returns the text's width.
    double append(QStringView text, std::size_t face, std::vector<quint32> &glyphs, std::vector<double> &advances)
    {
        Face &f = m_faces[face];
        std::vector<quint32> &weightGlyphs = m_glyphs[f.weight];
        double width = 0.0;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            const std::size_t slot = slotOf(code);
            if (weightGlyphs.size() <= slot)
                weightGlyphs.resize(m_chars.size(), Unknown);
            if (weightGlyphs[slot] == Unknown)
                weightGlyphs[slot] = f.raw.glyphIndexesForString(QString(c)).value(0);
            if (f.advance.size() <= slot)
                f.advance.resize(m_chars.size(), -1.0);
            if (f.advance[slot] < 0.0)
                f.advance[slot]
                    = f.raw.advancesForGlyphIndexes(QList<quint32>{weightGlyphs[slot]}, QRawFont::UseDesignMetrics)
                          .value(0)
                          .x();
            glyphs.push_back(code == u' ' ? Blank : weightGlyphs[slot]);
            advances.push_back(f.advance[slot]);
            width += f.advance[slot];
        }
        return width;
    }

private:
    static constexpr char16_t CachedChars = 0x2400; // Latin, Cyrillic, Greek and the signs of the formulas
    static constexpr quint32 Unknown = 0xFFFFFFFE;

    std::size_t slotOf(char16_t code)
    {
        if (code < CachedChars) {
            quint16 &slot = m_slot[code];
            if (slot == 0) {
                m_chars.push_back(code);
                slot = static_cast<quint16>(m_chars.size());
            }
            return slot - 1u;
        }
        const auto found = std::find(m_chars.begin(), m_chars.end(), code);
        if (found != m_chars.end())
            return static_cast<std::size_t>(found - m_chars.begin());
        m_chars.push_back(code);
        return m_chars.size() - 1;
    }

    struct Face {
        QRawFont raw;
        int weight = 0;
        std::vector<double> advance; // by slot; negative while not looked up
    };
    std::array<Face, FaceCount> m_faces;
    std::array<double, RoleCount> m_ascent{};
    std::array<double, RoleCount> m_lineSpacing{};
    std::vector<quint16> m_slot; // by character below CachedChars: its slot + 1, 0 while unseen
    std::vector<char16_t> m_chars; // by slot
    std::array<std::vector<quint32>, 2> m_glyphs; // by weight, then slot
};

// A piece of a line in one face: a range of the glyph store, where it starts on the line.
struct Segment {
    int first = 0;
    int count = 0;
    double x = 0.0;
    bool bold = false;
    bool sub = false;
};

struct Line {
    int first = 0; // in the segments
    int count = 0;
    double width = 0.0;
};

// A text wrapped to a width: a range of lines.
struct TextBox {
    int first = 0;
    int count = 0;
    Role role = Role::Body;
    double lineHeight = 0.0;
    double height() const { return static_cast<double>(count) * lineHeight; }
};

// Every text of the note, measured once: glyphs, segments and lines kept in flat stores that
// the boxes point into, so that painting a page only copies glyphs to their places.
class Typesetter {
public:
    explicit Typesetter(double dpi)
        : m_fonts(dpi)
    {
    }

    const Fonts &fonts() const { return m_fonts; }
    const Line &line(int i) const { return m_lines[static_cast<std::size_t>(i)]; }
    const Segment &segment(int i) const { return m_segments[static_cast<std::size_t>(i)]; }
    const quint32 *glyphs() const { return m_glyphs.data(); }
    const double *advances() const { return m_advances.data(); }

    TextBox wrap(const NoteText &text, Role role, bool bold, double width)
    {
        const TextBox box{static_cast<int>(m_lines.size()), 1, role, m_fonts.lineSpacing(role)};
        m_lines.push_back({static_cast<int>(m_segments.size()), 0, 0.0});
        const auto start = static_cast<int>(m_glyphs.size());
        m_runWidths.clear();
        double total = 0.0;
        for (const NoteRun &run : text) {
            m_runWidths.push_back(
                m_fonts.append(run.text, faceIndex(role, bold || run.bold, run.subscript), m_glyphs, m_advances));
            total += m_runWidths.back();
        }
        // Most texts fit on one line: no word splitting.
        int first = start;
        if (total <= width) {
            for (std::size_t r = 0; r < text.size(); ++r) {
                const NoteRun &run = text[r];
                const auto count = static_cast<int>(run.text.size());
                append(first, count, bold || run.bold, run.subscript, m_runWidths[r]);
                first += count;
            }
            return finish(box);
        }
        for (const NoteRun &run : text) {
            const bool b = bold || run.bold;
            qsizetype from = 0;
            while (from < run.text.size()) {
                // A word with the spaces after it.
                qsizetype end = from;
                while (end < run.text.size() && run.text[end] != u' ')
                    ++end;
                while (end < run.text.size() && run.text[end] == u' ')
                    ++end;
                place(first + static_cast<int>(from), QStringView(run.text).mid(from, end - from), b, run.subscript,
                    width);
                from = end;
            }
            first += static_cast<int>(run.text.size());
        }
        return finish(box);
    }

private:
    TextBox finish(TextBox box) const
    {
        box.count = static_cast<int>(m_lines.size()) - box.first;
        return box;
    }

    double advance(int first, int count) const
    {
        double width = 0.0;
        for (int i = first; i < first + count; ++i)
            width += m_advances[static_cast<std::size_t>(i)];
        return width;
    }

    // Runs of one face that follow one another on a line make one segment.
    void append(int first, int count, bool bold, bool sub, double width)
    {
        Line &line = m_lines.back();
        if (line.count > 0 && m_segments.back().bold == bold && m_segments.back().sub == sub)
            m_segments.back().count += count;
        else {
            m_segments.push_back({first, count, line.width, bold, sub});
            ++line.count;
        }
        line.width += width;
    }

    void newLine() { m_lines.push_back({static_cast<int>(m_segments.size()), 0, 0.0}); }

    void place(int first, QStringView word, bool bold, bool sub, double width)
    {
        const auto count = static_cast<int>(word.size());
        const double full = advance(first, count);
        int lead = 0;
        int end = count;
        while (lead < end && word[lead].isSpace())
            ++lead;
        while (end > lead && word[end - 1].isSpace())
            --end;
        const double visible = advance(first + lead, end - lead);
        if (m_lines.back().width + visible <= width) {
            append(first, count, bold, sub, full);
            return;
        }
        if (m_lines.back().count > 0) {
            newLine();
            if (visible <= width) {
                append(first, count, bold, sub, full);
                return;
            }
        }
        // A word wider than the line (a long name without spaces): break it where it must.
        int rest = count;
        while (rest > 0) {
            int fits = 1;
            double fitting = m_advances[static_cast<std::size_t>(first)];
            while (fits < rest
                && m_lines.back().width + (fitting + m_advances[static_cast<std::size_t>(first + fits)]) <= width)
                fitting += m_advances[static_cast<std::size_t>(first + fits++)];
            append(first, fits, bold, sub, fitting);
            first += fits;
            rest -= fits;
            if (rest > 0)
                newLine();
        }
    }

    Fonts m_fonts;
    std::vector<quint32> m_glyphs;
    std::vector<double> m_advances;
    std::vector<Segment> m_segments;
    std::vector<Line> m_lines;
    std::vector<double> m_runWidths;
};

enum class Ink { Text, Muted, Warning };
constexpr int InkCount = 3;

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

// Whole device pixels (1/1200 inch in the PDF) write shorter glyph positions. Rounds half away
// from zero without a call into the maths library for every glyph.
double wholePixels(double v)
{
    return v >= 0.0 ? static_cast<double>(static_cast<long long>(v + 0.5))
                    : -static_cast<double>(static_cast<long long>(0.5 - v));
}

// What one page draws, gathered first and drawn at the end in a few calls: the fills, one glyph
// run per font and colour, and the rules as one set of lines. The PDF writer starts a text
// object for every run and a path for every line, and a table row holds only a few glyphs.
class PageCanvas {
public:
    explicit PageCanvas(const Typesetter &text)
        : m_text(text)
    {
    }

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

    void text(const QPointF &baseline, const Segment &segment, Role role, Ink ink)
    {
        Run &run = m_runs[static_cast<std::size_t>(ink) * FaceCount + faceIndex(role, segment.bold, segment.sub)];
        const quint32 *glyphs = m_text.glyphs() + segment.first;
        const double *advances = m_text.advances() + segment.first;
        const double y = wholePixels(baseline.y());
        double x = baseline.x();
        bool wordStarts = true;
        for (int i = 0; i < segment.count; ++i) {
            if (glyphs[i] != Blank) {
                run.glyphs.push_back(glyphs[i]);
                run.positions.push_back(QPointF(wholePixels(x), y));
                run.wordStarts.push_back(wordStarts);
            }
            wordStarts = glyphs[i] == Blank;
            x += advances[i];
        }
    }

    // The page as PDF drawing operators, in the order draw() paints: fills, texts, rules. A
    // word starts where the layout put it; its glyphs follow at the font's own advances.
    QByteArray pdfContent(std::vector<PdfFont> &fonts, double ruleWidth)
    {
        QByteArray out;
        out.reserve(64 * 1024);
        const auto colour = [&out](const QColor &c, const char *op) {
            appendPdfNumber(out, c.redF());
            out += ' ';
            appendPdfNumber(out, c.greenF());
            out += ' ';
            appendPdfNumber(out, c.blueF());
            out += op;
        };
        for (const auto &[rect, fillColour] : m_fills) {
            colour(fillColour, " rg ");
            for (const double v : {rect.x(), rect.y(), rect.width(), rect.height()}) {
                appendPdfNumber(out, v);
                out += ' ';
            }
            out += "re f\n";
        }
        static constexpr char Digits[] = "0123456789ABCDEF";
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            const Run &run = m_runs[i];
            if (run.glyphs.isEmpty())
                continue;
            const std::size_t face = i % FaceCount;
            const int weight = m_text.fonts().weight(face);
            std::vector<bool> &used = fonts[static_cast<std::size_t>(weight)].used;
            out += "BT /F";
            appendPdfNumber(out, static_cast<long long>(weight));
            out += ' ';
            appendPdfNumber(out, m_text.fonts().font(face).pixelSize());
            out += " Tf ";
            colour(inkColour(static_cast<Ink>(i / FaceCount)), " rg 1 0 0 -1 0 0 Tm\n");
            long long lastX = 0;
            long long lastY = 0;
            bool open = false;
            for (qsizetype g = 0; g < run.glyphs.size(); ++g) {
                if (run.wordStarts[static_cast<std::size_t>(g)]) {
                    const auto x = static_cast<long long>(run.positions[g].x());
                    const auto y = static_cast<long long>(run.positions[g].y());
                    out += open ? "> Tj\n" : "";
                    appendPdfNumber(out, x - lastX);
                    out += ' ';
                    appendPdfNumber(out, lastY - y);
                    out += " Td <";
                    lastX = x;
                    lastY = y;
                    open = true;
                }
                const quint32 glyph = run.glyphs[g];
                if (used.size() <= glyph)
                    used.resize(glyph + 1, false);
                used[glyph] = true;
                const char hex[4] = {Digits[(glyph >> 12) & 0xF], Digits[(glyph >> 8) & 0xF],
                    Digits[(glyph >> 4) & 0xF], Digits[glyph & 0xF]};
                out.append(hex, 4);
            }
            out += "> Tj\nET\n";
        }
        colour(RuleColour, " RG ");
        appendPdfNumber(out, ruleWidth);
        out += " w 2 J 2 j\n";
        for (const QLineF &line : joinedRules()) {
            for (const double v : {line.x1(), line.y1()}) {
                appendPdfNumber(out, v);
                out += ' ';
            }
            out += "m ";
            for (const double v : {line.x2(), line.y2()}) {
                appendPdfNumber(out, v);
                out += ' ';
            }
            out += "l\n";
        }
        out += "S\n";
        return out;
    }

    void draw(QPainter &painter, double ruleWidth)
    {
        for (const auto &[rect, colour] : m_fills)
            painter.fillRect(rect, colour);
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            const Run &run = m_runs[i];
            if (run.glyphs.isEmpty())
                continue;
            QGlyphRun glyphs;
            glyphs.setRawFont(m_text.fonts().font(i % FaceCount));
            glyphs.setGlyphIndexes(run.glyphs);
            glyphs.setPositions(run.positions);
            painter.setPen(inkColour(static_cast<Ink>(i / FaceCount)));
            painter.drawGlyphRun(QPointF(0, 0), glyphs);
        }
        QPen pen(RuleColour);
        pen.setWidthF(ruleWidth);
        painter.setPen(pen);
        const std::vector<QLineF> lines = joinedRules();
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }

private:
    std::vector<QLineF> joinedRules()
    {
        std::vector<QLineF> out = m_rules;
        std::sort(m_columns.begin(), m_columns.end(), [](const Column &a, const Column &b) { return a.x < b.x; });
        for (const Column &column : m_columns)
            out.insert(out.end(), column.lines.begin(), column.lines.end());
        return out;
    }

    struct Run {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        std::vector<bool> wordStarts;
    };
    struct Column {
        double x = 0.0;
        std::vector<QLineF> lines;
    };
    const Typesetter &m_text;
    std::vector<std::pair<QRectF, QColor>> m_fills;
    std::array<Run, FaceCount * InkCount> m_runs;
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
    // The paint area of a page: its resolution and its size in device pixels.
    struct Page {
        int dpi = 0;
        int width = 0;
        int height = 0;
    };

    Layout(const CalculationNote &note, const Page &page)
        : m_note(note)
        , m_dpi(page.dpi)
        , m_text(page.dpi)
        , m_width(page.width)
        , m_bottom(page.height - mm(9.0))
    {
        measure();
        paginate();
        m_program = wrap(NoteText{{m_note.footer, false, false}}, Role::Footer, false, m_width * 0.7);
        for (int page = 0; page < pageCount(); ++page)
            m_sheets.push_back(
                wrap(NoteText{{QStringLiteral("Лист %1 из %2").arg(page + 1).arg(pageCount()), false, false}},
                    Role::Footer, false, m_width * 0.3));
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
        PageCanvas canvas(m_text);
        for (const Placed &placed : m_pages[static_cast<std::size_t>(page)])
            paintPiece(canvas, placed);
        paintFooter(canvas, page);
        canvas.draw(painter, mm(0.15));
    }

    std::vector<PdfFont> pdfFonts() const { return m_text.fonts().pdfFonts(); }

    QByteArray pdfContent(int page, std::vector<PdfFont> &fonts) const
    {
        PageCanvas canvas(m_text);
        for (const Placed &placed : m_pages[static_cast<std::size_t>(page)])
            paintPiece(canvas, placed);
        paintFooter(canvas, page);
        return canvas.pdfContent(fonts, mm(0.15));
    }

private:
    double mm(double millimetres) const { return millimetres * m_dpi / 25.4; }

    TextBox wrap(const NoteText &text, Role role, bool bold, double width)
    {
        return m_text.wrap(text, role, bold, width);
    }

    const Cell &cellAt(int i) const { return m_cells[static_cast<std::size_t>(i)]; }

    void addCell(Item &item, const NoteText &text, int first, int last, const std::vector<double> &x, bool bold)
    {
        const double width = x[static_cast<std::size_t>(last) + 1] - x[static_cast<std::size_t>(first)] - 2 * mm(1.2);
        if (item.cellCount == 0)
            item.firstCell = static_cast<int>(m_cells.size());
        m_cells.push_back({wrap(text, Role::Table, bold, width), first, last});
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
            height = std::max(height, cellAt(c).box.height());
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
            addCell(geometry.header, table.columns[static_cast<std::size_t>(c)].title, c, c, geometry.x, true);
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
                addCell(item, row.cells[static_cast<std::size_t>(c)], c, c == count - 1 ? last : c, geometry.x, strong);
            item.height = rowHeight(item, mm(0.6));
            m_items.push_back(item);
        }
    }

    void measure()
    {
        m_tables.resize(m_note.blocks.size());
        for (std::size_t b = 0; b < m_note.blocks.size(); ++b) {
            const NoteBlock &block = m_note.blocks[b];
            const int index = static_cast<int>(b);
            const bool tableFollows = b + 1 < m_note.blocks.size() && m_note.blocks[b + 1].kind == NoteBlockKind::Table;
            switch (block.kind) {
            case NoteBlockKind::Table:
                measureTable(index, block);
                break;
            case NoteBlockKind::Title:
            case NoteBlockKind::Heading: {
                Item item;
                item.block = index;
                item.blockKind = block.kind;
                const Role role = block.kind == NoteBlockKind::Title ? Role::Title : Role::Heading;
                for (const NoteText &line : block.lines)
                    addBox(item, wrap(line, role, true, m_width));
                item.height = item.boxCount == 0
                    ? 0.0
                    : m_boxes[static_cast<std::size_t>(item.firstBox)].height() * static_cast<double>(item.boxCount);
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
                    addBox(item, wrap(block.lines[l], Role::Body, false, m_width));
                    item.height = m_boxes.back().height();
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
                    addBox(item, wrap(line, Role::Body, false, m_width - item.indent));
                    item.height += m_boxes.back().height();
                }
                item.height += item.gap * static_cast<double>(std::max(item.boxCount, 1) - 1);
                item.spaceBefore = mm(2.0);
                m_items.push_back(item);
                break;
            }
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
            if (!pageEmpty && y + need > m_bottom) {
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
            geometry.x, false);
        continuation.height = rowHeight(continuation, mm(0.6));
        m_pages.back().push_back(
            {{NotePiece::Continuation, item.block, item.row, y, continuation.height}, &continuation});
        return continuation.height;
    }

    void paintBox(
        PageCanvas &canvas, const TextBox &box, double left, double top, double width, NoteAlign align, Ink ink) const
    {
        const double ascent = m_text.fonts().ascent(box.role);
        double baseline = top + ascent;
        for (int l = box.first; l < box.first + box.count; ++l) {
            const Line &line = m_text.line(l);
            double x = left;
            if (align == NoteAlign::Right)
                x += width - line.width;
            else if (align == NoteAlign::Centre)
                x += (width - line.width) / 2;
            for (int s = line.first; s < line.first + line.count; ++s) {
                const Segment &segment = m_text.segment(s);
                canvas.text(
                    QPointF(x + segment.x, baseline + (segment.sub ? ascent * 0.22 : 0.0)), segment, box.role, ink);
            }
            baseline += box.lineHeight;
        }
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
        const NoteAlign align = item.blockKind == NoteBlockKind::Title ? NoteAlign::Centre : NoteAlign::Left;
        double y = top;
        for (int b = item.firstBox; b < item.firstBox + item.boxCount; ++b) {
            const TextBox &box = m_boxes[static_cast<std::size_t>(b)];
            paintBox(canvas, box, item.indent, y, m_width - item.indent, align, ink);
            y += box.height() + item.gap;
        }
    }

    void paintRow(PageCanvas &canvas, const Item &item, double top) const
    {
        const TableGeometry &geometry = m_tables[static_cast<std::size_t>(item.block)];
        const NoteTable &table = m_note.blocks[static_cast<std::size_t>(item.block)].table;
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
            const double x1 = geometry.x[static_cast<std::size_t>(c.lastColumn) + 1] - mm(1.2);
            const NoteAlign align = item.kind == NotePiece::TableHeader ? NoteAlign::Centre
                : item.kind == NotePiece::Continuation                  ? NoteAlign::Left
                                                       : table.columns[static_cast<std::size_t>(c.firstColumn)].align;
            // A header text of fewer lines than its neighbours sits in the middle.
            const double offset
                = item.kind == NotePiece::TableHeader ? (item.height - 2 * padding - c.box.height()) / 2 : 0.0;
            paintBox(canvas, c.box, x0, top + padding + offset, x1 - x0, align, ink);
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
        paintBox(canvas, m_program, 0, lineY + mm(0.8), m_width * 0.7, NoteAlign::Left, Ink::Muted);
        paintBox(canvas, m_sheets[static_cast<std::size_t>(page)], m_width * 0.7, lineY + mm(0.8), m_width * 0.3,
            NoteAlign::Right, Ink::Muted);
    }

    const CalculationNote &m_note;
    double m_dpi;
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

} // namespace

QPageLayout notePageLayout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 12, 10, 12), QPageLayout::Millimeter);
}

namespace {

Layout::Page pageOf(const QPagedPaintDevice &device)
{
    return {device.logicalDpiY(), device.width(), device.height()};
}

constexpr int PdfResolution = 1200;

} // namespace

NotePageLayout layoutNote(const CalculationNote &note, QPagedPaintDevice &device)
{
    return Layout(note, pageOf(device)).pieces();
}

int renderNote(const CalculationNote &note, QPagedPaintDevice &device)
{
    const Layout layout(note, pageOf(device));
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

// The file is written directly rather than painted on a QPdfWriter: the pages are the same
// glyphs, fills and rules, but embedding a font there loads every glyph through the hinting
// interpreter and scans the whole character map, which took more time than the rest of a
// long note together.
NoteWriteResult writeNotePdf(const CalculationNote &note, const QString &path)
{
    const NoteWriteResult failed{false, QStringLiteral("Не удалось сохранить файл!"), 0};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed;
    const QPageLayout pageLayout = notePageLayout();
    const QRect area = pageLayout.paintRectPixels(PdfResolution);
    const Layout layout(note, {PdfResolution, area.width(), area.height()});
    std::vector<PdfFont> fonts = layout.pdfFonts();
    std::vector<PdfPage> pages;
    for (int page = 0; page < layout.pageCount(); ++page)
        pages.push_back({layout.pdfContent(page, fonts)});
    const QByteArray bytes
        = pdfFile(pages, fonts, pageLayout, PdfResolution, {note.title, note.footer, QDateTime::currentDateTimeUtc()});
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failed;
    return {true, {}, layout.pageCount()};
}

} // namespace toko
