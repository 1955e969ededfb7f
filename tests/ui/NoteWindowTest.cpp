// The calculation note from the window: saved as PDF and printed, read back with poppler.

#include "FormFixture.h"

#include "../note/PdfReadBack.h"
#include "note/NotePages.h"
#include "ui/SupplyListRowView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace toko::testing_support {
namespace {

// Paints the pages into a PDF file where a printer would take them, with no dialog at all.
class PdfFilePrinter : public NotePrintDialogs {
public:
    // Stands in for the preview and the printer: it records the job, then lets the job paint
    // itself at 300 dpi into the file at path. The layout is set before renderPages() so that the
    // first page already has it.
    bool printWithPreview(QWidget *, const NotePrintJob &job) override
    {
        ++calls;
        documentName = job.documentName;
        pageLayout = job.pageLayout;
        QPdfWriter writer(path);
        writer.setPageLayout(job.pageLayout);
        writer.setResolution(300);
        pages = job.renderPages(writer);
        // A failing printer still paints and counts the call; only the answer to the window
        // changes.
        return !failing;
    }

    QString path;
    bool failing = false;
    int calls = 0;
    // The page count as renderPages() returns it, to be compared with the count read from the
    // file.
    int pages = 0;
    QString documentName;
    QPageLayout pageLayout;
};

const QString Title = QStringLiteral("Склад № 2");

// Runs each test on a window whose print job goes to PdfFilePrinter. The helpers type the
// shortcuts, answer the save dialog and compare the text of the written PDF with what the window
// shows.
class NoteWindowTest : public FormTest {
protected:
    // Replaces the base fixture's SetUp without calling it, so the watchdog and the window are
    // both made here.
    void SetUp() override
    {
        printer.path = dir.filePath(QStringLiteral("printed.pdf"));
        watchdog = std::make_unique<ModalWatchdog>();
        restart();
    }

    // A new window, as the program starts.
    void restart()
    {
        // The old window goes first; assigning straight over it would build the new one while the
        // old one still existed.
        form.reset();
        FormOptions o = options(96);
        // The window is given a pointer to the fixture's printer, so the tests can read from it
        // what was printed.
        o.notePrintDialogs = &printer;
        form = std::make_unique<TForm1>(messages, o);
        form->show();
        QApplication::setActiveWindow(form.get());
        // Shortcuts reach only the active window, so no key is typed before this holds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // A shortcut typed wherever the focus is in the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        activate();
        // With no focused widget the key goes to the window itself.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, key, modifiers);
    }

    void saveNoteAs(const QString &path)
    {
        // The answer is queued before the key is pressed, because the file dialog is asked for
        // while the key press is handled. An empty path stands for a cancelled dialog.
        fileDialogs.expect(path);
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    }

    void printNote() { press(Qt::Key_P, Qt::ControlModifier); }

    // The note's text holds every figure the window shows, as the window shows it.
    void expectWindowFigures(const QString &pdfPath, const char *context)
    {
        // Figures are taken from the workspace at the time of the call, so call this before
        // anything in the window changes after the note was written. Text that cannot be read
        // stops the check here instead of failing once for each figure.
        const QString text = pdf::squeezed(pdf::text(pdfPath));
        ASSERT_FALSE(text.isEmpty()) << context;
        for (const QString &figure : pdf::windowFigures(form->workspace()))
            EXPECT_TRUE(text.contains(figure)) << context << ": " << figure.toStdString();
        // Every text contains the empty string, so the check would mean nothing without a reserve
        // line.
        if (!display().reserveLine.isEmpty()) {
            EXPECT_TRUE(text.contains(display().reserveLine)) << context;
        }
    }

    // Two devices, a full calculation and the third listed supply chosen, with the title.
    void holdCalculatedProject()
    {
        typeText(widget<QLineEdit>("ProjectTitle"), Title);
        clickAdd(1);
        clickAdd(2);
        // The supplies are listed by the full calculation, so it has to run before one can be
        // chosen. Index 2 is the third row.
        click(widget<QToolButton>("BtnCalc"));
        click(form->supplyListRow(2)->choice());
        ASSERT_EQ(display().chosenRow, 2);
    }

