#include "note/NotePages.h"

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
#include <QTextLayout>

#include <deque>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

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
    explicit Typesetter(QPaintDevice &device)
        : m_device(&device)
    {
        for (int role = 0; role < RoleCount; ++role) {
            for (int bold = 0; bold < 2; ++bold) {
                QFont font(FontFamily);
                font.setStyleHint(QFont::SansSerif);
                font.setHintingPreference(QFont::PreferNoHinting);
                font.setPointSizeF(PointSizes[static_cast<std::size_t>(role)]);
                font.setBold(bold || alwaysBold(static_cast<Role>(role)));
                // Qt 6.4 has no switch for ligatures, and any letter spacing turns them off: so a
                // reader copies "fi" from the PDF as the two letters typed. A 64th of a device
                // pixel (1/76800 inch in the PDF) moves nothing visibly.
                font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64.0);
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
        // Subscripts come in their own, smaller runs; they sit below the baseline.
        const double drop = m_ascent[r] * SubscriptDrop;
        for (QGlyphRun &run : runs) {
            if (run.rawFont().pixelSize() >= m_pixelSize[r] * 0.9)
                continue;
            QList<QPointF> positions = run.positions();
            for (QPointF &p : positions)
                p.ry() += drop;
            run.setPositions(positions);
        }
        return {&runs, height};
    }

    QPaintDevice *m_device;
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
            const QRawFont font = glyphs.rawFont();
            auto run = std::find_if(
                m_runs.begin(), m_runs.end(), [&](const Run &r) { return r.ink == ink && r.font == font; });
            if (run == m_runs.end())
                run = m_runs.insert(m_runs.end(), Run{font, ink, {}, {}});
            run->glyphs.append(glyphs.glyphIndexes());
            for (const QPointF &p : glyphs.positions())
                run->positions.push_back(p + topLeft);
        }
    }

    void draw(QPainter &painter, double ruleWidth)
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
    Layout(const CalculationNote &note, QPagedPaintDevice &device)
        : m_note(note)
        , m_dpi(device.logicalDpiY())
        , m_text(device)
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
        canvas.draw(painter, mm(0.15));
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

// The PDF is made in memory and then saved as the projects and reports are (links followed,
// locks honoured, only a plain file replaced, its permissions kept).
NoteWriteResult writeNotePdf(const CalculationNote &note, const QString &path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&buffer);
        // PDF/A-1b, as archives of design documents ask: fonts embedded, the colours' profile
        // and the identification in the file's metadata.
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setPageLayout(notePageLayout());
        writer.setResolution(PdfResolution);
        writer.setTitle(note.title);
        writer.setCreator(note.footer);
        pages = renderNote(note, writer);
    }
    if (buffer.data().isEmpty() || !replaceFile(path, buffer.data()))
        return {false, QStringLiteral("Не удалось сохранить файл!"), 0};
    return {true, {}, pages};
}

} // namespace toko
