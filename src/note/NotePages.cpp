#include "note/NotePages.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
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

// The fonts of the note on the device, by role, weight and subscript. Texts are measured and
// drawn as glyph runs of one font: the note needs no shaping beyond the font's own glyphs, and
// shaping every cell twice (to measure, then to draw) took most of the time of a long note.
class Fonts {
public:
    explicit Fonts(QPaintDevice &device)
    {
        const double pixelsPerPoint = device.logicalDpiY() / 72.0;
        for (int role = 0; role < RoleCount; ++role) {
            for (int bold = 0; bold < 2; ++bold) {
                QFont font(FontFamily);
                font.setStyleHint(QFont::SansSerif);
                font.setHintingPreference(QFont::PreferNoHinting);
                font.setBold(bold || role == static_cast<int>(Role::Title) || role == static_cast<int>(Role::Heading));
                QRawFont raw = QRawFont::fromFont(font);
                for (int sub = 0; sub < 2; ++sub) {
                    raw.setPixelSize(
                        PointSizes[static_cast<std::size_t>(role)] * (sub ? SubscriptScale : 1.0) * pixelsPerPoint);
                    m_faces.push_back(
                        Face{raw, std::vector<quint32>(CachedChars, Unknown), std::vector<double>(CachedChars, 0.0)});
                }
            }
        }
    }
    const QRawFont &font(Role role, bool bold, bool sub) const { return m_faces[index(role, bold, sub)].raw; }
    double ascent(Role role) const { return font(role, false, false).ascent(); }
    double lineSpacing(Role role) const
    {
        const QRawFont &f = font(role, false, false);
        return f.ascent() + f.descent() + f.leading();
    }
    double advance(const QString &text, Role role, bool bold, bool sub) const
    {
        double width = 0.0;
        forEachGlyph(text, role, bold, sub, [&width](quint32, double advance, bool) { width += advance; });
        return width;
    }
    // Calls f(glyph, advance, isSpace) for every character of the text. The note has no text that
    // needs shaping, so a character's glyph and advance are looked up once per font.
    template <typename F> void forEachGlyph(const QString &text, Role role, bool bold, bool sub, F f) const
    {
        const Face &face = m_faces[index(role, bold, sub)];
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            if (code >= CachedChars) {
                const QList<quint32> glyphs = face.raw.glyphIndexesForString(QString(c));
                const QList<QPointF> advances = face.raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
                f(glyphs.value(0), advances.value(0).x(), false);
                continue;
            }
            if (face.glyph[code] == Unknown) {
                const QList<quint32> glyphs = face.raw.glyphIndexesForString(QString(c));
                face.glyph[code] = glyphs.value(0);
                face.advance[code] = face.raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics).value(0).x();
            }
            f(face.glyph[code], face.advance[code], code == u' ');
        }
    }
    static constexpr std::size_t Count = RoleCount * 4;
    static std::size_t index(Role role, bool bold, bool sub)
    {
        return static_cast<std::size_t>((static_cast<int>(role) * 2 + (bold ? 1 : 0)) * 2 + (sub ? 1 : 0));
    }

private:
    static constexpr char16_t CachedChars = 0x2400; // Latin, Cyrillic, Greek and the signs of the formulas
    static constexpr quint32 Unknown = 0xFFFFFFFF;
    struct Face {
        QRawFont raw;
        mutable std::vector<quint32> glyph;
        mutable std::vector<double> advance;
    };
    std::vector<Face> m_faces;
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

// What one page draws, gathered first and drawn at the end in a few calls: the fills, one glyph
// run per font and colour, and the rules as one set of lines. The PDF writer starts a text
// object for every run and a path for every line, and a table row holds only a few glyphs.
class PageCanvas {
public:
    explicit PageCanvas(const Fonts &fonts)
        : m_fonts(fonts)
    {
    }

    void fill(const QRectF &rect, const QColor &colour) { m_fills.push_back({rect, colour}); }
    void rule(const QLineF &line) { m_rules.push_back(line); }

    void text(const QPointF &baseline, const QString &text, Role role, bool bold, bool sub, Ink ink)
    {
        Run &run = m_runs[static_cast<std::size_t>(ink) * Fonts::Count + Fonts::index(role, bold, sub)];
        // Whole device pixels (1/1200 inch in the PDF) write shorter glyph positions. Spaces
        // draw nothing: readers of the PDF find the words by the gaps.
        QPointF at = baseline;
        m_fonts.forEachGlyph(text, role, bold, sub, [&](quint32 glyph, double advance, bool isSpace) {
            if (!isSpace) {
                run.glyphs.push_back(glyph);
                run.positions.push_back(QPointF(std::round(at.x()), std::round(at.y())));
            }
            at.rx() += advance;
        });
    }

