// The project as a document: the caption and its modified mark, questions only when changes
// would be lost, Ctrl+S, the save dialog's folder and name, recent projects and dropped files.

#include "FormFixture.h"
#include "common/TestFiles.h"

#include "project/ProjectFile.h"
#include "project/SampleProjects.h"
#include "session/DocumentCaption.h"
#include "ui/SelectionRowView.h"
#include "ui/Startup.h"
#include "ui/SupplyListRowView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace toko::testing_support {
namespace {

using namespace toko::test_files;
using namespace Qt::Literals::StringLiterals;

// Files are written and expected bytes are encoded with this same tag, which the byte-for-byte
// comparisons of saved files rely on.
constexpr double Tag = samples::VersionTag;
// Follows a successful load, so it is registered ahead of each open that should succeed.
const QString Opened = QStringLiteral("Конфигурация приборов успешно загружена!");
const QString BadCheck = QStringLiteral("Не правильный файл конфигурации (Ошибка CRC)!");
const QString SaveQuestion = QStringLiteral("Сохранить текущую конфигурацию?");

// Works on project files in a temporary folder of its own. Expected messages and file dialog
// answers are registered first, in the order they will come up, and then the command is given.
class DocumentTest : public FormTest {
protected:
    // Writes the project under the given name and returns its path; an existing file of that name
    // is replaced. The name is read as UTF-8, so Cyrillic names work.
    QString sample(const char *name, const Project &project = samples::mixed())
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        writeAll(path, encodeProject(project, Tag));
        return path;
    }

    void open(const QString &path)
    {
        // The path is the answer the file dialog will give to the button. Tests that call
        // openConfiguration directly go past the dialog and need no such answer.
        fileDialogs.expect(path);
        click(widget<QToolButton>("ToolButton1"));
    }

    void pressCtrlS()
    {
        // Qt delivers a window shortcut to the active window, so without this the key press could
        // be lost.
        activate();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    }

    // Sets the value through the spin box, so the form learns of it by the same signal as from a
    // user's edit.
    void changeQuantity(int row, int quantity) { form->selectionRow(row)->quantityBox()->setValue(quantity); }

    // The recent projects as the open button's menu lists them.
    QStringList recentMenu()
    {
        QMenu *menu = widget<QToolButton>("ToolButton1")->menu();
        // Stands in for opening the menu, which would wait for the user. The form gets its chance
        // to refresh the entries before they are read.
        emit menu->aboutToShow();
        QStringList paths;
        // Each entry carries its path as data. The line shown for an empty list has none and
        // yields an empty string.
        for (QAction *action : menu->actions())
            paths.append(action->data().toString());
        return paths;
    }

    // Drags the files over the window and drops them; whether the window took the drag.
    bool drop(const QList<QUrl> &urls)
    {
        // The events keep a pointer to this data and do not own it, so it has to live until both
        // have been handled.
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at(20, 120);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Starts out refused, so that acceptance afterwards can come only from the window's own
        // handler.
        enter.ignore();
        QApplication::sendEvent(form.get(), &enter);
        // Sent even after a refused drag, which a desktop would not do, to show that the drop
        // handler makes the same decision by itself.
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        dropped.ignore();
        QApplication::sendEvent(form.get(), &dropped);
        // The drop opens the file once the drag has ended.
        QCoreApplication::processEvents();
        EXPECT_EQ(dropped.isAccepted(), enter.isAccepted());
        return enter.isAccepted();
    }

    // Removed with its contents when the fixture is destroyed, so files do not carry over from one
    // test to the next.
    QTemporaryDir dir;
};

