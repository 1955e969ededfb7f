#include "note/NotePages.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <deque>

#include <algorithm>
#include <array>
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

// The fonts of the note and their metrics on the device, by role, weight and subscript.
class Fonts {
public:
    explicit Fonts(QPaintDevice &device)
    {
        for (int role = 0; role < RoleCount; ++role) {
            for (int bold = 0; bold < 2; ++bold) {
                for (int sub = 0; sub < 2; ++sub) {
                    QFont font(FontFamily);
                    font.setStyleHint(QFont::SansSerif);
                    font.setHintingPreference(QFont::PreferNoHinting);
                    font.setPointSizeF(PointSizes[static_cast<std::size_t>(role)] * (sub ? SubscriptScale : 1.0));
                    font.setBold(
                        bold || role == static_cast<int>(Role::Title) || role == static_cast<int>(Role::Heading));
                    m_fonts.push_back(font);
                    m_metrics.emplace_back(font, &device);
                }
            }
        }
    }
    const QFont &font(Role role, bool bold, bool sub) const { return m_fonts[index(role, bold, sub)]; }
    const QFontMetricsF &metrics(Role role, bool bold, bool sub) const { return m_metrics[index(role, bold, sub)]; }

private:
    static std::size_t index(Role role, bool bold, bool sub)
    {
        return static_cast<std::size_t>((static_cast<int>(role) * 2 + (bold ? 1 : 0)) * 2 + (sub ? 1 : 0));
    }
    std::vector<QFont> m_fonts;
    std::vector<QFontMetricsF> m_metrics;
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
        box.lineHeight = m_fonts.metrics(role, false, false).lineSpacing();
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
        return m_fonts.metrics(role, bold, sub).horizontalAdvance(text);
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
        , m_bottom(device.height() - mm(7.0))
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
        for (const Placed &placed : m_pages[static_cast<std::size_t>(page)])
            paintPiece(painter, placed);
        paintFooter(painter, page);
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

    void paintBox(QPainter &painter, const TextBox &box, double left, double top, double width, NoteAlign align) const
    {
        const double ascent = m_fonts.metrics(box.role, false, false).ascent();
        double baseline = top + ascent;
        for (const Line &line : box.lines) {
            double x = left;
            if (align == NoteAlign::Right)
                x += width - line.width;
            else if (align == NoteAlign::Centre)
                x += (width - line.width) / 2;
            for (const Segment &segment : line.segments) {
                painter.setFont(m_fonts.font(box.role, segment.bold, segment.sub));
                painter.drawText(QPointF(x + segment.x, baseline + (segment.sub ? ascent * 0.22 : 0.0)), segment.text);
            }
            baseline += box.lineHeight;
        }
    }

    void paintPiece(QPainter &painter, const Placed &placed) const
    {
        const Item &item = *placed.item;
        const double top = placed.piece.top;
        if (item.kind == NotePiece::Text) {
            painter.setPen(item.tone == NoteTone::Warning ? WarningColour
                    : item.tone == NoteTone::Muted        ? MutedColour
                                                          : TextColour);
            if (item.blockKind == NoteBlockKind::Formula)
                painter.fillRect(QRectF(mm(1.5), top, mm(0.6), item.height), FormulaBar);
            double y = top;
            for (const TextBox &box : item.boxes) {
                const NoteAlign align = item.blockKind == NoteBlockKind::Title ? NoteAlign::Centre : NoteAlign::Left;
                paintBox(painter, box, item.indent, y, m_width - item.indent, align);
                y += box.height() + item.gap;
            }
            return;
        }
        paintRow(painter, item, top);
    }

    void paintRow(QPainter &painter, const Item &item, double top) const
    {
        const TableGeometry &geometry = m_tables[static_cast<std::size_t>(item.block)];
        const NoteTable &table = m_note.blocks[static_cast<std::size_t>(item.block)].table;
        const double left = geometry.x.front();
        const double right = geometry.x.back();
        const QRectF rowRect(left, top, right - left, item.height);
        if (item.kind == NotePiece::TableHeader)
            painter.fillRect(rowRect, HeaderFill);
        else if (item.style == NoteRowStyle::Total)
            painter.fillRect(rowRect, TotalFill);
        else if (item.style == NoteRowStyle::Chosen)
            painter.fillRect(rowRect, ChosenFill);

        const double padding = item.kind == NotePiece::TableHeader ? mm(0.8) : mm(0.6);
        const bool muted = item.style == NoteRowStyle::Detail;
        painter.setPen(muted ? MutedColour : TextColour);
        for (const Cell &c : item.cells) {
            const double x0 = geometry.x[static_cast<std::size_t>(c.firstColumn)] + mm(1.2);
            const double x1 = geometry.x[static_cast<std::size_t>(c.lastColumn) + 1] - mm(1.2);
            const NoteAlign align = item.kind == NotePiece::TableHeader ? NoteAlign::Centre
                : item.kind == NotePiece::Continuation                  ? NoteAlign::Left
                                                       : table.columns[static_cast<std::size_t>(c.firstColumn)].align;
            // A header text of fewer lines than its neighbours sits in the middle.
            const double offset
                = item.kind == NotePiece::TableHeader ? (item.height - 2 * padding - c.box.height()) / 2 : 0.0;
            paintBox(painter, c.box, x0, top + padding + offset, x1 - x0, align);
        }

        QPen rule(RuleColour);
        rule.setWidthF(mm(0.15));
        painter.setPen(rule);
        painter.drawLine(QPointF(left, top + item.height), QPointF(right, top + item.height));
        painter.drawLine(QPointF(left, top), QPointF(right, top));
        painter.drawLine(QPointF(left, top), QPointF(left, top + item.height));
        for (const Cell &c : item.cells) {
            const double x = geometry.x[static_cast<std::size_t>(c.lastColumn) + 1];
            painter.drawLine(QPointF(x, top), QPointF(x, top + item.height));
        }
    }

    void paintFooter(QPainter &painter, int page) const
    {
        QPen rule(RuleColour);
        rule.setWidthF(mm(0.15));
        painter.setPen(rule);
        const double lineY = m_bottom + mm(2.5);
        painter.drawLine(QPointF(0, lineY), QPointF(m_width, lineY));
        painter.setPen(MutedColour);
        const TextBox program = wrap(NoteText{{m_note.footer, false, false}}, Role::Footer, false, m_width * 0.7);
        const TextBox sheet
            = wrap(NoteText{{QStringLiteral("Лист %1 из %2").arg(page + 1).arg(pageCount()), false, false}},
                Role::Footer, false, m_width * 0.3);
        paintBox(painter, program, 0, lineY + mm(0.8), m_width * 0.7, NoteAlign::Left);
        paintBox(painter, sheet, m_width * 0.7, lineY + mm(0.8), m_width * 0.3, NoteAlign::Right);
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
        writer.setResolution(600);
        writer.setTitle(note.title);
        writer.setCreator(note.footer);
        pages = renderNote(note, writer);
    }
    if (!file.commit())
        return failed;
    return {true, {}, pages};
}

} // namespace toko
