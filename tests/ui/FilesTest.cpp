/*
 * Opens, saves and closes projects through the form's own buttons and checks the files byte for
 * byte along with the window. Files are prepared directly on disk, either with encodeProject or
 * from raw values plus a check value, and are then offered to the form through queued file dialog
 * answers. Dialog paths and message answers must be queued before the click or close that uses
 * them, and messages in the order in which they appear. The recurring rule is that a refused,
 * failed or cancelled operation leaves the project, the display and earlier files exactly as they
 * were.
 */
#include "FormFixture.h"
#include "common/TestFiles.h"

#include "project/ProjectFile.h"
#include "project/SampleProjects.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>

#include <bit>
#include <cstdint>

namespace toko::testing_support {
namespace {

using namespace toko::test_files;

// Stands first in every project file built here; a file with any other tag, such as Tag + 1, is
// refused as coming from another version.
constexpr double Tag = samples::VersionTag; // the test program carries version 1.6.1.55
const QString Opened = QStringLiteral("Конфигурация приборов успешно загружена!");
const QString Busy = QStringLiteral("Не удалось открыть файл конфигурации, возможно он занят другим приложением!");
const QString BadCheck = QStringLiteral("Не правильный файл конфигурации (Ошибка CRC)!");
const QString OtherVersion = QStringLiteral("Не правильный файл конфигурации (Другая версия программы)!");
const QString NotSaved = QStringLiteral("Не удалось сохранить настройки!");
const QString SaveQuestion = QStringLiteral("Сохранить текущую конфигурацию?");

// A file of the given values followed by their running sum as the check value.
QByteArray withCheckValue(const std::vector<double> &values)
{
    QByteArray bytes;
    double sum = 0.0;
    // Each value takes eight little-endian bytes whatever the host's byte order. The values 1 and
    // 2, for example, give 24 bytes that hold 1, 2 and 3.
    for (double value : values) {
        char raw[8];
        qToLittleEndian(std::bit_cast<std::uint64_t>(value), raw);
        bytes.append(raw, 8);
        // The values are added strictly in file order, since rounding of doubles depends on the
        // order and the check value has to match exactly.
        sum = sum + value;
    }
    char raw[8];
    qToLittleEndian(std::bit_cast<std::uint64_t>(sum), raw);
    bytes.append(raw, 8);
    return bytes;
}

// Adds one to value `index` of a file, bit pattern and all.
QByteArray withValueChanged(QByteArray bytes, qsizetype index)
{
    // Value 5 starts at byte 40. The array is passed by value and data() detaches it, so the
    // caller's good file stays intact. The index is not checked and must lie inside the file.
    char *at = bytes.data() + index * 8;
    const double value = std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(at)) + 1.0;
    qToLittleEndian(std::bit_cast<std::uint64_t>(value), at);
    return bytes;
}

// Extends the form fixture with a scratch folder and with helpers that pair each file button with
// the answer to its dialog.
class FilesTest : public FormTest {
protected:
    // 24 V, a keyboard, both additional loads, a full run and the first listed supply chosen.
    void holdProject()
    {
        calculateTwentyFourVoltExample();
        click(form->supplyListRow(0)->choice());
        ASSERT_TRUE(form->supplyListRow(0)->choice()->isChecked());
    }

    // An empty path stands for a cancelled dialog. The messages that the opening will raise must
    // be queued before the call, because the click runs the whole operation.
    void open(const QString &path)
    {
        fileDialogs.expect(path);
        click(widget<QToolButton>("ToolButton1"));
    }

    // A successful save shows no message, so callers queue one just for the failing cases.
    void save(const QString &path)
    {
        fileDialogs.expect(path);
        click(widget<QToolButton>("button_save_config"));
    }