TEST(DocumentCaption, FileNameTitleAndModifiedMark)
{
    // The mark's place comes after the file name and title, before the program's name. A title is
    // trimmed and its line break becomes a space. Of 80 characters the first 60 are kept, followed
    // by an ellipsis.
    const struct {
        const char *what;
        QString file;
        QString title;
        QString caption;
    } cases[] = {
        {"new project", {}, {}, u"Токобаланс ZEZ Калвер[*]"_s},
        {"file", u"объект-5.cnfg"_s, {}, u"объект-5.cnfg[*] — Токобаланс ZEZ Калвер"_s},
        {"file and title", u"объект-5.cnfg"_s, u"Склад № 2"_s,
            u"объект-5.cnfg (Склад № 2)[*] — Токобаланс ZEZ Калвер"_s},
        {"title without a file", {}, u"Склад"_s, u"Склад[*] — Токобаланс ZEZ Калвер"_s},
        {"title on several lines", u"a.cnfg"_s, u"  Склад\n№ 2  "_s,
            u"a.cnfg (Склад № 2)[*] — Токобаланс ZEZ Калвер"_s},
        // Qt would take a literal "[*]" for the mark's place.
        {"names with the mark's text", u"a[*].cnfg"_s, u"%1 [*]"_s,
            u"a[*][*].cnfg (%1 [*][*])[*] — Токобаланс ZEZ Калвер"_s},
        {"long title", u"a.cnfg"_s, QString(80, QLatin1Char('x')),
            u"a.cnfg ("_s + QString(60, QLatin1Char('x')) + QChar(0x2026) + u")[*] — Токобаланс ZEZ Калвер"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(documentCaption(c.file, c.title), c.caption);
    }
    // A long title is never cut between the halves of a surrogate pair.
    const QString pairs = QString(59, QLatin1Char('x')) + QStringLiteral("😀😀");
    // Each emoji takes two UTF-16 units, so the string has 63 units and a cut at 60 would keep
    // half of the first emoji. The cut moves back to 59, and the ellipsis follows the last x
    // directly.
    EXPECT_TRUE(documentCaption({}, pairs).startsWith(QString(59, QLatin1Char('x')) + QChar(0x2026)));
}

TEST_F(DocumentTest, ShownMainWindowHandsItsIconToTheApplication)
{
    // The window is built with no application icon and brings the program's own.
    ASSERT_TRUE(QApplication::windowIcon().isNull());
    // The application's icon is empty at this point, so finding the window's icon there later
    // proves that showing the window put it there.
    ASSERT_EQ(form->windowIcon().availableSizes().size(), 8);
    showMainWindow(*form);
    EXPECT_TRUE(form->isVisible());
    // Copies of an icon share their cache key, so equal keys mean the same icon and not merely a
    // similar one.
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), form->windowIcon().cacheKey());
    form->hide();
    // The application's icon outlives this form. Left in place, it would break the check for an
    // empty icon when this test runs again in the same process.
    QApplication::setWindowIcon(QIcon());
}

TEST_F(DocumentTest, CaptionNamesTheOpenFileAndMarksUnsavedChanges)
{
    // windowTitle returns the text with the placeholder still in it, so it can be compared with
    // the caption function's result directly.
    EXPECT_EQ(form->windowTitle(), documentCaption({}, {}));
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_FALSE(form->windowIcon().isNull());

    // Makes the new project worth saving, which is why the first open below has to ask.
    clickAdd(samples::FixedDevice);
    EXPECT_TRUE(form->isWindowModified());

    const QString path = sample("объект-5.cnfg", samples::titledCold());
    // The question comes before the load and the success message after it, so they are registered
    // in that order.
    messages.expect(SaveQuestion, MessageAnswer::No);
    messages.expect(Opened);
    open(path);
    EXPECT_EQ(form->windowTitle(), u"объект-5.cnfg (Склад № 2, группа «Север»)[*] — Токобаланс ZEZ Калвер"_s);
    EXPECT_EQ(form->documentPath(), QFileInfo(path).absoluteFilePath());
    EXPECT_FALSE(form->isWindowModified());

    // A change marks it; changing it back by hand removes the mark.
    const int saved = project().selection.rows[0].quantity;
    // The mark depends on a comparison with the saved state and not on whether a field was
    // touched: one more than the saved quantity sets it, the saved quantity again clears it.
    changeQuantity(0, saved + 1);
    EXPECT_TRUE(form->isWindowModified());
    changeQuantity(0, saved);
    EXPECT_FALSE(form->isWindowModified());

    // Each kind of edit in the window counts.
    const std::vector<std::pair<const char *, std::function<void()>>> edits{
        {"voltage", [&] { click(widget<QRadioButton>("Chk24V")); }},
        {"standby time", [&] { widget<QComboBox>("ChasS")->setCurrentIndex(2); }},
        {"alarm time", [&] { widget<QComboBox>("ChasA")->setCurrentIndex(5); }},
        {"additional load", [&] { typeInto(widget<QWidget>("AdvLoadA"), QStringLiteral("7")); }},
        {"row added", [&] { clickAdd(samples::FixedDevice); }},
    };
    // The first round opens over an unchanged project and gets no question. Each later round meets
    // the question left by the edit before it, for which the previous round has already registered
    // the answer. An edit added here must set a value that differs from the sample's, or the
    // window stays unmarked.
    for (const auto &[what, edit] : edits) {
        SCOPED_TRACE(what);
        messages.expect(Opened);
        form->openConfiguration(path);
        ASSERT_FALSE(form->isWindowModified());
        edit();
        EXPECT_TRUE(form->isWindowModified());
        EXPECT_TRUE(form->hasUnsavedChanges());
        // The next file comes after the question.
        messages.expect(SaveQuestion, MessageAnswer::No);
    }
    // Uses up the answer registered by the last round, so that no expectation is left over.
    messages.expect(Opened);
    form->openConfiguration(path);
}