    void draw(QPainter &painter, double ruleWidth) const
    {
        for (const auto &[rect, colour] : m_fills)
            painter.fillRect(rect, colour);
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            const Run &run = m_runs[i];
            if (run.glyphs.isEmpty())
                continue;
            const std::size_t font = i % Fonts::Count;
            QGlyphRun glyphs;
            glyphs.setRawFont(m_fonts.font(static_cast<Role>(font / 4), (font / 2) % 2, font % 2));
            glyphs.setGlyphIndexes(run.glyphs);
            glyphs.setPositions(run.positions);
            painter.setPen(inkColour(static_cast<Ink>(i / Fonts::Count)));
            painter.drawGlyphRun(QPointF(0, 0), glyphs);
        }
        QPen pen(RuleColour);
        pen.setWidthF(ruleWidth);
        painter.setPen(pen);
        const std::vector<QLineF> lines = joinedRules();
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }

private:
    // Vertical rules of rows one under another become one line per column.
    std::vector<QLineF> joinedRules() const
    {
        std::vector<QLineF> vertical;
        std::vector<QLineF> out;
        for (const QLineF &line : m_rules)
            (line.x1() == line.x2() ? vertical : out).push_back(line);
        std::sort(vertical.begin(), vertical.end(),
            [](const QLineF &a, const QLineF &b) { return a.x1() != b.x1() ? a.x1() < b.x1() : a.y1() < b.y1(); });
        for (const QLineF &line : vertical) {
            if (!out.empty() && out.back().x1() == line.x1() && out.back().x2() == line.x2()
                && std::abs(out.back().y2() - line.y1()) < 0.5)
                out.back().setP2(line.p2());
            else
                out.push_back(line);
        }
        return out;
    }

    struct Run {
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    const Fonts &m_fonts;
    std::vector<std::pair<QRectF, QColor>> m_fills;
    std::array<Run, Fonts::Count * InkCount> m_runs;
    std::vector<QLineF> m_rules;
};

struct Segment {
    QString text;
    bool bold = false;
    bool sub = false;
    double x = 0.0;
};

struct Line {
    std::vector<Segment> segments;
    double width = 0.0;
};

// A text wrapped to a width.
struct TextBox {
    std::vector<Line> lines;
    Role role = Role::Body;
    double lineHeight = 0.0;
    double height() const { return static_cast<double>(lines.size()) * lineHeight; }
};

class Wrapper {
public:
    explicit Wrapper(const Fonts &fonts)
        : m_fonts(fonts)
    {
    }

    TextBox wrap(const NoteText &text, Role role, bool bold, double width) const
    {
        TextBox box;
        box.role = role;
        box.lineHeight = m_fonts.lineSpacing(role);
        box.lines.emplace_back();
        // Most texts fit on one line: one measurement per run, no word splitting.
        double total = 0.0;
        for (const NoteRun &run : text)
            total += advance(run.text, role, bold || run.bold, run.subscript);
        if (total <= width) {
            for (const NoteRun &run : text)
                append(box.lines.back(), run.text, bold || run.bold, run.subscript,
                    advance(run.text, role, bold || run.bold, run.subscript));
            return box;
        }
        for (const NoteRun &run : text) {
            const bool b = bold || run.bold;
            qsizetype start = 0;
            while (start < run.text.size()) {
                // A word with the spaces after it.
                qsizetype end = start;
                while (end < run.text.size() && run.text[end] != u' ')
                    ++end;
                while (end < run.text.size() && run.text[end] == u' ')
                    ++end;
                place(box, run.text.mid(start, end - start), role, b, run.subscript, width);
                start = end;
            }
        }
        return box;
    }

private:
    double advance(const QString &text, Role role, bool bold, bool sub) const
    {
        return m_fonts.advance(text, role, bold, sub);
    }

    static void append(Line &line, const QString &text, bool bold, bool sub, double width)
    {
        if (!line.segments.empty() && line.segments.back().bold == bold && line.segments.back().sub == sub)
            line.segments.back().text += text;
        else
            line.segments.push_back({text, bold, sub, line.width});
        line.width += width;
    }

