/*
 * Checks what saving a report does to the file system and which texts and formats survive the
 * file. Some tests go through exportReport with an untouched workspace, and others drive XlsxSheet
 * directly to reach refusals and cell contents that such a report does not produce. After a save,
 * the folder's full listing is often compared too, so a leftover temporary file fails the test as
 * surely as a wrong report. The POSIX calls make pipes, read file modes and set the umask.
 */
#include "report/ReportExport.h"
#include "report/XlsxSheet.h"

#include "SheetReadBack.h"
#include "common/QtPrinters.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace toko;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, which differs from the non-empty contents the
// tests expect.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and system entries are listed as well, so that a temporary file with a leading dot or a
// broken link is seen. Sorting by name lets the result be compared with a fixed list.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The locale argument is left to its default, since these tests look at the file and not at its
// time line.
ReportResult exportEmpty(const QString &path)
{
    const Workspace ws;
    return exportReport(ws, settingsTextsOf(ws.project.settings), path, QDateTime::currentDateTime());
}

} // namespace

TEST(ReportSave, ReplacesAnEarlierFileAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("отчёт.xlsx"));
    ASSERT_TRUE(write(path, "earlier"));
    // Group may read and others may not, which differs from the mode of a fresh file checked
    // below. Equality therefore shows that the replaced file's mode was carried over. The User
    // flags are listed because Qt reports them beside the Owner ones.
    const QFileDevice::Permissions kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, kept));
    const ReportResult result = exportEmpty(path);
    EXPECT_TRUE(result.saved);
    EXPECT_TRUE(result.failureText.isEmpty());
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("отчёт.xlsx")});
    EXPECT_EQ(QFile::permissions(path), kept);

    // A new report is readable by others, as files saved by the user usually are.
    const QString fresh = dir.filePath(QStringLiteral("new.xlsx"));
    EXPECT_TRUE(exportEmpty(fresh).saved);
    // Needs a umask that leaves others the right to read, such as 022.
    EXPECT_TRUE(QFile::permissions(fresh).testFlag(QFileDevice::ReadOther));
    const auto sheet = readBack(path);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text(8, 1), QStringLiteral("ВЫБРАННЫЕ ПРИБОРЫ"));
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("new.xlsx"), QStringLiteral("отчёт.xlsx")}));
}

TEST(ReportSave, FailuresLeaveNoFileAndKeepAnEarlierOne)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(write(folder + QStringLiteral("/inside"), "x"));

    // Two ways to fail: the parent folder does not exist, or the target is itself a folder.
    // Neither may create the parent, empty the folder or leave a partial file.
    for (const QString &path : {dir.filePath(QStringLiteral("missing/report.xlsx")), folder}) {
        SCOPED_TRACE(path.toStdString());
        const ReportResult result = exportEmpty(path);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.failureText, QStringLiteral("Не удалось сохранить файл!"));
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("folder")});
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("inside")});
    }

    const Message message = reportFailureMessage(exportEmpty(folder));
    EXPECT_EQ(message.caption, QStringLiteral("Сообщение!"));
    EXPECT_EQ(message.text, QStringLiteral("Не удалось сохранить файл!"));
    EXPECT_EQ(message.icon, MessageIcon::Error);
    EXPECT_TRUE(message.topmost);
}

// Writing through a link must change the file it points to, not put a regular file in the link's
// place. A pipe is no place for a report and has to be refused.
TEST(ReportSave, ALinkIsFollowedAndAPipeIsLeftAlone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("real.xlsx"));
    const QString link = dir.filePath(QStringLiteral("link.xlsx"));
    ASSERT_TRUE(write(file, "earlier"));
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_TRUE(exportEmpty(link).saved);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(readBack(file).has_value());

    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for writing normally waits until something reads it, so the export has to
    // refuse without such an open, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(exportEmpty(pipe).saved);
    struct stat info { };
    // lstat describes the entry itself. If a new file had been renamed over the pipe, the type
    // would no longer be a FIFO.
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(entries(dir.path()),
        (QStringList{QStringLiteral("link.xlsx"), QStringLiteral("pipe"), QStringLiteral("real.xlsx")}));
}