TEST_F(DocumentTest, ClosePromptOnlyWhenThereIsSomethingToLose)
{
    const QString path = sample("looked-at.cnfg");
    {
        // Focusing a row, calculating and choosing a supply are not changes to the document. No
        // question is registered here, and the window must close without one.
        SCOPED_TRACE("opened and looked at");
        messages.expect(Opened);
        open(path);
        focusRow(2);
        click(widget<QToolButton>("BtnCalc"));
        click(form->supplyListRow(0)->choice());
        EXPECT_TRUE(form->close());
    }
    {
        SCOPED_TRACE("changed: asked, and Отмена keeps the window");
        // The previous form has been closed, so a new one is made. This block leaves it open with
        // quantity 9 unsaved, and the next block continues from there.
        createForm(96);
        messages.expect(Opened);
        open(path);
        changeQuantity(0, 9);
        messages.expect(SaveQuestion, MessageAnswer::Cancel);
        // A refused close returns false, and the window stays usable.
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(messages.allAnswered());
    }
    {
        SCOPED_TRACE("saved with Ctrl+S");
        pressCtrlS();
        // Saving needs no dialog because the project already has a file. The bytes on disk must
        // match the project in the window, and closing then has nothing to ask.
        EXPECT_EQ(readAll(path), encodeProject(project(), Tag));
        EXPECT_TRUE(form->close());
    }
    {
        // After adding and removing the row the project equals the empty one it started as, so
        // there is nothing to lose.
        SCOPED_TRACE("started empty, a row added and removed again");
        createForm(96);
        clickAdd(samples::FixedDevice);
        focusRow(0);
        click(widget<QWidget>("SwDel"));
        EXPECT_TRUE(form->close());
    }
    {
        SCOPED_TRACE("Да saves straight to the open file");
        createForm(96);
        messages.expect(Opened);
        open(path);
        changeQuantity(0, 11);
        // Encoded before closing, so the expected bytes do not depend on the state of the form
        // afterwards. Quantity 11 differs from the 9 saved earlier, so an unwritten file would be
        // noticed.
        const QByteArray expected = encodeProject(project(), Tag);
        messages.expect(SaveQuestion, MessageAnswer::Yes);
        EXPECT_TRUE(form->close());
        EXPECT_EQ(readAll(path), expected);
    }
}

