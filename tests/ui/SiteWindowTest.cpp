// A site in the window: the group list beside the panels and its commands from the keyboard,
// the group on screen in today's panels, the summary and the equipment list as the session
// figures them, a refused site file, and the document's questions for a site.

#include "FormFixture.h"
#include "common/TestFiles.h"

#include "model/NumberFormat.h"
#include "project/ProjectCodec.h"
#include "project/ProjectFile.h"
#include "project/SampleProjects.h"
#include "site/SiteFile.h"
#include "ui/SelectionRowView.h"
#include "ui/SiteGroupsPanel.h"
#include "ui/SiteSummaryView.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace toko::testing_support {
namespace {

using namespace toko::test_files;

constexpr double Tag = samples::VersionTag;
const QString ProjectQuestion = QStringLiteral("Сохранить текущую конфигурацию?");
const QString SiteQuestion = QStringLiteral("Сохранить текущий объект?");

QString siteText(SiteFileStatus status)
{
    SiteReadResult result;
    result.status = status;
    return siteFileMessage(result);
}

// Three groups: the two worked examples (12 V and 24 V) and every kind of row.
Site threeGroups()
{
    Site site;
    site.info = {QStringLiteral("Школа № 5"), QStringLiteral("12-2026-АПС"), QStringLiteral("Петров")};
    site.groups.push_back({QStringLiteral("Этаж 1"), samples::worked12V(), {}});
    site.groups.push_back({QStringLiteral("Этаж 2"), samples::worked24V(), {}});
    site.groups.push_back({QStringLiteral("Подвал"), samples::mixed(), {}});
    return site;
}

class SiteWindowTest : public FormTest {
protected:
    QString writeSite(const Site &site, const char *name = "школа.tbsite")
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_EQ(writeSiteFile(path, site, Tag), SiteFileStatus::Ok);
        return path;
    }

    void open(const QString &path)
    {
        fileDialogs.expect(path);
        click(widget<QToolButton>("ToolButton1"));
    }

    void openSite(const Site &site)
    {
        messages.expect(siteText(SiteFileStatus::Ok));
        open(writeSite(site));
        ASSERT_TRUE(form->site().isSite());
    }

    QListWidget *groups() const { return widget<QListWidget>("SiteGroups"); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate();
        QListWidget *list = groups();
        list->setFocus();
        QTest::keyClick(list, key, modifiers);
    }

    QStringList groupNames() const
    {
        QStringList names;
        for (int i = 0; i < form->site().groupCount(); ++i)
            names << form->site().groupName(i);
        return names;
    }

    // The selection rows on screen: their names, and no view past the last one.
    void expectRowsShown(const Project &expected)
    {
        ASSERT_EQ(project().selection.rows, expected.selection.rows);
        for (int i = 0; i < expected.rowCount(); ++i) {
            ASSERT_NE(form->selectionRow(i), nullptr) << i;
            EXPECT_EQ(form->selectionRow(i)->nameField()->text(),
                expected.selection.rows[static_cast<std::size_t>(i)].displayName)
                << i;
        }
        EXPECT_EQ(form->selectionRow(expected.rowCount()), nullptr);
    }

    SiteSummaryView *openSummary()
    {
        activate();
        QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        auto *view = form->findChild<SiteSummaryView *>(QStringLiteral("SiteSummaryDialog"));
        EXPECT_NE(view, nullptr);
        EXPECT_TRUE(view && view->isVisible());
        return view;
    }

    QTemporaryDir dir;
};