TEST(ReportSave, AFileThatCannotBeWrittenKeepsTheEarlierOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    ASSERT_TRUE(write(path, "earlier"));
    XlsxSheet sheet;
    sheet.setText(1, 1, QStringLiteral("текст"));
    // Longer than a sheet name may be: the writer refuses the workbook.
    sheet.setSheetName(QString(40, u'Л'));
    // The failure arises while the workbook is being made, not from the path, which is writable.
    // The old bytes must survive because nothing complete exists to replace them.
    EXPECT_FALSE(sheet.save(path));
    EXPECT_EQ(contents(path), QByteArray("earlier"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("report.xlsx")});
}

TEST(ReportSave, FormattingAppliesToEmptyCellsAndBlackIsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
    XlsxSheet sheet;
    // The fill is set before the texts and numbers, so writing a value must keep the format the
    // cell already has. Cell C2 gets a fill and no value at all.
    sheet.setFill(CellRange::line(2, 1, 3), ReportLightGrey);
    sheet.setText(2, 1, QStringLiteral("=A1"));
    sheet.setInteger(2, 2, -7);
    // Black is the number 0, which must be stored as a colour and not be taken for "no colour
    // given".
    sheet.setFontColour(CellRange::cell(2, 2), 0x000000);
    sheet.setBold(CellRange::cell(2, 2));
    ASSERT_TRUE(sheet.save(path));
    const auto read = readBack(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(2, 1).type, QStringLiteral("s"));
    EXPECT_EQ(read->text(2, 1), QStringLiteral("=A1"));
    EXPECT_EQ(read->at(2, 2).value.toInt(), -7);
    EXPECT_EQ(read->at(2, 2).font, QStringLiteral("000000"));
    EXPECT_TRUE(read->at(2, 2).bold);
    EXPECT_FALSE(read->at(2, 1).bold);
    EXPECT_FALSE(read->at(2, 3).value.isValid());
    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(read->at(2, column).fill, QStringLiteral("EAEAEA")) << column;
    EXPECT_TRUE(read->at(2, 4).fill.isEmpty());
    EXPECT_EQ(read->formulas, 0);
}