    void place(TextBox &box, const QString &word, Role role, bool bold, bool sub, double width) const
    {
        const double full = advance(word, role, bold, sub);
        const double visible = advance(QStringView(word).trimmed().toString(), role, bold, sub);
        Line *line = &box.lines.back();
        if (line->width + visible <= width) {
            append(*line, word, bold, sub, full);
            return;
        }
        if (!line->segments.empty()) {
            box.lines.emplace_back();
            line = &box.lines.back();
            if (visible <= width) {
                append(*line, word, bold, sub, full);
                return;
            }
        }
        // A word wider than the line (a long name without spaces): break it where it must.
        QString rest = word;
        while (!rest.isEmpty()) {
            qsizetype fits = 1;
            while (fits < rest.size() && line->width + advance(rest.left(fits + 1), role, bold, sub) <= width)
                ++fits;
            const QString piece = rest.left(fits);
            append(*line, piece, bold, sub, advance(piece, role, bold, sub));
            rest = rest.mid(fits);
            if (!rest.isEmpty()) {
                box.lines.emplace_back();
                line = &box.lines.back();
            }
        }
    }

    const Fonts &m_fonts;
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
    // Text pieces: the wrapped lines, their indent and colour.
    std::vector<TextBox> boxes;
    double gap = 0.0; // between the boxes of a formula
    double indent = 0.0;
    NoteTone tone = NoteTone::Normal;
    NoteBlockKind blockKind = NoteBlockKind::Paragraph;
    // Table rows.
    std::vector<Cell> cells;
    NoteRowStyle style = NoteRowStyle::Plain;
    QString continues;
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
    Layout(const CalculationNote &note, QPagedPaintDevice &device)
        : m_note(note)
        , m_dpi(device.logicalDpiY())
        , m_fonts(device)
        , m_wrapper(m_fonts)
        , m_width(device.width())
        , m_bottom(device.height() - mm(9.0))
    {
        measure();
        paginate();
    }

    int pageCount() const { return static_cast<int>(m_pages.size()); }

    NotePageLayout pieces() const
    {
        NotePageLayout out;
        out.contentBottom = m_bottom;
        for (const auto &page : m_pages) {
            out.pages.emplace_back();
            for (const Placed &placed : page)
                out.pages.back().push_back(placed.piece);
        }
        return out;
    }

    void paint(QPainter &painter, int page) const
    {
        PageCanvas canvas(m_fonts);
        for (const Placed &placed : m_pages[static_cast<std::size_t>(page)])
            paintPiece(canvas, placed);
        paintFooter(canvas, page);
        canvas.draw(painter, mm(0.15));
    }

private:
    double mm(double millimetres) const { return millimetres * m_dpi / 25.4; }

    TextBox wrap(const NoteText &text, Role role, bool bold, double width) const
    {
        return m_wrapper.wrap(text, role, bold, width);
    }

    Cell cell(const NoteText &text, int first, int last, const std::vector<double> &x, bool bold) const
    {
        const double width = x[static_cast<std::size_t>(last) + 1] - x[static_cast<std::size_t>(first)] - 2 * mm(1.2);
        return {wrap(text, Role::Table, bold, width), first, last};
    }