TEST_F(SiteWindowTest, PlainProjectShowsNoGroupListUntilItBecomesASite)
{
    const QString path = dir.filePath(QStringLiteral("склад.cnfg"));
    writeAll(path, encodeProject(samples::worked24V(), Tag));
    messages.expect(QStringLiteral("Конфигурация приборов успешно загружена!"));
    open(path);
    EXPECT_FALSE(form->site().isSite());
    EXPECT_FALSE(groups()->isVisible());
    const int projectWidth = form->width();

    activate();
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(form->site().isSite());
    EXPECT_TRUE(groups()->isVisible());
    EXPECT_EQ(groups()->count(), 1);
    expectRowsShown(samples::worked24V());
    // The list takes a column of its own; the panels keep their width.
    EXPECT_GT(form->width(), projectWidth);
    EXPECT_EQ(widget<QWidget>("Panel1")->width(), projectWidth);
    EXPECT_TRUE(form->isWindowModified());
    EXPECT_TRUE(widget<QToolButton>("button_save_config")->isEnabled());

    // A project file opened over the site is a single project again.
    messages.expect(SiteQuestion, MessageAnswer::No);
    messages.expect(QStringLiteral("Конфигурация приборов успешно загружена!"));
    open(path);
    EXPECT_FALSE(form->site().isSite());
    EXPECT_FALSE(groups()->isVisible());
    EXPECT_EQ(form->width(), projectWidth);
}

TEST_F(SiteWindowTest, SwitchingGroupsShowsEachGroupsRows)
{
    const Site site = threeGroups();
    openSite(site);
    ASSERT_EQ(groups()->count(), 3);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("школа.tbsite (Школа № 5)[*] — Токобаланс ZEZ Калвер"));
    EXPECT_FALSE(form->isWindowModified());
    expectRowsShown(site.groups[0].project);

    // Down, Down, Home: each group in turn, then the first again.
    const struct {
        Qt::Key key;
        int group;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Home, 0}, {Qt::Key_End, 2}};
    for (const auto &step : steps) {
        press(step.key);
        ASSERT_EQ(form->site().currentGroup(), step.group);
        expectRowsShown(site.groups[static_cast<std::size_t>(step.group)].project);
        EXPECT_EQ(project().settings.supplyVoltage,
            site.groups[static_cast<std::size_t>(step.group)].project.settings.supplyVoltage);
    }
    // Looking is not editing.
    EXPECT_FALSE(form->isWindowModified());

    // Enter goes on to the group's devices.
    press(Qt::Key_Return);
    EXPECT_FALSE(groups()->hasFocus());
}

// What a screen reader meets: every control of the site has a name of its own and one to read.
TEST_F(SiteWindowTest, EverySiteControlHasANameAndAnAccessibleName)
{
    openSite(threeGroups());
    openSummary();
    std::vector<QWidget *> controls;
    for (const char *name : {"ToolButtonSite", "SiteGroupsPanel", "SiteGroups", "SiteGroupAdd", "SiteGroupAddFiles",
             "SiteGroupDuplicate", "SiteGroupRemove", "SiteGroupRename", "SiteGroupUp", "SiteGroupDown",
             "SiteSummaryButton", "SiteSummaryDialog", "SiteName", "SiteDocumentCode", "SiteDesigner", "SiteTabs",
             "SiteSummaryTable", "SiteEquipmentTable", "SiteEquipmentWarnings"})
        controls.push_back(widget<QWidget>(name));
    for (QWidget *control : controls) {
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    }
    // The menu's entries say what they do.
    auto *menu = widget<QToolButton>("ToolButtonSite")->menu();
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions())
        EXPECT_TRUE(action->isSeparator() || (!action->text().isEmpty() && !action->objectName().isEmpty()));
}

// Tab reaches the list and its buttons between the tool bar and the settings.
TEST_F(SiteWindowTest, TabVisitsTheGroupListAfterTheToolBar)
{
    openSite(threeGroups());
    activate();
    widget<QWidget>("ToolButtonSite")->setFocus();
    QStringList visited;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited,
        (QStringList{"SiteGroups", "SiteGroupAdd", "SiteGroupAddFiles", "SiteGroupDuplicate", "SiteGroupRemove",
            "SiteGroupRename", "SiteGroupUp", "SiteGroupDown", "SiteSummaryButton", "Chk12V"}));
}