TEST_F(DocumentTest, CtrlSWritesTheOpenFileTheButtonAsksForAName)
{
    // Nothing to save: Ctrl+S does nothing.
    pressCtrlS();

    // A new project: Ctrl+S asks for a name like the button, in the program's folder.
    clickAdd(samples::FixedDevice);
    // The file does not exist yet; its path is what the save dialog will return.
    const QString first = dir.filePath(QStringLiteral("первый.cnfg"));
    fileDialogs.expect(first);
    pressCtrlS();
    // A count of one also proves that the first Ctrl+S, on the empty project, asked for nothing.
    ASSERT_EQ(fileDialogs.asked().size(), 1u);
    EXPECT_EQ(fileDialogs.asked().back().objectName, u"SaveDialog1"_s);
    EXPECT_TRUE(fileDialogs.asked().back().initialName.isEmpty());
    EXPECT_EQ(readAll(first), encodeProject(project(), Tag));
    EXPECT_EQ(form->windowTitle(), u"первый.cnfg[*] — Токобаланс ZEZ Калвер"_s);
    EXPECT_FALSE(form->isWindowModified());

    // Then straight to the file, no dialog.
    changeQuantity(0, 6);
    EXPECT_TRUE(form->isWindowModified());
    pressCtrlS();
    // The count is still one, so this save went to the known path. The new quantity makes the file
    // differ from its earlier contents, which shows it was really rewritten.
    EXPECT_EQ(fileDialogs.asked().size(), 1u);
    EXPECT_EQ(readAll(first), encodeProject(project(), Tag));
    EXPECT_FALSE(form->isWindowModified());

    // The tool-bar button asks, starting in the project's folder with its name filled in.
    const QString second = dir.filePath(QStringLiteral("второй.cnfg"));
    fileDialogs.expect(second);
    click(widget<QToolButton>("button_save_config"));
    ASSERT_EQ(fileDialogs.asked().size(), 2u);
    EXPECT_EQ(fileDialogs.asked().back().initialFolder, QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_EQ(fileDialogs.asked().back().initialName, u"первый.cnfg"_s);
    // Saving under another name makes that file the open document, and later saves go there.
    EXPECT_EQ(form->documentPath(), QFileInfo(second).absoluteFilePath());

    // A cancelled save dialog changes nothing: the open file stays the last one saved.
    changeQuantity(0, 2);
    // An empty path is how a cancelled file dialog answers.
    fileDialogs.expect(QString());
    click(widget<QToolButton>("button_save_config"));
    EXPECT_EQ(form->documentPath(), QFileInfo(second).absoluteFilePath());
    EXPECT_TRUE(form->isWindowModified());
    const QAction *save = form->findChild<QAction *>(QStringLiteral("ActionSave"));
    ASSERT_NE(save, nullptr);
    // The expected key is the platform's standard one for saving, while the helper above presses
    // Ctrl+S explicitly.
    EXPECT_EQ(save->shortcut(), QKeySequence(QKeySequence::Save));
}

TEST_F(DocumentTest, OpeningOverUnsavedChangesAsksTheSameWay)
{
    const QString a = sample("a.cnfg");
    const QString b = sample("b.cnfg", samples::worked24V());
    messages.expect(Opened);
    open(a);
    changeQuantity(0, 12);
    // A copy, as the project in the window is replaced further down while this state is still
    // compared with it.
    const Project changed = project();

    messages.expect(SaveQuestion, MessageAnswer::Cancel);
    open(b);
    // Cancelling stops the open before anything is replaced: quantity 12 and the modified mark
    // both remain.
    EXPECT_EQ(project(), changed);
    EXPECT_TRUE(form->isWindowModified());

    // Yes first writes the old project to its own file and then loads the new one. Quantity 12
    // must therefore be in a.cnfg although b.cnfg is open afterwards.
    messages.expect(SaveQuestion, MessageAnswer::Yes);
    messages.expect(Opened);
    open(b);
    EXPECT_EQ(readAll(a), encodeProject(changed, Tag));
    EXPECT_EQ(form->documentPath(), QFileInfo(b).absoluteFilePath());

    changeQuantity(0, 2);
    messages.expect(SaveQuestion, MessageAnswer::No);
    messages.expect(Opened);
    open(a);
    // Answering No must leave b.cnfg as it was written at the start, without the quantity 2
    // entered above.
    EXPECT_EQ(readAll(b), encodeProject(samples::worked24V(), Tag));
    EXPECT_EQ(project().selection.rows, changed.selection.rows);
}

TEST_F(DocumentTest, RecentProjectsLastUsedFirstMissingFilesDropped)
{
    EXPECT_EQ(recentMenu(), QStringList{QString()}); // the "no recent projects" line

    // Absolute paths, because the menu entries are compared as plain strings and the form keeps
    // them in that form.
    QStringList files;
    for (const char *name : {"a.cnfg", "b.cnfg", "c.cnfg"})
        files.append(QFileInfo(sample(name)).absoluteFilePath());
    for (const QString &file : files) {
        messages.expect(Opened);
        open(file);
    }
    EXPECT_EQ(recentMenu(), (QStringList{files[2], files[1], files[0]}));

    // Saving counts as a use, and a file that went away is no longer offered.
    changeQuantity(0, 4);
    const QString d = QFileInfo(dir.filePath(QStringLiteral("d.cnfg"))).absoluteFilePath();
    fileDialogs.expect(d);
    click(widget<QToolButton>("button_save_config"));
    // Deleted while it is still in the list, so the next reading of the menu has to notice that
    // the file is gone.
    ASSERT_TRUE(QFile::remove(files[1]));
    EXPECT_EQ(recentMenu(), (QStringList{d, files[2], files[0]}));

    // Remembered between runs, with the last folder for the open dialog.
    createForm(96);
    // A new form has opened nothing itself, so this list can come only from what the previous one
    // stored. Reading it also fills the menu used below.
    EXPECT_EQ(recentMenu(), (QStringList{d, files[2], files[0]}));
    // The dialog is cancelled at once; it is opened just to see which folder it was offered.
    fileDialogs.expect(QString());
    click(widget<QToolButton>("ToolButton1"));
    EXPECT_EQ(fileDialogs.asked().back().initialFolder, QFileInfo(dir.path()).absoluteFilePath());

    // Choosing an entry opens it through the open command.
    QMenu *menu = widget<QToolButton>("ToolButton1")->menu();
    messages.expect(Opened);
    // The entries are d, c, a at this point, so index 2 is a.cnfg. Opening it moves it to the
    // front and gives a, d, c, without a second entry for the same file.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(form->documentPath(), files[0]);
    EXPECT_EQ(recentMenu(), (QStringList{files[0], d, files[2]}));
    // The ampersand makes the digit the entry's access key, so it can be chosen from the keyboard.
    EXPECT_EQ(menu->actions().at(0)->text(), u"&1  a.cnfg"_s);

    // At most eight.
    for (int i = 0; i < 10; ++i) {
        messages.expect(Opened);
        form->openConfiguration(sample(QStringLiteral("n%1.cnfg").arg(i).toUtf8().constData()));
    }
    // Ten opens on top of the three earlier entries exceed the limit. The oldest fall off the end,
    // and n9, opened last, stands first.
    const QStringList recent = recentMenu();
    ASSERT_EQ(recent.size(), 8);
    EXPECT_EQ(QFileInfo(recent.front()).fileName(), u"n9.cnfg"_s);

    // The list must be reachable without the mouse, so the action needs some shortcut; which one
    // is left open.
    const QAction *key = form->findChild<QAction *>(QStringLiteral("ActionRecent"));
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->shortcut().isEmpty());
}