    static double rowHeight(const std::vector<Cell> &cells, double padding)
    {
        double height = 0.0;
        for (const Cell &c : cells)
            height = std::max(height, c.box.height());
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
            geometry.header.cells.push_back(
                cell(table.columns[static_cast<std::size_t>(c)].title, c, c, geometry.x, true));
        geometry.header.height = rowHeight(geometry.header.cells, mm(0.8));

        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const NoteRow &row = table.rows[r];
            Item item;
            item.kind = NotePiece::TableRow;
            item.block = b;
            item.row = static_cast<int>(r);
            item.spaceBefore = r == 0 ? mm(2.0) : 0.0;
            item.style = row.style;
            item.continues = row.continues;
            const bool strong = row.style == NoteRowStyle::Total || row.style == NoteRowStyle::Chosen;
            const int count = static_cast<int>(row.cells.size());
            for (int c = 0; c < count && c <= last; ++c)
                item.cells.push_back(
                    cell(row.cells[static_cast<std::size_t>(c)], c, c == count - 1 ? last : c, geometry.x, strong));
            item.height = rowHeight(item.cells, mm(0.6));
            m_items.push_back(std::move(item));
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
                    item.boxes.push_back(wrap(line, role, true, m_width));
                item.height
                    = item.boxes.empty() ? 0.0 : item.boxes.front().height() * static_cast<double>(item.boxes.size());
                item.spaceBefore = block.kind == NoteBlockKind::Title ? 0.0 : mm(5.0);
                item.keepWithNext = true;
                m_items.push_back(std::move(item));
                break;
            }
            case NoteBlockKind::Paragraph:
                for (std::size_t l = 0; l < block.lines.size(); ++l) {
                    Item item;
                    item.block = index;
                    item.row = static_cast<int>(l);
                    item.tone = block.tone;
                    item.boxes.push_back(wrap(block.lines[l], Role::Body, false, m_width));
                    item.height = item.boxes.front().height();
                    item.spaceBefore = l == 0 ? mm(2.0) : mm(0.8);
                    item.keepWithNext = tableFollows && l + 1 == block.lines.size();
                    m_items.push_back(std::move(item));
                }
                break;
            case NoteBlockKind::Formula: {
                Item item;
                item.block = index;
                item.blockKind = NoteBlockKind::Formula;
                item.indent = mm(5.0);
                item.gap = mm(0.7);
                for (const NoteText &line : block.lines) {
                    item.boxes.push_back(wrap(line, Role::Body, false, m_width - item.indent));
                    item.height += item.boxes.back().height();
                }
                item.height += item.gap * static_cast<double>(std::max<std::size_t>(item.boxes.size(), 1) - 1);
                item.spaceBefore = mm(2.0);
                m_items.push_back(std::move(item));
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
                if (item.row > 0 && !item.continues.isEmpty())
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
        continuation.cells.push_back(cell(
            NoteText{{item.continues + QStringLiteral(" (продолжение)"), false, false}}, 0, last, geometry.x, false));
        continuation.height = rowHeight(continuation.cells, mm(0.6));
        m_pages.back().push_back(
            {{NotePiece::Continuation, item.block, item.row, y, continuation.height}, &continuation});
        return continuation.height;
    }

    void paintBox(
        PageCanvas &canvas, const TextBox &box, double left, double top, double width, NoteAlign align, Ink ink) const
    {
        const double ascent = m_fonts.ascent(box.role);
        double baseline = top + ascent;
        for (const Line &line : box.lines) {
            double x = left;
            if (align == NoteAlign::Right)
                x += width - line.width;
            else if (align == NoteAlign::Centre)
                x += (width - line.width) / 2;
            for (const Segment &segment : line.segments)
                canvas.text(QPointF(x + segment.x, baseline + (segment.sub ? ascent * 0.22 : 0.0)), segment.text,
                    box.role, segment.bold, segment.sub, ink);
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
        for (const TextBox &box : item.boxes) {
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
        for (const Cell &c : item.cells) {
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
        for (const Cell &c : item.cells) {
            const double x = geometry.x[static_cast<std::size_t>(c.lastColumn) + 1];
            canvas.rule({x, top, x, bottom});
        }
    }

    void paintFooter(PageCanvas &canvas, int page) const
    {
        const double lineY = m_bottom + mm(4.0);
        canvas.rule({0, lineY, m_width, lineY});
        const TextBox program = wrap(NoteText{{m_note.footer, false, false}}, Role::Footer, false, m_width * 0.7);
        const TextBox sheet
            = wrap(NoteText{{QStringLiteral("Лист %1 из %2").arg(page + 1).arg(pageCount()), false, false}},
                Role::Footer, false, m_width * 0.3);
        paintBox(canvas, program, 0, lineY + mm(0.8), m_width * 0.7, NoteAlign::Left, Ink::Muted);
        paintBox(canvas, sheet, m_width * 0.7, lineY + mm(0.8), m_width * 0.3, NoteAlign::Right, Ink::Muted);
    }

    const CalculationNote &m_note;
    double m_dpi;
    Fonts m_fonts;
    Wrapper m_wrapper;
    double m_width;
    double m_bottom;
    std::vector<Item> m_items;
    std::vector<TableGeometry> m_tables;
    std::deque<Item> m_continuations; // stable addresses for the pages
    std::vector<std::vector<Placed>> m_pages;
};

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

int renderNote(const CalculationNote &note, QPagedPaintDevice &device)
{
    const Layout layout(note, device);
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

NoteWriteResult writeNotePdf(const CalculationNote &note, const QString &path)
{
    const NoteWriteResult failed{false, QStringLiteral("Не удалось сохранить файл!"), 0};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed;
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(notePageLayout());
        writer.setResolution(1200);
        writer.setTitle(note.title);
        writer.setCreator(note.footer);
        pages = renderNote(note, writer);
    }
    if (!file.commit())
        return failed;
    return {true, {}, pages};
}

} // namespace toko
