// The site's calculation note, read back from its PDF, and the page breaks it is laid out with.

#include "PdfReadBack.h"

#include "note/NotePages.h"
#include "note/SiteNote.h"

#include "common/SampleSite.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

const QString GroupNoteTitle = QStringLiteral("Расчёт емкости АКБ и выбор источника резервированного питания");

// The first page (from 1) whose text has this line; 0 when none has.
int pageWith(const std::vector<QStringList> &pages, const QString &line)
{
    for (std::size_t p = 0; p < pages.size(); ++p)
        if (pages[p].contains(line))
            return static_cast<int>(p) + 1;
    return 0;
}

QString firstLine(const QStringList &lines)
{
    for (const QString &line : lines)
        if (!line.isEmpty())
            return line;
    return {};
}

} // namespace

TEST(SiteNote, TitlePageSummaryEquipmentListThenEachGroupFromANewPage)
{
    const Site site = threeGroupSite();
    const std::vector<CalculatedGroup> groups = calculateSite(site, u',');
    const CalculationNote note = buildSiteNote(
        {site, groups, QStringLiteral("школа.tbsite"), QDateTime(QDate(2026, 3, 5), QTime(14, 7)), {1, 6, 1, 55}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.pdf"));
    const NoteWriteResult written = writeNotePdf(note, path);
    ASSERT_TRUE(written.saved) << written.failureText.toStdString();

    std::vector<QStringList> pages;
    for (int p = 1; p <= pdf::pageCount(path); ++p)
        pages.push_back(pdf::lines(path, p));
    ASSERT_EQ(static_cast<int>(pages.size()), written.pages);

    // The title page and nothing else on it; a line too long for the page may wrap.
    const QString title = pdf::squeezed(pages.front().join(u' '));
    for (const QString &line : {QStringLiteral("Расчёт емкости АКБ и выбор источников резервированного питания"),
             QStringLiteral("Школа № 7, корпус Б"), QStringLiteral("Объект: Школа № 7, корпус Б"),
             QStringLiteral("Шифр документа: 12-2026-АПС"), QStringLiteral("Разработал: Иванова А. П."),
             QStringLiteral("Групп электропитания: 3"), QStringLiteral("Файл объекта: школа.tbsite"),
             QStringLiteral("Дата и время: 05.03.2026 14:07"),
             QStringLiteral("Программа: Токобаланс ZEZ Калвер, версия 1.6.1.55")})
        EXPECT_TRUE(title.contains(line)) << line.toStdString();
    EXPECT_FALSE(title.contains(QStringLiteral("Сводка по группам")));
    EXPECT_EQ(firstLine(pages[1]), QStringLiteral("Сводка по группам"));

    // Summary and equipment list, with the warning of the group without a supply.
    const QString all = pdf::squeezed(pdf::text(path));
    const SiteSummary summary = summarizeSite(site, groups);
    for (const QString &figure : {FormatResult(summary.standbyCurrent12V, u','),
             FormatResult(summary.alarmCurrent24V, u','), summary.groups[1].supplyName})
        EXPECT_TRUE(all.contains(figure)) << figure.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Итого по объекту")));
    EXPECT_TRUE(all.contains(QStringLiteral("Спецификация оборудования")));
    const EquipmentList equipment = listSiteEquipment(site, groups);
    ASSERT_EQ(equipment.warnings.size(), 1);
    EXPECT_TRUE(all.contains(pdf::squeezed(equipment.warnings.front()))) << equipment.warnings.front().toStdString();
    for (const QString &heading : equipmentColumnTitles())
        EXPECT_TRUE(all.contains(pdf::squeezed(heading).section(u' ', 0, 0))) << heading.toStdString();

    // Each group's calculation starts a page of its own, headed by the group, in the site's order.
    int previous = 2;
    for (std::size_t g = 0; g < site.groups.size(); ++g) {
        const QString heading = groupNoteHeading(static_cast<int>(g), site.groups[g].name);
        const int page = pageWith(pages, heading);
        SCOPED_TRACE(heading.toStdString());
        ASSERT_GT(page, previous);
        EXPECT_EQ(firstLine(pages[static_cast<std::size_t>(page) - 1]), GroupNoteTitle);
        EXPECT_TRUE(pages[static_cast<std::size_t>(page) - 1].contains(
            QStringLiteral("Файл проекта: школа.tbsite, группа %1").arg(g + 1)));
        previous = page;
    }
}

// A page break starts a new page, but never leaves an empty one: at the very start, twice in a
// row or at the very end it breaks nothing more.
TEST(NoteLayout, PageBreaksStartNewPagesWithoutEmptyOnes)
{
    const auto paragraph = [](const QString &text) {
        NoteBlock block;
        block.lines.push_back({{text, false, false}});
        return block;
    };
    NoteBlock pageBreak;
    pageBreak.kind = NoteBlockKind::PageBreak;
    const struct {
        const char *what;
        std::vector<NoteBlock> blocks;
        int pages;
    } cases[] = {
        {"between two paragraphs", {paragraph(QStringLiteral("a")), pageBreak, paragraph(QStringLiteral("b"))}, 2},
        {"first and last", {pageBreak, paragraph(QStringLiteral("a")), pageBreak}, 1},
        {"twice in a row", {paragraph(QStringLiteral("a")), pageBreak, pageBreak, paragraph(QStringLiteral("b"))}, 2},
        {"without one", {paragraph(QStringLiteral("a")), paragraph(QStringLiteral("b"))}, 1},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        CalculationNote note;
        note.blocks = c.blocks;
        QPdfWriter writer(dir.filePath(QStringLiteral("breaks.pdf")));
        writer.setPageLayout(notePageLayout());
        writer.setResolution(1200);
        const NotePageLayout layout = layoutNote(note, writer);
        EXPECT_EQ(static_cast<int>(layout.pages.size()), c.pages) << c.what;
        for (const std::vector<NotePiece> &page : layout.pages)
            EXPECT_FALSE(page.empty()) << c.what;
    }
}