// Lone surrogates, U+FFFE, U+FFFF and NUL come back as U+FFFD. The other control characters return
// unchanged, and so does a text that merely looks like an escape: "_x0041_" must not turn into
// "A".
TEST(ReportSave, EveryTextReadsBackAsCloseAsTheFormatAllows)
{
    const QChar replacement = QChar::ReplacementCharacter;
    const QString battery = QString::fromUcs4(U"\U0001F50B");
    // "typed" goes into the cell and "read" is what the decoded string must be. The NUL case gives
    // its length, 5, because the text would otherwise end at the zero.
    const struct {
        const char *what;
        QString typed;
        QString read;
    } cases[] = {
        {"U+FFFE", u"A\uFFFEB"_qs, QStringLiteral("A") + replacement + u"B"_qs},
        {"U+FFFF", u"A\uFFFF"_qs, QStringLiteral("A") + replacement},
        {"lone high surrogate", QStringLiteral("A") + QChar(0xD800) + u"B"_qs,
            QStringLiteral("A") + replacement + u"B"_qs},
        {"lone low surrogate", QStringLiteral("A") + QChar(0xDC00), QStringLiteral("A") + replacement},
        {"reversed pair", QString(QChar(0xDC00)) + QChar(0xD800), QString(2, replacement)},
        {"NUL", QString::fromUtf16(u"AB\0CD", 5), QStringLiteral("AB") + replacement + u"CD"_qs},
        {"pair outside the BMP", battery + u" Б"_qs, battery + u" Б"_qs},
        {"escape", u"A\u001B[31mB"_qs, u"A\u001B[31mB"_qs},
        {"carriage return", u"A\r\nB"_qs, u"A\r\nB"_qs},
        {"bell and unit separator", u"\u0007\u001F"_qs, u"\u0007\u001F"_qs},
        {"tab and line feed", u"A\tB\nC"_qs, u"A\tB\nC"_qs},
        {"C1 control", u"A\u009BB"_qs, u"A\u009BB"_qs},
        {"literal escape", u"_x0041_"_qs, u"_x0041_"_qs},
        {"literal escape, lower case", u"a_x00e9_b"_qs, u"a_x00e9_b"_qs},
        {"escape of an escape", u"_x005F_x0041_"_qs, u"_x005F_x0041_"_qs},
        {"escape closed by a control character's escape", u"_x0041\u0004_"_qs, u"_x0041\u0004_"_qs},
        {"almost an escape", u"_x004_ _xZZZZ_ x0041_"_qs, u"_x004_ _xZZZZ_ x0041_"_qs},
        {"XML markup", u"<a>&amp;\"'</a>"_qs, u"<a>&amp;\"'</a>"_qs},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.xlsx"));
    XlsxSheet sheet;
    // Numbered, so that no two texts share one string of the file.
    int row = 1;
    for (const auto &c : cases) {
        sheet.setText(row, 1, QString::number(row) + u':' + c.typed);
        ++row;
    }
    ASSERT_TRUE(sheet.save(path));
    const auto read = readBack(path);
    ASSERT_TRUE(read);
    // Comes first, because strings taken from a malformed file would say little about the
    // escaping.
    ASSERT_TRUE(read->malformed.isEmpty());
    // As a spreadsheet program reads the strings, each "_xHHHH_" decoded.
    ASSERT_EQ(read->sharedStrings.size(), std::ssize(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(read->sharedStrings[static_cast<qsizetype>(i)], QString::number(i + 1) + u':' + cases[i].read)
            << cases[i].what;
}

TEST(ReportSave, SavedTheWayProjectsAre)
{
    QTemporaryDir dir;
    // Over a chain of two links the real file gets the report, and both links stay links.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/report.xlsx"));
    ASSERT_TRUE(write(real, "earlier"));
    ASSERT_TRUE(QFile::link(real, dir.filePath(QStringLiteral("middle.xlsx"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("middle.xlsx")), dir.filePath(QStringLiteral("first.xlsx"))));
    EXPECT_TRUE(exportEmpty(dir.filePath(QStringLiteral("first.xlsx"))).saved);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("first.xlsx"))).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("middle.xlsx"))).isSymLink());
    EXPECT_TRUE(readBack(real).has_value());

    // A new report follows the umask.
    const mode_t saved = ::umask(077);
    const bool privateSaved = exportEmpty(dir.filePath(QStringLiteral("private.xlsx"))).saved;
    ::umask(saved);
    EXPECT_TRUE(privateSaved);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("private.xlsx"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The longest name a folder may hold.
    const QString longest = dir.filePath(QString(250, u'r') + QStringLiteral(".xlsx"));
    EXPECT_TRUE(exportEmpty(longest).saved);
    EXPECT_TRUE(readBack(longest).has_value());

    // A report another program holds with a record lock stays as it is.
    const QString locked = dir.filePath(QStringLiteral("open-elsewhere.xlsx"));
    ASSERT_TRUE(write(locked, "in use"));
    {
        // Record locks belong to a process and do not stop their own holder, so the lock has to be
        // a foreign one. It is held just for this block and is gone when the contents are read.
        const toko::test_files::ForeignRecordLock lock(locked, F_WRLCK);
        EXPECT_FALSE(exportEmpty(locked).saved);
    }
    EXPECT_EQ(contents(locked), QByteArray("in use"));
}
