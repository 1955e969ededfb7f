// The project's title field and the backup-time line of the results, as the window shows them.

#include "FormFixture.h"

#include "session/DocumentCaption.h"
#include "ui/ResultRowsView.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace toko::testing_support {
namespace {

const QString Opened = QStringLiteral("Конфигурация приборов успешно загружена!");
const QString ClearQuestion = QStringLiteral("Очистить список выбраных приборов?");

class TitleTest : public FormTest {
protected:
    QLineEdit *titleField() const { return widget<QLineEdit>("ProjectTitle"); }

    void save(const QString &path)
    {
        fileDialogs.expect(path);
        click(widget<QToolButton>("button_save_config"));
    }

    void open(const QString &path)
    {
        fileDialogs.expect(path);
        messages.expect(Opened);
        click(widget<QToolButton>("ToolButton1"));
    }

    void eraseTitle()
    {
        typeInto(titleField(), {});
        titleField()->selectAll();
        QTest::keyClick(titleField(), Qt::Key_Backspace);
    }
};

TEST_F(TitleTest, TitleFieldSitsOnTheSelectionCaptionWithoutCoveringIt)
{
    QLineEdit *field = titleField();
    auto *caption = widget<QLabel>("PanelSelCaption");
    ASSERT_EQ(field->parentWidget(), caption);
    EXPECT_FALSE(field->accessibleName().isEmpty());
    EXPECT_EQ(field->maxLength(), MaxTitleLength);
    // Clear of the centred caption text and of the speed buttons on the right.
    const int textWidth = QFontMetrics(caption->font()).horizontalAdvance(caption->text());
    EXPECT_LT(field->geometry().right(), (caption->width() - textWidth) / 2);
    EXPECT_LT(field->geometry().right(), widget<QWidget>("SwCopy")->x());
    EXPECT_GE(field->y(), 0);
    EXPECT_LE(field->geometry().bottom(), caption->height());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(form->windowTitle(), documentCaption(QString(), QString()));
}

// Typed, saved, emptied and opened again: the field always shows the project's title.
TEST_F(TitleTest, TitleTypedInTheWindowIsSavedAndComesBackWithTheProject)
{
    QTemporaryDir dir;
    const QString title = QStringLiteral("Склад № 2, щит «Север»");
    clickAdd(1);
    typeText(titleField(), title);
    EXPECT_EQ(project().title, title);
    EXPECT_TRUE(form->windowTitle().contains(title));
    EXPECT_TRUE(form->session().calculationDue()); // a title calculates nothing, and undoes nothing
    const QString titled = dir.filePath(QStringLiteral("titled.cnfg"));
    save(titled);

    eraseTitle();
    EXPECT_TRUE(project().title.isEmpty());
    EXPECT_EQ(form->windowTitle(), documentCaption(QStringLiteral("titled.cnfg"), QString()));
    const QString untitled = dir.filePath(QStringLiteral("untitled.cnfg"));
    save(untitled);

    // Emptying the list keeps the title: it names the object, not the devices.
    typeText(titleField(), QStringLiteral("Корпус 3"));
    messages.expect(ClearQuestion, MessageAnswer::Yes);
    click(widget<QToolButton>("ToolButton2"));
    EXPECT_EQ(titleField()->text(), QStringLiteral("Корпус 3"));

    open(titled);
    EXPECT_EQ(project().title, title);
    EXPECT_EQ(titleField()->text(), title);
    EXPECT_TRUE(form->windowTitle().contains(title));
    open(untitled);
    EXPECT_TRUE(project().title.isEmpty());
    EXPECT_TRUE(titleField()->text().isEmpty());
    EXPECT_EQ(form->windowTitle(), documentCaption(QStringLiteral("untitled.cnfg"), QString()));
}

// A title longer than a file keeps is cut where the field stops; a pair of surrogates cut in
// half goes whole, and the field shows what the project holds.
TEST_F(TitleTest, OverlongTitleIsCutAsTheProjectKeepsIt)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA5"); // two code units
    struct Case {
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {QString(250, u'ж'), QString(MaxTitleLength, u'ж')},
        {QString(MaxTitleLength - 1, u'a') + emoji, QString(MaxTitleLength - 1, u'a')},
        {QString(MaxTitleLength - 2, u'a') + emoji, QString(MaxTitleLength - 2, u'a') + emoji},
    };
    for (const Case &c : cases) {
        eraseTitle();
        titleField()->insert(c.typed); // as a paste does
        EXPECT_EQ(project().title, c.kept) << c.typed.size();
        EXPECT_EQ(titleField()->text(), c.kept) << c.typed.size();
    }
}