TEST_F(DocumentTest, ADroppedProjectOpensThroughTheOpenCommand)
{
    EXPECT_TRUE(form->acceptDrops());
    // The extension is in capitals on purpose: a dropped file is recognised whatever the case of
    // its ending.
    const QString good = sample("dropped.CNFG");

    // Another kind of file, several files or a remote one are not taken.
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    writeAll(text, "not a project");
    EXPECT_FALSE(drop({QUrl::fromLocalFile(text)}));
    // Each of the two would be taken alone, so the refusal can come only from their number.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(good), QUrl::fromLocalFile(good)}));
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://veltan.example/a.cnfg"))}));
    // A refused drop must leave no trace: no document path and no rows.
    EXPECT_TRUE(form->documentPath().isEmpty());
    EXPECT_EQ(project().rowCount(), 0);

    messages.expect(Opened);
    EXPECT_TRUE(drop({QUrl::fromLocalFile(good)}));
    EXPECT_TRUE(messages.allAnswered());
    EXPECT_EQ(form->documentPath(), QFileInfo(good).absoluteFilePath());
    EXPECT_EQ(project().selection.rows, samples::mixed().selection.rows);

    // The same questions and refusals as the open command.
    changeQuantity(0, 5);
    const Project changed = project();
    const QString bad = dir.filePath(QStringLiteral("bad.cnfg"));
    QByteArray bytes = encodeProject(samples::worked12V(), Tag);
    // Flipping one bit keeps the length but makes the contents disagree with the stored check
    // value, so the load is refused.
    bytes[20] = static_cast<char>(bytes[20] ^ 1);
    writeAll(bad, bytes);
    messages.expect(SaveQuestion, MessageAnswer::No);
    messages.expect(BadCheck);
    // The drag is still accepted, since the contents are examined after the drop and not while
    // dragging.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(bad)}));
    EXPECT_TRUE(messages.allAnswered());
    // Answering No does not yet discard the work. The project is replaced once the new file has
    // been read successfully, so after a failed load the unsaved changes are still there.
    EXPECT_EQ(project(), changed);
}

} // namespace
} // namespace toko::testing_support