TEST_F(SiteWindowTest, ListLinesCarryNameVoltageAndMark)
{
    openSite(threeGroups());
    for (int i = 0; i < 3; ++i) {
        const QString line = groups()->item(i)->text();
        EXPECT_TRUE(
            line.startsWith(form->site().groupName(i) + QStringLiteral(" — %1 В").arg(form->site().groupVoltage(i))))
            << line.toStdString();
        // Groups opened from a file are calculated, none has a supply chosen yet.
        EXPECT_TRUE(line.endsWith(groupStateText(form->site().groupState(i)))) << line.toStdString();
        EXPECT_NE(form->site().groupState(i), GroupState::Ready);
    }

    // An edit marks the group on screen as not calculated; "Рассчитать" and a chosen supply
    // take the mark away.
    press(Qt::Key_Down);
    form->selectionRow(0)->quantityBox()->setValue(5);
    EXPECT_TRUE(groups()->item(1)->text().endsWith(QStringLiteral("не рассчитана")));
    EXPECT_TRUE(form->isWindowModified());
    activate();
    QTest::keyClick(form.get(), Qt::Key_F9);
    ASSERT_FALSE(display().listing.empty());
    form->ChkRIP(0);
    EXPECT_EQ(form->site().groupState(1), GroupState::Ready);
    EXPECT_EQ(groups()->item(1)->text(), QStringLiteral("Этаж 2 — 24 В"));
}

