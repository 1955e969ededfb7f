// The site's workbook and note from the window's site menu, read back as their own tests read
// them: the workbook through the project's reader, the note through poppler.

#include "FormFixture.h"

#include "../note/PdfReadBack.h"
#include "project/SampleProjects.h"
#include "report/SheetReadBack.h"
#include "report/SiteReport.h"
#include "site/SiteFile.h"

#include <QAction>
#include <QPdfWriter>
#include <QToolButton>

namespace toko::testing_support {
namespace {

constexpr double Tag = samples::VersionTag;

// Takes the pages a printer would, into a PDF file, with no dialog at all.
class PdfPrinter : public NotePrintDialogs {
public:
    bool printWithPreview(QWidget *, const NotePrintJob &job) override
    {
        documentName = job.documentName;
        QPdfWriter writer(path);
        writer.setPageLayout(job.pageLayout);
        pages = job.renderPages(writer);
        return true;
    }

    QString path;
    QString documentName;
    int pages = 0;
};

class SiteDocumentsWindowTest : public FormTest {
protected:
    // A site of two groups, the second with the first supply its listing offers.
    void openSite()
    {
        Site site;
        site.info = {QStringLiteral("Школа № 5"), QStringLiteral("12-2026-АПС"), QStringLiteral("Петров")};
        site.groups.push_back({QStringLiteral("Этаж 1"), samples::worked12V(), {}});
        site.groups.push_back({QStringLiteral("Этаж 2"), samples::worked24V(), {}});
        const QString path = dir.filePath(QStringLiteral("школа.tbsite"));
        ASSERT_EQ(writeSiteFile(path, site, Tag), SiteFileStatus::Ok);
        SiteReadResult ok;
        ok.status = SiteFileStatus::Ok;
        messages.expect(siteFileMessage(ok));
        fileDialogs.expect(path);
        click(widget<QToolButton>("ToolButton1"));
        form->SiteGroupsChange(1);
        form->ToolButton4Click();
        form->ChkRIP(0);
        ASSERT_EQ(form->site().groupState(1), GroupState::Ready);
    }

    void trigger(const char *action, const QString &answer)
    {
        fileDialogs.expect(answer);
        auto *found = form->findChild<QAction *>(QLatin1String(action));
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }

    QTemporaryDir dir;
};

TEST_F(SiteDocumentsWindowTest, WorkbookHoldsTheSummaryEquipmentListAndEveryGroup)
{
    openSite();
    const QString path = dir.filePath(QStringLiteral("школа.xlsx"));
    trigger("ActionSiteReport", path);
    const std::optional<ReadSheet> summary = readBack(path, 0);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->sheetNames,
        (QStringList{SiteSummarySheetName, SiteEquipmentSheetName, groupSheetName(0, QStringLiteral("Этаж 1")),
            groupSheetName(1, QStringLiteral("Этаж 2"))}));
    // The chosen supply of the second group is named on the summary as the session names it.
    const QString supply = form->site().summary().groups[1].supplyName;
    ASSERT_FALSE(supply.isEmpty());
    bool named = false;
    for (const auto &[at, cell] : summary->cells)
        named = named || cell.value.toString() == supply;
    EXPECT_TRUE(named) << supply.toStdString();
}

TEST_F(SiteDocumentsWindowTest, PrintedNoteIsTheSitesNote)
{
    // A window whose printer writes a file.
    PdfPrinter printer;
    printer.path = dir.filePath(QStringLiteral("напечатано.pdf"));
    FormOptions printing = options(96);
    printing.notePrintDialogs = &printer;
    form.reset();
    form = std::make_unique<TForm1>(messages, printing);
    form->show();
    activate();
    openSite();

    auto *print = form->findChild<QAction *>(QStringLiteral("ActionSitePrint"));
    ASSERT_NE(print, nullptr);
    print->trigger();
    EXPECT_GT(printer.pages, 3);
    EXPECT_EQ(pdf::pageCount(printer.path), printer.pages);
    const QString text = pdf::squeezed(pdf::text(printer.path));
    for (const QString &expected : {QStringLiteral("Школа № 5"), QStringLiteral("Этаж 1"), QStringLiteral("Этаж 2")})
        EXPECT_TRUE(text.contains(pdf::squeezed(expected))) << expected.toStdString();
}

TEST_F(SiteDocumentsWindowTest, NotePdfNamesTheSiteAndEachGroup)
{
    openSite();
    const QString path = dir.filePath(QStringLiteral("школа.pdf"));
    trigger("ActionSitePdf", path);
    const QString text = pdf::squeezed(pdf::text(path));
    for (const QString &expected : {QStringLiteral("Школа № 5"), QStringLiteral("12-2026-АПС"),
             QStringLiteral("Этаж 1"), QStringLiteral("Этаж 2"), form->site().summary().groups[1].supplyName})
        EXPECT_TRUE(text.contains(pdf::squeezed(expected))) << expected.toStdString();
    // A title page, the summary and the equipment list, then a note of its own for each group.
    EXPECT_GT(pdf::pageCount(path), 3);
}

} // namespace
} // namespace toko::testing_support