    QTemporaryDir dir;
    PdfFilePrinter printer;
};

TEST_F(NoteWindowTest, ReportButtonOffersTheNoteAndKeepsItsClickAndSize)
{
    auto *report = widget<QToolButton>("ToolButton3");
    EXPECT_EQ(report->size(), QSize(55, 42));
    EXPECT_EQ(report->popupMode(), QToolButton::DelayedPopup); // a click still exports
    ASSERT_NE(report->menu(), nullptr);
    const QList<QAction *> offered = report->menu()->actions();
    auto *print = form->findChild<QAction *>(QStringLiteral("ActionPrint"));
    auto *pdf = form->findChild<QAction *>(QStringLiteral("ActionPdf"));
    ASSERT_NE(print, nullptr);
    ASSERT_NE(pdf, nullptr);
    EXPECT_TRUE(offered.contains(print));
    EXPECT_TRUE(offered.contains(pdf));
    // The window holds the actions as well as the menu, so their shortcuts work without the menu
    // being opened.
    EXPECT_TRUE(form->actions().contains(print));
    EXPECT_TRUE(form->actions().contains(pdf));
    // The same keys that printNote() and saveNoteAs() type; a change here must be made there too.
    EXPECT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_EQ(pdf->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    for (QAction *action : offered)
        EXPECT_FALSE(action->text().isEmpty());
}

TEST_F(NoteWindowTest, PdfSavedFromTheWindowShowsTheTitleFileNameAndEveryShownFigure)
{
    holdCalculatedProject();
    const QString project = dir.filePath(QStringLiteral("щит-1.cnfg"));
    // The project is saved first because the note shows the name of its file, which is looked for
    // below.
    fileDialogs.expect(project);
    click(widget<QToolButton>("button_save_config"));
    // A copy, so that it can be compared after the note has been written.
    const BudgetDisplay before = display();

    const QString path = dir.filePath(QStringLiteral("расчёт.pdf"));
    saveNoteAs(path);
    // Saving the project has already asked once, so the last request is the note's.
    const FileDialogRequest &asked = fileDialogs.asked().back();
    EXPECT_EQ(asked.filter, QStringLiteral("Документ PDF (*.pdf)"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("pdf"));
    EXPECT_FALSE(asked.objectName.isEmpty());
    EXPECT_FALSE(asked.initialFolder.isEmpty());

    // A calculation on screen is the note's: nothing runs again, the chosen supply stays.
    EXPECT_EQ(display(), before);
    expectWindowFigures(path, "saved");
    const QString text = pdf::squeezed(pdf::text(path));
    EXPECT_TRUE(text.contains(Title));
    EXPECT_TRUE(text.contains(QStringLiteral("щит-1.cnfg")));
    // pdfinfo reads the document's properties, so this finds the title there, apart from the page
    // text checked above.
    EXPECT_TRUE(pdf::run(QStringLiteral("pdfinfo"), {path}).contains(Title));
    // No override cursor means that the busy cursor, if one was set, has been taken back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// What the window shows when the note is asked for, and whether the note calculates first.
TEST_F(NoteWindowTest, NoteCalculatesFirstWhenTheWindowShowsLessThanAFullCalculation)
{
    struct Case {
        const char *name;
        // Run after restart(), and it looks up its widgets when called, so it acts on the new
        // window and not on the one just destroyed.
        std::function<void()> setUp;
        bool calculates;
    };
    const Case cases[] = {
        {"only refreshed", [this] { clickAdd(1); }, true},
        {"changed after a full calculation",
            [this] {
                clickAdd(1);
                click(widget<QToolButton>("BtnCalc"));
                click(form->supplyListRow(0)->choice());
                // Changing a load after the full run clears its results, which the assertion at
                // the start of the loop body relies on.
                widget<QLineEdit>("AdvLoadS")->setText(QStringLiteral("100"));
            },
            true},
        {"nothing selected", [] {}, false},
    };
    for (const Case &c : cases) {
        restart();
        c.setUp();
        ASSERT_TRUE(display().results[EquipmentHeatRow].standby.isEmpty()) << c.name; // no full calculation shown

        // Cancelled: nothing is calculated, nothing written.
        fileDialogs.expect({});
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(display().results[EquipmentHeatRow].standby.isEmpty()) << c.name;

        const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.name)));
        saveNoteAs(path);
        const QString text = pdf::squeezed(pdf::text(path));
        if (c.calculates) {
            // Together these describe a finished full run: results are shown, none is due, the
            // button is off and supplies are listed. No supply is chosen, even in the case that
            // had picked row 0 before the change.
            EXPECT_FALSE(display().results[EquipmentHeatRow].standby.isEmpty()) << c.name;
            EXPECT_FALSE(form->session().calculationDue()) << c.name;
            EXPECT_FALSE(widget<QToolButton>("BtnCalc")->isEnabled()) << c.name;
            EXPECT_GT(listedSupplyCount(display()), 0) << c.name;
            EXPECT_EQ(display().chosenRow, -1) << c.name;
            expectWindowFigures(path, c.name);
        } else {
            // With nothing selected a note is still written, but it states this instead of giving
            // figures, and the window stays empty.
            EXPECT_TRUE(display().results[TotalCurrentRow].standby.isEmpty()) << c.name;
            EXPECT_TRUE(text.contains(QStringLiteral("Приборы не выбраны"))) << c.name;
        }
    }
}

TEST_F(NoteWindowTest, PdfThatCannotBeWrittenSaysSo)
{
    clickAdd(1);
    const QString path = QStringLiteral("/nonexistent-folder/расчёт.pdf");
    // The message names the path on its second line. It is queued before the save, as the window
    // shows it during the key press.
    messages.expect(QStringLiteral("Не удалось сохранить файл!\n") + path);
    saveNoteAs(path);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown().back().caption, MessageCaption);
    EXPECT_FALSE(QFile::exists(path));
    // The cursor must be restored on the failing path as well.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Ctrl+P hands the printer the note's pages on A4, calculated first like the PDF; a printer
// that fails is reported.
TEST_F(NoteWindowTest, PrintingPaintsTheNotesPagesOnThePrinter)
{
    typeText(widget<QLineEdit>("ProjectTitle"), Title);
    clickAdd(1);
    printNote();
    ASSERT_EQ(printer.calls, 1);
    EXPECT_GE(printer.pages, 1);
    // The count reported by the job and the count poppler finds in the file must agree, so a page
    // that is counted but not written is noticed.
    EXPECT_EQ(pdf::pageCount(printer.path), printer.pages);
    EXPECT_TRUE(printer.pageLayout.isEquivalentTo(notePageLayout()));
    EXPECT_TRUE(printer.documentName.contains(Title));
    // Only a device was added before printing, so these results can come only from a calculation
    // the print command ran itself.
    EXPECT_FALSE(display().results[EquipmentHeatRow].standby.isEmpty());
    expectWindowFigures(printer.path, "printed");
    EXPECT_TRUE(pdf::squeezed(pdf::text(printer.path)).contains(Title));
    // The job went to the fixture's printer, so no modal dialog may have appeared.
    EXPECT_TRUE(watchdog->seen().empty());

    printer.failing = true;
    messages.expect(QStringLiteral("Не удалось напечатать расчёт!"));
    printNote();
    // The second call shows that the message came from the printer's answer and not from a refusal
    // to print.
    EXPECT_EQ(printer.calls, 2);
}

// The desktop's own preview: a modal dialog that shows the note's pages, closed here by the
// watchdog as a user would close it.
TEST_F(NoteWindowTest, DesktopPreviewShowsTheNotesPages)
{
    form.reset();
    // Built without notePrintDialogs, unlike restart(), so the window uses its own preview.
    form = std::make_unique<TForm1>(messages, options(96));
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    clickAdd(1);

    // Stays -1 if no dialog came or it held no preview, and the check below then fails.
    int previewPages = -1;
    QString previewName;
    // Set up before printing because the modal dialog holds printNote() until it is closed. The
    // handler runs inside that call, so the locals it captures by reference are still alive.
    watchdog->expectDialog([&](QWidget &dialog) {
        previewName = dialog.objectName();
        if (auto *pages = dialog.findChild<QPrintPreviewWidget *>())
            previewPages = pages->pageCount();
        dialog.close();
    });
    printNote();
    EXPECT_EQ(previewName, QStringLiteral("PrintPreview"));
    EXPECT_GE(previewPages, 1);
    EXPECT_EQ(printer.calls, 0);
}

} // namespace
} // namespace toko::testing_support