// The spreadsheet exported from the window names the project in its document properties.
TEST_F(TitleTest, TitleReachesTheReportsDocumentProperties)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("отчёт.xlsx"));
    clickAdd(1);
    typeText(titleField(), QStringLiteral("Склад № 2 & «Север»"));
    fileDialogs.expect(path);
    click(widget<QToolButton>("ToolButton3"));

    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
            QStringLiteral("import sys, zipfile; "
                           "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read('docProps/core.xml'))"),
            path});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    const QString properties = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(properties.contains(QStringLiteral("<dc:title>Склад № 2 &amp; «Север»</dc:title>")))
        << properties.toStdString();
}

class ReserveLineTest : public FormTest {
protected:
    QLineEdit *reserveCell() const { return form->resultRows()->reserveCell(); }
};

TEST_F(ReserveLineTest, LineSitsUnderTheResultRowsAcrossBothColumns)
{
    ResultRowsView *rows = form->resultRows();
    QLineEdit *caption = rows->reserveCaptionCell();
    EXPECT_EQ(caption->text(), reserveCaption().toString());
    EXPECT_EQ(caption->y(), rows->captionCell(MainsPowerRow)->geometry().bottom() + 1);
    EXPECT_EQ(reserveCell()->geometry().left(), rows->standbyCell(MinCapacityRow)->x());
    EXPECT_EQ(reserveCell()->width(), rows->standbyCell(MinCapacityRow)->width());
    EXPECT_EQ(reserveCell()->y(), caption->y());
    EXPECT_TRUE(reserveCell()->isReadOnly());
    EXPECT_FALSE(reserveCell()->accessibleName().isEmpty());
    EXPECT_TRUE(reserveCell()->text().isEmpty());
    // The listing starts below it.
    EXPECT_GE(widget<QWidget>("CapRIP")->y(), rows->y() + rows->height());
}

// Shown once a supply is chosen, for the supply chosen; gone with any new calculation and with
// emptied results.
TEST_F(ReserveLineTest, LineFollowsTheChosenSupplyAndGoesWithTheResults)
{
    clickAdd(1);
    clickAdd(2);
    click(widget<QToolButton>("BtnCalc"));
    EXPECT_TRUE(reserveCell()->text().isEmpty());

    const QRegularExpression hours(QStringLiteral("^\\d+,\\d ч$"));
    QString first;
    for (int row : {0, 3}) {
        click(form->supplyListRow(row)->choice());
        const QString shown = reserveCell()->text();
        EXPECT_TRUE(hours.match(shown).hasMatch()) << shown.toStdString();
        EXPECT_EQ(reserveCaption().toString() + shown, display().reserveLine);
        if (row == 0)
            first = shown;
    }
    click(form->supplyListRow(0)->choice());
    EXPECT_EQ(reserveCell()->text(), first);

    // A changed quantity runs the budget again: no supply is chosen any more.
    form->selectionRow(0)->quantityBox()->setValue(3);
    EXPECT_TRUE(reserveCell()->text().isEmpty());

    click(widget<QToolButton>("BtnCalc"));
    click(form->supplyListRow(0)->choice());
    EXPECT_FALSE(reserveCell()->text().isEmpty());
    messages.expect(ClearQuestion, MessageAnswer::Yes);
    click(widget<QToolButton>("ToolButton2"));
    EXPECT_TRUE(reserveCell()->text().isEmpty());
    EXPECT_TRUE(display().reserveLine.isEmpty());
}

} // namespace
} // namespace toko::testing_support