TEST_F(SiteWindowTest, GroupCommandsFromTheKeyboard)
{
    openSite(threeGroups());
    const QStringList opened = groupNames();

    // Insert: an empty group after the current one, on screen.
    press(Qt::Key_Insert);
    ASSERT_EQ(form->site().groupCount(), 4);
    EXPECT_EQ(form->site().currentGroup(), 1);
    EXPECT_EQ(groups()->currentRow(), 1);
    EXPECT_EQ(project().rowCount(), 0);
    const QString added = form->site().groupName(1);
    EXPECT_FALSE(opened.contains(added));
    EXPECT_TRUE(form->isWindowModified());

    // Ctrl+D: a copy of "Этаж 2" after it, with its rows.
    press(Qt::Key_Down);
    press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(form->site().groupCount(), 5);
    EXPECT_EQ(form->site().currentGroup(), 3);
    expectRowsShown(samples::worked24V());
    EXPECT_TRUE(form->site().groupName(3).startsWith(QStringLiteral("Этаж 2")));
    EXPECT_NE(form->site().groupName(3), QStringLiteral("Этаж 2"));

    // F2: the name edited in place; the editor starts with the name alone, not the line.
    press(Qt::Key_F2);
    auto *editor = groups()->findChild<QLineEdit *>(QStringLiteral("SiteGroupNameEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), form->site().groupName(3));
    editor->selectAll();
    typeText(editor, QStringLiteral("Этаж 3"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over once the key is handled
    EXPECT_EQ(form->site().groupName(3), QStringLiteral("Этаж 3"));
    EXPECT_TRUE(groups()->item(3)->text().startsWith(QStringLiteral("Этаж 3 — 24 В")));

    // Alt+Up twice, then Ctrl+Shift+Down once: the group moves and stays on screen.
    press(Qt::Key_Up, Qt::AltModifier);
    press(Qt::Key_Up, Qt::AltModifier);
    press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(groupNames(), (QStringList{opened[0], added, QStringLiteral("Этаж 3"), opened[1], opened[2]}));
    EXPECT_EQ(form->site().currentGroup(), 2);
    EXPECT_EQ(groups()->currentRow(), 2);
    expectRowsShown(samples::worked24V());

    // Delete asks first; "Нет" keeps the group, "Да" removes it and shows its neighbour.
    messages.expect(QStringLiteral("Удалить группу «Этаж 3»?"), MessageAnswer::No);
    press(Qt::Key_Delete);
    EXPECT_EQ(form->site().groupCount(), 5);
    messages.expect(QStringLiteral("Удалить группу «Этаж 3»?"), MessageAnswer::Yes);
    press(Qt::Key_Delete);
    EXPECT_EQ(groupNames(), (QStringList{opened[0], added, opened[1], opened[2]}));
    EXPECT_EQ(groups()->count(), 4);
    EXPECT_EQ(groups()->currentRow(), form->site().currentGroup());
    expectRowsShown(form->site().groupAt(form->site().currentGroup()).project);
}

TEST_F(SiteWindowTest, GroupsFromProjectFilesByDialogAndByDrop)
{
    openSite(threeGroups());
    const QString first = dir.filePath(QStringLiteral("склад.cnfg"));
    const QString second = dir.filePath(QStringLiteral("гараж.cnfg"));
    const QString broken = dir.filePath(QStringLiteral("битый.cnfg"));
    writeAll(first, encodeProject(samples::titledCold(), Tag));
    writeAll(second, encodeProject(samples::worked24V(), Tag));
    writeAll(broken, QByteArray(40, '\x01'));

    // The dialog takes several files; a refused one is named with its reason, the rest are added.
    Workspace unread;
    const ProjectFileStatus refusal = openProjectFile(broken, Tag, unread);
    ASSERT_NE(refusal, ProjectFileStatus::Ok);
    fileDialogs.expectFiles({first, broken});
    messages.expect(QStringLiteral("Не добавлены в объект:\nбитый.cnfg: ") + projectFileMessage(refusal));
    click(widget<QToolButton>("SiteGroupAddFiles"));
    ASSERT_EQ(form->site().groupCount(), 4);
    EXPECT_EQ(form->site().currentGroup(), 1);
    expectRowsShown(samples::titledCold());

    // Project files dropped on the list become groups too.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(second)});
    QWidget *viewport = groups()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->site().groupCount(), 5);
    EXPECT_EQ(form->site().groupName(2), QStringLiteral("гараж"));
    expectRowsShown(samples::worked24V());
}

TEST_F(SiteWindowTest, SummaryShowsTheSessionsFigures)
{
    openSite(threeGroups());
    // "Этаж 2" gets a supply: the worked example at 24 V, Is 0,5 А and Ia 1,0 А.
    press(Qt::Key_Down);
    activate();
    QTest::keyClick(form.get(), Qt::Key_F9);
    form->ChkRIP(0);

    SiteSummaryView *view = openSummary();
    ASSERT_NE(view, nullptr);
    const SiteSummary summary = form->site().summary();
    QTableWidget *table = view->summaryTable();
    ASSERT_EQ(table->rowCount(), 3 + 3);
    auto text = [table](int row, int column) { return table->item(row, column)->text(); };
    const QChar comma = QLatin1Char(',');
    for (int row = 0; row < 3; ++row) {
        const GroupSummary &group = summary.groups[static_cast<std::size_t>(row)];
        SCOPED_TRACE(group.name.toStdString());
        EXPECT_EQ(text(row, 0), form->site().groupName(row));
        EXPECT_EQ(text(row, 1), QString::number(group.voltage));
        EXPECT_EQ(text(row, 2), formatFixed(group.standbyCurrent, 3, comma));
        EXPECT_EQ(text(row, 3), formatFixed(group.alarmCurrent, 3, comma));
        EXPECT_EQ(text(row, 4), formatFixed(group.minCapacity, 1, comma));
        const bool ready = group.state == GroupState::Ready;
        EXPECT_EQ(text(row, 5), ready ? group.supplyName : groupStateText(group.state));
        EXPECT_EQ(text(row, 6), ready ? group.batteriesText : QString());
        EXPECT_EQ(text(row, 7), ready ? formatFixed(group.reserveHours, 1, comma) : QString());
    }
    // Worked by hand: 4 × 125 mA standby and 4 × 250 mA in alarm.
    EXPECT_EQ(text(1, 2), QStringLiteral("0,500"));
    EXPECT_EQ(text(1, 3), QStringLiteral("1,000"));
    EXPECT_EQ(summary.groups[1].state, GroupState::Ready);
    EXPECT_FALSE(text(1, 5).isEmpty());
    EXPECT_EQ(text(1, 8),
        formatFixed(summary.groups[1].heatStandby, 1, comma) + QStringLiteral(" / ")
            + formatFixed(summary.groups[1].heatAlarm, 1, comma));
    // The totals: currents by voltage, heat and mains power of the whole site.
    EXPECT_EQ(text(3, 2), formatFixed(summary.standbyCurrent12V, 3, comma));
    EXPECT_EQ(text(4, 3), formatFixed(summary.alarmCurrent24V, 3, comma));
    EXPECT_EQ(text(5, 9),
        formatFixed(summary.mainsStandby, 1, comma) + QStringLiteral(" / ")
            + formatFixed(summary.mainsAlarm, 1, comma));
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The site's head is edited here and marks the site changed.
    auto *name = view->findChild<QLineEdit *>(QStringLiteral("SiteName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Школа № 5"));
    typeText(name, QStringLiteral(" (корпус Б)"));
    EXPECT_EQ(form->site().info().name, QStringLiteral("Школа № 5 (корпус Б)"));
    EXPECT_TRUE(form->isWindowModified());
}

TEST_F(SiteWindowTest, EquipmentListShowsTheSessionsLinesAndWarnings)
{
    openSite(threeGroups());
    press(Qt::Key_Down);
    activate();
    QTest::keyClick(form.get(), Qt::Key_F9);
    form->ChkRIP(0);

    SiteSummaryView *view = openSummary();
    ASSERT_NE(view, nullptr);
    const EquipmentList equipment = form->site().equipment();
    ASSERT_FALSE(equipment.lines.empty());
    QTableWidget *table = view->equipmentTable();
    EXPECT_EQ(table->columnCount(), equipmentColumnTitles().size());
    // Every line in order, each section under its title.
    int row = 0;
    bool first = true;
    EquipmentSection section{};
    for (const EquipmentLine &line : equipment.lines) {
        if (first || line.section != section) {
            EXPECT_EQ(table->item(row, 0)->text(), equipmentSectionTitle(line.section));
            EXPECT_EQ(table->columnSpan(row, 0), table->columnCount());
            ++row;
            section = line.section;
            first = false;
        }
        SCOPED_TRACE(line.name.toStdString());
        EXPECT_EQ(table->item(row, 0)->text(), QString::number(line.position));
        EXPECT_EQ(table->item(row, 1)->text(), line.name);
        EXPECT_EQ(table->item(row, 2)->text(), line.type);
        EXPECT_EQ(table->item(row, 5)->text(), QString::number(line.quantity));
        EXPECT_EQ(table->item(row, 6)->text(), line.note);
        ++row;
    }
    EXPECT_EQ(table->rowCount(), row);
    // Two groups have no supply: each is named in a warning under the table.
    EXPECT_EQ(equipment.warnings.size(), 2);
    auto *warnings = view->findChild<QLabel *>(QStringLiteral("SiteEquipmentWarnings"));
    ASSERT_NE(warnings, nullptr);
    EXPECT_EQ(warnings->text(), equipment.warnings.join(QLatin1Char('\n')));

    // The open view follows the site: a supply chosen for the first group leaves one warning.
    press(Qt::Key_Home);
    activate();
    QTest::keyClick(form.get(), Qt::Key_F9);
    form->ChkRIP(0);
    EXPECT_EQ(warnings->text(), form->site().equipment().warnings.join(QLatin1Char('\n')));
    EXPECT_EQ(form->site().equipment().warnings.size(), 1);
}

TEST_F(SiteWindowTest, RefusedSiteFileLeavesTheWindowAsItWas)
{
    openSite(threeGroups());
    press(Qt::Key_Down);
    form->selectionRow(0)->quantityBox()->setValue(7);
    const Site before = form->site().site();
    const QString caption = form->windowTitle();

    const struct {
        const char *name;
        QByteArray bytes;
    } refused[] = {
        {"текст.tbsite", QByteArrayLiteral("not a database at all")},
        {"обрезан.tbsite", readAll(writeSite(threeGroups(), "целый.tbsite")).left(1000)},
    };
    for (const auto &file : refused) {
        SCOPED_TRACE(file.name);
        const QString path = dir.filePath(QString::fromUtf8(file.name));
        writeAll(path, file.bytes);
        messages.expect(SiteQuestion, MessageAnswer::No);
        messages.expect(siteFileMessage(readSiteFile(path, Tag)));
        open(path);
        EXPECT_EQ(form->site().site(), before);
        EXPECT_EQ(form->site().currentGroup(), 1);
        EXPECT_EQ(groups()->count(), 3);
        EXPECT_EQ(form->windowTitle(), caption);
        EXPECT_TRUE(form->isWindowModified());
        EXPECT_EQ(form->selectionRow(0)->quantityBox()->value(), 7);
    }
}

TEST_F(SiteWindowTest, CloseQuestionForAModifiedSiteAndItsSave)
{
    openSite(threeGroups());
    const QString path = form->documentPath();
    press(Qt::Key_F2);
    auto *editor = groups()->findChild<QLineEdit *>(QStringLiteral("SiteGroupNameEditor"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(editor, QStringLiteral("Первый этаж"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over once the key is handled
    EXPECT_TRUE(form->isWindowModified());

    // "Отмена" keeps the window open.
    messages.expect(SiteQuestion, MessageAnswer::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    // "Да" saves the site to its file and closes.
    messages.expect(SiteQuestion, MessageAnswer::Yes);
    const Site shown = form->site().site();
    EXPECT_TRUE(form->close());
    const SiteReadResult saved = readSiteFile(path, Tag);
    ASSERT_EQ(saved.status, SiteFileStatus::Ok);
    EXPECT_EQ(saved.site, shown);
    EXPECT_EQ(saved.site.groups[0].name, QStringLiteral("Первый этаж"));
}

TEST_F(SiteWindowTest, NewSiteSavesAsSiteFileAndGroupAsProject)
{
    const QString path = dir.filePath(QStringLiteral("склад.cnfg"));
    writeAll(path, encodeProject(samples::worked12V(), Tag));
    messages.expect(QStringLiteral("Конфигурация приборов успешно загружена!"));
    open(path);
    activate();
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Insert);

    // Ctrl+S on a site never saved asks for a site file.
    const QString sitePath = dir.filePath(QStringLiteral("новый.tbsite"));
    fileDialogs.expect(sitePath);
    activate();
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fileDialogs.asked().back().objectName, QStringLiteral("SaveDialogSite"));
    EXPECT_EQ(fileDialogs.asked().back().filter, SiteFileFilter);
    EXPECT_EQ(form->documentPath(), QFileInfo(sitePath).absoluteFilePath());
    EXPECT_FALSE(form->isWindowModified());
    const SiteReadResult saved = readSiteFile(sitePath, Tag);
    ASSERT_EQ(saved.status, SiteFileStatus::Ok);
    ASSERT_EQ(saved.site.groups.size(), 2u);
    EXPECT_EQ(saved.site.groups[0].project.selection, samples::worked12V().selection);

    // The first group goes back out as the project it came from.
    press(Qt::Key_Home);
    const QString groupPath = dir.filePath(QStringLiteral("группа.cnfg"));
    fileDialogs.expect(groupPath);
    form->findChild<QAction *>(QStringLiteral("ActionSiteGroupExport"))->trigger();
    Workspace back;
    ASSERT_EQ(openProjectFile(groupPath, Tag, back), ProjectFileStatus::Ok);
    EXPECT_EQ(back.project.selection, samples::worked12V().selection);

    // The site is among the recent files, first.
    EXPECT_EQ(WindowSettings(settingsDir.filePath(QStringLiteral("tokobalans.conf"))).recentProjects().value(0),
        QFileInfo(sitePath).absoluteFilePath());
}

} // namespace
} // namespace toko::testing_support