    // Builds a path and creates nothing, which lets tests name files and folders that do not
    // exist.
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Each test gets a new folder, and it is deleted with its contents when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(FilesTest, OpeningASavedProjectShowsItsRowsParametersAndSettings)
{
    holdProject();
    // Six rows of every kind at 12 V, then one user device at 24 V: the window follows each
    // file, also to fewer rows than it showed.
    for (const auto &[name, build] :
        {std::pair{"mixed.cnfg", &samples::mixed}, {"worked-24v.cnfg", &samples::worked24V}}) {
        SCOPED_TRACE(name);
        // The expected project is built in memory and encoded directly, so the opening is checked
        // without relying on the form's own saving.
        const Project expected = build();
        const QString path = file(name);
        writeAll(path, encodeProject(expected, Tag));
        // The project held unsaved changes only before the first file.
        if (fileDialogs.asked().empty())
            messages.expect(SaveQuestion, MessageAnswer::No);
        // Queued after the save question because success is reported last, once the new project
        // has replaced the old one.
        messages.expect(Opened);
        open(path);

        EXPECT_EQ(project().selection.rows, expected.selection.rows);
        EXPECT_EQ(project().settings.supplyVoltage, expected.settings.supplyVoltage);
        const bool at12 = expected.settings.supplyVoltage == 12;
        EXPECT_EQ(widget<QRadioButton>("Chk12V")->isChecked(), at12);
        EXPECT_EQ(widget<QRadioButton>("Chk24V")->isChecked(), !at12);
        EXPECT_EQ(widget<QComboBox>("ChasS")->currentIndex(), expected.settings.standbyTimeIndex);
        EXPECT_EQ(widget<QComboBox>("ChasA")->currentIndex(), expected.settings.alarmTimeIndex);
        EXPECT_EQ(widget<QLineEdit>("AdvLoadS")->text(), QString::number(expected.settings.extraLoadStandby));
        EXPECT_EQ(widget<QLineEdit>("AdvLoadA")->text(), QString::number(expected.settings.extraLoadAlarm));
        // The row just past the last one must not exist; otherwise rows of the larger earlier
        // project would still be on screen.
        ASSERT_EQ(form->selectionRow(expected.rowCount()), nullptr);
        for (int i = 0; i < expected.rowCount(); ++i) {
            const SelectedDevice &row = expected.selection.rows[static_cast<std::size_t>(i)];
            SelectionRowView *view = form->selectionRow(i);
            ASSERT_NE(view, nullptr) << i;
            EXPECT_EQ(view->nameField()->text(), row.displayName) << i;
            // The expected text comes from the stored unit current in the comma format, so the
            // field must show the current of one unit and not multiply it by the quantity.
            EXPECT_EQ(view->standbyField()->text(), formatCurrent(row.unitStandby, u',')) << i;
            EXPECT_EQ(view->alarmField()->text(), formatCurrent(row.unitAlarm, u',')) << i;
            EXPECT_EQ(view->quantityBox()->value(), row.quantity) << i;
        }
        EXPECT_TRUE(widget<QScrollArea>("PanelSelPribor")->hasFocus());

        // Results of the refresh run; the earlier listing and choice are gone.
        EXPECT_FALSE(display().results[0].standby.isEmpty());
        EXPECT_TRUE(display().listing[0].supplyLink.isEmpty());
        EXPECT_TRUE(form->supplyListRow(0)->choice()->isHidden());
        EXPECT_TRUE(widget<QToolButton>("BtnCalc")->isEnabled());
        EXPECT_TRUE(widget<QToolButton>("button_save_config")->isEnabled());

        // Saving it again writes the same file.
        const QString copy = file("copy.cnfg");
        // The second round writes over the copy from the first, so replacing an existing file is
        // covered too.
        save(copy);
        EXPECT_EQ(readAll(copy), readAll(path));
    }

    // Saving added no message, so the last one shown is still the report of the second successful
    // opening.
    const Message &success = messages.shown().back();
    EXPECT_EQ(success.caption, MessageCaption);
    EXPECT_EQ(success.icon, MessageIcon::Information);
    EXPECT_TRUE(success.topmost);
    for (const FileDialogRequest &request : fileDialogs.asked()) {
        EXPECT_TRUE(request.objectName == u"OpenDialog1" || request.objectName == u"SaveDialog1");
        // The open dialog offers sites beside projects; a project is saved as a project.
        EXPECT_EQ(request.filter, request.objectName == u"OpenDialog1" ? DocumentFileFilter : ProjectFileFilter);
        EXPECT_EQ(request.defaultSuffix, QStringLiteral("cnfg"));
        // The first dialog starts in the program's folder, the others in the open project's.
        const bool first = &request == &fileDialogs.asked().front();
        EXPECT_EQ(request.initialFolder,
            first ? initialDialogFolder(QCoreApplication::applicationDirPath())
                  : QFileInfo(dir.path()).absoluteFilePath());
    }
}

TEST_F(FilesTest, ARefusedFileLeavesTheWindowAsItWas)
{
    holdProject();
    // Full copies of the project and its display, taken before the first refusal, are what every
    // case below is compared with.
    const Project before = project();
    const BudgetDisplay shown = display();

    const QByteArray good = encodeProject(samples::mixed(), Tag);
    const QString locked = file("locked.cnfg");
    // The file has to be written before the lock is taken, and the lock then lasts to the end of
    // the test, so the locked case finds it in force.
    writeAll(locked, good);
    ForeignLock lock(locked);

    struct Case {
        const char *what;
        QByteArray bytes; // written to the file unless the case names its own path
        QString message;
        QString path = {};
    };
    // The cases also pin the order of the checks. A changed value together with another version
    // reports the check value, so that is tested before the version. The two damaged files carry a
    // correct tag and check value, so they get past both tests and are refused for their content:
    // one announces 5 rows but holds none.
    const std::vector<Case> cases{
        {"a value changed", withValueChanged(good, 5), BadCheck},
        {"the check value changed", withValueChanged(good, good.size() / 8 - 1), BadCheck},
        {"another version", encodeProject(samples::mixed(), Tag + 1), OtherVersion},
        {"another version and a value changed", withValueChanged(encodeProject(samples::mixed(), Tag + 1), 3),
            BadCheck},
        {"fewer records than the row count", withCheckValue({Tag, 5, 12, 0, 0, 0, 0}),
            projectFileMessage(ProjectFileStatus::Damaged)},
        {"a catalogue position outside the catalogue", withCheckValue([] {
             // A seven-value header announcing one row at 12 V, followed by a record of 85 values
             // that starts with catalogue position 500. resize fills the rest with zeros, so the
             // length is right and the position is what gets refused.
             std::vector<double> values{Tag, 1, 12, 0, 0, 0, 0, 500, 1};
             values.resize(7 + 85, 0.0);
             return values;
         }()),
            projectFileMessage(ProjectFileStatus::Damaged)},
        {"held by another program", {}, Busy, locked},
        {"missing", {}, Busy, file("missing.cnfg")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString path = c.path;
        // A case without its own path writes its bytes over the same scratch file, while the
        // locked and absent files are used as they are.
        if (path.isEmpty()) {
            path = file("bad.cnfg");
            writeAll(path, c.bytes);
        }
        // The held project has unsaved changes: kept on "Нет" until the file proves good.
        messages.expect(SaveQuestion, MessageAnswer::No);
        // Answering No gives up the changes only if the new file loads, so the refusal follows the
        // question and the held project must survive it.
        messages.expect(c.message);
        open(path);
        const Message &refusal = messages.shown().back();
        EXPECT_EQ(refusal.icon, MessageIcon::Error);
        EXPECT_TRUE(refusal.topmost);
        EXPECT_EQ(project(), before);
        EXPECT_EQ(display(), shown);
        EXPECT_EQ(form->selectionRow(0)->nameField()->text(), before.selection.rows[0].displayName);
        EXPECT_EQ(form->selectionRow(1), nullptr);
        EXPECT_TRUE(widget<QRadioButton>("Chk24V")->isChecked());
        EXPECT_EQ(widget<QLineEdit>("AdvLoadS")->text(), QStringLiteral("475"));
        // The chosen supply is checked as well, because even a recalculation with equal inputs
        // could drop the choice.
        EXPECT_TRUE(form->supplyListRow(0)->choice()->isChecked());
    }

    // A cancelled dialog opens nothing and says nothing.
    open(QString());
    // The held project still has unsaved changes, yet no question was queued: it is asked only
    // after a file has been picked.
    EXPECT_EQ(project(), before);
    EXPECT_EQ(display(), shown);
}

TEST_F(FilesTest, AFailedSaveSaysSoAndKeepsTheEarlierFile)
{
    holdProject();
    const QByteArray earlier("the earlier file");

    const QString lockedPath = file("locked.cnfg");
    writeAll(lockedPath, earlier);
    {
        SCOPED_TRACE("target held by another program");
        // The lock is limited to this block, and the file is read back while it is still held.
        ForeignLock lock(lockedPath);
        messages.expect(NotSaved);
        save(lockedPath);
        EXPECT_EQ(readAll(lockedPath), earlier);
    }
    {
        SCOPED_TRACE("folder that does not exist");
        messages.expect(NotSaved);
        save(file("no-such-folder/project.cnfg"));
        // A failed save must not create the folder on the way.
        EXPECT_FALSE(QFile::exists(file("no-such-folder")));
    }
    {
        SCOPED_TRACE("folder without write permission");
        const QString folder = file("read-only");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/project.cnfg");
        writeAll(path, earlier);
        // The folder can still be entered and listed but takes no new entries. The file inside
        // keeps its own write permission, so this case relies on saving needing to create an entry
        // in the folder and not just overwriting in place.
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The superuser writes anywhere: the case means nothing under root.
        if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
            messages.expect(NotSaved);
            save(path);
            EXPECT_EQ(readAll(path), earlier);
        }
        // Write permission is given back whether or not the case ran, since the temporary folder
        // could not otherwise delete what is inside.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const Message &failure = messages.shown().back();
    EXPECT_EQ(failure.caption, MessageCaption);
    // A failed save is reported with the information icon, unlike a refused opening, which uses
    // the error icon.
    EXPECT_EQ(failure.icon, MessageIcon::Information);
    EXPECT_EQ(form->selectionRow(0)->nameField()->text(), project().selection.rows[0].displayName);
}

TEST_F(FilesTest, ClosingAsksToSaveOnlyWhenRowsExistAndKeepsUnsavedWork)
{
    const QString target = file("closing.cnfg");
    // What happens after the save question: no save dialog at all, a cancelled dialog, a failing
    // write or a finished file.
    enum class Save { None, Cancelled, Failed, Done };
    struct Case {
        const char *what;
        bool rows;
        MessageAnswer answer;
        Save save;
        bool closes;
    };
    // The window closes for an empty list, for No and for a completed save. Whenever the work
    // would be lost against the user's wish it stays open. The answer given for the empty list is
    // never queued.
    const Case cases[] = {
        {"empty list", false, MessageAnswer::Ok, Save::None, true},
        {"Отмена", true, MessageAnswer::Cancel, Save::None, false},
        {"Нет", true, MessageAnswer::No, Save::None, true},
        {"Да, save dialog cancelled", true, MessageAnswer::Yes, Save::Cancelled, false},
        {"Да, save failed", true, MessageAnswer::Yes, Save::Failed, false},
        {"Да, saved over an existing file", true, MessageAnswer::Yes, Save::Done, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case, because an earlier one may already be closed and its rows
        // would spoil the empty case.
        createForm(96);
        writeAll(target, "an older project");
        if (c.rows)
            holdProject();
        const Project before = project();
        if (c.rows)
            messages.expect(SaveQuestion, c.answer);
        // Queues exactly the dialogs that the case should reach; a failing save needs both a path
        // that cannot be written and the message reporting it.
        switch (c.save) {
        case Save::None:
            break;
        case Save::Cancelled:
            fileDialogs.expect(QString());
            break;
        case Save::Failed:
            fileDialogs.expect(file("no-such-folder/closing.cnfg"));
            messages.expect(NotSaved);
            break;
        case Save::Done:
            fileDialogs.expect(target);
            break;
        }
        // Messages pile up over all the cases, so silence can only be shown by comparing counts.
        const std::size_t shownBefore = messages.shown().size();
        EXPECT_EQ(form->close(), c.closes);
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(project(), before);
        // An answer left in the queue would mean that an expected question or dialog never
        // appeared.
        EXPECT_TRUE(messages.allAnswered());
        EXPECT_TRUE(fileDialogs.allAnswered());
        if (!c.rows) {
            EXPECT_EQ(messages.shown().size(), shownBefore);
        }
        // Only the completed save may replace the older file; in every other case its bytes must
        // be untouched.
        EXPECT_EQ(readAll(target), c.save == Save::Done ? encodeProject(before, Tag) : QByteArray("an older project"));
    }
    // Other messages are recorded as well, so the first save question is searched for instead of
    // taking the last message.
    const auto question = std::find_if(
        messages.shown().begin(), messages.shown().end(), [](const Message &m) { return m.text == SaveQuestion; });
    ASSERT_NE(question, messages.shown().end());
    // As a question, it carries the program title and is not topmost, whereas the reports of
    // opening use the general message caption and stay on top.
    EXPECT_EQ(question->caption, ProgramTitle);
    EXPECT_EQ(question->icon, MessageIcon::Question);
    EXPECT_EQ(question->buttons, MessageButtons::YesNoCancel);
    EXPECT_FALSE(question->topmost);
}

} // namespace
} // namespace toko::testing_support
